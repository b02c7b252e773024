#ifndef RPCOLLTREE_H
#define RPCOLLTREE_H

// Collision trees (collision plug-in). A tree sorts a geometry's (or a
// world sector's) triangles, its "entries", into leaves of a binary tree of
// axis-aligned splits. The game walks trees itself, so the records below
// keep the exact layout it reads:
//
// - a split is 16 bytes: the left sector, then the right sector;
// - a sector is 8 bytes: `type`, `contents` (0xFF: the sector is another
//   split, whose index in `splits` is `index`; otherwise the number of
//   entries of a leaf starting at entry `index`), `value`;
// - in a split, bits 2-3 of the left sector's `type` give the split axis as
//   the byte offset of the coordinate in a vector (0 x, 4 y, 8 z); the left
//   `value` is the largest coordinate of the left child along the axis and
//   the right `value` the smallest of the right child (children may overlap);
// - `map`, when present, gives the triangle index of each entry; without it
//   entry i is triangle i;
// - a tree without splits is one leaf holding all `numEntries` entries.
//
// Trees come from the stream (read with the geometry or sector that owns
// them) and are checked there: children and leaves inside the arrays, each
// child split after its parent, at most 32 levels, leaves of at most 254
// entries, map entries naming existing triangles.

#include "RwTypes.h"

struct RpGeometry;

struct RpCollSector
{
    RwUInt8 type;
    RwUInt8 contents;
    RwUInt16 index;
    RwReal value;
};
static_assert(sizeof(RpCollSector) == 8);

// One split: left then right sector (name project).
struct RpCollSplit
{
    RpCollSector leftSector;
    RpCollSector rightSector;
};
static_assert(sizeof(RpCollSplit) == 16);

struct RpCollTree
{
    RwBBox bbox; // sup, then inf
    RwUInt16 numEntries;
    RwUInt16 numSplits;
    RpCollSplit* splits;
    RwUInt16* map; // null: entry i is triangle i
};

// A pending node of a tree walk along a segment: the sector and the range
// [pa, pb] of the segment parameter that still needs testing in it.
struct RpCollSectorLineItNodeInfo
{
    RpCollSector* sector;
    RwReal pa;
    RwReal pb;
};

enum
{
    rpCOLLSECTORCONTENTSSPLIT = 0xFF, // project names
    rpCOLLSECTORMAXLEAFENTRIES = 254,
    rpCOLLTREEMAXDEPTH = 32
};

// The geometry's collision tree, or null when it carries none (project).
RpCollTree* RpCollisionGeometryGetTree(const RpGeometry* geometry);

// Inside the kit (stream reader, geometry destruction).
// A tree with room for the given splits and, when asked, a map; fields
// zeroed. Null when out of memory.
RpCollTree* rpCollTreeCreate(RwUInt16 numEntries, RwUInt16 numSplits, bool withMap);
void rpCollTreeDestroy(RpCollTree* tree);
// Null when the tree is sound for an owner of numTriangles triangles,
// else what is wrong with it.
const char* rpCollTreeCheck(const RpCollTree* tree, RwInt32 numTriangles);
// Hands the tree to the geometry (which destroys it with itself); a tree
// it had before is destroyed.
void rpCollisionGeometrySetTree(RpGeometry* geometry, RpCollTree* tree);

#endif
