#include "xCollideFast.h"

#include "iMath3.h"
#include "xDebug.h"
#include "xMathInlines.h"

bool xRayHitsSphereFast(const xRay3* ray, const xSphere* s)
{
    xASSERT(ray);
    xASSERT(s);
    if (!ray || !s)
    {
        return false;
    }

    xVec3 m;
    xVec3Sub(&m, &ray->origin, &s->center);

#ifdef X_DEBUG
    // A direction that is not unit length still gets an answer; it is
    // reported once per run.
    const f32 a = xVec3Dot(&ray->dir, &ray->dir);
    static bool reported = false;
    if (!(xabs(a - 1) < 1e-3f) && !reported)
    {
        reported = true;
        DBprintf(DBML_VALID, "%s(%d) : (xabs(a-1) < 1e-3f) in '%s'\n", __FILE_NAME__, __LINE__, __FUNCTION__);
        xDebugValidateFailed();
    }
#endif

    const f32 c = xVec3Dot(&m, &m) - s->r * s->r;
    if (c <= 0.0f)
    {
        return true; // the origin is inside or on the sphere
    }
    // |m|² - r² > max_t·(2r + max_t) means |m| - r > max_t: the near
    // surface lies beyond the ray's end.
    if ((ray->flags & XRAY3_USE_MAX) && c > ray->max_t * (2.0f * s->r + ray->max_t))
    {
        return false;
    }
    const f32 b = xVec3Dot(&m, &ray->dir);
    if (b >= 0.0f)
    {
        return false; // pointing away from the centre
    }
    return b * b >= c;
}

bool xRayHitsBoxFast(const xRay3* ray, const xBox* box)
{
    xASSERT(ray);
    xASSERT(box);
    if (!ray || !box)
    {
        return false;
    }
    // The intersection writes its defaults into the ray it is given.
    xRay3 r = *ray;
    xIsect isx;
    isx.penned = 1.0f;
    isx.contained = 1.0f;
    iBoxIsectRay(box, &r, &isx);
    return isx.penned <= 0.0f || isx.contained <= 0.0f;
}
