#ifndef GXFRAMEFILE_H
#define GXFRAMEFILE_H

// Frame files: everything one frame hands the rasteriser, written to a file
// that replays the frame without the game: the frame buffer it starts from,
// the registers at each change, the texels and palettes each draw samples,
// the screen-space triangles, lines and points, the fills and the copies,
// and the display copy it ends with. A replay draws the same bytes
// (whatever the thread count) and checks its display copy against the one
// written. gx.frame_file=PATH in platform.ini writes the frame after display
// copy gx.frame_at; the frame benchmark replays them. The file is in host
// byte order, for this build on this machine; the layout is in
// docs/formats.md. (Project names.)

#include "GXRaster.h"

#include <memory>
#include <string>
#include <vector>

// True while a frame is being written: the pipeline's calls below are
// made only then.
extern bool gGXFrameFileOn;

// Starts writing the frame from here, the frame buffer as it is, up to and
// including the next display copy. False (with a report) when the file
// cannot be written or a frame is being written already.
bool GXFrameFileBegin(const char* path);

// The pipeline's points of call.
void GXFrameFileState(const s8 samplerOfMap[]); // a state compiled for drawing, with the maps it samples
void GXFrameFileCmprLoad(u32 map);              // a compressed texture loaded (decoded at load)
void GXFrameFileBatch(u8 primitive, u32 vertexCount);
void GXFrameFileBatchEnd();
void GXFrameFileTriangle(const GXRasterVertex& a, const GXRasterVertex& b, const GXRasterVertex& c, bool cull);
void GXFrameFileLine(const GXRasterVertex& a, const GXRasterVertex& b);
void GXFrameFilePoint(const GXRasterVertex& a);
void GXFrameFileFill(u32 x0, u32 y0, u32 w, u32 h, bool color, u32 argb, bool depth, u32 z);
void GXFrameFileCopyTex(bool clear);
void GXFrameFileCopyDisp(bool clear);          // before the display copy
void GXFrameFileCopyDispDone(const void* xfb); // after it (and its clear): ends the file
// After each display copy: starts the frame the settings ask for.
void GXFrameFileAfterDisplayCopy();

// The display copy's written area: rows of `width` pixels (2 bytes each) at
// a stride of `stride` pixels, `lines` rows. False when it writes nothing.
bool GXDispCopyExtent(u32& stride, u32& width, u32& lines);

// A frame file read back for replaying.
struct GXFrame
{
    std::vector<u8> bytes; // the whole file
    struct Op
    {
        u8 tag;
        u32 at; // where its payload starts in bytes
    };
    std::vector<Op> ops;
    std::vector<std::unique_ptr<u8[]>> blobs;  // texels and palettes by id - 1
    std::vector<std::unique_ptr<u8[]>> copies; // one destination per texture copy
    u32 xfbStride = 0, xfbWidth = 0, xfbLines = 0;
    u32 xfbAt = 0;         // the display copy written, rows of xfbWidth pixels
    u64 coveredPixels = 0; // filled in by the first replay: pixels the frame's draws covered
};

// Reads a frame file. False with the reason in `error` for a file this
// build cannot replay (another build's, or damaged).
bool GXFrameLoad(const char* path, GXFrame& frame, std::string& error);
// Draws the frame into the frame buffer from its starting contents and
// makes its display copy into `xfb` (xfbStride x xfbLines pixels of 2
// bytes). True when the copy matches the one written.
bool GXFrameReplay(GXFrame& frame, u8* xfb);

#endif
