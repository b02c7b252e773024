/*
 * Runs a swarm as one parent NPC whose state machine directs an array of child members. A parent
 * state writes its values into the parameter block of its kind, and StartMembers hands that block
 * and an animation to the members. Each member's own logic then applies its steering to its entity
 * on every update. The flocking centre held by the parent's brain stands for the swarm's position,
 * both for the distance to the player and for its sounds. The parameter blocks are globals, so
 * swarms of one kind write to the same block.
 */
#include "zNPCSwarm.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xMath.h"
#include "xRand.h"
#include "xSndGroup.h"
#include "xstransvc.h"
#include "zCombat.h"
#include "zCommonPlayer.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNPCAssets.h"
#include "zPlayer.h"

#include <bit>
#include <cfloat>
#include <initializer_list>

zICompNPCEntityParams gSwarmBugEntParameters;
zICompNPCEntityParams gSwarmOwlEntParameters;
zCompSteeringFlockingParams gSwarmBugSteeringParams;
zCompSteeringFlockingParams gSwarmOwlSteeringParams;
zCompSoundParams gSwarmBugSoundParams;
zCompSoundParams gSwarmOwlSoundParams;

// The single state has number 0, the value GetInitialStateEnum returns; the row with -1 and no
// factory closes the table.
zCompStateMachineTable gSwarmBugStateMachineTable[2] = {
    {0, zCompState_New<zSwarmBugWander>},
    {-1, nullptr},
};
// Wander has to keep the value 0, because GetInitialStateEnum returns 0 for both kinds of swarm.
zCompStateMachineTable gSwarmOwlStateMachineTable[4] = {
    {eSwarmOwlState_Wander, zCompState_New<zSwarmOwlWander>},
    {eSwarmOwlState_Block, zCompState_New<zSwarmOwlBlock>},
    {eSwarmOwlState_Attracted, zCompState_New<zSwarmOwlAttracted>},
    {-1, nullptr},
};

namespace
{
// Each component class has a pool of its own. AttachComponent can come back with null, so both
// Activate paths test what they got before reporting success.
typedef zComponentPool<zCompLogicSwarmBug, zICompLogic, zNPCBase> BugLogicPool;
typedef zComponentPool<zCompLogicSwarmOwl, zICompLogic, zNPCBase> OwlLogicPool;
typedef zComponentPool<zCompLogicSwarmMember, zICompLogic, zNPCBase> MemberLogicPool;
typedef zComponentPool<zCompSteeringFlockingBrain, zICompSteering, zNPCBase> BrainPool;
typedef zComponentPool<zCompSteeringFlocking, zICompSteering, zNPCBase> FlockingPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSound, zICompSound, zNPCBase> SoundPool;

constexpr f32 kBlend = 0.3f;
const char* const kIdleAnim = "SWARM_L_IDLE01";
const char* const kMoveAnim = "SWARM_L_MOVE01";
const char* const kAlertAnim = "SWARM_L_MOVE_ALERT01";

// While this is set, the carried object and the hits go through the two pointers below and
// globals.players is not asked. A null pointer then has a meaning of its own: nothing is carried,
// or the hit is swallowed.
bool sPlayerOverridden = false;
xEnt* const* sCarriedOverride = nullptr;
void (*sDamageOverride)(const zCombatDamageInfo&) = nullptr;

// Children are walked as an array of zNPCBase, which works because zNPCSwarmMember is asserted to
// have exactly that size; a larger member class would put first[1] at the wrong address. A null
// swarm or a count of 0 never calls fn.
template <class Fn>
void ForEachMember(zNPCBase* swarm, Fn fn)
{
    zNPCBase* first = nullptr;
    s32 count = 0;
    if (swarm)
    {
        swarm->GetChildren(&first, &count);
    }
    for (s32 i = 0; first && i < count; i++)
    {
        fn(first[i]);
    }
}

// Null covers several cases alike: no first player, a player that is not a common player, and one
// with empty hands.
xEnt* CarriedByFirstPlayer()
{
    if (sPlayerOverridden)
    {
        // The override points at a pointer, so its owner can change the carried entity between
        // updates without calling SetPlayer again.
        return sCarriedOverride ? *sCarriedOverride : nullptr;
    }
    if (globals.players.size() <= 0 || !globals.players[0])
    {
        return nullptr;
    }
    const zCommonPlayer* p = globals.players[0]->AsCommonPlayer();
    return p ? p->carry.grabbed : nullptr;
}

xEnt* FirstPlayerEnt()
{
    return globals.players.size() > 0 ? static_cast<xEnt*>(globals.players[0]) : nullptr;
}

void HurtFirstPlayer(const zCombatDamageInfo& info)
{
    if (sPlayerOverridden)
    {
        if (sDamageOverride)
        {
            sDamageOverride(info);
        }
        return;
    }
    if (globals.players.size() > 0 && globals.players[0])
    {
        globals.players[0]->Damage(info);
    }
}

// Every member: the shared steering block, and the state's animation from
// a random time of the one playing, so that members do not move in step.
void StartMembers(zNPCBase* swarm, const zCompSteeringFlockingParams& block, const char* anim, f32 speed)
{
    ForEachMember(swarm, [&](zNPCBase& m) {
        if (zICompSteering* s = m.GetSteeringComponent())
        {
            // The address of the shared block is handed over, so a state writes its values into
            // the block before it calls StartMembers.
            s->SetParameters(&block);
        }
        if (zICompNPCEntity* e = m.GetEntityComponent())
        {
            const f32 duration = e->GetAnimDuration();
            const f32 start = duration > 0.0f ? xrand_RandomFloatRange(0.0f, duration) : 0.0f;
            // The start time stays below the duration: with a duration of 2.0 a draw of 1.3 is
            // kept, while a draw of exactly 2.0 goes back to 0. A duration of 0 also starts at 0,
            // without a draw.
            e->SetAnimState(anim, kBlend, start < duration ? start : 0.0f);
            if (speed != 1.0f)
            {
                e->SetAnimSpeed(speed);
            }
        }
    });
}

// The squared distance between the swarm's centre and the first player;
// the largest float when either is missing.
f32 PlayerDistance2(zNPCBase* swarm)
{
    xVec3 player;
    // The cast holds only for a swarm parent, whose steering component ActivateWith takes from
    // BrainPool. A member carries zCompSteeringFlocking instead and must not be passed here.
    const zCompSteeringFlockingBrain* brain =
        static_cast<const zCompSteeringFlockingBrain*>(swarm ? swarm->GetSteeringComponent() : nullptr);
    if (!brain || !zNPCFirstPlayerPos(&player))
    {
        return FLT_MAX;
    }
    return brain->GetFlockingCenter()->Distance2(player);
}

// Asks for the whole zNPCAssetSwarm, which is stricter than zNPCSwarm_CountMembers, since callers
// go on to read any of its fields. It serves members as well as parents, because both are made
// from the same asset.
const zNPCAssetSwarm* AssetOf(const zNPCBase* npc)
{
    const zNPCAssetMIBS* a = npc ? npc->GetNPCAsset() : nullptr;
    if (!a || npc->GetNPCAssetSize() < sizeof(zNPCAssetSwarm))
    {
        return nullptr;
    }
    return reinterpret_cast<const zNPCAssetSwarm*>(a);
}

// The entity an attractor or repeller id names; null (reported) when the
// id names something else.
xEnt* EntityNamed(u32 id, const char* what)
{
    xBase* b = zSceneFindObject(id);
    // The flag has to be tested before the cast: the lookup gives a plain xBase, and static_cast
    // would not notice an object of another type.
    if (!b || !(b->baseFlags & k_XBASE_IS_ENTITY))
    {
        xFAIL("The swarm's %s 0x%08X is not an entity.", what, id);
        return nullptr;
    }
    return static_cast<xEnt*>(b);
}
} // namespace

// One non-null argument is enough to switch both helpers away from the real players, and two nulls
// switch them back. The pointers are kept, so what they point at must outlive the override.
void zNPCSwarm_internal::SetPlayer(xEnt* const* carried, void (*damage)(const zCombatDamageInfo&))
{
    sPlayerOverridden = carried != nullptr || damage != nullptr;
    sCarriedOverride = carried;
    sDamageOverride = damage;
}

s32 zNPCSwarm_CountMembers(const xDynAsset* asset, u32 size, const char* typeName)
{
    if (!asset || size < offsetof(zNPCAssetSwarm, numMembers) + sizeof(u32))
    {
        return 0;
    }
    const u32 n = reinterpret_cast<const zNPCAssetSwarm*>(asset)->numMembers;
    // The comparison is unsigned, so a count of 0xFFFFFFFF is refused as too large and cannot turn
    // into -1 in the cast below. A count of 100 passes and 101 gives 0.
    if (n > u32(k_ZNPCSWARM_MAX_MEMBERS))
    {
        const char* name = xSTAssetName(asset->base.id);
        xFAIL("%s %s - %u swarm members (at most %d).  Get latest and repack.", typeName, name ? name : "?", n,
              k_ZNPCSWARM_MAX_MEMBERS);
        return 0;
    }
    return s32(n);
}

// ---------------------------------------------------------------------------
// Swarm parents

s32 zNPCSwarm::CountChildrenInAsset(const xDynAsset* asset, u32 size, const char* typeName)
{
    return zNPCSwarm_CountMembers(asset, size, typeName);
}

const zNPCAssetSwarm* zNPCSwarm::SwarmAsset() const
{
    return AssetOf(this);
}

// Attaches logic, brain and sound in a chain, each one only when the one before it succeeded. The
// first pool without a place therefore leaves the later pointers null.
template <class Logic>
bool zNPCSwarm::ActivateWith()
{
    npcLogicComp = zComponentPool<Logic, zICompLogic, zNPCBase>::AttachComponent(this, nullptr);
    npcSteeringComp = npcLogicComp ? BrainPool::AttachComponent(this, nullptr) : nullptr;
    npcSoundComp = npcSteeringComp ? SoundPool::AttachComponent(this, nullptr) : nullptr;
    if (!npcLogicComp || !npcSteeringComp || !npcSoundComp)
    {
        // Detaches whatever part of the chain did succeed, so a failed activation leaves no
        // component behind.
        Deactivate();
        return false;
    }
    return true;
}

bool zNPCSwarmBug::Activate()
{
    return ActivateWith<zCompLogicSwarmBug>();
}

bool zNPCSwarmOwl::Activate()
{
    return ActivateWith<zCompLogicSwarmOwl>();
}

void zNPCSwarm::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

// The parent has no entity component to take a position from, so the flocking centre becomes
// lastPos. lastOrientation is left as it is.
void zNPCSwarm::UpdateNPCBaseData()
{
    xASSERTMSG(npcSteeringComp, "This Swarmer has no steering component attached. Its position and orientation "
                                "cannot be determined. Please either add steering component or fix the "
                                "UpdateNPCBase function");
    // Repeats the condition of the assert, so that the null pointer is not followed where the
    // assert does not stop the program.
    if (npcSteeringComp)
    {
        lastPos = *Brain()->GetFlockingCenter();
    }
}

// ---------------------------------------------------------------------------
// Members

bool zNPCSwarmMember::Activate()
{
    // Both blocks are set before either is handed to a component. The same values are written at
    // each activation, so repeating it changes nothing.
    gSwarmOwlEntParameters.useBoundingBox = 1;
    gSwarmBugEntParameters.hasCollision = 0;
    // The parent's type alone decides which entity block a member gets, so parent must be set
    // before activation. A member without a parent counts as unknown, is reported and gets no
    // entity component here.
    const eNPCType parentType = parent ? parent->GetNPCType() : eNPCType_Unknown;
    if (parentType == eNPCType_Swarm_Bug)
    {
        npcEntityComp = EntityPool::AttachComponent(this, &gSwarmBugEntParameters);
    }
    else if (parentType == eNPCType_Swarm_Owl)
    {
        npcEntityComp = EntityPool::AttachComponent(this, &gSwarmOwlEntParameters);
    }
    else
    {
        xFAIL("Unknown swarmer type");
    }
    // Logic and steering are attached even when the entity failed; the one check below covers all
    // three and lets go of the rest.
    npcLogicComp = MemberLogicPool::AttachComponent(this, nullptr);
    npcSteeringComp = FlockingPool::AttachComponent(this, nullptr);
    if (!npcEntityComp || !npcLogicComp || !npcSteeringComp)
    {
        Deactivate();
        return false;
    }
    return true;
}

void zNPCSwarmMember::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

void zNPCSwarmMember::Render()
{
    RenderEntityAndDebug();
}

void zNPCSwarmMember::Reset()
{
    // A random place round the home within the spawn radius, facing a
    // random way; the entity takes it at its next reset.
    const zNPCAssetSwarm* a = AssetOf(this);
    if (!a)
    {
        return;
    }
    // The direction lies flat in x and z. Should both draws come out near zero there is nothing to
    // normalize, and g_X3 is taken instead.
    xVec3 d = {xrand_RandomFloatRange(-1.0f, 1.0f), 0.0f, xrand_RandomFloatRange(-1.0f, 1.0f)};
    d.safe_normalize(g_X3);
    // The distance is drawn evenly along the radius, which crowds members towards the home: with a
    // spawnRadius of 10, about half of them land within 5, a quarter of the area.
    const f32 r = a->spawnRadius > 0.0f ? xrand_RandomFloatRange(0.0f, a->spawnRadius) : 0.0f;
    const xVec3& home = a->mibs.ent_asset.pos;
    lastPos = {home.x + d.x * r, home.y, home.z + d.z * r};
    lastOrientation = {xrand_RandomFloatRange(0.0f, 2.0f * xPI), 0.0f, 0.0f};
}

void zCompLogicSwarmMember::Update(xScene*, f32 dt)
{
    zICompSteering* s = owner ? owner->GetSteeringComponent() : nullptr;
    zICompNPCEntity* e = owner ? owner->GetEntityComponent() : nullptr;
    // With either component missing the member simply stays where it is for this update.
    if (s && e)
    {
        s->ApplySteering(e, dt);
    }
}

// ---------------------------------------------------------------------------
// Swarm logic

void zCompLogicSwarm::AllAttached()
{
    // Works through the members' steering components, so those must be attached by now: a member
    // without one is passed over and is not visited again here.
    zCompSteeringFlockingParams& block = SteeringParams();
    const zNPCAssetSwarm* a = AssetOf(owner);
    if (a)
    {
        block.seekCheckObjectUsage = (a->swarmFlags & 0x1) != 0;
        block.fleeCheckObjectUsage = (a->swarmFlags & 0x2) != 0;
        // An id of 0 means the asset names none, and the members' attractor is then left
        // untouched. An id that does not lead to an entity is reported and sets their attractor to
        // null. The repeller follows the same rule.
        xEnt* attractor = a->attractorID ? EntityNamed(a->attractorID, "attractor") : nullptr;
        xEnt* repeller = a->repellerID ? EntityNamed(a->repellerID, "repeller") : nullptr;
        ForEachMember(owner, [&](zNPCBase& m) {
            if (zICompSteering* s = m.GetSteeringComponent())
            {
                if (a->attractorID)
                {
                    s->SetAttractor(attractor);
                }
                if (a->repellerID)
                {
                    s->SetRepeller(repeller);
                }
            }
        });
        if (zICompSound* sound = owner->GetSoundComponent())
        {
            zCompSoundParams& sp = SoundParams();
            const zCompSteeringFlockingBrain* brain =
                static_cast<const zCompSteeringFlockingBrain*>(owner->GetSteeringComponent());
            if (a->loopSoundGroup)
            {
                sp.loopingSoundGroup = xSndMgrGetSoundGroup(a->loopSoundGroup);
                if (brain)
                {
                    // The address of the brain's centre is stored and not its present value, so a
                    // reader of the pointer sees the centre as it moves. It depends on the brain
                    // staying attached.
                    sp.loopingSoundPosition = brain->GetFlockingCenter();
                }
            }
            if (a->oneShotSoundGroup)
            {
                sp.oneShotSoundGroup = xSndMgrGetSoundGroup(a->oneShotSoundGroup);
                sp.oneShotMinTime = a->oneShotMinTime;
                sp.oneShotMaxTime = a->oneShotMaxTime;
                sp.oneShotSoundPosition = brain ? brain->GetFlockingCenter() : nullptr;
            }
            sound->SetParameters(&sp);
        }
    }
    zCompStateMachine::AllAttached();
}

// Returns true for the four attractor and repeller events, even when a wrong widget made one of
// them do nothing, and false for any other event.
bool zCompLogicSwarm::SystemEvent(xBase*, xBase*, u32 event, const f32* params, xBase* widget, u32)
{
    const bool isEntity = widget && (widget->baseFlags & k_XBASE_IS_ENTITY);
    // Missing parameters count as off, the same as a first value of 0 or less.
    const bool on = params && params[0] > 0.0f;
    switch (event)
    {
    case eEventSetAttractor:
        if (!isEntity)
        {
            xFAIL("Set attractor event sent with a wrong to_param_widget parameter");
            return true;
        }
        SteeringParams().seekCheckObjectUsage = on;
        ForEachMember(owner, [&](zNPCBase& m) {
            if (zICompSteering* s = m.GetSteeringComponent())
            {
                s->SetAttractor(static_cast<xEnt*>(widget));
            }
        });
        // Called once the members have their new target, because the owls' attracted state does
        // not set one itself when it is entered.
        Attracted();
        return true;
    case eEventSetRepeller:
        if (!isEntity)
        {
            xFAIL("Set repeller event sent with a wrong to_param_widget parameter");
            return true;
        }
        SteeringParams().fleeCheckObjectUsage = on;
        ForEachMember(owner, [&](zNPCBase& m) {
            if (zICompSteering* s = m.GetSteeringComponent())
            {
                s->SetRepeller(static_cast<xEnt*>(widget));
            }
        });
        return true;
    case eEventDisableAttractor:
    case eEventDisableRepeller:
        // The widget plays no part here, so it is not checked. Only the members' target is
        // cleared; the state machine is not told.
        ForEachMember(owner, [&](zNPCBase& m) {
            if (zICompSteering* s = m.GetSteeringComponent())
            {
                if (event == eEventDisableAttractor)
                {
                    s->SetAttractor(nullptr);
                }
                else
                {
                    s->SetRepeller(nullptr);
                }
            }
        });
        return true;
    default:
        return false;
    }
}

void zCompLogicSwarmOwl::Attracted()
{
    // Owls that are already attracted only take the new target. Entering the state again would
    // restart the members' animation at a fresh random time.
    if (GetCurrentState() && GetCurrentStateEnum() == eSwarmOwlState_Attracted)
    {
        return;
    }
    SwitchLastState(eSwarmOwlState_Attracted);
}

void zCompLogicSwarmBug::AddStaticTweaks()
{
    gSwarmBugSteeringParams.AddTweaks("NPC|SwarmBug");
}

void zCompLogicSwarmOwl::AddStaticTweaks()
{
    gSwarmOwlSteeringParams.AddTweaks("NPC|Swarm");
}

xAnimTable* zCompLogicSwarmOwl::CreateAnimTable(xAnimTable* table)
{
    if (!table)
    {
        return nullptr;
    }
    // The states ask for animations by these same constants, so a new owl state with another
    // animation needs its name in this list.
    for (const char* name : {kIdleAnim, kMoveAnim, kAlertAnim})
    {
        xAnimTableNewState(table, name, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
    return zICompLogic::CreateAnimTable(table);
}

// ---------------------------------------------------------------------------
// States

zSwarmBugWander::zSwarmBugWander()
{
    // The block is filled when the state object is made, and Enter merely hands it on. SetDefaults
    // has to come first, since it would otherwise wipe the values below. Flee is given 3.0 against
    // 0.7 for seek and cohesion, which favours keeping away from the repeller.
    zCompSteeringFlockingParams& p = gSwarmBugSteeringParams;
    p.SetDefaults();
    p.maxForce = 50.0f;
    p.seperationNeighbourRadius = 3.0f;
    p.playerAvoidenceMultiplier = 0.0f;
    p.playerAvoidenceRadius = 5.0f;
    p.alignmentMultiplier = 0.0f;
    p.cohesionMultiplier = 0.7f;
    p.seekMultiplier = 0.7f;
    p.fleeMultiplier = 3.0f;
    p.fleeRadius = 10.0f;
}

void zSwarmBugWander::Enter(zNPCBase* npc)
{
    StartMembers(npc, gSwarmBugSteeringParams, kMoveAnim, 1.0f);
}

void zSwarmBugWander::Update(zNPCBase* npc, f32)
{
    zNPCBase* first = nullptr;
    s32 count = 0;
    npc->GetChildren(&first, &count);
    if (!first || count <= 0)
    {
        return;
    }
    // Whoever carries the bugs' repeller is safe from them.
    const zCompSteeringBasic* s0 = static_cast<const zCompSteeringBasic*>(first[0].GetSteeringComponent());
    xEnt* carried = CarriedByFirstPlayer();
    // Asking the first member is enough, as the repeller is handed to all members alike. The test
    // for a carried object matters: without it, no repeller and empty hands would compare equal as
    // two nulls and stop the swarm from hurting anyone.
    if (s0 && carried && s0->GetRepellerEnt() == carried)
    {
        return;
    }
    xVec3 player;
    if (!zNPCFirstPlayerPos(&player))
    {
        return;
    }
    f32 nearest = FLT_MAX;
    for (s32 i = 0; i < count; i++)
    {
        const zICompNPCEntity* e = first[i].GetEntityComponent();
        if (e && e->GetFrame())
        {
            const f32 d2 = e->GetPosition().Distance2(player);
            nearest = d2 < nearest ? d2 : nearest;
        }
    }
    // The distance is squared, so this means closer than 1 unit. One hit goes out however many
    // members are that close, but the state keeps no timer, so another follows on each update
    // while the contact lasts.
    if (nearest < 1.0f)
    {
        const xVec3 zero = {0.0f, 0.0f, 0.0f};
        HurtFirstPlayer(zCombatDamageInfo(npc, 5, zHS_GENERAL, zHT_GENERAL, zero, zero, zero, 0));
    }
}

void zSwarmOwlWander::Enter(zNPCBase* npc)
{
    gSwarmOwlSteeringParams.seperationNeighbourRadius = 2.0f;
    // Drops the player as target, which the block state had given to the members; otherwise they
    // would go on seeking him while wandering.
    ForEachMember(npc, [](zNPCBase& m) {
        if (zICompSteering* s = m.GetSteeringComponent())
        {
            s->SetAttractor(nullptr);
        }
    });
    StartMembers(npc, gSwarmOwlSteeringParams, kMoveAnim, 1.0f);
}

void zSwarmOwlWander::Update(zNPCBase* npc, f32)
{
    // Owls start to block within 10 units of the swarm's centre and give up only beyond 15, so a
    // player at 12 units leaves either state as it is and the swarm does not flicker between them.
    // A missing player reads as FLT_MAX and never gets here.
    if (npc->GetNumberOfChildren() > 0 && PlayerDistance2(npc) < 100.0f)
    {
        SwitchState(eSwarmOwlState_Block);
    }
}

void zSwarmOwlBlock::Enter(zNPCBase* npc)
{
    // The neighbour radius goes up from 2 to 5 while blocking. It must be written again on
    // entering each state, as the owl states share the block.
    gSwarmOwlSteeringParams.seperationNeighbourRadius = 5.0f;
    xEnt* player = FirstPlayerEnt();
    ForEachMember(npc, [&](zNPCBase& m) {
        if (zICompSteering* s = m.GetSteeringComponent())
        {
            s->SetAttractor(player);
        }
    });
    StartMembers(npc, gSwarmOwlSteeringParams, kAlertAnim, 0.7f);
}

void zSwarmOwlBlock::Update(zNPCBase* npc, f32)
{
    const f32 d2 = PlayerDistance2(npc);
    // FLT_MAX means that the centre or the player is missing and not that he is far away, so the
    // swarm stays in this state until there is a real distance.
    if (d2 != FLT_MAX && d2 > 225.0f)
    {
        SwitchState(eSwarmOwlState_Wander);
    }
}

void zSwarmOwlAttracted::Enter(zNPCBase* npc)
{
    // Leaves the members' attractor alone, since the event that led here has just set it. The
    // state adds no update of its own, so the player's distance does not end it.
    gSwarmOwlSteeringParams.seperationNeighbourRadius = 2.0f;
    StartMembers(npc, gSwarmOwlSteeringParams, kMoveAnim, 1.0f);
}
