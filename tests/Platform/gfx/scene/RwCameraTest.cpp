// Cameras: clear, show, immediate-mode drawing.

#include "GfxFixture.h"
#include "RwCamera.h"
#include "RwIm2D.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "VIVideo.h"

#include <cstdlib>

namespace
{
// Owns a camera with its frame, colour raster and depth raster for one scope, so a test can return
// early from a failed ASSERT without leaving them behind.
struct Cam
{
    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* z = nullptr;

    explicit Cam(RwInt32 w = 640, RwInt32 h = 480)
    {
        camera = RwCameraCreate();
        frame = RwFrameCreate();
        raster = RwRasterCreate(w, h, 0, rwRASTERTYPECAMERA);
        z = RwRasterCreate(w, h, 0, rwRASTERTYPEZBUFFER);
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
        RwCameraSetZRaster(camera, z);
    }
    ~Cam()
    {
        // The camera goes first, while the frame and rasters it points to still exist.
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        RwRasterDestroy(z);
    }
};

// The external frame buffer holds YUV with shared chroma, so a colour read back from it can be a
// few steps off; frame buffer reads before the copy are compared exactly.
bool Near(int a, int b, int tol = 4)
{
    return std::abs(a - b) <= tol;
}
} // namespace

TEST_F(GfxTest, ClearAndShowPutTheColourOnTheShownFrame)
{
    Start();
    {
        // The inner block destroys the camera before the object count at the end of the test is
        // taken.
        Cam cam;
        RwRGBA colour{200, 40, 90, 255};
        ASSERT_NE(RwCameraClear(cam.camera, &colour, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
        // The word reads alpha, red, green, blue: 200, 40, 90 is C8, 28, 5A.
        EXPECT_EQ(PlatformTest_GXReadEfb(320, 240), 0xFFC8285Au);
        EXPECT_EQ(PlatformTest_GXReadDepth(320, 240), u32(GX_MAX_Z24));

        // Waiting for the vertical sync means the flip is done on return, so the video interface
        // already names the new buffer below.
        ASSERT_NE(RwCameraShowRaster(cam.camera, nullptr, rwRASTERFLIPWAITVSYNC), nullptr);
        void* shown = VIGetCurrentFrameBuffer();
        void* xfbShown = nullptr;
        RwGameCubeGetXFBs(&xfbShown, nullptr);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, xfbShown);
        const PlatformTest_RGB px = PlatformTest_GXReadXfbRGB(shown, 640, 123, 321);
        EXPECT_TRUE(Near(px.r, 200) && Near(px.g, 40) && Near(px.b, 90))
            << int(px.r) << "," << int(px.g) << "," << int(px.b);

        // The next show goes to the other buffer.
        RwRGBA green{0, 255, 0, 255};
        RwCameraClear(cam.camera, &green, rwCAMERACLEARIMAGE);
        RwCameraShowRaster(cam.camera, nullptr, rwRASTERFLIPWAITVSYNC);
        EXPECT_NE(VIGetCurrentFrameBuffer(), shown);
        const PlatformTest_RGB g = PlatformTest_GXReadXfbRGB(VIGetCurrentFrameBuffer(), 640, 5, 5);
        EXPECT_TRUE(Near(g.g, 255) && Near(g.r, 0));
    }
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITCAMERA), 0u);
}

TEST_F(GfxTest, ClearCoversTheRasterSizeAsItStands)
{
    Start();
    Cam cam(64, 32);
    RwRGBA white{255, 255, 255, 255};
    // The clear has to read the width at the call, not a size remembered from when the raster was
    // set.
    cam.raster->width = 63; // a caller may narrow the raster for one clear
    RwCameraClear(cam.camera, &white, rwCAMERACLEARIMAGE);
    // With width 63 and height 32 the last pixel covered is (62, 31). Column 63 and row 32 are the
    // first ones outside and keep their zero.
    EXPECT_EQ(PlatformTest_GXReadEfb(62, 31), 0xFFFFFFFFu);
    EXPECT_EQ(PlatformTest_GXReadEfb(63, 31), 0u);
    EXPECT_EQ(PlatformTest_GXReadEfb(10, 32), 0u);
}

TEST_F(GfxTest, OneCameraUpdateAtATime)
{
    Start();
    Cam a, b;
    EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
    ASSERT_EQ(RwCameraBeginUpdate(a.camera), a.camera);
    EXPECT_EQ(RwCameraGetCurrentCamera(), a.camera);
    // The refused begin leaves a current, and the refused end of b leaves a's update open, which
    // is why ending a still succeeds.
    EXPECT_EQ(RwCameraBeginUpdate(b.camera), nullptr);
    EXPECT_EQ(RwCameraEndUpdate(b.camera), nullptr);
    EXPECT_EQ(RwCameraEndUpdate(a.camera), a.camera);
    ASSERT_EQ(RwCameraBeginUpdate(b.camera), b.camera); // several pairs per frame
    EXPECT_EQ(RwCameraEndUpdate(b.camera), b.camera);
}

TEST_F(GfxTest, Im2DTrianglesAndLinesDrawWithTheRenderStates)
{
    Start();
    Cam cam;
    RwRGBA black{0, 0, 0, 255};
    RwCameraClear(cam.camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    const RwReal z = RwIm2DGetNearScreenZ();
    // Corners in strip order: top left, top right, bottom left, bottom right. Going round the edge
    // instead would fold the two triangles over each other.
    RwIm2DVertex quad[4] = {
        {10, 10, z, 255, 0, 0, 255, 0, 0},
        {50, 10, z, 255, 0, 0, 255, 1, 0},
        {10, 50, z, 255, 0, 0, 255, 0, 1},
        {50, 50, z, 255, 0, 0, 255, 1, 1},
    };
    // Nothing is drawn outside a camera update.
    EXPECT_FALSE(RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, quad, 4));
    ASSERT_NE(RwCameraBeginUpdate(cam.camera), nullptr);
    // With no texture set the vertex colours reach the pixels unchanged, which the exact
    // comparisons below need.
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(0));
    EXPECT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, quad, 4));
    RwIm2DVertex line[2] = {{100, 200, z, 0, 0, 255, 255, 0, 0}, {200, 200, z, 0, 0, 255, 255, 0, 0}};
    EXPECT_TRUE(RwIm2DRenderLine(line, 2, 0, 1));
    // Four vertices allow indices 0 to 3, so 4 is one too far and the call must refuse.
    RwImVertexIndex bad[3] = {0, 1, 4};
    EXPECT_FALSE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, quad, 4, bad, 3));
    RwCameraEndUpdate(cam.camera);

    EXPECT_EQ(PlatformTest_GXReadEfb(30, 30) & 0xFFFFFF, 0xFF0000u);
    // Ten pixels past the quad's right edge at x = 50, so the clear's black must still be there.
    EXPECT_EQ(PlatformTest_GXReadEfb(60, 30) & 0xFFFFFF, 0u);
    // Searches rows 199 to 201, as the line at y = 200 may land on a neighbouring row. Exactly 100
    // blue pixels means it is one pixel thick and runs from x = 100 up to, but not including, 200.
    EXPECT_EQ(PlatformTest_GXCountPixels(100, 199, 100, 3, 0x0000FF, 0xFFFFFF), 100u);
}

TEST_F(GfxTest, RenderStatesStoreTheRawValuesAndRefuseBadOnes)
{
    Start();
    struct Case
    {
        RwRenderState state;
        std::intptr_t value;
        bool accepted;
    };
    const Case cases[] = {
        {rwRENDERSTATECULLMODE, rwCULLMODECULLBACK, true},
        {rwRENDERSTATECULLMODE, 4, false},
        {rwRENDERSTATESRCBLEND, rwBLENDSRCALPHASAT, true},
        {rwRENDERSTATEDESTBLEND, 12, false},
        {rwRENDERSTATEDESTBLEND, 0, false},
        {rwRENDERSTATETEXTUREFILTER, 6, true},
        {rwRENDERSTATEFOGTYPE, 3, true},
        {rwRENDERSTATEFOGCOLOR, 0x80FF8040, true},
        {rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT, true},
        {rwRENDERSTATEALPHATESTFUNCTION, rwALPHATESTFUNCTIONGREATEREQUAL, true},
        {rwRENDERSTATEALPHATESTFUNCTIONREF, 256, false},
        {RwRenderState(99), 1, false},
    };
    for (const Case& c : cases)
    {
        // Taken before the set, so a refused value can be shown to leave the old one in place.
        // State 99 has nothing to read, which is why this get is not checked.
        u32 before = 0xDEAD;
        RwRenderStateGet(c.state, &before);
        EXPECT_EQ(RwRenderStateSet(c.state, reinterpret_cast<void*>(c.value)) != 0, c.accepted) << c.state;
        u32 after = 0;
        if (c.state != RwRenderState(99))
        {
            ASSERT_TRUE(RwRenderStateGet(c.state, &after));
            EXPECT_EQ(after, c.accepted ? u32(c.value) : before) << c.state;
        }
    }
    RwRaster* r = RwRasterCreate(4, 4, 32, 0x504);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, r);
    // This state holds a pointer, so it is read into a pointer variable and not into a u32 like
    // the cases above.
    RwRaster* got = nullptr;
    RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &got);
    EXPECT_EQ(got, r);
    // Unset before the destroy, or the render state would go on naming a freed raster.
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRasterDestroy(r);
}

// A clear that finds its plane already holding the colour skips the work
// but never a pixel written since: through the raster, by a draw, or by a
// clear of the depth alone.
TEST_F(GfxTest, ClearAfterClearStillClearsWhatWasWrittenSince)
{
    Start();
    Cam cam;
    RwRGBA black{0, 0, 0, 255};
    ASSERT_NE(RwCameraClear(cam.camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
    // One pixel written through the raster is enough to make the next clear do its work again.
    ASSERT_TRUE(rwRasterWritePixel(cam.raster, 7, 9, RwRGBA{1, 2, 3, 255}));
    RwCameraClear(cam.camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    EXPECT_EQ(PlatformTest_GXReadEfb(7, 9), 0xFF000000u);

    // Fills both planes directly, with a depth of 77 that differs from the cleared value, so the
    // depth check below proves that the depth clear ran.
    PlatformTest_GXFillEfb(0xFF445566, 77);
    RwCameraClear(cam.camera, &black, rwCAMERACLEARZ); // depth only
    // Clearing the depth must not let this call take the colour plane for black already; skipping
    // here would leave 0xFF445566.
    RwCameraClear(cam.camera, &black, rwCAMERACLEARIMAGE);
    EXPECT_EQ(PlatformTest_GXReadEfb(100, 100), 0xFF000000u);
    EXPECT_EQ(PlatformTest_GXReadDepth(100, 100), u32(GX_MAX_Z24));

    ASSERT_NE(RwCameraBeginUpdate(cam.camera), nullptr);
    RwIm2DVertex quad[4] = {{0, 0, RwIm2DGetNearScreenZ(), 255, 0, 0, 255, 0, 0},
                            {50, 0, RwIm2DGetNearScreenZ(), 255, 0, 0, 255, 0, 0},
                            {0, 50, RwIm2DGetNearScreenZ(), 255, 0, 0, 255, 0, 0},
                            {50, 50, RwIm2DGetNearScreenZ(), 255, 0, 0, 255, 0, 0}};
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, quad, 4);
    RwCameraEndUpdate(cam.camera);
    // Confirms that the red quad landed; without it the black found after the last clear would
    // prove nothing.
    ASSERT_EQ(PlatformTest_GXReadEfb(25, 25), 0xFFFF0000u);
    RwCameraClear(cam.camera, &black, rwCAMERACLEARIMAGE);
    EXPECT_EQ(PlatformTest_GXReadEfb(25, 25), 0xFF000000u);
}
