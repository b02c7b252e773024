#ifndef FXKITFIXTURE_H
#define FXKITFIXTURE_H

// A scene for the effect kits' tests: the 3-D kit with a screen camera at
// the origin looking down +z, the tank pool and the particle batches
// entered; Records() reads a system's records back through the batch
// layer's best block.

#include "KitScreenCamera.h"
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

class FxKitTest : public ::testing::Test, protected KitScreenCamera
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        StartKitCamera(200.0f);
        zGlobalsGet().cmgr = nullptr;
        xPTankPoolSceneEnter();
        xParticleBatchSceneEnter();
    }
    void TearDown() override
    {
        xParticleBatchSceneExit();
        xPTankPoolSceneExit();
        StopKitCamera();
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
};

#endif
