// A fuzzed scene package through the game's own asset table: the package
// is loaded by the streaming asset service with every registered type, so
// each asset goes through its type's layout swap and read transform (the
// model, texture, world and model-info readers among them); then the scene
// creates its objects from the package, the text and model-info readers are
// asked for every asset, and everything is unloaded again. Nothing may read
// or write outside a buffer, crash or hang. FuzzScene.h gives the input's
// form.

#include "FuzzScene.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
    {
        return 0;
    }
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(data, size, pkg, ids, types))
    {
        return 0;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        for (size_t i = 0; i < ids.size(); i++)
        {
            fuzzscene::AskReaders(ids[i], assetTypeHandlers[types[i]].readXForm != nullptr);
        }
    }
    scene.Stop();
    return 0;
}
