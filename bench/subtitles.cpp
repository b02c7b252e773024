// The subtitle line due at a movie's or cutscene's time, asked every frame.
//
// BM_SubtitlesPlainWalk walks a plain host array of line times forward
// from the line found last, for 4096 frames of a time moving on by 1/60 s;
// BM_SubtitlesFind asks the subtitle search (over the asset's lines, read
// field by field, resuming at its key) for the same 4096 times. The
// search run's counter ratio_to_plain is its time per iteration divided by
// the plain run's, measured in the same run.

#include "BenchBound.h"
#include "xSubTitles.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr u32 kLines = 2000;
constexpr u32 kAsks = 4096;
double g_plainSeconds = 0.0;

struct Subtitles
{
    std::vector<u8> asset;
    std::vector<f32> start, stop;

    Subtitles()
    {
        asset.resize(XSUBTITLES_HEAD_SIZE + kLines * sizeof(xSubtitleLine) + 2);
        const u16 n = u16(kLines);
        std::memcpy(asset.data() + 8, &n, 2);
        for (u32 i = 0; i < kLines; i++)
        {
            // A second of text, then a fifth of a second of none.
            const xSubtitleLine l{f32(i) * 1.2f, f32(i) * 1.2f + 1.0f, 0};
            std::memcpy(asset.data() + XSUBTITLES_HEAD_SIZE + i * sizeof(l), &l, sizeof(l));
            start.push_back(l.fStartTime);
            stop.push_back(l.fStopTime);
        }
    }
};

Subtitles& TheSubtitles()
{
    static Subtitles s;
    return s;
}

template <typename F>
void Run(benchmark::State& state, F work, bool search)
{
    const double per = SecondsPerIteration(state, work);
    if (search)
    {
        ReportRatio(state, "ratio_to_plain", per, g_plainSeconds);
    }
    else
    {
        g_plainSeconds = per;
    }
}

void BM_SubtitlesPlainWalk(benchmark::State& state)
{
    Subtitles& s = TheSubtitles();
    Run(
        state,
        [&] {
            s32 sum = 0;
            u32 k = 0;
            for (u32 i = 0; i < kAsks; i++)
            {
                const f32 t = f32(i) / 60.0f;
                while (k + 1 < kLines && t >= s.start[k + 1])
                {
                    k++;
                }
                sum += (s.start[k] <= t && t < s.stop[k]) ? s32(k) : -1;
            }
            benchmark::DoNotOptimize(sum);
        },
        false);
}

void BM_SubtitlesFind(benchmark::State& state)
{
    Subtitles& s = TheSubtitles();
    Run(
        state,
        [&] {
            s32 sum = 0;
            u32 key = 0;
            for (u32 i = 0; i < kAsks; i++)
            {
                sum += xSubTitlesFindLine(s.asset.data(), f32(i) / 60.0f, key);
            }
            benchmark::DoNotOptimize(sum);
        },
        true);
}
} // namespace

BENCHMARK(BM_SubtitlesPlainWalk)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SubtitlesFind)->Unit(benchmark::kMicrosecond)->UseRealTime();
