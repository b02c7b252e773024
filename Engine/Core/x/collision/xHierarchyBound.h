#ifndef XHIERARCHYBOUND_H
#define XHIERARCHYBOUND_H

// Hierarchy bounds: precise hit tests on animated characters. One master
// sphere around the whole body and a short list of node spheres, each tied
// to a bone and carrying a small user value that the owner reads back when
// that node is hit. The owner sizes the record from a table of init data,
// writes the spheres' world centres every frame before testing, and tests
// swept spheres (moving attacks) against it: the master first, then the
// nodes in order, the first node hit winning.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct xSweptSphere;

// One row of an owner's table. A table ends with the first row whose bone
// is below -1 (-1 itself is a valid row: a node tied to no bone).
struct xHierarchyBoundInitData
{
    s8 bone;
    f32 radius;
    u16 userData;
};

struct xHierarchyNode
{
    xSphere sphere;
    u16 userData;
    s8 bone;
};

// Development tweak-menu state.
struct xHierarchTweakInfo
{
    const char** boneNames; // null-terminated, or null
    u8 lastCount;           // the count the entry tweaks exist for
    s8 hilight;             // node selected in the menu, -1 for none
    s8 boneCount;
    u8 rootSelected; // nonzero while a master tweak is selected
};

struct xHierarchyBound
{
    xSphere master;
    xHierarchyNode* nodes; // maxCount nodes on the scene heap
    u8 count;              // nodes in use, never above maxCount
    u8 maxCount;
    xHierarchTweakInfo tweakInfo;
};

// Allocates nodes for the rows of `data` plus `extra` (at most 255) from the
// current heap level; returns the bytes allocated.
u32 xHierarchyBoundSetup(xHierarchyBound* bound, const xHierarchyBoundInitData* data, unsigned int extra);
u32 xHierarchyBoundSetup(xHierarchyBound* bound, unsigned int nodesSize);
// Fills the nodes from the table: radii scaled, centres zero.
void xHierarchyBoundInit(xHierarchyBound* bound, const xHierarchyBoundInitData* data, float masterRadius, float scale);
// True when the sweep hits a node; the hit node's user value and index go
// through the pointers that are given. `skipMaster` tests the nodes
// whatever the master says.
bool xHierarchyBoundTest(const xHierarchyBound* bound, xSweptSphere* sws, unsigned short* userData, signed char* index,
                         bool skipMaster);
bool xSweptSphereToSphere(xSweptSphere* sws, const xSphere* s);

// Development drawing: the master, then the nodes, node `hilight` in its
// own colour.
void xHierarchyBoundDraw(const xHierarchyBound* bound, xColor_tag masterColor, xColor_tag nodeColor,
                         signed char hilight, xColor_tag hilightColor);
// Development tweak-menu entries under `path` to edit the spheres live
// (nothing in the release configuration).
void xHierarchyBoundAddDebugTweaks(xHierarchyBound* bound, const char* path, const char** boneNames, int boneCount);

#endif
