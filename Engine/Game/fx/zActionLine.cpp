#include "zActionLine.h"

void zActionLineInit()
{
}

void zActionLineUpdate(f32)
{
}

void zActionLineRender()
{
}
