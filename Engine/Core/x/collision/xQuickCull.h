#ifndef XQUICKCULL_H
#define XQUICKCULL_H

// Quick cull: every bound, ray, line, sphere and box gets a tiny code, the
// range of coarse world cells it touches on each axis with each end in a
// signed byte. Two things whose codes do not overlap cannot touch, so the
// collision and query code compares codes (six byte comparisons) before any
// geometry. One default control, set up at scene entry from the box around
// all entities, maps world positions to cells for the whole scene.

#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xBound;

// The mapping from world positions to cells: the world box, its sizes, the
// scale onto -127..127 and the centre (the world's middle moved up by half a
// cell).
struct xQCControl
{
    f32 world_xmin;
    f32 world_ymin;
    f32 world_zmin;
    f32 world_xmax;
    f32 world_ymax;
    f32 world_zmax;
    f32 world_xsz;
    f32 world_ysz;
    f32 world_zsz;
    f32 scale_x;
    f32 scale_y;
    f32 scale_z;
    f32 center_x;
    f32 center_y;
    f32 center_z;
};
static_assert(std::is_standard_layout_v<xQCControl> && sizeof(xQCControl) == 60);

// A code: each four-byte group reads x, y, z, z (the _dup bytes always repeat
// zmin and zmax). min and max belong to the code's owner; nothing here reads
// or writes them.
struct xQCData
{
    s8 xmin;
    s8 ymin;
    s8 zmin;
    s8 zmin_dup;
    s8 xmax;
    s8 ymax;
    s8 zmax;
    s8 zmax_dup;
    xVec3 min;
    xVec3 max;
};
static_assert(std::is_standard_layout_v<xQCData> && sizeof(xQCData) == 32);
static_assert(offsetof(xQCData, xmax) == 4 && offsetof(xQCData, min) == 8 && offsetof(xQCData, max) == 20);

// The scene's control, rewritten at every scene entry.
extern xQCControl xqc_def_ctrl;

void xQuickCullInit(xQCControl* ctrl, f32 xmin, f32 ymin, f32 zmin, f32 xmax, f32 ymax, f32 zmax);
void xQuickCullInit(xQCControl* ctrl, const xBox* box);
// The default control over `box` (lower is the minimum, upper the maximum).
void xQuickCullInit(const xBox* box);

// Touching codes overlap.
bool xQuickCullIsects(const xQCData* a, const xQCData* b);

void xQuickCullCellForVec(xQCControl* ctrl, xQCData* q, const xVec3* v);
// out may be a or b.
void xQuickCullCellMerge(xQCData* out, const xQCData* a, const xQCData* b);

void xQuickCullForLine(xQCControl* ctrl, xQCData* q, const xLine3* ln);
void xQuickCullForRay(xQCControl* ctrl, xQCData* q, const xRay3* r);
void xQuickCullForSphere(xQCControl* ctrl, xQCData* q, const xSphere* s);
void xQuickCullForBox(xQCControl* ctrl, xQCData* q, const xBox* box);
void xQuickCullForOBB(xQCControl* ctrl, xQCData* q, const xBox* box, const xMat4x3* mat);
// A bound of type none (or an invalid type) keeps its code.
void xQuickCullForBound(xQCControl* ctrl, xQCData* q, const xBound* b);
// A code that overlaps every code.
void xQuickCullForEverything(xQCData* q);

// The same with the default control.
void xQuickCullForSphere(xQCData* q, const xSphere* s);
void xQuickCullForBound(xQCData* q, const xBound* b);
void xQuickCullForBox(xQCData* q, const xBox* box);
void xQuickCullForLine(xQCData* q, const xLine3* ln);
void xQuickCullForRay(xQCData* q, const xRay3* r);

// Development statistics: codes registered, comparisons and culls of the
// current frame. The scene's frame update clears them once a frame; the
// debug mode "DM_QUICKCULL" prints them with the default control.
void xQuickCullDebugRegister(const xQCData* q);
void xQuickCullDebugUpdate();
void xQuickCullDebugCB();

#ifdef X_DEBUG
extern s32 dbg_regs;
extern s32 dbg_comps;
extern s32 dbg_culls;
#endif

#endif
