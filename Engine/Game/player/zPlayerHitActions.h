#ifndef ZPLAYERHITACTIONS_H
#define ZPLAYERHITACTIONS_H

// What damage does to a walking player: a ground reaction (Hit), an
// airborne knock-back that ends in a landing (Launch), the defeat of a dead
// player (Defeated) and a fall out of the level that kills (FallToDeath).
// The last two end in the scene's lose script; only a reset of the
// player's actions leaves them.

#include "zCommonPlayerActions.h"

// Fall-to-death tunables.
extern f32 FALL_DISTANCE_LIMIT; // how far below the last floor a fall kills
extern f32 FALL_TIMER;          // seconds of the fall before the lose script runs

// One-liner the defeat and the fall to death ask for.
constexpr s32 k_ONELINER_DEFEATED = 6;

class zPlayerHit : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Hit*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Hit; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void End() override;

    u32 HitFrontCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 HitBackCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anHitFrontCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anHitBackCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
};

class zPlayerLaunch : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Launch*"; }
    // An air hit takes precedence over the usual exits: priority 1100.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Launch; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void End() override;

    u32 LaunchFrontCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LaunchBackCheck(xAnimTransition* tran, xAnimSingle* single);
    // The landing of the knock-back stops the body dead.
    u32 HitLandCB(xAnimTransition* tran, xAnimSingle* single);
    static u32 anLaunchFrontCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anLaunchBackCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anHitLandCB(xAnimTransition* tran, xAnimSingle* single, void* data);
};

class zPlayerDefeated : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Defeated*"; }
    // The moving entries of the defeat held by `manager`, from `source`.
    static void AddMovingTransitionsTo(zPlayerActionManager* manager, xAnimTable* table, const char* source);

    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Defeated; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    void Update(f32 dt) override;

    void AddMovingTransitionsFrom(xAnimTable* table, const char* source);
    void AddLandFrontTransitionsFrom(xAnimTable* table, const char* source);
    void AddLandBackTransitionsFrom(xAnimTable* table, const char* source);

    u32 DeathCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LandDeadCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anDeathCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anLandDeadCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
};

class zPlayerFallToDeath : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "FallToDeath*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_FallToDeath; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    void Update(f32 dt) override;
    void AddTweaks() override;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartCheck(xAnimTransition* tran, xAnimSingle* single, void* data);

    f32 timer = 0.0f; // seconds since the fall to death began
};

#endif
