// The span loops' per-pixel stages in vector lanes (see GXSpanLanes.h).
// Each stage has an AVX2 form, eight pixels a step (four for the doubles),
// the last step of a run in part of the lanes, and the plain form for a
// processor without AVX2. The lanes round as the scalar operations do
// (IEEE operations and conversions; a fused multiply-add only where it
// rounds as the plain operations do: the AVX-512 reciprocal's correctly
// rounded refinement, the fog's exact x * 256 + 0.5), and MAXPD / MINPD
// give their second operand for a NaN as the scalar selects do.

#include "GXSpanLanes.h"

#include "GXTev.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "GXIntrinsics.h"

#if defined(__x86_64__)
#define GX_LANES_AVX2 1
#else
#define GX_LANES_AVX2 0
#endif

namespace
{
#if GX_LANES_AVX2
// The widest lanes the processor has: 2 AVX-512 (F, BW, VL and DQ), 1
// AVX2, 0 none. Read at static initialisation, so the processor's features
// are read first.
u32 TopLevel()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq"))
    {
        return 2;
    }
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}
const u32 kTopLevel = TopLevel();

#define GX_AVX2 __attribute__((target("avx2")))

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

// A run's last step may be partial: its loads and stores take the first
// rem lanes (the others read as 0 and are not written), so a run ends in
// the lanes too.
GX_AVX2 inline __m256i Lanes8(u32 rem)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(s32(rem)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
GX_AVX2 inline __m128i Lanes4(u32 rem)
{
    return _mm_cmpgt_epi32(_mm_set1_epi32(s32(rem)), _mm_setr_epi32(0, 1, 2, 3));
}
GX_AVX2 inline __m256i LoadI(const void* p, u32 rem)
{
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
    const __m256i lanes = Lanes8(k);
    __m256 c = _mm256_maskload_ps(cur, lanes);
    const __m256 dd = _mm256_maskload_ps(d, lanes);
    __m128d zw = _mm_setzero_pd(), dzw = _mm_setzero_pd();
    if constexpr (WithDepth)
    {
        zw = _mm_setr_pd(zs->z, zs->iw);
        dzw = _mm_setr_pd(zs->dz, zs->diw);
    }
    for (u32 j = 0; j < n; j += 8)
    {
        const u32 rem = n - j;
        if constexpr (WithDepth)
        {
            __m128d q[9];
            q[0] = zw;
#pragma GCC unroll 8
            for (int i = 0; i < 8; i++)
            {
                q[i + 1] = _mm_add_pd(q[i], dzw);
            }
            if (rem >= 8)
            {
#pragma GCC unroll 4
                for (int i = 0; i < 8; i += 2)
                {
                    _mm_storeu_pd(zs->zOut + j + i, _mm_unpacklo_pd(q[i], q[i + 1]));
                    if constexpr (WithIw)
                    {
                        _mm_storeu_pd(zs->iwOut + j + i, _mm_unpackhi_pd(q[i], q[i + 1]));
                    }
                }
            }
            else
            {
                for (u32 i = 0; i < rem; i++)
                {
                    _mm_store_sd(zs->zOut + j + i, q[i]);
                    if constexpr (WithIw)
                    {
                        _mm_storeh_pd(zs->iwOut + j + i, q[i]);
                    }
                }
            }
            zw = q[rem < 8 ? rem : 8];
        }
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
        const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
        const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
        const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
        const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
        const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
        const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
        const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
        const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
        const __m256 a[8] = {_mm256_permute2f128_ps(u0, u4, 0x20), _mm256_permute2f128_ps(u1, u5, 0x20),
                             _mm256_permute2f128_ps(u2, u6, 0x20), _mm256_permute2f128_ps(u3, u7, 0x20),
                             _mm256_permute2f128_ps(u0, u4, 0x31), _mm256_permute2f128_ps(u1, u5, 0x31),
                             _mm256_permute2f128_ps(u2, u6, 0x31), _mm256_permute2f128_ps(u3, u7, 0x31)};
#pragma GCC unroll 8
        for (u32 i = 0; i < k; i++)
        {
            StoreF(o + size_t(i) * stride + j, a[i], rem);
        }
        c = r[rem < 8 ? rem : 8];
    }
    if constexpr (k != 0)
    {
        _mm256_maskstore_ps(cur, lanes, c);
    }
    if constexpr (WithDepth)
    {
        zs->z = _mm_cvtsd_f64(zw);
        zs->iw = _mm_cvtsd_f64(_mm_unpackhi_pd(zw, zw));
    }
}

using StepGroupFunc = void (*)(f32*, const f32*, u32, f32*, u32, GXLanesDepthStep*);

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
        const u32 k = count < 8 ? count : 8;
        (zs->iwOut != nullptr ? kStepGroup<true, true> : kStepGroup<true, false>)[k](cur, d, n, out, stride, zs);
        g = 8;
    }
    for (; g < count; g += 8)
    {
        const u32 k = count - g < 8 ? count - g : 8;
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
        const __m256d r = _mm256_andnot_pd(_mm256_cmp_pd(x, zero, _CMP_EQ_OQ), q);
        StoreD(inv + j, r, rem);
        StoreF4(w + j, _mm256_cvtpd_ps(r), rem);
    }
    return n;
}

GX_AVX2 u32 ScaleAvx2(f32* a, const f32* w, u32 n)
{
    u32 j = 0;
    for (; j < n; j += 8)
    {
        const u32 rem = n - j;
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
    const __m256d z1 = _mm256_min_pd(_mm256_max_pd(LoadD(z + 4, rem > 4 ? rem - 4 : 0), zero), one);
    const __m128i q0 = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(z0, scale), half));
    const __m128i q1 = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(z1, scale), half));
    return _mm256_set_m128i(q1, q0);
}

// The depth compare's lanes where func (1 less, 2 equal, 4 greater) passes,
// the depths compared unsigned.
struct DepthCompare8
{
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
        const __m256i bias = _mm256_set1_epi32(s32(0x80000000u));
        const __m256i zb = _mm256_xor_si256(z, bias), db = _mm256_xor_si256(d, bias);
        return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi32(db, zb), lt),
                                               _mm256_and_si256(_mm256_cmpeq_epi32(z, d), eq)),
                               _mm256_and_si256(_mm256_cmpgt_epi32(zb, db), gt));
    }
};

// The bits of the lanes that pass, of the first rem.
GX_AVX2 inline u32 PassBits8(__m256i pass, u32 rem)
{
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
        std::memcpy(part, src, rem * sizeof(GXTexel));
        src = part;
    }
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i* const t = reinterpret_cast<const __m256i*>(src);
    const __m256i v0 = _mm256_loadu_si256(t + 0), v1 = _mm256_loadu_si256(t + 1);
    const __m256i v2 = _mm256_loadu_si256(t + 2), v3 = _mm256_loadu_si256(t + 3);
    const __m256i a = _mm256_unpacklo_epi32(v0, v1), b = _mm256_unpackhi_epi32(v0, v1);
    const __m256i c = _mm256_unpacklo_epi32(v2, v3), d = _mm256_unpackhi_epi32(v2, v3);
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
            const __m256i d = _mm256_mullo_epi32(_mm256_sub_epi32(fc[k], ch[k]), f);
            ch[k] = _mm256_add_epi32(ch[k], _mm256_srai_epi32(d, 8));
        }
    }
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(ch[3], 24), _mm256_slli_epi32(ch[0], 16)),
                           _mm256_or_si256(_mm256_slli_epi32(ch[1], 8), ch[2]));
}

// Div255 in lanes: (x + 128 + ((x + 128) >> 8)) >> 8.
GX_AVX2 inline __m256i Div255Lanes(__m256i x)
{
    const __m256i y = _mm256_add_epi32(x, _mm256_set1_epi32(128));
    return _mm256_srai_epi32(_mm256_add_epi32(y, _mm256_srai_epi32(y, 8)), 8);
}

GX_AVX2 u32 PackAvx2(u32 tev, const GXTexel* tex, const s32* const ras[4], const s32* fog, const s32 fogColor[3], u32 n,
                     u32* packed)
{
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
    const __m256i upd = _mm256_set1_epi32(zUpdate ? -1 : 0);
    u32 j = 0, count = 0;
    for (; j < n; j += 8)
    {
        const u32 rem = n - j;
        const __m256i dst = LoadI(color + j, rem);
        const __m256i src = LoadI(packed + j, rem);
        const __m256i put = _mm256_or_si256(_mm256_and_si256(src, vmask), _mm256_andnot_si256(vmask, dst));
        if (depth == nullptr)
        {
            StoreI(color + j, put, rem);
            continue;
        }
        const __m256i d = LoadI(depth + j, rem);
        const __m256i z = LoadI(zq + j, rem);
        const __m256i pass = compare.Pass(z, d);
        StoreI(depth + j, _mm256_blendv_epi8(d, z, _mm256_and_si256(pass, upd)), rem);
        StoreI(color + j, _mm256_blendv_epi8(dst, put, pass), rem);
        count += u32(__builtin_popcount(PassBits8(pass, rem)));
    }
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
        if (zq != nullptr)
        {
            StoreI(zq + j, q, rem);
            StoreI(passOut + j, pass, rem);
        }
        const u32 bits = PassBits8(pass, rem);
        span.Add(j, bits);
    }
    return span.End(first, end);
}

// A blend factor of one channel in lanes: sc, dc the channel's source and
// destination, sa, da the alphas.
GX_AVX2 inline __m256i FactorAvx2(u8 f, bool isSrc, __m256i sc, __m256i dc, __m256i sa, __m256i da)
{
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
        const __m256i x =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(sc, fs), _mm256_mullo_epi32(dc, fd)), k127);
        const __m256i x1 = _mm256_add_epi32(x, one);
        const __m256i q = _mm256_srli_epi32(
            _mm256_add_epi32(x1, _mm256_srli_epi32(_mm256_add_epi32(x1, _mm256_srli_epi32(x, 8)), 8)), 8);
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
            out = _mm256_or_si256(_mm256_and_si256(out, _mm256_set1_epi32(0x00FFFFFF)), alphaBits);
        }
        __m256i put = _mm256_or_si256(_mm256_and_si256(out, vmask), _mm256_andnot_si256(vmask, dst));
        if (pass != nullptr)
        {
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
        __m256i ras[4] = {zeroI, zeroI, zeroI, zeroI};
        if constexpr (Tev != 1)
        {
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
        const __m256i src = FogPack8(ch, Fog, Fog ? LoadI(r.fog + j, rem) : zeroI, fc);
        __m256i pass = all;
        if constexpr (Depth)
        {
            const __m256i d = LoadI(depth + j, rem);
            __m256i z;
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
            count += u32(__builtin_popcount(PassBits8(pass, rem)));
        }
        const __m256i dst = LoadI(color + j, rem);
        __m256i out = src;
        if constexpr (Blend)
        {
            out = Blend8(src, dst, r.srcFactor, r.dstFactor);
            if (r.dstAlphaOn)
            {
                out = _mm256_or_si256(_mm256_and_si256(out, _mm256_set1_epi32(0x00FFFFFF)), alphaBits);
            }
        }
        const __m256i put = _mm256_or_si256(_mm256_and_si256(out, vmask), _mm256_andnot_si256(vmask, dst));
        StoreI(color + j, Depth ? _mm256_blendv_epi8(dst, put, pass) : put, rem);
    }
    return Depth ? count : n;
}

using ShadeFunc = u32 (*)(const GXLanesShadeRun&, u32, u32*, u32*);

// The state's loops, each at tev * 16 + fog * 8 + perspective * 4 +
// blend * 2 + depth.
struct ShadeTable
{
    ShadeFunc at[48];
};

template <u32... I>
constexpr ShadeTable ShadeAvx2Table(std::integer_sequence<u32, I...>)
{
    return {{ShadeAvx2<I / 16, (I & 8) != 0, (I & 4) != 0, (I & 1) != 0, (I & 2) != 0>...}};
}
constexpr ShadeTable kShade = ShadeAvx2Table(std::make_integer_sequence<u32, 48>());
#undef GX_AVX2

// The same stages in AVX-512 lanes: sixteen pixels a step (eight for the
// doubles), the last step of a run under a lane mask, the operations and
// their order those of the AVX2 forms, so the bits are the same.
#define GX_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))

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
using DepthSpanFunc = u32 (*)(const f64*, const u32*, u32, u32&, u32&, u32*, u32*);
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
constexpr ShadeTable kShade512 = ShadeAvx512Table<Step16, false>(std::make_integer_sequence<u32, 48>());
constexpr ShadeTable kShadePacked512 = ShadeAvx512Table<Step16, true>(std::make_integer_sequence<u32, 48>());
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

constexpr ShadeTable kShade512x8 = ShadeAvx512Table<Step8, false>(std::make_integer_sequence<u32, 48>());
constexpr ShadeTable kShadePacked512x8 = ShadeAvx512Table<Step8, true>(std::make_integer_sequence<u32, 48>());
constexpr auto kDepthSpan512 = DepthSpanTable<Step16>(std::make_integer_sequence<u32, 8>());
// A run of eight or fewer takes one step of eight lanes.
constexpr auto kDepthSpan512x8 = DepthSpanTable<Step8>(std::make_integer_sequence<u32, 8>());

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
#undef GX_AVX512
#endif
} // namespace

#if GX_LANES_AVX2
u32 gGXLanesLevel = kTopLevel;
#else
u32 gGXLanesLevel = 0;
#endif

u32 GXLanesSetLevel(u32 level)
{
    const u32 was = gGXLanesLevel;
#if GX_LANES_AVX2
    gGXLanesLevel = level < kTopLevel ? level : kTopLevel;
#else
    (void)level;
#endif
    return was;
}

void GXLanesStep(f32* cur, const f32* d, u32 count, u32 n, f32* out, u32 stride, GXLanesDepthStep* zs)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        StepAvx2(cur, d, count, n, out, stride, zs);
        return;
    }
#endif
    for (u32 j = 0; j < n; j++)
    {
        if (zs != nullptr)
        {
            zs->zOut[j] = zs->z;
            zs->z += zs->dz;
            if (zs->iwOut != nullptr)
            {
                zs->iwOut[j] = zs->iw;
            }
            zs->iw += zs->diw;
        }
        for (u32 a = 0; a < count; a++)
        {
            out[size_t(a) * stride + j] = cur[a];
            cur[a] += d[a];
        }
    }
}

void GXLanesReciprocal(const f64* iw, u32 n, f64* inv, f32* w)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        ReciprocalAvx512(iw, n, inv, w);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        j = ReciprocalAvx2(iw, n, inv, w);
    }
#endif
    for (; j < n; j++)
    {
        const f64 q = 1.0 / iw[j];
        inv[j] = iw[j] == 0.0 ? 0.0 : q;
        w[j] = f32(inv[j]);
    }
}

void GXLanesScale(f32* a, const f32* w, u32 n)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        ScaleAvx512(a, w, n);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        j = ScaleAvx2(a, w, n);
    }
#endif
    for (; j < n; j++)
    {
        a[j] *= w[j];
    }
}

void GXLanesReciprocalScale(const f64* iw, u32 n, f64* inv, f32* w, f32* a, u32 count, u32 stride)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        ReciprocalScaleAvx512(iw, n, inv, w, a, count, stride);
        return;
    }
#endif
    GXLanesReciprocal(iw, n, inv, w);
    for (u32 k = 0; k < count; k++)
    {
        GXLanesScale(a + size_t(k) * stride, w, n);
    }
}

bool GXLanesReciprocalScaleFog(const f64* iw, u32 n, f32* w, f32* a, u32 count, u32 stride, f64 start, f64 scale,
                               s32* fog)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        ReciprocalScaleFogAvx512(iw, n, w, a, count, stride, start, scale, fog);
        return true;
    }
#endif
    (void)iw;
    (void)n;
    (void)w;
    (void)a;
    (void)count;
    (void)stride;
    (void)start;
    (void)scale;
    (void)fog;
    return false;
}

void GXLanesChannel(const f32* c, const f32* w, u32 n, s32* out)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = ChannelAvx2(c, w, n, out);
    }
#endif
    for (; j < n; j++)
    {
        const f32 v = w != nullptr ? c[j] * w[j] : c[j];
        const s32 i = s32(v + 0.5f);
        out[j] = i < 0 ? 0 : (i > 255 ? 255 : i);
    }
}

void GXLanesDepth(const f64* z, u32 n, u32* zq)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = DepthAvx2(z, n, zq);
    }
#endif
    for (; j < n; j++)
    {
        const f64 zz = z[j];
        const f64 zc = zz > 0.0 ? (zz < 1.0 ? zz : 1.0) : 0.0;
        zq[j] = u32(s32(zc * f64(GX_MAX_Z24) + 0.5));
    }
}

bool GXLanesDepthStepped(f64 z, f64 dz, u32 n, u32* zq)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        return DepthSteppedAvx512(z, dz, n, zq);
    }
#endif
    (void)z;
    (void)dz;
    (void)n;
    (void)zq;
    return false;
}

void GXLanesFogLinear(const f64* ze, const f64* gate, u32 n, f64 start, f64 scale, s32* out)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        FogLinearAvx512(ze, gate, n, start, scale, out);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        j = FogLinearAvx2(ze, gate, n, start, scale, out);
    }
#endif
    for (; j < n; j++)
    {
        const f64 e = gate != nullptr && !(gate[j] > 0.0) ? 1.0e30 : ze[j];
        f64 x = (e - start) * scale;
        x = x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0;
        out[j] = s32(x * 256.0 + 0.5);
    }
}

void GXLanesPack(u32 tev, const GXTexel* tex, const s32* const ras[4], const s32* fog, const s32 fogColor[3], u32 n,
                 u32* packed)
{
    using gxtev::Div255;
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = PackAvx2(tev, tex, ras, fog, fogColor, n, packed);
    }
#endif
    for (; j < n; j++)
    {
        s32 c[4];
        if (tev == 0)
        {
            for (int k = 0; k < 4; k++)
            {
                c[k] = ras[k][j];
            }
        }
        else
        {
            c[0] = tex[j].r;
            c[1] = tex[j].g;
            c[2] = tex[j].b;
            c[3] = tex[j].a;
            if (tev == 2)
            {
                for (int k = 0; k < 4; k++)
                {
                    c[k] = Div255(c[k] * ras[k][j]);
                }
            }
        }
        if (fog != nullptr)
        {
            const s32 f = fog[j];
            for (int k = 0; k < 3; k++)
            {
                c[k] += ((fogColor[k] - c[k]) * f) >> 8;
            }
        }
        packed[j] = (u32(c[3]) << 24) | (u32(c[0]) << 16) | (u32(c[1]) << 8) | u32(c[2]);
    }
}

u32 GXLanesDepthWrite(u32* color, u32* depth, const u32* packed, const u32* zq, u32 n, u32 func, bool zUpdate, u32 mask)
{
    u32 j = 0, passed = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = DepthWriteAvx2(color, depth, packed, zq, n, func, zUpdate, mask, passed);
    }
#endif
    for (; j < n; j++)
    {
        const u32 dst = color[j];
        if (depth == nullptr)
        {
            color[j] = (packed[j] & mask) | (dst & ~mask);
            passed++;
            continue;
        }
        const u32 d = depth[j], z = zq[j];
        const u32 rel = z < d ? 1u : (z == d ? 2u : 4u);
        const bool pass = (func & rel) != 0;
        depth[j] = pass && zUpdate ? z : d;
        color[j] = pass ? (packed[j] & mask) | (dst & ~mask) : dst;
        passed += pass ? 1u : 0u;
    }
    return passed;
}

u32 GXLanesDepthTest(u32* depth, const u32* zq, u32 n, u32 func, bool zUpdate, u32* pass)
{
    u32 j = 0, passed = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = DepthTestAvx2(depth, zq, n, func, zUpdate, pass, passed);
    }
#endif
    for (; j < n; j++)
    {
        const u32 d = depth[j], z = zq[j];
        const u32 rel = z < d ? 1u : (z == d ? 2u : 4u);
        const bool ok = (func & rel) != 0;
        depth[j] = ok && zUpdate ? z : d;
        pass[j] = ok ? 0xFFFFFFFFu : 0u;
        passed += ok ? 1u : 0u;
    }
    return passed;
}

u32 GXLanesDepthSpan(const f64* z, const u32* depth, u32 n, u32 func, u32& first, u32& end, u32* zq, u32* pass)
{
#if GX_LANES_AVX2
    // A run of eight or fewer takes one step of eight lanes.
    if (gGXLanesLevel >= 2)
    {
        return (n > 8 ? kDepthSpan512 : kDepthSpan512x8)[func & 7](z, depth, n, first, end, zq, pass);
    }
    if (gGXLanesLevel >= 1)
    {
        return DepthSpanAvx2(z, depth, n, func, first, end, zq, pass);
    }
#endif
    u32 count = 0;
    first = end = 0;
    for (u32 j = 0; j < n; j++)
    {
        const f64 zz = z[j];
        const f64 zc = zz > 0.0 ? (zz < 1.0 ? zz : 1.0) : 0.0;
        const u32 q = u32(s32(zc * f64(GX_MAX_Z24) + 0.5));
        const u32 d = depth[j];
        const u32 rel = q < d ? 1u : (q == d ? 2u : 4u);
        if (zq != nullptr)
        {
            zq[j] = q;
            pass[j] = (func & rel) != 0 ? 0xFFFFFFFFu : 0u;
        }
        if ((func & rel) != 0)
        {
            first = count == 0 ? j : first;
            end = j + 1;
            count++;
        }
    }
    return count;
}

namespace
{
u32 Factor(u8 f, bool isSrc, u32 sc, u32 dc, u32 sa, u32 da)
{
    switch (f)
    {
    case GX_BL_ZERO:
        return 0;
    case GX_BL_ONE:
        return 255;
    case GX_BL_SRCCLR:
        return isSrc ? dc : sc;
    case GX_BL_INVSRCCLR:
        return 255 - (isSrc ? dc : sc);
    case GX_BL_SRCALPHA:
        return sa;
    case GX_BL_INVSRCALPHA:
        return 255 - sa;
    case GX_BL_DSTALPHA:
        return da;
    default:
        return 255 - da;
    }
}
} // namespace

void GXLanesBlendWrite(u32* color, const u32* src, const u32* pass, u32 n, u8 srcFactor, u8 dstFactor, bool dstAlphaOn,
                       u32 dstAlpha, u32 mask)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = BlendWriteAvx2(color, src, pass, n, srcFactor, dstFactor, dstAlphaOn, dstAlpha, mask);
    }
#endif
    for (; j < n; j++)
    {
        if (pass != nullptr && pass[j] == 0)
        {
            continue;
        }
        const u32 dst = color[j], s = src[j];
        const u32 sa = s >> 24, da = dst >> 24;
        u32 out = 0;
        for (int k = 0; k < 4; k++)
        {
            const u32 sc = (s >> (8 * k)) & 0xFF, dc = (dst >> (8 * k)) & 0xFF;
            u32 v =
                (sc * Factor(srcFactor, true, sc, dc, sa, da) + dc * Factor(dstFactor, false, sc, dc, sa, da) + 127) /
                255;
            v = v > 255 ? 255 : v;
            out |= v << (8 * k);
        }
        if (dstAlphaOn)
        {
            out = (out & 0x00FFFFFFu) | (dstAlpha << 24);
        }
        color[j] = (out & mask) | (dst & ~mask);
    }
}

namespace
{
// GXLanesShade without the lanes: the stages one after the other. Kept out
// of GXLanesShade, so that its runs of intermediate values take no stack
// in the calls that go to the lanes.
__attribute__((noinline)) u32 ShadePlain(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
    s32 ras[4][GX_SPAN_LANES_MAX];
    const s32* const rasOf[4] = {ras[0], ras[1], ras[2], ras[3]};
    for (u32 k = 0; k < 4; k++)
    {
        if (r.col[k] != nullptr)
        {
            GXLanesChannel(r.col[k], r.w, n, ras[k]);
        }
        else
        {
            std::memset(ras[k], 0, sizeof(ras[k]));
        }
    }
    u32 zq[GX_SPAN_LANES_MAX];
    if (r.z != nullptr)
    {
        GXLanesDepth(r.z, n, zq);
    }
    u32 packed[GX_SPAN_LANES_MAX];
    GXLanesPack(r.tev, r.tex, rasOf, r.fog, r.fogColor, n, packed);
    if (!r.blend)
    {
        return GXLanesDepthWrite(color, r.z != nullptr ? depth : nullptr, packed, zq, n, r.func, r.zUpdate, r.mask);
    }
    u32 pass[GX_SPAN_LANES_MAX];
    const u32 passed = r.z != nullptr ? GXLanesDepthTest(depth, zq, n, r.func, r.zUpdate, pass) : n;
    GXLanesBlendWrite(color, packed, r.z != nullptr ? pass : nullptr, n, r.srcFactor, r.dstFactor, r.dstAlphaOn,
                      r.dstAlpha, r.mask);
    return passed;
}
} // namespace

u32 GXLanesShade(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        const u32 at = (r.tev < 2 ? r.tev : 2) * 16 + (r.fog != nullptr ? 8 : 0) + (r.w != nullptr ? 4 : 0) +
                       (r.blend ? 2 : 0) + (r.z != nullptr ? 1 : 0);
        // A run of eight or fewer takes one step of eight lanes.
        const ShadeTable& table = gGXLanesLevel >= 2 ? (n > 8 ? kShade512 : kShade512x8) : kShade;
        return table.at[at](r, n, color, depth);
    }
#endif
    return ShadePlain(r, n, color, depth);
}

u32 GXLanesShadePacked(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        const u32 at = (r.tev < 2 ? r.tev : 2) * 16 + (r.fog != nullptr ? 8 : 0) + (r.w != nullptr ? 4 : 0) +
                       (r.blend ? 2 : 0) + (r.z != nullptr ? 1 : 0);
        return (n > 8 ? kShadePacked512 : kShadePacked512x8).at[at](r, n, color, depth);
    }
#endif
    // The narrower forms take the texels as records.
    GXTexel tex[GX_SPAN_LANES_MAX];
    GXLanesShadeRun q = r;
    if (r.tev != 0)
    {
        GXTexelsUnpack(r.texWords, n, tex);
        q.tex = tex;
    }
    return GXLanesShade(q, n, color, depth);
}
