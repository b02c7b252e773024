// The walk of a collision tree along a capsule.

#include "RpCollTreeCapsule.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Leaves = std::vector<std::pair<int, int>>; // (first, count) in visiting order

void Collect(RwInt32 count, RwInt32 first, void* data)
{
    static_cast<Leaves*>(data)->emplace_back(first, count);
}

Leaves Walk(RpCollTree& t, RwV3d a, RwV3d b, RwReal r)
{
    Leaves out;
    const RwLine line{a, b};
    RpCollTreeForAllCapsuleIntsec(&t, &line, r, Collect, &out);
    return out;
}

RpCollSector Leaf(RwUInt16 first, RwUInt8 count)
{
    return RpCollSector{0, count, first, 0.0f};
}
RpCollSector Split(RwUInt16 index)
{
    return RpCollSector{0, rpCOLLSECTORCONTENTSSPLIT, index, 0.0f};
}
// A split along `axis` (0 x, 1 y, 2 z): left child up to `l`, right
// child from `r`.
RpCollSplit SplitOf(int axis, RpCollSector left, f32 l, RpCollSector right, f32 r)
{
    left.type = RwUInt8(axis << 2);
    left.value = l;
    right.value = r;
    return RpCollSplit{left, right};
}

RpCollTree TreeOf(std::vector<RpCollSplit>& splits, RwUInt16 entries)
{
    RpCollTree t{};
    t.bbox.sup = RwV3d{10, 10, 10};
    t.bbox.inf = RwV3d{-10, -10, -10};
    t.numEntries = entries;
    t.numSplits = RwUInt16(splits.size());
    t.splits = splits.empty() ? nullptr : splits.data();
    return t;
}

TEST(CollTreeCapsule, TreeWithoutSplitsIsOneLeafReachedUpToTheGrownBox)
{
    std::vector<RpCollSplit> none;
    RpCollTree t = TreeOf(none, 7);
    EXPECT_EQ(Walk(t, {-20, 0, 0}, {20, 0, 0}, 1), (Leaves{{0, 7}}));
    // Touching the grown box on a face still counts; beyond it nothing.
    EXPECT_EQ(Walk(t, {-20, 11, 0}, {20, 11, 0}, 1), (Leaves{{0, 7}}));
    EXPECT_EQ(Walk(t, {-20, 11.01f, 0}, {20, 11.01f, 0}, 1), Leaves{});
    EXPECT_EQ(Walk(t, {-20, 0, -20}, {20, 0, -12}, 1), Leaves{});    // slanted, passes by
    EXPECT_EQ(Walk(t, {11, 0, 0}, {11, 0, 0}, 1), (Leaves{{0, 7}})); // a point on the grown face
    EXPECT_EQ(Walk(t, {-30, 0, 0}, {-12, 0, 0}, 1), Leaves{});       // stops short
}

// x split at 0: left leaf A (entries 0-1); right a split at 5: leaves B
// (2-3) and C (4-5).
struct ThreeLeaves
{
    std::vector<RpCollSplit> splits{SplitOf(0, Leaf(0, 2), 0, Split(1), 0), SplitOf(0, Leaf(2, 2), 5, Leaf(4, 2), 5)};
    RpCollTree tree = TreeOf(splits, 6);
};

TEST(CollTreeCapsule, LeavesComeFrontToBackAndOnlyWhereTheCapsuleReaches)
{
    ThreeLeaves f;
    const Leaves A{{0, 2}}, B{{2, 2}}, C{{4, 2}};
    struct Case
    {
        const char* what;
        RwV3d a, b;
        f32 r;
        Leaves want;
    } cases[] = {
        {"left to right", {-9, 0, 0}, {9, 0, 0}, 0.5f, {A[0], B[0], C[0]}},
        {"right to left", {9, 0, 0}, {-9, 0, 0}, 0.5f, {C[0], B[0], A[0]}},
        {"only the far right", {6, 0, 0}, {9, 0, 0}, 0.5f, C},
        {"the radius reaches across a split", {5.4f, 0, 0}, {9, 0, 0}, 0.5f, {B[0], C[0]}},
        {"but not further", {5.6f, 0, 0}, {9, 0, 0}, 0.5f, C},
        {"parallel to the split axis' planes", {2, -9, 0}, {2, 9, 0}, 0.5f, B},
        {"parallel, straddling a split", {-0.2f, -9, 0}, {-0.2f, 9, 0}, 0.5f, {B[0], A[0]}},
        {"a point", {2, 0, 0}, {2, 0, 0}, 0.5f, B},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Walk(f.tree, c.a, c.b, c.r), c.want) << c.what;
    }
}

TEST(CollTreeCapsule, OverlappingChildrenAreBothVisitedNearFirst)
{
    // Left child up to x = 1, right child from x = -1.
    std::vector<RpCollSplit> s{SplitOf(0, Leaf(0, 1), 1, Leaf(1, 1), -1)};
    RpCollTree t = TreeOf(s, 2);
    EXPECT_EQ(Walk(t, {-0.5f, 0, 0}, {0.5f, 0, 0}, 0.1f), (Leaves{{0, 1}, {1, 1}}));
    EXPECT_EQ(Walk(t, {0.5f, 0, 0}, {-0.5f, 0, 0}, 0.1f), (Leaves{{1, 1}, {0, 1}}));
}

// A chain of splits whose near (left) child is the next split and whose
// far child is a leaf, both in reach: one more pending node per level.
std::vector<RpCollSplit> Chain(int depth)
{
    std::vector<RpCollSplit> s;
    for (int i = 0; i < depth; i++)
    {
        const RpCollSector left = i + 1 < depth ? Split(RwUInt16(i + 1)) : Leaf(RwUInt16(depth), 1);
        s.push_back(SplitOf(0, left, 10, Leaf(RwUInt16(i), 1), -10));
    }
    return s;
}

TEST(CollTreeCapsule, ATreeDeeperThanTheStackEndsTheWalkInsteadOfOverrunning)
{
    std::vector<RpCollSplit> deep = Chain(40);
    RpCollTree t = TreeOf(deep, 41);
    EXPECT_LT(Walk(t, {-1, 0, 0}, {1, 0, 0}, 0.5f).size(), 41u);

    // 30 levels fit: every leaf, the deepest first.
    std::vector<RpCollSplit> fits = Chain(30);
    RpCollTree ok = TreeOf(fits, 31);
    const Leaves all = Walk(ok, {-1, 0, 0}, {1, 0, 0}, 0.5f);
    ASSERT_EQ(all.size(), 31u);
    EXPECT_EQ(all.front(), std::make_pair(30, 1));
    EXPECT_EQ(all.back(), std::make_pair(0, 1));
}
} // namespace
