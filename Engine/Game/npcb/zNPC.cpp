/*
 * Runs the life cycle of an NPC entity that takes its identity, links and position from a
 * zNPCInstance. init builds the entity from the asset and its parameters, reset puts it back to a
 * starting state, and activate and deactivate bring it into the world and take it out. kill goes
 * further and marks the instance as no longer living. Events enter through EventCB, pass to
 * zNPCCommon::systemEvent and, unless handled there, on to the behavior manager. init must come
 * first, because reset relies on the collision mask and shadow pointers it stores.
 */
#include "zNPC.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xMath.h"
#include "xMath3.h"
#include "iTime.h"
#include "zMovePoint.h"
#include "xModel.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zGrid.h"
#include "zNPCCommonBehaviors.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"
#include "zNPCNavigate.h"
#include "zNPCProjectileGrub.h"
#include "zCommonPlayer.h"
#include "zEnt.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cstdlib>
#include <cstring>

namespace zNPC
{
// Negative means not registered yet, which is what init_system tests.
s32 DM_NPC = -1;
u8 update_npcs = 1;
// Indexed by NPC type, then by variant. GetMaxHitPoints reads it, and types without a row here
// start at 0.
s32 sNPCHitPoints[NPC_TYPE_COUNT][2] = {{0, 0}, {1, 1}, {0, 0}};
// Both time tables start at zero, so GetFreezeTime and GetThawTime give 0 until something fills
// them.
f32 zNPCFreezeTimeTable[NPC_TYPE_COUNT][2] = {};
f32 zNPCThawTimeTable[NPC_TYPE_COUNT][2] = {};

void init_system()
{
    // Every scene start comes here; the mode is registered once a run (a
    // second registration would be refused and lose the handle).
    if (DM_NPC < 0)
    {
        DM_NPC = xDebugModeAdd("DM_NPC", nullptr);
    }
}
} // namespace zNPC

using namespace zNPC;

namespace
{
// The address of this function also serves as a mark: AsCommon accepts an NPC only while its
// eventFunc is this one, so giving an NPC another handler makes AsCommon return null for it.
s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    auto* npc = static_cast<zNPCCommon*>(static_cast<xEnt*>(to));
    // An NPC whose instance is not living answers no event, not even a reset or
    // eEventNPCSetActiveOn, so neither can bring it back by this route.
    if (!npc || !npc->alive())
    {
        return 0;
    }
    return npc->systemEvent(from, to, event, params, widget, widgetId);
}

void BoundCB(xEnt* ent, xVec3*)
{
    auto* npc = static_cast<zNPCCommon*>(ent);
    if (npc->alive())
    {
        npc->update_bounds();
    }
}

// Refuses the transition from any state to "ERROR" that create_anim_table sets up. The state is
// entered by deactivate_visible, which sets it directly.
u32 ErrorCB(xAnimTransition*, xAnimSingle*, void*)
{
    return 0;
}
} // namespace

// ---- entity base ------------------------------------------------------------

zNPCBaseQV2::zNPCBaseQV2() : xEnt{}
{
    npc_selection = 0;
}

u32 zNPCBaseQV2::get_type() const
{
    return inst ? inst->get_type() : u32(NPC_TYPE_UNKNOWN);
}

// Moves the entity to another instance, or detaches it when `i` is null. The new pointer has to be
// in place before reset, which reads the identity from it. A null instance ends in culling off and
// deactivate.
void zNPCBaseQV2::change_instance(zNPCInstance* i)
{
    if (inst)
    {
        // Must happen before inst is overwritten, as the old instance cannot be reached from here
        // afterwards.
        inst->surrender_data();
    }
    inst = i;
    reset();
    if (i && i->get_flags().visibilityCull)
    {
        xEntVisibilityCullOn(this);
    }
    else
    {
        xEntVisibilityCullOff(this);
    }
    // Both flags are needed: a living instance that was switched off stays off.
    if (i && i->get_flags().living && i->get_flags().activated)
    {
        activate();
    }
    else
    {
        deactivate();
    }
}

void zNPCBaseQV2::reset()
{
    // Without an asset the id, flags and links keep their previous values.
    if (!inst || !inst->get_npc_asset())
    {
        return;
    }
    const zNPCAssetQV2* a = inst->get_npc_asset();
    id = a->dyn.base.id;
    baseType = eBaseTypeNPC;
    baseFlags = a->dyn.base.baseFlags;
    linkCount = a->dyn.base.linkCount;
    const u32 amt_linkdata = 32u * linkCount;
    xASSERTMSG(((amt_linkdata % 4) == 0), "0x%08X", id);
    link = zNPCAssetLinks(a, inst->get_npc_asset_size());
    // The count is cleared along with the pointer, so that a loop over linkCount never walks a
    // null array.
    if (!link)
    {
        linkCount = 0;
    }
}

// ---- common class -------------------------------------------------------------

zNPCCommon::zNPCCommon()
{
    interestPointerGroup = nullptr;
    debug_name = nullptr;
}

// Being alive is a property of the instance, not of the entity, so an NPC without an instance is
// not alive.
bool zNPCCommon::alive() const
{
    return inst && inst->get_flags().living;
}

// Does not return null, so the result can go straight into a formatted message.
const char* zNPCCommon::AssetName() const
{
    if (debug_name)
    {
        return debug_name;
    }
    const char* n = xSTAssetName(id);
    return n ? n : "<unknown>";
}

// Prefers the model's matrix, then the last position the instance recorded, then the zero vector.
xVec3 zNPCCommon::GetPos() const
{
    if (model && model->Mat)
    {
        return model->Mat->pos;
    }
    return inst ? inst->get_last_pos() : xVec3{};
}

// Looks in the NPC's own settings first and in its model's parameters second. If both give "Mass",
// the settings win; a name missing from the settings still falls through to the model.
const char* zNPCCommon::FindParam(const char* name)
{
    if (overrideParameters && overrideParametersSize)
    {
        if (const char* s = zParamGetString(overrideParameters, overrideParametersSize, name, nullptr))
        {
            return s;
        }
    }
    if (globalParameters && globalParametersSize)
    {
        return zParamGetString(globalParameters, globalParametersSize, name, nullptr);
    }
    return nullptr;
}

// All the GetParameter forms write *out, using the default when there is nothing usable, and
// return whether a value was found. Callers that only want the value can ignore the result.
bool zNPCCommon::GetParameter(const char* name, const char** out, const char* def)
{
    const char* s = FindParam(name);
    *out = s ? s : def;
    return s != nullptr;
}

bool zNPCCommon::GetParameter(const char* name, f32* out, f32 def)
{
    const char* s = FindParam(name);
    *out = s ? xStrParseFloat(s) : def;
    return s != nullptr;
}

bool zNPCCommon::GetParameter(const char* name, s32* out, s32 def)
{
    // Parsing stops at the first character that is no digit: "12abc" gives 12, and "abc" gives 0
    // while the function still returns true.
    const char* s = FindParam(name);
    *out = s ? s32(std::strtol(s, nullptr, 10)) : def;
    return s != nullptr;
}

// "true" or a nonzero number counts as true, so "1" and "-2" do, while "yes" and "0" do not. Such
// text still counts as found, so the default is not used for it.
bool zNPCCommon::GetParameter(const char* name, bool* out, bool def)
{
    const char* s = FindParam(name);
    if (!s)
    {
        *out = def;
        return false;
    }
    *out = xStricmp(s, "true") == 0 || std::strtol(s, nullptr, 10) != 0;
    return true;
}

bool zNPCCommon::GetParameter(const char* name, xVec3* out, const xVec3& def)
{
    const char* s = FindParam(name);
    f32 v[3] = {};
    // A list with fewer than three numbers is treated as missing: two values give the whole
    // default, not a mixture.
    if (!s || xStrParseFloatList(v, s, 3) < 3)
    {
        *out = def;
        return false;
    }
    *out = {v[0], v[1], v[2]};
    return true;
}

// Builds the entity for an instance. The order matters: the parameter blocks must be located
// before the first GetParameter call, and the entity and its bound must exist before the shadows
// are set up.
void zNPCCommon::init(zNPCInstance* i)
{
    static_setup();
    inst = i;
    NPCFXdt = 0.0f;
    attackingPlayerTimer = 0.0f;
    attackingPlayerEnt = nullptr;
    blurInstance = nullptr;
    nukeIcon = stunIcon = shieldGenerator = nullptr;
    for (xModelInstance*& r : nukeRings)
    {
        r = nullptr;
    }
    destroyShieldGeneratorTimer = destroyShieldSparkTimer = 0.0f;
    const zNPCAssetQV2* a = i ? i->get_npc_asset() : nullptr;
    // Without an asset the function ends here, with the effect pointers and timers cleared but the
    // entity itself not set up.
    if (!a)
    {
        return;
    }
    if (!debug_name)
    {
        debug_name = xSTAssetName(a->dyn.base.id);
    }
    auto* easset = const_cast<xEntAsset*>(&a->ent_asset);
    xEntInit(this, easset);
    bupdate = BoundCB;
    eventFunc = EventCB;
    navigation_behavior = nullptr;
    collType = XENT_COLLTYPE_NPC;
    collLev = XENT_COLLLEV_BOUND;
    bound.type = k_XBOUNDTYPE_SPHERE;
    moreFlags |= 0x10;
    baseFlags |= 0x100;
    collis = nullptr;
    zEntParseModelInfo(this, easset->modelInfoID);
    xEntInitForType(this);
    // The type set-up's callbacks are the manager's to call: the NPC is no
    // scene entity of its own.
    frame = &frameStore;
    *frame = {};
    chkby |= 0x0C;
    // A second copy is needed because deactivate_visible zeroes chkby, and activate_visible and
    // reset restore it from here. A lasting change to the mask has to be made in both.
    commonFlags.old_chkby = chkby;
    // The links follow the record, when the asset holds them all.
    link = zNPCAssetLinks(a, i->get_npc_asset_size()) ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    if (!link)
    {
        linkCount = 0;
    }

    globalParametersSize = 0;
    globalParameters = zEntGetModelParams(easset->modelInfoID, &globalParametersSize);
    overrideParameters = nullptr;
    overrideParametersSize = 0;
    // A zero id means the NPC has no settings of its own, leaving the model's parameters alone to
    // answer.
    if (a->settingsHashID)
    {
        u32 size = 0;
        void* settings = zNPCMgr_internal::GetHooks().findAsset(a->settingsHashID, &size);
        xASSERTMSG(settings, "Cannot find asset ID 0x%08x for NPC with id 0x%08x", a->settingsHashID, a->dyn.base.id);
        // The list starts with the settings' fifth byte.
        if (settings && size > 4)
        {
            overrideParameters = reinterpret_cast<xModelAssetParam*>(static_cast<u8*>(settings) + 4);
            overrideParametersSize = u16(size - 4 > 0xFFFF ? 0xFFFF : size - 4);
        }
    }

    bool b = true;
    GetParameter("Collision", &b, true);
    if (!b)
    {
        // Clears one bit and leaves the rest: 0x1C becomes 0x0C. The saved copy changes too, or
        // the next reset would bring the bit back.
        chkby &= u8(~0x10);
        commonFlags.old_chkby &= u8(~0x10);
    }
    GetParameter("NoAttackDuringCinematic", &b, true);
    off_during_cinematic = b;
    freezeMultiplier = GetFreezeTime();

    GetParameter("CastShadow", &b, true);
    commonFlags.cast_shadow = b;
    GetParameter("ComplexShadow", &b, false);
    commonFlags.complex_shadow = b;
    commonFlags.invincible = 0;
    commonFlags.firstUpdate = 1;
    commonFlags.noDamageSmoke = 0;
    // The shadow records live inside the object.
    simpShadow = nullptr;
    entShadow = nullptr;
    // Both pointers refer to members of this object, so they would be wrong in a bytewise copy of
    // it. A complex shadow is used only together with CastShadow.
    if (commonFlags.cast_shadow)
    {
        simpShadow = &shadowCache;
        if (commonFlags.complex_shadow)
        {
            entShadow = &entShadowStore;
            entShadowStore = {};
            entShadowStore.pos = easset->pos;
            entShadowStore.vec = {0.0f, 1.0f, 0.0f};
            entShadowStore.shadowModel = nullptr;
        }
    }

    xEntSetup(this);
    pflags &= u8(~0x04);
    move_speed_multiply = 1.0f;
    tweak_use_bounding_box = bound.type != k_XBOUNDTYPE_SPHERE;
    tweak_scale = 1.0f;
    // Comes after the bound is set up, because the default shadow radius is derived from the
    // bound's radius.
    SetupShadows();

    s32 n = 0;
    GetParameter("QuorvalPowerPoints", &n, 0);
    // Read as 32 bits and stored in 16, so usable values end at 32767.
    quorval_power_points = s16(n);
    GetParameter("GrabBone", &grab_bone, -1);
    GetParameter("GrabOffset", &grab_offset, xVec3{0, 0, 0});
    GetParameter("Mass", &mass, 1.0f);
    const char* groupName = "default_group";
    GetParameter("NPCGroup", &groupName, "default_group");
    group_data = nullptr;
    // A name that finds no object leaves group_data null without a message, while one that finds
    // some other kind of object is reported.
    if (xBase* g = zSceneFindObject(xStrHash(groupName)))
    {
        // Only an NPC group can be the NPC's group.
        if (g->baseType == eBaseTypeNPCGroup)
        {
            group_data = static_cast<group*>(g);
        }
        else
        {
            xFAIL("NPC %s: \"NPCGroup\" %s names no npc:group", AssetName(), groupName);
        }
    }

    if (model && model->Anim)
    {
        model->Anim->BeforeAnimMatrices = BeforeAnimMatrices;
    }
    user_data = nullptr;
    perception.Reset(this);
    commonFlags.carried = 0;
    GetParameter("NearPlayerRadius", &near_target_radius, 15.0f);
    s32 dir = 0;
    GetParameter("BlockDir", &dir, 0);
    // Only 1 and 2 select a direction; any other number, such as 0 or 7, means no blocking.
    blockDirection = dir == 1 ? ezBlockDir_Front : dir == 2 ? ezBlockDir_Around : ezBlockDir_None;
    commonFlags.human = 0;
    inJumpVolume = inSlowEnemyCollisionVolume = 0;
    interestPointerGroup = nullptr;
    if (a->interestPointerGroupID)
    {
        xBase* g = zSceneFindObject(a->interestPointerGroupID);
        if (g && g->baseType == eBaseTypeGroup)
        {
            interestPointerGroup = reinterpret_cast<xGroup*>(g);
        }
        else
        {
            xFAIL("NPC %s: interest pointer 0x%08x is no group", AssetName(), a->interestPointerGroupID);
        }
    }
}

// Restores the collision masks and enters the grid. The gridb.grid test keeps an NPC that is
// already in a grid from being added twice.
void zNPCCommon::activate_visible()
{
    chkby = commonFlags.old_chkby;
    penby = 0x10;
    if (zGridInitted && !gridb.grid)
    {
        xGridAdd(&npcs_grid, this);
    }
}

void zNPCCommon::deactivate_visible()
{
    if (model && model->Anim && model->Anim->Table)
    {
        // Sets the state directly, since the transition to "ERROR" is refused by its callback. A
        // table without that state leaves the animation as it is.
        if (xAnimState* err = xAnimTableGetState(model->Anim->Table, "ERROR"))
        {
            xAnimPlaySetState(model->Anim->Single, err, 0.0f);
        }
    }
    // The mask is not lost: commonFlags.old_chkby still holds it for the next activation.
    chkby = 0;
    penby = 0;
    if (gridb.grid)
    {
        xGridRemove(&gridb);
    }
}

// Starts from a full reset, which also restores hit points and position, and then puts the entity
// in the grid, shows it and enables it.
void zNPCCommon::activate()
{
    reset();
    FreeEffectIcons(true);
    // Freed before a new one is requested, so that activating twice in a row does not lose the
    // first model.
    if (shieldGenerator)
    {
        xModelInstanceFree(shieldGenerator);
        shieldGenerator = nullptr;
    }
    if (HasDodgeAbility())
    {
        shieldGenerator = zNPCCommonFindFXModel(xStrHash("bot_shield_gen.dff"));
    }
    destroyShieldGeneratorTimer = destroyShieldSparkTimer = 0.0f;
    if (inst)
    {
        inst->set_activated(true);
    }
    activate_visible();
    xEntShow(this);
    xBaseEnable(this);
    SetDefaultLightKit();
}

// Takes the NPC out of the world but leaves the instance living, so it can be activated again.
// Each release is guarded, which lets it run on an NPC that is already inactive.
void zNPCCommon::deactivate()
{
    FreeEffectIcons(true);
    if (shieldGenerator)
    {
        xModelInstanceFree(shieldGenerator);
        shieldGenerator = nullptr;
    }
    destroyShieldGeneratorTimer = destroyShieldSparkTimer = 0.0f;
    freezeValue = 0.0f;
    freezeColorValue = 0.0f;
    if (inst)
    {
        // This also erases whether the NPC was meant to be active, so VisibilityCullCleanup saves
        // the flag around the call.
        inst->set_activated(false);
    }
    deactivate_visible();
    xEntHide(this);
    xBaseDisable(this);
    manager.exit();
    if (navigation_behavior)
    {
        navigation_behavior->remove();
    }
}

// Returns the NPC to its starting state without rebuilding it. It runs from change_instance,
// activate and the reset events, so whatever it sets must bear being set repeatedly.
void zNPCCommon::reset()
{
    zNPCBaseQV2::reset();
    storedEventCount = 0;
    killedBy = nullptr;
    surroundedValid = 0;
    ourDeathHasBeenRegistered = 0;
    shieldCurrent = GetMaxShieldValue();
    aboutToBeHitBy = lastHitBy = nullptr;
    hitByThrowable = 0;
    nukeRotation = nukeShockScaleRatio = nukeShockRotation = stunRotation = stunAxisRotation = 0.0f;
    if (inst)
    {
        // Uses the instance's last recorded position and orientation, so the NPC does not
        // necessarily return to where its asset placed it.
        xEntReset(this, inst->get_last_pos(), inst->get_last_orientation());
    }
    if (navigation_behavior)
    {
        const zNPCAssetQV2* a = inst ? inst->get_npc_asset() : nullptr;
        // Navigation restarts for an NPC that is enabled in its asset or already activated; for
        // others just the stored mesh position is dropped.
        if ((a && (a->dyn.base.baseFlags & k_XBASE_ENABLED)) || (inst && inst->get_flags().activated))
        {
            navigation_behavior->reset();
        }
        else
        {
            navigation_behavior->InvalidateMeshPosition();
        }
    }
    if (manager.behaviorDefault)
    {
        manager.reset();
    }
    freezeValue = freezeColorValue = 0.0f;
    lever = nullptr;
    leverAction = 0;
    // frame is null until init has pointed it at frameStore.
    if (frame)
    {
        frame->rot.axis = {0.0f, 1.0f, 0.0f};
        frame->drot.axis = {0.0f, 1.0f, 0.0f};
        // The heading about the vertical axis, taken from the facing vector: facing (0, 0, 1)
        // gives 0 and facing (1, 0, 0) gives a quarter turn.
        frame->rot.angle = xatan2(frame->mat.at.x, frame->mat.at.z);
    }
    f32 scale = 1.0f;
    GetParameter("Scale", &scale, 1.0f);
    if (scale != 1.0f)
    {
        // Attached models hang off Next, and each has its own scale, so the whole chain is walked.
        for (xModelInstance* m = model; m; m = m->Next)
        {
            m->Scale[0] = m->Scale[1] = m->Scale[2] = scale;
        }
    }
    originalScale = scale;
    initialize_bounds(scale);
    chkby = commonFlags.old_chkby;
    penby = 0x10;
    SetupShadows();
    // Hit points come back only to an NPC with a combat record.
    if (zCombat* c = get_combat())
    {
        c->currentHitPoints = c->maximumHitPoints;
    }
    perception.Reset(this);
    commonFlags.dying = 0;
    commonFlags.shouldGivePower = 1;
    commonFlags.not_throw_target = 0;
    commonFlags.carried = 0;
    commonFlags.invincible = 0;
    commonFlags.firstUpdate = 1;
    commonFlags.noDamageSmoke = 0;
    // The flags are set after the initialisation, which could otherwise overwrite them.
    xEntDriveInit(&npcDrive, this);
    npcDrive.flags = 1;
    for (xModelInstance* m = model; m; m = m->Next)
    {
        m->Alpha = 1.0f;
    }
    prevAlpha = 1.0f;
    shakeModelDisp = {0, 0, 0};
    delayedFinishedSpawningEvent = 0;
    skipThaw = 0;
}

void zNPCCommon::imminent_death()
{
    if (!commonFlags.dying)
    {
        commonFlags.dying = 1;
    }
}

// Ends the NPC's life instead of just switching it off. dying is raised before deactivate and
// lowered after it, so code called in between can tell a death from an ordinary deactivation.
void zNPCCommon::kill()
{
    imminent_death();
    deactivate();
    xEntHide(this);
    commonFlags.dying = 0;
    commonFlags.shouldGivePower = 1;
    commonFlags.carried = 0;
    commonFlags.firstUpdate = 1;
    commonFlags.noDamageSmoke = 0;
    if (inst)
    {
        // From here alive() is false, so EventCB and BoundCB ignore the entity.
        inst->set_living(false);
        inst->squelch_spawning(true);
    }
    // The drive is released last, and the pointer is cleared so that no link to the former driver
    // remains.
    if (npcDrive.driver)
    {
        xEntDriveDismount(&npcDrive, 0.0f);
        npcDrive.driver = nullptr;
    }
}

// Called by init and by each reset. A complex shadow takes a fixed strength, whereas a simple one
// takes a radius that defaults to 1.25 times the bound's: a bound of 2 gives 2.5.
void zNPCCommon::SetupShadows()
{
    if (!commonFlags.cast_shadow)
    {
        return;
    }
    if (simpShadow)
    {
        xShadowSimple_CacheInit(simpShadow, this, 80);
    }
    if (commonFlags.complex_shadow)
    {
        shadow_strength = 0.3f;
    }
    else
    {
        GetParameter("ShadowRadius", &shadow_radius, 1.25f * bound.sph.r);
    }
}

// Looks at player slot 0 alone, so an NPC held by another player gives false, as does an empty
// player list.
bool zNPCCommon::FirstPlayerCarries() const
{
    zPlayer* p = globals.players.size() > 0 ? globals.players.playerArray[0] : nullptr;
    zCommonPlayer* cp = p ? p->AsCommonPlayer() : nullptr;
    return cp && cp->carry.grabbed == this;
}

f32 zNPC::FreezeSpeedScale(f32 freeze)
{
    // The speed falls with the square of what is left unfrozen: 0 gives 1, 0.5 gives 0.25, and 0.9
    // would give 0.01 but is held at 0.1, so a frozen NPC is never slowed to nothing by this
    // factor.
    const f32 s = (1.0f - freeze) * (1.0f - freeze);
    return s < 0.1f ? 0.1f : (s > 1.0f ? 1.0f : s);
}

void zNPCCommon::ExitingSpawnState()
{
    if (inst && inst->InSpawnState())
    {
        // The state is cleared before anything else, so the work below belongs to the one call
        // that ends the spawn.
        inst->SetSpawnState(false);
        delayedFinishedSpawningEvent = 1;
        perception.ForceCompleteUpdate();
        if (navigation_behavior)
        {
            // Navigation has to find its place on the mesh again before the assertion below asks
            // whether it has one.
            navigation_behavior->reset();
        }
        inst->ExitingSpawnState();
        xASSERTMSG(!navigation_behavior || navigation_behavior->HasNavmesh(), "NPC %s has spawned off the navmesh.",
                   AssetName());
    }
}

// An NPC caught in the middle of a throw is sent to its death behavior. In any other behavior it
// is left alone.
void zNPCCommon::PastUpdateDistCleanup()
{
    behavior* cur = manager.getCurrentBehavior();
    // The null test on `cur` matters: unset slots are null as well, so without it a missing
    // current behavior would match one of them.
    if (cur &&
        (cur == manager.behaviorThrow || cur == manager.behaviorProjectile || cur == manager.behaviorFrozenThrow) &&
        manager.behaviorDeath)
    {
        cur->behaviorFlags &= ~zBEHAVIORFLAG_Uninterruptible;
        manager.setBehavior(manager.behaviorDeath);
        // A step of zero time lets the death behavior act at once instead of waiting for a later
        // update.
        manager.behaviorDeath->updateBehavior(0.0f);
    }
}

// Thrown NPCs die as in PastUpdateDistCleanup. Others are deactivated, yet their instance keeps
// its activated flag, so change_instance will activate them again later.
void zNPCCommon::VisibilityCullCleanup()
{
    behavior* cur = manager.getCurrentBehavior();
    if (cur &&
        (cur == manager.behaviorThrow || cur == manager.behaviorProjectile || cur == manager.behaviorFrozenThrow) &&
        manager.behaviorDeath)
    {
        cur->behaviorFlags &= ~zBEHAVIORFLAG_Uninterruptible;
        manager.setBehavior(manager.behaviorDeath);
        manager.behaviorDeath->updateBehavior(0.0f);
        return;
    }
    // Read before deactivate, which clears it.
    const bool was = inst && inst->get_flags().activated;
    deactivate();
    if (inst)
    {
        inst->set_activated(was);
    }
}

void zNPCCommon::ForceEnterDeathState()
{
    if (manager.behaviorDeath)
    {
        manager.setBehavior(manager.behaviorDeath);
    }
}

bool zNPCCommon::CanHelperAITarget()
{
    zCombat* c = get_combat();
    if (!c || c->currentHitPoints <= 0)
    {
        return false;
    }
    // An NPC without an instance passes this test and is judged by its hit points and current
    // behavior.
    if (inst && (!inst->ShouldHaveData() || !inst->get_flags().activated))
    {
        return false;
    }
    return !manager.IsInDamageBehavior();
}

// Anything that is not a move point is taken to be an entity, so other kinds of object must not be
// passed in. With a null argument *out is left untouched.
void zNPCCommon::GetPosFromBase(xBase* base, xVec3* out)
{
    xASSERTMSG(base, "inBase");
    if (!base || !out)
    {
        return;
    }
    if (base->baseType == eBaseTypeMovePoint)
    {
        *out = *zMovePointGetPos(reinterpret_cast<const zMovePoint*>(base));
    }
    else
    {
        *out = *xEntGetPos(static_cast<xEnt*>(base));
    }
}

f32 zNPCCommon::GetFreezeTime()
{
    const u32 t = GetNPCType();
    const s32 v = GetVariant();
    // The type is unsigned and needs just an upper check; the variant is signed and must be 0 or
    // 1. Anything outside the table gives 0, as in the two functions below.
    return t < NPC_TYPE_COUNT && v >= 0 && v < 2 ? zNPCFreezeTimeTable[t][v] : 0.0f;
}

f32 zNPCCommon::GetThawTime()
{
    const u32 t = GetNPCType();
    const s32 v = GetVariant();
    return t < NPC_TYPE_COUNT && v >= 0 && v < 2 ? zNPCThawTimeTable[t][v] : 0.0f;
}

s32 zNPCCommon::GetMaxHitPoints()
{
    const u32 t = GetNPCType();
    const s32 v = GetVariant();
    return t < NPC_TYPE_COUNT && v >= 0 && v < 2 ? sNPCHitPoints[t][v] : 0;
}

u32 zNPCCommon::GetInterestingIdleAnimID(u32)
{
    return xStrHash("BU_L_Wait01");
}

u32 zNPCCommon::GetInterestingMovementAnimID(u32)
{
    return xStrHash("SA_L_Walk01");
}

void zNPCCommon::TellNearTargetAboutUs()
{
    // The perception's distance is squared and is compared with the radius
    // itself, as the tuning has always been set up that way.
    const f32 d = perception.GetPriorityTargetDistance();
    const zCombat* c = get_combat();
    // A distance of -1 stands for no target. With a radius of 15, a player 3 units away (9) is
    // told and one 4 units away (16) is not. An NPC without a combat record counts as fit to
    // fight, and the player test comes last to guard the cast.
    if (d != -1.0f && d <= near_target_radius && (!c || c->currentHitPoints > 0) &&
        perception.IsPriorityTargetAPlayer())
    {
        static_cast<zPlayer*>(perception.GetPriorityTarget())->SetEnemyIsNear(true);
    }
}

void zNPCCommon::TellTargetAboutUs()
{
    xEnt* t = perception.GetPriorityTarget();
    // The base type is checked first because the priority target need not be a player.
    if (t && t->baseType == eBaseTypePlayer)
    {
        static_cast<zPlayer*>(t)->NPCAttackerAdd(this);
    }
}

// Keeps the latest events in a ring. The counter goes on rising and its remainder picks the slot,
// so once the array is full each new event overwrites the oldest.
void zNPCCommon::StoreEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget)
{
    // The history skips an event equal to its newest.
    if (storedEventCount > 0)
    {
        const zDebugStoredEvents& last = storedEvents[(storedEventCount - 1) % k_NPC_STORED_EVENTS];
        // Parameters are compared and stored by address, so the same array with new contents
        // counts as a repeat, and a stored entry does not preserve the values.
        if (last.from == from && last.to == to && last.to_event == event && last.to_param == params &&
            last.to_param_widget == widget)
        {
            return;
        }
    }
    zDebugStoredEvents& e = storedEvents[storedEventCount % k_NPC_STORED_EVENTS];
    e = zDebugStoredEvents{u64(iTimeGet()), from, to, event, params, widget};
    storedEventCount++;
}

void zNPCCommon::addBehavior(zBehaviorImplementation<zNPCCommon>* b, s32 priority)
{
    if (!b)
    {
        xASSERTMSG(b, "new_behavior");
        return;
    }
    // The owner is set before the manager receives the behavior, so it is never listed without
    // one.
    b->setOwner(this);
    manager.addBehavior(b, priority);
}

void zNPCCommon::create_anim_table(xAnimTable* table)
{
    if (!table)
    {
        return;
    }
    zNPCCommonNukeTransient::create_anim_table(table);
    xAnimTableNewState(table, "ERROR", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
    xAnimTableNewTransition(table, "*", "ERROR", ErrorCB, nullptr, 0x10, 0, 0.0f, 0.0f, 0, 0, 0.1f, nullptr);
}

// Installed by init on the model's animation; it leaves the pose unchanged.
void zNPCCommon::BeforeAnimMatrices(xAnimPlay*, xQuat*, xVec3*, int)
{
}

// Cases that break are also offered to the manager, so a behavior can react to an event already
// acted on here. Cases that return 1 keep it from the manager.
s32 zNPCCommon::systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    StoreEvent(from, to, event, params, widget);
    switch (event)
    {
    case eEventUnknown:
        DBprintf(DBML_DBG, "NPC: Received 'eEventUnknown' event\n");
        break;
    case eEventVisible:
    case eEventFastVisible:
        xEntShow(this);
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        xEntHide(this);
        break;
    case eEventDebugReset:
    case eEventReset:
        // This also zeroes storedEventCount, so the reset event just recorded disappears and the
        // history starts afresh.
        reset();
        break;
    case eEventPickup:
        commonFlags.carried = 1;
        break;
    case eEventDrop:
    case eEventThrown:
        commonFlags.carried = 0;
        break;
    case eEventSetUpdateDistance:
        zEntSetUpdateDistance(this, params ? params[0] : 0.0f);
        break;
    case eEventNPCSetActiveOn:
        revive();
        break;
    case eEventNPCSetActiveOff:
        // A carried NPC stays active, though the event still reaches the manager.
        if (!FirstPlayerCarries())
        {
            deactivate();
            manager.exit();
        }
        break;
    case eEventNPCTakeNoDamageOn:
    case eEventNPCTakeNoDamageOff:
        commonFlags.invincible = event == eEventNPCTakeNoDamageOn;
        break;
    case eEventNPCTakeDamageOn:
    case eEventNPCTakeDamageOff:
        // Separate from the invincible flag above: this pair sets its own field and ends here.
        canTakeDamage = event == eEventNPCTakeDamageOn;
        return 1;
    case eEventKill:
        if (FirstPlayerCarries())
        {
            break;
        }
        // Deals damage equal to the remaining hit points, with no attacker, so the death goes
        // through the normal combat path instead of kill(). With 3 points left the damage is 3. An
        // NPC without a combat record is unaffected.
        if (zCombat* c = get_combat())
        {
            zCombatDamageInfo info(nullptr, c->currentHitPoints, zHS_LASERBEAM, zHT_GENERAL, xVec3{0, 0, 0}, GetPos(),
                                   xVec3{0, 0, 0}, 0);
            zCombatDamage(this, info);
        }
        break;
    case eEventSetSpeed:
        if (params)
        {
            move_speed_multiply = params[0];
        }
        break;
    case eEventSetLightKit:
        // The widget is reinterpreted as a light kit without a check, so the sender must supply
        // one.
        if (model && widget)
        {
            xModelSetLightKit(model, reinterpret_cast<xLightKit*>(widget), 0.0f);
        }
        break;
    case eEventLaunchGrub:
        // Parameter 0: the grub's speed (0: its own).
        zNPCProjectileFireGrubAtPlayer(this, params ? params[0] : 0.0f);
        return 1;
    case eEventLaunchTGrub:
        // Parameter 0: how the tracking grub picks its player (0: the main
        // character).
        zNPCProjectileFireTrackingGrubAtPlayer(this, params ? s32(params[0]) : 0);
        return 1;
    case eEventNPCStartCustomAV:
    case eEventNPCPlayTaunt:
    case eEventNPCOneLiner:
    case eEventNPCSetCloseEnoughToTargetDist:
        // When the hook declines the event, it carries on to the manager.
        if (CommonWidgetEvent(event, params, widget, widgetId))
        {
            return 1;
        }
        break;
    default:
        break;
    }
    return manager.systemEvent(from, to, event, params, widget, widgetId) ? 1 : 0;
}

// ---- free functions -----------------------------------------------------------

zSurroundedBy gSurroundedBy[k_NPC_SURROUND_MAX];
s32 gSurroundedByTotal = 0;

// Null and entities that are not NPCs give false. The two functions below make no such test and
// need a valid zNPCCommon.
bool zNPCInSlowEnemyCollisionVolume(const xEnt* npc)
{
    return npc && npc->baseType == eBaseTypeNPC && static_cast<const zNPCCommon*>(npc)->inSlowEnemyCollisionVolume;
}

u32 zNPCGetType(xEnt* npc)
{
    return static_cast<zNPCCommon*>(npc)->GetNPCType();
}

const xEnt* zNPCGetPriorityTarget(xEnt* npc)
{
    return static_cast<zNPCCommon*>(npc)->perception.GetPriorityTarget();
}

// An NPC qualifies only after init has installed EventCB; null, other objects and NPCs with
// another handler give null.
zNPCCommon* zNPC::AsCommon(xBase* b)
{
    // Placed NPCs share the base type with their data objects; only the data
    // objects answer events through the common handler.
    return b && b->baseType == eBaseTypeNPC && b->eventFunc == EventCB ? static_cast<zNPCCommon*>(b) : nullptr;
}
