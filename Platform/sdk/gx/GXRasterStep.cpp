// The stepping of a run's attributes, depth and 1/w (StepRun) in lanes
// that need no transposition, and the choice of its form for a draw.

#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXRasterInternal.h"
#include "GXSpanLanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define GX_STEP_AVX2 1
#else
#define GX_STEP_AVX2 0
#endif

namespace gxraster
{
namespace
{
#if GX_STEP_AVX2
// The attributes stepped two to a register, four pixels of each: lanes 0-3
// hold attribute a at pixels j .. j + 3, lanes 4-7 attribute a + 1. Four
// additions of the step take every lane four pixels on, each lane adding
// exactly what the pixel loop adds between those pixels, so the values are
// the loop's to the bit; the halves go to the rows of out as they are, with
// nothing to transpose. Depth and 1/w go two pixels to a register the same
// way ([z j, z j + 1, 1/w j, 1/w j + 1]). Stepping K attributes and depth
// takes (K + 1) / 2 + 1 additions a pixel, in chains that overlap.
template <u32 K>
struct StepPairsState
{
    static constexpr u32 P = (K + 1) / 2;
    __m256 r[P > 0 ? P : 1], dd[P > 0 ? P : 1];
    f32* o[K > 0 ? K : 1];
    __m256d zr, zd;
    f64* zo;
    f64* wo;
};

// The set-up: the registers at the run's first pixel.
template <u32 K, bool Z>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void StepPairsSetUp(StepPairsState<K>& s, const f32* cur,
                                                                                  const f32* d, f32* out, u32 stride,
                                                                                  GXLanesDepthStep* zs)
{
    constexpr u32 P = StepPairsState<K>::P;
#pragma GCC unroll 8
    for (u32 a = 0; a < K; a++)
    {
        s.o[a] = out + size_t(a) * stride;
    }
#pragma GCC unroll 4
    for (u32 i = 0; i < P; i++)
    {
        const f32 x = cur[2 * i], y = 2 * i + 1 < K ? cur[2 * i + 1] : 0.0f;
        const f32 dx = d[2 * i], dy = 2 * i + 1 < K ? d[2 * i + 1] : 0.0f;
        s.dd[i] = _mm256_setr_ps(dx, dx, dx, dx, dy, dy, dy, dy);
        // Lane k of each half takes k steps.
        __m256 v = _mm256_setr_ps(x, x, x, x, y, y, y, y);
        v = _mm256_blend_ps(v, _mm256_add_ps(v, s.dd[i]), 0xEE);
        v = _mm256_blend_ps(v, _mm256_add_ps(v, s.dd[i]), 0xCC);
        s.r[i] = _mm256_blend_ps(v, _mm256_add_ps(v, s.dd[i]), 0x88);
    }
    s.zr = _mm256_setzero_pd();
    s.zd = _mm256_setzero_pd();
    s.zo = nullptr;
    s.wo = nullptr;
    if constexpr (Z)
    {
        s.zr = _mm256_setr_pd(zs->z, zs->z + zs->dz, zs->iw, zs->iw + zs->diw);
        s.zd = _mm256_setr_pd(zs->dz, zs->dz, zs->diw, zs->diw);
        s.zo = zs->zOut;
        s.wo = zs->iwOut;
    }
}

// The four pixels from j: stored, and the registers four pixels on.
template <u32 K, bool Z>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void StepPairsGroup(StepPairsState<K>& s, u32 j)
{
    constexpr u32 P = StepPairsState<K>::P;
#pragma GCC unroll 4
    for (u32 i = 0; i < P; i++)
    {
        _mm_storeu_ps(s.o[2 * i] + j, _mm256_castps256_ps128(s.r[i]));
        if (2 * i + 1 < K)
        {
            _mm_storeu_ps(s.o[2 * i + 1] + j, _mm256_extractf128_ps(s.r[i], 1));
        }
        s.r[i] = _mm256_add_ps(s.r[i], s.dd[i]);
        s.r[i] = _mm256_add_ps(s.r[i], s.dd[i]);
        s.r[i] = _mm256_add_ps(s.r[i], s.dd[i]);
        s.r[i] = _mm256_add_ps(s.r[i], s.dd[i]);
    }
    if constexpr (Z)
    {
#pragma GCC unroll 2
        for (u32 h = 0; h < 4; h += 2)
        {
            _mm_storeu_pd(s.zo + j + h, _mm256_castpd256_pd128(s.zr));
            if (s.wo != nullptr)
            {
                _mm_storeu_pd(s.wo + j + h, _mm256_extractf128_pd(s.zr, 1));
            }
            s.zr = _mm256_add_pd(s.zr, s.zd);
            s.zr = _mm256_add_pd(s.zr, s.zd);
        }
    }
}

// The set-up and the whole groups of four pixels; returns the pixels done.
template <u32 K, bool Z>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) u32 StepPairsMain(StepPairsState<K>& s, f32* cur,
                                                                                const f32* d, u32 n, f32* out,
                                                                                u32 stride, GXLanesDepthStep* zs)
{
    StepPairsSetUp<K, Z>(s, cur, d, out, stride, zs);
    u32 j = 0;
    for (; j + 4 <= n; j += 4)
    {
        StepPairsGroup<K, Z>(s, j);
    }
    return j;
}

// The stepping in AVX2: the last pixels written under masks built in
// registers, the values n steps on taken out through memory.
template <u32 K, bool Z>
__attribute__((target("avx2"))) void StepPairsAvx2(f32* cur, const f32* d, u32 n, f32* out, u32 stride,
                                                   GXLanesDepthStep* zs)
{
    constexpr u32 P = StepPairsState<K>::P;
    StepPairsState<K> s;
    u32 j = StepPairsMain<K, Z>(s, cur, d, n, out, stride, zs);
    // The last pixels, then what the values are n steps on: the lane that
    // many pixels past the last whole group of four (or two).
    const u32 rem = n - j;
    const __m128i m = _mm_cmpgt_epi32(_mm_set1_epi32(s32(rem)), _mm_setr_epi32(0, 1, 2, 3));
#pragma GCC unroll 4
    for (u32 i = 0; i < P; i++)
    {
        alignas(32) f32 t[8];
        _mm256_store_ps(t, s.r[i]);
        if (rem != 0)
        {
            _mm_maskstore_ps(s.o[2 * i] + j, m, _mm256_castps256_ps128(s.r[i]));
            if (2 * i + 1 < K)
            {
                _mm_maskstore_ps(s.o[2 * i + 1] + j, m, _mm256_extractf128_ps(s.r[i], 1));
            }
        }
        cur[2 * i] = t[rem];
        if (2 * i + 1 < K)
        {
            cur[2 * i + 1] = t[4 + rem];
        }
    }
    if constexpr (Z)
    {
        u32 left = rem;
        if (left >= 2)
        {
            _mm_storeu_pd(s.zo + j, _mm256_castpd256_pd128(s.zr));
            if (s.wo != nullptr)
            {
                _mm_storeu_pd(s.wo + j, _mm256_extractf128_pd(s.zr, 1));
            }
            s.zr = _mm256_add_pd(s.zr, s.zd);
            s.zr = _mm256_add_pd(s.zr, s.zd);
            j += 2;
            left -= 2;
        }
        alignas(32) f64 t[4];
        _mm256_store_pd(t, s.zr);
        if (left != 0)
        {
            s.zo[j] = t[0];
            if (s.wo != nullptr)
            {
                s.wo[j] = t[2];
            }
        }
        zs->z = t[left];
        zs->iw = t[2 + left];
    }
}

// The last pixels of a run from j under mask registers, which store as
// fast as whole vectors, and the values n steps on taken out of the lanes
// by permutes rather than through memory.
template <u32 K, bool Z>
[[gnu::always_inline]] inline __attribute__((target("avx2,avx512f,avx512vl"))) void StepPairsEnd512(
    StepPairsState<K>& s, f32* cur, u32 j, u32 n, GXLanesDepthStep* zs)
{
    constexpr u32 P = StepPairsState<K>::P;
    const u32 rem = n - j;
    const __mmask8 m = __mmask8((1u << rem) - 1u);
    const __m256i at = _mm256_setr_epi32(s32(rem), s32(4 + rem), 0, 0, 0, 0, 0, 0);
#pragma GCC unroll 4
    for (u32 i = 0; i < P; i++)
    {
        _mm_mask_storeu_ps(s.o[2 * i] + j, m, _mm256_castps256_ps128(s.r[i]));
        const __m128 ends = _mm256_castps256_ps128(_mm256_permutevar8x32_ps(s.r[i], at));
        if (2 * i + 1 < K)
        {
            _mm_mask_storeu_ps(s.o[2 * i + 1] + j, m, _mm256_extractf128_ps(s.r[i], 1));
            _mm_storel_pi(reinterpret_cast<__m64*>(cur + 2 * i), ends);
        }
        else
        {
            _mm_store_ss(cur + 2 * i, ends);
        }
    }
    if constexpr (Z)
    {
        // [z j .. j + 3] and [1/w j .. j + 3] from the pairs: the first two
        // as they are, the next two a pair of steps on; lane rem of each is
        // the value n steps on.
        const __m256d next = _mm256_add_pd(_mm256_add_pd(s.zr, s.zd), s.zd);
        const __m256d z4 = _mm256_permute2f128_pd(s.zr, next, 0x20);
        const __m256d w4 = _mm256_permute2f128_pd(s.zr, next, 0x31);
        _mm256_mask_storeu_pd(s.zo + j, m, z4);
        if (s.wo != nullptr)
        {
            _mm256_mask_storeu_pd(s.wo + j, m, w4);
        }
        const __m256i k = _mm256_set1_epi64x(s64(rem));
        zs->z = _mm256_cvtsd_f64(_mm256_permutexvar_pd(k, z4));
        zs->iw = _mm256_cvtsd_f64(_mm256_permutexvar_pd(k, w4));
    }
}

// The stepping with the AVX-512 ends.
template <u32 K, bool Z>
__attribute__((target("avx2,avx512f,avx512vl"))) void StepPairsAvx512(f32* cur, const f32* d, u32 n, f32* out,
                                                                      u32 stride, GXLanesDepthStep* zs)
{
    StepPairsState<K> s;
    const u32 j = StepPairsMain<K, Z>(s, cur, d, n, out, stride, zs);
    StepPairsEnd512<K, Z>(s, cur, j, n, zs);
}

// Two runs (two rows of a triangle) stepped side by side: a row's
// additions are one chain, each waiting for the last, and the other row's
// chain fills the gaps. Each row's values are what StepPairsAvx512 gives it.
template <u32 K, bool Z>
__attribute__((target("avx2,avx512f,avx512vl"))) void StepPairsTwoAvx512(f32* const* cur, const f32* d, const u32* n,
                                                                         f32* const* out, u32 stride,
                                                                         GXLanesDepthStep* const* zs)
{
    StepPairsState<K> a, b;
    StepPairsSetUp<K, Z>(a, cur[0], d, out[0], stride, zs[0]);
    StepPairsSetUp<K, Z>(b, cur[1], d, out[1], stride, zs[1]);
    const u32 both = n[0] < n[1] ? n[0] : n[1];
    u32 j = 0;
    for (; j + 4 <= both; j += 4)
    {
        StepPairsGroup<K, Z>(a, j);
        StepPairsGroup<K, Z>(b, j);
    }
    u32 ja = j, jb = j;
    for (; ja + 4 <= n[0]; ja += 4)
    {
        StepPairsGroup<K, Z>(a, ja);
    }
    for (; jb + 4 <= n[1]; jb += 4)
    {
        StepPairsGroup<K, Z>(b, jb);
    }
    StepPairsEnd512<K, Z>(a, cur[0], ja, n[0], zs[0]);
    StepPairsEnd512<K, Z>(b, cur[1], jb, n[1], zs[1]);
}

using StepPairsFunc = void (*)(f32*, const f32*, u32, f32*, u32, GXLanesDepthStep*);

template <bool Z>
constexpr StepPairsFunc kStepPairs[9] = {StepPairsAvx2<0, Z>, StepPairsAvx2<1, Z>, StepPairsAvx2<2, Z>,
                                         StepPairsAvx2<3, Z>, StepPairsAvx2<4, Z>, StepPairsAvx2<5, Z>,
                                         StepPairsAvx2<6, Z>, StepPairsAvx2<7, Z>, StepPairsAvx2<8, Z>};
template <bool Z>
constexpr StepPairsFunc kStepPairs512[9] = {StepPairsAvx512<0, Z>, StepPairsAvx512<1, Z>, StepPairsAvx512<2, Z>,
                                            StepPairsAvx512<3, Z>, StepPairsAvx512<4, Z>, StepPairsAvx512<5, Z>,
                                            StepPairsAvx512<6, Z>, StepPairsAvx512<7, Z>, StepPairsAvx512<8, Z>};
template <bool Z>
constexpr StepTwoFunc kStepTwo512[9] = {StepPairsTwoAvx512<0, Z>, StepPairsTwoAvx512<1, Z>, StepPairsTwoAvx512<2, Z>,
                                        StepPairsTwoAvx512<3, Z>, StepPairsTwoAvx512<4, Z>, StepPairsTwoAvx512<5, Z>,
                                        StepPairsTwoAvx512<6, Z>, StepPairsTwoAvx512<7, Z>, StepPairsTwoAvx512<8, Z>};
#endif

#if GX_STEP_AVX2
// The AVX-512 stepping of 9 to 16 attributes in one call: every pair's
// chain of additions runs beside the others, where two calls (eight and
// the rest) would wait for one chain after the other.
template <bool Z>
constexpr StepPairsFunc kStepWide512[8] = {StepPairsAvx512<9, Z>,  StepPairsAvx512<10, Z>, StepPairsAvx512<11, Z>,
                                           StepPairsAvx512<12, Z>, StepPairsAvx512<13, Z>, StepPairsAvx512<14, Z>,
                                           StepPairsAvx512<15, Z>, StepPairsAvx512<16, Z>};
template <bool Z>
constexpr StepTwoFunc kStepTwoWide512[8] = {
    StepPairsTwoAvx512<9, Z>,  StepPairsTwoAvx512<10, Z>, StepPairsTwoAvx512<11, Z>, StepPairsTwoAvx512<12, Z>,
    StepPairsTwoAvx512<13, Z>, StepPairsTwoAvx512<14, Z>, StepPairsTwoAvx512<15, Z>, StepPairsTwoAvx512<16, Z>};
#endif
} // namespace

// The lanes StepRun takes (gGXLanesLevel): 0 the portable loop, 1 AVX2, 2
// AVX2 with the AVX-512 tails.
StepWithDepthFunc PickStepWithDepth(u32 count, bool depth)
{
#if GX_STEP_AVX2
    const u32 level = gGXLanesLevel;
    if (level != 0 && count <= 8)
    {
        if (depth)
        {
            return level == 2 ? kStepPairs512<true>[count] : kStepPairs<true>[count];
        }
        return level == 2 ? kStepPairs512<false>[count] : kStepPairs<false>[count];
    }
#endif
    (void)count;
    (void)depth;
    return nullptr;
}

StepTwoFunc PickStepTwo(u32 count, bool depth)
{
#if GX_STEP_AVX2
    if (gGXLanesLevel == 2 && count <= 8)
    {
        return depth ? kStepTwo512<true>[count] : kStepTwo512<false>[count];
    }
#endif
    (void)count;
    (void)depth;
    return nullptr;
}

// StepRun's function for a draw's count attributes in one call, null for
// StepRun itself.
StepWithDepthFunc PickProgramStep(u32 count, bool depth)
{
#if GX_STEP_AVX2
    if (gGXLanesLevel == 2 && count > 8 && count <= 16)
    {
        return depth ? kStepWide512<true>[count - 9] : kStepWide512<false>[count - 9];
    }
#endif
    return PickStepWithDepth(count, depth);
}

// The same for two runs at once, null where the lanes have no such
// function.
StepTwoFunc PickProgramStepTwo(u32 count, bool depth)
{
#if GX_STEP_AVX2
    if (gGXLanesLevel == 2 && count > 8 && count <= 16)
    {
        return depth ? kStepTwoWide512<true>[count - 9] : kStepTwoWide512<false>[count - 9];
    }
#endif
    return PickStepTwo(count, depth);
}

void StepRun(f32* cur, const f32* d, u32 count, u32 n, f32* out, u32 stride, GXLanesDepthStep* zs)
{
#if GX_STEP_AVX2
    const u32 level = gGXLanesLevel;
    if (level != 0)
    {
        const StepPairsFunc* const withZ = level == 2 ? kStepPairs512<true> : kStepPairs<true>;
        const StepPairsFunc* const without = level == 2 ? kStepPairs512<false> : kStepPairs<false>;
        u32 a = 0;
        if (zs != nullptr)
        {
            const u32 k = count < 8 ? count : 8;
            withZ[k](cur, d, n, out, stride, zs);
            a = k;
        }
        for (; a < count; a += 8)
        {
            const u32 k = count - a < 8 ? count - a : 8;
            without[k](cur + a, d + a, n, out + size_t(a) * stride, stride, nullptr);
        }
        return;
    }
#endif
    GXLanesStep(cur, d, count, n, out, stride, zs);
}
} // namespace gxraster
