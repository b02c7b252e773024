// Arbitrary bytes as a light kit ('LKIT') asset: the layout swap to host
// order, preparation, enabling (plain and blended against a second kit made
// from the same bytes) and destruction. Nothing may read outside the asset
// or write into it, and destruction leaves no kit light or frame behind.
// Seeds: fuzz/corpus/lightkit.

#include "PlatformTest_gfx.h"
#include "RpWorld.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwPlugins.h"
#include "xLightKit.h"
#include "xpkrschema.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Quiet(RwDebugType, const RwChar*)
{
}

bool Setup()
{
    RwDebugSetHandler(Quiet);
    xLightKitRegisterSchemas();
    return RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 4096) != 0 && RpWorldPluginAttach();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size > (1u << 16))
    {
        return 0;
    }
    std::vector<u32> buf((size + 3) / 4 + 1, 0);
    std::memcpy(buf.data(), data, size);
    if (xPKRSchemaSwap(xFourCC("LKIT"), buf.data(), static_cast<s32>(size)) != PKRS_SWAPPED)
    {
        return 0;
    }
    const std::vector<u32> before = buf;
    std::vector<u32> copy = buf;
    const long lights = PlatformTest_RwObjectCount(rwKITLIGHT);
    const long frames = PlatformTest_RwObjectCount(rwKITFRAME);

    xLightKit* a = xLightKit_Prepare(buf.data(), static_cast<u32>(size));
    xLightKit* b = xLightKit_Prepare(copy.data(), static_cast<u32>(size));
    if (a && (a->lightCount > (size >= 20 ? (size - 20) / 96 : 0)))
    {
        __builtin_trap();
    }
    RwBBox box{{1, 1, 1}, {-1, -1, -1}};
    RpWorld* world = RpWorldCreate(&box);
    xLightKit_Enable(a, world);
    xLightKit_Enable(a, world, b, 0.25f);
    xLightKit_Enable(b, world, a, 0.75f);
    xLightKit_Enable(a, world);
    xLightKit_Enable(nullptr, world);
    xLightKit_Destroy(a);
    xLightKit_Destroy(b);
    RpWorldDestroy(world);
    if (buf != before || PlatformTest_RwObjectCount(rwKITLIGHT) != lights ||
        PlatformTest_RwObjectCount(rwKITFRAME) != frames)
    {
        std::abort();
    }
    return 0;
}
