// The per-frame 3-D update of the positional voices.
//
// BM_SndPositionPlain measures the distance of 208 followed points to the
// listener in a plain host loop; BM_SndPositionUpdate runs the sound
// manager's per-voice update (follow, the distance-test position of player
// mode, the distance and the range test) over 208 looping sounds waiting
// in virtual voices out of range. The update run's counter ratio_to_plain
// is its time per pass divided by the plain run's, measured in the same
// run.

#include "BenchBound.h"
#include "xSndMgr.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr s32 kVoices = XSND_TOTAL_VOICES - XSND_HARDWARE_VOICES;
double g_plainSeconds = 0.0;
std::vector<xVec3> g_points;

void SetUpVoices()
{
    if (!g_points.empty())
    {
        return;
    }
    g_points.resize(kVoices);
    std::memset(static_cast<void*>(&gSnd), 0, sizeof(gSnd));
    gSnd.listenerMode = xSndListener_PLAYER;
    gSnd.listenerMat[0].pos = {0.0f, 5.0f, -8.0f};
    gSnd.listenerMat[1].pos = {0.0f, 0.0f, 0.0f};
    for (s32 i = 0; i < kVoices; i++)
    {
        g_points[i] = {200.0f + f32(i), 1.0f, f32(i % 17)};
        xSndVoiceInfo& v = gSnd.voice[XSND_HARDWARE_VOICES + i];
        v.flags = xSnd_ACTIVE | xSnd_CALC3D | xSnd_INAUDIBLE | xSnd_FOLLOW;
        v.pPosition = &g_points[i];
        v.outerRadius = 50.0f;
        v.ps.nChannel = -1;
    }
}

template <typename F>
void Run(benchmark::State& state, F work, bool update)
{
    const double per = SecondsPerIteration(state, work);
    if (update)
    {
        ReportRatio(state, "ratio_to_plain", per, g_plainSeconds);
    }
    else
    {
        g_plainSeconds = per;
    }
}

void BM_SndPositionPlain(benchmark::State& state)
{
    SetUpVoices();
    Run(
        state,
        [&] {
            f32 sum = 0.0f;
            for (const xVec3& p : g_points)
            {
                sum += std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            }
            benchmark::DoNotOptimize(sum);
        },
        false);
}

void BM_SndPositionUpdate(benchmark::State& state)
{
    SetUpVoices();
    Run(
        state,
        [&] {
            for (s32 i = XSND_HARDWARE_VOICES; i < XSND_TOTAL_VOICES; i++)
            {
                benchmark::DoNotOptimize(xSndMgr_UpdateVoicePosition(&gSnd.voice[i]));
            }
        },
        true);
}
} // namespace

BENCHMARK(BM_SndPositionPlain)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SndPositionUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();
