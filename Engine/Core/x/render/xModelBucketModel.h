#ifndef XMODELBUCKETMODEL_H
#define XMODELBUCKETMODEL_H

// What the model buckets read of an instance and of the camera being drawn.

#include "xTypes.h"

struct xModelInstance;
struct xVec3;

// The instance's distance fade and its alpha sort bias.
struct xModelBucketFadeInfo
{
    f32 FadeStart;
    f32 FadeEnd;
    f32 sortBias;
};
xModelBucketFadeInfo xModelBucketInstanceFade(const xModelInstance* minst);

// The view position and forward axis of the camera being drawn (the
// current kit camera; the origin looking along +z without one).
void xModelBucketViewMatrix(xVec3& pos, xVec3& at);

#endif
