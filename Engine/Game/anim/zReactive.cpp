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

void zReactiveReset()
{
}

bool zReactiveIsReactive(const xEnt*)
{
    return false;
}

void zReactiveDamage(xEnt*, zHitSource, f32)
{
}
