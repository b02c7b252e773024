/*
 * Turns shapes into small boxes of signed byte cells, so that pairs which cannot touch are
 * rejected with six integer comparisons. xQuickCullInit sets the grid's centre and scale from a
 * world box; the shape functions reduce their input to two corner points, code each one with
 * xQuickCullCellForVec and merge the results. xQuickCullIsects then compares two codes. Codes are
 * comparable when made with the same control values, so a new Init calls for new codes. The
 * overloads without a control share xqc_def_ctrl.
 */
#include "xQuickCull.h"

#include "iConsole.h"
#include "xBound.h"
#include "xBox.h"
#include "xDebug.h"

#include <cmath>

xQCControl xqc_def_ctrl;

#ifdef X_DEBUG
// Counts since the last xQuickCullDebugUpdate: registrations, comparisons, and comparisons that
// ended in a rejection.
s32 dbg_regs;
s32 dbg_comps;
s32 dbg_culls;
#endif

// Derives the grid from the world box. A null control is left alone after the assert.
void xQuickCullInit(xQCControl* ctrl, f32 xmin, f32 ymin, f32 zmin, f32 xmax, f32 ymax, f32 zmax)
{
    xASSERTMSG(ctrl, "ctrl");
    if (!ctrl)
    {
        return;
    }
    ctrl->world_xmin = xmin;
    ctrl->world_ymin = ymin;
    ctrl->world_zmin = zmin;
    ctrl->world_xmax = xmax;
    ctrl->world_ymax = ymax;
    ctrl->world_zmax = zmax;
    ctrl->world_xsz = xmax - xmin;
    ctrl->world_ysz = ymax - ymin;
    ctrl->world_zsz = zmax - zmin;

    // An empty or inverted box (or one with a non-finite side) would give
    // infinite or meaningless scales: report it and use unit sizes so that
    // every code stays finite.
    auto bad = [](f32 sz) { return !(sz > 0.0f) || !std::isfinite(sz); };
    if (bad(ctrl->world_xsz) || bad(ctrl->world_ysz) || bad(ctrl->world_zsz))
    {
        OSReport("xQuickCullInit: invalid box <%f %f %f><%f %f %f>\n", (double)xmin, (double)ymin, (double)zmin,
                 (double)xmax, (double)ymax, (double)zmax);
        ctrl->world_xsz = 1.0f;
        ctrl->world_ysz = 1.0f;
        ctrl->world_zsz = 1.0f;
    }
    xASSERTMSG(ctrl->world_xsz > 0.0f, "ctrl->world_xsz > 0.0f");
    xASSERTMSG(ctrl->world_ysz > 0.0f, "ctrl->world_ysz > 0.0f");
    xASSERTMSG(ctrl->world_zsz > 0.0f, "ctrl->world_zsz > 0.0f");

    // The world spans 127 cells, about half the code range, which leaves room for positions
    // outside it. For an axis from 0 to 254 the scale is 0.5 and the centre 128, so 0 codes to -64
    // and 254 to 63.
    ctrl->scale_x = 127.0f / ctrl->world_xsz;
    ctrl->scale_y = 127.0f / ctrl->world_ysz;
    ctrl->scale_z = 127.0f / ctrl->world_zsz;
    // The world's middle, moved up by half a cell.
    ctrl->center_x = (xmin + xmax) * 0.5f + 0.5f / ctrl->scale_x;
    ctrl->center_y = (ymin + ymax) * 0.5f + 0.5f / ctrl->scale_y;
    ctrl->center_z = (zmin + zmax) * 0.5f + 0.5f / ctrl->scale_z;
}

// A null box leaves the control with its earlier values.
void xQuickCullInit(xQCControl* ctrl, const xBox* box)
{
    xASSERTMSG(box, "box");
    if (!box)
    {
        return;
    }
    xQuickCullInit(ctrl, box->lower.x, box->lower.y, box->lower.z, box->upper.x, box->upper.y, box->upper.z);
}

// Sets up the shared control; call it before using the overloads that take no control.
void xQuickCullInit(const xBox* box)
{
    xQuickCullInit(&xqc_def_ctrl, box);
}

bool xQuickCullIsects(const xQCData* a, const xQCData* b)
{
    // The boxes overlap when they do so on all three axes. Bounds are inclusive: ranges -3..2 and
    // 2..5 share cell 2 and count as a hit. A hit means the shapes may touch and still need an
    // exact test.
    const bool hit = a->xmin <= b->xmax && a->ymin <= b->ymax && a->zmin <= b->zmax && b->xmin <= a->xmax &&
                     b->ymin <= a->ymax && b->zmin <= a->zmax;
#ifdef X_DEBUG
    dbg_comps++;
    if (!hit)
    {
        dbg_culls++;
    }
#endif
    return hit;
}

namespace
{
// trunc((v - center) * scale), clamped to -127..127. The clamp comes first
// so that far positions never overflow the conversion; a NaN clamps high.
s8 cell(f32 v, f32 center, f32 scale)
{
    f32 c = (v - center) * scale;
    if (!(c <= 127.0f))
    {
        c = 127.0f;
    }
    else if (c < -127.0f)
    {
        c = -127.0f;
    }
    // The cast cuts toward zero, so -0.9 and 0.9 both land in cell 0. The mapping still never
    // reverses order, and this is why ranges that overlap in the world also overlap as codes.
    return static_cast<s8>(static_cast<s32>(c));
}

s8 smin(s8 a, s8 b)
{
    return a < b ? a : b;
}

s8 smax(s8 a, s8 b)
{
    return a > b ? a : b;
}
} // namespace

// Codes a single point, as a box whose minimum and maximum are the same cell.
void xQuickCullCellForVec(xQCControl* ctrl, xQCData* q, const xVec3* v)
{
    q->xmin = cell(v->x, ctrl->center_x, ctrl->scale_x);
    q->ymin = cell(v->y, ctrl->center_y, ctrl->scale_y);
    q->zmin = cell(v->z, ctrl->center_z, ctrl->scale_z);
    // The z cells are stored twice; xQuickCullIsects reads the first copy, but every writer keeps
    // both equal.
    q->zmin_dup = q->zmin;
    q->xmax = q->xmin;
    q->ymax = q->ymin;
    q->zmax = q->zmin;
    q->zmax_dup = q->zmin;
}

// Smallest box of cells around both inputs. Each output field depends on the same field of the
// inputs, so out may be a or b, for growing a code in place.
void xQuickCullCellMerge(xQCData* out, const xQCData* a, const xQCData* b)
{
    out->xmin = smin(a->xmin, b->xmin);
    out->ymin = smin(a->ymin, b->ymin);
    out->zmin = smin(a->zmin, b->zmin);
    out->zmin_dup = out->zmin;
    out->xmax = smax(a->xmax, b->xmax);
    out->ymax = smax(a->ymax, b->ymax);
    out->zmax = smax(a->zmax, b->zmax);
    out->zmax_dup = out->zmax;
}

// The merged code of two points.
static void cull_for_points(xQCControl* ctrl, xQCData* q, const xVec3* p1, const xVec3* p2)
{
    xQCData a;
    xQCData b;
    xQuickCullCellForVec(ctrl, &a, p1);
    xQuickCullCellForVec(ctrl, &b, p2);
    xQuickCullCellMerge(q, &a, &b);
}

void xQuickCullForLine(xQCControl* ctrl, xQCData* q, const xLine3* ln)
{
    xASSERTMSG(ctrl, "ctrl");
    xASSERTMSG(q, "q");
    xASSERTMSG(ln, "ln");
    // The merge sorts each axis by itself, so the end points can come in either order.
    cull_for_points(ctrl, q, &ln->p1, &ln->p2);
}

void xQuickCullForRay(xQCControl* ctrl, xQCData* q, const xRay3* r)
{
    xASSERTMSG(ctrl, "ctrl");
    xASSERTMSG(q, "q");
    xASSERTMSG(r, "r");
    xVec3 start = r->origin;
    if (r->flags & XRAY3_USE_MIN)
    {
        // The start is a local copy, so the caller's ray keeps its origin.
        start.AddScale(r->dir, r->min_t);
    }
    xVec3 span;
    if (r->flags & XRAY3_USE_MAX)
    {
        // The length is measured from the moved start. With min_t = 2 and max_t = 10 the span is 8
        // directions, ending at origin + 10 directions.
        span.Scale(r->dir, (r->flags & XRAY3_USE_MIN) ? r->max_t - r->min_t : r->max_t);
    }
    else
    {
        // An unbounded ray gets the code of one direction length.
        span = r->dir;
    }
    xVec3 end;
    end.Add(start, span);
    cull_for_points(ctrl, q, &start, &end);
}

void xQuickCullForSphere(xQCControl* ctrl, xQCData* q, const xSphere* s)
{
    xASSERTMSG(ctrl, "ctrl");
    xASSERTMSG(q, "q");
    xASSERTMSG(s, "s");
    // A small margin keeps the test conservative for spheres that touch.
    const f32 r = s->r + 0.05f;
    xVec3 lo = s->center;
    lo -= r;
    xVec3 hi = s->center;
    hi += r;
    cull_for_points(ctrl, q, &lo, &hi);
}

void xQuickCullForBox(xQCControl* ctrl, xQCData* q, const xBox* box)
{
    xASSERTMSG(ctrl, "ctrl");
    xASSERTMSG(q, "q");
    xASSERTMSG(box, "box");
    cull_for_points(ctrl, q, &box->lower, &box->upper);
}

void xQuickCullForOBB(xQCControl* ctrl, xQCData* q, const xBox* box, const xMat4x3* mat)
{
    xASSERTMSG(ctrl, "ctrl");
    xBox world;
    // The code covers the upright box around the rotated one, so it can report hits in corners the
    // rotated box does not fill.
    xBoxInitBoundOBB(&world, box, mat);
    xQuickCullForBox(ctrl, q, &world);
}

// Picks the coding by the bound's type. A type without a case writes nothing, so q must already
// hold a meaningful code.
void xQuickCullForBound(xQCControl* ctrl, xQCData* q, const xBound* b)
{
    xASSERTMSG(ctrl, "ctrl");
    switch (b->type)
    {
    case k_XBOUNDTYPE_SPHERE:
        xQuickCullForSphere(ctrl, q, &b->sph);
        break;
    case k_XBOUNDTYPE_BOX:
        xQuickCullForBox(ctrl, q, &b->box.box);
        break;
    case k_XBOUNDTYPE_CYL:
    {
        xBox box;
        // A cylinder is coded through its enclosing box.
        xBoundGetBox(box, *b);
        xQuickCullForBox(ctrl, q, &box);
        break;
    }
    case k_XBOUNDTYPE_OBB:
        xQuickCullForOBB(ctrl, q, &b->box.box, b->mat);
        break;
    default:
        // No volume: the code stays as it was.
        break;
    }
}

// cell yields -127 to 127, so this range meets every code built from points.
void xQuickCullForEverything(xQCData* q)
{
    q->xmin = -128;
    q->ymin = -128;
    q->zmin = -128;
    q->zmin_dup = -128;
    q->xmax = 127;
    q->ymax = 127;
    q->zmax = 127;
    q->zmax_dup = 127;
}

void xQuickCullForSphere(xQCData* q, const xSphere* s)
{
    xQuickCullForSphere(&xqc_def_ctrl, q, s);
}

void xQuickCullForBound(xQCData* q, const xBound* b)
{
    xQuickCullForBound(&xqc_def_ctrl, q, b);
}

void xQuickCullForBox(xQCData* q, const xBox* box)
{
    xQuickCullForBox(&xqc_def_ctrl, q, box);
}

void xQuickCullForLine(xQCData* q, const xLine3* ln)
{
    xQuickCullForLine(&xqc_def_ctrl, q, ln);
}

void xQuickCullForRay(xQCData* q, const xRay3* r)
{
    xQuickCullForRay(&xqc_def_ctrl, q, r);
}

void xQuickCullDebugRegister(const xQCData* q)
{
    xASSERTMSG(q, "q");
    (void)q;
#ifdef X_DEBUG
    dbg_regs++;
#endif
}

// Starts a new count; call xQuickCullDebugCB before it to see the finished figures.
void xQuickCullDebugUpdate()
{
#ifdef X_DEBUG
    dbg_regs = 0;
    dbg_comps = 0;
    dbg_culls = 0;
#endif
}

void xQuickCullDebugCB()
{
#ifdef X_DEBUG
    const xQCControl& c = xqc_def_ctrl;
    xprintf("world_min=<%.3f %.3f %.3f>\n", (double)c.world_xmin, (double)c.world_ymin, (double)c.world_zmin);
    xprintf("world_max=<%.3f %.3f %.3f>\n", (double)c.world_xmax, (double)c.world_ymax, (double)c.world_zmax);
    xprintf("world_sz=<%.3f %.3f %.3f>\n", (double)c.world_xsz, (double)c.world_ysz, (double)c.world_zsz);
    xprintf("block_sz=<%.3f %.3f %.3f>\n", (double)(c.world_xsz / 254.0f), (double)(c.world_ysz / 254.0f),
            (double)(c.world_zsz / 254.0f));
    // No comparisons yet this frame reads as a ratio of 0 rather than a
    // division by zero.
    const f32 ratio = dbg_comps ? 100.0f * (f32)dbg_culls / (f32)dbg_comps : 0.0f;
    // The share of comparisons that rejected the pair: 30 of 120 prints as 25%.
    xprintf("cull ratio: %.4f%% (%d/%d)\n", (double)ratio, (int)dbg_culls, (int)dbg_comps);
#endif
}
