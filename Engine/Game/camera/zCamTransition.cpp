// Starting camera transitions: finding the destination camera in the scene
// and handing it to the camera group, and the transitions of camera
// transition volumes.

#include "xCamTransition.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zEntTrigger.h"
#include "zGlobals.h"
#include "zHumanVehiclePlayerDrive.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cmath>

namespace
{
// Designer warnings are given once per run.
bool sWarnedDestActive = false;
[[maybe_unused]] bool sWarnedNotSource = false;
bool sWarnedIllegalType = false;

void WarnOnce(bool& given, const char* text)
{
#ifdef X_DEBUG
    if (!given)
    {
        given = true;
        xprintf("%s\n", text);
    }
#else
    (void)given;
    (void)text;
#endif
}

// Hands the view to the follow camera; a cut first turns it behind player 0.
void ToFollowCamera(const xCamTransitionParams& params, bool cut)
{
    zCamPlayer* follow = zCamGetDefault();
    xASSERTMSG(follow != nullptr, "Trying to transition to the follow camera, but it is missing");
    if (follow == nullptr || globals.cam == nullptr)
    {
        return;
    }
    if (cut && globals.players.size() > 0)
    {
        const zPlayer* p = globals.players[0];
        if (p != nullptr && p->frame != nullptr)
        {
            const xVec3& at = p->frame->mat.at;
            follow->set_start_theta(xAngleClamp(std::atan2(at.x, at.z) + xPI));
        }
    }
    globals.cam->transition_to(*follow, &params, false, false);
    zHumanVehiclePlayerDrive::CameraRestartHack();
}
} // namespace

s32 zCamTransition_EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to");
    if (to != nullptr && event == eEventCameraTransitionBegin)
    {
        static_cast<xCamTransition*>(to)->Start();
    }
    return 1;
}

void xCamTransition::Start()
{
    if (globals.cam == nullptr)
    {
        return;
    }
    xBase* dest = nullptr;
    u32 destID = 0;
    if (mType == TYPE_TIME)
    {
        if (mAsset == nullptr)
        {
            return; // a damaged asset: nothing to go to
        }
        destID = mAsset->mDestCameraID;
        dest = destID != 0 ? zSceneFindObject(destID) : nullptr;
        if (dest == nullptr)
        {
            destID = XCAM_OWNER_DEFAULT;
        }
    }
    else if (mType == TYPE_PATH)
    {
        // Only a volume's transition has cameras and a curve to follow; an
        // asset of the path kind never starts as one.
        if (mTransitionVolume == nullptr || mCamBlendBias == nullptr)
        {
            return;
        }
        if (!StartPath(dest, destID))
        {
            return;
        }
    }
    else
    {
        WarnOnce(sWarnedIllegalType, "Illegal Transition Type!");
        return;
    }

    xCam* primary = globals.cam->primary;
    if (primary != nullptr && primary->find_camera(destID) != nullptr)
    {
        WarnOnce(sWarnedDestActive, "WARNING: Designer Error? Destination Camera is already active");
    }
    if (primary != nullptr && primary->owner == destID)
    {
        return;
    }

    xCamTransitionParams params;
    GetParams(params);
    if (dest != nullptr)
    {
        switch (dest->baseType)
        {
        case eBaseTypeCamera:
            xFAIL("This kind of Transition to old cameras is not supported");
            break;
        default:
            mActive = ActivateCamera(*dest, params);
            break;
        }
        return;
    }
    mActive = true;
    ToFollowCamera(params, IsCut());
}

bool xCamTransition::ActivateCamera(xBase& dest, const xCamTransitionParams& params)
{
    (void)params;
    switch (dest.baseType)
    {
    default:
        return false;
    }
}

bool xCamTransition::StartPath(xBase*& dest, u32& destID)
{
    dest = nullptr;
    destID = 0;
    return false;
}

void xCamTransition::CompletedPath()
{
}

void xCamTransition::Reset()
{
}

void xCamTransition::Init(zEntTrigger& trigger)
{
    (void)trigger;
}

void xCamTransition::AddTriggerTransition(zEntTrigger& trigger)
{
    (void)trigger;
}
