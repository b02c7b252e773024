#include "zNPCWalls.h"

#include "xDebug.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xMovePoint.h"
#include "xpkrschema.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstring>
#include <new>

void zNPCWalls::InitDynamic(void* record, xDynAsset* asset, u32 size)
{
    xASSERT(record);
    xASSERT(asset);
    if (!record || !asset)
    {
        return;
    }
    zNPCWalls* w = new (record) zNPCWalls();
    w->npcWallsAsset = nullptr;
    w->walls = nullptr;
    w->numberOfWalls = 0;
    const bool whole = xDynAssetCheck<zNPCWallsAsset>(asset, size);
    if (size >= sizeof(xDynAsset))
    {
        xBaseInit(w, &asset->base);
    }
    w->eventFunc = nullptr;
    // A short asset: the object exists, without walls and without links.
    if (!whole)
    {
        w->linkCount = 0;
        w->link = nullptr;
        return;
    }
    w->npcWallsAsset = reinterpret_cast<zNPCWallsAsset*>(asset);
}

void zNPCWalls::InitDynamic(xBase& place, xDynAsset& asset, unsigned long size)
{
    InitDynamic(static_cast<void*>(&place), &asset, u32(size));
}

void zNPCWalls::Setup(xBase* walls)
{
    if (walls && walls->baseType == eBaseTypeNPCWalls)
    {
        static_cast<zNPCWalls*>(walls)->Setup();
    }
}

void zNPCWalls::Setup()
{
    walls = nullptr;
    numberOfWalls = 0;
    if (!npcWallsAsset)
    {
        return;
    }
    if (npcWallsAsset->npcWallsGroup == 0)
    {
        xFAIL("There are no walls group attached to NPC Walls widget");
        return;
    }
    xBase* g = zSceneFindObject(npcWallsAsset->npcWallsGroup);
    if (!g || g->baseType != eBaseTypeGroup)
    {
        xFAIL("The widget attached to the NPC walls is not a group!");
        return;
    }
    Initialize(reinterpret_cast<xGroup*>(g), (npcWallsAsset->flags & 1) != 0);
}

void zNPCWalls::Initialize(xGroup* group, bool forward)
{
    walls = nullptr;
    numberOfWalls = 0;
    if (!group)
    {
        return;
    }
    const u32 n = xGroupGetCount(group);
    if (n == 0)
    {
        return;
    }
    const u32 bytes = u32(sizeof(zWall)) * n;
    void* mem = xMemAlloc(gActiveHeap, bytes, 16, eMemMgrTag_NPCWalls, 0, __FILE_NAME__, __func__, __LINE__);
    if (!mem)
    {
        return;
    }
    std::memset(mem, 0, bytes);
    walls = static_cast<zWall*>(mem);
    numberOfWalls = s32(n);
    for (u32 i = 0; i < n; i++)
    {
        xBase* item = static_cast<xBase*>(xGroupGetItemPtr(group, i));
        if (!item)
        {
            continue;
        }
        if (item->baseType != eBaseTypeMovePoint)
        {
            xFAIL("This NPC Walls group contains a non move point.");
            continue;
        }
        xMovePoint* p = static_cast<xMovePoint*>(item);
        xMovePoint* c = (p->asset && p->asset->numPoints > 0) ? xMovePointGetPoint(p, 0) : nullptr;
        if (!c || !p->pos || !c->pos)
        {
            xFAIL("This NPC Wall point is not connected.");
            continue;
        }
#ifdef X_BRANCH
        if (forward)
        {
            walls[i].InitializeXZ(*p->pos, *c->pos);
        }
        else
        {
            walls[i].InitializeXZ(*c->pos, *p->pos);
        }
#else
        if (forward)
        {
            walls[i].Initialize(p->pos, c->pos);
        }
        else
        {
            walls[i].Initialize(c->pos, p->pos);
        }
#endif
    }
}

#ifndef X_BRANCH
// The branch build's ground-plane walls are in their own file.
void zNPCWalls::zWall::Initialize(const xVec3* a, const xVec3* b)
{
    x = a->x;
    z = a->z;
    dx = b->x - a->x;
    dz = b->z - a->z;
    length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f)
    {
        nx = dz / length;
        nz = -dx / length;
    }
    else
    {
        nx = nz = 0.0f;
    }
}

bool zNPCWalls::zWall::Intersects(const xVec3& s, const xVec3& m, f32& t, xVec3& point) const
{
    const f32 denom = m.x * dz - m.z * dx;
    if (denom == 0.0f)
    {
        t = 0.0f;
        return false;
    }
    const f32 u = ((s.z - z) * m.x - (s.x - x) * m.z) / denom;
    const f32 tt = ((s.z - z) * dx - (s.x - x) * dz) / denom;
    if (!(u >= 0.0f && u < 1.0f) || !(tt >= 0.0f && tt < 1.0f))
    {
        t = 0.0f;
        return false;
    }
    t = tt;
    point = {s.x + m.x * tt, s.y + m.y * tt, s.z + m.z * tt};
    return true;
}

bool zNPCWalls::Intersects(const xVec3& start, const xVec3& move, f32& t, xVec3& point, xVec3& normal) const
{
    f32 best = 1e38f;
    const zWall* hit = nullptr;
    xVec3 hitPoint = {};
    for (s32 i = 0; walls && i < numberOfWalls; i++)
    {
        f32 wt;
        xVec3 p;
        if (walls[i].Intersects(start, move, wt, p) && wt < best)
        {
            best = wt;
            hit = &walls[i];
            hitPoint = p;
        }
    }
    if (!hit)
    {
        return false;
    }
    t = best;
    point = hitPoint;
    normal = {hit->nx, 0.0f, hit->nz};
    return true;
}
#endif

void zNPCWallsRegisterSchemas()
{
    static const xPKRSchemaStep layout[] = {xPKRS_U32(2), xPKRS_LinksAtEnd(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zNPCWallsAsset::type_name()), layout);
}
