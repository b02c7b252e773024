/*
 * Runs the modal message box: it takes focus from the element that asked, waits for an answer or a
 * timeout, reports the outcome and puts the screen back. ShowSystemMessage stores the callback and
 * text, but the box opens only when a wait event reaches HandleEvent. Button presses then lead to
 * Accept or Close, and PreUpdate ends a timed notice by sending a press itself. fromUI, infoTimer
 * and gSysMessageManager_active tie these steps together from Open to Close.
 */
#include "zUIMessageBox.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xPad.h"
#include "xString.h"
#include "xText.h"
#include "zGameCalls.h"
#include "zUI.h"
#include "zUIQuorvalians.h"
#include "zUIText.h"

#include <initializer_list>

namespace
{
constexpr f32 k_InfoSeconds = 3.0f;

zUI* FindElement(const char* name)
{
    return zUIElementOf(zSceneFindObject(xStrHash(name)));
}

// A text element of that name, or null (reported) when the object is
// missing or of another kind.
zUIText* FindText(const char* name, bool required)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    zUI* ui = zUIElementOf(b);
    if (ui == nullptr || !ui->IsUIText())
    {
        // A missing optional item passes silently, but an object of the wrong kind is reported
        // even when the item is optional.
        if (required || b != nullptr)
        {
            OSReport("System message: \"%s\" is %s\n", name, b == nullptr ? "missing" : "not a text element");
        }
        return nullptr;
    }
    return static_cast<zUIText*>(ui);
}

const char* Text(const char* name)
{
    const char* t = xTextFindString(name, nullptr);
    return t != nullptr ? t : "";
}

bool Focused(const zUIText* item)
{
    return item != nullptr && item->focus;
}

// Focus is cleared along with visibility because Focused looks at focus alone: a hidden Yes item
// that kept it would make the next Accept count as confirmed.
void Hide(zUIText* item)
{
    if (item)
    {
        item->visible = false;
        item->focus = false;
    }
}
} // namespace

// Publishes itself through two globals, so the manager constructed last is the one they point to.
zUICustomSysMessageManager::zUICustomSysMessageManager(zUI* owner) : zUICustom(owner)
{
    pSysMessageManager = owner;
    pSysMessageManager_Custom = this;
}

void zUICustomSysMessageManager::Init()
{
    itemOkExtra = FindText("UI SYS MSG OK EXTRA TEXT", false);
    itemNoExtra = FindText("UI SYS MSG NO EXTRA TEXT", false);
    itemYesExtra = FindText("UI SYS MSG YES EXTRA TEXT", false);
    itemOk = FindText("UI SYS MSG OK TEXT", true);
    itemNo = FindText("UI SYS MSG NO TEXT", true);
    itemYes = FindText("UI SYS MSG YES TEXT", true);
    itemMsg = FindText("UI SYS MSG TEXT", true);
    panelLowLeft = FindElement("SYS MSG PANEL LOW LEFT UII");
    panelLowRight = FindElement("SYS MSG PANEL LOW RIGHT UII");
    panelUpLeft = FindElement("SYS MSG PANEL UP LEFT UII");
    panelUpRight = FindElement("SYS MSG PANEL UP RIGHT UII");
    xASSERTMSG(itemOk, "itemOk");
    xASSERTMSG(itemNo, "itemNo");
    xASSERTMSG(itemYes, "itemYes");
    xASSERTMSG(itemMsg, "itemMsg");
    invisibleUICount = 0;
}

void zUICustomSysMessageManager::ShowSystemMessage(zUISysMessageCB cb, u32, u32 event, const f32* params, xBase* to,
                                                   xBase* widget, u32 widgetID, const char* text)
{
    cb_function = cb;
    toCBEvent = event;
    // The values are copied, so the caller's array need not outlive this call; the callback gets
    // four zeros when there was none.
    for (s32 i = 0; i < 4; i++)
    {
        toCBParams[i] = params ? params[i] : 0.0f;
    }
    toCBto = to;
    toCBParamWidget = widget;
    toCBParamWidgetID = widgetID;
    if (itemMsg)
    {
        itemMsg->SetText(text);
    }
}

// Only books the element: Open hides it and Close shows it again and empties the slot. There are
// four slots, so a fifth element before the next Close is not recorded and stays visible.
void zUICustomSysMessageManager::SetInvisible(zUI* element)
{
    const bool room = invisibleUICount > -1 && invisibleUICount < 4;
    xASSERTMSG(room, "invisibleUICount > -1 && invisibleUICount < 4");
    if (room)
    {
        invisibleUI[invisibleUICount++] = element;
    }
}

bool zUICustomSysMessageManager::HandleEvent(xBase* from, u32 event, const f32* params, xBase*, u32 widgetID)
{
    switch (event)
    {
    case eEventUISysMessageWaitInfo:
        // Set before Open, which leaves the timer alone for this event and zeroes it for the other
        // wait events.
        infoTimer = k_InfoSeconds;
        Open(from, event, nullptr);
        break;
    case eEventUISysMessageWaitResponse:
    case eEventUISysMessageWaitConfirm:
    case eEventUISysMessageWaitResponseExtra:
        Open(from, event, nullptr);
        break;
    // The items pass their presses on to the box as events, not as the
    // box's own signals: its modality rules are asked here as well, so
    // that a notice that refuses the back button does refuse it.
    case eEventPadPressX:
        if (IsSignalAllowed(event))
        {
            Accept(from);
        }
        break;
    case eEventPadPressTriangle:
        if (IsSignalAllowed(event))
        {
            Close(event, true);
        }
        break;
    case eEventSceneEnd:
        if (gSysMessageManager_active)
        {
            Close(event, true);
        }
        break;
    case eEventUIMotionFinishedOut:
        // Closes without calling the previous screen handler, unlike the button and scene end
        // paths.
        Close(event, false);
        break;
    case eEventUISignalActivateScreen:
        if (itemOk)
        {
            itemOk->visible = false;
        }
        break;
    default:
        break;
    }
    (void)params;
    // The text id of a wait event.
    if (widgetID != 0 && itemMsg &&
        (event == eEventUISysMessageWaitInfo || event == eEventUISysMessageWaitResponse ||
         event == eEventUISysMessageWaitConfirm || event == eEventUISysMessageWaitResponseExtra))
    {
        // A text id in the wait event replaces the text set by ShowSystemMessage; with an id of 0
        // that text stays.
        itemMsg->SetText(xTextFindString(widgetID, nullptr));
    }
    return true;
}

void zUICustomSysMessageManager::Open(xBase* from, u32 event, const f32*)
{
    for (zUI* hidden : invisibleUI)
    {
        if (hidden)
        {
            hidden->visible = false;
        }
    }
    if (itemMsg)
    {
        itemMsg->SetClearLayoutCache(true);
    }
    if (event != eEventUISysMessageWaitInfo)
    {
        infoTimer = 0.0f;
        // -1 means no pad is recorded for this message, in which case the pad of the last closed
        // one is taken.
        if (padPortInitiatedSystemMessage == -1)
        {
            padPortInitiatedSystemMessage = lastPadPortInitiatedSystemMessage;
        }
    }
    // Null when the sender is not a UI element; Tell and Close test for that, so such a box simply
    // reports to nobody.
    fromUI = zUIElementOf(from);
    gSysMessageManager_active = true;
    enablePrevScreenHandler = true;
    if (fromUI)
    {
        fromUI->focus = false;
    }
    xPadClear();
}

void zUICustomSysMessageManager::Tell(u32 event)
{
    if (fromUI)
    {
        fromUI->HandleEvent(ui, event, nullptr, nullptr, 0);
    }
}

void zUICustomSysMessageManager::Accept(xBase* from)
{
    // Anything but a focused OK or Yes item counts as declined, including no focus at all. With
    // Yes focused, the sender is told first and the callback runs after it; with No focused, the
    // callback is not called.
    if (Focused(itemOk) || Focused(itemYes) || Focused(itemOkExtra) || Focused(itemYesExtra))
    {
        Tell(eEventUISysMessageActionConfirmed);
        if (cb_function)
        {
            cb_function(from, toCBto, toCBEvent, toCBParams, toCBParamWidget, toCBParamWidgetID);
        }
    }
    else
    {
        Tell(eEventUISysMessageActionDeclined);
    }
    // The sender or the callback may already have closed the box, and a second Close would repeat
    // its focus and pad work.
    if (gSysMessageManager_active)
    {
        Close(eEventPadPressX, true);
    }
}

void zUICustomSysMessageManager::Close(u32 event, bool handBackFocus)
{
    if (handBackFocus)
    {
        xBase* handler = zSceneFindObject(xStrHash("UI PREV SCREEN HANDLER"));
        xASSERTMSG(handler, "UI PREV SCREEN HANDLER");
        if (handler && zUIQuorvaliansGetPauseType() != PAUSE_JOIN && enablePrevScreenHandler)
        {
            zEntEvent(handler, eEventUIFocusOn_Select);
        }
    }
    invisibleUICount = 0;
    // A question may have relabelled these two items, so the standard words are put back for the
    // next one.
    if (itemYes)
    {
        itemYes->SetText(Text("UI TXT YES"));
    }
    if (itemNo)
    {
        itemNo->SetText(Text("UI TXT NO"));
    }
    // Taken by reference so that the slot itself is emptied; otherwise the next Open would hide
    // these elements again.
    for (zUI*& hidden : invisibleUI)
    {
        if (hidden)
        {
            hidden->visible = true;
            hidden = nullptr;
        }
    }
    gSysMessageManager_active = false;
    if (padPortInitiatedSystemMessage != -1)
    {
        // The recorded port is used as an index into mPad, so its range is checked first. Clearing
        // both masks keeps the press that closed the box from being read again by the screen
        // underneath.
        if (padPortInitiatedSystemMessage >= 0 && padPortInitiatedSystemMessage < k_XPAD_MAX)
        {
            mPad[padPortInitiatedSystemMessage].pressed = 0;
            mPad[padPortInitiatedSystemMessage].released = 0;
        }
        lastPadPortInitiatedSystemMessage = padPortInitiatedSystemMessage;
        padPortInitiatedSystemMessage = -1;
    }
    // Only the back button reports a cancel. Accept has already told its result before it calls
    // here, and a scene end or finished motion sends no answer.
    if (event == eEventPadPressTriangle)
    {
        Tell(eEventUISysMessageActionCanceled);
    }
    if (fromUI && fromUI->IsRestoreFocus())
    {
        fromUI->focus = true;
        fromUI->visible = true;
        fromUI->selected = true;
    }
    // Back to the permissive setting, so a notice that refuses the back button has to ask for that
    // anew.
    infoNoPressTriangle = true;
    Hide(itemYes);
    Hide(itemNo);
    Hide(itemOk);
    Hide(itemMsg);
    // The three-button question's items and the panel behind the message
    // go with it: the links that showed them have no closing event.
    Hide(itemYesExtra);
    Hide(itemNoExtra);
    Hide(itemOkExtra);
    // (Looked up here: the image elements are made after the texts, so
    // Init may not find them yet.)
    for (const char* name : {"SYS MSG PANEL LOW LEFT UII", "SYS MSG PANEL LOW RIGHT UII", "SYS MSG PANEL UP LEFT UII",
                             "SYS MSG PANEL UP RIGHT UII"})
    {
        if (zUI* panel = FindElement(name))
        {
            panel->visible = false;
        }
    }
}

void zUICustomSysMessageManager::PreUpdate(f32 dt)
{
    if (infoTimer != 0.0f)
    {
        infoTimer -= dt;
        if (infoTimer <= 0.0f)
        {
            // The timer must be 0 before the press is sent, because IsSignalAllowed refuses that
            // press while time remains. With steps of 0.5 the three seconds end on the sixth
            // update.
            infoTimer = 0.0f;
            zEntEvent(ui, eEventPadPressX);
        }
    }
}

bool zUICustomSysMessageManager::IsSignalAllowed(u32 signal)
{
    if (signal == eEventPadPressX)
    {
        return infoTimer == 0.0f;
    }
    if (signal == eEventPadPressTriangle)
    {
        // A running timed notice refuses the back button. Otherwise it is refused only while
        // infoNoPressTriangle is false and the OK item has focus.
        return infoTimer == 0.0f && (infoNoPressTriangle || !Focused(itemOk));
    }
    return true;
}

bool zUICustomSysMessageManager::IsSystem(const zUI* element)
{
    // The null test matters because items that were not found are null as well, and a null element
    // would compare equal to them. The panels do not count as system elements.
    return element != nullptr && (element == itemOkExtra || element == itemYesExtra || element == itemNoExtra ||
                                  element == itemOk || element == itemYes || element == itemNo || element == itemMsg);
}
