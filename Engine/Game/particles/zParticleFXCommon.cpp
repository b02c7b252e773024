// The six ready-made template systems: registration with their textures
// and constants, their emission entry points, scene initialisation, and
// the two development switches that reach them and the level particles'
// render slots.

#include "zParticleFXCommon.h"

#include "RwCamera.h"
#include "RwTexture.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zCamera.h"
#include "zGameCalls.h"
#include "zScene.h"

#include <cmath>
#include <new>

// Holds the six systems as globals and turns plain effect parameters into the EmitState their
// particle policies read. Scene initialisation rebuilds the systems in place and must come before
// the scene's first emission. The first emission then reaches the system's Register, which looks
// up the texture and adds the batch system; later ones go straight to requesting and filling
// records. After that the batch update in the header moves and draws the particles without further
// calls here. The development switches sit on top and use the same entry points.
EnergyPulseSystem energy_pulse_system;
RubbleSystem rubble_system;
FlameConeSystem flame_cone_system;
SmokePuffSystem smoke_puff_system;
LavaDripSystem lava_drip_system;
SparkSystem spark_system;

namespace
{
// These match RenderWare's RwBlendFunction values. Source alpha with inverse source alpha covers
// what lies behind; source alpha with one adds light to it.
constexpr u32 kBlendOne = 2;
constexpr u32 kBlendSrcAlpha = 5;
constexpr u32 kBlendInvSrcAlpha = 6;

// The texture asset `name`; a missing one is reported once per run with
// the system's message (`reported` is the system's own flag).
RwTexture* FindTexture(const char* name, u32& hash, bool& reported, const char* message)
{
    // Zero marks a hash not yet computed. Just the hash is kept between calls: the texture is
    // looked up afresh, because a later scene may have loaded another one or none.
    if (hash == 0)
    {
        hash = xStrHash(name);
    }
    RwTexture* texture = static_cast<RwTexture*>(xSTFindAssetOfType(hash, xFourCC("RWTX")));
    if (texture == NULL && !reported)
    {
        reported = true;
        xASSERTMSG(texture != NULL, "%s", message);
    }
    // May be null; the callers then register their system without a texture.
    return texture;
}

// Two unit vectors at right angles to the unit vector d and each other.
void PlaneOf(const xVec3& d, xVec3& px, xVec3& py)
{
    // The cross product with a nearly parallel axis shrinks towards zero, so a steep d is crossed
    // with x instead of y. For d = (0, 1, 0) this gives px = (0, 0, 1) and py = (1, 0, 0).
    const xVec3 ref = std::fabs(d.y) < 0.9f ? xVec3{0.0f, 1.0f, 0.0f} : xVec3{1.0f, 0.0f, 0.0f};
    xVec3 x{ref.y * d.z - ref.z * d.y, ref.z * d.x - ref.x * d.z, ref.x * d.y - ref.y * d.x};
    const f32 l = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
    x = l > 0.0f ? xVec3{x.x / l, x.y / l, x.z / l} : xVec3{1.0f, 0.0f, 0.0f};
    px = x;
    // d cross px needs no normalising, as both are unit length and at right angles.
    py = xVec3{d.y * x.z - d.z * x.y, d.z * x.x - d.x * x.z, d.x * x.y - d.y * x.x};
}

// Normalises d. A vector too short to have a direction gives the fallback, and so does one with a
// NaN in it, because the comparison then fails.
xVec3 UnitOr(const xVec3& d, const xVec3& fallback)
{
    const f32 l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return l > 1e-6f ? xVec3{d.x / l, d.y / l, d.z / l} : fallback;
}

const xVec3 kUp{0.0f, 1.0f, 0.0f};
const xVec3 kDown{0.0f, -1.0f, 0.0f};
} // namespace

// ---- shared helpers --------------------------------------------------------------

f32 zParticleFX::Unit()
{
    // The draw is scaled in double, but rounding to f32 can still reach 1: 0xFFFFFFFF becomes
    // 1.0f. The last factor is the largest float below 1 and pulls that back under, which keeps U
    // in [0, 1).
    return f32(double(xrand_RandomInt32()) * (1.0 / 4294967296.0)) * 0.99999994f;
}

u32 zParticleFX::Draw()
{
    return xrand_RandomInt32();
}

bool zParticleFX::SphereInView(const xVec3& center, f32 radius)
{
    const xGlobals& g = zGlobalsGet();
    const RwCamera* cam = g.screen != nullptr ? g.screen->icam : nullptr;
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{center.x, center.y, center.z}, radius};
    // A sphere that merely touches the frustum counts as visible, so sprites do not vanish at the
    // screen edge while part of them still shows.
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

void zParticleSystemHelperReportTwice()
{
    // Registering twice in one scene: the first registration stays.
#ifdef X_DEBUG
    xDebug_assert2_info("Init", "zParticleSystemHelper", __LINE__, "particle_batch_id == 0xffffffff");
    xDebug_assert2("%s", "particle_batch_id == 0xffffffff");
#endif
}

bool zParticleSystemHelperOnLevelPop(void (*fn)(void*), void* arg)
{
    // The block carries no data. It exists so that freeing it with its heap level calls fn(arg),
    // and so arg must outlive that level, as the global systems do.
    void* token = xMemAlloc(gActiveHeap, XMEM_FREELINK_SIZE < 16 ? 16 : XMEM_FREELINK_SIZE, 0, eMemMgrTag_Particle, 0,
                            "zParticleSystemHelper", "Register", 0);
    // The allocator's zero-size marker is no usable block either, so it counts as a failure.
    if (token == nullptr || token == XMEM_ZERO_SIZE_PTR)
    {
        return false;
    }
    xMemAllocFreeable(token, 0, fn, arg);
    return true;
}

// ---- registration ----------------------------------------------------------------

void EnergyPulseSystem::Register()
{
    // The statics outlive the scene, so the name is hashed once per run and a missing texture is
    // reported once, although Register runs again in later scenes.
    static u32 hash = 0;
    static bool reported = false;
    RwTexture* t = FindTexture("electricity", hash, reported,
                               "The texture asset for the EnergyPulseSystem is missing.  Include texture asset "
                               "'electricity' in the level.");
    // The qualified name is needed: the Register() declared in this class hides the base overload
    // that takes the arguments.
    RegisterOnFirstEmitSystem::Register(kBlendSrcAlpha, kBlendInvSrcAlpha, ptank_pool::FLAG_BRIGHT, nullptr, t,
                                        "zParticleFXCommon:EnergyPulse", 0);
}

void RubbleSystem::Register()
{
    static u32 hash = 0;
    static bool reported = false;
    RwTexture* t = FindTexture("Rubble_Sprite", hash, reported,
                               "The texture asset for the RubbleSystem is missing.  Include texture asset "
                               "'Rubble_Sprite' in the level.");
    // Rubble is drawn opaque white, so its see-through parts come from the texture's alpha, and
    // ordinary alpha blending lets the lumps cover the background.
    RegisterOnFirstEmitSystem::Register(kBlendSrcAlpha, kBlendInvSrcAlpha, 0, nullptr, t, "zParticleFxCommon:Rubble",
                                        0);
}

void FlameConeSystem::Register()
{
    static u32 hash = 0;
    static bool reported = false;
    RwTexture* t = FindTexture("procedural_flame", hash, reported,
                               "The texture asset for the FlameConeSystem is missing.  Include texture asset "
                               "'procedural_flame' in the level.");
    // With additive blending the fade of colour and alpha multiplies: at half life both have
    // dropped from 255 to 127, and about a quarter of the starting light is added.
    RegisterOnFirstEmitSystem::Register(kBlendSrcAlpha, kBlendOne, ptank_pool::FLAG_BRIGHT, nullptr, t,
                                        "zParticleFXCommon:FireCone", 0);
}

void SmokePuffSystem::Register()
{
    static u32 hash = 0;
    static bool reported = false;
    RwTexture* t = FindTexture("Particle_cloud", hash, reported,
                               "The texture asset for the SmokePuffSystem is missing.  Include texture asset "
                               "'Particle_cloud' in the level.");
    RegisterOnFirstEmitSystem::Register(kBlendSrcAlpha, kBlendOne, 0, nullptr, t, "zParticleFXCommon:SmokePuff", 0);
}

void LavaDripSystem::Register()
{
    static u32 hash = 0;
    static bool reported = false;
    RwTexture* t = FindTexture("spark_single_muzzle", hash, reported,
                               "The texture asset for the LavaDripSystem is missing.  Include texture asset "
                               "'spark_single_muzzle' in the level.");
    RegisterOnFirstEmitSystem::Register(kBlendSrcAlpha, kBlendOne, ptank_pool::FLAG_BRIGHT, nullptr, t,
                                        "zParticleFXCommon:LavaDrip", 0);
}

void SparkSystem::Register()
{
    static u32 hash = 0;
    static bool reported = false;
    RwTexture* t = FindTexture("spark_single_muzzle", hash, reported,
                               "The texture asset for the SparkSystem is missing.  Include texture asset "
                               "'spark_single_muzzle' in the level.");
    // Shares its texture with the lava drips but keeps its own hash and report flag, so each
    // system reports a missing texture for itself.
    RegisterOnFirstEmitSystem::Register(kBlendSrcAlpha, kBlendOne, 0, nullptr, t, "zParticleFXCommon:Spark", 0);
}

// ---- scene initialisation ----------------------------------------------------------

namespace
{
// Rebuilds a global at the same address, so references to it and the pointer held by a heap-level
// callback stay good. This forgets the batch id but does not remove the batch system; run in the
// middle of a scene, it would make the next emission register a second one.
template <class T>
void Renew(T& system)
{
    system.~T();
    new (&system) T();
    system.SceneInit();
}

#ifdef X_DEBUG
bool sDrawSlots = false;
bool sEmitTemplates = false;
// Seconds until the next test round; at zero or below the next update emits.
f32 sEmitClock = 0.0f;
f32 sLavaCarry = 0.0f;

void RegisterTweaks()
{
    // Scene initialisation comes here for each scene, while the tweaks point at statics and need
    // adding once.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the D, e and b of "Debug" are such digits.
    xDebugAddTweak("Particle Emitters|\x01"
                   "Debug|Draw Render Slots",
                   &sDrawSlots, nullptr, nullptr, 0);
    xDebugAddTweak("Particle Emitters|\x01"
                   "Debug|Emit FX Templates",
                   &sEmitTemplates, nullptr, nullptr, 0);
}

xBase* DrawSlot(xBase* b, zScene*, void*)
{
    // The cast relies on the caller asking for bases of the particle system type alone.
    xParSys* s = static_cast<xParSys*>(b);
    if (s->tasset != nullptr && s->visible && s->group != nullptr && s->group->draw != nullptr &&
        s->group->m_root != nullptr)
    {
        s->group->draw(s, s->group);
    }
    return b;
}

// One of each effect at the focus, thrown up and out.
void EmitAll(const xVec3& at)
{
    const xVec3 up = kUp;
    zParticleFXCommon_EmitEnergyPulse(24.0f, xVec3{at.x, at.y + 1.0f, at.z}, up, 0.35f, 0.9f, 1.6f, 1.5f);
    zParticleFXCommon_EmitRubble(12.0f, at, up, 0.2f, 0.4f, 1.0f, 3.0f, 1.0f, -9.8f);
    zParticleFXCommon_EmitFlameCone(20.0f, at, up, 0.3f, 2.0f, 0.3f);
    zParticleFXCommon_EmitSmokePuff(10.0f, xVec3{at.x, at.y + 1.5f, at.z}, up, 0.4f, 1.5f, 0.4f);
    // Clearing the carry makes the rounds alike: half a second at 20 drips a second asks for 10.
    sLavaCarry = 0.0f;
    zParticleFXCommon_EmitLavaDrip(sLavaCarry, xVec3{at.x, at.y + 2.5f, at.z}, kDown, 0.5f);
    zParticleFXCommon_EmitSparks(16.0f, xVec3{at.x, at.y + 0.5f, at.z}, up, 0.12f, 0.8f, 4.0f, 2.0f, 0.6f, -9.8f);
}
#endif
} // namespace

void zParticleFXCommon_SceneInit()
{
    Renew(energy_pulse_system);
    Renew(rubble_system);
    Renew(flame_cone_system);
    Renew(smoke_puff_system);
    Renew(lava_drip_system);
    Renew(spark_system);
#ifdef X_DEBUG
    RegisterTweaks();
    // A clock at zero makes the first update of the scene emit at once if the switch is on.
    sEmitClock = 0.0f;
#endif
}

// ---- emission ----------------------------------------------------------------------

void zParticleFXCommon_EmitEnergyPulse(f32 count, const xVec3& pos, const xVec3& dir, f32 radius, f32 life, f32 dist,
                                       f32 cone)
{
    zEnergyPulseParticle::EmitState s{};
    s.radius = radius;
    s.start = pos;
    s.life = life;
    s.life_rand = 0.25f * life;
    s.dist = dist;
    s.dist_rand = 0.25f * dist;
    // dir must be unit length before PlaneOf, which builds its axes on that. travel_dir stays zero
    // here, because the emitter policy fills it for each particle.
    s.dir = UnitOr(dir, kUp);
    PlaneOf(s.dir, s.plane_x, s.plane_y);
    s.out = cone;
    // With no random part the particles share one opening, which is what makes a ring. A cone of
    // 1.5 leans them about 56 degrees away from dir.
    s.out_rand = 0.0f;
    energy_pulse_system.emit(count, s);
}

void zParticleFXCommon_EmitRubble(f32 count, const xVec3& pos, const xVec3& dir, f32 radius_start, f32 radius_end,
                                  f32 life, f32 vel, f32 vel_rand, f32 gravity)
{
    zRubbleParticle::EmitState s{};
    s.radius_start = radius_start;
    s.radius_end = radius_end;
    s.vel = vel;
    s.vel_rand = vel_rand;
    s.start = pos;
    s.life = life;
    s.life_rand = 0.25f * life;
    s.gravity = gravity;
    s.dir = UnitOr(dir, kUp);
    PlaneOf(s.dir, s.plane_x, s.plane_y);
    // The opening is a tangent, so 0.35 to 0.7 means about 19 to 35 degrees from dir.
    s.out = 0.35f;
    s.out_rand = 0.35f;
    rubble_system.emit(count, s);
}

namespace
{
zFlameConeParticle::EmitState ConeState(const xVec3& pos, const xVec3& dir, f32 radius, f32 grow, f32 length, f32 life,
                                        f32 life_rand, f32 spread, f32 grey, f32 alpha)
{
    zFlameConeParticle::EmitState s{};
    s.radius_start = radius;
    s.radius_end = radius * grow;
    s.start = pos;
    s.life = life;
    s.life_rand = life_rand;
    // Divides by the mean life, so `length` is the average reach. For a length of 2 and a life of
    // 0.5 + 0.25 x U the speed is 2 / 0.625 = 3.2, and particles travel between 1.6 and 2.4.
    s.vel = length / (life + 0.5f * life_rand);
    s.vel_rand = 0.0f;
    s.initial_color = grey;
    s.initial_alpha = alpha;
    s.dir = UnitOr(dir, kUp);
    s.dir_random = spread;
    return s;
}
} // namespace

void zParticleFXCommon_EmitFlameCone(f32 count, const xVec3& pos, const xVec3& dir, f32 radius, f32 length, f32 spread)
{
    flame_cone_system.emit(count, ConeState(pos, dir, radius, 2.5f, length, 0.5f, 0.25f, spread, 255.0f, 255.0f));
}

void zParticleFXCommon_EmitSmokePuff(f32 count, const xVec3& pos, const xVec3& dir, f32 radius, f32 length, f32 spread)
{
    // Same particle type as the flame, but slower to fade: the mean life is 1.25 s, so a length of
    // 1.5 gives a speed of 1.2.
    smoke_puff_system.emit(count, ConeState(pos, dir, radius, 3.0f, length, 1.0f, 0.5f, spread, 160.0f, 192.0f));
}

void zParticleFXCommon_EmitLavaDrip(f32& emit_remaining, const xVec3& pos, const xVec3& dir, f32 dt)
{
    const int id = lava_drip_system.ensure_registered();
    // Written as a negation so that a NaN dt is turned away too. The carry is left as it was.
    if (id < 0 || !(dt > 0.0f))
    {
        return;
    }
    // Emits by hand instead of through emit(), which would drop the fraction. At 60 frames a
    // second a fully granted request adds about 0.33, so a drip falls roughly every third frame.
    emit_remaining += xParticleBatchRequest(id, 20.0f * dt, 0);
    const int n = int(emit_remaining);
    if (n <= 0)
    {
        return;
    }
    emit_remaining -= f32(n);
    zLavaDripParticle::EmitState s{};
    s.radius_start = 0.15f;
    s.radius_end = 0.05f;
    s.start = pos;
    s.life = 0.8f;
    s.life_rand = 0.4f;
    s.vel = 2.0f;
    s.vel_rand = 1.0f;
    s.dir = UnitOr(dir, kDown);
    s.dir_random = 0.15f;
    // The request above already counted these.
    unsigned char* mem = nullptr;
    int left = n;
    while (left > 0)
    {
        // One call may hand out fewer records than asked for, so the loop goes on until n are
        // filled.
        const int k = xParticleBatchEmit(id, left, &mem);
        if (k <= 0 || mem == nullptr)
        {
            // Without memory the remaining drips are given up, and the fraction with them.
            emit_remaining = 0.0f;
            break;
        }
        for (int j = 0; j < k; j++)
        {
            // The record's constructor zeroes the whole 64-byte slot before the policies fill in
            // their fields.
            auto* r = new (mem + j * k_ZPARTICLE_RECORD_BYTES) LavaDripSystem::record_type();
            zLavaDripParticle::EmitState c = s;
            r->particle.emit(c);
        }
        left -= k;
    }
}

void zParticleFXCommon_EmitSparks(f32 count, const xVec3& pos, const xVec3& dir, f32 radius, f32 life, f32 vel,
                                  f32 vel_rand, f32 spread, f32 gravity)
{
    zSparkParticle::EmitState s{};
    s.radius = radius;
    s.vel = vel;
    s.vel_rand = vel_rand;
    s.start = pos;
    s.life = life;
    s.life_rand = 0.5f * life;
    // The signed acceleration itself; the mover halves it. At -9.8, a spark thrown straight up at
    // 4 peaks after about 0.41 s, 0.82 above its start.
    s.gravity = gravity;
    s.dir = UnitOr(dir, kUp);
    s.dir_random = spread;
    spark_system.emit(count, s);
}

// ---- development switches ----------------------------------------------------------

void zParticleFXCommon_DebugUpdate(f32 dt)
{
#ifdef X_DEBUG
    if (!sEmitTemplates)
    {
        // Held at zero while off, so switching on emits at the next update.
        sEmitClock = 0.0f;
        return;
    }
    sEmitClock -= dt;
    if (sEmitClock > 0.0f)
    {
        return;
    }
    // Adding the second instead of setting it carries the overshoot: a clock of 0.01 and a dt of
    // 0.03 leave 0.98, which keeps the average rate at one round a second.
    sEmitClock += 1.0f;
    if (sEmitClock < 0.0f)
    {
        // After a frame longer than a second the clock would still be negative and rounds would
        // follow frame after frame to catch up; this starts a fresh second instead.
        sEmitClock = 1.0f;
    }
    EmitAll(cameraLookAt);
#else
    (void)dt;
#endif
}

void zParticleFXCommon_DebugRender()
{
#ifdef X_DEBUG
    if (sDrawSlots)
    {
        // The type filter is what makes the cast in DrawSlot valid.
        zSceneForAllBase(DrawSlot, eBaseTypeParticleSystem, nullptr);
    }
#endif
}

bool zParticleFXCommon_DebugDrawSlots()
{
#ifdef X_DEBUG
    return sDrawSlots;
#else
    // A constant answer in release builds, so callers need no X_DEBUG test of their own.
    return false;
#endif
}

bool zParticleFXCommon_DebugEmitTemplates()
{
#ifdef X_DEBUG
    return sEmitTemplates;
#else
    return false;
#endif
}
