#ifndef ZPARTICLECUSTOM_H
#define ZPARTICLECUSTOM_H

// Custom particle systems on the particle batches: sparks, glints (streaks
// stretched along their velocity), pebbles on a ground plane, pebbles
// without collision, dust and fire smoke. Every scene registers the six
// systems afresh; sparks, glints and fire smoke are emitted by other
// modules, which may also register spark and glint systems of their own
// textures. The record layouts and update functions are open to tests.

#include "xColor.h"
#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec3.h"

void zParticleCustomSceneEnter();
// Per frame: this frame's dust velocity decay.
void zParticleCustomUpdate(f32 dt);

// One more spark (or glint) system like the built-in one but with its own
// texture (asset id, 0 for none) and debug name; call after this scene's
// zParticleCustomSceneEnter. Its id goes to `systemID` (-1 when refused).
void zParticleCustomCreateSparkSystem(int& systemID, unsigned textureID, const char* debugName);
void zParticleCustomCreateGlintSystem(int& systemID, unsigned textureID, const char* debugName);

// How many of `amount` new particles the system grants this frame; a
// systemID of -1 is the built-in spark system.
f32 zParticleCustomRequestSpark(f32 amount, int systemID);
f32 zParticleCustomRequestFireSmoke(f32 amount);

// `loc`, `vel` (and `length_vel`) hold `amount` entries, one a particle;
// random values lie in [min, min + range); the particles of one call are
// spread over the frame dt. A systemID of -1 is the built-in system.
void zParticleCustomEmitSpark(const xVec3* loc, const xVec3* vel, int amount, f32 life_min, f32 life_range,
                              f32 size_min, f32 size_range, f32 dt, f32 gravity, int systemID);
void zParticleCustomEmitGlint(const xVec3* loc, xVec3* vel, const f32* length_vel, int amount, f32 life_min,
                              f32 life_range, f32 width_min, f32 width_range, f32 length_min, f32 length_range,
                              f32 length_clamp_min, f32 length_clamp_range, f32 dt, f32 gravity, int systemID);
void zParticleCustomEmitFireSmoke(const xVec3* loc, const xVec3* vel, int amount, f32 life_min, f32 life_range,
                                  f32 size_min, f32 size_range, f32 dt);

namespace zParticleCustom
{
enum system_index
{
    SYS_SPARK,
    SYS_GLINT,
    SYS_PEBBLE,
    SYS_PEBBLE_NO_COLL,
    SYS_DUST,
    SYS_FIRE_SMOKE,
    SYS_COUNT
};
// This scene's id of a built-in system (-1 before the scene's entry).
int system_id(system_index which);

struct spark_particle
{
    f32 age, age_rate, size, yaccel;
    xVec3 loc, vel;
};
struct glint_particle
{
    f32 age, age_rate, length, length_vel, length_clamp, width;
    xVec3 loc, vel;
    f32 yaccel;
};
struct pebble_particle
{
    xVec3 loc, vel;
    f32 size, plane_y;
};
struct pebble_particle_no_coll
{
    xVec3 loc, vel;
    f32 size, life;
};
struct dust_particle
{
    f32 age, age_rate, size, scale_yoffset;
    xVec3 loc, vel;
    xColor_tag color;
    u8 frame, pad1;
    s8 xflip, yflip;
};
struct fire_smoke_particle
{
    f32 age, age_rate, size;
    xVec3 loc, vel;
    s8 xflip, yflip;
    u8 pad1, pad2;
};
static_assert(sizeof(spark_particle) == 40);
static_assert(sizeof(glint_particle) == 52);
static_assert(sizeof(pebble_particle) == 32);
static_assert(sizeof(pebble_particle_no_coll) == 32);
static_assert(sizeof(dust_particle) == 48);
static_assert(sizeof(fire_smoke_particle) == 40);

int update_spark_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_glint_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_pebble_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_pebble_particles_no_coll(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_dust_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
int update_fire_smoke_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
} // namespace zParticleCustom

#endif
