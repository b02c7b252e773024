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
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xNurbs.h"
#include "xstransvc.h"
#include "zCamPlayer.h"
#include "zCamMarker.h"
#include "zCameraCurve.h"
#include "zCamera.h"
#include "zEntTrigger.h"
#include "zGlobals.h"
#include "zHumanVehiclePlayerDrive.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cmath>
#include <new>

namespace
{
// Designer warnings are given once per run.
bool sWarnedDestActive = false;
[[maybe_unused]] bool sWarnedNotSource = false;
bool sWarnedIllegalType = false;

// The caller passes a flag of its own for each message, so one warning does not silence another.
// Without X_DEBUG nothing is printed and the flag stays as it was.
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
    // A cut has no earlier view to blend from, so the follow camera is given a heading first. A
    // player facing +z has angle 0, which puts the camera at pi, on the opposite side. The heading
    // must be set before transition_to() starts the camera.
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

// The cast is unchecked, so this callback belongs on xCamTransition objects alone; Init() installs
// it on the ones it sets up. It returns 1 whether or not the event was handled.
s32 zCamTransition_EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to");
    if (to != nullptr && event == eEventCameraTransitionBegin)
    {
        static_cast<xCamTransition*>(to)->Start();
    }
    return 1;
}

// Finds the destination, drops out if the view is already there, then activates it. A destination
// object goes through ActivateCamera(); with none the view goes to the follow camera.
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
            // An ID of 0 and an ID that is not in the scene both lead to the follow camera, which
            // carries this owner ID. The checks below can then treat it like any other
            // destination.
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
    // Finding the destination among the running cameras gives a warning but does not stop the
    // transition. Being the primary camera's owner does, in the next test.
    if (primary != nullptr && primary->find_camera(destID) != nullptr)
    {
        WarnOnce(sWarnedDestActive, "WARNING: Designer Error? Destination Camera is already active");
    }
    // Returns without touching mActive, as no transition has begun.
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
            // Takes the answer of the camera: a destination that refuses or is of another kind
            // leaves the transition inactive, and a later Start() can try again.
            mActive = ActivateCamera(*dest, params);
            break;
        }
        return;
    }
    // Reached by timed transitions alone, since StartPath() succeeds only with a destination set.
    mActive = true;
    ToFollowCamera(params, IsCut());
}

// Chooses by baseType because the casts are unchecked; a new kind of destination camera needs its
// own case here.
bool xCamTransition::ActivateCamera(xBase& dest, const xCamTransitionParams& params)
{
    switch (dest.baseType)
    {
    case eBaseTypeCameraCurve:
        return static_cast<zCameraCurve&>(dest).Activate(&params, false);
    case eBaseTypeCamBinaryPOI:
        return static_cast<zCamBinaryPOI&>(dest).Activate(&params, false);
    default:
        return false;
    }
}

// Picks which of the volume's two cameras to head for. The outputs are written after the last
// failing return, so on false the caller's dest and destID are unchanged.
bool xCamTransition::StartPath(xBase*& dest, u32& destID)
{
    const xTriggerAsset* a = mTransitionVolume->Asset();
    if (a == nullptr)
    {
        return false;
    }
    xBase* camA = zSceneFindObject(a->camTransition.cameraAID);
    xBase* camB = zSceneFindObject(a->camTransition.cameraBID);
    xASSERTMSG(camA != nullptr, "cameraA");
    xASSERTMSG(camB != nullptr, "cameraB");
    if (camA == nullptr || camB == nullptr)
    {
        return false;
    }
    if (!mTransitionVolume->PointIntersects(zCamTransitionTarget()))
    {
        return false;
    }
    xCamPathBias& bias = *static_cast<xCamPathBias*>(mCamBlendBias);
    // Near the curve's start the view heads for B, near its end for A.
    const bool toB = bias.GetInitialRawBias() < 0.5f;
    // A raw bias of 0.2 heads for B with A as the source. Exactly 0.5 heads for A, because the
    // test is strict.
    dest = toB ? camB : camA;
    const xBase* source = toB ? camA : camB;
    bias.SetDirection(toB);
    destID = dest->id;
    xCam* primary = globals.cam->primary;
    // The transition still goes ahead when the source camera is not running; the volume's set-up
    // is merely reported.
    if (primary != nullptr && primary->find_camera(source->id) == nullptr)
    {
        WarnOnce(sWarnedNotSource, "WARNING: Designer Error? Current camera is not transition source camera");
    }
    return true;
}

// Reports the end at which the view finished, not the one it set out for: starting near A and
// turning back gives the event for A. Neither pointer is tested, so call this on a transition set
// up by Init().
void xCamTransition::CompletedPath()
{
    const f32 raw = static_cast<xCamPathBias*>(mCamBlendBias)->RawBias();
    zEntEvent(this, mTransitionVolume, raw < 0.5f ? eEventCameraTransitionToADone : eEventCameraTransitionToBDone);
}

// Looks the control curve up again by its ID. Timed transitions have no curve and are left alone.
void xCamTransition::Reset()
{
    if (mType == TYPE_PATH && mTransitionVolume != nullptr && mCamBlendBias != nullptr)
    {
        static_cast<xCamPathBias*>(mCamBlendBias)->ResetCurve();
    }
}

void xCamTransition::Init(zEntTrigger& trigger)
{
    *static_cast<xBase*>(this) = xBase{};
    // The ID is hashed from the trigger's own ID, so the same volume gets the same transition ID
    // on each load.
    id = xStrHashCat(trigger.id, "_PATHTRANS");
    baseType = eBaseTypeCamTransitionPath;
    linkCount = 0;
    baseFlags = 0;
    link = nullptr;
    eventFunc = zCamTransition_EventCB;
    mAsset = nullptr;
    mType = TYPE_PATH;
    mActive = false;
    // Keeps a bare pointer to the trigger, which therefore has to outlive the transition.
    mTransitionVolume = &trigger;
    mCamBlendBias = new (xMemStaticType{}, 0, 0) xCamPathBias(trigger);
    xASSERTMSG(mCamBlendBias != nullptr, "this->mCamBlendBias");
}

// Makes the transition that zCamCollideTriggersCamTarget() later starts through
// trigger.camTransition. On failure that pointer is null, which the collision pass tests for.
void xCamTransition::AddTriggerTransition(zEntTrigger& trigger)
{
    xCamTransition* t = new (xMemStaticType{}, 0, 0) xCamTransition;
    xASSERTMSG(t != nullptr, "trans");
    if (t == nullptr)
    {
        trigger.camTransition = nullptr;
        return;
    }
    t->Init(trigger);
    trigger.camTransition = t;
}

// Path bias.

namespace
{
// The constructor calls this once per volume, but the tweaked values are shared, so the flag lets
// them be registered a single time.
void AddPathTweaks()
{
#ifdef X_DEBUG
    static bool added = false;
    if (added)
    {
        return;
    }
    added = true;
    xDebugAddTweak("Camera|Debug|Transition Curve Spring Tension", &cBiasSpringTension, 5.0f, 50.0f, nullptr, nullptr,
                   0);
    xDebugAddTweak("Camera|Debug|Transition Curve Render", &cBiasRender, nullptr, nullptr, 0);
#endif
}
} // namespace

xCamPathBias::xCamPathBias(zEntTrigger& trigger)
{
    mIsBiDirectional = 1;
    // Has to be set before ResetCurve(), which finds the curve through the trigger's asset.
    mTrigger = &trigger;
    AddPathTweaks();
    ResetCurve();
}

void xCamPathBias::ResetCurve()
{
    // Cleared first, so that a failed lookup leaves no curve rather than the previous one.
    mCurve = nullptr;
    const xTriggerAsset* a = mTrigger != nullptr ? mTrigger->Asset() : nullptr;
    if (a == nullptr)
    {
        return;
    }
    const char* volume = xSTAssetNameOrID(mTrigger->id);
    const u32 curveID = a->camTransition.curveID;
    const xNurbs* curve = static_cast<const xNurbs*>(xSTFindAssetOfType(curveID, xFourCC("SPLN")));
    if (curve == nullptr)
    {
        xFAIL("Cannot Find Control Curve ID %x for Camera Transition Volume %s. This is BAD!", curveID, volume);
        return;
    }
    SetCurve(curve, xSTAssetNameOrID(curveID));
}

void xCamPathBias::SetCurve(const xNurbs* curve, const char* curveName)
{
    mCurve = curve;
    if (curve == nullptr || mTrigger == nullptr)
    {
        return;
    }
    const char* volume = xSTAssetNameOrID(mTrigger->id);
    // The curve's parameter runs from 0 to 1, and these are its two ends. An end outside the
    // volume is reported, yet the curve is still used.
    curve->evaluate(0.0f, 0, mCurveEnd0);
    curve->evaluate(1.0f, 0, mCurveEnd1);
    if (!mTrigger->PointIntersects(mCurveEnd0))
    {
        xprintf("DESIGNER WARNING: 0.0 end of Curve %s is outside of owning Camera Transition Volume %s\n", curveName,
                volume);
    }
    if (!mTrigger->PointIntersects(mCurveEnd1))
    {
        xprintf("DESIGNER WARNING: 1.0 end of Curve %s is outside of owning Camera Transition Volume %s\n", curveName,
                volume);
    }
    // The mapping plane faces along the volume axis (at or right) nearest
    // to the curve's run on the ground, from its start end to the other.
    xVec3 d{mCurveEnd1.x - mCurveEnd0.x, 0.0f, mCurveEnd1.z - mCurveEnd0.z};
    d.y = 0.0f;
    const f32 len = d.length();
    // A curve that goes straight up or ends where it began has no run on the ground. The direction
    // then stays zero, both dot products are 0 and the tie picks the at axis.
    if (len > 0.0f)
    {
        d = xVec3{d.x / len, 0.0f, d.z / len};
    }
    const xMat4x3* frame = mTrigger->frame != nullptr ? &mTrigger->frame->mat : nullptr;
    const xVec3 at = frame != nullptr ? frame->at : xVec3{0.0f, 0.0f, 1.0f};
    const xVec3 right = frame != nullptr ? frame->right : xVec3{1.0f, 0.0f, 0.0f};
    const f32 da = d.dot(at);
    const f32 dr = d.dot(right);
    // For a run from (0, 0, 0) to (3, 5, 4) the direction is (0.6, 0, 0.8). In an unturned volume
    // da is 0.8 and dr 0.6, so the normal is at. The opposite run gives da = -0.8 and the normal
    // is flipped, so it points from start to end.
    if (std::fabs(da) >= std::fabs(dr))
    {
        mMappingPlaneNormal = da < 0.0f ? xVec3{-at.x, -at.y, -at.z} : at;
    }
    else
    {
        mMappingPlaneNormal = dr < 0.0f ? xVec3{-right.x, -right.y, -right.z} : right;
    }
    const f32 length = curve->approximate_length(4 * (curve->knotMaxIndex + 1));
    // The parameter step that covers about one unit of length. A curve 20 long gives 0.05, and a
    // drawing step of half that, 0.025. A curve without length falls back to fixed steps.
    mGuessSpanU = length > 0.0f ? 1.0f / length : 1.0f;
    mRenderIncU = length > 0.0f ? 0.5f / length : 0.5f;
}

f32 xCamPathBias::GetInitialRawBias() const
{
    // If the search finds nothing to write, the result is 0, the start of the curve.
    f32 u = 0.0f;
    CurveIntersectPlane(zCamTransitionTarget(), u, 1e38f);
    return u;
}

// Sets the spring on the present bias at once, so the blend begins where the look-at point already
// is instead of sweeping up from an old value.
void xCamPathBias::Start()
{
    mReversed = 0;
    const f32 u = GetInitialRawBias();
    mLastU = u;
    mBias.SetGoal(u);
    mBias.Reset();
    mIsActive = true;
}

void xCamPathBias::Update(f32 dt)
{
    if (!mIsActive)
    {
        return;
    }
    mBias.SetTension(cBiasSpringTension);
    const xVec3& target = zCamTransitionTarget();
    // Begins at the last result, so the bias holds still if the search writes nothing new.
    f32 u = mLastU;
    CurveIntersectPlane(target, u, mLastU);
    mLastU = u;
    mBias.SetGoal(u);
    mBias.Update(dt);
    // Inside the volume the bias follows the point; outside it only
    // settles.
    const bool inside = mTrigger != nullptr && mTrigger->PointIntersects(target);
    // Leaving the volume does not end the transition at once: it stays active until the spring is
    // within 0.00001 of its goal, so the view comes to rest first.
    mIsActive = inside || std::fabs(mBias.mCurrent - mBias.mGoal) > 0.00001f;
#ifdef X_DEBUG
    if (cBiasRender && mIsActive)
    {
        DebugRender(target);
    }
#endif
}

void xCamPathBias::DebugRender(const xVec3& target) const
{
#ifdef X_DEBUG
    if (mTrigger == nullptr || mCurve == nullptr)
    {
        return;
    }
    const xColor_tag old = xDrawGetColor();
    xDrawSetColor(255, 255, 0, 255);
    if (mTrigger->frame != nullptr)
    {
        xDrawOBB(&mTrigger->triggerBox, &mTrigger->frame->mat);
    }
    else
    {
        xDrawBox(&mTrigger->triggerBox);
    }
    const f32 inc = mRenderIncU > 0.0f ? mRenderIncU : 0.5f;
    xVec3 a;
    mCurve->evaluate(0.0f, 0, a);
    // The small subtraction keeps rounding from adding a segment. A step of 0.025 gives 40
    // segments, where a quotient a hair above 40 would give 41.
    const s32 steps = (s32)std::ceil(1.0f / inc - 1e-4f);
    for (s32 i = 1; i <= steps; i++)
    {
        // The last segment ends at exactly 1, whatever the step, so the curve is drawn to its end.
        const f32 t = i < steps ? (f32)i * inc : 1.0f;
        xVec3 b;
        mCurve->evaluate(t, 0, b);
        const xVec3 mid{0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z)};
        // The middle of a segment decides its colour: green inside the volume, red outside.
        if (mTrigger->PointIntersects(mid))
        {
            xDrawSetColor(0, 255, 0, 255);
        }
        else
        {
            xDrawSetColor(255, 0, 0, 255);
        }
        xDrawLine(&a, &b);
        a = b;
    }
    xVec3 goal;
    // Marks the goal of the bias, not its smoothed value, so the sphere shows where the blend is
    // heading.
    mCurve->evaluate(mBias.mGoal, 0, goal);
    xDrawSetColor(255, 255, 255, 255);
    xDrawSphere2(&goal, 0.1f, 8);
    // The mapping plane: a square through the look-at point.
    const xVec3& n = mMappingPlaneNormal;
    const xVec3 up{0.0f, 1.0f, 0.0f};
    xVec3 side{up.y * n.z - up.z * n.y, up.z * n.x - up.x * n.z, up.x * n.y - up.y * n.x};
    const f32 len = side.length();
    // A vertical normal has no sideways axis in this cross product, so the square is left out.
    if (len > 1e-5f)
    {
        side = xVec3{side.x / len, side.y / len, side.z / len};
        const f32 h = 1.0f;
        const xVec3 c[4] = {
            {target.x + h * (side.x + up.x), target.y + h * (side.y + up.y), target.z + h * (side.z + up.z)},
            {target.x + h * (-side.x + up.x), target.y + h * (-side.y + up.y), target.z + h * (-side.z + up.z)},
            {target.x - h * (side.x + up.x), target.y - h * (side.y + up.y), target.z - h * (side.z + up.z)},
            {target.x + h * (side.x - up.x), target.y + h * (side.y - up.y), target.z + h * (side.z - up.z)}};
        xDrawSetColor(0, 255, 255, 255);
        for (s32 i = 0; i < 4; i++)
        {
            xDrawLine(&c[i], &c[(i + 1) % 4]);
        }
        xDrawArrow(&target, &n, 1.0f);
    }
    // The drawing colour is shared state, so the caller's colour is put back.
    xDrawSetColor(old);
#else
    (void)target;
#endif
}
