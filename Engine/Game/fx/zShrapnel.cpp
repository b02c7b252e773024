/*
 * Runs bursts of frags: it checks packed assets at scene entry, spawns their records on request,
 * and moves, draws and frees the pieces. zShrapnel_PrepareAsset turns an asset into a host with
 * one record per valid frag, and DefaultSpawn walks those records, taking a pool entry for each
 * and starting it through zFrag_DefaultInit. Pool entries sit on one list at a time: free, active
 * or projectile. A projectile starts on the active list, and its first update moves it to the
 * projectile list, which zFrag_ProjectileManager and zFrag_ProjectileRenderer walk; the other
 * kinds are passed to the zFragKinds routines. Hosts and records point into the loaded asset data,
 * so zShrapnel_SceneInit drops them and rebuilds them for the new scene.
 */
#include "zShrapnel.h"
#include "zShrapnelLocal.h"

#include "RpClump.h"
#include "xCollide.h"
#include "xCollideCapsule.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xLight.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xRand.h"
#include "xScene.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zScene.h"
#include "xpkrschema.h"
#include "OSReport.h"

#include <cmath>

namespace
{
// Handles of `initCB`: 1 is the default routine.
constexpr u32 k_SHRAPNEL_INITCB_DEFAULT = 1;
// Handles from here on name a row of sShrapnelTable.
constexpr u32 k_SHRAPNEL_INITCB_TABLE = 2;

// Custom spawn routines by the name of the shrapnel asset that uses them;
// a row with no name ends the table. None are in use: every asset takes
// the default routine.
struct zShrapnelInitTable
{
    const char* name;
    zShrapnelInitCallback initCB;
    // Filled by zShrapnel_GameInit with the hash of the name, and compared with an asset's
    // shrapnelID when the asset is prepared.
    u32 ID;
};
zShrapnelInitTable sShrapnelTable[] = {{nullptr, nullptr, 0}};

constexpr u32 k_SHRP_TAG = 0x53485250; // 'SHRP'
constexpr u32 k_HEAD_SIZE = 12;
constexpr s32 k_MAX_HOSTS = 128;
constexpr s32 k_MAX_HOST_RECORDS = 2048;
// Records of one asset a burst can spawn (the burst's parent table).
constexpr s32 k_MAX_BURST_RECORDS = 256;

// Hosts stay at a fixed address until zShrapnel_ClearHosts, because records keep plain pointers to
// them in their child field.
zShrapnelHost sHosts[k_MAX_HOSTS];
s32 sHostCount = 0;
// Shared by all hosts: a host owns a contiguous run that starts at its records pointer and is
// validCount long.
zFragHostRecord sHostRecords[k_MAX_HOST_RECORDS];
s32 sHostRecordCount = 0;

zFrag sFragPool[k_FRAG_POOL_SIZE];
// These three entries are list heads only and are not part of the pool. Because the first real
// element has its head as prev, an element can be unlinked without knowing which list holds it.
zFrag sFirstFreeFrag;
zFrag sFirstActiveFrag;
zFrag sProjectileList;
s32 sNumActiveFrags = 0;
f32 cFragThrottleCeiling = 150.0f;
f32 cFragThrottleThresholdPercent = 0.5f;
bool sReportedModelPool = false;

s32 DefaultSpawn(zShrapnelHost* host, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb);

// Offsets of the locations inside a record of each type: a location type
// outside the known ones makes the record invalid.
struct LocOffsets
{
    // Number of entries of at that are in use; zero means the record has no location to check.
    u32 n;
    u32 at[6];
};

// The numbers are byte offsets from the start of the record and have to match the packed layout.
// Locations that follow one another are 40 bytes apart, as in 24 and 64 for a particle. A type
// that reaches the default case, such as a nested burst, passes the location check with nothing
// examined.
LocOffsets LocationsOf(u32 type)
{
    switch (type)
    {
    case eFragParticle:
        return {2, {24, 64}};
    case eFragProjectile:
        return {6, {32, 72, 112, 152, 192, 232}};
    case eFragLightning:
        return {2, {24, 64}};
    case eFragSound:
        return {1, {28}};
    case eFragExplosion:
        return {1, {28}};
    case eFragDistortion:
        return {1, {28}};
    case eFragFire:
        return {1, {24}};
    case eFragLight:
        return {1, {24}};
    case eFragSmoke:
        return {1, {28}};
    case eFragGoo:
        return {2, {48, 88}};
    default:
        return {0, {}};
    }
}

void ListInit(zFrag& head)
{
    head.prev = nullptr;
    head.next = nullptr;
}

void ListUnlink(zFrag* f)
{
    if (f->prev)
    {
        f->prev->next = f->next;
    }
    if (f->next)
    {
        f->next->prev = f->prev;
    }
    f->prev = nullptr;
    f->next = nullptr;
}

void ListPushFront(zFrag& head, zFrag* f)
{
    f->prev = &head;
    f->next = head.next;
    if (head.next)
    {
        head.next->prev = f;
    }
    head.next = f;
}

// Puts the whole pool back on the free list and sets the count to zero. Entries are overwritten
// without calling their destroy routine; both callers run zFragKinds_Clear first.
void PoolRebuild()
{
    ListInit(sFirstFreeFrag);
    ListInit(sFirstActiveFrag);
    ListInit(sProjectileList);
    // Chained in index order: the first free frag is the pool's first.
    for (s32 i = k_FRAG_POOL_SIZE - 1; i >= 0; i--)
    {
        sFragPool[i] = zFrag{};
        sFragPool[i].type = eFragInactive;
        ListPushFront(sFirstFreeFrag, &sFragPool[i]);
    }
    sNumActiveFrags = 0;
}

xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Null when no scene is current; zFrag_ProjectileCollData then finds no hit and leaves the
// collision time at its far value.
xEnv* SceneEnv()
{
    return globals.sceneCur ? globals.sceneCur->env : nullptr;
}

// Bone selection: a bone index outside the model's bones (negative, or past
// the last bone) falls back on the root.
xMat4x3 SelectedMatrix(const zFragLocation* loc, const xModelInstance* model, bool& root)
{
    s32 index = loc->info.bone.index;
    if (index < 0 || index > s32(model->BoneCount))
    {
        index = 0;
    }
    // Reported to the caller because zFragLoc_InitMat normalises the axes only when the root was
    // selected.
    root = index == 0;
    if (root)
    {
        return model->Mat[0];
    }
    xMat4x3 out;
    // Bone matrices are relative to the root, so a bone's world matrix is its own combined with
    // Mat[0].
    xMat4x3Mul(&out, &model->Mat[index], &model->Mat[0]);
    return out;
}

bool IsBone(u32 t)
{
    return t == eFragLocBone || t == eFragLocBoneUpdated;
}

bool IsBoneLocal(u32 t)
{
    return t == eFragLocBoneLocal || t == eFragLocBoneLocalUpdated;
}

f32 Uniform()
{
    return xurand();
}

// Each component of the offset scaled by its own draw in [-1, 1).
xVec3 Spread(const zFragLocation& loc, const xModelInstance* parent, u32 flags)
{
    xASSERTMSG((loc.type != eFragLocTag) && (loc.type != eFragLocTagUpdated),
               "(randLoc.type != eFragLocTag) && (randLoc.type != eFragLocTagUpdated)");
    // The random factors go into a copy, since the location belongs to the shared asset record. An
    // offset of (2, 0, 1) gives x in [-2, 2), y of 0 and z in [-1, 1), before any turn into the
    // model's axes.
    zFragLocation copy = loc;
    copy.info.bone.offset.x *= 2.0f * Uniform() - 1.0f;
    copy.info.bone.offset.y *= 2.0f * Uniform() - 1.0f;
    copy.info.bone.offset.z *= 2.0f * Uniform() - 1.0f;
    xVec3 d;
    if (flags & k_FRAGPROJ_WORLDAXES)
    {
        d = copy.info.bone.offset;
    }
    else
    {
        zFragLoc_InitDir(&copy, &d, parent);
    }
    return d;
}

void LookAlong(xModelInstance* model, const xVec3& axis)
{
    // xMat3x3LookVec is given the reverse of the wanted direction, so callers pass the direction
    // of travel itself.
    xVec3 back = {-axis.x, -axis.y, -axis.z};
    xMat3x3LookVec(model->Mat, &back);
}

// Places the model at its launch location and derives the start of the path, the velocity and the
// spin from the record and parent 0, which must exist. It runs from ProjectileInit, or from the
// first update when the record asks for late setup; the second case picks up the parent's pose
// after the delay has run out.
void zFrag_ProjectileSetupPath(zFrag* frag)
{
    zFragProjectile& p = frag->info.projectile;
    const zFragProjectileAsset* r = p.fasset;
    xModelInstance* parent = frag->parent[0];
    zFragLocation launch = r->launch;
    zFragLoc_Setup(&launch, parent);
    zFragLoc_InitMat(&launch, p.model->Mat, parent, r->flags);
    p.path.initPos = p.model->Mat->pos;
    p.t = 0.0f;
    if (r->flags & k_FRAGPROJ_INITROT)
    {
        const xVec3& e = r->initRot.info.bone.offset;
        xMat3x3 turn;
        // The offset of initRot holds Euler angles in degrees. Only the 3x3 part of the model
        // matrix is replaced afterwards, so the launch position stays.
        xMat3x3Euler(&turn, e.x * (xPI / 180.0f), e.y * (xPI / 180.0f), e.z * (xPI / 180.0f));
        xMat3x3 rot;
        xMat3x3Mul(&rot, &turn, p.model->Mat);
        *static_cast<xMat3x3*>(p.model->Mat) = rot;
    }
    xVec3 v;
    if (r->flags & k_FRAGPROJ_USEVEL)
    {
        if (r->flags & k_FRAGPROJ_WORLDAXES)
        {
            v = r->vel.info.bone.offset;
        }
        else
        {
            zFragLoc_InitDir(&r->vel, &v, parent);
        }
        if (r->flags & k_FRAGPROJ_VELSPREAD)
        {
            v += Spread(r->velPlusMinus, parent, r->flags);
        }
    }
    else
    {
        // Without a given velocity the piece flies away from the parent's origin at a quarter of
        // its distance, with any downward part removed. A piece 2 units along x from the parent
        // gets x of 0.5 plus a draw from -3 to 3, and y from 4 to 7.
        v = Sub(p.model->Mat->pos, parent->Mat->pos);
        v *= 0.25f;
        if (v.y < 0.0f)
        {
            v.y = 0.0f;
        }
        v.y += 4.0f + 3.0f * Uniform();
        v.x += 6.0f * Uniform() - 3.0f;
        v.z += 6.0f * Uniform() - 3.0f;
    }
    // Added, not assigned: with late setup DefaultSpawn has already put the burst's extra velocity
    // here. ProjectileInit zeroes the field beforehand. The orientation and spin below use v
    // alone, without that extra part.
    p.path.initVel += v;
    if (r->flags & k_FRAGPROJ_ORIENTPATH)
    {
        if (xVec3Length2(&v) > 1e-5f)
        {
            xVec3Normalize(&p.axis, &v);
        }
        else
        {
            // A piece with almost no speed has no usable direction, so the sign of its gravity
            // picks a vertical one.
            p.axis = r->gravity >= 0.0f ? xVec3{0.0f, -1.0f, 0.0f} : xVec3{0.0f, 1.0f, 0.0f};
        }
        LookAlong(p.model, p.axis);
    }
    else if (r->flags & k_FRAGPROJ_USEROT)
    {
        zFragLoc_InitDir(&r->rot, &p.axis, parent);
        if (r->flags & k_FRAGPROJ_ROTSPREAD)
        {
            // Flags of 0 are passed so that the spread is turned into the model's axes like the
            // rotation itself, even when the velocity uses world axes.
            p.axis += Spread(r->rotPlusMinus, parent, 0);
        }
        const f32 len = xVec3Length(&p.axis);
        // The length of the rotation vector is the rate in degrees per second and its direction is
        // the axis. A vector of (0, 180, 0) becomes the y axis with pi radians per second; a
        // near-zero one gets an arbitrary axis so that nothing is divided by zero.
        p.angVel = len;
        if (len > 1e-5f)
        {
            p.axis *= 1.0f / len;
        }
        else
        {
            p.axis = {0.0f, 1.0f, 0.0f};
        }
        p.angVel *= xPI / 180.0f;
    }
    else
    {
        if (std::fabs(v.x) < 0.01f && std::fabs(v.z) < 0.01f)
        {
            p.axis = {1.0f, 0.0f, 0.0f};
            p.angVel = 5.0f;
        }
        else
        {
            // A horizontal axis at right angles to the motion makes the piece tumble along its
            // flight. With v of (3, 0, 4) the horizontal speed is 5, the rate is 3 * 5 + 4 = 19,
            // and the random factor below spreads it from 9.5 to 28.5 radians per second.
            xVec3 a = {v.z, 0.0f, -v.x};
            xVec3Normalize(&p.axis, &a);
            p.angVel = 3.0f * std::sqrt(v.x * v.x + v.z * v.z) + 4.0f;
        }
        p.angVel *= 0.5f + Uniform();
    }
    p.path.gravity = r->gravity;
}

// The model's bounding radius at the current scale, or 0 without an atomic. It lowers the
// collision test and converts sliding speed into a rolling rate.
f32 BoundRadius(const zFragProjectile& p)
{
    RpAtomic* a = p.model ? p.model->Data : nullptr;
    const f32 r = a ? RpAtomicGetBoundingSphere(a)->radius : 0.0f;
    return r * p.scale;
}

void zFrag_ProjectileCollData(zFrag* frag)
{
    zFragProjectile& p = frag->info.projectile;
    // Far beyond any lifetime, so the test against p.t fails until a hit is found.
    p.tColl = 1e38f;
    const f32 r = BoundRadius(p);
    // The path is traced from the bottom of the bounding sphere, not its centre, so the piece
    // meets the ground with its surface. The start is put back below, because drawing uses the
    // same path.
    p.path.initPos.y -= r;
    xCollis coll{};
    if (xEnv* env = SceneEnv(); env && xParabolaHitsEnv(&p.path, env, &coll))
    {
        p.tColl = coll.dist;
        p.N = coll.norm;
    }
    p.path.initPos.y += r;
}

void zFrag_DeleteProjectile(zFrag* frag, bool spawnChild)
{
    zFragProjectile& p = frag->info.projectile;
    if (spawnChild && p.host && p.host->child && p.host->child->initCB)
    {
        xVec3 v;
        xParabolaEvalVel(&p.path, &v, p.t);
        p.host->child->initCB(p.host->child, p.model, nullptr, &v, nullptr);
    }
    if (p.model)
    {
        xModelInstanceFree(p.model);
        p.model = nullptr;
    }
    if (p.light)
    {
        zFrag_FreeLight(p.light);
        p.light = nullptr;
    }
    zFrag_Free(frag);
}

// Runs once per projectile, after its delay, and hands it over to zFrag_ProjectileManager by
// changing lists. The path has to be set up before the collision test that reads it. The frag
// still counts as active on the new list.
void zFrag_DefaultProjectileUpdate(zFrag* frag, f32)
{
    zFragProjectile& p = frag->info.projectile;
    if ((p.fasset->flags & k_FRAGPROJ_LATESETUP) && frag->parent[0])
    {
        zFrag_ProjectileSetupPath(frag);
    }
    if (p.fasset->flags & k_FRAGPROJ_COLLIDE)
    {
        // The collision search covers one second of path at a time; zFrag_ProjectileManager moves
        // the window on when the piece outlives it.
        p.path.minTime = 0.0f;
        p.path.maxTime = 1.0f;
        zFrag_ProjectileCollData(frag);
        p.t = 0.0f;
    }
    ListUnlink(frag);
    ListPushFront(sProjectileList, frag);
}

void zFrag_ProjectileManager(f32 dt)
{
    for (zFrag* f = sProjectileList.next; f;)
    {
        // Taken before anything else because zFrag_DeleteProjectile puts the frag on the free
        // list, whose links would lead the walk astray.
        zFrag* next = f->next;
        zFragProjectile& p = f->info.projectile;
        const zFragProjectileAsset* r = p.fasset;
        f->lifetime -= dt;
        f->alivetime += dt;
        if (f->lifetime < 0.0f)
        {
            zFrag_DeleteProjectile(f, true);
            f = next;
            continue;
        }
        if (!(r->flags & k_FRAGPROJ_FROZEN))
        {
            p.t += dt;
            if (r->flags & k_FRAGPROJ_COLLIDE)
            {
                if (p.t > p.tColl)
                {
                    p.numBounces++;
                    // A negative maxBounces means no limit. With 2, the first two hits bounce and
                    // the third ends the piece; with 0, the first hit does.
                    if (r->maxBounces >= 0 && p.numBounces > r->maxBounces)
                    {
                        // Cleared before the delete because zFrag_DeleteProjectile evaluates this
                        // path for the child's velocity. The model is still where the previous
                        // frame left it, so the child burst starts from there.
                        p.path.initVel = {0.0f, 0.0f, 0.0f};
                        zFrag_DeleteProjectile(f, true);
                        f = next;
                        continue;
                    }
                    // The path is restarted at the moment of contact, so that initPos and initVel
                    // describe the piece as it hits. The bounce below then works on the impact
                    // velocity.
                    xParabolaRecenter(&p.path, p.tColl);
                    // Speed along the surface normal, negative when moving into the surface. The
                    // value before the bounce is needed again for the rolling rate.
                    const f32 d = xVec3Dot(&p.N, &p.path.initVel);
                    xVec3AddScaled(&p.path.initVel, &p.N, p.bounceC1 * d);
                    p.path.initVel *= p.bounceC2;
                    // Uses up the part of the frame that lies after the hit: with p.t of 0.53 and
                    // a hit at 0.50, the new start is moved 0.03 seconds along the new velocity.
                    // p.t can then restart from 0.
                    xVec3AddScaled(&p.path.initPos, &p.path.initVel, p.t - p.tColl);
                    p.path.minTime = 0.0f;
                    p.path.maxTime = f->lifetime;
                    if (!(r->flags & k_FRAGPROJ_ORIENTPATH))
                    {
                        xVec3 c;
                        xVec3Cross(&c, &p.N, &p.path.initVel);
                        if (xVec3Length2(&c) > 1e-10f)
                        {
                            xVec3Normalize(&p.axis, &c);
                        }
                        xVec3 roll = p.path.initVel;
                        // The bounce left -bounce * d along the normal, so adding bounce * d
                        // leaves only the speed along the surface. Dividing by the radius gives a
                        // roll without slipping: speed 3 on a radius of 0.5 turns at 6 radians per
                        // second.
                        xVec3AddScaled(&roll, &p.N, d * r->bounce);
                        const f32 rad = BoundRadius(p);
                        p.angVel = rad > 1e-5f ? xVec3Length(&roll) / rad : 0.0f;
                    }
                    // Has to follow the bounce, since it replaces both the normal and the hit time
                    // that the bounce has just used.
                    zFrag_ProjectileCollData(f);
                    p.t = 0.0f;
                }
                else if (p.t > p.path.maxTime)
                {
                    // No hit in the window so far: at p.t of 1.02 the window [0, 1] becomes [1,
                    // 2]. The path keeps its origin, so p.t runs on.
                    p.path.minTime = p.path.maxTime;
                    p.path.maxTime += 1.0f;
                    zFrag_ProjectileCollData(f);
                }
            }
            if (r->minScale != r->maxScale)
            {
                // lifetime counts down while alivetime counts up, so their sum stays the full life
                // and the fraction runs from 0 to 1. With scales 1 and 3 and 0.5 of 2 seconds
                // gone, the scale is 1 + 0.25 * 2 = 1.5.
                p.scale = r->minScale + (f->alivetime / (f->lifetime + f->alivetime)) * (r->maxScale - r->minScale);
            }
            const xVec3 was = p.model->Mat->pos;
            xParabolaEvalPos(&p.path, &p.model->Mat->pos, p.t);
            if (r->flags & k_FRAGPROJ_ORIENTPATH)
            {
                // The piece faces the way it really moved this frame. A step too short to give a
                // direction keeps the previous facing.
                xVec3 step = Sub(p.model->Mat->pos, was);
                if (xVec3Length2(&step) > 1e-5f)
                {
                    xVec3Normalize(&p.axis, &step);
                    LookAlong(p.model, p.axis);
                }
            }
            else
            {
                xMat3x3 spin;
                xMat3x3Rot(&spin, &p.axis, p.angVel * dt);
                // Only the 3x3 part is written back, so the position just evaluated is kept.
                xMat3x3 rot;
                xMat3x3Mul(&rot, p.model->Mat, &spin);
                *static_cast<xMat3x3*>(p.model->Mat) = rot;
            }
            if (p.light)
            {
                xLightSetPos(p.light, p.model->Mat->pos);
            }
        }
        if (p.light)
        {
            // Outside the frozen check, so the light of a piece that does not move still fades.
            zFrag_UpdateLightIntensity(p.light, r->lightInfo, p.host->lightDuration, f->lifetime);
        }
        f = next;
    }
}

void zFrag_ProjectileRenderer()
{
    for (zFrag* f = sProjectileList.next; f; f = f->next)
    {
        zFragProjectile& p = f->info.projectile;
        if (!p.model || (p.host->flags & k_FRAGPROJ_HIDDEN))
        {
            continue;
        }
        const u32 flags = p.host->flags;
        if (!(flags & k_FRAGPROJ_KEEPSCALE))
        {
            p.model->Scale[0] = p.model->Scale[1] = p.model->Scale[2] = p.scale;
        }
        p.model->Alpha = p.alpha;
        // Pieces without a child fade or shrink over their last second. A piece with a child is
        // drawn unchanged until the child burst replaces it.
        if (f->lifetime < 1.0f && !p.host->child)
        {
            if (flags & k_FRAGPROJ_SHRINK)
            {
                xMat4x3* m = p.model->Mat;
                const f32 len2 = xVec3Length2(&m->right);
                if (len2 > 1e-8f)
                {
                    // Dividing by the present length makes the right axis exactly lifetime long
                    // and stops the shrinking from compounding, since the matrix keeps its scale
                    // between frames. At 0.5 seconds left the length is 0.5; at 0.4 the factor is
                    // 0.4 / 0.5 = 0.8, giving 0.4.
                    f32 s = f->lifetime / std::sqrt(len2);
                    if (flags & k_FRAGPROJ_KEEPSCALE)
                    {
                        s *= p.scale;
                    }
                    m->right *= s;
                    m->up *= s;
                    m->at *= s;
                }
                xModelBucket_Add(p.model);
            }
            else
            {
                xModelBucket_AddAlphaFade(p.model, f->lifetime);
            }
        }
        else
        {
            xModelBucket_Add(p.model);
        }
    }
}

// False when the frag was freed (no model): the burst ends.
bool ProjectileInit(zFrag* frag, zFragHostRecord* host)
{
    zFragProjectile& p = frag->info.projectile;
    p = zFragProjectile{};
    p.fasset = reinterpret_cast<const zFragProjectileAsset*>(host->fasset);
    p.host = host;
    p.tColl = 1e38f;
    frag->update = zFrag_DefaultProjectileUpdate;
    const zFragProjectileAsset* r = p.fasset;
    if (!host->modelFile)
    {
        xFAIL("Failed to locate frag projectile model");
    }
    else
    {
        p.model = xModelInstanceAlloc(host->modelFile, nullptr, 0, 0, nullptr);
        if (p.model)
        {
            p.model->modelID = r->modelInfoID;
        }
        else if (!sReportedModelPool)
        {
            // The message appears once per run, as a full model pool would otherwise repeat it for
            // piece after piece.
            sReportedModelPool = true;
            xFAIL("xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                  xSTAssetNameOrID(r->modelInfoID));
        }
    }
    if (!p.model)
    {
        zFrag_Free(frag);
        return false;
    }
    // The caller has checked that parent 0 exists.
    p.path.initVel = {0.0f, 0.0f, 0.0f};
    if (!(r->flags & k_FRAGPROJ_LATESETUP))
    {
        zFrag_ProjectileSetupPath(frag);
    }
    else
    {
        *p.model->Mat = frag->parent[0]->Mat[0];
    }
    p.model->LightKit = nullptr;
    p.alpha = 1.0f;
    p.numBounces = 0;
    // The last argument is 0, so only the speed along the normal changes in a bounce; the speed
    // along the surface is kept.
    zShrapnel_CalcBounceCoefficients(p.bounceC1, p.bounceC2, r->bounce, 0.0f);
    p.scale = r->minScale;
    if (host->flags & k_FRAGPROJ_LIGHT)
    {
        // Comes after the model is placed, because the light takes its position from the model
        // matrix.
        p.light = zFrag_InitLight(r->lightInfo, host->lightDuration, frag->lifetime);
        if (p.light)
        {
            xLightSetPos(p.light, p.model->Mat->pos);
        }
    }
    return true;
}

// Every kind but a nested burst places its effect on parent 0.
bool NeedsParent(u32 type)
{
    return type != eFragShrapnel;
}

// The common start of a frag, then its type's own; false when the frag
// could not get its resources (it has been freed again).
bool zFrag_DefaultInit(zFrag* frag, zFragHostRecord* rec)
{
    const zFragAsset* fa = rec->fasset;
    frag->alivetime = 0.0f;
    frag->lifetime = fa->lifetime;
    frag->delay = fa->delay;
    frag->destroy = nullptr;
    frag->update = nullptr;
    if (fa->type == eFragProjectile)
    {
        return ProjectileInit(frag, rec);
    }
    return zFragKinds_Init(frag, rec);
}

// Starts the records of a host in asset order and returns how many were started. The table
// remembers the model of each started record by id, so that a later record can name it as its
// parent; parents therefore have to come first. The table cannot overflow, because
// zShrapnel_PrepareAsset keeps at most k_MAX_BURST_RECORDS records.
s32 DefaultSpawn(zShrapnelHost* host, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb)
{
    struct Entry
    {
        u32 id;
        xModelInstance* model;
    };
    Entry table[k_MAX_BURST_RECORDS];
    s32 entries = 0;
    s32 spawned = 0;
    for (s32 i = 0; i < host->validCount; i++)
    {
        zFragHostRecord* rec = &host->records[i];
        const zFragAsset* fa = rec->fasset;
        zFrag* frag = zFrag_Alloc(zFragType(fa->type), true);
        if (!frag)
        {
            // A refused frag gets no table entry, so a later record naming it reports the missing
            // parent and stays on the burst's own parent.
            continue;
        }
        for (s32 k = 0; k < 2; k++)
        {
            // The burst's parent is the default; a parentID of 0 keeps it.
            frag->parent[k] = parent;
            if (fa->parentID[k] == 0)
            {
                continue;
            }
            // Searched from the newest entry back, so of several records with the same id the
            // latest started one is the parent.
            s32 e = entries - 1;
            while (e >= 0 && table[e].id != fa->parentID[k])
            {
                e--;
            }
            if (e >= 0)
            {
                frag->parent[k] = table[e].model;
            }
            else
            {
                xFAIL("Parent frag not initialized beforehand");
            }
        }
        if (NeedsParent(fa->type) && !frag->parent[0])
        {
            // Nothing to place the piece on: skip it rather than read a
            // missing model.
            xFAIL("Frag needs a parent model");
            // The entry is reused and not yet initialised, so the routines are cleared before
            // zFrag_Free can call a leftover one.
            frag->destroy = nullptr;
            frag->update = nullptr;
            zFrag_Free(frag);
            continue;
        }
        if (!zFrag_DefaultInit(frag, rec))
        {
            // Pieces started earlier in the burst stay alive and are counted in the result.
            return spawned;
        }
        xModelInstance* own = parent;
        if (fa->type == eFragProjectile)
        {
            zFragProjectile& p = frag->info.projectile;
            own = p.model;
            if (vel && !(rec->flags & k_FRAGPROJ_NOEXTRAVEL))
            {
                // Applied after the init, which zeroes the path's velocity.
                p.path.initVel += *vel;
            }
            if (pos)
            {
                p.path.initPos += *pos;
            }
        }
        else if (frag->type == eFragInactive)
        {
            // The kind's init can succeed and leave the frag already freed. It still counts as
            // spawned, but the callback must not be given an entry that is back on the free list.
            frag = nullptr;
        }
        // A record that is not a projectile has no model to offer, so records naming it as parent
        // get the burst's own parent.
        table[entries++] = {fa->id, own};
        spawned++;
        if (frag && cb)
        {
            reinterpret_cast<zShrapnelFragCallback>(cb)(frag, fa);
        }
    }
    return spawned;
}

zShrapnelHost* AddHost(zShrapnelAsset* asset)
{
    // An asset prepared again gets its old host back, so pointers held by other records stay
    // valid.
    if (zShrapnelHost* h = zShrapnel_FindHost(asset))
    {
        return h;
    }
    if (sHostCount >= k_MAX_HOSTS)
    {
        xFAIL("Too many shrapnel assets in the scene");
        return nullptr;
    }
    zShrapnelHost* h = &sHosts[sHostCount++];
    *h = zShrapnelHost{};
    h->asset = asset;
    return h;
}

void ResolveRecord(zFragHostRecord& rec)
{
    const zFragAsset* fa = rec.fasset;
    if (fa->type == eFragProjectile)
    {
        const auto* r = reinterpret_cast<const zFragProjectileAsset*>(fa);
        // Copied because the renderer and the burst read flags from the host record.
        rec.flags = r->flags;
        rec.lightDuration = r->lightInfo.duration;
        if (r->modelInfoID)
        {
            // Only a model asset is taken as a model: an id naming any
            // other asset leaves the piece without one.
            void* m = xSTFindAssetOfType(r->modelInfoID, xFourCC("MODL"));
            rec.modelFile = static_cast<RpAtomic*>(m);
        }
    }
    else
    {
        zFragKinds_Resolve(rec);
    }
}

// Resolves the ids that name other shrapnel assets, once every asset of the
// scene has its host record set.
void ResolveLinks(zShrapnelHost* h)
{
    for (s32 i = 0; i < h->validCount; i++)
    {
        zFragHostRecord& rec = h->records[i];
        u32 id = 0;
        zShrapnelHost** slot = nullptr;
        if (rec.fasset->type == eFragProjectile)
        {
            id = reinterpret_cast<const zFragProjectileAsset*>(rec.fasset)->childID;
            slot = &rec.child;
        }
        else
        {
            zFragKinds_ResolveLinks(rec);
        }
        if (id == 0 || !slot)
        {
            continue;
        }
        u32 size = 0;
        // An id that names no shrapnel asset, or one without a host so far, leaves the child null,
        // and the projectile then ends without a child burst.
        void* a = xSTFindAssetOfType(id, k_SHRP_TAG, &size);
        *slot = a ? zShrapnel_FindHost(static_cast<zShrapnelAsset*>(a)) : nullptr;
    }
}
} // namespace

s32 zShrapnel_SpawnHost(zShrapnelHost* host, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb)
{
    return host ? DefaultSpawn(host, parent, pos, vel, cb) : 0;
}

// Packed size in bytes of a record of the given type, used to step from one record to the next. It
// returns 0 for an unsupported type, which ends the walk, as the start of the following record
// cannot be known.
u32 zFragAssetSize(u32 type)
{
    switch (type)
    {
    case eFragShrapnel:
        return 32;
    case eFragParticle:
        return 500;
    case eFragProjectile:
        return 344;
    case eFragLightning:
        return 112;
    case eFragSound:
        return 68;
    case eFragExplosion:
        return 72;
    case eFragDistortion:
        return 92;
    case eFragFire:
        return 180;
    case eFragLight:
        return 96;
    case eFragSmoke:
        return 80;
    case eFragGoo:
        return 136;
    default:
        return 0;
    }
}

zShrapnelHost* zShrapnel_FindHost(const zShrapnelAsset* asset)
{
    for (s32 i = 0; i < sHostCount; i++)
    {
        if (sHosts[i].asset == asset)
        {
            return &sHosts[i];
        }
    }
    return nullptr;
}

// Checks the packed records from the front and keeps the leading valid ones; the first bad record
// ends the walk. One projectile ends at 12 + 344 = 356, so in an asset of 400 bytes a second
// projectile has 44 bytes left, and validCount is 1. Preparing the same asset again rewrites the
// same run of records.
zShrapnelHost* zShrapnel_PrepareAsset(zShrapnelAsset* asset, u32 size)
{
    if (!asset || size < k_HEAD_SIZE)
    {
        xFAIL("Shrapnel asset shorter than its head");
        return nullptr;
    }
    zShrapnelHost* h = AddHost(asset);
    if (!h)
    {
        return nullptr;
    }
    // The handle is written into the loaded asset itself, where zShrapnel_GetInitCB reads it
    // later.
    asset->initCB = k_SHRAPNEL_INITCB_DEFAULT;
    for (u32 i = 0; sShrapnelTable[i].name != nullptr; i++)
    {
        if (sShrapnelTable[i].ID == asset->shrapnelID)
        {
            asset->initCB = k_SHRAPNEL_INITCB_TABLE + i;
            break;
        }
    }
    h->initCB = DefaultSpawn;
    const bool fresh = h->records == nullptr;
    if (fresh)
    {
        h->records = &sHostRecords[sHostRecordCount];
    }
    s32 count = asset->fassetCount;
    if (count < 0)
    {
        xFAIL("Shrapnel asset %s has a negative frag count", xSTAssetNameFromPointer(asset));
        count = 0;
    }
    const u8* base = reinterpret_cast<const u8*>(asset);
    u32 at = k_HEAD_SIZE;
    s32 valid = 0;
    for (; valid < count; valid++)
    {
        // The subtraction cannot wrap: at starts no higher than size and grows only by records
        // that were found to fit. The common part has to fit before the type is read, and the
        // whole record before its locations are.
        if (size - at < sizeof(zFragAsset))
        {
            xFAIL("Shrapnel asset %s ends inside frag %d of %d", xSTAssetNameFromPointer(asset), valid, count);
            break;
        }
        const zFragAsset* fa = reinterpret_cast<const zFragAsset*>(base + at);
        const u32 rsize = zFragAssetSize(fa->type);
        if (rsize == 0)
        {
            xFAIL("Unsupported frag type was packed. This usually means there is a mismatch between your engine and "
                  "editor. Get latest of both and repack");
            break;
        }
        if (size - at < rsize)
        {
            xFAIL("Shrapnel asset %s ends inside frag %d of %d", xSTAssetNameFromPointer(asset), valid, count);
            break;
        }
        const LocOffsets locs = LocationsOf(fa->type);
        bool locsOk = true;
        for (u32 l = 0; l < locs.n; l++)
        {
            const zFragLocation* loc = reinterpret_cast<const zFragLocation*>(base + at + locs.at[l]);
            locsOk = locsOk && loc->type < eFragLocCount;
        }
        if (!locsOk)
        {
            xFAIL("Shrapnel asset %s: frag %d has an unknown location type", xSTAssetNameFromPointer(asset), valid);
            break;
        }
        // Two limits: the parent table of DefaultSpawn and the end of the shared record array.
        if (valid >= k_MAX_BURST_RECORDS || (h->records + valid) >= sHostRecords + k_MAX_HOST_RECORDS)
        {
            xFAIL("Too many shrapnel frag records");
            break;
        }
        zFragHostRecord& rec = h->records[valid];
        rec = zFragHostRecord{};
        rec.fasset = fa;
        ResolveRecord(rec);
        at += rsize;
    }
    h->validCount = valid;
    if (fresh)
    {
        // Claimed only now, once the number of valid records is known, and only for a new host, so
        // that a repeated call does not use up more of the array.
        sHostRecordCount += valid;
    }
    // Finds only children that already have a host. zShrapnel_SceneInit repeats the step after the
    // last asset, which fills in links to assets prepared later.
    ResolveLinks(h);
    return h;
}

void zShrapnel_ClearHosts()
{
    sHostCount = 0;
    sHostRecordCount = 0;
    zFragKinds_Clear();
    PoolRebuild();
}

void zShrapnel_GameInit()
{
    for (u32 i = 0; sShrapnelTable[i].name != nullptr; i++)
    {
        sShrapnelTable[i].ID = xStrHash(sShrapnelTable[i].name);
    }
    zFragKinds_GameInit();
    zFragKinds_Clear();
    PoolRebuild();
}

void zShrapnel_SceneInit(zScene*)
{
    zShrapnel_ClearHosts();
#ifdef X_DEBUG
    _auto_tweak("FX|Shrapnel|Throttle|", "Max Frags", &cFragThrottleCeiling, 15.0f, 150.0f, nullptr, nullptr, 0, false);
    _auto_tweak("FX|Shrapnel|Throttle|", "Threshold Percent", &cFragThrottleThresholdPercent, 0.1f, 1.0f, nullptr,
                nullptr, 0, false);
#endif
    const s32 n = xSTAssetCountByType(k_SHRP_TAG);
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        if (void* a = xSTFindAssetByType(k_SHRP_TAG, i, &size))
        {
            zShrapnel_PrepareAsset(static_cast<zShrapnelAsset*>(a), size);
        }
    }
    // Child and nested ids resolve once every asset has its records.
    for (s32 i = 0; i < sHostCount; i++)
    {
        ResolveLinks(&sHosts[i]);
    }
}

void zShrapnel_Update(f32 dt)
{
    if (sNumActiveFrags == 0)
    {
        return;
    }
    for (zFrag* f = sFirstActiveFrag.next; f;)
    {
        // Read first because a projectile's update moves it to the projectile list, where its next
        // pointer no longer leads along the active list.
        zFrag* next = f->next;
        if (f->delay > 0.0f)
        {
            // The update waits for the frame after the delay has run out. With a delay of 0.05 and
            // frames of 0.033, two frames count down and the third runs the update.
            f->delay -= dt;
        }
        else if (f->update)
        {
            f->update(f, dt);
        }
        f = next;
    }
    if (sProjectileList.next)
    {
        // After the walk, so a projectile handed over in this frame also makes its first move in
        // it.
        zFrag_ProjectileManager(dt);
    }
    zFragKinds_Update(dt);
}

void zShrapnel_Render()
{
    if (sNumActiveFrags && sProjectileList.next)
    {
        zFrag_ProjectileRenderer();
    }
    if (sNumActiveFrags)
    {
        zFragKinds_Render();
    }
}

void zShrapnel_Reset()
{
    // Ends because zFrag_DeleteProjectile unlinks the head of the list. Passing false keeps the
    // cleared pieces from starting child bursts.
    while (sProjectileList.next)
    {
        zFrag_DeleteProjectile(sProjectileList.next, false);
    }
}

// Takes an entry from the free list, or returns null at the ceiling, with an empty pool, or when
// the throttler refuses. With throttle false the random refusal is skipped but the ceiling still
// holds. Only the type is set here; the caller has to fill in the rest before the next update.
zFrag* zFrag_Alloc(zFragType type, bool throttle)
{
    if (f32(sNumActiveFrags) >= cFragThrottleCeiling)
    {
        xASSERTMSG(sNumActiveFrags != k_FRAG_POOL_SIZE || sFirstFreeFrag.next == nullptr,
                   "sFirstFreeFrag.next == NULL");
        return nullptr;
    }
    if (!sFirstFreeFrag.next)
    {
        xFAIL("sFirstFreeFrag.next != NULL");
        return nullptr;
    }
    if (throttle && !zFrag_Throttler_Permission(type))
    {
        return nullptr;
    }
    zFrag* f = sFirstFreeFrag.next;
    ListUnlink(f);
    // New frags go to the front, behind the walk in zShrapnel_Update, so one spawned during an
    // update waits for the next frame.
    ListPushFront(sFirstActiveFrag, f);
    sNumActiveFrags++;
    f->type = type;
    return f;
}

void zFrag_Free(zFrag* frag)
{
    // Freeing an entry twice would lower the count twice, so an inactive one is refused.
    if (frag->type == eFragInactive)
    {
        xFAIL("frag->type != eFragInactive");
        return;
    }
    if (frag->destroy)
    {
        void (*d)(zFrag*) = frag->destroy;
        // Cleared before the call, so the routine is not called again through this entry and does
        // not carry over to its next use.
        frag->destroy = nullptr;
        d(frag);
    }
    frag->type = eFragInactive;
    ListUnlink(frag);
    sNumActiveFrags--;
    xASSERTMSG(sNumActiveFrags >= 0, "sNumActiveFrags >= 0");
    ListPushFront(sFirstFreeFrag, frag);
}

bool zFrag_Throttler_Permission(zFragType type)
{
    // Up to the threshold each request is granted; above it the chance falls in a straight line to
    // 0 at the ceiling. With 150 and 0.5 the threshold is 75, and at 100 active frags the chance
    // is 1 - 25 / 75, about two in three. Explosions and sounds skip the draw.
    const s32 threshold = s32(cFragThrottleCeiling * cFragThrottleThresholdPercent);
    if (sNumActiveFrags <= threshold)
    {
        return true;
    }
    if (type == eFragExplosion || type == eFragSound)
    {
        return true;
    }
    const f32 range = cFragThrottleCeiling - f32(threshold);
    if (range <= 0.0f)
    {
        return false;
    }
    const f32 excess = std::fmin(f32(sNumActiveFrags - threshold), range);
    return xurand() < 1.0f - excess / range;
}

s32 zFrag_NumActive()
{
    return sNumActiveFrags;
}

s32 zFrag_NumProjectiles()
{
    s32 n = 0;
    for (zFrag* f = sProjectileList.next; f; f = f->next)
    {
        n++;
    }
    return n;
}

zFrag* zFrag_FirstProjectile()
{
    return sProjectileList.next;
}

// Searches in pool order, so with several matches the result is not necessarily the oldest or the
// newest.
zFrag* zFrag_FirstLive(zFragType type)
{
    for (zFrag& f : sFragPool)
    {
        if (f.type == type)
        {
            return &f;
        }
    }
    return nullptr;
}

// Returns a reference, so a caller can change the limit; the next zFrag_Alloc uses the new value.
f32& zFrag_ThrottleCeiling()
{
    return cFragThrottleCeiling;
}

f32& zFrag_ThrottleThresholdPercent()
{
    return cFragThrottleThresholdPercent;
}

// The new velocity is (v + N * c1 * d) * c2, where d is the speed along the normal N. With e of
// 0.5 and f of 0, c1 is -1.5 and c2 is 1: an impact at d = -4 gains 6 along the normal and leaves
// at 2, half as fast.
void zShrapnel_CalcBounceCoefficients(f32& c1, f32& c2, f32 e, f32 f)
{
    c1 = (f - 1.0f) * e - (1.0f + f);
    c2 = f * (e - 1.0f) + 1.0f;
}

void zFragLoc_Setup(zFragLocation*, xModelInstance*)
{
    // Tags are evaluated from their model-space point on the root.
}

namespace
{
xVec3 TagPoint(const zFragLocation* loc, const xModelInstance* model)
{
    xVec3 out;
    xMat4x3ToWorld(&out, &model->Mat[0], &loc->info.tag.v);
    return out;
}
} // namespace

void zFragLoc_InitVec(const zFragLocation* loc, xVec3* out, const xModelInstance* model)
{
    if (IsBone(loc->type) || IsBoneLocal(loc->type))
    {
        bool root;
        const xMat4x3 sel = SelectedMatrix(loc, model, root);
        xVec3 off;
        // Both kinds start from the selected bone's position. They differ in the axes that turn
        // the offset: the root's for the plain bone types, the bone's own for the local ones.
        xMat3x3RMulVec(&off, IsBone(loc->type) ? &model->Mat[0] : &sel, &loc->info.bone.offset);
        *out = sel.pos;
        *out += off;
        if (loc->rand_radius > 0.0f)
        {
            xVec3 j;
            random_sphere_offset(j, loc->rand_radius);
            *out += j;
        }
    }
    else
    {
        *out = TagPoint(loc, model);
    }
}

// For the bone types the offset is turned but not normalised, because callers read its length as a
// speed or a turning rate.
void zFragLoc_InitDir(const zFragLocation* loc, xVec3* out, const xModelInstance* model)
{
    if (IsBone(loc->type))
    {
        xMat3x3RMulVec(out, &model->Mat[0], &loc->info.bone.offset);
    }
    else if (IsBoneLocal(loc->type))
    {
        bool root;
        const xMat4x3 sel = SelectedMatrix(loc, model, root);
        xMat3x3RMulVec(out, &sel, &loc->info.bone.offset);
    }
    else
    {
        *out = TagPoint(loc, model);
    }
}

void zFragLoc_InitMat(const zFragLocation* loc, xMat4x3* out, const xModelInstance* model, u32 flags)
{
    if (IsBone(loc->type) || IsBoneLocal(loc->type))
    {
        bool root;
        *out = SelectedMatrix(loc, model, root);
        if (root)
        {
            // The root's axes can carry the model's scale, which must not pass to the placed
            // piece. Each is brought to length 1, and an axis of length 0 is replaced by the
            // matching unit axis.
            const xVec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            xVec3* axes[3] = {&out->right, &out->up, &out->at};
            for (s32 i = 0; i < 3; i++)
            {
                const f32 len = xVec3Length(axes[i]);
                if (len > 0.0f)
                {
                    *axes[i] *= 1.0f / len;
                }
                else
                {
                    *axes[i] = unit[i];
                }
            }
        }
        xVec3 off;
        if (IsBone(loc->type))
        {
            if (flags & k_FRAGPROJ_WORLDAXES)
            {
                off = loc->info.bone.offset;
            }
            else
            {
                xMat3x3RMulVec(&off, &model->Mat[0], &loc->info.bone.offset);
            }
        }
        else
        {
            // Uses the matrix built above, so for the root the offset is turned by the normalised
            // axes.
            xMat3x3RMulVec(&off, out, &loc->info.bone.offset);
        }
        out->pos += off;
    }
    else
    {
        // A tag gives only a point, so the piece starts unrotated.
        xMat3x3Identity(out);
        out->pos = TagPoint(loc, model);
    }
    if (loc->rand_radius > 0.0f)
    {
        xVec3 j;
        random_sphere_offset(j, loc->rand_radius);
        out->pos += j;
    }
}

void random_sphere_offset(xVec3& out, f32 radius)
{
    const f32 angle = 2.0f * xPI * xurand();
    const f32 z = 2.0f * xurand() - 1.0f;
    // A uniform z with a uniform angle spreads directions evenly over the sphere. The lower bound
    // keeps rounding from producing the root of a negative number.
    const f32 s = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    const f32 u3 = xurand();
    // Favours the outer part of the sphere: a draw of 0.5 gives 0.875 of the radius, so half of
    // the offsets land beyond that.
    const f32 len = (1.0f - u3 * u3 * u3) * radius;
    out = {len * s * std::cos(angle), len * s * std::sin(angle), len * z};
}

xLight* zFrag_InitLight(const zFragLightInfo& info, f32& duration, f32 lifetime)
{
    // A duration of 0 means the whole lifetime, and a longer one is cut: 5 with a lifetime of 2
    // becomes 2. It is passed by reference, so the host record keeps the result for
    // zFrag_UpdateLightIntensity, even when no light could be created.
    if (duration == 0.0f || duration > lifetime)
    {
        duration = lifetime;
    }
    xLight* l = xLightCreateTemp(false);
    if (!l)
    {
        return nullptr;
    }
    xLightSetColor(l, info.lightColor[0], info.lightColor[1], info.lightColor[2], 0.0f);
    xLightSetRadius(l, info.radius);
    xLightOn(l, true, 0.0f);
    return l;
}

void zFrag_UpdateLightIntensity(xLight* light, const zFragLightInfo& info, f32 duration, f32 remaining)
{
    f32 k = 1.0f;
    // Fading down takes precedence where the two fades overlap. With 1 second left of a
    // fadeDownTime of 2, the colour is at half strength.
    if (remaining < info.fadeDownTime)
    {
        k = remaining / info.fadeDownTime;
    }
    else if ((duration - remaining) < info.fadeUpTime)
    {
        k = (duration - remaining) / info.fadeUpTime;
    }
    xLightSetColor(light, info.lightColor[0] * k, info.lightColor[1] * k, info.lightColor[2] * k, 0.0f);
}

void zFrag_FreeLight(xLight* light)
{
    xLightDestroyTemp(light);
}

// Turns the handle stored by zShrapnel_PrepareAsset into a routine. A null asset, a handle of 0 or
// a row past the end of the table gives null, and zShrapnel_CallInitCB then does nothing.
zShrapnelInitCallback zShrapnel_GetInitCB(const zShrapnelAsset* asset)
{
    if (asset && asset->initCB == k_SHRAPNEL_INITCB_DEFAULT)
    {
        return zShrapnel_DefaultInit;
    }
    if (asset && asset->initCB >= k_SHRAPNEL_INITCB_TABLE)
    {
        const u32 row = asset->initCB - k_SHRAPNEL_INITCB_TABLE;
        // The table is walked to its end marker instead of indexed, so a handle that is too large
        // cannot read past it.
        for (u32 i = 0; sShrapnelTable[i].name != nullptr; i++)
        {
            if (i == row)
            {
                return sShrapnelTable[i].initCB;
            }
        }
    }
    return nullptr;
}

void zShrapnel_DefaultInit(zShrapnelAsset* asset, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb)
{
    // An asset that was not prepared for this scene has no host and spawns nothing.
    if (zShrapnelHost* h = zShrapnel_FindHost(asset))
    {
        DefaultSpawn(h, parent, pos, vel, cb);
    }
}

void zShrapnel_CallInitCB(void* asset, xModelInstance* parent, xVec3* vel)
{
    zShrapnelAsset* shrap = static_cast<zShrapnelAsset*>(asset);
    if (zShrapnelInitCallback init = zShrapnel_GetInitCB(shrap))
    {
        init(shrap, parent, nullptr, vel, nullptr);
    }
}

namespace
{
// Every field of the head and of the frag records is a 32-bit word.
const xPKRSchemaStep s_shrpSchema[] = {xPKRS_RestU32(), xPKRS_End()};
} // namespace

void zShrapnelRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("SHRP"), s_shrpSchema);
}

void* zShrapnelAsset_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = 0;
    // The same minimum as in zShrapnel_PrepareAsset. A refused asset returns null with an outsize
    // of 0; an accepted one is used in place, without a copy.
    if (data == nullptr || size < k_HEAD_SIZE)
    {
        OSReport("SHRP 0x%08X (%s) is shorter than its head; not used\n", aid, xSTAssetNameOrID(aid));
        return nullptr;
    }
    // The records are checked against the size at scene entry, where the
    // valid leading ones are kept.
    *outsize = size;
    return data;
}
