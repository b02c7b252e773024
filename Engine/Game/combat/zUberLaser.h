#ifndef ZUBERLASER_H
#define ZUBERLASER_H

// The super laser: a level hazard that charges, fires a thick beam from a
// source marker to a target marker and ends in an explosion with a ring of
// flame trails. Each "effect:uber_laser" asset becomes a small widget; each
// On it receives launches one shot into a pool of five (a lightweight
// system), which runs its phases by itself until it frees its slot. Off
// cuts the newest shot short before its explosion.

#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "RwIm3D.h"
#include "xSnd.h"
#include "xTypes.h"
#include "zFXEnergySystem.h"
#include "zCombat.h"
#include "zExplosion.h"
#include "zLightweight.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct xModelInstance;
struct RwRaster;

struct zUberLaserAsset
{
    xDynAsset dyn;
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "effect:uber_laser"; }

    u32 marker_start_id;
    u32 marker_end_id;
    f32 time;
};
static_assert(std::is_standard_layout_v<zUberLaserAsset> && sizeof(zUberLaserAsset) == 28);
static_assert(offsetof(zUberLaserAsset, marker_start_id) == 16 && offsetof(zUberLaserAsset, marker_end_id) == 20);
static_assert(offsetof(zUberLaserAsset, time) == 24);

struct zUberLaser : xBase
{
    const xVec3* start; // the source marker's position, null when it was not found
    const xVec3* end;   // the target marker's position, null when it was not found
    f32 time;
    u32 id; // the newest shot's handle, 0 when the pool was full

    static void load(xBase& object, xDynAsset& asset, unsigned long size);
    // The scene table's initialiser.
    static void load(void* record, xDynAsset* asset, u32 size);
    static s32 handle_event(xBase* from, xBase* to, u32 event, const f32* params, xBase* param_widget, u32 pid);
    static void RegisterSchemas();
};

namespace z
{
constexpr s32 UBER_LASER_MAX = 5;
constexpr s32 UBER_LASER_MAX_TRAILS = 40;

class uber_laser : public zLightweight<uber_laser, UBER_LASER_MAX>
{
public:
    struct config
    {
        f32 ring_fade_speed;
        f32 ring_offset;
        f32 target_time;
        s32 use_num_trails;
        f32 start_ring_velocity;
        f32 ring_accel;
        xVec3 scale;
        f32 min_alpha;
        f32 thickness;
        f32 explode_alpha_delta;
        f32 explode_grow_max_size;
        f32 fire_alpha_delta;
        f32 switch_to_cylinder_distance;
        f32 switch_to_card_distance;
        f32 explosion_size_multiplier;
        f32 damage_sphere_multiplier;
        f32 orb_size_multiplier;
        f32 orb_y_offset;
        f32 charge_time;
        f32 width_start;
        f32 target_grow;
        f32 fire_time;
        f32 fire_grow;
        f32 target_max_size;
        f32 fire_slow;
        f32 charge_emit_time;
        f32 explode_time;
        f32 explode_grow;
        f32 fade_time;
        f32 explode_accel;
        f32 ring_speed_min;
        f32 target_time_grow;
        f32 rot_slow;
        s16 target_damage;
        s16 explode_damage;
        s16 beam_damage;
        xColor_tag color;
        energy_system::config charge_config;
        energy_system::config fire_config;
    };

    enum render_type
    {
        NONE = 0,
        CYLINDER = 1,
        CARD = 2
    };
    enum uber_state
    {
        CHARGE_START = 0,
        CHARGE = 1,
        CHARGE_EMIT = 2,
        TARGET = 3,
        FIRE = 4,
        EXPLODE = 5,
        FADE = 6
    };

    // A pool slot: its model instances, allocated once.
    uber_laser();
    // The launch prototype.
    uber_laser(xEnt* owner, const xVec3& start, const xVec3& end, f32 time, config* cfg);
    uber_laser& operator=(const uber_laser& other);
    uber_laser(const uber_laser&) = delete;

    static void Setup();
    static void PostRenderStart();
    static void PostRenderEnd();

    void Render() const override;
    void PostRender2d() const override;
    void Update(f32 dt) override;
    void Destroy() override;

    void stop_firing();
    uber_state get_state() const { return state; }
    static bool state_change(f32 t) { return t < 0.0f; }
    void start_ring();
    void stop_ring();
    void update_ring(f32 dt);

    config* cfg;
    xVec3 start, end;
    xVec3 direction;
    f32 time;
    f32 width;
    f32 length;
    f32 explosion_size;
    f32 explosion_grow;
    f32 explosion_alpha;
    xModelInstance* orb_model_inner;
    xModelInstance* orb_model_outer;
    xModelInstance* model;
    energy_system charge, fire;
    energy_system::config fire_config;
    xSndHandle shoot_sound_charge, shoot_sound, shoot_sound_end, explode_sound;
    render_type laser_render_type;
    uber_state state;
    xEnt* owner;
    f32 alpha;
    f32 ring_size, ring_delta;
    zExplosion::trail_emitter trail[UBER_LASER_MAX_TRAILS];

private:
    explicit uber_laser(bool); // a bare record, no model instances

public:
    static config default_config;
    static u32 shoot_charge, shoot, shoot_end, explode; // sound group handles
    static RwRaster* beam_raster;
    static RxObjSpace3DVertex* vert;
};

// Card beams written in this post-render pass.
extern s32 laser_count;

// The shot with this handle, or null (gone, or the pool does not exist).
uber_laser* uber_laser_get(u32 id);

// The distance from p to the segment a-b.
f32 uber_laser_segment_dist(const xVec3& p, const xVec3& a, const xVec3& b);

namespace uber_laser_internal
{
// Tests: the view the render type and the card's side are taken from
// (null: the current camera's).
void SetView(const xVec3* pos, const xVec3* forward);
// Tests: where models, the beam texture and markers are looked up (null:
// the scene's assets).
void SetFinder(void* (*find)(u32 id, u32 type, u32* size));
// Tests: the ring's trail type (skips the explosion type table).
void SetRingType(s32 type);
} // namespace uber_laser_internal
} // namespace z

// Area damage around a point for hazards: the same amount for players,
// NPCs and objects; the owner itself is never hit.
void sphere_damage(xEnt* owner, const xVec3& centre, f32 radius, s32 damage, f32 knock_out, f32 knock_up,
                   zHitSource source, zHitTarget target);

#endif
