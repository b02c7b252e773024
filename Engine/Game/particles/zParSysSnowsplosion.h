#ifndef ZPARSYSSNOWSPLOSION_H
#define ZPARSYSSNOWSPLOSION_H

// The snow burst: a one-shot spray of flakes from a point that slow down,
// drift downwards and fade. One batch system, registered at every scene's
// effect set-up; the caller owns the configuration of each burst, which
// its flakes read every frame (so it must outlive them).

#include "xPTankPool.h"
#include "xTypes.h"
#include "xVec3.h"

struct zParSysSnowsplosionConfig
{
    f32 minLife, maxLife;
    f32 minSize, maxSize;
    f32 minSpeed, maxSpeed;
    f32 deceleration;
    f32 fadeStartTime; // seconds of life left at which fading starts
    f32 speedDown;     // constant downward drift a second
    u8 minParticles, maxParticles;
    u8 startAlpha;
    bool spawnDown; // clear: flakes start only in the upper half

    void AddTweaks(const char* prefix);
};

void zParSysSnowsplosionSceneSetup();
void zParSysSnowsplosionEmit(const xVec3& pos, const zParSysSnowsplosionConfig& config);

namespace zParSysSnowsplosion
{
// The batch record; `config` is a handle into the module's table of
// configurations, so the record keeps its 48 bytes.
struct Particle
{
    xVec3 pos;
    f32 size;
    xVec3 dir;
    f32 lifeTime;
    f32 speed;
    u32 config;
    u32 pad[2];
};
static_assert(sizeof(Particle) == 48);

extern int systemID; // -1 while none is registered
int ParticleUpdate(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
// The alpha of a flake with `lifeTime` left.
u8 Alpha(const zParSysSnowsplosionConfig& c, f32 lifeTime);
} // namespace zParSysSnowsplosion

#endif
