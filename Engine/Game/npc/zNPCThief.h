#ifndef ZNPCTHIEF_H
#define ZNPCTHIEF_H

// The thief: a component NPC that guards one carryable object of the
// level. It patrols its move points; when the player takes the object, or
// comes near its home while it does not hold the object, it notices,
// chases the object, knocks the player back until the object is free,
// lifts it over its head and runs off towards hiding circles. A hit from
// the player while it runs makes it drop the object, flee it for a moment
// and stand stunned; then it chases the object again.
//
// Its parameter records are shared by every thief: a state that changes
// the steering record changes it for all of them.

#include "xHierarchyBound.h"
#include "xVec3.h"
#include "zCompStateMachine.h"
#include "zNPCBase.h"

struct xGroup;
struct xMovePoint;
struct zCarryableObject;
struct zCombatAttack;
class zCompSteeringBasicParams;
class zICompNPCEntityParams;
class zCompCombatParams;

enum eThiefStates
{
    eThiefState_Patrol = 0,
    eThiefState_Alert = 1,
    eThiefState_Chase = 2,
    eThiefState_TagPlayer = 3,
    eThiefState_PickUp = 4,
    eThiefState_RunAway = 5,
    eThiefState_Drop = 6,
    eThiefState_Confused = 7,
    eThiefStateCount = 8
};

class zCompLogicThief;

// What every thief state shares: its NPC's logic.
class zThiefState : public zCompState
{
public:
    zCompLogicThief* Logic() const;
};

class zThiefPatrol : public zThiefState
{
public:
    void Enter(zNPCBase* npc) override;
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    void DebugRender(zNPCBase*) override {}
    // The state's own switches, at the end of its update (not the machine's
    // transition check of the branch build).
    bool UpdateTranstitions(zNPCBase* npc);

    xMovePoint* curPatrolPoint = nullptr;
};

class zThiefAlert : public zThiefState
{
public:
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    bool UpdateTranstitions(zNPCBase* npc);
};

class zThiefChase : public zThiefState
{
public:
    void Enter(zNPCBase* npc) override { Resume(npc); }
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    bool UpdateTranstitions(zNPCBase* npc);
};

class zThiefTagPlayer : public zThiefState
{
public:
    void Enter(zNPCBase* npc) override { Resume(npc); }
    void Exit(zNPCBase*) override {}
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    void TagSuccessful() { tagSuccessful = 1; }

    u8 tagSuccessful = 0;
};

class zThiefPickUp : public zThiefState
{
public:
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    // Backs away from or steps up to the object until it stands at arm's
    // length facing it: true once it does.
    bool MoveThiefForPickup(zNPCBase* npc, f32 dt);
    // Lifts the object over the head: true once the lift has finished.
    bool PickUpObj(zNPCBase* npc, f32 dt);

    u8 readyToPickupObj = 0;
    xVec3 initialObjEuler = {0.0f, 0.0f, 0.0f};
    xVec3 initialObjPos = {0.0f, 0.0f, 0.0f};
    f32 interpolationTime = 0.0f;
};

class zThiefRunAway : public zThiefState
{
public:
    void Enter(zNPCBase* npc) override { Resume(npc); }
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    void DebugRender(zNPCBase*) override {}
    xGroup* FindHideCirclesGroup(zNPCBase* npc);
    void UpdateHideBehavior(zNPCBase* npc);
    void UpdateHidePoint(zNPCBase* npc);
    void PlayerTagSuccessful() { playerTagSuccessful = 1; }

    f32 initialObjYaw = 0.0f;
    f32 initialNPCYaw = 0.0f;
    xGroup* hideCirclesGroup = nullptr;
    xVec3 currentHidePoint = {0.0f, 0.0f, 0.0f};
    f32 hideUpdateTimer = 0.0f;
    f32 burstTimer = 0.0f;
    u8 hidingPointActive = 0;
    u8 playerTagSuccessful = 0;
};

class zThiefDrop : public zThiefState
{
public:
    void Enter(zNPCBase* npc) override { Resume(npc); }
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;

    f32 stateTime = 0.0f;
};

class zThiefConfused : public zThiefState
{
public:
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;

    f32 stateTime = 0.0f;
};

extern zCompStateMachineTable gThiefStateMachineTable[eThiefStateCount + 1];
extern zICompNPCEntityParams gThiefEntParameters;
extern zCompSteeringBasicParams gThiefSteeringParams;
extern zCompCombatParams gThiefCombatParams;
extern xHierarchyBoundInitData sThiefCharacterBounds[9];
extern zCombatAttack sThiefCombatAttack;
extern const xVec3 gThiefPickUpObjOffset;

class zCompLogicThief : public zCompStateMachine
{
public:
    void Attached() override;
    void Detached() override;
    void AllAttached() override;
    void NPCGetsDamage(const zCombatDamageInfo& info) override;
    void NPCGivesDamage(xEnt* target, const zCombatDamageInfo& info) override;
    s32 GetInitialStateEnum() override { return eThiefState_Patrol; }
    zCompStateMachineTable* GetStateTable() override { return gThiefStateMachineTable; }
    void SetupStateTranstitionTests() override {}

    // Brakes against last frame's velocity with deceleration `decel`.
    void StopNPC(f32 decel, f32 dt);
    static void AddStaticTweaks();

    zNPCBase* Owner() const { return owner; }
    // The asset's kind fields, or null when the asset is too short for
    // them.
    const struct zNPCAssetThief* Asset() const;

    xVec3 acc = {0.0f, 0.0f, 0.0f};
    xVec3 oldAcc = {0.0f, 0.0f, 0.0f};
    u8 objectUnderControl = 0;
    zCarryableObject* attractor = nullptr;
    xVec3 zoneCenter = {0.0f, 0.0f, 0.0f};
};

class zNPCThief : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;

    static xAnimTable* CreateAnimTable(xAnimTable* table);
    static void InitCombatDamage();
    static void AddTweaks(const char* prefix);
};
static_assert(sizeof(zNPCThief) == sizeof(zNPCBase));

// The thief's view of the first player: its entity, and whether its hands
// hold `obj`.
xEnt* zNPCThief_PlayerEnt();
bool zNPCThief_PlayerCarries(const xEnt* obj);
// Takes `obj` from the first player's hands, when it is there.
void zNPCThief_TakeFromPlayer(xEnt* obj);

namespace zNPCThief_internal
{
// Tests: a player entity of the test's own and the flag that says whether it
// carries the object (a pick-up from its hands clears it), in place of the
// scene's first player; nulls go back to it.
void SetPlayer(xEnt* player, bool* carries);
// Tests: the once-per-run report of the last move point may report again.
void ResetReports();
} // namespace zNPCThief_internal

#endif
