// Blending with the factors of a draw fixed: folded per pixel, and in
// runs of waiting pixels, four channels to a register.

// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXRasterInternal.h"

#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gxraster
{
namespace
{
// Blend with the factors fixed: the same sums as Blend's, folded for one
// pair of factors.
template <u8 Src, u8 Dst>
u32 BlendFactors(const Pipe&, const GXTexel& src, u32 dst)
{
    const u32 sr = u32(src.r), sg = u32(src.g), sb = u32(src.b), sa = u32(src.a);
    const u32 dc[4] = {dst & 0xFF, (dst >> 8) & 0xFF, (dst >> 16) & 0xFF, dst >> 24}; // b g r a
    const u32 sc[4] = {sb, sg, sr, sa};
    const u32 da = dc[3];
    u32 out = 0;
    for (int k = 0; k < 4; k++)
    {
        const u32 fs = SrcFactor(Src, sc[k], sa, dc[k], da);
        const u32 fd = DstFactor(Dst, sc[k], sa, da);
        u32 v = (sc[k] * fs + dc[k] * fd + 127) / 255;
        v = v > 255 ? 255 : v;
        out |= v << (8 * k);
    }
    return out;
}

template <u8 Src, u8... Dst>
constexpr std::array<BlendFunc, sizeof...(Dst)> BlendRow(std::integer_sequence<u8, Dst...>)
{
    return {BlendFactors<Src, Dst>...};
}

template <u8... Src>
constexpr std::array<std::array<BlendFunc, 8>, 8> BlendTable(std::integer_sequence<u8, Src...>)
{
    return {BlendRow<Src>(std::make_integer_sequence<u8, 8>())...};
}

#if defined(__SSE2__)
// A factor of the blend in the four lanes b, g, r, a, from the source s
// and destination d in the same lanes: the cases of SrcFactor (IsSrc) and
// DstFactor.
template <u8 F, bool IsSrc>
inline __m128i FactorLanes(__m128i s, __m128i d)
{
    const __m128i k255 = _mm_set1_epi32(255);
    switch (F)
    {
    case GX_BL_ZERO:
        return _mm_setzero_si128();
    case GX_BL_ONE:
        return k255;
    case GX_BL_SRCCLR:
        return IsSrc ? d : s; // the destination's colour for the source factor
    case GX_BL_INVSRCCLR:
        return _mm_sub_epi32(k255, IsSrc ? d : s);
    case GX_BL_SRCALPHA:
        return _mm_shuffle_epi32(s, 0xFF);
    case GX_BL_INVSRCALPHA:
        return _mm_sub_epi32(k255, _mm_shuffle_epi32(s, 0xFF));
    case GX_BL_DSTALPHA:
        return _mm_shuffle_epi32(d, 0xFF);
    default:
        return _mm_sub_epi32(k255, _mm_shuffle_epi32(d, 0xFF));
    }
}
#endif

// Blends the waiting pixels of a run with the factors fixed and writes
// them, masked, with the constant destination alpha where it is on: the
// bytes of BlendFactors, the four channels of a pixel in the lanes of one
// register. Each sum s * fs + d * fd + 127 is below 2^17, where
// (x + 1 + ((x + 1 + (x >> 8)) >> 8)) >> 8 is x / 255; the saturating
// packs clamp it to 255.
template <u8 Src, u8 Dst>
void BlendRunFactors(const Pipe& p, const BlendItem* items, u32 n, u32* color)
{
    const u32 mask = p.writeMask;
    const bool dstAlphaOn = p.dstAlphaEnable;
    const u32 dstAlpha = p.dstAlpha << 24;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1), k127 = _mm_set1_epi32(127);
    for (u32 i = 0; i < n; i++)
    {
        const BlendItem& it = items[i];
        const u32 dst = color[it.idx];
        const __m128i sl = _mm_set_epi32(it.c.a, it.c.r, it.c.g, it.c.b);
        const __m128i dl = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(s32(dst)), zero), zero);
        // Lanes below 2^15: the pairwise products of the 16-bit halves are
        // the lanes' products.
        const __m128i x = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(sl, FactorLanes<Src, true>(sl, dl)),
                                                      _mm_madd_epi16(dl, FactorLanes<Dst, false>(sl, dl))),
                                        k127);
        const __m128i x1 = _mm_add_epi32(x, one);
        const __m128i q =
            _mm_srli_epi32(_mm_add_epi32(x1, _mm_srli_epi32(_mm_add_epi32(x1, _mm_srli_epi32(x, 8)), 8)), 8);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(q, q), zero);
        u32 c = u32(_mm_cvtsi128_si32(packed));
        if (dstAlphaOn)
        {
            c = (c & 0x00FFFFFFu) | dstAlpha;
        }
        color[it.idx] = (c & mask) | (dst & ~mask);
    }
#else
    for (u32 i = 0; i < n; i++)
    {
        const BlendItem& it = items[i];
        const u32 dst = color[it.idx];
        u32 c = BlendFactors<Src, Dst>(p, it.c, dst);
        if (dstAlphaOn)
        {
            c = (c & 0x00FFFFFFu) | dstAlpha;
        }
        color[it.idx] = (c & mask) | (dst & ~mask);
    }
#endif
}

template <u8 Src, u8... Dst>
constexpr std::array<BlendRunFunc, sizeof...(Dst)> BlendRunRow(std::integer_sequence<u8, Dst...>)
{
    return {BlendRunFactors<Src, Dst>...};
}

template <u8... Src>
constexpr std::array<std::array<BlendRunFunc, 8>, 8> BlendRunTable(std::integer_sequence<u8, Src...>)
{
    return {BlendRunRow<Src>(std::make_integer_sequence<u8, 8>())...};
}
} // namespace

BlendFunc PickBlend(const Pipe& p)
{
    static constexpr std::array<std::array<BlendFunc, 8>, 8> table = BlendTable(std::make_integer_sequence<u8, 8>());
    if (p.blendType == GX_BM_BLEND && p.blendSrc < 8 && p.blendDst < 8)
    {
        return table[p.blendSrc][p.blendDst];
    }
    return Blend;
}

BlendRunFunc PickBlendRun(const Pipe& p)
{
    static constexpr std::array<std::array<BlendRunFunc, 8>, 8> table =
        BlendRunTable(std::make_integer_sequence<u8, 8>());
    if (p.blendType == GX_BM_BLEND && p.blendSrc < 8 && p.blendDst < 8)
    {
        return table[p.blendSrc][p.blendDst];
    }
    return nullptr;
}
} // namespace gxraster
