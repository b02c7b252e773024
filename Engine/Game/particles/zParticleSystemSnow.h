#ifndef ZPARTICLESYSTEMSNOW_H
#define ZPARTICLESYSTEMSNOW_H

// Snow (system type 4): a designed box cut into sub-boxes of at most 10 x
// 10 units across; only those near the camera and in view are active. An
// active sub-box emits flakes on its top face at a rate by its area, and
// one that has just become active is filled at once over its height, so
// that the camera stands in snow from the first frame. Flakes fall at a
// constant speed, drift within a distance of their birth column, spin,
// fade in and out, and vanish with their sub-box.

#include "xMath3.h"
#include "xParticleBatch.h"
#include "xVec2.h"
#include "zParticleBatchSystem.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"
#include "zParticleWeather.h"

#include <cstddef>

// The snow's block of the generator asset (at byte 108).
struct zParticleSnowAsset
{
    f32 gravity; // fall speed
    f32 driftForce;
    f32 maxDriftSpeed;
    f32 maxDriftDist;
    f32 minScale, maxScale;
    f32 maxRotSpeed;
};
static_assert(sizeof(zParticleSnowAsset) == 28);

struct zParticleSnowSubBox
{
    xVec3 center;           // in the box's own frame
    xVec3 translatedCenter; // in the world
    f32 emitted;            // flakes owed
    bool active;
    bool firstEmit; // became active in the last status update
    u8 pad[2];
};
static_assert(sizeof(zParticleSnowSubBox) == 32);

class zParticleGeneratorSnow;

class zParticleSystemSnow : public zParticleBatchSystemOf<zParticleSystemSnow, zParticleGeneratorSnow>
{
public:
    static constexpr const char* SOURCE = "zParticleSystemSnow.cpp";

    zParticleSystemSnow();
    int get_asset_size() const override { return 28; }

    static int update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
};

class zParticleGeneratorSnow : public zParticleGeneratorWeather<zParticleSystemSnow>
{
public:
    // The tunable values every snow generator shares.
    static f32 FADE_TIME;
    static f32 DAMPENING;
    static f32 MAX_RENDER_DISTANCE;
    static f32 MAX_BOX_SIZE;
    static s32 MAX_PARTICLE_BLOCKS;
    // The least gravity an asset may have (flakes must fall).
    static constexpr f32 MIN_GRAVITY = 0.001f;
    // The largest box side taken, and the most sub-boxes a box may make.
    static constexpr f32 MAX_DIMENSION = 1000.0f;
    static constexpr s64 MAX_SUB_BOXES = 4096;

    // Where a flake is born; the sub-box by its index in the list.
    struct particleLocation
    {
        xVec3 loc;
        u32 box;
    };
    static_assert(sizeof(particleLocation) == 16);

    struct particle_instance
    {
        xVec3 loc;
        u32 subBox; // index of the sub-box that emitted it
        xVec3 orig; // birth position
        f32 scale;
        xVec2 driftSpeed; // x and z speed
        f32 rotation;
        s16 rotSpeed; // radians per second x 128
        u16 flags;    // the low 4 bits pick the texture cell and its mirroring
    };
    static_assert(sizeof(particle_instance) == 48);

    struct debug
    {
        s32 attemptedEmit, failedEmit, activeBoxes;
    };

    s32 numSubBoxes;
    s32 numRows, numCols;
    f32 subBoxRowSize, subBoxColSize, subBoxHeight;
    f32 subBoxRadius;
    xMat4x3 subBoxRotMat;
    zParticleSnowSubBox* subBoxList;
    debug debugInfo;

    void create(zParticleSystemSnow& system, zParticleAsset& asset);
    bool cullUpdate() override;
    void add_tweaks(const char* prefix) override;
    void debug_render(bool all) override;
    void update(float dt);

    void updateSubBoxStatus(int& activeBoxes, int& newBoxes);
    // Writes at most `capacity` locations; returns how many.
    int makeLocations(particleLocation* locList, int capacity, float dt);

    zParticleSnowAsset& block() { return *reinterpret_cast<zParticleSnowAsset*>(asset->system_block()); }
    // The rows (or columns) a box side is cut into: odd, so that one
    // sub-box sits on the centre.
    static s64 grid_count(f32 side);
    // Flakes a second of one sub-box, and what fills it at once.
    f32 sub_box_rate() const;
    f32 fill_amount() const;
};

#endif
