/*
 * Decides whom an NPC should attack. A complete update rebuilds the target list from the players
 * and at most one widget, scores each entry and sorts by falling score, so slot 0 is the priority
 * target the getters report. Between complete updates only the damage timers run, and distances
 * and scores stay as last computed. Complete updates are spaced by the nearest target's distance
 * and rationed by a counter shared between all NPCs, but being hurt by a listed target forces one.
 */
#include "zNPCPerception.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xModel.h"
#include "xVec3.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zBehavior.h"
#include "zCombat.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zPlayer.h"

#include <cmath>
#include <cstring>

// Complete updates still allowed, shared by all NPCs; each one granted from it takes one off.
s32 zNPCPerception::completeUpdateCount = 0;

namespace
{
f32 Clamp01(f32 v)
{
    if (v < 0.0f)
    {
        v = 0.0f;
    }
    return v > 1.0f ? 1.0f : v;
}

xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

bool IsPlayer(const xEnt* e)
{
    return e && e->baseType == eBaseTypePlayer;
}

// The owner's position and facing: its model matrix, else its last place.
xVec3 OwnerPos(zNPC::zNPCCommon* owner)
{
    return owner->GetPos();
}

xVec3 OwnerFacing(zNPC::zNPCCommon* owner)
{
    if (owner->model && owner->model->Mat)
    {
        return owner->model->Mat->at;
    }
    if (owner->frame)
    {
        return owner->frame->mat.at;
    }
    return xVec3{0, 0, 1};
}
} // namespace

// ---- one target -------------------------------------------------------------------

void zNPCPerceptionTarget::Reset()
{
    targetEnt = nullptr;
    priority = 0.0f;
    distSq = 0.0f;
    damagedByTimer = 0.0f;
}

void zNPCPerceptionTarget::SetEnt(xEnt* inEnt)
{
    targetEnt = inEnt;
    if (inEnt)
    {
        // Without a name the earlier description stays. strncpy leaves no terminator when the name
        // fills the buffer, hence the explicit one.
        if (const char* name = xSTAssetName(inEnt->id))
        {
            std::strncpy(description, name, sizeof(description) - 1);
            description[sizeof(description) - 1] = '\0';
        }
    }
}

void zNPCPerceptionTarget::AddToPriority(const char*, f32 addPriority, f32 importance)
{
    priority += addPriority * importance;
}

void zNPCPerceptionTarget::CalculateDistance(zNPC::zNPCCommon* owner)
{
    xASSERT(targetEnt);
    if (!targetEnt)
    {
        return;
    }
    const xVec3* targetPos = xEntGetPos(targetEnt);
    xASSERT(targetPos);
    const xVec3 ourPos = OwnerPos(owner);
    if (!targetPos)
    {
        return;
    }
    const xVec3 d = Sub(*targetPos, ourPos);
    distSq = d.x * d.x + d.y * d.y + d.z * d.z;
}

void zNPCPerceptionTarget::UpdateBasics(f32 seconds)
{
    if (damagedByTimer > 0.0f)
    {
        damagedByTimer -= seconds;
        if (damagedByTimer < 0.0f)
        {
            damagedByTimer = 0.0f;
        }
    }
}

// Rescores from zero. A living player at full health, in weapon range, straight ahead and just
// active gets 0.4 + 0.75 + 0.1 + 0.15 = 1.4, before attacker balance and damage. A widget gets 5
// for being one, so it normally outranks players. Distance reads distSq, so CalculateDistance()
// has to run first.
void zNPCPerceptionTarget::UpdatePriority(zNPC::zNPCCommon* owner)
{
    priority = 0.0f;
    UpdatePriorityHealth(owner, 0.4f);
    UpdatePriorityDistance(owner, 0.75f);
    UpdatePriorityFacing(owner, 0.1f);
    UpdatePriorityEquallyDivide(owner, 0.1f);
    UpdatePriorityDamagedBy(owner, 5.0f);
    UpdatePriorityWidget(owner, 5.0f);
    UpdatePriorityInaction(owner, 0.15f);
}

void zNPCPerceptionTarget::UpdatePriorityHealth(zNPC::zNPCCommon*, f32 importance)
{
    f32 v = 0.0f;
    if (IsPlayer(targetEnt))
    {
        zPlayer* p = static_cast<zPlayer*>(targetEnt);
        if (p->IsDead())
        {
            // At importance 0.4 this takes off 4, which sinks a dead player below the living ones
            // while keeping the entry in the list.
            v = -10.0f;
        }
        else
        {
            // The health fraction of the player's combat record.
            const zCombat* c = p->GetCombat();
            const f32 fraction =
                c && c->maximumHitPoints > 0 ? f32(c->currentHitPoints) / f32(c->maximumHitPoints) : 0.0f;
            v = Clamp01(fraction);
        }
    }
    AddToPriority("Health", v, importance);
}

void zNPCPerceptionTarget::UpdatePriorityDistance(zNPC::zNPCCommon* owner, f32 importance)
{
    const f32 r = owner->WeaponGetMaxRange();
    // Full score inside weapon range, then a fall with the squared distance to 0 at 30 units: at
    // 15 units, 225 / 900 leaves 0.75.
    const f32 v = distSq <= r * r ? 1.0f : 1.0f - Clamp01(distSq / 900.0f);
    AddToPriority("Distance", v, importance);
}

void zNPCPerceptionTarget::UpdatePriorityFacing(zNPC::zNPCCommon* owner, f32 importance)
{
    // The full value stands when there is no position or the target is exactly at the NPC, where
    // no direction can be computed.
    f32 v = 1.0f;
    const xVec3* tp = targetEnt ? xEntGetPos(targetEnt) : nullptr;
    if (tp)
    {
        const xVec3 d = Sub(*tp, OwnerPos(owner));
        const f32 len2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (len2 > 0.0f)
        {
            const f32 inv = 1.0f / std::sqrt(len2);
            const xVec3 f = OwnerFacing(owner);
            // Cosine of the angle off the facing: 1 straight ahead, 0.5 at 60 degrees, and 0 from
            // the side round to behind.
            v = Clamp01((d.x * f.x + d.y * f.y + d.z * f.z) * inv);
        }
    }
    AddToPriority("Facing", v, importance);
}

void zNPCPerceptionTarget::UpdatePriorityEquallyDivide(zNPC::zNPCCommon*, f32 importance)
{
    s32 ours = 0;
    s32 other = 0;
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players.playerArray[i];
        if (!p)
        {
            continue;
        }
        if (static_cast<xEnt*>(p) == targetEnt)
        {
            ours = p->NPCAttackerGetTotal(ezNPCAT_All);
        }
        else
        {
            other = p->NPCAttackerGetTotal(ezNPCAT_All);
        }
    }
    // With two players, one attacker on this target and four on the other give (4 - 1) / 5 = 0.6.
    // A target with more attackers than the other gets 0, not a penalty.
    AddToPriority("EquallyDivide", Clamp01(f32(other - ours) / 5.0f), importance);
}

void zNPCPerceptionTarget::UpdatePriorityDamagedBy(zNPC::zNPCCommon*, f32 importance)
{
    // Worth 0.5 points for each second left on the timer at importance 5, so the pull of a recent
    // hit fades steadily.
    AddToPriority("DamagedBy", 0.1f * damagedByTimer, importance);
}

void zNPCPerceptionTarget::UpdatePriorityWidget(zNPC::zNPCCommon*, f32 importance)
{
    AddToPriority("Widget", IsPlayer(targetEnt) ? 0.0f : 1.0f, importance);
}

void zNPCPerceptionTarget::UpdatePriorityInaction(zNPC::zNPCCommon*, f32 importance)
{
    f32 v = 0.0f;
    if (IsPlayer(targetEnt))
    {
        const f32 idle = static_cast<zPlayer*>(targetEnt)->GetPlayerInput().mActionTimer;
        // Fades to 0 as the player's action timer nears 30 seconds, so idle players draw less
        // attention.
        v = 1.0f - Clamp01(idle / 30.0f);
    }
    AddToPriority("Inaction", v, importance);
}

// ---- the list ---------------------------------------------------------------------

void zNPCPerception::Reset(zNPC::zNPCCommon* npc)
{
    totalTargets = 0;
    owner = npc;
    for (zNPCPerceptionTarget& t : target)
    {
        t.Reset();
    }
}

void zNPCPerception::UpdateBasics(f32 seconds)
{
    for (s32 i = 0; i < totalTargets; i++)
    {
        target[i].UpdateBasics(seconds);
    }
}

void zNPCPerception::UpdateComplete(f32 seconds, bool force)
{
    if (force || CanWeDoCompleteUpdate(seconds))
    {
        UpdateCompleteDoWork(seconds);
        ResetCompleteUpdateTimers();
    }
}

xEnt* zNPCPerception::GetPriorityTarget()
{
    if (totalTargets < 1)
    {
        return nullptr;
    }
    xEnt* ent = target[0].GetEnt();
    xASSERT(ent);
    return ent;
}

bool zNPCPerception::IsPriorityTargetAPlayer()
{
    return IsPlayer(GetPriorityTarget());
}

const xVec3* zNPCPerception::GetPriorityTargetPos()
{
    xEnt* ent = GetPriorityTarget();
    return ent ? xEntGetPos(ent) : nullptr;
}

f32 zNPCPerception::GetPriorityTargetDistance()
{
    // -1 means no target; callers have to tell it from a real distance.
    return totalTargets < 1 ? -1.0f : target[0].GetDistance();
}

// Has side effects: it runs the countdown and may use up one of the shared updates, so call it
// once per step.
bool zNPCPerception::CanWeDoCompleteUpdate(f32 seconds)
{
    completeUpdateTimeLeft -= seconds;
    if (completeUpdateTimeLeft > 0.0f)
    {
        return false;
    }
    // Counts only from the end of the countdown, so it measures how long the NPC has been waiting
    // for a shared update.
    completeUpdateTimeSince += seconds;
    completeUpdateTimeLeft = 0.0f;
    if (completeUpdateCount > 0)
    {
        completeUpdateCount--;
        return true;
    }
    // With the shared count used up, an NPC kept waiting 5 seconds updates anyway, so none
    // starves.
    return completeUpdateTimeSince >= 5.0f;
}

void zNPCPerception::ResetCompleteUpdateTimers()
{
    completeUpdateTimeSince = 0.0f;
    f32 nearest = 0.0f;
    for (s32 i = 0; i < totalTargets; i++)
    {
        if (i == 0 || target[i].GetDistance() < nearest)
        {
            nearest = target[i].GetDistance();
        }
    }
    // Farther targets are checked less often: a nearest value of 400 gives 0.1 * 20 = 2 seconds.
    // The limits are 0.75 and 5 seconds, and an empty list gets 0.75.
    f32 left = 0.1f * std::sqrt(nearest > 0.0f ? nearest : 0.0f);
    if (left > 5.0f)
    {
        left = 5.0f;
    }
    if (left < 0.75f)
    {
        left = 0.75f;
    }
    completeUpdateTimeLeft = left;
}

// The caller makes sure a slot is free. An entity that was already listed gets its old record
// back, which is how its damage timer survives the rebuild; distance and priority are then
// computed afresh, in that order.
void zNPCPerception::AddTarget(xEnt* ent, const zNPCPerceptionTarget* old, s32 oldCount)
{
    zNPCPerceptionTarget& t = target[totalTargets];
    t.SetEnt(ent);
    for (s32 k = 0; k < oldCount; k++)
    {
        if (old[k].GetEnt() == ent)
        {
            t = old[k];
            break;
        }
    }
    t.CalculateDistance(owner);
    t.UpdatePriority(owner);
    totalTargets++;
}

void zNPCPerception::UpdateCompleteDoWork(f32)
{
    if (!owner)
    {
        totalTargets = 0;
        return;
    }
    behavior* cur = owner->manager.getCurrentBehavior();
    if (cur && cur->disableTargetTest())
    {
        // Emptying the list also drops the damage timers, since the next rebuild finds no old
        // records.
        totalTargets = 0;
        return;
    }

    // AddTarget() overwrites the list from slot 0, so the old records are copied out first.
    zNPCPerceptionTarget old[zMAX_PERCEPTION_TARGETS];
    const s32 oldCount = totalTargets;
    for (s32 i = 0; i < oldCount; i++)
    {
        old[i] = target[i];
    }
    totalTargets = 0;

    for (s32 i = 0; i < globals.players.size() && totalTargets < zMAX_PERCEPTION_TARGETS; i++)
    {
        if (zPlayer* p = globals.players.playerArray[i])
        {
            AddTarget(p, old, oldCount);
        }
    }

    auto usable = [](xEnt* e) { return e && xBaseIsEnabled(e) && xEntIsVisible(e); };
    // The smash-me widget goes before the ordinary one. A disabled or hidden widget is passed over
    // but not forgotten, so it can count again in a later update.
    xEnt* widget = usable(smashMeWidgetTargetEnt) ? smashMeWidgetTargetEnt
                   : usable(widgetTargetEnt)      ? widgetTargetEnt
                                                  : nullptr;
    if (widget)
    {
        // With every slot taken by players the widget is left out.
        xASSERTMSG(totalTargets >= 0 && totalTargets < zMAX_PERCEPTION_TARGETS, "Run out of perception target slots!");
        if (totalTargets >= 0 && totalTargets < zMAX_PERCEPTION_TARGETS)
        {
            AddTarget(widget, old, oldCount);
        }
    }

    // Each pass brings the highest remaining priority to slot i, which leaves the list in falling
    // order.
    for (s32 i = 0; i < totalTargets; i++)
    {
        for (s32 j = i; j < totalTargets; j++)
        {
            if (target[i].GetPriority() < target[j].GetPriority())
            {
                const zNPCPerceptionTarget t = target[i];
                target[i] = target[j];
                target[j] = t;
            }
        }
    }
}

void zNPCPerception::DamagedBy(xEnt* damagedByEnt)
{
    // Any damage, even from no known entity, makes the NPC give up its widgets; only an ordinary
    // one set to be attacked forever stays.
    if (widgetTargetEnt && !widgetAttackForever)
    {
        widgetTargetEnt = nullptr;
    }
    smashMeWidgetTargetEnt = nullptr;
    if (!damagedByEnt)
    {
        return;
    }
    for (s32 i = 0; i < totalTargets; i++)
    {
        if (target[i].GetEnt() == damagedByEnt)
        {
            target[i].DamagedBy();
            // Rescored at once so that the NPC can turn on its attacker without waiting for the
            // countdown. The rebuild reorders the list, so the loop must not go on after it.
            UpdateCompleteDoWork(0.0f);
            ResetCompleteUpdateTimers();
            return;
        }
    }
}

void zNPCPerception::SetWidgetTarget(xEnt* ent, bool smashMe, bool forever)
{
    if (smashMe)
    {
        // The two widgets are kept apart, and `forever` has no effect on this one. Null clears the
        // chosen slot; the list itself changes at the next complete update.
        smashMeWidgetTargetEnt = ent;
    }
    else
    {
        widgetTargetEnt = ent;
        widgetAttackForever = forever ? 1 : 0;
    }
}
