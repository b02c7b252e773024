// The host debug link's asset replacement over a fuzzed scene: the scene is
// built from a fuzzed package (FuzzScene.h), then fuzzed bytes replace one
// of its assets the way the host sends them, the objects built from it are
// reset, and the readers are asked for every asset again. Nothing may read
// or write outside a buffer, crash or hang.
//
// The input: u16 big-endian length of the package part, the package part,
// one byte choosing the asset, then the new bytes.

#include "FuzzScene.h"
#include "xDebugLink.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
class Link : public xDebugLink
{
public:
    int Initialize() override { return XDL_OK; }
    int ReadyForAssetData(char**, int, void*) override { return XDL_OK; }
    int HeartBeatResponse(char**, int, void*) override { return XDL_OK; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 18))
    {
        return 0;
    }
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    size_t restAt = 0;
    if (!fuzzscene::BuildPackageAndRest(data, size, pkg, ids, types, restAt))
    {
        return 0;
    }
    const u8* rest = data + restAt;
    const size_t restSize = size - restAt;
    fuzzscene::Scene scene;
    if (scene.Start(pkg) && restSize > 0)
    {
        const size_t which = rest[0] % ids.size();
        // The received bytes in a block of exactly their size, so that the
        // sanitizer sees any access past them.
        const size_t n = restSize - 1;
        std::unique_ptr<u8[]> bytes(new u8[n > 0 ? n : 1]);
        if (n > 0)
        {
            std::memcpy(bytes.get(), rest + 1, n);
        }
        Link link;
        link.mAssetToUpdate = ids[which];
        link.mAssetDataReceivedSize = u32(n);
        link.UpdateSceneObject(bytes.get());
        bytes.reset();
        for (size_t i = 0; i < ids.size(); i++)
        {
            fuzzscene::AskReaders(ids[i], assetTypeHandlers[types[i]].readXForm != nullptr);
        }
    }
    scene.Stop();
    return 0;
}
