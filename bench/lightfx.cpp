// The light-volume registry as visible light cones use it: every frame each
// cone in view activates its volume and drops it when it leaves. The counter
// ratio_to_plain_array is the time of a pass that activates 64 volumes and
// deactivates them in a shuffled order divided by the time of the same
// pass over a plain array of pointers with swap-removal, both measured in
// this run.

#include "BenchBound.h"
#include "xLightVolume.h"
#include "xMemMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace
{
constexpr int kVolumes = 64;

struct Volume : xLightVolume
{
    Volume() { create(); }
    void render() override {}
};

struct Fixture
{
    std::array<Volume, kVolumes> volumes;
    std::array<int, kVolumes> order{};
};

Fixture& Get()
{
    static Fixture* f = [] {
        xMemInit();
        xLightVolume::scene_enter();
        auto* x = new Fixture;
        for (int i = 0; i < kVolumes; i++)
        {
            x->order[i] = i;
        }
        // A fixed shuffle: removal from the middle as much as from the end.
        unsigned seed = 12345u;
        for (int i = kVolumes - 1; i > 0; i--)
        {
            seed = seed * 1103515245u + 12345u;
            std::swap(x->order[i], x->order[int((seed >> 16) % unsigned(i + 1))]);
        }
        return x;
    }();
    return *f;
}

__attribute__((noinline)) void RegistryPass()
{
    Fixture& f = Get();
    for (Volume& v : f.volumes)
    {
        v.activate();
    }
    for (int i : f.order)
    {
        f.volumes[i].deactivate();
    }
}

// The bound: the same adds and swap-removals on a bare array, each owner
// keeping its slot index.
struct Plain
{
    std::array<const void*, kVolumes> slots{};
    std::array<int, kVolumes> slotOf{};
    int used = 0;
};

__attribute__((noinline)) void PlainPass(Plain& p)
{
    Fixture& f = Get();
    for (int i = 0; i < kVolumes; i++)
    {
        p.slots[p.used] = &f.volumes[i];
        p.slotOf[i] = p.used++;
    }
    for (int i : f.order)
    {
        const int at = p.slotOf[i];
        const int last = --p.used;
        if (at != last)
        {
            p.slots[at] = p.slots[last];
            p.slotOf[static_cast<const Volume*>(p.slots[at]) - f.volumes.data()] = at;
        }
        p.slots[last] = nullptr;
    }
    benchmark::DoNotOptimize(p.slots.data());
}

template <class F>
double SecondsPerPass(F pass)
{
    double best = 1e9;
    for (int t = 0; t < 7; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int rep = 0; rep < 64; rep++)
        {
            pass();
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 64.0);
    }
    return best;
}

void BM_LightVolumeRegistryChurn(benchmark::State& state)
{
    Get();
    Plain plain;
    const double bound = SecondsPerPass([&] { PlainPass(plain); });
    const double seconds = SecondsPerIteration(state, [] { RegistryPass(); });
    ReportRatio(state, "ratio_to_plain_array", seconds, bound);
}
BENCHMARK(BM_LightVolumeRegistryChurn);
} // namespace
