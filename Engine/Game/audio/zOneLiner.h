#ifndef ZONELINER_H
#define ZONELINER_H

// The game's one-liner system.
// Each entry does nothing until dialogue exists.

#include "xTypes.h"

void zOneLinerSystemSetup();

// Scene reset: back to the start state; nothing is kept here yet.
void zOneLinerSystemReset();

#endif
