#include "zShrapnel.h"

void zShrapnel_GameInit()
{
}

void zShrapnel_SceneInit(zScene*)
{
}

void zShrapnel_Update(f32)
{
}

void zShrapnel_Render()
{
}

void zShrapnel_Reset()
{
}
