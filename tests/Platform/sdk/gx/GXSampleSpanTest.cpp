// The span samplers against the single-pixel filters: every sample of a
// run must be the single-pixel filter's to the bit, on each lane width the
// processor offers, for runs along and across the texture's rows, minified
// and magnified, at the edges and wraps of odd and power-of-two sizes (one
// 32 texels wide among them, which the wide lanes read whole along a row),
// for RGBA8 and RGB565 texels; the packed samples as the records are, and
// the bilinear RGBA8 samples in the combiner's 16-bit form the same.

#include "GX.h"
#include "GXSpanLanes.h"
#include "GXTev.h"
#include "GXTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
struct Size
{
    u16 w, h;
};

// A run of n coordinates in texels from (x0, y0), (dx, dy) a sample.
struct CoordRun
{
    const char* name;
    f32 x0, y0, dx, dy;
};

u32 Next(u32& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

class SampleSpan : public ::testing::Test
{
protected:
    void TearDown() override { GXLanesSetLevel(2); }

    // Samples the run both ways and reports the first sample that differs.
    static void Check(const GXSampler& s, const std::vector<f32>& u, const std::vector<f32>& v, const std::string& what,
                      bool hasQuad)
    {
        const u32 n = u32(u.size());
        std::vector<GXTexel> span(n + 1, GXTexel{-1, -1, -1, -1});
        s.spanMag(s, u.data(), v.data(), n, span.data());
        for (u32 i = 0; i < n; i++)
        {
            GXTexel one;
            s.sampleMag(s, u[i], v[i], one);
            const GXTexel& got = span[i];
            if (got.r != one.r || got.g != one.g || got.b != one.b || got.a != one.a)
            {
                ADD_FAILURE() << what << " sample " << i << " of " << n << " at (" << u[i] << ", " << v[i] << "): span "
                              << got.r << " " << got.g << " " << got.b << " " << got.a << ", filter " << one.r << " "
                              << one.g << " " << one.b << " " << one.a;
                return;
            }
        }
        EXPECT_EQ(span[n].r, -1) << what << ": the span wrote past its end";
        CheckPacked(s.packedMag, s.spanMag, s, u, v, what);
        CheckQuad(s, u, v, what, hasQuad);
    }

    // The packed samples against the records packed, and nothing written
    // past the run.
    static void CheckPacked(GXSamplePackedFunc packed, GXSampleSpanFunc span, const GXSampler& s,
                            const std::vector<f32>& u, const std::vector<f32>& v, const std::string& what)
    {
        const u32 n = u32(u.size());
        std::vector<GXTexel> records(n);
        span(s, u.data(), v.data(), n, records.data());
        std::vector<u32> want(n);
        GXTexelsPack(records.data(), n, want.data());
        std::vector<u32> got(n + 1, 0xDEADBEEFu);
        packed(s, u.data(), v.data(), n, got.data());
        for (u32 i = 0; i < n; i++)
        {
            if (got[i] != want[i])
            {
                ADD_FAILURE() << what << " packed sample " << i << " of " << n << " at (" << u[i] << ", " << v[i]
                              << "): " << std::hex << got[i] << ", the record's " << want[i];
                return;
            }
        }
        EXPECT_EQ(got[n], 0xDEADBEEFu) << what << ": the packed span wrote past its end";
    }

    // The same samples handed to the combiner in its own form, where the
    // sampler has a function for that (hasQuad: the wide lanes' bilinear
    // RGBA8 filter, without mirroring or a repeat of a size not a power of
    // two): every sample of the run and the rest of its last step of
    // sixteen (the run's last again) written, nothing past it.
    static void CheckQuad(const GXSampler& s, const std::vector<f32>& u, const std::vector<f32>& v,
                          const std::string& what, bool hasQuad)
    {
        const GXSampleQuadFunc quad = GXTextureQuadSampler(s, s.spanMag);
        EXPECT_EQ(quad != nullptr, hasQuad) << what;
        if (quad == nullptr)
        {
            return;
        }
        const u32 n = u32(u.size());
        const u32 whole = (n + 15) / 16 * 16;
        std::vector<s16> out(size_t(whole + 8) * 4, -1);
        quad(s, u.data(), v.data(), n, out.data());
        for (u32 i = 0; i < whole; i++)
        {
            GXTexel one;
            s.sampleMag(s, u[i < n ? i : n - 1], v[i < n ? i : n - 1], one);
            const s16* const got = out.data() + GXTevQuadAt(i);
            if (got[0] != one.r || got[1] != one.g || got[2] != one.b || got[3] != one.a)
            {
                ADD_FAILURE() << what << " quad sample " << i << " of " << n << ": " << got[0] << " " << got[1] << " "
                              << got[2] << " " << got[3] << ", filter " << one.r << " " << one.g << " " << one.b << " "
                              << one.a;
                return;
            }
        }
        for (size_t k = size_t(whole) * 4; k < out.size(); k++)
        {
            ASSERT_EQ(out[k], -1) << what << ": the quad samples went past their last step";
        }
    }
};

TEST_F(SampleSpan, RunsMatchTheFilter)
{
    const Size sizes[] = {{1, 1}, {1, 7}, {3, 5}, {8, 8}, {16, 4}, {32, 32}, {40, 24}, {64, 32}, {256, 256}};
    const GXTexWrapMode wraps[] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
    const CoordRun runs[] = {
        {"along a row", 0.25f, 1.5f, 0.5f, 0.0f},
        {"along a row, leftwards", 30.0f, 2.7f, -0.45f, 0.0f},
        {"across rows, magnified", 0.1f, 0.2f, 0.3f, 0.11f},
        {"across rows upwards", 5.0f, 20.0f, 0.2f, -0.17f},
        {"down a column", 2.3f, 0.0f, 0.0f, 0.37f},
        {"along a row, halved", 1.0f, 3.2f, 1.9f, 0.0f},
        {"across rows, halved", 9.0f, 0.6f, -1.8f, 0.12f},
        {"minified", -3.0f, 1.0f, 2.7f, 1.3f},
        {"far negative", -1000.3f, -77.7f, 0.6f, 0.05f},
        {"past the far edge", 250.0f, 250.0f, 0.4f, 0.2f},
        {"texel centres", 0.5f, 0.5f, 1.0f, 0.0f},
        {"texel centres, rows down", 3.5f, 2.5f, 1.0f, 0.0f},
        {"along the last row and the first", 3.0f, -0.5f, 0.7f, 0.0f},
        {"along a row, at half size", 0.3f, 5.6f, 2.0f, 0.0f},
        {"along a row, at 2.5 times", 0.7f, 4.3f, 2.5f, 0.0f},
        {"along a row, at 4.5 times", 1.2f, 1.3f, 4.5f, 0.0f},
    };
    const u32 lengths[] = {1, 7, 8, 9, 15, 16, 17, 33, 64};
    u32 seed = 12345;
    // Both lane widths, each filter, RGBA8 and RGB565 texels.
    for (const u32 mode : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u})
    {
        const bool wide = (mode & 1) != 0, linear = (mode & 2) != 0;
        const GXTexFmt format = (mode & 4) != 0 ? GX_TF_RGB565 : GX_TF_RGBA8;
        const std::string fmt = format == GX_TF_RGB565 ? " rgb565" : " rgba8";
        GXLanesSetLevel(wide ? 2 : 1);
        for (const Size& sz : sizes)
        {
            std::vector<u8> image(size_t(sz.w) * sz.h * (format == GX_TF_RGB565 ? 2 : 4));
            for (u8& b : image)
            {
                b = u8(Next(seed));
            }
            for (const GXTexWrapMode ws : wraps)
            {
                for (const GXTexWrapMode wt : wraps)
                {
                    GXTexObj obj;
                    GXInitTexObj(&obj, image.data(), sz.w, sz.h, format, ws, wt, GX_FALSE);
                    const GXTexFilter filter = linear ? GX_LINEAR : GX_NEAR;
                    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
                    GXSampler s;
                    ASSERT_TRUE(GXTextureSetupSampler(obj, s));
                    const auto wraps2 = [](GXTexWrapMode m, u16 size) {
                        return m == GX_CLAMP || (m == GX_REPEAT && (size & (size - 1)) == 0);
                    };
                    const bool hasQuad =
                        wide && linear && format == GX_TF_RGBA8 && wraps2(ws, sz.w) && wraps2(wt, sz.h);
                    for (const CoordRun& r : runs)
                    {
                        for (const u32 n : lengths)
                        {
                            std::vector<f32> u(n), v(n);
                            for (u32 i = 0; i < n; i++)
                            {
                                u[i] = (r.x0 + r.dx * f32(i)) / f32(sz.w);
                                v[i] = (r.y0 + r.dy * f32(i)) / f32(sz.h);
                            }
                            Check(s, u, v,
                                  std::string(r.name) + fmt + (wide ? " wide" : " narrow") +
                                      (linear ? " linear" : " nearest") + " " + std::to_string(sz.w) + "x" +
                                      std::to_string(sz.h) + " wrap " + std::to_string(ws) + std::to_string(wt),
                                  hasQuad);
                        }
                    }
                    // Scattered samples and the coordinates that need care: a
                    // hair below a texel's edge (the fraction rounds to a
                    // whole texel), out of range, not a number.
                    std::vector<f32> u(61), v(61);
                    for (u32 i = 0; i < 61; i++)
                    {
                        u[i] = f32(s32(Next(seed) % 4000u) - 2000) / 256.0f;
                        v[i] = f32(s32(Next(seed) % 4000u) - 2000) / 256.0f;
                    }
                    const f32 special[] = {(0.5f - 1e-7f) / f32(sz.w),
                                           -1e-9f,
                                           1.0f,
                                           1e12f,
                                           -1e12f,
                                           std::numeric_limits<f32>::infinity(),
                                           std::numeric_limits<f32>::quiet_NaN()};
                    for (u32 i = 0; i < 7; i++)
                    {
                        u[i * 3] = special[i];
                        v[i * 5] = special[6 - i];
                    }
                    Check(s, u, v,
                          std::string("scattered") + fmt + (wide ? " wide" : " narrow") +
                              (linear ? " linear" : " nearest") + " " + std::to_string(sz.w) + "x" +
                              std::to_string(sz.h) + " wrap " + std::to_string(ws) + std::to_string(wt),
                          hasQuad);
                }
            }
        }
    }
}

// Every format's packed samples (those packed in the wide lanes and those
// packed from the records), both filters of minification and
// magnification, each wrap, at every lane width: the records' channels,
// byte for byte. The palette formats read a palette of each layout.
TEST_F(SampleSpan, PackedSamplesAreTheRecordsPacked)
{
    const GXTexFmt formats[] = {GX_TF_I4,     GX_TF_I8,     GX_TF_IA4,   GX_TF_IA8,
                                GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_RGBA8, GX_TF_CMPR};
    const u32 palettes[] = {GX_TF_C4, GX_TF_C8, GX_TF_C14X2};
    const GXTlutFmt lutFormats[] = {GX_TL_IA8, GX_TL_RGB565, GX_TL_RGB5A3};
    const Size sizes[] = {{1, 1}, {5, 3}, {16, 16}, {40, 24}};
    const GXTexWrapMode wraps[] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
    u32 seed = 777;
    std::vector<u8> lut(16384 * 2);
    for (u8& b : lut)
    {
        b = u8(Next(seed));
    }
    std::vector<u32> cases;
    for (u32 f = 0; f < 8; f++)
    {
        cases.push_back(f);
    }
    for (u32 c = 0; c < 3; c++)
    {
        for (u32 l = 0; l < 3; l++)
        {
            cases.push_back(8 + c * 3 + l);
        }
    }
    for (const u32 level : {0u, 1u, 2u})
    {
        GXLanesSetLevel(level);
        for (const u32 at : cases)
        {
            const bool palette = at >= 8;
            const u32 format = palette ? u32(palettes[(at - 8) / 3]) : u32(formats[at]);
            if (palette)
            {
                GXTlutObj tl;
                GXInitTlutObj(&tl, lut.data(), lutFormats[(at - 8) % 3], 16384);
                GXLoadTlut(&tl, GX_TLUT0);
            }
            for (const Size& sz : sizes)
            {
                // Room for the largest format (and a compressed one's blocks).
                std::vector<u8> image(size_t(sz.w + 3) * (sz.h + 3) * 4);
                for (u8& b : image)
                {
                    b = u8(Next(seed));
                }
                for (const GXTexWrapMode ws : wraps)
                {
                    for (const GXTexWrapMode wt : wraps)
                    {
                        for (const bool linear : {false, true})
                        {
                            GXTexObj obj;
                            if (palette)
                            {
                                GXInitTexObjCI(&obj, image.data(), sz.w, sz.h, GXCITexFmt(format), ws, wt, GX_FALSE,
                                               GX_TLUT0);
                            }
                            else
                            {
                                GXInitTexObj(&obj, image.data(), sz.w, sz.h, GXTexFmt(format), ws, wt, GX_FALSE);
                            }
                            // Minified by one filter, magnified by the other.
                            GXInitTexObjLOD(&obj, linear ? GX_LINEAR : GX_NEAR, linear ? GX_NEAR : GX_LINEAR, 0, 0, 0,
                                            GX_FALSE, GX_FALSE, GX_ANISO_1);
                            GXSampler s;
                            std::vector<u8> decoded;
                            if (format == GX_TF_CMPR)
                            {
                                // Sampled as the pipeline samples it: the texels decoded.
                                decoded.resize(size_t(sz.w) * sz.h * 4);
                                GXTextureDecodeCmpr(image.data(), sz.w, sz.h, decoded.data());
                                obj.image = decoded.data();
                            }
                            ASSERT_TRUE(GXTextureSetupSampler(obj, s));
                            const std::string what = "format " + std::to_string(format) + " case " +
                                                     std::to_string(at) + " level " + std::to_string(level) + " " +
                                                     std::to_string(sz.w) + "x" + std::to_string(sz.h) + " wrap " +
                                                     std::to_string(ws) + std::to_string(wt);
                            for (const u32 n : {1u, 15u, 16u, 17u, 64u, 100u, 256u})
                            {
                                // Runs along a row, across rows and scattered.
                                std::vector<f32> u(n), v(n);
                                for (u32 i = 0; i < n; i++)
                                {
                                    if (n == 100)
                                    {
                                        u[i] = f32(s32(Next(seed) % 4000u) - 2000) / 256.0f;
                                        v[i] = f32(s32(Next(seed) % 4000u) - 2000) / 256.0f;
                                    }
                                    else
                                    {
                                        u[i] = (0.3f + 0.61f * f32(i)) / f32(sz.w);
                                        v[i] = (1.7f + (n % 2 == 0 ? 0.0f : 0.23f * f32(i))) / f32(sz.h);
                                    }
                                }
                                CheckPacked(s.packedMin, s.spanMin, s, u, v, what + " min");
                                CheckPacked(s.packedMag, s.spanMag, s, u, v, what + " mag");
                            }
                        }
                    }
                }
            }
        }
    }
}

// The level blend of packed texels against the records' blend, each
// channel t + (((next - t) * w + 128) >> 8), over the weights' ends and
// runs that end in every part of a step, at every lane width; nothing
// written past the run.
TEST_F(SampleSpan, PackedLevelBlendAsTheRecords)
{
    u32 seed = 4242;
    for (const u32 level : {0u, 1u, 2u})
    {
        GXLanesSetLevel(level);
        for (const s32 w : {0, 1, 2, 127, 128, 129, 254, 255, 256})
        {
            for (const u32 n : {1u, 7u, 15u, 16u, 17u, 33u, 64u, 255u, 256u})
            {
                std::vector<u32> t(n + 1), next(n);
                for (u32& x : t)
                {
                    x = Next(seed) ^ (Next(seed) << 24);
                }
                for (u32& x : next)
                {
                    x = Next(seed) ^ (Next(seed) << 24);
                }
                // The extremes of the channels' differences now and then.
                t[0] = 0x00FF00FFu;
                next[0] = 0xFF00FF00u;
                std::vector<GXTexel> a(n), b(n);
                GXTexelsUnpack(t.data(), n, a.data());
                GXTexelsUnpack(next.data(), n, b.data());
                std::vector<u32> want(n);
                const auto mix = [w](s32 x, s32 y) { return x + (((y - x) * w + 128) >> 8); };
                for (u32 j = 0; j < n; j++)
                {
                    a[j] = GXTexel{mix(a[j].r, b[j].r), mix(a[j].g, b[j].g), mix(a[j].b, b[j].b), mix(a[j].a, b[j].a)};
                }
                GXTexelsPack(a.data(), n, want.data());
                const u32 past = t[n];
                GXTexelsBlendLevels(t.data(), next.data(), n, w);
                for (u32 j = 0; j < n; j++)
                {
                    ASSERT_EQ(t[j], want[j]) << "texel " << j << " of " << n << ", weight " << w << ", level " << level;
                }
                EXPECT_EQ(t[n], past) << "written past a run of " << n;
            }
        }
    }
}

} // namespace
