#ifndef RPMESH_H
#define RPMESH_H

// Mesh headers: a geometry's triangles as index lists, one mesh per
// material, either triangle lists or triangle strips. A geometry built with
// rpGEOMETRYTRISTRIP gets its mesh header when it is unlocked, from the
// strip method in force: the kit's own leaves the geometry without one (its
// triangles are drawn as a list), a caller's builds whatever strips it
// likes from the build triangles handed to it. The header goes with the
// geometry.

#include "RpGeometry.h"
#include "RwTypes.h"

enum RpMeshHeaderFlags
{
    rpMESHHEADERTRISTRIP = 0x1
};

struct RpMesh
{
    RwUInt16* indices;
    RwUInt32 numIndices;
    RpMaterial* material;
};

struct RpMeshHeader
{
    RwUInt32 flags;
    RwUInt16 numMeshes;
    RwUInt32 totalIndicesInMesh;
    RpMesh* meshes; // numMeshes, followed by the index storage
};

// One triangle handed to a strip method.
struct RpBuildMeshTriangle
{
    RwUInt16 vertIndex[3];
    RpMaterial* material;
};

struct RpBuildMesh
{
    RwUInt32 numTriangles;
    RpBuildMeshTriangle* triangles;
};

typedef RpMeshHeader* (*RpTriStripMeshCallBack)(RpBuildMesh* build, void* data);

// The strip method used by the following unlocks of strip geometry; null
// restores the kit's.
RwBool RpMeshSetTriStripMethod(RpTriStripMeshCallBack callback, void* data);
RwBool RpMeshGetTriStripMethod(RpTriStripMeshCallBack* callback, void** data);

// A header with room for `numMeshes` meshes and `totalIndices` indices;
// the meshes' index pointers are laid out one after another, each to be
// given its count (and so the next one's start) by the caller through
// RpMeshHeaderSetMesh. Null when out of memory.
RpMeshHeader* RpMeshHeaderCreate(RwUInt32 numMeshes, RwUInt32 totalIndices, RwUInt32 flags);
// Mesh `index` takes `count` indices after those of the meshes before it;
// false when they would pass the header's room.
RwBool RpMeshHeaderSetMesh(RpMeshHeader* header, RwUInt32 index, RwUInt32 count, RpMaterial* material);
void RpMeshHeaderDestroy(RpMeshHeader* header);

const RpMeshHeader* RpGeometryGetMesh(const RpGeometry* geometry);

// Inside the kit: builds the geometry's header with the strip method in
// force (called by RpGeometryUnlock), and draws a strip as its triangles.
void rpGeometryBuildMesh(RpGeometry* geometry);
// Calls `triangle` for each non-degenerate triangle of a strip, wound as
// the strip's first triangle.
template <class F>
void rpMeshForStripTriangles(const RwUInt16* idx, RwUInt32 n, F triangle)
{
    for (RwUInt32 i = 2; i < n; i++)
    {
        const RwUInt16 a = idx[i - 2], b = idx[i - 1], c = idx[i];
        if (a == b || b == c || a == c)
        {
            continue;
        }
        if ((i & 1) == 0)
        {
            triangle(a, b, c);
        }
        else
        {
            triangle(b, a, c);
        }
    }
}

#endif
