#ifndef ZSPLASHLOCAL_H
#define ZSPLASHLOCAL_H

// The splash module's records, for the module and its tests.

#include "xColor.h"
#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec3.h"

namespace zSplashInternal
{
enum type_enum
{
    TYPE_SPLASH = 0,
    TYPE_PLUME = 1,
    TYPE_BUBBLE = 2,
    TYPE_CHAIN = 3,
    MAX_TYPE = 4
};

constexpr int MAX_SPLASH_EMITTERS = 64;
constexpr int MAX_PLUME_EMITTERS = 16;
constexpr int MAX_BUBBLE_EMITTERS = 16;
constexpr int MAX_CHAIN_EMITTERS = 32;
constexpr int MAX_CHAIN_LINKS = 8;
constexpr int MAX_NAME = 64; // with the terminating zero
// Failed mist draws after which that particle is dropped.
constexpr int MAX_MIST_REDRAWS = 16;

struct splash_emitter
{
    f32 age, age_rate;
    xVec3 center;
    f32 radius, radius_vel;
    f32 dxz, dxz_vel;
    f32 dy, dy_vel, dy_accel;
    f32 alpha_start, alpha_delta;
    f32 u;
    struct
    {
        f32 emit_end, rate, emitted, age_rate, size_start, size_delta, size_vel;
        xColor_tag color;
        f32 y_vel, y_accel;
    } mist;
    struct
    {
        f32 emit_begin, emit_end, rate, emitted, age_rate_min, age_rate_delta, size_min, size_delta;
        xColor_tag color;
    } ring;
    struct
    {
        f32 emit_end, rate, emitted, age_rate_min, age_rate_delta, vel_min, vel_delta, width, length;
        xColor_tag color;
        f32 y_accel;
    } streak;
};

struct plume_emitter
{
    f32 emit_time, emit_end, emitted, rate;
    xVec3 center;
    f32 radius, vel_min, vel_delta, vel_angle, size_min, size_delta, size_scale, age_rate_min, age_rate_delta, y_accel;
    xColor_tag color;
};

struct bubble_emitter
{
    f32 age, age_rate;
    xVec3 center;
};

struct chain_link
{
    f32 time;
    s32 type;
};

struct chain_config
{
    chain_link links[MAX_CHAIN_LINKS];
    chain_link ordered_links[MAX_CHAIN_LINKS];
    s32 links_size;
};

struct chain_emitter
{
    const chain_config* chain;
    xVec3 loc;
    f32 time;
    s32 next_link;
};

struct splash_config
{
    struct
    {
        f32 life, radius_birth, radius_death, dxz_birth, dxz_death, dy_birth, dy_max, dy_airtime;
        s32 alpha_birth, alpha_death;
        u32 sound_group_id;
    } cone;
    struct
    {
        f32 rate, size_min, size_max, size_scale, life, y_vel, y_accel;
        xColor_tag color;
    } mist;
    struct
    {
        f32 emit_begin, emit_end, rate, life_min, life_max, size_min, size_max;
        xColor_tag color;
    } ring;
    struct
    {
        f32 emit_end, rate, life_min, life_max, vel_min, vel_max, width, length, y_accel;
        xColor_tag color;
    } streak;
    splash_emitter initial;
};

struct plume_config
{
    f32 emit_end, rate, radius, life_min, life_max, vel_min, vel_max, vel_angle, size_min, size_max, size_scale,
        y_accel;
    xColor_tag color;
    plume_emitter initial;
};

struct bubble_config
{
    f32 rate, life;
    bubble_emitter initial;
};

struct splash_planner
{
    char name[MAX_NAME];
    s32 type;
    union
    {
        splash_config splash;
        plume_config plume;
        bubble_config bubble;
        chain_config chain;
    };
};

struct mist_particle
{
    xVec3 loc;
    f32 size, age, age_rate, y_vel, y_accel, size_vel;
    xColor_tag color;
    f32 alpha, pad;
};

struct ring_particle
{
    xVec3 loc;
    f32 size, age, age_rate, rx, rz, size_vel;
    xColor_tag color;
    f32 alpha;
    u8 fade_in;
};

struct streak_particle
{
    xVec3 loc;
    f32 width, length;
    xVec3 vel;
    f32 age, age_rate, length_vel, length_max, y_accel;
    xColor_tag color;
    f32 alpha, pad1;
};

struct plume_particle
{
    xVec3 loc;
    f32 size, age, age_rate, y_accel, size_vel;
    xVec3 vel;
    xColor_tag color;
};

// Reads the text of a SPLASH.INI (null or empty: no types). The text is
// changed in place and may be freed afterwards.
void load_ini_configs(char* text, s32 length);

s32 types_size();
splash_planner* planners();
u32 texture_id(int kind); // cone, mist, ring, streak, plume, bubble, trail, drips
s32 cone_texture_repeats();

void refresh_splash(splash_config& cfg);
void refresh_plume(plume_config& cfg);
void refresh_chain(chain_config& chain);

// The live emitters and their counts (null before the first scene enter).
splash_emitter* splash_emitters(int& size);
plume_emitter* plume_emitters(int& size);
bubble_emitter* bubble_emitters(int& size);
chain_emitter* chain_emitters(int& size);

// The batch system ids: mist, ring, streak, plume, trail, drips.
int system_id(int kind);

int update_mist_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_ring_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_streak_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_plume_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

// Fills one mist particle for a splash whose rim moved from (r0, y0);
// false when every draw failed and the particle was dropped (it is then
// left dead).
bool make_mist_particle(mist_particle& p, const splash_emitter& e, f32 r0, f32 y0);

// Where a splash's sound goes: the sound manager unless a test listens.
typedef void (*sound_hook)(u32 sound_group_id, const xVec3& pos);
void set_sound_hook(sound_hook hook);

// The cone vertices the next render would draw.
int cone_vertex_count();

#ifdef X_DEBUG
// The menus under "FX|Splash|" (every scene enter), the test emitter's
// frame step (first in the update) and its one splash ("Go!").
void add_tweaks();
void test_update(f32 dt);
void test_emit();
#endif
} // namespace zSplashInternal

#endif
