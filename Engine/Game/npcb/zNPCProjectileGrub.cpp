/*
 * Flies two kinds of grub projectile, one straight and one homing on a player, from launch to
 * splat, expiry or freezing. StaticSetup fills the shared sound groups and surfaces that Setup and
 * Update read, so it has to run before a launch. Update counts the lifetime down, sweeps the
 * coming step through Collide and moves the grub only if it is still active. A hit ends in Explode
 * and a spent lifetime in Destroy, while Freeze passes the body's matrix and velocity to the ice
 * block pool. The functions at the end fire grubs at a player or freeze the active ones.
 */
#include "zNPCProjectileGrub.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDecal.h"
#include "xEnt.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xSndGroup.h"
#include "xResponseCurve.h"
#include "xSndMgr.h"
#include "xShadowSimple.h"
#include "xString.h"
#include "xSurface.h"
#include "xSweptSphereScene.h"
#include "xordarray.h"
#include "xstransvc.h"
#include "zAssetAnimTable.h"
#include "zBase.h"
#include "zBomb.h"
#include "zEnv.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"
#include "zNPCProjectileFrozen.h"
#include "zNPCProjectileGrubFX.h"
#include "zNPCProjectileGrubParticles.h"
#include "zNPCShieldDebug.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zShrapnel.h"

#include <cmath>

namespace
{
// While set, this replaces the asset lookup in Find; null means the lookup goes to
// xSTFindAssetOfType.
void* (*sFind)(u32 id, u32 type, u32* size) = nullptr;

// Both grub types share these handles. While the flying group is invalid, Update starts no flight
// sound.
iSndGroupHandle sLaunchSoundGroup = XSND_INVALID_GROUP_HANDLE;
iSndGroupHandle sFlyingSoundGroup = XSND_INVALID_GROUP_HANDLE;
iSndGroupHandle sSplatSoundGroup = XSND_INVALID_GROUP_HANDLE;

constexpr f32 kTwoPi = 6.2831853f;

// One turn a second: the body spins about its flight axis by the time
// flown.
constexpr f32 kSpinRate = kTwoPi;

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 Mul(const xVec3& a, f32 s)
{
    return xVec3{a.x * s, a.y * s, a.z * s};
}
f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return xVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length; a zero vector flies (0, 0, -1).
xVec3 Unit(const xVec3& v)
{
    const f32 l2 = Dot(v, v);
    if (l2 <= 0.0f)
    {
        return xVec3{0.0f, 0.0f, -1.0f};
    }
    return Mul(v, 1.0f / std::sqrt(l2));
}

// The body model's matrix: placed at `pos` looking along `dir`, right =
// up x dir and up = dir x right.
void Orient(xModelInstance* m, const xVec3& pos, const xVec3& dir)
{
    xMat4x3& mat = m->Mat[0];
    mat.at = dir;
    // For dir (0, 0, 1) this gives right (1, 0, 0), and up then comes out as (0, 1, 0).
    mat.right = Unit(Cross(xVec3{0.0f, 1.0f, 0.0f}, dir));
    // Straight up or down, the cross product above vanishes and gives no usable side axis, so
    // world x stands in: dir (0, 1, 0) ends with up (0, 0, -1).
    if (Dot(mat.right, mat.right) < 0.5f || std::fabs(dir.y) > 0.9999f)
    {
        mat.right = xVec3{1.0f, 0.0f, 0.0f};
    }
    mat.up = Cross(dir, mat.right);
    mat.pos = pos;
}

// Null means the asset is absent or the model pool is full; Setup then returns false and launches
// nothing.
xModelInstance* MakeModel(u32 id, const char* name)
{
    RpAtomic* atomic = static_cast<RpAtomic*>(zNPCProjectileInternal::Find(id, xFourCC("MODL")));
    if (atomic == nullptr)
    {
        return nullptr;
    }
    xModelInstance* m = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    if (m == nullptr)
    {
        // A full pool asserts unless the pool stress test is on; in both cases the caller still
        // gets null.
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   name);
        return nullptr;
    }
    m->modelID = id;
    m->LightKit = zEnvGetGlobalObjectLightKit();
    return m;
}

// Takes the pointer by reference and nulls it, so a repeated call does nothing and the next Setup
// knows it has to make a model.
void FreeModel(xModelInstance*& m)
{
    if (m != nullptr)
    {
        xModelInstanceFree(m);
        m = nullptr;
    }
}

// Resetting the handle makes a second stop harmless, as when Destroy follows Explode.
void StopSound(xSndHandle& h)
{
    if (h != XSNDMGR_INVALID_SND_HANDLE)
    {
        xSndMgrStop(h);
        h = XSNDMGR_INVALID_SND_HANDLE;
    }
}

void SoundGroups()
{
    sLaunchSoundGroup = xSndMgrGetSoundGroup(xStrHash("GRUBLAUNCH"));
    sFlyingSoundGroup = xSndMgrGetSoundGroup(xStrHash("GRUBFLY"));
    sSplatSoundGroup = xSndMgrGetSoundGroup(xStrHash("GRUBHIT"));
}

zShrapnelAsset* Shrapnel(const char* name)
{
    return static_cast<zShrapnelAsset*>(zNPCProjectileInternal::Find(xStrHash(name), xFourCC("SHRP")));
}

// The frame a launch starts from: `refObj`'s when given, else `ent`'s.
const xMat4x3* LaunchFrame(xEnt* ent, xEnt* refObj)
{
    // refObj supplies only the frame; LaunchFromEnt still records ent as the owner.
    xEnt* from = refObj != nullptr ? refObj : ent;
    return from != nullptr ? xEntGetFrame(from) : nullptr;
}

// One sweep of the grubs' collision: the world (static and dynamic
// entities, then the environment), then NPCs, then the players' spheres.
// Returns 0 for no hit, 1 for the world, 2 for an NPC, 3 for a player;
// `hit` gets the entity hit.
s32 SweepGrub(const xVec3& from, const xVec3& dpos, f32 radius, xEnt* owner, xEnt*& hit, xVec3& contact, xVec3& normal)
{
    // Stays null for a world hit, even if an entity stopped the sweep, so callers get an entity
    // only with results 2 and 3.
    hit = nullptr;
    xScene* sc = globals.sceneCur;
    const xVec3 to = Add(from, dpos);
    xSweptSphere sws(from, to, radius, 0);
    if (sc != nullptr)
    {
        xSweptSphereToStatDyn(&sws, sc, owner, 0x10, 0);
        if (sc->env != nullptr)
        {
            xSweptSphereToEnv(&sws, sc->env);
        }
    }
    // curdist below dist means the sweep was cut short. The world is settled first, so within one
    // step a world hit is returned without trying NPCs or players.
    if (sws.curdist < sws.dist)
    {
        xSweptSphereGetResults(sws);
        contact = sws.worldContact;
        normal = sws.worldNormal;
        return 1;
    }
    // From here on contact and normal are left as the caller passed them; they are filled only for
    // result 1.
    if (sc != nullptr && xSweptSphereToNPC(&sws, sc, owner, 0x10, 0) != 0)
    {
        hit = static_cast<xEnt*>(sws.optr);
        return 2;
    }
    zPlayer* player = nullptr;
    if (xglobals != nullptr && xSweptSphereToPlayer(&sws, sc, owner, &player, 0x10, 0) != 0 && player != nullptr)
    {
        hit = player;
        return 3;
    }
    return 0;
}

// The splat shared by both grubs.
void Splat(xEnt* owner, const xVec3& position, s32 damage, bool doDamage, const xEnt* ent, const xMat4x3& at,
           zShrapnelAsset* goo, xModelInstance* body)
{
    // Collide passes false for a direct NPC hit, which leaves out the sphere damage while the
    // effects and the sound still play.
    if (doDamage)
    {
        zBomb::sphere_damage(owner, position, GRUB_EXPLOSION_RADIUS, damage, GRUB_AWAY_KNOCKBACK, GRUB_UP_KNOCKBACK,
                             zHS_ENEMY_DAMAGE, zHT_GENERAL);
    }
    if (ent != nullptr && ent->model != nullptr)
    {
        // The arcs are a single burst, so the emitter's remainder is a local that is dropped
        // afterwards, unlike the trail remainders kept in the grub.
        f32 remaining = 0.0f;
        if (ent->baseType == eBaseTypePlayer)
        {
            zNPCProjectileGrubArc::Emit(remaining, &zNPCProjectileGrubArcPlayerConfig, ent->model, nullptr, 1.0f, -1);
        }
        else if (ent->baseType == eBaseTypeNPC && !xModelIsPreinstanced(ent->model))
        {
            zNPCProjectileGrubArc::Emit(remaining, &zNPCProjectileGrubArcNPCConfig, ent->model, nullptr, 1.0f, -1);
        }
    }
    xMat4x3 m = at;
    // The effects are centred half a unit ahead of the body along its flight axis: a grub at z = 4
    // flying along +z bursts at z = 4.5.
    m.pos = Add(m.pos, Mul(m.at, 0.5f));
    zNPCProjectileGrubHitExplosionEmit(m);
    f32 burst = 0.0f;
    zNPCProjectileGrubSparks::Emit(burst, m.pos, xVec3{0.0f, 0.0f, 0.0f}, 1.0f,
                                   &zNPCProjectileGrubSparks::burstSparkConfig);
    if (goo != nullptr && body != nullptr)
    {
        // The shrapnel is started from the body model, so the model must still exist here; Explode
        // calls Splat without freeing it.
        if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(goo))
        {
            xVec3 zero{0.0f, 0.0f, 0.0f};
            cb(goo, body, nullptr, &zero, nullptr);
        }
    }
    xSndMgrPlay(sSplatSoundGroup, 0);
}

// The splat decal's curve over its life: t, then red, green, blue, alpha,
// size x, size y.
const f32 sSplatCurveNodes[5][7] = {
    {0.0f, 1, 1, 1, 0.0f, 0.0f, 0.0f},  {0.025f, 1, 1, 1, 0.8f, 1.0f, 1.0f}, {0.4f, 1, 1, 1, 0.8f, 1.0f, 1.0f},
    {0.8f, 1, 1, 1, 0.27f, 1.0f, 1.0f}, {1.0f, 1, 1, 1, 0.0f, 0.7f, 0.7f},
};
// Empty until the first SplatDecal fills it. It has to stay alive after that call, because the
// emit context refers to it by address.
xResponseCurve sSplatCurve{};
u32 sSplatDecals = 0;

// A splat decal on a wall or floor: looking along the hit normal, placed
// at the contact moved half the projection depth along it.
void SplatDecal(const char* texture, const xVec3& contact, const xVec3& normal)
{
    if (!sSplatCurve.valid())
    {
        // Six values follow t in each of the five nodes, which matches the seven columns of the
        // table.
        sSplatCurve.reset(6, &sSplatCurveNodes[0][0], 5);
    }
    xDecal::emit_context ec{};
    ec.flags = 0x18;
    ec.priority = 0x42;
    ec.blend_mode = 0;
    ec.texture = static_cast<RwTexture*>(zNPCProjectileInternal::Find(xStrHash(texture), xFourCC("RWTX")));
    ec.uv[0] = {0.0f, 0.0f};
    ec.uv[1] = {1.0f, 1.0f};
    ec.life = 5.0f;
    ec.max_dist = 3.0f;
    ec.size = {GRUB_DECAL_SIZE, GRUB_DECAL_SIZE};
    ec.curve = &sSplatCurve;
    xMat4x3 m{};
    m.at = Unit(normal);
    // The helper axis is x for a nearly vertical normal and y otherwise, so the cross product
    // cannot vanish. A floor normal (0, 1, 0) gives right (0, 0, 1) and up (1, 0, 0).
    m.right = Unit(Cross(std::fabs(m.at.y) > 0.9f ? xVec3{1.0f, 0.0f, 0.0f} : xVec3{0.0f, 1.0f, 0.0f}, m.at));
    m.up = Cross(m.at, m.right);
    // With a max_dist of 3 the decal's origin sits 1.5 units off the surface, on the side the
    // normal points to.
    m.pos = Add(contact, Mul(m.at, 0.5f * ec.max_dist));
    xDecal::emit(ec, m, 0);
    // Counts emit calls for SplatDecals; nothing here sets it back to zero, so compare differences
    // rather than totals.
    sSplatDecals++;
}
} // namespace

u32 zNPCProjectileInternal::SplatDecals()
{
    return sSplatDecals;
}

// Passing null puts the normal asset lookup back.
void zNPCProjectileInternal::SetFinder(void* (*find)(u32 id, u32 type, u32* size))
{
    sFind = find;
}

void* zNPCProjectileInternal::Find(u32 id, u32 type)
{
    return sFind != nullptr ? sFind(id, type, nullptr) : xSTFindAssetOfType(id, type, nullptr);
}

// Bends velocity v towards unit direction d by removing up to `turn` of its sideways part. With v
// (0, 0, 10), d (0.6, 0, 0.8) and turn 1.5, along is 8, the sideways part is (-4.8, 0, 3.6) with
// length 6, and a quarter of it goes, leaving (1.2, 0, 9.1). The length changes, so the caller has
// to normalize again.
xVec3 zNPCProjectileGrubHome(const xVec3& v, const xVec3& d, f32 turn)
{
    const f32 along = Dot(v, d);
    // A target behind or exactly abeam is not chased: the grub keeps its course instead of turning
    // round.
    if (along <= 0.0f)
    {
        return v;
    }
    const xVec3 p = Sub(v, Mul(d, along));
    const f32 pl = std::sqrt(Dot(p, p));
    // Already on course; this also keeps the division below away from zero.
    if (pl <= 0.01f)
    {
        return v;
    }
    // The fmin stops the correction at the full sideways part, so a large turn lines v up with d
    // and does not overshoot.
    return Sub(v, Mul(p, std::fmin(pl, turn) / pl));
}

namespace
{
constexpr f32 kShadowLead = 0.3f;

// Setup copies these pointers into the models' Surf. The grub surface serves both types and is
// looked up by either StaticSetup.
xSurface* sGrubSurface = nullptr;
xSurface* sWingSurface = nullptr;

// A scrolling surface of the scene by name, made type 2; null (reported)
// when the scene has none or the name is taken by another kind of object.
xSurface* ScrollingSurface(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    // The type check has to come before the cast, since the name lookup can return any kind of
    // scene object.
    if (b == nullptr || b->baseType != eBaseTypeSurface)
    {
        xFAIL("Missing surface.  Get boot and repack.");
        return nullptr;
    }
    xSurface* s = static_cast<xSurface*>(b);
    // This changes the scene's own surface object, so anything else using that surface sees the
    // new type too.
    s->type = 2;
    return s;
}

// The blob under a grub: a copy of its body's matrix moved forward along
// its flight axis.
void AddShadow(xShadowSimpleCache& cache, const xModelInstance* body)
{
    if (body == nullptr || body->Mat == nullptr)
    {
        return;
    }
    // Works on a copy, so the lead moves the shadow and not the body.
    xMat4x3 m = body->Mat[0];
    m.pos = Add(m.pos, Mul(m.at, kShadowLead));
    xShadowSimple_Add(&cache, &m, 0.5f, 1.0f);
}
} // namespace

// ---- the grub ------------------------------------------------------------------

void zNPCProjectileGrub::StaticSetup()
{
    SoundGroups();
    sGrubSurface = ScrollingSurface("FX_GRUB");
    zNPCProjectileGrubTrail::SceneSetup();
}

// The offset is given in the launch frame's axes and turned into world space; the grub then flies
// along the frame's at axis.
bool zNPCProjectileGrub::LaunchFromEnt(xEnt* ent, const xVec3* localOffset, f32 launchSpeed, xEnt* refObj)
{
    const xMat4x3* f = LaunchFrame(ent, refObj);
    if (f == nullptr || localOffset == nullptr)
    {
        return false;
    }
    GrubConfig cfg{};
    cfg.owner = ent;
    xVec3 off;
    xMat3x3RMulVec(&off, f, localOffset);
    cfg.startPos = Add(f->pos, off);
    cfg.dir = f->at;
    cfg.damage = 20;
    // A launchSpeed of zero or less is passed on as it is and becomes GRUB_SPEED in Setup.
    cfg.speed = launchSpeed;
    return Setup(&cfg);
}

bool zNPCProjectileGrub::Setup(void* configData)
{
    xASSERTMSG(configData, "configData");
    if (configData == nullptr)
    {
        return false;
    }
    const GrubConfig& cfg = *static_cast<const GrubConfig*>(configData);
    owner = cfg.owner;
    // Explode leaves the model in place, so an object launched again may still hold one; it is
    // reused rather than allocated twice.
    if (bugModel == nullptr)
    {
        const u32 id = xStrHash("proj_grub_reg");
        if (zNPCProjectileInternal::Find(id, xFourCC("MODL")) == nullptr)
        {
            xFAIL("Can't find model for grub");
            return false;
        }
        bugModel = MakeModel(id, "proj_grub_reg");
        if (bugModel == nullptr)
        {
            return false;
        }
    }
    position = cfg.startPos;
    startPos = cfg.startPos;
    dir = Unit(cfg.dir);
    lifetime = GRUB_LIFETIME;
    speed = cfg.speed > 0.0f ? cfg.speed : GRUB_SPEED;
    // Places the model at once, so that a Freeze or Explode before the first Update finds a valid
    // matrix.
    Orient(bugModel, position, dir);
    bugModel->Surf = sGrubSurface;
    damage = cfg.damage;
    // The emitters carry these from one update to the next; zeroing them keeps a reused object
    // from starting with the last flight's remainders.
    emit_remaining = spark_emit_remaining = arc_emit_remaining = 0.0f;
    hitGoo = Shrapnel("grub_hit_goo");
    xShadowSimple_CacheInit(&simpShadow, 80);
    flyingSound = XSNDMGR_INVALID_SND_HANDLE;
    xSndMgrPlay(sLaunchSoundGroup, 0);
    // Set last: each failure above returns before this, so a failed Setup does not activate the
    // grub.
    active = 1;
    return true;
}

void zNPCProjectileGrub::Update(f32 dt)
{
    lifetime -= dt;
    if (lifetime <= 0.0f)
    {
        // An expired grub vanishes without splat or damage.
        Destroy();
        return;
    }
    const xVec3 v = Mul(dir, speed);
    const xVec3 step = Mul(v, dt);
    // Sweeps from the old position over the whole step before moving, so a fast grub cannot pass
    // through something thin between two frames.
    Collide(step, dt);
    // Collide may have exploded the grub. Leaving here keeps it at its position before the step
    // and emits no more trail.
    if (!active)
    {
        return;
    }
    position = Add(position, step);
    if (bugModel != nullptr)
    {
        Orient(bugModel, position, dir);
    }
    const xVec3 trail = Add(position, Mul(dir, GRUB_TRAIL_OFFSET));
    // Adds the launch puff during the first half second only, as lifetime counts down from
    // GRUB_LIFETIME.
    if (lifetime > GRUB_LIFETIME - 0.5f)
    {
        zNPCProjectileGrubTrail::Emit(emit_remaining, trail, xVec3{0.0f, 0.0f, 0.0f}, dt, -1.0f, &PuffConfig);
    }
    zNPCProjectileGrubTrail::Emit(emit_remaining, trail, v, dt, 0.4f, &ShortTrailConfig);
    zNPCProjectileGrubSparks::Emit(spark_emit_remaining, trail, v, dt, nullptr);
    // Started here rather than in Setup, so a grub that hits something in its first step has no
    // flight sound to stop. The handle check keeps it from starting again each frame.
    if (flyingSound == XSNDMGR_INVALID_SND_HANDLE && sFlyingSoundGroup != XSND_INVALID_GROUP_HANDLE)
    {
        flyingSound = xSndMgrPlay(sFlyingSoundGroup, 0x800, &position, &v);
    }
    AddShadow(simpShadow, bugModel);
}

void zNPCProjectileGrub::Collide(const xVec3& dpos, f32)
{
    // A grub that hardly moves is not swept; the limit corresponds to a speed of about 0.003.
    if (std::fabs(speed * speed) <= 0.00001f)
    {
        return;
    }
    xEnt* hit = nullptr;
    xVec3 contact{}, normal{};
    switch (SweepGrub(position, dpos, GRUB_RADIUS, owner, hit, contact, normal))
    {
    // Only a world hit yields a contact and normal, so only this case leaves a decal.
    case 1:
        Explode(true, nullptr);
        SplatDecal("fx_grub_splat_reg", contact, normal);
        break;
    case 2:
        // Hitting an NPC gives the splat but no damage, whereas world and player hits deal sphere
        // damage.
        Explode(false, hit);
        break;
    case 3:
        Explode(true, hit);
        break;
    default:
        break;
    }
}

void zNPCProjectileGrub::Render()
{
    xASSERTMSG(bugModel, "bugModel");
    if (bugModel == nullptr)
    {
        return;
    }
    // Rebuilds the unspun matrix first; otherwise the turn written below would add up from frame
    // to frame.
    Orient(bugModel, position, dir);
    xMat3x3 spin;
    // The angle follows the time flown: after 0.25 s it is a quarter turn, whatever the frame
    // rate.
    xMat3x3RotZ(&spin, kSpinRate * (GRUB_LIFETIME - lifetime));
    xMat3x3 turned;
    xMat3x3Mul(&turned, &spin, &bugModel->Mat[0]);
    // Replaces just the three axes, so the position set by Orient stays.
    static_cast<xMat3x3&>(bugModel->Mat[0]) = turned;
    xModelBucket_Add(bugModel);
}

// Ends the flight but keeps bugModel, which is freed by Destroy or reused by the next Setup.
void zNPCProjectileGrub::Explode(bool inflictDamage, const xEnt* ent)
{
    xMat4x3 at{};
    if (bugModel != nullptr)
    {
        at = bugModel->Mat[0];
    }
    else
    {
        at.right = {1, 0, 0};
        at.up = {0, 1, 0};
        at.at = dir;
        at.pos = position;
    }
    // Has to run with the model still present, since both the effect frame and the shrapnel come
    // from it.
    Splat(owner, position, damage, inflictDamage, ent, at, hitGoo, bugModel);
    StopSound(flyingSound);
    active = 0;
}

void zNPCProjectileGrub::Destroy()
{
    active = 0;
    FreeModel(bugModel);
    StopSound(flyingSound);
}

void zNPCProjectileGrub::Freeze()
{
    xASSERTMSG(bugModel, "bugModel");
    if (bugModel != nullptr)
    {
        // The block takes over matrix and velocity, so this comes before Destroy, which frees the
        // model they are read from.
        zNPCProjectileFreeze(bugModel->Mat[0], Mul(dir, speed), ezNPCProjectileFrozenType_Grub);
    }
    Destroy();
}

// ---- the tracking grub -------------------------------------------------------------

void zNPCProjectileTrackingGrub::StaticSetup()
{
    SoundGroups();
    sGrubSurface = ScrollingSurface("FX_GRUB");
    sWingSurface = ScrollingSurface("FX_GRUB_WING");
    zNPCProjectileTGrubTrail::SceneSetup();
}

// Picks the player to chase; null only if there are no globals, no players, or the fallback slot
// itself is empty.
xEnt* zNPCProjectileTrackingGrub::ChooseTarget(const xVec3& from, s32 mode)
{
    if (xglobals == nullptr)
    {
        return nullptr;
    }
    const zPlayerContainer& players = xglobals->players;
    zPlayer* best = nullptr;
    f32 bestD2 = 0.0f;
    for (s32 i = 0; i < players.size(); i++)
    {
        zPlayer* p = players[i];
        if (p == nullptr)
        {
            continue;
        }
        // In mode 0 a player with this brain is taken at once, without regard to distance or
        // defeat. Other modes skip this test.
        if (mode == 0 && u32(p->brain_id) == u32(eBrainType_Player_Nilo))
        {
            return p;
        }
        if (p->Get_defeated())
        {
            continue;
        }
        const xVec3 d = Sub(*xEntGetPos(p), from);
        const f32 d2 = Dot(d, d);
        // Squared distances order the same as real ones: players 3 and 5 units away compare as 9
        // and 25. On a tie the earlier player stays.
        if (best == nullptr || d2 < bestD2)
        {
            best = p;
            bestD2 = d2;
        }
    }
    // With every player defeated the first one is still chased, so the grub has a target to home
    // on.
    if (best == nullptr && players.size() > 0)
    {
        return players[0];
    }
    return best;
}

// The third argument is a target mode here, not a speed as for the plain grub. It is cut to an
// integer, so 0.9 counts as mode 0.
bool zNPCProjectileTrackingGrub::LaunchFromEnt(xEnt* ent, const xVec3* localOffset, f32 targetMode, xEnt* refObj)
{
    const xMat4x3* f = LaunchFrame(ent, refObj);
    if (f == nullptr || localOffset == nullptr)
    {
        return false;
    }
    TGrubConfig cfg{};
    cfg.owner = ent;
    xVec3 off;
    xMat3x3RMulVec(&off, f, localOffset);
    cfg.startPos = Add(f->pos, off);
    cfg.startDir = f->at;
    cfg.damage = 10;
    cfg.target = ChooseTarget(cfg.startPos, s32(targetMode));
    return Setup(&cfg);
}

bool zNPCProjectileTrackingGrub::Setup(void* configData)
{
    xASSERTMSG(configData, "configData");
    if (configData == nullptr)
    {
        return false;
    }
    const TGrubConfig& cfg = *static_cast<const TGrubConfig*>(configData);
    owner = cfg.owner;
    if (bugModel == nullptr)
    {
        const u32 id = xStrHash("proj_grub_seek_bug");
        if (zNPCProjectileInternal::Find(id, xFourCC("MODL")) == nullptr)
        {
            xFAIL("Can't find model for tracking grub.");
            return false;
        }
        bugModel = MakeModel(id, "proj_grub_seek_bug");
        if (bugModel == nullptr)
        {
            xFAIL("Can't allocate model for tracking grub. Will fail gracefully.");
            return false;
        }
    }
    // Body and wings are both required: if either is missing, Setup fails and the grub is not
    // activated.
    if (wingModel == nullptr)
    {
        const u32 id = xStrHash("proj_grub_seek_wings");
        if (zNPCProjectileInternal::Find(id, xFourCC("MODL")) == nullptr)
        {
            xFAIL("Missing wing model.  Please add proj_grub_seek_wings.dff");
            return false;
        }
        wingModel = MakeModel(id, "proj_grub_seek_wings");
        if (wingModel == nullptr)
        {
            xFAIL("Can't allocate wing model for tracking grub. Will fail gracefully.");
            return false;
        }
    }
    target = cfg.target;
    turnSpeed = TGRUB_TURN_SPEED;
    lifetime = TGRUB_LIFETIME;
    position = cfg.startPos;
    startPos = cfg.startPos;
    dir = Unit(cfg.startDir);
    Orient(bugModel, position, dir);
    // The wings have no placement of their own; they take the body's matrix here and after each
    // move.
    wingModel->Mat[0] = bugModel->Mat[0];
    bugModel->Surf = sGrubSurface;
    wingModel->Surf = sWingSurface;
    damage = cfg.damage;
    emit_remaining = spark_emit_remaining = arc_emit_remaining = 0.0f;
    hitGoo = Shrapnel("grub_seek_hit_goo");
    xShadowSimple_CacheInit(&simpShadow, 80);
    flyingSound = XSNDMGR_INVALID_SND_HANDLE;
    xSndMgrPlay(sLaunchSoundGroup, 0);
    active = 1;
    return true;
}

// Turns dir towards the target for this step. Without a target the grub flies straight on.
void zNPCProjectileTrackingGrub::Home(f32 dt)
{
    xVec3 v = Mul(dir, TGRUB_SPEED);
    if (target != nullptr)
    {
        xVec3 aim = *xEntGetPos(target);
        if (target->model != nullptr && target->model->Data != nullptr)
        {
            if (const xSphere* s = xModelGetLocalSBound(target->model))
            {
                // Raises the aim point by the radius of the target's bounding sphere, so the grub
                // does not steer for the entity's origin.
                aim.y += s->r;
            }
        }
        const xVec3 d = Unit(Sub(aim, position));
        // turnSpeed is the sideways speed that can be removed per second, not an angle, so it is
        // scaled by dt.
        v = zNPCProjectileGrubHome(v, d, turnSpeed * dt);
    }
    // Only the direction is kept; Update multiplies by TGRUB_SPEED again, so homing never slows
    // the grub down.
    dir = Unit(v);
}

void zNPCProjectileTrackingGrub::Update(f32 dt)
{
    lifetime -= dt;
    if (lifetime <= 0.0f)
    {
        Destroy();
        return;
    }
    // Steering comes before the step is worked out, so the sweep and the move use the same new
    // direction.
    Home(dt);
    const xVec3 v = Mul(dir, TGRUB_SPEED);
    const xVec3 step = Mul(v, dt);
    Collide(step, dt);
    if (!active)
    {
        return;
    }
    position = Add(position, step);
    if (bugModel != nullptr)
    {
        Orient(bugModel, position, dir);
        if (wingModel != nullptr)
        {
            wingModel->Mat[0] = bugModel->Mat[0];
        }
    }
    const xVec3 trail = Add(position, Mul(dir, TGRUB_TRAIL_OFFSET));
    if (lifetime > TGRUB_LIFETIME - 0.5f)
    {
        zNPCProjectileTGrubTrail::Emit(emit_remaining, trail, xVec3{0.0f, 0.0f, 0.0f}, dt, -1.0f, &TPuffConfig);
    }
    zNPCProjectileTGrubTrail::Emit(emit_remaining, trail, v, dt, 0.4f, &TShortTrailConfig);
    zNPCProjectileGrubSparks::Emit(spark_emit_remaining, trail, v, dt, nullptr);
    if (flyingSound == XSNDMGR_INVALID_SND_HANDLE && sFlyingSoundGroup != XSND_INVALID_GROUP_HANDLE)
    {
        flyingSound = xSndMgrPlay(sFlyingSoundGroup, 0x800, &position, &v);
    }
    AddShadow(simpShadow, bugModel);
}

void zNPCProjectileTrackingGrub::Collide(const xVec3& dpos, f32)
{
    xEnt* hit = nullptr;
    xVec3 contact{}, normal{};
    // There is no speed check as for the plain grub, because this one flies at the fixed
    // TGRUB_SPEED.
    switch (SweepGrub(position, dpos, TGRUB_RADIUS, owner, hit, contact, normal))
    {
    case 1:
        Explode(true, nullptr);
        SplatDecal("fx_grub_splat_seek", contact, normal);
        break;
    case 2:
        Explode(false, hit);
        break;
    case 3:
        Explode(true, hit);
        break;
    default:
        break;
    }
}

void zNPCProjectileTrackingGrub::Render()
{
    xASSERTMSG(bugModel, "bugModel");
    if (bugModel == nullptr)
    {
        return;
    }
    // Drawn with the matrix as Update left it; unlike the plain grub, the body does not spin.
    xModelBucket_Add(bugModel);
    if (wingModel != nullptr)
    {
        xModelBucket_Add(wingModel);
    }
}

void zNPCProjectileTrackingGrub::Explode(bool doDamage, const xEnt* ent)
{
    xMat4x3 at{};
    if (bugModel != nullptr)
    {
        at = bugModel->Mat[0];
    }
    else if (ent != nullptr && ent->model != nullptr)
    {
        // Without a body the splat takes the frame of the entity hit; failing that, one is made
        // from dir and position.
        at = ent->model->Mat[0];
    }
    else
    {
        at.right = {1, 0, 0};
        at.up = {0, 1, 0};
        at.at = dir;
        at.pos = position;
    }
    Splat(owner, position, damage, doDamage, ent, at, hitGoo, bugModel);
    StopSound(flyingSound);
    active = 0;
}

void zNPCProjectileTrackingGrub::Destroy()
{
    active = 0;
    FreeModel(bugModel);
    FreeModel(wingModel);
    StopSound(flyingSound);
}

void zNPCProjectileTrackingGrub::Freeze()
{
    if (bugModel != nullptr)
    {
        const xVec3 d = Sub(position, bugModel->Mat[0].pos);
        // The block starts from the model's matrix, so it has to agree with `position`, here to
        // within 0.0001 units. Setup and Update keep the two together by calling Orient after they
        // set the position.
        xASSERTMSG(Dot(d, d) < 0.0001f * 0.0001f, "The model's position is off from where the grub is.");
    }
    if (bugModel == nullptr)
    {
        return;
    }
    zNPCProjectileFreeze(bugModel->Mat[0], Mul(dir, TGRUB_SPEED), ezNPCProjectileFrozenType_TrackingGrub);
    Destroy();
}

// ---- development buttons -----------------------------------------------------------

namespace
{
// The first chef of the scene that has its data object (is near enough to
// be simulated).
xEnt* FirstChef()
{
    st_XORDEREDARRAY* list = zNPCMgr_GetNPCList();
    if (list == nullptr || list->list == nullptr)
    {
        return nullptr;
    }
    for (s32 i = 0; i < list->cnt; i++)
    {
        zNPC::zNPCInstance* inst = static_cast<zNPC::zNPCInstance*>(static_cast<xBase*>(list->list[i]));
        if (inst != nullptr && inst->get_type() == zNPC::NPC_TYPE_CHEF && inst->get_data() != nullptr)
        {
            return inst->get_data();
        }
    }
    return nullptr;
}

xEnt* FirstPlayer()
{
    return xglobals != nullptr && xglobals->players.size() > 0 ? xglobals->players[0] : nullptr;
}

// From the launcher's chest towards the first player's chest.
bool AimAtPlayer(xEnt* launcher, xVec3& from, xVec3& dir)
{
    // Returns false when either entity or its position is missing; from and dir are then left
    // untouched.
    xEnt* player = FirstPlayer();
    const xVec3* at = launcher != nullptr ? xEntGetPos(launcher) : nullptr;
    const xVec3* target = player != nullptr ? xEntGetPos(player) : nullptr;
    if (at == nullptr || target == nullptr)
    {
        return false;
    }
    from = *at;
    from.y += 1.2f;
    const xMat4x3* f = xEntGetFrame(launcher);
    if (f != nullptr)
    {
        // The forward shift has to come before dir is worked out. A launcher at the origin facing
        // +z starts from (0, 1.2, 0.6), and a player at (0, 0, 10) is aimed at along (0, -0.2,
        // 9.4) before normalizing.
        from = Add(from, Mul(f->at, 0.6f));
    }
    xVec3 to = *target;
    to.y += 1.0f;
    dir = Unit(Sub(to, from));
    return true;
}

template <class T>
s32 FreezeAll()
{
    auto* sys = T::PeekSystem();
    s32 n = 0;
    // endIndex is itself a valid slot, hence the <=. Without a system the loop does not run and
    // the count is 0.
    for (s32 i = 0; sys != nullptr && i <= sys->endIndex; i++)
    {
        T& p = sys->At(i);
        if (p.IsActive())
        {
            p.Freeze();
            n++;
        }
    }
    return n;
}

#ifdef X_DEBUG
void FreezeCB(const tweak_info&)
{
    zNPCProjectileDebugFreezeGrubs();
}
// The tweaks are registered with the address of these objects, so they live at file scope rather
// than inside the function.
const tweak_callback sFreeze = tweak_callback::create(nullptr, FreezeCB);
void FireGrubCB(const tweak_info&)
{
    zNPCProjectileDebugFireGrub();
}
void FireTrackingGrubCB(const tweak_info&)
{
    zNPCProjectileDebugFireTrackingGrub();
}
const tweak_callback sFireGrub = tweak_callback::create(nullptr, FireGrubCB);
const tweak_callback sFireTrackingGrub = tweak_callback::create(nullptr, FireTrackingGrubCB);
#endif
} // namespace

// True only if a grub was really spawned; a null launcher or an absent player gives false.
bool zNPCProjectileFireGrubAtPlayer(xEnt* launcher, f32 speed)
{
    GrubConfig cfg{};
    if (!AimAtPlayer(launcher, cfg.startPos, cfg.dir))
    {
        return false;
    }
    cfg.owner = launcher;
    cfg.damage = 20;
    cfg.speed = speed;
    auto* sys = zNPCProjectileGrub::GetSystem();
    return sys != nullptr && sys->Spawn(&cfg) != nullptr;
}

bool zNPCProjectileFireTrackingGrubAtPlayer(xEnt* launcher, s32 mode)
{
    TGrubConfig cfg{};
    if (!AimAtPlayer(launcher, cfg.startPos, cfg.startDir))
    {
        return false;
    }
    cfg.owner = launcher;
    cfg.damage = 10;
    // The starting direction points at the first player, but the target may be another one, in
    // which case the grub curves away after launch.
    cfg.target = zNPCProjectileTrackingGrub::ChooseTarget(cfg.startPos, mode);
    auto* sys = zNPCProjectileTrackingGrub::GetSystem();
    return sys != nullptr && sys->Spawn(&cfg) != nullptr;
}

bool zNPCProjectileDebugFireGrub()
{
    // Speed 0 selects the default speed. With no chef loaded the launcher is null and the call
    // returns false.
    return zNPCProjectileFireGrubAtPlayer(FirstChef(), 0.0f);
}

bool zNPCProjectileDebugFireTrackingGrub()
{
    return zNPCProjectileFireTrackingGrubAtPlayer(FirstChef(), 0);
}

s32 zNPCProjectileDebugFreezeGrubs()
{
    // Returns how many grubs of both types were frozen.
    return FreezeAll<zNPCProjectileGrub>() + FreezeAll<zNPCProjectileTrackingGrub>();
}

void zNPCProjectileAddDebugTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("NPC OLD|debug|Projectiles|Fire Grub", "Fire", &sFireGrub, nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|Projectiles|Fire Tracking Grub", "Fire", &sFireTrackingGrub, nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|Projectiles|Freeze Grubs", "Freeze", &sFreeze, nullptr, 0);
#endif
    // Stands outside the X_DEBUG block, so it is called in every build.
    zNPCShieldAddDebugTweaks();
}
