#ifndef CAPTURE_H
#define CAPTURE_H

// Frame captures of the back ends: the frame shown on the TV, as
// the back end presents it, written as a 24-bit BMP file
// (docs/formats.md, "Captures"). Captures are asked for by the input
// script (`capture name=...`), every N retraces by the setting
// capture.every, and by tests. They go to the capture folder (setting
// capture.dir, default the host folder) and never outside it: a capture
// name keeps only letters, digits, '_', '-' and '.', and gets ".bmp".

#include "SDKTypes.h"

#include <string>
#include <vector>

// The presented picture: 640 pixels wide, 480 lines (528 for PAL, whose
// 480 frame-buffer lines are stretched to the 528 lines of the TV frame),
// RGB8 rows from the top. The shown external frame buffer (YUY2) is
// converted to RGB, scaled to the configured display size and placed at
// the configured origin; everything else is black, and so is the whole
// picture while the video output is blanked.
struct CaptureFrame
{
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgb; // width x height x 3
};

// Asks for the frame shown now to be written under `name`. The request is
// written at the next retrace (or when the run ends).
void CaptureRequestFrame(const char* name);

// Back end: called at every retrace, after the input script has played
// its lines; writes the requested captures and the periodic ones.
void CaptureOnRetrace(u32 retraceCount);

// Writes the requests still waiting (the run is ending).
void CaptureFlush();

// The picture presented now.
void CaptureShownFrame(CaptureFrame* out);

struct _GXRenderModeObj;
// The picture a frame buffer (YUY2; null = blanked) makes on a TV of the
// given standard with the configured render mode (null = the defaults).
void CapturePictureFromXfb(const void* xfb, bool pal, const _GXRenderModeObj* mode, CaptureFrame* out);

// Writes a frame as a 24-bit BMP; false (with a report) when the file
// cannot be written.
bool CaptureWriteBMP(const char* path, const CaptureFrame& frame);

// The file a capture name goes to: the sanitised name with ".bmp", inside
// the capture folder.
std::string CaptureFilePath(const char* name);

namespace capture_internal
{
// Requests not yet written, oldest first (at most 256).
std::vector<std::string>& PendingRequests();
} // namespace capture_internal

#endif
