#ifndef ZPARTICLESYSTEMWATERFALL_H
#define ZPARTICLESYSTEMWATERFALL_H

// Waterfall sheets (system type 1): camera-facing particles launched from
// the locator along a designed direction fall under gravity, stretch as
// they fall and die when the top of their quad drops below a kill height
// under the locator. The system owns a batch group; each generator owns a
// locator and a batch system, emits through the batches every frame, and
// the batches' frame pass ages and draws the particles.
//
// The skeleton the other generator systems follow.

#include "xColor.h"
#include "xParticleBatch.h"
#include "zParticleBatchSystem.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"

#include <cstddef>

// The waterfall's block of the generator asset (at byte 108).
struct zParticleWaterfallAsset
{
    static constexpr u32 FLAG_TRANSFORM_VELOCITY = 0x1;
    u32 flags;
    f32 width_min, width_max;
    f32 vel_min, vel_max;
    struct
    {
        f32 yaw, pitch, roll;
    } vel_dir;
    f32 vel_dir_vary;
    f32 height_start_min, height_start_max;
    f32 height_vel, height_accel, height_max;
    f32 intensity_min, intensity_max;
    xColor_tag color;
    f32 gravity;
    f32 kill_yoffset;
};
static_assert(sizeof(zParticleWaterfallAsset) == 76);
static_assert(offsetof(zParticleWaterfallAsset, vel_dir) == 20 && offsetof(zParticleWaterfallAsset, color) == 64);
static_assert(offsetof(zParticleWaterfallAsset, kill_yoffset) == 72);

class zParticleGeneratorWaterfall;

class zParticleSystemWaterfall : public zParticleBatchSystemOf<zParticleSystemWaterfall, zParticleGeneratorWaterfall>
{
public:
    // The least gravity an asset may have (its particles must fall).
    static constexpr f32 MIN_GRAVITY = 0.01f;

    static constexpr const char* SOURCE = "zParticleSystemWaterfall.cpp";

    zParticleSystemWaterfall();
    int get_asset_size() const override { return 76; }

    static int update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
};

class zParticleGeneratorWaterfall : public zParticleGenerator
{
public:
    struct particle_instance
    {
        xVec3 loc;
        f32 width;
        xColor_tag color;
        xVec3 vel;
        f32 pad1, pad2;
        f32 gravity; // minus the asset's
        f32 ymin;    // kill height
        f32 height;
        f32 height_vel;
        f32 height_accel;
        f32 height_max;
    };
    static_assert(sizeof(particle_instance) == 64);

    zParticleSystemWaterfall* system;
    xEnt* attach_to;
    f32 emitted;
    zParticleLocator locator;
    s32 batch_id;
    xVec3 vel_dir;

    void create(zParticleSystemWaterfall& system, zParticleAsset& asset);
    void reset() override;
    void activate(xEnt*) override;
    void deactivate(xEnt*) override;
    bool cullUpdate() override;
    void add_tweaks(const char* prefix) override;
    void debug_render(bool all) override;
    void update(float dt);
    // Development builds: the launch direction again from the tweaked asset.
    static void on_change_vel_dir(const tweak_info& ti);

    zParticleWaterfallAsset& block() { return *reinterpret_cast<zParticleWaterfallAsset*>(asset->system_block()); }
    // A colour channel under an intensity factor (255 at 1, 127 at 0.5).
    static u8 scaled_channel(u8 channel, f32 intensity);
    // The launch direction from yaw and pitch: yaw 0 pitch 0 along +z,
    // pitch pi/2 straight down.
    static xVec3 direction(f32 yaw, f32 pitch);
};

#endif
