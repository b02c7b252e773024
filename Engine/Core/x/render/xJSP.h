#ifndef XJSP_H
#define XJSP_H

// World geometry ("JSP "): one header built from several package assets,
// first clump streams, then one info stream. The info stream's chunks:
// 0xBEEF01 collision tree, 0xBEEF02 node information (versions 3, 4 and 5;
// version 5 also holds the node tree and the strip vertices), 0xBEEF03
// precalculated strip vertices (versions 3 and 4), 0xBEEF04 extra
// information. Chunk headers are little-endian; the data of 0xBEEF02-04 is
// big-endian and made native in place once, when it is read.

#include "RpClump.h"
#include "RpLight.h"
#include "RpWorld.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xClumpCollBSPTree;

enum
{
    rwID_QM_JSPCOLL = 0xBEEF01,
    rwID_QM_JSPINFO = 0xBEEF02,
    rwID_QM_JSPVERTS = 0xBEEF03,
    rwID_QM_JSPEXTRA = 0xBEEF04
};

// Node flags.
constexpr u16 XJSP_NODE_NOZWRITE = 0x2;
constexpr u16 XJSP_NODE_TWOSIDED = 0x4;
constexpr u32 XJSP_NODE_ALPHACLASS_SHIFT = 14;
// The exporter's mark of a node list it could not write.
constexpr u32 XJSP_BAD_EXPORT = 0xBAADF00D;

struct xJSPNodeInfo
{
    s32 originalMatIndex;
    u16 nodeFlags;
    s16 sortOrder;
};
static_assert(std::is_standard_layout_v<xJSPNodeInfo> && sizeof(xJSPNodeInfo) == 8);

struct xJSPNodeTreeBranch
{
    u16 leftNode;
    u16 rightNode;
    u8 leftType; // 1 leaf, 2 branch
    u8 rightType;
    u16 coord; // byte offset of the split axis: 0 x, 4 y, 8 z
    f32 leftValue;
    f32 rightValue;
};
static_assert(std::is_standard_layout_v<xJSPNodeTreeBranch> && sizeof(xJSPNodeTreeBranch) == 16);
static_assert(offsetof(xJSPNodeTreeBranch, coord) == 6 && offsetof(xJSPNodeTreeBranch, leftValue) == 8);

struct xJSPNodeTreeLeaf
{
    s32 nodeIndex;
    s32 leafCount; // read from a run's first record only
    RwBBox box;
};
static_assert(std::is_standard_layout_v<xJSPNodeTreeLeaf> && sizeof(xJSPNodeTreeLeaf) == 32);

constexpr u8 XJSP_CHILD_LEAF = 1;
constexpr u8 XJSP_CHILD_BRANCH = 2;

struct xJSPNodeTree
{
    s32 numBranchNodes;
    xJSPNodeTreeBranch* branchNodes;
    s32 numLeafNodes;
    xJSPNodeTreeLeaf* leafNodes;
};

struct xJSPMiniLightTie
{
    RpLightTie tie;
};

constexpr s32 XJSP_MAX_NODE_LIGHTS = 8;

// Ties a world atomic to a sector of its own whose light list holds the
// point lights touching the node.
struct xJSPNodeLight
{
    RpAtomic* atomic;
    s32 lightCount;
    RpTie dummyTie;
    RpWorldSector dummySector;
    xJSPMiniLightTie dummyLightTie[XJSP_MAX_NODE_LIGHTS];
};

struct xJSPHeader
{
    char idtag[4]; // "JSP" and a zero byte once the info stream is read
    u32 version;
    u32 jspNodeCount;
    RpClump* clump;
    xClumpCollBSPTree* colltree; // the section's collision tree, or null
    xJSPNodeInfo* jspNodeList;   // in the info asset, made native
    u32 stripVecCount;
    RwV3d* stripVecList;
    u16 vertDataFlags;
    u16 vertDataStride;
    xJSPNodeTree* nodetree;
    xJSPNodeLight* nodelight;
    bool stripVecOwned; // the strip list was built here (not in the asset)
    void* infoData;     // the reader's own copy of the info stream, which the node list,
                        // node tree, strip vertices and collision branches point into
};

struct xJSPExtraInfo
{
    char idtag[4];
    xBox bounds;
};
static_assert(sizeof(xJSPExtraInfo) == 28);

// The header with its extension, as the reader allocates it.
struct xJSPHeaderEx
{
    xJSPHeader hdr;
    xJSPExtraInfo extraInfo;
};

// The size the original header image has (the placeholder's size).
constexpr u32 XJSP_HEADER_IMAGE_SIZE = 44;

// Stack depth of the node-tree box query.
constexpr s32 XJSP_QUERY_STACK = 63;

// Reads one stream into *jsp (allocated on the first one). The header is
// complete when its jspNodeList is set. A damaged or inconsistent info
// stream is reported and refuses the JSP: its kit objects are destroyed and
// *jsp is cleared.
void xJSP_MultiStreamRead(void* data, u32 size, xJSPHeader** jsp, u32 assetID);
void xJSP_Destroy(xJSPHeader* jsp);

typedef s32 (*xJSPLeafCallBack)(xJSPHeader* jsp, xJSPNodeTreeLeaf* leaf, RwBBox* box, void* data);
// Calls back for every tree leaf the box may touch (left child first);
// null when the callback stopped the walk, the header otherwise.
xJSPHeader* xJSP_ForAllBoxLeafNodeIntersections(xJSPHeader* jsp, RwBBox* box, xJSPLeafCallBack callBack, void* data);

void xJSP_ApplyLocalLight(xJSPHeader* jsp, RpLight* light);
void xJSP_ClearLocalLight(xJSPHeader* jsp);

// The surface id of a collision triangle's material: the name hash
// continued from the JSP's asset id over the decimal text of matIndex.
// assetID 0: the id comes from the environment's section list (0 when the
// section is not there).
u32 get_matid(const xJSPHeader* jsp, u32 matIndex, u32 assetID);

xJSPNodeTree* xJSPNodeTreeBuild(xJSPHeader* jsp);
void xJSPNodeLightBuild(xJSPHeader* jsp);

#endif
