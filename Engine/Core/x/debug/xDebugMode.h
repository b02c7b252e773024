#ifndef XDEBUGMODE_H
#define XDEBUGMODE_H

// Debug modes: exactly one named page of diagnostic output is current at a
// time. Its callback runs once a frame, and other code asks for the current
// mode to switch its own debug drawing on. Modes are kept sorted by name;
// each keeps the virtual id it got at registration for the whole run. The
// developer steps through them with L and R on the debug pad, or picks one
// on the page selector; start-up may choose one by name.
//
// The release build keeps the entry points as empty functions.

#include "xTypes.h"

struct DebugModeData
{
    void (*callback)();
    const char* name;
    int virtualID;
};

// Virtual ids of the built-in modes, registered by xDebugInit in this order.
enum
{
    DM_NONE = 0,
    DM_PAGE_SELECTOR = 1,
    DM_TWEAK = 2,
    DM_PROFILER = 3,
    DM_COLLISION = 4,
    DM_COMPONENTS = 5,
    DM_ENT = 6,
    DM_SHADOW = 7,
    DM_SND = 8,
    DM_GRAPH = 9,
    DM_PAR = 10,
    DM_RENDER = 11,
    DM_MEM = 12,
    DM_MEMTRACKER = 13,
    DM_VRAM = 14,
    DM_PAD = 15,
    DM_LENSFLARE = 16,
    DM_MODEL = 17,
    DM_MOVIE = 18,
    DM_FONTPERF = 19
};

constexpr int DEBUG_MODE_MAX = 68;

// Debug pad buttons read by the debug service and its pages.
enum
{
    DMB_START = 0x1,
    DMB_UP = 0x10,
    DMB_RIGHT = 0x20,
    DMB_DOWN = 0x40,
    DMB_LEFT = 0x80,
    DMB_L = 0x100,
    DMB_L_Z = 0x200,
    DMB_R = 0x1000,
    DMB_R_Z = 0x2000,
    DMB_A = 0x10000,
    DMB_X = 0x20000,
    DMB_Y = 0x40000,
    DMB_B = 0x80000
};

// Start-up of the debug core (from the platform start) and its end.
void xDebugInit();
void xDebugExit();
// Once a frame from the frame loops: the mode service, then the statistics
// graphs' page, then the console layer.
void xDebugUpdate();
void xDebugModeService();

// Registers a mode; its virtual id, or -1 (name taken, table full).
int xDebugModeAdd(const char* name, void (*cb)());
// Makes the mode current; an id that is not registered changes nothing.
void xDebugModeSet(int virtualID);
void xDebugModeNext();
void xDebugModePrev();
// The current mode's virtual id.
int xDebugModeGet();
// Selects the mode of that name (letter case ignored); no match changes
// nothing.
void xDebugModeSetByName(const char* name);
// The virtual id of the mode of that name (letter case ignored), or -1.
int xDebugModeFind(const char* name);
// Replaces the callback of a registered mode.
void xDebugModeRegisterCallback(int virtualID, void (*cb)());
// True while the current page draws its own text over the whole screen, or
// while a cutscene is dumped to files: callers then skip their own prints.
bool xDebugIDontWantYourXprintsOnMyScreen();

// The page selector (mode 1).
void debug_mode_page();

namespace xdebugmode_internal
{
// Table access for the frame loops' tests: the registered count, the entry
// at a real index (sorted by name), and the real index of the current mode.
int Count();
const DebugModeData* Entry(int realIndex);
int CurrentRealIndex();
// Page selector cursor and view (entry index, column-pair index).
int PageCursor();
int PageView();
} // namespace xdebugmode_internal

#endif
