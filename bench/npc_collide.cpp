// The collision step of 20 behaviour NPCs walking on a navigation mesh of
// 240 triangles (a 12 x 10 grid of 2-unit cells), five by four 2.2 units
// apart so that each has neighbours within its search margin: each NPC's
// collide gathers the nearby circles, moves a copy of its mesh position,
// sweeps its circle along its movement against the walls and the nearby
// circles and pushes it out of them. The bound is the same gathering,
// sweeps and pushes run alone from mesh positions prepared beforehand. The
// counter ratio_to_sweeps is the collide pass's time over the bound's, both
// measured in this run.

#include "BenchBound.h"
#include "BenchNavMesh.h"
#include "zBase.h"
#include "zMeshCollision.h"
#include "zMeshPosition.h"
#include "zNPC.h"
#include "zNPCNavigate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kNPCs = 20;
constexpr f32 kDt = 1.0f / 30.0f;

struct Crowd
{
    bench::GridNavMesh mesh;
    std::vector<std::unique_ptr<zNPC::zNPCCommon>> npcs;
    std::vector<std::unique_ptr<zNPCNavigate>> navs;
    std::vector<xVec3> moves;

    Crowd()
    {
        for (int i = 0; i < kNPCs; i++)
        {
            auto npc = std::make_unique<zNPC::zNPCCommon>();
            npc->baseType = eBaseTypeNPC;
            npc->frame = &npc->frameStore;
            npc->frame->mat.right = {1, 0, 0};
            npc->frame->mat.up = {0, 1, 0};
            npc->frame->mat.at = {0, 0, 1};
            npc->frame->mat.pos = {6.0f + 2.2f * f32(i % 5), 0.0f, 6.0f + 2.2f * f32(i / 5)};
            npc->perception.Reset(npc.get());
            navs.push_back(std::make_unique<zNPCNavigate>(npc.get()));
            const f32 a = 6.2831853f * f32(i) / f32(kNPCs);
            moves.push_back(xVec3{0.1f * std::cos(a), 0.0f, 0.1f * std::sin(a)});
            npcs.push_back(std::move(npc));
        }
    }
    ~Crowd()
    {
        navs.clear();
        for (auto& n : npcs)
        {
            n->frame = nullptr;
        }
    }
};

Crowd& TheCrowd()
{
    static Crowd c;
    return c;
}

f32 CollidePass(Crowd& c)
{
    f32 sum = 0.0f;
    for (int i = 0; i < kNPCs; i++)
    {
        c.npcs[size_t(i)]->frame->dpos = c.moves[size_t(i)];
        c.navs[size_t(i)]->collide(kDt);
        sum += c.npcs[size_t(i)]->frame->dpos.x;
    }
    return sum;
}

struct Prepared
{
    zMeshPosition pos;
    xNavigationMeshAsset* mesh;
    xEnt* self;
    xVec3 at;
    f32 radius;
    xVec2 move;
};

f32 SweepPass(const std::vector<Prepared>& prepared)
{
    f32 sum = 0.0f;
    for (const Prepared& p : prepared)
    {
        // The nearby circles are linked through the circles themselves, so
        // each NPC's list is gathered just before its sweep, as collide does.
        zMeshCircle* nearby = p.mesh->GetNearbyCircles(p.at, p.radius, 3.0f, p.self, p.self, 4);
        zMeshPosition copy = p.pos;
        zMeshCollisionSweptCircleEnemies(copy, p.radius, p.move, nearby);
        zMeshCollisionDepenetrateEnemies(copy, p.radius, nearby, 3);
        sum += copy.GetPoint().x;
    }
    return sum;
}

void BM_NPCCollide(benchmark::State& state)
{
    Crowd& c = TheCrowd();
    for (auto& n : c.navs)
    {
        if (!n->HasNavmesh())
        {
            state.SkipWithError("an NPC is off the mesh");
            return;
        }
    }
    std::vector<Prepared> prepared;
    for (int i = 0; i < kNPCs; i++)
    {
        zNPCNavigate& n = *c.navs[size_t(i)];
        const xVec3& at = c.npcs[size_t(i)]->frame->mat.pos;
        prepared.push_back(Prepared{*n.GetMeshPosition(), n.get_circle()->mesh, c.npcs[size_t(i)].get(), at,
                                    n.get_circle()->radius, xVec2{c.moves[size_t(i)].x, c.moves[size_t(i)].z}});
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CollidePass(c));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kNPCs);
    const double mine = BestBatchSeconds([&] { return CollidePass(c); });
    const double bound = BestBatchSeconds([&] { return SweepPass(prepared); });
    state.counters["ratio_to_sweeps"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_NPCCollide);
} // namespace
