/*
 * Holds the scene's single table of surface objects: init allocates and numbers it, lookups go by
 * index, and save and load cover the object head alone.
 */
#include "xSurface.h"

#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"

#include <cstring>
#include <new>

namespace
{
xSurface* surfs = nullptr;
u16 nsurfs = 0;
} // namespace

void xSurfaceInit(u16 count)
{
    nsurfs = count;
    surfs = nullptr;
    if (count == 0)
    {
        return;
    }
    void* mem = xMemAlloc(gActiveHeap, (u32)count * (u32)sizeof(xSurface), 16, eMemMgrTag_Scene, 0, __FILE_NAME__,
                          __FUNCTION__, __LINE__);
    xASSERTMSG(mem != nullptr && mem != XMEM_ZERO_SIZE_PTR, "surfs");
    // On failure the count goes back to 0, so it agrees with the null table.
    if (mem == nullptr || mem == XMEM_ZERO_SIZE_PTR)
    {
        nsurfs = 0;
        return;
    }
    std::memset(mem, 0, (size_t)count * sizeof(xSurface));
    surfs = static_cast<xSurface*>(mem);
    for (u16 i = 0; i < count; i++)
    {
        // Construction runs the member initialisers over the zeroed memory; idx is set afterwards
        // because construction would overwrite it.
        new (&surfs[i]) xSurface{};
        surfs[i].idx = i;
    }
}

void xSurfaceExit()
{
}

void xSurfaceReset(xSurface*)
{
}

u16 xSurfaceGetNumSurfaces()
{
    return nsurfs;
}

xSurface* xSurfaceGetByIdx(u16 n)
{
    if (surfs == nullptr)
    {
        return nullptr;
    }
    xASSERT(n < nsurfs);
    return n < nsurfs ? &surfs[n] : nullptr;
}

void xSurfaceSave(xSurface* surf, xSerial* s)
{
    xBaseSave(surf, s);
}

void xSurfaceLoad(xSurface* surf, xSerial* s)
{
    xBaseLoad(surf, s);
}
