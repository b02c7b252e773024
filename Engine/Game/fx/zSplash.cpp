#include "zSplash.h"

void zSplashStartup()
{
}

void zSplashSceneEnter()
{
}

void zSplashSceneExit()
{
}

void zSplashUpdate(f32)
{
}

void zSplashRender()
{
}
