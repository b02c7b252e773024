#ifndef ZNPCCOMMONBEHAVIORS_H
#define ZNPCCOMMONBEHAVIORS_H

// The behaviours every behaviour NPC type may have besides its own, built
// by the common BuildStateMachine: walking to a widget on command, the
// stun of a nuke blast, the animation viewer's test behaviour, a taunt, a
// designer's custom animated move, and an idle that visits interest
// pointers. Also the turning and accelerating that every walking
// behaviour builds on.

#include "xTypes.h"
#include "xVec3.h"
#include "zBehavior.h"
#include "zNPC.h"

#include <cstdint>

class zNPCCustomAV;
struct xAnimTable;
struct xBase;

namespace zNPC
{
class zNPCInterestPointer;

// Turning towards a direction and speeding up along it.
class move : public zBehaviorImplementation<zNPCCommon>
{
public:
    const char* getName() override { return "move"; }
    void setup() override;
    void reset() override { speed = 0.0f; }
    virtual void add_tweaks(const char* prefix);

    // Signed angle from the facing to `direction` (positive towards +x).
    f32 get_angle_difference(const xVec3* direction);
    f32 turn_to_face(const xVec3* direction, f32 dt, f32 turnSpeed = -1.0f);
    f32 apply_angle_diff(f32 diff, f32 dt, f32 turnSpeed);
    void accelerate(f32 dt, const xVec3& direction, bool animSync, f32 speedScale = -1.0f);
    void stop();

    f32 turn_speed = 180.0f * 0.0174533f; // radians per second
    f32 move_speed = 4.0f;
    f32 min_speed = 4.0f;
    f32 acceleration = 10.0f;
    f32 speed = 0.0f;
};
} // namespace zNPC

// The walking behaviour base: steers the NPC along its navigation mesh
// towards a point, tells it when it has arrived or is stuck, and deals with
// an NPC that has lost its mesh.
class zNPCMove : public zNPC::move
{
public:
    const char* getName() override { return "zNPCMove"; }
    // Gives the owner its navigation when it has none yet.
    void setup() override;
    bool systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    virtual void jump_to(xVec3&, f32, bool) {}
    virtual void move_to(const xVec3& destination, f32 dt, bool moveAway, bool turn, bool animSync, f32 arriveDist2);
    virtual void move_away_from(const xVec3& position, f32 dt) { move_to(position, dt, true, true, true, 0.16f); }
    // The frame's movement through the navigation; false when the mesh cut
    // or bent it noticeably.
    virtual bool physics_move(f32 dt);
    virtual void step_move(const xVec3& direction, f32 maxStep, f32 dt);
    virtual bool have_arrived();
    bool has_mesh();
    bool is_stuck();

    xVec3 last_destination{};
    f32 cos_min_move_angle = 0.5f;
};

namespace zNPC
{
class npc_nuke : public zBehaviorImplementation<zNPCCommon>
{
public:
    f32 nukeTimer = 0.0f;
};

class zNPCCommonNukeTransient : public npc_nuke
{
public:
    const char* getName() override { return "zNPCCommonNukeTransient"; }
    using zBehaviorImplementation<zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override;
    void updateBehavior(f32 dt) override { nukeTimer -= dt; }
    bool isTransientComplete() override { return nukeTimer <= 0.0f; }
    bool EscapeNoEnterTransitionAllowable() override { return false; }
    static void create_anim_table(xAnimTable* table);
};

class zNPCCommonMoveToTransient : public zNPCMove
{
public:
    const char* getName() override { return "zNPCCommonMoveToTransient"; }
    void setup() override;
    using zBehaviorImplementation<zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override;
    void updateBehavior(f32 dt) override;
    void exitBehavior() override;
    bool isTransientComplete() override { return movingState == 2; }

    // The target of the command; null when there is none or it is refused
    // (another NPC), after a report.
    xBase* GetMoveToEnt();
    // The goal of the target; false when it has none.
    bool GetMoveToPosition(xVec3* out);

    s32 movingState = 0;
    f32 closeEnoughToTargetDist = 0.5f;
    u8 noTarget = 0; // the command had no usable target and ended at once
};

class zNPCCommonAnimTest : public zBehaviorImplementation<zNPCCommon>
{
public:
    const char* getName() override { return "zNPCCommonAnimTest"; }
    using zBehaviorImplementation<zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override {}
};

class zNPCCommonPlayTaunt : public zBehaviorImplementation<zNPCCommon>
{
public:
    const char* getName() override { return "zNPCCommonPlayTaunt"; }
    using zBehaviorImplementation<zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override;
    void updateBehavior(f32 dt) override { playTimer -= dt; }
    bool isTransientComplete() override { return playTimer <= 0.0f; }

    f32 playTimer = 0.0f;
};

class zNPCCommonPlayCustomTransient : public zNPCMove
{
public:
    const char* getName() override { return "zNPCCommonPlayCustomTransient"; }
    void setup() override;
    using zBehaviorImplementation<zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override;
    void updateBehavior(f32 dt) override;
    void exitBehavior() override;
    bool isTransientComplete() override;
    bool DamageTransitionAllowable() override;
    bool DodgeTransitionAllowable() override { return false; }
    bool CanBeFrozen() override { return false; }

    zNPCCustomAV* customAV = nullptr;
    s32 exitOntoNavmesh = 0;
};

class zNPCCommonInterestingIdle : public zNPCMove
{
public:
    const char* getName() override { return "zNPCCommonInterestingIdle"; }
    using zBehaviorImplementation<zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override;
    void updateBehavior(f32 dt) override;
    void exitBehavior() override { ReleasePointer(); }
    void SetAsNotCurrent() override { ReleasePointer(); }

    // One shuffled pass over the NPC's group: the first pointer it can
    // seize, or null when every pointer is held or there is none.
    zNPCInterestPointer* PickInterestPointer();
    void ReleasePointer();

    u8 firstUpdate = 1;
    u8 arrivedAtInterestPointer = 0;
    u32 idleAnimID = 0;
    u32 movementAnimID = 0;
    f32 timeInIdle = 0.0f;
    f32 timeElapsedInIdle = 0.0f;
    zNPCInterestPointer* interestPointer = nullptr;
    // Seconds before a pick is tried again after none was free.
    f32 retryTimer = 0.0f;

private:
    void ArriveAtPointer();
    void FinishVisit();
};

// Seconds an idle waits before it looks for a free pointer again.
constexpr f32 k_INTEREST_POINTER_RETRY = 1.0f;

// The playing animation's speed, time or both drawn from [lo, hi] (the
// time as a fraction of the animation's duration).
void SetRandomAnimSpeed(zNPCCommon* npc, f32 lo, f32 hi);
void SetRandomAnimTime(zNPCCommon* npc);
void SetRandomAnimSpeedAndTime(zNPCCommon* npc, f32 lo, f32 hi);
// A move-to's walking animation id as its transient data carries it.
inline void* MoveToAnimData(u32 animID)
{
    return reinterpret_cast<void*>(uintptr_t(animID));
}
} // namespace zNPC

#endif
