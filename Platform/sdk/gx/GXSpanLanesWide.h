#pragma once

// The span lanes' wide forms, for GXSpanLanes.cpp to call at the level
// gGXLanesLevel names: the AVX2 stages (GXSpanLanesAvx2.cpp), eight
// pixels a step, and the AVX-512 ones (GXSpanLanesAvx512.cpp), sixteen or
// eight. Each gives the plain forms' bits, under the contract of the
// function of GXSpanLanes.h it stands for.

#include "GXSpanLanes.h"

#include <array>

#if defined(__x86_64__)
#define GX_LANES_AVX2 1
#else
#define GX_LANES_AVX2 0
#endif

#if GX_LANES_AVX2
#define GX_AVX2 __attribute__((target("avx2")))
#define GX_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))

namespace gxlanes
{

// The pixels of a run that pass a test, step by step: their count, and the
// first and the end of them.
struct PassedSpan
{
    u32 count = 0;
    s32 lo = -1, hi = -1;
    // bits: the lanes of the step from pixel j that pass.
    [[gnu::always_inline]] void Add(u32 j, u32 bits)
    {
        if (bits != 0)
        {
            count += u32(__builtin_popcount(bits));
            if (lo < 0)
            {
                lo = s32(j) + __builtin_ctz(bits);
            }
            hi = s32(j) + 31 - __builtin_clz(bits);
        }
    }
    u32 End(u32& first, u32& end) const
    {
        first = lo < 0 ? 0 : u32(lo);
        end = hi < 0 ? 0 : u32(hi) + 1;
        return count;
    }
};

using ShadeFunc = u32 (*)(const GXLanesShadeRun&, u32, u32*, u32*);

// The state's loops, each at tev * 16 + fog * 8 + perspective * 4 +
// blend * 2 + depth.
struct ShadeTable
{
    ShadeFunc at[48];
};

using DepthSpanFunc = u32 (*)(const f64*, const u32*, u32, u32&, u32&, u32*, u32*);
// The depth test of a run for each compare (as GXLanesDepthSpan's func).
using DepthSpanTableOf = std::array<DepthSpanFunc, 8>;

// The AVX2 stages.
GX_AVX2 u32 BlendWriteAvx2(u32* color, const u32* src, const u32* pass, u32 n, u8 srcFactor, u8 dstFactor,
                           bool dstAlphaOn, u32 dstAlpha, u32 mask);
GX_AVX2 u32 ChannelAvx2(const f32* c, const f32* w, u32 n, s32* out);
GX_AVX2 u32 DepthAvx2(const f64* z, u32 n, u32* zq);
GX_AVX2 u32 DepthSpanAvx2(const f64* z, const u32* depth, u32 n, u32 func, u32& first, u32& end, u32* zq, u32* passOut);
GX_AVX2 u32 DepthTestAvx2(u32* depth, const u32* zq, u32 n, u32 func, bool zUpdate, u32* passOut, u32& passed);
GX_AVX2 u32 DepthWriteAvx2(u32* color, u32* depth, const u32* packed, const u32* zq, u32 n, u32 func, bool zUpdate,
                           u32 mask, u32& passed);
GX_AVX2 u32 FogLinearAvx2(const f64* ze, const f64* gate, u32 n, f64 start, f64 scale, s32* out);
GX_AVX2 u32 PackAvx2(u32 tev, const GXTexel* tex, const s32* const ras[4], const s32* fog, const s32 fogColor[3], u32 n,
                     u32* packed);
GX_AVX2 u32 ReciprocalAvx2(const f64* iw, u32 n, f64* inv, f32* w);
GX_AVX2 u32 ScaleAvx2(f32* a, const f32* w, u32 n);
GX_AVX2 void StepAvx2(f32* cur, const f32* d, u32 count, u32 n, f32* out, u32 stride, GXLanesDepthStep* zs);
extern const ShadeTable kShade;

// The AVX-512 stages: the loops of GXLanesShade and GXLanesShadePacked sixteen
// pixels a step (kShade512, kShadePacked512) and eight (the x8 tables), the
// depth tests likewise.
GX_AVX512 bool DepthSteppedAvx512(f64 z, f64 dz, u32 n, u32* zq);
GX_AVX512 void FogLinearAvx512(const f64* ze, const f64* gate, u32 n, f64 start, f64 scale, s32* out);
GX_AVX512 void ReciprocalAvx512(const f64* iw, u32 n, f64* inv, f32* w);
GX_AVX512 void ReciprocalScaleAvx512(const f64* iw, u32 n, f64* inv, f32* w, f32* a, u32 count, u32 stride);
GX_AVX512 void ReciprocalScaleFogAvx512(const f64* iw, u32 n, f32* w, f32* a, u32 count, u32 stride, f64 start,
                                        f64 scale, s32* fog);
GX_AVX512 void ScaleAvx512(f32* a, const f32* w, u32 n);
extern const ShadeTable kShade512, kShadePacked512, kShade512x8, kShadePacked512x8;
extern const DepthSpanTableOf kDepthSpan512, kDepthSpan512x8;
} // namespace gxlanes
#endif
