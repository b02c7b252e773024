// Arbitrary bytes as a shadow table ('SHDW') asset: the layout swap to host
// order, then lookups of a few model ids. Nothing may read outside the
// asset, write into it, or report a record past the bytes it holds.
// Seeds: fuzz/corpus/shdw.

#include "xShadowSimple.h"
#include "xpkrschema.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (xShadowSimple_RegisterSchema(), true);
    if (!ready || size > (1u << 16))
    {
        return 0;
    }
    // Exactly the asset's bytes, so the sanitizer sees any read past them.
    std::vector<u8> buf(data, data + size);
    const s32 swapped = xPKRSchemaSwap(xFourCC("SHDW"), buf.data(), static_cast<s32>(size));
    if (swapped != PKRS_SWAPPED)
    {
        return 0;
    }
    const std::vector<u8> before = buf;
    const u32 ids[] = {0, 1, 0xDEADBEEF,
                       size >= 8 ? u32(buf[4]) | u32(buf[5]) << 8 | u32(buf[6]) << 16 | u32(buf[7]) << 24 : 0};
    for (u32 id : ids)
    {
        zSimpleShadow rec{};
        if (xShadowSimple_FindInTable(buf.data(), static_cast<u32>(size), id, &rec) && rec.modelID != id)
        {
            __builtin_trap();
        }
    }
    if (buf != before)
    {
        std::abort();
    }
    return 0;
}
