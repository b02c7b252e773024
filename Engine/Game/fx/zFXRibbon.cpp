/*
 * Lends out ribbons created once at scene entry, tracking each loan with a flag in an array
 * parallel to the pool. Giving a ribbon back clears just its flag; the joints stay, so the trail
 * can fade, until zFXRibbonPoolNew lends it again and wipes them.
 */
#include "zFXRibbon.h"

#include "xDebug.h"
#include "xMemMgr.h"

#include <cfloat>

namespace
{
// Counts the ribbons really created, which may be fewer than asked for; the loops and accessors
// rely on it as their bound.
u32 ribbonCount = 0;
xFXRibbon::ribbon** ribbonPool = nullptr;
u8* ribbonInUse = nullptr;

s32 IndexOf(const xFXRibbon::ribbon* r)
{
    for (u32 i = 0; i < ribbonCount; i++)
    {
        if (ribbonPool[i] == r)
        {
            return s32(i);
        }
    }
    return -1;
}
} // namespace

void zFXRibbonPoolInit(u32 count)
{
    ribbonCount = 0;
    ribbonPool = nullptr;
    ribbonInUse = nullptr;
    if (count == 0)
    {
        return;
    }
    ribbonPool = static_cast<xFXRibbon::ribbon**>(xMemAlloc(
        gActiveHeap, count * u32(sizeof(void*)), 0, eMemMgrTag_FXRibbon, 0, "zFXRibbon.cpp", __FUNCTION__, __LINE__));
    ribbonInUse = static_cast<u8*>(
        xMemAlloc(gActiveHeap, count, 0, eMemMgrTag_FXRibbon, 0, "zFXRibbon.cpp", __FUNCTION__, __LINE__));
    // ribbonCount is still 0 here, so a failed pool acts as an empty one.
    if (ribbonPool == nullptr || ribbonInUse == nullptr)
    {
        xFAIL("No memory for the ribbon pool\n");
        return;
    }
    for (u32 i = 0; i < count; i++)
    {
        xFXRibbon::ribbon* r = xFXRibbon::create();
        if (r == nullptr)
        {
            break;
        }
        xFXRibbon::set_default_config(r);
        ribbonPool[i] = r;
        ribbonInUse[i] = 0;
        // Raised one by one, so if create() fails midway the ribbons made so far remain usable.
        ribbonCount = i + 1;
    }
}

xFXRibbon::ribbon* zFXRibbonPoolNew()
{
    s32 pick = -1;
    // First choice is a free ribbon without joints, as lending it cuts no visible trail short.
    for (u32 i = 0; i < ribbonCount && pick < 0; i++)
    {
        if (ribbonInUse[i] == 0 && xFXRibbon::joints(ribbonPool[i], nullptr) == 0)
        {
            pick = s32(i);
        }
    }
    f32 least = FLT_MAX;
    if (pick < 0)
    {
        s32 best = -1;
        for (u32 i = 0; i < ribbonCount; i++)
        {
            if (ribbonInUse[i] != 0)
            {
                continue;
            }
            const f32 left = xFXRibbon::time_remaining(ribbonPool[i]);
            // The test on `best` accepts the first free ribbon whatever its time left, so a free
            // one is always found if there is one.
            if (left < least || best < 0)
            {
                least = left;
                best = s32(i);
            }
        }
        pick = best;
    }
    if (pick < 0)
    {
        xFAIL("All streaks are in use, increase size, or disable this assert (program can still run fine if you "
              "skip this)");
        return nullptr;
    }
    xFXRibbon::ribbon* r = ribbonPool[pick];
    xFXRibbon::clear(r);
    ribbonInUse[pick] = 1;
    return r;
}

void zFXRibbonPoolDelete(xFXRibbon::ribbon*& ribbon)
{
    if (ribbon == nullptr)
    {
        return;
    }
    const s32 index = IndexOf(ribbon);
    if (index < 0)
    {
        // Not one of ours: whatever the caller holds is not our business.
        xFAIL("Trying to delete something that is not in the ribbon pool");
        return;
    }
    ribbonInUse[index] = 0;
    ribbon = nullptr;
}

// The borrowers' own pointers are not nulled; they must drop them, since these ribbons can now be
// lent to others.
void zFXRibbonPool_SceneReset()
{
    for (u32 i = 0; i < ribbonCount; i++)
    {
        ribbonInUse[i] = 0;
    }
}

void zFXRibbonPoolExit()
{
    ribbonCount = 0;
    ribbonPool = nullptr;
    ribbonInUse = nullptr;
    xFXRibbon::scene_exit();
}

u32 zFXRibbon_internal::count()
{
    return ribbonCount;
}

xFXRibbon::ribbon* zFXRibbon_internal::at(u32 i)
{
    return i < ribbonCount ? ribbonPool[i] : nullptr;
}

bool zFXRibbon_internal::in_use(u32 i)
{
    return i < ribbonCount && ribbonInUse[i] != 0;
}
