#include "GXTexture.h"

#include "GX.h"
#include "GXState.h"
#include "OSReport.h"

#include <cmath>
#include <cstring>

// Texture objects and texel sampling. Texels are read from the caller's
// memory at draw time, so a texture rewritten between draws shows its new
// contents at once (the console would need GXInvalidateTexAll; here that
// call has nothing left to do).

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap)
{
    if (obj == nullptr)
    {
        return;
    }
    obj->image = image;
    obj->width = width;
    obj->height = height;
    obj->format = u8(format);
    obj->wrapS = u8(wrapS);
    obj->wrapT = u8(wrapT);
    obj->mipmap = mipmap ? GX_TRUE : GX_FALSE;
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->edgeLod = GX_FALSE;
    obj->biasClamp = GX_FALSE;
    obj->maxAniso = GX_ANISO_1;
    obj->minLod = 0.0f;
    obj->maxLod = 0.0f;
    if (mipmap)
    {
        u32 m = width > height ? width : height;
        while (m > 1)
        {
            m >>= 1;
            obj->maxLod += 1.0f;
        }
    }
    obj->lodBias = 0.0f;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso)
{
    if (obj == nullptr)
    {
        return;
    }
    obj->minFilter = u8(minFilt);
    obj->magFilter = u8(magFilt);
    obj->minLod = minLod;
    obj->maxLod = maxLod;
    obj->lodBias = lodBias;
    obj->biasClamp = biasClamp ? GX_TRUE : GX_FALSE;
    obj->edgeLod = edgeLod ? GX_TRUE : GX_FALSE;
    obj->maxAniso = u8(maxAniso);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT)
{
    if (obj == nullptr)
    {
        return;
    }
    obj->wrapS = u8(wrapS);
    obj->wrapT = u8(wrapT);
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id)
{
    if (obj == nullptr || id >= GX_MAX_TEXMAP)
    {
        return;
    }
    gGXState.texMap[id] = *obj;
    gGXState.texMapLoaded[id] = GX_TRUE;
    gGXState.dirty = true;
}

namespace
{
// Bits per texel of the linear layout; 0 for a format this pipeline does
// not know.
u32 BitsPerTexel(u32 format)
{
    switch (format)
    {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR: return 4;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8: return 8;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_C14X2: return 16;
    case GX_TF_RGBA8: return 32;
    default: return 0;
    }
}

u32 LevelSize(u32 w, u32 h, u32 format)
{
    if (format == GX_TF_CMPR)
    {
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    }
    const u32 bits = BitsPerTexel(format);
    return ((w * bits + 7) / 8) * h;
}
} // namespace

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod)
{
    u32 w = width;
    u32 h = height;
    u32 size = LevelSize(w, h, format);
    if (mipmap)
    {
        for (u32 level = 1; level <= maxLod && (w > 1 || h > 1); level++)
        {
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
            size += LevelSize(w, h, format);
        }
    }
    return size;
}

bool GXTextureFormatSupported(u32 format)
{
    switch (format)
    {
    case GX_TF_I4:
    case GX_TF_I8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_RGBA8: return true;
    default: return false;
    }
}

namespace
{
// mask is n - 1 when n is a power of two, else 0.
inline s32 WrapCoord(s32 i, s32 n, s32 mask, u8 mode)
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
    default: return i < 0 ? 0 : (i >= n ? n - 1 : i);
    }
}

// Texel coordinates come from interpolated floats that may be anything;
// keep them in a range where the conversion to int is defined.
inline f32 SafeCoord(f32 v)
{
    if (!(v > -1.0e7f))
    {
        return -1.0e7f;
    }
    if (!(v < 1.0e7f))
    {
        return 1.0e7f;
    }
    return v;
}

// floor for values already inside SafeCoord's range.
inline s32 FloorInt(f32 v)
{
    const s32 i = s32(v);
    return (v < f32(i)) ? i - 1 : i;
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

template <u32 F>
inline void Fetch(const GXSampler& s, s32 x, s32 y, GXTexel& t)
{
    if constexpr (F == GX_TF_I4)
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
        const u16 v = Load16(s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 1));
        t.r = Expand5(v >> 11);
        t.g = Expand6((v >> 5) & 0x3F);
        t.b = Expand5(v & 0x1F);
        t.a = 255;
    }
    else if constexpr (F == GX_TF_RGB5A3)
    {
        const u16 v = Load16(s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 1));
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
    else
    {
        const u8* p = s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 2);
        t.r = p[0];
        t.g = p[1];
        t.b = p[2];
        t.a = p[3];
    }
}

template <u32 F>
void SampleNear(const GXSampler& s, f32 u, f32 v, GXTexel& out)
{
    const s32 x = WrapCoord(FloorInt(SafeCoord(u * f32(s.width))), s.width, s.maskS, s.wrapS);
    const s32 y = WrapCoord(FloorInt(SafeCoord(v * f32(s.height))), s.height, s.maskT, s.wrapT);
    Fetch<F>(s, x, y, out);
}

template <u32 F>
void SampleLinear(const GXSampler& s, f32 u, f32 v, GXTexel& out)
{
    const f32 fu = SafeCoord(u * f32(s.width) - 0.5f);
    const f32 fv = SafeCoord(v * f32(s.height) - 0.5f);
    const s32 iu = FloorInt(fu);
    const s32 iv = FloorInt(fv);
    const s32 fx = s32((fu - f32(iu)) * 256.0f);
    const s32 fy = s32((fv - f32(iv)) * 256.0f);
    const s32 x0 = WrapCoord(iu, s.width, s.maskS, s.wrapS);
    const s32 x1 = WrapCoord(iu + 1, s.width, s.maskS, s.wrapS);
    const s32 y0 = WrapCoord(iv, s.height, s.maskT, s.wrapT);
    const s32 y1 = WrapCoord(iv + 1, s.height, s.maskT, s.wrapT);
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

void SampleNothing(const GXSampler&, f32, f32, GXTexel& out)
{
    out.r = out.g = out.b = out.a = 0;
}

GXSampleFunc PickSampler(u32 format, bool linear)
{
    switch (format)
    {
    case GX_TF_I4: return linear ? SampleLinear<GX_TF_I4> : SampleNear<GX_TF_I4>;
    case GX_TF_I8: return linear ? SampleLinear<GX_TF_I8> : SampleNear<GX_TF_I8>;
    case GX_TF_RGB565: return linear ? SampleLinear<GX_TF_RGB565> : SampleNear<GX_TF_RGB565>;
    case GX_TF_RGB5A3: return linear ? SampleLinear<GX_TF_RGB5A3> : SampleNear<GX_TF_RGB5A3>;
    case GX_TF_RGBA8: return linear ? SampleLinear<GX_TF_RGBA8> : SampleNear<GX_TF_RGBA8>;
    default: return SampleNothing;
    }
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
    const bool ok = GXTextureFormatSupported(obj.format) && obj.image != nullptr && obj.width > 0 && obj.height > 0;
    if (!ok)
    {
        if (!GXTextureFormatSupported(obj.format) && obj.format < 32 && !(sReportedFormats & (1u << obj.format)))
        {
            sReportedFormats |= 1u << obj.format;
            OSReportError("GX: texture format %u is not supported; drawn as transparent black\n", unsigned(obj.format));
        }
        s.sampleMin = s.sampleMag = SampleNothing;
        return false;
    }
    s.sampleMin = PickSampler(obj.format, IsLinear(obj.minFilter));
    s.sampleMag = PickSampler(obj.format, IsLinear(obj.magFilter));
    return true;
}
