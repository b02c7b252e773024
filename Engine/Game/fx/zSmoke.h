#ifndef ZSMOKE_H
#define ZSMOKE_H

// Smoke: camera-facing, textured, alpha-blended particles in the shared
// particle batches that drift with their own velocity, are pushed by a
// scene-wide wind that swings slowly in strength and direction, grow,
// change colour from birth to death and fade in and out. Smoke emitters
// ("Effect:smoke_emitter" level objects) emit continuously inside a box
// while they are on; zSmokeEmitSphere emits bursts from a sphere's surface.

#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xVec2.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct ptank_pool;

void zSmokeSceneEnter();
void zSmokeSceneExit();
// The wind, then every emitter that is on.
void zSmokeUpdate(f32 dt);

// A burst's description, filled from an emitter by prepare_volume;
// `vel_dir` is a unit direction.
struct zSmokeSphereVolume
{
    xVec3 center;
    f32 radius;
    f32 size_min, size_max;
    f32 life_min, life_max;
    f32 vel_min, vel_max;
    f32 growth;
    xVec3 vel_dir;
    f32 vel_dir_vary;
    f32 wind;
    xColor_tag color_birth;
    xColor_tag color_death;
    s32 texture_columns;
    s32 texture_rows;
};

struct zSmokeEmitter : xBase
{
    struct asset_type
    {
        static constexpr u16 VERSION = 1;
        enum
        {
            FLAG_ON = 1,
            FLAG_BEHIND_FIRE = 2
        };
        struct region_type
        {
            u32 attach_to;
            xVec3 loc;
            xVec3 dir;   // Euler angles of the box
            xVec3 scale; // box size
        };

        xDynAsset head;
        u32 flags;
        region_type region;
        u32 texture;
        u16 texture_rows;
        u16 texture_columns;
        f32 rate;
        f32 life_min, life_max;
        f32 size_min, size_max;
        f32 vel_min, vel_max;
        f32 growth;
        xVec3 vel_dir; // Euler angles of the emission direction
        f32 vel_dir_vary;
        f32 wind;
        xColor_tag color_birth;
        xColor_tag color_death;

        static const char* type_name() { return "Effect:smoke_emitter"; }
    };

    s32 system_id;
    const asset_type* asset;
    // The emitter's own copy of the asset's settings: what the tweaks edit.
    asset_type settings;
    xMat4x3 emit_mat; // the unit cube onto the box
    f32 emitted;      // particles owed
    s32 flags;
    xVec3 vel_dir;
    s32 max_frame;
    f32 du, dv;
    f32 age_rate_min, age_rate_range;
    f32 dr, dg, db, da;

    static void load(void* record, xDynAsset* asset, u32 size);
    static void load(xBase& object, xDynAsset& asset, unsigned long asset_size);
    static void RegisterSchemas();
    static void update_all(f32 dt);
    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32);

    void load(const asset_type& a);
    void set_system();
    // Re-derives everything from the settings (matrix, atlas, rates,
    // direction, colour deltas).
    void debug_reset();
    void update(f32 dt);
    void prepare_volume(zSmokeSphereVolume& volume) const;
};

static_assert(std::is_standard_layout_v<zSmokeEmitter::asset_type> && sizeof(zSmokeEmitter::asset_type) == 128);
static_assert(offsetof(zSmokeEmitter::asset_type, flags) == 16 && offsetof(zSmokeEmitter::asset_type, region) == 20);
static_assert(offsetof(zSmokeEmitter::asset_type, texture) == 60 &&
              offsetof(zSmokeEmitter::asset_type, texture_rows) == 64);
static_assert(offsetof(zSmokeEmitter::asset_type, texture_columns) == 66 &&
              offsetof(zSmokeEmitter::asset_type, rate) == 68);
static_assert(offsetof(zSmokeEmitter::asset_type, life_min) == 72 &&
              offsetof(zSmokeEmitter::asset_type, size_min) == 80);
static_assert(offsetof(zSmokeEmitter::asset_type, vel_min) == 88 && offsetof(zSmokeEmitter::asset_type, growth) == 96);
static_assert(offsetof(zSmokeEmitter::asset_type, vel_dir) == 100 &&
              offsetof(zSmokeEmitter::asset_type, vel_dir_vary) == 112);
static_assert(offsetof(zSmokeEmitter::asset_type, wind) == 116 &&
              offsetof(zSmokeEmitter::asset_type, color_birth) == 120);
static_assert(offsetof(zSmokeEmitter::asset_type, color_death) == 124);

// One particle: 80 bytes in its batch.
struct smoke_particle
{
    xVec3 loc;
    f32 size;         // at birth
    xColor_tag color; // at birth
    xVec3 vel;
    xVec2 uv[2];
    f32 age, age_rate;
    f32 growth; // size gained over the whole life
    f32 wind;
    f32 dr, dg, db, da;
};
static_assert(sizeof(smoke_particle) == 80);

// Emits up to `amount` (above 0) particles from the volume's sphere into
// the batch system `system_id`.
void zSmokeEmitSphere(s32 system_id, const zSmokeSphereVolume& volume, s32 amount);

namespace zSmoke_internal
{
// This frame's wind push.
const xVec3& WindDelta();
// The batch callback.
int UpdateParticles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);
// The emitters the updates run over; the scene's by default (null
// restores them).
void SetEmitters(zSmokeEmitter* emitters, u32 count);
} // namespace zSmoke_internal

#endif
