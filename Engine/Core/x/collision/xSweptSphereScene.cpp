/*
 * Runs a prepared swept sphere against world sections, models, bounds, entities, players and whole
 * scenes, keeping the nearest hit in the record. A scene query stores its mover and masks in the
 * shared context, tests the world where it covers it, then walks entity grids whose callbacks
 * filter candidates and pass them to the entity test. That test sweeps against either the model's
 * triangles or the bound. Since curdist falls with each accepted hit, later tests can only replace
 * a hit with a nearer one. The callbacks read their settings and report hits through the one
 * context, so a query has to finish before another starts.
 */
#include "xSweptSphereScene.h"

#include "RpClump.h"
#include "RpCollTree.h"
#include "RpCollTreeCapsule.h"
#include "RpGeometry.h"
#include "iConsole.h"
#include "iEnv.h"
#include "xBound.h"
#include "xClumpColl.h"
#include "xCollide.h"
#include "xCollideEnv.h"
#include "xCollideFast.h"
#include "xCollideSphere.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xJSP.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSceneRay.h"
#include "xstransvc.h"

#include <cstdio>

namespace
{
bool DefaultIsReactive(const xEnt* ent)
{
    return zReactiveIsReactive(ent);
}
void DefaultReactiveDamage(xEnt* ent, zHitSource source, f32 amount)
{
    zReactiveDamage(ent, source, amount);
}
bool DefaultIsGoo(const xEnt* ent)
{
    return zGooIs(ent);
}

// Zeroes the masks, flags and report-once markers and installs the default hooks. EntTest and the
// goo checks test the hooks for null before calling them, so a hook may be cleared.
xSweptSphereContext FreshContext()
{
    xSweptSphereContext c{};
    c.isReactive = DefaultIsReactive;
    c.reactiveDamage = DefaultReactiveDamage;
    c.isGoo = DefaultIsGoo;
    return c;
}

xSweptSphereContext sCtx = FreshContext();

xVec3 ToX(const RwV3d& v)
{
    return xVec3{v.x, v.y, v.z};
}
RwV3d ToRw(const xVec3& v)
{
    return RwV3d{v.x, v.y, v.z};
}

// ---------------------------------------------------------------------
// World geometry

// The section tree being walked (the leaf callback gets only the leaf's
// first triangle).
struct WorldWalk
{
    xSweptSphere* sws;
    xClumpCollBSPTree* tree;
};

// Tests a leaf's run of triangles, which lie one after another in the tree's array from `first`
// on. The return value is 1 whether or not something was hit, because another leaf may hold a
// nearer triangle.
int SweptSphereLeafCB(xClumpCollBSPTriangle* first, void* data)
{
    WorldWalk& w = *static_cast<WorldWalk*>(data);
    xClumpCollBSPTree* tree = w.tree;
    xSweptSphere& sws = *w.sws;
    if (tree == nullptr || first == nullptr)
    {
        return 1;
    }
    // The index comes from the pointer's offset in the array, because triVerts is indexed in
    // parallel with triangles. The bounds check ends the run even if no triangle marks its end.
    for (s32 i = s32(first - tree->triangles); i >= 0 && i < tree->numTriangles; i++)
    {
        xClumpCollBSPTriangle* t = &tree->triangles[i];
        const RwV3d* v = tree->triVerts ? tree->triVerts[i] : nullptr;
        if (v != nullptr && xClumpColl_IsCollidableTriangle(t->flags))
        {
            // The polygon tests' front side is the side the corners appear
            // clockwise from, the other way round from the tree's own
            // winding: so the corners go in stored order exactly when the
            // tree flips them, and exchanged otherwise.
            const xVec3 a = ToX(v[0]);
            xVec3 b = ToX(v[1]);
            xVec3 c = ToX(v[2]);
            if (!(t->flags & XCLUMPCOLL_TRI_FLIP))
            {
                const xVec3 swap = b;
                b = c;
                c = swap;
            }
            xBox tb;
            xBoxForTriangle(tb, a, b, c);
            // The box spans the whole sweep and does not shrink as curdist drops, so this only
            // saves work; the polygon test decides whether the hit is near enough.
            if (xBoxHitsBox(tb, sws.box))
            {
                xCollideSphereToPolygonResults res{};
                xPlane plane{};
                if (xSweptSphereToTriangleUnprocessed(sws, a, b, c, res, plane))
                {
                    sws.worldContact = res.contact;
                    sws.tri_plane = plane;
                    sws.curdist = res.dist;
                    // This is only the section's material index. xSweptSphereToEnv converts it
                    // with get_matid after the walk, while it still knows which section was hit.
                    sws.oid = t->matIndex;
                    // A world hit has no entity or model, so those of an earlier hit must not
                    // remain beside the new contact.
                    sws.optr = nullptr;
                    sws.mptr = nullptr;
                    sws.bspTriangle = t;
                    sws.type = res.type;
                    sCtx.sSwsGlobal.hitFound = 1;
                }
            }
        }
        // The flag is on every triangle of the run but the last. It is checked outside the tests
        // above, so a skipped triangle does not cut the run short.
        if (!(t->flags & XCLUMPCOLL_TRI_MORE))
        {
            break;
        }
    }
    return 1;
}

void WalkSection(xSweptSphere& sws, xJSPHeader* jsp, const RwLine& line, const xClumpCollV3dGradient& grad)
{
    // These fields change before anything is tested, even if the section then yields no hit. That
    // is why xSweptSphereToEnv walks a copy once it has a hit to protect.
    sws.bspTriangle = nullptr;
    sws.jsp = jsp;
    if (jsp->colltree == nullptr)
    {
        return;
    }
    WorldWalk w{&sws, jsp->colltree};
    xClumpColl_ForAllCapsuleLeafNodeIntersections(jsp->colltree, &line, sws.radius, &grad, SweptSphereLeafCB, &w);
}

// ---------------------------------------------------------------------
// Models

// The triangle's three corners, false when the geometry does not hold it.
bool ModelTriangle(const RpGeometry* geom, s32 index, xVec3& a, xVec3& b, xVec3& c)
{
    // The triangle index is checked here and its three vertex indices below, before any of them is
    // used to read an array. Positions come from the first morph target.
    if (index < 0 || index >= geom->numTriangles || geom->morphTarget == nullptr ||
        geom->morphTarget[0].verts == nullptr)
    {
        return false;
    }
    const RpTriangle& t = geom->triangles[index];
    const RwV3d* v = geom->morphTarget[0].verts;
    for (s32 k = 0; k < 3; k++)
    {
        if (t.vertIndex[k] >= geom->numVertices)
        {
            return false;
        }
    }
    a = ToX(v[t.vertIndex[0]]);
    b = ToX(v[t.vertIndex[1]]);
    c = ToX(v[t.vertIndex[2]]);
    return true;
}

// Tests one model triangle (local space); true on a hit, with `plane`
// holding its plane.
bool ModelTriTest(xSweptSphere& sws, const xVec3& a, const xVec3& b, const xVec3& c, bool singleSided, xPlane& plane)
{
    // The sweep is in model space here, so res.dist is a model-space length that
    // xSweptSphereToModel scales back at its end. The contact goes to world space at once through
    // modelMat, which must be set before the first triangle is tested.
    xCollideSphereToPolygonResults res{};
    const bool hit = singleSided ? xSweptSphereToTriangleUnprocessed(sws, a, b, c, res, plane)
                                 : xSweptSphereToTriangleDoubleSidedUnprocessed(sws, a, b, c, res, plane);
    if (!hit)
    {
        return false;
    }
    xMat4x3ToWorld(&sws.worldContact, sCtx.sSwsGlobal.modelMat, &res.contact);
    sws.curdist = res.dist;
    sws.type = res.type;
    sCtx.sSwsGlobal.hitFound = 1;
    return true;
}

// Called with a range of collision tree entries. An entry is a position in the tree's order, and
// the map, when there is one, turns it into the geometry's triangle index.
void SweptSphereModelCB(RwInt32 numEntries, RwInt32 firstEntry, void* data)
{
    const SweptSphereCollParam& p = *static_cast<const SweptSphereCollParam*>(data);
    const RpCollTree* tree = RpCollisionGeometryGetTree(p.geometry);
    for (RwInt32 i = 0; i < numEntries; i++)
    {
        const RwInt32 entry = firstEntry + i;
        if (tree == nullptr || entry >= tree->numEntries)
        {
            // Entries only go up within the range, so once one is past the end the rest are too.
            // An unreadable triangle further down skips only itself.
            return;
        }
        const s32 index = tree->map ? tree->map[entry] : entry;
        xVec3 a, b, c;
        if (!ModelTriangle(p.geometry, index, a, b, c))
        {
            continue;
        }
        xBox tb;
        xBoxForTriangle(tb, a, b, c);
        if (!xBoxHitsBox(tb, p.sws->box))
        {
            continue;
        }
        ModelTriTest(*p.sws, a, b, c, p.singleSided != 0, p.sws->tri_plane);
    }
}

// True when the triangle lies wholly to one side of the box on some axis. Touching counts as
// apart: three corners at x 2 against a box from x 2 to 5 give mx 2 <= lo 2, and the triangle is
// dropped.
bool GrossCullTri(const xVec3& a, const xVec3& b, const xVec3& c, const xBox& box)
{
    auto cull = [](f32 p, f32 q, f32 r, f32 lo, f32 hi) {
        const f32 mn = p < q ? (p < r ? p : r) : (q < r ? q : r);
        const f32 mx = p > q ? (p > r ? p : r) : (q > r ? q : r);
        return mn >= hi || mx <= lo;
    };
    return cull(a.x, b.x, c.x, box.lower.x, box.upper.x) || cull(a.y, b.y, c.y, box.lower.y, box.upper.y) ||
           cull(a.z, b.z, c.z, box.lower.z, box.upper.z);
}

// ---------------------------------------------------------------------
// Entities

#ifdef X_DEBUG
const char* EntName(const xEnt* ent, char* buf, size_t size)
{
    const char* name = xSTAssetName(ent->id);
    if (name != nullptr)
    {
        return name;
    }
    std::snprintf(buf, size, "0x%08X", unsigned(ent->id));
    return buf;
}
#endif

// The entity must carry all the bits asked for in the low byte of the filter. Asking for 0x03
// accepts flags 0x07 and refuses 0x01; asking for 0 accepts every entity.
bool PassesFilter(const xSweptSphere& sws, const xEnt* ent)
{
    const u8 want = u8(sws.xEntFilterFlags & 0xFF);
    return (ent->flags & want) == want;
}

// The ray pre-test of a model entity: the ray against the bound grown by
// the sphere's radius.
bool RayPreTest(const xSweptSphere& sws, xEnt* ent, xRay3* ray)
{
    const xBound& b = ent->bound;
    switch (b.type)
    {
    case k_XBOUNDTYPE_OBB:
    {
#ifdef X_DEBUG
        if (b.mat != nullptr)
        {
            const xMat4x3& m = *b.mat;
            // xSweptSphereToModel and xSweptSphereToOBB take one scale, the length of `at`, for
            // all directions. These checks compare the squared axis lengths and report a mismatch
            // once per context, so a badly scaled entity does not flood the log.
            const f32 ms = m.right.length();
            if (!sCtx.reportedUpScale && xabs(ms * ms - m.up.length2()) > 1e-3f)
            {
                sCtx.reportedUpScale = true;
                DBprintf(DBML_VALID, "%s(%d) : (xeq(ms*ms,xVec3Length2(&ent->bound.mat->up),1e-3f)) in '%s'\n",
                         __FILE_NAME__, __LINE__, __FUNCTION__);
            }
            if (!sCtx.reportedAtScale && xabs(ms * ms - m.at.length2()) > 1e-3f)
            {
                sCtx.reportedAtScale = true;
                DBprintf(DBML_VALID, "%s(%d) : (xeq(ms*ms,xVec3Length2(&ent->bound.mat->at),1e-3f)) in '%s'\n",
                         __FILE_NAME__, __LINE__, __FUNCTION__);
            }
        }
#endif
        return xRayHitsBoundGrown(*ray, b, sws.radius);
    }
    case k_XBOUNDTYPE_CYL:
        // An entity tested by its model still needs a supported bound: with a cylinder it is
        // refused here and its triangles are never reached.
        xFAIL("Unsupported bound type!!!");
        return false;
    default:
        return xRayHitsBoundGrown(*ray, b, sws.radius);
    }
}

// Picks the sweep test for the bound's shape. A hit changes only curdist and worldContact; EntTest
// adds the entity's identity afterwards.
s32 BoundTest(xSweptSphere& sws, const xBound& b)
{
    switch (b.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        return xSweptSphereToSphere(sws, b.sph.center, b.sph.r);
    case k_XBOUNDTYPE_BOX:
        return xSweptSphereToBox(sws, b.box.box);
    case k_XBOUNDTYPE_OBB:
        return xSweptSphereToOBB(&sws, &b.box.box, b.mat);
    case k_XBOUNDTYPE_CYL:
        xFAIL("Unsupported bound type!!!");
        return 0;
    default:
        return 0;
    }
}

// The body of both entity tests once the filter passed.
s32 EntTest(xSweptSphere* sws, xEnt* ent, xRay3* ray)
{
    // Only sweeps of collision type 8 treat props as reactive; for other types the same entity
    // blocks like any other.
    const bool reactive = sCtx.sSweptSphereCollType == 8 && sCtx.isReactive && sCtx.isReactive(ent);
    // A reactive prop only takes damage: the caller's record never changes.
    xSweptSphere copy;
    // The assignment yields `copy` itself, so `s` refers either to the filled copy or to the
    // caller's record. The copy carries the current curdist, so a prop behind a nearer hit is not
    // reached.
    xSweptSphere& s = reactive ? (copy = *sws) : *sws;

    s32 hit = 0;
    // Level 5 sweeps against the model's triangles, after a cheap ray test; the other levels use
    // the bound alone.
    if (ent->collLev == 5)
    {
        if (!RayPreTest(s, ent, ray))
        {
            return 0;
        }
        // A separate collision model takes precedence over the entity's main one.
        xModelInstance* coll = ent->collModel ? ent->collModel : ent->model;
        if (coll == nullptr)
        {
            return 0;
        }
        const bool animColl = (coll->Flags & ModelInstance_AnimColl) != 0;
        if (animColl)
        {
            // Must be paired with xModelAnimCollRestore below, so no path may return between the
            // two calls.
            xModelAnimCollApply(*coll);
        }
        if (xModelIsPreinstanced(coll))
        {
#ifdef X_DEBUG
            if (!sCtx.reportedPreinstanced)
            {
                sCtx.reportedPreinstanced = true;
                char buf[16];
                xASSERTMSG(!xModelIsPreinstanced(coll), "xSweptSphereToEnt: Entity is using pre-instanced model: %s",
                           EntName(ent, buf, sizeof(buf)));
            }
#endif
        }
        else if (coll->Data != nullptr && coll->Mat != nullptr)
        {
            // Walls that only hold movers back (collision type 32) block
            // from their front side only.
            hit = xSweptSphereToModel(&s, coll->Data, reinterpret_cast<const RwMatrix*>(coll->Mat),
                                      ent->collType == XENT_COLLTYPE_INHIBITOR);
        }
        if (animColl)
        {
            xModelAnimCollRestore(*coll);
        }
    }
    else
    {
        hit = BoundTest(s, ent->bound);
    }
    if (!hit)
    {
        return 0;
    }
    if (reactive)
    {
        if (sCtx.reactiveDamage)
        {
            sCtx.reactiveDamage(ent, zHS_GENERAL, 10.0f);
        }
        // Reported as a miss, so the entity-found flag is not raised and the sweep carries on
        // through the prop.
        return 0;
    }
    // Names ent->model even when the triangles tested came from collModel.
    sws->mptr = ent->model;
    sws->oid = ent->id;
    sws->optr = ent;
    return 1;
}

// Whether the entity kept its place this frame (the ignore-movers walk).
bool DidNotMove(const xEnt* ent)
{
    // A model with animated collision counts as moving even if its matrix stayed the same, because
    // its triangles may have changed.
    const xModelInstance* coll = ent->collModel ? ent->collModel : ent->model;
    if (coll != nullptr && (coll->Flags & ModelInstance_AnimColl))
    {
        return false;
    }
    if (ent->frame == nullptr || ent->model == nullptr || ent->model->Mat == nullptr)
    {
        // Without both matrices there is nothing to compare, and the entity counts as still.
        return true;
    }
    const xMat4x3& o = ent->frame->oldmat;
    const xMat4x3& m = *ent->model->Mat;
    // The comparison is exact: the smallest change in a compared value makes the entity a mover.
    return o.pos.x == m.pos.x && o.pos.y == m.pos.y && o.pos.z == m.pos.z && o.right.x == m.right.x &&
           o.right.y == m.right.y && o.right.z == m.right.z && o.up.y == m.up.y && o.up.z == m.up.z && o.at.z == m.at.z;
}

// The checks of the grid walk before the entity test.
bool GridCandidate(const xSweptSphere& sws, const xEnt* ent)
{
    // The masks need one bit in common, unlike PassesFilter, which needs all of them: collision
    // type 8 meets chkby 0x18 but not 0x10. A penby of 0 switches that check off, and a null mover
    // excludes nobody. DidNotMove, the costliest check, comes last.
    return xQuickCullIsects(&sws.qcd, &ent->bound.qcd) && ent != sCtx.sSweptSphereMover &&
           (sCtx.sSweptSphereCollType & ent->chkby) != 0 &&
           (sCtx.sSweptSpherePenby == 0 || (sCtx.sSweptSpherePenby & ent->penby) != 0) &&
           (!sCtx.sSweptSphereIgnoreMovers || DidNotMove(ent));
}

void SweptSphereHitsEntCB(xScene*, xRay3* ray, xQCData*, xEnt* ent, void* data)
{
    xSweptSphere* sws = static_cast<xSweptSphere*>(data);
    if (ent == nullptr || !PassesFilter(*sws, ent) || !GridCandidate(*sws, ent))
    {
        return;
    }
    // Combined with |= so that a miss on a later entity does not erase an earlier hit.
    sCtx.sSweptSphereEntFound |= xSweptSphereToEnt(sws, ent, ray);
}

void NPCSweptSphereHitsEntCB(xScene*, xRay3* ray, xQCData*, xEnt* ent, void* data)
{
    xSweptSphere* sws = static_cast<xSweptSphere*>(data);
    if (ent == nullptr)
    {
        return;
    }
    const bool goo = sCtx.isGoo && sCtx.isGoo(ent);
    // Goo skips the flag filter and depends only on the ignore setting; other entities go through
    // the filter as usual. xNPCSweptSphereToEnt repeats this test because it can also be called
    // directly.
    if (goo ? sCtx.sSweptSphereNPCIgnoreGoo != 0 : !PassesFilter(*sws, ent))
    {
        return;
    }
    if (!GridCandidate(*sws, ent))
    {
        return;
    }
    sCtx.sSweptSphereEntFound |= xNPCSweptSphereToEnt(sws, ent, ray);
}

// The world test of the scene queries; a scene without world sections
// (a menu, a scene still being built) has nothing to sweep against.
s32 SceneWorld(xSweptSphere* sws, xScene* sc)
{
    // Checked here because xSweptSphereToEnv asserts that there is at least one section.
    const iEnv* geom = sc->env ? sc->env->geom : nullptr;
    if (geom == nullptr || geom->jsp_count <= 0)
    {
        return 0;
    }
    return xSweptSphereToEnv(sws, sc->env);
}

// Hands the query's arguments to the grid callbacks, which receive only the sweep. It must run
// before a grid walk, or the walk would filter with the previous query's values.
void StoreStatics(xEnt* mover, u8 collType, s32 penby)
{
    sCtx.sSweptSphereMover = mover;
    sCtx.sSweptSphereCollType = collType;
    sCtx.sSweptSpherePenby = penby;
}

f32 SweepLength(const xSweptSphere& sws)
{
    xVec3 d;
    d.Sub(sws.end, sws.start);
    return d.length();
}

// The ray along the sweep's centre line, limited to its length: from (0, 0, 0) to (0, 0, 4) it has
// dir (0, 0, 1) and max_t 4. The limit is the full length, not curdist, so rejecting farther hits
// is left to the sweep tests.
xRay3 SweepRay(const xSweptSphere& sws)
{
    xRay3 r{};
    r.origin = sws.start;
    xVec3 d;
    d.Sub(sws.end, sws.start);
    const f32 len = d.length();
    r.dir = d;
    // The lower limit on the length avoids a division by zero; equal ends give a zero direction.
    r.dir *= 1.0f / (len > 0.00001f ? len : 0.00001f);
    r.min_t = 0.0f;
    r.max_t = len;
    r.flags = XRAY3_USE_MIN | XRAY3_USE_MAX;
    return r;
}

// Walks one grid, with the sweep's cull data to narrow the cells and the record itself as the
// callback's data. `npc` selects the callback that has the goo rule.
void WalkGrid(xGrid& grid, xScene* sc, xSweptSphere* sws, bool npc)
{
    xRay3 ray = SweepRay(*sws);
    xRayHitsGrid(&grid, sc, &ray, npc ? NPCSweptSphereHitsEntCB : SweptSphereHitsEntCB, &sws->qcd, sws);
}

// Covers the two colls grids only; characters are in npcs_grid, which callers walk separately when
// they want it.
void WalkStatDyn(xScene* sc, xSweptSphere* sws, bool npc)
{
    WalkGrid(colls_grid, sc, sws, npc);
    WalkGrid(colls_oso_grid, sc, sws, npc);
}

// The players' spheres: count and array, never more than the ten a
// player may have, whatever it reports.
s32 PlayerSpheres(zPlayer* player, const xSphere** spheres)
{
    *spheres = nullptr;
    const s32 n = zPlayerGetCollisionSpheres(player, spheres);
    // The assertion only reports an excessive count; the limit on the return value is what keeps
    // it within range.
    xASSERTMSG(n < XSWEPTSPHERE_MAX_PLAYER_SPHERES + 1, "CURPLAYERS[i]->numExtraSpheres + 1 < 10");
    if (*spheres == nullptr || n <= 0)
    {
        return 0;
    }
    return n < XSWEPTSPHERE_MAX_PLAYER_SPHERES ? n : XSWEPTSPHERE_MAX_PLAYER_SPHERES;
}
} // namespace

xSweptSphereContext& xSweptSphereGetContext()
{
    return sCtx;
}

// Drops installed hooks as well as the masks, and lets the one-time reports appear again.
void xSweptSphereResetContext()
{
    sCtx = FreshContext();
}

// Sweeps against the active world sections whose bounds meet the sweep's box. The result is 1 when
// the start overlaps the world or when some triangle lowered curdist.
s32 xSweptSphereToEnv(xSweptSphere* sws, xEnv* env)
{
    xASSERTMSG(sws, "sws");
    xASSERTMSG(env, "env");
    if (sws == nullptr || sws->curdist == 0.0f)
    {
        return 0;
    }
    // Runs only when xSweptSphereDetectInitialPenetration was called after preparing. An overlap
    // ends the world test at once and leaves curdist unchanged, so init_collide is what tells the
    // caller about it.
    if (sws->detect_initial_penetration && env != nullptr)
    {
        xSphere s{sws->start, sws->radius};
        xCollis c{};
        c.flags = k_HIT_CALC_NORM | k_HIT_CALC_TOHIT;
        xSphereHitsEnv(&s, env, &c);
        if (c.flags & k_HIT_IT)
        {
            sws->init_collide = 1;
            sws->worldPos = sws->start;
            sws->worldNormal = c.norm;
            sws->worldContact.Add(sws->start, c.tohit);
            sws->optr = c.optr;
            sws->mptr = c.mptr;
            sws->oid = c.oid;
            return 1;
        }
    }
    const iEnv* geom = env ? env->geom : nullptr;
    xASSERTMSG(geom && geom->jsp_count > 0, "env->geom->jsp_count > 0");
    sCtx.sSwsGlobal.hitFound = 0;
    if (geom == nullptr || geom->jsp_list == nullptr || geom->jsp_bound == nullptr)
    {
        return 0;
    }
    xVec3 delta;
    delta.Sub(sws->end, sws->start);
    xClumpCollV3dGradient grad{};
    // Slopes of the path for each pair of axes, with 0 where the path does not advance along the
    // dividing axis. A delta of (2, 4, 0) gives dydx 2 and dxdy 0.5, and the four slopes involving
    // z are 0.
    grad.dydx = delta.x != 0.0f ? delta.y / delta.x : 0.0f;
    grad.dzdx = delta.x != 0.0f ? delta.z / delta.x : 0.0f;
    grad.dxdy = delta.y != 0.0f ? delta.x / delta.y : 0.0f;
    grad.dzdy = delta.y != 0.0f ? delta.z / delta.y : 0.0f;
    grad.dxdz = delta.z != 0.0f ? delta.x / delta.z : 0.0f;
    grad.dydz = delta.z != 0.0f ? delta.y / delta.z : 0.0f;
    const RwLine line{ToRw(sws->start), ToRw(sws->end)};

    bool lowered = false;
    for (s32 i = 0; i < geom->jsp_count; i++)
    {
        xJSPHeader* jsp = geom->jsp_list[i];
        if (jsp == nullptr || !xEnvIsJSPActive(env, i) || !xBoxHitsBox(geom->jsp_bound[i], sws->box))
        {
            continue;
        }
        if (!lowered)
        {
            // Until a section lowers curdist the record itself is walked.
            const f32 before = sws->curdist;
            WalkSection(*sws, jsp, line, grad);
            // Comparing curdist tells whether this section made the hit. The hitFound flag cannot,
            // since it stays set from one section to the next.
            if (sws->curdist < before)
            {
                sws->oid = get_matid(jsp, sws->oid, 0);
                lowered = true;
            }
            continue;
        }
        // Later sections on a copy, which replaces the record only when
        // it found a nearer hit: on equal distances the earlier section
        // keeps the hit and its material.
        xSweptSphere copy = *sws;
        // Strictly less is needed below, and the copy's oid is converted with its own section,
        // never with that of the earlier hit.
        const f32 before = copy.curdist;
        WalkSection(copy, jsp, line, grad);
        if (copy.curdist < before)
        {
            copy.oid = get_matid(jsp, copy.oid, 0);
            *sws = copy;
        }
    }
    return sCtx.sSwsGlobal.hitFound;
}

// Takes the sweep into model space, tests the triangles there and puts the world-space path back.
// Only the hit remains changed: curdist, worldContact, type and, when a collision tree was used,
// tri_plane. The matrix must scale evenly, because one factor converts both radius and distances.
s32 xSweptSphereToModel(xSweptSphere* sws, RpAtomic* model, const RwMatrix* mat, bool singleSided)
{
    xASSERTMSG(sws, "sws");
    xASSERTMSG(model, "model");
    xASSERTMSG(mat, "mat");
    if (sws == nullptr || model == nullptr || mat == nullptr || sws->dist <= 0.0f || sws->curdist <= 0.0f)
    {
        return 0;
    }
    RpGeometry* geom = RpAtomicGetGeometry(model);
    if (geom == nullptr)
    {
        return 0;
    }
    // The kit's matrix has the engine matrix's layout.
    xMat4x3* m = reinterpret_cast<xMat4x3*>(const_cast<RwMatrix*>(mat));
    sCtx.sSwsGlobal.hitFound = 0;
    sCtx.sSwsGlobal.modelMat = m;
    const xVec3 start = sws->start;
    const xVec3 end = sws->end;
    const xVec3 dir = sws->dir;
    const f32 radius = sws->radius;
    const xBox box = sws->box;
    const f32 dist = sws->dist;
    const f32 worldCur = sws->curdist;
    // With scale 2, radius 1 and curdist 10 become 0.5 and 5 in model space, and a hit at 3 there
    // is written back as 6.
    const f32 s = m->at.length();

    xMat4x3ToLocal(&sws->start, m, &start);
    xMat4x3ToLocal(&sws->end, m, &end);
    xVec3 d;
    d.Sub(sws->end, sws->start);
    const f32 len = d.length();
    auto restore = [&] {
        sws->start = start;
        sws->end = end;
        sws->dir = dir;
        sws->radius = radius;
        sws->dist = dist;
        sws->box = box;
    };
    // A matrix without scale cannot take the sweep into model space.
    if (len < 0.0001f || !(s > 0.0f))
    {
        // curdist has not been touched yet, so restoring the path is enough to undo everything.
        restore();
        return 0;
    }
    sws->dir = d;
    sws->dir *= 1.0f / len;
    sws->dist = len;
    sws->radius = radius / s;
    const f32 localCur = worldCur / s;
    sws->curdist = localCur;
    // The triangle tests cull against this box, so it has to be in model space too; restore brings
    // the world box back.
    xBoxFromCapsule(sws->box, sws->start, sws->end, sws->radius);

    RpCollTree* tree = RpCollisionGeometryGetTree(geom);
    if (tree != nullptr)
    {
        xASSERTMSG(m->right.length() > 0.0000001f, "scale > 0.0000001f");
        const RwLine line{ToRw(sws->start), ToRw(sws->end)};
        // The callback gets the record itself, so a hit in one range of entries already shortens
        // the sweep for the next.
        SweptSphereCollParam p{geom, sws, u8(singleSided ? 1 : 0)};
        RpCollTreeForAllCapsuleIntsec(tree, &line, sws->radius, SweptSphereModelCB, &p);
    }
    else
    {
        // Without a collision tree all triangles are tried, and the gross cull stands in for the
        // tree. The plane goes to a scratch value, so tri_plane keeps what it held.
        for (s32 i = 0; i < geom->numTriangles; i++)
        {
            xVec3 a, b, c;
            if (!ModelTriangle(geom, i, a, b, c) || GrossCullTri(a, b, c, sws->box))
            {
                continue;
            }
            xPlane scratch;
            ModelTriTest(*sws, a, b, c, singleSided, scratch);
        }
    }
    const f32 cur = sws->curdist;
    restore();
    // Without a nearer hit the saved world value returns unchanged, not a value rounded by
    // dividing and multiplying. An unchanged curdist matters because xSweptSphereGetResults
    // compares it with dist for equality.
    sws->curdist = cur < localCur ? cur * s : worldCur;
    return sCtx.sSwsGlobal.hitFound;
}

// For a bare bound with no entity: no filter applies, and oid, optr and mptr are left alone.
s32 xSweptSphereToBound(xSweptSphere* sws, const xBound* bound)
{
    if (sws == nullptr || bound == nullptr)
    {
        return 0;
    }
    switch (bound->type)
    {
    case k_XBOUNDTYPE_SPHERE:
        return xSweptSphereToSphere(*sws, bound->sph.center, bound->sph.r);
    case k_XBOUNDTYPE_BOX:
        return xSweptSphereToBox(*sws, bound->box.box);
    case k_XBOUNDTYPE_OBB:
        return xSweptSphereToOBB(sws, &bound->box.box, bound->mat);
    default:
        xFAIL("unsupported bound type");
        return 0;
    }
}

// Single-entity form, also used by the grid callback. It applies only the flag filter; mover,
// collision masks and cull data are checked by GridCandidate during a grid walk.
s32 xSweptSphereToEnt(xSweptSphere* sws, xEnt* ent, xRay3* ray)
{
    if (sws == nullptr || ent == nullptr || ray == nullptr || !PassesFilter(*sws, ent))
    {
        return 0;
    }
    return EntTest(sws, ent, ray);
}

// Differs from xSweptSphereToEnt only in the goo rule, which reads the ignore setting that the
// last xNPCSweptSphereToStatDyn call left in the context.
s32 xNPCSweptSphereToEnt(xSweptSphere* sws, xEnt* ent, xRay3* ray)
{
    if (sws == nullptr || ent == nullptr || ray == nullptr)
    {
        return 0;
    }
    const bool goo = sCtx.isGoo && sCtx.isGoo(ent);
    if (goo ? sCtx.sSweptSphereNPCIgnoreGoo != 0 : !PassesFilter(*sws, ent))
    {
        return 0;
    }
    return EntTest(sws, ent, ray);
}

// The fullest query: world, both colls grids and npcs_grid, but not the players' spheres.
s32 xSweptSphereToScene(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby)
{
    if (sws == nullptr || sc == nullptr || sws->curdist < 0.0001f)
    {
        return 0;
    }
    sCtx.sSweptSphereEntFound = 0;
    StoreStatics(mover, collType, penby);
    // The world goes first so that a wall shortens the sweep before the entities are tested;
    // anything behind it, reactive props included, is then out of reach.
    const s32 world = SceneWorld(sws, sc);
    WalkGrid(colls_grid, sc, sws, false);
    WalkGrid(colls_oso_grid, sc, sws, false);
    WalkGrid(npcs_grid, sc, sws, false);
    return (world || sCtx.sSweptSphereEntFound) ? 1 : 0;
}

// World plus those entities of the colls grids that kept their place this frame.
s32 xSweptSphereToNonMoving(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby)
{
    if (sws == nullptr || sc == nullptr)
    {
        return 0;
    }
    sCtx.sSweptSphereEntFound = 0;
    StoreStatics(mover, collType, penby);
    const s32 world = SceneWorld(sws, sc);
    // Tested after the world, so a sweep without length can still report what the world test
    // found, such as an overlap at the start.
    if (SweepLength(*sws) <= 0.00001f)
    {
        OSReport("The start and end positions of the swept sphere are the same. Returning no collision.");
        return world;
    }
    // Set only around this walk. Left on, it would make the other queries skip moving entities
    // too, since StoreStatics does not reset it.
    sCtx.sSweptSphereIgnoreMovers = 1;
    WalkStatDyn(sc, sws, false);
    sCtx.sSweptSphereIgnoreMovers = 0;
    return (world || sCtx.sSweptSphereEntFound) ? 1 : 0;
}

namespace
{
// Exact comparison: it catches only a path with no direction at all, for which a grid walk would
// have no usable ray.
bool SameEnds(const xSweptSphere& sws)
{
    return sws.start.x == sws.end.x && sws.start.y == sws.end.y && sws.start.z == sws.end.z;
}
} // namespace

// Entities of the colls grids only, without the world. Hits already in the record still count
// through curdist, so a result of 0 means that nothing nearer was found.
s32 xSweptSphereToStatDyn(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby)
{
    if (sws == nullptr || sc == nullptr)
    {
        return 0;
    }
    sCtx.sSweptSphereEntFound = 0;
    StoreStatics(mover, collType, penby);
    if (!SameEnds(*sws))
    {
        WalkStatDyn(sc, sws, false);
    }
    return sCtx.sSweptSphereEntFound;
}

s32 xNPCSweptSphereToStatDyn(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby, u8 ignoreGoo)
{
    if (sws == nullptr || sc == nullptr)
    {
        return 0;
    }
    sCtx.sSweptSphereEntFound = 0;
    StoreStatics(mover, collType, penby);
    // Has to be set before the walk, as the callback reads it for each goo entity. It keeps its
    // value after the call.
    sCtx.sSweptSphereNPCIgnoreGoo = ignoreGoo;
    if (!SameEnds(*sws))
    {
        WalkStatDyn(sc, sws, true);
    }
    return sCtx.sSweptSphereEntFound;
}

// Uses the ordinary callback in spite of its name, so goo here has to pass the flag filter like
// other entities.
s32 xSweptSphereToNPC(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby)
{
    if (sws == nullptr || sc == nullptr)
    {
        return 0;
    }
    sCtx.sSweptSphereEntFound = 0;
    StoreStatics(mover, collType, penby);
    if (!SameEnds(*sws))
    {
        WalkGrid(npcs_grid, sc, sws, false);
    }
    return sCtx.sSweptSphereEntFound;
}

namespace
{
// Sweeps against the collision spheres of every player but the mover,
// recording each hit; with `first`, stops at the first player hit and
// names it through `player`. True when a player was hit.
bool SweepPlayers(xSweptSphere* sws, xEnt* mover, bool first, zPlayer** player)
{
    bool hit = false;
    const zPlayerContainer& players = xglobals->players;
    for (s32 i = 0; i < players.size(); i++)
    {
        zPlayer* p = players[i];
        xEnt* pe = p ? zPlayerGetEnt(p) : nullptr;
        // Skips empty slots, players without an entity and the sweeping player, who would
        // otherwise hit its own spheres.
        if (pe == nullptr || pe == mover)
        {
            continue;
        }
        const xSphere* spheres;
        const s32 n = PlayerSpheres(p, &spheres);
        for (s32 k = 0; k < n; k++)
        {
            if (xSweptSphereToSphere(*sws, spheres[k].center, spheres[k].r))
            {
                // xSweptSphereToSphere accepts only nearer hits, so when all players are swept the
                // last identity written belongs to the nearest one.
                sws->mptr = pe->model;
                sws->oid = pe->id;
                sws->optr = pe;
                sCtx.sSweptSphereEntFound = 1;
                hit = true;
                if (first)
                {
                    if (player)
                    {
                        *player = p;
                    }
                    // This is the first hit in player and sphere order, which need not be the
                    // nearest.
                    return true;
                }
            }
        }
    }
    return hit;
}
} // namespace

// Records the nearest player hit. Collision type and penby are stored in the context, but the
// player sweep itself filters only by mover.
s32 xSweptSphereToPlayer(xSweptSphere* sws, xScene*, xEnt* mover, u8 collType, s32 penby)
{
    sCtx.sSweptSphereEntFound = 0;
    StoreStatics(mover, collType, penby);
    if (sws == nullptr || xglobals == nullptr)
    {
        return 0;
    }
    SweepPlayers(sws, mover, false, nullptr);
    return sCtx.sSweptSphereEntFound;
}

// Stops at the first player hit and returns SweepPlayers' own result instead of the context flag.
// `player` is written only on a hit, so the caller has to initialise it or check the return value
// first.
s32 xSweptSphereToPlayer(xSweptSphere* sws, xScene*, xEnt* mover, zPlayer** player, u8 collType, s32 penby)
{
    StoreStatics(mover, collType, penby);
    if (sws == nullptr || xglobals == nullptr)
    {
        return 0;
    }
    return SweepPlayers(sws, mover, true, player) ? 1 : 0;
}
