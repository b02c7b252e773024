// The combat effects: hit particles by material, hit decals and flashes,
// punch streaks and the body slam's spiral ribbons.

#include "zCombatEffects.h"
#include "zCombatEffectsLocal.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwTexture.h"
#include "xCamScreen.h"
#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xMath.h"
#include "xQuat.h"
#include "xRand.h"
#include "xResponseCurve.h"
#include "xScrFx.h"
#include "xString.h"
#include "xSurface.h"
#include "xstransvc.h"
#include "zAnimCache.h"
#include "zCombatAttack.h"
#include "zFXRibbon.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <cmath>
#include <cstdio>

using namespace zCombatEffects_internal;

namespace
{
constexpr f32 kPi = 3.14159265f;
constexpr u32 kOrderGroup = 0x484F424F;
// Samples per second in the cached bone paths. PunchEffect::Update turns seconds into sample
// indices with it: 0.05 s is sample 12.
constexpr f32 kCacheRate = 240.0f;
// Lower limit for a flash time and, in the streak code, for squared lengths; there it stands for a
// length of about 0.003.
constexpr f32 kTiny = 0.00001f;

// ---- services ---------------------------------------------------------------

void EngineDecalEmit(const xDecal::emit_context& ec, const xMat4x3& mat)
{
    // The struck surface: the world and the entities of the two object
    // grids (no targets would leave no mark).
    xDecal::emit(ec, mat, xDecal::TARGET_WORLD | xDecal::TARGET_STATIC | xDecal::TARGET_DYNAMIC);
}

void EngineFade(const xColor_tag* src, const xColor_tag* dest, f32 seconds)
{
    xScrFxFade(src, dest, seconds, 0);
}

void* EngineFindAsset(u32 id)
{
    return xSTFindAssetOfType(id, xFourCC("RWTX"));
}

const RwCamera* EngineCamera()
{
    const xGlobals& g = zGlobalsGet();
    // Null until a screen with a camera exists. The users allow for that: InView then lets
    // everything through and CameraForward falls back to +z.
    return (g.screen && g.screen->icam) ? g.screen->icam : nullptr;
}

xBase* EngineFindObject(u32 id)
{
    return id != 0 ? zSceneFindObject(id) : nullptr;
}

// The engine's own services, used unless SetHooks installs others. The entries are matched to the
// members of Hooks by position, so their order has to follow that declaration.
const Hooks kEngineHooks = {xParticleBatchAddSystem,
                            xParticleBatchRequest,
                            xParticleBatchEmit,
                            zFXRibbonPoolNew,
                            [](xFXRibbon::ribbon* r) { zFXRibbonPoolDelete(r); },
                            [] { return xFXRibbon::create(); },
                            xFXRibbon::set_config,
                            xFXRibbon::get_config,
                            xFXRibbon::insert,
                            xFXRibbon::joints,
                            EngineDecalEmit,
                            xFXRingCreate,
                            EngineFade,
                            EngineFindAsset,
                            EngineCamera,
                            EngineFindObject};
// Not null at any time, since SetHooks(nullptr) puts the engine table back; the code below
// therefore calls through it without a test.
const Hooks* hooks = &kEngineHooks;

// ---- small vector helpers -----------------------------------------------------

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 Scale(const xVec3& a, f32 k)
{
    return {a.x * k, a.y * k, a.z * k};
}
f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
f32 Length(const xVec3& a)
{
    return std::sqrt(Dot(a, a));
}
// A zero vector stays zero instead of dividing by 0, so callers may get a result that isn't of
// unit length.
xVec3 Normalised(const xVec3& a)
{
    const f32 len = Length(a);
    return len > 0.0f ? Scale(a, 1.0f / len) : xVec3{0.0f, 0.0f, 0.0f};
}

f32 RandRange(f32 lo, f32 hi)
{
    return lo + xurand() * (hi - lo);
}

// A random vector in a cube around 0. With xurand between 0 and 1, k = 7 gives -3.5 to 3.5 on each
// axis, so k is the full width and not the top speed.
xVec3 RandomCentred(f32 k)
{
    const f32 x = xurand() - 0.5f;
    const f32 y = xurand() - 0.5f;
    const f32 z = xurand() - 0.5f;
    return {k * x, k * y, k * z};
}

// A velocity that points into the surface is mirrored out of it.
xVec3 MirrorOut(const xVec3& v, const xVec3& n)
{
    // The normal has to be of unit length for a true mirror. For v = (1, -2, 0) and n = (0, 1, 0),
    // d is -2, so 4n is added and the result is (1, 2, 0).
    const f32 d = Dot(v, n);
    return d < 0.0f ? Add(v, Scale(n, -2.0f * d)) : v;
}

// Shortens v by `by`, not below 0.
xVec3 Slow(const xVec3& v, f32 by)
{
    const f32 len = Length(v);
    if (len <= 0.0f)
    {
        return v;
    }
    // Keeps the direction and takes `by` off the length: a length of 5 slowed by 2 is scaled by
    // 3/5, and a length of 1 becomes 0 instead of turning round.
    const f32 to = len > by ? len - by : 0.0f;
    return Scale(v, to / len);
}

f32 WrapAngle(f32 a)
{
    // into [-pi, pi)
    a = std::fmod(a + kPi, 2.0f * kPi);
    // fmod keeps the sign of its first argument, so negative input needs one more turn. For a = -4
    // the remainder is -0.858, which becomes 5.425 and returns as 2.283, the same angle.
    if (a < 0.0f)
    {
        a += 2.0f * kPi;
    }
    return a - kPi;
}

bool InView(const RwCamera* cam, const xVec3& c, f32 r)
{
    // Without a camera everything counts as visible, so particles are still written to the tank.
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

xVec3 CameraForward()
{
    if (const RwCamera* cam = hooks->camera())
    {
        if (RwFrame* f = RwCameraGetFrame(cam))
        {
            const RwMatrix* m = RwFrameGetMatrix(f);
            return {m->at.x, m->at.y, m->at.z};
        }
    }
    return {0.0f, 0.0f, 1.0f};
}

u8 ToByte(f32 v)
{
    // Written as a negated comparison so that a NaN also ends up as 0; converting it to u8 would
    // be undefined. Values from 255 up are held at 255 and the rest lose their fraction.
    if (!(v > 0.0f))
    {
        return 0;
    }
    return v >= 255.0f ? 255 : u8(v);
}

// The floor a first player stands on, or far below everything.
f32 FloorBelowFirstPlayer()
{
    // Only the first player's floor is looked up. When that player is absent or in the air, the
    // value returned is so low that Bounce can't trigger, and particles fall until their life runs
    // out.
    zPlayer* p = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (p != nullptr && p->IsFloorColliding())
    {
        if (const xVec3* f = p->GetFloorPosition())
        {
            return f->y;
        }
    }
    return -1e38f;
}

// Bounces a particle off the floor at `floor`: the height mirrored above
// it, vel.y negated, the velocity scaled by `factor`. True on a bounce.
bool Bounce(xVec3& pos, xVec3& vel, f32 size, f32 floor, f32 factor)
{
    // The centre stops half a size above the floor so that the sprite doesn't sink in. With floor
    // 0 and size 0.2 the ground is 0.1: a particle at 0.04 goes to 0.16, and with factor 0.5 a
    // velocity of (2, -4, 0) becomes (1, 2, 0).
    const f32 ground = floor + size * 0.5f;
    if (pos.y >= ground)
    {
        return false;
    }
    pos.y = ground + (ground - pos.y);
    vel.y = -vel.y;
    vel = Scale(vel, factor);
    return true;
}

// ---- tables ---------------------------------------------------------------------

constexpr hit_effect_data HE(u8 mark, u8 par)
{
    // `mark` picks one of the surface's hit decals and `par` one of the particle systems in
    // sSystems; hit_effect takes 3 in either place as none.
    return hit_effect_data{{0.0f, 0, 0, 0}, {mark}, {par}};
}
} // namespace

namespace zCombatEffects_internal
{
void SetHooks(const Hooks* h)
{
    // A null argument restores the engine's services. The table is kept by pointer, so the one
    // passed in has to outlive its use.
    hooks = h != nullptr ? h : &kEngineHooks;
}

const Hooks& GetHooks()
{
    return *hooks;
}

// Class c's particles for the punches and kicks are system c.
hit_effect_data hit_effects[k_MATERIAL_CLASSES][10] = {
    {HE(3, 3), HE(0, 0), HE(1, 0), HE(2, 0), HE(0, 0), HE(1, 0), HE(2, 0), HE(0, 3), HE(1, 3), HE(2, 3)},
    {HE(3, 3), HE(0, 1), HE(1, 1), HE(2, 1), HE(0, 1), HE(1, 1), HE(2, 1), HE(0, 3), HE(1, 3), HE(2, 3)},
    {HE(3, 3), HE(0, 2), HE(1, 2), HE(2, 2), HE(0, 2), HE(1, 2), HE(2, 2), HE(0, 3), HE(1, 3), HE(2, 3)},
};

// Picks the row of hit_effects for a surface. A missing surface, property block or asset gives
// class 0, as does a type not listed, so the result is a valid row for any input.
u32 MaterialClass(const xSurface* surface)
{
    const zSurfaceAsset* a = surface != nullptr && surface->moprops != nullptr ? surface->moprops->asset : nullptr;
    if (a == nullptr)
    {
        return 0;
    }
    switch (a->surf_type)
    {
    case 9:
    case 10:
        return 1;
    case 11:
    case 12:
    case 13:
        return 2;
    default:
        return 0;
    }
}

// Shared by the rocks of all hits. Gravity and bounce factor are read each frame and so also
// change rocks in flight; the others matter when a burst starts or a rock is made. A rate of 100
// over 0.1 s makes about 10 rocks per hit.
f32 rock_alpha = 1.0f, rock_size = 0.18f, rock_velocity = 2.0f, rock_random_velocity = 4.0f, rock_lifetime = 1.6f,
    rock_emit_rate = 100.0f, rock_min_y_vel = 1.5f, rock_gravity = 20.0f, rock_color = 1.0f, rock_bounce_factor = 0.5f,
    rock_system_emit_time = 0.1f;
// The same kind of settings for the bits: 50 per second over 0.1 s is about 5 per hit. With a
// bounce factor of 0, a bit loses its velocity and spin when it meets the floor.
f32 bits_min_life = 0.7f, bits_max_life = 1.0f, bits_min_size = 0.05f, bits_max_size = 0.1f, bits_rot_min = -50.0f,
    bits_rot_max = 50.0f, bits_rot_slow = 1.0f, bits_velocity = 7.0f, bits_emit_rate = 50.0f, bits_gravity = 30.0f,
    bits_system_emit_time = 0.1f, bits_bounce_factor = 0.0f;
u8 bits_r = 155, bits_g = 155, bits_b = 155;
f32 streakHeadScale = 1.0f;
// How far the bone must travel before the punch streak gets another joint. Smaller values give a
// smoother ribbon with more joints.
f32 segmentLayDist = 0.2f;
// Up to this many normals of joints already in the streak are added to a new joint's normal to
// smooth it; 0 or less turns the smoothing off.
s32 averagePrevNormals = 4;

// ---- particle systems -------------------------------------------------------------

void ParticleSystem::setup()
{
    // Binds the system to its texture and registers a particle batch. init_emitters calls this
    // again for a later scene, so whatever the last binding left is overwritten. The virtual
    // desc() supplies what differs between the systems.
    const Desc& d = desc();
    texture = static_cast<RwTexture*>(hooks->find_asset(xStrHash(d.texture)));
    // Marks the system as unregistered before the texture test, so that emit returns at once if
    // the texture is missing and no id from an earlier scene is used.
    system_id = -1;
    if (texture == nullptr)
    {
        return; // inert: hits on this material throw nothing
    }
    // Starts from a fresh description so that no setting of the previous registration is carried
    // over.
    batch = xParticleBatchSystem{};
    batch.pool_type = d.pool_type;
    batch.rs.texture = texture;
    batch.rs.src_blend = d.src_blend;
    batch.rs.dst_blend = d.dst_blend;
    batch.rs.flags = d.render_flags | ptank_pool::FLAG_ORDERED;
    batch.order_group = kOrderGroup;
    batch.order_index = d.order_index;
    // The stride has to be the size of the record type that the update callback casts to, since
    // records are found by stepping this many bytes.
    batch.stride = d.stride;
    batch.update = d.update;
    // Handed back to the update callback, which reads the system through it; the system must
    // therefore live as long as the batch. Those made by init_emitters are static.
    batch.context = this;
    system_id = hooks->batch_add(batch, d.batch_name, 0);
}

// Starts a burst; update_hit_effects then emits until `time` has run out. A system has one place
// and one direction, so a second hit during a burst moves it to the new place and starts its time
// afresh.
void ParticleSystem::reset(const xVec3& l, const xVec3& d)
{
    loc = l;
    dir = d;
    emit_remaining = 0.0f;
    time = emit_time();
}

void ParticleSystem::emit(f32 dt)
{
    if (system_id < 0)
    {
        return;
    }
    const f32 rate = emit_rate();
    if (!(rate > 0.0f))
    {
        return;
    }
    // Spreads the particles over the step instead of starting them at one point: each gets a lag
    // 1/rate longer than the one before. At rate 100 with nothing carried the lags are 0.01, 0.02
    // and so on; fill() moves the particle on by its lag. It must be worked out before
    // emit_remaining grows.
    f32 lag = (1.0f - emit_remaining) / rate;
    emit_remaining += hooks->batch_request(system_id, rate * dt, 0);
    int n = emit_remaining > 0.0f ? int(emit_remaining) : 0;
    const int stride = desc().stride;
    // batch_emit may hand out fewer records than asked for, so it is called until the whole number
    // has been placed.
    while (n > 0)
    {
        unsigned char* records = nullptr;
        int got = hooks->batch_emit(system_id, n, &records);
        if (got <= 0 || records == nullptr)
        {
            // When no record is to be had, the carried amount is dropped, or it would pile up and
            // come out as a clump later.
            emit_remaining = 0.0f;
            return;
        }
        got = got < n ? got : n;
        for (int i = 0; i < got; i++)
        {
            // The memory is raw as far as this code knows, so fill() has to set each field that
            // the update callback reads.
            fill(records + static_cast<size_t>(i) * size_t(stride), lag, dt);
            lag += 1.0f / rate;
        }
        n -= got;
        emit_remaining -= f32(got);
    }
}

// Spark.

void SparkParticleSystem::set_defaults()
{
    cfg = SparkConfig{0.1f, 0.5f, 0.02f, 0.05f, 10.0f, 200.0f, 0.1f, 20.0f, 0.1f, 255, 255, 255, 0.1f, 1.0f};
}

void SparkParticleSystem::setup()
{
    // Defaults are written on each setup, the one for a new scene included; that is why
    // init_emitters saves the configuration and puts it back.
    ParticleSystem::setup();
    set_defaults();
}

const ParticleSystem::Desc& SparkParticleSystem::desc() const
{
    // Additive blending lets overlapping sparks brighten each other. The pool type, the record
    // size and the callback belong together: update_cb casts the pool and the records to the
    // matching types, so changing one means changing the others.
    static const Desc d{"spark_single",
                        "CombatEffects:Spark",
                        PGT_POS_COLOR_SIZE,
                        rwBLENDSRCALPHA,
                        rwBLENDONE,
                        ptank_pool::FLAG_BRIGHT,
                        8,
                        int(sizeof(SparkParticle)),
                        update_cb};
    return d;
}

void SparkParticleSystem::fill(void* record, f32 lag, f32 dt)
{
    SparkParticle& p = *static_cast<SparkParticle*>(record);
    // The lag is taken off the life, so sparks started at different moments of the step also end
    // at different moments.
    p.life = RandRange(cfg.spark_min_life, cfg.spark_max_life) - lag;
    p.size = RandRange(cfg.spark_min_size, cfg.spark_max_size);
    // The random direction is first mirrored to the side the normal points to, then shortened by
    // one step's drag.
    p.vel = Slow(MirrorOut(RandomCentred(cfg.spark_velocity), dir), cfg.spark_slow * dt);
    p.pos = Add(loc, Scale(p.vel, lag));
    // Points at the system's configuration instead of copying it, so tweaks also reach sparks
    // already in flight.
    p.cfg = &cfg;
}

// Moves the sparks, drops the dead ones and writes the visible ones to the tank. The return value
// is the number still alive, packed at the front of `records`; the order isn't kept.
int SparkParticleSystem::update_cb(unsigned char* records, int count, ptank_pool& pool, float dt, void* context)
{
    const SparkParticleSystem* sys = static_cast<const SparkParticleSystem*>(context);
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    SparkParticle* ps = reinterpret_cast<SparkParticle*>(records);
    const RwCamera* cam = hooks->camera();
    int i = 0;
    while (i < count)
    {
        SparkParticle& p = ps[i];
        const SparkConfig& c = p.cfg != nullptr ? *p.cfg : sys->cfg;
        // Gravity grows with the life left, not with the frame time.
        p.vel.y -= c.spark_gravity * p.life;
        p.vel = Slow(p.vel, c.spark_slow * dt);
        p.pos = Add(p.pos, Scale(p.vel, dt));
        p.life -= dt;
        if (p.life < 0.0f)
        {
            // The last record takes the dead one's place, and `i` stays where it is so that the
            // moved record gets its own update in this frame.
            p = ps[--count];
            continue;
        }
        if (InView(cam, p.pos, p.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                break; // a full tank: the records not looked at yet live on
            }
            // Fades out over the last spark_fade_start seconds; the factor
            // turns negative below that and is held at 0.
            f32 fade = 1.0f;
            if (c.spark_fade_start > 0.0f)
            {
                // With glow 1 and fade_start 0.1, a life of 0.2 or more gives full alpha, 0.15
                // gives half, and 0.1 or less gives none. The test above keeps a fade_start of 0
                // from being divided by.
                fade = c.spark_glow * (p.life - c.spark_fade_start) / c.spark_fade_start;
                fade = fade < 1.0f ? fade : 1.0f;
            }
            *cursor.pos = p.pos;
            *cursor.color = {c.spark_r, c.spark_g, c.spark_b, ToByte(255.0f * fade)};
            *cursor.size = xVec2{p.size, p.size};
        }
        i++;
    }
    return count;
}

void SparkParticleSystem::add_tweaks(const char* path)
{
#ifdef X_DEBUG
    // One buffer serves for each name in turn. `path` already ends in a bar, so the leaf is added
    // without a separator.
    char name[160];
    auto f = [&](const char* leaf, f32* v, f32 lo, f32 hi) {
        std::snprintf(name, sizeof(name), "%s%s", path, leaf);
        xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, DTF_BUFFER);
    };
    auto b = [&](const char* leaf, u8* v) {
        std::snprintf(name, sizeof(name), "%s%s", path, leaf);
        xDebugAddTweak(name, v, u8(0), u8(255), nullptr, nullptr, DTF_BUFFER);
    };
    f("min_life", &cfg.spark_min_life, 0.0f, 10.0f);
    f("max_life", &cfg.spark_max_life, 0.0f, 10.0f);
    f("min_size", &cfg.spark_min_size, 0.0f, 10.0f);
    f("max_size", &cfg.spark_max_size, 0.0f, 10.0f);
    f("velocity", &cfg.spark_velocity, 0.0f, 1000.0f);
    f("emit_rate", &cfg.spark_emit_rate, 0.0f, 10000.0f);
    f("gravity", &cfg.spark_gravity, -1000.0f, 1000.0f);
    f("slow", &cfg.spark_slow, 0.0f, 1000.0f);
    f("fade_start", &cfg.spark_fade_start, 0.0f, 10.0f);
    b("r", &cfg.spark_r);
    b("g", &cfg.spark_g);
    b("b", &cfg.spark_b);
    f("system_emit_time", &cfg.spark_system_emit_time, 0.0f, 10.0f);
    f("glow", &cfg.spark_glow, 0.0f, 100.0f);
#else
    (void)path;
#endif
}

// Rock.

void RockParticleSystem::reset(const xVec3& l, const xVec3& d)
{
    // Without a texture the burst time isn't set, so update_hit_effects passes over this system.
    if (texture == nullptr)
    {
        return;
    }
    ParticleSystem::reset(l, d);
    // Taken once per hit and kept in the system, not in the rock: rocks still flying from an
    // earlier hit bounce at the new height too.
    bounce_y = FloorBelowFirstPlayer();
}

const ParticleSystem::Desc& RockParticleSystem::desc() const
{
    // Plain alpha blending, as rocks should cover what is behind them. Within the order group
    // shared by the three systems their index is 10, against 8 for sparks and 9 for bits.
    static const Desc d{"combat_hit_rocks",
                        "CombatEffects:Rock",
                        PGT_POS_COLOR_SIZE_ROT,
                        rwBLENDSRCALPHA,
                        rwBLENDINVSRCALPHA,
                        0,
                        10,
                        int(sizeof(RockParticle)),
                        update_cb};
    return d;
}

f32 RockParticleSystem::emit_time() const
{
    return rock_system_emit_time;
}

f32 RockParticleSystem::emit_rate() const
{
    return rock_emit_rate;
}

void RockParticleSystem::fill(void* record, f32 lag, f32)
{
    RockParticle& p = *static_cast<RockParticle*>(record);
    p.life = rock_lifetime - lag;
    p.size = rock_size * xurand();
    p.vel = Add(RandomCentred(rock_random_velocity), Scale(dir, rock_velocity));
    // Lifts the upward speed to the minimum, so that rocks hop even from a wall or a ceiling: with
    // a minimum of 1.5, a vertical speed of -3 becomes 1.5.
    if (p.vel.y < rock_min_y_vel)
    {
        p.vel.y = rock_min_y_vel;
    }
    p.pos = Add(loc, Scale(p.vel, lag));
    // The fall during the lag, half of gravity times time squared: 0.02 s at gravity 20 lowers the
    // rock by 0.004.
    p.pos.y -= 0.5f * rock_gravity * lag * lag;
    p.rot = kPi * xurand();
    // Alpha and grey are copied into the rock, so a tweak shows on new rocks and not on those in
    // flight.
    p.a = rock_alpha;
    p.c = rock_color;
}

int RockParticleSystem::update_cb(unsigned char* records, int count, ptank_pool& pool, float dt, void* context)
{
    const RockParticleSystem* sys = static_cast<const RockParticleSystem*>(context);
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot&>(pool);
    RockParticle* ps = reinterpret_cast<RockParticle*>(records);
    const RwCamera* cam = hooks->camera();
    int i = 0;
    while (i < count)
    {
        RockParticle& p = ps[i];
        p.vel.y -= rock_gravity * dt;
        p.pos = Add(p.pos, Scale(p.vel, dt));
        // Has to follow the move, since it corrects a position that has gone below the ground. The
        // floor is the one stored by the last reset.
        Bounce(p.pos, p.vel, p.size, sys->bounce_y, rock_bounce_factor);
        p.life -= dt;
        if (p.life < 0.0f)
        {
            p = ps[--count];
            continue;
        }
        if (InView(cam, p.pos, p.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                break; // a full tank: the records not looked at yet live on
            }
            const u8 grey = ToByte(255.0f * p.c);
            *cursor.pos = p.pos;
            *cursor.rot = p.rot;
            *cursor.color = {grey, grey, grey, ToByte(255.0f * p.a)};
            *cursor.size = xVec2{p.size, p.size};
        }
        i++;
    }
    return count;
}

void RockParticleSystem::add_tweaks(const char* path)
{
#ifdef X_DEBUG
    char name[160];
    auto f = [&](const char* leaf, f32* v, f32 lo, f32 hi) {
        std::snprintf(name, sizeof(name), "%s%s", path, leaf);
        xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, DTF_BUFFER);
    };
    f("alpha", &rock_alpha, 0.0f, 1.0f);
    f("size", &rock_size, 0.0f, 10.0f);
    f("velocity", &rock_velocity, 0.0f, 100.0f);
    f("random_velocity", &rock_random_velocity, 0.0f, 100.0f);
    f("lifetime", &rock_lifetime, 0.0f, 10.0f);
    f("emit_rate", &rock_emit_rate, 0.0f, 10000.0f);
    f("min_y_vel", &rock_min_y_vel, -100.0f, 100.0f);
    f("gravity", &rock_gravity, -1000.0f, 1000.0f);
    f("color", &rock_color, 0.0f, 1.0f);
    f("bounce_factor", &rock_bounce_factor, 0.0f, 1.0f);
    f("system_emit_time", &rock_system_emit_time, 0.0f, 10.0f);
#else
    (void)path;
#endif
}

// Bits.

void BitsParticleSystem::reset(const xVec3& l, const xVec3& d)
{
    if (texture == nullptr)
    {
        return;
    }
    ParticleSystem::reset(l, d);
    bounce_y = FloorBelowFirstPlayer();
}

const ParticleSystem::Desc& BitsParticleSystem::desc() const
{
    // The pool type carries two texture coordinates per particle, which update_cb needs to show a
    // quarter of the texture; its cast relies on this type.
    static const Desc d{"combat_hit_bits",
                        "CombatEffects:Bits",
                        PGT_POS_COLOR_SIZE_ROT_UV2,
                        rwBLENDSRCALPHA,
                        rwBLENDINVSRCALPHA,
                        0,
                        9,
                        int(sizeof(BitParticle)),
                        update_cb};
    return d;
}

f32 BitsParticleSystem::emit_time() const
{
    return bits_system_emit_time;
}

f32 BitsParticleSystem::emit_rate() const
{
    return bits_emit_rate;
}

void BitsParticleSystem::fill(void* record, f32 lag, f32)
{
    BitParticle& p = *static_cast<BitParticle*>(record);
    p.life = RandRange(bits_min_life, bits_max_life) - lag;
    p.size = RandRange(bits_min_size, bits_max_size);
    p.vel = MirrorOut(RandomCentred(bits_velocity), dir);
    p.rot_change = RandRange(bits_rot_min, bits_rot_max);
    p.rot = WrapAngle(RandRange(-kPi, kPi));
    // One quarter of the texture.
    p.u = xurand() < 0.5f ? 0.0f : 0.5f;
    // With u, this picks one of four equal cells: u = 0.5 and v = 0 is the cell from (0.5, 0) to
    // (1, 0.5). The choice is stored, so a bit keeps its look for life.
    p.v = xurand() < 0.5f ? 0.0f : 0.5f;
    p.pos = Add(loc, Scale(p.vel, lag));
    p.pos.y -= 0.5f * bits_gravity * lag * lag;
    // Adds the gravity of the lag to the velocity after the position has used the starting
    // velocity; the other way round, the fall would be counted too strongly.
    p.vel.y -= bits_gravity * lag;
}

int BitsParticleSystem::update_cb(unsigned char* records, int count, ptank_pool& pool, float dt, void* context)
{
    const BitsParticleSystem* sys = static_cast<const BitsParticleSystem*>(context);
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot_uv2&>(pool);
    BitParticle* ps = reinterpret_cast<BitParticle*>(records);
    const RwCamera* cam = hooks->camera();
    int i = 0;
    while (i < count)
    {
        BitParticle& p = ps[i];
        p.vel.y -= bits_gravity * dt;
        p.pos = Add(p.pos, Scale(p.vel, dt));
        p.rot = WrapAngle(p.rot + p.rot_change * dt);
        if (Bounce(p.pos, p.vel, p.size, sys->bounce_y, bits_bounce_factor))
        {
            // The spin is damped with the same factor as the velocity, so with a factor of 0 a bit
            // stops turning once it lands.
            p.rot_change *= bits_bounce_factor;
        }
        p.life -= dt;
        if (p.life < 0.0f)
        {
            p = ps[--count];
            continue;
        }
        if (InView(cam, p.pos, p.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                break; // a full tank: the records not looked at yet live on
            }
            *cursor.pos = p.pos;
            *cursor.color = {bits_r, bits_g, bits_b, 255};
            *cursor.rot = p.rot;
            cursor.uv[0] = {p.u, p.v};
            // The opposite corner of the cell, half a texture on in both directions.
            cursor.uv[1] = {p.u + 0.5f, p.v + 0.5f};
            *cursor.size = xVec2{p.size, p.size};
        }
        i++;
    }
    return count;
}

void BitsParticleSystem::add_tweaks(const char* path)
{
#ifdef X_DEBUG
    char name[160];
    auto f = [&](const char* leaf, f32* v, f32 lo, f32 hi) {
        std::snprintf(name, sizeof(name), "%s%s", path, leaf);
        xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, DTF_BUFFER);
    };
    auto b = [&](const char* leaf, u8* v) {
        std::snprintf(name, sizeof(name), "%s%s", path, leaf);
        xDebugAddTweak(name, v, u8(0), u8(255), nullptr, nullptr, DTF_BUFFER);
    };
    f("min_life", &bits_min_life, 0.0f, 10.0f);
    f("max_life", &bits_max_life, 0.0f, 10.0f);
    f("min_size", &bits_min_size, 0.0f, 10.0f);
    f("max_size", &bits_max_size, 0.0f, 10.0f);
    f("rot_min", &bits_rot_min, -1000.0f, 1000.0f);
    f("rot_max", &bits_rot_max, -1000.0f, 1000.0f);
    f("rot_slow", &bits_rot_slow, 0.0f, 100.0f);
    f("velocity", &bits_velocity, 0.0f, 100.0f);
    f("emit_rate", &bits_emit_rate, 0.0f, 10000.0f);
    f("gravity", &bits_gravity, -1000.0f, 1000.0f);
    b("r", &bits_r);
    b("g", &bits_g);
    b("b", &bits_b);
    f("system_emit_time", &bits_system_emit_time, 0.0f, 10.0f);
    f("bounce_factor", &bits_bounce_factor, 0.0f, 1.0f);
#else
    (void)path;
#endif
}
} // namespace zCombatEffects_internal

namespace
{
BitsParticleSystem* sBits = nullptr;
SparkParticleSystem* sSpark = nullptr;
RockParticleSystem* sRock = nullptr;
// Indexed by the par_splash number of hit_effects: 0 bits, 1 sparks, 2 rocks. The order here must
// agree with that table. The entries are null until init_emitters has run, hence the null tests
// below.
ParticleSystem* sSystems[3] = {};
bool sHitTweaksAdded = false;

// The decal's response curve: 3 keys of 6 channels; the fifth channel
// goes out over the last tenth of the life.
const f32 kDecalCurve[3 * 7] = {
    0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, //
    0.9f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, //
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, //
};
// Static because the emit context is given its address. For the 60 s decals of hit_effect, the
// last tenth is the time from 54 s to 60 s.
xResponseCurve sDecalCurve{6, kDecalCurve, 3, 0, nullptr};

// Indexed by hit effect kind, so the order has to follow zAttackHitEffect and the columns of
// hit_effects.
const char* const kHitEffectLabels[10] = {
    "00 - none",        "01 - punch_small", "02 - punch_normal",     "03 - punch_huge",        "04 - kick_small",
    "05 - kick_normal", "06 - kick_huge",   "07 - down_smash_small", "08 - down_smash_normal", "09 - down_smash_huge"};

// Makes the table editable, one pair of tweaks for each kind and material class. The range ends at
// 3, which stands for no decal or no particles.
void AddHitEffectTweaks()
{
#ifdef X_DEBUG
    char name[160];
    for (u32 k = 0; k < 10; k++)
    {
        for (u32 c = 0; c < k_MATERIAL_CLASSES; c++)
        {
            hit_effect_data& e = hit_effects[c][k];
            std::snprintf(name, sizeof(name), "FX|Combat Hits|%s|%u|decal_mark", kHitEffectLabels[k], c);
            xDebugAddTweak(name, &e.decal_mark.type, u8(0), u8(3), nullptr, nullptr, DTF_BUFFER);
            std::snprintf(name, sizeof(name), "FX|Combat Hits|%s|%u|par_splash", kHitEffectLabels[k], c);
            xDebugAddTweak(name, &e.par_splash.emitter, u8(0), u8(3), nullptr, nullptr, DTF_BUFFER);
        }
    }
#endif
}
} // namespace

namespace zCombatEffects_internal
{
// Null for an index out of range, and also for a valid one before init_emitters has run.
ParticleSystem* GetSystem(u32 index)
{
    return index < 3 ? sSystems[index] : nullptr;
}
} // namespace zCombatEffects_internal

void zCombatEffects::init_emitters()
{
    // The first call creates the systems and adds their tweaks; later calls set them up again for
    // the new scene without adding the tweaks a second time.
    if (sBits == nullptr)
    {
        // Live for the program; each scene binds them to its textures.
        static BitsParticleSystem bits;
        static SparkParticleSystem spark;
        static RockParticleSystem rock;
        sBits = &bits;
        sSpark = &spark;
        sRock = &rock;
        sSystems[0] = sBits;
        sSystems[1] = sSpark;
        sSystems[2] = sRock;
        for (ParticleSystem* s : sSystems)
        {
            s->setup();
            char path[96];
            std::snprintf(path, sizeof(path), "Combat|Effects|particle_systems|%s|", s->tweak_name());
            s->add_tweaks(path);
        }
    }
    else
    {
        for (ParticleSystem* s : sSystems)
        {
            const SparkConfig keep = sSpark->cfg;
            s->setup();
            // Cancels a burst that was under way in the old scene; its place would mean nothing in
            // the new one.
            s->time = 0.0f;
            sSpark->cfg = keep; // tweaked values outlive the scene
        }
    }
    if (!sHitTweaksAdded)
    {
        sHitTweaksAdded = true;
        AddHitEffectTweaks();
    }
}

// Shows a connecting attack: its hit effect kind and the surface's class pick a table entry, which
// gives the decal and the particle burst. The flash comes from the attack itself and doesn't
// depend on the surface or the hit position.
void zCombatEffects::hit_effect(const zCombatAttack* attack, xSurface* surface, const xVec3* location,
                                const xVec3* normal, const xVec3*, const xEnt*, bool)
{
    if (attack == nullptr)
    {
        return;
    }
    const u32 kind = attack->hitEffect;
    // A kind outside the table shows only its flash.
    if (kind != zAHE_NONE && kind < zAHE_COUNT && location != nullptr && normal != nullptr)
    {
        const hit_effect_data& e = hit_effects[MaterialClass(surface)][kind];
        const zSurfaceAsset* sa = surface != nullptr && surface->moprops != nullptr ? surface->moprops->asset : nullptr;
        // A decal needs the surface's asset, where its texture and size are stored. Without one
        // the hit still throws the particles of class 0.
        if (sa != nullptr && e.decal_mark.type < 3)
        {
            const zHitDecalData& hd = sa->hit_decal_data[e.decal_mark.type];
            RwTexture* tex = hd.texture != 0 ? static_cast<RwTexture*>(hooks->find_asset(hd.texture)) : nullptr;
            if (hd.texture != 0)
            {
                xDecal::emit_context ec{};
                ec.life = 60.0f;
                ec.max_dist = 2.0f;
                ec.size = {hd.x_size, hd.y_size};
                ec.blend_mode = 1;
                ec.texture = tex;
                ec.uv[0] = {0.0f, 0.0f};
                ec.uv[1] = {1.0f, 1.0f};
                ec.curve = &sDecalCurve;
                // Stands 1 unit out along the normal and projects back
                // onto the surface.
                xMat4x3 m{};
                const xVec3 n = Normalised(*normal);
                // Points into the surface, against the normal.
                m.at = Scale(n, -1.0f);
                // The cross product needs a reference that isn't nearly parallel to the normal.
                // World up serves for walls; for floors and ceilings, where n.y is 0.9 or more in
                // size, the x axis takes over.
                const xVec3 ref = std::fabs(n.y) < 0.9f ? xVec3{0.0f, 1.0f, 0.0f} : xVec3{1.0f, 0.0f, 0.0f};
                m.right = Normalised(Cross(ref, m.at));
                // Needs no normalising, as `at` and `right` are already perpendicular and of unit
                // length.
                m.up = Cross(m.at, m.right);
                m.pos = Add(*location, n);
                hooks->decal_emit(ec, m);
            }
        }
        if (e.par_splash.emitter < 3 && sSystems[e.par_splash.emitter] != nullptr)
        {
            sSystems[e.par_splash.emitter]->reset(*location, *normal);
        }
    }
    const FlashEffectParams& flash = attack->flashEffect;
    // An alpha of 0, the default, means no flash, and a time of about 0 has nothing to fade over.
    if (flash.alpha != 0 && std::fabs(flash.time) > kTiny)
    {
        const xColor_tag from{255, 255, 255, flash.alpha};
        const xColor_tag to{255, 255, 255, 0};
        hooks->fade(&from, &to, flash.time);
    }
}

// Gives a running burst its share of particles and counts it down. The last step is emitted in
// full: 0.1 s with steps of 0.04 takes three calls and so emits for 0.12 s.
void zCombatEffects::update_hit_effects(f32 dt)
{
    for (ParticleSystem* s : sSystems)
    {
        if (s != nullptr && s->time > 0.0f)
        {
            s->emit(dt);
            s->time -= dt;
        }
    }
}

// ---- spiral ribbons ---------------------------------------------------------------

namespace
{
const spiral_config kSlamDrop = {3,    1.0f, 4.0f, {0.0f, 1.0f, 0.0f}, 10.0f, 0.2f, 1.0f, 1.22173f, 0.0f,
                                 0.0f, 0.0f, 60.0f};
// One row for each of the three ribbons of the landing; the ribbons and their running data use the
// same index.
const spiral_config kSlamLand[3] = {
    {0, 0.3f, 0.3f, {0.0f, 0.5f, 0.0f}, 3.0f, 0.0f, 5.0f, 1.22173f, 0.0f, 1.0f, 0.75f, 180.0f},
    {0, 0.3f, 0.4f, {0.0f, 0.5f, 0.0f}, 3.1f, 0.0f, 5.0f, 1.22173f, 2.0944f, 1.0f, 0.75f, 180.0f},
    {0, 0.3f, 0.4f, {0.0f, 0.5f, 0.0f}, 2.8f, 0.0f, 5.0f, 1.22173f, 4.18879f, 1.0f, 0.75f, 180.0f},
};
xFXRibbon::ribbon* sSlamDropRibbon = nullptr;
spiral_data sSlamDropData{};
xFXRibbon::ribbon* sSlamLandRibbons[3] = {};
spiral_data sSlamLandData[3] = {};

// A slam ribbon when it starts: the one it has, else one from the pool
// with the streak template's configuration (the slam ribbons have none of
// their own).
xFXRibbon::ribbon* SlamRibbon(xFXRibbon::ribbon* have, f32 life)
{
    // A ribbon already held is reused as it is, configuration included, so repeated slams don't
    // take more from the pool.
    if (have != nullptr)
    {
        return have;
    }
    xFXRibbon::ribbon* r = hooks->ribbon_get();
    if (r != nullptr)
    {
        // A copy, so the changed life time doesn't reach the streaks. It holds useful values once
        // PunchEffect::Init has filled the streak configuration.
        xFXRibbon::config c = StreakConfig();
        c.life_time = life;
        hooks->ribbon_set_config(r, c);
    }
    return r;
}
} // namespace

void zCombatEffects_internal::update_spiral(xFXRibbon::ribbon* r, const spiral_config& cfg, spiral_data& data,
                                            const xVec3& pos, f32 dt)
{
    // Without flag bit 2 the spiral ends with the first step that would pass its duration. The
    // time isn't advanced then, so calls with the same step keep returning here until a start
    // resets it.
    if ((cfg.flags & 2) == 0 && data.time + dt > cfg.duration)
    {
        return;
    }
    const f32 t0 = data.time;
    data.time += dt;
    // Gathers fractions of a joint: a rate of 60 and a step of 0.04 give 2.4, so 2 joints are laid
    // now and 0.4 is kept.
    data.emit_frac += cfg.rate * dt;
    const u32 n = data.emit_frac > 0.0f ? u32(data.emit_frac) : 0;
    if (n == 0)
    {
        return;
    }
    data.emit_frac -= f32(n);
    // Time and fraction have moved on by now, even without a ribbon. The duration must be positive
    // because the progress below is divided by it.
    if (r == nullptr || !(cfg.duration > 0.0f))
    {
        return;
    }
    const xVec3 centre = Add(pos, cfg.offset);
    for (u32 i = 0; i < n; i++)
    {
        // Progress through the spiral, 0 at the start and 1 at the duration. The joints are spread
        // evenly over the step: from t0 = 0.10 with a step of 0.04 and n = 2 they lie at 0.10 s
        // and 0.12 s.
        const f32 u = (t0 + f32(i) * dt / f32(n)) / cfg.duration;
        // `freq` is the number of full turns over the whole duration, and `ang_offset` turns the
        // starting point, in radians.
        const f32 angle = 2.0f * kPi * cfg.freq * u + cfg.ang_offset;
        // Flag bit 1 makes the radius swell and shrink: inner at u = 0, outer at 0.5, inner again
        // at 1. Without it the radius goes straight from inner to outer.
        const f32 blend = (cfg.flags & 1) != 0 ? std::sin(kPi * u) : u;
        const f32 radius = cfg.radius_inner + blend * (cfg.radius_outer - cfg.radius_inner);
        const f32 s = std::sin(angle);
        const f32 c = std::cos(angle);
        xFXRibbon::joint_data j{};
        j.loc = Add(centre, xVec3{s * radius, 0.0f, c * radius});
        // Leans the outward direction up by `orient`: 0 keeps it level, a quarter turn points it
        // straight up. It is of unit length for any angle.
        j.norm = {s * std::cos(cfg.orient), std::sin(cfg.orient), c * std::cos(cfg.orient)};
        // A taper of 1 brings the width down to 0 at the end of the duration and 0 keeps it
        // constant; `fade` does the same for alpha.
        j.size = 1.0f - cfg.taper * u;
        j.alpha = 1.0f - cfg.fade * u;
        j.flags = data.ribbon_flags;
        // Cleared after use, so the flag set by a start goes to the first joint laid after it and
        // to no other.
        data.ribbon_flags = 0;
        hooks->ribbon_insert(r, j);
    }
}

void zCombatEffects::init_slam_drop_ribbon()
{
    // The pool belongs to the scene: whatever was borrowed went with it.
    sSlamDropRibbon = nullptr;
    sSlamDropData = {};
}

// Called by StartEffect. The spiral's data is reset even when the ribbon is reused, so a new slam
// begins at the inner radius.
void zCombatEffects::start_slam_drop_ribbon()
{
    sSlamDropRibbon = SlamRibbon(sSlamDropRibbon, kSlamDrop.life_time);
    sSlamDropData = {1, 0.0f, 0.0f};
}

void zCombatEffects::update_slam_drop_ribbon(const xVec3& pos, f32 dt)
{
    // Null when the pool had no ribbon at the start; the slam then goes without it.
    if (sSlamDropRibbon != nullptr)
    {
        update_spiral(sSlamDropRibbon, kSlamDrop, sSlamDropData, pos, dt);
    }
}

void zCombatEffects::init_slam_land_ribbon()
{
    for (u32 i = 0; i < 3; i++)
    {
        sSlamLandRibbons[i] = nullptr;
        sSlamLandData[i] = {};
    }
}

void zCombatEffects::start_slam_land_ribbon()
{
    for (u32 i = 0; i < 3; i++)
    {
        // Each ribbon is fetched by itself, so with a nearly empty pool some of the three can be
        // missing while the others still run.
        sSlamLandRibbons[i] = SlamRibbon(sSlamLandRibbons[i], kSlamLand[i].life_time);
        sSlamLandData[i] = {1, 0.0f, 0.0f};
    }
}

void zCombatEffects::update_slam_land_ribbon(const xVec3& pos, f32 dt)
{
    for (u32 i = 0; i < 3; i++)
    {
        if (sSlamLandRibbons[i] != nullptr)
        {
            update_spiral(sSlamLandRibbons[i], kSlamLand[i], sSlamLandData[i], pos, dt);
        }
    }
}

// ---- punch streaks ----------------------------------------------------------------

namespace
{
// The streak's look over a joint's life: time, colour with alpha, and width. SetPunchEffectColor
// replaces red, green and blue in place and leaves the alpha values alone.
xFXRibbon::curve_node sStreakCurve[3] = {
    {0.0f, {255, 255, 255, 32}, 1.0f},
    {0.6f, {255, 255, 255, 60}, 0.4f},
    {1.0f, {255, 255, 255, 0}, 0.0f},
};
xFXRibbon::config sStreakConfig{};
// Not shown itself: it holds the configuration that the tweaks edit and that Start copies to each
// new streak ribbon.
xFXRibbon::ribbon* sStreakTemplate = nullptr;
xColor_tag sPunchEffectColor = {255, 255, 255, 255};
bool sStreakTweaksAdded = false;

void ApplyStreakConfig()
{
    sStreakConfig.life_time = 0.25f;
    sStreakConfig.blend_src = rwBLENDSRCALPHA;
    sStreakConfig.blend_dst = rwBLENDONE;
    sStreakConfig.pivot = 0.5f;
    sStreakConfig.flags = 5;
    // Looked up on each call, so the raster is that of the present scene; if the texture isn't
    // found, the raster stays as it was.
    if (RwTexture* t = static_cast<RwTexture*>(hooks->find_asset(xStrHash("Punch_streak"))))
    {
        sStreakConfig.raster = RwTextureGetRaster(t);
    }
    sStreakConfig.curve = sStreakCurve;
    sStreakConfig.curve_size = 3;
    // Brings the template in line, since Start prefers its configuration. Values tweaked on the
    // template are overwritten by this.
    if (sStreakTemplate != nullptr)
    {
        hooks->ribbon_set_config(sStreakTemplate, sStreakConfig);
    }
}

// Places a model-space point with a matrix.
xVec3 Place(const xMat3x3& m, const xVec3& pos, const xVec3& p)
{
    // Each coordinate is multiplied by its own axis of the matrix, and the position is added last.
    return {p.x * m.right.x + p.y * m.up.x + p.z * m.at.x + pos.x,
            p.x * m.right.y + p.y * m.up.y + p.z * m.at.y + pos.y,
            p.x * m.right.z + p.y * m.up.z + p.z * m.at.z + pos.z};
}

// Every joint's normal across the ribbon's run and the camera's view; the
// optional shift moves them all.
void Reface(xFXRibbon::ribbon* r, const xVec3& camFwd, const xVec3* shift)
{
    xFXRibbon::joint_data* js = nullptr;
    const u32 n = hooks->ribbon_joints(r, &js);
    for (u32 i = 0; js != nullptr && i < n; i++)
    {
        // The run at a joint is taken from its two neighbours, or from the joint itself and one
        // neighbour at the ends. A single joint has no run, so its normal is left alone.
        if (n > 1)
        {
            const xVec3& a = js[i > 0 ? i - 1 : i].loc;
            const xVec3& b = js[i + 1 < n ? i + 1 : i].loc;
            js[i].norm = Cross(Normalised(Sub(b, a)), camFwd);
        }
    }
    // A second pass, so that the normals above were measured between joints that had all stayed in
    // place.
    for (u32 i = 0; shift != nullptr && js != nullptr && i < n; i++)
    {
        js[i].loc = Add(js[i].loc, *shift);
    }
}
} // namespace

const xFXRibbon::curve_node* zCombatEffects_internal::StreakCurve()
{
    return sStreakCurve;
}

const xFXRibbon::config& zCombatEffects_internal::StreakConfig()
{
    return sStreakConfig;
}

// Creates the template before applying the configuration, which then reaches it too. The global
// tweaks are added once per program, while the template is made on each call.
void zCombatEffects::PunchEffect::Init()
{
    sStreakTemplate = hooks->ribbon_create();
    if (sStreakTemplate != nullptr)
    {
        xFXRibbon::set_default_config(sStreakTemplate);
        xFXRibbon::add_tweaks(sStreakTemplate, nullptr, "punch_streak", nullptr, nullptr);
    }
    ApplyStreakConfig();
    if (!sStreakTweaksAdded)
    {
        sStreakTweaksAdded = true;
        xDebugAddTweak("Combat|Effects|Streak Head Scale", &streakHeadScale, 0.0f, 1000.0f, nullptr, nullptr, 0);
        xDebugAddTweak("Combat|Effects|minimum segment distance for ribbons", &segmentLayDist, 0.0f, 3.0f, nullptr,
                       nullptr, 0);
        xDebugAddTweak("Combat|Effects|Average with N previous normals", &averagePrevNormals, 0, 100, nullptr, nullptr,
                       0);
    }
}

void zCombatEffects::PunchEffect::SetPunchEffectColor(xColor_tag colour)
{
    sPunchEffectColor = colour;
    for (xFXRibbon::curve_node& n : sStreakCurve)
    {
        n.color.r = colour.r;
        n.color.g = colour.g;
        n.color.b = colour.b;
    }
    // Hands the changed curve to the template, so the next Start uses the new colour.
    ApplyStreakConfig();
}

const xColor_tag& zCombatEffects::PunchEffect::GetPunchEffectColor()
{
    return sPunchEffectColor;
}

// Begins a streak with one ribbon for each effect bone that is set. A ribbon still out from the
// last streak goes back first, or it would be lost to the pool when its pointer is overwritten.
void zCombatEffects::PunchEffect::Start(const zCombatAttack* attack)
{
    time = 0.0f;
    lastTime = 0.0f;
    for (u32 i = 0; i < MAXIMUM_BONE_FX; i++)
    {
        if (up[i] != nullptr)
        {
            hooks->ribbon_return(up[i]);
            up[i] = nullptr;
        }
        distance[i] = 0.0f;
        averageWidth[i] = {0.0f, 0.0f, 0.0f};
        if (attack == nullptr || attack->effectBones[i].bone < 0)
        {
            continue;
        }
        up[i] = hooks->ribbon_get(); // none free: this side shows nothing
        if (up[i] != nullptr)
        {
            // The template's configuration comes first, as it carries the tweaks; the static one
            // serves if there is no template.
            const xFXRibbon::config* tc =
                sStreakTemplate != nullptr ? hooks->ribbon_get_config(sStreakTemplate) : nullptr;
            hooks->ribbon_set_config(up[i], tc != nullptr ? *tc : sStreakConfig);
        }
    }
}

// Restarts the reading of the bone path at its first sample but keeps the ribbons and the distance
// travelled. It also revives a stopped streak, since a time of 0 no longer counts as finished.
void zCombatEffects::PunchEffect::Continue(const zCombatAttack*)
{
    time = 0.0f;
    lastTime = 0.0f;
}

void zCombatEffects::PunchEffect::Stop()
{
    // A negative time is the mark that IsFinished tests; the ribbons are kept so that their joints
    // can run out.
    time = -1.0f;
}

bool zCombatEffects::PunchEffect::IsFinished() const
{
    return time < 0.0f;
}

void zCombatEffects::PunchEffect::RenderModels()
{
}

void zCombatEffects::PunchEffect::RenderEffects()
{
    for (u32 i = 0; i < MAXIMUM_BONE_FX; i++)
    {
        // Both conditions are needed: a running streak may have no joints yet, and a finished one
        // may still have some to show.
        if (up[i] != nullptr && IsFinished() && hooks->ribbon_joints(up[i], nullptr) == 0)
        {
            hooks->ribbon_return(up[i]);
            up[i] = nullptr;
        }
    }
}

// Lays the cached bone path into the ribbons: works out which samples fall in this step, places
// them between the entity's old and new matrices, and adds a joint when the bone has moved far
// enough.
void zCombatEffects::PunchEffect::Update(const zCombatAttack* attack, xEnt* ent, f32 dt)
{
    if (attack == nullptr || ent == nullptr || ent->frame == nullptr)
    {
        return;
    }
    const f32 lt = lastTime > 0.0f ? lastTime : 0.0f;
    // The first sample not yet used; the small addition keeps a product such as 11.9999 from being
    // cut to 11. With lastTime at 0.05 it is sample 12, and a step of 1/60 s then covers samples
    // 12 to 15.
    const u32 first = u32(lt * kCacheRate + 1e-3f);
    time += dt;
    // A whole number of samples must not lose one to rounding.
    const f32 span = (time - lastTime) * kCacheRate + 1e-3f;
    const u32 count = span > 0.0f ? u32(span) : 0;
    const xVec3 camFwd = CameraForward();
    const xMat4x3& oldM = ent->frame->oldmat;
    const xMat4x3& newM = ent->frame->mat;
    const xVec3 moved = Sub(newM.pos, oldM.pos);
    const bool follow = (attack->flags & zASF_EFFECT_FOLLOWS_ENTITY) != 0;

    for (u32 side = 0; side < MAXIMUM_BONE_FX; side++)
    {
        xFXRibbon::ribbon* r = up[side];
        if (r == nullptr)
        {
            continue;
        }
        // Done before the cache and sample tests, so that joints already laid keep facing the
        // camera in frames that add nothing.
        Reface(r, camFwd, follow ? &moved : nullptr);
        const zAnimCacheEntry* cache = attack->effectBones[side].cacheEntry;
        if (cache == nullptr || cache->data == nullptr)
        {
#ifdef xASSERT_REPORT_
            xASSERT_REPORT_("( runningAttack->effectBones[i].positionCache )", "Just crashed on dereferencing 0 ptr !");
#endif
            continue;
        }
        // Without samples the index of the last one, worked out below by subtracting 1, would wrap
        // round to a huge number.
        if (cache->numSamples == 0 || count == 0)
        {
            continue;
        }
        // Samples past the cache's end are not there: the path stops.
        const u32 last = cache->numSamples - 1;
        xQuat qOld;
        xQuat qNew;
        xQuatFromMat(&qOld, &oldM);
        xQuatFromMat(&qNew, &newM);
        // The sample before the first, placed with the old matrix, so the distance is measured on
        // from where the last frame ended. It is held within the cache; at the very start it is
        // sample 0 itself.
        xVec3 prev = Place(oldM, oldM.pos, cache->data[first > 0 ? (first - 1 < last ? first - 1 : last) : 0]);
        for (u32 k = 0; k < count; k++)
        {
            const u32 s = first + k;
            if (s > last)
            {
                break;
            }
            // Where in the frame the sample lies: four samples get 0, 1/3, 2/3 and 1, and a lone
            // one gets the new matrix. This bends the path along with a turning entity instead of
            // laying it in one jump.
            const f32 t = count == 1 ? 1.0f : f32(k) / f32(count - 1);
            xQuat q;
            xQuatSlerp(&q, &qOld, &qNew, t);
            xMat3x3 rot{};
            xQuatToMat(&q, &rot);
            const xVec3 at = Add(oldM.pos, Scale(Sub(newM.pos, oldM.pos), t));
            const xVec3 point = Place(rot, at, cache->data[s]);

            xFXRibbon::joint_data* js = nullptr;
            // Asked for anew for each sample, because the inserts below change the joints.
            const u32 n = hooks->ribbon_joints(r, &js);
            if (n == 0)
            {
                // The first joint has no direction yet, so it goes in with no width and no alpha
                // and simply marks where the streak begins.
                hooks->ribbon_insert(r, xFXRibbon::joint_data{point, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0});
                distance[side] = 0.0f;
                averageWidth[side] = {0.0f, 0.0f, 0.0f};
                prev = point;
                continue;
            }
            const xVec3 step = Sub(point, prev);
            distance[side] += Length(step);
            const xVec3 cr = Cross(step, camFwd);
            prev = point;
            // Too small a step, or one straight along the view, gives no usable sideways
            // direction. Its length has already been counted and `prev` has moved on, so the
            // distance isn't lost.
            if (Dot(step, step) < kTiny || Dot(cr, cr) < kTiny)
            {
                continue;
            }
            // Sums the sideways directions since the last joint, so the new joint stands for the
            // whole stretch and not just its last sample.
            averageWidth[side] = Add(averageWidth[side], Normalised(cr));
            if (distance[side] < segmentLayDist)
            {
                continue;
            }
            xVec3 norm = Normalised(averageWidth[side]);
            const xVec3& front = js[0].norm;
            // Of the two opposite normals, the one nearer to the first joint's is taken; a change
            // of sides would twist the ribbon.
            if (Dot(Scale(norm, -1.0f), front) > Dot(norm, front))
            {
                norm = Scale(norm, -1.0f);
            }
            const u32 avg = averagePrevNormals > 0 ? u32(averagePrevNormals) : 0;
            for (u32 j = 0; j < avg && j < n; j++)
            {
                norm = Add(norm, js[n - 1 - j].norm);
            }
            const f32 len = Length(norm);
            // Normals that point against each other could cancel out in the sum, which would leave
            // no direction to scale.
            xASSERTMSG(len > .0001f, "norm.length() > .0001f");
            norm = len > 0.0f ? Scale(norm, 1.0f / len) : norm;
            hooks->ribbon_insert(r, xFXRibbon::joint_data{point, norm, 1.0f, 1.0f, 0});
            distance[side] = 0.0f;
            averageWidth[side] = {0.0f, 0.0f, 0.0f};
        }
    }
    // Moves on by whole samples, while `time` has taken the full step, so the rest isn't lost. A
    // step of 0.02 s is 4.8 samples: 4 are used now, and the next such step covers 5.
    lastTime += f32(count) / kCacheRate;
}
