#ifndef ZBOMB_H
#define ZBOMB_H

// Area damage: one call hurts everything inside a volume at one moment (a
// blast, the slam's landing, a thrown object's impact). The victims come in
// three groups with an amount each: the objects of the two collision grids,
// the NPCs of the NPC grid and the players, sphere by sphere. Each victim
// gets one damage record through zCombatDamage with a knockback away from
// the volume's centre and up. The attacker is never hurt; an amount of 0 or
// less skips its group.

#include "xMath3.h"
#include "zCombat.h"

struct xBound;
struct xEnt;

namespace zBomb
{
void bound_damage(xBound& bound, xEnt* fromEnt, s32 player_damage, s32 obj_damage, s32 npc_damage, f32 awayKnockback,
                  f32 upKnockback, zHitSource hitSource, zHitTarget hitTarget);

void sphere_damage(xEnt* fromEnt, const xVec3& epicenter, f32 blastRadius, s32 player_damage, s32 obj_damage,
                   s32 npc_damage, f32 awayKnockback, f32 upKnockback, zHitSource hitSource, zHitTarget hitTarget);

// The objects take the NPCs' amount.
inline void sphere_damage(xEnt* fromEnt, const xVec3& epicenter, f32 blastRadius, s32 player_damage, s32 npc_damage,
                          f32 awayKnockback, f32 upKnockback, zHitSource hitSource, zHitTarget hitTarget)
{
    sphere_damage(fromEnt, epicenter, blastRadius, player_damage, npc_damage, npc_damage, awayKnockback, upKnockback,
                  hitSource, hitTarget);
}

// One amount for everyone.
inline void sphere_damage(xEnt* fromEnt, const xVec3& epicenter, f32 blastRadius, s32 damage, f32 awayKnockback,
                          f32 upKnockback, zHitSource hitSource, zHitTarget hitTarget)
{
    sphere_damage(fromEnt, epicenter, blastRadius, damage, damage, damage, awayKnockback, upKnockback, hitSource,
                  hitTarget);
}
} // namespace zBomb

#endif
