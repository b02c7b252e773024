#include "zDust.h"

void zDustSceneEnter()
{
}

void zDustUpdate(f32)
{
}

void zDustRender()
{
}

void zDustReset()
{
}
