#ifndef ZPARCMD_H
#define ZPARCMD_H

// The game's particle commands: the registry rows of the eight types that
// use game services (player, camera, damage, level volumes).

#include "xTypes.h"

// Registers the engine's command types, then the game's.
void zParCmdInit();

// Not built yet: collecting the scene's particle clip volumes.
void zParCmdFindClipVolumes();

#endif
