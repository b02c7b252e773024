#ifndef ZFXFIRETRAIL_H
#define ZFXFIRETRAIL_H

// Fire trails: additive, glowing, spinning sprites sprayed from a point
// along a direction that slow down, grow and fade (the flame thrower's
// stream). One batch system serves every user, registered at the first
// emission after setup() once its texture exists; each user owns its
// configuration (which must outlive its particles) and its carry.

#include "xColor.h"
#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec3.h"

class fire_trail
{
public:
    struct config
    {
        f32 min_life = 0.3f, max_life = 0.3f;
        f32 min_size = 0.1f, max_size = 0.1f;
        f32 velocity = 2.0f;    // size of the random velocity cube
        f32 emit_rate = 300.0f; // particles a second; never 0
        f32 gravity = 0.1f;     // not used by the kit
        f32 slow = 0.0f;
        f32 fade_start = 0.1f;
        f32 system_emit_time = 0.1f; // not used by the kit
        f32 glow = 0.2f;
        f32 min_rot = -2.0f, max_rot = 2.0f;
        f32 size_delta = 6.0f;
        f32 size_delta2 = 0.0f;
        f32 start_speed = 0.0f;
        xColor_tag color{255, 255, 255, 255}; // its alpha is not used
    };
    static_assert(sizeof(config) == 68);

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
        f32 size_delta;
        u32 cfg;
    };
    static_assert(sizeof(particle) == 48);

    static config default_config;
    static bool need_setup;
    static int system_id; // -1 while none is registered

    static void setup();
    static void scene_setup();
    static void add_tweaks(const char* prefix, config* fire);
    // This frame's particles from `position` along `normal`, carrying the
    // caller's `emit_remaining`; `velocity` is the emitter's own (the
    // flame thrower passes zero); the sixth argument is not used.
    static void emit(const xVec3& position, const xVec3& normal, f32& emit_remaining, const xVec3& velocity, f32 dt,
                     xVec3*, config* cfg);
    static int update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
};

#endif
