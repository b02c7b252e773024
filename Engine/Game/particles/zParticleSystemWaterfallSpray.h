#ifndef ZPARTICLESYSTEMWATERFALLSPRAY_H
#define ZPARTICLESYSTEMWATERFALLSPRAY_H

// Where falling water lands: the mist (system type 2), soft spinning
// sprites that drift out and up from the locator's centre and fade in,
// hold and fade out; and the splash (system type 3), drops thrown up and
// out on ballistic arcs that fade linearly and die below a kill height.
// Both follow the waterfall sheets' skeleton: a batch group per system, a
// locator and a batch system per generator, positions in closed form from
// the birth values and the age.

#include "xCam.h"
#include "xColor.h"
#include "xGlobals.h"
#include "xParticleBatch.h"
#include "zParticleBatchSystem.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"
#include "zGameCalls.h"

#include <cstddef>

// The mist's block of the generator asset (at byte 108).
struct zParticleMistAsset
{
    f32 life_min, life_max;
    f32 size_birth, size_death, size_vary;
    f32 vel_min, vel_max;
    f32 vel_pitch_max;
    f32 rot_vel_min, rot_vel_max;
    f32 intensity_min, intensity_max;
    xColor_tag color;
};
static_assert(sizeof(zParticleMistAsset) == 52 && offsetof(zParticleMistAsset, color) == 48);

// The splash's block of the generator asset (at byte 108).
struct zParticleSplashAsset
{
    f32 life_min, life_max;
    f32 size_birth, size_death, size_vary;
    f32 vel_min, vel_max;
    f32 vel_pitch_min, vel_pitch_max;
    f32 intensity_min, intensity_max;
    xColor_tag color;
    f32 gravity;
    f32 kill_yoffset;
};
static_assert(sizeof(zParticleSplashAsset) == 56 && offsetof(zParticleSplashAsset, color) == 44);
static_assert(offsetof(zParticleSplashAsset, kill_yoffset) == 52);

class zParticleGeneratorWaterfallMist;

class zParticleSystemWaterfallMist
    : public zParticleBatchSystemOf<zParticleSystemWaterfallMist, zParticleGeneratorWaterfallMist>
{
public:
    static constexpr const char* SOURCE = "zParticleSystemWaterfallSpray.cpp";

    zParticleSystemWaterfallMist();
    int get_asset_size() const override { return 52; }
    void add_tweaks(const char* prefix) override;

    static int update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

    // The fade envelope shared by every mist particle: e(t) = c1 t + c2 t^2
    // + c3 t^3 of the normalised age, full alpha where it is 1 or more.
    static f32 envelope(f32 t);
    // New fade times (fractions of the life); `edited_in` names the one
    // that changed, which is cut back when the two add up to more than 1.
    // The coefficients are recomputed.
    static void change_fade(f32 fade_in, f32 fade_out, bool edited_in);
    static f32 fade_in_time();
    static f32 fade_out_time();
    // The default envelope again (its coefficients as they ship).
    static void reset_fade();
};

// What the mist and the splash generators share: the locator they emit
// from, which restarts with the generator and follows its on and off, and
// the culling of a generator farther from the camera than its asset's
// emission distance.
template <class Sys>
class zParticleGeneratorSpray : public zParticleGenerator
{
public:
    Sys* system;
    xEnt* attach_to;
    f32 emitted;
    zParticleLocator locator;
    s32 batch_id;

    void reset() override
    {
        zParticleGenerator::reset();
        emitted = 0.0f;
        zParticleRestartLocator(*this, false);
    }

    void activate(xEnt* e) override
    {
        zParticleGenerator::activate(e);
        locator.activate(*asset, attach_to);
    }

    void deactivate(xEnt* e) override
    {
        zParticleGenerator::deactivate(e);
        locator.deactivate();
    }

    bool cullUpdate() override
    {
        const xGlobals& gl = zGlobalsGet();
        if (!locator.active() || gl.cam == nullptr)
        {
            return false;
        }
        xVec3 c;
        locator.get_center(c);
        return xVec3DistFast(&c, &gl.cam->mat.pos) > asset->emitDistance;
    }
};

class zParticleGeneratorWaterfallMist : public zParticleGeneratorSpray<zParticleSystemWaterfallMist>
{
public:
    struct particle_instance
    {
        f32 age;
        f32 age_rate;
        f32 x, y, z; // birth position
        f32 w;       // size at birth
        f32 dx, dy, dz;
        f32 dw; // size change over the whole life
        xColor_tag color;
        f32 rot; // radians in [-pi, pi)
        f32 rot_vel;
    };
    static_assert(sizeof(particle_instance) == 52 && offsetof(particle_instance, x) == 8);

    void create(zParticleSystemWaterfallMist& system, zParticleAsset& asset);
    void add_tweaks(const char* prefix) override;
    void debug_render(bool all) override;
    void update(float dt);

    zParticleMistAsset& block() { return *reinterpret_cast<zParticleMistAsset*>(asset->system_block()); }
    // Birth values of one record whose x, y, z the locator has written.
    void birth(particle_instance& p, const xVec3& center);
};

class zParticleGeneratorWaterfallSplash;

class zParticleSystemWaterfallSplash
    : public zParticleBatchSystemOf<zParticleSystemWaterfallSplash, zParticleGeneratorWaterfallSplash>
{
public:
    static constexpr const char* SOURCE = "zParticleSystemWaterfallSpray.cpp";

    zParticleSystemWaterfallSplash();
    int get_asset_size() const override { return 56; }

    static int update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
};

class zParticleGeneratorWaterfallSplash : public zParticleGeneratorSpray<zParticleSystemWaterfallSplash>
{
public:
    struct particle_instance
    {
        f32 age;
        f32 age_rate;
        f32 x, y, z; // birth position
        f32 w;
        f32 dx, dy, dz; // start velocity
        f32 dw;
        f32 ay;   // half the vertical acceleration
        f32 ymin; // kill height
        xColor_tag color;
        f32 rot; // fixed
    };
    static_assert(sizeof(particle_instance) == 56 && offsetof(particle_instance, x) == 8);

    void create(zParticleSystemWaterfallSplash& system, zParticleAsset& asset);
    void add_tweaks(const char* prefix) override;
    void debug_render(bool all) override;
    void update(float dt);

    zParticleSplashAsset& block() { return *reinterpret_cast<zParticleSplashAsset*>(asset->system_block()); }
    void birth(particle_instance& p, const xVec3& center, f32 ymin);
};

#endif
