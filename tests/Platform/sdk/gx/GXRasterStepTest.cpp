// The row stepping of the span rows: every attribute value, and the values
// left for the next run, are the pixel loop's one addition at a time, to
// the bit, and nothing is written past the run; the edges' quotients of a
// row are the exact floors of the divisions.

#include "GXRasterInternal.h"
#include "GXSpanLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr u32 kStride = 64 + 8; // room past the longest run, to see stray writes
constexpr f32 kMark = -12345.5f;
constexpr f64 kMarkD = -6789.25;

template <typename T>
bool SameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct StepCase
{
    std::vector<f32> cur, d, out;
    std::vector<f64> zOut, iwOut;
    GXLanesDepthStep zs{};
};

// Values that make rounding visible: steps far below the value's last
// digit, steps of mixed sign, zeros of both signs, infinities.
StepCase MakeRun(std::mt19937& rng, u32 count, u32 variety)
{
    StepCase r;
    std::uniform_real_distribution<f32> big(-4000.0f, 4000.0f), small(-1.0e-3f, 1.0e-3f);
    for (u32 a = 0; a < count; a++)
    {
        f32 c = big(rng), s = small(rng);
        switch ((a + variety) % 6)
        {
        case 1:
            s = 0.1f * f32(a + 1); // steps that round every time
            break;
        case 2:
            c = -0.0f;
            s = 0.0f;
            break;
        case 3:
            c = std::numeric_limits<f32>::infinity();
            break;
        case 4:
            c = 16777216.0f; // 2^24: a step below 1 vanishes, one above rounds
            s = 1.5f;
            break;
        default:
            break;
        }
        r.cur.push_back(c);
        r.d.push_back(s);
    }
    r.out.assign(size_t(count > 0 ? count : 1) * kStride, kMark);
    r.zOut.assign(kStride, kMarkD);
    r.iwOut.assign(kStride, kMarkD);
    std::uniform_real_distribution<f64> unit(0.0, 1.0);
    r.zs.z = unit(rng);
    r.zs.dz = unit(rng) * 1.0e-3 - 5.0e-4;
    r.zs.iw = unit(rng) * 0.1;
    r.zs.diw = variety % 2 == 0 ? 1.0e-7 : -3.0e-9;
    return r;
}

// Every run through the lanes StepRun takes at the given level.
void CheckSteps(u32 level)
{
    const u32 counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 24};
    const u32 lengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64};
    std::mt19937 rng(142);
    u32 variety = 0;
    for (const u32 count : counts)
    {
        for (const u32 n : lengths)
        {
            // 0: attributes only; 1: with depth; 2: with depth and 1/w kept.
            for (u32 depth = 0; depth < 3; depth++)
            {
                SCOPED_TRACE(testing::Message() << "level " << level << ", " << count << " attributes, " << n
                                                << " pixels, depth mode " << depth);
                StepCase got = MakeRun(rng, count, variety++);
                StepCase want = got;
                got.zs.zOut = got.zOut.data();
                got.zs.iwOut = depth == 2 ? got.iwOut.data() : nullptr;
                gxraster::StepRun(got.cur.data(), got.d.data(), count, n, got.out.data(), kStride,
                                  depth != 0 ? &got.zs : nullptr);
                for (u32 j = 0; j < n; j++)
                {
                    if (depth != 0)
                    {
                        want.zOut[j] = want.zs.z;
                        want.zs.z += want.zs.dz;
                        if (depth == 2)
                        {
                            want.iwOut[j] = want.zs.iw;
                        }
                        want.zs.iw += want.zs.diw;
                    }
                    for (u32 a = 0; a < count; a++)
                    {
                        want.out[size_t(a) * kStride + j] = want.cur[a];
                        want.cur[a] += want.d[a];
                    }
                }
                for (u32 a = 0; a < count; a++)
                {
                    ASSERT_TRUE(SameBits(got.cur[a], want.cur[a])) << "attribute " << a << " after the run";
                    for (u32 j = 0; j < kStride; j++)
                    {
                        // Past the run the marks stay.
                        ASSERT_TRUE(SameBits(got.out[size_t(a) * kStride + j], want.out[size_t(a) * kStride + j]))
                            << "attribute " << a << " pixel " << j;
                    }
                }
                if (depth != 0)
                {
                    ASSERT_TRUE(SameBits(got.zs.z, want.zs.z)) << "depth after the run";
                    ASSERT_TRUE(SameBits(got.zs.iw, want.zs.iw)) << "1/w after the run";
                    for (u32 j = 0; j < kStride; j++)
                    {
                        ASSERT_TRUE(SameBits(got.zOut[j], want.zOut[j])) << "depth, pixel " << j;
                        ASSERT_TRUE(SameBits(got.iwOut[j], want.iwOut[j])) << "1/w, pixel " << j;
                    }
                }
            }
        }
    }
}

// The portable loop, the AVX2 lanes and the AVX-512 tails, as far as the
// processor has them, give the same bits.
TEST(GXRasterStep, StepsAsThePixelLoopAddsToTheBit)
{
    const u32 was = GXLanesSetLevel(2);
    for (u32 level = 0; level <= 2; level++)
    {
        GXLanesSetLevel(level);
        if (gGXLanesLevel != level)
        {
            break;
        }
        CheckSteps(level);
        if (testing::Test::HasFatalFailure())
        {
            break;
        }
    }
    GXLanesSetLevel(was);
}

// Depths worked out without the chain of additions are the additions'
// depths, to the bit, and the lanes decline what they cannot do so: a
// run into the next binade or out of it, a step half way between two of
// the binade's values, a depth at zero, infinite or not a number.
TEST(GXRasterStep, SteppedDepthsAreTheAdditionsDepths)
{
    struct Case
    {
        f64 z, dz;
        u32 n;
        bool lanes; // the AVX-512 lanes take it
    };
    const f64 inf = std::numeric_limits<f64>::infinity();
    const Case kCases[] = {
        {0.950996, 6.11175e-05, 640, true},
        {0.955092, -6.112e-05, 300, true},
        {0.3, 0.0, 64, true},
        {0.4999, 1.0e-5, 64, false},         // up into [0.5, 1)
        {0.5001, -1.0e-5, 64, false},        // down out of it
        {0.5 + 0x1p-40, -0x1p-41, 2, false}, // ends on the binade's lowest value
        {0.75, 3.0 * 0x1p-54, 16, false},    // 1.5 spacings: a tie
        {0.75, 0x1p-54, 16, false},          // half a spacing: a tie
        {0.75, 0x1p-55, 16, true},           // below half: stays put
        {0.0, 1.0e-6, 16, false},
        {inf, 1.0e-6, 16, false},
        {std::nan(""), 1.0e-6, 16, false},
        {0.9, std::nan(""), 16, false},
        {0.25, 1.0e-9, 1, true},
        {0.25, 1.0e-9, 0, true},
    };
    const u32 was = GXLanesSetLevel(2);
    const bool wide = gGXLanesLevel == 2;
    std::mt19937_64 rng(142);
    std::vector<Case> cases(std::begin(kCases), std::end(kCases));
    for (int i = 0; i < 2000; i++)
    {
        const f64 z = f64(rng() % 1000000) / 1000000.0;
        const f64 dz = (f64(rng() % 2000001) - 1000000.0) * (i % 2 == 0 ? 1.0e-10 : 1.0e-6);
        cases.push_back(Case{z, dz, u32(rng() % 641), false});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.z << " + " << c.dz << " x " << c.n);
        std::vector<f64> zs(c.n + 1);
        std::vector<u32> want(c.n + 1, 0xDEADBEEF), got(c.n + 1, 0xDEADBEEF);
        f64 z = c.z;
        for (u32 j = 0; j < c.n; j++)
        {
            zs[j] = z;
            z += c.dz;
        }
        GXLanesDepth(zs.data(), c.n, want.data());
        const bool took = GXLanesDepthStepped(c.z, c.dz, c.n, got.data());
        if (&c - cases.data() < std::ptrdiff_t(std::size(kCases)))
        {
            EXPECT_EQ(took, wide && c.lanes);
        }
        if (took)
        {
            ASSERT_EQ(got, want);
        }
        else
        {
            ASSERT_EQ(got, std::vector<u32>(c.n + 1, 0xDEADBEEF)) << "written though declined";
        }
    }
    for (u32 level = 0; level < 2; level++)
    {
        GXLanesSetLevel(level);
        u32 zq = 0;
        EXPECT_FALSE(GXLanesDepthStepped(0.5, 1.0e-6, 1, &zq));
    }
    GXLanesSetLevel(was);
}

s64 FloorOf(s64 a, s64 b)
{
    const s64 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The quotients through the reciprocal, four at a time, against the
// division, where the product rounds across a whole quotient: on and
// beside exact multiples, at the largest edge constants inside the guard
// band and past them, both signs.
TEST(GXRasterStep, EdgeQuotientsAreTheFloorsOfTheDivisions)
{
    const s64 divisors[] = {1, 3, 16, 48, 16 * 7, 16 * 1023, 16 * 65535, 16 * 524287, 16 * 524288};
    const s64 limit = s64(1) << 41;
    std::mt19937_64 rng(142);
    for (const s64 b : divisors)
    {
        const f64 inv = 1.0 / f64(b);
        std::vector<s64> as = {0,
                               1,
                               -1,
                               b - 1,
                               b,
                               b + 1,
                               -b,
                               -b - 1,
                               -b + 1,
                               limit,
                               -limit,
                               limit - 1,
                               -limit + 1,
                               8 * limit - 1,
                               -8 * limit + 1,
                               limit / b * b,
                               -(limit / b * b)};
        for (int i = 0; i < 200; i++)
        {
            const s64 q = s64(rng() % u64(limit / b + 1)) * (i % 2 == 0 ? 1 : -1);
            for (s64 off = -1; off <= 1; off++)
            {
                as.push_back(q * b + off);
            }
            as.push_back(s64(rng() % u64(2 * limit)) - limit);
        }
        while (as.size() % 4 != 0)
        {
            as.push_back(b * 5 - 1);
        }
        for (size_t at = 0; at < as.size(); at += 4)
        {
            gxraster::EdgeF64x4 n;
            for (u32 j = 0; j < 4; j++)
            {
                n[j] = f64(as[at + j]);
            }
            gxraster::EdgeS64x4 q;
            gxraster::FloorDivLanes(n, f64(b), inv, q);
            for (u32 j = 0; j < 4; j++)
            {
                ASSERT_EQ(q[j], FloorOf(as[at + j], b)) << as[at + j] << " / " << b;
            }
        }
    }
}

// The filter choice of a sampler without mipmaps or a bias takes rho^2 > 1
// for a level of detail 0.5 log2(rho^2) above 0: the same verdict on and
// beside 1, at the ends of the range, and over the range.
TEST(GXRasterStep, UnbiasedLevelOfDetailIsAboveZeroJustAboveOne)
{
    std::vector<f64> xs = {0.0,
                           1.0,
                           2.0,
                           0.5,
                           std::numeric_limits<f64>::denorm_min(),
                           std::numeric_limits<f64>::max(),
                           std::numeric_limits<f64>::infinity(),
                           std::numeric_limits<f64>::quiet_NaN()};
    f64 up = 1.0, down = 1.0;
    for (int i = 0; i < 64; i++)
    {
        up = std::nextafter(up, 2.0);
        down = std::nextafter(down, 0.0);
        xs.push_back(up);
        xs.push_back(down);
    }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 4096; i++)
    {
        xs.push_back(std::ldexp(f64(rng() >> 11) / f64(u64(1) << 53), int(rng() % 80) - 40));
    }
    for (const f64 x : xs)
    {
        const f64 lod = (x > 0.0 ? 0.5 * std::log2(x) : -100.0) + f64(0.0f);
        EXPECT_EQ(lod > 0.0, x > 1.0) << x;
    }
}

} // namespace
