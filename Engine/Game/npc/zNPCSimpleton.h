#ifndef ZNPCSIMPLETON_H
#define ZNPCSIMPLETON_H

// The simpleton: a component NPC with no will of its own. It stands idle
// until level scripts send it to a move point, along a path of move
// points or into a custom animation of its animation list; events also
// pause, resume and stop its walking, switch its obstacle avoidance and set
// the size of its bound.

#include "zCompStateMachine.h"
#include "zNPCBase.h"

struct xMovePoint;
struct zAnimListAsset;
class zCompSteeringBasicParams;

enum eSimpletonStates
{
    eSimpletonState_MoveTo = 0,
    eSimpletonState_Idle = 1,
    eSimpletonState_Patrol = 2,
    eSimpletonState_PlayCustomAnim = 3
};

// What every simpleton state shares: the way back to idle.
class zSimpletonState : public zCompState
{
public:
    // Idle again: back down to idle when it lies right below this state,
    // else a switch to it.
    void GoIdle();
};

class zSimpletonMoveTo : public zSimpletonState
{
public:
    zSimpletonMoveTo();
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    void SetMovePoint(xMovePoint* p) { curMovePoint = p; }
    xMovePoint* GetMovePoint() const { return curMovePoint; }
    bool IsPaused() const { return isPaused != 0; }
    static void AddStaticTweaks(const char* prefix);

    xMovePoint* curMovePoint = nullptr;
    u32 isPaused = 0;
};

class zSimpletonIdle : public zSimpletonState
{
public:
    void Resume(zNPCBase* npc) override;
    static void AddStaticTweaks(const char*) {}
};

class zSimpletonPatrol : public zSimpletonState
{
public:
    zSimpletonPatrol();
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    void SetMovePoint(xMovePoint* p)
    {
        curMovePoint = p;
        prevMovePoint = nullptr;
    }
    xMovePoint* GetMovePoint() const { return curMovePoint; }
    bool IsPaused() const { return isPaused != 0; }
    static void AddStaticTweaks(const char*) {}

    xMovePoint* curMovePoint = nullptr;
    xMovePoint* prevMovePoint = nullptr;
    u32 isPaused = 0;
};

class zSimpletonPlayCustomAnim : public zSimpletonState
{
public:
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    void SetCustomAnimId(u32 id, u32 loop)
    {
        animID = id;
        looped = loop;
    }
    // The NPC's animation list (looked up once and kept), or null.
    zAnimListAsset* FindList(zNPCBase* npc);

    zAnimListAsset* animListAsset = nullptr;
    u32 animID = 0;
    u32 looped = 0;
};

extern zCompSteeringBasicParams gSimpletonMoveToSteeringParams;
extern zCompStateMachineTable gSimpletonStateMachineTable[5];

class zCompLogicSimpleton : public zCompStateMachine
{
public:
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    s32 GetInitialStateEnum() override { return eSimpletonState_Idle; }
    zCompStateMachineTable* GetStateTable() override { return gSimpletonStateMachineTable; }
    void SetupStateTranstitionTests() override {}

    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);

private:
    bool PlayAnimEvent(const f32* params, u32 looped);
};

class zNPCSimpleton : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;
};
static_assert(sizeof(zNPCSimpleton) == sizeof(zNPCBase));

#endif
