// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXSampleLanes.h"

#include "GXIntrinsics.h"

#include <cstring>

// The span samplers' wide forms in AVX2 lanes, eight samples a step
// (GXSampleLanes.h); their steps are GXSampleSteps.h's.

#if defined(__x86_64__)
#define GX_SAMPLE_LANES GX_SAMPLE_AVX2
#include "GXSampleSteps.h"

namespace
{
// The lane type of GXSampleSteps.h: eight 32-bit lanes.
struct Lanes8
{
    using I = __m256i;
    using F = __m256;
    GX_SAMPLE_LANE_OPS(_mm256, si256)
    GX_SAMPLE_AVX2 static I Lane(__m128i v) { return _mm256_setr_m128i(v, v); }
    // Each 128-bit lane's words picked by Pick's four two-bit fields.
    template <int Pick>
    GX_SAMPLE_AVX2 static I Spread32(I a)
    {
        return _mm256_shuffle_epi32(a, Pick);
    }
    template <int Scale>
    GX_SAMPLE_AVX2 static I Gather(const int* base, I idx)
    {
        return _mm256_i32gather_epi32(base, idx, Scale);
    }
    GX_SAMPLE_AVX2 static bool AllEqual(I a, I b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1; }
    // The floor of values within +/- 1e7: truncated, less one where that
    // rounded up.
    GX_SAMPLE_AVX2 static I Floor(F v)
    {
        const I t = _mm256_cvttps_epi32(v);
        return _mm256_add_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_cvtepi32_ps(t), _CMP_LT_OQ)));
    }
};
} // namespace
#undef GX_SAMPLE_LANES
#undef GX_SAMPLE_LANE_OPS

namespace gxsample
{
namespace
{
using V = Lanes8;

GX_SAMPLE_AVX2 inline __m256i Load8(const s32* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Texels idx and idx + 1 of eight samples from one 64-bit load each, as
// the first and the second texel of each lane.
GX_SAMPLE_AVX2 inline void PairGather(const int* img, __m256i idx, __m256i& first, __m256i& second)
{
    const long long* const base = reinterpret_cast<const long long*>(img);
    const __m256i g0 = _mm256_i32gather_epi64(base, _mm256_castsi256_si128(idx), 4);
    const __m256i g1 = _mm256_i32gather_epi64(base, _mm256_extracti128_si256(idx, 1), 4);
    // The even and odd words of the pairs, in the order 0 1 4 5 2 3 6 7
    // until the 64-bit permutation.
    const __m256 a = _mm256_castsi256_ps(g0), b = _mm256_castsi256_ps(g1);
    first = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xD8);
    second = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8);
}

// Four registers each holding two samples' records in its 128-bit lanes
// (samples k and k + 4 in register k) stored as the records of samples 0
// .. 7; with Spread, registers whose lanes hold samples 0 2 4 6 1 3 5 7
// give the records in order as they are.
template <bool Spread>
GX_SAMPLE_AVX2 __attribute__((always_inline)) inline void StoreRecords8(GXTexel* o, const __m256i p[4])
{
    __m256i* const out = reinterpret_cast<__m256i*>(o);
    if constexpr (Spread)
    {
        for (int k = 0; k < 4; k++)
        {
            _mm256_storeu_si256(out + k, p[k]);
        }
    }
    else
    {
        _mm256_storeu_si256(out + 0, _mm256_permute2x128_si256(p[0], p[1], 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(p[2], p[3], 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(p[0], p[1], 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(p[2], p[3], 0x31));
    }
}

// The bilinear RGBA8 filter for eight samples: the texels gathered and
// filtered (FilterRgba8Sums, the lanes in the order Spread says): the
// columns x0 and x1 and rows y0 and y1 of the taps, the fractions ax, ay.
// texels is the image's texel count: no load reaches past it.
template <bool Spread>
GX_SAMPLE_AVX2 __attribute__((always_inline)) inline void LinearRgba8Lanes(const int* img, __m256i w, s32 texels,
                                                                           __m256i x0, __m256i x1, __m256i y0,
                                                                           __m256i y1, __m256i ax, __m256i ay,
                                                                           GXTexel* o)
{
    const __m256i r0 = _mm256_mullo_epi32(y0, w), r1 = _mm256_mullo_epi32(y1, w);
    __m256i t[4];
    const bool paired = V::AllEqual(x1, _mm256_add_epi32(x0, _mm256_set1_epi32(1)));
    // The samples of a run along a row of the texture (a screen-aligned
    // draw) read texels within a window of nine of each of the two rows:
    // two loads a row, the lanes picked out of them.
    const s32 first = _mm256_cvtsi256_si32(x0);
    const __m256i rel = _mm256_sub_epi32(x0, _mm256_set1_epi32(first));
    const __m256i row0 = _mm256_permutevar8x32_epi32(r0, _mm256_setzero_si256());
    const __m256i row1 = _mm256_permutevar8x32_epi32(r1, _mm256_setzero_si256());
    const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(r0, row0), _mm256_cmpeq_epi32(r1, row1));
    const __m256i inWindow = _mm256_cmpeq_epi32(_mm256_min_epu32(rel, _mm256_set1_epi32(7)), rel);
    const s32 base0 = _mm256_cvtsi256_si32(r0) + first, base1 = _mm256_cvtsi256_si32(r1) + first;
    if (paired && _mm256_movemask_epi8(_mm256_and_si256(same, inWindow)) == -1 && base0 + 9 <= texels &&
        base1 + 9 <= texels)
    {
        t[0] = _mm256_permutevar8x32_epi32(Load8(img + base0), rel);
        t[1] = _mm256_permutevar8x32_epi32(Load8(img + base0 + 1), rel);
        t[2] = _mm256_permutevar8x32_epi32(Load8(img + base1), rel);
        t[3] = _mm256_permutevar8x32_epi32(Load8(img + base1 + 1), rel);
    }
    else if (paired)
    {
        // Every sample's second column is the next texel of the row:
        // both in one 64-bit load.
        PairGather(img, _mm256_add_epi32(r0, x0), t[0], t[1]);
        PairGather(img, _mm256_add_epi32(r1, x0), t[2], t[3]);
    }
    else
    {
        GatherTaps<V>(img, r0, r1, x0, x1, t[0], t[1], t[2], t[3]);
    }
    __m256i c[4];
    FilterRgba8Sums<V>(t[0], t[1], t[2], t[3], ax, ay, c);
    StoreRecords8<Spread>(o, c);
}
} // namespace

GX_SAMPLE_AVX2 u32 LinearRgba8Run8(const GXSampler& s, const s32* xa, const s32* xb, const s32* ya, const s32* yb,
                                   const s32* fx, const s32* fy, u32 m, GXTexel* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m256i w = _mm256_set1_epi32(s.width);
    const s32 texels = s32(s.width) * s32(s.height);
    u32 i = 0;
    for (; i + 8 <= m; i += 8)
    {
        LinearRgba8Lanes<false>(img, w, texels, Load8(xa + i), Load8(xb + i), Load8(ya + i), Load8(yb + i),
                                Load8(fx + i), Load8(fy + i), o + i);
    }
    return i;
}

// A run of bilinear RGBA8 samples from their coordinates, eight at a time,
// each value in registers from the coordinate to the texel, the samples in
// the lanes in the spread order.
template <u8 WS, u8 WT>
GX_SAMPLE_AVX2 u32 LinearRgba8Coords8(const GXSampler& s, const f32* u, const f32* v, u32 m, GXTexel* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m256i w = _mm256_set1_epi32(s.width);
    const s32 texels = s32(s.width) * s32(s.height);
    const TapLanes<V, WS, WT> taps(s);
    const __m256i spread = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    u32 i = 0;
    for (; i + 8 <= m; i += 8)
    {
        __m256i x0, x1, y0, y1, fx, fy;
        taps.Taps(_mm256_permutevar8x32_ps(_mm256_loadu_ps(u + i), spread),
                  _mm256_permutevar8x32_ps(_mm256_loadu_ps(v + i), spread), x0, x1, y0, y1, fx, fy);
        LinearRgba8Lanes<true>(img, w, texels, x0, x1, y0, y1, fx, fy, o + i);
    }
    return i;
}

// The same for RGB565 texels (FilterRgb565Channels).
GX_SAMPLE_AVX2 u32 LinearRgb565Run8(const GXSampler& s, const s32* xa, const s32* xb, const s32* ya, const s32* yb,
                                    const s32* fx, const s32* fy, u32 m, GXTexel* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m256i w = _mm256_set1_epi32(s.width);
    u32 i = 0;
    for (; i + 8 <= m; i += 8)
    {
        const __m256i r0 = _mm256_mullo_epi32(Load8(ya + i), w), r1 = _mm256_mullo_epi32(Load8(yb + i), w);
        __m256i top, bot, ch[3], p[4];
        Rgb565Rows<V>(img, r0, r1, Load8(xa + i), Load8(xb + i), top, bot);
        FilterRgb565Channels<V>(top, bot, Load8(fx + i), Load8(fy + i), ch);
        ChannelRecords<V>(ch, p);
        StoreRecords8<false>(o + i, p);
    }
    return i;
}

// CoordRun eight samples at a time: the same lane arithmetic in AVX2
// registers; the rest of the run is left to CoordRun.
template <bool Linear>
GX_SAMPLE_AVX2 u32 CoordRunAvx2(const f32* c, u32 m, f32 size, s32* pos, s32* frac)
{
    const __m256 vs = _mm256_set1_ps(size);
    u32 i = 0;
    for (; i + 8 <= m; i += 8)
    {
        __m256i* const p = reinterpret_cast<__m256i*>(pos + i);
        if constexpr (Linear)
        {
            __m256i t, f;
            LinearCoordLanes<V>(_mm256_loadu_ps(c + i), vs, t, f);
            _mm256_storeu_si256(p, t);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(frac + i), f);
        }
        else
        {
            const __m256 v = _mm256_mul_ps(_mm256_loadu_ps(c + i), vs);
            _mm256_storeu_si256(p, V::Floor(V::MinF(V::MaxF(v, V::SetF(-1.0e7f)), V::SetF(1.0e7f))));
        }
    }
    return i;
}

template u32 CoordRunAvx2<false>(const f32*, u32, f32, s32*, s32*);
template u32 CoordRunAvx2<true>(const f32*, u32, f32, s32*, s32*);
#define GX_SAMPLE_RUN8(WS, WT)                                                                                         \
    template u32 LinearRgba8Coords8<WS, WT>(const GXSampler&, const f32*, const f32*, u32, GXTexel*);
GX_SAMPLE_WRAPS(GX_SAMPLE_RUN8)
#undef GX_SAMPLE_RUN8
} // namespace gxsample
#endif
