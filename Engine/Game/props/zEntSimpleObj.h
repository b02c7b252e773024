#ifndef ZENTSIMPLEOBJ_H
#define ZENTSIMPLEOBJ_H

// Simple objects and their manager.
// Each entry does nothing until the props subsystem exists.

#include "xMath3.h"
#include "xTypes.h"
#include "zEnt.h"

struct zScene;
struct xScene;
struct xEntFrame;
struct RpWorld;
struct RpAtomic;
struct xModelInstance;
struct zReactiveAnimationData;
struct zReactiveGenre;

// A simple-object manager: draws its objects' static models by distance.
// The fields others read so far.
struct zSimpleMgr
{
    u32 flags;            // bit 0: enabled
    RpAtomic* lodAtomic[2];
    xMat4x3* mat;
    xModelInstance* model;
    xSphere worldBound;
    f32 noRenderDist;
};

// Animation data of a simple object; reactive props keep their state here.
struct zEntAnimData
{
    zReactiveAnimationData* reactiveAnimationData; // active record, or null
    zReactiveGenre* reactGenre;                    // null for other objects
    zSimpleMgr* smgrExtra;                         // second manager of a flammable prop
};

// A simple object: the fields others read so far.
struct zEntSimpleObj : zEnt
{
    void* sasset;
    u32 sflags; // 0x200: reactive
    void* destructible;
    zSimpleMgr* smgr;
    zEntAnimData anim;
};

// Simple-object flag: the object moves (a launch drives its model).
constexpr u32 k_ZENTSIMPLEOBJ_MOVING = 0x8;

void zEntSimpleObj_Setup(zEntSimpleObj* obj);

// The move of a simple object whose model matrix another object writes: it
// keeps that matrix, so for now it does nothing.
void zEntSimpleObj_CustomMove(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame);

void zEntSimpleObj_MgrInit(zEntSimpleObj** objs, u32 count);

void zEntSimpleObj_MgrCustomUpdate(zScene* s, f32 dt);

void zEntSimpleObj_MgrUpdateRender(RpWorld* world, f32 dt);

void zEntSimpleObj_MgrCustomRender();

#endif
