#ifndef ZFXENERGYSYSTEM_H
#define ZFXENERGYSYSTEM_H

// Energy gathering: glowing points appear on a ring round a position and
// spiral in to a target, streaks fly straight in to the position, and a
// master particle on the target grows with every arrival and, when its
// time is over, flares to a flash size and goes. An instance is a plain
// member of its owner; every instance of a scene shares two batch systems
// (points and streaks), registered by the scene's first setup().

#include "xMath3.h"
#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec3.h"

class energy_system
{
public:
    struct config
    {
        u8 master_color_r, master_color_g, master_color_b; // the master's colour at its end
        u8 color_r, color_g, color_b;                      // points and streaks
        f32 glow;                                          // start alpha of points, alpha of streaks
        f32 min_normal_offset, max_normal_offset;
        f32 master_size_grow; // a point's or streak's arrival
        f32 start_distance_min, start_distance_max;
        f32 min_distance; // taken as arrived
        f32 alpha_delta;  // a point's alpha change a second
        f32 master_lifetime;
        f32 master_flash_size;
        f32 master_flash_speed;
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
            f32 streak_speed;
            f32 speed_delta;
        } streaks;
    };

    // One record for points, streaks and the master particle; `system`
    // is a handle into the table of instances, so the record keeps its
    // 32 bytes.
    struct particle
    {
        xVec3 position;
        f32 size;  // streaks: the length at emission
        f32 speed; // -1: the master particle
        f32 rot_multiplier_or_lifetime;
        f32 a;
        u32 system;
    };
    static_assert(sizeof(particle) == 32);

    static constexpr f32 MASTER = -1.0f;

    static config default_config;
    static bool need_setup;
    static int point_system_id;  // -1 while none is registered
    static int streak_system_id; // -1 while none is registered

    // Class-wide, from the owner's scene set-up before any setup().
    static void scene_setup();
    static void add_tweaks(const char* prefix, config* energy);
    static int point_update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
    static int streak_update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

    // `new_config` (null: the defaults) must outlive the particles. The
    // scene's first call registers the shared systems, additive or not
    // for every instance of the scene.
    void setup(config* new_config, bool additive);
    void set_config(config* c) { use_config = c; }
    void set_master_alpha(f32 a) { master_alpha = a; }
    void set_master_size(f32 s) { master_size = s; }
    void start();
    // This frame's points and streaks: the ring round `pos` in the plane
    // of mat's right and up rows; points converge on `*new_target` (or
    // pos), streaks on pos.
    void emit(const xVec3& pos, const xMat3x3& mat, f32 dt, xVec3* new_target);
    void end() { enabled = false; }
    void hide()
    {
        end();
        kill = true;
    }

    config* use_config = nullptr;
    bool enabled = false;
    bool kill = false;
    f32 emit_remaining_points = 0.0f;
    f32 emit_remaining_streaks = 0.0f;
    f32 master_alpha = 1.0f;
    f32 master_size = 0.0f;
    xVec3 target{};
    xVec3 position{};
    xVec3 normal{0.0f, 0.0f, 1.0f};

private:
    const config& cfg() const { return use_config != nullptr ? *use_config : default_config; }
};

#endif
