#include "zLightning.h"

void zLightningInit()
{
}

void zLightningUpdate(f32)
{
}

void zLightningRender()
{
}

void zLightningReset()
{
}

zLightning* zLightningAdd(_tagLightningAdd*)
{
    return nullptr;
}

void zLightningModifyEndpoints(zLightning*, xVec3*, xVec3*)
{
}

void zLightningKill(zLightning*)
{
}
