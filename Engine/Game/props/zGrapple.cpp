/*
 * Resolves the object id of each grapple in the scene into points and keeps them in one flat array
 * that other code reads through two accessors. The same walk runs twice: with a null output it
 * only counts, then, once the array is allocated, it fills it. The creator must already have run
 * on the grapple records, because the scene set-up reads the asset pointer it stores. Events and
 * resets change only the flags word of a grapple and leave the points as they are.
 */
#include "zGrapple.h"
#include "zPropInit.h"
#include "zPropGroupWalk.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zScene.h"

#include <new>

namespace
{
// Scene-heap memory, valid together with the count below; the two are published and cleared as a
// pair.
zGrapplePoint* sGrapplePoints = nullptr;
u32 sNumGrapplePoints = 0;

constexpr u32 k_MARKER_BYTES = 12;

const char* NameOf(u32 id)
{
    const char* n = xSTAssetNameOrID(id);
    return n != nullptr ? n : "";
}

// The walk of one id into the grapple's points.
struct Walk
{
    zGrapple* grapple;
    zGrapplePoint* out;
    bool report;
    zPropGroupWalk<k_GRAPPLE_MAX_GROUP_DEPTH> groups{};

    void Point(u32 at, const xVec3* pos, const xMat4x3* local, const xVec3* offset, void* optr) const
    {
        // Null during the counting pass, when Leaf still returns 1 so that the count matches what
        // the fill will write.
        if (out != nullptr)
        {
            out[at] = zGrapplePoint{grapple, pos, local, offset, optr};
        }
    }

    u32 Leaf(u32 id, xBase* b, u32 at) const
    {
        if (b != nullptr)
        {
            if ((b->baseFlags & k_XBASE_IS_ENTITY) != 0)
            {
                xEnt* e = static_cast<xEnt*>(b);
                // A point needs the entity's model matrix.
                if (e->model == nullptr || e->model->Mat == nullptr)
                {
                    return 0;
                }
                // Points into the asset, not to a copy, so the asset must outlive the point list.
                const xVec3* offset = grapple->grappleAsset != nullptr ? &grapple->grappleAsset->offset : nullptr;
                Point(at, &e->model->Mat->pos, e->model->Mat, offset, e);
                return 1;
            }
            // An object that is not an entity gives no point; its id is not tried as a marker
            // asset.
            return 0;
        }
        u32 size = 0;
        void* a = id != 0 ? xSTFindAsset(id, &size) : nullptr;
        // The size must match exactly, since the bytes are then read as the three floats of an
        // xVec3.
        if (a != nullptr && size == k_MARKER_BYTES)
        {
            Point(at, static_cast<const xVec3*>(a), nullptr, nullptr, a);
            return 1;
        }
        return 0;
    }

    u32 Resolve(u32 id, u32 at)
    {
        auto leaf = [this](u32 lid, xBase* b, u32 lat) { return Leaf(lid, b, lat); };
        auto refused = [this](u32 gid, bool deep) {
            // Only the counting pass reports, so a bad group is not reported again by the fill.
            if (!report)
            {
                return;
            }
            if (deep)
            {
                OSReport("Grapple %s: group %s is nested more than %u deep; it is not walked.\n", NameOf(grapple->id),
                         NameOf(gid), k_GRAPPLE_MAX_GROUP_DEPTH);
            }
            else
            {
                OSReport("Grapple %s: group %s holds itself; it is walked once.\n", NameOf(grapple->id), NameOf(gid));
            }
        };
        return groups.Walk(id, at, leaf, refused);
    }
};

template <class F>
void ForEachGrapple(zScene* s, F f)
{
    if (s == nullptr || s->baseList[eBaseTypeGrapple] == nullptr)
    {
        return;
    }
    zGrapple* list = static_cast<zGrapple*>(s->baseList[eBaseTypeGrapple]);
    for (u32 i = 0; i < s->baseCount[eBaseTypeGrapple]; i++)
    {
        f(list[i]);
    }
}

void SetFlags()
{
    // This goes through points, not grapples: one with three points gets the same value three
    // times, and one without points is left alone.
    for (u32 i = 0; i < sNumGrapplePoints; i++)
    {
        zGrapple* g = sGrapplePoints[i].grap;
        if (g != nullptr && g->grappleAsset != nullptr)
        {
            g->flags = g->grappleAsset->grapFlags;
        }
    }
}
} // namespace

void zGrappleRegisterSchemas()
{
    // The object id, the offset's three floats, the flags, the links.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(1), xPKRS_F32(3), xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zGrappleAsset::type_name()), layout);
}

void zGrapple_Init(void* record, xDynAsset* asset, u32 size)
{
    // Value-initialising in the caller's memory leaves flags at 0 until the scene set-up copies
    // them from the asset.
    zGrapple* g = new (record) zGrapple{};
    // Too short to be read: it answers to its id and holds no point.
    g->grappleAsset = zPropDynInit<zGrappleAsset>(*g, asset, size, eBaseTypeGrapple, zGrapple_EventCB);
}

s32 zGrapple_EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "grap");
    if (to == nullptr || to->baseType != eBaseTypeGrapple)
    {
        xASSERTMSG(to == nullptr, "grap->baseType == eBaseTypeGrapple");
        return 1;
    }
    zGrapple* g = static_cast<zGrapple*>(to);
    if (event == eEventOn)
    {
        // Only this bit changes; the other flags from the asset are kept.
        g->flags |= k_GRAPPLE_ON;
    }
    else if (event == eEventOff)
    {
        g->flags &= ~k_GRAPPLE_ON;
    }
    return 1;
}

u32 zGrapple_Recurse(u32 id, zGrapplePoint* out, zGrapple* grapple)
{
    if (grapple == nullptr)
    {
        return 0;
    }
    Walk w{grapple, out, out == nullptr};
    return w.Resolve(id, 0);
}

void zGrapple_SceneInit(zScene* s)
{
    // Cleared before anything can return early, so a scene without points does not keep the
    // previous scene's list.
    sGrapplePoints = nullptr;
    sNumGrapplePoints = 0;
    u32 count = 0;
    ForEachGrapple(s, [&](zGrapple& g) {
        if (g.grappleAsset != nullptr)
        {
            count += zGrapple_Recurse(g.grappleAsset->object, nullptr, &g);
        }
    });
    if (count == 0)
    {
        return;
    }
    sGrapplePoints = static_cast<zGrapplePoint*>(xMemAlloc(gActiveHeap, u32(count * sizeof(zGrapplePoint)), 0,
                                                           eMemMgrTag_Scene, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (sGrapplePoints == nullptr)
    {
        return;
    }
    u32 filled = 0;
    ForEachGrapple(s, [&](zGrapple& g) {
        if (g.grappleAsset != nullptr)
        {
            // Each grapple starts where the last one stopped: with 2 and 3 points, the second
            // writes entries 2 to 4 and filled ends at 5.
            filled += zGrapple_Recurse(g.grappleAsset->object, sGrapplePoints + filled, &g);
        }
    });
    xASSERTMSG(filled == count, "numGrapples == sNumGrapplePoints");
    sNumGrapplePoints = filled < count ? filled : count;
    // Must come after the count is set, because SetFlags loops up to sNumGrapplePoints.
    SetFlags();
}

void zGrapple_Reset()
{
    SetFlags();
}

zGrapplePoint* zGrapple_Points()
{
    return sGrapplePoints;
}

u32 zGrapple_PointCount()
{
    return sNumGrapplePoints;
}
