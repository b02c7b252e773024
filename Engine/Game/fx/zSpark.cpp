/*
 * Throws bursts of sparks and glints, with an optional light flash and sound, on a timer, on an
 * event or on a direct call. Load copies the asset into the emitter's settings with angles in
 * radians, and Reset derives the running state from them. Update creates the particle systems,
 * finds the attached entity, counts down and bursts; Burst hands every route on to EmitSparks.
 * zSparkSceneEnter has to run before emitters load, because a record that is too short falls back
 * on the defaults it fills in. EmitOnce and the emit event use the systems that Update creates.
 */
#include "zSpark.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xLight.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zFXKitCommon.h"
#include "zGameCalls.h"
#include "zParticleCustom.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace
{
constexpr f32 kPi = 3.14159265f;
constexpr f32 kDegToRad = kPi / 180.0f;
// A burst late by more than this is not made up.
constexpr f32 kLatestWait = -0.0333f;

// Angles here are in degrees, as in an asset record; Load converts its own copy.
zSparkEmitterAsset sDefault{};

// Leaves out the translation, so it suits directions; MulPoint adds it for positions.
xVec3 MulRot(const xMat4x3& m, const xVec3& v)
{
    xVec3 o;
    xMat3x3RMulVec(&o, &m, &v);
    return o;
}

xVec3 MulPoint(const xMat4x3& m, const xVec3& v)
{
    xVec3 o = MulRot(m, v);
    return xVec3{o.x + m.pos.x, o.y + m.pos.y, o.z + m.pos.z};
}

// Null for a missing entity or one without a model; the callers then use the emitter's own
// position and direction.
const xMat4x3* ModelMat(const xEnt* e)
{
    return e != nullptr && e->model != nullptr ? e->model->Mat : nullptr;
}

// A right-handed frame whose at axis is `d` (unit length when d is).
void ForwardFrame(const xVec3& d, xVec3& right, xVec3& up, xVec3& at)
{
    const f32 len = zFXKit::Length(d);
    // A zero or NaN length falls back to +Z, so the division never sees a zero.
    at = len > 0.0f ? (len == 1.0f ? d : zFXKit::Scale(d, 1.0f / len)) : xVec3{0.0f, 0.0f, 1.0f};
    // The reference must not be nearly parallel to at, or the cross product would shrink towards
    // zero and could not be normalised. For at = +Z the reference is +Y, which gives right = +X
    // and up = +Y.
    const xVec3 ref = std::fabs(at.y) < 0.99f ? xVec3{0.0f, 1.0f, 0.0f} : xVec3{1.0f, 0.0f, 0.0f};
    right = zFXKit::Cross(ref, at);
    right = zFXKit::Scale(right, 1.0f / zFXKit::Length(right));
    up = zFXKit::Cross(at, right);
}

// Finite and not below zero: what the asset's times, sizes and speeds must
// be for the particle kits (a damaged package may hold anything).
f32 Safe(f32 v, f32 hi = 1.0e6f)
{
    // A NaN fails the first test and becomes 0; infinity becomes hi.
    return v > 0.0f ? (v < hi ? v : hi) : 0.0f;
}
// Unlike Safe it keeps negative values, and it turns infinities into 0 instead of the limit.
f32 Finite(f32 v)
{
    return std::isfinite(v) ? (v < 1.0e6f ? (v > -1.0e6f ? v : -1.0e6f) : 1.0e6f) : 0.0f;
}
} // namespace

void zSparkSceneEnter()
{
    zSparkEmitterAsset& a = sDefault;
    a = zSparkEmitterAsset{};
    a.head.type = xStrHash(zSparkEmitterAsset::type_name());
    a.head.version = zSparkEmitterAsset::VERSION;
    a.update_distance = 0.0f;
    a.texture = 0;
    a.flags = zSparkEmitterAsset::FLAG_INITIALLY_ON;
    a.attach_obj_id = 0;
    a.position = xVec3{0.0f, 0.0f, 0.0f};
    a.num_sparks = 20;
    a.period = 0.5f;
    a.period_rand = 0.5f;
    a.lifetime_min = 0.5f;
    a.lifetime_rand = 0.5f;
    a.yaw = 0.0f;
    a.pitch = 0.0f;
    a.dir_vary = 90.0f;
    a.velocity_min = 5.0f;
    a.velocity_rand = 2.0f;
    a.gravity = 20.0f;
    a.size_min = 0.1f;
    a.size_rand = 0.05f;
    a.glint = {0, 0.3f, 0.15f, 0.5f};
    a.light = {{1.0f, 1.0f, 1.0f, 1.0f}, 10.0f, 0.1f, 0.2f, 0.5f};
    a.soundAsset = 0;
}

void zSparkSceneExit()
{
}

const zSparkEmitterAsset& zSparkDefaultAsset()
{
    return sDefault;
}

// Takes radians and returns a unit vector. Yaw 0 and pitch 0 give +Z, a yaw of 90 degrees gives +X
// and a pitch of 90 degrees gives +Y.
xVec3 zSparkEmitDir(f32 yaw, f32 pitch)
{
    const f32 cp = std::cos(pitch);
    return xVec3{cp * std::sin(yaw), std::sin(pitch), cp * std::cos(yaw)};
}

// Gives angles in degrees, unlike an emitter's loaded settings.
void zSparkEmitterAsset::SetDefaults()
{
    *this = sDefault;
}

void zSparkEmitter::RegisterSchemas()
{
    // Every field after the head is a 32-bit word.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(33), xPKRS_Links(), xPKRS_End()};
    // The word count in the layout has to change along with the asset's fields.
    xPKRSchemaRegisterDyn(xStrHash(zSparkEmitterAsset::type_name()), layout);
}

void zSparkEmitter::Load(void* record, xDynAsset* asset, u32 size)
{
    // Constructs in memory the caller supplies, so the emitter must not be deleted here or by its
    // users.
    zSparkEmitter* e = new (record) zSparkEmitter();
    Load(*e, *asset, size);
}

void zSparkEmitter::Load(xBase& object, xDynAsset& dyn, unsigned long size)
{
    zSparkEmitter& e = static_cast<zSparkEmitter&>(object);
    const bool whole = xDynAssetCheck<zSparkEmitterAsset>(&dyn, u32(size));
    if (!whole)
    {
        // Too short for its record or its links: an emitter that is off,
        // never bursts and passes no events on.
        *static_cast<xBase*>(&e) = xBase{};
        // The base part is read only if the record is long enough to hold it.
        if (size >= sizeof(xDynAsset))
        {
            xBaseInit(&e, &dyn.base);
        }
        e.baseType = eBaseTypeSparkEmitter;
        e.eventFunc = Event;
        // Set after xBaseInit, so that no link count taken from the damaged record survives.
        e.linkCount = 0;
        e.link = nullptr;
        e.settings = sDefault;
        e.settings.flags = 0;
        // With no sparks EmitSparks returns at once, so even an emitter switched on by an event
        // stays silent.
        e.settings.num_sparks = 0;
        e.settings.attach_obj_id = 0;
        // Yaw and pitch are 0 in the defaults, so only the spread needs converting.
        e.settings.dir_vary *= kDegToRad;
        e.source = nullptr;
        e.asset = &e.settings;
        e.mSparkSystemId = -1;
        e.mGlintSystemId = -1;
        e.last_dt = 0.0f;
        e.mRenderLastEmitPoint = 0;
        e.mLastPos = xVec3{};
        e.mLastDir = xVec3{};
        e.is_active = 0;
        e.Reset();
        return;
    }
    e.Load(reinterpret_cast<const zSparkEmitterAsset*>(&dyn));
}

void zSparkEmitter::Load(const zSparkEmitterAsset* a)
{
    source = a;
    settings = *a;
    // Points at the converted copy; source keeps the untouched record.
    asset = &settings;
    xBaseInit(this, &a->head.base);
    baseType = eBaseTypeSparkEmitter;
    eventFunc = Event;
    // The links lie directly behind the asset record. linkCount is read only after xBaseInit has
    // run.
    link = linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    // Converted once, on the copy, and before Reset, which works out emit_dir from yaw and pitch.
    settings.yaw *= kDegToRad;
    settings.pitch *= kDegToRad;
    settings.dir_vary *= kDegToRad;
    mRenderLastEmitPoint = 0;
    mLastPos = xVec3{};
    mLastDir = xVec3{};
    track_entity = nullptr;
    is_active = 0;
    mSparkSystemId = -1;
    mGlintSystemId = -1;
    last_dt = 0.0f;
    Reset();
#ifdef X_DEBUG
    char branch[128];
    std::snprintf(branch, sizeof(branch), "%s|%s", "FX|Spark Emitters", zSceneGetName(this));
    (void)branch; // the per-emitter branch fills when opened in the menu
#endif
}

// Uniform between period and period + period_rand: 0.5 to 1.0 with the default settings.
f32 zSparkEmitter::NextWait() const
{
    return settings.period + settings.period_rand * zFXKit::Rand01();
}

void zSparkEmitter::Reset()
{
    if (settings.attach_obj_id != 0)
    {
        // Only requests the search; the next Update carries it out.
        should_look_for_track = 1;
        track_entity = nullptr;
    }
    else
    {
        should_look_for_track = 0;
    }
    is_on = (settings.flags & zSparkEmitterAsset::FLAG_INITIALLY_ON) != 0 ? 1 : 0;
    f32 w = NextWait();
    // A period of 0 gives a first wait of 0.01.
    w = w > 0.01f ? (w < 1000.0f ? w : 1000.0f) : 0.01f; // NaN too
    time_until_emit = w;
    sparkSound = settings.soundAsset != 0 ? xSndMgrGetSoundGroup(settings.soundAsset) : XSND_INVALID_GROUP_HANDLE;
    // Recomputed on each reset, so changed yaw and pitch take effect then.
    emit_dir = zSparkEmitDir(settings.yaw, settings.pitch);
}

void zSparkEmitter::CreateSystems()
{
    // A texture of 0 selects the default, here and for the glint.
    const u32 tex = settings.texture != 0 ? settings.texture : xStrHash(k_ZSPARK_DEFAULT_TEXTURE);
    const u32 glint = settings.glint.texture != 0 ? settings.glint.texture : k_ZSPARK_DEFAULT_GLINT_TEXTURE;
    const char* name = zSceneGetName(this);
    zParticleCustomCreateSparkSystem(mSparkSystemId, tex, name);
    zParticleCustomCreateGlintSystem(mGlintSystemId, glint, name);
}

bool zSparkEmitter::Burst(const xVec3& pos, const xVec3& dir)
{
    // Remembered even when EmitSparks emits nothing.
    mLastPos = pos;
    mLastDir = dir;
    return EmitSparks(settings, pos, dir, last_dt, mSparkSystemId, mGlintSystemId, sparkSound);
}

// With a tracked model, position is an offset in the model's space: (0, 1, 0) on an unrotated
// model at (10, 0, 0) bursts at (10, 1, 0). Without one it is used as a world position.
bool zSparkEmitter::EmitFromTrack()
{
    const xMat4x3* m = ModelMat(track_entity);
    if (m == nullptr)
    {
        return Burst(settings.position, emit_dir);
    }
    return Burst(MulPoint(*m, settings.position), MulRot(*m, emit_dir));
}

void zSparkEmitter::Update(f32 dt)
{
    // Stored even while the emitter is off, since a burst from an event or EmitOnce passes it on.
    last_dt = dt;
    if (mSparkSystemId == -1 && mGlintSystemId == -1)
    {
        CreateSystems();
    }
    // Runs before the is_on test, so an emitter that is off can still burst from its entity on an
    // emit event. The search happens once per reset, whether or not it finds anything.
    if (should_look_for_track)
    {
        xBase* b = zSceneFindObject(settings.attach_obj_id);
        // The flag is tested before the cast because the id may name an object that is not an
        // entity.
        xEnt* e = b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<xEnt*>(b) : nullptr;
        track_entity = ModelMat(e) != nullptr ? e : nullptr;
        should_look_for_track = 0;
    }
    if (!is_on)
    {
        return;
    }
    time_until_emit -= dt;
    // Negated so that a NaN is replaced too. After a long frame, 0.01 - 0.1 = -0.09 is raised to
    // -0.0333, and a wait of 0.5 then leaves 0.4667.
    if (!(time_until_emit >= kLatestWait))
    {
        time_until_emit = kLatestWait;
    }
    if (time_until_emit > 0.0f)
    {
        return;
    }
    if (EmitFromTrack())
    {
        // is_active records whether the last timed burst succeeded, so the on and off events go
        // out only when that changes. It is set before the event is sent, because the event comes
        // back to this same emitter.
        if (!is_active)
        {
            is_active = 1;
            zEntEvent(this, this, eEventEffectTurnedOn);
        }
        zEntEvent(this, this, eEventEmitted);
    }
    else if (is_active)
    {
        is_active = 0;
        zEntEvent(this, this, eEventEffectTurnedOff);
    }
    // A zero period with no randomness still waits a frame's worth: the
    // overshoot carries, the wait is at least kLatestWait below zero.
    time_until_emit += NextWait();
}

void zSparkEmitter::EmitOnce(xEnt* ent)
{
    const xMat4x3* m = ModelMat(ent);
    xASSERTMSG(ent != nullptr, "ent");
    if (ent == nullptr)
    {
        return;
    }
    // If the emitter is on, its next Update bursts as well and starts a new wait.
    time_until_emit = 0.0f;
    const bool emitted = m != nullptr ? Burst(MulPoint(*m, settings.position), MulRot(*m, emit_dir))
                                      : Burst(settings.position, emit_dir);
    if (emitted)
    {
        zEntEvent(this, this, eEventEmitted);
    }
}

// Uses pos and dir as given, without the emitter's offset or tracked entity.
void zSparkEmitter::EmitOnce(const xVec3& pos, const xVec3& dir)
{
    time_until_emit = 0.0f;
    if (Burst(pos, dir))
    {
        zEntEvent(this, this, eEventEmitted);
    }
}

bool zSparkEmitter::EmitSparks(const zSparkEmitterAsset& a, const xVec3& pos, const xVec3& dir, f32 dt, int sparkSystem,
                               int glintSystem, iSndGroupHandle sound)
{
    const s32 want = a.num_sparks > 0 ? (a.num_sparks < 10000 ? a.num_sparks : 10000) : 0;
    if (want <= 0)
    {
        return false;
    }
    const f32 granted = zParticleCustomRequestSpark(f32(want), sparkSystem);
    // The system may grant less than was asked. Fractions are dropped, so 0.8 emits nothing, and a
    // NaN counts as 0.
    const int n = granted > 0.0f ? (granted < f32(want) ? int(granted) : want) : 0;
    if (n <= 0)
    {
        return false;
    }
    // A distance of 0 means no limit.
    if (a.update_distance != 0.0f)
    {
        xASSERTMSG(a.update_distance >= 0.0f, "update_distance >= 0");
        const xMat4x3* cam = zCamGetMatrix();
        if (cam != nullptr)
        {
            const xVec3 d = zFXKit::Sub(cam->pos, pos);
            // Compares squares to save a root: a limit of 30 rejects anything above 900. The
            // negation rejects a NaN distance as well.
            if (!(zFXKit::Dot(d, d) <= a.update_distance * a.update_distance))
            {
                return false;
            }
        }
    }
    std::vector<xVec3> locs(static_cast<size_t>(n), pos);
    std::vector<xVec3> vels(static_cast<size_t>(n));
    std::vector<f32> lengths(static_cast<size_t>(n));
    // A damaged package may hold NaNs or infinities: the spread, speeds,
    // lengths and gravity are kept finite so no particle starts poisoned.
    const f32 vary = std::isfinite(a.dir_vary) ? std::fabs(a.dir_vary) : 0.0f;
    // vary is the angle between the axis and the edge of the spread, cut off at a half turn. 0
    // gives k = 1, a single direction; 90 degrees gives k = 0, a half sphere; 180 degrees gives k
    // = -1, the full sphere.
    const f32 k = std::cos(vary < kPi ? vary : kPi);
    const f32 velMin = Finite(a.velocity_min), velRand = Finite(a.velocity_rand);
    const f32 lenMin = Finite(a.glint.length_min), lenRand = Finite(a.glint.length_rand);
    const f32 lenMax = Finite(a.glint.length_max);
    const f32 gravity = Finite(a.gravity);
    xVec3 right, up, at;
    ForwardFrame(dir, right, up, at);
    for (int i = 0; i < n; i++)
    {
        const f32 ang = 2.0f * kPi * zFXKit::Rand01();
        // Equal steps in z cover equal areas of a sphere, so a uniform z between k and 1 spreads
        // the sparks evenly instead of crowding them around the axis.
        const f32 z = k + (1.0f - k) * zFXKit::Rand01();
        // Rounding could push this just below zero, where the root would be NaN.
        const f32 r2 = 1.0f - z * z;
        const f32 r = r2 > 0.0f ? std::sqrt(r2) : 0.0f;
        const f32 x = r * std::cos(ang), y = r * std::sin(ang);
        const xVec3 d =
            r == 0.0f ? zFXKit::Scale(at, z)
                      : zFXKit::Add(zFXKit::Add(zFXKit::Scale(right, x), zFXKit::Scale(up, y)), zFXKit::Scale(at, z));
        const f32 speed = velMin + velRand * zFXKit::Rand01();
        vels[size_t(i)] = zFXKit::Scale(d, speed);
        const f32 len = lenMin + lenRand * zFXKit::Rand01();
        // Caps the streak: with a maximum of 0.4, a draw of 0.3 + 0.15 gives 0.4.
        lengths[size_t(i)] = len < lenMax ? len : lenMax;
    }
    // A life of 0 would give the kits an endless age rate.
    const f32 lifeMin = Safe(a.lifetime_min) > 0.001f ? Safe(a.lifetime_min) : 0.001f;
    const f32 lifeRand = Safe(a.lifetime_rand);
    const f32 sizeMin = Safe(a.size_min), sizeRand = Safe(a.size_rand);
    // Both calls get the same positions, velocities and lifetimes, so each glint belongs to one
    // spark.
    zParticleCustomEmitSpark(locs.data(), vels.data(), n, lifeMin, lifeRand, sizeMin, sizeRand, dt, gravity,
                             sparkSystem);
    zParticleCustomEmitGlint(locs.data(), vels.data(), lengths.data(), n, lifeMin, lifeRand, sizeMin, sizeRand, lenMin,
                             lenRand, lenMax, 0.0f, dt, gravity, glintSystem);
    // Reached only when sparks were emitted, so a refused burst neither flashes nor makes a sound.
    if ((a.flags & zSparkEmitterAsset::FLAG_USE_LIGHT) != 0)
    {
        xLightFlash(pos, a.light.lightColor, a.light.radius, a.light.up, a.light.max, a.light.down);
    }
    // The handle found at reset may be invalid; try the lookup again before giving up on the
    // sound.
    if (sound == XSND_INVALID_GROUP_HANDLE && a.soundAsset != 0)
    {
        sound = xSndMgrGetSoundGroup(a.soundAsset);
    }
    if (sound != XSND_INVALID_GROUP_HANDLE)
    {
        xSndMgrPlay(sound, 0, &pos);
    }
    return true;
}

s32 zSparkEmitter::Event(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeSparkEmitter, "to->baseType == eBaseTypeSparkEmitter");
    if (to == nullptr || to->baseType != eBaseTypeSparkEmitter)
    {
        return 1;
    }
    zSparkEmitter& e = *static_cast<zSparkEmitter*>(to);
    switch (event)
    {
    case eEventOn:
        // An emitter that is already on keeps its countdown, so repeated on events cannot hold
        // back its bursts.
        if (!e.is_on)
        {
            e.is_on = 1;
            e.is_active = 0;
            e.time_until_emit = e.NextWait();
        }
        break;
    case eEventOff:
        e.is_on = 0;
        // Tells listeners only if a burst had announced the effect as on.
        if (e.is_active)
        {
            e.is_active = 0;
            zEntEvent(&e, &e, eEventEffectTurnedOff);
        }
        break;
    case eEventEmit:
        // Bursts even while off. The reset after it restarts the wait, returns is_on to the
        // asset's initial setting and asks for a new search for the entity.
        e.EmitFromTrack();
        e.Reset();
        break;
    case eEventDebugReset:
    case eEventReset:
        e.Reset();
        break;
    default:
        break;
    }
    return 1;
}

void zSparkEmitterAsset::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    struct F
    {
        const char* name;
        f32* v;
        f32 lo, hi;
    };
    constexpr f32 kHi = 100000.0f;
    // The table holds addresses inside this asset, so the asset must outlive the tweaks.
    const F fields[] = {
        {"update_distance", &update_distance, 0.0f, kHi},
        {"dir_vary", &dir_vary, 0.0f, 360.0f},
        {"period", &period, 0.0f, kHi},
        {"period_rand", &period_rand, 0.0f, kHi},
        {"lifetime_min", &lifetime_min, 0.0f, kHi},
        {"lifetime_rand", &lifetime_rand, 0.0f, kHi},
        {"size_min", &size_min, 0.0f, kHi},
        {"size_rand", &size_rand, 0.0f, kHi},
        {"velocity_min", &velocity_min, 0.0f, kHi},
        {"velocity_rand", &velocity_rand, 0.0f, kHi},
        {"gravity", &gravity, 0.0f, kHi},
        {"glint.length_min", &glint.length_min, 0.0f, kHi},
        {"glint.length_rand", &glint.length_rand, 0.0f, kHi},
        {"glint.length_max", &glint.length_max, 0.0f, kHi},
        {"light.lightColor.r", &light.lightColor.r, 0.0f, 1.0f},
        {"light.lightColor.g", &light.lightColor.g, 0.0f, 1.0f},
        {"light.lightColor.b", &light.lightColor.b, 0.0f, 1.0f},
        {"light.radius", &light.radius, 0.0f, kHi},
        {"light.up", &light.up, 0.0f, 10.0f},
        {"light.max", &light.max, 0.0f, kHi},
        {"light.down", &light.down, 0.0f, kHi},
    };
    _auto_tweak(prefix, "position", &position, nullptr, nullptr, 0, false);
    for (const F& f : fields)
    {
        _auto_tweak(prefix, f.name, f.v, f.lo, f.hi, nullptr, nullptr, 0, false);
    }
    // The upper limit matches the clamp in EmitSparks.
    _auto_tweak(prefix, "num_sparks", &num_sparks, 0, 10000, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "soundAsset", &soundAsset, 0u, 0xFFFFFFFFu, nullptr, nullptr, 0, false);
#else
    (void)prefix;
#endif
}
