// Primitive-triangle tests of the intersection toolkit.

#include "RtIntersection.h"

#include <cmath>

namespace
{
// Tests a triangle against a sphere, a box or a line segment, with all inputs in one common space.
// The sphere test finds the triangle's nearest point to the centre and compares distances. The box
// test looks for an axis on which the two shapes do not overlap. The line test solves for the
// crossing point and its fraction along the segment. The functions keep no state, and touching
// counts as a hit.
RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z};
}
RwV3d Add(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.x + b.x, a.y + b.y, a.z + b.z};
}
RwV3d Scale(const RwV3d& a, RwReal s)
{
    return RwV3d{a.x * s, a.y * s, a.z * s};
}
RwReal Dot(const RwV3d& a, const RwV3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
RwV3d Cross(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Nearest point of triangle abc to p (regions of the triangle's Voronoi
// diagram: vertices, edges, face).
RwV3d NearestOnTriangle(const RwV3d& p, const RwV3d& a, const RwV3d& b, const RwV3d& c)
{
    const RwV3d ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
    const RwReal d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    // d1 and d2 measure p along the two edges leaving a; when neither is positive, p lies behind
    // the corner.
    if (d1 <= 0 && d2 <= 0)
    {
        return a;
    }
    const RwV3d bp = Sub(p, b);
    const RwReal d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
    {
        return b;
    }
    // vc is the unscaled weight of c, and it is not positive when p lies on or beyond edge ab.
    const RwReal vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
    {
        // With a at the origin, b (4,0,0), c (0,4,0) and p (1,-2,0), d1 is 4 and d3 is -12, so v
        // is 0.25 and the result (1,0,0). The divisor is the squared length of ab, zero when a and
        // b coincide.
        const RwReal v = d1 - d3 != 0 ? d1 / (d1 - d3) : 0.0f;
        return Add(a, Scale(ab, v));
    }
    const RwV3d cp = Sub(p, c);
    const RwReal d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
    {
        return c;
    }
    const RwReal vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
    {
        const RwReal w = d2 - d6 != 0 ? d2 / (d2 - d6) : 0.0f;
        return Add(a, Scale(ac, w));
    }
    const RwReal va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    {
        // The two terms measure p along bc from either end and add up to the squared length of bc.
        const RwReal den = (d4 - d3) + (d5 - d6);
        const RwReal w = den != 0 ? (d4 - d3) / den : 0.0f;
        return Add(b, Scale(Sub(c, b), w));
    }
    const RwReal sum = va + vb + vc;
    if (sum == 0)
    {
        return a; // degenerate: every region test above failed only by rounding
    }
    // Here p projects inside the face. In the same triangle, p (1,1,5) gives va 128, vb 64 and vc
    // 64, so v and w are 0.25 and the result is (1,1,0).
    const RwReal v = vb / sum, w = vc / sum;
    return Add(a, Add(Scale(ab, v), Scale(ac, w)));
}

// Projections of the triangle on an axis against the box's half extent.
bool Separated(const RwV3d& axis, const RwV3d& v0, const RwV3d& v1, const RwV3d& v2, const RwV3d& half)
{
    // The axis need not be of unit length, because the projections and r scale alike. The vertices
    // must be relative to the box's centre.
    const RwReal p0 = Dot(axis, v0), p1 = Dot(axis, v1), p2 = Dot(axis, v2);
    const RwReal lo = std::fmin(p0, std::fmin(p1, p2)), hi = std::fmax(p0, std::fmax(p1, p2));
    const RwReal r = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
    return lo > r || hi < -r;
}
} // namespace

RwBool RtIntersectionSphereTriangle(const RwSphere* sphere, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2,
                                    RwV3d* normal, RwReal* distance)
{
    if (normal)
    {
        RwV3d n = Cross(Sub(*p1, *p0), Sub(*p2, *p0));
        const RwReal len = std::sqrt(Dot(n, n));
        *normal = len > 0 ? Scale(n, 1.0f / len) : RwV3d{0, 0, 0};
    }
    const RwV3d q = NearestOnTriangle(sphere->center, *p0, *p1, *p2);
    const RwV3d d = Sub(q, sphere->center);
    const RwReal d2 = Dot(d, d);
    if (distance)
    {
        *distance = std::sqrt(d2);
    }
    // Comparing squares avoids depending on the root. The distance above is written on a miss as
    // well.
    return d2 <= sphere->radius * sphere->radius;
}

RwBool RtIntersectionBBoxTriangle(const RwBBox* box, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2)
{
    // Moving the triangle to the box's centre makes the box symmetric, so half extents describe it
    // fully.
    const RwV3d c = Scale(Add(box->sup, box->inf), 0.5f);
    const RwV3d half = Scale(Sub(box->sup, box->inf), 0.5f);
    const RwV3d v0 = Sub(*p0, c), v1 = Sub(*p1, c), v2 = Sub(*p2, c);
    const RwV3d e[3] = {Sub(v1, v0), Sub(v2, v1), Sub(v0, v2)};
    const RwV3d axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The box's faces, the nine edge-edge cross products, the triangle's plane.
    for (const RwV3d& a : axes)
    {
        if (Separated(a, v0, v1, v2, half))
        {
            return 0;
        }
    }
    for (const RwV3d& a : axes)
    {
        for (const RwV3d& edge : e)
        {
            const RwV3d axis = Cross(a, edge);
            // An edge parallel to the box axis gives a zero cross product, which is no direction
            // to test.
            if (Dot(axis, axis) > 0 && Separated(axis, v0, v1, v2, half))
            {
                return 0;
            }
        }
    }
    const RwV3d n = Cross(e[0], e[1]);
    // A triangle without area has no plane, so the axes already tested decide.
    return Dot(n, n) == 0 || !Separated(n, v0, v1, v2, half);
}

RwBool RtIntersectionLineTriangle(const RwLine* line, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2,
                                  RwReal* fraction)
{
    // Moeller-Trumbore on the whole segment, both sides: with the edges
    // swapped when the determinant is negative, u, v and t all scale by a
    // positive determinant and are compared unscaled.
    const RwV3d delta = Sub(line->end, line->start);
    RwV3d e1 = Sub(*p1, *p0), e2 = Sub(*p2, *p0);
    RwV3d pv = Cross(delta, e2);
    RwReal det = Dot(e1, pv);
    // Swapping the edges flips the sign of the determinant, so hits from behind pass through the
    // same tests. u and v trade places, which does not matter as their limits are symmetric.
    if (det < 0)
    {
        const RwV3d t = e1;
        e1 = e2;
        e2 = t;
        pv = Cross(delta, e2);
        det = Dot(e1, pv);
    }
    // Dividing out the three lengths makes the limit independent of the size of triangle and
    // segment. The negated test also refuses a segment of zero length, where both sides are 0.
    const RwReal scale = std::sqrt(Dot(delta, delta) * Dot(e1, e1) * Dot(e2, e2));
    if (!(det > 1e-7f * scale))
    {
        return 0; // parallel to the plane, or degenerate
    }
    // The slack is relative to det and keeps a line through an edge shared by two triangles from
    // slipping between them.
    const RwReal tol = 1e-5f * det;
    const RwV3d tv = Sub(line->start, *p0);
    const RwReal u = Dot(tv, pv);
    if (u < -tol || u > det + tol)
    {
        return 0;
    }
    const RwV3d qv = Cross(tv, e1);
    const RwReal v = Dot(delta, qv);
    if (v < -tol || u + v > det + tol)
    {
        return 0;
    }
    const RwReal t = Dot(e2, qv);
    if (t < -tol || t > det + tol)
    {
        return 0;
    }
    // A segment from z 1 to z -3 through a triangle at z 0 gives 0.25. The slack lets the fraction
    // fall slightly below 0 or above 1.
    if (fraction)
    {
        *fraction = t / det;
    }
    return 1;
}
