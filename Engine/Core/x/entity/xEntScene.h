#ifndef XENTSCENE_H
#define XENTSCENE_H

// Scene entry and exit of the entity layer: the entity record's own scene
// hooks (xEnt.h) and the motion display and collision-work counters of the
// development tools.
// The development entries do nothing until the entity debug tools exist.

#include "xEnt.h"
#include "xTypes.h"

void xEntMotionDebugInit(u16 count);

void xEntMotionDebugExit();

void xEntDebugUpdate();

#endif
