#ifndef ZCHEATS_H
#define ZCHEATS_H

// Not built yet: cheat codes. Start-up clears the cheat table; with no
// cheats there is nothing to clear.

#include "xTypes.h"

void zCheatInit();

void zCheatReset();

void zCheatUpdate(f32 dt);

#endif
