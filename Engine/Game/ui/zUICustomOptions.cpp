/*
 * Handles the options menu: volume sliders, the sound mode and a manager that decides how the
 * screen is left. Sliders and sound mode apply each change at once, so the manager takes a
 * snapshot of the settings on activation, compares against it in Changed and writes it back in
 * Restore. sysMsgType records what a message box is about, and Confirmed and Declined act on that
 * value, so it must be set before the question is asked. The manager's flags here are file-level,
 * so several managers would share them.
 */
#include "zUICustomOptions.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xSnd.h"
#include "xString.h"
#include "xText.h"
#include "xTRC.h"
#include "zBase.h"
#include "zDispatcher.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zUI.h"
#include "zUIBox.h"
#include "zUICustomOverlay.h"
#include "zUIMessageBox.h"
#include "zUIText.h"

zUICustomVolume* pUICustomMusicVolumeManager = nullptr;
zUICustomVolume* pUICustomSFXVolumeManager = nullptr;
zUICustomSoundMode* pUICustomSoundMode = nullptr;

namespace
{
// One step lights or clears one bar, since RefreshBars also divides the volume into 11 parts.
constexpr f32 k_VOLUME_STEP = 1.0f / 11.0f;

// What the message box or the leaving of the screen is about: 0 for leaving the options, 1 for the
// screen adjustment, 2 for going to the controls screen.
s32 sysMsgType = 0;
bool screenAdjusted = false;
bool screenIsInSystemMessage = false;

const char* Text(const char* name)
{
    const char* t = xTextFindString(name, nullptr);
    return t != nullptr ? t : "";
}

zUI* FindUI(const char* name)
{
    return zUIElementOf(zSceneFindObject(xStrHash(name)));
}

// The text element of that name; null when missing or of another kind.
zUIText* FindText(const char* name)
{
    zUI* ui = FindUI(name);
    return ui != nullptr && ui->IsUIText() ? static_cast<zUIText*>(ui) : nullptr;
}

zUIBox* FindBox(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeUIBox ? static_cast<zUIBox*>(zUIElementOf(b)) : nullptr;
}

void Send(zUI* ui, u32 event)
{
    if (ui != nullptr)
    {
        ui->HandleEvent(nullptr, event, nullptr, nullptr, 0);
    }
}

void SetLabel(zUIText* t, const char* name)
{
    if (t != nullptr)
    {
        t->SetText(Text(name));
    }
}

bool Focused(const char* name)
{
    const zUIText* t = FindText(name);
    return t != nullptr && t->focus;
}

void Flags(zUI* ui, bool on)
{
    ui->focus = on;
    ui->visible = on;
    ui->selected = on;
}

// Lets the manager work without a slider element: the mixer fader holds the volume either way.
f32 Volume(const zUICustomVolume* v, xSndMixerFaderName fader)
{
    return v != nullptr ? v->GetVolume() : xSndMixerGetVolume(fader);
}

void SetVolume(zUICustomVolume* v, xSndMixerFaderName fader, f32 volume)
{
    if (v != nullptr)
    {
        v->SetVolume(volume);
    }
    else
    {
        xSndMixerSetVolume(fader, volume);
    }
}

bool InMenuScene()
{
    return globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("MNUS");
}

// The vibration events go to the pause dispatcher, as from the options.
void Vibrate(zUI* from, u32 event)
{
    xBase* disp = zSceneFindObject(xStrHash("UI PAUSE DISP"));
    if (disp == nullptr || disp->baseType != eBaseTypeDispatcher)
    {
        xFAIL("'UI PAUSE DISP' is no dispatcher");
        return;
    }
    ZDSP_elcb_event(from, disp, event, nullptr, nullptr, 0);
}
} // namespace

// ---- volume slider ----------------------------------------------------------------

zUICustomVolume::zUICustomVolume(zUI* owner, xSndMixerFaderName fader) : zUICustom(owner), sndMixerFader(fader)
{
}

// Collects the bars from the group given by the asset's customWidget. The group is walked twice:
// first to count the members that are UI elements, then to fill an array of just that size in
// group order. Without a usable group it returns before bars is assigned, which is why RefreshBars
// and HideBars test for null.
void zUICustomVolume::Setup()
{
    xBase* b = zSceneFindObject(ui->GetAsset()->customWidget);
    if (b == nullptr || b->baseType != eBaseTypeGroup)
    {
        xFAIL("group != NULL && group->baseType == eBaseTypeGroup");
        return;
    }
    xGroup* group = reinterpret_cast<xGroup*>(b);
    const u32 count = xGroupGetCount(group);
    s32 found = 0;
    for (u32 i = 0; i < count; i++)
    {
        found += zUIElementOf(static_cast<xBase*>(xGroupGetItemPtr(group, i))) != nullptr ? 1 : 0;
    }
    if (found == 0)
    {
        xFAIL("Couldn't find volume bars. Try repacking latest MNUI.SDF");
        return;
    }
    bars = static_cast<zUI**>(zUIAllocStaticMemory(u32(found) * u32(sizeof(zUI*))));
    if (bars == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < count && numItems < found; i++)
    {
        if (zUI* bar = zUIElementOf(static_cast<xBase*>(xGroupGetItemPtr(group, i))))
        {
            bars[numItems++] = bar;
        }
    }
    xASSERTMSG(numItems == found, "numItems == found");
}

f32 zUICustomVolume::GetVolume() const
{
    return xSndMixerGetVolume(sndMixerFader);
}

void zUICustomVolume::SetVolume(f32 volume)
{
    xSndMixerSetVolume(sndMixerFader, volume);
}

void zUICustomVolume::RefreshBars()
{
    if (bars == nullptr)
    {
        return;
    }
    // The 0.25 makes up for rounding: five steps of 1/11 may come to slightly less than 5 after
    // the multiplication, which would be cut to 4. With the addition 4.9999 becomes 5.2499 and
    // lights 5 bars, while full volume gives 11.25 and still 11.
    const s32 lit = s32(11.0f * GetVolume() + 0.25f);
    for (s32 i = 0; i < numItems; i++)
    {
        Send(bars[i], i < lit ? eEventVisible : eEventInvisible);
    }
}

void zUICustomVolume::HideBars()
{
    if (bars == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < numItems; i++)
    {
        Send(bars[i], eEventInvisible);
    }
}

bool zUICustomVolume::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventVisible:
        RefreshBars();
        break;
    case eEventInvisible:
        HideBars();
        break;
    case eEventIncrement:
    case eEventDecrement:
    {
        const bool up = event == eEventIncrement;
        const f32 old = GetVolume();
        f32 v = up ? old + k_VOLUME_STEP : old - k_VOLUME_STEP;
        v = v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v);
        SetVolume(v);
        // Reads the volume back instead of comparing v, so the signal tells what the mixer really
        // took. At 1.0 another increment is clamped to 1.0, nothing changes and
        // eEventIncrementFailed goes out.
        const bool changed = GetVolume() != old;
        ui->Signal(up ? (changed ? eEventIncrementSuccess : eEventIncrementFailed)
                      : (changed ? eEventDecrementSuccess : eEventDecrementFailed));
        RefreshBars();
        break;
    }
    default:
        break;
    }
    return true;
}

// ---- sound mode -------------------------------------------------------------------

zUICustomSoundMode::zUICustomSoundMode(zUI* owner) : zUICustom(owner)
{
    xASSERTMSG(owner->GetAsset() == nullptr || owner->GetAsset()->head.type == xStrHash("ui:text"),
               "ui->asset->type == xStrHash(\"ui:text\")");
}

// Steps only between mono and stereo. Dolby can be shown as the current mode, but from it both
// events report failure, as does a decrement from mono or an increment from stereo.
bool zUICustomSoundMode::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    const s32 mode = gSnd.sndMode;
    switch (event)
    {
    case eEventVisible:
    {
        optionMono = FindText("UI OPTIONS-SOUND VALUE MONO");
        optionStereo = FindText("UI OPTIONS-SOUND VALUE STEREO");
        optionDolby = FindText("UI OPTIONS-SOUND VALUE DOLBY");
        xASSERTMSG(optionMono != nullptr, "optionMono");
        xASSERTMSG(optionStereo != nullptr, "optionStereo");
        xASSERTMSG(optionDolby != nullptr, "optionDolby");
        zUIText* current = mode == xSndMode_Mono     ? optionMono
                           : mode == xSndMode_Stereo ? optionStereo
                           : mode == xSndMode_Dolby  ? optionDolby
                                                     : nullptr;
        if (current != nullptr)
        {
            zEntEvent(current, eEventUIFocusOn_Select);
        }
        break;
    }
    case eEventIncrement:
        if (globals.ForceMono)
        {
            ui->Signal(eEventIncrementFailed);
            return false;
        }
        if (mode == xSndMode_Mono)
        {
            xSndSetMode(xSndMode_Stereo);
            ui->Signal(eEventIncrementSuccess);
        }
        else
        {
            ui->Signal(eEventIncrementFailed);
        }
        break;
    case eEventDecrement:
        if (globals.ForceMono)
        {
            ui->Signal(eEventDecrementFailed);
            return false;
        }
        if (mode == xSndMode_Stereo)
        {
            xSndSetMode(xSndMode_Mono);
            ui->Signal(eEventDecrementSuccess);
        }
        else
        {
            ui->Signal(eEventDecrementFailed);
        }
        break;
    default:
        break;
    }
    return true;
}

// ---- options manager --------------------------------------------------------------

zUICustomOptionsManager::zUICustomOptionsManager(zUI* owner) : zUICustom(owner)
{
    // The flag belongs to the file, not the object, so a value from an earlier manager has to be
    // cleared.
    screenAdjusted = false;
}

void zUICustomOptionsManager::Init()
{
    optionVibP1Text = FindText("UI OPTIONS VIBRATION TEXT");
    optionVibP2Text = FindText("UI OPTIONS VIBRATION P2 TEXT");
    optionVibP1Box = FindBox("UI OPTIONS VIBRATION BOX");
    optionVibP2Box = FindBox("UI OPTIONS VIBRATION P2 BOX");
    xASSERTMSG(optionVibP1Text != nullptr, "'UI Text' widget 'UI OPTIONS VIBRATION TEXT' not found, ask a programmer.");
    xASSERTMSG(optionVibP2Text != nullptr,
               "'UI Text' widget 'UI OPTIONS VIBRATION P2 TEXT' not found, ask a programmer.");
    xASSERTMSG(optionVibP1Box != nullptr, "'UI Text' widget 'UI OPTIONS VIBRATION BOX' not found, ask a programmer.");
    xASSERTMSG(optionVibP2Box != nullptr,
               "'UI Text' widget 'UI OPTIONS VIBRATION P2 BOX' not found, ask a programmer.");
}

void zUICustomOptionsManager::PreUpdate(f32 dt)
{
    if (inOverlayScreenExitTimer != 0.0f)
    {
        inOverlayScreenExitTimer -= dt;
        if (inOverlayScreenExitTimer < 0.0f)
        {
            // HandleEvent compares the timer with exactly 0.0f before it accepts Triangle, so a
            // negative rest would block the button.
            inOverlayScreenExitTimer = 0.0f;
        }
    }
    // Checked on each update so that the rows follow the pads. With exactly one pad the second
    // player's row is locked and hidden and the first loses its number; with any other count, zero
    // included, both rows show.
    if (xTRCPadCountWereActiveTotal() == 1)
    {
        if (optionVibP2Text != nullptr)
        {
            optionVibP2Text->locked = 1;
        }
        Send(optionVibP2Text, eEventInvisible);
        Send(optionVibP2Box, eEventInvisible);
        SetLabel(optionVibP1Text, "UI TXT OPTIONS VIBRATION");
    }
    else
    {
        if (optionVibP2Text != nullptr)
        {
            optionVibP2Text->locked = 0;
        }
        Send(optionVibP2Text, eEventVisible);
        Send(optionVibP2Box, eEventVisible);
        SetLabel(optionVibP1Text, "UI TXT OPTIONS VIBRATION P1");
        SetLabel(optionVibP2Text, "UI TXT OPTIONS VIBRATION P2");
    }
}

// Compares the live settings with the snapshot from eEventUISignalActivateScreen. The volumes are
// compared exactly: both sides are read through Volume, so an untouched fader gives the same
// number.
bool zUICustomOptionsManager::Changed() const
{
    return Volume(pUICustomMusicVolumeManager, xSndMixerFader_MUSIC_GROUP) != musicVolume ||
           Volume(pUICustomSFXVolumeManager, xSndMixerFader_SFX_GROUP) != sfxVolume || s32(gSnd.sndMode) != soundMode ||
           (globals.option_vibration_p1 != 0) != vibrationOnP1 || (globals.option_vibration_p2 != 0) != vibrationOnP2 ||
           screenAdjusted;
}

// A toggle that looks at the current mode and acts only while the screen-adjust text has the
// focus. X turns the mode on, and closing the message calls this again to turn it off.
void zUICustomOptionsManager::AdjustScreenOnOff()
{
    if (!Focused("UI OPTIONS SCREEN ADJUST TEXT"))
    {
        return;
    }
    ZDSP_elcb_event(ui, ui,
                    zScene_ScreenAdjustMode() ? eEventDispatcherScreenAdjustOFF : eEventDispatcherScreenAdjustON,
                    nullptr, nullptr, 0);
}

// Registers no callback; the answer is handled in HandleEvent as one of the
// eEventUISysMessageAction events, where sysMsgType tells which question it belongs to.
void zUICustomOptionsManager::Ask(xBase* from, u32 style, const char* textName)
{
    screenIsInSystemMessage = true;
    if (pSysMessageManager != nullptr)
    {
        zEntEvent(ui, pSysMessageManager, style);
    }
    if (pSysMessageManager_Custom != nullptr)
    {
        pSysMessageManager_Custom->enablePrevScreenHandler = false;
        pSysMessageManager_Custom->ShowSystemMessage(nullptr, style, 0, nullptr, from, nullptr, 0, Text(textName));
    }
}

// Writes the snapshot back. The settings were applied while the player moved them, so undoing
// means setting them again.
void zUICustomOptionsManager::Restore()
{
    SetVolume(pUICustomMusicVolumeManager, xSndMixerFader_MUSIC_GROUP, musicVolume);
    SetVolume(pUICustomSFXVolumeManager, xSndMixerFader_SFX_GROUP, sfxVolume);
    if (soundMode >= xSndMode_Mono && soundMode <= xSndMode_Dolby)
    {
        xSndSetMode(xSndMode(soundMode));
    }
    zSceneResetScreenAdj();
    if (vibrationOnP1 != (globals.option_vibration_p1 != 0))
    {
        Vibrate(ui, vibrationOnP1 ? eEventDispatcher_PadVibrateOn_P1 : eEventDispatcher_PadVibrateOff_P1);
    }
    if (vibrationOnP2 != (globals.option_vibration_p2 != 0))
    {
        Vibrate(ui, vibrationOnP2 ? eEventDispatcher_PadVibrateOn_P2 : eEventDispatcher_PadVibrateOff_P2);
    }
}

// Carries out the step that sysMsgType stands for with the settings as they are now; Declined
// calls it too, after Restore where changes are to be undone.
void zUICustomOptionsManager::Confirmed()
{
    screenIsInSystemMessage = false;
    switch (sysMsgType)
    {
    case 0:
        zSendUIEvent("UI PREV SCREEN HANDLER", eEventUIFocusOn_Select);
        zSendUIEvent("UI SCREEN MANAGER FADE HELPER", eEventUIFocusOn_Select);
        zSendUIEvent("UI PREV SCREEN HANDLER", eEventPadPressTriangle);
        // Makes HandleEvent ignore Triangle until the next activation sets doupdate again.
        doupdate = false;
        inOverlayScreenExitTimer = 0.0f;
        if (InMenuScene())
        {
            // In the menu scene the second pad takes over the first one's setting: P1 on and P2
            // off ends with both on.
            globals.option_vibration_p2 = globals.option_vibration_p1;
        }
        break;
    case 1:
        AdjustScreenOnOff();
        sysMsgType = 0;
        break;
    case 2:
        zSendUIEvent("UI OPTIONS CONTROLS TEXT", eEventUIEnterControlsScreen);
        doupdate = false;
        inOverlayScreenExitTimer = 0.0f;
        if (InMenuScene())
        {
            globals.option_vibration_p2 = globals.option_vibration_p1;
        }
        break;
    default:
        xFAIL("0");
        break;
    }
}

// Declining drops the changes but does not keep the player here: after Restore it goes on to
// Confirmed, which leaves the screen or opens the controls. The argument is true for a reply from
// the box and false for a bare Triangle press. For example, with type 0, music at 0.5 on
// activation and 0.59 now goes back to 0.5, and then the screen is left.
bool zUICustomOptionsManager::Declined(bool answer)
{
    switch (sysMsgType)
    {
    case 0:
        Restore();
        screenIsInSystemMessage = false;
        break;
    case 1:
        break;
    case 2:
        // Triangle alone does not open the controls: it only drops the pending type, and the
        // player stays on the options.
        if (!answer)
        {
            sysMsgType = 0;
            return false;
        }
        Restore();
        screenIsInSystemMessage = false;
        break;
    default:
        xFAIL("0");
        return false;
    }
    Confirmed();
    return true;
}

bool zUICustomOptionsManager::HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    xASSERTMSG(sysMsgType != -1, "sysMsgType != -1");
    switch (event)
    {
    case eEventUISignalActivateScreen:
        Flags(ui, true);
        screenAdjusted = false;
        zScene_ScreenAdjustMode_SetMenuOffset();
        // From here on come the values that Changed and Restore rely on; they must be read before
        // the player can change anything.
        musicVolume = Volume(pUICustomMusicVolumeManager, xSndMixerFader_MUSIC_GROUP);
        sfxVolume = Volume(pUICustomSFXVolumeManager, xSndMixerFader_SFX_GROUP);
        vibrationOnP1 = globals.option_vibration_p1 != 0;
        vibrationOnP2 = globals.option_vibration_p2 != 0;
        soundMode = gSnd.sndMode;
        globals.option_vibration_p1_menu = vibrationOnP1 ? 1 : 0;
        globals.option_vibration_p2_menu = vibrationOnP2 ? 1 : 0;
        sysMsgType = 0;
        doupdate = true;
        break;
    case eEventUISignalDeactivateScreen:
    case eEventUISignalDeactivatedScreen:
        Flags(ui, false);
        screenAdjusted = false;
        screenIsInSystemMessage = false;
        break;
    case eEventPadPressTriangle:
        if (!doupdate || inOverlayScreen || inOverlayScreenExitTimer != 0.0f)
        {
            return false;
        }
        // Leaving with changes asks first; without any, Declined(false) writes back equal values
        // and leaves at once.
        if (sysMsgType == 0 && Changed())
        {
            Ask(from, eEventUISysMessageWaitResponse, "UI TXT OPTIONS CONFIRM EO MSG");
            break;
        }
        Declined(false);
        break;
    case eEventPadPressX:
    {
        zUIText* adjustText = FindText("UI OPTIONS SCREEN ADJUST TEXT");
        zUIText* controlsText = FindText("UI OPTIONS CONTROLS TEXT");
        xASSERTMSG(adjustText != nullptr, "adjustText");
        xASSERTMSG(controlsText != nullptr, "controlsText");
        if (adjustText != nullptr && adjustText->focus)
        {
            // The mode is switched on before the message goes up; with the type set to 1, closing
            // the box switches it off.
            AdjustScreenOnOff();
            sysMsgType = 1;
            Ask(from, eEventUISysMessageWaitConfirm, "UI TXT OPTIONS SCREEN ADJUST INFO TXT");
        }
        else if (controlsText != nullptr && controlsText->focus)
        {
            sysMsgType = 2;
            if (Changed())
            {
                Ask(from, eEventUISysMessageWaitResponse, "UI TXT OPTIONS CONFIRM CC MSG");
            }
            else
            {
                zEntEvent(controlsText, eEventUIEnterControlsScreen);
                doupdate = false;
                inOverlayScreenExitTimer = 0.0f;
            }
        }
        break;
    }
    case eEventUISysMessageActionCanceled:
    case eEventUISignalActivatedScreen:
        screenIsInSystemMessage = false;
        // Closing the screen-adjust message ends the mode. If the picture was not moved,
        // screenAdjusted is cleared so that it does not make Changed report a change.
        if (sysMsgType == 1)
        {
            AdjustScreenOnOff();
            sysMsgType = 0;
            if (!zScene_ScreenAdjustMode_WasAdjusted())
            {
                screenAdjusted = false;
            }
        }
        zSendUIEvent("UI PREV SCREEN HANDLER", eEventUIFocusOff_Unselect);
        zSendUIEvent("UI SCREEN MANAGER FADE HELPER", eEventUIFocusOff_Unselect);
        break;
    case eEventUISysMessageActionDeclined:
        Declined(true);
        break;
    case eEventUISysMessageActionConfirmed:
        Confirmed();
        break;
    default:
        break;
    }
    return zUICustom::HandleEvent(from, event, params, widget, widgetID);
}

// Called with true, it makes Changed report a change even when volumes, sound mode and vibration
// all match the snapshot.
void zUICustomOptionsScreenAdjust(bool value)
{
    screenAdjusted = value;
}

bool zUICustomOptionsScreenIsInSystemMessage()
{
    return screenIsInSystemMessage;
}

s32 zUICustomOptionsSysMsgType()
{
    return sysMsgType;
}
