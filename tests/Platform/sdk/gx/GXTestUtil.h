#ifndef GXTESTUTIL_H
#define GXTESTUTIL_H

// Shared set-up of the graphics pipeline tests: a pixel-exact 2-D state
// over the whole frame buffer, a quad helper and a triangle's coverage.

#include "GX.h"
#include "PlatformTest_gx.h"

#include <gtest/gtest.h>

#include <utility>

class GXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_GXReset();
        Setup2D();
    }

    // Orthographic pixel projection over the frame buffer, depth = -z,
    // vertex colour passed through, no texture, no depth test, no
    // blending, no culling.
    static void Setup2D()
    {
        Mtx44 p;
        C_MTXOrtho(p, 0.0f, f32(GX_EFB_HEIGHT), 0.0f, f32(GX_EFB_WIDTH), 0.0f, 1.0f);
        GXSetProjection(p, GX_ORTHOGRAPHIC);
        Mtx id;
        C_MTXIdentity(id);
        GXLoadPosMtxImm(id, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetViewport(0.0f, 0.0f, f32(GX_EFB_WIDTH), f32(GX_EFB_HEIGHT), 0.0f, 1.0f);
        GXSetScissor(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    }

    // Binds a texture to map 0 and makes stage 0 replace with it.
    static void UseTexture(GXTexObj& obj)
    {
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    }

    // A quad from (x0, y0) to (x1, y1) in pixels at the given depth (0 near
    // .. 1 far), colour 0xRRGGBBAA, texture coordinates s0..s1, t0..t1.
    static void Quad(f32 x0, f32 y0, f32 x1, f32 y1, u32 rgba, f32 depth = 0.0f, f32 s0 = 0.0f, f32 t0 = 0.0f,
                     f32 s1 = 1.0f, f32 t1 = 1.0f)
    {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(x0, y0, -depth);
        GXColor1u32(rgba);
        GXTexCoord2f32(s0, t0);
        GXPosition3f32(x1, y0, -depth);
        GXColor1u32(rgba);
        GXTexCoord2f32(s1, t0);
        GXPosition3f32(x1, y1, -depth);
        GXColor1u32(rgba);
        GXTexCoord2f32(s1, t1);
        GXPosition3f32(x0, y1, -depth);
        GXColor1u32(rgba);
        GXTexCoord2f32(s0, t1);
        GXEnd();
    }

    // The projections of the mixed-state draws: a perspective with near 1
    // and far 100 on the unit frustum, or the orthographic pixel one.
    static void SetMixedProjection(bool persp)
    {
        if (persp)
        {
            const f32 n = 1.0f, f = 100.0f;
            Mtx44 m = {};
            m[0][0] = 1.0f;
            m[1][1] = 1.0f;
            m[2][2] = -n / (f - n);
            m[2][3] = -(f * n) / (f - n);
            m[3][2] = -1.0f;
            GXSetProjection(m, GX_PERSPECTIVE);
        }
        else
        {
            Mtx44 m;
            C_MTXOrtho(m, 0.0f, f32(GX_EFB_HEIGHT), 0.0f, f32(GX_EFB_WIDTH), 0.0f, 1.0f);
            GXSetProjection(m, GX_ORTHOGRAPHIC);
        }
    }

    static u32 Z24(f32 depth) { return u32(f64(depth) * f64(GX_MAX_Z24) + 0.5); }

    // Draws the triangle X, Y (vertices in 1/16 pixels) in colour
    // 0x01010101 over a cleared frame buffer and waits for it; then turns
    // X, Y the way round the rasteriser walks the edges, for EdgesCover.
    static void DrawTriangleAndOrient(s64 (&X)[3], s64 (&Y)[3])
    {
        PlatformTest_GXFillEfb(0, GX_MAX_Z24);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (int i = 0; i < 3; i++)
        {
            GXPosition3f32(f32(X[i]) / 16.0f, f32(Y[i]) / 16.0f, 0.0f);
            GXColor1u32(0x01010101);
            GXTexCoord2f32(0, 0);
        }
        GXEnd();
        GXDrawDone();
        if ((X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]) < 0)
        {
            std::swap(X[1], X[2]);
            std::swap(Y[1], Y[2]);
        }
    }

    // Whether the edge functions of the oriented triangle X, Y take the
    // centre of pixel (px, py), edges on it by the top-left rule.
    static bool EdgesCover(const s64 (&X)[3], const s64 (&Y)[3], s64 px, s64 py)
    {
        for (int i = 0; i < 3; i++)
        {
            const int j = (i + 1) % 3;
            const s64 dx = X[j] - X[i], dy = Y[j] - Y[i];
            const s64 e = dx * (py * 16 + 8 - Y[i]) - dy * (px * 16 + 8 - X[i]);
            if (!(e > 0 || (e == 0 && (dy < 0 || (dy == 0 && dx > 0)))))
            {
                return false;
            }
        }
        return true;
    }
};

#endif
