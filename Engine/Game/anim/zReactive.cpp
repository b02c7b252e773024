#include "zReactive.h"

void zReactiveSceneEnter()
{
}

void zReactiveUpdate(f32)
{
}

void zReactiveRender()
{
}
