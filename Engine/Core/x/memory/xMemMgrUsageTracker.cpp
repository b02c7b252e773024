/*
 * Adds up memory use by tag and by department, and reports it as a log file, a debug page and a
 * heap summary. Heap allocations are counted in the tracker inside a heap level's state, while
 * file-wide arrays count sizes reported from outside the engine heaps; a report adds both for the
 * current level of heap 0. xMemMgrUsageTrackerInit must run before the first report, because the
 * lookup tables are indexed by id and need not start in that order. The log and the page work in
 * the development build only; in the release build the totals read as zero, although the outside
 * tallies are still kept.
 */
#include "xMemMgrUsageTracker.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xGlobals.h"
#include "xMemMgr.h"

#include "xFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Stored grouped by department; start-up puts each entry at its own index.
xMemMgrUsageTrackerLookup xMemMgrUsageTrackerLookupTable[eMemMgrTag_NumTags] = {
    {eMemMgrTag_Anim, eMemMgrDeptTag_Anim, "Animation"},
    {eMemMgrTag_Cinematic, eMemMgrDeptTag_Anim, "Cinematic"},
    {eMemMgrTag_AnimCustom, eMemMgrDeptTag_Anim, "Custom Animations"},
    {eMemMgrTag_NPCFX, eMemMgrDeptTag_Anim, "NPC FX"},
    {eMemMgrTag_ReactiveAnim, eMemMgrDeptTag_Anim, "Reactive Animation"},
    {eMemMgrTag_Model, eMemMgrDeptTag_Art, "Model"},
    {eMemMgrTag_NavigationMesh, eMemMgrDeptTag_Art, "Navigation Mesh"},
    {eMemMgrTag_EnvSpatial, eMemMgrDeptTag_Art, "Spatial Environment"},
    {eMemMgrTag_Texture, eMemMgrDeptTag_Art, "Texture"},
    {eMemMgrTag_EnvAbstract, eMemMgrDeptTag_Design, "Abstract Environment"},
    {eMemMgrTag_Camera, eMemMgrDeptTag_Design, "Camera"},
    {eMemMgrTag_CookingMinigame, eMemMgrDeptTag_Design, "Cooking Minigames"},
    {eMemMgrTag_Destructible, eMemMgrDeptTag_Design, "Destructible Objects"},
    {eMemMgrTag_Enemy, eMemMgrDeptTag_Design, "Enemy"},
    {eMemMgrTag_Duplicator, eMemMgrDeptTag_Design, "Enemy Duplicator"},
    {eMemMgrTag_Grass, eMemMgrDeptTag_Design, "Grass"},
    {eMemMgrTag_Heists, eMemMgrDeptTag_Design, "Heists"},
    {eMemMgrTag_LaserBeam, eMemMgrDeptTag_Design, "Laserbeam"},
    {eMemMgrTag_LaserBolt, eMemMgrDeptTag_Design, "Laserbolt"},
    {eMemMgrTag_Movable, eMemMgrDeptTag_Design, "Movable Geometry"},
    {eMemMgrTag_MovePoint, eMemMgrDeptTag_Design, "Move Point"},
    {eMemMgrTag_NPCGate, eMemMgrDeptTag_Design, "NPC Gate"},
    {eMemMgrTag_NPCWalls, eMemMgrDeptTag_Design, "NPC Walls"},
    {eMemMgrTag_PackerDefault, eMemMgrDeptTag_Design, "Packer Default (Widgets)"},
    {eMemMgrTag_Event, eMemMgrDeptTag_Design, "Progress Script"},
    {eMemMgrTag_Projectile, eMemMgrDeptTag_Design, "Projectile"},
    {eMemMgrTag_Shrapnel, eMemMgrDeptTag_Design, "Shrapnel"},
    {eMemMgrTag_Bomb, eMemMgrDeptTag_Design, "Small Throwable Bombs"},
    {eMemMgrTag_Spline, eMemMgrDeptTag_Design, "Spline"},
    {eMemMgrTag_SpotLight, eMemMgrDeptTag_Design, "Spotlight"},
    {eMemMgrTag_SwitchLever, eMemMgrDeptTag_Design, "Switch Lever"},
    {eMemMgrTag_Throwable, eMemMgrDeptTag_Design, "Throwable Object"},
    {eMemMgrTag_Trigger, eMemMgrDeptTag_Design, "Trigger"},
    {eMemMgrTag_UberLaser, eMemMgrDeptTag_Design, "Uber-laser"},
    {eMemMgrTag_Rubble, eMemMgrDeptTag_Design, "Vexamat Rubble"},
    {eMemMgrTag_2D, eMemMgrDeptTag_Prog, "2D"},
    {eMemMgrTag_Audio, eMemMgrDeptTag_Prog, "Audio"},
    {eMemMgrTag_Components, eMemMgrDeptTag_Prog, "Components System"},
    {eMemMgrTag_Debug, eMemMgrDeptTag_Prog, "Debug"},
    {eMemMgrTag_Decal, eMemMgrDeptTag_Prog, "Decal (Internal)"},
    {eMemMgrTag_DecalRWMalloc, eMemMgrDeptTag_Prog, "Decal Renderware Malloc"},
    {eMemMgrTag_Message, eMemMgrDeptTag_Prog, "Dispatcher"},
    {eMemMgrTag_EnergyStream, eMemMgrDeptTag_Prog, "Energy Stream"},
    {eMemMgrTag_Explosion, eMemMgrDeptTag_Prog, "Explosion"},
    {eMemMgrTag_Flame, eMemMgrDeptTag_Prog, "Flame"},
    {eMemMgrTag_FlameThrower, eMemMgrDeptTag_Prog, "Flamethrower"},
    {eMemMgrTag_FMV, eMemMgrDeptTag_Prog, "FMV"},
    {eMemMgrTag_ForceFieldEffect, eMemMgrDeptTag_Prog, "Force Field"},
    {eMemMgrTag_FrozenObject, eMemMgrDeptTag_Prog, "Frozen Objects"},
    {eMemMgrTag_FXRibbon, eMemMgrDeptTag_Prog, "FX Ribbon"},
    {eMemMgrTag_HierarchyBound, eMemMgrDeptTag_Prog, "Hierarchy Bounding Sphere"},
    {eMemMgrTag_HUD, eMemMgrDeptTag_Prog, "HUD"},
    {eMemMgrTag_Im3DHelper, eMemMgrDeptTag_Prog, "Im3DHelper"},
    {eMemMgrTag_Light, eMemMgrDeptTag_Prog, "Light"},
    {eMemMgrTag_Lightning, eMemMgrDeptTag_Prog, "Lightning"},
    {eMemMgrTag_Lightweight, eMemMgrDeptTag_Prog, "Lightweight System"},
    {eMemMgrTag_EntityMisc, eMemMgrDeptTag_Prog, "Managed Entity Buffer"},
    {eMemMgrTag_MiniGame, eMemMgrDeptTag_Prog, "Mini Games"},
    {eMemMgrTag_MotionBlur, eMemMgrDeptTag_Prog, "Motion Blur"},
    {eMemMgrTag_OneLiner, eMemMgrDeptTag_Prog, "Oneliner"},
    {eMemMgrTag_OrdArrayMgr, eMemMgrDeptTag_Prog, "Ord Array Manager"},
    {eMemMgrTag_PackerAssetPool, eMemMgrDeptTag_Prog, "Packer Asset Pool"},
    {eMemMgrTag_Packer, eMemMgrDeptTag_Prog, "Packer Other"},
    {eMemMgrTag_PackerTOC, eMemMgrDeptTag_Prog, "Packer TOC"},
    {eMemMgrTag_PackerUnknown, eMemMgrDeptTag_Prog, "Packer Unknown"},
    {eMemMgrTag_Particle, eMemMgrDeptTag_Prog, "Particle"},
    {eMemMgrTag_Physics, eMemMgrDeptTag_Prog, "Physics"},
    {eMemMgrTag_Player, eMemMgrDeptTag_Prog, "Player"},
    {eMemMgrTag_PlayerFX, eMemMgrDeptTag_Prog, "PlayerFX"},
    {eMemMgrTag_QuorvalSlam, eMemMgrDeptTag_Prog, "QuorvalSlam"},
    {eMemMgrTag_RenderBuffer, eMemMgrDeptTag_Prog, "Render Buffer"},
    {eMemMgrTag_RenderWare, eMemMgrDeptTag_Prog, "RenderWare"},
    {eMemMgrTag_RenderWareMisc, eMemMgrDeptTag_Prog, "RenderWare Misc"},
    {eMemMgrTag_Scene, eMemMgrDeptTag_Prog, "Scene"},
    {eMemMgrTag_ScreenFX, eMemMgrDeptTag_Prog, "Screen FX"},
    {eMemMgrTag_Serializer, eMemMgrDeptTag_Prog, "Serializer"},
    {eMemMgrTag_Shadow, eMemMgrDeptTag_Prog, "Shadow"},
    {eMemMgrTag_Shower, eMemMgrDeptTag_Prog, "Shower"},
    {eMemMgrTag_SmashRing, eMemMgrDeptTag_Prog, "Smash Ring"},
    {eMemMgrTag_SoundRAMAsset, eMemMgrDeptTag_Prog, "SoundRAM Asset"},
    {eMemMgrTag_Subtitle, eMemMgrDeptTag_Prog, "Subtitle"},
    {eMemMgrTag_FXActionLine, eMemMgrDeptTag_Prog, "Swift Motion Lines"},
    {eMemMgrTag_TextureStream, eMemMgrDeptTag_Prog, "Texture Stream"},
    {eMemMgrTag_ThrowableSystem, eMemMgrDeptTag_Prog, "Throwable Object System"},
    {eMemMgrTag_UI, eMemMgrDeptTag_Prog, "UI"},
    {eMemMgrTag_UpdateCullMgr, eMemMgrDeptTag_Prog, "Update Cull Manager"},
    {eMemMgrTag_VideoRAMAsset, eMemMgrDeptTag_Prog, "VideoRAM Asset"},
    {eMemMgrTag_Water, eMemMgrDeptTag_Prog, "Water"},
    {eMemMgrTag_Splash, eMemMgrDeptTag_Prog, "Water Splash"},
    {eMemMgrTag_WaterHose, eMemMgrDeptTag_Prog, "Waterhose"},
};

// Start-up moves each entry to the index of its own deptID, and the reports then use a department
// number directly as an index. Whole entries are swapped, so a maxMem stored earlier travels with
// the entry it was written to.
xMemMgrDeptLookup xMemMgrDeptLookupTable[eMemMgrDeptTag_NumDepts] = {
    {eMemMgrDeptTag_Prog, "Programming Dept", 0, 1},
    {eMemMgrDeptTag_Anim, "Animation Dept", 0, 1},
    {eMemMgrDeptTag_Design, "Design Dept", 0, 1},
    {eMemMgrDeptTag_Art, "Art Dept", 0, 1},
};

namespace
{
constexpr int kTagStackSize = 8;
constexpr int kListLines = 92; // 4 × 3 department lines + 90 tag lines
constexpr int kShownLines = 11;
// Checked before a piece is added, so a piece always has at least 2048 - 1848 = 200 bytes of room,
// terminator included. Longer pieces can be cut, so raising this value shortens the longest line
// that is sure to fit.
constexpr u32 kFlushAt = 1848;

// These three tallies belong to no heap level: popping a base level leaves them alone, and they
// shrink only through the matching Remove calls.
u32 sMemMgrUsageTrackerPackerMallocMem[eMemMgrTag_NumTags];
u32 sMemMgrUsageTrackerPackerApproxRWMallocMem[eMemMgrTag_NumTags];
u32 sMemMgrUsageTrackerGenericMallocMem[eMemMgrTag_NumTags];
// A slot holding eMemMgrTag_NumTags is empty. Used slots are contiguous from index 0, so the first
// empty slot is also the stack depth.
u32 sMemMgrGenericMallocTag[kTagStackSize] = {90, 90, 90, 90, 90, 90, 90, 90};

// First list line the debug page shows. It keeps its value between calls, so the page reopens at
// the same scroll position.
s32 sMemMgrUsageTrackerTopLine = 0;
#ifdef X_DEBUG
// Counts down by one per drawn page, not by time, while the "dumped" message is shown.
s32 sMemMgrTrckLogDisplayDumpedDelay = 0;

tag_xFile sLogFile;
bool sLogOpen = false;
#endif
char sLogNameFallback[128] = "memtracklog.txt";

// Both buffers are treated as 128 bytes by SetLogName. Once xglobals is set the answer switches to
// its buffer, and a name stored earlier in the fallback is not carried over.
char* LogName()
{
    return xglobals ? xglobals->MemTrackLogFileName : sLogNameFallback;
}

// Reads as 0 until xglobals exists, so allocations made before then never trigger a log dump.
s32 TrackingLevel()
{
    return xglobals ? xglobals->MemTrackingLvl : 0;
}

// A null name becomes an empty string, and a longer one is cut to 127 characters. The name must
// not point into the buffer LogName returns, since snprintf may not copy between overlapping
// strings.
void SetLogName(const char* name)
{
    std::snprintf(LogName(), 128, "%s", name ? name : "");
}

// Writes one piece of the usage log (host file, opened on first use).
void LogWrite(const char* text, u32 len)
{
#ifdef X_DEBUG
    if (!sLogOpen)
    {
        std::memset(&sLogFile, 0, sizeof(sLogFile));
        // The name is read only here, so changing it has no effect on a log that is already open.
        // On failure the text is dropped and sLogOpen stays false, which makes the next write try
        // again.
        if (!iFileOpen(LogName(), 0x18E, &sLogFile))
        {
            return;
        }
        sLogOpen = true;
    }
    iFileWrite(&sLogFile, text, len);
#else
    (void)text;
    (void)len;
#endif
}

// Report text builder: flushes to the log when it grows past kFlushAt.
struct LogBuffer
{
    // xMemMgrUsageTrackerDumpLog formats its first text straight into buf and sets len itself; len
    // must stay below 2048 for the room calculation in Add to hold.
    char buf[2048];
    u32 len = 0;

    // Appends formatted text at len. There is no destructor that writes the rest, so the owner has
    // to call Flush after the last Add.
    void Add(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        if (len > kFlushAt)
        {
            Flush();
        }
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(buf + len, sizeof(buf) - len, fmt, ap);
        va_end(ap);
        if (n > 0)
        {
            // vsnprintf returns the length the full text would have had, not what it stored. With
            // len at 1848 and a 300-character piece, only 199 characters fit, so len grows by 199
            // to 2047 and stays on the terminator, which the next piece overwrites.
            len += u32(n) < sizeof(buf) - len ? u32(n) : u32(sizeof(buf) - len - 1);
        }
    }

    void Flush()
    {
        if (len)
        {
            LogWrite(buf, len);
        }
        len = 0;
    }
};

// One line of the scrolled list of the debug page.
struct PageList
{
    // Number of the next list line, counting hidden ones too; shown counts only the printed ones.
    int line = 0;
    int shown = 0;

    // Call it once per output line, including lines that are scrolled away, because the position
    // comes from counting calls. With a top line of 3, calls 0 to 2 print nothing, calls 3 to 13
    // print, and later ones only advance the count. Text is cut to 127 characters.
    void Show(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        if (line >= sMemMgrUsageTrackerTopLine && shown < kShownLines)
        {
            char text[128];
            va_list ap;
            va_start(ap, fmt);
            std::vsnprintf(text, sizeof(text), fmt, ap);
            va_end(ap);
            xprintf("%s", text);
            shown++;
        }
        line++;
    }
};
} // namespace

// ---------------------------------------------------------------------------

void xMemMgrUsageTracker::Init()
{
    std::memset(usageByTag, 0, sizeof(usageByTag));
}

// Only adds: this method has no counterpart that takes a single block's size away again, in
// keeping with heaps that release memory by level.
void xMemMgrUsageTracker::TrackAllocation(u32 size, u32 tag)
{
    xASSERT(tag < eMemMgrTag_NumTags);
    // The range test is repeated after the assert so that a bad tag cannot index past usageByTag
    // even if execution continues.
    if (tag >= eMemMgrTag_NumTags)
    {
        return;
    }
    usageByTag[tag] += size;
    if (TrackingLevel() >= 2)
    {
        // At level 2 and above, every counted allocation writes the complete report, not just this
        // one line.
        xMemMgrUsageTrackerDumpLog("%s : Mem Allocated\n", xMemMgrUsageTrackerLookupTable[tag].tagNameString);
    }
}

// Joins this tracker's own count with the three file-wide tallies. Adding the results of two
// trackers would therefore count the outside memory twice.
u32 xMemMgrUsageTracker::GetMemUsageByTag(u32 tag)
{
    xASSERT(tag < eMemMgrTag_NumTags);
    if (tag >= eMemMgrTag_NumTags)
    {
        return 0;
    }
    return usageByTag[tag] + sMemMgrUsageTrackerPackerMallocMem[tag] + sMemMgrUsageTrackerPackerApproxRWMallocMem[tag] +
           sMemMgrUsageTrackerGenericMallocMem[tag];
}

// Sorts both tables in place by following swaps: each swap puts one entry at its final index. With
// ids 2, 0, 1 the first slot goes to 1, 0, 2 and then to 0, 1, 2, and the later slots need no
// work. Ids must be unique, since two entries with the same id would swap forever; an entry left
// out of the initialiser is zero-filled and counts as id 0.
void xMemMgrUsageTrackerInit()
{
    for (int i = 0; i < eMemMgrTag_NumTags; i++)
    {
        while (int(xMemMgrUsageTrackerLookupTable[i].tagID) != i)
        {
            int j = xMemMgrUsageTrackerLookupTable[i].tagID;
            // An id outside the table has no home index, so the entry stays where it is and the
            // loop moves on.
            if (j < 0 || j >= eMemMgrTag_NumTags)
            {
                break;
            }
            xMemMgrUsageTrackerLookup t = xMemMgrUsageTrackerLookupTable[j];
            xMemMgrUsageTrackerLookupTable[j] = xMemMgrUsageTrackerLookupTable[i];
            xMemMgrUsageTrackerLookupTable[i] = t;
        }
    }
    for (int i = 0; i < eMemMgrDeptTag_NumDepts; i++)
    {
        while (int(xMemMgrDeptLookupTable[i].deptID) != i)
        {
            int j = xMemMgrDeptLookupTable[i].deptID;
            if (j < 0 || j >= eMemMgrDeptTag_NumDepts)
            {
                break;
            }
            xMemMgrDeptLookup t = xMemMgrDeptLookupTable[j];
            xMemMgrDeptLookupTable[j] = xMemMgrDeptLookupTable[i];
            xMemMgrDeptLookupTable[i] = t;
        }
    }
    // Empties the tag stack, so any tag pushed before this call is lost.
    for (u32& slot : sMemMgrGenericMallocTag)
    {
        slot = eMemMgrTag_NumTags;
    }
    SetLogName("memtracklog.txt");
#ifdef X_DEBUG
    xDebugModeRegisterCallback(13, xMemMgrUsageTrackerCB);
#endif
}

void xMemMgrUsageTrackerShutdown()
{
    xMemMgrUsageTrackerCloseLog();
}

// Looks only at heap 0 and its current level, whichever heap is active. Allocations counted in
// heap 1's trackers do not appear in the reports.
u32 xMemMgrGetTotalMemUsageByTag(u32 tag)
{
#ifdef X_DEBUG
    xMemHeap& h = gxHeap[0];
    return h.state[h.state_idx].memoryUsed.GetMemUsageByTag(tag);
#else
    (void)tag;
    return 0;
#endif
}

// ---------------------------------------------------------------------------
// Tallies outside the engine heaps

namespace
{
// Returns the result as well as asserting, so the callers skip the array access for a bad tag
// whatever the assert does.
bool TagOK(u32 tag)
{
    xASSERT(tag < eMemMgrTag_NumTags);
    return tag < eMemMgrTag_NumTags;
}
} // namespace

void xMemMgrPackerMallocTally(u32 size, u32 tag)
{
    if (TagOK(tag))
    {
        sMemMgrUsageTrackerPackerMallocMem[tag] += size;
    }
}

// Pass the same size and tag that were tallied. The count is unsigned, so removing 150 from 100
// would wrap to a value near 4 GB instead of going negative.
void xMemMgrPackerMallocRemove(u32 size, u32 tag)
{
    if (TagOK(tag))
    {
        sMemMgrUsageTrackerPackerMallocMem[tag] -= size;
    }
}

void xMemMgrPackerApproxRWMallocTally(u32 size, u32 tag)
{
    if (TagOK(tag))
    {
        sMemMgrUsageTrackerPackerApproxRWMallocMem[tag] += size;
    }
}

void xMemMgrPackerApproxRWMallocRemove(u32 size, u32 tag)
{
    if (TagOK(tag))
    {
        sMemMgrUsageTrackerPackerApproxRWMallocMem[tag] -= size;
    }
}

void xMemMgrGenericMallocTally(u32 size, u32 tag)
{
    if (TagOK(tag))
    {
        sMemMgrUsageTrackerGenericMallocMem[tag] += size;
    }
}

void xMemMgrGenericMallocRemove(u32 size, u32 tag)
{
    if (TagOK(tag))
    {
        u32& c = sMemMgrUsageTrackerGenericMallocMem[tag];
        // Stops at zero, unlike the packer counts: removing 150 from 100 leaves 0.
        c = size > c ? 0 : c - size;
    }
}

void xMemMgrPackerStaticTally(u32, u32)
{
}

void xMemMgrPackerStaticRemove(u32, u32)
{
}

// ---------------------------------------------------------------------------
// Generic-malloc tag stack

namespace
{
// Returns kTagStackSize when no slot is free, which the callers read as a full stack of depth 8.
int FirstEmptyTagSlot()
{
    for (int i = 0; i < kTagStackSize; i++)
    {
        if (sMemMgrGenericMallocTag[i] == eMemMgrTag_NumTags)
        {
            return i;
        }
    }
    return kTagStackSize;
}
} // namespace

// The tag must not be eMemMgrTag_NumTags, because storing that value leaves the slot empty. When
// the stack is full nothing is stored, so a refused push must not be matched by a pop, which would
// remove an earlier tag.
void xMemMgrGenericMallocPushTag(u32 tag)
{
    int slot = FirstEmptyTagSlot();
    if (slot >= kTagStackSize)
    {
        xFAIL("sMemMgrGenericMallocTag stack full, can't push another tag");
        return;
    }
    sMemMgrGenericMallocTag[slot] = tag;
}

// Returns the most recent tag: with two slots filled the first empty index is 2, so slot 1 is
// read. On an empty stack the result is eMemMgrTag_NumTags, which the tally functions reject, so
// check it before tallying.
u32 xMemMgrGenericMallocGetTag()
{
    int slot = FirstEmptyTagSlot();
    return slot == 0 ? u32(eMemMgrTag_NumTags) : sMemMgrGenericMallocTag[slot - 1];
}

void xMemMgrGenericMallocPopTag()
{
    int slot = FirstEmptyTagSlot();
    if (slot == 0)
    {
        xFAIL("Tried to pop without a corresponding push");
        return;
    }
    sMemMgrGenericMallocTag[slot - 1] = eMemMgrTag_NumTags;
}

// True when every push has been matched by a pop.
bool xMemMgrGenericMallocVerifyClearTag()
{
    return FirstEmptyTagSlot() == 0;
}

// ---------------------------------------------------------------------------
// Departments

void xMemMgrSetDeptMaxMem(u32 dept, u32 maxMem)
{
    xASSERT(dept < eMemMgrDeptTag_NumDepts);
    if (dept < eMemMgrDeptTag_NumDepts)
    {
        // Indexes by department id, so call it after start-up has sorted the table; earlier, the
        // value could land on another department's entry.
        xMemMgrDeptLookupTable[dept].maxMem = maxMem;
    }
}

// The caller's array needs one element per department. Tags are matched to departments through the
// sorted lookup table, and an entry with an out-of-range department is left out of all totals.
void xMemMgrUsageTrackerGetDeptTotals(u32 totals[4])
{
    for (int d = 0; d < eMemMgrDeptTag_NumDepts; d++)
    {
        totals[d] = 0;
    }
    for (u32 t = 0; t < eMemMgrTag_NumTags; t++)
    {
        u32 dept = xMemMgrUsageTrackerLookupTable[t].deptID;
        if (dept < eMemMgrDeptTag_NumDepts)
        {
            totals[dept] += xMemMgrGetTotalMemUsageByTag(t);
        }
    }
}

// ---------------------------------------------------------------------------
// Usage log

void xMemMgrUsageTrackerDumpLog(const char* fmt, ...)
{
#ifdef X_DEBUG
    LogBuffer b;
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(b.buf, sizeof(b.buf), fmt, ap);
    va_end(ap);
    // Keeps len at the number of characters really stored: a format error gives 0, and text that
    // was too long gives 2047. In the second case the next Add flushes before it writes.
    b.len = n < 0 ? 0 : (u32(n) < sizeof(b.buf) ? u32(n) : u32(sizeof(b.buf) - 1));

    u32 totals[4];
    xMemMgrUsageTrackerGetDeptTotals(totals);
    b.Add("***MEMORY USAGE***\n\n");
    for (int d = 0; d < eMemMgrDeptTag_NumDepts; d++)
    {
        // Dividing by 1024 drops the remainder, so tag lines need not add up to their department.
        // Two tags of 1023 bytes each show 0 K, while their department shows 1 K.
        b.Add("*** %-24s %-5d K ***\n", xMemMgrDeptLookupTable[d].deptNameString, (int)(totals[d] / 1024));
    }
    b.Add("\n");
    for (int d = 0; d < eMemMgrDeptTag_NumDepts; d++)
    {
        b.Add("\n*** %-24s %-5d K ***\n\n", xMemMgrDeptLookupTable[d].deptNameString, (int)(totals[d] / 1024));
        for (u32 t = 0; t < eMemMgrTag_NumTags; t++)
        {
            if (xMemMgrUsageTrackerLookupTable[t].deptID == d)
            {
                b.Add("%-28s %-5d K\n", xMemMgrUsageTrackerLookupTable[t].tagNameString,
                      (int)(xMemMgrGetTotalMemUsageByTag(t) / 1024));
            }
        }
    }
    b.Add("\n");
    // Writes out what is still buffered; without it the end of the report would be lost.
    b.Flush();
#else
    (void)fmt;
#endif
}

void xMemMgrUsageTrackerSetDumpFile(char* name)
{
    SetLogName(name);
}

void xMemMgrUsageTrackerCloseLog()
{
#ifdef X_DEBUG
    // Does nothing when no log is open, so it can be called repeatedly. A later write opens the
    // log again under the current name, which is how a new dump file name takes effect.
    if (sLogOpen)
    {
        iFileClose(&sLogFile);
        sLogOpen = false;
    }
#endif
}

// ---------------------------------------------------------------------------
// Debug mode 13

#ifdef X_DEBUG
namespace
{
// The debug pad's buttons, held and newly pressed.
u32 DebugPadHeld()
{
    return xDebugPadHeld(XDEBUG_PAD_DEBUG);
}

u32 DebugPadPressed()
{
    return xDebugPadPressed(XDEBUG_PAD_DEBUG);
}
} // namespace
#endif

void xMemMgrUsageTrackerCB()
{
#ifdef X_DEBUG
    xprintf("*MEMORY USAGE*\n");
    xprintf("*USE DPAD UP AND DOWN TO SCROLL*\n");
    if (sMemMgrTrckLogDisplayDumpedDelay > 0)
    {
        xprintf("*DUMPED TO LOG*\n\n");
        sMemMgrTrckLogDisplayDumpedDelay--;
    }
    else
    {
        xprintf("*PRESS A (OR EQUIV) TO DUMP TO LOG*\n\n");
    }
    u32 totals[4];
    xMemMgrUsageTrackerGetDeptTotals(totals);
    for (int d = 0; d < eMemMgrDeptTag_NumDepts; d++)
    {
        xprintf("*** %-24s %-5d K ***\n", xMemMgrDeptLookupTable[d].deptNameString, (int)(totals[d] / 1024));
    }
    xprintf("\n");

    // The list walks all departments and tags on every call and leaves it to Show to pick the
    // visible window.
    PageList list;
    for (int d = 0; d < eMemMgrDeptTag_NumDepts; d++)
    {
        list.Show("\n");
        list.Show("*** %-24s %-5d K ***\n", xMemMgrDeptLookupTable[d].deptNameString, (int)(totals[d] / 1024));
        list.Show("\n");
        for (u32 t = 0; t < eMemMgrTag_NumTags; t++)
        {
            if (xMemMgrUsageTrackerLookupTable[t].deptID == d)
            {
                list.Show("%-28s %-5d K\n", xMemMgrUsageTrackerLookupTable[t].tagNameString,
                          (int)(xMemMgrGetTotalMemUsageByTag(t) / 1024));
            }
        }
    }

    // Input is read after drawing, so a scroll step or the dump message appears on the next call.
    // Scrolling uses the held state and moves one line per call, whereas the dump uses the newly
    // pressed state, so keeping the button down does not write a report every time.
    u32 held = DebugPadHeld();
    if ((held & 0x10) && sMemMgrUsageTrackerTopLine > 0)
    {
        sMemMgrUsageTrackerTopLine--;
    }
    else if ((held & 0x40) && sMemMgrUsageTrackerTopLine < kListLines - 1)
    {
        // The top line ends at 91, where the eleven visible lines are 91 to 101: the last of the
        // 12 department and 90 tag lines, counted from 0. Changing kShownLines or the number of
        // tags moves this end point.
        sMemMgrUsageTrackerTopLine++;
    }
    else if (DebugPadPressed() & 0x10000)
    {
        xMemMgrUsageTrackerDumpLog("Dumped by request at tweak menu\n");
        sMemMgrTrckLogDisplayDumpedDelay = 100;
    }
#endif
}

// ---------------------------------------------------------------------------

void xMem_DB_DispStatSum()
{
#ifdef X_DEBUG
    const xMemHeap& h = gxHeap[0];
    const xHeapState& sp = h.state[h.state_idx];
    DBprintf(DBML_DISP, "\n\n\n\n");
    DBprintf(DBML_DISP, "Summary:   %9d / %9d [%5.2f %%]\n", (int)sp.used, (int)h.size,
             h.size ? 100.0 * sp.used / h.size : 0.0);
    // The 100.0 factor comes first so the division is done in floating point; dividing the
    // integers first would give 0 for any part smaller than the whole. For example, 512 wasted of
    // 2048 used prints 25.00. The test on used avoids dividing by zero on an empty level.
    DBprintf(DBML_DISP, "Overhead:  %9d / %9d [%5.2f %%]\n", (int)sp.wasted, (int)sp.used,
             sp.used ? 100.0 * sp.wasted / sp.used : 0.0);
#endif
}
