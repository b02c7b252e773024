#ifndef ZONELINER_H
#define ZONELINER_H

// The game's one-liner system.
// Each entry does nothing until dialogue exists.

#include "xTypes.h"

void zOneLinerSystemSetup();

// Scene reset: back to the start state; nothing is kept here yet.
void zOneLinerSystemReset();

class zPlayer;

// Kinds of line a player may say (8: a remark while standing idle).
enum zOneLinerTypes : s32
{
};

// Asks for a line of `type` from `player`; says nothing until dialogue
// exists.
void zOneLinerSystemPlay(zPlayer* player, zOneLinerTypes type);

#endif
