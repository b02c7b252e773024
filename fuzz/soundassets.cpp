// Fuzz target for the sound assets' read steps as the package reader calls
// them: bit 0 of the first byte picks a sound group ("SGRP": the input is
// swapped from big-endian by its registered layout first, as the reader
// does) or a sound-info table ("SNDI": read as it lies); the rest is the
// asset. What a step accepts must hold what it promises: a group's
// entries, a table's banks and block, inside the asset, read here to the
// last byte. Nothing may read outside the asset, crash or hang.

#include "OSReportSink.h"
#include "xDebug.h"
#include "xSndGroup.h"
#include "xpkrschema.h"
#include "zAssetSound.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

u32 BE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        os_internal::SetReportSink(Quiet);
        g_msglvl = DBML_NONE;
        zAssetSoundRegisterSchemas();
        return true;
    }();
    (void)ready;
    if (size < 1 || size > (1u << 20))
    {
        return 0;
    }
    // The asset in a buffer of exactly its size (the allocator aligns it as
    // the reader places assets), so that a read past it is seen.
    const u32 n = (u32)(size - 1);
    std::vector<u8> copy(data + 1, data + size);
    u8* exact = copy.empty() ? nullptr : copy.data();
    u32 out = 0;
    volatile u32 sum = 0;
    if ((data[0] & 1) == 0)
    {
        if (exact == nullptr || xPKRSchemaSwap(xFourCC("SGRP"), exact, (s32)n) != PKRS_SWAPPED)
        {
            return 0;
        }
        void* kept = SGRP_Read(nullptr, 0x5347, exact, n, &out);
        if (kept != nullptr)
        {
            const xSndGroup* g = static_cast<const xSndGroup*>(kept);
            if (sizeof(xSndGroupHeader) + (size_t)g->header.uInfoCount * sizeof(xSndGroupInfo) > n)
            {
                std::abort();
            }
            for (u32 i = 0; i < g->header.uInfoCount; i++)
            {
                sum = sum + g->Info()[i].uSoundNameHash;
            }
        }
    }
    else
    {
        void* kept = SNDI_Read(nullptr, 0x534E, exact, n, &out);
        if (kept != nullptr)
        {
            const u8* p = static_cast<const u8*>(kept);
            const u64 banks = BE32(p + 4);
            const u64 block = u64(p[30]) * 4 + u64((p[24] << 8) | p[25]) * 8 + u64(p[31]) * 100;
            if (n < 32 || 32 + banks + block > n)
            {
                std::abort();
            }
            for (u64 i = 32; i < 32 + banks + block; i++)
            {
                sum = sum + p[i];
            }
        }
    }
    (void)sum;
    return 0;
}
