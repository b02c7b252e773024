#include "xPTankPool.h"

void xPTankPoolSceneEnter()
{
}

void xPTankPoolSceneExit()
{
}

void xPTankPoolRender()
{
}
