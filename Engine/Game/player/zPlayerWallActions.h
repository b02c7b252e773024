#ifndef ZPLAYERWALLACTIONS_H
#define ZPLAYERWALLACTIONS_H

// The context actions of the main character that use level walls: the
// wall run along a vertical piece of world geometry brushed at a shallow
// angle while running with the context button held, with its jump away
// from the wall; and the wall climb over a wall whose surface is marked
// climbable, with its jump back off the wall.

#include "xAnim.h"
#include "xMath3.h"
#include "xQuat.h"
#include "xSweptSphere.h"
#include "zCommonPlayerActions.h"

struct xEnt;
struct xJSPHeader;

// ---- wall run ---------------------------------------------------------------------------------

constexpr u32 k_WALLRUN_LEFT = 0x4000;  // the wall is on the left
constexpr u32 k_WALLRUN_RIGHT = 0x8000; // the wall is on the right

class zPlayerActionWallRun : public zCommonPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_WallRun; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void NotifyCollision(const xVec3& dir, const SphereCollisionResults& results) override;
    void CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response) override;
    void Begin() override;
    void End() override;
    void AddTweaks() override;

    u32 StartLeftCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 StartRightCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 FallCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartLeftCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anStartRightCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anFallCheck(xAnimTransition* t, xAnimSingle* s, void* d);

    f32 targetAngle = 0.0f; // yaw along the wall in the running direction
    u8 mountState = 0;      // 0 no wall, 1 wall on the left, 2 on the right
    u8 fall = 0;            // the run is over
    u8 facingCorrectDir = 0;
    u32 transitionFromID = 0; // the state that last asked for a start

    static f32 WALL_HIT_COS_ANGLE;
    static f32 WALL_DIST;
    static xVec3 JUMP_VEL;
};

class zPlayerActionWallRunJump : public zPlayerAction
{
public:
    static const char* GetTransitionString() { return "WallRunJump*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_WallRunJump; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    void AddTweaks() override;

    u32 StartLeftCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 StartRightCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartLeftCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anStartRightCheck(xAnimTransition* t, xAnimSingle* s, void* d);
};

// ---- wall climb -------------------------------------------------------------------------------

constexpr u32 k_WALLCLIMB_GRAB = 0x4000;
constexpr u32 k_WALLCLIMB_CLIMBING = 0x8000;

// The plane through points: Newell's normal over the polygon they make in
// order (normalised), the distance the mean point's along it. False, with
// the plane untouched, when the points make no area.
bool xPlaneBestFit(xPlane& plane, const xVec3* points, u32 count);

class zPlayerActionWallClimb : public zCommonPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_WallClimb; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void NotifyCollision(const xVec3& dir, const SphereCollisionResults& results) override;
    void Begin() override;
    void End() override;
    void AddTweaks() override;

    // One limb's probe along the forward axis; the point on the wall.
    bool ValidLimbPos(const xVec3& limb, xVec3& hit) const;
    // The four limbs moved by `delta`: 4 when all are on the wall, 0 when
    // the first hand is not, else how many were before the first that is
    // not. hits: hand, hand, foot, foot.
    u32 ValidDeltaPos(const xVec3& delta, xVec3 hits[4]) const;
    // Over the top from the hands moved by `delta`: sets climbUp.
    void TryClimbUp(const xVec3& delta);

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 ClimbUpCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anClimbUpCheck(xAnimTransition* t, xAnimSingle* s, void* d);

    xQuat targetOrientation{};
    xQuat orientation{};
    f32 orientationVel = 0.0f;
    u8 mount = 0;
    u8 isObject = 0;
    u8 climbUp = 0;
    xEnt* object = nullptr;
    const xJSPHeader* jsp = nullptr;

    static f32 CLIMBING_SPEED;
    static xVec3 HAND_POS;
    static xVec3 FOOT_POS;
    static f32 WALL_TOLERANCE;
    static f32 BLEND_VEL_QUAT;
    static f32 BLEND_VEL_POS_MAX;
    static f32 LAND_POS;
    static f32 SWEPT_SPHERE_DIST;
    static f32 SWEPT_SPHERE_TOLER;
    static xVec3 JUMP_VEL;
};

class zPlayerActionWallClimbJump : public zPlayerAction
{
public:
    static const char* GetTransitionString() { return "WallClimbJump*"; }
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_WallClimbJump; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    void AddTweaks() override;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
};

#endif
