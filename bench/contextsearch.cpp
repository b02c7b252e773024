// The context object search an airborne player runs every frame while the
// context button is armed: 64 tightropes (straight two-point curves) and
// 64 pole swings spread over a field, the player falling among them. The
// counter ratio_to_plain_loop is the time of the manager's search
// (BeginUpdate, the two entry checks, Update) divided by the time of a
// plain loop over the same objects (squared distance to each rope's segment
// and to each bar's axis, keeping the nearest), both measured in this run.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "xNurbs.h"
#include "zBase.h"
#include "zContextObject.h"
#include "zContextObjectTightrope.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <new>

namespace
{
// Lays out one field of ropes and bars and searches it in two ways from the same player position.
// SearchPass goes through the player's context manager, which finds the objects through the
// current scene's lists, so the benchmark sets globals.sceneCur before the first search. PlainPass
// works on copies of the same end points and bar positions and touches neither scene nor manager.
// Both passes repeat one unchanged frame, so their times can be compared.
constexpr int kObjects = 64;

// The curves point into points and knots, and the scene and player point at other members, so a
// Fixture must stay where it was built. Ropes and poles are raw aligned bytes because each object
// is constructed in place with an argument, yet they must lie side by side as the scene's arrays.
struct Fixture
{
    std::array<f32, 4> knots{0.0f, 0.0f, 1.0f, 1.0f};
    std::array<std::array<xVec3, 2>, kObjects> points{};
    std::array<xNurbs, kObjects> curves{};
    alignas(zContextObjectTightrope) unsigned char ropes[kObjects][sizeof(zContextObjectTightrope)];
    alignas(zContextObjectPoleSwing) unsigned char poles[kObjects][sizeof(zContextObjectPoleSwing)];
    std::array<xEnt, kObjects> poleEnts{};
    std::array<xEntFrame, kObjects> poleFrames{};
    zScene scene{};
    zNiloPlayer player{};
    xEntFrame frame{};
};

Fixture& Get()
{
    static Fixture* f = [] {
        xMemInit();
        auto* x = new Fixture;
        for (int i = 0; i < kObjects; i++)
        {
            // An 8 by 8 layout with 12 units between centres. Object 27 has column 3 and row 3, so
            // its centre is (36, 36) and its rope runs from x 32 to x 40.
            const f32 cx = f32(i % 8) * 12.0f, cz = f32(i / 8) * 12.0f;
            x->points[i] = {xVec3{cx - 4.0f, 3.0f, cz}, xVec3{cx + 4.0f, 3.0f, cz}};
            xNurbs& c = x->curves[i];
            c.degree = 1;
            // The last knot index is controlMaxIndex + degree + 1, here 1 + 1 + 1 = 3, which
            // matches the four knots that all curves share.
            c.knotMaxIndex = 3;
            c.controlMaxIndex = 1;
            c.knot = x->knots.data();
            c.control = x->points[i].data();
            auto* t = new (x->ropes[i]) zContextObjectTightrope(nullptr);
            t->curve = &c;
            c.getBoundBox(t->bound);
            // A straight level rope spans no height and no depth, so its box is widened on every
            // side to take in a player who is near the rope but not on it.
            t->bound.lower = {t->bound.lower.x - MAGNETIZE_DIST, t->bound.lower.y - MAGNETIZE_DIST,
                              t->bound.lower.z - MAGNETIZE_DIST};
            t->bound.upper = {t->bound.upper.x + MAGNETIZE_DIST, t->bound.upper.y + MAGNETIZE_DIST,
                              t->bound.upper.z + MAGNETIZE_DIST};
            xEntFrame& pf = x->poleFrames[i];
            pf.mat.right = {0, 0, 1};
            pf.mat.up = {0, 1, 0};
            pf.mat.at = {1, 0, 0};
            pf.mat.pos = {cx - 3.0f, 5.0f, cz + 6.0f};
            x->poleEnts[i].frame = &pf;
            auto* p = new (x->poles[i]) zContextObjectPoleSwing(nullptr);
            p->pole = &x->poleEnts[i];
            p->length = 6.0f;
        }
        x->scene.baseList[eBaseTypeTightrope] = x->ropes;
        x->scene.baseCount[eBaseTypeTightrope] = kObjects;
        x->scene.baseList[eBaseTypePoleSwing] = x->poles;
        x->scene.baseCount[eBaseTypePoleSwing] = kObjects;
        x->scene.gravity = -10.0f;
        x->frame.mat.right = {1, 0, 0};
        x->frame.mat.up = {0, 1, 0};
        x->frame.mat.at = {0, 0, 1};
        // Right above the end of rope 27, by 0.4 units, so the search has something within reach.
        x->frame.mat.pos = {40.0f, 3.4f, 36.0f};
        // One frame of the velocity below: -6 units/s over 1/60 s is -0.1.
        x->frame.dpos = {0.0f, -0.1f, 0.0f};
        x->frame.vel = {0.0f, -6.0f, 0.0f};
        x->player.frame = &x->frame;
        x->player.SetFlag(k_ZPLAYER_COLLISION_ON, true);
        return x;
    }();
    return *f;
}

__attribute__((noinline)) const zContextObject* SearchPass()
{
    Fixture& f = Get();
    zContextObjectManager& m = f.player.contextManager;
    // Each pass starts by dropping what the last one mounted, so that every pass does a whole
    // search. The calls after it keep their order: begin, one check per type, then the update, and
    // only then is the current object read.
    m.MountReset();
    f.player.GetPlayerInput().on.contextMove = 1;
    m.BeginUpdate(&f.player, 1.0f / 60.0f);
    m.CheckObjectType(ezContextObjectType_Tightrope);
    m.CheckObjectType(ezContextObjectType_PoleSwing);
    m.Update(&f.player, 1.0f / 60.0f);
    return m.GetCurrentObject();
}

// The bound: the nearest rope segment and bar axis by squared distance.
struct Plain
{
    std::array<xVec3, kObjects> a{}, b{}, pole{};
    xVec3 at{};
};

// Returns 0 to 63 for a rope, 64 to 127 for a bar and -1 when nothing is in reach. Kept out of
// line, like SearchPass, so that the timing loop cannot merge or hoist its work.
__attribute__((noinline)) int PlainPass(const Plain& p)
{
    f32 best = 1e38f;
    int found = -1;
    for (int i = 0; i < kObjects; i++)
    {
        const xVec3 d{p.b[i].x - p.a[i].x, p.b[i].y - p.a[i].y, p.b[i].z - p.a[i].z};
        const xVec3 r{p.at.x - p.a[i].x, p.at.y - p.a[i].y, p.at.z - p.a[i].z};
        // The clamp keeps the nearest point between the rope's ends. For rope 27, r is (8, 0.4, 0)
        // and d is (8, 0, 0), so t is 64 / 64 = 1 and the squared distance 0.16. A rope of no
        // length would divide by zero.
        const f32 t = std::clamp((r.x * d.x + r.y * d.y + r.z * d.z) / (d.x * d.x + d.y * d.y + d.z * d.z), 0.0f, 1.0f);
        const f32 ex = r.x - d.x * t, ey = r.y - d.y * t, ez = r.z - d.z * t;
        const f32 d2 = ex * ex + ey * ey + ez * ez;
        if (d2 < best && d2 < 2.25f)
        {
            best = d2;
            found = i;
        }
        // The bars run along x, so only y and z count and a bar's ends are ignored. Ropes and bars
        // compete for the same best value, each under its own squared limit: 1.5 units for ropes,
        // 2 for bars.
        const f32 hy = p.at.y + 2.3f - p.pole[i].y, hz = p.at.z - p.pole[i].z;
        const f32 q2 = hy * hy + hz * hz;
        if (q2 < best && q2 < 4.0f)
        {
            best = q2;
            found = kObjects + i;
        }
    }
    return found;
}

// Times 64 passes between two clock reads so that the clock's own cost is spread thin, and keeps
// the best of seven rounds, which drops rounds slowed by other work.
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

void BM_ContextObjectSearch(benchmark::State& state)
{
    Fixture& f = Get();
    globals.sceneCur = &f.scene;
    gSceneUpdateTime = 1.0f / 60.0f;
    Plain plain;
    for (int i = 0; i < kObjects; i++)
    {
        plain.a[i] = f.points[i][0];
        plain.b[i] = f.points[i][1];
        plain.pole[i] = f.poleFrames[i].mat.pos;
    }
    // Copied before any search runs, so both sides start from the same position.
    plain.at = f.frame.mat.pos;
    const double bound = SecondsPerPass([&] { return PlainPass(plain); });
    const double seconds = SecondsPerIteration(state, [] { benchmark::DoNotOptimize(SearchPass()); });
    ReportRatio(state, "ratio_to_plain_loop", seconds, bound);
    // The scene belongs to this benchmark, so it does not stay current after the run.
    globals.sceneCur = nullptr;
}
BENCHMARK(BM_ContextObjectSearch);
} // namespace
