#ifndef RPWORLD_H
#define RPWORLD_H

// Worlds: a bounding box holding cameras, lights and clumps. Destroying a
// world takes out whatever is still in it (the objects stay alive).

#include "RpLight.h"
#include "RwCamera.h"
#include "RwTypes.h"

struct RpClump;

struct RpWorld
{
    RwBBox boundingBox;
    RwUInt32 flags;
    RwCamera* cameras; // project fields below
    RpLight* lights;
    RpClump* clumps;
    RwUInt32 sequence;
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
RpWorld* RpLightGetWorld(const RpLight* light);

#endif
