#include "xFog.h"

void xFogClearFog()
{
}

void xFogUpdate(xBase*, xScene*, f32)
{
}
