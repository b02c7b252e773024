#ifndef ZENTSIMPLEOBJ_H
#define ZENTSIMPLEOBJ_H

// Simple objects and their manager.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct zScene;
struct RpWorld;
struct zEntSimpleObj;

void zEntSimpleObj_Setup(zEntSimpleObj* obj);

void zEntSimpleObj_MgrInit(zEntSimpleObj** objs, u32 count);

void zEntSimpleObj_MgrCustomUpdate(zScene* s, f32 dt);

void zEntSimpleObj_MgrUpdateRender(RpWorld* world, f32 dt);

void zEntSimpleObj_MgrCustomRender();

#endif
