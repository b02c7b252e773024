#ifndef XSPRINGYVEC3_H
#define XSPRINGYVEC3_H

// Critically damped springs: a closed-form step, so two steps of dt/2 give
// the result of one step of dt, and a point that follows a goal with it.

#include "xMath.h"
#include "xVec3.h"

// Coefficient of one step of length dt at spring rate w.
inline f32 xDampSpringCoeff(f32 dt, f32 w)
{
    return xexp(-w * dt);
}

// One exact step of x'' + 2w x' + w^2 x = 0 over dt; x and v updated in
// place. c is xDampSpringCoeff(dt, w).
inline void xDampSpring(f32& x, f32& v, f32 dt, f32 w, f32 c)
{
    const f32 k = v + w * x;
    x = c * (x + dt * k);
    v = c * k - w * x;
}

inline void xDampSpring(f32& x, f32& v, f32 dt, f32 w)
{
    xDampSpring(x, v, dt, w, xDampSpringCoeff(dt, w));
}

struct xSpringy
{
    f32 mResponse; // spring rate in 1/s: larger is stiffer

    void SetTension(f32 w) { mResponse = w; }
};

// A point that springs toward its goal. mVelocity is the velocity of the
// displacement mGoal - mCurrent (the opposite sign of the point's own).
struct xSpringyVec3 : xSpringy
{
    xVec3 mVelocity;
    xVec3 mGoal;
    xVec3 mCurrent;

    xSpringyVec3()
    {
        mResponse = 10.0f;
        mGoal = 0.0f;
        Reset();
    }

    void Reset()
    {
        mCurrent = mGoal;
        mVelocity = 0.0f;
    }
    void SetGoal(const xVec3& p) { mGoal = p; }
    xSpringyVec3& operator=(const xVec3& p)
    {
        SetGoal(p);
        return *this;
    }
    void SnapGoal() { Reset(); }
    void SnapTo(const xVec3& p)
    {
        SetGoal(p);
        SnapGoal();
    }
    const xVec3& Sprung() const { return mCurrent; }
    operator const xVec3&() const { return mCurrent; }

    void Update(f32 dt);
};

// A value that springs toward its goal. mVelocity is the velocity of the
// displacement mGoal - mCurrent; mVelocityMax limits it when not 0, and
// mVelocitySaveMax keeps the largest speed seen.
struct xSpringyF32 : xSpringy
{
    f32 mVelocitySaveMax;
    f32 mVelocityMax;
    f32 mVelocity;
    f32 mGoal;
    f32 mCurrent;

    xSpringyF32()
    {
        mResponse = 10.0f;
        mVelocitySaveMax = 0.0f;
        mVelocityMax = 0.0f;
        mGoal = 0.0f;
        Reset();
    }

    void Reset()
    {
        mCurrent = mGoal;
        mVelocity = 0.0f;
    }
    void SetGoal(f32 v) { mGoal = v; }
    xSpringyF32& operator=(f32 v)
    {
        SetGoal(v);
        return *this;
    }
    void SnapGoal() { Reset(); }
    void SnapTo(f32 v)
    {
        SetGoal(v);
        Reset();
    }
    f32 Goal() const { return mGoal; }
    f32 Sprung() const { return mCurrent; }
    operator f32() const { return mCurrent; }
    void SetResponsiveness(f32 w) { mResponse = w; }
    void SetMaxVelocity(f32 m) { mVelocityMax = m; }

    void Update(f32 dt);
};

// The same for an angle: the way to the goal is the short one, wrapped into
// [-pi, pi), and the current value stays in [0, 2pi).
struct xSpringyAngle : xSpringyF32
{
    xSpringyAngle& operator=(f32 v)
    {
        SetGoal(v);
        return *this;
    }
    void Update(f32 dt);
};

// Cubic ease (47t - 60t^2 + 25t^3)/12: 0 at 0, 1 at 1, a slight overshoot
// near t = 0.68.
f32 xFilterCurvedInterp5(f32 t);

#endif
