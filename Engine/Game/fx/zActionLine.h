#ifndef ZACTIONLINE_H
#define ZACTIONLINE_H

// Action lines: short-lived textured quads in the world (speed streaks),
// each four corner points and a time left, in records their creators own.
// Eight slots point at the registered records; the update counts the live
// ones down and clears their live bit when the time runs out; the render
// pass draws the live ones as half-transparent white strips with one
// shared texture, right after the lightning bolts.

#include "RwIm3D.h"
#include "xMath3.h"
#include "xTypes.h"

struct _tagActionLine
{
    u32 flags;    // bit 0: live (drawn and counted down)
    xVec3 pos[4]; // corners in triangle-strip order
    f32 time_left;
};

struct RwRaster;

constexpr s32 k_ACTIONLINE_SLOTS = 8;
constexpr u32 k_ACTIONLINE_LIVE = 0x1;

// Scene init: every slot empty; the shared texture looked up.
void zActionLineInit();
void zActionLineUpdate(f32 dt);
void zActionLineRender();
void RenderActionLine(_tagActionLine* line);

// Registers a caller-owned record with its corners and time and makes it
// live: the slot that holds it already, else an empty one, else one whose
// record is no longer live. False (and a report) when all eight hold live
// lines. The record must stay valid until it is removed or the scene ends.
bool zActionLineAdd(_tagActionLine* line, const xVec3 (&pos)[4], f32 time);
// Empties the slot that holds the record, if any (before its owner frees it).
void zActionLineRemove(const _tagActionLine* line);

namespace zActionLine_internal
{
// The four vertices the last line was drawn with.
const RwIm3DVertex* Vertices();
// The shared texture's raster, null when it is missing.
RwRaster* Raster();
// The slots.
_tagActionLine* const* Slots();
} // namespace zActionLine_internal

#endif
