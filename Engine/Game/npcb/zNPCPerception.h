#ifndef ZNPCPERCEPTION_H
#define ZNPCPERCEPTION_H

// What a behaviour NPC perceives: a short list of the entities it could go
// for (the scene's players and at most one widget), each with a priority
// built from weighted terms, kept sorted so that its first entry is the
// NPC's priority target. Rebuilding the list is rationed: an interval that
// grows with the distance to the nearest target, three rebuilds a frame for
// all NPCs together, and a rebuild after 5 s of waiting whatever the budget.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;

namespace zNPC
{
class zNPCCommon;
}

constexpr s32 zMAX_PERCEPTION_TARGETS = 4;

class zNPCPerceptionTarget
{
public:
    zNPCPerceptionTarget() { Reset(); }
    zNPCPerceptionTarget(const zNPCPerceptionTarget&) = default;
    zNPCPerceptionTarget& operator=(const zNPCPerceptionTarget&) = default;
    virtual ~zNPCPerceptionTarget() = default;

    // Weighted sum of the terms below, in this order.
    virtual void UpdatePriority(zNPC::zNPCCommon* owner);

    void Reset();
    void SetEnt(xEnt* inEnt);
    xEnt* GetEnt() const { return targetEnt; }
    f32 GetPriority() const { return priority; }
    // The squared distance at the last complete update.
    f32 GetDistance() const { return distSq; }
    void AddToPriority(const char* label, f32 addPriority, f32 importance);
    void CalculateDistance(zNPC::zNPCCommon* owner);
    void DamagedBy() { damagedByTimer = 10.0f; }
    void UpdateBasics(f32 seconds);

    void UpdatePriorityHealth(zNPC::zNPCCommon* owner, f32 importance);
    void UpdatePriorityDistance(zNPC::zNPCCommon* owner, f32 importance);
    void UpdatePriorityFacing(zNPC::zNPCCommon* owner, f32 importance);
    void UpdatePriorityEquallyDivide(zNPC::zNPCCommon* owner, f32 importance);
    void UpdatePriorityDamagedBy(zNPC::zNPCCommon* owner, f32 importance);
    void UpdatePriorityWidget(zNPC::zNPCCommon* owner, f32 importance);
    void UpdatePriorityInaction(zNPC::zNPCCommon* owner, f32 importance);

    xEnt* targetEnt;
    f32 priority;
    f32 distSq;
    f32 damagedByTimer;
    char description[128] = {};
};

class zNPCPerception
{
public:
    zNPCPerception() = default;
    virtual ~zNPCPerception() = default;

    virtual void UpdateBasics(f32 seconds);
    virtual void UpdateComplete(f32 seconds, bool force);
    // The entity the NPC currently targets, or null.
    virtual xEnt* GetPriorityTarget();
    virtual bool IsPriorityTargetAPlayer();
    virtual const xVec3* GetPriorityTargetPos();
    // The SQUARED distance to the priority target; -1 without one.
    virtual f32 GetPriorityTargetDistance();
    virtual void DamagedBy(xEnt* damagedByEnt);

    // Forgets what was perceived; `npc` becomes the owner.
    void Reset(zNPC::zNPCCommon* npc);
    void ForceCompleteUpdate() { completeUpdateTimeLeft = 0.0f; }
    // The frame's budget of complete updates, refilled by the NPC manager.
    static void ResetCompleteUpdateCount() { completeUpdateCount = 3; }

    bool CanWeDoCompleteUpdate(f32 seconds);
    void ResetCompleteUpdateTimers();
    void UpdateCompleteDoWork(f32 seconds);

    // A widget the NPC goes for; `smashMe` ones take precedence, `forever`
    // keeps a plain widget target across hits.
    void SetWidgetTarget(xEnt* ent, bool smashMe, bool forever);

    static s32 completeUpdateCount;

    zNPC::zNPCCommon* owner = nullptr;
    zNPCPerceptionTarget target[zMAX_PERCEPTION_TARGETS];
    s32 totalTargets = 0;
    xEnt* widgetTargetEnt = nullptr;
    xEnt* smashMeWidgetTargetEnt = nullptr;
    f32 completeUpdateTimeSince = 0.0f;
    f32 completeUpdateTimeLeft = 0.0f;
    u8 widgetAttackForever = 0;

private:
    void AddTarget(xEnt* ent, const zNPCPerceptionTarget* old, s32 oldCount);
};

#endif
