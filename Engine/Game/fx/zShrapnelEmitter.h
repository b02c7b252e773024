#ifndef ZSHRAPNELEMITTER_H
#define ZSHRAPNELEMITTER_H

// Shrapnel emitter spheres: bursts of flying pieces thrown outward from a
// point over a band of pitch, from a plain configuration rather than a
// packed asset. Each activation builds one projectile record (in the same
// host form as a packed burst's) shared by its pieces and counted, so an
// emitter can be deactivated while its pieces still fly.

#include "xMath3.h"
#include "xTypes.h"

void zShrapnelEmitterSceneEnter();

void zShrapnelEmitterSceneExit();

void zShrapnelEmitterUpdate(f32 dt);

void zShrapnelEmitterRender();

// Scene reset: every activation ends and every emitter is left inactive.
void zShrapnelEmitterReset();

struct zShrapnelEmitterSphere
{
    struct config_type
    {
        s32 spawn_min, spawn_max;
        f32 radius_min, radius_max;
        f32 pitch_min, pitch_max;
        f32 vel_min, vel_max;
        f32 scale_min, scale_max;
        f32 rot_vel_min, rot_vel_max;
        f32 intensity_min, intensity_max;
        f32 color[4];
        f32 lifetime;
        f32 gravity;
        f32 bounce;
        f32 friction;
        s32 max_bounces;
        s32 proj_flags;
        u32 child;
        const u32* models;
        s32 models_size;
    };
    struct activity_data;

    activity_data* act;

    void create();
    static void set_default_config(config_type& cfg);
    void activate(const config_type& cfg);
    void deactivate();
    void set_config(const config_type& cfg);
    void spawn(const xMat4x3& mat, s32 count);
    void update(f32 dt);
    bool active() const;

    // Development builds: the configuration's tweaks under `prefix`, the
    // caller's callback chained after each change (null: none). The
    // configuration's model list must be writable while it is tweaked.
    static void add_config_tweaks(const char* prefix, config_type& cfg, const struct tweak_callback* cb, void* context);
};

// The development test sphere: off while its repeat delay is negative (the
// default); otherwise every repeat delay it throws one burst of its test
// configuration at its centre (player 0 raised by its height offset while
// it tracks the player). Tuned through the tweaks under
// "FX|Shrapnel Emitter|debug|test_sphere|"; bursts thrown so far (tests).
s32 zShrapnelEmitter_TestSphereBursts();

// Shared records free, activity records in use (tests).
s32 zShrapnelEmitter_FreeSharedRecords();
s32 zShrapnelEmitter_ActiveCount();

#endif
