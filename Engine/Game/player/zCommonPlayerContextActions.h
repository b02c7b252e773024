/*
 * Declares the player's context actions as sets of animation states and transitions joined to
 * per-frame movement. The Add* overrides put an action's states and links into an xAnimTable, the
 * Check and CB methods take the transition and the playing single, and Move receives the frame to
 * work on. Each such member has a static twin with an `an` prefix and an extra void*, since a
 * plain function has no `this`. What changes during a ride sits in instance fields, while the
 * tuning values are static and so shared by all instances. The concrete actions each return their
 * own ePlayerAction_ value from GetID.
 */
#ifndef ZCOMMONPLAYERCONTEXTACTIONS_H
#define ZCOMMONPLAYERCONTEXTACTIONS_H

// The context actions of a walking player: the tightrope walk and the pole
// swing (both ride the object the player's context object manager took),
// the springboard rides (trampoline, chargeboard and the flight after a
// launch), the player's side of a launch interaction and the lookout
// point.

#include "xAnim.h"
#include "zCamPlayer.h"
#include "zCommonPlayerActions.h"
#include "zContextObject.h"

// The classes below name these types through pointers at most, so forward declarations are enough.
// A by-value member, or an inline body that calls into one of them, would need its full header
// here.
class zContextObjectTightrope;
class zContextObjectPoleSwing;
class zSpringboard;
class zLaunch;

// Base of the actions that ride a context object.
class zPlayerContextAction : public zCommonPlayerAction
{
public:
    // Declared in the shared base, so the tightrope and the pole swing inherit one mounted test
    // instead of keeping a copy each.
    u32 MountedCheck(xAnimTransition* tran, xAnimSingle* single);
    // The void* carries no type, so the compiler cannot check what is registered along with this
    // function. The pointer handed over has to be of the type the body casts it back to. The same
    // holds for the other an* functions below.
    static u32 anMountedCheck(xAnimTransition* tran, xAnimSingle* single, void* data);
    zContextObjectManager* GetContextObjectManager() const;
};

// ---- tightrope ------------------------------------------------------------------------------

constexpr u32 k_TIGHTROPE_MOVE = 0x4000;
// Each tightrope flag is a separate bit, so one state can carry several: MOVE | BALANCE is 0x4000
// | 0x8000 = 0xC000, and masking with BALANCE still gives 0x8000. A further flag needs a bit that
// none of these use.
constexpr u32 k_TIGHTROPE_BALANCE = 0x8000;
constexpr u32 k_TIGHTROPE_TURN = 0x10000;

// Besides Move, this action also overrides Timestep, which gets the time step but neither scene
// nor frame. Code that has to change the frame therefore belongs on the Move side, where the
// xEntFrame is at hand.
class zPlayerTightrope : public zPlayerContextAction
{
public:
    // Static, so other code can name the tightrope states as a transition source without having an
    // action object.
    static const char* GetTransitionString() { return "Tightrope*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Tightrope; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Begin() override;
    void End() override;
    void Timestep(f32 dt) override;
    void AddTweaks() override;

    void ForceCameraOrientation();
    // Takes the rope as an argument, as UpdatePos does, so one lookup through Rope() can serve a
    // whole step. The pointer is const: these helpers can read the rope but change only the action
    // and the frame.
    void TightropeMove(f32 dt, xEntFrame* frame, const zContextObjectTightrope* rope);
    void UpdatePos(const zContextObjectTightrope* rope, f32 dt);
    // All three parameters are f32, so swapped arguments compile without complaint; keep the order
    // magnitude, cd, dt. A definition that keeps the name `magnitude` hides the field of that
    // name, which is then reachable only as this->magnitude.
    void UpdateLean(f32 magnitude, f32 cd, f32 dt);
    // The manager's object when it is a tightrope.
    const zContextObjectTightrope* Rope() const;

    // The Check and CB methods have identical signatures, and so do their static twins. The
    // compiler will not notice a CB registered where a Check belongs, or the reverse, so the name
    // suffix is the only guard when wiring transitions.
    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 IdleMountCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 WalkMountCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 IdleCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 WalkCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 TurnAroundCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 FallLeftCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 FallRightCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 CaughtCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DismountCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 MountedCB(xAnimTransition* tran, xAnimSingle* single);
    u32 TurnAroundCB(xAnimTransition* tran, xAnimSingle* single);
    u32 FallCB(xAnimTransition* tran, xAnimSingle* single);
    u32 CaughtCB(xAnimTransition* tran, xAnimSingle* single);

    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anIdleMountCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anWalkMountCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anIdleCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anWalkCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anTurnAroundCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFallLeftCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFallRightCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anCaughtCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anDismountCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anMountedCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anTurnAroundCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFallCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anCaughtCB(xAnimTransition* t, xAnimSingle* s, void* d);

    // These initialisers run once, when the action object is constructed, and not each time the
    // action begins. A value that must start fresh for every walk has to be assigned again on
    // entry; otherwise the lean, the speed or the hitEnd flag left by the last walk carries over
    // into the next.
    f32 u = 0.0f;
    f32 leanAngle = 0.0f;
    f32 leanSpeed = 0.0f;
    f32 angleDiff = 0.0f;
    f32 speed = 0.0f;
    f32 camBlendTimer = 0.0f;
    f32 magnitude = 0.0f;
    // Starts at 1, unlike the fields around it, so clearing the whole group to zero would not
    // restore the initial state.
    u8 forward = 1;
    u8 hitEnd = 0;

    static f32 WALK_SPEED;
    static f32 TURN_AROUND_MAGNITUDE;
    static f32 TURN_AROUND_ANGLE;
    static f32 LEAN_FALL_ANGLE;
    static f32 LEAN_DIFF_ACCEL;
    static f32 ORIENTATION_LOOK_AHEAD_SPEED;
    static f32 LEAN_BALANCING_FORCE;
    static f32 LEAN_GRAVITY_FORCE;
    static f32 LEAN_GRAVITY_FORCE_MAX;
    static f32 LEAN_GRAVITY_FORCE_MIN;
    static bool CONST_LEAN_GRAVITY;
    static f32 CONST_LEAN_GRAVITY_FORCE;
    static f32 INAIR_LEAN_RATE;
    static f32 TURN_ANIM_TIME;
    static f32 START_BLEND_TIME;
    // rest_config is nested in zCamPlayer, and a nested type cannot be forward-declared from
    // outside its class. This member is why zCamPlayer.h has to be included.
    static zCamPlayer::rest_config tightropeRest;
    static bool debugDraw;
    static bool debugDrawLandState;
    static bool debugDrawBalanceMeter;
    // The only constexpr value in this group: it is fixed at compile time, while the plain statics
    // above can be changed at run time and need a definition in one source file.
    static constexpr f32 SPEED_INPUT_THETA = 25.0f;
};

// ---- pole swing -----------------------------------------------------------------------------

constexpr u32 k_POLESWING_FLING = 0x4000;
// The pole swing reuses the tightrope's bits: 0x4000 is FLING here and MOVE there, 0x8000 is
// REVERSE here and BALANCE there. The springboard and launch flags further down are 0x4000 as
// well. A flag test therefore means something only once it is known which action the state belongs
// to.
constexpr u32 k_POLESWING_REVERSE = 0x8000;

// Keeps its own pointer to the bar next to what the context object manager holds, so End can still
// tell which bar the swing began on.
class zPlayerPoleSwing : public zPlayerContextAction
{
public:
    static const char* GetTransitionString() { return "PoleSwingFling*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_PoleSwing; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Begin() override;
    void End() override;
    void AddTweaks() override;

    // Const, so asking for the stick direction cannot alter the swing, and any of the checks can
    // call it repeatedly.
    bool StickBackwards() const;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 GrabbedCB(xAnimTransition* tran, xAnimSingle* single);
    u32 FlingDefCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 FlingTranCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 ReverseDefCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 ReverseTranCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 ReverseCB(xAnimTransition* tran, xAnimSingle* single);
    u32 FlingCB(xAnimTransition* tran, xAnimSingle* single);

    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anGrabbedCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFlingDefCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFlingTranCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anReverseDefCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anReverseTranCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anReverseCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFlingCB(xAnimTransition* t, xAnimSingle* s, void* d);

    u8 pressed = 0;
    u8 rotate = 0;
    // The bar this action began on, and whether a fling has let it go: an
    // exit without a fling releases the bar in End.
    zContextObject* bar = nullptr;
    // Has to be 0 again whenever a new bar is taken. With a 1 left over from the last swing, an
    // exit without a fling would look like a fling, and End would not release the bar.
    u8 flung = 0;

    static f32 DISMOUNT_VEL_XZ;
    static f32 DISMOUNT_VEL_Y;
    static f32 FLING_FUDGE_TIME;
    static f32 FLING_TIME;
    static f32 REVERSE_STICK_MAG_MIN;
    static f32 REVERSE_STICK_ANGLE;
    static s32 ALLOW_FULL_JUMP_CONTROL;
};

// ---- springboards -----------------------------------------------------------------------------

constexpr u32 PLAYERANIM_SPRINGBOARD_LAUNCH = 0x4000;

// Common ground for the trampoline and the chargeboard. It defines no GetID, states or
// transitions, so those come from the two derived rides; what it gives them is the board lookup,
// the turning and moving helpers and one set of tuning values.
class zPlayerSpringboard : public zCommonPlayerAction
{
public:
    void AddTweaks() override;
    void InterpolateToBoard(zSpringboard* board, f32 dt);
    // Turns the frame towards `dir` at ROTATION_SPEED; true once facing it.
    static bool TurnToFace(xEntFrame* frame, const xVec3& dir, f32 dt);
    // The board under the player (its `springboard`), or null.
    zSpringboard* PlayerBoard() const;

    // One copy serves both kinds of board, so a change made to suit the trampoline changes the
    // chargeboard too.
    static f32 INTERP_SPEED;
    static f32 ROTATION_SPEED;
    static f32 VEL_FAILED;
    static f32 TIME_COMPRESS_SUCCEEDED;
    static f32 TIME_LAUNCH_SUCCEEDED;
};

class zPlayerTrampoline : public zPlayerSpringboard
{
public:
    enum State
    {
        // Zero means that nothing has been decided yet, which keeps "no press so far" apart from a
        // failed one. Testing the state as a plain truth value would lump SUCCESS and FAILURE
        // together, as both are nonzero.
        NO_INPUT = 0,
        SUCCESS = 1,
        FAILURE = 2
    };
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Trampoline; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Begin() override;
    // Replaces the springboard version for this class, so the shared tweaks are added here only if
    // the override calls the base. The chargeboard declares no override and gets the base version
    // directly.
    void AddTweaks() override;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LaunchEarlyCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LaunchEarlyCB(xAnimTransition* tran, xAnimSingle* single);
    u32 SuccessCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 FailureCB(xAnimTransition* tran, xAnimSingle* single);
    void AngleBeforeEnter(xAnimPlay* play, xAnimState* state);

    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anLaunchEarlyCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anLaunchEarlyCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anSuccessCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFailureCB(xAnimTransition* t, xAnimSingle* s, void* d);
    // Returns void and takes a play and a state, unlike the transition functions, so the compiler
    // does reject it where a Check or CB is expected.
    static void anAngleBeforeEnter(xAnimPlay* play, xAnimState* state, void* d);

    // Initialised at construction only. A result left from an earlier bounce stays until it is
    // assigned again, so a new bounce must start by going back to NO_INPUT.
    State state = NO_INPUT;
};

class zPlayerChargeboard : public zPlayerSpringboard
{
public:
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Chargeboard; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Begin() override;
    void End() override;
    // Returns the stored pointer and does not call PlayerBoard(), so the two can differ, for
    // instance while the field is still null. Callers have to allow for null. Being virtual, it
    // lets a derived class supply another board.
    virtual zSpringboard* GetSpringboard() const { return springboard; }

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LaunchCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LaunchCB(xAnimTransition* tran, xAnimSingle* single);
    void AngleBeforeEnter(xAnimPlay* play, xAnimState* state);

    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anLaunchCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anLaunchCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static void anAngleBeforeEnter(xAnimPlay* play, xAnimState* state, void* d);

    f32 scale = 1.0f;
    zSpringboard* springboard = nullptr;
};

// Derives from zCommonPlayerAction and not from zPlayerSpringboard, so PlayerBoard and the shared
// speeds are not inherited. PeaksWithin rests on the rise time: under constant gravity g, a speed
// vy peaks after vy / g seconds. With g = 10 and a 1 s animation, vy = 4 peaks at 0.4 s, inside
// the 0.5 s half, while vy = 6 peaks at 0.6 s, outside it.
class zPlayerBoardLaunch : public zCommonPlayerAction
{
public:
    // Holds two entries separated by a space: one full state name and one ending in an asterisk.
    // Keep the space when adding another.
    static const char* GetTransitionString() { return "SpringboardApex01 SpringboardFa*"; }
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_BoardLaunch; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Begin() override;

    u32 StartBounceCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 StartApexCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 ApexCheck(xAnimTransition* tran, xAnimSingle* single);
    // Would a vertical speed `vy` peak within half of `dest`'s animation?
    bool PeaksWithin(f32 vy, const xAnimState* dest) const;

    static u32 anStartBounceCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anStartApexCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anApexCheck(xAnimTransition* t, xAnimSingle* s, void* d);

    u8 faceVel = 0;
};

// ---- interactions -------------------------------------------------------------------------------

constexpr u32 PLAYERANIM_LAUNCH_FLYING = 0x4000;

// Declares no data fields, so nothing about a launch is remembered here between calls. Launch()
// gets the object from the player's interaction each time, and its result has to be checked before
// use, since the current interaction may be of another kind.
class zPlayerActionLaunch : public zPlayerInteraction
{
public:
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_ActionLaunch; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void End() override;
    // Deliberately empty: it stops the inherited version from running for this action, which has
    // no tuning values of its own.
    void AddTweaks() override {}

    // The player's interaction when it is a launch.
    zLaunch* Launch() const;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 FlingCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 ApexCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LandCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 QuitCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 GrabCB(xAnimTransition* tran, xAnimSingle* single);
    u32 LiftCB(xAnimTransition* tran, xAnimSingle* single);
    u32 LandCB(xAnimTransition* tran, xAnimSingle* single);
    void LaunchBeforeEnter(xAnimPlay* play, xAnimState* state);

    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFlingCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anApexCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anLandCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anQuitCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anGrabCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anLiftCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anLandCB(xAnimTransition* t, xAnimSingle* s, void* d);
    static void anLaunchBeforeEnter(xAnimPlay* play, xAnimState* state, void* d);
};

// Overrides neither Begin nor End, so entering and leaving run the inherited versions. It does
// override Render, which the other actions here leave alone.
class zPlayerActionUseLookoutPoint : public zCommonPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_UseLookoutPoint; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Render() override;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 QuitCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anQuitCheck(xAnimTransition* t, xAnimSingle* s, void* d);

    // The inherited Begin knows nothing of this field, so resetting it for a new visit is up to
    // this class's own code. Without a reset, the time of the previous visit would count towards
    // the next.
    f32 inStateTimer = 0.0f;
};

// The pad button that leaves a lookout point.
constexpr u32 k_LOOKOUT_QUIT_BUTTON = 0x20000;

#endif
