/*
 * Runs levers that a player or an event pulls between on and off. The constructor builds the
 * lever's entity and animation table, looks up its light and sparks, and calls Reset. A pull
 * begins when Ready or an event sets a switching state; the animation transitions poll that state,
 * and the end of the pull animation calls SwitchedOn or SwitchedOff, which settle the state, the
 * light, the sparks and the event. Stop can turn an unfinished pull around. Update handles the
 * icon, the start test and a timed pause of the collision.
 */
#include "zSwitchLever.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xLight.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zEntTrigger.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zIcon.h"
#include "zScene.h"
#include "zSpark.h"

#include <new>

const _xFColor LIGHT_ON_COLOR = {0.0f, 1.0f, 0.0f, 1.0f};
const _xFColor LIGHT_OFF_COLOR = {1.0f, 0.0f, 0.0f, 1.0f};

namespace
{
constexpr f32 kIconFadeDist = 40.0f;
constexpr f32 kUnavailableIconFade = 0.8f;
constexpr f32 kRadToDeg = 57.2957763671875f;
constexpr u8 kLeverEntBaseFlags = 9;
constexpr u8 kLeverEntFlags = 0x21;
constexpr u8 kLeverMiscFlag = 0x40;
constexpr u8 kLeverChkBy = 0x18;

// The lever whose entity plays this animation (the play's object is the
// lever's entity record).
zSwitchLever* Owner(void* object)
{
    // The cast holds only because BuildAnimTable passes the zSwitchLeverEnt record itself to
    // xAnimPoolAlloc; passing another pointer there would break every callback below.
    return object != nullptr ? static_cast<zSwitchLeverEnt*>(object)->owner : nullptr;
}

u32 SwitchedOffCB(xAnimTransition*, xAnimSingle*, void* object)
{
    if (zSwitchLever* l = Owner(object))
    {
        l->SwitchedOff();
    }
    return 0;
}

u32 SwitchedOnCB(xAnimTransition*, xAnimSingle*, void* object)
{
    if (zSwitchLever* l = Owner(object))
    {
        l->SwitchedOn();
    }
    return 0;
}

u32 SwitchingOffCheck(xAnimTransition*, xAnimSingle*, void* object)
{
    zSwitchLever* l = Owner(object);
    // The lever's state is the request and the animation follows it: nothing else has to start the
    // pull animation.
    return l != nullptr && l->state == eSwitchLeverSwitchingOff;
}

u32 SwitchingOnCheck(xAnimTransition*, xAnimSingle*, void* object)
{
    zSwitchLever* l = Owner(object);
    return l != nullptr && l->state == eSwitchLeverSwitchingOn;
}

// A pull reversed mid-way: the new pull starts where the old one was, so
// the lever moves back from its current position.
u32 SwitchChangeCB(xAnimTransition*, xAnimSingle* single, void* object)
{
    zSwitchLever* l = Owner(object);
    if (l == nullptr || single == nullptr || single->State == nullptr || single->State->Data == nullptr)
    {
        return 0;
    }
    // Stop stores animPercent, the share of the old pull already done. If a pull is reversed at
    // 0.25 and the new animation lasts 2 seconds, it starts at 1.5, leaving 0.5 seconds to play.
    // This relies on the two pull animations mirroring each other.
    const f32 t = single->State->Data->Duration * (1.0f - l->animPercent);
    single->Time = t;
    single->LastTime = t;
    return 0;
}

// A spark emitter or a group (of spark emitters, checked when they fire)
// named by `id`; anything else is no sparks.
xBase* FindSparks(u32 id)
{
    xBase* b = zSceneFindObject(id);
    // Fire picks its cast from baseType alone, so any other type has to be turned into null here.
    return (b != nullptr && (b->baseType == eBaseTypeSparkEmitter || b->baseType == eBaseTypeGroup)) ? b : nullptr;
}

// Returns 0 when there is no animation, which Stop reads as a pull that is already complete.
f32 SingleDuration(const xAnimSingle* s)
{
    return (s != nullptr && s->State != nullptr && s->State->Data != nullptr) ? s->State->Data->Duration : 0.0f;
}
} // namespace

void zSwitchLeverRegisterSchemas()
{
    // Two flag bytes and padding, thirteen 32-bit fields, the initially-on
    // byte and padding.
    static const xPKRSchemaStep layout[] = {xPKRS_U8(4), xPKRS_U32(13), xPKRS_U8(4), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zSwitchLeverAsset::type_name()), layout);
}

void zSwitchLever::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zSwitchLeverAsset>(asset, size))
    {
        // Too short to use: an inert object that only answers to its id.
        zSwitchLever* l = new (record) zSwitchLever(nullptr);
        l->id = asset != nullptr ? asset->base.id : 0;
        l->baseType = eBaseTypeSwitchLever;
        return;
    }
    new (record) zSwitchLever(reinterpret_cast<zSwitchLeverAsset*>(asset));
}

// With a null asset the constructor ends before an entity is built. Reset, Update, Render and
// EventCB each test for that null asset before using it.
zSwitchLever::zSwitchLever(zSwitchLeverAsset* a) : zTriggerInteraction(a != nullptr ? &a->base : nullptr)
{
    type = eInteractionTypeSwitchLever;
    if (a == nullptr)
    {
        return;
    }
    eventFunc = EventCB;
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;

    // Has to come before Reset at the end of the constructor, which places this entity and sets
    // its idle pose.
    BuildEntity();

    // The place where the player stands is a pointer asset made up in memory, with an id hashed
    // from the lever's own. It is a member because Start hands out its address.
    playerLocation.head.base.id = xStrHashCat(id, "Player");
    playerLocation.head.type = xStrHash(pointer_asset::type_name());
    playerLocation.head.version = pointer_asset::VERSION;
    playerLocation.loc = a->location;
    // The lever's asset keeps its yaw in radians and this location takes degrees, so 1.5708
    // becomes 90. Reset passes the same yaw to xEntReset unconverted.
    playerLocation.yaw = a->yaw * kRadToDeg;

    if (a->lightID != 0)
    {
        xBase* b = zSceneFindObject(a->lightID);
        // The type is checked before the cast, so an id that names something else gives no light.
        // The lookup is done once, so the light must already be findable when the lever is built.
        light = (b != nullptr && b->baseType == eBaseTypeLight) ? static_cast<xLight*>(b) : nullptr;
        xASSERTMSG(light, "The switch lever interaction can't find its light (ID=0x%08x)", a->lightID);
    }
    if (a->sparkOffID != 0)
    {
        sparksOff = FindSparks(a->sparkOffID);
        xASSERTMSG(sparksOff, "The switch lever interaction can't find its sparksOff (ID=0x%08x)", a->sparkOffID);
    }
    if (a->sparkOnID != 0)
    {
        sparksOn = FindSparks(a->sparkOnID);
        xASSERTMSG(sparksOn, "The switch lever interaction can't find its sparksOn (ID=0x%08x)", a->sparkOnID);
    }
    Reset();
}

// Makes the lever's entity from an asset filled in by hand, since the scene has no entity asset
// for it. On success `object` points at the entity; if the allocation fails it is not set here,
// and the other methods test it for null.
void zSwitchLever::BuildEntity()
{
    const zSwitchLeverAsset* a = GetAsset();
    leverEnt = new (xMemStaticType{}, eMemMgrTag_SwitchLever, 0) zSwitchLeverEnt{};
    if (leverEnt == nullptr)
    {
        return;
    }
    // Set before the animation table is built, because the callbacks get from the entity back to
    // the lever through this field.
    leverEnt->owner = this;
    // The asset is a member and not a local, so the address given to xEntInit stays valid for as
    // long as the lever exists.
    entAsset = xEntAsset{};
    entAsset.base.id = xStrHashCat(id, "Ent");
    entAsset.base.baseType = eBaseTypeSwitchObject;
    entAsset.base.baseFlags = kLeverEntBaseFlags;
    entAsset.flags = kLeverEntFlags;
    entAsset.scale = {1.0f, 1.0f, 1.0f};
    entAsset.redMult = entAsset.greenMult = entAsset.blueMult = 1.0f;
    entAsset.seeThru = 1.0f;
    entAsset.modelInfoID = a->modelID;

    xEnt* ent = &leverEnt->ent;
    xEntInit(ent, &entAsset);
    ent->miscflags |= kLeverMiscFlag;
    zEntParseModelInfo(ent, a->modelID);
    xEntSetup(ent);
    ent->collType = XENT_COLLTYPE_STAT;
    ent->collLev = XENT_COLLLEV_MODEL;
    // The bound is the model's box in the model's frame; without a model
    // there is nothing to collide with.
    if (ent->model != nullptr)
    {
        ent->bound.type = k_XBOUNDTYPE_OBB;
        // The bound shares the model's matrix by pointer, so it needs no copy when the lever is
        // moved.
        ent->bound.mat = ent->model->Mat;
    }
    xEntInitForType(ent);
    object = ent;
    BuildAnimTable();
}

// Builds four states: two idles that loop and two pulls that run once and then move on. Without a
// model there is nothing to animate, and Single returns null from then on.
void zSwitchLever::BuildAnimTable()
{
    xEnt* ent = &leverEnt->ent;
    if (ent->model == nullptr || globals.sceneCur == nullptr)
    {
        return;
    }
    const zSwitchLeverAsset* a = GetAsset();
    xAnimTable* t = xAnimTableNew("SwitchLever", 0);
    if (t == nullptr)
    {
        return;
    }
    struct Row
    {
        const char* name;
        u32 flags;
        u32 animID;
    };
    const Row rows[] = {{"OffIdle", AnimState_EndLoop, a->offIdleAnimID},
                        {"OnIdle", AnimState_EndLoop, a->onIdleAnimID},
                        {"SwitchingOff", AnimState_EndTransition, a->switchOffAnimID},
                        {"SwitchingOn", AnimState_EndTransition, a->switchOnAnimID}};
    for (const Row& r : rows)
    {
        // The state is added even when its animation turns out to be missing, because the
        // transitions below refer to all four states by name.
        xAnimState* st = xAnimTableNewState(t, r.name, r.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                                            xAnimDefaultBeforeEnter, nullptr, nullptr);
        if (r.animID == 0)
        {
            xFAIL("The SwitchLever \"%s\"  doesn't have an %s animation specified", zSceneGetName(this), r.name);
            continue;
        }
        // The asset holds the hash of the name without its extension; xStrHashCat carries that
        // hash on over ".anm" to get the file's id.
        const u32 fileID = xStrHashCat(r.animID, ".anm");
        // Only an animation asset can be read as one.
        void* raw = xSTAssetTypeTag(fileID) == xFourCC("ANIM") ? xSTFindAsset(fileID) : nullptr;
        if (raw == nullptr || st == nullptr)
        {
            xFAIL("The SwitchLever \"%s\"  cannot find it's %s animation (ID=0x%08x)", zSceneGetName(this), r.name,
                  fileID);
            continue;
        }
        xAnimFile* f = xAnimFileNew(raw, "", 0, nullptr);
        if (f != nullptr)
        {
            xAnimTableAddFileID(t, f, st->ID, 0, 0);
        }
    }
    // These two transitions have no check and are taken by default when the pull ends. Their
    // callbacks settle the lever, so it counts as off or on only once the animation has finished.
    xAnimTableNewTransition(t, "SwitchingOff", "OffIdle", nullptr, SwitchedOffCB, AnimTransition_Default, 0, 0.0f, 0.0f,
                            1, 0, 0.0f, nullptr);
    xAnimTableNewTransition(t, "SwitchingOn", "OnIdle", nullptr, SwitchedOnCB, AnimTransition_Default, 0, 0.0f, 0.0f, 1,
                            0, 0.0f, nullptr);
    xAnimTableNewTransition(t, "OnIdle", "SwitchingOff", SwitchingOffCheck, nullptr, 0, 0, 0.0f, 0.0f, 1, 0, 0.1f,
                            nullptr);
    xAnimTableNewTransition(t, "OffIdle", "SwitchingOn", SwitchingOnCheck, nullptr, 0, 0, 0.0f, 0.0f, 1, 0, 0.1f,
                            nullptr);
    // These two let a pull turn around before it ends. SwitchChangeCB then sets the start time so
    // that the lever does not jump.
    xAnimTableNewTransition(t, "SwitchingOff", "SwitchingOn", SwitchingOnCheck, SwitchChangeCB, 0, 0, 0.0f, 0.0f, 1, 0,
                            0.1f, nullptr);
    xAnimTableNewTransition(t, "SwitchingOn", "SwitchingOff", SwitchingOffCheck, SwitchChangeCB, 0, 0, 0.0f, 0.0f, 1, 0,
                            0.1f, nullptr);
    // The play's object is the lever's entity record, whose owner the
    // callbacks read.
    ent->model->Anim = xAnimPoolAlloc(&globals.sceneCur->mempool, leverEnt, t, ent->model);
}

// Gives the first single of the model's play, or null if any link on the way is missing; callers
// have to test for that.
xAnimSingle* zSwitchLever::Single() const
{
    const xEnt* ent = object;
    return (ent != nullptr && ent->model != nullptr && ent->model->Anim != nullptr) ? &ent->model->Anim->Single[0]
                                                                                    : nullptr;
}

void zSwitchLever::SceneReset(zScene* scene)
{
    zInteraction_ForAll<zSwitchLever>(scene, eBaseTypeSwitchLever, [](zSwitchLever& l) { l.Reset(); });
}

void zSwitchLever::Reset()
{
    zTriggerInteraction::Reset();
    lockedEntity = nullptr;
    if (asset == nullptr)
    {
        return;
    }
    const zSwitchLeverAsset* a = GetAsset();
    if (object != nullptr)
    {
        xEntReset(object, a->location, xVec3{a->yaw, 0.0f, 0.0f});
    }
    xAnimSingle* s = Single();
    xAnimTable* t = (s != nullptr) ? s->Play->Table : nullptr;
    if (a->initiallyOn)
    {
        // Settles the state directly, with no pull animation, and the idle pose is then set to
        // match. This is the same routine that ends a pull, so a reset also sets the light, fires
        // the sparks and sends the event.
        SwitchedOn();
        if (t != nullptr)
        {
            xAnimPlaySetState(s, xAnimTableGetState(t, "OnIdle"), 0.0f);
        }
    }
    else
    {
        SwitchedOff();
        if (t != nullptr)
        {
            xAnimPlaySetState(s, xAnimTableGetState(t, "OffIdle"), 0.0f);
        }
    }
    Activate(a->base.base.initiallyActive != 0);
    collisionTempOffTimer = 0.0f;
}

void zSwitchLever::Fire(xBase* sparks)
{
    if (sparks == nullptr)
    {
        return;
    }
    if (sparks->baseType == eBaseTypeGroup)
    {
        xGroup* g = static_cast<xGroup*>(sparks);
        const u32 n = xGroupGetCount(g);
        xASSERTMSG(n != 0, "The switch lever interaction spark group (ID=0x%08x) is empty", sparks->id);
        // Counts down with an unsigned index: for n = 3 it visits 2, 1 and 0, and for n = 0 the
        // body never runs. The test comes before the decrement is used, so the index cannot wrap
        // inside the loop.
        for (u32 i = n; i-- > 0;)
        {
            xBase* m = static_cast<xBase*>(xGroupGetItemPtr(g, i));
            // A wrong or missing member is reported and skipped, and the rest of the group still
            // fires.
            if (m == nullptr || m->baseType != eBaseTypeSparkEmitter)
            {
                xFAIL("The switch lever interaction spark group (ID=0x%08x) contains a widget that isn't a spark "
                      "emitter (ID=0x%08x)",
                      sparks->id, xGroupGetItem(g, i));
                continue;
            }
            static_cast<zSparkEmitter*>(m)->EmitOnce(object);
        }
        return;
    }
    // This cast relies on FindSparks, which lets through just groups and spark emitters.
    static_cast<zSparkEmitter*>(sparks)->EmitOnce(object);
}

void zSwitchLever::SwitchedOn()
{
    // The state is set before the event goes out, so whatever reacts to the event already sees the
    // lever as on.
    state = eSwitchLeverOn;
    if (light != nullptr)
    {
        xLightSetColor(light, LIGHT_ON_COLOR, 0.0f);
    }
    Fire(sparksOn);
    zEntEvent(this, this, eEventLeverSwitchTurnedOn);
    // Cleared last: while the event is being handled the player still counts as interacting, and
    // Available stays false.
    interactingPlayer = nullptr;
}

void zSwitchLever::SwitchedOff()
{
    state = eSwitchLeverOff;
    if (light != nullptr)
    {
        xLightSetColor(light, LIGHT_OFF_COLOR, 0.0f);
    }
    Fire(sparksOff);
    zEntEvent(this, this, eEventLeverSwitchTurnedOff);
    interactingPlayer = nullptr;
}

void zSwitchLever::Start(zCommonPlayer* player)
{
    // The player is recorded only if GotoInteraction accepts. After a refusal interactingPlayer is
    // unchanged and the lever can be tried again.
    if (player != nullptr && player->GotoInteraction(this, &playerLocation))
    {
        interactingPlayer = player;
    }
}

void zSwitchLever::Ready()
{
    // Just sets the request; the checks on the idle states then start the animation. Any state
    // other than off leads to switching off.
    state = (state == eSwitchLeverOff) ? eSwitchLeverSwitchingOn : eSwitchLeverSwitchingOff;
}

void zSwitchLever::Stop()
{
    if (Switching())
    {
        const xAnimSingle* s = Single();
        const f32 dur = SingleDuration(s);
        // With no animation the duration is 0, so `s` is not read and the pull counts as complete.
        // Otherwise 0.5 seconds into a 2 second pull gives 0.25.
        animPercent = dur > 0.0f ? s->Time / dur : 1.0f;
        // A pull stopped early changes direction and the lever goes back to where it came from. At
        // or past the threshold the state is kept and the pull runs on to its end.
        if (animPercent < SWITCH_COMPLETE_PERCENT)
        {
            state = (state == eSwitchLeverSwitchingOn) ? eSwitchLeverSwitchingOff : eSwitchLeverSwitchingOn;
        }
    }
    zInteraction::Stop();
}

bool zSwitchLever::Available() const
{
    // This is the test for letting a player start. It refuses a lever that is moving, in use or
    // locked, so a second player cannot begin while the first is still pulling.
    return activated && available && !Switching() && interactingPlayer == nullptr && lockedEntity == nullptr;
}

void zSwitchLever::CollisionOn()
{
    xEnt* ent = object;
    if (ent == nullptr)
    {
        return;
    }
    ent->collType = XENT_COLLTYPE_STAT;
    ent->chkby |= kLeverChkBy;
    // The entity leaves the grid before its bound is updated, so that no entry made for the old
    // bound is kept.
    xGridRemove(&ent->gridb);
    if (ent->bupdate != nullptr && ent->model != nullptr)
    {
        ent->bupdate(ent, &ent->model->Mat->pos);
    }
}

void zSwitchLever::CollisionOff()
{
    xEnt* ent = object;
    if (ent == nullptr)
    {
        return;
    }
    ent->collType = XENT_COLLTYPE_NONE;
    // Clears every check bit, while CollisionOn adds back just those in kLeverChkBy.
    ent->chkby = 0;
    if (ent->bupdate != nullptr && ent->model != nullptr)
    {
        ent->bupdate(ent, &ent->model->Mat->pos);
    }
}

void zSwitchLever::Activate(bool on)
{
    activated = on;
    // The light is touched only when its lit bit differs from the wanted value, so a repeated call
    // does not switch it again.
    if (light != nullptr && ((light->flags & 1u) != 0) != on)
    {
        xLightOn(light, on, 0.0f);
    }
    // Both activating and deactivating turn the collision off for a while; Update counts this
    // timer down and turns it on again.
    collisionTempOffTimer = k_SWITCHLEVER_COLLISION_PAUSE;
    CollisionOff();
}

void zSwitchLever::Update(f32 dt)
{
    if (asset == nullptr)
    {
        return;
    }
    // Leaves out `available`, unlike Available(), so an unavailable lever still shows its icon,
    // only fainter.
    const bool show = activated && !Switching() && interactingPlayer == nullptr && lockedEntity == nullptr;
    xVec3 iconPos = {0.0f, 0.0f, 0.0f};
    if (trigger != nullptr && trigger->frame != nullptr)
    {
        iconPos = trigger->frame->mat.pos;
    }
    // Without a usable trigger there is no icon to show.
    logoAlpha = zIcon_GetNewAlpha(logoAlpha, dt, iconPos, show && trigger != nullptr, kIconFadeDist);
    if (!available)
    {
        // The dimmed value is stored and goes back into zIcon_GetNewAlpha on the next frame, so
        // the factor is applied again in each frame while the lever is unavailable.
        logoAlpha *= kUnavailableIconFade;
    }
    if (Available())
    {
        StartFirstPlayer();
    }
    xEnt* ent = object;
    if (ent != nullptr && ent->update != nullptr && globals.sceneCur != nullptr)
    {
        ent->update(ent, globals.sceneCur, dt);
    }
    // A timer of 0 means that no pause is running, and the collision is then left as it is.
    if (collisionTempOffTimer > 0.0f)
    {
        collisionTempOffTimer -= dt;
        if (collisionTempOffTimer < 0.0f)
        {
            CollisionOn();
        }
    }
}

void zSwitchLever::Render()
{
    if (asset == nullptr)
    {
        return;
    }
    zTriggerInteraction::Render();
    xEnt* ent = object;
    if (ent != nullptr && ent->render != nullptr)
    {
        ent->render(ent);
    }
}

s32 zSwitchLever::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeSwitchLever, "to->baseType == eBaseTypeSwitchLever");
    // Tested again after the assertion, so a wrong target never reaches the cast even where
    // assertions do not stop the program.
    if (to == nullptr || to->baseType != eBaseTypeSwitchLever)
    {
        return 1;
    }
    zSwitchLever* l = static_cast<zSwitchLever*>(to);
    if (l->asset == nullptr)
    {
        return 1;
    }
    xEnt* ent = l->object;
    switch (event)
    {
    case eEventVisible:
    case eEventFastVisible:
        if (ent != nullptr)
        {
            xEntShow(ent);
        }
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        if (ent != nullptr)
        {
            xEntHide(ent);
        }
        break;
    case eEventDebugReset:
        l->Reset();
        break;
    case eEventStop:
        l->Stop();
        break;
    case eEventOn:
        // Only a settled, activated lever obeys; a repeated event or one sent during a pull is
        // ignored. No player is needed and `available` is not consulted, so an event can pull a
        // lever that players cannot.
        if (l->activated && l->state == eSwitchLeverOff)
        {
            l->state = eSwitchLeverSwitchingOn;
        }
        break;
    case eEventOff:
        if (l->activated && l->state == eSwitchLeverOn)
        {
            l->state = eSwitchLeverSwitchingOff;
        }
        break;
    case eEventCollision_Visible_On:
        if (ent != nullptr)
        {
            xEntShow(ent);
        }
        l->CollisionOn();
        break;
    case eEventCollisionOn:
    case eEventCollisionReset:
        l->CollisionOn();
        break;
    case eEventCollision_Visible_Off:
        if (ent != nullptr)
        {
            xEntHide(ent);
        }
        l->CollisionOff();
        // Ends a pause that may still be running. Otherwise Update would turn the collision on
        // again when the pause ran out, against this event.
        l->collisionTempOffTimer = 0.0f;
        break;
    case eEventCollisionOff:
        l->CollisionOff();
        l->collisionTempOffTimer = 0.0f;
        break;
    case eEventActivate:
        l->Activate(true);
        break;
    case eEventDeactivate:
        l->Activate(false);
        break;
    case eEventAvailable:
        // Affects the icon's brightness and whether a player may start, but not the collision or
        // the light, which Activate handles.
        l->available = 1;
        break;
    case eEventUnavailable:
        l->available = 0;
        break;
    default:
        break;
    }
    return 1;
}
