#ifndef SHOWNFRAMEFIXTURE_H
#define SHOWNFRAMEFIXTURE_H

// The platform and the 3-D kit started as the game's graphics start-up
// leaves them, a camera that clears and shows whole frames, and a
// temporary folder: for the tests of what the back end does with the
// frame shown on the TV.

#include "HeapRwMemory.h"
#include "HostSettings.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_host.h"
#include "PlatformTest_pad.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>

class ShownFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/shown_frame_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        PlatformTest_RwReset();
        PlatformTest_PADReset();
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    // Starts the platform with `settings` and the 3-D kit with the given
    // render mode.
    void Start(const _GXRenderModeObj& renderMode)
    {
        PlatformTest_PADReset();
        PlatformTest_HostStart(settings);
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        mode = renderMode;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        VISetBlack(false); // the video output starts blanked
        camera = RwCameraCreate();
        frame = RwFrameCreate();
        raster = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
    }
    void Show(RwRGBA colour)
    {
        ASSERT_NE(RwCameraClear(camera, &colour, rwCAMERACLEARIMAGE), nullptr);
        ASSERT_NE(RwCameraShowRaster(camera, nullptr, rwRASTERFLIPWAITVSYNC), nullptr);
    }
    void Finish()
    {
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
    }

    std::string dir;
    HostSettings settings;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
};

#endif
