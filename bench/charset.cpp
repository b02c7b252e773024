// Painting the raster character set (what each debug print starts with)
// from its ink map, against painting it texel by texel through the
// raster's pixel writer in the same run. The counter ratio_to_plain is the
// painted set's time over the plain paint's (lower is better).

#include "BenchKit.h"
#include "GX.h"
#include "RtCharset.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwKit.h"
#include "VIRenderModes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
RtCharset* Charset()
{
    static RtCharset* cs = nullptr;
    if (cs)
    {
        return cs;
    }
    bench::StartKit();
    RtCharsetOpen();
    const RwRGBA fg{200, 200, 200, 255}, bg{0, 0, 0, 0};
    cs = RtCharsetCreate(&fg, &bg);
    return cs;
}

double PlainSeconds()
{
    RtCharset* cs = Charset();
    double best = 1e9;
    for (int i = 0; i < 50; i++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        rwCharsetPaintPlain(cs, RwRGBA{RwUInt8(i), 1, 2, 255}, RwRGBA{0, 0, 0, 0});
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_CharsetPaint(benchmark::State& state)
{
    RtCharset* cs = Charset();
    const double plain = PlainSeconds();
    double best = 1e9;
    RwUInt8 v = 0;
    for (auto _ : state)
    {
        const RwRGBA fg{v++, 1, 2, 255}, bg{0, 0, 0, 0};
        const auto t0 = std::chrono::steady_clock::now();
        RtCharsetSetColors(cs, &fg, &bg);
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["ratio_to_plain"] = plain > 0.0 ? best / plain : 0.0;
}
} // namespace

BENCHMARK(BM_CharsetPaint)->Unit(benchmark::kMicrosecond);
