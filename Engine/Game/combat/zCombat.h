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

struct xEnt;
// The combat system's per-frame step of one fighting entity; nothing to do
// until the combat system exists.
void zCombatSystemUpdateEntity(xEnt* ent, f32 dt);

// Stand-in for an entity's combat component: only its hit points, which
// the players' damage entries read.
struct zCombatComponent
{
    s16 currentHitPoints;
    s16 maxHitPoints;
};

#endif
