#ifndef ZCOLLGEOM_H
#define ZCOLLGEOM_H

// Collision geometry of the scene.
// Each entry does nothing until collision exists.

#include "zGameCalls.h"
#include "xTypes.h"

void zCollGeom_Init();

struct xEnt;

#endif
