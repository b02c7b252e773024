// The camera group: the one camera that drives the view, and the switches
// between cameras.

#include "xCam.h"
#include "xCamTransition.h"

#include "xDebug.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xSettings.h"
#include "xstransvc.h"

#include <cmath>

namespace
{
xCamBlend* create_blend()
{
    xCamBlend* b = new (xMemStaticType{}, 0, 0) xCamBlend;
    b->create();
    b->owner = XCAM_OWNER_BLEND;
    // Only a starting value: the blend's start() replaces it with the higher priority of its two
    // ends.
    b->cfg_common.priority = 255;
    return b;
}

void Identity(xMat4x3& m)
{
    m = xMat4x3{};
    xMat3x3Identity(&m);
    m.pos = xVec3{0.0f, 0.0f, 0.0f};
}
} // namespace

void xCamGroup::create()
{
    // Fills the fixed pool that grab_blend_cam() hands out from. Its size limits how many blends
    // can be nested at once.
    for (xCamBlend*& b : blend_cam)
    {
        b = create_blend();
    }
}

void xCamGroup::destroy()
{
    primary = nullptr;
    for (xCamBlend* b : blend_cam)
    {
        if (b != nullptr)
        {
            b->destroy();
        }
    }
}

void xCamGroup::reset()
{
    if (primary != nullptr)
    {
        stop(*primary);
        primary = nullptr;
    }
    fov = fov_default;
    Identity(coll_mat);
    // Reads coll_mat, so it has to follow the line that resets it.
    refresh_atXZ();
    Identity(mat);
    cameraPlayerAudioBias = 0.0f;
}

// Keeps the horizontal part of the collision view's forward axis at unit length: (0.6, 0.8, 0)
// becomes (1, 0, 0). Looking straight up or down leaves no horizontal direction, and the result is
// then the zero vector, not a division by zero.
void xCamGroup::refresh_atXZ()
{
    const xVec3& a = coll_mat.at;
    const f32 s = a.x * a.x + a.z * a.z;
    if (std::fabs(s - 1.0f) <= 0.00001f)
    {
        coll_atXZ = xVec3{a.x, 0.0f, a.z};
    }
    else if (std::fabs(s) <= 0.00001f)
    {
        coll_atXZ = xVec3{0.0f, 0.0f, 0.0f};
    }
    else
    {
        const f32 k = 1.0f / std::sqrt(s);
        coll_atXZ = xVec3{a.x * k, 0.0f, a.z * k};
    }
}

// Replaces finished blends by their winners, as many in a row as needed, and returns the camera
// that now holds the view. This may be null if a blend hands over nothing.
xCam* xCamGroup::replace_transient(xCam* cam)
{
    while (cam != nullptr && (cam->flags & XCAM_FLAG_TRANSIENT))
    {
        xCam* next = cam->get_next();
        if (next == cam)
        {
            break;
        }
        // A blend's stop() stops the loser and releases the winner, which keeps running.
        if (cam->started())
        {
            cam->stop();
        }
        // A null group marks the blend as free for grab_blend_cam().
        cam->group = nullptr;
        cam = next;
        // The camera handed the view goes on from where it was, without a
        // restart, and counts as started from now on: a camera stopped when
        // the transient one took over would otherwise be started afresh by
        // the next blend from it, which then begins from its reset place.
        if (cam != nullptr)
        {
            cam->flags |= XCAM_FLAG_STARTED;
        }
    }
    return cam;
}

void xCamGroup::update(xScene& scene, f32 dt)
{
    const xVec3 before = mat.pos;
    // Done before the update, so a winner is already driven in the frame in which it takes over.
    primary = replace_transient(primary);
    if (primary == nullptr)
    {
        return;
    }
    primary->analog = analog;
    primary->do_update(scene, dt);
    mat = primary->mat;
    coll_mat = primary->coll_mat;
    refresh_atXZ();
    fov = primary->fov;
    // The time step is never taken as less than one vblank, so a paused frame with dt 0 doesn't
    // divide by zero.
    const f32 t = dt > SECS_PER_VBLANK ? dt : SECS_PER_VBLANK;
    vel = xVec3{(mat.pos.x - before.x) / t, (mat.pos.y - before.y) / t, (mat.pos.z - before.z) / t};
    cameraPlayerAudioBias = primary->getCameraPlayerAudioBias();
}

void xCamGroup::add(xCam& cam, bool cut)
{
    PrintCamMsg("ADD():", cam.owner);
    transition_to(cam, nullptr, cut, false);
}

void xCamGroup::transition_to(xCam& to, const xCamTransitionParams* params, bool cut, bool force)
{
    // Asking again for the owner that already has the view does nothing unless forced, so a
    // running camera isn't restarted.
    if (!force && primary != nullptr && primary->owner == to.owner)
    {
        return;
    }
    PrintCamMsg("TRANSITION():", to.owner);
    if (cut || params == nullptr)
    {
        set_primary(&to, force);
    }
    else
    {
        // get_blend() may return a new blend, `to` itself for a cut, or the current primary when a
        // chain was turned round. In the last case set_primary() must do nothing, hence no force.
        set_primary(get_blend(params->mTransitionObject, to), false);
    }
}

void xCamGroup::remove(xCam& cam, bool)
{
    PrintCamMsg("REMOVE():", cam.owner);
    if (cam.group == this)
    {
        stop(cam);
    }
#ifdef X_DEBUG
    else if (gxCamShowDebugMessages)
    {
        xprintf("\nTried to remove a camera that wasn't added");
    }
#endif
}

void xCamGroup::stop(xCam& cam)
{
    if (cam.started())
    {
        cam.stop();
    }
    // Besides detaching the camera, this returns a blend to the pool.
    cam.group = nullptr;
}

void xCamGroup::set_primary(xCam* cam, bool force)
{
    if (!force && cam == primary)
    {
        return;
    }
    // When the new camera is a blend, attach() has already marked the old primary as one of its
    // ends. It must then keep running and isn't stopped here.
    if (primary != nullptr && !(primary->group_flags & XCAM_GROUP_FLAG_BLENDED))
    {
        stop(*primary);
        mat = primary->mat;
        coll_mat = primary->coll_mat;
        refresh_atXZ();
    }
    if (cam == nullptr)
    {
        return;
    }
    primary = cam;
    xASSERTMSG(!primary->started(), "!primary->started()");
    primary->group = this;
    // The new camera receives the group's current view before start(), so it can begin from there.
    primary->mat = mat;
    primary->coll_mat = coll_mat;
    primary->fov = fov_default;
    xASSERTMSG(primary->blender == nullptr, "primary->blender == 0");
    primary->start();
}

// Chooses the camera that should become primary to reach `to`. It cuts when there is nothing to
// blend from, when the transition is a cut, or when there is no transition and `to` has no blend
// time.
xCam* xCamGroup::get_blend(xCamTransition* transition, xCam& to)
{
    const bool noBlend = primary == nullptr || (transition != nullptr && transition->IsCut()) ||
                         (transition == nullptr && to.cfg_common.blend_time <= 0.0f);
    if (noBlend)
    {
        if (transition != nullptr)
        {
            transition->Completed(false);
        }
        return &to;
    }
    if (to.group_flags & XCAM_GROUP_FLAG_BLENDED)
    {
        // Turn the running chain round so that it heads for `to` again.
        xASSERTMSG(to.blender != nullptr, "to.blender != 0");
        xCam* from = &to;
        xCam* pTo = &to;
        // Climbs from `to` to the top blend, reversing each one that heads elsewhere. If B1 blends
        // A to B, B2 blends B1 to C, and A is wanted again, B1 is turned towards A and then B2
        // towards B1.
        for (xCamBlend* b = to.blender; b != nullptr; b = b->blender)
        {
            if (b->dst != from)
            {
                b->reverse();
            }
            from = b;
            pTo = b;
        }
        xASSERTMSG(pTo == primary, "pTo == primary");
        return primary;
    }
    xCamBlend* blend = grab_blend_cam();
    if (blend == nullptr)
    {
        xFAIL("Ran out of blend cameras.");
        if (transition != nullptr)
        {
            transition->Completed(false);
        }
        return &to;
    }
    blend->blender = nullptr;
    // Has to happen before set_primary(), which checks the mark that this puts on the old primary.
    blend->attach(*primary, to);
    to.group = this;
    if (transition != nullptr)
    {
        blend->bias = xCamBias::GetBiasObject(transition, blend->timeBias);
    }
    else
    {
        blend->timeBias.Init(to.cfg_common.blend_time);
        blend->bias = &blend->timeBias;
    }
    blend->transition = transition;
    return blend;
}

xCamBlend* xCamGroup::grab_blend_cam()
{
    for (xCamBlend* b : blend_cam)
    {
        if (b != nullptr && b->group == nullptr)
        {
            return b;
        }
    }
    return nullptr;
}

// Undoes what attach() set on an end. set_primary() asserts that a camera has no blender.
void xCamGroup::notify_released(xCam& cam)
{
    cam.group_flags &= ~XCAM_GROUP_FLAG_BLENDED;
    cam.blender = nullptr;
}

void xCamGroup::debug_render(bool debugCamOn, bool minimal)
{
    // With bit 0x8 set, the camera's flags are left alone. Otherwise the low three bits are
    // rewritten on each call: none, the lowest only, or all three.
    if (primary == nullptr || (primary->debug.flags & 0x8))
    {
        if (primary != nullptr)
        {
            primary->debug_render();
        }
        return;
    }
    if (!debugCamOn)
    {
        primary->debug.flags &= ~0x7;
    }
    else if (minimal)
    {
        primary->debug.flags = (primary->debug.flags & ~0x7) | 0x1;
    }
    else
    {
        primary->debug.flags |= 0x7;
    }
    primary->debug_render();
}

void xCamGroup::PrintCamMsg(const char* msg, u32 id)
{
#ifdef X_DEBUG
    // Only the group that is the current global camera prints.
    if (!gxCamShowDebugMessages || xglobals == nullptr || xglobals->cam != this)
    {
        return;
    }
    const char* name = id == XCAM_OWNER_BLEND ? "BLENDCAM" : xSTAssetName(id);
    xprintf("XCAM: %s (%x)%s\n", msg, id, name != nullptr ? name : "");
#else
    (void)msg;
    (void)id;
#endif
}
