/*
 * Files entities in a grid of columns over x and z, so that a position query looks at a few cells
 * instead of the whole scene. A record sits in one singly linked list, that of the cell holding
 * its bound's centre or `other` if the bound is too large, and `head` names that list. xGridInit
 * sets the size limit to a quarter of a cell, and the queries rely on it when they pick
 * neighbouring cells. Open walks are counted in iter_active; while a record's grid has one,
 * xGridRemove only marks the record, and closing a walk sweeps marked records out.
 */
#include "xGrid.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xOutput.h"
#include "xScene.h"
#include "zGameCalls.h"

#include <cmath>

namespace
{
// A float cell coordinate (already scaled) to an index in 0 .. n - 1:
// clamped first and then truncated toward zero, so that values far outside
// the grid (or not numbers at all) never reach the integer conversion.
s32 ClampThenTruncate(f32 v, u16 n)
{
    // With n = 8, 9.7 gives 7, 3.9 gives 3 and -2 gives 0. The negated comparison below also sends
    // NaN to cell 0.
    const f32 hi = (f32)(n - 1);
    if (!(v > 0.0f))
    {
        return 0;
    }
    if (v > hi)
    {
        v = hi;
    }
    return (s32)v;
}

// Truncated toward zero, then clamped to 0 .. n - 1; out-of-range values
// are clamped before the conversion so that it stays defined.
s32 TruncateThenClamp(f32 v, u16 n)
{
    // Negated so that NaN is caught here and gives the last index, where ClampThenTruncate gives
    // 0.
    if (!(v < (f32)n))
    {
        return n - 1;
    }
    if (!(v > -1.0f))
    {
        return 0;
    }
    s32 i = (s32)v;
    return i < 0 ? 0 : (i > n - 1 ? n - 1 : i);
}

xGridBound** CellAt(xGrid* grid, s32 x, s32 z)
{
    // Rows run along x: with nx = 4, x = 3 and z = 2 is entry 11. Nothing is checked here, so the
    // indices must already be in range.
    return &grid->cells[z * grid->nx + x];
}

// Takes a record out of its list and resets it. False when it was not
// found in the list it names.
bool Unlink(xGridBound* gridb)
{
    // `link` is the pointer that leads to the current record, so the first one needs no special
    // case. The record's own next and head keep their old values; xGridRemove clears them
    // afterwards and xGridUpdate overwrites them.
    xGridBound** link = gridb->head;
    xGridBound* cur = link ? *link : nullptr;
    while (cur && cur != gridb)
    {
        link = &cur->next;
        cur = cur->next;
    }
    xASSERTMSG(cur, "cur");
    if (cur)
    {
        *link = gridb->next;
    }
    return cur != nullptr;
}

void ResetMembership(xGridBound* gridb)
{
    gridb->next = nullptr;
    gridb->head = nullptr;
    gridb->grid = nullptr;
    gridb->deleted = 0;
    gridb->gx = XGRID_NO_CELL;
    gridb->gz = XGRID_NO_CELL;
}

void EmptyList(xGridBound** list)
{
    xGridBound* b = *list;
    while (b)
    {
        // Read before xGridBoundInit, which clears next.
        xGridBound* next = b->next;
        xGridBoundInit(b, b->data);
        b = next;
    }
    *list = nullptr;
}

// How a bound measures against the grid's cells.
enum TooBig
{
    FITS = 0,
    TOO_BIG = 1,
    UNSUPPORTED = 2
};

// The size test of xGridAdd and xGridEntIsTooBig; `measure` and `limit`
// give the compared values for the report.
TooBig Measure(const xGrid* grid, const xBound* bound, f32& measure, f32& limit)
{
    const f32 maxr = grid->maxr;
    switch (bound->type)
    {
    case k_XBOUNDTYPE_SPHERE:
        // Reaching the limit exactly is already too big: with cells 10 wide maxr is 2.5, and a
        // sphere of radius 2.5 goes to the oversize list.
        measure = bound->sph.r;
        limit = maxr;
        return measure >= limit ? TOO_BIG : FITS;
    case k_XBOUNDTYPE_BOX:
    {
        // Height does not count: cells are columns.
        const f32 dx = bound->box.box.upper.x - bound->box.box.lower.x;
        const f32 dz = bound->box.box.upper.z - bound->box.box.lower.z;
        // Compares the squared diagonal with the squared diameter 2 * maxr, which spares a root.
        // With maxr = 2.5 the limit is 25, so a box of 3 by 4 is just too big.
        measure = dx * dx + dz * dz;
        limit = 4.0f * maxr * maxr;
        return measure >= limit ? TOO_BIG : FITS;
    }
    case k_XBOUNDTYPE_OBB:
    {
        // Height counts for this type because the matrix can tip it sideways. The matrix axes add
        // their scale to the sides.
        const f32 dx = bound->box.box.upper.x - bound->box.box.lower.x;
        const f32 dy = bound->box.box.upper.y - bound->box.box.lower.y;
        const f32 dz = bound->box.box.upper.z - bound->box.box.lower.z;
        xASSERTMSG(bound->mat, "bound->mat");
        // Without a matrix the box is measured as it is.
        const f32 r2 = bound->mat ? bound->mat->right.length2() : 1.0f;
        const f32 u2 = bound->mat ? bound->mat->up.length2() : 1.0f;
        const f32 a2 = bound->mat ? bound->mat->at.length2() : 1.0f;
        measure = dx * dx * r2 + dy * dy * u2 + dz * dz * a2;
        limit = 4.0f * maxr * maxr;
        return measure >= limit ? TOO_BIG : FITS;
    }
    default:
        return UNSUPPORTED;
    }
}

// The grid of a list: every filed record of one list belongs to the same
// grid (a record placed with the cell-index form of xGridAdd carries none).
xGrid* ListGrid(xGridBound* first)
{
    for (xGridBound* b = first; b; b = b->next)
    {
        if (b->grid)
        {
            return b->grid;
        }
    }
    return nullptr;
}

const char* EntName(const xEnt* ent)
{
    xScene* scene = zSceneGetBase(zGlobalsGet().sceneCur);
    const char* name = scene ? xSceneID2Name(scene, ent->id) : nullptr;
    return name ? name : "";
}
} // namespace

// Takes the record out of no list. On a filed record it would cut the chain behind it, so it suits
// new records or, as in EmptyList, lists that are dropped as a whole.
void xGridBoundInit(xGridBound* gridb, void* data)
{
    xASSERTMSG(data, "data");
    gridb->data = data;
    gridb->gx = XGRID_NO_CELL;
    gridb->gz = XGRID_NO_CELL;
    gridb->oversize = 0;
    gridb->grid = nullptr;
    gridb->head = nullptr;
    gridb->next = nullptr;
    gridb->gpad = 0xEA;
}

void xGridInit(xGrid* grid, const xBox* bounds, u16 nx, u16 nz, u8 ingrid_id)
{
    xASSERTMSG(grid, "grid");
    xASSERTMSG(bounds, "bounds");
    xASSERTMSG(ingrid_id, "ingrid_id");
    xASSERTMSG(ingrid_id != 0xff, "ingrid_id != 0xff");
    xASSERTMSG(nx != 0, "nx != 0");
    xASSERTMSG(nz != 0, "nz != 0");
    if (!grid)
    {
        return;
    }
    grid->cells = nullptr;
    grid->other = nullptr;
    grid->iter_active = 0;
    // A grid without cells stays empty: every operation checks for cells.
    if (!bounds || nx == 0 || nz == 0)
    {
        return;
    }

    grid->ingrid_id = ingrid_id;
    grid->nx = nx;
    grid->nz = nz;
    grid->minx = bounds->lower.x;
    grid->minz = bounds->lower.z;
    grid->maxx = bounds->upper.x;
    grid->maxz = bounds->upper.z;
    const f32 w = grid->maxx - grid->minx;
    const f32 d = grid->maxz - grid->minz;
    grid->csizex = w / nx;
    grid->csizez = d / nz;
    // A side of practically no width would divide by zero; with 1 instead, positions are still
    // clamped to a valid cell.
    grid->inv_csizex = std::fabs(w) <= 0.001f ? 1.0f : nx / w;
    grid->inv_csizez = std::fabs(d) <= 0.001f ? 1.0f : nz / d;
    // Cells of 10 by 20 give 2.5. A bound below the limit reaches less than a quarter of either
    // cell side from its centre in x and z.
    grid->maxr = 0.25f * (grid->csizex < grid->csizez ? grid->csizex : grid->csizez);

    const u32 cellBytes = (u32)nx * (u32)nz * (u32)sizeof(xGridBound*);
    grid->cells = static_cast<xGridBound**>(
        xMemAlloc(gActiveHeap, cellBytes, 0, eMemMgrTag_EnvAbstract, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    xASSERTMSG(grid->cells, "grid->cells");
    if (grid->cells)
    {
        for (u32 i = 0; i < (u32)nx * nz; i++)
        {
            grid->cells[i] = nullptr;
        }
    }

    xOutInfo("GRID", "initializing grid...\n");
    xOutInfo("GRID", "... grid divisions:        (x:%5d)              x (z:%5d)\n", nx, nz);
    xOutInfo("GRID", "... grid dimensions:       (x:%7.1f .. %7.1f) x (z:%7.1f .. %7.1f)\n", grid->minx, grid->maxx,
             grid->minz, grid->maxz);
    xOutInfo("GRID", "... grid size:             (x:%7.1f)            x (z:%7.1f)\n", w, d);
    xOutInfo("GRID", "... cell size:             (x:%7.1f)            x (z:%7.1f)\n", grid->csizex, grid->csizez);
    xOutInfo("GRID", "... mem-used:              %d (grid) + %d (grid cells)\n", (int)sizeof(xGrid), (int)cellBytes);
}

void xGridKill(xGrid* grid)
{
    xASSERTMSG(grid, "grid");
    if (!grid)
    {
        return;
    }
    // Needs the cells to reach the records, so it runs before the pointer is dropped.
    xGridEmpty(grid);
    grid->cells = nullptr;
    grid->iter_active = 0;
}

void xGridEmpty(xGrid* grid)
{
    xASSERTMSG(grid, "grid");
    if (!grid)
    {
        return;
    }
    xASSERTMSG(grid->cells, "grid->cells");
    if (grid->cells)
    {
        for (s32 x = 0; x < grid->nx; x++)
        {
            for (s32 z = 0; z < grid->nz; z++)
            {
                EmptyList(CellAt(grid, x, z));
            }
        }
    }
    EmptyList(&grid->other);
}

// Returns 1 when the record is filed and 0 when it is refused. A record has a single `next`, so it
// has to leave its old list first. It goes to the front, where a walk already under way in this
// list will not meet it. The grid field is left for the caller to set.
s32 xGridAddToCell(xGridBound** cell, xGridBound* gridb)
{
    xASSERTMSG(cell, "cell");
    xASSERTMSG(gridb, "gridb");
    if (!cell || !gridb)
    {
        return 0;
    }
    xASSERTMSG(gridb->data, "gridb->data");
    if (gridb->head)
    {
        // Calling xGridRemove now would mark the record as deleted instead of freeing it for the
        // new cell.
        if (gridb->grid && gridb->grid->iter_active)
        {
            return 0;
        }
        if (!xGridRemove(gridb))
        {
            return 0;
        }
    }
    gridb->head = cell;
    gridb->next = *cell;
    *cell = gridb;
    return 1;
}

void xGridAdd(xGrid* grid, xGridBound* gridb, s32 x, s32 z)
{
    xASSERTMSG(grid, "grid");
    if (!grid)
    {
        return;
    }
    xASSERTMSG(grid->cells, "grid->cells");
    if (!grid->cells || x < 0 || z < 0 || x >= grid->nx || z >= grid->nz)
    {
        return;
    }
    xGridAddToCell(CellAt(grid, x, z), gridb);
}

s32 xGridAdd(xGrid* grid, xEnt* ent)
{
    xASSERTMSG(grid, "grid");
    xASSERTMSG(ent, "ent");
    if (!grid || !ent)
    {
        return 0;
    }
    xASSERTMSG(((xBound*)((&ent->gridb) + 1)) == (&ent->bound), "((xBound*)((&ent->gridb)+1)) == (&ent->bound)");
    if (!grid->cells)
    {
        return 0;
    }

    xGridBound* gridb = &ent->gridb;
    const xBound* bound = &ent->bound;
    f32 measure = 0.0f;
    f32 limit = 0.0f;
    const TooBig size = Measure(grid, bound, measure, limit);
    if (size == UNSUPPORTED)
    {
        xOutErr("GRID", "%s: unsupported bound type (%d)\n", "xGridAdd", bound->type);
        return 0;
    }
    if (size == TOO_BIG)
    {
        if (bound->type == k_XBOUNDTYPE_SPHERE)
        {
            xOutInfo("GRID", "%s: sphere too large (%f / %f)\n", "xGridAdd", measure, limit);
            xOutInfo("GRID", "%s: ... c=%6.1f %6.1f %6.1f, r=%6.1f\n", "xGridAdd", bound->sph.center.x,
                     bound->sph.center.y, bound->sph.center.z, bound->sph.r);
        }
        else
        {
            xOutInfo("GRID", "%s: box too large (%f / %f)\n", "xGridAdd", measure, grid->maxr * grid->maxr);
            xOutInfo("GRID", "%s: ... %6.1f %6.1f %6.1f .. %6.1f %6.1f %6.1f\n", "xGridAdd", bound->box.box.lower.x,
                     bound->box.box.lower.y, bound->box.box.lower.z, bound->box.box.upper.x, bound->box.box.upper.y,
                     bound->box.box.upper.z);
        }
        // Oversized bounds get no cell; xGridCheckPosition goes through this list after the cells.
        const s32 added = xGridAddToCell(&grid->other, gridb);
        if (added)
        {
            gridb->grid = grid;
        }
        return added;
    }

    s32 gx = 0;
    s32 gz = 0;
    xGridGetCell(grid, ent, gx, gz);
    xGridAdd(grid, gridb, gx, gz);
    // The cell-index form returns nothing, so success is read from the record's head.
    if (gridb->head != CellAt(grid, gx, gz))
    {
        return 0;
    }
    gridb->gx = (u16)gx;
    gridb->gz = (u16)gz;
    gridb->grid = grid;
    return 1;
}

// Returns 1 when the record is in no list afterwards and 0 when the removal is put off.
s32 xGridRemove(xGridBound* gridb)
{
    xASSERTMSG(gridb->data, "gridb->data");
    if (!gridb->head)
    {
        return 1;
    }
    if (gridb->grid && gridb->grid->iter_active)
    {
        // The record stays linked, because an open walk may stand on it and still need its next
        // pointer.
        gridb->deleted = 1;
        return 0;
    }
    Unlink(gridb);
    ResetMembership(gridb);
    return 1;
}

void xGridUpdate(xGrid* grid, xEnt* ent)
{
    if (!grid || !ent || !grid->cells)
    {
        return;
    }
    xGridBound* gridb = &ent->gridb;
    s32 gx = 0;
    s32 gz = 0;
    xGridBound** cell = xGridGetCell(grid, ent, gx, gz);
    // Movement within one cell changes nothing, since lists are kept by cell and not by position.
    if (gridb->oversize == 2 || (gx == gridb->gx && gz == gridb->gz))
    {
        return;
    }
    // Only a filed record can move.
    if (!gridb->head)
    {
        return;
    }
    if (gridb->grid)
    {
        xASSERTMSG(!gridb->grid->iter_active,
                   "Object %s is trying to move in the grid while a grid iteration is active. This will produce "
                   "undesirable results (most likely a crash)",
                   EntName(ent));
    }
    // The grid field stays as it is during a move, so only the links and the cell indices are
    // rewritten.
    Unlink(gridb);
    gridb->head = cell;
    gridb->next = *cell;
    *cell = gridb;
    gridb->gx = (u16)gx;
    gridb->gz = (u16)gz;
}

void xGridGetCell(xGrid* grid, f32 x, f32, f32 z, s32& gx, s32& gz)
{
    xASSERTMSG(grid, "grid");
    xASSERTMSG(grid && grid->cells, "grid->cells");
    gx = 0;
    gz = 0;
    if (!grid || !grid->cells)
    {
        return;
    }
    // With minx = -50 and cells 10 wide, x = -12 scales to 3.8 and falls in cell 3. Positions
    // outside the bounds land in the border cells, so the indices are valid whenever the grid has
    // cells.
    gx = ClampThenTruncate((x - grid->minx) * grid->inv_csizex, grid->nx);
    gz = ClampThenTruncate((z - grid->minz) * grid->inv_csizez, grid->nz);
}

// Only the bound's centre decides the cell, even when the bound overlaps others. Without cells the
// result is null and the indices are 0.
xGridBound** xGridGetCell(xGrid* grid, const xEnt* ent, s32& gx, s32& gz)
{
    xASSERTMSG(ent, "ent");
    gx = 0;
    gz = 0;
    if (!ent)
    {
        return nullptr;
    }
    const xVec3* center = xBoundCenter(&ent->bound);
    xASSERTMSG(center, "center");
    xGridGetCell(grid, center->x, center->y, center->z, gx, gz);
    if (!grid || !grid->cells)
    {
        return nullptr;
    }
    return CellAt(grid, gx, gz);
}

s32 xGridEntIsTooBig(xGrid* grid, const xEnt* ent)
{
    xASSERTMSG(grid, "grid");
    xASSERTMSG(ent, "ent");
    if (!grid || !ent)
    {
        return 0;
    }
    f32 measure = 0.0f;
    f32 limit = 0.0f;
    const TooBig size = Measure(grid, &ent->bound, measure, limit);
    if (size == UNSUPPORTED)
    {
        xOutErr("GRID", "%s: unsupported bound type (%d)\n", "xGridEntIsTooBig", ent->bound.type);
    }
    // An unsupported type counts as too big as well.
    return size != FITS;
}

// Opens a walk. An empty list returns null without touching `it`, so the iterator should start
// zeroed if it may be closed afterwards. A walk closes itself when xGridIterNextCell runs out; one
// abandoned earlier has to be closed with xGridIterClose, or iter_active stays raised and later
// removals are only marked.
xGridBound* xGridIterFirstCell(xGridBound** cell, xGridIterator& it)
{
    xGridBound* first = cell ? *cell : nullptr;
    if (!first)
    {
        return nullptr;
    }
    it.listhead = cell;
    it.curcell = first;
    it.delfound = 0;
    if (xGrid* grid = ListGrid(first))
    {
        grid->iter_active++;
    }
    // The first record may have been marked during another open walk and must not reach the
    // caller.
    if (first->deleted)
    {
        it.delfound = 1;
        return xGridIterNextCell(it);
    }
    return first;
}

xGridBound* xGridIterFirstCell(xGrid* grid, s32 x, s32 z, xGridIterator& it)
{
    if (!grid || !grid->cells || x < 0 || z < 0 || x >= grid->nx || z >= grid->nz)
    {
        return nullptr;
    }
    return xGridIterFirstCell(CellAt(grid, x, z), it);
}

xGridBound* xGridIterFirstCell(xGrid* grid, f32 x, f32 y, f32 z, s32& gx, s32& gz, xGridIterator& it)
{
    xGridGetCell(grid, x, y, z, gx, gz);
    return xGridIterFirstCell(grid, gx, gz, it);
}

xGridBound* xGridIterNextCell(xGridIterator& it)
{
    if (!it.listhead)
    {
        return nullptr;
    }
    // Follows the link at the time of the call, so the current record must still be in its list;
    // the deferral in xGridRemove keeps it there when it carries its grid.
    xGridBound* b = it.curcell ? it.curcell->next : nullptr;
    while (b && b->deleted)
    {
        it.delfound = 1;
        b = b->next;
    }
    it.curcell = b;
    if (!b)
    {
        xGridIterClose(it);
    }
    return b;
}

void xGridIterClose(xGridIterator& it)
{
    if (!it.listhead)
    {
        return;
    }
    xGridBound* first = *it.listhead;
    xASSERTMSG(first, "*(it.listhead)");
    if (xGrid* grid = ListGrid(first))
    {
        grid->iter_active--;
        xASSERTMSG(grid->iter_active >= 0, "iter_active >= 0");
        // The count covers the whole grid, so the sweep waits until no walk is open in any of its
        // lists.
        if (grid->iter_active == 0 && it.delfound)
        {
            // Sweep the removals deferred while walks were open.
            xGridBound** link = it.listhead;
            while (*link)
            {
                xGridBound* b = *link;
                if (b->deleted)
                {
                    *link = b->next;
                    // Comes after the link has taken b->next, which this clears.
                    ResetMembership(b);
                }
                else
                {
                    link = &b->next;
                }
            }
        }
    }
    it.listhead = nullptr;
    it.curcell = nullptr;
    it.delfound = 0;
}

namespace
{
// One list of a position query; false when the callback stopped it.
bool CheckPositionList(xGridBound** list, const xQCData* qcd, s32 (*hitCB)(xEnt*, void*), void* cbdata)
{
    xGridIterator it = {};
    for (xGridBound* b = xGridIterFirstCell(list, it); b; b = xGridIterNextCell(it))
    {
        // The quick cull runs first, so the callback sees only candidates. A callback that returns
        // 0 ends the query.
        if (xQuickCullIsects(&xGridDetail::QCD(b), qcd) && !hitCB(static_cast<xEnt*>(b->data), cbdata))
        {
            // Leaving before the end skips the automatic close in xGridIterNextCell.
            xGridIterClose(it);
            return false;
        }
    }
    return true;
}
} // namespace

void xGridCheckPosition(xGrid* grid, xVec3* pos, xQCData* qcd, s32 (*hitCB)(xEnt*, void*), void* cbdata)
{
    if (!grid || !grid->cells || !pos || !qcd || !hitCB)
    {
        return;
    }
    s32 gx = 0;
    s32 gz = 0;
    xGridGetCell(grid, pos->x, pos->y, pos->z, gx, gz);
    if (!CheckPositionList(CellAt(grid, gx, gz), qcd, hitCB, cbdata))
    {
        return;
    }

    // The three neighbours next to the quadrant of the cell that holds the
    // position: no record reaches farther than a quarter cell from its
    // centre, so only they can hold a bound that contains it.
    static const s8 neighbours[4][3][2] = {
        {{0, -1}, {-1, -1}, {-1, 0}},
        {{-1, 0}, {-1, 1}, {0, 1}},
        {{0, 1}, {1, 1}, {1, 0}},
        {{1, 0}, {1, -1}, {0, -1}},
    };
    // With cells 10 wide from 0, position (32, 38) lies in cell (3, 3), whose centre is (35, 35).
    // It is below the centre in x and above it in z, so quadrant 1 adds cells (2, 3), (2, 4) and
    // (3, 4).
    const f32 cx = grid->minx + (gx + 0.5f) * grid->csizex;
    const f32 cz = grid->minz + (gz + 0.5f) * grid->csizez;
    s32 quadrant;
    if (pos->x < cx)
    {
        quadrant = pos->z < cz ? 0 : 1;
    }
    else
    {
        quadrant = pos->z >= cz ? 2 : 3;
    }
    for (s32 i = 0; i < 3; i++)
    {
        const s32 x = gx + neighbours[quadrant][i][0];
        const s32 z = gz + neighbours[quadrant][i][1];
        // Neighbours off the grid are skipped; clamping them would visit a border cell twice.
        if (x < 0 || z < 0 || x >= grid->nx || z >= grid->nz)
        {
            continue;
        }
        if (!CheckPositionList(CellAt(grid, x, z), qcd, hitCB, cbdata))
        {
            return;
        }
    }
    CheckPositionList(&grid->other, qcd, hitCB, cbdata);
}

void get_grid_index(s32& gx, s32& gz, const xGrid& grid, f32 x, f32 z)
{
    gx = TruncateThenClamp((x - grid.minx) * grid.inv_csizex, grid.nx);
    gz = TruncateThenClamp((z - grid.minz) * grid.inv_csizez, grid.nz);
}

void xGridCheckBoundSetup(xBox& box, s32& x0, s32& z0, s32& x1, s32& z1, xGrid& grid, const xBound& bound)
{
    // Records are filed by centre but can reach up to a quarter cell from it, so the box is
    // widened by that much to take in bounds that lean over from the next cell. With cells 10 wide
    // from 0, a bound from 12 to 18 becomes 9.5 to 20.5 and covers cells 0 to 2. The caller
    // receives the widened box.
    xBoundGetBox(box, bound);
    const f32 wx = 0.25f * grid.csizex;
    const f32 wz = 0.25f * grid.csizez;
    box.lower.x -= wx;
    box.lower.z -= wz;
    box.upper.x += wx;
    box.upper.z += wz;
    get_grid_index(x0, z0, grid, box.lower.x, box.lower.z);
    get_grid_index(x1, z1, grid, box.upper.x, box.upper.z);
    // An inverted z range empties the x range as well, so a loop from x0 to x1 does not run at
    // all.
    if (z0 > z1)
    {
        x0 = x1 + 1;
    }
}
