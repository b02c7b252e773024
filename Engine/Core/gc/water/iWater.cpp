#include "iWater.h"

u8 gGCwaterDisable = 0;

void iWaterSceneEnter(RpWorld*)
{
}

void iWaterSceneExit()
{
}

void iWaterUpdate(f32)
{
}

void iWaterBumpGen()
{
}

void iWaterReset()
{
}
