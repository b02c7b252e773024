// Render states as the pipeline sees them: fog from the camera and the fog
// states, and write masks that the kit leaves to code programming the
// pipeline directly.

#include "GfxFixture.h"
#include "RwCamera.h"
#include "RwIm2D.h"
#include "RwRenderState.h"

#include <cstdint>
#include <cstring>

namespace
{
// Owns a camera with its frame, colour raster and Z raster. The member initialisers create kit
// objects at once, so a test must call Start() before declaring one. As a local it is destroyed
// when the test body ends.
struct FogCam
{
    RwCamera* camera = RwCameraCreate();
    RwFrame* frame = RwFrameCreate();
    RwRaster* raster = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
    RwRaster* z = RwRasterCreate(64, 64, 0, rwRASTERTYPEZBUFFER);

    FogCam()
    {
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
        RwCameraSetZRaster(camera, z);
        RwCameraSetNearClipPlane(camera, 0.25f);
        RwCameraSetFarClipPlane(camera, 2.0f);
        RwCameraSetFogDistance(camera, 0.5f);
    }
    ~FogCam()
    {
        // The camera goes first, while the frame and rasters it refers to still exist.
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        RwRasterDestroy(z);
    }
};

void* Value(std::intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

// Passes the float's bit pattern, not its rounded value: 1.0f travels as 0x3F800000, where a plain
// cast to an integer would send 1.
void* FloatValue(float f)
{
    RwUInt32 bits;
    std::memcpy(&bits, &f, 4);
    return Value(std::intptr_t(bits));
}

// A black quad whose pixels lie at view depth 1 (reciprocal depth 1).
void BlackQuad()
{
    // The strip spans 8 to 40 both ways, inside the 64 x 64 raster and over the pixel (20, 20)
    // that the tests read.
    RwIm2DVertex quad[4] = {
        {8, 8, 0.5f, 0, 0, 0, 255, 0, 0},
        {40, 8, 0.5f, 0, 0, 0, 255, 0, 0},
        {8, 40, 0.5f, 0, 0, 0, 255, 0, 0},
        {40, 40, 0.5f, 0, 0, 0, 255, 0, 0},
    };
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, quad, 4);
}
} // namespace

// Fog distance 0.5, far clip 2, density 2: at depth 1 linear fog is a
// third, both exponential kinds are 1 - e^-1.
TEST_F(GfxTest, FogFollowsTheCameraAndTheFogStates)
{
    Start();
    FogCam cam;
    // The quad is black, so the expected pixel is the fog colour times the fog factor. A third of
    // 255 is about 85, and of 0x80 about 42. For the exponential kinds, density 2 times the 0.5
    // past the fog distance gives 1, which squaring leaves alone, so both give 0.632 * 255, about
    // 161 (0xA1).
    struct Case
    {
        const char* name;
        RwInt32 enable, type;
        float density;
        RwUInt32 colour;
        u32 expectRgb;
    } cases[] = {
        {"off", 0, rwFOGTYPELINEAR, 1.0f, 0x00FFFFFF, 0x000000},
        {"linear", 1, rwFOGTYPELINEAR, 1.0f, 0x00FFFFFF, 0x545454},
        {"linear, packed colour", 1, rwFOGTYPELINEAR, 1.0f, 0xFF0080FF, 0x002A54},
        {"exponential", 1, rwFOGTYPEEXPONENTIAL, 2.0f, 0x00FFFFFF, 0xA1A1A1},
        {"exponential squared", 1, rwFOGTYPEEXPONENTIAL2, 2.0f, 0x00FFFFFF, 0xA1A1A1},
        {"no density", 1, rwFOGTYPEEXPONENTIAL, 0.0f, 0x00FFFFFF, 0x000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Grey 50 matches none of the expected colours, so a quad that failed to draw cannot pass.
        RwRGBA grey{50, 50, 50, 255};
        RwCameraClear(cam.camera, &grey, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        ASSERT_NE(RwCameraBeginUpdate(cam.camera), nullptr);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwRenderStateSet(rwRENDERSTATEFOGENABLE, Value(c.enable));
        RwRenderStateSet(rwRENDERSTATEFOGTYPE, Value(c.type));
        RwRenderStateSet(rwRENDERSTATEFOGCOLOR, Value(std::intptr_t(c.colour)));
        RwRenderStateSet(rwRENDERSTATEFOGDENSITY, FloatValue(c.density));
        BlackQuad();
        RwCameraEndUpdate(cam.camera);
        const u32 got = PlatformTest_GXReadEfb(20, 20) & 0xFFFFFF;
        for (int sh = 0; sh < 24; sh += 8)
        {
            // Channels are compared one by one, each allowed to be off by one for rounding.
            EXPECT_NEAR(int((c.expectRgb >> sh) & 0xFF), int((got >> sh) & 0xFF), 1) << std::hex << got;
        }
    }
}

// The glow mask: alpha writes switched off through the pipeline hold while
// the kit draws.
TEST_F(GfxTest, KitDrawingKeepsThePipelinesWriteMasks)
{
    Start();
    FogCam cam;
    RwRGBA clear{50, 50, 50, 16};
    RwCameraClear(cam.camera, &clear, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    ASSERT_NE(RwCameraBeginUpdate(cam.camera), nullptr);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, Value(0));
    GXSetAlphaUpdate(GX_FALSE);
    BlackQuad();
    // Alpha keeps the clear's 16 (0x10) while the colour turns black.
    EXPECT_EQ(0x10000000u, PlatformTest_GXReadEfb(20, 20));
    GXSetAlphaUpdate(GX_TRUE);
    // Clear again with both masks on, or the colour check would start from the black just drawn.
    RwCameraClear(cam.camera, &clear, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    GXSetColorUpdate(GX_FALSE);
    BlackQuad();
    // Now the reverse: colour keeps the clear's 50 (0x32) and alpha becomes the quad's 255.
    EXPECT_EQ(0xFF323232u, PlatformTest_GXReadEfb(20, 20));
    GXSetColorUpdate(GX_TRUE);
    RwCameraEndUpdate(cam.camera);
}
