#ifndef ZFIRETRAIL_H
#define ZFIRETRAIL_H

// Fire trails: streams of fire particles emitted from a point along a
// direction (a flame thrower's jet). The particles come with the effect
// kits; until then emission only carries its remainder, so nothing is
// drawn, and every call is counted.

#include "xMath3.h"
#include "xTypes.h"

namespace fire_trail
{
struct config
{
    f32 min_life = 0.5f, max_life = 1.0f;
    f32 min_size = 0.25f, max_size = 0.5f;
    f32 velocity = 1.0f;
    f32 emit_rate = 100.0f;
    f32 slow = 0.0f;
    f32 fade_start = 0.0f;
    f32 system_emit_time = 0.0f;
    f32 glow = 0.0f;
    f32 min_rot = 0.0f, max_rot = 0.0f;
    f32 size_delta = 0.0f, size_delta2 = 0.0f;
    f32 start_speed = 0.0f;
    struct
    {
        u8 r = 255, g = 255, b = 255;
    } color;
};

// Prepares the kit for a scene, before the first emission.
void setup();
// The configuration's values as "fire->"-named tweaks under `prefix`
// (development builds).
void add_tweaks(const char* prefix, config* cfg);
// Fire particles from `position` along `normal` at the configuration's
// rate for dt seconds, the fractional count carried in `emit_remaining`.
void emit(const xVec3& position, const xVec3& normal, f32& emit_remaining, const xVec3& velocity, f32 dt,
          config* cfg);
u32 emit_calls();
} // namespace fire_trail

#endif
