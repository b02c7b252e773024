#ifndef ZNPCSHIELDDEBUG_H
#define ZNPCSHIELDDEBUG_H

// Development buttons under "NPC OLD|debug|Force Field|": claim a force
// field round the first player, weaken it, destroy it.

#include "xTypes.h"

class zForceFieldEffect;

void zNPCShieldAddDebugTweaks();
bool zNPCShieldDebugClaim();
bool zNPCShieldDebugWeaken();
bool zNPCShieldDebugDestroy();
// The field the buttons hold, null when none.
zForceFieldEffect* zNPCShieldDebugField();

#endif
