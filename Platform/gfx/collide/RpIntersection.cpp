// Intersections of a primitive with an atomic's triangles.

#include "RpIntersection.h"

#include "RpClump.h"
#include "RtIntersection.h"
#include "RwFrame.h"
#include "RwMatrix.h"

#include <cmath>

namespace
{
// Finds the triangles of an atomic's geometry that meet a line or sphere and reports each hit
// through a callback. MakeQuery takes the primitive into geometry space once, so the vertices need
// no transforming, and boxes it. WalkTree uses that box to pick leaves of the collision tree,
// while a geometry without a tree has its triangles tested in list order. Both ways end in Visit,
// which runs the exact test and passes on the callback's wish to stop as false.
RwReal Axis(const RwV3d& v, int a)
{
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

RwReal Len(const RwV3d& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The primitive in geometry space and its bounding box there.
struct Query
{
    RpIntersection local;
    RwBBox bound;
};

// Needs at least one point, since p[0] seeds both corners.
RwBBox BoxOf(const RwV3d* p, int n)
{
    RwBBox b{p[0], p[0]};
    for (int i = 1; i < n; i++)
    {
        b.sup = RwV3d{std::fmax(b.sup.x, p[i].x), std::fmax(b.sup.y, p[i].y), std::fmax(b.sup.z, p[i].z)};
        b.inf = RwV3d{std::fmin(b.inf.x, p[i].x), std::fmin(b.inf.y, p[i].y), std::fmin(b.inf.z, p[i].z)};
    }
    return b;
}

// Returns false for kinds that are not handled and for a negative radius; the caller then reports
// no hits.
bool MakeQuery(RpAtomic* atomic, const RpIntersection* isx, Query& q)
{
    RwMatrix inv;
    RwFrame* frame = RpAtomicGetFrame(atomic);
    if (frame)
    {
        // The inverse takes world space to geometry space: with a frame moved by 10 along x, a
        // world x of 12 becomes 2. Without a frame the two spaces are the same.
        RwMatrixInvert(&inv, RwFrameGetLTM(frame));
    }
    else
    {
        RwMatrixSetIdentity(&inv);
    }
    q.local.type = isx->type;
    switch (isx->type)
    {
    case rpINTERSECTLINE:
    {
        RwV3dTransformPoints(&q.local.t.line.start, &isx->t.line.start, 1, &inv);
        RwV3dTransformPoints(&q.local.t.line.end, &isx->t.line.end, 1, &inv);
        const RwV3d ends[2] = {q.local.t.line.start, q.local.t.line.end};
        q.bound = BoxOf(ends, 2);
        return true;
    }
    case rpINTERSECTSPHERE:
    {
        RwV3dTransformPoints(&q.local.t.sphere.center, &isx->t.sphere.center, 1, &inv);
        // The largest stretch of the inverse, so that a scaled frame never
        // loses a triangle.
        const RwReal s = std::fmax(Len(inv.right), std::fmax(Len(inv.up), Len(inv.at)));
        // A frame scaling evenly by 2 has inverse axes of length 0.5, so a world radius of 3
        // becomes 1.5.
        const RwReal r = isx->t.sphere.radius * s;
        q.local.t.sphere.radius = r;
        const RwV3d& c = q.local.t.sphere.center;
        q.bound = RwBBox{{c.x + r, c.y + r, c.z + r}, {c.x - r, c.y - r, c.z - r}};
        return r >= 0;
    }
    default:
        return false;
    }
}

// Tests one triangle; on a hit calls back. False when the callback stopped.
bool Visit(RpIntersection* isx, const Query& q, RpGeometry* g, RwInt32 index, RpIntersectionCallBackAtomic cb,
           void* data)
{
    const RpTriangle& tri = g->triangles[index];
    RwV3d* verts = g->morphTarget->verts;
    const RwInt32 nv = g->numVertices;
    if (tri.vertIndex[0] >= nv || tri.vertIndex[1] >= nv || tri.vertIndex[2] >= nv)
    {
        return true; // a triangle a caller left unset
    }
    RwV3d* p0 = &verts[tri.vertIndex[0]];
    RwV3d* p1 = &verts[tri.vertIndex[1]];
    RwV3d* p2 = &verts[tri.vertIndex[2]];
    RwReal dist = 0.0f;
    RpCollisionTriangle ct;
    bool hit = false;
    switch (q.local.type)
    {
    case rpINTERSECTLINE:
        // The fraction along a line is the same in both spaces, so it needs no conversion back.
        hit = RtIntersectionLineTriangle(&q.local.t.line, p0, p1, p2, &dist);
        break;
    case rpINTERSECTSPHERE:
        hit = RtIntersectionSphereTriangle(&q.local.t.sphere, p0, p1, p2, nullptr, &dist);
        // A hit at distance 1.5 with radius 2 reports 0.75. A zero radius hits only at distance 0,
        // and the test avoids dividing 0 by 0.
        dist = q.local.t.sphere.radius > 0 ? dist / q.local.t.sphere.radius : 0.0f;
        break;
    default:
        break;
    }
    if (!hit)
    {
        return true;
    }
    const RwV3d e1{p1->x - p0->x, p1->y - p0->y, p1->z - p0->z};
    const RwV3d e2{p2->x - p0->x, p2->y - p0->y, p2->z - p0->z};
    RwV3d n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const RwReal len = Len(n);
    // A triangle without area can still meet a sphere; it gets a zero normal instead of a division
    // by zero.
    ct.normal = len > 0 ? RwV3d{n.x / len, n.y / len, n.z / len} : RwV3d{0, 0, 0};
    ct.point = *p0;
    ct.index = index;
    // These point into the geometry's own vertex array, while ct itself lives only for the
    // duration of the callback.
    ct.vertices[0] = p0;
    ct.vertices[1] = p1;
    ct.vertices[2] = p2;
    // The callback gets the caller's world-space primitive. Changing it there does not affect the
    // remaining tests, which use q.
    return cb(isx, &ct, dist, data) != nullptr;
}

// Walks the tree with the query's bound (grown a little, so that the
// triangle tests' tolerance never loses a triangle to the walk).
bool WalkTree(RpIntersection* isx, const Query& q, RpGeometry* g, const RpCollTree* t, RpIntersectionCallBackAtomic cb,
              void* data)
{
    RwBBox b = q.bound;
    const RwReal big = std::fmax(std::fmax(std::fabs(b.sup.x), std::fabs(b.inf.x)),
                                 std::fmax(std::fmax(std::fabs(b.sup.y), std::fabs(b.inf.y)),
                                           std::fmax(std::fabs(b.sup.z), std::fabs(b.inf.z))));
    // The margin grows with the largest coordinate, as float rounding does: a bound reaching 99 is
    // widened by 0.01.
    const RwReal grow = 1e-4f * (1.0f + big);
    b.sup = RwV3d{b.sup.x + grow, b.sup.y + grow, b.sup.z + grow};
    b.inf = RwV3d{b.inf.x - grow, b.inf.y - grow, b.inf.z - grow};

    // A split takes one entry off and puts back at most two, so a tree of 32 levels needs at most
    // 33 entries.
    RpCollSector stack[2 * rpCOLLTREEMAXDEPTH + 2];
    int top = 0;
    // Without splits the whole tree becomes one leaf. Its count fits the byte because
    // rpCollTreeCheck allows at most 254 entries there.
    stack[top++] = t->numSplits ? RpCollSector{0, rpCOLLSECTORCONTENTSSPLIT, 0, 0.0f}
                                : RpCollSector{0, RwUInt8(t->numEntries), 0, 0.0f};
    while (top > 0)
    {
        const RpCollSector s = stack[--top];
        if (s.contents == rpCOLLSECTORCONTENTSSPLIT)
        {
            if (s.index >= t->numSplits || top + 2 > int(sizeof(stack) / sizeof(stack[0])))
            {
                continue; // a tree the reader would have refused
            }
            const RpCollSplit& sp = t->splits[s.index];
            // The byte offsets 0, 4 and 8 become the axis numbers 0, 1 and 2.
            const int a = (sp.leftSector.type & 0xC) >> 2;
            // The children may overlap, so each is tested by itself. With left value 5 and right
            // value 3, a box from 4 to 4.5 enters both and one from 6 to 7 only the right. The
            // right child is pushed first so that the left is popped first, which keeps leaf
            // order.
            if (Axis(b.sup, a) >= sp.rightSector.value)
            {
                stack[top++] = sp.rightSector;
            }
            if (Axis(b.inf, a) <= sp.leftSector.value)
            {
                stack[top++] = sp.leftSector;
            }
            continue;
        }
        for (RwUInt32 e = s.index; e < RwUInt32(s.index) + s.contents && e < t->numEntries; e++)
        {
            const RwInt32 index = t->map ? t->map[e] : RwInt32(e);
            if (index < g->numTriangles && !Visit(isx, q, g, index, cb, data))
            {
                // Leaves the walk at once, dropping the sectors still on the stack.
                return false;
            }
        }
    }
    return true;
}
} // namespace

RpAtomic* RpAtomicForAllIntersections(RpAtomic* atomic, RpIntersection* intersection,
                                      RpIntersectionCallBackAtomic callBack, void* data)
{
    if (!atomic || !intersection || !callBack)
    {
        return nullptr;
    }
    RpGeometry* g = atomic->geometry;
    Query q;
    if (!g || !g->morphTarget || !g->morphTarget->verts || !g->triangles || !MakeQuery(atomic, intersection, q))
    {
        // Nothing to test is not an error, so the atomic is returned; null is kept for bad
        // arguments.
        return atomic;
    }
    if (g->collTree)
    {
        // The result is not needed, as a stopped walk and a finished one both return the atomic.
        WalkTree(intersection, q, g, g->collTree, callBack, data);
        return atomic;
    }
    for (RwInt32 i = 0; i < g->numTriangles; i++)
    {
        if (!Visit(intersection, q, g, i, callBack, data))
        {
            break;
        }
    }
    return atomic;
}
