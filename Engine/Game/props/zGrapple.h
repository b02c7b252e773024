#ifndef ZGRAPPLE_H
#define ZGRAPPLE_H

// Grapple points.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct zScene;

void zGrapple_SceneInit(zScene* s);

// Scene reset: back to the start state; nothing is kept here yet.
void zGrapple_Reset();

#endif
