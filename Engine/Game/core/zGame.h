#ifndef ZGAME_H
#define ZGAME_H

// The game module.

#include "xTypes.h"

// Soak test switch: set by start-up when the configured boot scene is
// "soak".
extern u32 gSoak;

#endif
