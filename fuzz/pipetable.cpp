// Arbitrary bytes as a pipe table asset: the layout swap to host order,
// then the entries the scene would use, each read. Nothing may read
// outside the asset, crash or hang.

#include "xModel.h"
#include "xpkrschema.h"
#include "zScene.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        zSceneRegisterSchemas();
        return true;
    }();
    (void)registered;
    if (size > (1u << 16))
    {
        return 0;
    }
    std::vector<u32> buf((size + 3) / 4 + 1, 0);
    std::memcpy(buf.data(), data, size);
    if (xPKRSchemaSwap(xFourCC("PIPT"), buf.data(), static_cast<s32>(size)) != PKRS_SWAPPED)
    {
        return 0;
    }
    const s32 count = zScenePipeTableCount(buf.data(), static_cast<u32>(size));
    if (count < 0 || (count > 0 && 4 + static_cast<size_t>(count) * sizeof(xModelPipeTable) > size))
    {
        __builtin_trap();
    }
    const auto* entries = reinterpret_cast<const xModelPipeTable*>(buf.data() + 1);
    volatile u32 sum = 0;
    for (s32 i = 0; i < count; i++)
    {
        sum = sum + entries[i].ModelHashID + entries[i].SubObjectBits + entries[i].Pipe.Flags + entries[i].Pipe.Layer;
    }
    return 0;
}
