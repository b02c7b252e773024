// Arbitrary JSP extra data and groups in a scene: the input is a list of
// records, each four bytes (version, link count, data length, kind: even a
// JSP extra data object, odd a group) and its data, made into assets with
// proper heads (ids 0x100 on, in order), so that the jsp and group ids an
// extra data names may find a group, another kind or nothing. The scene
// creates the objects; then every named jsp is shown and hidden, all groups
// are hidden as the scene reset does. Nothing may read outside an
// asset, crash or hang. Seeds: tools/fuzzseeds.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "zBase.h"
#include "zJSPExtraData.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 12))
    {
        return 0;
    }
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    const u8 grup = fuzzscene::TypeIndex(xFourCC("GRUP"));
    std::vector<u8> in;
    std::vector<u32> jsps;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 16)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const bool extra = (data[at + 3] & 1) == 0;
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        const u32 id = 0x100 + index++;
        if (extra)
        {
            logicpkg::DynHead(a, id, "JSP Extra Data", version, links);
            if (len >= 4)
            {
                jsps.push_back(u32(data[at]) << 24 | u32(data[at + 1]) << 16 | u32(data[at + 2]) << 8 | data[at + 3]);
            }
        }
        else
        {
            logicpkg::BaseHead(a, id, eBaseTypeGroup, links);
        }
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, extra ? dyna : grup, a);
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
        if (zJSPExtraData::PairCount() > zJSPExtraData::MAX_PAIRS)
        {
            std::abort();
        }
        for (u32 jsp : jsps)
        {
            zJSPExtraDataShowAssociatedGroup(jsp, true);
            zJSPExtraDataShowAssociatedGroup(jsp, false);
        }
        zJSPExtraData::ShowAllAssociatedGroups(false);
    }
    scene.Stop();
    return 0;
}
