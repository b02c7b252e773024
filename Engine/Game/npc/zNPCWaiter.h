#ifndef ZNPCWAITER_H
#define ZNPCWAITER_H

// The waiter: a component NPC that walks a path of move points at a fixed
// pace, pausing at each point for its delay. It moves itself: its own
// velocity, its own body spheres against the world, other entities and
// the first player; it bounces off walls, pushes other waiters away, bumps
// the player (10 damage and a knockback) and staggers when knocked back.

#include "xBound.h"
#include "xCollide.h"
#include "xVec3.h"
#include "zICompLogic.h"
#include "zNPCBase.h"

struct xAnimTable;
struct xEnt;
struct xEntFrame;
struct xMovePoint;
class zICompNPCEntityParams;

extern zICompNPCEntityParams gWaiterEntParameters;

class zCompLogicWaiter : public zICompLogic
{
public:
    static constexpr s32 MAX_COLLISIONS = 12;
    static constexpr u32 zCOLLISION_NEEDS_REFLECTION = 1;
    static constexpr u32 zCOLLISION_NEEDS_DEPEN_OUTER_BOUND = 2;
    static constexpr u32 zCOLLISION_NPC = 8;
    static constexpr s32 BODY_SPHERES = 5;

    void Attached() override;
    void Detached() override {}
    void AllAttached() override;
    void Update(xScene* scene, f32 dt) override;
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;

    // A push: for 1/30 s the waiter's velocity is `v` on the ground plane.
    void knockback(xVec3* v);

    // The collision pass at `newPos` moving by `vel`.
    void SphereCollision(xScene* scene, const xVec3* newPos, const xVec3* vel);
    void ApplyCollisionRebounds(xVec3* vel, xEntFrame* frame);
    void DepenetrateCollisionList(xVec3* pos, f32 radius);
    // The five body spheres at `newPos`: the foot, the torso, the head and
    // the hands.
    void BodySpheres(const xVec3& newPos, xSphere* out) const;
    // The entity search's functor.
    bool operator()(xEnt& ent);
    // What the object of collision i gets (a push, a hit), and the
    // response flags of collision i for a move along `v`.
    void ReactToObjects(u32 i);
    void Classify(s32 i, const xVec3& v);

    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);

    xVec3 vel = {};
    xVec3 oldPos = {};
    xVec3 preKnockbackVel = {};
    f32 knockbackTimer = 0.0f;
    u8 activated = 0;
    u8 playingSpecialAnim = 0;
    f32 scalarVel = 0.0f;
    u8 hitReactPending = 0;
    s32 numCollisions = 0;
    xCollis collisions[MAX_COLLISIONS] = {};
    u32 collisionUserFlags[MAX_COLLISIONS] = {};
    xBound bound = {};
    s32 currBound = 0;
    xMovePoint* curPatrolPoint = nullptr;
    u8 arrived = 0;
    f32 timer = 0.0f;

private:
    bool isAnimStopped() const;
    const char* CurrentStateName() const;
    void Anim(const char* name);
    void HitPlayer(const xSphere* body, const xVec3& move);
};

// Turns the frame towards `dir` by at most turnSpeed × dt; true once it
// faces it (within a dot product of 0.95).
bool zCompLogicWaiterTurnToFace(xEntFrame* frame, const xVec3* dir, f32 turnSpeed, f32 dt);

class zNPCWaiter : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;
};
static_assert(sizeof(zNPCWaiter) == sizeof(zNPCBase));

#endif
