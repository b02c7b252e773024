#ifndef ZFXGLINT_H
#define ZFXGLINT_H

// Glints: short additive sparkles that pop up at given points, fade in,
// hold and fade out without moving (over ropes, poles and carryables near
// the player). One batch system serves every user, registered at the first
// emission after each setup(); each user owns its configuration (which
// must outlive its particles) and its emission carry.

#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec3.h"

namespace zFX
{
namespace glint
{
struct config
{
    f32 min_life = 0.1f, max_life = 0.4f;
    f32 min_size = 0.1f, max_size = 0.3f;
    f32 emit_rate = 20.0f;
    f32 fade_in = 0.4f;  // fraction of the lifetime spent fading in
    f32 fade_out = 0.6f; // fraction of the lifetime after which it fades out
    u8 r = 255, g = 255, b = 255;
    bool cinematic_only = false;
    f32 size_delta = 2.0f; // not used by the kit
};
static_assert(sizeof(config) == 36);

// The batch record; `cfg` is a handle into the kit's table of
// configurations, so the record keeps its 32 bytes.
struct particle
{
    xVec3 pos;
    f32 size;
    f32 life;
    f32 lifetime;
    u32 cfg;
    u32 pad;
};
static_assert(sizeof(particle) == 32);

// The glint texture's asset id (the name hash of "fx_glint_fbfeo8x").
constexpr u32 k_TEXTURE_ID = 0x68726BF6;

extern config default_config;
extern bool need_setup;
extern int system_id; // -1 while none is registered

void setup();
void scene_setup();
void emit(const xVec3& position, f32& emit_remaining, f32 dt, config* cfg);
int update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
// The alpha factor of a glint `age` seconds into a life of `lifetime`.
f32 alpha_factor(f32 age, f32 lifetime, const config& cfg);
} // namespace glint
} // namespace zFX

#endif
