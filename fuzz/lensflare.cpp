// Arbitrary lens flare assets in a scene: the input is a list of records,
// each four bytes (kind, version, link count, data length) and its data,
// made into the package's assets with proper heads (ids 0x100 on, in
// order) so that the flare sources, elements, parameters, locations and
// groups reach the scene's flare set-up, which walks the sources' objects
// and element chains; then every listed flare is attenuated and the scene
// ends. Nothing may read outside an asset, crash or hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xScrFx.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    static const char* const kTypes[] = {"effect:Lens Flare Source", "effect:Lens Flare Element",
                                         "effect:Lens Flare Params", "location"};
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    const u8 grup = fuzzscene::TypeIndex(xFourCC("GRUP"));
    std::vector<u8> in; // the scene harness's input form
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 32)
    {
        const u8 kind = data[at] % 5;
        const u8 version = data[at + 1];
        const u8 links = data[at + 2] % 4;
        size_t len = data[at + 3];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        const u32 id = 0x100 + index++;
        if (kind < 4)
        {
            logicpkg::DynHead(a, id, kTypes[kind], version, links);
        }
        else
        {
            logicpkg::BaseHead(a, id, eBaseTypeGroup, 0);
            logicpkg::U16(a, u16(len / 4));
            logicpkg::U16(a, 0);
        }
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, kind < 4 ? dyna : grup, a);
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
        const xVec3 camPos{0.0f, 0.0f, 0.0f};
        const xVec3 camAt{0.0f, 0.0f, 1.0f};
        for (s32 i = 0; i < sNumFlares; i++)
        {
            f32 k = 0.0f;
            volatile bool shown = xScrFxLensFlare_Attenuate(sFlare[i], camPos, camAt, k);
            (void)shown;
        }
        xScrFxLensFlare_Reset();
    }
    scene.Stop();
    return 0;
}
