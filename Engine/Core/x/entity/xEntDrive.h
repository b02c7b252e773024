#ifndef XENTDRIVE_H
#define XENTDRIVE_H

// Riding on entities: a rider (the driven entity) standing on a moving
// entity (its driver) is carried by the driver's motion each frame. The
// driver's influence fades in at mount and out at dismount, and a driver
// being left keeps fading out while a new one fades in, so that jumping
// from one platform to another never jerks. When the rider stands on a
// triangle of the driver's model it follows that very point of the
// triangle. All transforms use the driver's model matrix, so the rider
// follows what was drawn.
//
// Calling order: the rider's owner calls xEntDriveInit once (and again from
// its reset), mount and dismount from its floor and event handling, and
// xEntDriveUpdate every frame before the rider's own movement.

#include "xCollide.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct xScene;

// Flags of xEntDrive::flags.
constexpr u32 k_XENTDRIVE_ORIENT = 0x1;   // the rider turns with the driver's yaw (set by the owner)
constexpr u32 k_XENTDRIVE_TRI_MODE = 0x2; // the rider stands on a triangle of the driver's model

struct xEntDrive
{
    // The triangle the rider stands on.
    struct triData
    {
        ::tri_data tri_data; // triangle index and anchor on it
        xVec3 loc;           // contact point in the driver's model space
        f32 yaw;             // unused
        const xCollis* coll; // the collision record the contact came from
        xMat4x3 trioldmat;   // the driver's model matrix at the last step
    };

    u32 flags;
    f32 outroTime;
    f32 outroTimer;
    f32 influenceOfOldDriver;
    f32 introTime;
    f32 introTimer;
    f32 influenceOfDriver;
    xEnt* oldDriver;
    xEnt* driver;
    xEnt* driven;
    xVec3 drivenPosInOldDriver;
    xVec3 drivenPosInDriver;
    xVec3 lastDrivenPos;
    f32 yawInDriver;
    xVec3 dLoc; // displacement of the last step, both drivers together
    triData tri;
};

// A plain matrix (a goo fragment stuck to an entity) carried by its
// driver's motion without blending. Each frame: update, apply dpos to the
// carried matrix, then post-update.
struct xEntDriveSimple
{
    xMat4x3* drivenMat;
    xEnt* driver;
    xVec3 drivenPosInDriver;
    xVec3 lastDrivenPos;
    xVec3 dpos;
};

void xEntDriveInit(xEntDrive* drv, xEnt* driven);
// Negative mountTime: the driver pulls fully at once. coll is the contact
// the rider stands on, or null.
void xEntDriveMount(xEntDrive* drv, xEnt* driver, f32 mountTime, const xCollis* coll);
void xEntDriveDismount(xEntDrive* drv, f32 dismountTime);
// Moves the rider's frame by the drivers' motion since the last step. The
// scene and the contact are not used.
void xEntDriveUpdate(xEntDrive* drv, xScene* scene, f32 dt, const xCollis* coll);

void xEntDriveSimpleInit(xEntDriveSimple* drv, xMat4x3* drivenMat);
void xEntDriveSimpleMount(xEntDriveSimple* drv, xEnt* driver);
void xEntDriveSimpleUpdate(xEntDriveSimple* drv, f32 dt);
void xEntDriveSimplePostUpdate(xEntDriveSimple* drv);

#endif
