#ifndef ZCAMPLAYER_H
#define ZCAMPLAYER_H

// The player follow camera: the scene's default camera. It orbits player 0
// on a sphere about a pivot above the player and lags behind the player's
// moves: it stays where it is while the player walks (drift), and only its
// distance and elevation spring back towards a rest configuration. The
// camera stick turns it about the player and moves it between a high, a
// middle and a low zone; it follows the floor rather than the player's
// jumps, keeps its line of sight to the player clear through the
// line-of-sight bar, swings aside when walls squeeze it close (aggression),
// can keep a second object in the picture and travels to its wanted
// position along a smoothed path, so wall pushes never make it jump.
//
// Angles are radians, distances world units.

#include "xCam.h"
#include "xCamSupport.h"

struct xEnt;

// Camera flags of the follow camera (the flags word of xCam).
enum : s32
{
    ZCAMPLAYER_FLAG_CREATED = 0x2,
    ZCAMPLAYER_FLAG_NO_COLLISION = 0x40,    // no line-of-sight bar, no aggression
    ZCAMPLAYER_FLAG_TRACK_TARGET = 0x10000, // the mount follows the target, not the floor
    ZCAMPLAYER_FLAG_SECONDARY = 0x20000,    // a secondary target is framed
    ZCAMPLAYER_FLAG_SNAP_START = 0x40000,   // start from snap_mat
    ZCAMPLAYER_FLAG_NO_DRIFT_XZ = 0x80000   // no horizontal drift: the camera turns with the player
};

// Bits of start_zone.which: values the next reset takes instead of the defaults.
enum : s32
{
    ZCAMPLAYER_START_PHI = 0x1,
    ZCAMPLAYER_START_DIST = 0x2,
    ZCAMPLAYER_START_THETA = 0x4,
    ZCAMPLAYER_START_PITCH_OFFSET = 0x8,
    ZCAMPLAYER_START_YAW_OFFSET = 0x10
};

class zCamPlayer : public xCam
{
public:
    struct rest_config
    {
        f32 dist;             // rest distance
        f32 input_center_phi; // elevation the stick's centre selects
        f32 yaw_offset;       // added to the camera's heading
        f32 pitch_offset;     // added to the camera's pitch
    };

    struct target_traits
    {
        xVec3 loc;
        xVec3 vel;
        xVec3 motion;       // this frame's move
        xVec3 extra_motion; // the part of the move taken over without lag
    };

    struct basis_traits : xCamCoordPolar
    {
        xVec3 loc; // the polar point in world space about the pivot
    };

    target_traits target_goal; // the player as measured this frame
    target_traits target;      // the smoothed target the camera orbits

    struct
    {
        f32 phi;          // elevation the stick asks for
        f32 vel_theta;    // turning rate
        f32 vel_phi;      // spring velocity of phi
        f32 dphi;         // change of phi this frame
        f32 pitch_offset; // pitch offset the stick asks for
    } input;

    // Spring velocities, one per smoothed quantity.
    struct
    {
        f32 input_theta;
        f32 input_pitch_offset;
        f32 restore_dist;
        f32 restore_phi;
        f32 target_xz;
        f32 target_y;
        f32 mount;
        f32 look_xz;
        f32 collide_dist;
        f32 pitch_rest;
        f32 pitch_clamp;
    } blend_vel;

    // How much drift changed theta, phi and dist this frame.
    struct
    {
        f32 dtheta;
        f32 dphi;
        f32 ddist;
    } vel_drift;

    struct
    {
        f32 pitch_offset; // extra pitch offset, sprung to its goal
        f32 pitch_offset_goal;
        f32 pitch_offset_vel;
        f32 pitch_offset_speed;
        rest_config start; // the running rest configuration blend
        rest_config end;
        rest_config vel; // vel.dist drives the blend; the offsets hold spring velocities
        rest_config cur; // the rest configuration in force
    } zone;

    struct
    {
        f32 delay_start;      // time left before the swing starts
        f32 precollide_theta; // theta before this frame's collision
        f32 theta_vel;        // swing rate, 0 when not swinging
    } aggression;

    struct
    {
        const xEnt* ent; // its centre overrides `center` when set
        xVec3 center;
        f32 radius;
        f32 margin_angle;
    } secondary;

    struct
    {
        s32 which; // ZCAMPLAYER_START_ bits
        f32 phi;
        f32 dist;
        f32 theta;
        f32 pitch_offset;
        f32 yaw_offset;
    } start_zone;

    basis_traits basis;       // the wanted camera position this frame
    basis_traits last_basis;  // ... and last frame
    basis_traits result;      // where the camera is after travelling the path
    basis_traits last_result; // ... last frame

    f32 pitch_rest;
    f32 pitch_clamp;
    f32 result_pitch; // pitch_rest + pitch_clamp
    xVec3 look_loc;   // the point the camera looks at
    f32 dist_extend;  // extra distance while the player runs at the camera
    f32 dist_extend_vel;
    f32 speed_input_theta;
    f32 rest_dist;
    f32 rest_dist_vel;
    f32 rest_phi;
    f32 rest_phi_vel;
    xCamSupportPath path;
    xCamSupportLOSBar losbar;
    f32 floor_height;
    f32 mount_height; // the sprung height the camera follows
    f32 mount_offset; // mount_height below the target's height
    f32 last_mount_offset;
    bool was_colliding; // the line-of-sight bar is primed
    bool first_frame;   // first update after a reset
    xMat4x3 snap_mat;   // where to start with ZCAMPLAYER_FLAG_SNAP_START

    // Per-instance settings, back to the module defaults at every reset.
    f32 pivot_height;
    f32 pitch_offset;
    f32 look_xz;
    f32 defaultFOV;
    struct
    {
        f32 rest_dist;
        f32 collide_dist;
    } blend_speed;

    // Values the development graphs plot, refreshed at the end of every update.
    f32 graph_ydelta;
    f32 graph_height;
    f32 graph_path_dist;

    void create() override;
    void start() override;
    void update(xScene& scene, f32 dt) override;
    zCam2Player* get_zCam2Player() const override;
    void debug_render() override;
    void add_tweaks(const char* prefix) override;

    void reset();
    void snap_reset(const xMat4x3& m);

    void set_rest(const rest_config& r, bool lazy, f32 time);
    void set_rest_dist(f32 dist, bool lazy, f32 time);
    void get_rest_default(rest_config& r) const;
    f32 get_rest_dist_default() const;
    void set_speed_input_theta(f32 speed);
    f32 get_speed_input_theta_default() const;
    void set_current_height(f32 h);
    f32 get_current_default_height() const;
    void set_current_pitch_offset(f32 p);
    f32 get_current_default_pitch_offset() const;
    f32 get_current_default_pitch() const;
    void set_current_look_xz(f32 speed);
    f32 get_current_default_look_xz() const;
    void set_current_fov(f32 fov);
    f32 get_current_default_fov() const;
    void set_blend_speed_rest_dist(f32 speed);
    void set_blend_speed_collide_dist(f32 speed);
    f32 get_default_blend_speed_rest_dist() const;
    f32 get_default_blend_speed_collide_dist() const;
    void set_pitch_offset(f32 goal, f32 speed);
    void set_secondary_target(const xVec3& center, f32 radius, f32 margin_angle);
    void reset_secondary_target();
    void track_target();
    void track_ground();
    void set_mount_min_offset_tweak(f32 offset);
    f32 get_currDef_mount_min_offset() const;
    void set_start_theta(f32 theta);
    void set_start_phi(f32 phi);
    void set_start_dist(f32 dist);
    void set_start_pitch_offset(f32 pitch_offset);
    void set_start_yaw_offset(f32 yaw_offset);

    // The pivot the camera orbits: above the target by the mount offset
    // plus the pivot height.
    xVec3 pivot() const;

    static void polar_to_cart(xVec3& out, const xVec3& origin, f32 theta, f32 phi, f32 dist);
    // phi is written only when the point is more than 0.001 from origin.
    static void cart_to_polar(const xVec3& loc, const xVec3& origin, f32& theta, f32& phi, f32& dist);
    // The two tangent points of a circle seen from a viewer at distance d
    // along the unit direction u from the centre (d >= r, d > 0).
    static void bound_sphere_xz(f32& x1, f32& z1, f32& x2, f32& z2, f32 cx, f32 cz, f32 r, f32 ux, f32 uz, f32 d);
    // Module tunables back to their defaults (tests).
    static void reset_tunables();

private:
    void update_target(f32 dt);
    void update_mount(f32 dt);
    void update_drift(f32 dt);
    void update_input(f32 dt);
    void update_zone(f32 dt);
    void update_zone_dist(f32 dt);
    void update_restoration(f32 dt);
    void update_dist_restoration(f32 dt);
    void precollide();
    void collide_pivot();
    void update_input_theta(f32 dt);
    void update_secondary_clamping(f32 dt);
    void update_aggression(f32 dt);
    void collide_compress();
    void update_path(f32 dt);
    void update_result(f32 dt);
    void update_pitch(f32 dt);
    void update_fov(f32 dt);
    void apply_basis();
    void refresh_basis_loc();
    void update_graphs();
};

// The follow camera's module tunables (development tweaks under the
// camera's tweak root). Angles in radians.
struct zCamPlayerTunables
{
    f32 rest_dist_accel;
    f32 rest_dist_max_vel;
    f32 rest_phi_accel;
    f32 rest_phi_max_vel;
    f32 look_offset_min;
    f32 look_offset_max;
    f32 pitch_clamp_min;
    f32 pitch_clamp_max;
    f32 escape_dist;
    f32 escape_accel;
    f32 escape_max_vel;
    f32 target_max_vel_y;
    f32 target_max_vel_xz;
    f32 mount_min_offset;
    f32 mount_max_offset;
    f32 zone_above_phi, zone_above_pitch_offset;
    f32 zone_below_phi, zone_below_pitch_offset;
    f32 zone_rest_phi, zone_rest_pitch_offset;
    f32 zone_rest_dist;
    f32 input_x_accel;
    f32 input_x_vel;
    f32 aggression_dist_start;
    f32 aggression_dist_stop;
    f32 aggression_delay_start;
    f32 aggression_theta_vel;
    f32 blend_speed_rest_phi;
    f32 blend_speed_input_phi;
    f32 blend_speed_input_pitch_offset;
    f32 blend_speed_target_y;
    f32 blend_speed_target_xz;
    f32 blend_speed_pitch_rest;
    f32 blend_speed_pitch_clamp;
    f32 blend_speed_mount;
    f32 blend_speed_lazy_yaw_offset;
    f32 blend_speed_lazy_pitch_offset;
    bool debug_track_in_y;
    bool debug_strafe;
    bool debug_render_secondary;
    bool debug_disable_secondary;
    // A test secondary target: the entity's bound sphere (radius overridden
    // when test_radius >= 0) framed regardless of the camera's flag.
    bool test_secondary_force;
    const xEnt* test_secondary_entity;
    f32 test_secondary_radius;
    f32 test_secondary_margin_angle;
};
extern zCamPlayerTunables zCamPlayerTune;

// Added to the minimum mount offset; player actions raise or lower it
// (gliding, wall climbing). Every reset puts it back to 0.
extern f32 sCamPlayerTweakMountMinOffset;

#endif
