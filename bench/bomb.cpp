// Area damage over the scene's grids holding 2,000 entities spread over a
// 400 x 400 area (1,800 objects in the collision grid, 200 in the NPC
// grid): BM_BoundDamage runs 64 blasts of radius 3 through
// zBomb::bound_damage; its counter ratio_to_every_bound is that time over
// the time of testing every entity's bound against the same blasts and
// delivering the same hits, measured in the same run. Both deliver the
// same number of hits (checked before timing).

#include "BenchBound.h"
#include "xBound.h"
#include "xCollide.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xMemMgr.h"
#include "xQuickCull.h"
#include "zBase.h"
#include "zBomb.h"
#include "zGlobals.h"
#include "zScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kObjects = 1800;
constexpr int kNPCs = 200;
constexpr int kBlasts = 64;
constexpr f32 kRadius = 3.0f;

// Shared tally: both batch functions zero it before their blasts and return it afterwards, so two
// batches must not interleave.
int sHits = 0;

// Installed as every entity's eventFunc, so each event a blast delivers adds one to sHits. The
// handler itself changes nothing on the entity, which stays in place for the next batch.
s32 CountHit(xBase*, xBase*, u32, const f32*, xBase*, u32)
{
    sHits++;
    return 1;
}

struct World
{
    // Sized once in the constructor and not resized after that: the grid set-up is handed the
    // elements' addresses, which a reallocation would invalidate.
    std::vector<xEnt> ents;
    std::vector<xVec3> centres;
    zScene scene{};

    World() : ents(kObjects + kNPCs)
    {
        xMemInit();
        globals.sceneCur = &scene;
        xglobals = &globals;
        globals.players.empty();
        unsigned seed = 17;
        // A generator with a fixed start, so repeated runs of the same program get the same
        // layout. Sixteen bits of the seed are scaled to lo..hi, both ends included: the first
        // draw's bits are 11109, so next(1, 399) would give about 68.5.
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        xBox box;
        box.lower = {0, -10, 0};
        box.upper = {400, 10, 400};
        xQuickCullInit(&box);
        // 64 divisions of 400 units are 6.25 each, slightly more than a blast's width of 6.
        xGridInit(&colls_grid, &box, 64, 64, 1);
        xGridInit(&colls_oso_grid, &box, 1, 1, 2);
        xGridInit(&npcs_grid, &box, 64, 64, 3);
        for (int i = 0; i < kObjects + kNPCs; i++)
        {
            xEnt& e = ents[size_t(i)];
            e = {};
            e.baseType = eBaseTypeDestructObj;
            e.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
            e.eventFunc = CountHit;
            e.chkby = XENT_COLLTYPE_PLYR;
            e.collType = XENT_COLLTYPE_STAT;
            // Centres from 1 to 399 with radii of at most 1 keep every sphere within the 0 to 400
            // area.
            xBoundFromSphere(e.bound, xVec3{next(1, 399), next(0, 2), next(1, 399)}, next(0.3f, 1.0f));
            xGridBoundInit(&e.gridb, &e);
            xGridAdd(i < kObjects ? &colls_grid : &npcs_grid, &e);
        }
        for (int i = 0; i < kBlasts; i++)
        {
            centres.push_back({next(0, 400), 1, next(0, 400)});
        }
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

int GridBatch(World& w)
{
    sHits = 0;
    for (const xVec3& c : w.centres)
    {
        xBound b = {};
        xBoundFromSphere(b, c, kRadius);
        // The 6 and 10 are the sideways and upward knockback that EveryBoundBatch works out by
        // hand; change them in both places.
        zBomb::bound_damage(b, nullptr, 0, 5, 5, 6.0f, 10.0f, zHS_EXPLOSION, zHT_GENERAL);
    }
    return sHits;
}

// The same blasts against every entity's bound, with the same contact
// test, knockback and delivery.
int EveryBoundBatch(World& w)
{
    sHits = 0;
    for (const xVec3& c : w.centres)
    {
        xBound b = {};
        xBoundFromSphere(b, c, kRadius);
        for (xEnt& e : w.ents)
        {
            xCollis coll = {};
            coll.flags = k_HIT_CALC_TOHIT;
            xBoundHitsBound(&b, &e.bound, &coll);
            // The grids play no part here: an entity counts when it has a chkby mask and its bound
            // touches the blast.
            if (e.chkby != 0 && (coll.flags & k_HIT_IT))
            {
                const xVec3& p = e.bound.sph.center;
                xVec3 d{p.x - c.x, 0, p.z - c.z};
                const f32 len = std::sqrt(d.x * d.x + d.z * d.z);
                // The push points away from the blast in the xz plane with length 6, plus 10
                // upwards. An offset of (1.5, 2) has length 2.5 and gives (3.6, 10, 4.8). An
                // entity straight above or below has length 0 and is only lifted, which avoids
                // dividing by zero.
                d = len > 0 ? xVec3{d.x / len * 6.0f, 10.0f, d.z / len * 6.0f} : xVec3{0, 10.0f, 0};
                const xVec3 at{c.x + coll.tohit.x, c.y + coll.tohit.y, c.z + coll.tohit.z};
                zCombatDamage(&e, zCombatDamageInfo(nullptr, 5, zHS_EXPLOSION, zHT_GENERAL, d, at, xVec3{0, 0, 0}, 0));
            }
        }
    }
    return sHits;
}

void BM_BoundDamage(benchmark::State& state)
{
    World& w = TheWorld();
    const int grid = GridBatch(w);
    const int every = EveryBoundBatch(w);
    // Equal counts of zero are refused too, since the ratio would then compare searches that
    // deliver nothing. Only totals are compared, not which entities were hit.
    if (grid != every || grid == 0)
    {
        state.SkipWithError("the grids and the test of every bound deliver different hits");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GridBatch(w));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlasts);
    // Both sides are timed by the same helper, apart from the loop above, so the ratio compares
    // like with like; below 1 the grids are faster.
    const double mine = BestBatchSeconds([&] { return GridBatch(w); });
    const double bound = BestBatchSeconds([&] { return EveryBoundBatch(w); });
    state.counters["ratio_to_every_bound"] = bound > 0.0 ? mine / bound : 0.0;
    state.counters["hits_per_batch"] = double(grid);
}
BENCHMARK(BM_BoundDamage);

// Reports the exhaustive test's own time per batch; BM_BoundDamage measures its bound itself and
// does not depend on this run.
void BM_EveryBoundDamage(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(EveryBoundBatch(w));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlasts);
}
BENCHMARK(BM_EveryBoundDamage);
} // namespace
