#include "xUpdateCull.h"

#include "xDebug.h"
#include "xGroup.h"
#include "xMemMgr.h"

namespace
{
void* Alloc(u32 size)
{
    void* mem = xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_Scene, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
    return mem == XMEM_ZERO_SIZE_PTR ? nullptr : mem;
}

s32 IndexOf(const xUpdateCullMgr* mgr, const void* ent)
{
    for (u32 i = 0; i < mgr->entCount; i++)
    {
        if (mgr->ent[i] == ent)
        {
            return (s32)i;
        }
    }
    return -1;
}
} // namespace

xUpdateCullMgr* xUpdateCull_Init(void** ent, u32 entCount, xGroup** group, u32 groupCount)
{
    xUpdateCullMgr* mgr = static_cast<xUpdateCullMgr*>(Alloc(sizeof(xUpdateCullMgr)));
    xASSERT(mgr);
    if (!mgr)
    {
        return nullptr;
    }
    mgr->ent = ent;
    mgr->entCount = ent ? entCount : 0;
    mgr->groupCount = groupCount;
    if (mgr->entCount)
    {
        mgr->entGroup = static_cast<s32*>(Alloc(mgr->entCount * (u32)sizeof(s32)));
        mgr->cb = static_cast<xUpdateCullEntCallback*>(Alloc(mgr->entCount * (u32)sizeof(xUpdateCullEntCallback)));
        mgr->cbdata = static_cast<u32*>(Alloc(mgr->entCount * (u32)sizeof(u32)));
        if (!mgr->entGroup || !mgr->cb || !mgr->cbdata)
        {
            mgr->entCount = 0;
        }
    }
    for (u32 i = 0; i < mgr->entCount; i++)
    {
        mgr->entGroup[i] = -1;
        mgr->cb[i] = xUpdateCull_AlwaysTrueCB;
    }
    for (u32 g = 0; g < groupCount && group; g++)
    {
        const u32 n = xGroupGetCount(group[g]);
        for (u32 k = 0; k < n; k++)
        {
            const s32 idx = IndexOf(mgr, xGroupGetItemPtr(group[g], k));
            if (idx >= 0)
            {
                mgr->entGroup[idx] = (s32)g;
            }
        }
    }
    return mgr;
}

void xUpdateCull_SetCB(xUpdateCullMgr* mgr, void* ent, xUpdateCullEntCallback cb, u32 data)
{
    if (!mgr)
    {
        return;
    }
    const s32 idx = IndexOf(mgr, ent);
    if (idx >= 0)
    {
        mgr->cb[idx] = cb;
        mgr->cbdata[idx] = data;
    }
}

u32 xUpdateCull_AlwaysTrueCB(void*, u32)
{
    return 1;
}

u32 xUpdateCull_DistanceSquaredCB(void*, u32)
{
    // Without the camera distance every entity stays in range.
    return 1;
}

void xUpdateCull_Update(xUpdateCullMgr*, u32)
{
}

void xUpdateCull_Reset(xUpdateCullMgr*)
{
}
