/*
 * Connects the ball drive to the shared player code: it adds the drive as the one action, rebuilds
 * the collision spheres and handles switching on and off. The motion happens in the action's Move,
 * which reads isOn, so eEventOff halts the ball there while triggers and controls in DefaultUpdate
 * go on.
 */
#include "zMibBallPlayer.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEntBoulder.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zInteraction.h"
#include "zMibBallPlayerDrive.h"
#include "zPad.h"

#include <new>

namespace zMibBall
{
f32 MB_PLSBOUND_RADIUS = 1.0f;
f32 MB_PLSBOUND_MIDRADIUS = 0.35f;
f32 MB_boundYShift = 0.2f;
bool drawPlayerBounds = false;
} // namespace zMibBall

using namespace zMibBall;

void zMibBallPlayer::Init(xEntAsset* a)
{
    zPlayer::Init(a);
    actionManager.Setup();
    zHumanVehicle::lastPadPort = pad != nullptr ? pad->GetPadPort() : -1;
    InitDriven();
}

void zMibBallPlayer::Reset()
{
    actionManager.Reset();
    zPlayer::Reset();
    modelYaw = asset != nullptr ? asset->ang.x : 0.0f;
    isOn = 1;
    debugDrawDebugLines = true;
}

void zMibBallPlayer::InitActions()
{
    actionManager.Init(1);
    actionManager.Add(this, new (xMemStaticType{}, eMemMgrTag_Player, 0) zMibBallPlayerDrive());
}

void zMibBallPlayer::HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32 widgetID)
{
    switch (event)
    {
    case eEventOff:
        isOn = 0;
        break;
    case eEventOn:
        isOn = 1;
        break;
    default:
        zPlayer::HandleEvent(from, event, params, paramWidget, widgetID);
        break;
    }
}

xVec3 zMibBallPlayer::GetBoundOffset() const
{
    if (frame == nullptr)
    {
        return xVec3{};
    }
    const xVec3 b = get_bone_world_position(0);
    return xVec3{frame->mat.pos.x - b.x, frame->mat.pos.y - b.y, frame->mat.pos.z - b.z};
}

xSphere zMibBallPlayer::MidSphere(const xSphere& base, const xVec3& mid)
{
    xSphere s{};
    s.center = mid;
    s.r = MB_PLSBOUND_MIDRADIUS;
    // With a base sphere at height 1 and radius 1 the lowest point is 0. A mid centre at 0.2 with
    // radius 0.35 would reach down to -0.15, so it is lifted to 0.35.
    const f32 baseLow = base.center.y - base.r;
    if (s.center.y - s.r < baseLow)
    {
        s.center.y = baseLow + s.r;
    }
    return s;
}

void zMibBallPlayer::BoundUpdate(xVec3*)
{
    if (frame == nullptr)
    {
        return;
    }
    const xMat4x3& root = model != nullptr && model->Mat != nullptr ? model->Mat[0] : frame->mat;
    // The frame position is treated as the foot of the ball: the centre lies one radius along the
    // root's up axis and so tilts with the model.
    const xVec3 c{frame->mat.pos.x + root.up.x * MB_PLSBOUND_RADIUS, frame->mat.pos.y + root.up.y * MB_PLSBOUND_RADIUS,
                  frame->mat.pos.z + root.up.z * MB_PLSBOUND_RADIUS};
    xBoundFromSphere(bound, c, MB_PLSBOUND_RADIUS);
    xSphere base{};
    base.center = c;
    base.r = MB_PLSBOUND_RADIUS;
    numExtraSpheres = 0;
    if (numExtraSpheres + 1 <= MAX_EXTRA_SPHERES)
    {
        const xVec3 b6 = get_bone_world_position(6);
        // Adding the offset gives the frame position plus the way from bone 0 to bone 6, so an
        // animation that shifts bone 0 does not drag the sphere away from the frame.
        const xVec3 off = GetBoundOffset();
        extraSpheres[numExtraSpheres++] = MidSphere(base, xVec3{b6.x + off.x, b6.y + off.y, b6.z + off.z});
    }
    xBoundUpdate(&bound);
    // Comes last, because it needs both the base bound and the extra spheres of this update.
    QuickCullMergeExtraSpheres();
}

void zMibBallPlayer::DefaultUpdate(f32 dt)
{
    zPlayer::DefaultUpdate(dt);
    CollideTrigger(sc != nullptr ? sc : globals.sceneCur);
    Update_Control();
    if (drawPlayerBounds)
    {
        DrawBounds();
    }
}

void zMibBallPlayer::SetupTweaks()
{
    xDebugAddTweak("Player|Rafting|Bound|MB_PLSBOUND_RADIUS", &MB_PLSBOUND_RADIUS, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|Draw Player Bounds", &drawPlayerBounds, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Rafting|Debug Draw", &debugDrawDebugLines, nullptr, nullptr, 0);
    zPlayer::SetupTweaks();
}

xAnimTable* zMibBallPlayerCreate(s32 brainID)
{
    return zPlayerDrivenCreate<zMibBallPlayer>(brainID);
}
