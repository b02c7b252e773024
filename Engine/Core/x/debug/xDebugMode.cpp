/*
 * Keeps a sorted table of debug pages, runs the current page's callback once a frame, then reads
 * the debug pad to switch pages and toggle the screen text. A mode has two numbers: its real
 * index, the place in the table, which moves when a name is inserted before it, and its virtual
 * id, which stays. sModeCur holds the index, while callers pass the id. Page changes by button, by
 * name or from the selector go through xDebugModeSet, which brackets the tweak page with its begin
 * and end calls. LazyTable builds the table on first use. Without X_DEBUG the functions are stubs.
 */
#include "xDebugMode.h"

#include "xDebug.h"

#ifdef X_DEBUG

#include "iConsole.h"
#include "iDebug.h"
#include "iMemMgr.h"
#include "xDebugGraph.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xModel.h"
#include "xRegion.h"
#include "xScene.h"
#include "xScrFx.h"
#include "xScreenDump.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zPad.h"

#include <cstdio>
#include <cstring>

// The service draws the text buffer while this is 1 and skips it for other values. START steps it
// from 0 up to xprintf_display_modes - 1 and round again.
int xprintf_display = 1;
int xprintf_display_modes = 2;

namespace
{
DebugModeData sModes[DEBUG_MODE_MAX];
int sModeCount = 0;
int sModeCur = 0; // real index of the current mode
int sNextVirtualID = 0;
int last_debug_mode = 0;
int sRepeat = 0; // auto-repeat of the mode buttons

// Page selector.
constexpr int kPageRows = 20;
int sPageCursor = 0;
int sPageView = 0; // first shown column: entries from view x 20
int sPageRepeat = 0;

// Frames a button must be held, past the press, before it repeats.
constexpr int kRepeatFrames = 12;

// Searches the whole table because ids are not in table order. The index it returns holds only
// until the next xDebugModeAdd, which may shift the entries.
int mapVirtualIDToRealID(int virtualID)
{
    for (int i = 0; i < sModeCount; i++)
    {
        if (sModes[i].virtualID == virtualID)
        {
            return i;
        }
    }
    return -1;
}

// Null when there is no debug pad or it is not active, so Pressed and On then read as false and
// the pages need no pad check of their own.
zPad* DebugPad()
{
    zPad* pad = zPad::GetDebugPad();
    return (pad && pad->Active()) ? pad : nullptr;
}

bool Pressed(u32 mask)
{
    zPad* pad = DebugPad();
    return pad && pad->Pressed(mask);
}

bool On(u32 mask)
{
    zPad* pad = DebugPad();
    return pad && pad->On(mask);
}

// The position the header line shows: player 0's, where its entity's
// model stands (the model's root matrix, moved with the figure every
// frame; the entity's placement while the model has no matrix).
bool PlayerHeaderPosition(float pos[3])
{
    const zPlayerContainer& players = zGlobalsGet().players;
    if (players.size() <= 0)
    {
        return false;
    }
    const xEnt* ent = players[0] ? zPlayerGetEnt(players[0]) : nullptr;
    if (!ent || !ent->model)
    {
        return false;
    }
    if (ent->model->Mat != nullptr)
    {
        pos[0] = ent->model->Mat->pos.x;
        pos[1] = ent->model->Mat->pos.y;
        pos[2] = ent->model->Mat->pos.z;
        return true;
    }
    if (!ent->asset)
    {
        return false;
    }
    pos[0] = ent->asset->pos.x;
    pos[1] = ent->asset->pos.y;
    pos[2] = ent->asset->pos.z;
    return true;
}

void SceneHeaderLine()
{
    const xScene* scene = zSceneGetBase(zGlobalsGet().sceneCur);
    if (!scene)
    {
        return;
    }
    float pos[3];
    // The position call has to come first: it fills pos, and the || stops before the comparisons
    // when it returns false and pos is unset.
    if (!PlayerHeaderPosition(pos) || pos[0] == 0.0f || pos[1] == 0.0f || pos[2] == 0.0f)
    {
        return;
    }
    char sceneID[5];
    SCENEIDSTR(scene->sceneID, sceneID);
    // Falls back to the empty mode before sModes is indexed below.
    if (sModeCur >= sModeCount)
    {
        xDebugModeSet(DM_NONE);
    }
    const DebugModeData& cur = sModes[sModeCur];
    if (!cur.name)
    {
        xFAIL("*always*");
        return;
    }
    // The empty mode shows the player's position; on the other pages the mode's name takes its
    // place.
    if (cur.virtualID == DM_NONE)
    {
        DBprintf(DBML_DISP, "\n%s   %.1f %.1f %.1f\n", sceneID, (double)pos[0], (double)pos[1], (double)pos[2]);
    }
    else
    {
        DBprintf(DBML_DISP, "\n%s %-24s\n", sceneID, cur.name);
    }
}

// L and R pressed in the same frame open the selector; a single press steps at once. Holding steps
// again on the 13th frame after the press (sRepeat has to exceed 12) and every 13 frames from
// there. With both held, L decides the direction.
void ModeButtons()
{
    const bool l = Pressed(DMB_L), r = Pressed(DMB_R);
    if (l && r)
    {
        xDebugModeSet(DM_PAGE_SELECTOR);
        sRepeat = 0;
    }
    else if (l)
    {
        xDebugModePrev();
        sRepeat = 0;
    }
    else if (r)
    {
        xDebugModeNext();
        sRepeat = 0;
    }
    else if (On(DMB_L) || On(DMB_R))
    {
        if (++sRepeat > kRepeatFrames)
        {
            if (On(DMB_L))
            {
                xDebugModePrev();
            }
            else
            {
                xDebugModeNext();
            }
            sRepeat = 0;
        }
    }
    else
    {
        sRepeat = 0;
    }
}

// Pages served here rather than through a table callback. It runs after ModeButtons, so a page
// chosen with L or R is served in the same frame, while its callback, if it has one, first runs in
// the next.
void BuiltInPages()
{
    switch (xDebugModeGet())
    {
    case DM_MEM:
        if (Pressed(DMB_A))
        {
            const u32 bytes = iMemSniffStackUsage();
            OSReport("maximum stack usage:  %d bytes (%6.2f KB)\n", (int)bytes, (double)bytes / 1024.0);
        }
        break;
    case DM_SND:
        if (xprintf_display == 1)
        {
            xSndMgrDebugRender();
        }
        break;
    case DM_LENSFLARE:
        if (Pressed(DMB_A))
        {
            // A flips bit 0 and X flips bit 1, independently: from 0, A gives 1, X then gives 3,
            // and A again gives 2.
            gxLensFlareDebug ^= 1;
        }
        if (Pressed(DMB_X))
        {
            gxLensFlareDebug ^= 2;
        }
        break;
    case DM_MODEL:
        xModelDebugPrintPoolUsage();
        break;
    default:
        // The texture page (14) joins with the material effects it shows.
        break;
    }
}
// The empty mode and the built-in pages, in their registration order.
void ResetTable()
{
    // Must be nonzero before the first xDebugModeAdd: that function calls LazyTable, which would
    // otherwise come back here without end.
    sModeCount = 1;
    sModeCur = 0;
    sNextVirtualID = 1;
    sModes[0] = DebugModeData{nullptr, "", 0};
    last_debug_mode = 0;
    sRepeat = 0;
    sPageCursor = 0;
    sPageView = 0;
    sPageRepeat = 0;

    xDebugModeAdd("** Page Selector **", debug_mode_page);
    xDebugModeAdd("* Tweak Parameters *", debug_mode_tweak);
    xDebugModeAdd("dm_profiler", nullptr);
    xDebugModeAdd("dm_collision", nullptr);
    xDebugModeAdd("dm_components", nullptr);
    xDebugModeAdd("dm_ent", nullptr);
    xDebugModeAdd("dm_shadow", nullptr);
    xDebugModeAdd("dm_snd", nullptr);
    xDebugModeAdd("dm_graph", nullptr);
    xDebugModeAdd("dm_par", nullptr);
    xDebugModeAdd("dm_render", nullptr);
    xDebugModeAdd("dm_mem", nullptr);
    xDebugModeAdd("dm_memtracker", nullptr);
    xDebugModeAdd("dm_vram", nullptr);
    xDebugModeAdd("dm_pad", nullptr);
    xDebugModeAdd("dm_lensflare", nullptr);
    xDebugModeAdd("dm_model", nullptr);
    xDebugModeAdd("dm_movie", nullptr);
    // The font page's callback belongs to the font code, which sets it.
    xDebugModeAdd("dm_fontperf", nullptr);
}

// The table holds the built-in modes from the first use on, so that code
// started before the debug core (or without it) still finds them.
void LazyTable()
{
    if (sModeCount == 0)
    {
        ResetTable();
    }
}
} // namespace

// Rebuilds the table even if it was already in use, so modes and callbacks registered before this
// call are dropped and the empty mode is current again.
void xDebugInit()
{
    ResetTable();
    xprintf_display = 1;
    xprintf_display_modes = 2;
    xDebugGraphInit();
    xScreenDumpAddTweaks();
}

void xDebugExit()
{
}

void xDebugUpdate()
{
    xDebugModeService();
    xDebugGraphService();
    iDebugUpdate();
}

void xDebugModeService()
{
    LazyTable();
    xDebugFrameCaptureService();

    // Set back to 2 before each callback run, so a page that wants more text states has to raise
    // it in its callback every frame.
    xprintf_display_modes = 2;
    if (sModeCur < sModeCount && sModes[sModeCur].callback)
    {
        sModes[sModeCur].callback();
    }
    last_debug_mode = sModeCur;

    xDebugMassiveDumpService();

    // Without an active pad the frame ends here: the callback and the dump services have run, but
    // the text buffer, the header line and the built-in pages are left out.
    if (!DebugPad())
    {
        return;
    }

    if (zGlobalsGet().PlaybackMode <= 2)
    {
        if (Pressed(DMB_START))
        {
            // With 2 states START swaps 1 and 0; with 3 it goes 0, 1, 2, 0. A count of zero or
            // less is taken as 1, which avoids a division by zero and leaves the text off.
            xprintf_display = (xprintf_display + 1) % (xprintf_display_modes > 0 ? xprintf_display_modes : 1);
        }
    }
    else
    {
        // In playback modes above 2 the text is forced off every frame and START is ignored.
        xprintf_display = 0;
    }
    if (zGlobalsGet().PlaybackMode == 2)
    {
        xprintf("frame %d\n", (int)gSceneFrameCount);
    }

    if (xprintf_display == 1)
    {
        xSBRender(&screenSB);
    }
    xSBReset(&screenSB);

    SceneHeaderLine();
    ModeButtons();
    BuiltInPages();
}

// Stores the name pointer, not a copy, so the string must live as long as the table. The callback
// may be null. A refused call uses up no id.
int xDebugModeAdd(const char* name, void (*cb)())
{
    LazyTable();
    xASSERT(name != nullptr);
    if (!name)
    {
        return -1;
    }
    // Names differing only in letter case count as the same, so the lookups by name can stop at
    // their first match.
    for (int i = 0; i < sModeCount; i++)
    {
        if (xStricmp(sModes[i].name, name) == 0)
        {
            DBprintf(DBML_WARN, "DebugMode '%s' already registered\n", name);
            return -1;
        }
    }
    if (sModeCount >= DEBUG_MODE_MAX)
    {
        return -1;
    }
    // The new entry goes before the first name that sorts after it, or at the end. For example
    // dm_collision, added after dm_profiler, takes its slot and moves it up one, yet the profiler
    // keeps id 3 and dm_collision gets 4.
    int at = sModeCount;
    for (int i = 0; i < sModeCount; i++)
    {
        if (xStricmp(sModes[i].name, name) > 0)
        {
            at = i;
            break;
        }
    }
    // Copies from the top down so that no entry is overwritten before it has moved.
    for (int i = sModeCount; i > at; i--)
    {
        sModes[i] = sModes[i - 1];
    }
    sModeCount++;
    // Keeps the same mode current after the shift: with sModeCur 3, an insertion at 3 makes it 4,
    // while one at 5 leaves it.
    if (sModeCur >= at)
    {
        sModeCur++;
    }
    sModes[at] = DebugModeData{cb, name, sNextVirtualID};
    return sNextVirtualID++;
}

// The id is checked first, so an unknown one calls neither tweak function. Those run only on
// entering or leaving the tweak page, not when it is selected again, and they run before sModeCur
// changes, so xDebugModeGet still gives the old mode inside them.
void xDebugModeSet(int virtualID)
{
    LazyTable();
    const int real = mapVirtualIDToRealID(virtualID);
    if (real == -1)
    {
        return;
    }
    const int cur = xDebugModeGet();
    if (virtualID == DM_TWEAK && cur != DM_TWEAK)
    {
        debug_mode_tweak_begin();
    }
    else if (cur == DM_TWEAK && virtualID != DM_TWEAK)
    {
        debug_mode_tweak_end();
    }
    sModeCur = real;
}

// Steps in name order, not id order, and wraps: with 20 modes, index 19 is followed by 0.
void xDebugModeNext()
{
    LazyTable();
    if (sModeCount > 0)
    {
        xDebugModeSet(sModes[(sModeCur + 1) % sModeCount].virtualID);
    }
}

void xDebugModePrev()
{
    LazyTable();
    if (sModeCount > 0)
    {
        // Adding sModeCount - 1 steps back without a negative remainder: from index 0 of 20, 19 %
        // 20 gives 19.
        xDebugModeSet(sModes[(sModeCur + sModeCount - 1) % sModeCount].virtualID);
    }
}

int xDebugModeGet()
{
    LazyTable();
    return (sModeCur >= 0 && sModeCur < sModeCount) ? sModes[sModeCur].virtualID : DM_NONE;
}

void xDebugModeSetByName(const char* name)
{
    LazyTable();
    if (!name)
    {
        return;
    }
    for (int i = 0; i < sModeCount; i++)
    {
        if (xStricmp(sModes[i].name, name) == 0)
        {
            xDebugModeSet(sModes[i].virtualID);
            return;
        }
    }
}

int xDebugModeFind(const char* name)
{
    LazyTable();
    // A null name ends the loop at once and gives -1.
    for (int i = 0; name && i < sModeCount; i++)
    {
        if (xStricmp(sModes[i].name, name) == 0)
        {
            return sModes[i].virtualID;
        }
    }
    return -1;
}

// Takes the virtual id, not the table index. A null callback is allowed and leaves the page
// without one; the service tests for it.
void xDebugModeRegisterCallback(int virtualID, void (*cb)())
{
    LazyTable();
    const int real = mapVirtualIDToRealID(virtualID);
    xASSERTMSG(real != -1, "realID != -1");
    if (real == -1)
    {
        return;
    }
    sModes[real].callback = cb;
}

bool xDebugIDontWantYourXprintsOnMyScreen()
{
    LazyTable();
    const int mode = xDebugModeGet();
    return mode == DM_SND || mode == DM_FONTPERF || (zGlobalsGet().dumpCutscene && zGlobalsGet().cmgr);
}

// Runs as the selector's callback. The cursor and view keep their values between visits; they are
// not moved to the mode that was current.
void debug_mode_page()
{
    // Up and down pressed together cancel out. A press moves at once, and holding just one repeats
    // every 13th frame.
    const int step = (Pressed(DMB_UP) ? -1 : 0) + (Pressed(DMB_DOWN) ? 1 : 0);
    if (step != 0)
    {
        sPageCursor += step;
        sPageRepeat = 0;
    }
    else if (On(DMB_UP) != On(DMB_DOWN))
    {
        if (++sPageRepeat > kRepeatFrames)
        {
            sPageCursor += On(DMB_UP) ? -1 : 1;
            sPageRepeat = 0;
        }
    }
    else
    {
        sPageRepeat = 0;
    }
    if (Pressed(DMB_LEFT))
    {
        sPageCursor -= kPageRows;
    }
    if (Pressed(DMB_RIGHT))
    {
        sPageCursor += kPageRows;
    }
    // The Z buttons move view and cursor by two columns, a whole screen; left and right move the
    // cursor by one column of 20.
    if (Pressed(DMB_L_Z))
    {
        sPageView -= 2;
        sPageCursor -= 2 * kPageRows;
    }
    if (Pressed(DMB_R_Z))
    {
        sPageView += 2;
        sPageCursor += 2 * kPageRows;
    }

    // Keep the cursor on an entry and inside the two shown columns, and the
    // view inside the list.
    if (sPageCursor >= sModeCount)
    {
        sPageCursor = sModeCount - 1;
    }
    if (sPageCursor < 0)
    {
        sPageCursor = 0;
    }
    if (sPageCursor < sPageView * kPageRows)
    {
        sPageView = sPageCursor / kPageRows;
    }
    if (sPageCursor >= (sPageView + 2) * kPageRows)
    {
        sPageView = sPageCursor / kPageRows - 1;
    }
    // The last view puts the final column on the right: 49 / 20 - 1 = 1 for 50 modes. With 20 or
    // fewer it is -1, which the check for a negative view turns into 0.
    const int lastView = (sModeCount > 0) ? ((sModeCount - 1) / kPageRows - 1) : 0;
    if (sPageView > lastView)
    {
        sPageView = lastView;
    }
    if (sPageView < 0)
    {
        sPageView = 0;
    }

    const int first = sPageView * kPageRows;
    for (int row = 0; row < kPageRows; row++)
    {
        const int li = first + row, ri = first + kPageRows + row;
        // Room for 17 characters and the terminator, so longer names are cut and cannot push the
        // right column out of line. Entries past the end stay blank, and 20 rows are still
        // printed.
        char left[18] = "", right[18] = "";
        if (li < sModeCount)
        {
            std::snprintf(left, sizeof(left), "%s", sModes[li].name);
        }
        if (ri < sModeCount)
        {
            std::snprintf(right, sizeof(right), "%s", sModes[ri].name);
        }
        const bool ls = li == sPageCursor, rs = ri == sPageCursor;
        xprintf("%s%-18s%s %s%-18s%s\n", ls ? "<" : "{nbsp}", left, ls ? ">" : " ", rs ? "<" : " ", right,
                rs ? ">" : " ");
    }

    if (Pressed(DMB_A) && sPageCursor < sModeCount)
    {
        xDebugModeSet(sModes[sPageCursor].virtualID);
    }
}

namespace xdebugmode_internal
{
int Count()
{
    LazyTable();
    return sModeCount;
}
// The pointer leads into the table itself; after a later insertion it may show a different mode.
const DebugModeData* Entry(int realIndex)
{
    LazyTable();
    return (realIndex >= 0 && realIndex < sModeCount) ? &sModes[realIndex] : nullptr;
}
// Does not build the table, so it gives 0 before the first use.
int CurrentRealIndex()
{
    return sModeCur;
}
int PageCursor()
{
    return sPageCursor;
}
int PageView()
{
    return sPageView;
}
} // namespace xdebugmode_internal

#else // release: no debug modes

void xDebugInit()
{
}
void xDebugExit()
{
}
void xDebugUpdate()
{
}
void xDebugModeService()
{
}
// The same result as a refused registration.
int xDebugModeAdd(const char*, void (*)())
{
    return -1;
}
void xDebugModeSet(int)
{
}
void xDebugModeNext()
{
}
void xDebugModePrev()
{
}
// Equals DM_NONE, so code that asks for a particular page finds it not current.
int xDebugModeGet()
{
    return 0;
}
void xDebugModeSetByName(const char*)
{
}
int xDebugModeFind(const char*)
{
    return -1;
}
void xDebugModeRegisterCallback(int, void (*)())
{
}
bool xDebugIDontWantYourXprintsOnMyScreen()
{
    return false;
}
void debug_mode_page()
{
}
namespace xdebugmode_internal
{
int Count()
{
    return 0;
}
const DebugModeData* Entry(int)
{
    return nullptr;
}
int CurrentRealIndex()
{
    return 0;
}
int PageCursor()
{
    return 0;
}
int PageView()
{
    return 0;
}
} // namespace xdebugmode_internal

#endif // X_DEBUG
