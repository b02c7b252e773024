// Images of the 3-D kit.

#include "RwImage.h"

#include "GXState.h"
#include "GXTypes.h"
#include "RwKit.h"

#include <cstring>

// Creates images, manages their pixels and palette, and copies them to and from rasters.
// RwImageCreate makes only the header, so RwImageAllocatePixels must run before either copy.
// Direct rasters are copied pixel by pixel as RGBA, while palette rasters take the image's palette
// and indices unconverted.
RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth)
{
    // At the largest size, 16384 x 16384 x 4 bytes is 2^30, so the byte counts computed from
    // stride and height fit in 32 bits.
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || (depth != 4 && depth != 8 && depth != 32))
    {
        RWMSG("RwImageCreate", "image %dx%dx%d not supported", width, height, depth);
        return nullptr;
    }
    RwImage* im = static_cast<RwImage*>(rwKitMalloc(sizeof(RwImage)));
    if (!im)
    {
        RWMSG("RwImageCreate", "out of memory");
        return nullptr;
    }
    im->width = width;
    im->height = height;
    im->depth = depth;
    // A 4-bit image still spends a whole byte on each pixel: width 10 gives stride 10 at depth 4
    // or 8, and 40 at depth 32.
    im->stride = depth == 32 ? width * 4 : width;
    rwKitObjectCreated(rwKITIMAGE);
    return im;
}

RwBool RwImageDestroy(RwImage* image)
{
    if (!image)
    {
        return 0;
    }
    RwImageFreePixels(image);
    rwKitFree(image);
    rwKitObjectDestroyed(rwKITIMAGE);
    return 1;
}

RwImage* RwImageAllocatePixels(RwImage* image)
{
    RwImageFreePixels(image);
    const RwUInt32 bytes = RwUInt32(image->stride) * RwUInt32(image->height);
    image->cpPixels = static_cast<RwUInt8*>(rwKitMalloc(bytes));
    if (!image->cpPixels)
    {
        RWMSG("RwImageAllocatePixels", "out of memory for %u bytes", bytes);
        return nullptr;
    }
    if (image->depth != 32)
    {
        image->palette = static_cast<RwRGBA*>(rwKitMalloc((image->depth == 8 ? 256 : 16) * sizeof(RwRGBA)));
        if (!image->palette)
        {
            RwImageFreePixels(image);
            return nullptr;
        }
    }
    // Bit 0 marks the buffers as the image's own, which tells RwImageFreePixels to free them
    // rather than only clear the pointers.
    image->flags |= 1;
    return image;
}

RwImage* RwImageFreePixels(RwImage* image)
{
    if (image->flags & 1)
    {
        rwKitFree(image->cpPixels);
        rwKitFree(image->palette);
    }
    image->cpPixels = nullptr;
    image->palette = nullptr;
    image->flags &= ~1;
    return image;
}

RwInt32 RwImageGetWidth(const RwImage* image)
{
    return image->width;
}
RwInt32 RwImageGetHeight(const RwImage* image)
{
    return image->height;
}
RwInt32 RwImageGetDepth(const RwImage* image)
{
    return image->depth;
}
RwInt32 RwImageGetStride(const RwImage* image)
{
    return image->stride;
}
RwUInt8* RwImageGetPixels(const RwImage* image)
{
    return image->cpPixels;
}
RwRGBA* RwImageGetPalette(const RwImage* image)
{
    return image->palette;
}

RwImage* RwImageSetFromRaster(RwImage* image, RwRaster* raster)
{
    if (!image || !raster || !image->cpPixels || image->depth != 32 || image->width != raster->width ||
        image->height != raster->height)
    {
        RWMSG("RwImageSetFromRaster", "image and raster do not match");
        return nullptr;
    }
    for (RwInt32 y = 0; y < raster->height; y++)
    {
        RwUInt8* row = image->cpPixels + RwUInt32(y) * RwUInt32(image->stride);
        for (RwInt32 x = 0; x < raster->width; x++)
        {
            RwRGBA c{0, 0, 0, 0};
            // A failed read stops the copy, leaving the pixels before it already overwritten in
            // the image.
            if (!rwRasterReadPixel(raster, x, y, c))
            {
                RWMSG("RwImageSetFromRaster", "raster %u cannot be read", raster->sequence);
                return nullptr;
            }
            std::memcpy(row + x * 4, &c, 4);
        }
    }
    return image;
}

RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image)
{
    if (!image || !raster || !image->cpPixels || image->width != raster->width || image->height != raster->height)
    {
        RWMSG("RwRasterSetFromImage", "image and raster do not match");
        return nullptr;
    }
    // Recorded draws sample the pixels as they were.
    GXFlushDraws();
    const bool paletteRaster = raster->gcExt.format == GX_TF_C8 || raster->gcExt.format == GX_TF_C4;
    if (paletteRaster)
    {
        const RwInt32 entries = raster->gcExt.format == GX_TF_C8 ? 256 : 16;
        RwUInt8* base = rwRasterLevelPixels(raster, 0);
        // Indices are copied without remapping, so 32-bit images are refused, and so are 8-bit
        // ones for a 16-entry raster. A 4-bit image fits a 256-entry raster.
        if (image->depth == 32 || (image->depth == 8 && entries == 16) || !base)
        {
            RWMSG("RwRasterSetFromImage", "palette raster needs an image of its palette size");
            return nullptr;
        }
        const RwInt32 imageEntries = image->depth == 8 ? 256 : 16;
        // Clearing first covers the case of fewer image colours: 16 going into 256 leaves entries
        // 16 to 255 zero.
        std::memset(raster->palette, 0, RwUInt32(entries) * 4);
        std::memcpy(raster->palette, image->palette, RwUInt32(imageEntries < entries ? imageEntries : entries) * 4);
        for (RwInt32 y = 0; y < image->height; y++)
        {
            for (RwInt32 x = 0; x < image->width; x++)
            {
                const RwUInt8 index = image->cpPixels[RwUInt32(y) * RwUInt32(image->stride) + RwUInt32(x)];
                if (entries == 256)
                {
                    base[RwUInt32(y) * RwUInt32(raster->width) + RwUInt32(x)] = index;
                }
                else
                {
                    // Two pixels share a byte, the even x in the high half, and an odd width
                    // rounds up: width 5 takes 3 bytes a row. Index 0xA at x = 3 goes into the low
                    // half of byte 1, and the mask keeps the neighbour in the high half.
                    RwUInt8& b = base[RwUInt32(y) * RwUInt32((raster->width + 1) / 2) + RwUInt32(x) / 2];
                    b = (x & 1) ? RwUInt8((b & 0xF0) | (index & 0xF)) : RwUInt8((b & 0x0F) | ((index & 0xF) << 4));
                }
            }
        }
        return raster;
    }
    for (RwInt32 y = 0; y < image->height; y++)
    {
        for (RwInt32 x = 0; x < image->width; x++)
        {
            RwRGBA c;
            const RwUInt8* p = image->cpPixels + RwUInt32(y) * RwUInt32(image->stride);
            if (image->depth == 32)
            {
                std::memcpy(&c, p + x * 4, 4);
            }
            else
            {
                const RwUInt8 index = p[x];
                // At depth 4 the mask keeps the lookup inside the 16-entry palette whatever the
                // upper bits hold.
                c = image->palette[image->depth == 8 ? index : (index & 0xF)];
            }
            // A failed write returns null with the earlier pixels already changed in the raster.
            if (!rwRasterWritePixel(raster, x, y, c))
            {
                RWMSG("RwRasterSetFromImage", "raster %u cannot be written", raster->sequence);
                return nullptr;
            }
        }
    }
    return raster;
}
