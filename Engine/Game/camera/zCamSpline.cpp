/*
 * Moves two cameras along a zCameraCurve. Both share a follower and a sprung curve point:
 * UpdatePaths() moves the follower to the players' midpoint, then the camera sets the spring's
 * goal and steps it. The rail camera sits on that point and keeps two poses, a smoothed one in
 * spatial and mat, and one built from the spring goals in coll_spatial and coll_mat, which is
 * tested for players out of bounds. The point-of-interest camera passes the point to zCam2Player
 * as its second target. start() comes before update(), as it snaps the springs onto their goals.
 */
#include "zCamSpline.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xMat.h"
#include "xMath.h"
#include "xQuat.h"
#include "zCamera.h"

#include <cmath>
#include <cstdio>

namespace
{
// The beads give their angles in degrees, while the camera settings they feed are in radians.
constexpr f32 kDegToRad = xPI / 180.0f;
// Below this a residual offset counts as none.
constexpr f32 k_OFFSET_EPSILON = 1.0e-5f;
// Candidates of the out-of-bounds walk between last frame's parameter and
// this frame's.
constexpr s32 k_OOB_STEPS = 10;

xVec3 Scaled(const xVec3& v, f32 s)
{
    xVec3 r = v;
    r *= s;
    return r;
}

void RotationAndQuat(xMat4x3& m, xQuat& q, f32 yaw, f32 pitch)
{
    xMat3x3Euler(&m, yaw, pitch, 0.0f);
    xQuatFromMat(&q, &m);
}
} // namespace

// Common mix ------------------------------------------------------------------

void zCamSplineCommonMix::SetCurves(zCameraCurve* curve)
{
    mCurveInfo = curve;
    InitPaths();
}

// With no curve set, the follower and the spring keep whatever they held, so both cameras' start()
// can call this before they test mCurveInfo.
void zCamSplineCommonMix::InitPaths()
{
    if (!mCurveInfo)
    {
        return;
    }
    mCurveFollower.Init(*mCurveInfo, cameraPlayersMidpoint);
    // The goal has to be set before Reset(), which puts the spring's current point on it;
    // otherwise the camera would glide in from an old place.
    mCameraPathPosSprung.SetGoal(mCurveFollower.CameraPathPos());
    mCameraPathPosSprung.Reset();
}

// Moves the follower but neither sets the spring's goal nor steps it. That is left to the callers
// because the rail camera may still pull the goal back in the same frame.
void zCamSplineCommonMix::UpdatePaths(f32)
{
    // Copied on each update so that a change to the "Spring Response" tweak acts on a running
    // camera.
    mCameraPathPosSprung.SetTension(mSpringResponse);
    if (mCurveInfo)
    {
        mCurveFollower.UpdatePosition(cameraPlayersMidpoint);
    }
}

void zCamSplineCommonMix::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    const char* p = prefix ? prefix : "";
    char n[160];
    // The names are built on the stack: the tweak keeps its own copy.
    std::snprintf(n, sizeof(n), "%sDebug Lines On", p);
    xDebugAddTweak(n, &mDebugLines, 0, 1, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(n, sizeof(n), "%sSpring Response", p);
    xDebugAddTweak(n, &mSpringResponse, 0.1f, 500.0f, nullptr, nullptr, DTF_BUFFER);
#else
    (void)prefix;
#endif
}

void zCamSplineCommonMix::DebugRenderCurves() const
{
#ifdef X_DEBUG
    if (mDebugLines != 0 && mCurveInfo != nullptr)
    {
        mCurveFollower.DebugRender();
    }
#endif
}

// Scales the default walls, not the present ones, so repeated calls do not compound: a scale of
// 0.5 applied twice still gives half the default. The rail camera's walk relies on this, as it
// calls here for one candidate after another.
void zCamSplineCommonMix::ApplyWalls(const zCameraCurve::BeadInfo& b)
{
    f32 nearWall = 0.0f;
    f32 farWall = 0.0f;
    zPlayerConstrainer::GetDefaults(nearWall, farWall);
    zPlayerConstrainer::SetConstraints(nearWall * b.mNearWallScale, farWall * b.mFarWallScale);
}

// Rail camera -------------------------------------------------------------------

xCamCommonMix* zCamSpline::get_common_mix()
{
    return this;
}

void zCamSpline::create()
{
    xCam::create();
    cfg_common.priority = 129;
}

// Empty on purpose of the override: the rail camera does its whole step in update(), and no base
// version runs from here.
void zCamSpline::pre_update(xScene&)
{
}

void zCamSpline::post_update(xScene&)
{
}

// Tests the goal view, not the smoothed one on screen. The position and rotation in coll_mat must
// be up to date before the call.
u32 zCamSpline::PlayersOOB(u32 mode, zPlayerConstrainer::OOBExtent& ext) const
{
    const xVec3 dir = coll_mat.at;
    return zPlayerConstrainer::PlayersOOB(ext, *this, dir, mode);
}

// Writes the rotation alone. The position in coll_mat stays as the caller set it, so the two can
// be set in either order.
void zCamSpline::CollRotationFromGoals()
{
    RotationAndQuat(coll_mat, coll_spatial.orient.quat, mYaw.mGoal, mPitch.mGoal);
}

// Reads mMountY.mCurrent, so UpdateFloorMount() has to run first. Assigning to a springy value
// sets its goal; Update() then moves its current value.
void zCamSpline::CalcOrientGoals(const xVec3& p)
{
    const xVec3& look = zCamLookPlayer();
    // Yaw 0 looks along +z and a quarter turn looks along +x, because x is the first argument.
    mYaw = xatan2(look.x - p.x, look.z - p.z);
    // Aim at the floor mount's height, not at the players' own.
    xVec3 v = look;
    v.y = mMountY.mCurrent + mTargetyOffset;
    v -= p;
    const f32 len = v.length();
    // Looking down gives a positive pitch. From height 5, with the floor at 0, the aim offset 2
    // and the players 4 away, v is (0, -3, 4), its length is 5 and the pitch is asin(0.6), about
    // 0.64. A camera on the aim point itself gets pitch 0 instead of a division by zero.
    mPitch = len < 1.0e-5f ? 0.0f : -xasin(v.y / len);
}

void zCamSpline::UpdateFloorMount(f32 dt)
{
    mMountY = zCamFloorMountY();
    mMountY.Update(dt);
}

void zCamSpline::CalcXOffsetGoal(f32 lead)
{
    f32 goal = lead;
    if (!zCamIsChangingFocus())
    {
        zPlayerConstrainer::OOBExtent ext;
        PlayersOOB(zPlayerConstrainer::mode_SideMargins, ext);
        // The lead's sign picks the margin that limits it. A lead of -3 with a left margin of 2
        // becomes -2, a lead of 3 is held by the right margin, and a lead of 0 passes unchanged.
        if (goal < 0.0f && goal < -ext.leftXMargin)
        {
            goal = -ext.leftXMargin;
        }
        else if (goal > 0.0f && goal > ext.rightXMargin)
        {
            goal = ext.rightXMargin;
        }
    }
    mXOffset = goal;
}

void zCamSpline::start()
{
    xCam::start();
    set_forms(XCAM_COORD_CART, XCAM_ORIENT_QUAT);
    flags |= XCAM_FLAG_SEPARATE_COLL;
    cfg_common.priority = 129;
    mTargetyOffset = 2.0f;

    InitPaths();
    if (mCurveInfo)
    {
        mCurveInfo->Start(*this);
    }

    const xVec3 onCurve = mCurveFollower.CameraPathPos();
    coll_mat.pos = onCurve;
    UpdateFloorMount(0.0f);
    // Snapped before CalcOrientGoals(), which aims by the mount's current height and would
    // otherwise use an old one.
    mMountY.Reset();
    CalcOrientGoals(onCurve);
    mYaw.Reset();
    mPitch.Reset();
    CollRotationFromGoals();

    const zCameraCurve::BeadInfo& b = mCurveFollower.InterpBeadInfo(false);
    // The side margins depend on the view, so position and rotation in coll_mat are already set to
    // the unshifted curve point here.
    CalcXOffsetGoal(b.mLeadOffset);
    mXOffset.Reset();
    mYOffset = b.mYOffset;
    mYOffset.Reset();

    xVec3 p = mCameraPathPosSprung.mGoal;
    p += Scaled(coll_mat.right, mXOffset.mGoal);
    p.y += mYOffset.mGoal;
    coll_spatial.coord.cart = p;
    CollRotationFromGoals();
    coll_mat.pos = p;
    // The camera starts exactly on its goals.
    spatial = coll_spatial;
    mat = coll_mat;

    zPlayerConstrainer::OOBExtent ext;
    // This is a warning and nothing more: the camera starts where it is even when a player is
    // outside.
    if (PlayersOOB(0, ext) & zPlayerConstrainer::flag_OOBCameraFlags)
    {
        xprintf("DESIGNER WARNING: RAIL Camera Starting with player(s) out of bounds! (could be near wall)");
        DBprintf(DBML_WARN,
                 "DESIGNER WARNING: RAIL Camera Starting with player(s) out of bounds! (could be near wall)\n");
    }
}

void zCamSpline::stop()
{
    xCam::stop();
    if (mCurveInfo)
    {
        mCurveInfo->Stop(*this);
    }
}

void zCamSpline::update(xScene&, f32 dt)
{
    if (!mCurveInfo)
    {
        return;
    }
    // Copied before UpdatePaths() moves the follower, as the walk below needs last frame's place
    // both as its start and as its fallback.
    const zCameraCurve::Follower before = mCurveFollower;

    UpdateFloorMount(dt);
    UpdatePaths(dt);
    ApplyWalls(mCurveFollower.InterpBeadInfo(false));

    const xVec3 target = mCurveFollower.CameraPathPos();
    coll_mat.pos = target;
    mCameraPathPosSprung.SetGoal(target);
    CalcOrientGoals(target);
    CollRotationFromGoals();

    // Hold back rather than leave a player outside: walk from last frame's
    // parameter towards this frame's and stop before the first place from
    // which a player is out of bounds.
    zPlayerConstrainer::OOBExtent ext;
    if ((PlayersOOB(0, ext) & zPlayerConstrainer::flag_OOBCameraFlags) && !zCamIsChangingFocus())
    {
        zCameraCurve::Follower good = before;
        const f32 u0 = before.PlayerU();
        const f32 u1 = mCurveFollower.PlayerU();
        for (s32 i = 0; i < k_OOB_STEPS; i++)
        {
            // With u0 = 0.2 and u1 = 0.3 the candidates are 0.20, 0.21 and so on up to 0.29. If
            // 0.22 is the first to fail, the camera stays at 0.21. If 0.20 fails, it keeps last
            // frame's follower. The walk works the same when u1 is below u0.
            mCurveFollower.UpdatePosition(u0 + (f32)i * (u1 - u0) / (f32)k_OOB_STEPS);
            // Each candidate has its own bead settings, so its walls are put in place before the
            // players are tested from it.
            ApplyWalls(mCurveFollower.InterpBeadInfo(false));
            coll_mat.pos = mCurveFollower.CameraPathPos();
            CalcOrientGoals(coll_mat.pos);
            CollRotationFromGoals();
            zPlayerConstrainer::OOBExtent e;
            if (PlayersOOB(0, e) & zPlayerConstrainer::flag_OOBCameraFlags)
            {
                mCurveFollower = good;
                coll_mat.pos = mCurveFollower.CameraPathPos();
                mCameraPathPosSprung.SetGoal(coll_mat.pos);
                CalcOrientGoals(coll_mat.pos);
                break;
            }
            good = mCurveFollower;
        }
    }

    mCameraPathPosSprung.Update(dt);
    mYaw.Update(dt);
    mPitch.Update(dt);

    spatial.coord.cart = mCameraPathPosSprung.mCurrent;
    // The smoothed matrix is built before the offsets, since the sideways slide below runs along
    // its right axis.
    RotationAndQuat(mat, spatial.orient.quat, mYaw.mCurrent, mPitch.mCurrent);
    CollRotationFromGoals();
    coll_spatial.coord.cart = mCameraPathPosSprung.mGoal;

    const zCameraCurve::BeadInfo& b = mCurveFollower.InterpBeadInfo(false);
    // Runs on after the bead's lead has returned to 0 until the spring has eased out; stopping at
    // once would make the view jump sideways.
    if (b.mLeadOffset != 0.0f || xabs(mXOffset.mCurrent) > k_OFFSET_EPSILON)
    {
        // The margins are measured from the curve point without its sideways shift; otherwise the
        // last offset would feed into the next limit.
        coll_mat.pos = coll_spatial.coord.cart;
        CalcXOffsetGoal(b.mLeadOffset);
        mXOffset.Update(dt);
        spatial.coord.cart += Scaled(mat.right, mXOffset.mCurrent);
        coll_spatial.coord.cart += Scaled(coll_mat.right, mXOffset.mGoal);
    }
    if (b.mYOffset != 0.0f || xabs(mYOffset.mCurrent) > k_OFFSET_EPSILON)
    {
        mYOffset = b.mYOffset;
        mYOffset.Update(dt);
        spatial.coord.cart.y += mYOffset.mCurrent;
        coll_spatial.coord.cart.y += mYOffset.mGoal;
    }
    // Copied last, so that the matrices include both offsets.
    mat.pos = spatial.coord.cart;
    coll_mat.pos = coll_spatial.coord.cart;
}

void zCamSpline::debug_mode_draw()
{
    xprintf("Curve Rail\n");
    xprintf("Near Wall:%3.1f      Far Wall:%3.1f\n", zPlayerConstrainer::GetNearWall(),
            zPlayerConstrainer::GetFarWall());
    const zCameraCurve::BeadInfo& b = mCurveFollower.mInfo;
    xprintf("Bead Index:%.3f  Player U:%.4f\n", (f32)b.mBeadIndex + b.mBeadIndexFrac, mCurveFollower.PlayerU());
    xVec3 d = mat.pos;
    d -= zCamLookPlayer();
    xprintf("Players Distance:%.2f\n", d.length());
}

void zCamSpline::debug_render()
{
    xCam::debug_render();
    DebugRenderCurves();
}

void zCamSpline::add_tweaks(const char* prefix)
{
    xCam::add_tweaks(prefix);
    AddTweaks(prefix);
}

// Point-of-interest spline camera ---------------------------------------------

xCamCommonMix* zCamTargetSpline::get_common_mix()
{
    return this;
}

void zCamTargetSpline::create()
{
    zCam2Player::create();
    cfg_common.priority = 129;
}

void zCamTargetSpline::pre_update(xScene&)
{
}

void zCamTargetSpline::post_update(xScene&)
{
}

// Reads the sprung point's current value, so the spring has to be stepped or reset first. The rest
// settings are fetched afresh on each call, which keeps the scale and the angles from adding up
// over frames.
void zCamTargetSpline::ApplyBeadValues(bool blend)
{
    const zCameraCurve::BeadInfo& b = mCurveFollower.InterpBeadInfo(false);
    set_secondary_target(mCameraPathPosSprung.mCurrent, b.mTargetRadius, b.mTargetMarginAngle * kDegToRad);
    mYOffset = b.mYOffset;
    rest_config r;
    get_rest_default(r);
    r.dist *= b.mDistanceScale;
    // Here the bead's lead is an angle in degrees, whereas the rail camera takes the same field as
    // a sideways distance. A lead of 90 adds about 1.57 to the yaw offset.
    r.yaw_offset += b.mLeadOffset * kDegToRad;
    r.input_center_phi += b.mPitchOffset * kDegToRad;
    set_rest(r, blend, 0.0f);
    ApplyWalls(b);
}

void zCamTargetSpline::start()
{
    zCam2Player::start();
    InitPaths();
    ApplyBeadValues(false);
    // Comes after the bead values, so that the start pose is worked out from this curve's rest
    // settings and second target.
    start_position_aim();
    mYOffset.Reset();
    if (mYOffset.mGoal != 0.0f)
    {
        // At the start both poses take the full height at once, without easing.
        cart(coll_spatial).y += mYOffset.mGoal;
        cart(spatial).y = cart(coll_spatial).y;
        refresh_mat();
    }
    if (mCurveInfo)
    {
        mCurveInfo->Start(*this);
    }
}

void zCamTargetSpline::stop()
{
    zCam2Player::stop();
    if (mCurveInfo)
    {
        mCurveInfo->Stop(*this);
    }
}

void zCamTargetSpline::update(xScene& scene, f32 dt)
{
    UpdatePaths(dt);
    mCameraPathPosSprung.SetGoal(mCurveFollower.CameraPathPos());
    mCameraPathPosSprung.Update(dt);
    ApplyBeadValues(true);
    zCam2Player::update(scene, dt);
    // ApplyBeadValues() has just set the goal. The height is added after zCam2Player::update(), on
    // top of the pose it leaves, and refresh_mat() then brings the matrices into line.
    if (mYOffset.mGoal != 0.0f || xabs(mYOffset.mCurrent) > k_OFFSET_EPSILON)
    {
        mYOffset.Update(dt);
        cart(spatial).y += mYOffset.mCurrent;
        cart(coll_spatial).y += mYOffset.mGoal;
        refresh_mat();
    }
}

void zCamTargetSpline::debug_mode_draw()
{
    const zCameraCurve::BeadInfo& b = mCurveFollower.mInfo;
    xprintf("Curve POI\n");
    xprintf("Bead Index:%.3f  Player U:%.4f\n", (f32)b.mBeadIndex + b.mBeadIndexFrac, mCurveFollower.PlayerU());
    xprintf("Distance:%.2f Pitch:%.1f Radius:%.2f Margin:%.1f Lead:%.1f Y:%.2f Near:%.2f Far:%.2f\n", b.mDistanceScale,
            b.mPitchOffset, b.mTargetRadius, b.mTargetMarginAngle, b.mLeadOffset, b.mYOffset, b.mNearWallScale,
            b.mFarWallScale);
}

void zCamTargetSpline::debug_render()
{
    zCam2Player::debug_render();
    DebugRenderCurves();
}

void zCamTargetSpline::add_tweaks(const char* prefix)
{
    zCam2Player::add_tweaks(prefix);
    AddTweaks(prefix);
}
