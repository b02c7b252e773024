#ifndef XMODELRENDER_H
#define XMODELRENDER_H

// Drawing and view culling of model instances. Culling tests against the
// six frustum planes of the current camera; each cull returns non-zero
// when the thing is outside.

#include "xTypes.h"

struct xModelInstance;
struct xMat4x3;
struct xVec3;
struct xVec4;
struct xBox;
struct xSphere;

// Draws the whole chain (or hands it to the buckets while they collect).
void xModelRender(xModelInstance* model);
// Draws one instance at once.
void xModelRenderSingle(xModelInstance* model);
// Draws one instance into the screen rectangle (x, y, w, h in screen
// fractions) as seen from `eye` looking at `target`.
void xModelRender2D(const xModelInstance& model, const xVec4& rect, const xVec3& target, const xVec3& eye);

u32 xModelSphereCull(const xSphere* sphere);
u32 xModelBoxCull(const xBox* box);
u32 xModelCullSingle(xModelInstance* model);
u32 xModelCullGroup(xModelInstance* model);
u32 xModelSphereCullPlusShadow(const xSphere* sphere, const xVec3& shadowPoint, s32* shadowCulled);
u32 xModelBoxCullPlusShadow(const xBox* box, const xVec3& shadowPoint, s32* shadowCulled);
// Non-zero when the model is outside the view; `shadowOutside` tells
// whether its shadow volume of depth `shadowDepth` is outside too.
u32 xModelCullGroupPlusShadow(xModelInstance* model, f32 shadowDepth, s32* shadowOutside);
// A bone's world matrix and position (bone 0: the root).
void xModelGetBoneMat(xMat4x3& out, const xModelInstance& model, u32 bone);
void xModelGetBoneLocation(xVec3& out, const xModelInstance& model, u32 bone);

#endif
