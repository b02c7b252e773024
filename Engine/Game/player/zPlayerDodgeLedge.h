#ifndef ZPLAYERDODGELEDGE_H
#define ZPLAYERDODGELEDGE_H

// The dodge roll (four directions, a motion-blur trail, early exits into a
// jump, a walk, a run or a punch after a short delay) and the ledge
// action: the grab of a ledge the common player's detection found, the
// climb up (collision and gravity off until 85 % of it) and the landing.

#include "zCommonPlayerActions.h"

enum DodgeState
{
    DODGE_NONE = 0,
    DODGE_START = 1,   // a dodge has been requested
    DODGE_EXECUTE = 2, // the dodge has begun, its rotation is still to apply
};

enum DodgeDir
{
    DODGE_FRONT = 0,
    DODGE_LEFT = 1,
    DODGE_BACK = 2,
    DODGE_RIGHT = 3,
};

// Dodge tunables.
extern f32 CROUCHCOMBODELAY;   // seconds before a dodge may turn into a jump
extern f32 zPlayerDodge_delay; // seconds before it may turn into a walk, run or punch
extern f32 DODGE_BLUR_ALPHA;
extern f32 DODGE_BLUR_LIFE;
extern f32 DODGE_BLUR_FADE_IN_TIME;
extern f32 DODGE_BLUR_FADE_OUT_TIME;

// The part of the climb after which collision and gravity are back.
constexpr f32 k_LEDGE_CLIMB_RESTORE = 0.85f;
// The user flag of the climb state.
constexpr u32 k_LEDGE_CLIMB_FLAG = 0x4000000;
// One-liner the dodge asks for.
constexpr s32 k_ONELINER_DODGE = 4;

class zPlayerDodge : public zPlayerAction
{
public:
    static const char* GetTransitionString() { return "Dodge*"; }
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Dodge; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Begin() override;
    void End() override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void AddTweaks() override;

    void StartDodgeBlur();
    void StopDodgeBlur();

    u32 DodgeFrontCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DodgeLeftCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DodgeBackCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DodgeRightCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DodgeJumpCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DodgeWalkCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DodgeRunCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DodgePunchCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anDodgeFrontCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anDodgeLeftCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anDodgeBackCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anDodgeRightCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anDodgeJumpCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anDodgeWalkCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anDodgeRunCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anDodgePunchCheck(xAnimTransition* tran, xAnimSingle* single, void* data);

    DodgeState dodgeState = DODGE_NONE;
    DodgeDir dodgeDir = DODGE_FRONT;
    f32 dodgeDRot = 0.0f; // yaw change applied in the dodge's first move
    u8 dodgeBlurring = 0; // this action has the player's motion blur on

private:
    u32 DirCheck(DodgeDir dir) const { return dodgeState == DODGE_START && dodgeDir == dir; }
    // The single's time has reached `delay` and the action `id` exists.
    zPlayerAction* AfterDelay(xAnimSingle* single, f32 delay, u32 id, const char* what);
};

class zPlayerLedge : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Ledge*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    u32 GetID() const override { return ePlayerAction_Ledge; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    void End() override;
    void Update(f32 dt) override;

    u32 LedgeGrabCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LedgeGrabUpCB(xAnimTransition* tran, xAnimSingle* single);
    static u32 anLedgeGrabCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anLedgeGrabUpCB(xAnimTransition* tran, xAnimSingle* single, void* data);
};

#endif
