// Test hooks of the 3-D kit.

#include "PlatformTest_gfx.h"

#include "RwCamera.h"
#include "RwEngine.h"
#include "RwRenderState.h"

// The state is read again before each step, so a started engine goes through stop, close and
// terminate in turn, while one that is only opened joins at the close.
void PlatformTest_RwReset()
{
    if (RwEngineGetState() == rwENGINESTATESTARTED)
    {
        RwEngineStop();
    }
    if (RwEngineGetState() == rwENGINESTATEOPENED)
    {
        RwEngineClose();
    }
    if (RwEngineGetState() == rwENGINESTATEINITED)
    {
        RwEngineTerm();
    }
    rwCameraReset();
    rwFrameReset();
    rwRasterReset();
    rwTextureReset();
    rwRenderStateReset();
    rpMTEffectsReset();
    rwIm3DReset();
    rpAtomicRenderReset();
    rpMeshReset();
    // Cleared last, so that whatever the shutdown and the resets above count does not show in the
    // next test's figures.
    rwKitStats() = RwKitStats{};
}

RwUInt32 PlatformTest_RwObjectCount(RwKitObjectKind kind)
{
    // kind indexes the array directly, so it must be one of the real object kinds.
    return rwKitStats().live[kind];
}

RwUInt32 PlatformTest_RwAllocations()
{
    return rwKitStats().allocations;
}

RwUInt32 PlatformTest_RwFrees()
{
    return rwKitStats().frees;
}

const void* PlatformTest_RwResourceArena()
{
    return rwResourcesArenaBase();
}

RwResHeapStats PlatformTest_RwArenaStats()
{
    RwResHeapStats s;
    _rwResHeapGetStats(&s);
    return s;
}

void PlatformTest_RwFailAllocation(RwUInt32 n)
{
    rwKitStats().failAt = n;
    // Restarting the count makes n relative to this call, whatever was allocated before it.
    rwKitStats().attempted = 0;
}

bool PlatformTest_RwReadRaster(RwRaster* raster, RwInt32 x, RwInt32 y, RwRGBA& out)
{
    return rwRasterReadPixel(raster, x, y, out);
}
