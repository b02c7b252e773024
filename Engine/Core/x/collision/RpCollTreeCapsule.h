#ifndef RPCOLLTREECAPSULE_H
#define RPCOLLTREECAPSULE_H

// The walk of a model's collision tree along a capsule (a sphere swept
// along a segment): every leaf whose region comes within the radius of the
// segment is reported, roughly front to back along the segment. The
// callback does the exact tests of the leaf's entries.

#include "RpCollTree.h"
#include "RwTypes.h"

// Reports one leaf: its entry count, its first entry index and the user
// data. Entry indices go through the tree's map (when it has one) to
// triangles; that is the callback's business.
typedef void (*RpCollTreeCapsuleCallBack)(RwInt32 numEntries, RwInt32 firstEntry, void* data);

enum
{
    rpCOLLSECTORCAPSULEITSTACK = 33 // pending nodes of a tree at most 32 levels deep
};

struct RpCollSectorCapsuleIt
{
    RpCollTree* tree;
    RwV3d start;
    RwV3d delta; // end - start
    RwV3d recip; // per axis 1 / delta, 0 where delta is 0
    RwReal radius;
    RpCollSector dummy; // the root: the root split, or the only leaf
    RpCollSectorLineItNodeInfo stack[rpCOLLSECTORCAPSULEITSTACK];
    RpCollSectorLineItNodeInfo* curr; // one past the top pending node
};

// Walks the tree; the callback sees every leaf the capsule reaches.
void RpCollTreeForAllCapsuleIntsec(RpCollTree* tree, const RwLine* line, RwReal radius,
                                   RpCollTreeCapsuleCallBack callBack, void* data);

// The walk's steps.
void _rpCollSectorCapsuleItInitMacro(RpCollSectorCapsuleIt& it, RpCollTree* tree, const RwLine& line, RwReal radius);
// Takes the next pending node down to a leaf; false when the walk is over
// (or a node it cannot hold was met).
bool _rpCollSectorCapsuleItFindNextEntriesMacro(RpCollSectorCapsuleIt& it, RwUInt16& first, RwUInt16& count);

#endif
