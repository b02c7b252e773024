#ifndef XCAM_H
#define XCAM_H

// Camera base. For now only its quaternion spring, which the foundation's
// spring module defines (xSpringyVec3.cpp); the camera class itself comes
// with the camera subsystem.

#include "xMath3.h"

class xCam
{
public:
    // Turns from toward to along a critically damped spring on the angle
    // between them; v carries the angular velocity between calls. c is
    // xDampSpringCoeff(dt, w).
    static void spring_interp(xQuat& q, f32& v, const xQuat& from, const xQuat& to, f32 dt, f32 w, f32 c);
    // The same for positions: the distance between from and to relaxes
    // toward 0 along the spring; the result lies on the line between them.
    static void spring_interp(xVec3& p, f32& v, const xVec3& from, const xVec3& to, f32 dt, f32 w, f32 c);
};

#endif
