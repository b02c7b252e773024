/*
 * Tests an oriented box by narrowing down from cheap shapes to triangles. xOBBHitsScene wraps the
 * box in a bound, walks the grids with OBBHitsEntCB, and turns to the world geometry only if no
 * entity was hit. An entity is judged by its bound unless its collision level asks for model
 * triangles. Both triangle paths end in OBBHitsEnvCB, which notes the answer in an OBBTriData and
 * ends the walk. A model test writes the model's matrix into its atomic's frame, so it changes
 * shared state although the model is const.
 */
#include "xCollideOBB.h"

#include "RpClump.h"
#include "RpIntersection.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "iEnv.h"
#include "iMath3.h"
#include "xBox.h"
#include "xClumpColl.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xGrid.h"
#include "xJSP.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "zGameCalls.h"

namespace
{
// The box, its matrix and the answer of a triangle query.
struct OBBTriData
{
    const xBox* box;
    // Must map the box into the space the triangles are in: world space from xOBBHitsEnv, model
    // space from xOBBHitsModel.
    const xMat4x3* mat;
    bool hit;
};

RpCollisionTriangle* OBBHitsEnvCB(RpIntersection*, RpWorldSector*, RpCollisionTriangle* tri, f32, void* data)
{
    OBBTriData* d = static_cast<OBBTriData*>(data);
    const xVec3 v[3] = {{tri->vertices[0]->x, tri->vertices[0]->y, tri->vertices[0]->z},
                        {tri->vertices[1]->x, tri->vertices[1]->y, tri->vertices[1]->z},
                        {tri->vertices[2]->x, tri->vertices[2]->y, tri->vertices[2]->z}};
    if (xOBBHitsTriangle(*d->box, *d->mat, v))
    {
        d->hit = true;
        // Returning null ends the intersection walk; returning the triangle asks for the next one.
        // One overlap settles a yes/no query.
        return nullptr;
    }
    return tri;
}

RpCollisionTriangle* OBBHitsModelCB(RpIntersection* isx, RpCollisionTriangle* tri, f32 dist, void* data)
{
    return OBBHitsEnvCB(isx, nullptr, tri, dist, data);
}
} // namespace

void xBoundFromOBB(xBound& bound, const xBox& box, xMat4x3* mat)
{
    xBoundFromOBB(bound, box.lower, box.upper, mat);
}

void xBoundFromOBB(xBound& bound, const xVec3& lower, const xVec3& upper, xMat4x3* mat)
{
    xASSERT(mat);
    bound.type = k_XBOUNDTYPE_OBB;
    bound.box.box.lower = lower;
    bound.box.box.upper = upper;
    // The centre is the middle of the local box carried through the matrix: corners (0,0,0) and
    // (2,4,6) give (1,2,3), which is then moved to world space. With no matrix the local middle is
    // used as it stands.
    xVec3 mid;
    xVec3Add(&mid, &lower, &upper);
    xVec3SMulBy(&mid, 0.5f);
    if (mat != nullptr)
    {
        xMat4x3ToWorld(&bound.box.center, mat, &mid);
    }
    else
    {
        bound.box.center = mid;
    }
    bound.mat = mat;
    // Comes last because the cull data is computed from the finished bound, matrix pointer
    // included.
    xQuickCullForBound(&bound.qcd, &bound);
}

bool OBBHitsEntCB::operator()(xEnt& ent)
{
    if (&ent == object || (ent.chkby & chkby) == 0 || (ent.collType & collType) == 0)
    {
        return true;
    }
    if (xOBBHitsEnt(bound.box.box, *bound.mat, &ent, &bound.qcd))
    {
        hit = true;
        return false;
    }
    return true;
}

bool xOBBHitsScene(const xBox& box, const xMat4x3& mat, xScene* scene, const xEnt* skip, unsigned char chkby,
                   unsigned char collTypes)
{
    // The bound refers to its matrix: give it a copy that lives as long as
    // the query.
    xMat4x3 local = mat;
    xBound bound{};
    xBoundFromOBB(bound, box, &local);
    bool hit = false;
    OBBHitsEntCB cb(bound, hit, skip, chkby, collTypes);
    // Either of the two bits walks both grids; the callback then drops entities whose own collType
    // does not match. A query of 0x48 skips this block (0x48 & 0x06 is 0), walks npcs_grid, and
    // goes on to the world geometry if nothing was hit there.
    if (collTypes & XOBB_QUERY_STAT_DYN)
    {
        xGridCheckBound(colls_grid, bound, bound.qcd, cb);
        if (!hit)
        {
            xGridCheckBound(colls_oso_grid, bound, bound.qcd, cb);
        }
    }
    if (!hit && (collTypes & XOBB_QUERY_NPC))
    {
        xGridCheckBound(npcs_grid, bound, bound.qcd, cb);
    }
    if (!hit && (collTypes & XOBB_QUERY_ENV))
    {
        hit = xOBBHitsEnv(box, mat, scene ? scene->env : nullptr);
    }
    return hit;
}

bool xOBBHitsEnt(const xBox& box, const xMat4x3& mat, const xEnt* ent, const xQCData* qcd)
{
    if (ent == nullptr)
    {
        return false;
    }
    // The tests run from cheapest to dearest: cull data, then the bound, then triangles. For an
    // entity below model level, an overlap with its bound already counts as a hit.
    if (qcd != nullptr && !xQuickCullIsects(qcd, &ent->bound.qcd))
    {
        return false;
    }
    if (!xOBBHitsBound(box, mat, ent->bound))
    {
        return false;
    }
    if (ent->collLev == XENT_COLLLEV_MODEL)
    {
        return xOBBHitsModel(box, mat, ent->collModel ? ent->collModel : ent->model);
    }
    return true;
}

bool xOBBHitsEnv(const xBox& box, const xMat4x3& mat, const xEnv* env)
{
    const iEnv* geom = env ? env->geom : nullptr;
    if (geom == nullptr)
    {
        return false;
    }
    xBox world;
    // The tree walk takes an axis-aligned box, so it gets the one enclosing the oriented box. That
    // lets through triangles near the corners that the box misses; OBBHitsEnvCB tests each against
    // the real box.
    xBoxInitBoundOBB(&world, &box, &mat);
    OBBTriData data{&box, &mat, false};
    for (s32 i = 0; i < geom->jsp_count; i++)
    {
        xJSPHeader* jsp = geom->jsp_list ? geom->jsp_list[i] : nullptr;
        if (jsp == nullptr || jsp->colltree == nullptr || !xEnvIsJSPActive(env, i))
        {
            continue;
        }
        RpIntersection isx{};
        isx.type = rpINTERSECTBOX;
        isx.t.box.sup = RwV3d{world.upper.x, world.upper.y, world.upper.z};
        isx.t.box.inf = RwV3d{world.lower.x, world.lower.y, world.lower.z};
        xClumpColl_ForAllIntersections(jsp->colltree, &isx, OBBHitsEnvCB, &data);
        if (data.hit)
        {
            return true;
        }
    }
    return false;
}

bool xOBBHitsModel(const xBox& box, const xMat4x3& mat, const xModelInstance* model)
{
    xSphere sphere;
    // Built once in world space and used for every model in the chain; it only preselects
    // triangles for the exact box test.
    iSphereInitBoundOBB(&sphere, &box, &mat);
    for (const xModelInstance* m = model; m != nullptr; m = m->Next)
    {
        if (m->Data == nullptr || m->Mat == nullptr)
        {
            continue;
        }
        const bool animColl = (m->Flags & XMODEL_FLAG_ANIM_COLL) != 0;
        if (animColl)
        {
            xModelAnimCollApply(*m);
        }
        RwFrame* frame = RpAtomicGetFrame(m->Data);
        xMat4x3 local = mat;
        if (frame != nullptr)
        {
            RwFrameTransform(frame, reinterpret_cast<const RwMatrix*>(m->Mat), rwCOMBINEREPLACE);
            // The box's matrix followed by the inverse of the frame's world
            // matrix: the box in the model's space.
            RwMatrix inv;
            RwMatrixInvert(&inv, RwFrameGetLTM(frame));
            xMat4x3Mul(&local, &mat, reinterpret_cast<const xMat4x3*>(&inv));
        }
        RpIntersection isx{};
        isx.type = rpINTERSECTSPHERE;
        isx.t.sphere.center = RwV3d{sphere.center.x, sphere.center.y, sphere.center.z};
        isx.t.sphere.radius = sphere.r;
        OBBTriData data{&box, &local, false};
        RpAtomicForAllIntersections(m->Data, &isx, OBBHitsModelCB, &data);
        if (animColl)
        {
            // The restore has to come before the early return below, or a hit would leave the
            // animated collision applied.
            xModelAnimCollRestore(*m);
        }
        if (data.hit)
        {
            return true;
        }
    }
    return false;
}
