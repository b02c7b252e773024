#include "zFXRibbon.h"

void zFXRibbonPoolInit(u32)
{
}

void zFXRibbonPool_SceneReset()
{
}
