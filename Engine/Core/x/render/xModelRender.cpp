#include "xModelRender.h"

#include "xMath3.h"
#include "xModel.h"

void xModelRender(xModelInstance*)
{
}

u32 xModelCullGroup(xModelInstance*)
{
    return 0;
}

u32 xModelCullGroupPlusShadow(xModelInstance*, f32, s32* shadowOutside)
{
    if (shadowOutside)
    {
        *shadowOutside = 0;
    }
    return 0;
}

void xModelGetBoneMat(xMat4x3& out, const xModelInstance& model, u32 bone)
{
    // The matrix array holds the root first, then the bones.
    out = model.Mat[bone <= model.BoneCount ? bone : 0];
}

void xModelGetBoneLocation(xVec3& out, const xModelInstance& model, u32 bone)
{
    xMat4x3 m;
    xModelGetBoneMat(m, model, bone);
    out = m.pos;
}
