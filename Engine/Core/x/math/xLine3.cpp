/*
 * Finds closest points between points, segments and triangles by minimising the squared distance
 * as a quadratic in their parameters. Apart from xLine3VecDist2, which returns a squared distance,
 * the public functions return parameters: 0 to 1 along a segment, and s and t along the triangle
 * edges t0-t1 and t0-t2. The segment/segment solver is the base: the triangle code calls it for
 * edges and for triangles without area. xLine3TriMinDist combines it with xTri3VecMinDist, which
 * handles the segment's end points, and keeps the closest candidate.
 */
#include "xLine3.h"

#include "xDebug.h"

// Below this |A*C - B^2| two segments count as parallel.
static const f32 gs_fTolerance = 0.00001f;

f32 xLine3VecDist2(const xVec3* p1, const xVec3* p2, const xVec3* v, xIsect* isx)
{
    xASSERT(p1 && p2 && v && isx);
    xVec3 d;
    xVec3Sub(&d, p2, p1);
    xVec3Sub(&isx->norm, v, p1);
    const f32 k = xVec3Dot(&d, &isx->norm);
    // k is the projection of v onto the segment, scaled by its squared length. A zero-length
    // segment gives k = 0 and leaves here, before the division below.
    if (k <= 0.0f)
    {
        isx->dist = xVec3Length2(&isx->norm);
        return isx->dist;
    }
    const f32 len2 = xVec3Length2(&d);
    if (k >= len2)
    {
        xVec3Sub(&isx->norm, v, p2);
        isx->dist = xVec3Length2(&isx->norm);
        return isx->dist;
    }
    // Pythagoras: the squared distance to p1 less the squared part along the segment. For p1 at
    // the origin, p2 = (4, 0, 0) and v = (1, 2, 0) this is 5 - 4 * 4 / 16 = 4.
    isx->dist = xVec3Length2(&isx->norm) - k * k / len2;
    return isx->dist;
}

// One-sided minimum of a*u^2 + 2*k*u over u in [0, 1]; a > 0 or k >= 0.
static inline f32 edge_param(f32 k, f32 a)
{
    // The free minimum lies at -k / a and is clamped to the range: k = -2 and a = 8 give 0.25,
    // while k = -9 gives 1. Testing -k against a first avoids dividing when the result would be
    // clamped.
    if (k >= 0.0f)
    {
        return 0.0f;
    }
    if (-k >= a)
    {
        return 1.0f;
    }
    return -k / a;
}

// Minimises A*s^2 + 2*B*s*t + C*t^2 + 2*D*s + 2*E*t over the unit square. The free minimum is
// found first; if it lies outside, its position tells which sides of the square can hold the
// answer.
void xLine3LineMinDist(const xVec3* a0, const xVec3* a1, const xVec3* b0, const xVec3* b1, f32* s, f32* t)
{
    xASSERT(a0 && a1 && b0 && b1 && s && t);
    xVec3 d0, d1, w;
    xVec3Sub(&d0, a1, a0);
    xVec3Sub(&d1, b1, b0);
    xVec3Sub(&w, a0, b0);
    const f32 A = xVec3Dot(&d0, &d0);
    // B and E carry a minus sign because the difference vector is w + s*d0 - t*d1. The side
    // formulas below depend on these signs.
    const f32 B = -xVec3Dot(&d0, &d1);
    const f32 C = xVec3Dot(&d1, &d1);
    const f32 D = xVec3Dot(&d0, &w);
    const f32 E = -xVec3Dot(&d1, &w);

    // A segment of zero length is its point: only the other parameter moves.
    if (A == 0.0f || C == 0.0f)
    {
        *s = (A == 0.0f) ? 0.0f : edge_param(D, A);
        *t = (C == 0.0f) ? 0.0f : edge_param(E, C);
        return;
    }

    // Equals A*C times the squared sine of the angle between the segments, so the relative test
    // below treats angles under about 0.18 degrees as parallel.
    const f32 det = xabs(A * C - B * B);
    // Parallel when det is below the tolerance, or below it relative to A*C:
    // for long segments the rounding error of A*C - B*B alone exceeds the
    // absolute tolerance, and the general rules would then divide noise by
    // noise.
    if (det >= gs_fTolerance && det >= gs_fTolerance * A * C)
    {
        // Numerators of the free minimum, still to be divided by det. Comparing them with 0 and
        // det sorts the cases without a division.
        const f32 sp = B * E - C * D;
        const f32 tp = B * D - A * E;
        // Fixing one parameter leaves a quadratic in the other, which edge_param solves. At t = 1
        // its linear term is B + D, at t = 0 it is D; likewise B + E at s = 1 and E at s = 0.
        if (sp >= 0.0f && sp <= det)
        {
            if (tp >= 0.0f && tp <= det)
            {
                *s = sp / det;
                *t = tp / det;
            }
            else if (tp > det)
            {
                *t = 1.0f;
                *s = edge_param(B + D, A);
            }
            else
            {
                *t = 0.0f;
                *s = edge_param(D, A);
            }
        }
        else if (sp > det)
        {
            if (tp >= 0.0f && tp <= det)
            {
                *s = 1.0f;
                *t = edge_param(B + E, C);
            }
            else if (tp > det)
            {
                // Beyond a corner two sides are possible. The side t = 1 is taken if its own
                // minimum is at s = 1 or below; otherwise the answer lies on s = 1.
                const f32 k = B + D;
                if (-k <= A)
                {
                    *t = 1.0f;
                    *s = (k >= 0.0f) ? 0.0f : -k / A;
                }
                else
                {
                    *s = 1.0f;
                    *t = edge_param(B + E, C);
                }
            }
            else
            {
                // The same choice at the corner s = 1, t = 0: a minimum on t = 0 short of s = 1
                // wins, else the side s = 1 is solved.
                if (-D < A)
                {
                    *t = 0.0f;
                    *s = (D >= 0.0f) ? 0.0f : -D / A;
                }
                else
                {
                    *s = 1.0f;
                    *t = edge_param(B + E, C);
                }
            }
        }
        else // sp < 0
        {
            if (tp >= 0.0f && tp <= det)
            {
                *s = 0.0f;
                *t = edge_param(E, C);
            }
            else if (tp > det)
            {
                // A negative slope at s = 0 means that moving along t = 1 gets closer, so that
                // side holds the minimum; otherwise it is on s = 0.
                const f32 k = B + D;
                if (k < 0.0f)
                {
                    *t = 1.0f;
                    *s = (-k >= A) ? 1.0f : -k / A;
                }
                else
                {
                    *s = 0.0f;
                    *t = edge_param(E, C);
                }
            }
            else
            {
                // As above for the corner s = 0, t = 0, with D as the slope along t = 0.
                if (D < 0.0f)
                {
                    *t = 0.0f;
                    *s = (-D >= A) ? 1.0f : -D / A;
                }
                else
                {
                    *s = 0.0f;
                    *t = edge_param(E, C);
                }
            }
        }
        return;
    }

    // Parallel segments.
    if (B > 0.0f)
    {
        // Here the segments run in opposite directions. With a from 0 to 4 and b from 6 to 2 on
        // one axis, A = 16, B = 16 and D = -24: b0 lies past a1, so s = 1 and t = 8 / 16 = 0.5,
        // the point 4 on both. Where a stretch of points is equally close, the one picked has t =
        // 0 or s at an end.
        if (D >= 0.0f)
        {
            *s = 0.0f;
            *t = 0.0f;
        }
        else if (-D <= A)
        {
            *s = -D / A;
            *t = 0.0f;
        }
        else
        {
            *s = 1.0f;
            *t = (-(A + D) >= B) ? 1.0f : -(A + D) / B;
        }
    }
    else
    {
        // Here they run the same way, so b moves away from a once b0 is past a1, and b can only
        // come closer along t when b0 lies before a0. If B is 0, D >= -B holds in the last case,
        // so the division is not reached.
        if (-D >= A)
        {
            *s = 1.0f;
            *t = 0.0f;
        }
        else if (D <= 0.0f)
        {
            *s = -D / A;
            *t = 0.0f;
        }
        else
        {
            *s = 0.0f;
            *t = (D >= -B) ? 1.0f : -D / B;
        }
    }
}

// Squared distance from p to the point of the triangle at (s, t).
static f32 tri_point_dist2(const xVec3* t0, const xVec3* e0, const xVec3* e1, const xVec3* p, f32 s, f32 t)
{
    xVec3 q = *t0;
    xVec3AddScaled(&q, e0, s);
    xVec3AddScaled(&q, e1, t);
    return xVec3Dist2(&q, p);
}

// Closest point of a triangle with no area (its corners on a line or one
// point): the best of its three edges.
static void degenerate_tri_min_dist(const xVec3* t0, const xVec3* t1, const xVec3* t2, const xVec3* p, f32* s, f32* t)
{
    xVec3 e0, e1;
    xVec3Sub(&e0, t1, t0);
    xVec3Sub(&e1, t2, t0);

    f32 u, unused;
    // The point is passed as a segment of zero length, which makes the solver fix its parameter at
    // 0 and vary only u. An edge of zero length gives u = 0.
    xLine3LineMinDist(t0, t1, p, p, &u, &unused);
    f32 bs = u;
    f32 bt = 0.0f;
    f32 best = tri_point_dist2(t0, &e0, &e1, p, bs, bt);

    xLine3LineMinDist(t0, t2, p, p, &u, &unused);
    f32 d = tri_point_dist2(t0, &e0, &e1, p, 0.0f, u);
    if (d < best)
    {
        best = d;
        bs = 0.0f;
        bt = u;
    }

    xLine3LineMinDist(t1, t2, p, p, &u, &unused);
    // A point u of the way from t1 to t2 is t0 + (1 - u)*e0 + u*e1, hence this pair of parameters.
    d = tri_point_dist2(t0, &e0, &e1, p, 1.0f - u, u);
    if (d < best)
    {
        bs = 1.0f - u;
        bt = u;
    }
    *s = bs;
    *t = bt;
}

// Minimises A*s^2 + 2*B*s*t + C*t^2 + 2*D*s + 2*E*t over s >= 0, t >= 0, s + t <= 1. The signs of
// sp and tp and their sum against det show which edges face the free minimum.
void xTri3VecMinDist(const xVec3* t0, const xVec3* t1, const xVec3* t2, const xVec3* p, f32* s, f32* t)
{
    xASSERT(t0 && t1 && t2 && p && s && t);
    xVec3 e0, e1, w;
    xVec3Sub(&e0, t1, t0);
    xVec3Sub(&e1, t2, t0);
    xVec3Sub(&w, t0, p);
    const f32 A = xVec3Dot(&e0, &e0);
    const f32 B = xVec3Dot(&e0, &e1);
    const f32 C = xVec3Dot(&e1, &e1);
    const f32 D = xVec3Dot(&w, &e0);
    const f32 E = xVec3Dot(&w, &e1);
    const f32 det = xabs(A * C - B * B);
    const f32 sp = B * E - C * D;
    const f32 tp = B * D - A * E;
    // Squared length of the third edge, t1 to t2; it is the quadratic term when moving along s + t
    // = 1.
    const f32 G = A - 2.0f * B + C;

    if (sp + tp <= det)
    {
        if (sp < 0.0f && tp < 0.0f)
        {
            // Outside the corner t0 both edges meeting there are possible; a negative D means the
            // distance falls along t0-t1, so that edge is solved.
            if (D < 0.0f)
            {
                *t = 0.0f;
                *s = (-D >= A) ? 1.0f : -D / A;
            }
            else
            {
                *s = 0.0f;
                *t = edge_param(E, C);
            }
        }
        else if (sp < 0.0f)
        {
            *s = 0.0f;
            *t = edge_param(E, C);
        }
        else if (tp < 0.0f)
        {
            *t = 0.0f;
            *s = edge_param(D, A);
        }
        else if (det == 0.0f)
        {
            // No area: the interior solution would be 0/0.
            degenerate_tri_min_dist(t0, t1, t2, p, s, t);
        }
        else
        {
            *s = sp / det;
            *t = tp / det;
        }
        return;
    }

    if (sp < 0.0f)
    {
        const f32 k0 = B + D;
        const f32 k1 = C + E;
        // Outside the corner t2. k1 > k0 means the distance falls when moving from t2 towards t1,
        // so the minimum is on the third edge; otherwise it is on s = 0, at t2 itself when k1 is
        // not positive.
        if (k1 > k0)
        {
            const f32 n = k1 - k0;
            if (n >= G)
            {
                *s = 1.0f;
                *t = 0.0f;
            }
            else
            {
                *s = n / G;
                *t = 1.0f - *s;
            }
        }
        else
        {
            *s = 0.0f;
            *t = (k1 <= 0.0f) ? 1.0f : edge_param(E, C);
        }
    }
    else if (tp < 0.0f)
    {
        const f32 k0 = B + E;
        const f32 k1 = A + D;
        // The mirrored case outside t1, with the roles of s and t exchanged.
        if (k1 > k0)
        {
            const f32 n = k1 - k0;
            if (n >= G)
            {
                *t = 1.0f;
                *s = 0.0f;
            }
            else
            {
                *t = n / G;
                *s = 1.0f - *t;
            }
        }
        else
        {
            *t = 0.0f;
            *s = (k1 <= 0.0f) ? 1.0f : edge_param(D, A);
        }
    }
    else
    {
        // Only the third edge faces the point. With corners (0, 0), (1, 0), (0, 1) and the point
        // (1, 1), n = 1 - 1 - 0 + 1 = 1 and G = 2, so s = t = 0.5.
        const f32 n = C + E - B - D;
        if (n <= 0.0f)
        {
            *s = 0.0f;
            *t = 1.0f;
        }
        else if (n >= G)
        {
            *s = 1.0f;
            *t = 0.0f;
        }
        else
        {
            *s = n / G;
            *t = 1.0f - *s;
        }
    }
}

namespace
{
// Which candidates of the segment/triangle search to evaluate.
constexpr u32 CAND_EDGE0 = 1;
// Edge 0 is t0-t1, where t is 0; edge 1 is t0-t2, where s is 0; edge 2 is t1-t2, where s + t is 1.
constexpr u32 CAND_EDGE1 = 2;
constexpr u32 CAND_EDGE2 = 4;
// An end point is tested against the whole triangle, not just its edges.
constexpr u32 CAND_A0 = 8;
constexpr u32 CAND_A1 = 16;

// Working state of one segment/triangle search: the inputs, their direction vectors and the best
// candidate so far. The corners are borrowed pointers and must outlive the search; d, e0 and e1
// must be set before any candidate is offered.
struct line_tri
{
    const xVec3* a0;
    const xVec3* a1;
    const xVec3* t0;
    const xVec3* t1;
    const xVec3* t2;
    xVec3 d;
    xVec3 e0;
    xVec3 e1;
    // Squared distance of the best candidate, meaningful only once have is set.
    f32 best;
    f32 r;
    f32 s;
    f32 t;
    bool have;

    f32 dist2(f32 cr, f32 cs, f32 ct) const
    {
        xVec3 p = *a0;
        xVec3AddScaled(&p, &d, cr);
        xVec3 q = *t0;
        xVec3AddScaled(&q, &e0, cs);
        xVec3AddScaled(&q, &e1, ct);
        return xVec3Dist2(&p, &q);
    }

    // A later candidate wins only when strictly closer.
    void offer(f32 cr, f32 cs, f32 ct)
    {
        // The distance is computed afresh from the parameters, so candidates from different
        // solvers compare on equal terms. On a tie the earlier one stays, which makes the order in
        // run part of the result.
        const f32 d2 = dist2(cr, cs, ct);
        if (!have || d2 < best)
        {
            have = true;
            best = d2;
            r = cr;
            s = cs;
            t = ct;
        }
    }

    void edge0()
    {
        f32 cr, u;
        xLine3LineMinDist(a0, a1, t0, t1, &cr, &u);
        offer(cr, u, 0.0f);
    }
    void edge1()
    {
        f32 cr, u;
        xLine3LineMinDist(a0, a1, t0, t2, &cr, &u);
        offer(cr, 0.0f, u);
    }
    void edge2()
    {
        f32 cr, u;
        xLine3LineMinDist(a0, a1, t1, t2, &cr, &u);
        offer(cr, 1.0f - u, u);
    }
    void end(f32 cr, const xVec3* p)
    {
        f32 cs, ct;
        xTri3VecMinDist(t0, t1, t2, p, &cs, &ct);
        offer(cr, cs, ct);
    }

    // Candidates in the fixed order edge 1, edge 0, edge 2, then an end;
    // the parallel case lists edge 0 first.
    void run(u32 cands, bool edge0First)
    {
        if (edge0First && (cands & CAND_EDGE0))
        {
            edge0();
        }
        if (cands & CAND_EDGE1)
        {
            edge1();
        }
        if (!edge0First && (cands & CAND_EDGE0))
        {
            edge0();
        }
        if (cands & CAND_EDGE2)
        {
            edge2();
        }
        if (cands & CAND_A0)
        {
            end(0.0f, a0);
        }
        if (cands & CAND_A1)
        {
            end(1.0f, a1);
        }
    }
};
} // namespace

void xLine3TriMinDist(const xVec3* a0, const xVec3* a1, const xVec3* t0, const xVec3* t1, const xVec3* t2, f32* r,
                      f32* s, f32* t)
{
    xASSERT(a0 && a1 && t0 && t1 && t2 && r && s && t);
    line_tri lt;
    lt.a0 = a0;
    lt.a1 = a1;
    lt.t0 = t0;
    lt.t1 = t1;
    lt.t2 = t2;
    xVec3Sub(&lt.d, a1, a0);
    xVec3Sub(&lt.e0, t1, t0);
    xVec3Sub(&lt.e1, t2, t0);
    lt.best = 0.0f;
    lt.r = lt.s = lt.t = 0.0f;
    lt.have = false;

    xVec3 n;
    xVec3Cross(&n, &lt.e0, &lt.e1);
    // Compared squared with the lengths of d and n, this measures the sine of the angle between
    // segment and plane, so the test below does not depend on scale.
    const f32 dn = xVec3Dot(&lt.d, &n);
    const f32 dd = xVec3Dot(&lt.d, &lt.d);
    // A zero-length segment or a triangle without area has no plane to
    // cross: both go the parallel way (edges and end points) instead of
    // solving a singular system.
    bool parallel = dn * dn <= 0.00001f * dd * xVec3Dot(&n, &n);

    f32 rp = 0.0f, sp = 0.0f, tp = 0.0f;
    if (!parallel)
    {
        // Normal equations of |a0 + r*d - t0 - s*e0 - t*e1|^2.
        xVec3 w;
        xVec3Sub(&w, a0, t0);
        const f32 m00 = dd;
        const f32 m01 = -xVec3Dot(&lt.d, &lt.e0);
        const f32 m02 = -xVec3Dot(&lt.d, &lt.e1);
        const f32 m11 = xVec3Dot(&lt.e0, &lt.e0);
        const f32 m12 = xVec3Dot(&lt.e0, &lt.e1);
        const f32 m22 = xVec3Dot(&lt.e1, &lt.e1);
        const f32 b0 = -xVec3Dot(&lt.d, &w);
        const f32 b1 = xVec3Dot(&lt.e0, &w);
        const f32 b2 = xVec3Dot(&lt.e1, &w);
        // Symmetric matrix [m00 m01 m02; m01 m11 m12; m02 m12 m22].
        const f32 c00 = m11 * m22 - m12 * m12;
        // Cofactors of the symmetric matrix; its inverse is symmetric as well, so six of them are
        // enough for all three unknowns.
        const f32 c01 = m02 * m12 - m01 * m22;
        const f32 c02 = m01 * m12 - m02 * m11;
        const f32 c11 = m00 * m22 - m02 * m02;
        const f32 c12 = m01 * m02 - m00 * m12;
        const f32 c22 = m00 * m11 - m01 * m01;
        const f32 det = m00 * c00 + m01 * c01 + m02 * c02;
        // Rounding can still leave a zero determinant after the angle test, and the candidate
        // search then takes over.
        if (det == 0.0f)
        {
            parallel = true;
        }
        else
        {
            const f32 inv = 1.0f / det;
            // Where the segment's line crosses the triangle's plane: rp along the segment, sp and
            // tp in the triangle's parameters, none of them limited to its range yet.
            rp = (c00 * b0 + c01 * b1 + c02 * b2) * inv;
            sp = (c01 * b0 + c11 * b1 + c12 * b2) * inv;
            tp = (c02 * b0 + c12 * b1 + c22 * b2) * inv;
        }
    }

    if (parallel)
    {
        // There is no crossing point to narrow the choice, so all three edges and both end points
        // are tried.
        lt.run(CAND_EDGE0 | CAND_EDGE1 | CAND_EDGE2 | CAND_A0 | CAND_A1, true);
    }
    else
    {
        // The squared distance is convex, so when the crossing point breaks some limits the
        // constrained minimum lies on one of the limits it breaks. Only those are tried: rp = 1.5
        // with sp and tp inside the triangle leaves just the end point a1.
        const u32 end = (rp < 0.0f) ? CAND_A0 : ((rp > 1.0f) ? CAND_A1 : 0u);
        u32 cands;
        if (sp + tp <= 1.0f)
        {
            if (sp >= 0.0f && tp >= 0.0f)
            {
                cands = 0; // inside
            }
            else if (sp < 0.0f && tp < 0.0f)
            {
                // Both s >= 0 and t >= 0 are broken, so the two edges meeting at t0 compete.
                cands = CAND_EDGE1 | CAND_EDGE0;
            }
            else if (sp < 0.0f)
            {
                cands = CAND_EDGE1;
            }
            else
            {
                cands = CAND_EDGE0;
            }
        }
        else if (sp < 0.0f)
        {
            // Breaking s >= 0 and s + t <= 1 together points at the corner t2, where edges 1 and 2
            // meet.
            cands = CAND_EDGE1 | CAND_EDGE2;
        }
        else if (tp < 0.0f)
        {
            cands = CAND_EDGE0 | CAND_EDGE2;
        }
        else
        {
            cands = CAND_EDGE2;
        }

        // The segment passes through the triangle, so the crossing point is the answer at distance
        // zero and no search is run.
        if (cands == 0 && end == 0)
        {
            lt.r = rp;
            lt.s = sp;
            lt.t = tp;
        }
        else
        {
            lt.run(cands | end, false);
        }
    }
    *r = lt.r;
    *s = lt.s;
    *t = lt.t;
}
