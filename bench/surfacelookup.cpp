// Surface queries of world contacts: the material lookup walks the
// registered material maps and their entries, then the surface table, for
// every contact. Here 20 maps of 8 entries each and 64 surfaces, the
// material found in the last map (the longest walk there is).
//
// BM_SurfaceMaterialLookup's counter ratio_to_flat_scan is its time per
// query over a plain scan of the same 160 entries and 64 ids held in two
// flat arrays, measured in the same run.

#include "BenchBound.h"
#include "xMemMgr.h"
#include "xSurface.h"
#include "zSurface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr u32 kMaps = 20;
constexpr u32 kEntries = 8;
constexpr u16 kSurfaces = 64;

struct Fixture
{
    std::vector<u32> maps[kMaps];
    zSurfaceProps props{nullptr};

    Fixture()
    {
        xMemInit();
        xSurfaceInit(kSurfaces);
        for (u16 i = 0; i < kSurfaces; i++)
        {
            xSurfaceGetByIdx(i)->id = 0x5000 + i;
            xSurfaceGetByIdx(i)->moprops = &props;
        }
        for (u32 m = 0; m < kMaps; m++)
        {
            maps[m] = {0x4D00 + m, kEntries};
            for (u32 e = 0; e < kEntries; e++)
            {
                maps[m].push_back(0x5000 + (m * kEntries + e) % kSurfaces); // surface
                maps[m].push_back(1000 + m * kEntries + e);                 // material
            }
            zSurfaceRegisterMapperData(maps[m].data(), u32(maps[m].size() * 4));
        }
    }
};

Fixture& Fix()
{
    static Fixture f;
    return f;
}

constexpr u32 kLast = 1000 + kMaps * kEntries - 1;

double FlatScanSeconds()
{
    static double best = 0.0;
    if (best > 0.0)
    {
        return best;
    }
    std::vector<u32> mats, surfs, ids;
    for (u32 i = 0; i < kMaps * kEntries; i++)
    {
        mats.push_back(1000 + i);
        surfs.push_back(0x5000 + i % kSurfaces);
    }
    for (u16 i = 0; i < kSurfaces; i++)
    {
        ids.push_back(0x5000 + i);
    }
    best = 1e9;
    for (int t = 0; t < 5; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int rep = 0; rep < 4096; rep++)
        {
            u32 found = 0;
            u32 want = kLast;
            benchmark::DoNotOptimize(want);
            for (size_t e = 0; e < mats.size() && found == 0; e++)
            {
                if (mats[e] == want)
                {
                    for (size_t s = 0; s < ids.size(); s++)
                    {
                        if (ids[s] == surfs[e])
                        {
                            found = u32(s) + 1;
                            break;
                        }
                    }
                }
            }
            benchmark::DoNotOptimize(found);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 4096.0);
    }
    return best;
}

void BM_SurfaceMaterialLookup(benchmark::State& state)
{
    Fix();
    const double bound = FlatScanSeconds();
    const double seconds = SecondsPerIteration(state, [&] {
        for (int i = 0; i < 64; i++)
        {
            u32 want = kLast;
            benchmark::DoNotOptimize(want);
            benchmark::DoNotOptimize(zSurfaceGetSurface(want));
        }
    });
    ReportRatio(state, "ratio_to_flat_scan", seconds / 64.0, bound);
}
BENCHMARK(BM_SurfaceMaterialLookup);
} // namespace
