/*
 * Takes tiled screen captures and names the files that captures go to. A request sets gScreenDump;
 * for a tiled size it also stores the output size in gMassiveDump, which the tile callbacks read.
 * xDebugMassiveDumpService then runs the capture: the tile renderer calls RenderTile to draw a
 * tile and SaveTile to copy it into a buffer holding one row of tiles, which goes to the BMP when
 * the row's last tile is in. The band limits and buffer are shared state, so tiles must arrive row
 * by row, left to right. A file name stays pending until xDebugAdvanceDumpFile drops it.
 */
#include "xScreenDump.h"

// The scene renderer reads the request in every build; only the
// development build ever sets it.
int gScreenDump = XSCREENDUMP_IDLE;

#ifdef X_DEBUG

#include "iConsole.h"
#include "RtTileRender.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwImage.h"
#include "RpWorld.h"
#include "iDebugScreenDump.h"
#include "iFile.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xFile.h"
#include "xGlobals.h"
#include "xScene.h"
#include "zGameCalls.h"
#include "xSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The request fills in width and height; the tile size is worked out when the capture starts, and
// RenderTile updates the tile position before it draws.
xMassiveDump gMassiveDump;
xMat4x3 gMassiveDumpCameraMatrix;
xVec2 gMassiveDumpViewWindow;

// Indexed by the capture size tweak and by the playback resolution. Entry 0 has no size of its own
// and stands for a native capture.
const int sScreenCaptureModes[SCREEN_CAPTURE_MODES][2] = {
    {0, 0},       {640, 480},   {800, 600},   {1024, 768},  {1280, 960},  {1600, 1200}, {1920, 1440}, {2048, 1536},
    {2560, 1920}, {3072, 2304}, {3200, 2400}, {4800, 3600}, {6400, 4800}, {7200, 5400}, {9600, 7200},
};

namespace
{
char sDumpName[256 + 32];
// Next number to try. Probed dump names and cutscene frames both draw on this one counter.
int sDumpNumber = 0;
// True while sDumpName holds a name that has been handed out but not yet used up.
bool sDumpValid = false;

// Band buffer: one row of tiles and the file range it covers.
unsigned char* sMassiveBuffer = nullptr;
// Bytes in one full row of tiles, width * tileHeight * 3. A flush writes exactly this many.
int sMassiveBufferMax = 0;
// File offsets of the current band, the end being exclusive. Equal values mean no band is open,
// and writes are then refused.
int sSeekMin = 0;
int sSeekMax = 0;

// Screen Capture tweaks.
u32 sCaptureSize = 0;
char sCaptureSizeNames[SCREEN_CAPTURE_MODES][16];
const char* sCaptureSizeLabels[SCREEN_CAPTURE_MODES];

// Host files: opened for reading to probe, for writing to capture.
constexpr s32 kProbeFlags = IFILE_HOST_IO | IFILE_FULLPATH | IFILE_READ;
constexpr s32 kWriteFlags = 0x9e;

// Stores the low 16 bits, low byte first, whatever the host's byte order; higher bits are dropped,
// which lets PutLE32 pass its whole value for the lower half.
void PutLE16(unsigned char* p, u32 v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

void PutLE32(unsigned char* p, u32 v)
{
    PutLE16(p, v);
    PutLE16(p + 2, v >> 16);
}

// Saves the screen camera's frame matrix and view window for the camera
// code, with the size of a tiled request.
void RequestMassive(int sizeIndex)
{
    gMassiveDump.width = sScreenCaptureModes[sizeIndex][0];
    gMassiveDump.height = sScreenCaptureModes[sizeIndex][1];
    gScreenDump = XSCREENDUMP_MASSIVE;
    // Without a screen camera or frame the request still stands, and the saved matrix or view
    // window keeps its earlier values.
    RwCamera* cam = (zGlobalsGet().screen) ? zGlobalsGet().screen->icam : nullptr;
    if (cam)
    {
        RwFrame* frame = RwCameraGetFrame(cam);
        const RwMatrix* m = frame ? RwFrameGetLTM(frame) : nullptr;
        if (m)
        {
            // A raw copy, so RwMatrix must match xMat4x3 in layout over the size of xMat4x3.
            std::memcpy(&gMassiveDumpCameraMatrix, m, sizeof(gMassiveDumpCameraMatrix));
        }
        const RwV2d* vw = RwCameraGetViewWindow(cam);
        gMassiveDumpViewWindow.x = vw->x;
        gMassiveDumpViewWindow.y = vw->y;
    }
}

void Request(int sizeIndex)
{
    // Index 0 and any index outside the table fall back to a native capture, so a bad configured
    // resolution cannot read past the table. Index 3, for example, asks for a tiled 1024 x 768
    // capture.
    if (sizeIndex <= 0 || sizeIndex >= SCREEN_CAPTURE_MODES)
    {
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    else
    {
        RequestMassive(sizeIndex);
    }
}

const tweak_callback sTakeScreenShotCB =
    tweak_callback::create(TakeScreenShotCallback, 0, 0, 0, 0, 0, 0, 0, NextNameScreenShotCallback, 0);
} // namespace

// Returns a pointer to one static buffer, so the text changes when a later name is built. Repeated
// calls are cheap: the host folder is probed only when no name is pending.
const char* xDebugGetNextDumpFile()
{
    if (!sDumpValid)
    {
        for (;;)
        {
            std::snprintf(sDumpName, sizeof(sDumpName), "%sdump%05d.bmp", gScreenDumpPath, sDumpNumber++);
            // Captures go to the host folder, so that is where a name is
            // taken already.
            tag_xFile probe{};
            // A file that opens for reading exists, so its name is taken; a failed open counts as
            // free. With dump00000 and dump00001 present, the result is dump00002 and the counter
            // is left at 3.
            if (iFileOpen(sDumpName, kProbeFlags, &probe) != 0)
            {
                break;
            }
            iFileClose(&probe);
        }
        sDumpValid = true;
    }
    return sDumpName;
}

// Call this once the pending name has been used; the next request for a name then probes again
// from the running counter.
void xDebugAdvanceDumpFile()
{
    sDumpValid = false;
}

void xDebugBuildBMPHeader(unsigned char out[BMP_HEADER_SIZE], int width, int height)
{
    // Rows are counted without padding. BMP rows must fill a multiple of four bytes, which holds
    // for all the tiled sizes in the mode table, as their widths are multiples of 4.
    const u32 image = (u32)width * (u32)height * 3u;
    std::memset(out, 0, BMP_HEADER_SIZE);
    out[0] = 'B';
    out[1] = 'M';
    PutLE32(out + 2, image + BMP_HEADER_SIZE);
    PutLE32(out + 10, BMP_HEADER_SIZE);
    PutLE32(out + 14, 40);
    PutLE32(out + 18, (u32)width);
    // A positive height means the rows are stored bottom-up, which is why the tile writer flips
    // them.
    PutLE32(out + 22, (u32)height);
    PutLE16(out + 26, 1);
    PutLE16(out + 28, 24);
    PutLE32(out + 34, image);
}

// On success the file is left open for the caller to close. On failure there is nothing to close.
bool xDebugCreateBMP(const char* name, int width, int height, tag_xFile* file)
{
    if (!name || !file || iFileOpen(name, kWriteFlags, file) != 0)
    {
        xASSERTMSG(false, "%s", name ? name : "(null)");
        return false;
    }
    unsigned char header[BMP_HEADER_SIZE];
    xDebugBuildBMPHeader(header, width, height);
    const u32 n = iFileWrite(file, header, BMP_HEADER_SIZE);
    xASSERTMSG(n == BMP_HEADER_SIZE, "n == sizeofBmpHeader");
    // Give the file its full size now; the tiles fill it in any order.
    const s32 size = width * height * 3 + BMP_HEADER_SIZE;
    // Writing one byte at the last offset stretches the file to full length. At 640 x 480 that is
    // offset 921653 of a 921654-byte file.
    iFileSeek(file, size - 1, 0);
    const unsigned char zero = 0;
    iFileWrite(file, &zero, 1);
    return true;
}

// Copies into the band buffer and does not touch the file. The offset is a file offset;
// subtracting sSeekMin turns it into a buffer position.
void xDebugBufferedWrite(tag_xFile* file, int offset, unsigned char* data, int n)
{
    xASSERTMSG(file != NULL, "file != NULL");
    xASSERTMSG(sSeekMax > sSeekMin, "sSeekMax > sSeekMin");
    // The whole piece must lie inside the open band and the buffer. A piece that crosses either
    // end is dropped entirely, not clipped.
    if (!file || !data || !sMassiveBuffer || n <= 0 || offset < sSeekMin || offset + n > sSeekMax ||
        offset + n - sSeekMin > sMassiveBufferMax)
    {
        xASSERTMSG(false, "write of %d bytes at %d outside the band %d..%d", n, offset, sSeekMin, sSeekMax);
        return;
    }
    std::memcpy(sMassiveBuffer + (offset - sSeekMin), data, (size_t)n);
}

void xDebugBufferedWriteFlush(tag_xFile* file)
{
    // A real band starts past the header, at offset 54 or later, so a start of zero means that no
    // band was set.
    xASSERTMSG(sSeekMax > sSeekMin && sSeekMin > 0, "sSeekMax > sSeekMin && sSeekMin > 0");
    if (!file || !sMassiveBuffer || !(sSeekMax > sSeekMin && sSeekMin > 0))
    {
        return;
    }
    iFileSeek(file, sSeekMin, 0);
    // Writes the whole buffer whatever has been filled, so all tiles of the row must have been
    // copied in before this.
    const u32 n = iFileWrite(file, sMassiveBuffer, (u32)sMassiveBufferMax);
    xASSERTMSG((int)n == sMassiveBufferMax, "n == sMassiveBufferMax");
}

// Here x and y are the tile's top left pixel in the full image, with y counted from the top. The
// source is read as tightly packed rows of four-byte pixels, one tile wide.
void xDebugWriteBMPTile(tag_xFile* file, int width, int height, int x, int y, unsigned char* pixels)
{
    const int tw = gMassiveDump.tileWidth, th = gMassiveDump.tileHeight;
    if (!pixels || tw <= 0 || th <= 0)
    {
        return;
    }
    unsigned char line[3 * 1024];
    for (int r = 0; r < th; r++)
    {
        // Flips the picture for the bottom-up file: in a 1200-row image, row 0 of the top tile
        // goes to file row 1199.
        const int row = height - 1 - y - r;
        const unsigned char* src = pixels + (size_t)r * (size_t)tw * 4;
        for (int c0 = 0; c0 < tw; c0 += 1024)
        {
            // The line buffer holds 1024 pixels, so wider tiles are converted in pieces. A
            // 1500-pixel row goes out as 1024 and then 476.
            const int cn = (tw - c0 < 1024) ? tw - c0 : 1024;
            for (int c = 0; c < cn; c++)
            {
                // Reverses the first three bytes into the blue, green, red order of BMP and drops
                // the fourth.
                line[c * 3 + 0] = src[(c0 + c) * 4 + 2];
                line[c * 3 + 1] = src[(c0 + c) * 4 + 1];
                line[c * 3 + 2] = src[(c0 + c) * 4 + 0];
            }
            xDebugBufferedWrite(file, (row * width + x + c0) * 3 + BMP_HEADER_SIZE, line, cn * 3);
        }
    }
}

void xDebugMassiveDumpTileSize(int width, int height, int rw, int rh, int* tileWidth, int* tileHeight)
{
    // Rounds up so that a tile is not larger than the raster, while an exact ratio is not pushed
    // up: 1280 / 640 gives 2, and 1600 / 640 gives 3.
    int cols = (rw > 0) ? (int)(0.9999f + (float)width / (float)rw) : 1;
    int rows = (rh > 0) ? (int)(0.9999f + (float)height / (float)rh) : 1;
    cols = cols < 1 ? 1 : cols;
    rows = rows < 1 ? 1 : rows;
    // All tiles must be the same size, so the count grows until it divides evenly. A 1600 x 1200
    // capture through a 640 x 480 raster goes from 3 to 4 columns and stays at 3 rows, giving 400
    // x 400 tiles.
    while (width % cols != 0)
    {
        cols++;
    }
    while (height % rows != 0)
    {
        rows++;
    }
    *tileWidth = width / cols;
    *tileHeight = height / rows;
}

RwCamera* RenderTile(RwCamera* camera, int tx, int ty, void*)
{
    const int tw = gMassiveDump.tileWidth, th = gMassiveDump.tileHeight;
    OSReport("RenderTile %d,%d (%d,%d - %d,%d)\n", tx, ty, tx * tw, ty * th, tx * tw + tw - 1, ty * th + th - 1);
    gMassiveDump.tileX = tx;
    gMassiveDump.tileY = ty;
    // Pixels that the scene does not cover stay magenta, so gaps stand out in the capture.
    RwRGBA magenta{255, 0, 255, 255};
    RwCameraClear(camera, &magenta, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    // The camera draws in the scene's world. A camera already in a world
    // (the screen camera usually is) stays in it: taking it out after the
    // tile would leave the scene's light kits without their world.
    RpWorld* world = zGlobalsGet().currWorld;
    // Remembers whether this call added the camera, so that only such a camera is taken out again
    // below.
    const bool added = world != nullptr && RwCameraGetWorld(camera) == nullptr;
    if (added)
    {
        RpWorldAddCamera(world, camera);
    }
    zGamePreRender();
    if (RwCameraBeginUpdate(camera))
    {
        zSceneRender();
        RwCameraEndUpdate(camera);
    }
    if (added)
    {
        RpWorldRemoveCamera(world, camera);
    }
    // The tile is not shown on the display: showing it here would move
    // the frame buffer to the display before the tile renderer reads it.
    return camera;
}

RwImage* SaveTile(RwImage* image, int tx, int ty, void* data)
{
    tag_xFile* file = static_cast<tag_xFile*>(data);
    const int tw = gMassiveDump.tileWidth, th = gMassiveDump.tileHeight;
    const int width = gMassiveDump.width, height = gMassiveDump.height;
    OSReport("SaveTile   %d,%d (%d,%d - %d,%d)\n", tx, ty, tx * tw, ty * th, tx * tw + tw - 1, ty * th + th - 1);
    // The first column opens the band for its row of tiles, and the last column flushes it.
    if (tx == 0)
    {
        // The file is bottom-up, so the top row of tiles lands at its end. For 1600 x 1200 with
        // 400-pixel tiles, row 0 covers offsets 3840054 to 5760054, and row 2 starts at 54, right
        // after the header.
        sSeekMin = (height - ty * th - th) * width * 3 + BMP_HEADER_SIZE;
        sSeekMax = sSeekMin + th * width * 3;
        OSReport("seek min:  %d\n", sSeekMin);
        OSReport("seek max:  %d\n", sSeekMax);
    }
    xDebugWriteBMPTile(file, width, height, tx * tw, ty * th, RwImageGetPixels(image));
    if (tx == width / tw - 1)
    {
        xDebugBufferedWriteFlush(file);
    }
    return image;
}

// Each way out releases the band buffer and leaves the massive state, so a request is tried once.
// It ends as done after a written capture and as idle after a failure.
void xDebugTakeMassiveDump(RwCamera* camera)
{
    xASSERT(camera);
    xASSERT(gMassiveDump.width > 0);
    xASSERT(gMassiveDump.height > 0);
    RwRaster* raster = camera ? RwCameraGetRaster(camera) : nullptr;
    if (!raster || gMassiveDump.width <= 0 || gMassiveDump.height <= 0)
    {
        gScreenDump = XSCREENDUMP_IDLE;
        return;
    }
    const int width = gMassiveDump.width, height = gMassiveDump.height;
    int tw, th;
    xDebugMassiveDumpTileSize(width, height, RwRasterGetWidth(raster), RwRasterGetHeight(raster), &tw, &th);
    gMassiveDump.tileWidth = tw;
    gMassiveDump.tileHeight = th;
    OSReport("Taking a massive dump -- %d x %d pixels (%d x %d tiles)\n", width, height, width / tw, height / th);
    OSReport("Selected tile size of %d x %d pixels\n", tw, th);
    // One row of tiles at full image width: 1600 x 400 pixels take 1920000 bytes. The buffer is
    // allocated before the file is created, so running out of memory leaves no empty file behind.
    sMassiveBufferMax = width * th * 3;
    OSReport("Massive buffer:  %d KB\n", (sMassiveBufferMax + 512) / 1024);
    sMassiveBuffer = static_cast<unsigned char*>(RwMalloc((RwUInt32)sMassiveBufferMax));
    if (!sMassiveBuffer)
    {
        xASSERTMSG(false, "no memory for the %d KB capture band", (sMassiveBufferMax + 512) / 1024);
        gScreenDump = XSCREENDUMP_IDLE;
        return;
    }
    sSeekMin = sSeekMax = 0;

    tag_xFile file{};
    const char* name = xDebugGetNextDumpFile();
    if (xDebugCreateBMP(name, width, height, &file))
    {
        RtTileRender(camera, width, height, tw, th, RenderTile, SaveTile, &file);
        RwFree(sMassiveBuffer);
        sMassiveBuffer = nullptr;
        iFileClose(&file);
        // The name is used up only after a written capture; a failed one keeps it pending.
        xDebugAdvanceDumpFile();
        gScreenDump = XSCREENDUMP_MASSIVE_DONE;
        OSReport("Done.\n");
        return;
    }
    // A capture that cannot be written is dropped, not tried every frame.
    RwFree(sMassiveBuffer);
    sMassiveBuffer = nullptr;
    gScreenDump = XSCREENDUMP_IDLE;
}

void TakeScreenShotCallback(const tweak_info&)
{
    Request((int)sCaptureSize);
}

// Shows the pending file name without its folder. Asking for the label may itself probe the host
// folder and reserve a name, and the text returned points into the shared name buffer.
void NextNameScreenShotCallback(const tweak_info&, void* out)
{
    const char* name = xDebugGetNextDumpFile();
    const char* base = name;
    for (const char* p = name; *p; p++)
    {
        if (*p == ':' || *p == '\\' || *p == '/')
        {
            base = p + 1;
        }
    }
    // The label's value text: a pointer to the text to show.
    *static_cast<const char**>(out) = base;
}

// Must run before the capture steps, as it sets both the name and the request they use. Outside a
// dump or playback range it returns without touching a request made from the menu.
void xDebugFrameCaptureService()
{
    const xGlobals& g = zGlobalsGet();
    const bool cutscene = g.dumpCutscene && g.cmgr;
    const bool playback = g.PlaybackMode == 3 && (u32)gSceneFrameCount >= g.PlaybackStartFrame &&
                          (u32)gSceneFrameCount <= g.PlaybackEndFrame;
    if (!cutscene && !playback)
    {
        if (g.dumpCutscene)
        {
            // The dump ends with the cutscene.
            std::exit(0);
        }
        return;
    }
    // Marks the movie name as pending, so a capture that asks for the next name gets this one and
    // no probing is done; an existing file of that name is not looked for.
    sDumpValid = true;
    std::snprintf(sDumpName, sizeof(sDumpName), "%smovie%05d.bmp", gScreenDumpPath,
                  cutscene ? sDumpNumber : (int)gSceneFrameCount);
    if (cutscene)
    {
        // A manager's cutscene has started once it holds one.
        if (!zCutsceneMgrHasCutscene(g.cmgr))
        {
            // Until the cutscene has started, the request is cleared and no frame number is spent.
            gScreenDump = XSCREENDUMP_IDLE;
            return;
        }
        sDumpNumber++;
    }
    Request((int)g.PlaybackResolution);
}

void xDebugMassiveDumpService()
{
    if (gScreenDump == XSCREENDUMP_MASSIVE)
    {
        // The tiles are drawn through the camera of the frame, whose update
        // pauses meanwhile.
        RwCamera* current = RwCameraGetCurrentCamera();
        RwCamera* camera = current ? current : (zGlobalsGet().screen ? zGlobalsGet().screen->icam : nullptr);
        if (current)
        {
            // A camera update cannot be nested, and RenderTile begins its own, so the frame's
            // update is closed here and reopened after the capture.
            RwCameraEndUpdate(current);
        }
        xDebugTakeMassiveDump(camera);
        if (current)
        {
            RwCameraBeginUpdate(current);
        }
    }
    else if (gScreenDump == XSCREENDUMP_MASSIVE_DONE)
    {
        // The done state lasts from the capture until the next call of this service, so other code
        // can see that a capture has just finished.
        gScreenDump = XSCREENDUMP_IDLE;
    }
}

void xScreenDumpAddTweaks()
{
    for (int i = 0; i < SCREEN_CAPTURE_MODES; i++)
    {
        if (i == 0)
        {
            std::snprintf(sCaptureSizeNames[i], sizeof(sCaptureSizeNames[i]), "Native");
        }
        else
        {
            std::snprintf(sCaptureSizeNames[i], sizeof(sCaptureSizeNames[i]), "%dx%d", sScreenCaptureModes[i][0],
                          sScreenCaptureModes[i][1]);
        }
        // The labels point into static storage, so they stay valid after this function returns.
        // The list index equals the mode table index, which is what the tweak stores in
        // sCaptureSize.
        sCaptureSizeLabels[i] = sCaptureSizeNames[i];
    }
    xDebugAddSelectTweak("Screen Capture|Size", &sCaptureSize, sCaptureSizeLabels, (const unsigned int*)nullptr,
                         SCREEN_CAPTURE_MODES, nullptr, nullptr, 0);
    xDebugAddTweak("Screen Capture|Take Screenshot", "", &sTakeScreenShotCB, nullptr, 0);
}

namespace xscreendump_internal
{
void Reset()
{
    sDumpNumber = 0;
    sDumpValid = false;
    gScreenDump = XSCREENDUMP_IDLE;
}
int DumpNumber()
{
    return sDumpNumber;
}
} // namespace xscreendump_internal

#endif // X_DEBUG
