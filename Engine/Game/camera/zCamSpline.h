#ifndef ZCAMSPLINE_H
#define ZCAMSPLINE_H

// The cameras that ride a camera curve. The rail camera sits on the
// camera curve at the point that matches where the players are on the
// player curve, turns to look at them and slides sideways and up by the
// bead settings; it will not move on to a point from which a player would
// leave the frame. The point-of-interest spline camera keeps the players
// and the camera-curve point in frame. Both come from the curve pools and
// are started and stopped by the camera group.

#include "xCam.h"
#include "xSpringyVec3.h"
#include "zCam2Player.h"
#include "zCameraCurve.h"
#include "zPlayerConstrainer.h"

// The curve-following part both cameras share: a follower on the curve
// and the camera-curve point smoothed by a critically damped spring.
class zCamSplineCommonMix : public xCamCommonMix
{
public:
    static constexpr f32 cDefaultCameraSpring = 10.0f;

    f32 mSpringResponse = cDefaultCameraSpring;
    zCameraCurve* mCurveInfo = nullptr;
    zCameraCurve::Follower mCurveFollower;
    xSpringyVec3 mCameraPathPosSprung;
    s32 mDebugLines = 0;

    // Keeps the curve and starts following it.
    virtual void SetCurves(zCameraCurve* curve);
    // The follower from the players' midpoint; the spring sits on its
    // camera-curve point.
    void InitPaths();
    // The follower to the players' current midpoint.
    void UpdatePaths(f32 dt);
    void AddTweaks(const char* prefix);
    // Development drawing of the curves, while "Debug Lines On" is set.
    void DebugRenderCurves() const;
    // The constrainer's walls scaled by the settings here.
    static void ApplyWalls(const zCameraCurve::BeadInfo& b);
};

class zCamSpline : public xCam, public zCamSplineCommonMix
{
public:
    f32 mTargetyOffset = 2.0f; // aim this high above the floor mount
    xSpringyF32 mMountY;       // floor height under the camera target
    xSpringyF32 mXOffset;      // sideways, along the camera's right axis
    xSpringyF32 mYOffset;      // vertical
    xSpringyAngle mYaw;
    xSpringyAngle mPitch;

    xCamCommonMix* get_common_mix() override;
    void create() override;
    void start() override;
    void stop() override;
    void update(xScene& scene, f32 dt) override;
    void pre_update(xScene& scene) override;
    void post_update(xScene& scene) override;
    void debug_mode_draw() override;
    void debug_render() override;
    void add_tweaks(const char* prefix) override;

    // Yaw and pitch goals that look from p at the players.
    void CalcOrientGoals(const xVec3& p);
    void UpdateFloorMount(f32 dt);
    // The sideways goal `lead`, held inside the side margins the players
    // leave (unless the look focus is changing).
    void CalcXOffsetGoal(f32 lead);

private:
    // Collision rotation from the yaw and pitch goals.
    void CollRotationFromGoals();
    u32 PlayersOOB(u32 mode, zPlayerConstrainer::OOBExtent& ext) const;
};

// The point-of-interest spline camera: a two-target camera whose second
// target is the sprung camera-curve point, with its rest distance, angles,
// target sphere and player walls set by the beads.
class zCamTargetSpline : public zCam2Player, public zCamSplineCommonMix
{
public:
    xSpringyF32 mYOffset; // vertical

    xCamCommonMix* get_common_mix() override;
    void create() override;
    void start() override;
    void stop() override;
    void update(xScene& scene, f32 dt) override;
    void pre_update(xScene& scene) override;
    void post_update(xScene& scene) override;
    void debug_mode_draw() override;
    void debug_render() override;
    void add_tweaks(const char* prefix) override;

    // Secondary target, rest configuration (blended when asked) and walls
    // from the settings at the follower.
    void ApplyBeadValues(bool blend);
};

#endif
