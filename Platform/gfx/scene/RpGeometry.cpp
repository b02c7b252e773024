// Geometry and materials of the 3-D kit.

#include "RpGeometry.h"

#include "RpMatFX.h"
#include "RpMesh.h"
#include "RpSkin.h"

#include "RpCollTree.h"
#include "RpUserData.h"
#include "RwKit.h"
#include "RwMatrix.h"

#include <cmath>

// ---- materials ----------------------------------------------------------------

RpMaterial* RpMaterialCreate()
{
    RpMaterial* m = static_cast<RpMaterial*>(rwKitMalloc(sizeof(RpMaterial)));
    if (!m)
    {
        RWMSG("RpMaterialCreate", "out of memory");
        return nullptr;
    }
    m->color = RwRGBA{255, 255, 255, 255};
    m->surfaceProps = RwSurfaceProperties{1.0f, 1.0f, 1.0f};
    // This first reference belongs to the creator. RpGeometryAddMaterial takes another, so the
    // count is then 2, and the creator's own RpMaterialDestroy leaves 1 for the geometry.
    m->refCount = 1;
    m->sequence = rwKitNextSequence();
    rwKitObjectCreated(rwKITMATERIAL);
    return m;
}

RwBool RpMaterialDestroy(RpMaterial* material)
{
    if (!material)
    {
        return 0;
    }
    // Gives up one reference. The result is 1 whether or not the material was freed, so it cannot
    // tell the caller that the pointer is still good.
    if (--material->refCount > 0)
    {
        return 1;
    }
    if (material->texture)
    {
        RwTextureDestroy(material->texture);
    }
    rpMatFXMaterialFree(material);
    rpMTMaterialFree(material);
    rwKitFree(material);
    rwKitObjectDestroyed(rwKITMATERIAL);
    return 1;
}

RpMaterial* RpMaterialAddRef(RpMaterial* material)
{
    material->refCount++;
    return material;
}

RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture)
{
    // Add before release: if the same texture is set again and this material holds its last
    // reference, the other order would destroy it before it is stored.
    if (texture)
    {
        RwTextureAddRef(texture);
    }
    if (material->texture)
    {
        RwTextureDestroy(material->texture);
    }
    material->texture = texture;
    return material;
}

RwTexture* RpMaterialGetTexture(const RpMaterial* material)
{
    return material->texture;
}

RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color)
{
    material->color = *color;
    return material;
}

const RwRGBA* RpMaterialGetColor(const RpMaterial* material)
{
    return &material->color;
}

RpMaterial* RpMaterialSetSurfaceProperties(RpMaterial* material, const RwSurfaceProperties* props)
{
    material->surfaceProps = *props;
    return material;
}

const RwSurfaceProperties* RpMaterialGetSurfaceProperties(const RpMaterial* material)
{
    return &material->surfaceProps;
}

// ---- geometry -----------------------------------------------------------------

namespace
{
// Releases what the geometry owns, also for a half-built one from RpGeometryCreate, so pointers to
// arrays that were never allocated must be null. The object count is left to the caller.
void FreeGeometry(RpGeometry* g)
{
    rpCollTreeDestroy(g->collTree);
    rpUserDataArraysFree(g);
    RpSkinDestroy(g->skin);
    RpMeshHeaderDestroy(g->mesh);
    // Drops one reference per list slot; a material that another geometry or its creator still
    // holds survives.
    for (RwInt32 i = 0; i < g->matList.numMaterials; i++)
    {
        RpMaterialDestroy(g->matList.materials[i]);
    }
    rwKitFree(g->matList.materials);
    // The morph target can be absent after a failed create. Its arrays go first, since their
    // pointers are lost with it.
    if (g->morphTarget)
    {
        rwKitFree(g->morphTarget->verts);
        rwKitFree(g->morphTarget->normals);
        rwKitFree(g->morphTarget);
    }
    rwKitFree(g->triangles);
    rwKitFree(g->preLitLum);
    rwKitFree(g->texCoords[0]);
    rwKitFree(g->texCoords[1]);
    rwKitFree(g);
}

// Allocates count elements into out. A count of zero succeeds with a null array, so an empty
// geometry is not mistaken for running out of memory.
template <typename T>
bool Array(T*& out, RwInt32 count)
{
    if (count == 0)
    {
        out = nullptr;
        return true;
    }
    out = static_cast<T*>(rwKitMalloc(RwUInt32(sizeof(T)) * RwUInt32(count)));
    return out != nullptr;
}
} // namespace

RpGeometry* RpGeometryCreate(RwInt32 numVerts, RwInt32 numTriangles, RwUInt32 format)
{
    // Triangle corners are 16-bit indices, so 65536 vertices (0 to 65535) are the most they can
    // address. The triangle limit keeps the byte size within 32 bits: 0x1000000 triangles of 8
    // bytes make 0x8000000.
    if (numVerts < 0 || numVerts > 65536 || numTriangles < 0 || numTriangles > 0x1000000)
    {
        RWMSG("RpGeometryCreate", "bad counts %d vertices, %d triangles", numVerts, numTriangles);
        return nullptr;
    }
    RpGeometry* g = static_cast<RpGeometry*>(rwKitMalloc(sizeof(RpGeometry)));
    if (!g)
    {
        RWMSG("RpGeometryCreate", "out of memory");
        return nullptr;
    }
    g->flags = format & 0xFF;
    g->numVertices = numVerts;
    g->numTriangles = numTriangles;
    g->numMorphTargets = 1;
    g->numTexCoordSets = (format & rpGEOMETRYTEXTURED2) ? 2 : (format & rpGEOMETRYTEXTURED) ? 1 : 0;
    g->refCount = 1;
    g->lockedSinceLastInst = rpGEOMETRYLOCKALL; // a new geometry is written before its first unlock
    g->sequence = rwKitNextSequence();
    // ok carries the first failure forward: the steps after it are skipped, and the single exit
    // below frees whatever was allocated.
    bool ok = Array(g->triangles, numTriangles);
    ok = ok && ((format & rpGEOMETRYPRELIT) == 0 || Array(g->preLitLum, numVerts));
    for (RwInt32 s = 0; ok && s < g->numTexCoordSets; s++)
    {
        ok = Array(g->texCoords[s], numVerts);
    }
    g->morphTarget = ok ? static_cast<RpMorphTarget*>(rwKitMalloc(sizeof(RpMorphTarget))) : nullptr;
    ok = ok && g->morphTarget;
    if (ok)
    {
        g->morphTarget->parentGeom = g;
        // An array whose flag is absent from format counts as success, so a geometry without
        // positions is valid and has null verts.
        ok = ((format & rpGEOMETRYPOSITIONS) == 0 || Array(g->morphTarget->verts, numVerts)) &&
             ((format & rpGEOMETRYNORMALS) == 0 || Array(g->morphTarget->normals, numVerts));
    }
    if (!ok)
    {
        // The geometry has not been counted as created at this point, so it is freed without a
        // matching rwKitObjectDestroyed.
        FreeGeometry(g);
        RWMSG("RpGeometryCreate", "out of memory for %d vertices, %d triangles", numVerts, numTriangles);
        return nullptr;
    }
    rwKitObjectCreated(rwKITGEOMETRY);
    return g;
}

RwBool RpGeometryDestroy(RpGeometry* geometry)
{
    if (!geometry)
    {
        return 0;
    }
    if (--geometry->refCount > 0)
    {
        return 1;
    }
    FreeGeometry(geometry);
    rwKitObjectDestroyed(rwKITGEOMETRY);
    return 1;
}

RpGeometry* RpGeometryAddRef(RpGeometry* geometry)
{
    geometry->refCount++;
    return geometry;
}

RpGeometry* RpGeometryLock(RpGeometry* geometry, RwInt32 lockMode)
{
    // Lock modes add up over several calls until RpGeometryUnlock clears them: 0x01 and then 0x02
    // leave 0x03.
    geometry->lockedSinceLastInst |= lockMode;
    return geometry;
}

RpGeometry* RpGeometryUnlock(RpGeometry* geometry)
{
    // Without CPU vertices there is nothing to measure, so the sphere already stored is kept.
    if (geometry->morphTarget && geometry->morphTarget->verts)
    {
        RpMorphTargetCalcBoundingSphere(geometry->morphTarget, &geometry->morphTarget->boundingSphere);
    }
    // The lock bits tell what was changed, so the mesh is built before they are cleared.
    rpGeometryBuildMesh(geometry);
    geometry->lockedSinceLastInst = 0;
    return geometry;
}

RwInt32 RpGeometryGetNumVertices(const RpGeometry* g)
{
    return g->numVertices;
}
RwInt32 RpGeometryGetNumTriangles(const RpGeometry* g)
{
    return g->numTriangles;
}
RpTriangle* RpGeometryGetTriangles(const RpGeometry* g)
{
    return g->triangles;
}
RwInt32 RpGeometryGetNumMaterials(const RpGeometry* g)
{
    return g->matList.numMaterials;
}
RpMaterial* RpGeometryGetMaterial(const RpGeometry* g, RwInt32 index)
{
    return (index >= 0 && index < g->matList.numMaterials) ? g->matList.materials[index] : nullptr;
}
RwUInt32 RpGeometryGetFlags(const RpGeometry* g)
{
    return g->flags;
}
RpMorphTarget* RpGeometryGetMorphTarget(const RpGeometry* g, RwInt32 index)
{
    return index == 0 ? g->morphTarget : nullptr;
}
RwTexCoords* RpGeometryGetVertexTexCoords(const RpGeometry* g, RwInt32 set)
{
    // Sets count from 1: set 2 reads texCoords[1], while 0 or a set the geometry lacks gives null.
    return (set >= 1 && set <= g->numTexCoordSets) ? g->texCoords[set - 1] : nullptr;
}
RwRGBA* RpGeometryGetPreLightColors(const RpGeometry* g)
{
    return g->preLitLum;
}

RwInt32 RpGeometryAddMaterial(RpGeometry* g, RpMaterial* material)
{
    if (!material)
    {
        return -1;
    }
    // The list is replaced by one that is a slot longer, and the geometry is changed only once
    // that allocation has succeeded. A material added twice takes two slots and two references, so
    // existing indices never shift.
    const RwInt32 n = g->matList.numMaterials;
    RpMaterial** list = static_cast<RpMaterial**>(rwKitMalloc(RwUInt32(sizeof(RpMaterial*)) * RwUInt32(n + 1)));
    if (!list)
    {
        return -1;
    }
    for (RwInt32 i = 0; i < n; i++)
    {
        list[i] = g->matList.materials[i];
    }
    list[n] = RpMaterialAddRef(material);
    rwKitFree(g->matList.materials);
    g->matList.materials = list;
    g->matList.numMaterials = n + 1;
    return n;
}

RwV3d* RpMorphTargetGetVertices(const RpMorphTarget* mt)
{
    return mt->verts;
}
RwV3d* RpMorphTargetGetVertexNormals(const RpMorphTarget* mt)
{
    return mt->normals;
}
const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* mt)
{
    return &mt->boundingSphere;
}

RpMorphTarget* RpMorphTargetCalcBoundingSphere(const RpMorphTarget* mt, RwSphere* sphere)
{
    const RpGeometry* g = mt->parentGeom;
    *sphere = RwSphere{};
    // The sphere is already cleared, so a geometry without vertices reports a zero centre and
    // radius.
    if (!mt->verts || g->numVertices == 0)
    {
        return const_cast<RpMorphTarget*>(mt);
    }
    // Centre of the bounding box, radius to the farthest vertex.
    RwV3d lo = mt->verts[0], hi = mt->verts[0];
    // The box starts at vertex 0 and not at zero, which would pull the origin into it.
    for (RwInt32 i = 1; i < g->numVertices; i++)
    {
        const RwV3d& v = mt->verts[i];
        lo = RwV3d{v.x < lo.x ? v.x : lo.x, v.y < lo.y ? v.y : lo.y, v.z < lo.z ? v.z : lo.z};
        hi = RwV3d{v.x > hi.x ? v.x : hi.x, v.y > hi.y ? v.y : hi.y, v.z > hi.z ? v.z : hi.z};
    }
    sphere->center = RwV3d{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    RwReal r2 = 0.0f;
    // Squared distances are compared, which leaves one square root for the end. For (0,2,0),
    // (4,2,0), (2,0,0) and (2,4,0) the centre is (2,2,0) and the radius 2, tighter than the box's
    // half diagonal of about 2.83.
    for (RwInt32 i = 0; i < g->numVertices; i++)
    {
        RwV3d d;
        RwV3dSub(&d, &mt->verts[i], &sphere->center);
        const RwReal l2 = RwV3dDotProduct(&d, &d);
        r2 = l2 > r2 ? l2 : r2;
    }
    sphere->radius = std::sqrt(r2);
    return const_cast<RpMorphTarget*>(mt);
}
