#ifndef ZCAM2PLAYER_H
#define ZCAM2PLAYER_H

// The two-target follow camera: the base of the cameras that keep the
// players and one other thing (a secondary target sphere) in the picture.
// It orbits the camera manager's look-at point at a rest distance and
// elevation, every polar quantity held in a spring: each frame it sets
// goals that keep the secondary target and both players inside the view,
// pushes back from players nearer than the constrainer's near wall, lets
// its own line-of-sight bar move it out of walls, and when the players
// would still leave the view it holds back at the furthest point of its
// move that keeps them in ("locking"). The view follows the springs; the
// collision matrix is the unsprung goal.
//
// Angles are radians.

#include "xCam.h"
#include "xCamSupport.h"
#include "xSpringyVec3.h"
#include "zCamPlayer.h"

struct xEnt;
class zPlayer;

struct zCam2Player : public xCam
{
    using rest_config = zCamPlayer::rest_config;

    struct basis_traits
    {
        xVec3 location;      // cartesian camera position
        xSpringyVec3 origin; // the pivot
        xSpringyAngle theta; // angle of the position round the pivot
        xSpringyAngle phi;   // elevation, also the pitch
        xSpringyF32 dist;
        xSpringyAngle yaw; // heading
        xSpringyAngle thetaRestore;
        xSpringyF32 phiRestore;
        xSpringyF32 distRestore;
    };

    struct secondary_target
    {
        const xEnt* ent; // its centre replaces `position` every frame
        xVec3 position;
        f32 radius;
        f32 marginAngle;
    };

    secondary_target mSecondary = {};
    bool mHaveSecondary = false;
    rest_config rest = {};
    f32 mPivotYOffset = 2.0f;
    bool mFirstFrame = false;
    bool mIsLocked = false;
    xCamSupportLOSBar mLOSBar = {};
    xSpringyVec3 mTargetPos;
    basis_traits mBasis;
    basis_traits mLastBasis;
    xSpringyF32 mMountY;
    xSpringyAngle mYawOffset;
    basis_traits mLockedBasis;
    bool mLockedBasisIsValid = false;
    bool mLockWasEnabled = false;

    void create() override;
    void start() override;
    void stop() override;
    void update(xScene& scene, f32 dt) override;
    zCam2Player* get_zCam2Player() const override;
    void debug_render() override;

    // Called by a derived camera's start once its settings are applied:
    // snaps into the aimed position.
    void start_position_aim();
    void get_rest_default(rest_config& r) const;
    // The flag and time have no effect: the restore springs blend.
    void set_rest(const rest_config& r, bool lazy, f32 time);
    void set_secondary_target(const xVec3& position, f32 radius, f32 marginAngle);
    void set_secondary_target(const xEnt& ent, f32 radius, f32 marginAngle);

    f32 theta_to_yaw_goal(f32 theta) const;
    f32 yaw_to_theta_goal(f32 yaw) const;
    void calc_goal_position(xVec3& out) const;
    void calc_sprung_position(xVec3& out) const;
    static void polar_to_cart(xVec3& out, const xVec3& origin, f32 theta, f32 phi, f32 dist);
    static void cart_to_polar(const xVec3& loc, const xVec3& origin, f32& theta, f32& phi, f32& dist);

    // Player i (0 or 1) as the camera frames it.
    static zPlayer* GetPlayer(s32 i);
    // 0 both players in view; 1 one out, `out` the heading change that brings
    // it back; 2 the pair is wider than the view.
    s32 yaw_past_limit(f32& out, f32 margin) const;

    void reset();
    void apply_basis();
    void update_camera_goals(f32 dt);

private:
    void update_target_info(f32 dt);
    void reset_target_info();
    void reset_basis();
    void refresh_secondary();
    void clamp_secondary();
    void clamp_players_nearwall();
    void clamp_players_yawoffset();
    void collide_los();
    void set_goals_from_location();
    void inherit_basis(const zCam2Player& from);
    void snap_basis();
    void step_springs(f32 dt);
    void set_spring_params();
};

// Module tunables (development tweaks under "Camera|LOSBar|"); angles in
// radians.
struct zCam2PlayerTunables
{
    f32 cPlayerMarginAngleNormal;
    f32 cPlayerMarginAngleLocking;
    bool lock_yaw_to_theta;
    s32 spring_enable;
    f32 spring_distRestore;
    f32 spring_thetaRestore;
    f32 spring_phiRestore;
    f32 spring_mountY;
    f32 spring_maxspeed_theta;
    f32 spring_maxspeed_yaw;
    f32 spring_maxspeed_dist;
    bool debug_render;
    bool enable_locking;
};
extern zCam2PlayerTunables zCam2PlayerTune;
void zCam2Player_ResetTunables();

// The farthest the near-wall push may move the camera.
constexpr f32 cNearWallMaxPushDistance = 15.0f;

#endif
