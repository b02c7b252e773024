// The hit particles' update callbacks (spark and bits) over 10,000 live
// records behind the camera (culled, so none takes a tank slot) against
// the frustum tests alone over the same particles, as a ratio.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "xMemMgr.h"
#include "zCombatEffectsLocal.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zCombatEffects_internal;

namespace
{
constexpr u32 kCount = 10000;

// Makes the camera on the first call and hands back the same one later. Memory and the kit have to
// be started before the camera and its frame are created.
RwCamera* Camera()
{
    static RwCamera* camera = nullptr;
    if (camera != nullptr)
    {
        return camera;
    }
    xMemInit();
    bench::StartKit();
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetNearClipPlane(camera, 0.1f);
    RwCameraSetFarClipPlane(camera, 100.0f);
    return camera;
}

// Starts from the current hooks and replaces just the camera, so the other hooks keep working as
// they were.
Hooks MakeHooks()
{
    Hooks h = GetHooks();
    h.camera = []() -> const RwCamera* { return Camera(); };
    return h;
}

// Particles spread behind the camera, long lived.
template <class P>
std::vector<P> Spread(P proto)
{
    std::vector<P> ps(kCount, proto);
    for (u32 i = 0; i < kCount; i++)
    {
        // Particle 1234 lands at (-3.2, -3, -14). The depth runs from -1 to -37, so even the
        // nearest stays behind the camera plane.
        ps[i].pos = {f32(i % 100) * 0.2f - 10.0f, f32(i / 100 % 10) - 5.0f, -1.0f - f32(i % 37)};
        // Floats near 1e6 are 0.0625 apart, so taking off the time step of 1e-6 leaves the value
        // unchanged however many passes run.
        ps[i].life = 1e6f;
    }
    return ps;
}

template <class P>
double FrustumOnlySeconds(const std::vector<P>& ps)
{
    const RwCamera* cam = Camera();
    return BestBatchSeconds([&] {
        u32 in = 0;
        for (const P& p : ps)
        {
            const RwSphere s{RwV3d{p.pos.x, p.pos.y, p.pos.z}, p.size};
            in += RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
        }
        return in;
    });
}

template <class Sys, class Cursor, class P>
void Run(benchmark::State& state, P proto, const char* name)
{
    // Static because SetHooks is given its address. The hooks are cleared again at the end, so the
    // next benchmark builds its own from the defaults.
    static const Hooks hooks = MakeHooks();
    SetHooks(&hooks);
    Sys sys;
    std::vector<P> ps = Spread(proto);
    const double bound = FrustumOnlySeconds(ps);
    const double secs = SecondsPerIteration(state, [&] {
        // Each pass starts with a fresh, reset cursor, so no tank position carries over from the
        // pass before.
        Cursor cursor{};
        cursor.reset();
        benchmark::DoNotOptimize(
            Sys::update_cb(reinterpret_cast<unsigned char*>(ps.data()), int(kCount), cursor, 1e-6f, &sys));
    });
    ReportRatio(state, name, secs, bound);
    SetHooks(nullptr);
}

void BM_SparkUpdate(benchmark::State& state)
{
    SparkParticleSystem probe;
    probe.set_defaults();
    // Static because every particle keeps a pointer to it. Gravity and slowing are zeroed, and the
    // particles start at rest, so nothing here sets them moving towards the view.
    static SparkConfig cfg = probe.cfg;
    cfg.spark_gravity = 0.0f;
    cfg.spark_slow = 0.0f;
    Run<SparkParticleSystem, ptank_pool__pos_color_size>(state, SparkParticle{{0, 0, 0}, 0.05f, {0, 0, 0}, 1e6f, &cfg},
                                                         "over_frustum");
}
BENCHMARK(BM_SparkUpdate);

// These records carry no configuration pointer, so the prototype alone describes them.
void BM_BitsUpdate(benchmark::State& state)
{
    Run<BitsParticleSystem, ptank_pool__pos_color_size_rot_uv2>(
        state, BitParticle{{0, 0, 0}, 0.05f, {0, 0, 0}, 1e6f, 0.0f, 1.0f, 0.0f, 0.0f}, "over_frustum");
}
BENCHMARK(BM_BitsUpdate);
} // namespace
