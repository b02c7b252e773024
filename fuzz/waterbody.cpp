// Arbitrary water-body assets in a scene: the input is a list of records,
// each four bytes (version, link count, data length, unused) and its data,
// made into "Effect:water_body" assets with proper heads (ids 0x100 on, in
// order). The scene creates the objects; the water's scene entry looks up
// the entities they name (any other object of the scene, or none), a few
// frames run the water's update and bump generation, the bodies hear their
// visibility events, and the scene exit clears it all. Nothing may read
// outside an asset, crash or hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "iWater.h"
#include "xEvent.h"
#include "zWaterBody.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const std::vector<u8> in = fuzzscene::DynRecords(data, size, zWaterBody::asset_type::type_name(), 32);
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return 0;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        iWaterSceneEnter(nullptr);
        for (int i = 0; i < 3; i++)
        {
            iWaterUpdate(0.25f);
            if (!gGCwaterDisable)
            {
                iWaterBumpGen();
            }
        }
        iWaterReset();
        u32 count = 0;
        xBase* bodies = zSceneGetObjects(eBaseTypeWaterBody, &count);
        for (u32 i = 0; bodies && i < count; i++)
        {
            zWaterBody& b = static_cast<zWaterBody*>(bodies)[i];
            for (u32 e : {eEventVisibilityCullOff, eEventInvisible, eEventVisible, eEventVisibilityCullOn})
            {
                b.eventFunc(nullptr, &b, e, nullptr, nullptr, 0);
            }
        }
        iWaterSceneExit();
    }
    scene.Stop();
    return 0;
}
