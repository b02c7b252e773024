#ifndef RPGEOMETRY_H
#define RPGEOMETRY_H

// Geometry and materials. A geometry has one morph target (vertex
// positions and normals, bounding sphere), triangles of three u16 vertex
// indices and a u16 material index, optional prelit colours, up to two
// texture coordinate sets, and a material list. A geometry without CPU
// vertices ("pre-instanced") has no positions. Geometry and materials are
// reference counted. Plug-in data hangs off the geometry: the collision
// tree (RpCollTree.h) and user-data arrays (RpUserData.h), both destroyed
// with it.

#include "RwTexture.h"
#include "RwTypes.h"

enum RpGeometryFlag
{
    rpGEOMETRYTRISTRIP = 0x01,
    rpGEOMETRYPOSITIONS = 0x02,
    rpGEOMETRYTEXTURED = 0x04,
    rpGEOMETRYPRELIT = 0x08,
    rpGEOMETRYNORMALS = 0x10,
    rpGEOMETRYLIGHT = 0x20,
    rpGEOMETRYMODULATEMATERIALCOLOR = 0x40,
    rpGEOMETRYTEXTURED2 = 0x80
};

enum RpGeometryLockMode
{
    rpGEOMETRYLOCKPOLYGONS = 0x01,
    rpGEOMETRYLOCKVERTICES = 0x02,
    rpGEOMETRYLOCKNORMALS = 0x04,
    rpGEOMETRYLOCKPRELIGHT = 0x08,
    rpGEOMETRYLOCKTEXCOORDS = 0x10,
    rpGEOMETRYLOCKALL = 0xFF
};

struct RwSurfaceProperties
{
    RwReal ambient;
    RwReal specular;
    RwReal diffuse;
};

struct RpMaterial
{
    RwTexture* texture;
    RwRGBA color;
    RwSurfaceProperties surfaceProps;
    RwInt16 refCount;
    RwUInt32 sequence;                     // project fields below
    struct RpMatFXMaterialData* matFX;     // material effects, or null
    struct RpMTMaterialData* multiTexture; // multi-texture slots, or null
};

struct RpTriangle
{
    RwUInt16 vertIndex[3];
    RwUInt16 matIndex;
};

struct RpGeometry;
struct RpCollTree;
struct RpUserDataArray;

struct RpMorphTarget
{
    RpGeometry* parentGeom;
    RwSphere boundingSphere;
    RwV3d* verts;
    RwV3d* normals;
};

struct RpMaterialList
{
    RpMaterial** materials;
    RwInt32 numMaterials;
};

struct RpGeometry
{
    RwUInt32 flags;
    RwInt32 numTriangles;
    RwInt32 numVertices;
    RwInt32 numMorphTargets;
    RwInt32 numTexCoordSets;
    RpTriangle* triangles;
    RwRGBA* preLitLum;
    RwTexCoords* texCoords[2];
    RpMorphTarget* morphTarget;
    RpMaterialList matList;
    RwInt32 refCount;
    RwInt32 lockedSinceLastInst;
    RwUInt32 sequence;         // project
    RpCollTree* collTree;      // collision plug-in data, or null (project)
    RpUserDataArray* userData; // user-data plug-in arrays (project)
    RwInt32 numUserDataArrays;
    struct RpSkin* skin;       // skin plug-in data, or null (project)
    struct RpMeshHeader* mesh; // strips built at unlock (RpMesh.h), or null (project)
};

RpMaterial* RpMaterialCreate();
RwBool RpMaterialDestroy(RpMaterial* material);
RpMaterial* RpMaterialAddRef(RpMaterial* material);
RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture);
RwTexture* RpMaterialGetTexture(const RpMaterial* material);
RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color);
const RwRGBA* RpMaterialGetColor(const RpMaterial* material);
RpMaterial* RpMaterialSetSurfaceProperties(RpMaterial* material, const RwSurfaceProperties* props);
const RwSurfaceProperties* RpMaterialGetSurfaceProperties(const RpMaterial* material);

// A geometry with room for the given counts (one morph target); flags
// choose which arrays exist. Texture coordinate sets: 2 with
// rpGEOMETRYTEXTURED2, 1 with rpGEOMETRYTEXTURED, else none.
RpGeometry* RpGeometryCreate(RwInt32 numVerts, RwInt32 numTriangles, RwUInt32 format);
RwBool RpGeometryDestroy(RpGeometry* geometry);
RpGeometry* RpGeometryAddRef(RpGeometry* geometry);
RpGeometry* RpGeometryLock(RpGeometry* geometry, RwInt32 lockMode);
// Recomputes the bounding sphere of the morph target; a strip geometry
// whose polygons were locked gets its mesh header anew (RpMesh.h).
RpGeometry* RpGeometryUnlock(RpGeometry* geometry);
RwInt32 RpGeometryGetNumVertices(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumTriangles(const RpGeometry* geometry);
RpTriangle* RpGeometryGetTriangles(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumMaterials(const RpGeometry* geometry);
RpMaterial* RpGeometryGetMaterial(const RpGeometry* geometry, RwInt32 index);
RwUInt32 RpGeometryGetFlags(const RpGeometry* geometry);
RpMorphTarget* RpGeometryGetMorphTarget(const RpGeometry* geometry, RwInt32 index);
RwTexCoords* RpGeometryGetVertexTexCoords(const RpGeometry* geometry, RwInt32 set); // set 1 or 2
RwRGBA* RpGeometryGetPreLightColors(const RpGeometry* geometry);
// Appends a material (adding a reference); returns its index or -1.
RwInt32 RpGeometryAddMaterial(RpGeometry* geometry, RpMaterial* material); // project helper
RwV3d* RpMorphTargetGetVertices(const RpMorphTarget* morphTarget);
RwV3d* RpMorphTargetGetVertexNormals(const RpMorphTarget* morphTarget);
const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* morphTarget);
RpMorphTarget* RpMorphTargetCalcBoundingSphere(const RpMorphTarget* morphTarget, RwSphere* sphere);

#endif
