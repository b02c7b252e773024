/*
 * Lets tests set up, read and count the pixels of the software pipeline and inspect its draw log.
 * Drawing may still be queued when a test asks for a result, so the pixel reads, counts and log
 * reads call GXFlushDraws first. They then look directly at the shared EFB arrays and gGXState.
 */
#include "PlatformTest_gx.h"

#include "GX.h"
#include "GXRaster.h"

// The flush comes first so that queued draws land before the fill and not on top of the cleared
// buffer. The log is emptied after it for the same reason.
void PlatformTest_GXReset()
{
    GXFlushDraws();
    GXRasterSetDiscard(false);
    GXStateSetDefaults();
    PlatformTest_GXFillEfb(0, GX_MAX_Z24);
    gGXState.frame = 0;
    gGXState.drawLogOn = false;
    gGXState.drawLog.clear();
}

u32 PlatformTest_GXReadEfb(u32 x, u32 y)
{
    GXFlushDraws();
    // Outside the EFB the answer is 0, which a transparent black pixel gives too.
    return (x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT) ? gGXEfbColor[y * GX_EFB_WIDTH + x] : 0;
}

u32 PlatformTest_GXReadDepth(u32 x, u32 y)
{
    GXFlushDraws();
    return (x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT) ? gGXEfbDepth[y * GX_EFB_WIDTH + x] : 0;
}

void PlatformTest_GXFillEfb(u32 argb, u32 depth)
{
    GXEfbTouched();
    for (u32 i = 0; i < GX_EFB_WIDTH * GX_EFB_HEIGHT; i++)
    {
        gGXEfbColor[i] = argb;
        // Keeps depth to the 24 bits the buffer holds.
        gGXEfbDepth[i] = depth & GX_MAX_Z24;
    }
}

PlatformTest_RGB PlatformTest_GXReadXfbRGB(const void* xfb, u32 width, u32 x, u32 y)
{
    GXFlushDraws();
    u8 rgb[3];
    GXDecodeXfbPixel(xfb, width, x, y, rgb);
    return PlatformTest_RGB{rgb[0], rgb[1], rgb[2]};
}

namespace
{
template <typename Pred>
u32 CountRect(u32 x, u32 y, u32 w, u32 h, Pred pred)
{
    GXFlushDraws();
    u32 n = 0;
    // The loops clip the rectangle at the right and bottom edges: with x = GX_EFB_WIDTH - 2 and w
    // = 5, two columns are counted.
    for (u32 j = y; j < y + h && j < GX_EFB_HEIGHT; j++)
    {
        for (u32 i = x; i < x + w && i < GX_EFB_WIDTH; i++)
        {
            n += pred(gGXEfbColor[j * GX_EFB_WIDTH + i]) ? 1 : 0;
        }
    }
    return n;
}
} // namespace

u32 PlatformTest_GXCountCovered(u32 x, u32 y, u32 w, u32 h, u32 backgroundArgb)
{
    // XOR leaves only differing bits and the mask drops alpha: 0x00102030 against 0xFF102030
    // leaves 0, so that pixel is not covered.
    return CountRect(x, y, w, h, [backgroundArgb](u32 c) { return ((c ^ backgroundArgb) & 0x00FFFFFFu) != 0; });
}

u32 PlatformTest_GXCountPixels(u32 x, u32 y, u32 w, u32 h, u32 argb, u32 mask)
{
    // A pixel matches when no bit under mask differs; a mask of 0 therefore counts the whole
    // clipped rectangle.
    return CountRect(x, y, w, h, [argb, mask](u32 c) { return ((c ^ argb) & mask) == 0; });
}

void PlatformTest_GXSetDrawLog(bool on)
{
    GXFlushDraws();
    gGXState.drawLogOn = on;
}

const std::vector<GXDrawLogEntry>& PlatformTest_GXDrawLog()
{
    GXFlushDraws();
    // This is the live log, so a test that needs the entries after a clear or reset must copy
    // them.
    return gGXState.drawLog;
}

void PlatformTest_GXClearDrawLog()
{
    gGXState.drawLog.clear();
}

void PlatformTest_GXSetDiscard(bool on)
{
    GXRasterSetDiscard(on);
}

u32 PlatformTest_GXFrame()
{
    return gGXState.frame;
}

u32 PlatformTest_GXMisc(GXMiscToken token)
{
    // The unsigned cast turns a negative token into a large number, so one comparison refuses both
    // ends.
    return u32(token) < 3 ? gGXState.misc[token] : 0;
}
