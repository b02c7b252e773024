// Light kits as the model draw meets them: every model enables its kit
// before it draws, and models come sorted by kit, so nearly every call
// finds the kit (and blend) already in place. The counter
// ratio_to_pointer_compare is the time of a run of xLightKit_Enable calls
// over models sorted among four kits divided by the time of the same run
// reduced to comparing each model's kit with the previous one and swapping
// a counter on change, both measured in this run.

#include "RpWorld.h"
#include "RwEngine.h"
#include "RwPlugins.h"
#include "xLightKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr int kModels = 4096;
constexpr int kKits = 4;

struct Fixture
{
    std::vector<std::vector<u8>> assets;
    std::vector<xLightKit*> order; // each model's kit, sorted
    RpWorld* world = nullptr;
};

Fixture& Get()
{
    static Fixture f = [] {
        Fixture x;
        RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 1 << 20);
        RpWorldPluginAttach();
        RwBBox box{{100, 100, 100}, {-100, -100, -100}};
        x.world = RpWorldCreate(&box);
        std::vector<xLightKit*> kits;
        for (int k = 0; k < kKits; k++)
        {
            std::vector<u8> a(sizeof(xLightKitAsset) + 2 * sizeof(xLightKitLightAsset), 0);
            xLightKitAsset head{};
            head.lightCount = 2;
            std::memcpy(a.data(), &head, sizeof(head));
            for (u32 i = 0; i < 2; i++)
            {
                xLightKitLightAsset r{};
                r.type = i + 1;
                r.color = RwRGBAReal{0.2f * f32(k + 1), 0.5f, 0.5f, 1.0f};
                r.matrix[0] = r.matrix[5] = r.matrix[10] = 1.0f;
                std::memcpy(a.data() + sizeof(head) + i * sizeof(r), &r, sizeof(r));
            }
            x.assets.push_back(a);
        }
        for (auto& a : x.assets)
        {
            kits.push_back(xLightKit_Prepare(a.data(), u32(a.size())));
        }
        for (int m = 0; m < kModels; m++)
        {
            x.order.push_back(kits[(m * kKits) / kModels]);
        }
        return x;
    }();
    return f;
}

__attribute__((noinline)) void Compare(xLightKit* kit, xLightKit*& last, int& swaps)
{
    if (kit != last)
    {
        last = kit;
        swaps++;
    }
}

template <class F>
double SecondsPerPass(F pass)
{
    double best = 1e9;
    for (int t = 0; t < 7; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int rep = 0; rep < 16; rep++)
        {
            pass();
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 16.0);
    }
    return best;
}

void EnablePass()
{
    Fixture& f = Get();
    for (xLightKit* k : f.order)
    {
        xLightKit_Enable(k, f.world);
    }
    xLightKit_Enable(nullptr, f.world);
}

void ComparePass()
{
    Fixture& f = Get();
    xLightKit* last = nullptr;
    int swaps = 0;
    for (xLightKit* k : f.order)
    {
        Compare(k, last, swaps);
    }
    benchmark::DoNotOptimize(swaps);
}

void BM_LightKitEnableSorted(benchmark::State& state)
{
    Get();
    for (auto _ : state)
    {
        EnablePass();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kModels);
    const double mine = SecondsPerPass(EnablePass);
    const double bound = SecondsPerPass(ComparePass);
    state.counters["ratio_to_pointer_compare"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_LightKitEnableSorted);
} // namespace
