#include "zSpark.h"

void zSparkSceneEnter()
{
}

void zSparkSceneExit()
{
}

void zSparkEmitter::Update(xBase*, f32)
{
}

void zSparkEmitter::EmitOnce(xBase*, xEnt*)
{
}
