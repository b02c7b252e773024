/*
 * Places an orbiting camera around a pivot near the look-at point, working on spring goals first
 * and on the smoothed values last. In a frame, update() moves the pivot, update_camera_goals()
 * derives the polar goals and bends them for the secondary target, the players and walls, and
 * step_springs() then lets the current values follow. When the two players no longer fit the view,
 * update() reruns update_camera_goals() on trial pivots between last frame's basis and the new
 * one. The clamps talk to each other through the goals in mBasis, so their order decides which one
 * wins. apply_basis() finally writes the goals to the collision transform and the current values
 * to the view.
 */
#include "zCam2Player.h"

#include "xClumpColl.h"
#include "OSReport.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xQuat.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zPlayerConstrainer.h"

#include <cmath>

namespace
{
constexpr f32 kDeg = xPI / 180.0f;
// A player's angular size is taken for a sphere of this radius.
constexpr f32 kPlayerRadius = 0.65f;

// The values are positional, so a field added to or moved in zCam2PlayerTunables needs the same
// change here.
const zCam2PlayerTunables kDefaultTune = {
    6.0f * kDeg, // cPlayerMarginAngleNormal
    4.0f * kDeg, // cPlayerMarginAngleLocking
    false,       // lock_yaw_to_theta
    1,           // spring_enable
    10.0f,       // spring_distRestore
    15.0f,       // spring_thetaRestore
    10.0f,       // spring_phiRestore
    17.5f,       // spring_mountY
    2.0f,        // spring_maxspeed_theta
    2.0f,        // spring_maxspeed_yaw
    2.0f,        // spring_maxspeed_dist
    false,       // debug_render
    true,        // enable_locking
};

// Short-way difference in [-pi, pi).
f32 wrap_pi(f32 a)
{
    return xDangleClamp(a);
}

// Passes a null player through as a null position, which lets yaw_past_limit() treat an absent
// player as nothing to keep in view.
const xVec3* PlayerPos(const zPlayer* p)
{
    return p != nullptr ? zCamPlayerPosition(*p) : nullptr;
}

// Squared horizontal distance; callers compare it with a squared limit and take the root only when
// they need the length.
f32 LenXZ2(const xVec3& a, const xVec3& b)
{
    const f32 dx = a.x - b.x;
    const f32 dz = a.z - b.z;
    return dx * dx + dz * dz;
}
} // namespace

zCam2PlayerTunables zCam2PlayerTune = kDefaultTune;

void zCam2Player_ResetTunables()
{
    zCam2PlayerTune = kDefaultTune;
}

// ---- polar helpers ----

void zCam2Player::polar_to_cart(xVec3& out, const xVec3& origin, f32 theta, f32 phi, f32 dist)
{
    zCamPlayer::polar_to_cart(out, origin, theta, phi, dist);
}

void zCam2Player::cart_to_polar(const xVec3& loc, const xVec3& origin, f32& theta, f32& phi, f32& dist)
{
    zCamPlayer::cart_to_polar(loc, origin, theta, phi, dist);
}

// theta is the heading from the pivot to the camera, so looking back at the pivot means half a
// turn more, plus the yaw offset. With theta 30 degrees and an offset of 10 the heading is 220.
f32 zCam2Player::theta_to_yaw_goal(f32 theta) const
{
    return xAngleClamp(xPI + theta + mYawOffset.mGoal);
}

// Exact inverse of theta_to_yaw_goal(); change both together, or the position and the heading stop
// agreeing about where the pivot is.
f32 zCam2Player::yaw_to_theta_goal(f32 yaw) const
{
    return xAngleClamp(yaw - mYawOffset.mGoal - xPI);
}

// Uses the unsmoothed goals. The view tests and the collision work on this position, not on the
// one being drawn.
void zCam2Player::calc_goal_position(xVec3& out) const
{
    polar_to_cart(out, mBasis.origin.mGoal, mBasis.theta.mGoal, mBasis.phi.mGoal, mBasis.dist.mGoal);
}

void zCam2Player::calc_sprung_position(xVec3& out) const
{
    polar_to_cart(out, mBasis.origin.mCurrent, mBasis.theta.mCurrent, mBasis.phi.mCurrent, mBasis.dist.mCurrent);
}

// ---- interface ----

void zCam2Player::create()
{
    xCam::create();
    // apply_basis() fills the collision transform separately from the view transform, which needs
    // this flag.
    flags |= XCAM_FLAG_SEPARATE_COLL;
    set_forms(XCAM_COORD_CART, XCAM_ORIENT_QUAT);
    mHaveSecondary = false;
    mPivotYOffset = 2.0f;
#ifdef X_DEBUG
    // The tunables are shared by all cameras of this kind, so their menu entries are made once, by
    // the first camera created.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        mLOSBar.add_tweaks("Camera|LOSBar|", nullptr);
        zCam2PlayerTunables& t = zCam2PlayerTune;
        xDebugAddTweak("Camera|LOSBar|cPlayerMarginAngleNormal", &t.cPlayerMarginAngleNormal, 0.0f, 20.0f * kDeg,
                       nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|cPlayerMarginAngleLocking", &t.cPlayerMarginAngleLocking, 0.0f, 15.0f * kDeg,
                       nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|lock_yaw_to_theta", &t.lock_yaw_to_theta, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|spring|enable", &t.spring_enable, 0, 1, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|spring|distRestore", &t.spring_distRestore, 1.0f, 50.0f, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|spring|thetaRestore", &t.spring_thetaRestore, 1.0f, 50.0f, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|spring|phiRestore", &t.spring_phiRestore, 1.0f, 50.0f, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|spring|mountY", &t.spring_mountY, 1.0f, 50.0f, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|spring|maxspeed_theta", &t.spring_maxspeed_theta, 1.0f, 50.0f, nullptr, nullptr,
                       0);
        xDebugAddTweak("Camera|LOSBar|spring|maxspeed_yaw", &t.spring_maxspeed_yaw, 1.0f, 50.0f, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|LOSBar|spring|maxspeed_dist", &t.spring_maxspeed_dist, 1.0f, 50.0f, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|Debug|Render", &t.debug_render, nullptr, nullptr, 0);
        xDebugAddTweak("Camera|Debug|Enable Locking", &t.enable_locking, nullptr, nullptr, 0);
    }
#endif
}

void zCam2Player::start()
{
    xCam::start();
    // Puts the rest pose back to its defaults, so a derived camera has to apply its own settings
    // after calling this.
    rest_config r;
    get_rest_default(r);
    set_rest(r, false, 0.0f);
}

void zCam2Player::stop()
{
    xCam::stop();
}

zCam2Player* zCam2Player::get_zCam2Player() const
{
    return const_cast<zCam2Player*>(this);
}

void zCam2Player::get_rest_default(rest_config& r) const
{
    r.dist = 9.0f;
    r.input_center_phi = 15.0f * kDeg;
    r.yaw_offset = 0.0f;
    r.pitch_offset = 0.0f;
}

// Stores the pose and moves nothing itself: update() hands it to the restore springs as their
// goal, and reset_basis() snaps to it.
void zCam2Player::set_rest(const rest_config& r, bool, f32)
{
    rest = r;
}

void zCam2Player::set_secondary_target(const xVec3& position, f32 radius, f32 marginAngle)
{
    mHaveSecondary = true;
    mSecondary.ent = nullptr;
    mSecondary.position = position;
    mSecondary.radius = radius;
    mSecondary.marginAngle = marginAngle;
}

void zCam2Player::set_secondary_target(const xEnt& ent, f32 radius, f32 marginAngle)
{
    set_secondary_target(*xEntGetCenter(&ent), radius, marginAngle);
    // Must follow the call above, because the point overload clears the entity.
    mSecondary.ent = &ent;
}

void zCam2Player::start_position_aim()
{
    reset();
    apply_basis();
    refresh_mat();
    // Makes the next update() snap to the aimed pose again, with the look-at point of that frame,
    // and check that the players fit.
    mFirstFrame = true;
}

// Gives null with no players and the same player for both indices with one. With two, a player
// without camera focus is replaced by the other: if player 0 lacks focus, GetPlayer(0) returns
// player 1, so the view test sees the focused one twice.
zPlayer* zCam2Player::GetPlayer(s32 i)
{
    const s32 n = globals.players.size();
    if (n <= 0)
    {
        return nullptr;
    }
    if (n < 2)
    {
        return globals.players[0];
    }
    zPlayer* p = globals.players[i];
    return p->GetCameraFocus() ? p : globals.players[1 - i];
}

// ---- the view test ----

s32 zCam2Player::yaw_past_limit(f32& out, f32 margin) const
{
    xVec3 K;
    calc_goal_position(K);
    const f32 psi = mBasis.yaw.mGoal;
    // Largest angle from the centre of the view that a player's outer edge may reach; a larger
    // margin narrows it.
    const f32 L = 0.5f * fov - margin;
    f32 e[2] = {0.0f, 0.0f};
    f32 h[2] = {0.0f, 0.0f};
    for (s32 i = 0; i < 2; i++)
    {
        const xVec3* P = PlayerPos(GetPlayer(i));
        // With a player missing there is nothing to correct, so the answer is the same as for both
        // in view.
        if (P == nullptr)
        {
            out = 0.0f;
            return 0;
        }
        const xVec3 d{P->x - K.x, P->y - K.y, P->z - K.z};
        // Half the angle the player's sphere covers from here. At 9 units it is atan(0.65 / 9),
        // about 4 degrees, and it grows as the player comes closer.
        h[i] = std::atan2(kPlayerRadius, d.length());
        const f32 a = xAngleClamp(std::atan2(d.x, d.z));
        // Positive when the player's direction is a smaller angle than the heading, so subtracting
        // a positive result from the yaw turns towards that player.
        e[i] = wrap_pi(psi - a);
    }
    if (xabs(e[0]) + h[0] <= L && xabs(e[1]) + h[1] <= L)
    {
        out = 0.0f;
        return 0;
    }
    // The players lie on opposite sides and half their total spread exceeds the limit, so no turn
    // can hold both. With L at 30 degrees, errors of 35 and -31 and half sizes of 2, half the
    // spread is 35. One player returned for both indices has equal signs and can't get here.
    if ((e[0] < 0.0f) != (e[1] < 0.0f) && 0.5f * (xabs(e[0]) + xabs(e[1]) + h[0] + h[1]) > L)
    {
        f32 s0, s1;
        if (e[0] > e[1])
        {
            s0 = e[0] + h[0];
            s1 = e[1] - h[1];
        }
        else
        {
            s0 = e[0] - h[0];
            s1 = e[1] + h[1];
        }
        // Midpoint of the two outer edges. For edges at 37 and -33 degrees it is 2, and a turn by
        // that much leaves both players equally far out.
        out = 0.5f * (s0 + s1);
        return 2;
    }
    // The player further from the centre decides, and just the overshoot is returned. With L at 30
    // degrees, an error of -33 and a half size of 2, the result is -5: subtracting it raises the
    // yaw by 5 and puts the edge on the limit.
    const s32 k = xabs(e[0]) >= xabs(e[1]) ? 0 : 1;
    const f32 m = xabs(e[k]) + h[k] - L;
    out = e[k] < 0.0f ? -m : m;
    return 1;
}

// ---- per frame ----

void zCam2Player::set_spring_params()
{
    // Copied again at every spring step, so a tunable changed in the menu acts on the next frame.
    // The speed caps cover yaw, theta and distance; elevation and pivot get none here.
    const zCam2PlayerTunables& t = zCam2PlayerTune;
    mMountY.SetResponsiveness(t.spring_mountY);
    mBasis.thetaRestore.SetResponsiveness(t.spring_thetaRestore);
    mBasis.phiRestore.SetResponsiveness(t.spring_phiRestore);
    mBasis.distRestore.SetResponsiveness(t.spring_distRestore);
    mBasis.yaw.SetMaxVelocity(t.spring_maxspeed_yaw);
    mBasis.theta.SetMaxVelocity(t.spring_maxspeed_theta);
    mBasis.dist.SetMaxVelocity(t.spring_maxspeed_dist);
}

void zCam2Player::refresh_secondary()
{
    // A target given as a fixed point has no entity and keeps the position it was set with.
    if (mHaveSecondary && mSecondary.ent != nullptr)
    {
        mSecondary.position = *xEntGetCenter(mSecondary.ent);
    }
}

void zCam2Player::update_target_info(f32 dt)
{
    const xVec3& look = zCamLookPlayer();
    mTargetPos.SetGoal(look);
    mTargetPos.Update(dt);
    mMountY.SetGoal(zCamFloorMountY());
    // The pivot follows the look-at point in x and z, but its height comes from the smoothed mount
    // height, so a sudden change of mount height reaches the camera gradually.
    mBasis.origin.SetGoal(xVec3{look.x, mMountY.mCurrent + mPivotYOffset, look.z});
}

void zCam2Player::reset_target_info()
{
    const xVec3& look = zCamLookPlayer();
    mTargetPos.SnapTo(look);
    mMountY.SnapTo(zCamFloorMountY());
    mBasis.origin.SnapTo(xVec3{look.x, mMountY.mGoal + mPivotYOffset, look.z});
}

void zCam2Player::reset_basis()
{
    f32 psi;
    // With a secondary target the camera starts facing it from the pivot; without one it keeps its
    // present heading. The origin goal must already be set, so reset_target_info() has to run
    // first.
    if (mHaveSecondary)
    {
        refresh_secondary();
        const xVec3& O = mBasis.origin.mGoal;
        psi = xAngleClamp(std::atan2(mSecondary.position.x - O.x, mSecondary.position.z - O.z));
    }
    else
    {
        psi = xAngleClamp(std::atan2(mat.at.x, mat.at.z));
    }
    // Places the camera behind the pivot for that heading. This reads the yaw offset goal, which
    // reset() therefore snaps beforehand.
    const f32 theta = yaw_to_theta_goal(psi);
    mBasis.theta.SnapTo(theta);
    mBasis.thetaRestore.SnapTo(theta);
    mBasis.yaw.SnapTo(psi);
    mBasis.dist.SnapTo(rest.dist);
    mBasis.distRestore.SnapTo(rest.dist);
    mBasis.phi.SnapTo(rest.input_center_phi);
    mBasis.phiRestore.SnapTo(rest.input_center_phi);
    calc_goal_position(mBasis.location);
    set_spring_params();
}

void zCam2Player::reset()
{
    mIsLocked = false;
    mLockedBasisIsValid = false;
    mLockWasEnabled = zCam2PlayerTune.enable_locking;
    mMountY.SetResponsiveness(zCam2PlayerTune.spring_mountY);
    mYawOffset.SnapTo(rest.yaw_offset);
    reset_target_info();
    reset_basis();
    mBasis.origin.SetGoal(mTargetPos.mGoal);
    // Reads the current values rather than the goals, so the line-of-sight bar starts from the
    // snapped pivot, height offset included.
    calc_sprung_position(mBasis.location);
    xCamSupportLOSBar::config& c = mLOSBar.cfg;
    c.rail_ymin = -1.6f;
    c.rail_ymax = 0.0f;
    c.pivot_bar_radius = 0.5f;
    c.compress_bar_radius = 0.2f;
    c.compress_ball_radius = 0.495f;
    c.compress_dist_min = 1.0f;
    mLOSBar.reset(mBasis.origin.mCurrent, mBasis.location);
}

// Brings the current values to their goals, so a newly activated camera does not glide in from old
// spring values.
void zCam2Player::snap_basis()
{
    mBasis.origin.SnapGoal();
    mBasis.theta.SnapGoal();
    mBasis.phi.SnapGoal();
    mBasis.dist.SnapGoal();
    mBasis.yaw.SnapGoal();
    mBasis.thetaRestore.SnapGoal();
    mBasis.phiRestore.SnapGoal();
    mBasis.distRestore.SnapGoal();
}

void zCam2Player::inherit_basis(const zCam2Player& from)
{
    mBasis = from.mBasis;
}

// The polar goals from `location` about the origin goal; the restore
// springs snap to them.
void zCam2Player::set_goals_from_location()
{
    // Starting from the present goals means that an output the conversion leaves alone keeps its
    // old value.
    f32 theta = mBasis.theta.mGoal;
    f32 phi = mBasis.phi.mGoal;
    f32 dist = mBasis.dist.mGoal;
    cart_to_polar(mBasis.location, mBasis.origin.mGoal, theta, phi, dist);
    theta = xAngleClamp(theta);
    mBasis.theta.SetGoal(theta);
    mBasis.phi.SetGoal(phi);
    mBasis.dist.SetGoal(dist);
    // update_camera_goals() takes elevation and distance from these springs. Starting them at the
    // new place makes the camera ease back to its rest pose instead of jumping there on the next
    // frame.
    mBasis.thetaRestore.SnapTo(theta);
    mBasis.phiRestore.SnapTo(phi);
    mBasis.distRestore.SnapTo(dist);
}

void zCam2Player::clamp_secondary()
{
    if (mHaveSecondary)
    {
        refresh_secondary();
        const xVec3& S = mSecondary.position;
        const xVec3& O = mBasis.origin.mGoal;
        const f32 D2 = LenXZ2(S, O);
        // 0.75 squared. With the target this close to the pivot horizontally, its direction would
        // swing wildly with small moves, so it has no say in the heading.
        if (D2 > 0.5625f)
        {
            // Horizontal camera-to-pivot distance plus pivot-to-target distance: the range to the
            // target when all three are in line, which gives its smallest angular size.
            const f32 w = mBasis.dist.mGoal * xabs(std::cos(mBasis.phi.mGoal)) + std::sqrt(D2);
            // Keeps the target's edge, not just its centre, in view. Radius 2 at range 20 is about
            // 5.7 degrees; with no margin and a 60 degree view the centre may stray 24.3 degrees.
            // A positive margin lets part of the target leave the view, and the floor of zero
            // stops at its centre.
            f32 s = std::atan2(mSecondary.radius, w) - mSecondary.marginAngle;
            if (s < 0.0f)
            {
                s = 0.0f;
            }
            if (s >= 0.5f * fov)
            {
                // The target fills the view: stand opposite it, facing it.
                const f32 t = xAngleClamp(std::atan2(O.x - S.x, O.z - S.z) - mYawOffset.mGoal);
                mBasis.yaw.SetGoal(theta_to_yaw_goal(mBasis.theta.mGoal));
                mBasis.thetaRestore.SetGoal(t);
            }
            else
            {
                const f32 a = std::atan2(S.x - O.x, S.z - O.z);
                const f32 allowed = 0.5f * fov - s;
                const f32 psi = theta_to_yaw_goal(mBasis.theta.mGoal);
                // Adding half a turn before the clamp and removing it afterwards gives a signed
                // short-way error. A heading of 350 degrees and a target at 10 give -20, not 340.
                const f32 e = xAngleClamp(xPI + psi - a) - xPI;
                f32 psi2 = psi;
                // Takes off just the excess: an error of 30 degrees with 24 allowed turns the
                // heading by 6. Inside the limit the heading stays free.
                if (e > allowed)
                {
                    psi2 = psi - (e - allowed);
                }
                else if (e < -allowed)
                {
                    psi2 = psi - (e + allowed);
                }
                psi2 = xAngleClamp(psi2);
                mBasis.yaw.SetGoal(psi2);
                mBasis.thetaRestore.SetGoal(yaw_to_theta_goal(psi2));
            }
        }
    }
    // Follows the restore spring's current value, so the orbit asked for above is eased. It stands
    // outside the test because theta has to be set without a secondary target too.
    mBasis.theta.SetGoal(mBasis.thetaRestore.mCurrent);
}

void zCam2Player::clamp_players_nearwall()
{
    const f32 psi = mBasis.yaw.mGoal;
    xVec3 K;
    calc_goal_position(K);
    const f32 fx = std::sin(psi);
    const f32 fz = std::cos(psi);
    // Starting at the far wall leaves the result there when no focused player is nearer.
    f32 m = zPlayerConstrainer::GetFarWall();
    for (s32 i = 0; i < globals.players.size() && i < 2; i++)
    {
        const zPlayer* p = globals.players[i];
        const xVec3* P = PlayerPos(p);
        if (P != nullptr && p->GetCameraFocus())
        {
            // Depth of the player along the flat heading, not the straight distance; the walls are
            // measured the same way.
            const f32 v = fx * (P->x - K.x) + fz * (P->z - K.z);
            if (v < m)
            {
                m = v;
            }
        }
    }
    const f32 e = m - zPlayerConstrainer::GetNearWall();
    if (e >= 0.0f)
    {
        return;
    }
    const xVec3& O = mBasis.origin.mGoal;
    f32 gx = O.x - K.x;
    f32 gz = O.z - K.z;
    const f32 gl = std::sqrt(gx * gx + gz * gz);
    if (gl > 0.0f)
    {
        gx /= gl;
        gz /= gl;
    }
    // Depth gained per unit of horizontal backing away from the pivot: 1 when the camera faces it
    // squarely, near 0 when it looks sideways.
    const f32 u = fx * gx + fz * gz;
    // Backing away gains no depth here and the division below would blow up, so the largest
    // distance is used.
    if (xabs(u) <= 1e-5f)
    {
        mBasis.dist.SetGoal(cNearWallMaxPushDistance);
        return;
    }
    const f32 q = -e / u;
    const f32 c = std::cos(mBasis.phi.mGoal);
    // Turns the horizontal push into length along the tilted arm. A player 1 unit too near, with u
    // at 1 and 15 degrees of elevation, gives 1 / 0.966, so a distance of 9 becomes about 10.04.
    f32 d = xabs(c) <= 1e-5f ? cNearWallMaxPushDistance : q / c + mBasis.dist.mGoal;
    if (d > cNearWallMaxPushDistance)
    {
        d = cNearWallMaxPushDistance;
    }
    // The push may lengthen the arm but not bring the camera inside its rest distance.
    if (d < rest.dist)
    {
        d = rest.dist;
    }
    mBasis.dist.SetGoal(d);
    // The spring starts from the pushed distance, so the camera drifts back once the player moves
    // away.
    mBasis.distRestore.SnapTo(d);
}

void zCam2Player::clamp_players_yawoffset()
{
    f32 out = 0.0f;
    if (xabs(mYawOffset.mGoal) >= 1e-5f && yaw_past_limit(out, zCam2PlayerTune.cPlayerMarginAngleNormal) != 0)
    {
        // With a yaw offset the camera moves round the pivot instead of turning.
        const f32 t = xAngleClamp(mBasis.theta.mGoal + out);
        mBasis.thetaRestore.SnapTo(t);
        mBasis.theta.SetGoal(t);
    }
    // Tested again because the orbit above moved the camera; whatever error is left is removed by
    // turning.
    if (yaw_past_limit(out, zCam2PlayerTune.cPlayerMarginAngleNormal) != 0)
    {
        mBasis.yaw.SetGoal(xAngleClamp(mBasis.yaw.mGoal - out));
    }
}

void zCam2Player::collide_los()
{
    mLOSBar.begin_update(mBasis.origin.mGoal);
    mLOSBar.precollide();
    for (s32 pass = 0; pass < 2; pass++)
    {
        // Rebuilt from the goals on both passes, so the compress pass starts from where the pivot
        // pass left the camera.
        calc_goal_position(mBasis.location);
        mLOSBar.stern_loc = mBasis.location;
        const bool moved = pass == 0 ? mLOSBar.collide_pivot() : mLOSBar.collide_compress();
        if (moved)
        {
            // The bar's answer has to become polar goals, or the next calc_goal_position() would
            // undo it. The camera has then moved relative to the players, so the heading is
            // checked again.
            mBasis.location = mLOSBar.stern_loc;
            set_goals_from_location();
            f32 out = 0.0f;
            if (yaw_past_limit(out, zCam2PlayerTune.cPlayerMarginAngleNormal) != 0)
            {
                mBasis.yaw.SetGoal(xAngleClamp(mBasis.yaw.mGoal - out));
            }
        }
    }
}

void zCam2Player::update_camera_goals(f32)
{
    // Elevation and distance begin at the restore springs' values, so an earlier push by a wall or
    // a player fades over several frames. The secondary target goes first, the players may
    // override it, and collision has the last word on position.
    mBasis.phi.SetGoal(mBasis.phiRestore.mCurrent);
    mBasis.dist.SetGoal(mBasis.distRestore.mCurrent);
    clamp_secondary();
    const s32 n = globals.players.size();
    const bool focus =
        (n > 0 && globals.players[0]->GetCameraFocus()) || (n > 1 && globals.players[1]->GetCameraFocus());
    // The player clamps are left out while the focus is changing or when nobody has it.
    if (focus && !zCamIsChangingFocus())
    {
        clamp_players_nearwall();
        clamp_players_yawoffset();
    }
    collide_los();
    if (zCam2PlayerTune.lock_yaw_to_theta)
    {
        mBasis.yaw.SetGoal(theta_to_yaw_goal(mBasis.theta.mGoal));
    }
    calc_goal_position(mBasis.location);
}

void zCam2Player::step_springs(f32 dt)
{
    set_spring_params();
    // Runs after the goals are final. mTargetPos is not stepped here, because update_target_info()
    // has already done it for this frame.
    mBasis.origin.Update(dt);
    mBasis.theta.Update(dt);
    mBasis.phi.Update(dt);
    mBasis.dist.Update(dt);
    mBasis.yaw.Update(dt);
    mBasis.thetaRestore.Update(dt);
    mBasis.phiRestore.Update(dt);
    mBasis.distRestore.Update(dt);
    mMountY.Update(dt);
    mYawOffset.Update(dt);
}

void zCam2Player::update(xScene&, f32 dt)
{
    // The collision filter is shared state that the last line puts back, so an early return added
    // between them must restore it too.
    const u32 filter = xClumpColl_SetFilterFlags(0x40, 0, 0xff);
    // Taken before anything moves: this is the near end of the search further down.
    mLastBasis = mBasis;
    mYawOffset.SetGoal(rest.yaw_offset);
    update_target_info(dt);

    const f32 lockMargin = zCam2PlayerTune.cPlayerMarginAngleLocking;
    f32 out = 0.0f;
    if (mFirstFrame)
    {
        reset_target_info();
        reset_basis();
        // The aimed pose can't hold both players, so the camera tries to begin where the view
        // already is.
        if (yaw_past_limit(out, lockMargin) == 2)
        {
            if (blender != nullptr)
            {
#ifdef X_DEBUG
                OSReport("DESIGNER WARNING: Players out of view of newly activated camera.\nStarting new camera at "
                         "position of current camera to attempt to mitigate the problem.");
#endif
                const zCam2Player* from = blender->src != nullptr ? blender->src->get_zCam2Player() : nullptr;
                // Another camera of this kind hands over its whole basis, springs included.
                // Otherwise the goals are worked back from the collision matrix.
                if (from != nullptr && from != this)
                {
                    inherit_basis(*from);
                }
                else
                {
                    mBasis.location = coll_mat.pos;
                    set_goals_from_location();
                    mBasis.yaw.SetGoal(xAngleClamp(std::atan2(coll_mat.at.x, coll_mat.at.z)));
                }
                snap_basis();
            }
            else
            {
#ifdef X_DEBUG
                OSReport("DESIGNER WARNING: Players out of view of newly activated camera. This is a SERIOUS problem "
                         "with the setup");
#endif
            }
        }
        // The basis saved above dates from before the activation and must not serve as a starting
        // point for the search.
        mLastBasis = mBasis;
        mFirstFrame = false;
    }

    update_camera_goals(dt);

    if (yaw_past_limit(out, lockMargin) == 2)
    {
        const bool enabled = zCam2PlayerTune.enable_locking;
        if (!mIsLocked && enabled)
        {
            mLockedBasis = mLastBasis;
            mLockedBasisIsValid = true;
        }
        if (!mLockWasEnabled && enabled && mLockedBasisIsValid)
        {
            mLastBasis = mLockedBasis;
        }
        if (enabled)
        {
            // Only the horizontal move is searched.
            mLastBasis.location.y = mBasis.location.y;
            // Gives both ends the same height, so the camera can still rise or sink with the pivot
            // while its horizontal move is held.
            mLastBasis.origin.mGoal.y = mBasis.origin.mGoal.y;
            const xVec3 O0 = mLastBasis.origin.mGoal;
            const xVec3 O1 = mBasis.origin.mGoal;
            // If no trial fits, last frame's basis is the answer.
            basis_traits good = mLastBasis;
            f32 lo = 0.0f, hi = 1.0f;
            xVec3 A = mLastBasis.location;
            xVec3 B = mBasis.location;
            // Halves the interval up to eight times and stops once the two ends are within half a
            // unit. If t = 0.5 is too wide the next trial is 0.25; if it fits, 0.75.
            for (s32 i = 0; i < 8 && xVec3{B.x - A.x, B.y - A.y, B.z - A.z}.length2() > 0.25f; i++)
            {
                const f32 t = 0.5f * (lo + hi);
                // A trial must start from last frame's basis, because update_camera_goals() also
                // snaps restore springs and would carry one trial's clamps into the next.
                mBasis = mLastBasis;
                mBasis.origin.mGoal =
                    xVec3{O0.x + t * (O1.x - O0.x), O0.y + t * (O1.y - O0.y), O0.z + t * (O1.z - O0.z)};
                update_camera_goals(dt);
                if (yaw_past_limit(out, lockMargin) == 2)
                {
                    hi = t;
                    B = mBasis.location;
                }
                else
                {
                    good = mBasis;
                    lo = t;
                    A = mBasis.location;
                }
            }
            mBasis = good;
        }
        mIsLocked = true;
        mLockWasEnabled = enabled;
    }

    // Set after the clamps and collision, whose SnapTo calls would otherwise replace these goals.
    mBasis.phiRestore.SetGoal(rest.input_center_phi);
    mBasis.distRestore.SetGoal(rest.dist);
    step_springs(dt);
    apply_basis();
    xClumpColl_RestoreFilterFlags(filter);
}

void zCam2Player::apply_basis()
{
    calc_goal_position(mBasis.location);
    xMat3x3 r;
    // The collision transform uses the goals, so the smoothing of the view does not feed back into
    // it.
    xMat3x3Euler(&r, mBasis.yaw.mGoal, mBasis.phi.mGoal, 0.0f);
    cart(coll_spatial) = mBasis.location;
    xQuatFromMat(&quat(coll_spatial), &r);
    if (zCam2PlayerTune.spring_enable != 0)
    {
        calc_sprung_position(cart(spatial));
        xMat3x3Euler(&r, mBasis.yaw.mCurrent, mBasis.phi.mCurrent, 0.0f);
        xQuatFromMat(&quat(spatial), &r);
    }
    else
    {
        // With springs switched off the view is the goal pose itself.
        spatial = coll_spatial;
    }
    refresh_mat();
}

void zCam2Player::debug_render()
{
    xCam::debug_render();
#ifdef X_DEBUG
    if (zCam2PlayerTune.debug_render)
    {
        xDrawSphere2(&mTargetPos.mCurrent, 0.25f, 8);
        xDrawSphere2(&mTargetPos.mGoal, 0.2f, 8);
        xDrawSphere2(&mBasis.origin.mCurrent, 0.15f, 8);
        mLOSBar.debug_render();
    }
#endif
}
