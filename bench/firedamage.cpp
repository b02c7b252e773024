// The transient damage query over a scene of 500 flames spread over a
// 200 x 200 area, each with a damage volume of its own the size of its
// spot. BM_FireDamageQuery asks
// zTransient::check_damage for 256 player-sized boxes; its counter
// ratio_to_every_flame is that time over the time of testing every flame
// against the same boxes with the same tests, measured in the same run.
// Both find the same hits (checked before timing).

#include "BenchBound.h"
#include "RwTexture.h"
#include "xBound.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xTransient.h"
#include "zFire.h"
#include "zFireLocal.h"
#include "zTransient.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Builds one fixed scene of flames and boxes, then times two ways of counting the hits between
// them. TheWorld sets up the memory, maths, transient and fire systems once and emits the flames;
// QueryBatch and EveryFlameBatch then work on that shared scene. The benchmark runs both batches
// before any timing and goes on only if their counts agree, since the ratio compares them as two
// ways of doing one job.
constexpr int kSets = 500;
constexpr int kBoxes = 256;

RwTexture sTexture{};
void* FindAsset(u32)
{
    return &sTexture;
}
bool NoGround(const xVec3&, f32, f32, bool, xVec3&, xVec3&)
{
    return false;
}
void NoBlast(const xVec3&)
{
}
xBase* NoObject(u32)
{
    return nullptr;
}
const zFire_internal::Hooks kHooks = {FindAsset, NoGround, NoBlast, NoObject};

struct World
{
    std::vector<zFire::property_set> sets;
    std::vector<xMat4x3> frames;
    std::vector<xBox> boxes;

    // Both vectors get their full size up front because each bound keeps a pointer into frames;
    // growing frames later would leave those pointers dangling. The hooks are set before
    // zFire::scene_enter and the emits, so the fire code has them from the start.
    World() : sets(kSets), frames(kSets)
    {
        xMemInit();
        xMath3Init();
        zFire_internal::SetHooks(&kHooks);
        xBox world{xVec3{50, 10, 50}, xVec3{-50, -10, -50}};
        xTransient::scene_enter(world);
        zFire::scene_enter();
        unsigned seed = 29;
        // The fixed seed gives the same boxes on every run. Bits 8 to 23 make a number from 0 to
        // 65535, so both lo and hi can come out.
        auto next = [&seed](f32 lo, f32 hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * f32((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int s = 0; s < kSets; s++)
        {
            // Flames stand 3 apart in rows of 25: s = 27 is column 2 of row 1, at x = -34, z =
            // -37.
            const xVec3 c{-40.0f + 3.0f * f32(s % 25), 0, -40.0f + 3.0f * f32(s / 25)};
            xMat4x3& m = frames[size_t(s)];
            m = xMat4x3{};
            m.right = xVec3{1, 0, 0};
            m.up = xVec3{0, 1, 0};
            m.at = xVec3{0, 0, 1};
            m.pos = xVec3{c.x, 1, c.z};
            zFire::property_set& p = sets[size_t(s)];
            p = zFire::property_set{1.0f, 1.0f, 1.0f, 2.0f, nullptr, {}};
            p.damageBound.type = k_XBOUNDTYPE_OBB;
            p.damageBound.mat = &m;
            // The upper corner comes first. The corners are relative to the frame at y = 1, so the
            // volume reaches from y = 0 to y = 1.
            p.damageBound.box.box = xBox{xVec3{0.5f, 0, 0.5f}, xVec3{-0.5f, -1, -0.5f}};
            xBoundUpdate(&p.damageBound);
            zFire::spawn_data d{};
            d.flags = FIRE_KEEP_ALIVE | FIRE_ENDLESS_FUEL | FIRE_NO_WARP | FIRE_ALLOW_OVERLAP;
            d.loc = c;
            d.up = xVec3{0, 1, 0};
            d.radius = 0.5f;
            d.props = &p;
            zFire::emit(d);
        }
        for (int b = 0; b < kBoxes; b++)
        {
            const xVec3 c{next(-42, 35), 0.9f, next(-42, 20)};
            boxes.push_back(xBox{xVec3{c.x + 0.4f, c.y + 0.9f, c.z + 0.4f}, xVec3{c.x - 0.4f, c.y - 0.9f, c.z - 0.4f}});
        }
        // Some boxes stand in the flames.
        for (int s = 0; s < kSets && s < kBoxes / 4; s++)
        {
            // Replaces the first 64 random boxes (256 / 4) with boxes centred on flames 0 to 63,
            // so that there are hits to find.
            const xVec3& p = frames[size_t(s)].pos;
            boxes[size_t(s)] = xBox{xVec3{p.x + 0.4f, 1.8f, p.z + 0.4f}, xVec3{p.x - 0.4f, 0.0f, p.z - 0.4f}};
        }
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

int QueryBatch(World& w)
{
    int hits = 0;
    zTransient::damage_result results[32];
    for (const xBox& b : w.boxes)
    {
        // Each box overwrites the results of the last; only the count is kept. Volumes 1 wide and
        // 3 apart leave gaps of 2, so a box 0.8 wide meets one at most, well under the limit of
        // 32.
        hits += zTransient::check_damage(results, b, 32, zTransient::COLL_TYPE_PLAYER, 3);
    }
    return hits;
}

// Every flame against every box with the same tests.
int EveryFlameBatch(World& w)
{
    int hits = 0;
    zFlame* flames = zFire::flames();
    const u32 n = zFire::flames_used();
    for (const xBox& b : w.boxes)
    {
        xBound q{};
        q.type = k_XBOUNDTYPE_BOX;
        q.box.box = b;
        xBoundUpdate(&q);
        for (u32 i = 0; i < n; i++)
        {
            const zFlame& f = flames[i];
            if (f.get_damage() > 0.0f && f.hits_bound(q))
            {
                xVec3 dir;
                f32 amount;
                // The knockback is worked out and kept alive so that a hit costs more here than
                // the bare test.
                f.get_knockback(dir, amount, q.box.center);
                benchmark::DoNotOptimize(dir);
                hits++;
            }
        }
    }
    return hits;
}

void BM_FireDamageQuery(benchmark::State& state)
{
    World& w = TheWorld();
    const int query = QueryBatch(w);
    const int every = EveryFlameBatch(w);
    // Zero hits would agree trivially, and a flame count other than 500 would change the work
    // being compared, so both also stop the run.
    if (query != every || query == 0 || zFire::flames_used() != u32(kSets))
    {
        state.SkipWithError("the query and the test of every flame find different hits");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(QueryBatch(w));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBoxes);
    const double mine = BestBatchSeconds([&] { return QueryBatch(w); });
    const double bound = BestBatchSeconds([&] { return EveryFlameBatch(w); });
    state.counters["ratio_to_every_flame"] = bound > 0.0 ? mine / bound : 0.0;
    state.counters["hits_per_batch"] = double(query);
}
BENCHMARK(BM_FireDamageQuery);
} // namespace
