#ifndef XSCREENDUMP_H
#define XSCREENDUMP_H

// Screen captures to 24-bit BMP files in the host folder: native captures
// of the frame buffer, tiled captures at a larger size (the scene drawn
// again tile by tile through a narrower camera and stitched into one file),
// and numbered frame captures while a cutscene is dumped or a recorded
// playback runs. Captures are asked for from the tweak menu ("Screen
// Capture"), by the configuration's dump and playback settings, or by the
// rendering code. Development build only, except the request, which the
// scene renderer reads in every build (always idle in the release build).

#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"

struct RwCamera;
struct RwImage;
struct tag_xFile;
struct tweak_info;

// Capture request: idle, native pending, tiled pending, tiled just taken.
enum
{
    XSCREENDUMP_IDLE = 0,
    XSCREENDUMP_NATIVE = 1,
    XSCREENDUMP_MASSIVE = 2,
    XSCREENDUMP_MASSIVE_DONE = 3
};
extern int gScreenDump;

struct xMassiveDump
{
    int width;
    int height;
    int tileWidth;
    int tileHeight;
    int tileX;
    int tileY;
};
extern xMassiveDump gMassiveDump;
extern xMat4x3 gMassiveDumpCameraMatrix;
extern xVec2 gMassiveDumpViewWindow;

constexpr int SCREEN_CAPTURE_MODES = 15;
extern const int sScreenCaptureModes[SCREEN_CAPTURE_MODES][2];

constexpr int BMP_HEADER_SIZE = 54;

// Next free capture name "<path>dump%05d.bmp" (the same until advanced).
const char* xDebugGetNextDumpFile();
void xDebugAdvanceDumpFile();
bool xDebugCreateBMP(const char* name, int width, int height, tag_xFile* file);
void xDebugWriteBMPTile(tag_xFile* file, int width, int height, int x, int y, unsigned char* pixels);
void xDebugBufferedWrite(tag_xFile* file, int offset, unsigned char* data, int n);
void xDebugBufferedWriteFlush(tag_xFile* file);
void xDebugTakeMassiveDump(RwCamera* camera);
RwCamera* RenderTile(RwCamera* camera, int tx, int ty, void* data);
RwImage* SaveTile(RwImage* image, int tx, int ty, void* file);
void TakeScreenShotCallback(const tweak_info& ti);
void NextNameScreenShotCallback(const tweak_info& ti, void* out);

// The 54-byte BMP header of a width x height 24-bit image.
void xDebugBuildBMPHeader(unsigned char out[BMP_HEADER_SIZE], int width, int height);
// Tile size of a tiled capture through a camera raster of rw x rh.
void xDebugMassiveDumpTileSize(int width, int height, int rw, int rh, int* tileWidth, int* tileHeight);

// Steps of the debug service: the frame-capture triggers (first), and the
// tiled capture (after the current page).
void xDebugFrameCaptureService();
void xDebugMassiveDumpService();
// The "Screen Capture" tweaks, registered by the debug core's start-up.
void xScreenDumpAddTweaks();

namespace xscreendump_internal
{
// Forgets the running dump number and pending name (a fresh run).
void Reset();
int DumpNumber();
} // namespace xscreendump_internal

#endif
