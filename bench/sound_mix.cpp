// The mixer and the ADPCM decoder. Mixing one second (32000 frames) of 48
// busy voices (looping 16-bit tones at rates that need resampling) is set
// against copying the same number of samples (48 x 32000) with memcpy; the
// counter ratio_to_copy is the mix's time over the copy's. Decoding a
// second of ADPCM frames is set against a plain copy of the decoded bytes
// (ratio_to_copy again). Both bounds are measured in the same run.

#include "AR.h"
#include "ARInternal.h"
#include "AX.h"
#include "BeReader.h"
#include "DspAdpcm.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
std::vector<s16> Tone(u32 samples)
{
    std::vector<s16> t(samples);
    for (u32 i = 0; i < samples; i++)
    {
        t[i] = s16(std::lround(12000.0 * std::sin(6.283185307179586 * 440.0 * i / 32000.0)));
    }
    return t;
}

// Frames of every predictor and scale, as an encoder would leave them.
std::vector<u8> AdpcmFrames(u32 frames, AdpcmInfo* info)
{
    const s16 pairs[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1536, 3072, -1024, 3840, -1920, 1024, 0, 2560, -512};
    std::memcpy(info->coef, pairs, sizeof(pairs));
    std::vector<u8> d(frames * kAdpcmFrameBytes);
    u32 x = 1;
    for (u32 i = 0; i < d.size(); i++)
    {
        x = x * 1103515245u + 12345u;
        d[i] = u8(x >> 16);
        if (i % kAdpcmFrameBytes == 0)
        {
            d[i] = u8((d[i] & 0x70) | (d[i] % 12));
        }
    }
    return d;
}

template <typename F>
double SecondsPerCall(F f, int calls)
{
    double best = 1e9;
    for (int round = 0; round < 5; round++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; i++)
        {
            f();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / calls;
        best = s < best ? s : best;
    }
    return best;
}

void SetUpVoices()
{
    ax_internal::Reset();
    ar_internal::Reset();
    ARInit(nullptr, 0);
    AXInit();
    const std::vector<s16> tone = Tone(32000);
    u8* aram = ar_internal::Bytes();
    for (size_t i = 0; i < tone.size(); i++)
    {
        xBeStore16(aram + 0x10000 + i * 2, u16(tone[i]));
    }
    for (int v = 0; v < 48; v++)
    {
        const s32 voice = AXAcquireVoice();
        AXSource src;
        src.aram = 0x10000;
        src.length = u32(tone.size());
        src.loop = true;
        AXSetVoiceSource(voice, src);
        AXSetVoiceRate(voice, 22050 + 500 * u32(v));
        AXSetVoiceVolume(voice, 0.02f * (v % 5 + 1), 0.02f * (5 - v % 5));
        AXStartVoice(voice);
    }
}

void BM_Mix48VoicesOneSecond(benchmark::State& state)
{
    SetUpVoices();
    std::vector<s16> from(48 * 32000, 7), to(48 * 32000);
    const double copy = SecondsPerCall(
        [&] {
            std::memcpy(to.data(), from.data(), to.size() * 2);
            benchmark::ClobberMemory();
        },
        20);
    const double mix = SecondsPerCall([] { ax_internal::MixFrames(32000); }, 2);
    for (auto _ : state)
    {
        ax_internal::MixFrames(32000);
    }
    state.counters["ratio_to_copy"] = copy > 0 ? mix / copy : 0.0;
    ax_internal::Reset();
}

void BM_AdpcmDecode(benchmark::State& state)
{
    AdpcmInfo info;
    const std::vector<u8> data = AdpcmFrames(32000 / 14, &info);
    const std::vector<s16> tune(data.size() / 8 * 14, 5);
    std::vector<s16> out(tune.size()), copyTo(tune.size());
    const double copy = SecondsPerCall(
        [&] {
            std::memcpy(copyTo.data(), tune.data(), tune.size() * 2);
            benchmark::ClobberMemory();
        },
        200);
    auto decode = [&] {
        AdpcmState st{info.yn1, info.yn2};
        benchmark::DoNotOptimize(AdpcmDecode(info, data.data(), data.size(), st, out.data(), out.size()));
        benchmark::ClobberMemory();
    };
    const double dec = SecondsPerCall(decode, 20);
    for (auto _ : state)
    {
        decode();
    }
    state.counters["ratio_to_copy"] = copy > 0 ? dec / copy : 0.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
} // namespace

BENCHMARK(BM_Mix48VoicesOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdpcmDecode)->Unit(benchmark::kMicrosecond);
