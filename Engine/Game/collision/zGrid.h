#ifndef ZGRID_H
#define ZGRID_H

// The scene's entity grids.
// Each entry does nothing until the grids exists.

#include "xTypes.h"

struct zScene;

void zGridInit(zScene* s);

void zGridExit(zScene* s);

#endif
