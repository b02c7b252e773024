/*
 * Turns a trigger into a planning viewpoint. The constructor finds the look-at entity and the
 * receiver and builds an overview camera record; Start hands that record to the widget camera,
 * Turn rotates it, and Stop blends back to the camera that Start remembered. Update runs with or
 * without a player: it fades the icon, lets a player in, then fades that player's model. Planning
 * commands pass on to one heist manager shared by the lookouts.
 */
#include "zHeistLookoutPoint.h"

#include "xCam.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zEntTrigger.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHeistCommon.h"
#include "zHeistManager.h"
#include "zIcon.h"
#include "zPad.h"

#include <algorithm>
#include <cmath>
#include <new>

zHeistManager* zHeistLookoutPoint::heistManager = nullptr;

namespace
{
constexpr f32 kIconFadeDist = 40.0f;
constexpr f32 kUnavailableIconFade = 0.8f;
constexpr f32 kDegToRad = 0.017453292f;
// Turning speed at full deflection: 60 degrees a second.
constexpr f32 kTurnRate = xPI / 3.0f;

// The pitch and yaw event tables: the next state and the event for a
// step of the given sign in each state (event 0: stay, nothing sent).
struct StickStep
{
    s32 state;
    u32 event;
};

// Negative steps count as right, positive ones as left. An event goes out when the state changes,
// not once a frame: from centred, -0.01 gives Right with its event, and the next -0.01 gives event
// 0. Going straight from right to left sends no centred event between.
StickStep YawStep(s32 state, f32 dx)
{
    if (dx < 0.0f)
    {
        return state == eHeistStickRight ? StickStep{state, 0} : StickStep{eHeistStickRight, eEventHeistLookoutRight};
    }
    if (dx > 0.0f)
    {
        return state == eHeistStickLeft ? StickStep{state, 0} : StickStep{eHeistStickLeft, eEventHeistLookoutLeft};
    }
    return state == eHeistStickCentred ? StickStep{state, 0}
                                       : StickStep{eHeistStickCentred, eEventHeistLookoutXCentered};
}

StickStep PitchStep(s32 state, f32 dy)
{
    if (dy > 0.0f)
    {
        return state == eHeistStickDown ? StickStep{state, 0} : StickStep{eHeistStickDown, eEventHeistLookoutDown};
    }
    if (dy < 0.0f)
    {
        return state == eHeistStickUp ? StickStep{state, 0} : StickStep{eHeistStickUp, eEventHeistLookoutUp};
    }
    return state == eHeistStickCentred ? StickStep{state, 0}
                                       : StickStep{eHeistStickCentred, eEventHeistLookoutYCentered};
}

// The step clamped so that the angle stays within +-limit.
f32 Clamp(f32 angle, f32 d, f32 limit)
{
    // Cuts the step to what is left before the limit: angle 0.5, step 0.2 and limit 0.6 give 0.1.
    // At the limit the step becomes 0.
    if (angle + d >= limit)
    {
        d = limit - angle;
    }
    if (angle + d <= -limit)
    {
        d = -limit - angle;
    }
    return d;
}

// The camera record's rows turned by `a` about `axis` through its position.
void Rotate(xCamAsset& cam, const xVec3& axis, f32 a)
{
    // The record's rows are copied into a matrix, multiplied and copied back. The rotation is
    // centred on cam.pos, so the position stays where it was.
    xMat4x3 m{};
    m.right = cam.right;
    m.up = cam.up;
    m.at = cam.at;
    m.pos = cam.pos;
    xMat4x3 r{};
    xMat4x3Rot(&r, &axis, a, &cam.pos);
    xMat4x3 out{};
    xMat4x3Mul(&out, &m, &r);
    cam.right = out.right;
    cam.up = out.up;
    cam.at = out.at;
    cam.pos = out.pos;
}
} // namespace

void zHeistLookoutPoint::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zHeistLookoutPointAsset>(asset, size))
    {
        // Too short to use: an inert lookout that only answers to its id.
        zHeistLookoutPoint* l = new (record) zHeistLookoutPoint();
        l->id = asset != nullptr ? asset->base.id : 0;
        l->baseType = eBaseTypeHeistLookoutPoint;
        l->eventFunc = EventCB;
        return;
    }
    new (record) zHeistLookoutPoint(reinterpret_cast<zHeistLookoutPointAsset*>(asset));
}

zHeistLookoutPoint::zHeistLookoutPoint(zHeistLookoutPointAsset* a)
    : zTriggerInteraction(a != nullptr ? &a->base : nullptr)
{
    type = eInteractionTypeLookoutPoint;
    if (a == nullptr)
    {
        return;
    }
    baseType = eBaseTypeHeistLookoutPoint;
    // Links lie directly behind the 48-byte asset, and this points into that memory, so the asset
    // block must outlive the lookout.
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;

    // A missing object is reported and its pointer stays null; the Usable test at the end then
    // takes the lookout out of use.
    if (a->lookAtId == 0)
    {
        xFAIL("The interaction \"%s\" doesn't have a look at entity specified", zSceneGetName(id));
    }
    else if ((lookAtEnt = zHeistFindEnt(a->lookAtId)) == nullptr)
    {
        xFAIL("The interaction \"%s\" can't find its look at entity (ID=0x%08x)", zSceneGetName(id), a->lookAtId);
    }
    if (a->eventRecieverId == 0)
    {
        xFAIL("The interaction \"%s\" doesn't have an event reciever specified", zSceneGetName(id));
    }
    else if ((eventReciever = zSceneFindObject(a->eventRecieverId)) == nullptr)
    {
        xFAIL("The interaction \"%s\" can't find its event reciever (ID=0x%08x)", zSceneGetName(id),
              a->eventRecieverId);
    }
    eventFunc = EventCB;

    // The overview camera: at the trigger, looking at the look-at entity.
    camAsset = xCamAsset{};
    if (trigger != nullptr && lookAtEnt != nullptr)
    {
        xVec3 from;
        GetLookFromPos(from);
        xVec3 dir = from;
        dir -= zHeistEntPos(lookAtEnt);
        xMat3x3 m{};
        xMat3x3LookVec(&m, &dir);
        camAsset.right = m.right;
        camAsset.up = m.up;
        camAsset.at = m.at;
        camAsset.pos = from;
    }
    camAsset.fov = a->fov;
    camAsset.trans_time = a->transitionTime;
    camAsset.trans_type = eTransType_Linear;

    // Turn applies a yaw limit only below xPI. Mapping 180 straight to xPI keeps rounding in the
    // conversion from leaving a limit just short of it; 90 becomes about 1.571 and does limit.
    angleMaxX = a->angleMaxX == 180.0f ? xPI : a->angleMaxX * kDegToRad;
    angleMaxY = a->angleMaxY * kDegToRad;
    // Radians here, while camAsset.fov keeps the asset's degrees.
    fov = a->fov * kDegToRad;
    curXAngle = curYAngle = 0.0f;

    prevCameraTransitionParams = xCamTransitionParams{};
    prevCameraTransitionParams.common.blend_time = 1.0f;

    // The first lookout built creates the manager for the others too; Create reaches
    // zHeistManager::Init, which fills in this pointer.
    if (heistManager == nullptr)
    {
        zHeistManager::Create();
    }
    xASSERTMSG(heistManager, "heistManager");
    Reset();
    // The overview camera and the events need both objects: without one
    // the lookout is never offered.
    if (!Usable())
    {
        available = 0;
    }
}

s32 zHeistLookoutPoint::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to, "lookoutPoint");
    if (to == nullptr || to->baseType != eBaseTypeHeistLookoutPoint)
    {
        xASSERTMSG(to == nullptr, "lookoutPoint->baseType == eBaseTypeHeistLookoutPoint");
        return 1;
    }
    zHeistLookoutPoint* l = static_cast<zHeistLookoutPoint*>(static_cast<zInteraction*>(to));
    switch (event)
    {
    case eEventActivate:
        l->activated = 1;
        break;
    case eEventDeactivate:
        l->activated = 0;
        break;
    case eEventAvailable:
        // Availability can be asked for but not forced: a lookout without its trigger, look-at
        // entity or receiver stays unavailable.
        l->available = l->Usable() ? 1 : 0;
        break;
    case eEventUnavailable:
        l->available = 0;
        break;
    default:
        break;
    }
    return 1;
}

void zHeistLookoutPoint::UpdateHeistManager(f32 dt)
{
    if (heistManager != nullptr)
    {
        heistManager->Update(dt);
    }
}

void zHeistLookoutPoint::Update(f32 dt)
{
    if (asset == nullptr)
    {
        return;
    }
    const bool show = activated && interactingPlayer == nullptr;
    xVec3 at{};
    GetLookFromPos(at);
    logoAlpha = zIcon_GetNewAlpha(logoAlpha, dt, at, show && trigger != nullptr, kIconFadeDist);
    if (!available)
    {
        logoAlpha *= kUnavailableIconFade;
    }
    // While nobody uses the lookout the frame ends here, so the timer and the player's fade below
    // run only during an interaction.
    if (interactingPlayer == nullptr)
    {
        StartFirstPlayer();
        return;
    }
    timeInInteraction += dt;
    const f32 t = camAsset.trans_time;
    // Fades the player out over the camera blend: with t at 2, half a second in gives 0.75, and
    // from 2 seconds on it stays 0. A t of 0 hides the player at once and avoids the division.
    interactingPlayer->SetModelAlpha(t > 0.0f ? std::max(0.0f, 1.0f - timeInInteraction / t) : 0.0f);
}

void zHeistLookoutPoint::Start(zCommonPlayer* player)
{
    if (player == nullptr || !Usable())
    {
        return;
    }
    xCamGroup* group = globals.cam;
    if (group != nullptr && group->primary != nullptr && group->primary->get_final_dest() != group->primary)
    {
        // The camera is still blending: not now.
        return;
    }
    player->SetExternalColorControl(true);
    zInteraction::Start(player);
    player->currAction = this;

    // Must be read before the widget camera is activated, as Stop blends back to this one.
    prevCamera = group != nullptr ? group->primary : nullptr;
    // The widget camera may still be held from an earlier lookout whose
    // blend back has ended; it starts afresh.
    if (zCamMarkerActive())
    {
        zCamMarkerDeactivateCamera(true, false);
    }
    zCamMarkerActivateCamera(camAsset, nullptr);

    if (heistManager != nullptr)
    {
        heistManager->BeginInteraction(this);
    }
    timeInInteraction = 0.0f;
    xInputState = yInputState = eHeistStickCentred;
    SendToReceiver(eEventHeistLookoutStart);
    zEntEvent(this, this, eEventHeistLookoutStart);
}

void zHeistLookoutPoint::Stop()
{
    xASSERTMSG(interactingPlayer, "interactingPlayer");
    if (interactingPlayer == nullptr)
    {
        return;
    }
    // interactingPlayer is used only ahead of the base Stop, so nothing below depends on it still
    // being set.
    interactingPlayer->StartFadeIn();
    interactingPlayer->SetExternalColorControl(false);
    zInteraction::Stop();
    if (prevCamera != nullptr && globals.cam != nullptr)
    {
        prevCamera->cfg_common.blend_time = camAsset.trans_time;
        globals.cam->transition_to(*prevCamera, &prevCameraTransitionParams, false, false);
    }
    if (heistManager != nullptr)
    {
        heistManager->EndInteraction();
    }
    SendToReceiver(eEventHeistLookoutStop);
    if (asset != nullptr)
    {
        zEntEvent(this, this, eEventHeistLookoutStop);
    }
}

void zHeistLookoutPoint::HandleInput(zPad* pad, f32 dt)
{
    // With no pad the stick counts as centred and Turn still runs, so an axis left in a turned
    // state gets its centred event.
    f32 x = 0.0f;
    f32 y = 0.0f;
    if (pad != nullptr)
    {
        pad->GetAnalog2()->Get(x, y);
    }
    Turn(x, y, dt);
    if (heistManager != nullptr)
    {
        heistManager->HandleInput(pad, dt, this);
    }
}

void zHeistLookoutPoint::Turn(f32 stickX, f32 stickY, f32 dt)
{
    f32 dx = dt * (kTurnRate * stickX);
    if (angleMaxX < xPI)
    {
        dx = Clamp(curXAngle, dx, angleMaxX);
    }
    // Fed with the clamped step: once the view rests at its limit dx is 0, and the receiver hears
    // the centred event although the stick is still held.
    const StickStep sx = YawStep(xInputState, dx);
    xInputState = sx.state;
    if (sx.event != 0)
    {
        SendToReceiver(sx.event);
    }
    // Yaw turns about the world's vertical axis and pitch, below, about the camera's own right as
    // the yaw left it, which keeps the horizon level.
    Rotate(camAsset, xVec3::m_UnitAxisY, dx);
    curXAngle += dx;

    f32 dy = Clamp(curYAngle, dt * (kTurnRate * stickY), angleMaxY);
    const StickStep sy = PitchStep(yInputState, dy);
    yInputState = sy.state;
    if (sy.event != 0)
    {
        SendToReceiver(sy.event);
    }
    const xVec3 right = camAsset.right;
    Rotate(camAsset, right, dy);
    curYAngle += dy;
}

void zHeistLookoutPoint::RenderOverlays()
{
    if (heistManager != nullptr)
    {
        heistManager->RenderOverlays();
    }
}

void zHeistLookoutPoint::GetLookAtVec(xVec3& out) const
{
    // The result is not normalised: its length is the distance from the trigger to the entity.
    xVec3 from;
    GetLookFromPos(from);
    out = zHeistEntPos(lookAtEnt);
    out -= from;
}

void zHeistLookoutPoint::GetLookFromPos(xVec3& out) const
{
    out = trigger != nullptr ? zHeistEntPos(trigger) : xVec3{};
}

void zHeistLookoutPoint::SendToReceiver(u32 event)
{
    if (eventReciever != nullptr)
    {
        zEntEvent(this, eventReciever, event);
    }
}
