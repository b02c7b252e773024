// Immediate-mode 3-D drawing; a camera texture drawn onto a quad.

#include "RwIm3D.h"
#include "SceneFixture.h"

#include <limits>

namespace
{
// A square of half size h at depth 5 before the camera.
void Square(RwIm3DVertex (&v)[4], RwReal h, RwRGBA colour)
{
    const RwReal xs[4] = {h, -h, -h, h}, ys[4] = {-h, -h, h, h};
    const RwReal us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; i++)
    {
        v[i] = RwIm3DVertex{};
        v[i].objVertex = RwV3d{xs[i], ys[i], 5.0f};
        v[i].color = colour;
        v[i].u = us[i];
        v[i].v = vs[i];
    }
}
} // namespace

TEST_F(SceneTest, Im3DDrawsEveryPrimitiveForm)
{
    StartScene();
    RwIm3DVertex sq[4];
    Square(sq, 1.0f, RwRGBA{255, 0, 0, 255});
    // Corners in list order for the unindexed list, strip and fan.
    RwIm3DVertex list[6] = {sq[0], sq[1], sq[2], sq[0], sq[2], sq[3]};
    RwIm3DVertex strip[4] = {sq[0], sq[1], sq[3], sq[2]};
    RwImVertexIndex listIdx[6] = {0, 1, 2, 0, 2, 3};
    RwImVertexIndex lineIdx[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    // The square spans 2 * 64 / 5 = 25.6 pixels on a side.
    struct Case
    {
        const char* what;
        RwIm3DVertex* v;
        RwUInt32 n;
        RwPrimitiveType type;
        RwImVertexIndex* idx;
        RwInt32 numIdx;
        u32 lo, hi; // covered pixels
    } cases[] = {
        {"list", list, 6, rwPRIMTYPETRILIST, nullptr, 0, 600, 720},
        {"strip", strip, 4, rwPRIMTYPETRISTRIP, nullptr, 0, 600, 720},
        {"fan", sq, 4, rwPRIMTYPETRIFAN, nullptr, 0, 600, 720},
        {"indexed list", sq, 4, rwPRIMTYPETRILIST, listIdx, 6, 600, 720},
        {"indexed lines", sq, 4, rwPRIMTYPELINELIST, lineIdx, 8, 80, 120},
        {"polyline", sq, 4, rwPRIMTYPEPOLYLINE, nullptr, 0, 60, 90},
    };
    RwRenderStateSet(rwRENDERSTATECULLMODE, V(rwCULLMODECULLBACK));
    for (const Case& c : cases)
    {
        BeginFrame();
        ASSERT_NE(RwIm3DTransform(c.v, c.n, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA), nullptr) << c.what;
        const RwBool ok = c.idx ? RwIm3DRenderIndexedPrimitive(c.type, c.idx, c.numIdx) : RwIm3DRenderPrimitive(c.type);
        EXPECT_TRUE(ok) << c.what;
        EXPECT_TRUE(RwIm3DEnd());
        EndFrame();
        const u32 n = Covered(0, 0, 64, 64);
        EXPECT_GE(n, c.lo) << c.what;
        EXPECT_LE(n, c.hi) << c.what;
        if (c.type != rwPRIMTYPELINELIST && c.type != rwPRIMTYPEPOLYLINE)
        {
            EXPECT_EQ(PlatformTest_GXReadEfb(32, 32), 0xFFFF0000u) << c.what;
        }
    }
}

TEST_F(SceneTest, Im3DMatrixFlagsClippingAndRefusals)
{
    StartScene();
    RwIm3DVertex sq[4];
    Square(sq, 1.0f, RwRGBA{255, 0, 0, 255});

    // Without the colour flag the vertices are opaque white; the matrix
    // moves them (here to the screen's right, away from the centre).
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    m.pos = RwV3d{-2.0f, 0, 0};
    BeginFrame();
    ASSERT_NE(RwIm3DTransform(sq, 4, &m, rwIM3D_VERTEXXYZ), nullptr);
    RwIm3DRenderPrimitive(rwPRIMTYPETRIFAN);
    RwIm3DEnd();
    EndFrame();
    EXPECT_EQ(PlatformTest_GXReadEfb(32, 32), kBackground);
    EXPECT_EQ(PlatformTest_GXReadEfb(58, 32), 0xFFFFFFFFu);

    // A square reaching behind the camera and far past the screen edges
    // (tilted: depth 5 on the view axis, -50 at one side, 60 at the other)
    // is clipped: it covers the whole view and nothing breaks.
    RwIm3DVertex big[4];
    Square(big, 1000.0f, RwRGBA{0, 255, 0, 255});
    for (RwIm3DVertex& v : big)
    {
        v.objVertex.z = v.objVertex.x > 0.0f ? -50.0f : 60.0f;
    }
    BeginFrame();
    ASSERT_NE(RwIm3DTransform(big, 4, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA), nullptr);
    EXPECT_TRUE(RwIm3DRenderPrimitive(rwPRIMTYPETRIFAN));
    RwIm3DEnd();
    EndFrame();
    EXPECT_EQ(Covered(0, 0, 64, 64), 64u * 64u);

    // A corner that is not a number drops the triangles that use it.
    RwIm3DVertex bad4[4];
    Square(bad4, 1.0f, RwRGBA{0, 255, 0, 255});
    bad4[2].objVertex.y = std::numeric_limits<RwReal>::quiet_NaN();
    BeginFrame();
    ASSERT_NE(RwIm3DTransform(bad4, 4, nullptr, rwIM3D_VERTEXXYZ), nullptr);
    EXPECT_TRUE(RwIm3DRenderPrimitive(rwPRIMTYPETRIFAN));
    EXPECT_TRUE(RwIm3DRenderPrimitive(rwPRIMTYPEPOLYLINE));
    RwIm3DEnd();
    EndFrame();
    // Only the polyline's first segment (the bottom edge, row 44 or 45) is left.
    EXPECT_EQ(Covered(0, 0, 64, 40), 0u);
    EXPECT_GE(Covered(0, 40, 64, 10), 20u);
    EXPECT_LE(Covered(0, 40, 64, 10), 40u);

    // Refusals: no camera update, bad index, nothing transformed.
    messages.clear();
    EXPECT_EQ(RwIm3DTransform(sq, 4, nullptr, 0), nullptr);
    EXPECT_NE(messages.find("no camera update"), std::string::npos);
    BeginFrame();
    EXPECT_EQ(RwIm3DTransform(sq, 0, nullptr, 0), nullptr);
    ASSERT_NE(RwIm3DTransform(sq, 4, nullptr, 0), nullptr);
    RwImVertexIndex bad[3] = {0, 1, 4};
    EXPECT_FALSE(RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, bad, 3));
    RwIm3DEnd();
    EXPECT_FALSE(RwIm3DRenderPrimitive(rwPRIMTYPETRILIST));
    EndFrame();
    EXPECT_EQ(Covered(0, 0, 64, 64), 0u);
}

TEST_F(SceneTest, CameraTexturePassDrawnOnAQuadShowsItsColour)
{
    StartScene();
    // Pass 1: a camera over a 32 x 32 camera texture clears it orange
    // (it draws into the frame buffer's corner) and the flush copies it.
    RwCamera* texCam = RwCameraCreate();
    RwRaster* texRaster = RwRasterCreate(32, 32, 0, rwRASTERTYPECAMERATEXTURE);
    ASSERT_NE(texRaster, nullptr);
    RwCameraSetRaster(texCam, texRaster);
    ASSERT_NE(RwCameraBeginUpdate(texCam), nullptr);
    RwRGBA orange{255, 128, 0, 255};
    RwCameraClear(texCam, &orange, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraEndUpdate(texCam);
    ASSERT_NE(RwGameCubeCameraTextureFlush(texRaster, 0), nullptr);

    // Pass 2: the main camera draws a textured quad with it.
    BeginFrame();
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texRaster);
    RwIm3DVertex sq[4];
    Square(sq, 1.0f, RwRGBA{255, 255, 255, 255});
    ASSERT_NE(RwIm3DTransform(sq, 4, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_VERTEXUV), nullptr);
    RwIm3DRenderPrimitive(rwPRIMTYPETRIFAN);
    RwIm3DEnd();
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    EndFrame();
    const RwRGBA p = Pixel(32, 32);
    EXPECT_NEAR(p.red, 255, 2);
    EXPECT_NEAR(p.green, 128, 2);
    EXPECT_NEAR(p.blue, 0, 2);
    EXPECT_EQ(PlatformTest_GXReadEfb(2, 2), kBackground);
    RwCameraDestroy(texCam);
    RwRasterDestroy(texRaster);
}

TEST_F(SceneTest, Im3DFogFollowsViewDepth)
{
    StartScene();
    RwCameraSetFogDistance(camera, 10.0f);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, V(1));
    RwRenderStateSet(rwRENDERSTATEFOGTYPE, V(rwFOGTYPELINEAR));
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, V(0xFFFFFFFFu));
    // Linear fog from the fog distance (10) to the far plane (100).
    struct Case
    {
        RwReal depth;
        int lo, hi; // green at the centre
    } cases[] = {{5.0f, 0, 3}, {55.0f, 120, 135}, {95.0f, 235, 255}};
    for (const Case& c : cases)
    {
        RwIm3DVertex sq[4];
        Square(sq, c.depth, RwRGBA{255, 0, 0, 255});
        for (RwIm3DVertex& v : sq)
        {
            v.objVertex.z = c.depth;
        }
        BeginFrame();
        ASSERT_NE(RwIm3DTransform(sq, 4, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA), nullptr);
        RwIm3DRenderPrimitive(rwPRIMTYPETRIFAN);
        RwIm3DEnd();
        EndFrame();
        const RwRGBA p = Pixel(32, 32);
        EXPECT_EQ(p.red, 255) << c.depth;
        EXPECT_GE(p.green, c.lo) << c.depth;
        EXPECT_LE(p.green, c.hi) << c.depth;
    }
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, V(0));
}
