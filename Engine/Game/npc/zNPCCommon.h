#ifndef ZNPCCOMMON_H
#define ZNPCCOMMON_H

// The bridges that carry hits into a component NPC's logic. (The boulders'
// damage operation for behaviour NPCs lives with them, in npcb.)

#include "zGameCalls.h"
#include "zINPC.h"

struct zCombatDamageInfo;

namespace zINPC
{
// A hit carried into a component NPC's logic: the NPC was hit, or the NPC
// hit `target`. Both take the entity of a component NPC only; any other
// object is reported and nothing is called.
void NPCGetsDamage(xEnt* npcEnt, const zCombatDamageInfo& info);
void NPCGivesDamage(xEnt* npcEnt, xEnt* target, const zCombatDamageInfo& info);
} // namespace zINPC

#endif
