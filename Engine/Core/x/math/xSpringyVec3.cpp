#include "xSpringyVec3.h"

#include "xCam.h"
#include "xQuat.h"

void xSpringyVec3::Update(f32 dt)
{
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
// One spring step of the displacement d (goal - current), velocity held
// to the limit.
void StepDisplacement(xSpringyF32& s, f32& d, f32 dt)
{
    xDampSpring(d, s.mVelocity, dt, s.mResponse);
    if (s.mVelocity > s.mMaxVelocity)
    {
        s.mVelocity = s.mMaxVelocity;
    }
    else if (s.mVelocity < -s.mMaxVelocity)
    {
        s.mVelocity = -s.mMaxVelocity;
    }
}
} // namespace

void xSpringyF32::Update(f32 dt)
{
    f32 d = mGoal - mCurrent;
    StepDisplacement(*this, d, dt);
    mCurrent = mGoal - d;
}

void xSpringyAngle::Update(f32 dt)
{
    // The displacement the short way round, in (-pi, pi].
    f32 d = xrmod(mGoal - mCurrent + xPI) - xPI;
    StepDisplacement(*this, d, dt);
    mCurrent = xrmod(mGoal - d);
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
        xQuatSlerp(&q, &to, &from, x / a);
    }
}
