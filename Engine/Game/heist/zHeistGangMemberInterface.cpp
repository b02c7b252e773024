/*
 * Walks gang members along heist paths as a state machine, and lets the player select and command
 * them from a lookout. ExecuteCommand checks that the chosen path meets the member's current one
 * and sends an event, HandleEvent changes the action, and Update carries it out. A walk goes from
 * idle through walking back to idle; detection leads to detected, caught and, after a distraction,
 * freed. The current path index and atStart record the member's place between walks. Interfaces
 * must all be constructed before the first scene-enter event, which sizes the manager's array.
 */
#include "zHeistGangMemberInterface.h"

#include "xDebug.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zHeistCommon.h"
#include "zHeistLookoutPoint.h"
#include "zHeistManager.h"
#include "zHeistMovementPath.h"

#include <cmath>
#include <new>

zHeistGangMemberInterfaceManager* zHeistGangMemberInterface::gangMemberInterfaceManager = nullptr;

namespace
{
// Within this distance (squared) a point is reached.
constexpr f32 kArriveDist2 = 0.04f;
constexpr f32 kMinMove2 = 1e-5f;
constexpr f32 kBoxHalf = 1.5f;

// The horizontal part of v, of unit length (zero when v is vertical).
xVec3 Flat(const xVec3& v)
{
    // Dropping y before measuring gives the horizontal length: (3, 5, 4) becomes (3, 0, 4) and
    // then (0.6, 0, 0.8).
    xVec3 f{v.x, 0.0f, v.z};
    const f32 len = f.length();
    if (len > 0.0f)
    {
        f *= 1.0f / len;
    }
    return f;
}
} // namespace

// Steps the index without a range check: backward from 0 gives -1, forward from the last of 5
// points gives 5. Update ends the walk when the path has no point for the new index.
s32 zHeistGangMemberPrototypeNavData::GetNextIdx() const
{
    switch (direction)
    {
    case eHeistNavForward:
        return currentMovePointIdx + 1;
    case eHeistNavBackward:
        return currentMovePointIdx - 1;
    default:
        xFAIL("0 &&\"Uninitialized zHeistGangMemberPrototypeNavData structure\"");
        return currentMovePointIdx;
    }
}

void zHeistGangMemberInterface::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zHeistGangMemberInterfaceAsset>(asset, size))
    {
        // Built even for a bad record, so that id and type are set; with no asset and on at 0,
        // events and updates pass it by.
        zHeistGangMemberInterface* g = new (record) zHeistGangMemberInterface(nullptr);
        g->id = asset != nullptr ? asset->base.id : 0;
        g->baseType = eBaseTypeHeistGangMemberInterface;
        return;
    }
    new (record) zHeistGangMemberInterface(reinterpret_cast<zHeistGangMemberInterfaceAsset*>(asset));
}

zHeistGangMemberInterface::zHeistGangMemberInterface(zHeistGangMemberInterfaceAsset* a) : gangMemberAsset(a)
{
    eventFunc = EventCB;
    if (a == nullptr)
    {
        // xBaseInit does not run without an asset, so these base fields are cleared by hand.
        baseFlags = 0;
        linkCount = 0;
        link = nullptr;
        on = 0;
        return;
    }
    xBaseInit(this, &a->head.base);
    baseType = eBaseTypeHeistGangMemberInterface;
    eventFunc = EventCB;
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    if (a->gangMemberId == 0)
    {
        xFAIL("The gang member interaction \"%s\" doesn't have a gang member object specified", zSceneGetName(id));
    }
    else if ((gangMember = zHeistFindEnt(a->gangMemberId)) == nullptr)
    {
        xFAIL("The gang member interface \"%s\" can't find its gang member object (ID=0x%08x)", zSceneGetName(id),
              a->gangMemberId);
    }
    if (gangMemberInterfaceManager == nullptr)
    {
        zHeistManager::Create();
    }
    xASSERTMSG(gangMemberInterfaceManager, "gangMemberInterfaceManager");
    interfaceArrayIdx = gangMemberInterfaceManager != nullptr ? gangMemberInterfaceManager->AddToInterfaceCount() : -1;
    atStart = 1;
    // A gang member without its entity takes no part.
    on = gangMember != nullptr ? 1 : 0;
    actionType = eHeistGangIdle;
    navData.Reset();
}

s32 zHeistGangMemberInterface::EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32)
{
    xASSERTMSG(to, "gangMemberInt");
    if (to == nullptr || to->baseType != eBaseTypeHeistGangMemberInterface)
    {
        xASSERTMSG(to == nullptr, "gangMemberInt->baseType == eBaseTypeHeistGangMemberInterface");
        return 1;
    }
    return static_cast<zHeistGangMemberInterface*>(to)->HandleEvent(from, event, params, paramWidget);
}

// Scene enter and switching on are handled before the test of on, because a member that is off
// must still register and be able to come back; other events are dropped while it is off.
// Switching off leaves actionType alone, so an interrupted walk goes on once the member is on
// again.
s32 zHeistGangMemberInterface::HandleEvent(xBase*, u32 event, const f32* params, xBase* paramWidget)
{
    if (gangMemberAsset == nullptr)
    {
        return 1;
    }
    if (event == eEventSceneEnter)
    {
        SceneEnter();
        return 1;
    }
    if (event == eEventGangMemberOn)
    {
        on = gangMember != nullptr ? 1 : 0;
        return 1;
    }
    if (!on)
    {
        return 1;
    }
    switch (event)
    {
    case eEventGangMemberOff:
        on = 0;
        break;
    // Pausing and stopping are separate states: execute does not resume a paused walk, and unpause
    // does not resume a stopped one.
    case eEventPause:
        if (actionType == eHeistGangWalking)
        {
            actionType = eHeistGangPaused;
        }
        break;
    case eEventUnpause:
        if (actionType == eHeistGangPaused)
        {
            actionType = eHeistGangWalking;
        }
        break;
    case eEventHeistExecute:
        if (actionType == eHeistGangWalking)
        {
            actionType = eHeistGangStopped;
        }
        else if (actionType == eHeistGangStopped)
        {
            actionType = eHeistGangWalking;
        }
        else if (actionType == eHeistGangIdle)
        {
            xASSERTMSG(gangMemberAsset->startingPathId, "gangMemberAsset->startingPathId");
            const bool isPath = paramWidget != nullptr && paramWidget->baseType == eBaseTypeHeistMovementPath;
            xASSERTMSG(isPath, "toParamWidget->baseType == eBaseTypeHeistMovementPath");
            if (isPath)
            {
                StartPath(static_cast<zHeistMovementPath*>(paramWidget), params);
            }
        }
        break;
    case eEventDetected:
        xASSERTMSG(paramWidget, "toParamWidget");
        if (lastPath != nullptr && paramWidget != nullptr)
        {
            // Passes the detection on to the object that came as paramWidget, together with the
            // path's enemy detection point. A member that has never walked has no lastPath and
            // ignores the event.
            zEntEvent(this, 0, paramWidget, eEventDetected, nullptr, lastPath->GetEnemyDetectionPoint(), 0, FE_NO);
            actionType = eHeistGangDetected;
        }
        break;
    case eEventDistracted:
        if (actionType == eHeistGangDetected || actionType == eHeistGangCaught)
        {
            actionType = eHeistGangFreed;
            // During a walk atStart names the end being walked to, so flipping it gives the end
            // the member came from. A walk begun at point 0 has atStart 0; the flip makes it 1,
            // and Update sends the member back to point 0.
            atStart = atStart ? 0 : 1;
            if (gangMemberAsset->startingPathId != 0 && lastPath != nullptr)
            {
                currPathIdx = lastPath->GetPathArrayIdx();
            }
        }
        break;
    default:
        break;
    }
    return 1;
}

// Takes the first point's index from params[0] (0 when params is null) and derives the direction
// from it: 0 walks forward, any other index backward. On a path of 5 points, 4 walks 4, 3, 2, 1,
// 0. atStart is set at once for the end being walked to, not for the one being left.
void zHeistGangMemberInterface::StartPath(zHeistMovementPath* path, const f32* params)
{
    actionObject = path;
    lastPath = path;
    actionType = eHeistGangWalking;
    const s32 first = params != nullptr ? s32(params[0]) : 0;
    if (first == 0)
    {
        navData.direction = eHeistNavForward;
        navData.currentMovePointIdx = 0;
        atStart = 0;
    }
    else
    {
        navData.direction = eHeistNavBackward;
        navData.currentMovePointIdx = first;
        atStart = 1;
    }
    currPathIdx = path->GetPathArrayIdx();
}

void zHeistGangMemberInterface::SceneEnter()
{
    if (gangMemberAsset->startingPathId != 0)
    {
        xBase* b = zHeistFindOfType(gangMemberAsset->startingPathId, eBaseTypeHeistMovementPath);
        xASSERTMSG(b, "The gang member interface \"%s\" can't find its starting path (ID=0x%08x)", zSceneGetName(id),
                   gangMemberAsset->startingPathId);
        if (b != nullptr)
        {
            // Gives the member a current path before its first walk; ExecuteCommand needs one to
            // judge which paths connect.
            currPathIdx = static_cast<zHeistMovementPath*>(b)->GetPathArrayIdx();
        }
    }
    if (gangMemberInterfaceManager != nullptr)
    {
        gangMemberInterfaceManager->RegisterInterface(this);
    }
}

bool zHeistGangMemberInterface::WalkTo(const xVec3& target, f32 dt, bool face)
{
    xVec3 d = target;
    d -= zHeistEntPos(gangMember);
    const f32 len2 = d.length2();
    if (len2 < kArriveDist2)
    {
        return true;
    }
    if (len2 <= kMinMove2)
    {
        return false;
    }
    const f32 len = std::sqrt(len2);
    f32 step = gangMemberAsset->speed * dt;
    step = step < len ? step : len;
    d *= 1.0f / len;
    if (face)
    {
        zHeistEntFace(gangMember, d);
    }
    xVec3 move = d;
    move *= step;
    zHeistEntMove(gangMember, move);
    return false;
}

void zHeistGangMemberInterface::Update(f32 dt)
{
    if (!on || gangMember == nullptr || gangMemberAsset == nullptr)
    {
        return;
    }
    switch (actionType)
    {
    case eHeistGangWalking:
    {
        // StartPath stores a path in actionObject before it sets the walking state, which is what
        // makes this cast valid.
        const zHeistMovementPath* path = static_cast<const zHeistMovementPath*>(actionObject);
        xMovePoint* target = path != nullptr ? path->GetMovePoint(navData.currentMovePointIdx) : nullptr;
        if (target == nullptr)
        {
            actionType = eHeistGangIdle;
            navData.Reset();
            return;
        }
        xVec3 d = zHeistPointPos(target);
        d -= zHeistEntPos(gangMember);
        // Testing for arrival before the step lets the member head for the next point in the same
        // update. One update passes at most one point, even when two lie close together.
        if (d.length2() < kArriveDist2)
        {
            zEntEvent(gangMember, target, eEventArrive);
            navData.currentMovePointIdx = navData.GetNextIdx();
            target = path->GetMovePoint(navData.currentMovePointIdx);
            if (target == nullptr)
            {
                actionType = eHeistGangIdle;
                navData.Reset();
                return;
            }
        }
        WalkTo(zHeistPointPos(target), dt, true);
        break;
    }
    case eHeistGangDetected:
        // With no path or detection point to walk to, the member counts as caught where it stands.
        if (gangMemberAsset->startingPathId == 0 || lastPath == nullptr ||
            lastPath->GetGangMemberDetectionPoint() == nullptr)
        {
            actionType = eHeistGangCaught;
            return;
        }
        if (WalkTo(zHeistPointPos(lastPath->GetGangMemberDetectionPoint()), dt, false))
        {
            zEntEvent(gangMember, lastPath->GetGangMemberDetectionPoint(), eEventArrive);
            actionType = eHeistGangCaught;
        }
        break;
    case eHeistGangFreed:
    {
        // The distracted event has flipped atStart, so it now names the end to return to: point 0
        // when set, otherwise the last point, index 4 of 5.
        xMovePoint* end = lastPath == nullptr ? nullptr
                          : atStart           ? lastPath->GetMovePoint(0)
                                              : lastPath->GetMovePoint(lastPath->GetNumPoints() - 1);
        if (end == nullptr)
        {
            actionType = eHeistGangIdle;
            navData.Reset();
            return;
        }
        if (WalkTo(zHeistPointPos(end), dt, false))
        {
            zEntEvent(gangMember, end, eEventArrive);
            actionType = eHeistGangIdle;
            navData.Reset();
        }
        break;
    }
    default:
        break;
    }
}

void zHeistGangMemberInterface::RenderOverlay(s32 selectedIdx)
{
#ifdef X_DEBUG
    if (!on || gangMember == nullptr)
    {
        return;
    }
    const xVec3 c = zHeistEntPos(gangMember);
    if (selectedIdx == interfaceArrayIdx)
    {
        xDrawSetColor(255, 0, 0, 255);
    }
    else
    {
        xDrawSetColor(0, 0, 255, 255);
    }
    xDrawBox(c.x - kBoxHalf, c.y - kBoxHalf, c.z - kBoxHalf, c.x + kBoxHalf, c.y + kBoxHalf, c.z + kBoxHalf);
#else
    (void)selectedIdx;
#endif
}

// Gives the centre of the member's bound, which can differ from the position WalkTo measures from.
void zHeistGangMemberInterface::GetLocation(xVec3* out) const
{
    xASSERTMSG(gangMember, "gangMember");
    if (out != nullptr)
    {
        *out = zHeistEntCenter(gangMember);
    }
}

// ---- the manager -------------------------------------------------------------------

void zHeistGangMemberInterfaceManager::Init()
{
    heistMovementPathManager = zHeistNew<zHeistMovementPathManager>();
    if (heistMovementPathManager != nullptr)
    {
        heistMovementPathManager->Init();
    }
    // Constructors take their index through this pointer, and one that finds it null has the
    // managers created.
    zHeistGangMemberInterface::gangMemberInterfaceManager = this;
    selectedGangMemberIdx = 0;
}

void zHeistGangMemberInterfaceManager::Exit()
{
    if (heistMovementPathManager != nullptr)
    {
        heistMovementPathManager->Exit();
    }
    heistMovementPathManager = nullptr;
    // Cleared so that the next interface built creates new managers instead of counting itself in
    // this one.
    zHeistGangMemberInterface::gangMemberInterfaceManager = nullptr;
}

void zHeistGangMemberInterfaceManager::RegisterInterface(zHeistGangMemberInterface* gm)
{
    if (gm == nullptr)
    {
        return;
    }
    if (interfaceArray == nullptr)
    {
        // Sized once, by the first interface to register, so no interface may be constructed after
        // that.
        interfaceArray = zHeistNewArray<zHeistGangMemberInterface*>(gangMemberInterfaceCount);
    }
    InsertInterface(gm, gm->interfaceArrayIdx);
}

void zHeistGangMemberInterfaceManager::InsertInterface(zHeistGangMemberInterface* gm, s32 idx)
{
    xASSERTMSG(interfaceArray, "interfaceArray");
    xASSERTMSG(idx < gangMemberInterfaceCount, "idx < gangMemberInterfaceCount");
    if (interfaceArray != nullptr && idx >= 0 && idx < gangMemberInterfaceCount)
    {
        interfaceArray[idx] = gm;
    }
}

zHeistGangMemberInterface* zHeistGangMemberInterfaceManager::GetInterface(s32 idx) const
{
    return (interfaceArray != nullptr && idx >= 0 && idx < gangMemberInterfaceCount) ? interfaceArray[idx] : nullptr;
}

void zHeistGangMemberInterfaceManager::Update(f32 dt)
{
    for (s32 i = 0; interfaceArray != nullptr && i < gangMemberInterfaceCount; i++)
    {
        if (interfaceArray[i] != nullptr)
        {
            interfaceArray[i]->Update(dt);
        }
    }
}

void zHeistGangMemberInterfaceManager::RenderOverlays()
{
    if (heistMovementPathManager != nullptr)
    {
        heistMovementPathManager->RenderOverlays();
    }
    xASSERTMSG(interfaceArray, "interfaceArray");
    for (s32 i = 0; interfaceArray != nullptr && i < gangMemberInterfaceCount; i++)
    {
        if (interfaceArray[i] != nullptr)
        {
            interfaceArray[i]->RenderOverlay(selectedGangMemberIdx);
        }
    }
}

// Tells whether a member that is on lies within the lookout's horizontal range. Both vectors are
// flattened to unit length, so height plays no part and the dot product is the cosine of the angle
// between them; a greater cosine means a smaller angle. With a maximum angle of 0.5 and a field of
// view of 1.0 radians the limit is 1.0, cosine about 0.54: a member 0.8 off (about 0.70) passes.
bool zHeistGangMemberInterfaceManager::ValidGangMember(s32 idx, zHeistLookoutPoint* lookout) const
{
    const zHeistGangMemberInterface* gm = GetInterface(idx);
    if (gm == nullptr || !gm->GetOn() || lookout == nullptr)
    {
        return false;
    }
    xVec3 at;
    gm->GetLocation(&at);
    xVec3 from;
    lookout->GetLookFromPos(from);
    at -= from;
    xVec3 look;
    lookout->GetLookAtVec(look);
    return Flat(at).dot(Flat(look)) > std::cos(lookout->GetAngleMaxX() + lookout->GetFOV() * 0.5f);
}

bool zHeistGangMemberInterfaceManager::ValidSelectedGangMember(zHeistLookoutPoint* lookout) const
{
    return ValidGangMember(selectedGangMemberIdx, lookout);
}

// Moves the selection in the direction of step, 1 or -1, to the nearest member that passes
// ValidGangMember, wrapping round the array. When the search comes back to its start, the old
// selection stays, whether or not it passes the test itself.
void zHeistGangMemberInterfaceManager::StepSelect(zHeistLookoutPoint* lookout, s32 step)
{
    const s32 n = gangMemberInterfaceCount;
    if (!HasGang() || n == 1)
    {
        return;
    }
    const s32 start = selectedGangMemberIdx;
    s32 idx = start;
    for (s32 k = 0; k < n; k++)
    {
        // Adding n keeps the left side of % from going negative: with 4 members, stepping back
        // from 0 gives (0 - 1 + 4) % 4 = 3.
        idx = (idx + step + n) % n;
        if (idx == start)
        {
            return;
        }
        if (ValidGangMember(idx, lookout))
        {
            selectedGangMemberIdx = idx;
            const zHeistGangMemberInterface* gm = GetInterface(idx);
            if (heistMovementPathManager != nullptr)
            {
                // The selectable paths depend on where the member stands, so a new member needs a
                // new default.
                heistMovementPathManager->SetDefaultPathSelect(gm->GetCurrentPathIdx(), gm->GetAtStart());
            }
            return;
        }
    }
}

void zHeistGangMemberInterfaceManager::PlayerSelectNextGangMember(zHeistLookoutPoint* lookout)
{
    StepSelect(lookout, 1);
}

void zHeistGangMemberInterfaceManager::PlayerSelectPrevGangMember(zHeistLookoutPoint* lookout)
{
    StepSelect(lookout, -1);
}

void zHeistGangMemberInterfaceManager::ResetSelection(zHeistLookoutPoint* lookout)
{
    if (!HasGang())
    {
        return;
    }
    selectedGangMemberIdx = 0;
    PlayerSelectNextGangMember(lookout);
    const zHeistGangMemberInterface* gm = GetInterface(selectedGangMemberIdx);
    // StepSelect sets the default path only when it finds another member; this covers a selection
    // that stayed at 0 as well.
    if (gm != nullptr && heistMovementPathManager != nullptr)
    {
        heistMovementPathManager->SetDefaultPathSelect(gm->GetCurrentPathIdx(), gm->GetAtStart());
    }
}

void zHeistGangMemberInterfaceManager::PlayerSelectNextPath()
{
    const zHeistGangMemberInterface* gm = GetInterface(selectedGangMemberIdx);
    if (gm != nullptr && heistMovementPathManager != nullptr)
    {
        heistMovementPathManager->NextPathSelect(gm->GetCurrentPathIdx(), gm->GetAtStart());
    }
}

void zHeistGangMemberInterfaceManager::PlayerSelectPrevPath()
{
    const zHeistGangMemberInterface* gm = GetInterface(selectedGangMemberIdx);
    if (gm != nullptr && heistMovementPathManager != nullptr)
    {
        heistMovementPathManager->PrevPathSelect(gm->GetCurrentPathIdx(), gm->GetAtStart());
    }
}

void zHeistGangMemberInterfaceManager::CheckSelectedPath()
{
    // A path that is still valid is kept, so repeated calls do not disturb the player's choice.
    if (heistMovementPathManager != nullptr && !heistMovementPathManager->ValidSelectedPath())
    {
        PlayerSelectNextPath();
    }
}

// Turns the player's command into an event for the selected member. An idle member is given a path
// and a first point; a walking or stopped one gets the bare event, which HandleEvent treats as a
// toggle. In the other states the command does nothing.
void zHeistGangMemberInterfaceManager::ExecuteCommand()
{
    zHeistGangMemberInterface* gm = GetInterface(selectedGangMemberIdx);
    if (gm == nullptr || !gm->GetOn() || heistMovementPathManager == nullptr)
    {
        return;
    }
    const s32 action = gm->GetCurrentAction();
    if (action == eHeistGangIdle)
    {
        zHeistMovementPath* selected =
            heistMovementPathManager->GetPath(heistMovementPathManager->GetSelectedPathIdx());
        zHeistMovementPath* current = heistMovementPathManager->GetPath(gm->GetCurrentPathIdx());
        xASSERTMSG(selected, "selectedPath");
        xASSERTMSG(current, "currentPath");
        if (selected == nullptr || current == nullptr)
        {
            return;
        }
        f32 first = 0.0f;
        const s32 cur = current->GetPathArrayIdx();
        // The walk has to begin at the end where the selected path meets the current one: index 0
        // for its start, or, with 6 points, index 5 for its end.
        if (selected->ConnectedAtStart(cur))
        {
            first = 0.0f;
        }
        else if (selected->ConnectedAtEnd(cur))
        {
            first = f32(selected->GetNumPoints() - 1);
        }
        else if (selected == current)
        {
            // Walking the current path again begins at the end where the member stands.
            first = gm->GetAtStart() ? 0.0f : f32(selected->GetNumPoints() - 1);
        }
        else
        {
            // The command would walk a path that does not meet this one.
            xFAIL("0 &&\"Paths not connected properly\"");
            return;
        }
        const f32 params[4] = {first, 0.0f, 0.0f, 0.0f};
        zEntEvent(nullptr, 0, gm, eEventHeistExecute, params, selected, 0, FE_NO);
    }
    else if (action == eHeistGangWalking || action == eHeistGangStopped)
    {
        zEntEvent(gm, eEventHeistExecute);
    }
}
