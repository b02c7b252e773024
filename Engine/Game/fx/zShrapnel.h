#ifndef ZSHRAPNEL_H
#define ZSHRAPNEL_H

// Shrapnel bursts: the 'SHRP' asset (a head and back-to-back frag records),
// the scene's frag pool under a throttle, bursts spawned from an asset
// relative to a parent model, frag locations on that model and the flying
// model pieces (projectile frags). Assets stay as they are in package
// memory; what scene entry resolves for them (models, child assets, the
// spawn routine) and what bursts write at run time lives in host records
// keyed by the asset, never in the asset's 32-bit slots.

#include "xMath3.h"

#include <cstddef>
#include "xBound.h"
#include "xParEmitter.h"
#include "zExplosion.h"
#include "zSmoke.h"
#include "xTypes.h"
#include "xVec3.h"
#include "zGameCalls.h"

struct xModelInstance;
struct xLight;
struct RpAtomic;
struct zLightning;
struct xEnt;
namespace zFire
{
struct property_set;
}

// The head of a shrapnel asset ('SHRP', 12 bytes); its frag records follow.
// `initCB` is the asset's spawn routine as a handle (0: none, 1: the
// default routine), filled at scene entry.
struct zShrapnelAsset
{
    s32 fassetCount;
    u32 shrapnelID;
    u32 initCB;
};
static_assert(sizeof(zShrapnelAsset) == 12);

enum zFragType
{
    eFragInactive = 0,
    eFragGroup,
    eFragShrapnel,
    eFragParticle,
    eFragProjectile,
    eFragLightning,
    eFragSound,
    eFragShockwave,
    eFragExplosion,
    eFragDistortion,
    eFragFire,
    eFragLight,
    eFragSmoke,
    eFragGoo,
    eFragCount
};

enum zFragLocType
{
    eFragLocBone = 0,
    eFragLocBoneUpdated,
    eFragLocBoneLocal,
    eFragLocBoneLocalUpdated,
    eFragLocTag,
    eFragLocTagUpdated,
    eFragLocCount
};

struct zFragBone
{
    s32 index;
    xVec3 offset;
};

struct zFragTagInfo
{
    xVec3 v;
    u32 matidx;
    f32 wt[4];
};

// A point relative to a parent model (40 bytes).
struct zFragLocation
{
    u32 type;
    union
    {
        zFragBone bone;
        zFragTagInfo tag;
        u8 raw[32];
    } info;
    f32 rand_radius;
};
static_assert(sizeof(zFragLocation) == 40);
static_assert(offsetof(zFragLocation, rand_radius) == 36);

// The head of every frag record (24 bytes).
struct zFragAsset
{
    u32 type;
    u32 id;
    u32 parentID[2];
    f32 lifetime;
    f32 delay;
};
static_assert(sizeof(zFragAsset) == 24);

struct zFragLightInfo
{
    f32 lightColor[4];
    f32 radius;
    f32 fadeUpTime;
    f32 fadeDownTime;
    f32 duration;
};
static_assert(sizeof(zFragLightInfo) == 32);

// A flying model piece (344 bytes).
struct zFragProjectileAsset
{
    zFragAsset head;
    u32 modelInfoID;
    u32 modelFile; // slot, left as packed: the resolved model is host side
    zFragLocation launch;
    zFragLocation vel;
    zFragLocation velPlusMinus;
    zFragLocation rot;
    zFragLocation rotPlusMinus;
    zFragLocation initRot;
    f32 bounce;
    s32 maxBounces;
    u32 flags;
    u32 childID;
    u32 child; // slot, as above
    f32 minScale;
    f32 maxScale;
    u32 _scaleCurveID;
    u32 _scaleCurve; // slot, as above
    f32 gravity;
    zFragLightInfo lightInfo;
};
static_assert(sizeof(zFragProjectileAsset) == 344);
static_assert(offsetof(zFragProjectileAsset, launch) == 32);
static_assert(offsetof(zFragProjectileAsset, initRot) == 232);
static_assert(offsetof(zFragProjectileAsset, bounce) == 272);
static_assert(offsetof(zFragProjectileAsset, childID) == 284);
static_assert(offsetof(zFragProjectileAsset, gravity) == 308);
static_assert(offsetof(zFragProjectileAsset, lightInfo) == 312);

// Projectile flags.
constexpr u32 k_FRAGPROJ_COLLIDE = 0x1;
constexpr u32 k_FRAGPROJ_USEVEL = 0x8;
constexpr u32 k_FRAGPROJ_LATESETUP = 0x10;
constexpr u32 k_FRAGPROJ_ORIENTPATH = 0x20;
constexpr u32 k_FRAGPROJ_NOEXTRAVEL = 0x40;
constexpr u32 k_FRAGPROJ_FROZEN = 0x80;
constexpr u32 k_FRAGPROJ_USEROT = 0x100;
constexpr u32 k_FRAGPROJ_ROTSPREAD = 0x200;
constexpr u32 k_FRAGPROJ_VELSPREAD = 0x400;
constexpr u32 k_FRAGPROJ_HIDDEN = 0x800;
constexpr u32 k_FRAGPROJ_KEEPSCALE = 0x1000;
constexpr u32 k_FRAGPROJ_SHRINK = 0x2000;
constexpr u32 k_FRAGPROJ_LIGHT = 0x4000;
constexpr u32 k_FRAGPROJ_WORLDAXES = 0x8000;
constexpr u32 k_FRAGPROJ_INITROT = 0x10000;

// The packed particle emitter settings inside a particle record (388
// bytes: the 312-byte emitter properties, then the custom emission values;
// the last word is a slot for the emit volume).
constexpr u32 k_FRAG_PARTICLE_EMIT_SIZE = 388;

// A frag that starts another shrapnel asset (32 bytes).
struct zFragShrapnelAsset
{
    zFragAsset head;
    u32 shrapnelID;
    u32 shrapAsset; // slot
};
static_assert(sizeof(zFragShrapnelAsset) == 32);

// A particle spray (500 bytes).
struct zFragParticleAsset
{
    zFragAsset head;
    zFragLocation source;
    zFragLocation vel;
    u8 emit[k_FRAG_PARTICLE_EMIT_SIZE]; // packed settings: the host record holds the live copy
    u32 parEmitterID;
    u32 parEmitter; // slot
};
static_assert(sizeof(zFragParticleAsset) == 500);
static_assert(offsetof(zFragParticleAsset, emit) == 104 && offsetof(zFragParticleAsset, parEmitterID) == 492);

// A lightning arc between a point on parent 0 and one on parent 1 (112 bytes).
struct zFragLightningAsset
{
    zFragAsset head;
    zFragLocation start;
    zFragLocation end;
    u32 startParentID; // carried, not read
    u32 endParentID;
};
static_assert(sizeof(zFragLightningAsset) == 112);

// A sound (68 bytes).
struct zFragSoundAsset
{
    zFragAsset head;
    u32 assetID; // sound group
    zFragLocation source;
};
static_assert(sizeof(zFragSoundAsset) == 68);

// An explosion (72 bytes). Flag bit 0: the point is taken at launch.
struct zFragExplosionAsset
{
    zFragAsset head;
    u32 type; // explosion type name hash
    zFragLocation loc;
    u32 flags;
};
static_assert(sizeof(zFragExplosionAsset) == 72);

// A screen warp (92 bytes). Flag bit 0: the warp follows an updated location.
struct zFragDistortionAsset
{
    zFragAsset head;
    u32 type; // screen-warp type name hash
    zFragLocation loc;
    u32 flags;
    f32 radius;
    f32 duration;
    f32 intensity;
    f32 freq;
    f32 repeat_delay;
};
static_assert(sizeof(zFragDistortionAsset) == 92);

// The fire property set as packed (96 bytes): the bound is a 76-byte
// record whose last word is a slot for its matrix.
struct zFragFirePropsPacked
{
    f32 damage;
    f32 knockback;
    f32 heat_magnify;
    f32 height;
    u32 driver; // slot
    u8 damageBound[76];
};
static_assert(sizeof(zFragFirePropsPacked) == 96);

// A ring of fire (180 bytes).
struct zFragFireAsset
{
    zFragAsset head;
    zFragLocation loc;
    u32 flags;
    f32 radius;
    f32 scale;
    f32 fuel;
    f32 heat;
    zFragFirePropsPacked props;
};
static_assert(sizeof(zFragFireAsset) == 180);
static_assert(offsetof(zFragFireAsset, props) == 84);

// A temporary light (96 bytes).
struct zFragLightAsset
{
    zFragAsset head;
    zFragLocation loc;
    zFragLightInfo lightInfo;
};
static_assert(sizeof(zFragLightAsset) == 96);

// Smoke puffs from a smoke emitter object (80 bytes).
struct zFragSmokeAsset
{
    zFragAsset head;
    u32 parEmitterID; // a smoke emitter object of the scene
    zFragLocation loc;
    f32 rate;       // puffs a second
    f32 radius;     // of the sphere they start on
    u32 parEmitter; // slot
};
static_assert(sizeof(zFragSmokeAsset) == 80);

// A goo drop (136 bytes).
struct zFragGooAsset
{
    zFragAsset head;
    u32 dropModelInfoID;
    u32 dropModelFile; // slot
    u32 splatModelInfoID;
    u32 splatModelFile; // slot
    u32 splatSndID;     // a shrapnel asset spawned where the drop lands
    u32 splatSnd;       // slot
    zFragLocation loc;
    zFragLocation vel;
    f32 minScale;
    f32 maxScale;
};
static_assert(sizeof(zFragGooAsset) == 136);
static_assert(offsetof(zFragGooAsset, loc) == 48 && offsetof(zFragGooAsset, minScale) == 128);

// Size of a record of `type`, 0 for a type that is never packed.
u32 zFragAssetSize(u32 type);

// What scene entry resolved for one record, and what bursts write at run
// time (the shrink flag, light durations).
struct zFragHostRecord
{
    const zFragAsset* fasset;
    RpAtomic* modelFile;         // projectile: its model
    struct zShrapnelHost* child; // projectile: the asset spawned where it dies
    struct zShrapnelHost* shrap; // shrapnel record: the asset it names
    u32 flags;                   // projectile: the record's flags plus run-time bits
    f32 lightDuration;           // projectile and light: the light's duration, fitted to the lifetime
    // particle: the live emit settings (the packed ones converted; launch
    // and updated locations write the position and velocity) and the emitter
    xParEmitterCustomSettings* emit;
    xParEmitter* parEmitter;
    zSmokeEmitter* smoke;           // smoke: the emitter object
    zFire::property_set* fire;      // fire: the property set with its bound
    RpAtomic* dropModel;            // goo: the flying drop
    RpAtomic* splatModel;           // goo: the splat
    struct zShrapnelHost* splatSnd; // goo: the asset spawned where the drop lands
};

// The host record set of one asset.
struct zShrapnelHost
{
    zShrapnelAsset* asset;
    zFragHostRecord* records;
    s32 validCount; // leading records that passed the checks
    s32 (*initCB)(zShrapnelHost* host, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb);
};

// A spawn routine: asset, parent model, start offset, start velocity, a
// callback per frag (each but the asset may be null).
typedef void (*zShrapnelInitCallback)(zShrapnelAsset* asset, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb);

// A per-frag callback of a spawn (the `cb` argument).
typedef void (*zShrapnelFragCallback)(struct zFrag* frag, const zFragAsset* record);

// The spawn routine behind an asset's `initCB`, or null when it has none.
zShrapnelInitCallback zShrapnel_GetInitCB(const zShrapnelAsset* asset);

// The default spawn routine.
void zShrapnel_DefaultInit(zShrapnelAsset* asset, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb);

void zShrapnel_GameInit();

struct zScene;

void zShrapnel_SceneInit(zScene* s);

void zShrapnel_Update(f32 dt);

void zShrapnel_Render();

// Scene reset: every flying piece ends (no children); other frags run on.
void zShrapnel_Reset();

// The host record set of an asset prepared at scene entry, or null.
zShrapnelHost* zShrapnel_FindHost(const zShrapnelAsset* asset);

// Prepares one asset of `size` bytes as scene entry does (tests and tools).
zShrapnelHost* zShrapnel_PrepareAsset(zShrapnelAsset* asset, u32 size);

// Spawns a host record set with the default routine (emitters that build
// their records at run time).
s32 zShrapnel_SpawnHost(zShrapnelHost* host, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb);

// Empties the host record sets and rebuilds the pool.
void zShrapnel_ClearHosts();

// Runtime data of a flying piece.
struct zFragProjectile
{
    const zFragProjectileAsset* fasset;
    zFragHostRecord* host;
    xModelInstance* model;
    xParabola path;
    f32 angVel;
    f32 t;
    f32 tColl;
    s32 numBounces;
    f32 scale;
    f32 alpha;
    f32 bounceC1, bounceC2;
    xVec3 N;
    xVec3 axis;
    xLight* light;
};

struct zFragLightning
{
    const zFragLightningAsset* fasset;
    xModelInstance* startParent; // not used
    xModelInstance* endParent;
    zLightning* lightning; // the bolt, or null
};

struct zFragSound
{
    const zFragSoundAsset* fasset;
    u32 soundID; // the sound's handle; the invalid handle for none
};

struct zFragParticle
{
    const zFragParticleAsset* fasset;
    zFragHostRecord* host;
    u8 no_last_position;
    f32 emit_remaining;
    xVec3 last_position;
};

struct zFragExplosion
{
    const zFragExplosionAsset* fasset;
    zExplosion::trail_emitter trail;
    xVec3 initPos;
};

struct zFragDistortion
{
    const zFragDistortionAsset* fasset;
    xVec3 loc; // a following warp reads this
    s32 type;  // screen-warp type index
    f32 repeat_time;
    f32 repeat_delay; // the record's, cleared for a following warp
    bool following;
};

struct zFragLight
{
    const zFragLightAsset* fasset;
    zFragHostRecord* host;
    xLight* light;
    f32 duration; // not used
};

struct zFragSmoke
{
    const zFragSmokeAsset* fasset;
    zFragHostRecord* host;
    f32 emit_remaining;
    zSmokeSphereVolume volume;
};

enum zGooStates
{
    ezGooState_Fly = 0,
    ezGooState_Stick,
    ezGooState_Fade,
    ezGooState_StickChr
};

struct zFragGoo
{
    const zFragGooAsset* fasset;
    zFragHostRecord* host;
    xModelInstance* dropModel;
    xModelInstance* splatModel;
    u32 refVertIndex;
    xVec3 currentPosition;
    xEnt* driver; // what the splat rides on, or null
    xVec3 driverLast;
    xVec3 velocity;
    f32 t;
    f32 decal_t;
    f32 scale;
    xVec3 N;
    u8 slide;
    zGooStates state;
};

constexpr f32 GOO_FLY_GRAVITY = 6.0f;
constexpr f32 GOO_STICK_TIME = 0.7f;
constexpr f32 GOO_FADE_TIME = 4.0f;
constexpr f32 GOO_FADE_DELAY = 0.2f;

// A shrapnel record: the asset it names is spawned at launch.
struct zFragShrapnel
{
    const zFragShrapnelAsset* fasset;
    zFragHostRecord* host;
};

// A fire record: flames are spawned at launch.
struct zFragFire
{
    const zFragFireAsset* fasset;
    zFragHostRecord* host;
};

// The runtime data of a frag by its type; every member starts with its
// record in the shrapnel asset.
union zFragInfo
{
    const zFragAsset* fasset;
    zFragShrapnel shrapnel;
    zFragProjectile projectile;
    zFragParticle particle;
    zFragLightning lightning;
    zFragSound sound;
    zFragExplosion explosion;
    zFragDistortion distortion;
    zFragFire fire;
    zFragLight light;
    zFragSmoke smoke;
    zFragGoo goo;
};

struct zFrag
{
    zFragType type;
    zFragInfo info;
    f32 delay;
    f32 alivetime;
    f32 lifetime;
    void (*update)(zFrag* frag, f32 dt);
    void (*destroy)(zFrag* frag);
    xModelInstance* parent[2];
    zFrag* prev;
    zFrag* next;
};

constexpr s32 k_FRAG_POOL_SIZE = 150;

zFrag* zFrag_Alloc(zFragType type, bool throttle);
void zFrag_Free(zFrag* frag);
bool zFrag_Throttler_Permission(zFragType type);
s32 zFrag_NumActive();
// Frags on the projectile list.
s32 zFrag_NumProjectiles();
zFrag* zFrag_FirstProjectile();
// The live frag of `type` with the lowest pool slot, or null (inspection).
zFrag* zFrag_FirstLive(zFragType type);
// The throttle settings ("Max Frags" and "Threshold Percent").
f32& zFrag_ThrottleCeiling();
f32& zFrag_ThrottleThresholdPercent();

void zShrapnel_CalcBounceCoefficients(f32& c1, f32& c2, f32 e, f32 f);

// Frag locations on a parent model.
void zFragLoc_Setup(zFragLocation* loc, xModelInstance* model);
void zFragLoc_InitVec(const zFragLocation* loc, xVec3* out, const xModelInstance* model);
void zFragLoc_InitDir(const zFragLocation* loc, xVec3* out, const xModelInstance* model);
void zFragLoc_InitMat(const zFragLocation* loc, xMat4x3* out, const xModelInstance* model, u32 flags);
void random_sphere_offset(xVec3& out, f32 radius);

// Temporary lights carried by frags.
xLight* zFrag_InitLight(const zFragLightInfo& info, f32& duration, f32 lifetime);
void zFrag_UpdateLightIntensity(xLight* light, const zFragLightInfo& info, f32 duration, f32 remaining);
void zFrag_FreeLight(xLight* light);

// The asset's layout and read step.
void zShrapnelRegisterSchemas();
void* zShrapnelAsset_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

#endif
