// The span lanes' AVX2 stages (GXSpanLanesWide.h): eight pixels a step
// (four for the doubles), the last step of a run in part of the lanes.
// The lanes round as the scalar operations do (IEEE operations and
// conversions, no fused multiply-add), and MAXPD / MINPD give their second
// operand for a NaN as the scalar selects do.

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
// A run's last step may be partial: its loads and stores take the first
// rem lanes (the others read as 0 and are not written), so a run ends in
// the lanes too.
GX_AVX2 inline __m256i Lanes8(u32 rem)
{
    // Lane i is all ones where rem > i: a rem of 3 sets lanes 0, 1 and 2, a rem of 0 sets none,
    // and 8 or more sets all eight.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(s32(rem)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
GX_AVX2 inline __m128i Lanes4(u32 rem)
{
    return _mm_cmpgt_epi32(_mm_set1_epi32(s32(rem)), _mm_setr_epi32(0, 1, 2, 3));
}
GX_AVX2 inline __m256i LoadI(const void* p, u32 rem)
{
    // rem is what is left of the whole run, not capped at eight, hence the >=. The masked load
    // does not touch memory past the run, so an array may end exactly at its last pixel.
    return rem >= 8 ? _mm256_loadu_si256(static_cast<const __m256i*>(p))
                    : _mm256_maskload_epi32(static_cast<const int*>(p), Lanes8(rem));
}
GX_AVX2 inline void StoreI(void* p, __m256i v, u32 rem)
{
    if (rem >= 8)
    {
        _mm256_storeu_si256(static_cast<__m256i*>(p), v);
    }
    else
    {
        // Lanes beyond rem are left as they are in memory, so pixels to the right of the run keep
        // their values without being read and written back.
        _mm256_maskstore_epi32(static_cast<int*>(p), Lanes8(rem), v);
    }
}
GX_AVX2 inline void StoreI4(void* p, __m128i v, u32 rem)
{
    if (rem >= 4)
    {
        _mm_storeu_si128(static_cast<__m128i*>(p), v);
    }
    else
    {
        _mm_maskstore_epi32(static_cast<int*>(p), Lanes4(rem), v);
    }
}
GX_AVX2 inline __m256 LoadF(const f32* p, u32 rem)
{
    return rem >= 8 ? _mm256_loadu_ps(p) : _mm256_maskload_ps(p, Lanes8(rem));
}
GX_AVX2 inline void StoreF(f32* p, __m256 v, u32 rem)
{
    if (rem >= 8)
    {
        _mm256_storeu_ps(p, v);
    }
    else
    {
        _mm256_maskstore_ps(p, Lanes8(rem), v);
    }
}
GX_AVX2 inline void StoreF4(f32* p, __m128 v, u32 rem)
{
    if (rem >= 4)
    {
        _mm_storeu_ps(p, v);
    }
    else
    {
        _mm_maskstore_ps(p, Lanes4(rem), v);
    }
}
// The doubles' lanes: 64-bit masks from the 32-bit ones.
GX_AVX2 inline __m256d LoadD(const f64* p, u32 rem)
{
    // The sign extension turns a 32-bit lane of all ones into a 64-bit one. The double loads and
    // stores test the top bit of each 64-bit lane, so the narrow mask could not be used directly.
    return rem >= 4 ? _mm256_loadu_pd(p) : _mm256_maskload_pd(p, _mm256_cvtepi32_epi64(Lanes4(rem)));
}
GX_AVX2 inline void StoreD(f64* p, __m256d v, u32 rem)
{
    if (rem >= 4)
    {
        _mm256_storeu_pd(p, v);
    }
    else
    {
        _mm256_maskstore_pd(p, _mm256_cvtepi32_epi64(Lanes4(rem)), v);
    }
}

// Eight attributes at a time in the lanes of a register, a register a
// pixel; eight pixels' registers transposed into a run per attribute. The
// first group carries the depth and 1/w as well, the two doubles of one
// register, so that their chain of additions runs beside the attributes'.
// K is the group's attribute count; WithIw keeps 1/w. Both are fixed at
// compile time, so that only the transposes of the attributes kept are
// worked out and every value stays in a register.
template <bool WithDepth, u32 K, bool WithIw>
GX_AVX2 void StepGroupAvx2(f32* cur, const f32* d, u32 n, f32* o, u32 stride, GXLanesDepthStep* zs)
{
    constexpr u32 k = K;
    // This mask counts attributes, not pixels: cur and d are read for the group's K values only,
    // and nothing past them.
    const __m256i lanes = Lanes8(k);
    __m256 c = _mm256_maskload_ps(cur, lanes);
    const __m256 dd = _mm256_maskload_ps(d, lanes);
    __m128d zw = _mm_setzero_pd(), dzw = _mm_setzero_pd();
    if constexpr (WithDepth)
    {
        // Depth sits in the low lane and 1/w in the high one. The unpacks and the write back at
        // the end depend on that order.
        zw = _mm_setr_pd(zs->z, zs->iw);
        dzw = _mm_setr_pd(zs->dz, zs->diw);
    }
    for (u32 j = 0; j < n; j += 8)
    {
        const u32 rem = n - j;
        if constexpr (WithDepth)
        {
            // q[i] is the pair after i additions. The ninth entry is where the next step of eight
            // starts.
            __m128d q[9];
            q[0] = zw;
#pragma GCC unroll 8
            for (int i = 0; i < 8; i++)
            {
                // Each sum builds on the one before, in the order of the plain loop. Adding
                // multiples of dzw would be shorter but would round differently.
                q[i + 1] = _mm_add_pd(q[i], dzw);
            }
            if (rem >= 8)
            {
#pragma GCC unroll 4
                for (int i = 0; i < 8; i += 2)
                {
                    // Two neighbouring pixels' low lanes make one store of depths, and their high
                    // lanes below one store of 1/w.
                    _mm_storeu_pd(zs->zOut + j + i, _mm_unpacklo_pd(q[i], q[i + 1]));
                    if constexpr (WithIw)
                    {
                        _mm_storeu_pd(zs->iwOut + j + i, _mm_unpackhi_pd(q[i], q[i + 1]));
                    }
                }
            }
            else
            {
                // A partial step stores pixel by pixel, so that nothing is written past the run's
                // end in zOut or iwOut.
                for (u32 i = 0; i < rem; i++)
                {
                    _mm_store_sd(zs->zOut + j + i, q[i]);
                    if constexpr (WithIw)
                    {
                        _mm_storeh_pd(zs->iwOut + j + i, q[i]);
                    }
                }
            }
            // A partial step moves on by rem only, so that zs ends exactly n additions on: for n =
            // 11 the second step has a rem of 3 and takes q[3], not q[8].
            zw = q[rem < 8 ? rem : 8];
        }
        // A group without attributes has only the depth chain to run, as when GXLanesStep is
        // called with a count of 0 and zs given.
        if constexpr (k == 0)
        {
            continue;
        }
        // r[i]: the attributes after i more steps.
        __m256 r[9];
        r[0] = c;
#pragma GCC unroll 8
        for (int i = 0; i < 8; i++)
        {
            r[i + 1] = _mm256_add_ps(r[i], dd);
        }
        // The transpose starts here, from a register a pixel to a register an attribute. The
        // unpacks interleave pixels in pairs, and the shuffles gather four pixels of one attribute
        // in each 128-bit half, so u0 holds attributes 0 and 4 of pixels 0 to 3 and u4 the same of
        // pixels 4 to 7.
        const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
        const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
        const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
        const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
        const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
        const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
        const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
        const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
        // The halves are joined across the two sets of four pixels: 0x20 takes the low halves, for
        // attributes 0 to 3, and 0x31 the high ones, for 4 to 7. a[i] is then attribute i for
        // eight pixels in order.
        const __m256 a[8] = {_mm256_permute2f128_ps(u0, u4, 0x20), _mm256_permute2f128_ps(u1, u5, 0x20),
                             _mm256_permute2f128_ps(u2, u6, 0x20), _mm256_permute2f128_ps(u3, u7, 0x20),
                             _mm256_permute2f128_ps(u0, u4, 0x31), _mm256_permute2f128_ps(u1, u5, 0x31),
                             _mm256_permute2f128_ps(u2, u6, 0x31), _mm256_permute2f128_ps(u3, u7, 0x31)};
#pragma GCC unroll 8
        // Only the k attributes in use are stored; the remaining rows of out may not exist.
        for (u32 i = 0; i < k; i++)
        {
            StoreF(o + size_t(i) * stride + j, a[i], rem);
        }
        // As with the depth, a partial step leaves the attributes rem additions on, which is the
        // value cur must end with.
        c = r[rem < 8 ? rem : 8];
    }
    if constexpr (k != 0)
    {
        // Written through the attribute mask, so that floats after the group's last attribute are
        // not overwritten.
        _mm256_maskstore_ps(cur, lanes, c);
    }
    if constexpr (WithDepth)
    {
        // Both values go back even where WithIw is false, since 1/w is stepped whether or not it
        // is kept.
        zs->z = _mm_cvtsd_f64(zw);
        zs->iw = _mm_cvtsd_f64(_mm_unpackhi_pd(zw, zw));
    }
}

using StepGroupFunc = void (*)(f32*, const f32*, u32, f32*, u32, GXLanesDepthStep*);

// Indexed by the number of attributes in the group, 0 to 8. Entry 0 is reached only with depth, as
// the loop for later groups always has at least one attribute left.
template <bool WithDepth, bool WithIw>
constexpr StepGroupFunc kStepGroup[9] = {
    StepGroupAvx2<WithDepth, 0, WithIw>, StepGroupAvx2<WithDepth, 1, WithIw>, StepGroupAvx2<WithDepth, 2, WithIw>,
    StepGroupAvx2<WithDepth, 3, WithIw>, StepGroupAvx2<WithDepth, 4, WithIw>, StepGroupAvx2<WithDepth, 5, WithIw>,
    StepGroupAvx2<WithDepth, 6, WithIw>, StepGroupAvx2<WithDepth, 7, WithIw>, StepGroupAvx2<WithDepth, 8, WithIw>};

GX_AVX2 void StepAvx2(f32* cur, const f32* d, u32 count, u32 n, f32* out, u32 stride, GXLanesDepthStep* zs)
{
    u32 g = 0;
    if (zs != nullptr)
    {
        // The depth chain runs once, with the first group. For a count of 11 this call takes eight
        // attributes and the loop below the last three; for 8 or fewer the loop does not run.
        const u32 k = count < 8 ? count : 8;
        (zs->iwOut != nullptr ? kStepGroup<true, true> : kStepGroup<true, false>)[k](cur, d, n, out, stride, zs);
        g = 8;
    }
    for (; g < count; g += 8)
    {
        const u32 k = count - g < 8 ? count - g : 8;
        // cur, d and the output rows move on together by g. Null is passed for zs because these
        // groups must not step the depth a second time.
        kStepGroup<false, false>[k](cur + g, d + g, n, out + size_t(g) * stride, stride, nullptr);
    }
}

GX_AVX2 u32 ReciprocalAvx2(const f64* iw, u32 n, f64* inv, f32* w)
{
    const __m256d one = _mm256_set1_pd(1.0), zero = _mm256_setzero_pd();
    u32 j = 0;
    for (; j < n; j += 4)
    {
        const u32 rem = n - j;
        const __m256d x = LoadD(iw + j, rem);
        const __m256d q = _mm256_div_pd(one, x);
        // Clears the quotient where x is 0 of either sign, so the infinity of the division never
        // reaches inv or w. The comparison is false for a NaN, which is kept. Lanes past rem were
        // loaded as 0 and end as 0 too.
        const __m256d r = _mm256_andnot_pd(_mm256_cmp_pd(x, zero, _CMP_EQ_OQ), q);
        StoreD(inv + j, r, rem);
        // w is narrowed from the finished reciprocal, in the same order as the plain loop, not
        // divided again in single precision.
        StoreF4(w + j, _mm256_cvtpd_ps(r), rem);
    }
    // All n pixels are done, the partial step included, so the caller's plain loop has none left.
    // The other stages that return n rely on the same arrangement.
    return n;
}

GX_AVX2 u32 ScaleAvx2(f32* a, const f32* w, u32 n)
{
    u32 j = 0;
    for (; j < n; j += 8)
    {
        const u32 rem = n - j;
        // The product goes back over its own input, so a second call on the same run would scale
        // it twice.
        StoreF(a + j, _mm256_mul_ps(LoadF(a + j, rem), LoadF(w + j, rem)), rem);
    }
    return n;
}

GX_AVX2 u32 ChannelAvx2(const f32* c, const f32* w, u32 n, s32* out)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256i lo = _mm256_setzero_si256(), hi = _mm256_set1_epi32(255);
    u32 j = 0;
    for (; j < n; j += 8)
    {
        const u32 rem = n - j;
        __m256 v = LoadF(c + j, rem);
        if (w != nullptr)
        {
            v = _mm256_mul_ps(v, LoadF(w + j, rem));
        }
        // Truncates towards zero, like the plain form's cast; a rounding conversion on top of the
        // added half would round twice. Adding the half after the product with w matters as well,
        // since the half must not be scaled.
        const __m256i i = _mm256_cvttps_epi32(_mm256_add_ps(v, half));
        StoreI(out + j, _mm256_min_epi32(_mm256_max_epi32(i, lo), hi), rem);
    }
    return n;
}

GX_AVX2 u32 DepthAvx2(const f64* z, u32 n, u32* zq)
{
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d scale = _mm256_set1_pd(f64(GX_MAX_Z24)), half = _mm256_set1_pd(0.5);
    u32 j = 0;
    for (; j < n; j += 4)
    {
        const u32 rem = n - j;
        // The order of operands decides what a NaN becomes: with zero second, max gives 0. With
        // the operands the other way round, the NaN would come through max and min would turn it
        // into 1, the far end of the range.
        const __m256d zc = _mm256_min_pd(_mm256_max_pd(LoadD(z + j, rem), zero), one);
        StoreI4(zq + j, _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(zc, scale), half)), rem);
    }
    return n;
}

GX_AVX2 u32 FogLinearAvx2(const f64* ze, const f64* gate, u32 n, f64 start, f64 scale, s32* out)
{
    const __m256d vs = _mm256_set1_pd(start), vk = _mm256_set1_pd(scale);
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d k256 = _mm256_set1_pd(256.0), half = _mm256_set1_pd(0.5), far = _mm256_set1_pd(1.0e30);
    u32 j = 0;
    for (; j < n; j += 4)
    {
        const u32 rem = n - j;
        __m256d e = LoadD(ze + j, rem);
        if (gate != nullptr)
        {
            const __m256d in = _mm256_cmp_pd(LoadD(gate + j, rem), zero, _CMP_GT_OQ);
            // The gate comparison is false for a NaN as well as for 0 and below, so those lanes
            // take far. Lanes past rem load a gate of 0 and also take it, but are not stored.
            e = _mm256_blendv_pd(far, e, in);
        }
        __m256d x = _mm256_mul_pd(_mm256_sub_pd(e, vs), vk);
        x = _mm256_min_pd(_mm256_max_pd(x, zero), one);
        StoreI4(out + j, _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(x, k256), half)), rem);
    }
    return n;
}

// The steps of a pixel that the stages below share with ShadeAvx2, which
// runs them all in one loop.
//
// The 24-bit depths of eight pixels, z[0 .. rem) read.
GX_AVX2 inline __m256i DepthOf8(const f64* z, u32 rem)
{
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d scale = _mm256_set1_pd(f64(GX_MAX_Z24)), half = _mm256_set1_pd(0.5);
    const __m256d z0 = _mm256_min_pd(_mm256_max_pd(LoadD(z, rem), zero), one);
    // For a rem of 4 or less the second half must read nothing. Without the test, 3 - 4 would wrap
    // round as unsigned to a huge count, and the load would take four whole doubles past the run.
    const __m256d z1 = _mm256_min_pd(_mm256_max_pd(LoadD(z + 4, rem > 4 ? rem - 4 : 0), zero), one);
    const __m128i q0 = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(z0, scale), half));
    const __m128i q1 = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(z1, scale), half));
    // The high half is the first argument, so q0 ends up in lanes 0 to 3, in pixel order.
    return _mm256_set_m128i(q1, q0);
}

// The depth compare's lanes where func (1 less, 2 equal, 4 greater) passes,
// the depths compared unsigned.
struct DepthCompare8
{
    // Whole-lane masks made once a run, so the test of each step needs no branch on func.
    __m256i lt, eq, gt;
    GX_AVX2 explicit DepthCompare8(u32 func)
    {
        const __m256i all = _mm256_set1_epi32(-1), none = _mm256_setzero_si256();
        lt = (func & 1) != 0 ? all : none;
        eq = (func & 2) != 0 ? all : none;
        gt = (func & 4) != 0 ? all : none;
    }
    GX_AVX2 __m256i Pass(__m256i z, __m256i d) const
    {
        // AVX2 compares 32-bit lanes as signed only. Flipping the top bit maps the unsigned order
        // onto the signed one: 0x7FFFFFFF becomes -1 and 0x80000000 becomes 0, so the second stays
        // the greater. Equality needs no such step.
        const __m256i bias = _mm256_set1_epi32(s32(0x80000000u));
        const __m256i zb = _mm256_xor_si256(z, bias), db = _mm256_xor_si256(d, bias);
        // Each relation is worked out and then kept only where func asks for it: for func 3 the lt
        // and eq masks are all ones and gt is zero, so greater depths fail.
        return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi32(db, zb), lt),
                                               _mm256_and_si256(_mm256_cmpeq_epi32(z, d), eq)),
                               _mm256_and_si256(_mm256_cmpgt_epi32(zb, db), gt));
    }
};

// The bits of the lanes that pass, of the first rem.
GX_AVX2 inline u32 PassBits8(__m256i pass, u32 rem)
{
    // Lanes past rem hold zeros for both depths, which would count as equal and could pass, so
    // their bits are cut off: a rem of 3 keeps 0b111. The test for 8 also keeps the shift below
    // the width of u32, as rem can be as large as the run.
    const u32 on = rem >= 8 ? 0xFFu : (1u << rem) - 1u;
    return u32(_mm256_movemask_ps(_mm256_castsi256_ps(pass))) & on;
}

// Eight texels' channels into four registers, rem of them read (a partial
// step's from a copy with zeros after them, made only then: clearing it
// costs as much as the step): the 4 x 4 transposes of the halves give the
// pixels in the order 0 2 4 6 1 3 5 7, which the permutation puts back.
GX_AVX2 inline void TexelChannels8(const GXTexel* tex, u32 rem, __m256i ch[4])
{
    alignas(32) GXTexel part[8];
    const GXTexel* src = tex;
    if (rem < 8)
    {
        std::memset(part, 0, sizeof(part));
        // Only rem texels are copied, so the sample array may end with the run. The zeros put in
        // behind them end up in lanes that are never stored.
        std::memcpy(part, src, rem * sizeof(GXTexel));
        src = part;
    }
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i* const t = reinterpret_cast<const __m256i*>(src);
    // Relies on a GXTexel being four 32-bit channels, so that each register holds two whole
    // texels: v0 has texels 0 and 1, v1 has 2 and 3. A change to that record would break these
    // loads.
    const __m256i v0 = _mm256_loadu_si256(t + 0), v1 = _mm256_loadu_si256(t + 1);
    const __m256i v2 = _mm256_loadu_si256(t + 2), v3 = _mm256_loadu_si256(t + 3);
    const __m256i a = _mm256_unpacklo_epi32(v0, v1), b = _mm256_unpackhi_epi32(v0, v1);
    const __m256i c = _mm256_unpacklo_epi32(v2, v3), d = _mm256_unpackhi_epi32(v2, v3);
    // After the 64-bit unpack the register holds the pixels 0 2 4 6 in its low half and 1 3 5 7 in
    // its high half, and order picks lanes 0, 4, 1, 5 and so on to interleave them.
    ch[0] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(a, c), order);
    ch[1] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(a, c), order);
    ch[2] = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(b, d), order);
    ch[3] = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(b, d), order);
}

// Fog f (0 .. 256, where fogged) towards the colour fc, and the channels
// packed: alpha, red, green, blue from the high byte down.
GX_AVX2 inline __m256i FogPack8(__m256i ch[4], bool fogged, __m256i f, const __m256i fc[3])
{
    if (fogged)
    {
#pragma GCC unroll 3
        for (int k = 0; k < 3; k++)
        {
            // The difference can be negative, so the shift has to be the arithmetic one. From 55
            // towards 255 with f = 64: 200 * 64 >> 8 = 50, giving 105. ch is changed in place, and
            // alpha in ch[3] is not fogged.
            const __m256i d = _mm256_mullo_epi32(_mm256_sub_epi32(fc[k], ch[k]), f);
            ch[k] = _mm256_add_epi32(ch[k], _mm256_srai_epi32(d, 8));
        }
    }
    // The channels are shifted and or'ed without masking, so they must be within 0 .. 255 on
    // entry. An f within 0 .. 256 keeps the fogged ones there.
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(ch[3], 24), _mm256_slli_epi32(ch[0], 16)),
                           _mm256_or_si256(_mm256_slli_epi32(ch[1], 8), ch[2]));
}

// Div255 in lanes: (x + 128 + ((x + 128) >> 8)) >> 8.
GX_AVX2 inline __m256i Div255Lanes(__m256i x)
{
    // Rounds to the nearest: 128 * 200 = 25600 gives y = 25728, then (25728 + 100) >> 8 = 100. 255
    // * 255 gives 255, so modulating by full white leaves a texel unchanged.
    const __m256i y = _mm256_add_epi32(x, _mm256_set1_epi32(128));
    return _mm256_srai_epi32(_mm256_add_epi32(y, _mm256_srai_epi32(y, 8)), 8);
}

GX_AVX2 u32 PackAvx2(u32 tev, const GXTexel* tex, const s32* const ras[4], const s32* fog, const s32 fogColor[3], u32 n,
                     u32* packed)
{
    // Read whether or not there is fog, so fogColor must point at three values even when fog is
    // null.
    const __m256i fc[3] = {_mm256_set1_epi32(fogColor[0]), _mm256_set1_epi32(fogColor[1]),
                           _mm256_set1_epi32(fogColor[2])};
    u32 j = 0;
    for (; j < n; j += 8)
    {
        const u32 rem = n - j;
        __m256i ch[4];
        if (tev != 0)
        {
            TexelChannels8(tex + j, rem, ch);
            if (tev == 2)
            {
                for (int k = 0; k < 4; k++)
                {
                    ch[k] = Div255Lanes(_mm256_mullo_epi32(ch[k], LoadI(ras[k] + j, rem)));
                }
            }
        }
        else
        {
            for (int k = 0; k < 4; k++)
            {
                ch[k] = LoadI(ras[k] + j, rem);
            }
        }
        // Without fog the zeros only fill the argument; FogPack8 skips the fog arithmetic then.
        const __m256i f = fog != nullptr ? LoadI(fog + j, rem) : _mm256_setzero_si256();
        StoreI(packed + j, FogPack8(ch, fog != nullptr, f, fc), rem);
    }
    return n;
}

GX_AVX2 u32 DepthWriteAvx2(u32* color, u32* depth, const u32* packed, const u32* zq, u32 n, u32 func, bool zUpdate,
                           u32 mask, u32& passed)
{
    const __m256i vmask = _mm256_set1_epi32(s32(mask));
    const DepthCompare8 compare(func);
    // Kept apart from the test's result, so that with zUpdate off a passing pixel still gets its
    // colour while its old depth is stored back.
    const __m256i upd = _mm256_set1_epi32(zUpdate ? -1 : 0);
    u32 j = 0, count = 0;
    for (; j < n; j += 8)
    {
        const u32 rem = n - j;
        const __m256i dst = LoadI(color + j, rem);
        const __m256i src = LoadI(packed + j, rem);
        // The bits under mask come from the source and the rest from the destination, so a channel
        // masked off keeps its old value even where the pixel passes.
        const __m256i put = _mm256_or_si256(_mm256_and_si256(src, vmask), _mm256_andnot_si256(vmask, dst));
        if (depth == nullptr)
        {
            StoreI(color + j, put, rem);
            continue;
        }
        const __m256i d = LoadI(depth + j, rem);
        const __m256i z = LoadI(zq + j, rem);
        const __m256i pass = compare.Pass(z, d);
        // The select works by bytes, which is sound here because each lane of the mask is all ones
        // or all zeros.
        StoreI(depth + j, _mm256_blendv_epi8(d, z, _mm256_and_si256(pass, upd)), rem);
        StoreI(color + j, _mm256_blendv_epi8(dst, put, pass), rem);
        count += u32(__builtin_popcount(PassBits8(pass, rem)));
    }
    // The loop counts nothing without a depth buffer, so the number is put in here: all n pixels
    // were written.
    passed = depth == nullptr ? n : count;
    return n;
}
GX_AVX2 u32 DepthTestAvx2(u32* depth, const u32* zq, u32 n, u32 func, bool zUpdate, u32* passOut, u32& passed)
{
    const DepthCompare8 compare(func);
    const __m256i upd = _mm256_set1_epi32(zUpdate ? -1 : 0);
    u32 j = 0, count = 0;
    for (; j < n; j += 8)
    {
        const u32 rem = n - j;
        const __m256i d = LoadI(depth + j, rem);
        const __m256i z = LoadI(zq + j, rem);
        const __m256i pass = compare.Pass(z, d);
        StoreI(depth + j, _mm256_blendv_epi8(d, z, _mm256_and_si256(pass, upd)), rem);
        // Stored as whole-lane masks, the form in which BlendWriteAvx2 uses them for its select.
        StoreI(passOut + j, pass, rem);
        count += u32(__builtin_popcount(PassBits8(pass, rem)));
    }
    passed = count;
    return n;
}

GX_AVX2 u32 DepthSpanAvx2(const f64* z, const u32* depth, u32 n, u32 func, u32& first, u32& end, u32* zq, u32* passOut)
{
    const DepthCompare8 compare(func);
    PassedSpan span;
    for (u32 j = 0; j < n; j += 8)
    {
        const u32 rem = n - j;
        const __m256i q = DepthOf8(z + j, rem);
        const __m256i pass = compare.Pass(q, LoadI(depth + j, rem));
        // The same condition as in the plain form covers both arrays, so zq and passOut are given
        // together or not at all.
        if (zq != nullptr)
        {
            StoreI(zq + j, q, rem);
            StoreI(passOut + j, pass, rem);
        }
        const u32 bits = PassBits8(pass, rem);
        // Bit i of bits stands for pixel j + i. The steps go in from left to right, and End fills
        // first and end and gives the count.
        span.Add(j, bits);
    }
    return span.End(first, end);
}

// A blend factor of one channel in lanes: sc, dc the channel's source and
// destination, sa, da the alphas.
GX_AVX2 inline __m256i FactorAvx2(u8 f, bool isSrc, __m256i sc, __m256i dc, __m256i sa, __m256i da)
{
    // With channels and alphas within 0 .. 255, each factor is too, the inverse ones included,
    // which the bound on the sum in Blend8 depends on.
    const __m256i k255 = _mm256_set1_epi32(255);
    switch (f)
    {
    case GX_BL_ZERO:
        return _mm256_setzero_si256();
    case GX_BL_ONE:
        return k255;
    case GX_BL_SRCCLR:
        return isSrc ? dc : sc;
    case GX_BL_INVSRCCLR:
        return _mm256_sub_epi32(k255, isSrc ? dc : sc);
    case GX_BL_SRCALPHA:
        return sa;
    case GX_BL_INVSRCALPHA:
        return _mm256_sub_epi32(k255, sa);
    case GX_BL_DSTALPHA:
        return da;
    default:
        return _mm256_sub_epi32(k255, da);
    }
}

// The blend of a step's packed colours src over dst, channel by channel:
// each sum x = s * fs + d * fd + 127 is below 2^17, where
// (x + 1 + ((x + 1 + (x >> 8)) >> 8)) >> 8 is x / 255.
GX_AVX2 inline __m256i Blend8(__m256i src, __m256i dst, u8 srcFactor, u8 dstFactor)
{
    const __m256i low = _mm256_set1_epi32(255), k127 = _mm256_set1_epi32(127), one = _mm256_set1_epi32(1);
    const __m256i sa = _mm256_srli_epi32(src, 24), da = _mm256_srli_epi32(dst, 24);
    __m256i out = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (int k = 0; k < 4; k++)
    {
        const __m256i sc = _mm256_and_si256(_mm256_srli_epi32(src, 8 * k), low);
        const __m256i dc = _mm256_and_si256(_mm256_srli_epi32(dst, 8 * k), low);
        const __m256i fs = FactorAvx2(srcFactor, true, sc, dc, sa, da);
        const __m256i fd = FactorAvx2(dstFactor, false, sc, dc, sa, da);
        // At most 2 * 255 * 255 + 127 = 130177, reached with both factors and both channels at
        // 255, so the sum stays below 2^17.
        const __m256i x =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(sc, fs), _mm256_mullo_epi32(dc, fd)), k127);
        const __m256i x1 = _mm256_add_epi32(x, one);
        // Traced for x = 38427: x + 1 is 38428 and x >> 8 is 150, their sum 38578 shifted is 150,
        // and (38428 + 150) >> 8 is 150, as 38427 / 255 gives.
        const __m256i q = _mm256_srli_epi32(
            _mm256_add_epi32(x1, _mm256_srli_epi32(_mm256_add_epi32(x1, _mm256_srli_epi32(x, 8)), 8)), 8);
        // Clamped before the shift: a sum of up to 510 would otherwise carry into the channel
        // above.
        out = _mm256_or_si256(out, _mm256_slli_epi32(_mm256_min_epi32(q, low), 8 * k));
    }
    return out;
}

GX_AVX2 u32 BlendWriteAvx2(u32* color, const u32* src, const u32* pass, u32 n, u8 srcFactor, u8 dstFactor,
                           bool dstAlphaOn, u32 dstAlpha, u32 mask)
{
    const __m256i vmask = _mm256_set1_epi32(s32(mask));
    const __m256i alphaBits = _mm256_set1_epi32(s32(dstAlpha << 24));
    u32 j = 0;
    for (; j < n; j += 8)
    {
        const u32 rem = n - j;
        const __m256i dst = LoadI(color + j, rem);
        __m256i out = Blend8(LoadI(src + j, rem), dst, srcFactor, dstFactor);
        if (dstAlphaOn)
        {
            // The constant alpha takes the place of the blended one before the mask is applied,
            // the same order as in the plain form.
            out = _mm256_or_si256(_mm256_and_si256(out, _mm256_set1_epi32(0x00FFFFFF)), alphaBits);
        }
        __m256i put = _mm256_or_si256(_mm256_and_si256(out, vmask), _mm256_andnot_si256(vmask, dst));
        if (pass != nullptr)
        {
            // A pixel that failed gets its own old colour stored back, where the plain form skips
            // it. The memory ends the same.
            put = _mm256_blendv_epi8(dst, put, LoadI(pass + j, rem));
        }
        StoreI(color + j, put, rem);
    }
    return n;
}

// GXLanesShade for one state: eight pixels a step, every value of a pixel
// in registers from its stepped attributes to its write.
template <u32 Tev, bool Fog, bool Persp, bool Depth, bool Blend>
GX_AVX2 u32 ShadeAvx2(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
    const __m256i low = _mm256_set1_epi32(255), zeroI = _mm256_setzero_si256();
    const __m256 half = _mm256_set1_ps(0.5f);
    // As in PackAvx2, r.fogColor is read in the forms without fog too and must not be null.
    const __m256i fc[3] = {_mm256_set1_epi32(r.fogColor[0]), _mm256_set1_epi32(r.fogColor[1]),
                           _mm256_set1_epi32(r.fogColor[2])};
    const __m256i vmask = _mm256_set1_epi32(s32(r.mask));
    const __m256i all = _mm256_set1_epi32(-1);
    const DepthCompare8 compare(r.func);
    const __m256i upd = r.zUpdate ? all : zeroI;
    const __m256i alphaBits = _mm256_set1_epi32(s32(r.dstAlpha << 24));
    u32 count = 0;
    for (u32 j = 0; j < n; j += 8)
    {
        const u32 rem = n - j;
        __m256i ch[4];
        // A null channel in r.col stays at these zeros, which under modulation makes that channel
        // of the texel 0.
        __m256i ras[4] = {zeroI, zeroI, zeroI, zeroI};
        // Replacing with the texel uses no colour, so for Tev 1 neither r.col nor r.w is read.
        if constexpr (Tev != 1)
        {
            // A filler value: wv is used only where Persp is set, and is then loaded from r.w.
            __m256 wv = half;
            if constexpr (Persp)
            {
                wv = LoadF(r.w + j, rem);
            }
#pragma GCC unroll 4
            for (int k = 0; k < 4; k++)
            {
                if (r.col[k] != nullptr)
                {
                    __m256 v = LoadF(r.col[k] + j, rem);
                    if constexpr (Persp)
                    {
                        v = _mm256_mul_ps(v, wv);
                    }
                    const __m256i i = _mm256_cvttps_epi32(_mm256_add_ps(v, half));
                    ras[k] = _mm256_min_epi32(_mm256_max_epi32(i, zeroI), low);
                }
            }
        }
        if constexpr (Tev != 0)
        {
            TexelChannels8(r.tex + j, rem, ch);
            if constexpr (Tev == 2)
            {
#pragma GCC unroll 4
                for (int k = 0; k < 4; k++)
                {
                    ch[k] = Div255Lanes(_mm256_mullo_epi32(ch[k], ras[k]));
                }
            }
        }
        else
        {
#pragma GCC unroll 4
            for (int k = 0; k < 4; k++)
            {
                ch[k] = ras[k];
            }
        }
        // Fog is a template constant, so r.fog is not touched in the forms where it is null.
        const __m256i src = FogPack8(ch, Fog, Fog ? LoadI(r.fog + j, rem) : zeroI, fc);
        __m256i pass = all;
        if constexpr (Depth)
        {
            const __m256i d = LoadI(depth + j, rem);
            __m256i z;
            // The kept results hold only while the depth buffer is unchanged since
            // GXLanesDepthSpan read it, and for the same func, as r.func is not looked at on this
            // path. r.pass must be given along with r.zq.
            if (r.zq != nullptr)
            {
                // Tested already, against the same depths.
                z = LoadI(r.zq + j, rem);
                pass = LoadI(r.pass + j, rem);
            }
            else
            {
                z = DepthOf8(r.z + j, rem);
                pass = compare.Pass(z, d);
            }
            StoreI(depth + j, _mm256_blendv_epi8(d, z, _mm256_and_si256(pass, upd)), rem);
            // Masked by rem, since the spare lanes of a freshly compared step hold equal zeros and
            // might pass.
            count += u32(__builtin_popcount(PassBits8(pass, rem)));
        }
        const __m256i dst = LoadI(color + j, rem);
        __m256i out = src;
        if constexpr (Blend)
        {
            // The blend is worked out for all eight lanes, failing ones included; the select at
            // the store below drops the results that must not be seen.
            out = Blend8(src, dst, r.srcFactor, r.dstFactor);
            if (r.dstAlphaOn)
            {
                out = _mm256_or_si256(_mm256_and_si256(out, _mm256_set1_epi32(0x00FFFFFF)), alphaBits);
            }
        }
        const __m256i put = _mm256_or_si256(_mm256_and_si256(out, vmask), _mm256_andnot_si256(vmask, dst));
        StoreI(color + j, Depth ? _mm256_blendv_epi8(dst, put, pass) : put, rem);
    }
    // Without depth no pixel can fail, so nothing was counted and the whole run is reported.
    return Depth ? count : n;
}

template <u32... I>
constexpr ShadeTable ShadeAvx2Table(std::integer_sequence<u32, I...>)
{
    // Undoes the index built in GXLanesShade. Depth is bit 0 and blend bit 1, though the template
    // lists Depth before Blend. Entry 41 is 2 * 16 + 8 + 1: modulate, fog, no perspective, depth,
    // no blend.
    return {{ShadeAvx2<I / 16, (I & 8) != 0, (I & 4) != 0, (I & 1) != 0, (I & 2) != 0>...}};
}
// Three values of Tev times sixteen combinations of the four switches give the 48 entries.
const ShadeTable kShade = ShadeAvx2Table(std::make_integer_sequence<u32, 48>());
} // namespace gxlanes
#endif
