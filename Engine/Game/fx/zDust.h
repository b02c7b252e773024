#ifndef ZDUST_H
#define ZDUST_H

// Dust rings: rings of dirt particles thrown outward from a point on the
// ground while a force acting there kicks them up. A caller holds a
// zDustRingEmitter with its configuration, activates it and calls kickup
// every frame of the disturbance; each kick-up feeds two ring chains that
// share the rate and pick outward directions their own way (random, a
// rotating fan or a swaying fan). All dirt lives in one particle batch
// system registered at scene entry, drawn from an atlas of up to 10 x 10
// frames.

#include "xColor.h"
#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

void zDustSceneEnter();
void zDustUpdate(f32 dt);
void zDustRender();
void zDustReset();

struct zDustRingEmitter
{
    struct config_type
    {
        f32 radius_inner, radius_outer;
        f32 intensity; // scales the grey level
        f32 alpha;     // scales the opacity
        f32 rate_scale;
    };
    struct activity_data
    {
        zDustRingEmitter* owner;
        f32 emitted[2]; // fractional particles owed per chain
        f32 intensity_min;
        f32 intensity_delta;
        u8 alpha;
        u8 pad1, pad2, pad3;
    };
    struct debug_data;

    config_type* cfg = nullptr;
    activity_data* data = nullptr;
    debug_data* debug = nullptr;

    void create()
    {
        data = nullptr;
        debug = nullptr;
    }
    static void load_default_config(config_type& cfg);
    // True at once when active; false when all activities are taken.
    bool activate();
    void deactivate();
    bool active() const { return data != nullptr; }
    void kickup(const xVec3& center, f32 force, f32 dt);
    void refresh_activity();
    void add_tweaks(const char* name);

    static void scene_enter();
    static void reset_all();
    static void update_all(f32 dt);
    static activity_data* start_activity();
    static void stop_activity(activity_data* a);
};

namespace zDust_internal
{
constexpr s32 k_MAX_ACTIVE = 8;
constexpr s32 k_MAX_FRAMES = 100;

// One dirt particle, the batch record; `uv` is the index of its atlas
// frame, so the record keeps its 64 bytes.
struct dust_particle
{
    xVec3 loc;
    f32 size;
    xVec3 vel;
    f32 rot;
    f32 age;
    f32 age_rate;
    f32 dsize;
    xColor_tag color;
    f32 rot_vel;
    u32 uv;
    f32 pad1, pad2;
};
static_assert(sizeof(dust_particle) == 64);

enum ring_chain_type
{
    RING_CHAIN_RANDOM,
    RING_CHAIN_ROTATE,
    RING_CHAIN_WAVE,
    RING_CHAIN_TYPES
};
struct ring_chain_data
{
    f32 emit_rate;
    s32 type;
    s32 segments;
    f32 rot_vel, rot_mag;
    f32 dcos, dsin;
};

struct ring_tweaks
{
    f32 emit_rate = 500.0f;
    f32 size_min = 0.3f, size_max = 0.4f;
    f32 vel_min = 5.0f, vel_max = 7.0f;
    f32 life_min = 1.0f, life_max = 1.2f;
    f32 growth = 1.5f;
    f32 intensity_min = 0.75f, intensity_max = 1.0f;
    f32 vel_decay = 3.0f;
    f32 rot_vel_min = 4.0f, rot_vel_max = 8.0f;
    f32 base_alpha = 1.0f;
    f32 alpha_coeff1 = 17.777779f, alpha_coeff2 = -30.66667f, alpha_coeff3 = 12.888889f;
    f32 fade_in_time = 0.1f, fade_out_time = 0.5f;
    ring_chain_data chain[2] = {{0.4f, RING_CHAIN_RANDOM, 8, 1.0f, 1.0f, 0.70710677f, 0.70710677f},
                                {0.6f, RING_CHAIN_WAVE, 6, 1.5f, 0.3f, 0.5f, 0.8660254f}};
};
struct dirt_tweaks
{
    u32 texture;
    s32 texture_rows = 2, texture_columns = 2;
};
ring_tweaks& ring();
dirt_tweaks& dirt();

// After a change of the fade-in (changed_in) or fade-out time: the pair
// kept within one life and the fade curve recomputed.
void on_change_ring_fade(bool changed_in);
// After a change of a chain's type or segments.
void on_reset_ring_chains();
// After a change of the atlas or texture.
void refresh_dirt_system();

int dirt_system_id();
int activities_used();
const xVec2* dirt_uv(u32 frame); // top-left and bottom-right
int update_dust_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_dust_particles_uv2(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
} // namespace zDust_internal

#endif
