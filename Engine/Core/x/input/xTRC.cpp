// Controller-state checks and the controller message.

#include "xTRC.h"

#include "xDebug.h"
#include "xGlobals.h"
#include "xPad.h"
#include "xText.h"
#include "zGameCalls.h"
#include "zPad.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Keeps one table entry per known controller and turns insert and remove reports into states,
// while gTrcDisk holds a small disc record beside it. Entries are found by their id, the port,
// because reordering moves their contents between positions; an index or reference is good only
// until the next swap. A pad lost in play keeps its entry, marked missing. On its return
// xTRCPadInsert makes it pre-inserted, and xTRCUpdate then steps it through inserted to active.
// The message functions pick a text for an entry's state, and xTRCRender hands that text to the
// installed renderer. xTRCInit has to run before the table is used.
_tagTRCPadInfo gTrcPad[k_MAX_TRC_PADS];
_tagTRCDiskInfo gTrcDisk = {TRC_Unknown, TRC_Unknown};

const char* message_text = nullptr;
char composed_message_text[k_TRC_MESSAGE_MAX];
const char* k_CONTROLLER_MISSING_MESSAGE = nullptr;
const char* k_CONTROLLER_INVALID_MESSAGE = nullptr;
s32 bad_card_needed = 0;
s32 bad_card_available = 0;

namespace
{
xTRCTextRenderFunc s_textRenderer = nullptr;

// The check is returned as well as asserted, so a caller can back out with a neutral value if
// execution continues past the assertion.
bool IdxOk(s32 idx)
{
    xASSERTMSG(idx >= 0 && idx < k_MAX_TRC_PADS, "idx >= 0 && idx < k_MAX_TRC_PADS");
    return idx >= 0 && idx < k_MAX_TRC_PADS;
}

bool PortOk(s32 port)
{
    xASSERTMSG(port >= 0 && port < k_MAX_TRC_PADS, "port >= 0 && port < k_MAX_TRC_PADS");
    return port >= 0 && port < k_MAX_TRC_PADS;
}

// Free entries carry id -1, so asking for port -1 finds the first free entry rather than null.
_tagTRCPadInfo* EntryOfPort(s32 port)
{
    for (_tagTRCPadInfo& e : gTrcPad)
    {
        if (e.id == port)
        {
            return &e;
        }
    }
    return nullptr;
}

void FreeEntry(_tagTRCPadInfo& e)
{
    e.id = -1;
    e.state = TRC_Unknown;
    e.padstate = TRC_PadStateUnknown;
}

// Exchanges the contents of two entries; the initialisation step stays
// with the position.
void SwapEntries(s32 a, s32 b)
{
    _tagTRCPadInfo& x = gTrcPad[a];
    _tagTRCPadInfo& y = gTrcPad[b];
    std::swap(x.id, y.id);
    std::swap(x.state, y.state);
    std::swap(x.padstate, y.padstate);
}

// Moves every entry with the property in front of those without it;
// true when anything moved.
template <typename Has>
bool SortPass(Has has)
{
    bool any = false;
    bool swapped = true;
    while (swapped)
    {
        swapped = false;
        for (s32 i = 0; i + 1 < k_MAX_TRC_PADS; i++)
        {
            if (!has(gTrcPad[i]) && has(gTrcPad[i + 1]))
            {
                SwapEntries(i, i + 1);
                swapped = true;
                any = true;
            }
        }
    }
    return any;
}

bool MissingInPlay(const _tagTRCPadInfo& e)
{
    return e.padstate == TRC_PadStateMissingDuringGameplay;
}

// Gives -1 when the player, its virtual pad or the globals do not exist yet, a value that no valid
// port equals.
s32 PlayerPadPort(s32 which)
{
    if (!xglobals || xglobals->players.size() <= which)
    {
        return -1;
    }
    zPlayer* player = xglobals->players[which];
    zPad* pad = player ? zPlayerGetPad(player) : nullptr;
    if (!pad)
    {
        return -1;
    }
    return pad->GetPadPort();
}
} // namespace

void xTRCInit()
{
    // Zeroed static storage would leave each id at 0, which is a real port, so the entries must be
    // set to -1 explicitly.
    for (_tagTRCPadInfo& e : gTrcPad)
    {
        FreeEntry(e);
    }
    gTrcDisk.state = TRC_Unknown;
    gTrcDisk.id = TRC_Unknown;
}

void xTRCInitMessages()
{
    // Only the pointers are kept. A null one is tolerated here and replaced by "<error text>" when
    // the message is chosen.
    k_CONTROLLER_MISSING_MESSAGE = xTextFindString("TRC_CONTROLLER_MISSING", nullptr);
    k_CONTROLLER_INVALID_MESSAGE = xTextFindString("TRC_CONTROLLER_INVALID", nullptr);
}

// Tells a returning controller from a new one. A missing entry is reused for its port, any other
// known entry is left alone, and a port without an entry takes the first unknown slot.
void xTRCPadInsert(s32 port)
{
    if (!PortOk(port))
    {
        return;
    }
    _tagTRCPadInfo* e = EntryOfPort(port);
    if (e && e->state == TRC_PadMissing)
    {
        // padstate stays at missing during gameplay on purpose: xTRCUpdate handles only entries
        // with that value, so clearing it here would leave the pad pre-inserted for good.
        e->state = TRC_PadPreInserted;
        DBprintf(DBML_DBG, "\nxTRCPadInsert: Inserted pad %d\n", port);
        return;
    }
    if (e && e->state != TRC_Unknown)
    {
        return;
    }
    _tagTRCPadInfo* slot = nullptr;
    for (_tagTRCPadInfo& f : gTrcPad)
    {
        if (f.state == TRC_Unknown)
        {
            slot = &f;
            break;
        }
    }
    if (!slot)
    {
        xFAIL("No pads available!");
        // With the table full, entry 0 is overwritten so that the new port is still recorded.
        slot = &gTrcPad[0];
    }
    slot->id = port;
    slot->state = TRC_PadInserted;
    slot->padstate = TRC_PadStatePresent;
}

void xTRCPadRemove(s32 port)
{
    if (!PortOk(port))
    {
        return;
    }
    _tagTRCPadInfo* e = EntryOfPort(port);
    if (!e)
    {
        return;
    }
    // The padstate test catches a pad pulled out again after it came back but before it was
    // active: its state is pre-inserted or inserted, yet it must still count as missing.
    if (e->state == TRC_PadActive || e->padstate == TRC_PadStateMissingDuringGameplay)
    {
        e->state = TRC_PadMissing;
        e->padstate = TRC_PadStateMissingDuringGameplay;
        DBprintf(DBML_DBG, "\niPadXb:Removed active pad %d", port);
        // The missing pad goes to the front of the table. From here on e refers to whatever entry
        // 0 held before.
        SwapEntries((s32)(e - gTrcPad), 0);
    }
    else
    {
        DBprintf(DBML_DBG, "\niPadXb:Removed pad %d", port);
        // A pad that no player was using leaves nothing to wait for, so its slot becomes available
        // to the next insertion.
        FreeEntry(*e);
    }
}

// Brings returned pads back in two steps, pre-inserted to inserted and inserted to active. Pads
// that are present, or still missing, pass through unchanged.
void xTRCUpdate(s32)
{
    for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
    {
        _tagTRCPadInfo& e = gTrcPad[i];
        // The id test also protects the mPad lookup below, since an entry's id can be -1.
        if (e.padstate != TRC_PadStateMissingDuringGameplay || e.id < 0 || e.id >= k_XPAD_MAX)
        {
            continue;
        }
        _tagxPad& pad = mPad[e.id];
        if (e.state == TRC_PadPreInserted)
        {
            // Taken only once no button is being pressed (or start let go).
            if ((pad.released & k_XPAD_START) || pad.pressed == 0)
            {
                e.state = TRC_PadInserted;
                // The edges are wiped so that the button used to come back does not also act in
                // the game.
                pad.pressed = 0;
                pad.released = 0;
                xTRCPadReOrder();
            }
        }
        else if (e.state == TRC_PadInserted)
        {
            s32 port = e.id;
            e.state = TRC_PadActive;
            // Set before the counting below: the entry now counts as active and no longer as
            // missing, so a lone returning pad gives a total of 1.
            e.padstate = TRC_PadStatePresent;
            pad.pressed = 0;
            pad.released = 0;
            if (xglobals)
            {
                s32 players = xTRCPadCountWereActiveTotal();
                if (players == 1)
                {
                    // With a single player the port does not matter; the first player's vibration
                    // option applies wherever the pad was plugged in.
                    xPadRumbleEnable(port, xglobals->option_vibration_p1);
                }
                else if (players == 2)
                {
                    // With two players the port decides whose option applies. A port that belongs
                    // to neither leaves rumble as it is.
                    if (port == xTRCPadGetPort_Player1())
                    {
                        xPadRumbleEnable(port, xglobals->option_vibration_p1);
                    }
                    else if (port == xTRCPadGetPort_Player2())
                    {
                        xPadRumbleEnable(port, xglobals->option_vibration_p2);
                    }
                }
            }
            xTRCPadReOrder();
            // The message goes away only when the last missing pad is back. If two were lost and
            // one returns, one entry still counts as missing during gameplay and the text stays.
            if (xTRCPadCount(TRC_PadMissing) == 0 && xTRCPadCount(TRC_PadStateMissingDuringGameplay) == 0)
            {
                xTRCReset();
            }
        }
    }
}

void xTRCPadRestoreAll()
{
    for (s32 n = 0; n < k_XPAD_MAX; n++)
    {
        if (mPad[n].state == ePad_Enabled && xTRCPadGetPadStatePort(n) == TRC_PadStateMissingDuringGameplay)
        {
            // Setting inserted directly skips the pre-inserted step and its wait for the buttons,
            // so the update that follows can make the pad active at once.
            xTRCPadSetStatePadPort(n, TRC_PadInserted);
            xTRCUpdate(0);
        }
    }
}

// The passes keep relative order, so the last one to run ranks highest: missing in play, then
// pre-inserted, then active, then the rest. The pass on the missing state runs only when the pass
// before it moved nothing.
void xTRCPadReOrder()
{
    SortPass([](const _tagTRCPadInfo& e) { return e.state == TRC_PadActive; });
    SortPass([](const _tagTRCPadInfo& e) { return e.state == TRC_PadPreInserted; });
    if (!SortPass(MissingInPlay))
    {
        SortPass([](const _tagTRCPadInfo& e) { return e.state == TRC_PadMissing; });
    }
}

void xTRCPadSetState(s32 idx, _tagTRCState state)
{
    if (IdxOk(idx))
    {
        gTrcPad[idx].state = state;
    }
}

_tagTRCState xTRCPadGetStateIdx(s32 idx)
{
    return IdxOk(idx) ? gTrcPad[idx].state : TRC_Unknown;
}

_tagTRCPadState xTRCPadGetPadStateIdx(s32 idx)
{
    return IdxOk(idx) ? gTrcPad[idx].padstate : TRC_PadStateUnknown;
}

s32 xTRCPadGetPadPort(s32 idx)
{
    return IdxOk(idx) ? gTrcPad[idx].id : -1;
}

bool xTRCPadIsIdx(s32 idx, _tagTRCState state)
{
    return IdxOk(idx) && gTrcPad[idx].state == state;
}

void xTRCPadSetStatePadPort(s32 port, _tagTRCState state)
{
    if (!PortOk(port))
    {
        return;
    }
    for (_tagTRCPadInfo& e : gTrcPad)
    {
        if (e.id == port)
        {
            e.state = state;
        }
    }
}

void xTRCPadSetPadStatePort(s32 port, _tagTRCPadState padstate)
{
    if (!PortOk(port))
    {
        return;
    }
    for (_tagTRCPadInfo& e : gTrcPad)
    {
        if (e.id == port)
        {
            e.padstate = padstate;
        }
    }
}

_tagTRCState xTRCPadGetStatePort(s32 port)
{
    if (!PortOk(port))
    {
        return TRC_Unknown;
    }
    _tagTRCPadInfo* e = EntryOfPort(port);
    return e ? e->state : TRC_Unknown;
}

_tagTRCPadState xTRCPadGetPadStatePort(s32 port)
{
    if (!PortOk(port))
    {
        return TRC_PadStateUnknown;
    }
    _tagTRCPadInfo* e = EntryOfPort(port);
    return e ? e->padstate : TRC_PadStateUnknown;
}

bool xTRCPadIsPort(s32 port, _tagTRCState state)
{
    if (!PortOk(port))
    {
        return false;
    }
    _tagTRCPadInfo* e = EntryOfPort(port);
    // A port without an entry answers as unknown, so asking for TRC_Unknown gives true there.
    return e ? e->state == state : state == TRC_Unknown;
}

s32 xTRCPadGetArrayIdx(s32 port)
{
    _tagTRCPadInfo* e = EntryOfPort(port);
    if (!e)
    {
        xFAIL("No pad id match, return -1 !");
        return -1;
    }
    return (s32)(e - gTrcPad);
}

bool xTRCPadGetPadPort(s32& port, _tagTRCState state)
{
    for (const _tagTRCPadInfo& e : gTrcPad)
    {
        if (e.state == state)
        {
            port = e.id;
            return true;
        }
    }
    return false;
}

// idx is both the start of the search and its result. To go on to the next match pass the found
// index plus one; the same index finds the same entry again. A failed search leaves -1.
bool xTRCPadFindFirst(s32& idx, _tagTRCState state)
{
    xASSERT(idx > -1);
    for (s32 i = idx < 0 ? 0 : idx; i < k_MAX_TRC_PADS; i++)
    {
        if (gTrcPad[i].state == state)
        {
            idx = i;
            return true;
        }
    }
    idx = -1;
    return false;
}

bool xTRCPadFindFirstPadState(s32& idx, _tagTRCPadState padstate)
{
    xASSERT(idx > -1);
    for (s32 i = idx < 0 ? 0 : idx; i < k_MAX_TRC_PADS; i++)
    {
        if (gTrcPad[i].padstate == padstate)
        {
            idx = i;
            return true;
        }
    }
    idx = -1;
    return false;
}

s32 xTRCPadCount(_tagTRCState state)
{
    s32 n = 0;
    for (const _tagTRCPadInfo& e : gTrcPad)
    {
        n += e.state == state ? 1 : 0;
    }
    return n;
}

s32 xTRCPadCount(_tagTRCPadState padstate)
{
    s32 n = 0;
    for (const _tagTRCPadInfo& e : gTrcPad)
    {
        n += e.padstate == padstate ? 1 : 0;
    }
    return n;
}

s32 xTRCPadCountWereActiveTotal()
{
    s32 a = xTRCPadCount(TRC_PadActive);
    s32 m = xTRCPadCount(TRC_PadMissing);
    s32 g = xTRCPadCount(TRC_PadStateMissingDuringGameplay);
    if (a == 0 && m == 0 && g == 0)
    {
        return 0;
    }
    // A removed pad is counted in both m and g, so the two are alternatives and not added. One
    // active and one removed pad give a=1, m=1, g=1 and the result 2; a single removed pad gives
    // a=0, m=1, g=1 and falls through to 1.
    if (a == 2 || (a == 1 && (m == 1 || g == 1)) || m == 2 || g == 2)
    {
        return 2;
    }
    return 1;
}

// Pads on their way back count too, so a caller does not claim a port again while its player is
// still returning. An inserted pad that was never lost does not count.
bool xTRCPadPortWasActive(s32 port)
{
    _tagTRCState s = xTRCPadGetStatePort(port);
    return s == TRC_PadActive || s == TRC_PadPreInserted ||
           xTRCPadGetPadStatePort(port) == TRC_PadStateMissingDuringGameplay;
}

s32 xTRCPadGetPort_Player1()
{
    return PlayerPadPort(0);
}

s32 xTRCPadGetPort_Player2()
{
    return PlayerPadPort(1);
}

void xTRCPadSetPressed(s32 port, u32 bits, bool clear)
{
    xASSERT(port != -1);
    xASSERT(bits > 0);
    if (port < 0 || port >= k_XPAD_MAX)
    {
        return;
    }
    if (clear)
    {
        mPad[port].pressed &= ~bits;
    }
    else
    {
        mPad[port].pressed |= bits;
    }
}

// The entry's own state decides the text; the second argument is ignored. With NoPadCheck set the
// current message is left untouched.
void xTRCPadDisplayMessage(s32 idx, _tagTRCState)
{
    if (xglobals && xglobals->NoPadCheck)
    {
        return;
    }
    if (!IdxOk(idx))
    {
        return;
    }
    const _tagTRCPadInfo& e = gTrcPad[idx];
    const char* text = nullptr;
    switch (e.state)
    {
    case TRC_PadMissing:
    case TRC_PadInserted:
    case TRC_PadPreInserted:
    {
        eGameMode mode = zGameModeGet();
        if (mode == eGameMode_Boot || mode == eGameMode_Intro || zMenuRunning())
        {
            xTRCClearPadMsg();
            return;
        }
        text = k_CONTROLLER_MISSING_MESSAGE;
        // The composed copy wins whenever it is not empty, so an old one must be cleared before
        // the plain text is set. The plain text then remains the fallback if it has no "<" or is
        // too long for the buffer.
        composed_message_text[0] = 0;
        message_text = text ? text : "<error text>";
        if (!text)
        {
            return;
        }
        size_t len = std::strlen(text);
        const char* lt = std::strchr(text, '<');
        if (len < (size_t)k_TRC_MESSAGE_MAX && lt)
        {
            // The token of three characters from the "<" becomes the
            // controller number; a token cut short by the end of the text
            // is replaced as far as it goes.
            size_t at = (size_t)(lt - text);
            size_t cut = std::min<size_t>(3, len - at);
            std::memcpy(composed_message_text, text, at);
            // Ports count from 0 and the text from 1. "Pad <n> out" for port 1 has len 11, at 4
            // and cut 3: four characters are copied, then "2", then the last four, and the
            // terminator lands at 9, giving "Pad 2 out". As cut is at least 1, the result is never
            // longer than the source.
            composed_message_text[at] = (char)('1' + e.id);
            std::memcpy(composed_message_text + at + 1, text + at + cut, len - at - cut);
            composed_message_text[len - cut + 1] = 0;
        }
        return;
    }
    case TRC_PadInvalidType:
        text = k_CONTROLLER_INVALID_MESSAGE;
        composed_message_text[0] = 0;
        message_text = text ? text : "<error text>";
        return;
    default:
        xTRCClearPadMsg();
        return;
    }
}

void xTRCClearPadMsg()
{
    message_text = nullptr;
    composed_message_text[0] = 0;
}

void xTRCReset()
{
    xTRCClearPadMsg();
}

const char* xTRCMessageText()
{
    if (composed_message_text[0])
    {
        return composed_message_text;
    }
    return message_text;
}

void xTRCRender()
{
    if (xglobals && xglobals->cmgr)
    {
        return;
    }
    const char* text = xTRCMessageText();
    if (text && s_textRenderer)
    {
        s_textRenderer(text, true);
    }
}

// Not-identified touches only id and keeps the last state. Any other value becomes the state and
// also marks the disc identified: TRC_DiskTrayOpen gives state tray open and id identified.
void xTRCDisk(_tagTRCState state)
{
    if (state == TRC_DiskNotIdentified)
    {
        gTrcDisk.id = state;
    }
    else
    {
        gTrcDisk.state = state;
        gTrcDisk.id = TRC_DiskIdentified;
    }
}

bool xTRCMemCardCheck()
{
    return false;
}

const char* xTRCMemCardNoSpaceText(s32 needed, s32 available, s32 files)
{
    // A negative free amount counts as 0 unless needed or files is -1, in which case it is passed
    // on unchanged.
    if (available < 0 && needed != -1 && files != -1)
    {
        available = 0;
    }
    // Has to come before the next test, which also accepts needed > available. With needed 10 and
    // available 0, files 0 stops here while files 2 goes on to the no-save text.
    if (files == 0 && needed > available)
    {
        return "{i:text_mem_card_no_space_overwrite}";
    }
    if (files > 0 || needed > available || files == -1)
    {
        return "{i:text_mem_card_no_space_no_save}";
    }
    return "{i:text_mem_card_no_space}";
}

void render_mem_card_no_space(s32 needed, s32 available, s32 files, bool show)
{
    // The same adjustment as in the text choice, repeated so that the stored number agrees with
    // the text. Both numbers are stored before the text is handed on, because its variables refer
    // to them.
    if (available < 0 && needed != -1 && files != -1)
    {
        available = 0;
    }
    bad_card_needed = needed;
    bad_card_available = available;
    RenderText(xTRCMemCardNoSpaceText(needed, available, files), show);
}

void RenderText(const char* text, bool show)
{
    if (s_textRenderer)
    {
        s_textRenderer(show ? text : nullptr, show);
    }
}

void xTRCSetTextRenderer(xTRCTextRenderFunc func)
{
    s_textRenderer = func;
}
