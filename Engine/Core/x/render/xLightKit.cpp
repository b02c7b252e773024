#include "xLightKit.h"

void xLightKit_Destroy(xLightKit*) {}

void xLightKit_Prepare(void*)
{
}

void xLightKit_Enable(xLightKit*, RpWorld*)
{
}
