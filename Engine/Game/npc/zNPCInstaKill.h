#ifndef ZNPCINSTAKILL_H
#define ZNPCINSTAKILL_H

// The instant-kill NPC: walks a path of move points with seek steering and
// carries a perception component. Its one patrol state takes no notice of
// the player or of hits; the perception result stays available to whoever
// reads it.

#include "xVec3.h"
#include "zCompStateMachine.h"
#include "zNPCBase.h"

struct xMovePoint;
class zICompNPCEntityParams;
class zCompSteeringGenericParams;
#ifdef X_BRANCH
#include "zCompPerception.h"
#include "zCompSteeringGeneric.h"
#include "zICompNPCEntity.h"
#endif

#ifdef X_BRANCH
// The branch build's instant-kill NPC: it patrols a loop of move points,
// notices the player with a cylinder perception, taunts for two seconds and
// then chases the player for the rest of its life.

// Patrol along the loop from the point nearest the NPC.
class zInstaKillPatrolXZ : public zCompState
{
public:
    void Enter(zNPCBase*) override {}
    void Activate(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    void CheckTranstitions(zNPCBase* npc) override;
    void DebugRender(zNPCBase*) override {}
    bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) override { return false; }

    // The loop's point nearest the NPC (over x and z), walking the loop
    // from the point of id `first` once at most.
    static xMovePoint* FindClosestMP(zNPCBase* owner, u32 first);

    xMovePoint* curPatrolPoint = nullptr;
};

// The taunt: turns to the player while it slides to a halt.
class zInstaKillAlertState : public zAnimWTimerState
{
public:
    void Activate(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
};

// The chase: seeks the player's current position until reset or killed.
class zInstaKillChase : public zCompState
{
public:
    void Enter(zNPCBase*) override {}
    void Activate(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
};

enum eInstaKillState
{
    eInstaKillState_Patrol = 0,
    eInstaKillState_Alert = 1,
    eInstaKillState_Chase = 2
};

extern zCompStateMachineTable gInstaKillStateMachineTable[4];

class zCompLogicInstaKill : public zCompStateMachine
{
public:
    void AllAttached() override;
    void NPCGetsDamage(const zCombatDamageInfo&) override {}
    void NPCGivesDamage(xEnt*, const zCombatDamageInfo&) override {}
    s32 GetInitialStateEnum() override { return eInstaKillState_Patrol; }
    zCompStateMachineTable* GetStateTable() override { return gInstaKillStateMachineTable; }
    void SetupStateTranstitionTests() override;
    static void AddStaticTweaks() {}

    xVec3 zoneCenter = {0.0f, 0.0f, 0.0f};
};
#else
class zInstaKillPatrol : public zCompState
{
public:
    void Enter(zNPCBase* npc) override;
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    void DebugRender(zNPCBase*) override {}
    void CheckTranstitions(zNPCBase*) {}

    xMovePoint* curPatrolPoint = nullptr;
};

extern zCompStateMachineTable gInstaKillStateMachineTable[2];
extern zICompNPCEntityParams gInstaKillEntParams;
extern zCompSteeringGenericParams gInstaKillPatrolSteeringParams;

class zCompLogicInstaKill : public zCompStateMachine
{
public:
    void AllAttached() override;
    void NPCGetsDamage(const zCombatDamageInfo&) override {}
    void NPCGivesDamage(xEnt*, const zCombatDamageInfo&) override {}
    s32 GetInitialStateEnum() override { return 0; }
    zCompStateMachineTable* GetStateTable() override { return gInstaKillStateMachineTable; }
    void SetupStateTranstitionTests() override {}
    static void AddStaticTweaks() {}

    xVec3 zoneCenter = {0.0f, 0.0f, 0.0f};
};
#endif

class zNPCInstaKill : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;

    static void CompParametersInit();
#ifdef X_BRANCH
    static void AddTweaks(const char* prefix);
    static xAnimTable* CreateAnimTable(xAnimTable* table);
    static void InitCombatDamage()
    {
    }

    static zICompNPCEntityParams sEntParams;
    static zCompPerceptionParams sPerceptionParams;
    static zCompSteeringGenericParams sSteeringPatrolParams;
    static zCompSteeringGenericParams sSteeringAlertParams;
    static zCompSteeringGenericParams sSteeringChaseParams;
#else
    static void AddTweaks(const char*)
    {
    }
#endif
};
static_assert(sizeof(zNPCInstaKill) == sizeof(zNPCBase));

namespace zNPCInstaKill_internal
{
// Tests: the end-of-path report may print again.
void ResetReports();
} // namespace zNPCInstaKill_internal

#endif
