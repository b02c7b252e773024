// Arbitrary bytes as a cutscene manager ('CSNM') asset: the layout swap to
// host order, then the manager built from it as the scene builds it. An
// asset the layout accepts holds the whole record and every link the head
// counts; the manager's links must lie inside it, and nothing may read
// outside the asset. Seeds: fuzz/corpus/csnm.

#include "xpkrschema.h"
#include "zCutsceneMgr.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (zCutsceneMgrRegisterSchemas(), true);
    if (!ready || size == 0 || size > (1u << 16))
    {
        return 0;
    }
    // Exactly the asset's bytes, so the sanitizer sees any read past them.
    std::vector<u8> buf(data, data + size);
    if (xPKRSchemaSwap(xFourCC("CSNM"), buf.data(), static_cast<s32>(size)) != PKRS_SWAPPED)
    {
        return 0;
    }
    if (size < sizeof(xCutsceneMgrAsset))
    {
        __builtin_trap();
    }
    auto* asset = reinterpret_cast<xCutsceneMgrAsset*>(buf.data());
    zCutsceneMgr mgr{};
    zCutsceneMgrInit(&mgr, asset);
    const u8* end = buf.data() + size;
    const u8* links = reinterpret_cast<const u8*>(mgr.link);
    if (mgr.linkCount != 0 && (links == nullptr || links + mgr.linkCount * sizeof(xLinkAsset) > end))
    {
        std::abort();
    }
    u32 sum = 0;
    for (u32 i = 0; i < mgr.linkCount; i++)
    {
        sum += mgr.link[i].dstAssetID;
    }
    for (s32 i = 0; i < k_CSNM_FX_SLOTS; i++)
    {
        sum += asset->emitID[i];
    }
    // With no scene no emitter is found and none is touched.
    zCutsceneMgrKillFX(&mgr);
    return sum == 0x5A5A5A5A ? 0 : 0;
}
