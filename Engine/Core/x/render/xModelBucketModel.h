#ifndef XMODELBUCKETMODEL_H
#define XMODELBUCKETMODEL_H

// What the model buckets need from the model layer and the camera that
// those do not offer yet. Each entry does the least the buckets rely on;
// the model layer takes them over when its instances carry fade distances
// and its single-instance draw and cull exist.

#include "xTypes.h"

struct xModelInstance;
struct xVec3;

// Draws one instance now (its atomic, as the kit draws it).
void xModelRenderSingle(xModelInstance* minst);
// Non-zero when the instance is outside the view. Nothing is culled yet.
u32 xModelCullSingle(xModelInstance* minst);

// The instance's distance fade and its alpha sort bias. Instances carry
// none yet: no fade and no bias.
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
