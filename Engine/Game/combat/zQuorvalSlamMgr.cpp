/*
 * Runs ring-shaped ground shockwaves from a pool of reusable slam objects. Constructing a slam
 * takes a slot through GetMem, which marks it as pending so that the constructor can link itself
 * into the used list through Adopt. StartSlam then restarts the first idle object in that list,
 * and Start deals the damage, places the decal and queues the waves. After that, Update releases
 * queued waves one by one, moves and ages them, and idles the slam once nothing in it is alive,
 * while Render draws the enabled waves as triangle strips. A slam keeps a pointer to its
 * configuration and writes burst timers into it, so the configuration must outlive the run.
 */
#include "zQuorvalSlamMgr.h"

#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xCameraFX.h"
#include "xCollide.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xIM.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xRand.h"
#include "xSceneRay.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xSurface.h"
#include "xstransvc.h"
#include "zBomb.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zPlayer.h"
#include "zSurface.h"

#include <cmath>
#include <cstdint>
#include <new>

// Used by slams started with a null configuration, which therefore all share its centre-burst
// position and timers.
zQuorvalSlam::config zQuorvalSlam::default_config;
f32 zQuorvalSlam::shake_time = 0.25f;
f32 zQuorvalSlam::shake_mag = 2.0f;
f32 zQuorvalSlam::shake_cycle_max = 0.01f;
f32 zQuorvalSlam::shake_rot_mag = 0.05f;
f32 zQuorvalSlam::shake_radius = 0.0f;

namespace
{
constexpr f32 k_PI = 3.14159265f;
constexpr f32 k_2PI = 6.28318531f;
// Slots made at the first allocation.
constexpr s32 k_FIRST_SLOTS = 4;
// No emission loop hands out more than this in one update, whatever the
// configuration's rates.
constexpr s32 k_MAX_EMIT_PER_UPDATE = zQuorvalSlam::k_MAX_PARTICLES;
// Passed both to the ground ray in FindDecalSpot, as a u8, and to xDecal::emit, so the ray and the
// decal work with the same value; it must stay within 8 bits.
constexpr u32 k_DECAL_CHECK = 0x46;

// Alpha of each layer of a wave, rim to centre.
constexpr u8 k_LAYER_ALPHA[zQuorvalSlam::k_WAVE_LAYERS] = {0, 128, 255, 200, 160, 120, 80, 40, 0};

// The crack decal's colour and scale over its life: the alpha jumps to 0.8
// and fades back to 0.
const f32 k_DECAL_CURVE[3 * 7] = {
    0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.01f, 1.0f, 1.0f, 1.0f,
    0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f,  1.0f, 1.0f,
};

// The free slots are raw memory, linked through their first bytes.
struct FreeSlot
{
    // Valid only while the slot is free: the object built in the slot overwrites these bytes.
    FreeSlot* next;
};

// Static storage for the one manager, so creating it takes nothing from the heap and Get can build
// a new one in the same bytes after Remove.
alignas(zQuorvalSlamMgr) unsigned char sMgrMemory[sizeof(zQuorvalSlamMgr)];
// Null until the first Get and again after Remove; the list functions below treat null as having
// no slams.
zQuorvalSlamMgr* sMgr = nullptr;

RwTexture* FindTexture(const char* name)
{
    return static_cast<RwTexture*>(xSTFindAssetOfType(xStrHash(name), xFourCC("RWTX")));
}

f32 Length(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A point of the slam's own frame in the world: rotation and scale, then
// position.
xVec3 ToWorld(const xMat4x3& m, const xVec3& p)
{
    return xVec3{m.right.x * p.x + m.up.x * p.y + m.at.x * p.z + m.pos.x,
                 m.right.y * p.x + m.up.y * p.y + m.at.y * p.z + m.pos.y,
                 m.right.z * p.x + m.up.z * p.y + m.at.z * p.z + m.pos.z};
}

// Leaves out the position, since a velocity must not depend on where the slam is. The matrix scale
// still applies, so a slam scaled by 2 also spreads twice as fast.
xVec3 ToWorldDir(const xMat4x3& m, const xVec3& v)
{
    return xVec3{m.right.x * v.x + m.up.x * v.y + m.at.x * v.z, m.right.y * v.x + m.up.y * v.y + m.at.y * v.z,
                 m.right.z * v.x + m.up.z * v.y + m.at.z * v.z};
}

// velAdd + velMul * (u - 0.5) on each axis.
xVec3 RandomVel(const xVec3& add, const xVec3& mul)
{
    // Each axis takes its own draw, centred on velAdd: with add 8 and mul 4, a draw of 0 gives 6,
    // 0.5 gives 8 and 1 gives 10.
    return xVec3{add.x + mul.x * (xurand() - 0.5f), add.y + mul.y * (xurand() - 0.5f),
                 add.z + mul.z * (xurand() - 0.5f)};
}

f32 SizeRate(f32 startSize, f32 endSize, f32 plife)
{
    return plife != 0.0f ? (endSize - startSize) / plife : endSize - startSize;
}

void SetVertex(RxObjSpace3DVertex& v, const xVec3& p, f32 u, f32 tv, u8 alpha)
{
    // Clears the whole vertex first, so members not set below hold zero instead of stack
    // leftovers.
    v = RxObjSpace3DVertex{};
    v.objVertex = RwV3d{p.x, p.y, p.z};
    v.color = RwRGBA{255, 255, 255, alpha};
    v.u = u;
    v.v = tv;
}
} // namespace

// ---- configuration -------------------------------------------------------------------------------

void zQuorvalSlam::config::SetDefaults()
{
    num_waves = 3;
    RwTexture* wave = FindTexture("QuorvalSlamShockwave");
    // The raster is taken out once here because Render binds a raster, not a texture; a missing
    // texture leaves it null and Render then skips the bind.
    textureRaster = wave != nullptr ? RwTextureGetRaster(wave) : nullptr;
    particleTex = FindTexture("QuorvalSlamDust");
    decalDefault = FindTexture("WallCrackDecal");
    // By default all three decal textures are the same, so the surface test in Start changes the
    // look only for configurations that set them apart.
    decalConcrete = decalDefault;
    decalDirt = decalDefault;
    use_scroll = true;
    shake_camera = false;
    gravity = 9.8f;
    start_alpha = 1.0f;
    genParTime = 0.01f;
    delta_rot = 10.0f;
    decal_size = 4.5f;

    center.pos = xVec3{0.0f, 0.0f, 0.0f};
    center.velMul = xVec3{4.0f, 4.0f, 4.0f};
    center.velAdd = xVec3{0.0f, 8.0f, 0.0f};
    center.plife = 0.6f;
    center.pfadetime = 0.3f;
    center.timeInit = 1.3f;
    center.time = 0.0f;
    center.genTimeInit = 0.01f;
    center.genTime = 0.0f;
    center.radius = 1.0f;
    center.startSize = 0.3f;
    center.endSize = 0.4f;
    center.decalTime = 10.0f;
    center.enable = 0;

    waveParams.velMul = xVec3{1.0f, 1.0f, 1.0f};
    waveParams.velAdd = xVec3{0.0f, 1.5f, 0.0f};
    waveParams.life = 0.3f;
    waveParams.plife = 0.4f;
    waveParams.pfadetime = 0.1f;
    waveParams.speed = 160.0f;
    waveParams.fadetime = 1.0f;
    waveParams.gentime = 0.038f;
    waveParams.parGenProb = 0.2f;
    waveParams.startSize = 0.4f;
    waveParams.endSize = 0.6f;
    waveParams.height = 1.0f;
    waveParams.scrollSpeed = 0.07f;
}

// Registers tweaks only when X_DEBUG is defined; otherwise the void casts just keep the unused
// parameters from raising warnings.
void zQuorvalSlam::AddTweaks(const char* prefix, config& c)
{
#ifdef X_DEBUG
    _auto_tweak(prefix, "slam->use_scroll", &c.use_scroll, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->shake_camera", &c.shake_camera, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->gravity", &c.gravity, -1000.0f, 1000.0f, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->delta_rot", &c.delta_rot, 0.0f, 1000.0f, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->start_alpha", &c.start_alpha, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->genParTime", &c.genParTime, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->num_waves", &c.num_waves, 0, k_MAX_WAVES, nullptr, nullptr, 0, true);
    struct FloatTweak
    {
        const char* name;
        f32* v;
    };
    // Fields that share the range 0 to 1000 go through a table; the ones registered singly above
    // mostly need other limits.
    const FloatTweak floats[] = {
        {"slam->waveParams.height", &c.waveParams.height},
        {"slam->waveParams.life", &c.waveParams.life},
        {"slam->waveParams.speed", &c.waveParams.speed},
        {"slam->waveParams.fadetime", &c.waveParams.fadetime},
        {"slam->waveParams.gentime", &c.waveParams.gentime},
        {"slam->waveParams.scrollSpeed", &c.waveParams.scrollSpeed},
        {"slam->waveParams.plife", &c.waveParams.plife},
        {"slam->waveParams.pfadetime", &c.waveParams.pfadetime},
        {"slam->waveParams.startSize", &c.waveParams.startSize},
        {"slam->waveParams.endSize", &c.waveParams.endSize},
    };
    for (const FloatTweak& t : floats)
    {
        _auto_tweak(prefix, t.name, t.v, 0.0f, 1000.0f, nullptr, nullptr, 0, true);
    }
    _auto_tweak(prefix, "slam->waveParams.velMul", &c.waveParams.velMul, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->waveParams.velAdd", &c.waveParams.velAdd, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->center.enable", &c.center.enable, 0u, 1u, nullptr, nullptr, 0, true);
    const FloatTweak centre[] = {
        {"slam->center.decalTime", &c.center.decalTime},
        {"slam->center.timeInit", &c.center.timeInit},
        {"slam->center.genTimeInit", &c.center.genTimeInit},
        {"slam->center.radius", &c.center.radius},
        {"slam->center.plife", &c.center.plife},
        {"slam->center.pfadetime", &c.center.pfadetime},
        {"slam->center.startSize", &c.center.startSize},
        {"slam->center.endSize", &c.center.endSize},
    };
    for (const FloatTweak& t : centre)
    {
        _auto_tweak(prefix, t.name, t.v, 0.0f, 1000.0f, nullptr, nullptr, 0, true);
    }
    _auto_tweak(prefix, "slam->center.velMul", &c.center.velMul, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "slam->center.velAdd", &c.center.velAdd, nullptr, nullptr, 0, true);
    // These point at class statics, not at members of c, so a change affects every slam that
    // shakes, whatever its configuration.
    const FloatTweak shake[] = {
        {"shake_time", &shake_time},       {"shake_mag", &shake_mag},       {"shake_cycle_max", &shake_cycle_max},
        {"shake_rot_mag", &shake_rot_mag}, {"shake_radius", &shake_radius},
    };
    for (const FloatTweak& t : shake)
    {
        _auto_tweak(prefix, t.name, t.v, 0.0f, 10.0f, nullptr, nullptr, 0, true);
    }
#else
    (void)prefix;
    (void)c;
#endif
}

// ---- one slam -------------------------------------------------------------------------------------

void* zQuorvalSlam::operator new(std::size_t size) noexcept
{
    // GetMem also records the slot as pending, which is how the constructor that runs next on this
    // memory gets linked.
    return zQuorvalSlamMgr::GetMem(size);
}

zQuorvalSlam::zQuorvalSlam()
    : prev(nullptr), next(nullptr), cfg(nullptr), owner(nullptr), hitSource(zHS_QUORVALSLAM_LEVEL1), wave{}, startMat{},
      scaleOfEffect(1.0f), isFirstPass(true), isActive(false), isFinished(false), isCulled(false), particles{},
      waveTimer(0.0f), nextWave(0), texScroll(0.0f), cullFade(1.0f), curve{}, ec{}, sound(0), hitPoints(0),
      hitRadius(0.0f)
{
    // A slam built anywhere but in the pending slot is not linked, so the manager never starts,
    // updates or draws it.
    zQuorvalSlamMgr::Adopt(this);
    for (const WaveParticle& p : particles)
    {
        // Holds because WaveParticle is aligned and padded to 16 bytes and GetMem allocates on
        // 16-byte boundaries; a change to either would trip this.
        xASSERT((std::uintptr_t(&p.pos) & 0xf) == 0);
        (void)p;
    }
    // Runs for every slam built, so the textures are looked up again among the assets loaded at
    // that moment, and values changed earlier in default_config are replaced.
    default_config.SetDefaults();
    AddTweaks("FX|Quorvalslam|", default_config);
}

// One-time setup for each object, run by whichever comes first, Update or Start; clearing
// isFirstPass keeps it from running again.
void zQuorvalSlam::Init()
{
    isFirstPass = false;
    // Three keys of seven numbers: a time, then six values, the fourth of which is the alpha. The
    // alpha is 0 at time 0, 0.8 at 0.01 and 0 again at 1.
    curve.reset(6, k_DECAL_CURVE, 3);
    ec.owner = xFourCC("SLAM");
    ec.flags = 8;
    ec.priority = 0;
    ec.blend_mode = 0;
    ec.uv[0] = xVec2{0.0f, 0.0f};
    ec.uv[1] = xVec2{1.0f, 1.0f};
    // Points into this object, so a slam must stay at its address; the deleted copy operations
    // help to keep it there.
    ec.curve = &curve;
    sound = xSndMgrGetSoundGroup(xStrHash("QuorvalslamGroup"));
}

// Bounds every index into wave[]: a num_waves of 5 counts as 3, -1 as 0, and a slam without a
// configuration has none.
s32 zQuorvalSlam::WaveCount() const
{
    const s32 n = cfg != nullptr ? cfg->num_waves : 0;
    return n < 0 ? 0 : (n > k_MAX_WAVES ? k_MAX_WAVES : n);
}

// Casts a short ray straight down and builds a decal frame above the hit. mat is written only on
// success, so callers must not read it after a false.
bool zQuorvalSlam::FindDecalSpot(const xVec3& centre, xMat4x3& mat)
{
    xScene* sc = globals.sceneCur;
    if (sc == nullptr)
    {
        return false;
    }
    xRay3 ray = {};
    ray.origin = xVec3{centre.x, centre.y + 0.25f, centre.z};
    ray.dir = xVec3{0.0f, -1.0f, 0.0f};
    ray.min_t = 0.0f;
    ray.max_t = 0.5f;
    ray.flags = XRAY3_USE_MIN | XRAY3_USE_MAX;
    xCollis coll = {};
    coll.flags = k_HIT_CALC_DIST | k_HIT_CALC_NORM;
    xRayHitsSceneFlags(sc, &ray, &coll, XENT_COLLTYPE_PLYR, u8(k_DECAL_CHECK));
    if (!(coll.flags & k_HIT_IT))
    {
        return false;
    }
    // A random turn about the vertical keeps repeated cracks from looking alike. For any angle,
    // right cross up equals at, which points down into the ground.
    const f32 a = k_2PI * xurand();
    mat = xMat4x3{};
    mat.right = xVec3{std::cos(a), 0.0f, std::sin(a)};
    mat.up = xVec3{-std::sin(a), 0.0f, std::cos(a)};
    mat.at = xVec3{0.0f, -1.0f, 0.0f};
    // The frame sits 0.25 above the ground that was hit: with the centre and the ground at y 10,
    // the ray starts at 10.25, travels 0.25, and the result is 10.25.
    mat.pos = xVec3{ray.origin.x, ray.origin.y - coll.dist + 0.25f, ray.origin.z};
    return true;
}

// Restarts this object from any earlier run, so whatever a previous slam may have left behind has
// to be reset here.
void zQuorvalSlam::Start(const xMat4x3& m, f32 radius, s16 points, config* c, xEnt* from, bool drawDecal,
                         zHitSource source)
{
    if (isFirstPass)
    {
        // Started before its first update: made ready now.
        Init();
    }
    owner = from;
    cfg = c != nullptr ? c : &default_config;
    hitRadius = radius;
    hitPoints = points;
    hitSource = source;
    startMat = m;
    // The product of the three axis lengths, so it grows with volume: a uniform scale of 2 gives
    // 8. It only shortens the particle interval in StartWave.
    scaleOfEffect = Length(m.right) * Length(m.up) * Length(m.at);
    // Written as a negated comparison so that NaN is caught along with tiny values; the floor
    // keeps the division in StartWave away from zero.
    if (!(scaleOfEffect >= 0.001f))
    {
        scaleOfEffect = 0.001f;
    }
    // Needed because Reset only idles a slam: waves that were still running then remain enabled
    // and would reappear.
    for (Wave& w : wave)
    {
        w.enabled = false;
    }

    // Zero makes the next UpdateWaves release the first wave at once.
    waveTimer = 0.0f;
    nextWave = WaveCount();
    // The centre burst's place and timers live in the configuration.
    cfg->center.pos = m.pos;
    // Refilled even when the burst is disabled; UpdateWaves checks enable before using it.
    cfg->center.time = cfg->center.timeInit;

    xMat4x3 decalMat;
    // The test order matters: decalMat is uninitialised until FindDecalSpot succeeds, and the ray
    // is skipped when no decal is wanted.
    if (drawDecal && FindDecalSpot(m.pos, decalMat))
    {
        ec.max_dist = 0.5f;
        ec.life = cfg->center.decalTime;
        ec.size = xVec2{cfg->decal_size, cfg->decal_size};
        ec.texture = cfg->decalDefault;
        // The texture follows the floor under the first player, whoever owns the slam. Without a
        // player, a floor or surface properties, decalDefault stays.
        const zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
        const xSurface* floor = player != nullptr ? player->floor_surface : nullptr;
        if (floor != nullptr && floor->moprops != nullptr)
        {
            const zSurfaceAsset* a = zSurfaceGetAsset(floor);
            // Only surf_type 6 selects decalDirt; any other type, or a missing asset, selects
            // decalConcrete.
            ec.texture = a != nullptr && a->surf_type == 6 ? cfg->decalDirt : cfg->decalConcrete;
        }
        xDecal::emit(ec, decalMat, k_DECAL_CHECK);
    }

    if (cfg->shake_camera)
    {
        xCameraFXShake(shake_time, shake_mag, shake_cycle_max, shake_rot_mag, shake_radius, &m.pos, nullptr, true);
    }
    xSndMgrPlay(sound);
    isActive = true;

    // The damage is dealt once, now; the waves hurt nothing.
    if (hitPoints != 0)
    {
        zBomb::sphere_damage(owner, m.pos, hitRadius, 0, hitPoints, 6.0f, 10.0f, hitSource, zHT_GENERAL);
    }
}

void zQuorvalSlam::Update(f32 dt)
{
    // Slams are always seen.
    cullFade = 1.0f;
    isCulled = false;
    if (isFirstPass)
    {
        Init();
    }
    if (!isActive)
    {
        return;
    }
    // Assumed finished until UpdateParticles or UpdateWaves meets something alive and clears the
    // flag. A queued wave or a running centre burst does not clear it, so gentime has to stay
    // below a wave's life for later waves to appear.
    isFinished = true;
    UpdateParticles(dt);
    UpdateWaves(dt);
    if (isFinished)
    {
        isActive = false;
    }
}

// Fills the wave array from the top: with three waves the slots are 2, 1, 0. The caller must make
// sure that nextWave is above 0.
void zQuorvalSlam::StartWave()
{
    nextWave--;
    const s32 w = nextWave;
    Wave& wv = wave[w];
    const wave_config& p = cfg->waveParams;
    // Counts 1, 2, 3 in order of release, and each later wave is slower: at speed 160, out is
    // 7.25, then 6.5, then 5.75, so a later ring does not catch the one before it.
    const f32 k = f32(WaveCount() - w);
    const f32 h = p.height;
    const f32 out = 0.05f * (p.speed - 15.0f * k);
    for (s32 i = 0; i < k_WAVE_LAYERS; i++)
    {
        // Steps of 10 degrees, from 0 at the outer layer to 80 at the inner one, trace the curved
        // profile of the wave.
        const f32 a = f32(i) * 0.17453293f;
        for (s32 j = 0; j < k_WAVE_POINTS; j++)
        {
            // One nineteenth of a full turn, so point 19 is at the same angle as point 0 and the
            // strip runs all the way round. Changing k_WAVE_POINTS means changing this step.
            const f32 b = f32(j) * 0.33069396f;
            const f32 fj = f32(j);
            // A small offset that makes the ring slightly uneven: 0.01 at point 0, 0.065 at point
            // 10 and 0.029 at point 19.
            const f32 r = 0.01f + 0.01f * fj - 0.0005f * fj * (fj - 1.0f);
            // At height 1, layer 0 lies about 1 out and 1 up, while layer 8 lies about 0.17 out
            // and only 0.015 up: the rim stands high and the inside is near the ground.
            const f32 R = h * std::cos(a) + r;
            const xVec3 pos{-R * std::sin(b), h - h * std::sin(a), -R * std::cos(b)};
            // All layers spread at the same speed, but the inner ones climb faster: 0 for layer 0
            // up to 0.72 for layer 8.
            const xVec3 vel{-out * std::sin(b), 0.01f * f32(i) * f32(i + 1), -out * std::cos(b)};
            // Stored in world space, so UpdateWaves can move the points without the matrix.
            wv.layer[i].point[j].pos = ToWorld(startMat, pos);
            wv.layer[i].point[j].vel = ToWorldDir(startMat, vel);
        }
    }
    wv.enabled = true;
    wv.life = p.life;
    wv.particleGenTime = 0.0f;
    wv.particleGenDeltaTime = cfg->genParTime / scaleOfEffect;
}

void zQuorvalSlam::UpdateWaves(f32 dt)
{
    const wave_config& p = cfg->waveParams;
    if (nextWave > 0)
    {
        // The exact comparison works because the countdown below is clamped to exactly 0. A wave
        // starts on the update after that: with gentime 0.038 and dt 0.0167, a wave released on
        // update 1 is followed by the next on update 5.
        if (waveTimer == 0.0f)
        {
            StartWave();
            waveTimer = p.gentime;
        }
        else
        {
            waveTimer -= dt;
            // A NaN or infinite timer is also reset, since it would otherwise never reach 0 and
            // hold back the remaining waves.
            if (waveTimer < 0.0f || !std::isfinite(waveTimer))
            {
                waveTimer = 0.0f;
            }
        }
    }

    const s32 count = WaveCount();
    for (s32 w = 0; w < count; w++)
    {
        Wave& wv = wave[w];
        if (!wv.enabled)
        {
            continue;
        }
        isFinished = false;
        const f32 f = p.life > 0.0f ? wv.life / p.life : 0.0f;
        // fadetime is a fraction of the life, not seconds. At 1.0 the wave fades throughout, so
        // half its life left gives alpha 0.5; at 0.25 it stays full until a quarter is left. A
        // fadetime of 0 never reaches the division while f is not negative.
        wv.alpha = f < p.fadetime ? cullFade * f / p.fadetime : cullFade;
        for (WaveLayer& layer : wv.layer)
        {
            for (Point& pt : layer.point)
            {
                pt.pos.x += pt.vel.x * dt;
                pt.pos.y += pt.vel.y * dt;
                pt.pos.z += pt.vel.z * dt;
            }
        }
        wv.life -= dt;
        if (wv.life <= 0.0f)
        {
            wv.enabled = false;
        }
        // A rate of 0 or less (or one too fine to count) emits nothing.
        wv.particleGenTime -= dt;
        if (wv.particleGenDeltaTime > 0.0f)
        {
            // Catches up on every interval that passed in this update: from a timer of 0, a dt of
            // 0.0167 with an interval of 0.01 runs twice and leaves 0.0033.
            for (s32 n = 0; wv.particleGenTime < 0.0f && n < k_MAX_EMIT_PER_UPDATE; n++)
            {
                // The remainder keeps the index in range even for a draw of exactly 1, where 9
                // would otherwise be one past the last layer.
                const Point& src =
                    wv.layer[s32(9.0f * xurand()) % k_WAVE_LAYERS].point[s32(20.0f * xurand()) % k_WAVE_POINTS];
                const xVec3 pos{src.pos.x + 0.2f * xurand(), src.pos.y + 0.2f * xurand(), src.pos.z + 0.2f * xurand()};
                GenerateParticle(pos, RandomVel(p.velAdd, p.velMul), p.startSize,
                                 SizeRate(p.startSize, p.endSize, p.plife), p.plife, p.pfadetime,
                                 255.0f * cfg->start_alpha);
                wv.particleGenTime += wv.particleGenDeltaTime;
            }
        }
        // Drops time still owed when the cap stopped the loop, so it does not pile up over later
        // updates; the negated test also clears NaN.
        if (!(wv.particleGenTime >= 0.0f))
        {
            wv.particleGenTime = 0.0f;
        }
    }

    center_config& c = cfg->center;
    if (c.enable != 0 && c.time > 0.0f)
    {
        c.genTime -= dt;
        if (c.genTimeInit > 0.0f)
        {
            for (s32 n = 0; c.genTime < 0.0f && n < k_MAX_EMIT_PER_UPDATE; n++)
            {
                const f32 a = k_2PI * xurand();
                // The same angle with a separate draw for each axis scatters points level with the
                // centre and, for draws up to 1, within the radius.
                const xVec3 pos{c.pos.x + c.radius * std::sin(a) * xurand(), c.pos.y,
                                c.pos.z + c.radius * std::cos(a) * xurand()};
                GenerateParticle(pos, RandomVel(c.velAdd, c.velMul), c.startSize,
                                 SizeRate(c.startSize, c.endSize, c.plife), c.plife, c.pfadetime, 255.0f);
                c.genTime += c.genTimeInit;
            }
        }
        if (!(c.genTime >= 0.0f))
        {
            c.genTime = 0.0f;
        }
        c.time -= dt;
    }
}

void zQuorvalSlam::GenerateParticle(const xVec3&, const xVec3&, f32, f32, f32, f32, f32)
{
    // Slam particles are not shown: the waves carry the effect.
}

// Moves, spins, grows and fades the active particles, and keeps the slam unfinished while there
// are any.
void zQuorvalSlam::UpdateParticles(f32 dt)
{
    const f32 gravity = cfg != nullptr ? cfg->gravity : 0.0f;
    for (WaveParticle& p : particles)
    {
        if (!p.active)
        {
            continue;
        }
        isFinished = false;
        // Tested before the life is reduced, so a particle is retired on the update after its life
        // runs out.
        if (p.life <= 0.0f)
        {
            p.active = false;
            continue;
        }
        p.pos.x += p.vel.x * dt;
        p.pos.y += p.vel.y * dt;
        p.pos.z += p.vel.z * dt;
        p.vel.y -= gravity * dt;
        p.w += p.deltaSize * dt;
        p.h += p.deltaSize * dt;
        p.rot += p.deltaRot * dt;
        // Takes off one turn at most, which is enough while a single step stays below a full turn.
        if (p.rot > k_PI)
        {
            p.rot -= k_2PI;
        }
        // fadeTime is the stretch at full alpha before the fade starts. With a life of 0.4 and a
        // fadeTime of 0.1, fading begins at 0.3 left and alpha is halved at 0.15.
        const f32 fadeStart = p.lifeAtStart - p.fadeTime;
        if (p.life <= fadeStart && fadeStart > 0.0f)
        {
            // Clamped before the cast, because converting an out-of-range float to u8 is
            // undefined.
            p.col.a = u8(std::fmax(0.0f, std::fmin(255.0f, p.alpha * p.life / fadeStart)));
        }
        p.life -= dt;
    }
}

void zQuorvalSlam::Render()
{
    if (!isActive || isCulled || cfg == nullptr)
    {
        return;
    }
    if (cfg->textureRaster != nullptr)
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, cfg->textureRaster);
    }
    texScroll = -cfg->waveParams.scrollSpeed;
    if (texScroll < 0.0f)
    {
        texScroll += 1.0f;
    }
    const s32 count = WaveCount();
    for (s32 w = 0; w < count; w++)
    {
        if (wave[w].enabled)
        {
            RenderWave(wave[w]);
        }
    }
}

// Joins each pair of neighbouring layers with one strip, eight in all, zigzagging between the two
// rings.
void zQuorvalSlam::RenderWave(const Wave& w)
{
    const f32 alpha = std::fmax(0.0f, std::fmin(1.0f, w.alpha));
    u8 layerAlpha[k_WAVE_LAYERS];
    for (s32 i = 0; i < k_WAVE_LAYERS; i++)
    {
        // The clamp above keeps this within a byte; the fraction is cut off, so 255 at half alpha
        // gives 127.
        layerAlpha[i] = u8(f32(k_LAYER_ALPHA[i]) * alpha);
    }
    RxObjSpace3DVertex v[2 * k_WAVE_POINTS];
    for (s32 s = 0; s < k_WAVE_LAYERS - 1; s++)
    {
        // Each band covers an eighth of the texture: the first starts at 0.125 and the seventh
        // ends at 1.0. The last restarts at 0, which continues seamlessly when the texture wraps.
        const f32 tv = s < k_WAVE_LAYERS - 2 ? 0.125f * f32(s + 1) : 0.0f;
        for (s32 j = 0; j < k_WAVE_POINTS; j++)
        {
            // Alternates between 0 and 1, so the texture is mirrored from one segment to the next
            // and neighbouring segments meet at the same u.
            const f32 u = (j & 1) ? 1.0f : 0.0f;
            SetVertex(v[2 * j], w.layer[s].point[j].pos, u, tv + texScroll, layerAlpha[s]);
            SetVertex(v[2 * j + 1], w.layer[s + 1].point[j].pos, u, tv + 0.125f + texScroll, layerAlpha[s + 1]);
        }
        xIMRenderLegacy(v, 2 * k_WAVE_POINTS, nullptr, rwPRIMTYPETRISTRIP);
    }
}

// ---- the manager ----------------------------------------------------------------------------------

zQuorvalSlamMgr* zQuorvalSlamMgr::Get()
{
    if (sMgr == nullptr)
    {
        sMgr = new (sMgrMemory) zQuorvalSlamMgr{true, nullptr, nullptr, nullptr};
    }
    return sMgr;
}

// Hands out the head of the free list, first creating four slots in one block, later one at a time
// when the list is empty. Slots are sized by the first request, so every call must ask for the
// same size.
void* zQuorvalSlamMgr::GetMem(std::size_t size)
{
    zQuorvalSlamMgr* m = Get();
    // Rounds up to a multiple of 16, for example 100 to 112, so each slot in the shared block
    // starts aligned.
    const u32 slot = u32((size + 15) & ~std::size_t(15));
    if (m->isFirstGet)
    {
        // Cleared before the allocation, so if the block of four fails, later calls go straight to
        // single slots.
        m->isFirstGet = false;
        void* mem = xMemAlloc(gActiveHeap, slot * k_FIRST_SLOTS, 16, eMemMgrTag_QuorvalSlam, 0, "zQuorvalSlamMgr.cpp",
                              "zQuorvalSlamMgr::GetMem", __LINE__);
        xASSERTMSG(mem != NULL, "Out of memory for quorvalslam");
        if (mem == nullptr)
        {
            return nullptr;
        }
        // Pushes from the last slot to the first, which leaves slot 0 at the head and hands slots
        // out in address order.
        for (s32 i = k_FIRST_SLOTS - 1; i >= 0; i--)
        {
            FreeSlot* f =
                new (static_cast<u8*>(mem) + std::size_t(i) * slot) FreeSlot{static_cast<FreeSlot*>(m->freeList)};
            m->freeList = f;
        }
    }
    if (m->freeList == nullptr)
    {
        xASSERTMSG(m->freeList != NULL, "Too many quorvalslams active at the same time");
        void* mem = xMemAlloc(gActiveHeap, slot, 16, eMemMgrTag_QuorvalSlam, 0, "zQuorvalSlamMgr.cpp",
                              "zQuorvalSlamMgr::GetMem", __LINE__);
        if (mem == nullptr)
        {
            return nullptr;
        }
        m->freeList = new (mem) FreeSlot{nullptr};
    }
    FreeSlot* f = static_cast<FreeSlot*>(m->freeList);
    // The link has to be read now, before the constructor writes over it.
    m->freeList = f->next;
    // No object exists here yet; the pointer serves only for the address comparison in Adopt.
    m->pending = reinterpret_cast<zQuorvalSlam*>(f);
    return f;
}

// Tests sMgr directly instead of calling Get, so building a slam outside the pool does not create
// a manager.
void zQuorvalSlamMgr::Adopt(zQuorvalSlam* slam)
{
    if (sMgr == nullptr || sMgr->pending != slam)
    {
        return;
    }
    // Cleared so that the same slot cannot be linked twice, which would corrupt the list.
    sMgr->pending = nullptr;
    slam->prev = nullptr;
    slam->next = sMgr->usedList;
    if (sMgr->usedList != nullptr)
    {
        sMgr->usedList->prev = slam;
    }
    sMgr->usedList = slam;
}

zQuorvalSlam* zQuorvalSlamMgr::UsedList()
{
    return sMgr != nullptr ? sMgr->usedList : nullptr;
}

// Reuses existing objects and never builds one, so the number of slams constructed beforehand
// limits how many can run at once.
bool zQuorvalSlamMgr::StartSlam(const xMat4x3& startMat, f32 hitRadius, s16 hitPoints, zQuorvalSlam::config* cfg,
                                xEnt* owner, bool drawDecal, zHitSource hitSource)
{
    if (sMgr == nullptr)
    {
        return false;
    }
    for (zQuorvalSlam* s = sMgr->usedList; s != nullptr; s = s->next)
    {
        if (!s->isActive)
        {
            s->Start(startMat, hitRadius, hitPoints, cfg, owner, drawDecal, hitSource);
            return true;
        }
    }
    return false;
}

// Idle slams are visited too, which lets a new one run Init before its first start.
void zQuorvalSlamMgr::Update(f32 dt)
{
    for (zQuorvalSlam* s = UsedList(); s != nullptr; s = s->next)
    {
        s->Update(dt);
    }
}

void zQuorvalSlamMgr::Render()
{
    for (zQuorvalSlam* s = UsedList(); s != nullptr; s = s->next)
    {
        s->Render();
    }
}

// Only the active flag is dropped: the objects stay linked for reuse, and Start clears their waves
// later.
void zQuorvalSlamMgr::Reset()
{
    for (zQuorvalSlam* s = UsedList(); s != nullptr; s = s->next)
    {
        s->isActive = false;
    }
}

// No destructors run, and pointers to the old slams must not be used once their heap level is
// gone. The next Get starts over with empty lists and a new first block.
void zQuorvalSlamMgr::Remove()
{
    sMgr = nullptr;
}
