// The entity grid: set-up, cell lookup, filing by bound size, moving,
// walks with deferred removal, and the position and bound queries.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xGrid.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xOutput.h"
#include "xQuickCull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Builds a vector through assign, so that test data can be written inline as an expression.
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

// Takes the two corners in the x/z plane only, lower corner first. The y range is fixed at 0 to
// 10, since the cell lookups in these tests depend on x and z alone.
xBox Box(f32 x0, f32 z0, f32 x1, f32 z1)
{
    xBox b;
    b.lower = V(x0, 0, z0);
    b.upper = V(x1, 10, z1);
    return b;
}

// Shared fixture. A fresh instance is built for each test, so every test starts from an empty 4 by
// 4 grid and its own set of entities. Tests create entities with Sphere, file them with xGridAdd,
// and read the lists back in order through Cell and List.
struct GridTest : ::testing::Test
{
    xGrid grid = {};
    // Each entity has its own allocation because grid lists link through the gridb record inside
    // it. Growing this vector moves only the pointers, so records already in a list keep their
    // addresses.
    std::vector<std::unique_ptr<xEnt>> ents;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xMath3Init();
        // The quick-cull world is much wider than the grid, so a query volume can lie inside the
        // world and still be far from every cell.
        const xBox world = Box(-100, -100, 100, 100);
        xQuickCullInit(&world);
        // 4 x 4 cells of 10 over 0..40: maxr 2.5.
        const xBox b = Box(0, 0, 40, 40);
        xGridInit(&grid, &b, 4, 4, 1);
    }

    void TearDown() override { xMemExit(); }

    // Creates an entity with a sphere bound centred at height 1, but does not add it to the grid.
    // An id of 0 asks for an automatic one: the count after the push, so the first entity gets 1.
    xEnt* Sphere(f32 x, f32 z, f32 r, u32 id = 0)
    {
        ents.push_back(std::make_unique<xEnt>());
        xEnt* e = ents.back().get();
        *e = {};
        e->id = id ? id : u32(ents.size());
        // Ties the record to its entity. List later casts the record's data pointer back to xEnt,
        // so a record must be set up this way before it is listed.
        xGridBoundInit(&e->gridb, e);
        xBoundFromSphere(e->bound, V(x, 1, z), r);
        return e;
    }

    // Follows the raw next links without opening an iterator, so iter_active is untouched. It does
    // not look at the deleted flag either, so records that are marked but not yet swept still show
    // up. The deferred removal tests rely on this.
    std::vector<u32> List(xGridBound* head)
    {
        std::vector<u32> ids;
        for (xGridBound* b = head; b; b = b->next)
        {
            ids.push_back(static_cast<xEnt*>(b->data)->id);
        }
        return ids;
    }

    // Cells are stored row by row along x: cell (1, 2) is index 2 * 4 + 1 = 9.
    std::vector<u32> Cell(int x, int z) { return List(grid.cells[z * grid.nx + x]); }
};

TEST_F(GridTest, InitFillsTheRecord)
{
    EXPECT_EQ(grid.ingrid_id, 1);
    EXPECT_EQ(grid.nx, 4);
    EXPECT_EQ(grid.csizex, 10.0f);
    EXPECT_EQ(grid.inv_csizez, 0.1f);
    // A quarter of the cell side: 10 / 4 = 2.5.
    EXPECT_EQ(grid.maxr, 2.5f);
    EXPECT_EQ(grid.iter_active, 0);
    ASSERT_NE(grid.cells, nullptr);
    for (int i = 0; i < 16; i++)
    {
        EXPECT_EQ(grid.cells[i], nullptr);
    }

    // A zero-width x range maps every x to column 0; the smaller cell side
    // sets maxr.
    xGrid flat = {};
    const xBox b = Box(5, 0, 5, 80);
    xGridInit(&flat, &b, 3, 8, 2);
    EXPECT_EQ(flat.inv_csizex, 1.0f);
    EXPECT_EQ(flat.maxr, 0.0f);
    int gx = -1, gz = -1;
    xGridGetCell(&flat, 100.0f, 0, 15.0f, gx, gz);
    EXPECT_EQ(gx, 2); // (100 - 5) * 1.0, clamped to the last column
    // (5.4 - 5) * 1.0 = 0.4 truncates to column 0, and z 15 over rows of 10 gives 1.5, so row 1.
    xGridGetCell(&flat, 5.4f, 0, 15.0f, gx, gz);
    EXPECT_EQ(gx, 0);
    EXPECT_EQ(gz, 1);
}

TEST_F(GridTest, InitPrintsOnTheGridChannel)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xOutEnable("GRID", xOutSevInfo);
    xGrid g = {};
    const xBox b = Box(0, 0, 40, 20);
    // Only the call under test is captured. The channel is raised to info before it and set to
    // errors only after it.
    const std::string out = CapturePrinted([&] { xGridInit(&g, &b, 4, 2, 3); });
    xOutEnable("GRID", xOutSevErr);
    EXPECT_NE(out.find("initializing grid...\n"), std::string::npos) << out;
    EXPECT_NE(out.find("... grid divisions:        (x:    4)              x (z:    2)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("... cell size:             (x:   10.0)            x (z:   10.0)\n"), std::string::npos) << out;
}

TEST_F(GridTest, BadInitIsReportedAndLeavesAnEmptyGrid)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xGrid g = {};
    const xBox b = Box(0, 0, 40, 40);
    const std::string out = CapturePrinted([&] {
        // Two arguments are bad at once, and both messages are expected below, so the first failed
        // check must not keep the second from being reported.
        xGridInit(&g, &b, 0, 4, 0xFF);
        xEnt* e = Sphere(5, 5, 1);
        // With no cell array, adding returns 0 and starting a walk returns null, so callers can
        // tell that nothing was filed.
        EXPECT_EQ(xGridAdd(&g, e), 0);
        xGridIterator it = {};
        EXPECT_EQ(xGridIterFirstCell(&g, 0, 0, it), nullptr);
    });
    EXPECT_NE(out.find("nx != 0"), std::string::npos) << out;
    EXPECT_NE(out.find("ingrid_id != 0xff"), std::string::npos) << out;
    EXPECT_EQ(g.cells, nullptr);
}

TEST_F(GridTest, CellLookupClampsAndTruncates)
{
    struct Case
    {
        f32 x, z;
        int gx, gz;
    };
    const f32 inf = std::numeric_limits<f32>::infinity();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // Covers both sides of each limit: 45 gives 4.5 and clamps to 3, 39.9 gives 3.99 and stays in
    // 3, and exactly 10 belongs to the upper cell. Infinities clamp like large values, and NaN
    // lands in column 0.
    const Case cases[] = {
        {-5, 15, 0, 1},        {45, 39.9f, 3, 3}, {9.99f, 10.0f, 0, 1},
        {1e30f, -1e30f, 3, 0}, {inf, -inf, 3, 0}, {nan, 25, 0, 2},
    };
    for (const Case& c : cases)
    {
        // Starting from -1, which is no valid index, shows that the lookup wrote both outputs.
        int gx = -1, gz = -1;
        xGridGetCell(&grid, c.x, 123.0f, c.z, gx, gz);
        EXPECT_EQ(gx, c.gx) << c.x;
        EXPECT_EQ(gz, c.gz) << c.z;
    }

    // The bound query's index truncates first: -0.5 cells is still column 0,
    // and far values clamp without overflowing.
    int gx = -1, gz = -1;
    get_grid_index(gx, gz, grid, -5.0f, 1e30f);
    EXPECT_EQ(gx, 0);
    EXPECT_EQ(gz, 3);
    get_grid_index(gx, gz, grid, -1e30f, 25.0f);
    EXPECT_EQ(gx, 0);
    EXPECT_EQ(gz, 2);
}

TEST_F(GridTest, AddFilesBySizeNewestFirst)
{
    xEnt* fits = Sphere(15, 25, 2.4999f);
    xEnt* edge = Sphere(15, 25, 2.5f); // radius equal to maxr: too big
    xEnt* also = Sphere(12, 21, 1.0f);
    EXPECT_EQ(xGridAdd(&grid, fits), 1);
    EXPECT_EQ(xGridAdd(&grid, edge), 1);
    EXPECT_EQ(xGridAdd(&grid, also), 1);
    EXPECT_EQ(Cell(1, 2), (std::vector<u32>{also->id, fits->id}));
    EXPECT_EQ(List(grid.other), (std::vector<u32>{edge->id}));
    EXPECT_EQ(fits->gridb.gx, 1);
    EXPECT_EQ(fits->gridb.gz, 2);
    EXPECT_EQ(fits->gridb.grid, &grid);
    // 0xFFFF means "in no cell". It holds for records on the other list as well as for removed
    // ones, so head and grid are what tell the two apart.
    EXPECT_EQ(edge->gridb.gx, 0xFFFF);
    EXPECT_EQ(edge->gridb.grid, &grid);
    EXPECT_EQ(edge->gridb.head, &grid.other);

    // Adding again moves it to the front of its new list.
    fits->bound.sph.center = V(35, 1, 5);
    // No xGridRemove is needed first: adding unlinks the record from cell (1, 2) before filing it
    // in (3, 0).
    EXPECT_EQ(xGridAdd(&grid, fits), 1);
    EXPECT_EQ(Cell(1, 2), (std::vector<u32>{also->id}));
    EXPECT_EQ(Cell(3, 0), (std::vector<u32>{fits->id}));

    EXPECT_EQ(xGridRemove(&also->gridb), 1);
    EXPECT_EQ(Cell(1, 2), std::vector<u32>{});
    EXPECT_EQ(also->gridb.grid, nullptr);
    EXPECT_EQ(also->gridb.head, nullptr);
    EXPECT_EQ(also->gridb.gx, 0xFFFF);
    // A return of 1 means the record is in no list afterwards, which already holds here. Zero is
    // the answer when removal is deferred by an open walk.
    EXPECT_EQ(xGridRemove(&also->gridb), 1); // in no list
}

TEST_F(GridTest, BoxSizeTests)
{
    // An axis-aligned box 100 tall but narrow fits; an oriented box of the
    // same size counts its height and does not.
    xEnt* tall = Sphere(5, 5, 1);
    tall->bound.type = k_XBOUNDTYPE_BOX;
    // Only the 2 by 2 footprint in x and z counts for this type; the height of 100 is ignored.
    tall->bound.box.box.lower = V(4, -50, 4);
    tall->bound.box.box.upper = V(6, 50, 6);
    xBoundUpdate(&tall->bound);
    EXPECT_EQ(xGridEntIsTooBig(&grid, tall), 0);
    EXPECT_EQ(xGridAdd(&grid, tall), 1);
    EXPECT_EQ(tall->gridb.head, &grid.cells[0]);

    xMat4x3 mat = {};
    mat.right = V(1, 0, 0);
    mat.up = V(0, 1, 0);
    mat.at = V(0, 0, 1);
    mat.pos = V(5, 0, 5);
    xEnt* obb = Sphere(5, 5, 1);
    obb->bound.type = k_XBOUNDTYPE_OBB;
    obb->bound.mat = &mat;
    obb->bound.box.box.lower = V(-1, -50, -1);
    obb->bound.box.box.upper = V(1, 50, 1);
    xBoundUpdate(&obb->bound);
    // The squared diagonal is 2^2 + 100^2 + 2^2 = 10008, far above the limit of 25.
    EXPECT_NE(xGridEntIsTooBig(&grid, obb), 0);
    EXPECT_EQ(xGridAdd(&grid, obb), 1);
    EXPECT_EQ(obb->gridb.head, &grid.other);

    // Matrix rows scale the local extents: a 2 x 2 x 2 box scaled by 3
    // measures 3 * 4 * 9 = 108 against 4 * 2.5^2 = 25.
    xEnt* small = Sphere(5, 5, 1);
    // The copied bound points at the same matrix, so changing the rows of mat below changes the
    // answer for this entity without touching its bound.
    small->bound = obb->bound;
    small->bound.box.box.lower = V(-1, -1, -1);
    small->bound.box.box.upper = V(1, 1, 1);
    // With unit rows the squared diagonal is 3 * 4 = 12, below 25, so the box fits.
    EXPECT_EQ(xGridEntIsTooBig(&grid, small), 0);
    mat.right = V(3, 0, 0);
    mat.up = V(0, 3, 0);
    mat.at = V(0, 0, 3);
    EXPECT_NE(xGridEntIsTooBig(&grid, small), 0);
}

TEST_F(GridTest, UnsupportedBoundTypeIsNotAdded)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xOutEnable("GRID", xOutSevErr);
    xEnt* cyl = Sphere(5, 5, 1);
    cyl->bound.type = k_XBOUNDTYPE_CYL;
    std::string out = CapturePrinted([&] { EXPECT_EQ(xGridAdd(&grid, cyl), 0); });
    EXPECT_NE(out.find("xGridAdd: unsupported bound type (3)\n"), std::string::npos) << out;
    EXPECT_EQ(cyl->gridb.head, nullptr);
    // Asked directly, the size test answers "too big" for a type it cannot measure, while xGridAdd
    // refuses the entity instead of putting it on the other list.
    out = CapturePrinted([&] { EXPECT_NE(xGridEntIsTooBig(&grid, cyl), 0); });
    EXPECT_NE(out.find("unsupported bound type (3)"), std::string::npos) << out;
}

TEST_F(GridTest, TooLargeLinesOnTheGridChannel)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xOutEnable("GRID", xOutSevInfo);
    xEnt* big = Sphere(5, 5, 3);
    const std::string out = CapturePrinted([&] { xGridAdd(&grid, big); });
    xOutEnable("GRID", xOutSevErr);
    EXPECT_NE(out.find("xGridAdd: sphere too large (3.000000 / 2.500000)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("xGridAdd: ... c=   5.0    1.0    5.0, r=   3.0\n"), std::string::npos) << out;
}

TEST_F(GridTest, UpdateMovesBetweenCellsButNotMarkedRecords)
{
    xEnt* e = Sphere(5, 5, 1);
    ASSERT_EQ(xGridAdd(&grid, e), 1);
    // Writing the centre does not move the record. It stays in its old cell until xGridUpdate
    // compares the position with the stored cell.
    e->bound.sph.center = V(25, 1, 35);
    xGridUpdate(&grid, e);
    EXPECT_EQ(Cell(0, 0), std::vector<u32>{});
    EXPECT_EQ(Cell(2, 3), std::vector<u32>{e->id});
    EXPECT_EQ(e->gridb.gx, 2);
    EXPECT_EQ(e->gridb.gz, 3);
    EXPECT_EQ(e->gridb.grid, &grid);

    // A record on the other list moves into a cell unless it is marked 2;
    // update never measures again.
    xEnt* big = Sphere(15, 15, 4);
    ASSERT_EQ(xGridAdd(&grid, big), 1);
    big->gridb.oversize = 2;
    xGridUpdate(&grid, big);
    EXPECT_EQ(List(grid.other), std::vector<u32>{big->id});
    // With the mark at 1 the entity goes into cell (1, 1), although its radius of 4 is still above
    // the 2.5 limit.
    big->gridb.oversize = 1;
    xGridUpdate(&grid, big);
    EXPECT_EQ(List(grid.other), std::vector<u32>{});
    EXPECT_EQ(Cell(1, 1), std::vector<u32>{big->id});
}

TEST_F(GridTest, UpdateDuringAWalkIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xEnt* a = Sphere(5, 5, 1);
    xEnt* b = Sphere(6, 6, 1);
    xGridAdd(&grid, a);
    xGridAdd(&grid, b);
    xGridIterator it = {};
    ASSERT_NE(xGridIterFirstCell(&grid, 0, 0, it), nullptr);
    a->bound.sph.center = V(35, 1, 35);
    // The report does not block the move: a is found in cell (3, 3) at the end. The walk stands on
    // b, the newest record, so the record being moved is not the current one.
    const std::string out = CapturePrinted([&] { xGridUpdate(&grid, a); });
    EXPECT_NE(out.find("is trying to move in the grid while a grid iteration is active"), std::string::npos) << out;
    xGridIterClose(it);
    EXPECT_EQ(grid.iter_active, 0);
    EXPECT_EQ(Cell(3, 3), std::vector<u32>{a->id});
}

// iter_active counts the open walks of the whole grid. While it is above zero, xGridRemove only
// sets the deleted flag and leaves the links alone, so no iterator loses its place. The record is
// unlinked once a walk that stepped over it closes as the last one open.
TEST_F(GridTest, RemovalDuringAWalkIsDeferredAndSweptByTheWalkThatSawIt)
{
    xEnt* a = Sphere(5, 5, 1);
    xEnt* b = Sphere(6, 6, 1);
    xEnt* c = Sphere(7, 7, 1);
    xGridAdd(&grid, a);
    xGridAdd(&grid, b);
    xGridAdd(&grid, c); // list: c, b, a

    // Outer walk at c; an inner walk (a callback querying the same grid)
    // removes b: marked only.
    xGridIterator outer = {};
    EXPECT_EQ(xGridIterFirstCell(&grid, 0, 0, outer), &c->gridb);
    EXPECT_EQ(grid.iter_active, 1);
    {
        xGridIterator inner = {};
        EXPECT_EQ(xGridIterFirstCell(&grid, 0, 0, inner), &c->gridb);
        EXPECT_EQ(grid.iter_active, 2);
        // Returns 0, not 1: b is marked but still linked.
        EXPECT_EQ(xGridRemove(&b->gridb), 0);
        EXPECT_EQ(b->gridb.deleted, 1);
        // Adding a record that sits in a list of a walked grid is refused.
        EXPECT_EQ(xGridAddToCell(&grid.cells[5], &a->gridb), 0);
        // The inner walk steps over b and ends; another walk is still open,
        // so nothing is swept.
        EXPECT_EQ(xGridIterNextCell(inner), &a->gridb);
        // Running off the end closes the walk by itself, which clears listhead and drops the count
        // from 2 to 1. No xGridIterClose call is needed after a complete walk.
        EXPECT_EQ(xGridIterNextCell(inner), nullptr);
        EXPECT_EQ(inner.listhead, nullptr);
        EXPECT_EQ(Cell(0, 0), (std::vector<u32>{c->id, b->id, a->id}));
    }
    EXPECT_EQ(grid.iter_active, 1);
    EXPECT_EQ(xGridIterNextCell(outer), &a->gridb);
    // This walk also stepped over b, and its end brings the count to 0, so b is unlinked and its
    // record reset here.
    EXPECT_EQ(xGridIterNextCell(outer), nullptr);
    EXPECT_EQ(grid.iter_active, 0);
    EXPECT_EQ(Cell(0, 0), (std::vector<u32>{c->id, a->id}));
    EXPECT_EQ(b->gridb.deleted, 0);
    EXPECT_EQ(b->gridb.head, nullptr);
    EXPECT_EQ(b->gridb.grid, nullptr);

    // Closing a closed walk does nothing.
    xGridIterClose(outer);
    EXPECT_EQ(grid.iter_active, 0);
}

TEST_F(GridTest, AListOfOnlyMarkedRecordsEndsTheWalkAtOnce)
{
    xEnt* a = Sphere(5, 5, 1);
    xEnt* b = Sphere(25, 25, 1);
    xGridAdd(&grid, a);
    xGridAdd(&grid, b);
    xGridIterator other = {};
    // A walk in cell (2, 2) is enough to defer a removal in cell (0, 0), because the count belongs
    // to the grid and not to a single list.
    ASSERT_NE(xGridIterFirstCell(&grid, 2, 2, other), nullptr);
    EXPECT_EQ(xGridRemove(&a->gridb), 0);
    xGridIterator it = {};
    EXPECT_EQ(xGridIterFirstCell(&grid, 0, 0, it), nullptr);
    EXPECT_EQ(it.listhead, nullptr);
    EXPECT_EQ(grid.iter_active, 1);
    // Still marked (a walk of the grid was open when it closed); the next
    // walk that steps over it and closes last sweeps it.
    EXPECT_EQ(Cell(0, 0), std::vector<u32>{a->id});
    // This closes the last walk but does not sweep a, since it never passed through cell (0, 0).
    // The fresh walk on the next line does that, and still returns null.
    xGridIterClose(other);
    EXPECT_EQ(xGridIterFirstCell(&grid, 0, 0, it), nullptr);
    EXPECT_EQ(Cell(0, 0), std::vector<u32>{});
    EXPECT_EQ(grid.iter_active, 0);

    // Out-of-range indices start nothing.
    EXPECT_EQ(xGridIterFirstCell(&grid, -1, 0, it), nullptr);
    EXPECT_EQ(xGridIterFirstCell(&grid, 0, 4, it), nullptr);
}

// Collects ids in visiting order. The default limit lies far above the 17 entities used here, so a
// query runs to its end unless a test lowers it.
struct Visits
{
    std::vector<u32> ids;
    size_t stopAfter = 1000;
};

// Query callback: nonzero means go on, zero means stop. The id is stored before the check, so with
// stopAfter 1 the first entity is recorded and 1 < 1 then ends the query. The data pointer must
// refer to a Visits.
s32 Visit(xEnt* e, void* data)
{
    Visits* v = static_cast<Visits*>(data);
    v->ids.push_back(e->id);
    return v->ids.size() < v->stopAfter;
}

TEST_F(GridTest, PositionQueryVisitsTheQuadrantsNeighboursThenOther)
{
    // One entity in every cell, at its centre (ids 1..16: id = z * 4 + x + 1),
    // and one on the other list.
    for (int z = 0; z < 4; z++)
    {
        for (int x = 0; x < 4; x++)
        {
            xGridAdd(&grid, Sphere(x * 10 + 5.0f, z * 10 + 5.0f, 1, u32(z * 4 + x + 1)));
        }
    }
    // Radius 30 is above the 2.5 limit, so this one goes on the other list and should come last in
    // each result.
    xEnt* big = Sphere(20, 20, 30, 99);
    xGridAdd(&grid, big);

    xQCData all;
    // Accepts every entity, so the expected lists depend only on which cells are walked and in
    // what order.
    xQuickCullForEverything(&all);
    struct Case
    {
        f32 x, z;
        std::vector<u32> ids;
    };
    // Cell (1, 1) is id 6; quadrant 0: (0,-1) (-1,-1) (-1,0) = 2, 1, 5.
    const Case cases[] = {
        {12, 12, {6, 2, 1, 5, 99}},
        {12, 18, {6, 5, 9, 10, 99}},
        {18, 18, {6, 10, 11, 7, 99}},
        {18, 12, {6, 7, 3, 2, 99}},
        {2, 2, {1, 99}}, // corner: neighbours outside the grid are skipped
    };
    for (const Case& c : cases)
    {
        Visits v;
        xVec3 p = V(c.x, 0, c.z);
        xGridCheckPosition(&grid, &p, &all, Visit, &v);
        EXPECT_EQ(v.ids, c.ids) << c.x << "," << c.z;
    }
    EXPECT_EQ(grid.iter_active, 0);

    // A callback that stops on the first entity ends the whole query.
    Visits stop;
    stop.stopAfter = 1;
    xVec3 p = V(12, 0, 12);
    // Stopping in the home cell must also skip the neighbours and the other list, and must close
    // the open walk, as the count of 0 shows.
    xGridCheckPosition(&grid, &p, &all, Visit, &stop);
    EXPECT_EQ(stop.ids, std::vector<u32>{6});
    EXPECT_EQ(grid.iter_active, 0);

    // Quick-cull codes that do not meet are never offered.
    xQCData far;
    // Even the big entity, which spans -10 to 50, does not reach this sphere at 89 to 91.
    const xSphere s = {V(90, 0, 90), 1};
    xQuickCullForSphere(&far, &s);
    Visits none;
    xGridCheckPosition(&grid, &p, &far, Visit, &none);
    EXPECT_EQ(none.ids, std::vector<u32>{});
}

TEST_F(GridTest, BoundQueryWalksOtherThenCellsXOuterZInner)
{
    for (int z = 0; z < 4; z++)
    {
        for (int x = 0; x < 4; x++)
        {
            xGridAdd(&grid, Sphere(x * 10 + 5.0f, z * 10 + 5.0f, 1, u32(z * 4 + x + 1)));
        }
    }
    xGridAdd(&grid, Sphere(20, 20, 30, 99));

    // A sphere over x 12..18 and z 17..23, widened by a quarter cell (2.5):
    // columns 0..2, rows 1..2.
    xBound q = {};
    xBoundFromSphere(q, V(15, 0, 20), 3);
    xBox box;
    int x0, z0, x1, z1;
    // In x, 12 - 2.5 = 9.5 falls in column 0 and 18 + 2.5 = 20.5 in column 2. In z, 14.5 gives row
    // 1 and 25.5 gives row 2.
    xGridCheckBoundSetup(box, x0, z0, x1, z1, grid, q);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(z0, 1);
    EXPECT_EQ(z1, 2);
    EXPECT_EQ(box.lower.x, 9.5f);

    std::vector<u32> ids;
    xQCData all;
    xQuickCullForEverything(&all);
    xGridCheckBound(grid, q, all, [&](xEnt& e) {
        ids.push_back(e.id);
        return true;
    });
    // These are candidates, not exact hits: entity 7 spans x 24 to 26 while the query sphere ends
    // at 18, yet it is offered because its cell is in range. A callback that needs real contact
    // has to test for it.
    EXPECT_EQ(ids, (std::vector<u32>{99, 5, 9, 6, 10, 7, 11}));

    ids.clear();
    // Returns false on the third entity, so the query ends after column 0 with its walk closed.
    xGridCheckBound(grid, q, all, [&](xEnt& e) {
        ids.push_back(e.id);
        return ids.size() < 3;
    });
    EXPECT_EQ(ids, (std::vector<u32>{99, 5, 9}));
    EXPECT_EQ(grid.iter_active, 0);
}

TEST_F(GridTest, KillEmptiesEveryList)
{
    xEnt* a = Sphere(5, 5, 1);
    xEnt* big = Sphere(5, 5, 10);
    xGridAdd(&grid, a);
    xGridAdd(&grid, big);
    // One record sits in a cell and one on the other list, so both kinds of list must be emptied.
    // Each record is detached but keeps its data pointer, so it still leads to its entity.
    xGridKill(&grid);
    EXPECT_EQ(grid.cells, nullptr);
    EXPECT_EQ(grid.other, nullptr);
    for (xEnt* e : {a, big})
    {
        EXPECT_EQ(e->gridb.head, nullptr);
        EXPECT_EQ(e->gridb.grid, nullptr);
        EXPECT_EQ(e->gridb.next, nullptr);
        EXPECT_EQ(e->gridb.gx, 0xFFFF);
        EXPECT_EQ(e->gridb.data, e);
    }
}
} // namespace
