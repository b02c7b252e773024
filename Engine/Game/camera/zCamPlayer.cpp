/*
 * Runs a third-person camera that orbits the player, one frame at a time. Its working state is
 * basis: a heading, elevation and distance around a pivot above the player. Each update() moves
 * the pivot with the player, lets that motion swing the camera, applies the stick, eases distance
 * and elevation back to their rest values, and then lets collision correct the position. The drawn
 * position, result, trails basis along a recorded path, and pitch and orientation are computed
 * last from result. Tunables are shared by all cameras. Start values set beforehand are consumed
 * by the next reset(), which start() triggers.
 */
#include "zCamPlayer.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEntDrive.h"
#include "xGraph.h"
#include "xMat.h"
#include "xMath.h"
#include "xQuat.h"
#include "xRand.h"
#include "xSpringyVec3.h"
#include "xString.h"
#include "zCameraTweak.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Radians per degree. Angles are kept in radians throughout, so 100.0f * DEG is about 1.745.
constexpr f32 DEG = 0.017453292f;

// The initialisers are positional: a value added or moved here must match the field order of
// zCamPlayerTunables, and the trailing comments do not enforce it. The last row holds the debug
// switches and the settings of the secondary target test.
const zCamPlayerTunables kDefaultTune = {
    1.0f,                       // rest_dist_accel
    2.0f,                       // rest_dist_max_vel
    100.0f * DEG,               // rest_phi_accel
    100.0f * DEG,               // rest_phi_max_vel
    -2.0f,                      // look_offset_min
    0.9f,                       // look_offset_max
    -50.0f * DEG,               // pitch_clamp_min
    10.0f * DEG,                // pitch_clamp_max
    0.0f,                       // escape_dist
    6.0f,                       // escape_accel
    2.0f,                       // escape_max_vel
    24.0f,                      // target_max_vel_y
    8.0f,                       // target_max_vel_xz
    -3.2f,                      // mount_min_offset
    0.0f,                       // mount_max_offset
    60.0f * DEG,  -15.0f * DEG, // zone_above
    -30.0f * DEG, 15.0f * DEG,  // zone_below
    15.0f * DEG,  0.0f,         // zone_rest
    4.5f,                       // zone_rest_dist
    42.0f * xPI,                // input_x_accel
    11.0f * xPI,                // input_x_vel
    1.5f,                       // aggression_dist_start
    2.5f,                       // aggression_dist_stop
    0.0f,                       // aggression_delay_start
    xPI,                        // aggression_theta_vel
    5.0f,                       // blend_speed_rest_phi
    10.0f,                      // blend_speed_input_phi
    3.0f,                       // blend_speed_input_pitch_offset
    1000.0f,                    // blend_speed_target_y
    1000.0f,                    // blend_speed_target_xz
    15.0f,                      // blend_speed_pitch_rest
    5.0f,                       // blend_speed_pitch_clamp
    10.0f,                      // blend_speed_mount
    5.0f,                       // blend_speed_lazy_yaw_offset
    5.0f,                       // blend_speed_lazy_pitch_offset
    false,        false,        false, false, false, nullptr, -1.0f, 0.0f,
};

// Per-instance defaults copied into every camera at reset.
constexpr f32 kDefaultPivotHeight = 2.2f;
constexpr f32 kDefaultPitchOffset = 0.0f;
constexpr f32 kDefaultFOV = 1.8326f; // 105 degrees
constexpr f32 kDefaultLookXZ = 1000.0f;
// The blend speeds act as rates: a larger number closes a gap faster, with a time constant of
// about 1/k. At 10 that is 0.1 s; the 1000 used for look_xz and rest_dist gives 1 ms, far below a
// frame, so those follow practically without lag.
constexpr f32 kDefaultSpeedInputTheta = 10.0f;
constexpr f32 kDefaultBlendSpeedRestDist = 1000.0f;
constexpr f32 kDefaultBlendSpeedCollideDist = 15.0f;

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

xVec3 Mul(const xVec3& a, f32 k)
{
    return xVec3{a.x * k, a.y * k, a.z * k};
}

// Short-way difference in [-pi, pi).
f32 wrap_delta(f32 x)
{
    // Shifts by half a turn, wraps and shifts back. A difference of 270 degrees becomes 450, wraps
    // to 90 and returns -90, so the camera turns the short way.
    return xrmod(xPI + x) - xPI;
}

// Both or neither negative (0 counts as positive).
bool same_sign(f32 a, f32 b)
{
    return (a < 0.0f) == (b < 0.0f);
}

f32 with_sign_of(f32 magnitude, f32 s)
{
    // A zero s gives the positive magnitude, matching same_sign(). The magnitude must not be
    // negative itself, or the result has the wrong sign.
    return s < 0.0f ? -magnitude : magnitude;
}

// b + t (c - b) for t >= 0, b + t (b - a) below.
f32 blend3f(f32 a, f32 b, f32 c, f32 t)
{
    // With a = 60, b = 15 and c = -30 degrees, t = 0.5 gives -7.5 and t = -0.5 gives 37.5; t = -1,
    // 0 and 1 hit a, b and c exactly.
    return t >= 0.0f ? b + t * (c - b) : b + t * (b - a);
}

zPlayer* player0()
{
    // Null while the scene has no player, so callers test it before use.
    return globals.players.size() > 0 ? globals.players[0] : nullptr;
}

#ifdef X_DEBUG
const char* Join(char* buf, size_t size, const char* prefix, const char* name)
{
    // The result lives in the caller's buffer and is lost at the next Join into it. A null prefix
    // counts as empty, and names too long for the buffer are cut off.
    std::snprintf(buf, size, "%s%s", prefix ? prefix : "", name);
    return buf;
}

// Development data of the test tweaks.
struct
{
    f32 dist_move_to = 8.0f;
    f32 dist_blend_time = 1.0f;
    bool dist_lazy = true;
    f32 pitch_move_to = 0.0f;
    f32 pitch_blend_speed = 0.0f;
} sTestTweak;
#endif
} // namespace

// The live set, read afresh by the methods every frame and edited in place by the tweaks, so a
// change reaches all player cameras at once.
zCamPlayerTunables zCamPlayerTune = kDefaultTune;
// Added to mount_min_offset for every camera. Each reset() clears it, so it has to be set again
// after a camera starts.
f32 sCamPlayerTweakMountMinOffset = 0.0f;

void zCamPlayer::reset_tunables()
{
    zCamPlayerTune = kDefaultTune;
    sCamPlayerTweakMountMinOffset = 0.0f;
}

// ---- polar helpers ----

void zCamPlayer::polar_to_cart(xVec3& out, const xVec3& origin, f32 theta, f32 phi, f32 dist)
{
    // Heading 0 points along +z and a quarter turn along +x; phi is the elevation above the
    // horizontal. With theta 0, phi 15 degrees and distance 4.5, the point lies about 4.35 along z
    // and 1.16 above the origin.
    const f32 h = dist * std::cos(phi);
    out.x = origin.x + h * std::sin(theta);
    out.y = origin.y + dist * std::sin(phi);
    out.z = origin.z + h * std::cos(theta);
}

void zCamPlayer::cart_to_polar(const xVec3& loc, const xVec3& origin, f32& theta, f32& phi, f32& dist)
{
    const xVec3 d = Sub(loc, origin);
    dist = d.length();
    theta = std::atan2(d.x, d.z);
    // Below this distance there is no usable elevation, so phi keeps what the caller passed in and
    // must be initialised. The clamp on the next step keeps rounding from handing asin a value
    // just outside its domain.
    if (dist > 0.001f)
    {
        phi = std::asin(range_limit(d.y / dist, -1.0f, 1.0f));
    }
}

// Finds the two points where lines from a viewpoint touch a circle of radius r in the ground
// plane. (ux, uz) is the unit vector from the centre to the viewpoint and d their distance. For r
// = 3 and d = 5 the points lie 1.8 towards the viewpoint and 2.4 to either side, which is 3 from
// the centre. At d = r both fall together on the viewpoint.
void zCamPlayer::bound_sphere_xz(f32& x1, f32& z1, f32& x2, f32& z2, f32 cx, f32 cz, f32 r, f32 ux, f32 uz, f32 d)
{
    xASSERTMSG((d >= r) && (d > 0.0f), "(d >= r) && (d > 0.0f)");
    const f32 k = r / d;
    const f32 a = k * std::sqrt(std::max(d * d - r * r, 0.0f));
    const f32 b = r * k;
    x1 = cx + a * uz + b * ux;
    z1 = cz - a * ux + b * uz;
    x2 = cx - a * uz + b * ux;
    z2 = cz + a * ux + b * uz;
}

xVec3 zCamPlayer::pivot() const
{
    return xVec3{basis.origin.x, basis.origin.y + mount_offset + get_current_default_height(), basis.origin.z};
}

// basis.loc is derived from theta, phi and dist. A step that changes one of these, the origin or
// the mount must call this before a later step reads loc; the collision steps go the other way and
// recompute the angles from loc.
void zCamPlayer::refresh_basis_loc()
{
    polar_to_cart(basis.loc, pivot(), basis.theta, basis.phi, basis.dist);
}

// ---- lifecycle ----

void zCamPlayer::create()
{
    // The base class goes first, since the flags and forms below are set on top of what it
    // prepares. The forms match what apply_basis() fills in: a sphere coordinate around the look
    // point and a quaternion.
    xCam::create();
    flags |= ZCAMPLAYER_FLAG_CREATED;
    set_forms(XCAM_COORD_SPHERE, XCAM_ORIENT_QUAT);
    cfg_common.priority = 0;
    cfg_common.blend_time = 1.0f;

    target_goal = {};
    target = {};
    input = {};
    blend_vel = {};
    vel_drift = {};
    zone = {};
    aggression = {};
    secondary = {};
    start_zone = {};
    basis = {};
    last_basis = {};
    result = {};
    last_result = {};
    pitch_rest = pitch_clamp = result_pitch = 0.0f;
    look_loc = {};
    dist_extend = dist_extend_vel = 0.0f;
    rest_dist = rest_dist_vel = rest_phi = rest_phi_vel = 0.0f;
    floor_height = mount_height = mount_offset = last_mount_offset = 0.0f;
    graph_ydelta = graph_height = graph_path_dist = 0.0f;
    was_colliding = false;
    first_frame = true;
    snap_mat = {};
    speed_input_theta = kDefaultSpeedInputTheta;
    pivot_height = kDefaultPivotHeight;
    pitch_offset = kDefaultPitchOffset;
    look_xz = kDefaultLookXZ;
    defaultFOV = kDefaultFOV;
    blend_speed.rest_dist = kDefaultBlendSpeedRestDist;
    blend_speed.collide_dist = kDefaultBlendSpeedCollideDist;

    // Development builds carry the longer ring.
    path.create(128, 1024);
    path.cfg.min_segment_dist = 0.05f;
    path.cfg.smooth_factor = 0.9f;
    path.cfg.smooth_passes = 9;
    path.cfg.subdiv_thresh = 0.01f;
    path.refresh_config();

    losbar = {};
    xCamSupportLOSBar::config& bar = losbar.cfg;
    bar.rail_ymin = 0.0f;
    bar.rail_ymax = 1.6f;
    bar.pivot_bar_radius = 0.5f;
    bar.compress_bar_radius = 0.2f;
    bar.compress_ball_radius = 0.495f;
    bar.compress_dist_min = 1.0f;

#ifdef X_DEBUG
    sTestTweak.dist_move_to = 8.0f;
    sTestTweak.dist_blend_time = 1.0f;
    sTestTweak.dist_lazy = true;
#endif
}

// The camera must already belong to a group. was_colliding starts true because reset() places the
// line-of-sight bar itself, so the first precollide() need not do it again.
void zCamPlayer::start()
{
    xCam::start();
    xASSERTMSG(group != nullptr, "group != 0");
    was_colliding = true;
    if (flags & ZCAMPLAYER_FLAG_SNAP_START)
    {
        snap_reset(snap_mat);
    }
    else
    {
        reset();
    }
    // Set without the global tweak, which update_fov() adds from the first frame on.
    fov = defaultFOV;
}

// Null says that this is not a two-target camera, so callers have to test the result before using
// it.
zCam2Player* zCamPlayer::get_zCam2Player() const
{
    return nullptr;
}

// Puts the camera at rest around the current look-at point. It also returns the per-camera
// settings to their defaults, so values from set_current_height(), set_current_fov() and the like
// must be given after the start, while the set_start values must be given before it.
void zCamPlayer::reset()
{
    const zCamPlayerTunables& t = zCamPlayerTune;

    blend_vel = {};
    speed_input_theta = kDefaultSpeedInputTheta;
    pivot_height = kDefaultPivotHeight;
    pitch_offset = kDefaultPitchOffset;
    blend_speed.rest_dist = kDefaultBlendSpeedRestDist;
    blend_speed.collide_dist = kDefaultBlendSpeedCollideDist;
    look_xz = kDefaultLookXZ;
    defaultFOV = kDefaultFOV;

    // Zones.
    const s32 which = start_zone.which;
    // Each start value replaces its default only when its bit in which is set, so a caller can
    // give a distance and leave the elevation alone.
    zone.end.dist = (which & ZCAMPLAYER_START_DIST) ? start_zone.dist : t.zone_rest_dist;
    zone.end.input_center_phi = (which & ZCAMPLAYER_START_PHI) ? start_zone.phi : t.zone_rest_phi;
    zone.end.yaw_offset = (which & ZCAMPLAYER_START_YAW_OFFSET) ? start_zone.yaw_offset : 0.0f;
    zone.end.pitch_offset = (which & ZCAMPLAYER_START_PITCH_OFFSET) ? start_zone.pitch_offset : 0.0f;
    // With start, current and end equal, no blend is pending, and update_zone() has no span to
    // divide by.
    zone.start = zone.end;
    zone.cur = zone.end;
    zone.vel = {};
    zone.pitch_offset = zone.pitch_offset_goal = zone.pitch_offset_vel = zone.pitch_offset_speed = 0.0f;
    dist_extend = dist_extend_vel = 0.0f;

    // Target.
    target_goal.loc = cameraLookAt;
    // Goal and smoothed target begin at the same point with no velocity, so the springs do not
    // drag the view in from wherever it was last used.
    target_goal.vel = target_goal.motion = target_goal.extra_motion = xVec3{};
    target = target_goal;
    look_loc = target.loc;

    // Mount.
    zPlayer* p = player0();
    // Standing on a floor, the mount starts at the floor's height. In the air, without a player or
    // when tracking the target, it starts at the target's own height, which makes mount_offset 0.
    if (!t.debug_track_in_y && !(flags & ZCAMPLAYER_FLAG_TRACK_TARGET) && p && p->IsFloorColliding() &&
        p->GetFloorPosition())
    {
        floor_height = p->GetFloorPosition()->y;
    }
    else
    {
        floor_height = target_goal.loc.y;
    }
    mount_height = floor_height;
    mount_offset = mount_height - target_goal.loc.y;
    last_mount_offset = mount_offset;

    // Input.
    input.phi = zone.cur.input_center_phi;
    input.vel_phi = input.vel_theta = 0.0f;
    input.dphi = 0.0f;
    input.pitch_offset = t.zone_rest_pitch_offset;

    aggression.theta_vel = 0.0f;
    aggression.delay_start = t.aggression_delay_start;

    // Basis: the start heading, or the heading of the view the camera takes over.
    basis.origin = target.loc;
    basis.phi = input.phi;
    basis.dist = zone.cur.dist;
    // mat.at is the viewing direction, while theta points from the player to the camera, hence the
    // half turn: a view along +z gives theta = pi and puts the camera on the -z side.
    basis.theta = (which & ZCAMPLAYER_START_THETA) ? start_zone.theta : std::atan2(mat.at.x, mat.at.z) + xPI;
    refresh_basis_loc();
    last_basis = basis;
    result = basis;
    rest_dist = basis.dist;
    rest_phi = basis.phi;
    rest_dist_vel = rest_phi_vel = 0.0f;

    // The bar hangs at the player's own height, without mount_offset, the same origin precollide()
    // passes each frame.
    const xVec3 bar_origin{basis.origin.x, basis.origin.y + get_current_default_height(), basis.origin.z};
    losbar.reset(bar_origin, basis.loc);
    path.reset(basis.loc);

    // Has to come after input.pitch_offset and basis.phi are set, because the default pitch is
    // computed from both.
    pitch_rest = get_current_default_pitch();
    pitch_clamp = 0.0f;
    result_pitch = pitch_rest;

    // The start values serve one reset only; the next one falls back to the defaults unless they
    // are set again.
    start_zone.which = 0;
    first_frame = true;
    sCamPlayerTweakMountMinOffset = 0.0f;
}

// Starts in a given view and then returns to the rest position. The wanted rest values are saved
// in r first, because the set_start calls below overwrite start_zone with the distance and angles
// measured from the matrix.
void zCamPlayer::snap_reset(const xMat4x3& m)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    const s32 which = start_zone.which;
    rest_config r;
    r.dist = (which & ZCAMPLAYER_START_DIST) ? start_zone.dist : t.zone_rest_dist;
    r.input_center_phi = (which & ZCAMPLAYER_START_PHI) ? start_zone.phi : t.zone_rest_phi;
    r.yaw_offset = (which & ZCAMPLAYER_START_YAW_OFFSET) ? start_zone.yaw_offset : 0.0f;
    r.pitch_offset = (which & ZCAMPLAYER_START_PITCH_OFFSET) ? start_zone.pitch_offset : 0.0f;
    zone.start = zone.cur = zone.end = r;

    target_goal.loc = cameraLookAt;
    target_goal.vel = target_goal.motion = target_goal.extra_motion = xVec3{};
    target = target_goal;
    look_loc = target.loc;

    const xVec3 p{target_goal.loc.x, target_goal.loc.y + pivot_height, target_goal.loc.z};
    f32 theta = 0.0f;
    f32 phi = 0.0f;
    f32 dist = 0.0f;
    cart_to_polar(m.pos, p, theta, phi, dist);
    xVec3 ypr;
    xMat3x3GetEuler(&m, &ypr);
    set_start_theta(theta);
    set_start_dist(dist);
    set_start_phi(phi);
    set_start_pitch_offset(ypr.y - (phi + t.zone_rest_pitch_offset));
    // The camera normally looks along theta + pi, so the offset is the matrix yaw less that,
    // wrapped to [-pi, pi). With theta = pi and a yaw of 0.1 the result is 0.1.
    set_start_yaw_offset(xrmod(ypr.x - theta) - xPI);

    mat = m;
    reset();
    // Must follow reset(), which has just made the measured view the end of the zone as well. The
    // lazy move with no time has speed 0, so the camera drifts back to r only as the player walks.
    set_rest(r, true, 0.0f);
    flags &= ~ZCAMPLAYER_FLAG_SNAP_START;
}

// ---- settings ----

void zCamPlayer::set_rest(const rest_config& r, bool lazy, f32 time)
{
    // There are three ways to change the rest values. Not lazy without a time jumps at once; with
    // a time it blends at constant speed; lazy sets no speed of its own, and update_zone_dist()
    // advances it by the distance the player covers.
    if (!lazy && time <= 0.0f)
    {
        // Shifts rest_dist by the same amount as the zone, so a restoration under way keeps its
        // gap: from zone 4.5 and rest 4.0, a jump to 6 leaves rest at 5.5. It needs the old
        // zone.cur, so it precedes the assignment.
        rest_dist += r.dist - zone.cur.dist;
        zone.cur = r;
    }
    zone.vel.dist = (lazy || time <= 0.0f) ? 0.0f : (r.dist - zone.cur.dist) / time;
    zone.start = zone.cur;
    zone.end = r;
}

void zCamPlayer::set_rest_dist(f32 dist, bool lazy, f32 time)
{
    if (!lazy && time <= 0.0f)
    {
        rest_dist += dist - zone.cur.dist;
        zone.cur.dist = dist;
    }
    // Going from 4.5 to 8 in 1 second gives 3.5 units per second. The angles of zone.end stay as
    // they are, and the blend restarts from the current values.
    zone.vel.dist = (lazy || time <= 0.0f) ? 0.0f : (dist - zone.cur.dist) / time;
    zone.start = zone.cur;
    zone.end.dist = dist;
}

void zCamPlayer::get_rest_default(rest_config& r) const
{
    r.dist = zCamPlayerTune.zone_rest_dist;
    r.input_center_phi = zCamPlayerTune.zone_rest_phi;
    r.yaw_offset = 0.0f;
    r.pitch_offset = 0.0f;
}

f32 zCamPlayer::get_rest_dist_default() const
{
    return zCamPlayerTune.zone_rest_dist;
}
void zCamPlayer::set_speed_input_theta(f32 speed)
{
    speed_input_theta = speed;
}
f32 zCamPlayer::get_speed_input_theta_default() const
{
    return kDefaultSpeedInputTheta;
}
void zCamPlayer::set_current_height(f32 h)
{
    pivot_height = h;
}
f32 zCamPlayer::get_current_default_height() const
{
    return pivot_height + zCameraTweakGlobal_GetPivotHeight();
}
void zCamPlayer::set_current_pitch_offset(f32 p)
{
    pitch_offset = p;
}
f32 zCamPlayer::get_current_default_pitch_offset() const
{
    // The built-in default, not the value last given to set_current_pitch_offset(). The look_xz
    // getter works the same way, while the height and field-of-view getters return the current
    // setting plus the global tweak.
    return kDefaultPitchOffset;
}

f32 zCamPlayer::get_current_default_pitch() const
{
    // Positive looks up. Subtracting the elevation aims the view back down at the pivot: at phi =
    // 15 degrees with no offsets the pitch is -15.
    return pitch_offset + zCameraTweakGlobal_GetPitch() + input.pitch_offset - basis.phi;
}

void zCamPlayer::set_current_look_xz(f32 speed)
{
    look_xz = speed;
}
f32 zCamPlayer::get_current_default_look_xz() const
{
    return kDefaultLookXZ;
}
void zCamPlayer::set_current_fov(f32 f)
{
    defaultFOV = f;
}
f32 zCamPlayer::get_current_default_fov() const
{
    return defaultFOV + zCameraTweakGlobal_GetFOV();
}
void zCamPlayer::set_blend_speed_rest_dist(f32 speed)
{
    blend_speed.rest_dist = speed;
}
void zCamPlayer::set_blend_speed_collide_dist(f32 speed)
{
    blend_speed.collide_dist = speed;
}
f32 zCamPlayer::get_default_blend_speed_rest_dist() const
{
    return kDefaultBlendSpeedRestDist;
}
f32 zCamPlayer::get_default_blend_speed_collide_dist() const
{
    return kDefaultBlendSpeedCollideDist;
}

void zCamPlayer::set_pitch_offset(f32 goal, f32 speed)
{
    // Just records the goal; update_zone() moves the offset there. It is separate from the pitch
    // offset of the rest values, and both end up in the final orientation.
    zone.pitch_offset_goal = goal;
    zone.pitch_offset_speed = speed;
}

// Keeps a fixed point in view. Clearing ent matters, since update_secondary_clamping() would
// otherwise take the centre from the entity. The margin is in radians and widens the allowed half
// view, so a negative one holds the object further inside the screen.
void zCamPlayer::set_secondary_target(const xVec3& center, f32 radius, f32 margin_angle)
{
    flags |= ZCAMPLAYER_FLAG_SECONDARY;
    secondary.ent = nullptr;
    secondary.center = center;
    secondary.radius = radius;
    secondary.margin_angle = margin_angle;
}

void zCamPlayer::reset_secondary_target()
{
    flags &= ~ZCAMPLAYER_FLAG_SECONDARY;
}
void zCamPlayer::track_target()
{
    // Makes the mount follow the target's height instead of staying at the last floor, so the
    // pivot rises along with a jump.
    flags |= ZCAMPLAYER_FLAG_TRACK_TARGET;
}
void zCamPlayer::track_ground()
{
    flags &= ~ZCAMPLAYER_FLAG_TRACK_TARGET;
}
void zCamPlayer::set_mount_min_offset_tweak(f32 offset)
{
    sCamPlayerTweakMountMinOffset = offset;
}

f32 zCamPlayer::get_currDef_mount_min_offset() const
{
    return sCamPlayerTweakMountMinOffset + zCamPlayerTune.mount_min_offset;
}

// Like the other set_start functions, stores the value and marks it in which. Nothing moves until
// the next reset(); a running camera is not affected.
void zCamPlayer::set_start_theta(f32 v)
{
    start_zone.theta = v;
    start_zone.which |= ZCAMPLAYER_START_THETA;
}

void zCamPlayer::set_start_phi(f32 v)
{
    start_zone.phi = v;
    start_zone.which |= ZCAMPLAYER_START_PHI;
}

void zCamPlayer::set_start_dist(f32 v)
{
    start_zone.dist = v;
    start_zone.which |= ZCAMPLAYER_START_DIST;
}

void zCamPlayer::set_start_pitch_offset(f32 v)
{
    start_zone.pitch_offset = v;
    start_zone.which |= ZCAMPLAYER_START_PITCH_OFFSET;
}

void zCamPlayer::set_start_yaw_offset(f32 v)
{
    start_zone.yaw_offset = v;
    start_zone.which |= ZCAMPLAYER_START_YAW_OFFSET;
}

// ---- the frame ----

void zCamPlayer::update(xScene&, f32 dt)
{
    // A frame without time moves nothing (and would divide by it).
    if (!(dt > 0.0f))
    {
        return;
    }
    // Saved before anything moves: update_path() sweeps from last_basis to the new basis, and
    // update_aggression() reads the turn made since then.
    last_basis = basis;
    last_mount_offset = mount_offset;
    last_result = result;

    // The order matters. Target and mount define the pivot the later steps measure from; drift
    // records how far the player's motion already moved the camera; zone and restoration then
    // count that motion as progress instead of adding to it.
    update_target(dt);
    update_mount(dt);
    update_drift(dt);
    update_input(dt);
    update_zone(dt);
    update_restoration(dt);
    update_dist_restoration(dt);

    precollide();
    collide_pivot();

    // The stick turns the camera between the two collision steps, so a turn into a wall is still
    // caught by collide_compress() in the same frame.
    update_input_theta(dt);

    update_aggression(dt);
    collide_compress();

    if (first_frame)
    {
        // On the first frame collision may have moved the camera far from where reset() put it.
        // Equal start and end make the path cover no distance, so that correction is not swept as
        // camera travel.
        last_basis = basis;
    }

    update_path(dt);
    update_result(dt);
    update_pitch(dt);
    update_fov(dt);
    apply_basis();
    first_frame = false;
    update_graphs();
}

void zCamPlayer::update_target(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    zPlayer* p = player0();
    xVec3 pos = target_goal.loc;
    if (p && p->model)
    {
        // Without a player or a model the goal stays where it was and the motion is zero.
        pos = xEntGetFrame(p)->pos;
    }
    target_goal.motion = Sub(pos, target_goal.loc);
    target_goal.loc = pos;
    target_goal.extra_motion = xVec3{};

    // A platform's move is taken over without lag.
    if (p)
    {
        const xEntDrive* drv = p->GetDrive();
        if (drv->influenceOfDriver > 0.0f)
        {
            // If the player moved 0.3 and the platform 0.2, 0.1 goes through the springs and 0.2
            // is added directly.
            target_goal.motion = Sub(target_goal.motion, drv->dLoc);
            target_goal.extra_motion = Add(target_goal.extra_motion, drv->dLoc);
        }
    }

    xVec3& vel = target_goal.vel;
    xVec3& motion = target_goal.motion;
    xVec3& extra = target_goal.extra_motion;
    vel = Mul(motion, 1.0f / dt);

    // Only the capped speed passes through the springs; the rest is taken at once.
    if (!zPlayer::IsAnyCheating())
    {
        // At 60 frames per second the limit of 24 units per second allows 0.4 per frame. A rise of
        // 1.0 thus leaves 0.4 in motion and puts 0.6 into extra.
        if (std::fabs(vel.y) > t.target_max_vel_y)
        {
            vel.y = with_sign_of(t.target_max_vel_y, motion.y);
            extra.y += motion.y;
            motion.y = vel.y * dt;
            extra.y -= motion.y;
        }
        const f32 xz2 = vel.x * vel.x + vel.z * vel.z;
        if (xz2 > t.target_max_vel_xz * t.target_max_vel_xz)
        {
            // Scales x and z by the same factor, so the direction of the capped move is kept. A
            // teleport falls almost entirely into extra, and the camera jumps with the player.
            const f32 s = t.target_max_vel_xz / std::sqrt(xz2);
            vel.x *= s;
            extra.x += motion.x;
            motion.x = vel.x * dt;
            extra.x -= motion.x;
            vel.z *= s;
            extra.z += motion.z;
            motion.z = vel.z * dt;
            extra.z -= motion.z;
        }
    }

    target.loc = Add(target.loc, extra);
    target.extra_motion = extra;
    // Taken after extra was added, so target.motion holds just the sprung part. update_drift()
    // uses that motion, which is why platforms and teleports carry the camera along rigidly
    // instead of swinging it.
    const xVec3 o = target.loc;
    spring_interp(target.loc.y, blend_vel.target_y, target.loc.y, target_goal.loc.y, dt, t.blend_speed_target_y);
    spring_interp_xz(target.loc, blend_vel.target_xz, target.loc, target_goal.loc, dt, t.blend_speed_target_xz);
    target.motion = Sub(target.loc, o);
    target.vel = Mul(target.motion, 1.0f / dt);

    // A separate horizontal look point with its own speed. apply_basis() takes the heading from
    // it, so lowering look_xz makes the view trail the player without moving the camera itself.
    look_loc.y = target.loc.y;
    spring_interp_xz(look_loc, blend_vel.look_xz, look_loc, target_goal.loc, dt, look_xz);
}

// Chooses the height the pivot stands on. It eases towards the last floor rather than the player,
// so small jumps do not bob the camera, but the limits keep it from straying too far from the
// player.
void zCamPlayer::update_mount(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    if (zPlayer::IsAnyCheating())
    {
        floor_height = mount_height = target.loc.y;
        mount_offset = 0.0f;
        return;
    }
    if (t.debug_track_in_y || (flags & ZCAMPLAYER_FLAG_TRACK_TARGET))
    {
        floor_height = target.loc.y;
        mount_height += target.motion.y;
    }
    zPlayer* p = player0();
    if (p && p->IsFloorColliding() && p->GetFloorPosition())
    {
        // In the air this is skipped and floor_height keeps its last value, which is what holds
        // the camera level during a jump.
        floor_height = p->GetFloorPosition()->y;
    }

    const f32 h0 = mount_height;
    spring_interp(mount_height, blend_vel.mount, mount_height, floor_height, dt, t.blend_speed_mount);
    mount_offset = mount_height - target.loc.y;

    const f32 lo = get_currDef_mount_min_offset();
    // With the default limit of -3.2, a jump 4 units above the mount drags it up by 0.8. The
    // spring takes over the speed of that correction, so it does not work against it in the next
    // frame.
    if (mount_offset < lo)
    {
        blend_vel.mount = (lo - mount_offset) / dt;
        mount_offset = lo;
        mount_height = target.loc.y + lo;
    }
    else if (mount_offset > t.mount_max_offset)
    {
        // The default upper limit is 0, so the mount is not left above the player: when he falls
        // from 10 to 7, it comes down to 7 with him.
        blend_vel.mount = (t.mount_max_offset - mount_offset) / dt;
        mount_offset = t.mount_max_offset;
        mount_height = target.loc.y + t.mount_max_offset;
    }

    // The floor follows a mount the limits pushed away from it.
    const f32 a = floor_height - mount_height;
    // In that fall the mount moved by -3 while the floor lies 3 above it. The signs differ, so the
    // floor is lowered by 3 too, and the spring will not pull the camera back up to the ledge.
    const f32 b = mount_height - h0;
    if (!same_sign(a, b))
    {
        floor_height += b;
    }
}

// Turns player motion into orbit motion. The camera is imagined to have stayed in place while the
// player moved, and its new heading, elevation and distance are taken from there, so running
// sideways makes it swing round instead of sliding along.
void zCamPlayer::update_drift(f32)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    basis.origin = target.loc;
    refresh_basis_loc();

    const xVec3& m = target.motion;
    // Moves shorter than 0.001 count as standing still. The drift record must be cleared then,
    // because the steps after this read it.
    if (m.x * m.x + m.y * m.y + m.z * m.z < 1.0e-6f)
    {
        vel_drift = {};
        return;
    }

    // Where the camera would stand had it not followed the horizontal move.
    xVec3 q = basis.loc;
    q.x -= m.x;
    q.z -= m.z;
    f32 theta = basis.theta;
    f32 phi = basis.phi;
    f32 dist = basis.dist;
    cart_to_polar(q, pivot(), theta, phi, dist);

    // No drift closer than the rest distance.
    if (dist < basis.dist)
    {
        // Running at the camera does not shorten a distance already at or below the rest distance;
        // the camera is pushed back instead. From 6 with a rest distance of 4.5, a drift to 4
        // stops at 4.5.
        const f32 e = zone.end.dist - basis.dist;
        if (e >= 0.0f)
        {
            dist = basis.dist;
        }
        else if (std::fabs(e) < std::fabs(dist - basis.dist))
        {
            dist = zone.end.dist;
        }
    }

    // Elevation drifts only towards the stick's and not past it.
    const f32 g = phi - basis.phi;
    const f32 e = input.phi - basis.phi;
    if (!same_sign(g, e))
    {
        phi = basis.phi;
    }
    else if (std::fabs(e) < std::fabs(g))
    {
        phi = input.phi;
    }

    // Despite the name these are changes per frame, not speeds, so the later steps add them
    // without dt.
    vel_drift.dphi = phi - basis.phi;
    vel_drift.ddist = dist - basis.dist;
    basis.phi = phi;
    basis.dist = dist;

    if (t.debug_strafe || (flags & ZCAMPLAYER_FLAG_NO_DRIFT_XZ))
    {
        // Keeping theta makes the camera slide sideways with the player. The recorded turn has to
        // be zero to match.
        vel_drift.dtheta = 0.0f;
    }
    else
    {
        vel_drift.dtheta = wrap_delta(theta - basis.theta);
        basis.theta = theta;
    }
    refresh_basis_loc();
}

void zCamPlayer::update_input(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    const f32 y = analog.offset.y;
    // Pushing y towards -1 raises the camera to 60 degrees, towards +1 lowers it to -30, and the
    // centre returns it to the zone's own elevation, 15 by default.
    const f32 goal_phi = blend3f(t.zone_above_phi, zone.cur.input_center_phi, t.zone_below_phi, y);
    const f32 old = input.phi;
    spring_interp(input.phi, input.vel_phi, input.phi, goal_phi, dt, t.blend_speed_input_phi);
    // The elevation change the stick made this frame; update_restoration() passes it on to
    // rest_phi.
    input.dphi = input.phi - old;

    const f32 goal_pitch = blend3f(t.zone_above_pitch_offset, t.zone_rest_pitch_offset, t.zone_below_pitch_offset, y);
    spring_interp(input.pitch_offset, blend_vel.input_pitch_offset, input.pitch_offset, goal_pitch, dt,
                  t.blend_speed_input_pitch_offset);
    refresh_basis_loc();
}

void zCamPlayer::update_zone(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    update_zone_dist(dt);
    spring_interp(zone.pitch_offset, zone.pitch_offset_vel, zone.pitch_offset, zone.pitch_offset_goal, dt,
                  zone.pitch_offset_speed);

    f32 yaw_goal = zone.end.yaw_offset;
    f32 pitch_goal = zone.end.pitch_offset;
    if (zone.cur.dist == zone.end.dist)
    {
        // Once the distance has arrived, the elevation is simply the end value.
        zone.cur.input_center_phi = zone.end.input_center_phi;
    }
    else
    {
        xASSERTMSG(zone.end.dist != zone.start.dist, "zone.end.dist != zone.start.dist");
        // A move without length has nothing to interpolate: it stands at its end.
        const f32 span = zone.end.dist - zone.start.dist;
        // The angles follow the distance covered, not time: from 4.5 to 8, a current distance of
        // 6.25 gives u = 0.5 and half the change. A lazy blend therefore also turns only as the
        // player moves.
        const f32 u = span != 0.0f ? (zone.cur.dist - zone.start.dist) / span : 1.0f;
        zone.cur.input_center_phi =
            zone.start.input_center_phi + u * (zone.end.input_center_phi - zone.start.input_center_phi);
        yaw_goal = zone.start.yaw_offset + u * (zone.end.yaw_offset - zone.start.yaw_offset);
        pitch_goal = zone.start.pitch_offset + u * (zone.end.pitch_offset - zone.start.pitch_offset);
    }
    // The yaw and pitch offsets get a spring of their own on top. The centre elevation needs none,
    // since update_input() already smooths the way to it.
    spring_interp(zone.cur.yaw_offset, zone.vel.yaw_offset, zone.cur.yaw_offset, yaw_goal, dt,
                  t.blend_speed_lazy_yaw_offset);
    spring_interp(zone.cur.pitch_offset, zone.vel.pitch_offset, zone.cur.pitch_offset, pitch_goal, dt,
                  t.blend_speed_lazy_pitch_offset);
}

void zCamPlayer::update_zone_dist(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    // Takes out the escape extension of the last frame, so the blend works on the plain distance;
    // a new extension is added at the end.
    zone.cur.dist -= dist_extend;
    rest_dist -= dist_extend;

    // The blend runs at least as fast as the player moves.
    const f32 r = zone.end.dist - zone.cur.dist;
    f32 s = with_sign_of(std::fabs(zone.vel.dist * dt), r);
    const f32 mxz = std::sqrt(target.motion.x * target.motion.x + target.motion.z * target.motion.z);
    if (std::fabs(s) < mxz)
    {
        // A lazy blend has s = 0 up to here, so the player's horizontal move is its whole step:
        // walking 0.1 brings the distance 0.1 nearer to its end. The check below stops it from
        // overshooting.
        s = with_sign_of(mxz, r);
    }
    if (std::fabs(s) >= std::fabs(r))
    {
        s = r;
    }
    zone.cur.dist += s;

    // Adds just the part of the step that drift has not supplied. With a step of 0.1 and a drift
    // of 0.04, rest_dist gains 0.06 here and the other 0.04 in update_dist_restoration().
    if (same_sign(s, vel_drift.ddist) && std::fabs(s) > std::fabs(vel_drift.ddist))
    {
        rest_dist += s - vel_drift.ddist;
    }
    const f32 to_cur = zone.end.dist - zone.cur.dist;
    const f32 to_rest = zone.end.dist - rest_dist;
    // If rest_dist is already nearer to the end on the same side, the zone catches up with it
    // instead of pulling the camera back.
    if (same_sign(to_cur, to_rest) && std::fabs(to_rest) < std::fabs(to_cur))
    {
        zone.cur.dist = rest_dist;
    }

    // Escape: back away while the player runs at the camera.
    if (t.escape_dist > 0.0f)
    {
        // The player's speed towards the camera, as theta points from him to it; running away
        // gives no extension. The default escape_dist of 0 turns all of this off.
        const f32 a = std::sin(basis.theta) * target.vel.x + std::cos(basis.theta) * target.vel.z;
        const f32 goal = a > 0.0f ? t.escape_dist * a : 0.0f;
        xAccelMove(dist_extend, dist_extend_vel, t.escape_accel, dt, goal, t.escape_max_vel);
        zone.cur.dist += dist_extend;
        rest_dist += dist_extend;
    }
    else
    {
        dist_extend = 0.0f;
    }
}

// Returns the elevation to the stick's in two stages: rest_phi travels to input.phi at a limited
// speed, and basis.phi springs after rest_phi.
void zCamPlayer::update_restoration(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;

    // The stick's change carries the restoration along.
    f32 e = input.phi - rest_phi;
    // A stick move in the direction still to go is taken over at full size, so the speed limit
    // does not make the stick feel slow. It stops at input.phi rather than passing it.
    if (same_sign(input.dphi, e))
    {
        if (std::fabs(input.dphi) >= std::fabs(e))
        {
            rest_phi = input.phi;
            rest_phi_vel = 0.0f;
        }
        else
        {
            rest_phi += input.dphi;
        }
    }

    e = input.phi - rest_phi;
    if (same_sign(vel_drift.dphi, e))
    {
        if (std::fabs(vel_drift.dphi) >= std::fabs(e))
        {
            rest_phi = input.phi;
            basis.phi += e;
            rest_phi_vel = 0.0f;
        }
        else
        {
            rest_phi += vel_drift.dphi;
            basis.phi += vel_drift.dphi;
        }
    }

    if (t.rest_phi_max_vel <= 0.0f)
    {
        // A maximum speed of zero or less switches the limit off: the goal is reached at once and
        // the spring alone smooths the motion.
        rest_phi = input.phi;
        spring_interp(basis.phi, blend_vel.restore_phi, basis.phi, rest_phi, dt, t.blend_speed_rest_phi);
    }
    else
    {
        spring_interp(basis.phi, blend_vel.restore_phi, basis.phi, rest_phi, dt, t.blend_speed_rest_phi);
        if (t.rest_phi_accel <= 0.0f)
        {
            const f32 left = input.phi - rest_phi;
            const f32 step = t.rest_phi_max_vel * dt;
            // Without acceleration the goal moves at constant speed: 100 degrees per second is
            // about 1.67 per frame at 60 frames per second, and the last step lands exactly.
            rest_phi = std::fabs(left) <= step ? input.phi : rest_phi + with_sign_of(step, left);
        }
        else
        {
            xAccelMove(rest_phi, rest_phi_vel, t.rest_phi_accel, dt, input.phi, t.rest_phi_max_vel);
        }
    }
    refresh_basis_loc();
}

void zCamPlayer::update_dist_restoration(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    const f32 e = zone.cur.dist - rest_dist;
    // Drift towards the zone's distance counts as restoration, and if it covers the whole gap the
    // restoration is finished.
    if (same_sign(vel_drift.ddist, e))
    {
        if (std::fabs(vel_drift.ddist) < std::fabs(e))
        {
            rest_dist += vel_drift.ddist;
        }
        else
        {
            rest_dist = zone.cur.dist;
            rest_dist_vel = 0.0f;
        }
    }
    spring_interp(basis.dist, blend_vel.restore_dist, basis.dist, rest_dist, dt, blend_speed.rest_dist);
    // After a collision has shortened rest_dist, this lets it grow again at 1 unit per second
    // squared up to 2 units per second, so the camera eases out rather than snapping back.
    xAccelMove(rest_dist, rest_dist_vel, t.rest_dist_accel, dt, zone.cur.dist, t.rest_dist_max_vel);
    refresh_basis_loc();
}

// ---- collision ----

void zCamPlayer::precollide()
{
    if (flags & ZCAMPLAYER_FLAG_NO_COLLISION)
    {
        // Remembers that the bar is out of date. When collision is switched on again, it is first
        // reset to the current place instead of moving there from an old one.
        was_colliding = false;
        return;
    }
    const xVec3 o{basis.origin.x, basis.origin.y + get_current_default_height(), basis.origin.z};
    if (!was_colliding)
    {
        losbar.reset(o, basis.loc);
        was_colliding = true;
    }
    losbar.begin_update(o);
    losbar.precollide();
    // The heading before collision touches it; update_aggression() measures its swing from here.
    aggression.precollide_theta = basis.theta;
}

void zCamPlayer::collide_pivot()
{
    if (flags & ZCAMPLAYER_FLAG_NO_COLLISION)
    {
        return;
    }
    // stern_loc carries the camera position in and the corrected one out; a false result means
    // there is nothing to take over.
    losbar.stern_loc = basis.loc;
    if (!losbar.collide_pivot())
    {
        return;
    }
    basis.loc = losbar.stern_loc;
    const f32 phi0 = basis.phi;
    // The inverse of refresh_basis_loc(): position was corrected, so the angles and distance must
    // be recomputed or the next refresh would undo the collision.
    cart_to_polar(basis.loc, pivot(), basis.theta, basis.phi, basis.dist);
    const f32 g = basis.phi - phi0;

    if (zCamPlayerTune.rest_phi_max_vel <= 0.0f)
    {
        return;
    }
    const f32 e = input.phi - rest_phi;
    // Applies when the push goes against the remaining way or almost none is left. Restoration
    // then starts again, from rest, at the pushed elevation; otherwise it would press the camera
    // back into the obstacle.
    if (g != 0.0f && (std::fabs(e) <= 0.001f || !same_sign(e, g)))
    {
        // The collision's elevation becomes the restoration's start.
        rest_phi_vel = 0.0f;
        rest_phi = basis.phi;
        return;
    }
    if (same_sign(e, g))
    {
        // A push in the direction still to go counts as progress. With rest_phi at 10 and the goal
        // at 15 degrees, a push of 2 gives 12, and a push of 8 stops at 15.
        if (std::fabs(g) > std::fabs(e))
        {
            rest_phi = input.phi;
            rest_phi_vel = 0.0f;
        }
        else
        {
            rest_phi += g;
        }
    }
}

void zCamPlayer::update_input_theta(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    const f32 x = analog.offset.x;
    // The cube keeps the sign but softens small deflections: half the stick gives an eighth of the
    // speed.
    const f32 q = x * x * x;
    // At full stick the top speed of 11 pi is reached after 11/42 of a second, about 0.26 s.
    input.vel_theta += dt * q * t.input_x_accel;
    const f32 m = q * t.input_x_vel;
    // Reversing the stick drops the old speed at once. Together with the limit below, a released
    // stick (m = 0) also stops it within the frame.
    if (!same_sign(input.vel_theta, m))
    {
        input.vel_theta = 0.0f;
    }
    if (std::fabs(input.vel_theta) > std::fabs(m))
    {
        input.vel_theta = m;
    }
    spring_interp(basis.theta, blend_vel.input_theta, basis.theta, basis.theta + input.vel_theta * dt, dt,
                  speed_input_theta);
    update_secondary_clamping(dt);
    refresh_basis_loc();
}

// Turns the camera just enough to keep a second object in view beside the player. It shares the
// spring velocity blend_vel.input_theta with the stick, so both act as one smooth turn.
void zCamPlayer::update_secondary_clamping(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    if (t.debug_disable_secondary || zPlayer::IsAnyCheating())
    {
        return;
    }
    bool active = (flags & ZCAMPLAYER_FLAG_SECONDARY) != 0;
    xVec3 S = secondary.center;
    f32 R = secondary.radius;
    f32 margin = secondary.margin_angle;
    if (active && secondary.ent)
    {
        S = *xEntGetCenter(secondary.ent);
    }
    if (t.test_secondary_force && t.test_secondary_entity && t.test_secondary_entity->model)
    {
        const xSphere& b = t.test_secondary_entity->bound.sph;
        S = b.center;
        R = t.test_secondary_radius >= 0.0f ? t.test_secondary_radius : b.r;
        margin = t.test_secondary_margin_angle;
        active = true;
    }
    if (!active)
    {
        return;
    }

    const xVec3& K = basis.loc;
    const xVec3& T = target.loc;
    const f32 kx = K.x - S.x;
    const f32 kz = K.z - S.z;
    const f32 D = std::sqrt(kx * kx + kz * kz);
    if (D <= 0.01f)
    {
        return;
    }
    // The heading the camera looks along, including the yaw offset, so the angles below are
    // relative to the middle of the screen.
    const f32 psi = basis.theta + xPI + zone.cur.yaw_offset;
    // The heading from the player to the object. Turned to this, the camera stands behind the
    // player on the line through both.
    const f32 centre_heading = std::atan2(S.x - T.x, S.z - T.z) + zone.cur.yaw_offset;
    f32 goal;
    if (D > R)
    {
        f32 x1, z1, x2, z2;
        bound_sphere_xz(x1, z1, x2, z2, S.x, S.z, R, kx / D, kz / D, D);
        const f32 a1 = std::atan2(x1 - K.x, z1 - K.z);
        const f32 a2 = std::atan2(x2 - K.x, z2 - K.z);
        // The object's two edges as seen from the camera, as angles from the middle of the view.
        const f32 r1 = wrap_delta(a1 - psi);
        const f32 r2 = wrap_delta(a2 - psi);
        const f32 half = range_limit(0.5f * fov + margin, 0.0f, xPI);
        // The object is too wide for the view, or its edges wrap around behind the camera. No
        // small turn can fit it, so the camera lines up with the object's centre.
        if (0.5f * std::fabs(r2 - r1) > half || r1 >= r2)
        {
            goal = centre_heading;
        }
        else if (r1 >= -half)
        {
            // With half = 52.5 degrees and edges at 40 and 60, the camera turns by 7.5 to bring
            // the far edge in; with both edges inside, goal equals psi and nothing happens.
            goal = r2 <= half ? psi : psi + (r2 - half);
        }
        else
        {
            goal = psi + (r1 + half);
        }
    }
    else
    {
        goal = centre_heading;
    }
    if (goal == psi)
    {
        return;
    }
    f32 delta = wrap_delta(goal - psi);
    // Fade the correction as the player reaches the object.
    const f32 px = T.x - S.x;
    const f32 pz = T.z - S.z;
    const f32 P = std::sqrt(px * px + pz * pz);
    if (P < R && R >= 0.0101f)
    {
        // For R = 2 and the player 1 unit from the centre, about half of the turn remains; at 0.01
        // it reaches zero. Without this, the heading to the object would spin wildly as he passes
        // through it. The test on R avoids a division by almost zero.
        delta *= (P - 0.01f) / (R - 0.01f);
    }
    spring_interp(basis.theta, blend_vel.input_theta, basis.theta, basis.theta + delta, dt, speed_input_theta);
}

void zCamPlayer::update_aggression(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    if (flags & ZCAMPLAYER_FLAG_NO_COLLISION)
    {
        aggression.theta_vel = 0.0f;
        aggression.delay_start = t.aggression_delay_start;
        return;
    }
    if (aggression.theta_vel == 0.0f)
    {
        if (basis.dist > t.aggression_dist_start)
        {
            aggression.delay_start = t.aggression_delay_start;
            return;
        }
        // The camera has to stay close for the whole delay, as moving out restarts it. The default
        // of 0 starts the swing in the same frame.
        aggression.delay_start -= dt;
        if (aggression.delay_start > 0.0f)
        {
            return;
        }
        // Swing in the direction the camera already turns, the stick's, or at random.
        f32 dir;
        const f32 turned = basis.theta - last_basis.theta;
        if (turned != 0.0f)
        {
            dir = turned;
        }
        else if (input.vel_theta != 0.0f)
        {
            dir = input.vel_theta;
        }
        else
        {
            dir = (xrand_RandomInt32() & 0x100) ? -1.0f : 1.0f;
        }
        aggression.theta_vel = with_sign_of(t.aggression_theta_vel, dir);
    }

    if (basis.dist >= t.aggression_dist_stop)
    {
        aggression.theta_vel = 0.0f;
        aggression.delay_start = t.aggression_delay_start;
        return;
    }

    const f32 s = aggression.theta_vel * dt;
    const f32 d = wrap_delta(basis.theta - aggression.precollide_theta);
    // d is the turn made since precollide(). If it goes the other way or falls short of this
    // frame's step, the step is enforced; a faster turn in the same direction is left alone.
    if (!same_sign(d, s) || std::fabs(d) < std::fabs(s))
    {
        basis.theta = aggression.precollide_theta + s;
    }
    if (rest_dist < t.aggression_dist_stop)
    {
        // The camera tries the full stop distance while it swings. collide_compress() runs right
        // after and shortens it again where something is still in the way.
        rest_dist = t.aggression_dist_stop;
        rest_dist_vel = 0.0f;
    }
    if (basis.dist < t.aggression_dist_stop)
    {
        basis.dist = t.aggression_dist_stop;
    }
    rest_phi = input.phi;
    rest_phi_vel = 0.0f;
    refresh_basis_loc();
}

void zCamPlayer::collide_compress()
{
    if (flags & ZCAMPLAYER_FLAG_NO_COLLISION)
    {
        return;
    }
    losbar.stern_loc = basis.loc;
    if (!losbar.collide_compress())
    {
        return;
    }
    basis.loc = losbar.stern_loc;
    // Recomputes the angles from the corrected position, as in collide_pivot().
    cart_to_polar(basis.loc, pivot(), basis.theta, basis.phi, basis.dist);
    if (basis.dist < rest_dist)
    {
        // The escape extension is given up first.
        const f32 j = basis.dist - rest_dist;
        // With a rest distance 1 unit too long, an extension of 0.4 is used up completely, while
        // one of 1.5 shrinks to 0.5. The zone loses the same amount, since the extension was added
        // to it.
        if (-j >= dist_extend)
        {
            zone.cur.dist -= dist_extend;
            dist_extend = 0.0f;
        }
        else
        {
            zone.cur.dist += j;
            dist_extend += j;
        }
        dist_extend_vel = 0.0f;
        // Restoration begins again from the shortened distance at zero speed, so the camera creeps
        // out once the obstacle is gone.
        rest_dist = basis.dist;
        rest_dist_vel = 0.0f;
    }
}

// ---- travel and orientation ----

void zCamPlayer::update_path(f32)
{
    // Height and mount offset are added to both origins, so they are the pivots of the last and
    // this frame, and the path includes the mount's rise or fall.
    const f32 h = get_current_default_height();
    xCamCoordPolar from = last_basis;
    from.origin.y += last_mount_offset + h;
    xCamCoordPolar to = basis;
    to.origin.y += mount_offset + h;
    path.polar_subdivide(from, to);
    path.prune(1, path.size() - 1);
    // Smoothing leaves out points at both ends; the size test keeps the upper index positive.
    if (path.size() > 3)
    {
        path.smooth(2, path.size() - 3);
    }
}

void zCamPlayer::update_result(f32 dt)
{
    // The origin is taken over without lag and loc comes from the path. The angles and distance in
    // result are not updated here, so read those from basis.
    result.origin = basis.origin;
    if (path.size() <= 1)
    {
        blend_vel.collide_dist = 0.0f;
        return;
    }
    // Close the remaining length with time constant 1/k, along the path.
    const f32 L = path.total_distance();
    f32 x = L;
    spring_interp(x, blend_vel.collide_dist, L, 0.0f, dt, blend_speed.collide_dist);
    x = range_limit(x, 0.0f, L);
    // The speed needed to cover this frame's share of the path: with 0.6 to go and 0.45 left by
    // the spring, 0.15 in 1/60 s is 9 units per second.
    const f32 v = (L - x) / dt;
    xASSERTMSG(-v <= 0.0f, "velmag <= 0.0f");
    // Ratio of the spring's velocity to the average speed. Multiplying w by it below carries the
    // spring on from the speed traverse() returned, not the requested one; the test avoids
    // dividing by almost zero when standing still.
    const f32 q = v < 0.0001f ? 1.0f : blend_vel.collide_dist / v;
    const f32 w = path.traverse(result.loc, v, dt);
    blend_vel.collide_dist = w * q;
}

// Aims at a pitch that follows the elevation and leaves it only if the player would get out of a
// comfortable range. The rest pitch and this correction have separate springs and are added at the
// end.
void zCamPlayer::update_pitch(f32 dt)
{
    const zCamPlayerTunables& t = zCamPlayerTune;
    const f32 P = get_current_default_pitch();
    const xVec3& goal = target_goal.loc;
    const f32 hx = goal.x - result.loc.x;
    const f32 hz = goal.z - result.loc.z;
    const f32 h = std::sqrt(hx * hx + hz * hz);
    // The height at which the default line of sight passes the player's vertical axis.
    const f32 y1 = result.loc.y + h * std::tan(P);

    // Keep the looked-at height between look_offset_max below and
    // -look_offset_min above the player.
    const f32 o = range_limit(goal.y - y1, t.look_offset_min, t.look_offset_max);
    const f32 y2 = goal.y - o;
    // The pitch that would pass through the limited height. If the line was already within the
    // limits, this equals P and delta is 0.
    const f32 lambda = wrap_delta(std::atan2(y2 - result.loc.y, h));
    const f32 delta = lambda - P;

    const f32 lo = basis.phi + t.pitch_clamp_min;
    const f32 hi = basis.phi + t.pitch_clamp_max;
    xVec3 u = Sub(xVec3{goal.x, goal.y + get_current_default_height(), goal.z}, result.loc);
    const f32 ul = u.length();
    // How far the camera stands above the point over the player, as an angle; normally close to
    // basis.phi. It falls when a jump lifts the player while the pivot stays down.
    const f32 a = ul > 0.0f ? -std::asin(range_limit(u.y / ul, -1.0f, 1.0f)) : 0.0f;
    // At phi = 15 degrees the range is -35 to 25. A value of -45, the player high above the
    // camera, gives a correction of +10, which looks up.
    const f32 b = a < lo ? lo - a : (a > hi ? hi - a : 0.0f);
    // Takes the smaller of the two corrections, so inside either range the pitch does not react at
    // all.
    const f32 clamp_goal = std::fabs(delta) < std::fabs(b) ? delta : b;

    spring_interp(pitch_rest, blend_vel.pitch_rest, pitch_rest, P + zone.pitch_offset, dt, t.blend_speed_pitch_rest);
    spring_interp(pitch_clamp, blend_vel.pitch_clamp, pitch_clamp, clamp_goal, dt, t.blend_speed_pitch_clamp);
    result_pitch = range_limit(pitch_rest + pitch_clamp, -0.5f * xPI, 0.5f * xPI);
}

void zCamPlayer::update_fov(f32)
{
    // Rewritten every frame, so a value stored straight into fov does not last; use
    // set_current_fov().
    fov = defaultFOV + zCameraTweakGlobal_GetFOV();
}

void zCamPlayer::apply_basis()
{
    // Uses the trailing result, not basis, so the view shows the smoothed path.
    mat.pos = result.loc;
    xVec3 v = Sub(look_loc, result.loc);
    xCamCoordSphere& s = spatial.coord.sphere;
    s.origin = look_loc;
    // A zero vector has no direction to look along; the old orientation in the sphere coordinate
    // stays.
    if (v.length() > 0.0f)
    {
        xMat3x3 look;
        s.dist = xMat3x3LookVec(&look, &v);
        xQuatFromMat(&s.dir, &look);
    }
    else
    {
        s.dist = 0.0f;
    }
    // Too close to the look point to tell a heading: keep the orientation.
    if (v.x * v.x + v.z * v.z >= 0.001f)
    {
        const f32 yaw = wrap_delta(std::atan2(v.x, v.z) + zone.cur.yaw_offset);
        // result_pitch is positive upwards, while the Euler pitch is positive downwards, hence the
        // minus sign.
        const f32 pitch = zone.cur.pitch_offset - result_pitch;
        xMat3x3Euler(&mat, yaw, pitch, 0.0f);
        xQuatFromMat(&spatial.orient.quat, &mat);
    }
    // Collision has already been worked into the position, so the collision copies equal the final
    // view.
    coll_mat = mat;
    coll_spatial = spatial;
}

// ---- development ----

void zCamPlayer::update_graphs()
{
    graph_ydelta = last_result.loc.y - result.loc.y;
    // Height relative to the rest pose: with the defaults that is 2.2 + 4.5 sin 15 degrees, about
    // 3.36 above the player.
    graph_height = result.loc.y - result.origin.y -
                   (get_current_default_height() + zone.cur.dist * std::sin(zCamPlayerTune.zone_rest_phi));
    graph_path_dist = path.total_distance();
}

void zCamPlayer::debug_render()
{
#ifdef X_DEBUG
    xCam::debug_render();
    path.debug_render();
    losbar.debug_render();
    if (debug.flags & 0x1)
    {
        const f32 h = get_current_default_height();
        const xVec3 a{result.origin.x, result.origin.y + h, result.origin.z};
        xDrawSphere(&a, 0.25f, 0);
        // The larger sphere marks the pivot height over the player, the smaller one the real pivot
        // after the mount offset; the gap between them is the mount's lag.
        const xVec3 b{a.x, a.y + mount_offset, a.z};
        xDrawSphere(&b, 0.2f, 0);
    }
#endif
}

void zCamPlayer::add_tweaks(const char* prefix)
{
#ifdef X_DEBUG
    zCamPlayerTunables& t = zCamPlayerTune;
    // Reused for every name, so a registered name must not be kept as a pointer into it; each call
    // passes DTF_BUFFER.
    char n[192];
    // Used where the variable is in radians; the limits next to it are in degrees.
    const tweak_callback* deg = &cb_tweak_convert_degrees;
    auto add = [&](const char* name, f32* v, f32 lo, f32 hi, const tweak_callback* cb = nullptr, void* ctx = nullptr) {
        xDebugAddTweak(Join(n, sizeof(n), prefix, name), v, lo, hi, cb, ctx, DTF_BUFFER);
    };
    auto flag = [&](const char* name, bool* v) {
        xDebugAddTweak(Join(n, sizeof(n), prefix, name), v, nullptr, nullptr, DTF_BUFFER);
    };
    add("rest_dist_accel", &t.rest_dist_accel, 0.0f, 1e9f);
    add("rest_dist_max_vel", &t.rest_dist_max_vel, 0.0f, 1e9f);
    // The minimum of -1 lets the acceleration and the speed limit be switched off, since
    // update_restoration() treats zero and below as off.
    add("rest_phi_accel", &t.rest_phi_accel, -1.0f, 1e9f, deg);
    add("rest_phi_max_vel", &t.rest_phi_max_vel, -1.0f, 1e9f, deg);
    add("look_offset_min", &t.look_offset_min, -1e9f, 1e9f);
    add("look_offset_max", &t.look_offset_max, -1e9f, 1e9f);
    add("pitch_clamp_min", &t.pitch_clamp_min, -1e9f, 1e9f, deg);
    add("pitch_clamp_max", &t.pitch_clamp_max, -1e9f, 1e9f, deg);
    add("escape_dist", &t.escape_dist, 0.0f, 1e9f);
    add("escape_accel", &t.escape_accel, 0.0f, 1e9f);
    add("escape_max_vel", &t.escape_max_vel, 0.0f, 1e9f);
    add("\x01target|max_vel_y", &t.target_max_vel_y, 1.0f, 100000.0f);
    add("\x01target|max_vel_xz", &t.target_max_vel_xz, 1.0f, 100000.0f);
    add("\x01mount|min_offset", &t.mount_min_offset, -10.0f, 0.0f);
    add("\x01mount|max_offset", &t.mount_max_offset, 0.0f, 10.0f);
    add("\x01zone_above|phi", &t.zone_above_phi, -89.0f, 89.0f, deg);
    add("\x01zone_above|pitch_offset", &t.zone_above_pitch_offset, -89.0f, 89.0f, deg);
    add("\x01zone_below|phi", &t.zone_below_phi, -89.0f, 89.0f, deg);
    add("\x01zone_below|pitch_offset", &t.zone_below_pitch_offset, -89.0f, 89.0f, deg);
    add("\x01zone_rest|phi", &t.zone_rest_phi, -89.0f, 89.0f, deg);
    add("\x01zone_rest|pitch_offset", &t.zone_rest_pitch_offset, -89.0f, 89.0f, deg);
    add("\x01zone_rest|dist", &t.zone_rest_dist, 1.0f, 100.0f);
    add("\x01input|x_accel", &t.input_x_accel, 0.0f, 100000.0f, deg);
    add("\x01input|x_vel", &t.input_x_vel, 0.0f, 100000.0f, deg);
    // The string is split because a hex escape takes in all hex digits that follow: in one piece,
    // the a of aggression would become part of the character. Start and stop distance each get the
    // other as context, as the start must stay below the stop.
    add("\x01"
        "aggression|dist_start",
        &t.aggression_dist_start, 0.0f, 100.0f, &cb_tweak_force_lt, &t.aggression_dist_stop);
    add("\x01"
        "aggression|dist_stop",
        &t.aggression_dist_stop, 0.0f, 100.0f, &cb_tweak_force_gt, &t.aggression_dist_start);
    add("\x01"
        "aggression|delay_start",
        &t.aggression_delay_start, 0.0f, 1e9f);
    add("\x01"
        "aggression|theta_vel",
        &t.aggression_theta_vel, 0.0f, 100000.0f, deg);
    add("\x01"
        "blend_speed|rest_phi",
        &t.blend_speed_rest_phi, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|input_phi",
        &t.blend_speed_input_phi, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|input_pitch_offset",
        &t.blend_speed_input_pitch_offset, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|target_y",
        &t.blend_speed_target_y, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|target_xz",
        &t.blend_speed_target_xz, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|pitch_rest",
        &t.blend_speed_pitch_rest, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|pitch_clamp",
        &t.blend_speed_pitch_clamp, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|mount",
        &t.blend_speed_mount, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|lazy_yaw_offset",
        &t.blend_speed_lazy_yaw_offset, 0.0f, 1e9f);
    add("\x01"
        "blend_speed|lazy_pitch_offset",
        &t.blend_speed_lazy_pitch_offset, 0.0f, 1e9f);
    flag("\x01"
         "debug|track_in_y",
         &t.debug_track_in_y);
    flag("\x01"
         "debug|strafe",
         &t.debug_strafe);
    flag("\x01"
         "debug|render_secondary",
         &t.debug_render_secondary);
    flag("\x01"
         "debug|disable_secondary",
         &t.debug_disable_secondary);
    flag("\x01"
         "debug|test_secondary|force",
         &t.test_secondary_force);
    add("\x01"
        "debug|test_secondary|radius",
        &t.test_secondary_radius, -1.0f, 100000.0f);
    add("\x01"
        "debug|test_secondary|margin_angle",
        &t.test_secondary_margin_angle, -180.0f, 180.0f, deg);

    // Per instance.
    add("speed_input_theta", &speed_input_theta, 0.0f, 1e9f);
    // This group points into this camera, so its next reset() overwrites the edits, while the
    // values above belong to the shared tunables.
    add("pivot_height", &pivot_height, -10.0f, 10.0f);
    add("blend_speed|rest_dist", &blend_speed.rest_dist, 0.0f, 1e9f);
    add("blend_speed|collide_dist", &blend_speed.collide_dist, 0.0f, 1e9f);
    add("pitch_offset", &pitch_offset, -1e9f, 1e9f, deg);
    add("look_xz", &look_xz, 0.0f, 1e9f);
    add("defaultFOV", &defaultFOV, 0.0f, 1e9f, deg);

    add_tweaks_common(prefix);

    // Test moves of the rest distance and the pitch offset.
    static const tweak_callback set_dist = tweak_callback::create_change([](const tweak_info& ti) {
        // The callbacks are static and shared by all cameras, so the camera comes from the context
        // given at registration. It must exist as long as its tweaks do.
        auto* cam = static_cast<zCamPlayer*>(ti.context);
        cam->set_rest_dist(sTestTweak.dist_move_to, sTestTweak.dist_lazy, sTestTweak.dist_blend_time);
    });
    static const tweak_callback reset_dist = tweak_callback::create_change([](const tweak_info& ti) {
        auto* cam = static_cast<zCamPlayer*>(ti.context);
        cam->set_rest_dist(zCamPlayerTune.zone_rest_dist, sTestTweak.dist_lazy, sTestTweak.dist_blend_time);
    });
    static const tweak_callback set_pitch = tweak_callback::create_change([](const tweak_info& ti) {
        static_cast<zCamPlayer*>(ti.context)->set_pitch_offset(sTestTweak.pitch_move_to, sTestTweak.pitch_blend_speed);
    });
    static const tweak_callback reset_pitch = tweak_callback::create_change([](const tweak_info& ti) {
        static_cast<zCamPlayer*>(ti.context)->set_pitch_offset(0.0f, sTestTweak.pitch_blend_speed);
    });
    add("\x01"
        "debug|test_dist_change|move_to",
        &sTestTweak.dist_move_to, 1.0f, 10.0f);
    add("\x01"
        "debug|test_dist_change|blend_time",
        &sTestTweak.dist_blend_time, 0.0f, 10.0f);
    flag("\x01"
         "debug|test_dist_change|lazy",
         &sTestTweak.dist_lazy);
    xDebugAddTweak(Join(n, sizeof(n), prefix,
                        "\x01"
                        "debug|test_dist_change|set"),
                   "set", &set_dist, this, DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix,
                        "\x01"
                        "debug|test_dist_change|reset"),
                   "reset", &reset_dist, this, DTF_BUFFER);
    add("\x01"
        "debug|test_pitch_offset|move_to",
        &sTestTweak.pitch_move_to, -90.0f, 90.0f, deg);
    add("\x01"
        "debug|test_pitch_offset|blend_speed",
        &sTestTweak.pitch_blend_speed, 0.0f, 10.0f);
    xDebugAddTweak(Join(n, sizeof(n), prefix,
                        "\x01"
                        "debug|test_pitch_offset|set"),
                   "set", &set_pitch, this, DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix,
                        "\x01"
                        "debug|test_pitch_offset|reset"),
                   "reset", &reset_pitch, this, DTF_BUFFER);

    // A buffer of its own, because both prefixes must be intact during the same call.
    char debug_prefix[192];
    Join(debug_prefix, sizeof(debug_prefix), prefix,
         "\x01"
         "debug|");
    char sub[192];
    path.add_tweaks(Join(sub, sizeof(sub), prefix,
                         "\x01"
                         "path|"),
                    debug_prefix);
    losbar.add_tweaks(Join(sub, sizeof(sub), prefix,
                           "\x01"
                           "collide|"),
                      debug_prefix);

    // The graphs read these members through their addresses, so the camera must not move or go
    // away while they are bound.
    const struct
    {
        const char* name;
        const f32* value;
    } graphs[] = {{"\x01graph_pitch", &result_pitch},    {"\x01graph_ydelta", &graph_ydelta},
                  {"\x01graph_height", &graph_height},   {"\x01graph_path_dist", &graph_path_dist},
                  {"\x01graph_polar_dist", &basis.dist}, {"\x01graph_mount_offset", &mount_offset}};
    for (const auto& g : graphs)
    {
        xDebugGraphBind(Join(sub, sizeof(sub), debug_prefix, g.name), g.value, 0.0f);
    }
    // The scale matches the limit of a quarter turn that update_pitch() puts on result_pitch.
    xDebugGraphSetScale(Join(sub, sizeof(sub), debug_prefix, "\x01graph_pitch"), 0.5f * xPI);
#else
    (void)prefix;
#endif
}
