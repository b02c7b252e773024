#ifndef ZPARTICLEFXCOMMON_H
#define ZPARTICLEFXCOMMON_H

// Simple particle effects on the particle batches, built from policy
// classes stacked at compile time. A particle record is a chain of
// policies, each deriving from the next one inward and adding its fields
// and its per-frame step: the pool policy (which tank layout draws it),
// then a radius policy, a mover, a colour policy, an emitter policy (the
// spawn shape) and optionally a texture-coordinate policy. Every step is
// bound statically: no virtual call per particle. Records are padded to 64
// bytes, so one batch block holds 80 of them, a tank block's worth.
//
// A system around such a record registers its batch system the first time
// it emits in a scene, and forgets its id when the scene's heap level pops.
// Six ready-made systems: energy pulse, rubble, flame cone, smoke puff,
// lava drip and spark.
//
// Emission (how the entry points at the bottom fill their particles):
// - Random values are uniform draws U in [0, 1) from the engine's
//   generator, in the order the policies are written, outermost first.
// - Life is life + life_rand x U; a speed is vel + vel_rand x U; a travel
//   distance is dist + dist_rand x U.
// - Cone volume: the travel direction is dir + dir_random x (a point of
//   the cube [-1, 1]^3, three draws), normalised (dir itself when that
//   comes out nearly zero).
// - Cone surface: an angle a = 2 pi U round dir, an opening o = out +
//   out_rand x U; the direction is dir + o x (cos a plane_x + sin a
//   plane_y), normalised, where plane_x and plane_y are unit vectors at
//   right angles to dir and each other.
// - Decelerating mover: position = start + dir (A t + B t^3) with the
//   particle coming to rest at the end of its life T, d away:
//   A = 3 d / (2 T), B = -d / (2 T^3).
// - Gravity mover: A = gravity / 2 (gravity is the signed acceleration
//   along y, negative downwards).
// - Radius percent: radius_delta = radius_end - radius_start.
// - Static tile: column and row each a whole draw modulo 3, u and v the
//   cell's corner (multiples of 1/3).

#include "xMath3.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

#include <cstring>
#include <new>

struct RwTexture;

namespace zParticleFX
{
// U in [0, 1).
f32 Unit();
// A whole random draw.
u32 Draw();
// Whether the sphere may be seen by the current camera (true without one).
bool SphereInView(const xVec3& center, f32 radius);
} // namespace zParticleFX

// ---- particle policies ---------------------------------------------------------

struct zParticleBase
{
    xVec3 position;
    f32 radius;

    struct EmitState
    {
    };
    void emit(EmitState&) {}
    void step_position(f32) {}
    void step_radius(f32) {}
};

// Draws with `Cursor` (a tank cursor type) from the tank group `Group`.
template <class Cursor, ptank_group_type Group>
struct zParticlePoolType : zParticleBase
{
    typedef Cursor pool_type;
    static constexpr ptank_group_type pool_group = Group;

    void render(Cursor& c) const
    {
        *c.pos = position;
        *c.size = xVec2{radius, radius};
    }
    void step_uv(Cursor&) const {}
};

template <class Base>
struct zParticleRadiusConst : Base
{
    struct EmitState : Base::EmitState
    {
        f32 radius;
    };
    void emit(EmitState& s)
    {
        this->radius = s.radius;
        Base::emit(s);
    }
    void step_radius(f32) {}
};

template <class Base>
struct zParticleRadiusPercent : Base
{
    f32 radius_start;
    f32 radius_delta;

    struct EmitState : Base::EmitState
    {
        f32 radius_start;
        f32 radius_end;
    };
    void emit(EmitState& s)
    {
        radius_start = s.radius_start;
        radius_delta = s.radius_end - s.radius_start;
        this->radius = s.radius_start;
        Base::emit(s);
    }
    void step_radius(f32 f) { this->radius = radius_start + radius_delta * f; }
};

// The movers: each step adds dt to time_elapsed and reports false (and
// changes nothing else) once that passes lifetime; a particle whose time
// reaches lifetime exactly still lives that frame.
template <class Base>
struct zParticleMoverLinearVel : Base
{
    xVec3 start;
    xVec3 velocity;
    f32 time_elapsed;
    f32 lifetime;

    struct EmitState : Base::EmitState
    {
        xVec3 travel_dir;
        xVec3 start;
        f32 life, life_rand;
        f32 vel, vel_rand;
    };
    void emit(EmitState& s)
    {
        lifetime = s.life + s.life_rand * zParticleFX::Unit();
        const f32 speed = s.vel + s.vel_rand * zParticleFX::Unit();
        start = s.start;
        velocity = xVec3{s.travel_dir.x * speed, s.travel_dir.y * speed, s.travel_dir.z * speed};
        time_elapsed = 0.0f;
        this->position = start;
        Base::emit(s);
    }
    bool step_position(f32 dt)
    {
        const f32 t = time_elapsed + dt;
        time_elapsed = t;
        if (t > lifetime)
        {
            return false;
        }
        this->position = xVec3{start.x + velocity.x * t, start.y + velocity.y * t, start.z + velocity.z * t};
        this->step_radius(t / lifetime);
        Base::step_position(dt);
        return true;
    }
};

template <class Base>
struct zParticleMoverLinearDecel : Base
{
    xVec3 start;
    xVec3 dir;
    f32 time_elapsed;
    f32 lifetime;
    f32 A;
    f32 B;

    struct EmitState : Base::EmitState
    {
        xVec3 travel_dir;
        xVec3 start;
        f32 life, life_rand;
        f32 dist, dist_rand;
    };
    void emit(EmitState& s)
    {
        lifetime = s.life + s.life_rand * zParticleFX::Unit();
        const f32 d = s.dist + s.dist_rand * zParticleFX::Unit();
        const f32 T = lifetime > 1e-6f ? lifetime : 1e-6f;
        A = 1.5f * d / T;
        B = -0.5f * d / (T * T * T);
        start = s.start;
        dir = s.travel_dir;
        time_elapsed = 0.0f;
        this->position = start;
        Base::emit(s);
    }
    bool step_position(f32 dt)
    {
        const f32 t = time_elapsed + dt;
        time_elapsed = t;
        if (t > lifetime)
        {
            return false;
        }
        const f32 k = A * t + B * t * t * t;
        this->position = xVec3{start.x + dir.x * k, start.y + dir.y * k, start.z + dir.z * k};
        this->step_radius(t / lifetime);
        Base::step_position(dt);
        return true;
    }
};

template <class Base>
struct zParticleMoverGravity : Base
{
    xVec3 start;
    xVec3 vel0;
    f32 time_elapsed;
    f32 lifetime;
    f32 A;

    struct EmitState : Base::EmitState
    {
        xVec3 travel_dir;
        f32 vel, vel_rand;
        xVec3 start;
        f32 life, life_rand;
        f32 gravity;
    };
    void emit(EmitState& s)
    {
        lifetime = s.life + s.life_rand * zParticleFX::Unit();
        const f32 speed = s.vel + s.vel_rand * zParticleFX::Unit();
        start = s.start;
        vel0 = xVec3{s.travel_dir.x * speed, s.travel_dir.y * speed, s.travel_dir.z * speed};
        A = 0.5f * s.gravity;
        time_elapsed = 0.0f;
        this->position = start;
        Base::emit(s);
    }
    bool step_position(f32 dt)
    {
        const f32 t = time_elapsed + dt;
        time_elapsed = t;
        if (t > lifetime)
        {
            return false;
        }
        this->position = xVec3{start.x + vel0.x * t, start.y + t * (vel0.y + A * t), start.z + vel0.z * t};
        this->step_radius(t / lifetime);
        Base::step_position(dt);
        return true;
    }
};

// The colour policies write the colour, then the inner render step
// (position and size).
template <class Base>
struct zParticleColorWhiteOpaque : Base
{
    template <class Cursor>
    void render(Cursor& c) const
    {
        *c.color = xColor_tag{255, 255, 255, 255};
        Base::render(c);
    }
};

template <class Base>
struct zParticleColorWhiteFadeOut : Base
{
    template <class Cursor>
    void render(Cursor& c) const
    {
        const f32 a = 255.0f * (1.0f - this->time_elapsed / this->lifetime);
        *c.color = xColor_tag{255, 255, 255, u8(a > 0.0f ? a : 0.0f)};
        Base::render(c);
    }
};

template <class Base>
struct zParticleColorToBlackFadeOut : Base
{
    f32 initial_color; // 0 .. 255
    f32 initial_alpha;

    struct EmitState : Base::EmitState
    {
        f32 initial_color;
        f32 initial_alpha;
    };
    void emit(EmitState& s)
    {
        initial_color = s.initial_color;
        initial_alpha = s.initial_alpha;
        Base::emit(s);
    }
    template <class Cursor>
    void render(Cursor& c) const
    {
        f32 k = 1.0f - this->time_elapsed / this->lifetime;
        k = k > 0.0f ? k : 0.0f;
        const u8 g = u8(initial_color * k);
        *c.color = xColor_tag{g, g, g, u8(initial_alpha * k)};
        Base::render(c);
    }
};

template <class Base>
struct zParticleEmitterConeVolume : Base
{
    struct EmitState : Base::EmitState
    {
        xVec3 dir;
        f32 dir_random;
    };
    void emit(EmitState& s)
    {
        const f32 x = 2.0f * zParticleFX::Unit() - 1.0f;
        const f32 y = 2.0f * zParticleFX::Unit() - 1.0f;
        const f32 z = 2.0f * zParticleFX::Unit() - 1.0f;
        s.travel_dir =
            Normal(xVec3{s.dir.x + s.dir_random * x, s.dir.y + s.dir_random * y, s.dir.z + s.dir_random * z}, s.dir);
        Base::emit(s);
    }
    static xVec3 Normal(const xVec3& v, const xVec3& fallback)
    {
        const f32 l2 = v.x * v.x + v.y * v.y + v.z * v.z;
        if (!(l2 > 1e-8f))
        {
            return fallback;
        }
        const f32 k = 1.0f / __builtin_sqrtf(l2);
        return xVec3{v.x * k, v.y * k, v.z * k};
    }
};

template <class Base>
struct zParticleEmitterConeSurface : Base
{
    struct EmitState : Base::EmitState
    {
        xVec3 dir;
        xVec3 plane_x;
        xVec3 plane_y;
        f32 out;
        f32 out_rand;
    };
    void emit(EmitState& s)
    {
        const f32 a = 6.28318531f * zParticleFX::Unit();
        const f32 o = s.out + s.out_rand * zParticleFX::Unit();
        const f32 ca = __builtin_cosf(a) * o;
        const f32 sa = __builtin_sinf(a) * o;
        s.travel_dir = zParticleEmitterConeVolume<zParticleBase>::Normal(
            xVec3{s.dir.x + ca * s.plane_x.x + sa * s.plane_y.x, s.dir.y + ca * s.plane_x.y + sa * s.plane_y.y,
                  s.dir.z + ca * s.plane_x.z + sa * s.plane_y.z},
            s.dir);
        Base::emit(s);
    }
};

// One cell of a Cols x Rows texture atlas, fixed for the particle's life.
template <int Cols, int Rows, class Base>
struct zParticleUVStaticTile : Base
{
    f32 u;
    f32 v;

    void emit(typename Base::EmitState& s)
    {
        u = f32(zParticleFX::Draw() % u32(Cols)) / f32(Cols);
        v = f32(zParticleFX::Draw() % u32(Rows)) / f32(Rows);
        Base::emit(s);
    }
    template <class Cursor>
    void step_uv(Cursor& c) const
    {
        c.uv[0] = xVec2{u, v};
        c.uv[1] = xVec2{u + 1.0f / f32(Cols), v + 1.0f / f32(Rows)};
    }
};

// Every system's record: the particle in a 64-byte slot.
constexpr int k_ZPARTICLE_RECORD_BYTES = 64;
template <class Particle>
union padded_particle
{
    Particle particle;
    unsigned char bytes[k_ZPARTICLE_RECORD_BYTES];
    padded_particle() : bytes{} {}
};

// ---- systems -------------------------------------------------------------------

template <class Particle>
struct zParticleSystemHelperEmitter
{
    static_assert(sizeof(Particle) <= k_ZPARTICLE_RECORD_BYTES, "a particle must fit its 64-byte slot");

    // The batch update: ages and moves the records, drops the dead (the
    // last record takes a dead one's place and is stepped in turn), draws
    // the ones in view and returns how many live on.
    static int Update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
    {
        typedef typename Particle::pool_type cursor_type;
        cursor_type& cursor = static_cast<cursor_type&>(pool);
        if (count < 1)
        {
            return 0;
        }
        int i = 0;
        for (;;)
        {
            Particle* p = reinterpret_cast<Particle*>(records + i * k_ZPARTICLE_RECORD_BYTES);
            bool alive = p->step_position(dt);
            while (!alive)
            {
                count--;
                if (i == count)
                {
                    return count;
                }
                std::memcpy(static_cast<void*>(p), records + count * k_ZPARTICLE_RECORD_BYTES, sizeof(Particle));
                alive = p->step_position(dt);
            }
            if (zParticleFX::SphereInView(p->position, p->radius))
            {
                cursor.next();
                if (!cursor.valid())
                {
                    return i; // this particle and those after it are dropped
                }
                p->render(cursor);
                p->step_uv(cursor);
            }
            i++;
            if (i >= count)
            {
                break;
            }
        }
        return count;
    }
};

template <class Particle, class System>
struct zParticleSystemHelper : zParticleSystemHelperEmitter<Particle>
{
    int particle_batch_id = -1;

    zParticleSystemHelper() { Reset(); }
    void Reset() { particle_batch_id = -1; }
    // Completes the description with the particle's layout, the record
    // stride and the update, and registers it. A second registration in
    // one scene is reported and keeps the first.
    void Init(xParticleBatchSystem& desc, const char* dbgFile, int dbgLine);
};

void zParticleSystemHelperReportTwice();

template <class Particle, class System>
void zParticleSystemHelper<Particle, System>::Init(xParticleBatchSystem& desc, const char* dbgFile, int dbgLine)
{
    if (particle_batch_id != -1)
    {
        zParticleSystemHelperReportTwice();
        return;
    }
    desc.pool_type = Particle::pool_group;
    desc.stride = k_ZPARTICLE_RECORD_BYTES;
    desc.update = &zParticleSystemHelperEmitter<Particle>::Update;
    particle_batch_id = xParticleBatchAddSystem(desc, dbgFile, dbgLine);
}

// Attaches a release callback to the current heap level that runs fn(arg)
// when the level is popped; false when there was no memory for it.
bool zParticleSystemHelperOnLevelPop(void (*fn)(void*), void* arg);

template <class Particle, class System>
struct RegisterOnFirstEmitSystem : zParticleSystemHelper<Particle, System>
{
    typedef Particle particle_type;
    typedef padded_particle<Particle> record_type;
    static_assert(sizeof(record_type) == k_ZPARTICLE_RECORD_BYTES);

    bool registered = false;

    virtual ~RegisterOnFirstEmitSystem() = default;
    // The concrete system's registration: its texture and constants.
    virtual void Register() = 0;

    void SceneInit()
    {
        registered = false;
        this->Reset();
    }
    // Registers a batch system drawn with this texture, blends and flags
    // (never ordered) and resets the system when the heap level that was
    // current at registration pops.
    void Register(u32 src_blend, u32 dst_blend, int flags, void* context, RwTexture* texture, const char* dbgFile,
                  int dbgLine)
    {
        xParticleBatchSystem desc{};
        desc.rs.texture = texture;
        desc.rs.src_blend = src_blend;
        desc.rs.dst_blend = dst_blend;
        desc.rs.flags = flags & ~int(ptank_pool::FLAG_ORDERED);
        desc.order_group = k_XPARBATCH_ORDER_GROUP;
        desc.order_index = 0;
        desc.context = context;
        const int before = this->particle_batch_id;
        this->Init(desc, dbgFile, dbgLine);
        if (before == -1)
        {
            zParticleSystemHelperOnLevelPop(&UnRegister, this);
        }
    }
    static void UnRegister(void* system) { static_cast<RegisterOnFirstEmitSystem*>(system)->SceneInit(); }
    // Registers on the first emission of the scene; the system's id, or -1
    // when it is not registered.
    int ensure_registered()
    {
        if (!registered)
        {
            registered = true;
            Register();
        }
        return this->particle_batch_id;
    }
    // Up to `amount` new particles filled from `state` (each gets its own
    // copy, which the emitter policies change); how many were made.
    int emit(f32 amount, const typename Particle::EmitState& state)
    {
        const int id = ensure_registered();
        if (id < 0)
        {
            return 0;
        }
        const f32 granted = xParticleBatchRequest(id, amount, 0);
        int n = granted > 0.0f ? int(granted) : 0;
        int made = 0;
        while (n > 0)
        {
            unsigned char* mem = nullptr;
            const int k = xParticleBatchEmit(id, n, &mem);
            if (k <= 0 || mem == nullptr)
            {
                break;
            }
            for (int j = 0; j < k; j++)
            {
                record_type* r = new (mem + j * k_ZPARTICLE_RECORD_BYTES) record_type();
                typename Particle::EmitState s = state;
                r->particle.emit(s);
            }
            n -= k;
            made += k;
        }
        return made;
    }
};

// ---- the six systems --------------------------------------------------------

typedef zParticlePoolType<ptank_pool__pos_color_size, PGT_POS_COLOR_SIZE> zParticlePoolPCS;
typedef zParticlePoolType<ptank_pool__pos_color_size_uv2, PGT_POS_COLOR_SIZE_UV2> zParticlePoolPCSUV;

typedef zParticleUVStaticTile<3, 3,
                              zParticleEmitterConeSurface<zParticleColorWhiteFadeOut<
                                  zParticleMoverLinearDecel<zParticleRadiusConst<zParticlePoolPCSUV>>>>>
    zEnergyPulseParticle;
typedef zParticleEmitterConeSurface<
    zParticleColorWhiteOpaque<zParticleMoverGravity<zParticleRadiusPercent<zParticlePoolPCS>>>>
    zRubbleParticle;
typedef zParticleEmitterConeVolume<
    zParticleColorToBlackFadeOut<zParticleMoverLinearVel<zParticleRadiusPercent<zParticlePoolPCS>>>>
    zFlameConeParticle;
typedef zFlameConeParticle zSmokePuffParticle;
typedef zParticleEmitterConeVolume<
    zParticleColorWhiteFadeOut<zParticleMoverLinearVel<zParticleRadiusPercent<zParticlePoolPCS>>>>
    zLavaDripParticle;
typedef zParticleEmitterConeVolume<
    zParticleColorWhiteFadeOut<zParticleMoverGravity<zParticleRadiusConst<zParticlePoolPCS>>>>
    zSparkParticle;

static_assert(sizeof(zEnergyPulseParticle) == 64);
static_assert(sizeof(zRubbleParticle) == 60);
static_assert(sizeof(zFlameConeParticle) == 64);
static_assert(sizeof(zLavaDripParticle) == 56);
static_assert(sizeof(zSparkParticle) == 52);

struct EnergyPulseSystem : RegisterOnFirstEmitSystem<zEnergyPulseParticle, EnergyPulseSystem>
{
    void Register() override;
};
struct RubbleSystem : RegisterOnFirstEmitSystem<zRubbleParticle, RubbleSystem>
{
    void Register() override;
};
struct FlameConeSystem : RegisterOnFirstEmitSystem<zFlameConeParticle, FlameConeSystem>
{
    void Register() override;
};
struct SmokePuffSystem : RegisterOnFirstEmitSystem<zSmokePuffParticle, SmokePuffSystem>
{
    void Register() override;
};
struct LavaDripSystem : RegisterOnFirstEmitSystem<zLavaDripParticle, LavaDripSystem>
{
    void Register() override;
};
struct SparkSystem : RegisterOnFirstEmitSystem<zSparkParticle, SparkSystem>
{
    void Register() override;
};

extern EnergyPulseSystem energy_pulse_system;
extern RubbleSystem rubble_system;
extern FlameConeSystem flame_cone_system;
extern SmokePuffSystem smoke_puff_system;
extern LavaDripSystem lava_drip_system;
extern SparkSystem spark_system;

// Scene initialisation: re-constructs the six systems and resets them.
void zParticleFXCommon_SceneInit();

// The emission entry points. `count` particles (the fraction is dropped)
// from `pos` along the unit direction `dir`.
// Energy pulse: a ring of tiles thrown out on the cone of opening `cone`
// (the tangent of its half angle) round dir, slowing to rest `dist` (+ up
// to a quarter) away at the end of `life` (+ up to a quarter) seconds.
void zParticleFXCommon_EmitEnergyPulse(f32 count, const xVec3& pos, const xVec3& dir, f32 radius, f32 life, f32 dist,
                                       f32 cone);
// Rubble: lumps thrown on a cone of opening 0.35 to 0.7 at vel + up to
// vel_rand, falling with `gravity` (negative is down), growing from
// radius_start to radius_end over `life` (+ up to a quarter).
void zParticleFXCommon_EmitRubble(f32 count, const xVec3& pos, const xVec3& dir, f32 radius_start, f32 radius_end,
                                  f32 life, f32 vel, f32 vel_rand, f32 gravity);
// Flame cone: flames spreading by `spread` round dir, travelling about
// `length` over their 0.5 to 0.75 s, growing from `radius` to 2.5 times
// it and fading from white to black.
void zParticleFXCommon_EmitFlameCone(f32 count, const xVec3& pos, const xVec3& dir, f32 radius, f32 length, f32 spread);
// Smoke puff: as the flame cone, grey (160, alpha 192), over 1 to 1.5 s,
// growing to 3 times `radius`.
void zParticleFXCommon_EmitSmokePuff(f32 count, const xVec3& pos, const xVec3& dir, f32 radius, f32 length, f32 spread);
// Lava drip: 20 drips a second for dt seconds, the fraction carried in
// `emit_remaining`; each falls at 2 to 3 a second spread by 0.15 round
// dir, shrinking from 0.15 to 0.05 and fading over 0.8 to 1.2 s.
void zParticleFXCommon_EmitLavaDrip(f32& emit_remaining, const xVec3& pos, const xVec3& dir, f32 dt);
// Sparks: thrown spread by `spread` round dir at vel + up to vel_rand,
// falling with `gravity`, fading over `life` (+ up to half).
void zParticleFXCommon_EmitSparks(f32 count, const xVec3& pos, const xVec3& dir, f32 radius, f32 life, f32 vel,
                                  f32 vel_rand, f32 spread, f32 gravity);

// Development builds: the two periphery switches. "Particle
// Emitters|Debug|Draw Render Slots" makes the scene's pre-effects pass draw
// the groups of the level particle systems through their render slots
// (sprite systems only where the tank mode leaves them out); "Particle
// Emitters|Debug|Emit FX Templates" emits each of the six systems at the
// camera's focus once a second ("Debug" carries the leading byte 0x01 of
// the tank mode's branch, which tweak files leave out). Both are off by
// default; release builds have neither (the calls do nothing).
void zParticleFXCommon_DebugUpdate(f32 dt);
void zParticleFXCommon_DebugRender();
bool zParticleFXCommon_DebugDrawSlots();
bool zParticleFXCommon_DebugEmitTemplates();

#endif
