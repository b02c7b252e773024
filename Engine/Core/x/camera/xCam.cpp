/*
 * Implements the base camera, which turns a spatial state (a position form plus an orientation
 * form) into the world matrices the view and collision use. A derived camera picks its forms with
 * set_forms, writes the spatial record in its update, and gets its matrices from refresh_mat,
 * which goes through the static coord_to_world and orient_to_world overloads. The forms start out
 * invalid, so they must be set before the checked accessors or refresh_mat are used. The rest is a
 * stateless toolkit of conversions, blends and springs, in which spring velocities are kept by the
 * caller, plus debug drawing and tweak registration.
 */
#include "xCam.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xMat.h"
#include "xMath.h"
#include "xQuat.h"
#include "xSpringyVec3.h"

#include <cmath>
#include <cstdio>

bool gxCamShowDebugMessages = false;

namespace
{
// Debug drawing colours; every camera takes the next three in turn.
constexpr xColor_tag kPalette[22] = {{255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 255},   {255, 255, 0, 255},
                                     {0, 255, 255, 255},   {255, 0, 255, 255},   {255, 128, 0, 255}, {128, 255, 0, 255},
                                     {0, 255, 128, 255},   {0, 128, 255, 255},   {128, 0, 255, 255}, {255, 0, 128, 255},
                                     {255, 255, 255, 255}, {128, 128, 128, 255}, {128, 0, 0, 255},   {0, 128, 0, 255},
                                     {0, 0, 128, 255},     {128, 128, 0, 255},   {0, 128, 128, 255}, {128, 0, 128, 255},
                                     {255, 192, 128, 255}, {192, 128, 255, 255}};
// Index of the next palette entry, shared by all cameras. Because 22 is not a multiple of 3, a
// camera's three colours can straddle the end: the eighth one created after a reset takes entries
// 21, 0 and 1.
u32 sNextColour = 0;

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

#ifdef X_DEBUG
// Returns buf so the call can stand inside an argument list. A null prefix counts as empty, a
// result that is too long is cut to size, and the next call with the same buffer overwrites the
// text.
const char* Join(char* buf, size_t size, const char* prefix, const char* name)
{
    std::snprintf(buf, size, "%s%s", prefix ? prefix : "", name);
    return buf;
}
#endif
} // namespace

// Base camera.

xCam* xCam::get_final_dest()
{
    // A plain camera is its own destination; the blend camera overrides this.
    return this;
}

xCamCommonMix* xCam::get_common_mix()
{
    return nullptr;
}

// Resets the run state only: the matrices, fov, owner, cfg_common, blender and group_flags keep
// what they held. With both forms invalid, the union accessors assert until set_forms has run.
void xCam::create()
{
    flags = 0;
    coord_type = XCAM_COORD_INVALID;
    orient_type = XCAM_ORIENT_INVALID;
    group = nullptr;
    debug.flags = 0;
    for (xColor_tag& c : debug.color)
    {
        c = kPalette[sNextColour];
        sNextColour = (sNextColour + 1) % 22;
    }
}

void xCam::destroy()
{
}

void xCam::start()
{
    flags |= XCAM_FLAG_STARTED;
}

void xCam::stop()
{
    flags &= ~XCAM_FLAG_STARTED;
}

void xCam::pre_update(xScene&)
{
}

void xCam::post_update(xScene&)
{
}

// A started camera asks to carry on by naming itself; after stop() the answer is null, meaning
// there is no successor.
xCam* xCam::get_next()
{
    return started() ? this : nullptr;
}

xCam* xCam::find_camera(u32 id)
{
    return id == owner ? this : nullptr;
}

zCam2Player* xCam::get_zCam2Player() const
{
    return nullptr;
}

f32 xCam::getCameraPlayerAudioBias() const
{
    return 0.0f;
}

xCamConfigFollow* xCam::config_follow()
{
    return nullptr;
}

void xCam::debug_render()
{
    if (!(debug.flags & 0x1))
    {
        return;
    }
    xDrawSetColor(debug.color[0]);
    xDrawSphere(&mat.pos, 0.25f, 0);
    xDrawSetColor(debug.color[1]);
    // The cone's base is centred one at vector in front of the eye and its tip is on the eye. With
    // a unit at vector the radius tan(fov / 2) matches the view angle: a fov of 1.5708 (90
    // degrees) gives radius 1.
    const xVec3 base = Add(mat.pos, mat.at);
    xDrawCone(&base, std::tan(0.5f * fov), &mat.pos, 0.0f, 12, 1);
    // Cylinder and sphere both begin with the same origin and dist members, so reading the origin
    // through cylinder is valid for either form. A cartesian camera has no origin to draw.
    if (coord_type == XCAM_COORD_CYLINDER || coord_type == XCAM_COORD_SPHERE)
    {
        xDrawSetColor(debug.color[2]);
        xDrawSphere(&spatial.coord.cylinder.origin, 0.25f, 0);
    }
}

void xCam::debug_mode_draw()
{
}

void xCam::add_tweaks(const char* prefix)
{
    add_tweaks_common(prefix);
}

// One frame's step, in fixed order, so that the hooks can prepare before update and finish after
// it. It neither tests started() nor refreshes the matrices.
void xCam::do_update(xScene& scene, f32 dt)
{
    pre_update(scene);
    update(scene, dt);
    post_update(scene);
}

void xCam::refresh_mat()
{
    refresh_mat(mat, spatial, coord_type, orient_type);
    // With the flag set, coll_spatial is a state of its own that the camera must keep filled in,
    // using the same two forms as spatial.
    if (flags & XCAM_FLAG_SEPARATE_COLL)
    {
        refresh_mat(coll_mat, coll_spatial, coord_type, orient_type);
    }
    else
    {
        // Without the flag the collision state is a copy, so anything written to coll_spatial is
        // lost at the next refresh.
        coll_mat = mat;
        coll_spatial = spatial;
    }
}

// The check is made against this camera's own forms, not against the record, so pass only its
// spatial or coll_spatial. The same holds for the four accessors below.
xVec3& xCam::cart(xCamSpatialInfo& s)
{
    xASSERTMSG(coord_type == XCAM_COORD_CART, "coord_type == XCAM_COORD_CART");
    return s.coord.cart;
}

xCamCoordCylinder& xCam::cylinder(xCamSpatialInfo& s)
{
    xASSERTMSG(coord_type == XCAM_COORD_CYLINDER, "coord_type == XCAM_COORD_CYLINDER");
    return s.coord.cylinder;
}

xCamCoordSphere& xCam::sphere(xCamSpatialInfo& s)
{
    xASSERTMSG(coord_type == XCAM_COORD_SPHERE, "coord_type == XCAM_COORD_SPHERE");
    return s.coord.sphere;
}

xQuat& xCam::quat(xCamSpatialInfo& s)
{
    xASSERTMSG(orient_type == XCAM_ORIENT_QUAT, "orient_type == XCAM_ORIENT_QUAT");
    return s.orient.quat;
}

xCamOrientEuler& xCam::euler(xCamSpatialInfo& s)
{
    xASSERTMSG(orient_type == XCAM_ORIENT_EULER, "orient_type == XCAM_ORIENT_EULER");
    return s.orient.euler;
}

// Nothing is converted: the old pose is dropped. A camera that must keep its place across a change
// of form has to save it first, then write the new members before refresh_mat.
void xCam::set_forms(xCamCoordType c, xCamOrientType o)
{
    coord_type = c;
    orient_type = o;
    spatial = xCamSpatialInfo{};
    coll_spatial = xCamSpatialInfo{};
}

// The forms must already be set, since they decide which union members are registered. Tweaks are
// given the addresses of those members, so they describe the form in use at the time of this call.
void xCam::add_tweaks_common(const char* prefix)
{
#ifdef X_DEBUG
    char n[160];
    xDebugAddTweak(Join(n, sizeof(n), prefix, "\x01priority"), &cfg_common.priority, u8(0), u8(254), nullptr, nullptr,
                   DTF_BUFFER);
    // The literal is split because b is a hex digit: written in one piece, the escape would
    // swallow it and read as \x01b. The debug names below are split for the same reason.
    xDebugAddTweak(Join(n, sizeof(n), prefix,
                        "\x01"
                        "blend_time"),
                   &cfg_common.blend_time, 0.0f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|location"), &mat.pos, nullptr, nullptr,
                   DTF_READ_ONLY | DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|facing"), &mat.at, nullptr, nullptr,
                   DTF_READ_ONLY | DTF_BUFFER);
    // The limits are 10 and 170 degrees in radians, which keeps the half-angle tangent in
    // debug_render finite and positive.
    xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|fov"), &fov, 0.17453292f, 2.9670597f, nullptr, nullptr,
                   DTF_BUFFER);
    switch (coord_type)
    {
    case XCAM_COORD_CART:
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|coord"), &spatial.coord.cart, nullptr, nullptr, DTF_BUFFER);
        break;
    case XCAM_COORD_CYLINDER:
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|coord origin"), &spatial.coord.cylinder.origin, nullptr,
                       nullptr, DTF_BUFFER);
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|coord dist"), &spatial.coord.cylinder.dist, 0.001f, 1000.0f,
                       nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|coord height"), &spatial.coord.cylinder.height, -1000.0f,
                       1000.0f, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|coord theta"), &spatial.coord.cylinder.theta, -1000.0f,
                       1000.0f, nullptr, nullptr, DTF_BUFFER);
        break;
    case XCAM_COORD_SPHERE:
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|coord origin"), &spatial.coord.sphere.origin, nullptr,
                       nullptr, DTF_BUFFER);
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|coord dist"), &spatial.coord.sphere.dist, 0.001f, 1000.0f,
                       nullptr, nullptr, DTF_BUFFER);
        break;
    default:
        break;
    }
    // A quaternion orientation gets no tweaks here; only the three Euler angles are offered.
    if (orient_type == XCAM_ORIENT_EULER)
    {
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|orient yaw"), &spatial.orient.euler.yaw, -1000.0f, 1000.0f,
                       nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|orient pitch"), &spatial.orient.euler.pitch, -1000.0f,
                       1000.0f, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Join(n, sizeof(n), prefix, "\x02info|orient roll"), &spatial.orient.euler.roll, -1000.0f,
                       1000.0f, nullptr, nullptr, DTF_BUFFER);
    }
    u32* dflags = reinterpret_cast<u32*>(&debug.flags);
    // The mask 0x9 covers bit 0x1, which debug_render tests, together with bit 0x8, which the next
    // tweak handles alone.
    xDebugAddFlagTweak(Join(n, sizeof(n), prefix,
                            "\x03"
                            "debug|render"),
                       dflags, 0x9, nullptr, nullptr, DTF_BUFFER);
    xDebugAddFlagTweak(Join(n, sizeof(n), prefix,
                            "\x03"
                            "debug|render override"),
                       dflags, 0x8, nullptr, nullptr, DTF_BUFFER);
#else
    (void)prefix;
#endif
}

void xCam::add_tweaks_config_follow(const char* prefix)
{
#ifdef X_DEBUG
    xCamConfigFollow* cfg = config_follow();
    // Cameras without follow settings return null and simply add nothing.
    if (cfg == nullptr)
    {
        return;
    }
    char n[160];
    xDebugAddTweak(Join(n, sizeof(n), prefix, "zone_rest|offset"), &cfg->zone_rest.offset, nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "zone_rest|face"), &cfg->zone_rest.face, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "zone_above|offset"), &cfg->zone_above.offset, nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "zone_above|face"), &cfg->zone_above.face, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "zone_below|offset"), &cfg->zone_below.offset, nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "zone_below|face"), &cfg->zone_below.face, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "speed_zone_offset"), &cfg->speed_zone_offset, 0.0f, 100000.0f, nullptr,
                   nullptr, DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "speed_zone_face"), &cfg->speed_zone_face, 0.0f, 100000.0f, nullptr,
                   nullptr, DTF_BUFFER);
    xDebugAddTweak(Join(n, sizeof(n), prefix, "speed_move_orbit"), &cfg->speed_move_orbit, 0.0f, 100000.0f, nullptr,
                   nullptr, DTF_BUFFER);
#else
    (void)prefix;
#endif
}

void xCam::scene_enter()
{
    // Restarting the palette makes the debug colours depend only on the order in which a scene
    // creates its cameras.
    sNextColour = 0;
}

void xCam::scene_exit()
{
#ifdef X_DEBUG
    xDebugRemoveTweak("Camera");
#endif
}

// Forms and conversions.

void xCam::refresh_mat(xMat4x3& m, const xCamSpatialInfo& s, xCamCoordType c, xCamOrientType o)
{
    // Position and orientation are resolved independently: the dir of a sphere form places the
    // camera but does not turn it. An invalid form reports a failure and writes no position or
    // rotation.
    switch (c)
    {
    case XCAM_COORD_CART:
        coord_to_world(m.pos, s.coord.cart);
        break;
    case XCAM_COORD_CYLINDER:
        coord_to_world(m.pos, s.coord.cylinder);
        break;
    case XCAM_COORD_SPHERE:
        coord_to_world(m.pos, s.coord.sphere);
        break;
    default:
        xFAIL("Uninitialized coordinate type.");
        break;
    }
    m.pad3 = 0;
    switch (o)
    {
    case XCAM_ORIENT_QUAT:
        orient_to_world(m, s.orient.quat);
        break;
    case XCAM_ORIENT_EULER:
        orient_to_world(m, s.orient.euler);
        break;
    default:
        xFAIL("Uninitialized orientation type.");
        break;
    }
}

void xCam::coord_to_world(xVec3& out, const xVec3& cart)
{
    out = cart;
}

// Theta is measured from +z towards +x. With dist 5, height 2 and theta 1.5708 the camera stands
// at origin + (5, 2, 0).
void xCam::coord_to_world(xVec3& out, const xCamCoordCylinder& c)
{
    out =
        xVec3{c.origin.x + c.dist * std::sin(c.theta), c.origin.y + c.height, c.origin.z + c.dist * std::cos(c.theta)};
}

void xCam::coord_to_world(xVec3& out, const xCamCoordSphere& s)
{
    xVec3 at;
    xQuatToLookVec(&s.dir, &at);
    out = Add(s.origin, Mul(at, s.dist));
}

// Phi is the elevation above the horizontal plane; at a quarter turn cp is 0, so the camera is
// straight above the origin whatever theta is. No xCamCoordType names this form, so refresh_mat
// never selects it.
void xCam::coord_to_world(xVec3& out, const xCamCoordPolar& p)
{
    const f32 cp = std::cos(p.phi);
    out = xVec3{p.origin.x + p.dist * cp * std::sin(p.theta), p.origin.y + p.dist * std::sin(p.phi),
                p.origin.z + p.dist * cp * std::cos(p.theta)};
}

void xCam::orient_to_world(xMat3x3& out, const xQuat& q)
{
    xQuatToMat(&q, &out);
    out.pad1 = 0;
    out.pad2 = 0;
}

void xCam::orient_to_world(xMat3x3& out, const xCamOrientEuler& e)
{
    xMat3x3Euler(&out, e.yaw, e.pitch, e.roll);
    out.pad1 = 0;
    out.pad2 = 0;
}

void xCam::orient_to_local(xCamOrientEuler& out, const xMat3x3& m)
{
    xVec3 ypr;
    xMat3x3GetEuler(&m, &ypr);
    out = xCamOrientEuler{ypr.x, ypr.y, ypr.z};
}

void xCam::coord_to_local(xVec3& out, const xVec3& in)
{
    out = in;
}

void xCam::convert(xCamCoordSphere& out, const xCamCoordCylinder& in)
{
    const xVec3 v{-in.dist * std::sin(in.theta), -in.height, -in.dist * std::cos(in.theta)};
    xMat3x3 m;
    out.origin = in.origin;
    out.dist = xMat3x3LookVec(&m, &v);
    xQuatFromMat(&out.dir, &m);
}

// Splits the offset into a flat distance and a height: an offset of (3, 4, 0) becomes dist 3,
// height 4, theta 1.5708. Straight above or below the origin dist is 0 and the heading can't be
// recovered.
void xCam::convert(xCamCoordCylinder& out, const xCamCoordSphere& in)
{
    xVec3 at;
    xQuatToLookVec(&in.dir, &at);
    const xVec3 d = Mul(at, in.dist);
    out.origin = in.origin;
    out.dist = std::sqrt(d.x * d.x + d.z * d.z);
    out.height = d.y;
    out.theta = std::atan2(d.x, d.z);
}

void xCam::convert(xQuat& out, const xCamOrientEuler& in)
{
    xMat3x3 m;
    orient_to_world(m, in);
    xQuatFromMat(&out, &m);
}

// Goes through a matrix, and several Euler triples can describe one rotation, so a round trip may
// return different angles for the same facing.
void xCam::convert(xCamOrientEuler& out, const xQuat& in)
{
    xMat3x3 m;
    orient_to_world(m, in);
    orient_to_local(out, m);
}

// Blends.

void xCam::blend(f32& out, f32 a, f32 b, f32 t)
{
    // t is not clamped, so values outside 0 to 1 extrapolate. The inputs are passed by value,
    // which lets the compound overloads write into one of their own sources.
    out = a * (1.0f - t) + b * t;
}

void xCam::blend(xVec3& out, const xVec3& a, const xVec3& b, f32 t)
{
    blend(out.x, a.x, b.x, t);
    blend(out.y, a.y, b.y, t);
    blend(out.z, a.z, b.z, t);
}

void xCam::blend(xCamCoordCylinder& out, const xCamCoordCylinder& a, const xCamCoordCylinder& b, f32 t)
{
    blend(out.origin, a.origin, b.origin, t);
    blend(out.dist, a.dist, b.dist, t);
    blend(out.height, a.height, b.height, t);
    // Theta turns the short way, so with a shared origin the camera swings round it on an arc
    // instead of cutting straight across.
    blend_radian(out.theta, a.theta, b.theta, t);
}

void xCam::blend(xCamCoordSphere& out, const xCamCoordSphere& a, const xCamCoordSphere& b, f32 t)
{
    blend(out.origin, a.origin, b.origin, t);
    blend(out.dist, a.dist, b.dist, t);
    xQuatSlerp(&out.dir, &a.dir, &b.dir, t);
}

void xCam::blend(xCamOrientEuler& out, const xCamOrientEuler& a, const xCamOrientEuler& b, f32 t)
{
    blend_radian(out.yaw, a.yaw, b.yaw, t);
    blend_radian(out.pitch, a.pitch, b.pitch, t);
    blend_radian(out.roll, a.roll, b.roll, t);
}

void xCam::blend(xQuat& out, const xQuat& a, const xQuat& b, f32 t)
{
    xQuatSlerp(&out, &a, &b, t);
}

void xCam::blend_radian(f32& out, f32 a, f32 b, f32 t)
{
    // Shifting by half a turn before the wrap and back after it puts the difference between -pi
    // and pi. From 3.0 to -3.0 the plain difference is -6.0, but d becomes 0.283, so t = 0.5 gives
    // about 3.142 and not 0.
    const f32 d = xrmod(xPI + (b - a)) - xPI;
    // The result is wrapped too, so it may differ from a or b by a whole turn even at the ends of
    // the blend.
    out = xrmod(a + d * t);
}

void xCam::blend3(xVec3& out, const xVec3& a, const xVec3& b, const xVec3& c, f32 t)
{
    // The three points sit at t = -1, 0 and 1. With a = 0, b = 10 and c = 30 in one coordinate, t
    // = -0.5 gives 5 and t = 0.5 gives 20.
    out = t >= 0.0f ? Add(b, Mul(Sub(c, b), t)) : Add(b, Mul(Sub(b, a), t));
}

// Springs.

void xCam::spring_interp(f32& value, f32& vel, f32 from, f32 to, f32 dt, f32 k)
{
    spring_interp(value, vel, from, to, dt, k, xDampSpringCoeff(dt, k));
}

void xCam::spring_interp(f32& value, f32& vel, f32 from, f32 to, f32 dt, f32 k, f32 c)
{
    // The spring relaxes towards zero, so it runs on the offset from the target, which is added
    // back afterwards. vel is the rate of that offset and must be kept by the caller from one call
    // to the next.
    f32 x = from - to;
    xDampSpring(x, vel, dt, k, c);
    value = to + x;
}

void xCam::spring_interp(xVec3& value, f32& vel, const xVec3& from, const xVec3& to, f32 dt, f32 k)
{
    spring_interp(value, vel, from, to, dt, k, xDampSpringCoeff(dt, k));
}

// The spring may only close the gap.
void xCam::spring_interp(xVec3& value, f32& vel, const xVec3& from, const xVec3& to, f32 dt, f32 k, f32 c)
{
    // The spring runs on the length of the gap alone, so vel is a single signed speed: negative
    // while closing, with no direction of its own.
    const xVec3 d = Sub(from, to);
    const f32 len = d.length();
    // Also guards the division by len below.
    if (len < 0.0001f)
    {
        value = to;
        vel = 0.0f;
        return;
    }
    f32 x = len;
    xDampSpring(x, vel, dt, k, c);
    // A positive speed would widen the gap; it is cleared so that it doesn't carry into the next
    // call.
    if (vel > 0.0f)
    {
        vel = 0.0f;
    }
    // The spring has reached or passed the target, so stop on it instead of coming out on the far
    // side.
    if (x <= 0.0f)
    {
        value = to;
    }
    else
    {
        // Scales the original gap to its new length: with from 10 units away and x = 4, value lies
        // 4 units from to on the same line.
        value = Add(to, Mul(d, x / len));
    }
}

void xCam::spring_interp_xz(xVec3& value, f32& vel, const xVec3& from, const xVec3& to, f32 dt, f32 k)
{
    // The gap is taken before value is written, so value and from may be the same vector. Height
    // plays no part in the distance.
    const f32 dx = from.x - to.x;
    const f32 dz = from.z - to.z;
    const f32 len = std::sqrt(dx * dx + dz * dz);
    if (len < 0.0001f)
    {
        value.x = to.x;
        value.z = to.z;
        vel = 0.0f;
        return;
    }
    f32 x = len;
    xDampSpring(x, vel, dt, k);
    if (vel > 0.0f)
    {
        vel = 0.0f;
    }
    if (x <= 0.0f)
    {
        value = to;
        return;
    }
    // Both axes shrink by the same ratio x / len, which keeps the horizontal direction of
    // approach.
    value.x = to.x + dx * x / len;
    value.z = to.z + dz * x / len;
}
