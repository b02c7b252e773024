// Arbitrary bytes as one of the scene's table assets, the first byte
// choosing the kind (0: a level-of-detail table asset), the rest being the
// asset: the layout swap to host order, the checks the scene makes before
// use, then everything the scene reads from an accepted asset. Nothing may
// read outside the asset, crash or hang.

#include "xpkrschema.h"
#include "zLOD.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Lodt(std::vector<u8>& buf)
{
    const u32 n = static_cast<u32>(buf.size());
    if (xPKRSchemaSwap(xFourCC("LODT"), buf.data(), static_cast<s32>(n)) != PKRS_SWAPPED)
    {
        return;
    }
    const u32 tables = zLODAssetTables(buf.data(), n);
    if (tables > 0 && 4 + static_cast<size_t>(tables) * k_ZLOD_ASSET_TABLE_SIZE > n)
    {
        __builtin_trap();
    }
    volatile u32 sum = 0;
    for (u32 i = 0; i < tables; i++)
    {
        for (u32 w = 0; w < k_ZLOD_ASSET_TABLE_SIZE; w += 4)
        {
            u32 v;
            std::memcpy(&v, buf.data() + 4 + i * k_ZLOD_ASSET_TABLE_SIZE + w, 4);
            sum = sum + v;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        zLODRegisterSchemas();
        return true;
    }();
    (void)registered;
    if (size < 2 || size > (1u << 16))
    {
        return 0;
    }
    // Exactly the asset's bytes, so that any read past them is caught.
    std::vector<u8> buf(data + 1, data + size);
    switch (data[0])
    {
    case 0:
        Lodt(buf);
        break;
    default:
        break;
    }
    return 0;
}
