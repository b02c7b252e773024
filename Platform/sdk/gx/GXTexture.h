#ifndef GXTEXTURE_H
#define GXTEXTURE_H

// Texture sampling of the software graphics pipeline. A sampler is set up
// once per draw from a bound texture object; sampling reads the texels from
// the caller's memory in the layout of docs/formats.md. (Project names.)

#include "GXTypes.h"

#include <memory>

struct GXTexel
{
    s32 r, g, b, a;
};

struct GXSampler;
typedef void (*GXSampleFunc)(const GXSampler& s, f32 u, f32 v, GXTexel& out);
// Samples n pixels at once, each exactly as the single-pixel filter would.
typedef void (*GXSampleSpanFunc)(const GXSampler& s, const f32* u, const f32* v, u32 n, GXTexel* out);
// The same samples packed, a word a pixel: r, g, b and a in its bytes 0 to
// 3 (each channel of a texel is 0 .. 255).
typedef void (*GXSamplePackedFunc)(const GXSampler& s, const f32* u, const f32* v, u32 n, u32* out);

// One level of a texture as the sampler reads it.
struct GXSampler
{
    const u8* image;
    s32 width, height;
    s32 maskS, maskT; // size - 1 for power-of-two sizes, else 0
    u8 wrapS, wrapT;
    u8 format;
    // Palette of the colour-index formats, read at every sample.
    const u8* tlut;
    u8 tlutFormat;
    u16 tlutEntries;
    GXSampleFunc sampleMin;   // filter for minification
    GXSampleFunc sampleMag;   // filter for magnification
    GXSampleSpanFunc spanMin; // the same filters over a run of pixels
    GXSampleSpanFunc spanMag;
    GXSamplePackedFunc packedMin; // the span filters' samples packed
    GXSamplePackedFunc packedMag;
};

enum
{
    GX_MAX_TEXLEVEL = 12 // project name: a 2048-texel side has 12 levels
};

// A texture with its mipmap levels, level 0 the largest.
struct GXMipChain
{
    GXSampler level[GX_MAX_TEXLEVEL];
    u32 numLevels;
    u8 mipFilter; // 0 none, 1 nearest level, 2 linear between levels
    f32 minLod, maxLod;
};

// Prepares the sampler of the texture bound to a map. False when the format
// cannot be sampled (it is reported once); the sampler then gives
// transparent black.
bool GXTextureSetupSampler(const GXTexObj& obj, GXSampler& s);
bool GXTextureSetupChain(u32 map, GXMipChain& chain);
// The decoded texels a chain of a compressed texture reads (null for other
// formats): a recorded draw holds them until it is drawn.
std::shared_ptr<const void> GXTextureDecodedKeep(u32 map);

// Samples n pixels as a span function does, the texels in the combiner's
// 16-bit form (GXTevRunSpanQuad): out holds n rounded up to 16 samples,
// four values each, all of which are written.
typedef void (*GXSampleQuadFunc)(const GXSampler& s, const f32* u, const f32* v, u32 n, s16* out);
// The function of that form giving the texels span gives for s, null where
// there is none (the processor's lanes or the filter).
GXSampleQuadFunc GXTextureQuadSampler(const GXSampler& s, GXSampleSpanFunc span);

// Decodes the compressed format (every level) into RGBA8 texels: 4 x 4
// blocks of 8 bytes, blocks in rows from the top-left; each block holds two
// host-order RGB565 end points c0, c1 and one byte of 2-bit indices per
// row, the leftmost texel in the top bits. With c0 > c1 the palette is c0,
// c1, (2 c0 + c1) / 3, (c0 + 2 c1) / 3; otherwise c0, c1, (c0 + c1) / 2 and
// transparent black. out holds width x height x 4 bytes.
void GXTextureDecodeCmpr(const u8* src, u32 width, u32 height, u8* out);

// The bytes of texels a bound texture object reads, in its own format: the
// levels its sampling reads (0 for a side over 1,024 texels).
u32 GXTextureBytes(const GXTexObj& obj);

// Packed texels (GXSamplePackedFunc's words) and GXTexel records, one into
// the other.
void GXTexelsPack(const GXTexel* t, u32 n, u32* out);
void GXTexelsUnpack(const u32* t, u32 n, GXTexel* out);

// Packed texels moved w / 256 of the way (w 0 .. 256) towards the next
// level's, each channel t + (((next - t) * w + 128) >> 8), as the level
// blend of GXTexel records.
void GXTexelsBlendLevels(u32* t, const u32* next, u32 n, s32 w);

// Whether a texture format is one this pipeline samples.
bool GXTextureFormatSupported(u32 format);

#endif
