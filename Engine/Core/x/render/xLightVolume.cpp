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

namespace xLightVolume
{
void reset_all()
{
}
} // namespace xLightVolume
