/*
 * Finds the closest triangle a ray meets, in world sections or in models. Each test turns the ray
 * into a line segment, clears the caller's record and sets cbray, then lets the callbacks shrink
 * coll->dist as nearer triangles turn up. The callbacks read cbray and sCollidingJSP from file
 * scope, so a test must set both up before it walks and two tests cannot overlap. Distances run
 * from the segment's start during a walk; min_t is added once at the end, making the result
 * relative to the ray's origin.
 */
#include "xCollideRay.h"

#include "RpClump.h"
#include "RpIntersection.h"
#include "RwFrame.h"
#include "iEnv.h"
#include "iMath3.h"
#include "xClumpColl.h"
#include "xDebug.h"
#include "xEnv.h"
#include "xGlobals.h"
#include "xJSP.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xScene.h"
#include "zGameCalls.h"

#include <cmath>

namespace
{
// The ray under test with max_t replaced by the segment's length (divided
// by the model's scale during a model test).
xRay3 cbray{};
// Non-zero while a world walk runs: triangles then come from clump
// collision trees and carry material indices and flags.
int sCollidingJSP = 0;

// Upper limit for max_t, asserted in the world tests when XRAY3_USE_MAX is set.
constexpr f32 kMaxSaneT = 10000.0f;

// The segment's start and length (in dir units) as the flags define them.
void SegmentOf(const xRay3& r, xVec3& start, f32& len)
{
    // With both limits, min_t 2 and max_t 10 give a start 2 units along dir and a length of 8.
    // Without XRAY3_USE_MAX the length is 1, so dir itself, whatever its size, is the segment.
    start = r.origin;
    if (r.flags & XRAY3_USE_MIN)
    {
        xVec3AddScaled(&start, &r.dir, r.min_t);
    }
    if (r.flags & XRAY3_USE_MAX)
    {
        len = (r.flags & XRAY3_USE_MIN) ? r.max_t - r.min_t : r.max_t;
    }
    else
    {
        len = 1.0f;
    }
}

RpIntersection LineOf(const xVec3& a, const xVec3& b)
{
    RpIntersection isx{};
    isx.type = rpINTERSECTLINE;
    isx.t.line.start = RwV3d{a.x, a.y, a.z};
    isx.t.line.end = RwV3d{b.x, b.y, b.z};
    return isx;
}

void RecordHit(xCollis* coll, const RpCollisionTriangle* tri, f32 d, bool withNorm)
{
    coll->dist = d;
    coll->flags |= k_HIT_IT;
    coll->tri.index = u32(tri->index);
    if (withNorm && (coll->flags & k_HIT_CALC_NORM))
    {
        coll->norm = xVec3{tri->normal.x, tri->normal.y, tri->normal.z};
    }
}

RpCollisionTriangle* rayHitsEnvCB(RpIntersection*, RpWorldSector*, RpCollisionTriangle* tri, f32 f, void* data)
{
    xCollis* coll = static_cast<xCollis*>(data);
    // f is the fraction of the segment at which the triangle is met: 0.25 of a length of 8 is 2. A
    // triangle no nearer than the recorded one is passed over, so on a tie the first one found
    // stays.
    const f32 d = f * cbray.max_t;
    if (d >= coll->dist)
    {
        return tri;
    }
    if (sCollidingJSP)
    {
        const xClumpCollBSPTriangle* bsp = xClumpColl_GetBSPTriangle(tri);
        const u8 flags = bsp ? bsp->flags : 0;
        // This filter must come before any write to the record, so that a rejected triangle leaves
        // the earlier hit intact.
        if ((coll->flags & k_HIT_OBJECT_TRIS) && !(flags & XCLUMPCOLL_TRI_OBJECTS))
        {
            return tri;
        }
        // Only a raw material index so far; TestSection turns it into a material id, since that
        // needs the section.
        coll->oid = bsp ? bsp->matIndex : 0;
        if (flags & XCLUMPCOLL_TRI_NOFLOOR)
        {
            coll->flags |= k_HIT_NOFLOOR;
        }
        else
        {
            // Cleared as well as set, because a farther triangle recorded earlier may have left
            // the flag on.
            coll->flags &= ~k_HIT_NOFLOOR;
        }
    }
    else
    {
        coll->oid = u32(tri->index);
    }
    RecordHit(coll, tri, d, true);
    return tri;
}

RpCollisionTriangle* rayHitsEnvBackwardCB(RpIntersection*, RpWorldSector*, RpCollisionTriangle* tri, f32 f, void* data)
{
    xCollis* coll = static_cast<xCollis*>(data);
    // The line was walked from its end, so the fraction is turned round: 0.75 on a length of 8 is
    // 2 from the segment's start. Both passes can then compete for the same coll->dist.
    const f32 d = (1.0f - f) * cbray.max_t;
    if (d >= coll->dist)
    {
        return tri;
    }
    if (sCollidingJSP)
    {
        const xClumpCollBSPTriangle* bsp = xClumpColl_GetBSPTriangle(tri);
        coll->oid = bsp ? bsp->matIndex : 0;
    }
    else
    {
        coll->oid = u32(tri->index);
    }
    RecordHit(coll, tri, d, false);
    return tri;
}

RpCollisionTriangle* rayHitsModelCB(RpIntersection* isx, RpCollisionTriangle* tri, f32 f, void* data)
{
    return rayHitsEnvCB(isx, nullptr, tri, f, data);
}

RpCollisionTriangle* rayHitsModelBackwardCB(RpIntersection* isx, RpCollisionTriangle* tri, f32 f, void* data)
{
    return rayHitsEnvBackwardCB(isx, nullptr, tri, f, data);
}

// Shared start of the world tests: the line, the cleared record and cbray.
RpIntersection StartWorld(const xRay3* ray, xCollis* coll)
{
    xVec3 start;
    f32 len;
    SegmentOf(*ray, start, len);
    xVec3 end = start;
    xVec3AddScaled(&end, &ray->dir, len);
    coll->flags &= ~k_HIT_IT;
    // The callbacks accept only smaller distances, so the record has to start out far away.
    coll->dist = XCOLLIS_DIST_FAR;
    xASSERTMSG(!(ray->flags & XRAY3_USE_MAX) || ray->max_t <= kMaxSaneT,
               "Due to floating point precision, using a value that is very large for max_t can get incorrect "
               "collisions");
    cbray = *ray;
    // Replaces the ray's own limit, because the callbacks scale their fractions by the segment's
    // length.
    cbray.max_t = len;
    return LineOf(start, end);
}

// One section: when the ray meets its box, walk its tree; a record improved
// there gets the section's material id.
void TestSection(const xRay3* ray, const xJSPHeader* jsp, const xBox& bound, RpIntersection& isx, xCollis* coll)
{
    if (jsp == nullptr || jsp->colltree == nullptr)
    {
        return;
    }
    // The box test gets a copy, as the caller's ray is const.
    xRay3 r = *ray;
    xIsect bx{};
    iBoxIsectRay(&bound, &r, &bx);
    if (bx.penned > 0.0f)
    {
        return;
    }
    // The callback writes only when it lowers dist, so a smaller value afterwards proves that oid
    // now holds an index from this section. Without the comparison, an id already converted for an
    // earlier section would be converted again.
    const f32 test_dist = coll->dist;
    xClumpColl_ForAllIntersections(jsp->colltree, &isx, rayHitsEnvCB, coll);
    if (coll->dist < test_dist)
    {
        coll->oid = get_matid(jsp, coll->oid, 0);
    }
}

void FinishWorld(const xRay3* ray, xCollis* coll)
{
    // Must run after the last section: adding min_t earlier would mix distances from the origin
    // with distances from the segment's start. A hit 2 units into a segment with min_t 2 ends up
    // as 4.
    if ((ray->flags & XRAY3_USE_MIN) && (coll->flags & k_HIT_IT))
    {
        coll->dist += ray->min_t;
    }
}
} // namespace

bool xRayHitsEnv(const xRay3* ray, const xEnv* env, xCollis* coll)
{
    xASSERT(ray);
    xASSERT(env);
    xASSERT(coll);
    if (ray == nullptr || coll == nullptr)
    {
        return false;
    }
    RpIntersection isx = StartWorld(ray, coll);
    const iEnv* geom = env ? env->geom : nullptr;
    if (geom != nullptr && geom->jsp_list != nullptr && geom->jsp_bound != nullptr)
    {
        sCollidingJSP = 1;
        for (s32 i = 0; i < geom->jsp_count; i++)
        {
            if (xEnvIsJSPActive(env, i))
            {
                TestSection(ray, geom->jsp_list[i], geom->jsp_bound[i], isx, coll);
            }
        }
        // Has to be reset, or a later model test would treat its triangles as clump tree triangles
        // and look up tree data for them.
        sCollidingJSP = 0;
    }
    FinishWorld(ray, coll);
    return (coll->flags & k_HIT_IT) != 0;
}

bool xRayHitsJSP(const xRay3* ray, const xJSPHeader* jsp, xCollis* coll)
{
    xASSERT(ray);
    xASSERT(jsp);
    xASSERT(coll);
    if (ray == nullptr || coll == nullptr)
    {
        return false;
    }
    RpIntersection isx = StartWorld(ray, coll);
    // The section's box is kept beside it in the current scene's list.
    const xScene* sc = xglobals ? zSceneGetBase(xglobals->sceneCur) : nullptr;
    const iEnv* geom = (sc && sc->env) ? sc->env->geom : nullptr;
    // Stays -1 when there is no current scene or the section is not in its list; the walk is then
    // skipped and the cleared record reports a miss.
    s32 found = -1;
    for (s32 i = 0; geom && geom->jsp_list && geom->jsp_bound && i < geom->jsp_count; i++)
    {
        if (geom->jsp_list[i] == jsp)
        {
            found = i;
            break;
        }
    }
    xASSERTMSG(found >= 0, "xRayHitsJSP: the section is not part of the current scene");
    if (jsp != nullptr && found >= 0)
    {
        sCollidingJSP = 1;
        TestSection(ray, jsp, geom->jsp_bound[found], isx, coll);
        sCollidingJSP = 0;
    }
    FinishWorld(ray, coll);
    return (coll->flags & k_HIT_IT) != 0;
}

bool xRayHitsModelSingle(const xRay3* ray, const xModelInstance* model, xCollis* coll)
{
    xASSERT(ray);
    xASSERT(model);
    xASSERT(coll);
    if (ray == nullptr || coll == nullptr)
    {
        return false;
    }
    if (model == nullptr || model->Data == nullptr || model->Mat == nullptr)
    {
        // The record is cleared here too, so a caller that reuses it does not see the hit of an
        // earlier test.
        coll->flags &= ~k_HIT_IT;
        coll->dist = XCOLLIS_DIST_FAR;
        return false;
    }
    const bool animColl = (model->Flags & XMODEL_FLAG_ANIM_COLL) != 0;
    if (animColl)
    {
        xModelAnimCollApply(*model);
    }
    xVec3 start;
    f32 len;
    SegmentOf(*ray, start, len);
    xVec3 end = start;
    xVec3AddScaled(&end, &ray->dir, len);
    cbray = *ray;
    cbray.max_t = len;

    RwFrame* frame = RpAtomicGetFrame(model->Data);
    if (frame != nullptr)
    {
        // The intersection test places the atomic by its frame, so the model's matrix must be in
        // the frame before either pass.
        RwFrameTransform(frame, reinterpret_cast<const RwMatrix*>(model->Mat), rwCOMBINEREPLACE);
    }
    const xMat4x3& mat = *model->Mat;
    // Taken from the right axis alone, which stands for the whole matrix only under uniform scale.
    // The negated comparison also catches NaN, and falling back to 1 avoids a division by zero.
    f32 scale = xVec3Length(&mat.right);
    if (!(scale > 0.0f))
    {
        scale = 1.0f;
    }
    // Puts the distances of both passes in model units. With length 8 and scale 2 this is 4; a hit
    // at fraction 0.25 is recorded as 1 and multiplied back to 2 world units below.
    cbray.max_t /= scale;

    coll->flags &= ~k_HIT_IT;
    coll->dist = XCOLLIS_DIST_FAR;
    if (coll->flags & k_HIT_CALC_TRI)
    {
        coll->flags |= k_HIT_CALC_TOHIT;
    }
    // The kit's line test sees only triangles facing the line; the
    // reversed pass finds those facing the other way.
    RpIntersection fwd = LineOf(start, end);
    RpAtomicForAllIntersections(model->Data, &fwd, rayHitsModelCB, coll);
    RpIntersection back = LineOf(end, start);
    RpAtomicForAllIntersections(model->Data, &back, rayHitsModelBackwardCB, coll);

    const bool hit = (coll->flags & k_HIT_IT) != 0;
    if (hit)
    {
        coll->dist *= scale;
        if (ray->flags & XRAY3_USE_MIN)
        {
            coll->dist += ray->min_t;
        }
        if (coll->flags & k_HIT_CALC_TRI)
        {
            // The triangle data is worked out in model space, so the ray's origin and direction
            // are taken there first. This happens before the restore, while the model is in the
            // state the two passes saw.
            xVec3 p, d;
            xMat4x3ToLocal(&p, &mat, &ray->origin);
            xMat3x3Tolocal(&d, &mat, &ray->dir);
            xCollideCalcTri(coll->tri, *model, p, d);
        }
    }
    if (animColl)
    {
        xModelAnimCollRestore(*model);
    }
    return hit;
}

bool xRayHitsModel(const xRay3* ray, const xModelInstance* model, xCollis* coll)
{
    if (coll == nullptr)
    {
        return false;
    }
    xRayHitsModelSingle(ray, model, coll);
    for (const xModelInstance* m = model ? model->Next : nullptr; m != nullptr; m = m->Next)
    {
        // Each further model gets its own record with the same requests, because a single test
        // clears the record it is given. It replaces the caller's only when strictly nearer; after
        // a miss on the first model, coll->dist is still far, so a later hit can win.
        xCollis scratch{};
        scratch.flags = coll->flags & ~k_HIT_IT;
        if (xRayHitsModelSingle(ray, m, &scratch) && scratch.dist < coll->dist)
        {
            *coll = scratch;
        }
    }
    return (coll->flags & k_HIT_IT) != 0;
}
