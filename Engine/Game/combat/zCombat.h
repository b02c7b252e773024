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

// Stand-in for an entity's combat component: only its hit points, which
// the players' damage entries read.
struct zCombatComponent
{
    s16 currentHitPoints;
    s16 maxHitPoints;
};

#endif
