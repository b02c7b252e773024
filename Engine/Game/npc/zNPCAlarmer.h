#ifndef ZNPCALARMER_H
#define ZNPCALARMER_H

// The alarmer: a stationary NPC that readies an alarm pose when the first
// player comes within 25 units and relaxes to idle when he leaves. The
// alarm is an animation only: it sends no events and reacts to none.

#include "zICompLogic.h"
#include "zNPCBase.h"
#ifdef X_BRANCH
#include "zCompPerception.h"
#include "zCompSteeringGeneric.h"
#include "zICompNPCEntity.h"
#endif

enum eAlarmerStates
{
    eAlarmerStates_None = -1,
    eAlarmerStates_SearchPlayer = 0,
    eAlarmerStates_ActivatingAlarm = 1,
    eAlarmerStates_Alarm = 2,
    eAlarmerStates_DeactivatingAlarm = 3
};

class zCompLogicAlarmer : public zICompLogic
{
public:
    void Attached() override { curState = eAlarmerStates_None; }
    void Detached() override {}
    void AllAttached() override {}
    void Update(xScene* scene, f32 dt) override;
    bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) override { return false; }
    virtual f32 GetMaxMoveSpeed() { return 5.0f; }

    void ChangeState(eAlarmerStates s);
    eAlarmerStates GetState() const { return curState; }
    static void AddStaticTweaks() {}

private:
    eAlarmerStates curState = eAlarmerStates_None;
};

class zNPCAlarmer : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;

    static xAnimTable* CreateAnimTable(xAnimTable* table);
#ifdef X_BRANCH
    // The branch build's alarmer carries a steering and a perception too
    // (neither moves it) and these records.
    static void CompParametersInit();
    static zICompNPCEntityParams sEntParams;
    static zCompPerceptionParams sPerceptionParams;
    static zCompSteeringGenericParams sSteeringPatrolParams; // held for its tweaks; no component uses it
#endif
};
static_assert(sizeof(zNPCAlarmer) == sizeof(zNPCBase));

#endif
