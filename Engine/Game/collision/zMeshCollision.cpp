/*
 * Sweeps a circle across the mesh's ground plane, where an xVec2's y holds the world z, and
 * resolves what it meets. zMeshCollisionSweptCircleEnemies repeats a cycle: find the nearest
 * circle or wall, advance to it, bend the rest of the move, and write the position back once at
 * the end. zMeshCollisionDepenetrateEnemies looks for overlaps and sends each push through that
 * same move, so pushes collide too. The two mesh searches flood outward from the position's
 * triangle and share one stamp array, so one must finish before another starts, and each needs
 * zMeshCollisionClearFlags first.
 */
#include "zMeshCollision.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEnt.h"
#include "zMeshPosition.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr f32 NO_MOVEMENT = 1e-4f;
constexpr s32 kMaxContacts = 8;
// Limits the calls made in one sweep over the mesh. The counter is reset per sweep and never
// lowered on return, so it measures total calls and not depth.
constexpr s32 kMaxRecursion = 64;
constexpr s32 kMaxDepenetrations = 5;

// Visit stamps: sub-mesh s, triangle t at s * 256 + t. The reader refuses
// sub-meshes of 254 triangles or more, and the searches refuse meshes of
// more than MAX_SUB_MESH_COUNT sub-meshes.
constexpr s32 kStampsPerSubMesh = 256;
static_assert(MAX_TRIANGLES_PER_SUB_MESH <= kStampsPerSubMesh);
u32 gTriangleFlags[MAX_SUB_MESH_COUNT * kStampsPerSubMesh];
// Starts equal to the zeroed stamps, which would make every triangle look visited; the increment
// before a search is what opens them up.
u32 gCurrentFlagValue = 0;
s32 gRecursiveCallCount = 0;

bool Visited(s32 s, s32 t)
{
    return gTriangleFlags[s * kStampsPerSubMesh + t] == gCurrentFlagValue;
}

void Visit(s32 s, s32 t)
{
    gTriangleFlags[s * kStampsPerSubMesh + t] = gCurrentFlagValue;
}

f32 Dot(const xVec2& a, const xVec2& b)
{
    return a.x * b.x + a.y * b.y;
}

xVec2 Sub(const xVec2& a, const xVec2& b)
{
    return xVec2{a.x - b.x, a.y - b.y};
}

xVec2 AddScaled(const xVec2& a, const xVec2& b, f32 s)
{
    return xVec2{a.x + b.x * s, a.y + b.y * s};
}

// Unit length in place when long enough; returns the former length, or 0
// for a vector too short to have a direction (left unchanged).
f32 SafeNormalize(xVec2& v, f32 minLen2)
{
    const f32 l2 = Dot(v, v);
    if (l2 < minLen2)
    {
        return 0.0f;
    }
    const f32 l = std::sqrt(l2);
    v.x /= l;
    v.y /= l;
    return l;
}

struct Edge
{
    xVec2 a, b;
    u8 va, vb;
};

// Edge e runs from vertex e to the next one, wrapping round, so edge 2 goes from c to a. The
// direction matters: the searches take (d.y, -d.x) of it as the normal pointing into the triangle.
Edge EdgeOf(const xNavigationMeshAssetSubMesh& sm, s32 t, s32 e)
{
    const xNavigationMeshAssetSubMesh::Triangle& tri = sm.triangles[t];
    const u8 idx[3] = {tri.a, tri.b, tri.c};
    Edge r;
    r.va = idx[e];
    r.vb = idx[(e + 1) % 3];
    r.a = xVec2{sm.vertices[r.va].x, sm.vertices[r.va].z};
    r.b = xVec2{sm.vertices[r.vb].x, sm.vertices[r.vb].z};
    return r;
}

const s32 kEdgeOrder[3] = {2, 0, 1};

// Both searches pass through here before touching the stamps, because a sub-mesh index of
// MAX_SUB_MESH_COUNT or more would index past the end of gTriangleFlags.
bool MeshUsable(const zMeshPosition& pos)
{
    if (!pos.Valid())
    {
        xFAIL("meshPosition.Valid() == false");
        return false;
    }
    if (pos.GetMesh()->numSubMeshes > MAX_SUB_MESH_COUNT)
    {
        xFAIL("meshPosition.GetMesh()->numSubMeshes > MAX_SUB_MESH_COUNT");
        return false;
    }
    return true;
}
} // namespace

// Ordering the two vertices gives an edge the same id whichever way it is walked. Sub-mesh 1 with
// vertices 7 and 3 gives 0x10307, as does 3 and 7. Vertex numbers must stay below 256 or they run
// into the neighbouring field.
u32 zMeshCollisionEdgeID(s32 subMesh, u32 v0, u32 v1)
{
    const u32 lo = v0 < v1 ? v0 : v1;
    const u32 hi = v0 < v1 ? v1 : v0;
    return (u32(subMesh) << 16) | (lo << 8) | hi;
}

// Raising the current value makes all old stamps stale at once, without wiping the array for each
// search. Only when the value is about to wrap is the array cleared, since stamps from long ago
// could otherwise match again; it then restarts at 1 because 0 means never visited.
void zMeshCollisionClearFlags()
{
    if (gCurrentFlagValue == 0xFFFFFFFFu)
    {
        std::memset(gTriangleFlags, 0, sizeof(gTriangleFlags));
        gCurrentFlagValue = 1;
    }
    else
    {
        gCurrentFlagValue++;
    }
}

// Expects d to be of unit length, as left and all distances along the path depend on it. Setting
// curDist to the full length makes the sweeps ignore contacts beyond the end of the move.
void zMeshSweptCircle::Prepare(const xVec2& s, f32 r, const xVec2& d, f32 len)
{
    start = s;
    radius = r;
    dir = d;
    dist = len;
    left = xVec2{-d.y, d.x};
    end = AddScaled(s, d, len);
    curDist = len;
    hitSomething = false;
    hitEdge = 0;
    hitCircle = nullptr;
    contactPoint = xVec2{0.0f, 0.0f};
    finalPosition = s;
    hitNormal = xVec2{0.0f, 0.0f};
}

// Call once the sweeps are done, since curDist may still shrink until then. The normal points from
// the contact towards the stopped circle, which is the side the response has to keep to.
void zMeshSweptCircle::GetResults()
{
    finalPosition = AddScaled(start, dir, curDist);
    if (hitSomething)
    {
        hitNormal = Sub(finalPosition, contactPoint);
        SafeNormalize(hitNormal, 1e-7f);
    }
}

// rel is the circle's start minus the point. f is how far ahead the point lies along dir and s how
// far to the side, so a point behind, or a full radius or more to the side, cannot be hit.
bool zMeshCollisionSweptCircleToPoint(zMeshSweptCircle& sc, const xVec2& point, const xVec2& rel, const xVec2& normal)
{
    const f32 f = -Dot(sc.dir, rel);
    if (f <= 0.0f)
    {
        return false;
    }
    const f32 s = Dot(sc.left, rel);
    if (s <= -sc.radius || s >= sc.radius)
    {
        return false;
    }
    const f32 r2 = sc.radius * sc.radius;
    const f32 rel2 = Dot(rel, rel);
    if (rel2 <= r2)
    {
        sc.hitSomething = true;
        sc.curDist = 0.0f;
        // With the centre almost on the point there is no direction to take a normal from.
        // Shifting the contact half a radius against the given normal makes GetResults come out
        // with that normal.
        sc.contactPoint = rel2 < 1e-6f ? AddScaled(point, normal, -0.5f * sc.radius) : point;
        return true;
    }
    // Half the chord the circle cuts at this sideways offset. With radius 0.5, s 0.3 and f 2, q is
    // about 0.4 and the circle stops after about 1.6. The small addend stops it a hair early, so
    // the result can dip just below zero; the mover clamps that.
    const f32 q = std::sqrt(r2 - s * s + 1e-5f);
    if (f >= sc.curDist + q)
    {
        return false;
    }
    sc.curDist = f - q;
    sc.hitSomething = true;
    sc.contactPoint = point;
    return true;
}

// Treats the swept circle as a point and grows each other circle by its radius, which turns the
// test into a ray against a circle of radius R. Returns whether this call found a hit, leaving an
// earlier hit in sc alone if not.
bool zMeshCollisionSweptCircleToCircles(zMeshSweptCircle& sc, zMeshCircle* circles)
{
    bool hit = false;
    for (zMeshCircle* k = circles; k; k = k->nextNearbyCircle)
    {
        const f32 R = sc.radius + k->radius;
        const xVec2 rel = Sub(k->center2, sc.start);
        const f32 side = std::fabs(Dot(sc.left, rel));
        if (side >= R)
        {
            continue;
        }
        const f32 along = Dot(sc.dir, rel);
        // A circle level with the start or behind it never blocks, even when it overlaps, so a
        // walker can always leave a circle it stands in.
        if (along <= 1e-4f)
        {
            continue;
        }
        const f32 q = std::sqrt(R * R - side * side);
        // The start already lies inside the grown circle and the move leads further in. No other
        // contact can be nearer than zero, so the rest of the list is not read.
        if (q >= along)
        {
            sc.hitSomething = true;
            sc.hitCircle = k;
            sc.hitEdge = 0;
            sc.curDist = 0.0f;
            sc.contactPoint = AddScaled(sc.start, rel, sc.radius / R);
            return true;
        }
        if (along - q <= sc.curDist)
        {
            sc.curDist = along - q;
            const xVec2 at = AddScaled(sc.start, sc.dir, sc.curDist);
            // The contact lies on the line between the centres, divided in proportion to the
            // radii: with radii 0.5 and 1.5 it is a quarter of the way to the other centre.
            sc.contactPoint = AddScaled(at, Sub(k->center2, at), sc.radius / R);
            sc.hitCircle = k;
            sc.hitEdge = 0;
            hit = true;
        }
    }
    if (hit)
    {
        sc.hitSomething = true;
    }
    return hit;
}

// Walks from triangle to triangle through the edges the sweep comes near, testing the edges
// without a neighbour as walls. sc keeps the nearest contact across all branches, so it may
// already hold a hit on entry.
bool zMeshCollisionSweptCircleToMeshRecurse(zMeshSweptCircle& sc, xNavigationMeshAsset* mesh, s32 s, s32 t)
{
    gRecursiveCallCount++;
    if (Visited(s, t))
    {
        return false;
    }
    if (gRecursiveCallCount > kMaxRecursion)
    {
        OSReport("The function %s has be called more than %d times. This is bad as it will cause a Stack Overflow "
                 "later on. We are totally screwed!\n",
                 __FUNCTION__, kMaxRecursion);
        return false;
    }
    Visit(s, t);
    const xNavigationMeshAssetSubMesh& sm = mesh->subMeshes[s];
    for (s32 e : kEdgeOrder)
    {
        const s32 n = sm.portal[t * 3 + e];
        if (n != NO_TRIANGLE && Visited(s, n))
        {
            continue;
        }
        const Edge edge = EdgeOf(sm, t, e);
        xVec2 d = Sub(edge.b, edge.a);
        const f32 L = SafeNormalize(d, 1e-12f);
        if (L <= 0.0f)
        {
            continue;
        }
        const xVec2 m{d.y, -d.x};
        // Signed distances of the centre from the edge line at the start and end of the sweep,
        // positive on the triangle's side. If both are at least a radius, less a small tolerance,
        // the circle never reaches this edge and nothing beyond it needs a look.
        const f32 ds = Dot(m, Sub(sc.start, edge.a));
        const f32 de = Dot(m, Sub(sc.end, edge.a));
        if (ds + 1e-4f >= sc.radius && de + 1e-4f >= sc.radius)
        {
            continue;
        }
        if (n != NO_TRIANGLE)
        {
            // CheckSubMeshExits may change both values when the neighbour belongs to another
            // sub-mesh, so it gets copies; s must stay as it is for the remaining edges.
            s32 ns = s;
            s32 nt = n;
            mesh->CheckSubMeshExits(ns, nt);
            zMeshCollisionSweptCircleToMeshRecurse(sc, mesh, ns, nt);
            if (sc.curDist <= 1e-5f || (ds <= -sc.radius && de <= -sc.radius))
            {
                sc.hitSomething = true;
                return true;
            }
            continue;
        }
        // A move parallel to the wall or away from it is let through even while touching, which is
        // what allows sliding along it. A start behind the wall is ignored as well.
        if (de + 1e-4f >= ds || ds < 0.0f)
        {
            continue;
        }
        // Positions of the start and end measured along the wall from its first vertex, where 0 to
        // L is the wall itself. A sweep that stays a radius or more past the same end cannot touch
        // it.
        const f32 pa = Dot(d, Sub(sc.start, edge.a));
        const f32 pb = Dot(d, Sub(sc.end, edge.a));
        if ((pa >= L + sc.radius && pb >= L + sc.radius) || (pa <= -sc.radius && pb <= -sc.radius))
        {
            continue;
        }
        const u32 id = zMeshCollisionEdgeID(s, edge.va, edge.vb);
        if (ds > sc.radius)
        {
            // Share of the sweep after which the distance to the wall has fallen to the radius.
            // With radius 0.5, ds 2, de -1 and dist 3 it is 1.5 / 3 = 0.5, so the contact comes
            // after a travel of 1.5.
            const f32 frac = (ds - sc.radius) / (ds - de + 1e-5f);
            const f32 p = pa + frac * (pb - pa);
            if (p >= 0.0f && p <= L)
            {
                const f32 at = frac * sc.dist;
                // Strictly nearer, so when two walls are equally far the one tested earlier keeps
                // the hit.
                if (at < sc.curDist)
                {
                    sc.curDist = at;
                    sc.contactPoint = AddScaled(edge.a, d, p);
                    sc.hitEdge = id;
                    sc.hitCircle = nullptr;
                    sc.hitSomething = true;
                }
                continue;
            }
        }
        else if (pa >= 0.0f && pa <= L)
        {
            // Already within a radius of the wall and heading into it: no travel is left, and no
            // later edge can improve on that.
            sc.curDist = 0.0f;
            sc.hitSomething = true;
            sc.contactPoint = AddScaled(edge.a, d, pa);
            sc.hitEdge = id;
            sc.hitCircle = nullptr;
            return true;
        }
        // Past an end of the wall: its end vertex, as a point.
        const bool before =
            ds > sc.radius ? (pa + ((ds - sc.radius) / (ds - de + 1e-5f)) * (pb - pa)) < 0.0f : pa < 0.0f;
        const xVec2& v = before ? edge.a : edge.b;
        zMeshCollisionSweptCircleToPoint(sc, v, Sub(sc.start, v), m);
        if (sc.curDist <= 0.0f)
        {
            sc.hitSomething = true;
            return true;
        }
    }
    return sc.hitSomething;
}

bool zMeshCollisionSweptCircleToMesh(zMeshSweptCircle& sc, const zMeshPosition& pos)
{
    if (!MeshUsable(pos))
    {
        return false;
    }
    zMeshCollisionClearFlags();
    gRecursiveCallCount = 0;
    zMeshCollisionSweptCircleToMeshRecurse(sc, pos.GetMesh(), pos.GetSubMeshIndex(), pos.GetTriangleIndex());
    // A circle hit found before this call counts too, so true means that sc holds a contact, not
    // that a wall was the nearest one.
    return sc.hitSomething;
}

bool zMeshCollisionFindShortestCollision(const xVec2& start, f32 radius, const xVec2& offset, const xVec2& dir,
                                         f32 distance, CircleCollisionResults& out, const zMeshPosition& pos,
                                         zMeshCircle* circles)
{
    // Written even when nothing is hit; the other fields of out are set only on a true return.
    out.testedDir = dir;
    if (distance <= 1e-6f)
    {
        return false;
    }
    zMeshSweptCircle sc;
    sc.Prepare(xVec2{start.x + offset.x, start.y + offset.y}, radius, dir, distance);
    // Circles go first because they are cheap and can only shorten curDist for the mesh search,
    // which is skipped once a circle blocks at the start. That search begins in pos's own triangle
    // even when offset has carried the circle further on.
    zMeshCollisionSweptCircleToCircles(sc, circles);
    if (sc.curDist > 1e-6f)
    {
        zMeshCollisionSweptCircleToMesh(sc, pos);
    }
    if (!sc.hitSomething)
    {
        return false;
    }
    sc.GetResults();
    out.dist = sc.curDist;
    out.contact = sc.contactPoint;
    out.normal = sc.hitNormal;
    return true;
}

// Looks back over the count - 1 contacts before index and rejects a move that leads into one of
// them. With count 3 and index 4 it checks contacts 3 and 2.
bool zMeshCollisionCheckNaiveResponseWorks(s32 count, const CircleCollisionResults* results, s32 index,
                                           const xVec2& move)
{
    for (s32 k = 1; k < count && index - k >= 0; k++)
    {
        if (Dot(move, results[index - k].normal) < 0.0f)
        {
            return false;
        }
    }
    return true;
}

void zMeshCollisionComputeResponse(s32 count, const CircleCollisionResults* results, s32 index, const xVec2&,
                                   xVec2& wanted)
{
    const xVec2& n = results[index].normal;
    // Removes the part of the move that goes along the normal: (1, -1) against a wall with normal
    // (0, 1) leaves (1, 0).
    const xVec2 slide = AddScaled(wanted, n, -Dot(wanted, n));
    if (count == 1 || zMeshCollisionCheckNaiveResponseWorks(count, results, index, slide))
    {
        wanted = slide;
    }
    else
    {
        wanted = xVec2{0.0f, 0.0f}; // wedged in a corner
    }
}

bool zMeshCollisionSweptCircleEnemies(zMeshPosition& pos, f32 radius, const xVec2& move, zMeshCircle* circles)
{
    if (!pos.Valid())
    {
        xFAIL("meshPosition.Valid() == false");
        return false;
    }
    xVec2 dir0 = move;
    f32 remaining = SafeNormalize(dir0, 1e-12f);
    // current is the length of the leg about to be swept, while remaining is the unspent share of
    // the original move. They differ once a slide has shortened a leg.
    f32 current = remaining;
    xVec2 dir = dir0;
    xVec2 offset{0.0f, 0.0f};
    const xVec2 start = pos.GetPoint2D();
    CircleCollisionResults results[kMaxContacts];
    s32 count = 0;
    for (s32 i = 0; current > NO_MOVEMENT &&
                    zMeshCollisionFindShortestCollision(start, radius, offset, dir, current, results[i], pos, circles);
         i++)
    {
        CircleCollisionResults& r = results[i];
        // Rounding in the sweeps can put a contact slightly before the start or past the end of
        // the leg.
        r.dist = r.dist < 0.0f ? 0.0f : (r.dist > current ? current : r.dist);
        offset = AddScaled(offset, dir, r.dist);
        // Leaves before results[i + 1] would run past the array. Zeroing current drops the unspent
        // rest, so the circle stays at its last contact.
        if (i >= kMaxContacts - 1)
        {
            current = 0.0f;
            break;
        }
        // A move of 4 stopped after 1 leaves 4 * (1 - 1/4) = 3. The loop condition keeps current
        // above zero, so the division holds.
        remaining *= 1.0f - r.dist / current;
        // Each response starts again from the original direction, so once clear of a wall the
        // walker turns back to its intended course instead of keeping the slide's direction.
        xVec2 wanted{dir0.x * remaining, dir0.y * remaining};
        // Counts the contacts met in one spot. Distances of 1, 0 and 0 give 1, 2 and 3; a real
        // advance starts again at 1, because walls left behind no longer limit the slide.
        count = r.dist > NO_MOVEMENT ? 1 : count + 1;
        zMeshCollisionComputeResponse(count, results, i, dir, wanted);
        dir = wanted;
        current = SafeNormalize(dir, 1e-12f);
        xASSERTMSG(current <= remaining + NO_MOVEMENT, "currentDist <= remainingDist + NO_MOVEMENT");
    }
    // Adds the last leg, which met nothing. After a wedge or the contact limit current is 0 and
    // this adds nothing.
    offset = AddScaled(offset, dir, current);
    xVec3 p = pos.GetPoint();
    p.x += offset.x;
    p.z += offset.y;
    pos.UpdatePositionAutoY(p, k_MESH_SUBJECT_NPC);
    return pos.Valid();
}

bool zMeshCollisionSeenBefore(u32 edgeID, const zMeshCollisionRecord* records, s32 count)
{
    for (s32 i = 0; i < count; i++)
    {
        // Circle records carry edge id 0, so they are left out rather than compared by id.
        if (!records[i].penetratedCircle && records[i].penetratedEdgeID == edgeID)
        {
            return true;
        }
    }
    return false;
}

bool zMeshCollisionSeenBefore(const zMeshCircle* circle, const zMeshCollisionRecord* records, s32 count)
{
    for (s32 i = 0; i < count; i++)
    {
        if (records[i].penetratedCircle == circle)
        {
            return true;
        }
    }
    return false;
}

namespace
{
void FillRecord(zMeshCollisionRecord& r, const xVec2& dir, f32 dist, zMeshCircle* circle, u32 edgeID)
{
    r.depenDir = dir;
    r.depenDist = dist;
    r.penetratedCircle = circle;
    r.penetratedEdgeID = edgeID;
}
} // namespace

// Finds one overlap at most per call and appends it, so records needs room for one more entry.
// Walls already in records are passed over, which lets repeated calls reach the next one.
bool zMeshCollisionFindMeshPenetrationRecurse(const xVec2& p, f32 radius, xNavigationMeshAsset* mesh, s32 s, s32 t,
                                              zMeshCollisionRecord* records, s32& count)
{
    if (Visited(s, t))
    {
        return false;
    }
    Visit(s, t);
    const xNavigationMeshAssetSubMesh& sm = mesh->subMeshes[s];
    for (s32 e : kEdgeOrder)
    {
        const s32 n = sm.portal[t * 3 + e];
        if (n != NO_TRIANGLE && Visited(s, n))
        {
            continue;
        }
        const Edge edge = EdgeOf(sm, t, e);
        const u32 id = zMeshCollisionEdgeID(s, edge.va, edge.vb);
        if (n == NO_TRIANGLE && zMeshCollisionSeenBefore(id, records, count))
        {
            continue;
        }
        xVec2 d = Sub(edge.b, edge.a);
        const f32 L = SafeNormalize(d, 1e-12f);
        if (L <= 0.0f)
        {
            continue;
        }
        const xVec2 m{d.y, -d.x};
        const f32 dn = Dot(m, Sub(p, edge.a));
        // Overlaps of up to 0.004 are tolerated, so a circle resting against a wall is not pushed
        // again and again.
        if (dn + 0.004f >= radius)
        {
            continue;
        }
        if (n != NO_TRIANGLE)
        {
            s32 ns = s;
            s32 nt = n;
            mesh->CheckSubMeshExits(ns, nt);
            if (zMeshCollisionFindMeshPenetrationRecurse(p, radius, mesh, ns, nt, records, count))
            {
                return true;
            }
            continue;
        }
        if (dn < 0.0f)
        {
            return false; // behind the wall
        }
        const f32 along = Dot(d, Sub(p, edge.a));
        if (along >= -0.005f && along <= L + 0.005f)
        {
            // The push is the missing distance: with radius 0.5 and the centre 0.3 from the wall,
            // it is 0.2 along the inward normal.
            FillRecord(records[count++], m, radius - dn, nullptr, id);
            return true;
        }
        if (along < -radius || along > L + radius)
        {
            continue;
        }
        const xVec2& v = along < 0.0f ? edge.a : edge.b;
        xVec2 rel = Sub(p, v);
        const f32 l2 = Dot(rel, rel);
        if (l2 + 1.6e-5f < radius * radius)
        {
            // A minimum of zero is enough here: the centre is more than 0.005 past the wall's end,
            // so rel cannot be a zero vector.
            const f32 l = SafeNormalize(rel, 0.0f);
            FillRecord(records[count++], rel, radius - l, nullptr, id);
            return true;
        }
    }
    return false;
}

bool zMeshCollisionFindMeshPenetration(const zMeshPosition& pos, f32 radius, zMeshCollisionRecord* records, s32& count)
{
    if (!MeshUsable(pos))
    {
        return false;
    }
    zMeshCollisionClearFlags();
    return zMeshCollisionFindMeshPenetrationRecurse(pos.GetPoint2D(), radius, pos.GetMesh(), pos.GetSubMeshIndex(),
                                                    pos.GetTriangleIndex(), records, count);
}

// Compares in three dimensions, so circles at sufficiently different heights do not overlap. Exact
// touching does not count either.
bool zMeshCollisionCirclesIntersecting(const xVec3& c0, f32 r0, const xVec3& c1, f32 r1)
{
    const f32 dx = c1.x - c0.x;
    const f32 dy = c1.y - c0.y;
    const f32 dz = c1.z - c0.z;
    return dx * dx + dy * dy + dz * dz < (r0 + r1) * (r0 + r1);
}

bool zMeshCollisionFindCirclePenetration(const xVec3& p, f32 radius, zMeshCircle* circles,
                                         zMeshCollisionRecord* records, s32& count, s32 ignoredBaseType)
{
    for (zMeshCircle* k = circles; k; k = k->nextNearbyCircle)
    {
        // Circles without an owner count as type -1, so an ignoredBaseType of -1 passes over just
        // those.
        const s32 type = k->ownerEntity ? s32(k->ownerEntity->baseType) : -1;
        if (type == ignoredBaseType || !zMeshCollisionCirclesIntersecting(p, radius, k->center, k->radius) ||
            zMeshCollisionSeenBefore(k, records, count))
        {
            continue;
        }
        xVec2 dir{p.x - k->center.x, p.z - k->center.z};
        const f32 l = SafeNormalize(dir, 1e-12f);
        if (l <= 0.0f)
        {
            // Centres straight above each other give no direction, so the push goes along x by the
            // full sum of the radii.
            dir = xVec2{1.0f, 0.0f};
        }
        FillRecord(records[count++], dir, radius + k->radius - l, k, 0);
        return true;
    }
    return false;
}

bool zMeshCollisionDepenetrateEnemies(zMeshPosition& pos, f32 radius, zMeshCircle* circles, s32 ignoredBaseType)
{
    if (!pos.Valid())
    {
        xFAIL("meshPosition.Valid() == false");
        return false;
    }
    zMeshCollisionRecord records[kMaxDepenetrations];
    s32 count = 0;
    // Circles are looked for before walls, and each turn adds one record, so the loop ends after
    // kMaxDepenetrations pushes at the latest. Because recorded obstacles are skipped, two
    // neighbours cannot bounce the walker between them for ever.
    while (count < kMaxDepenetrations)
    {
        if (!zMeshCollisionFindCirclePenetration(pos.GetPoint(), radius, circles, records, count, ignoredBaseType) &&
            !zMeshCollisionFindMeshPenetration(pos, radius, records, count))
        {
            break;
        }
        const zMeshCollisionRecord& r = records[count - 1];
        // The push is an ordinary move with collision, so it can be cut short by another wall or
        // circle instead of driving the walker through it.
        zMeshCollisionSweptCircleEnemies(pos, radius, xVec2{r.depenDir.x * r.depenDist, r.depenDir.y * r.depenDist},
                                         circles);
    }
    return true;
}
