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

// Texture objects, their loads and their decoding; the samplers are in
// GXSample.cpp. Texels are read from the caller's
// memory when the recorded draws are drawn (GXFlushDraws), so a texture
// rewritten between draws shows its new contents in the later draws only
// when the writer flushed first: the pipeline's syncs, copies and
// GXInvalidateTexAll do, and so do the 3-D kit's raster locks.

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap)
{
    // A null object is ignored. Every other field is written here, so GXInitTexObjLOD and
    // GXInitTexObjWrapMode have to come after this call, or their settings are lost.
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
        // maxLod becomes the number of halvings that bring the longer side down to 1. A 256 x 64
        // texture gives 8.0, which NumLevels turns into 9 levels, 256 x 64 down to 1 x 1.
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
    // The call above returns quietly on a null object, so the pointer has to be tested again
    // before the palette slot is stored. It must be stored afterwards, because GXInitTexObj resets
    // it to 0. A slot out of range also becomes 0.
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
    // A format value beyond the last known one is stored as RGB565.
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
    // The callback is optional and may return null; the palette is bound to the slot either way. A
    // region it does return also gets a copy of the palette record.
    GXTlutRegion* region = s.tlutRegionCallback ? s.tlutRegionCallback(name) : nullptr;
    if (region != nullptr)
    {
        region->tlut = *tlut;
    }
    s.tlutRegion[name] = region;
    // Only the descriptor is copied. The entries stay in the caller's memory, which must outlive
    // the draws that use them.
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
    // The previous callback is returned so that a caller can put it back later.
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
    // maxLod also limits how many levels NumLevels counts: 2.0 gives levels 0, 1 and 2, while 0 or
    // a negative value leaves only level 0.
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
    // The object is copied, so later changes to the caller's GXTexObj take effect only when it is
    // loaded again.
    s.texMap[id] = *obj;
    s.texMapLoaded[id] = GX_TRUE;
    // Unlike the other formats, a compressed texture takes its texels from memory now. If its
    // blocks are rewritten, it must be loaded again before draws see the change.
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
    // A compressed block packs 16 texels in 8 bytes, hence 4 bits each; LevelSize still handles
    // the format apart because it has to round to whole blocks.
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
        // Partial blocks count as whole ones: 5 x 5 texels take 2 x 2 blocks, 32 bytes.
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    }
    const u32 bits = BitsPerTexel(format);
    // Each row is rounded up to whole bytes before it is multiplied by the height. An I4 row of 5
    // texels has 20 bits and takes 3 bytes. An unknown format has 0 bits and so gives size 0.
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
        // maxLod is the index of the last level, not a count, and the chain ends early at 1 x 1.
        // An 8 x 8 I8 texture with maxLod 2 takes 64 + 16 + 4 = 84 bytes.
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
    // This choice of levels has to match what DecodeAtLoad and GXTextureSetupChain read, or the
    // byte count no longer describes the texels in use.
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
    // The list holds the same formats as BitsPerTexel; a format added to one needs adding to the
    // other.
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
    // Copying the bytes avoids an unaligned 16-bit read, since the block pointer need not be even.
    u16 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

void Color565(u16 v, s32 c[4])
{
    const u32 r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
    // The top bits are repeated in the low ones so that the full range is reached: a 5-bit 31
    // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
    c[0] = s32((r << 3) | (r >> 2));
    c[1] = s32((g << 2) | (g >> 4));
    c[2] = s32((b << 3) | (b >> 2));
    c[3] = 255;
}
} // namespace

void GXTextureDecodeCmpr(const u8* src, u32 width, u32 height, u8* out)
{
    // Sizes are rounded up to whole blocks, so src must hold bw * bh * 8 bytes even where the last
    // blocks are only partly used.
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
                // The raw 16-bit end points are compared, not their expanded colours, and equal
                // values take the branch with the transparent entry. The divisions truncate:
                // channels 255 and 0 give 170 and 85 here, or 127 in the other branch.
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
                // Texels of an edge block that lie outside the texture are skipped; out has no
                // room for them, and a column past the width would land in the next row.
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
                    // The shift runs 6, 4, 2, 0 as x goes from 0 to 3, so a row byte of 0x1B (00
                    // 01 10 11) picks entries 0, 1, 2, 3 from left to right.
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
        // Stops at 1 x 1, at maxLod, or at GX_MAX_TEXLEVEL, whichever comes first. The last bound
        // keeps GXTextureSetupChain inside its level array.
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
    // A use count above 1 means that someone still holds the buffer through GXTextureDecodedKeep.
    // Overwriting it would change the texels of draws not yet drawn.
    if (!held || held.use_count() > 1)
    {
        held = std::make_shared<std::vector<u8>>();
    }
    std::vector<u8>& buf = *held;
    // Emptied before the checks below, so that a rejected texture leaves no earlier texels behind;
    // GXTextureSetupChain takes an empty buffer as a null image.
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
        // The two positions advance at different rates: src by the compressed size, at by four
        // bytes a texel. A 4 x 4 level moves them by 8 and 64 bytes. Both steps need the level's
        // own size, so they come before the halving.
        GXTextureDecodeCmpr(src, w, h, buf.data() + at);
        src += LevelSize(w, h, GX_TF_CMPR);
        at += size_t(w) * h * 4;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}
} // namespace

bool GXTextureSetupChain(u32 map, GXMipChain& chain)
{
    const GXTexObj& obj = gGXState.texMap[map];
    // A copy is used because the image pointer may be replaced by the decoded one, while the bound
    // object must keep the caller's pointer. map indexes the state unchecked and must be below
    // GX_MAX_TEXMAP.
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
    // A filter without mipmapping reads level 0 only, even if the object has more levels.
    default:
        return true;
    }
    const u32 levels = NumLevels(obj);
    const u8* at = static_cast<const u8*>(base.image);
    u32 w = obj.width, h = obj.height;
    for (u32 l = 1; l < levels; l++)
    {
        // The step is the size of the level just passed, so it is taken before w and h are halved.
        // Decoded texels lie at four bytes each, other formats in their own packing.
        at += cmpr ? size_t(w) * h * 4 : LevelSize(w, h, obj.format);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        GXSampler& lv = chain.level[l];
        // Format, wrap modes, palette and filter functions are shared by the whole chain, so level
        // 0 must be fully set up first; only the image, size and masks differ.
        lv = chain.level[0];
        lv.image = at;
        lv.width = s32(w);
        lv.height = s32(h);
        // A width of 64 gives mask 63, while 48 is no power of two and gives 0. A side of 1 also
        // gives 0.
        lv.maskS = (lv.width & (lv.width - 1)) == 0 ? lv.width - 1 : 0;
        lv.maskT = (lv.height & (lv.height - 1)) == 0 ? lv.height - 1 : 0;
    }
    chain.numLevels = levels;
    return true;
}

std::shared_ptr<const void> GXTextureDecodedKeep(u32 map)
{
    // The returned pointer shares ownership, which raises the use count DecodeAtLoad tests, so a
    // later load into this map makes a new buffer while the caller holds on to this one.
    return map < GX_MAX_TEXMAP && gGXState.texMap[map].format == GX_TF_CMPR ? sDecoded[map] : nullptr;
}
