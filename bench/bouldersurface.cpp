// The boulder's surface test, run each frame for every boulder with a
// surface rule, over a full collision record of contacts on surfaces that
// neither wear nor kill (the common case: the test reads every slot).
// Bound: a plain loop over the same slots reading each hit slot's surface
// asset, measured in this run. The counter ratio_to_slot_scan is the
// surface test's time per record over the bound's.

#include "BenchBound.h"
#include "xCollide.h"
#include "xEnt.h"
#include "xEntBoulder.h"
#include "xModel.h"
#include "xSurface.h"

#include <benchmark/benchmark.h>

namespace
{
struct Fixture
{
    zSurfaceAsset asset{};
    zSurfaceProps props{};
    xSurface surf{};
    xModelInstance model{};
    xEntBoulderAsset basset{};
    xEntCollis collis{};
    xEntBoulder boulder{};

    Fixture()
    {
        props.asset = &asset;
        surf.moprops = &props;
        model.Surf = &surf;
        basset.flags = k_XBOULDER_SURFACE_WEAR | k_XBOULDER_SURFACE_KILL;
        basset.hitpoints = 3;
        collis.idx = k_XENT_MAX_COLL;
        for (xCollis& c : collis.colls)
        {
            c.flags = k_HIT_IT;
            c.mptr = &model;
        }
        boulder.basset = &basset;
        boulder.collis = &collis;
        boulder.hitpoints = 3;
    }
};

Fixture& Fix()
{
    static Fixture f;
    return f;
}

double SlotScanSeconds()
{
    static double best = 0.0;
    if (best > 0.0)
    {
        return best;
    }
    Fixture& f = Fix();
    best = 1e9;
    for (int t = 0; t < 5; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int rep = 0; rep < 4096; rep++)
        {
            unsigned sum = 0;
            for (u32 i = 0; i < f.collis.idx; i++)
            {
                const xCollis& c = f.collis.colls[i];
                if ((c.flags & k_HIT_IT) && c.mptr && c.mptr->Surf && c.mptr->Surf->moprops)
                {
                    sum += c.mptr->Surf->moprops->asset->game_damage_type;
                }
            }
            benchmark::DoNotOptimize(sum);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 4096.0);
    }
    return best;
}

void BM_BoulderKilledBySurface(benchmark::State& state)
{
    Fixture& f = Fix();
    const double bound = SlotScanSeconds();
    // 64 records per timed call, so that reading the clock stays out of the
    // ratio.
    const double seconds = SecondsPerIteration(state, [&] {
        for (int i = 0; i < 64; i++)
        {
            benchmark::DoNotOptimize(xEntBoulder_KilledBySurface(&f.boulder, nullptr, 0.016f));
        }
    });
    ReportRatio(state, "ratio_to_slot_scan", seconds / 64.0, bound);
}
BENCHMARK(BM_BoulderKilledBySurface);
} // namespace
