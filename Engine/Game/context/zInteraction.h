#ifndef ZINTERACTION_H
#define ZINTERACTION_H

// Player interactions with objects.
// Each entry does nothing until context actions exists.

#include "xTypes.h"

struct zScene;

void zInteraction_SceneInit(zScene* s);

void zInteraction_Update(f32 dt);

void zInteraction_Render();

// Scene reset: back to the start state; nothing is kept here yet.
void zInteraction_SceneReset(zScene* scene);

#endif
