/*
 * Moves a platform on command through 17 independent channels: translation, rotation, turn to an
 * orientation, and scale. `zPlatFM_Event` turns an event into a change and its times,
 * `zPlatFM_EventSetup` stores them as a speed profile in the run-time record, and `zPlatFM_Update`
 * applies each running channel's share of the frame to the model matrix. A channel runs while its
 * timer, which counts down to 0, is positive; at the end the platform sends itself the matching
 * done event. That event may start further channels, so the update is ordered to allow this.
 */
#include "zPlatformFM.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xQuat.h"
#include "xstransvc.h"
#include "zEvent.h"
#include "zPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The row number is the channel number, the bit in `flags` and `fresh`, and the index into the
// arrays of the run-time record. Moving a row would send the done event of another channel.
const zPlatFMEvents zPlatFMEventsTable[k_PLATFM_CHANNELS] = {
    {eEventTranslLocalX, eEventTranslLocalXDone},
    {eEventTranslLocalY, eEventTranslLocalYDone},
    {eEventTranslLocalZ, eEventTranslLocalZDone},
    {eEventTranslWorldX, eEventTranslWorldXDone},
    {eEventTranslWorldY, eEventTranslWorldYDone},
    {eEventTranslWorldZ, eEventTranslWorldZDone},
    {eEventRotLocalX, eEventRotLocalXDone},
    {eEventRotLocalY, eEventRotLocalYDone},
    {eEventRotLocalZ, eEventRotLocalZDone},
    {eEventRotWorldX, eEventRotWorldXDone},
    {eEventRotWorldY, eEventRotWorldYDone},
    {eEventRotWorldZ, eEventRotWorldZDone},
    {eEventRotGotoOrientation, eEventRotGotoOrientationDone},
    {eEventScale, eEventScaleDone},
    {eEventScaleX, eEventScaleXDone},
    {eEventScaleY, eEventScaleYDone},
    {eEventScaleZ, eEventScaleZDone},
};

namespace
{
constexpr s32 k_GOTO = 12;
constexpr s32 k_SCALE = 13;

xVec3 Scaled(const xVec3& v, f32 s)
{
    xVec3 o = v;
    o *= s;
    return o;
}

xMat4x3* ModelMat(zPlatform* plat)
{
    return plat->model != nullptr ? plat->model->Mat : nullptr;
}

void OrientationQuat(const xMat3x3& m, xQuat* q)
{
    // The scale has to come out first, since a quaternion can only hold a pure rotation.
    xMat3x3 n;
    xMat3x3Normalize(&n, &m);
    xQuatFromMat(q, &n);
    xQuatNormalize(q, q);
}

f32 Round01(f32 v)
{
    return std::round(v * 100.0f) / 100.0f; // halves away from zero
}

void Renormalise(xVec3& v)
{
    const f32 len2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (std::fabs(len2 - 1.0f) <= 0.00001f)
    {
        return;
    }
    if (len2 <= 0.00001f)
    {
        // A row rounded down to nothing has no direction left, and dividing by its length would
        // fail; the y axis stands in.
        v = {0.0f, 1.0f, 0.0f};
        return;
    }
    v *= 1.0f / std::sqrt(len2);
}

void RoundRow(xVec3& v)
{
    v.x = Round01(v.x);
    v.y = Round01(v.y);
    v.z = Round01(v.z);
}

// Snaps the matrix to the 0.01 grid and rebuilds orthonormal rows of the
// same lengths.
void Snap(xMat4x3* m)
{
    xVec3 scale;
    xMat3x3GetScale(m, &scale);
    RoundRow(m->pos);
    RoundRow(m->right);
    Renormalise(m->right);
    RoundRow(m->up);
    Renormalise(m->up);
    // Rounding can tilt the rows against each other. Taking away the part of `up` along `right`
    // squares them again; this needs `right` at unit length, hence the order.
    m->up -= Scaled(m->right, m->right.dot(m->up));
    Renormalise(m->up);
    xASSERTMSG(std::fabs(m->right.dot(m->up)) <= 1e-4f, "xabs(v3dot(pmat->right.,pmat->up.)) <= 1e-4f");
    m->at.cross(m->right, m->up);
    m->right *= scale.x;
    m->up *= scale.y;
    m->at *= scale.z;
}

void Rotate(xMat3x3& R, s32 axis, f32 d, bool local)
{
    xMat3x3 rot;
    if (axis == 0)
    {
        xMat3x3RotX(&rot, d);
    }
    else if (axis == 1)
    {
        xMat3x3RotY(&rot, d);
    }
    else
    {
        xMat3x3RotZ(&rot, d);
    }
    xMat3x3 out;
    if (local)
    {
        // The rows of R are the model's axes, so putting the turn on the left rotates about those
        // axes, and on the right about the world's.
        xMat3x3Mul(&out, &rot, &R);
    }
    else
    {
        xMat3x3Mul(&out, &R, &rot);
    }
    R = out;
}

// The shortest turn to `degrees` about a world axis from the model's angle.
f32 ShortestTurn(const xMat4x3& m, s32 axis, f32 degrees)
{
    // The current angle is read from a single row, whose scale cancels in the `atan2`. From 350 to
    // 10 degrees the difference of -340 clamps to 20; from 10 to 350 it is 340, which becomes -20.
    const f32 target = xAngleClampFast(degrees * xPI / 180.0f);
    f32 current;
    if (axis == 0)
    {
        current = std::atan2(m.up.z, m.up.y);
    }
    else if (axis == 1)
    {
        current = std::atan2(m.at.x, m.at.z);
    }
    else
    {
        current = std::atan2(m.right.y, m.right.x);
    }
    f32 change = xAngleClamp(target - current);
    if (change > xPI)
    {
        change -= x2PI;
    }
    return change;
}
} // namespace

// Area under a speed profile of peak 1 over this frame. `tm` is the time left at the start of the
// frame, so `accelEnd` is larger than `decelStart`. With total 4, accelEnd 3 and decelStart 1, the
// first frame of length 1 gives 0.5, the next two 1 each and the last 0.5: 3 in all.
f32 zPlatFM_ProfileIntegral(f32 total, f32 accelEnd, f32 decelStart, f32 tm, f32 dt)
{
    const f32 hi = tm;
    // Stops at the end of the move, so a long last frame can't overshoot.
    const f32 lo = std::max(tm - dt, 0.0f);
    if (hi <= lo)
    {
        return 0.0f;
    }
    f32 sum = 0.0f;
    // Acceleration: elapsed 0 .. total - accelEnd. A phase of no length adds
    // nothing.
    const f32 accelLen = total - accelEnd;
    if (accelLen > 0.0f)
    {
        // Turned into elapsed time and capped at the phase's length; once the phase is over both
        // ends are equal and add nothing.
        const f32 e0 = std::min(total - hi, accelLen);
        const f32 e1 = std::min(total - lo, accelLen);
        if (e1 > e0)
        {
            sum += (e1 * e1 - e0 * e0) / (2.0f * accelLen);
        }
    }
    // Constant speed between decelStart and accelEnd.
    const f32 c0 = std::max(lo, decelStart);
    const f32 c1 = std::min(hi, accelEnd);
    if (c1 > c0)
    {
        sum += c1 - c0;
    }
    // Deceleration below decelStart.
    if (decelStart > 0.0f)
    {
        const f32 d1 = std::min(hi, decelStart);
        if (d1 > lo)
        {
            sum += (d1 * d1 - lo * lo) / (2.0f * decelStart);
        }
    }
    return sum;
}

// Returns null when the heap has no room. The block is zeroed, so no channel runs, and both
// quaternions start as the identity because an all-zero one is no rotation.
zPlatFMRunTime* zPlatFM_Create()
{
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(zPlatFMRunTime)), 0, eMemMgrTag_EntityMisc, 0, __FILE_NAME__,
                          __FUNCTION__, __LINE__);
    if (mem == nullptr)
    {
        return nullptr;
    }
    std::memset(mem, 0, sizeof(zPlatFMRunTime));
    zPlatFMRunTime* rt = static_cast<zPlatFMRunTime*>(mem);
    rt->startQuat.s = rt->destQuat.s = 1.0f;
    return rt;
}

void zPlatFM_Reset(zPlatform* plat)
{
    zPlatFMRunTime* rt = plat != nullptr ? plat->fmrt : nullptr;
    if (rt == nullptr)
    {
        return;
    }
    // Running moves are dropped where they stand, without a done event. The destination becomes
    // the current orientation, so a goto with no orientation set since then turns nowhere.
    rt->flags = 0;
    for (u32 i = 0; i < k_PLATFM_CHANNELS; i++)
    {
        rt->tmrs[i] = rt->ttms[i] = rt->atms[i] = rt->dtms[i] = rt->vms[i] = rt->dss[i] = 0.0f;
    }
    if (const xMat4x3* m = ModelMat(plat))
    {
        OrientationQuat(*m, &rt->startQuat);
        rt->destQuat = rt->startQuat;
    }
}

// Starts a channel, or restarts one already running, in which case the rest of its old change is
// dropped. For the goto the times begin at `param[0]`, for the others at `param[1]` after the
// change.
void zPlatFM_EventSetup(zPlatform* plat, const f32* param, s32 index, u32 mask)
{
    zPlatFMRunTime* rt = plat != nullptr ? plat->fmrt : nullptr;
    if (rt == nullptr || param == nullptr || index < 0 || index >= s32(k_PLATFM_CHANNELS))
    {
        return;
    }
    // 1.
    f32 change, total, accel, decel;
    if (index == k_GOTO)
    {
        // The goto channel's amount is the fraction of the turn, from 0 to 1, not an angle.
        change = 1.0f;
        total = param[0];
        accel = param[1];
        decel = param[2];
    }
    else
    {
        change = param[0];
        total = param[1];
        accel = param[2];
        decel = param[3];
    }
    // 2. (Also refuses a time that is no number.)
    if (!(total > 0.0f))
    {
        xFAIL("*always*");
        return;
    }
    // 3.
    accel = std::clamp(accel, 0.0f, total);
    const f32 A = total - accel;
    decel = std::clamp(decel, 0.0f, A);
    // 4.
    rt->tmrs[index] = rt->ttms[index] = total;
    rt->atms[index] = A;
    rt->dtms[index] = decel;
    // The peak speed that makes the whole profile add up to `change`. For total 4 with accel and
    // decel of 1, the area at peak 1 is (4 - 1 + 3) / 2 = 3, so a change of 6 needs a peak of 2.
    // The divisor is at least `total`, thus never 0.
    rt->vms[index] = 2.0f * change / (total - decel + A);
    rt->dss[index] = rt->total_change[index] = change;
    rt->flags |= mask;
    rt->fresh |= mask;
    // 5.
    if (index == k_GOTO)
    {
        if (const xMat4x3* m = ModelMat(plat))
        {
            // The turn starts from the orientation at the moment of the event.
            OrientationQuat(*m, &rt->startQuat);
        }
    }
}

void zPlatFM_Update(zPlatform* plat, xScene*, f32 dt)
{
    zPlatFMRunTime* rt = plat != nullptr ? plat->fmrt : nullptr;
    xMat4x3* m = plat != nullptr ? ModelMat(plat) : nullptr;
    if (rt == nullptr || m == nullptr)
    {
        return;
    }
    // 1.
    xVec3 scale;
    xMat3x3GetScale(m, &scale);
    xMat3x3 R;
    // Rotation and scale are worked on apart and joined again in step 3, so turns don't skew a
    // scaled model and local moves cover true distances whatever the scale.
    xMat3x3Normalize(&R, m);
    xVec3 pos = m->pos;

    // 2.
    rt->fresh = 0;
    for (s32 i = 0; i < s32(k_PLATFM_CHANNELS); i++)
    {
        const f32 tm = rt->tmrs[i];
        if (!(tm > 0.0f))
        {
            continue;
        }
        // `dss` is the change still to come, so the difference is the amount done before this
        // frame.
        const f32 before = rt->total_change[i] - rt->dss[i];
        const f32 d = rt->vms[i] * zPlatFM_ProfileIntegral(rt->ttms[i], rt->atms[i], rt->dtms[i], tm, dt);
        rt->dss[i] -= d;
        const f32 after = rt->total_change[i] - rt->dss[i];
        switch (i)
        {
        case 0:
            // Translations come before rotations in the channel order, so local moves use the axes
            // as they stood at the start of the frame.
            pos += Scaled(R.right, d);
            break;
        case 1:
            pos += Scaled(R.up, d);
            break;
        case 2:
            pos += Scaled(R.at, d);
            break;
        case 3:
            pos.x += d;
            break;
        case 4:
            pos.y += d;
            break;
        case 5:
            pos.z += d;
            break;
        case 6:
        case 7:
        case 8:
            Rotate(R, i - 6, d, true);
            break;
        case 9:
        case 10:
        case 11:
            Rotate(R, i - 9, d, false);
            break;
        case k_GOTO:
        {
            xQuat q;
            // This replaces R outright: turns made by channels 6 to 11 in the same frame are lost
            // while a goto runs.
            xQuatSlerp(&q, &rt->startQuat, &rt->destQuat, 1.0f - rt->dss[i]);
            xQuatNormalize(&q, &q);
            xQuatToMat(&q, &R);
            break;
        }
        default:
        {
            // The factor reached relative to the scale at the start.
            const f32 f = (1.0f + before) != 0.0f ? (1.0f + after) / (1.0f + before) : 1.0f;
            if (i == k_SCALE)
            {
                scale.x *= f;
                scale.y *= f;
                scale.z *= f;
            }
            else if (i == k_SCALE + 1)
            {
                scale.x *= f;
            }
            else if (i == k_SCALE + 2)
            {
                scale.y *= f;
            }
            else
            {
                scale.z *= f;
            }
            break;
        }
        }
    }

    // 3.
    m->right = Scaled(R.right, scale.x);
    m->up = Scaled(R.up, scale.y);
    m->at = Scaled(R.at, scale.z);
    m->pos = pos;

    // 4.
    bool finished = false;
    for (u32 i = 0; i < k_PLATFM_CHANNELS; i++)
    {
        // A channel a done event of this loop has just set up moved
        // nothing yet: counting this frame off its time would lose the
        // frame's amount from its change.
        if (!(rt->tmrs[i] > 0.0f) || (rt->fresh & (1u << i)) != 0)
        {
            continue;
        }
        rt->tmrs[i] -= dt;
        if (rt->tmrs[i] > 0.0f)
        {
            continue;
        }
        rt->tmrs[i] = 0.0f;
        if (std::fabs(rt->dss[i]) > 0.001f)
        {
            OSReport("%s: actual - called-for = %f\n", "PLAT", f64(rt->dss[i]));
        }
        xASSERTMSG(rt->flags & (1u << i), "fmrt->flags & (1 << i)");
        rt->flags &= ~(1u << i);
        // The channel is cleared before its event is sent. A handler may start the same channel
        // again, and clearing afterwards would wipe out the new move.
        rt->ttms[i] = rt->atms[i] = rt->dtms[i] = rt->vms[i] = rt->dss[i] = 0.0f;
        finished = true;
        zEntEvent(plat, plat, zPlatFMEventsTable[i].done);
    }

    // 5.
    if (finished)
    {
        // Only done when a move ends: rounding to 0.01 on every frame would swallow slow
        // movements.
        Snap(m);
    }
}

// True means the event was an FM command, even if it had no effect because the model or run-time
// record is absent. For an FM platform `p` must hold four values whatever the event, as they are
// copied before it is looked at.
bool zPlatFM_Event(zPlatform* plat, u32 event, const f32* p)
{
    if (plat == nullptr || plat->subType != ePlatformTypeFM)
    {
        return false;
    }
    const xMat4x3* m = ModelMat(plat);
    f32 q[4] = {p[0], p[1], p[2], p[3]};
    if (event >= eEventTranslLocalX && event <= eEventTranslWorldZ)
    {
        const s32 i = s32(event - eEventTranslLocalX);
        zPlatFM_EventSetup(plat, q, i, 1u << i);
        return true;
    }
    if (event >= eEventRotLocalX && event <= eEventRotWorldZ)
    {
        // Counted from the first translation event on purpose: the rotation events follow the six
        // translations, which gives channels 6 to 11.
        const s32 i = s32(event - eEventTranslLocalX);
        q[0] = p[0] * xPI / 180.0f;
        zPlatFM_EventSetup(plat, q, i, 1u << i);
        return true;
    }
    switch (event)
    {
    case eEventTransToAbsoluteX:
    case eEventTransToAbsoluteY:
    case eEventTransToAbsoluteZ:
    {
        const s32 axis = s32(event - eEventTransToAbsoluteX);
        if (m != nullptr)
        {
            // Turned into a relative move once, at the event: from x = 3 to 10 is a change of 7 on
            // channel 3. Other moves running meanwhile add to it and shift the end point.
            q[0] = p[0] - (axis == 0 ? m->pos.x : axis == 1 ? m->pos.y : m->pos.z);
            zPlatFM_EventSetup(plat, q, 3 + axis, 1u << (3 + axis));
        }
        return true;
    }
    case eEventRotToAbsoluteX:
    case eEventRotToAbsoluteY:
    case eEventRotToAbsoluteZ:
    {
        const s32 axis = s32(event - eEventRotToAbsoluteX);
        if (m != nullptr)
        {
            // The result is already in radians, unlike the plain rotation events, whose degrees
            // are converted above.
            q[0] = ShortestTurn(*m, axis, p[0]);
            zPlatFM_EventSetup(plat, q, 9 + axis, 1u << (9 + axis));
        }
        return true;
    }
    case eEventRotGotoOrientation:
        zPlatFM_EventSetup(plat, q, k_GOTO, 1u << k_GOTO);
        return true;
    case eEventScale:
        // Scale channels store the difference from 1: a factor of 3 is a change of 2, a factor of
        // 0.5 one of -0.5. The factor applies to the scale at the start, not to the model's
        // original size.
        q[0] = p[0] - 1.0f;
        zPlatFM_EventSetup(plat, q, k_SCALE, 1u << k_SCALE);
        return true;
    case eEventScaleX:
    case eEventScaleY:
    case eEventScaleZ:
    {
        const s32 i = k_SCALE + 1 + s32(event - eEventScaleX);
        q[0] = p[0] - 1.0f;
        zPlatFM_EventSetup(plat, q, i, 1u << i);
        return true;
    }
    case eEventRotSetOrientation:
        if (plat->fmrt != nullptr)
        {
            xMat3x3 e;
            xMat3x3Euler(&e, p[0] * xPI / 180.0f, p[1] * xPI / 180.0f, p[2] * xPI / 180.0f);
            // Only stores the target, and nothing turns until a goto event. During a running goto
            // the next update already heads for the new target, with a jump in proportion to the
            // fraction done.
            xQuatFromMat(&plat->fmrt->destQuat, &e);
            xQuatNormalize(&plat->fmrt->destQuat, &plat->fmrt->destQuat);
        }
        return true;
    default:
        return false;
    }
}
