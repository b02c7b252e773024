#ifndef ZPLAYERPUSHPULL_H
#define ZPLAYERPUSHPULL_H

// Push and pull: the context action that grabs a pushable block from the
// side the player stands at and, while the context button stays held,
// pushes it away or drags it back one grid cell at a time along the
// player's facing. The stick, seen from the camera, chooses the direction;
// the motion speeds up to a top speed and stops exactly on a grid line when
// the stick or the button is let go or the next cell is blocked.

#include "xAnim.h"
#include "xMath3.h"
#include "zCommonPlayerActions.h"

#include <functional>

struct zPushableObject;

constexpr u32 k_PUSHPULL_GRAB = 0x10000;
constexpr u32 k_PUSHPULL_PUSHING = 0x4000;
constexpr u32 k_PUSHPULL_PULLING = 0x8000;

// The face of a block's box that the player at `p` grabs: the first of
// the +at, -at faces whose outer side p is on, replaced by a +right or
// -right face that p is nearer to. `target` is where the player stands
// (the block's position moved onto the face and out by `perpDist`, at the
// player's own height), `facing` the direction into the face. False when p
// is on the outer side of no face (inside the box).
bool zPushPullGrabFace(const xMat4x3& m, const xBox& box, const xVec3& p, f32 perpDist, xVec3& target, xVec3& facing);

// The motion along the facing of one frame, in cells of `cell`: `state` 1
// push, 2 pull, 0 stopping; `distance` the signed travel since the grab.
struct zPushPullMotion
{
    u8 state = 0;
    f32 speed = 0.0f;
    f32 distance = 0.0f;
    bool stopped = false; // this frame's step ends on a grid line

    // `d` the desired motion; `coord` and `sign` the block's coordinate on
    // the world axis of the facing and the facing's sign on it; `canPush`
    // and `canPull` test the next cell with an offset along the facing.
    // Returns the step along the facing.
    f32 Step(u8 d, f32 dt, f32 accel, f32 speedMax, f32 cell, f32 coord, f32 sign,
             const std::function<bool(f32)>& canPush, const std::function<bool(f32)>& canPull);
    // After the movement: `moved` the length the player actually went.
    void Moved(f32 moved, f32 step);
};

class zCommonPlayerActionPushPull : public zCommonPlayerAction
{
public:
    void AddStandardTransitionsFrom(xAnimTable* table, const char* sourceNames) override;
    void AddTransitionsFrom(xAnimTable* table, const char* source, u16 priority, f32 blend, u32 flags,
                            u32 userFlags) override;
    u32 GetID() const override { return ePlayerAction_PushPull; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void NotifyCollision(const xVec3& dir, const SphereCollisionResults& results) override;
    void Begin() override;
    void End() override;
    void Timestep(f32 dt) override;
    void AddTweaks() override;

    // 0 none, 1 push, 2 pull, from the stick seen from the camera.
    u8 GetDesiredState() const;
    bool PushCanSucceed(f32 offset) const;
    bool PullCanSucceed(f32 offset) const;

    u32 StartCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 PushCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 PullCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 MoveStopCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 MoveReleaseCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 ReleaseCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 GrabDoneCheck(xAnimTransition* tran, xAnimSingle* single);
    u32 GrabFinishCB(xAnimTransition* tran, xAnimSingle* single);
    static u32 anStartCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anPushCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anPullCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anMoveStopCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anMoveReleaseCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anReleaseCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anGrabDoneCheck(xAnimTransition* t, xAnimSingle* s, void* d);
    static u32 anGrabFinishCB(xAnimTransition* t, xAnimSingle* s, void* d);

    zPushableObject* object = nullptr;     // the block held, or the candidate for the next grab
    zPushableObject* nextObject = nullptr; // the block touched in this frame's collisions
    u8 held = 0;
    zPushPullMotion motion{};
    xVec3 blendVel{0.0f, 0.0f, 0.0f}; // during the grab: carries the player to the grab position
    f32 grabTime = 0.0f;              // seconds of the grab walked, and its length
    f32 grabDuration = 0.0f;
    f32 targetAngle = 0.0f;

    static f32 STICK_MAGNITUDE;
    static f32 PERP_DIST;
    static f32 ACCELERATION;
    static f32 SPEED_MAX;
    // The grab's length when its state plays no animation.
    static constexpr f32 k_GRAB_DEFAULT_TIME = 0.4f;
};

#endif
