/*
 * Ties carrying into the character's locomotion and punch, and fills the punch rows of its attack
 * table. Each locomotion action lets its base class add its transitions, then adds entries into
 * the carry and grab-whiff actions from its own states. The punch instead looks both actions up in
 * the manager and asks them for entries suited to a punch in progress. AddAttacks writes slots 0
 * to 7 from one constant table; SetUpgradeLevel later rewrites source and damage in the same
 * slots, so it relies on AddAttacks having set up the rest.
 */
#include "zNiloPlayerActions.h"
#include "zNiloPlayerCarry.h"

#include "xDebug.h"
#include "xString.h"
#include "zCombat.h"

const s16 szNiloHitPoints_Punch1[ezCommonPlayerUpgradeLevel_Count] = {5, 7, 10};
const s16 szNiloHitPoints_Punch2[ezCommonPlayerUpgradeLevel_Count] = {10, 15, 20};
const s16 szNiloHitPoints_Punch3[ezCommonPlayerUpgradeLevel_Count] = {15, 22, 30};
const s16 szNiloHitPoints_Punch4[ezCommonPlayerUpgradeLevel_Count] = {20, 30, 40};

namespace
{
// One punch slot: its state, hand bones, source base, damage table and
// hit effect with its window.
struct PunchSlot
{
    const char* state;
    u16 hitBone;
    // Source of level 0. The level is added to it, so the three sources of one punch must be
    // consecutive values.
    u16 sourceBase;
    const s16* damage;
    u16 hitEffect;
    u16 effectBone;
    f32 effectStart;
    f32 effectEnd;
};

// The row number is also the slot in the attack array; AddAttacks and SetUpgradeLevel both pair
// them by index.
const PunchSlot kPunchSlots[8] = {
    {"AttackPunch2R01", 17, zHS_PUNCH_WIX_2_LEVEL1, szNiloHitPoints_Punch2, zAHE_PUNCH_SMALL, 17, 0.07f, 0.14f},
    {"AttackPunch1R01", 17, zHS_PUNCH_WIX_1_LEVEL1, szNiloHitPoints_Punch1, zAHE_PUNCH_SMALL, 17, 0.07f, 0.14f},
    {"AttackPunch3R01", 17, zHS_PUNCH_WIX_3_LEVEL1, szNiloHitPoints_Punch3, zAHE_PUNCH_NORMAL, 28, 0.07f, 0.26f},
    {"AttackPunch4R01", 17, zHS_PUNCH_WIX_4_LEVEL1, szNiloHitPoints_Punch4, zAHE_PUNCH_HUGE, 17, 0.14f, 0.25f},
    {"AttackPunch2L01", 28, zHS_PUNCH_WIX_2_LEVEL1, szNiloHitPoints_Punch2, zAHE_PUNCH_SMALL, 28, 0.14f, 0.24f},
    {"AttackPunch1L01", 17, zHS_PUNCH_WIX_1_LEVEL1, szNiloHitPoints_Punch1, zAHE_PUNCH_SMALL, 17, 0.14f, 0.24f},
    {"AttackPunch3L01", 28, zHS_PUNCH_WIX_3_LEVEL1, szNiloHitPoints_Punch3, zAHE_PUNCH_NORMAL, 28, 0.07f, 0.26f},
    {"AttackPunch4L01", 28, zHS_PUNCH_WIX_4_LEVEL1, szNiloHitPoints_Punch4, zAHE_PUNCH_HUGE, 17, 0.14f, 0.25f},
};

// One hit window and reach serve all eight punches; the effect window varies by row.
constexpr f32 kPunchAttackStart = 0.11f;
constexpr f32 kPunchAttackEnd = 0.35f;
constexpr f32 kPunchAttackRadius = 0.7f;

// The ways into carrying from a locomotion action's states.
void AddCarryEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source)
{
    manager->AddStandardTransitionsTo(ePlayerAction_Carry, table, source);
    manager->AddTransitionsTo(ePlayerAction_GrabWhif, table, source, 900, 0.15f, 0, 0);
}
} // namespace

void InitAttackState(zCombatAttack* attack, const char* stateName, f32 attackStart, f32 attackEnd, f32 attackRadius,
                     u16 hitBone, u16 source, s16 damage)
{
    // Kept as a hash, so a misspelt name raises no error here and simply matches no state.
    attack->state = xStrHash(stateName);
    attack->attackStart = attackStart;
    attack->attackEnd = attackEnd;
    attack->attackRadius = attackRadius;
    attack->hitBones[0].bone = hitBone;
    attack->source = source;
    attack->damage = damage;
}

void AddEffects(zCombatAttack* attack, u16 hitEffect, u16 effect, f32 effectStart, f32 effectEnd, u16 effectBone,
                u16 lastBone, zCombatAttackHitCallback hitCallback)
{
    // Bits are added to those already set, while the window, bones and callback below are
    // overwritten.
    attack->hitEffect |= hitEffect;
    attack->effect |= effect;
    attack->effectStart = effectStart;
    attack->effectEnd = effectEnd;
    attack->effectBones[0].bone = s16(effectBone);
    attack->effectBones[4].bone = s16(lastBone);
    attack->hitCB = hitCallback;
}

void zNiloPlayerIdle::AddActionTransitions(xAnimTable* table)
{
    zPlayerIdle::AddActionTransitions(table);
    AddCarryEntries(manager, table, GetTransitionString());
}

void zNiloPlayerSkidStop::AddActionTransitions(xAnimTable* table)
{
    zPlayerSkidStop::AddActionTransitions(table);
    AddCarryEntries(manager, table, GetTransitionString());
}

void zNiloPlayerWalk::AddActionTransitions(xAnimTable* table)
{
    zPlayerWalk::AddActionTransitions(table);
    AddCarryEntries(manager, table, GetTransitionString());
}

void zNiloPlayerRun::AddActionTransitions(xAnimTable* table)
{
    zPlayerRun::AddActionTransitions(table);
    AddCarryEntries(manager, table, GetTransitionString());
}

void zNiloPlayerSlip::AddActionTransitions(xAnimTable* table)
{
    zPlayerSlip::AddActionTransitions(table);
    AddCarryEntries(manager, table, GetTransitionString());
}

void zNiloPlayerPunch::AddActionTransitions(xAnimTable* table)
{
    zPlayerPunch::AddActionTransitions(table);
    // A grab can interrupt a punch wherever the punch allows an interrupt.
    if (manager->GetListSize() > ePlayerAction_GrabWhif)
    {
        // The size test above uses 36, the larger of the two ids, so both lookups stay inside the
        // list.
        zPlayerAction* carry = manager->GetAction(ePlayerAction_Carry);
        zPlayerAction* whif = manager->GetAction(ePlayerAction_GrabWhif);
        // The cast below is unchecked, so the id must first prove that the slot really holds the
        // carry action.
        if (carry != nullptr && carry->GetID() == ePlayerAction_Carry)
        {
            static_cast<zNiloPlayerCarry*>(carry)->AddPunchTransitionsFrom(table, GetTransitionString());
        }
        if (whif != nullptr && whif->GetID() == ePlayerAction_GrabWhif)
        {
            static_cast<zNiloPlayerGrabWhif*>(whif)->AddPunchTransitionsFrom(table, GetTransitionString());
        }
    }
}

void zNiloPlayerPunch::AddAttacks(zCombatAttack* attacks, zCombatAttackHitCallback hitCallback)
{
    if (attacks == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < 8; i++)
    {
        const PunchSlot& s = kPunchSlots[i];
        zCombatAttack* a = &attacks[i];
        InitAttackState(a, s.state, kPunchAttackStart, kPunchAttackEnd, kPunchAttackRadius, s.hitBone, s.sourceBase,
                        s.damage[ezCommonPlayerUpgradeLevel_Normal]);
        AddEffects(a, s.hitEffect, zAE_SIMPLE_STREAK, s.effectStart, s.effectEnd, s.effectBone, k_ZCOMBAT_NO_BONE,
                   hitCallback);
    }
}

void zNiloPlayerPunch::SetUpgradeLevel(zCombatAttack* attacks, s32 level)
{
    // The damage tables hold levels 0..2 only.
    if (attacks == nullptr || level < 0 || level >= s32(ezCommonPlayerUpgradeLevel_Count))
    {
        xFAIL("punch upgrade level %d outside 0..2", int(level));
        return;
    }
    for (u32 i = 0; i < 8; i++)
    {
        // Example: slot 2 (Punch3) at level 2 gets its base source + 2 and damage 30. State,
        // windows, bones and effects stay as AddAttacks left them.
        attacks[i].source = u16(kPunchSlots[i].sourceBase + level);
        attacks[i].damage = kPunchSlots[i].damage[level];
    }
}
