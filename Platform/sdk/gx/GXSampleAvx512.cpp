// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXSampleLanes.h"

#include "GXIntrinsics.h"

#include <cstring>

// The span samplers' wide forms in AVX-512 lanes, sixteen samples a step
// (GXSampleLanes.h).

#if defined(__x86_64__)
// The compiler's own AVX-512 intrinsics start from undefined registers,
// which its uninitialised-value checks take for reads.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define GX_SAMPLE_LANES GX_SAMPLE_AVX512
#include "GXSampleSteps.h"

namespace
{
// The lane type of GXSampleSteps.h: sixteen 32-bit lanes, Lanes8's
// operations (GXSampleAvx2.cpp) in AVX-512 registers.
struct Lanes16
{
    using I = __m512i;
    using F = __m512;
    GX_SAMPLE_LANE_OPS(_mm512, si512)
    GX_SAMPLE_AVX512 static I Lane(__m128i v) { return _mm512_broadcast_i32x4(v); }
    template <int Pick>
    GX_SAMPLE_AVX512 static I Spread32(I a)
    {
        return _mm512_shuffle_epi32(a, _MM_PERM_ENUM(Pick));
    }
    template <int Scale>
    GX_SAMPLE_AVX512 static I Gather(const int* base, I idx)
    {
        return _mm512_i32gather_epi32(idx, base, Scale);
    }
    GX_SAMPLE_AVX512 static bool AllEqual(I a, I b) { return _mm512_cmpneq_epi32_mask(a, b) == 0; }
    // The floor of values within +/- 1e7: converted rounding down (the
    // taps' addresses, which wait for it, come straight from the
    // conversion).
    GX_SAMPLE_AVX512 static I Floor(F v)
    {
        return _mm512_cvt_roundps_epi32(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    }
};
} // namespace
#undef GX_SAMPLE_LANES
#undef GX_SAMPLE_LANE_OPS

namespace gxsample
{
using V = Lanes16;

// A step's samples go out as records of four channels (keep has four bits
// a sample, set for the samples stored) or packed, a word a sample (r g b a
// in bytes 0 .. 3, a bit a sample). Stored under the masks whatever the
// count, so that the run's last step takes no branch of its own.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline u64 StepKeep(const GXTexel*, u32 rest)
{
    return rest >= 16 ? ~u64(0) : (u64(1) << (4 * rest)) - 1;
}

GX_SAMPLE_AVX512 __attribute__((always_inline)) inline __mmask16 StepKeep(const u32*, u32 rest)
{
    return rest >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << rest) - 1);
}

// FilterRgba8Sums16's sums stored.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void StoreSums16(GXTexel* o, u64 keep, const __m512i c[4])
{
    __m512i* const out = reinterpret_cast<__m512i*>(o);
    _mm512_mask_storeu_epi32(out + 0, __mmask16(keep), c[0]);
    _mm512_mask_storeu_epi32(out + 1, __mmask16(keep >> 16), c[1]);
    _mm512_mask_storeu_epi32(out + 2, __mmask16(keep >> 32), c[2]);
    _mm512_mask_storeu_epi32(out + 3, __mmask16(keep >> 48), c[3]);
}

// Sixteen words from lanes holding samples 0 4 8 12 1 5 9 13 2 6 10 14 3 7
// 11 15 put in the samples' order.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline __m512i InSampleOrder16(__m512i words)
{
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), words);
}

// The packs give lane l the bytes of samples l, l + 4, l + 8 and l + 12, a
// permutation of the words the rest.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void StoreSums16(u32* o, __mmask16 keep, const __m512i c[4])
{
    const __m512i b = _mm512_packus_epi16(_mm512_packus_epi32(c[0], c[1]), _mm512_packus_epi32(c[2], c[3]));
    _mm512_mask_storeu_epi32(o, keep, InSampleOrder16(b));
}

template <class O, class K>
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void FilterRgba8x16(__m512i t00, __m512i t10, __m512i t01,
                                                                           __m512i t11, __m512i ax, __m512i ay, O* o,
                                                                           K keep)
{
    __m512i c[4];
    FilterRgba8Sums<V>(t00, t10, t01, t11, ax, ay, c);
    StoreSums16(o, keep, c);
}

// Texels idx and idx + 1 of sixteen samples from one 64-bit load each.
GX_SAMPLE_AVX512 inline void PairGather16(const int* img, __m512i idx, __m512i& first, __m512i& second)
{
    const long long* const base = reinterpret_cast<const long long*>(img);
    const __m512i g0 = _mm512_i32gather_epi64(_mm512_castsi512_si256(idx), base, 4);
    const __m512i g1 = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(idx, 1), base, 4);
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    first = _mm512_permutex2var_epi32(g0, even, g1);
    second = _mm512_permutex2var_epi32(g0, _mm512_add_epi32(even, _mm512_set1_epi32(1)), g1);
}

// The texels at the lanes' offsets from q: within 16 of it, or within 32
// when broad. (A function, not a lambda, so that it takes the AVX-512
// target with every compiler.)
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline __m512i PickTexels16(const int* q, __m512i rel, bool broad)
{
    return broad ? _mm512_permutex2var_epi32(_mm512_loadu_si512(q), rel, _mm512_loadu_si512(q + 16))
                 : _mm512_permutexvar_epi32(rel, _mm512_loadu_si512(q));
}

// LinearRgba8Lanes for sixteen samples. When the taps' columns keep within
// 32 of the first sample's or the last's (whichever is less), or the
// texture is no wider than 32, and their rows within three below the first
// or the last sample's, the taps are picked out of loads of 17 (or 33)
// texels of each row they read: a run across a magnified texture at any
// angle, or along the rows of one read at up to twice its size (the glow
// programmes' copies), clamped at the edges or not, or along the rows of a
// narrow texture repeated. Else they are gathered.
template <class O, class K>
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void LinearRgba8Lanes16(const int* img, __m512i w, s32 width,
                                                                               s32 texels, __m512i x0, __m512i x1,
                                                                               __m512i y0, __m512i y1, __m512i ax,
                                                                               __m512i ay, O* o, K keep)
{
    const __m512i one = _mm512_set1_epi32(1);
    __m512i t00, t10, t01, t11;
    // Whether every sample's second column is the next texel of its row
    // (a load one texel on gives them).
    const bool paired = _mm512_cmpneq_epi32_mask(x1, _mm512_add_epi32(x0, one)) == 0;
    // The lanes' ends: the lesser of the first and the last sample's, in
    // every lane (in vector registers: the window's tests wait for them).
    const __m512i k15 = _mm512_set1_epi32(15);
    const __m512i left =
        _mm512_min_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(x0)), _mm512_permutexvar_epi32(k15, x0));
    const __m512i up =
        _mm512_min_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(y0)), _mm512_permutexvar_epi32(k15, y0));
    s32 first = _mm_cvtsi128_si32(_mm512_castsi512_si128(left));
    const s32 top = _mm_cvtsi128_si32(_mm512_castsi512_si128(up));
    __m512i rel0 = _mm512_sub_epi32(x0, left), rel1 = _mm512_sub_epi32(x1, left);
    const __m512i k31 = _mm512_set1_epi32(31), k3 = _mm512_set1_epi32(3);
    // The common step: every sample reads the same two rows (a run along
    // a row of a magnified texture, or of a copy). Both columns are picked
    // out of two loads of 16 texels of each row, whether or not the second
    // is the first's neighbour, so that the step takes one branch.
    const __m512i row0 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y0));
    const __m512i row1 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y1));
    if ((_mm512_cmpneq_epi32_mask(y0, row0) | _mm512_cmpneq_epi32_mask(y1, row1)) == 0)
    {
        const bool colsIn = _mm512_cmpgt_epu32_mask(_mm512_max_epu32(rel0, rel1), k31) == 0;
        if (colsIn || width <= 32)
        {
            const s32 from = colsIn ? first : 0;
            const __m512i a = colsIn ? rel0 : x0, b = colsIn ? rel1 : x1;
            const s32 base0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row0)) * width + from;
            const s32 base1 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row1)) * width + from;
            if ((base0 > base1 ? base0 : base1) + 32 <= texels)
            {
                const int* const p0 = img + base0;
                const int* const p1 = img + base1;
                FilterRgba8x16(PickTexels16(p0, a, true), PickTexels16(p0, b, true), PickTexels16(p1, a, true),
                               PickTexels16(p1, b, true), ax, ay, o, keep);
                return;
            }
        }
    }
    const __m512i down0 = _mm512_sub_epi32(y0, up), down1 = _mm512_sub_epi32(y1, up);
    const bool rowsIn = (_mm512_cmpgt_epu32_mask(down0, k3) | _mm512_cmpgt_epu32_mask(down1, k3)) == 0;
    bool inWindow = rowsIn && (_mm512_cmpgt_epu32_mask(rel0, k31) | _mm512_cmpgt_epu32_mask(rel1, k31)) == 0;
    if (rowsIn && !inWindow && width <= 32)
    {
        // A texture no wider than the window (a run that wraps across its
        // edge): its rows are read from their first texel.
        first = 0;
        rel0 = x0;
        rel1 = x1;
        inWindow = true;
    }
    if (inWindow)
    {
        // The rows after the first that the samples read; each row read
        // is loaded once and given to the samples whose first or second
        // row it is.
        const __m512i deepest = _mm512_max_epu32(down0, down1);
        const s32 rows = s32(_mm512_test_epi32_mask(deepest, deepest) != 0) +
                         s32(_mm512_cmpgt_epu32_mask(deepest, one) != 0) +
                         s32(_mm512_cmpeq_epi32_mask(deepest, k3) != 0);
        const __m512i reach = paired ? rel0 : _mm512_max_epu32(rel0, rel1);
        const bool broad = _mm512_cmpgt_epu32_mask(reach, k15) != 0;
        const s32 base = top * width + first;
        if (base + rows * width + (broad ? 33 : 17) <= texels)
        {
            const int* p = img + base;
            t00 = t01 = PickTexels16(p, rel0, broad);
            t10 = t11 = paired ? PickTexels16(p + 1, rel0, broad) : PickTexels16(p, rel1, broad);
            for (s32 j = 1; j <= rows; j++)
            {
                p += width;
                const __m512i a = PickTexels16(p, rel0, broad);
                const __m512i b = paired ? PickTexels16(p + 1, rel0, broad) : PickTexels16(p, rel1, broad);
                const __m512i row = _mm512_set1_epi32(j);
                const __mmask16 firstRow = _mm512_cmpeq_epi32_mask(down0, row);
                const __mmask16 secondRow = _mm512_cmpeq_epi32_mask(down1, row);
                t00 = _mm512_mask_mov_epi32(t00, firstRow, a);
                t10 = _mm512_mask_mov_epi32(t10, firstRow, b);
                t01 = _mm512_mask_mov_epi32(t01, secondRow, a);
                t11 = _mm512_mask_mov_epi32(t11, secondRow, b);
            }
            FilterRgba8x16(t00, t10, t01, t11, ax, ay, o, keep);
            return;
        }
    }
    const __m512i r0 = _mm512_mullo_epi32(y0, w), r1 = _mm512_mullo_epi32(y1, w);
    if (paired)
    {
        PairGather16(img, _mm512_add_epi32(r0, x0), t00, t10);
        PairGather16(img, _mm512_add_epi32(r1, x0), t01, t11);
    }
    else
    {
        GatherTaps<V>(img, r0, r1, x0, x1, t00, t10, t01, t11);
    }
    FilterRgba8x16(t00, t10, t01, t11, ax, ay, o, keep);
}

// The bilinear steps of a run of RGBA8 samples, sixteen a step, held in
// the order 0 4 8 12 1 5 9 13 2 6 10 14 3 7 11 15: step(i, rest, x0, x1,
// y0, y1, fx, fy) with the step's first sample i, the samples left from it
// and its taps' wrapped columns and rows and weights. The last step's lanes
// past the run repeat its last coordinate (a sample reads only its own
// texels, which its wrap keeps inside the image); the coordinates of a
// whole step come in plain loads (which take the caller's stores of them
// as they go, where a masked load may wait for them to complete).
template <u8 WS, u8 WT, class Step>
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void LinearSteps16(const GXSampler& s, const f32* u,
                                                                          const f32* v, u32 m, Step&& step)
{
    const TapLanes<V, WS, WT> taps(s);
    const __m512i spread = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    if (m == 0)
    {
        return;
    }
    const __m512 lastU = _mm512_set1_ps(u[m - 1]), lastV = _mm512_set1_ps(v[m - 1]);
    for (u32 i = 0; i < m; i += 16)
    {
        const u32 rest = m - i;
        __m512 uu, vv;
        if (rest >= 16)
        {
            uu = _mm512_loadu_ps(u + i);
            vv = _mm512_loadu_ps(v + i);
        }
        else
        {
            const __mmask16 in = __mmask16((1u << rest) - 1);
            uu = _mm512_mask_loadu_ps(lastU, in, u + i);
            vv = _mm512_mask_loadu_ps(lastV, in, v + i);
        }
        __m512i x0, x1, y0, y1, fx, fy;
        taps.Taps(_mm512_permutexvar_ps(spread, uu), _mm512_permutexvar_ps(spread, vv), x0, x1, y0, y1, fx, fy);
        step(i, rest, x0, x1, y0, y1, fx, fy);
    }
}

// LinearRgba8Coords8 sixteen samples a step, the whole run, the lanes past
// the run not stored (masked stores for every step, so that the last takes
// no branch of its own).
template <u8 WS, u8 WT, class O>
GX_SAMPLE_AVX512 void LinearRgba8Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m512i w = _mm512_set1_epi32(s.width);
    const s32 texels = s32(s.width) * s32(s.height);
    LinearSteps16<WS, WT>(
        s, u, v, m,
        [&](u32 i, u32 rest, __m512i x0, __m512i x1, __m512i y0, __m512i y1, __m512i fx, __m512i fy) GX_SAMPLE_AVX512
        __attribute__((always_inline)) {
            LinearRgba8Lanes16(img, w, s.width, texels, x0, x1, y0, y1, fx, fy, o + i, StepKeep(o, rest));
        });
}

// The nearest RGBA8 filter for a run, sixteen samples a step: the texel
// positions as NearBody has them (MAXPS / MINPS give the second operand
// for a NaN as SafeCoord does; a conversion rounding down is FloorInt for
// values within +/- 1e7), one gather a step and the bytes widened to the
// channels. The lanes past the run read no texel and are not stored.
// Sixteen RGBA8 texels in the samples' order stored: widened to records,
// or as they are (an RGBA8 texel is its packed word).
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void StoreTexels16(GXTexel* o, u64 keep, __m512i t)
{
    __m512i* const out = reinterpret_cast<__m512i*>(o);
    _mm512_mask_storeu_epi32(out + 0, __mmask16(keep), _mm512_cvtepu8_epi32(_mm512_castsi512_si128(t)));
    _mm512_mask_storeu_epi32(out + 1, __mmask16(keep >> 16), _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(t, 1)));
    _mm512_mask_storeu_epi32(out + 2, __mmask16(keep >> 32), _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(t, 2)));
    _mm512_mask_storeu_epi32(out + 3, __mmask16(keep >> 48), _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(t, 3)));
}

GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void StoreTexels16(u32* o, __mmask16 keep, __m512i t)
{
    _mm512_mask_storeu_epi32(o, keep, t);
}

template <u8 WS, u8 WT, class O>
GX_SAMPLE_AVX512 void NearRgba8Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m512i w = _mm512_set1_epi32(s.width);
    const TapLanes<V, WS, WT> taps(s);
    const __m512 lo = _mm512_set1_ps(-1.0e7f), hi = _mm512_set1_ps(1.0e7f);
    const __m512i iota = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (u32 i = 0; i < m; i += 16)
    {
        const u32 rest = m - i;
        const __mmask16 in = rest >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << rest) - 1);
        const auto keep = StepKeep(o, rest);
        const __m512 cu =
            _mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(_mm512_maskz_loadu_ps(in, u + i), taps.fw), lo), hi);
        const __m512 cv =
            _mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(_mm512_maskz_loadu_ps(in, v + i), taps.fh), lo), hi);
        const __m512i x = WrapLanes<V, WS>(V::Floor(cu), taps.maskS, taps.lastS);
        const __m512i y = WrapLanes<V, WT>(V::Floor(cv), taps.maskT, taps.lastT);
        const __m512i idx = _mm512_add_epi32(_mm512_mullo_epi32(y, w), x);
        // Texel for pixel along a row of the image (a picture put back as
        // it was, a texture drawn at its own size): one load.
        const s32 at = _mm_cvtsi128_si32(_mm512_castsi512_si128(idx));
        const __m512i t = _mm512_mask_cmpneq_epi32_mask(in, idx, _mm512_add_epi32(_mm512_set1_epi32(at), iota)) == 0
                              ? _mm512_maskz_loadu_epi32(in, img + at)
                              : _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), in, idx, img, 4);
        StoreTexels16(o + i, keep, t);
    }
}
// FilterRgb565Channels's channels stored as records: the samples held in
// the order 0 4 8 12 1 5 9 13 ..., ChannelRecords gives samples 0 .. 3,
// 4 .. 7, 8 .. 11 and 12 .. 15.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void StoreChannels16(GXTexel* o, u64 keep, const __m512i ch[3])
{
    __m512i p[4];
    ChannelRecords<V>(ch, p);
    __m512i* const out = reinterpret_cast<__m512i*>(o);
    for (int k = 0; k < 4; k++)
    {
        _mm512_mask_storeu_epi32(out + k, __mmask16(keep >> (16 * k)), p[k]);
    }
}

// And packed: each channel is 0 .. 255, r | g << 8 | b << 16 | 255 << 24,
// the words then put in the samples' order.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void StoreChannels16(u32* o, __mmask16 keep, const __m512i ch[3])
{
    const __m512i rg = _mm512_or_si512(ch[0], _mm512_slli_epi32(ch[1], 8));
    const __m512i word =
        _mm512_ternarylogic_epi32(rg, _mm512_slli_epi32(ch[2], 16), _mm512_set1_epi32(s32(0xFF000000u)), 0xFE);
    _mm512_mask_storeu_epi32(o, keep, InSampleOrder16(word));
}

template <class O, class K>
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void FilterRgb565x16(__m512i top, __m512i bot, __m512i ax,
                                                                            __m512i ay, O* o, K keep)
{
    __m512i ch[3];
    FilterRgb565Channels<V>(top, bot, ax, ay, ch);
    StoreChannels16(o, keep, ch);
}

// LinearRgb565Run8 for a run, sixteen samples a step from the coordinates,
// as LinearRgba8Coords16 steps (the caller keeps to images of an even
// texel count). A step whose samples all read the same two rows, within 64
// texels of the first or the last sample's first column (or of a texture
// no wider than 64), picks both taps of each row out of two loads of 32
// texels; else the taps are gathered.
template <u8 WS, u8 WT, class O>
GX_SAMPLE_AVX512 void LinearRgb565Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const s16* const img16 = reinterpret_cast<const s16*>(s.image);
    const s32 width = s.width;
    const __m512i w = _mm512_set1_epi32(width);
    const s32 texels = s32(s.width) * s32(s.height);
    const __m512i k15 = _mm512_set1_epi32(15), k63 = _mm512_set1_epi32(63);
    LinearSteps16<WS, WT>(
        s, u, v, m,
        [&](u32 i, u32 rest, __m512i x0, __m512i x1, __m512i y0, __m512i y1, __m512i fx, __m512i fy) GX_SAMPLE_AVX512
        __attribute__((always_inline)) {
            const auto keep = StepKeep(o, rest);
            const __m512i row0 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y0));
            const __m512i row1 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y1));
            if ((_mm512_cmpneq_epi32_mask(y0, row0) | _mm512_cmpneq_epi32_mask(y1, row1)) == 0)
            {
                const __m512i left = _mm512_min_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(x0)),
                                                      _mm512_permutexvar_epi32(k15, x0));
                const __m512i rel0 = _mm512_sub_epi32(x0, left), rel1 = _mm512_sub_epi32(x1, left);
                const bool colsIn = _mm512_cmpgt_epu32_mask(_mm512_max_epu32(rel0, rel1), k63) == 0;
                if (colsIn || width <= 64)
                {
                    const s32 from = colsIn ? _mm_cvtsi128_si32(_mm512_castsi512_si128(left)) : 0;
                    // A sample's two columns as the halves of its lane.
                    const __m512i pick = colsIn ? _mm512_or_si512(rel0, _mm512_slli_epi32(rel1, 16))
                                                : _mm512_or_si512(x0, _mm512_slli_epi32(x1, 16));
                    const s32 base0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row0)) * width + from;
                    const s32 base1 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row1)) * width + from;
                    if ((base0 > base1 ? base0 : base1) + 64 <= texels)
                    {
                        const s16* const p0 = img16 + base0;
                        const s16* const p1 = img16 + base1;
                        const __m512i top =
                            _mm512_permutex2var_epi16(_mm512_loadu_si512(p0), pick, _mm512_loadu_si512(p0 + 32));
                        const __m512i bot =
                            _mm512_permutex2var_epi16(_mm512_loadu_si512(p1), pick, _mm512_loadu_si512(p1 + 32));
                        FilterRgb565x16(top, bot, fx, fy, o + i, keep);
                        return;
                    }
                }
            }
            __m512i top, bot;
            Rgb565Rows<V>(img, _mm512_mullo_epi32(y0, w), _mm512_mullo_epi32(y1, w), x0, x1, top, bot);
            FilterRgb565x16(top, bot, fx, fy, o + i, keep);
        });
}

// The bilinear RGBA8 filter of LinearRgba8Coords16 with its texels handed
// to the combiner in its own 16-bit form (GXTevRunSpanQuad): each step's
// sixteen samples are two registers of eight, r g b a of a sample in four
// words, samples 8 h + L and 8 h + 4 + L in the 128-bit lane L of register
// h, as the signed pack of the filter's four sums (samples 0 .. 3, 4 .. 7,
// 8 .. 11, 12 .. 15) leaves them. Whole steps are stored: the lanes past
// the run hold the last sample again.

// The texels at the lanes' offsets from q, within 64 of it: two picks of
// 32 and the one each lane's offset falls in.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline __m512i PickTexels64(const int* q, __m512i rel)
{
    const __m512i lo = _mm512_permutex2var_epi32(_mm512_loadu_si512(q), rel, _mm512_loadu_si512(q + 16));
    const __m512i hi = _mm512_permutex2var_epi32(_mm512_loadu_si512(q + 32), rel, _mm512_loadu_si512(q + 48));
    return _mm512_mask_blend_epi32(_mm512_cmpgt_epu32_mask(rel, _mm512_set1_epi32(31)), lo, hi);
}

// The four taps of sixteen samples. Where every sample reads the same two
// rows (a run along the rows of a texture drawn at any size, as the glow
// programmes' copies and blends are) they are picked out of loads of each
// row: from the lesser of the first and the last sample's first column,
// within 32 texels of it (a texture magnified or read at up to twice its
// size) or 64 (the glow's first level, read at 2.5 times its size), with a
// sample's second column the first's neighbour (a load one texel on gives
// it) or not; or from the row's start in a texture no wider than 32. Else
// they are gathered.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void QuadTaps16(const int* img, __m512i w, s32 width, s32 texels,
                                                                       __m512i x0, __m512i x1, __m512i y0, __m512i y1,
                                                                       __m512i& t00, __m512i& t10, __m512i& t01,
                                                                       __m512i& t11)
{
    const __m512i k15 = _mm512_set1_epi32(15), k31 = _mm512_set1_epi32(31), k63 = _mm512_set1_epi32(63);
    const __m512i row0 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y0));
    const __m512i row1 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y1));
    if ((_mm512_cmpneq_epi32_mask(y0, row0) | _mm512_cmpneq_epi32_mask(y1, row1)) == 0)
    {
        const s32 top0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row0)) * width;
        const s32 top1 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row1)) * width;
        const __m512i left =
            _mm512_min_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(x0)), _mm512_permutexvar_epi32(k15, x0));
        const __m512i rel0 = _mm512_sub_epi32(x0, left), rel1 = _mm512_sub_epi32(x1, left);
        const s32 first = _mm_cvtsi128_si32(_mm512_castsi512_si128(left));
        const bool paired = _mm512_cmpneq_epi32_mask(x1, _mm512_add_epi32(x0, _mm512_set1_epi32(1))) == 0;
        const __m512i reach = paired ? rel0 : _mm512_max_epu32(rel0, rel1);
        const bool wide = _mm512_cmpgt_epu32_mask(reach, k31) != 0;
        const s32 far = (top0 > top1 ? top0 : top1) + first + (wide ? 64 : 32) + (paired ? 1 : 0);
        if (_mm512_cmpgt_epu32_mask(reach, k63) == 0 && far <= texels)
        {
            const int* const p0 = img + top0 + first;
            const int* const p1 = img + top1 + first;
            if (wide)
            {
                t00 = PickTexels64(p0, rel0);
                t10 = paired ? PickTexels64(p0 + 1, rel0) : PickTexels64(p0, rel1);
                t01 = PickTexels64(p1, rel0);
                t11 = paired ? PickTexels64(p1 + 1, rel0) : PickTexels64(p1, rel1);
            }
            else
            {
                t00 = PickTexels16(p0, rel0, true);
                t10 = paired ? PickTexels16(p0 + 1, rel0, true) : PickTexels16(p0, rel1, true);
                t01 = PickTexels16(p1, rel0, true);
                t11 = paired ? PickTexels16(p1 + 1, rel0, true) : PickTexels16(p1, rel1, true);
            }
            return;
        }
        if (width <= 32 && (top0 > top1 ? top0 : top1) + 32 <= texels)
        {
            t00 = PickTexels16(img + top0, x0, true);
            t10 = PickTexels16(img + top0, x1, true);
            t01 = PickTexels16(img + top1, x0, true);
            t11 = PickTexels16(img + top1, x1, true);
            return;
        }
    }
    GatherTaps<V>(img, _mm512_mullo_epi32(y0, w), _mm512_mullo_epi32(y1, w), x0, x1, t00, t10, t01, t11);
}

// FilterRgba8x16's arithmetic, its sums packed to the two registers of the
// combiner's form.
GX_SAMPLE_AVX512 __attribute__((always_inline)) inline void FilterRgba8Quad16(__m512i t00, __m512i t10, __m512i t01,
                                                                              __m512i t11, __m512i ax, __m512i ay,
                                                                              s16* o)
{
    __m512i c[4];
    FilterRgba8Sums<V>(t00, t10, t01, t11, ax, ay, c);
    _mm512_storeu_si512(o, _mm512_packs_epi32(c[0], c[1]));
    _mm512_storeu_si512(o + 32, _mm512_packs_epi32(c[2], c[3]));
}

// LinearRgba8Coords16's samples of a run in the combiner's form, whole
// steps of sixteen (o holds the run rounded up to sixteen samples).
template <u8 WS, u8 WT>
GX_SAMPLE_AVX512 void LinearRgba8Quad16(const GXSampler& s, const f32* u, const f32* v, u32 m, s16* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m512i w = _mm512_set1_epi32(s.width);
    const s32 texels = s32(s.width) * s32(s.height);
    LinearSteps16<WS, WT>(
        s, u, v, m,
        [&](u32 i, u32, __m512i x0, __m512i x1, __m512i y0, __m512i y1, __m512i fx, __m512i fy) GX_SAMPLE_AVX512
        __attribute__((always_inline)) {
            __m512i t00, t10, t01, t11;
            QuadTaps16(img, w, s.width, texels, x0, x1, y0, y1, t00, t10, t01, t11);
            FilterRgba8Quad16(t00, t10, t01, t11, fx, fy, o + 4 * i);
        });
}

// t + (((next - t) * w + 128) >> 8) is (t (256 - w) + next w + 128) >> 8
// (t is whole, so it goes inside the floor); every term is at least 0 and
// the sum below 2^16, so 16-bit lanes hold it.
GX_SAMPLE_AVX512 void BlendLevelsAvx512(u32* t, const u32* next, u32 n, s32 w)
{
    const __m512i z = _mm512_setzero_si512();
    const __m512i wn = _mm512_set1_epi16(s16(w)), wt = _mm512_set1_epi16(s16(256 - w));
    const __m512i k128 = _mm512_set1_epi16(128);
    for (u32 j = 0; j < n; j += 16)
    {
        const __mmask16 m = n - j >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - j)) - 1u);
        const __m512i a = _mm512_maskz_loadu_epi32(m, t + j), b = _mm512_maskz_loadu_epi32(m, next + j);
        const __m512i lo =
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(a, z), wt),
                                                                _mm512_mullo_epi16(_mm512_unpacklo_epi8(b, z), wn)),
                                               k128),
                              8);
        const __m512i hi =
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(a, z), wt),
                                                                _mm512_mullo_epi16(_mm512_unpackhi_epi8(b, z), wn)),
                                               k128),
                              8);
        _mm512_mask_storeu_epi32(t + j, m, _mm512_packus_epi16(lo, hi));
    }
}

#define GX_SAMPLE_RUN16(WS, WT)                                                                                        \
    GX_SAMPLE_RUN16_OF(WS, WT, GXTexel)                                                                                \
    GX_SAMPLE_RUN16_OF(WS, WT, u32)                                                                                    \
    template void LinearRgba8Quad16<WS, WT>(const GXSampler&, const f32*, const f32*, u32, s16*);
#define GX_SAMPLE_RUN16_OF(WS, WT, O)                                                                                  \
    template void NearRgba8Coords16<WS, WT, O>(const GXSampler&, const f32*, const f32*, u32, O*);                     \
    template void LinearRgba8Coords16<WS, WT, O>(const GXSampler&, const f32*, const f32*, u32, O*);                   \
    template void LinearRgb565Coords16<WS, WT, O>(const GXSampler&, const f32*, const f32*, u32, O*);
GX_SAMPLE_WRAPS(GX_SAMPLE_RUN16)
#undef GX_SAMPLE_RUN16_OF
#undef GX_SAMPLE_RUN16
} // namespace gxsample

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
