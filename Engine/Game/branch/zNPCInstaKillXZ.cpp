// The branch build's instant-kill NPC: patrol, taunt and chase.

#ifdef X_BRANCH

#include "zNPCInstaKill.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompLogic.h"
#include "zNPCAssets.h"
#include "zPlayer.h"
#include "zScene.h"

// One set of parameters serves all NPCs of this kind, so a tweak changes them together. The states
// hand out pointers to the steering sets as they switch.
zICompNPCEntityParams zNPCInstaKill::sEntParams;
zCompPerceptionParams zNPCInstaKill::sPerceptionParams;
zCompSteeringGenericParams zNPCInstaKill::sSteeringPatrolParams;
zCompSteeringGenericParams zNPCInstaKill::sSteeringAlertParams;
zCompSteeringGenericParams zNPCInstaKill::sSteeringChaseParams;

// Ties a state number to the function that makes the state. The entry with -1 and no function
// closes the table and has to stay last.
zCompStateMachineTable gInstaKillStateMachineTable[4] = {
    {eInstaKillState_Patrol, zCompState_New<zInstaKillPatrolXZ>},
    {eInstaKillState_Alert, zCompState_New<zInstaKillAlertState>},
    {eInstaKillState_Chase, zCompState_New<zInstaKillChase>},
    {-1, nullptr},
};

namespace
{
typedef zComponentPool<zCompLogicInstaKill, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringGeneric, zICompSteering, zNPCBase> SteeringPool;
typedef zComponentPool<zCompPerception, zICompPerception, zNPCBase> PerceptionPool;

constexpr f32 kBlend = 0.3f;
// Both names must also be in the list in CreateAnimTable, or the states ask for an animation the
// table lacks.
const char* const kMoveAnim = "TEMP05_L_MOVE";
const char* const kTauntAnim = "TEMP05_L_TAUNT";
constexpr f32 kTauntTime = 2.0f;
bool sEndReported = false;

// The size is checked before the cast, because the asset may be too short to hold this kind's own
// data. Zero stands for no path, and FindClosestMP takes it that way.
u32 FirstMovePointID(const zNPCBase* npc)
{
    const zNPCAssetMIBS* a = npc ? npc->GetNPCAsset() : nullptr;
    if (!a || npc->GetNPCAssetSize() < sizeof(zNPCAssetInstaKill))
    {
        return 0;
    }
    return reinterpret_cast<const zNPCAssetInstaKill*>(a)->kindData[0];
}

// Player 0's position record (it moves with the player); null without one.
xVec3* PlayerPos()
{
    if (globals.players.size() <= 0 || !globals.players[0] || !globals.players[0]->frame)
    {
        return nullptr;
    }
    return &globals.players[0]->frame->mat.pos;
}

// The scene's move points: a walk along a loop visits each once at most.
// Without a count (no scene, or points made outside its tables) the most
// objects a scene can hold bound it.
s32 MovePointCount()
{
    const s32 n = globals.sceneCur ? (s32)globals.sceneCur->baseCount[eBaseTypeMovePoint] : 0;
    return n > 0 ? n : 4096;
}

const char* NameOf(const zNPCBase* npc)
{
    const char* n = npc ? zSceneGetName(npc->id) : nullptr;
    return n ? n : "";
}

// The cast is unchecked. It holds because Activate attaches a zCompSteeringGeneric, so a change of
// steering component there must be matched here.
zCompSteeringGeneric* Steering(zNPCBase* npc)
{
    return static_cast<zCompSteeringGeneric*>(npc ? npc->GetSteeringComponent() : nullptr);
}
} // namespace

namespace zNPCInstaKill_internal
{
// Lets the end-of-path message be given again; the flag is shared by all these NPCs.
void ResetReports()
{
    sEndReported = false;
}
} // namespace zNPCInstaKill_internal

// SetDefaults comes first for each block, since the lines after it change just the fields where
// this NPC differs. This has to run before an NPC is activated with the blocks.
void zNPCInstaKill::CompParametersInit()
{
    sEntParams.SetDefaults();
    sEntParams.boundScale = 0.5f;
    sPerceptionParams.SetDefaults();
    sPerceptionParams.detectedUpdateFrequency = 0.0f;
    sPerceptionParams.lostUpdateFrequency = 0.0f;
    // Adds one flag and keeps those the defaults set.
    sPerceptionParams.flags |= 4;
    sPerceptionParams.cylinderR = 20.0f;
    sPerceptionParams.cylinderHUp = 10.0f;
    sPerceptionParams.cylinderHDown = 10.0f;
    sPerceptionParams.cylinderRatio = 1.25f;
    sSteeringPatrolParams.SetDefaults();
    sSteeringPatrolParams.maxSpeed = 8.0f;
    sSteeringPatrolParams.steeringType = eSteeringType_Seek;
    sSteeringAlertParams.SetDefaults();
    sSteeringAlertParams.turnSpringK = 10.0f;
    // Turn asks for no movement, so in this state the NPC brakes and swings round to its target.
    // Wander is off because it would set the NPC moving again.
    sSteeringAlertParams.steeringType = eSteeringType_Turn;
    // Slows it by 10 units per second each second. From the patrol's top speed of 8 it stands
    // still after about 0.8 seconds, well within the 2 seconds of the taunt.
    sSteeringAlertParams.frictionK = 10.0f;
    sSteeringAlertParams.wanderOn = false;
    sSteeringAlertParams.frictionOn = true;
    sSteeringChaseParams.SetDefaults();
    // The chase is more than twice as fast as the patrol, 18 against 8.
    sSteeringChaseParams.maxAcc = 30.0f;
    sSteeringChaseParams.maxSpeed = 18.0f;
    sSteeringChaseParams.turnSpringK = 20.0f;
    sSteeringChaseParams.steeringType = eSteeringType_Seek;
}

void zNPCInstaKill::AddTweaks(const char* prefix)
{
    sSteeringPatrolParams.AddTweaks(prefix, "Patrol Steering");
    sSteeringAlertParams.AddTweaks(prefix, "Alert Steering");
    sSteeringChaseParams.AddTweaks(prefix, "Chase Steering");
}

xAnimTable* zNPCInstaKill::CreateAnimTable(xAnimTable* table)
{
    // The seven states of its attack, then the two its patrol and chase
    // play, so that what the logic asks for is in its own table.
    static const char* const names[] = {"INSTAKILL_ATTACK_BEGIN", "INSTAKILL_ATTACK_HIT", "INSTAKILL_ATTACK_MISS",
                                        "INSTAKILL_IDLE",         "INSTAKILL_MOVE",       "INSTAKILL_MOVEALERT",
                                        "INSTAKILL_NOTICE",       "TEMP05_L_MOVE",        "TEMP05_L_TAUNT"};
    for (const char* n : names)
    {
        xAnimTableNewState(table, n, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
    return zICompLogic::CreateAnimTable(table);
}

// Logic and steering start with no parameter block. The steering gets one when a state becomes
// active, and uses the defaults until then. All four attachments are tried even if one fails, and
// a single missing component makes the result handed to ActivationDone false.
bool zNPCInstaKill::Activate()
{
    npcLogicComp = LogicPool::AttachComponent(this, nullptr);
    npcEntityComp = EntityPool::AttachComponent(this, &sEntParams);
    npcSteeringComp = SteeringPool::AttachComponent(this, nullptr);
    npcPerceptionComp = PerceptionPool::AttachComponent(this, &sPerceptionParams);
    return ActivationDone(npcLogicComp && npcEntityComp && npcSteeringComp && npcPerceptionComp);
}

void zNPCInstaKill::Deactivate()
{
    DetachAllComponents();
}

void zNPCInstaKill::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

void zNPCInstaKill::Render()
{
    RenderEntityAndDebug();
}

// Centres the zone on the spot where the NPC stands once its components are in place. Without an
// entity or frame, zoneCenter keeps its value.
void zCompLogicInstaKill::AllAttached()
{
    const zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    if (ent && ent->GetFrame())
    {
        zoneCenter = ent->GetPosition();
    }
    zCompStateMachine::AllAttached();
}

// The cast relies on the state table making a zInstaKillAlertState for this number, so the two
// must be changed together. The alert is given the chase as its next state, along with the taunt
// and its length.
void zCompLogicInstaKill::SetupStateTranstitionTests()
{
    static_cast<zInstaKillAlertState*>(GetState(eInstaKillState_Alert))
        ->Setup(eInstaKillState_Chase, kTauntAnim, kTauntTime);
}

// Picks the patrol point nearest to the NPC, so that it joins its path at the closest place and
// need not walk to the first point. The result is null when the id is zero or names something
// other than a move point. If the NPC has no position, or no point on the path has one, the first
// point is returned.
xMovePoint* zInstaKillPatrolXZ::FindClosestMP(zNPCBase* owner, u32 first)
{
    if (first == 0)
    {
        return nullptr;
    }
    xBase* b = zSceneFindObject(first);
    // The type must be known before the cast below; an id can name any kind of object.
    if (!b || b->baseType != eBaseTypeMovePoint)
    {
        return nullptr;
    }
    xMovePoint* start = static_cast<xMovePoint*>(b);
    const zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    if (!ent || !ent->GetFrame())
    {
        return start;
    }
    const xVec3& at = ent->GetPosition();
    xMovePoint* best = nullptr;
    f32 bestD2 = 0.0f;
    // One pass over the scene's points at most: a path that runs into a
    // loop without the named point would otherwise never end.
    s32 budget = MovePointCount();
    for (xMovePoint* p = start; p && budget-- > 0;)
    {
        // A point without a position cannot be chosen, but the walk still goes on through it.
        if (p->pos)
        {
            const f32 dx = p->pos->x - at.x;
            const f32 dz = p->pos->z - at.z;
            const f32 d2 = dx * dx + dz * dz;
            // Squared ground distances are enough for comparing, and height plays no part. On a
            // tie the earlier point stays: for 25, 9 and 9 the second is kept.
            if (!best || d2 < bestD2)
            {
                best = p;
                bestD2 = d2;
            }
        }
        xMovePoint* next = nullptr;
        xMovePointGetNext(p, nullptr, &next, nullptr);
        // A closed loop is done once it comes back to its start.
        if (next == start)
        {
            break;
        }
        p = next;
    }
    return best ? best : start;
}

// The path is searched again on every entry, so a returning NPC resumes at the nearest point, not
// at the one it left.
void zInstaKillPatrolXZ::Activate(zNPCBase* npc)
{
    curPatrolPoint = FindClosestMP(npc, FirstMovePointID(npc));
    xASSERTMSG(curPatrolPoint, "Thief NPC %s has no movepoints attached to it. He will just wander.", NameOf(npc));
    if (zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr)
    {
        ent->SetAnimState(kMoveAnim, kBlend);
    }
    if (zCompSteeringGeneric* s = Steering(npc))
    {
        s->SetParameters(&zNPCInstaKill::sSteeringPatrolParams);
        // With no point to go to, the steering's destination is left as it was.
        if (curPatrolPoint && curPatrolPoint->pos)
        {
            s->SetDestination(curPatrolPoint->pos);
        }
    }
}

// Steers first, then tests arrival with the new position, and on arrival moves on to the next
// point. The steering still runs when there is no point, so only the arrival test is skipped.
void zInstaKillPatrolXZ::Update(zNPCBase* npc, f32 dt)
{
    zCompSteeringGeneric* s = Steering(npc);
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (s && ent)
    {
        s->ApplySteering(ent, dt);
    }
    if (!ent || !ent->GetFrame() || !curPatrolPoint || !curPatrolPoint->pos || !curPatrolPoint->asset)
    {
        return;
    }
    f32 r = curPatrolPoint->asset->zoneRadius;
    // A radius of -1 means the NPC's own bounding radius is used.
    if (r == -1.0f)
    {
        r = ent->bound.sph.r;
    }
    const xVec3& at = ent->GetPosition();
    const f32 dx = curPatrolPoint->pos->x - at.x;
    const f32 dz = curPatrolPoint->pos->z - at.z;
    // With a radius of 2 and offsets of 1 and 1.5, 3.25 is below 4 and the point is reached.
    // Standing exactly on the edge does not count, so a radius of 0 is never reached.
    if (dx * dx + dz * dz >= r * r)
    {
        return;
    }
    xMovePoint* nextPatrolPoint = nullptr;
    xMovePointGetNext(curPatrolPoint, nullptr, &nextPatrolPoint, nullptr);
    if (!nextPatrolPoint)
    {
        // Once a run, however many NPCs reach an end; it keeps seeking its
        // last point.
        if (!sEndReported)
        {
            sEndReported = true;
            xASSERTMSG(nextPatrolPoint, "Thief NPC %s has arrived its last move point. He will just wander around it.",
                       NameOf(npc));
        }
        return;
    }
    // The new point becomes current before the next frame's test, which would otherwise find the
    // old one reached again.
    curPatrolPoint = nextPatrolPoint;
    if (s && nextPatrolPoint->pos)
    {
        s->SetDestination(nextPatrolPoint->pos);
    }
}

// Being perceived is the one thing that ends the patrol here. Without a perception component it
// goes on.
void zInstaKillPatrolXZ::CheckTranstitions(zNPCBase* npc)
{
    const zICompPerception* p = npc ? npc->GetPerceptionComponent() : nullptr;
    if (p && p->IsPerceived())
    {
        SwitchState(eInstaKillState_Alert);
    }
}

// The base class starts the taunt and timer given in SetupStateTranstitionTests. The facing target
// is needed because friction soon leaves no velocity to face along.
void zInstaKillAlertState::Activate(zNPCBase* npc)
{
    zAnimWTimerState::Activate(npc);
    if (zCompSteeringGeneric* s = Steering(npc))
    {
        s->SetParameters(&zNPCInstaKill::sSteeringAlertParams);
        // The address is passed, not a copy, so the NPC keeps turning as the player moves. It is
        // null when there is no player.
        s->SetFacing(PlayerPos());
    }
}

void zInstaKillAlertState::Update(zNPCBase* npc, f32 dt)
{
    zAnimWTimerState::Update(npc, dt);
    zCompSteeringGeneric* s = Steering(npc);
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (s && ent)
    {
        // Still needed while the NPC taunts in place, since friction and turning are both applied
        // in here.
        s->ApplySteering(ent, dt);
    }
}

void zInstaKillChase::Activate(zNPCBase* npc)
{
    if (zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr)
    {
        ent->SetAnimState(kMoveAnim, kBlend);
    }
    if (zCompSteeringGeneric* s = Steering(npc))
    {
        s->SetParameters(&zNPCInstaKill::sSteeringChaseParams);
        // Given once, on entry. It points at the player's live position, so Update follows the
        // player without setting it again. The target is player 0, even if another player was the
        // one perceived.
        s->SetDestination(PlayerPos());
    }
}

void zInstaKillChase::Update(zNPCBase* npc, f32 dt)
{
    zCompSteeringGeneric* s = Steering(npc);
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (s && ent)
    {
        s->ApplySteering(ent, dt);
    }
}

#endif
