#include "zNPCProjectileGrubParticles.h"

#include "RwCamera.h"
#include "iModel.h"
#include "xDebug.h"
#include "xModel.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zNPCProjectile.h"

#include <cmath>

namespace
{
constexpr f32 kPi = 3.14159265f;

bool (*sInView)(const xVec3&, f32) = nullptr;
u32 (*sRecords)(s32, u32, void**) = nullptr;

u32 Records(s32 system, u32 want, void** out)
{
    return sRecords != nullptr ? sRecords(system, want, out) : xParticleBatchGetRecords(system, want, out);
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
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : u8(v);
}

s32 Register(const char* name, const char* texture, u32 layout, u32 src, u32 dst, u32 stride,
             xParticleBatchUpdateCB update)
{
    xParticleBatchStandInSystem sys{};
    sys.layout = layout;
    sys.texture = static_cast<RwTexture*>(xSTFindAssetOfType(xStrHash(texture), xFourCC("RWTX"), nullptr));
    sys.src_blend = src;
    sys.dst_blend = dst;
    sys.stride = stride;
    sys.update = update;
    return xParticleBatchRegister(name, sys);
}

constexpr u32 kPosColorSizeRot = k_XPARBATCH_POS | k_XPARBATCH_COLOR | k_XPARBATCH_SIZE | k_XPARBATCH_ROT;
constexpr u32 kPosColorSizeRotUV2 = kPosColorSizeRot | k_XPARBATCH_UV2;

// The next slot of the batch's tank, null when it is full.
xParticleBatchVertex* Slot(xParticleBatchPool& pool)
{
    if (pool.out == nullptr || pool.used >= pool.capacity)
    {
        return nullptr;
    }
    return &pool.out[pool.used++];
}

// How many particles are due this frame at rate `rate`; the fraction stays
// in `emit_remaining`, and `t` gets the time offset of the first.
u32 Due(f32& emit_remaining, f32 rate, f32 dt, f32& t)
{
    t = rate > 0.0f ? emit_remaining / rate : 0.0f;
    emit_remaining += rate * dt;
    const f32 whole = std::floor(emit_remaining);
    emit_remaining -= whole;
    return whole > 0.0f ? u32(whole) : 0u;
}

// Trails of either grub: `yellow` for the tracking grub's colour.
void EmitTrail(s32 systemID, const TrailConfig& c, f32& emit_remaining, const xVec3& position, const xVec3& velocity,
               f32 dt, f32 scale)
{
    const f32 rate = c.distance_emit ? std::fmax(c.SMOKE_EMIT_RATE * Len(velocity), c.SMOKE_EMIT_RATE)
                                     : c.SMOKE_EMIT_RATE;
    f32 t = 0.0f;
    u32 n = Due(emit_remaining, rate, dt, t);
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
        auto* p = static_cast<zNPCProjectileGrubTrail::Particle*>(mem);
        for (u32 i = 0; i < got; i++, k++)
        {
            const f32 born = t + f32(k) / rate;
            const f32 age = dt - born;
            zNPCProjectileGrubTrail::Particle& q = p[i];
            q.vel = xVec3{c.SMOKE_VELOCITY.x + (xurand() - 0.5f) * c.VELOCITY_RANDOM,
                          c.SMOKE_VELOCITY.y + (xurand() - 0.5f) * c.VELOCITY_RANDOM,
                          c.SMOKE_VELOCITY.z + (xurand() - 0.5f) * c.VELOCITY_RANDOM};
            q.pos = xVec3{position.x + velocity.x * born + q.vel.x * age, position.y + velocity.y * born + q.vel.y * age,
                          position.z + velocity.z * born + q.vel.z * age};
            q.a = c.START_ALPHA + c.SMOKE_ALPHA_DELTA * age;
            q.c = c.SMOKE_COLOR;
            q.size = c.SMOKE_START_SIZE + c.SMOKE_SIZE_DELTA * age;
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
u32 UpdateTrail(void* mem, u32 count, xParticleBatchPool& pool, f32 dt, bool yellow)
{
    auto* p = static_cast<zNPCProjectileGrubTrail::Particle*>(mem);
    u32 i = 0;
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
        const f32 low = c.floor + 0.5f * q.size;
        if (q.pos.y < low)
        {
            q.pos.y = low;
        }
        q.size += c.SMOKE_SIZE_DELTA * dt;
        q.rot = Wrap(q.rot + q.rot_delta * dt);
        i++;
        if (!zNPCProjectileGrubParticlesInternal::InView(q.pos, q.size))
        {
            continue;
        }
        xParticleBatchVertex* v = Slot(pool);
        if (v == nullptr)
        {
            // A full tank ends the drawing; the records not looked at yet
            // live on and are drawn next frame.
            return count;
        }
        v->pos = q.pos;
        v->rot = q.rot;
        const f32 g = 255.0f * q.c;
        if (yellow)
        {
            v->color = xColor_tag{Byte(g), Byte(g), 0, Byte(255.0f * q.a)};
        }
        else
        {
            v->color = xColor_tag{Byte(g * c.R_MULT), Byte(g * c.G_MULT), Byte(g * c.B_MULT), Byte(255.0f * q.a)};
        }
        v->size = q.size;
        v->uv[0] = {0.0f, 0.0f};
        v->uv[1] = {1.0f, 1.0f};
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
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (cam == nullptr)
    {
        return false;
    }
    const RwSphere s{{center.x, center.y, center.z}, radius};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

void zNPCProjectileGrubParticlesInternal::SetFrustumTest(bool (*inView)(const xVec3&, f32))
{
    sInView = inView;
}

void zNPCProjectileGrubParticlesInternal::SetRecordSource(u32 (*get)(s32 system, u32 want, void** records))
{
    sRecords = get;
}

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
TrailConfig PuffConfig = {-1e38f, -0.2f, 0.2f, 0.8f, {0, 0, 0}, 20.0f, -2.0f, 2.0f, 0.5f, 1.0f, 0.6f, 0.0f, 1.0f, 0.0f, 0};
TrailConfig ShortTrailConfig = {-1e38f, -0.15f, 0.1f, 0.6f, {0, 0, 0}, 40.0f, -2.0f, 2.0f,
                                0.7f,   0.25f,  0.5f, 0.0f, 1.0f,      0.0f,  1};
TrailConfig TPuffConfig = PuffConfig;
TrailConfig TShortTrailConfig = ShortTrailConfig;

SparkConfig zNPCProjectileGrubSparks::defaultSparkConfig = {0.2f, 0.5f, 0.2f, 0.4f, 10.0f, -2.0f, 2.0f,
                                                            0.1f, 0.8f, 0.1f, 0.4f, 0.6f,  1};
SparkConfig zNPCProjectileGrubSparks::burstSparkConfig = {0.4f, 0.5f, 0.3f, 0.5f, 20.0f, -2.0f, 2.0f,
                                                          0.4f, 0.1f, 0.1f, 0.4f, 0.6f,  0};
ArcConfig zNPCProjectileGrubArc::defaultArcConfig = {0.5f, 1.0f, 0.4f, 0.8f, 15.0f, 0.07f, 1, 1};
ArcConfig zNPCProjectileGrubArcPlayerConfig = {0.5f, 1.0f, 0.3f, 0.6f, 5.0f, 0.12f, 1, 1};
ArcConfig zNPCProjectileGrubArcNPCConfig = {0.5f, 1.0f, 0.8f, 1.5f, 10.0f, 0.12f, 1, 1};

s32 zNPCProjectileGrubTrail::systemID = -1;
s32 zNPCProjectileTGrubTrail::systemID = -1;
s32 zNPCProjectileGrubSparks::systemID = -1;
s32 zNPCProjectileGrubArc::systemID = -1;

// ---- trails ---------------------------------------------------------------------------

void zNPCProjectileGrubTrail::SceneSetup()
{
    systemID = Register("Grub Trail", "rocket_smoke", kPosColorSizeRot, 5, 6, u32(sizeof(Particle)), Update);
}

void zNPCProjectileTGrubTrail::SceneSetup()
{
    systemID = Register("Tracking Grub Trail", "rocket_smoke", kPosColorSizeRot, 5, 6, u32(sizeof(Particle)), Update);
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

u32 zNPCProjectileGrubTrail::Update(void*, void* mem, u32 count, xParticleBatchPool& pool, f32 dt)
{
    return UpdateTrail(mem, count, pool, dt, false);
}

u32 zNPCProjectileTGrubTrail::Update(void*, void* mem, u32 count, xParticleBatchPool& pool, f32 dt)
{
    return UpdateTrail(mem, count, pool, dt, true);
}

// ---- sparks ---------------------------------------------------------------------------

void zNPCProjectileGrubSparks::SceneSetup()
{
    systemID =
        Register("Grub Sparks", "fx_grub_sparks", kPosColorSizeRotUV2, 2, 2, u32(sizeof(Particle)), Update);
}

void zNPCProjectileGrubSparks::Emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt,
                                    const SparkConfig* cfg)
{
    const SparkConfig& c = cfg != nullptr ? *cfg : defaultSparkConfig;
    const f32 rate = c.distance_emit ? std::fmax(c.emitRate * Len(velocity), c.emitRate) : c.emitRate;
    f32 t = 0.0f;
    u32 n = Due(emit_remaining, rate, dt, t);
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
            q.pos = xVec3{position.x + velocity.x * born + q.vel.x * age, position.y + velocity.y * born + q.vel.y * age,
                          position.z + velocity.z * born + q.vel.z * age};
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

u32 zNPCProjectileGrubSparks::Update(void*, void* mem, u32 count, xParticleBatchPool& pool, f32 dt)
{
    auto* p = static_cast<Particle*>(mem);
    u32 i = 0;
    while (i < count)
    {
        Particle& q = p[i];
        q.life += dt;
        if (q.life > q.maxLife)
        {
            q = p[--count];
            continue;
        }
        q.swapTime -= dt;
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
        xParticleBatchVertex* v = Slot(pool);
        if (v == nullptr)
        {
            return count;
        }
        v->pos = q.pos;
        v->rot = q.rot;
        v->color = xColor_tag{255, 255, 255, Alpha(q)};
        v->size = q.size;
        zNPCProjectileGrubCellUV(q.cell, v->uv);
    }
    return count;
}

// ---- arcs -----------------------------------------------------------------------------

void zNPCProjectileGrubArc::SceneSetup()
{
    systemID = Register("Grub Arc", "fx_grub_hit", kPosColorSizeRotUV2, 2, 2, u32(sizeof(Particle)), Update);
}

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
    if (verts == 0)
    {
        return;
    }
    if (cfg->emitAll)
    {
        dt = 1.0f;
    }
    emit_remaining += cfg->emitRate * dt;
    const f32 whole = std::floor(emit_remaining);
    emit_remaining -= whole;
    u32 n = whole > 0.0f ? u32(whole) : 0u;
    const s32 sys = sysID == -1 ? systemID : sysID;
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
            if (!cfg->attachToParent)
            {
                iModelVertEval(model->Data, q.vertIdx, 1, model->Mat, nullptr, &q.pos);
            }
        }
        n -= got;
    }
}

u32 zNPCProjectileGrubArc::Update(void*, void* mem, u32 count, xParticleBatchPool& pool, f32 dt)
{
    auto* p = static_cast<Particle*>(mem);
    u32 i = 0;
    while (i < count)
    {
        Particle& q = p[i];
        bool dead;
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
            q.cell = (q.cell + 1) & 3;
        }
        xVec3 at = q.pos;
        if (q.cfg->attachToParent && q.refModel != nullptr && q.refModel->Data != nullptr)
        {
            xVec3 w{0.0f, 0.0f, 0.0f};
            iModelVertEval(q.refModel->Data, q.vertIdx, 1, q.refModel->Mat, nullptr, &w);
            at = xVec3{at.x + w.x, at.y + w.y, at.z + w.z};
        }
        i++;
        if (!zNPCProjectileGrubParticlesInternal::InView(at, q.size))
        {
            continue;
        }
        xParticleBatchVertex* v = Slot(pool);
        if (v == nullptr)
        {
            return count;
        }
        v->pos = at;
        v->rot = q.rot;
        v->color = xColor_tag{255, 255, 255, 255};
        v->size = q.size;
        zNPCProjectileGrubCellUV(q.cell, v->uv);
    }
    return count;
}
