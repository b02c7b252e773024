#ifndef ZFX_H
#define ZFX_H

// The game's effect hooks, called from the scene's lifecycle and frame; the
// effects they bundle join through their own entries as they are built.

#include "xMath3.h"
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
// Star sparks: along a punching hand and at the point of a hit.
namespace punch_stars
{
struct config
{
    f32 min_life = 0.5f, max_life = 1.0f;
    f32 min_size = 0.5f, max_size = 1.0f;
    f32 emit_rate = 30.0f;
    f32 emit_radius = 0.0f;
    f32 slow = 0.0f;
    f32 fade_start = 0.0f;
    f32 gravity = 0.0f;
    u8 r = 255, g = 255, b = 255;
    f32 glow = 0.0f;
    f32 min_rot = 0.0f, max_rot = 0.0f;
    f32 size_delta = 0.0f;
    f32 vel_at = 0.0f, vel_up = 0.0f, vel_right = 0.0f;
    f32 nrm_at = 0.0f, nrm_up = 0.0f, nrm_right = 0.0f;
    f32 cone_rnd = 0.0f, cone_vel = 0.0f;
    f32 remaining = 0.0f; // the configuration's own running emission remainder
};
extern const config default_config;
void setup();
// Emits the stars due over dt at emit_rate, carrying `remaining`. The
// particles come with the particle systems; for now each call is counted
// (emit_calls) and nothing is drawn.
void emit(const xVec3& pos, const xVec3& dir, f32& remaining, const xVec3& vel, f32 dt, const config& cfg);
u32 emit_calls();
void add_tweaks(const char* prefix, config& cfg);
} // namespace punch_stars
} // namespace zFX

#endif
