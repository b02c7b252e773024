/*
 * Emits smoke particles from placed box emitters or as bursts on a sphere, and animates them under
 * a wind shared by the scene. Loading an emitter derives its matrix and rates from its settings
 * and creates a particle batch system for it. Each frame zSmokeUpdate refreshes the wind and lets
 * the switched-on emitters write new records into their systems. The batch system calls
 * UpdateParticles, which ages and moves the records and writes the visible ones to the render
 * pool. Records hold what their animation needs, apart from the wind, so that callback uses no
 * emitter.
 */
#include "zSmoke.h"

#include "RwCamera.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xParticleBatch.h"
#include "xpkrschema.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zParticleGenerator.h"
#include "zScene.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace
{
using asset_type = zSmokeEmitter::asset_type;

// A value swinging on a sine between min and max, freq times a second.
struct wind_range
{
    f32 freq, min, max;
};
// The strength passes through its whole range every 5 seconds. A negative strength blows against
// the current direction.
wind_range wind_magnitude = {0.2f, -0.5f, 1.0f};
// Angles in radians: the yaw swings 45 degrees to either side in 20 seconds, the pitch 15 degrees
// up and down in one.
wind_range wind_yaw = {0.05f, -0.785398f, 0.785398f};
wind_range wind_pitch = {1.0f, -0.261799f, 0.261799f};
f32 wind_magnitude_time = 0.0f;
f32 wind_yaw_time = 0.0f;
f32 wind_pitch_time = 0.0f;
// The velocity change of the current step, with dt already multiplied in. UpdateParticles adds it
// as it is; multiplying by dt there would apply the time twice.
xVec3 wind_delta = {0.0f, 0.0f, 0.0f};
xParticleBatchGroup batch_group = {};

bool sTestArray = false;
zSmokeEmitter* sTestEmitters = nullptr;
u32 sTestCount = 0;

// The array to update: the one given through SetEmitters if there is one, otherwise the current
// scene's. Without a scene or a smoke list it returns null and a count of 0.
zSmokeEmitter* Emitters(u32& count)
{
    if (sTestArray)
    {
        count = sTestCount;
        return sTestEmitters;
    }
    const zScene* sc = ::globals.sceneCur;
    if (sc == nullptr || sc->baseList[eBaseTypeSmokeEmitter] == nullptr)
    {
        count = 0;
        return nullptr;
    }
    count = sc->baseCount[eBaseTypeSmokeEmitter];
    return static_cast<zSmokeEmitter*>(sc->baseList[eBaseTypeSmokeEmitter]);
}

f32 U()
{
    return xurand();
}

// A raw 32-bit random number as [0, 1).
f32 Raw()
{
    return f32(xrand_RandomInt32()) * (1.0f / 4294967296.0f);
}

// Phase 0 gives the middle of the range, so the wind strength starts at 0.25 with the default
// limits.
f32 Swing(const wind_range& r, f32 phase)
{
    return r.min + (r.max - r.min) * 0.5f * (1.0f + std::sin(phase));
}

// Advances the three phases and turns strength, yaw and pitch into one vector. A positive pitch
// points downwards, hence the minus on y.
void UpdateWind(f32 dt)
{
    wind_magnitude_time = xAngleClamp(wind_magnitude_time + dt * x2PI * wind_magnitude.freq);
    wind_yaw_time = xAngleClamp(wind_yaw_time + dt * x2PI * wind_yaw.freq);
    wind_pitch_time = xAngleClamp(wind_pitch_time + dt * x2PI * wind_pitch.freq);
    const f32 magnitude = Swing(wind_magnitude, wind_magnitude_time);
    const f32 yaw = Swing(wind_yaw, wind_yaw_time);
    const f32 pitch = Swing(wind_pitch, wind_pitch_time);
    const f32 t = magnitude * dt;
    wind_delta = xVec3{std::cos(pitch) * t * std::sin(yaw), -t * std::sin(pitch), std::cos(pitch) * t * std::cos(yaw)};
}

// An atlas of 0 rows or columns is one of 1 (the frame is a random number
// modulo their product).
s32 Cells(s32 n)
{
    return n > 0 ? n : 1;
}

// The atlas cell of a random frame.
void PickCell(smoke_particle& p, s32 columns, s32 rows)
{
    columns = Cells(columns);
    rows = Cells(rows);
    const u64 frame = u64(xrand_RandomInt32()) % (u64(columns) * u64(rows));
    const f32 du = 1.0f / f32(columns), dv = 1.0f / f32(rows);
    const f32 u = f32(frame % u64(columns)) * du, v = f32(frame / u64(columns)) * dv;
    p.uv[0] = xVec2{u, v};
    p.uv[1] = xVec2{u + du, v + dv};
}

xVec3 Apply(const xMat4x3& m, const xVec3& v)
{
    return xVec3{m.right.x * v.x + m.up.x * v.y + m.at.x * v.z + m.pos.x,
                 m.right.y * v.x + m.up.y * v.y + m.at.y * v.z + m.pos.y,
                 m.right.z * v.x + m.up.z * v.y + m.at.z * v.z + m.pos.z};
}

// Only a sphere completely outside the frustum is rejected. With no camera everything counts as
// visible.
bool InView(const RwCamera* cam, const xVec3& c, f32 r)
{
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

u8 Channel(u8 birth, f32 delta, f32 age)
{
    const f32 v = f32(birth) + f32(s32(delta * age));
    return !(v > 0.0f) ? u8(0) : (v >= 255.0f ? u8(255) : u8(v));
}

#ifdef X_DEBUG
// Runs after a tweak changed an emitter's settings, so that the matrix, rates and colour deltas
// follow. It also puts the on/off state back to the one in the settings.
void Rederive(const tweak_info& t)
{
    static_cast<zSmokeEmitter*>(t.context)->debug_reset();
}
const tweak_callback kRederive = tweak_callback::create_change(Rederive);

// Adds a debug menu branch for one emitter. The tweaks edit the emitter's own settings and leave
// the asset untouched. path() hands out the name slots without checking: 13 of the 14 are in use,
// so kNames must grow if more than one tweak is added.
void AddEmitterTweaks(zSmokeEmitter& e)
{
    // The menu keeps the names, not copies: they live in the scene's
    // memory, as long as the tweaks (removed at scene exit).
    constexpr u32 kNames = 14, kLength = 112;
    char* names = static_cast<char*>(
        xMemAlloc(gActiveHeap, kNames * kLength, 0, 0, 0, "zSmoke.cpp", "AddEmitterTweaks", __LINE__));
    if (names == nullptr)
    {
        return;
    }
    char prefix[64];
    const char* name = xSTAssetName(e.id);
    if (name != nullptr)
    {
        // The literal is split after \x01 because the E that follows is a hex digit and would be
        // read as part of the escape. The limit of 40 characters keeps the whole prefix within its
        // 64 bytes.
        std::snprintf(prefix, sizeof(prefix),
                      "FX|Smoke|\x01"
                      "Emitters|%.40s|",
                      name);
    }
    else
    {
        std::snprintf(prefix, sizeof(prefix),
                      "FX|Smoke|\x01"
                      "Emitters|%08x|",
                      e.id);
    }
    u32 used = 0;
    auto path = [&](const char* what) {
        char* p = names + kLength * used++;
        std::snprintf(p, kLength, "%s%s", prefix, what);
        return p;
    };
    asset_type& s = e.settings;
    auto f = [&](const char* what, f32* v, f32 lo, f32 hi) {
        xDebugAddTweak(path(what), v, lo, hi, &kRederive, &e, 0);
    };
    xDebugAddTweak(path("on"), &s.flags, 0u, 3u, &kRederive, &e, 0);
    f("rate", &s.rate, 0.0f, 1000.0f);
    f("life_min", &s.life_min, 0.01f, 1000.0f);
    f("life_max", &s.life_max, 0.01f, 1000.0f);
    f("size_min", &s.size_min, 0.0f, 1000.0f);
    f("size_max", &s.size_max, 0.0f, 1000.0f);
    f("vel_min", &s.vel_min, 0.0f, 1000.0f);
    f("vel_max", &s.vel_max, 0.0f, 1000.0f);
    f("growth", &s.growth, -1000.0f, 1000.0f);
    f("vel_dir_vary", &s.vel_dir_vary, 0.0f, 6.2831853f);
    f("wind", &s.wind, -1000.0f, 1000.0f);
    xDebugAddTweak(path("texture rows"), &s.texture_rows, u16(1), u16(100), &kRederive, &e, 0);
    xDebugAddTweak(path("texture columns"), &s.texture_columns, u16(1), u16(100), &kRederive, &e, 0);
}
#endif
} // namespace

// ---- the module -----------------------------------------------------------------

void zSmokeSceneEnter()
{
    // Must run before the scene's emitters load: they create their systems in the group made here,
    // and their menu entries would be lost to the removal of the smoke branch below.
    wind_magnitude_time = wind_yaw_time = wind_pitch_time = 0.0f;
    wind_delta = xVec3{0.0f, 0.0f, 0.0f};
    batch_group.create();
#ifdef X_DEBUG
    xDebugRemoveTweak("FX|Smoke");
    xDebugAddTweak("FX|Smoke|wind::magnitude_freq", &wind_magnitude.freq, 0.0f, 100000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Smoke|wind::magnitude_min", &wind_magnitude.min, -100000.0f, 100000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Smoke|wind::magnitude_max", &wind_magnitude.max, -100000.0f, 100000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Smoke|wind::yaw_freq", &wind_yaw.freq, 0.0f, 100000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Smoke|wind::pitch_freq", &wind_pitch.freq, 0.0f, 100000.0f, nullptr, nullptr, 0);
#endif
}

void zSmokeSceneExit()
{
#ifdef X_DEBUG
    xDebugRemoveTweak("FX|Smoke");
#endif
}

void zSmokeUpdate(f32 dt)
{
    // The wind comes first, so particles updated later in the frame use this step's wind_delta.
    UpdateWind(dt);
    zSmokeEmitter::update_all(dt);
}

// ---- emitters -------------------------------------------------------------------

void zSmokeEmitter::RegisterSchemas()
{
    // flags, the region (attach_to, loc, dir, scale), texture; rows and
    // columns; rate to the direction's spread and wind; the two colours.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(12), xPKRS_U16(2),  xPKRS_U32(13),
                                            xPKRS_U8(8),   xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

// The record is raw memory, so the emitter is constructed in place before the loader below fills
// it.
void zSmokeEmitter::load(void* record, xDynAsset* asset, u32 size)
{
    zSmokeEmitter* e = new (record) zSmokeEmitter();
    load(*e, *asset, size);
}

// Resets the emitter to a harmless state before looking at the size, so a truncated asset still
// leaves an object with a base type and an event handler. Its asset stays null, which is what
// update_all and cb_dispatch test to skip it.
void zSmokeEmitter::load(xBase& object, xDynAsset& dyn, unsigned long size)
{
    zSmokeEmitter& e = static_cast<zSmokeEmitter&>(object);
    const bool whole = xDynAssetCheck<asset_type>(&dyn, u32(size));
    xASSERTMSG(size < sizeof(xDynAsset) || dyn.type == xStrHash(asset_type::type_name()),
               "asset.type == xStrHash(asset_type::type_name())");
    *static_cast<xBase*>(&e) = xBase{};
    e.system_id = -1;
    e.asset = nullptr;
    e.flags = 0;
    e.emitted = 0.0f;
    if (!whole)
    {
        // Too short for its record or its links: an emitter that emits
        // nothing and passes no events on.
        if (size >= sizeof(xDynAsset))
        {
            xBaseInit(&e, &dyn.base);
        }
        e.baseType = eBaseTypeSmokeEmitter;
        e.eventFunc = cb_dispatch;
        e.linkCount = 0;
        e.link = nullptr;
        return;
    }
    e.load(*reinterpret_cast<const asset_type*>(&dyn));
}

// Keeps a pointer to the asset, which must therefore outlive the emitter, and works from a copy of
// its values. settings has to be filled before set_system and debug_reset, which read only the
// copy.
void zSmokeEmitter::load(const asset_type& a)
{
    asset = &a;
    settings = a;
    xBaseInit(this, &a.head.base);
    baseType = eBaseTypeSmokeEmitter;
    eventFunc = cb_dispatch;
    // The links lie directly behind the asset record.
    link = linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(&a + 1) : nullptr;
    set_system();
    debug_reset();
#ifdef X_DEBUG
    AddEmitterTweaks(*this);
#endif
}

// Describes the emitter's particles to the batch system. The pool type must agree with the cursor
// type UpdateParticles casts to, and the stride with smoke_particle, because both are reached
// through untyped memory. The order index is lower for smoke flagged to be behind fire.
void zSmokeEmitter::set_system()
{
    xParticleBatchSystem s{};
    s.pool_type = PGT_POS_COLOR_SIZE_UV2;
    s.rs.texture = settings.texture != 0
                       ? static_cast<RwTexture*>(xSTFindAssetOfType(settings.texture, xFourCC("RWTX")))
                       : nullptr;
    s.rs.src_blend = rwBLENDSRCALPHA;
    s.rs.dst_blend = rwBLENDINVSRCALPHA;
    s.rs.flags = ptank_pool::FLAG_ORDERED;
    s.order_group = k_XPARBATCH_ORDER_GROUP;
    s.order_index = (settings.flags & asset_type::FLAG_BEHIND_FIRE) ? 4 : 6;
    s.stride = int(sizeof(smoke_particle));
    s.update = zSmoke_internal::UpdateParticles;
    s.context = nullptr;
    system_id = batch_group.create_system(s, "zSmoke.cpp", __LINE__);
}

// Derives everything the emission needs from settings and drops any fraction of a particle still
// owed. It serves loading, tweaks and the reset event alike, so a value computed from settings
// belongs here.
void zSmokeEmitter::debug_reset()
{
    const asset_type& a = settings;
    xMat3x3 rot;
    xMat3x3Euler(&rot, &a.region.dir);
    emit_mat.right =
        xVec3{rot.right.x * a.region.scale.x, rot.right.y * a.region.scale.x, rot.right.z * a.region.scale.x};
    emit_mat.up = xVec3{rot.up.x * a.region.scale.y, rot.up.y * a.region.scale.y, rot.up.z * a.region.scale.y};
    emit_mat.at = xVec3{rot.at.x * a.region.scale.z, rot.at.y * a.region.scale.z, rot.at.z * a.region.scale.z};
    emit_mat.pos = xVec3{0.0f, 0.0f, 0.0f};
    // Shifts the box by half its size, so that random coordinates from 0 to 1 fill it around loc.
    // With scale 2 on each axis, no rotation and loc (10, 0, 0), pos becomes (9, -1, -1) and the
    // draw (0.5, 0.5, 0.5) lands on loc. pos must be zero while the corner is computed.
    const xVec3 corner = Apply(emit_mat, xVec3{-0.5f, -0.5f, -0.5f});
    emit_mat.pos = xVec3{corner.x + a.region.loc.x, corner.y + a.region.loc.y, corner.z + a.region.loc.z};
    emitted = 0.0f;
    flags = s32(a.flags);
    xMat3x3 v;
    xMat3x3Euler(&v, &a.vel_dir);
    vel_dir = v.at;
    const s32 rows = Cells(a.texture_rows), columns = Cells(a.texture_columns);
    // Rows and columns are 16 bits each: their product in 32 unsigned bits.
    const u32 frames = u32(rows) * u32(columns);
    // The largest product, 65535 * 65535, fits 32 unsigned bits but not s32, hence the cap.
    max_frame = frames > 0x7FFFFFFFu ? s32(0x7FFFFFFF) : s32(frames);
    du = 1.0f / f32(columns);
    dv = 1.0f / f32(rows);
    // Age runs from 0 to 1, so the rate is one over the lifetime and the longest life gives the
    // smallest rate. Lives of 2 to 4 seconds give rates of 0.25 to 0.5. The random draw is even in
    // the rate, not in the lifetime: its middle, 0.375, lasts about 2.7 seconds. A life of zero or
    // less counts as 1 second.
    age_rate_min = a.life_max > 0.0f ? 1.0f / a.life_max : 1.0f;
    age_rate_range = (a.life_min > 0.0f ? 1.0f / a.life_min : 1.0f) - age_rate_min;
    dr = f32(a.color_death.r) - f32(a.color_birth.r);
    dg = f32(a.color_death.g) - f32(a.color_birth.g);
    db = f32(a.color_death.b) - f32(a.color_birth.b);
    da = f32(a.color_death.a) - f32(a.color_birth.a);
}

// Skips emitters whose asset was too short as well as those switched off.
void zSmokeEmitter::update_all(f32 dt)
{
    u32 n = 0;
    zSmokeEmitter* e = Emitters(n);
    for (u32 i = 0; e != nullptr && i < n; i++)
    {
        if (e[i].asset != nullptr && (e[i].flags & asset_type::FLAG_ON))
        {
            e[i].update(dt);
        }
    }
}

// Adds this frame's share to emitted, spends the whole particles and keeps the fraction. At a rate
// of 10 and 60 frames a second, a fully granted request adds about 0.17, so a particle appears
// roughly every sixth frame.
void zSmokeEmitter::update(f32 dt)
{
    const asset_type& a = settings;
    emitted += xParticleBatchRequest(system_id, a.rate * dt, 0);
    // A rate that is no number or owes more than the batches could hold.
    if (!(emitted > 0.0f))
    {
        emitted = 0.0f;
        return;
    }
    if (emitted > 4096.0f)
    {
        emitted = 4096.0f;
    }
    s32 n = s32(emitted);
    if (n <= 0)
    {
        return;
    }
    // Paid before the particles are written, so those that find no room in the loop below are
    // dropped and not owed to the next frame.
    emitted -= f32(n);
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        // May hand out fewer records than asked for, so the loop goes on until n is used up or a
        // call yields none.
        const int k = xParticleBatchEmit(system_id, n, &mem);
        if (k == 0)
        {
            break;
        }
        smoke_particle* p = reinterpret_cast<smoke_particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            smoke_particle& r = p[i];
            r.size = a.size_min + (a.size_max - a.size_min) * U();
            r.age = 0.0f;
            r.age_rate = age_rate_min + age_rate_range * U();
            r.color = a.color_birth;
            r.dr = dr;
            r.dg = dg;
            r.db = db;
            r.da = da;
            const f32 x = U(), y = U(), z = U();
            r.loc = Apply(emit_mat, xVec3{x, y, z});
            xVec3 d = vel_dir;
            zParticleGenerator::perturb_dir(d, a.vel_dir_vary);
            const f32 speed = a.vel_min + (a.vel_max - a.vel_min) * U();
            r.vel = xVec3{d.x * speed, d.y * speed, d.z * speed};
            // Growth is relative to the birth size and spread over the whole life: size 2 with
            // growth 1.5 gains 3 and ends at 5.
            r.growth = r.size * a.growth;
            r.wind = a.wind;
            PickCell(r, a.texture_columns, a.texture_rows);
        }
        n -= k;
    }
}

// Copies the emitter's look and motion into a volume for zSmokeEmitSphere. The centre and radius
// are left for the caller to set. vel_dir is the derived direction, so the emitter must have been
// loaded completely.
void zSmokeEmitter::prepare_volume(zSmokeSphereVolume& v) const
{
    const asset_type& a = settings;
    v.size_min = a.size_min;
    v.size_max = a.size_max;
    v.life_min = a.life_min;
    v.life_max = a.life_max;
    v.vel_min = a.vel_min;
    v.vel_max = a.vel_max;
    v.growth = a.growth;
    v.vel_dir = vel_dir;
    v.vel_dir_vary = a.vel_dir_vary;
    v.wind = a.wind;
    v.color_birth = a.color_birth;
    v.color_death = a.color_death;
    v.texture_columns = a.texture_columns;
    v.texture_rows = a.texture_rows;
}

// Returns 1 whether or not the event was used. Switching off also clears the owed fraction, so the
// emitter starts afresh when switched on again.
s32 zSmokeEmitter::cb_dispatch(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeSmokeEmitter, "e.baseType == eBaseTypeSmokeEmitter");
    if (to->baseType != eBaseTypeSmokeEmitter)
    {
        return 1;
    }
    zSmokeEmitter& e = *static_cast<zSmokeEmitter*>(to);
    if (e.asset == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventOn:
        e.flags |= asset_type::FLAG_ON;
        break;
    case eEventOff:
        e.flags &= ~s32(asset_type::FLAG_ON);
        e.emitted = 0.0f;
        break;
    case eEventDebugReset:
        e.debug_reset();
        break;
    default:
        break;
    }
    return 1;
}

// Emits one burst of up to amount particles on the surface of a sphere, with no carry-over between
// calls. system_id must name a system whose records are smoke_particle, since they are written as
// that type.
void zSmokeEmitSphere(s32 system_id, const zSmokeSphereVolume& v, s32 amount)
{
    xASSERTMSG(amount > 0, "amount > 0");
    if (amount <= 0)
    {
        return;
    }
    // The request may grant less than was asked for, and a fraction of a particle is cut off.
    s32 n = s32(xParticleBatchRequest(system_id, f32(amount), 0));
    const f32 rate_min = v.life_max > 0.0f ? 1.0f / v.life_max : 1.0f;
    const f32 rate_range = (v.life_min > 0.0f ? 1.0f / v.life_min : 1.0f) - rate_min;
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(system_id, n, &mem);
        if (k == 0)
        {
            break;
        }
        smoke_particle* p = reinterpret_cast<smoke_particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            smoke_particle& r = p[i];
            r.size = v.size_min + (v.size_max - v.size_min) * Raw();
            r.age = 0.0f;
            r.age_rate = rate_min + rate_range * Raw();
            r.color = v.color_birth;
            r.dr = f32(v.color_death.r) - f32(v.color_birth.r);
            r.dg = f32(v.color_death.g) - f32(v.color_birth.g);
            r.db = f32(v.color_death.b) - f32(v.color_birth.b);
            r.da = f32(v.color_death.a) - f32(v.color_birth.a);
            const f32 angle = x2PI * Raw();
            // An even height combined with an even angle spreads the points evenly over the
            // sphere; two even angles would crowd them at the poles. At z = 0.6 the circle has 0.8
            // of the radius. The fmax keeps rounding from giving the square root a negative value.
            const f32 z = 2.0f * Raw() - 1.0f;
            const f32 ring = v.radius * std::sqrt(std::fmax(0.0f, 1.0f - z * z));
            r.loc = xVec3{v.center.x + ring * std::cos(angle), v.center.y + ring * std::sin(angle),
                          v.center.z + z * v.radius};
            xVec3 d = v.vel_dir;
            zParticleGenerator::perturb_dir(d, v.vel_dir_vary);
            const f32 speed = v.vel_min + (v.vel_max - v.vel_min) * Raw();
            r.vel = xVec3{d.x * speed, d.y * speed, d.z * speed};
            r.growth = r.size * v.growth;
            r.wind = v.wind;
            PickCell(r, v.texture_columns, v.texture_rows);
        }
        n -= k;
    }
}

// ---- particles ------------------------------------------------------------------

namespace zSmoke_internal
{
const xVec3& WindDelta()
{
    return wind_delta;
}

// Puts an array in place of the scene's emitters; null goes back to the scene. The array is not
// copied, so it must stay alive while it is set.
void SetEmitters(zSmokeEmitter* emitters, u32 count)
{
    sTestArray = emitters != nullptr;
    sTestEmitters = emitters;
    sTestCount = count;
}

// The batch callback: ages, moves and draws the records of one block and returns how many remain.
// Survivors are kept packed at the front, because the records beyond the returned count are given
// up.
int UpdateParticles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_uv2&>(pool);
    const xGlobals& g = zGlobalsGet();
    const RwCamera* cam = g.screen != nullptr ? g.screen->icam : nullptr;
    smoke_particle* p = reinterpret_cast<smoke_particle*>(records);
    int i = 0;
    while (i < count)
    {
        smoke_particle& r = p[i];
        r.age += r.age_rate * dt;
        // An expired record is replaced by the last one, which has not been updated yet, so i
        // stays where it is. The negated test also removes a record whose age is NaN.
        if (!(r.age < 1.0f))
        {
            count--;
            r = p[count];
            continue;
        }
        r.vel =
            xVec3{r.vel.x + wind_delta.x * r.wind, r.vel.y + wind_delta.y * r.wind, r.vel.z + wind_delta.z * r.wind};
        r.loc = xVec3{r.loc.x + r.vel.x * dt, r.loc.y + r.vel.y * dt, r.loc.z + r.vel.z * dt};
        // Age is the fraction of life spent, so the full growth is reached just as the particle
        // expires.
        const f32 size = r.size + r.age * r.growth;
        // Particles out of view still age and move; they merely take no place in the render pool.
        if (InView(cam, r.loc, size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i; // this record and those after it are dropped
            }
            const f32 a = r.age;
            // Fades the smoke in and out. The cubic is 0 at birth and at death and exceeds 1 in
            // between, where it is cut off: full strength lasts from about 0.18 to 0.59 of the
            // life. At age 0.1 the factor is about 0.67. It scales the alpha that itself runs from
            // the birth to the death colour.
            f32 f = 8.067227f * a - 14.789916f * a * a + 6.722689f * a * a * a;
            f = f < 1.0f ? f : 1.0f;
            const f32 alpha = f * (f32(r.color.a) + r.da * a);
            *cursor.pos = r.loc;
            *cursor.color =
                xColor_tag{Channel(r.color.r, r.dr, a), Channel(r.color.g, r.dg, a), Channel(r.color.b, r.db, a),
                           !(alpha > 0.0f) ? u8(0) : (alpha >= 255.0f ? u8(255) : u8(alpha))};
            *cursor.size = xVec2{size, size};
            cursor.uv[0] = r.uv[0];
            cursor.uv[1] = r.uv[1];
        }
        i++;
    }
    return count;
}
} // namespace zSmoke_internal
