#ifndef ZMOVEPOINT_H
#define ZMOVEPOINT_H

// Move points of the game.
// Each entry does nothing until move points exists.

#include "xTypes.h"

struct zScene;
struct xBase;

void zMovePointSetup(xBase* point, zScene* s);

void xMovePointSplineSetup(xBase* point);

#endif
