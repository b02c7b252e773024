#ifndef ZFX_H
#define ZFX_H

// The game's effect hooks, called from the scene's lifecycle and frame; the
// effects they bundle join through their own entries as they are built.

#include "xMath3.h"
#include "xPTankPool.h"
#include "xTypes.h"
#include "zFXLightDust.h"

struct RpWorld;

void zFX_SceneEnter(RpWorld* world);

void zFXUpdate(f32 dt);

void zFX_SceneExit(RpWorld* world);

void zFXModelRender();

void zFXPostModelRender();

void zFXScreenRender();

void zFX_SceneReset();

// The effect modules the hooks bundle, hook by hook in the order they are
// called; each list ends at its first null entry. A module joins by adding
// its entries to the program's lists in zFX.cpp. Scene entry clears the
// second-pass UV texture before its list.
constexpr s32 k_ZFX_MAX_HOOKS = 8;
struct zFXHooks
{
    void (*enter[k_ZFX_MAX_HOOKS])(RpWorld*);
    void (*exit[k_ZFX_MAX_HOOKS])(RpWorld*);
    void (*reset[k_ZFX_MAX_HOOKS])();
    void (*update[k_ZFX_MAX_HOOKS])(f32);
    void (*model_render[k_ZFX_MAX_HOOKS])();
    void (*post_model_render[k_ZFX_MAX_HOOKS])();
    void (*screen_render[k_ZFX_MAX_HOOKS])();
};
// Drives the hooks through `hooks` (null: the program's lists) and returns
// the set used before; tests put recording modules in this way.
const zFXHooks* zFX_UseHooks(const zFXHooks* hooks);

namespace zFX
{
// Star sprites streamed from a moving point: the trail and the impact
// sparkle of punches. One batch system serves every caller, registered at
// the first emission after each setup(); each caller owns its
// configuration (which must outlive its stars) and its emission carry.
namespace punch_stars
{
struct config
{
    f32 min_life = 0.5f, max_life = 0.5f;
    f32 min_size = 0.2f, max_size = 0.2f;
    f32 emit = 0.0f; // fractional stars owed, carried between calls
    f32 emit_rate = 100.0f;
    f32 emit_radius = 0.2f; // the caller's cube of random offsets
    f32 slow = 500.0f;      // tweakable only
    f32 fade_start = 0.2f;  // remaining life below which a star fades
    f32 gravity = 0.0f;
    u8 r = 255, g = 255, b = 255;
    u8 cinematic_only = 0;
    f32 glow = 0.2f;
    f32 min_rot = -5.0f, max_rot = 5.0f;
    f32 size_delta = 2.0f;
    f32 vel_at = 0.0f, vel_up = 0.0f, vel_right = 0.0f;
    f32 nrm_at = 0.0f, nrm_up = 0.0f, nrm_right = 0.0f;
    f32 cone_rnd = 0.25f, cone_vel = 1.0f;
};

// The batch record; `cfg` is a handle into the module's table of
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

// The star sheet's asset id (the name hash of "fx_punch_stars"): a 2x2
// sheet of four star images.
constexpr u32 k_TEXTURE_ID = 0xE9517233u;

extern config default_config;
extern bool need_setup;
extern int system_id; // -1 while none is registered

void setup();
void scene_setup();
// Emits the stars owed for dt at cfg->emit_rate; `accum` is the
// configuration's `emit` field. The normal is accepted and not read.
void emit(const xVec3& pos, const xVec3& normal, f32& accum, const xVec3& vel, f32 dt, config* cfg);
int update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
// The handle records carry for `cfg` (0 when the table is full).
u32 config_handle(config* cfg);
void add_tweaks(const char* prefix, config* cfg);
} // namespace punch_stars
} // namespace zFX

#endif
