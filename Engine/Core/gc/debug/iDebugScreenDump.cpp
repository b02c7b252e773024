/*
 * Saves the picture in the frame buffer to a file by reading it back pixel by pixel, as a BMP for
 * the screen-dump request or as raw RGBA for a named dump, and provides in-place byte swapping.
 * The BMP path writes a header, then batches of rows through a temporary buffer, and sets
 * gScreenDump back to idle on every way out so that a request is served once. Without X_DEBUG all
 * four functions do nothing.
 */
#include "iDebugScreenDump.h"

#include "xDebug.h"

#include <cstdint>

#ifdef X_DEBUG

#include "GX.h"
#include "OSReport.h"
#include "OSTime.h"
#include "RwCamera.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "iTime.h"
#include "xFile.h"
#include "xMemMgr.h"
#include "xScreenDump.h"
#include "xSettings.h"
#include "xString.h"
#include "zGameCalls.h"

#include <cstdio>

void iDebugScreenDump(RwCamera* camera)
{
    // The pause screen's picture stops its movie first.
    zUIImageStopMovie(xStrHash("UI GPAUSE PIC IMAGE"));
    RwRaster* raster = camera ? RwCameraGetRaster(camera) : nullptr;
    const int width = raster ? RwRasterGetWidth(raster) : (int)FB_XRES;
    const int height = raster ? RwRasterGetHeight(raster) : (int)FB_YRES;
    const iTime start = iTimeGetMeasure();
    char name[300];
    // Copied before the dump counter advances, so the log, the open and the failure message all
    // refer to this capture.
    std::snprintf(name, sizeof(name), "%s", xDebugGetNextDumpFile());
    xDebugAdvanceDumpFile();
    OSReport("Dumping frame buffer to '%s'\n", name);

    tag_xFile file{};
    if (iFileOpen(name, 0x9e, &file) != 0)
    {
        xASSERTMSG(false, "%s", name);
        // Dropped rather than tried again every frame.
        gScreenDump = XSCREENDUMP_IDLE;
        return;
    }
    unsigned char header[BMP_HEADER_SIZE];
    xDebugBuildBMPHeader(header, width, height);
    u32 n = iFileWrite(&file, header, BMP_HEADER_SIZE);
    xASSERTMSG(n == BMP_HEADER_SIZE, "n == sizeof(BmpMegaHeader) - sizeof(mhdr.prepad)");

    const u32 xres = FB_XRES, yres = FB_YRES;
    // Room for 16 rows of 3 bytes per pixel, hence 48 per column; an xres of 640 takes 30720
    // bytes.
    const u32 bufsize = xres * 48;
    unsigned char* buf = static_cast<unsigned char*>(xMemPushTemp(bufsize, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!buf)
    {
        iFileClose(&file);
        gScreenDump = XSCREENDUMP_IDLE;
        return;
    }
    u32 rows = 0;
    // BMP stores its rows from the bottom up. The test comes before the decrement, so the unsigned
    // y runs from yres - 1 down to 0 without wrapping. No padding is added, so xres * 3 must be a
    // multiple of 4, as BMP rows require.
    for (u32 y = yres; y-- > 0;)
    {
        unsigned char* out = buf + rows * xres * 3;
        for (u32 x = 0; x < xres; x++)
        {
            u32 argb = 0;
            GXPeekARGB((u16)x, (u16)y, &argb);
            // BMP wants blue, green, red: 0xFF112233 is stored as 33 22 11, and alpha is dropped.
            out[x * 3 + 0] = (unsigned char)argb;
            out[x * 3 + 1] = (unsigned char)(argb >> 8);
            out[x * 3 + 2] = (unsigned char)(argb >> 16);
        }
        // Writes out a full batch, or whatever is left at the last row: 488 rows would make 30
        // batches of 16 and one of 8.
        if (++rows == 16 || y == 0)
        {
            const u32 size = rows * xres * 3;
            n = iFileWrite(&file, buf, size);
            xASSERTMSG(n == size, "n == bufsize");
            rows = 0;
        }
    }
    iMemPopTemp(buf);
    iFileClose(&file);
    const iTime ticks = iTimeGetMeasure() - start;
    OSReport("Done.\n");
    OSReport("ticks:  %d  %6.4f s\n", (int)ticks, (double)ticks / (double)OS_TIMER_CLOCK);
    gScreenDump = XSCREENDUMP_IDLE;
}

void iDebugDumpEFB(char* name)
{
    if (!name)
    {
        return;
    }
    // Waits until the graphics processor has finished drawing, so that the reads below see the
    // complete picture.
    GXDrawDone();
    // Makes the reads return the alpha stored in the buffer instead of a fixed value.
    GXPokeAlphaRead(GX_READ_NONE);
    char path[300];
    std::snprintf(path, sizeof(path), "%s.raw", name);
    tag_xFile file{};
    if (iFileOpen(path, 0x8e, &file) != 0)
    {
        xASSERTMSG(false, "%s", path);
        return;
    }
    unsigned char row[GX_EFB_WIDTH * 4];
    for (u32 y = 0; y < GX_EFB_HEIGHT; y++)
    {
        for (u32 x = 0; x < GX_EFB_WIDTH; x++)
        {
            u32 argb = 0;
            GXPeekARGB((u16)x, (u16)y, &argb);
            // Bytes go out as red, green, blue, alpha, top row first: 0x80112233 becomes 11 22 33
            // 80. The file has no header, so a reader must know the buffer's dimensions.
            row[x * 4 + 0] = (unsigned char)(argb >> 16);
            row[x * 4 + 1] = (unsigned char)(argb >> 8);
            row[x * 4 + 2] = (unsigned char)argb;
            row[x * 4 + 3] = (unsigned char)(argb >> 24);
        }
        iFileWrite(&file, row, sizeof(row));
    }
    iFileClose(&file);
}

// Here n counts 16-bit values, not bytes: with n = 2, 01 02 03 04 becomes 02 01 04 03. Null or a
// count of zero or less changes nothing.
void SWAP16(int n, void* vaddr)
{
    xASSERTMSG(((std::uintptr_t)vaddr & 1) == 0, "((U32)vaddr & 1) == 0");
    unsigned char* p = static_cast<unsigned char*>(vaddr);
    for (int i = 0; p && i < n; i++, p += 2)
    {
        const unsigned char t = p[0];
        p[0] = p[1];
        p[1] = t;
    }
}

// Reverses each group of four bytes by swapping the outer pair, then the inner: 01 02 03 04
// becomes 04 03 02 01.
void SWAP32(int n, void* vaddr)
{
    xASSERTMSG(((std::uintptr_t)vaddr & 3) == 0, "((U32)vaddr & 3) == 0");
    unsigned char* p = static_cast<unsigned char*>(vaddr);
    for (int i = 0; p && i < n; i++, p += 4)
    {
        unsigned char t = p[0];
        p[0] = p[3];
        p[3] = t;
        t = p[1];
        p[1] = p[2];
        p[2] = t;
    }
}

#else // release: no captures

void iDebugScreenDump(RwCamera*)
{
}
void iDebugDumpEFB(char*)
{
}
// In this build the data keeps its byte order.
void SWAP16(int, void*)
{
}
void SWAP32(int, void*)
{
}

#endif // X_DEBUG
