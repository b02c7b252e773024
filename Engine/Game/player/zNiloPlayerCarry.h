#ifndef ZNILOPLAYERCARRY_H
#define ZNILOPLAYERCARRY_H

// The main character's carrying: the carry action (35) finds a carryable
// object ahead with the context button, aligns the character with it over
// the pick-up, keeps the carry animations in step with its size class and
// puts it down again; the grab-whiff action (36) is registered but never
// entered. The use actions (37 to 43) make the carried object do what its
// carry property says while the action button is pressed or held: a
// generic animation, a swipe attack, hiding, magnetic attract and repel, a
// glide or flight under the object, and a roll on it.

#include "xBound.h"
#include "xMath3.h"
#include "zCombatAttack.h"
#include "zCommonPlayerActions.h"
#include "zNiloPlayerActions.h"

struct zCarryableObject;
struct zCarryableProperty;

constexpr u32 ePlayerAction_UseGeneric = 37;
constexpr u32 ePlayerAction_UseAttract = 38;
constexpr u32 ePlayerAction_UseRepel = 39;
constexpr u32 ePlayerAction_UseSwipe = 40;
constexpr u32 ePlayerAction_UseHide = 41;
constexpr u32 ePlayerAction_UseGlide = 42;
constexpr u32 ePlayerAction_UseRoll = 43;

// Carry tunables ("Player|Grab|").
extern f32 CARRY_CHECK_RADIUS;
extern f32 CARRY_FORWARD_OFFSET;
extern f32 CARRY_HEIGHT_OFFSET;
extern f32 CARRY_BOUND_RADIUS;
constexpr f32 MAX_GRAB_DIST = 2.5f;
// The most candidates one grab search looks at.
constexpr u32 k_CARRY_MAX_CANDIDATES = 31;
// User flag of the state in which leaving the action drops the object.
constexpr u32 k_CARRY_DROP_STATE = 0x4000;

// Use tunables ("Player|Glide|", "Player|Roll|").
extern f32 NILOGLIDE_JUMPVEL;
extern f32 NILOGLIDE_GLIDEVEL;
extern f32 NILOGLIDE_FLYVEL;
extern f32 NILOGLIDE_ACCEL;
extern f32 NILOGLIDE_INITVEL;
extern f32 PLAYER_TURN_SPEED;
extern f32 PLAYER_MAX_VEL;
extern f32 PLAYER_ACCEL;
extern f32 PLAYER_FRICTION;
extern f32 PLAYER_BOUNCE;
constexpr f32 PLAYER_MAX_STICK_SPEED = 6.0f;
constexpr f32 PLAYER_COLLISION_DECEL = 50.0f;
constexpr f32 k_ROLL_STICK_DEAD_ZONE = 0.1f;
// The swipe's hit offset from the pelvis.
extern const xVec3 SWIPE_BONE_OFFSET;

class zNiloPlayerCarry : public zCommonPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_Carry; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Setup() override;
    void Begin() override;
    void End() override;
    void AddTweaks() override;

    // Ways into carrying for other actions.
    void AddPunchTransitionsFrom(xAnimTable* table, const char* source);
    void AddWhifTransitionsFrom(xAnimTable* table, const char* source);
    // Ways back from the use actions.
    void AddUseTransitionsFrom(xAnimTable* table, const char* source);
    void AddUseEndTransitionsFrom(xAnimTable* table, const char* source);
    void AddGlideTransitionsFrom(xAnimTable* table, const char* source);

    // The carried object's size class (0, reported, when nothing is
    // carried), kept in the carry record.
    u32 GetAnimCode();
    void UpdateCarryAnimCode();
    void GrabCarryBeforeEnter(xAnimPlay* play, xAnimState* state);
    // The extra bound sphere around a carried object.
    void GetCarryBound(xSphere& sphere);
    bool ExtraCarrySphere() const { return Carrying(); }
    bool Carrying() const;
    // Forgets the carried object without dropping it.
    void BreakGrab();
    // Nothing is carried, or the carried object is no longer visible.
    bool GrabbedObjectKilled() const;
    // The carried carryable object, or null.
    zCarryableObject* Carried() const;

    // The grab search: the best carryable object ahead into `grabFound`.
    void TryGrab();

    u32 GrabCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 WhifCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 PunchGrabCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 DropCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 NotUsingCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 AnyMoveCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 AnyStopCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 AnyMoveNotUsingCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 AnyMoveLandingCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 LandingCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 ControlOffCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 GrabKillIdleNormalCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 GrabKillIdleEnemyCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 GrabKillWalkCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 GrabKillRunCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 PickedUpCB(xAnimTransition* tran, xAnimSingle* single);

    static void anGrabCarryBeforeEnter(xAnimPlay* play, xAnimState* state, void* object);

    zCarryableObject* grabFound = nullptr;
    xEnt* tossObject = nullptr;
    u8 grabFailed = 0;
    f32 total_grab_dust_time = 0.0f;
    u32 prevAnimFlags = 0;
    u32 pickupSmall = 0;
    u32 throwSmall = 0;
    u32 pickupMed = 0;
    u32 throwMed = 0;
    u32 pickupLarge = 0;
    u32 throwLarge = 0;
};

class zNiloPlayerGrabWhif : public zCommonPlayerAction
{
public:
    void AddStandardTransitionsFrom(xAnimTable* table, const char* source) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_GrabWhif; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Update(f32 dt) override;

    void AddPunchTransitionsFrom(xAnimTable* table, const char* source);
    // Never true: nothing enters the whiff.
    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
};

// ---- use actions -----------------------------------------------------------------------------

// The shared part: entered from the carry states when the carried object's
// property is of the action's kind. Every step that works on the carried
// object skips it when the object has gone (the carry record was emptied),
// leaving the carry action's checks to take the character out of carrying.
class zNiloPlayerUse : public zCommonPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Update(f32 dt) override;
    void Begin() override;
    void End() override;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    // The held and timed kinds: the use goes on from its In state into its
    // loop while an object of its kind is carried and GoesOn() holds.
    u32 GoOnCheck(xAnimTransition* tran, xAnimSingle* single);
    void UseBeforeEnter(xAnimPlay* play, xAnimState* state);

    // The carried carryable object and its property, null when gone.
    zCarryableObject* Object() const;
    const zCarryableProperty* Property() const;
    zNiloPlayerCarry* CarryAction() const;

protected:
    // The kind's entry test beyond "an object of my kind is carried".
    virtual bool Entry() const;
    // The kind's test for going on once started: the action button held.
    virtual bool GoesOn() const;
    virtual bool KindMatches(const zCarryableProperty* p) const = 0;
    // The kind's own begin, update and end steps; `o` is the carried
    // object, null when it has gone (the steps on the character still run,
    // those on the object are skipped).
    virtual void BeginUse(zCarryableObject*) {}
    virtual void EndUse(zCarryableObject*) {}
    virtual void UpdateUse(zCarryableObject*, f32) {}

    // The action's states: the first one and, for held and timed kinds,
    // the loop and out states; the user flags.
    const char* inState = nullptr;
    const char* loopState = nullptr;
    const char* outState = nullptr;
    // Their reference twins ("X" added) and the pattern of all of them.
    const char* inTwin = nullptr;
    const char* loopTwin = nullptr;
    const char* outTwin = nullptr;
    const char* family = nullptr;
    u32 userFlags = 0;
    bool held = false;      // hide, attract, repel, glide, roll
    bool sendsStop = false; // the same kinds send the stop event
};

class zNiloPlayerUseGeneric : public zNiloPlayerUse
{
public:
    zNiloPlayerUseGeneric();
    u32 GetID() const override { return ePlayerAction_UseGeneric; }

protected:
    bool KindMatches(const zCarryableProperty* p) const override;
    void BeginUse(zCarryableObject* o) override;
    void EndUse(zCarryableObject* o) override;
    // This use hid the character (its code is xStrHash("Hide")).
    bool hid = false;
};

class zNiloPlayerUseSwipe : public zNiloPlayerUse
{
public:
    zNiloPlayerUseSwipe();
    u32 GetID() const override { return ePlayerAction_UseSwipe; }
    // Slot 13 of the character's attack table.
    void AddAttacks(zCombatAttack* attacks, zCombatAttackHitCallback hitCallback);

protected:
    bool KindMatches(const zCarryableProperty* p) const override;
};

class zNiloPlayerUseHide : public zNiloPlayerUse
{
public:
    zNiloPlayerUseHide();
    u32 GetID() const override { return ePlayerAction_UseHide; }

protected:
    bool KindMatches(const zCarryableProperty* p) const override;
    bool Entry() const override;
    void BeginUse(zCarryableObject* o) override;
    void EndUse(zCarryableObject* o) override;
};

// Attract and repel: the object is magnetic while the button is held.
class zNiloPlayerUseMagnet : public zNiloPlayerUse
{
public:
    void Update(f32 dt) override;
    // The debug ring's radius (drawn only with the drawing switch on).
    static f32 sNILOUSEATTRACT_RADIUS;
    static bool sDrawRing;

protected:
    bool Entry() const override;
    void BeginUse(zCarryableObject* o) override;
    void EndUse(zCarryableObject* o) override;
    bool attract = true;
};

class zNiloPlayerUseAttract : public zNiloPlayerUseMagnet
{
public:
    zNiloPlayerUseAttract();
    u32 GetID() const override { return ePlayerAction_UseAttract; }

protected:
    bool KindMatches(const zCarryableProperty* p) const override;
};

class zNiloPlayerUseRepel : public zNiloPlayerUseMagnet
{
public:
    zNiloPlayerUseRepel();
    u32 GetID() const override { return ePlayerAction_UseRepel; }

protected:
    bool KindMatches(const zCarryableProperty* p) const override;
};

class zNiloPlayerUseGlide : public zNiloPlayerUse
{
public:
    zNiloPlayerUseGlide();
    u32 GetID() const override { return ePlayerAction_UseGlide; }
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Timestep(f32 dt) override;
    void AddTweaks() override;

    // No glide time left (also when the object has gone).
    u32 StopCheck(xAnimTransition* tran, xAnimSingle* single);

protected:
    bool KindMatches(const zCarryableProperty* p) const override;
    bool Entry() const override;
    bool GoesOn() const override;
    void BeginUse(zCarryableObject* o) override;
    void EndUse(zCarryableObject* o) override;
    void UpdateUse(zCarryableObject* o, f32 dt) override;
};

// The roll's motion: a ball's velocity driven by the stick.
struct zBallForces
{
    xVec3 velocity{};
    xVec3 stickVec{};
    xVec3 turboVec{};
    xVec3 collisionVec{};
    class zPlayer* ourPlayer = nullptr;

    void SetVelocity(const xVec3& v) { velocity = v; }
    void Update(const xMat4x3& matrix, f32 stickX, f32 stickY, f32 dt);
    void Apply(xEntFrame* frame, f32 dt);
};

class zNiloPlayerUseRoll : public zNiloPlayerUse
{
public:
    zNiloPlayerUseRoll();
    u32 GetID() const override { return ePlayerAction_UseRoll; }
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response) override;
    void AddTweaks() override;
    void UpdateOrientation(f32 dt);

    zBallForces forces;

protected:
    bool KindMatches(const zCarryableProperty* p) const override;
    void BeginUse(zCarryableObject* o) override;
};

#endif
