// Blend cameras and their biases.

#include "xCam.h"
#include "xCamTransition.h"

#include "xDebug.h"
#include "xMath.h"

#include <cstdio>
#include <initializer_list>

// Shared by the blends in this file: start() raises it and stop() prints it before lowering it. A
// lone blend reports level 1, and a second one started while the first still runs reports level 2.
s32 blendDepth = 0;

// Time bias.

void xCamTimeBias::Start()
{
    time = 0.0f;
    bias = 0.0f;
}

void xCamTimeBias::Update(f32 dt)
{
    time += dt;
    Recompute();
}

void xCamTimeBias::Reverse()
{
    time = blendTime - time;
    // Update() lets time run past blendTime, so 2.1 of 2.0 would give -0.1 here.
    if (time < 0.0f)
    {
        time = 0.0f;
    }
    Recompute();
}

void xCamTimeBias::Recompute()
{
    // A zero or negative blend time counts as finished at once, which also avoids dividing by
    // zero.
    f32 u = blendTime > 0.0f ? time / blendTime : 1.0f;
    if (u > 1.0f)
    {
        u = 1.0f;
    }
    bias = xSCurve(u);
}

// A bias owned by the transition wins. Otherwise tb is set up with the transition's time, or zero
// without one, and its address is returned, so tb has to live as long as the blend uses the
// result; get_blend() passes the blend's own member.
xCamBias* xCamBias::GetBiasObject(xCamTransition* t, xCamTimeBias& tb)
{
    if (t != nullptr && t->BlendBias() != nullptr)
    {
        return t->BlendBias();
    }
    tb.Init(t != nullptr ? t->BlendTime() : 0.0f);
    return &tb;
}

// Blend camera.

namespace
{
// Forms of a blend by its source (rows) and destination (columns).
constexpr xCamCoordType kCoordForm[3][3] = {{XCAM_COORD_CART, XCAM_COORD_CART, XCAM_COORD_CART},
                                            {XCAM_COORD_CART, XCAM_COORD_CYLINDER, XCAM_COORD_SPHERE},
                                            {XCAM_COORD_CART, XCAM_COORD_SPHERE, XCAM_COORD_SPHERE}};
// Both tables are indexed directly with the enum values, so their rows and columns have to follow
// the enum order. Angles are mixed as Euler only where both ends are Euler.
constexpr xCamOrientType kOrientForm[2][2] = {{XCAM_ORIENT_QUAT, XCAM_ORIENT_QUAT},
                                              {XCAM_ORIENT_QUAT, XCAM_ORIENT_EULER}};

// Both limits are exclusive. start() relies on this check before it uses the type as a table
// index.
bool ValidCoord(xCamCoordType t)
{
    return t > XCAM_COORD_INVALID && t < XCAM_COORD_MAX;
}

bool ValidOrient(xCamOrientType t)
{
    return t > XCAM_ORIENT_INVALID && t < XCAM_ORIENT_MAX;
}

// A coordinate in the form `to`, from one in the form `from`; false (and
// reported) for a conversion that does not exist.
bool CoordAs(xCamCoord& out, const xCamCoord& in, xCamCoordType from, xCamCoordType to)
{
    // Equal but invalid types don't pass here; they fall through to the failure report below.
    if (from == to && ValidCoord(from))
    {
        out = in;
        return true;
    }
    // Nothing converts from a Cartesian position to an angular form. kCoordForm doesn't need it,
    // because a Cartesian end on either side makes the whole blend Cartesian.
    switch (to)
    {
    case XCAM_COORD_CART:
        if (from == XCAM_COORD_CYLINDER)
        {
            xCam::coord_to_world(out.cart, in.cylinder);
            return true;
        }
        if (from == XCAM_COORD_SPHERE)
        {
            xCam::coord_to_world(out.cart, in.sphere);
            return true;
        }
        break;
    case XCAM_COORD_SPHERE:
        if (from == XCAM_COORD_CYLINDER)
        {
            xCam::convert(out.sphere, in.cylinder);
            return true;
        }
        break;
    case XCAM_COORD_CYLINDER:
        if (from == XCAM_COORD_SPHERE)
        {
            xCam::convert(out.cylinder, in.sphere);
            return true;
        }
        break;
    default:
        break;
    }
    // On failure `out` is left untouched, and Mix() then skips the blend of that part.
    xFAIL("*always*");
    return false;
}

// Conversions exist both ways between the two forms, so only an invalid type ends in the failure
// report.
bool OrientAs(xCamOrient& out, const xCamOrient& in, xCamOrientType from, xCamOrientType to)
{
    if (from == to && ValidOrient(from))
    {
        out = in;
        return true;
    }
    if (to == XCAM_ORIENT_QUAT && from == XCAM_ORIENT_EULER)
    {
        xCam::convert(out.quat, in.euler);
        return true;
    }
    if (to == XCAM_ORIENT_EULER && from == XCAM_ORIENT_QUAT)
    {
        xCam::convert(out.euler, in.quat);
        return true;
    }
    xFAIL("*always*");
    return false;
}

// Both inputs must already be in `form`, which Mix() sees to through CoordAs(). An unknown form
// leaves `out` as it was.
void BlendCoord(xCamCoord& out, const xCamCoord& a, const xCamCoord& b, xCamCoordType form, f32 t)
{
    switch (form)
    {
    case XCAM_COORD_CART:
        xCam::blend(out.cart, a.cart, b.cart, t);
        break;
    case XCAM_COORD_CYLINDER:
        xCam::blend(out.cylinder, a.cylinder, b.cylinder, t);
        break;
    case XCAM_COORD_SPHERE:
        xCam::blend(out.sphere, a.sphere, b.sphere, t);
        break;
    default:
        break;
    }
}

void BlendOrient(xCamOrient& out, const xCamOrient& a, const xCamOrient& b, xCamOrientType form, f32 t)
{
    if (form == XCAM_ORIENT_QUAT)
    {
        xCam::blend(out.quat, a.quat, b.quat, t);
    }
    else if (form == XCAM_ORIENT_EULER)
    {
        xCam::blend(out.euler, a.euler, b.euler, t);
    }
}

// Mixes one spatial state of the two cameras (view or collision).
void Mix(xCamSpatialInfo& out, const xCam& a, const xCamSpatialInfo& as, const xCam& b, const xCamSpatialInfo& bs,
         xCamCoordType cform, xCamOrientType oform, f32 t)
{
    // The conversions go into local copies, so the cameras' own states keep their native form.
    xCamCoord ca{}, cb{};
    // Position and orientation are handled separately: if one can't be converted, it keeps its
    // previous value in `out` while the other is still mixed.
    if (CoordAs(ca, as.coord, a.coord_type, cform) && CoordAs(cb, bs.coord, b.coord_type, cform))
    {
        BlendCoord(out.coord, ca, cb, cform, t);
    }
    xCamOrient oa{}, ob{};
    if (OrientAs(oa, as.orient, a.orient_type, oform) && OrientAs(ob, bs.orient, b.orient_type, oform))
    {
        BlendOrient(out.orient, oa, ob, oform, t);
    }
}

// `fmt` must take exactly one integer. Text beyond the buffer is cut off by snprintf.
void Message(xCamGroup* group, const char* fmt, s32 level, u32 owner)
{
    if (group == nullptr)
    {
        return;
    }
    char text[64];
    std::snprintf(text, sizeof(text), fmt, level);
    group->PrintCamMsg(text, owner);
}
} // namespace

// Follows nested blends down to the camera the whole chain is heading for; a blend without a
// destination answers with itself.
xCam* xCamBlend::get_final_dest()
{
    return dst != nullptr ? dst->get_final_dest() : this;
}

void xCamBlend::create()
{
    xCam::create();
    // This flag is what lets replace_transient() swap a finished blend for its winner.
    flags |= XCAM_FLAG_TRANSIENT;
}

void xCamBlend::destroy()
{
}

// The group, matrices and field of view must be set before this runs, as set_primary() does,
// because they are handed on to ends that are not running yet.
void xCamBlend::start()
{
    blendDepth++;
#ifdef X_DEBUG
    if (blendDepth > 1 && gxCamShowDebugMessages)
    {
        xprintf("WARNING: Starting level %d blend\n", blendDepth);
    }
#endif
    Message(group, "Starting Blend Cam (Level %d)", blendDepth, owner);
    xASSERTMSG(src != nullptr && dst != nullptr, "(src != 0) && (dst != 0)");
    for (xCam* c : {src, dst})
    {
        // An end that is already running goes on from its own state. One that isn't gets the
        // blend's view first, since a camera's start() may read it: xCamDebug::start() takes its
        // position and angles from mat.
        if (c != nullptr && !c->started())
        {
            c->group = group;
            c->mat = mat;
            c->coll_mat = coll_mat;
            c->fov = fov;
            c->start();
        }
    }
    if (src != nullptr && dst != nullptr)
    {
        // The blend ranks as high as its stronger end, so priorities 3 and 7 give 7, replacing the
        // 255 set when the blend was made.
        cfg_common.priority =
            src->cfg_common.priority > dst->cfg_common.priority ? src->cfg_common.priority : dst->cfg_common.priority;
        xASSERTMSG(ValidCoord(src->coord_type),
                   "(src->coord_type > XCAM_COORD_INVALID) && (src->coord_type < XCAM_COORD_MAX)");
        xASSERTMSG(ValidCoord(dst->coord_type),
                   "(dst->coord_type > XCAM_COORD_INVALID) && (dst->coord_type < XCAM_COORD_MAX)");
        xASSERTMSG(ValidOrient(src->orient_type),
                   "(src->orient_type > XCAM_ORIENT_INVALID) && (src->orient_type < XCAM_ORIENT_MAX)");
        xASSERTMSG(ValidOrient(dst->orient_type),
                   "(dst->orient_type > XCAM_ORIENT_INVALID) && (dst->orient_type < XCAM_ORIENT_MAX)");
        // An invalid form mixes as cartesian positions and quaternions, which
        // every valid form converts to.
        const bool coordsOk = ValidCoord(src->coord_type) && ValidCoord(dst->coord_type);
        const bool orientsOk = ValidOrient(src->orient_type) && ValidOrient(dst->orient_type);
        // For example, a cylinder source and a sphere destination are both mixed as spheres, so
        // only the cylinder needs converting.
        coord_type = coordsOk ? kCoordForm[src->coord_type][dst->coord_type] : XCAM_COORD_CART;
        orient_type = orientsOk ? kOrientForm[src->orient_type][dst->orient_type] : XCAM_ORIENT_QUAT;
        if ((src->flags | dst->flags) & XCAM_FLAG_SEPARATE_COLL)
        {
            flags |= XCAM_FLAG_SEPARATE_COLL;
        }
        else
        {
            // Blends are reused from a pool, so a flag left by an earlier pair of cameras has to
            // be cleared.
            flags &= ~XCAM_FLAG_SEPARATE_COLL;
        }
    }
    // Without a bias the blend's own timer is used with zero length, which reaches the end of the
    // curve on its first update.
    if (bias == nullptr)
    {
        timeBias.Init(0.0f);
        bias = &timeBias;
    }
    bias->Start();
    xCam::start();
}

// Ends the blend in one of two ways. If the bias completed, only the losing end is stopped and the
// winner runs on; if the blend was interrupted, both ends are stopped.
void xCamBlend::stop()
{
    Message(group, "Stopping Blend Cam (Level %d)", blendDepth, owner);
    blendDepth--;
    xCamGroup* g = group;
    if (g != nullptr)
    {
        // Both ends are released before either is stopped, so the survivor no longer counts as
        // blended. Otherwise get_blend() would later look for a chain through a blend that is
        // gone.
        if (src != nullptr)
        {
            g->notify_released(*src);
        }
        if (dst != nullptr)
        {
            g->notify_released(*dst);
        }
    }
    blender = nullptr;
    const bool completed = bias != nullptr && bias->DidComplete();
    if (g != nullptr)
    {
        if (completed)
        {
            // This is the same 0.5 test as in get_next(). The two must agree, or the camera handed
            // the view would be the one stopped here.
            xCam* loser = bias->GetBias() < 0.5f ? dst : src;
            if (loser != nullptr)
            {
                g->stop(*loser);
            }
        }
        else
        {
            if (src != nullptr)
            {
                g->stop(*src);
            }
            if (dst != nullptr)
            {
                g->stop(*dst);
            }
        }
    }
    if (transition != nullptr)
    {
        transition->Completed(completed);
        // Cleared so that the outcome is reported once per transition, even though the blend
        // object is used again.
        transition = nullptr;
    }
    xCam::stop();
}

// The bias advances first, then finished inner blends collapse, then both ends update, and only
// then are their new states mixed.
void xCamBlend::update(xScene& scene, f32 dt)
{
    if (bias == nullptr)
    {
        return;
    }
    bias->Update(dt);
    const f32 t = bias->GetBias();

    // Finished inner blends collapse into their winners, which stay held
    // by this blend.
    for (xCam** c : {&src, &dst})
    {
        // An inner blend that is still running returns itself and stays in place.
        xCam* kept = xCamGroup::replace_transient(*c);
        if (kept != *c)
        {
            *c = kept;
            if (kept != nullptr)
            {
                // Stopping the inner blend cleared these marks on its winner, so they are set
                // again for this outer blend. get_blend() walks the blender links to turn a chain
                // round.
                kept->blender = this;
                kept->group_flags |= XCAM_GROUP_FLAG_BLENDED;
            }
        }
    }
    if (src == nullptr || dst == nullptr)
    {
        return;
    }

    // The group gives the stick input to its primary camera only, so the blend passes it on to
    // both ends.
    src->analog = analog;
    src->update(scene, dt);
    dst->analog = analog;
    dst->update(scene, dt);

    Mix(spatial, *src, src->spatial, *dst, dst->spatial, coord_type, orient_type, t);
    Mix(coll_spatial, *src, src->coll_spatial, *dst, dst->coll_spatial, coord_type, orient_type, t);
    // Linear mix: 1.0 and 0.6 at t = 0.25 give 0.9.
    fov = src->fov * (1.0f - t) + dst->fov * t;
    refresh_mat();
}

void xCamBlend::pre_update(xScene& scene)
{
    if (src != nullptr)
    {
        src->pre_update(scene);
    }
    if (dst != nullptr)
    {
        dst->pre_update(scene);
    }
}

void xCamBlend::post_update(xScene& scene)
{
    if (src != nullptr)
    {
        src->post_update(scene);
    }
    if (dst != nullptr)
    {
        dst->post_update(scene);
    }
}

// Returning itself means "still running" to replace_transient(). Once the bias is done, the end
// with the greater share is handed over, which after a reverse() is the camera the blend first
// came from.
xCam* xCamBlend::get_next()
{
    if (bias == nullptr || bias->IsActive())
    {
        return this;
    }
    return bias->GetBias() < 0.5f ? src : dst;
}

// The source is searched first. An end that is itself a blend searches its own two ends in turn.
xCam* xCamBlend::find_camera(u32 id)
{
    xCam* c = src != nullptr ? src->find_camera(id) : nullptr;
    if (c == nullptr && dst != nullptr)
    {
        c = dst->find_camera(id);
    }
    return c;
}

zCam2Player* xCamBlend::get_zCam2Player() const
{
    return src != nullptr ? src->get_zCam2Player() : nullptr;
}

// A missing end counts as 0. With 0.2 at the source and 1.0 at the destination, t = 0.5 gives 0.6.
f32 xCamBlend::getCameraPlayerAudioBias() const
{
    const f32 a = src != nullptr ? src->getCameraPlayerAudioBias() : 0.0f;
    const f32 b = dst != nullptr ? dst->getCameraPlayerAudioBias() : 0.0f;
    const f32 t = bias != nullptr ? bias->GetBias() : 0.0f;
    return a + (b - a) * t;
}

void xCamBlend::debug_render()
{
    xCam::debug_render();
    for (xCam* c : {src, dst})
    {
        if (c != nullptr)
        {
            // The group sets debug flags on its primary camera only, so they are passed down
            // before the ends draw.
            c->debug.flags |= debug.flags;
            c->debug_render();
        }
    }
}

void xCamBlend::add_tweaks(const char* prefix)
{
    add_tweaks_common(prefix);
}

// Marks both cameras as held by this blend. The flag keeps set_primary() from stopping the old
// primary, and the blender link lets get_blend() climb from a camera to the top of its chain.
void xCamBlend::attach(xCam& s, xCam& d)
{
    s.blender = this;
    s.group_flags |= XCAM_GROUP_FLAG_BLENDED;
    d.blender = this;
    d.group_flags |= XCAM_GROUP_FLAG_BLENDED;
    group_flags = 1;
    src = &s;
    dst = &d;
}

// Swapping the ends and mirroring the bias belong together: the camera that had the smaller share
// as destination has the larger elapsed time to match as source, so the view turns back instead of
// starting over.
void xCamBlend::reverse()
{
    xCam* t = src;
    src = dst;
    dst = t;
    if (bias != nullptr)
    {
        bias->Reverse();
    }
}
