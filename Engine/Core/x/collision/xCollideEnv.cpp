/*
 * Finds the triangles a sphere touches, in the world or in one model, as a single nearest contact
 * or as a small set sorted into one floor or ceiling and up to two walls. The entry points reset
 * the records, a world or model walk feeds triangles to a callback, and properSphereIsectTri
 * measures them. Model queries measure in model space and convert the finished records to world
 * space. The multi-contact state lives in file-level variables that StartMulti has to reset before
 * a walk, so one such query must end before the next begins.
 */
#include "xCollideEnv.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "RpIntersection.h"
#include "RwFrame.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xJSP.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBound.h"

#include <cmath>
#include <utility>

namespace
{
constexpr u8 kNone = 0xFF;
constexpr f32 kCos45 = 0.70710677f;

// Non-zero while a world walk runs: the triangles' index fields then name
// clump collision triangles, not model triangles.
int sCollidingJSP = 0;

// Multi-contact state of the running test.
u8 cbnumcs = 0;
u8 cbmaxcs = 0;
// These three are positions in the caller's array, not fixed slots: whichever kind of contact
// comes first takes record 0.
u8 FLOOR = kNone;
u8 NEXT2 = kNone;
u8 OTHER = kNone;
f32 cbath = 0.0f;
// The model-space sphere for the multi-contact model callback, whose single data pointer is
// already taken by the record array.
RpIntersection cbisx_local{};

xVec3 ToX(const RwV3d& v)
{
    return xVec3{v.x, v.y, v.z};
}
RwV3d ToRw(const xVec3& v)
{
    return RwV3d{v.x, v.y, v.z};
}

// Drops the coordinate along which the normal is largest, so the flattened triangle keeps as much
// area as possible, then counts the edges crossed by a ray from the point. An odd count means
// inside.
bool PointWithinTriangle(const xVec3& pt, const RwV3d* const* v, const RwV3d& n)
{
    // Work in the plane of the two coordinates the normal spans least.
    const f32 ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    auto pick = [&](const xVec3& p, f32& a, f32& b) {
        if (az > ay && az > ax)
        {
            a = p.y;
            b = p.x;
        }
        else if (ay > ax)
        {
            a = p.z;
            b = p.x;
        }
        else
        {
            a = p.y;
            b = p.z;
        }
    };
    f32 pa, pb;
    pick(pt, pa, pb);
    bool inside = false;
    int prev = 2;
    for (int i = 0; i < 3; prev = i, i++)
    {
        f32 sa, sb, ea, eb;
        pick(ToX(*v[i]), sa, sb);
        pick(ToX(*v[prev]), ea, eb);
        // One end of the range is left out, so a corner shared by two edges is not counted twice,
        // and an edge with sa == ea is skipped before the division. For corners (0,0), (4,0),
        // (0,4) and the point (1,1), just the slanted edge flips the state: its edgeB is 3, above
        // 1.
        if ((pa >= sa && pa < ea) || (pa >= ea && pa < sa))
        {
            const f32 edgeB = sb + (pa - sa) * (eb - sb) / (ea - sa);
            if (pb < edgeB)
            {
                inside = !inside;
            }
        }
    }
    return inside;
}

// The point of segment a-b nearest to p.
xVec3 FindNearestPointOnLine(const xVec3& p, const xVec3& a, const xVec3& b)
{
    xVec3 ab, ap;
    xVec3Sub(&ab, &b, &a);
    xVec3Sub(&ap, &p, &a);
    // Not divided by the length yet: 0 marks a and len2 marks b. For a = (0,0,0), b = (4,0,0) and
    // p = (1,3,0), t is 4 and len2 is 16, giving (1,0,0). A segment of zero length has t = 0 and
    // returns a, so the division below is not reached.
    const f32 t = xVec3Dot(&ap, &ab);
    if (t <= 0.0f)
    {
        return a;
    }
    const f32 len2 = xVec3Length2(&ab);
    if (t >= len2)
    {
        return b;
    }
    xVec3 out = a;
    xVec3AddScaled(&out, &ab, t / len2);
    return out;
}

// Distance from the centre to the triangle (dist in: the starting best;
// out: the result, overflowing to infinity when nothing lies within r) and
// the vector from the centre to the nearest point found.
void properSphereIsectTri(const xVec3& c, f32 r, f32& dist, const RpCollisionTriangle* tri, xVec3& out)
{
    const xVec3 n = ToX(tri->normal);
    const xVec3 p = ToX(tri->point);
    // Signed distance from the centre to the plane along the normal, which has to be of unit
    // length for this to be a distance.
    const f32 d = xVec3Dot(&n, &p) - xVec3Dot(&n, &c);
    xVec3SMul(&out, &n, d);
    xVec3 proj = c;
    xVec3AddTo(&proj, &out);
    // The foot of the perpendicular lies on the triangle, so nothing is nearer. The radius is not
    // checked on this path; the callers compare the result with it.
    if (PointWithinTriangle(proj, tri->vertices, tri->normal))
    {
        dist = std::fabs(d);
        return;
    }
    // If no edge comes within r, `out` still holds the offset to the plane, so it has a meaning
    // just when the returned distance is within the radius.
    f32 best = dist * dist;
    const f32 r2 = r * r;
    for (int i = 0; i < 3; i++)
    {
        const xVec3 a = ToX(*tri->vertices[i]);
        const xVec3 b = ToX(*tri->vertices[(i + 1) % 3]);
        // The centre and its projection differ just along the normal, so the edge point nearest to
        // one is nearest to the other. With the centre 3 above the plane and the edge 4 from the
        // projection, the distance is 5.
        const xVec3 q = FindNearestPointOnLine(proj, a, b);
        xVec3 v;
        xVec3Sub(&v, &q, &c);
        const f32 len2 = xVec3Length2(&v);
        if (len2 < best && len2 < r2)
        {
            out = v;
            best = len2;
        }
    }
    dist = std::sqrt(best);
}

// The material index of a world triangle, or the model triangle's index.
u32 TriangleOid(const RpCollisionTriangle* tri)
{
    // The tree lookup fits just the triangles of a world walk. The index it yields belongs to one
    // section, and WalkWorld converts it after that section.
    if (sCollidingJSP)
    {
        const xClumpCollBSPTriangle* bsp = xClumpColl_GetBSPTriangle(tri);
        return bsp ? bsp->matIndex : 0;
    }
    return u32(tri->index);
}

// Keeps the nearest triangle in one record. With no bit set besides k_HIT_IT, the first triangle
// delivered settles the answer: nothing is measured, and the null return asks the walk to stop.
RpCollisionTriangle* sphereHitsEnvCB(RpIntersection* isx, RpWorldSector*, RpCollisionTriangle* tri, f32, void* data)
{
    xCollis* coll = static_cast<xCollis*>(data);
    if ((coll->flags & ~k_HIT_IT) == 0)
    {
        // Only asked whether anything is touched (a hit in an earlier
        // section leaves the answer as it is).
        coll->flags |= k_HIT_IT;
        return nullptr;
    }
    const xVec3 c = ToX(isx->t.sphere.center);
    const f32 r = isx->t.sphere.radius;
    f32 d = XCOLLIS_DIST_FAR;
    xVec3 v;
    properSphereIsectTri(c, r, d, tri, v);
    if (d < 0.0f)
    {
        DBprintf(DBML_USER, "sphereHitsEnvCB:distance is negative!\n");
        return tri;
    }
    // A centre exactly on the triangle gives no direction to push along, and r / d below would
    // divide by zero.
    if (d == 0.0f)
    {
        DBprintf(DBML_DBG, "sphereHitsEnvCB: distance is zero!\n");
        return tri;
    }
    // Also turns away the infinite distance that means no edge was in reach. A distance equal to r
    // is no hit here, while the multi-contact callback accepts it.
    if (d >= r || d >= coll->dist)
    {
        return tri;
    }
    coll->dist = d;
    if (coll->flags & k_HIT_CALC_NORM)
    {
        coll->norm = ToX(tri->normal);
    }
    if (coll->flags & k_HIT_CALC_TOHIT)
    {
        coll->tohit = v;
    }
    if (coll->flags & k_HIT_CALC_DEPEN)
    {
        // A negative multiple of the vector to the surface, so it pushes the sphere out. With r =
        // 1 and v = (0,-0.75,0) the factor is about -0.333 and the push about (0,0.25,0); the
        // extra 1e-5 moves the sphere a touch beyond bare contact.
        xVec3SMul(&coll->depen, &v, 1.0f - r / d - 1e-5f);
    }
    if (coll->flags & k_HIT_CALC_HDNG)
    {
        xVec3Normalize(&coll->hdng, &v);
    }
    coll->oid = TriangleOid(tri);
    coll->tri.index = u32(tri->index);
    coll->flags |= k_HIT_IT;
    return tri;
}

struct ModelCBData
{
    RpIntersection* local; // the sphere in the model's space
    xCollis* coll;
};

// RenderWare searches with the world sphere but delivers corners in model space, so the sphere it
// passes in is replaced by the local one before measuring.
RpCollisionTriangle* sphereHitsModelCB(RpIntersection*, RpCollisionTriangle* tri, f32 dist, void* data)
{
    ModelCBData* m = static_cast<ModelCBData*>(data);
    return sphereHitsEnvCB(m->local, nullptr, tri, dist, m->coll);
}

// Leaves the request bits alone. The far distance makes the first real contact count as an
// improvement.
void EmptyRecord(xCollis& c)
{
    c.flags &= ~k_HIT_IT;
    c.dist = XCOLLIS_DIST_FAR;
}

// Both vectors have to be unit length. The absolute value makes opposite directions count as near
// too: (1,0,0) and (-1,0,0) give 1, while (1,0,0) and (0.6,0,0.8) give 0.6, which is not near.
bool Near45(const xVec3& h, const xVec3& hdng)
{
    return std::fabs(xVec3Dot(&h, &hdng)) > kCos45;
}

// Decides which record, if any, a triangle may fill, then writes it. One floor or ceiling and two
// walls make three records at most, so an array of four or more does not fill up and all delivered
// triangles compete; with three or fewer the search ends as soon as the last record is taken.
RpCollisionTriangle* sphereHitsEnv3CB(RpIntersection* isx, RpWorldSector*, RpCollisionTriangle* tri, f32, void* data)
{
    xCollis* colls = static_cast<xCollis*>(data);
    // A walk stopped in one section may still be started in the next, so a full set is refused
    // again here.
    if (cbnumcs == cbmaxcs)
    {
        return nullptr;
    }
    const xVec3 c = ToX(isx->t.sphere.center);
    const f32 r = isx->t.sphere.radius;
    f32 d = XCOLLIS_DIST_FAR;
    xVec3 v;
    properSphereIsectTri(c, r, d, tri, v);
    xASSERTMSG(d >= 0, "dist >= 0");
    if (d == 0.0f)
    {
        DBprintf(DBML_DBG, "sphereHitsEnv3CB: distance is zero!\n");
        return tri;
    }
    // The negated form rejects NaN as well as distances beyond the radius.
    if (!(d <= r))
    {
        return tri;
    }
    xASSERTMSG(cbnumcs <= 3, "cbnumcs <= 3");
    const f32 ny = tri->normal.y;
    u8 idx = kNone;
    // True when the contact lies more than 45 degrees off the horizontal: v = (0.3,-0.5,0.2)
    // compares 0.25 with 0.13. An exact tie is treated as a wall.
    if (v.y * v.y > v.x * v.x + v.z * v.z)
    {
        // Floor or ceiling.
        if (FLOOR == kNone)
        {
            FLOOR = cbnumcs++;
            idx = FLOOR;
        }
        else
        {
            const xCollis& f = colls[FLOOR];
            // At nearly equal distances the surface facing further up wins, so where two triangles
            // meet, the flatter floor is kept over a steep neighbour.
            const bool closer = d < f.dist || (std::fabs(d - f.dist) < 0.001f && ny > f.norm.y);
            // A contact below replaces a stored ceiling at whatever distance, and a contact above
            // does not replace a stored floor: where both exist, the floor is kept.
            if (v.y < 0.0f)
            {
                if (f.hdng.y > 0.0f || closer)
                {
                    idx = FLOOR;
                }
            }
            else if (f.hdng.y > 0.0f && closer)
            {
                idx = FLOOR;
            }
        }
    }
    else
    {
        xVec3 h;
        xVec3SMul(&h, &v, 1.0f / d);
        if (NEXT2 == kNone && OTHER == kNone)
        {
            OTHER = cbnumcs++;
            idx = OTHER;
        }
        else if (NEXT2 == kNone)
        {
            // Within 45 degrees of the stored wall it counts as the same wall, and the closer
            // contact stays; otherwise it opens a second wall.
            if (Near45(h, colls[OTHER].hdng))
            {
                if (d < colls[OTHER].dist)
                {
                    idx = OTHER;
                }
            }
            else
            {
                NEXT2 = cbnumcs++;
                idx = NEXT2;
                // Swaps the names, not the records. If OTHER is record 0 at 0.8 and the new
                // contact takes record 1 at 0.5, OTHER becomes 1 and NEXT2 becomes 0, while idx
                // still points to record 1 for the write below.
                if (d < colls[OTHER].dist)
                {
                    std::swap(NEXT2, OTHER);
                }
            }
        }
        else if (d <= colls[NEXT2].dist)
        {
            const bool nearOther = Near45(h, colls[OTHER].hdng);
            if (d < colls[OTHER].dist)
            {
                if (nearOther && Near45(h, colls[NEXT2].hdng))
                {
                    // Between both walls: the two become one.
                    const u8 keep = OTHER < NEXT2 ? OTHER : NEXT2;
                    // With OTHER = 0, NEXT2 = 1 and FLOOR = 2, record 1 is freed, the floor moves
                    // from 2 into 1, and the count drops to 2. With the floor in record 0, the
                    // freed wall is already the last record and nothing moves.
                    const u8 freed = OTHER < NEXT2 ? NEXT2 : OTHER;
                    xASSERTMSG(keep == 0 || keep == 1, "idx == 0 || idx == 1");
                    const u8 last = u8(cbnumcs - 1);
                    if (freed != last && FLOOR == last)
                    {
                        // The floor holds the last record: move it into the
                        // freed one so that the used records stay packed.
                        colls[freed] = colls[last];
                        FLOOR = freed;
                    }
                    OTHER = keep;
                    NEXT2 = kNone;
                    cbnumcs--;
                    EmptyRecord(colls[last]);
                    idx = OTHER;
                }
                else if (nearOther)
                {
                    idx = OTHER;
                }
                else
                {
                    idx = NEXT2;
                }
            }
            else if (!nearOther)
            {
                idx = NEXT2;
            }
        }
    }
    if (idx == kNone)
    {
        return tri;
    }
    xCollis& rec = colls[idx];
    rec.dist = d;
    // Written without being asked for, because later triangles are compared with the stored
    // headings.
    xVec3SMul(&rec.hdng, &v, 1.0f / d);
    // The request bits of record 0 decide what is filled in for all the records.
    const u32 req = colls[0].flags;
    if (req & k_HIT_CALC_NORM)
    {
        rec.norm = ToX(tri->normal);
    }
    if (req & k_HIT_CALC_TOHIT)
    {
        rec.tohit = v;
    }
    if (req & k_HIT_CALC_DEPEN)
    {
        // With r = 1, d = 0.75 and a heading of (0,-1,0), this gives (0,0.25,0), exactly enough to
        // bring the sphere to bare contact.
        xVec3SMul(&rec.depen, &rec.hdng, d - r);
    }
    rec.flags |= k_HIT_IT;
    rec.oid = TriangleOid(tri);
    rec.tri.index = u32(tri->index);
    xASSERTMSG(cbnumcs <= cbmaxcs, "cbnumcs <= cbmaxcs");
    if (cbnumcs == cbmaxcs)
    {
        DBprintf(DBML_DBG, "sphereHitsEnv3: max number of collisions reached\n");
        return nullptr;
    }
    return tri;
}

RpCollisionTriangle* sphereHitsModel3CB(RpIntersection*, RpCollisionTriangle* tri, f32 dist, void* data)
{
    return sphereHitsEnv3CB(&cbisx_local, nullptr, tri, dist, data);
}

RpIntersection SphereIntersection(const xSphere* s)
{
    RpIntersection isx{};
    isx.type = rpINTERSECTSPHERE;
    isx.t.sphere.center = ToRw(s->center);
    isx.t.sphere.radius = s->r;
    return isx;
}

// Runs the callback over every active section the sphere's box touches;
// records improved in a section get the section's material id.
void WalkWorld(const xSphere* s, const xEnv* env, xClumpCollIntersectionCallBack cb, xCollis* colls, u8 ncolls)
{
    RpIntersection isx = SphereIntersection(s);
    const iEnv* geom = env ? env->geom : nullptr;
    if (geom == nullptr)
    {
        return;
    }
    // Has to surround the whole walk: TriangleOid would otherwise read tree triangles as model
    // triangles, or the reverse in the next model query.
    sCollidingJSP = 1;
    for (s32 i = 0; i < geom->jsp_count; i++)
    {
        xJSPHeader* jsp = geom->jsp_list ? geom->jsp_list[i] : nullptr;
        if (jsp == nullptr || jsp->colltree == nullptr || !xEnvIsJSPActive(env, i) ||
            !xSphereHitsBox(s->center, s->r, geom->jsp_bound[i]))
        {
            continue;
        }
        // `dist` carries over between sections, so a snapshot shows which records this section
        // improved. Just those hold an unconverted index; converting an older one again would look
        // up a finished id as if it were an index.
        for (u8 k = 0; k < ncolls; k++)
        {
            colls[k].test_dist = colls[k].dist;
        }
        xClumpColl_ForAllIntersections(jsp->colltree, &isx, cb, colls);
        for (u8 k = 0; k < ncolls; k++)
        {
            if (colls[k].dist < colls[k].test_dist)
            {
                colls[k].oid = get_matid(jsp, colls[k].oid, 0);
            }
        }
    }
    sCollidingJSP = 0;
}

// RenderWare places the atomic by its frame, so the model's matrix has to be copied there before
// the intersection call.
void SetModelFrame(const xModelInstance* model)
{
    RwFrame* frame = RpAtomicGetFrame(model->Data);
    if (frame != nullptr && model->Mat != nullptr)
    {
        RwFrameTransform(frame, reinterpret_cast<const RwMatrix*>(model->Mat), rwCOMBINEREPLACE);
    }
}

// Has to run before each multi-contact walk; leftover positions would point into the records of
// the previous query.
void StartMulti(xCollis* colls, u8 ncolls, f32 angle)
{
    for (u8 i = 0; i < ncolls; i++)
    {
        EmptyRecord(colls[i]);
    }
    cbnumcs = 0;
    cbmaxcs = ncolls;
    FLOOR = NEXT2 = OTHER = kNone;
    cbath = angle;
}
} // namespace

bool xSphereHitsEnv(const xSphere* s, const xEnv* env, xCollis* coll)
{
    xASSERT(s);
    xASSERT(env);
    xASSERT(coll);
    if (s == nullptr || coll == nullptr)
    {
        return false;
    }
    coll->flags &= ~k_HIT_IT;
    coll->dist = XCOLLIS_DIST_FAR;
    coll->mptr = nullptr;
    coll->optr = nullptr;
    WalkWorld(s, env, sphereHitsEnvCB, coll, 1);
    return (coll->flags & k_HIT_IT) != 0;
}

bool xSphereHitsModel(const xSphere* s, const xModelInstance* model, xCollis* coll)
{
    xASSERT(s);
    xASSERT(model);
    xASSERT(coll);
    if (s == nullptr || model == nullptr || coll == nullptr || model->Data == nullptr || model->Mat == nullptr)
    {
        if (coll)
        {
            coll->flags &= ~k_HIT_IT;
        }
        return false;
    }
    // The collision pose has to stay applied through xCollideCalcTri as well, and the restore at
    // the end must be reached on each path from here.
    const bool animColl = (model->Flags & XMODEL_FLAG_ANIM_COLL) != 0;
    if (animColl)
    {
        xModelAnimCollApply(*model);
    }
    SetModelFrame(model);
    const xMat4x3& mat = *model->Mat;
    // The right row stands for all three, so the radius and distances come out correct under
    // uniform scale.
    const f32 scale = xVec3Length(&mat.right);
    xSphere local;
    xMat4x3ToLocal(&local.center, &mat, &s->center);
    local.r = s->r / scale;
    coll->flags &= ~k_HIT_IT;
    coll->dist = XCOLLIS_DIST_FAR;
    // The triangle anchor is computed from `tohit`, so asking for one switches on the other. The
    // bit stays set after the return.
    if (coll->flags & k_HIT_CALC_TRI)
    {
        coll->flags |= k_HIT_CALC_TOHIT;
    }
    // The world sphere drives RenderWare's search; the local one is what the distance is measured
    // with.
    RpIntersection world = SphereIntersection(s);
    RpIntersection localIsx = SphereIntersection(&local);
    ModelCBData data{&localIsx, coll};
    RpAtomicForAllIntersections(model->Data, &world, sphereHitsModelCB, &data);
    const bool hit = (coll->flags & k_HIT_IT) != 0;
    if (hit)
    {
        // Has to come before the conversions below, because it takes the centre and `tohit` in
        // model space.
        if (coll->flags & k_HIT_CALC_TRI)
        {
            xCollideCalcTri(coll->tri, *model, local.center, coll->tohit);
        }
        if (coll->flags & k_HIT_CALC_TOHIT)
        {
            xMat3x3RMulVec(&coll->tohit, &mat, &coll->tohit);
        }
        if (coll->flags & k_HIT_CALC_DEPEN)
        {
            xMat3x3RMulVec(&coll->depen, &mat, &coll->depen);
        }
        if (coll->flags & k_HIT_CALC_HDNG)
        {
            xMat3x3RMulVec(&coll->hdng, &mat, &coll->hdng);
        }
        if (coll->flags & k_HIT_CALC_NORM)
        {
            // The rows may carry scale, so the normal's length is corrected afterwards. A zero
            // normal is left as it is rather than divided.
            xMat3x3RMulVec(&coll->norm, &mat, &coll->norm);
            const f32 len2 = xVec3Length2(&coll->norm);
            if (len2 != 0.0f && std::fabs(len2 - 1.0f) > 1e-5f)
            {
                xVec3SMulBy(&coll->norm, 1.0f / std::sqrt(len2));
            }
        }
        coll->dist *= scale;
    }
    if (animColl)
    {
        xModelAnimCollRestore(*model);
    }
    return hit;
}

// A separate collision model takes precedence over the visible one; an entity with neither is a
// miss.
bool xSphereHitsEntModel(const xSphere* s, const xEnt* ent, xCollis* coll)
{
    const xModelInstance* m = ent ? (ent->collModel ? ent->collModel : ent->model) : nullptr;
    if (m == nullptr)
    {
        if (coll)
        {
            coll->flags &= ~k_HIT_IT;
        }
        return false;
    }
    return xSphereHitsModel(s, m, coll);
}

// Returns how many records were filled, counted from the front of the array in the order they were
// first taken, not by distance.
u8 xSphereHitsEnv3(const xSphere* s, const xEnv* env, xCollis* colls, u8 ncolls, f32 angle)
{
    xASSERT(s);
    xASSERT(env);
    xASSERT(colls);
    xASSERTMSG(ncolls, "ncolls");
    if (s == nullptr || colls == nullptr || ncolls == 0)
    {
        return 0;
    }
    StartMulti(colls, ncolls, angle);
    WalkWorld(s, env, sphereHitsEnv3CB, colls, ncolls);
    return cbnumcs;
}

u8 xSphereHitsModel3(const xSphere* s, const xModelInstance* m, xCollis* colls, u8 ncolls, f32 angle)
{
    xASSERT(s);
    xASSERT(m);
    xASSERT(colls);
    xASSERTMSG(ncolls, "ncolls");
    if (s == nullptr || m == nullptr || colls == nullptr || ncolls == 0)
    {
        return 0;
    }
    // Comes before the checks on the model, so that the early returns below also leave the records
    // empty.
    StartMulti(colls, ncolls, angle);
    if (xModelIsPreinstanced(m))
    {
        xASSERTMSG(!xModelIsPreinstanced(m), "!xModelIsPreinstanced(m)");
        return 0;
    }
    if (m->Data == nullptr || m->Mat == nullptr)
    {
        return 0;
    }
    const bool animColl = (m->Flags & XMODEL_FLAG_ANIM_COLL) != 0;
    if (animColl)
    {
        xModelAnimCollApply(*m);
    }
    for (u8 i = 0; i < ncolls; i++)
    {
        if (colls[i].flags & k_HIT_CALC_TRI)
        {
            colls[i].flags |= k_HIT_CALC_TOHIT;
        }
    }
    SetModelFrame(m);
    const xMat4x3& mat = *m->Mat;
    const f32 scale = xVec3Length(&mat.right);
    xMat3x3 rot;
    // Rows of unit length for the vectors that must stay unit length. `tohit` and `depen` use the
    // scaled rows instead, because their lengths have to become world lengths.
    xMat3x3Normalize(&rot, &mat);
    xSphere local;
    xMat4x3ToLocal(&local.center, &mat, &s->center);
    local.r = s->r / scale;
    cbisx_local = SphereIntersection(&local);
    RpIntersection world = SphereIntersection(s);
    RpAtomicForAllIntersections(m->Data, &world, sphereHitsModel3CB, colls);
    if (colls[0].flags & k_HIT_CALC_MASK)
    {
        for (u8 i = 0; i < cbnumcs; i++)
        {
            xCollis& c = colls[i];
            if (!(c.flags & k_HIT_IT))
            {
                continue;
            }
            if (c.flags & k_HIT_CALC_TRI)
            {
                // Uses `tohit` while it is still in model space, so it has to precede the
                // conversion on the next step.
                xCollideCalcTri(c.tri, *m, local.center, c.tohit);
            }
            xMat3x3RMulVec(&c.tohit, &mat, &c.tohit);
            xMat3x3RMulVec(&c.depen, &mat, &c.depen);
            xMat3x3RMulVec(&c.hdng, &rot, &c.hdng);
            xMat3x3RMulVec(&c.norm, &rot, &c.norm);
            // With a scale of 2, a model-space distance of 0.4 becomes 0.8, matching the length of
            // the converted `tohit`.
            c.dist *= scale;
        }
    }
    if (animColl)
    {
        xModelAnimCollRestore(*m);
    }
    return cbnumcs;
}
