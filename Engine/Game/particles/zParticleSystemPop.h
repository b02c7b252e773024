#ifndef ZPARTICLESYSTEMPOP_H
#define ZPARTICLESYSTEMPOP_H

// Pop (system type 7): small spinning, fading sprites burst outward from
// the birth points of a generator's locators, typically spread over an
// entity's model surface when something pops on or off. A generator has a
// main locator from its asset and takes one more locator for every entity
// its activation names (at most 40 a generator, 128 over all of them).
// Sprites fly in straight lines; the texture is a 2 x 2 sheet whose cell
// and mirroring each sprite picks at birth.

#include "xParticleBatch.h"
#include "zParticleBatchSystem.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"

// The pop's block of the generator asset (at byte 108).
struct zParticlePopAsset
{
    f32 gravity; // taken once off the birth velocity's y
    f32 drift;
    f32 outVel;
    f32 size;
    f32 rotSpeed;
    f32 lifetime;
    f32 maxAlpha;
};
static_assert(sizeof(zParticlePopAsset) == 28);

class zParticleGeneratorPop;

class zParticleSystemPop : public zParticleBatchSystemOf<zParticleSystemPop, zParticleGeneratorPop>
{
public:
    static constexpr int MAX_LOCATORS_ACTIVE = 128;

    static constexpr const char* SOURCE = "zParticleSystemPop.cpp";

    zParticleSystemPop();
    void scene_enter() override;
    void scene_exit() override;
    int get_asset_size() const override { return 28; }

    static int update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
};

class zParticleGeneratorPop : public zParticleGenerator
{
public:
    static constexpr int MAX_LOCATORS = 40;

    struct particle_instance
    {
        xVec3 loc;
        f32 age; // seconds left
        xVec3 vel;
        u32 flags; // bits 0 and 1 the sheet cell, 2 and 3 its mirroring
        f32 rotation;
        f32 rotSpeed;
        f32 pad[2];
    };
    static_assert(sizeof(particle_instance) == 48);

    struct debug
    {
        s32 attemptedEmit, failedEmit;
    };

    zParticleSystemPop* system;
    xEnt* attach_to;
    f32 emitted;
    zParticleLocator* locators[MAX_LOCATORS];
    int numLocators;
    int batch_id;
    debug debugInfo;

    void create(zParticleSystemPop& system, zParticleAsset& asset);
    void reset() override;
    void activate(xEnt* ent) override;
    void deactivate(xEnt* ent) override;
    void add_tweaks(const char* prefix) override;
    void debug_render(bool all) override;
    void activateEnt(xEnt* ent);
    void deactivateEnt(xEnt* ent);
    void update(float dt);

    zParticlePopAsset& block() { return *reinterpret_cast<zParticlePopAsset*>(asset->system_block()); }
};

// Inspection for tests: the pop locators in use over all generators.
int zParticlePopLocatorsUsed();

#endif
