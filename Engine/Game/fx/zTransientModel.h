#ifndef ZTRANSIENTMODEL_H
#define ZTRANSIENTMODEL_H

// Transient models: short-lived static models left in the world (debris
// chunks, marks where something broke). Each emitter caps how many of its
// models are alive, refuses to stack too many in one spot, can require
// solid ground under a new model, and fades old models out when the cap is
// reached, when they are too far from the camera or when they have lived
// too long; a model is freed when its fade ends. All emitters share one
// pool of 128 records kept in one list: each emitter's records form one
// run of it, and every fading record one run at its end. Records that take
// part in the overlap test are filed in the transient objects' tree.

#include "xMath3.h"
#include "xTypes.h"

struct RpAtomic;
struct tweak_callback;

void zTransientModelSceneEnter();

void zTransientModelSceneExit();

void zTransientModelUpdate(f32 dt);

void zTransientModelRender();

// Scene reset: every emitter inactive and every model gone.
void zTransientModelReset();

struct zTransientModelEmitter
{
    static constexpr s32 MAX_MODELS = 8;

    struct config_type
    {
        s32 max_active;  // models alive (not fading); 0: no cap
        s32 overlap_max; // models near one spot; 0: no overlap test
        f32 overlap_radius;
        f32 kill_dist; // from the camera; farther models fade out
        f32 fade_in_time, fade_out_time;
        f32 max_life; // seconds before fading out; 0: no limit
        f32 scale_min, scale_max;
        f32 intensity_min, intensity_max;
        f32 color[4]; // r, g, b multipliers (a unused)
        const u32* models;
        s32 models_size;
    };
    struct activity_data;

    // Spawn flag: each bottom corner of the model must stand on ground that
    // is not a destructible.
    static constexpr u32 SPAWN_GROUND_TEST = 0x1;

    activity_data* act;

    void create();
    static void set_default_config(config_type& cfg);
    // Eight emitters may be active at once; a ninth stays inactive. The
    // emitter keeps a reference to cfg while active.
    void activate(const config_type& cfg);
    // The emitter's remaining models stay where they are, neither aged nor
    // drawn, until the next reset: deactivate once size() is 0.
    void deactivate();
    void set_config(const config_type& cfg);
    // fade_in: 0 shows the model at once, a negative value uses the
    // configuration's fade-in time. False when the spawn was refused.
    bool spawn(const xMat4x3& mat, f32 fade_in, u32 flags);
    void update(f32 dt);
    void render();
    // Models of this emitter alive and not fading.
    s32 size() const;
    bool active() const { return act != nullptr; }

    static void add_config_tweaks(const char* prefix, config_type& cfg, const tweak_callback* cb, void* context);
};

// Open to tests.
namespace zTransientModel_internal
{
constexpr s32 k_EMITTERS_MAX = 8;
constexpr s32 k_RECORDS_MAX = 128;
// Tree entry type of transient models.
constexpr s32 k_TREE_TYPE = 4;
s32 records_used();
s32 fading();
s32 emitters_used();
// The alpha the last render gave each drawn model (in list order), and
// how many it drew.
s32 last_render_drawn();
f32 last_render_alpha(s32 i);
// Alive records' world positions, in list order (first `n`).
s32 positions(xVec3* out, s32 n);
// The development test emitter: its repeat (-1 off) and spawns so far.
f32& test_repeat_every();
s32 test_spawns();
// Where the models of ids come from (null: the scene's model assets).
void use_model_lookup(RpAtomic* (*lookup)(u32));
} // namespace zTransientModel_internal

#endif
