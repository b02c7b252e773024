#include "xLightVolume.h"

void xLightVolume::scene_enter()
{
}

void xLightVolume::scene_exit()
{
}

void xLightVolume::render_all()
{
}
