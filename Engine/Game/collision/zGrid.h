#ifndef ZGRID_H
#define ZGRID_H

// The scene's entity grids: one for ordinary colliders, one with large
// cells for oversized colliders, one for NPCs and one for entities the
// player can grab. Built when a scene starts, kept current by every bound
// update of an entity, killed when the scene ends.

#include "zGameCalls.h"
#include "xGrid.h"
#include "xTypes.h"

struct zScene;
struct xEnt;

// 1 while the grids exist.
extern s32 zGridInitted;

void zGridInit(zScene* s);
// Refiles every entity of the scene that has a model (not triggers or
// players) after running its bound update.
void zGridReset(zScene* s);
void zGridExit(zScene* s);

bool IsEntityGrabbable(const xEnt* ent);

#endif
