/*
 * Turns waypoint assets into a linked graph and picks a walker's steps through it. Init reserves
 * the link array, and Setup fills it from the asset's ids, sums the weights and writes itself into
 * each successor's prev. The spline step reads both nodes and prev, so it has to come after Setup
 * has run on the points around a curved leg. Choosing a next point relies on the same array and
 * weight sum. Positions are read through a pointer into the asset, which must therefore outlive
 * the point.
 */
#include "xMovePoint.h"

#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xRand.h"
#include "xScene.h"
#include "xSpline.h"
#include "zBase.h"

namespace
{
// Samples per segment of a curved leg's arc table.
constexpr u32 k_LEG_ARC_SAMPLES = 20;

// A null link weighs 0 both in Setup's sum and in the draw of xMovePointGetNext, which keeps the
// two in step.
u16 Weight(const xMovePoint* m)
{
    return (m && m->asset) ? m->asset->wt : 0;
}

bool IsControlPoint(const xMovePoint* m)
{
    return m->asset && m->asset->bezIndex != 0;
}
} // namespace

void xMovePointInit(xMovePoint* m, xMovePointAsset* asset)
{
    xBaseInit(m, &asset->base);
    m->asset = asset;
    m->pos = &asset->pos;
    m->on = asset->on;
    m->delay = asset->delay;
    m->spl = nullptr;
    m->prev = nullptr;
    m->node_wt_sum = 0;
    m->start_point_of_id = 0;
    m->nodes = nullptr;
    if (asset->numPoints > 0)
    {
        void* mem = xMemAlloc(gActiveHeap, u32(asset->numPoints * sizeof(xMovePoint*)), 0, eMemMgrTag_MovePoint, 0,
                              __FILE_NAME__, __FUNCTION__, __LINE__);
        // The allocator's zero-size marker becomes null, so the null tests on nodes cover it too.
        m->nodes = mem == XMEM_ZERO_SIZE_PTR ? nullptr : static_cast<xMovePoint**>(mem);
    }
}

void xMovePointSetup(xMovePoint* m, xScene* sc)
{
    xASSERT(m);
    xASSERT(sc);
    if (!m)
    {
        return;
    }
    xASSERT(m->asset);
    // Starting from 0 keeps a repeated Setup from counting the weights twice.
    m->node_wt_sum = 0;
    if (!m->asset || !m->nodes)
    {
        return;
    }
    const u32* ids = xMovePointAssetIDs(m->asset);
    for (u32 idx = 0; idx < m->asset->numPoints; idx++)
    {
        const u32 id = ids[idx];
        xBase* b = sc ? xSceneResolvID(sc, id) : nullptr;
        // Only a move point can be walked to; anything else under the id
        // counts as missing. A missing point takes no weight and is never
        // chosen.
        m->nodes[idx] = (b && b->baseType == eBaseTypeMovePoint) ? static_cast<xMovePoint*>(b) : nullptr;
        xASSERTMSG(m->nodes[idx], "Move point ID %08X is not found!", id);
        if (m->nodes[idx])
        {
            m->node_wt_sum += Weight(m->nodes[idx]);
            // When several points link to one control point, the last one set up becomes the start
            // of its curve.
            m->nodes[idx]->prev = m;
        }
    }
}

void xMovePointSplineSetup(xMovePoint* m)
{
    // A second control point builds nothing itself, and an existing curve is kept.
    if (!m || !m->asset || m->asset->bezIndex != 1 || m->spl)
    {
        return;
    }
    xASSERT(m->prev);
    xASSERT(m->nodes);
    if (!m->prev || !m->nodes)
    {
        return;
    }
    xASSERT(m->nodes[0]);
    if (!m->nodes[0])
    {
        return;
    }
    const xMovePoint* w0 = m->prev;
    const xMovePoint* w1 = m;
    const xMovePoint* w2 = m->nodes[0];
    xVec3 points[2];
    xVec3 ctrl1;
    xVec3 ctrl2;
    points[0] = *w0->pos;
    if (IsControlPoint(w2))
    {
        // Two control points: the cubic from w0 to w3.
        xASSERT(w2->nodes);
        if (!w2->nodes)
        {
            return;
        }
        xASSERT(w2->nodes[0]);
        if (!w2->nodes[0])
        {
            return;
        }
        const xMovePoint* w3 = w2->nodes[0];
        points[1] = *w3->pos;
        ctrl1 = *w1->pos;
        ctrl2 = *w2->pos;
    }
    else
    {
        // One control point: the quadratic w0, w1, w2 raised to a cubic.
        points[1] = *w2->pos;
        const xVec3& p0 = *w0->pos;
        const xVec3& p1 = *w1->pos;
        const xVec3& p2 = *w2->pos;
        // With x values 0, 3, 0 both inner controls get x = 2, and the cubic's midpoint is (3*2 +
        // 3*2) / 8 = 1.5, the same as the quadratic's 3 / 2.
        ctrl1.assign(p0.x / 3.0f + 2.0f * p1.x / 3.0f, p0.y / 3.0f + 2.0f * p1.y / 3.0f,
                     p0.z / 3.0f + 2.0f * p1.z / 3.0f);
        ctrl2.assign(2.0f * p1.x / 3.0f + p2.x / 3.0f, 2.0f * p1.y / 3.0f + p2.y / 3.0f,
                     2.0f * p1.z / 3.0f + p2.z / 3.0f);
    }
    m->spl = xSpline3_Bezier(points, nullptr, 2, 2, &ctrl1, &ctrl2);
    if (m->spl)
    {
        xSpline3_ArcInit(m->spl, k_LEG_ARC_SAMPLES);
    }
}

void xMovePointSplineDestroy(xMovePoint* m)
{
    if (m)
    {
        m->spl = nullptr;
    }
}

void xMovePointReset(xMovePoint* m)
{
    xASSERT(m->asset);
    if (!m->asset)
    {
        return;
    }
    xBaseReset(m, &m->asset->base);
    m->on = m->asset->on;
    m->delay = m->asset->delay;
    // Drops the claim on this start point; links, weights and curve stay, so Setup need not run
    // again.
    m->start_point_of_id = 0;
}

void xMovePointSave(xMovePoint* m, xSerial* s)
{
    xBaseSave(m, s);
}

void xMovePointLoad(xMovePoint* m, xSerial* s)
{
    xBaseLoad(m, s);
}

// A return of 0 does not by itself mean a dead end, so callers should test `next`; `dir` is left
// unwritten when nothing is chosen.
f32 xMovePointGetNext(const xMovePoint* m, const xMovePoint* prev, xMovePoint** next, xVec3* dir)
{
    xASSERT(m);
    *next = nullptr;
    if (!m || !m->asset || m->asset->numPoints == 0 || !m->nodes)
    {
        return 0.0f;
    }
    // With every weight 0 nothing is picked by weight and the last usable
    // link is taken.
    s32 r = m->node_wt_sum ? s32(xrand_RandomInt32() % m->node_wt_sum) : 0;
    xMovePoint* lastUsable = nullptr;
    xMovePoint* chosen = nullptr;
    for (u32 i = 0; i < m->asset->numPoints; i++)
    {
        xMovePoint* n = m->nodes[i];
        // The weight comes off before the usability test, so a skipped link's share passes to the
        // next usable one. With weights 2, 3, 5 and r = 3, r goes 1, then -2: the second link is
        // taken, or the third if the second is disabled.
        r -= Weight(n);
        if (!n || !n->on || n == prev)
        {
            continue;
        }
        lastUsable = n;
        if (r < 0)
        {
            chosen = n;
            break;
        }
    }
    if (!chosen)
    {
        // Reached when the draw fell on unusable links at the end of the list, or when all weights
        // are 0. If the only link leads back to `prev`, this is null as well.
        chosen = lastUsable;
    }
    if (!chosen)
    {
        return 0.0f;
    }
    *next = chosen;
    if (!dir)
    {
        return 0.0f;
    }
    return xVec3Hdng(dir, m->pos, chosen->pos);
}

const xVec3* xMovePointGetPos(const xMovePoint* m)
{
    return m->pos;
}

u16 xMovePointGetNumPoints(const xMovePoint* m)
{
    return m->asset->numPoints;
}

xMovePoint* xMovePointGetPoint(const xMovePoint* m, u16 n)
{
    xASSERT(n < m->asset->numPoints);
    if (n >= m->asset->numPoints || !m->nodes)
    {
        return nullptr;
    }
    // Can be null for a valid index, when Setup did not find a move point under that id.
    return m->nodes[n];
}
