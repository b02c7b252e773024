#ifndef ZCOMMONPLAYERDASH_H
#define ZCOMMONPLAYERDASH_H

// The dash: a sprint started from a run or a landing while the otherMove
// button is held. A start, a looping cycle and an end animation; with the
// energy model on, a dash amount between 0 and 1 drains while dashing and
// refills otherwise.

#include "zCommonPlayerActions.h"

extern f32 DASH_FILL_RATE;    // refill per second
extern f32 DASH_TIME;         // seconds a full amount lasts
extern f32 DASH_THRESHOLD;    // the amount a dash needs to start
extern s32 DASH_USE_FILLRATE; // 1: the energy model is on

class zCommonPlayerDash : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Dash*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Dash; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Timestep(f32 dt) override;
    void AddTweaks() override;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 EndCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anEndCheck(xAnimTransition* tran, xAnimSingle* single, void* data);

    f32 dashAmount = 1.0f; // 0 to 1
};

#endif
