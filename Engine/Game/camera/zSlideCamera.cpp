#include "zSlideCamera.h"

#include "xDebugTweak.h"
#include "xQuat.h"
#include "zCamera.h"

#include <cstdio>

void zSlideCam::create()
{
    xCam::create();
    set_forms(XCAM_COORD_CART, XCAM_ORIENT_QUAT);
    cfg_common.priority = 128;
    cfg_common.blend_time = 1.0f;
    load_cfg();
}

void zSlideCam::load_cfg()
{
    cfg.spring_len = 2.5f;
    cfg.spring_const = 3.5f;
    cfg.damp_const = 3.2f;
    cfg.vertical_offset = 2.0f;
}

void zSlideCam::start()
{
    xCam::start();
    // Until the target point moves away the camera keeps the view's facing.
    xQuatFromMat(&quat(spatial), &mat);
    prev_tgt_pos = curr_tgt_pos;
    // The camera starts where the view is and the spring draws it to its
    // length from there; started on the target point, it would stand inside
    // the figure it follows until the spring has pushed it out.
    const xMat4x3* view = zCamGetMatrix();
    cam_pos = view != nullptr && view->pos.Distance(curr_tgt_pos) > k_MIN_SPRING_DIST ? view->pos : curr_tgt_pos;
}

void zSlideCam::setCurrTgtPos(const xVec3& pos, const xVec3& up)
{
    curr_tgt_pos.AddScale(pos, up, cfg.vertical_offset);
}

void zSlideCam::setPrevTgtPos(const xVec3& pos, const xVec3& up)
{
    prev_tgt_pos.AddScale(pos, up, cfg.vertical_offset);
}

xVec3 zSlideCam::SpringDamp(const xVec3& a, const xVec3& b, const xVec3& c, f32 dt, f32 k, f32 d, f32 len)
{
    xVec3 D;
    D.Sub(a, b);
    xVec3 V;
    V.Sub(c, b);
    V.Scale(dt);
    const f32 L = D.length();
    if (L <= k_MIN_SPRING_DIST)
    {
        // The camera sits on the target point: no line to move along.
        return a;
    }
    const f32 f = k * (len - L) + d * (D.dot(V) / L);
    xVec3 out;
    out.AddScale(a, D, f * dt / L);
    return out;
}

void zSlideCam::update(xScene&, f32 dt)
{
    if (target != nullptr)
    {
        setCurrTgtPos(target->pos, target->up);
    }
    if (curr_tgt_pos.Distance(prev_tgt_pos) > 0.001f)
    {
        cam_pos = SpringDamp(cam_pos, curr_tgt_pos, prev_tgt_pos, dt, cfg.spring_const, cfg.damp_const, cfg.spring_len);
    }
    xMat3x3 m{};
    xVec3 up{0.0f, 1.0f, 0.0f};
    xVec3 at;
    at.Sub(prev_tgt_pos, cam_pos);
    // Looking at a point it stands on, the camera keeps its facing.
    if (at.length2() > 1e-12f)
    {
        at.normalize();
        xVec3 right;
        right.cross(up, at);
        if (right.length2() > 1e-12f)
        {
            right.normalize();
            up.cross(at, right);
            up.normalize();
            m.right = right;
            m.up = up;
            m.at = at;
            xQuatFromMat(&quat(spatial), &m);
        }
    }
    cart(spatial) = cam_pos;
    refresh_mat();
    // Nothing else refreshes the previous target point: it is this frame's
    // target point from the next update on.
    prev_tgt_pos = curr_tgt_pos;
}

void zSlideCam::add_tweaks(const char* prefix)
{
    add_tweaks_common(prefix);
    add_tweaks_config_follow(prefix);
#ifdef X_DEBUG
    char n[160];
    std::snprintf(n, sizeof(n), "%sspring const", prefix);
    xDebugAddTweak(n, &cfg.spring_const, 0.001f, 10.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(n, sizeof(n), "%sspring len", prefix);
    xDebugAddTweak(n, &cfg.spring_len, 0.001f, 10.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(n, sizeof(n), "%sdamp const", prefix);
    xDebugAddTweak(n, &cfg.damp_const, 0.001f, 10.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(n, sizeof(n), "%svertical offset", prefix);
    xDebugAddTweak(n, &cfg.vertical_offset, -10.0f, 10.0f, nullptr, nullptr, DTF_BUFFER);
#endif
}
