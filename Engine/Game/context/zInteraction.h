#ifndef ZINTERACTION_H
#define ZINTERACTION_H

// Player interactions with objects.
// Each entry does nothing until context actions exists.

#include "xBase.h"
#include "xTypes.h"

struct zScene;

// One interaction a player walks to and uses. The context actions fill it
// in; until then a player only keeps one and tells it to stop (eEventStop).
class zInteraction : public xBase
{
};

void zInteraction_SceneInit(zScene* s);

void zInteraction_Update(f32 dt);

void zInteraction_Render();

// Scene reset: back to the start state; nothing is kept here yet.
void zInteraction_SceneReset(zScene* scene);

#endif
