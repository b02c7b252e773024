#ifndef ZHUMANVEHICLEPLAYERDRIVE_H
#define ZHUMANVEHICLEPLAYERDRIVE_H

// The vehicle-style player's one action: the stick gives a heading relative
// to the camera and a throttle; the vehicle turns towards the heading at a
// limited rate, accelerates up to a top speed that depends on the surface,
// keeps or loses grip sideways, falls under its own gravity and collides
// with the world, props and NPCs through five spheres. Contacts reflect the
// velocity, push NPCs away, hit destructible props, rumble the pad, play a
// sound and can queue hit reactions. Velocity changes are per update, not
// scaled by the frame time.

#include "xBound.h"
#include "xCollide.h"
#include "zPlayerAction.h"

class zHumanVehiclePlayer;
struct xEnv;

// Per-contact flags of the drive actions.
constexpr u32 zCOLLISION_NEEDS_REFLECTION = 1;
constexpr u32 zCOLLISION_NEEDS_DEPEN_OUTER_BOUND = 2;
constexpr u32 zCOLLISION_NEEDS_DEPEN_INNER_BOUND = 4;
constexpr u32 zCOLLISION_NPC = 8;
constexpr u32 zCOLLISION_DST = 16;
constexpr u32 zCOLLISION_REFLECT_Y = 32;

// The contact list's size.
constexpr s32 k_HV_MAX_COLLISIONS = 18;
constexpr s32 k_HV_SPHERES = 5;

struct driveSurfaceDescriptor
{
    f32 staticTraction;
    f32 slidingTraction;
    f32 slideThreshold;
    f32 topSpeedFactor;
};
static_assert(sizeof(driveSurfaceDescriptor) == 16);

enum eDriveSurface
{
    eDriveSurface_Regular = 0,
    eDriveSurface_Slippery = 1,
    eDriveSurface_Sticky = 2,
    eDriveSurface_Hazard = 3,
    eDriveSurface_Count = 4
};

enum eCollisionType
{
    eCollisionTypeHeadOn = 0,
    eCollisionTypeSideKnock = 1,
    eCollisionTypeDamage = 2
};

namespace zHumanVehicleDrive
{
extern f32 IDLE_SPEED;
extern f32 WALK_SPEED;
constexpr f32 GRAVITY = 0.25f;
constexpr f32 FORWARD_ROLL_RETARDING = 0.02f;
extern f32 MAX_ACCELERATION;
extern f32 MAX_NORMAL_SPEED;
extern f32 MAX_TURN_SPEED;
extern f32 MIN_SPEED;
constexpr f32 ENGINE_BRAKING_DECELERATION = 0.2f;
extern f32 TURN_SPEED;
constexpr f32 COLLISION_REFLECTION_VERTICAL = 0.5f;
extern f32 COLLISION_REFLECTION_HORIZONTAL;
extern f32 COLLISION_REFLECTION_HORIZONTAL_NPC;
extern f32 COLLISION_REFLECTION_HORIZONTAL_DST;
constexpr f32 KNOCKBACK_DIST = 2.0f;
constexpr f32 BIG_EPSILON = 0.01f;
extern bool HIT_REACT_ANIM;
extern driveSurfaceDescriptor surfaces[eDriveSurface_Count];
extern const char* const surfaceNames[eDriveSurface_Count];

// The knockback an NPC at `npcPos` gets from a vehicle at `playerPos`
// moving with velocity `n`: along the flattened line between them, KNOCKBACK_DIST
// per unit of horizontal speed.
xVec3 NPCKnockback(const xVec3& npcPos, const xVec3& playerPos, const xVec3& n);
// Delivers it to the NPC's logic when that is a waiter's.
void KnockNPC(xEnt* npcEnt, const xVec3& knockback);
} // namespace zHumanVehicleDrive

class zHumanVehiclePlayerDrive : public zPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable*, const char*, u16, f32, u32, u32) override {}
    u32 GetID() const override { return 0; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable*) override {}
    void Reset() override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Setup() override {}
    void Begin() override { initCameraPending = 1; }
    void End() override {}
    void AddTweaks() override;

    // Makes the next Move restart the animation (camera transitions call
    // it when they start).
    static void CameraRestartHack();
    static bool sCameraRestart;

    zHumanVehiclePlayer* Vehicle() const;
    // The steps of one update, public for the tests.
    void Physics(xScene* sc, f32 dt, xEntFrame* frame, f32 steer);
    bool SphereCollision(xScene* sc, const xVec3& target, const xVec3& n);
    // Classifies record `i` (ground, wall or slope) into its flags.
    void Classify(s32 i, const xVec3& n, xVec3& groundSum);
    void CollisionRebounds(xVec3& n);
    void Depenetrate(xVec3& target) const;
    // Undoes a step from `from` to `to` that crosses world geometry.
    static bool WorldPoppingGuard(const xEnv* env, const xVec3& from, xVec3& to, xVec3& n);
    void CollisionFX(eCollisionType type);
    // Appends a contact record; false when the list is full.
    bool AddCollision(const xCollis& c, u32 flags);

    // The current animation state's ID, 0 without one.
    u32 CurrentStateID() const;
    void SetAnim(const char* name);
    bool StateStopped(u32 id) const;

    u32 IdleToWalk(xAnimTransition*, xAnimSingle*);
    u32 WalkToIdle(xAnimTransition*, xAnimSingle*);
    u32 WalkToRun(xAnimTransition*, xAnimSingle*);
    u32 RunToWalk(xAnimTransition*, xAnimSingle*);
    u32 ToSmHitReact(xAnimTransition*, xAnimSingle*);
    u32 ToLgHitReact(xAnimTransition*, xAnimSingle*);
    u32 ReactToWalk(xAnimTransition*, xAnimSingle*);
    u32 ReactToRun(xAnimTransition*, xAnimSingle*);

    f32 steeringPosition = 0.0f;
    u8 initCameraPending = 0;
    u8 isSliding = 0;
    f32 scalarVel = 0.0f;
    u8 started = 0;
    u8 smHitReactPending = 0;
    u8 lgHitReactPending = 0;
    driveSurfaceDescriptor* pCurrentSurface = nullptr;
    s32 numCollisions = 0;
    xCollis collisions[k_HV_MAX_COLLISIONS]{};
    u32 collisionUserFlags[k_HV_MAX_COLLISIONS]{};
    xBound bound[k_HV_SPHERES]{};
    s32 currBound = 0;
    u8 inGroundContact = 1;
    u8 collisionTypes[eDriveSurface_Count]{};
    u8 controllerInput = 0;
    // The turn applied this update and the stick's magnitude.
    f32 lastTurn = 0.0f;
    f32 lastThrottle = 0.0f;
    // The last collision effect played, -1 for none since reset.
    s32 lastCollisionFX = -1;
};

#endif
