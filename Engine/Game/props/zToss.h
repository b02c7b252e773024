#ifndef ZTOSS_H
#define ZTOSS_H

// Tossed objects: an entity carried along a parabolic arc to a pointer
// (location plus yaw, pitch and roll) at a steady horizontal speed, told
// with eEventStopMoving, from whoever started the toss, when it lands.
// Tosses live in a lightweight pool of 10 that updates them every frame.

#include "xMath3.h"
#include "xTypes.h"
#include "zLightweight.h"

struct xBase;
struct xEnt;
struct pointer_asset;

namespace z
{
constexpr s32 k_TOSS_MAX = 10;

class toss : public zLightweight<toss, k_TOSS_MAX>
{
public:
    toss() = default;
    // Sets up a toss of `entity` to `pointer`, its apex `arcHeight` above
    // the destination, `speed` units a second horizontally; `extra` is not
    // used. Add a copy to the pool to start it.
    toss(xEnt* entity, const pointer_asset* pointer, f32 arcHeight, f32 speed, f32 extra, xBase* sender);

    // The running toss that moves `entity`, or null.
    static toss* find(const xEnt* entity);
    // An event's toss: `entity` to the pointer asset `pointerID` with the
    // arc height and speed of param[0] and param[1], from `sender`. None
    // when a toss of the entity runs already, when the entity has no model
    // or the id names no pointer (reported), or when the pool is full.
    // The new toss's id, 0 for none.
    static u32 start(xEnt* entity, u32 pointerID, const f32* param, xBase* sender);

    static void Setup() {}
    void Update(f32 dt) override;

    xEnt* ent = nullptr;
    const pointer_asset* dest_pointer = nullptr;
    f32 arc_height = 0.0f;
    f32 speed = 0.0f;
    xBase* toss_event_sender = nullptr;
    f32 peakDist = 0.0f;  // horizontal distance from the apex to the destination
    f32 totalDist = 0.0f; // horizontal distance from start to destination
    f32 parabola_scale = 0.0f;
    xVec3 toDest = {}; // destination minus start
    xQuat startQuat = {};
    xQuat destQuat = {};
    f32 dist = 0.0f;       // horizontal distance left
    bool arc = false;      // the arc was solved; otherwise the entity lands at once
    bool splashed = false; // the entity met water on its way (once a toss)
};

namespace toss_internal
{
// Where the tossed entity meets the scene's water and what it makes there;
// tests stand in for the water and the splash.
struct Hooks
{
    // The point where the way from `from` to `to` goes down through a
    // water surface, if it does.
    bool (*water)(const xVec3& from, const xVec3& to, xVec3& at);
    void (*splash)(s32 type, const xVec3& at);
};
// Null: the scene's water bodies and the splash module.
void SetHooks(const Hooks* hooks);
// The splash a tossed entity makes in water: its throwable kind's, -1 when
// it has none.
s32 SplashType(const xEnt* ent);
} // namespace toss_internal
} // namespace z

#endif
