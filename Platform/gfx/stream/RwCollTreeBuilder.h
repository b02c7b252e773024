#ifndef RWCOLLTREEBUILDER_H
#define RWCOLLTREEBUILDER_H

// Builder of collision trees for the stream writer (data tools and tests):
// median splits along the longest axis of the triangles' centres, down to
// leaves of at most 4 entries, splits numbered depth first (a parent before
// its children), with the map from entries to triangles
// (docs/formats.md, "Collision tree").

#include "RpCollTree.h"
#include "RpGeometry.h"

#include <vector>

// A tree as the writer emits it; written as given (tests damage it on
// purpose).
struct RwCollTreeData
{
    RwBBox bbox{};
    RwUInt16 numEntries = 0;
    std::vector<RpCollSplit> splits; // numSplits = splits.size()
    bool hasMap = true;
    std::vector<RwUInt16> map;
};

class CollTreeBuilder
{
public:
    static constexpr RwUInt32 kLeafEntries = 4;

    // A tree over the triangles (at most 65535) of the given vertices.
    static RwCollTreeData Build(const std::vector<RwV3d>& positions, const std::vector<RpTriangle>& triangles);
};

#endif
