/*
 * Drives three end-of-mission screens through events and per-frame updates. On activation the
 * mission-complete element advances the progression and starts a countdown; PreUpdate runs it
 * down, triggers the auto-save at zero, waits until no message box is up and then asks to
 * continue, and the answer comes back through HandleEvent. Part of its progress sits in file-level
 * flags and not in the object, so zUICustomMissionCompleteReset has to put them back. The other
 * two screens use a doneUpdating flag to decide what X returns.
 */
#include "zUICustomEndScreens.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xText.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zSaveLoad.h"
#include "zScene.h"
#include "zUI.h"
#include "zUIMessageBox.h"
#include "zUIMgr.h"
#include "zUIQuorvalians.h"

zUICustomVeskBestScreen* pUICustomVeskBestScreen = nullptr;

namespace
{
// The mission-complete screen: idle until its screen is activated.
bool screenEnd = true;
bool lastSceneWasAlreadyCompleted = false;
// Turned on when the continue question is due and off again only by zUICustomMissionCompleteReset.
bool allowPause = false;

constexpr const char* kContinueText = "UI STATS CONTINUE TEXT";
constexpr u32 k_SceneFinal = xFourCC("B301");

// Shows or hides a named element; a missing name is reported.
void ShowNamed(const char* name, const char* what, bool show)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    xASSERTMSG(b != nullptr, "%s", what);
    if (b != nullptr)
    {
        zEntEvent(b, show ? eEventVisible : eEventInvisible);
    }
}

// Opens the message box from `from` with the wait event `kind` and the
// text named `textName` (empty when missing).
void ShowNotice(xBase* from, u32 kind, const char* textName, zUISysMessageCB cb, u32 cbEvent)
{
    // The wait event goes to the manager before the text goes to the custom box; start_autosave
    // and PreUpdate keep the same order.
    if (pSysMessageManager != nullptr)
    {
        zEntEvent(from, pSysMessageManager, kind);
    }
    if (pSysMessageManager_Custom != nullptr)
    {
        const char* text = xTextFindString(textName, nullptr);
        pSysMessageManager_Custom->ShowSystemMessage(cb, kind, cbEvent, nullptr, nullptr, nullptr, 0,
                                                     text != nullptr ? text : "");
    }
}

bool InFinalScene()
{
    return globals.sceneCur != nullptr && globals.sceneCur->sceneID == k_SceneFinal;
}
} // namespace

// ---- mission complete ------------------------------------------------------------------

void zUICustomMissionCompleteManager::Init()
{
    // The element opens the screen's notices and question but holds no
    // focus of its own: when the message box closes it must not get focus
    // and visibility back, or the title would stay over play once the
    // screen has ended (and read the pads there).
    if (ui != nullptr)
    {
        ui->restoreFocus = false;
    }
}

bool zUICustomMissionCompleteManager::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventUISignalActivateScreen:
        lastSceneWasAlreadyCompleted = zUIQuorvaliansAdvanceStage();
        gPassAnyActveController = true;
        if (ui != nullptr)
        {
            ui->forcepreupdate = true;
        }
        // Must be set before start_autosave, which hands this value to the box as its information
        // timer. Without auto-save the screen still waits 1 second before the question.
        preupdatetimer = globals.autoSaveFeature ? 3.0f : 1.0f;
        questionAsked = false;
        start_autosave();
        screenEnd = false;
        break;
    case eEventUISysMessageActionConfirmed:
    case eEventUISysMessageActionCanceled:
        // The auto-save notices close through the same box: only the
        // answer to the continue question ends the screen.
        if (screenEnd || !questionAsked)
        {
            break;
        }
        ShowNamed(kContinueText, "acceptText", false);
        if (ui != nullptr)
        {
            zEntEvent(ui, eEventPadPressX);
        }
        gPassAnyActveController = false;
        screenEnd = true;
        questionAsked = false;
        break;
    default:
        break;
    }
    return true;
}

// With the feature off, saved is set at once so that PreUpdate does not reach end_autosave on this
// visit. Otherwise the notice is shown for the length of preupdatetimer, and the save itself waits
// for end_autosave.
void zUICustomMissionCompleteManager::start_autosave()
{
    if (!globals.autoSaveFeature)
    {
        saved = true;
        return;
    }
    saved = false;
    if (pSysMessageManager != nullptr)
    {
        zEntEvent(ui, pSysMessageManager, eEventUISysMessageWaitInfo);
    }
    if (pSysMessageManager_Custom != nullptr)
    {
        pSysMessageManager_Custom->SetInfoTimer(preupdatetimer);
        const char* text = xTextFindString("AUTO SAVE TXT", nullptr);
        pSysMessageManager_Custom->ShowSystemMessage(nullptr, eEventUISysMessageWaitInfo, 0, nullptr, nullptr, nullptr,
                                                     0, text != nullptr ? text : "");
    }
    zSaveLoadPreAutoSave(true);
}

void zUICustomMissionCompleteManager::end_autosave()
{
    if (!globals.autoSaveFeature)
    {
        return;
    }
    // Set before the save is triggered: it records that this visit's save has been handed over,
    // not how it ended.
    saved = true;
    // The notice closes by itself on the box's own information timer.
    ShowNotice(ui, eEventUISysMessageWaitInfo, "UI TXT SAVE COMPLETED", nullptr, 0);
    zSaveLoad_TriggerAutoSave();
}

// Works in phases: count down, save when the time is up, wait for the message box, ask. For
// example, a timer of 1.0 with steps of 0.5 reaches zero on the second call, and the question can
// come on the third at the earliest.
void zUICustomMissionCompleteManager::PreUpdate(f32 dt)
{
    if (screenEnd)
    {
        return;
    }
    if (preupdatetimer != 0.0f)
    {
        preupdatetimer -= dt;
        if (preupdatetimer <= 0.0f)
        {
            // Exactly zero marks the countdown as over for the test above, so an overshoot such as
            // -0.01 has to be replaced.
            preupdatetimer = 0.0f;
            if (!saved)
            {
                end_autosave();
            }
        }
        return;
    }
    // The question must wait for the save notice to close, and must be put only once.
    if (gSysMessageManager_active || questionAsked)
    {
        return;
    }
    if (ui != nullptr)
    {
        ui->forcepreupdate = false;
    }
    allowPause = true;
    // Has to be set before the HandleEvent call below, which ignores a confirmation while
    // questionAsked is false.
    questionAsked = true;
    if (lastSceneWasAlreadyCompleted)
    {
        // A replayed mission asks nothing.
        HandleEvent(ui, eEventUISysMessageActionConfirmed, nullptr, nullptr, 0);
        return;
    }
    ShowNamed(kContinueText, "acceptText", true);
    const char* text = xTextFindString("UI TXT MISSCOMP MESSAGE", nullptr);
    xASSERTMSG(text != nullptr, "strHash");
    if (pSysMessageManager != nullptr)
    {
        zEntEvent(ui, pSysMessageManager, eEventUISysMessageWaitConfirm);
    }
    if (pSysMessageManager_Custom != nullptr)
    {
        pSysMessageManager_Custom->infoNoPressTriangle = false;
        pSysMessageManager_Custom->ShowSystemMessage(zSystemMessageCB, eEventUISysMessageWaitConfirm, eEventSys_Nope,
                                                     nullptr, nullptr, nullptr, 0, text != nullptr ? text : "");
    }
}

// Takes only eEventSys_Nope, the event PreUpdate registers together with this callback; another
// event trips the assertion.
s32 zSystemMessageCB(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventSys_Nope)
    {
        // The button that answered must not also press on the next screen.
        zUISetTimer(1.0f);
        return 1;
    }
    xASSERTMSG(false, "0");
    return 0;
}

bool zUICustomMissionComplete_IsAllowedPaused()
{
    return allowPause;
}

// Without this, a scene left in mid-question would hand its flags on to the next one, with pausing
// still allowed.
void zUICustomMissionCompleteReset()
{
    screenEnd = true;
    lastSceneWasAlreadyCompleted = false;
    allowPause = false;
}

// ---- statistics ------------------------------------------------------------------------

void zUICustomStatsScreen::Init()
{
    doneUpdating = false;
}

void zUICustomStatsScreen::Setup()
{
    doneUpdating = false;
}

void zUICustomStatsScreen::Reset()
{
    doneUpdating = false;
}

bool zUICustomStatsScreen::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventVisible:
        ShowNamed(kContinueText, "acceptText", false);
        break;
    case eEventPadPressX:
        return doneUpdating;
    default:
        break;
    }
    return true;
}

// The first update already ends the wait: it sets the flag that X returns, stops statCycleSound
// and shows the prompt that eEventVisible hid. Each later call repeats this.
void zUICustomStatsScreen::PreUpdate(f32)
{
    doneUpdating = true;
    xSndMgrStop(statCycleSound);
    ShowNamed(kContinueText, "acceptText", true);
}

// ---- best score ------------------------------------------------------------------------

void zUICustomVeskBestScreen::Init()
{
    doneUpdating = false;
}

void zUICustomVeskBestScreen::Setup()
{
    doneUpdating = false;
}

void zUICustomVeskBestScreen::Reset()
{
    doneUpdating = false;
}

// X normally returns doneUpdating, which the activated signal sets and the deactivated signal
// clears. In the final scene X instead signals the credits helper, with a different event
// depending on whether everything is completed, and returns false.
bool zUICustomVeskBestScreen::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventUISignalActivatedScreen:
        doneUpdating = true;
        break;
    case eEventUISignalDeactivatedScreen:
        doneUpdating = false;
        break;
    case eEventPadPressX:
        if (InFinalScene())
        {
            xBase* ref = zSceneFindObject(xStrHash("UI CREDITS FINAL HELPER"));
            xASSERTMSG(ref != nullptr, "ref");
            if (ref != nullptr)
            {
                zEntEvent(ref, zUIQuorvaliansAllCompleted() ? eEventTalkBox_OnSignal2 : eEventTalkBox_OnSignal1);
            }
            return false;
        }
        return doneUpdating;
    default:
        break;
    }
    return true;
}

// Holds back only X, and only until the screen has been activated; other signals pass at any time.
bool zUICustomVeskBestScreen::IsSignalAllowed(u32 signal)
{
    return signal != eEventPadPressX || doneUpdating;
}
