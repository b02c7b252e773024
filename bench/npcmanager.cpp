// The component NPC manager's time step over 2,000 dormant NPCs (alarmers
// whose player is far beyond their update distance), as the scene update
// runs it every frame. The counter ratio_to_plain_test is the time of
// zNPCManager::TimeStepAll divided by the time of a plain loop of the same
// 2,000 squared-distance tests over an array of positions, both measured
// in this run.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "xString.h"
#include "zNPCAssets.h"
#include "zNPCManager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
constexpr int kNPCs = 2000;

std::vector<std::vector<u8>> gDyna;
std::vector<u8> gModel(64, 0);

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
        *size = u32(gModel.size());
    }
    return gModel.data();
}
const zNPCManager_internal::Hooks kHooks = {Count, ByType, Find};

zNPCManager* Manager()
{
    static zNPCManager* m = [] {
        xMemInit();
        for (int i = 0; i < kNPCs; i++)
        {
            std::vector<u8> b(sizeof(zNPCAssetAlarmer), 0);
            auto* a = reinterpret_cast<zNPCAssetAlarmer*>(b.data());
            a->mibs.dyn.base.id = 0x1000u + u32(i);
            a->mibs.dyn.type = xStrHash("Enemy:MIBS:Alarmer");
            a->mibs.dyn.version = zNPCAssetAlarmer::VERSION;
            a->mibs.ent_asset.pos = {f32(i % 50) * 4.0f, 0.0f, f32(i / 50) * 4.0f};
            a->mibs.ent_asset.modelInfoID = 0x4D;
            a->mibs.updateDistance = 10.0f;
            a->mibs.flags = k_ZNPCASSET_SPAWN_AT_RESET;
            gDyna.push_back(std::move(b));
        }
        zNPCManager_internal::SetHooks(&kHooks);
        zNPCManagerStartup();
        zNPCManagerAllocateNPCs();
        zNPCManagerLoadNPCs();
        return gNPCManager;
    }();
    return m;
}

const xVec3 kPlayer = {-5000.0f, 0.0f, -5000.0f};

__attribute__((noinline)) void ManagerPass()
{
    Manager()->TimeStepAll(&kPlayer, nullptr, 1.0f / 60.0f);
}

// The bound: the squared-distance tests alone.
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
        const f32 dx = kPlayer.x - p.pos[i].x, dy = kPlayer.y - p.pos[i].y, dz = kPlayer.z - p.pos[i].z;
        in += (dx * dx + dy * dy + dz * dz < p.r2[i]) ? 1 : 0;
    }
    return in;
}

void BM_NPCManagerDormantTimeStep(benchmark::State& state)
{
    zNPCManager* m = Manager();
    Plain plain;
    for (int i = 0; i < kNPCs; i++)
    {
        zNPCBase* npc = m->GetNPC(eNPCType_Alarmer, i);
        plain.pos[size_t(i)] = *npc->GetLastPos();
        plain.r2[size_t(i)] = npc->GetUpdateCullDistance() * npc->GetUpdateCullDistance();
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
BENCHMARK(BM_NPCManagerDormantTimeStep);
} // namespace
