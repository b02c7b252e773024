// Animation evaluation of a 64-bone model with two layers.
//
// BM_SlerpPairs interpolates the 63 quaternion pairs the two layers give
// (bones 1 to 63) with RtQuatSetupSlerpCache and RtQuatSlerp;
// BM_AnimEval evaluates the player: both layers' SKB files at their times
// (key search and interpolation per bone) and the upper layer mixed over
// the lower by its bone weights. The evaluation run's counter
// ratio_to_slerp is its time per iteration divided by the slerp run's,
// measured in the same run.

#include "BenchBound.h"
#include "RtQuat.h"
#include "iAnim.h"
#include "xAnim.h"
#include "xMemMgr.h"
#include "xModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr u32 kBones = 64;
double g_slerpSeconds = 0.0;

struct Rig
{
    std::vector<u8> skbA, skbB;
    std::vector<f32> boneBlend;
    xMemPool pool{};
    xModelInstance inst{};
    xAnimPlay* play = nullptr;
    std::vector<RtQuat> from, to, out;

    // An SKB in host order: every bone turns about x over four keys
    // (frames 0, 10, 20, 30) and stands 0.1 higher than the one before.
    static std::vector<u8> Skb(f32 turn)
    {
        constexpr u16 kTimes = 4;
        const u16 keyCount = u16(kBones * kTimes);
        std::vector<u8> out;
        auto put = [&](const void* p, size_t n) {
            const u8* b = static_cast<const u8*>(p);
            out.insert(out.end(), b, b + n);
        };
        auto pad4 = [&] {
            while (out.size() % 4)
            {
                out.push_back(0);
            }
        };
        const u32 magic = iAnimSKBMagic, extracted = 0;
        const u16 head[4] = {u16(kBones), kTimes, keyCount, keyCount};
        const f32 scale[3] = {0.01f, 0.01f, 0.01f};
        put(&magic, 4);
        put(&extracted, 4);
        put(head, sizeof(head));
        put(scale, sizeof(scale));
        for (u32 b = 0; b < kBones; b++)
        {
            for (u16 k = 0; k < kTimes; k++)
            {
                const u16 frame = u16(10 * k);
                const u16 tran = u16(b * kTimes + k);
                const f32 a = turn * f32(b + 1) * 0.01f + 0.05f * f32(frame);
                const s16 q[3] = {s16(std::sin(0.5f * a) * 32767.0f), 0, 0};
                put(&frame, 2);
                put(&tran, 2);
                put(q, sizeof(q));
            }
        }
        pad4();
        for (u16 k = 0; k < kTimes; k++)
        {
            const u16 frame = u16(10 * k);
            put(&frame, 2);
        }
        pad4();
        for (u32 i = 0; i < keyCount; i++)
        {
            const s16 t[3] = {0, s16(10 * (i / kTimes)), 0};
            put(t, sizeof(t));
        }
        pad4();
        for (u16 i = 0; i < kTimes; i++)
        {
            for (u32 b = 0; b < kBones; b++)
            {
                const u16 k = u16(b * kTimes + (i < kTimes - 1 ? i : kTimes - 2));
                put(&k, 2);
            }
        }
        pad4();
        return out;
    }

    Rig() : skbA(Skb(1.0f)), skbB(Skb(-2.0f)), boneBlend(kBones, 0.5f)
    {
        xMemInit();
        xAnimInit();
        iAnimSKBLoad(skbA.data(), u32(skbA.size()), 1);
        iAnimSKBLoad(skbB.data(), u32(skbB.size()), 2);
        xAnimPoolInit(&pool, 1, 2, 0, 2);
        xAnimTable* t = xAnimTableNew("bench", 0);
        xAnimTableNewState(t, "Base", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
        xAnimState* top = xAnimTableNewState(t, "Top", AnimState_EndLoop | 1, 0, 1.0f, boneBlend.data(), nullptr, 0.0f,
                                             nullptr, nullptr, nullptr, nullptr, nullptr);
        xAnimTableAddFile(t, xAnimFileNew(skbA.data(), "a", 0, nullptr), "Base");
        xAnimTableAddFile(t, xAnimFileNew(skbB.data(), "b", 0, nullptr), "Top");
        inst.BoneCount = kBones;
        play = xAnimPoolAlloc(&pool, nullptr, t, &inst);
        play->Single[0].Time = 0.4f;
        xAnimPlaySetState(&play->Single[1], top, 0.7f);

        // The pairs the mix interpolates: both layers' rotations, bones 1 on.
        std::vector<xQuat> qa(kBones), qb(kBones);
        std::vector<xVec3> ta(kBones), tb(kBones);
        xAnimFileEval(xAnimTableGetState(t, "Base")->Data, 0.4f, nullptr, iAnimEvalSkipRoot, ta.data(), qa.data());
        xAnimFileEval(top->Data, 0.7f, nullptr, iAnimEvalSkipRoot, tb.data(), qb.data());
        for (u32 b = 0; b + 1 < kBones; b++)
        {
            from.push_back({{qa[b].v.x, qa[b].v.y, qa[b].v.z}, qa[b].s});
            to.push_back({{qb[b].v.x, qb[b].v.y, qb[b].v.z}, qb[b].s});
        }
        out.resize(from.size());
    }
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

template <typename F>
void Run(benchmark::State& state, F work, bool eval)
{
    const double per = SecondsPerIteration(state, work);
    if (eval)
    {
        ReportRatio(state, "ratio_to_slerp", per, g_slerpSeconds);
    }
    else
    {
        g_slerpSeconds = per;
    }
}

void BM_SlerpPairs(benchmark::State& state)
{
    Rig& r = TheRig();
    Run(
        state,
        [&] {
            for (size_t i = 0; i < r.from.size(); i++)
            {
                RtQuatSlerpCache cache;
                RtQuatSetupSlerpCache(&r.from[i], &r.to[i], &cache);
                RtQuatSlerp(&r.out[i], &r.from[i], &r.to[i], 0.5f, &cache);
            }
            benchmark::DoNotOptimize(r.out.data());
        },
        false);
}

void BM_AnimEval(benchmark::State& state)
{
    Rig& r = TheRig();
    Run(
        state, [&] { xAnimPlayEval(r.play); }, true);
}
} // namespace

BENCHMARK(BM_SlerpPairs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnimEval)->Unit(benchmark::kMicrosecond)->UseRealTime();
