// Fuzz target for platforms and destructibles: the first byte chooses the
// kind, the rest are the bytes of a 'PLAT' asset (even) or a 'DSTR' asset
// (odd) as the package holds them, big-endian. Whatever they are, the
// layout swap and the platform's creation either refuse them or give a
// platform whose reset, set-up, updates and events read nothing outside the
// asset; the destructible's read step either refuses the asset or every
// state record it lets through lies inside it. Seeds: fuzz/corpus/platform
// and those tools/fuzzseeds writes.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "xEvent.h"
#include "xFFX.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "zDestructible.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zScene.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*) {}

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    xMath3Init();
    zPlatformRegisterSchemas();
    zDestructibleRegisterSchemas();
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    return true;
}

void Platform(u8* bytes, size_t size)
{
    if (bytes != nullptr && xPKRSchemaSwap(xFourCC("PLAT"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        return; // refused by the layout: the game never builds a platform from it
    }
    const s32 level = xMemPushBase();
    xFFXPoolInit(4);
    xFFXShakePoolInit(2);
    static zPlatform plat;
    zPlatform_Init(&plat, reinterpret_cast<xEntAsset*>(bytes), u32(size));
    if (plat.plat_asset != nullptr)
    {
        zScene scene{};
        zPlatform_Reset(&plat, &scene);
        const f32 params[4] = {0.5f, 2.0f, 0.0f, 1.0f};
        for (u32 ev : {u32(eEventRun), u32(eEventStop), u32(eEventRun), u32(eEventForward), u32(eEventReverse),
                       u32(eEventSetSpeed), u32(eEventIncreaseSpeed), u32(eEventAccelerate), u32(eEventMount),
                       u32(eEventSetOpacity), u32(eEventCollisionOn), u32(eEventToggle), u32(eEventHit)})
        {
            zPlatformEventCB(nullptr, &plat, ev, params, nullptr, 0);
        }
        for (s32 i = 0; i < 8; i++)
        {
            zPlatform_Update(&plat, &scene, 1.0f / 30.0f);
        }
        zPlatform_Shake(&plat, 0.0f, 0.2f, 12.0f);
        zPlatform_Mount(&plat);
        zPlatform_Dismount(&plat);
        zPlatformEventCB(nullptr, &plat, eEventReset, nullptr, nullptr, 0);
    }
    xMemPopBase(level);
}

void Destructible(u8* bytes, size_t size)
{
    if (bytes != nullptr && xPKRSchemaSwap(xFourCC("DSTR"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        return;
    }
    u32 outsize = 0;
    void* read = zDestructibleAsset_Read(nullptr, 0x1234, bytes, u32(size), &outsize);
    if (read == nullptr)
    {
        return;
    }
    const xDestructibleAsset* a = static_cast<const xDestructibleAsset*>(read);
    if (a->nstates == 0 || a->hit_points == 0)
    {
        __builtin_trap(); // the read step lets no such asset through
    }
    u32 sum = 0;
    for (u32 i = 0; i < a->nstates; i++)
    {
        const xDestructibleAssetState* s = zDestructibleAssetState(a, i);
        const u32* ids = reinterpret_cast<const u32*>(s + 1);
        sum += s->percent + s->modelID;
        for (u32 k = 0; k < s->nanimations; k++)
        {
            u32 id;
            std::memcpy(&id, ids + k, 4);
            sum += id;
        }
    }
    (void)sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size < 1 || size > (1u << 12))
    {
        return 0;
    }
    // Exactly the bytes given, so that any read past them is caught.
    std::vector<u8> tail(data + 1, data + size);
    u8* bytes = tail.empty() ? nullptr : tail.data();
    if ((data[0] & 1) == 0)
    {
        Platform(bytes, tail.size());
    }
    else
    {
        Destructible(bytes, tail.size());
    }
    return 0;
}
