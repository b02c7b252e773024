#ifndef ZNPCSWARM_H
#define ZNPCSWARM_H

// Swarms: one placed, invisible NPC that stands for a group of small
// creatures. The swarm carries the group logic, the flocking brain and the
// sounds; its members, created by the manager as its children from the
// same asset, are visible entities steered by flocking. Bug swarms wander,
// flee a repeller and hurt the player on contact; owl swarms wander, close
// in on the player when he comes near and can be called to an attractor.

#include "zCompSound.h"
#include "zCompStateMachine.h"
#include "zCompSteeringFlocking.h"
#include "zICompLogic.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"

struct zCombatDamageInfo;
struct zNPCAssetSwarm;

// The most members one swarm may have: the member logic pool's size. A
// larger swarm could never activate.
constexpr s32 k_ZNPCSWARM_MAX_MEMBERS = 100;
// The member count of a swarm asset of `size` bytes: 0 (reported) when the
// asset cannot hold the count or asks for more than the largest swarm.
s32 zNPCSwarm_CountMembers(const xDynAsset* asset, u32 size, const char* typeName);

extern zICompNPCEntityParams gSwarmBugEntParameters;
extern zICompNPCEntityParams gSwarmOwlEntParameters;
extern zCompSteeringFlockingParams gSwarmBugSteeringParams;
extern zCompSteeringFlockingParams gSwarmOwlSteeringParams;
extern zCompSoundParams gSwarmBugSoundParams;
extern zCompSoundParams gSwarmOwlSoundParams;

enum eSwarmOwlStates
{
    eSwarmOwlState_Wander = 0,
    eSwarmOwlState_Block = 1,
    eSwarmOwlState_Attracted = 2
};

class zCompLogicSwarmMember : public zICompLogic
{
public:
    void Attached() override {}
    void Detached() override {}
    void AllAttached() override {}
    void Update(xScene* scene, f32 dt) override;
    static void AddStaticTweaks() {}
};

class zSwarmBugWander : public zCompState
{
public:
    zSwarmBugWander();
    void Enter(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
};

class zSwarmOwlWander : public zCompState
{
public:
    void Enter(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
};

class zSwarmOwlBlock : public zCompState
{
public:
    void Enter(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
};

class zSwarmOwlAttracted : public zCompState
{
public:
    void Enter(zNPCBase* npc) override;
};

extern zCompStateMachineTable gSwarmBugStateMachineTable[2];
extern zCompStateMachineTable gSwarmOwlStateMachineTable[4];

// What both swarm logics share: the hand-out of attractor, repeller and
// sounds, and the attractor and repeller events.
class zCompLogicSwarm : public zCompStateMachine
{
public:
    void AllAttached() override;
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    s32 GetInitialStateEnum() override { return 0; }
    void SetupStateTranstitionTests() override {}

    virtual zCompSteeringFlockingParams& SteeringParams() = 0;
    virtual zCompSoundParams& SoundParams() = 0;
    // After a set-attractor event.
    virtual void Attracted() {}
};

class zCompLogicSwarmBug : public zCompLogicSwarm
{
public:
    zCompStateMachineTable* GetStateTable() override { return gSwarmBugStateMachineTable; }
    zCompSteeringFlockingParams& SteeringParams() override { return gSwarmBugSteeringParams; }
    zCompSoundParams& SoundParams() override { return gSwarmBugSoundParams; }
    static void AddStaticTweaks();
};

class zCompLogicSwarmOwl : public zCompLogicSwarm
{
public:
    zCompStateMachineTable* GetStateTable() override { return gSwarmOwlStateMachineTable; }
    zCompSteeringFlockingParams& SteeringParams() override { return gSwarmOwlSteeringParams; }
    zCompSoundParams& SoundParams() override { return gSwarmOwlSoundParams; }
    void Attracted() override;
    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);
};

// The swarm parent of either kind.
class zNPCSwarm : public zNPCBase
{
public:
    void Deactivate() override { DetachAllComponents(); }
    void Update(xScene* scene, f32 dt) override;
    void Render() override { DebugRenderAllComponents(); }
    void UpdateNPCBaseData() override;

    static s32 CountChildrenInAsset(const xDynAsset* asset, u32 size, const char* typeName);
    const zNPCAssetSwarm* SwarmAsset() const;
    zCompSteeringFlockingBrain* Brain() const { return static_cast<zCompSteeringFlockingBrain*>(npcSteeringComp); }

protected:
    template <class Logic>
    bool ActivateWith();
};

class zNPCSwarmBug : public zNPCSwarm
{
public:
    bool Activate() override;
};
static_assert(sizeof(zNPCSwarmBug) == sizeof(zNPCBase));

class zNPCSwarmOwl : public zNPCSwarm
{
public:
    bool Activate() override;
};
static_assert(sizeof(zNPCSwarmOwl) == sizeof(zNPCBase));

class zNPCSwarmMember : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override { DetachAllComponents(); }
    void Update(xScene* scene, f32 dt) override;
    void Render() override;
    void Reset() override;
};
static_assert(sizeof(zNPCSwarmMember) == sizeof(zNPCBase));

namespace zNPCSwarm_internal
{
// Tests: the entity the first player carries, and a receiver of the hits
// the player takes, in place of the scene's players (null: the players).
void SetPlayer(xEnt* const* carried, void (*damage)(const zCombatDamageInfo&));
} // namespace zNPCSwarm_internal

#endif
