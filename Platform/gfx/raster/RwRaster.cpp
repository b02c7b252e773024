// Rasters of the 3-D kit.

#include "RwRaster.h"

#include "GX.h"
#include "GXState.h"
#include "RwEngine.h"
#include "RwKit.h"
#include "VIVideo.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Bounds both sides of a raster held in memory, which keeps the RwUInt32 byte sums far from
// overflow: 2048 x 2048 at 32 bits is 16 MiB, and a full mipmap chain adds about a third.
constexpr RwInt32 kMaxMemorySize = 2048;
constexpr int kContextDepth = 16;
// Stack of context rasters shared by the whole kit. It stores bare pointers, so RwRasterDestroy
// searches it before freeing anything. Entries 0 to sContextTop - 1 are live and the last of them
// is the current context.
RwRaster* sContext[kContextDepth];
int sContextTop = 0;

// Returns 0 for a format code it does not know, and rwRasterCreateNative uses that as its test for
// unsupported formats.
RwUInt32 BitsPerPixel(RwUInt8 gx)
{
    switch (gx)
    {
    case GX_TF_RGBA8:
        return 32;
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
        return 16;
    case GX_TF_I8:
    case GX_TF_C8:
        return 8;
    case GX_TF_C4:
    case GX_TF_CMPR:
        return 4;
    default:
        return 0;
    }
}

// Rows are packed and rounded up to whole bytes, so a C4 level 5 texels wide takes 3 bytes per
// row. The compressed format counts 4 x 4 blocks of 8 bytes and rounds each side up: 5 x 5 gives 2
// * 2 * 8 = 32 bytes.
RwUInt32 LevelBytes(RwInt32 w, RwInt32 h, RwUInt8 gx)
{
    if (gx == GX_TF_CMPR)
    {
        return RwUInt32((w + 3) / 4) * RwUInt32((h + 3) / 4) * 8;
    }
    return ((RwUInt32(w) * BitsPerPixel(gx) + 7) / 8) * RwUInt32(h);
}

// Halves once per level, rounding down, and stops at 1 so that the short side of an oblong raster
// stays valid while the long side still shrinks.
RwInt32 LevelDim(RwInt32 v, RwInt32 level)
{
    v >>= level;
    return v > 0 ? v : 1;
}

// Counts the levels down to 1 x 1, the first included. 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1, so it
// has 4. The halving has to agree with LevelDim, which sizes the same levels.
RwInt32 FullChain(RwInt32 w, RwInt32 h)
{
    RwInt32 n = 1;
    while (w > 1 || h > 1)
    {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        n++;
    }
    return n;
}

// Camera and depth rasters live in the frame buffer. The level functions test this first, because
// such a raster still carries a format and a level count that would otherwise yield sizes.
bool HasMemory(const RwRaster* r)
{
    const RwInt32 t = r->cType & rwRASTERTYPEMASK;
    return t != rwRASTERTYPECAMERA && t != rwRASTERTYPEZBUFFER;
}

// Shared by both creation functions, which have already checked size, format and level count.
// Flags are OR-ed in, and the palette and cpPixels are not set on every path, so this relies on
// rwKitMalloc returning zeroed memory.
RwRaster* NewRaster(RwInt32 w, RwInt32 h, RwInt32 depth, RwUInt8 type, RwUInt32 format, RwUInt8 gx, RwInt32 levels,
                    bool allocate)
{
    RwRaster* r = static_cast<RwRaster*>(rwKitMalloc(sizeof(RwRaster)));
    if (!r)
    {
        RWMSG("RwRasterCreate", "out of memory");
        return nullptr;
    }
    r->parent = r;
    r->width = w;
    r->height = h;
    r->depth = depth;
    r->cType = type;
    r->cFormat = RwUInt8(format >> 8);
    r->gcExt.format = gx;
    r->gcExt.mipLevels = RwUInt8(levels);
    r->stride = RwInt32((RwUInt32(w) * BitsPerPixel(gx) + 7) / 8);
    r->sequence = rwKitNextSequence();
    // Only a 32-bit raster not declared as 888 gets the alpha flag here. rwRasterCreateNative
    // replaces the flag afterwards with what its caller says.
    if (gx == GX_TF_RGBA8 && (format & rwRASTERFORMATPIXELFORMATMASK) != rwRASTERFORMAT888)
    {
        r->gcExt.flags |= rwGAMECUBERASTERHASALPHA;
    }
    if (allocate)
    {
        // All levels share one block, largest first, with no gaps. rwRasterLevelPixels finds a
        // level by adding up the same sizes, so the two must stay in step.
        RwUInt32 bytes = 0;
        for (RwInt32 l = 0; l < levels; l++)
        {
            bytes += LevelBytes(LevelDim(w, l), LevelDim(h, l), gx);
        }
        r->ownedPixels = static_cast<RwUInt8*>(rwKitMalloc(bytes));
        if (!r->ownedPixels)
        {
            rwKitFree(r);
            RWMSG("RwRasterCreate", "out of memory for %ux%u pixels", w, h);
            return nullptr;
        }
        r->pixelBytes = bytes;
        r->gcExt.pixels = r->ownedPixels;
    }
    else
    {
        // Set for camera and depth rasters too, since they also come here with allocate false.
        // ownedPixels then stays null and gcExt.pixels is left for the caller to fill in.
        r->cFlags |= rwRASTERDONTALLOCATE;
    }
    if (gx == GX_TF_C8 || gx == GX_TF_C4)
    {
        const RwUInt32 entries = gx == GX_TF_C8 ? 256 : 16;
        // The palette belongs to the raster even when its pixels are the caller's. Entries are 4
        // bytes each, in the order R, G, B, A.
        r->palette = static_cast<RwUInt8*>(rwKitMalloc(entries * 4));
        if (!r->palette)
        {
            rwKitFree(r->ownedPixels);
            rwKitFree(r);
            RWMSG("RwRasterCreate", "out of memory for the palette");
            return nullptr;
        }
    }
    // Counted only once every allocation has succeeded, so a failed creation leaves the count as
    // it was. RwRasterDestroy makes the matching call.
    rwKitObjectCreated(rwKITRASTER);
    return r;
}

void Argb(RwRGBA& c, u32 argb)
{
    c = RwRGBA{u8(argb >> 16), u8(argb >> 8), u8(argb), u8(argb >> 24)};
}

u32 ToArgb(const RwRGBA& c)
{
    return (u32(c.alpha) << 24) | (u32(c.red) << 16) | (u32(c.green) << 8) | c.blue;
}

// Widens a 4-, 5- or 6-bit channel to 8 bits by repeating its top bits below it, so that zero
// stays 0 and the maximum becomes 255. For 5 bits, 16 gives (16 << 3) | (16 >> 2) = 132 and 31
// gives 255.
u8 Expand(u32 v, int bits)
{
    return u8((v << (8 - bits)) | (v >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0)));
}

// The camera raster's pixel (x, y), clipped to the frame buffer.
bool EfbPixel(RwInt32 x, RwInt32 y, u32*& p)
{
    if (x < 0 || y < 0 || x >= GX_EFB_WIDTH || y >= GX_EFB_HEIGHT)
    {
        return false;
    }
    GXEfbTouched();
    // The row length is that of the frame buffer, not of the raster, because a camera raster is
    // just the top-left corner of it.
    p = &gGXEfbColor[u32(y) * GX_EFB_WIDTH + u32(x)];
    return true;
}
} // namespace

RwUInt32 rwRasterLevelBytes(const RwRaster* r, RwInt32 level)
{
    if (!r || !HasMemory(r) || level < 0 || level >= r->gcExt.mipLevels)
    {
        return 0;
    }
    return LevelBytes(LevelDim(r->width, level), LevelDim(r->height, level), r->gcExt.format);
}

// Walks past the larger levels to reach the one asked for. For caller pixels the level count comes
// from creation and nothing checks the block's size, so the caller's memory must hold every level
// the raster claims.
RwUInt8* rwRasterLevelPixels(RwRaster* r, RwInt32 level)
{
    if (!r || !HasMemory(r) || !r->gcExt.pixels || level < 0 || level >= r->gcExt.mipLevels)
    {
        return nullptr;
    }
    RwUInt8* p = static_cast<RwUInt8*>(r->gcExt.pixels);
    for (RwInt32 l = 0; l < level; l++)
    {
        p += rwRasterLevelBytes(r, l);
    }
    return p;
}

// Splits the flags into type, allocation bit and format, then settles on one pipeline format.
// 0x504 is a texture (4) in 8888 (0x500), stored as 32-bit RGBA8; 0x680 is a normal raster in 888
// with caller pixels, stored the same way but without the alpha flag.
RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags)
{
    const RwUInt8 type = RwUInt8(flags & rwRASTERTYPEMASK);
    const RwUInt32 format = RwUInt32(flags) & rwRASTERFORMATMASK;
    const bool dontAllocate = (flags & rwRASTERDONTALLOCATE) != 0;
    // Type 3 is a gap in the enum and 6 and 7 lie beyond its last type. Bits above the low 16 have
    // no meaning here and are refused.
    if (type == 3 || type > rwRASTERTYPECAMERATEXTURE || (flags & ~0xFFFF) != 0)
    {
        RWMSG("RwRasterCreate", "bad raster flags 0x%X", unsigned(flags));
        return nullptr;
    }
    if (type == rwRASTERTYPECAMERA || type == rwRASTERTYPEZBUFFER)
    {
        // Rendered into the frame buffer, which bounds their size.
        if (width < 1 || height < 1 || width > GX_EFB_WIDTH || height > GX_EFB_HEIGHT)
        {
            RWMSG("RwRasterCreate", "camera raster %dx%d larger than the frame buffer", width, height);
            return nullptr;
        }
        // The depth argument and the pixel format do not choose the storage here: camera rasters
        // report 32 bits and depth rasters 24.
        return NewRaster(width, height, type == rwRASTERTYPECAMERA ? 32 : 24, type, format, GX_TF_RGBA8, 1, false);
    }
    if (width < 1 || height < 1 || width > kMaxMemorySize || height > kMaxMemorySize)
    {
        RWMSG("RwRasterCreate", "raster size %dx%d not supported", width, height);
        return nullptr;
    }
    RwUInt8 gx = 0xFF;
    RwInt32 bits = 0;
    const RwUInt32 pixelFormat = format & rwRASTERFORMATPIXELFORMATMASK;
    // The palette bits win over the pixel format, and PAL8 wins if both are set. The pixel format
    // stays recorded in cFormat but does not affect the storage.
    if (format & rwRASTERFORMATPAL8)
    {
        gx = GX_TF_C8, bits = 8;
    }
    else if (format & rwRASTERFORMATPAL4)
    {
        gx = GX_TF_C4, bits = 4;
    }
    else
    {
        switch (pixelFormat)
        {
        case rwRASTERFORMAT8888:
        case rwRASTERFORMAT888:
            gx = GX_TF_RGBA8, bits = 32;
            break;
        case rwRASTERFORMAT565:
            gx = GX_TF_RGB565, bits = 16;
            break;
        case rwRASTERFORMAT1555:
        // Both formats share RGB5A3 storage, which picks its layout texel by texel. The stored
        // word is therefore not the one RwRGBAToPixel packs for 1555 or 4444.
        case rwRASTERFORMAT4444:
            gx = GX_TF_RGB5A3, bits = 16;
            break;
        case rwRASTERFORMATLUM8:
            gx = GX_TF_I8, bits = 8;
            break;
        // With no format named, the depth decides, and 0 means 32 bits. cFormat then stays at the
        // default, so code that needs the real layout must look at gcExt.format.
        case rwRASTERFORMATDEFAULT:
            switch (depth)
            {
            case 0:
            case 32:
                gx = GX_TF_RGBA8, bits = 32;
                break;
            case 16:
                gx = GX_TF_RGB565, bits = 16;
                break;
            case 8:
                gx = GX_TF_C8, bits = 8;
                break;
            case 4:
                gx = GX_TF_C4, bits = 4;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    // 0xFF marks a combination that no case above accepted. A depth of 0 takes whatever the format
    // implies; any other must match it, so PAL8 with depth 32 fails.
    if (gx == 0xFF || (depth != 0 && depth != bits))
    {
        RWMSG("RwRasterCreate", "format 0x%X with depth %d not supported", unsigned(format), depth);
        return nullptr;
    }
    // Only the mipmap bit asks for levels; the automatic mipmap bit alone leaves a single one. A
    // 64 x 32 raster gets 7.
    const RwInt32 levels = (format & rwRASTERFORMATMIPMAP) ? FullChain(width, height) : 1;
    return NewRaster(width, height, bits, type, format, gx, levels, !dontAllocate);
}

// Takes the pipeline format as given and works back to format flags for it. Unlike RwRasterCreate
// it accepts the compressed format and a partial chain of levels, and it fails without a message.
// The automatic mipmap bit is not set, so rwRasterRebuildMipmaps leaves the levels of these
// rasters alone.
RwRaster* rwRasterCreateNative(RwInt32 width, RwInt32 height, RwUInt8 gxFormat, RwInt32 levels, bool hasAlpha)
{
    const RwInt32 bits = RwInt32(BitsPerPixel(gxFormat));
    if (bits == 0 || width < 1 || height < 1 || width > kMaxMemorySize || height > kMaxMemorySize || levels < 1 ||
        levels > FullChain(width, height))
    {
        return nullptr;
    }
    RwUInt32 format = rwRASTERFORMAT8888;
    if (gxFormat == GX_TF_C8)
    {
        format |= rwRASTERFORMATPAL8;
    }
    else if (gxFormat == GX_TF_C4)
    {
        format |= rwRASTERFORMATPAL4;
    }
    else if (gxFormat == GX_TF_RGB565)
    {
        format = rwRASTERFORMAT565;
    }
    if (levels > 1)
    {
        format |= rwRASTERFORMATMIPMAP;
    }
    RwRaster* r = NewRaster(width, height, bits, rwRASTERTYPETEXTURE, format, gxFormat, levels, true);
    if (r)
    {
        r->gcExt.flags = hasAlpha ? rwGAMECUBERASTERHASALPHA : 0;
    }
    return r;
}

RwBool RwRasterDestroy(RwRaster* raster)
{
    if (!raster)
    {
        return 0;
    }
    // A raster on the context stack is refused rather than removed, since later clears and copies
    // would go through its pointer. Callers have to pop it first.
    for (int i = 0; i < sContextTop; i++)
    {
        if (sContext[i] == raster)
        {
            RWMSG("RwRasterDestroy", "raster still on the context stack");
            return 0;
        }
    }
    // Recorded draws may still sample its pixels.
    GXFlushDraws();
    // Frees ownedPixels and not gcExt.pixels, so pixels supplied by the caller remain the caller's
    // to release.
    rwKitFree(raster->ownedPixels);
    rwKitFree(raster->palette);
    rwKitFree(raster);
    rwKitObjectDestroyed(rwKITRASTER);
    return 1;
}

RwInt32 RwRasterGetWidth(const RwRaster* r)
{
    return r->width;
}
RwInt32 RwRasterGetHeight(const RwRaster* r)
{
    return r->height;
}
RwInt32 RwRasterGetDepth(const RwRaster* r)
{
    return r->depth;
}
RwInt32 RwRasterGetStride(const RwRaster* r)
{
    return r->stride;
}
RwInt32 RwRasterGetType(const RwRaster* r)
{
    return r->cType & rwRASTERTYPEMASK;
}
// The format bits go back to their place in the creation flags. The low byte, which held type and
// allocation bit, is zero.
RwInt32 RwRasterGetFormat(const RwRaster* r)
{
    return RwInt32(r->cFormat) << 8;
}
RwInt32 RwRasterGetNumLevels(RwRaster* r)
{
    return HasMemory(r) ? r->gcExt.mipLevels : 1;
}
RwGameCubeRasterExt* RwGameCubeRasterGetExt(RwRaster* r)
{
    return r ? &r->gcExt : nullptr;
}

// The pointer is also kept in cpPixels, and there is one such record per raster: locking a second
// level replaces the first. The lock mode is stored but changes nothing in how the pixels are
// handed out.
RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32 lockMode)
{
    if (!raster)
    {
        return nullptr;
    }
    // The caller may write pixels that recorded draws are still to sample.
    GXFlushDraws();
    RwUInt8* p = rwRasterLevelPixels(raster, level);
    if (!p)
    {
        RWMSG("RwRasterLock", "raster %u has no pixels at level %u", raster->sequence, level);
        return nullptr;
    }
    raster->cpPixels = p;
    raster->lockedLevel = level;
    raster->lockMode = RwUInt8(lockMode);
    raster->privateFlags |= 0x1;
    return p;
}

// Clears only the lock record. Lower mipmap levels are not refreshed here; after writing level 0
// the caller needs rwRasterRebuildMipmaps for that.
RwRaster* RwRasterUnlock(RwRaster* raster)
{
    if (raster)
    {
        raster->cpPixels = nullptr;
        raster->privateFlags &= ~0x1;
    }
    return raster;
}

// Waits for the draws first, because the caller may change entries that recorded draws still look
// up. No lock state is kept, so the matching unlock has nothing to undo.
RwUInt8* RwRasterLockPalette(RwRaster* raster, RwInt32)
{
    GXFlushDraws();
    return raster ? raster->palette : nullptr;
}

RwRaster* RwRasterUnlockPalette(RwRaster* raster)
{
    return raster;
}

RwRaster* RwRasterPushContext(RwRaster* raster)
{
    if (!raster || sContextTop >= kContextDepth)
    {
        RWMSG("RwRasterPushContext", "no raster, or the context stack is full");
        return nullptr;
    }
    sContext[sContextTop++] = raster;
    return raster;
}

// Returns the raster that was on top, not the one that becomes current.
RwRaster* RwRasterPopContext()
{
    if (sContextTop == 0)
    {
        RWMSG("RwRasterPopContext", "context stack empty");
        return nullptr;
    }
    return sContext[--sContextTop];
}

RwRaster* RwRasterGetCurrentContext()
{
    return sContextTop ? sContext[sContextTop - 1] : nullptr;
}

// Turns a level 0 texel of any readable format into RGBA. It returns false, leaving out untouched,
// for positions outside the raster, depth rasters, rasters without pixels and compressed ones.
bool rwRasterReadPixel(RwRaster* r, RwInt32 x, RwInt32 y, RwRGBA& out)
{
    if (!r || x < 0 || y < 0 || x >= r->width || y >= r->height)
    {
        return false;
    }
    const RwInt32 type = r->cType & rwRASTERTYPEMASK;
    if (type == rwRASTERTYPECAMERA)
    {
        u32* p;
        if (!EfbPixel(x, y, p))
        {
            return false;
        }
        Argb(out, *p);
        return true;
    }
    if (type == rwRASTERTYPEZBUFFER)
    {
        return false;
    }
    // A copy into the texels may still be being drawn.
    GXFlushDraws();
    const RwUInt8* base = rwRasterLevelPixels(r, 0);
    if (!base)
    {
        return false;
    }
    const RwUInt32 i = RwUInt32(y) * RwUInt32(r->width) + RwUInt32(x);
    switch (r->gcExt.format)
    {
    case GX_TF_RGBA8:
        out = RwRGBA{base[i * 4], base[i * 4 + 1], base[i * 4 + 2], base[i * 4 + 3]};
        // An 888 raster still stores a fourth byte. It is ignored, so the pixel reads as opaque
        // whatever the byte holds.
        if (!(r->gcExt.flags & rwGAMECUBERASTERHASALPHA))
        {
            out.alpha = 255;
        }
        return true;
    case GX_TF_RGB565:
    {
        u16 v;
        std::memcpy(&v, base + i * 2, 2);
        out = RwRGBA{Expand(v >> 11, 5), Expand((v >> 5) & 0x3F, 6), Expand(v & 0x1F, 5), 255};
        return true;
    }
    case GX_TF_RGB5A3:
    {
        u16 v;
        std::memcpy(&v, base + i * 2, 2);
        // The top bit selects the layout: set, the word is opaque with 5 bits per colour; clear,
        // it has 3 bits of alpha and 4 per colour.
        if (v & 0x8000)
        {
            out = RwRGBA{Expand((v >> 10) & 0x1F, 5), Expand((v >> 5) & 0x1F, 5), Expand(v & 0x1F, 5), 255};
        }
        else
        {
            // The 3 alpha bits are repeated to fill 8, which Expand does not do for so few bits. 7
            // gives 224 + 28 + 3 = 255 and 3 gives 96 + 12 + 1 = 109.
            out = RwRGBA{Expand((v >> 8) & 0xF, 4), Expand((v >> 4) & 0xF, 4), Expand(v & 0xF, 4),
                         u8((((v >> 12) & 7) << 5) | (((v >> 12) & 7) << 2) | (((v >> 12) & 7) >> 1))};
        }
        return true;
    }
    case GX_TF_I8:
        // The intensity serves as alpha too, so a black texel reads as fully transparent.
        out = RwRGBA{base[i], base[i], base[i], base[i]};
        return true;
    case GX_TF_C8:
    case GX_TF_C4:
    {
        RwUInt32 index;
        if (r->gcExt.format == GX_TF_C8)
        {
            index = base[i];
        }
        else
        {
            // Two indices share a byte, the even x in the high half, and each row starts on a new
            // byte. At width 5 a row is 3 bytes, so (3, 1) is the low half of byte 1 * 3 + 1 = 4.
            const RwUInt8 b = base[RwUInt32(y) * RwUInt32((r->width + 1) / 2) + RwUInt32(x) / 2];
            index = (x & 1) ? (b & 0xF) : (b >> 4);
        }
        const RwUInt8* e = r->palette + index * 4;
        out = RwRGBA{e[0], e[1], e[2], e[3]};
        return true;
    }
    default:
        return false; // compressed texels are only read by the pipeline
    }
}

namespace
{
// A texel of a raster with memory of its own, written with no wait for
// the pipeline (its caller has waited, or is queued behind the draws).
bool WriteTexel(RwRaster* r, RwInt32 x, RwInt32 y, const RwRGBA& c)
{
    const RwInt32 type = r->cType & rwRASTERTYPEMASK;
    RwUInt8* base = rwRasterLevelPixels(r, 0);
    if (!base || type == rwRASTERTYPEZBUFFER)
    {
        return false;
    }
    const RwUInt32 i = RwUInt32(y) * RwUInt32(r->width) + RwUInt32(x);
    switch (r->gcExt.format)
    {
    case GX_TF_RGBA8:
        base[i * 4] = c.red;
        base[i * 4 + 1] = c.green;
        base[i * 4 + 2] = c.blue;
        base[i * 4 + 3] = c.alpha;
        return true;
    case GX_TF_RGB565:
    {
        const u16 v = u16(((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3));
        std::memcpy(base + i * 2, &v, 2);
        return true;
    }
    case GX_TF_RGB5A3:
    {
        u16 v;
        // 0xE0 is the lowest alpha whose top 3 bits are all set. From there up the texel would
        // read back as opaque anyway, so it takes the layout with the finer colours.
        if (c.alpha >= 0xE0)
        {
            v = u16(0x8000 | ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3));
        }
        else
        {
            v = u16(((c.alpha >> 5) << 12) | ((c.red >> 4) << 8) | ((c.green >> 4) << 4) | (c.blue >> 4));
        }
        std::memcpy(base + i * 2, &v, 2);
        return true;
    }
    case GX_TF_I8:
        // The weights add up to 256, so white stays 255 after the shift. Alpha is dropped.
        base[i] = u8((c.red * 77 + c.green * 150 + c.blue * 29) >> 8);
        return true;
    default:
        return false; // palette and compressed rasters are written as indices or blocks
    }
}
} // namespace

// Waits for the draws on every call, so that neither a texel still to be sampled nor a
// frame-buffer pixel still to be drawn is overtaken. Code running inside the draw queue uses
// WriteTexel instead.
bool rwRasterWritePixel(RwRaster* r, RwInt32 x, RwInt32 y, const RwRGBA& c)
{
    GXFlushDraws();
    if (!r || x < 0 || y < 0 || x >= r->width || y >= r->height)
    {
        return false;
    }
    if ((r->cType & rwRASTERTYPEMASK) == rwRASTERTYPECAMERA)
    {
        u32* p;
        if (!EfbPixel(x, y, p))
        {
            return false;
        }
        *p = ToArgb(c);
        return true;
    }
    return WriteTexel(r, x, y, c);
}

// Packs by the format flags alone, without knowing the raster. In 565, (255, 128, 0) becomes (31
// << 11) | (32 << 5) = 0xFC00. 1555 keeps alpha as one bit, set from 128 up.
RwInt32 RwRGBAToPixel(const RwRGBA* c, RwInt32 rasterFormat)
{
    switch (RwUInt32(rasterFormat) & rwRASTERFORMATPIXELFORMATMASK)
    {
    case rwRASTERFORMAT565:
        return RwInt32(((c->red >> 3) << 11) | ((c->green >> 2) << 5) | (c->blue >> 3));
    case rwRASTERFORMAT1555:
        return RwInt32(((c->alpha >= 128) << 15) | ((c->red >> 3) << 10) | ((c->green >> 3) << 5) | (c->blue >> 3));
    case rwRASTERFORMAT4444:
        return RwInt32(((c->alpha >> 4) << 12) | ((c->red >> 4) << 8) | ((c->green >> 4) << 4) | (c->blue >> 4));
    case rwRASTERFORMATLUM8:
        return (c->red * 77 + c->green * 150 + c->blue * 29) >> 8;
    default:
        return RwInt32(ToArgb(*c));
    }
}

// The reverse of RwRGBAToPixel, up to the bits lost in packing: green 128 goes into 565 as 32 and
// comes back as 130. Formats without alpha come back opaque, except that the default case takes
// alpha from the top byte.
RwRGBA* RwRGBASetFromPixel(RwRGBA* out, RwInt32 v, RwInt32 rasterFormat)
{
    const u32 p = u32(v);
    switch (RwUInt32(rasterFormat) & rwRASTERFORMATPIXELFORMATMASK)
    {
    case rwRASTERFORMAT565:
        *out = RwRGBA{Expand(p >> 11 & 0x1F, 5), Expand(p >> 5 & 0x3F, 6), Expand(p & 0x1F, 5), 255};
        break;
    case rwRASTERFORMAT1555:
        *out =
            RwRGBA{Expand(p >> 10 & 0x1F, 5), Expand(p >> 5 & 0x1F, 5), Expand(p & 0x1F, 5), u8(p & 0x8000 ? 255 : 0)};
        break;
    case rwRASTERFORMAT4444:
        *out = RwRGBA{Expand(p >> 8 & 0xF, 4), Expand(p >> 4 & 0xF, 4), Expand(p & 0xF, 4), Expand(p >> 12 & 0xF, 4)};
        break;
    case rwRASTERFORMATLUM8:
        *out = RwRGBA{u8(p), u8(p), u8(p), 255};
        break;
    default:
        Argb(*out, p);
        break;
    }
    return out;
}

RwBool RwRasterClearRect(const RwRect* rect, RwInt32 pixelValue)
{
    RwRaster* r = RwRasterGetCurrentContext();
    if (!r || !rect)
    {
        RWMSG("RwRasterClearRect", "no context raster");
        return 0;
    }
    GXFlushDraws();
    // The right and bottom edges come from the unclipped origin, so a rectangle at x = -5 of width
    // 10 covers columns 0 to 4. One that misses the raster runs no loop and still counts as
    // success.
    RwInt32 x0 = rect->x < 0 ? 0 : rect->x, y0 = rect->y < 0 ? 0 : rect->y;
    RwInt32 x1 = rect->x + rect->w, y1 = rect->y + rect->h;
    x1 = x1 > r->width ? r->width : x1;
    y1 = y1 > r->height ? r->height : y1;
    const RwInt32 type = r->cType & rwRASTERTYPEMASK;
    if (type == rwRASTERTYPEZBUFFER)
    {
        GXEfbTouched();
        for (RwInt32 y = y0; y < y1 && y < GX_EFB_HEIGHT; y++)
        {
            for (RwInt32 x = x0; x < x1 && x < GX_EFB_WIDTH; x++)
            {
                // A depth raster is cleared straight in the frame buffer's depth values, with the
                // pixel value masked to GX_MAX_Z24 and no colour conversion.
                gGXEfbDepth[u32(y) * GX_EFB_WIDTH + u32(x)] = u32(pixelValue) & GX_MAX_Z24;
            }
        }
        return 1;
    }
    // For palette rasters the pixel value is an index, not a colour. WriteTexel refuses these
    // formats, so the indices are stored here.
    if (r->gcExt.format == GX_TF_C8 || r->gcExt.format == GX_TF_C4)
    {
        RwUInt8* base = rwRasterLevelPixels(r, 0);
        if (!base)
        {
            return 0;
        }
        for (RwInt32 y = y0; y < y1; y++)
        {
            for (RwInt32 x = x0; x < x1; x++)
            {
                if (r->gcExt.format == GX_TF_C8)
                {
                    base[RwUInt32(y) * RwUInt32(r->width) + RwUInt32(x)] = u8(pixelValue);
                }
                else
                {
                    RwUInt8& b = base[RwUInt32(y) * RwUInt32((r->width + 1) / 2) + RwUInt32(x) / 2];
                    // Replaces one half of the byte and keeps the other, which belongs to the
                    // neighbouring texel and may lie outside the rectangle.
                    b = (x & 1) ? u8((b & 0xF0) | (pixelValue & 0xF)) : u8((b & 0x0F) | ((pixelValue & 0xF) << 4));
                }
            }
        }
        return 1;
    }
    RwRGBA c;
    // The value is decoded by the raster's format and encoded again for its storage. 0x7C00 in
    // 1555 decodes to red 255 with alpha 0, and RGB5A3 stores that as 0x0F00.
    RwRGBASetFromPixel(&c, pixelValue, RwRasterGetFormat(r));
    bool ok = true;
    for (RwInt32 y = y0; y < y1; y++)
    {
        for (RwInt32 x = x0; x < x1; x++)
        {
            // The write stands before && so that it still runs after an earlier one has failed.
            ok = rwRasterWritePixel(r, x, y, c) && ok;
        }
    }
    return ok ? 1 : 0;
}

RwBool RwRasterClear(RwInt32 pixelValue)
{
    RwRaster* r = RwRasterGetCurrentContext();
    if (!r)
    {
        RWMSG("RwRasterClear", "no context raster");
        return 0;
    }
    const RwRect all{0, 0, r->width, r->height};
    return RwRasterClearRect(&all, pixelValue);
}

// A plain copy, alpha included, with no blending. The source needs pixels of its own, so a camera
// raster can be the destination but not the source. Copying a raster onto itself is refused, as it
// could read pixels it had already overwritten.
RwBool RwRasterRenderFast(RwRaster* raster, RwInt32 x, RwInt32 y)
{
    RwRaster* dst = RwRasterGetCurrentContext();
    if (!raster || !dst || dst == raster)
    {
        RWMSG("RwRasterRenderFast", "no raster or no context");
        return 0;
    }
    if (!rwRasterLevelPixels(raster, 0))
    {
        RWMSG("RwRasterRenderFast", "raster %u has no pixels", raster->sequence);
        return 0;
    }
    GXFlushDraws();
    for (RwInt32 j = 0; j < raster->height; j++)
    {
        const RwInt32 ty = y + j;
        if (ty < 0 || ty >= dst->height)
        {
            continue;
        }
        for (RwInt32 i = 0; i < raster->width; i++)
        {
            const RwInt32 tx = x + i;
            RwRGBA c;
            if (tx >= 0 && tx < dst->width && rwRasterReadPixel(raster, i, j, c))
            {
                rwRasterWritePixel(dst, tx, ty, c);
            }
        }
    }
    return 1;
}

RwBool RwRasterRender(RwRaster* raster, RwInt32 x, RwInt32 y)
{
    return RwRasterRenderFast(raster, x, y);
}

namespace
{
struct Flip
{
    // Retraces a frame stays up at least, when frames are shown with the wait flag.
    // RwGameCubeSetMinVSyncCount turns 0 into 1, which means no extra wait.
    RwUInt32 minCount = 1;
    bool shown = false;   // a frame went up since the engine started
    u32 shownRetrace = 0; // the retrace it went up at
};

Flip& F()
{
    static Flip f;
    return f;
}
} // namespace

void RwGameCubeSetMinVSyncCount(RwUInt32 count)
{
    F().minCount = count == 0 ? 1 : count;
}

RwUInt32 RwGameCubeGetMinVSyncCount()
{
    return F().minCount;
}

RwRaster* RwRasterShowRaster(RwRaster* raster, void*, RwUInt32 flags)
{
    if (!raster || (raster->cType & rwRASTERTYPEMASK) != rwRASTERTYPECAMERA || !rwKitEngineStarted())
    {
        RWMSG("RwRasterShowRaster", "not a camera raster, or the engine is not started");
        return nullptr;
    }
    void* shown = nullptr;
    void* spare = nullptr;
    RwGameCubeGetXFBs(&shown, &spare);
    // Display copy of the frame buffer into the spare buffer (clearing the
    // frame buffer), then that buffer goes on display at the next retrace.
    // The copy may still be drawn while the game goes on: what reads the
    // shown buffer (the video output, captures) waits for it.
    GXCopyDisp(spare, GX_TRUE);
    Flip& f = F();
    const bool wait = (flags & rwRASTERFLIPWAITVSYNC) != 0;
    if (wait && f.shown)
    {
        // The frame on display stays up for at least the minimum count:
        // the new one goes up at the retrace that completes it.
        while (VIGetRetraceCount() - f.shownRetrace + 1 < f.minCount)
        {
            VIWaitForRetrace();
        }
    }
    VISetNextFrameBuffer(spare);
    VIFlush();
    if (wait)
    {
        VIWaitForRetrace();
        // Recorded only for frames shown with the wait flag, and after the wait, so that the count
        // is that of the retrace just passed. Frames shown without waiting leave the old value in
        // place.
        f.shown = true;
        f.shownRetrace = VIGetRetraceCount();
    }
    return raster;
}

namespace
{
// n A R G B pixels as R G B A texels: in memory each word's bytes B G R A
// become R G B A, the first and third exchanged, four pixels at a time.
void ArgbRowToRgba8(const u32* __restrict src, RwUInt8* __restrict dst, RwInt32 n)
{
    RwInt32 x = 0;
#if defined(__SSE2__)
    static_assert(std::endian::native == std::endian::little);
    const __m128i keep = _mm_set1_epi32(int(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= n; x += 4)
    {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        // Red moves down to the lowest byte and blue up to the third, while green and alpha stay
        // put under the keep mask. 0x80112233 becomes 0x80332211, which lies in memory as 11 22 33
        // 80.
        const __m128i r = _mm_and_si128(_mm_srli_epi32(c, 16), low);
        const __m128i b = _mm_slli_epi32(_mm_and_si128(c, low), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(x) * 4),
                         _mm_or_si128(_mm_and_si128(c, keep), _mm_or_si128(r, b)));
    }
#endif
    // Finishes the up to three pixels left over from the groups of four, or does the whole row
    // where SSE2 is absent.
    for (; x < n; x++)
    {
        const u32 c = src[x];
        dst[x * 4] = u8(c >> 16);
        dst[x * 4 + 1] = u8(c >> 8);
        dst[x * 4 + 2] = u8(c);
        dst[x * 4 + 3] = u8(c >> 24);
    }
}

// Each byte of four RGBA8 texels' words averaged, as (sum + 2) / 4: the
// bytes are summed in pairs in the 16-bit halves of a word (four bytes of
// 255 and the 2 fit in one).
inline RwUInt32 BoxOfFour(RwUInt32 a, RwUInt32 b, RwUInt32 c, RwUInt32 d)
{
    constexpr RwUInt32 m = 0x00FF00FFu;
    // The added 2 in each half does the rounding: 1, 2, 2 and 2 sum to 7, and (7 + 2) / 4 is 2.
    // The largest sum, 1022, needs 10 bits and so cannot carry into the other half.
    const RwUInt32 lo = (a & m) + (b & m) + (c & m) + (d & m) + 0x00020002u;
    const RwUInt32 hi = ((a >> 8) & m) + ((b >> 8) & m) + ((c >> 8) & m) + ((d >> 8) & m) + 0x00020002u;
    // The masks drop the low bits that the shifts push out of one half into the byte beside it. hi
    // << 6 is a division by 4 and a move back up by 8 in one step.
    return ((lo >> 2) & m) | ((hi << 6) & ~m);
}

// A level of exactly half the one above in each direction: each texel the
// box of the four above it, a word at a time.
void HalveLevel(const RwUInt8* __restrict src, RwUInt8* __restrict dst, RwInt32 w, RwInt32 h)
{
    const RwUInt32 pw = RwUInt32(w) * 2;
    for (RwInt32 y = 0; y < h; y++)
    {
        const RwUInt8* top = src + size_t(y) * 2 * pw * 4;
        const RwUInt8* bottom = top + size_t(pw) * 4;
        RwUInt8* out = dst + size_t(y) * RwUInt32(w) * 4;
        for (RwInt32 x = 0; x < w; x++)
        {
            RwUInt32 t[4];
            std::memcpy(&t[0], top + size_t(x) * 8, 4);
            std::memcpy(&t[1], top + size_t(x) * 8 + 4, 4);
            std::memcpy(&t[2], bottom + size_t(x) * 8, 4);
            std::memcpy(&t[3], bottom + size_t(x) * 8 + 4, 4);
            const RwUInt32 v = BoxOfFour(t[0], t[1], t[2], t[3]);
            std::memcpy(out + size_t(x) * 4, &v, 4);
        }
    }
}

// The levels below the first from the first, with no wait for the pipeline.
void RebuildMipmaps(RwRaster* r)
{
    // Goes from large to small because each level is averaged from the one just written. Texels
    // are taken as 4 bytes, so callers must have checked for RGBA8.
    for (RwInt32 l = 1; l < r->gcExt.mipLevels; l++)
    {
        const RwInt32 pw = LevelDim(r->width, l - 1), ph = LevelDim(r->height, l - 1);
        const RwInt32 w = LevelDim(r->width, l), h = LevelDim(r->height, l);
        const RwUInt8* src = rwRasterLevelPixels(r, l - 1);
        RwUInt8* dst = rwRasterLevelPixels(r, l);
        if (!src || !dst)
        {
            return;
        }
        // True while both sides of the level above are even. Odd sides, and sides already down to
        // 1, take the slower loop below.
        if (pw == 2 * w && ph == 2 * h)
        {
            HalveLevel(src, dst, w, h);
            continue;
        }
        for (RwInt32 y = 0; y < h; y++)
        {
            for (RwInt32 x = 0; x < w; x++)
            {
                // The clamp matters once a side is 1: both samples then fall on the same texel,
                // which counts twice. With an odd side such as 5 the new level has 2 texels, made
                // from columns 0 to 3, and the last column is not used.
                const RwInt32 x0 = x * 2 < pw ? x * 2 : pw - 1, x1 = x * 2 + 1 < pw ? x * 2 + 1 : pw - 1;
                const RwInt32 y0 = y * 2 < ph ? y * 2 : ph - 1, y1 = y * 2 + 1 < ph ? y * 2 + 1 : ph - 1;
                for (RwInt32 c = 0; c < 4; c++)
                {
                    const RwUInt32 sum =
                        src[RwUInt32(y0 * pw + x0) * 4 + RwUInt32(c)] + src[RwUInt32(y0 * pw + x1) * 4 + RwUInt32(c)] +
                        src[RwUInt32(y1 * pw + x0) * 4 + RwUInt32(c)] + src[RwUInt32(y1 * pw + x1) * 4 + RwUInt32(c)];
                    dst[RwUInt32(y * w + x) * 4 + RwUInt32(c)] = RwUInt8((sum + 2) / 4);
                }
            }
        }
    }
}

} // namespace

void rwRasterRebuildMipmaps(RwRaster* r)
{
    if (!r || r->gcExt.format != GX_TF_RGBA8 || r->gcExt.mipLevels < 2 ||
        !((RwUInt32(r->cFormat) << 8) & rwRASTERFORMATAUTOMIPMAP))
    {
        return;
    }
    GXFlushDraws();
    RebuildMipmaps(r);
}

RwRaster* RwGameCubeCameraTextureFlush(RwRaster* raster, RwBool)
{
    if (!raster || (raster->cType & rwRASTERTYPEMASK) != rwRASTERTYPECAMERATEXTURE || !rwRasterLevelPixels(raster, 0))
    {
        RWMSG("RwGameCubeCameraTextureFlush", "not a camera texture with pixels");
        return nullptr;
    }
    // A copy of the frame buffer's corner into the texels, queued behind the
    // draws like the pipeline's own copies: what reads the texels by the
    // CPU (a lock, a read) waits for it, and later draws sample it in order.
    GXSubmitDraws();
    GXQueueBands(
        1,
        [](void* ctx, u32, u32) {
            RwRaster* r = static_cast<RwRaster*>(ctx);
            if (r->gcExt.format == GX_TF_RGBA8)
            {
                // The texels' bytes straight from the pixels', row by row.
                RwUInt8* const base = rwRasterLevelPixels(r, 0);
                // The copy stops at the frame buffer's edge, but destination rows still advance by
                // the raster's full width. Texels beyond the edge keep their old contents.
                const RwInt32 w = r->width < GX_EFB_WIDTH ? r->width : GX_EFB_WIDTH;
                for (RwInt32 y = 0; y < r->height && y < GX_EFB_HEIGHT; y++)
                {
                    ArgbRowToRgba8(gGXEfbColor + u32(y) * GX_EFB_WIDTH, base + size_t(y) * RwUInt32(r->width) * 4, w);
                }
            }
            else
            {
                for (RwInt32 y = 0; y < r->height && y < GX_EFB_HEIGHT; y++)
                {
                    for (RwInt32 x = 0; x < r->width && x < GX_EFB_WIDTH; x++)
                    {
                        RwRGBA c;
                        Argb(c, gGXEfbColor[u32(y) * GX_EFB_WIDTH + u32(x)]);
                        // WriteTexel, not rwRasterWritePixel, because the latter waits for the
                        // draw queue and this code runs inside it. For the same reason the levels
                        // below are rebuilt without going through rwRasterRebuildMipmaps.
                        WriteTexel(r, x, y, c);
                    }
                }
            }
            if (r->gcExt.format == GX_TF_RGBA8 && r->gcExt.mipLevels >= 2 &&
                ((RwUInt32(r->cFormat) << 8) & rwRASTERFORMATAUTOMIPMAP))
            {
                RebuildMipmaps(r);
            }
        },
        raster, nullptr);
    return raster;
}

// Empties the context stack without touching the rasters that were on it, so they can be destroyed
// afterwards.
void rwRasterReset()
{
    sContextTop = 0;
}
