#ifndef ZNPCCOMMON_H
#define ZNPCCOMMON_H

// The NPCs' common record. Not built yet: only the damage operation that
// boulders reach, declared with the game's calls; it does nothing until
// NPCs exist.

#include "zGameCalls.h"
#include "zINPC.h"

#endif
