#ifndef XDRAWTEXT_H
#define XDRAWTEXT_H

// World labels: texts placed at world positions during a frame (an NPC's
// state above its head, a number at a hit point), projected through the
// current camera and drawn at the end of the frame, then forgotten. The
// service lives from scene start to scene end; labels queued outside it
// are ignored. The release build keeps empty entry points.

#include "xDraw.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"

// Scene start: a text buffer of `textBytes` and room for `maxLabels`
// labels; either zero leaves labels switched off.
void xDrawTextInit(u32 textBytes, u32 maxLabels);
void xDrawTextExit();
// Queues a formatted label with 16 x 16 glyphs.
void xDrawText(const xVec3& pos, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Queues a label with the glyph size in virtual pixels of the 640 x 480
// screen.
void xDrawText(const xVec3& pos, float w, float h, const char* text);
// The same in `color` (the others draw white).
void xDrawText(const xVec3& pos, xColor_tag color, float w, float h, const char* text);
// Projects a world point to normalised screen units; false when it is not
// on screen between the camera's clip planes or there is no camera.
bool xDrawTextComputeScreenPt(xVec2& out, const xVec3& pos);
// Draws the queued labels and empties the queue.
void xDrawTextRender();

namespace xdrawtext_internal
{
int Count();
int Capacity();
const char* Text(int i);
} // namespace xdrawtext_internal

#endif
