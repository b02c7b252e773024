#ifndef XJSP_H
#define XJSP_H

// World geometry ("JSP "): one header built from several package assets,
// first clump streams, then one info stream (chunks 0xBEEF01 collision,
// 0xBEEF02 node information, 0xBEEF03/04 optional). So far the clumps are
// merged into the header's clump and the node information is taken in; the
// collision tree, strip vertices and node tree come with the world renderer.

#include "xTypes.h"

struct RpClump;
struct xClumpCollBSPTree;

enum
{
    rwID_QM_JSPCOLL = 0xBEEF01,
    rwID_QM_JSPINFO = 0xBEEF02
};

struct xJSPHeader
{
    char idtag[4]; // "JSP" and a zero byte once the info stream is read
    u32 version;
    u32 jspNodeCount;
    RpClump* clump;
    xClumpCollBSPTree* colltree; // the sections' collision tree, or null
    const void* jspNodeList; // node records inside the info asset (not yet converted)
    u32 stripVecCount;
    void* stripVecList;
    u16 vertDataFlags;
    u16 vertDataStride;
    void* nodetree;
    void* nodelight;
};

// The size the original header image has (the placeholder's size).
constexpr u32 XJSP_HEADER_IMAGE_SIZE = 44;

// Reads one stream into *jsp (allocated on the first one). The header is
// complete when its jspNodeList is set. A damaged stream is reported and
// leaves the header as it was.
void xJSP_MultiStreamRead(void* data, u32 size, xJSPHeader** jsp, u32 assetID);
// Destroys the header's clump and forgets what it holds (its memory goes
// with its heap level).
void xJSP_Destroy(xJSPHeader* jsp);

// The material id of a section's material: the name hash continued over the
// decimal text of matIndex, starting from aid, or when aid is 0 from the
// section's asset id (0 while the scene keeps no section list).
u32 get_matid(const xJSPHeader* jsp, u32 matIndex, u32 aid);

#endif
