/*
 * Turns a paddle by a countdown: ctr holds the orientation being turned to, state the way it gets
 * there and tmr the time left. zPlatformPaddle_Run filters the event, and
 * zPlatform_PaddleStartRotate sets state and ctr, then asks SolvePaddleMotion for the phase
 * durations, whose sum becomes tmr. Each frame zPlatformPaddle_Update lowers tmr and calls
 * SolvePaddleMotion again for the angle, which it writes into the model's matrix. The angle is
 * worked out from tmr alone, so none is stored between frames.
 */
#include "zPlatformPaddle.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "zBase.h"
#include "zPlatform.h"

#include <algorithm>
#include <cmath>

namespace
{
// What is left of a turn when it has nothing to turn through: the next
// update stands the paddle on its target.
constexpr f32 k_AT_ONCE = 1e-9f;

// The cast is unchecked, so the caller must have tested baseType first.
zPlatform* AsPlat(xEnt* ent)
{
    return static_cast<zPlatform*>(static_cast<zEnt*>(ent));
}

f32 Orient(const zPlatform* plat, s32 i)
{
    return plat->plat_asset->paddle.orient[zPlatformPaddle_ClampIndex(plat, i)];
}
} // namespace

s32 zPlatformPaddle_Count(const zPlatform* plat)
{
    return std::clamp(plat->plat_asset->paddle.countOrient, 1, k_PADDLE_MAX_ORIENT);
}

s32 zPlatformPaddle_ClampIndex(const zPlatform* plat, s32 index)
{
    return std::clamp(index, 0, zPlatformPaddle_Count(plat) - 1);
}

// A negative t asks for the durations only. ctr must already be the target of a turn, because the
// start angle is taken from its neighbour.
f32 SolvePaddleMotion(zPlatform* plat, f32* times, f32 t)
{
    const xPlatformPaddleData& pd = plat->plat_asset->paddle;
    const s32 count = zPlatformPaddle_Count(plat);
    const s32 ctr = zPlatformPaddle_ClampIndex(plat, plat->ctr);
    // 1.
    f32 target = Orient(plat, ctr);
    f32 start = target;
    switch (plat->state)
    {
    case 1:
    case 3:
        // Going backward, the paddle left the next higher orientation. From the last one that is
        // orientLoop, the angle that closes the circle: with angles 0, 90, 180, 270 and a loop
        // angle of 360, a turn from index 0 to 3 runs from 360 to 270, not from 0.
        start = ctr + 1 == count ? pd.orientLoop : Orient(plat, ctr + 1);
        break;
    case 2:
    case 4:
        if (ctr == 0)
        {
            target = pd.orientLoop;
            start = Orient(plat, count - 1);
        }
        else
        {
            start = Orient(plat, ctr - 1);
        }
        break;
    default:
        return target;
    }
    // 2.
    const f32 D = std::fabs(target - start);
    // 3.
    if (plat->state >= 3)
    {
        times[0] = 0.0f;
        times[1] = k_PADDLE_NUDGE_TIME;
        times[2] = 0.0f;
        if (t < 0.0f)
        {
            return target;
        }
        // A nudge swings out and back in a straight line: the offset peaks at 100 * 0.1 = 10
        // degrees halfway through and is 0 at both ends. The neighbour's angle gives only its
        // direction.
        const f32 u = t > 0.5f * k_PADDLE_NUDGE_TIME ? k_PADDLE_NUDGE_TIME - t : t;
        const f32 offset = 100.0f * u;
        return target + (target < start ? -offset : offset);
    }
    // 4. A turn through no angle, or at no speed, takes no time.
    const f32 v = pd.rotateSpeed;
    if (!(v > 0.0f) || !(D > 0.0f))
    {
        times[0] = times[1] = times[2] = 0.0f;
        return t < 0.0f ? 0.0f : target;
    }
    const f32 at = pd.accelTime > 0.0f ? pd.accelTime : 0.0f;
    const f32 dt = pd.decelTime > 0.0f ? pd.decelTime : 0.0f;
    const f32 a = at > 0.0f ? v / at : 0.0f;
    const f32 d = dt > 0.0f ? v / dt : 0.0f;
    if (at > 0.0f && dt > 0.0f)
    {
        // Time to the peak speed if the turn is too short to reach v. With v = 90, at = 1, dt =
        // 0.5 and D = 30, a is 90 and d is 180, so t1 is about 0.667 and the slowing takes 0.333.
        // With D = 90, t1 would exceed at, so the phases are 1, 0.25 and 0.5.
        const f32 t1 = std::sqrt(2.0f * d * D / (a * d + a * a));
        if (t1 < at)
        {
            times[0] = t1;
            times[1] = 0.0f;
            times[2] = a * t1 / d;
        }
        else
        {
            times[0] = at;
            times[1] = (D - 0.5f * v * at - 0.5f * v * dt) / v;
            times[2] = dt;
        }
    }
    else if (at > 0.0f)
    {
        const f32 t1 = std::sqrt(2.0f * D / a);
        times[0] = t1 < at ? t1 : at;
        times[1] = t1 < at ? 0.0f : (D - 0.5f * v * at) / v;
        times[2] = 0.0f;
    }
    else if (dt > 0.0f)
    {
        const f32 t3 = std::sqrt(2.0f * D / d);
        times[0] = 0.0f;
        times[1] = t3 < dt ? 0.0f : (D - 0.5f * v * dt) / v;
        times[2] = t3 < dt ? t3 : dt;
    }
    else
    {
        times[0] = 0.0f;
        times[1] = D / v;
        times[2] = 0.0f;
    }
    // 5.
    if (t < 0.0f)
    {
        return 0.0f;
    }
    f32 fraction;
    if (times[2] != 0.0f && t <= times[2])
    {
        // While slowing, the distance left depends only on the time left, so the fraction reaches
        // exactly 1 at t = 0.
        fraction = 1.0f - 0.5f * d * t * t / D;
    }
    else
    {
        const f32 total = times[0] + times[1] + times[2];
        const f32 e = std::min(total - t, total);
        // Without a constant phase, all the time before the slowing is acceleration, even if
        // rounding puts e slightly past times[0].
        if (times[0] != 0.0f && (times[1] == 0.0f || e <= times[0]))
        {
            fraction = 0.5f * a * e * e / D;
        }
        else
        {
            fraction = (0.5f * v * at + v * (e - times[0])) / D;
        }
    }
    return start + fraction * (target - start);
}

// A nudge leaves ctr alone, while a turn moves it to the target at once. Any dir of 0 or less
// counts as backward.
void zPlatform_PaddleStartRotate(xEnt* ent, s32 dir, s32 nudge)
{
    xASSERTMSG(ent != nullptr && ent->baseType == eBaseTypePlatform, "entplat->baseType == eBaseTypePlatform");
    xASSERTMSG(ent != nullptr && ent->subType == ePlatformTypePaddle, "entplat->subType == ePlatformTypePaddle");
    if (ent == nullptr || ent->baseType != eBaseTypePlatform || ent->subType != ePlatformTypePaddle)
    {
        return;
    }
    zPlatform* plat = AsPlat(ent);
    if (plat->plat_asset == nullptr)
    {
        return;
    }
    const s32 count = zPlatformPaddle_Count(plat);
    plat->ctr = zPlatformPaddle_ClampIndex(plat, plat->ctr);
    // 1-2.
    if (nudge != 0)
    {
        plat->state = dir > 0 ? 4 : 3;
    }
    else if (dir > 0)
    {
        plat->state = 2;
        plat->ctr = plat->ctr + 1 >= count ? 0 : plat->ctr + 1;
    }
    else
    {
        plat->state = 1;
        plat->ctr = plat->ctr - 1 < 0 ? count - 1 : plat->ctr - 1;
    }
    // 3.
    f32 times[3] = {};
    // state and ctr must be set before this call, which reads both.
    SolvePaddleMotion(plat, times, -1.0f);
    plat->tmr = times[0] + times[1] + times[2];
    if (!(plat->tmr > 0.0f))
    {
        // A tmr of 0 means at rest to the update, which would then never place the paddle on its
        // target.
        plat->tmr = k_AT_ONCE;
    }
}

void zPlatformPaddle_Run(zPlatform* plat, const f32* param)
{
    if (plat == nullptr || plat->plat_asset == nullptr || param == nullptr)
    {
        return;
    }
    const s32 dir = s32(param[0]);
    const s32 arg = s32(param[1]);
    const s32 count = zPlatformPaddle_Count(plat);
    if (dir != 0)
    {
        // 1.
        if (plat->state != 0)
        {
            return;
        }
        // Without the wrap flag, the first and last orientations are end stops, for nudges as well
        // as turns.
        if ((plat->plat_asset->paddle.paddleFlags & k_PADDLE_WRAPS) == 0 &&
            ((dir < 0 && plat->ctr == 0) || (dir > 0 && plat->ctr + 1 >= count)))
        {
            return;
        }
        zPlatform_PaddleStartRotate(plat, dir, arg);
        return;
    }
    // 2.
    if (arg >= 0 && arg < count)
    {
        // A snap is taken even during a turn and replaces it. An index outside the count is
        // ignored.
        plat->tmr = k_AT_ONCE;
        plat->state = 2;
        plat->ctr = arg;
    }
}

void zPlatformPaddle_Reset(zPlatform* plat)
{
    plat->tmr = k_AT_ONCE;
    plat->state = 2;
    plat->ctr = zPlatformPaddle_ClampIndex(plat, plat->plat_asset->paddle.startOrient);
}

void zPlatformPaddle_Update(zPlatform* plat, f32 dt)
{
    if (plat->tmr == 0.0f)
    {
        return;
    }
    plat->tmr -= dt;
    if (plat->tmr < 0.0f)
    {
        // Clearing state before the solve makes it return orient[ctr] itself, so a forward wrap
        // ends on orient[0] and not on orientLoop.
        plat->tmr = 0.0f;
        plat->state = 0;
    }
    f32 times[3] = {};
    const f32 angle = SolvePaddleMotion(plat, times, plat->tmr);
    if (plat->model == nullptr || plat->model->Mat == nullptr || plat->asset == nullptr)
    {
        return;
    }
    xMat3x3 spin, euler, out;
    xVec3 yAxis = {0.0f, 1.0f, 0.0f};
    xMat3x3Rot(&spin, &yAxis, angle * xPI / 180.0f);
    xMat3x3Euler(&euler, plat->asset->ang.x, plat->asset->ang.y, plat->asset->ang.z);
    xMat3x3Mul(&out, &spin, &euler);
    xMat4x3* m = plat->model->Mat;
    m->right = out.right;
    // The rotation has unit axes, so the asset's scale is put back on each one. The position is
    // left as it was.
    m->right *= plat->asset->scale.x;
    m->up = out.up;
    m->up *= plat->asset->scale.y;
    m->at = out.at;
    m->at *= plat->asset->scale.z;
}
