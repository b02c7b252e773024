// The combat pass of 96 fighters, each sweeping four hit spheres through an
// arena of 200 entities (160 in the collision grid, 40 in the NPC grid,
// over 100 x 100): BM_CombatPass runs every fighter's zCombat::PostUpdate
// once, their bones swinging between two poses from batch to batch so each
// sphere sweeps 2 units. Its counter ratio_to_queries is that time over the
// time of the same swept-sphere preparations, grid queries and bound tests
// run alone, measured in the same run.

#include "BenchBound.h"
#include "xAnim.h"
#include "xBound.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zBase.h"
#include "zCombat.h"
#include "zCombatAttack.h"
#include "zGlobals.h"
#include "zScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Builds one arena on first use and drives it with two interchangeable batches: PassBatch runs the
// real combat code, QueryBatch only the sweeps and grid lookups. Both flip the shared pose flag
// and swing the bones before they sweep, so either can follow the other and still start from the
// opposite pose. World's constructor puts the fighters into their attack before anything is timed.
// Hits come back through the targets' event callback into one counter, which the benchmark checks
// before it measures.
constexpr int kFighters = 96;
constexpr int kTargets = 200;
constexpr int kBones = 4;

int sHits = 0;

// Each event sent to a target counts as one hit, whatever its kind, since no argument is looked
// at.
s32 CountHit(xBase*, xBase*, u32, const f32*, xBase*, u32)
{
    sHits++;
    return 1;
}

xMat4x3 Identity(const xVec3& pos)
{
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    m.pos = pos;
    return m;
}

// World wires the members to each other by address (model to mats and play, play to single, ent to
// model and combat), so a Fighter must not move. Holding each one by unique_ptr lets the vector
// grow without moving them.
struct Fighter
{
    xEnt ent{};
    xModelInstance model{};
    xMat4x3 mats[kBones + 1]{};
    xAnimPlay play{};
    xAnimSingle single{};
    zCombat combat{};
};

struct World
{
    std::vector<xEnt> targets;
    std::vector<std::unique_ptr<Fighter>> fighters;
    xAnimState attackState{};
    zCombatAttack attack{};
    zScene scene{};
    bool flip = false;

    World() : targets(kTargets)
    {
        xMemInit();
        globals.sceneCur = &scene;
        xglobals = &globals;
        globals.players.empty();
        unsigned seed = 29;
        // The fixed seed gives the same sequence of draws on each run. Bits 8 to 23 of the seed
        // are scaled to the range, both ends included: for next(1, 99), 0 gives 1 and 65535 gives
        // 99.
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        xBox box;
        box.lower = {0, -10, 0};
        box.upper = {100, 10, 100};
        xQuickCullInit(&box);
        xGridInit(&colls_grid, &box, 16, 16, 1);
        xGridInit(&colls_oso_grid, &box, 1, 1, 2);
        xGridInit(&npcs_grid, &box, 16, 16, 3);
        for (int i = 0; i < kTargets; i++)
        {
            xEnt& e = targets[size_t(i)];
            e = {};
            e.baseType = eBaseTypeDestructObj;
            e.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
            e.flags = XENT_FLAG_VISIBLE;
            e.eventFunc = CountHit;
            e.chkby = XENT_COLLTYPE_PLYR;
            e.collType = XENT_COLLTYPE_STAT;
            xBoundFromSphere(e.bound, xVec3{next(1, 99), next(0, 2), next(1, 99)}, next(0.3f, 1.0f));
            xGridBoundInit(&e.gridb, &e);
            // The grid is handed the address of a vector element, so targets must not be resized
            // after this. The product comes first: 200 * 4 / 5 is 160, while 4 / 5 alone would be
            // 0 in integers.
            xGridAdd(i < kTargets * 4 / 5 ? &colls_grid : &npcs_grid, &e);
        }
        attackState.ID = 7;
        attackState.Name = "Attack";
        attackState.UserFlags = k_ZCOMBAT_STATE_STARTS_ATTACK;
        // The same 7 as attackState.ID, tying the attack to the one state the fighters play.
        attack.state = 7;
        attack.attackStart = 0.0f;
        attack.attackEnd = 1e9f;
        attack.attackRadius = 0.4f;
        attack.damage = 1;
        attack.flags = zASF_REPEAT_HITS;
        for (int b = 0; b < kBones; b++)
        {
            attack.hitBones[b].bone = u16(b);
        }
        for (int i = 0; i < kFighters; i++)
        {
            fighters.push_back(std::make_unique<Fighter>());
            Fighter& f = *fighters.back();
            f.ent.baseType = eBaseTypeDestructObj;
            f.ent.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
            f.ent.model = &f.model;
            // Staying 2 units from the edge keeps the swing inside the grid box: a bone reaches 1
            // further and its sphere 0.4, so 98 becomes at most 99.4 of 100.
            const xVec3 at{next(2, 98), 1, next(2, 98)};
            xBoundFromSphere(f.ent.bound, at, 0.5f);
            f.mats[0] = Identity(at);
            f.model.Mat = f.mats;
            f.model.BoneCount = kBones;
            f.model.Anim = &f.play;
            f.play.Single = &f.single;
            f.single.State = &attackState;
            f.single.CurrentSpeed = 1.0f;
            f.combat.Setup(&f.ent);
            f.combat.Init(nullptr, 0.5f, &attack, 1, 100, 1.0f, "Bench", nullptr);
            f.ent.user_data = &f.combat;
            // The bones need a pose before the first update. flip is still false here, so the
            // first batch already has a full swing to make.
            Pose(f);
            f.combat.PostUpdate(&f.ent, 1.0f / 60.0f); // enter the attack
        }
    }

    // The four bones around the fighter, swung to the other pose.
    void Pose(Fighter& f) const
    {
        const f32 s = flip ? 1.0f : -1.0f;
        for (int b = 0; b < kBones; b++)
        {
            // Slot 0 holds the fighter's own placement, so bone b goes into slot b + 1 as an
            // offset. When flip turns true, bone 1 goes from (1, 0.2, -1) to (-1, 0.2, 1).
            f.mats[b + 1] = Identity({s * f32(b % 2 == 0 ? 1 : -1), 0.2f * f32(b), s});
        }
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

int PassBatch(World& w)
{
    sHits = 0;
    // Without this flip the bones would stay where the last batch left them and the spheres would
    // have no distance to sweep.
    w.flip = !w.flip;
    for (auto& f : w.fighters)
    {
        w.Pose(*f);
        f->combat.PostUpdate(&f->ent, 1.0f / 60.0f);
    }
    return sHits;
}

// The same sweeps, grid queries and bound tests, without the pass around
// them or any delivery.
int QueryBatch(World& w)
{
    int contacts = 0;
    w.flip = !w.flip;
    for (auto& f : w.fighters)
    {
        w.Pose(*f);
        for (int b = 0; b < kBones; b++)
        {
            zCombat::sphereInfo& loc = f->combat.location[b];
            // The last batch's sphere is the start of this sweep, so it is saved before
            // UpdateSphere overwrites it.
            loc.previousSphere = loc.sphere;
            zCombat::UpdateSphere(&loc.sphere, b, f->mats, kBones, nullptr);
            xSweptSphere sws;
            // The radius repeats attack.attackRadius; the two must change together, or the batches
            // no longer make the same sweeps.
            xSweptSpherePrepare(&sws, &loc.previousSphere.center, &loc.sphere.center, 0.4f, 0);
            xBound box{};
            box.type = k_XBOUNDTYPE_BOX;
            box.box.box = sws.box;
            auto each = [&](xEnt& cand) {
                // One prepared sweep meets many candidates, so the result of the previous one is
                // cleared first.
                xSweptSphereResetCollision(&sws);
                contacts += xSweptSphereToBound(&sws, &cand.bound) != 0 ? 1 : 0;
                return true;
            };
            xGridCheckBound(npcs_grid, box, sws.qcd, each);
            xGridCheckBound(colls_grid, box, sws.qcd, each);
            xGridCheckBound(colls_oso_grid, box, sws.qcd, each);
        }
    }
    return contacts;
}

void BM_CombatPass(benchmark::State& state)
{
    World& w = TheWorld();
    if (PassBatch(w) == 0)
    {
        state.SkipWithError("the fighters hit nothing");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PassBatch(w));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFighters);
    const double mine = BestBatchSeconds([&] { return PassBatch(w); });
    const double bound = BestBatchSeconds([&] { return QueryBatch(w); });
    // A bound of zero reports 0 instead of dividing by it.
    state.counters["ratio_to_queries"] = bound > 0.0 ? mine / bound : 0.0;
    // Taken from one extra batch after the timings, so it is that batch's count and not an
    // average.
    state.counters["hits_per_batch"] = double(PassBatch(w));
}
BENCHMARK(BM_CombatPass);
} // namespace
