/*
 * Flies a camera by hand from the debug pad. start() takes over the position and angles of the
 * view it was given, and each update() turns the angles, rebuilds the matrix and then moves along
 * its axes. refresh_input() only stores the d-pad state for vertical movement, so it has to run
 * before the update() that should use it.
 */
#include "xCamDebug.h"

#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xMath.h"
#include "zPad.h"

#include <cmath>
#include <cstdio>

namespace
{
// Debug pad d-pad masks.
constexpr u32 k_DPAD_LEFT = 0x80;
constexpr u32 k_DPAD_RIGHT = 0x20;
constexpr u32 k_DPAD_UP = 0x10;
constexpr u32 k_DPAD_DOWN = 0x40;

// Development debug modes that take the d-pad for themselves.
bool ModeOwnsDpad(int mode)
{
    return mode == 1 || mode == 2 || mode == 13;
}

void Stick(zPadAnalogControl* a, f32& x, f32& y)
{
    x = 0.0f;
    y = 0.0f;
    if (a != nullptr)
    {
        a->Get(x, y);
    }
}
} // namespace

void xCamDebug::create()
{
    xCam::create();
    set_forms(XCAM_COORD_CART, XCAM_ORIENT_EULER);
}

void xCamDebug::start()
{
    xASSERTMSG(group != nullptr, "group != 0");
    xCam::start();
    coord_to_local(cart(spatial), mat.pos);
    orient_to_local(euler(spatial), mat);
    // update() never changes roll, so clearing it here keeps the horizon level for the whole
    // flight.
    euler(spatial).roll = 0.0f;
    dpad = xVec2{0.0f, 0.0f};
    slow_input = 0.0f;
}

void xCamDebug::refresh_input()
{
    // Cleared first, so that the early returns below don't leave an old press moving the camera.
    dpad = xVec2{0.0f, 0.0f};
    if (ModeOwnsDpad(xDebugModeGet()))
    {
        return;
    }
    zPad* pad = zPad::GetDebugPad();
    if (pad == nullptr)
    {
        return;
    }
    dpad.x = pad->On(k_DPAD_LEFT) ? -1.0f : pad->On(k_DPAD_RIGHT) ? 1.0f : 0.0f;
    dpad.y = pad->On(k_DPAD_UP) ? -1.0f : pad->On(k_DPAD_DOWN) ? 1.0f : 0.0f;
}

void xCamDebug::update(xScene&, f32 dt)
{
    // slow_input fades from full speed at 0 to the configured factor at 1: with slow_turn 0.25, a
    // value of 0.5 gives 0.625.
    const f32 turn = 1.0f + (cfg.slow_turn - 1.0f) * slow_input;
    const f32 move = 1.0f + (cfg.slow_move - 1.0f) * slow_input;
    f32 lx = 0.0f, ly = 0.0f, cx = 0.0f, cy = 0.0f;
    if (zPad* pad = zPad::GetDebugPad())
    {
        Stick(pad->GetAnalog1(), lx, ly);
        Stick(pad->GetAnalog2(), cx, cy);
    }
    xCamOrientEuler& e = euler(spatial);
    e.yaw += dt * turn * cfg.stick_vel.x * cx;
    e.yaw = std::fmod(e.yaw, 2.0f * xPI);
    // fmod keeps the sign of its input, so a yaw of -0.1 needs a full turn added.
    if (e.yaw < 0.0f)
    {
        e.yaw += 2.0f * xPI;
    }
    // Adding a full turn to a tiny negative yaw can round to exactly 2 pi; zero keeps the range
    // half-open.
    if (e.yaw >= 2.0f * xPI)
    {
        e.yaw = 0.0f;
    }
    e.pitch += dt * turn * cfg.stick_vel.y * cy;
    e.pitch = e.pitch > k_PITCH_LIMIT ? k_PITCH_LIMIT : e.pitch < -k_PITCH_LIMIT ? -k_PITCH_LIMIT : e.pitch;
    // The matrix is rebuilt before moving, so the sticks act along this frame's axes.
    orient_to_world(mat, e);
    xVec3& p = cart(spatial);
    p.AddScale(mat.right, dt * move * cfg.move_vel.x * lx);
    // D-pad up (-1) raises the camera.
    p.y -= dt * move * cfg.move_vel.y * dpad.y;
    p.AddScale(mat.at, dt * move * cfg.move_vel.z * ly);
    coord_to_world(mat.pos, p);
    coll_mat = mat;
    coll_spatial = spatial;
}

void xCamDebug::add_tweaks(const char* prefix)
{
    add_tweaks_common(prefix);
#ifdef X_DEBUG
    char n[160];
    std::snprintf(n, sizeof(n), "%sstick_vel_x", prefix);
    xDebugAddTweak(n, &cfg.stick_vel.x, -100000.0f, 100000.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(n, sizeof(n), "%sstick_vel_y", prefix);
    xDebugAddTweak(n, &cfg.stick_vel.y, -100000.0f, 100000.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(n, sizeof(n), "%smove_vel_", prefix);
    xDebugAddTweak(n, &cfg.move_vel, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(n, sizeof(n), "%sslow_turn", prefix);
    xDebugAddTweak(n, &cfg.slow_turn, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(n, sizeof(n), "%sslow_move", prefix);
    xDebugAddTweak(n, &cfg.slow_move, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
#endif
}
