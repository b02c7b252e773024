#ifndef XGRID_H
#define XGRID_H

// Entity grids: a uniform grid over the ground plane (x and z) in which
// entities are filed by the cell that holds their bound's centre, so that
// collision, camera, decal, ray and floor queries look only at the cells
// near what they test. Entities whose bound is too big for a cell sit on the
// grid's `other` list, which every query visits.
//
// Membership is intrusive: every entity carries an xGridBound followed
// immediately by its xBound, and the grid reaches the bound's quick-cull
// code as the record right after the membership record. Lists are singly
// linked, newest first.
//
// Walks over a grid's lists count as open iterations; while one is open,
// removing a record from that grid only marks it, and the walk that stepped
// over it unlinks it when it closes with no other walk of the grid open.
// A callback may therefore query the same grid again, or remove entities.

#include "xBound.h"
#include "xMath3.h"
#include "xQuickCull.h"
#include "xTypes.h"

struct xEnt;
struct xGrid;

struct xGridBound
{
    void* data;  // the owner (the entity)
    u16 gx;      // cell column, 0xFFFF while in no cell
    u16 gz;      // cell row, 0xFFFF while in no cell
    u8 oversize; // set by the caller: 0 normal, 1 too big for a cell, 2 too big even for the oversize grid
    u8 deleted;  // 1 while a removal waits for the sweep of a closing walk
    u8 gpad;
    u8 pad;
    xGrid* grid;       // the grid it belongs to, null while in none
    xGridBound** head; // the list head it sits in, null while in none
    xGridBound* next;  // next record of the same list
};

constexpr u16 XGRID_NO_CELL = 0xFFFF;

struct xGrid
{
    u8 ingrid_id; // the caller's name for the grid; never 0 and never 0xFF
    u8 pad[3];
    u16 nx;
    u16 nz;
    f32 minx;
    f32 minz;
    f32 maxx;
    f32 maxz;
    f32 csizex;
    f32 csizez;
    f32 inv_csizex;
    f32 inv_csizez;
    f32 maxr;           // largest bound extent a cell may hold
    xGridBound** cells; // nx * nz list heads, cell (x, z) at z * nx + x
    xGridBound* other;  // bounds too big for a cell
    s32 iter_active;    // open walks over this grid's lists
};

struct xGridIterator
{
    xGridBound** listhead; // the list being walked; null once closed
    xGridBound* curcell;
    u32 delfound; // the walk stepped over a record marked deleted
};

void xGridBoundInit(xGridBound* gridb, void* data);

void xGridInit(xGrid* grid, const xBox* bounds, u16 nx, u16 nz, u8 ingrid_id);
// Empties the grid and forgets its cells (the cell array goes with the
// heap level it came from).
void xGridKill(xGrid* grid);
// Takes every record out of the grid's lists.
void xGridEmpty(xGrid* grid);

// Pushes `gridb` on the front of `cell`. A record already in a list is
// taken out first, unless its grid has an open walk: then nothing changes
// and the answer is 0.
s32 xGridAddToCell(xGridBound** cell, xGridBound* gridb);
// The same on cell (x, z); the caller passes indices inside the grid.
void xGridAdd(xGrid* grid, xGridBound* gridb, s32 x, s32 z);
// Files an entity by its bound: into the cell of its centre, or onto the
// `other` list when the bound is too big for a cell. Non-zero on success.
s32 xGridAdd(xGrid* grid, xEnt* ent);
// 1 when the record is out of every list, 0 when the removal waits for an
// open walk to close.
s32 xGridRemove(xGridBound* gridb);
// Moves a filed entity to the cell of its current centre.
void xGridUpdate(xGrid* grid, xEnt* ent);

// The cell of a position (y is ignored), clamped to the grid.
void xGridGetCell(xGrid* grid, f32 x, f32 y, f32 z, s32& gx, s32& gz);
// The cell of the entity's bound centre, and that cell's list head.
xGridBound** xGridGetCell(xGrid* grid, const xEnt* ent, s32& gx, s32& gz);
// Non-zero when the entity's bound is too big for a cell of the grid (also
// for bound types the grid cannot measure, which it reports).
s32 xGridEntIsTooBig(xGrid* grid, const xEnt* ent);

// Walks. Each returns the next record not marked deleted, or null at the
// end of the list (the walk is then closed). A caller that stops early
// must close the walk.
xGridBound* xGridIterFirstCell(xGridBound** cell, xGridIterator& it);
xGridBound* xGridIterFirstCell(xGrid* grid, s32 x, s32 z, xGridIterator& it);
xGridBound* xGridIterFirstCell(xGrid* grid, f32 x, f32 y, f32 z, s32& gx, s32& gz, xGridIterator& it);
xGridBound* xGridIterNextCell(xGridIterator& it);
void xGridIterClose(xGridIterator& it);

// Calls `hitCB` for every filed entity whose bound may contain `pos` and
// whose quick-cull code overlaps `qcd`, until it returns 0.
void xGridCheckPosition(xGrid* grid, xVec3* pos, xQCData* qcd, s32 (*hitCB)(xEnt*, void*), void* cbdata);

// The cell range a bound query visits: the bound's box widened by a
// quarter cell on x and z. An empty range has x0 > x1.
void xGridCheckBoundSetup(xBox& box, s32& x0, s32& z0, s32& x1, s32& z1, xGrid& grid, const xBound& bound);
// Truncated toward zero, then clamped to the grid.
void get_grid_index(s32& gx, s32& gz, const xGrid& grid, f32 x, f32 z);

namespace xGridDetail
{
inline const xQCData& QCD(const xGridBound* gridb)
{
    // The bound follows the membership record in every entity.
    return reinterpret_cast<const xBound*>(gridb + 1)->qcd;
}

// Walks one list for xGridCheckBound; false when the callable stopped.
template <class F>
bool CheckList(xGridBound** list, const xQCData& qcd, F& hitCB)
{
    xGridIterator it = {};
    for (xGridBound* b = xGridIterFirstCell(list, it); b; b = xGridIterNextCell(it))
    {
        if (xQuickCullIsects(&QCD(b), &qcd) && !hitCB(*static_cast<xEnt*>(b->data)))
        {
            xGridIterClose(it);
            return false;
        }
    }
    return true;
}
} // namespace xGridDetail

// Calls `hitCB(xEnt&)` for every filed entity that may overlap `bound` and
// whose quick-cull code overlaps `qcd`: the `other` list first, then the
// cells the bound covers, x outer and z inner. A false answer stops.
template <class F>
void xGridCheckBound(xGrid& grid, const xBound& bound, const xQCData& qcd, F&& hitCB)
{
    if (!grid.cells)
    {
        return;
    }
    xBox box;
    s32 x0, z0, x1, z1;
    xGridCheckBoundSetup(box, x0, z0, x1, z1, grid, bound);
    if (!xGridDetail::CheckList(&grid.other, qcd, hitCB))
    {
        return;
    }
    for (s32 x = x0; x <= x1; x++)
    {
        for (s32 z = z0; z <= z1; z++)
        {
            if (!xGridDetail::CheckList(&grid.cells[z * grid.nx + x], qcd, hitCB))
            {
                return;
            }
        }
    }
}

#endif
