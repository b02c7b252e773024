// Arbitrary bytes as a volume asset (first byte even) or a collision
// geometry table (first byte odd): the layout swap to host order, the
// checks the scene makes before use, then everything the scene reads from
// an accepted asset. Nothing may read outside the asset, crash or hang.

#include "xVolume.h"
#include "xpkrschema.h"
#include "zCollGeom.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        xVolumeRegisterSchemas();
        zCollGeomRegisterSchemas();
        return true;
    }();
    (void)registered;
    if (size < 1 || size > (1u << 16))
    {
        return 0;
    }
    const bool volume = (data[0] & 1) == 0;
    // Exactly the asset's bytes, so that any read past them is caught.
    std::vector<u8> buf(data + 1, data + size);
    const u32 n = static_cast<u32>(buf.size());
    if (n == 0)
    {
        return 0;
    }
    if (volume)
    {
        if (xPKRSchemaSwap(xFourCC("VOLU"), buf.data(), static_cast<s32>(n)) != PKRS_SWAPPED ||
            !xVolumeAssetValid(buf.data(), n))
        {
            return 0;
        }
        xVolume vol = {};
        vol.Init(reinterpret_cast<xVolumeAsset*>(buf.data()));
        volatile u32 sum = vol.id + vol.GetBound()->type;
        for (u32 i = 0; i < vol.linkCount && vol.link; i++)
        {
            sum = sum + vol.link[i].dstAssetID + vol.link[i].chkAssetID;
        }
        vol.Reset();
        return 0;
    }
    if (xPKRSchemaSwap(xFourCC("COLL"), buf.data(), static_cast<s32>(n)) != PKRS_SWAPPED)
    {
        return 0;
    }
    const u32 entries = zCollGeomAssetEntries(buf.data(), n);
    if (entries > 0 && 4 + static_cast<size_t>(entries) * k_ZCOLLGEOM_ENTRY_SIZE > n)
    {
        __builtin_trap();
    }
    volatile u32 sum = 0;
    for (u32 i = 0; i < entries * 3; i++)
    {
        u32 id;
        std::memcpy(&id, buf.data() + 4 + 4 * i, 4);
        sum = sum + id;
    }
    return 0;
}
