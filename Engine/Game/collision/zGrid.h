#ifndef ZGRID_H
#define ZGRID_H

// The scene's entity grids: one for ordinary colliders, one with large
// cells for oversized colliders, one for NPCs and one for entities the
// player can grab. Built when a scene starts, kept current by every bound
// update of an entity, killed when the scene ends.

#include "xGrid.h"
#include "xTypes.h"

struct zScene;
struct xEnt;

extern xGrid colls_grid;     // id 1: static and dynamic colliders
extern xGrid colls_oso_grid; // id 2: colliders too large for colls_grid
extern xGrid npcs_grid;      // id 3: NPCs
extern xGrid grabbable_grid; // id 4: entities the player can grab
// 1 while the grids exist.
extern s32 zGridInitted;

void zGridInit(zScene* s);
// Refiles every entity of the scene that has a model (not triggers or
// players) after running its bound update.
void zGridReset(zScene* s);
void zGridExit(zScene* s);
// Files, moves or removes an entity after its bound changed; nothing while
// the grids do not exist.
void zGridUpdateEnt(xEnt* ent);

bool IsEntityGrabbable(const xEnt* ent);

#endif
