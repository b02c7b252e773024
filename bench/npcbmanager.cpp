// The behaviour NPC manager's frame over 1,000 placed old thieves, none of
// them near the camera (so that no data object is updated), as the scene
// update runs it every frame: the per-type walks of pre-update, binding
// and update with their distance tests. The counter ratio_to_plain_test
// is the time of zNPCMgr_sceneTimestep divided by the time of a plain loop
// of the same 1,000 squared-distance tests over an array of positions,
// both measured in this run.

#include "BenchBound.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zEntModelInfo.h"
#include "zGlobals.h"
#include "zNPCAsset.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"
#include "zScene.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
constexpr int kNPCs = 1000;

std::vector<std::vector<u8>> gDyna;
std::vector<u8> gInfo(sizeof(xModelAssetInfo), 0);
const xVec3 kCamera = {-5000.0f, 0.0f, -5000.0f};

s32 Count(u32 type)
{
    return type == xFourCC("DYNA") ? s32(gDyna.size()) : 0;
}
void* ByType(u32, s32 i, u32* size)
{
    *size = u32(gDyna[size_t(i)].size());
    return gDyna[size_t(i)].data();
}
void* Find(u32, u32* size)
{
    if (size)
    {
        *size = u32(gInfo.size());
    }
    return gInfo.data();
}
bool Cam(xVec3* out)
{
    *out = kCamera;
    return true;
}
s32 Brain(u32, u32)
{
    return eBrainType_NPC_Thief;
}
const zNPCMgr_internal::Hooks kHooks = {Count, ByType, Find, Cam, Brain};
void NoOneLiner(s32)
{
}

zScene gScene = {};
std::vector<xBase*> gObjects(kNPCs + 1, nullptr);

void Load()
{
    static bool done = [] {
        xMemInit();
        for (int i = 0; i < kNPCs; i++)
        {
            std::vector<u8> b(sizeof(zNPC::zNPCAssetQV2), 0);
            auto* a = reinterpret_cast<zNPC::zNPCAssetQV2*>(b.data());
            a->dyn.base.id = 0x1000u + u32(i);
            a->dyn.type = xStrHash("Enemy:QV2:Thief");
            a->dyn.version = zNPC::zNPCAssetQV2::VERSION;
            a->ent_asset.base.baseFlags = 1;
            a->ent_asset.pos = {f32(i % 50) * 4.0f, 0.0f, f32(i / 50) * 4.0f};
            a->ent_asset.modelInfoID = 0x4D;
            gDyna.push_back(std::move(b));
        }
        gScene.base = gObjects.data();
        gScene.num_base = kNPCs;
        globals.sceneCur = &gScene;
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        zNPCMgr_internal::SetHooks(&kHooks);
        zNPCMgr_internal::requestOneLiner = NoOneLiner;
        zNPCMgr_Startup();
        zNPCMgr_sceneInit();
        zNPCMgr_scenePrepare(zNPCMgr_preCreateNPCs());
        zNPCAsset_CreateNPCs();
        s32 ord = 0;
        zNPCAsset_RegisterNPCs(&gScene, &ord);
        zNPCMgr_scenePostInit();
        zNPCMgr_sceneSetup();
        // Every placed NPC wants data; all are beyond their update distance.
        for (int i = 0; i < kNPCs; i++)
        {
            zNPC::zNPCInstance* inst = zNPCMgrSelf()->GetInstance(zNPC::NPC_TYPE_THIEF, i);
            inst->eventFunc(nullptr, inst, eEventVisibilityCullOff, nullptr, nullptr, 0);
        }
        // The first frame sends the pool-created event to every object.
        zNPCMgr_sceneTimestep(&gScene, 1.0f / 60.0f);
        return true;
    }();
    (void)done;
}

__attribute__((noinline)) void ManagerPass()
{
    zNPCMgr_sceneTimestep(&gScene, 1.0f / 60.0f);
}

struct Plain
{
    std::array<xVec3, kNPCs> pos{};
    std::array<f32, kNPCs> r2{};
};

__attribute__((noinline)) int PlainPass(const Plain& p)
{
    int in = 0;
    for (int i = 0; i < kNPCs; i++)
    {
        const f32 dx = kCamera.x - p.pos[i].x, dy = kCamera.y - p.pos[i].y, dz = kCamera.z - p.pos[i].z;
        in += (dx * dx + dy * dy + dz * dz < p.r2[i]) ? 1 : 0;
    }
    return in;
}

void BM_NPCMgrFarTimeStep(benchmark::State& state)
{
    Load();
    Plain plain;
    for (int i = 0; i < kNPCs; i++)
    {
        const zNPC::zNPCInstance* inst = zNPCMgrSelf()->GetInstance(zNPC::NPC_TYPE_THIEF, i);
        plain.pos[size_t(i)] = inst->get_last_pos();
        plain.r2[size_t(i)] = inst->get_update_dist2();
    }
    const double bound = BestSeconds([&] { benchmark::DoNotOptimize(PlainPass(plain)); });
    const double mine = BestSeconds([] { ManagerPass(); });
    for (auto _ : state)
    {
        ManagerPass();
        benchmark::ClobberMemory();
    }
    ReportRatio(state, "ratio_to_plain_test", mine, bound);
}
BENCHMARK(BM_NPCMgrFarTimeStep);
} // namespace
