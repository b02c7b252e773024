#ifndef ZFROSTEFFECT_H
#define ZFROSTEFFECT_H

// Not built yet: frost decals cast along a ray onto what it meets. Until
// they exist a cast leaves nothing.

#include "xMath3.h"
#include "xTypes.h"

namespace zFrostEffect
{
void ApplyFrost(const xRay3& ray, f32 size_min, f32 size_max);
} // namespace zFrostEffect

#endif
