// The frag kinds that hand one effect to another system at a point on
// their parent model: particle sprays, lightning arcs, sounds, explosions,
// screen warps, fire, temporary lights, smoke puffs, nested bursts, and the
// goo drops that fly, stick and shrink away.

#include "zShrapnelLocal.h"

#include "RpClump.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnv.h"
#include "iEnv.h"
#include "xLight.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xRand.h"
#include "xScene.h"
#include "xQuickCull.h"
#include "xScreenWarp.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "xstransvc.h"
#include "zEnt.h"
#include "zFire.h"
#include "zGlobals.h"
#include "zLightning.h"
#include "zParEmitter.h"
#include "zScene.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
constexpr u32 k_SHRP_TAG = 0x53485250; // 'SHRP'
// Host settings records of particle records and property sets of fire
// records, per scene.
constexpr s32 k_MAX_PARTICLE_RECORDS = 128;
constexpr s32 k_MAX_FIRE_RECORDS = 64;
// The sound play flag of a frag's sound.
constexpr s32 k_FRAG_SOUND_FLAGS = 0x04000000;

// zFragKinds_Resolve hands out slots from the front, and the host record keeps a pointer to its
// slot. Slots are not given back one by one: zFragKinds_Clear restarts the count, after which the
// next record resolved overwrites slot 0, so a record's emit pointer is good only until then.
// sFireProps works the same way.
xParEmitterCustomSettings sParticleEmit[k_MAX_PARTICLE_RECORDS];
s32 sParticleEmitCount = 0;
zFire::property_set sFireProps[k_MAX_FIRE_RECORDS];
s32 sFirePropsCount = 0;

// Shared template for every frag's bolt. zFragKinds_GameInit fills the constant part; the start
// and end pointers are set only for the duration of a zLightningAdd call.
_tagLightningAdd sLightningAdd;

// List heads, one for each kind that a manager drives after its first update. A head is a plain
// zFrag of which only the links are used, so the first real frag has a non-null prev and can be
// unlinked like any other.
zFrag sParticleList;
zFrag sLightningList;
zFrag sSoundList;
zFrag sExplosionList;
zFrag sDistortionList;
zFrag sGooList;

#ifdef X_DEBUG
u32 GOO_DRAW_BOUNDING_SPHERE = 0;
#endif

// Unlinks the frag from whatever list it is on and pushes it to the front of head's list. The
// frag's own links are read before they are overwritten, so the unlinking has to come first. The
// newest frag is thus visited first by the managers.
void MoveTo(zFrag& head, zFrag* f)
{
    if (f->prev)
    {
        f->prev->next = f->next;
    }
    if (f->next)
    {
        f->next->prev = f->prev;
    }
    f->prev = &head;
    f->next = head.next;
    if (head.next)
    {
        head.next->prev = f;
    }
    head.next = f;
}

// Bit 0 of the location type tells a location that is read again on every update from one that is
// read once: type 3 gives true, type 2 gives false.
bool Updated(const zFragLocation& loc)
{
    return (loc.type & 1) != 0;
}

// Ages a frag; true when its lifetime is over.
bool Age(zFrag* f, f32 dt)
{
    f->lifetime -= dt;
    f->alivetime += dt;
    return f->lifetime < 0.0f;
}

// Takes the location by value because zFragLoc_InitVec wants a writable pointer, and the callers
// pass locations inside the shared asset. The result starts at zero.
xVec3 Eval(zFragLocation loc, const xModelInstance* parent)
{
    xVec3 v{};
    zFragLoc_InitVec(&loc, &v, parent);
    return v;
}

// Counterpart of Eval for directions, used for velocities; it goes through zFragLoc_InitDir
// instead of zFragLoc_InitVec.
xVec3 EvalDir(zFragLocation loc, const xModelInstance* parent)
{
    xVec3 v{};
    zFragLoc_InitDir(&loc, &v, parent);
    return v;
}

// The packed fire bound: the bound record without its matrix slot. Its
// words arrive in host order, so the shape byte is the top byte of its
// word; the quick-cull data is rebuilt from the shape. An oriented box has
// no matrix here, so it is taken as an axis-aligned box; an unknown shape
// is no bound.
void BoundFromPacked(xBound& b, const u8* packed)
{
    b = xBound{};
    u32 typeWord = 0;
    std::memcpy(&typeWord, packed + 32, 4);
    static_assert(sizeof(xBBox) == 36, "the packed shape is nine words");
    std::memcpy(&b.box, packed + 36, sizeof(xBBox));
    b.mat = nullptr;
    // A type word of 0x02000000 gives type 2; the lower three bytes are dropped.
    const u32 type = typeWord >> 24;
    if (type == k_XBOUNDTYPE_OBB)
    {
        b.type = k_XBOUNDTYPE_BOX;
    }
    else if (type > k_XBOUNDTYPE_OBB)
    {
        b.type = k_XBOUNDTYPE_NONE;
    }
    else
    {
        b.type = u8(type);
    }
    if (b.type == k_XBOUNDTYPE_BOX)
    {
        // The centre is worked out again from the corners: upper 4 and lower 2 on an axis give 3.
        // This has to precede xQuickCullForBound, which reads the finished bound.
        b.box.center.Add(b.box.box.upper, b.box.box.lower);
        b.box.center *= 0.5f;
    }
    if (b.type != k_XBOUNDTYPE_NONE)
    {
        xQuickCullForBound(&b.qcd, &b);
    }
}

// Null for id 0 and for an id with no shrapnel asset behind it; the callers store that null and
// test it before starting the burst.
zShrapnelHost* HostOfId(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    void* a = xSTFindAssetOfType(id, k_SHRP_TAG);
    return a ? zShrapnel_FindHost(static_cast<zShrapnelAsset*>(a)) : nullptr;
}

// ---- shrapnel ---------------------------------------------------------------

void zFrag_DefaultShrapnelUpdate(zFrag* frag, f32)
{
    // The host record and parent are copied out before zFrag_Free, since the frag's contents must
    // not be read after it. The frag is given back before the nested burst starts, and it does no
    // more than start that burst once.
    zFragHostRecord* rec = frag->info.shrapnel.host;
    xModelInstance* parent = frag->parent[0];
    zFrag_Free(frag);
    if (rec && rec->shrap && rec->shrap->initCB)
    {
        rec->shrap->initCB(rec->shrap, parent, nullptr, nullptr, nullptr);
    }
}

// ---- particle ---------------------------------------------------------------

void zFrag_DefaultParticleUpdate(zFrag* frag, f32)
{
    // First update only: position and velocity are evaluated whether or not they are marked as
    // updated, so that fixed ones have a value too. The frag then moves to sParticleList, where
    // zFrag_ParticleManager does the emitting.
    zFragParticle& p = frag->info.particle;
    // The settings are null when zFragKinds_Resolve ran out of slots; such a frag simply lives out
    // its time without emitting.
    if (xParEmitterCustomSettings* s = p.host->emit)
    {
        s->pos = Eval(p.fasset->source, frag->parent[0]);
        s->vel = EvalDir(p.fasset->vel, frag->parent[0]);
    }
    MoveTo(sParticleList, frag);
}

void zFrag_ParticleManager(f32 dt)
{
    for (zFrag* f = sParticleList.next; f;)
    {
        // The successor is fetched before anything can free the frag, because zFrag_Free ends its
        // use of the links. The other managers follow the same pattern.
        zFrag* next = f->next;
        if (Age(f, dt))
        {
            zFrag_Free(f);
            f = next;
            continue;
        }
        zFragParticle& p = f->info.particle;
        if (xParEmitterCustomSettings* s = p.host->emit)
        {
            if (Updated(p.fasset->source))
            {
                s->pos = Eval(p.fasset->source, f->parent[0]);
            }
            if (Updated(p.fasset->vel))
            {
                s->vel = EvalDir(p.fasset->vel, f->parent[0]);
            }
            // A record whose emitter id was 0 or was not found has no emitter; its frags age but
            // emit nothing.
            if (p.host->parEmitter)
            {
                xParEmitterEmitCustom(p.host->parEmitter, dt, s);
            }
        }
        f = next;
    }
}

// ---- lightning --------------------------------------------------------------

void zFrag_DefaultLightningUpdate(zFrag* frag, f32)
{
    // The bolt runs from a point on parent 0 to a point on parent 1. The frag keeps the returned
    // bolt so that zFrag_LightningManager can move it and kill it.
    zFragLightning& l = frag->info.lightning;
    xVec3 a = Eval(l.fasset->start, frag->parent[0]);
    xVec3 b = Eval(l.fasset->end, frag->parent[1]);
    sLightningAdd.segmentsPerMeter = 3.0f;
    sLightningAdd.mainTexture = xStrHash("lightning");
    sLightningAdd.branchTexture = sLightningAdd.mainTexture;
    sLightningAdd.start = &a;
    sLightningAdd.end = &b;
    l.lightning = zLightningAdd(&sLightningAdd);
    // The template outlives this call while a and b are locals, so the pointers to them are
    // cleared at once.
    sLightningAdd.start = nullptr;
    sLightningAdd.end = nullptr;
    xASSERTMSG(l.lightning != nullptr, "frag->info.lightning.lightning != 0");
    MoveTo(sLightningList, frag);
}

void zFrag_LightningManager(f32 dt)
{
    for (zFrag* f = sLightningList.next; f;)
    {
        zFrag* next = f->next;
        zFragLightning& l = f->info.lightning;
        // A bolt that scene reset freed is no longer the frag's.
        if (l.lightning && !(l.lightning->flags & f_LIGHTNING_ACTIVE))
        {
            l.lightning = nullptr;
        }
        // A frag without a bolt is freed here even with lifetime left, so the code below can use
        // the bolt without testing it. Age stands first in the condition and therefore runs on
        // each pass.
        if (Age(f, dt) || !l.lightning)
        {
            if (l.lightning)
            {
                zLightningKill(l.lightning);
                l.lightning = nullptr;
            }
            zFrag_Free(f);
            f = next;
            continue;
        }
        const bool us = Updated(l.fasset->start);
        const bool ue = Updated(l.fasset->end);
        if (us || ue)
        {
            // zLightningModifyEndpoints takes both ends, so an end that is not updated is passed
            // back as the bolt already holds it. With only the start updated, a is evaluated anew
            // and b is the old endPoint[1].
            xVec3 a = us ? Eval(l.fasset->start, f->parent[0]) : l.lightning->func.endPoint[0];
            xVec3 b = ue ? Eval(l.fasset->end, f->parent[1]) : l.lightning->func.endPoint[1];
            zLightningModifyEndpoints(l.lightning, &a, &b);
        }
        f = next;
    }
}

// ---- sound ------------------------------------------------------------------

void zFrag_DefaultSoundUpdate(zFrag* frag, f32)
{
    // The position is evaluated once, when the sound starts, and the manager does not move the
    // sound afterwards. The handle is kept so that a looping sound can be stopped when the frag
    // expires.
    zFragSound& s = frag->info.sound;
    const xVec3 at = Eval(s.fasset->source, frag->parent[0]);
    s.soundID = xSndMgrPlay(xSndMgrGetSoundGroup(s.fasset->assetID), k_FRAG_SOUND_FLAGS, &at);
    MoveTo(sSoundList, frag);
}

void zFrag_SoundManager(f32 dt)
{
    for (zFrag* f = sSoundList.next; f;)
    {
        zFrag* next = f->next;
        if (Age(f, dt))
        {
            // One-shot sounds play to their end.
            xSndHandle h = f->info.sound.soundID;
            if (h != XSNDMGR_INVALID_SND_HANDLE && xSndMgrIsLooping(h))
            {
                xSndMgrStop(h);
            }
            zFrag_Free(f);
        }
        f = next;
    }
}

// ---- explosion --------------------------------------------------------------

void zFrag_DefaultExplosionUpdate(zFrag* frag, f32)
{
    zFragExplosion& e = frag->info.explosion;
    const zFragExplosionAsset* r = e.fasset;
    const bool updated = Updated(r->loc);
    // Starts from the point that zFragKinds_Init captured when the frag was made. Flag bit 0, or a
    // location marked as updated, replaces it with the parent's position at this moment. When bit
    // 0 is set Init captures nothing, so this evaluation is then required.
    xVec3 at = e.initPos;
    if ((r->flags & 1) || updated)
    {
        // zFragLoc_Setup receives a writable location, so it works on a copy and leaves the shared
        // asset as it is.
        zFragLocation loc = r->loc;
        zFragLoc_Setup(&loc, frag->parent[0]);
        at = Eval(loc, frag->parent[0]);
    }
    const s32 type = zExplosion::find_type(r->type);
    // An updated location gets a trail that the manager moves along with the parent until the
    // frag's lifetime ends. A fixed one needs a single emit, after which the frag has no more work
    // and is freed right away.
    if (updated)
    {
        e.trail.start(type, at);
        MoveTo(sExplosionList, frag);
    }
    else
    {
        zExplosion::emit(type, at);
        zFrag_Free(frag);
    }
}

void zFrag_ExplosionManager(f32 dt)
{
    for (zFrag* f = sExplosionList.next; f;)
    {
        zFrag* next = f->next;
        zFragExplosion& e = f->info.explosion;
        if (Age(f, dt))
        {
            // The trail lives inside the frag, so it has to be stopped before the frag is freed.
            e.trail.stop();
            zFrag_Free(f);
        }
        else
        {
            e.trail.update(Eval(e.fasset->loc, f->parent[0]), dt, 1.0f);
        }
        f = next;
    }
}

// ---- distortion -------------------------------------------------------------

// A freed frag's position stops being read: its following warp keeps the
// last point.
void DistortionDestroy(zFrag* frag)
{
    if (frag->info.distortion.following)
    {
        // The warp holds the address of this frag's loc. Clearing the flag afterwards makes a
        // second call do nothing.
        xScreenWarp::detach(&frag->info.distortion.loc);
        frag->info.distortion.following = false;
    }
}

// The point is passed on by reference because, with FLAG_LOC_POINTER, its address matters and not
// only its value: the caller must then pass a point that outlives the call, as d.loc does until
// DistortionDestroy detaches it.
void DistortionEmit(zFragDistortion& d, s32 flags, const xVec3& at)
{
    const zFragDistortionAsset* r = d.fasset;
    xScreenWarp::emit(at, r->radius, r->duration, xScreenWarp::type_enum(d.type), r->intensity, r->freq, flags);
}

void zFrag_DefaultDistortionUpdate(zFrag* frag, f32)
{
    zFragDistortion& d = frag->info.distortion;
    const zFragDistortionAsset* r = d.fasset;
    d.type = xScreenWarp::find_type(r->type);
    // An effect name that find_type does not know ends the frag before anything is emitted or a
    // destroy callback is set.
    if (d.type < 0)
    {
        zFrag_Free(frag);
        return;
    }
    d.repeat_time = 0.0f;
    d.repeat_delay = r->repeat_delay;
    zFragLocation loc = r->loc;
    zFragLoc_Setup(&loc, frag->parent[0]);
    d.loc = Eval(loc, frag->parent[0]);
    // The warp follows the parent only if the location is updated and flag bit 0 is set. An
    // updated location without the flag still moves d.loc, but that affects only where the repeats
    // are emitted.
    d.following = Updated(r->loc) && (r->flags & 1);
    if (d.following)
    {
        // A following warp is a single one that moves, so its repeats are switched off; the
        // manager then just keeps d.loc current for it.
        d.repeat_delay = 0.0f;
        frag->destroy = DistortionDestroy;
    }
    DistortionEmit(d, d.following ? xScreenWarp::FLAG_LOC_POINTER : 0, d.loc);
    MoveTo(sDistortionList, frag);
}

void zFrag_DistortionManager(f32 dt)
{
    for (zFrag* f = sDistortionList.next; f;)
    {
        zFrag* next = f->next;
        zFragDistortion& d = f->info.distortion;
        if (Age(f, dt))
        {
            zFrag_Free(f);
            f = next;
            continue;
        }
        if (Updated(d.fasset->loc))
        {
            // For a following warp this write is what moves it, since it reads this very field.
            d.loc = Eval(d.fasset->loc, f->parent[0]);
        }
        if (d.repeat_delay > 0.0f)
        {
            d.repeat_time += dt;
            if (d.repeat_time >= d.repeat_delay)
            {
                DistortionEmit(d, 0, d.loc);
                // Subtracting the delay rather than zeroing the timer carries the excess over.
                // With a delay of 0.5 and steps of 0.2 the timer reaches 0.6 on the third step,
                // emits, and goes on from 0.1. At most one repeat is emitted per update, however
                // large dt is.
                d.repeat_time -= d.repeat_delay;
            }
        }
        f = next;
    }
}

// ---- fire -------------------------------------------------------------------

void zFrag_DefaultFireUpdate(zFrag* frag, f32)
{
    const zFragFireAsset* r = frag->info.fire.fasset;
    zFragHostRecord* rec = frag->info.fire.host;
    zFragLocation loc = r->loc;
    zFragLoc_Setup(&loc, frag->parent[0]);
    const xVec3 at = Eval(loc, frag->parent[0]);
    xModelInstance* parent = frag->parent[0];
    (void)parent;
    // Position, asset and host record are already held in locals and none of them lives in the
    // frag, so it can be freed before the fire is spawned. Both the early return and the normal
    // path rely on this one free.
    zFrag_Free(frag);
    // No property set means that the fire slots ran out. The negated comparison also turns away a
    // scale that is not a number, not just zero and negative ones.
    if (!rec->fire || !(r->scale > 0.0f))
    {
        return;
    }
    zFire::spawn_data sd{};
    sd.flags = (r->flags & 1) ? 1u : 0u;
    sd.loc = at;
    sd.up = {0.0f, 1.0f, 0.0f};
    // Two sizes are in play: the asset's scale becomes the radius in the spawn data, while the
    // asset's radius is the sphere handed to emit_sphere.
    sd.radius = r->scale;
    sd.fuel = r->fuel;
    sd.heat = r->heat;
    sd.heat_absorb = 0.0f;
    sd.props = rec->fire;
    zFire::emit_sphere(sd, at, r->radius);
}

// ---- light ------------------------------------------------------------------

void zFrag_DefaultLightUpdate(zFrag* frag, f32 dt)
{
    zFragLight& l = frag->info.light;
    // Lifetime is tested before it is reduced, so the light is still shown for the step in which
    // it runs out. With 0.03 left and steps of 0.02, updates run at 0.03 and 0.01, and the third
    // one, at -0.01, frees the light and then the frag.
    if (frag->lifetime < 0.0f)
    {
        if (l.light)
        {
            // The light is taken in zFragKinds_Init and handed back here, before the frag that
            // holds the only pointer to it in this code is freed.
            zFrag_FreeLight(l.light);
            l.light = nullptr;
        }
        zFrag_Free(frag);
        return;
    }
    xLightSetPos(l.light, Eval(l.fasset->loc, frag->parent[0]));
    zFrag_UpdateLightIntensity(l.light, l.fasset->lightInfo, l.host->lightDuration, frag->lifetime);
    frag->lifetime -= dt;
}

// ---- smoke ------------------------------------------------------------------

void zFrag_DefaultSmokeUpdate(zFrag* frag, f32 dt)
{
    zFragSmoke& s = frag->info.smoke;
    if (Age(frag, dt))
    {
        zFrag_Free(frag);
        return;
    }
    s.volume.center = Eval(s.fasset->loc, frag->parent[0]);
    // The fraction of a puff left over is carried to the next update, so low rates still emit. At
    // a rate of 50 and a dt of 0.016 each step adds 0.8: the first emits nothing, the second
    // reaches 1.6, emits one and keeps 0.6.
    s.emit_remaining += s.fasset->rate * dt;
    const f32 whole = std::floor(s.emit_remaining);
    s.emit_remaining -= whole;
    if (whole >= 1.0f)
    {
        zSmokeEmitSphere(s.host->smoke->system_id, s.volume, s32(whole));
    }
}

// ---- goo --------------------------------------------------------------------

void GooRelease(zFragGoo& g)
{
    // Frees whichever models the drop holds and clears the pointers, so it works on a half-built
    // drop and may be called twice. It must run before zFrag_Free, as the pointers are kept in the
    // frag.
    if (g.dropModel)
    {
        xModelInstanceFree(g.dropModel);
        g.dropModel = nullptr;
    }
    if (g.splatModel)
    {
        xModelInstanceFree(g.splatModel);
        g.splatModel = nullptr;
    }
}

// The first update does no more than pass the drop to sGooList; movement starts in
// zFrag_GooManager.
void zFrag_DefaultGooUpdate(zFrag* frag, f32)
{
    MoveTo(sGooList, frag);
}

void LookAlongDir(xModelInstance* m, const xVec3& d)
{
    xVec3 v = d;
    xMat3x3LookVec(m->Mat, &v);
}

// Prefers the model's matrix and falls back to the frame. When the entity has neither it returns
// false and leaves out untouched.
bool EntPos(const xEnt* ent, xVec3& out)
{
    if (ent->model && ent->model->Mat)
    {
        out = ent->model->Mat->pos;
        return true;
    }
    if (ent->frame)
    {
        out = ent->frame->mat.pos;
        return true;
    }
    return false;
}

// Carries a stuck splat along with the entity it landed on, by adding how far that entity moved
// since the last call. If the driver goes from x 10 to 10.5, a splat at x 12 goes to 12.5. Only
// translation is followed, not rotation. The splat model must still exist.
void GooRide(zFragGoo& g)
{
    xVec3 now;
    if (!g.driver || !EntPos(g.driver, now))
    {
        return;
    }
    g.currentPosition.x += now.x - g.driverLast.x;
    g.currentPosition.y += now.y - g.driverLast.y;
    g.currentPosition.z += now.z - g.driverLast.z;
    g.driverLast = now;
    g.splatModel->Mat->pos = g.currentPosition;
}

void GooFly(zFrag* f, zFragGoo& g, f32 dt)
{
    g.t += dt;
    // Velocity is changed before position, so this step's gravity already counts in this step's
    // move.
    g.velocity.y -= GOO_FLY_GRAVITY * dt;
    const xVec3 was = g.currentPosition;
    xVec3AddScaled(&g.currentPosition, &g.velocity, dt);
    g.dropModel->Mat->pos = g.currentPosition;
    RpAtomic* a = g.dropModel->Data;
    const f32 radius = (a ? RpAtomicGetBoundingSphere(a)->radius : 0.0f) * g.scale;
    xSweptSphere sws;
    // The drop is swept from its old to its new position rather than tested at the end point, so
    // that a fast drop does not pass through something thin. The radius is the model's bounding
    // radius times the drop's scale, or zero without an atomic.
    xSweptSpherePrepare(&sws, &was, &g.currentPosition, radius, 0);
    bool hit = false;
    xEnv* env = globals.sceneCur ? globals.sceneCur->env : nullptr;
    if (env && env->geom && env->geom->jsp_count > 0)
    {
        hit = xSweptSphereToEnv(&sws, env) != 0;
    }
    // The scene's objects are swept only when the environment gave no hit. Both tests are skipped
    // when there is no current scene, and the drop then keeps falling until its lifetime ends.
    if (!hit && globals.sceneCur)
    {
        hit = xSweptSphereToScene(&sws, globals.sceneCur, nullptr, 0x10, 0) != 0;
    }
    if (hit)
    {
        xSweptSphereGetResults(&sws);
        g.N = sws.worldNormal;
        // In flight t counts up from zero; from here on it is a countdown for the stick state and
        // later for the fade state.
        g.t = GOO_STICK_TIME;
        g.velocity = {0.0f, 0.0f, 0.0f};
        g.currentPosition = sws.worldContact;
        // Lifts the splat 0.1 off the contact point along the surface normal, so that it does not
        // lie exactly in the surface.
        xVec3AddScaled(&g.currentPosition, &g.N, 0.1f);
        const xVec3 in = {-g.N.x, -g.N.y, -g.N.z};
        LookAlongDir(g.splatModel, in);
        g.splatModel->Mat->pos = g.currentPosition;
        g.driver = nullptr;
        if (sws.optr)
        {
            xEnt* ent = static_cast<xEnt*>(sws.optr);
            // Only platforms and dynamic entities carry a splat. EntPos records the entity's
            // position at the moment of impact in driverLast, so the first GooRide adds only the
            // movement made since then. On any other surface the driver stays null and the splat
            // stays put.
            if ((ent->baseType == eBaseTypePlatform || ent->baseType == eBaseTypeDynamic) && EntPos(ent, g.driverLast))
            {
                g.driver = ent;
            }
        }
        if (g.host->splatSnd && g.host->splatSnd->initCB)
        {
            xVec3 zero = {0.0f, 0.0f, 0.0f};
            // The splat model serves as the parent of the landing burst, so it has to be turned
            // and placed before this call.
            g.host->splatSnd->initCB(g.host->splatSnd, g.splatModel, nullptr, &zero, nullptr);
        }
        g.state = ezGooState_Stick;
    }
    else
    {
        // At rest the drop is taken as flying along -z.
        xVec3 flight = {0.0f, 0.0f, -1.0f};
        // A zero velocity has no direction to normalize, hence the test before the call.
        if (xVec3Length2(&g.velocity) > 0.0f)
        {
            xVec3Normalize(&flight, &g.velocity);
        }
        LookAlongDir(g.dropModel, {-flight.x, -flight.y, -flight.z});
    }
    (void)f;
}

void zFrag_GooManager(f32 dt)
{
    for (zFrag* f = sGooList.next; f;)
    {
        zFrag* next = f->next;
        zFragGoo& g = f->info.goo;
        f->lifetime -= dt;
        f->alivetime += dt;
        // Overall lifetime ends a drop in any state, even halfway through sticking or fading. The
        // test is against zero inclusive, unlike Age, so a drop whose lifetime lands exactly on
        // zero goes now.
        if (f->lifetime <= 0.0f)
        {
            GooRelease(g);
            zFrag_Free(f);
            f = next;
            continue;
        }
        switch (g.state)
        {
        case ezGooState_Fly:
            GooFly(f, g, dt);
            break;
        case ezGooState_Stick:
            g.t -= dt;
            GooRide(g);
            if (g.t <= 0.0f)
            {
                // The same timer is loaded again for the fade, so what the stick countdown overran
                // is not carried over.
                g.t = GOO_FADE_TIME;
                g.splatModel->Flags |= 0x4000;
                g.state = ezGooState_Fade;
            }
            break;
        case ezGooState_Fade:
            g.t -= dt;
            g.decal_t -= dt;
            if (g.t <= 0.0f)
            {
                GooRelease(g);
                zFrag_Free(f);
                // Leaves only the switch; the loop goes on with the successor fetched earlier.
                // Nothing below may run for this drop, because GooRide and the scaling need the
                // splat model that was just released.
                break;
            }
            GooRide(g);
            // The splat keeps its full size for the fade delay and then shrinks linearly to
            // nothing. With a fade time of 3 and a delay of 1, shrinking would start at t = 2 with
            // scale 1 and be at 0.5 when t = 1. Dividing by the same difference makes the start
            // seamless.
            if (g.t <= GOO_FADE_TIME - GOO_FADE_DELAY)
            {
                const f32 s = g.t / (GOO_FADE_TIME - GOO_FADE_DELAY);
                g.splatModel->Scale[0] = g.splatModel->Scale[1] = g.splatModel->Scale[2] = s;
            }
            break;
        case ezGooState_StickChr:
            break;
        }
        f = next;
    }
}

// Allocates an instance that the drop owns until GooRelease. Returns null after reporting when the
// allocation fails, and GooInit then gives up the frag.
xModelInstance* GooModel(RpAtomic* atom, u32 id)
{
    xModelInstance* m = xModelInstanceAlloc(atom, nullptr, 0, 0, nullptr);
    if (!m)
    {
        xFAIL("xModelInstanceAlloc fn couldn't allocate pool space for Model %s !", xSTAssetNameOrID(id));
        return nullptr;
    }
    m->modelID = id;
    m->LightKit = nullptr;
    return m;
}

// Builds both models up front, so that landing needs no allocation and the flight and splat code
// can use either one without a test. On failure whatever was built is released, the frag is freed
// and false is returned; the caller must not touch the frag after that.
bool GooInit(zFrag* frag, zFragHostRecord* rec)
{
    zFragGoo& g = frag->info.goo;
    const auto* r = reinterpret_cast<const zFragGooAsset*>(rec->fasset);
    g = zFragGoo{};
    g.fasset = r;
    g.host = rec;
    frag->update = zFrag_DefaultGooUpdate;
    if (!rec->dropModel)
    {
        xFAIL("Failed to locate frag goo model");
    }
    else
    {
        g.dropModel = GooModel(rec->dropModel, r->dropModelInfoID);
    }
    if (!g.dropModel)
    {
        zFrag_Free(frag);
        return false;
    }
    if (!rec->splatModel)
    {
        xFAIL("Failed to locate frag goo model");
    }
    else
    {
        g.splatModel = GooModel(rec->splatModel, r->splatModelInfoID);
    }
    if (!g.splatModel)
    {
        GooRelease(g);
        zFrag_Free(frag);
        return false;
    }
    g.currentPosition = Eval(r->loc, frag->parent[0]);
    g.velocity = EvalDir(r->vel, frag->parent[0]);
    g.state = ezGooState_Fly;
    // Picks a size between the two limits: with 0.5 and 1.5, a draw of 0.25 gives 0.75. The size
    // applies to the drop model and its collision radius, while the splat starts at scale 1.
    g.scale = r->minScale + xurand() * (r->maxScale - r->minScale);
    xMat3x3Identity(g.dropModel->Mat);
    xMat3x3Identity(g.splatModel->Mat);
    g.dropModel->Mat->pos = g.currentPosition;
    g.splatModel->Mat->pos = g.currentPosition;
    g.dropModel->Scale[0] = g.dropModel->Scale[1] = g.dropModel->Scale[2] = g.scale;
    g.splatModel->Scale[0] = g.splatModel->Scale[1] = g.splatModel->Scale[2] = 1.0f;
    return true;
}

void GooRenderer()
{
    for (zFrag* f = sGooList.next; f; f = f->next)
    {
        zFragGoo& g = f->info.goo;
        // Both models exist for the drop's whole life, but only the one that fits its state is
        // drawn.
        xModelInstance* m = (g.state == ezGooState_Fly || g.state == ezGooState_StickChr) ? g.dropModel : g.splatModel;
        if (m)
        {
            xModelRender(m);
        }
    }
}
} // namespace

// Has to run before the first lightning frag is updated, since zFrag_DefaultLightningUpdate fills
// in only the textures, segment density and end points.
void zFragKinds_GameInit()
{
    sLightningAdd = _tagLightningAdd{};
    sLightningAdd.type = 1;
    sLightningAdd.setup_degrees = 65.0f;
    sLightningAdd.move_degrees = 7000.0f;
    sLightningAdd.rot_radius = 0.3f;
    sLightningAdd.total_points = 4;
    sLightningAdd.arc_height = 0.1f;
    sLightningAdd.thickness = 0.1f;
    sLightningAdd.color = {255, 255, 0, 255};
    sLightningAdd.rand_radius = 0.25f;
    sLightningAdd.flags = f_LIGHTNING_UNTIMED;
    sLightningAdd.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
}

// Looks up or converts what a record's kind needs once, so that the frags made from it can use it
// directly. Anything that cannot be found is left unset in the record, and the init or update code
// of that kind tests for it.
void zFragKinds_Resolve(zFragHostRecord& rec)
{
    const zFragAsset* fa = rec.fasset;
    switch (fa->type)
    {
    case eFragParticle:
    {
        const auto* r = reinterpret_cast<const zFragParticleAsset*>(fa);
        if (sParticleEmitCount >= k_MAX_PARTICLE_RECORDS)
        {
            xFAIL("Too many particle frag records");
            break;
        }
        xParEmitterCustomSettings& s = sParticleEmit[sParticleEmitCount++];
        s = xParEmitterCustomSettings{};
        // The properties as they stand, then the custom values field by
        // field; the emit-volume slot stays empty.
        const u8* e = r->emit;
        // The packed settings are copied field by field from fixed byte offsets: the properties
        // lead, the custom values run from 312 to 383. Copying bytes avoids relying on the
        // alignment of the source or on the host struct having the packed layout.
        std::memcpy(static_cast<xParEmitterPropsAsset*>(&s), e, sizeof(xParEmitterPropsAsset));
        std::memcpy(&s.custom_flags, e + 312, 4);
        std::memcpy(&s.attachToID, e + 316, 4);
        std::memcpy(&s.pos, e + 320, 12);
        std::memcpy(&s.last_emit_position, e + 332, 12);
        std::memcpy(&s.vel, e + 344, 12);
        std::memcpy(&s.last_emit_velocity, e + 356, 12);
        std::memcpy(&s.vel_angle_variation, e + 368, 4);
        // The three rotation bytes lead their word as packed.
        u32 rotWord = 0;
        std::memcpy(&rotWord, e + 372, 4);
        // A word of 0x10203000 gives the rotation bytes 0x10, 0x20 and 0x30; the lowest byte is
        // not used.
        s.rot[0] = u8(rotWord >> 24);
        s.rot[1] = u8(rotWord >> 16);
        s.rot[2] = u8(rotWord >> 8);
        std::memcpy(&s.radius, e + 376, 4);
        std::memcpy(&s.emit_interval_current, e + 380, 4);
        s.emit_volume = nullptr;
        rec.emit = &s;
        if (r->parEmitterID)
        {
            rec.parEmitter = zParEmitterFind(r->parEmitterID);
        }
        break;
    }
    case eFragSmoke:
    {
        const auto* r = reinterpret_cast<const zFragSmokeAsset*>(fa);
        if (r->parEmitterID)
        {
            xBase* b = zSceneFindObject(r->parEmitterID);
            // The id may name any kind of object, so the base type is checked before the cast.
            // Without a smoke emitter in the record, zFragKinds_Init refuses the frag.
            if (b && b->baseType == eBaseTypeSmokeEmitter)
            {
                rec.smoke = static_cast<zSmokeEmitter*>(b);
            }
            else
            {
                xFAIL("Could not fine smoke emitter %s for Smoke Frag.", xSTAssetNameOrID(r->parEmitterID));
            }
        }
        break;
    }
    case eFragFire:
    {
        const auto* r = reinterpret_cast<const zFragFireAsset*>(fa);
        if (sFirePropsCount >= k_MAX_FIRE_RECORDS)
        {
            xFAIL("Too many fire frag records");
            break;
        }
        zFire::property_set& p = sFireProps[sFirePropsCount++];
        p = zFire::property_set{};
        p.damage = r->props.damage;
        p.knockback = r->props.knockback;
        p.heat_magnify = r->props.heat_magnify;
        p.height = r->props.height;
        p.driver = nullptr;
        BoundFromPacked(p.damageBound, r->props.damageBound);
        rec.fire = &p;
        break;
    }
    case eFragLight:
        rec.lightDuration = reinterpret_cast<const zFragLightAsset*>(fa)->lightInfo.duration;
        break;
    case eFragGoo:
    {
        const auto* r = reinterpret_cast<const zFragGooAsset*>(fa);
        // A model id of 0 or one that is not found leaves the model null, and GooInit then reports
        // it and frees the frag.
        if (r->dropModelInfoID)
        {
            rec.dropModel = static_cast<RpAtomic*>(xSTFindAssetOfType(r->dropModelInfoID, xFourCC("MODL")));
        }
        if (r->splatModelInfoID)
        {
            rec.splatModel = static_cast<RpAtomic*>(xSTFindAssetOfType(r->splatModelInfoID, xFourCC("MODL")));
        }
#ifdef X_DEBUG
        _auto_tweak("FX|Shrapnel|Goo|", "DrawBoundingSphere", &GOO_DRAW_BOUNDING_SPHERE, 0u, 1u, nullptr, nullptr, 0,
                    false);
#endif
        break;
    }
    default:
        break;
    }
}

// Second pass for records that refer to another burst. The lookup finds only hosts that exist
// already, so it belongs after the hosts have been built; a link that is not found stays null and
// its burst is not started.
void zFragKinds_ResolveLinks(zFragHostRecord& rec)
{
    if (rec.fasset->type == eFragShrapnel)
    {
        rec.shrap = HostOfId(reinterpret_cast<const zFragShrapnelAsset*>(rec.fasset)->shrapnelID);
    }
    else if (rec.fasset->type == eFragGoo)
    {
        rec.splatSnd = HostOfId(reinterpret_cast<const zFragGooAsset*>(rec.fasset)->splatSndID);
    }
}

// Empties the lists by cutting the heads only; the frags behind them are not visited, so no
// models, sounds or bolts are released here. Records resolved earlier must be resolved again
// before use, since their slots are handed out anew.
void zFragKinds_Clear()
{
    sParticleEmitCount = 0;
    sFirePropsCount = 0;
    for (zFrag* head : {&sParticleList, &sLightningList, &sSoundList, &sExplosionList, &sDistortionList, &sGooList})
    {
        head->prev = nullptr;
        head->next = nullptr;
    }
}

// Sets up a new frag for its record's kind and chooses its first update. Parents and lifetime must
// be set beforehand, as several kinds read them here. False means that the frag has already been
// freed; the default case frees it as well but returns true.
bool zFragKinds_Init(zFrag* frag, zFragHostRecord* rec)
{
    const zFragAsset* fa = rec->fasset;
    xModelInstance* p0 = frag->parent[0];
    switch (fa->type)
    {
    case eFragShrapnel:
        frag->info.shrapnel = zFragShrapnel{reinterpret_cast<const zFragShrapnelAsset*>(fa), rec};
        frag->update = zFrag_DefaultShrapnelUpdate;
        return true;
    case eFragParticle:
    {
        zFragParticle& p = frag->info.particle;
        p = zFragParticle{};
        p.fasset = reinterpret_cast<const zFragParticleAsset*>(fa);
        p.host = rec;
        p.emit_remaining = 0.0f;
        p.no_last_position = 1;
        frag->update = zFrag_DefaultParticleUpdate;
        return true;
    }
    case eFragLightning:
        frag->info.lightning = zFragLightning{};
        frag->info.lightning.fasset = reinterpret_cast<const zFragLightningAsset*>(fa);
        frag->update = zFrag_DefaultLightningUpdate;
        return true;
    case eFragSound:
        frag->info.sound = zFragSound{};
        frag->info.sound.fasset = reinterpret_cast<const zFragSoundAsset*>(fa);
        frag->info.sound.soundID = XSNDMGR_INVALID_SND_HANDLE;
        frag->update = zFrag_DefaultSoundUpdate;
        return true;
    case eFragExplosion:
    {
        zFragExplosion& e = frag->info.explosion;
        e = zFragExplosion{};
        e.fasset = reinterpret_cast<const zFragExplosionAsset*>(fa);
        e.trail.type = -1;
        e.trail.glare_id = -1;
        e.trail.tracking_sound = XSNDMGR_INVALID_SND_HANDLE;
        // With bit 0 clear the explosion belongs where the parent is now, so the point is captured
        // at creation, before the parent can move on.
        if (!(e.fasset->flags & 1))
        {
            zFragLocation loc = e.fasset->loc;
            zFragLoc_Setup(&loc, p0);
            e.initPos = Eval(loc, p0);
        }
        frag->update = zFrag_DefaultExplosionUpdate;
        return true;
    }
    case eFragDistortion:
        frag->info.distortion = zFragDistortion{};
        frag->info.distortion.fasset = reinterpret_cast<const zFragDistortionAsset*>(fa);
        frag->info.distortion.type = -1;
        frag->update = zFrag_DefaultDistortionUpdate;
        return true;
    case eFragFire:
        frag->info.fire = zFragFire{reinterpret_cast<const zFragFireAsset*>(fa), rec};
        frag->update = zFrag_DefaultFireUpdate;
        return true;
    case eFragLight:
    {
        zFragLight& l = frag->info.light;
        l = zFragLight{};
        l.fasset = reinterpret_cast<const zFragLightAsset*>(fa);
        l.host = rec;
        // The light is claimed at creation and not on the first update, so running out of lights
        // is noticed while the frag can still be refused.
        l.light = zFrag_InitLight(l.fasset->lightInfo, rec->lightDuration, frag->lifetime);
        if (!l.light)
        {
            xFAIL("Out of Temporary Lights for Frags!!");
            zFrag_Free(frag);
            return false;
        }
        frag->update = zFrag_DefaultLightUpdate;
        return true;
    }
    case eFragSmoke:
    {
        if (!rec->smoke)
        {
            zFrag_Free(frag);
            return false;
        }
        zFragSmoke& s = frag->info.smoke;
        s = zFragSmoke{};
        s.fasset = reinterpret_cast<const zFragSmokeAsset*>(fa);
        s.host = rec;
        s.emit_remaining = 0.0f;
        // The emitter fills in the volume first and the frag's own radius then replaces the one it
        // set, so the order matters. The centre is written on each update.
        rec->smoke->prepare_volume(s.volume);
        s.volume.radius = s.fasset->radius;
        frag->update = zFrag_DefaultSmokeUpdate;
        return true;
    }
    case eFragGoo:
        return GooInit(frag, rec);
    default:
        // Kinds that are never packed go back at once.
        zFrag_Free(frag);
        return true;
    }
}

// Advances the frags that have moved to a manager's list. Light and smoke frags have no list here;
// their own update callbacks do all their work.
void zFragKinds_Update(f32 dt)
{
    if (sParticleList.next)
    {
        zFrag_ParticleManager(dt);
    }
    if (sLightningList.next)
    {
        zFrag_LightningManager(dt);
    }
    if (sSoundList.next)
    {
        zFrag_SoundManager(dt);
    }
    if (sExplosionList.next)
    {
        zFrag_ExplosionManager(dt);
    }
    if (sDistortionList.next)
    {
        zFrag_DistortionManager(dt);
    }
    if (sGooList.next)
    {
        zFrag_GooManager(dt);
    }
}

// Goo is the one kind drawn from here; the others leave the drawing to the system they hand their
// effect to.
void zFragKinds_Render()
{
    if (sGooList.next)
    {
        GooRenderer();
    }
}
