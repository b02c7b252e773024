#include "xSkyDome.h"

void xSkyDome_Setup()
{
}

void xSkyDome_Render()
{
}
