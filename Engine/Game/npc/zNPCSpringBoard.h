#ifndef ZNPCSPRINGBOARD_H
#define ZNPCSPRINGBOARD_H

// The springboard: a component NPC the player uses as a living trampoline.
// It walks a path of move points; when the first player comes within 10
// units it stops, readies itself and waits in a looping idle pose, during
// which a landing on the top face of its box bound throws the player
// straight up. When the player is 15 units or more away it closes and
// walks its path again from the first point.

#include "zCompStateMachine.h"
#include "zNPCBase.h"
#include "zNPCMovePointPatrol.h"
#include "xVec3.h"

struct xMovePoint;
struct xAnimTable;
class zCompSteeringBasicParams;
class zICompNPCEntityParams;

enum eSpringBoardStates
{
    eSpringBoardState_Patrol = 0,
    eSpringBoardState_TurnAround = 1,
    eSpringBoardState_Idle = 2,
    eSpringBoardState_GoToPatrol = 3,
    eSpringBoardState_Launch = 4,
};

class zSpringBoardPatrol : public zMovePointPatrol
{
public:
    zSpringBoardPatrol();
    static void AddStaticTweaks(const char* prefix);
};

class zSpringBoardTurnAround : public zCompState
{
public:
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
};

class zSpringBoardIdle : public zCompState
{
public:
    void Resume(zNPCBase* npc) override;
};

class zSpringBoardGoToPatrol : public zCompState
{
public:
    void Resume(zNPCBase* npc) override;
};

class zSpringBoardLaunch : public zCompState
{
public:
    void Resume(zNPCBase* npc) override;
};

extern zICompNPCEntityParams gSpringBoardEntParameters;
extern zCompSteeringBasicParams gSpringBoardPatrolSteeringParams;
extern zCompStateMachineTable gSpringboardStateMachineTable[6];

class zCompLogicSpringBoard : public zCompStateMachine
{
public:
    void Attached() override { zCompStateMachine::Attached(); }
    bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) override { return false; }
    bool InteractionCheck(const SphereCollisionResults& results) override;
    s32 GetInitialStateEnum() override { return eSpringBoardState_Patrol; }
    zCompStateMachineTable* GetStateTable() override { return gSpringboardStateMachineTable; }
    void SetupStateTranstitionTests() override;

    // Straight up at 30 units a second, whatever the NPC's orientation.
    void GetLaunchVelocity(xVec3& vel) const;
    // The bounce: the launch state goes on top of the current one.
    void Launch();
    // Brakes against the last frame's velocity.
    void StopNPC(f32 decel, f32 dt);

    static bool IsPlayerInRange(zNPCBase* npc, zCompState* current, zCompState* to);
    static bool IsPlayerOutRange(zNPCBase* npc, zCompState* current, zCompState* to);
    static bool IsAnimationStopped(zNPCBase* npc, zCompState* current, zCompState* to);

    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);

    xVec3 acc = {};
    xVec3 oldAcc = {};
};

class zNPCSpringBoard : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;
};
static_assert(sizeof(zNPCSpringBoard) == sizeof(zNPCBase));

#endif
