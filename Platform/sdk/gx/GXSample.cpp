// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXTexture.h"

#include "GX.h"
#include "GXSampleLanes.h"
#include "GXSpanLanes.h"
#include "GXState.h"
#include "OSReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Texel sampling: the filters of one sample, the span samplers' runs and
// the choice of both by format and filter. The wide forms of the runs are
// in GXSampleAvx2.cpp and GXSampleAvx512.cpp.

#if defined(__x86_64__)
using namespace gxsample;
#endif

namespace
{
// mask is n - 1 when n is a power of two, else 0.
[[gnu::always_inline]] inline s32 WrapCoord(s32 i, s32 n, s32 mask, u8 mode)
{
    switch (mode)
    {
    case GX_REPEAT:
        if (mask != 0 || n == 1)
        {
            return i & mask;
        }
        i %= n;
        return i < 0 ? i + n : i;
    case GX_MIRROR:
    {
        const s32 p = 2 * n;
        if (mask != 0 || n == 1)
        {
            i &= p - 1;
        }
        else
        {
            i %= p;
            if (i < 0)
            {
                i += p;
            }
        }
        return i < n ? i : p - 1 - i;
    }
    default:
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    }
}

// Texel coordinates come from interpolated floats that may be anything;
// keep them in a range where the conversion to int is defined.
[[gnu::always_inline]] inline f32 SafeCoord(f32 v)
{
    // Written as a max and a min (a NaN gives the low end) so that a run
    // of samples compiles without branches.
    v = v > -1.0e7f ? v : -1.0e7f;
    return v < 1.0e7f ? v : 1.0e7f;
}

// floor for values already inside SafeCoord's range.
[[gnu::always_inline]] inline s32 FloorInt(f32 v)
{
    const s32 i = s32(v);
    return i - s32(v < f32(i));
}

inline s32 Expand4(u32 v)
{
    return s32((v << 4) | v);
}
inline s32 Expand5(u32 v)
{
    return s32((v << 3) | (v >> 2));
}
inline s32 Expand6(u32 v)
{
    return s32((v << 2) | (v >> 4));
}
inline s32 Expand3(u32 v)
{
    return s32((v << 5) | (v << 2) | (v >> 1));
}

inline u16 Load16(const u8* p)
{
    u16 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The 16-bit texels' channels, in a palette entry or in the image.
inline void Ia8Texel(u16 v, GXTexel& t)
{
    t.r = t.g = t.b = v & 0xFF;
    t.a = v >> 8;
}

inline void Rgb565Texel(u16 v, GXTexel& t)
{
    t.r = Expand5(v >> 11);
    t.g = Expand6((v >> 5) & 0x3F);
    t.b = Expand5(v & 0x1F);
    t.a = 255;
}

inline void Rgb5a3Texel(u16 v, GXTexel& t)
{
    if (v & 0x8000)
    {
        t.r = Expand5((v >> 10) & 0x1F);
        t.g = Expand5((v >> 5) & 0x1F);
        t.b = Expand5(v & 0x1F);
        t.a = 255;
    }
    else
    {
        t.a = Expand3((v >> 12) & 0x7);
        t.r = Expand4((v >> 8) & 0xF);
        t.g = Expand4((v >> 4) & 0xF);
        t.b = Expand4(v & 0xF);
    }
}

inline void PaletteEntry(const GXSampler& s, u32 index, GXTexel& t)
{
    if (s.tlut == nullptr || index >= s.tlutEntries)
    {
        t.r = t.g = t.b = t.a = 0;
        return;
    }
    if (s.tlutFormat == GX_TL_RGBA8)
    {
        const u8* p = s.tlut + size_t(index) * 4;
        t.r = p[0];
        t.g = p[1];
        t.b = p[2];
        t.a = p[3];
        return;
    }
    const u16 v = Load16(s.tlut + size_t(index) * 2);
    if (s.tlutFormat == GX_TL_IA8)
    {
        Ia8Texel(v, t);
    }
    else if (s.tlutFormat == GX_TL_RGB565)
    {
        Rgb565Texel(v, t);
    }
    else
    {
        Rgb5a3Texel(v, t);
    }
}

template <u32 F>
[[gnu::always_inline]] inline void Fetch(const GXSampler& s, s32 x, s32 y, GXTexel& t)
{
    if constexpr (F == GX_TF_C4)
    {
        const u8 b = s.image[u32(y) * u32((s.width + 1) / 2) + u32(x) / 2];
        PaletteEntry(s, (x & 1) ? (b & 0xF) : (b >> 4), t);
    }
    else if constexpr (F == GX_TF_C8)
    {
        PaletteEntry(s, s.image[u32(y) * u32(s.width) + u32(x)], t);
    }
    else if constexpr (F == GX_TF_C14X2)
    {
        PaletteEntry(s, Load16(s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 1)) & 0x3FFF, t);
    }
    else if constexpr (F == GX_TF_IA4)
    {
        const u8 b = s.image[u32(y) * u32(s.width) + u32(x)];
        t.r = t.g = t.b = Expand4(b & 0xF);
        t.a = Expand4(b >> 4);
    }
    else if constexpr (F == GX_TF_IA8)
    {
        Ia8Texel(Load16(s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 1)), t);
    }
    else if constexpr (F == GX_TF_I4)
    {
        const u8 b = s.image[u32(y) * u32((s.width + 1) / 2) + u32(x) / 2];
        const s32 i = Expand4((x & 1) ? (b & 0xF) : (b >> 4));
        t.r = t.g = t.b = t.a = i;
    }
    else if constexpr (F == GX_TF_I8)
    {
        const s32 i = s.image[u32(y) * u32(s.width) + u32(x)];
        t.r = t.g = t.b = t.a = i;
    }
    else if constexpr (F == GX_TF_RGB565)
    {
        Rgb565Texel(Load16(s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 1)), t);
    }
    else if constexpr (F == GX_TF_RGB5A3)
    {
        Rgb5a3Texel(Load16(s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 1)), t);
    }
    else
    {
        const u8* p = s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 2);
        t.r = p[0];
        t.g = p[1];
        t.b = p[2];
        t.a = p[3];
    }
}

// The filters' bodies, with the wrap modes given by the caller: the
// single-pixel samplers pass the sampler's, the span samplers fix them at
// compile time.
template <u32 F, u8 WS, u8 WT>
[[gnu::always_inline]] inline void NearBody(const GXSampler& s, f32 u, f32 v, GXTexel& out, u8 ws, u8 wt)
{
    const u8 ms = WS == 0xFF ? ws : WS;
    const u8 mt = WT == 0xFF ? wt : WT;
    const s32 x = WrapCoord(FloorInt(SafeCoord(u * f32(s.width))), s.width, s.maskS, ms);
    const s32 y = WrapCoord(FloorInt(SafeCoord(v * f32(s.height))), s.height, s.maskT, mt);
    Fetch<F>(s, x, y, out);
}

template <u32 F, u8 WS, u8 WT>
[[gnu::always_inline]] inline void LinearBody(const GXSampler& s, f32 u, f32 v, GXTexel& out, u8 ws, u8 wt)
{
    const u8 ms = WS == 0xFF ? ws : WS;
    const u8 mt = WT == 0xFF ? wt : WT;
    const f32 fu = SafeCoord(u * f32(s.width) - 0.5f);
    const f32 fv = SafeCoord(v * f32(s.height) - 0.5f);
    const s32 iu = FloorInt(fu);
    const s32 iv = FloorInt(fv);
    const s32 fx = s32((fu - f32(iu)) * 256.0f);
    const s32 fy = s32((fv - f32(iv)) * 256.0f);
    const s32 x0 = WrapCoord(iu, s.width, s.maskS, ms);
    const s32 x1 = WrapCoord(iu + 1, s.width, s.maskS, ms);
    const s32 y0 = WrapCoord(iv, s.height, s.maskT, mt);
    const s32 y1 = WrapCoord(iv + 1, s.height, s.maskT, mt);
    GXTexel t00, t10, t01, t11;
    Fetch<F>(s, x0, y0, t00);
    Fetch<F>(s, x1, y0, t10);
    Fetch<F>(s, x0, y1, t01);
    Fetch<F>(s, x1, y1, t11);
    const s32 w00 = (256 - fx) * (256 - fy);
    const s32 w10 = fx * (256 - fy);
    const s32 w01 = (256 - fx) * fy;
    const s32 w11 = fx * fy;
    out.r = (t00.r * w00 + t10.r * w10 + t01.r * w01 + t11.r * w11 + 32768) >> 16;
    out.g = (t00.g * w00 + t10.g * w10 + t01.g * w01 + t11.g * w11 + 32768) >> 16;
    out.b = (t00.b * w00 + t10.b * w10 + t01.b * w01 + t11.b * w11 + 32768) >> 16;
    out.a = (t00.a * w00 + t10.a * w10 + t01.a * w01 + t11.a * w11 + 32768) >> 16;
}

#if defined(__SSE2__)
// The bilinear RGBA8 filter on four channels at once. Every product and
// partial sum is an integer below 2^24, so the float lanes hold them
// exactly and the result is the scalar filter's to the bit.
[[gnu::always_inline]] inline void LinearRgba8(const GXSampler& s, s32 x0, s32 x1, s32 y0, s32 y1, s32 fx, s32 fy,
                                               GXTexel& out)
{
    const u8* const img = s.image;
    const u32 w = u32(s.width);
    const __m128i zero = _mm_setzero_si128();
    auto texel = [&](s32 x, s32 y) {
        s32 t;
        std::memcpy(&t, img + (size_t(u32(y) * w + u32(x)) << 2), 4);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(t), zero), zero));
    };
    const __m128 w00 = _mm_set1_ps(f32((256 - fx) * (256 - fy)));
    const __m128 w10 = _mm_set1_ps(f32(fx * (256 - fy)));
    const __m128 w01 = _mm_set1_ps(f32((256 - fx) * fy));
    const __m128 w11 = _mm_set1_ps(f32(fx * fy));
    __m128 acc = _mm_mul_ps(texel(x0, y0), w00);
    acc = _mm_add_ps(acc, _mm_mul_ps(texel(x1, y0), w10));
    acc = _mm_add_ps(acc, _mm_mul_ps(texel(x0, y1), w01));
    acc = _mm_add_ps(acc, _mm_mul_ps(texel(x1, y1), w11));
    acc = _mm_add_ps(acc, _mm_set1_ps(32768.0f));
    const __m128i r = _mm_srai_epi32(_mm_cvttps_epi32(acc), 16);
    s32 lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), r);
    out.r = lanes[0];
    out.g = lanes[1];
    out.b = lanes[2];
    out.a = lanes[3];
}
#endif

template <u32 F>
void SampleNear(const GXSampler& s, f32 u, f32 v, GXTexel& out)
{
    NearBody<F, 0xFF, 0xFF>(s, u, v, out, s.wrapS, s.wrapT);
}

template <u32 F>
void SampleLinear(const GXSampler& s, f32 u, f32 v, GXTexel& out)
{
    LinearBody<F, 0xFF, 0xFF>(s, u, v, out, s.wrapS, s.wrapT);
}

void SampleNothing(const GXSampler&, f32, f32, GXTexel& out)
{
    out.r = out.g = out.b = out.a = 0;
}

// Texel indices along one axis of a run of samples wrapped in place; the
// common modes wrap in loops without branches.
template <u8 Mode>
[[gnu::always_inline]] inline void WrapRun(s32* a, u32 m, s32 size, s32 mask)
{
    if (Mode == GX_REPEAT && (mask != 0 || size == 1))
    {
        for (u32 i = 0; i < m; i++)
        {
            a[i] &= mask;
        }
    }
    else if (Mode != GX_REPEAT && Mode != GX_MIRROR)
    {
        for (u32 i = 0; i < m; i++)
        {
            const s32 c = a[i] < 0 ? 0 : a[i];
            a[i] = c >= size ? size - 1 : c;
        }
    }
    else
    {
        for (u32 i = 0; i < m; i++)
        {
            a[i] = WrapCoord(a[i], size, mask, Mode);
        }
    }
}

// Texel positions along one axis of a run: the floor of the scaled
// coordinate (less a half texel for the linear filter) and, for the linear
// filter, its fraction in 1/256. The SSE2 form is the scalar arithmetic
// lane by lane: MAXPS / MINPS give the second operand for a NaN exactly as
// SafeCoord does, and the truncations are of values within +/- 1e7.
template <bool Linear>
[[gnu::always_inline]] inline void CoordRun(const f32* c, u32 m, f32 size, s32* pos, s32* frac)
{
    u32 i = 0;
#if defined(__SSE2__)
    const __m128 vs = _mm_set1_ps(size);
    const __m128 lo = _mm_set1_ps(-1.0e7f);
    const __m128 hi = _mm_set1_ps(1.0e7f);
    for (; i + 4 <= m; i += 4)
    {
        __m128 v = _mm_mul_ps(_mm_loadu_ps(c + i), vs);
        if constexpr (Linear)
        {
            v = _mm_sub_ps(v, _mm_set1_ps(0.5f));
        }
        v = _mm_min_ps(_mm_max_ps(v, lo), hi);
        __m128i t = _mm_cvttps_epi32(v);
        t = _mm_add_epi32(t, _mm_castps_si128(_mm_cmplt_ps(v, _mm_cvtepi32_ps(t))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pos + i), t);
        if constexpr (Linear)
        {
            const __m128 f = _mm_mul_ps(_mm_sub_ps(v, _mm_cvtepi32_ps(t)), _mm_set1_ps(256.0f));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(frac + i), _mm_cvttps_epi32(f));
        }
    }
#endif
    for (; i < m; i++)
    {
        if constexpr (Linear)
        {
            const f32 v = SafeCoord(c[i] * size - 0.5f);
            pos[i] = FloorInt(v);
            frac[i] = s32((v - f32(pos[i])) * 256.0f);
        }
        else
        {
            pos[i] = FloorInt(SafeCoord(c[i] * size));
        }
    }
}

// The span samplers take eight samples a step in AVX2 lanes where
// gGXLanesLevel is 1 or more, sixteen in AVX-512 lanes where it is 2.

// The texel positions of a run along one axis (CoordRun), in AVX2 lanes
// where the processor has them.
template <bool Linear>
[[gnu::always_inline]] inline void CoordRunAny(const f32* c, u32 m, f32 size, s32* pos, s32* frac)
{
    u32 done = 0;
#if defined(__x86_64__)
    if (gGXLanesLevel >= 1)
    {
        done = CoordRunAvx2<Linear>(c, m, size, pos, frac);
    }
#endif
    CoordRun<Linear>(c + done, m - done, size, pos + done, Linear ? frac + done : frac);
}

// A run of samples in two passes: the texel positions of the whole run
// (the same arithmetic as the single-pixel filters, in loops the compiler
// can vectorise), then the fetches and the filter.
template <u32 F, bool Linear, u8 WS, u8 WT>
GX_SPAN_LOOP void SampleSpanWrap(const GXSampler& s, const f32* u, const f32* v, u32 n, GXTexel* out)
{
    constexpr u32 kRun = 64;
    s32 xa[kRun], xb[kRun], ya[kRun], yb[kRun], fx[kRun], fy[kRun];
    const f32 fw = f32(s.width), fh = f32(s.height);
    u32 start = 0;
#if defined(__x86_64__)
    if constexpr (F == GX_TF_RGBA8 && !Linear && WS != GX_MIRROR && WT != GX_MIRROR)
    {
        // The nearest filter the same way in AVX-512 lanes.
        const bool maskedS = WS != GX_REPEAT || s.maskS != 0 || s.width == 1;
        const bool maskedT = WT != GX_REPEAT || s.maskT != 0 || s.height == 1;
        if (gGXLanesLevel >= 2 && maskedS && maskedT)
        {
            NearRgba8Coords16<WS, WT>(s, u, v, n, out);
            return;
        }
    }
    if constexpr (F == GX_TF_RGBA8 && Linear && WS != GX_MIRROR && WT != GX_MIRROR)
    {
        // Repeat by a mask and clamp have their lanes: the coordinates go
        // to the texels in registers, the runs below take the rest.
        const bool maskedS = WS != GX_REPEAT || s.maskS != 0 || s.width == 1;
        const bool maskedT = WT != GX_REPEAT || s.maskT != 0 || s.height == 1;
        if (gGXLanesLevel >= 1 && maskedS && maskedT)
        {
            if (gGXLanesLevel >= 2)
            {
                LinearRgba8Coords16<WS, WT>(s, u, v, n, out);
                return;
            }
            start = LinearRgba8Coords8<WS, WT>(s, u, v, n, out);
            if (start < n)
            {
                // The last samples in the lanes too, the rest of the lanes
                // repeating the last coordinate (a sample reads only its
                // own texels, which its wrap keeps inside the image).
                const u32 rest = n - start;
                alignas(32) f32 pu[8], pv[8];
                alignas(32) GXTexel po[8];
                for (u32 i = 0; i < 8; i++)
                {
                    pu[i] = u[start + (i < rest ? i : rest - 1)];
                    pv[i] = v[start + (i < rest ? i : rest - 1)];
                }
                LinearRgba8Coords8<WS, WT>(s, pu, pv, 8, po);
                std::memcpy(out + start, po, rest * sizeof(GXTexel));
                start = n;
            }
        }
    }
    if constexpr (F == GX_TF_RGB565 && Linear && WS != GX_MIRROR && WT != GX_MIRROR)
    {
        // RGB565 the same way in AVX-512 lanes, for images of an even
        // texel count (the gathered words keep inside the image).
        const bool maskedS = WS != GX_REPEAT || s.maskS != 0 || s.width == 1;
        const bool maskedT = WT != GX_REPEAT || s.maskT != 0 || s.height == 1;
        if (gGXLanesLevel >= 2 && maskedS && maskedT && ((u64(u32(s.width)) * u64(u32(s.height))) & 1) == 0)
        {
            LinearRgb565Coords16<WS, WT>(s, u, v, n, out);
            return;
        }
    }
#endif
    for (u32 at = start; at < n; at += kRun)
    {
        const u32 m = n - at < kRun ? n - at : kRun;
        const f32* const us = u + at;
        const f32* const vs = v + at;
        GXTexel* const o = out + at;
        CoordRunAny<Linear>(us, m, fw, xa, fx);
        CoordRunAny<Linear>(vs, m, fh, ya, fy);
        if constexpr (Linear)
        {
            for (u32 i = 0; i < m; i++)
            {
                xb[i] = xa[i] + 1;
                yb[i] = ya[i] + 1;
            }
        }
        WrapRun<WS>(xa, m, s.width, s.maskS);
        WrapRun<WT>(ya, m, s.height, s.maskT);
        if constexpr (Linear)
        {
            WrapRun<WS>(xb, m, s.width, s.maskS);
            WrapRun<WT>(yb, m, s.height, s.maskT);
            u32 first = 0;
#if defined(__x86_64__)
            if constexpr (F == GX_TF_RGBA8)
            {
                if (gGXLanesLevel >= 1)
                {
                    first = LinearRgba8Run8(s, xa, xb, ya, yb, fx, fy, m, o);
                }
            }
            if constexpr (F == GX_TF_RGB565)
            {
                if (gGXLanesLevel >= 1 && ((u64(u32(s.width)) * u64(u32(s.height))) & 1) == 0)
                {
                    first = LinearRgb565Run8(s, xa, xb, ya, yb, fx, fy, m, o);
                }
            }
#endif
            for (u32 i = first; i < m; i++)
            {
#if defined(__SSE2__)
                if constexpr (F == GX_TF_RGBA8)
                {
                    LinearRgba8(s, xa[i], xb[i], ya[i], yb[i], fx[i], fy[i], o[i]);
                    continue;
                }
#endif
                GXTexel t00, t10, t01, t11;
                Fetch<F>(s, xa[i], ya[i], t00);
                Fetch<F>(s, xb[i], ya[i], t10);
                Fetch<F>(s, xa[i], yb[i], t01);
                Fetch<F>(s, xb[i], yb[i], t11);
                const s32 w00 = (256 - fx[i]) * (256 - fy[i]);
                const s32 w10 = fx[i] * (256 - fy[i]);
                const s32 w01 = (256 - fx[i]) * fy[i];
                const s32 w11 = fx[i] * fy[i];
                o[i].r = (t00.r * w00 + t10.r * w10 + t01.r * w01 + t11.r * w11 + 32768) >> 16;
                o[i].g = (t00.g * w00 + t10.g * w10 + t01.g * w01 + t11.g * w11 + 32768) >> 16;
                o[i].b = (t00.b * w00 + t10.b * w10 + t01.b * w01 + t11.b * w11 + 32768) >> 16;
                o[i].a = (t00.a * w00 + t10.a * w10 + t01.a * w01 + t11.a * w11 + 32768) >> 16;
            }
        }
        else
        {
            for (u32 i = 0; i < m; i++)
            {
                Fetch<F>(s, xa[i], ya[i], o[i]);
            }
        }
    }
}

} // namespace

// Packed samples: the span filters' texels a word a pixel (r g b a in bytes
// 0 .. 3), for the loops that pack them for the frame buffer anyway. The
// wide filters of RGBA8 and RGB565 texels pack in their registers; every
// other sampler's texels are sampled as records and packed after.
GX_SPAN_LOOP void GXTexelsPack(const GXTexel* t, u32 n, u32* out)
{
    for (u32 j = 0; j < n; j++)
    {
        out[j] = u32(t[j].r) | (u32(t[j].g) << 8) | (u32(t[j].b) << 16) | (u32(t[j].a) << 24);
    }
}

GX_SPAN_LOOP void GXTexelsUnpack(const u32* t, u32 n, GXTexel* out)
{
    for (u32 j = 0; j < n; j++)
    {
        out[j] = GXTexel{s32(t[j] & 0xFF), s32((t[j] >> 8) & 0xFF), s32((t[j] >> 16) & 0xFF), s32(t[j] >> 24)};
    }
}

namespace
{

// SampleSpanWrap's samples packed: the wide filters that pack in their
// registers where SampleSpanWrap would take their record forms, else the
// records a part of the run at a time, packed.
template <u32 F, bool Linear, u8 WS, u8 WT>
void SamplePackedWrap(const GXSampler& s, const f32* u, const f32* v, u32 n, u32* out)
{
#if defined(__x86_64__)
    if constexpr ((F == GX_TF_RGBA8 || (F == GX_TF_RGB565 && Linear)) && WS != GX_MIRROR && WT != GX_MIRROR)
    {
        const bool maskedS = WS != GX_REPEAT || s.maskS != 0 || s.width == 1;
        const bool maskedT = WT != GX_REPEAT || s.maskT != 0 || s.height == 1;
        if (gGXLanesLevel >= 2 && maskedS && maskedT)
        {
            if constexpr (F == GX_TF_RGBA8 && Linear)
            {
                LinearRgba8Coords16<WS, WT>(s, u, v, n, out);
                return;
            }
            else if constexpr (F == GX_TF_RGBA8)
            {
                NearRgba8Coords16<WS, WT>(s, u, v, n, out);
                return;
            }
            else
            {
                if (((u64(u32(s.width)) * u64(u32(s.height))) & 1) == 0)
                {
                    LinearRgb565Coords16<WS, WT>(s, u, v, n, out);
                    return;
                }
            }
        }
    }
#endif
    constexpr u32 kPart = 64;
    GXTexel t[kPart];
    for (u32 at = 0; at < n; at += kPart)
    {
        const u32 m = n - at < kPart ? n - at : kPart;
        SampleSpanWrap<F, Linear, WS, WT>(s, u + at, v + at, m, t);
        GXTexelsPack(t, m, out + at);
    }
}

// A run's samples in either form: SampleSpanWrap's records or
// SamplePackedWrap's words.
template <u32 F, bool Linear, u8 WS, u8 WT>
void SampleWrapped(const GXSampler& s, const f32* u, const f32* v, u32 n, GXTexel* out)
{
    SampleSpanWrap<F, Linear, WS, WT>(s, u, v, n, out);
}

template <u32 F, bool Linear, u8 WS, u8 WT>
void SampleWrapped(const GXSampler& s, const f32* u, const f32* v, u32 n, u32* out)
{
    SamplePackedWrap<F, Linear, WS, WT>(s, u, v, n, out);
}

// Calls pick with the wrap mode as a constant (clamp for any other mode).
template <class Pick>
[[gnu::always_inline]] inline void ByWrap(u8 mode, Pick&& pick)
{
    switch (mode)
    {
    case GX_REPEAT:
        pick(std::integral_constant<u8, GX_REPEAT>{});
        break;
    case GX_MIRROR:
        pick(std::integral_constant<u8, GX_MIRROR>{});
        break;
    default:
        pick(std::integral_constant<u8, GX_CLAMP>{});
        break;
    }
}

template <u32 F, bool Linear, class O>
void SampleSpan(const GXSampler& s, const f32* u, const f32* v, u32 n, O* out)
{
    ByWrap(s.wrapS, [&](auto ws) {
        ByWrap(s.wrapT,
               [&](auto wt) { SampleWrapped<F, Linear, decltype(ws)::value, decltype(wt)::value>(s, u, v, n, out); });
    });
}

template <class O>
void SampleSpanNothing(const GXSampler&, const f32*, const f32*, u32 n, O* out)
{
    std::fill_n(out, n, O{});
}

// The formats that can be sampled, and pick's answer for the format as a
// constant: the compressed format is sampled as the RGBA8 texels it is
// decoded to at load; any other format gives pick's answer for kNoFormat.
constexpr u32 kNoFormat = ~0u;
template <u32... F>
struct Formats
{
};
using SampledFormats = Formats<GX_TF_I4, GX_TF_I8, GX_TF_IA4, GX_TF_IA8, GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_RGBA8,
                               GX_TF_C4, GX_TF_C8, GX_TF_C14X2>;
template <class Pick, u32... F>
auto ByFormat(u32 format, Pick&& pick, Formats<F...>)
{
    const u32 f = format == GX_TF_CMPR ? u32(GX_TF_RGBA8) : format;
    auto chosen = pick(std::integral_constant<u32, kNoFormat>{});
    (void)((f == F && (chosen = pick(std::integral_constant<u32, F>{}), true)) || ...);
    return chosen;
}

// The span sampler of a format and filter, for records (O = GXTexel) or
// packed words (O = u32).
template <class O>
auto PickSpanSampler(u32 format, bool linear) -> void (*)(const GXSampler&, const f32*, const f32*, u32, O*)
{
    return ByFormat(
        format,
        [&](auto f) -> void (*)(const GXSampler&, const f32*, const f32*, u32, O*) {
            constexpr u32 F = decltype(f)::value;
            if constexpr (F == kNoFormat)
            {
                return SampleSpanNothing<O>;
            }
            else
            {
                return linear ? SampleSpan<F, true, O> : SampleSpan<F, false, O>;
            }
        },
        SampledFormats{});
}

// The level blend in the form BlendLevelsAvx512 takes, a channel at a time.
GX_SPAN_LOOP void BlendLevelsPlain(u32* t, const u32* next, u32 n, s32 w)
{
    for (u32 j = 0; j < n; j++)
    {
        u32 o = 0;
        for (u32 c = 0; c < 32; c += 8)
        {
            const u32 a = (t[j] >> c) & 0xFF, b = (next[j] >> c) & 0xFF;
            o |= ((a * u32(256 - w) + b * u32(w) + 128) >> 8) << c;
        }
        t[j] = o;
    }
}

} // namespace

void GXTexelsBlendLevels(u32* t, const u32* next, u32 n, s32 w)
{
#if defined(__x86_64__)
    if (gGXLanesLevel >= 2)
    {
        BlendLevelsAvx512(t, next, n, w);
        return;
    }
#endif
    BlendLevelsPlain(t, next, n, w);
}

namespace
{
GXSampleFunc PickSampler(u32 format, bool linear)
{
    return ByFormat(
        format,
        [&](auto f) -> GXSampleFunc {
            constexpr u32 F = decltype(f)::value;
            if constexpr (F == kNoFormat)
            {
                return SampleNothing;
            }
            else
            {
                return linear ? SampleLinear<F> : SampleNear<F>;
            }
        },
        SampledFormats{});
}

// The filter used on the base level: the mipmap filters name their
// in-level filter first.
bool IsLinear(u8 filter)
{
    return filter == GX_LINEAR || filter == GX_LIN_MIP_NEAR || filter == GX_LIN_MIP_LIN;
}

u32 sReportedFormats; // one bit per format already reported
} // namespace

bool GXTextureSetupSampler(const GXTexObj& obj, GXSampler& s)
{
    s.image = static_cast<const u8*>(obj.image);
    s.width = obj.width;
    s.height = obj.height;
    s.wrapS = obj.wrapS;
    s.wrapT = obj.wrapT;
    s.format = obj.format;
    s.maskS = (s.width & (s.width - 1)) == 0 ? s.width - 1 : 0;
    s.maskT = (s.height & (s.height - 1)) == 0 ? s.height - 1 : 0;
    s.tlut = nullptr;
    s.tlutFormat = 0;
    s.tlutEntries = 0;
    if (obj.format == GX_TF_C4 || obj.format == GX_TF_C8 || obj.format == GX_TF_C14X2)
    {
        const GXTlutObj& t = gGXState.tlut[obj.tlut < GX_MAX_TLUT ? obj.tlut : 0];
        s.tlut = static_cast<const u8*>(t.lut);
        s.tlutFormat = t.format;
        s.tlutEntries = t.numEntries;
    }
    const bool ok = GXTextureFormatSupported(obj.format) && obj.image != nullptr && obj.width > 0 && obj.height > 0;
    if (!ok)
    {
        if (!GXTextureFormatSupported(obj.format) && obj.format < 32 && !(sReportedFormats & (1u << obj.format)))
        {
            sReportedFormats |= 1u << obj.format;
            OSReportError("GX: texture format %u is not supported; drawn as transparent black\n", unsigned(obj.format));
        }
        s.sampleMin = s.sampleMag = SampleNothing;
        s.spanMin = s.spanMag = SampleSpanNothing<GXTexel>;
        s.packedMin = s.packedMag = SampleSpanNothing<u32>;
        return false;
    }
    s.sampleMin = PickSampler(obj.format, IsLinear(obj.minFilter));
    s.sampleMag = PickSampler(obj.format, IsLinear(obj.magFilter));
    s.spanMin = PickSpanSampler<GXTexel>(obj.format, IsLinear(obj.minFilter));
    s.spanMag = PickSpanSampler<GXTexel>(obj.format, IsLinear(obj.magFilter));
    s.packedMin = PickSpanSampler<u32>(obj.format, IsLinear(obj.minFilter));
    s.packedMag = PickSpanSampler<u32>(obj.format, IsLinear(obj.magFilter));
    return true;
}

GXSampleQuadFunc GXTextureQuadSampler(const GXSampler& s, GXSampleSpanFunc span)
{
#if defined(__x86_64__)
    // The bilinear RGBA8 runs that SampleSpanWrap gives to
    // LinearRgba8Coords16: repeat by a mask or clamp, in AVX-512 lanes.
    if (gGXLanesLevel < 2 || span != SampleSpan<GX_TF_RGBA8, true, GXTexel> || s.wrapS == GX_MIRROR ||
        s.wrapT == GX_MIRROR)
    {
        return nullptr;
    }
    const bool repeatS = s.wrapS == GX_REPEAT, repeatT = s.wrapT == GX_REPEAT;
    if ((repeatS && s.maskS == 0 && s.width != 1) || (repeatT && s.maskT == 0 && s.height != 1))
    {
        return nullptr;
    }
    if (repeatS)
    {
        return repeatT ? LinearRgba8Quad16<GX_REPEAT, GX_REPEAT> : LinearRgba8Quad16<GX_REPEAT, GX_CLAMP>;
    }
    return repeatT ? LinearRgba8Quad16<GX_CLAMP, GX_REPEAT> : LinearRgba8Quad16<GX_CLAMP, GX_CLAMP>;
#else
    (void)s;
    (void)span;
    return nullptr;
#endif
}
