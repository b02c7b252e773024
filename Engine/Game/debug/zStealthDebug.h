#ifndef ZSTEALTHDEBUG_H
#define ZSTEALTHDEBUG_H

// Build and game-state columns that lead every row of the assertion log.
// The core's assertion log is their only caller, so they are declared with
// the core's other calls into the game.

#include "zGameCalls.h"

#endif
