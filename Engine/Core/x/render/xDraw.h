#ifndef XDRAW_H
#define XDRAW_H

// Immediate debug drawing: 2-D lines in frame-buffer pixels, in the current
// debug colour, into the camera being updated (nothing is drawn without
// one). Also the frame's debug-drawing brackets, which have nothing to do
// until 3-D debug shapes are queued.

#include "xColor.h"
#include "xTypes.h"

struct xVec2;

void xDrawBegin();
void xDrawEnd();

void xDrawSetColor(xColor_tag color);
xColor_tag xDrawGetColor();
void xDrawLine2D(f32 x1, f32 y1, f32 x2, f32 y2);
// The connected line through `count` points.
void xDrawPolyLine2D(const xVec2* points, u32 count);

struct xSphere;
struct xBox;
struct xMat4x3;
// Development wire shapes in world space. Nothing is drawn until 3-D debug
// shapes are queued.
void xDrawSphere(const xSphere* s, u32 detail);
void xDrawSphere2(const xSphere* s, u32 segments);
void xDrawBox(const xBox* box);
void xDrawOBB(const xBox* local, const xMat4x3* mat);
struct xVec3;
// A world-space line, and an arrow from `pos` along `dir` scaled by `scale`.
void xDrawLine(const xVec3* a, const xVec3* b);
void xDrawArrow(const xVec3* pos, const xVec3* dir, f32 scale);
// A world-space triangle outline.
void xDrawTri(const xVec3* a, const xVec3* b, const xVec3* c);

#endif
