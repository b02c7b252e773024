#include "xModelWarp.h"

void xModelWarpSceneEnter()
{
}

void xModelWarpSceneExit()
{
}
