/*
 * Checks closest-point routines for points, segments and triangles in two ways: hand-worked cases
 * with known parameters, and seeded random cases compared with a brute-force search. The routines
 * answer with parameters rather than distances, so the random tests rebuild both closest points
 * from those parameters in double precision and measure the gap themselves. That gap must be no
 * more than 1e-3 above the best one the search finds. The edge cases cover what random input
 * hardly ever hits: zero-length segments, triangles without area, and parallel or coplanar pairs.
 */
#include "xLine3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

// Deterministic generator for the generated cases.
class Lcg
{
public:
    // The same seed gives the same cases on each run, so a case number in a failure message is
    // enough to reproduce it. Adding or removing a draw changes every case after it.
    explicit Lcg(u32 seed) : state(seed) {}
    f32 Next(f32 lo, f32 hi)
    {
        // The state wraps modulo 2^32. Next drops its low 8 bits, and the 24 that remain convert
        // to f32 without rounding. For example, a shifted value of 2^23 gives the midpoint of lo
        // and hi.
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<f32>(state >> 8) / static_cast<f32>(1u << 24);
    }
    xVec3 Point(f32 range)
    {
        // Braced initialisers are evaluated left to right, so x, y and z take their draws in a
        // fixed order. Plain function arguments would not guarantee that.
        xVec3 v = {Next(-range, range), Next(-range, range), Next(-range, range)};
        return v;
    }

private:
    u32 state;
};

struct V3d
{
    f64 x, y, z;
};

V3d D(const xVec3& v)
{
    return {v.x, v.y, v.z};
}

V3d Along(const V3d& o, const V3d& d, f64 k)
{
    return {o.x + d.x * k, o.y + d.y * k, o.z + d.z * k};
}

V3d Minus(const V3d& a, const V3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

f64 Dist(const V3d& a, const V3d& b)
{
    const V3d d = Minus(a, b);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Minimum of a convex function over a box of parameters in [0, 1]^n (n <= 3)
// restricted by an optional constraint: a dense grid, then repeated finer
// grids around the best point. Convexity means there is one minimum to find.
f64 BruteMin(int n, const std::function<bool(const f64*)>& inside, const std::function<f64(const f64*)>& f)
{
    // Three parameters cost steps cubed, hence the coarser grid and the extra rounds: 21^3 * 10 =
    // 92610 samples, against 101^2 * 5 = 51005 for two.
    const int steps = n == 3 ? 20 : 100;
    const int rounds = n == 3 ? 10 : 5;
    f64 lo[3] = {0, 0, 0};
    f64 hi[3] = {1, 1, 1};
    f64 best = 1e300;
    f64 bestP[3] = {0, 0, 0};
    for (int round = 0; round < rounds; round++)
    {
        // An unused dimension gets a single pass with its parameter fixed at 0.
        const int s2 = n >= 2 ? steps : 0;
        const int s3 = n >= 3 ? steps : 0;
        for (int i = 0; i <= steps; i++)
        {
            for (int j = 0; j <= s2; j++)
            {
                for (int k = 0; k <= s3; k++)
                {
                    f64 p[3] = {lo[0] + (hi[0] - lo[0]) * i / steps, n >= 2 ? lo[1] + (hi[1] - lo[1]) * j / steps : 0,
                                n >= 3 ? lo[2] + (hi[2] - lo[2]) * k / steps : 0};
                    if (!inside(p))
                    {
                        continue;
                    }
                    const f64 v = f(p);
                    if (v < best)
                    {
                        best = v;
                        std::copy(p, p + 3, bestP);
                    }
                }
            }
        }
        for (int d = 0; d < n; d++)
        {
            // The next box reaches four cells to each side of the best point, since the minimum
            // need not be in a cell next to it. With 100 steps the width shrinks to at most 0.08
            // of the last one, with 20 steps to 0.4. Clamping keeps the box inside [0, 1].
            const f64 w = (hi[d] - lo[d]) * 4.0 / steps;
            lo[d] = std::max(0.0, bestP[d] - w);
            hi[d] = std::min(1.0, bestP[d] + w);
        }
    }
    return best;
}

bool InUnit(f32 v)
{
    return v >= 0.0f && v <= 1.0f;
}

TEST(xLine3, PointToSegment)
{
    const xVec3 p1 = {0, 0, 0};
    const xVec3 p2 = {2, 0, 0};
    xIsect isx;
    const xVec3 beyond = {5, 4, 0};
    // The nearest point is the end p2, so the offset is (3, 4, 0) and the squared distance 9 + 16
    // = 25. Both the return value and isx.dist are squared.
    EXPECT_FLOAT_EQ(xLine3VecDist2(&p1, &p2, &beyond, &isx), 25.0f);
    EXPECT_FLOAT_EQ(isx.dist, 25.0f);
    const xVec3 want = {3, 4, 0};
    EXPECT_TRUE(xVec3Equals(&isx.norm, &want));
    // Before the start, p1 is nearest: 1 + 1 = 2.
    const xVec3 before = {-1, 1, 0};
    xLine3VecDist2(&p1, &p2, &before, &isx);
    EXPECT_FLOAT_EQ(isx.dist, 2.0f);
    const xVec3 side = {1, 3, 0};
    xLine3VecDist2(&p1, &p2, &side, &isx);
    EXPECT_FLOAT_EQ(isx.dist, 9.0f);
    EXPECT_TRUE(xVec3Equals(&isx.norm, &side)); // stays v - p1
    // A zero-length segment is its point.
    xLine3VecDist2(&p1, &p1, &side, &isx);
    EXPECT_FLOAT_EQ(isx.dist, 10.0f);
}

TEST(xLine3, SegmentSegmentEdgeCases)
{
    f32 s, t;
    // Crossing perpendicular segments.
    const xVec3 a0 = {-1, 0, 0}, a1 = {3, 0, 0};
    const xVec3 b0 = {0, -2, 1}, b1 = {0, 2, 1};
    // The first segment runs from x = -1 to 3 and passes x = 0 after 1/4 of its length. The second
    // passes y = 0 halfway.
    xLine3LineMinDist(&a0, &a1, &b0, &b1, &s, &t);
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Parallel, overlapping, same direction, D <= 0: s = -D/A, t = 0.
    const xVec3 c0 = {0, 0, 0}, c1 = {4, 0, 0};
    const xVec3 d0 = {1, 1, 0}, d1 = {6, 1, 0};
    // Every pair of facing points between x = 1 and x = 4 is equally near, so this pins which pair
    // is returned: the start of the second segment, facing x = 1, which is 1/4 of the way along
    // the first.
    xLine3LineMinDist(&c0, &c1, &d0, &d1, &s, &t);
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_EQ(t, 0.0f);

    // Zero-length segments are points: no division by zero.
    const xVec3 p = {2, 5, 0};
    xLine3LineMinDist(&p, &p, &c0, &c1, &s, &t);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    xLine3LineMinDist(&c0, &c1, &p, &p, &s, &t);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_EQ(t, 0.0f);
    xLine3LineMinDist(&p, &p, &c0, &c0, &s, &t);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(t, 0.0f);
    const xVec3 far = {9, 0, 0};
    // The point lies beyond the end at x = 4, so the parameter must be clamped to 1.
    xLine3LineMinDist(&far, &far, &c0, &c1, &s, &t);
    EXPECT_EQ(t, 1.0f);
}

TEST(xLine3, SegmentSegmentMatchesBruteForce)
{
    Lcg rng(12345);
    for (int n = 0; n < 300; n++)
    {
        const xVec3 a0 = rng.Point(10), a1 = rng.Point(10), b0 = rng.Point(10);
        xVec3 b1 = rng.Point(10);
        // Random directions are practically never parallel, so each tenth case forces it. A
        // negative k gives the antiparallel pairs.
        if (n % 10 == 0)
        {
            // Parallel or antiparallel pairs of various overlaps.
            const f32 k = rng.Next(-2, 2);
            b1 = {b0.x + (a1.x - a0.x) * k, b0.y + (a1.y - a0.y) * k, b0.z + (a1.z - a0.z) * k};
        }
        f32 s, t;
        xLine3LineMinDist(&a0, &a1, &b0, &b1, &s, &t);
        // ASSERT ends the whole test here, because a distance from parameters off the segments
        // would mean nothing. The EXPECT below lets the remaining cases run.
        ASSERT_TRUE(InUnit(s) && InUnit(t)) << n;
        const V3d A0 = D(a0), dA = Minus(D(a1), A0), B0 = D(b0), dB = Minus(D(b1), B0);
        const f64 got = Dist(Along(A0, dA, s), Along(B0, dB, t));
        const f64 best = BruteMin(
            2, [](const f64*) { return true; },
            [&](const f64* p) { return Dist(Along(A0, dA, p[0]), Along(B0, dB, p[1])); });
        EXPECT_LE(got, best + 1e-3) << "case " << n;
    }
}

TEST(xLine3, PointTriangleEdgeCases)
{
    const xVec3 t0 = {0, 0, 0}, t1 = {4, 0, 0}, t2 = {0, 4, 0};
    f32 s, t;
    // The point projects inside the triangle, so its height of 5 does not matter: s = 1/4 and t =
    // 2/4.
    const xVec3 above = {1, 2, 5};
    xTri3VecMinDist(&t0, &t1, &t2, &above, &s, &t);
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    const xVec3 beyond0 = {-1, -1, 2};
    xTri3VecMinDist(&t0, &t1, &t2, &beyond0, &s, &t);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(t, 0.0f);
    // (3, 3) is outside the slanted edge x + y = 4, where the nearest point is (2, 2). That gives
    // 2/4 for both parameters.
    const xVec3 beyondEdge2 = {3, 3, 0};
    xTri3VecMinDist(&t0, &t1, &t2, &beyondEdge2, &s, &t);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // A triangle without area still gives a closest point, not NaN.
    const xVec3 c1 = {2, 0, 0}, c2 = {4, 0, 0};
    const xVec3 p = {3, 1, 0};
    xTri3VecMinDist(&t0, &c1, &c2, &p, &s, &t);
    ASSERT_FALSE(std::isnan(s) || std::isnan(t));
    // The corners are collinear, so many pairs of s and t name the same point. Only the resulting
    // x is fixed, and it must be 3.
    const f32 x = 2.0f * s + 4.0f * t;
    EXPECT_NEAR(x, 3.0f, 1e-5f);
    xTri3VecMinDist(&t0, &t0, &t0, &p, &s, &t);
    EXPECT_FALSE(std::isnan(s) || std::isnan(t));
}

TEST(xLine3, PointTriangleMatchesBruteForce)
{
    Lcg rng(777);
    for (int n = 0; n < 300; n++)
    {
        const xVec3 t0 = rng.Point(10), t1 = rng.Point(10), t2 = rng.Point(10), p = rng.Point(15);
        f32 s, t;
        xTri3VecMinDist(&t0, &t1, &t2, &p, &s, &t);
        // s and t are weights of the two edges from t0, so their sum may not pass 1. The small
        // allowance is for rounding in f32.
        ASSERT_TRUE(s >= 0.0f && t >= 0.0f && s + t <= 1.0f + 1e-6f) << n;
        const V3d T0 = D(t0), E0 = Minus(D(t1), T0), E1 = Minus(D(t2), T0), P = D(p);
        auto at = [&](f64 a, f64 b) { return Along(Along(T0, E0, a), E1, b); };
        const f64 got = Dist(at(s, t), P);
        const f64 best = BruteMin(
            2, [](const f64* q) { return q[0] + q[1] <= 1.0; }, [&](const f64* q) { return Dist(at(q[0], q[1]), P); });
        EXPECT_LE(got, best + 1e-3) << "case " << n;
    }
}

TEST(xLine3, SegmentTriangleEdgeCases)
{
    const xVec3 t0 = {0, 0, 0}, t1 = {4, 0, 0}, t2 = {0, 4, 0};
    f32 r, s, t;
    // Piercing the interior.
    const xVec3 a0 = {1, 1, -2}, a1 = {1, 1, 6};
    xLine3TriMinDist(&a0, &a1, &t0, &t1, &t2, &r, &s, &t);
    EXPECT_NEAR(r, 0.25f, 1e-6f);
    EXPECT_NEAR(s, 0.25f, 1e-6f);
    EXPECT_NEAR(t, 0.25f, 1e-6f);

    // In the triangle's plane: the parallel way, still the true minimum 0.
    const xVec3 b0 = {1, 1, 0}, b1 = {2, 1, 0};
    xLine3TriMinDist(&b0, &b1, &t0, &t1, &t2, &r, &s, &t);
    // The whole segment lies in the triangle, so any r is a correct answer. The test compares the
    // two points rather than the parameters.
    const xVec3 onSeg = {1 + r, 1, 0};
    const xVec3 onTri = {4 * s, 4 * t, 0};
    EXPECT_NEAR(xVec3Dist(&onSeg, &onTri), 0.0f, 1e-5f);

    // Zero-length segment: the point against the triangle.
    const xVec3 p = {1, 2, 3};
    // Each r names the same point here, so r is checked only for NaN.
    xLine3TriMinDist(&p, &p, &t0, &t1, &t2, &r, &s, &t);
    EXPECT_FALSE(std::isnan(r) || std::isnan(s) || std::isnan(t));
    EXPECT_NEAR(s, 0.25f, 1e-6f);
    EXPECT_NEAR(t, 0.5f, 1e-6f);

    // Triangle without area.
    const xVec3 c1 = {2, 0, 0}, c2 = {4, 0, 0};
    // The triangle has collapsed onto the x axis from 0 to 4, and the segment stands at x = 1, so
    // the nearest point must have x = 2s + 4t = 1.
    xLine3TriMinDist(&a0, &a1, &t0, &c1, &c2, &r, &s, &t);
    EXPECT_FALSE(std::isnan(r) || std::isnan(s) || std::isnan(t));
    EXPECT_NEAR(2.0f * s + 4.0f * t, 1.0f, 1e-5f);
}

TEST(xLine3, SegmentTriangleMatchesBruteForce)
{
    Lcg rng(4242);
    for (int n = 0; n < 150; n++)
    {
        const xVec3 t0 = rng.Point(10), t1 = rng.Point(10), t2 = rng.Point(10);
        const xVec3 a0 = rng.Point(12);
        xVec3 a1 = rng.Point(12);
        if (n % 10 == 0)
        {
            // Segments parallel to the triangle's plane.
            const f32 u = rng.Next(-1, 1), v = rng.Next(-1, 1);
            // A direction built from the triangle's two edges has no component along its normal.
            a1 = {a0.x + (t1.x - t0.x) * u + (t2.x - t0.x) * v, a0.y + (t1.y - t0.y) * u + (t2.y - t0.y) * v,
                  a0.z + (t1.z - t0.z) * u + (t2.z - t0.z) * v};
        }
        f32 r, s, t;
        xLine3TriMinDist(&a0, &a1, &t0, &t1, &t2, &r, &s, &t);
        ASSERT_TRUE(InUnit(r) && s >= 0.0f && t >= 0.0f && s + t <= 1.0f + 1e-6f) << n;
        const V3d T0 = D(t0), E0 = Minus(D(t1), T0), E1 = Minus(D(t2), T0), A0 = D(a0), dA = Minus(D(a1), A0);
        auto at = [&](f64 a, f64 b) { return Along(Along(T0, E0, a), E1, b); };
        const f64 got = Dist(Along(A0, dA, r), at(s, t));
        const f64 best = BruteMin(
            3, [](const f64* q) { return q[1] + q[2] <= 1.0; },
            [&](const f64* q) { return Dist(Along(A0, dA, q[0]), at(q[1], q[2])); });
        EXPECT_LE(got, best + 1e-3) << "case " << n;
    }
}

} // namespace
