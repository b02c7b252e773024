/*
 * Culls model instances against the current camera's frustum and draws them, either at once or
 * through the model buckets. xModelRender walks a chain and passes each instance to
 * xModelBucket_Add while the buckets collect, otherwise to xModelRenderSingle, which scales the
 * root matrix, culls, sets up light and material, draws and puts the matrix back. Without a
 * current camera the plane tests reject nothing. Bone matrices are relative to the root Mat[0], so
 * the bone queries combine the two.
 */
#include "xModelRender.h"

#include "xAnim.h"

#include "RpClump.h"
#include "xModelBucket.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "iModel.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xLight.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"

#include <cmath>
#include <cstring>

namespace
{
const RwFrustumPlane* Planes()
{
    const RwCamera* cam = RwCameraGetCurrentCamera();
    return cam ? RwCameraGetFrustumPlanes(cam) : nullptr;
}

// Signed distance of a point from the plane, positive on the outer side. With normal (1, 0, 0) and
// distance 10, a point at x = 12 gives 2.
f32 PlaneDist(const RwFrustumPlane& p, const xVec3& c)
{
    return p.plane.normal.x * c.x + p.plane.normal.y * c.y + p.plane.normal.z * c.z - p.plane.distance;
}

void BoxCentre(const xBox* box, xVec3& c, xVec3& h)
{
    c.x = 0.5f * (box->upper.x + box->lower.x);
    c.y = 0.5f * (box->upper.y + box->lower.y);
    c.z = 0.5f * (box->upper.z + box->lower.z);
    h.x = 0.5f * (box->upper.x - box->lower.x);
    h.y = 0.5f * (box->upper.y - box->lower.y);
    h.z = 0.5f * (box->upper.z - box->lower.z);
}

// Half the box's extent along the plane normal; the absolute values pick the farthest corner
// whatever the signs. With normal (0.6, -0.8, 0) and half sizes (10, 5, 1) the reach is 6 + 4 =
// 10, so the box is wholly outside once its centre lies more than 10 beyond the plane.
f32 BoxReach(const RwFrustumPlane& p, const xVec3& h)
{
    return std::fabs(p.plane.normal.x * h.x) + std::fabs(p.plane.normal.y * h.y) + std::fabs(p.plane.normal.z * h.z);
}

// An exact comparison: a box counts as empty when upper.x holds this very marker, not when it is
// merely inverted.
bool Empty(const xBox* box)
{
    return box->upper.x == -1e38f;
}
} // namespace

// A null sphere counts as outside, but a missing camera counts as inside.
u32 xModelSphereCull(const xSphere* sphere)
{
    if (!sphere)
    {
        return 1;
    }
    const RwCamera* cam = RwCameraGetCurrentCamera();
    if (!cam)
    {
        return 0;
    }
    const RwSphere s{{sphere->center.x, sphere->center.y, sphere->center.z}, sphere->r};
    return RwCameraFrustumTestSphere(cam, &s) == rwSPHEREOUTSIDE ? 1 : 0;
}

u32 xModelBoxCull(const xBox* box)
{
    xVec3 c, h;
    BoxCentre(box, c, h);
    xASSERTMSG((h.x >= 0.0f) && (h.y >= 0.0f) && (h.z >= 0.0f),
               "(sizeX >= 0.0f) && (sizeY >= 0.0f) && (sizeZ >= 0.0f)");
    const RwFrustumPlane* planes = Planes();
    if (!planes)
    {
        return 0;
    }
    // One plane with the whole box beyond it is enough to reject. A box near a frustum corner can
    // pass every plane and still be out of view, which costs a draw but loses nothing visible.
    for (s32 i = 0; i < 6; i++)
    {
        if (PlaneDist(planes[i], c) > BoxReach(planes[i], h))
        {
            return 1;
        }
    }
    return 0;
}

u32 xModelCullSingle(xModelInstance* model)
{
    if (BoxEnable && model->BoneCount > 0)
    {
        if (xModelBoxCull(&model->animBound))
        {
            return 1;
        }
        // Done on the visible path alone, so a culled model does not get its world bound set here.
        iModelSetWorldBoundFromBox(model->Data, &model->animBound);
        return 0;
    }
    xSphere s;
    return xModelSphereCull(iModelWorldBoundSphere(model->Data, &model->Mat[0], &s));
}

// Tests one volume for the whole group: the combined animated box when there is one and BoxEnable
// is set, else the bounding sphere of this model. A model without a matrix or Data counts as
// visible.
u32 xModelCullGroup(xModelInstance* model)
{
    if (!model || !model->Mat)
    {
        return 0;
    }
    if (BoxEnable && model->BoneCount > 0 && model->combinedAnimBound)
    {
        return Empty(model->combinedAnimBound) ? 1 : xModelBoxCull(model->combinedAnimBound);
    }
    xSphere s;
    return model->Data ? xModelSphereCull(iModelWorldBoundSphere(model->Data, &model->Mat[0], &s)) : 0;
}

// The shadow flag needs a single plane with both the sphere and the same sphere moved to p beyond
// it, because then everything between the two is outside as well. If different planes reject them,
// the shadow may still cross the view. The loop therefore goes on after the first hit. With radius
// 2, a plane at distance 5 from the centre and 1 from p culls the model but not the shadow.
u32 xModelSphereCullPlusShadow(const xSphere* sphere, const xVec3& p, s32* shadowCulled)
{
    const RwFrustumPlane* planes = Planes();
    s32 shadow = 0;
    u32 culled = 0;
    for (s32 i = 0; planes && i < 6; i++)
    {
        if (PlaneDist(planes[i], sphere->center) > sphere->r)
        {
            culled = 1;
            if (PlaneDist(planes[i], p) > sphere->r)
            {
                shadow = 1;
            }
        }
    }
    if (shadowCulled)
    {
        *shadowCulled = culled ? shadow : 0;
    }
    return culled;
}

u32 xModelBoxCullPlusShadow(const xBox* box, const xVec3& p, s32* shadowCulled)
{
    if (Empty(box))
    {
        return 1;
    }
    xVec3 c, h;
    BoxCentre(box, c, h);
    const RwFrustumPlane* planes = Planes();
    s32 shadow = 0;
    u32 culled = 0;
    for (s32 i = 0; planes && i < 6; i++)
    {
        // The same reach serves for the box at its own centre and for the box moved to p.
        const f32 r = BoxReach(planes[i], h);
        if (PlaneDist(planes[i], c) > r)
        {
            culled = 1;
            if (PlaneDist(planes[i], p) > r)
            {
                shadow = 1;
            }
        }
    }
    if (shadowCulled)
    {
        *shadowCulled = culled ? shadow : 0;
    }
    return culled;
}

u32 xModelCullGroupPlusShadow(xModelInstance* model, f32 drop, s32* shadowCulled)
{
    if (!model || !model->Mat)
    {
        if (shadowCulled)
        {
            *shadowCulled = 0;
        }
        return 0;
    }
    if (BoxEnable && model->BoneCount > 0 && model->combinedAnimBound)
    {
        const xBox* b = model->combinedAnimBound;
        xVec3 c, h;
        BoxCentre(b, c, h);
        // The far end of the shadow, straight below the box centre. With the root at y = 2, a half
        // height of 1 and a drop of 10 it lies at y = -7.
        const xVec3 p{c.x, model->Mat[0].pos.y + h.y - drop, c.z};
        return xModelBoxCullPlusShadow(b, p, shadowCulled);
    }
    xSphere s;
    if (!model->Data)
    {
        if (shadowCulled)
        {
            *shadowCulled = 0;
        }
        return 0;
    }
    iModelWorldBoundSphere(model->Data, &model->Mat[0], &s);
    const xVec3 p{model->Mat[0].pos.x, model->Mat[0].pos.y - 10.0f, model->Mat[0].pos.z};
    return xModelSphereCullPlusShadow(&s, p, shadowCulled);
}

void xModelRenderSingle(xModelInstance* model)
{
    if (!model || !model->Data || !model->Mat)
    {
        return;
    }
    if (xModelRenderLogEnabled())
    {
        xModelRenderLogSetEntity(model->Object);
    }
    if (!(model->Flags & ModelInstance_Render) || (model->Flags & ModelInstance_Hide))
    {
        return;
    }
    // Scaling is done in place on the root matrix, so the copy is needed to undo it. It comes
    // before the cull so that the sphere is worked out from the scaled matrix.
    const xMat4x3 saved = model->Mat[0];
    // Zero in Scale[0] means no scaling at all; the other two factors are then ignored.
    if (model->Scale[0] != 0.0f)
    {
        xVec3SMulBy(&model->Mat[0].right, model->Scale[0]);
        xVec3SMulBy(&model->Mat[0].up, model->Scale[1]);
        xVec3SMulBy(&model->Mat[0].at, model->Scale[2]);
    }
    if (!xModelCullSingle(model))
    {
        xLightKit_Enable(*model, xglobals ? xglobals->currWorld : nullptr);
        bool changed = false;
        if (model->RedMultiplier != 1.0f || model->GreenMultiplier != 1.0f || model->BlueMultiplier != 1.0f)
        {
            xModelMaterialMul(model, model->RedMultiplier, model->GreenMultiplier, model->BlueMultiplier);
            changed = true;
        }
        // The fraction is cut off: an Alpha of 0.5 gives 127. An Alpha of 1 gives 255, which
        // leaves the material alone.
        const u8 alpha = u8(s32(255.0f * model->Alpha) & 0xFF);
        if (alpha != 255)
        {
            xModelSetMaterialAlpha(model, alpha);
            changed = true;
        }
        if (model->Flags & ModelInstance_Morph)
        {
            // The player's morph layers draw their sequences' models.
            xAnimPlayMorphRender(model->Anim, model->Mat);
        }
        else if (model->Flags & ModelInstance_Wireframe)
        {
            iModelDrawWire(model->Data, model->Mat, xColor_tag{255, 255, 255, 255});
        }
        else
        {
            xLightAddLocal(model);
            iModelRender(model->Data, model->Mat);
            xLightRemoveLocal(model);
        }
        // Takes the tint and alpha off the material again after the draw; skipped when neither was
        // applied.
        if (changed)
        {
            xModelResetMaterial(model);
        }
    }
    model->Mat[0] = saved;
}

void xModelRender(xModelInstance* model)
{
    for (xModelInstance* m = model; m; m = m->Next)
    {
        // While the buckets collect, they draw the instance later.
        if (xModelBucketEnabled)
        {
            xModelBucket_Add(m, false);
        }
        else
        {
            xModelRenderSingle(m);
        }
    }
}

// Builds a root matrix that makes the current 3-D camera show the model at the rectangle. The
// factors apply in the order scale, model matrix, look rotation, fit to the rectangle, camera to
// world. The const model's root matrix is overwritten for the draw and then restored.
void xModelRender2D(const xModelInstance& cmodel, const xVec4& rect, const xVec3& target, const xVec3& eye)
{
    xModelInstance& model = const_cast<xModelInstance&>(cmodel);
    const f32 x = rect.x, y = rect.y, w = rect.z, h = rect.w;
    // Drops empty rectangles and those wholly off the screen's 0 to 1 range.
    if (w <= 0.0f || h <= 0.0f || x + w < 0.0f || x > 1.0f || y + h < 0.0f || y > 1.0f || !model.Data || !model.Mat)
    {
        return;
    }
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (!cam)
    {
        return;
    }
    xMat4x3 look;
    std::memset(&look, 0, sizeof(look));
    const f32 dist = xMat3x3LookAt(&look, &eye, &target);
    xMat4x3 R;
    std::memset(&R, 0, sizeof(R));
    // The transpose of a pure rotation is its inverse, so R turns world space into the look frame;
    // its position then puts the world origin dist ahead of the camera.
    xMat3x3Transpose(&R, &look);
    R.pos = xVec3{0, 0, dist};
    const RwV2d* vw = RwCameraGetViewWindow(cam);
    xMat4x3 P;
    std::memset(&P, 0, sizeof(P));
    P.right.x = 2.0f * vw->x * w;
    P.up.y = 2.0f * vw->x * w;
    // The at row adds an offset that grows with depth, which the perspective divide turns into a
    // constant shift on screen. With x = 0.25 and w = 0.5 the horizontal term is 0.5 + 0.5 - 1 =
    // 0, so the model stays centred.
    P.at = xVec3{-vw->x * (2.0f * x + w - 1.0f), -vw->y * (2.0f * y + h - 1.0f), 1.0f};
    const xMat4x3* camWorld = reinterpret_cast<const xMat4x3*>(RwFrameGetLTM(RwCameraGetFrame(cam)));
    xMat4x3 RP, RPC, M;
    xMat4x3Mul(&RP, &R, &P);
    xMat4x3Mul(&RPC, &RP, camWorld);
    xMat4x3Mul(&M, &model.Mat[0], &RPC);
    xMat4x3 S;
    std::memset(&S, 0, sizeof(S));
    S.right.x = S.up.y = S.at.z = 1.0f;
    if (model.Scale[0] != 0.0f)
    {
        xASSERTMSG(std::fabs(model.Scale[1]) > 1e-5f && std::fabs(model.Scale[2]) > 1e-5f,
                   "Scales cannot be equal to 0 for HUD elements");
        S.right.x = model.Scale[0];
        S.up.y = model.Scale[1];
        S.at.z = model.Scale[2];
    }
    const xMat4x3 saved = model.Mat[0];
    xMat4x3Mul(&model.Mat[0], &S, &M);
    iModelRender(model.Data, model.Mat);
    model.Mat[0] = saved;
}

// Bone 0 and indices above BoneCount give the root matrix; other bones are carried from root space
// to world space by Mat[0].
void xModelGetBoneMat(xMat4x3& out, const xModelInstance& model, u32 bone)
{
    xASSERTMSG(model.Mat, "model->Mat");
    if (bone == 0 || bone > model.BoneCount)
    {
        out = model.Mat[0];
        return;
    }
    xMat4x3Mul(&out, &model.Mat[bone], &model.Mat[0]);
}

void xModelGetBoneLocation(xVec3& out, const xModelInstance& model, u32 bone)
{
    xASSERTMSG(bone <= model.BoneCount, "index <= model.BoneCount");
    if (bone == 0 || bone > model.BoneCount)
    {
        out = model.Mat[0].pos;
        return;
    }
    // Transforms the bone's origin alone, which gives the position of xModelGetBoneMat without a
    // full matrix product.
    xMat4x3ToWorld(&out, &model.Mat[0], &model.Mat[bone].pos);
}
