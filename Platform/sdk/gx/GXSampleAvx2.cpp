// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXSampleLanes.h"

#include "GXIntrinsics.h"

#include <cstring>

// The span samplers' wide forms in AVX2 lanes, eight samples a step
// (GXSampleLanes.h).

namespace gxsample
{
#if defined(__x86_64__)
#define GX_LOAD8(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
// Texels idx and idx + 1 of eight samples from one 64-bit load each, as
// the first and the second texel of each lane.
__attribute__((target("avx2"))) inline void PairGather(const int* img, __m256i idx, __m256i& first, __m256i& second)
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

// The bilinear filter's arithmetic, in 16-bit lanes, for eight RGBA8
// samples with AVX2: the taps t00 t10 (row y0) and t01 t11 (row y1), the
// fractions ax, ay (0 .. 256). Each row's sum h = c0 (256 - fx) + c1 fx is
// 256 c0 + (c1 - c0) fx, at most 65280: the 16-bit lanes' wrapping
// products give it exactly. Less 32768 it is a signed 16-bit value, and a
// multiply-add of the two rows' values with 256 - fy and fy is the
// filter's sum (256 - fy) h0 + fy h1 less 2^23: adding 2^23 back with the
// rounding gives the scalar filter's result to the bit. The sums come out
// with a sample's four channels together, lanes 0 and 4, 1 and 5, 2 and 6,
// 3 and 7 side by side: a run whose lanes hold the samples in the order
// 0 2 4 6 1 3 5 7 (Spread) stores them as they are.
// A row's two taps' filtered sum, 256 c0 + (c1 - c0) fx, in 16-bit lanes
// (exact, wrapping), its top bit flipped for the signed multiply-add.
__attribute__((target("avx2"), always_inline)) inline __m256i FilterRow8(__m256i a, __m256i b, __m256i f, __m256i flip)
{
    return _mm256_xor_si256(_mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), f)),
                            flip);
}

// The two rows' sums weighted by 256 - fy and fy, rounded and shifted.
__attribute__((target("avx2"), always_inline)) inline __m256i FilterColumn8(__m256i pairs, __m256i w, __m256i bias)
{
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, w), bias), 16);
}

template <bool Spread>
__attribute__((target("avx2"), always_inline)) inline void FilterRgba8(__m256i t00, __m256i t10, __m256i t01,
                                                                       __m256i t11, __m256i ax, __m256i ay, GXTexel* o)
{
    const __m256i z = _mm256_setzero_si256();
    const __m256i flip = _mm256_set1_epi16(s16(-32768));
    // A sample's fraction in each of its four channels' 16-bit lanes.
    const __m256i fx0 = _mm256_shuffle_epi8(ax, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1,
                                                                 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m256i fx1 =
        _mm256_shuffle_epi8(ax, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8,
                                                 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    const __m256i top0 = FilterRow8(_mm256_unpacklo_epi8(t00, z), _mm256_unpacklo_epi8(t10, z), fx0, flip);
    const __m256i top1 = FilterRow8(_mm256_unpackhi_epi8(t00, z), _mm256_unpackhi_epi8(t10, z), fx1, flip);
    const __m256i bot0 = FilterRow8(_mm256_unpacklo_epi8(t01, z), _mm256_unpacklo_epi8(t11, z), fx0, flip);
    const __m256i bot1 = FilterRow8(_mm256_unpackhi_epi8(t01, z), _mm256_unpackhi_epi8(t11, z), fx1, flip);
    // The weights 256 - fy and fy as the low and high halves of a lane.
    const __m256i wy = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), ay), _mm256_slli_epi32(ay, 16));
    const __m256i bias = _mm256_set1_epi32((1 << 23) + 32768);
    const __m256i c0 = FilterColumn8(_mm256_unpacklo_epi16(top0, bot0), _mm256_shuffle_epi32(wy, 0x00), bias);
    const __m256i c1 = FilterColumn8(_mm256_unpackhi_epi16(top0, bot0), _mm256_shuffle_epi32(wy, 0x55), bias);
    const __m256i c2 = FilterColumn8(_mm256_unpacklo_epi16(top1, bot1), _mm256_shuffle_epi32(wy, 0xAA), bias);
    const __m256i c3 = FilterColumn8(_mm256_unpackhi_epi16(top1, bot1), _mm256_shuffle_epi32(wy, 0xFF), bias);
    __m256i* const out = reinterpret_cast<__m256i*>(o);
    if constexpr (Spread)
    {
        _mm256_storeu_si256(out + 0, c0);
        _mm256_storeu_si256(out + 1, c1);
        _mm256_storeu_si256(out + 2, c2);
        _mm256_storeu_si256(out + 3, c3);
    }
    else
    {
        _mm256_storeu_si256(out + 0, _mm256_permute2x128_si256(c0, c1, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(c2, c3, 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(c0, c1, 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(c2, c3, 0x31));
    }
}

// The bilinear RGBA8 filter for eight samples with AVX2: the texels
// gathered and filtered (FilterRgba8, the lanes in the order Spread says):
// the columns x0 and x1 and rows y0 and y1 of the taps, the fractions ax,
// ay. texels is the image's texel count: no load reaches past it.
template <bool Spread>
__attribute__((target("avx2"), always_inline)) inline void LinearRgba8Lanes(const int* img, __m256i w, s32 texels,
                                                                            __m256i x0, __m256i x1, __m256i y0,
                                                                            __m256i y1, __m256i ax, __m256i ay,
                                                                            GXTexel* o)
{
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i r0 = _mm256_mullo_epi32(y0, w), r1 = _mm256_mullo_epi32(y1, w);
    __m256i t00, t10, t01, t11;
    const bool paired = _mm256_movemask_epi8(_mm256_cmpeq_epi32(x1, _mm256_add_epi32(x0, one))) == -1;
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
        t00 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(img + base0)), rel);
        t10 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(img + base0 + 1)), rel);
        t01 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(img + base1)), rel);
        t11 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(img + base1 + 1)), rel);
    }
    else if (paired)
    {
        // Every sample's second column is the next texel of the row:
        // both in one 64-bit load.
        PairGather(img, _mm256_add_epi32(r0, x0), t00, t10);
        PairGather(img, _mm256_add_epi32(r1, x0), t01, t11);
    }
    else
    {
        t00 = _mm256_i32gather_epi32(img, _mm256_add_epi32(r0, x0), 4);
        t10 = _mm256_i32gather_epi32(img, _mm256_add_epi32(r0, x1), 4);
        t01 = _mm256_i32gather_epi32(img, _mm256_add_epi32(r1, x0), 4);
        t11 = _mm256_i32gather_epi32(img, _mm256_add_epi32(r1, x1), 4);
    }
    FilterRgba8<Spread>(t00, t10, t01, t11, ax, ay, o);
}

// LinearRgba8Lanes for the samples of the runs, eight at a time. Returns
// the samples done, a multiple of eight.
__attribute__((target("avx2"))) u32 LinearRgba8Run8(const GXSampler& s, const s32* xa, const s32* xb, const s32* ya,
                                                    const s32* yb, const s32* fx, const s32* fy, u32 m, GXTexel* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m256i w = _mm256_set1_epi32(s.width);
    const s32 texels = s32(s.width) * s32(s.height);
    u32 i = 0;
    for (; i + 8 <= m; i += 8)
    {
        LinearRgba8Lanes<false>(img, w, texels, GX_LOAD8(xa + i), GX_LOAD8(xb + i), GX_LOAD8(ya + i), GX_LOAD8(yb + i),
                                GX_LOAD8(fx + i), GX_LOAD8(fy + i), o + i);
    }
    return i;
}

// CoordRun's lanes for eight linear samples along one axis: the tap's
// position and its fraction.
__attribute__((target("avx2"))) inline void LinearCoordLanes(__m256 c, __m256 size, __m256i& pos, __m256i& frac)
{
    __m256 v = _mm256_sub_ps(_mm256_mul_ps(c, size), _mm256_set1_ps(0.5f));
    v = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-1.0e7f)), _mm256_set1_ps(1.0e7f));
    __m256i t = _mm256_cvttps_epi32(v);
    t = _mm256_add_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_cvtepi32_ps(t), _CMP_LT_OQ)));
    pos = t;
    frac = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(v, _mm256_cvtepi32_ps(t)), _mm256_set1_ps(256.0f)));
}

// WrapRun's lanes for repeat by a mask and for clamp.
template <u8 Mode>
__attribute__((target("avx2"))) inline __m256i WrapLanes(__m256i a, __m256i mask, __m256i last)
{
    if constexpr (Mode == GX_REPEAT)
    {
        return _mm256_and_si256(a, mask);
    }
    else
    {
        return _mm256_min_epi32(_mm256_max_epi32(a, _mm256_setzero_si256()), last);
    }
}

// A run of bilinear RGBA8 samples from their coordinates, eight at a time,
// each value in registers from the coordinate to the texel: the caller
// keeps to repeat by a mask (or a size of one) and clamp. Returns the
// samples done, a multiple of eight.
template <u8 WS, u8 WT>
__attribute__((target("avx2"))) u32 LinearRgba8Coords8(const GXSampler& s, const f32* u, const f32* v, u32 m,
                                                       GXTexel* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m256i w = _mm256_set1_epi32(s.width);
    const s32 texels = s32(s.width) * s32(s.height);
    const __m256 fw = _mm256_set1_ps(f32(s.width)), fh = _mm256_set1_ps(f32(s.height));
    const __m256i maskS = _mm256_set1_epi32(s.maskS), maskT = _mm256_set1_epi32(s.maskT);
    const __m256i lastS = _mm256_set1_epi32(s.width - 1), lastT = _mm256_set1_epi32(s.height - 1);
    const __m256i one = _mm256_set1_epi32(1);
    // The samples in the lanes in FilterRgba8's spread order.
    const __m256i spread = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    u32 i = 0;
    for (; i + 8 <= m; i += 8)
    {
        __m256i xa, fx, ya, fy;
        LinearCoordLanes(_mm256_permutevar8x32_ps(_mm256_loadu_ps(u + i), spread), fw, xa, fx);
        LinearCoordLanes(_mm256_permutevar8x32_ps(_mm256_loadu_ps(v + i), spread), fh, ya, fy);
        const __m256i xb = WrapLanes<WS>(_mm256_add_epi32(xa, one), maskS, lastS);
        const __m256i yb = WrapLanes<WT>(_mm256_add_epi32(ya, one), maskT, lastT);
        LinearRgba8Lanes<true>(img, w, texels, WrapLanes<WS>(xa, maskS, lastS), xb, WrapLanes<WT>(ya, maskT, lastT), yb,
                               fx, fy, o + i);
    }
    return i;
}

// The same for RGB565 texels: each gathered from the 32-bit word that
// holds it and its neighbour, its channels widened as Fetch does. The
// weights add up to 65536, so alpha, 255 in every texel, filters to 255.
// The caller keeps to images of an even texel count (no word reaches past
// the image).
__attribute__((target("avx2"))) inline __m256i Rgb565Texel(const int* img, __m256i idx)
{
    const __m256i one = _mm256_set1_epi32(1), low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i word = _mm256_i32gather_epi32(img, _mm256_srli_epi32(idx, 1), 4);
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(idx, one), 4);
    return _mm256_and_si256(_mm256_srlv_epi32(word, shift), low16);
}

__attribute__((target("avx2"))) u32 LinearRgb565Run8(const GXSampler& s, const s32* xa, const s32* xb, const s32* ya,
                                                     const s32* yb, const s32* fx, const s32* fy, u32 m, GXTexel* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m256i w = _mm256_set1_epi32(s.width);
    const __m256i k256 = _mm256_set1_epi32(256), round = _mm256_set1_epi32(32768);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i alpha = _mm256_set1_epi32(255);
    u32 i = 0;
    for (; i + 8 <= m; i += 8)
    {
        const __m256i x0 = GX_LOAD8(xa + i), x1 = GX_LOAD8(xb + i);
        const __m256i r0 = _mm256_mullo_epi32(GX_LOAD8(ya + i), w), r1 = _mm256_mullo_epi32(GX_LOAD8(yb + i), w);
        // Each row's two texels as the halves of a lane, widened in 16-bit
        // lanes: a multiply-add with 256 - fx and fx gives the row's sum
        // c0 (256 - fx) + c1 fx, and (256 - fy) h0 + fy h1 is exactly the
        // four taps' weighted sum.
        __m256i top, bot;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(x1, _mm256_add_epi32(x0, one))) == -1)
        {
            // Every sample's second column is the next texel of the row:
            // the pair is the 32 bits at the first.
            top = _mm256_i32gather_epi32(img, _mm256_add_epi32(r0, x0), 2);
            bot = _mm256_i32gather_epi32(img, _mm256_add_epi32(r1, x0), 2);
        }
        else
        {
            top = _mm256_or_si256(Rgb565Texel(img, _mm256_add_epi32(r0, x0)),
                                  _mm256_slli_epi32(Rgb565Texel(img, _mm256_add_epi32(r0, x1)), 16));
            bot = _mm256_or_si256(Rgb565Texel(img, _mm256_add_epi32(r1, x0)),
                                  _mm256_slli_epi32(Rgb565Texel(img, _mm256_add_epi32(r1, x1)), 16));
        }
        const __m256i ax = GX_LOAD8(fx + i), ay = GX_LOAD8(fy + i);
        const __m256i by = _mm256_sub_epi32(k256, ay);
        const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(k256, ax), _mm256_slli_epi32(ax, 16));
        __m256i ch[4];
        for (int c = 0; c < 3; c++)
        {
            __m256i e[2];
            const __m256i rows[2] = {top, bot};
            for (int k = 0; k < 2; k++)
            {
                if (c == 0)
                {
                    const __m256i v = _mm256_srli_epi16(rows[k], 11);
                    e[k] = _mm256_or_si256(_mm256_slli_epi16(v, 3), _mm256_srli_epi16(v, 2));
                }
                else if (c == 1)
                {
                    const __m256i v = _mm256_and_si256(_mm256_srli_epi16(rows[k], 5), _mm256_set1_epi16(0x3F));
                    e[k] = _mm256_or_si256(_mm256_slli_epi16(v, 2), _mm256_srli_epi16(v, 4));
                }
                else
                {
                    const __m256i v = _mm256_and_si256(rows[k], _mm256_set1_epi16(0x1F));
                    e[k] = _mm256_or_si256(_mm256_slli_epi16(v, 3), _mm256_srli_epi16(v, 2));
                }
            }
            const __m256i h0 = _mm256_madd_epi16(e[0], wx), h1 = _mm256_madd_epi16(e[1], wx);
            const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(h0, by), _mm256_mullo_epi32(h1, ay));
            ch[c] = _mm256_srai_epi32(_mm256_add_epi32(sum, round), 16);
        }
        ch[3] = alpha;
        const __m256i rgLo = _mm256_unpacklo_epi32(ch[0], ch[1]), rgHi = _mm256_unpackhi_epi32(ch[0], ch[1]);
        const __m256i baLo = _mm256_unpacklo_epi32(ch[2], ch[3]), baHi = _mm256_unpackhi_epi32(ch[2], ch[3]);
        const __m256i p0 = _mm256_unpacklo_epi64(rgLo, baLo), p1 = _mm256_unpackhi_epi64(rgLo, baLo);
        const __m256i p2 = _mm256_unpacklo_epi64(rgHi, baHi), p3 = _mm256_unpackhi_epi64(rgHi, baHi);
        __m256i* const out = reinterpret_cast<__m256i*>(o + i);
        _mm256_storeu_si256(out + 0, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
    }
    return i;
}

#undef GX_LOAD8
#endif

// CoordRun eight samples at a time: the same lane arithmetic in AVX2
// registers; the rest of the run is left to CoordRun.
#if defined(__x86_64__)
template <bool Linear>
__attribute__((target("avx2"))) u32 CoordRunAvx2(const f32* c, u32 m, f32 size, s32* pos, s32* frac)
{
    const __m256 vs = _mm256_set1_ps(size);
    const __m256 lo = _mm256_set1_ps(-1.0e7f);
    const __m256 hi = _mm256_set1_ps(1.0e7f);
    u32 i = 0;
    for (; i + 8 <= m; i += 8)
    {
        __m256 v = _mm256_mul_ps(_mm256_loadu_ps(c + i), vs);
        if constexpr (Linear)
        {
            v = _mm256_sub_ps(v, _mm256_set1_ps(0.5f));
        }
        v = _mm256_min_ps(_mm256_max_ps(v, lo), hi);
        __m256i t = _mm256_cvttps_epi32(v);
        t = _mm256_add_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_cvtepi32_ps(t), _CMP_LT_OQ)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pos + i), t);
        if constexpr (Linear)
        {
            const __m256 f = _mm256_mul_ps(_mm256_sub_ps(v, _mm256_cvtepi32_ps(t)), _mm256_set1_ps(256.0f));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(frac + i), _mm256_cvttps_epi32(f));
        }
    }
    return i;
}
#endif

#if defined(__x86_64__)
template u32 CoordRunAvx2<false>(const f32*, u32, f32, s32*, s32*);
template u32 CoordRunAvx2<true>(const f32*, u32, f32, s32*, s32*);
template u32 LinearRgba8Coords8<GX_CLAMP, GX_CLAMP>(const GXSampler&, const f32*, const f32*, u32, GXTexel*);
template u32 LinearRgba8Coords8<GX_CLAMP, GX_REPEAT>(const GXSampler&, const f32*, const f32*, u32, GXTexel*);
template u32 LinearRgba8Coords8<GX_REPEAT, GX_CLAMP>(const GXSampler&, const f32*, const f32*, u32, GXTexel*);
template u32 LinearRgba8Coords8<GX_REPEAT, GX_REPEAT>(const GXSampler&, const f32*, const f32*, u32, GXTexel*);
#endif
} // namespace gxsample
