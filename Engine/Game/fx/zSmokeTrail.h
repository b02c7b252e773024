#ifndef ZSMOKETRAIL_H
#define ZSMOKETRAIL_H

// Smoke trails: grey, rotating, growing and fading puffs left behind a
// moving source (the player character's damage smoke, thrown objects).
// One batch system serves every trail; each caller owns a smoke_config
// (which must outlive its puffs) and an emission remainder per source.

#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec3.h"

namespace z
{
namespace smoke_trail
{
struct smoke_config
{
    f32 floor = -1e38f; // lowest height of a puff's bottom
    f32 SMOKE_ALPHA_DELTA = -0.5f;
    f32 SMOKE_SIZE_DELTA = 0.7f;
    f32 SMOKE_START_SIZE = 0.7f;
    xVec3 SMOKE_VELOCITY = {0.0f, 0.0f, 0.0f};
    f32 SMOKE_EMIT_RATE = 3.5f; // per unit of speed with distance_emit
    f32 SMOKE_ROTATION_DELTA_MIN = -2.0f;
    f32 SMOKE_ROTATION_DELTA_MAX = 2.0f;
    f32 SMOKE_COLOR = 0.7f;
    f32 VELOCITY_RANDOM = 0.5f;
    f32 START_ALPHA = 1.0f;
    u8 distance_emit = 1;
};

// The batch record; `cfg` is a handle into the module's table of
// configurations, so the record keeps its 48 bytes.
struct particle
{
    xVec3 pos;
    f32 size;
    xVec3 vel;
    f32 rot;
    f32 a;
    f32 c;
    f32 rot_delta;
    u32 cfg;
};
static_assert(sizeof(particle) == 48);

extern smoke_config default_config;
extern bool need_setup;
extern int system_id; // -1 while none is registered

void setup();
void scene_setup();
// One frame of one source's puffs; `position` is where the source was at
// the start of the frame. A rate of 0 or less emits nothing.
void emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt, smoke_config* cfg);
int update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
u32 config_handle(smoke_config* cfg);
void add_tweaks(const char* prefix, smoke_config* cfg);
} // namespace smoke_trail
} // namespace z

#endif
