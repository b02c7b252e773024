#ifndef ZSTEALTHDEBUG_H
#define ZSTEALTHDEBUG_H

#include "zGameCalls.h"

// Build and game-state columns that lead every row of the assertion log.

#endif
