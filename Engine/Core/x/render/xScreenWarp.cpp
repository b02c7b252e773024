#include "xScreenWarp.h"

namespace xScreenWarp
{
void pre_render()
{
}
} // namespace xScreenWarp

void xScreenWarp::scene_enter()
{
}

void xScreenWarp::scene_exit()
{
}

void xScreenWarp::update(f32)
{
}

void xScreenWarp::render(RwCamera*)
{
}

namespace xScreenWarp
{
void reset()
{
}
} // namespace xScreenWarp
