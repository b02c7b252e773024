#ifndef GXTEXTURE_H
#define GXTEXTURE_H

// Texture sampling of the software graphics pipeline. A sampler is set up
// once per draw from a bound texture object; sampling reads the texels from
// the caller's memory in the layout of docs/formats.md. (Project names.)

#include "GXTypes.h"

struct GXTexel
{
    s32 r, g, b, a;
};

struct GXSampler;
typedef void (*GXSampleFunc)(const GXSampler& s, f32 u, f32 v, GXTexel& out);

struct GXSampler
{
    const u8* image;
    s32 width, height;
    s32 maskS, maskT; // size - 1 for power-of-two sizes, else 0
    u8 wrapS, wrapT;
    u8 format;
    GXSampleFunc sampleMin; // filter for minification
    GXSampleFunc sampleMag; // filter for magnification
};

// Prepares a sampler for a texture object. False when the format cannot be
// sampled (it is reported once); the sampler then gives transparent black.
bool GXTextureSetupSampler(const GXTexObj& obj, GXSampler& s);

// Whether a texture format is one this pipeline samples.
bool GXTextureFormatSupported(u32 format);

#endif
