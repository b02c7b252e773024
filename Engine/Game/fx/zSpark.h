#ifndef ZSPARK_H
#define ZSPARK_H

// Spark emitters: bursts of short-lived sparks, each with a glint streak,
// optionally a light flash and a sound, from a point in the level or on an
// entity, periodically while on or once on request. Level designers place
// them as "Effect:spark_emitter" objects; other code builds the same asset
// record from the module defaults (SetDefaults) and bursts directly.

#include "iLight.h"
#include "xBase.h"
#include "xDynAsset.h"
#include "xSnd.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct xEnt;

// The spark sprite when an asset names none, and the glint streak's
// (the custom glint kit's own streak texture).
constexpr const char* k_ZSPARK_DEFAULT_TEXTURE = "spark_single2";
constexpr u32 k_ZSPARK_DEFAULT_GLINT_TEXTURE = 0x5FB8092B; // "fx_spark_glint_adx5ryz"

struct zSparkEmitterAsset
{
    static constexpr u16 VERSION = 6;
    enum
    {
        FLAG_INITIALLY_ON = 1,
        FLAG_USE_LIGHT = 2
    };
    struct glintInfo
    {
        u32 texture; // 0: the default glint texture
        f32 length_min, length_rand, length_max;
    };
    struct lightInfo
    {
        _xFColor lightColor;
        f32 radius, up, max, down;
    };

    xDynAsset head;
    f32 update_distance; // 0: always; else only with the camera this near
    u32 texture;         // 0: k_ZSPARK_DEFAULT_TEXTURE
    u32 flags;
    u32 attach_obj_id;
    xVec3 position; // world, or in the attached entity's frame
    s32 num_sparks;
    f32 period, period_rand;
    f32 lifetime_min, lifetime_rand;
    f32 yaw, pitch, dir_vary; // degrees in the package
    f32 velocity_min, velocity_rand;
    f32 gravity;
    f32 size_min, size_rand;
    glintInfo glint;
    lightInfo light;
    u32 soundAsset;

    static const char* type_name() { return "Effect:spark_emitter"; }
    // Copies the module's default asset (head included) into this record.
    void SetDefaults();
    void AddTweaks(const char* prefix);
};
static_assert(std::is_standard_layout_v<zSparkEmitterAsset> && sizeof(zSparkEmitterAsset) == 148);
static_assert(offsetof(zSparkEmitterAsset, update_distance) == 16 && offsetof(zSparkEmitterAsset, position) == 32);
static_assert(offsetof(zSparkEmitterAsset, num_sparks) == 44 && offsetof(zSparkEmitterAsset, yaw) == 64);
static_assert(offsetof(zSparkEmitterAsset, glint) == 96 && offsetof(zSparkEmitterAsset, light) == 112);
static_assert(offsetof(zSparkEmitterAsset, soundAsset) == 144);

// Fills the default asset; scene exit does nothing.
void zSparkSceneEnter();
void zSparkSceneExit();
// The default asset (what SetDefaults copies).
const zSparkEmitterAsset& zSparkDefaultAsset();
// The emit direction of yaw and pitch in radians.
xVec3 zSparkEmitDir(f32 yaw, f32 pitch);

struct zSparkEmitter : xBase
{
    u8 mRenderLastEmitPoint;
    xVec3 mLastPos;
    xVec3 mLastDir;
    // The object's own copy of its asset, angles in radians; `source` is
    // the package's record, left as loaded.
    zSparkEmitterAsset settings;
    const zSparkEmitterAsset* source;
    zSparkEmitterAsset* asset; // &settings
    xEnt* track_entity;
    xVec3 emit_dir;
    f32 time_until_emit;
    u8 is_on, is_active, should_look_for_track;
    iSndGroupHandle sparkSound;
    int mSparkSystemId, mGlintSystemId;
    f32 last_dt;

    // The dynamic-type table's entry for "Effect:spark_emitter".
    static void Load(void* record, xDynAsset* asset, u32 size);
    static void Load(xBase& object, xDynAsset& asset, unsigned long size);
    static void RegisterSchemas();
    static s32 Event(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32);
    // One burst of `a` at pos along dir; needs no emitter. True when sparks
    // were emitted.
    static bool EmitSparks(const zSparkEmitterAsset& a, const xVec3& pos, const xVec3& dir, f32 dt, int sparkSystem,
                           int glintSystem, iSndGroupHandle sound);

    // From an asset already in the object's memory (its angles in degrees).
    void Load(const zSparkEmitterAsset* a);
    void Reset();
    void Update(f32 dt);
    // One burst from `ent` (the asset position through its model matrix).
    void EmitOnce(xEnt* ent);
    // One burst at a point.
    void EmitOnce(const xVec3& pos, const xVec3& dir);

private:
    void CreateSystems();
    bool Burst(const xVec3& pos, const xVec3& dir);
    bool EmitFromTrack();
    f32 NextWait() const;
};

#endif
