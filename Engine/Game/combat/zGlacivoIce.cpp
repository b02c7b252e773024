#include "zGlacivoIce.h"

void zGlacivoIceSceneEnter()
{
}

void zGlacivoIceSceneExit()
{
}

void zGlacivoIceUpdate(f32)
{
}

void zGlacivoIceRender()
{
}
