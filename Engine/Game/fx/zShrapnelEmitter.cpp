#include "zShrapnelEmitter.h"

void zShrapnelEmitterSceneEnter()
{
}

void zShrapnelEmitterSceneExit()
{
}

void zShrapnelEmitterUpdate(f32)
{
}

void zShrapnelEmitterRender()
{
}

void zShrapnelEmitterReset()
{
}
