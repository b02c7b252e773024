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
