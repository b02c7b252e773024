#include "zCameraTweak.h"

void zCameraTweakGlobal_Init()
{
}

void zCameraTweakGlobal_Reset()
{
}

f32 zCameraTweakGlobal_GetPitch()
{
    return 0.0f;
}

f32 zCameraTweakGlobal_GetPivotHeight()
{
    return 0.0f;
}

f32 zCameraTweakGlobal_GetFOV()
{
    return 0.0f;
}
