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
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in; // the scene harness's input form
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 16)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        logicpkg::DynHead(a, 0x100 + index++, pointer_asset::type_name(), version, links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, dyna, a);
    }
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
