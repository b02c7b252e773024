#ifndef KITSCREENCAMERA_H
#define KITSCREENCAMERA_H

// The 3-D kit started over the test heap with a 640 x 480 screen camera at
// the origin looking down +z, made the game's screen camera: what the
// particle and effect tests draw and cull against. Start it after
// xMemInit and stop it before xMemExit.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "xCamScreen.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <cstring>

struct KitScreenCamera
{
    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zraster = nullptr;
    xCamScreen screen;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};

    void StartKitCamera(f32 farClip)
    {
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        xFXHighDynamicRangeInit();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        camera = RwCameraCreate();
        frame = RwFrameCreate();
        raster = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
        zraster = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
        RwCameraSetZRaster(camera, zraster);
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        RwCameraSetFarClipPlane(camera, farClip);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        std::memset(static_cast<void*>(&screen), 0, sizeof(screen));
        screen.icam = camera;
        zGlobalsGet().screen = &screen;
    }

    void StopKitCamera()
    {
        zGlobalsGet().screen = nullptr;
        RwCameraEndUpdate(camera);
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        RwRasterDestroy(zraster);
        PlatformTest_RwReset();
    }
};

#endif
