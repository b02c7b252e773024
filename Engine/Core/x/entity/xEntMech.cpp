// Mechanism motions: an owner slides along one axis of its model, turns
// about one of its axes, or scales, in timed phases with acceleration and
// deceleration ramps, then waits and comes back, rests, or begins again.

#include "xDebug.h"
#include "xEntMotion.h"
#include "xEntMotionLocal.h"
#include "xEntUpdate.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xOutput.h"

namespace
{
// Shortest time that counts. xEntMechInit replaces shorter durations with 1 second and Trapezoid
// skips ramps no longer than this, which keeps the divisions by these times away from zero.
constexpr f32 MIN_TIME = 0.00001f;

f32 AxisOf(const xVec3& v, u8 axis)
{
    // Both callers test for axis <= 2 first, because every number above 1 gives z here.
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Whether `scale_axis` scales the given axis (0 X, 1 Y, 2 Z).
bool ScalesAxis(u8 scaleAxis, u8 axis)
{
    static const u8 masks[7] = {0x1, 0x2, 0x4, 0x3, 0x5, 0x6, 0x7};
    // The range tests come first so that a bad scaleAxis never indexes past the table. With
    // scaleAxis 4 the mask is 0x5, bits 0 and 2, so X and Z are scaled and Y is not.
    return scaleAxis <= 6 && axis <= 2 && (masks[scaleAxis] & (1u << axis));
}

// First phase of a motion type. Slide-with-scale runs under the scaling state and
// slide-with-rotation under the sliding state, so the state alone does not tell which step
// functions run; the type must be looked at as well.
s32 StartState(u8 type)
{
    switch (type)
    {
    case k_XENTMOTIONMECH_SCALE:
    case k_XENTMOTIONMECH_SLIDE_SCALE:
        return k_XENTMECH_SCALING_FORTH;
    case k_XENTMOTIONMECH_ROT:
    case k_XENTMOTIONMECH_ROT_THEN_SLIDE:
        return k_XENTMECH_ROTATING_FORTH;
    default:
        return k_XENTMECH_SLIDING_FORTH;
    }
}

// Trapezoid speed sampled at m: ramps up over `up`, down over `down`
// from `downStart` on; ramps of MIN_TIME or less are skipped.
f32 Trapezoid(f32 peak, f32 m, f32 total, f32 up, f32 down, f32 downStart)
{
    // Callers pass the middle of the step as m. On a straight ramp the speed there is the step's
    // average, so speed * dt is the exact distance for a step that lies within one segment. With
    // peak 4, up 2 and dt 0.5 the first step samples m = 0.25, gets speed 0.5 and moves 0.25.
    if (up > MIN_TIME && m < up)
    {
        return peak * m / up;
    }
    if (down > MIN_TIME && m > downStart)
    {
        // Measured back from the end, so the speed falls to 0 exactly at total.
        return peak * (total - m) / down;
    }
    return peak;
}

// The rows are changed in place, so factors multiply up from call to call. xEntScale therefore
// passes the ratio to the previous factor and not the factor itself.
void ScaleRows(xMat3x3& m, u8 scaleAxis, f32 k)
{
    if (ScalesAxis(scaleAxis, 0))
    {
        m.right *= k;
    }
    if (ScalesAxis(scaleAxis, 1))
    {
        m.up *= k;
    }
    if (ScalesAxis(scaleAxis, 2))
    {
        m.at *= k;
    }
}

// Gives 1 on each axis when there is no owner or asset, so callers can multiply by it without a
// check.
xVec3 OwnerAssetScale(const xEntMotion* motion)
{
    xVec3 s;
    s.assign(1.0f, 1.0f, 1.0f);
    if (motion->owner && motion->owner->asset)
    {
        s = motion->owner->asset->scale;
    }
    return s;
}
} // namespace

// Repairs the times that later divisions depend on. The repairs are written into the asset itself,
// so whoever shares the asset sees them too. It has to run before xEntMechReset, which derives the
// speeds from these times.
void xEntMechInit(xEntMotion* motion)
{
    xEntMotionMechData& a = motion->asset->mech;
    if (a.sld_tm < MIN_TIME)
    {
        a.sld_tm = 1.0f;
    }
    if (a.rot_tm < MIN_TIME)
    {
        a.rot_tm = 1.0f;
    }
    if (a.scale_duration < MIN_TIME)
    {
        a.scale_duration = 1.0f;
    }
    // Ramps longer than the whole slide become two halves. For a plain slide with sld_tm 2 and
    // ramps 1.5 and 1 both become 1, and the speed divisor in xEntMechReset is 2 - 1 = 1.
    if (a.sld_acc_tm + a.sld_dec_tm > a.sld_tm)
    {
        a.sld_acc_tm = a.sld_dec_tm = 0.5f * a.sld_tm;
    }
    // Both parts of this type share motion->tmr and only the slide's result ends the phase, so
    // unequal times would cut the turn off or end it early. This comes before the rotation ramps
    // are checked, so that they are held against the shared time.
    if (a.type == k_XENTMOTIONMECH_SLIDE_ROT && a.rot_tm != a.sld_tm)
    {
        a.rot_tm = a.sld_tm;
    }
    // For this type the scaling result ends the phase, so it is the slide that takes over the
    // other's time.
    if (a.type == k_XENTMOTIONMECH_SLIDE_SCALE && a.sld_tm != a.scale_duration)
    {
        a.sld_tm = a.scale_duration;
    }
    if (a.rot_acc_tm + a.rot_dec_tm > a.rot_tm)
    {
        xOutWarn("ENT", "xEntMotionInit: rot_acc_tm + rot_dec_tm > rot_tm; adjusting asset ...\n");
        a.rot_acc_tm = a.rot_dec_tm = 0.5f * a.rot_tm;
    }
}

void xEntMechSetup(xEntMotion* motion)
{
    const xEntMotionMechData& a = motion->asset->mech;
    xEnt* owner = motion->owner;
    if ((a.type == k_XENTMOTIONMECH_SCALE || a.type == k_XENTMOTIONMECH_SLIDE_SCALE) && owner)
    {
        // A model whose first scale component is 0 gets 1 on all three axes; xEntMechReset
        // likewise reads a 0 as 1.
        if (owner->model && owner->model->Scale[0] == 0.0f)
        {
            owner->model->Scale[0] = owner->model->Scale[1] = owner->model->Scale[2] = 1.0f;
        }
        motion->mech.original_bound = owner->bound;
    }
    xMat3x3Identity(&motion->mech.delta_rotation);
}

// Takes the owner's present model pose as the start and derives the end points, speeds and ramp
// times from it. It also runs whenever a continuous mechanism begins again, so one that does not
// return sets off from where it stands: a 10-unit slide goes from 0 to 10, then from 10 to 20. The
// early returns leave state, speeds and timer at their earlier values.
void xEntMechReset(xEntMotion* motion)
{
    xEntMechData& mech = motion->mech;
    const xEntMotionMechData& a = motion->asset->mech;
    xMat3x3Identity(&mech.delta_rotation);
    xEnt* owner = motion->owner;
    if (!owner)
    {
        DBprintf(DBML_DBG, "xEntMotionReset: no owner; future behaviour undefined.\n");
        return;
    }
    if (!owner->frame)
    {
        DBprintf(DBML_DBG, "xEntMotionReset: owner has no frame; future behaviour undefined.\n");
        return;
    }
    if (!owner->model || !owner->model->Mat)
    {
        DBprintf(DBML_DBG, "xEntMotionReset: owner has no model; future behaviour undefined.\n");
        return;
    }
    const xMat4x3& mm = *owner->model->Mat;
    mech.original_position = mm.pos;
    // A row of the model matrix, so its length carries the model's scale and need not be 1. The
    // distance is divided by the scale further down to make up for that.
    mech.direction = a.sld_axis == 0 ? mm.right : (a.sld_axis == 1 ? mm.up : mm.at);
    f32 sa = 1.0f, sm = 1.0f;
    if (a.sld_axis <= 2)
    {
        sm = owner->model->Scale[a.sld_axis];
        sa = owner->asset ? AxisOf(owner->asset->scale, a.sld_axis) : 1.0f;
        sm = sm == 0.0f ? 1.0f : sm;
        sa = sa == 0.0f ? 1.0f : sa;
    }
    else
    {
        xFAIL("UNKNOWN SLIDE AXIS !");
    }
    // With an asset scale of 2, a model scale of 1 and sld_dist 10 the factor is 5; along a row of
    // length 2 that is 10 units again.
    mech.destination_position.AddScale(mech.original_position, mech.direction, a.sld_dist / (sa * sm));
    // The area under the speed curve must equal the distance. 10 units in 4 s with ramps of 1 s
    // each need a peak of 10 / (4 - 1) = 3.33: 1.67 units in each ramp and 6.67 in the 2 s at full
    // speed.
    mech.sliding_speed = a.sld_dist / (a.sld_tm - 0.5f * (a.sld_acc_tm + a.sld_dec_tm));
    mech.sliding_forth_decel_time = a.sld_tm - a.sld_dec_tm;
    // The ramps change places on the way back, so slowing down there takes as long as speeding up
    // did on the way forth.
    mech.sliding_back_decel_time = a.sld_tm - a.sld_acc_tm;

    xVec3& euler = owner->frame->rot.axis; // yaw, pitch, roll
    // Points into the owner's frame, where the steps write the angle directly, so the frame must
    // stay at its address while the motion is in use. Axis 0 drives pitch, 1 yaw and anything else
    // roll.
    mech.entity_rotation_angle = a.rot_axis == 0 ? &euler.y : (a.rot_axis == 1 ? &euler.x : &euler.z);
    mech.original_rotation = *mech.entity_rotation_angle;
    const f32 r = a.rot_dist * xPI / 180.0f;
    mech.destination_rotation = xAngleClamp(mech.original_rotation + r);
    // Uses the full r and not the clamped destination. A turn of 360 degrees therefore still runs
    // for its whole rot_tm, since the timer and not the angle decides when it ends.
    mech.rotation_speed = r / (a.rot_tm - 0.5f * (a.rot_acc_tm + a.rot_dec_tm));
    mech.rotation_forth_decel_time = a.rot_tm - a.rot_dec_tm;
    mech.rotating_back_decel_time = a.rot_tm - a.rot_acc_tm;
    mech.state = StartState(a.type);
    motion->tmr = 0.0f;
}

// Puts one step of the slide into frame->dpos and tells whether the slide ends with it. The
// direction vector is the same both ways; the sign of sliding_speed makes the way back.
bool xEntSldMove(xEntMotion* motion, xScene*, f32 dt, xEntFrame* frame)
{
    xEntMechData& mech = motion->mech;
    const xEntMotionMechData& a = motion->asset->mech;
    // Slide-with-scale never enters a sliding state, so which way it goes is read from the scaling
    // state.
    const bool forth = mech.state == k_XENTMECH_SLIDING_FORTH ||
                       (a.type == k_XENTMOTIONMECH_SLIDE_SCALE && mech.state == k_XENTMECH_SCALING_FORTH);
    frame->mode |= XENT_MODE_DPOS;
    if (motion->tmr + dt >= a.sld_tm)
    {
        // The last step aims at the exact end point, which also takes out the rounding gathered by
        // the steps before.
        frame->dpos.Sub(forth ? mech.destination_position : mech.original_position, frame->mat.pos);
        return true;
    }
    const f32 m = motion->tmr + 0.5f * dt;
    // The ramps are handed over in swapped order for the way back, making it the way forth
    // mirrored in time. xEntMechForward and xEntMechReverse depend on this when they turn around
    // halfway.
    f32 speed =
        forth ? Trapezoid(mech.sliding_speed, m, a.sld_tm, a.sld_acc_tm, a.sld_dec_tm, mech.sliding_forth_decel_time)
              : Trapezoid(mech.sliding_speed, m, a.sld_tm, a.sld_dec_tm, a.sld_acc_tm, mech.sliding_back_decel_time);
    if (a.sld_axis <= 2)
    {
        f32 div = AxisOf(OwnerAssetScale(motion), a.sld_axis);
        if (ScalesAxis(a.scale_axis, a.sld_axis))
        {
            div *= mech.current_scale;
        }
        // A zero scale leaves the speed as it is, to avoid dividing by it.
        if (div != 0.0f)
        {
            speed /= div;
        }
    }
    frame->dpos.Scale(mech.direction, speed * dt);
    return false;
}

// Advances one Euler angle in the owner's frame, then rebuilds the rotation from all three angles.
// Because the old matrix is not turned further, its rows gather no error over many steps.
bool xEntRotMove(xEntMotion* motion, xScene*, f32 dt, xEntFrame* frame)
{
    xEntMechData& mech = motion->mech;
    const xEntMotionMechData& a = motion->asset->mech;
    if (!mech.entity_rotation_angle)
    {
        // Reporting the phase as over lets the state machine move on when there is no angle to
        // turn.
        return true;
    }
    const bool forth = mech.state == k_XENTMECH_ROTATING_FORTH ||
                       (a.type == k_XENTMOTIONMECH_SLIDE_ROT && mech.state == k_XENTMECH_SLIDING_FORTH);
    f32& angle = *mech.entity_rotation_angle;
    bool done = false;
    if (motion->tmr + dt >= a.rot_tm)
    {
        angle = forth ? mech.destination_rotation : mech.original_rotation;
        done = true;
    }
    else
    {
        const f32 m = motion->tmr + 0.5f * dt;
        const f32 speed = forth ? Trapezoid(mech.rotation_speed, m, a.rot_tm, a.rot_acc_tm, a.rot_dec_tm,
                                            mech.rotation_forth_decel_time)
                                : Trapezoid(mech.rotation_speed, m, a.rot_tm, a.rot_dec_tm, a.rot_acc_tm,
                                            mech.rotating_back_decel_time);
        angle = xAngleClamp(angle + speed * dt);
    }
    const xVec3& e = motion->owner->frame->rot.axis;
    xMat3x3 r;
    xMat3x3Euler(&r, e.x, e.y, e.z);
    const xVec3 s = OwnerAssetScale(motion);
    // The Euler matrix carries no scale, so the asset's scale has to be put back before the rows
    // replace those of the frame.
    r.right *= s.x;
    r.up *= s.y;
    r.at *= s.z;
    xMat3x3 out;
    // delta_rotation collects the matrices given to xEntMechTranslate. Applying it after the Euler
    // matrix leaves the stored angles untouched by that outside motion.
    xMat3x3Mul(&out, &r, &mech.delta_rotation);
    // Only the 3x3 part is assigned; the frame keeps its position, which the slide changes through
    // dpos.
    static_cast<xMat3x3&>(frame->mat) = out;
    frame->mode |= k_XENT_SET_ROT;
    return done;
}

// Moves the scale factor evenly, without ramps, between 1 and scale_amount. Without an owner or a
// model matrix it returns false, so the state stays and only the timer runs on.
bool xEntScale(xEntMotion* motion, xScene*, f32 dt, xEntFrame* frame)
{
    xEntMechData& mech = motion->mech;
    const xEntMotionMechData& a = motion->asset->mech;
    xEnt* owner = motion->owner;
    if (!owner)
    {
        return false;
    }
    xASSERTMSG(0 != motion->owner->model, "Entity 0x%08X is trying to scale, but it doesn't have a model.", owner->id);
    if (!owner->model || !owner->model->Mat)
    {
        return false;
    }
    f32 f = (motion->tmr + dt) / a.scale_duration;
    bool done = false;
    if (f >= 1.0f)
    {
        f = 1.0f;
        done = true;
    }
    // With scale_amount 3 the factor is 2 at half time in both directions; after a quarter of the
    // time it is 1.5 forth and 2.5 back.
    const f32 target = mech.state == k_XENTMECH_SCALING_FORTH ? 1.0f + (a.scale_amount - 1.0f) * f
                                                              : a.scale_amount + (1.0f - a.scale_amount) * f;
    if (mech.current_scale != 0.0f)
    {
        // The rows already contain the previous factor, so going from 1.5 to 2 multiplies them by
        // 1.333. Model and frame get the same ratio and so stay in agreement.
        const f32 k = target / mech.current_scale;
        ScaleRows(*owner->model->Mat, a.scale_axis, k);
        ScaleRows(frame->mat, a.scale_axis, k);
    }
    mech.current_scale = target;
    return done;
}

// One step of the state machine. Each phase is timed by motion->tmr, which goes back to 0 when
// done is set; time left over in the step that ends a phase is not carried into the next. The done
// and undone states fall to the default case and rest until xEntMechForward, xEntMechReverse or a
// reset changes the state.
void xEntMechMove(xEntMotion* motion, xScene* scene, f32 dt, xEntFrame* frame)
{
    xEntMechData& mech = motion->mech;
    const xEntMotionMechData& a = motion->asset->mech;
    const bool returns = (a.flags & k_XENTMOTIONMECH_RETURNS) != 0;
    const bool once = (a.flags & k_XENTMOTIONMECH_ONCE) != 0;
    // The step functions add their bits with |=, so the mode has to start empty. Waiting and
    // resting steps leave it at 0.
    frame->mode = 0;
    bool done = false;
    switch (mech.state)
    {
    case k_XENTMECH_SCALING_FORTH:
    {
        // Runs before the slide, because xEntSldMove reads the current_scale written here.
        done = xEntScale(motion, scene, dt, frame);
        if (a.type == k_XENTMOTIONMECH_SLIDE_SCALE)
        {
            xEntSldMove(motion, scene, dt, frame);
        }
        if (done)
        {
            if (returns)
            {
                mech.state = k_XENTMECH_WAITING_TO_RETURN;
                mech.scale_speed = -mech.scale_speed;
                mech.sliding_speed = -mech.sliding_speed;
            }
            else
            {
                mech.state = once ? k_XENTMECH_DONE : k_XENTMECH_WAITING_TO_BEGIN;
            }
        }
        break;
    }
    case k_XENTMECH_SCALING_BACK:
        done = xEntScale(motion, scene, dt, frame);
        if (a.type == k_XENTMOTIONMECH_SLIDE_SCALE)
        {
            xEntSldMove(motion, scene, dt, frame);
        }
        if (done)
        {
            mech.state = once ? k_XENTMECH_UNDONE : k_XENTMECH_WAITING_TO_BEGIN;
        }
        break;
    case k_XENTMECH_SLIDING_FORTH:
        done = xEntSldMove(motion, scene, dt, frame);
        if (a.type == k_XENTMOTIONMECH_SLIDE_ROT)
        {
            xEntRotMove(motion, scene, dt, frame);
        }
        if (done)
        {
            if (a.type == k_XENTMOTIONMECH_SLIDE_THEN_ROT)
            {
                mech.state = k_XENTMECH_ROTATING_FORTH;
            }
            else if (returns)
            {
                mech.state = k_XENTMECH_WAITING_TO_RETURN;
                // Both signs turn together although only the slide has just ended:
                // rotate-then-slide goes back through both phases and needs both speeds negative.
                mech.sliding_speed = -mech.sliding_speed;
                mech.rotation_speed = -mech.rotation_speed;
            }
            else
            {
                mech.state = once ? k_XENTMECH_DONE : k_XENTMECH_WAITING_TO_BEGIN;
            }
        }
        break;
    case k_XENTMECH_ROTATING_FORTH:
        done = xEntRotMove(motion, scene, dt, frame);
        if (done)
        {
            if (a.type == k_XENTMOTIONMECH_ROT_THEN_SLIDE)
            {
                mech.state = k_XENTMECH_SLIDING_FORTH;
            }
            else if (returns)
            {
                mech.state = k_XENTMECH_WAITING_TO_RETURN;
                mech.sliding_speed = -mech.sliding_speed;
                mech.rotation_speed = -mech.rotation_speed;
            }
            else if (once)
            {
                mech.state = k_XENTMECH_DONE;
            }
            else if (a.post_ret_delay != 0.0f)
            {
                mech.state = k_XENTMECH_WAITING_TO_BEGIN;
            }
            // otherwise it keeps turning: the next step begins the next turn
        }
        break;
    case k_XENTMECH_WAITING_TO_RETURN:
        // The timer is tested before dt is added to it, so even a ret_delay of 0 holds the far end
        // for one step.
        if (motion->tmr >= a.ret_delay)
        {
            done = true;
            // The phase that ran last is taken back first: slide-then-rotate begins by rotating
            // back, while rotate-then-slide falls to the default and slides back.
            switch (a.type)
            {
            case k_XENTMOTIONMECH_SCALE:
            case k_XENTMOTIONMECH_SLIDE_SCALE:
                mech.state = k_XENTMECH_SCALING_BACK;
                break;
            case k_XENTMOTIONMECH_ROT:
            case k_XENTMOTIONMECH_SLIDE_THEN_ROT:
                mech.state = k_XENTMECH_ROTATING_BACK;
                break;
            default:
                mech.state = k_XENTMECH_SLIDING_BACK;
                break;
            }
        }
        break;
    case k_XENTMECH_SLIDING_BACK:
        done = xEntSldMove(motion, scene, dt, frame);
        if (a.type == k_XENTMOTIONMECH_SLIDE_ROT)
        {
            xEntRotMove(motion, scene, dt, frame);
        }
        if (done)
        {
            if (a.type == k_XENTMOTIONMECH_ROT_THEN_SLIDE)
            {
                mech.state = k_XENTMECH_ROTATING_BACK;
            }
            else
            {
                mech.state = once ? k_XENTMECH_UNDONE : k_XENTMECH_WAITING_TO_BEGIN;
            }
        }
        break;
    case k_XENTMECH_ROTATING_BACK:
        done = xEntRotMove(motion, scene, dt, frame);
        if (done)
        {
            if (a.type == k_XENTMOTIONMECH_SLIDE_THEN_ROT)
            {
                mech.state = k_XENTMECH_SLIDING_BACK;
            }
            else
            {
                mech.state = once ? k_XENTMECH_UNDONE : k_XENTMECH_WAITING_TO_BEGIN;
            }
        }
        break;
    case k_XENTMECH_WAITING_TO_BEGIN:
        if (motion->tmr >= a.post_ret_delay)
        {
            done = true;
            // The reset copies the asset's flags back, including the stopped flag if the asset has
            // it set. The run call must follow, or such a mechanism would halt here.
            xEntMotionReset(motion, scene);
            xEntMotionRun(motion);
        }
        break;
    default:
        break;
    }
    if (done)
    {
        motion->tmr = 0.0f;
    }
    else
    {
        motion->tmr += dt;
    }
}

namespace
{
// Only the motion type decides the return value. The rules that the mechanism must be a once-only
// one and must not return by itself are stated by the asserts alone.
bool CheckDrivable(xEntMotion* motion, bool forward)
{
    xASSERTMSG(motion->type == k_XENTMOTIONTYPE_MECH, "motion->type == k_XENTMOTIONTYPE_MECH");
    if (motion->type != k_XENTMOTIONTYPE_MECH)
    {
        return false;
    }
    const xEntMotionMechData* mkasst = &motion->asset->mech;
    xASSERTMSG(mkasst->flags & k_XENTMOTIONMECH_ONCE,
               forward ? "dont call forward on continuous mechanisms!" : "dont call reverse on continuous mechanisms!");
    xASSERTMSG(!(mkasst->flags & k_XENTMOTIONMECH_RETURNS),
               forward ? "dont call forward on returning mechanisms!" : "dont call reverse on returning mechanisms!");
    (void)mkasst;
    (void)forward;
    return true;
}

// Slide and rotation change sign together, so that in two-phase types the phase still to come
// already has the right direction.
void NegateSlideRot(xEntMechData& mech)
{
    mech.sliding_speed = -mech.sliding_speed;
    mech.rotation_speed = -mech.rotation_speed;
}

void NegateSlideScale(xEntMechData& mech)
{
    mech.sliding_speed = -mech.sliding_speed;
    mech.scale_speed = -mech.scale_speed;
}
} // namespace

// Sends a once-only mechanism toward its far end, from rest at the start or from the middle of the
// way back. While it is already going forth, or is at the far end, the state stays as it is.
void xEntMechForward(xEntMotion* motion)
{
    if (!CheckDrivable(motion, true))
    {
        return;
    }
    xEntMechData& mech = motion->mech;
    const xEntMotionMechData& a = motion->asset->mech;
    switch (mech.state)
    {
    case k_XENTMECH_SLIDING_BACK:
        mech.state = k_XENTMECH_SLIDING_FORTH;
        NegateSlideRot(mech);
        // The way back mirrors the way forth, so the same place and speed are found at the
        // mirrored time. With sld_tm 4, turning around 1 s into the way back continues the way
        // forth at 3 s.
        motion->tmr = a.sld_tm - motion->tmr;
        break;
    case k_XENTMECH_ROTATING_BACK:
        mech.state = k_XENTMECH_ROTATING_FORTH;
        NegateSlideRot(mech);
        motion->tmr = a.rot_tm - motion->tmr;
        break;
    case k_XENTMECH_SCALING_BACK:
        mech.state = k_XENTMECH_SCALING_FORTH;
        NegateSlideScale(mech);
        motion->tmr = a.scale_duration - motion->tmr;
        break;
    case k_XENTMECH_UNDONE:
        mech.state = StartState(a.type);
        // The way back left the speeds negative, so they are turned again before the first phase
        // starts.
        NegateSlideRot(mech);
        motion->tmr = 0.0f;
        break;
    default:
        break;
    }
    // Reached in every state, so a stopped mechanism is set going even when its state did not
    // change.
    xEntMotionRun(motion);
}

// Counterpart of xEntMechForward. Called at the very start of a slide, with tmr 0, it sets tmr to
// sld_tm; the next step then snaps to the original position and ends the phase at once.
void xEntMechReverse(xEntMotion* motion)
{
    if (!CheckDrivable(motion, false))
    {
        return;
    }
    xEntMechData& mech = motion->mech;
    const xEntMotionMechData& a = motion->asset->mech;
    switch (mech.state)
    {
    case k_XENTMECH_SLIDING_FORTH:
        mech.state = k_XENTMECH_SLIDING_BACK;
        NegateSlideRot(mech);
        motion->tmr = a.sld_tm - motion->tmr;
        break;
    case k_XENTMECH_ROTATING_FORTH:
        mech.state = k_XENTMECH_ROTATING_BACK;
        NegateSlideRot(mech);
        motion->tmr = a.rot_tm - motion->tmr;
        break;
    case k_XENTMECH_SCALING_FORTH:
        mech.state = k_XENTMECH_SCALING_BACK;
        NegateSlideScale(mech);
        motion->tmr = a.scale_duration - motion->tmr;
        break;
    case k_XENTMECH_DONE:
        // From rest at the far end the phase that ran last goes back first, as in the returning
        // case of xEntMechMove.
        switch (a.type)
        {
        case k_XENTMOTIONMECH_SCALE:
        case k_XENTMOTIONMECH_SLIDE_SCALE:
            mech.state = k_XENTMECH_SCALING_BACK;
            break;
        case k_XENTMOTIONMECH_ROT:
        case k_XENTMOTIONMECH_SLIDE_THEN_ROT:
            mech.state = k_XENTMECH_ROTATING_BACK;
            break;
        default:
            mech.state = k_XENTMECH_SLIDING_BACK;
            break;
        }
        NegateSlideRot(mech);
        motion->tmr = 0.0f;
        break;
    default:
        break;
    }
    xEntMotionRun(motion);
}

// Moves the whole path when something else carries the mechanism. A matrix takes precedence and
// dpos is then ignored; a plain shift moves both end points and needs no change of direction.
void xEntMechTranslate(xEntMotion* motion, const xVec3* dpos, const xMat4x3* dmat)
{
    xEntMechData& mech = motion->mech;
    if (dmat)
    {
        // Copies, so that each input keeps its old value while the member is being written.
        const xVec3 o = mech.original_position, d = mech.destination_position, dir = mech.direction;
        xMat4x3ToWorld(&mech.original_position, dmat, &o);
        xMat4x3ToWorld(&mech.destination_position, dmat, &d);
        // The direction is only turned, not shifted, because it is a vector and not a point.
        xMat3x3RMulVec(&mech.direction, dmat, &dir);
        const xMat3x3 dr = mech.delta_rotation;
        // The new turn is put after those already collected, in the order in which they happened.
        xMat3x3Mul(&mech.delta_rotation, &dr, dmat);
        return;
    }
    if (dpos)
    {
        mech.original_position += *dpos;
        mech.destination_position += *dpos;
    }
}

#ifdef X_DEBUG
void xEntMechDebugText(const xEntMotion* motion)
{
    // Indexed directly by type and, below, by state, so the order of the names must follow the
    // values of the constants. Numbers outside the tables print as question marks.
    static const char* const typeNames[] = {"slide",          "rot",   "slide_rot",  "slide_then_rot",
                                            "rot_then_slide", "scale", "slide_scale"};
    static const char* const stateNames[] = {"sliding forth", "rotating forth", "waiting to return",
                                             "sliding back",  "rotating back",  "waiting to begin again",
                                             "done",          "undone",         "scaling forth",
                                             "scaling back"};
    static const char* const axisNames[] = {"X", "Y", "Z"};
    static const char* const scaleAxisNames[] = {"X", "Y", "Z", "XY", "XZ", "YZ", "XYZ"};
    const xEntMechData& mech = motion->mech;
    const xEntMotionMechData& a = motion->asset->mech;
    const bool returns = (a.flags & k_XENTMOTIONMECH_RETURNS) != 0;
    const bool continuous = !(a.flags & k_XENTMOTIONMECH_ONCE);
    xprintf("type:             %s\n", a.type < 7 ? typeNames[a.type] : "????");
    if (returns)
    {
        xprintf("returns:          %s   ret_delay: %.3f\n", "true ", (double)a.ret_delay);
    }
    else
    {
        xprintf("returns:          %s\n", "false");
    }
    if (continuous)
    {
        xprintf("continuous:       %s   end_delay: %.3f\n", "true ", (double)a.post_ret_delay);
    }
    else
    {
        xprintf("continuous:       %s\n", "false");
    }
    const char* state = (mech.state >= 0 && mech.state <= 9) ? stateNames[mech.state] : "????";
    // Combined types do two things under one state, so the plain state name would tell only half
    // of it.
    if (a.type == k_XENTMOTIONMECH_SLIDE_ROT && mech.state == k_XENTMECH_SLIDING_FORTH)
    {
        state = "sliding + rotating forth";
    }
    else if (a.type == k_XENTMOTIONMECH_SLIDE_ROT && mech.state == k_XENTMECH_SLIDING_BACK)
    {
        state = "sliding + rotating back";
    }
    else if (a.type == k_XENTMOTIONMECH_SLIDE_SCALE && mech.state == k_XENTMECH_SCALING_FORTH)
    {
        state = "sliding + scaling forth";
    }
    else if (a.type == k_XENTMOTIONMECH_SLIDE_SCALE && mech.state == k_XENTMECH_SCALING_BACK)
    {
        state = "sliding + scaling back";
    }
    xprintf("state:            %s\n", state);
    if (a.type != k_XENTMOTIONMECH_ROT)
    {
        xprintf("sld_axis:  %s\n", a.sld_axis < 3 ? axisNames[a.sld_axis] : "?");
        xprintf("sld_dist:  %.3f   sld_tm: %.3f   speed: %.3f\n", (double)a.sld_dist, (double)a.sld_tm,
                (double)mech.sliding_speed);
        xprintf("sld_acc_tm: %.3f   sld_dec_tm: %.3f\n", (double)a.sld_acc_tm, (double)a.sld_dec_tm);
        xprintf("decel forth: %.3f   decel back: %.3f\n", (double)mech.sliding_forth_decel_time,
                (double)mech.sliding_back_decel_time);
        xprintf("start:  <%.3f %.3f %.3f>\n", (double)mech.original_position.x, (double)mech.original_position.y,
                (double)mech.original_position.z);
        xprintf("end:    <%.3f %.3f %.3f>\n", (double)mech.destination_position.x, (double)mech.destination_position.y,
                (double)mech.destination_position.z);
        xprintf("dir:    <%.3f %.3f %.3f>\n", (double)mech.direction.x, (double)mech.direction.y,
                (double)mech.direction.z);
    }
    if (a.type != k_XENTMOTIONMECH_SLIDE)
    {
        xprintf("rot_axis:  %s\n", a.rot_axis < 3 ? axisNames[a.rot_axis] : "?");
        xprintf("rot_dist:  %.3f   rot_tm: %.3f   speed: %.3f\n", (double)a.rot_dist, (double)a.rot_tm,
                (double)mech.rotation_speed);
        xprintf("rot_acc_tm: %.3f   rot_dec_tm: %.3f\n", (double)a.rot_acc_tm, (double)a.rot_dec_tm);
        xprintf("start angle: %.3f   end angle: %.3f\n", (double)mech.original_rotation,
                (double)mech.destination_rotation);
    }
    xprintf("scale_axis: %s   amount: %.3f   duration: %.3f\n", a.scale_axis < 7 ? scaleAxisNames[a.scale_axis] : "?",
            (double)a.scale_amount, (double)a.scale_duration);
}
#endif
