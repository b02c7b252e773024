#include "zSpotlight.h"

void zSpotlight::scene_enter()
{
}

void zSpotlight::scene_exit()
{
}

void zSpotlight::setup_all()
{
}

void zSpotlight::update_all(f32)
{
}

void zSpotlight::early_render()
{
}

void zSpotlight::render_all()
{
}

namespace zSpotlight
{
void reset_all()
{
}
} // namespace zSpotlight
