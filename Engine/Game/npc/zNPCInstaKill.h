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

class zNPCInstaKill : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;

    static void CompParametersInit();
    static void AddTweaks(const char*) {}
};
static_assert(sizeof(zNPCInstaKill) == sizeof(zNPCBase));

namespace zNPCInstaKill_internal
{
// Tests: the end-of-path report may print again.
void ResetReports();
} // namespace zNPCInstaKill_internal

#endif
