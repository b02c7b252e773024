// The span lanes and the combiner's runs at every width the processor has
// (AVX-512, AVX2) give the plain forms' bits: the same values, nothing
// written past a run, over runs that end in every part of a step and
// inputs that make the rounding, the clamps and the NaN rules visible.

#include "GXSpanLanes.h"
#include "GXTestUtil.h"
#include "GXTev.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Lengths on both sides of the powers of two: 15, 16 and 17, for example, end one short of a step
// of 16, exactly on it and one into the next.
constexpr u32 kRuns[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47, 63, 64};
// Buffers are n + kGuard long and both copies start alike, so a write past n by one form alone
// makes them differ.
constexpr u32 kGuard = 8; // room past the run, to see stray writes

// The widths to compare with the plain form: those the processor has.
std::vector<u32> WideLevels()
{
    std::vector<u32> levels;
    // The setter returns the level that was in force, and gGXLanesLevel then tells what the
    // request for 2 came to. A result of 1 gives {1}; a result of 0 gives an empty list, and the
    // loops over it compare nothing.
    const u32 was = GXLanesSetLevel(2);
    for (u32 l = 1; l <= gGXLanesLevel; l++)
    {
        levels.push_back(l);
    }
    GXLanesSetLevel(was);
    return levels;
}

// Runs f at the level and puts the level back.
template <typename F>
void AtLevel(u32 level, F f)
{
    // The old level comes back only if f returns normally. A fatal check inside a lambda leaves
    // just that lambda, so the level is still put back.
    const u32 was = GXLanesSetLevel(level);
    f();
    GXLanesSetLevel(was);
}

template <typename T>
void ExpectSameBits(const std::vector<T>& plain, const std::vector<T>& wide, u32 level, u32 n, const char* what)
{
    // A fatal check here leaves only this helper, not the test that called it.
    ASSERT_EQ(plain.size(), wide.size());
    for (size_t j = 0; j < plain.size(); j++)
    {
        // Compares bytes, not values: with == two equal NaNs would fail, and 0.0 against -0.0
        // would pass. All elements are compared, those past the run included; n serves the message
        // only.
        EXPECT_EQ(std::memcmp(&plain[j], &wide[j], sizeof(T)), 0)
            << what << " at " << j << " of a run of " << n << ", level " << level;
    }
}

constexpr f64 kNaN = std::numeric_limits<f64>::quiet_NaN();

// 1/w of perspective: ordinary values, 0, both signs, tiny and huge ones
// (quotients that overflow a float), NaN.
std::vector<f64> InverseWs(std::mt19937& rng, u32 n)
{
    std::uniform_real_distribution<f64> unit(1.0e-4, 4.0);
    std::vector<f64> iw(n);
    for (u32 j = 0; j < n; j++)
    {
        // Each of the four special kinds comes up about once in nine, the ordinary positive values
        // in the other five.
        switch (rng() % 9)
        {
        case 0:
            iw[j] = 0.0;
            break;
        case 1:
            iw[j] = -unit(rng);
            break;
        case 2:
            // The quotient, 1e300, fits a double but is far above the largest float (about
            // 3.4e38), so as a float it becomes infinity.
            iw[j] = 1.0e-300;
            break;
        case 3:
            iw[j] = kNaN;
            break;
        default:
            iw[j] = unit(rng);
            break;
        }
    }
    return iw;
}

// Screen depths around 0 .. 1, some outside, some NaN.
std::vector<f64> Depths(std::mt19937& rng, u32 n)
{
    std::uniform_real_distribution<f64> unit(-0.1, 1.1);
    std::vector<f64> z(n);
    for (u32 j = 0; j < n; j++)
    {
        // About one depth in eleven is NaN, and the range reaches 0.1 beyond each end, so the
        // conversion to 24 bits meets values on both sides of its limits.
        z[j] = rng() % 11 == 0 ? kNaN : unit(rng);
    }
    return z;
}

// The stored depths: random, or the pixel's own depth so that equal
// compares happen too.
std::vector<u32> StoredDepths(std::mt19937& rng, const std::vector<f64>& z, u32 n)
{
    std::vector<u32> zq(n + kGuard);
    // Taken from the plain form, so that the stored depths do not depend on the width under test.
    AtLevel(0, [&] { GXLanesDepth(z.data(), n, zq.data()); });
    std::vector<u32> d(n + kGuard);
    for (u32 j = 0; j < n + kGuard; j++)
    {
        // About a quarter of the run gets its own depth back. Random 24-bit values alone would
        // hardly ever be equal, and compares that differ only on equality would look the same.
        // Past the run the values are always random.
        d[j] = j < n && rng() % 4 == 0 ? zq[j] : u32(rng() & 0xFFFFFF);
    }
    return d;
}

TEST(GXLanesLevel, ReciprocalScaleAndFogAsThePlainForms)
{
    std::mt19937 rng(7);
    for (const u32 level : WideLevels())
    {
        for (const u32 n : kRuns)
        {
            const std::vector<f64> iw = InverseWs(rng, n);
            // The fill of -1 is the same in both copies, so elements past n have to stay as they
            // are in both.
            std::vector<f64> inv0(n + kGuard, -1.0), inv1 = inv0;
            std::vector<f32> w0(n + kGuard, -1.0f), w1 = w0;
            AtLevel(0, [&] { GXLanesReciprocal(iw.data(), n, inv0.data(), w0.data()); });
            AtLevel(level, [&] { GXLanesReciprocal(iw.data(), n, inv1.data(), w1.data()); });
            ExpectSameBits(inv0, inv1, level, n, "1/w");
            ExpectSameBits(w0, w1, level, n, "w");

            std::uniform_real_distribution<f32> attr(-300.0f, 300.0f);
            std::vector<f32> a0(n + kGuard), ws(n + kGuard);
            for (u32 j = 0; j < n + kGuard; j++)
            {
                a0[j] = attr(rng);
                // Every fifth factor is forced to infinity, as a quotient too large for a float
                // would be. Past the run w0 still holds its -1 fill.
                ws[j] = j % 5 == 0 ? std::numeric_limits<f32>::infinity() : w0[j];
            }
            // The scaling works in place, so the second copy has to be made before the plain form
            // changes the first.
            std::vector<f32> a1 = a0;
            AtLevel(0, [&] { GXLanesScale(a0.data(), ws.data(), n); });
            AtLevel(level, [&] { GXLanesScale(a1.data(), ws.data(), n); });
            ExpectSameBits(a0, a1, level, n, "scaled attribute");

            // Fog from the quotients gated by 1/w, and from plain depths.
            for (const bool gated : {true, false})
            {
                std::vector<s32> f0(n + kGuard, -7), f1 = f0;
                const f64* gate = gated ? iw.data() : nullptr;
                // Without a gate the 1/w values themselves serve as depths, which brings zeros,
                // negative numbers and NaN straight to the fog.
                const std::vector<f64>& ze = gated ? inv0 : iw;
                AtLevel(0, [&] { GXLanesFogLinear(ze.data(), gate, n, 0.25, 0.8, f0.data()); });
                AtLevel(level, [&] { GXLanesFogLinear(ze.data(), gate, n, 0.25, 0.8, f1.data()); });
                ExpectSameBits(f0, f1, level, n, gated ? "gated fog" : "fog");
            }
        }
    }
}

// Inputs for the reciprocal's quotient, as bit patterns: the mantissas
// swept through their low and high twenty bits (with the other bits clear
// or set), over the exponents where the lanes refine an estimate and those
// either side where they divide, both signs; random patterns of every
// kind; the hard cases (mantissa all ones, quotients next to a midpoint),
// powers of two and their neighbours, zeros, subnormals, the largest
// numbers, infinities and NaNs.
std::vector<u64> ReciprocalInputs()
{
    // The 52 mantissa bits of a double, all set.
    constexpr u64 kFrac = (u64(1) << 52) - 1;
    // Biased exponents, 1023 standing for 2^0. Field 0 holds zeros and subnormals, some of whose
    // quotients overflow, and 2047 holds infinities and NaNs. At 2046 the numbers are 2^1023 and
    // more, so their quotients fall among the subnormals.
    const u64 exps[] = {0, 1, 2, 3, 500, 1000, 1022, 1023, 1024, 1100, 2040, 2041, 2042, 2043, 2044, 2045, 2046, 2047};
    constexpr u32 kExps = sizeof(exps) / sizeof(exps[0]);
    std::vector<u64> in;
    // The mantissa is masked so that a full 64-bit random number cannot spill into the exponent
    // and sign.
    const auto put = [&](u64 sign, u64 exp, u64 frac) { in.push_back((sign << 63) | (exp << 52) | (frac & kFrac)); };
    for (u64 i = 0; i < (u64(1) << 20); i++)
    {
        // hiSet is mantissa bits 32 to 51. As i stays below 2^20, `i | hiSet` sweeps the low
        // twenty bits with the high twenty set, and `i << 32` sweeps the high twenty without
        // reaching the exponent.
        const u64 sign = i & 1, exp = exps[i % kExps], hiSet = kFrac & ~((u64(1) << 32) - 1);
        put(sign, exp, i);
        put(sign, exp, i | hiSet);
        put(sign, exp, i << 32);
        put(sign, exp, (i << 32) | ((u64(1) << 32) - 1));
    }
    std::mt19937_64 rng(5);
    for (u32 i = 0; i < (1u << 20); i++)
    {
        in.push_back(rng());
        // Patterns drawn from all 64 bits spread over the whole exponent range; these stay between
        // 963 and 1082, that is 2^-60 to just under 2^60, where quotients are ordinary numbers.
        put(rng() & 1, 1023 - 60 + rng() % 120, rng());
    }
    // 2 - 2^-52, and 1 / x just under a midpoint (x = 1 + 2^-1 - 2^-26 +
    // 2^-52, from 2^106 + 1 = (2^53 - 2^27 + 1)(2^53 + 2^27 + 1)).
    const u64 hard[] = {kFrac,
                        kFrac - 1,
                        kFrac - 2,
                        (u64(1) << 51) - (u64(1) << 26) + 1,
                        (u64(1) << 51) - (u64(1) << 26),
                        (u64(1) << 51) - (u64(1) << 26) + 2,
                        0,
                        1,
                        2,
                        3};
    // Ten mantissas over eighteen exponents in both signs make 360 inputs.
    for (const u64 frac : hard)
    {
        for (const u64 exp : exps)
        {
            put(0, exp, frac);
            put(1, exp, frac);
        }
    }
    // Every exponent once, its lowest bit serving as the sign. The mantissa 0 gives a zero at 0
    // and minus infinity at 2047, where the other five mantissas give NaNs.
    for (u64 exp = 0; exp < 2048; exp++)
    {
        for (const u64 frac : {u64(0), u64(1), kFrac, kFrac - 1, u64(1) << 51, (u64(1) << 51) + 1})
        {
            put(exp & 1, exp, frac);
        }
    }
    // The sweeps, the random patterns, the hard cases and the exponents come to 6304104 inputs,
    // about 50 MB for each array of doubles in the test that uses them.
    return in;
}

TEST(GXLanesLevel, ReciprocalIsTheQuotientOverEveryKindOfInput)
{
    const std::vector<u64> bits = ReciprocalInputs();
    std::vector<f64> iw(bits.size());
    // Copied as bytes, so that each double has exactly the listed pattern, NaN payloads included.
    std::memcpy(iw.data(), bits.data(), bits.size() * sizeof(f64));
    std::vector<f64> want(iw.size());
    for (size_t j = 0; j < iw.size(); j++)
    {
        // The reference is a scalar division, not the level 0 form. Since -0.0 == 0.0, a zero of
        // either sign must give +0.0 and not an infinity.
        want[j] = iw[j] == 0.0 ? 0.0 : 1.0 / iw[j];
    }
    for (const u32 level : WideLevels())
    {
        std::vector<f64> inv(iw.size());
        std::vector<f32> w(iw.size());
        // Runs of every length up to the longest, so every lane of a step
        // meets every kind of input.
        AtLevel(level, [&] {
            // j moves on by the length just done before n takes its next value, so runs start at
            // 0, 1, 3, 6 and so on. After GX_SPAN_LANES_MAX the length goes back to 1.
            for (size_t j = 0, n = 1; j < iw.size(); j += n, n = n % GX_SPAN_LANES_MAX + 1)
            {
                // The last run is cut to what is left of the input.
                const u32 len = u32(iw.size() - j < n ? iw.size() - j : n);
                GXLanesReciprocal(iw.data() + j, len, inv.data() + j, w.data() + j);
            }
        });
        u32 wrong = 0;
        // Stops after ten mismatches; with millions of inputs a broken width would otherwise flood
        // the log.
        for (size_t j = 0; j < iw.size() && wrong < 10; j++)
        {
            // The float has to be the double quotient rounded once more, not a division done in
            // floats, which can differ in the last bit.
            const f32 wf = f32(want[j]);
            if (std::memcmp(&inv[j], &want[j], sizeof(f64)) != 0 || std::memcmp(&w[j], &wf, sizeof(f32)) != 0)
            {
                ADD_FAILURE() << std::hex << "1 / 0x" << bits[j] << " at level " << level << ": got " << inv[j]
                              << ", the quotient is " << want[j];
                wrong++;
            }
        }
    }
}

TEST(GXLanesLevel, ReciprocalScaleAsItsTwoStages)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<f32> attr(-300.0f, 300.0f);
    // The attributes lie one after another at this distance, each with room for the longest run
    // and its guard. There are five, to match the largest count below.
    constexpr u32 kStride = GX_SPAN_LANES_MAX + kGuard;
    // The wide levels are 1, 2 and so on without gaps, so their number is also the highest of
    // them. Starting at 0 checks the plain form of the joined call as well.
    for (u32 level = 0; level <= WideLevels().size(); level++)
    {
        for (const u32 n : kRuns)
        {
            // With a count of 0 only the quotients are made, and all the attributes have to stay
            // as they were.
            for (const u32 count : {0u, 1u, 2u, 5u})
            {
                const std::vector<f64> iw = InverseWs(rng, n);
                std::vector<f64> inv0(n + kGuard, -1.0), inv1 = inv0;
                std::vector<f32> w0(n + kGuard, -1.0f), w1 = w0;
                std::vector<f32> a0(size_t(kStride) * 5);
                for (f32& v : a0)
                {
                    v = attr(rng);
                }
                // Both copies are taken before the two-stage reference scales a0 in place.
                std::vector<f32> a1 = a0, a2 = a0;
                AtLevel(0, [&] {
                    GXLanesReciprocal(iw.data(), n, inv0.data(), w0.data());
                    for (u32 k = 0; k < count; k++)
                    {
                        GXLanesScale(a0.data() + k * kStride, w0.data(), n);
                    }
                });
                AtLevel(level, [&] {
                    GXLanesReciprocalScale(iw.data(), n, inv1.data(), w1.data(), a1.data(), count, kStride);
                });
                ExpectSameBits(inv0, inv1, level, n, "1/w");
                ExpectSameBits(w0, w1, level, n, "w");
                // Compares all five attributes, so those beyond count and the gaps between them
                // have to be untouched too.
                ExpectSameBits(a0, a1, level, n, "scaled attributes");
                // And with the fog of the quotients in the same pass, where
                // the lanes have one (none writes nothing).
                std::vector<s32> f0(n + kGuard, -7), f2 = f0;
                std::vector<f32> w2(n + kGuard, -1.0f);
                // Needs the quotients the reference has just made, with 1/w as the gate, as the
                // joined call is to work from the same values.
                AtLevel(0, [&] { GXLanesFogLinear(inv0.data(), iw.data(), n, 0.25, 0.8, f0.data()); });
                bool fused = false;
                AtLevel(level, [&] {
                    fused = GXLanesReciprocalScaleFog(iw.data(), n, w2.data(), a2.data(), count, kStride, 0.25, 0.8,
                                                      f2.data());
                });
                // A false return means that this level has no joined pass. The outputs must then
                // still hold their fills, so that a caller can go on to the separate stages.
                if (fused)
                {
                    ExpectSameBits(w0, w2, level, n, "w with the fog");
                    ExpectSameBits(a0, a2, level, n, "scaled attributes with the fog");
                    ExpectSameBits(f0, f2, level, n, "fog of the quotients");
                }
                else
                {
                    EXPECT_EQ(w2, std::vector<f32>(n + kGuard, -1.0f));
                    EXPECT_EQ(f2, std::vector<s32>(n + kGuard, -7));
                }
            }
        }
    }
}

TEST(GXLanesLevel, EarlyDepthTestAsThePlainForm)
{
    std::mt19937 rng(11);
    for (const u32 level : WideLevels())
    {
        for (const u32 n : kRuns)
        {
            // The eight depth compares, from never to always.
            for (u32 func = 0; func < 8; func++)
            {
                const std::vector<f64> z = Depths(rng, n);
                const std::vector<u32> depth = StoredDepths(rng, z, n);
                std::vector<u32> zq0(n + kGuard, 0xDEAD), pass0(n + kGuard, 0xDEAD), zq1 = zq0, pass1 = pass0;
                // The two sides start from different numbers, so a width that leaves first or end
                // unset cannot agree with the plain form by accident.
                u32 first0 = 99, end0 = 99, first1 = 98, end1 = 98, count0 = 0, count1 = 0;
                AtLevel(0, [&] {
                    count0 = GXLanesDepthSpan(z.data(), depth.data(), n, func, first0, end0, zq0.data(), pass0.data());
                });
                AtLevel(level, [&] {
                    count1 = GXLanesDepthSpan(z.data(), depth.data(), n, func, first1, end1, zq1.data(), pass1.data());
                });
                EXPECT_EQ(count0, count1) << "func " << func << ", run " << n << ", level " << level;
                EXPECT_EQ(first0, first1) << "func " << func << ", run " << n << ", level " << level;
                EXPECT_EQ(end0, end1) << "func " << func << ", run " << n << ", level " << level;
                ExpectSameBits(zq0, zq1, level, n, "24-bit depth");
                ExpectSameBits(pass0, pass1, level, n, "pass");
                // The count alone, without the runs kept.
                AtLevel(level,
                        [&] { EXPECT_EQ(GXLanesDepthSpan(z.data(), depth.data(), n, func, first1, end1), count0); });
            }
        }
    }
}

// The states GXLanesShade takes, each run in every width over the same
// frame buffer and depth: tev, fog, perspective, depth (tested here or
// before), blending and its factors, the write mask and constant alpha.
struct ShadeCase
{
    u32 tev;
    // tested has an effect only together with depth: the shading then gets the results of a test
    // already made instead of making it itself.
    bool fog, persp, depth, tested, blend;
    u8 src, dst;
    bool dstAlphaOn;
    // A set bit lets that bit of the frame buffer word be written: 0x00FFFFFF keeps the old top
    // byte, 0xFF00FF00 keeps two of the four.
    u32 mask;
    bool zUpdate;
    // When set, channels 1 and 3 are passed as null and only 0 and 2 carry values.
    bool someColour; // only some colour channels given
};

const ShadeCase kShadeCases[] = {
    {0, false, false, false, false, false, 0, 0, false, 0xFFFFFFFFu, false, false},
    {0, false, true, true, true, false, 0, 0, false, 0xFFFFFFFFu, true, false},
    {0, true, true, true, false, false, 0, 0, false, 0x00FFFFFFu, true, true},
    {1, false, false, false, false, false, 0, 0, false, 0xFFFFFFFFu, false, false},
    {1, true, true, true, true, false, 0, 0, false, 0xFFFFFFFFu, true, false},
    {1, false, false, true, false, true, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, 0xFFFFFFFFu, false, false},
    {2, false, true, true, true, false, 0, 0, false, 0xFFFFFFFFu, true, false},
    {2, true, true, true, true, false, 0, 0, false, 0xFF00FF00u, true, true},
    {2, true, true, true, true, true, GX_BL_ONE, GX_BL_ONE, false, 0xFFFFFFFFu, true, false},
    {2, false, false, false, false, true, GX_BL_DSTCLR, GX_BL_ZERO, true, 0xFFFFFFFFu, false, false},
    {2, false, true, true, false, true, GX_BL_INVDSTCLR, GX_BL_DSTALPHA, false, 0x00FFFFFFu, true, false},
    {0, true, false, true, false, true, GX_BL_INVDSTALPHA, GX_BL_SRCCLR, true, 0xFFFFFFFFu, false, true},
    {0, false, false, true, true, true, GX_BL_SRCALPHA, GX_BL_INVSRCCLR, false, 0xFFFFFFFFu, true, false},
    {2, true, true, true, true, true, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, false, 0xFFFFFFFFu, true, false},
    {1, false, false, false, false, true, GX_BL_INVSRCALPHA, GX_BL_SRCALPHA, false, 0xFFFFFFFFu, false, false},
    {0, true, true, false, false, true, GX_BL_ZERO, GX_BL_ONE, true, 0x00FFFFFFu, false, true},
    // The world's additive and multiplying passes (sums and products that
    // clamp) and the blend by source alpha, under a mask and the constant
    // alpha too.
    {2, true, true, true, true, true, GX_BL_ONE, GX_BL_ONE, false, 0xFFFFFFFFu, false, false},
    {0, false, true, true, false, true, GX_BL_ONE, GX_BL_ONE, true, 0x00FFFFFFu, false, true},
    {2, true, true, true, true, true, GX_BL_DSTCLR, GX_BL_ZERO, false, 0xFFFFFFFFu, false, false},
    {1, false, false, true, false, true, GX_BL_DSTCLR, GX_BL_ZERO, true, 0xFF00FF00u, true, false},
    {2, true, true, true, true, true, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, 0xFFFFFFFFu, false, false},
    {0, false, false, true, false, true, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, 0x00FFFFFFu, false, true},
};

TEST(GXLanesLevel, ShadeAsThePlainStages)
{
    std::mt19937 rng(13);
    // The colours reach below 0 and above 255, so both ends of the clamp are met.
    std::uniform_real_distribution<f32> colour(-20.0f, 300.0f), wDist(0.0f, 2.0f);
    for (const u32 level : WideLevels())
    {
        for (const ShadeCase& c : kShadeCases)
        {
            for (const u32 n : kRuns)
            {
                // Without a depth test the compare has no part in the case, so the step of 8 ends
                // the loop after func 0.
                for (u32 func = 0; func < 8; func += c.depth ? 1 : 8)
                {
                    const u32 len = n + kGuard;
                    std::vector<f32> col[4];
                    for (auto& ch : col)
                    {
                        ch.resize(len);
                        for (f32& v : ch)
                        {
                            v = colour(rng);
                        }
                    }
                    std::vector<f32> w(len);
                    for (f32& v : w)
                    {
                        v = wDist(rng);
                    }
                    std::vector<GXTexel> tex(len);
                    for (GXTexel& t : tex)
                    {
                        t = GXTexel{s32(rng() & 255), s32(rng() & 255), s32(rng() & 255), s32(rng() & 255)};
                    }
                    std::vector<s32> fog(len);
                    for (s32& v : fog)
                    {
                        // Fog runs from 0 to 256 inclusive, hence 257 values.
                        v = s32(rng() % 257);
                    }
                    const std::vector<f64> z = Depths(rng, len);
                    const std::vector<u32> depth = StoredDepths(rng, z, n);
                    std::vector<u32> zq(len), pass(len);
                    u32 first = 0, end = 0;
                    AtLevel(0, [&] {
                        // The test made beforehand comes from the plain form for every width, so a
                        // difference found below lies in the shading and not in GXLanesDepthSpan.
                        GXLanesDepthSpan(z.data(), depth.data(), n, func, first, end, zq.data(), pass.data());
                    });
                    std::vector<u32> frame(len);
                    for (u32& v : frame)
                    {
                        v = u32(rng());
                    }
                    const s32 fogColor[3] = {200, 17, 96};
                    // Cleared first, so that the fields not set below, texWords among them, start
                    // as null or zero.
                    GXLanesShadeRun r{};
                    r.tev = c.tev;
                    r.tex = tex.data();
                    for (u32 k = 0; k < 4; k++)
                    {
                        r.col[k] = c.someColour && k % 2 == 1 ? nullptr : col[k].data();
                    }
                    r.w = c.persp ? w.data() : nullptr;
                    r.fog = c.fog ? fog.data() : nullptr;
                    r.fogColor = fogColor;
                    r.z = c.depth ? z.data() : nullptr;
                    // With depth but not tested these stay null, and the shading has to test z
                    // against the stored depth with func.
                    r.zq = c.depth && c.tested ? zq.data() : nullptr;
                    r.pass = c.depth && c.tested ? pass.data() : nullptr;
                    r.func = func;
                    r.zUpdate = c.zUpdate;
                    r.blend = c.blend;
                    r.srcFactor = c.src;
                    r.dstFactor = c.dst;
                    r.dstAlphaOn = c.dstAlphaOn;
                    r.dstAlpha = 0x5A;
                    r.mask = c.mask;
                    // Colour and depth are changed in place, so each form gets its own copy of the
                    // same start.
                    std::vector<u32> color0 = frame, color1 = frame, depth0 = depth, depth1 = depth;
                    u32 passed0 = 0, passed1 = 0;
                    AtLevel(0, [&] { passed0 = GXLanesShade(r, n, color0.data(), depth0.data()); });
                    AtLevel(level, [&] { passed1 = GXLanesShade(r, n, color1.data(), depth1.data()); });
                    // c refers to the table's element itself, so the difference of addresses is
                    // its index.
                    const u32 at = u32(&c - kShadeCases);
                    EXPECT_EQ(passed0, passed1) << "case " << at << ", func " << func << ", run " << n;
                    ExpectSameBits(color0, color1, level, n, "colour");
                    ExpectSameBits(depth0, depth1, level, n, "depth");
                    // The texels packed: the same at this level and without the lanes.
                    std::vector<u32> words(len);
                    GXTexelsPack(tex.data(), len, words.data());
                    // The run now takes its texels from the words alone. This changes r, so it
                    // comes after both runs from the records.
                    r.tex = nullptr;
                    r.texWords = words.data();
                    // This `at` is a level and hides the case number of the same name, which is
                    // why the message below works the index out again.
                    for (const u32 at : {0u, level})
                    {
                        std::vector<u32> color2 = frame, depth2 = depth;
                        u32 passed2 = 0;
                        AtLevel(at, [&] { passed2 = GXLanesShadePacked(r, n, color2.data(), depth2.data()); });
                        EXPECT_EQ(passed0, passed2) << "packed, case " << u32(&c - kShadeCases) << ", run " << n;
                        ExpectSameBits(color0, color2, at, n, "colour from packed texels");
                        ExpectSameBits(depth0, depth2, at, n, "depth from packed texels");
                    }
                    if (HasFailure())
                    {
                        // ExpectSameBits does not name the case or the compare, so this adds them
                        // and stops at the first combination that fails.
                        FAIL() << "case " << at << ", func " << func << ", run " << n << ", level " << level;
                    }
                }
            }
        }
    }
}

// Random programmes of up to eight full stages (every input, operation,
// bias, scale, clamp, output register and konst selection; registers
// across the signed range): the runs at every level against the
// interpreter pixel by pixel, with the texels as records and in the
// combiner's 16-bit form.
class GXLanesTev : public GXTest
{
};

TEST_F(GXLanesTev, RunsAsTheInterpreterAtEveryLevel)
{
    std::mt19937 rng(17);
    std::vector<u32> levels = WideLevels();
    // Here the reference is the interpreter, so the plain runs at level 0 are under test as well.
    levels.insert(levels.begin(), 0);
    // Each map has the sampler of its own number.
    const s8 samplerOfMap[GX_MAX_TEXMAP] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (u32 trial = 0; trial < 120; trial++)
    {
        // 120 trials over 1 to 8 stages give every count fifteen times.
        const u32 stages = 1 + trial % 8;
        GXSetNumTevStages(u8(stages));
        for (u32 i = 0; i < stages; i++)
        {
            const GXTevStageID st = GXTevStageID(i);
            GXSetTevColorIn(st, GXTevColorArg(rng() % 16), GXTevColorArg(rng() % 16), GXTevColorArg(rng() % 16),
                            GXTevColorArg(rng() % 16));
            GXSetTevAlphaIn(st, GXTevAlphaArg(rng() % 8), GXTevAlphaArg(rng() % 8), GXTevAlphaArg(rng() % 8),
                            GXTevAlphaArg(rng() % 8));
            // Only adding and subtracting are drawn, with the three plain biases; the comparing
            // operations lie outside this range.
            GXSetTevColorOp(st, GXTevOp(rng() % 2), GXTevBias(rng() % 3), GXTevScale(rng() % 4), GXBool(rng() % 2),
                            GXTevRegID(rng() % 4));
            GXSetTevAlphaOp(st, GXTevOp(rng() % 2), GXTevBias(rng() % 3), GXTevScale(rng() % 4), GXBool(rng() % 2),
                            GXTevRegID(rng() % 4));
            const GXChannelID channels[3] = {GX_COLOR0A0, GX_COLOR1A1, GX_COLOR_NULL};
            // About one stage in four has no texture. The others use the map of their own number,
            // so a texel taken from the wrong stage shows. The coordinate hardly matters, since
            // the texels are handed over directly below.
            GXSetTevOrder(st, GX_TEXCOORD0, rng() % 4 == 0 ? GX_TEXMAP_NULL : GXTexMapID(i), channels[rng() % 3]);
            GXSetTevKColorSel(st, GXTevKColorSel(rng() % 0x20));
            GXSetTevKAlphaSel(st, GXTevKAlphaSel(rng() % 0x20));
        }
        for (u32 k = 0; k < 4; k++)
        {
            // 0 to 2047 less 1024 gives -1024 to 1023, the signed 11-bit range. The cast comes
            // before the subtraction, which in unsigned numbers would wrap.
            GXSetTevColorS10(GXTevRegID(k), GXColorS10{s16(s32(rng() % 2048) - 1024), s16(s32(rng() % 2048) - 1024),
                                                       s16(s32(rng() % 2048) - 1024), s16(s32(rng() % 2048) - 1024)});
            GXSetTevKColor(GXTevKColorID(k), GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
        }
        GXTevProgram prog;
        // Compiled once all stages and registers are set, as the programme is built from that
        // state.
        GXTevCompile(prog, samplerOfMap);
        // The length grows with the trial and starts again at 1 after GX_TEV_SPAN, so runs end in
        // different parts of a step.
        const u32 n = 1 + trial % GX_TEV_SPAN;
        std::vector<GXTexel> tex[GX_MAX_TEVSTAGE], ras[2];
        const GXTexel* texOf[GX_MAX_TEVSTAGE];
        for (u32 i = 0; i < GX_MAX_TEVSTAGE; i++)
        {
            tex[i].resize(n);
            for (GXTexel& t : tex[i])
            {
                t = GXTexel{s32(rng() & 255), s32(rng() & 255), s32(rng() & 255), s32(rng() & 255)};
            }
            texOf[i] = tex[i].data();
        }
        for (auto& r : ras)
        {
            r.resize(n);
            for (GXTexel& t : r)
            {
                t = GXTexel{s32(rng() & 255), s32(rng() & 255), s32(rng() & 255), s32(rng() & 255)};
            }
        }
        const GXTexel* rasOf[2] = {ras[0].data(), ras[1].data()};
        std::vector<s16> quad[GX_MAX_TEVSTAGE];
        const s16* quadOf[GX_MAX_TEVSTAGE];
        for (u32 i = 0; i < GX_MAX_TEVSTAGE; i++)
        {
            // Always a full span long whatever n is, and filled with random values first, so that
            // the places past the run hold numbers that must not reach the output.
            quad[i].resize(GX_TEV_SPAN * 4);
            for (s16& c : quad[i])
            {
                c = s16(rng() & 255);
            }
            for (u32 j = 0; j < n; j++)
            {
                // The place of a pixel comes from GXTevQuadAt and is not assumed to be j * 4; its
                // four channels follow one another from there.
                s16* const q = quad[i].data() + GXTevQuadAt(j);
                q[0] = s16(tex[i][j].r);
                q[1] = s16(tex[i][j].g);
                q[2] = s16(tex[i][j].b);
                q[3] = s16(tex[i][j].a);
            }
            quadOf[i] = quad[i].data();
        }
        std::vector<GXTexel> expect(n);
        for (u32 j = 0; j < n; j++)
        {
            GXTexel t[GX_MAX_TEVSTAGE];
            for (u32 i = 0; i < GX_MAX_TEVSTAGE; i++)
            {
                // Texels are stored by stage and then pixel, while the interpreter takes one pixel
                // with all its stages, so they are gathered here.
                t[i] = tex[i][j];
            }
            const GXTexel rc[2] = {ras[0][j], ras[1][j]};
            GXTevRunFull(prog, t, rc, expect[j]);
        }
        for (const u32 level : levels)
        {
            // The fill of -1 marks what was not written: from n to the end, the guard included, it
            // has to be there still.
            std::vector<GXTexel> got(GX_TEV_SPAN + kGuard, GXTexel{-1, -1, -1, -1});
            AtLevel(level, [&] { GXTevRunSpan(prog, n, texOf, rasOf, got.data()); });
            // And with the texels in the combiner's 16-bit form, the lanes
            // past the run holding other values.
            std::vector<GXTexel> gotQuad(GX_TEV_SPAN + kGuard, GXTexel{-1, -1, -1, -1});
            AtLevel(level, [&] { GXTevRunSpanQuad(prog, n, quadOf, rasOf, gotQuad.data()); });
            for (u32 j = 0; j < GX_TEV_SPAN + kGuard; j++)
            {
                const GXTexel e = j < n ? expect[j] : GXTexel{-1, -1, -1, -1};
                EXPECT_TRUE(got[j].r == e.r && got[j].g == e.g && got[j].b == e.b && got[j].a == e.a)
                    << "pixel " << j << " of " << n << ", " << stages << " stages, trial " << trial << ", level "
                    << level;
                EXPECT_TRUE(gotQuad[j].r == e.r && gotQuad[j].g == e.g && gotQuad[j].b == e.b && gotQuad[j].a == e.a)
                    << "pixel " << j << " of " << n << " from the 16-bit form, " << stages << " stages, trial " << trial
                    << ", level " << level;
            }
            // Ends the test at the first level that fails, as later trials would mostly repeat the
            // same messages.
            ASSERT_FALSE(HasFailure());
        }
    }
}
} // namespace
