/*
 * Reads what the model buckets need from the engine: an instance's fade settings and the current
 * camera's world position and forward axis.
 */
#include "xModelBucketModel.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "xMath3.h"
#include "xModel.h"

xModelBucketFadeInfo xModelBucketInstanceFade(const xModelInstance* minst)
{
    return {minst->FadeStart, minst->FadeEnd, f32(minst->sortBias)};
}

void xModelBucketViewMatrix(xVec3& pos, xVec3& at)
{
    // These defaults stay when there is no camera, frame or matrix.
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
