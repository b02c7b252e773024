// Fuzz target for pickup tables and pickups: the first byte chooses the
// form (even: a 'TPIK' table, odd: a "game_object:QV_Pickup" asset), the
// rest is the asset as the package holds it, big-endian. A table either is
// refused by its layout or gives only the rows it holds; a pickup either is
// refused by its layout or gives a pickup (inert when its row cannot be
// had) whose events, collection, updates, drawing and reset read nothing
// outside the asset. Seeds: those tools/fuzzseeds writes.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "xEvent.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zGlobals.h"
#include "zPickup.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cstdint>
#include <new>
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
    zAssetRegisterSchemas();
    return true;
}

void Table(u8* bytes, size_t size)
{
    if (bytes == nullptr || xPKRSchemaSwap(k_ZPICKUP_TABLE_TYPE, bytes, s32(size)) != PKRS_SWAPPED)
    {
        return;
    }
    zPickup::TableEntry rows[64];
    const u32 n = zPickupReadTable(bytes, u32(size), rows, 64);
    for (u32 i = 0; i < n; i++)
    {
        (void)rows[i].pulseTime;
    }
}

struct Player : zPlayer
{
    bool IsDead() override { return false; }
    void GiveHealth(s32, bool) override {}
};

void Pickup(u8* bytes, size_t size)
{
    if (bytes == nullptr || xPKRSchemaSwap(xFourCC("DYNA"), bytes, s32(size)) != PKRS_SWAPPED)
    {
        return;
    }
    alignas(zPickup) static u8 record[sizeof(zPickup)];
    zPickup::InitDynamic(record, reinterpret_cast<xDynAsset*>(bytes), u32(size));
    zPickup* p = reinterpret_cast<zPickup*>(record);
    zScene scene{};
    scene.baseList[eBaseTypeQvPickup] = p;
    scene.baseCount[eBaseTypeQvPickup] = 1;
    zScene* was = globals.sceneCur;
    globals.sceneCur = &scene;
    static Player player;
    player.bound.sph.center = p->Pos();
    for (u32 ev : {u32(eEventVisible), u32(eEventPickup), u32(eEventInvisible), u32(eEventReset), u32(eEventContextFX),
                   u32(eEventFastVisible)})
    {
        zPickupEventCB(nullptr, p, ev, nullptr, nullptr, 0);
    }
    zPickup::TryBeGrabbedAll(&player);
    for (int i = 0; i < 4; i++)
    {
        zPickup::UpdateAll(0.1f);
        zPickup::RenderAll();
    }
    zPickup::ResetAll();
    zPickup::SceneExit();
    globals.sceneCur = was;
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
    std::vector<u8> bytes(data + 1, data + size);
    if (data[0] % 2 == 0)
    {
        Table(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    }
    else
    {
        Pickup(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    }
    return 0;
}
