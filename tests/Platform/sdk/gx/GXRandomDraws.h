#ifndef GXRANDOMDRAWS_H
#define GXRANDOMDRAWS_H

// Random batches under random states for the tests that compare two ways
// of drawing: the same seed gives the same calls. Between the batches come
// the calls that draw what is recorded (peeks and metric reads, whose
// results go to `reads`, texture copies drawn back, texture memory
// rewritten after a sync, compressed texels reloaded). Ends with a sync,
// while the textures are still there.

#include "GX.h"
#include "GXTestUtil.h"

#include <random>
#include <vector>

struct GXRandomDraws : GXTest
{
    static void Batches(u32 seed, std::vector<u32>& reads);
};

inline void GXRandomDraws::Batches(u32 seed, std::vector<u32>& reads)
{
    std::mt19937 rng(seed);
    auto pick = [&](u32 n) { return u32(rng() % n); };
    auto coord = [&](f32 range) { return f32(rng() % 100000) / 100000.0f * range; };

    std::vector<u8> rgba(16 * 16 * 4), i8(32 * 32), cmpr(8 * 8 / 2), copy(64 * 64 * 4), rgb565(16 * 8 * 2),
        rgb565Odd(5 * 3 * 2);
    for (u8& b : rgba)
    {
        b = u8(rng());
    }
    for (u8& b : i8)
    {
        b = u8(rng());
    }
    for (std::vector<u8>* t : {&rgb565, &rgb565Odd})
    {
        for (u8& b : *t)
        {
            b = u8(rng());
        }
    }
    GXTexObj objs[6];
    GXInitTexObj(&objs[0], rgba.data(), 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_CLAMP, GX_FALSE);
    GXInitTexObj(&objs[1], i8.data(), 32, 32, GX_TF_I8, GX_MIRROR, GX_REPEAT, GX_FALSE);
    GXInitTexObj(&objs[2], cmpr.data(), 8, 8, GX_TF_CMPR, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObj(&objs[3], copy.data(), 64, 64, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    // An odd number of texels is sampled a texel at a time.
    GXInitTexObj(&objs[4], rgb565.data(), 16, 8, GX_TF_RGB565, GX_CLAMP, GX_REPEAT, GX_FALSE);
    GXInitTexObj(&objs[5], rgb565Odd.data(), 5, 3, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);

    static const GXBlendFactor kFactors[] = {GX_BL_ZERO,     GX_BL_ONE,         GX_BL_SRCCLR,   GX_BL_INVSRCCLR,
                                             GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA};
    static const GXTevMode kTev[] = {GX_REPLACE, GX_MODULATE, GX_DECAL, GX_PASSCLR, GX_BLEND};
    for (int batch = 0; batch < 160; batch++)
    {
        // Between the draws: the calls that draw what is recorded.
        switch (pick(12))
        {
        case 0:
        {
            u32 c = 0;
            GXPeekARGB(u16(pick(GX_EFB_WIDTH)), u16(pick(GX_EFB_HEIGHT)), &c);
            reads.push_back(c);
            break;
        }
        case 1:
        {
            u32 m[4];
            GXReadPixMetric(&m[0], &m[1], &m[2], &m[3], nullptr, nullptr);
            reads.insert(reads.end(), m, m + 4);
            break;
        }
        case 2:
            // A texture copy that later draws read back, sometimes clearing.
            GXSetTexCopySrc(u16(pick(500)), u16(pick(400)), 128, 128);
            GXSetTexCopyDst(64, 64, GX_TF_RGBA8, GX_TRUE);
            GXCopyTex(copy.data(), pick(3) == 0 ? GX_TRUE : GX_FALSE);
            break;
        case 3:
            // Rewritten after a sync: the earlier draws keep the old texels.
            GXDrawDone();
            for (u32 k = 0; k < 64; k++)
            {
                rgba[pick(u32(rgba.size()))] = u8(rng());
            }
            break;
        case 4:
            // New compressed texels loaded to the same map with no sync.
            for (u8& b : cmpr)
            {
                b = u8(rng());
            }
            GXLoadTexObj(&objs[2], GX_TEXMAP0);
            break;
        default:
            break;
        }

        const bool persp = pick(3) == 0;
        SetMixedProjection(persp);
        GXTexObj& obj = objs[pick(6)];
        const GXTexFilter filter = pick(2) ? GX_LINEAR : GX_NEAR;
        GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXLoadTexObj(&objs[pick(2)], GX_TEXMAP1);
        // One stage, the fixed second stage below, or a programme of up
        // to six stages with random inputs, operations and registers.
        const u32 form = pick(8);
        const u32 stages = form < 5 ? 1 : (form < 7 ? 2 : 3 + pick(4));
        GXSetNumTevStages(u8(stages));
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, pick(8) ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                      pick(6) ? GX_COLOR0A0 : GX_COLOR_NULL);
        GXSetTevOp(GX_TEVSTAGE0, kTev[pick(5)]);
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_KONST);
        GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevKColor(GX_KCOLOR0, GXColor{u8(rng()), u8(rng()), u8(rng()), 255});
        GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0);
        if (stages > 2)
        {
            GXSetTevColorS10(GX_TEVREG0, GXColorS10{s16(int(pick(2048)) - 1024), s16(int(pick(600)) - 200),
                                                    s16(pick(256)), s16(int(pick(2048)) - 1024)});
            GXSetTevColor(GX_TEVREG1, GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
            for (u32 st = 1; st < stages; st++)
            {
                const GXTevStageID id = GXTevStageID(st);
                GXSetTevOrder(id, GX_TEXCOORD0, pick(4) ? GXTexMapID(pick(2)) : GX_TEXMAP_NULL,
                              pick(3) ? GX_COLOR0A0 : GX_COLOR_NULL);
                GXSetTevColorIn(id, GXTevColorArg(pick(16)), GXTevColorArg(pick(16)), GXTevColorArg(pick(16)),
                                GXTevColorArg(pick(16)));
                GXSetTevAlphaIn(id, GXTevAlphaArg(pick(8)), GXTevAlphaArg(pick(8)), GXTevAlphaArg(pick(8)),
                                GXTevAlphaArg(pick(8)));
                GXSetTevColorOp(id, GXTevOp(pick(2)), GXTevBias(pick(3)), GXTevScale(pick(4)), pick(3) != 0,
                                GXTevRegID(pick(4)));
                GXSetTevAlphaOp(id, GXTevOp(pick(2)), GXTevBias(pick(3)), GXTevScale(pick(4)), pick(3) != 0,
                                GXTevRegID(pick(4)));
                GXSetTevKColorSel(id, pick(2) ? GX_TEV_KCSEL_K0 : GX_TEV_KCSEL_1);
                GXSetTevKAlphaSel(id, pick(2) ? GX_TEV_KASEL_K0_A : GX_TEV_KASEL_1);
            }
        }
        GXSetNumChans(pick(6) ? 1 : 0);
        switch (pick(6))
        {
        case 0:
            GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
            break;
        case 1:
            GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
            break;
        case 2:
            GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GXLogicOp(pick(16)));
            break;
        default:
            GXSetBlendMode(GX_BM_BLEND, kFactors[pick(8)], kFactors[pick(8)], GX_LO_NOOP);
            break;
        }
        GXSetZMode(pick(4) != 0, GXCompare(pick(8)), pick(4) != 0);
        GXSetZCompLoc(pick(2) == 0);
        GXSetColorUpdate(pick(8) != 0);
        GXSetAlphaUpdate(pick(4) != 0);
        GXSetDstAlpha(pick(8) == 0, u8(rng()));
        GXSetAlphaCompare(pick(4) ? GX_ALWAYS : GX_GREATER, u8(pick(256)), GX_AOP_AND, GX_ALWAYS, 0);
        // Fog over the depths drawn: eye depths 1.5 .. 9.5 in perspective,
        // screen depths 0 .. 1 without.
        GXSetFog(pick(6) ? GX_FOG_NONE
                         : (persp ? (pick(2) ? GX_FOG_PERSP_EXP : GX_FOG_PERSP_LIN)
                                  : (pick(2) ? GX_FOG_ORTHO_LIN : GX_FOG_ORTHO_EXP2)),
                 persp ? 2.0f : 0.2f, persp ? 8.0f : 0.8f, 0.0f, 1.0f, GXColor{10, 200, 30, 255});
        GXSetCullMode(GXCullMode(pick(3)));
        if (pick(5) == 0)
        {
            GXSetScissor(pick(300), pick(300), 1 + pick(400), 1 + pick(300));
        }
        else
        {
            GXSetScissor(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        }
        // Mostly small triangles, now and then screen-sized ones; some
        // batches in one colour.
        const bool big = pick(4) == 0;
        const bool flat = pick(3) == 0;
        const u32 flatColor = u32(rng());
        const int tris = 1 + int(pick(4));
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, u16(3 * tris));
        f32 cx = coord(640.0f), cy = coord(528.0f);
        for (int v = 0; v < 3 * tris; v++)
        {
            if (persp)
            {
                GXPosition3f32(coord(6.0f) - 3.0f, coord(4.0f) - 2.0f, -1.5f - coord(8.0f));
            }
            else if (big)
            {
                GXPosition3f32(coord(900.0f) - 130.0f, coord(800.0f) - 130.0f, -coord(1.0f));
            }
            else
            {
                GXPosition3f32(cx + coord(60.0f) - 30.0f, cy + coord(60.0f) - 30.0f, -coord(1.0f));
            }
            GXColor1u32(flat ? flatColor : u32(rng()));
            GXTexCoord2f32(coord(6.0f) - 3.0f, coord(6.0f) - 3.0f);
        }
        GXEnd();
    }
    GXDrawDone();
}

#endif
