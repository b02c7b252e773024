/*
 * Turns UI events into the questions, player changes and save answers of four screen managers:
 * pause, join, controller and save/load. Each works in two steps. One event puts a message on the
 * shared message box, and the player's answer arrives later as a separate confirmed, declined or
 * canceled event. File-level variables carry the state between the two, such as the kind of
 * message shown or the player count at that moment, so they must be set before the answer comes.
 * Where a handler moves a pad port between inserted and active, it calls xTRCPadReOrder
 * afterwards.
 */
#include "zUIPause.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xSettings.h"
#include "xString.h"
#include "xText.h"
#include "xTRC.h"
#include "zDispatcher.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zSaveLoad.h"
#include "zUI.h"
#include "zUIMessageBox.h"
#include "zUIQuorvalians.h"
#include "zUIText.h"

#include <cstring>

namespace
{
// What the pause screen's system message is about: the quit question, or
// anything else.
enum PauseSysType : s32
{
    ePauseSysQuitQuestion = 0,
    ePauseSysOther = 1,
};
// The current message type and the one it replaced. The quit question saves the current type in
// the second variable, and an answer copies it back, so just one level is remembered.
s32 pauseSysType_cur = ePauseSysOther;
s32 pauseSysType_old = ePauseSysOther;
// Tells the join item's focus-off step whether the player confirmed. While it is false, a port
// that was activated on focus can be put back to inserted.
bool bJoinDropActionConfirmed = false;
// Player count taken when Start is pressed on the controller screen. The answer is judged by this
// value and not by a fresh count: 1 means the question was about joining, 2 about dropping.
s32 controllerTotalPlayers = 0;
// Which question the controller screen asked last: 0 for join or drop, 1 for the return to the
// main menu, -1 before the first one.
s32 controllerSysMsgType = -1;
s32 secondPlayerPort = -1;
bool wixIsOnTheLeft = false;
// Kind of the last save/load message, 0 to 7, or -1 until one has been requested. It selects both
// the layout of the box and the meaning of the answer.
s32 saveSysMsgType = -1;

// Looks a string up by name and falls back to an empty string, so callers can pass the result on
// without a null test.
const char* Text(const char* name)
{
    const char* t = xTextFindString(name, nullptr);
    return t != nullptr ? t : "";
}

// A text element of that name, or null when the object is missing or of
// another kind (reported with `message` when given).
zUIText* FindText(const char* name, const char* message)
{
    zUI* ui = zUIElementOf(zSceneFindObject(xStrHash(name)));
    if (ui == nullptr || !ui->IsUIText())
    {
        if (message)
        {
            xFAIL("%s", message);
        }
        return nullptr;
    }
    // The cast relies on the IsUIText test above; an element of another kind has already returned
    // null.
    return static_cast<zUIText*>(ui);
}

// Accepts null, so callers can pass elements whose lookup failed. The same holds for SetText and
// Colour below.
void Show(zUI* ui, bool visible)
{
    if (ui)
    {
        ui->visible = visible;
    }
}

void SetText(zUIText* t, const char* name)
{
    if (t)
    {
        t->SetText(Text(name));
    }
}

// Sets red, green and blue only; the element's current alpha is kept.
void Colour(zUIText* t, u8 r, u8 g, u8 b)
{
    if (t)
    {
        t->current.color.r = r;
        t->current.color.g = g;
        t->current.color.b = b;
    }
}

// Sends a wait event from `ui` to the message box.
void Ask(zUI* ui, u32 style)
{
    if (pSysMessageManager)
    {
        zEntEvent(ui, pSysMessageManager, style);
    }
}

s32 zSystemEventCB(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventSys_Nope)
    {
        xASSERTMSG(zUIGetPadPortInitiatedPause() != -1, "zUIGetPadPortInitiatedPause() != -1");
        xFAIL("This is invalid for this game, since it is single player");
    }
    else
    {
        xFAIL("0");
    }
    return 1;
}

// Callback given to the message box with the join or drop question. It does no work beyond
// checking the event, because the change itself is made when the controller manager receives the
// confirmed event.
s32 zControllerEventCB(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(event == eEventSys_Nope, "0");
    return 1;
}

// Ports go back to inserted (the missing ones are removed) before the game
// is left for the front end.
void PreparePortsForQuit()
{
    for (s32 port = 0; port < 4; port++)
    {
        const _tagTRCState state = xTRCPadGetStatePort(port);
        if (state == TRC_PadActive)
        {
            xTRCPadSetStatePadPort(port, TRC_PadInserted);
        }
        else if (state == TRC_PadMissing || xTRCPadGetPadStatePort(port) == TRC_PadStateMissingDuringGameplay)
        {
            // Both the port state and the pad state are reset before the port is removed. The
            // reordering waits until the loop has been through all four ports.
            xTRCPadSetStatePadPort(port, TRC_Unknown);
            xTRCPadSetPadStatePort(port, TRC_PadStateUnknown);
            xTRCPadRemove(port);
        }
        else
        {
            xTRCPadSetStatePadPort(port, TRC_PadInserted);
        }
    }
    xTRCPadReOrder();
}
} // namespace

s32 zUIPauseSysTypeCurrent()
{
    return pauseSysType_cur;
}

s32 zUISaveLoadMessageKind()
{
    return saveSysMsgType;
}

// Maps a message box answer to a save/load dispatcher event. Kinds 3 to 6 offer continue or retry,
// the others okay or back. For kind 5, confirming gives SLContinue, or SLOkay when the format item
// has the focus, and declining gives SLRetry. For kind 0, confirming gives SLOkay and declining
// SLBack. Any other answer, such as canceled, gives SLBack for every kind.
u32 zUISaveLoadAnswerEvent(s32 kind, u32 answer, bool formatFocused)
{
    const bool choice = kind >= 3 && kind <= 6;
    if (answer == eEventUISysMessageActionConfirmed)
    {
        return choice && !formatFocused ? eEventDispatcher_SLContinue : eEventDispatcher_SLOkay;
    }
    if (answer == eEventUISysMessageActionDeclined)
    {
        return choice ? eEventDispatcher_SLRetry : eEventDispatcher_SLBack;
    }
    return eEventDispatcher_SLBack;
}

// ---- pause screen --------------------------------------------------------------

bool zUICustomPauseScreenManager::HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    // The base class sees the event before this handler acts on it; the controller screen's
    // handler does it the other way round.
    zUICustom::HandleEvent(from, event, params, widget, widgetID);
    switch (event)
    {
    case eEventUIQuitGame:
    {
        const char* text = Text(GCN_DEMO_PARAM != 0 ? "UI TXT QUITC OXM MESSAGE" : "UI TXT QUITC MESSAGE");
        Ask(ui, eEventUISysMessageWaitResponse);
        if (pSysMessageManager_Custom)
        {
            // Static, so the pointer handed to the message box stays valid after this function
            // returns.
            static const f32 zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            pSysMessageManager_Custom->ShowSystemMessage(ZDSP_elcb_event, eEventUISysMessageWaitResponse, eEventWarpGo,
                                                         zero, from, nullptr, 0, text);
        }
        if (from)
        {
            zEntEvent(ui, from, eEventUIFocusOff_Unselect);
        }
        // The old type has to be saved before the next line overwrites it, since the answer
        // restores it from here.
        pauseSysType_old = pauseSysType_cur;
        pauseSysType_cur = ePauseSysQuitQuestion;
        break;
    }
    case eEventUISysMessageActionConfirmed:
        // Confirmed events can belong to another message, so the quit steps run only if the quit
        // question was the one on screen.
        if (pauseSysType_cur == ePauseSysQuitQuestion)
        {
            // Must come before the port is activated further down: this call leaves no port
            // active, and the port that answered is then made active again.
            PreparePortsForQuit();
            globals.autoSaveFeature = 0;
            globals.UnlimitedBlasts = 0;
            // Stays -1 without a message box, which fails the range test below, so no port is
            // reactivated.
            const s32 port =
                pSysMessageManager_Custom ? pSysMessageManager_Custom->GetPortInititatedSystemMessage() : -1;
            zUIQuorvaliansSetSceneCurrent(1);
            if (globals.demoType == zDT_OPM)
            {
                ZDSP_elcb_event(ui, ui, eEventUIXboxDemoExitToLauncher, nullptr, nullptr, 0);
            }
            // The publicity demo clears the first Start press and leaves every port inactive;
            // otherwise the port that answered the question stays the active one.
            if (globals.demoType == zDT_PUBLICITY)
            {
                globals.firstStartPressed = 0;
            }
            else if (port >= 0 && port < 4)
            {
                xTRCPadSetStatePadPort(port, TRC_PadActive);
                xTRCPadReOrder();
            }
        }
        pauseSysType_cur = pauseSysType_old;
        break;
    case eEventUISysMessageActionDeclined:
    case eEventUISysMessageActionCanceled:
        pauseSysType_cur = pauseSysType_old;
        break;
    default:
        break;
    }
    return true;
}

// ---- join item ------------------------------------------------------------------

zUICustomJoinScreenManager::zUICustomJoinScreenManager(zUI* owner) : zUICustom(owner)
{
    // Publishes this instance through a global pointer; a later instance would replace it.
    pUICustomDropJoinSceneManager = this;
}

void zUICustomJoinScreenManager::Init()
{
    // A text that isn't found is reported and stays null, and the methods that use these fields
    // allow for that.
    textJoinDrop = FindText("UI JOIN GAME TEXT", "'UI JOIN GAME TEXT' UI Text not found ! Ask a programmer ");
    textReturn = FindText("UI JOIN QUIT TEXT", "'UI JOIN QUIT TEXT' UI Text not found ! Ask a programmer ");
    textPause = FindText("UI JOIN PAUSE TEXT", "'UI JOIN PAUSE TEXT' UI Text not found ! Ask a programmer ");
    ui->restoreFocus = false;
}

// Two players get the drop wording; any other count gets the join wording.
void zUICustomJoinScreenManager::SetDropJoinText(s32 players)
{
    SetText(textJoinDrop, players == 2 ? "UI TXT JOIN DROP TXT" : "UI TXT JOIN GAME TXT");
}

void zUICustomJoinScreenManager::SetLockPauseText(bool lock)
{
    if (textPause)
    {
        textPause->locked = lock ? 1 : 0;
        // A locked entry is dimmed to alpha 55 of 255, about 22 percent, and unlocking makes it
        // opaque again.
        textPause->current.color.a = lock ? 55 : 255;
    }
}

bool zUICustomJoinScreenManager::HandleEvent(xBase* from, u32 event, const f32*, xBase*, u32)
{
    // The port can be -1 when no pad started the pause, so the port calls below depend on
    // portValid.
    const s32 port = zUIGetPadPortInitiatedPause();
    const bool portValid = port >= 0 && port < 4;
    switch (event)
    {
    case eEventUIFocusOn:
        xASSERTMSG(port != -1, "zUIGetPadPortInitiatedPause() != -1");
        SetDropJoinText(zUIGetActivePlayersAtInitiatedPause());
        bJoinDropActionConfirmed = false;
        // Activates the joining pad provisionally, as soon as the item gets the focus. If port 1
        // opened a join pause and its pad is present, it becomes active here, and losing the focus
        // without a confirmation returns it to inserted.
        if (portValid && xTRCPadGetStatePort(port) == TRC_PadInserted &&
            xTRCPadGetPadStatePort(port) == TRC_PadStatePresent && zUIQuorvaliansGetPauseType() == PAUSE_JOIN)
        {
            xTRCPadSetStatePadPort(port, TRC_PadActive);
            xTRCPadReOrder();
        }
        break;
    case eEventUIFocusOff:
        // Undoes the provisional activation. The count of 1 is the one from when the pause began,
        // so it doesn't include the pad that was activated on focus.
        if (!bJoinDropActionConfirmed && zUIGetActivePlayersAtInitiatedPause() == 1 &&
            zUIQuorvaliansGetPauseType() == PAUSE_JOIN && portValid)
        {
            xTRCPadSetStatePadPort(port, TRC_PadInserted);
            xTRCPadReOrder();
        }
        break;
    case eEventUIJoinDropGame:
    {
        Ask(ui, eEventUISysMessageWaitResponse);
        xASSERTMSG(port != -1, "zUIGetPadPortInitiatedPause() != -1");
        if (pSysMessageManager_Custom)
        {
            static const f32 params[4] = {0.0f, 1.0f, 0.0f, 0.0f};
            pSysMessageManager_Custom->ShowSystemMessage(
                zSystemEventCB, eEventUISysMessageWaitResponse, eEventSys_Nope, params, from, nullptr, 0,
                Text(zUIGetActivePlayersAtInitiatedPause() == 2 ? "UI TXT JOIN DROP MSG" : "UI TXT JOIN GAME MSG"));
        }
        if (from)
        {
            zEntEvent(ui, from, eEventUIFocusOff_Unselect);
        }
        break;
    }
    case eEventUISysMessageActionConfirmed:
        // Set before the press is sent below, so that if the press takes the focus away, the
        // focus-off case finds it true and leaves the port active.
        bJoinDropActionConfirmed = true;
        if (textReturn)
        {
            zEntEvent(textReturn, eEventPadPressX);
        }
        break;
    case eEventUISysMessageActionDeclined:
        // The one case here that returns false; a canceled answer falls to the default and returns
        // true.
        return false;
    default:
        break;
    }
    return true;
}

// ---- controller screen ------------------------------------------------------------

zUICustomControllerManager::zUICustomControllerManager(zUI* owner) : zUICustom(owner)
{
    pUICustomControllerManager = this;
}

void zUICustomControllerManager::Init()
{
    // No port yet. A valid one must be stored before a Start press reaches HandleEvent, which
    // asserts that it is above -1.
    portPressedStart = -1;
}

void zUICustomControllerManager::ShowSystemMessage(xBase* from, const char* textName)
{
    Ask(ui, eEventUISysMessageWaitResponse);
    if (pSysMessageManager_Custom)
    {
        // The box is told which port is asking before the message is shown.
        pSysMessageManager_Custom->SetPortInititatedSystemMessage(portPressedStart);
        static const f32 params[4] = {0.0f, 1.0f, 0.0f, 0.0f};
        pSysMessageManager_Custom->ShowSystemMessage(zControllerEventCB, eEventUISysMessageWaitResponse, eEventSys_Nope,
                                                     params, from, nullptr, 0, Text(textName));
    }
}

bool zUICustomControllerManager::HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    // Counted once on entry, so every case works with the number of players from before its own
    // changes.
    const bool two = xTRCPadCountWereActiveTotal() == 2;
    switch (event)
    {
    case eEventUISignalActivateScreen:
        zUIQuorvaliansSetPauseType(PAUSE_MAINMENU);
        if (!two)
        {
            secondPlayerPort = -1;
            SetText(infoText, "UIS TXT SELECT PLYR 2");
        }
        break;
    case eEventUISignalActivatedScreen:
        zUIAutoScreenManagerFocusOffUnselect();
        if (two)
        {
            Show(acceptText, true);
            Show(characterSelectText, true);
            Colour(secondPlayerText, 220, 140, 40);
            Show(infoImage, true);
        }
        if (!wixIsOnTheLeft && secondPlayerText)
        {
            zEntEvent(secondPlayerText, eEventUISelect);
        }
        break;
    case eEventUISignalDeactivateScreen:
        Show(characterSelectText, false);
        zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
        break;
    case eEventUISignalDeactivatedScreen:
        zEntEvent(ui, eEventUIFocusOff_Unselect);
        break;
    case eEventPadPressStart:
        xASSERTMSG(portPressedStart > -1, "portPressedStart > -1");
        controllerTotalPlayers = xTRCPadCountWereActiveTotal();
        controllerSysMsgType = 0;
        if (two)
        {
            ShowSystemMessage(from, "UI TXT JOIN DROP MSG");
        }
        else
        {
            s32 slot = 0;
            // The accept text stays as it is while a pad is missing during gameplay. Only the
            // result of the search matters here; the slot it may find is not used.
            if (!xTRCPadFindFirstPadState(slot, TRC_PadStateMissingDuringGameplay))
            {
                Show(acceptText, true);
            }
            Show(characterSelectText, true);
            ShowSystemMessage(from, "UI TXT JOIN GAME MSG");
        }
        break;
    case eEventPadPressX:
        if (two)
        {
            zUIAutoScreenManagerFocusOnSelect();
            zEntEvent(ui, eEventSuccess);
        }
        break;
    case eEventPadPressTriangle:
        // Leaving with two players needs a confirmation first. With fewer, the press goes straight
        // to the previous-screen handler, the same step the confirmed case takes for question type
        // 1.
        if (two)
        {
            controllerSysMsgType = 1;
            Ask(ui, eEventUISysMessageWaitResponse);
            if (pSysMessageManager_Custom)
            {
                pSysMessageManager_Custom->ShowSystemMessage(nullptr, eEventUISysMessageWaitResponse, 0, nullptr, from,
                                                             nullptr, 0, Text("UIS TXT RETURN TO MAIN MENU TXT"));
            }
        }
        else
        {
            zUIAutoScreenManagerFocusOnSelect();
            zSendUIEvent("UI PREV SCREEN HANDLER", eEventPadPressTriangle);
        }
        break;
    case eEventUISysMessageActionConfirmed:
        xASSERTMSG(controllerSysMsgType != -1, "sysMsgType != -1");
        if (controllerSysMsgType == 0)
        {
            // A count of 1 at the Start press means a player joins: the texts and image appear and
            // the second player's text turns 220, 140, 40. A count of 2 means a player drops: they
            // are hidden, the colour becomes 0, 0, 0 and the prompt asks for player 2 again.
            const bool joins = controllerTotalPlayers == 1;
            Show(acceptText, joins);
            Show(characterSelectText, joins);
            Colour(secondPlayerText, joins ? 220 : 0, joins ? 140 : 0, joins ? 40 : 0);
            SetText(infoText, joins ? "UIS TXT PRESS START TO DROP" : "UIS TXT SELECT PLYR 2");
            Show(infoImage, joins);
            if (joins)
            {
                secondPlayerPort = portPressedStart;
            }
            zUIAutoScreenManagerFocusOffUnselect();
        }
        else if (controllerSysMsgType == 1)
        {
            controllerTotalPlayers = 2;
            zUIAutoScreenManagerFocusOnSelect();
            zSendUIEvent("UI PREV SCREEN HANDLER", eEventPadPressTriangle);
        }
        else
        {
            xFAIL("0");
        }
        break;
    case eEventUISysMessageActionDeclined:
    case eEventUISysMessageActionCanceled:
        if (controllerSysMsgType == 0)
        {
            // Only a refused join has something to undo: the texts shown at the Start press are
            // hidden and the port goes back to inserted. After a refused drop the screen is
            // already right.
            if (controllerTotalPlayers == 1)
            {
                Show(acceptText, false);
                Show(characterSelectText, false);
                if (portPressedStart >= 0 && portPressedStart < 4)
                {
                    xTRCPadSetStatePadPort(portPressedStart, TRC_PadInserted);
                    xTRCPadReOrder();
                }
            }
            zUIAutoScreenManagerFocusOffUnselect();
        }
        break;
    default:
        break;
    }
    // The base class runs last, after the changes above, and its result is the one returned.
    return zUICustom::HandleEvent(from, event, params, widget, widgetID);
}

// ---- save flow messages -----------------------------------------------------------

zUICustomSaveLoadManager::zUICustomSaveLoadManager(zUI* owner) : zUICustom(owner)
{
    pUICustomSaveLoadManager = this;
}

void zUICustomSaveLoadManager::Init()
{
    backText = FindText("UI SAVE BACK TEXT", "backText");
    selectText = FindText("UI SAVE SELECT TEXT", "selectText");
}

bool zUICustomSaveLoadManager::HandleEvent(xBase* from, u32 event, const f32* params, xBase*, u32)
{
    zUICustomSysMessageManager* box = pSysMessageManager_Custom;
    switch (event)
    {
    case eEventVisible:
    {
        const f32 textParam = params ? params[0] : 0.0f;
        xASSERTMSG(textParam != 0.0f, "toParam[0]");
        u32 textID = 0;
        static_assert(sizeof(textID) == sizeof(textParam));
        // The first parameter holds the bits of a text ID, not a number, so they are copied
        // unchanged; a cast would convert the value. An ID of 0x3F800000 arrives as 1.0f and comes
        // out as 0x3F800000 again.
        std::memcpy(&textID, &textParam, sizeof(textID));
        const f32 kindParam = params ? params[1] : 0.0f;
        // A kind out of range (or not a number) shows as a question.
        saveSysMsgType = kindParam >= 0.0f && kindParam < 8.0f ? (s32)kindParam : 0;
        if (box == nullptr || textID == 0)
        {
            break;
        }
        // Kinds 0, 3 and 4 keep this style. Kinds 3 and 4 only relabel its yes and no items, while
        // 5 and 6 switch to the layout with a third item, used for formatting the card.
        u32 style = eEventUISysMessageWaitResponse;
        switch (saveSysMsgType)
        {
        case 1:
            style = eEventUISysMessageWaitInfo;
            box->SetInvisible(backText);
            box->SetInvisible(selectText);
            break;
        case 2:
            style = eEventUISysMessageWaitConfirm;
            break;
        case 3:
        case 4:
            SetText(box->itemYes,
                    saveSysMsgType == 3 ? "UI TXT SYS MESSAGE CONTINUE" : "UI TXT SYS MESSAGE CONTINUE WITHOUT SAVING");
            SetText(box->itemNo, "UI TXT SYS MESSAGE RETRY");
            break;
        case 5:
        case 6:
            style = eEventUISysMessageWaitResponseExtra;
            SetText(box->itemYesExtra,
                    saveSysMsgType == 5 ? "UI TXT SYS MESSAGE CONTINUE" : "UI TXT SYS MESSAGE CONTINUE WITHOUT SAVING");
            SetText(box->itemOkExtra, "UI TXT FORMAT CARD GC");
            SetText(box->itemNoExtra, "UI TXT SYS MESSAGE RETRY");
            break;
        case 7:
            style = eEventUISysMessageWaitConfirm;
            break;
        default:
            break;
        }
        if (pSysMessageManager)
        {
            // Sent directly and not through Ask, because the text ID has to travel with the event.
            zEntEvent(ui, 0, pSysMessageManager, style, nullptr, nullptr, textID, FE_NO);
        }
        box->ShowSystemMessage(nullptr, style, 0, nullptr, from, nullptr, 0, xTextFindString(textID, nullptr));
        // Set after ShowSystemMessage, so these values hold whatever that call does to the same
        // fields.
        box->enablePrevScreenHandler = false;
        if (saveSysMsgType == 7)
        {
            box->infoNoPressTriangle = false;
        }
        break;
    }
    case eEventUIFocusOn_Select:
    {
        xBase* slotGroup = zSceneFindObject(xStrHash("UI SAVE GAMESLOT GROUP"));
        xASSERTMSG(slotGroup, "slotGroup");
        if (slotGroup)
        {
            zEntEvent(slotGroup, eEventInvisible);
        }
        break;
    }
    case eEventUISysMessageActionConfirmed:
    case eEventUISysMessageActionDeclined:
    case eEventUISysMessageActionCanceled:
    {
        xASSERTMSG(saveSysMsgType != -1, "sysMsgType != -1");
        // With the three-item layout, both continue and format arrive as a confirmed event; the
        // focus on the format item tells them apart.
        const bool format = box != nullptr && box->itemOkExtra != nullptr && box->itemOkExtra->focus;
        const u32 answer = zUISaveLoadAnswerEvent(saveSysMsgType, event, format);
        zSaveLoad_DispatchCB(answer, nullptr);
        break;
    }
    default:
        break;
    }
    return true;
}
