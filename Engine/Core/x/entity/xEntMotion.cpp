/*
 * Moves entities along scripted paths: each step turns a motion's type and clock into a position
 * change or a new matrix in the caller's xEntFrame. xEntMotionInit ties a motion to its asset,
 * xEntMotionSetup works out derived times and finds the spline, and xEntMotionReset takes the
 * starting pose; after these xEntMotionMove hands each step to the function for the type and then
 * advances t. The types share storage for their working data, so motion->type decides which part
 * may be touched. Mechanisms are passed on to the xEntMech functions. Debug builds also keep a
 * list of motions that can be paged through, reset and stopped.
 */
#include "xEntMotion.h"
#include "xEntMotionLocal.h"

#include "xCam.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDraw.h"
#include "xEntUpdate.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xNurbs.h"
#include "xOutput.h"
#include "xQuat.h"
#include "xScene.h"
#include "xSpline.h"
#include "xSpringyVec3.h"
#include "xstransvc.h"
#include "zPad.h"

#include <cmath>

// Type data layouts: every case covers the 56 bytes after the 4-byte head.
namespace
{
// Ten 4-byte floats and 16 single bytes make 40 + 16 = 56. A field added to a type's data must be
// taken out of the trailing bytes, so that the sum stays the same.
const xPKRSchemaStep sERLayout[] = {xPKRS_F32(10), xPKRS_U8(16), xPKRS_End()};
const xPKRSchemaStep sOrbitLayout[] = {xPKRS_F32(6), xPKRS_U8(32), xPKRS_End()};
const xPKRSchemaStep sSplineLayout[] = {xPKRS_U32(1), xPKRS_F32(2), xPKRS_U8(44), xPKRS_End()};
const xPKRSchemaStep sMPLayout[] = {xPKRS_U32(2), xPKRS_F32(1), xPKRS_U8(44), xPKRS_End()};
const xPKRSchemaStep sMechLayout[] = {xPKRS_U8(8), xPKRS_F32(12), xPKRS_End()};
const xPKRSchemaStep sPenLayout[] = {xPKRS_U8(4), xPKRS_F32(4), xPKRS_U8(36), xPKRS_End()};
const xPKRSchemaStep sNoneLayout[] = {xPKRS_U8(56), xPKRS_End()};
} // namespace

// Pairs each motion type with its layout. The row with the null layout ends the table.
const xPKRSchemaCase xEntMotionAssetTypeCases[] = {
    {k_XENTMOTIONTYPE_ER, sERLayout},         {k_XENTMOTIONTYPE_ORBIT, sOrbitLayout},
    {k_XENTMOTIONTYPE_SPLINE, sSplineLayout}, {k_XENTMOTIONTYPE_MP, sMPLayout},
    {k_XENTMOTIONTYPE_MECH, sMechLayout},     {k_XENTMOTIONTYPE_PEN, sPenLayout},
    {k_XENTMOTIONTYPE_NONE, sNoneLayout},     {0, nullptr}};

namespace
{
// Periods up to this length are replaced by 1 second in xEntMotionInit, since the angular speeds
// are computed by dividing by the period.
constexpr f32 MIN_PERIOD = 0.00001f;

// The result can be null for want of an owner, a model or the matrix itself, so each caller has to
// test it.
xMat4x3* OwnerModelMat(const xEntMotion* motion)
{
    if (!motion->owner || !motion->owner->model)
    {
        return nullptr;
    }
    return motion->owner->model->Mat;
}

// Point a is the retracted position and b the extended one, given in the asset as an offset from
// a. As xEntMotionReset calls this too, a reset undoes what xEntMotionTranslate did to the two
// points.
void SetERPoints(xEntMotion* motion)
{
    const xEntMotionERData& a = motion->asset->er;
    motion->er.a = a.ret_pos;
    motion->er.b.Add(a.ret_pos, a.ext_dpos);
}

// Row lengths of a matrix (the entity's scale), to be put back after a
// rotation is written as unit rows.
xVec3 RowLengths(const xMat3x3& m)
{
    xVec3 s;
    s.assign(m.right.length(), m.up.length(), m.at.length());
    return s;
}

// Writes the three rows only; the position of a 4x3 matrix passed in is left alone.
void SetRotation(xMat3x3& m, const xQuat& q, const xVec3& scale)
{
    xMat3x3 r;
    xQuatToMat(&q, &r);
    m.right.Scale(r.right, scale.x);
    m.up.Scale(r.up, scale.y);
    m.at.Scale(r.at, scale.z);
}

// The rows are brought to unit length first, because a quaternion can hold a rotation but no
// scale.
void QuatOf(xQuat* q, const xMat3x3& m)
{
    xMat3x3 n;
    xMat3x3Normalize(&n, &m);
    xQuatFromMat(q, &n);
}

// One damped-spring step of a position toward its goal (the camera's
// spring interpolation for vectors).
void SpringStep(xVec3& out, f32& v, const xVec3& from, const xVec3& to, f32 dt, f32 k)
{
    xCam::spring_interp(out, v, from, to, dt, k, xDampSpringCoeff(dt, k));
}

// Runs the cycle extend, wait, retract, wait by comparing t with the times from xEntMotionSetup.
// The moving phases go at constant speed. The waits write neither dpos nor mode, so the frame
// keeps what the caller put there.
void ERMove(xEntMotion* motion, f32 dt, xEntFrame* frame)
{
    xEntERData& er = motion->er;
#ifdef X_DEBUG
    // Warns when a step is a tenth of the cycle or more, which is too coarse to follow the phases
    // well.
    if (!(dt * 10.0f < er.p))
    {
        xOutWarn("ENT", ">>> INVALID:dt * 10 < motion->er.p in %s in %s(%d)\n", __FUNCTION__, __FILE_NAME__, __LINE__);
        xOutWarn("ENT", "%s:   ... dt=%f motion->er.p=%f\n", __FUNCTION__, (double)dt, (double)er.p);
    }
#endif
    // Subtracts the period instead of setting 0, so the part of the step beyond the cycle's end is
    // kept and the rhythm does not drift.
    if (motion->t > er.p)
    {
        motion->t -= er.p;
    }
    const f32 t = motion->t;
    const xVec3& pos = frame->mat.pos;
    if (t < er.et)
    {
        // The last step of the phase goes to the exact point. With et 1 and dt 0.3 the steps at t
        // = 0, 0.3 and 0.6 cover 30% each, and the one at 0.9 covers the remaining 10%.
        if (er.et - t < dt)
        {
            frame->dpos.Sub(er.b, pos);
        }
        else
        {
            frame->dpos.ScaleDiff(er.b, er.a, dt / er.et);
        }
        frame->mode = XENT_MODE_DPOS;
        er.state = 0;
    }
    else if (t < er.brt)
    {
        er.state = 1;
    }
    else if (t < er.ert)
    {
        if (er.ert - t < dt)
        {
            frame->dpos.Sub(er.a, pos);
        }
        else
        {
            frame->dpos.ScaleDiff(er.a, er.b, dt / er.rt);
        }
        frame->mode = XENT_MODE_DPOS;
        er.state = 2;
    }
    else
    {
        er.state = 3;
    }
}

// Moves along an ellipse in the XZ plane, x as -a cos(wt) and z as -b sin(wt). Steps are relative,
// so the path lies around orig + (a, 0, 0), and the height is not changed.
void OrbitMove(xEntMotion* motion, f32 dt, xEntFrame* frame)
{
    xEntOrbitData& orb = motion->orb;
    const f32 h = 0.5f * dt;
    // The middle of the step. The difference of two cosines or sines a step apart equals 2 sin(w
    // h) times the sine or cosine at the middle, so each step is the exact chord and not a tangent
    // that would spiral outward.
    const f32 tau = motion->t + h;
    const f32 s = std::sin(orb.w * h);
    const f32 told = motion->t;
    if (motion->t > orb.p)
    {
        motion->t -= orb.p;
    }
    const f32 left = orb.p - told;
    // The step that reaches the end of the period goes back to the exact starting point, so
    // rounding cannot build up from one round to the next.
    if (left > 0.0f && left < dt)
    {
        frame->dpos.Sub(orb.orig, frame->mat.pos);
    }
    else
    {
        // With period 4, a = b = 10 and dt 1, the first step has s = 0.707 and both functions at
        // 0.707, giving (10, 0, -10): a quarter of the circle.
        frame->dpos.assign(2.0f * s * orb.a * std::sin(orb.w * tau), 0.0f, -2.0f * s * orb.b * std::cos(orb.w * tau));
    }
    frame->mode = XENT_MODE_DPOS;
}

// Swings the frame's matrix around pen.top. The angle follows range * sin(wt + phase), and dth is
// its exact change over the step, found by the same midpoint formula as in OrbitMove. Unlike the
// types that set dpos, this one writes the frame's matrix itself.
void PenMove(xEntMotion* motion, f32 dt, xEntFrame* frame)
{
    const xEntMotionPenData& pa = motion->asset->pen;
    xEntPenData& pen = motion->pen;
    const f32 h = 0.5f * dt;
    const f32 dth = 2.0f * pa.range * std::sin(pen.w * h) * std::cos(pen.w * (motion->t + h) + pa.phase);
    const f32 told = motion->t;
    if (motion->t > pa.period)
    {
        motion->t -= pa.period;
    }
    const f32 left = pa.period - told;
    if (left > 0.0f && left < dt)
    {
        // Once a period the pose stored by xEntMotionReset is put back whole, which clears the
        // error left by many small matrix products.
        frame->mat = pen.omat;
        frame->mode = 0x11;
        return;
    }
    xVec3 axis = frame->mat.at;
    // The row carries the entity's scale, so it must be made a unit vector before it serves as an
    // axis. Turning about its own direction leaves it unchanged, so the axis stays the same from
    // step to step.
    xVec3NormalizeSafe(axis);
    xMat4x3 rot;
    xMat4x3Rot(&rot, &axis, dth, &pen.top);
    xMat4x3 out;
    xMat4x3Mul(&out, &frame->mat, &rot);
    frame->mat = out;
    frame->mode = 0x41;
}

// The frame orientation turns toward `target` by at most pi radians a
// second.
void TurnToward(xEntFrame* frame, const xMat3x3& target, f32 dt, const xVec3& scale)
{
    xQuat tq, cq;
    QuatOf(&tq, target);
    QuatOf(&cq, frame->mat);
    f32 dot = xQuatDot(&tq, &cq);
    // A quaternion and its negative stand for the same orientation. Flipping one of them when the
    // dot product is negative makes the turn take the shorter way.
    if (dot < 0.0f)
    {
        xQuatFlip(&tq, &tq);
        dot = -dot;
    }
    // Rounding can push the dot product slightly over 1, where an arc cosine is not defined, so it
    // is capped.
    const f32 angle = 2.0f * xacos(dot < 1.0f ? dot : 1.0f);
    if (angle <= xPI * dt)
    {
        SetRotation(frame->mat, tq, scale);
    }
    else
    {
        xQuat q;
        // Takes the share of the remaining angle that one step allows. At 60 steps a second that
        // is 3 degrees, so a turn of 90 degrees starts with a share of 1/30 and takes 30 steps.
        xQuatSlerp(&q, &cq, &tq, (xPI * dt) / angle);
        xQuatNormalize(&q, &q);
        SetRotation(frame->mat, q, scale);
    }
    frame->mode |= k_XENT_SET_ROT;
}

// Travels from movepoint to movepoint by distance covered, curdist out of dist. On a leg with a
// spline the distance is measured along the curve, otherwise along the straight line.
void MPMove(xEntMotion* motion, xScene* scene, f32 dt, xEntFrame* frame)
{
    xEntMPData& mp = motion->mp;
    if (xEntMPAtEnd(motion))
    {
        return;
    }
    // Waiting at a point. The step that brings the timer to zero or below does not move yet;
    // travel starts with the next one.
    if (motion->tmr > 0.0f)
    {
        motion->tmr -= dt;
        return;
    }
    xEntSpeedDataUpdate(&mp.speed_data, dt);
    frame->mode = XENT_MODE_DPOS;
    const f32 nd = mp.curdist + mp.speed_data.speed * dt;
    // Arrival: the step is cut short at the point and the distance beyond it is dropped. With dist
    // 10, curdist 9.9 and 0.2 to go, the entity ends at 10 and the new leg starts at 0.
    if (nd >= mp.dist)
    {
        frame->dpos.Sub(*mp.dest->pos, frame->mat.pos);
        if (motion->asset->mp.flags & k_XENTMOTIONMP_STOP_AT_POINT)
        {
            // The next leg is still prepared below, so xEntMotionRun is enough to send the entity
            // on its way later.
            xEntMotionStop(motion);
        }
        // The point just left must be saved before src is overwritten, because xMovePointGetNext
        // takes it into account through xEntMPGetNext.
        xMovePoint* prev = mp.src;
        mp.src = mp.dest;
        xEntMPGetNext(motion, prev, scene);
        motion->tmr = mp.src->asset ? mp.src->asset->delay : 0.0f;
        return;
    }
    mp.curdist = nd;
    const xVec3 scale = RowLengths(frame->mat);
    const bool orient = (motion->asset->ent_motion_flags & k_XENTMOTION_ORIENT) != 0;
    xVec3 pos;
    if (mp.spl)
    {
        f32 u = xSpline3_EvalArcApprox(mp.spl, mp.curdist, 0, &pos);
        if (orient)
        {
            const bool bank = motion->asset->use_banking == 1;
            xVec3 tangent, second;
            second.assign(0.0f, 0.0f, 0.0f);
            xSpline3_EvalSeg(mp.spl, u, 1, &tangent);
            if (bank)
            {
                xSpline3_EvalSeg(mp.spl, u, 2, &second);
            }
            // Where the curve momentarily stands still it has no direction. The parameter is moved
            // 0.01 inward, from 0 to 0.01 or from 1 to 0.99, and the derivatives are taken there.
            if (tangent.length2() < 0.000001f)
            {
                u += (u < 0.1f) ? 0.01f : -0.01f;
                xSpline3_EvalSeg(mp.spl, u, 1, &tangent);
                if (bank)
                {
                    xSpline3_EvalSeg(mp.spl, u, 2, &second);
                }
            }
            xMat3x3 target;
            if (!bank)
            {
                xVec3 d;
                // xMat3x3LookVec gets the opposite of the travel direction, as in xEntMPGetNext;
                // the two places must keep the same sign.
                d.Negate(tangent);
                xMat3x3LookVec(&target, &d);
            }
            else
            {
                const f32 grav = scene ? scene->gravity : 0.0f;
                xVec3 up;
                // Leans into curves: the curve's second derivative, weighted by speed, is added to
                // the direction against gravity. With gravity -10, speed 5 and a sideways second
                // derivative of 40 this gives 2 sideways to 10 up, a lean of about 11 degrees.
                up.Scale(second, 0.01f * mp.speed_data.speed);
                up.y -= grav;
                xVec3NormalizeSafe(tangent);
                // Removes the part of up that lies along the tangent, so that the three axes come
                // out at right angles.
                up.AddScale(tangent, -up.dot(tangent));
                xVec3NormalizeSafe(up);
                xVec3 right;
                right.cross(up, tangent);
                xMat3x3Init(&target, &right, &up, &tangent);
            }
            TurnToward(frame, target, dt, scale);
        }
    }
    else
    {
        pos.Lerp(*mp.src->pos, *mp.dest->pos, mp.dist > 0.0f ? mp.curdist / mp.dist : 1.0f);
        if (orient && !xQuatEquals(&mp.aquat, &mp.bquat))
        {
            // The turn is spread over the first sixth of the leg: with dist 12 it is complete at
            // curdist 2, and from there on k is held at 1.
            f32 k = mp.dist > 0.0f ? 6.0f * mp.curdist / mp.dist : 1.0f;
            if (k > 1.0f)
            {
                k = 1.0f;
            }
            xQuat q;
            xQuatSlerp(&q, &mp.aquat, &mp.bquat, k);
            SetRotation(frame->mat, q, scale);
            frame->mode |= k_XENT_SET_ROT;
        }
    }
    // Taken from the wanted absolute position, so an entity that was pushed off the path is
    // brought back to it.
    frame->dpos.Sub(pos, frame->mat.pos);
}

// Moves the parameter along the curve by the distance of one step, then lets position and
// orientation follow the curve through springs. After arrival, or without a spline, it does
// nothing.
void SplineMove(xEntMotion* motion, f32 dt, xEntFrame* frame)
{
    xEntSplineData& spl = motion->spl;
    if (spl.arrived || !spl.spline)
    {
        return;
    }
    xEntSpeedDataUpdate(&spl.speed_data, dt);
    const f32 speed = spl.speed_data.speed;
    f32 nu = spl.u;
    if (!spl.spline->advance_u(spl.u, speed * dt, true, nu))
    {
        // Looping is read from the motion's own flags while orientation is read from the asset's,
        // so a flag changed on the motion at run time affects only the first.
        if (motion->ent_motion_flags & k_XENTMOTION_LOOP)
        {
            spl.u = spl.spline->start();
        }
        else
        {
            spl.u = nu;
            spl.arrived = 1;
        }
    }
    else if (nu < spl.spline->start())
    {
        // Travelling backwards past the curve's start ends the ride there.
        spl.u = spl.spline->start();
        spl.arrived = 1;
    }
    else
    {
        spl.u = nu;
    }

    xVec3 goal;
    spl.spline->evaluate(spl.u, 0, goal);
    frame->mode |= XENT_MODE_DPOS;
    const xVec3 cur = frame->mat.pos;
    // On arrival the entity is set exactly on the goal, because no later step would let the spring
    // close the gap.
    if (spl.arrived)
    {
        frame->dpos.Sub(goal, cur);
    }
    else
    {
        xVec3 np;
        // While travelling the entity trails the goal a little. This also softens the jump from
        // the end to the start of a looping curve.
        SpringStep(np, spl.position_blend_v, cur, goal, dt, 10.0f);
        frame->dpos.Sub(np, cur);
    }

    if (motion->asset->ent_motion_flags & k_XENTMOTION_ORIENT)
    {
        const xVec3 scale = RowLengths(frame->mat);
        xVec3 up;
        up.assign(0.0f, 1.0f, 0.0f);
        // World up is tilted toward the inside or outside of the bend according to the sign of
        // lean_modifier * speed; on a straight stretch the second derivative is zero and nothing
        // is added.
        up.AddScale(spl.spline->evaluate(spl.u, 2), motion->asset->spl.lean_modifier * speed);
        if (up.length2() > 0.0f)
        {
            xVec3NormalizeSafe(up);
        }
        else
        {
            up.assign(0.0f, 0.0f, 0.0f);
        }
        xVec3 at = spl.spline->evaluate(spl.u, 1);
        if (at.length2() > 0.0f)
        {
            xVec3NormalizeSafe(at);
        }
        else
        {
            // Without a tangent the entity keeps facing the way it already does.
            at = frame->mat.at;
            xVec3NormalizeSafe(at);
        }
        if (speed < 0.0f)
        {
            // Going backwards along the curve, the entity still faces the way it travels.
            at.Negate();
        }
        up.AddScale(at, -up.dot(at));
        if (up.length2() > 0.0f)
        {
            xVec3NormalizeSafe(up);
        }
        else
        {
            // Nothing is left of up when it was parallel to at, on a vertical stretch for example.
            // The frame's present up is used then.
            up = frame->mat.up;
            xVec3NormalizeSafe(up);
        }
        xVec3 right;
        right.cross(up, at);
        xMat3x3 target;
        xMat3x3Init(&target, &right, &up, &at);
        xQuat tq;
        xQuatFromMat(&tq, &target);
        // A copy, since the spring writes its result into current_orient while still needing the
        // old value as its start.
        const xQuat from = spl.current_orient;
        xCam::spring_interp(spl.current_orient, spl.orient_blend_v, from, tq, dt, 5.0f, xDampSpringCoeff(dt, 5.0f));
        frame->mode |= 0x40;
        SetRotation(frame->mat, spl.current_orient, scale);
    }
}

#ifdef X_DEBUG
// Pointers to motions owned elsewhere; the list keeps no copies and only ever grows until it is
// set up again or dropped.
xEntMotion** sDbgMotions = nullptr;
s32 ent_motion_dbg_num = 0;
s32 ent_motion_dbg_cap = 0;
s32 ent_motion_dbg_idx = -1;
// -1 until the debug mode is registered. It outlives the list, so that repeated calls of
// xEntMotionDebugInit register the mode just once.
int sDbgMode = -1;
xScene* sDbgScene = nullptr;
#endif
} // namespace

void xEntSpeedDataReset(xEntSpeedData* sd)
{
    sd->speed = 0.0f;
    sd->acceleration = 0.0f;
    sd->dest_speed = 0.0f;
}

// Brings speed toward dest_speed at a constant rate. With no acceleration the speed stays as it
// is, even if dest_speed differs.
void xEntSpeedDataUpdate(xEntSpeedData* sd, f32 dt)
{
    if (xabs(sd->acceleration) <= 0.00001f)
    {
        return;
    }
    sd->speed += sd->acceleration * dt;
    // Passing the goal in the direction of the acceleration ends the change exactly on it: from
    // speed 4 with acceleration 4, dt 0.5 and goal 5 the sum is 6, which is set to 5.
    if ((sd->acceleration < 0.0f && sd->speed <= sd->dest_speed) ||
        (sd->acceleration > 0.0f && sd->speed >= sd->dest_speed))
    {
        sd->speed = sd->dest_speed;
        sd->acceleration = 0.0f;
    }
}

// Ties the motion to its asset and owner and copies what the type needs. The clock and the
// starting pose are not set here; that is left to xEntMotionReset. A period that is too short is
// corrected in the asset itself and so for whoever shares it.
void xEntMotionInit(xEntMotion* motion, xEnt* owner, xEntMotionAsset* asset)
{
    xASSERTMSG(motion, "motion");
    xASSERTMSG(asset, "asset");
    if (!motion || !asset)
    {
        return;
    }
    motion->asset = asset;
    motion->owner = owner;
    motion->target = nullptr;
    motion->type = asset->type;
    motion->ent_motion_flags = asset->ent_motion_flags;

    switch (asset->type)
    {
    case k_XENTMOTIONTYPE_ER:
        SetERPoints(motion);
        motion->er.et = asset->er.ext_tm;
        motion->er.wet = asset->er.ext_wait_tm;
        motion->er.rt = asset->er.ret_tm;
        motion->er.wrt = asset->er.ret_wait_tm;
        break;
    case k_XENTMOTIONTYPE_ORBIT:
        motion->orb.c = asset->orb.center;
        motion->orb.a = asset->orb.w;
        motion->orb.b = asset->orb.h;
        if (asset->orb.period <= MIN_PERIOD)
        {
            DBprintf(DBML_DBG, "xEntMotionInit: orb.period too small; adjusting [asset] ...\n");
            asset->orb.period = 1.0f;
        }
        motion->orb.p = asset->orb.period;
        motion->orb.w = x2PI / asset->orb.period;
        break;
    case k_XENTMOTIONTYPE_PEN:
        if (asset->pen.period <= MIN_PERIOD)
        {
            asset->pen.period = 1.0f;
        }
        motion->pen.w = x2PI / asset->pen.period;
        break;
    case k_XENTMOTIONTYPE_MECH:
        xEntMechInit(motion);
        break;
    case k_XENTMOTIONTYPE_SPLINE:
    case k_XENTMOTIONTYPE_MP:
    case k_XENTMOTIONTYPE_NONE:
        break;
    default:
        xOutWarn("ENT", "xEntMotionInit: unrecognized motion type! (0x%08x)\n", (unsigned)asset->type);
        break;
    }
    // Does nothing unless xEntMotionDebugInit has made the list before, so motions initialised
    // earlier do not show up in it.
    xEntMotionDebugAdd(motion);
}

void xEntMotionSetup(xEntMotion* motion, xScene* scene)
{
    xASSERTMSG(motion, "motion");
    if (!motion || !motion->asset)
    {
        return;
    }
#ifdef X_DEBUG
    sDbgScene = scene;
#else
    (void)scene;
#endif
    // The mechanism's scale factor shares storage with the other types'
    // data, so only a mechanism starts it at 1.
    switch (motion->type)
    {
    case k_XENTMOTIONTYPE_ER:
    {
        xEntERData& er = motion->er;
        // Turns durations into points on the cycle's clock: with 2 s out, 1 s wait, 2 s back and 3
        // s wait, brt is 3, ert 5 and the period p 8.
        er.brt = er.et + er.wet;
        er.ert = er.brt + er.rt;
        er.p = er.ert + er.wrt;
        // Written as a negated comparison so that a period that is not a number is caught as well
        // as zero and negative ones.
        if (!(er.p > 0.0f))
        {
#ifdef X_DEBUG
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                DBprintf(DBML_VALID, "%s(%d) : (motion->er.p > 0) in '%s'\n", __FILE_NAME__, __LINE__, __FUNCTION__);
                xDebugValidateFailed();
            }
#endif
            er.p = 1.0f;
        }
        break;
    }
    case k_XENTMOTIONTYPE_SPLINE:
    {
        motion->spl.spline = static_cast<xNurbs*>(xSTFindAssetOfType(motion->asset->spl.spline_id, xFourCC("SPLN")));
        xASSERTMSG(motion->spl.spline, "Specified spline cannot be found");
        // If the asset is not found the pointer stays null, and both SplineMove and the reset then
        // skip the curve.
        if (motion->spl.spline)
        {
            motion->spl.u = motion->spl.spline->start();
        }
        break;
    }
    case k_XENTMOTIONTYPE_MECH:
        motion->mech.current_scale = 1.0f;
        xEntMechSetup(motion);
        break;
    case k_XENTMOTIONTYPE_ORBIT:
    case k_XENTMOTIONTYPE_MP:
    case k_XENTMOTIONTYPE_PEN:
    case k_XENTMOTIONTYPE_NONE:
        break;
    default:
        xOutWarn("ENT", "xEntMotionSetup: unrecognized motion type! (0x%08X)\n", (unsigned)motion->type);
        break;
    }
}

// Puts the motion back to its beginning, with the owner's model matrix as the starting pose for
// most types. The flags are copied from the asset again, so an earlier xEntMotionRun or
// xEntMotionStop no longer counts.
void xEntMotionReset(xEntMotion* motion, xScene* scene)
{
    xASSERTMSG(motion, "motion");
    if (!motion || !motion->asset)
    {
        return;
    }
    xEntMotionAsset* asset = motion->asset;
    motion->ent_motion_flags = asset->ent_motion_flags;
    motion->t = 0.0f;
    xMat4x3* mm = OwnerModelMat(motion);

    switch (motion->type)
    {
    case k_XENTMOTIONTYPE_ER:
        motion->er.state = 0;
        SetERPoints(motion);
        break;
    case k_XENTMOTIONTYPE_MP:
    {
        xEntMPData& mp = motion->mp;
        mp.src = static_cast<xMovePoint*>(xSceneResolvID(scene, asset->mp.mp_id));
        mp.dest = nullptr;
        mp.spl = nullptr;
        mp.curdist = 0.0f;
        mp.dist = 0.0f;
        // Clears any acceleration under way before the asset's speed is set.
        xEntSpeedDataReset(&mp.speed_data);
        xEntMPSetSpeed(motion, asset->mp.speed);
        if (mp.src)
        {
            xEntMPGetNext(motion, nullptr, scene);
            if (mm)
            {
                // The entity is placed on its first point at once, not moved there over time.
                mm->pos = *mp.src->pos;
            }
        }
        else
        {
            xEntMotionStop(motion);
        }
        // Clears any waiting time, so the delay of the first point is not waited for.
        motion->tmr = 0.0f;
        break;
    }
    case k_XENTMOTIONTYPE_SPLINE:
    {
        xEntSplineData& spl = motion->spl;
        if (motion->owner && motion->owner->frame)
        {
            // Starts the orientation spring from how the entity stands now, so it turns smoothly
            // onto the curve.
            QuatOf(&spl.current_orient, motion->owner->frame->mat);
        }
        xEntSpeedDataReset(&spl.speed_data);
        spl.speed_data.speed = asset->spl.speed;
        spl.arrived = 0;
        spl.position_blend_v = 0.0f;
        spl.orient_blend_v = 0.0f;
        if (spl.spline)
        {
            spl.u = spl.spline->start();
        }
        break;
    }
    case k_XENTMOTIONTYPE_ORBIT:
        if (mm)
        {
            // The place where the model stands becomes the start of the round and the point
            // OrbitMove returns to each period.
            motion->orb.orig = mm->pos;
        }
        break;
    case k_XENTMOTIONTYPE_PEN:
    {
        if (!mm)
        {
            break;
        }
        const xEntMotionPenData& pa = asset->pen;
        // The swing angle at time 0, which is what PenMove's changes are added to.
        const f32 th0 = pa.range * std::sin(pa.phase);
        xVec3 axis = mm->at;
        xVec3NormalizeSafe(axis);
        xMat3x3 r;
        xMat3x3Rot(&r, &axis, th0);
        xMat3x3 m3;
        xMat3x3Mul(&m3, mm, &r);
        static_cast<xMat3x3&>(*mm) = m3;
        xVec3 v, rv;
        v.assign(0.0f, pa.len, 0.0f);
        xMat3x3RMulVec(&rv, &r, &v);
        // Hangs the entity from a pivot len above where it stood and swings it to the start angle.
        // With len 10 and 30 degrees it moves 5 units sideways and 1.34 up. The model matrix is
        // changed in place, so it must be in its rest pose before each reset, or the angle is
        // applied twice.
        mm->pos += v;
        mm->pos -= rv;
        motion->pen.top.Add(mm->pos, rv);
        // Stored after the swing, so that it matches the pose at t = 0.
        motion->pen.omat = *mm;
        break;
    }
    case k_XENTMOTIONTYPE_MECH:
        motion->mech.current_scale = 1.0f;
        xEntMechReset(motion);
        break;
    default:
        break;
    }
}

void xEntMotionMove(xEntMotion* motion, xScene* scene, f32 dt, xEntFrame* frame)
{
    xASSERTMSG(motion, "motion");
    xASSERTMSG(frame, "frame");
    if (!motion || !frame || !motion->asset)
    {
        return;
    }
    // A stopped motion leaves the frame untouched and its clock does not run, so it continues
    // later from the same point.
    if (motion->ent_motion_flags & k_XENTMOTION_STOPPED)
    {
        return;
    }
    switch (motion->type)
    {
    case k_XENTMOTIONTYPE_ER:
        ERMove(motion, dt, frame);
        break;
    case k_XENTMOTIONTYPE_ORBIT:
        OrbitMove(motion, dt, frame);
        break;
    case k_XENTMOTIONTYPE_MP:
        MPMove(motion, scene, dt, frame);
        break;
    case k_XENTMOTIONTYPE_SPLINE:
        SplineMove(motion, dt, frame);
        break;
    case k_XENTMOTIONTYPE_PEN:
        PenMove(motion, dt, frame);
        break;
    case k_XENTMOTIONTYPE_MECH:
        xEntMechMove(motion, scene, dt, frame);
        break;
    case k_XENTMOTIONTYPE_NONE:
        break;
    default:
        frame->mode = 0;
        break;
    }
    // Advanced after the step, so the type functions see the time at which the step begins.
    motion->t += dt;
}

void xEntMotionRun(xEntMotion* motion)
{
    motion->ent_motion_flags &= u16(~k_XENTMOTION_STOPPED);
}

void xEntMotionStop(xEntMotion* motion)
{
    // Sets the flag on the motion's own copy; the asset and the timers are not changed.
    motion->ent_motion_flags |= k_XENTMOTION_STOPPED;
}

bool xEntMotionIsStopped(const xEntMotion* motion)
{
    return (motion->ent_motion_flags & k_XENTMOTION_STOPPED) != 0;
}

// Carries the path along when something else moves the entity. Movepoint and spline motions fall
// to the default because they work from points and curves in the world. If a matrix is given, dpos
// is ignored.
void xEntMotionTranslate(xEntMotion* motion, const xVec3* dpos, xMat4x3* dmat)
{
    if (!motion)
    {
        return;
    }
    if (dmat)
    {
        switch (motion->type)
        {
        case k_XENTMOTIONTYPE_ER:
        {
            const xVec3 a = motion->er.a, b = motion->er.b;
            xMat4x3ToWorld(&motion->er.a, dmat, &a);
            xMat4x3ToWorld(&motion->er.b, dmat, &b);
            break;
        }
        case k_XENTMOTIONTYPE_ORBIT:
        {
            const xVec3 o = motion->orb.orig, c = motion->orb.c;
            xMat4x3ToWorld(&motion->orb.orig, dmat, &o);
            xMat4x3ToWorld(&motion->orb.c, dmat, &c);
            break;
        }
        case k_XENTMOTIONTYPE_PEN:
        {
            const xVec3 top = motion->pen.top;
            xMat4x3ToWorld(&motion->pen.top, dmat, &top);
            const xMat4x3 om = motion->pen.omat;
            // The stored pose has to move with the pivot, since PenMove puts it back once a
            // period.
            xMat4x3Mul(&motion->pen.omat, &om, dmat);
            break;
        }
        case k_XENTMOTIONTYPE_MECH:
            xEntMechTranslate(motion, nullptr, dmat);
            break;
        default:
            break;
        }
        return;
    }
    xASSERTMSG(dpos, "dpos");
    if (!dpos)
    {
        return;
    }
    switch (motion->type)
    {
    case k_XENTMOTIONTYPE_ER:
        motion->er.a += *dpos;
        motion->er.b += *dpos;
        break;
    case k_XENTMOTIONTYPE_ORBIT:
        motion->orb.orig += *dpos;
        motion->orb.c += *dpos;
        break;
    case k_XENTMOTIONTYPE_PEN:
        motion->pen.top += *dpos;
        motion->pen.omat.pos += *dpos;
        break;
    case k_XENTMOTIONTYPE_MECH:
        xEntMechTranslate(motion, dpos, nullptr);
        break;
    default:
        break;
    }
}

void xEntMPSetSpeed(xEntMotion* motion, f32 speed)
{
    // Negative speeds become 0: MPMove recognises arrival only by the distance growing past dist.
    motion->mp.speed_data.speed = speed < 0.0f ? 0.0f : speed;
}

// True without a destination and also when a point leads to itself. Valid for movepoint motions
// only, as other types keep different data in the same storage.
bool xEntMPAtEnd(xEntMotion* motion)
{
    xASSERTMSG(motion->type == k_XENTMOTIONTYPE_MP, "motion->type == k_XENTMOTIONTYPE_MP");
    return motion->mp.dest == nullptr || motion->mp.dest == motion->mp.src;
}

// Sets up the leg that starts at mp.src: its destination, length, optional curve and the
// orientations to turn between. When there is nowhere to go the motion is stopped.
void xEntMPGetNext(xEntMotion* motion, xMovePoint* prev, xScene* scene)
{
    (void)scene;
    xEntMPData& mp = motion->mp;
    mp.spl = nullptr;
    mp.curdist = 0.0f;
    xVec3 dir;
    dir.assign(0.0f, 0.0f, 1.0f);
    mp.dist = mp.src ? xMovePointGetNext(mp.src, prev, &mp.dest, &dir) : 0.0f;
    if (!mp.src)
    {
        mp.dest = nullptr;
    }
    // Also catches a missing source, because then both pointers are null.
    if (mp.dest == mp.src)
    {
        DBprintf(DBML_VDBG, "xEntMPGetNext: movepoint dest == src\n");
        xEntMotionStop(motion);
        return;
    }
    if (!mp.dest)
    {
        DBprintf(DBML_VDBG, "xEntMPGetNext: movepoint dest == NULL\n");
        xEntMotionStop(motion);
        return;
    }
    if (motion->asset->ent_motion_flags & k_XENTMOTION_ORIENT)
    {
        if (const xMat4x3* mm = OwnerModelMat(motion))
        {
            // The turn starts from how the model stands now, not from the direction of the
            // previous leg.
            QuatOf(&mp.aquat, *mm);
        }
        xMat3x3 look;
        xVec3 d;
        d.Negate(dir);
        xMat3x3LookVec(&look, &d);
        xQuatFromMat(&mp.bquat, &look);
    }
    if (mp.dest->spl)
    {
        // The curve belongs to the first point after the source, so it must be read before the
        // loop moves dest on.
        mp.spl = mp.dest->spl;
        // Walk past the control points to the leg's far end.
        while (mp.dest->asset && mp.dest->asset->bezIndex != 0 && mp.dest->nodes && mp.dest->nodes[0])
        {
            mp.dest = mp.dest->nodes[0];
        }
        // Replaces the length from xMovePointGetNext by that of the curve, since MPMove counts
        // distance along it.
        mp.dist = xSpline3_ArcTotal(mp.spl);
    }
}

// The four queries work from the clock and not from er.state. Their ranges include the start and
// leave out the end, so each time from 0 on belongs to exactly one of them.
bool xEntERIsExtending(const xEntMotion* motion)
{
    return motion->t < motion->er.et;
}

bool xEntERIsExtended(const xEntMotion* motion)
{
    return motion->er.et <= motion->t && motion->t < motion->er.brt;
}

bool xEntERIsRetracting(const xEntMotion* motion)
{
    return motion->er.brt <= motion->t && motion->t < motion->er.ert;
}

bool xEntERIsRetracted(const xEntMotion* motion)
{
    // Has no upper bound: past the period this stays true until the next ERMove wraps the clock.
    return motion->t >= motion->er.ert;
}

// Development view.
#ifdef X_DEBUG
namespace
{
const char* TypeName(u8 type)
{
    static const char* const names[] = {"extend/retract", "orbital", "spline", "movepoint", "mechanism", "pendulum"};
    // The order of the names must follow the type constants; a type beyond them shows as question
    // marks.
    return type < 6 ? names[type] : "????";
}

const char* Bool(bool b)
{
    return b ? "true " : "false";
}

// Returns an empty string and never null, so the result can go straight to a %s.
const char* NameOf(const xBase* b)
{
    if (!b)
    {
        return "";
    }
    const char* n = xSceneID2Name(sDbgScene, b->id);
    return n ? n : "";
}

void DrawLine(const xVec3& a, const xVec3& b, u8 r, u8 g, u8 bl)
{
    xColor_tag c;
    c.r = r;
    c.g = g;
    c.b = bl;
    c.a = 255;
    xDrawSetColor(c);
    xDrawLine(&a, &b);
}

const xVec3* OwnerPos(const xEntMotion* m)
{
    const xMat4x3* mm = OwnerModelMat(m);
    return mm ? &mm->pos : nullptr;
}

// Draws lines from a point to its neighbours. The point given as except is left out, since
// DebugText draws that leg in another colour.
void DrawLinks(const xMovePoint* p, const xMovePoint* except)
{
    if (!p || !p->nodes)
    {
        return;
    }
    for (u16 i = 0; i < xMovePointGetNumPoints(p); i++)
    {
        const xMovePoint* n = p->nodes[i];
        if (n && n != except)
        {
            DrawLine(*p->pos, *n->pos, 215, 220, 19);
        }
    }
}

void DebugText(const xEntMotion* m)
{
    xprintf("type:             %s\n", TypeName(m->type));
    xprintf("stopped:          %s\n", Bool(xEntMotionIsStopped(m)));
    const char* owner = m->owner ? xSceneID2Name(sDbgScene, m->owner->id) : nullptr;
    xprintf("owner:            %s\n", owner ? owner : "null");
    xprintf("t:  %.3f   d: %.3f   tmr: %.3f\n", (double)m->t, (double)m->d, (double)m->tmr);
    switch (m->type)
    {
    case k_XENTMOTIONTYPE_ER:
    {
        const xEntERData& er = m->er;
        // Taken from the asset, so it does not show a turn given to a and b by
        // xEntMotionTranslate.
        const xVec3& off = m->asset->er.ext_dpos;
        xprintf("a:       <%.3f %.3f %.3f>\n", (double)er.a.x, (double)er.a.y, (double)er.a.z);
        xprintf("b:       <%.3f %.3f %.3f>\n", (double)er.b.x, (double)er.b.y, (double)er.b.z);
        xprintf("b-a:     <%.3f %.3f %.3f>\n", (double)off.x, (double)off.y, (double)off.z);
        xprintf("ext_tm:      %.3f\n", (double)er.et);
        xprintf("ext_wait_tm: %.3f\n", (double)er.wet);
        xprintf("ret_tm:      %.3f\n", (double)er.rt);
        xprintf("ret_wait_tm: %.3f\n", (double)er.wrt);
        xprintf("period:      %.3f\n", (double)er.p);
        DrawLine(er.a, er.b, 255, 32, 0);
        break;
    }
    case k_XENTMOTIONTYPE_ORBIT:
    {
        const xEntOrbitData& o = m->orb;
        xprintf("center:  <%.3f %.3f %.3f>\n", (double)o.c.x, (double)o.c.y, (double)o.c.z);
        xprintf("a:       %.3f\n", (double)o.a);
        xprintf("b:       %.3f\n", (double)o.b);
        xprintf("period:  %.3f\n", (double)o.p);
        xprintf("w:       %.3f\n", (double)o.w);
        if (const xVec3* p = OwnerPos(m))
        {
            DrawLine(o.c, *p, 255, 32, 0);
        }
        break;
    }
    case k_XENTMOTIONTYPE_SPLINE:
        xprintf("Spline ID: %i\n", m->spl.spline ? (int)m->spl.spline->base.id : 0);
        xprintf("U: %f\n", (double)m->spl.u);
        break;
    case k_XENTMOTIONTYPE_MP:
    {
        const xEntMPData& mp = m->mp;
        xprintf("src-mp:           %s\n", NameOf(mp.src));
        xprintf("dest-mp:          %s\n", NameOf(mp.dest));
        xprintf("dist:  %.3f\n", (double)mp.dist);
        xprintf("speed: %.3f\n", (double)mp.speed_data.speed);
        if (mp.dest)
        {
            DrawLinks(mp.dest, mp.src);
            if (mp.dest->nodes)
            {
                for (u16 i = 0; i < xMovePointGetNumPoints(mp.dest); i++)
                {
                    // Goes one point further, so the legs that could follow the next one are
                    // visible too.
                    DrawLinks(mp.dest->nodes[i], nullptr);
                }
            }
            if (mp.src)
            {
                DrawLine(*mp.src->pos, *mp.dest->pos, 255, 32, 0);
            }
        }
        break;
    }
    case k_XENTMOTIONTYPE_MECH:
        xEntMechDebugText(m);
        DrawLine(m->mech.original_position, m->mech.destination_position, 255, 32, 0);
        break;
    case k_XENTMOTIONTYPE_PEN:
    {
        const xEntMotionPenData& pa = m->asset->pen;
        const xVec3& top = m->pen.top;
        xprintf("top:    <%.3f %.3f %.3f>\n", (double)top.x, (double)top.y, (double)top.z);
        xprintf("length: %.3f\n", (double)pa.len);
        xprintf("period: %.3f\n", (double)pa.period);
        // The asset holds radians; they are shown in degrees.
        xprintf("phase:  %.3f\n", (double)(pa.phase * 180.0f / xPI));
        xprintf("range:  %.3f\n", (double)(pa.range * 180.0f / xPI));
        xprintf("w:      %.3f\n", (double)m->pen.w);
        if (const xVec3* p = OwnerPos(m))
        {
            DrawLine(top, *p, 255, 32, 0);
        }
        break;
    }
    default:
        break;
    }
    if (m->target && m->target->model && m->target->model->Mat)
    {
        if (const xVec3* p = OwnerPos(m))
        {
            DrawLine(*p, m->target->model->Mat->pos, 32, 255, 0);
        }
    }
}

// Runs the debug page: left and right choose a motion, A resets it and X stops it or sets it
// going.
void xEntMotionDebugCB()
{
    if (!sDbgMotions || ent_motion_dbg_num == 0)
    {
        return;
    }
    zPad* pad = zPad::GetDebugPad();
    if (pad && pad->Active())
    {
        if (pad->Pressed(DMB_RIGHT))
        {
            ent_motion_dbg_idx = (ent_motion_dbg_idx + 1) % ent_motion_dbg_num;
        }
        if (pad->Pressed(DMB_LEFT))
        {
            // Adding the count first keeps the value from going negative: with 5 motions, index 0
            // becomes (0 + 5 - 1) % 5 = 4.
            ent_motion_dbg_idx = (ent_motion_dbg_idx + ent_motion_dbg_num - 1) % ent_motion_dbg_num;
        }
    }
    if (ent_motion_dbg_idx < 0 || ent_motion_dbg_idx >= ent_motion_dbg_num)
    {
        ent_motion_dbg_idx = 0;
    }
    xASSERT(ent_motion_dbg_idx >= 0);
    xASSERT(ent_motion_dbg_idx < ent_motion_dbg_num);
    xEntMotion* m = sDbgMotions[ent_motion_dbg_idx];
    if (pad && pad->Active())
    {
        if (pad->Pressed(DMB_A))
        {
            if (m->owner)
            {
                // The owner comes first, because xEntMotionReset reads the owner's model matrix as
                // the starting pose.
                xEntReset(m->owner);
            }
            xEntMotionReset(m, sDbgScene);
        }
        if (pad->Pressed(DMB_X))
        {
            if (xEntMotionIsStopped(m))
            {
                xEntMotionRun(m);
            }
            else
            {
                xEntMotionStop(m);
            }
        }
    }
    DebugText(m);
}
} // namespace

// Makes an empty list with room for count motions. It has to run before they are initialised, and
// a count of 0 leaves the list switched off.
void xEntMotionDebugInit(u16 count)
{
    sDbgMotions = nullptr;
    ent_motion_dbg_num = 0;
    ent_motion_dbg_cap = 0;
    ent_motion_dbg_idx = -1;
    if (count == 0)
    {
        return;
    }
    if (sDbgMode < 0)
    {
        sDbgMode = xDebugModeAdd("DM_XENTMOTION", xEntMotionDebugCB);
    }
    sDbgMotions = static_cast<xEntMotion**>(xMemAlloc(gActiveHeap, u32(count * sizeof(xEntMotion*)), 0,
                                                      eMemMgrTag_Movable, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    xASSERTMSG(sDbgMotions, "dbg_xems");
    if (sDbgMotions)
    {
        // Set only once the memory is there, so after a failed allocation nothing is added.
        ent_motion_dbg_cap = count;
        ent_motion_dbg_idx = 0;
    }
}

// Forgets the list. The debug mode stays registered, but its callback returns at once when there
// is no list.
void xEntMotionDebugExit()
{
    sDbgMotions = nullptr;
    ent_motion_dbg_num = 0;
    ent_motion_dbg_cap = 0;
    ent_motion_dbg_idx = -1;
}

void xEntMotionDebugAdd(xEntMotion* motion)
{
    // When the list is full, further motions are left out without a message; they still run as
    // usual.
    if (sDbgMotions && ent_motion_dbg_num < ent_motion_dbg_cap)
    {
        sDbgMotions[ent_motion_dbg_num++] = motion;
    }
}
#else
// Empty versions for builds without X_DEBUG, so that callers such as xEntMotionInit need no
// conditional code.
void xEntMotionDebugInit(u16)
{
}

void xEntMotionDebugExit()
{
}

void xEntMotionDebugAdd(xEntMotion*)
{
}
#endif
