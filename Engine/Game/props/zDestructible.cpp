/*
 * Runs entities that break in stages, each stage with its own model, damage threshold, sounds,
 * debris and rumble. Init builds the runtime record once and Reset puts it back to full health. A
 * hit passes from EventCB through Hit to zDestructible_StateProcess, which adds the damage, moves
 * on through the states and ends in Destroy or a launch. Update then times the flight and the
 * respawn. The owner keeps one model instance throughout and takes on the look of the current
 * state's model, so curstateidx is what the sound, model and debris code share.
 */
#include "zDestructible.h"

#include "iModel.h"
#include "OSReport.h"
#include "xAnim.h"
#include "xBase.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEntCollide.h"
#include "xEntModel.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCombo.h"
#include "zEntSimpleObj.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zPlayer.h"
#include "zShrapnel.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// The angle is in degrees, the radius in world units, and the two times are compared with a timer
// that sums dt. They are variables because debug builds offer them as tweaks.
f32 LAUNCH_ANGLE = 70.0f;
f32 LAUNCH_VEL = 10.0f;
f32 DAMAGE_RADIUS = 1.0f;
f32 MAX_TIME_NO_COLLISIONS = 0.5f;
f32 HIT_TO_DESTROY_TIME = 0.5f;
f32 Y_VELOCITY = 40.0f;
// Not pi / 180: the factor the launch angle has always been turned by.
const f32 DEG_TO_RAD = std::bit_cast<f32>(0x3C8F08F0u);

namespace
{
constexpr u32 k_HEAD_SIZE = sizeof(xDestructibleAsset);
constexpr u32 k_STATE_SIZE = sizeof(xDestructibleAssetState);
constexpr u32 k_HIT_EVENT_455 = 455;
constexpr u32 k_HIT_EVENT_643 = 643;
// Marks a sound handle that holds no sound; StartSound plays nothing unless the handle has this
// value.
constexpr u32 k_INVALID = k_XSNDMGR_INVALID_HANDLE;

// The radius of the test sphere in zDestructible_AffectAll. It is widened to DAMAGE_RADIUS for the
// second test there and then put back.
f32 DOBJ_STD_BOUND_VAR = DOBJ_STD_BOUND_VAR_DEFAULT;

// 'DSTR': every field is a 32-bit word but the target priority byte and
// its padding; the states are all words.
const xPKRSchemaStep s_dstrSchema[] = {xPKRS_U32(14), xPKRS_U8(4), xPKRS_RestU32(), xPKRS_End()};

// Returns zeroed memory, or null when the heap is full. The zeros matter: the first Reset reads
// curstateidx before it sets it, and lists that are not made must be null with a count of 0.
void* Alloc(u32 size)
{
    void* p = xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_Destructible, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
    if (p != nullptr)
    {
        std::memset(p, 0, size);
    }
    return p;
}

void AddTweaks()
{
#ifdef X_DEBUG
    // The tweaks point at shared variables, so they are registered once, however many
    // destructibles are created.
    static bool added = false;
    if (added)
    {
        return;
    }
    added = true;
    xDebugAddTweak("Destructible|launch angle", &LAUNCH_ANGLE, 0.001f, 90.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Destructible|launch velocity", &LAUNCH_VEL, 0.001f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Destructible|damage radius", &DAMAGE_RADIUS, 0.001f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Destructible|max time no collisions", &MAX_TIME_NO_COLLISIONS, 0.001f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Destructible|hit to destroy time", &HIT_TO_DESTROY_TIME, 0.001f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Destructible|vertical velocity", &Y_VELOCITY, 0.001f, 100.0f, nullptr, nullptr, 0);
#endif
}

// The walk over a checked asset's states: the byte offset of each record.
u32 StateOffset(const xDestructibleAsset* a, u32 index)
{
    // Records vary in length because each is followed by its animation ids, so an offset is found
    // by walking from the head. If the first two records have 3 and 0 animations, record 2 lies at
    // the head size plus two record sizes plus 12 bytes. There is no bounds test here;
    // zDestructibleAsset_Read makes it beforehand.
    const u8* base = reinterpret_cast<const u8*>(a);
    u32 at = k_HEAD_SIZE;
    for (u32 i = 0; i < index; i++)
    {
        xDestructibleAssetState s;
        std::memcpy(&s, base + at, sizeof(s));
        at += k_STATE_SIZE + 4 * s.nanimations;
    }
    return at;
}

RpAtomic* FindModel(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    // The id is tried as it stands first, then as the hash of the same name with \".dff\" added.
    if (void* m = xSTFindAsset(id))
    {
        return static_cast<RpAtomic*>(m);
    }
    return static_cast<RpAtomic*>(xSTFindAsset(xStrHashCat(id, ".dff")));
}

s32 AtomicCount(const xModelInstance* m)
{
    // A null model counts as 0, so Init gets a child count of -1 for an owner without a model, and
    // the tests for more than 0 treat that as no children.
    s32 n = 0;
    for (; m != nullptr; m = m->Next)
    {
        n++;
    }
    return n;
}

u32 BurnRate(f32 t)
{
    // Half a sine wave over six units of t: about 250 at t = 1, the peak of 500 at t = 3, and back
    // to 0 at t = 6.
    return u32(500.0f * std::sin(xPI * t / 6.0f));
}

// The result is a pad port for rumble: 0 for a player, whichever one it is, and -1 for anything
// else, null included.
s32 PadPortOf(const xEnt* ent)
{
    if (ent != nullptr && globals.players.IsPlayer(ent))
    {
        return 0;
    }
    return -1;
}

void UpdateModelBound(xEnt* owner, bool grid)
{
    // A separate collision model, when there is one, gives the box its size, while the visible
    // model gives the matrix and the position. The grid is updated on request only: Reset asks for
    // it, and the changes of look do not.
    xModelInstance* m = owner->collModel != nullptr ? owner->collModel : owner->model;
    if (m == nullptr || m->Mat == nullptr)
    {
        return;
    }
    if (owner->bound.type == k_XBOUNDTYPE_OBB)
    {
        xBoxForModelLocal(owner->bound.box.box, m, false);
        owner->bound.mat = owner->model != nullptr ? owner->model->Mat : m->Mat;
    }
    if (owner->bupdate != nullptr && owner->model != nullptr && owner->model->Mat != nullptr)
    {
        owner->bupdate(owner, &owner->model->Mat->pos);
    }
    if (grid)
    {
        zGridUpdateEnt(owner);
    }
}

xLightKit* FirstLitKit(const xEnt* owner)
{
    for (const xModelInstance* m = owner->model; m != nullptr; m = m->Next)
    {
        // Pieces whose two bits under 0xC0 read 0x40 are passed over. SwapModelThroughState makes
        // the same test and gives such a state model no light kit, so the two tests must stay
        // alike.
        if ((m->Pipe.Flags & 0xC0) != 0x40)
        {
            return m->LightKit;
        }
    }
    return nullptr;
}

// The owner's model shows the look of `from` (its atomic, pipe, bucket,
// id, light kit, surface), keeping its own matrices, animation and chain.
void TakeLook(xModelInstance* to, const xModelInstance* from)
{
    to->Data = from->Data;
    to->Pipe = from->Pipe;
    to->Bucket = from->Bucket;
    to->modelID = from->modelID;
    to->LightKit = from->LightKit;
    to->FadeStart = from->FadeStart;
    to->FadeEnd = from->FadeEnd;
    // The hide bit is left out, so the owner shows even when the model it copies from is hidden.
    to->Flags = u16(from->Flags & ~ModelInstance_Hide);
}

// A replacement for the sound manager's play call, set through SetPlay; null means the sound
// manager is used.
u32 (*sPlay)(u32 group, xEnt* owner) = nullptr;

void StartSound(u32 group, u32& handle, xEnt* owner)
{
    // A handle that already holds a sound blocks a second start, so repeated hits and visible
    // events do not stack copies of the same sound.
    if (group != 0 && handle == k_INVALID)
    {
        handle = sPlay != nullptr ? sPlay(group, owner)
                                  : xSndMgrPlay(xSndMgrGetSoundGroup(group), 0x800, xEntGetPos(owner), nullptr, owner);
    }
}

void SoundFX(u32 id, u32 event)
{
    if (id == 0)
    {
        return;
    }
    // The object is looked up by id at each use and not kept, so a missing one costs a warning and
    // nothing more.
    xBase* fx = zSceneFindObject(id);
    if (fx == nullptr)
    {
        DBprintf(DBML_WARN, "Can't find soundfx with assetid %u!\n", id);
        return;
    }
    zEntEvent(fx, event);
}

void zDestructible_StartSounds(xEnt* owner, zDestructible* d)
{
    zDestructibleState& s = d->dstates[d->curstateidx];
    StartSound(s.sg_handle_idle, s.sh_handle_idle, owner);
    StartSound(s.sg_handle_hit, s.sh_handle_hit, owner);
    SoundFX(s.sg_fx_id, eEventPlay);
}

void zDestructible_StopSounds(xEnt*, zDestructible* d)
{
    // This stops the sounds of the state before the current one, because StateProcess has already
    // moved the index on when it calls here. Going from state 1 to state 2 stops those of state 1.
    // State 0 has none before it, and the index below would run off the list.
    if (d->curstateidx == 0)
    {
        return;
    }
    zDestructibleState& s = d->dstates[d->curstateidx - 1];
    xSndMgrStop(s.sh_handle_idle);
    xSndMgrStop(s.sh_handle_hit);
    SoundFX(s.sg_fx_id, eEventStop);
}

void zDestructible_StopAllIdleSounds(zDestructible* d)
{
    // Covers the object's own idle sound and that of each state, whatever the current state is.
    // Hit sounds are not touched here.
    xSndMgrStop(d->sh_handle_idle);
    for (u32 i = 0; i < d->nstates; i++)
    {
        xSndMgrStop(d->dstates[i].sh_handle_idle);
    }
}

void Rumble(xBase* rumble, xEnt* owner, s32 padPort)
{
    if (rumble == nullptr)
    {
        return;
    }
    // A rumble that is an entity is first moved to the owner, so that its effect starts from
    // there. One that is not an entity gets just the event.
    if (rumble->baseFlags & k_XBASE_IS_ENTITY)
    {
        if (xVec3* at = xEntGetPos(static_cast<xEnt*>(rumble)); at != nullptr && xEntGetPos(owner) != nullptr)
        {
            *at = *xEntGetPos(owner);
        }
    }
    zEntEvent(rumble, eEventStartRumbleEffect, f32(padPort), 0.0f, 0.0f, 0.0f);
}

void LaunchDebris(zShrapnelAsset* shrap, xModelInstance* from, xVec3* vel)
{
    if (shrap == nullptr || from == nullptr)
    {
        return;
    }
    // The shrapnel asset supplies the function that launches it; without one no debris appears. A
    // null velocity is passed on as it is.
    if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(shrap))
    {
        cb(shrap, from, nullptr, vel, nullptr);
    }
}

// The owner's own look again (its intact model), before respawn or after
// a destruction that leaves nothing.
void LoadModel(xEnt* owner, zDestructible* d)
{
    // The intact look comes from the copy taken at creation, since the owner's own model has been
    // overwritten by the looks of the states. Without that copy nothing changes.
    if (owner->model != nullptr && d->baseLook != nullptr)
    {
        TakeLook(owner->model, d->baseLook);
        if (owner->collModel != nullptr && d->base_collision != nullptr && owner->collModel != d->base_collision)
        {
            owner->collModel = d->base_collision;
        }
        UpdateModelBound(owner, false);
    }
}

void zDestructible_SendEvent(xEnt* owner, xBase* target)
{
    const xVec3 v = owner->frame != nullptr ? owner->frame->vel : xVec3{};
    // By the layout Hit reads, this is a hit of damage 0 and type 0. The owner's velocity fills
    // the last three values and is zero when it has no frame.
    const f32 p[6] = {0.0f, 0.0f, 1.0f, v.x, v.y, v.z};
    zEntEvent(owner, 0, target, eEventHit, p, nullptr, 0, FE_NO);
}

void Destroy(xEnt* owner, zDestructible* d);

void zDestructible_AffectAll(xEnt* owner, zDestructible* d, xScene* sc, f32 dt)
{
    // A flying object goes through three steps here each frame: it hits players close by, looks
    // for a contact that ends the flight, and if it met something hits what stands within the
    // damage radius.
    if ((d->behaviour & k_DESTRUCTIBLE_SPARES_PLAYERS) == 0 && xEntGetPos(owner) != nullptr)
    {
        for (s32 i = 0; i < globals.players.size(); i++)
        {
            zPlayer* p = globals.players[i];
            if (p == nullptr || xEntGetPos(p) == nullptr)
            {
                continue;
            }
            xVec3 dv = *xEntGetPos(p);
            dv -= *xEntGetPos(owner);
            // Squared lengths are compared, which saves a square root. The test runs each frame of
            // the flight, so a player who stays close gets the event repeatedly.
            if (dv.length2() < DAMAGE_RADIUS * DAMAGE_RADIUS)
            {
                zDestructible_SendEvent(owner, p);
            }
        }
    }
    // The collision record is shared by all destructibles and is lent to the owner for the test.
    // The owner's own record and bound callback are kept here and must be back in place before
    // this returns.
    static xEntCollis coll;
    xEntCollis* keepColl = owner->collis;
    const xEntBoundUpdateCallback keepBound = owner->bupdate;
    // Runs one collision test with a sphere that rests on the owner's position, its centre raised
    // by the radius. The bound callback is null meanwhile, so that it cannot replace the sphere
    // with the owner's normal bound.
    auto collide = [&](u8 mask, f32 radius) {
        std::memset(&coll, 0, sizeof(coll));
        coll.chk = mask;
        owner->collis = &coll;
        owner->bupdate = nullptr;
        if (xVec3* pos = xEntGetPos(owner))
        {
            owner->bound.type = k_XBOUNDTYPE_SPHERE;
            owner->bound.sph.center = *pos;
            owner->bound.sph.center.y += radius;
            owner->bound.sph.r = radius;
        }
        xEntCollide(owner, sc, dt);
    };
    const u8 keepType = owner->bound.type;
    DOBJ_STD_BOUND_VAR = DOBJ_STD_BOUND_VAR_DEFAULT;
    collide(0x5E, DOBJ_STD_BOUND_VAR);
    // Each group of contacts is a range of indices, so an end beyond its start means that
    // something was touched.
    const bool met = coll.env_eidx > coll.env_sidx || coll.npc_eidx > coll.npc_sidx || coll.dyn_eidx > coll.dyn_sidx;
    if (met)
    {
        // A timer of 0 tells Update that the flight is over. It is cleared ahead of Destroy so
        // that what Destroy sets off finds the flight ended.
        d->hit_to_destroy_timer = 0.0f;
        d->launch_flag = 0;
        // Destroy swaps models and updates the bound through the type and the callback, so the
        // owner's real ones must be back before the call. The wider test below borrows them once
        // more.
        owner->bound.type = keepType;
        owner->collis = keepColl;
        owner->bupdate = keepBound;
        Destroy(owner, d);
        DOBJ_STD_BOUND_VAR = DAMAGE_RADIUS;
        collide(0x0C, DOBJ_STD_BOUND_VAR);
        // The loop also stops at the size of the contact array, in case the range reaches further
        // than the array.
        for (u32 i = coll.npc_sidx; i < coll.npc_eidx && i < k_XENT_MAX_COLL; i++)
        {
            if (coll.colls[i].optr != nullptr)
            {
                zDestructible_SendEvent(owner, static_cast<xBase*>(coll.colls[i].optr));
            }
        }
        for (u32 i = coll.dyn_sidx; i < coll.dyn_eidx && i < k_XENT_MAX_COLL; i++)
        {
            if (coll.colls[i].optr != nullptr)
            {
                zDestructible_SendEvent(owner, static_cast<xBase*>(coll.colls[i].optr));
            }
        }
        DOBJ_STD_BOUND_VAR = DOBJ_STD_BOUND_VAR_DEFAULT;
    }
    else if (d->hit_to_destroy_timer > MAX_TIME_NO_COLLISIONS)
    {
        // An object that has touched nothing for longer than the limit breaks where it is, without
        // sending hits around itself as a contact would.
        d->hit_to_destroy_timer = 0.0f;
        d->launch_flag = 0;
        owner->bound.type = keepType;
        owner->collis = keepColl;
        owner->bupdate = keepBound;
        Destroy(owner, d);
    }
    // This runs on each path, including a flight that goes on. Only the bound's type was kept and
    // not its volume, so the owner's callback is run to work that out again from the position.
    owner->bound.type = keepType;
    owner->collis = keepColl;
    owner->bupdate = keepBound;
    if (keepBound != nullptr && xEntGetPos(owner) != nullptr)
    {
        keepBound(owner, xEntGetPos(owner));
    }
}

// The owner's animation record for the states' animations.
struct OwnerAnimRef
{
    // These point into the owner itself, so writing through them changes what it plays. Both are
    // null for an owner that takes no animation from its states.
    xAnimFile** anim;
    f32* time;
};

OwnerAnimRef zDestructible_GetOwnerAnimData(xEnt* owner, s32 kind)
{
    if (kind == 1 && owner->baseType == eBaseTypePlatform)
    {
        zPlatform* p = static_cast<zPlatform*>(static_cast<zEnt*>(owner));
        return {&p->anim, &p->animTime};
    }
    if (kind != 0 && kind != 1)
    {
        xFAIL("zDestructible_GetOwnerAnimData: owner kind %d", kind);
    }
    return {nullptr, nullptr};
}

void zDestructible_SetAnimation(xEnt* owner, zDestructible* d, const zDestructibleState* s, s32 index)
{
    // Here the index counts from 0. A null state or an index outside the list clears the
    // animation, which is how Destroy stops it, and the time goes back to the start in either
    // case.
    OwnerAnimRef r = zDestructible_GetOwnerAnimData(owner, d->owner);
    if (r.anim == nullptr)
    {
        return;
    }
    *r.anim = (s != nullptr && index >= 0 && u32(index) < s->animCount) ? s->animList[index] : nullptr;
    *r.time = 0.0f;
}

void zDestructible_PlayAnim(xEnt* owner, zDestructible* d, s32 number)
{
    // Numbered from 1; anything outside the list plays nothing.
    const zDestructibleState& s = d->dstates[d->curstateidx];
    if (s.animList == nullptr || number < 1 || u32(number) > s.animCount)
    {
        xASSERTMSG(number >= 1 && u32(number) <= s.animCount, "animation %d of %u", number, s.animCount);
        return;
    }
    if (d->has_animation)
    {
        // The events count from 1 and the list from 0, so animation 3 is entry 2.
        zDestructible_SetAnimation(owner, d, &s, number - 1);
    }
}

void Destroy(xEnt* owner, zDestructible* d)
{
    // 1.
    if (d->destroy_notify != nullptr)
    {
        // The callback runs first, while the state, sounds and attacker are still as the last hit
        // left them.
        d->destroy_notify(d, d->notify_context);
    }
    // 2.
    zDestructible_StopSounds(owner, d);
    zDestructible_StopAllIdleSounds(d);
    // 3. The health and experience chances are drawn; no drop is made.
    const s32 padPort = PadPortOf(d->root_ent);
    (void)xrand_RandomInt32();
    (void)xrand_RandomInt32();
    // 4.
    xVec3 v = owner->frame != nullptr ? owner->frame->vel : xVec3{};
    // The state counts as unchanged here, so its hit debris is launched even if it has leaving
    // debris as well.
    zDestructible_Swap(owner, d, v, padPort, false);
    // 5.
    const bool wreck = d->dstates[d->curstateidx].percent == 100;
    // A last state with a threshold of 100 leaves its model standing as a wreck that stays
    // enabled. Otherwise the owner takes its intact look back but is hidden and stops colliding,
    // and so is ready for a respawn.
    if (!wreck)
    {
        LoadModel(owner, d);
        zDestructible_SetAnimation(owner, d, nullptr, 0);
        zEntEvent(owner, owner, eEventCollisionOff);
        zEntEvent(owner, owner, eEventInvisible);
    }
    else
    {
        zDestructible_StartSounds(owner, d);
    }
    // 6.
    d->active = 0;
    d->root_ent = nullptr;
    zEntEvent(owner, owner, eEventDestroy);
    // Any value but 0 starts the respawn count in Update. It has no effect when the respawn time
    // is 0.
    d->timer = RESPAWN_THRESHOLD;
    if (d->flags & 0x2)
    {
        zCombo_Add(1.0f, eComboType_NonDecreasing);
    }
    if (!wreck)
    {
        zEntEvent(owner, owner, eEventDisable);
    }
}

void Hit(xEnt* owner, xBase* from, zDestructible* d, const f32* param)
{
    // 1.
    if (!d->active)
    {
        // Once destroyed, the object takes no more damage until Reset makes it active again.
        xBaseDisable(owner);
        return;
    }
    // 2. A type outside 0..31 has no bit of its own: only an accept-all
    // filter takes it. A negative or non-finite damage does nothing.
    d->root_ent = (from != nullptr && (from->baseFlags & k_XBASE_IS_ENTITY)) ? static_cast<xEnt*>(from) : nullptr;
    static const f32 none[4] = {};
    // The values are damage, hit type, and the x and z of the push. Missing parameters read as
    // zeros, which is a hit of type 0 without damage.
    const f32* p = param != nullptr ? param : none;
    const f32 type = p[1];
    // The type is cut to a whole number and used as a bit position: 3 gives 0x8, and 2.7 gives
    // 0x4. The range test comes first because a shift by 32 or more is undefined.
    const u32 bit = (std::isfinite(type) && type >= 0.0f && type < 32.0f) ? (1u << u32(s32(type))) : 0u;
    if (!std::isfinite(p[0]) || p[0] < 0.0f)
    {
        return;
    }
    // The cap is the largest float below 2 to the power 32; converting anything greater to u32
    // would be undefined. Fractions are cut off, so 7.9 does 7 points of damage.
    const u32 damage = p[0] >= 4294967040.0f ? 0xFFFFFF00u : u32(p[0]);
    // 3.
    if (!((d->hit_filter & 0x2) || (d->hit_filter & bit)) || (d->hit_filter_excluded & bit))
    {
        // Bit 0x2 in the filter accepts all types, and the excluded mask wins over it. With a
        // filter of 0x2 and 0x10 excluded, type 4 is refused and type 5 gets through.
        return;
    }
    // 4.
    xVec3 velocity = {p[2], 3.0f, p[3]};
    const s32 padPort = PadPortOf(owner);
    // 5.
    xSndMgrStop(d->sh_handle_idle);
    zDestructible_StateProcess(owner, d, damage, d->curstateidx, p, velocity, padPort, false);
    // 6.
    const bool wasEnabled = xBaseIsEnabled(owner);
    // The damage may just have destroyed the owner, and an owner without a wreck is sent Disable
    // there. It is enabled for the length of this event and then put back as it was found.
    if (!wasEnabled)
    {
        xBaseEnable(owner);
    }
    zEntEvent(owner, owner, eEventHit);
    if (!wasEnabled)
    {
        xBaseDisable(owner);
    }
}
} // namespace

// ---- the asset ------------------------------------------------------------------------------

void zDestructibleRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("DSTR"), s_dstrSchema);
}

const xDestructibleAssetState* zDestructibleAssetState(const xDestructibleAsset* asset, u32 index)
{
    // The result points into the asset itself and lives as long as it does. The state's animation
    // ids follow directly after the record.
    if (asset == nullptr || index >= asset->nstates)
    {
        return nullptr;
    }
    return reinterpret_cast<const xDestructibleAssetState*>(reinterpret_cast<const u8*>(asset) +
                                                            StateOffset(asset, index));
}

// Checks the asset once at load so that the code that walks its states can do without bounds
// tests. Good data is returned as it is, without a copy; bad data gives null and a size of 0.
void* zDestructibleAsset_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = 0;
    const char* why = nullptr;
    if (data == nullptr || size < k_HEAD_SIZE)
    {
        why = "is shorter than its head";
    }
    xDestructibleAsset head{};
    if (why == nullptr)
    {
        std::memcpy(&head, data, sizeof(head));
        // Code further down reads state 0 without asking whether it exists and divides by the hit
        // points, so neither number may be 0.
        if (head.nstates == 0)
        {
            why = "has no states";
        }
        else if (head.hit_points == 0)
        {
            why = "has no hit points";
        }
    }
    // The position is 64 bits wide because an animation count can be huge: 0x40000000 ids take 2
    // to the power 32 bytes, which a 32-bit sum would wrap to 0 and let through.
    u64 at = k_HEAD_SIZE;
    for (u32 i = 0; why == nullptr && i < head.nstates; i++)
    {
        // The fixed part of the record must fit before its animation count can be read; the list
        // is then tested with that count.
        if (at + k_STATE_SIZE > size)
        {
            why = "ends inside a state record";
            break;
        }
        xDestructibleAssetState s;
        std::memcpy(&s, static_cast<u8*>(data) + at, sizeof(s));
        at += k_STATE_SIZE + u64(s.nanimations) * 4;
        if (at > size)
        {
            why = "has a state whose animation list runs past its end";
        }
    }
    if (why != nullptr)
    {
        OSReport("DSTR 0x%08X (%s) %s; not used\n", aid, xSTAssetNameOrID(aid), why);
        return nullptr;
    }
    *outsize = size;
    return data;
}

// ---- creation and reset ----------------------------------------------------------------------

void zDestructibleAsset_Init(u32 assetID, zDestructible*& dest, xEnt* owner, u32)
{
    xASSERTMSG(assetID != 0, "assetID");
    // The caller's pointer is not written until the record is complete, so each early return
    // leaves it as it was.
    if (assetID == 0 || owner == nullptr)
    {
        return;
    }
    // 1.
    AddTweaks();
    xDestructibleAsset* asset = static_cast<xDestructibleAsset*>(xSTFindAsset(assetID));
    xASSERTMSG(asset, "dest->asset");
    // The read step refuses these; an asset that bypassed it is not used.
    if (asset == nullptr || asset->nstates == 0 || asset->hit_points == 0)
    {
        return;
    }
    zDestructible* d = static_cast<zDestructible*>(Alloc(sizeof(zDestructible)));
    if (d == nullptr)
    {
        return;
    }
    d->asset = asset;
    d->nstates = asset->nstates;
    // 2.
    d->dstates = static_cast<zDestructibleState*>(Alloc(u32(sizeof(zDestructibleState) * asset->nstates)));
    if (d->dstates == nullptr)
    {
        return;
    }
    // 3.
    d->baseChildrenCount = AtomicCount(owner->model) - 1;
    // The pieces below the owner's first model are noted in order, so that
    // zDestructibleFixBaseModelPointers can link the chain again later.
    if (d->baseChildrenCount > 0)
    {
        d->baseChildrenList =
            static_cast<xModelInstance**>(Alloc(u32(sizeof(xModelInstance*) * u32(d->baseChildrenCount))));
        s32 i = 0;
        for (xModelInstance* m = owner->model->Next; m != nullptr && d->baseChildrenList != nullptr; m = m->Next)
        {
            d->baseChildrenList[i++] = m;
        }
    }
    if (owner->model != nullptr)
    {
        // A full copy of the owner's model as it is now, before a state changes its look.
        // LoadModel brings the intact look back from it.
        d->baseLook = static_cast<xModelInstance*>(Alloc(sizeof(xModelInstance)));
        if (d->baseLook != nullptr)
        {
            *d->baseLook = *owner->model;
        }
    }
    // 4.
    for (u32 i = 0; i < asset->nstates; i++)
    {
        zDestructibleState& s = d->dstates[i];
        const xDestructibleAssetState* rec = zDestructibleAssetState(asset, i);
        s.record = rec;
        u32 fx = 0;
        // One effect is made for each of the four low bits that is set: flags of 0xB give three.
        for (u32 bit : {0x1u, 0x2u, 0x4u, 0x8u})
        {
            fx += (rec->fx_flags & bit) ? 1 : 0;
        }
        if (fx != 0)
        {
            s.fxList = static_cast<zDestructibleFX*>(Alloc(u32(sizeof(zDestructibleFX) * fx)));
            // When the memory could not be had the count stays 0, so loops over the list skip it.
            // The animation list below follows the same rule.
            s.fxCount = s.fxList != nullptr ? fx : 0;
        }
        if (rec->nanimations != 0)
        {
            s.animList = static_cast<xAnimFile**>(Alloc(u32(sizeof(xAnimFile*) * rec->nanimations)));
            s.animCount = s.animList != nullptr ? rec->nanimations : 0;
        }
        xASSERTMSG(rec->modelID != 0, "Model ID should be valid, not zero");
        RpAtomic* imodel = FindModel(rec->modelID);
        xASSERTMSG(imodel, "imodel");
        // A state whose model is missing keeps a null one. Swap and StateChange test for that and
        // leave out the change of look or the debris.
        if (imodel != nullptr)
        {
            s.model = xEntLoadModel(nullptr, imodel);
            if (s.model != nullptr)
            {
                // Records the id under which FindModel had success. SwapModelThroughState compares
                // these ids to tell whether the owner already shows this model.
                s.model->modelID =
                    xSTFindAsset(rec->modelID) != nullptr ? rec->modelID : xStrHashCat(rec->modelID, ".dff");
            }
        }
    }
    dest = d;
    // 5.
    zDestructibleAsset_Reset(dest, owner);
}

bool zDestructibleAsset_InitInPlace(xDestructibleAsset* asset, zDestructible& dest, zDestructibleState* states,
                                    u32 room, xModelInstance* const* models, xModelInstance* look, xEnt* owner)
{
    // Does the work of zDestructibleAsset_Init in storage that the caller owns and must keep
    // alive: the states, their models and the copy of the look. The models array needs an entry
    // per state. No effect or animation lists are made, so their counts stay 0 and Reset passes
    // over them. The record is cleared even when the answer is false.
    dest = zDestructible{};
    if (asset == nullptr || owner == nullptr || states == nullptr || models == nullptr || asset->nstates == 0 ||
        asset->hit_points == 0 || asset->nstates > room)
    {
        return false;
    }
    AddTweaks();
    dest.asset = asset;
    dest.nstates = asset->nstates;
    dest.dstates = states;
    for (u32 i = 0; i < asset->nstates; i++)
    {
        states[i] = zDestructibleState{};
        states[i].record = zDestructibleAssetState(asset, i);
        states[i].model = models[i];
    }
    // The owner's chain below its first model is not kept: an owner on its
    // own storage has one model.
    dest.baseChildrenCount = 0;
    if (owner->model != nullptr && look != nullptr)
    {
        *look = *owner->model;
        dest.baseLook = look;
    }
    zDestructible* d = &dest;
    zDestructibleAsset_Reset(d, owner);
    return true;
}

void zDestructibleValidate(xEnt& owner, zDestructible* d)
{
    if (d == nullptr)
    {
        return;
    }
    // This just warns and changes nothing. Both chains are counted piece by piece, and a state may
    // have fewer pieces than the owner but not more.
    const s32 base = AtomicCount(owner.model);
    for (u32 i = 0; i < d->nstates; i++)
    {
        const s32 n = AtomicCount(d->dstates[i].model);
        if (n > base)
        {
            DBprintf(DBML_WARN,
                     "The destructible model %s has more atomics (%d) than base model %s (%d) for %s (0x%X)\n",
                     xSTAssetNameOrID(d->dstates[i].model->modelID), n,
                     xSTAssetNameOrID(owner.model != nullptr ? owner.model->modelID : 0), base, zSceneGetName(&owner),
                     owner.id);
        }
    }
}

void zDestructibleFixBaseModelPointers(xEnt& owner, zDestructible* d)
{
    if (d == nullptr || owner.model == nullptr)
    {
        return;
    }
    // The chain is rebuilt from the list made at creation and ended with null, so pieces that were
    // linked in since then drop out. With no list the first model stands alone.
    xModelInstance* prev = owner.model;
    for (s32 i = 0; i < d->baseChildrenCount && d->baseChildrenList != nullptr; i++)
    {
        prev->Next = d->baseChildrenList[i];
        prev = prev->Next;
    }
    prev->Next = nullptr;
}

void zDestructibleAsset_Reset(zDestructible*& dest, xEnt* owner)
{
    zDestructible* d = dest;
    if (d == nullptr || d->asset == nullptr || owner == nullptr)
    {
        return;
    }
    const xDestructibleAsset* a = d->asset;
    // The intact look must be back before the rest runs, because base_modelID is read from the
    // owner's model further down.
    LoadModel(owner, d);
    // 1.
    if (d->dstates[d->curstateidx].model != nullptr && d->dstates[d->curstateidx].model->LightKit != nullptr &&
        owner->model != nullptr)
    {
        // The light kit comes from the state that was current until now, so this has to happen
        // before curstateidx goes back to 0.
        owner->model->LightKit = d->dstates[d->curstateidx].model->LightKit;
        UpdateModelBound(owner, true);
    }
    // 2.
    d->cur_hit_pts = 0;
    d->curstateidx = 0;
    d->nstates = a->nstates;
    d->hit_pts = a->hit_points;
    d->hit_filter = a->hit_filter;
    d->hit_filter_excluded = a->hit_filter_excluded;
    d->healthPoints = a->healthPoints;
    d->expPoints = a->expPoints;
    // The asset holds percentages and the record fractions, so 25 becomes 0.25.
    d->healthChance = a->healthChance / 100.0f;
    d->expChance = a->expChance / 100.0f;
    // The launch flag and behaviour bits are read from the asset again because a flight changes
    // them: its end clears the flag, and Update may remove a behaviour bit.
    d->launch_flag = a->launch_flag;
    d->behaviour = a->behaviour;
    d->flags = a->flags;
    d->respawn_time = a->respawn;
    d->timer = 0.0f;
    // The notify callback does not outlast a reset, so whoever wants it must call
    // zDestructibleSetNotify again afterwards.
    d->destroy_notify = nullptr;
    d->notify_context = nullptr;
    d->sg_handle_idle = a->soundgroupidleID;
    d->sh_handle_idle = k_INVALID;
    d->hit_to_destroy_timer = 0.0f;
    d->has_animation = 0;
    d->active = 1;
    d->base_modelID = owner->model != nullptr ? owner->model->modelID : 0;
    d->root_ent = nullptr;
    // 3.
    xASSERTMSG(d->dstates[0].model, "dest->dstates[0].model");
    if (owner->model != nullptr && d->dstates[0].model != nullptr)
    {
        // The owner takes its fade distances from the first state, so they do not jump when the
        // first hit changes the look.
        owner->model->FadeStart = d->dstates[0].model->FadeStart;
        owner->model->FadeEnd = d->dstates[0].model->FadeEnd;
    }
    // 4.
    for (u32 i = 0; i < d->nstates; i++)
    {
        zDestructibleState& s = d->dstates[i];
        const xDestructibleAssetState* rec = s.record;
        xASSERTMSG(rec->modelID != 0, "Must have a model for state %i for destructable asset 0x%X tied to entity 0x%x",
                   i, a->id, owner->id);
        if (s.model != nullptr && owner->model != nullptr)
        {
            // The state models use the owner's matrices through the same pointer, so they follow
            // the owner without a copy each frame.
            s.model->Mat = owner->model->Mat;
            s.model->Surf = owner->model->Surf;
            s.model->Flags &= u16(~ModelInstance_Hide);
        }
        s.shrapnel = rec->shrapnelID ? static_cast<zShrapnelAsset*>(xSTFindAsset(rec->shrapnelID)) : nullptr;
        s.shrapnelhit = rec->shrapnelhitID ? static_cast<zShrapnelAsset*>(xSTFindAsset(rec->shrapnelhitID)) : nullptr;
        s.percent = rec->percent;
        for (u32 k = 0; k < s.fxCount; k++)
        {
            s.fxList[k].timer = 0.0f;
            s.fxList[k].flags = 0x3;
            s.fxList[k].emitterID = xStrHash("PAREMIT_FIRESMOKE");
            s.fxList[k].burnRate = BurnRate;
        }
        // The ids lie directly after the record in the asset and are copied out byte by byte, so
        // no alignment is assumed. An id that finds no file leaves a null entry, which keeps the
        // numbers of the later animations right.
        const u32* ids = reinterpret_cast<const u32*>(rec + 1);
        for (u32 k = 0; k < s.animCount; k++)
        {
            u32 id;
            std::memcpy(&id, ids + k, 4);
            void* file = id != 0 ? xSTFindAsset(id) : nullptr;
            s.animList[k] = file != nullptr ? xAnimFileNew(file, "", 0, nullptr) : nullptr;
            if (file == nullptr)
            {
                DBprintf(DBML_WARN, "animation %08X can't be found \n", id);
            }
        }
        s.sg_handle_idle = rec->soundgroupidleID;
        s.sg_handle_hit = rec->soundgrouphitID;
        s.sg_handle_hit_switch = rec->soundgrouphitIDswitch;
        s.sh_handle_idle = s.sh_handle_hit = s.sh_handle_hit_switch = k_INVALID;
        s.sg_fx_id = rec->soundgroupfxID;
        s.sg_fx_id_switch = rec->soundgroupfxIDswitch;
        // The rumbles are scene objects and may not be found yet at this time;
        // zDestructibleAsset_ReReset looks them up again.
        s.rumbleHit = rec->rumbleIDhit ? zSceneFindObject(rec->rumbleIDhit) : nullptr;
        s.rumbleSwitch = rec->rumbleIDswitch ? zSceneFindObject(rec->rumbleIDswitch) : nullptr;
    }
}

void zDestructibleAsset_ReReset(zDestructible*& dest, xEnt*)
{
    xASSERTMSG(dest && dest->asset, "dest && dest->asset");
    if (dest == nullptr || dest->asset == nullptr)
    {
        return;
    }
    // Only the rumble pointers are looked up again. Damage, current state and sounds stay as they
    // are, so this can follow a Reset without undoing anything.
    for (u32 i = 0; i < dest->nstates; i++)
    {
        zDestructibleState& s = dest->dstates[i];
        s.rumbleHit = s.record->rumbleIDhit ? zSceneFindObject(s.record->rumbleIDhit) : nullptr;
        s.rumbleSwitch = s.record->rumbleIDswitch ? zSceneFindObject(s.record->rumbleIDswitch) : nullptr;
    }
}

void zDestructibleAsset_CopyLODDistances(xEnt* owner, zDestructible* d)
{
    if (owner == nullptr || d == nullptr || owner->model == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < d->nstates; i++)
    {
        // Each piece of each state's chain gets the owner's distances. This is the opposite way to
        // Reset, which copies those of the first state to the owner.
        for (xModelInstance* m = d->dstates[i].model; m != nullptr; m = m->Next)
        {
            m->FadeStart = owner->model->FadeStart;
            m->FadeEnd = owner->model->FadeEnd;
        }
    }
}

zDestructible* zDestructibleGetFromEntity(const xEnt* ent)
{
    if (ent == nullptr)
    {
        return nullptr;
    }
    // The base type decides which class the entity is cast to, since platforms and simple objects
    // keep the pointer in different places. Other types give null.
    if (ent->baseType == eBaseTypePlatform)
    {
        return static_cast<const zPlatform*>(static_cast<const zEnt*>(ent))->destructible;
    }
    if (ent->baseType == eBaseTypeStatic)
    {
        return static_cast<zDestructible*>(
            static_cast<const zEntSimpleObj*>(static_cast<const zEnt*>(ent))->destructible);
    }
    return nullptr;
}

void zDestructibleSetNotify(zDestructible* d, zDestructibleNotifyCallback notify, void* context)
{
    // There is room for one callback, so a second call replaces the first. The context is handed
    // back to it unread.
    d->destroy_notify = notify;
    d->notify_context = context;
}

void* zDestructibleGetNotifyContext(const zDestructible* d)
{
    return d->notify_context;
}

// ---- damage ----------------------------------------------------------------------------------

void zDestructible_StateProcess(xEnt* owner, zDestructible* d, u32 damage, u32 index, const f32* param, xVec3& velocity,
                                s32 padPort, bool changed)
{
    // 1. Past the last state (its leaving effect played as it was left).
    if (index >= d->nstates)
    {
        // The index goes back to the last state, so that the code called below finds a real entry
        // in the list.
        d->curstateidx -= 1;
        if (xModelInstance* m = d->dstates[d->curstateidx].model)
        {
            m->LightKit = FirstLitKit(owner);
        }
        // The launch flag chooses between flying off first and breaking on the spot. The flight
        // clears the flag when it ends.
        zDestructibleAsset_EventCB(owner, d->root_ent, d, d->launch_flag ? eEventDestructibleLaunch : eEventDestroy,
                                   param, nullptr, 0);
        return;
    }
    // 2.
    d->cur_hit_pts += damage;
    // Take 100 hit points, thresholds of 50 and 100, and a hit of 70. 70 percent passes 50, so the
    // first state is left with a carry of 20 and the total drops to 50. The next round adds the 20
    // again, finds 70 below 100 and stays in the second state.
    const u32 pct = u32(100.0 * double(d->cur_hit_pts) / double(d->hit_pts));
    const u32 percent = d->dstates[index].percent;
    if (pct < percent)
    {
        // The object stays in this state. The sounds of the state before it are stopped ahead of
        // starting its own, and then the look, rumble and debris follow.
        zDestructible_StopSounds(owner, d);
        zDestructible_StartSounds(owner, d);
        zDestructible_Swap(owner, d, velocity, padPort, changed);
        return;
    }
    // The damage spills into the next state. Every state left plays its
    // leaving effect here, once, so that one hit passing several states
    // plays each of theirs.
    zDestructible_StateChange(owner, d, padPort);
    // The part of the damage above the threshold, turned from percent back to points and rounded
    // up. It is taken off the total because the next round adds it again.
    const u32 carry = u32(std::ceil(0.01 * double(d->hit_pts) * double(pct - percent)));
    // Rounding could make the carry larger than the total, so the subtraction stops at 0 instead
    // of wrapping.
    d->cur_hit_pts -= carry < d->cur_hit_pts ? carry : d->cur_hit_pts;
    d->curstateidx += 1;
    // Each round moves one state on, so the recursion ends at the latest one step past the last
    // state.
    zDestructible_StateProcess(owner, d, carry, d->curstateidx, param, velocity, padPort, true);
}

namespace
{
// The owner takes the look of the current state's model, when it is not
// that model already.
void SwapModelThroughState(xEnt* owner, zDestructible* d)
{
    zDestructibleState& s = d->dstates[d->curstateidx];
    // Repeated hits within one state find the same model id and skip the copying and the new
    // bound.
    if (owner->model->modelID != s.model->modelID)
    {
        s.model->Mat = owner->model->Mat;
        s.model->Flags &= u16(~ModelInstance_Hide);
        if ((s.model->Pipe.Flags & 0xC0) == 0x40)
        {
            s.model->LightKit = nullptr;
        }
        else
        {
            s.model->LightKit = FirstLitKit(owner);
        }
        s.model->Surf = owner->model->Surf;
        TakeLook(owner->model, s.model);
        if (owner->collModel != nullptr)
        {
            // An owner with its own collision model goes back to that one when the state shows the
            // intact atomic; for other looks it collides with the visible model.
            owner->collModel = (s.model->Data == (d->baseLook ? d->baseLook->Data : nullptr) && d->base_collision)
                                   ? d->base_collision
                                   : owner->model;
        }
        UpdateModelBound(owner, false);
    }
}

// The current state's first animation on the owner.
void zDestructible_SwapAnimations(xEnt* owner, zDestructible* d)
{
    zDestructible_SetAnimation(owner, d, &d->dstates[d->curstateidx], 0);
}

// The current state's leaving sound and sound effect.
void zDestructible_StartSwitchStatesSounds(xEnt* owner, zDestructible* d)
{
    zDestructibleState& s = d->dstates[d->curstateidx];
    StartSound(s.sg_handle_hit_switch, s.sh_handle_hit_switch, owner);
    SoundFX(s.sg_fx_id_switch, eEventPlay);
}
} // namespace

void zDestructible_Swap(xEnt* owner, zDestructible* d, xVec3& velocity, s32 padPort, bool changed)
{
    zDestructibleState& s = d->dstates[d->curstateidx];
    xASSERTMSG(s.model, "dest->dstates[dest->curstateidx].model");
    // Without both models the whole step is left out, the rumble and debris included.
    if (s.model == nullptr || owner->model == nullptr)
    {
        return;
    }
    // 1.
    SwapModelThroughState(owner, d);
    // 2.
    if (d->has_animation)
    {
        zDestructible_SwapAnimations(owner, d);
    }
    // 3.
    if (s.rumbleHit != nullptr)
    {
        Rumble(s.rumbleHit, owner, padPort);
    }
    // 4.
    if (!changed || s.shrapnel == nullptr)
    {
        // Hit debris flies on each hit that stays in the state. When the state has just been
        // entered, it is held back if this state has leaving debris of its own.
        LaunchDebris(s.shrapnelhit, s.model, &velocity);
    }
}

void zDestructible_StateChange(xEnt* owner, zDestructible* d, s32 padPort)
{
    // This must run before curstateidx moves on, because it takes the current state to be the one
    // that is being left.
    zDestructibleState& s = d->dstates[d->curstateidx];
    xASSERTMSG(s.model, "dest->dstates[dest->curstateidx].model");
    zDestructible_StartSwitchStatesSounds(owner, d);
    if (s.rumbleSwitch != nullptr)
    {
        Rumble(s.rumbleSwitch, owner, padPort);
    }
    if (s.model != nullptr && owner->model != nullptr)
    {
        // The state's model may not have been shown yet, so it gets the owner's matrix first and
        // the debris starts at the right place.
        s.model->Mat = owner->model->Mat;
        LaunchDebris(s.shrapnel, s.model, nullptr);
    }
}

void zDestructible_Launch(xEnt* owner, const xVec3& v)
{
    // Velocity and gravity are switched on even when the return below leaves the velocity as it
    // was.
    owner->pflags |= k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY;
    // Only the horizontal part of v gives a direction; the climb comes from the turn below. A push
    // straight up or down has none, and the velocity then stays unchanged.
    xVec3 dir = {v.x, 0.0f, v.z};
    if (dir.length() <= 0.0f || owner->frame == nullptr)
    {
        return;
    }
    dir.normalize();
    // Turned up toward the world's up by at most the launch angle.
    xMat3x3 turn;
    const xVec3 up = {0.0f, 1.0f, 0.0f};
    // A result of 0 means that the turn matrix was made; otherwise the object is thrown flat.
    if (xVec3Rotate(&turn, &dir, &up, LAUNCH_ANGLE * DEG_TO_RAD) == 0)
    {
        xVec3 out;
        xMat3x3RMulVec(&out, &turn, &dir);
        dir = out;
    }
    dir.normalize();
    // The speed does not depend on the strength of the hit. With 10 at 70 degrees, about 3.4 goes
    // forward and 9.4 upward.
    dir *= LAUNCH_VEL;
    owner->frame->vel = dir;
}

// ---- events and each frame -------------------------------------------------------------------

void zDestructibleAsset_EventCB(xBase* to, xBase* from, zDestructible* d, u32 event, const f32* param, xBase*, u32)
{
    // The entity bit is tested before the cast below, since these events can be addressed to any
    // base object.
    if (to == nullptr || d == nullptr || d->asset == nullptr || !(to->baseFlags & k_XBASE_IS_ENTITY))
    {
        return;
    }
    xEnt* owner = static_cast<xEnt*>(to);
    static const f32 none[4] = {};
    const f32* p = param != nullptr ? param : none;
    switch (event)
    {
    case eEventHit:
    case eEventHit_Melee:
    case eEventHit_Orbsmash:
    case eEventHit_Orbroll:
    case eEventHit_BurloSlam:
    case eEventHit_Throw:
    case k_HIT_EVENT_455:
    case k_HIT_EVENT_643:
        Hit(owner, from, d, param);
        break;
    case eEventDestroy:
        Destroy(owner, d);
        break;
    case eEventDestructibleLaunch:
    {
        // Any value but 0 marks the object as flying, so the timer starts just above it and Update
        // counts on from there.
        d->hit_to_destroy_timer = 0.000001f;
        zDestructible_Launch(owner, xVec3{p[2], Y_VELOCITY, p[3]});
        zEntEvent(owner, owner, eEventCollisionOn);
        zEntEvent(owner, owner, eEventVisible);
        break;
    }
    case eEventDestructibleRespawn:
        // This starts the respawn count and does not respawn at once; Update does that when the
        // asset's respawn time has passed.
        d->timer = RESPAWN_THRESHOLD;
        break;
    case eEventSceneBegin:
        StartSound(d->sg_handle_idle, d->sh_handle_idle, owner);
        break;
    case eEventVisible:
    case eEventCollision_Visible_On:
    case eEventFastVisible:
        StartSound(d->sg_handle_idle, d->sh_handle_idle, owner);
        zDestructible_StartSounds(owner, d);
        break;
    case eEventInvisible:
    case eEventCollision_Visible_Off:
    case eEventFastInvisible:
        xSndMgrStop(d->sh_handle_idle);
        zDestructible_StopSounds(owner, d);
        break;
    case eEventAnimPlay:
    case eEventAnimPlayLoop:
        if (d->dstates[d->curstateidx].animList != nullptr)
        {
            const f32 n = p[0];
            // A number that is not finite or too large for s32 becomes 0, which
            // zDestructible_PlayAnim refuses, so the conversion stays defined.
            zDestructible_PlayAnim(owner, d, std::isfinite(n) && std::fabs(n) < 1e9f ? s32(n) : 0);
        }
        break;
    case eEventAnimPlayRandom:
        if (d->dstates[d->curstateidx].animList != nullptr && d->dstates[d->curstateidx].animCount != 0)
        {
            // The remainder runs from 0 to the count minus 1 and the events count from 1: three
            // animations give 1, 2 or 3. The test for an empty list keeps the division from being
            // by 0.
            zDestructible_PlayAnim(owner, d, s32(xrand_RandomInt32() % d->dstates[d->curstateidx].animCount) + 1);
        }
        break;
    default:
        DBprintf(DBML_VDBG, "zDestructible: Unknown event %d\n", s32(event));
        break;
    }
}

void zDestructibleAsset_Update(xEnt* owner, zDestructible* d, xScene* sc, f32 dt)
{
    if (owner == nullptr || d == nullptr || d->asset == nullptr)
    {
        return;
    }
    // 1. Flight.
    if ((d->behaviour & (k_DESTRUCTIBLE_FLIES | k_DESTRUCTIBLE_SPARES_PLAYERS)) && d->hit_to_destroy_timer != 0.0f)
    {
        // Players are spared for the first 0.3 of the flight. After that the bit is removed, and
        // zDestructible_AffectAll hits those who are near. Reset restores the bit from the asset.
        if ((d->behaviour & k_DESTRUCTIBLE_SPARES_PLAYERS) && d->hit_to_destroy_timer > 0.3f)
        {
            d->behaviour &= ~k_DESTRUCTIBLE_SPARES_PLAYERS;
        }
        d->hit_to_destroy_timer += dt;
        if (d->behaviour & k_DESTRUCTIBLE_AFFECTS_ALL)
        {
            // An object that affects others breaks on contact or after MAX_TIME_NO_COLLISIONS. The
            // rest do not look for contacts and break after HIT_TO_DESTROY_TIME.
            zDestructible_AffectAll(owner, d, sc, dt);
        }
        else if (d->hit_to_destroy_timer > HIT_TO_DESTROY_TIME)
        {
            d->hit_to_destroy_timer = 0.0f;
            d->launch_flag = 0;
            zDestructibleAsset_EventCB(owner, d->root_ent, d, eEventDestroy, nullptr, nullptr, 0);
        }
    }
    // 2. Respawn.
    if (d->respawn_time != 0.0f && d->timer != 0.0f)
    {
        // The count starts from RESPAWN_THRESHOLD and not from 0, because 0 means that no respawn
        // is due.
        d->timer += dt;
        if (d->timer > d->respawn_time)
        {
            // Cleared before the events, so the respawn happens once.
            d->timer = 0.0f;
            // Destroy may have left the owner disabled, so it is enabled before the events that
            // bring it back are sent to it.
            if (!xBaseIsEnabled(owner))
            {
                xBaseEnable(owner);
            }
            zEntEvent(owner, owner, eEventCollisionOn);
            zEntEvent(owner, owner, eEventVisible);
            zEntEvent(owner, owner, eEventReset);
        }
    }
}

namespace zDestructible_internal
{
void SetPlay(u32 (*play)(u32 group, xEnt* owner))
{
    // What the replacement returns is stored as the sound handle and later given to xSndMgrStop.
    // If it returns the invalid handle, StartSound tries again the next time.
    sPlay = play;
}
} // namespace zDestructible_internal
