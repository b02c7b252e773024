#ifndef ZPLAYERROPEACTIONS_H
#define ZPLAYERROPEACTIONS_H

// The main character's climbable-rope actions: the rope climb, which takes
// the player from the air onto the rope the context object manager chose,
// moves the climber up and down it with the stick and lets the stick's
// horizontal axis push the swing; and the rope jump off it, upwards or
// downwards, which then behaves like any airborne state.

#include "xAnim.h"
#include "zCommonPlayerContextActions.h"

class zContextObjectClimbableRope;

constexpr u32 k_ROPECLIMB_UP = 0x4000;     // climbing-up pose
constexpr u32 k_ROPECLIMB_DOWN = 0x8000;   // climbing-down pose
constexpr u32 k_ROPECLIMB_MOVE = 0x10000;  // moving along the rope
constexpr u32 k_ROPECLIMB_MOUNT = 0x20000; // mounting: no rope movement yet

class zPlayerActionRopeClimb : public zPlayerContextAction
{
public:
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_RopeClimb; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Begin() override;
    void End() override;
    void AddTweaks() override;

    // The manager's object when it is a climbable rope.
    zContextObjectClimbableRope* Rope() const;

    u32 StickUpCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 StickDownCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 StickNeutralCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DismountCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 MountedCB(xAnimTransition* tran, xAnimSingle* single);

    static u32 anStickUpCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anStickDownCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anStickNeutralCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anDismountCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anMountedCB(xAnimTransition* t, xAnimSingle* s, void* d);

    u8 dismount = 0; // the climber reached the top or the bottom this frame

    static f32 DEAD_ZONE;
};

class zPlayerActionRopeJump : public zPlayerAction
{
public:
    static const char* GetTransitionString() { return "RopeJump*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_RopeJump; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    u32 StartUpCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 StartDownCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartUpCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anStartDownCheck(xAnimTransition* t, xAnimSingle* s, void* d);
};

#endif
