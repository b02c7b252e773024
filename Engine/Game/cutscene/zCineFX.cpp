#include "zCineFX.h"

void zCineFXStartup()
{
}

void zCineFXShutdown()
{
}

void zCineFXSceneSetup()
{
}
