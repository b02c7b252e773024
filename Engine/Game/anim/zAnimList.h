#ifndef ZANIMLIST_H
#define ZANIMLIST_H

// Animation lists of the scene.
// Each entry does nothing until the animation system exists.

#include "xTypes.h"

void zAnimListInit();

void zAnimListExit();

#endif
