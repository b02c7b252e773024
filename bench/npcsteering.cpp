// Basic steering's step for 50 NPCs among 500 obstacles filed in the
// collision grid, with obstacle avoidance on (wall avoidance, wander, seek
// and flee off; each NPC arrives at a point ahead), as NPC logic runs it
// every frame. The counter ratio_to_grid_queries is the time of the 50
// ApplySteering calls divided by the time of the two grid queries per NPC
// alone (the same query spheres, a callback that only counts), both
// measured in this run.

#include "BenchBound.h"
#include "RpClump.h"
#include "xBound.h"
#include "xEnt.h"
#include "xGrid.h"
#include "xMat.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "zCompSteeringBasic.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
constexpr int kNPCs = 50;
constexpr int kObstacles = 500;

struct World
{
    RpAtomic atomic{};
    xModelInstance model{};
    std::vector<xEnt> obstacles = std::vector<xEnt>(kObstacles);
    std::vector<zICompNPCEntity*> npcs;
    std::vector<zCompSteeringBasic> steering = std::vector<zCompSteeringBasic>(kNPCs);
    std::vector<xVec3> targets = std::vector<xVec3>(kNPCs);
    zCompSteeringBasicParams params;
};

World& TheWorld()
{
    static World* w = [] {
        xMemInit();
        xMath3Init();
        auto* world = new World;
        const xBox box = {{40.0f, 10.0f, 40.0f}, {-40.0f, -10.0f, -40.0f}};
        xQuickCullInit(&box);
        xGridInit(&colls_grid, &box, 32, 32, 1);
        xGridInit(&colls_oso_grid, &box, 1, 1, 2);
        world->atomic.boundingSphere.radius = 0.5f;
        world->model.Data = &world->atomic;
        for (int i = 0; i < kObstacles; i++)
        {
            xEnt& e = world->obstacles[size_t(i)];
            e.flags = 0x40;
            e.model = &world->model;
            e.bound.type = k_XBOUNDTYPE_SPHERE;
            e.bound.sph.center = {f32(i % 25) * 2.4f - 30.0f, 0.0f, f32(i / 25) * 2.4f - 24.0f};
            e.bound.sph.r = 0.5f;
            xQuickCullForBound(&e.bound.qcd, &e.bound);
            e.gridb.data = &e;
            xGridAdd(&colls_grid, &e);
        }
        world->params.wallAvoidenceOn = false;
        world->params.wanderOn = false;
        world->params.seekOn = false;
        world->params.fleeOn = false;
        for (int i = 0; i < kNPCs; i++)
        {
            auto* ent = new zICompNPCEntity();
            ent->Initialize();
            xMat3x3Identity(&ent->frame->mat);
            ent->frame->mat.pos = {f32(i % 10) * 5.0f - 25.0f, 0.0f, f32(i / 10) * 5.0f - 20.0f};
            ent->frame->oldmat = ent->frame->mat;
            ent->bound.sph.r = 0.5f;
            world->npcs.push_back(ent);
            world->targets[size_t(i)] = {ent->frame->mat.pos.x, 0.0f, ent->frame->mat.pos.z + 30.0f};
            world->steering[size_t(i)].SetParameters(&world->params);
            world->steering[size_t(i)].SetArriverV(&world->targets[size_t(i)]);
        }
        return world;
    }();
    return *w;
}

__attribute__((noinline)) void SteeringPass(World& w)
{
    for (int i = 0; i < kNPCs; i++)
    {
        zICompNPCEntity* e = w.npcs[size_t(i)];
        // Back to the start each pass, so that every pass does the same work.
        e->frame->mat.pos = e->frame->oldmat.pos;
        e->frame->vel = e->frame->oldvel = {0.0f, 0.0f, 0.0f};
        w.steering[size_t(i)].SetArriverV(&w.targets[size_t(i)]);
        w.steering[size_t(i)].ApplySteering(e, 1.0f / 60.0f);
    }
}

__attribute__((noinline)) int QueryPass(World& w)
{
    int seen = 0;
    for (int i = 0; i < kNPCs; i++)
    {
        xBound q{};
        q.type = k_XBOUNDTYPE_SPHERE;
        q.sph.center = w.npcs[size_t(i)]->frame->oldmat.pos;
        q.sph.r = w.params.sphereAvoidenceRange;
        xQuickCullForSphere(&q.qcd, &q.sph);
        auto cb = [&seen](xEnt&) {
            seen++;
            return true;
        };
        xGridCheckBound(colls_grid, q, q.qcd, cb);
        xGridCheckBound(colls_oso_grid, q, q.qcd, cb);
    }
    return seen;
}

void BM_NPCSteeringSphereAvoidance(benchmark::State& state)
{
    World& w = TheWorld();
    const double bound = BestSeconds([&] { benchmark::DoNotOptimize(QueryPass(w)); });
    const double mine = BestSeconds([&] { SteeringPass(w); });
    for (auto _ : state)
    {
        SteeringPass(w);
        benchmark::ClobberMemory();
    }
    ReportRatio(state, "ratio_to_grid_queries", mine, bound);
}
BENCHMARK(BM_NPCSteeringSphereAvoidance);
} // namespace
