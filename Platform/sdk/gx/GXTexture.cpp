// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXTexture.h"

#include "GX.h"
#include "GXFrameFile.h"
#include "GXSpanLanes.h"
#include "GXState.h"
#include "OSReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <memory>
#include <vector>

// Texture objects and texel sampling. Texels are read from the caller's
// memory when the recorded draws are drawn (GXFlushDraws), so a texture
// rewritten between draws shows its new contents in the later draws only
// when the writer flushed first: the pipeline's syncs, copies and
// GXInvalidateTexAll do, and so do the 3-D kit's raster locks.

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
    obj->tlut = 0;
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, GXBool mipmap, u32 tlut)
{
    GXInitTexObj(obj, image, width, height, GXTexFmt(format), wrapS, wrapT, mipmap);
    if (obj != nullptr)
    {
        obj->tlut = u8(tlut < GX_MAX_TLUT ? tlut : 0);
    }
}

void GXInitTlutObj(GXTlutObj* tlut, const void* lut, GXTlutFmt format, u16 numEntries)
{
    if (tlut == nullptr)
    {
        return;
    }
    tlut->lut = lut;
    tlut->format = u8(format <= GX_TL_RGBA8 ? format : GX_TL_RGB565);
    tlut->numEntries = numEntries;
}

void GXLoadTlut(const GXTlutObj* tlut, u32 name)
{
    if (tlut == nullptr)
    {
        return;
    }
    if (name >= GX_MAX_TLUT)
    {
        OSReport("GX: palette slot %u does not exist\n", unsigned(name));
        return;
    }
    GXState& s = gGXState;
    GXTlutRegion* region = s.tlutRegionCallback ? s.tlutRegionCallback(name) : nullptr;
    if (region != nullptr)
    {
        region->tlut = *tlut;
    }
    s.tlutRegion[name] = region;
    s.tlut[name] = *tlut;
    s.dirty = true;
}

void GXInitTexCacheRegion(GXTexRegion* region, GXBool is32bMipmap, u32 tmemEven, GXTexCacheSize sizeEven, u32 tmemOdd,
                          GXTexCacheSize sizeOdd)
{
    if (region == nullptr)
    {
        return;
    }
    region->tmemEven = tmemEven;
    region->tmemOdd = tmemOdd;
    region->sizeEven = u8(sizeEven);
    region->sizeOdd = u8(sizeOdd);
    region->is32bMipmap = is32bMipmap ? GX_TRUE : GX_FALSE;
}

void GXInitTlutRegion(GXTlutRegion* region, u32 tmemAddr, GXTlutSize size)
{
    if (region == nullptr)
    {
        return;
    }
    region->tmemAddr = tmemAddr;
    region->tlutSize = u16(size);
    region->tlut = GXTlutObj{nullptr, 0, 0};
}

GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback cb)
{
    const GXTexRegionCallback old = gGXState.texRegionCallback;
    gGXState.texRegionCallback = cb;
    return old;
}

GXTlutRegionCallback GXSetTlutRegionCallback(GXTlutRegionCallback cb)
{
    const GXTlutRegionCallback old = gGXState.tlutRegionCallback;
    gGXState.tlutRegionCallback = cb;
    return old;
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

namespace
{
// Compressed textures are decoded when they are loaded, one buffer per map;
// a buffer recorded draws still hold is left to them and a new one made.
std::shared_ptr<std::vector<u8>> sDecoded[GX_MAX_TEXMAP];
void DecodeAtLoad(const GXTexObj& obj, u32 map);
u32 NumLevels(const GXTexObj& obj);
} // namespace

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id)
{
    if (obj == nullptr || id >= GX_MAX_TEXMAP)
    {
        return;
    }
    GXState& s = gGXState;
    s.texRegion[id] = s.texRegionCallback ? s.texRegionCallback(obj, id) : nullptr;
    s.texMap[id] = *obj;
    s.texMapLoaded[id] = GX_TRUE;
    if (obj->format == GX_TF_CMPR)
    {
        DecodeAtLoad(*obj, id);
        if (gGXFrameFileOn)
        {
            GXFrameFileCmprLoad(id);
        }
    }
    s.dirty = true;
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
    case GX_TF_CMPR:
        return 4;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
        return 8;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_C14X2:
        return 16;
    case GX_TF_RGBA8:
        return 32;
    default:
        return 0;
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

u32 GXTextureBytes(const GXTexObj& obj)
{
    if (obj.width > 1024 || obj.height > 1024)
    {
        return 0;
    }
    // Compressed textures are decoded whole at load; the others read their
    // smaller levels only through a mipmap filter.
    const bool mipFilter = obj.minFilter == GX_NEAR_MIP_NEAR || obj.minFilter == GX_LIN_MIP_NEAR ||
                           obj.minFilter == GX_NEAR_MIP_LIN || obj.minFilter == GX_LIN_MIP_LIN;
    const u32 levels = obj.format == GX_TF_CMPR || mipFilter ? NumLevels(obj) : 1;
    u32 w = obj.width, h = obj.height, size = 0;
    for (u32 l = levels; l > 0; l--)
    {
        size += LevelSize(w, h, obj.format);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return size;
}

bool GXTextureFormatSupported(u32 format)
{
    switch (format)
    {
    case GX_TF_I4:
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_RGBA8:
    case GX_TF_C4:
    case GX_TF_C8:
    case GX_TF_C14X2:
    case GX_TF_CMPR:
        return true;
    default:
        return false;
    }
}

namespace
{
inline u16 Rd16(const u8* p)
{
    u16 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

void Color565(u16 v, s32 c[4])
{
    const u32 r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
    c[0] = s32((r << 3) | (r >> 2));
    c[1] = s32((g << 2) | (g >> 4));
    c[2] = s32((b << 3) | (b >> 2));
    c[3] = 255;
}
} // namespace

void GXTextureDecodeCmpr(const u8* src, u32 width, u32 height, u8* out)
{
    const u32 bw = (width + 3) / 4;
    const u32 bh = (height + 3) / 4;
    for (u32 by = 0; by < bh; by++)
    {
        for (u32 bx = 0; bx < bw; bx++)
        {
            const u8* blk = src + (size_t(by) * bw + bx) * 8;
            const u16 v0 = Rd16(blk), v1 = Rd16(blk + 2);
            s32 pal[4][4];
            Color565(v0, pal[0]);
            Color565(v1, pal[1]);
            for (int k = 0; k < 4; k++)
            {
                if (v0 > v1)
                {
                    pal[2][k] = (2 * pal[0][k] + pal[1][k]) / 3;
                    pal[3][k] = (pal[0][k] + 2 * pal[1][k]) / 3;
                }
                else
                {
                    pal[2][k] = (pal[0][k] + pal[1][k]) / 2;
                    pal[3][k] = 0;
                }
            }
            pal[2][3] = 255;
            if (v0 <= v1)
            {
                pal[3][3] = 0;
            }
            else
            {
                pal[3][3] = 255;
            }
            for (u32 y = 0; y < 4; y++)
            {
                const u32 ty = by * 4 + y;
                if (ty >= height)
                {
                    break;
                }
                const u8 row = blk[4 + y];
                for (u32 x = 0; x < 4; x++)
                {
                    const u32 tx = bx * 4 + x;
                    if (tx >= width)
                    {
                        break;
                    }
                    const s32* c = pal[(row >> (6 - 2 * x)) & 3];
                    u8* o = out + (size_t(ty) * width + tx) * 4;
                    o[0] = u8(c[0]);
                    o[1] = u8(c[1]);
                    o[2] = u8(c[2]);
                    o[3] = u8(c[3]);
                }
            }
        }
    }
}

namespace
{
u32 NumLevels(const GXTexObj& obj)
{
    u32 n = 1;
    if (obj.mipmap)
    {
        u32 w = obj.width, h = obj.height;
        const f32 maxLod = obj.maxLod > 0.0f ? obj.maxLod : 0.0f;
        while ((w > 1 || h > 1) && n < GX_MAX_TEXLEVEL && f32(n) <= maxLod)
        {
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
            n++;
        }
    }
    return n;
}

constexpr u32 kMaxTexSide = 1024;

void DecodeAtLoad(const GXTexObj& obj, u32 map)
{
    std::shared_ptr<std::vector<u8>>& held = sDecoded[map];
    if (!held || held.use_count() > 1)
    {
        held = std::make_shared<std::vector<u8>>();
    }
    std::vector<u8>& buf = *held;
    buf.clear();
    if (obj.image == nullptr || obj.width == 0 || obj.height == 0)
    {
        return;
    }
    if (obj.width > kMaxTexSide || obj.height > kMaxTexSide)
    {
        // Larger than any texture the hardware takes: sampled as
        // transparent black rather than decoded into gigabytes.
        OSReport("GX: compressed texture of %u x %u is too large; not decoded\n", unsigned(obj.width),
                 unsigned(obj.height));
        return;
    }
    const u8* src = static_cast<const u8*>(obj.image);
    u32 w = obj.width, h = obj.height;
    size_t total = 0;
    const u32 levels = NumLevels(obj);
    for (u32 l = 0; l < levels; l++)
    {
        total += size_t(w) * h * 4;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    buf.resize(total);
    w = obj.width;
    h = obj.height;
    size_t at = 0;
    for (u32 l = 0; l < levels; l++)
    {
        GXTextureDecodeCmpr(src, w, h, buf.data() + at);
        src += LevelSize(w, h, GX_TF_CMPR);
        at += size_t(w) * h * 4;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}
} // namespace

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
        t.r = t.g = t.b = v & 0xFF;
        t.a = v >> 8;
    }
    else if (s.tlutFormat == GX_TL_RGB565)
    {
        t.r = Expand5(v >> 11);
        t.g = Expand6((v >> 5) & 0x3F);
        t.b = Expand5(v & 0x1F);
        t.a = 255;
    }
    else if (v & 0x8000)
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
        const u16 v = Load16(s.image + (size_t(u32(y) * u32(s.width) + u32(x)) << 1));
        t.r = t.g = t.b = v & 0xFF;
        t.a = v >> 8;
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

// The same run sixteen samples a step in AVX-512 registers, where the
// processor has them (AVX512F and BW): the arithmetic of LinearRgba8Coords8
// and FilterRgba8 lane for lane, so the texels are the same to the bit.
#define GX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))
// The compiler's own AVX-512 intrinsics start from undefined registers,
// which its uninitialised-value checks take for reads.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

GX_AVX512 inline void LinearCoordLanes16(__m512 c, __m512 size, __m512i& pos, __m512i& frac)
{
    __m512 v = _mm512_sub_ps(_mm512_mul_ps(c, size), _mm512_set1_ps(0.5f));
    v = _mm512_min_ps(_mm512_max_ps(v, _mm512_set1_ps(-1.0e7f)), _mm512_set1_ps(1.0e7f));
    // The floor of a value within +/- 1e7, converted rounding down, is
    // FloorInt's and exact as a float again; v less it is the scalar
    // filter's fraction. (The position, which the taps' addresses wait
    // for, comes straight from the conversion.)
    pos = _mm512_cvt_roundps_epi32(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512 f = _mm512_cvtepi32_ps(pos);
    frac = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_sub_ps(v, f), _mm512_set1_ps(256.0f)));
}

template <u8 Mode>
GX_AVX512 inline __m512i WrapLanes16(__m512i a, __m512i mask, __m512i last)
{
    if constexpr (Mode == GX_REPEAT)
    {
        return _mm512_and_si512(a, mask);
    }
    else
    {
        return _mm512_min_epi32(_mm512_max_epi32(a, _mm512_setzero_si512()), last);
    }
}

// FilterRow8 and FilterColumn8 in AVX-512 lanes.
GX_AVX512 __attribute__((always_inline)) inline __m512i FilterRow16(__m512i a, __m512i b, __m512i f, __m512i flip)
{
    return _mm512_xor_si512(_mm512_add_epi16(_mm512_slli_epi16(a, 8), _mm512_mullo_epi16(_mm512_sub_epi16(b, a), f)),
                            flip);
}

GX_AVX512 __attribute__((always_inline)) inline __m512i FilterColumn16(__m512i pairs, __m512i w, __m512i bias)
{
    return _mm512_srai_epi32(_mm512_add_epi32(_mm512_madd_epi16(pairs, w), bias), 16);
}

// FilterRgba8 for sixteen samples held in the order 0 4 8 12 1 5 9 13
// 2 6 10 14 3 7 11 15: the four sums' registers c are samples 0 .. 3,
// 4 .. 7, 8 .. 11 and 12 .. 15, a sample's channels in a 128-bit lane.
GX_AVX512 __attribute__((always_inline)) inline void FilterRgba8Sums16(__m512i t00, __m512i t10, __m512i t01,
                                                                       __m512i t11, __m512i ax, __m512i ay,
                                                                       __m512i c[4])
{
    const __m512i z = _mm512_setzero_si512();
    const __m512i flip = _mm512_set1_epi16(s16(-32768));
    const __m512i fx0 =
        _mm512_shuffle_epi8(ax, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
    const __m512i fx1 = _mm512_shuffle_epi8(
        ax, _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
    const __m512i top0 = FilterRow16(_mm512_unpacklo_epi8(t00, z), _mm512_unpacklo_epi8(t10, z), fx0, flip);
    const __m512i top1 = FilterRow16(_mm512_unpackhi_epi8(t00, z), _mm512_unpackhi_epi8(t10, z), fx1, flip);
    const __m512i bot0 = FilterRow16(_mm512_unpacklo_epi8(t01, z), _mm512_unpacklo_epi8(t11, z), fx0, flip);
    const __m512i bot1 = FilterRow16(_mm512_unpackhi_epi8(t01, z), _mm512_unpackhi_epi8(t11, z), fx1, flip);
    const __m512i wy = _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(256), ay), _mm512_slli_epi32(ay, 16));
    const __m512i bias = _mm512_set1_epi32((1 << 23) + 32768);
    c[0] = FilterColumn16(_mm512_unpacklo_epi16(top0, bot0), _mm512_shuffle_epi32(wy, _MM_PERM_AAAA), bias);
    c[1] = FilterColumn16(_mm512_unpackhi_epi16(top0, bot0), _mm512_shuffle_epi32(wy, _MM_PERM_BBBB), bias);
    c[2] = FilterColumn16(_mm512_unpacklo_epi16(top1, bot1), _mm512_shuffle_epi32(wy, _MM_PERM_CCCC), bias);
    c[3] = FilterColumn16(_mm512_unpackhi_epi16(top1, bot1), _mm512_shuffle_epi32(wy, _MM_PERM_DDDD), bias);
}

// A step's samples go out as records of four channels (keep has four bits
// a sample, set for the samples stored) or packed, a word a sample (r g b a
// in bytes 0 .. 3, a bit a sample). Stored under the masks whatever the
// count, so that the run's last step takes no branch of its own.
GX_AVX512 __attribute__((always_inline)) inline u64 StepKeep(const GXTexel*, u32 rest)
{
    return rest >= 16 ? ~u64(0) : (u64(1) << (4 * rest)) - 1;
}

GX_AVX512 __attribute__((always_inline)) inline __mmask16 StepKeep(const u32*, u32 rest)
{
    return rest >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << rest) - 1);
}

// FilterRgba8Sums16's sums stored.
GX_AVX512 __attribute__((always_inline)) inline void StoreSums16(GXTexel* o, u64 keep, const __m512i c[4])
{
    __m512i* const out = reinterpret_cast<__m512i*>(o);
    _mm512_mask_storeu_epi32(out + 0, __mmask16(keep), c[0]);
    _mm512_mask_storeu_epi32(out + 1, __mmask16(keep >> 16), c[1]);
    _mm512_mask_storeu_epi32(out + 2, __mmask16(keep >> 32), c[2]);
    _mm512_mask_storeu_epi32(out + 3, __mmask16(keep >> 48), c[3]);
}

// Sixteen words from lanes holding samples 0 4 8 12 1 5 9 13 2 6 10 14 3 7
// 11 15 put in the samples' order.
GX_AVX512 __attribute__((always_inline)) inline __m512i InSampleOrder16(__m512i words)
{
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), words);
}

// The packs give lane l the bytes of samples l, l + 4, l + 8 and l + 12, a
// permutation of the words the rest.
GX_AVX512 __attribute__((always_inline)) inline void StoreSums16(u32* o, __mmask16 keep, const __m512i c[4])
{
    const __m512i b = _mm512_packus_epi16(_mm512_packus_epi32(c[0], c[1]), _mm512_packus_epi32(c[2], c[3]));
    _mm512_mask_storeu_epi32(o, keep, InSampleOrder16(b));
}

template <class O, class K>
GX_AVX512 __attribute__((always_inline)) inline void FilterRgba8x16(__m512i t00, __m512i t10, __m512i t01, __m512i t11,
                                                                    __m512i ax, __m512i ay, O* o, K keep)
{
    __m512i c[4];
    FilterRgba8Sums16(t00, t10, t01, t11, ax, ay, c);
    StoreSums16(o, keep, c);
}

// Texels idx and idx + 1 of sixteen samples from one 64-bit load each.
GX_AVX512 inline void PairGather16(const int* img, __m512i idx, __m512i& first, __m512i& second)
{
    const long long* const base = reinterpret_cast<const long long*>(img);
    const __m512i g0 = _mm512_i32gather_epi64(_mm512_castsi512_si256(idx), base, 4);
    const __m512i g1 = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(idx, 1), base, 4);
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    first = _mm512_permutex2var_epi32(g0, even, g1);
    second = _mm512_permutex2var_epi32(g0, _mm512_add_epi32(even, _mm512_set1_epi32(1)), g1);
}

// The texels at the lanes' offsets from q: within 16 of it, or within 32
// when broad. (A function, not a lambda, so that it takes the AVX-512
// target with every compiler.)
GX_AVX512 __attribute__((always_inline)) inline __m512i PickTexels16(const int* q, __m512i rel, bool broad)
{
    return broad ? _mm512_permutex2var_epi32(_mm512_loadu_si512(q), rel, _mm512_loadu_si512(q + 16))
                 : _mm512_permutexvar_epi32(rel, _mm512_loadu_si512(q));
}

// LinearRgba8Lanes for sixteen samples. When the taps' columns keep within
// 32 of the first sample's or the last's (whichever is less), or the
// texture is no wider than 32, and their rows within three below the first
// or the last sample's, the taps are picked out of loads of 17 (or 33)
// texels of each row they read: a run across a magnified texture at any
// angle, or along the rows of one read at up to twice its size (the glow
// programmes' copies), clamped at the edges or not, or along the rows of a
// narrow texture repeated. Else they are gathered.
template <class O, class K>
GX_AVX512 __attribute__((always_inline)) inline void LinearRgba8Lanes16(const int* img, __m512i w, s32 width,
                                                                        s32 texels, __m512i x0, __m512i x1, __m512i y0,
                                                                        __m512i y1, __m512i ax, __m512i ay, O* o,
                                                                        K keep)
{
    const __m512i one = _mm512_set1_epi32(1);
    __m512i t00, t10, t01, t11;
    // Whether every sample's second column is the next texel of its row
    // (a load one texel on gives them).
    const bool paired = _mm512_cmpneq_epi32_mask(x1, _mm512_add_epi32(x0, one)) == 0;
    // The lanes' ends: the lesser of the first and the last sample's, in
    // every lane (in vector registers: the window's tests wait for them).
    const __m512i k15 = _mm512_set1_epi32(15);
    const __m512i left =
        _mm512_min_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(x0)), _mm512_permutexvar_epi32(k15, x0));
    const __m512i up =
        _mm512_min_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(y0)), _mm512_permutexvar_epi32(k15, y0));
    s32 first = _mm_cvtsi128_si32(_mm512_castsi512_si128(left));
    const s32 top = _mm_cvtsi128_si32(_mm512_castsi512_si128(up));
    __m512i rel0 = _mm512_sub_epi32(x0, left), rel1 = _mm512_sub_epi32(x1, left);
    const __m512i k31 = _mm512_set1_epi32(31), k3 = _mm512_set1_epi32(3);
    // The common step: every sample reads the same two rows (a run along
    // a row of a magnified texture, or of a copy). Both columns are picked
    // out of two loads of 16 texels of each row, whether or not the second
    // is the first's neighbour, so that the step takes one branch.
    const __m512i row0 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y0));
    const __m512i row1 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y1));
    if ((_mm512_cmpneq_epi32_mask(y0, row0) | _mm512_cmpneq_epi32_mask(y1, row1)) == 0)
    {
        const bool colsIn = _mm512_cmpgt_epu32_mask(_mm512_max_epu32(rel0, rel1), k31) == 0;
        if (colsIn || width <= 32)
        {
            const s32 from = colsIn ? first : 0;
            const __m512i a = colsIn ? rel0 : x0, b = colsIn ? rel1 : x1;
            const s32 base0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row0)) * width + from;
            const s32 base1 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row1)) * width + from;
            if ((base0 > base1 ? base0 : base1) + 32 <= texels)
            {
                const int* const p0 = img + base0;
                const int* const p1 = img + base1;
                FilterRgba8x16(PickTexels16(p0, a, true), PickTexels16(p0, b, true), PickTexels16(p1, a, true),
                               PickTexels16(p1, b, true), ax, ay, o, keep);
                return;
            }
        }
    }
    const __m512i down0 = _mm512_sub_epi32(y0, up), down1 = _mm512_sub_epi32(y1, up);
    const bool rowsIn = (_mm512_cmpgt_epu32_mask(down0, k3) | _mm512_cmpgt_epu32_mask(down1, k3)) == 0;
    bool inWindow = rowsIn && (_mm512_cmpgt_epu32_mask(rel0, k31) | _mm512_cmpgt_epu32_mask(rel1, k31)) == 0;
    if (rowsIn && !inWindow && width <= 32)
    {
        // A texture no wider than the window (a run that wraps across its
        // edge): its rows are read from their first texel.
        first = 0;
        rel0 = x0;
        rel1 = x1;
        inWindow = true;
    }
    if (inWindow)
    {
        // The rows after the first that the samples read; each row read
        // is loaded once and given to the samples whose first or second
        // row it is.
        const __m512i deepest = _mm512_max_epu32(down0, down1);
        const s32 rows = s32(_mm512_test_epi32_mask(deepest, deepest) != 0) +
                         s32(_mm512_cmpgt_epu32_mask(deepest, one) != 0) +
                         s32(_mm512_cmpeq_epi32_mask(deepest, k3) != 0);
        const __m512i reach = paired ? rel0 : _mm512_max_epu32(rel0, rel1);
        const bool broad = _mm512_cmpgt_epu32_mask(reach, k15) != 0;
        const s32 base = top * width + first;
        if (base + rows * width + (broad ? 33 : 17) <= texels)
        {
            const int* p = img + base;
            t00 = t01 = PickTexels16(p, rel0, broad);
            t10 = t11 = paired ? PickTexels16(p + 1, rel0, broad) : PickTexels16(p, rel1, broad);
            for (s32 j = 1; j <= rows; j++)
            {
                p += width;
                const __m512i a = PickTexels16(p, rel0, broad);
                const __m512i b = paired ? PickTexels16(p + 1, rel0, broad) : PickTexels16(p, rel1, broad);
                const __m512i row = _mm512_set1_epi32(j);
                const __mmask16 firstRow = _mm512_cmpeq_epi32_mask(down0, row);
                const __mmask16 secondRow = _mm512_cmpeq_epi32_mask(down1, row);
                t00 = _mm512_mask_mov_epi32(t00, firstRow, a);
                t10 = _mm512_mask_mov_epi32(t10, firstRow, b);
                t01 = _mm512_mask_mov_epi32(t01, secondRow, a);
                t11 = _mm512_mask_mov_epi32(t11, secondRow, b);
            }
            FilterRgba8x16(t00, t10, t01, t11, ax, ay, o, keep);
            return;
        }
    }
    const __m512i r0 = _mm512_mullo_epi32(y0, w), r1 = _mm512_mullo_epi32(y1, w);
    if (paired)
    {
        PairGather16(img, _mm512_add_epi32(r0, x0), t00, t10);
        PairGather16(img, _mm512_add_epi32(r1, x0), t01, t11);
    }
    else
    {
        t00 = _mm512_i32gather_epi32(_mm512_add_epi32(r0, x0), img, 4);
        t10 = _mm512_i32gather_epi32(_mm512_add_epi32(r0, x1), img, 4);
        t01 = _mm512_i32gather_epi32(_mm512_add_epi32(r1, x0), img, 4);
        t11 = _mm512_i32gather_epi32(_mm512_add_epi32(r1, x1), img, 4);
    }
    FilterRgba8x16(t00, t10, t01, t11, ax, ay, o, keep);
}

// The bilinear steps of a run of RGBA8 samples, sixteen a step, held in
// the order 0 4 8 12 1 5 9 13 2 6 10 14 3 7 11 15: step(i, rest, x0, x1,
// y0, y1, fx, fy) with the step's first sample i, the samples left from it
// and its taps' wrapped columns and rows and weights. The last step's lanes
// past the run repeat its last coordinate (a sample reads only its own
// texels, which its wrap keeps inside the image); the coordinates of a
// whole step come in plain loads (which take the caller's stores of them
// as they go, where a masked load may wait for them to complete).
template <u8 WS, u8 WT, class Step>
GX_AVX512 __attribute__((always_inline)) inline void LinearSteps16(const GXSampler& s, const f32* u, const f32* v,
                                                                   u32 m, Step&& step)
{
    const __m512 fw = _mm512_set1_ps(f32(s.width)), fh = _mm512_set1_ps(f32(s.height));
    const __m512i maskS = _mm512_set1_epi32(s.maskS), maskT = _mm512_set1_epi32(s.maskT);
    const __m512i lastS = _mm512_set1_epi32(s.width - 1), lastT = _mm512_set1_epi32(s.height - 1);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i spread = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    if (m == 0)
    {
        return;
    }
    const __m512 lastU = _mm512_set1_ps(u[m - 1]), lastV = _mm512_set1_ps(v[m - 1]);
    for (u32 i = 0; i < m; i += 16)
    {
        const u32 rest = m - i;
        __m512 uu, vv;
        if (rest >= 16)
        {
            uu = _mm512_loadu_ps(u + i);
            vv = _mm512_loadu_ps(v + i);
        }
        else
        {
            const __mmask16 in = __mmask16((1u << rest) - 1);
            uu = _mm512_mask_loadu_ps(lastU, in, u + i);
            vv = _mm512_mask_loadu_ps(lastV, in, v + i);
        }
        __m512i xa, fx, ya, fy;
        LinearCoordLanes16(_mm512_permutexvar_ps(spread, uu), fw, xa, fx);
        LinearCoordLanes16(_mm512_permutexvar_ps(spread, vv), fh, ya, fy);
        const __m512i xb = WrapLanes16<WS>(_mm512_add_epi32(xa, one), maskS, lastS);
        const __m512i yb = WrapLanes16<WT>(_mm512_add_epi32(ya, one), maskT, lastT);
        step(i, rest, WrapLanes16<WS>(xa, maskS, lastS), xb, WrapLanes16<WT>(ya, maskT, lastT), yb, fx, fy);
    }
}

// LinearRgba8Coords8 sixteen samples a step, the whole run, the lanes past
// the run not stored (masked stores for every step, so that the last takes
// no branch of its own).
template <u8 WS, u8 WT, class O>
GX_AVX512 void LinearRgba8Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m512i w = _mm512_set1_epi32(s.width);
    const s32 texels = s32(s.width) * s32(s.height);
    LinearSteps16<WS, WT>(
        s, u, v, m,
        [&](u32 i, u32 rest, __m512i x0, __m512i x1, __m512i y0, __m512i y1, __m512i fx, __m512i fy) GX_AVX512
        __attribute__((always_inline)) {
            LinearRgba8Lanes16(img, w, s.width, texels, x0, x1, y0, y1, fx, fy, o + i, StepKeep(o, rest));
        });
}

// The nearest RGBA8 filter for a run, sixteen samples a step: the texel
// positions as NearBody has them (MAXPS / MINPS give the second operand
// for a NaN as SafeCoord does; a conversion rounding down is FloorInt for
// values within +/- 1e7), one gather a step and the bytes widened to the
// channels. The lanes past the run read no texel and are not stored.
// Sixteen RGBA8 texels in the samples' order stored: widened to records,
// or as they are (an RGBA8 texel is its packed word).
GX_AVX512 __attribute__((always_inline)) inline void StoreTexels16(GXTexel* o, u64 keep, __m512i t)
{
    __m512i* const out = reinterpret_cast<__m512i*>(o);
    _mm512_mask_storeu_epi32(out + 0, __mmask16(keep), _mm512_cvtepu8_epi32(_mm512_castsi512_si128(t)));
    _mm512_mask_storeu_epi32(out + 1, __mmask16(keep >> 16), _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(t, 1)));
    _mm512_mask_storeu_epi32(out + 2, __mmask16(keep >> 32), _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(t, 2)));
    _mm512_mask_storeu_epi32(out + 3, __mmask16(keep >> 48), _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(t, 3)));
}

GX_AVX512 __attribute__((always_inline)) inline void StoreTexels16(u32* o, __mmask16 keep, __m512i t)
{
    _mm512_mask_storeu_epi32(o, keep, t);
}

template <u8 WS, u8 WT, class O>
GX_AVX512 void NearRgba8Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m512i w = _mm512_set1_epi32(s.width);
    const __m512 fw = _mm512_set1_ps(f32(s.width)), fh = _mm512_set1_ps(f32(s.height));
    const __m512 lo = _mm512_set1_ps(-1.0e7f), hi = _mm512_set1_ps(1.0e7f);
    const __m512i maskS = _mm512_set1_epi32(s.maskS), maskT = _mm512_set1_epi32(s.maskT);
    const __m512i lastS = _mm512_set1_epi32(s.width - 1), lastT = _mm512_set1_epi32(s.height - 1);
    const __m512i iota = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (u32 i = 0; i < m; i += 16)
    {
        const u32 rest = m - i;
        const __mmask16 in = rest >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << rest) - 1);
        const auto keep = StepKeep(o, rest);
        const __m512 cu = _mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(_mm512_maskz_loadu_ps(in, u + i), fw), lo), hi);
        const __m512 cv = _mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(_mm512_maskz_loadu_ps(in, v + i), fh), lo), hi);
        const __m512i x =
            WrapLanes16<WS>(_mm512_cvt_roundps_epi32(cu, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC), maskS, lastS);
        const __m512i y =
            WrapLanes16<WT>(_mm512_cvt_roundps_epi32(cv, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC), maskT, lastT);
        const __m512i idx = _mm512_add_epi32(_mm512_mullo_epi32(y, w), x);
        // Texel for pixel along a row of the image (a picture put back as
        // it was, a texture drawn at its own size): one load.
        const s32 at = _mm_cvtsi128_si32(_mm512_castsi512_si128(idx));
        const __m512i t = _mm512_mask_cmpneq_epi32_mask(in, idx, _mm512_add_epi32(_mm512_set1_epi32(at), iota)) == 0
                              ? _mm512_maskz_loadu_epi32(in, img + at)
                              : _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), in, idx, img, 4);
        StoreTexels16(o + i, keep, t);
    }
}
// The bilinear RGB565 filter for sixteen samples held in Coords16's order
// (0 4 8 12 1 5 9 13 ...): top and bot hold each sample's two taps of its
// first and second row, the first column in the low half of the lane. A
// channel's taps widened as Fetch does and weighted along the row by a
// multiply-add (c0 (256 - fx) + c1 fx, at most 65280) are paired, their top
// bits flipped, for a multiply-add with 256 - fy and fy: FilterColumn16's
// sum, the scalar filter's to the bit. Alpha, 255 in every texel, filters to
// 255.
GX_AVX512 __attribute__((always_inline)) inline void FilterRgb565Channels16(__m512i top, __m512i bot, __m512i ax,
                                                                            __m512i ay, __m512i ch[3])
{
    const __m512i k256 = _mm512_set1_epi32(256);
    const __m512i wx = _mm512_or_si512(_mm512_sub_epi32(k256, ax), _mm512_slli_epi32(ax, 16));
    const __m512i wy = _mm512_or_si512(_mm512_sub_epi32(k256, ay), _mm512_slli_epi32(ay, 16));
    const __m512i flip = _mm512_set1_epi32(s32(0x80008000u));
    const __m512i bias = _mm512_set1_epi32((1 << 23) + 32768);
    for (int c = 0; c < 3; c++)
    {
        __m512i e[2];
        const __m512i rows[2] = {top, bot};
        for (int k = 0; k < 2; k++)
        {
            if (c == 0)
            {
                const __m512i v = _mm512_srli_epi16(rows[k], 11);
                e[k] = _mm512_or_si512(_mm512_slli_epi16(v, 3), _mm512_srli_epi16(v, 2));
            }
            else if (c == 1)
            {
                const __m512i v = _mm512_and_si512(_mm512_srli_epi16(rows[k], 5), _mm512_set1_epi16(0x3F));
                e[k] = _mm512_or_si512(_mm512_slli_epi16(v, 2), _mm512_srli_epi16(v, 4));
            }
            else
            {
                const __m512i v = _mm512_and_si512(rows[k], _mm512_set1_epi16(0x1F));
                e[k] = _mm512_or_si512(_mm512_slli_epi16(v, 3), _mm512_srli_epi16(v, 2));
            }
        }
        const __m512i h0 = _mm512_madd_epi16(e[0], wx), h1 = _mm512_madd_epi16(e[1], wx);
        const __m512i pairs = _mm512_xor_si512(_mm512_or_si512(h0, _mm512_slli_epi32(h1, 16)), flip);
        ch[c] = FilterColumn16(pairs, wy, bias);
    }
}

// FilterRgb565Channels16's channels stored as records: lane l of the
// 128-bit lanes holds samples l, l + 4, l + 8, l + 12, and the unpacks give
// samples 0 .. 3, 4 .. 7, 8 .. 11 and 12 .. 15.
GX_AVX512 __attribute__((always_inline)) inline void StoreChannels16(GXTexel* o, u64 keep, const __m512i ch[3])
{
    const __m512i alpha = _mm512_set1_epi32(255);
    const __m512i rgLo = _mm512_unpacklo_epi32(ch[0], ch[1]), rgHi = _mm512_unpackhi_epi32(ch[0], ch[1]);
    const __m512i baLo = _mm512_unpacklo_epi32(ch[2], alpha), baHi = _mm512_unpackhi_epi32(ch[2], alpha);
    __m512i* const out = reinterpret_cast<__m512i*>(o);
    _mm512_mask_storeu_epi32(out + 0, __mmask16(keep), _mm512_unpacklo_epi64(rgLo, baLo));
    _mm512_mask_storeu_epi32(out + 1, __mmask16(keep >> 16), _mm512_unpackhi_epi64(rgLo, baLo));
    _mm512_mask_storeu_epi32(out + 2, __mmask16(keep >> 32), _mm512_unpacklo_epi64(rgHi, baHi));
    _mm512_mask_storeu_epi32(out + 3, __mmask16(keep >> 48), _mm512_unpackhi_epi64(rgHi, baHi));
}

// And packed: each channel is 0 .. 255, r | g << 8 | b << 16 | 255 << 24,
// the words then put in the samples' order.
GX_AVX512 __attribute__((always_inline)) inline void StoreChannels16(u32* o, __mmask16 keep, const __m512i ch[3])
{
    const __m512i rg = _mm512_or_si512(ch[0], _mm512_slli_epi32(ch[1], 8));
    const __m512i word =
        _mm512_ternarylogic_epi32(rg, _mm512_slli_epi32(ch[2], 16), _mm512_set1_epi32(s32(0xFF000000u)), 0xFE);
    _mm512_mask_storeu_epi32(o, keep, InSampleOrder16(word));
}

template <class O, class K>
GX_AVX512 __attribute__((always_inline)) inline void FilterRgb565x16(__m512i top, __m512i bot, __m512i ax, __m512i ay,
                                                                     O* o, K keep)
{
    __m512i ch[3];
    FilterRgb565Channels16(top, bot, ax, ay, ch);
    StoreChannels16(o, keep, ch);
}

// Sixteen RGB565 texels at idx, each from the 32-bit word that holds it
// and its neighbour (the image's texel count is even).
GX_AVX512 inline __m512i Rgb565Texel16(const int* img, __m512i idx)
{
    const __m512i word = _mm512_i32gather_epi32(_mm512_srli_epi32(idx, 1), img, 4);
    const __m512i shift = _mm512_slli_epi32(_mm512_and_si512(idx, _mm512_set1_epi32(1)), 4);
    return _mm512_and_si512(_mm512_srlv_epi32(word, shift), _mm512_set1_epi32(0xFFFF));
}

// LinearRgb565Run8 for a run, sixteen samples a step from the coordinates,
// as LinearRgba8Coords16 steps (the caller keeps to images of an even
// texel count). A step whose samples all read the same two rows, within 64
// texels of the first or the last sample's first column (or of a texture
// no wider than 64), picks both taps of each row out of two loads of 32
// texels; else the taps are gathered.
template <u8 WS, u8 WT, class O>
GX_AVX512 void LinearRgb565Coords16(const GXSampler& s, const f32* u, const f32* v, u32 m, O* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const s16* const img16 = reinterpret_cast<const s16*>(s.image);
    const s32 width = s.width;
    const __m512i w = _mm512_set1_epi32(width);
    const s32 texels = s32(s.width) * s32(s.height);
    const __m512 fw = _mm512_set1_ps(f32(s.width)), fh = _mm512_set1_ps(f32(s.height));
    const __m512i maskS = _mm512_set1_epi32(s.maskS), maskT = _mm512_set1_epi32(s.maskT);
    const __m512i lastS = _mm512_set1_epi32(s.width - 1), lastT = _mm512_set1_epi32(s.height - 1);
    const __m512i one = _mm512_set1_epi32(1), k15 = _mm512_set1_epi32(15), k63 = _mm512_set1_epi32(63);
    const __m512i spread = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    if (m == 0)
    {
        return;
    }
    const __m512 lastU = _mm512_set1_ps(u[m - 1]), lastV = _mm512_set1_ps(v[m - 1]);
    for (u32 i = 0; i < m; i += 16)
    {
        const u32 rest = m - i;
        const __mmask16 in = rest >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << rest) - 1);
        const auto keep = StepKeep(o, rest);
        const __m512 uu = rest >= 16 ? _mm512_loadu_ps(u + i) : _mm512_mask_loadu_ps(lastU, in, u + i);
        const __m512 vv = rest >= 16 ? _mm512_loadu_ps(v + i) : _mm512_mask_loadu_ps(lastV, in, v + i);
        __m512i xa, fx, ya, fy;
        LinearCoordLanes16(_mm512_permutexvar_ps(spread, uu), fw, xa, fx);
        LinearCoordLanes16(_mm512_permutexvar_ps(spread, vv), fh, ya, fy);
        const __m512i x0 = WrapLanes16<WS>(xa, maskS, lastS);
        const __m512i x1 = WrapLanes16<WS>(_mm512_add_epi32(xa, one), maskS, lastS);
        const __m512i y0 = WrapLanes16<WT>(ya, maskT, lastT);
        const __m512i y1 = WrapLanes16<WT>(_mm512_add_epi32(ya, one), maskT, lastT);
        const __m512i row0 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y0));
        const __m512i row1 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y1));
        if ((_mm512_cmpneq_epi32_mask(y0, row0) | _mm512_cmpneq_epi32_mask(y1, row1)) == 0)
        {
            const __m512i left = _mm512_min_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(x0)),
                                                  _mm512_permutexvar_epi32(k15, x0));
            const __m512i rel0 = _mm512_sub_epi32(x0, left), rel1 = _mm512_sub_epi32(x1, left);
            const bool colsIn = _mm512_cmpgt_epu32_mask(_mm512_max_epu32(rel0, rel1), k63) == 0;
            if (colsIn || width <= 64)
            {
                const s32 from = colsIn ? _mm_cvtsi128_si32(_mm512_castsi512_si128(left)) : 0;
                // A sample's two columns as the halves of its lane.
                const __m512i pick = colsIn ? _mm512_or_si512(rel0, _mm512_slli_epi32(rel1, 16))
                                            : _mm512_or_si512(x0, _mm512_slli_epi32(x1, 16));
                const s32 base0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row0)) * width + from;
                const s32 base1 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row1)) * width + from;
                if ((base0 > base1 ? base0 : base1) + 64 <= texels)
                {
                    const s16* const p0 = img16 + base0;
                    const s16* const p1 = img16 + base1;
                    const __m512i top =
                        _mm512_permutex2var_epi16(_mm512_loadu_si512(p0), pick, _mm512_loadu_si512(p0 + 32));
                    const __m512i bot =
                        _mm512_permutex2var_epi16(_mm512_loadu_si512(p1), pick, _mm512_loadu_si512(p1 + 32));
                    FilterRgb565x16(top, bot, fx, fy, o + i, keep);
                    continue;
                }
            }
        }
        const __m512i r0 = _mm512_mullo_epi32(y0, w), r1 = _mm512_mullo_epi32(y1, w);
        __m512i top, bot;
        if (_mm512_cmpneq_epi32_mask(x1, _mm512_add_epi32(x0, one)) == 0)
        {
            // Every sample's second column is the next texel of the row:
            // the pair is the 32 bits at the first.
            top = _mm512_i32gather_epi32(_mm512_add_epi32(r0, x0), img, 2);
            bot = _mm512_i32gather_epi32(_mm512_add_epi32(r1, x0), img, 2);
        }
        else
        {
            top = _mm512_or_si512(Rgb565Texel16(img, _mm512_add_epi32(r0, x0)),
                                  _mm512_slli_epi32(Rgb565Texel16(img, _mm512_add_epi32(r0, x1)), 16));
            bot = _mm512_or_si512(Rgb565Texel16(img, _mm512_add_epi32(r1, x0)),
                                  _mm512_slli_epi32(Rgb565Texel16(img, _mm512_add_epi32(r1, x1)), 16));
        }
        FilterRgb565x16(top, bot, fx, fy, o + i, keep);
    }
}

// The bilinear RGBA8 filter of LinearRgba8Coords16 with its texels handed
// to the combiner in its own 16-bit form (GXTevRunSpanQuad): each step's
// sixteen samples are two registers of eight, r g b a of a sample in four
// words, samples 8 h + L and 8 h + 4 + L in the 128-bit lane L of register
// h, as the signed pack of the filter's four sums (samples 0 .. 3, 4 .. 7,
// 8 .. 11, 12 .. 15) leaves them. Whole steps are stored: the lanes past
// the run hold the last sample again.

// The texels at the lanes' offsets from q, within 64 of it: two picks of
// 32 and the one each lane's offset falls in.
GX_AVX512 __attribute__((always_inline)) inline __m512i PickTexels64(const int* q, __m512i rel)
{
    const __m512i lo = _mm512_permutex2var_epi32(_mm512_loadu_si512(q), rel, _mm512_loadu_si512(q + 16));
    const __m512i hi = _mm512_permutex2var_epi32(_mm512_loadu_si512(q + 32), rel, _mm512_loadu_si512(q + 48));
    return _mm512_mask_blend_epi32(_mm512_cmpgt_epu32_mask(rel, _mm512_set1_epi32(31)), lo, hi);
}

// The four taps of sixteen samples. Where every sample reads the same two
// rows (a run along the rows of a texture drawn at any size, as the glow
// programmes' copies and blends are) they are picked out of loads of each
// row: from the lesser of the first and the last sample's first column,
// within 32 texels of it (a texture magnified or read at up to twice its
// size) or 64 (the glow's first level, read at 2.5 times its size), with a
// sample's second column the first's neighbour (a load one texel on gives
// it) or not; or from the row's start in a texture no wider than 32. Else
// they are gathered.
GX_AVX512 __attribute__((always_inline)) inline void QuadTaps16(const int* img, __m512i w, s32 width, s32 texels,
                                                                __m512i x0, __m512i x1, __m512i y0, __m512i y1,
                                                                __m512i& t00, __m512i& t10, __m512i& t01, __m512i& t11)
{
    const __m512i k15 = _mm512_set1_epi32(15), k31 = _mm512_set1_epi32(31), k63 = _mm512_set1_epi32(63);
    const __m512i row0 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y0));
    const __m512i row1 = _mm512_broadcastd_epi32(_mm512_castsi512_si128(y1));
    if ((_mm512_cmpneq_epi32_mask(y0, row0) | _mm512_cmpneq_epi32_mask(y1, row1)) == 0)
    {
        const s32 top0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row0)) * width;
        const s32 top1 = _mm_cvtsi128_si32(_mm512_castsi512_si128(row1)) * width;
        const __m512i left =
            _mm512_min_epi32(_mm512_broadcastd_epi32(_mm512_castsi512_si128(x0)), _mm512_permutexvar_epi32(k15, x0));
        const __m512i rel0 = _mm512_sub_epi32(x0, left), rel1 = _mm512_sub_epi32(x1, left);
        const s32 first = _mm_cvtsi128_si32(_mm512_castsi512_si128(left));
        const bool paired = _mm512_cmpneq_epi32_mask(x1, _mm512_add_epi32(x0, _mm512_set1_epi32(1))) == 0;
        const __m512i reach = paired ? rel0 : _mm512_max_epu32(rel0, rel1);
        const bool wide = _mm512_cmpgt_epu32_mask(reach, k31) != 0;
        const s32 far = (top0 > top1 ? top0 : top1) + first + (wide ? 64 : 32) + (paired ? 1 : 0);
        if (_mm512_cmpgt_epu32_mask(reach, k63) == 0 && far <= texels)
        {
            const int* const p0 = img + top0 + first;
            const int* const p1 = img + top1 + first;
            if (wide)
            {
                t00 = PickTexels64(p0, rel0);
                t10 = paired ? PickTexels64(p0 + 1, rel0) : PickTexels64(p0, rel1);
                t01 = PickTexels64(p1, rel0);
                t11 = paired ? PickTexels64(p1 + 1, rel0) : PickTexels64(p1, rel1);
            }
            else
            {
                t00 = PickTexels16(p0, rel0, true);
                t10 = paired ? PickTexels16(p0 + 1, rel0, true) : PickTexels16(p0, rel1, true);
                t01 = PickTexels16(p1, rel0, true);
                t11 = paired ? PickTexels16(p1 + 1, rel0, true) : PickTexels16(p1, rel1, true);
            }
            return;
        }
        if (width <= 32 && (top0 > top1 ? top0 : top1) + 32 <= texels)
        {
            t00 = PickTexels16(img + top0, x0, true);
            t10 = PickTexels16(img + top0, x1, true);
            t01 = PickTexels16(img + top1, x0, true);
            t11 = PickTexels16(img + top1, x1, true);
            return;
        }
    }
    const __m512i r0 = _mm512_mullo_epi32(y0, w), r1 = _mm512_mullo_epi32(y1, w);
    t00 = _mm512_i32gather_epi32(_mm512_add_epi32(r0, x0), img, 4);
    t10 = _mm512_i32gather_epi32(_mm512_add_epi32(r0, x1), img, 4);
    t01 = _mm512_i32gather_epi32(_mm512_add_epi32(r1, x0), img, 4);
    t11 = _mm512_i32gather_epi32(_mm512_add_epi32(r1, x1), img, 4);
}

// FilterRgba8x16's arithmetic, its sums packed to the two registers of the
// combiner's form.
GX_AVX512 __attribute__((always_inline)) inline void FilterRgba8Quad16(__m512i t00, __m512i t10, __m512i t01,
                                                                       __m512i t11, __m512i ax, __m512i ay, s16* o)
{
    __m512i c[4];
    FilterRgba8Sums16(t00, t10, t01, t11, ax, ay, c);
    _mm512_storeu_si512(o, _mm512_packs_epi32(c[0], c[1]));
    _mm512_storeu_si512(o + 32, _mm512_packs_epi32(c[2], c[3]));
}

// LinearRgba8Coords16's samples of a run in the combiner's form, whole
// steps of sixteen (o holds the run rounded up to sixteen samples).
template <u8 WS, u8 WT>
GX_AVX512 void LinearRgba8Quad16(const GXSampler& s, const f32* u, const f32* v, u32 m, s16* o)
{
    const int* const img = reinterpret_cast<const int*>(s.image);
    const __m512i w = _mm512_set1_epi32(s.width);
    const s32 texels = s32(s.width) * s32(s.height);
    LinearSteps16<WS, WT>(
        s, u, v, m,
        [&](u32 i, u32, __m512i x0, __m512i x1, __m512i y0, __m512i y1, __m512i fx, __m512i fy) GX_AVX512
        __attribute__((always_inline)) {
            __m512i t00, t10, t01, t11;
            QuadTaps16(img, w, s.width, texels, x0, x1, y0, y1, t00, t10, t01, t11);
            FilterRgba8Quad16(t00, t10, t01, t11, fx, fy, o + 4 * i);
        });
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef GX_AVX512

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

// The span samplers take eight samples a step in AVX2 lanes where
// gGXLanesLevel is 1 or more, sixteen in AVX-512 lanes where it is 2.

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
#if defined(__x86_64__)
#define GX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// t + (((next - t) * w + 128) >> 8) is (t (256 - w) + next w + 128) >> 8
// (t is whole, so it goes inside the floor); every term is at least 0 and
// the sum below 2^16, so 16-bit lanes hold it.
GX_AVX512 void BlendLevelsAvx512(u32* t, const u32* next, u32 n, s32 w)
{
    const __m512i z = _mm512_setzero_si512();
    const __m512i wn = _mm512_set1_epi16(s16(w)), wt = _mm512_set1_epi16(s16(256 - w));
    const __m512i k128 = _mm512_set1_epi16(128);
    for (u32 j = 0; j < n; j += 16)
    {
        const __mmask16 m = n - j >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - j)) - 1u);
        const __m512i a = _mm512_maskz_loadu_epi32(m, t + j), b = _mm512_maskz_loadu_epi32(m, next + j);
        const __m512i lo =
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(a, z), wt),
                                                                _mm512_mullo_epi16(_mm512_unpacklo_epi8(b, z), wn)),
                                               k128),
                              8);
        const __m512i hi =
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(a, z), wt),
                                                                _mm512_mullo_epi16(_mm512_unpackhi_epi8(b, z), wn)),
                                               k128),
                              8);
        _mm512_mask_storeu_epi32(t + j, m, _mm512_packus_epi16(lo, hi));
    }
}

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef GX_AVX512
#endif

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

template <u32 F, bool Linear, u8 WS, class O>
void SampleSpanS(const GXSampler& s, const f32* u, const f32* v, u32 n, O* out)
{
    switch (s.wrapT)
    {
    case GX_REPEAT:
        SampleWrapped<F, Linear, WS, GX_REPEAT>(s, u, v, n, out);
        break;
    case GX_MIRROR:
        SampleWrapped<F, Linear, WS, GX_MIRROR>(s, u, v, n, out);
        break;
    default:
        SampleWrapped<F, Linear, WS, GX_CLAMP>(s, u, v, n, out);
        break;
    }
}

template <u32 F, bool Linear, class O>
void SampleSpan(const GXSampler& s, const f32* u, const f32* v, u32 n, O* out)
{
    switch (s.wrapS)
    {
    case GX_REPEAT:
        SampleSpanS<F, Linear, GX_REPEAT>(s, u, v, n, out);
        break;
    case GX_MIRROR:
        SampleSpanS<F, Linear, GX_MIRROR>(s, u, v, n, out);
        break;
    default:
        SampleSpanS<F, Linear, GX_CLAMP>(s, u, v, n, out);
        break;
    }
}

template <class O>
void SampleSpanNothing(const GXSampler&, const f32*, const f32*, u32 n, O* out)
{
    std::fill_n(out, n, O{});
}

// The span sampler of a format and filter, for records (O = GXTexel) or
// packed words (O = u32).
template <class O>
auto PickSpanSampler(u32 format, bool linear) -> void (*)(const GXSampler&, const f32*, const f32*, u32, O*)
{
    switch (format)
    {
    case GX_TF_I4:
        return linear ? SampleSpan<GX_TF_I4, true, O> : SampleSpan<GX_TF_I4, false, O>;
    case GX_TF_I8:
        return linear ? SampleSpan<GX_TF_I8, true, O> : SampleSpan<GX_TF_I8, false, O>;
    case GX_TF_RGB565:
        return linear ? SampleSpan<GX_TF_RGB565, true, O> : SampleSpan<GX_TF_RGB565, false, O>;
    case GX_TF_RGB5A3:
        return linear ? SampleSpan<GX_TF_RGB5A3, true, O> : SampleSpan<GX_TF_RGB5A3, false, O>;
    case GX_TF_RGBA8:
    case GX_TF_CMPR:
        return linear ? SampleSpan<GX_TF_RGBA8, true, O> : SampleSpan<GX_TF_RGBA8, false, O>;
    case GX_TF_IA4:
        return linear ? SampleSpan<GX_TF_IA4, true, O> : SampleSpan<GX_TF_IA4, false, O>;
    case GX_TF_IA8:
        return linear ? SampleSpan<GX_TF_IA8, true, O> : SampleSpan<GX_TF_IA8, false, O>;
    case GX_TF_C4:
        return linear ? SampleSpan<GX_TF_C4, true, O> : SampleSpan<GX_TF_C4, false, O>;
    case GX_TF_C8:
        return linear ? SampleSpan<GX_TF_C8, true, O> : SampleSpan<GX_TF_C8, false, O>;
    case GX_TF_C14X2:
        return linear ? SampleSpan<GX_TF_C14X2, true, O> : SampleSpan<GX_TF_C14X2, false, O>;
    default:
        return SampleSpanNothing<O>;
    }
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
    switch (format)
    {
    case GX_TF_I4:
        return linear ? SampleLinear<GX_TF_I4> : SampleNear<GX_TF_I4>;
    case GX_TF_I8:
        return linear ? SampleLinear<GX_TF_I8> : SampleNear<GX_TF_I8>;
    case GX_TF_RGB565:
        return linear ? SampleLinear<GX_TF_RGB565> : SampleNear<GX_TF_RGB565>;
    case GX_TF_RGB5A3:
        return linear ? SampleLinear<GX_TF_RGB5A3> : SampleNear<GX_TF_RGB5A3>;
    case GX_TF_RGBA8:
    case GX_TF_CMPR:
        return linear ? SampleLinear<GX_TF_RGBA8> : SampleNear<GX_TF_RGBA8>;
    case GX_TF_IA4:
        return linear ? SampleLinear<GX_TF_IA4> : SampleNear<GX_TF_IA4>;
    case GX_TF_IA8:
        return linear ? SampleLinear<GX_TF_IA8> : SampleNear<GX_TF_IA8>;
    case GX_TF_C4:
        return linear ? SampleLinear<GX_TF_C4> : SampleNear<GX_TF_C4>;
    case GX_TF_C8:
        return linear ? SampleLinear<GX_TF_C8> : SampleNear<GX_TF_C8>;
    case GX_TF_C14X2:
        return linear ? SampleLinear<GX_TF_C14X2> : SampleNear<GX_TF_C14X2>;
    default:
        return SampleNothing;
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

bool GXTextureSetupChain(u32 map, GXMipChain& chain)
{
    const GXTexObj& obj = gGXState.texMap[map];
    GXTexObj base = obj;
    const bool cmpr = obj.format == GX_TF_CMPR;
    if (cmpr)
    {
        // Sampled from the texels decoded at load.
        base.image = !sDecoded[map] || sDecoded[map]->empty() ? nullptr : sDecoded[map]->data();
    }
    chain.numLevels = 1;
    chain.mipFilter = 0;
    chain.minLod = obj.minLod;
    chain.maxLod = obj.maxLod;
    const bool ok = GXTextureSetupSampler(base, chain.level[0]);
    if (!ok || !obj.mipmap)
    {
        return ok;
    }
    switch (obj.minFilter)
    {
    case GX_NEAR_MIP_NEAR:
    case GX_LIN_MIP_NEAR:
        chain.mipFilter = 1;
        break;
    case GX_NEAR_MIP_LIN:
    case GX_LIN_MIP_LIN:
        chain.mipFilter = 2;
        break;
    default:
        return true;
    }
    const u32 levels = NumLevels(obj);
    const u8* at = static_cast<const u8*>(base.image);
    u32 w = obj.width, h = obj.height;
    for (u32 l = 1; l < levels; l++)
    {
        at += cmpr ? size_t(w) * h * 4 : LevelSize(w, h, obj.format);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        GXSampler& lv = chain.level[l];
        lv = chain.level[0];
        lv.image = at;
        lv.width = s32(w);
        lv.height = s32(h);
        lv.maskS = (lv.width & (lv.width - 1)) == 0 ? lv.width - 1 : 0;
        lv.maskT = (lv.height & (lv.height - 1)) == 0 ? lv.height - 1 : 0;
    }
    chain.numLevels = levels;
    return true;
}

std::shared_ptr<const void> GXTextureDecodedKeep(u32 map)
{
    return map < GX_MAX_TEXMAP && gGXState.texMap[map].format == GX_TF_CMPR ? sDecoded[map] : nullptr;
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
