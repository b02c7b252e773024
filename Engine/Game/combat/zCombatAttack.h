#ifndef ZCOMBATATTACK_H
#define ZCOMBATATTACK_H

// An attack of a combat table, as far as the animation cache reads it: the
// animation state it plays, whether it traces bone paths (effect 1), when,
// and which bones.

#include "xTypes.h"

struct zAnimCacheEntry;

struct zCombatAttackBone
{
    s16 bone; // -1: none
    zAnimCacheEntry* cacheEntry;
};

struct zCombatAttack
{
    u32 state;  // animation state id
    u16 effect; // 1: cached bone paths
    f32 effectStart;
    f32 effectEnd; // negative: the end of the animation file
    zCombatAttackBone effectBones[2];
};

#endif
