#ifndef ZCOMBAT_H
#define ZCOMBAT_H

// Not built yet: the combat system.

#include "xTypes.h"

void zCombatSystemInit();
void zCombatSystemUpdate(f32 dt);

void zCombatInit();

void zCombatSystemReset();

void zCombatSystemFrameStart();

void zCombatSystemRenderEffects();

#endif
