// Fuzz target for surfaces and material maps: the first byte chooses the
// kind (even a 'SURF' asset, odd a 'MAPR' asset), the rest are the
// asset's bytes as the package holds them (big-endian). Whatever they
// are, the layout swap refuses them or the surface (its events and a few
// seconds of UV and texture animation) or the map (registered, then asked
// for the surface of every small material index) read nothing outside the
// bytes and never loop for ever. The scene holds a group of three items
// (id 0x6E0) for texture groups to name, and a surface with id 0x5E1 for
// maps to find. Seeds: written by tools/fuzzseeds.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xSurface.h"
#include "xpkrschema.h"
#include "zScene.h"
#include "zSurface.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

zSurfaceProps sMappedProps{nullptr};

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    zSurfaceRegisterSchemas();
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    // The group's asset with its three item ids after it.
    static struct
    {
        xGroupAsset head;
        u32 items[3];
    } groupAsset{{{0x6E0, eBaseTypeGroup, 0, k_XBASE_ENABLED}, 3, 0}, {0x5E1, 0, 0x6E0}};
    static xGroup group{};
    group.id = 0x6E0;
    group.baseType = eBaseTypeGroup;
    group.asset = &groupAsset.head;
    zSceneObjHashtableAdd(group.id, &group);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size < 1 || size > (1u << 12))
    {
        return 0;
    }
    const bool map = (data[0] & 1) != 0;
    // Exactly the bytes given, so that any read past them is caught.
    std::vector<u8> tail(data + 1, data + size);
    u8* bytes = tail.empty() ? nullptr : tail.data();
    const u32 n = u32(size - 1);
    if (bytes != nullptr && xPKRSchemaSwap(xFourCC(map ? "MAPR" : "SURF"), bytes, s32(n)) != PKRS_SWAPPED)
    {
        return 0; // refused by the layout
    }
    const s32 level = xMemPushBase();
    if (map)
    {
        zSurfaceExit(); // forget the previous input's map
        xSurfaceInit(1);
        xSurface* s = xSurfaceGetByIdx(0);
        s->id = 0x5E1;
        s->moprops = &sMappedProps;
        (void)zSurfaceRegisterMapperData(bytes, n);
        for (u32 m = 0; m < 64; m++)
        {
            if (zSurfaceGetSurface(m) == nullptr)
            {
                __builtin_trap(); // every query gives a surface
            }
        }
        zSurfaceExit();
    }
    else
    {
        xSurface surf{};
        zSurfaceProps props{nullptr};
        zSurfaceBuild(&surf, &props, reinterpret_cast<zSurfaceAsset*>(bytes), n);
        if (surf.moprops == nullptr || surf.moprops->asset == nullptr)
        {
            __builtin_trap();
        }
        zSurfaceSetup(&surf);
        const f32 slot0[4] = {1.5f, 0, 0, 0};
        const f32 slot1[4] = {2.5f, 0, 0, 1};
        zSurfaceEventCB(nullptr, &surf, eEventTextureAnimateOn, slot1, nullptr, 0);
        zSurfaceEventCB(nullptr, &surf, eEventSetTextureAnimGroup, slot1, zSceneFindObject(0x6E0), 0x6E0);
        zSurfaceEventCB(nullptr, &surf, eEventTextureAnimateStep, slot0, nullptr, 0);
        for (f32 dt : {1.0f / 60.0f, 0.5f, 3.0f, 1000.0f})
        {
            zSurfaceUpdateTextureAnim(dt, &surf, &props);
            for (const zSurfacePropTexAnim& t : props.texanim)
            {
                if (t.txtr_animList != nullptr && t.txtr_animCount != 0 && t.group_idx >= t.txtr_animCount)
                {
                    __builtin_trap(); // an index past the frame list
                }
            }
        }
        zSurfaceEventCB(nullptr, &surf, eEventReset, nullptr, nullptr, 0);
    }
    xMemPopBase(level);
    return 0;
}
