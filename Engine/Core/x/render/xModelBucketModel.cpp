#include "xModelBucketModel.h"

#include "RpClump.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "xMath3.h"
#include "xModel.h"

void xModelRenderSingle(xModelInstance* minst)
{
    if (minst && minst->Data)
    {
        RpAtomicRender(minst->Data);
    }
}

u32 xModelCullSingle(xModelInstance*)
{
    return 0;
}

xModelBucketFadeInfo xModelBucketInstanceFade(const xModelInstance*)
{
    return {1e38f, 1e38f, 0.0f};
}

void xModelBucketViewMatrix(xVec3& pos, xVec3& at)
{
    pos = {0.0f, 0.0f, 0.0f};
    at = {0.0f, 0.0f, 1.0f};
    RwCamera* cam = RwCameraGetCurrentCamera();
    RwFrame* frame = cam ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = frame ? RwFrameGetLTM(frame) : nullptr;
    if (m)
    {
        pos = {m->pos.x, m->pos.y, m->pos.z};
        at = {m->at.x, m->at.y, m->at.z};
    }
}
