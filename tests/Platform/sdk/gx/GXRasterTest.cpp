// Rasterisation: coverage (fill rule, scissor, viewport, lines), the pixel
// engine (blending, depth, alpha compare, write masks), perspective, the
// draw log and frame-buffer peeks.

#include "GXRaster.h"
#include "GXState.h"
#include "GXTestUtil.h"
#include "HostSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct FanCase
{
    const char* name;
    s32 rx, ry, rw, rh;   // the pixel rectangle the fan covers exactly
    std::vector<f32> pts; // centre, then rim points in order, closing back to the first rim point
};

// Triangles that share edges must cover each pixel once: with additive
// blending of 1 per cover, no pixel may reach 2 and the covered pixels
// must be exactly the rectangle the outer boundary encloses.
TEST_F(GXTest, SharedEdgesCoverEachPixelExactlyOnce)
{
    const FanCase cases[] = {
        {"rect split on its diagonal", 10, 20, 40, 40, {10, 20, 50, 20, 50, 60, 10, 60}},
        {"half-pixel rect", 10, 10, 10, 10, {10.5f, 10.5f, 20.5f, 10.5f, 20.5f, 20.5f, 10.5f, 20.5f}},
        {"fan from an off-grid centre", 100, 100, 37, 29, {117.3125f, 113.6875f, 100, 100, 111.4375f, 100, 137, 100,
                                                           137,       107.8125f, 137, 129, 125.5625f, 129, 100, 129,
                                                           100,       118.25f,   100, 100}},
        {"thin slivers", 200, 50, 3, 60, {201.5f, 80.0625f, 200, 50, 203, 50, 203, 110, 200, 110, 200, 50}},
    };
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    for (const FanCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformTest_GXFillEfb(0, GX_MAX_Z24);
        const u32 n = u32(c.pts.size() / 2);
        GXPrimitive prim = GX_TRIANGLEFAN;
        if (c.pts.size() == 8)
        {
            prim = GX_QUADS;
        }
        GXBegin(prim, GX_VTXFMT0, u16(n));
        for (u32 i = 0; i < n; i++)
        {
            GXPosition3f32(c.pts[2 * i], c.pts[2 * i + 1], 0.0f);
            GXColor1u32(0x01010101);
            GXTexCoord2f32(0, 0);
        }
        GXEnd();
        EXPECT_EQ(0u, PlatformTest_GXCountPixels(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT, 0x00020202, 0x00FFFFFF));
        EXPECT_EQ(u32(c.rw * c.rh), PlatformTest_GXCountPixels(c.rx, c.ry, c.rw, c.rh, 0x00010101, 0x00FFFFFF));
        EXPECT_EQ(u32(c.rw * c.rh), PlatformTest_GXCountCovered(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT, 0));
    }
}

// The rows of a triangle step its edges from row to row: every pixel it
// covers must be the one the edge functions give at the pixel's centre
// (top-left rule), for triangles of every shape, including thin slivers,
// shallow and steep edges and parts off the screen.
TEST_F(GXTest, TrianglesCoverThePixelsTheirEdgeFunctionsGive)
{
    std::mt19937 rng(7);
    std::vector<u32> covered;
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    GXSetCullMode(GX_CULL_NONE);
    u32 mismatched = 0, total = 0;
    for (int n = 0; n < 300; n++)
    {
        // Vertices on the 1/16-pixel grid the rasteriser rounds to.
        s64 X[3], Y[3];
        const s64 span = n % 3 == 0 ? 16 * 700 : (n % 3 == 1 ? 16 * 60 : 16 * 8);
        const s64 cx = s64(rng() % (16 * 640)), cy = s64(rng() % (16 * 528));
        for (int i = 0; i < 3; i++)
        {
            X[i] = cx + s64(rng() % u32(span)) - span / 2;
            Y[i] = cy + s64(rng() % u32(span)) - span / 2;
        }
        if (n % 5 == 0)
        {
            X[1] = X[0] + s64(rng() % 5); // steep sliver
        }
        if (n % 7 == 0)
        {
            Y[2] = Y[0] + s64(rng() % 5); // shallow sliver
        }
        DrawTriangleAndOrient(X, Y);
        const bool flat = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]) == 0;
        for (s64 py = 0; py < GX_EFB_HEIGHT; py++)
        {
            for (s64 px = 0; px < GX_EFB_WIDTH; px++)
            {
                const bool inside = !flat && EdgesCover(X, Y, px, py);
                const bool drawn = gGXEfbColor[py * GX_EFB_WIDTH + px] != 0;
                mismatched += inside != drawn ? 1u : 0u;
                total += inside ? 1u : 0u;
            }
        }
    }
    EXPECT_EQ(0u, mismatched);
    EXPECT_GT(total, 1000000u);
}

struct ClipCase
{
    const char* name;
    u32 sc[4];   // scissor
    f32 vp[4];   // viewport left, top, width, height
    f32 quad[4]; // quad in projection pixels
    u32 rect[4]; // covered pixels
};

TEST_F(GXTest, ScissorAndViewportClip)
{
    const ClipCase cases[] = {
        {"scissor", {10, 20, 30, 40}, {0, 0, 640, 528}, {0, 0, 640, 528}, {10, 20, 30, 40}},
        {"scissor past the frame buffer", {600, 500, 100, 100}, {0, 0, 640, 528}, {0, 0, 640, 528}, {600, 500, 40, 28}},
        {"viewport maps the projection", {0, 0, 640, 528}, {100, 50, 200, 100}, {0, 0, 640, 528}, {100, 50, 200, 100}},
        {"viewport part", {0, 0, 640, 528}, {100, 50, 200, 132}, {0, 0, 320, 264}, {100, 50, 100, 66}},
        {"quad partly off screen", {0, 0, 640, 528}, {0, 0, 640, 528}, {-5000, 500, 30000, 90000}, {0, 500, 640, 28}},
    };
    for (const ClipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformTest_GXFillEfb(0, GX_MAX_Z24);
        GXSetScissor(c.sc[0], c.sc[1], c.sc[2], c.sc[3]);
        GXSetViewport(c.vp[0], c.vp[1], c.vp[2], c.vp[3], 0.0f, 1.0f);
        Quad(c.quad[0], c.quad[1], c.quad[2], c.quad[3], 0xFFFFFFFF);
        const u32 area = c.rect[2] * c.rect[3];
        EXPECT_EQ(area, PlatformTest_GXCountCovered(c.rect[0], c.rect[1], c.rect[2], c.rect[3], 0));
        EXPECT_EQ(area, PlatformTest_GXCountCovered(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT, 0));
    }
}

TEST_F(GXTest, LinesCoverOnePixelPerStep)
{
    struct LineCase
    {
        f32 x0, y0, x1, y1;
        u32 count;
        u32 px, py; // one pixel on the line
    } cases[] = {
        {10, 10.5f, 20, 10.5f, 10, 15, 10},
        {30.5f, 40, 30.5f, 70, 30, 30, 55},
        {100, 100, 110, 110, 10, 105, 105},
    };
    for (const LineCase& c : cases)
    {
        PlatformTest_GXFillEfb(0, GX_MAX_Z24);
        GXBegin(GX_LINES, GX_VTXFMT0, 2);
        GXPosition3f32(c.x0, c.y0, 0);
        GXColor1u32(0xFFFFFFFF);
        GXTexCoord2f32(0, 0);
        GXPosition3f32(c.x1, c.y1, 0);
        GXColor1u32(0xFFFFFFFF);
        GXTexCoord2f32(0, 0);
        GXEnd();
        EXPECT_EQ(c.count, PlatformTest_GXCountCovered(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT, 0));
        EXPECT_EQ(0xFFFFFFFFu, PlatformTest_GXReadEfb(c.px, c.py));
    }
}

struct PixelCase
{
    const char* name;
    u8 blend, src, dst, logic;
    u8 zEnable, zFunc, zUpdate, zBeforeTex;
    u8 alphaComp, alphaRef;
    u8 colorUpdate, alphaUpdate, dstAlphaOn, dstAlpha;
    f32 depth;      // of the quad; the frame buffer holds depth 0.5
    u32 expectArgb; // per channel within 1
    f32 expectDepth;
};

// Source 0xC8643280 (r 200, g 100, b 50, a 128) drawn over destination
// 0xC828 5078 (a 200, r 40, g 80, b 120) at depth 0.5.
TEST_F(GXTest, PixelEngineTable)
{
    const u32 kDst = 0xC8285078;
    const PixelCase cases[] = {
        // blending
        {"no blending", GX_BM_NONE, 0, 0, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f, 0x80C86432, 0.5f},
        {"alpha blend", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 1, 0, 0,
         0.25f, 0xA4785A55, 0.5f},
        {"additive", GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f,
         0xFFF0B4AA, 0.5f},
        {"keep destination", GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f,
         kDst, 0.5f},
        {"multiply", GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f,
         0x641F1F18, 0.5f},
        {"destination alpha factors", GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS,
         0, 1, 1, 0, 0, 0.25f, 0x90A56041, 0.5f},
        {"subtract", GX_BM_SUBTRACT, 0, 0, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f, 0x48000046, 0.5f},
        {"logic xor", GX_BM_LOGIC, 0, 0, GX_LO_XOR, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f,
         0x80C86432 ^ kDst, 0.5f},
        // depth compare against 0.5
        {"less, nearer", GX_BM_NONE, 0, 0, 0, 1, GX_LESS, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f, 0x80C86432, 0.25f},
        {"less, equal", GX_BM_NONE, 0, 0, 0, 1, GX_LESS, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.5f, kDst, 0.5f},
        {"lequal, equal", GX_BM_NONE, 0, 0, 0, 1, GX_LEQUAL, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.5f, 0x80C86432, 0.5f},
        {"greater, farther", GX_BM_NONE, 0, 0, 0, 1, GX_GREATER, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.75f, 0x80C86432,
         0.75f},
        {"greater, nearer", GX_BM_NONE, 0, 0, 0, 1, GX_GREATER, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f, kDst, 0.5f},
        {"gequal, equal", GX_BM_NONE, 0, 0, 0, 1, GX_GEQUAL, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.5f, 0x80C86432, 0.5f},
        {"equal, nearer", GX_BM_NONE, 0, 0, 0, 1, GX_EQUAL, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f, kDst, 0.5f},
        {"nequal, nearer", GX_BM_NONE, 0, 0, 0, 1, GX_NEQUAL, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f, 0x80C86432, 0.25f},
        {"never", GX_BM_NONE, 0, 0, 0, 1, GX_NEVER, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f, kDst, 0.5f},
        {"always, farther", GX_BM_NONE, 0, 0, 0, 1, GX_ALWAYS, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.75f, 0x80C86432,
         0.75f},
        {"test without update", GX_BM_NONE, 0, 0, 0, 1, GX_LESS, 0, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.25f, 0x80C86432,
         0.5f},
        {"depth off: no test, no write", GX_BM_NONE, 0, 0, 0, 0, GX_NEVER, 1, 1, GX_ALWAYS, 0, 1, 1, 0, 0, 0.75f,
         0x80C86432, 0.5f},
        // alpha compare (source alpha 128) and the depth location
        {"alpha passes", GX_BM_NONE, 0, 0, 0, 1, GX_LESS, 1, 0, GX_GEQUAL, 128, 1, 1, 0, 0, 0.25f, 0x80C86432, 0.25f},
        {"alpha fails, late depth", GX_BM_NONE, 0, 0, 0, 1, GX_LESS, 1, 0, GX_GEQUAL, 129, 1, 1, 0, 0, 0.25f, kDst,
         0.5f},
        {"alpha fails, early depth", GX_BM_NONE, 0, 0, 0, 1, GX_LESS, 1, 1, GX_GEQUAL, 129, 1, 1, 0, 0, 0.25f, kDst,
         0.25f},
        // write masks
        {"colour update off", GX_BM_NONE, 0, 0, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 0, 1, 0, 0, 0.25f, 0x80285078,
         0.5f},
        {"alpha update off", GX_BM_NONE, 0, 0, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 0, 0, 0, 0.25f, 0xC8C86432,
         0.5f},
        {"constant destination alpha", GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, 0, 0, GX_ALWAYS, 0, 1, GX_ALWAYS, 0, 1, 1, 1,
         0x33, 0.25f, 0x33C86432, 0.5f},
    };
    for (const PixelCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformTest_GXFillEfb(kDst, Z24(0.5f));
        GXSetBlendMode(GXBlendMode(c.blend), GXBlendFactor(c.src), GXBlendFactor(c.dst), GXLogicOp(c.logic));
        GXSetZMode(c.zEnable, GXCompare(c.zFunc), c.zUpdate);
        GXSetZCompLoc(c.zBeforeTex);
        GXSetAlphaCompare(GXCompare(c.alphaComp), c.alphaRef, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetColorUpdate(c.colorUpdate);
        GXSetAlphaUpdate(c.alphaUpdate);
        GXSetDstAlpha(c.dstAlphaOn, c.dstAlpha);
        Quad(16, 16, 24, 24, 0xC8643280, c.depth);
        const u32 got = PlatformTest_GXReadEfb(20, 20);
        for (int sh = 0; sh < 32; sh += 8)
        {
            const int g = int((got >> sh) & 0xFF);
            const int e = int((c.expectArgb >> sh) & 0xFF);
            EXPECT_NEAR(e, g, 1) << "channel at bit " << sh << ", got " << std::hex << got;
        }
        EXPECT_EQ(Z24(c.expectDepth), PlatformTest_GXReadDepth(20, 20));
        // Outside the quad nothing changes.
        EXPECT_EQ(kDst, PlatformTest_GXReadEfb(30, 20));
    }
}

TEST_F(GXTest, AlphaCompareJoinsTwoReferences)
{
    struct Case
    {
        u8 comp0, ref0, op, comp1, ref1;
        bool drawn; // source alpha 128
    } cases[] = {
        {GX_ALWAYS, 0, GX_AOP_AND, GX_GEQUAL, 100, true}, // the game's alpha discard form
        {GX_ALWAYS, 0, GX_AOP_AND, GX_GEQUAL, 200, false},   {GX_GREATER, 200, GX_AOP_OR, GX_LESS, 130, true},
        {GX_GREATER, 200, GX_AOP_OR, GX_LESS, 100, false},   {GX_LEQUAL, 128, GX_AOP_XOR, GX_GEQUAL, 128, false},
        {GX_LEQUAL, 128, GX_AOP_XNOR, GX_GEQUAL, 128, true},
    };
    for (const Case& c : cases)
    {
        PlatformTest_GXFillEfb(0, GX_MAX_Z24);
        GXSetAlphaCompare(GXCompare(c.comp0), c.ref0, GXAlphaOp(c.op), GXCompare(c.comp1), c.ref1);
        Quad(0, 0, 4, 4, 0xFFFFFF80);
        EXPECT_EQ(c.drawn ? 16u : 0u, PlatformTest_GXCountCovered(0, 0, 8, 8, 0));
    }
}

TEST_F(GXTest, CullingByScreenWinding)
{
    struct Case
    {
        GXCullMode mode;
        bool clockwiseDrawn, counterDrawn;
    } cases[] = {
        {GX_CULL_NONE, true, true},
        {GX_CULL_BACK, true, false},
        {GX_CULL_FRONT, false, true},
        {GX_CULL_ALL, false, false},
    };
    for (const Case& c : cases)
    {
        PlatformTest_GXFillEfb(0, GX_MAX_Z24);
        GXSetCullMode(c.mode);
        Quad(0, 0, 10, 10, 0xFFFFFFFF);  // clockwise on screen
        Quad(20, 10, 30, 0, 0xFFFFFFFF); // the same, mirrored: counter-clockwise
        EXPECT_EQ(c.clockwiseDrawn ? 100u : 0u, PlatformTest_GXCountCovered(0, 0, 10, 10, 0));
        EXPECT_EQ(c.counterDrawn ? 100u : 0u, PlatformTest_GXCountCovered(20, 0, 10, 10, 0));
        GXCullMode back;
        GXGetCullMode(&back);
        EXPECT_EQ(c.mode, back);
    }
}

// A wall receding to the right under a 90-degree perspective: its texture
// changes from black to white at the wall's middle in space, which lies on
// the screen centre, not at the middle of its projected span.
TEST_F(GXTest, PerspectiveProjectionIsCorrectPerPixel)
{
    const f32 n = 1.0f, f = 100.0f;
    Mtx44 p = {};
    p[0][0] = 1.0f;
    p[1][1] = 1.0f;
    p[2][2] = -n / (f - n);
    p[2][3] = -(f * n) / (f - n);
    p[3][2] = -1.0f;
    GXSetProjection(p, GX_PERSPECTIVE);
    const u16 texels[2] = {0x0000, 0xFFFF}; // black | white
    GXTexObj obj;
    GXInitTexObj(&obj, texels, 2, 1, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(obj);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);

    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const f32 v[4][5] = {{-1, 0.5f, -2, 0, 0}, {1, 0.5f, -6, 1, 0}, {1, -0.5f, -6, 1, 1}, {-1, -0.5f, -2, 0, 1}};
    for (const auto& q : v)
    {
        GXPosition3f32(q[0], q[1], q[2]);
        GXColor1u32(0xFFFFFFFF);
        GXTexCoord2f32(q[3], q[4]);
    }
    GXEnd();

    // Left edge at x = 160 (-1 / 2), right edge at 373.3 (1 / 6), the
    // middle of the wall (x 0, z -4) at 320.
    const u32 row = 264;
    EXPECT_EQ(0u, PlatformTest_GXReadEfb(150, row) & 0xFFFFFF);
    EXPECT_EQ(0xFF000000u, PlatformTest_GXReadEfb(165, row));
    EXPECT_EQ(0xFF000000u, PlatformTest_GXReadEfb(300, row)); // white under affine mapping
    EXPECT_EQ(0xFFFFFFFFu, PlatformTest_GXReadEfb(325, row));
    EXPECT_EQ(0xFFFFFFFFu, PlatformTest_GXReadEfb(370, row));
    EXPECT_EQ(0u, PlatformTest_GXReadEfb(380, row) & 0xFFFFFF);
    // Depth at the screen centre: z/w = (-n/(f-n) * -4 - f n/(f-n)) / 4.
    const f64 zw = (-n / (f - n) * -4.0 - (f * n) / (f - n)) / 4.0;
    u32 z = 0;
    GXPeekZ(320, u16(row), &z);
    EXPECT_NEAR((1.0 + zw) * f64(GX_MAX_Z24), f64(z), f64(GX_MAX_Z24) * 2e-3);
}

TEST_F(GXTest, NearPlaneClipsGeometryBehindTheEye)
{
    Mtx44 p = {};
    p[0][0] = 1.0f;
    p[1][1] = 1.0f;
    p[2][2] = -1.0f / 99.0f;
    p[2][3] = -100.0f / 99.0f;
    p[3][2] = -1.0f;
    GXSetProjection(p, GX_PERSPECTIVE);
    // A floor quad from in front of the camera to behind it: only the part
    // in front (below the horizon, the lower half of the screen) is drawn.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const f32 v[4][3] = {{-50, -1, 5}, {50, -1, 5}, {50, -1, -50}, {-50, -1, -50}};
    for (const auto& q : v)
    {
        GXPosition3f32(q[0], q[1], q[2]);
        GXColor1u32(0xFFFFFFFF);
        GXTexCoord2f32(0, 0);
    }
    GXEnd();
    EXPECT_EQ(0u, PlatformTest_GXCountCovered(0, 0, GX_EFB_WIDTH, 264, 0));
    EXPECT_EQ(640u * 200u, PlatformTest_GXCountCovered(0, 328, GX_EFB_WIDTH, 200, 0));
}

TEST_F(GXTest, PeekSeesWhatWasDrawn)
{
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    Quad(50, 60, 70, 80, 0x11223344, 0.25f);
    struct Case
    {
        GXAlphaReadMode mode;
        u32 expect;
    } cases[] = {{GX_READ_NONE, 0x44112233}, {GX_READ_FF, 0xFF112233}, {GX_READ_00, 0x00112233}};
    for (const Case& c : cases)
    {
        GXPokeAlphaRead(c.mode);
        u32 argb = 0xDEADBEEF;
        GXPeekARGB(55, 65, &argb);
        EXPECT_EQ(c.expect, argb);
    }
    u32 outside = 0xDEADBEEF;
    GXPeekARGB(49, 65, &outside);
    EXPECT_EQ(0u, outside);
    u32 z = 0;
    GXPeekZ(55, 65, &z);
    EXPECT_EQ(Z24(0.25f), z);
    GXPeekZ(45, 65, &z);
    EXPECT_EQ(u32(GX_MAX_Z24), z);
}

TEST_F(GXTest, DrawLogRecordsEachSubmissionPerFrame)
{
    u16 xfb[16 * 16];
    GXSetDispCopySrc(0, 0, 16, 16);
    GXSetDispCopyDst(16, 16);

    Quad(0, 0, 4, 4, 0xFFFFFFFF); // log off: not recorded
    PlatformTest_GXSetDrawLog(true);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    Quad(10, 10, 13, 12, 0xFFFFFFFF);
    GXCopyDisp(xfb, GX_TRUE);
    Quad(0, 0, 2, 2, 0xFFFFFFFF);

    const std::vector<GXDrawLogEntry>& log = PlatformTest_GXDrawLog();
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ(0u, log[0].frame);
    EXPECT_EQ(GX_QUADS, log[0].primitive);
    EXPECT_EQ(4u, log[0].vertexCount);
    EXPECT_EQ(16u, log[0].pixelsWritten);
    EXPECT_EQ(GX_BM_NONE, log[0].blendType);
    EXPECT_EQ(0u, log[1].frame);
    EXPECT_EQ(6u, log[1].pixelsWritten);
    EXPECT_EQ(GX_BM_BLEND, log[1].blendType);
    EXPECT_EQ(GX_BL_ONE, log[1].blendDst);
    EXPECT_EQ(1u, log[2].frame);
    EXPECT_EQ(1u, PlatformTest_GXFrame());
}

// While discarding, nothing reaches the buffers: a quad leaves the frame
// buffer as it was, and a display copy with clear neither writes the
// external buffer nor clears; frames are still counted. Switched off,
// drawing works again, and a reset switches it off.
TEST_F(GXTest, DiscardDropsDrawsCopiesAndFills)
{
    u16 xfb[16 * 16];
    std::fill(std::begin(xfb), std::end(xfb), u16(0x1234));
    GXSetDispCopySrc(0, 0, 16, 16);
    GXSetDispCopyDst(16, 16);
    PlatformTest_GXFillEfb(0xFF102030, GX_MAX_Z24);

    PlatformTest_GXSetDiscard(true);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(0xFF102030u, PlatformTest_GXReadEfb(4, 4));
    GXCopyDisp(xfb, GX_TRUE);
    EXPECT_EQ(u16(0x1234), xfb[0]);
    EXPECT_EQ(0xFF102030u, PlatformTest_GXReadEfb(4, 4));
    EXPECT_EQ(1u, PlatformTest_GXFrame());

    PlatformTest_GXSetDiscard(false);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, PlatformTest_GXReadEfb(4, 4) | 0xFF000000u);

    PlatformTest_GXSetDiscard(true);
    PlatformTest_GXReset();
    Setup2D();
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFu, PlatformTest_GXReadEfb(4, 4) & 0xFFFFFFu);
}

TEST_F(GXTest, SetupCallsAreRecorded)
{
    GXSetMisc(GX_MT_XF_FLUSH, 8);
    EXPECT_EQ(8u, PlatformTest_GXMisc(GX_MT_XF_FLUSH));

    static u16 seen;
    seen = 0;
    GXDrawSyncCallback cb = [](u16 token) { seen = token; };
    EXPECT_EQ(nullptr, GXSetDrawSyncCallback(cb));
    GXSetDrawSync(7);
    EXPECT_EQ(7u, seen);
    EXPECT_EQ(cb, GXSetDrawSyncCallback(nullptr));
}
} // namespace

// Large triangles are drawn by several host threads in bands of rows: the
// frame buffer, the depth buffer and the pixel counts come out the same for
// one thread and for several, with flat colour, with a texture blended over
// the picture, and with depth tests.
TEST_F(GXTest, TrianglesDrawTheSamePixelsWhateverTheThreadCount)
{
    std::vector<u8> texels(32 * 32 * 4);
    std::mt19937 tex(5);
    for (u8& t : texels)
    {
        t = u8(tex());
    }
    GXTexObj obj;
    GXInitTexObj(&obj, texels.data(), 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_MIRROR, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);

    auto draw = [&](u32 threads, std::vector<u32>& color, std::vector<u32>& depth, std::vector<u32>& metric) {
        HostEditSettings().gxThreads = threads;
        PlatformTest_GXReset();
        Setup2D();
        PlatformTest_GXFillEfb(0xFF203040, GX_MAX_Z24);
        std::mt19937 rng(27);
        auto coord = [&](f32 range) { return f32(rng() % 100000) / 100000.0f * range; };
        for (int config = 0; config < 3; config++)
        {
            if (config >= 1)
            {
                UseTexture(obj);
                GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
            }
            if (config == 2)
            {
                GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
            }
            for (int t = 0; t < 12; t++)
            {
                GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                for (int v = 0; v < 3; v++)
                {
                    GXPosition3f32(coord(800.0f) - 80.0f, coord(700.0f) - 80.0f, -coord(1.0f));
                    GXColor1u32(rng() | 0x40u);
                    GXTexCoord2f32(coord(4.0f) - 1.0f, coord(4.0f) - 1.0f);
                }
                GXEnd();
            }
        }
        GXDrawDone();
        color.assign(gGXEfbColor, gGXEfbColor + GX_EFB_WIDTH * GX_EFB_HEIGHT);
        depth.assign(gGXEfbDepth, gGXEfbDepth + GX_EFB_WIDTH * GX_EFB_HEIGHT);
        metric.assign(gGXState.pixMetric, gGXState.pixMetric + 4);
    };
    std::vector<u32> c1, d1, m1;
    draw(1, c1, d1, m1);
    EXPECT_GT(m1[0] + m1[3], 100000u); // the triangles are large enough to be split
    for (u32 threads : {2u, 3u, 8u})
    {
        std::vector<u32> c, d, m;
        draw(threads, c, d, m);
        EXPECT_TRUE(c == c1) << threads << " threads";
        EXPECT_TRUE(d == d1) << threads << " threads";
        EXPECT_EQ(m1, m) << threads << " threads";
    }
    HostEditSettings().gxThreads = 0;
}

// The frame buffer and the pixel metrics after draw (from a reset and the
// 2-D state), drawn by the general path alone or by the direct loops of
// the common configurations.
class GXDirectTest : public GXTest
{
protected:
    struct Drawn
    {
        std::vector<u32> color, depth, metric, pixels; // pixels: each logged draw's, with the draw log on
    };
    template <class Draw>
    static Drawn DrawnBy(bool reference, const Draw& draw)
    {
        GXRasterSetReferenceOnly(reference);
        PlatformTest_GXReset();
        Setup2D();
        draw();
        GXDrawDone();
        Drawn r;
        r.color.assign(gGXEfbColor, gGXEfbColor + GX_EFB_WIDTH * GX_EFB_HEIGHT);
        r.depth.assign(gGXEfbDepth, gGXEfbDepth + GX_EFB_WIDTH * GX_EFB_HEIGHT);
        r.metric.assign(gGXState.pixMetric, gGXState.pixMetric + 4);
        for (const GXDrawLogEntry& e : PlatformTest_GXDrawLog())
        {
            r.pixels.push_back(e.pixelsWritten);
        }
        GXRasterSetReferenceOnly(false);
        return r;
    }
    // Both ways the same, bytes and counts, over more than a few pixels;
    // returns the general path's.
    template <class Draw>
    static Drawn ExpectDirectAsGeneral(const Draw& draw)
    {
        const Drawn ref = DrawnBy(true, draw);
        const Drawn fast = DrawnBy(false, draw);
        EXPECT_GT(ref.metric[0] + ref.metric[3], 100000u);
        EXPECT_TRUE(ref.color == fast.color);
        EXPECT_TRUE(ref.depth == fast.depth);
        EXPECT_EQ(ref.metric, fast.metric);
        EXPECT_EQ(ref.pixels, fast.pixels);
        return ref;
    }
};

// The direct loops of the common configurations must give the bytes of the
// general pixel path: random triangles under random states (the common
// ones and their near misses), perspective and flat, every colour and
// depth byte, the pixel metrics and each batch's pixel count compared.
TEST_F(GXDirectTest, CommonConfigurationsMatchTheGeneralPath)
{
    std::vector<u8> rgba(16 * 8 * 4);
    std::vector<u8> i8(32 * 32);
    std::mt19937 fill(5);
    for (u8& b : rgba)
    {
        b = u8(fill());
    }
    for (u8& b : i8)
    {
        b = u8(fill());
    }
    // And one with levels, drawn between two of them.
    std::vector<u8> mips(GXGetTexBufferSize(16, 16, GX_TF_RGBA8, GX_TRUE, 5));
    for (u8& b : mips)
    {
        b = u8(fill());
    }
    GXTexObj objs[3];
    GXInitTexObj(&objs[0], rgba.data(), 16, 8, GX_TF_RGBA8, GX_REPEAT, GX_CLAMP, GX_FALSE);
    GXInitTexObj(&objs[1], i8.data(), 32, 32, GX_TF_I8, GX_MIRROR, GX_REPEAT, GX_FALSE);
    GXInitTexObj(&objs[2], mips.data(), 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_TRUE);

    const auto draw = [&] {
        PlatformTest_GXSetDrawLog(true);
        PlatformTest_GXFillEfb(0x80203040, GX_MAX_Z24 / 2);
        std::mt19937 rng(91);
        auto pick = [&](u32 n) { return u32(rng() % n); };
        auto coord = [&](f32 range) { return f32(rng() % 100000) / 100000.0f * range; };
        static const GXTevMode kTev[] = {GX_REPLACE, GX_MODULATE, GX_MODULATE, GX_DECAL, GX_PASSCLR};
        static const GXCompare kZ[] = {GX_LEQUAL, GX_LEQUAL, GX_ALWAYS, GX_LESS, GX_GEQUAL};
        for (int batch = 0; batch < 120; batch++)
        {
            const bool persp = pick(2) == 0;
            SetMixedProjection(persp);
            const u32 which = pick(3);
            GXTexObj& obj = objs[which];
            const GXTexFilter filter = pick(2) ? GX_LINEAR : GX_NEAR;
            if (which == 2)
            {
                GXInitTexObjLOD(&obj, filter == GX_LINEAR ? GX_LIN_MIP_LIN : GX_NEAR_MIP_LIN, filter, 0.0f, 4.0f,
                                coord(3.0f), GX_FALSE, GX_FALSE, GX_ANISO_1);
            }
            else
            {
                GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            }
            GXLoadTexObj(&obj, GX_TEXMAP0);
            const bool textured = pick(8) != 0;
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, textured ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                          pick(6) ? GX_COLOR0A0 : GX_COLOR_NULL);
            GXSetTevOp(GX_TEVSTAGE0, kTev[pick(5)]);
            GXSetNumChans(pick(6) ? 1 : 0);
            switch (pick(6))
            {
            case 0:
                GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
                break;
            case 1:
            case 2:
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
                break;
            // The additive and multiplying passes.
            case 3:
                GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
                break;
            case 4:
                GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, GX_LO_NOOP);
                break;
            default:
                GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA, GX_LO_NOOP);
                break;
            }
            GXSetZMode(pick(4) != 0, kZ[pick(5)], pick(5) != 0);
            GXSetZCompLoc(pick(2) == 0);
            GXSetColorUpdate(pick(8) != 0);
            GXSetAlphaUpdate(pick(4) != 0);
            GXSetAlphaCompare(pick(6) ? GX_ALWAYS : GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0);
            GXSetFog(pick(8) ? GX_FOG_NONE : GX_FOG_ORTHO_LIN, 0.2f, 0.8f, 0.0f, 1.0f, GXColor{10, 200, 30, 255});
            const int tris = 1 + int(pick(3));
            // Flat triangles at a few depths meet earlier ones (and the
            // clear) at equal depth.
            const bool level = pick(2) == 0;
            f32 depth = 0.0f;
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, u16(3 * tris));
            for (int v = 0; v < 3 * tris; v++)
            {
                if (v % 3 == 0)
                {
                    depth = f32(1 + pick(3)) * 0.25f;
                }
                if (persp)
                {
                    GXPosition3f32(coord(6.0f) - 3.0f, coord(4.0f) - 2.0f, -1.5f - coord(8.0f));
                }
                else
                {
                    GXPosition3f32(coord(800.0f) - 80.0f, coord(700.0f) - 80.0f, level ? -depth : -coord(1.0f));
                }
                GXColor1u32(rng());
                // Now and then coordinates far past the texture's range.
                const f32 range = batch % 8 == 7 ? 6.0e8f : 6.0f;
                GXTexCoord2f32(coord(range) - range / 2, coord(range) - range / 2);
            }
            GXEnd();
        }
    };
    const Drawn ref = ExpectDirectAsGeneral(draw);
    EXPECT_GT(ref.metric[0] + ref.metric[3], 1000000u);
    EXPECT_EQ(ref.pixels.size(), 120u);
}

// Passes of one colour at one depth that every pixel passes are filled a
// row at a time: the same bytes and counts as the general path, on the
// screen and in perspective (a quad facing the eye), under each depth
// mode, write mask and constant alpha, and with no colour channel at all.
TEST_F(GXDirectTest, FlatPassesMatchTheGeneralPath)
{
    struct Case
    {
        bool persp;
        bool zEnable;
        GXCompare zFunc;
        bool zUpdate, zEarly;
        bool colorUpdate, alphaUpdate, dstAlpha;
        u8 chans;
    };
    static const Case kCases[] = {
        {false, true, GX_ALWAYS, true, true, true, true, false, 1},
        {false, true, GX_ALWAYS, true, false, true, false, false, 1},
        {false, true, GX_ALWAYS, false, true, false, true, true, 1},
        {false, false, GX_LESS, true, true, true, true, false, 0},
        {false, true, GX_LEQUAL, true, true, true, true, false, 1},
        {true, true, GX_ALWAYS, true, true, true, true, false, 1},
        {true, false, GX_ALWAYS, false, false, true, true, true, 1},
        {true, true, GX_GREATER, true, true, true, true, false, 1},
        {true, true, GX_ALWAYS, true, true, true, true, false, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.persp ? "perspective" : "screen") + " z " + std::to_string(c.zEnable) + "/" +
                     std::to_string(c.zFunc) + "/" + std::to_string(c.zUpdate) + " chans " + std::to_string(c.chans));
        ExpectDirectAsGeneral([&] {
            PlatformTest_GXFillEfb(0x80203040, GX_MAX_Z24 / 3);
            // Some pixels differ from the rest, so that a test that is
            // not passed everywhere shows.
            for (u32 i = 0; i < GX_EFB_WIDTH * GX_EFB_HEIGHT; i += 7)
            {
                gGXEfbColor[i] = i * 2654435761u;
                gGXEfbDepth[i] = (i * 40503u) & GX_MAX_Z24;
            }
            SetMixedProjection(c.persp);
            GXSetNumChans(c.chans);
            GXSetZMode(c.zEnable, c.zFunc, c.zUpdate);
            GXSetZCompLoc(c.zEarly);
            GXSetColorUpdate(c.colorUpdate);
            GXSetAlphaUpdate(c.alphaUpdate);
            GXSetDstAlpha(c.dstAlpha, 0x5A);
            if (c.persp)
            {
                GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                const f32 v[4][2] = {{-3.0f, -2.0f}, {2.5f, -2.0f}, {2.5f, 3.0f}, {-3.0f, 3.0f}};
                for (const auto& q : v)
                {
                    GXPosition3f32(q[0], q[1], -4.0f);
                    GXColor1u32(0xC08040A0);
                    GXTexCoord2f32(0.0f, 0.0f);
                }
                GXEnd();
            }
            else
            {
                Quad(37.0f, 11.0f, 611.0f, 500.0f, 0xC08040A0, 0.25f);
            }
        });
    }
}

// Rows of one colour across a surface seen at an angle in perspective
// (the colour stepped over 1/w, which changes along every row) are filled
// where the rounding keeps every pixel's channels the same: the bytes and
// counts of the general path, channels at 0 and 255 and between, depth
// written with "always" or not tested, under write masks; the far rows,
// where 1/w spreads too widely for that, and a colour that changes
// across the surface, are shaded pixel by pixel as before.
TEST_F(GXDirectTest, OneColourRowsInPerspectiveMatchTheGeneralPath)
{
    struct Case
    {
        u32 rgba[4];
        bool zEnable, zUpdate;
        bool colorUpdate, alphaUpdate;
    };
    static const Case kCases[] = {
        {{0x5A96E6FF, 0x5A96E6FF, 0x5A96E6FF, 0x5A96E6FF}, true, true, true, true},
        {{0x00FF0080, 0x00FF0080, 0x00FF0080, 0x00FF0080}, false, false, true, true},
        {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, true, false, true, false},
        {{0x01020304, 0x01020304, 0x01020304, 0x01020304}, true, true, false, true},
        {{0x5A96E6FF, 0x5A96E6FF, 0x5A97E6FF, 0x5A96E6FF}, true, true, true, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.rgba[0] << " z " << c.zEnable << c.zUpdate);
        ExpectDirectAsGeneral([&] {
            PlatformTest_GXFillEfb(0x80203040, GX_MAX_Z24 / 3);
            SetMixedProjection(true);
            GXSetNumChans(1);
            GXSetZMode(c.zEnable, GX_ALWAYS, c.zUpdate);
            GXSetZCompLoc(GX_TRUE);
            GXSetColorUpdate(c.colorUpdate);
            GXSetAlphaUpdate(c.alphaUpdate);
            // A floor from near the eye to the far plane, and a wall
            // turned away to the side.
            const f32 quads[2][4][3] = {
                {{-3.0f, -1.0f, -1.2f}, {3.0f, -1.0f, -1.2f}, {3.0f, -1.0f, -99.0f}, {-3.0f, -1.0f, -99.0f}},
                {{-1.0f, -2.0f, -1.002f}, {0.5f, -2.0f, -99.0f}, {0.5f, 2.0f, -99.0f}, {-1.0f, 2.0f, -1.002f}},
            };
            for (const auto& q : quads)
            {
                GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                for (u32 v = 0; v < 4; v++)
                {
                    GXPosition3f32(q[v][0], q[v][1], q[v][2]);
                    GXColor1u32(c.rgba[v]);
                    GXTexCoord2f32(0.0f, 0.0f);
                }
                GXEnd();
            }
        });
    }
}

namespace
{
// A w x h RGBA8 texture's bytes, random from seed.
std::vector<u8> RandomRgba8(u16 w, u16 h, u32 seed)
{
    std::vector<u8> rgba(GXGetTexBufferSize(w, h, GX_TF_RGBA8, GX_FALSE, 0));
    std::mt19937 fill(seed);
    for (u8& b : rgba)
    {
        b = u8(fill());
    }
    return rgba;
}
} // namespace

// A stage written out by hand that passes its texture's colour, with the
// texel's alpha or a constant one (the glow's "put the saved quarter back"
// pass), is drawn as a replacing texture: the bytes and counts of the
// general path, in perspective and on the screen, blended or not; stages
// that differ from it in one input, the bias, the scale, the subtraction
// or where the result goes are drawn as programmes, the same bytes too.
TEST_F(GXDirectTest, StagesPassingTheirTextureMatchTheGeneralPath)
{
    std::vector<u8> rgba = RandomRgba8(32, 16, 17);
    GXTexObj obj;
    GXInitTexObj(&obj, rgba.data(), 32, 16, GX_TF_RGBA8, GX_CLAMP, GX_REPEAT, GX_FALSE);
    struct Case
    {
        const char* name;
        GXTevColorArg a, d;
        GXTevAlphaArg alphaD;
        GXTevKAlphaSel kalpha;
        GXTevBias bias;
        GXTevScale scale;
        GXTevOp op;
        GXTevRegID out;
    };
    static const Case kCases[] = {
        {"konst alpha 1", GX_CC_ZERO, GX_CC_TEXC, GX_CA_KONST, GX_TEV_KASEL_1, GX_TB_ZERO, GX_CS_SCALE_1, GX_TEV_ADD,
         GX_TEVPREV},
        {"konst alpha 3/8", GX_CC_ZERO, GX_CC_TEXC, GX_CA_KONST, GX_TEV_KASEL_3_8, GX_TB_ZERO, GX_CS_SCALE_1,
         GX_TEV_ADD, GX_TEVPREV},
        {"texture alpha", GX_CC_ZERO, GX_CC_TEXC, GX_CA_TEXA, GX_TEV_KASEL_1, GX_TB_ZERO, GX_CS_SCALE_1, GX_TEV_ADD,
         GX_TEVPREV},
        {"zero alpha", GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_TEV_KASEL_1, GX_TB_ZERO, GX_CS_SCALE_1, GX_TEV_ADD,
         GX_TEVPREV},
        {"a reads the texture", GX_CC_TEXC, GX_CC_TEXC, GX_CA_KONST, GX_TEV_KASEL_1, GX_TB_ZERO, GX_CS_SCALE_1,
         GX_TEV_ADD, GX_TEVPREV},
        {"d the half", GX_CC_ZERO, GX_CC_HALF, GX_CA_KONST, GX_TEV_KASEL_1, GX_TB_ZERO, GX_CS_SCALE_1, GX_TEV_ADD,
         GX_TEVPREV},
        {"bias", GX_CC_ZERO, GX_CC_TEXC, GX_CA_KONST, GX_TEV_KASEL_1, GX_TB_SUBHALF, GX_CS_SCALE_1, GX_TEV_ADD,
         GX_TEVPREV},
        {"scale", GX_CC_ZERO, GX_CC_TEXC, GX_CA_TEXA, GX_TEV_KASEL_1, GX_TB_ZERO, GX_CS_SCALE_2, GX_TEV_ADD,
         GX_TEVPREV},
        {"subtract", GX_CC_ZERO, GX_CC_TEXC, GX_CA_TEXA, GX_TEV_KASEL_1, GX_TB_ZERO, GX_CS_SCALE_1, GX_TEV_SUB,
         GX_TEVPREV},
        {"to a register", GX_CC_ZERO, GX_CC_TEXC, GX_CA_KONST, GX_TEV_KASEL_1, GX_TB_ZERO, GX_CS_SCALE_1, GX_TEV_ADD,
         GX_TEVREG0},
    };
    for (const Case& c : kCases)
    {
        for (int pass = 0; pass < 3; pass++)
        {
            SCOPED_TRACE(std::string(c.name) + " pass " + std::to_string(pass));
            ExpectDirectAsGeneral([&] {
                PlatformTest_GXFillEfb(0x80203040, GX_MAX_Z24);
                SetMixedProjection(pass == 2);
                GXInitTexObjLOD(&obj, pass == 1 ? GX_LINEAR : GX_NEAR, pass == 1 ? GX_LINEAR : GX_NEAR, 0, 0, 0,
                                GX_FALSE, GX_FALSE, GX_ANISO_1);
                GXLoadTexObj(&obj, GX_TEXMAP0);
                GXSetNumChans(0);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
                GXSetTevColorIn(GX_TEVSTAGE0, c.a, GX_CC_ZERO, GX_CC_ZERO, c.d);
                GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, c.alphaD);
                GXSetTevColorOp(GX_TEVSTAGE0, c.op, c.bias, c.scale, GX_TRUE, c.out);
                GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, c.out);
                GXSetTevKAlphaSel(GX_TEVSTAGE0, c.kalpha);
                GXSetZMode(pass == 2, GX_LEQUAL, GX_TRUE);
                GXSetBlendMode(pass == 1 ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
                GXSetFog(pass == 1 ? GX_FOG_ORTHO_LIN : GX_FOG_NONE, 0.2f, 0.8f, 0.0f, 1.0f, GXColor{10, 200, 30, 255});
                GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                const f32 screen[4][3] = {{20, 10, -0.3f}, {620, 30, -0.6f}, {600, 510, -0.9f}, {10, 490, -0.5f}};
                const f32 eye[4][3] = {{-3, -2, -1.5f}, {3, -2, -3}, {3, 2, -9}, {-3, 2, -4}};
                const f32 uv[4][2] = {{0, 0}, {1.3f, 0}, {1.3f, 2.1f}, {0, 2.1f}};
                for (u32 v = 0; v < 4; v++)
                {
                    const f32* q = pass == 2 ? eye[v] : screen[v];
                    GXPosition3f32(q[0], q[1], q[2]);
                    GXColor1u32(0xC08040A0);
                    GXTexCoord2f32(uv[v][0], uv[v][1]);
                }
                GXEnd();
            });
        }
    }
}

// Programmes of several stages over many stepped attributes (up to five
// texture coordinates and two colour channels: 2 to 18 attributes), each
// row's runs stepped with another row's: the same bytes and counts as the
// general path, on the screen and in perspective, with and without depth
// and fog, over a quad and triangles of many row lengths.
//
// The textures: one no wider than the samplers' windows, wider ones
// clamped and repeated (which hand their texels to the combiner in its
// 16-bit form), and one repeated at a size that is not a power of two
// (which does not), alone or for one stage of a programme whose others
// do. Flat on the screen, rectangles along the rows read the textures as
// the glow's passes do: at 2.5 and 2 times their size, at their size and
// magnified.
TEST_F(GXDirectTest, ProgrammesOfManyCoordinatesMatchTheGeneralPath)
{
    struct Texture
    {
        u16 w, h;
        GXTexWrapMode s, t;
    };
    static const Texture kTextures[] = {{32, 16, GX_CLAMP, GX_CLAMP},
                                        {256, 128, GX_CLAMP, GX_CLAMP},
                                        {128, 64, GX_REPEAT, GX_REPEAT},
                                        {96, 40, GX_REPEAT, GX_CLAMP}};
    std::vector<u8> rgba[4];
    GXTexObj objs[4];
    for (u32 t = 0; t < 4; t++)
    {
        const Texture& x = kTextures[t];
        rgba[t] = RandomRgba8(x.w, x.h, 23 + t);
        GXInitTexObj(&objs[t], rgba[t].data(), x.w, x.h, GX_TF_RGBA8, x.s, x.t, GX_FALSE);
        GXInitTexObjLOD(&objs[t], GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
    struct Case
    {
        u8 texGens, chans;
        bool persp, depth, fog;
        u8 tex;
        bool other; // the second stage's taps from the last texture
    };
    static const Case kCases[] = {
        {5, 0, false, false, false, 0, false}, {5, 0, false, true, true, 0, false},
        {5, 1, true, true, false, 0, false},   {4, 2, false, false, true, 0, false},
        {5, 2, true, false, false, 0, false},  {1, 2, false, true, false, 0, false},
        {1, 0, true, false, true, 0, false},   {3, 1, false, false, false, 0, false},
        {5, 0, false, false, false, 1, false}, {2, 0, false, false, false, 1, false},
        {5, 1, true, true, true, 1, false},    {2, 0, false, false, true, 2, false},
        {5, 0, false, true, false, 2, false},  {2, 0, false, false, false, 3, false},
        {5, 0, false, false, false, 1, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE("texgens " + std::to_string(c.texGens) + " chans " + std::to_string(c.chans) + " persp " +
                     std::to_string(c.persp) + " depth " + std::to_string(c.depth) + " fog " + std::to_string(c.fog) +
                     " texture " + std::to_string(c.tex) + (c.other ? " and the last" : ""));
        const Texture& tex = kTextures[c.tex];
        ExpectDirectAsGeneral([&] {
            PlatformTest_GXFillEfb(0x80203040, GX_MAX_Z24);
            SetMixedProjection(c.persp);
            GXLoadTexObj(&objs[c.tex], GX_TEXMAP0);
            GXLoadTexObj(&objs[3], GX_TEXMAP1);
            GXSetNumChans(c.chans);
            GXSetNumTexGens(c.texGens);
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            const u32 mtx[4] = {GX_TEXMTX0, GX_TEXMTX1, GX_TEXMTX2, GX_TEXMTX3};
            for (u32 k = 0; k + 1 < c.texGens; k++)
            {
                Mtx m;
                C_MTXIdentity(m);
                m[0][3] = (k & 1 ? -0.07f : 0.05f) * f32(k + 1);
                m[1][3] = (k & 2 ? 0.03f : -0.04f);
                GXLoadTexMtxImm(m, mtx[k], GX_MTX2x4);
                GXSetTexCoordGen(GXTexCoordID(k + 1), GX_TG_MTX2x4, GX_TG_TEX0, mtx[k]);
            }
            // A tap a coordinate, then the colour channels mixed in.
            GXSetTevColor(GX_TEVREG0, GXColor{60, 60, 60, 60});
            GXSetNumTevStages(u8(c.texGens + 1));
            for (u32 k = 0; k < c.texGens; k++)
            {
                const GXTevStageID st = GXTevStageID(k);
                GXSetTevOrder(st, GXTexCoordID(k), c.other && k == 1 ? GX_TEXMAP1 : GX_TEXMAP0, GX_COLOR_NULL);
                GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, k == 0 ? GX_CC_ZERO : GX_CC_CPREV);
                GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, k == 0 ? GX_CA_ZERO : GX_CA_APREV);
                GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
                GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            }
            const GXTevStageID last = GXTevStageID(c.texGens);
            GXSetTevOrder(last, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, c.chans == 2 ? GX_COLOR1A1 : GX_COLOR0A0);
            GXSetTevColorIn(last, GX_CC_CPREV, GX_CC_RASC, GX_CC_HALF, GX_CC_ZERO);
            GXSetTevAlphaIn(last, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
            GXSetTevColorOp(last, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
            GXSetTevAlphaOp(last, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            GXSetZMode(c.depth, GX_LEQUAL, GX_TRUE);
            GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_SRCALPHA, GX_LO_NOOP);
            GXSetFog(c.fog ? (c.persp ? GX_FOG_PERSP_LIN : GX_FOG_ORTHO_LIN) : GX_FOG_NONE, c.persp ? 2.0f : 0.2f,
                     c.persp ? 8.0f : 0.8f, 0.0f, 1.0f, GXColor{10, 200, 30, 255});
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            const f32 screen[4][3] = {{20, 10, -0.3f}, {620, 30, -0.6f}, {600, 511, -0.9f}, {10, 490, -0.5f}};
            const f32 eye[4][3] = {{-3, -2, -1.5f}, {3, -2, -3}, {3, 2, -9}, {-3, 2, -4}};
            const f32 uv[4][2] = {{0, 0}, {1.3f, 0}, {1.3f, 2.1f}, {0, 2.1f}};
            for (u32 v = 0; v < 4; v++)
            {
                const f32* q = c.persp ? eye[v] : screen[v];
                GXPosition3f32(q[0], q[1], q[2]);
                GXColor1u32(0xC08040A0 + 0x10203 * v);
                GXTexCoord2f32(uv[v][0], uv[v][1]);
            }
            GXEnd();
            std::mt19937 rng(7);
            auto coord = [&](f32 range) { return f32(rng() % 100000) / 100000.0f * range; };
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * 6);
            for (u32 v = 0; v < 3 * 6; v++)
            {
                if (c.persp)
                {
                    GXPosition3f32(coord(6.0f) - 3.0f, coord(4.0f) - 2.0f, -1.5f - coord(8.0f));
                }
                else
                {
                    GXPosition3f32(coord(700.0f) - 30.0f, coord(600.0f) - 30.0f, -coord(1.0f));
                }
                GXColor1u32(u32(rng()));
                GXTexCoord2f32(coord(3.0f) - 1.0f, coord(3.0f) - 1.0f);
            }
            GXEnd();
            if (c.persp)
            {
                return;
            }
            const f32 ratios[4] = {2.5f, 2.0f, 1.0f, 0.5f};
            GXBegin(GX_QUADS, GX_VTXFMT0, 4 * 4);
            for (u32 k = 0; k < 4; k++)
            {
                const f32 x0 = 10.0f + 160.0f * f32(k), y0 = 100.0f, x1 = x0 + 150.0f, y1 = 300.0f;
                const f32 u0 = 0.3f / f32(tex.w), v0 = 0.7f / f32(tex.h);
                const f32 u1 = u0 + 150.0f * ratios[k] / f32(tex.w), v1 = v0 + 200.0f * 1.875f / f32(tex.h);
                const f32 corner[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
                for (const auto& q : corner)
                {
                    GXPosition3f32(q[0], q[1], -0.4f);
                    GXColor1u32(0x50A0F0C0);
                    GXTexCoord2f32(q[2], q[3]);
                }
            }
            GXEnd();
        });
    }
}
