// Camera textures: creation and release, rendering into the texture and
// back to the previous camera, sub-view maths, and rectangle clipping.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "RpWorld.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwKit.h"
#include "VIRenderModes.h"
#include "iDraw.h"
#include "xFXCameraTexture.h"
#include "xGlobals.h"
#include "xMath3.h"
#include "xVec2.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The result is the exponent, not the power itself: 128 gives 7 because 2^7 is exactly 128, and
// 129 needs 2^8 = 256.
TEST(Log2Ceil, SmallestPowerOfTwoAtLeastN)
{
    const struct
    {
        s32 n, k;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {128, 7}, {129, 8}, {512, 9}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(log2ceil(c.n), c.k) << c.n;
    }
}

// Runs each test on a freshly started engine and its own globals. Tests that render or need a
// source view call BeginMain first; the others work without a main camera.
class CameraTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_RwReset();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        globals = xGlobals{};
        // Rendering swaps the current world through this pointer, so it must point at a live
        // object; TearDown clears it because globals dies with the fixture.
        xglobals = &globals;
    }
    void TearDown() override
    {
        // Null when the test never called BeginMain. The open update is ended before the camera is
        // destroyed.
        if (mainCam)
        {
            RwCameraEndUpdate(mainCam);
            RwCameraDestroy(mainCam);
            RwFrameDestroy(mainFrame);
            RwRasterDestroy(mainRaster);
        }
        xglobals = nullptr;
        PlatformTest_RwReset();
    }
    // A 640 x 480 main camera, 2 units along +x, its update begun.
    void BeginMain()
    {
        mainCam = RwCameraCreate();
        mainFrame = RwFrameCreate();
        mainRaster = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
        RwCameraSetFrame(mainCam, mainFrame);
        RwCameraSetRaster(mainCam, mainRaster);
        const RwV3d at{2.0f, 0.0f, 0.0f};
        // A position away from the origin lets the sub-view test tell a copied camera position
        // from a default one.
        RwFrameTranslate(mainFrame, &at, rwCOMBINEREPLACE);
        const RwV2d window{0.8f, 0.6f};
        RwCameraSetViewWindow(mainCam, &window);
        RwCameraSetNearClipPlane(mainCam, 0.5f);
        RwCameraSetFarClipPlane(mainCam, 200.0f);
        ASSERT_NE(RwCameraBeginUpdate(mainCam), nullptr);
    }
    RwCamera* mainCam = nullptr;
    RwFrame* mainFrame = nullptr;
    RwRaster* mainRaster = nullptr;
    xGlobals globals{};
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(CameraTextureTest, CreateMakesEveryPartAndDestroyReleasesThemAll)
{
    for (bool second : {false, true})
    {
        xFXCameraTexture ct{};
        ASSERT_TRUE(ct.create(128, 64, second, 32, 32));
        EXPECT_TRUE(ct.valid());
        // The camera has to be joined to its raster and its world, not merely created beside them.
        EXPECT_EQ(RwCameraGetRaster(ct.cam), ct.raster);
        EXPECT_EQ(ct.cam->world, ct.world);
        EXPECT_EQ(RwRasterGetWidth(ct.raster), 128);
        // The sizes are kept as exponents of two: 128 is 2^7 and 64 is 2^6.
        EXPECT_EQ(ct.max_tw, 7);
        EXPECT_EQ(ct.max_th, 6);
        // The z raster exists only when the third argument of create asks for one.
        EXPECT_EQ(ct.zraster != nullptr, second);
        EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(ct.cam), 0.3f);
        EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(ct.cam), 10000.0f);
        ct.destroy();
        EXPECT_FALSE(ct.valid());
        // No main camera was made in this test, so every object counted here would be one that
        // destroy failed to release.
        for (RwKitObjectKind k : {rwKITCAMERA, rwKITRASTER, rwKITTEXTURE, rwKITWORLD, rwKITFRAME})
        {
            EXPECT_EQ(PlatformTest_RwObjectCount(k), 0u) << "kind " << k << ", second raster " << second;
        }
    }
}

TEST_F(CameraTextureTest, FailedCreationLeavesNothingBehind)
{
    // Each allocation of creation in turn refused.
    for (RwUInt32 n = 1; n <= 8; n++)
    {
        xFXCameraTexture ct{};
        // Makes the n-th allocation from here fail, so each round breaks off creation at a later
        // step.
        PlatformTest_RwFailAllocation(n);
        const bool made = ct.create(64, 64, true, 32, 32);
        // Switched off at once, so that the refusal cannot strike in destroy or in the next round.
        PlatformTest_RwFailAllocation(0);
        EXPECT_EQ(made, ct.valid());
        // When n is beyond the last allocation creation makes, it succeeds, and its objects must
        // be released before the counts can be zero.
        if (made)
        {
            ct.destroy();
        }
        for (RwKitObjectKind k : {rwKITCAMERA, rwKITRASTER, rwKITTEXTURE, rwKITWORLD, rwKITFRAME})
        {
            EXPECT_EQ(PlatformTest_RwObjectCount(k), 0u) << "failure at allocation " << n;
        }
    }
}

TEST_F(CameraTextureTest, RenderTakesOverTheCameraAndWorldAndGivesThemBack)
{
    BeginMain();
    RpWorld* sceneWorld = reinterpret_cast<RpWorld*>(&globals); // any non-null marker
    // Gives the render a world to put back; with null here, a world that was cleared instead of
    // restored would go unnoticed.
    globals.currWorld = sceneWorld;
    xFXCameraTexture ct{};
    ASSERT_TRUE(ct.create(128, 128, false, 32, 0));

    // A plane of 0 means no override, and then 0 is saved for the main camera too. The order of
    // the rows matters: the third passes no near plane, and the texture camera still has the 2.0
    // set by the second.
    const struct
    {
        f32 nearPlane, farPlane;
        f32 camNear, camFar;     // the texture camera's planes during the render
        f32 savedNear, savedFar; // what is remembered of the main camera
    } cases[] = {
        {0.0f, 0.0f, 0.3f, 10000.0f, 0.0f, 0.0f},
        {2.0f, 0.0f, 2.0f, 10000.0f, 0.5f, 0.0f},
        {0.0f, 50.0f, 2.0f, 50.0f, 0.0f, 200.0f},
    };
    for (const auto& c : cases)
    {
        ct.begin_render(rwCAMERACLEARIMAGE | rwCAMERACLEARZ, 0xFF000000, 0, c.nearPlane, c.farPlane);
        EXPECT_EQ(RwCameraGetCurrentCamera(), ct.cam);
        EXPECT_EQ(globals.currWorld, ct.world);
        EXPECT_EQ(iDrawGetFBMSK(), 0xFF000000u);
        EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(ct.cam), c.camNear);
        EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(ct.cam), c.camFar);
        EXPECT_FLOAT_EQ(ct.old_near_plane, c.savedNear);
        EXPECT_FLOAT_EQ(ct.old_far_plane, c.savedFar);
        ct.end_render();
        // Checked after every row: end_render makes the main camera current again with its own
        // planes, including in the rows that override one of them.
        EXPECT_EQ(RwCameraGetCurrentCamera(), mainCam);
        EXPECT_EQ(globals.currWorld, sceneWorld);
        EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(mainCam), 0.5f);
        EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(mainCam), 200.0f);
    }
    // The renders left 0xFF000000 in the global write mask; zero is put back for later tests.
    iDrawSetFBMSK(0, 0xFFFFFFFF, false);
    ct.destroy();
}

TEST_F(CameraTextureTest, ClearFillsTheWholeRasterWithTheBackgroundColour)
{
    BeginMain();
    RwRGBA grey{40, 40, 40, 255};
    // Fills the main picture with another colour, so the values read below can come only from the
    // texture's own background.
    RwCameraClear(mainCam, &grey, rwCAMERACLEARIMAGE);
    xFXCameraTexture ct{};
    ASSERT_TRUE(ct.create(32, 16, false, 32, 0));
    // The background colour must be set before begin_render, which does the clearing.
    ct.bgcolor = xColor_tag{200, 10, 20, 255};
    // Passes the write mask already in force, so the render leaves it as it was, and two zero
    // planes, so no plane is overridden.
    ct.begin_render(rwCAMERACLEARIMAGE, iDrawGetFBMSK(), 0, 0.0f, 0.0f);
    ct.end_render();
    // The rendered picture has to be flushed to the raster before its pixels are read.
    ASSERT_TRUE(RwGameCubeCameraTextureFlush(ct.raster, 0));
    // The four corners of the 32 x 16 raster; a clear limited to part of it would miss at least
    // one.
    for (const auto& p : {std::pair{0, 0}, std::pair{31, 15}, std::pair{31, 0}, std::pair{0, 15}})
    {
        RwRGBA c{};
        ASSERT_TRUE(PlatformTest_RwReadRaster(ct.raster, p.first, p.second, c));
        EXPECT_EQ(c.red, 200) << p.first << "," << p.second;
        EXPECT_EQ(c.green, 10);
    }
    ct.destroy();
}

TEST_F(CameraTextureTest, SubViewMaths)
{
    BeginMain();
    xFXCameraTexture ct{};
    ASSERT_TRUE(ct.create(128, 128, false, 32, 0));
    const RwMatrix* m = RwFrameGetLTM(mainFrame);
    const struct
    {
        // Source rectangle in main camera pixels and destination rectangle in texture pixels.
        xFRect s, d;
        f32 wx, wy, px, py; // window and shift along right/up
    } cases[] = {
        // The whole source into the whole texture: the source's own view.
        {{0, 0, 640, 480}, {0, 0, 128, 128}, 0.8f, 0.6f, 0.0f, 0.0f},
        // The left half of the picture into the whole texture: half the
        // window, its centre moved sideways.
        {{0, 0, 320, 480}, {0, 0, 128, 128}, 0.4f, 0.6f, 0.4f, 0.0f},
        // The whole picture into the texture's top-left quarter: the
        // window doubles and the centre moves to that quarter.
        {{0, 0, 640, 480}, {0, 0, 64, 64}, 1.6f, 1.2f, -0.8f, -0.6f},
    };
    for (const auto& c : cases)
    {
        xMat4x3 frame{};
        xVec2 window{};
        xVec2 offset{};
        // The window is the main one times the share of the picture used, divided by the share of
        // the texture filled. The left half gives 0.8 * 0.5 = 0.4; a destination half as wide as
        // the texture gives 0.8 / 0.5 = 1.6.
        ct.get_subview(frame, window, offset, mainCam, c.s, c.d);
        EXPECT_NEAR(window.x, c.wx, 1e-5f);
        EXPECT_NEAR(window.y, c.wy, 1e-5f);
        // The shift runs along the camera's own axes. A positive shift along right goes towards
        // the left of the picture, so the left half moves by +0.4 and the top-left quarter by
        // -0.8.
        EXPECT_NEAR(frame.pos.x, m->pos.x + c.px * m->right.x + c.py * m->up.x, 1e-5f);
        EXPECT_NEAR(frame.pos.y, m->pos.y + c.px * m->right.y + c.py * m->up.y, 1e-5f);
        EXPECT_NEAR(frame.pos.z, m->pos.z + c.px * m->right.z + c.py * m->up.z, 1e-5f);
        EXPECT_NEAR(offset.x, c.px, 1e-5f);
        // The vertical offset has the opposite sign to the shift along up: -0.6 in the last row is
        // returned as 0.6.
        EXPECT_NEAR(offset.y, -c.py, 1e-5f);
        EXPECT_EQ(frame.at.z, m->at.z);
    }

    // Applies the view to the texture camera itself. With both rectangles whole, it must take over
    // the main camera's window, clip planes and position.
    ct.setup_subview(mainCam, xFRect{0, 0, 640, 480}, xFRect{0, 0, 128, 128});
    EXPECT_FLOAT_EQ(RwCameraGetViewWindow(ct.cam)->x, 0.8f);
    EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(ct.cam), 0.5f);
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(ct.cam), 200.0f);
    EXPECT_FLOAT_EQ(RwFrameGetMatrix(RwCameraGetFrame(ct.cam))->pos.x, 2.0f);
    ct.destroy();
}

TEST_F(CameraTextureTest, ClipRect)
{
    RwRaster* r = RwRasterCreate(64, 32, 0, rwRASTERTYPECAMERATEXTURE);
    ASSERT_NE(r, nullptr);
    const struct
    {
        xFRect in;
        // False when nothing of the rectangle lies on the raster; it must then come back
        // unchanged, as the out columns show.
        bool kept;
        xFRect out;
    } cases[] = {
        {{10, 5, 20, 10}, true, {10, 5, 20, 10}},    // inside: unchanged
        {{64, 5, 20, 10}, false, {64, 5, 20, 10}},   // right of the raster
        {{10, 32, 20, 10}, false, {10, 32, 20, 10}}, // below
        {{-30, 5, 20, 10}, false, {-30, 5, 20, 10}}, // left
        {{10, 5, 0, 10}, false, {10, 5, 0, 10}},     // empty
        {{-4, 5, 20, 10}, true, {0, 5, 16, 10}},     // over the left edge
        {{50, 28, 20, 10}, true, {50, 28, 14, 4}},   // over right and bottom
        {{-0.5f, 0, 4, 4}, true, {0, 0, 3.5f, 4}},   // sixteenths kept
    };
    for (const auto& c : cases)
    {
        xFRect rect = c.in;
        // Cutting an edge shortens the size as well: x 50 with width 20 ends at 70, so 6 are lost
        // and 14 remain; y 28 with height 10 ends at 38 and keeps 4 of 10.
        EXPECT_EQ(xFXFastRaster::clip_rect(rect, r), c.kept) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(rect.x, c.out.x);
        EXPECT_FLOAT_EQ(rect.y, c.out.y);
        EXPECT_FLOAT_EQ(rect.w, c.out.w);
        EXPECT_FLOAT_EQ(rect.h, c.out.h);
    }

    // The companion rectangle (here at half scale) loses the same share.
    xFRect rect{-16, 24, 32, 16};
    xFRect other{0, 0, 8, 8};
    // The rectangle loses 16 of its 32 units on the left and 8 of its 16 at the bottom. The other,
    // 8 x 8, therefore starts at x 4 with width 4, and keeps y 0 with height 4.
    ASSERT_TRUE(xFXFastRaster::clip_rect(rect, r, other));
    EXPECT_FLOAT_EQ(rect.x, 0.0f);
    EXPECT_FLOAT_EQ(rect.w, 16.0f);
    EXPECT_FLOAT_EQ(rect.h, 8.0f);
    EXPECT_FLOAT_EQ(other.x, 4.0f);
    EXPECT_FLOAT_EQ(other.w, 4.0f);
    EXPECT_FLOAT_EQ(other.y, 0.0f);
    EXPECT_FLOAT_EQ(other.h, 4.0f);
    RwRasterDestroy(r);
}
} // namespace
