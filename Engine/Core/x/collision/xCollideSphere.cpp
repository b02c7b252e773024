/*
 * Finds how far a sphere can travel along a straight line before it touches a point, a segment, a
 * triangle or a convex polygon. The public functions copy the sweep into a Sweep and leave the
 * caller's record alone. Polygon tests first advance the sphere to where it touches the plane,
 * then look for the feature met there: the interior if the start is inside the edges, otherwise an
 * edge and after that the corners. Distances come from projections onto dir, so dir must be unit
 * length. The result record is written only when a test returns true.
 */
#include "xCollideSphere.h"

#include "xDebug.h"
#include "xMathInlines.h"

namespace
{
// What the tests read of a sweep. A sub-sweep starts where the sphere
// touches the primitive's plane, with curdist shortened to match.
struct Sweep
{
    xVec3 start;
    xVec3 dir;
    f32 radius;
    f32 curdist;
};

Sweep ViewOf(const xSweptSphere& sws)
{
    return Sweep{sws.start, sws.dir, sws.radius, sws.curdist};
}

// k is a distance along dir. Results found on the sub-sweep count from its moved start, so the
// caller has to add k back to res.dist.
Sweep SubSweep(const Sweep& s, f32 k)
{
    Sweep sub = s;
    sub.start.AddScale(s.dir, k);
    sub.curdist -= k;
    return sub;
}

// Splits the vector to the point into a part along dir (a) and a part across it (p). With radius 5
// and a point 10 ahead and 3 to the side, the half chord h is 4, so the sphere touches after 6
// units, provided curdist is larger than 6.
bool PointTest(const Sweep& s, const xVec3& point, f32& dist)
{
    xVec3 d;
    d.Sub(point, s.start);
    const f32 a = d.dot(s.dir);
    // A point level with the centre or behind it is not met even when it lies within the radius,
    // so a sphere can move away from a corner it touches.
    if (a <= 0.001f)
    {
        return false;
    }
    xVec3 p;
    p.AddScale(d, s.dir, -a);
    const f32 p2 = p.length2();
    const f32 r2 = s.radius * s.radius;
    if (p2 >= r2)
    {
        return false;
    }
    const f32 h = xsqrt(r2 - p2);
    if (a <= h)
    {
        dist = 0.0f; // already touching
        return true;
    }
    const f32 t = a - h;
    if (t < s.curdist)
    {
        dist = t;
        return true;
    }
    return false;
}

// Reduces the problem to two dimensions. In the plane that holds both the segment's line and the
// motion, the sphere's cross-section is a circle of constant radius h moving against a line. Its
// position is `along` in the direction of e and m0 across it, and both change linearly over the
// sweep. e must be unit length.
bool SegmentTest(const Sweep& s, const xVec3& p0, const xVec3& e, f32 L, xCollideSphereToLineSegmentResults& res)
{
    xVec3 n;
    n.cross(s.dir, e);
    if (n.length2() < 0.00001f)
    {
        return false; // moving along the segment: only its ends can be met
    }
    n.normalize();
    // The plane holding the segment's line and the motion.
    xPlane P;
    P.norm = n;
    P.Init(p0);
    // The motion lies within P, so this distance stays the same for the whole sweep. The next
    // check keeps its size below the radius, which keeps the root for h positive.
    const f32 sd = P.Dist(s.start);
    if (!(s.radius - sd > 0.0001f && sd + s.radius > 0.0001f))
    {
        return false;
    }
    xVec3 q;
    q.AddScale(s.start, n, -sd);
    xVec3 w;
    w.Sub(q, p0);
    const f32 along = w.dot(e);
    const f32 de = s.dir.dot(e);
    const f32 alongEnd = along + de * s.curdist;
    // The centre begins before the segment's start and is still before it at the end of the sweep;
    // the next check does the same for the far end.
    if (along < 0.0f && (de <= 0.0f || alongEnd < 0.0f))
    {
        return false;
    }
    if (along > L && (de >= 0.0f || alongEnd > L))
    {
        return false;
    }
    xVec3 m;
    m.cross(e, n);
    const f32 m0 = m.dot(w);
    const f32 mr = m.dot(s.dir);
    const f32 mEnd = m0 + mr * s.curdist;
    const f32 h = xsqrt(s.radius * s.radius - sd * sd);
    if (m0 > h && (mr >= 0.0f || mEnd > h))
    {
        return false;
    }
    if (m0 < -h && (mr <= 0.0f || mEnd < -h))
    {
        return false;
    }
    if (along >= 0.0f && along <= L)
    {
        bool touching = false;
        if (m0 >= 0.0001f)
        {
            if (m0 <= h)
            {
                // An overlap counts as a touch at distance 0 only while the sphere moves towards
                // the line, so it can leave an edge it already touches.
                if (!(mr < 0.0f))
                {
                    return false;
                }
                touching = true;
            }
        }
        else if (m0 <= -0.0001f)
        {
            if (m0 >= -h)
            {
                if (!(mr > 0.0f))
                {
                    return false;
                }
                touching = true;
            }
        }
        else
        {
            return false;
        }
        if (touching)
        {
            res.dist = 0.0f;
            res.contact.AddScale(p0, e, along);
            return true;
        }
    }
    else if (m0 >= -h && m0 <= h)
    {
        // The circle overlaps the line beyond one of the segment's ends, so only that end can be
        // touched, which is left to the point test.
        return false;
    }
    // From here the circle starts clear of the line, with m0 beyond h on either side. f is the
    // fraction of the sweep after which the gap has shrunk to h: with m0 = 10, mEnd = 0 and h = 4,
    // delta is 10 and f is 0.6, so a curdist of 20 gives a distance of 12.
    f32 delta;
    f32 f;
    if (m0 > 0.0f)
    {
        delta = m0 - mEnd;
        f = (m0 - h) / delta;
    }
    else
    {
        delta = mEnd - m0;
        f = (-m0 - h) / delta;
    }
    if (delta < 0.00001f)
    {
        return false;
    }
    // The line can be touched outside the segment even though the earlier checks passed, so the
    // position along it is taken at the moment of touch.
    const f32 alongHit = along + f * (alongEnd - along);
    if (!(alongHit >= 0.0f && alongHit <= L))
    {
        return false;
    }
    res.dist = s.curdist * f;
    res.contact.AddScale(p0, e, alongHit);
    return true;
}

// Unit length in place; 0 (and v left as it was) when too short.
f32 normalize(xVec3& v)
{
    const f32 len2 = v.length2();
    if (len2 <= 0.000001f)
    {
        return 0.0f;
    }
    const f32 len = xsqrt(len2);
    v *= 1.0f / len;
    return len;
}

// Fails for triangles with hardly any area, where the cross product has no usable direction;
// `plane` then holds no valid plane. The order of the factors decides which side is the front.
bool ComputeSurface(xPlane& plane, const xVec3& p, const xVec3& q, const xVec3& r)
{
    xVec3 rq, qp;
    rq.Sub(r, q);
    qp.Sub(q, p);
    plane.norm.cross(rq, qp);
    if (normalize(plane.norm) == 0.0f)
    {
        return false;
    }
    plane.Init(p);
    return true;
}

// For corners (0,0,0), (1,0,0) and (0,1,0) the surface normal is (0,0,-1) and the first edge's
// normal is (0,-1,0), which points away from the third corner. The surface normal must be unit
// length for the edge distances to be true distances.
bool ComputeEdge(xCollideProcessedTri::xEdge& edge, const xPlane& surface, const xVec3& from, const xVec3& to)
{
    edge.segment.start = from;
    edge.segment.dir.Sub(to, from);
    edge.segment.length = normalize(edge.segment.dir);
    if (edge.segment.length == 0.0f)
    {
        return false;
    }
    edge.edge.norm.cross(surface.norm, edge.segment.dir);
    edge.edge.Init(from);
    return true;
}

enum EdgeOutcome
{
    EDGE_GO_ON,  // nothing decided: the corners are next
    EDGE_HIT,    // the edge itself was met: the result
    EDGE_NO_HIT, // the whole test reports nothing
};

// An edge whose outside the start lies on.
EdgeOutcome HandleEdge(const Sweep& s, const xCollideProcessedTri::xEdge& e, xCollideSphereToPolygonResults& res)
{
    const f32 d = e.edge.Dist(s.start);
    const f32 dEnd = d + e.edge.norm.dot(s.dir) * s.curdist;
    if (d >= s.radius && dEnd >= s.radius)
    {
        return EDGE_NO_HIT; // never comes within reach of the edge
    }
    xCollideSphereToLineSegmentResults seg;
    if (SegmentTest(s, e.segment.start, e.segment.dir, e.segment.length, seg))
    {
        res.dist = seg.dist;
        res.contact = seg.contact;
        res.type = exCOLLIDESPHEREHITTYPE_EDGE;
        return EDGE_HIT;
    }
    xVec3 w;
    w.Sub(s.start, e.segment.start);
    const f32 along = w.dot(e.segment.dir);
    // The start is beside the edge and within reach, yet the segment test found no touch, so the
    // corners are not tried either.
    if (d < s.radius && along >= 0.0f && along <= e.segment.length)
    {
        return EDGE_NO_HIT;
    }
    return EDGE_GO_ON;
}

// Of the corners the point test hits, the one nearest the start; on equal
// distances the later one.
bool CornerTest(const Sweep& s, const xVec3* const* corners, s32 count, xCollideSphereToPolygonResults& res)
{
    bool found = false;
    f32 best = 0.0f;
    for (s32 i = 0; i < count; i++)
    {
        f32 dist;
        if (!PointTest(s, *corners[i], dist))
        {
            continue;
        }
        const f32 d2 = s.start.Distance2(*corners[i]);
        if (!found || d2 <= best)
        {
            found = true;
            best = d2;
            res.dist = dist;
            res.contact = *corners[i];
            res.type = exCOLLIDESPHEREHITTYPE_VERTEX;
        }
    }
    return found;
}

bool TriangleTestSphereToTwoPoints(const Sweep& s, const xVec3& a, const xVec3& b, xCollideSphereToPolygonResults& res)
{
    const xVec3* corners[2] = {&a, &b};
    return CornerTest(s, corners, 2, res);
}

bool TriangleTestSphereToThreePoints(const Sweep& s, const xVec3& p, const xVec3& q, const xVec3& r,
                                     xCollideSphereToPolygonResults& res)
{
    const xVec3* corners[3] = {&p, &q, &r};
    return CornerTest(s, corners, 3, res);
}

// The sphere touches (or is on the way to) the triangle's plane; k is the
// start's distance from it.
bool TriangleTestSphereOnPlaneUnprocessed(const Sweep& s, const xPlane& plane, const xVec3& p, const xVec3& q,
                                          const xVec3& r, f32 k, xCollideSphereToPolygonResults& res)
{
    xCollideProcessedTri::xEdge pq, qr, rp;
    if (!ComputeEdge(pq, plane, p, q) || !ComputeEdge(qr, plane, q, r) || !ComputeEdge(rp, plane, r, p))
    {
        return false;
    }
    // A point can lie outside one or two edges of a triangle but not all three, so the branches
    // below handle two at most. With two, the second is tried only if the first decides nothing,
    // and then all three corners are tested; with one, only its two ends are.
    const bool outPQ = pq.edge.Dist(s.start) > 0.0f;
    const bool outQR = qr.edge.Dist(s.start) > 0.0f;
    const bool outRP = rp.edge.Dist(s.start) > 0.0f;

    // Runs the outside edges in order; true when one decided the test.
    EdgeOutcome outcome = EDGE_GO_ON;
    auto handle = [&](const xCollideProcessedTri::xEdge& e) {
        if (outcome == EDGE_GO_ON)
        {
            outcome = HandleEdge(s, e, res);
        }
    };
    // The corners left to test: all three, or the two of one edge.
    const xVec3* two[2] = {nullptr, nullptr};
    if (outPQ)
    {
        handle(pq);
        if (outQR)
        {
            handle(qr);
        }
        else if (outRP)
        {
            handle(rp);
        }
        else
        {
            two[0] = &p;
            two[1] = &q;
        }
    }
    else if (outQR)
    {
        handle(qr);
        if (outRP)
        {
            handle(rp);
        }
        else
        {
            two[0] = &q;
            two[1] = &r;
        }
    }
    else if (outRP)
    {
        handle(rp);
        two[0] = &p;
        two[1] = &r;
    }
    else
    {
        res.dist = 0.0f;
        // k is signed: the double-sided test passes a negative distance for a start behind the
        // plane.
        plane.Project(res.contact, s.start, k);
        res.type = exCOLLIDESPHEREHITTYPE_INTERIOR;
        return true;
    }
    if (outcome != EDGE_GO_ON)
    {
        return outcome == EDGE_HIT;
    }
    return two[0] == nullptr ? TriangleTestSphereToThreePoints(s, p, q, r, res)
                             : TriangleTestSphereToTwoPoints(s, *two[0], *two[1], res);
}

// Approach towards the plane's front: the sphere must reach the plane
// within curdist; then the feature test runs from where it touches.
template <typename OnPlane>
bool FrontApproach(const Sweep& s, const xPlane& plane, f32 dn, xCollideSphereToPolygonResults& res, OnPlane onPlane)
{
    // dn must be negative, so that d1 lies below d0 and the division further down is not by zero.
    // With d0 = 10, dn = -0.5, curdist = 20 and radius 2, d1 is 0 and k is 16, where the centre
    // stands 2 from the plane.
    const f32 d0 = plane.Dist(s.start);
    if (d0 < 0.0f)
    {
        return false; // behind
    }
    const f32 d1 = d0 + dn * s.curdist;
    if (d1 >= s.radius)
    {
        return false; // never reaches the plane
    }
    if (d0 <= s.radius)
    {
        return onPlane(s, d0);
    }
    const f32 k = s.curdist * (d0 - s.radius) / (d0 - d1);
    if (!onPlane(SubSweep(s, k), s.radius))
    {
        return false;
    }
    // onPlane has filled this same res with a distance counted from the sub-sweep's start; adding
    // k makes it count from the real start.
    res.dist += k;
    return true;
}

// The processed polygon's walk round its edges: the corner hit nearest the
// start so far.
struct PolygonWalk
{
    bool cornerHit = false;
    f32 best = 0.0f;
    xCollideSphereToPolygonResults corner{};
};

// An outside edge met while no corner is hit: true when the sphere never
// comes within reach of it, which ends the walk with no hit.
bool PolygonTestAH0a(const Sweep& s, const xCollideProcessedTri::xEdge& e)
{
    const f32 d = e.edge.Dist(s.start);
    const f32 dEnd = d + e.edge.norm.dot(s.dir) * s.curdist;
    return d >= s.radius && dEnd >= s.radius;
}

// The segment test of an outside edge; its hit ends the walk.
bool PolygonTestAH0b(const Sweep& s, const xCollideProcessedTri::xEdge& e, xCollideSphereToPolygonResults& res)
{
    xCollideSphereToLineSegmentResults seg;
    if (!SegmentTest(s, e.segment.start, e.segment.dir, e.segment.length, seg))
    {
        return false;
    }
    res.dist = seg.dist;
    res.contact = seg.contact;
    res.type = exCOLLIDESPHEREHITTYPE_EDGE;
    return true;
}

// The point test of one corner; the earlier corner wins on equal distances.
void PolygonTestAH0c(const Sweep& s, const xVec3& c, PolygonWalk& walk)
{
    f32 dist;
    if (!PointTest(s, c, dist))
    {
        return;
    }
    const f32 d2 = s.start.Distance2(c);
    // The strict comparison also makes it harmless to test the same corner twice.
    if (!walk.cornerHit || d2 < walk.best)
    {
        walk.cornerHit = true;
        walk.best = d2;
        walk.corner.dist = dist;
        walk.corner.contact = c;
        walk.corner.type = exCOLLIDESPHEREHITTYPE_VERTEX;
    }
}

// The end of the walk: the nearest corner hit, or no hit.
bool PolygonTestBH0a(const PolygonWalk& walk, xCollideSphereToPolygonResults& res)
{
    if (walk.cornerHit)
    {
        res = walk.corner;
    }
    return walk.cornerHit;
}

bool PolygonTestSphereOnPlane(const Sweep& s, const xPlane& plane, const xCollideProcessedTri::xEdge* edges, s32 count,
                              f32 k, xCollideSphereToPolygonResults& res)
{
    // Holds 16 edges; xSweptSphereToPolygon turns away larger counts before this is reached.
    bool outside[16];
    bool anyOut = false;
    bool allOut = true;
    for (s32 i = 0; i < count; i++)
    {
        outside[i] = edges[i].edge.Dist(s.start) > 0.0f;
        anyOut = anyOut || outside[i];
        allOut = allOut && outside[i];
    }
    if (!anyOut)
    {
        res.dist = 0.0f;
        plane.Project(res.contact, s.start, k);
        res.type = exCOLLIDESPHEREHITTYPE_INTERIOR;
        return true;
    }
    if (allOut)
    {
        xFAIL("the start lies outside every edge of a convex polygon");
    }
    PolygonWalk walk;
    for (s32 i = 0; i < count; i++)
    {
        if (!outside[i])
        {
            continue;
        }
        const xCollideProcessedTri::xEdge& e = edges[i];
        // Once a corner has been hit, an edge out of reach no longer ends the walk, because that
        // corner may still be the result.
        if (!walk.cornerHit && PolygonTestAH0a(s, e))
        {
            return false;
        }
        if (PolygonTestAH0b(s, e, res))
        {
            return true;
        }
        // An outside edge tests its own first corner, and the end of a run adds the corner after
        // it. With edges 1 and 2 of five outside, corners 1, 2 and 3 are tested.
        PolygonTestAH0c(s, e.segment.start, walk);
        // The corner that ends a run of outside edges.
        const s32 next = i + 1 < count ? i + 1 : 0;
        if (i + 1 == count || !outside[next])
        {
            PolygonTestAH0c(s, edges[next].segment.start, walk);
        }
    }
    return PolygonTestBH0a(walk, res);
}
} // namespace

bool xSweptSphereToPoint(const xSweptSphere& sws, const xVec3& point, xCollideSphereToPointResults& res)
{
    return PointTest(ViewOf(sws), point, res.dist);
}

bool xSweptSphereToLineSement(const xSweptSphere& sws, const xVec3& start, const xVec3& dir, f32 length,
                              xCollideSphereToLineSegmentResults& res)
{
    return SegmentTest(ViewOf(sws), start, dir, length, res);
}

bool xSweptSphereToLineSement(const xSweptSphere& sws, const xCollideLineSegment& seg,
                              xCollideSphereToLineSegmentResults& res)
{
    return SegmentTest(ViewOf(sws), seg.start, seg.dir, seg.length, res);
}

bool xSweptSphereToPolygon(const xSweptSphere& sws, const xPlane& plane, const xCollideProcessedTri::xEdge* edges,
                           s32 edgeCount, xCollideSphereToPolygonResults& res)
{
    if (edges == nullptr || edgeCount < 3 || edgeCount > 16)
    {
        return false;
    }
    const Sweep s = ViewOf(sws);
    const f32 dn = s.dir.dot(plane.norm);
    // Motion along the plane or away from its front is refused, which also gives FrontApproach the
    // negative dn it needs.
    if (dn >= -0.001f)
    {
        return false;
    }
    return FrontApproach(s, plane, dn, res, [&](const Sweep& sub, f32 k) {
        return PolygonTestSphereOnPlane(sub, plane, edges, edgeCount, k, res);
    });
}

bool xSweptSphereToTriangleUnprocessed(const xSweptSphere& sws, const xVec3& p, const xVec3& q, const xVec3& r,
                                       xCollideSphereToPolygonResults& res, xPlane& plane)
{
    // The plane is filled before the motion is looked at, so a false result can still leave a
    // valid plane in it.
    if (!ComputeSurface(plane, p, q, r))
    {
        return false;
    }
    const Sweep s = ViewOf(sws);
    const f32 dn = s.dir.dot(plane.norm);
    if (dn >= -0.005f)
    {
        return false;
    }
    return FrontApproach(s, plane, dn, res, [&](const Sweep& sub, f32 k) {
        return TriangleTestSphereOnPlaneUnprocessed(sub, plane, p, q, r, k, res);
    });
}

bool xSweptSphereToTriangleDoubleSidedUnprocessed(const xSweptSphere& sws, const xVec3& p, const xVec3& q,
                                                  const xVec3& r, xCollideSphereToPolygonResults& res, xPlane& plane)
{
    if (!ComputeSurface(plane, p, q, r))
    {
        return false;
    }
    const Sweep s = ViewOf(sws);
    const f32 dn = s.dir.dot(plane.norm);
    if (dn < -0.005f)
    {
        return FrontApproach(s, plane, dn, res, [&](const Sweep& sub, f32 k) {
            return TriangleTestSphereOnPlaneUnprocessed(sub, plane, p, q, r, k, res);
        });
    }
    if (!(dn > 0.005f))
    {
        return false; // moving along the plane
    }
    // Towards the back: the same with the plane's sides exchanged.
    const f32 d0 = plane.Dist(s.start);
    if (d0 > 0.0f)
    {
        return false;
    }
    const f32 d1 = d0 + dn * s.curdist;
    if (d1 <= -s.radius)
    {
        return false;
    }
    if (d0 >= -s.radius)
    {
        return TriangleTestSphereOnPlaneUnprocessed(s, plane, p, q, r, d0, res);
    }
    // Mirrors FrontApproach: with d0 = -10, dn = 0.5, curdist = 20 and radius 2, d1 is 0 and k is
    // 16, leaving the centre at -2. Edge normals depend on the corners and not on the side of
    // approach, so the same feature test serves.
    const f32 k = s.curdist * (-s.radius - d0) / (d1 - d0);
    if (!TriangleTestSphereOnPlaneUnprocessed(SubSweep(s, k), plane, p, q, r, -s.radius, res))
    {
        return false;
    }
    res.dist += k;
    return true;
}
