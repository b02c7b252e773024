/*
 * Runs vents that cycle through idle, warning and damage states, emitting particles, playing
 * sounds, hurting players and pushing or hitting boulders. A vent type holds the emitters and
 * sound ids that vents share, and each vent copies the emitters at load so that it can emit on its
 * own. Loading comes first, then setupAll fetches the sound groups, then updateAll drives timers
 * and effects each step. Timed changes are sent as events through cbDispatch, the same path that
 * outside events take, and changeState carries them out. Vents must load after their type, and
 * types after their emitters, because each is looked up by id during load.
 */
#include "zVent.h"

#include "xBound.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEntBoulder.h"
#include "xEvent.h"
#include "xMat.h"
#include "xpkrschema.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCombat.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cstring>
#include <new>

namespace
{
// Only the report in setupAll uses this number; vents beyond it are still set up and updated.
constexpr u32 k_MAX_SORTED_VENTS = 128;
// Position and velocity from the custom settings.
constexpr u32 k_VENT_CUSTOM_FLAGS = k_XPAREMITTER_CUSTOM_POS | k_XPAREMITTER_CUSTOM_VEL;

// These arrays replace the scene's lists of vents and boulders while their flags are set. The flag
// is separate from the count, so an array with a count of 0 means no vents instead of falling back
// to the scene.
zVent* sTestVents = nullptr;
u32 sTestCount = 0;
bool sTestVentArray = false;
xBase** sTestBoulders = nullptr;
u32 sTestBoulderCount = 0;
bool sTestBoulderArray = false;
// When set, this function gets the play requests in place of the sound manager.
xSndHandle (*sPlay)(iSndGroupHandle group, const xVec3* pos) = nullptr;
bool sReportedCount = false;

zVent* Vents(u32& count)
{
    if (sTestVentArray)
    {
        count = sTestCount;
        return sTestVents;
    }
    const zScene* sc = globals.sceneCur;
    if (sc == nullptr || sc->baseList[eBaseTypeVent] == nullptr)
    {
        count = 0;
        return nullptr;
    }
    count = sc->baseCount[eBaseTypeVent];
    return static_cast<zVent*>(sc->baseList[eBaseTypeVent]);
}

// Vents without an asset, which are those whose data failed the check in load, are passed over.
// The methods called through here may therefore read the asset without testing it.
template <class F>
void ForAll(F f)
{
    u32 n = 0;
    zVent* v = Vents(n);
    for (u32 i = 0; v != nullptr && i < n; i++)
    {
        if (v[i].asset != nullptr)
        {
            f(v[i]);
        }
    }
}

template <class F>
void ForAllBoulders(F f)
{
    if (sTestBoulderArray)
    {
        for (u32 i = 0; i < sTestBoulderCount; i++)
        {
            // The replacement list holds pointers to boulders, whereas the scene's list below is
            // one contiguous array of boulder objects.
            f(*static_cast<xEntBoulder*>(sTestBoulders[i]));
        }
        return;
    }
    const zScene* sc = globals.sceneCur;
    if (sc == nullptr || sc->baseList[eBaseTypeBoulder] == nullptr)
    {
        return;
    }
    xEntBoulder* b = static_cast<xEntBoulder*>(sc->baseList[eBaseTypeBoulder]);
    for (u32 i = 0; i < sc->baseCount[eBaseTypeBoulder]; i++)
    {
        if (b[i].baseType == eBaseTypeBoulder)
        {
            f(b[i]);
        }
    }
}

// An id of 0 means that nothing is referenced, so the scene is not searched.
xBase* Find(u32 id)
{
    return id != 0 ? zSceneFindObject(id) : nullptr;
}

xSndHandle Play(iSndGroupHandle group, const xVec3* pos)
{
    // A state without a sound group stays silent, and its invalid handle makes the later Stop do
    // nothing.
    if (group == XSND_INVALID_GROUP_HANDLE)
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    return sPlay != nullptr ? sPlay(group, pos) : xSndMgrPlay(group, 0, pos);
}

void Stop(xSndHandle& h)
{
    if (h != XSNDMGR_INVALID_SND_HANDLE)
    {
        // Handles from a replacement play function are not the sound manager's, so they are
        // forgotten without a call to it. Clearing the handle makes a second Stop harmless.
        if (sPlay == nullptr)
        {
            xSndMgrStop(h);
        }
        h = XSNDMGR_INVALID_SND_HANDLE;
    }
}

// An emitter object of that id, or null (and a report) for an id that
// names something else.
xParEmitter* FindEmitter(u32 id, const char* what)
{
    xBase* b = Find(id);
    if (b == nullptr)
    {
        return nullptr;
    }
    if (b->baseType != eBaseTypeParticleEmitter)
    {
        DBprintf(DBML_WARN, "vent type: the %s emitter 0x%08X is no particle emitter\n", what, id);
        return nullptr;
    }
    return static_cast<xParEmitter*>(b);
}
} // namespace

namespace zVent_internal
{
// Passing null returns to the scene's own vents.
void SetVents(zVent* vents, u32 count)
{
    sTestVentArray = vents != nullptr;
    sTestVents = vents;
    sTestCount = count;
}

void SetBoulders(xBase** boulders, u32 count)
{
    sTestBoulderArray = boulders != nullptr;
    sTestBoulders = boulders;
    sTestBoulderCount = count;
}

void SetPlay(xSndHandle (*play)(iSndGroupHandle group, const xVec3* pos))
{
    sPlay = play;
}
} // namespace zVent_internal

// ---- vent types -----------------------------------------------------------------

void zVentType::RegisterSchemas()
{
    // The steps describe the record's fields in order, with the links at the end, so a change to
    // asset_type needs the same change here.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(6), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

// Builds the type in place in the record the caller provides. The base type and the event function
// are set even for a damaged asset, so the object can still be recognised and receive events.
void zVentType::load(void* record, xDynAsset* asset, u32 size)
{
    zVentType& t = *new (record) zVentType();
    const bool whole = xDynAssetCheck<asset_type>(asset, size);
    // The common header can be read on its own, so the base is set up from it even when the rest
    // of the record is cut short.
    if (asset != nullptr && size >= sizeof(xDynAsset))
    {
        xBaseInit(&t, &asset->base);
    }
    t.baseType = eBaseTypeVentType;
    t.eventFunc = cbDispatch;
    t.asset = nullptr;
    t.emitters[0] = t.emitters[1] = t.emitters[2] = nullptr;
    if (!whole)
    {
        // Too short for its record or its links: a type that no vent can use.
        t.linkCount = 0;
        t.link = nullptr;
        return;
    }
    t.asset = reinterpret_cast<const asset_type*>(asset);
    // The links lie directly behind the record; the size check above has already covered them.
    t.link = t.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(t.asset + 1) : nullptr;
    // Looked up once, here: an emitter that is not in the scene yet leaves its slot null, and
    // vents of this type then emit nothing in that state.
    t.emitters[eVentStateIdle] = FindEmitter(t.asset->idleEmitterID, "idle");
    t.emitters[eVentStateWarn] = FindEmitter(t.asset->warningEmitterID, "warning");
    t.emitters[eVentStateDamage] = FindEmitter(t.asset->damageEmitterID, "damage");
}

s32 zVentType::cbDispatch(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeVentType, "to->baseType == eBaseTypeVentType");
    DBprintf(DBML_DBG, "vent type: event %u not handled\n", event);
    return 1;
}

// ---- vents ----------------------------------------------------------------------

void zVent::RegisterSchemas()
{
    static const xPKRSchemaStep layout[] = {xPKRS_U32(1), xPKRS_F32(13), xPKRS_U32(1), xPKRS_F32(3),
                                            xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

// Leaves the vent in one of three conditions: without an asset it ignores everything, with an
// asset but no usable type it still handles events yet emits and damages nothing, and with both it
// runs fully. Every field gets a quiet default before the first early return.
void zVent::load(void* record, xDynAsset* dyn, u32 size)
{
    zVent& v = *new (record) zVent();
    const bool whole = xDynAssetCheck<asset_type>(dyn, size);
    if (dyn != nullptr && size >= sizeof(xDynAsset))
    {
        xBaseInit(&v, &dyn->base);
    }
    v.baseType = eBaseTypeVent;
    v.eventFunc = cbDispatch;
    v.asset = nullptr;
    v.state = eVentStateIdle;
    v.timeRemaining = 0.0f;
    v.sound = XSNDMGR_INVALID_SND_HANDLE;
    v.soundGroups[0] = v.soundGroups[1] = v.soundGroups[2] = XSND_INVALID_GROUP_HANDLE;
    v.type = nullptr;
    // A zeroed emitter has no tasset, which is what update checks before it emits.
    std::memset(static_cast<void*>(v.emitters), 0, sizeof(v.emitters));
    for (xVec3& e : v.emitVelocity)
    {
        e = xVec3{0.0f, 0.0f, 0.0f};
    }
    xMat3x3Identity(&v.mat);
    v.mat.pos = xVec3{0.0f, 0.0f, 0.0f};
    if (!whole)
    {
        // A vent that does nothing and passes no events on.
        v.linkCount = 0;
        v.link = nullptr;
        return;
    }
    const asset_type& a = *reinterpret_cast<const asset_type*>(dyn);
    v.asset = &a;
    v.link = v.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(&a + 1) : nullptr;
    // The matrix turns the vent's local space to the world: the particle velocity, the damage box
    // and the boulder push all go through it. It is set before the type lookup, so a vent without
    // a type has it too.
    xMat3x3Euler(&v.mat, &a.direction);
    v.mat.pos = a.location;

    xBase* t = Find(a.ventTypeID);
    xASSERTMSG(t != nullptr && t->baseType == eBaseTypeVentType, "vent type 0x%08X of vent %s", a.ventTypeID,
               xSTAssetNameOrID(a.head.base.id));
    // A type whose own data was too short has a null asset and is refused as well, since setup
    // reads the sound ids through it.
    if (t == nullptr || t->baseType != eBaseTypeVentType || static_cast<zVentType*>(t)->asset == nullptr)
    {
        return; // no type: the vent stays quiet
    }
    v.type = static_cast<zVentType*>(t);
    v.state = eVentStateIdle;
    v.timeRemaining = a.idleTime;
    for (s32 i = 0; i < 3; i++)
    {
        const xParEmitter* src = v.type->emitters[i];
        if (src == nullptr)
        {
            continue;
        }
        // Copied by value, so that several vents of one type keep separate last emit positions and
        // velocities. The type's emitter itself is not written to.
        v.emitters[i] = *src;
        // Warning and damage particles sort under the vent's own id, while idle particles of all
        // vents share 0.
        v.emitters[i].sortID = i == eVentStateIdle ? 0 : a.head.base.id;
        if (src->tasset != nullptr)
        {
            // Kept in the vent's local space; update rotates it into the world each time it emits.
            v.emitVelocity[i] = src->tasset->vel;
        }
    }
}

void zVent::setupAll()
{
    u32 n = 0;
    Vents(n);
    xASSERTMSG(n <= k_MAX_SORTED_VENTS || sReportedCount, "scene.baseCount[eBaseTypeVent] <= MAX_SORTED_VENTS");
    // Remembers that the excess was reported, so later set-ups do not raise it again.
    sReportedCount = sReportedCount || n > k_MAX_SORTED_VENTS;
    ForAll([](zVent& v) { v.setup(); });
}

void zVent::updateAll(f32 dt)
{
    ForAll([dt](zVent& v) { v.update(dt); });
}

void zVent::renderAll()
{
    // The vents draw nothing of their own: their emitters' particles are
    // the particle systems' to draw.
}

void zVent::setup()
{
    // Comes before the type check, so that a vent without a type also starts from a defined state.
    reset();
    if (type == nullptr)
    {
        return;
    }
    // The groups are fetched here and not in load, so until setup has run the handles are invalid
    // and changes of state make no sound.
    soundGroups[eVentStateIdle] = xSndMgrGetSoundGroup(type->asset->idleSoundGroupID);
    soundGroups[eVentStateWarn] = xSndMgrGetSoundGroup(type->asset->warningSoundGroupID);
    soundGroups[eVentStateDamage] = xSndMgrGetSoundGroup(type->asset->damageSoundGroupID);
}

// Sets the state directly instead of through changeState, so the idle sound does not start here;
// it is first heard when the cycle comes back to idle.
void zVent::reset()
{
    if (asset == nullptr)
    {
        return;
    }
    state = eVentStateIdle;
    timeRemaining = asset->idleTime;
}

// Ends the old state's sound before the new one starts, so the single handle never stands for two
// sounds. The timer is left alone: update sets it after its own events, while a change from
// outside keeps the time that remains.
void zVent::changeState(eVentState next)
{
    Stop(sound);
    state = next;
    // Only idle, warning and damage have a sound group, so the off state must not be used as an
    // index.
    if (next != eVentStateOff)
    {
        sound = Play(soundGroups[next], &asset->location);
    }
}

// The corners stay in the vent's local space and the matrix places them. The bound points at this
// vent's matrix, so it must not outlive the vent.
void zVent::damageBound(xBound& out)
{
    out = xBound{};
    out.type = k_XBOUNDTYPE_OBB;
    out.mat = &mat;
    out.box.box.lower = asset->damageBoxLower;
    out.box.box.upper = asset->damageBoxUpper;
    const xVec3 centre{0.5f * (asset->damageBoxLower.x + asset->damageBoxUpper.x),
                       0.5f * (asset->damageBoxLower.y + asset->damageBoxUpper.y),
                       0.5f * (asset->damageBoxLower.z + asset->damageBoxUpper.z)};
    // The centre is needed in the world: corners (-1, 0, -1) and (1, 4, 1) have the local centre
    // (0, 2, 0), which is then turned and moved with the vent.
    xMat4x3ToWorld(&out.box.center, &mat, &centre);
}

void zVent::update(f32 dt)
{
    // The off state stops the timer too, so a vent that is off stays off until an event sets
    // another state or resets it.
    if (type == nullptr || state == eVentStateOff)
    {
        return;
    }
    const asset_type& a = *asset;
    if (a.flags & asset_type::FLAG_TIMED)
    {
        timeRemaining -= dt;
        // Exactly 0 does not yet expire: an idle time of 2 with steps of 0.5 reaches 0 on the
        // fourth update and changes state on the fifth. At most one change happens per update, and
        // the new time starts in full, without taking off the overshoot.
        if (timeRemaining < 0.0f)
        {
            // Through the dispatcher, so that the vent's links hear it too.
            switch (state)
            {
            case eVentStateIdle:
                zEntEvent(this, this, eEventVentSetStateWarn);
                // Set after the event, so this time replaces whatever the event's handlers left in
                // the timer.
                timeRemaining = a.warningTime;
                break;
            case eVentStateWarn:
                zEntEvent(this, this, eEventVentSetStateDamage);
                timeRemaining = a.damageTime;
                break;
            case eVentStateDamage:
                zEntEvent(this, this, eEventVentSetStateIdle);
                timeRemaining = a.idleTime;
                break;
            default:
                break;
            }
            // The links may have changed the state during the event, so it is read again. Off has
            // no emitter, and the indexing below must not be reached with it.
            if (state == eVentStateOff)
            {
                return; // a link switched the vent off
            }
        }
    }

    xParEmitter& pe = emitters[state];
    const xParEmitter* src = type->emitters[state];
    // The copy can only be used when the type had an emitter for this state and that emitter has
    // its asset.
    if (src != nullptr && pe.tasset != nullptr)
    {
        // The type's emitter may have found its particle system only at
        // its own set-up, after this copy was taken.
        if (pe.parSys == nullptr)
        {
            pe.parSys = src->parSys;
            pe.group = src->group;
        }
        // The custom flags make the emitter take position and velocity from here instead of from
        // its asset, which is how one shared emitter setting serves vents at different places and
        // angles. The last emit values are handed on from this vent's own copy.
        xParEmitterCustomSettings info{};
        info.custom_flags = k_VENT_CUSTOM_FLAGS;
        info.pos = a.location;
        info.last_emit_position = pe.last_emit_position;
        xMat3x3RMulVec(&info.vel, &mat, &emitVelocity[state]);
        info.last_emit_velocity = pe.last_emit_velocity;
        xParEmitterEmitCustom(&pe, dt, &info);
    }

    if (state != eVentStateDamage)
    {
        return;
    }
    xBound box;
    damageBound(box);
    xBoundUpdate(&box);
    for (s32 i = 0; i < globals.players.numPlayers; i++)
    {
        zPlayer* p = globals.players.playerArray[i];
        // The damage is dealt anew on every update in which a player's bound touches the box; no
        // interval is kept here.
        if (p == nullptr || !xOBBHitsBound(box.box.box, mat, p->bound))
        {
            continue;
        }
        zCombatDamageInfo info(this, a.damagePoints, zHS_FIRE, zHT_GENERAL, a.direction, xVec3{0.0f, 0.0f, 0.0f},
                               xVec3{0.0f, 0.0f, 0.0f}, 0);
        zCombatDamage(p, info);
    }
    // Zero, negative and NaN influence all end here. A vent that is to destroy boulders therefore
    // needs a positive influence as well, although its size then makes no difference.
    if (!(a.boulderInfluence > 0.0f))
    {
        return;
    }
    // The push points along the vent's own up axis, so a tilted vent pushes at a slant. An
    // influence of 0.5 gives a force of 500.
    const xVec3 local{0.0f, 1000.0f * a.boulderInfluence, 0.0f};
    xVec3 push;
    xMat3x3RMulVec(&push, &mat, &local);
    ForAllBoulders([&](xEntBoulder& b) {
        // Hidden boulders and those without a model or a place in the grid are skipped before the
        // costlier box test.
        if (!xEntIsVisible(&b) || b.model == nullptr || b.gridb.grid == nullptr ||
            !xOBBHitsBound(box.box.box, mat, b.bound))
        {
            return;
        }
        // With the flag the boulder gets a hit event and no push; otherwise the force is added to
        // what already acts on it.
        if (a.flags & asset_type::FLAG_DESTROY_BOULDERS)
        {
            zEntEvent(this, &b, eEventHit);
        }
        else
        {
            b.force += push;
        }
    });
}

// Returns 1 on every path, handled or not. A wrong target or a vent without an asset is turned
// away before the event is looked at.
s32 zVent::cbDispatch(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeVent, "to->baseType == eBaseTypeVent");
    if (to->baseType != eBaseTypeVent)
    {
        return 1;
    }
    zVent& v = *static_cast<zVent*>(to);
    if (v.asset == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
    case eEventSceneEnd:
        // All three events lead back to idle with a full idle time, and they also bring back a
        // vent that was switched off.
        v.reset();
        break;
    case eEventVentSetStateIdle:
        v.changeState(eVentStateIdle);
        break;
    case eEventVentSetStateWarn:
        v.changeState(eVentStateWarn);
        break;
    case eEventVentSetStateDamage:
        v.changeState(eVentStateDamage);
        break;
    case eEventVentSetStateOff:
        // Stops the sound and starts none; from the next update on, emission and damage stop too.
        v.changeState(eVentStateOff);
        break;
    case eEventPlayerHit:
        break; // the damage entry's word back to the attacker: only the vent's links use it
    default:
        DBprintf(DBML_DBG, "vent %s: event %u not handled\n", xSTAssetNameOrID(v.id), event);
        break;
    }
    return 1;
}
