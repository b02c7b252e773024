#ifndef XDRAW_H
#define XDRAW_H

// Debug drawing. 3-D primitives are queued as line lists in the draw
// colour current when they are queued, and drawn together by xDrawEnd;
// 2-D primitives are drawn at once, in frame-buffer pixels, into the
// camera being updated (nothing is drawn without one).

#include "xColor.h"
#include "xTypes.h"

struct xVec2;

// Once per frame before anything is queued: empties the queues and
// advances the spinning sphere.
void xDrawBegin();
// Draws the queued primitives.
void xDrawEnd();

void xDrawSetColor(xColor_tag color);
void xDrawSetColor(u8 r, u8 g, u8 b, u8 a);
xColor_tag xDrawGetColor();
void xDrawLine2D(f32 x1, f32 y1, f32 x2, f32 y2);
// The connected line through `count` points.
void xDrawPolyLine2D(const xVec2* points, u32 count);

struct RwRaster;
// A rectangle: corner and size.
struct xFRect
{
    f32 x, y, w, h;
};
// Draws the `src` texel rectangle of the raster into the `dst` screen
// rectangle, opaque, over everything (depth written when zWrite); the
// states it changes are put back.
void xDrawCard(RwRaster* raster, const xFRect& dst, const xFRect& src, bool zWrite);
void xDrawCard(RwRaster* raster, f32 x, f32 y, f32 w, f32 h, bool zWrite);

// A screen circle of `segments` (at least 3) segments.
void xDrawCircle2D(f32 x, f32 y, f32 radius, u32 segments);
// A white screen quad (texture coordinates from uvOffset to 1 + uvOffset)
// drawn with the states in force; the second with vertex alpha 255 x alpha.
s32 Im2DRenderQuad(f32 x1, f32 y1, f32 x2, f32 y2, f32 z, f32 recipZ, f32 uvOffset);
s32 Im2DRenderQuadAlpha(f32 x1, f32 y1, f32 x2, f32 y2, f32 alpha, f32 z, f32 recipZ, f32 uvOffset);

struct xSphere;
struct xBox;
struct xMat4x3;
struct xVec3;
// World-space wire shapes (the detail arguments of the spheres are not
// used, but the spinning sphere's is its segment count, at most 50).
void xDrawSphere(const xSphere* s, u32 flags);
void xDrawSphere(const xVec3* centre, f32 r, u32 flags);
void xDrawSphere(f32 x, f32 y, f32 z, f32 r, u32 flags);
void xDrawSphere2(const xSphere* s, u32 segments);
void xDrawSphere2(const xVec3* centre, f32 r, u32 segments);
void xDrawSphere2(f32 x, f32 y, f32 z, f32 r, u32 segments);
void xDrawBox(const xBox* box);
void xDrawBox(f32 x1, f32 y1, f32 z1, f32 x2, f32 y2, f32 z2);
// The box's corners rotated by the matrix and moved by its position.
void xDrawBox(const xBox* box, const xMat4x3* mat);
void xDrawOBB(const xBox* local, const xMat4x3* mat);
// The box's faces as shaded quads, the faces turned away first.
void xDrawOBBShaded(const xBox* local, const xMat4x3* mat);
void xDrawLine(const xVec3* a, const xVec3* b);
void xDrawLine(f32 x1, f32 y1, f32 z1, f32 x2, f32 y2, f32 z2);
// An arrow to end (or to start + end x scale when asDirection), its head
// in the plane of `normal`.
void xDrawArrow(const xVec3* start, const xVec3* end, const xVec3* normal, bool asDirection, f32 scale);
// An arrow from `pos` along `dir` scaled by `scale`, its head in the XZ
// plane.
void xDrawArrow(const xVec3* pos, const xVec3* dir, f32 scale);
void xDrawArrowXY(const xVec3* start, const xVec3* end, bool asDirection, f32 scale);
void xDrawTri(const xVec3* a, const xVec3* b, const xVec3* c);
void xDrawGrid(const xVec3* origin, const xVec3* corner, const xVec3* axis, f32 spacing);
void xDrawCapsule(const xVec3* start, const xVec3* end, f32 radius, u32 segments);
// A closed polygon of (segments & 0xFF, at least 4) - 1 sides in the
// matrix's xz plane; the first form is horizontal about `centre`.
void xDrawCircle(const xVec3* centre, f32 radius, u32 segments);
void xDrawCircle(const xMat4x3* mat, f32 radius, u32 segments);
void xDrawArc(const xMat4x3* mat, f32 radius, f32 angle, u32 segments);
void xDrawCone(const xVec3* base, f32 baseRadius, const xVec3* tip, f32 tipRadius, u32 sides, u32 rings);
void xDrawCylinder(const xVec3* a, const xVec3* b, f32 radius, u32 sides, u32 rings);
void xDrawAxis(const xMat4x3* mat, f32 length);
void xDrawMarker(const xVec3* pos, f32 size, u32 flags);

#endif
