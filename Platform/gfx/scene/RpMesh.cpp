/*
 * Turns a geometry's triangles into index lists through a replaceable strip callback, kept with
 * its data pointer in two file-scope variables. RpMeshHeaderCreate takes header, mesh array and
 * index storage as one block, and RpMeshHeaderSetMesh hands each mesh its slice of that storage,
 * so meshes are set in rising order. rpGeometryBuildMesh runs the callback, checks the indices it
 * returns and stores the header on the geometry.
 */
#include "RpMesh.h"

#include "RwKit.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
RpTriStripMeshCallBack sStripMethod = nullptr;
void* sStripData = nullptr;
} // namespace

void rpMeshReset()
{
    sStripMethod = nullptr;
    sStripData = nullptr;
}

RwBool RpMeshSetTriStripMethod(RpTriStripMeshCallBack callback, void* data)
{
    sStripMethod = callback;
    // Without a callback the data is dropped too, so a later get reports null for both.
    sStripData = callback ? data : nullptr;
    return 1;
}

RwBool RpMeshGetTriStripMethod(RpTriStripMeshCallBack* callback, void** data)
{
    if (callback)
    {
        *callback = sStripMethod;
    }
    if (data)
    {
        *data = sStripData;
    }
    return 1;
}

RpMeshHeader* RpMeshHeaderCreate(RwUInt32 numMeshes, RwUInt32 totalIndices, RwUInt32 flags)
{
    // The mesh count must fit the header's 16-bit field, and the index cap of 16,777,216 keeps the
    // index storage at 32 MB, so the byte count below fits 32 bits.
    if (numMeshes == 0 || numMeshes > 0xFFFF || totalIndices > 0x1000000)
    {
        RWMSG("RpMeshHeaderCreate", "bad counts %u meshes, %u indices", numMeshes, totalIndices);
        return nullptr;
    }
    const size_t bytes = sizeof(RpMeshHeader) + numMeshes * sizeof(RpMesh) + totalIndices * sizeof(RwUInt16);
    auto* h = static_cast<RpMeshHeader*>(rwKitMalloc(RwUInt32(bytes)));
    if (!h)
    {
        RWMSG("RpMeshHeaderCreate", "out of memory");
        return nullptr;
    }
    std::memset(h, 0, bytes);
    h->flags = flags;
    h->numMeshes = RwUInt16(numMeshes);
    h->totalIndicesInMesh = totalIndices;
    h->meshes = reinterpret_cast<RpMesh*>(h + 1);
    RwUInt16* first = reinterpret_cast<RwUInt16*>(h->meshes + numMeshes);
    for (RwUInt32 m = 0; m < numMeshes; m++)
    {
        // Each mesh starts at the head of the storage with a count of zero; RpMeshHeaderSetMesh
        // moves it to its place.
        h->meshes[m].indices = first;
    }
    return h;
}

RwBool RpMeshHeaderSetMesh(RpMeshHeader* header, RwUInt32 index, RwUInt32 count, RpMaterial* material)
{
    if (!header || index >= header->numMeshes)
    {
        return 0;
    }
    RwUInt16* storage = reinterpret_cast<RwUInt16*>(header->meshes + header->numMeshes);
    RwUInt32 before = 0;
    // The start is the sum of the earlier counts: after meshes of 6 and 9 indices, mesh 2 starts
    // at 15. Changing an earlier count afterwards does not move the later meshes.
    for (RwUInt32 m = 0; m < index; m++)
    {
        before += header->meshes[m].numIndices;
    }
    if (before + count > header->totalIndicesInMesh)
    {
        RWMSG("RpMeshHeaderSetMesh", "mesh %u of %u indices passes the header's %u", index, count,
              header->totalIndicesInMesh);
        return 0;
    }
    RpMesh& mesh = header->meshes[index];
    mesh.indices = storage + before;
    mesh.numIndices = count;
    mesh.material = material;
    return 1;
}

void RpMeshHeaderDestroy(RpMeshHeader* header)
{
    rwKitFree(header);
}

const RpMeshHeader* RpGeometryGetMesh(const RpGeometry* geometry)
{
    return geometry ? geometry->mesh : nullptr;
}

void rpGeometryBuildMesh(RpGeometry* g)
{
    // An unlock that did not touch the polygons keeps the header already built.
    if ((g->flags & rpGEOMETRYTRISTRIP) == 0 || (g->lockedSinceLastInst & rpGEOMETRYLOCKPOLYGONS) == 0)
    {
        return;
    }
    // The old header goes first, so each early return below leaves the geometry without one.
    RpMeshHeaderDestroy(g->mesh);
    g->mesh = nullptr;
    if (!sStripMethod || g->numTriangles <= 0)
    {
        return; // the kit's own method: the triangles are drawn as a list
    }
    std::vector<RpBuildMeshTriangle> tris(size_t(g->numTriangles));
    for (RwInt32 t = 0; t < g->numTriangles; t++)
    {
        const RpTriangle& src = g->triangles[t];
        RpBuildMeshTriangle& d = tris[size_t(t)];
        for (int k = 0; k < 3; k++)
        {
            d.vertIndex[k] = src.vertIndex[k];
        }
        d.material = RpGeometryGetMaterial(g, src.matIndex);
    }
    RpBuildMesh build{RwUInt32(g->numTriangles), tris.data()};
    // The build triangles live only until this function returns, so the callback must not keep
    // them. Its header is freed here as a single block, which is the form RpMeshHeaderCreate
    // gives.
    RpMeshHeader* h = sStripMethod(&build, sStripData);
    if (!h)
    {
        return;
    }
    // A header whose indices name vertices the geometry lacks is refused.
    for (RwUInt32 m = 0; m < h->numMeshes; m++)
    {
        const RpMesh& mesh = h->meshes[m];
        for (RwUInt32 i = 0; i < mesh.numIndices; i++)
        {
            if (mesh.indices[i] >= RwUInt32(g->numVertices))
            {
                RWMSG("RpGeometryUnlock", "mesh %u names vertex %u of %d", m, unsigned(mesh.indices[i]),
                      g->numVertices);
                RpMeshHeaderDestroy(h);
                return;
            }
        }
    }
    g->mesh = h;
}
