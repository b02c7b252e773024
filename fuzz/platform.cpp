// Fuzz target for platforms and destructibles, and the level objects that
// go with platforms: the first byte chooses the kind (modulo 5: 0 'PLAT',
// 1 'DSTR', 2 'ZLIN', 3 a player-location platform connector ('DYNA'),
// 4 'PEND'), the rest are the asset's bytes as the package holds them,
// big-endian. The scripted-motion, paddle and breakaway events run on every
// platform; a zip line, connector or pendulum is refused or made, set up,
// updated and sent its events without reading outside its asset. Whatever they are, the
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
#include "xString.h"
#include "zAssetTypes.h"
#include "zDestructible.h"
#include "zPendulum.h"
#include "zPlayerLocationPlatformConnector.h"
#include "zZipLine.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zScene.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    xMath3Init();
    zPlatformRegisterSchemas();
    zDestructibleRegisterSchemas();
    zAssetRegisterSchemas();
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
        for (u32 ev : {u32(eEventRun),
                       u32(eEventStop),
                       u32(eEventRun),
                       u32(eEventForward),
                       u32(eEventReverse),
                       u32(eEventSetSpeed),
                       u32(eEventIncreaseSpeed),
                       u32(eEventAccelerate),
                       u32(eEventMount),
                       u32(eEventSetOpacity),
                       u32(eEventCollisionOn),
                       u32(eEventToggle),
                       u32(eEventHit),
                       u32(eEventTranslLocalX),
                       u32(eEventRotWorldY),
                       u32(eEventTransToAbsoluteZ),
                       u32(eEventRotToAbsoluteX),
                       u32(eEventRotSetOrientation),
                       u32(eEventRotGotoOrientation),
                       u32(eEventScale),
                       u32(eEventScaleY)})
        {
            zPlatformEventCB(nullptr, &plat, ev, params, nullptr, 0);
        }
        for (s32 i = 0; i < 8; i++)
        {
            zPlatform_Update(&plat, &scene, 1.0f / 30.0f);
        }
        // A paddle's run forward and its snap; a breakaway's whole cycle.
        const f32 forward[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        const f32 snap[4] = {0.0f, 9.0f, 0.0f, 0.0f};
        zPlatformEventCB(nullptr, &plat, eEventRun, forward, nullptr, 0);
        zPlatformEventCB(nullptr, &plat, eEventRun, snap, nullptr, 0);
        zPlatform_Mount(&plat);
        for (s32 i = 0; i < 8; i++)
        {
            zPlatform_Update(&plat, &scene, 0.5f);
        }
        zPlatform_Shake(&plat, 0.0f, 0.2f, 12.0f);
        zPlatform_Mount(&plat);
        zPlatform_Dismount(&plat);
        zPlatformEventCB(nullptr, &plat, eEventReset, nullptr, nullptr, 0);
    }
    xMemPopBase(level);
}

void ZipLine(u8* bytes, size_t size)
{
    if (bytes != nullptr && xPKRSchemaSwap(xFourCC("ZLIN"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        return;
    }
    static zZipLine zip;
    zZipLineInit(&zip, reinterpret_cast<zZipLineAsset*>(bytes), u32(size));
    zZipLineSetup(&zip, nullptr);
    for (u32 ev : {u32(eEventOff), u32(eEventZipLineDismount), u32(eEventOn)})
    {
        zZipLineEventCB(nullptr, &zip, ev, nullptr, nullptr, 0);
    }
}

void Connector(u8* bytes, size_t size)
{
    if (bytes != nullptr && xPKRSchemaSwap(xFourCC("DYNA"), bytes, s32(size)) == PKRS_REFUSED)
    {
        return;
    }
    alignas(16) static u8 memory[sizeof(zPlayerLocationPlatformConnector)];
    zPlayerLocationPlatformConnector::Init(memory, reinterpret_cast<xDynAsset*>(bytes), u32(size));
    zPlayerLocationPlatformConnector::UpdateAll(1.0f / 30.0f);
    zPlayerLocationPlatformConnector::UpdateAll(1.0f / 30.0f);
    zPlayerLocationPlatformConnector::Exit();
}

void Pendulum(u8* bytes, size_t size)
{
    if (bytes != nullptr && xPKRSchemaSwap(xFourCC("PEND"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        return;
    }
    const s32 level = xMemPushBase();
    static _zPendulum pend;
    zPendulum_Init(&pend, reinterpret_cast<xEntAsset*>(bytes), u32(size));
    if (pend.asset != nullptr)
    {
        zScene scene{};
        zPendulum_Reset(&pend, &scene);
        for (s32 i = 0; i < 8; i++)
        {
            zPendulum_Update(&pend, &scene, 0.4f);
        }
        for (u32 ev : {u32(eEventStop), u32(eEventRun), u32(eEventCollisionOn), u32(eEventInvisible)})
        {
            zPendulumEventCB(nullptr, &pend, ev, nullptr, nullptr, 0);
        }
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
    switch (data[0] % 5)
    {
    case 0:
        Platform(bytes, tail.size());
        break;
    case 1:
        Destructible(bytes, tail.size());
        break;
    case 2:
        ZipLine(bytes, tail.size());
        break;
    case 3:
        Connector(bytes, tail.size());
        break;
    default:
        Pendulum(bytes, tail.size());
        break;
    }
    return 0;
}
