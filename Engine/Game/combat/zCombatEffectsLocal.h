#ifndef ZCOMBATEFFECTSLOCAL_H
#define ZCOMBATEFFECTSLOCAL_H

// What the combat effects keep inside: the hit table, the particle systems
// and their records, the tunables, and the seams through which tests stand
// in for the particle, ribbon, decal, ring and fade services.

#include "xDecal.h"
#include "xFX.h"
#include "xFXRibbon.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zCombatEffects.h"

struct RwCamera;
struct xBase;
struct RwTexture;

namespace zCombatEffects_internal
{
struct Hooks
{
    int (*batch_add)(const xParticleBatchSystem& sys, const char* name, int line);
    float (*batch_request)(int system, float amount, int max_blocks);
    int (*batch_emit)(int system, int amount, unsigned char** records);
    xFXRibbon::ribbon* (*ribbon_get)();
    void (*ribbon_return)(xFXRibbon::ribbon* r);
    xFXRibbon::ribbon* (*ribbon_create)();
    void (*ribbon_set_config)(xFXRibbon::ribbon* r, const xFXRibbon::config& cfg);
    const xFXRibbon::config* (*ribbon_get_config)(const xFXRibbon::ribbon* r);
    void (*ribbon_insert)(xFXRibbon::ribbon* r, const xFXRibbon::joint_data& j);
    u32 (*ribbon_joints)(xFXRibbon::ribbon* r, xFXRibbon::joint_data** first);
    void (*decal_emit)(const xDecal::emit_context& ec, const xMat4x3& mat);
    xFXRing* (*ring_create)(const xVec3* pos, const xFXRing* desc);
    void (*fade)(const xColor_tag* src, const xColor_tag* dest, f32 seconds);
    void* (*find_asset)(u32 id);
    const RwCamera* (*camera)();
    xBase* (*find_object)(u32 id); // the timed rumble's emitter
};
// Null: the engine's own.
void SetHooks(const Hooks* hooks);
const Hooks& GetHooks();

constexpr u32 k_MATERIAL_CLASSES = 3;
constexpr u8 k_NO_DECAL = 3;
constexpr u8 k_NO_PARTICLES = 3;

struct hit_effect_data
{
    struct
    {
        f32 size;
        u8 emitter;
        u8 first;
        u8 last;
    } decal_splash;
    struct
    {
        u8 type; // index into the surface's hit decals; 3: none
    } decal_mark;
    struct
    {
        u8 emitter; // particle system; 3: none
    } par_splash;
};
extern hit_effect_data hit_effects[k_MATERIAL_CLASSES][10];
// The material class of a surface: 1 metal, 2 stone, else 0.
u32 MaterialClass(const xSurface* surface);

struct SparkConfig
{
    f32 spark_min_life, spark_max_life;
    f32 spark_min_size, spark_max_size;
    f32 spark_velocity;
    f32 spark_emit_rate;
    f32 spark_gravity;
    f32 spark_slow;
    f32 spark_fade_start;
    u8 spark_r, spark_g, spark_b;
    f32 spark_system_emit_time;
    f32 spark_glow;
};

struct SparkParticle
{
    xVec3 pos;
    f32 size;
    xVec3 vel;
    f32 life;
    const SparkConfig* cfg;
};
struct RockParticle
{
    xVec3 pos;
    f32 size;
    xVec3 vel;
    f32 rot;
    f32 a; // alpha 0..1
    f32 c; // grey 0..1
    f32 life;
};
struct BitParticle
{
    xVec3 pos;
    f32 size;
    xVec3 vel;
    f32 life;
    f32 rot;
    f32 rot_change;
    f32 u, v;
};

class ParticleSystem
{
public:
    s32 system_id = -1;
    xVec3 loc{0.0f, 0.0f, 0.0f};
    xVec3 dir{0.0f, 1.0f, 0.0f};
    f32 time = 0.0f; // emission time left
    f32 emit_remaining = 0.0f;
    RwTexture* texture = nullptr;
    xParticleBatchSystem batch{};

    virtual ~ParticleSystem() = default;
    virtual void setup();
    virtual void reset(const xVec3& l, const xVec3& d);
    virtual void emit(f32 dt);
    virtual void add_tweaks(const char* path) = 0;
    virtual const char* tweak_name() const = 0;

protected:
    // The texture, batch name, layout, blends, flags and order of a system.
    struct Desc
    {
        const char* texture;
        const char* batch_name;
        ptank_group_type pool_type;
        u32 src_blend, dst_blend;
        int render_flags;
        s32 order_index;
        int stride;
        xParticleBatchUpdate update;
    };
    virtual const Desc& desc() const = 0;
    virtual f32 emit_time() const = 0;
    virtual f32 emit_rate() const = 0;
    // Fills one fresh record; `lag` is how long ago it should have left.
    virtual void fill(void* record, f32 lag, f32 dt) = 0;
};

class SparkParticleSystem : public ParticleSystem
{
public:
    SparkConfig cfg{};
    void set_defaults();
    void setup() override;
    void add_tweaks(const char* path) override;
    const char* tweak_name() const override { return "metal"; }
    static int update_cb(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

protected:
    const Desc& desc() const override;
    f32 emit_time() const override { return cfg.spark_system_emit_time; }
    f32 emit_rate() const override { return cfg.spark_emit_rate; }
    void fill(void* record, f32 lag, f32 dt) override;
};

class RockParticleSystem : public ParticleSystem
{
public:
    f32 bounce_y = -1e38f;
    void reset(const xVec3& l, const xVec3& d) override;
    void add_tweaks(const char* path) override;
    const char* tweak_name() const override { return "rocks"; }
    static int update_cb(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

protected:
    const Desc& desc() const override;
    f32 emit_time() const override;
    f32 emit_rate() const override;
    void fill(void* record, f32 lag, f32 dt) override;
};

class BitsParticleSystem : public ParticleSystem
{
public:
    f32 bounce_y = -1e38f;
    void reset(const xVec3& l, const xVec3& d) override;
    void add_tweaks(const char* path) override;
    const char* tweak_name() const override { return "bits"; }
    static int update_cb(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

protected:
    const Desc& desc() const override;
    f32 emit_time() const override;
    f32 emit_rate() const override;
    void fill(void* record, f32 lag, f32 dt) override;
};

// The systems in particle-index order (bits, spark, rock); null before the
// first init_emitters.
ParticleSystem* GetSystem(u32 index);

// Tunables.
extern f32 rock_alpha, rock_size, rock_velocity, rock_random_velocity, rock_lifetime, rock_emit_rate, rock_min_y_vel,
    rock_gravity, rock_color, rock_bounce_factor, rock_system_emit_time;
extern f32 bits_min_life, bits_max_life, bits_min_size, bits_max_size, bits_rot_min, bits_rot_max, bits_rot_slow,
    bits_velocity, bits_emit_rate, bits_gravity, bits_system_emit_time, bits_bounce_factor;
extern u8 bits_r, bits_g, bits_b;
extern f32 streakHeadScale, segmentLayDist;
extern s32 averagePrevNormals;

// The streak template's colour curve and configuration.
const xFXRibbon::curve_node* StreakCurve();
const xFXRibbon::config& StreakConfig();

struct spiral_config
{
    u32 flags; // 1: radius follows sin(pi u); 2: endless
    f32 life_time;
    f32 duration;
    xVec3 offset;
    f32 freq;
    f32 radius_inner, radius_outer;
    f32 orient;
    f32 ang_offset;
    f32 fade;
    f32 taper;
    f32 rate;
};
struct spiral_data
{
    u32 ribbon_flags;
    f32 emit_frac;
    f32 time;
};
// One spiral update of `r` (null: nothing is laid, the clock still runs).
void update_spiral(xFXRibbon::ribbon* r, const spiral_config& cfg, spiral_data& data, const xVec3& pos, f32 dt);
} // namespace zCombatEffects_internal

#endif
