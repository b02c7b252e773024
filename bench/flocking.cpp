// One frame of a 100-member swarm's flocking: the brain's centre and
// heading, then every member's flocking step (separation over the whole
// swarm, player avoidance, alignment and cohesion; walls, obstacles,
// wander, seek and flee off), as the swarm's update runs it. The counter
// ratio_to_distance_loop is its time divided by the time of the same
// separation distance tests alone (each member against every other, the
// squared distance against the radius) in a plain double loop over an
// array of positions, both measured in this run.

#include "BenchBound.h"
#include "xMat.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "zCompSteeringFlocking.h"
#include "zICompNPCEntity.h"
#include "zNPCSwarm.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kMembers = 100;

struct Swarm
{
    zNPCSwarmOwl parent;
    zCompSteeringFlockingBrain brain;
    std::vector<zNPCSwarmMember> members = std::vector<zNPCSwarmMember>(kMembers);
    std::vector<zCompSteeringFlocking> steering = std::vector<zCompSteeringFlocking>(kMembers);
    std::vector<zICompNPCEntity*> ents;
    std::vector<xVec3> start = std::vector<xVec3>(kMembers);
    std::vector<xVec3> plain = std::vector<xVec3>(kMembers);
    zCompSteeringFlockingParams params;
};

Swarm& TheSwarm()
{
    static Swarm* s = [] {
        xMemInit();
        xMath3Init();
        auto* w = new Swarm;
        w->params.wallAvoidenceOn = false;
        w->params.sphereAvoidenceOn = false;
        w->params.wanderOn = false;
        w->params.seekOn = false;
        w->params.fleeOn = false;
        w->params.maxForce = 1e6f; // every behaviour runs
        w->parent.npcSteeringComp = &w->brain;
        w->brain.Attach(&w->parent, nullptr);
        w->parent.SetChildren(w->members.data(), kMembers);
        for (int i = 0; i < kMembers; i++)
        {
            auto* ent = new zICompNPCEntity();
            ent->Initialize();
            xMat3x3Identity(&ent->frame->mat);
            // A 10 x 10 grid 1.5 apart: each member has neighbours within
            // the separation radius of 2.
            w->start[size_t(i)] = {f32(i % 10) * 1.5f, 0.0f, f32(i / 10) * 1.5f};
            w->plain[size_t(i)] = w->start[size_t(i)];
            ent->frame->mat.pos = ent->frame->oldmat.pos = w->start[size_t(i)];
            ent->bound.sph.r = 0.2f;
            w->ents.push_back(ent);
            zNPCSwarmMember& m = w->members[size_t(i)];
            m.SetParent(&w->parent);
            m.npcEntityComp = ent;
            m.npcSteeringComp = &w->steering[size_t(i)];
            w->steering[size_t(i)].Attach(&m, &w->params);
            w->steering[size_t(i)].AllAttached();
        }
        return w;
    }();
    return *s;
}

__attribute__((noinline)) void FlockingFrame(Swarm& w)
{
    // Back to the start each pass, so that every pass does the same work.
    for (int i = 0; i < kMembers; i++)
    {
        xEntFrame* f = w.ents[size_t(i)]->frame;
        f->mat.pos = f->oldmat.pos = w.start[size_t(i)];
        f->vel = f->oldvel = {0.0f, 0.0f, 0.0f};
    }
    w.brain.PreUpdate(nullptr, 1.0f / 60.0f);
    for (int i = 0; i < kMembers; i++)
    {
        w.steering[size_t(i)].ApplySteering(w.ents[size_t(i)], 1.0f / 60.0f);
    }
}

__attribute__((noinline)) int DistanceLoop(const Swarm& w)
{
    const f32 r2 = w.params.seperationNeighbourRadius * w.params.seperationNeighbourRadius;
    int near = 0;
    for (int i = 0; i < kMembers; i++)
    {
        const xVec3& p = w.plain[size_t(i)];
        for (int j = 0; j < kMembers; j++)
        {
            if (j == i)
            {
                continue;
            }
            const xVec3& q = w.plain[size_t(j)];
            const f32 dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            const f32 d2 = dx * dx + dy * dy + dz * dz;
            near += (d2 < r2 && d2 > 0.00001f) ? 1 : 0;
        }
    }
    return near;
}

void BM_SwarmFlockingFrame(benchmark::State& state)
{
    Swarm& w = TheSwarm();
    const double bound = BestSeconds([&] { benchmark::DoNotOptimize(DistanceLoop(w)); });
    const double mine = BestSeconds([&] { FlockingFrame(w); });
    for (auto _ : state)
    {
        FlockingFrame(w);
        benchmark::ClobberMemory();
    }
    ReportRatio(state, "ratio_to_distance_loop", mine, bound);
}
BENCHMARK(BM_SwarmFlockingFrame);
} // namespace
