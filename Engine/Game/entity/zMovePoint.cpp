/*
 * Owns the scene's array of move points and connects them to the scene. zSceneInitFunc_MovePoint
 * allocates the array, then checks, initialises and registers a point for each usable asset;
 * set-up, reset, save and load pass on to the xMovePoint functions. The array pointer and its
 * count are file-wide state that the lookups read, and ForgetPool clears both when the memory
 * goes.
 */
#include "zMovePoint.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zScene.h"

#include <cstring>

namespace
{
// Both change together: a null list goes with a count of 0.
zMovePoint* g_mvpt_list = nullptr;
s32 g_mvpt_cnt = 0;

// The array goes with its memory level: forget it when the level is popped.
void ForgetPool(void* pool)
{
    // A newer array may have been registered by the time an older one is released, so only the
    // current one is forgotten.
    if (pool == g_mvpt_list)
    {
        g_mvpt_list = nullptr;
        g_mvpt_cnt = 0;
    }
}

// 'MVPT': the record, the ids of the linked points, the links.
const xPKRSchemaStep s_idSchema[] = {xPKRS_U32(1), xPKRS_End()};
// The tail takes its length from numPoints, so that field has to be converted before the ids are
// reached.
const xPKRSchemaStep s_movePointSchema[] = {xPKRS_BaseHead(),
                                            xPKRS_F32(3),
                                            xPKRS_U16(1),
                                            xPKRS_U8(4),
                                            xPKRS_U16(1),
                                            xPKRS_F32(3),
                                            xPKRS_Tail(offsetof(xMovePointAsset, numPoints), 2, s_idSchema),
                                            xPKRS_Links(),
                                            xPKRS_End()};
} // namespace

zMovePoint* zMovePoint_GetMemPool(s32 count, u32 tag)
{
    // Cleared before allocating, so a failed or empty request leaves no pointer to the previous
    // scene's array.
    g_mvpt_list = nullptr;
    g_mvpt_cnt = 0;
    if (count <= 0)
    {
        return nullptr;
    }
    // Room for the release link behind the points.
    const u32 bytes = u32(count) * u32(sizeof(zMovePoint));
    void* mem = xMemAlloc(gActiveHeap, bytes + XMEM_FREELINK_SIZE, s32(alignof(zMovePoint)), tag, 0, __FILE_NAME__,
                          __FUNCTION__, __LINE__);
    if (mem == nullptr || mem == XMEM_ZERO_SIZE_PTR)
    {
        return nullptr;
    }
    std::memset(mem, 0, bytes);
    // Registers ForgetPool to run on release. `bytes` excludes the extra link space, which was
    // requested on top of the points.
    xMemAllocFreeable(mem, s32(bytes), ForgetPool, mem);
    g_mvpt_list = static_cast<zMovePoint*>(mem);
    g_mvpt_cnt = count;
    return g_mvpt_list;
}

zMovePoint* zMovePoint_GetInst(s32 n)
{
    xASSERT(g_mvpt_list);
    // The assertion prints its condition as written here.
    // clang-format off
    xVALIDATE(n<g_mvpt_cnt, nullptr);
    // clang-format on
    if (!g_mvpt_list || n < 0)
    {
        return nullptr;
    }
    return &g_mvpt_list[n];
}

// Slots skipped during creation keep a null asset, so a null argument is refused instead of
// matching one of them.
zMovePoint* zMovePoint_FindByAsset(const void* asset)
{
    for (s32 i = 0; asset && g_mvpt_list && i < g_mvpt_cnt; i++)
    {
        if (g_mvpt_list[i].asset == asset)
        {
            return &g_mvpt_list[i];
        }
    }
    return nullptr;
}

void zMovePointInit(zMovePoint* m, xMovePointAsset* asset)
{
    xMovePointInit(m, asset);
    m->eventFunc = zMovePointEventCB;
    // The links lie behind the id list, so their offset depends on it: 3 ids push them 12 bytes
    // past the record.
    m->link = m->linkCount ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(asset) +
                                                                 sizeof(xMovePointAsset) + 4 * asset->numPoints)
                           : nullptr;
    m->dbdraw_inprog = 0;
}

void zMovePointSetup(zMovePoint* m, zScene* s)
{
    xMovePointSetup(m, s);
}

void zMovePointSetup(xBase* point, zScene* s)
{
    if (point && point->baseType == eBaseTypeMovePoint)
    {
        zMovePointSetup(static_cast<zMovePoint*>(point), s);
    }
}

void xMovePointSplineSetup(xBase* point)
{
    if (point && point->baseType == eBaseTypeMovePoint)
    {
        xMovePointSplineSetup(static_cast<xMovePoint*>(point));
    }
}

void zMovePointReset(zMovePoint* m)
{
    xMovePointReset(m);
}

void zMovePointSave(zMovePoint* m, xSerial* s)
{
    xMovePointSave(m, s);
}

void zMovePointLoad(zMovePoint* m, xSerial* s)
{
    xMovePointLoad(m, s);
}

const xVec3* zMovePointGetPos(const zMovePoint* m)
{
    return xMovePointGetPos(m);
}

// On and off change the point's flag, both reset events restore it through zMovePointReset, and
// other events, arrival included, change nothing here. The result is 1 in every case.
s32 zMovePointEventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERT(to);
    if (!to)
    {
        return 1;
    }
    zMovePoint* m = static_cast<zMovePoint*>(to);
    switch (event)
    {
    case eEventOn:
        m->on = 1;
        break;
    case eEventOff:
        m->on = 0;
        break;
    case eEventReset:
    case eEventDebugReset:
        zMovePointReset(m);
        break;
    case eEventArrive:
    default:
        break;
    }
    return 1;
}

// The returned index grows only for points that were created. A missing or damaged asset leaves
// its zero-filled slot in the array, so slot numbers still match asset numbers while object
// indices stay without gaps.
u32 zSceneInitFunc_MovePoint(zScene* s, zSceneObjectInstanceDesc* desc, u32 index)
{
    if (!s || !desc || desc->baseType < 0 || desc->baseType >= eBaseTypeCount)
    {
        return index;
    }
    const s32 n = s32(s->baseCount[desc->baseType]);
    zMovePoint* pool = zMovePoint_GetMemPool(n, eMemMgrTag_Scene);
    s->baseList[desc->baseType] = pool;
    if (!pool)
    {
        return index;
    }
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        xMovePointAsset* asset = static_cast<xMovePointAsset*>(xSTFindAssetByType(desc->assetType, i, &size));
        if (!asset)
        {
            OSReport("...WARNING zSceneInitFunc_MovePoint:;unable to find asset for object idx %d, base type %d\n", i,
                     desc->baseType);
            continue;
        }
        // The ids and links must lie inside the asset.
        if (size < sizeof(xMovePointAsset) || size < xMovePointAssetSize(asset->numPoints, asset->base.linkCount))
        {
            OSReport("...WARNING zSceneInitFunc_MovePoint:;move point asset 0x%08X is damaged (%u bytes); not used\n",
                     asset->base.id, size);
            continue;
        }
        zMovePoint* m = &pool[i];
        zSceneSet(m, s32(index));
        zMovePointInit(m, asset);
        // Comes after zMovePointInit because the table is keyed by the point's id.
        zSceneObjHashtableAdd(m->id, m);
        index++;
    }
    return index;
}

void zMovePointRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("MVPT"), s_movePointSchema);
}
