#ifndef FXKITFIXTURE_H
#define FXKITFIXTURE_H

// A scene for the effect kits' tests: the 3-D kit with a screen camera at
// the origin looking down +z, the tank pool and the particle batches
// entered; Records() reads a system's records back through the batch
// layer's best block.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "xCamScreen.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class FxKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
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
        RwCameraSetFarClipPlane(camera, 200.0f);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        std::memset(static_cast<void*>(&screen), 0, sizeof(screen));
        screen.icam = camera;
        zGlobalsGet().screen = &screen;
        zGlobalsGet().cmgr = nullptr;
        xPTankPoolSceneEnter();
        xParticleBatchSceneEnter();
    }
    void TearDown() override
    {
        xParticleBatchSceneExit();
        xPTankPoolSceneExit();
        zGlobalsGet().screen = nullptr;
        RwCameraEndUpdate(camera);
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        RwRasterDestroy(zraster);
        PlatformTest_RwReset();
        xMemExit();
    }

    // The last `n` records emitted into `id` (all in its newest block).
    template <typename R>
    static std::vector<R> Records(int id, int n)
    {
        unsigned char* mem = nullptr;
        if (n <= 0 || xParticleBatchEmit(id, 1, &mem) != 1)
        {
            return {};
        }
        std::memset(mem, 0, sizeof(R)); // the probe record stays inert
        std::vector<R> out(static_cast<std::size_t>(n));
        std::memcpy(static_cast<void*>(out.data()), mem - sizeof(R) * std::size_t(n), sizeof(R) * std::size_t(n));
        return out;
    }

    template <typename C>
    static C Cursor(ptank_pool::render_state rs = {nullptr, 5, 6, ptank_pool::FLAG_ORDERED})
    {
        C c{};
        c.rs = rs;
        c.order_group = k_XPARBATCH_ORDER_GROUP;
        c.order_index = 0;
        c.reset();
        return c;
    }

    template <typename R, typename C>
    static int Pass(std::vector<R>& p, C& cursor, f32 dt, int (*update)(unsigned char*, int, ptank_pool&, float, void*))
    {
        const int live = update(reinterpret_cast<unsigned char*>(p.data()), int(p.size()), cursor, dt, nullptr);
        p.resize(std::size_t(live));
        return live;
    }

    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zraster = nullptr;
    xCamScreen screen;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

#endif
