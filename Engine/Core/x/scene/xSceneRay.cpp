/*
 * Answers ray queries against a scene and finds the floor edge nearest to the centre of a box. A
 * ray query walks the entity grids, tests each candidate's bound and, in the flag variants, the
 * model of entities at collision level 5; the world geometry comes last and wins only when it is
 * nearer. The result record carries the best distance from one step to the next, so it is reset to
 * XCOLLIS_DIST_FAR before the first grid. The floor search works the same way but passes its state
 * to the triangle callbacks through the static sFloor.
 */
#include "xSceneRay.h"

#include "RpClump.h"
#include "RpIntersection.h"
#include "RwFrame.h"
#include "iEnv.h"
#include "xBound.h"
#include "xClumpColl.h"
#include "xCollideRay.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xGrid.h"
#include "xJSP.h"
#include "xMat.h"
#include "xModel.h"
#include "xScene.h"
#include "zGameCalls.h"
#include "xSurface.h"

#include <cmath>
#include <cstdio>

#ifdef X_DEBUG
// Counters start at 1 because xSceneDebugUpdate divides by them.
u32 xscRayentNchks = 1;
u32 xscRayscNchks = 1;
u32 xscNqcrejects = 1;
u32 xscNupdates = 1;
#define XSC_COUNT(c) ((c)++)
#else
// The argument is dropped unevaluated here, so the counters need not exist in this build.
#define XSC_COUNT(c) ((void)0)
#endif

namespace
{
constexpr f32 kMaxSaneT = 10000.0f;

// Turns a ray into its two end points. With min_t 2 and max_t 5 the start lies 2 directions from
// the origin and the length is 3, so the end lies at 5. Without a maximum the end is one direction
// length past the start.
void SegmentEnds(const xRay3& r, xVec3& s, xVec3& e)
{
    s = r.origin;
    if (r.flags & XRAY3_USE_MIN)
    {
        xVec3AddScaled(&s, &r.dir, r.min_t);
    }
    f32 len = 1.0f;
    if (r.flags & XRAY3_USE_MAX)
    {
        len = (r.flags & XRAY3_USE_MIN) ? r.max_t - r.min_t : r.max_t;
    }
    e = s;
    xVec3AddScaled(&e, &r.dir, len);
}

// Walks one list of the grid, offering every entity whose code overlaps.
void WalkList(xGridBound** list, xScene* sc, xRay3* r, void (*rentcb)(xScene*, xRay3*, xQCData*, xEnt*, void*),
              xQCData* qcr, void* data)
{
    xGridIterator it = {};
    for (xGridBound* b = xGridIterFirstCell(list, it); b; b = xGridIterNextCell(it))
    {
        // A cheap comparison of quick-cull codes drops most misses before the callback does any
        // exact test.
        if (xQuickCullIsects(&xGridDetail::QCD(b), qcr))
        {
            rentcb(sc, r, qcr, static_cast<xEnt*>(b->data), data);
        }
    }
}

const xModelInstance* RayModelOf(const xEnt& ent)
{
    return ent.collModel ? ent.collModel : ent.model;
}

bool SurfaceSwimmable(const xModelInstance* m)
{
    // Each link of the chain may be null; a model without a surface asset counts as not swimmable.
    return m && m->Surf && m->Surf->moprops && m->Surf->moprops->asset && m->Surf->moprops->asset->swimmable_surface;
}

bool SurfaceAdmitsFloorSearch(const xModelInstance* m)
{
    return m && m->Surf && m->Surf->moprops && m->Surf->moprops->asset && (m->Surf->moprops->asset->phys_flags & 0x80);
}

// State of the running floor search.
struct FloorSearch
{
    xNearFloorPoly* nf = nullptr;
    xBound bound{};
    // Encloses the whole search box, so it can only let too many triangles through, which
    // boxNearestFloorCB then sorts out.
    RpIntersection sphere{};
    // A zero in chkby or collType switches that filter off.
    u8 chkby = 0;
    u8 collType = 0;
    xEnt* ent = nullptr;             // the entity whose model is tested, null for the world
    xModelInstance* model = nullptr; // its model
    const xMat4x3* mat = nullptr;    // the box test matrix, null for the world
};
// One shared instance, because the triangle callbacks are registered with a null data pointer. One
// search has to finish before another starts.
FloorSearch sFloor;

xVec3 ToX(const RwV3d& v)
{
    return xVec3{v.x, v.y, v.z};
}

// One triangle of the floor search (corners in the tested model's space).
void nearestFloorCB(const RpCollisionTriangle* tri, u32 id)
{
    // Offers one triangle to the search. It must be flat enough, then its outline is searched for
    // the point nearest to the box centre, and the record changes only when that point beats the
    // best so far. During the search neardist holds a squared distance.
    xNearFloorPoly& nf = *sFloor.nf;
    xVec3 v[3];
    xVec3 n = ToX(tri->normal);
    for (int i = 0; i < 3; i++)
    {
        v[i] = ToX(*tri->vertices[i]);
    }
    // World triangles have no matrix and already lie in world space; entity triangles are moved
    // there first.
    if (sFloor.mat)
    {
        for (auto& p : v)
        {
            xMat4x3ToWorld(&p, sFloor.mat, &p);
        }
        xMat3x3RMulVec(&n, sFloor.mat, &n);
        // A scaled model matrix would change the normal's length, and its y is compared with
        // floorDot as that of a unit vector.
        xVec3Normalize(&n, &n);
    }
    if (n.y < nf.floorDot)
    {
        return;
    }
    f32 best = nf.neardist;
    xVec3 bestpt{};
    s32 bestvert = -1, bestedge = -1;
    for (int i = 0; i < 3; i++)
    {
        xVec3 e, w;
        xVec3Sub(&e, &v[(i + 1) % 3], &v[i]);
        xVec3Sub(&w, &nf.center, &v[i]);
        const f32 L = xVec3Dot(&e, &e);
        // An edge shorter than 0.001 makes the division by L unusable, so the whole triangle is
        // dropped.
        if (L < 0.000001f)
        {
            return;
        }
        // s / L tells where the centre projects onto the edge. For an edge from (0,0,0) to (4,0,0)
        // and a centre at (1,2,0), L is 16 and s is 4, so the point is a quarter of the way along,
        // at (1,0,0), with squared distance 4.
        const f32 s = xVec3Dot(&w, &e);
        xVec3 cand;
        s32 cv = -1, ce = -1;
        if (s <= 0.0f)
        {
            cand = v[i];
            cv = i;
        }
        else if (s < L)
        {
            cand = v[i];
            xVec3AddScaled(&cand, &e, s / L);
            ce = i;
        }
        else
        {
            // Past the far end the nearest point is the next corner, which the following edge
            // covers as its own start.
            continue;
        }
        xVec3 dv;
        xVec3Sub(&dv, &cand, &nf.center);
        const f32 d2 = xVec3Dot(&dv, &dv);
        if (d2 < best)
        {
            best = d2;
            bestpt = cand;
            bestvert = cv;
            bestedge = ce;
        }
    }
    // No point of this triangle was nearer, so the record keeps the earlier triangle.
    if (best == nf.neardist)
    {
        return;
    }
    // A positive facingDot limits the search to points in front of facingVec, judged on the x and
    // z axes alone. A point straight above or below the centre has no horizontal direction and is
    // refused.
    if (nf.facingDot > 0.0f)
    {
        const f32 dx = bestpt.x - nf.center.x;
        const f32 dz = bestpt.z - nf.center.z;
        const f32 len = std::sqrt(dx * dx + dz * dz);
        if (len < 0.000001f || (dx * nf.facingVec.x + dz * nf.facingVec.z) / len < nf.facingDot)
        {
            return;
        }
    }
    // Written only after all tests have passed, so the record always describes one accepted
    // triangle as a whole.
    for (int i = 0; i < 3; i++)
    {
        nf.vert[i] = v[i];
    }
    nf.neardist = best;
    nf.nearpt = bestpt;
    nf.nearvert = bestvert;
    nf.nearedge = bestedge;
    nf.optr = sFloor.ent;
    nf.mptr = sFloor.model;
    nf.oid = id;
}

RpCollisionTriangle* sectorNearestFloorCB(RpIntersection*, RpWorldSector*, RpCollisionTriangle* tri, f32, void*)
{
    const xClumpCollBSPTriangle* bsp = xClumpColl_GetBSPTriangle(tri);
    if (bsp == nullptr || (bsp->flags & XCLUMPCOLL_TRI_NOFLOOR))
    {
        // Returning the triangle keeps the iteration going; a null would end it at this triangle.
        return tri;
    }
    nearestFloorCB(tri, bsp->matIndex);
    return tri;
}

RpCollisionTriangle* boxNearestFloorCB(RpIntersection*, RpCollisionTriangle* tri, f32, void*)
{
    xVec3 v[3];
    for (int i = 0; i < 3; i++)
    {
        v[i] = ToX(*tri->vertices[i]);
        if (sFloor.mat)
        {
            xMat4x3ToWorld(&v[i], sFloor.mat, &v[i]);
        }
    }
    // The engine selected triangles by the enclosing sphere, so the exact box test is made here on
    // world-space corners. The untransformed triangle is passed on, because nearestFloorCB applies
    // the matrix itself.
    if (Mgc_TriBoxTest(v, &sFloor.nf->box))
    {
        nearestFloorCB(tri, u32(tri->index));
    }
    return tri;
}

s32 gridNearestFloorCB(xEnt* ent, void*)
{
    if (ent == nullptr)
    {
        return 1;
    }
    // The collision model stands in for the drawn one when there is one, but a floor surface on
    // either of them admits the entity.
    xModelInstance* m = ent->collModel ? ent->collModel : ent->model;
    if (!SurfaceAdmitsFloorSearch(ent->model) && !SurfaceAdmitsFloorSearch(m))
    {
        return 1;
    }
    if ((sFloor.collType && !(sFloor.collType & ent->collType)) || (sFloor.chkby && !(sFloor.chkby & ent->chkby)))
    {
        return 1;
    }
    // The bound test comes before the triangle walk, which is far more costly.
    xCollis c{};
    xBoundHitsBound(&sFloor.bound, &ent->bound, &c);
    if (!(c.flags & k_HIT_IT))
    {
        return 1;
    }
    if (ent->collLev != 5)
    {
#ifdef X_DEBUG
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            DBprintf(DBML_VALID, "%s(%d) : (Bound level collision unsupported) in '%s'\n", __FILE_NAME__, __LINE__,
                     __FUNCTION__);
            xDebugValidateFailed();
        }
#endif
        return 1;
    }
    if (m == nullptr || m->Data == nullptr || m->Mat == nullptr)
    {
        return 1;
    }
    sFloor.ent = ent;
    sFloor.model = m;
    RwFrame* frame = RpAtomicGetFrame(m->Data);
    if (frame)
    {
        // The intersection test places the atomic by its frame, so the frame must hold this
        // instance's matrix before the walk; the model data itself doesn't know which instance is
        // being tested.
        RwFrameTransform(frame, reinterpret_cast<const RwMatrix*>(m->Mat), rwCOMBINEREPLACE);
    }
    sFloor.mat = m->Mat;
    RpAtomicForAllIntersections(m->Data, &sFloor.sphere, boxNearestFloorCB, nullptr);
    // Cleared again because null in these fields means the world, and a leftover matrix would move
    // world triangles.
    sFloor.ent = nullptr;
    sFloor.model = nullptr;
    sFloor.mat = nullptr;
    return 1;
}

void BoxBound(xBound& b, const xBox& box)
{
    b = {};
    b.type = k_XBOUNDTYPE_BOX;
    b.box.box = box;
    xVec3Add(&b.box.center, &box.upper, &box.lower);
    xVec3SMulBy(&b.box.center, 0.5f);
}
} // namespace

// Walks the cells that the ray segment passes, row by row in z, and offers their entities to the
// callback. The defaults and the adjusted direction are written into the caller's ray.
void xRayHitsGrid(xGrid* grid, xScene* sc, xRay3* r, void (*rentcb)(xScene*, xRay3*, xQCData*, xEnt*, void*),
                  xQCData* qcr, void* data)
{
    xASSERTMSG(grid, "grid");
    xASSERTMSG(sc, "sc");
    xASSERTMSG(r, "r");
    xASSERTMSG(rentcb, "rentcb");
    xASSERTMSG(qcr, "qcr");
    if (!grid || !r || !rentcb || !qcr)
    {
        return;
    }
    // A missing end takes its default before both flags are set, so the
    // segment stays the one the caller asked for.
    if (!(r->flags & XRAY3_USE_MIN))
    {
        r->min_t = 0.0f;
    }
    if (!(r->flags & XRAY3_USE_MAX))
    {
        r->max_t = 1.0f;
    }
    r->flags |= XRAY3_USE_MIN | XRAY3_USE_MAX;
    // The slope below divides by dir.z, so a ray running along x is tilted by a tiny amount.
    if (std::fabs(r->dir.z) <= 0.00001f)
    {
        r->dir.z = r->dir.z >= 0.0f ? 0.00001f : -0.00001f;
    }
    if (grid->cells && grid->nx > 0 && grid->nz > 0)
    {
        xVec3 S, E;
        SegmentEnds(*r, S, E);
        const f32 slope = r->dir.x / r->dir.z;
        const f32 hx = 0.5f * grid->csizex, qx = 0.25f * grid->csizex;
        const f32 hz = 0.5f * grid->csizez, qz = 0.25f * grid->csizez;
        const s32 nx = grid->nx, nz = grid->nz;
        auto colCentre = [&](s32 i) { return grid->minx + f32(i) * grid->csizex + hx; };
        auto rowCentre = [&](s32 i) { return grid->minz + f32(i) * grid->csizez + hz; };
        s32 sx, sz, ex, ez;
        xGridGetCell(grid, S.x, S.y, S.z, sx, sz);
        xGridGetCell(grid, E.x, E.y, E.z, ex, ez);
        // lo/hi: the segment end with the smaller and the larger z.
        const bool plusZ = S.z < E.z;
        const xVec3& lo = plusZ ? S : E;
        const xVec3& hi = plusZ ? E : S;
        s32 r0 = plusZ ? sz : ez;
        s32 r1 = plusZ ? ez : sz;
        xASSERTMSG(r0 <= r1, plusZ ? "sz <= ez" : "ez <= sz");
        // An entity may reach a quarter cell out of its own cell, so an end near a border takes in
        // the next row as well. With minz 0 and cells of 10, row 3 has its centre at 35: a lower
        // end at z 31 is below 32.5, so row 2 is walked too.
        if (r0 > 0 && lo.z < rowCentre(r0) - qz)
        {
            r0--;
        }
        if (r1 < nz - 1 && hi.z > rowCentre(r1) + qz)
        {
            r1++;
        }
        for (s32 row = r0; row <= r1; row++)
        {
            // The row's z range widened by a quarter cell each way: an
            // entity of the row may reach that far, and a segment grazing
            // the row from its neighbour must still see it.
            const f32 zlo = grid->minz + f32(row) * grid->csizez - qz;
            const f32 zhi = zlo + grid->csizez + 2.0f * qz;
            xVec3 A, B;
            if (lo.z > zlo && lo.z < zhi)
            {
                A = lo;
            }
            else
            {
                // The segment enters the row from outside, so the crossing point is found on its
                // line. From S at x 0, z 0 with slope 0.5, the line meets z 10 at x 5.
                A = xVec3{S.x + slope * (zlo - S.z), 0.0f, zlo};
            }
            if (hi.z > zlo && hi.z < zhi)
            {
                B = hi;
            }
            else
            {
                B = xVec3{S.x + slope * (zhi - S.z), 0.0f, zhi};
            }
            s32 ax, az, bx, bz;
            xGridGetCell(grid, A.x, A.y, A.z, ax, az);
            xGridGetCell(grid, B.x, B.y, B.z, bx, bz);
            xASSERTMSG(ax < nx && az < nz && bx < nx && bz < nz, "aclgx < grid->nx");
            // The columns are ordered by x separately, since x can fall while z rises.
            const bool aLow = A.x < B.x;
            s32 c0 = aLow ? ax : bx;
            s32 c1 = aLow ? bx : ax;
            const f32 x0 = aLow ? A.x : B.x;
            const f32 x1 = aLow ? B.x : A.x;
            xASSERTMSG(c0 <= c1, aLow ? "ax <= bx" : "bx <= ax");
            if (c0 > 0 && x0 < colCentre(c0) - qx)
            {
                c0--;
            }
            if (c1 < nx - 1 && x1 > colCentre(c1) + qx)
            {
                c1++;
            }
            for (s32 col = c0; col <= c1; col++)
            {
                WalkList(&grid->cells[row * nx + col], sc, r, rentcb, qcr, data);
            }
        }
    }
    // This list belongs to no cell, so it is walked for every ray, even when the grid has no
    // cells.
    WalkList(&grid->other, sc, r, rentcb, qcr, data);
}

// Grid callback of xRayHitsScene. It tests the entity's bound only, never its model, and takes
// over the hit when it is nearer than the distance already in the record.
void xRayHitsEnt(xScene*, xRay3* r, xQCData* qcr, xEnt* ent, void* data)
{
    xASSERTMSG(ent, "ent");
    xCollis* coll = static_cast<xCollis*>(data);
    if (ent == nullptr || coll == nullptr || ent->chkby == 0)
    {
        return;
    }
    XSC_COUNT(xscRayentNchks);
    // The cull code is optional; without one the bound is tested directly.
    if (qcr && !xQuickCullIsects(qcr, &ent->bound.qcd))
    {
        XSC_COUNT(xscNqcrejects);
        return;
    }
    xCollis c{};
    xRayHitsBound(r, &ent->bound, &c);
    if ((c.flags & k_HIT_IT) && c.dist < coll->dist)
    {
        coll->dist = c.dist;
        coll->oid = ent->id;
        coll->optr = ent;
        coll->mptr = ent->model;
    }
}

void xRayHitsScene(xScene* sc, xRay3* r, xCollis* coll)
{
    xASSERTMSG(sc, "sc");
    xASSERTMSG(r, "r");
    xASSERTMSG(coll, "coll");
    if (!sc || !r || !coll)
    {
        return;
    }
    XSC_COUNT(xscRayscNchks);
    // Makes any real hit nearer than the starting value; the record's flags are left alone because
    // they carry the caller's requests.
    coll->dist = XCOLLIS_DIST_FAR;
    xASSERTMSG(r->max_t <= kMaxSaneT,
               "Due to floating point precision, using a value that is very large for maxT can get incorrect "
               "collisions");
    xQCData qcr;
    // Computed once and shared by all three grids, as the ray stays the same segment.
    xQuickCullForRay(&qcr, r);
    xRayHitsGrid(&colls_grid, sc, r, xRayHitsEnt, &qcr, coll);
    xRayHitsGrid(&colls_oso_grid, sc, r, xRayHitsEnt, &qcr, coll);
    xRayHitsGrid(&npcs_grid, sc, r, xRayHitsEnt, &qcr, coll);

    bool worldNearest = false;
    xCollis world{};
    if (sc->env)
    {
        world.flags = coll->flags;
        xRayHitsEnv(r, sc->env, &world);
        if (world.dist < coll->dist)
        {
            coll->dist = world.dist;
            coll->oid = world.oid;
            // A world hit belongs to no entity, so pointers left by a farther entity hit are
            // cleared.
            coll->optr = nullptr;
            coll->mptr = nullptr;
            worldNearest = true;
        }
    }
    if (coll->dist < 0.0f)
    {
        DBprintf(DBML_VDBG, "xRayHitsScene: origin enclosed.  anyone care?\n");
    }
    if (coll->dist < XCOLLIS_DIST_FAR)
    {
        coll->flags |= k_HIT_IT;
        // Only the world test knows a normal; an entity hit keeps the
        // record's own.
        if ((coll->flags & k_HIT_CALC_NORM) && worldNearest)
        {
            coll->norm = world.norm;
        }
    }
    else
    {
        // Clears a hit bit that the record may still carry from an earlier query.
        coll->flags &= ~k_HIT_IT;
    }
}

void xRayHitsEntFlags(xScene*, xRay3* r, xCollis* coll, xQCData* qcr, xEnt* ent, u8 chkby)
{
    xASSERTMSG(ent, "ent");
    if (ent == nullptr || r == nullptr || coll == nullptr || !(ent->chkby & chkby))
    {
        return;
    }
    if (qcr && !xQuickCullIsects(qcr, &ent->bound.qcd))
    {
        return;
    }
    xCollis c{};
    xRayHitsBound(r, &ent->bound, &c);
    if (!(c.flags & k_HIT_IT))
    {
        return;
    }
    // For these entities the bound is only a first filter. The result is rebuilt from the model
    // test, and a ray that passes the bound but misses the model is no hit.
    if (ent->collLev == 5)
    {
        c = {};
        if (!xRayHitsModel(r, RayModelOf(*ent), &c))
        {
            return;
        }
    }
    // The caller must set coll->dist beforehand, because this function only improves on it.
    if (c.dist < coll->dist)
    {
        coll->dist = c.dist;
        coll->oid = ent->id;
        coll->optr = ent;
        coll->mptr = ent->model;
    }
}

bool cbRayHitsEnt::operator()(xEnt& ent)
{
    if (!(chkby & ent.chkby) || !(collType & ent.collType))
    {
        return true;
    }
    // When object triangles are asked for, an invisible entity is skipped unless it is a
    // destructible or has a swimmable surface.
    if ((flags & k_HIT_OBJECT_TRIS) && !xEntIsVisible(&ent) && zDestructibleGetFromEntity(&ent) == nullptr &&
        !SurfaceSwimmable(ent.model))
    {
        return true;
    }
    xCollis c{};
    // At collision level 5 the bound only serves to rule the entity out, so the distance is all
    // that is asked of it; the caller's flags go to the model test.
    c.flags = ent.collLev == 5 ? k_HIT_CALC_DIST : flags;
    xRayHitsBound(&ray, &ent.bound, &c);
    if (!(c.flags & k_HIT_IT))
    {
        return true;
    }
    xModelInstance* model = ent.collModel ? ent.collModel : ent.model;
    if (ent.collLev == 5)
    {
        // The model cannot be hit before its bound is entered, so a bound farther than the best
        // hit ends the test. A ray starting inside the bound is exempt.
        if (c.dist > coll.dist && !(c.flags & k_HIT_INSIDE))
        {
            return true;
        }
        if (model == nullptr)
        {
            return true;
        }
        // Such a model is left out of the triangle test; its first use is reported once per run.
        if (xModelIsPreinstanced(model))
        {
#ifdef X_DEBUG
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                char name[16];
                std::snprintf(name, sizeof(name), "0x%08X", unsigned(ent.id));
                xASSERTMSG(!xModelIsPreinstanced(model), "cbRayHitsEnt: Entity is using pre-instanced model: %s", name);
            }
#endif
            return true;
        }
        c = {};
        c.flags = flags;
        if (!xRayHitsModel(&ray, model, &c) || c.dist > coll.dist)
        {
            return true;
        }
    }
    else if (c.dist > coll.dist)
    {
        return true;
    }
    // Replaces the whole record, flags and normal included, so the identity fields have to be
    // filled in afterwards.
    coll = c;
    coll.oid = ent.id;
    coll.optr = &ent;
    coll.mptr = model;
    return true;
}

void xRayHitsSceneFlags(xScene* sc, const xRay3* r, xCollis* coll, u8 chkby, u8 collType)
{
    if (sc == nullptr || r == nullptr || coll == nullptr)
    {
        return;
    }
    xASSERTMSG(r->max_t <= kMaxSaneT,
               "Due to floating point precision, using a value that is very large for maxT can get incorrect "
               "collisions");
    coll->dist = XCOLLIS_DIST_FAR;
    // Distances are needed to choose between hits, so they are requested even when the caller did
    // not ask for them.
    coll->flags = (coll->flags & ~k_HIT_IT) | k_HIT_CALC_DIST;
    cbRayHitsEnt cb(*r, *coll, chkby, collType);

    xBox box;
    xBoxFromRay(box, *r);
    xBound bound;
    BoxBound(bound, box);
    // The box picks the area of the grid to search, while the cull code is made from the ray
    // itself and rejects entities in corners of the box that the ray never nears.
    xQuickCullForRay(&bound.qcd, r);

    // The collision kinds choose which grids are searched at all: 0x02 or 0x04 for the two
    // collision grids, 0x08 for the NPC grid, 0x40 for the world.
    if (collType & (0x02 | 0x04))
    {
        xGridCheckBound(colls_grid, bound, bound.qcd, cb);
        xGridCheckBound(colls_oso_grid, bound, bound.qcd, cb);
    }
    if (collType & 0x08)
    {
        xGridCheckBound(npcs_grid, bound, bound.qcd, cb);
    }
    if ((collType & 0x40) && sc->env)
    {
        xCollis world{};
        world.flags = coll->flags;
        world.dist = XCOLLIS_DIST_FAR;
        xRayHitsEnv(r, sc->env, &world);
        if (world.dist < coll->dist)
        {
            *coll = world;
            coll->optr = nullptr;
            coll->mptr = nullptr;
        }
    }
}

void xBoxFromLine(xBox& box, const xLine3& line)
{
    // Taking the larger and smaller coordinate per axis makes the box valid for a line running in
    // any direction.
    box.upper =
        xVec3{std::fmax(line.p1.x, line.p2.x), std::fmax(line.p1.y, line.p2.y), std::fmax(line.p1.z, line.p2.z)};
    box.lower =
        xVec3{std::fmin(line.p1.x, line.p2.x), std::fmin(line.p1.y, line.p2.y), std::fmin(line.p1.z, line.p2.z)};
}

void xBoxFromRay(xBox& box, const xRay3& ray)
{
    xLine3 line;
    SegmentEnds(ray, line.p1, line.p2);
    xBoxFromLine(box, line);
}

// The axis need not have unit length: ProjectBox scales its interval by the same factor, so the
// two stay comparable.
void ProjectTriangle(xVec3* axis, xVec3* tri, f32* min, f32* max)
{
    *min = *max = xVec3Dot(axis, &tri[0]);
    for (int i = 1; i < 3; i++)
    {
        const f32 d = xVec3Dot(axis, &tri[i]);
        *min = std::fmin(*min, d);
        *max = std::fmax(*max, d);
    }
}

void ProjectBox(xVec3* axis, xBox* box, f32* min, f32* max)
{
    xVec3 sum;
    xVec3Add(&sum, &box->upper, &box->lower);
    // Projects the centre and adds the half extents by absolute value instead of projecting eight
    // corners. For a box from (0,0,0) to (2,4,6) and axis (1,1,0), centre and radius are both 3,
    // giving the interval 0 to 6.
    const f32 c = 0.5f * xVec3Dot(axis, &sum);
    const f32 rad = 0.5f * (std::fabs(axis->x * (box->upper.x - box->lower.x)) +
                            std::fabs(axis->y * (box->upper.y - box->lower.y)) +
                            std::fabs(axis->z * (box->upper.z - box->lower.z)));
    *min = c - rad;
    *max = c + rad;
}

// Separating-axis test in order of cost: corner codes, the triangle's plane, then nine edge axes.
// Comparisons are strict, so touching counts as overlap.
bool Mgc_TriBoxTest(xVec3* tri, xBox* box)
{
    u32 codes[3];
    for (int i = 0; i < 3; i++)
    {
        const xVec3& p = tri[i];
        u32 c = 0;
        c |= p.x > box->upper.x ? 0x01u : (p.x < box->lower.x ? 0x02u : 0u);
        c |= p.y > box->upper.y ? 0x04u : (p.y < box->lower.y ? 0x08u : 0u);
        c |= p.z > box->upper.z ? 0x10u : (p.z < box->lower.z ? 0x20u : 0u);
        if (c == 0)
        {
            return true;
        }
        codes[i] = c;
    }
    // A bit shared by all three codes puts the triangle wholly beyond one face. With upper.x at 4,
    // corners at x 5, 6 and 7 all carry 0x01.
    if (codes[0] & codes[1] & codes[2])
    {
        return false;
    }
    xVec3 e[3];
    xVec3Sub(&e[0], &tri[1], &tri[0]);
    xVec3Sub(&e[1], &tri[2], &tri[0]);
    xVec3Sub(&e[2], &tri[2], &tri[1]);
    xVec3 n;
    xVec3Cross(&n, &e[0], &e[1]);
    const f32 d = xVec3Dot(&n, &tri[0]);
    f32 bmin, bmax, tmin, tmax;
    ProjectBox(&n, box, &bmin, &bmax);
    // The plane projects to the single value d, so the box misses it when its interval lies
    // entirely to one side.
    if (bmax < d || bmin > d)
    {
        return false;
    }
    const xVec3 units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const xVec3& edge : e)
    {
        for (const xVec3& u : units)
        {
            xVec3 axis;
            // An edge parallel to the unit axis gives a zero vector; both intervals are then 0 and
            // nothing is ruled out.
            xVec3Cross(&axis, &u, &edge);
            ProjectTriangle(&axis, tri, &tmin, &tmax);
            ProjectBox(&axis, box, &bmin, &bmax);
            if (bmax < tmin || tmax < bmin)
            {
                return false;
            }
        }
    }
    return true;
}

bool xSceneNearestFloorPoly(xScene* sc, xNearFloorPoly* nfpoly, u8 chkby, u8 collType)
{
    xASSERTMSG(sc, "sc");
    xASSERTMSG(nfpoly, "nfpoly");
    if (sc == nullptr || nfpoly == nullptr)
    {
        return false;
    }
    // Starts from an empty state, so nothing from the previous search survives.
    sFloor = FloorSearch{};
    sFloor.nf = nfpoly;
    sFloor.chkby = chkby;
    sFloor.collType = collType;
    BoxBound(sFloor.bound, nfpoly->box);
    xQuickCullForBox(&sFloor.bound.qcd, &nfpoly->box);

    RpIntersection boxIsx{};
    boxIsx.type = rpINTERSECTBOX;
    boxIsx.t.box = RwBBox{{nfpoly->box.upper.x, nfpoly->box.upper.y, nfpoly->box.upper.z},
                          {nfpoly->box.lower.x, nfpoly->box.lower.y, nfpoly->box.lower.z}};
    xVec3 diag;
    xVec3Sub(&diag, &nfpoly->box.upper, &nfpoly->box.lower);
    const xVec3 centre = sFloor.bound.box.center;
    sFloor.sphere.type = rpINTERSECTSPHERE;
    sFloor.sphere.t.sphere.center = RwV3d{centre.x, centre.y, centre.z};
    // Half the diagonal reaches the corners exactly: a 6 by 2 by 3 box has a diagonal of 7 and a
    // radius of 3.5.
    sFloor.sphere.t.sphere.radius = 0.5f * xVec3Length(&diag);

    nfpoly->neardist = XCOLLIS_DIST_FAR;
    nfpoly->center = centre;
    nfpoly->oid = 0;
    nfpoly->optr = nullptr;
    nfpoly->mptr = nullptr;

    if (collType & (0x02 | 0x04))
    {
        xVec3 pos = centre;
        xGridCheckPosition(&colls_grid, &pos, &sFloor.bound.qcd, gridNearestFloorCB, nullptr);
        xGridCheckPosition(&colls_oso_grid, &pos, &sFloor.bound.qcd, gridNearestFloorCB, nullptr);
        // The filters are switched off for the grabbable grid, whose entities are then judged by
        // surface, bound and triangles alone.
        sFloor.chkby = 0;
        sFloor.collType = 0;
        xGridCheckPosition(&grabbable_grid, &pos, &sFloor.bound.qcd, gridNearestFloorCB, nullptr);
    }
    const iEnv* geom = sc->env ? sc->env->geom : nullptr;
    if ((collType & 0x40) && geom && geom->jsp_list)
    {
        sFloor.ent = nullptr;
        sFloor.model = nullptr;
        sFloor.mat = nullptr;
        for (s32 i = 0; i < geom->jsp_count; i++)
        {
            xJSPHeader* jsp = geom->jsp_list[i];
            if (jsp == nullptr || jsp->colltree == nullptr || !xEnvIsJSPActive(sc->env, i))
            {
                continue;
            }
            // A smaller distance after the walk shows that a triangle of this JSP won. Its oid is
            // then a material index of this JSP and must be converted before the next one is
            // searched.
            const f32 before = nfpoly->neardist;
            xClumpColl_ForAllIntersections(jsp->colltree, &boxIsx, sectorNearestFloorCB, nullptr);
            if (nfpoly->neardist < before)
            {
                nfpoly->oid = get_matid(jsp, nfpoly->oid, 0);
            }
        }
    }
    // The caller owns the record, so no pointer to it is kept past the search.
    sFloor.nf = nullptr;
    if (nfpoly->neardist == XCOLLIS_DIST_FAR)
    {
        return false;
    }
    // Only the final result is turned into a true distance; squared values were enough for
    // comparing.
    nfpoly->neardist = std::sqrt(nfpoly->neardist);
    return true;
}
