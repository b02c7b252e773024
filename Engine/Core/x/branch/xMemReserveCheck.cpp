// The branch build's allocator check of the current scene's memory reserve.

#ifdef X_BRANCH

#include "xMemReserveCheck.h"

#include "iMemMgr.h"
#include "xDebug.h"
#include "xMemMgrUsageTracker.h"
#include "zGameCalls.h"

namespace
{
bool sReserveWarned = false;

int PrintableInt(s64 v)
{
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < -0x7FFFFFFF - 1 ? -0x7FFFFFFF - 1 : (int)v);
}
} // namespace

bool xMemReserveAvailable(s64* available)
{
    s64 reserveKB = 0;
    if (!zSceneCurrentMemReserve(&reserveKB))
    {
        return false;
    }
    // In 64 bits: a reserve of 2 GiB or more would wrap in 32.
    s64 reservedMem = reserveKB * 1024;
    s64 availMem = (s64)iMemMgrGetMinFreeSpace();
    // The decal kit's usage is added in kilobytes to the free bytes, as the
    // warning's condition has always read.
    *available = availMem + (s64)(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_DecalRWMalloc) / 1024) - reservedMem;
    return true;
}

void xMemReserveCheck(u32 size)
{
    if (sReserveWarned)
    {
        return;
    }
    s64 available = 0;
    if (!xMemReserveAvailable(&available) || available > (s64)size)
    {
        return;
    }
    sReserveWarned = true;
#ifdef X_DEBUG
    xASSERT_REPORT_(
        "(availMem + (xMemMgrGetTotalMemUsageByTag( eMemMgrTag_DecalRWMalloc )/1024) - reservedMem) > (S32) size",
        "Ran out of reserved memory!\nTrying to allocate %d bytes, but only %d available", (int)size,
        PrintableInt(available));
#else
    (void)PrintableInt;
#endif
}

bool xMemReserveWarned()
{
    return sReserveWarned;
}

void xMemReserveResetWarning()
{
    sReserveWarned = false;
}

#endif
