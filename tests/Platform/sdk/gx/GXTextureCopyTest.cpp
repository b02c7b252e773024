// Texturing (formats, filters, wrap modes, the glyph cell of the error
// screen) and frame-buffer copies (display copy to YUY2, texture copy).

#include "GXState.h"
#include "GXTestUtil.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct FormatCase
{
    const char* name;
    GXTexFmt fmt;
    std::vector<u8> texels; // 2 x 2, in the layout of docs/formats.md
    u32 expect[4];          // ARGB of texels (0,0), (1,0), (0,1), (1,1)
};

std::vector<u8> Words16(std::initializer_list<u16> v)
{
    std::vector<u8> out(v.size() * 2);
    size_t i = 0;
    for (u16 w : v)
    {
        std::memcpy(&out[i], &w, 2);
        i += 2;
    }
    return out;
}

TEST_F(GXTest, TexturedQuadOfEachFormat)
{
    const FormatCase cases[] = {
        {"I4", GX_TF_I4, {0x0F, 0x58}, {0x00000000, 0xFFFFFFFF, 0x55555555, 0x88888888}},
        {"I8", GX_TF_I8, {10, 200, 77, 255}, {0x0A0A0A0A, 0xC8C8C8C8, 0x4D4D4D4D, 0xFFFFFFFF}},
        {"RGB565",
         GX_TF_RGB565,
         Words16({0xF800, 0x07E0, 0x001F, 0x8410}),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}},
        {"RGB5A3",
         GX_TF_RGB5A3,
         Words16({0xFC00, 0x83E0, 0x4F00, 0x70F0}),
         {0xFFFF0000, 0xFF00FF00, 0x92FF0000, 0xFF00FF00}},
        {"RGBA8",
         GX_TF_RGBA8,
         {1, 2, 3, 4, 250, 251, 252, 253, 0, 128, 255, 9, 40, 50, 60, 70},
         {0x04010203, 0xFDFAFBFC, 0x090080FF, 0x4628323C}},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformTest_GXFillEfb(0x12345678, GX_MAX_Z24);
        GXTexObj obj;
        GXInitTexObj(&obj, c.texels.data(), 2, 2, c.fmt, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        UseTexture(obj);
        Quad(100, 100, 140, 140, 0xFFFFFFFF);
        EXPECT_EQ(c.expect[0], PlatformTest_GXReadEfb(105, 105));
        EXPECT_EQ(c.expect[1], PlatformTest_GXReadEfb(135, 105));
        EXPECT_EQ(c.expect[2], PlatformTest_GXReadEfb(105, 135));
        EXPECT_EQ(c.expect[3], PlatformTest_GXReadEfb(135, 135));
        EXPECT_EQ(0x12345678u, PlatformTest_GXReadEfb(99, 105));
        EXPECT_EQ(0x12345678u, PlatformTest_GXReadEfb(140, 105));
    }
}

// Texture 0 | 255 (2 x 1) stretched over 80 pixels with s from 0 to 2.
TEST_F(GXTest, WrapModesAndFilters)
{
    const u8 texels[2] = {0, 255};
    struct Case
    {
        const char* name;
        GXTexWrapMode wrap;
        GXTexFilter filter;
        f32 sEnd;
        u32 px[3];
        u8 expect[3];
        int tolerance;
    } cases[] = {
        {"clamp", GX_CLAMP, GX_NEAR, 2.0f, {10, 50, 70}, {0, 255, 255}, 0},
        {"repeat", GX_REPEAT, GX_NEAR, 2.0f, {10, 50, 70}, {0, 0, 255}, 0},
        {"mirror", GX_MIRROR, GX_NEAR, 2.0f, {10, 50, 70}, {0, 255, 0}, 0},
        // Bilinear over one repeat: texel centres at s 0.25 and 0.75 are
        // pixels 19.5 and 59.5; half-way between is mid-grey.
        {"bilinear clamp", GX_CLAMP, GX_LINEAR, 1.0f, {5, 39, 75}, {0, 124, 255}, 1},
        {"bilinear repeat wraps at the edge", GX_REPEAT, GX_LINEAR, 1.0f, {0, 39, 79}, {124, 124, 131}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformTest_GXFillEfb(0, GX_MAX_Z24);
        GXTexObj obj;
        GXInitTexObj(&obj, texels, 2, 1, GX_TF_I8, c.wrap, c.wrap, GX_FALSE);
        GXInitTexObjLOD(&obj, c.filter, c.filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        UseTexture(obj);
        Quad(0, 0, 80, 4, 0xFFFFFFFF, 0.0f, 0.0f, 0.0f, c.sEnd, 1.0f);
        for (int i = 0; i < 3; i++)
        {
            EXPECT_NEAR(int(c.expect[i]), int(PlatformTest_GXReadEfb(c.px[i], 2) & 0xFF), c.tolerance)
                << "pixel " << c.px[i];
        }
    }
}

TEST_F(GXTest, ModulateAndDecalCombineTextureWithVertexColour)
{
    const u8 rgba[4] = {200, 100, 50, 128};
    GXTexObj obj;
    GXInitTexObj(&obj, rgba, 1, 1, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    UseTexture(obj);
    struct Case
    {
        GXTevMode mode;
        u32 expect;
    } cases[] = {
        // vertex colour r 128, g 255, b 0, a 255
        {GX_MODULATE, 0x80646400}, {GX_DECAL, 0xFFA4B119}, {GX_REPLACE, 0x80C86432},
        {GX_PASSCLR, 0xFF80FF00},  {GX_BLEND, 0x80E4FF32},
    };
    // One stage runs the preset directly; with a second stage that passes
    // the previous result on, the same preset goes through the full
    // evaluation and must give the same colour.
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
    for (u8 stages = 1; stages <= 2; stages++)
    {
        GXSetNumTevStages(stages);
        for (const Case& c : cases)
        {
            GXSetTevOp(GX_TEVSTAGE0, c.mode);
            Quad(0, 0, 4, 4, 0x80FF00FF);
            const u32 got = PlatformTest_GXReadEfb(1, 1);
            for (int sh = 0; sh < 32; sh += 8)
            {
                EXPECT_NEAR(int((c.expect >> sh) & 0xFF), int((got >> sh) & 0xFF), 1)
                    << "mode " << c.mode << ", stages " << int(stages) << ", got " << std::hex << got;
            }
        }
    }
}

// The error screen's glyph cell: a 24 x 24 I4 texture, 16-bit integer
// positions and texture coordinates, a texture matrix scaling texels by
// 1/24, linear filtering, replace, additive blending, no colour channels.
TEST_F(GXTest, GlyphCellThroughIntegerVertices)
{
    u8 glyph[288] = {};
    for (u32 y = 6; y < 18; y++)
    {
        for (u32 x = 4; x < 12; x++)
        {
            glyph[y * 12 + x / 2] |= (x & 1) ? 0x0F : 0xF0;
        }
    }
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
    Mtx m;
    C_MTXScale(m, 1.0f / 24.0f, 1.0f / 24.0f, 1.0f);
    GXLoadTexMtxImm(m, GX_TEXMTX0, GX_MTX2x4);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXTexObj obj;
    GXInitTexObj(&obj, glyph, 24, 24, GX_TF_I4, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(obj);

    const s16 x = 200, y = 100;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3s16(x, y, 0);
    GXTexCoord2s16(0, 0);
    GXPosition3s16(x + 24, y, 0);
    GXTexCoord2s16(24, 0);
    GXPosition3s16(x + 24, y + 24, 0);
    GXTexCoord2s16(24, 24);
    GXPosition3s16(x, y + 24, 0);
    GXTexCoord2s16(0, 24);
    GXEnd();

    EXPECT_EQ(8u * 12u, PlatformTest_GXCountPixels(x, y, 24, 24, 0x00FFFFFF, 0x00FFFFFF));
    EXPECT_EQ(8u * 12u, PlatformTest_GXCountCovered(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT, 0));
    EXPECT_EQ(0x00FFFFFFu, PlatformTest_GXReadEfb(x + 4, y + 6) & 0x00FFFFFF);
    EXPECT_EQ(0u, PlatformTest_GXReadEfb(x + 3, y + 6) & 0x00FFFFFF);
}

// Clear, then display-copy: the external frame buffer holds the clear
// colour after the YUY2 round trip. The shared chroma of a pixel pair and
// the 8-bit conversion lose at most 3 steps per channel on flat colour.
TEST_F(GXTest, ClearThenDisplayCopyGivesTheClearColour)
{
    const GXColor colours[] = {{0, 0, 0, 255},   {255, 255, 255, 255}, {255, 0, 0, 255},  {0, 255, 0, 255},
                               {0, 0, 255, 255}, {128, 128, 128, 255}, {30, 200, 90, 255}};
    const u8 deflicker[7] = {8, 8, 10, 12, 10, 8, 8};
    std::vector<u8> xfb(640 * 480 * 2);
    for (const GXColor& c : colours)
    {
        for (int vf = 0; vf < 2; vf++)
        {
            SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << " vf " << vf);
            PlatformTest_GXFillEfb(0xFF102030, 0x123456);
            GXSetCopyClear(c, GX_MAX_Z24);
            GXSetCopyFilter(GX_FALSE, nullptr, GXBool(vf), deflicker);
            GXSetDispCopySrc(0, 0, 640, 480);
            GXSetDispCopyDst(640, 480);
            EXPECT_EQ(480u, GXSetDispCopyYScale(1.0f));
            GXCopyDisp(xfb.data(), GX_TRUE); // copies the old picture, then clears
            EXPECT_EQ((u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | c.b, PlatformTest_GXReadEfb(10, 10));
            EXPECT_EQ(u32(GX_MAX_Z24), PlatformTest_GXReadDepth(639, 479));
            EXPECT_EQ(0x123456u, PlatformTest_GXReadDepth(0, 480)); // outside the copied rectangle
            GXCopyDisp(xfb.data(), GX_FALSE);
            const u32 probes[][2] = {{0, 0}, {1, 0}, {320, 240}, {639, 479}};
            for (const auto& p : probes)
            {
                const PlatformTest_RGB rgb = PlatformTest_GXReadXfbRGB(xfb.data(), 640, p[0], p[1]);
                EXPECT_NEAR(int(c.r), int(rgb.r), 3);
                EXPECT_NEAR(int(c.g), int(rgb.g), 3);
                EXPECT_NEAR(int(c.b), int(rgb.b), 3);
            }
        }
    }
}

// A copy with a vertical scale stretches rows: 264 frame-buffer rows to
// 528 output rows.
TEST_F(GXTest, DisplayCopyStretchesRowsByTheVerticalScale)
{
    PlatformTest_GXFillEfb(0xFFFF0000, GX_MAX_Z24);
    Quad(0, 132, 640, 264, 0x0000FFFF);
    std::vector<u8> xfb(640 * 528 * 2);
    GXSetDispCopySrc(0, 0, 640, 264);
    GXSetDispCopyDst(640, 528);
    EXPECT_FLOAT_EQ(2.0f, GXGetYScaleFactor(264, 528));
    EXPECT_EQ(528u, GXSetDispCopyYScale(GXGetYScaleFactor(264, 528)));
    GXCopyDisp(xfb.data(), GX_FALSE);
    const struct
    {
        u32 y;
        bool blue;
    } rows[] = {{0, false}, {263, false}, {264, true}, {527, true}};
    for (const auto& r : rows)
    {
        const PlatformTest_RGB rgb = PlatformTest_GXReadXfbRGB(xfb.data(), 640, 100, r.y);
        EXPECT_NEAR(r.blue ? 0 : 255, int(rgb.r), 3) << "row " << r.y;
        EXPECT_NEAR(r.blue ? 255 : 0, int(rgb.b), 3) << "row " << r.y;
    }
}

// The row-wise display copy gives the same bytes as the plain per-pixel
// copy on random pictures, rectangles, scales and filters (including
// filters whose weights add up past 64, so channels clamp).
TEST_F(GXTest, DisplayCopyMatchesThePlainCopy)
{
    std::mt19937 rng(27);
    for (u32& c : gGXEfbColor)
    {
        c = rng();
    }
    struct Case
    {
        u16 left, top, wd, ht, dstW, dstH;
        f32 scale;
        int filter; // 0 off, 1 deflicker, 2 heavy, 3 random
    } cases[] = {
        {0, 0, 640, 480, 640, 480, 1.0f, 0}, {0, 0, 640, 480, 640, 480, 1.0f, 1},  {0, 0, 640, 264, 640, 528, 2.0f, 1},
        {3, 5, 101, 77, 96, 60, 0.7f, 2},    {600, 500, 200, 100, 64, 0, 1.3f, 3}, {0, 0, 1, 1, 2, 2, 1.0f, 1},
        {10, 20, 33, 45, 40, 45, 1.0f, 3},   {0, 0, 640, 528, 640, 528, 1.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.wd << "x" << c.ht << " filter "
                                        << c.filter);
        u8 vf[7] = {8, 8, 10, 12, 10, 8, 8};
        if (c.filter == 2)
        {
            std::fill(vf, vf + 7, u8(255));
        }
        else if (c.filter == 3)
        {
            for (u8& v : vf)
            {
                v = u8(rng() % 40);
            }
        }
        GXSetCopyFilter(GX_FALSE, nullptr, c.filter != 0 ? GX_TRUE : GX_FALSE, vf);
        GXSetDispCopySrc(c.left, c.top, c.wd, c.ht);
        GXSetDispCopyDst(c.dstW, c.dstH);
        GXSetDispCopyYScale(c.scale);
        std::vector<u8> fast(size_t(c.dstW) * 2 * 1200, 0xCD), plain(fast);
        GXCopyDisp(fast.data(), GX_FALSE);
        GXCopyDispPlain(plain.data());
        EXPECT_EQ(plain, fast);
    }
}

// A clear skips a plane only where it already holds the value: after a
// draw, a clear of another colour or depth, or over a larger rectangle,
// the frame buffer is written again.
TEST_F(GXTest, RepeatedClearsLeaveTheClearValuesWherever)
{
    std::vector<u8> xfb(640 * 480 * 2);
    GXSetDispCopyDst(640, 480);
    GXSetDispCopyYScale(1.0f);
    auto copyClear = [&](u16 w, u16 h, GXColor c, u32 z) {
        GXSetCopyClear(c, z);
        GXSetDispCopySrc(0, 0, w, h);
        GXCopyDisp(xfb.data(), GX_TRUE);
    };
    const GXColor red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    PlatformTest_GXFillEfb(0xFF102030, 0x123456);
    copyClear(320, 240, red, 100);
    copyClear(320, 240, red, 100); // nothing left to do
    EXPECT_EQ(0xFFFF0000u, PlatformTest_GXReadEfb(319, 239));
    EXPECT_EQ(100u, PlatformTest_GXReadDepth(319, 239));
    Quad(10, 10, 20, 20, 0x00FF00FF);
    copyClear(320, 240, red, 100); // after a draw
    EXPECT_EQ(0xFFFF0000u, PlatformTest_GXReadEfb(15, 15));
    copyClear(320, 240, red, 200); // the same colour, another depth
    EXPECT_EQ(0xFFFF0000u, PlatformTest_GXReadEfb(15, 15));
    EXPECT_EQ(200u, PlatformTest_GXReadDepth(15, 15));
    copyClear(640, 480, red, 200); // a larger rectangle
    EXPECT_EQ(0xFFFF0000u, PlatformTest_GXReadEfb(639, 479));
    EXPECT_EQ(200u, PlatformTest_GXReadDepth(639, 479));
    copyClear(640, 480, blue, 200); // another colour
    EXPECT_EQ(0xFF0000FFu, PlatformTest_GXReadEfb(0, 0));
    PlatformTest_GXFillEfb(0xFF102030, 0x123456);
    copyClear(640, 480, blue, 200); // after a direct fill
    EXPECT_EQ(0xFF0000FFu, PlatformTest_GXReadEfb(5, 5));
    EXPECT_EQ(200u, PlatformTest_GXReadDepth(5, 5));
}

TEST_F(GXTest, TextureCopyAndHalving)
{
    // 4 x 2 pixels: ARGB values with channel means that are easy to check.
    const u32 px[2][4] = {{0xFF000000, 0xFF646464, 0x10FF0000, 0x30FF0000},
                          {0xFFC8C8C8, 0xFF101010, 0x20000000, 0x40000000}};
    for (u32 y = 0; y < 2; y++)
    {
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        for (u32 x = 0; x < 4; x++)
        {
            const u32 c = px[y][x];
            Quad(f32(x), f32(y), f32(x + 1), f32(y + 1), (c << 8) | (c >> 24));
        }
    }
    u8 half[2 * 4];
    GXSetTexCopySrc(0, 0, 4, 2);
    GXSetTexCopyDst(2, 1, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(half, GX_FALSE);
    GXDrawDone();
    const u8 expectHalf[8] = {0x4F, 0x4F, 0x4F, 0xFF, 0x80, 0, 0, 0x28};
    EXPECT_EQ(0, std::memcmp(expectHalf, half, sizeof(half)));

    u16 full[4 * 2];
    GXSetTexCopyDst(4, 2, GX_TF_RGB565, GX_FALSE);
    GXSetCopyClear(GXColor{1, 2, 3, 4}, 0x10);
    GXCopyTex(full, GX_TRUE);
    GXDrawDone();
    EXPECT_EQ(0x0000u, full[0]);
    EXPECT_EQ(u16((0x64 >> 3) << 11 | (0x64 >> 2) << 5 | (0x64 >> 3)), full[1]);
    EXPECT_EQ(0xF800u, full[2]);
    EXPECT_EQ(0x04010203u, PlatformTest_GXReadEfb(3, 1)); // cleared after the copy
    EXPECT_EQ(0x10u, PlatformTest_GXReadDepth(3, 1));

    // The copied texture samples back to the frame buffer's colours.
    PlatformTest_GXFillEfb(0, GX_MAX_Z24);
    GXTexObj obj;
    GXInitTexObj(&obj, full, 4, 2, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(obj);
    Quad(0, 0, 4, 2, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFF0000u, PlatformTest_GXReadEfb(2, 0));
}
// The texture copy against texel-by-texel sums on a random picture: both
// formats, with and without halving, rectangles at odd places and sizes,
// a destination wider than the copy and at an odd address. Bytes outside
// the copied texels keep their value.
TEST_F(GXTest, TextureCopyMatchesTexelSums)
{
    std::mt19937 rng(41);
    for (u32& c : gGXEfbColor)
    {
        c = rng();
    }
    struct Case
    {
        u16 left, top, wd, ht, dstW, dstH;
        GXTexFmt fmt;
        bool half;
    } cases[] = {
        {0, 0, 640, 528, 640, 528, GX_TF_RGBA8, false}, {0, 0, 640, 528, 320, 264, GX_TF_RGBA8, true},
        {3, 7, 101, 55, 120, 60, GX_TF_RGBA8, true},    {5, 1, 77, 33, 80, 40, GX_TF_RGB565, false},
        {1, 2, 99, 31, 64, 20, GX_TF_RGB565, true},     {630, 520, 40, 40, 16, 16, GX_TF_RGBA8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.wd << "x" << c.ht << " fmt " << int(c.fmt)
                                        << (c.half ? " halved" : ""));
        const u32 step = c.half ? 2 : 1;
        const u32 w = std::min<u32>(c.wd, GX_EFB_WIDTH - c.left), h = std::min<u32>(c.ht, GX_EFB_HEIGHT - c.top);
        const u32 outW = std::min<u32>(w / step, c.dstW), outH = std::min<u32>(h / step, c.dstH);
        const u32 bpp = c.fmt == GX_TF_RGBA8 ? 4 : 2;
        std::vector<u8> expect(size_t(c.dstW) * c.dstH * bpp + 1, 0xCD);
        for (u32 ty = 0; ty < outH; ty++)
        {
            for (u32 tx = 0; tx < outW; tx++)
            {
                u32 sum[4] = {}; // a r g b
                for (u32 dy = 0; dy < step; dy++)
                {
                    for (u32 dx = 0; dx < step; dx++)
                    {
                        const u32 px = gGXEfbColor[(c.top + ty * step + dy) * GX_EFB_WIDTH + c.left + tx * step + dx];
                        for (u32 k = 0; k < 4; k++)
                        {
                            sum[k] += (px >> (24 - 8 * k)) & 0xFF;
                        }
                    }
                }
                const u32 n = step * step;
                const u32 a = (sum[0] + n / 2) / n, r = (sum[1] + n / 2) / n, g = (sum[2] + n / 2) / n,
                          b = (sum[3] + n / 2) / n;
                u8* o = expect.data() + 1 + (size_t(ty) * c.dstW + tx) * bpp;
                if (bpp == 4)
                {
                    o[0] = u8(r);
                    o[1] = u8(g);
                    o[2] = u8(b);
                    o[3] = u8(a);
                }
                else
                {
                    const u16 v = u16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                    std::memcpy(o, &v, 2);
                }
            }
        }
        std::vector<u8> got(expect.size(), 0xCD);
        GXSetTexCopySrc(c.left, c.top, c.wd, c.ht);
        GXSetTexCopyDst(c.dstW, c.dstH, c.fmt, c.half ? GX_TRUE : GX_FALSE);
        GXCopyTex(got.data() + 1, GX_FALSE);
        GXDrawDone(); // the texels are read here, not by a draw
        EXPECT_EQ(expect, got);
    }
}
} // namespace
