#include "zSmashRing.h"

void zSmashRingSceneEnter()
{
}

void zSmashRingSceneExit()
{
}

void zSmashRingUpdate(f32)
{
}

void zSmashRingRender()
{
}

void zSmashRingReset()
{
}
