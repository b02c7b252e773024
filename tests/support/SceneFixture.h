/*
 * Brings up the 3-D kit with a camera, draws frames into the emulated frame buffer and reads
 * pixels back as colours. A test calls StartScene first, then draws between BeginFrame and
 * EndFrame, then looks at Pixel or Covered. The camera, its frame and its two rasters belong to
 * the fixture, and TearDown destroys them.
 */
#ifndef SCENEFIXTURE_H
#define SCENEFIXTURE_H

// The kit started with every plug-in attached, a 64 x 64 camera at the
// origin looking along +z (view window 0.5: the view at depth 5 spans
// 5 units), and helpers that build and read clumps.

#include "GeometryFixture.h"
#include "RpLight.h"
#include "RpMatFX.h"
#include "RpSkin.h"
#include "RpWorld.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "RwRenderState.h"

#include <cstdint>

class SceneTest : public GeometryTest
{
protected:
    static constexpr RwInt32 kSize = 64;
    // Packed as ARGB. It must stay equal to the clear colour in BeginFrame, since Covered passes
    // it on as the background.
    static constexpr u32 kBackground = 0xFF000080; // dark blue

    void StartScene()
    {
        messages.clear();
        ASSERT_TRUE(Init());
        // Plug-ins extend the kit's objects, so they are attached after Init and before Open. A
        // failed assertion leaves only this method; `camera` is then still null, which TearDown
        // checks.
        ASSERT_TRUE(RpWorldPluginAttach());
        ASSERT_TRUE(RpCollisionPluginAttach());
        ASSERT_TRUE(RpMatFXPluginAttach());
        ASSERT_TRUE(RpSkinPluginAttach());
        ASSERT_TRUE(RpHAnimPluginAttach());
        ASSERT_TRUE(RpUserDataPluginAttach());
        ASSERT_TRUE(Open());
        ASSERT_TRUE(RwEngineStart());
        RwDebugSetHandler(Collect);
        camera = RwCameraCreate();
        cameraFrame = RwFrameCreate();
        raster = RwRasterCreate(kSize, kSize, 0, rwRASTERTYPECAMERA);
        zRaster = RwRasterCreate(kSize, kSize, 0, rwRASTERTYPEZBUFFER);
        RwCameraSetFrame(camera, cameraFrame);
        RwCameraSetRaster(camera, raster);
        RwCameraSetZRaster(camera, zRaster);
        const RwV2d window{0.5f, 0.5f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        RwCameraSetFarClipPlane(camera, 100.0f);
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(1));
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(1));
    }
    void TearDown() override
    {
        // A test that stopped between BeginFrame and EndFrame leaves an update open; it is closed
        // before its camera is destroyed.
        if (RwCameraGetCurrentCamera())
        {
            RwCameraEndUpdate(RwCameraGetCurrentCamera());
        }
        if (camera)
        {
            RwCameraDestroy(camera);
            RwFrameDestroy(cameraFrame);
            RwRasterDestroy(raster);
            RwRasterDestroy(zRaster);
        }
        GeometryTest::TearDown();
    }

    // Begins the camera's update with a cleared frame.
    void BeginFrame()
    {
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        RwRGBA bg{0, 0, 0x80, 0xFF};
        RwCameraClear(camera, &bg, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    }
    void EndFrame() { RwCameraEndUpdate(camera); }

    static u32 Covered(u32 x, u32 y, u32 w, u32 h) { return PlatformTest_GXCountCovered(x, y, w, h, kBackground); }
    static RwRGBA Pixel(u32 x, u32 y)
    {
        const u32 argb = PlatformTest_GXReadEfb(x, y);
        // Unpacks ARGB: 0xFF000080 gives red 0, green 0, blue 0x80, alpha 0xFF.
        return RwRGBA{RwUInt8(argb >> 16), RwUInt8(argb >> 8), RwUInt8(argb), RwUInt8(argb >> 24)};
    }
    // Ranges from 0 to 765 and ignores alpha; the background itself gives 128.
    static int Brightness(const RwRGBA& c) { return c.red + c.green + c.blue; }

    // A quad facing the camera (-z), centred at `centre`, of half size h.
    static RwClumpBuilder::Geometry Quad(RwV3d centre, RwReal h, RwUInt32 flags)
    {
        RwClumpBuilder::Geometry g;
        g.flags = flags | rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS;
        const RwReal x = centre.x, y = centre.y, z = centre.z;
        // Counter-clockwise about the -z normal.
        g.positions = {{x + h, y - h, z}, {x - h, y - h, z}, {x - h, y + h, z}, {x + h, y + h, z}};
        g.normals.assign(4, RwV3d{0, 0, -1});
        // u is 0 at x + h because a camera looking along +z sees +x on its left; v is 0 at the
        // top.
        g.uv[0] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // Both triangles share the diagonal from corner 0 to corner 2 and use material 0, the one
        // added below.
        g.triangles = {RpTriangle{{0, 1, 2}, 0}, RpTriangle{{0, 2, 3}, 0}};
        g.materials.push_back(RwClumpBuilder::Material{});
        return g;
    }

    // Render states take their values as pointers; this wraps an integer for them.
    static void* V(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

    RwCamera* camera = nullptr;
    RwFrame* cameraFrame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zRaster = nullptr;
};

#endif
