#include "xLight.h"

void xLightSceneInit()
{
}

void xLightSceneExit()
{
}

void xLightResolveLinks()
{
}

void xLightUpdateAll(f32)
{
}

void xLightAddLocalEnv(xEnv*)
{
}

void xLightRemoveLocalEnv(xEnv*)
{
}

void xLightPrepLocal()
{
}

void xLightRenderAll()
{
}

void xLightDebugRender()
{
}

void xLightSceneReset()
{
}
