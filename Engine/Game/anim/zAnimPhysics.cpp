/*
 * Consumes the root motion held by a model's first animation single and adds it to an entity
 * frame. Yaw goes in before the displacement, so the move is rotated by the already turned matrix.
 */
#include "zAnimPhysics.h"

#include "xAnim.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"

bool zAnimApplyPhysics(xModelInstance* model, xEntFrame* frame, xVec3* moved)
{
    if (!model || !model->Anim || !model->Anim->Single || !frame)
    {
        return false;
    }
    xAnimSingle* s = &model->Anim->Single[0];
    if (!(s->SingleFlags & AnimSingle_PhysValid))
    {
        return false;
    }
    if (s->State && s->State->Data && (s->State->Data->FileFlags & 0x100000))
    {
        frame->vel.y = 0.0f;
    }
    if (s->YawDisp != 0.0f)
    {
        xMat3x3 r;
        xMat3x3RotY(&r, s->YawDisp);
        xMat3x3 m;
        xMat3x3Mul(&m, &r, &frame->mat);
        static_cast<xMat3x3&>(frame->mat) = m;
    }
    xVec3 d;
    xMat3x3RMulVec(&d, &frame->mat, &s->PhysDisp);
    frame->dpos += d;
    // With the flag cleared too, a second call returns false until new motion is marked valid.
    s->PhysDisp = {0.0f, 0.0f, 0.0f};
    s->YawDisp = 0.0f;
    s->SingleFlags &= ~AnimSingle_PhysValid;
    if (moved != nullptr)
    {
        *moved = d;
    }
    return true;
}
