#ifndef IMATH_H
#define IMATH_H

// The platform's float sine, cosine and tangent.

#include "xTypes.h"

#include <cmath>

inline f32 isin(f32 x)
{
    return std::sin(x);
}

inline f32 icos(f32 x)
{
    return std::cos(x);
}

inline f32 itan(f32 x)
{
    return std::tan(x);
}

#endif
