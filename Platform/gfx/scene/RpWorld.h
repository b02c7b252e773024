#ifndef RPWORLD_H
#define RPWORLD_H

// Worlds: a bounding box holding cameras, lights and clumps. Destroying a
// world takes out whatever is still in it (the objects stay alive).

#include "RpLight.h"
#include "RwCamera.h"
#include "RwTypes.h"

struct RpClump;
struct RpGeometry;
struct RpMaterial;
struct RpWorld;

// A world sector: its box and the geometry holding its triangles (with the
// sector's collision tree, when it has one), read from the stream.
struct RpWorldSector
{
    RwBBox boundingBox;
    RpGeometry* geometry; // project fields
    RpWorld* world;
    RwLinkList lightsInWorldSector; // RpLightTie links: the local lights of the sector
};

struct RpWorld
{
    RwBBox boundingBox;
    RwUInt32 flags;
    RwCamera* cameras; // project fields below
    RpLight* lights;
    RpClump* clumps;
    RwUInt32 sequence;
    RpWorldSector* sectors; // owned; destroyed with the world
    RwInt32 numSectors;
    RpMaterial** materials; // the world's material list (references held)
    RwInt32 numMaterials;
    RwInt32 maxMaterials;
};

RpWorld* RpWorldCreate(RwBBox* boundingBox);
RwBool RpWorldDestroy(RpWorld* world);
RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump);
RwInt32 RpWorldGetNumCameras(const RpWorld* world); // project names
RwInt32 RpWorldGetNumLights(const RpWorld* world);
RwInt32 RpWorldGetNumClumps(const RpWorld* world);
RpWorld* RwCameraGetWorld(const RwCamera* camera);

// Sectors (project names): count, sector i (null outside), a sector's box
// and geometry (whose triangles it enumerates), a sector's collision tree.
RwInt32 RpWorldGetNumWorldSectors(const RpWorld* world);
RpWorldSector* RpWorldGetWorldSector(const RpWorld* world, RwInt32 index);
const RwBBox* RpWorldSectorGetBBox(const RpWorldSector* sector);
RpGeometry* RpWorldSectorGetGeometry(const RpWorldSector* sector);
struct RpCollTree;
RpCollTree* RpCollisionWorldSectorGetTree(const RpWorldSector* sector);
// Inside the kit: gives the world `count` sectors, zeroed (false when out
// of memory); their geometry references go with the world.
bool rpWorldAllocSectors(RpWorld* world, RwInt32 count);
RpWorld* RpLightGetWorld(const RpLight* light);

// The world's materials: the count, material i (null outside), and
// (project name) a material appended with a reference of the world's,
// its index returned (-1 when out of memory). A world built from sections
// lists each section material once; the references go with the world.
RwInt32 RpWorldGetNumMaterials(const RpWorld* world);
RpMaterial* RpWorldGetMaterial(const RpWorld* world, RwInt32 index);
RwInt32 RpWorldAddMaterial(RpWorld* world, RpMaterial* material);

#endif
