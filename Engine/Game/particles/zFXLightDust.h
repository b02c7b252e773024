#ifndef ZFXLIGHTDUST_H
#define ZFXLIGHTDUST_H

// Light dust: small puffs that spread sideways over a surface from a
// contact point, spin, grow, slow down and fade (footsteps, landings,
// grabs, rubble). One batch system serves every user, registered at the
// first emission after each setup(); each user owns its configuration
// (which must outlive its particles) and its emission carry.

#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec3.h"

namespace zFX
{
namespace light_dust
{
struct config
{
    f32 min_life = 0.5f, max_life = 0.5f;
    f32 min_size = 0.2f, max_size = 0.2f;
    f32 velocity_min = 50.0f, velocity_max = 50.0f;
    f32 emit_rate = 100.0f;
    f32 slow = 500.0f;
    f32 fade_start = 0.2f;
    f32 gravity = 0.0f;
    u8 r = 255, g = 255, b = 255;
    bool cinematic_only = false;
    f32 system_emit_time = 0.1f;
    f32 glow = 0.2f;
    f32 min_rot = -5.0f, max_rot = 5.0f;
    f32 size_delta = 2.0f;
    xVec3 start_velocity{0.0f, 0.0f, 0.0f};
    xVec3 velocity_dir_scale{1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(config) == 88);

// The batch record; `cfg` is a handle into the kit's table of
// configurations, so the record keeps its 48 bytes.
struct particle
{
    xVec3 pos;
    f32 size;
    xVec3 vel;
    f32 life;
    f32 rot;
    f32 rot_delta;
    s32 texture_index;
    u32 cfg;
};
static_assert(sizeof(particle) == 48);

extern config default_config;
extern bool need_setup;
extern int system_id; // -1 while none is registered

void setup();
void scene_setup();
void add_tweaks(const char* prefix, config* dust);
// Puffs at `position` over the surface of `normal`, carrying the caller's
// `emit_remaining`; `velocity` is the emitter's own (callers pass zero),
// `velocity_scale` scales the sideways speed and `emit_scale` the rate.
void emit(const xVec3& position, const xVec3& normal, f32& emit_remaining, const xVec3& velocity, f32 dt, config* cfg,
          f32 velocity_scale, f32 emit_scale);
int update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
// The handle a record of `cfg` carries (0 when the table is full).
u32 config_handle(config* cfg);
} // namespace light_dust
} // namespace zFX

#endif
