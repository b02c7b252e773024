#include "zLaserBeam.h"

void zLaserBeam::scene_enter()
{
}

void zLaserBeam::scene_exit()
{
}

void zLaserBeam::setup_all()
{
}

void zLaserBeam::update_all(f32)
{
}

void zLaserBeam::render_all()
{
}

namespace zLaserBeam
{
void reset_all()
{
}
} // namespace zLaserBeam
