#include "zFX.h"

void zFX_SceneEnter(RpWorld*)
{
}

void zFXUpdate(f32)
{
}

void zFX_SceneExit(RpWorld*)
{
}

void zFXModelRender()
{
}

void zFXPostModelRender()
{
}

void zFXScreenRender()
{
}

void zFX::light_dust::setup()
{
}

void zFX_SceneReset()
{
}
