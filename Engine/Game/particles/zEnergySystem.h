#ifndef ZENERGYSYSTEM_H
#define ZENERGYSYSTEM_H

// Stand-in for the energy particle systems (charging and firing sparks
// drawn toward a point). Until they exist a system only keeps what its
// users set: its configuration, whether it runs, is hidden, and its master
// opacity and size, so the hazards that drive it work and can be watched.

#include "xMath3.h"
#include "xTypes.h"

struct energy_system
{
    struct config
    {
        f32 master_color_r, master_color_g, master_color_b;
        f32 color_r, color_g, color_b;
        f32 glow;
        f32 min_normal_offset, max_normal_offset;
        f32 master_size_grow;
        f32 start_distance_min, start_distance_max;
        f32 min_distance;
        f32 alpha_delta;
        f32 master_lifetime;
        f32 master_flash_size, master_flash_speed;
        struct
        {
            f32 max_size, min_size;
            f32 approach_speed;
            f32 speed_slow;
            f32 min_speed;
            f32 point_emit_rate;
            f32 rotation_multiplier_min, rotation_multiplier_max;
            f32 min_length_divide;
            f32 min_rotation_mag;
            f32 rot_slow;
        } points;
        struct
        {
            f32 streak_length, streak_width;
            f32 streak_emit_rate;
            f32 streak_speed, speed_delta;
        } streaks;
    };

    // Once per scene before any system is used.
    static void scene_setup();
    // Development: the configuration's tweaks under `prefix`.
    static void add_tweaks(const char* prefix, config& cfg);

    void setup(const config& cfg, bool visible);
    void set_config(const config& cfg);
    void start();
    void end();
    void hide();
    void emit(const xVec3& at, const xMat3x3& frame, f32 dt, const xVec3* target);
    void set_master_alpha(f32 a);
    void set_master_size(f32 s);

    const config* cfg = nullptr;
    bool running = false;
    bool hidden = true;
    f32 master_alpha = 1.0f;
    f32 master_size = 1.0f;
    u32 emits = 0; // emit calls since the last start (for inspection)
};

#endif
