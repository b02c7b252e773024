#ifndef ZONELINER_H
#define ZONELINER_H

// The game's one-liner system.
// Each entry does nothing until dialogue exists.

#include "xTypes.h"

class zPlayer;

void zOneLinerSystemSetup();

// Scene reset: back to the start state; nothing is kept here yet.
void zOneLinerSystemReset();

// Asks for a line of `type` spoken by `player`; for now only reported on
// the debug output, as no lines are loaded.
void zOneLinerSystemPlay(zPlayer* player, s32 type);

#endif
