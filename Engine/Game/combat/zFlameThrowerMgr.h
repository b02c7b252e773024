#ifndef ZFLAMETHROWERMGR_H
#define ZFLAMETHROWERMGR_H

// Flame throwers: fixed nozzles that shoot a jet of fire along a direction.
// Level scripts start a jet, stop it (it shrinks to its off length, which
// may be 0), change its length, hide or show it. The jet is drawn by the
// fire-trail kit and hurts through up to ten invisible damage spheres that
// fly down it like its fire particles, dealing area damage where they pass.
// The level object (the widget) handles the events; the burning jet is a
// pooled lightweight object (ten at most) the widget holds by handle.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zFXFireTrail.h"
#include "zLightweight.h"

#include <cstddef>
#include <type_traits>

struct zFlameThrowerAsset
{
    static constexpr u16 VERSION = 3;
    xDynAsset head;
    xVec3 position; // the nozzle
    xVec3 rotation; // Euler angles in degrees
    u8 visible;     // non-zero: burning from the start and after every reset
    u8 pad[3];
    f32 on_length;
    f32 off_length;
    u8 color[4]; // carried into the jet
    s32 damage;
    f32 knockback;
    f32 damage_radius;

    static const char* type_name() { return "Effect:FlameThrower"; }
};
static_assert(std::is_standard_layout_v<zFlameThrowerAsset> && sizeof(zFlameThrowerAsset) == 68);
static_assert(offsetof(zFlameThrowerAsset, position) == 16 && offsetof(zFlameThrowerAsset, rotation) == 28);
static_assert(offsetof(zFlameThrowerAsset, visible) == 40 && offsetof(zFlameThrowerAsset, on_length) == 44);
static_assert(offsetof(zFlameThrowerAsset, off_length) == 48 && offsetof(zFlameThrowerAsset, color) == 52);
static_assert(offsetof(zFlameThrowerAsset, damage) == 56 && offsetof(zFlameThrowerAsset, knockback) == 60);
static_assert(offsetof(zFlameThrowerAsset, damage_radius) == 64);

constexpr s32 k_FLAMETHROWER_POOL = 10;

// One burning jet.
class flamethrower : public zLightweight<flamethrower, k_FLAMETHROWER_POOL>
{
public:
    struct collision_particle
    {
        xVec3 pos;
        f32 size;
        xVec3 vel;
        f32 life; // seconds; the slot is free at 0 or below
    };
    static constexpr s32 MAX_COLL_PARTICLES = 10;

    flamethrower() = default;
    flamethrower(const xVec3& position, const xVec3& direction, f32 length, f32 burst_time, const u8 color[4],
                 s32 damage, f32 knockback, f32 damage_radius);

    void Update(f32 dt) override;

    static void Setup();
    // The jet of a handle; null for 0 or a stale handle.
    static flamethrower* Get(u32 handle);
    void kill() { SetUsed(false); }
    void set_length(f32 new_length) { length = new_length; }

    void collision_emit(const xVec3& pos, const xVec3& dir, const xVec3& vel, f32 dt);
    void collision_update(f32 dt);
    void collide();

    f32 emit_remaining = 0.0f;
    xVec3 position{0.0f, 0.0f, 0.0f};
    xVec3 direction{0.0f, 0.0f, 1.0f};
    f32 length = 0.0f;
    f32 burst_time = 0.0f;
    u8 color[4] = {0, 0, 0, 0};
    f32 coll_emit_remaining = 0.0f;
    f32 coll_emit_rate = 8.0f;
    s32 damage = 0;
    f32 knockback = 0.0f;
    f32 damage_radius = 0.0f;
    collision_particle coll_particle[MAX_COLL_PARTICLES] = {};
};

struct zFlameThrowerWidget : xBase
{
    f32 length;
    u32 flamethrower_handle; // 0: none
    const zFlameThrowerAsset* asset;
    xVec3 direction; // the jet's unit direction, from the asset's angles

    static void Init(void* record, xDynAsset* asset, u32 size);
    static void Init(xBase& object, xDynAsset& asset, unsigned long size);
    static void RegisterSchemas();
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

    void Init(const zFlameThrowerAsset* a);
    void start(f32 new_length, f32 burst_time);
    void kill();
};

namespace zFlameThrowerMgr
{
// Scene exit: the jets and their configuration go with the scene.
void Remove();
// Per frame: the development view of the damage spheres.
void Update(f32 dt);
// Scene reset: every jet is put out; the widgets' handles go stale.
void Reset();
} // namespace zFlameThrowerMgr

namespace zFlameThrowerMgr_internal
{
// The configuration every jet emits with, and the module values.
fire_trail::config& Config();
extern f32 length_modifier;
extern f32 radius_modifier;
extern bool draw_damage;
// Area damage (the bomb's sphere damage by default); tests record it.
void SetDamage(void (*damage)(const xVec3& centre, f32 radius, s32 player_damage, f32 knockback));
} // namespace zFlameThrowerMgr_internal

#endif
