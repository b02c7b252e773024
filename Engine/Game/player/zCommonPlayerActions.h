#ifndef ZCOMMONPLAYERACTIONS_H
#define ZCOMMONPLAYERACTIONS_H

// The common actions of a walking player: the shared base with its walk,
// run, fall and land checks, the usual exit helpers, and the ground and air
// actions (idle, skid stop, walk start, walk, run, slip, jump, double jump,
// fall, land).
//
// Each action adds its states to the player's animation table and the
// transitions into them (AddTransitionsFrom); the actions that hand over
// ask for those entries from their own states (AddActionTransitions). The
// animation table calls the actions' checks, callbacks and before-enter
// handlers through static adapters named `an` + the member's name, with
// the action found in the callback data of a state.

#include "xAnim.h"
#include "xBase.h"
#include "zPlayerAction.h"

class zCommonPlayer;

// Action IDs: the index of each action in the player's action list.
enum zPlayerActionID : u32
{
    ePlayerAction_Idle = 0,
    ePlayerAction_SkidStop = 1,
    ePlayerAction_Walk = 2,
    ePlayerAction_Run = 3,
    ePlayerAction_Slip = 4,
    ePlayerAction_Jump = 5,
    ePlayerAction_DoubleJump = 6,
    ePlayerAction_Fall = 7,
    ePlayerAction_Land = 8,
    ePlayerAction_Triggered = 9,
    ePlayerAction_Dodge = 10,
    ePlayerAction_Ledge = 11,
    ePlayerAction_Hit = 12,
    ePlayerAction_Launch = 13,
    ePlayerAction_Defeated = 14,
    ePlayerAction_FallToDeath = 15,
    ePlayerAction_Punch = 16,
    ePlayerAction_SwitchLever = 17,
    ePlayerAction_Tightrope = 18,
    ePlayerAction_PoleSwing = 19,
    ePlayerAction_Trampoline = 20,
    ePlayerAction_BoardLaunch = 21,
    ePlayerAction_Chargeboard = 22,
    ePlayerAction_ActionLaunch = 23,
    ePlayerAction_RopeClimb = 24,
    ePlayerAction_RopeJump = 25,
    ePlayerAction_WallRun = 26,
    ePlayerAction_WallRunJump = 27,
    ePlayerAction_WallClimb = 28,
    ePlayerAction_WallClimbJump = 29,
    ePlayerAction_UseLookoutPoint = 30,
    ePlayerAction_PushPull = 31,
    ePlayerAction_Dash = 32,
    ePlayerAction_WalkStart = 33,
    ePlayerAction_Cheat = 34
};

// Play modes and user flags of the common actions' states.
constexpr u32 k_PLAYER_STATE_IDLE = 0x2000000;

// The most animation variants the idle chooser picks among.
constexpr u32 k_IDLE_MAX_CANDIDATES = 36;

// Multi-file identifiers: the normal and badly hurt idles, the default
// landing ("DFLT").
constexpr u32 k_IDLE_CODE_NORMAL = 0x181B66F3;
constexpr u32 k_IDLE_CODE_HURT = 0x09BC3FDF;
constexpr u32 k_LAND_CODE_DEFAULT = 0x44464C54;

// Jump tunables; the last three are derived by RecalcJumpParams.
extern f32 JUMP_TIME_TOTAL;
extern f32 JUMP_TIME_DECEL;
extern f32 JUMP_HEIGHT;
extern f32 JUMP_FLOAT;
extern f32 JUMP_VELOCITY;
extern f32 JUMP_TIME_CONST;
extern f32 JUMP_DECEL;
extern f32 DOUBLE_JUMP_HEIGHT;
extern const char* const JUMP_START_DEFAULT_STATE;
// Recomputes the jump's speed, constant-speed time and deceleration.
void RecalcJumpParams();

// Punch tunables.
extern f32 zPlayerPunchInterruptTime;
extern bool zPlayerPunchForceFinishingMoves;
extern f32 zPlayerPunchStartLerp;

// Locomotion tunables.
extern f32 PLAYER_WALK_MIN_TIME;
extern f32 FAST_RUN_STICK_THRESHOLD;
extern f32 FAST_RUN_TIME;
extern s32 FAST_RUN_ENABLE;

class zCommonPlayerAction : public zPlayerAction
{
public:
    zCommonPlayer* GetCommonPlayer() const;

    u32 WalkCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 RunCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 FallCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LandCheck(xAnimTransition* tran, xAnimSingle* single);

    static u32 anWalkCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anRunCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anFallCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anLandCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
};

// The usual exits at the end of an action's animation: Idle, Walk and Run
// with `priority`, Slip with `priority` + 100, all as end transitions.
void zCommonPlayerActionsNormalTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source,
                                           u16 priority, f32 blend, u32 flags, u32 userFlags);
// The usual exits of an airborne action, ending with the fall.
void zCommonPlayerActionsAirTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source);

// ---- ground -----------------------------------------------------------------

class zPlayerIdle : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Idle*"; }
    // Every action an idle player may start.
    static void AddTransitionsTo(zPlayerActionManager* manager, xAnimTable* table, const char* source);

    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Idle; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Begin() override;
    void AddTweaks() override;

    void AddRunningLandTransitionsFrom(xAnimTable* table, const char* source);
    void AddStartWalkTransitionsFrom(xAnimTable* table, const char* source);

    u32 IdleAnyCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 IdleNormalCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 IdleEnemyCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 InactiveCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 FrontPlayerHitCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 BackPlayerHitCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 StartWalkDoneCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 IdleCB(xAnimTransition* tran, xAnimSingle* single);
    u32 InactiveIdleCB(xAnimTransition* tran, xAnimSingle* single);
    void IdleBeforeHandler12(xAnimPlay* play, xAnimState* state);
    void IdleBeforeHandler3(xAnimPlay* play, xAnimState* state);
    void IdleBeforeHandler4(xAnimPlay* play, xAnimState* state);
    // Plays one of `files` (or, with none, of the state's multi-file
    // entries), chosen at random; at most 36 candidates are looked at.
    void IdleBeforeHandler(xAnimPlay* play, xAnimState* state, void* const* files, u32 count);

    static u32 anIdleNormalCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anIdleEnemyCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anInactiveCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anFrontPlayerHitCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anBackPlayerHitCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anStartWalkDoneCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anIdleCB(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anInactiveIdleCB(xAnimTransition* tran, xAnimSingle* single, void* data);
    static void anIdleBeforeHandler12(xAnimPlay* play, xAnimState* state, void* data);
    static void anIdleBeforeHandler3(xAnimPlay* play, xAnimState* state, void* data);
    static void anIdleBeforeHandler4(xAnimPlay* play, xAnimState* state, void* data);
};

class zPlayerSkidStop : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "SkidStop#"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_SkidStop; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;

    u32 IdleNormalStopCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 IdleEnemyStopCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anIdleNormalStopCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anIdleEnemyStopCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
};

class zPlayerWalkStart : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "StartWalk#"; }
    // The entry always blends in 0.05 s, whatever `blend` says.
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_WalkStart; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Update(f32 dt) override;
};

class zPlayerWalk : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Walk#"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Walk; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    // A plain table transition into Walk01: the current action stays.
    void AddRunTransitionsFrom(xAnimTable* table, const char* source);
};

class zPlayerRun : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Run*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Run; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Update(f32 dt) override;
    void Begin() override;
    void AddTweaks() override;

    void AddWalkTransitionsFrom(xAnimTable* table, const char* source);

    u32 FastRunCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 SlowRunCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anFastRunCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anSlowRunCheck(xAnimTransition* tran, xAnimSingle* single, void* data);

    f32 runTimer = 0.0f; // seconds of a stick at the fast-run threshold
};

class zPlayerSlip : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Slip#"; }
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Slip; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    u32 SlipCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anSlipCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
};

// ---- air --------------------------------------------------------------------

class zPlayerJump : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Jump*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Jump; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Begin() override;
    void AddTweaks() override;

    void AddRunningTransitionsFrom(xAnimTable* table, const char* source);

    // Height of the scripted ascent `t` seconds after the jump began.
    f32 GetY(f32 t) const;
    // Height at any later time: the ascent, then the scene's gravity.
    f32 PredictY(f32 t) const;
    bool CanLand() const { return time > JUMP_TIME_TOTAL; }

    u32 JumpCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anJumpCheck(xAnimTransition* tran, xAnimSingle* single, void* data);

    f32 time = 0.0f; // seconds since the jump began
    f32 y = 0.0f;    // height where it began
};

class zPlayerDoubleJump : public zPlayerAction
{
public:
    static const char* GetTransitionString() { return "DoubleJump*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_DoubleJump; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Begin() override;
    void Timestep(f32 dt) override;
    void AddTweaks() override;

    // From the source's numbered state to the double jump of that number.
    void AddMatchedTransitionsFrom(xAnimTable* table, const char* source);

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartCheck(xAnimTransition* tran, xAnimSingle* single, void* data);

    u8 doubleJumped = 0; // used in this airborne phase
};

class zPlayerFall : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Fall*"; }
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Fall; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    void AddRunningTransitionsFrom(xAnimTable* table, const char* source);
    // At the end of the source's numbered state, the fall of that number.
    void AddMatchedTransitionsFrom(xAnimTable* table, const char* source);
};

class zPlayerLand : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "Land*"; }
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Land; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Begin() override;

    void AddHighTransitionsFrom(xAnimTable* table, const char* source);

    u32 LandWalkCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LandRunCheck(xAnimTransition* tran, xAnimSingle* single);
    void LandBeforeEnter(xAnimPlay* play, xAnimState* state);
    static u32 anLandWalkCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anLandRunCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static void anLandBeforeEnter(xAnimPlay* play, xAnimState* state, void* data);

    u32 landHint = 0; // landing variant to play; 0 for the default
};

// ---- attacks and cheats -----------------------------------------------------------

struct zCombatAttack;

// The melee combo: four punches per hand chained by the action button. A
// press after the interrupt time moves on to the next punch of the other
// hand while a finishing move is pending, else to the first punch of the
// other hand.
class zPlayerPunch : public zCommonPlayerAction
{
public:
    static const char* GetTransitionString() { return "AttackPunch*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Punch; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Update(f32 dt) override;
    void Begin() override;
    void End() override {}
    void AddTweaks() override;
    // Re-rates the character's punch attacks for a punch upgrade level.
    virtual void SetUpgradeLevel(zCombatAttack*, s32) {}

    u32 PunchButtonCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 PunchInterruptCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 PunchNoFinishCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 PunchFinishCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 Punch1CB(xAnimTransition* tran, xAnimSingle* single);
    u32 Punch2CB(xAnimTransition* tran, xAnimSingle* single);
    u32 Punch3CB(xAnimTransition* tran, xAnimSingle* single);
    u32 Punch4CB(xAnimTransition* tran, xAnimSingle* single);

    static u32 anPunchButtonCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anPunchInterruptCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anPunchNoFinishCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anPunchFinishCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anPunch1CB(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anPunch2CB(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anPunch3CB(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anPunch4CB(xAnimTransition* tran, xAnimSingle* single, void* data);

private:
    // Clears the pending finishing move and asks for the punch's one-liner.
    u32 PunchCB(s32 oneLinerType);
};

// Holds the player in a looping state while its cheat mode is on.
class zPlayerCheat : public zPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable*, const char*, u16, f32, u32, u32) override {}
    u32 GetID() const override { return ePlayerAction_Cheat; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    u32 CheatBeginCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 CheatEndCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anCheatBeginCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anCheatEndCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
};

// ---- triggered animations and interactions ----------------------------------

// Plays one of four scripted animations a level object asks for with
// eEventTriggerAnim, and reports the end with eEventTriggeredAnimDone.
class zPlayerTriggered : public zPlayerAction
{
public:
    static constexpr s32 k_NO_ANIM = 4;
    static const char* GetTransitionString() { return "Triggered#"; }
    // Entries come in below the other entries: priority 200.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Triggered; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void End() override;
    zPlayerTriggered* AsTriggered() override { return this; }

    // Asks for animation `index` (0 to 3; anything else asks for none).
    void TriggerAnim(s32 index, xBase* sender);

    u32 TriggeredAnimCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anTriggeredAnimCheck(xAnimTransition* tran, xAnimSingle* single, void* data);

    xAnimState* triggeredAnims[4] = {};
    xBase* triggeredAnimSender = nullptr;
    s32 triggeredAnimIndex = k_NO_ANIM;
};

// Base of the actions that run a player interaction: control comes back
// from the interaction when the action begins, and the interaction is
// stopped when it ends.
class zPlayerInteraction : public zCommonPlayerAction
{
public:
    void Begin() override;
    void End() override;

    u32 NotInteractingCheck(xAnimTransition* tran, xAnimSingle* single);
    // Interacting with an interaction of `type`, and the walk to it over.
    bool StartCheck(s32 type) const;
    static u32 anNotInteractingCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
};

// Pulls a switch lever: snaps the player to the lever, plays the push that
// turns it on or off and tells the lever when the push reaches the switch
// point.
class zPlayerSwitchLever : public zPlayerInteraction
{
public:
    explicit zPlayerSwitchLever(f32 time) : switchTime(time) {}
    static const char* GetTransitionString() { return "SwitchLever*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_SwitchLever; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    void Update(f32 dt) override;
    void End() override;
    void AddTweaks() override;

    u32 TurnOnCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 TurnOffCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LandCB(xAnimTransition* tran, xAnimSingle* single);
    static u32 anTurnOnCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anTurnOffCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    static u32 anLandCB(xAnimTransition* tran, xAnimSingle* single, void* data);

    f32 switchTime; // seconds into the push at which the lever switches
    u8 started = 0; // the lever has been told to switch during this push
};

// The main character's switch point in its lever push.
constexpr f32 k_NILO_SWITCH_LEVER_TIME = 0.2666667f;

#endif
