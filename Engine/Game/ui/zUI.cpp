/*
 * Carries the shared behaviour of UI elements: life cycle, events, focus and selection, controller
 * input and moves between neighbours. The life-cycle steps wrap a Do method with calls to the
 * optional `custom` behaviour, which can also veto drawing, events and signals. HandleEvent
 * changes an element's own state, while Signal runs the links in its asset that answer to an
 * event; code that wants both calls both. Update turns controller presses into signals and then
 * advances the running motion. File-wide hooks can redirect static memory and link delivery for
 * whichever element is at work.
 */
#include "zUI.h"

#include "iPad.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xPad.h"
#include "xTRC.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zUICustom.h"
#include "zUIMessageBox.h"
#include "zUIPause.h"
#include "zUIMgr.h"
#include "zUIMotion.h"
#include "zUIQuorvalians.h"

#include <cstdio>
#include <cstring>

// Shared by all elements: the first switch stops ReadInput altogether, the second only withholds
// the Select button's signal.
bool zUI::bAllowInput = true;
bool zUI::bAllowSelectInput = true;

namespace
{
zUIStaticAllocator staticAllocator = nullptr;
void* staticUser = nullptr;
zUISignalHandler signalHandler = nullptr;
void* signalUser = nullptr;
s32 padPortInitiatedPause = -1;
s32 playersActiveAtInitiatedPause = 0;

constexpr u32 k_SceneMNUS = 0x4D4E5553; // "MNUS"

bool Bit(const zUI& ui, s32 bit)
{
    return (ui.asset->flags & bit) != 0;
}

// A link's parameter widget: a scene object, else an asset, else none.
xBase* LinkWidget(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    if (xBase* b = zSceneFindObject(id))
    {
        return b;
    }
    // The pointer may therefore be raw asset data rather than a live object; eEventUISetMotion
    // depends on this to receive its motion record.
    return static_cast<xBase*>(xSTFindAsset(id, nullptr));
}

const zUIMotionAsset* FindMotion(u32 id)
{
    return id != 0 ? static_cast<const zUIMotionAsset*>(xSTFindAsset(id, nullptr)) : nullptr;
}
} // namespace

// ---- life cycle -----------------------------------------------------------

void zUI_Init(zUI* ui, zUIAsset* asset)
{
    // The order counts: the asset is set before the behaviour is made and before Init and Reset
    // read it, and the behaviour exists before Init forwards to it. UIEventHandler as callback is
    // also the mark by which zUIElementOf knows an element.
    xBaseInit(ui, &asset->head.base);
    ui->asset = asset;
    ui->eventFunc = UIEventHandler;
    ui->custom = nullptr;
    if (asset->custom != 0)
    {
        ui->custom = zUICustomAllocate(asset->custom, ui);
    }
    ui->Init();
    ui->Reset();
}

void zUI::SetLinks(u32 recordSize)
{
    // The links follow the kind's asset record, so recordSize must be the size of that whole
    // record: with 96, the first link is read at asset + 96. Null for no links lets Signal stop
    // early.
    link =
        linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(asset) + recordSize) : nullptr;
}

void zUI::Init()
{
    // The element goes first and its behaviour second, here as in Setup, Reset, ResetMotion and
    // AddTweaks, so the behaviour finds the element ready and has the last word on its values.
    DoInit();
    if (custom)
    {
        custom->Init();
    }
}

void zUI::Setup()
{
    DoSetup();
    if (custom)
    {
        custom->Setup();
    }
}

void zUI::Reset()
{
    DoReset();
    if (custom)
    {
        custom->Reset();
    }
}

void zUI::ResetMotion()
{
    DoResetMotion();
    if (custom)
    {
        custom->ResetMotion();
    }
}

void zUI::Update(f32 dt)
{
    if (custom)
    {
        custom->PreUpdate(dt);
    }
    DoUpdate(dt);
    if (custom)
    {
        custom->PostUpdate(dt);
    }
}

void zUI::Render() const
{
    // A false PreRender leaves out PostRender as well, so a behaviour must not rely on the pair to
    // restore something it changed before refusing.
    if (custom && !custom->PreRender())
    {
        return;
    }
    DoRender();
    if (custom)
    {
        custom->PostRender();
    }
}

void zUI::Exit()
{
    // Reversed from Init: the behaviour closes while the element it works on is still set up.
    if (custom)
    {
        custom->Exit();
    }
    DoExit();
}

void zUI::AddTweaks(const char* path)
{
    DoAddTweaks(path);
    if (custom)
    {
        custom->AddTweaks(path);
    }
}

void zUI::DoInit()
{
    selectedMotion = FindMotion(asset->selectedMotion);
    unselectedMotion = FindMotion(asset->unselectedMotion);
    hdrPass = false;
    locked = 0;
    forcepreupdate = false;
    // -1 ties the element to no port of its own; another value makes ReadSlot skip the other
    // ports.
    padport = -1;
    restoreFocus = true;
}

void zUI::DoReset()
{
    // Puts back the starting state from the asset. The plain assignments below send no signal and
    // do not apply the flags that couple focus and visibility. `locked` and `padport` are left as
    // they are.
    ResetMotion();
    z = asset->z;
    visible = Bit(*this, k_ZUI_FLAG_VISIBLE);
    focus = Bit(*this, k_ZUI_FLAG_FOCUS);
    selected = Bit(*this, k_ZUI_FLAG_SELECTED);
    brighten = Bit(*this, k_ZUI_FLAG_BRIGHTEN);
}

void zUI::UpdateMotionText()
{
    std::snprintf(motionText, sizeof(motionText), "%s", motion ? xSTAssetNameOrID(motion->head.id) : "< none >");
}

void zUI::DoAddTweaks(const char* path)
{
#ifdef X_DEBUG
    // A new z changes the sort, so the manager has to order its list again.
    static const tweak_callback reorder = tweak_callback::create_change([](const tweak_info&) { zUIMgrUpdateOrder(); });
    char name[128];
    auto at = [&](const char* leaf) {
        std::snprintf(name, sizeof(name), "%s|%s", path, leaf);
        return name;
    };
    xDebugAddTweak(at("X"), &current.x, -640.0f, 640.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Y"), &current.y, -640.0f, 640.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Z"), &z, 0.0f, 1000.0f, &reorder, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Width"), &current.width, 0.0f, 640.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Height"), &current.height, 0.0f, 480.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Brightness"), &current.brightness, (u8)0, (u8)255, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Color|"), &current.color, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Visible"), &visible, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Focus"), &focus, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Selected"), &selected, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("Brighten"), &brighten, nullptr, nullptr, DTF_BUFFER);
    // The running motion's name, kept up to date while the menu shows it.
    static const tweak_callback motionName =
        tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               [](const tweak_info& ti) { static_cast<zUI*>(ti.context)->UpdateMotionText(); });
    UpdateMotionText();
    xDebugAddTweak(at("Current Motion"), motionText, &motionName, this, DTF_BUFFER | DTF_NO_LOAD);
    static const tweak_callback stop =
        tweak_callback::create_change([](const tweak_info& ti) { static_cast<zUI*>(ti.context)->StopMotion(); });
    xDebugAddTweak(at("Stop Motion"), "Go!", &stop, this, DTF_BUFFER | DTF_NO_LOAD);
#else
    (void)path;
#endif
}

// ---- events ----------------------------------------------------------------

s32 UIEventHandler(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    if (zUI* ui = zUIElementOf(to))
    {
        ui->HandleEvent(from, event, params, widget, widgetID);
    }
    return 1;
}

void zUI::HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    if (custom && !custom->HandleEvent(from, event, params, widget, widgetID))
    {
        return;
    }
    DoHandleEvent(from, event, params, widget, widgetID);
}

void zUI::DoHandleEvent(xBase*, u32 event, const f32* params, xBase* widget, u32)
{
    switch (event)
    {
    case eEventEnable:
        xBaseEnable(this);
        break;
    case eEventDisable:
        xBaseDisable(this);
        break;
    case eEventVisible:
        Visible();
        break;
    case eEventInvisible:
        Invisible();
        break;
    case eEventDebugReset:
    case eEventUIReset:
        Reset();
        break;
    case eEventUISelect:
        Select();
        break;
    case eEventUIUnselect:
        Unselect();
        break;
    case eEventUIFocusOn:
        FocusOn();
        break;
    case eEventUIFocusOff:
        FocusOff();
        break;
    case eEventUIFocusOn_Select:
        // Combined events change the state of both parts first and then signal each part, so links
        // on the single events run too. The combined event itself is not signalled here; AutoMenu
        // does that on its own.
        FocusOn();
        Select();
        Signal(eEventUIFocusOn);
        Signal(eEventUISelect);
        break;
    case eEventUIFocusOff_Unselect:
        FocusOff();
        Unselect();
        Signal(eEventUIFocusOff);
        Signal(eEventUIUnselect);
        break;
    case eEventUISetMotion:
        if (widget != nullptr)
        {
            // The widget is the motion's native record (an asset).
            const bool loop = params != nullptr && params[0] != 0.0f;
            const bool reset = params != nullptr && params[1] != 0.0f;
            RunMotion(reinterpret_cast<const zUIMotionAsset*>(widget), loop, reset);
        }
        else
        {
            StopMotion();
        }
        break;
    case eEventUIVisible_FocusOn_Select:
        Visible();
        FocusOn();
        Select();
        Signal(eEventVisible);
        Signal(eEventUIFocusOn);
        Signal(eEventUISelect);
        break;
    case eEventUIFocusOff_Unselect_Invisible:
        FocusOff();
        Unselect();
        Invisible();
        Signal(eEventUIFocusOff);
        Signal(eEventUIUnselect);
        Signal(eEventInvisible);
        break;
    case eEventUIResetMotion:
        ResetMotion();
        break;
    case eEventUIBrighten:
        brighten = true;
        break;
    case eEventUIUnbrighten:
        brighten = false;
        break;
    case eEventUIFlipVisibility:
        if (visible)
        {
            Invisible();
            Signal(eEventInvisible);
        }
        else
        {
            Visible();
            Signal(eEventVisible);
        }
        break;
    default:
        break;
    }
}

// ---- focus, selection, visibility -------------------------------------------

void zUI::FocusOn()
{
    focus = true;
    if (Bit(*this, k_ZUI_FLAG_FOCUS_SHOWS))
    {
        Visible();
        Signal(eEventVisible);
    }
}

void zUI::FocusOff()
{
    focus = false;
    if (Bit(*this, k_ZUI_FLAG_FOCUS_SHOWS))
    {
        Invisible();
        Signal(eEventInvisible);
    }
}

void zUI::Visible()
{
    zUIMgrSignalActive();
    visible = true;
    // Sets the field directly instead of calling FocusOn. With both flags set, FocusOn and Visible
    // would otherwise call each other without end.
    if (Bit(*this, k_ZUI_FLAG_VISIBLE_FOCUS))
    {
        focus = true;
    }
}

void zUI::Invisible()
{
    visible = false;
    if (Bit(*this, k_ZUI_FLAG_INVISIBLE_UNFOCUS))
    {
        focus = false;
    }
}

void zUI::Select()
{
    selected = true;
    // An element flagged for a select motion starts it, or leaves the present one running if no
    // such motion was found. One flagged just for an unselect motion stops what is running, so
    // that motion does not play on under the selected state. Unselect mirrors this.
    if (Bit(*this, k_ZUI_FLAG_SELECT_MOTION))
    {
        if (selectedMotion)
        {
            RunMotion(selectedMotion, Bit(*this, k_ZUI_FLAG_SELECT_MOTION_LOOP),
                      Bit(*this, k_ZUI_FLAG_SELECT_MOTION_RESET));
        }
    }
    else if (Bit(*this, k_ZUI_FLAG_UNSELECT_MOTION))
    {
        StopMotion();
    }
}

void zUI::Unselect()
{
    selected = false;
    if (Bit(*this, k_ZUI_FLAG_UNSELECT_MOTION))
    {
        if (unselectedMotion)
        {
            RunMotion(unselectedMotion, Bit(*this, k_ZUI_FLAG_UNSELECT_MOTION_LOOP),
                      Bit(*this, k_ZUI_FLAG_UNSELECT_MOTION_RESET));
        }
    }
    else if (Bit(*this, k_ZUI_FLAG_SELECT_MOTION))
    {
        StopMotion();
    }
}

// ---- signals ------------------------------------------------------------------

void zUI::Signal(u32 signal)
{
    Signal(this, signal);
}

void zUI::Signal(xBase* from, u32 signal)
{
    // While a system message is up, ordinary elements are muted. The message element itself passes
    // this test but may send just the signals its behaviour allows.
    if (gSysMessageManager_active && pSysMessageManager_Custom)
    {
        if (this != pSysMessageManager)
        {
            if (!pSysMessageManager_Custom->IsSystem(this))
            {
                return;
            }
        }
        else if (!pSysMessageManager_Custom->IsSignalAllowed(signal))
        {
            return;
        }
    }
    // The behaviour is asked twice: whether the signal may go out, then as an event without
    // params. Either refusal stops the links, even when the element's own state has already
    // changed.
    if (custom && (!custom->IsSignalAllowed(signal) || !custom->HandleEvent(from, signal, nullptr, nullptr, 0)))
    {
        return;
    }
    if (link == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < linkCount; i++)
    {
        const xLinkAsset& l = link[i];
        // With a handler set, the scene is left out entirely: targets go by asset id, and widgets
        // are looked up among the assets alone.
        if (signalHandler)
        {
            if (l.srcEvent != signal)
            {
                continue;
            }
            xBase* widget =
                l.paramWidgetAssetID != 0 ? static_cast<xBase*>(xSTFindAsset(l.paramWidgetAssetID, nullptr)) : nullptr;
            signalHandler(from, l.dstAssetID, l.dstEvent, l.param, widget, l.paramWidgetAssetID, signalUser);
            continue;
        }
        // Links are matched on the low 16 bits here, so a signal of 0x10025 runs links waiting for
        // 0x25.
        if (l.srcEvent != (signal & 0xFFFF))
        {
            continue;
        }
        xBase* dst = zSceneFindObject(l.dstAssetID);
        if (dst == nullptr)
        {
            continue;
        }
        zEntEvent(from, 0, dst, l.dstEvent, l.param, LinkWidget(l.paramWidgetAssetID), l.paramWidgetAssetID, FE_NO);
    }
}

// ---- input --------------------------------------------------------------------

void zUI::DoUpdate(f32 dt)
{
    // Input comes first, since a signal sent from ReadInput may hide the element or change its
    // motion, and the motion test below then sees the new state.
    if (bAllowInput && (lastFocus || Bit(*this, k_ZUI_FLAG_ALWAYS_INPUT)) && ReadInput())
    {
        // A controller was visited without the message behaviour: the
        // element stands still this frame.
        return;
    }
    if (visible && motion)
    {
        motionTime += dt;
        ApplyMotion();
    }
}

bool zUI::ReadInput()
{
    // First Start on the title screen takes the controller.
    s32 slot = 0;
    while (slot < k_MAX_TRC_PADS && xTRCPadFindFirstPadState(slot, TRC_PadStatePresent))
    {
        const s32 port = xTRCPadGetPadPort(slot);
        const _tagTRCState state = xTRCPadGetStateIdx(slot);
        if (port >= 0 && port < k_XPAD_MAX)
        {
            const _tagxPad& pad = mPad[port];
            if (pad.pressed != 0 && focus && (pad.pressed & k_XPAD_START))
            {
                if (state == TRC_PadInserted)
                {
                    if (!globals.firstStartPressed && zGameModeGet() == eGameMode_Title)
                    {
                        // Set at once so that a second controller pressing Start in the same frame
                        // is not taken as well. From here the port is used, not the slot, because
                        // reordering may give the slot to another controller.
                        globals.firstStartPressed = 1;
                        xTRCPadSetStatePadPort(port, TRC_PadActive);
                        xTRCPadReOrder();
                        xTRCReset();
                        iPadEnable(&mPad[port], (s16)port);
                        xPadRumbleEnable(port, globals.option_vibration_p1);
                        Signal(eEventPadPressStart);
                    }
                }
                else if (state != TRC_PadActive)
                {
                    xFAIL("zUI: first start from a controller in state %d", (s32)state);
                }
            }
        }
        slot++;
    }

    // Buttons, from the controllers the pause type reads.
    ePauseType type = zUIQuorvaliansGetPauseType();
    slot = 0;
    while (slot < k_MAX_TRC_PADS)
    {
        // Join screens while paused and the main menu also hear controllers that are present but
        // not active; other screens hear active ones.
        const bool byPresence = (type == PAUSE_JOIN && zGameIsPaused()) || type == PAUSE_MAINMENU;
        const bool found =
            byPresence ? xTRCPadFindFirstPadState(slot, TRC_PadStatePresent) : xTRCPadFindFirst(slot, TRC_PadActive);
        if (!found)
        {
            return false;
        }
        // ReadSlot works through this pointer, so it is called only once the pointer is set.
        if (pSysMessageManager_Custom == nullptr)
        {
            return true;
        }
        bool examined = false;
        if (ReadSlot(slot, type, examined))
        {
            return false;
        }
        if (examined)
        {
            // Signals sent by ReadSlot may have opened or closed a screen, so the type is fetched
            // again for the next slot.
            type = zUIQuorvaliansGetPauseType();
        }
        slot++;
    }
    return false;
}

// One controller slot under pause type `type`; true when input reading
// ends for the frame. `examined` is set unless the slot was skipped.
bool zUI::ReadSlot(s32 slot, s32 type, bool& examined)
{
    const s32 port = xTRCPadGetPadPort(slot);
    if (port < 0 || port >= k_XPAD_MAX)
    {
        return false;
    }
    const bool message = gSysMessageManager_active;
    const s32 sysPort = pSysMessageManager_Custom->GetPortInititatedSystemMessage();
    const u32 pressed = mPad[port].pressed;
    const bool active = xTRCPadGetStateIdx(slot) == TRC_PadActive;
    const bool start = (pressed & k_XPAD_START) != 0;
    bool skip = padport != -1 && padport != port;
    switch (type)
    {
    case PAUSE_JOIN:
        skip = skip || port != padPortInitiatedPause;
        break;
    // Without a message, just the port that opened the pause is heard; with one, just the port
    // recorded for the message. With pause port 0 and message port 1, controller 1 is heard until
    // the message goes.
    case PAUSE_UPGRADE:
        skip = skip || (!message && port != padPortInitiatedPause) || (message && port != sysPort);
        break;
    case PAUSE_NORMAL:
        skip = skip || (message && port != sysPort);
        break;
    case PAUSE_STATS:
        skip = skip || (message && port != sysPort && !gPassAnyActveController);
        break;
    // With no message and a count of 1, an active controller's Start is skipped while an inactive
    // one is heard only in a frame where it presses Start; at a count of 2 an inactive one is
    // skipped altogether.
    case PAUSE_MAINMENU:
        skip = skip || (message && port != sysPort) ||
               (!message && active && start && xTRCPadCountWereActiveTotal() == 1) ||
               (!message && !active && (!start || xTRCPadCountWereActiveTotal() == 2));
        break;
    default:
        break;
    }
    if (skip)
    {
        return false;
    }
    examined = true;

    // Up wins over down and left over right, but one vertical and one horizontal press can both be
    // signalled.
    const bool up = (pressed & k_XPAD_UP) != 0;
    const bool down = !up && (pressed & k_XPAD_DOWN) != 0;
    const bool left = (pressed & k_XPAD_LEFT) != 0;
    const bool right = !left && (pressed & k_XPAD_RIGHT) != 0;
    if (up)
    {
        Signal(eEventPadPressUp);
    }
    else if (down)
    {
        Signal(eEventPadPressDown);
    }
    if (left)
    {
        Signal(eEventPadPressLeft);
    }
    else if (right)
    {
        Signal(eEventPadPressRight);
    }
    const bool direction = up || down || left || right;
    bool acted = false;
    // Buttons are looked at only without a direction, and one per slot in the order of this chain:
    // A and B together give just A. `acted` stays true for a recognised button even when its
    // signal is held back, so a Start while the timer runs ends the reading silently.
    if (!direction)
    {
        acted = true;
        const bool timerIdle = zUIGetTimer() == 0.0f;
        if (pressed & k_XPAD_START)
        {
            if (timerIdle && type != (s32)PAUSE_UPGRADE)
            {
                if (globals.sceneCur != nullptr && globals.sceneCur->sceneID == k_SceneMNUS &&
                    pUICustomControllerManager != nullptr)
                {
                    pUICustomControllerManager->portPressedStart = port;
                }
                const bool paused = zGameModeGet() == eGameMode_Pause;
                Signal(eEventPadPressStart);
                xTRCClearPadMsg();
                // A Start that resumed play does not pause again in the
                // same frame: the press is used up. (Not the input timer:
                // the game loop refuses a pause while it runs, so it would
                // hold back a quick second pause as well.)
                if (paused && zGameModeGet() == eGameMode_Game)
                {
                    mPad[port].pressed &= ~k_XPAD_START;
                }
            }
        }
        else if (pressed & k_XPAD_A)
        {
            // The port is noted even while the timer holds the signal back, and before the signal,
            // since ReadSlot compares against it once a message is up.
            pSysMessageManager_Custom->SetPortInititatedSystemMessage(port);
            if (timerIdle)
            {
                Signal(eEventPadPressX);
            }
        }
        else if (pressed & k_XPAD_B)
        {
            Signal(eEventPadPressO);
        }
        else if (pressed & k_XPAD_D)
        {
            pSysMessageManager_Custom->SetPortInititatedSystemMessage(port);
            if (timerIdle)
            {
                Signal(eEventPadPressTriangle);
            }
        }
        else if (pressed & k_XPAD_C)
        {
            Signal(eEventPadPressSquare);
        }
        else if (pressed & k_XPAD_E)
        {
            Signal(eEventPadPressE);
        }
        else if (pressed & k_XPAD_SELECT)
        {
            if (bAllowSelectInput)
            {
                Signal(eEventPadPressSelect);
            }
        }
        else if (pressed & k_XPAD_L1)
        {
            Signal(eEventPadPressL1);
        }
        else if (pressed & k_XPAD_L2)
        {
            Signal(eEventPadPressL2);
        }
        else if (pressed & k_XPAD_R1)
        {
            Signal(eEventPadPressR1);
        }
        else if (pressed & k_XPAD_R2)
        {
            Signal(eEventPadPressR2);
        }
        else
        {
            acted = false;
        }
        if (acted)
        {
            return true;
        }
    }
    // Without this flag a direction has been signalled but does not end the reading, so the next
    // controller is read too. With it, the first of up, down, left and right decides the one move:
    // up and left together move up.
    if (Bit(*this, k_ZUI_FLAG_AUTO_MENU))
    {
        if (up)
        {
            AutoMenu(&zUIAsset::autoMenuUp, eEventUIAutoMenuRunUp);
            return true;
        }
        if (down)
        {
            AutoMenu(&zUIAsset::autoMenuDown, eEventUIAutoMenuRunDown);
            return true;
        }
        if (left)
        {
            AutoMenu(&zUIAsset::autoMenuLeft, eEventUIAutoMenuRunLeft);
            return true;
        }
        if (right)
        {
            AutoMenu(&zUIAsset::autoMenuRight, eEventUIAutoMenuRunRight);
            return true;
        }
    }
    return false;
}

// ---- auto-menu --------------------------------------------------------------------

void zUI::AutoMenu(u32 zUIAsset::*direction, u32 event)
{
    constexpr s32 k_MaxCandidates = 32;
    u32 id = asset->*direction;
    zUI* chosen = nullptr;
    // Walks past hidden or unwilling neighbours by following the same direction field. If A leads
    // to hidden B and B to visible C, C is chosen. An id of 0, a missing element or a way back to
    // this one ends it with no move, and the limit of 32 stops a ring of hidden elements from
    // turning forever.
    for (s32 i = 0; i < k_MaxCandidates; i++)
    {
        if (id == 0)
        {
            return;
        }
        zUI* candidate = zUIElementOf(zSceneFindObject(id));
        if (candidate == nullptr || candidate == this)
        {
            return;
        }
        chosen = candidate;
        if (candidate->visible && (candidate->custom == nullptr || candidate->custom->PreAutoMenu()))
        {
            break;
        }
        id = candidate->asset->*direction;
    }
    if (chosen == nullptr)
    {
        return;
    }
    // Signal has its own test for this, but the HandleEvent calls below do not, so without it
    // focus would move behind the message.
    if (gSysMessageManager_active && pSysMessageManager_Custom && !pSysMessageManager_Custom->IsSystem(this))
    {
        return;
    }
    if (chosen->locked)
    {
        if (event == eEventUIAutoMenuRunUp || event == eEventUIAutoMenuRunDown)
        {
            // A locked neighbour is passed over by letting it make the same move from its own
            // place, so the search goes on beyond it.
            chosen->AutoMenu(direction, event);
        }
        Signal(eEventUIAutoMenuRun);
        Signal(event);
        HandleEvent(this, eEventUIFocusOff_Unselect, nullptr, nullptr, 0);
        Signal(eEventUIFocusOff_Unselect);
        return;
    }
    // The move is announced, this element lets go and then the chosen one takes over, so the old
    // element's links are raised before those of the new one. HandleEvent changes the state,
    // Signal runs the links.
    Signal(eEventUIAutoMenuRun);
    Signal(event);
    HandleEvent(this, eEventUIFocusOff_Unselect, nullptr, nullptr, 0);
    Signal(eEventUIFocusOff_Unselect);
    chosen->HandleEvent(this, eEventUIFocusOn_Select, nullptr, nullptr, 0);
    chosen->Signal(this, eEventUIFocusOn_Select);
}

// ---- kinds and hooks ------------------------------------------------------------------

bool zUIIsElement(const xBase* b)
{
    if (b == nullptr)
    {
        return false;
    }
    switch (b->baseType)
    {
    case eBaseTypeUIText:
    case eBaseTypeUIImage:
    case eBaseTypeUIModel:
    case eBaseTypeUIBox:
    case eBaseTypeUIUserString:
    case eBaseTypeUIController:
        return true;
    default:
        return false;
    }
}

zUI* zUIElementOf(xBase* b)
{
    // Objects of the element kinds are made only as zUI kinds, and their
    // event callback says so: assets of those base types that are not
    // elements (a package's raw bytes) never carry it.
    if (!zUIIsElement(b) || b->eventFunc != UIEventHandler)
    {
        return nullptr;
    }
    return static_cast<zUI*>(b);
}

void* zUIAllocStaticMemory(u32 size)
{
    // Both ways may give null, which is passed on. The heap's block is cleared here, while a hook
    // has to clear its own.
    if (staticAllocator)
    {
        return staticAllocator(size, staticUser);
    }
    void* p = xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_UI, 0, "zUI.cpp", "zUIAllocStaticMemory", __LINE__);
    if (p)
    {
        std::memset(p, 0, size);
    }
    return p;
}

void zUISetCustomStaticAllocator(zUIStaticAllocator allocator, void* user)
{
    staticAllocator = allocator;
    staticUser = allocator ? user : nullptr;
}

void zUISetCustomSignalHandler(zUISignalHandler handler, void* user)
{
    // There is one handler for the whole UI; while it is set, scene elements that signal are led
    // to it too.
    signalHandler = handler;
    signalUser = handler ? user : nullptr;
}

void zUISetPadPortInitiatedPause(s32 port)
{
    // ReadSlot compares against this on join and upgrade screens, so it must be set when such a
    // pause opens.
    padPortInitiatedPause = port;
}

s32 zUIGetPadPortInitiatedPause()
{
    return padPortInitiatedPause;
}

void zUISetActivePlayersAtInitiatedPause(s32 count)
{
    playersActiveAtInitiatedPause = count;
}

s32 zUIGetActivePlayersAtInitiatedPause()
{
    return playersActiveAtInitiatedPause;
}
