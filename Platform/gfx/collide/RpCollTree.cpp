// Collision trees of the collision plug-in.

#include "RpCollTree.h"

#include "RpGeometry.h"
#include "RwKit.h"

#include <cmath>

// Builds, checks, attaches and frees the collision trees that RpIntersection.cpp walks.
// rpCollTreeCreate allocates a tree to be filled in, rpCollTreeCheck then tests it against the
// triangle count of its owner, and rpCollisionGeometrySetTree hands it to a geometry. From then on
// the geometry owns the tree, and the getter lends out the pointer. The walk sizes its stack and
// narrows leaf counts by the limits checked here, so the check belongs before the first walk.
RpCollTree* RpCollisionGeometryGetTree(const RpGeometry* geometry)
{
    return geometry ? geometry->collTree : nullptr;
}

// A pointer whose array is not wanted is never assigned, so this relies on rwKitMalloc returning
// zeroed memory.
RpCollTree* rpCollTreeCreate(RwUInt16 numEntries, RwUInt16 numSplits, bool withMap)
{
    RpCollTree* t = static_cast<RpCollTree*>(rwKitMalloc(sizeof(RpCollTree)));
    if (!t)
    {
        return nullptr;
    }
    t->numEntries = numEntries;
    t->numSplits = numSplits;
    bool ok = true;
    if (numSplits)
    {
        t->splits = static_cast<RpCollSplit*>(rwKitMalloc(RwUInt32(numSplits) * RwUInt32(sizeof(RpCollSplit))));
        ok = t->splits != nullptr;
    }
    if (ok && withMap && numEntries)
    {
        t->map = static_cast<RwUInt16*>(rwKitMalloc(RwUInt32(numEntries) * 2u));
        ok = t->map != nullptr;
    }
    if (!ok)
    {
        // The splits may already be allocated when the map fails, so the whole tree is released.
        rpCollTreeDestroy(t);
        return nullptr;
    }
    return t;
}

void rpCollTreeDestroy(RpCollTree* tree)
{
    if (tree)
    {
        rwKitFree(tree->splits);
        rwKitFree(tree->map);
        rwKitFree(tree);
    }
}

namespace
{
// Checks one sector of split `parent` (-1 for the root) at the given depth.
// `seen` marks the splits reached so far: a split reached twice would make
// walks visit its leaves twice (and checking shared subtrees exponential).
const char* CheckSector(const RpCollTree* t, const RpCollSector& s, RwInt32 parent, RwInt32 depth, RwUInt8* seen)
{
    if (s.contents == rpCOLLSECTORCONTENTSSPLIT)
    {
        // This test must come first, because the index is used below on both seen and splits.
        if (s.index >= t->numSplits)
        {
            return "split index outside the tree";
        }
        // Children come after their parent, so no walk can loop.
        if (RwInt32(s.index) <= parent)
        {
            return "split refers back to an earlier split";
        }
        // The root split has depth 0, so splits at depths 0 to 31 pass.
        if (depth >= rpCOLLTREEMAXDEPTH)
        {
            return "tree deeper than 32 levels";
        }
        if (seen[s.index])
        {
            return "split reached twice";
        }
        seen[s.index] = 1;
        const RpCollSplit& sp = t->splits[s.index];
        if ((sp.leftSector.type & 0xC) == 0xC)
        {
            return "bad split axis";
        }
        // A NaN would fail both comparisons of a walk and silently hide a child.
        if (!std::isfinite(sp.leftSector.value) || !std::isfinite(sp.rightSector.value))
        {
            return "split value not a number";
        }
        const char* e = CheckSector(t, sp.leftSector, s.index, depth + 1, seen);
        return e ? e : CheckSector(t, sp.rightSector, s.index, depth + 1, seen);
    }
    // The sum is widened so that it cannot wrap at 16 bits. With 10 entries, a leaf of 3 starting
    // at 8 ends at 11 and is refused.
    if (RwUInt32(s.index) + s.contents > t->numEntries)
    {
        return "leaf entries outside the tree";
    }
    return nullptr;
}
} // namespace

const char* rpCollTreeCheck(const RpCollTree* t, RwInt32 numTriangles)
{
    const RwBBox& b = t->bbox;
    // Written as a negated test so that NaN bounds are refused too.
    if (!(b.inf.x <= b.sup.x && b.inf.y <= b.sup.y && b.inf.z <= b.sup.z))
    {
        return "box upside down";
    }
    if (RwInt32(t->numEntries) != numTriangles)
    {
        return "entry count differs from the triangle count";
    }
    for (RwUInt32 i = 0; t->map && i < t->numEntries; i++)
    {
        if (t->map[i] >= numTriangles)
        {
            return "map names a triangle that does not exist";
        }
    }
    if (t->numSplits == 0)
    {
        return t->numEntries > rpCOLLSECTORMAXLEAFENTRIES ? "leaf of more than 254 entries" : nullptr;
    }
    // Recursion depth is bounded by the depth check (32).
    RwUInt8* seen = static_cast<RwUInt8*>(rwKitMalloc(t->numSplits));
    if (!seen)
    {
        return "out of memory";
    }
    // A made-up sector pointing at split 0 starts the recursion; parent -1 lets index 0 pass the
    // order test.
    const RpCollSector root{0, rpCOLLSECTORCONTENTSSPLIT, 0, 0.0f};
    const char* e = CheckSector(t, root, -1, 0, seen);
    rwKitFree(seen);
    return e;
}

void rpCollisionGeometrySetTree(RpGeometry* geometry, RpCollTree* tree)
{
    // Setting the same tree again must not free it. A null tree just drops the old one.
    if (geometry->collTree != tree)
    {
        rpCollTreeDestroy(geometry->collTree);
    }
    geometry->collTree = tree;
}
