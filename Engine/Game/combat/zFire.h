#ifndef ZFIRE_H
#define ZFIRE_H

// Fire: the scene-wide pool of flames. A flame is a burning spot on the
// ground with a radius, fuel and a heat between 0 and 1; flames close
// together are linked as neighbours and pass heat to each other, so a patch
// burns hotter and taller than a lone flame. Every live flame is an entry of
// kind 1 in the scene's transient registry, where the damage query finds it.
// Fire exists in a scene only when its packages hold "FireShort_4volume".

#include "xBound.h"
#include "xMath3.h"
#include "xSnd.h"
#include "xSpacePartitionTree2D.h"
#include "xTypes.h"
#include "xVec2.h"

struct xEnt;
struct RwTexture;

namespace xScreenWarp
{
struct warper;
}

// Behaviour flags of a flame.
enum
{
    FIRE_SNAP_GROUND = 0x1,
    FIRE_ALLOW_OVERLAP = 0x2,
    FIRE_KEEP_ALIVE = 0x4,
    FIRE_ENDLESS_FUEL = 0x8,
    FIRE_DRIVEN = 0x10,
    FIRE_SPAWN_BLAST = 0x20,
    FIRE_REFUEL_OVERLAP = 0x40,
    FIRE_NO_WARP = 0x80,
    FIRE_GROUND_ALL_STATICS = 0x100,
    FIRE_OVERLAP_2D = 0x400,
    FIRE_NO_GROUND_CARD = 0x800,
    FIRE_NO_SHORT_CARD = 0x1000,
    FIRE_BURNING_OUT = 0x2000
};

struct zFlame;

namespace zFire
{
constexpr s32 TRANSIENT_KIND_FLAME = 1;
constexpr u32 MAX_FLAMES = 500;
constexpr u32 MAX_IM_FLAMES = 64;

// Shared by a group of flames; owned by the caller and must outlive them.
struct property_set
{
    f32 damage;
    f32 knockback;
    f32 heat_magnify; // recomputed by the fire system
    f32 height;       // flame height at full heat
    xEnt* driver;     // with FIRE_DRIVEN: what the flames ride on
    xBound damageBound;
};

struct spawn_data
{
    u32 flags;
    xVec3 loc;
    xVec3 up;
    f32 radius; // above 0
    f32 fuel;
    f32 heat;
    f32 heat_absorb;
    property_set* props; // required
};

// The caller's reference to a long-lived flame: its registry entry, which
// never moves while the flame lives (the pool rewrites the entry's value
// when it moves the flame).
struct handle
{
    xSpacePartitionTree2D::entry_data* entry = nullptr;

    bool valid() const { return entry != nullptr; }
    void invalidate() { entry = nullptr; }
    zFlame& operator*() const { return *static_cast<zFlame*>(entry->value); }
    zFlame* operator->() const { return static_cast<zFlame*>(entry->value); }
};

struct card_info
{
    s32 textures;
    const char* format;
    s32 start_index;
    s32 rows, cols;
    f32 bias_v0, bias_v1;
};
extern const card_info short_card_info;
extern const card_info tall_card_info;

// The tuning values (development tweaks under "FX|Fire|").
struct tweak_values
{
    f32 alpha = 0.85f;
    f32 flame_tall_width = 2.0f;
    f32 flame_tall_height = 6.0f;
    f32 rand_offset = 0.0f;
    f32 overlap_max = 0.75f;
    f32 overlap_normal = 1.0f;
    f32 heat_spread_radius = 2.0f;
    f32 shrink_heat = 0.25f;
    f32 hot = 0.25f;
    f32 card_frame_rate = 30.0f;
    f32 heat_decay = 1.0f;
    f32 heat_rate_death = 0.25f;
    f32 heat_rate_growth = 1.0f;
    f32 heat_rate_decay = 0.3f;
    f32 heat_rate_spread = 1.0f;
    f32 heat_growth_max = 0.5f;
    f32 blend_rate_down = 2.0f;
    f32 blend_rate_up = 4.0f;
    f32 ground_dist_max = 10.0f;
    f32 ground_dist_bias = 0.1f;
    f32 ground_max_tilt = 0.7071f; // cosine
    f32 reblast_delay = 0.25f;
    bool flaming_feet_active = false;
    bool flaming_feet_grounded = true;
    f32 flaming_feet_radius = 0.3f;
    f32 flaming_feet_fuel = 3.0f;
    // drawing
    f32 flame_short_width = 2.0f;
    f32 flame_short_height = 1.5f;
    f32 clip_scale_radius = 2.0f;
    f32 brightness = 20.0f;
    u32 smoke_emitter = 0x0E0896ED;
    f32 smoke_rate_scale_heat = 4.0f;
    f32 smoke_rate_scale_dheat = 30.0f;
    f32 smoke_rate_max = 40.0f;
    f32 smoke_emit_width = 0.2f;
    f32 smoke_y_min = -0.2f;
    f32 smoke_y_max = 0.0f;
    f32 smoke_vel_min = 1.2f;
    f32 smoke_vel_max = 1.4f;
    f32 smoke_life_min = 1.3f;
    f32 smoke_life_max = 1.5f;
    f32 smoke_size_min = 0.6f;
    f32 smoke_size_max = 0.8f;
    u32 wisp_texture = 0;
    f32 wisp_emit_rate = 5.0f;
    f32 wisp_emit_radius = 0.2f;
    f32 wisp_size_min = 0.2f;
    f32 wisp_size_max = 0.3f;
    f32 wisp_vel_dir_vary = 0.34906585f; // radians (shown in degrees)
    f32 wisp_vel_ymin = 0.8660254f;      // cosine of wisp_vel_dir_vary
    f32 wisp_vel_min = 2.5f;
    f32 wisp_vel_max = 3.0f;
    f32 wisp_life_min = 0.6f;
    f32 wisp_life_max = 0.8f;
    f32 wisp_growth = 1.5f;
    f32 wisp_rot_vel_min = 6.2831853f; // radians a second (shown in degrees)
    f32 wisp_rot_vel_max = 27.227136f;
    f32 warp_intensity = 1.0f;
    f32 warp_freq = 1.0f;
    bool render_fire = true;
};
extern tweak_values tweaks;

// Scene hooks (through the transient hooks).
void scene_enter();
void setup();
void reset();
void update(f32 dt);
void scene_exit();
void pre_render();
void render();

// One flame, or a refuel or a refusal as the flags say. `created` (when
// given) tells whether a flame was made. The handle is valid only for a new
// flame with FIRE_KEEP_ALIVE or FIRE_ENDLESS_FUEL.
handle emit(const spawn_data& d, bool* created = nullptr);
// A disc of flames around `center`.
void emit_sphere(const spawn_data& d, const xVec3& center, f32 radius);
// Removes the flame at once.
void destroy(handle h);
bool enabled();

u32 find_in_sphere(zFlame** found, u32 max, const xVec3& loc, f32 r);
u32 find_in_circle(zFlame** found, u32 max, f32 x, f32 z, f32 r);

// Inspection.
zFlame* flames();
u32 flames_used();
u32 flames_size();
s32 anim_frame();
// Flames the last pre-render left for immediate-mode drawing.
u32 im_flames_size();
} // namespace zFire

struct zFlame
{
    static constexpr u8 MAX_NEARBY = 6;

    u32 flags;
    f32 radius;
    f32 fuel;
    f32 heat;
    xMat4x3 mat; // up axis and base position
    f32 heat_absorb;
    f32 heat_nearby;
    f32 effects_heat;
    f32 alpha;
    xVec2 scale; // card width and height
    f32 smoke_emitted;
    f32 wisps_emitted;
    xScreenWarp::warper* warp;
    zFire::property_set* props;
    zFire::handle h;
    u8 nearby_size;
    u8 face_frame;
    u8 floor_frame;
    zFlame* nearby[MAX_NEARBY];
    xSndHandle sound;
    s8 face_flip;
    s8 floor_flip;
    xVec3 driverOffset;

    f32 get_damage() const;
    bool hits_bound(const xBound& b) const;
    void get_bound(xBound& out) const;
    void get_knockback(xVec3& dir, f32& amount, const xVec3& target) const;
    void refuel(f32 fuel, s32 flags);
    bool ready_to_die() const;
    const xVec3& base() const { return mat.pos; }
    void emit_wisps(f32 dheat, f32 dt);
    void emit_smoke(f32 dheat, f32 dt);
};

#endif
