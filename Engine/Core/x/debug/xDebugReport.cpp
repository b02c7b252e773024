/*
 * Prints the loaded textures and the load statistics to the debugger console, and draws a build
 * banner at start-up. The texture report gathers rows through Collect into temporary memory, sorts
 * them with Before, prints them with a total and releases the memory. The load report reads two
 * global counters and can clear them. The banner makes its own camera and draws with the fonts
 * when they are up, otherwise with the raster character set. Without X_DEBUG only the counters and
 * empty functions remain.
 */
#include "xDebugReport.h"
#include "xFont.h"
#include "xTextBox.h"

int xDebugLoadBytesRead = 0;
// Starts just above zero, so a rate taken before any load divides by something. A reset sets it to
// exactly 0, which the load report tests for.
float xDebugLoadReadTime = 0.00001f;

#ifdef X_DEBUG

#include "iConsole.h"
#include "RwCamera.h"
#include "RwIm2D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iCamera.h"
#include "iDebug.h"
#include "iMemMgr.h"
#include "iTime.h"
#include "xDebug.h"
#include "xDebugCharset.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xRegion.h"
#include "xScene.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "xSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr u32 kRWTX = xFourCC("RWTX");

// An opaque rectangle in frame-buffer pixels (the banner's backing).
void FillRect(s32 x, s32 y, s32 w, s32 h, u8 r, u8 g, u8 b)
{
    RwRaster* texture = nullptr;
    RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &texture);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    const RwReal z = RwIm2DGetNearScreenZ();
    const RwReal x0 = (RwReal)x, y0 = (RwReal)y, x1 = (RwReal)(x + w), y1 = (RwReal)(y + h);
    // Strip order: top left, top right, bottom left, bottom right. The first three corners make
    // one triangle and the last three the other.
    RwIm2DVertex v[4] = {{x0, y0, z, r, g, b, 255, 0, 0},
                         {x1, y0, z, r, g, b, 255, 0, 0},
                         {x0, y1, z, r, g, b, 255, 0, 0},
                         {x1, y1, z, r, g, b, 255, 0, 0}};
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
}
} // namespace

namespace xdebugreport_internal
{
// Equal rows give false both ways, as std::sort requires. A null name compares as an empty one.
bool Before(const xDebugTextureReportEntry& a, const xDebugTextureReportEntry& b)
{
    if (a.size != b.size)
    {
        return a.size > b.size;
    }
    return std::strcmp(a.name ? a.name : "", b.name ? b.name : "") < 0;
}

// Returns the number of rows written, at most max, and allocates nothing. The rows hold name
// pointers, not copies.
int Collect(xDebugTextureReportEntry* out, int max)
{
    const int count = xSTAssetCountByType(kRWTX);
    int n = 0;
    for (int i = 0; i < count && n < max; i++)
    {
        xDebugTextureReportEntry& e = out[n++];
        // Filled in before the lookup, so a texture that fails still has a printable row and is
        // counted; with size 0 it sorts to the end.
        e = xDebugTextureReportEntry{"- lookup failed -", 0, 0, 0};
        PKRAssetTOCInfo info{};
        RwTexture* tex = static_cast<RwTexture*>(xSTFindAssetByType(kRWTX, i));
        if (!xSTGetAssetInfoByType(kRWTX, i, &info) || !tex || !tex->raster)
        {
            continue;
        }
        e.name = info.assetname ? info.assetname : xSTAssetNameOrID(info.aid);
        e.id = info.aid;
        const u32 w = (u32)RwRasterGetWidth(tex->raster), h = (u32)RwRasterGetHeight(tex->raster);
        const u32 d = (u32)RwRasterGetDepth(tex->raster);
        // Twelve bits each for width and height and eight for depth, so sizes up to 4095 fit. A
        // 256 x 128 texture at 8 bits packs to 0x10008008.
        e.whd = (w << 20) | ((h & 0xFFF) << 8) | (d & 0xFF);
        if (d == 4 || d == 8 || d == 16 || d == 32)
        {
            // Multiplies before dividing, since 4 / 8 would be 0 in whole numbers: 64 x 64 at 4
            // bits gives 2048 bytes. Only the raster's own width and height are counted. Other
            // depths keep size 0.
            e.size = w * h * d / 8;
        }
        else
        {
            OSReport("Funky bit depth:  %dx%dx%dbpp?!?\n", (int)w, (int)h, (int)d);
        }
    }
    return n;
}
} // namespace xdebugreport_internal

void xDebugTextureReport()
{
    const int count = xSTAssetCountByType(kRWTX);
    if (gGameState != 1 || count <= 0)
    {
        return;
    }
    auto* rows = static_cast<xDebugTextureReportEntry*>(
        xMemPushTemp((u32)count * (u32)sizeof(xDebugTextureReportEntry), 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!rows)
    {
        OSReportError("ERROR -- not enough free RAM to dump texture report!\n");
        return;
    }
    // Collect may fill at most count rows, the number the memory was sized for.
    const int n = xdebugreport_internal::Collect(rows, count);
    std::sort(rows, rows + n, xdebugreport_internal::Before);
    char scene[5] = "????";
    if (const xScene* cur = zSceneGetBase(zGlobalsGet().sceneCur))
    {
        SCENEIDSTR(cur->sceneID, scene);
    }
    OSReport("-------------- %s texture report --------------\n", scene);
    OSReport("-size-  --dim----------  --name------------------\n");
    u32 total = 0;
    for (int i = 0; i < n; i++)
    {
        const xDebugTextureReportEntry& e = rows[i];
        // Unpacks the whd fields the way Collect packed them; a change to one needs the other.
        OSReport("%-6d  %3dx%3d, %2d bpp  0x%08X  %-24s\n", (int)e.size, (int)(e.whd >> 20),
                 (int)((e.whd >> 8) & 0xFFF), (int)(e.whd & 0xFF), e.id, e.name);
        total += e.size;
        iDebugVSync();
    }
    OSReport("---- %s texture summary -----------------------\n", scene);
    OSReport("%d total textures, %d bytes (% 6.3f MB)\n", n, (int)total, (double)total / 1048576.0);
    OSReport("-------------------------------------------------\n");
    // Each path that got the memory ends here; the early returns above come before it or when it
    // was refused.
    iMemPopTemp(rows);
}

// The two flag bits are independent, and 3 does both, printing before it clears. For example
// 1048576 bytes in 0.5 seconds print as 1024 KB at 2048 KB/sec. msg is read only with flag 2, so
// it may be null otherwise.
void xDebugReportLoadStats(const char* msg, unsigned flags)
{
    const double kb = (double)xDebugLoadBytesRead / 1024.0;
    OSReport("load stats:  %7.2f KB read in %7.4f sec (%7.2f KB/sec)\n", kb, (double)xDebugLoadReadTime,
             xDebugLoadReadTime > 0.0f ? kb / (double)xDebugLoadReadTime : 0.0);
    if (flags & 2)
    {
        xASSERTMSG(msg != NULL, "msg != NULL");
        OSReport("%s:  %7.4f sec\n", msg ? msg : "", (double)iTimeDiffSec(iTimeGetMeasure()));
    }
    if (flags & 1)
    {
        xDebugLoadBytesRead = 0;
        xDebugLoadReadTime = 0.0f;
    }
}

// Returns only after five flips that each wait for the vertical sync. If no camera can be made, it
// shows nothing.
void xDebugTimestampScreen()
{
    RwCamera* cam = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
    if (!cam)
    {
        return;
    }
    char text[512];
    std::snprintf(text, sizeof(text),
                  "Quorvalians\nBuild 129\nDevelopment build for internal testing\n"
                  "Confidential -- internal use only\nGameCube build: %s %s",
                  __DATE__, __TIME__);
    // Font 0, 21 x 22 virtual pixels, grey with a black shadow, centred in a
    // band at 0.4125 of the screen height and then centred vertically by its
    // height, on a grey backing (the raster character set before the fonts
    // are up).
    const bool fonts = xfont_active_count() > 0;
    xtextbox tb =
        xtextbox::create(xfont::create(0, 21.0f / 640.0f, 22.0f / 480.0f, 0.0f, xColor_tag{192, 192, 192, 255},
                                       screen_bounds, xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f),
                         basic_rect<f32>{0.0f, 0.4125f, 1.0f, 0.25f}, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    tb.bounds.contract(0.01f);
    // Pixel position and size for the raster character set; the font path works in fractions of
    // the screen through tb.bounds instead.
    s32 tw = 0, th = 0;
    s32 x = 0, y = 0;
    const s32 pad = (s32)(0.01f * (float)FB_XRES);
    if (fonts)
    {
        tb.set_text(text);
        const f32 h = tb.yextent(true);
        // Centres the box by its measured height: a text 0.3 of the screen high starts at 0.35.
        // The height has to be measured after set_text.
        tb.bounds.y = 0.5f - h * 0.5f;
        tb.bounds.h = h;
    }
    else
    {
        xDebugCharsetMeasure(text, &tw, &th);
        x = ((s32)FB_XRES - tw) / 2;
        y = ((s32)FB_YRES - th) / 2;
    }
    for (int frame = 0; frame < 5; frame++)
    {
        RwRGBA clear{0, 0, 0, 0};
        RwCameraClear(cam, &clear, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        // Drawing and the end call belong to a successful begin; when it fails, the frame is still
        // flipped, showing just the cleared image.
        if (RwCameraBeginUpdate(cam))
        {
            if (fonts)
            {
                basic_rect<f32> back = tb.bounds;
                back.expand(0.01f);
                render_fill_rect(back, xColor_tag{64, 64, 64, 255});
                tb.render(true);
                // The banner is development drawing (the release build has none).
                iDebugNoteScreenDrawing();
            }
            else
            {
                FillRect(x - pad, y - pad, tw + 2 * pad, th + 2 * pad, 64, 64, 64);
                xDebugCharsetPrint(text, x, y, xColor_tag{192, 192, 192, 255}, true);
            }
            RwCameraEndUpdate(cam);
        }
        // The first two frames are wiped again after drawing and go out blank, so the banner shows
        // on the last three.
        if (frame < 2)
        {
            RwCameraClear(cam, &clear, rwCAMERACLEARIMAGE);
        }
        RwCameraShowRaster(cam, nullptr, rwRASTERFLIPWAITVSYNC);
    }
    iCameraDestroy(cam);
}

#else // release: no reports, no banner

void xDebugTextureReport()
{
}
void xDebugReportLoadStats(const char*, unsigned)
{
}
void xDebugTimestampScreen()
{
}
namespace xdebugreport_internal
{
bool Before(const xDebugTextureReportEntry&, const xDebugTextureReportEntry&)
{
    return false;
}
// Reports no rows and leaves the caller's array untouched.
int Collect(xDebugTextureReportEntry*, int)
{
    return 0;
}
} // namespace xdebugreport_internal

#endif // X_DEBUG
