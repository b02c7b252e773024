#include "xCam.h"

#include "xSpringyVec3.h"

// The distance between from and to relaxes toward 0 along the spring; the
// spring may only close the gap.
void xCam::spring_interp(xVec3& p, f32& v, const xVec3& from, const xVec3& to, f32 dt, f32 w, f32 c)
{
    const f32 d = from.Distance(to);
    if (d < 0.0001f)
    {
        p = to;
        v = 0.0f;
        return;
    }
    f32 x = d;
    xDampSpring(x, v, dt, w, c);
    if (v > 0.0f)
    {
        v = 0.0f;
    }
    if (x <= 0.0f)
    {
        p = to;
    }
    else
    {
        p.Lerp(to, from, x / d);
    }
}
