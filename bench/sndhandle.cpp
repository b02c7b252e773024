// Sound handle operations, asked many times a frame by every owner of a
// playing sound.
//
// BM_HandlePlainIndex resolves 256 handles by indexing a plain host array
// and comparing an id; BM_HandleGetVoice resolves the same 256 handles
// through the sound manager's reference slots (stale-handle check, voice
// index, active bit), and BM_GroupLookup finds 256 groups looked up before
// in the scene's group registry. The counter ratio_to_plain is the time
// per iteration over the plain run's, measured in the same run.

#include "BenchBound.h"
#include "xSndMgr.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
double g_plainSeconds = 0.0;

struct Voices
{
    std::vector<xSndHandle> handles;
    std::vector<iSndGroupHandle> groups;
    std::vector<u32> groupIds;
    std::vector<u32> plainIds;
    Voices()
    {
        for (u32 i = 0; i < u32(XSND_TOTAL_REFS); i++)
        {
            const u32 voice = (i * 37) % u32(XSND_TOTAL_VOICES);
            const u32 id = 0x1000 + i;
            gSnd.voiceRefs[i] = (voice << 24) | id;
            gSnd.voice[voice].flags = xSnd_ACTIVE;
            handles.push_back((i << 24) | id);
            plainIds.push_back(id);
        }
        for (u32 i = 0; i < 256; i++)
        {
            xSndGroup* g = xSndMgr_AllocGroup(1);
            g->header.id = 0x5000 + i * 3;
            groups.push_back(xSndMgr_GetHandle(g));
            groupIds.push_back(g->header.id);
        }
    }
};

Voices& TheVoices()
{
    static Voices v;
    return v;
}

template <typename F>
void Run(benchmark::State& state, F work, bool bounded)
{
    const double per = SecondsPerIteration(state, work);
    if (bounded)
    {
        ReportRatio(state, "ratio_to_plain", per, g_plainSeconds);
    }
    else
    {
        g_plainSeconds = per;
    }
}

void BM_HandlePlainIndex(benchmark::State& state)
{
    Voices& v = TheVoices();
    Run(
        state,
        [&] {
            u32 found = 0;
            for (xSndHandle h : v.handles)
            {
                found += v.plainIds[h >> 24] == (h & 0xFFFFFF);
            }
            benchmark::DoNotOptimize(found);
        },
        false);
}

void BM_HandleGetVoice(benchmark::State& state)
{
    Voices& v = TheVoices();
    Run(
        state,
        [&] {
            u32 found = 0;
            for (xSndHandle h : v.handles)
            {
                found += xSndMgrGetVoice(h) != nullptr;
            }
            benchmark::DoNotOptimize(found);
        },
        true);
}

void BM_GroupLookup(benchmark::State& state)
{
    Voices& v = TheVoices();
    Run(
        state,
        [&] {
            u32 found = 0;
            for (u32 id : v.groupIds)
            {
                found += xSndMgrGetSoundGroup(id) != XSND_INVALID_GROUP_HANDLE;
            }
            benchmark::DoNotOptimize(found);
        },
        true);
}
} // namespace

BENCHMARK(BM_HandlePlainIndex)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HandleGetVoice)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GroupLookup)->Unit(benchmark::kMicrosecond)->UseRealTime();
