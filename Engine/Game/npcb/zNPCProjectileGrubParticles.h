#ifndef ZNPCPROJECTILEGRUBPARTICLES_H
#define ZNPCPROJECTILEGRUBPARTICLES_H

// The grubs' particle effects on the particle batches: smoke trails,
// sparks and electric arcs crawling over a model's vertices. Each
// registers a batch system at scene set-up whose update callback ages its
// particles, drops the dead ones and writes the visible ones through the
// batch's tank cursor; `Emit` spawns into it with a fractional rate carried
// between frames. The records hold pointers, so their strides are the
// host records' sizes.

#include "xMath3.h"
#include "xPTankPool.h"
#include "xTypes.h"

struct RwTexture;
struct xModelInstance;
class zNPCProjectile;

struct TrailConfig
{
    f32 floor;
    f32 SMOKE_ALPHA_DELTA;
    f32 SMOKE_SIZE_DELTA;
    f32 SMOKE_START_SIZE;
    xVec3 SMOKE_VELOCITY;
    f32 SMOKE_EMIT_RATE;
    f32 SMOKE_ROTATION_DELTA_MIN;
    f32 SMOKE_ROTATION_DELTA_MAX;
    f32 SMOKE_COLOR;
    f32 VELOCITY_RANDOM;
    f32 START_ALPHA;
    f32 R_MULT;
    f32 G_MULT;
    f32 B_MULT;
    u8 distance_emit;
};

struct SparkConfig
{
    f32 lifeMin, lifeMax;
    f32 sizeMin, sizeMax;
    f32 emitRate;
    f32 rotateDeltaMin, rotateDeltaMax;
    f32 velRandom;
    f32 posRandom;
    f32 swapTime;
    f32 endFadeIn, startFadeOut;
    u8 distance_emit;
};

struct ArcConfig
{
    f32 lifeMin, lifeMax;
    f32 sizeMin, sizeMax;
    f32 emitRate;
    f32 swapTime;
    u8 emitAll;
    u8 attachToParent;
};

// The trail of both grubs (the tracking grub's is yellow: its colour
// multipliers are ignored).
class zNPCProjectileGrubTrail
{
public:
    struct Particle
    {
        xVec3 pos;
        f32 size;
        xVec3 vel;
        f32 rot;
        f32 a;
        f32 c;
        f32 rot_delta;
        const TrailConfig* cfg;
    };

    static void SceneSetup();
    // `scale` -1 leaves the sizes alone; `cfg` null takes the default.
    static void Emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt, f32 scale,
                     const TrailConfig* cfg);
    static int Update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

    static s32 systemID;
    static TrailConfig defaultConfig;
};

class zNPCProjectileTGrubTrail
{
public:
    using Particle = zNPCProjectileGrubTrail::Particle;
    static void SceneSetup();
    static void Emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt, f32 scale,
                     const TrailConfig* cfg);
    static int Update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

    static s32 systemID;
    static TrailConfig defaultTConfig;
};

class zNPCProjectileGrubSparks
{
public:
    struct Particle
    {
        xVec3 pos;
        f32 size;
        xVec3 vel;
        f32 rot;
        f32 swapTime;
        u32 cell;
        f32 rot_delta;
        const SparkConfig* cfg;
        f32 life;
        f32 maxLife;
        f32 endFadeIn;
        f32 startFadeOut;
    };

    static void SceneSetup();
    static void Emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt, const SparkConfig* cfg);
    static int Update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
    // The alpha byte of a spark at `life`.
    static u8 Alpha(const Particle& p);

    static s32 systemID;
    static SparkConfig defaultSparkConfig;
    static SparkConfig burstSparkConfig;
};

class zNPCProjectileGrubArc
{
public:
    struct Particle
    {
        xVec3 pos;
        f32 size;
        xModelInstance* refModel;
        u32 vertIdx;
        f32 rot;
        f32 life;
        f32 swapTime;
        u32 cell;
        const ArcConfig* cfg;
        zNPCProjectile* ownerGrub;
    };

    static void SceneSetup();
    // Arcs over the vertices of `model`; `sysID` -1 takes the arc system.
    // An owner projectile is refused (the arcs would have no vertex).
    static void Emit(f32& emit_remaining, const ArcConfig* cfg, xModelInstance* model, zNPCProjectile* ownerGrub,
                     f32 dt, s32 sysID);
    static int Update(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

    static s32 systemID;
    static ArcConfig defaultArcConfig;
};

extern ArcConfig zNPCProjectileGrubArcPlayerConfig;
extern ArcConfig zNPCProjectileGrubArcNPCConfig;
extern TrailConfig PuffConfig;
extern TrailConfig ShortTrailConfig;
extern TrailConfig TShortTrailConfig;
extern TrailConfig TPuffConfig;

// The texture quarter of a 2 x 2 sheet: cell 0 top left, 1 top right, 2
// bottom left, 3 bottom right.
void zNPCProjectileGrubCellUV(u32 cell, xVec2 uv[2]);

namespace zNPCProjectileGrubParticlesInternal
{
// What the update callbacks ask of the camera (tests put their own in);
// null puts back the screen camera's frustum.
void SetFrustumTest(bool (*inView)(const xVec3& center, f32 radius));
bool InView(const xVec3& center, f32 radius);
// Where the systems find their textures by name (tests put their own in);
// null puts back the scene's assets.
void SetTextureSource(RwTexture* (*find)(const char* name));
} // namespace zNPCProjectileGrubParticlesInternal

#endif
