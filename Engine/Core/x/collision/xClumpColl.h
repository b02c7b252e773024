#ifndef XCLUMPCOLL_H
#define XCLUMPCOLL_H

// Collision trees of the world geometry's sections. Each section carries
// one 'CCOL' block: a binary space-partition tree over the section's
// triangles, used in place. The walks below deliver the leaves a box, a
// segment or a capsule touches; xClumpColl_ForAllIntersections runs a whole
// line, sphere or box query and calls back once per triangle hit.
//
// Block layout (big-endian on disc, made native once by
// xClumpColl_StaticBufferInit): magic 'CCOL', numBranchNodes,
// numTriangles, then the 16-byte branch nodes, then the 8-byte triangles.

#include "RpIntersection.h"
#include "xMathInlines.h"
#include "xTypes.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

struct RpClump;
struct RpWorldSector;

constexpr u32 xCLUMPCOLL_MAGIC = 0x43434F4C;     // 'CCOL'
constexpr u32 xCLUMPCOLL_MAGICSWAP = 0x4C4F4343; // the same bytes the other way round
constexpr u32 xCLUMPCOLL_HEADER_SIZE = 12;

// Child references of a branch node: bits 0-1 the kind, bits 2-3 the split
// axis times four (read from leftInfo only), bits 12-31 the index of a
// branch node or of a leaf's first triangle.
constexpr u32 xCLUMPCOLL_NODE_LEAF = 1;
constexpr u32 xCLUMPCOLL_NODE_BRANCH = 2;

struct xClumpCollBSPBranchNode
{
    u32 leftInfo;
    u32 rightInfo;
    f32 leftValue;  // greatest coordinate of the left child along the split axis
    f32 rightValue; // smallest coordinate of the right child along the split axis
};
static_assert(std::is_standard_layout_v<xClumpCollBSPBranchNode> && sizeof(xClumpCollBSPBranchNode) == 16);
static_assert(offsetof(xClumpCollBSPBranchNode, leftValue) == 8 && offsetof(xClumpCollBSPBranchNode, rightValue) == 12);

// Where a triangle's three consecutive vertex positions are: vertex
// `meshVertIndex` of atom `atomIndex` of the section.
struct xClumpCollBSPVertInfo
{
    u16 atomIndex;
    u16 meshVertIndex;
};

struct xClumpCollBSPTriangle
{
    xClumpCollBSPVertInfo v;
    u8 flags; // XCLUMPCOLL_TRI_...
    u8 detailed_info_cache_index;
    u16 matIndex; // material index within the section
};
static_assert(std::is_standard_layout_v<xClumpCollBSPTriangle> && sizeof(xClumpCollBSPTriangle) == 8);
static_assert(offsetof(xClumpCollBSPTriangle, flags) == 4 && offsetof(xClumpCollBSPTriangle, matIndex) == 6);

// Triangle flags.
constexpr u8 XCLUMPCOLL_TRI_MORE = 0x01;    // another triangle of the same leaf follows
constexpr u8 XCLUMPCOLL_TRI_FLIP = 0x02;    // second and third vertices exchanged before any test
constexpr u8 XCLUMPCOLL_TRI_SOLID = 0x04;   // characters and entities
constexpr u8 XCLUMPCOLL_TRI_OBJECTS = 0x08; // thrown objects, projectiles, goo, lasers
constexpr u8 XCLUMPCOLL_TRI_NOFLOOR = 0x10; // contacts on it are never floors or ceilings
constexpr u8 XCLUMPCOLL_TRI_CAMERA = 0x40;  // the camera

// The tree of one section, pointing into its block. Triangle vertex
// positions are held beside the block (`triVerts`, one entry per
// triangle: the first of its three consecutive positions) because an
// address does not fit the block's 32-bit vertex reference; the world
// reader fills them with xClumpColl_SetTriangleVertices. Triangles whose
// vertices were never given take part in no test.
struct xClumpCollBSPTree
{
    s32 numBranchNodes;
    xClumpCollBSPBranchNode* branchNodes; // null when there are none
    s32 numTriangles;
    xClumpCollBSPTriangle* triangles;
    RwV3d** triVerts;
};

// Ratios of a segment's direction, each 0 when its divisor is 0, so that
// the walks find split-plane crossings without dividing.
struct xClumpCollV3dGradient
{
    f32 dydx;
    f32 dzdx;
    f32 dxdy;
    f32 dzdy;
    f32 dxdz;
    f32 dydz;
};

// The triangle filter: a triangle takes part when (flags & FilterFlags) != 0
// or (flags & FilterFlagsAllMask) == FilterFlagsAllEqual.
extern u8 xClumpColl_FilterFlags;
extern u8 xClumpColl_FilterFlagsAllMask;
extern u8 xClumpColl_FilterFlagsAllEqual;

// Makes the tree record for a block (turning a disc-order block native in
// place, once). Null, with a message, when the block is too short for its
// counts, holds no triangle, or has a child reference outside it.
xClumpCollBSPTree* xClumpColl_StaticBufferInit(void* block, u32 size);
// The world reader's hook after the vertices are placed; nothing to do.
void xClumpColl_InstancePointers(xClumpCollBSPTree* tree, RpClump* clump);
// Gives triangle `index` its three consecutive vertex positions.
void xClumpColl_SetTriangleVertices(xClumpCollBSPTree* tree, s32 index, RwV3d* verts);

// Installs a filter; returns the previous one as filter | allMask << 8 |
// allEqual << 16.
u32 xClumpColl_SetFilterFlags(u8 filter, u8 allMask, u8 allEqual);
void xClumpColl_RestoreFilterFlags(u32 packed);
bool xClumpColl_IsCollidableTriangle(u8 flags);

// Leaf callback: the leaf's first triangle; 0 stops the walk.
typedef int (*xClumpCollLeafCallBack)(xClumpCollBSPTriangle* firstOfLeaf, void* data);

// The walks return the tree, or null when the callback stopped them.
xClumpCollBSPTree* xClumpColl_ForAllBoxLeafNodeIntersections(xClumpCollBSPTree* tree, const RwBBox* box,
                                                             xClumpCollLeafCallBack callBack, void* data);
xClumpCollBSPTree* xClumpColl_ForAllLineLeafNodeIntersections(xClumpCollBSPTree* tree, const RwLine* line,
                                                              const xClumpCollV3dGradient* grad,
                                                              xClumpCollLeafCallBack callBack, void* data);
xClumpCollBSPTree* xClumpColl_ForAllCapsuleLeafNodeIntersections(xClumpCollBSPTree* tree, const RwLine* line,
                                                                 f32 radius, const xClumpCollV3dGradient* grad,
                                                                 xClumpCollLeafCallBack callBack, void* data);

// World-callback shape; the sector is always null here.
typedef RpCollisionTriangle* (*xClumpCollIntersectionCallBack)(RpIntersection* isx, RpWorldSector* sector,
                                                               RpCollisionTriangle* tri, f32 distance, void* data);

// Runs a line, sphere or box query over the tree. Line: the distance is the
// fraction along the segment. Sphere: the distance to the triangle divided
// by the radius (the radius is raised to at least 1e-5 in `isx`). Box: 0.
// Returns the tree, or null for another kind of intersection. The
// collision triangle's `index` is the triangle's index in the tree;
// xClumpColl_GetBSPTriangle gives the tree triangle itself.
xClumpCollBSPTree* xClumpColl_ForAllIntersections(xClumpCollBSPTree* tree, RpIntersection* isx,
                                                  xClumpCollIntersectionCallBack callBack, void* data);

// The box of a segment grown by a query's radius and by a margin far above
// the rounding of the queries' distance tests: a triangle wholly on one
// side of it is farther from the segment than the radius, so the query
// would pass it by, and can skip it before working out its normal.
struct xClumpCollQueryBox
{
    f32 lo[3];
    f32 hi[3];

    // P: any point with x, y and z.
    template <class P>
    void Around(const P& start, const P& end, f32 radius)
    {
        const f32 s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
        f32 scale = 1.0f;
        for (int k = 0; k < 3; k++)
        {
            scale = xfmax(scale, xfmax(std::fabs(s[k]), std::fabs(e[k])));
        }
        const f32 r = std::fabs(radius);
        const f32 grow = r + r * 1e-3f + scale * 1e-4f;
        for (int k = 0; k < 3; k++)
        {
            lo[k] = xfmin(s[k], e[k]) - grow;
            hi[k] = xfmax(s[k], e[k]) + grow;
        }
    }

    bool Misses(const RwV3d& a, const RwV3d& b, const RwV3d& c) const
    {
        const f32 pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z};
        for (int k = 0; k < 3; k++)
        {
            if ((pa[k] < lo[k] && pb[k] < lo[k] && pc[k] < lo[k]) || (pa[k] > hi[k] && pb[k] > hi[k] && pc[k] > hi[k]))
            {
                return true;
            }
        }
        return false;
    }
};

// The tree triangle behind a collision triangle handed out by
// xClumpColl_ForAllIntersections (only valid inside its callback).
xClumpCollBSPTriangle* xClumpColl_GetBSPTriangle(const RpCollisionTriangle* tri);

#endif
