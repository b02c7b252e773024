/*
 * Simulates and draws the grubs' smoke trails, sparks and electric arcs as particle batches. Scene
 * setup registers one batch system per effect and stores its id; the Emit methods turn a rate and
 * a frame time into a whole number of particles and fill fresh records, and the batch code calls
 * each Update to age, compact and draw them. The caller owns the fraction of a particle left over
 * between frames. Records point at their settings instead of copying them, so a settings object
 * must outlive its particles, and editing it changes live ones.
 */
#include "zNPCProjectileGrubParticles.h"

#include "RwRenderState.h"
#include "iModel.h"
#include "xDebug.h"
#include "xModel.h"
#include "xParticleBatch.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zFXKitCommon.h"
#include "zNPCProjectile.h"

#include <cmath>

namespace
{
constexpr f32 kPi = 3.14159265f;

// Replacements for the view test and the texture lookup, null for the normal path. The view test
// is consulted for each particle drawn, but textures are looked up only when a system is
// registered, so a texture source has to be set before scene setup.
bool (*sInView)(const xVec3&, f32) = nullptr;
RwTexture* (*sTextures)(const char*) = nullptr;

// Up to `want` consecutive fresh records of the system; how many.
u32 Records(s32 system, u32 want, void** out)
{
    *out = nullptr;
    // An effect that failed to register has the id -1 and stops here. The output pointer is
    // already null by then, so every failure looks the same to the caller.
    if (system < 0 || want == 0)
    {
        return 0;
    }
    unsigned char* mem = nullptr;
    // The batch may hand out fewer records than asked for, which is why the emitters call this in
    // a loop.
    const int got = xParticleBatchEmit(system, int(want), &mem);
    if (got <= 0 || mem == nullptr)
    {
        return 0;
    }
    *out = mem;
    return u32(got);
}

f32 Rand(f32 lo, f32 hi)
{
    return lo + (hi - lo) * xurand();
}
// A random angle in [-pi, pi).
f32 RandAngle()
{
    return -kPi + 2.0f * kPi * xurand();
}
// Brings an angle back into [-pi, pi) by whole turns: 3.2 becomes about -3.083. It steps one turn
// at a time, which suits the small change of a single frame.
f32 Wrap(f32 a)
{
    while (a >= kPi)
    {
        a -= 2.0f * kPi;
    }
    while (a < -kPi)
    {
        a += 2.0f * kPi;
    }
    return a;
}
f32 Len(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
u8 Byte(f32 v)
{
    // Clamps before the cast, since converting an out-of-range float to a byte is undefined.
    // Fractions are cut off, so 127.5 gives 127.
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : u8(v);
}

RwTexture* Texture(const char* name)
{
    // A replacement source has the last word: when it returns null there is no second try in the
    // asset table, and the effect stays off.
    if (sTextures != nullptr)
    {
        return sTextures(name);
    }
    return static_cast<RwTexture*>(xSTFindAssetOfType(xStrHash(name), xFourCC("RWTX"), nullptr));
}

// A batch system of the effect's texture and blends. Without its texture
// (missing, or the name taken by another kind of asset) the effect stays
// inert: -1, reported.
s32 Register(const char* name, const char* texture, ptank_group_type type, u32 src, u32 dst, int stride,
             xParticleBatchUpdate update)
{
    // Value-initialised, so descriptor fields not set below are zero.
    xParticleBatchSystem d{};
    d.pool_type = type;
    d.rs.texture = Texture(texture);
    if (d.rs.texture == nullptr)
    {
        DBprintf(DBML_VALID, "%s: no texture \"%s\"; the effect is off\n", name, texture);
        return -1;
    }
    d.rs.src_blend = src;
    d.rs.dst_blend = dst;
    d.rs.flags = 0;
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = 0;
    d.stride = stride;
    d.update = update;
    d.context = nullptr;
    return xParticleBatchAddSystem(d, name, 0);
}

// How many particles are due this frame at rate `rate`; the fraction stays
// in `emit_remaining`, and `t` gets the time offset of the first.
u32 Due(s32 system, f32& emit_remaining, f32 rate, f32 dt, f32& t)
{
    // Taken before this frame's share is added, so it depends only on the fraction carried over.
    // The guard avoids dividing by a zero rate.
    t = rate > 0.0f ? emit_remaining / rate : 0.0f;
    // Written as negated comparisons so that a NaN rate or frame time also ends here, before it
    // could spoil the carried fraction for good.
    if (system < 0 || !(rate > 0.0f) || !(dt > 0.0f))
    {
        return 0;
    }
    // Adds what the batch system grants, not the raw request. If it grants everything, a rate of
    // 30 at 1/60 second adds 0.5, so one particle appears every second frame.
    emit_remaining += xParticleBatchRequest(system, rate * dt, 0);
    const f32 whole = std::floor(emit_remaining);
    emit_remaining -= whole;
    return whole > 0.0f ? u32(whole) : 0u;
}

// Trails of either grub: `yellow` for the tracking grub's colour.
void EmitTrail(s32 systemID, const TrailConfig& c, f32& emit_remaining, const xVec3& position, const xVec3& velocity,
               f32 dt, f32 scale)
{
    // With distance_emit the rate follows the speed but never drops below the base: a base of 4
    // gives 20 per second at speed 5, and still 4 at speed 0.5. This keeps the spacing even along
    // a fast path without starving a slow one.
    const f32 rate =
        c.distance_emit ? std::fmax(c.SMOKE_EMIT_RATE * Len(velocity), c.SMOKE_EMIT_RATE) : c.SMOKE_EMIT_RATE;
    f32 t = 0.0f;
    u32 n = Due(systemID, emit_remaining, rate, dt, t);
    // Runs on across batches, so particles from a second batch continue the birth times of the
    // first and don't pile up at the start of the path.
    u32 k = 0;
    while (n > 0)
    {
        void* mem = nullptr;
        const u32 got = Records(systemID, n, &mem);
        if (got == 0 || mem == nullptr)
        {
            // No records left: the rest of this frame's particles are dropped and the fraction is
            // cleared, so no backlog bursts out later.
            emit_remaining = 0.0f;
            return;
        }
        auto* p = static_cast<zNPCProjectileGrubTrail::Particle*>(mem);
        for (u32 i = 0; i < got; i++, k++)
        {
            // Spreads births along the frame's path. With t = 0, a rate of 20 and a frame of 0.1
            // seconds, the second particle is born at 0.05 and has an age of 0.05. It starts where
            // the emitter was at that moment, then drifts with its own velocity for its age.
            // `position` is therefore the place at the start of the frame.
            const f32 born = t + f32(k) / rate;
            const f32 age = dt - born;
            zNPCProjectileGrubTrail::Particle& q = p[i];
            q.vel = xVec3{c.SMOKE_VELOCITY.x + (xurand() - 0.5f) * c.VELOCITY_RANDOM,
                          c.SMOKE_VELOCITY.y + (xurand() - 0.5f) * c.VELOCITY_RANDOM,
                          c.SMOKE_VELOCITY.z + (xurand() - 0.5f) * c.VELOCITY_RANDOM};
            q.pos =
                xVec3{position.x + velocity.x * born + q.vel.x * age, position.y + velocity.y * born + q.vel.y * age,
                      position.z + velocity.z * born + q.vel.z * age};
            // Alpha and size are moved on by the age too, with the same deltas the update applies
            // per second.
            q.a = c.START_ALPHA + c.SMOKE_ALPHA_DELTA * age;
            q.c = c.SMOKE_COLOR;
            q.size = c.SMOKE_START_SIZE + c.SMOKE_SIZE_DELTA * age;
            // A scale of -1 means none. The scale affects only the size at birth; later growth
            // comes unscaled from the settings.
            if (scale != -1.0f)
            {
                q.size *= scale;
            }
            q.rot = RandAngle();
            q.rot_delta = Rand(c.SMOKE_ROTATION_DELTA_MIN, c.SMOKE_ROTATION_DELTA_MAX);
            q.cfg = &c;
        }
        n -= got;
    }
}

// The trail update of either grub.
int UpdateTrail(unsigned char* records, int count, ptank_pool& pool, f32 dt, bool yellow)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot&>(pool);
    auto* p = reinterpret_cast<zNPCProjectileGrubTrail::Particle*>(records);
    // The index moves on only for survivors. A dead record is overwritten by the last one and the
    // same slot is looked at again: with three records and the first dead, record 2 moves to slot
    // 0 and the count becomes 2. Order is not kept, and the returned count tells the batch how
    // many records remain.
    int i = 0;
    while (i < count)
    {
        zNPCProjectileGrubTrail::Particle& q = p[i];
        const TrailConfig& c = *q.cfg;
        q.a += c.SMOKE_ALPHA_DELTA * dt;
        if (q.a <= 0.0f)
        {
            q = p[--count];
            continue;
        }
        q.pos.x += q.vel.x * dt;
        q.pos.y += q.vel.y * dt;
        q.pos.z += q.vel.z * dt;
        // Keeps the lower edge of the sprite on or above the configured floor, so the centre stays
        // half a size higher. A hugely negative floor leaves this idle.
        const f32 low = c.floor + 0.5f * q.size;
        if (q.pos.y < low)
        {
            q.pos.y = low;
        }
        q.size += c.SMOKE_SIZE_DELTA * dt;
        q.rot = Wrap(q.rot + q.rot_delta * dt);
        // Counted before the view test, so a particle outside the view still ages and moves but
        // takes no slot in the tank.
        i++;
        if (!zNPCProjectileGrubParticlesInternal::InView(q.pos, q.size))
        {
            continue;
        }
        // The cursor has to be advanced first and then checked; its pointers may be written only
        // while it is valid.
        cursor.next();
        if (!cursor.valid())
        {
            // A full tank ends the drawing; the records not looked at yet
            // live on and are drawn next frame.
            return count;
        }
        *cursor.pos = q.pos;
        *cursor.rot = q.rot;
        // The tracking grub's smoke takes brightness from the same value but has no blue and
        // ignores the colour multipliers.
        const f32 g = 255.0f * q.c;
        if (yellow)
        {
            *cursor.color = xColor_tag{Byte(g), Byte(g), 0, Byte(255.0f * q.a)};
        }
        else
        {
            *cursor.color = xColor_tag{Byte(g * c.R_MULT), Byte(g * c.G_MULT), Byte(g * c.B_MULT), Byte(255.0f * q.a)};
        }
        *cursor.size = xVec2{q.size, q.size};
    }
    return count;
}
} // namespace

bool zNPCProjectileGrubParticlesInternal::InView(const xVec3& center, f32 radius)
{
    if (sInView != nullptr)
    {
        return sInView(center, radius);
    }
    return zFXKit::InView(zFXKit::ScreenCamera(), center, radius);
}

void zNPCProjectileGrubParticlesInternal::SetFrustumTest(bool (*inView)(const xVec3&, f32))
{
    sInView = inView;
}

void zNPCProjectileGrubParticlesInternal::SetTextureSource(RwTexture* (*find)(const char* name))
{
    sTextures = find;
}

// Splits a texture into two by two cells: bit 0 picks the column, bit 1 the row. Cell 3 gives the
// corners (0.5, 0.5) and (1, 1). Higher bits are ignored.
void zNPCProjectileGrubCellUV(u32 cell, xVec2 uv[2])
{
    const f32 u = (cell & 1) ? 0.5f : 0.0f;
    const f32 v = (cell & 2) ? 0.5f : 0.0f;
    uv[0] = {u, v};
    uv[1] = {u + 0.5f, v + 0.5f};
}

// ---- settings -------------------------------------------------------------------------

TrailConfig zNPCProjectileGrubTrail::defaultConfig = {-1e38f, -0.5f, 0.2f, 0.5f, {0, 0, 0}, 3.5f, -2.0f, 2.0f,
                                                      0.7f,   0.5f,  1.0f, 0.0f, 1.0f,      0.0f, 1};
TrailConfig zNPCProjectileTGrubTrail::defaultTConfig = {-1e38f, -0.5f, 0.2f, 0.5f, {0, 0, 0}, 3.5f, -2.0f, 2.0f,
                                                        0.7f,   0.5f,  1.0f, 0.0f, 1.0f,      0.0f, 1};
TrailConfig PuffConfig = {-1e38f, -0.2f, 0.2f, 0.8f, {0, 0, 0}, 20.0f, -2.0f, 2.0f,
                          0.5f,   1.0f,  0.6f, 0.0f, 1.0f,      0.0f,  0};
TrailConfig ShortTrailConfig = {-1e38f, -0.15f, 0.1f, 0.6f, {0, 0, 0}, 40.0f, -2.0f, 2.0f,
                                0.7f,   0.25f,  0.5f, 0.0f, 1.0f,      0.0f,  1};
// Copied once at startup, so later changes to one grub's puff or short trail settings don't reach
// the other's.
TrailConfig TPuffConfig = PuffConfig;
TrailConfig TShortTrailConfig = ShortTrailConfig;

SparkConfig zNPCProjectileGrubSparks::defaultSparkConfig = {0.2f, 0.5f, 0.2f, 0.4f, 10.0f, -2.0f, 2.0f,
                                                            0.1f, 0.8f, 0.1f, 0.4f, 0.6f,  1};
SparkConfig zNPCProjectileGrubSparks::burstSparkConfig = {0.4f, 0.5f, 0.3f, 0.5f, 20.0f, -2.0f, 2.0f,
                                                          0.4f, 0.1f, 0.1f, 0.4f, 0.6f,  0};
ArcConfig zNPCProjectileGrubArc::defaultArcConfig = {0.5f, 1.0f, 0.4f, 0.8f, 15.0f, 0.07f, 1, 1};
ArcConfig zNPCProjectileGrubArcPlayerConfig = {0.5f, 1.0f, 0.3f, 0.6f, 5.0f, 0.12f, 1, 1};
ArcConfig zNPCProjectileGrubArcNPCConfig = {0.5f, 1.0f, 0.8f, 1.5f, 10.0f, 0.12f, 1, 1};

// Stays -1 until scene setup registers the system, and again if its texture is missing; emitting
// then creates nothing.
s32 zNPCProjectileGrubTrail::systemID = -1;
s32 zNPCProjectileTGrubTrail::systemID = -1;
s32 zNPCProjectileGrubSparks::systemID = -1;
s32 zNPCProjectileGrubArc::systemID = -1;

// ---- trails ---------------------------------------------------------------------------

void zNPCProjectileGrubTrail::SceneSetup()
{
    // Ordinary alpha blending, so the smoke covers what is behind it. The stride has to be the
    // size of the record type that the emitter and the update cast to.
    systemID = Register("Grub Trail", "rocket_smoke", PGT_POS_COLOR_SIZE_ROT, rwBLENDSRCALPHA, rwBLENDINVSRCALPHA,
                        int(sizeof(Particle)), Update);
}

void zNPCProjectileTGrubTrail::SceneSetup()
{
    systemID = Register("Tracking Grub Trail", "rocket_smoke", PGT_POS_COLOR_SIZE_ROT, rwBLENDSRCALPHA,
                        rwBLENDINVSRCALPHA, int(sizeof(Particle)), Update);
}

void zNPCProjectileGrubTrail::Emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt, f32 scale,
                                   const TrailConfig* cfg)
{
    EmitTrail(systemID, cfg != nullptr ? *cfg : defaultConfig, emit_remaining, position, velocity, dt, scale);
}

void zNPCProjectileTGrubTrail::Emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt, f32 scale,
                                    const TrailConfig* cfg)
{
    EmitTrail(systemID, cfg != nullptr ? *cfg : defaultTConfig, emit_remaining, position, velocity, dt, scale);
}

int zNPCProjectileGrubTrail::Update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    return UpdateTrail(records, count, pool, dt, false);
}

int zNPCProjectileTGrubTrail::Update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    return UpdateTrail(records, count, pool, dt, true);
}

// ---- sparks ---------------------------------------------------------------------------

void zNPCProjectileGrubSparks::SceneSetup()
{
    // Additive blending: overlapping sparks brighten each other and their draw order doesn't
    // matter.
    systemID = Register("Grub Sparks", "fx_grub_sparks", PGT_POS_COLOR_SIZE_ROT_UV2, rwBLENDONE, rwBLENDONE,
                        int(sizeof(Particle)), Update);
}

void zNPCProjectileGrubSparks::Emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt,
                                    const SparkConfig* cfg)
{
    const SparkConfig& c = cfg != nullptr ? *cfg : defaultSparkConfig;
    // Same rule as for the trails: scaled by speed, with the plain rate as the minimum.
    const f32 rate = c.distance_emit ? std::fmax(c.emitRate * Len(velocity), c.emitRate) : c.emitRate;
    f32 t = 0.0f;
    u32 n = Due(systemID, emit_remaining, rate, dt, t);
    u32 k = 0;
    while (n > 0)
    {
        void* mem = nullptr;
        const u32 got = Records(systemID, n, &mem);
        if (got == 0 || mem == nullptr)
        {
            emit_remaining = 0.0f;
            return;
        }
        auto* p = static_cast<Particle*>(mem);
        for (u32 i = 0; i < got; i++, k++)
        {
            Particle& q = p[i];
            const f32 born = t + f32(k) / rate;
            const f32 age = dt - born;
            q.maxLife = Rand(c.lifeMin, c.lifeMax);
            q.life = 0.0f;
            // The settings hold the fade points as fractions of the life, turned into seconds
            // here. A fraction of 0.25 with a life of 0.4 seconds ends the fade-in at 0.1. Life
            // counts up from zero, unlike the arcs, whose life counts down.
            q.endFadeIn = q.maxLife * c.endFadeIn;
            q.startFadeOut = q.maxLife * c.startFadeOut;
            q.cell = xrand_RandomChoice(4);
            // A new spark's cell timer starts at the setting.
            q.swapTime = c.swapTime;
            q.size = Rand(c.sizeMin, c.sizeMax);
            q.vel = xVec3{(xurand() - 0.5f) * c.velRandom, (xurand() - 0.5f) * c.velRandom,
                          (xurand() - 0.5f) * c.velRandom};
            q.rot = RandAngle();
            q.rot_delta = Rand(c.rotateDeltaMin, c.rotateDeltaMax);
            q.pos =
                xVec3{position.x + velocity.x * born + q.vel.x * age, position.y + velocity.y * born + q.vel.y * age,
                      position.z + velocity.z * born + q.vel.z * age};
            // Scatters each axis by up to half of posRandom either way, on top of the place along
            // the path.
            q.pos.x += (xurand() - 0.5f) * c.posRandom;
            q.pos.y += (xurand() - 0.5f) * c.posRandom;
            q.pos.z += (xurand() - 0.5f) * c.posRandom;
            q.cfg = &c;
        }
        n -= got;
    }
}

u8 zNPCProjectileGrubSparks::Alpha(const Particle& p)
{
    // Rises in a straight line from 0 to 255. A zero fade-in time never gets here, because life is
    // not negative, so the division is by a positive number.
    if (p.life < p.endFadeIn)
    {
        return Byte(255.0f * p.life / p.endFadeIn);
    }
    if (p.life > p.startFadeOut)
    {
        return Byte(255.0f * (1.0f - (p.maxLife - p.life) / (p.maxLife - p.startFadeOut)));
    }
    return 255;
}

int zNPCProjectileGrubSparks::Update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot_uv2&>(pool);
    auto* p = reinterpret_cast<Particle*>(records);
    int i = 0;
    while (i < count)
    {
        Particle& q = p[i];
        q.life += dt;
        // Dead sparks are replaced by the last record, as in the trails, and the slot is looked at
        // again.
        if (q.life > q.maxLife)
        {
            q = p[--count];
            continue;
        }
        q.swapTime -= dt;
        // At most one swap per frame, and the timer restarts at the full setting instead of
        // carrying the overshoot. The new cell is random and can be the same as before.
        if (q.swapTime < 0.0f)
        {
            q.swapTime = q.cfg->swapTime;
            q.cell = xrand_RandomChoice(4);
        }
        q.pos.x += q.vel.x * dt;
        q.pos.y += q.vel.y * dt;
        q.pos.z += q.vel.z * dt;
        q.rot = Wrap(q.rot + q.rot_delta * dt);
        i++;
        if (!zNPCProjectileGrubParticlesInternal::InView(q.pos, q.size))
        {
            continue;
        }
        cursor.next();
        if (!cursor.valid())
        {
            return count;
        }
        *cursor.pos = q.pos;
        *cursor.rot = q.rot;
        *cursor.color = xColor_tag{255, 255, 255, Alpha(q)};
        *cursor.size = xVec2{q.size, q.size};
        zNPCProjectileGrubCellUV(q.cell, cursor.uv);
    }
    return count;
}

// ---- arcs -----------------------------------------------------------------------------

void zNPCProjectileGrubArc::SceneSetup()
{
    systemID = Register("Grub Arc", "fx_grub_hit", PGT_POS_COLOR_SIZE_ROT_UV2, rwBLENDONE, rwBLENDONE,
                        int(sizeof(Particle)), Update);
}

// Puts arcs on random vertices of a model. With emitAll the time passed in is ignored and the call
// emits a full second's worth at once, so a rate of 5 gives five arcs when all are granted; such
// settings suit a single hit, not a call every frame. Attached arcs keep reading the model in the
// update, so it must outlive them.
void zNPCProjectileGrubArc::Emit(f32& emit_remaining, const ArcConfig* cfg, xModelInstance* model,
                                 zNPCProjectile* ownerGrub, f32 dt, s32 sysID)
{
    if (ownerGrub != nullptr)
    {
        // Arcs tied to a projectile would be left without a vertex.
        xFAIL("Grub arcs take no owner projectile.");
        return;
    }
    if (cfg == nullptr || model == nullptr || model->Data == nullptr || xModelIsPreinstanced(model))
    {
        return;
    }
    xASSERTMSG(cfg->emitAll || dt >= 0, "Prog Bug:\nIf ArcConfig.emitAll is false, you must supply a dt!");
    const u32 verts = iModelVertCount(model->Data);
    // An empty model has no vertex to choose, and the random choice below needs at least one.
    if (verts == 0)
    {
        return;
    }
    if (cfg->emitAll)
    {
        dt = 1.0f;
    }
    // -1 selects the arcs' own system. Any other system passed in must use this same record
    // layout, since its records are filled as arc particles.
    const s32 sys = sysID == -1 ? systemID : sysID;
    if (sys < 0 || !(cfg->emitRate * dt > 0.0f))
    {
        return;
    }
    emit_remaining += xParticleBatchRequest(sys, cfg->emitRate * dt, 0);
    const f32 whole = std::floor(emit_remaining);
    emit_remaining -= whole;
    u32 n = whole > 0.0f ? u32(whole) : 0u;
    while (n > 0)
    {
        void* mem = nullptr;
        const u32 got = Records(sys, n, &mem);
        if (got == 0 || mem == nullptr)
        {
            emit_remaining = 0.0f;
            return;
        }
        auto* p = static_cast<Particle*>(mem);
        for (u32 i = 0; i < got; i++)
        {
            Particle& q = p[i];
            q.life = Rand(cfg->lifeMin, cfg->lifeMax);
            q.swapTime = cfg->swapTime;
            q.cell = xrand_RandomChoice(4);
            q.size = Rand(cfg->sizeMin, cfg->sizeMax);
            q.rot = RandAngle();
            q.cfg = cfg;
            q.refModel = model;
            q.ownerGrub = nullptr;
            q.pos = xVec3{0.0f, 0.0f, 0.0f};
            q.vertIdx = xrand_RandomChoice(verts);
            // An arc that isn't attached gets its vertex position once, through the model's
            // matrices, and stays there when the model moves on. An attached one keeps a zero
            // offset and is placed by the update.
            if (!cfg->attachToParent)
            {
                iModelVertEval(model->Data, q.vertIdx, 1, model->Mat, nullptr, &q.pos);
            }
        }
        n -= got;
    }
}

int zNPCProjectileGrubArc::Update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot_uv2&>(pool);
    auto* p = reinterpret_cast<Particle*>(records);
    int i = 0;
    while (i < count)
    {
        Particle& q = p[i];
        bool dead;
        // With an owner the arc lasts as long as that projectile is active and its own life is not
        // counted down. Emit stores no owner, so its arcs live by the timer.
        if (q.ownerGrub != nullptr)
        {
            dead = !q.ownerGrub->IsActive();
        }
        else
        {
            q.life -= dt;
            dead = q.life <= 0.0f;
        }
        if (dead)
        {
            q = p[--count];
            continue;
        }
        q.swapTime -= dt;
        if (q.swapTime < 0.0f)
        {
            q.swapTime = q.cfg->swapTime;
            // Steps through the four cells in order, wrapping from 3 to 0, where sparks jump at
            // random.
            q.cell = (q.cell + 1) & 3;
        }
        // The vertex is added to a copy. Writing it back to the record would add it again every
        // frame and send the arc flying off.
        xVec3 at = q.pos;
        if (q.cfg->attachToParent && q.refModel != nullptr && q.refModel->Data != nullptr)
        {
            xVec3 w{0.0f, 0.0f, 0.0f};
            iModelVertEval(q.refModel->Data, q.vertIdx, 1, q.refModel->Mat, nullptr, &w);
            at = xVec3{at.x + w.x, at.y + w.y, at.z + w.z};
        }
        i++;
        // Tests the place where the arc is drawn, not the stored offset, which is zero for
        // attached arcs.
        if (!zNPCProjectileGrubParticlesInternal::InView(at, q.size))
        {
            continue;
        }
        cursor.next();
        if (!cursor.valid())
        {
            return count;
        }
        *cursor.pos = at;
        *cursor.rot = q.rot;
        *cursor.color = xColor_tag{255, 255, 255, 255};
        *cursor.size = xVec2{q.size, q.size};
        zNPCProjectileGrubCellUV(q.cell, cursor.uv);
    }
    return count;
}
