#ifndef XTRC_H
#define XTRC_H

// Controller-state checks: what the game knows about each controller port
// (seen, the active player's, missing during play and back again), the
// controller message, and the disc record. The pad layer reports
// insertions and removals; virtual pads, the game loop and the menus read
// and set the states.

#include "xTypes.h"

enum _tagTRCState
{
    TRC_Unknown = 0,
    TRC_PadMissing = 1,
    TRC_PadInserted = 2,
    TRC_PadActive = 3,
    TRC_PadPreInserted = 4,
    TRC_PadInvalidNoAnalog = 5,
    TRC_PadInvalidType = 6,
    TRC_DiskNotIdentified = 7,
    TRC_DiskIdentified = 8,
    TRC_DiskTrayOpen = 9,
    TRC_DiskTrayClosed = 10,
    TRC_DiskNoDisk = 11,
    TRC_DiskInvalid = 12,
    TRC_DiskRetry = 13,
    TRC_DiskFatal = 14,
    TRC_Total = 15
};

enum _tagTRCPadState
{
    TRC_PadStateUnknown = 0,
    TRC_PadStatePresent = 1,
    TRC_PadStateMissingDuringGameplay = 2,
    TRC_PadStateMissingDuringCutscene = 3,
    TRC_PadStateMissingDuringMainMenu = 4,
    TRC_PadStateMissingDuringMovie = 5,
    TRC_PadStateMissingDuringLoadSave = 6
};

// The console layer's initialisation step of a pad; kept with its entry
// position only.
typedef s32 _tagPadInit;

constexpr s32 k_MAX_TRC_PADS = 4;

struct _tagTRCPadInfo
{
    _tagPadInit pad_init;
    s32 id; // controller port, -1 for none
    _tagTRCState state;
    _tagTRCPadState padstate;
};

struct _tagTRCDiskInfo
{
    _tagTRCState state;
    _tagTRCState id;
};

extern _tagTRCPadInfo gTrcPad[k_MAX_TRC_PADS];
extern _tagTRCDiskInfo gTrcDisk;

// Controller message: a composed copy wins over the plain text when it is
// not empty.
constexpr s32 k_TRC_MESSAGE_MAX = 256;
extern const char* message_text;
extern char composed_message_text[k_TRC_MESSAGE_MAX];
extern const char* k_CONTROLLER_MISSING_MESSAGE;
extern const char* k_CONTROLLER_INVALID_MESSAGE;
// Memory-card numbers for the text variables.
extern s32 bad_card_needed;
extern s32 bad_card_available;

void xTRCInit();
void xTRCInitMessages();
void xTRCPadInsert(s32 port);
void xTRCPadRemove(s32 port);
void xTRCUpdate(s32 unused);
void xTRCPadRestoreAll();
void xTRCPadReOrder();

void xTRCPadSetState(s32 idx, _tagTRCState state);
_tagTRCState xTRCPadGetStateIdx(s32 idx);
_tagTRCPadState xTRCPadGetPadStateIdx(s32 idx);
s32 xTRCPadGetPadPort(s32 idx);
bool xTRCPadIsIdx(s32 idx, _tagTRCState state);

void xTRCPadSetStatePadPort(s32 port, _tagTRCState state);
void xTRCPadSetPadStatePort(s32 port, _tagTRCPadState padstate);
_tagTRCState xTRCPadGetStatePort(s32 port);
_tagTRCPadState xTRCPadGetPadStatePort(s32 port);
bool xTRCPadIsPort(s32 port, _tagTRCState state);
// Entry index of the port; -1 (after an assertion) when it has none.
s32 xTRCPadGetArrayIdx(s32 port);

bool xTRCPadGetPadPort(s32& port, _tagTRCState state);
bool xTRCPadFindFirst(s32& idx, _tagTRCState state);
bool xTRCPadFindFirstPadState(s32& idx, _tagTRCPadState padstate);
s32 xTRCPadCount(_tagTRCState state);
s32 xTRCPadCount(_tagTRCPadState padstate);
s32 xTRCPadCountWereActiveTotal();
bool xTRCPadPortWasActive(s32 port);
s32 xTRCPadGetPort_Player1();
s32 xTRCPadGetPort_Player2();
void xTRCPadSetPressed(s32 port, u32 bits, bool clear);

void xTRCPadDisplayMessage(s32 idx, _tagTRCState state);
void xTRCClearPadMsg();
void xTRCReset();
// The text the message shows now (composed or plain), or null.
const char* xTRCMessageText();
void xTRCRender();

void xTRCDisk(_tagTRCState state);
bool xTRCMemCardCheck();

// Which memory-card text render_mem_card_no_space shows.
const char* xTRCMemCardNoSpaceText(s32 needed, s32 available, s32 files);
void render_mem_card_no_space(s32 needed, s32 available, s32 files, bool show);
void RenderText(const char* text, bool show);

// Drawing of the message and of the centred texts waits for the text
// layout and fill services: until they exist the renderer installs
// nothing and the texts are only chosen. `text` null means the screen is
// darkened with nothing on it.
typedef void (*xTRCTextRenderFunc)(const char* text, bool show);
void xTRCSetTextRenderer(xTRCTextRenderFunc func);

#endif
