// Texture environment programmes (full stages, registers, konst colours,
// indirect offsets), fog, texture coordinates from normals and pixel
// metrics.

#include "GXTestUtil.h"

#include <cstdlib>

namespace
{
void ExpectArgbNear(u32 expect, u32 got)
{
    for (int sh = 0; sh < 32; sh += 8)
    {
        EXPECT_NEAR(int((expect >> sh) & 0xFF), int((got >> sh) & 0xFF), 1)
            << "channel at bit " << sh << ", got " << std::hex << got;
    }
}

// One full stage: colour and alpha add or subtract, clamped, into PREV.
void Stage(u32 i, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevAlphaArg aa,
           GXTevAlphaArg ab, GXTevAlphaArg ac, GXTevAlphaArg ad, GXTevScale cs = GX_CS_SCALE_1,
           GXTevScale as = GX_CS_SCALE_1, GXTevOp cop = GX_TEV_ADD)
{
    const GXTevStageID st = GXTevStageID(i);
    GXSetTevColorIn(st, a, b, c, d);
    GXSetTevAlphaIn(st, aa, ab, ac, ad);
    GXSetTevColorOp(st, cop, GX_TB_ZERO, cs, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, as, GX_TRUE, GX_TEVPREV);
}

// The glow pass's first level on a constant texture (r 60, g 40, b 20,
// a 50): five taps of weight 92 summed, then (prev - 10) x 2 with alpha
// doubled, then x 139 / 255 (k for a threshold of 10), then colour x alpha
// x 2 with alpha doubled. By hand, rounding each stage:
//   taps:      22 x 5 = 110, 14 x 5 = 70, 7 x 5 = 35, alpha 18 x 5 = 90
//   threshold: 200, 120, 50, alpha 180
//   tint:      109, 65, 27
//   mask:      77 x 2 = 154, 46 x 2 = 92, 19 x 2 = 38, alpha 360 -> 255
TEST_F(GXTest, GlowProgrammeOnAConstantTexture)
{
    u8 texels[4 * 4 * 4];
    for (u32 i = 0; i < 16; i++)
    {
        texels[i * 4 + 0] = 60;
        texels[i * 4 + 1] = 40;
        texels[i * 4 + 2] = 20;
        texels[i * 4 + 3] = 50;
    }
    GXTexObj obj;
    GXInitTexObj(&obj, texels, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);

    // Coordinates 1..4 through texture matrices 0..3 (tap offsets).
    GXSetNumTexGens(5);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    const u32 mtx[4] = {GX_TEXMTX0, GX_TEXMTX1, GX_TEXMTX2, GX_TEXMTX3};
    for (u32 k = 0; k < 4; k++)
    {
        Mtx m;
        C_MTXIdentity(m);
        m[0][3] = (k & 1 ? -0.25f : 0.25f);
        GXLoadTexMtxImm(m, mtx[k], GX_MTX2x4);
        GXSetTexCoordGen(GXTexCoordID(k + 1), GX_TG_MTX2x4, GX_TG_TEX0, mtx[k]);
    }
    GXSetTevColor(GX_TEVREG0, GXColor{92, 92, 92, 92});
    GXSetTevColor(GX_TEVREG1, GXColor{10, 10, 10, 255});
    GXSetTevColor(GX_TEVREG2, GXColor{139, 139, 139, 139});
    GXSetNumTevStages(8);
    for (u32 k = 0; k < 5; k++)
    {
        GXSetTevOrder(GXTevStageID(k), GXTexCoordID(k), GX_TEXMAP0, GX_COLOR_NULL);
        Stage(k, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, k == 0 ? GX_CC_ZERO : GX_CC_CPREV, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0,
              k == 0 ? GX_CA_ZERO : GX_CA_APREV);
    }
    for (u32 k = 5; k < 8; k++)
    {
        GXSetTevOrder(GXTevStageID(k), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    }
    Stage(5, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV,
          GX_CS_SCALE_2, GX_CS_SCALE_2, GX_TEV_SUB);
    Stage(6, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C2, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    Stage(7, GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV,
          GX_CS_SCALE_2, GX_CS_SCALE_2);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);

    Quad(10, 10, 30, 30, 0xFFFFFFFF);
    ExpectArgbNear(0xFF9A5C26, PlatformTest_GXReadEfb(20, 20));
}

// KONST per stage selection: fractions, whole konst colours and one
// component replicated; registers keep signed values between stages.
TEST_F(GXTest, KonstSelectionsAndSignedRegisters)
{
    GXSetTevKColor(GX_KCOLOR1, GXColor{10, 20, 30, 40});
    GXSetTevKColor(GX_KCOLOR3, GXColor{200, 150, 100, 50});
    struct Case
    {
        const char* name;
        GXTevKColorSel csel;
        GXTevKAlphaSel asel;
        u32 expect;
    } cases[] = {
        {"fractions", GX_TEV_KCSEL_1_4, GX_TEV_KASEL_1, 0xFF404040},
        {"whole colour", GX_TEV_KCSEL_K1, GX_TEV_KASEL_1_2, 0x800A141E},
        {"one component", GX_TEV_KCSEL_K3_G, GX_TEV_KASEL_K3_A, 0x32969696},
        {"seven eighths", GX_TEV_KCSEL_7_8, GX_TEV_KASEL_K1_B, 0x1EE0E0E0},
    };
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GXSetTevKColorSel(GX_TEVSTAGE0, c.csel);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, c.asel);
        Stage(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
        Quad(0, 0, 4, 4, 0xFFFFFFFF);
        EXPECT_EQ(c.expect, PlatformTest_GXReadEfb(1, 1));
    }

    // Without clamping a register keeps its signed value: REG0 = 0 - 255
    // - 128 = -383, and (REG0 + 255 + 128) x 2 = 0 (255 had it clamped).
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_SUBHALF, GX_CS_SCALE_1, GX_FALSE, GX_TEVREG0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(0u, PlatformTest_GXReadEfb(1, 1) & 0x00FFFFFF);

    // A register set beyond 255 keeps its value as d: 300 / 2 = 150.
    GXSetTevColorS10(GX_TEVREG1, GXColorS10{300, 300, 300, 255});
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(0x969696u, PlatformTest_GXReadEfb(1, 1) & 0x00FFFFFF);
}

// An indirect stage reads offsets from a constant texture: S = 129 biased
// to +1 texel moves the lookup of a 4 x 1 strip one texel to the right,
// and the stage's bump alpha is S's top five bits.
TEST_F(GXTest, IndirectOffsetMovesTheLookup)
{
    const u8 strip[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const u8 offsets[4] = {129, 0, 0, 255};
    GXTexObj base, ind;
    GXInitTexObj(&base, strip, 4, 1, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&base, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXInitTexObj(&ind, offsets, 1, 1, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&ind, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&base, GX_TEXMAP0);
    GXLoadTexObj(&ind, GX_TEXMAP1);
    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
    const f32 m[2][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    GXSetIndTexMtx(GX_ITM_0, m, 0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_ALPHA_BUMP);
    Stage(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);

    // Texel 0 covers x 0..9 of a 40-pixel quad.
    Quad(0, 0, 40, 4, 0xFFFFFFFF);
    EXPECT_EQ(0x00FF0000u, PlatformTest_GXReadEfb(2, 1)); // no indirect: red, no bump alpha
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_S, GX_ITM_0, GX_ITW_OFF, GX_ITW_OFF, GX_FALSE,
                     GX_FALSE, GX_ITBA_S);
    Quad(0, 0, 40, 4, 0xFFFFFFFF);
    EXPECT_EQ(0x8000FF00u, PlatformTest_GXReadEfb(2, 1)); // green, bump alpha 128
    EXPECT_EQ(0x800000FFu, PlatformTest_GXReadEfb(12, 1));

    // Wrapped to 0 the coordinate is the offset alone: texel 1 everywhere.
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_S, GX_ITM_0, GX_ITW_0, GX_ITW_0, GX_FALSE,
                     GX_FALSE, GX_ITBA_OFF);
    Quad(0, 0, 40, 4, 0xFFFFFFFF);
    EXPECT_EQ(0x0000FF00u, PlatformTest_GXReadEfb(35, 1));

    GXSetTevDirect(GX_TEVSTAGE0);
    Quad(0, 0, 40, 4, 0xFFFFFFFF);
    EXPECT_EQ(0x000000FFu, PlatformTest_GXReadEfb(25, 1));
}

// Black drawn through white fog at screen depth 0.5 (orthographic: view
// depth 0.5 of 0..1) or 1/w = 1 (perspective: view depth 1 of 0..2).
TEST_F(GXTest, FogTypes)
{
    struct Case
    {
        const char* name;
        GXFogType type;
        f32 start, end;
        u8 expect; // red, green and blue
    } cases[] = {
        {"none", GX_FOG_NONE, 0.0f, 1.0f, 0},
        {"linear", GX_FOG_ORTHO_LIN, 0.0f, 1.0f, 127},       // 1/2
        {"exponential", GX_FOG_ORTHO_EXP, 0.0f, 1.0f, 239},  // 1 - 2^-4
        {"exp squared", GX_FOG_ORTHO_EXP2, 0.0f, 1.0f, 191}, // 1 - 2^-2
        {"perspective linear", GX_FOG_PERSP_LIN, 0.0f, 2.0f, 127},
        {"before the start", GX_FOG_ORTHO_LIN, 0.6f, 1.0f, 0},
        {"past the end", GX_FOG_ORTHO_LIN, 0.0f, 0.25f, 255},
        {"empty range", GX_FOG_ORTHO_EXP, 0.75f, 0.75f, 0},
    };
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GXSetFog(c.type, c.start, c.end, 0.0f, 1.0f, GXColor{255, 255, 255, 0});
        Quad(0, 0, 4, 4, 0x00000080, 0.5f);
        const u32 e = u32(c.expect);
        EXPECT_EQ(0x80000000u | e << 16 | e << 8 | e, PlatformTest_GXReadEfb(1, 1));
    }
}

// A 64 x 48 rectangle drawn with writes off behind a quad that hides its
// right half: the depth-passing counter of the chosen location counts the
// 32 x 48 visible pixels, and nothing is written.
TEST_F(GXTest, PixelMetricsCountDepthPassingPixels)
{
    for (const bool before : {true, false})
    {
        SCOPED_TRACE(before ? "before texturing" : "after texturing");
        PlatformTest_GXFillEfb(0xFF000000, GX_MAX_Z24);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        Quad(132, 80, 220, 170, 0x202020FF, 0.25f);
        GXClearPixMetric();
        GXSetZCompLoc(before);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, GX_LO_CLEAR);
        Quad(100, 100, 164, 148, 0xFFFFFFFF, 0.5f);
        u32 m[6];
        GXReadPixMetric(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
        EXPECT_EQ(before ? 32u * 48u : 0u, m[0]);
        EXPECT_EQ(before ? 0u : 32u * 48u, m[3]);
        EXPECT_EQ(before ? 64u * 48u : 0u, m[1]);
        EXPECT_EQ(before ? 0u : 64u * 48u, m[2]);
        EXPECT_EQ(0u, PlatformTest_GXCountCovered(100, 100, 32, 48, 0xFF000000));
    }
    GXClearPixMetric();
    u32 top = 1;
    GXReadPixMetric(&top, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(0u, top);
}

// Texture coordinates generated from the normal, binormal or tangent of
// each vertex (0.75 picks the white half of a black | white strip).
TEST_F(GXTest, TexGenFromNormalBinormalTangent)
{
    const u8 strip[2 * 4] = {0, 0, 0, 255, 255, 255, 255, 255};
    GXTexObj obj;
    GXInitTexObj(&obj, strip, 2, 1, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(obj);
    GXSetVtxDesc(GX_VA_NBT, GX_DIRECT);
    Mtx m; // s = x / 2 + 0.5
    C_MTXIdentity(m);
    m[0][0] = 0.5f;
    m[0][3] = 0.5f;
    GXLoadTexMtxImm(m, GX_TEXMTX1, GX_MTX2x4);
    for (const GXTexGenSrc src : {GX_TG_NRM, GX_TG_BINRM, GX_TG_TANGENT})
    {
        SCOPED_TRACE(int(src));
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, src, GX_TEXMTX1, GX_FALSE, GX_PTIDENTITY);
        for (const f32 x : {-0.5f, 0.5f})
        {
            f32 nbt[3][3] = {};
            nbt[src - GX_TG_NRM][0] = x;
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            const f32 corner[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
            for (const auto& p : corner)
            {
                GXPosition3f32(p[0], p[1], 0.0f);
                for (const auto& n : nbt)
                {
                    GXNormal3f32(n[0], n[1], n[2]);
                }
                GXColor1u32(0xFFFFFFFF);
            }
            GXEnd();
            EXPECT_EQ(x > 0 ? 0xFFFFFFFFu : 0xFF000000u, PlatformTest_GXReadEfb(4, 4));
        }
    }
}
} // namespace
