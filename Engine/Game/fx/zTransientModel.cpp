#include "zTransientModel.h"

void zTransientModelSceneEnter()
{
}

void zTransientModelSceneExit()
{
}

void zTransientModelUpdate(f32)
{
}

void zTransientModelRender()
{
}

void zTransientModelReset()
{
}
