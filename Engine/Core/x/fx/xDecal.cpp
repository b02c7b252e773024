#include "xDecal.h"

void xDecalInit()
{
}

void xDecalUpdate(f32)
{
}

void xDecal::scene_enter()
{
}

void xDecal::scene_exit()
{
}

void xDecal::update(f32)
{
}

void xDecal::render_all()
{
}

namespace xDecal
{
void reset()
{
}
} // namespace xDecal
