#ifndef ZSHRAPNEL_H
#define ZSHRAPNEL_H

// Not built yet: shrapnel.

#include "xTypes.h"

void zShrapnel_GameInit();

struct zScene;

void zShrapnel_SceneInit(zScene* s);

void zShrapnel_Update(f32 dt);

void zShrapnel_Render();

// Scene reset: back to the start state; nothing is kept here yet.
void zShrapnel_Reset();

#endif
