#ifndef ZPARTICLESYSTEMRAIN_H
#define ZPARTICLESYSTEMRAIN_H

// Rain (system type 5): drops born on the top of a box or circle volume
// fall straight down at a constant speed through its height, drawn as thin
// vertical quads that turn about the vertical axis to face the camera,
// fading in after birth and out near the bottom. The first emission after
// a resume fills the whole height at once; a pause drops every drop.

#include "xParticleBatch.h"
#include "zParticleBatchSystem.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"
#include "zParticleWeather.h"

// The rain's block of the generator asset (at byte 108).
struct zParticleRainAsset
{
    f32 gravity; // fall speed
    f32 dropWidth;
    f32 dropLength;
};
static_assert(sizeof(zParticleRainAsset) == 12);

class zParticleGeneratorRain;

class zParticleSystemRain : public zParticleBatchSystemOf<zParticleSystemRain, zParticleGeneratorRain>
{
public:
    static constexpr const char* SOURCE = "zParticleSystemRain.cpp";

    zParticleSystemRain();
    int get_asset_size() const override { return 12; }

    static int update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
};

class zParticleGeneratorRain : public zParticleGeneratorWeather<zParticleSystemRain>
{
public:
    static f32 FADE_TIME;
    static f32 MAX_RENDER_DISTANCE;
    static constexpr f32 MIN_GRAVITY = 0.001f;
    // The largest volume side (box side, circle radius or height) taken.
    static constexpr f32 MAX_DIMENSION = 1000.0f;

    struct particle_instance
    {
        xVec3 loc;
        f32 yOrig; // the birth height
    };
    static_assert(sizeof(particle_instance) == 16);

    struct debug
    {
        s32 attemptedEmit, failedEmit;
    };

    bool refused; // the volume was refused at creation: no rain
    debug debugInfo;

    void create(zParticleSystemRain& system, zParticleAsset& asset);
    void activate(xEnt*) override;
    bool cullUpdate() override;
    void add_tweaks(const char* prefix) override;
    void debug_render(bool all) override;
    void update(float dt);

    zParticleRainAsset& block() { return *reinterpret_cast<zParticleRainAsset*>(asset->system_block()); }
    // Drops owed now (before the batch service's grant): the whole height
    // on the first emission, else the rate over dt.
    f32 wanted(f32 dt) const;
};

#endif
