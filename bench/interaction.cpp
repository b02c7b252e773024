// Who stands in an interaction volume, as the levers ask every frame: 64
// trigger interactions, half box and half sphere volumes, each asked about
// 4 players. The counter ratio_to_plain_test is the time of that pass
// through zTriggerInteraction::CheckTrigger divided by the time of the same
// point tests written inline over plain arrays (rotation into the box's
// frame, squared distance for the spheres), both measured in this run.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "zEntTrigger.h"
#include "zInteraction.h"
#include "zNiloPlayer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>

namespace
{
constexpr int kVolumes = 64;
constexpr int kPlayers = 4;

// The interactions hold the addresses of the triggers beside them, so the fixture is built in
// place on the heap and kept for the whole run.
struct Fixture
{
    std::array<zEntTriggerFullAsset, kVolumes> assets{};
    std::array<zEntTrigger, kVolumes> triggers{};
    std::array<zTriggerInteraction, kVolumes> interactions{};
    std::array<zNiloPlayer, kPlayers> players{};
};

// Fills each asset completely before its trigger is initialised from it, then links the
// interaction to the finished trigger. Later calls return the same fixture.
Fixture& Get()
{
    static Fixture* f = [] {
        xMemInit();
        auto* x = new Fixture;
        for (int i = 0; i < kVolumes; i++)
        {
            zEntTriggerFullAsset& a = x->assets[i];
            a.ent.base.id = 0x100u + u32(i);
            a.ent.base.baseType = eBaseTypeTrigger;
            a.ent.base.baseFlags = k_XBASE_ENABLED;
            a.ent.subtype = (i & 1) ? eEntTriggerTypeSphere : eEntTriggerTypeBox;
            a.ent.scale = {1, 1, 1};
            // The angle grows with the index, so the boxes stand at different turns and the test
            // cannot get by with comparing world axes.
            a.ent.ang = {0.3f * f32(i), 0.0f, 0.0f};
            a.ent.pos = {f32(i % 8) * 3.0f, 1.0f, f32(i / 8) * 3.0f};
            // Opposite corners of a box 2 units wide on each axis. Volume 10 is centred at (6, 1,
            // 3), so its corners are (5, 0, 2) and (7, 2, 4).
            a.trig.p[0] = {a.ent.pos.x - 1.0f, 0.0f, a.ent.pos.z - 1.0f};
            a.trig.p[1] = {a.ent.pos.x + 1.0f, 2.0f, a.ent.pos.z + 1.0f};
            // A sphere uses the same two points differently: the first is its centre and the x of
            // the second its radius. The corners written above must be replaced, or a corner would
            // be read as the centre.
            if (a.ent.subtype == eEntTriggerTypeSphere)
            {
                a.trig.p[0] = a.ent.pos;
                a.trig.p[1] = {1.5f, 0.0f, 0.0f};
            }
            a.trig.flags = eInteractionVolume;
            // The pointer is to the entity part, but the size covers the full asset, because the
            // trigger points belong to it as well.
            zEntTriggerInit(&x->triggers[i], &a.ent, sizeof(a));
            // Set after the initialisation, so the trigger is enabled whatever flags that call
            // leaves.
            x->triggers[i].baseFlags |= k_XBASE_ENABLED;
            x->interactions[i].trigger = &x->triggers[i];
        }
        for (int p = 0; p < kPlayers; p++)
        {
            x->players[p].bound.type = k_XBOUNDTYPE_SPHERE;
            x->players[p].bound.sph.center = {f32(p) * 5.0f + 0.5f, 0.7f, f32(p) * 4.0f + 0.3f};
        }
        return x;
    }();
    return *f;
}

// Asks all 256 pairs of volume and player and counts the hits, which ties the timed result to
// every answer.
__attribute__((noinline)) int InteractionPass()
{
    Fixture& f = Get();
    int inside = 0;
    for (zTriggerInteraction& in : f.interactions)
    {
        for (zNiloPlayer& p : f.players)
        {
            inside += in.CheckTrigger(&p) ? 1 : 0;
        }
    }
    return inside;
}

// The bound: the same tests inline, each box given by its frame and half
// sizes, each sphere by its centre and squared radius.
struct Plain
{
    std::array<xMat4x3, kVolumes> mats{};
    std::array<xVec3, kVolumes> half{};
    std::array<xVec3, kVolumes> centre{};
    std::array<f32, kVolumes> r2{};
    std::array<bool, kVolumes> sphere{};
    std::array<xVec3, kPlayers> at{};
};

// Both shapes count a point exactly on the surface as inside. Spheres compare squared distances
// and so need no square root.
__attribute__((noinline)) int PlainPass(const Plain& p)
{
    int inside = 0;
    for (int i = 0; i < kVolumes; i++)
    {
        for (const xVec3& q : p.at)
        {
            if (p.sphere[i])
            {
                const f32 dx = q.x - p.centre[i].x, dy = q.y - p.centre[i].y, dz = q.z - p.centre[i].z;
                inside += (dx * dx + dy * dy + dz * dz <= p.r2[i]) ? 1 : 0;
                continue;
            }
            const xMat4x3& m = p.mats[i];
            const f32 dx = q.x - m.pos.x, dy = q.y - m.pos.y, dz = q.z - m.pos.z;
            // Dot products with the three rows turn the world offset into the box's own axes,
            // which undoes the box's rotation as long as the rows are perpendicular and of unit
            // length. Each part can then be compared with a half size.
            const f32 lx = dx * m.right.x + dy * m.right.y + dz * m.right.z;
            const f32 ly = dx * m.up.x + dy * m.up.y + dz * m.up.z;
            const f32 lz = dx * m.at.x + dy * m.at.y + dz * m.at.z;
            inside +=
                (std::fabs(lx) <= p.half[i].x && std::fabs(ly) <= p.half[i].y && std::fabs(lz) <= p.half[i].z) ? 1 : 0;
        }
    }
    return inside;
}

// The fastest of seven averages over 64 passes is kept, so a disturbed batch does not inflate the
// bound.
template <class F>
double SecondsPerPass(F pass)
{
    double best = 1e9;
    for (int t = 0; t < 7; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int rep = 0; rep < 64; rep++)
        {
            benchmark::DoNotOptimize(pass());
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 64.0);
    }
    return best;
}

void BM_InteractionVolumeTest(benchmark::State& state)
{
    Fixture& f = Get();
    Plain plain;
    for (int i = 0; i < kVolumes; i++)
    {
        const zEntTrigger& t = f.triggers[i];
        plain.sphere[i] = t.subType == eEntTriggerTypeSphere;
        // A trigger without a frame gets a zero matrix. That does no harm for a sphere, whose
        // branch does not read the matrix.
        plain.mats[i] = t.frame != nullptr ? t.frame->mat : xMat4x3{};
        // The upper corner serves as the half size, which relies on the box lying evenly about its
        // frame's position.
        plain.half[i] = t.triggerBox.upper;
        // Only meaningful for spheres: for a box these two lines copy a corner and the square of a
        // coordinate, which the plain pass does not read. A sphere's radius of 1.5 gives 2.25.
        plain.centre[i] = f.assets[i].trig.p[0];
        plain.r2[i] = f.assets[i].trig.p[1].x * f.assets[i].trig.p[1].x;
    }
    for (int p = 0; p < kPlayers; p++)
    {
        plain.at[p] = f.players[p].bound.sph.center;
    }
    const double bound = SecondsPerPass([&] { return PlainPass(plain); });
    const double seconds = SecondsPerIteration(state, [] { benchmark::DoNotOptimize(InteractionPass()); });
    ReportRatio(state, "ratio_to_plain_test", seconds, bound);
}
BENCHMARK(BM_InteractionVolumeTest);
} // namespace
