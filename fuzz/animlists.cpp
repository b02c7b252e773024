// Fuzz target for animation lists, reactive genres and jaw tables: whatever
// the bytes of the asset, the layout swap refuses it or the reader builds
// from it without reading or writing outside it. Input: one byte choosing
// the kind (0 'ALST', 1 'RANM', 2 'JAW '), then the asset as on disc. Every
// animation an asset names is found (a raw animation without keys); no
// model is. Seeds: fuzz/corpus/animlists.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "xAnim.h"
#include "xJaw.h"
#include "xMemMgr.h"
#include "xOutput.h"
#include "xpkrschema.h"
#include "zAnimCustom.h"
#include "zAnimList.h"
#include "zReactive.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

u8 sRaw[64] = {};
const u8* sAsset = nullptr;
u32 sSize = 0;

void* FindAny(u32 id, u32* size)
{
    if (size)
    {
        *size = sizeof(sRaw);
    }
    return id ? sRaw : nullptr;
}
s32 Count(u32 type)
{
    return type == ZREACTIVE_TYPE ? 1 : 0;
}
void* ByType(u32, s32, u32* size)
{
    *size = sSize;
    return const_cast<u8*>(sAsset);
}
RpAtomic* NoModel(u32, u32* resolved)
{
    *resolved = 0;
    return nullptr;
}
u32 Group(u32 id)
{
    return id;
}
u32 Play(u32, s32, const xVec3*)
{
    return 1;
}
void Stop(u32& h)
{
    h = 0xFFFFFFFF;
}
const zReactive_internal::Hooks kHooks = {Count, ByType, FindAny, NoModel, Group, Play, Stop};

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(32) << 20);
    xMemInit();
    xAnimInit();
    xOutSetSev(xOutSevIgnore);
    zAnimListRegisterSchemas();
    zReactiveRegisterSchemas();
    zAnimList_internal::SetFindAsset(FindAny);
    zReactive_internal::SetHooks(&kHooks);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size < 1 || size > (1u << 16))
    {
        return 0;
    }
    const u8 kind = data[0] % 3;
    // The asset in its own allocation, so that the sanitizer sees any access
    // past its end.
    std::vector<u8> asset(data + 1, data + size);
    const s32 depth = xMemPushBase();
    if (kind == 0)
    {
        if (xPKRSchemaSwap(ZANIMLIST_TYPE, asset.data(), s32(asset.size())) == PKRS_SWAPPED)
        {
            zAnimCustomInit(64);
            zAnimList_internal::Allocate(1);
            zAnimList_internal::Load(0, 0x1234, asset.data(), u32(asset.size()));
            zAnimListGetTable(0x1234);
            zAnimCustomClear();
            zAnimListExit();
        }
    }
    else if (kind == 1)
    {
        if (xPKRSchemaSwap(ZREACTIVE_TYPE, asset.data(), s32(asset.size())) == PKRS_SWAPPED)
        {
            sAsset = asset.data();
            sSize = u32(asset.size());
            zReactiveSceneEnter();
            zReactiveUpdate(1.0f / 60.0f);
            zReactiveReset();
        }
    }
    else
    {
        // Any of the first sound ids of the table.
        for (u32 i = 0; i < 4 && 4 + 12 * i + 4 <= asset.size(); i++)
        {
            const u8* e = asset.data() + 4 + 12 * i;
            const u32 id = (u32(e[0]) << 24) | (u32(e[1]) << 16) | (u32(e[2]) << 8) | u32(e[3]);
            if (const xJawData* d = xJawData::FindIn(asset.data(), u32(asset.size()), id))
            {
                f32 open = 0.0f;
                for (f32 t = -0.1f; t < 2.0f; t += 0.01f)
                {
                    d->Eval(t, open);
                }
                for (u32 k = 0; k < d->NumSamples() + 2 && k < 70000; k++)
                {
                    d->GetIndex(k, open);
                }
            }
        }
    }
    xMemPopBase(depth);
    return 0;
}
