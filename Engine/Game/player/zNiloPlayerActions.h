#ifndef ZNILOPLAYERACTIONS_H
#define ZNILOPLAYERACTIONS_H

// The main character's versions of the common locomotion actions and of
// the punch: each adds the ways into carrying (action 35) and the grab
// whiff (action 36); the punch also owns the character's eight punch
// attacks and their upgrade levels.

#include "zCommonPlayer.h"
#include "zCommonPlayerActions.h"
#include "zCombatAttack.h"

// Actions of the main character beyond the common ones.
constexpr u32 ePlayerAction_Carry = 35;
constexpr u32 ePlayerAction_GrabWhif = 36;

// Punch damage by upgrade level (0..2).
extern const s16 szNiloHitPoints_Punch1[ezCommonPlayerUpgradeLevel_Count];
extern const s16 szNiloHitPoints_Punch2[ezCommonPlayerUpgradeLevel_Count];
extern const s16 szNiloHitPoints_Punch3[ezCommonPlayerUpgradeLevel_Count];
extern const s16 szNiloHitPoints_Punch4[ezCommonPlayerUpgradeLevel_Count];

// Sets an attack's state (hashed name), hit window, reach, first hit bone,
// hit source and damage.
void InitAttackState(zCombatAttack* attack, const char* stateName, f32 attackStart, f32 attackEnd, f32 attackRadius,
                     u16 hitBone, u16 source, s16 damage);
// Adds hit-effect and effect bits and sets the effect window, the effect
// bone (slot 0), the last bone of its path (slot 4) and the hit callback.
void AddEffects(zCombatAttack* attack, u16 hitEffect, u16 effect, f32 effectStart, f32 effectEnd, u16 effectBone,
                u16 lastBone, zCombatAttackHitCallback hitCallback);

class zNiloPlayerIdle : public zPlayerIdle
{
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zNiloPlayerSkidStop : public zPlayerSkidStop
{
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zNiloPlayerWalk : public zPlayerWalk
{
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zNiloPlayerRun : public zPlayerRun
{
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zNiloPlayerSlip : public zPlayerSlip
{
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zNiloPlayerPunch : public zPlayerPunch
{
public:
    void AddActionTransitions(xAnimTable* table) override;
    // Slots 0 to 7 of `attacks`: the eight punches at level 0.
    void AddAttacks(zCombatAttack* attacks, zCombatAttackHitCallback hitCallback);
    // Hit source = base + level and the level's damage for every punch.
    void SetUpgradeLevel(zCombatAttack* attacks, s32 level) override;
};

#endif
