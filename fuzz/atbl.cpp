// Animation tables from a fuzzed scene package: the package is loaded with
// the game's asset table (animation tables go through their reader with
// the game's constructors), then every asset kept as plain bytes is read
// again as an animation table whose state machine has the states "S0" to
// "S3", so that files, states, debug states, root motion and effects are
// built from it. Nothing may read or write outside a buffer, crash or hang.
// FuzzScene.h gives the input's form.

#include "FuzzScene.h"
#include "xAnim.h"
#include "zAssetAnimTable.h"

#include <cstdint>
#include <vector>

namespace
{
xAnimTable* FourStates(u32, u32)
{
    xAnimTable* t = xAnimTableNew("fuzz", 0);
    for (const char* n : {"S0", "S1", "S2", "S3"})
    {
        xAnimTableNewState(t, n, AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                           xAnimDefaultBeforeEnter, nullptr, nullptr);
    }
    xAnimTableNewTransition(t, "S0 S1 S2", "S3", nullptr, nullptr, AnimTransition_Default, 0, 0.0f, 0.0f, 0, 0, 0.0f,
                            nullptr);
    return t;
}
} // namespace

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
            u32 assetSize = 0;
            void* asset = xSTFindAsset(ids[i], &assetSize);
            if (asset && assetTypeHandlers[types[i]].readXForm == nullptr)
            {
                ATBL_ResetDebugStates();
                ATBL_ReadWith(ids[i], asset, assetSize, FourStates);
            }
        }
    }
    scene.Stop();
    return 0;
}
