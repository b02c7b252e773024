#ifndef XCOLLIDEFAST_H
#define XCOLLIDEFAST_H

// Yes/no ray tests without contact data: whether a ray could reach a
// sphere or a box at all, as a cheap first filter before the costly tests.
// The ray's direction is expected to be a unit vector.

#include "xMath3.h"

// `max_t` limits the ray only with XRAY3_USE_MAX; `min_t` is ignored.
bool xRayHitsSphereFast(const xRay3* ray, const xSphere* s);
// The box-ray intersection's own reading of the ray's limits applies.
bool xRayHitsBoxFast(const xRay3* ray, const xBox* box);

#endif
