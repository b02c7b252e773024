/*
 * Runs the guards of a heist: where they walk, what they notice and what hides a target from them.
 * Events put a guard into a state such as patrol, alert, catching or distraction, and the update
 * of each frame acts on that state. Guards that are component NPCs get their movement as events
 * and are watched for arrival, while plain entities are moved here step by step. The sight test
 * asks the manager whether a view blocker covers the target. Guards and blockers take array
 * indices when constructed and fill the arrays on scene entry, so construction has to be complete
 * by then.
 */
#include "zHeistNPCDetector.h"

#include "xDebug.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath.h"
#include "xMovePoint.h"
#include "xRand.h"
#include "zBase.h"
#include "zDestructible.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHeistCommon.h"
#include "zHeistDistractionObject.h"
#include "zHeistGangMemberInterface.h"
#include "zHeistManager.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zPlatform.h"
#include "zPlayer.h"

#include <cmath>
#include <initializer_list>
#include <new>

// Guards and blockers each have their own pointer to the same manager. Init sets both and Exit
// clears both.
zHeistNPCDetectorEnemyInterfaceManager* zHeistNPCDetectorEnemyInterface::detectorEnemyInterfaceManager = nullptr;
zHeistNPCDetectorEnemyInterfaceManager* zHeistNPCDetectorViewBlocker::detectorEnemyInterfaceManager = nullptr;

namespace
{
constexpr f32 kDegToRad = 0.017453292f;
// A squared distance: a guard has arrived within 0.2 units of its point.
constexpr f32 kArriveDist2 = 0.04f;
// Also squared; a flat direction no longer than this gives no usable heading.
constexpr f32 kMinMove2 = 1e-5f;
// The number of steps across a cone; with both edges drawn this makes 17 lines.
constexpr s32 kConeLines = 16;

xVec3 Sub(const xVec3& a, const xVec3& b)
{
    xVec3 d = a;
    d -= b;
    return d;
}

// Squared distance in the ground plane, ignoring height. Callers compare it with squared radii and
// so need no root.
f32 FlatDist2(const xVec3& a, const xVec3& b)
{
    const f32 dx = a.x - b.x;
    const f32 dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The speed travels as the first event parameter and the move point to go to as the widget.
void SendWithSpeed(xBase* to, u32 event, f32 speed, xBase* widget)
{
    const f32 params[4] = {speed, 0.0f, 0.0f, 0.0f};
    zEntEvent(nullptr, 0, to, event, params, widget, 0, FE_NO);
}

xMovePoint* FirstLink(const xMovePoint* p)
{
    return (p != nullptr && p->nodes != nullptr && xMovePointGetNumPoints(p) > 0) ? p->nodes[0] : nullptr;
}

bool IsPlayer(const xBase* b)
{
    return b != nullptr && b->baseType == eBaseTypePlayer;
}
} // namespace

// ---- detector ----------------------------------------------------------------------

void zHeistNPCDetectorEnemyInterface::Init(void* record, xDynAsset* asset, u32 size)
{
    // As with the paths, a bad asset leaves an object with id and type. HandleEvent stops at the
    // null npcAsset, and no index is taken from the manager.
    if (!xDynAssetCheck<zHeistNPCDetectorEnemyInterfaceAsset>(asset, size))
    {
        zHeistNPCDetectorEnemyInterface* d = new (record) zHeistNPCDetectorEnemyInterface(nullptr);
        d->id = asset != nullptr ? asset->base.id : 0;
        d->baseType = eBaseTypeHeistNPCDetectorInterface;
        return;
    }
    new (record) zHeistNPCDetectorEnemyInterface(reinterpret_cast<zHeistNPCDetectorEnemyInterfaceAsset*>(asset));
}

zHeistNPCDetectorEnemyInterface::zHeistNPCDetectorEnemyInterface(zHeistNPCDetectorEnemyInterfaceAsset* a) : npcAsset(a)
{
    eventFunc = EventCB;
    if (a == nullptr)
    {
        baseFlags = 0;
        linkCount = 0;
        link = nullptr;
        // The member would otherwise let an inert guard count as watching.
        detectionEnabled = 0;
        return;
    }
    xBaseInit(this, &a->head.base);
    baseType = eBaseTypeHeistNPCDetectorInterface;
    eventFunc = EventCB;
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    if (detectorEnemyInterfaceManager == nullptr)
    {
        zHeistManager::Create();
    }
    xASSERTMSG(detectorEnemyInterfaceManager, "detectorEnemyInterfaceManager");
    interfaceArrayIdx =
        detectorEnemyInterfaceManager != nullptr ? detectorEnemyInterfaceManager->AddToInterfaceCount() : -1;
    currentPoint = 0;
    detectedObj = nullptr;
    distractor = nullptr;
    detectionEnabled = 1;
    // The asset gives full opening angles in degrees. They are kept in radians and halved where
    // they are used: 90 becomes about 1.571, which is 45 degrees to either side.
    detectionFOV = a->detectionFOV * kDegToRad;
    alertFOV = a->alertFOV * kDegToRad;
    // Says just that a starting point is named. BuildPatrolRoute takes it back if the point cannot
    // be found.
    hasPatrolRoute = a->startingMovePointId != 0 ? 1 : 0;
    detectionState = hasPatrolRoute ? eHeistDetectPatrolForward : eHeistDetectStanding;
    // The three parts add up to 255, so the colours differ in hue but not in sum. The first is at
    // most 254, which keeps the next divisor at 1 or more. With 100 for red, green is at most 154
    // and blue gets the rest.
    const u32 r = xrand_RandomInt32() % 255;
    const u32 g = xrand_RandomInt32() % (255 - r);
    safeAreaColor = xColor_tag{u8(r), u8(g), u8(255 - r - g), 255};
}

s32 zHeistNPCDetectorEnemyInterface::EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget,
                                             u32)
{
    xASSERTMSG(to, "npcInt");
    if (to == nullptr || to->baseType != eBaseTypeHeistNPCDetectorInterface)
    {
        xASSERTMSG(to == nullptr, "npcInt->baseType == eBaseTypeHeistNPCDetectorInterface");
        return 1;
    }
    return static_cast<zHeistNPCDetectorEnemyInterface*>(to)->HandleEvent(from, event, params, paramWidget);
}

s32 zHeistNPCDetectorEnemyInterface::HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget)
{
    if (npcAsset == nullptr)
    {
        return 1;
    }
    // Handled before the test for objBase, because SceneEnter is what finds the guard and sets it.
    if (event == eEventSceneEnter)
    {
        SceneEnter();
        return 1;
    }
    if (objBase == nullptr)
    {
        // Without its guard the interface is inert.
        return 1;
    }
    zNPCBase* npc = GetNPCBase();
    switch (event)
    {
    case eEventDetected:
        // A gang member must name the move point where the guard is to catch it. Without that
        // point the event changes nothing.
        if (from != nullptr && from->baseType == eBaseTypeHeistGangMemberInterface)
        {
            xASSERTMSG(paramWidget, "toParamWidget");
            const bool point = paramWidget != nullptr && paramWidget->baseType == eBaseTypeMovePoint;
            xASSERTMSG(point, "toParamWidget->baseType == eBaseTypeMovePoint");
            if (!point)
            {
                break;
            }
            detectionState = eHeistDetectGoingToCatch;
            destinationPoint = static_cast<xMovePoint*>(paramWidget);
            if (npc != nullptr)
            {
                // The patrol is stopped before the new order is sent. A guard that is a plain
                // entity gets no order; Update walks it to destinationPoint.
                zEntEvent(npc, eEventStop);
                SendWithSpeed(npc, eEventNPCMoveTo, npcAsset->speed, destinationPoint);
            }
            detectedObj = from;
        }
        else
        {
            xASSERTMSG(IsPlayer(from), "from && from->baseType == eBaseTypePlayer");
            if (!IsPlayer(from))
            {
                break;
            }
            detectedObj = from;
            detectionState = eHeistDetectPlayerDetected;
            // A guard without a route is standing already and needs no stop.
            if (npc != nullptr && hasPatrolRoute)
            {
                zEntEvent(npc, eEventStop);
            }
        }
        break;
    case eEventAlerted:
        // Any sender is accepted here, but TargetPosition can follow only a player or a gang
        // member; with another target the next Update pacifies the guard.
        if (npc != nullptr && hasPatrolRoute)
        {
            zEntEvent(npc, eEventStop);
        }
        detectionState = eHeistDetectAlerted;
        detectedObj = from;
        break;
    case eEventAlertedFromDetected:
        // No stop is sent, since the guard was halted when it detected its target.
        detectionState = eHeistDetectAlerted;
        detectedObj = from;
        break;
    case eEventPacified:
        detectedObj = nullptr;
        BackToPatrol();
        break;
    case eEventDistracted:
    {
        // A guard already busy with a distraction ignores a second one, so its timer and
        // destination are not replaced.
        if (detectionState == eHeistDetectGoingToDistraction || detectionState == eHeistDetectDistracted)
        {
            break;
        }
        xASSERTMSG(from, "from");
        xASSERTMSG(params, "toParam");
        const bool point = paramWidget != nullptr && paramWidget->baseType == eBaseTypeMovePoint;
        xASSERTMSG(point, "toParamWidget->baseType == eBaseTypeMovePoint");
        if (!point)
        {
            break;
        }
        // The cast is valid only for this type. A distraction from another sender still works, but
        // there is no object to stop when it ends.
        if (from != nullptr && from->baseType == eBaseTypeDistractionPoint)
        {
            distractor = static_cast<zHeistDistractionObject*>(static_cast<zInteraction*>(from));
        }
        // The first parameter is the length in seconds. It starts to run down when the guard
        // arrives, not now. Without parameters it is 0, and the distraction ends on the first
        // frame with a positive dt.
        distractTimer = params != nullptr ? params[0] : 0.0f;
        if (detectedObj != nullptr)
        {
            // A caught gang member goes free.
            zEntEvent(this, detectedObj, eEventDistracted);
            detectedObj = nullptr;
        }
        zEntEvent(this, objBase, eEventStop);
        detectionState = eHeistDetectGoingToDistraction;
        destinationPoint = static_cast<xMovePoint*>(paramWidget);
        if (npc != nullptr)
        {
            zEntEvent(npc, eEventStop);
            SendWithSpeed(npc, eEventNPCMoveTo, npcAsset->speed, destinationPoint);
        }
        break;
    }
    case eEventDetectionEnable:
        detectionEnabled = 1;
        break;
    case eEventDetectionDisable:
        // Affects no state by itself; a guard that holds a target drops it in its next Update.
        detectionEnabled = 0;
        break;
    default:
        break;
    }
    return 1;
}

void zHeistNPCDetectorEnemyInterface::SceneEnter()
{
    const char* name = zSceneGetName(id);
    if (npcAsset->objId == 0)
    {
        xFAIL("The npc detector interface \"%s\" doesn't have an npc object specified", name);
    }
    else
    {
        xBase* b = zSceneFindObject(npcAsset->objId);
        // A guard is an entity or a component NPC.
        if (b != nullptr && !(b->baseFlags & k_XBASE_IS_ENTITY) && zHeistAsComponentNPC(b) == nullptr)
        {
            b = nullptr;
        }
        objBase = b;
        xASSERTMSG(objBase, "The npc detector interface \"%s\" can't find its npc detector object (ID=0x%08x)", name,
                   npcAsset->objId);
    }
    if (detectorEnemyInterfaceManager != nullptr)
    {
        // Registers even when the guard was not found, so the slot is filled and the manager finds
        // an inert interface there.
        detectorEnemyInterfaceManager->RegisterInterface(this);
    }
    if (hasPatrolRoute)
    {
        // Comes after the guard has been looked up, because a component NPC is sent on patrol as
        // soon as the route is built.
        BuildPatrolRoute();
    }
}

xEnt* zHeistNPCDetectorEnemyInterface::GetEnt() const
{
    // A component NPC is not an entity itself but holds one.
    if (zNPCBase* npc = zHeistAsComponentNPC(objBase))
    {
        return npc->GetEntityComponent();
    }
    return static_cast<xEnt*>(objBase);
}

zNPCBase* zHeistNPCDetectorEnemyInterface::GetNPCBase() const
{
    // Null for a guard that is a plain entity; callers take this as the sign to move it
    // themselves.
    return zHeistAsComponentNPC(objBase);
}

// Collects the route in a fixed local buffer first, since its length is unknown, and then copies
// it to an array of the exact size. If there is no starting point or no memory, the guard falls
// back to standing.
void zHeistNPCDetectorEnemyInterface::BuildPatrolRoute()
{
    const char* name = zSceneGetName(id);
    xMovePoint* first = nullptr;
    if (npcAsset->startingMovePointId == 0)
    {
        xFAIL("The npc detector interface \"%s\" doesn't have a starting move point specified", name);
    }
    else if ((first = zHeistFindMovePoint(npcAsset->startingMovePointId)) == nullptr)
    {
        xFAIL("The npc detector interface \"%s\" can't find its starting move point (ID=0x%08x)", name,
              npcAsset->startingMovePointId);
    }
    if (first == nullptr)
    {
        hasPatrolRoute = 0;
        detectionState = eHeistDetectStanding;
        return;
    }
    // The route: first links from the starting point until a point
    // without links, the start again (a closed loop), a point listed
    // already (a loop that skips the start) or the buffer's end.
    xMovePoint* buffer[k_HEIST_PATROL_MAX];
    s32 n = 0;
    buffer[n++] = first;
    for (xMovePoint* p = FirstLink(first); p != nullptr && p != first; p = FirstLink(p))
    {
        bool listed = false;
        for (s32 k = 0; k < n && !listed; k++)
        {
            listed = buffer[k] == p;
        }
        // For links A, B, C and back to B the route is A, B, C. Its last point does not lead to A,
        // so the route is open and gets walked to and fro.
        if (listed)
        {
            break;
        }
        if (n >= k_HEIST_PATROL_MAX)
        {
            xFAIL("numPatrolPoints < 128");
            break;
        }
        buffer[n++] = p;
    }
    numPatrolPoints = n;
    patrolRoute = zHeistNewArray<xMovePoint*>(n);
    if (patrolRoute == nullptr)
    {
        numPatrolPoints = 0;
        hasPatrolRoute = 0;
        detectionState = eHeistDetectStanding;
        return;
    }
    for (s32 i = 0; i < n; i++)
    {
        patrolRoute[i] = buffer[i];
    }
    // A component NPC patrols by itself from this event on; a plain entity is walked along the
    // route by Update.
    if (zNPCBase* npc = GetNPCBase())
    {
        SendWithSpeed(npc, eEventNPCPatrol, npcAsset->speed, patrolRoute[0]);
    }
}

bool zHeistNPCDetectorEnemyInterface::ClosedRoute() const
{
    // The count is tested first because the route may not exist. A single point that links to
    // itself is closed too.
    return numPatrolPoints > 0 && FirstLink(patrolRoute[numPatrolPoints - 1]) == patrolRoute[0];
}

// Moves currentPoint one place on and turns round at the ends of an open route. Four points give
// 0, 1, 2, 3, 2, 1, 0, 1 when open and 0, 1, 2, 3, 0 when closed.
s32 zHeistNPCDetectorEnemyInterface::NextPatrolPoint()
{
    if (numPatrolPoints <= 1)
    {
        // A one-point route: the guard stands at its point.
        currentPoint = 0;
        return currentPoint;
    }
    const s32 last = numPatrolPoints - 1;
    if (detectionState == eHeistDetectPatrolForward)
    {
        if (currentPoint >= last)
        {
            if (ClosedRoute())
            {
                currentPoint = 0;
            }
            else
            {
                detectionState = eHeistDetectPatrolBackward;
                // The last point was just reached, so the way back starts one before it. With at
                // least two points this is not negative.
                currentPoint = last - 1;
            }
        }
        else
        {
            currentPoint++;
        }
    }
    else if (detectionState == eHeistDetectPatrolBackward)
    {
        if (currentPoint > 0)
        {
            currentPoint--;
        }
        else if (ClosedRoute())
        {
            currentPoint = last;
        }
        else
        {
            detectionState = eHeistDetectPatrolForward;
            currentPoint = 1;
        }
    }
    else
    {
        // In the other states there is no direction to step in. The result is 0, and currentPoint
        // keeps its place for when the patrol resumes.
        xFAIL("0 &&\"Attempting to get a patrol point when not patrolling\"");
        return 0;
    }
    return currentPoint;
}

// Grades what the guard sees of a position: nothing, enough to be alerted, or a full detection.
// The wide alert cone is tested first and rules out most work; the blockers, which need a loop,
// come after it, and the narrow detection cone decides last.
s32 zHeistNPCDetectorEnemyInterface::Detect(const xVec3* pos)
{
    // Both conditions must hold because a target outside the alert cone is refused before the
    // detection cone is looked at.
    xASSERTMSG(npcAsset->detectionRadius <= npcAsset->alertRadius,
               "npcAsset->detectionRadius <= npcAsset->alertRadius");
    xASSERTMSG(detectionFOV <= alertFOV, "detectionFOV <= alertFOV");
    const xEnt* ent = GetEnt();
    if (ent == nullptr || pos == nullptr)
    {
        return eHeistNotSeen;
    }
    const xVec3 e = zHeistEntPos(ent);
    // The height band is measured from the guard's position, and both of its limits still count as
    // visible.
    if (pos->y < e.y - npcAsset->detectBelowDist || pos->y > e.y + npcAsset->detectionHeight)
    {
        return eHeistNotSeen;
    }
    // The target is brought to the guard's height, so distance and angle are judged in the ground
    // plane.
    const xVec3 t{pos->x, e.y, pos->z};
    const f32 dist2 = FlatDist2(t, e);
    if (dist2 >= npcAsset->alertRadius * npcAsset->alertRadius)
    {
        return eHeistNotSeen;
    }
    xVec3 d = Sub(t, e);
    // A target exactly on the guard has no direction; the z axis is used, and the guard's facing
    // then decides.
    d.safe_normalize(xVec3::m_UnitAxisZ);
    const xVec3 f = zHeistEntFacing(ent);
    const f32 fd = f.dot(d);
    // The dot product is the cosine of the angle off the facing, and it falls as the angle grows.
    // With a 90 degree alert angle the limit is cos 45, about 0.707; a target 60 degrees off gives
    // 0.5 and is not seen.
    if (fd <= std::cos(alertFOV * 0.5f))
    {
        return eHeistNotSeen;
    }
    if (detectorEnemyInterfaceManager != nullptr && detectorEnemyInterfaceManager->IsBlocked(&e, pos))
    {
        return eHeistNotSeen;
    }
    // With radii 5 and 10 a target 7 units away gives 49 against 25: inside the alert range but
    // too far for detection.
    if (dist2 >= npcAsset->detectionRadius * npcAsset->detectionRadius)
    {
        return eHeistAlerted;
    }
    // Near enough, but outside the narrower angle, still gives an alert.
    return fd >= std::cos(detectionFOV * 0.5f) ? eHeistDetected : eHeistAlerted;
}

// Marks a blocker as viewed when its position lies in the guard's alert cone. Unlike Detect, this
// measures from the centre of the guard and includes height in distance and angle.
void zHeistNPCDetectorEnemyInterface::ShowViewBlockerSafeAreas(zHeistNPCDetectorViewBlocker* blocker)
{
    const xEnt* ent = GetEnt();
    if (ent == nullptr || blocker == nullptr)
    {
        return;
    }
    const xVec3 eye = zHeistEntCenter(ent);
    xVec3 d = Sub(blocker->GetLocation(), eye);
    if (d.length2() > npcAsset->alertRadius * npcAsset->alertRadius)
    {
        return;
    }
    d.safe_normalize(xVec3::m_UnitAxisZ);
    if (zHeistEntFacing(ent).dot(d) >= std::cos(alertFOV * 0.5f))
    {
        blocker->SetViewedFrom(&eye, &safeAreaColor);
    }
}

// Moves a plain entity one frame's step in a straight line, height included. True means it was
// already within 0.2 units when called, so the step that brings it there still returns false.
bool zHeistNPCDetectorEnemyInterface::WalkTo(const xVec3& target, f32 dt, bool face)
{
    xEnt* ent = GetEnt();
    xVec3 d = Sub(target, zHeistEntPos(ent));
    const f32 len2 = d.length2();
    if (len2 < kArriveDist2)
    {
        return true;
    }
    if (len2 <= kMinMove2)
    {
        xFAIL("facing.length2() > 1e-5f");
        return false;
    }
    const f32 len = std::sqrt(len2);
    f32 step = npcAsset->speed * dt;
    // The step is cut to the remaining distance: at speed 3 and dt 0.1 it would be 0.3, but with
    // 0.25 to go the guard moves 0.25 and does not overshoot.
    step = step < len ? step : len;
    d *= 1.0f / len;
    if (face)
    {
        // The heading is levelled so the guard does not tilt on a slope. A nearly vertical move
        // keeps the old heading.
        xVec3 flat{d.x, 0.0f, d.z};
        if (flat.length2() > kMinMove2)
        {
            flat.normalize();
            zHeistEntFace(ent, flat);
        }
    }
    d *= step;
    zHeistEntMove(ent, d);
    return false;
}

// Ends an alert or detection for both sides. The target is told first, while the pointer still
// names it; the event to the guard itself then sends it back to its patrol.
void zHeistNPCDetectorEnemyInterface::Pacify()
{
    if (detectedObj != nullptr)
    {
        zEntEvent(this, detectedObj, eEventPacified);
    }
    zEntEvent(detectedObj, this, eEventPacified);
    detectedObj = nullptr;
}

void zHeistNPCDetectorEnemyInterface::BackToPatrol()
{
    if (hasPatrolRoute && numPatrolPoints > 0)
    {
        if (zNPCBase* npc = GetNPCBase())
        {
            // A component NPC starts its route again from the first point. A plain entity goes on
            // towards currentPoint, which is not reset.
            SendWithSpeed(npc, eEventNPCPatrol, npcAsset->speed, patrolRoute[0]);
        }
        detectionState = eHeistDetectPatrolForward;
    }
    else
    {
        detectionState = eHeistDetectStanding;
    }
}

// False means there is nobody to follow, and the alerted and player-detected states then pacify
// the guard.
bool zHeistNPCDetectorEnemyInterface::TargetPosition(xVec3& out) const
{
    if (detectedObj == nullptr)
    {
        return false;
    }
    if (IsPlayer(detectedObj))
    {
        out = zHeistEntCenter(static_cast<xEnt*>(detectedObj));
        return true;
    }
    if (detectedObj->baseType == eBaseTypeHeistGangMemberInterface)
    {
        static_cast<zHeistGangMemberInterface*>(detectedObj)->GetLocation(&out);
        return true;
    }
    // The type decides which cast is valid, so an unknown target is reported and treated as lost.
    xFAIL("0 &&\"Unsupported detected obj.  This is a programming error\"");
    return false;
}

void zHeistNPCDetectorEnemyInterface::RenderCones()
{
#ifdef X_DEBUG
    const xEnt* ent = GetEnt();
    if (ent == nullptr || !npcAsset->renderFOVLines || !detectionEnabled)
    {
        return;
    }
    const xVec3 e = zHeistEntPos(ent);
    const xVec3 f = zHeistEntFacing(ent);
    // Measured from the z axis, which is why the lines below use the sine for x and the cosine for
    // z.
    const f32 base = std::atan2(f.x, f.z);
    auto cone = [&](f32 fovAngle, f32 radius) {
        for (f32 h : {0.0f, npcAsset->detectionHeight * 0.5f, npcAsset->detectionHeight})
        {
            for (s32 i = 0; i <= kConeLines; i++)
            {
                // Runs from half the angle on one side to half on the other. For 90 degrees in 16
                // steps the lines are 5.625 degrees apart.
                const f32 a = base - fovAngle * 0.5f + fovAngle * f32(i) / f32(kConeLines);
                xDrawLine(e.x, e.y + h, e.z, e.x + radius * std::sin(a), e.y + h, e.z + radius * std::cos(a));
            }
        }
    };
    xDrawSetColor(255, 255, 0, 255);
    cone(alertFOV, npcAsset->alertRadius);
    xDrawSetColor(255, 0, 0, 255);
    cone(detectionFOV, npcAsset->detectionRadius);
#endif
}

// One frame of the guard's state machine. Component NPCs move themselves, so for them this watches
// arrival, timers and sight; plain entities are also walked from here.
void zHeistNPCDetectorEnemyInterface::Update(f32 dt)
{
    if (Inert())
    {
        return;
    }
    RenderCones();
    xVec3 target{};
    // Read once before the switch, so both sight states judge the same position.
    const bool haveTarget = TargetPosition(target);
    const bool npc = GetNPCBase() != nullptr;
    switch (detectionState)
    {
    case eHeistDetectPatrolForward:
    case eHeistDetectPatrolBackward:
    {
        // A component NPC follows the route it was given by event, and without points there is
        // nowhere to walk.
        if (npc || numPatrolPoints <= 0)
        {
            break;
        }
        xMovePoint* p = patrolRoute[currentPoint];
        if (Sub(zHeistPointPos(p), zHeistEntPos(GetEnt())).length2() < kArriveDist2)
        {
            zEntEvent(GetEnt(), p, eEventArrive);
            if (numPatrolPoints == 1)
            {
                // A one-point route: stand at the point.
                break;
            }
            // The step may also turn the patrol direction round. The walk towards the new point
            // begins in the same frame.
            p = patrolRoute[NextPatrolPoint()];
        }
        WalkTo(zHeistPointPos(p), dt, true);
        break;
    }
    case eHeistDetectGoingToCatch:
    case eHeistDetectGoingToDistraction:
    {
        // Both states walk to destinationPoint in the same way and differ just in what follows the
        // arrival.
        const s32 next = detectionState == eHeistDetectGoingToCatch ? eHeistDetectAtCatch : eHeistDetectDistracted;
        // With nowhere to go, the guard counts as arrived at once.
        if (destinationPoint == nullptr)
        {
            detectionState = next;
            break;
        }
        const xVec3 dest = zHeistPointPos(destinationPoint);
        if (npc)
        {
            const xEnt* ent = GetEnt();
            // A component NPC has arrived when the point lies within its bounding sphere; 0.2
            // serves for other bounds.
            const f32 r = ent != nullptr && ent->bound.type == k_XBOUNDTYPE_SPHERE ? ent->bound.sph.r : 0.2f;
            if (Sub(dest, zHeistEntPos(ent)).length2() < r * r)
            {
                detectionState = next;
            }
        }
        else if (WalkTo(dest, dt, false))
        {
            // A plain entity announces its own arrival. On this walk it kept its old heading,
            // because WalkTo was told not to turn it.
            zEntEvent(GetEnt(), destinationPoint, eEventArrive);
            detectionState = next;
        }
        break;
    }
    case eHeistDetectDistracted:
        distractTimer -= dt;
        // The timer must fall below zero: 5 seconds at 0.5 a frame last 11 frames, since the tenth
        // leaves exactly 0.
        if (distractTimer < 0.0f)
        {
            if (distractor != nullptr)
            {
                // Stopped only while a player is still using it.
                if (distractor->interactingPlayer != nullptr)
                {
                    distractor->Stop();
                }
                distractor = nullptr;
            }
            // HandleEvent does nothing with this event; the change of state comes from
            // BackToPatrol.
            zEntEvent(this, eEventFinishedDistraction);
            BackToPatrol();
        }
        break;
    case eHeistDetectPlayerDetected:
        // The order matters: Detect is asked only when there is a target position to give it.
        if (!detectionEnabled || !haveTarget || Detect(&target) == eHeistNotSeen)
        {
            Pacify();
            break;
        }
        if (Detect(&target) == eHeistAlerted)
        {
            // The player slipped from detection to a mere alert. The player is the sender, so the
            // guard's handler stores the same target again; the second event tells the player.
            zEntEvent(detectedObj, this, eEventAlertedFromDetected);
            zEntEvent(detectedObj, detectedObj, eEventAlertedFromDetected);
        }
        break;
    case eHeistDetectAlerted:
    {
        if (!detectionEnabled || !haveTarget)
        {
            Pacify();
            break;
        }
        const s32 r = Detect(&target);
        if (r == eHeistNotSeen)
        {
            Pacify();
        }
        else if (r == eHeistDetected)
        {
            if (IsPlayer(detectedObj))
            {
                // The player must be the sender, because the guard's handler accepts a detection
                // from a player or a gang member and refuses others.
                zEntEvent(detectedObj, this, eEventDetected);
                zEntEvent(detectedObj, detectedObj, eEventDetected);
            }
            else
            {
                // A gang member is told first, with the guard as the widget. The guard stays
                // alerted until an eEventDetected from the gang member brings it a move point.
                zEntEvent(this, 0, detectedObj, eEventDetected, nullptr, this, 0, FE_NO);
            }
        }
        break;
    }
    // Standing guards and those at the catch point wait here for an event.
    default:
        break;
    }
}

// ---- view blocker ------------------------------------------------------------------

void zHeistNPCDetectorViewBlocker::Init(void* record, xDynAsset* asset, u32 size)
{
    // A rejected asset leaves a blocker that answers to its id but is switched off and takes no
    // index.
    if (!xDynAssetCheck<zHeistNPCDetectorViewBlockerAsset>(asset, size))
    {
        zHeistNPCDetectorViewBlocker* b = new (record) zHeistNPCDetectorViewBlocker(nullptr);
        b->id = asset != nullptr ? asset->base.id : 0;
        b->baseType = eBaseTypeHeistNPCDetectorViewBlocker;
        return;
    }
    new (record) zHeistNPCDetectorViewBlocker(reinterpret_cast<zHeistNPCDetectorViewBlockerAsset*>(asset));
}

zHeistNPCDetectorViewBlocker::zHeistNPCDetectorViewBlocker(zHeistNPCDetectorViewBlockerAsset* a) : blockerAsset(a)
{
    eventFunc = EventCB;
    if (a == nullptr)
    {
        baseFlags = 0;
        linkCount = 0;
        link = nullptr;
        isBlocking = 0;
        return;
    }
    xBaseInit(this, &a->head.base);
    baseType = eBaseTypeHeistNPCDetectorViewBlocker;
    eventFunc = EventCB;
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    // Looked up once at construction. A null result is kept, and CanBlock reports it when first
    // asked.
    blockerObject = zHeistFindEnt(a->blockerObjectId);
    if (detectorEnemyInterfaceManager == nullptr)
    {
        zHeistManager::Create();
    }
    xASSERTMSG(detectorEnemyInterfaceManager, "detectorEnemyInterfaceManager");
    viewBlockerArrayIdx =
        detectorEnemyInterfaceManager != nullptr ? detectorEnemyInterfaceManager->AddToViewBlockerCount() : -1;
    // A blocker starts switched on; events turn it off and on.
    isBlocking = 1;
    isViewed = 0;
}

s32 zHeistNPCDetectorViewBlocker::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to, "blocker");
    if (to == nullptr || to->baseType != eBaseTypeHeistNPCDetectorViewBlocker)
    {
        xASSERTMSG(to == nullptr, "blocker->baseType == eBaseTypeHeistNPCDetectorViewBlocker");
        return 1;
    }
    zHeistNPCDetectorViewBlocker* b = static_cast<zHeistNPCDetectorViewBlocker*>(to);
    if (b->blockerAsset == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventSceneEnter:
        b->SceneEnter();
        break;
    case eEventBlockerOn:
        b->isBlocking = 1;
        break;
    case eEventBlockerOff:
        b->isBlocking = 0;
        break;
    default:
        break;
    }
    return 1;
}

void zHeistNPCDetectorViewBlocker::SceneEnter()
{
    if (detectorEnemyInterfaceManager != nullptr)
    {
        detectorEnemyInterfaceManager->RegisterViewBlocker(this);
    }
}

// Combines the switch set by events with the condition of the object. Without an object the switch
// alone decides.
bool zHeistNPCDetectorViewBlocker::CanBlock()
{
    if (blockerObject == nullptr)
    {
        // Asked for each blocker in many sight tests, so the missing object is reported once and
        // not every frame.
        if (!reportedMissing)
        {
            reportedMissing = true;
            xFAIL("0 &&\"No blocker object\"");
        }
        return isBlocking;
    }
    // A destructible blocks only while it stands.
    if (blockerObject->baseType == eBaseTypePlatform)
    {
        // The casts rest on the type test above. A platform without a destructible part is treated
        // like any other object.
        const zDestructible* d = static_cast<const zPlatform*>(static_cast<const zEnt*>(blockerObject))->destructible;
        if (d != nullptr)
        {
            return isBlocking && d->active;
        }
    }
    return isBlocking;
}

void zHeistNPCDetectorViewBlocker::SetViewedFrom(const xVec3* eye, const xColor_tag* color)
{
    // Set before the checks and in all builds; the drawing below exists in development builds.
    isViewed = 1;
#ifdef X_DEBUG
    if (eye == nullptr || color == nullptr || !CanBlock())
    {
        return;
    }
    // The hidden area: between the two tangents from the eye to the
    // blocker's circle, out to the safe length beyond it, from the
    // blocker's height up to the safe height.
    const xVec3 b = GetLocation();
    const f32 r = GetBlockerRadius();
    const f32 far = r + GetSafeAreaLength();
    const f32 dx = b.x - eye->x;
    const f32 dz = b.z - eye->z;
    const f32 dist = std::sqrt(dx * dx + dz * dz);
    // From inside the circle there are no tangents, and the arcsine below would get a value above
    // 1.
    if (dist <= r || dist <= 0.0f)
    {
        return;
    }
    const f32 dir = std::atan2(dx, dz);
    // The angle between the line to the centre and a tangent. Radius 1 at distance 2 gives asin
    // 0.5, which is 30 degrees to either side.
    const f32 spread = std::asin(r / dist);
    xDrawSetColor(*color);
    for (f32 side : {-1.0f, 1.0f})
    {
        const f32 a = dir + side * spread;
        // The length of the tangent up to where it touches the circle, by Pythagoras: distance 2
        // and radius 1 give about 1.73.
        const f32 t = std::sqrt(dist * dist - r * r);
        const xVec3 p0{eye->x + t * std::sin(a), b.y, eye->z + t * std::cos(a)};
        const xVec3 p1{eye->x + (dist + far) * std::sin(a), b.y, eye->z + (dist + far) * std::cos(a)};
        for (f32 h : {0.0f, GetSafeAreaHeight()})
        {
            xDrawLine(p0.x, p0.y + h, p0.z, p1.x, p1.y + h, p1.z);
        }
        xDrawLine(p1.x, p1.y, p1.z, p1.x, p1.y + GetSafeAreaHeight(), p1.z);
    }
#else
    (void)eye;
    (void)color;
#endif
}

xVec3 zHeistNPCDetectorViewBlocker::GetLocation() const
{
    // Without an object the blocker sits at the origin.
    return blockerObject != nullptr ? zHeistEntPos(blockerObject) : xVec3{};
}

// ---- the manager -------------------------------------------------------------------

void zHeistNPCDetectorEnemyInterfaceManager::Init()
{
    // Counts restart before guards and blockers construct; the arrays wait for the first
    // registration, when the counts are final.
    interfaceCount = viewBlockerCount = 0;
    interfaceArray = nullptr;
    viewBlockerArray = nullptr;
    zHeistNPCDetectorEnemyInterface::detectorEnemyInterfaceManager = this;
    zHeistNPCDetectorViewBlocker::detectorEnemyInterfaceManager = this;
}

void zHeistNPCDetectorEnemyInterfaceManager::Exit()
{
    zHeistNPCDetectorEnemyInterface::detectorEnemyInterfaceManager = nullptr;
    zHeistNPCDetectorViewBlocker::detectorEnemyInterfaceManager = nullptr;
}

void zHeistNPCDetectorEnemyInterfaceManager::RegisterInterface(zHeistNPCDetectorEnemyInterface* d)
{
    if (d == nullptr)
    {
        return;
    }
    // Sized by the guards counted so far, so each guard must be constructed before the first
    // registers.
    if (interfaceArray == nullptr)
    {
        interfaceArray = zHeistNewArray<zHeistNPCDetectorEnemyInterface*>(interfaceCount);
    }
    InsertInterface(d, d->interfaceArrayIdx);
}

void zHeistNPCDetectorEnemyInterfaceManager::InsertInterface(zHeistNPCDetectorEnemyInterface* d, s32 idx)
{
    xASSERTMSG(interfaceArray, "interfaceArray");
    xASSERTMSG(idx < interfaceCount, "idx < interfaceCount");
    if (interfaceArray != nullptr && idx >= 0 && idx < interfaceCount)
    {
        interfaceArray[idx] = d;
    }
}

void zHeistNPCDetectorEnemyInterfaceManager::RegisterViewBlocker(zHeistNPCDetectorViewBlocker* b)
{
    if (b == nullptr)
    {
        return;
    }
    // The blocker array follows the same rule with its own count.
    if (viewBlockerArray == nullptr)
    {
        viewBlockerArray = zHeistNewArray<zHeistNPCDetectorViewBlocker*>(viewBlockerCount);
    }
    InsertViewBlocker(b, b->viewBlockerArrayIdx);
}

void zHeistNPCDetectorEnemyInterfaceManager::InsertViewBlocker(zHeistNPCDetectorViewBlocker* b, s32 idx)
{
    xASSERTMSG(viewBlockerArray, "viewBlockerArray");
    xASSERTMSG(idx < viewBlockerCount, "idx < viewBlockerCount");
    if (viewBlockerArray != nullptr && idx >= 0 && idx < viewBlockerCount)
    {
        viewBlockerArray[idx] = b;
    }
}

zHeistNPCDetectorEnemyInterface* zHeistNPCDetectorEnemyInterfaceManager::GetInterface(s32 idx) const
{
    // A bad index gives null just like an unfilled slot, so callers have one case to test.
    return (interfaceArray != nullptr && idx >= 0 && idx < interfaceCount) ? interfaceArray[idx] : nullptr;
}

zHeistNPCDetectorViewBlocker* zHeistNPCDetectorEnemyInterfaceManager::GetViewBlocker(s32 idx) const
{
    return (viewBlockerArray != nullptr && idx >= 0 && idx < viewBlockerCount) ? viewBlockerArray[idx] : nullptr;
}

// Guards go first, because they mark the blockers they view; the blockers' own update then follows
// with the marks of all guards in place.
void zHeistNPCDetectorEnemyInterfaceManager::Update(f32 dt)
{
    for (s32 i = 0; i < interfaceCount; i++)
    {
        zHeistNPCDetectorEnemyInterface* d = GetInterface(i);
        if (d == nullptr)
        {
            continue;
        }
        d->Update(dt);
        // A guard that is not watching marks no blocker.
        if (d->DetectionEnabled() && !d->Inert())
        {
            for (s32 k = 0; k < viewBlockerCount; k++)
            {
                d->ShowViewBlockerSafeAreas(GetViewBlocker(k));
            }
        }
    }
    for (s32 k = 0; k < viewBlockerCount; k++)
    {
        if (zHeistNPCDetectorViewBlocker* b = GetViewBlocker(k))
        {
            b->Update(dt);
        }
    }
}

void zHeistNPCDetectorEnemyInterfaceManager::RenderOverlays()
{
    for (s32 i = 0; i < interfaceCount; i++)
    {
        if (zHeistNPCDetectorEnemyInterface* d = GetInterface(i))
        {
            d->RenderOverlay();
        }
    }
    for (s32 k = 0; k < viewBlockerCount; k++)
    {
        if (zHeistNPCDetectorViewBlocker* b = GetViewBlocker(k))
        {
            b->RenderOverlay();
        }
    }
}

// True when at least one active blocker hides the point to from the point from. A blocker must
// pass four tests: no farther away than the target, near enough to the line of sight, near enough
// to the target, and tall enough.
bool zHeistNPCDetectorEnemyInterfaceManager::IsBlocked(const xVec3* from, const xVec3* to)
{
    if (from == nullptr || to == nullptr)
    {
        return false;
    }
    const f32 target2 = FlatDist2(*to, *from);
    for (s32 k = 0; k < viewBlockerCount; k++)
    {
        zHeistNPCDetectorViewBlocker* blk = GetViewBlocker(k);
        if (blk == nullptr || !blk->CanBlock())
        {
            continue;
        }
        const xVec3 b = blk->GetLocation();
        const f32 r = blk->GetBlockerRadius();
        // Compared by centre in the ground plane; a blocker beyond the target cannot cover it.
        if (FlatDist2(b, *from) > target2)
        {
            continue;
        }
        // Distance from b to the line through from and to, in the ground
        // plane.
        const f32 lx = to->x - from->x;
        const f32 lz = to->z - from->z;
        const f32 len = std::sqrt(lx * lx + lz * lz);
        const f32 bx = b.x - from->x;
        const f32 bz = b.z - from->z;
        // The cross product divided by the length is the distance from the line. From (0,0) to
        // (10,0) in x and z, a blocker at (5,1) gives 10 / 10 = 1, so a radius of 1.5 meets the
        // line. With both points at one place the plain distance is used, which avoids dividing by
        // zero.
        const f32 lineDist = len > 0.0f ? std::fabs(bx * lz - bz * lx) / len : std::sqrt(bx * bx + bz * bz);
        if (lineDist > r)
        {
            continue;
        }
        // Cover reaches a limited way past the blocker. In the same example a safe length of 4
        // gives a reach of 5.5; the target's squared distance is 26 against 30.25, so it is
        // covered.
        const f32 reach = r + blk->GetSafeAreaLength();
        if (FlatDist2(b, *to) > reach * reach)
        {
            continue;
        }
        // Both height limits are exclusive: the target must be above the blocker's position and
        // below the top of its safe area.
        if (b.y < to->y && to->y < b.y + blk->GetSafeAreaHeight())
        {
            return true;
        }
    }
    return false;
}
