// The heist guards' view test, as the detection pass asks it every frame:
// 8 guards, each asked about 16 targets, with 4 view blockers. The counter
// ratio_to_plain_cones is the time of that pass through
// zHeistNPCDetectorEnemyInterface::Detect divided by the time of the same
// height band, cone and blocker tests written inline over plain arrays,
// both measured in this run.

#include "BenchBound.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "zHeistManager.h"
#include "zHeistNPCDetector.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>

namespace
{
constexpr int kGuards = 8;
constexpr int kTargets = 16;
constexpr int kBlockers = 4;

// The entity points at the frame beside it once Place has run, so a body must not be moved or
// copied after that.
struct Body
{
    xEnt ent{};
    xEntFrame frame{};
};

struct Fixture
{
    std::array<Body, kGuards> guardBodies{};
    std::array<Body, kBlockers> blockerBodies{};
    std::array<zHeistNPCDetectorEnemyInterfaceAsset, kGuards> assets{};
    std::array<zHeistNPCDetectorViewBlockerAsset, kBlockers> blockerAssets{};
    zHeistNPCDetectorEnemyInterface* guards[kGuards] = {};
    zHeistNPCDetectorViewBlocker* blockers[kBlockers] = {};
    std::array<xVec3, kTargets> targets{};
};

// Turns the body about the vertical axis. A yaw of 0 faces along +z, and a quarter turn faces
// along +x with right along -z.
void Place(Body& b, const xVec3& at, f32 yaw)
{
    b.ent.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    b.ent.frame = &b.frame;
    b.frame.mat.right = {std::cos(yaw), 0, -std::sin(yaw)};
    b.frame.mat.up = {0, 1, 0};
    b.frame.mat.at = {std::sin(yaw), 0, std::cos(yaw)};
    b.frame.mat.pos = at;
}

// Set up once, in a fixed order: memory, then the heist manager, and only then is the static
// detector manager pointer read. Blockers are registered through that pointer before the guards
// are made.
Fixture& Get()
{
    static Fixture* f = [] {
        xMemInit();
        zHeistManager::Create();
        auto* x = new Fixture;
        zHeistNPCDetectorEnemyInterfaceManager* m = zHeistNPCDetectorEnemyInterface::detectorEnemyInterfaceManager;
        for (int i = 0; i < kBlockers; i++)
        {
            Place(x->blockerBodies[i], {f32(i) * 4.0f - 6.0f, 0.0f, 2.0f}, 0.0f);
            x->blockerAssets[i].blockerRadius = 1.0f;
            x->blockerAssets[i].safeAreaLength = 2.0f;
            x->blockerAssets[i].safeAreaHeight = 1.5f;
            auto* b = new zHeistNPCDetectorViewBlocker(nullptr);
            b->blockerAsset = &x->blockerAssets[i];
            b->blockerObject = &x->blockerBodies[i].ent;
            b->isBlocking = 1;
            // The index is stored before the blocker is registered, so the manager receives it
            // complete.
            b->viewBlockerArrayIdx = m->AddToViewBlockerCount();
            m->RegisterViewBlocker(b);
            x->blockers[i] = b;
        }
        for (int i = 0; i < kGuards; i++)
        {
            // Two rows of four guards, at z = 0 and z = -3, with yaws from -0.7 to 0.7. Guard 5
            // stands at x = -2, z = -3 and has a yaw of 0.3.
            Place(x->guardBodies[i], {f32(i % 4) * 4.0f - 6.0f, 0.0f, f32(i / 4) * -3.0f}, 0.2f * f32(i) - 0.7f);
            zHeistNPCDetectorEnemyInterfaceAsset& a = x->assets[i];
            a.detectionRadius = 5.0f;
            a.detectionFOV = 45.0f;
            a.alertRadius = 10.0f;
            a.alertFOV = 90.0f;
            a.detectionHeight = 2.0f;
            a.detectBelowDist = 1.0f;
            auto* d = new zHeistNPCDetectorEnemyInterface(nullptr);
            d->npcAsset = &a;
            d->objBase = &x->guardBodies[i].ent;
            // The asset holds degrees and the detector radians, so 45 degrees becomes about 0.785.
            // Both are full cone angles; the plain pass compares against half of them.
            d->detectionFOV = 45.0f * 0.017453292f;
            d->alertFOV = 90.0f * 0.017453292f;
            d->detectionEnabled = 1;
            x->guards[i] = d;
        }
        for (int t = 0; t < kTargets; t++)
        {
            // Heights cycle through 0, 0.8 and 1.6, all inside the band from 1 below to 2 above
            // the guards. Target 7 lands at (4, 0.8, 2.5).
            x->targets[t] = {f32(t % 4) * 3.0f - 5.0f, f32(t % 3) * 0.8f, f32(t / 4) * 2.5f};
        }
        return x;
    }();
    return *f;
}

// Kept out of line, like the plain pass, so both timings include a real call. The summed results
// give the timing loop a value that depends on all 128 questions.
__attribute__((noinline)) int DetectPass()
{
    Fixture& f = Get();
    int seen = 0;
    for (zHeistNPCDetectorEnemyInterface* d : f.guards)
    {
        for (xVec3& t : f.targets)
        {
            seen += d->Detect(&t);
        }
    }
    return seen;
}

// The bound: the same tests inline over the guards' positions and facings.
struct Plain
{
    std::array<xVec3, kGuards> pos{};
    std::array<xVec3, kGuards> facing{};
    std::array<xVec3, kBlockers> blocker{};
    std::array<xVec3, kTargets> targets{};
};

// Scores each pair 2 when the target is out of range, outside the cones or hidden, 1 in the outer
// cone and 0 in the inner one. The ranges and angles are written as constants, so a change to the
// fixture's assets must be repeated here or the two passes no longer do the same test.
__attribute__((noinline)) int PlainPass(const Plain& p)
{
    const f32 cosAlert = std::cos(45.0f * 0.017453292f);
    const f32 cosDetect = std::cos(22.5f * 0.017453292f);
    int seen = 0;
    for (int g = 0; g < kGuards; g++)
    {
        const xVec3& e = p.pos[g];
        for (const xVec3& t : p.targets)
        {
            int r = 2;
            const f32 dx = t.x - e.x, dz = t.z - e.z;
            const f32 d2 = dx * dx + dz * dz;
            // Distances are level and squared, so 100 stands for the alert radius of 10. The d2 >
            // 0 test keeps a target right on the guard from dividing by zero below.
            if (t.y >= e.y - 1.0f && t.y <= e.y + 2.0f && d2 < 100.0f && d2 > 0.0f)
            {
                const f32 inv = 1.0f / std::sqrt(d2);
                const f32 fd = (p.facing[g].x * dx + p.facing[g].z * dz) * inv;
                bool blocked = false;
                for (const xVec3& b : p.blocker)
                {
                    const f32 bx = b.x - e.x, bz = b.z - e.z;
                    // The cross product over the target's distance gives how far the blocker lies
                    // from the line of sight. For a target at (0, 4) and a blocker at (0.5, 2),
                    // both relative to the guard in x and z, it is 2 / 4 = 0.5, within the radius
                    // of 1.
                    const f32 line = std::fabs(bx * dz - bz * dx) * inv;
                    const f32 tx = b.x - t.x, tz = b.z - t.z;
                    // The limit of 9 is the square of blocker radius 1 plus safe length 2. The
                    // height limits are strict and the blockers stand at 0, so only the targets at
                    // 0.8 can be hidden; those at 0 and 1.6 fall outside.
                    blocked = blocked || (bx * bx + bz * bz <= d2 && line <= 1.0f && tx * tx + tz * tz <= 9.0f &&
                                          b.y < t.y && t.y < b.y + 1.5f);
                }
                if (fd > cosAlert && !blocked)
                {
                    // From a distance of 5 outwards the result is 1 even straight ahead. Nearer,
                    // the narrow cone decides: 30 degrees off the facing at distance 4 gives 1,
                    // and 10 degrees gives 0.
                    r = d2 >= 25.0f ? 1 : (fd >= cosDetect ? 0 : 1);
                }
            }
            seen += r;
        }
    }
    return seen;
}

// Times seven batches of 64 passes and keeps the fastest average, since interruptions can only
// make a batch slower.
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

void BM_HeistDetection(benchmark::State& state)
{
    Fixture& f = Get();
    // Copied from the fixture before any timing, so both passes see the same places and facings.
    Plain plain;
    for (int g = 0; g < kGuards; g++)
    {
        plain.pos[g] = f.guardBodies[g].frame.mat.pos;
        plain.facing[g] = f.guardBodies[g].frame.mat.at;
    }
    for (int b = 0; b < kBlockers; b++)
    {
        plain.blocker[b] = f.blockerBodies[b].frame.mat.pos;
    }
    plain.targets = f.targets;
    const double bound = SecondsPerPass([&] { return PlainPass(plain); });
    const double seconds = SecondsPerIteration(state, [] { benchmark::DoNotOptimize(DetectPass()); });
    ReportRatio(state, "ratio_to_plain_cones", seconds, bound);
}
BENCHMARK(BM_HeistDetection);
} // namespace
