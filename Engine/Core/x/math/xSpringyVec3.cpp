/*
 * Advances springs by one time step. Each Update takes the displacement from current value to
 * goal, lets xDampSpring shrink it, and subtracts the rest from the goal, so the stored velocity
 * belongs to the displacement. xCam::spring_interp does the same with the angle between two
 * quaternions.
 */
#include "xSpringyVec3.h"

#include "xCam.h"
#include "xQuat.h"

void xSpringyVec3::Update(f32 dt)
{
    // All axes share dt and rate, so one exponential serves the three.
    const f32 c = xDampSpringCoeff(dt, mResponse);
    xVec3 d;
    xVec3Sub(&d, &mGoal, &mCurrent);
    xDampSpring(d.x, mVelocity.x, dt, mResponse, c);
    xDampSpring(d.y, mVelocity.y, dt, mResponse, c);
    xDampSpring(d.z, mVelocity.z, dt, mResponse, c);
    xVec3Sub(&mCurrent, &mGoal, &d);
}

namespace
{
// One damped step of the displacement x; the speed is limited first.
f32 SpringStep(xSpringyF32& s, f32 x, f32 dt)
{
    const f32 speed = xabs(s.mVelocity);
    // Recorded before the limit, so the saved maximum can exceed mVelocityMax.
    if (speed > s.mVelocitySaveMax)
    {
        s.mVelocitySaveMax = speed;
    }
    if (s.mVelocityMax != 0.0f)
    {
        s.mVelocity = range_limit(s.mVelocity, -s.mVelocityMax, s.mVelocityMax);
    }
    xDampSpring(x, s.mVelocity, dt, s.mResponse);
    return x;
}
} // namespace

void xSpringyF32::Update(f32 dt)
{
    mCurrent = mGoal - SpringStep(*this, mGoal - mCurrent, dt);
}

void xSpringyAngle::Update(f32 dt)
{
    // With goal 0.1 and current 6.2 the difference -6.1 wraps to about 0.18, so the angle moves on
    // through 2pi instead of back.
    mCurrent = xAngleClamp(mGoal - SpringStep(*this, xDangleClamp(mGoal - mCurrent), dt));
}

f32 xFilterCurvedInterp5(f32 t)
{
    return 3.9166667f * t - 5.0f * t * t + 2.0833333f * t * t * t;
}

// The angle between from and to relaxes toward 0 along the spring; the
// spring may only close the gap.
void xCam::spring_interp(xQuat& q, f32& v, const xQuat& from, const xQuat& to, f32 dt, f32 w, f32 c)
{
    const f32 a = xabs(xrmod(xQuatGetAngleDiff(&from, &to) + xPI) - xPI);
    if (a < 0.001f)
    {
        q = to;
        v = 0.0f;
        return;
    }
    f32 x = a;
    xDampSpring(x, v, dt, w, c);
    // A positive velocity would widen the gap.
    if (v > 0.0f)
    {
        v = 0.0f;
    }
    if (x <= 0.0f)
    {
        q = to;
    }
    else
    {
        // x / a is the share of the gap still open, measured from to: a = 0.4 and x = 0.3 leave q
        // three quarters of the way back toward from.
        xQuatSlerp(&q, &to, &from, x / a);
    }
}
