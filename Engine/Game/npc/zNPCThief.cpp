/*
 * Drives a thief that patrols, notices the player, goes after one carryable object, lifts it and
 * runs off to hide until a hit makes him drop it. The states run from patrol through alert and
 * chase to tagging or pick-up, then escape, drop and confusion, and back to the chase. They share
 * the object, its control flag and the home position through zCompLogicThief. States that steer
 * refill the one global steering block in Resume before handing it over. Combat callbacks only
 * raise a flag in the current state, whose Update then makes the switch.
 */
#include "zNPCThief.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEntUpdate.h"
#include "xGroup.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zCarryableObject.h"
#include "zCombatAttack.h"
#include "zCommonPlayer.h"
#include "zCompCombat.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCAssets.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cfloat>
#include <string>

// The extra element holds the closing row with -1, so a new state needs both its enum value and a
// row before that one.
zCompStateMachineTable gThiefStateMachineTable[eThiefStateCount + 1] = {
    {eThiefState_Patrol, zCompState_New<zThiefPatrol>},
    {eThiefState_Alert, zCompState_New<zThiefAlert>},
    {eThiefState_Chase, zCompState_New<zThiefChase>},
    {eThiefState_TagPlayer, zCompState_New<zThiefTagPlayer>},
    {eThiefState_PickUp, zCompState_New<zThiefPickUp>},
    {eThiefState_RunAway, zCompState_New<zThiefRunAway>},
    {eThiefState_Drop, zCompState_New<zThiefDrop>},
    {eThiefState_Confused, zCompState_New<zThiefConfused>},
    {-1, nullptr},
};

zICompNPCEntityParams gThiefEntParameters;
zCompSteeringBasicParams gThiefSteeringParams;
zCompCombatParams gThiefCombatParams;
xHierarchyBoundInitData sThiefCharacterBounds[9] = {
    {1, 2.5f, 1}, {2, 1.75f, 7}, {3, 0.5f, 1}, {4, 0.5f, 1},  {5, 0.5f, 1},
    {6, 0.5f, 1}, {7, 0.5f, 1},  {8, 0.5f, 1}, {-2, 0.0f, 0},
};
// Filled by InitCombatDamage and handed out by Activate as an attack table of one entry, so the
// filling has to happen before the thief can land a proper attack.
zCombatAttack sThiefCombatAttack;
// The carrying place in the thief's own space. The lift ends at it and the escape holds the object
// there, so both must use the same value or the object would jump when the state changes.
const xVec3 gThiefPickUpObjOffset = {0.0f, 1.25f, 0.25f};

namespace
{
typedef zComponentPool<zCompLogicThief, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;
typedef zComponentPool<zCompCombat, zICompCombat, zNPCBase> CombatPool;

constexpr f32 kBlend = 0.3f;
constexpr f32 kAlertZone2 = 1600.0f; // the player this near home (squared) alerts
constexpr f32 kReach2 = 25.0f;       // the object this near (squared) is in reach
constexpr f32 kStandOffMin = 1.9f;   // the pick-up's stand-off from the object
constexpr f32 kStandOffMax = 2.1f;
constexpr f32 kStandOff = 2.0f;
constexpr f32 kPickUpStep = 12.0f; // units a second while taking its place
constexpr f32 kLiftTime = 0.4f;
constexpr f32 kPlayerNear2 = 225.0f; // 15 units
// The thief runs at 12 while the burst timer is below 5 seconds and at 6 after that. The timer
// starts again only once it has passed 20 and the player is within 15 units.
constexpr f32 kBurstTime = 5.0f;
constexpr f32 kBurstAgain = 20.0f;
constexpr f32 kBurstSpeed = 12.0f;
constexpr f32 kTiredSpeed = 6.0f;
constexpr f32 kDropTime = 1.0f;
constexpr f32 kConfusedTime = 5.0f;
constexpr f32 kTwoPi = 6.2831853f;

const char* const kAnimAttack = "THIEF_L_ATTACK01";
const char* const kAnimIdle = "THIEF_L_IDLE01";
const char* const kAnimMove = "THIEF_L_MOVE01";
const char* const kAnimMoveAlert = "THIEF_L_MOVEALERT01";
const char* const kAnimNotice = "THIEF_L_NOTICE01";
const char* const kAnimStun = "THIEF_L_STUN01";

xEnt* sPlayerOverride = nullptr;
bool* sCarriesOverride = nullptr;
bool sPlayerOverridden = false;
// One flag for all thieves: the first to reach the end of its path reports it, and the others stay
// quiet until ResetReports.
bool sLastPointReported = false;
[[maybe_unused]] s32 sDebugTweak = 0;

xVec3 operator+(const xVec3& a, const xVec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

xVec3 operator*(const xVec3& v, f32 s)
{
    return {v.x * s, v.y * s, v.z * s};
}

const char* NameOf(zNPCBase* npc)
{
    const char* n = npc ? zSceneGetName(npc) : nullptr;
    return n ? n : "<unknown>";
}

// Treats an entity without a frame as no entity at all, so callers can use the frame without
// testing it again.
zICompNPCEntity* EntOf(zNPCBase* npc)
{
    zICompNPCEntity* e = npc ? npc->GetEntityComponent() : nullptr;
    return e && e->GetFrame() ? e : nullptr;
}

zICompSteering* SteerOf(zNPCBase* npc)
{
    return npc ? npc->GetSteeringComponent() : nullptr;
}

void RequestAnim(zNPCBase* npc, const char* name)
{
    if (zICompNPCEntity* e = EntOf(npc))
    {
        e->SetAnimState(name, kBlend);
    }
}

void Steer(zNPCBase* npc, f32 dt)
{
    zICompSteering* s = SteerOf(npc);
    zICompNPCEntity* e = EntOf(npc);
    if (s && e)
    {
        s->ApplySteering(e, dt);
    }
}

void HandParams(zNPCBase* npc)
{
    if (zICompSteering* s = SteerOf(npc))
    {
        s->SetParameters(&gThiefSteeringParams);
    }
}

// The object's place: its frame's when it has one, else its model's.
xVec3* ObjPosPtr(xEnt* obj)
{
    // Gives a pointer into the object and not a copy, so a target or look position set from it
    // follows the object as it moves. Null means that there is no object, or one with neither a
    // frame nor a model matrix.
    if (!obj)
    {
        return nullptr;
    }
    if (obj->frame)
    {
        return &obj->frame->mat.pos;
    }
    if (obj->model && obj->model->Mat)
    {
        return &obj->model->Mat->pos;
    }
    return nullptr;
}

xMat4x3* ObjMat(xEnt* obj)
{
    return obj && obj->model ? obj->model->Mat : nullptr;
}

// Writes the carried object's matrix: the model's, the frame's when it
// has one, and its bound.
void PlaceObj(xEnt* obj, const xMat3x3& rot, const xVec3& pos)
{
    xMat4x3* m = ObjMat(obj);
    if (!m)
    {
        return;
    }
    // The cast limits the assignment to the rotation part. The model matrix is finished first and
    // then copied to the frame, so that the two cannot disagree, and the bound is updated last
    // from the final position.
    static_cast<xMat3x3&>(*m) = rot;
    m->pos = pos;
    if (obj->frame)
    {
        obj->frame->mat = *m;
    }
    if (obj->bupdate)
    {
        obj->bupdate(obj, &m->pos);
    }
}

// Seeks (or flees) the object: the entity when it moves by a frame, else
// the place of its model.
void AimAtObj(zNPCBase* npc, xEnt* obj, bool flee)
{
    zICompSteering* s = SteerOf(npc);
    if (!s)
    {
        return;
    }
    // A null object takes this branch too, and so passes null as the attractor or repeller.
    if (!obj || obj->frame)
    {
        flee ? s->SetRepeller(obj) : s->SetAttractor(obj);
    }
    else
    {
        flee ? s->SetRepellerV(ObjPosPtr(obj)) : s->SetAttractorV(ObjPosPtr(obj));
    }
}

f32 YawOf(const xVec3& at)
{
    // The angle runs from +z towards +x: a direction of (0, 0, 1) gives 0 and (1, 0, 0) gives a
    // quarter turn.
    return xatan2(at.x, at.z);
}

f32 Lerp(f32 a, f32 b, f32 t)
{
    return a + (b - a) * t;
}

// The short way upright for one Euler angle.
f32 UprightAngle(f32 a)
{
    // An angle past half a turn is brought on to the full turn: 5.0 goes to 6.28, a move of 1.28
    // in place of 5.0, while 1.0 goes back to 0. Both ends stand for the same upright pose.
    return a > xPI ? kTwoPi : (a < -xPI ? -kTwoPi : 0.0f);
}
} // namespace

// ---------------------------------------------------------------------------
// The first player

xEnt* zNPCThief_PlayerEnt()
{
    if (sPlayerOverridden)
    {
        // A null override is returned as it is; it does not fall back to the real player.
        return sPlayerOverride;
    }
    return globals.players.size() > 0 ? static_cast<xEnt*>(globals.players[0]) : nullptr;
}

bool zNPCThief_PlayerCarries(const xEnt* obj)
{
    if (sPlayerOverridden)
    {
        // With the override on, the flag speaks for any object that is not null; which object it
        // is does not matter.
        return sCarriesOverride && *sCarriesOverride && obj;
    }
    if (!obj || globals.players.size() <= 0 || !globals.players[0])
    {
        return false;
    }
    const zCommonPlayer* p = globals.players[0]->AsCommonPlayer();
    return p && p->carry.grabbed == obj;
}

void zNPCThief_TakeFromPlayer(xEnt* obj)
{
    if (sPlayerOverridden)
    {
        if (sCarriesOverride)
        {
            *sCarriesOverride = false;
        }
        return;
    }
    if (!obj || globals.players.size() <= 0 || !globals.players[0])
    {
        return;
    }
    zCommonPlayer* p = globals.players[0]->AsCommonPlayer();
    // Takes away this object only, so a player who has since picked up something else keeps it.
    if (p && p->carry.grabbed == obj)
    {
        p->RemoveCarriedObject();
    }
}

void zNPCThief_internal::SetPlayer(xEnt* player, bool* carries)
{
    // Either argument switches the override on, and two nulls return to the real players. The
    // carries flag is written through as well as read, because taking the object sets it to false.
    sPlayerOverridden = carries != nullptr || player != nullptr;
    sPlayerOverride = player;
    sCarriesOverride = carries;
}

void zNPCThief_internal::ResetReports()
{
    sLastPointReported = false;
}

// ---------------------------------------------------------------------------
// States

zCompLogicThief* zThiefState::Logic() const
{
    // The cast relies on these states being run only by zCompLogicThief. The result can be null,
    // and callers test it.
    return static_cast<zCompLogicThief*>(stateMachine);
}

namespace
{
bool PlayerCarries(const zCompLogicThief* l)
{
    return l && l->attractor && zNPCThief_PlayerCarries(l->attractor);
}
} // namespace

void zThiefPatrol::Enter(zNPCBase* npc)
{
    const zNPCAssetThief* a = Logic() ? Logic()->Asset() : nullptr;
    // The asset's kindData is read by position: entry 0 names the first patrol point, entry 1 the
    // object to steal and entry 2 the group of hiding circles.
    const u32 id = a ? a->kindData[0] : 0;
    curPatrolPoint = nullptr;
    if (id == 0)
    {
        xFAIL("Thief NPC %s has no movepoints attached to it. He will just wander.", NameOf(npc));
    }
    else
    {
        xBase* b = zSceneFindObject(id);
        if (b && b->baseType == eBaseTypeMovePoint)
        {
            curPatrolPoint = static_cast<xMovePoint*>(b);
        }
        else
        {
            // An id that names no move point leaves the path out as well.
            xFAIL("Thief NPC %s has no movepoints attached to it. He will just wander.", NameOf(npc));
        }
    }
    // Only Enter looks up the path; Resume works with the current point, so resuming the state
    // goes on from where the patrol had got to.
    Resume(npc);
}

void zThiefPatrol::Resume(zNPCBase* npc)
{
    zCompSteeringBasicParams& p = gThiefSteeringParams;
    p.SetDefaults();
    p.maxSpeed = 8.0f;
    p.seekMultiplier = 3.2f;
    p.fleeMultiplier = 0.0f;
    p.sphereAvoidenceMultiplier = 3.0f;
    p.sphereAvoidenceRange = 8.0f;
    p.sphereAvoidenceBreakRatio = 0.0f;
    p.wanderMultiplier = 3.0f;
    RequestAnim(npc, kAnimMove);
    HandParams(npc);
    // Without a point no attractor is set here, and the wander force is left to move him.
    if (curPatrolPoint && curPatrolPoint->pos)
    {
        if (zICompSteering* s = SteerOf(npc))
        {
            s->SetAttractorV(curPatrolPoint->pos);
        }
    }
}

void zThiefPatrol::Update(zNPCBase* npc, f32 dt)
{
    Steer(npc, dt);
    zICompNPCEntity* ent = EntOf(npc);
    if (ent && curPatrolPoint && curPatrolPoint->pos)
    {
        // A zoneRadius of -1, or a point without an asset, means that the thief's own bounding
        // sphere decides the arrival. A radius of 3 counts as reached when the squared distance
        // falls below 9.
        const f32 zone = curPatrolPoint->asset ? curPatrolPoint->asset->zoneRadius : -1.0f;
        const f32 r = zone == -1.0f ? ent->bound.sph.r : zone;
        if (curPatrolPoint->pos->Distance2(ent->GetPosition()) < r * r)
        {
            xMovePoint* next = nullptr;
            xMovePointGetNext(curPatrolPoint, nullptr, &next, nullptr);
            if (next && next->pos)
            {
                // The current point changes together with the steering target, because the next
                // update measures the arrival against it.
                curPatrolPoint = next;
                if (zICompSteering* s = SteerOf(npc))
                {
                    s->SetAttractorV(next->pos);
                }
            }
            else
            {
                if (!sLastPointReported)
                {
                    sLastPointReported = true;
                    xFAIL("Thief NPC %s has arrived its last move point. He will just wander around it.", NameOf(npc));
                }
                return;
            }
        }
    }
    UpdateTranstitions(npc);
}

bool zThiefPatrol::UpdateTranstitions(zNPCBase* npc)
{
    zCompLogicThief* l = Logic();
    if (!l || !l->attractor)
    {
        return false;
    }
    // Attached sets this flag to 1, and while it stands only the player lifting the object raises
    // the alarm. That clears it, and from then on the player coming near the home is enough.
    if (l->objectUnderControl)
    {
        if (PlayerCarries(l))
        {
            l->objectUnderControl = 0;
            PushState(eThiefState_Alert);
            return true;
        }
        return false;
    }
    xVec3 player;
    // Measured from the thief's starting place and not from where he is now: a player within 40
    // units of it alerts him, however far he has patrolled.
    if (zNPCFirstPlayerPos(&player) && player.Distance2(l->zoneCenter) < kAlertZone2)
    {
        PushState(eThiefState_Alert);
        return true;
    }
    (void)npc;
    return false;
}

void zThiefAlert::Resume(zNPCBase* npc)
{
    zCompSteeringBasicParams& p = gThiefSteeringParams;
    p.SetDefaults();
    // Friction brings the thief to a halt while each drive that could move him is switched off;
    // what remains is turning to look at the object.
    p.frictionK = 20.0f;
    p.frictionOn = true;
    p.sphereAvoidenceOn = false;
    p.wanderOn = false;
    p.seekOn = false;
    p.fleeOn = false;
    p.arriveOn = false;
    p.lookAtPosition = true;
    // This points into the object itself, so his gaze follows it when the player carries it about.
    p.lookPosition = Logic() ? ObjPosPtr(Logic()->attractor) : nullptr;
    RequestAnim(npc, kAnimNotice);
    HandParams(npc);
}

void zThiefAlert::Update(zNPCBase* npc, f32 dt)
{
    Steer(npc, dt);
    UpdateTranstitions(npc);
}

bool zThiefAlert::UpdateTranstitions(zNPCBase* npc)
{
    zICompNPCEntity* ent = EntOf(npc);
    // The end of the notice animation is the only way out of this state, so it has to be an
    // animation that stops by itself.
    if (ent && ent->IsAnimationStopped(0))
    {
        SwitchState(eThiefState_Chase);
        return true;
    }
    return false;
}

namespace
{
// Values common to the chase and the tag. The chase passes 3 for sphere avoidance and the tag
// passes 0, so that he does not steer round what he means to hit.
void ChaseValues(f32 sphereAvoidence)
{
    zCompSteeringBasicParams& p = gThiefSteeringParams;
    p.SetDefaults();
    p.maxSpeed = 12.0f;
    p.seekMultiplier = 4.0f;
    p.fleeMultiplier = 0.0f;
    p.sphereAvoidenceMultiplier = sphereAvoidence;
    p.sphereAvoidenceRange = 8.0f;
    p.sphereAvoidenceBreakRatio = 0.0f;
    p.wanderMultiplier = 3.0f;
}

// Whether the object lies within reach of the thief.
bool InReach(zNPCBase* npc, zCompLogicThief* l)
{
    zICompNPCEntity* ent = EntOf(npc);
    const xVec3* o = l ? ObjPosPtr(l->attractor) : nullptr;
    // In reach means at most 5 units, squared to 25 and with the limit included. A missing entity
    // or object is never in reach.
    return ent && o && ent->GetPosition().Distance2(*o) <= kReach2;
}
} // namespace

void zThiefChase::Resume(zNPCBase* npc)
{
    ChaseValues(3.0f);
    RequestAnim(npc, kAnimMoveAlert);
    HandParams(npc);
    AimAtObj(npc, Logic() ? Logic()->attractor : nullptr, false);
}

void zThiefChase::Update(zNPCBase* npc, f32 dt)
{
    Steer(npc, dt);
    UpdateTranstitions(npc);
}

bool zThiefChase::UpdateTranstitions(zNPCBase* npc)
{
    zCompLogicThief* l = Logic();
    if (!InReach(npc, l))
    {
        return false;
    }
    // Who holds the object is decided at the moment it comes within reach: the player has to be
    // hit first, while an object lying free is picked up at once. InReach has already ruled out a
    // null logic here.
    SwitchState(PlayerCarries(l) ? eThiefState_TagPlayer : eThiefState_PickUp);
    return true;
}

void zThiefTagPlayer::Resume(zNPCBase* npc)
{
    // Cleared on each entry, so that a hit landed in an earlier attempt does not count for this
    // one.
    tagSuccessful = 0;
    ChaseValues(0.0f);
    RequestAnim(npc, kAnimAttack);
    HandParams(npc);
    AimAtObj(npc, Logic() ? Logic()->attractor : nullptr, false);
}

void zThiefTagPlayer::Update(zNPCBase* npc, f32 dt)
{
    zICompSteering* s = SteerOf(npc);
    zICompNPCEntity* ent = EntOf(npc);
    xASSERTMSG(s, "compSteering");
    xASSERTMSG(ent, "compNPCEntity");
    if (!s || !ent)
    {
        return;
    }
    s->ApplySteering(ent, dt);
    const bool carries = PlayerCarries(Logic());
    // The player may let go without being hit, and the attack is then cut short for the pick-up.
    if (!carries)
    {
        SwitchState(eThiefState_PickUp);
    }
    else if (ent->IsAnimationStopped(0))
    {
        // A hit only raises the flag through NPCGivesDamage. It is read once the attack has
        // stopped, so the swing plays to its end before the thief takes the object.
        if (tagSuccessful)
        {
            SwitchState(eThiefState_PickUp);
        }
        else
        {
            ent->SetAnimState(kAnimAttack, kBlend); // another go
        }
    }
}

void zThiefPickUp::Resume(zNPCBase* npc)
{
    readyToPickupObj = 0;
    interpolationTime = 0.0f;
    zCompLogicThief* l = Logic();
    zICompNPCEntity* ent = EntOf(npc);
    RequestAnim(npc, kAnimAttack);
    if (!l || !l->attractor)
    {
        // With no object both steps in Update report that they are done, so the thief passes
        // straight on to running away.
        return;
    }
    // A tagged player lets go of it.
    zNPCThief_TakeFromPlayer(l->attractor);
    // Comes after the player's release, so that the object is not held by both at once.
    l->attractor->Picked(ent);
    l->objectUnderControl = 1;
    // Start pose for the lift. PickUpObj blends from this fixed pose and not from the object's
    // present one, so the movement is even over time.
    if (const xMat4x3* m = ObjMat(l->attractor))
    {
        xMat3x3GetEuler(m, &initialObjEuler);
        initialObjPos = m->pos;
    }
}

void zThiefPickUp::Update(zNPCBase* npc, f32 dt)
{
    // The thief steps into place first and lifts afterwards. Once he is ready the flag stays set,
    // so he does not step again during the lift, and the lift can begin in the same update.
    if (!readyToPickupObj)
    {
        readyToPickupObj = MoveThiefForPickup(npc, dt) ? 1 : 0;
    }
    if (readyToPickupObj && PickUpObj(npc, dt))
    {
        SwitchState(eThiefState_RunAway);
    }
}

bool zThiefPickUp::MoveThiefForPickup(zNPCBase* npc, f32 dt)
{
    zICompNPCEntity* ent = EntOf(npc);
    const xVec3* o = Logic() ? ObjPosPtr(Logic()->attractor) : nullptr;
    if (!ent || !o)
    {
        return true; // nothing to step up to
    }
    const xVec3 p = ent->GetPosition();
    // Stops the speed left over from the chase, which would otherwise carry him past his place.
    ent->KillVelocity();
    xVec3 dir = {o->x - p.x, 0.0f, o->z - p.z};
    const f32 d = xsqrt(dir.x * dir.x + dir.z * dir.z);
    // Guards the division when he stands right at the object's x and z.
    if (d > 0.00001f)
    {
        dir *= 1.0f / d;
    }
    const bool faced = ent->TurnToFaceXZ(&dir, dt, 10.0f);
    bool inPlace = false;
    xVec3 dpos = {0.0f, 0.0f, 0.0f};
    // He wants to stand between 1.9 and 2.1 units from the object, and a step that would overshoot
    // is cut to end at 2.0. At a distance of 2.3 with dt 0.05 the full step is 0.6 and would lead
    // to 1.7, so it becomes 0.3. Without the cut, a long update could throw him back and forth
    // across the band.
    if (d < kStandOffMin)
    {
        f32 step = kPickUpStep * dt;
        if (d + step > kStandOffMax)
        {
            step = kStandOff - d;
        }
        dpos = dir * -step;
    }
    else if (d > kStandOffMax)
    {
        f32 step = kPickUpStep * dt;
        if (d - step < kStandOffMin)
        {
            step = d - kStandOff;
        }
        dpos = dir * step;
    }
    else
    {
        inPlace = true;
    }
    if (!inPlace)
    {
        // The entity's move takes the frame's dpos; without one the step is
        // made here.
        xScene* sc = globals.sceneCur ? static_cast<xScene*>(globals.sceneCur) : nullptr;
        xEntFrame* f = ent->GetFrame();
        if (sc && (ent->pflags & k_XENT_IS_MOVING))
        {
            // The mode bit goes with the value: it marks dpos as the movement for the update that
            // follows.
            f->dpos = dpos;
            f->mode |= XENT_MODE_DPOS;
        }
        else
        {
            ent->ApplyPosConstraints(dpos);
        }
        ent->Update(sc, dt);
    }
    // The distance was measured before this update's step, so a step that brings him into place is
    // confirmed only on the next update. He must have finished turning as well.
    return faced && inPlace;
}

bool zThiefPickUp::PickUpObj(zNPCBase* npc, f32 dt)
{
    zICompNPCEntity* ent = EntOf(npc);
    zCompLogicThief* l = Logic();
    xEnt* obj = l ? l->attractor : nullptr;
    if (!ent || !ObjMat(obj))
    {
        return true; // nothing to lift
    }
    // The first Euler angle, the yaw, keeps its starting value, and the other two are brought
    // upright. The object therefore stands straight in his hands without spinning round.
    const xVec3 angles = {initialObjEuler.x, UprightAngle(initialObjEuler.y), UprightAngle(initialObjEuler.z)};
    xVec3 offset;
    ent->RotateNPCLocalToWorld(offset, gThiefPickUpObjOffset);
    // Worked out afresh each time from the thief's present place and facing, so the blend still
    // ends in his hands if he has moved.
    const xVec3 target = ent->GetPosition() + offset;
    interpolationTime += dt;
    f32 t = interpolationTime / kLiftTime;
    // The share of the lift done so far: after 0.2 of the 0.4 seconds t is 0.5, halfway. Past 1 it
    // is held at 1, and the object is still placed once more below, so it ends exactly at the
    // target.
    const bool finished = t > 1.0f;
    if (finished)
    {
        t = 1.0f;
    }
    const xVec3 e = {Lerp(initialObjEuler.x, angles.x, t), Lerp(initialObjEuler.y, angles.y, t),
                     Lerp(initialObjEuler.z, angles.z, t)};
    xMat3x3 rot;
    xMat3x3Euler(&rot, &e);
    const xVec3 pos = {Lerp(initialObjPos.x, target.x, t), Lerp(initialObjPos.y, target.y, t),
                       Lerp(initialObjPos.z, target.z, t)};
    PlaceObj(obj, rot, pos);
    return finished;
}

void zThiefRunAway::Resume(zNPCBase* npc)
{
    playerTagSuccessful = 0;
    burstTimer = 0.0f;
    hideUpdateTimer = 0.0f;
    zCompSteeringBasicParams& p = gThiefSteeringParams;
    p.SetDefaults();
    p.maxSpeed = kBurstSpeed;
    p.seekMultiplier = 2.0f;
    p.fleeMultiplier = 1.0f;
    p.fleeRadius = 15.0f;
    p.sphereAvoidenceMultiplier = 3.0f;
    p.sphereAvoidenceRange = 8.0f;
    p.sphereAvoidenceBreakRatio = 0.0f;
    p.wanderMultiplier = 1.0f;
    p.wallAvoidenceMultiplier = 5.0f;
    p.wallAvoidenceForceMax = 80.0f;
    p.wallFeelerLength = 3.0f;
    RequestAnim(npc, kAnimMove);
    HandParams(npc);
    if (zICompSteering* s = SteerOf(npc))
    {
        s->SetRepeller(zNPCThief_PlayerEnt());
    }
    zCompLogicThief* l = Logic();
    const xMat4x3* m = l ? ObjMat(l->attractor) : nullptr;
    // Both headings are kept from the start of the run, so that Update can turn the object by as
    // much as the thief has turned since.
    initialObjYaw = m ? YawOf(m->at) : 0.0f;
    zICompNPCEntity* ent = EntOf(npc);
    initialNPCYaw = ent ? YawOf(ent->GetFrameMat()->at) : 0.0f;
    hidingPointActive = 0;
    hideCirclesGroup = FindHideCirclesGroup(npc);
}

void zThiefRunAway::Update(zNPCBase* npc, f32 dt)
{
    // Runs before the speed is chosen, because it may restart the burst timer, and the new burst
    // should count in this very update.
    UpdateHideBehavior(npc);
    // Written straight into the shared block, without handing it to the steering again.
    gThiefSteeringParams.maxSpeed = burstTimer < kBurstTime ? kBurstSpeed : kTiredSpeed;
    Steer(npc, dt);
    zICompNPCEntity* ent = EntOf(npc);
    zCompLogicThief* l = Logic();
    if (ent && l && l->attractor)
    {
        xVec3 offset;
        ent->RotateNPCLocalToWorld(offset, gThiefPickUpObjOffset);
        xMat3x3 rot;
        // The object keeps its own heading plus the thief's turn: with an object at 0.5 and a
        // thief who went from 1.0 to 1.6, it comes to 1.1. This follows Steer so that the object
        // is placed by where he now stands and does not trail behind.
        xMat3x3Euler(&rot, initialObjYaw + YawOf(ent->GetFrameMat()->at) - initialNPCYaw, 0.0f, 0.0f);
        PlaceObj(l->attractor, rot, ent->GetPosition() + offset);
    }
    if (playerTagSuccessful)
    {
        SwitchState(eThiefState_Drop);
    }
    burstTimer += dt;
    hideUpdateTimer -= dt;
}

void zThiefRunAway::UpdateHideBehavior(zNPCBase* npc)
{
    zICompNPCEntity* ent = EntOf(npc);
    xVec3 player;
    // A new burst needs both a player close by and a timer past 20, so after 5 fast seconds come
    // at least 15 slow ones, even with the player at his heels.
    if (ent && zNPCFirstPlayerPos(&player) && ent->GetDistance2(&player) < kPlayerNear2 && burstTimer > kBurstAgain)
    {
        burstTimer = 0.0f;
    }
    // Resume leaves the timer at 0, so the first update picks a hiding place at once; later picks
    // come about a second apart.
    if (hideUpdateTimer <= 0.0f)
    {
        hideUpdateTimer = 1.0f;
        UpdateHidePoint(npc);
    }
    if (zICompSteering* s = SteerOf(npc))
    {
        // With no hiding place the attractor is cleared, and running from the player is what
        // remains. The pointer leads to a member of this state, so a new pick is written where it
        // already points.
        s->SetAttractorV(hidingPointActive ? &currentHidePoint : nullptr);
    }
}

void zThiefRunAway::UpdateHidePoint(zNPCBase* npc)
{
    // Cleared before the search, so that a group whose places are all too near the player leaves
    // none chosen.
    hidingPointActive = 0;
    zICompNPCEntity* ent = EntOf(npc);
    xVec3 player;
    if (!hideCirclesGroup || !ent || !zNPCFirstPlayerPos(&player))
    {
        return;
    }
    f32 best = FLT_MAX;
    const u32 n = xGroupGetCount(hideCirclesGroup);
    for (u32 i = 0; i < n; i++)
    {
        const xMovePoint* mp = static_cast<const xMovePoint*>(xGroupGetItemPtr(hideCirclesGroup, i));
        if (!mp || !mp->pos)
        {
            continue;
        }
        const xVec3 m = *mp->pos;
        const f32 r = mp->asset ? mp->asset->arenaRadius : 0.0f;
        xVec3 away = {m.x - player.x, 0.0f, m.z - player.z};
        const f32 len = xsqrt(away.x * away.x + away.z * away.z);
        if (len > 0.00001f)
        {
            away *= 1.0f / len;
        }
        // The hiding place is the point of the circle's edge on the far side from the player. With
        // the player at the origin, a circle round (20, 0, 0) with radius 3 gives (23, 0, 0).
        const xVec3 c = m + away * r;
        // Places within 15 units of the player are no use for hiding: a circle round (10, 0, 0)
        // with radius 3 gives 13 and is skipped.
        if (c.Distance2(player) < kPlayerNear2)
        {
            continue;
        }
        // Among the places that are left, the one nearest to the thief wins.
        const f32 d2 = c.Distance2(ent->GetPosition());
        if (d2 < best)
        {
            best = d2;
            currentHidePoint = c;
            hidingPointActive = 1;
        }
    }
}

xGroup* zThiefRunAway::FindHideCirclesGroup(zNPCBase* npc)
{
    const zNPCAssetThief* a = Logic() ? Logic()->Asset() : nullptr;
    const u32 id = a ? a->kindData[2] : 0;
    if (id == 0)
    {
        xFAIL("Thief NPC %s has no hideCirclesGroup attached to it. He will just run away from player.", NameOf(npc));
        return nullptr;
    }
    xBase* b = zSceneFindObject(id);
    if (!b || b->baseType != eBaseTypeGroup)
    {
        xFAIL("The hide circles attached to the thief NPC %s is not valid! Ignoring it.", NameOf(npc));
        return nullptr;
    }
    xGroup* g = reinterpret_cast<xGroup*>(b);
    // A single wrong item rejects the whole group, because UpdateHidePoint casts the items to move
    // points without looking at their type. The loop still runs on, so each wrong item is
    // reported.
    bool ok = true;
    const u32 n = xGroupGetCount(g);
    for (u32 i = 0; i < n; i++)
    {
        const xBase* item = static_cast<const xBase*>(xGroupGetItemPtr(g, i));
        if (!item || item->baseType != eBaseTypeMovePoint)
        {
            xFAIL("The hiding circles group for this thief NPC %s contains a non move point.", NameOf(npc));
            ok = false;
        }
    }
    return ok ? g : nullptr;
}

void zThiefDrop::Resume(zNPCBase* npc)
{
    stateTime = 0.0f;
    zCompSteeringBasicParams& p = gThiefSteeringParams;
    p.SetDefaults();
    p.maxSpeed = 12.0f;
    // Nothing is sought here; he backs away from the object, with a flee radius of 40, so that it
    // can fall clear of him.
    p.seekMultiplier = 0.0f;
    p.fleeMultiplier = 1.0f;
    p.fleeRadius = 40.0f;
    p.sphereAvoidenceMultiplier = 3.0f;
    p.sphereAvoidenceRange = 8.0f;
    p.sphereAvoidenceBreakRatio = 0.0f;
    p.wanderMultiplier = 1.0f;
    p.wallAvoidenceMultiplier = 5.0f;
    p.wallAvoidenceForceMax = 80.0f;
    p.wallFeelerLength = 3.0f;
    RequestAnim(npc, kAnimMove);
    HandParams(npc);
    zCompLogicThief* l = Logic();
    AimAtObj(npc, l ? l->attractor : nullptr, true);
    if (l && l->attractor)
    {
        l->attractor->Drop();
        // The object is no longer his, and since this state is not one of those Detached checks, a
        // thief removed from now on does not drop it a second time.
        l->objectUnderControl = 0;
    }
}

void zThiefDrop::Update(zNPCBase* npc, f32 dt)
{
    // Let go right over its head, the object may come to rest on the
    // thief itself: it falls again until the thief has left from under it.
    zCompLogicThief* l = Logic();
    zICompNPCEntity* ent = EntOf(npc);
    if (l && l->attractor && ent && l->attractor->driver == ent)
    {
        l->attractor->Drop();
    }
    Steer(npc, dt);
    stateTime += dt;
    // After a second of backing off he stops and is confused.
    if (stateTime > kDropTime)
    {
        SwitchState(eThiefState_Confused);
    }
}

void zThiefConfused::Resume(zNPCBase* npc)
{
    stateTime = 0.0f;
    RequestAnim(npc, kAnimStun);
}

void zThiefConfused::Update(zNPCBase*, f32 dt)
{
    if (zCompLogicThief* l = Logic())
    {
        // Steering is not applied in this state, so the speed he still has from the drop must be
        // braked away here.
        l->StopNPC(20.0f, dt);
    }
    stateTime += dt;
    if (stateTime > kConfusedTime)
    {
        // Goes straight to the chase, without the patrol or the alert, so the thief tries for the
        // same object again after 5 seconds.
        SwitchState(eThiefState_Chase);
    }
}

// ---------------------------------------------------------------------------
// Logic

const zNPCAssetThief* zCompLogicThief::Asset() const
{
    const zNPCAssetMIBS* a = owner ? owner->GetNPCAsset() : nullptr;
    // Without this size test, an asset too short for a thief would be read past its end.
    return a && owner->GetNPCAssetSize() >= sizeof(zNPCAssetThief) ? reinterpret_cast<const zNPCAssetThief*>(a)
                                                                   : nullptr;
}

void zCompLogicThief::Attached()
{
    // The object counts as being in its place at first, which makes the patrol wait until the
    // player takes it.
    objectUnderControl = 1;
    acc = oldAcc = {0.0f, 0.0f, 0.0f};
    attractor = nullptr;
    const zNPCAssetThief* a = Asset();
    const u32 id = a ? a->kindData[1] : 0;
    if (id == 0)
    {
        xFAIL("Thief NPC %s has no attractor attached to it. He will just wander.", NameOf(owner));
    }
    else
    {
        // Only a carryable object can be carried off: anything else leaves
        // the thief without one.
        xBase* b = zSceneFindObject(id);
        attractor = b ? zCarryableObject::From(b) : nullptr;
        if (!attractor)
        {
            xFAIL("Thief NPC %s has no attractor attached to it. He will just wander.", NameOf(owner));
        }
    }
    // The base class runs last, so the object and the flag are ready for whatever it starts.
    zCompStateMachine::Attached();
}

void zCompLogicThief::AllAttached()
{
    if (zICompNPCEntity* e = EntOf(owner))
    {
        // Taken here and not in Attached, because the position comes from another component, which
        // must be attached first.
        zoneCenter = e->GetPosition();
    }
    zCompStateMachine::AllAttached();
}

void zCompLogicThief::Detached()
{
    const s32 s = GetCurrentStateEnum();
    // Only in these two states does the thief hold the object; in the others a drop could disturb
    // an object lying free or carried by the player. The state is read before the base class
    // detaches.
    if ((s == eThiefState_RunAway || s == eThiefState_PickUp) && attractor)
    {
        attractor->Drop();
        objectUnderControl = 0;
    }
    zCompStateMachine::Detached();
}

void zCompLogicThief::NPCGetsDamage(const zCombatDamageInfo&)
{
    // The state number is checked before the cast, as only this state has the flag. A hit at any
    // other time is ignored here.
    if (GetCurrentStateEnum() == eThiefState_RunAway)
    {
        static_cast<zThiefRunAway*>(GetCurrentState())->PlayerTagSuccessful();
    }
}

void zCompLogicThief::NPCGivesDamage(xEnt*, const zCombatDamageInfo&)
{
    if (GetCurrentStateEnum() == eThiefState_TagPlayer)
    {
        static_cast<zThiefTagPlayer*>(GetCurrentState())->TagSuccessful();
    }
}

void zCompLogicThief::StopNPC(f32 decel, f32 dt)
{
    zICompNPCEntity* ent = EntOf(owner);
    if (!ent)
    {
        return;
    }
    xEntFrame* f = ent->GetFrame();
    const xVec3 u = f->oldvel;
    const f32 s = xsqrt(u.length2());
    // Practically at rest already; this also keeps the division by the speed below from failing.
    if (s < 0.00001f)
    {
        return;
    }
    // He would stop within this update, so the speed is set to zero outright: at speed 0.2 and a
    // deceleration of 20 that takes 0.01 seconds. Braking for a whole longer update would push him
    // backwards.
    if (s / decel < dt)
    {
        f->vel = {0.0f, 0.0f, 0.0f};
        acc = {0.0f, 0.0f, 0.0f};
        oldAcc = acc;
        return;
    }
    // Brakes against the direction of travel with the full deceleration: a speed of 4 with decel
    // 20 and dt 0.05 becomes 3.
    acc = u * (-decel / s);
    f->vel = u + acc * dt;
    oldAcc = acc;
}

void zCompLogicThief::AddStaticTweaks()
{
    gThiefSteeringParams.AddTweaks("NPC|Thief");
}

// ---------------------------------------------------------------------------
// NPC

xAnimTable* zNPCThief::CreateAnimTable(xAnimTable* table)
{
    struct Row
    {
        const char* name;
        u32 flags;
        u32 userFlags;
    };
    // The attack alone carries the combat flag. Its name is also hashed in InitCombatDamage, so
    // both have to keep using the same constant.
    static const Row rows[] = {
        {kAnimAttack, 0, k_ZCOMBAT_STATE_STARTS_ATTACK},
        {kAnimIdle, 0x10, 0},
        {kAnimMove, 0x10, 0},
        {kAnimMoveAlert, 0x10, 0},
        {kAnimNotice, 0, 0},
        {kAnimStun, 0x10, 0},
    };
    for (const Row& r : rows)
    {
        xAnimTableNewState(table, r.name, r.flags, r.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
    }
    return zICompLogic::CreateAnimTable(table);
}

void zNPCThief::InitCombatDamage()
{
    zCombatAttack& a = sThiefCombatAttack;
    // Starts from a fresh value, so that calling this again leaves nothing behind from before.
    a = zCombatAttack{};
    a.state = xStrHash(kAnimAttack);
    a.attackStart = 0.0f;
    a.attackEnd = 10.0f;
    a.attackRadius = 1.0f;
    a.hitBones[0].bone = 8;
    a.hitBones[0].boneOffset = {0.0f, 0.0f, 0.0f};
    // The hit takes no health; its effect is the knockback, with 10 away from the thief and 1
    // upwards.
    a.damage = 0;
    a.source = zHS_KNOCKBACK;
    a.velocityUp = 1.0f;
    a.velocityAway = 10.0f;
}

void zNPCThief::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    const std::string path = std::string(prefix ? prefix : "") + "|Debug";
    xDebugAddTweak(path.c_str(), &sDebugTweak, 0, 10, nullptr, nullptr, 2);
#else
    (void)prefix;
#endif
}

bool zNPCThief::Activate()
{
    // The shared blocks are filled before the components are attached, because their addresses go
    // along with the attach calls.
    gThiefEntParameters.boundScale = 0.5f;
    gThiefCombatParams.hierarchy = sThiefCharacterBounds;
    gThiefCombatParams.masterRadius = 2.0f;
    gThiefCombatParams.attackTableStates = &sThiefCombatAttack;
    gThiefCombatParams.stateCount = 1;
    const bool base = AttachLogicEntitySteering<LogicPool, EntityPool, SteeringPool>(&gThiefEntParameters);
    npcCombatComp = base ? CombatPool::AttachComponent(this, &gThiefCombatParams) : nullptr;
    // The combat component is attached only when logic, entity and steering all succeeded, so this
    // one pointer answers for the whole set.
    return ActivationDone(npcCombatComp != nullptr);
}

void zNPCThief::Deactivate()
{
    DetachAllComponents();
}

void zNPCThief::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

void zNPCThief::Render()
{
    RenderEntityAndDebug();
}
