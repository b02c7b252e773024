#ifndef ZNPCCONTEXTSENSITIVE_H
#define ZNPCCONTEXTSENSITIVE_H

// The context-sensitive NPC: it guards a home zone. It walks a path of move
// points, chases the first player who comes within 50 units of its home
// and gives up beyond 65; close to him it strikes the ground. Depending on
// where he is when the strike ends it taunts or stays in a vulnerable
// attack cycle, during which a press of B starts a player-on sequence; a
// second press late in that sequence ends it differently.

#include "zCompStateMachine.h"
#include "zNPCBase.h"
#include "zNPCMovePointPatrol.h"
#include "xVec3.h"

struct xMovePoint;
struct xAnimTable;
class zCompSteeringBasicParams;

enum eConSenStates
{
    eConSenState_Patrol = 0,
    eConSenState_Chase = 1,
    eConSenState_GroundAttack = 2,
    eConSenState_Taunt = 3,
    eConSenState_AttackCycle = 4,
    eConSenState_AttackDone = 5,
    eConSenState_PlayerOn = 6,
    eConSenState_PlayerHit = 7,
    eConSenState_PlayerDamage = 8,
};

class zConSenPatrol : public zMovePointPatrol
{
public:
    zConSenPatrol();
    static void AddStaticTweaks(const char* prefix);
};

class zConSenChase : public zCompState
{
public:
    zConSenChase();
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
};

class zConSenAttack1 : public zCompState
{
public:
    void Resume(zNPCBase* npc) override;
    // The blow, on every way out of the strike but the scene's exit.
    void Exit(zNPCBase* npc) override;
};

extern zCompSteeringBasicParams gConSenPatrolSteeringParams;
extern zCompSteeringBasicParams gConSenChaseSteeringParams;
extern zCompStateMachineTable gContextSensitiveStateMachineTable[10];

// The first pad's B button (a new press only).
constexpr u32 k_ZCONSEN_BUTTON_B = 0x80000;

class zCompLogicContextSensitive : public zCompStateMachine
{
public:
    void Attached() override { zCompStateMachine::Attached(); }
    void AllAttached() override;
    bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) override { return false; }
    s32 GetInitialStateEnum() override { return eConSenState_Patrol; }
    zCompStateMachineTable* GetStateTable() override { return gContextSensitiveStateMachineTable; }
    void SetupStateTranstitionTests() override;

    static bool GoToChase(zNPCBase* npc, zCompState*, zCompState*);
    static bool BackToPatrol(zNPCBase* npc, zCompState*, zCompState*);
    static bool IsInAttackDistance(zNPCBase* npc, zCompState*, zCompState*);
    static bool GroundAttackHit(zNPCBase* npc, zCompState*, zCompState*);
    static bool GroundAttackMissed(zNPCBase* npc, zCompState*, zCompState*);
    static bool ButtonPressed(zNPCBase* npc, zCompState*, zCompState*);
    static bool ButtonPressLast(zNPCBase* npc, zCompState*, zCompState*);

    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);

    xVec3 zoneCenter = {};
};

class zNPCContextSensitive : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;
    void SceneEnter() override;
    void SceneExit() override;
};
static_assert(sizeof(zNPCContextSensitive) == sizeof(zNPCBase));

// True from the scene's exit of the NPCs of this kind until the next scene
// enters: the strike deals no blow then.
bool zNPCContextSensitive_SceneExiting();

#endif
