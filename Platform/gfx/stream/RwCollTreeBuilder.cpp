// Builder of collision trees (data tools and tests).

#include "RwCollTreeBuilder.h"

#include <algorithm>
#include <cmath>

namespace
{
// Axis 0 is x, 1 is y, and every other value reads z, so callers keep to 0..2.
RwReal Coord(const RwV3d& v, int a)
{
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

struct Builder
{
    const std::vector<RwV3d>& pos;
    const std::vector<RpTriangle>& tris;
    // Refers to the caller's map and is permuted in place, so it ends up as the finished
    // entry-to-triangle map.
    std::vector<RwUInt16>& order; // entry -> triangle
    std::vector<RpCollSplit>& splits;

    RwReal Centre(RwUInt16 t, int a) const
    {
        const RpTriangle& tri = tris[t];
        return (Coord(pos[tri.vertIndex[0]], a) + Coord(pos[tri.vertIndex[1]], a) + Coord(pos[tri.vertIndex[2]], a)) /
               3.0f;
    }

    // Largest (or smallest) vertex coordinate of the entries [lo, hi).
    RwReal Extreme(RwUInt32 lo, RwUInt32 hi, int a, bool largest) const
    {
        // Starting from the opposite infinity lets the first vertex replace it. Node() asks only
        // for halves of at least two entries, so the infinity is not returned from there.
        RwReal v = largest ? -INFINITY : INFINITY;
        for (RwUInt32 e = lo; e < hi; e++)
        {
            for (RwUInt16 vi : tris[order[e]].vertIndex)
            {
                const RwReal c = Coord(pos[vi], a);
                v = largest ? std::fmax(v, c) : std::fmin(v, c);
            }
        }
        return v;
    }

    // The sector for the entries [lo, hi): a leaf, or a new split.
    RpCollSector Node(RwUInt32 lo, RwUInt32 hi)
    {
        if (hi - lo <= CollTreeBuilder::kLeafEntries)
        {
            // For a leaf, contents is the entry count and index the first entry. The zero type and
            // value are placeholders that the parent call overwrites.
            return RpCollSector{0, RwUInt8(hi - lo), RwUInt16(lo), 0.0f};
        }
        // Longest axis of the centres; median along it.
        int axis = 0;
        // Below any real extent, so axis 0 is chosen even when all centres coincide; on a tie the
        // earlier axis stays.
        RwReal best = -1.0f;
        for (int a = 0; a < 3; a++)
        {
            RwReal mn = INFINITY, mx = -INFINITY;
            for (RwUInt32 e = lo; e < hi; e++)
            {
                const RwReal c = Centre(order[e], a);
                mn = std::fmin(mn, c);
                mx = std::fmax(mx, c);
            }
            if (mx - mn > best)
            {
                best = mx - mn;
                axis = a;
            }
        }
        // Halving by count, not by position, makes the recursion end even for identical centres: 5
        // entries give 2 and 3.
        const RwUInt32 mid = lo + (hi - lo) / 2;
        std::nth_element(order.begin() + lo, order.begin() + mid, order.begin() + hi,
                         [&](RwUInt16 x, RwUInt16 y) { return Centre(x, axis) < Centre(y, axis); });
        // The slot is taken before the recursion, so a parent's number is below its children's.
        // The split is built in a local and stored by index, because the recursive push_back calls
        // may move the vector.
        const RwUInt16 index = RwUInt16(splits.size());
        splits.push_back(RpCollSplit{});
        const RwUInt8 type = RwUInt8(axis * 4);
        RpCollSplit split;
        split.leftSector = Node(lo, mid);
        split.rightSector = Node(mid, hi);
        // Both sides carry this split's axis (0, 4 or 8), replacing the type a child split
        // returned for its own axis.
        split.leftSector.type = type;
        split.rightSector.type = type;
        // Bounds come from whole triangles, not centres, so the left maximum can lie beyond the
        // right minimum.
        split.leftSector.value = Extreme(lo, mid, axis, true);
        split.rightSector.value = Extreme(mid, hi, axis, false);
        splits[index] = split;
        return RpCollSector{type, rpCOLLSECTORCONTENTSSPLIT, index, 0.0f};
    }
};
} // namespace

RwCollTreeData CollTreeBuilder::Build(const std::vector<RwV3d>& positions, const std::vector<RpTriangle>& triangles)
{
    RwCollTreeData d;
    d.numEntries = RwUInt16(triangles.size());
    d.map.resize(triangles.size());
    for (size_t i = 0; i < triangles.size(); i++)
    {
        d.map[i] = RwUInt16(i);
    }
    if (!positions.empty())
    {
        RwV3d lo = positions[0], hi = positions[0];
        for (const RwV3d& v : positions)
        {
            lo = RwV3d{std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z)};
            hi = RwV3d{std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z)};
        }
        d.bbox = RwBBox{hi, lo};
    }
    if (triangles.size() > kLeafEntries)
    {
        Builder b{positions, triangles, d.map, d.splits};
        // The root's sector is dropped: the root is splits[0].
        b.Node(0, RwUInt32(triangles.size()));
    }
    return d;
}
