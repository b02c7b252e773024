#ifndef ZCOLLGEOM_H
#define ZCOLLGEOM_H

// Collision geometry of the scene.
// Each entry does nothing until collision exists.

#include "xTypes.h"

void zCollGeom_Init();

struct xEnt;
// Gives the entity its collision model. The scene's collision-geometry
// table arrives with collision geometry; until then every entity collides
// with its own model. Returns 1 when a separate collision model was made.
u32 zCollGeom_EntSetup(xEnt* ent);

#endif
