#ifndef GXSAMPLELANES_H
#define GXSAMPLELANES_H

// The span samplers' wide forms: eight samples a step in AVX2 lanes
// (GXSampleAvx2.cpp), sixteen in AVX-512 lanes (GXSampleAvx512.cpp). The
// span samplers (GXSample.cpp) call them where gGXLanesLevel allows; each
// gives the scalar filters' texels to the bit. The wrapped forms take WS
// and WT of GX_CLAMP or GX_REPEAT (by a mask, or a size of one), the
// records (O = GXTexel) or packed words (O = u32).

#include "GXTexture.h"

#if defined(__x86_64__)
#define GX_SAMPLE_AVX2 __attribute__((target("avx2")))
#define GX_SAMPLE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))

// The wrapped forms' wraps, for their instances: X(WS, WT) for each.
#define GX_SAMPLE_WRAPS(X) X(GX_CLAMP, GX_CLAMP) X(GX_CLAMP, GX_REPEAT) X(GX_REPEAT, GX_CLAMP) X(GX_REPEAT, GX_REPEAT)

namespace gxsample
{
// AVX2. Each returns the samples done, a multiple of eight; the rest of
// the run is the caller's.
// The texel positions of a run along one axis and, for the linear filter,
// their fractions in 1/256.
template <bool Linear>
GX_SAMPLE_AVX2 u32 CoordRunAvx2(const f32* c, u32 m, f32 size, s32* pos, s32* frac);
// The bilinear filter from the taps' wrapped columns and rows and weights.
GX_SAMPLE_AVX2 u32 LinearRgba8Run8(const GXSampler& s, const s32* xa, const s32* xb, const s32* ya, const s32* yb,
                                   const s32* fx, const s32* fy, u32 m, GXTexel* o);
// The same for RGB565 texels, in images of an even texel count.
GX_SAMPLE_AVX2 u32 LinearRgb565Run8(const GXSampler& s, const s32* xa, const s32* xb, const s32* ya, const s32* yb,
                                    const s32* fx, const s32* fy, u32 m, GXTexel* o);
// The bilinear RGBA8 filter from the coordinates.
template <u8 WS, u8 WT>
GX_SAMPLE_AVX2 u32 LinearRgba8Coords8(const GXSampler& s, const f32* u, const f32* v, u32 m, GXTexel* o);

// AVX-512: the whole run.
template <u8 WS, u8 WT, class O>
GX_SAMPLE_AVX512 void NearRgba8Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o);
template <u8 WS, u8 WT, class O>
GX_SAMPLE_AVX512 void LinearRgba8Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o);
// In images of an even texel count.
template <u8 WS, u8 WT, class O>
GX_SAMPLE_AVX512 void LinearRgb565Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o);
// The bilinear RGBA8 filter's samples in the combiner's 16-bit form
// (GXSampleQuadFunc).
template <u8 WS, u8 WT>
GX_SAMPLE_AVX512 void LinearRgba8Quad16(const GXSampler& s, const f32* u, const f32* v, u32 m, s16* o);
// GXTexelsBlendLevels.
GX_SAMPLE_AVX512 void BlendLevelsAvx512(u32* t, const u32* next, u32 n, s32 w);
} // namespace gxsample
#endif

#endif
