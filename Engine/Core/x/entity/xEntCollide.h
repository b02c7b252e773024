#ifndef XENTCOLLIDE_H
#define XENTCOLLIDE_H

// The entity collision step: the mover's contacts with the world, NPCs and
// other entities, gathered into its collision record and pushed out.
// It does nothing until the entity collision step exists.

#include "xTypes.h"

struct xEnt;
struct xScene;

void xEntCollide(xEnt* ent, xScene* sc, f32 dt);

#endif
