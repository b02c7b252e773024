#include "zGrass.h"

namespace zGrass
{
void pre_render()
{
}
} // namespace zGrass

void zGrass::scene_enter()
{
}

void zGrass::scene_exit()
{
}

void zGrass::setup()
{
}

void zGrass::update(f32)
{
}

void zGrass::render()
{
}

namespace zGrass
{
void reset()
{
}
} // namespace zGrass
