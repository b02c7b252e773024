#ifndef PLATFORMTEST_GX_H
#define PLATFORMTEST_GX_H

// Test hooks of the software graphics pipeline. Linked by tests only.

#include "GXState.h"
#include "GXTypes.h"

#include <vector>

// Power-on state: every register to its default, the frame buffer cleared
// to transparent black at the farthest depth, the frame count to 0, the
// draw log emptied and switched off, nothing discarded.
void PlatformTest_GXReset();

// One EFB pixel as stored (0xAARRGGBB) and its 24-bit depth.
u32 PlatformTest_GXReadEfb(u32 x, u32 y);
u32 PlatformTest_GXReadDepth(u32 x, u32 y);

// Fills the whole EFB with one colour and depth, as a starting point.
void PlatformTest_GXFillEfb(u32 argb, u32 depth);

struct PlatformTest_RGB
{
    u8 r, g, b;
};

// One pixel of an external frame buffer written by GXCopyDisp, converted
// from YUY2 to RGB (BT.601). width is the buffer's width in pixels.
PlatformTest_RGB PlatformTest_GXReadXfbRGB(const void* xfb, u32 width, u32 x, u32 y);

// Pixels of the EFB rectangle whose colour (RGB, alpha ignored) differs
// from the background, and pixels whose value equals argb in the bits of
// mask.
u32 PlatformTest_GXCountCovered(u32 x, u32 y, u32 w, u32 h, u32 backgroundArgb);
u32 PlatformTest_GXCountPixels(u32 x, u32 y, u32 w, u32 h, u32 argb, u32 mask);

// The draw log: one entry per submission while it is on.
void PlatformTest_GXSetDrawLog(bool on);
const std::vector<GXDrawLogEntry>& PlatformTest_GXDrawLog();
void PlatformTest_GXClearDrawLog();

// While on, primitives are dropped instead of drawn and copies and fills
// skip their pixels (the buffers keep what they held): for whole-program
// runs that check only the game's state.
void PlatformTest_GXSetDiscard(bool on);

// Display copies made since the reset (the frame number of new draws).
u32 PlatformTest_GXFrame();

// Values recorded by GXSetMisc.
u32 PlatformTest_GXMisc(GXMiscToken token);

#endif
