// The 2-D partition tree: depth of filing and returning cells to the pool,
// objects across top-cell corners, the array query's limit, the search
// stamp's wrap, the segment walk (clipping, directions, corners), and
// random inserts, moves and erases checked against a brute-force list.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xMemMgr.h"
#include "xSpacePartitionTree2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
typedef xSpacePartitionTree2D Tree;

struct Rect
{
    f32 x0, y0, x1, y1;
};

struct TreeTest : ::testing::Test
{
    Tree tree;
    int objects[64] = {};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
    }
    void TearDown() override { xMemExit(); }

    int* Obj(int i) { return &objects[i]; }

    // Ids (index into `objects`) reported, in order, with repeats.
    std::vector<int> Ids(const std::vector<Tree::entry_data*>& es)
    {
        std::vector<int> ids;
        for (Tree::entry_data* e : es)
        {
            ids.push_back(int(static_cast<int*>(e->value) - objects));
        }
        return ids;
    }
    std::vector<int> Rect(f32 x0, f32 y0, f32 x1, f32 y1)
    {
        std::vector<Tree::entry_data*> es;
        tree.intersect_rect(x0, y0, x1, y1, [&](Tree::entry_data* e) {
            es.push_back(e);
            return true;
        });
        return Ids(es);
    }
    std::vector<int> Line(f32 x0, f32 y0, f32 x1, f32 y1)
    {
        std::vector<Tree::entry_data*> es;
        tree.intersect_line(x0, y0, x1, y1, [&](Tree::entry_data* e) {
            es.push_back(e);
            return true;
        });
        return Ids(es);
    }
};

TEST_F(TreeTest, ObjectsAreFiledAtTheDepthOfTheirSizeAndCellsGoBackOnErase)
{
    // One top cell of 16, cells down to 1: depths 0..4.
    tree.create(0.0f, 0.0f, 16.0f, 16.0f, 1.0f, 16.0f, 8);
    ASSERT_EQ(tree.max_depth, 4);
    const s32 freeCells = tree.free_cells_size;

    struct Case
    {
        ::Rect r;
        s32 depth;
        s32 owners;
        s32 groups; // child groups taken from the pool
    };
    const Case cases[] = {
        {{4.0f, 4.0f, 12.0f, 12.0f}, 1, 4, 1}, // half a top cell across the middle: four cells of 8
        {{1.0f, 1.0f, 5.0f, 3.0f}, 2, 2, 2},   // a quarter, across one edge of depth 2
        {{2.2f, 2.2f, 2.8f, 2.8f}, 4, 1, 4},   // smaller than the smallest cell
        {{0.0f, 0.0f, 16.0f, 16.0f}, 0, 1, 0}, // the whole top cell
        {{3.0f, 3.0f, 3.0f, 3.0f}, 4, 1, 4},   // a point on a corner: the cell above it
        {{2.0f, 2.0f, 3.0f, 3.0f}, 4, 4, 4},   // exactly one deepest cell on its edges: four cells, not nine
        {{0.0f, 8.0f, 8.0f, 16.0f}, 1, 2, 1},  // exactly a depth-1 cell, on the top cell's upper edge
    };
    for (const Case& c : cases)
    {
        Tree::entry_data* e = tree.insert(Obj(0), 7, c.r.x0, c.r.y0, c.r.x1, c.r.y1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->owner_size, c.owners) << c.r.x0;
        for (s32 i = 0; i < e->owner_size; i++)
        {
            EXPECT_EQ(tree.cell_buffer[e->owner[i]].level, tree.max_depth - c.depth) << c.r.x0;
        }
        EXPECT_EQ(tree.total_cells_used, c.groups) << c.r.x0;
        EXPECT_EQ(tree.free_cells_size, freeCells - 4 * c.groups);
        tree.erase(e);
        EXPECT_EQ(tree.total_cells_used, 0) << c.r.x0;
        EXPECT_EQ(tree.free_cells_size, freeCells);
        EXPECT_EQ(e->type, -1);
        EXPECT_EQ(tree.grid[0].children, Tree::INVALID_INDEX);
    }
}

TEST_F(TreeTest, ObjectOnATopCellCornerIsFoundOnceFromEverySide)
{
    // 2 x 2 top cells of 16; the object straddles the middle corner.
    tree.create(0.0f, 0.0f, 32.0f, 32.0f, 1.0f, 16.0f, 32);
    ASSERT_EQ(tree.grid_size_x, 2);
    Tree::entry_data* e = tree.insert(Obj(1), 0, 15.5f, 15.5f, 16.5f, 16.5f);
    EXPECT_EQ(e->owner_size, 4);
    tree.insert(Obj(2), 0, 1.0f, 30.0f, 1.5f, 30.5f); // far away, deep

    const ::Rect queries[] = {
        {10.0f, 10.0f, 15.8f, 15.8f}, {16.2f, 16.2f, 20.0f, 20.0f}, {16.2f, 0.0f, 31.0f, 15.9f},
        {0.0f, 0.0f, 32.0f, 32.0f},   {15.9f, 15.9f, 16.1f, 16.1f}, {15.0f, 16.1f, 15.9f, 25.0f},
    };
    for (const ::Rect& q : queries)
    {
        const std::vector<int> ids = Rect(q.x0, q.y0, q.x1, q.y1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 1), 1) << q.x0 << "," << q.y0;
    }
    // A query crossing a top-cell edge reaches the deep cells beside it.
    EXPECT_EQ(Rect(0.0f, 29.0f, 17.0f, 31.0f), (std::vector<int>{2}));
    // Outside the area nothing is found, even next to filed objects.
    EXPECT_TRUE(Rect(-10.0f, 29.0f, -1.0f, 31.0f).empty());
    EXPECT_TRUE(Rect(33.0f, 0.0f, 40.0f, 40.0f).empty());

    // The point query walks one path, top cell first.
    std::vector<Tree::entry_data*> at;
    tree.intersect_point(16.2f, 15.8f, [&](Tree::entry_data* x) {
        at.push_back(x);
        return true;
    });
    EXPECT_EQ(Ids(at), (std::vector<int>{1}));
}

TEST_F(TreeTest, FullArrayStopsTheQueryAndWarnsOncePerRun)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    tree.create(0.0f, 0.0f, 32.0f, 32.0f, 1.0f, 16.0f, 32);
    for (int i = 0; i < 5; i++)
    {
        tree.insert(Obj(i), 0, 10.0f + f32(i), 10.0f, 0.3f);
    }
    Tree::entry_data* out[3] = {};
    s32 n = 0;
    const std::string first = CapturePrinted([&] { n = tree.intersect_rect(out, 3, 0.0f, 0.0f, 31.0f, 31.0f); });
    EXPECT_EQ(n, 3);
    EXPECT_NE(first.find("There are more than 3 triggers around the player/enemy. Not all triggers will work!"),
              std::string::npos);
    const std::string second = CapturePrinted([&] { n = tree.intersect_circle(out, 3, 12.0f, 10.0f, 5.0f); });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(second.find("triggers"), std::string::npos);

    Tree::entry_data* all[8] = {};
    EXPECT_EQ(tree.intersect_rect(all, 8, 0.0f, 0.0f, 31.0f, 31.0f), 5);
}

TEST_F(TreeTest, SearchStampWrapsAndResetsEveryEntry)
{
    tree.create(0.0f, 0.0f, 32.0f, 32.0f, 1.0f, 16.0f, 32);
    tree.insert(Obj(0), 0, 15.5f, 15.5f, 16.5f, 16.5f); // in four cells
    Tree::entry_data* far = tree.insert(Obj(1), 0, 2.0f, 2.0f, 3.0f, 3.0f);

    tree.current_searchid = 0xFFFE;
    EXPECT_EQ(Rect(10.0f, 10.0f, 20.0f, 20.0f), (std::vector<int>{0}));
    EXPECT_EQ(tree.current_searchid, 0xFFFF);
    EXPECT_EQ(Rect(10.0f, 10.0f, 20.0f, 20.0f), (std::vector<int>{0}));
    EXPECT_EQ(tree.current_searchid, 1);
    EXPECT_EQ(far->searchid, 0);
    EXPECT_EQ(Rect(0.0f, 0.0f, 31.0f, 31.0f).size(), 2u);
}

TEST_F(TreeTest, SegmentWalk)
{
    // 4 x 4 top cells of 10, cells down to 1.25 (depth 3).
    tree.create(0.0f, 0.0f, 40.0f, 40.0f, 1.25f, 10.0f, 32);
    ASSERT_EQ(tree.grid_size_x, 4);
    tree.insert(Obj(0), 0, 0.5f, 5.0f, 1.0f, 5.5f);     // first column
    tree.insert(Obj(1), 0, 5.0f, 0.5f, 5.5f, 1.0f);     // first row
    tree.insert(Obj(2), 0, 38.5f, 25.0f, 39.0f, 25.5f); // last column
    tree.insert(Obj(3), 0, 0.5f, 10.5f, 9.5f, 19.5f);   // the top cell above the corner (10, 10)
    tree.insert(Obj(4), 0, 10.5f, 0.5f, 19.5f, 9.5f);   // the one right of it

    struct Case
    {
        ::Rect seg;
        bool found[5];
    };
    const Case cases[] = {
        // Towards -x (and -y), ending inside the first column (row).
        {{35.0f, 5.2f, 0.7f, 5.2f}, {true, false, false, false, true}},
        {{5.2f, 35.0f, 5.2f, 0.7f}, {false, true, false, true, false}},
        {{35.0f, 5.2f, -20.0f, 5.2f}, {true, false, false, false, true}},
        // A start clipped onto the far edge begins in the last column.
        {{60.0f, 25.2f, 30.0f, 25.2f}, {false, false, true, false, false}},
        {{45.0f, 25.2f, 38.0f, 25.2f}, {false, false, true, false, false}},
        // Wholly outside: nothing.
        {{-5.0f, -5.0f, 50.0f, -1.0f}, {false, false, false, false, false}},
        {{41.0f, 0.0f, 45.0f, 30.0f}, {false, false, false, false, false}},
        {{-10.0f, 5.0f, 5.0f, -10.0f}, {false, false, false, false, false}},
        // Through the corner (10, 10) exactly: the walk steps in y first.
        {{5.0f, 5.0f, 25.0f, 25.0f}, {false, false, false, true, false}},
        {{25.0f, 25.0f, 5.0f, 5.0f}, {false, false, false, false, true}},
    };
    for (const Case& c : cases)
    {
        const std::vector<int> ids = Line(c.seg.x0, c.seg.y0, c.seg.x1, c.seg.y1);
        for (int i = 0; i < 5; i++)
        {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), i), c.found[i] ? 1 : 0)
                << "object " << i << " segment " << c.seg.x0 << "," << c.seg.y0 << " to " << c.seg.x1 << ","
                << c.seg.y1;
        }
    }
}

// Segment against rectangle (closed), by clipping.
bool SegmentHits(const Rect& s, const Rect& r)
{
    f32 t0 = 0.0f;
    f32 t1 = 1.0f;
    const f32 d[2] = {s.x1 - s.x0, s.y1 - s.y0};
    const f32 p[2] = {s.x0, s.y0};
    const f32 lo[2] = {r.x0, r.y0};
    const f32 hi[2] = {r.x1, r.y1};
    for (int a = 0; a < 2; a++)
    {
        if (d[a] == 0.0f)
        {
            if (p[a] < lo[a] || p[a] > hi[a])
            {
                return false;
            }
            continue;
        }
        f32 ta = (lo[a] - p[a]) / d[a];
        f32 tb = (hi[a] - p[a]) / d[a];
        if (ta > tb)
        {
            std::swap(ta, tb);
        }
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return t0 <= t1;
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x0 <= b.x1 && a.x1 >= b.x0 && a.y0 <= b.y1 && a.y1 >= b.y0;
}

TEST_F(TreeTest, RandomWorkMatchesABruteForceList)
{
    // 8 x 4 top cells of 15 over 120 x 60, cells down to 0.5.
    tree.create(0.0f, 0.0f, 100.0f, 60.0f, 0.5f, 10.0f, 256);
    ASSERT_EQ(tree.grid_size_x, 8);
    ASSERT_EQ(tree.grid_size_y, 4);
    ASSERT_FLOAT_EQ(tree.cell_size[0], 15.0f);
    const s32 freeCells = tree.free_cells_size;

    std::mt19937 rng(1234);
    auto uni = [&](f32 a, f32 b) { return std::uniform_real_distribution<f32>(a, b)(rng); };
    auto rect = [&](f32 maxw) {
        const f32 w = uni(0.0f, maxw) * uni(0.0f, 1.0f);
        const f32 h = uni(0.0f, w);
        const f32 x = uni(0.0f, 120.0f - w);
        const f32 y = uni(0.0f, 60.0f - h);
        return ::Rect{x, y, x + w, y + h};
    };

    std::map<Tree::entry_data*, ::Rect> live;
    // Room for one more object across a top-cell corner at the deepest
    // depth (four paths of child groups).
    auto room = [&] { return !tree.full() && tree.free_cells_size >= 16 * (tree.max_depth + 1); };
    std::string printed;
    for (int round = 0; round < 1500; round++)
    {
        const int op = int(rng() % 4);
        if ((op <= 1 || live.empty()) && room())
        {
            const ::Rect r = rect(15.0f);
            Tree::entry_data* e = nullptr;
            printed += CapturePrinted([&] { e = tree.insert(Obj(round % 64), round, r.x0, r.y0, r.x1, r.y1); });
            ASSERT_NE(e, nullptr);
            ASSERT_EQ(live.count(e), 0u);
            live[e] = r;
        }
        else if (op == 2 && !live.empty())
        {
            auto it = std::next(live.begin(), long(rng() % live.size()));
            printed += CapturePrinted([&] { tree.erase(it->first); });
            live.erase(it);
        }
        else if (!live.empty() && room())
        {
            auto it = std::next(live.begin(), long(rng() % live.size()));
            const f32 radius = uni(0.0f, 7.0f);
            const f32 x = uni(radius, 120.0f - radius);
            const f32 y = uni(radius, 60.0f - radius);
            printed += CapturePrinted([&] { tree.move(it->first, x, y, radius); });
            it->second = {x - radius, y - radius, x + radius, y + radius};
        }

        // Every kind of query reports each truly met object exactly once,
        // and nothing farther than a top cell away.
        const ::Rect q = rect(40.0f);
        std::multiset<Tree::entry_data*> got;
        tree.intersect_rect(q.x0, q.y0, q.x1, q.y1, [&](Tree::entry_data* e) {
            got.insert(e);
            return true;
        });
        const ::Rect grown = {q.x0 - 15.0f, q.y0 - 15.0f, q.x1 + 15.0f, q.y1 + 15.0f};
        for (Tree::entry_data* e : got)
        {
            ASSERT_EQ(got.count(e), 1u);
            ASSERT_EQ(live.count(e), 1u);
            EXPECT_TRUE(Overlap(live[e], grown));
        }
        for (const auto& [e, r] : live)
        {
            if (Overlap(r, q))
            {
                ASSERT_EQ(got.count(e), 1u) << "round " << round;
            }
        }

        const f32 px = uni(0.0f, 120.0f);
        const f32 py = uni(0.0f, 60.0f);
        std::multiset<Tree::entry_data*> at;
        tree.intersect_point(px, py, [&](Tree::entry_data* e) {
            at.insert(e);
            return true;
        });
        for (const auto& [e, r] : live)
        {
            if (Overlap(r, {px, py, px, py}))
            {
                ASSERT_EQ(at.count(e), 1u) << "round " << round;
            }
        }

        const ::Rect seg = {uni(-20.0f, 140.0f), uni(-20.0f, 80.0f), uni(-20.0f, 140.0f), uni(-20.0f, 80.0f)};
        std::multiset<Tree::entry_data*> crossed;
        tree.intersect_line(seg.x0, seg.y0, seg.x1, seg.y1, [&](Tree::entry_data* e) {
            crossed.insert(e);
            return true;
        });
        for (Tree::entry_data* e : crossed)
        {
            ASSERT_EQ(crossed.count(e), 1u);
        }
        for (const auto& [e, r] : live)
        {
            // A hair of slack: the walk's cells are found in float.
            const ::Rect shrunk = {r.x0 + 1e-3f, r.y0 + 1e-3f, r.x1 - 1e-3f, r.y1 - 1e-3f};
            if (shrunk.x0 <= shrunk.x1 && shrunk.y0 <= shrunk.y1 && SegmentHits(seg, shrunk))
            {
                ASSERT_EQ(crossed.count(e), 1u)
                    << "round " << round << " segment " << seg.x0 << "," << seg.y0 << " to " << seg.x1 << "," << seg.y1;
            }
        }
    }
    // No invariant was reported broken along the way.
    EXPECT_EQ(printed, "");

    for (const auto& [e, r] : live)
    {
        tree.erase(e);
    }
    EXPECT_EQ(tree.total_cells_used, 0);
    EXPECT_EQ(tree.free_cells_size, freeCells);
    tree.clear();
    EXPECT_FALSE(tree.full());
}

TEST_F(TreeTest, FullWhenEntriesOrTheCellReserveRunOut)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Eight entries, 32 cells besides the top cell, a reserve of 20.
    tree.create(0.0f, 0.0f, 16.0f, 16.0f, 1.0f, 16.0f, 8);
    EXPECT_EQ(tree.safety_free_cells_size, 20);
    EXPECT_FALSE(tree.full());
    tree.insert(Obj(0), 0, 1.0f, 1.0f, 1.2f, 1.2f); // depth 4: four groups
    EXPECT_TRUE(tree.full());                       // 16 cells left
    tree.clear();
    for (int i = 0; i < 8; i++)
    {
        tree.insert(Obj(i), 0, 0.0f, 0.0f, 15.0f, 15.0f);
    }
    EXPECT_TRUE(tree.full()); // no entry left
    Tree::entry_data* extra = nullptr;
    const std::string printed = CapturePrinted([&] { extra = tree.insert(Obj(2), 0, 1.0f, 1.0f, 2.0f, 2.0f); });
    EXPECT_EQ(extra, nullptr);
    EXPECT_NE(printed.find("Ran out of free entries"), std::string::npos);

    // With too few cells for the path down, the groups split on the way
    // are given back rather than left empty.
    tree.create(0.0f, 0.0f, 16.0f, 16.0f, 1.0f, 16.0f, 1); // one group
    const std::string out = CapturePrinted([&] { tree.insert(Obj(0), 0, 1.0f, 1.0f, 1.2f, 1.2f); });
    EXPECT_NE(out.find("Ran out of free cells"), std::string::npos);
    EXPECT_EQ(out.find("any_layer_empty"), std::string::npos);
    EXPECT_EQ(tree.total_cells_used, 0);
    EXPECT_EQ(tree.free_cells_size, 4);
}
} // namespace
