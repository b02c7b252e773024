// Arbitrary "pointer" assets handed to the camera's start orientation: the
// input is a list of records, each four bytes (version, link count, data
// length, unused) and its data, made into "pointer" assets with proper
// heads (ids 0x100 on, in order). The scene loads them and the camera
// manager is asked to take its start orientation from each id, and from a
// few ids that are not there. Nothing may read outside an asset or crash.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "zCamera.h"
#include "zDispatcher.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const std::vector<u8> in = fuzzscene::DynRecords(data, size, pointer_asset::type_name(), 16);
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
        for (u32 id : ids)
        {
            zCamSetStartOrientation(id);
        }
        zCamSetStartOrientation(0u);
        zCamSetStartOrientation(0xDEAD0001u);
    }
    scene.Stop();
    return 0;
}
