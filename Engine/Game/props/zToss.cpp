/*
 * Carries entities along a parabola to a pointer asset, one horizontal step a frame. The start
 * function screens the request and adds a toss whose constructor has already solved the arc, so
 * Update only has to shrink the remaining distance and derive the position from it. Each step is
 * also tested against water through a replaceable pair of hooks. Landing snaps the entity onto the
 * pointer, frees the pool slot and then sends the stop event.
 */
#include "zToss.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xMat.h"
#include "xMath.h"
#include "OSReport.h"
#include "xQuat.h"
#include "xstransvc.h"
#include "zDispatcher.h"
#include "zGameCalls.h"
#include "zScene.h"
#include "zSplash.h"
#include "zThrowable.h"
#include "zWaterBody.h"
#include "xBound.h"
#include "zBase.h"

#include <cmath>

namespace z
{
namespace
{
constexpr f32 kDegToRad = 0.017453292f;

// Places `ent` at `pos`: its model and, for movers, its frame.
void Place(xEnt* ent, const xVec3& pos)
{
    // Model and frame each hold a position of their own, so both are written to keep them in step.
    if (ent->model != nullptr && ent->model->Mat != nullptr)
    {
        ent->model->Mat->pos = pos;
    }
    if (ent->frame != nullptr)
    {
        ent->frame->mat.pos = pos;
    }
}
// The first visible water body whose surface (the top of its entity's
// bound) the way goes down through, inside the bound's footprint.
bool SceneWater(const xVec3& from, const xVec3& to, xVec3& at)
{
    // Only descending steps count, which also keeps the division for t below away from zero.
    if (!(from.y > to.y))
    {
        return false;
    }
    u32 count = 0;
    xBase* list = zSceneGetObjects(eBaseTypeWaterBody, &count);
    zWaterBody* bodies = static_cast<zWaterBody*>(list);
    for (u32 i = 0; bodies != nullptr && i < count; i++)
    {
        const zWaterBody& w = bodies[i];
        if (w.asset == nullptr || !w.visible)
        {
            continue;
        }
        // The water body names its volume by id; the entity flag must be checked before the cast
        // to xEnt that reads the bound.
        xBase* b = zSceneFindObject(w.get_bodyID());
        if (b == nullptr || !(b->baseFlags & k_XBASE_IS_ENTITY))
        {
            continue;
        }
        xBox box{};
        xBoundGetBox(box, static_cast<xEnt*>(b)->bound);
        const f32 surface = box.upper.y;
        // Starting exactly on the surface does not count but ending on it does, so a surface
        // touched at the end of one step is not met again by the next.
        if (!(from.y > surface && to.y <= surface))
        {
            continue;
        }
        // Fraction of the step at which the surface is met: from y 5 to y 1 with the surface at 4
        // gives (5 - 4) / (5 - 1) = 0.25.
        const f32 t = (from.y - surface) / (from.y - to.y);
        const xVec3 p{from.x + (to.x - from.x) * t, surface, from.z + (to.z - from.z) * t};
        if (p.x >= box.lower.x && p.x <= box.upper.x && p.z >= box.lower.z && p.z <= box.upper.z)
        {
            at = p;
            return true;
        }
    }
    return false;
}

void SceneSplash(s32 type, const xVec3& at)
{
    zSplashEmit(type, at);
}

const toss_internal::Hooks kSceneHooks = {SceneWater, SceneSplash};
const toss_internal::Hooks* sHooks = &kSceneHooks;
} // namespace

namespace toss_internal
{
// The pointer is kept, not the struct's contents, so the hooks must outlive their use.
void SetHooks(const Hooks* hooks)
{
    sHooks = hooks != nullptr ? hooks : &kSceneHooks;
}

s32 SplashType(const xEnt* ent)
{
    if (ent == nullptr || ent->asset == nullptr)
    {
        return -1;
    }
    const zThrowableProperty* p = zThrowableSystemFindProperty(ent->asset->modelInfoID);
    return p != nullptr ? p->splashID : -1;
}
} // namespace toss_internal

toss::toss(xEnt* entity, const pointer_asset* pointer, f32 arcHeight, f32 tossSpeed, f32, xBase* sender)
    : zLightweight(true), ent(entity), dest_pointer(pointer), arc_height(arcHeight), speed(tossSpeed),
      toss_event_sender(sender)
{
    const xVec3* at = entity != nullptr && entity->model != nullptr && entity->model->Mat != nullptr
                          ? &entity->model->Mat->pos
                          : nullptr;
    if (at == nullptr || pointer == nullptr)
    {
        return; // lands (or ends) at the first update
    }
    toDest = pointer->loc;
    toDest -= *at;
    totalDist = dist = std::sqrt(toDest.x * toDest.x + toDest.z * toDest.z);
    const f32 D = dist;
    const f32 dy = toDest.y;
    const f32 h = arcHeight;
    // y(r) = dest.y + h - scale (r - peak)^2 through the start (r = D)
    // and the destination (r = 0): -dy p^2 - 2 h D p + h D^2 = 0.
    f32 p1 = -1.0f;
    f32 p2 = -1.0f;
    // With D = 30, dy = -3 and h = 4 the equation is 3p^2 - 240p + 3600 = 0, with roots 20 and 60.
    // Only 20 lies between destination and start, so the peak is 20 and the scale 4 / 400 = 0.01;
    // at r = 30 the height is 4 - 0.01 * 100 = 3 above the destination, which is the start.
    const s32 roots = xMathSolveQuadratic(-dy, -2.0f * h * D, h * D * D, &p1, &p2);
    xASSERTMSG(roots > 0, "no root for the toss's arc");
    f32 peak = -1.0f;
    if (roots >= 1 && p1 >= 0.0f && p1 <= D)
    {
        peak = p1;
    }
    else if (roots >= 2 && p2 >= 0.0f && p2 <= D)
    {
        peak = p2;
    }
    // No arc, no horizontal distance or no speed: the entity lands on
    // the pointer at the first update.
    if (peak < 0.0f || peak == 0.0f || !(speed > 0.0f) || !std::isfinite(speed))
    {
        xASSERTMSG(peak >= 0.0f, "Impossible arc");
        // Zero distance left is what makes Update treat the toss as landed.
        dist = 0.0f;
    }
    else
    {
        peakDist = peak;
        parabola_scale = h / (peak * peak);
        arc = std::isfinite(parabola_scale);
        if (!arc)
        {
            dist = 0.0f;
        }
    }
    // Both orientations are kept; the entity keeps its own.
    xMat3x3 m;
    xMat3x3Euler(&m, pointer->yaw * kDegToRad, pointer->pitch * kDegToRad, pointer->roll * kDegToRad);
    xQuatFromMat(&destQuat, &m);
    const xMat3x3* from = entity->frame != nullptr ? static_cast<const xMat3x3*>(&entity->frame->mat)
                                                   : static_cast<const xMat3x3*>(entity->model->Mat);
    xQuatFromMat(&startQuat, from);
}

toss* toss::find(const xEnt* entity)
{
    if (pool == nullptr || entity == nullptr)
    {
        return nullptr;
    }
    for (toss& t : pool->object)
    {
        // A freed slot may still hold its old entity pointer, so the used flag is tested as well.
        if (t.IsUsed() && t.ent == entity)
        {
            return &t;
        }
    }
    return nullptr;
}

u32 toss::start(xEnt* entity, u32 pointerID, const f32* param, xBase* sender)
{
    if (entity == nullptr || find(entity) != nullptr)
    {
        return 0;
    }
    if (entity->model == nullptr || entity->model->Mat == nullptr)
    {
        return 0; // nothing to move
    }
    const pointer_asset* pointer = FindPointerAsset(pointerID);
    if (pointer == nullptr || !pointer->valid())
    {
        OSReport("Toss of %s: %s is no pointer\n", xSTAssetNameOrID(entity->id), xSTAssetNameOrID(pointerID));
        return 0;
    }
    // Without parameters the speed is zero, which the constructor turns into a landing at the
    // first update.
    static const f32 zero[4] = {};
    const f32* p = param != nullptr ? param : zero;
    return Add(toss(entity, pointer, p[0], p[1], p[2], sender));
}

void toss::Update(f32 dt)
{
    // Ends the toss without moving anything or sending the event.
    if (ent == nullptr || dest_pointer == nullptr)
    {
        SetUsed(false);
        return;
    }
    dist -= speed * dt;
    // Written as a negation so that a NaN distance also lands instead of running on.
    const bool landed = !(dist > 0.0f);
    if (landed)
    {
        dist = 0.0f;
    }
    const xVec3& loc = dest_pointer->loc;
    // Runs from 1 at the start to 0 at the destination, so the offset is subtracted from the
    // pointer's location.
    const f32 t = totalDist > 0.0f ? dist / totalDist : 0.0f;
    xVec3 pos = {loc.x - toDest.x * t, loc.y - toDest.y * t, loc.z - toDest.z * t};
    if (arc)
    {
        const f32 r = dist - peakDist;
        pos.y = loc.y + arc_height - parabola_scale * r * r;
    }
    if (landed)
    {
        pos = loc; // exactly on the pointer, however the arc went
    }
    // This points into the model's matrix, so the water test has to come before Place overwrites
    // the old position.
    const xVec3* was = ent->model != nullptr && ent->model->Mat != nullptr ? &ent->model->Mat->pos : nullptr;
    xVec3 hit;
    if (!splashed && was != nullptr && sHooks->water(*was, pos, hit))
    {
        // A thrown object meeting water makes its kind's splash there.
        splashed = true;
        // A kind without a splash still uses up the toss's single water contact.
        const s32 type = toss_internal::SplashType(ent);
        if (type >= 0)
        {
            sHooks->splash(type, hit);
        }
    }
    Place(ent, pos);
    if (landed)
    {
        // The slot is freed before the event goes out, so find no longer reports this toss if a
        // handler starts another for the same entity.
        SetUsed(false);
        zEntEvent(toss_event_sender, ent, eEventStopMoving);
    }
}
} // namespace z
