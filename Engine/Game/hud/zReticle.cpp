#include "zReticle.h"

void zReticle_Update(f32)
{
}

void zReticle_Init()
{
}

void zReticle_Render()
{
}

f32 zReticle_RotateSwirl(f32 angle, f32)
{
    return angle;
}

xColor_tag zReticle_GetSwirlColor()
{
    return xColor_tag{255, 255, 255, 255};
}

xColor_tag zReticle_GetLetterColor()
{
    return xColor_tag{255, 255, 255, 255};
}

void zReticle_RenderSwirl(const xMat4x3&, f32, xColor_tag, xColor_tag)
{
}

void zReticle_RenderLetter(const xMat4x3&, xColor_tag)
{
}
