// The span lanes' AVX-512 stages (GXSpanLanesWide.h). The lanes round as
// the scalar operations do (IEEE operations and conversions; a fused
// multiply-add only where it rounds as the plain operations do: the
// reciprocal's correctly rounded refinement, the fog's exact x * 256 +
// 0.5), and MAXPD / MINPD give their second operand for a NaN as the
// scalar selects do.

#include "GXSpanLanesWide.h"

#include "GXTev.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "GXIntrinsics.h"

#if GX_LANES_AVX2
namespace gxlanes
{
// The same stages in AVX-512 lanes: sixteen pixels a step (eight for the
// doubles), the last step of a run under a lane mask, the operations and
// their order those of the AVX2 forms, so the bits are the same.

GX_AVX512 inline __mmask16 Mask16(u32 rem)
{
    return rem >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << rem) - 1u);
}
GX_AVX512 inline __mmask8 Mask8(u32 rem)
{
    return rem >= 8 ? __mmask8(0xFF) : __mmask8((1u << rem) - 1u);
}

// The loads and stores of the stages below: a whole vector where a step
// is whole, so that a store forwards its value to the next stage's load
// (a masked one waits until it is written), and under the lane mask at a
// run's end (the lanes past it read as fill, or 0).
GX_AVX512 inline __m512d WholeLoadD8(const f64* p, u32 rem, __m512d fill)
{
    return rem >= 8 ? _mm512_loadu_pd(p) : _mm512_mask_loadu_pd(fill, Mask8(rem), p);
}
GX_AVX512 inline void WholeStoreD8(f64* p, __m512d v, u32 rem)
{
    if (rem >= 8)
    {
        _mm512_storeu_pd(p, v);
    }
    else
    {
        _mm512_mask_storeu_pd(p, Mask8(rem), v);
    }
}
GX_AVX512 inline void WholeStoreF8(f32* p, __m256 v, u32 rem)
{
    if (rem >= 8)
    {
        _mm256_storeu_ps(p, v);
    }
    else
    {
        _mm256_mask_storeu_ps(p, Mask8(rem), v);
    }
}
GX_AVX512 inline __m512 WholeLoadF16(const f32* p, u32 rem)
{
    return rem >= 16 ? _mm512_loadu_ps(p) : _mm512_maskz_loadu_ps(Mask16(rem), p);
}
GX_AVX512 inline void WholeStoreF16(f32* p, __m512 v, u32 rem)
{
    if (rem >= 16)
    {
        _mm512_storeu_ps(p, v);
    }
    else
    {
        _mm512_mask_storeu_ps(p, Mask16(rem), v);
    }
}

// 1 / x of the m lanes of iw in eight lanes, the quotient the division
// rounds to (0 for 0). The estimate (relative error below 2^-14) takes two
// Newton-Raphson steps, y += y (1 - x y), to within one unit in the last
// place of 1 / x; the residual 1 - x y of such a y is exact in a fused
// multiply-add, and one more step then rounds to the nearest, ties never
// arising, except where the mantissa of x is all ones (y may then stop a
// unit below). Those lanes, and those whose exponent would take a step out
// of the normal numbers (0, the subnormals, the huge, infinities and NaN),
// are divided. The lanes past rem read as 1.
GX_AVX512 inline __m512d Reciprocal8(const f64* iw, u32 rem)
{
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d x = WholeLoadD8(iw, rem, one);
    const __m512i bits = _mm512_castpd_si512(x);
    const __m512i abs = _mm512_and_si512(bits, _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFll));
    const __m512i frac = _mm512_set1_epi64(0x000FFFFFFFFFFFFFll);
    // Biased exponents 1 .. 2042 keep every estimate and step normal.
    const __mmask8 out =
        _mm512_cmpge_epu64_mask(_mm512_sub_epi64(abs, _mm512_set1_epi64(1ll << 52)), _mm512_set1_epi64(2042ll << 52));
    const __mmask8 ones = _mm512_cmpeq_epi64_mask(_mm512_and_si512(bits, frac), frac);
    __m512d y = _mm512_rcp14_pd(x);
    y = _mm512_fmadd_pd(y, _mm512_fnmadd_pd(x, y, one), y);
    y = _mm512_fmadd_pd(y, _mm512_fnmadd_pd(x, y, one), y);
    y = _mm512_fmadd_pd(y, _mm512_fnmadd_pd(x, y, one), y);
    if (__mmask8(out | ones) != 0)
    {
        y = _mm512_mask_div_pd(y, __mmask8(out | ones), one, x);
        // NaN is not equal to 0 and keeps its quotient, as in the plain form.
        y = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(x, _mm512_setzero_pd(), _CMP_NEQ_UQ), y);
    }
    return y;
}

GX_AVX512 void ReciprocalAvx512(const f64* iw, u32 n, f64* inv, f32* w)
{
    for (u32 j = 0; j < n; j += 8)
    {
        const u32 rem = n - j;
        const __m512d r = Reciprocal8(iw + j, rem);
        WholeStoreD8(inv + j, r, rem);
        WholeStoreF8(w + j, _mm512_cvtpd_ps(r), rem);
    }
}

GX_AVX512 void ScaleAvx512(f32* a, const f32* w, u32 n)
{
    for (u32 j = 0; j < n; j += 16)
    {
        const u32 rem = n - j;
        WholeStoreF16(a + j, _mm512_mul_ps(WholeLoadF16(a + j, rem), WholeLoadF16(w + j, rem)), rem);
    }
}

// ReciprocalAvx512 and ScaleAvx512 of count attributes a + k * stride in
// one pass, sixteen pixels a step.
GX_AVX512 void ReciprocalScaleAvx512(const f64* iw, u32 n, f64* inv, f32* w, f32* a, u32 count, u32 stride)
{
    for (u32 j = 0; j < n; j += 16)
    {
        const u32 rem = n - j;
        const __m512d r0 = Reciprocal8(iw + j, rem);
        WholeStoreD8(inv + j, r0, rem);
        __m512 ws = _mm512_castps256_ps512(_mm512_cvtpd_ps(r0));
        if (rem > 8)
        {
            const __m512d r1 = Reciprocal8(iw + j + 8, rem - 8);
            WholeStoreD8(inv + j + 8, r1, rem - 8);
            ws = _mm512_insertf32x8(ws, _mm512_cvtpd_ps(r1), 1);
        }
        WholeStoreF16(w + j, ws, rem);
        for (u32 k = 0; k < count; k++)
        {
            f32* const at = a + size_t(k) * stride + j;
            WholeStoreF16(at, _mm512_mul_ps(WholeLoadF16(at, rem), ws), rem);
        }
    }
}

GX_AVX512 void FogLinearAvx512(const f64* ze, const f64* gate, u32 n, f64 start, f64 scale, s32* out)
{
    const __m512d vs = _mm512_set1_pd(start), vk = _mm512_set1_pd(scale);
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
    const __m512d k256 = _mm512_set1_pd(256.0), half = _mm512_set1_pd(0.5), far = _mm512_set1_pd(1.0e30);
    for (u32 j = 0; j < n; j += 8)
    {
        const __mmask8 m = Mask8(n - j);
        __m512d e = _mm512_maskz_loadu_pd(m, ze + j);
        if (gate != nullptr)
        {
            const __mmask8 in = _mm512_cmp_pd_mask(_mm512_maskz_loadu_pd(m, gate + j), zero, _CMP_GT_OQ);
            e = _mm512_mask_blend_pd(in, far, e);
        }
        __m512d x = _mm512_mul_pd(_mm512_sub_pd(e, vs), vk);
        x = _mm512_min_pd(_mm512_max_pd(x, zero), one);
        // x times 256 is exact, so the fused x * 256 + 0.5 rounds as the sum does.
        _mm256_mask_storeu_epi32(out + j, m, _mm512_cvttpd_epi32(_mm512_fmadd_pd(x, k256, half)));
    }
}

// ReciprocalScaleAvx512 and FogLinearAvx512 of the quotients in one pass:
// the fog of each pixel from its quotient in the register, gated by its
// 1/w, the quotients themselves not stored.
GX_AVX512 void ReciprocalScaleFogAvx512(const f64* iw, u32 n, f32* w, f32* a, u32 count, u32 stride, f64 start,
                                        f64 scale, s32* fog)
{
    const __m512d vs = _mm512_set1_pd(start), vk = _mm512_set1_pd(scale);
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
    const __m512d k256 = _mm512_set1_pd(256.0), half = _mm512_set1_pd(0.5), far = _mm512_set1_pd(1.0e30);
    const auto fogOf = [&](const f64* gate, __m512d e, u32 rem, s32* out) GX_AVX512 {
        const __mmask8 m = Mask8(rem);
        const __mmask8 in = _mm512_cmp_pd_mask(_mm512_maskz_loadu_pd(m, gate), zero, _CMP_GT_OQ);
        e = _mm512_mask_blend_pd(in, far, e);
        __m512d x = _mm512_mul_pd(_mm512_sub_pd(e, vs), vk);
        x = _mm512_min_pd(_mm512_max_pd(x, zero), one);
        _mm256_mask_storeu_epi32(out, m, _mm512_cvttpd_epi32(_mm512_fmadd_pd(x, k256, half)));
    };
    for (u32 j = 0; j < n; j += 16)
    {
        const u32 rem = n - j;
        const __m512d r0 = Reciprocal8(iw + j, rem);
        fogOf(iw + j, r0, rem, fog + j);
        __m512 ws = _mm512_castps256_ps512(_mm512_cvtpd_ps(r0));
        if (rem > 8)
        {
            const __m512d r1 = Reciprocal8(iw + j + 8, rem - 8);
            fogOf(iw + j + 8, r1, rem - 8, fog + j + 8);
            ws = _mm512_insertf32x8(ws, _mm512_cvtpd_ps(r1), 1);
        }
        WholeStoreF16(w + j, ws, rem);
        for (u32 k = 0; k < count; k++)
        {
            f32* const at = a + size_t(k) * stride + j;
            WholeStoreF16(at, _mm512_mul_ps(WholeLoadF16(at, rem), ws), rem);
        }
    }
}

// The 24-bit depths of sixteen pixels, z[0 .. rem) read.
GX_AVX512 inline __m512i Depth16(const f64* z, u32 rem)
{
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
    const __m512d scale = _mm512_set1_pd(f64(GX_MAX_Z24)), half = _mm512_set1_pd(0.5);
    const __m512d z0 = _mm512_min_pd(_mm512_max_pd(_mm512_maskz_loadu_pd(Mask8(rem), z), zero), one);
    const __m512d z1 =
        _mm512_min_pd(_mm512_max_pd(_mm512_maskz_loadu_pd(Mask8(rem > 8 ? rem - 8 : 0), z + 8), zero), one);
    const __m256i q0 = _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_mul_pd(z0, scale), half));
    const __m256i q1 = _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_mul_pd(z1, scale), half));
    return _mm512_inserti64x4(_mm512_castsi256_si512(q0), q1, 1);
}

// The depth compare as one predicate: kDepthPredicate[func] passes where
// func (1 less, 2 equal, 4 greater) takes the relation of the pixel's depth
// to the stored one; 3 is the predicate never true, 7 always.
constexpr int kDepthPredicate[8] = {
    3, _MM_CMPINT_LT, _MM_CMPINT_EQ, _MM_CMPINT_LE, _MM_CMPINT_NLE, _MM_CMPINT_NE, _MM_CMPINT_NLT, 7};

// The operations of both lane shapes that are one instruction of the same
// name at either width, expanded in each shape's struct (after using I, F
// and M, its registers and mask): P the instructions' prefix (_mm512,
// _mm256), S its suffix for whole registers. Merge is (a & ~m) | (b & m),
// bit by bit; PutAlpha the constant alpha over a colour, (a & 0x00FFFFFF)
// | alpha; Compare<Predicate> the lanes of m where a and b, unsigned, are
// in the relation.
// clang-format off
#define GX_STEP_LANE_OPS(P, S) \
    GX_AVX512 static I Zero() { return P##_setzero_##S(); } \
    GX_AVX512 static I Set1(s32 v) { return P##_set1_epi32(v); } \
    GX_AVX512 static I Set1W(s16 v) { return P##_set1_epi16(v); } \
    GX_AVX512 static F HalfF() { return P##_set1_ps(0.5f); } \
    GX_AVX512 static F LoadF(M m, const f32* p) { return P##_maskz_loadu_ps(m, p); } \
    GX_AVX512 static F MulF(F a, F b) { return P##_mul_ps(a, b); } \
    GX_AVX512 static I Round(F v, F half) { return P##_cvttps_epi32(P##_add_ps(v, half)); } \
    GX_AVX512 static I Load(M m, const void* p) { return P##_maskz_loadu_epi32(m, p); } \
    GX_AVX512 static void Store(void* p, M m, I v) { P##_mask_storeu_epi32(p, m, v); } \
    GX_AVX512 static M NonZero(I v) { return P##_test_epi32_mask(v, v); } \
    GX_AVX512 static I PackUs32(I a, I b) { return P##_packus_epi32(a, b); } \
    GX_AVX512 static I PackS32(I a, I b) { return P##_packs_epi32(a, b); } \
    GX_AVX512 static I PackUs16(I a, I b) { return P##_packus_epi16(a, b); } \
    GX_AVX512 static I MinU16(I a, I b) { return P##_min_epu16(a, b); } \
    GX_AVX512 static I Add16(I a, I b) { return P##_add_epi16(a, b); } \
    GX_AVX512 static I Sub16(I a, I b) { return P##_sub_epi16(a, b); } \
    GX_AVX512 static I AddSatU16(I a, I b) { return P##_adds_epu16(a, b); } \
    GX_AVX512 static I AddSatU8(I a, I b) { return P##_adds_epu8(a, b); } \
    GX_AVX512 static I Mul16(I a, I b) { return P##_mullo_epi16(a, b); } \
    GX_AVX512 static I MulHiU16(I a, I b) { return P##_mulhi_epu16(a, b); } \
    GX_AVX512 static I MulHiS16(I a, I b) { return P##_mulhi_epi16(a, b); } \
    GX_AVX512 static I Shl7W(I a) { return P##_slli_epi16(a, 7); } \
    GX_AVX512 static I Shl1(I a) { return P##_slli_epi32(a, 1); } \
    GX_AVX512 static I Bytes(I a, I pick) { return P##_shuffle_epi8(a, pick); } \
    GX_AVX512 static I Merge(I m, I b, I a) { return P##_ternarylogic_epi32(m, b, a, 0xCA); } \
    GX_AVX512 static I PutAlpha(I a, I alpha) { return P##_ternarylogic_epi32(P##_set1_epi32(0x00FFFFFF), a, alpha, 0xEA); } \
    GX_AVX512 static I MaskLanes(M m) { return P##_movm_epi32(m); } \
    template <int Predicate> \
    GX_AVX512 static M Compare(M m, I a, I b) { return P##_mask_cmp_epu32_mask(m, a, b, Predicate); }
// clang-format on

// The colour stages of GXLanesShade in 16-bit lanes. A step's channels are
// held in two registers, each 128-bit lane of them covering four pixels:
// the first has their blue in its low four words and their red in its high
// four, the second green and alpha. Every value there is 0 .. 255 and
// every product of two is below 2^16, so a multiply takes one word; the
// quotients by 255 are worked out in words as the 32-bit forms do:
// (x + 128 + ((x + 128) >> 8)) >> 8 is the high word of (x + 128) * 257,
// and (s * fs + d * fd + 127) / 255, clamped to 255, is the high word of
// (s * fs + d * fd + 128) * 257 with the sum saturated at 2^16 - 1 and the
// quotient clamped in the final pack. The fog's ((fc - c) * f) >> 8 is the
// high word of ((fc - c) << 7) * (f << 1).
//
// The lanes' shapes: Step16 sixteen pixels a step, Step8 eight.
struct Step16
{
    using I = __m512i;
    using F = __m512;
    using M = __mmask16;
    GX_STEP_LANE_OPS(_mm512, si512)
    GX_AVX512 static M Mask(u32 rem) { return Mask16(rem); }
    GX_AVX512 static I Lane(__m128i v) { return _mm512_maskz_broadcast_i32x4(0xFFFF, v); }
    GX_AVX512 static I HighHalves(I a) { return _mm512_maskz_unpackhi_epi64(0xFF, a, a); }
    GX_AVX512 static I LowHalves(I a, I b) { return _mm512_maskz_unpacklo_epi64(0xFF, a, b); }
    // The step's texels, rem of them read: each pixel's word its r g b a
    // in bytes 0 .. 3 (a texel's channels are 0 .. 255). The packs of four
    // texels' registers give the bytes of the texels j, j + 4, j + 8 and
    // j + 12 in the lane j; a permutation of the words puts the pixels in
    // order.
    GX_AVX512 static I Texels(const GXTexel* tex, u32 rem)
    {
        const u64 words = rem >= 16 ? ~u64(0) : (u64(1) << (4 * rem)) - 1u;
        const s32* const t = reinterpret_cast<const s32*>(tex);
        const __m512i v0 = _mm512_maskz_loadu_epi32(__mmask16(words), t);
        const __m512i v1 = _mm512_maskz_loadu_epi32(__mmask16(words >> 16), t + 16);
        const __m512i v2 = _mm512_maskz_loadu_epi32(__mmask16(words >> 32), t + 32);
        const __m512i v3 = _mm512_maskz_loadu_epi32(__mmask16(words >> 48), t + 48);
        const __m512i b = _mm512_packus_epi16(_mm512_packus_epi32(v0, v1), _mm512_packus_epi32(v2, v3));
        return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), b);
    }
    GX_AVX512 static I Depth(const f64* z, u32 rem) { return Depth16(z, rem); }
    static constexpr u32 kLanes = 16;
};

// The depth compare's lanes where func (1 less, 2 equal, 4 greater) passes:
// the masks of the relations it takes are all ones, the others zero.
template <class V>
struct DepthFunc
{
    using M = typename V::M;
    M lt, eq, gt;
    explicit DepthFunc(u32 func)
        : lt((func & 1) != 0 ? V::Mask(V::kLanes) : 0), eq((func & 2) != 0 ? V::Mask(V::kLanes) : 0),
          gt((func & 4) != 0 ? V::Mask(V::kLanes) : 0)
    {
    }
    GX_AVX512 M Pass(typename V::I z, typename V::I d) const
    {
        return M((V::template Compare<_MM_CMPINT_LT>(lt, z, d)) | (V::template Compare<_MM_CMPINT_EQ>(eq, z, d)) |
                 (V::template Compare<_MM_CMPINT_NLE>(gt, z, d)));
    }
};

// The depth test of a run: the pixels that pass (their count, the first
// and the end of them) and, where zq is given, their quantised depths and
// the pass of each.
template <class V, u32 Func>
GX_AVX512 u32 DepthSpanLanes(const f64* z, const u32* depth, u32 n, u32& first, u32& end, u32* zq, u32* passOut)
{
    PassedSpan span;
    for (u32 j = 0; j < n; j += V::kLanes)
    {
        const u32 rem = n - j;
        const typename V::M m = V::Mask(rem);
        // The row below's depths, which the next run of a triangle reads.
        _mm_prefetch(reinterpret_cast<const char*>(depth + j + GX_EFB_WIDTH), _MM_HINT_T0);
        const typename V::I q = V::Depth(z + j, rem);
        const u32 bits = u32(V::template Compare<kDepthPredicate[Func]>(m, q, V::Load(m, depth + j)));
        if (zq != nullptr)
        {
            V::Store(zq + j, m, q);
            V::Store(passOut + j, m, V::MaskLanes(typename V::M(bits)));
        }
        span.Add(j, bits);
    }
    return span.End(first, end);
}
template <class V, u32... F>
constexpr std::array<DepthSpanFunc, 8> DepthSpanTable(std::integer_sequence<u32, F...>)
{
    return {{DepthSpanLanes<V, F>...}};
}

// A blend factor of both registers of a step (as FactorAvx2): c the colour
// it takes, sa and da the alphas in both halves of each lane.
template <class V>
GX_AVX512 inline void FactorWords(u8 f, const typename V::I (&c)[2], typename V::I sa, typename V::I da,
                                  typename V::I (&out)[2])
{
    using I = typename V::I;
    const I k255 = V::Set1W(255);
    switch (f)
    {
    case GX_BL_ZERO:
        out[0] = out[1] = V::Zero();
        return;
    case GX_BL_ONE:
        out[0] = out[1] = k255;
        return;
    case GX_BL_SRCCLR:
        out[0] = c[0];
        out[1] = c[1];
        return;
    case GX_BL_INVSRCCLR:
        out[0] = V::Sub16(k255, c[0]);
        out[1] = V::Sub16(k255, c[1]);
        return;
    case GX_BL_SRCALPHA:
        out[0] = out[1] = sa;
        return;
    case GX_BL_INVSRCALPHA:
        out[0] = out[1] = V::Sub16(k255, sa);
        return;
    case GX_BL_DSTALPHA:
        out[0] = out[1] = da;
        return;
    default:
        out[0] = out[1] = V::Sub16(k255, da);
        return;
    }
}

// GXLanesShade for one state in the lanes V gives: every value of a pixel
// in registers from its stepped attributes to its write, the same bits as
// ShadeAvx2. The common factor blends have a loop of their own (Kind): 1
// the additive (one, one), each byte's sum clamped to 255, 2 the
// multiplying (destination colour, zero), the product rounded as the
// modulation, 3 by source alpha (its inverse for the destination) without
// the saturation; 0 is any other. (s * 255 + d * 255 + 128) * 257 >> 16 is
// s + d below 256 and 256 or more above, and neither s * d + 128 nor
// s * a + d * (255 - a) + 128 comes to 2^16.
// Packed, the texels are read as words from r.texWords.
template <class V, u32 Tev, bool Fog, bool Persp, bool Depth, bool Blend, u32 Kind, bool Packed>
GX_AVX512 u32 ShadeKindAvx512(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
    using I = typename V::I;
    using F = typename V::F;
    using M = typename V::M;
    constexpr u32 kStep = sizeof(I) / 4;
    constexpr s8 z = -128;
    constexpr bool kDirect = Tev != 2 && !Fog && !Blend;
    // The byte picks of a lane: a texel word's (r g b a) blue and red, its
    // green and alpha (as a frame buffer word's), a frame buffer word's
    // (b g r a) blue and red, the packed words back into pixels, a texel
    // word into a frame buffer word.
    const I texBR = V::Lane(_mm_setr_epi8(2, z, 6, z, 10, z, 14, z, 0, z, 4, z, 8, z, 12, z));
    const I pickGA = V::Lane(_mm_setr_epi8(1, z, 5, z, 9, z, 13, z, 3, z, 7, z, 11, z, 15, z));
    const I dstBR = V::Lane(_mm_setr_epi8(0, z, 4, z, 8, z, 12, z, 2, z, 6, z, 10, z, 14, z));
    const I toPixels = V::Lane(_mm_setr_epi8(0, 8, 4, 12, 1, 9, 5, 13, 2, 10, 6, 14, 3, 11, 7, 15));
    const I texToPixels = V::Lane(_mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
    const I zeroI = V::Zero();
    const I k255 = V::Set1W(255), k128 = V::Set1W(128), k257 = V::Set1W(257);
    const F half = V::HalfF();
    I fc[2] = {zeroI, zeroI};
    if constexpr (Fog)
    {
        fc[0] = V::LowHalves(V::Set1W(s16(r.fogColor[2] << 7)), V::Set1W(s16(r.fogColor[0] << 7)));
        fc[1] = V::LowHalves(V::Set1W(s16(r.fogColor[1] << 7)), zeroI);
    }
    const bool allBits = r.mask == 0xFFFFFFFFu;
    const DepthFunc<V> func(r.func);
    u32 count = 0;
    for (u32 j = 0; j < n; j += kStep)
    {
        const u32 rem = n - j;
        const M m = V::Mask(rem);
        // The step's colour in words, out its packed words (straight from
        // the colour or the texels where nothing more is worked out).
        I c[2];
        I out;
        I ras[2] = {zeroI, zeroI};
        if constexpr (Tev != 1)
        {
            F wv = half;
            if constexpr (Persp)
            {
                wv = V::LoadF(m, r.w + j);
            }
            I ch[4];
#pragma GCC unroll 4
            for (int k = 0; k < 4; k++)
            {
                ch[k] = zeroI;
                if (r.col[k] != nullptr)
                {
                    F v = V::LoadF(m, r.col[k] + j);
                    if constexpr (Persp)
                    {
                        v = V::MulF(v, wv);
                    }
                    ch[k] = V::Round(v, half);
                }
            }
            if constexpr (Tev == 0 && kDirect)
            {
                // Packed straight into bytes: the signed pack to words
                // and the unsigned one to bytes clamp to 0 .. 255.
                out = V::Bytes(V::PackUs16(V::PackS32(ch[2], ch[0]), V::PackS32(ch[1], ch[3])), toPixels);
            }
            else
            {
                // The packs clamp below at 0, the minimum above at 255.
                ras[0] = V::MinU16(V::PackUs32(ch[2], ch[0]), k255);
                ras[1] = V::MinU16(V::PackUs32(ch[1], ch[3]), k255);
            }
        }
        if constexpr (Tev != 0)
        {
            const I t = Packed ? V::Load(m, r.texWords + j) : V::Texels(r.tex + j, rem);
            if constexpr (kDirect)
            {
                out = V::Bytes(t, texToPixels);
            }
            else
            {
                c[0] = V::Bytes(t, texBR);
                c[1] = V::Bytes(t, pickGA);
                if constexpr (Tev == 2)
                {
#pragma GCC unroll 2
                    for (int k = 0; k < 2; k++)
                    {
                        c[k] = V::MulHiU16(V::Add16(V::Mul16(c[k], ras[k]), k128), k257);
                    }
                }
            }
        }
        else
        {
            c[0] = ras[0];
            c[1] = ras[1];
        }
        if constexpr (Fog)
        {
            const I f2 = V::Shl1(V::Load(m, r.fog + j));
            const I fw[2] = {V::PackUs32(f2, f2), V::PackUs32(f2, zeroI)};
#pragma GCC unroll 2
            for (int k = 0; k < 2; k++)
            {
                c[k] = V::Add16(c[k], V::MulHiS16(V::Sub16(fc[k], V::Shl7W(c[k])), fw[k]));
            }
        }
        M put = m;
        if constexpr (Depth)
        {
            I zv;
            M pass;
            if (r.zq != nullptr)
            {
                // Tested already, against the same depths.
                zv = V::Load(m, r.zq + j);
                pass = V::NonZero(V::Load(m, r.pass + j));
            }
            else
            {
                zv = V::Depth(r.z + j, rem);
                pass = func.Pass(zv, V::Load(m, depth + j));
            }
            put = M(pass & m);
            if (r.zUpdate)
            {
                V::Store(depth + j, put, zv);
            }
            count += u32(__builtin_popcount(u32(put)));
        }
        I dst = zeroI;
        if (Blend || !allBits)
        {
            dst = V::Load(put, color + j);
        }
        if constexpr (Blend)
        {
            if constexpr (Kind == 1)
            {
                out = V::AddSatU8(V::Bytes(V::PackUs16(c[0], c[1]), toPixels), dst);
            }
            else
            {
                const I d[2] = {V::Bytes(dst, dstBR), V::Bytes(dst, pickGA)};
                if constexpr (Kind == 2)
                {
#pragma GCC unroll 2
                    for (int k = 0; k < 2; k++)
                    {
                        c[k] = V::MulHiU16(V::Add16(V::Mul16(c[k], d[k]), k128), k257);
                    }
                }
                else if constexpr (Kind == 3)
                {
                    const I sa = V::HighHalves(c[1]), ia = V::Sub16(k255, sa);
#pragma GCC unroll 2
                    for (int k = 0; k < 2; k++)
                    {
                        const I sum = V::Add16(V::Mul16(c[k], sa), V::Add16(V::Mul16(d[k], ia), k128));
                        c[k] = V::MulHiU16(sum, k257);
                    }
                }
                else
                {
                    I fs[2], fd[2];
                    const I sa = V::HighHalves(c[1]), da = V::HighHalves(d[1]);
                    FactorWords<V>(r.srcFactor, d, sa, da, fs);
                    FactorWords<V>(r.dstFactor, c, sa, da, fd);
#pragma GCC unroll 2
                    for (int k = 0; k < 2; k++)
                    {
                        const I sum = V::AddSatU16(V::Mul16(c[k], fs[k]), V::Add16(V::Mul16(d[k], fd[k]), k128));
                        c[k] = V::MulHiU16(sum, k257);
                    }
                }
                out = V::Bytes(V::PackUs16(c[0], c[1]), toPixels);
            }
        }
        else if constexpr (!kDirect)
        {
            out = V::Bytes(V::PackUs16(c[0], c[1]), toPixels);
        }
        if constexpr (Blend)
        {
            if (r.dstAlphaOn)
            {
                out = V::PutAlpha(out, V::Set1(s32(r.dstAlpha << 24)));
            }
        }
        // The mask's bits from the new colour, the others kept.
        V::Store(color + j, put, allBits ? out : V::Merge(V::Set1(s32(r.mask)), out, dst));
    }
    return Depth ? count : n;
}

template <class V, u32 Tev, bool Fog, bool Persp, bool Depth, bool Blend, bool Packed>
GX_AVX512 u32 ShadeAvx512(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
    if constexpr (Blend)
    {
        if (r.srcFactor == GX_BL_ONE && r.dstFactor == GX_BL_ONE)
        {
            return ShadeKindAvx512<V, Tev, Fog, Persp, Depth, Blend, 1, Packed>(r, n, color, depth);
        }
        if (r.srcFactor == GX_BL_DSTCLR && r.dstFactor == GX_BL_ZERO)
        {
            return ShadeKindAvx512<V, Tev, Fog, Persp, Depth, Blend, 2, Packed>(r, n, color, depth);
        }
        if (r.srcFactor == GX_BL_SRCALPHA && r.dstFactor == GX_BL_INVSRCALPHA)
        {
            return ShadeKindAvx512<V, Tev, Fog, Persp, Depth, Blend, 3, Packed>(r, n, color, depth);
        }
    }
    return ShadeKindAvx512<V, Tev, Fog, Persp, Depth, Blend, 0, Packed>(r, n, color, depth);
}

// Packed, the loops of the texture's stages read packed texels (those
// without a texture are the same either way).
template <class V, bool Packed, u32... I>
constexpr ShadeTable ShadeAvx512Table(std::integer_sequence<u32, I...>)
{
    return {{ShadeAvx512<V, I / 16, (I & 8) != 0, (I & 4) != 0, (I & 1) != 0, (I & 2) != 0, (Packed && I >= 16)>...}};
}
const ShadeTable kShade512 = ShadeAvx512Table<Step16, false>(std::make_integer_sequence<u32, 48>());
const ShadeTable kShadePacked512 = ShadeAvx512Table<Step16, true>(std::make_integer_sequence<u32, 48>());
// ShadeAvx512 in eight lanes, for the runs of eight pixels or fewer:
// the AVX2 form's width with the masked loads and stores of AVX-512.
GX_AVX512 inline __m256i Depth8(const f64* z, u32 rem)
{
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d scale = _mm256_set1_pd(f64(GX_MAX_Z24)), half = _mm256_set1_pd(0.5);
    const __m256d z0 = _mm256_min_pd(_mm256_max_pd(_mm256_maskz_loadu_pd(Mask8(rem) & 15, z), zero), one);
    const __m256d z1 =
        _mm256_min_pd(_mm256_max_pd(_mm256_maskz_loadu_pd(Mask8(rem > 4 ? rem - 4 : 0) & 15, z + 4), zero), one);
    const __m128i q0 = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(z0, scale), half));
    const __m128i q1 = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(z1, scale), half));
    return _mm256_set_m128i(q1, q0);
}

// The eight lanes of ShadeAvx512.
struct Step8
{
    using I = __m256i;
    using F = __m256;
    using M = __mmask8;
    GX_STEP_LANE_OPS(_mm256, si256)
    GX_AVX512 static M Mask(u32 rem) { return Mask8(rem); }
    GX_AVX512 static I Lane(__m128i v) { return _mm256_maskz_broadcast_i32x4(0xFF, v); }
    GX_AVX512 static I HighHalves(I a) { return _mm256_unpackhi_epi64(a, a); }
    GX_AVX512 static I LowHalves(I a, I b) { return _mm256_unpacklo_epi64(a, b); }
    // As Step16's: the packs give the texels j and j + 4 in the lane j.
    GX_AVX512 static I Texels(const GXTexel* tex, u32 rem)
    {
        const u32 words = rem >= 8 ? 0xFFFFFFFFu : (1u << (4 * rem)) - 1u;
        const s32* const t = reinterpret_cast<const s32*>(tex);
        const __m512i v0 = _mm512_maskz_loadu_epi32(__mmask16(words), t);
        const __m512i v1 = _mm512_maskz_loadu_epi32(__mmask16(words >> 16), t + 16);
        const __m512i w = _mm512_packus_epi32(v0, v1);
        const __m512i b = _mm512_packus_epi16(w, w);
        return _mm512_castsi512_si256(
            _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 0, 0, 0, 0, 0, 0, 0, 0), b));
    }
    GX_AVX512 static I Depth(const f64* z, u32 rem) { return Depth8(z, rem); }
    static constexpr u32 kLanes = 8;
};

const ShadeTable kShade512x8 = ShadeAvx512Table<Step8, false>(std::make_integer_sequence<u32, 48>());
const ShadeTable kShadePacked512x8 = ShadeAvx512Table<Step8, true>(std::make_integer_sequence<u32, 48>());
const DepthSpanTableOf kDepthSpan512 = DepthSpanTable<Step16>(std::make_integer_sequence<u32, 8>());
// A run of eight or fewer takes one step of eight lanes.
const DepthSpanTableOf kDepthSpan512x8 = DepthSpanTable<Step8>(std::make_integer_sequence<u32, 8>());

// GXLanesDepthStepped's lanes: the depth j additions on is z + j D, one
// fused multiply-add from z, exact (see GXLanesDepthStepped).
GX_AVX512 bool DepthSteppedAvx512(f64 z, f64 dz, u32 n, u32* zq)
{
    f64 D = 0.0;
    if (n != 0 && dz != 0.0)
    {
        D = (z + dz) - z;
        u64 bz, be, bd;
        const f64 end = _mm_cvtsd_f64(
            _mm512_castpd512_pd128(_mm512_fmadd_pd(_mm512_set1_pd(f64(n)), _mm512_set1_pd(D), _mm512_set1_pd(z))));
        const f64 eps = std::fabs(dz - D);
        std::memcpy(&bz, &z, 8);
        std::memcpy(&be, &end, 8);
        const u64 e = (bz >> 52) & 0x7FF;
        const u64 halfU = (e - 53) << 52;
        std::memcpy(&bd, &eps, 8);
        // Biased exponents 54 .. 2046: half the spacing is a normal number.
        if (e - 54 > 1992 || ((bz ^ be) >> 52) != 0 || (be & 0x000FFFFFFFFFFFFFull) == 0 || bd == halfU)
        {
            return false;
        }
    }
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
    const __m512d scale = _mm512_set1_pd(f64(GX_MAX_Z24)), half = _mm512_set1_pd(0.5);
    const __m512d vz = _mm512_set1_pd(z), vd = _mm512_set1_pd(D);
    const __m512d k = _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7);
    for (u32 j = 0; j < n; j += 8)
    {
        const __m512d at = _mm512_fmadd_pd(_mm512_add_pd(k, _mm512_set1_pd(f64(j))), vd, vz);
        const __m512d c = _mm512_min_pd(_mm512_max_pd(at, zero), one);
        _mm256_mask_storeu_epi32(zq + j, Mask8(n - j),
                                 _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_mul_pd(c, scale), half)));
    }
    return true;
}
#undef GX_STEP_LANE_OPS
} // namespace gxlanes
#endif
