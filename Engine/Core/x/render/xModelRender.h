#ifndef XMODELRENDER_H
#define XMODELRENDER_H

// Drawing and view culling of model instances. The model renderer and the
// view frustum do not exist yet: nothing is drawn and nothing is culled.

#include "xTypes.h"

struct xModelInstance;
struct xMat4x3;
struct xVec3;

// Draws a model instance (its chain's own instances are drawn by their
// owners).
void xModelRender(xModelInstance* model);
// Non-zero when the whole chain is outside the view.
u32 xModelCullGroup(xModelInstance* model);
// Non-zero when the model is outside the view; `shadowOutside` tells
// whether its shadow volume of depth `shadowDepth` is outside too.
u32 xModelCullGroupPlusShadow(xModelInstance* model, f32 shadowDepth, s32* shadowOutside);
// A bone's world matrix and position (bone 0: the root).
void xModelGetBoneMat(xMat4x3& out, const xModelInstance& model, u32 bone);
void xModelGetBoneLocation(xVec3& out, const xModelInstance& model, u32 bone);

#endif
