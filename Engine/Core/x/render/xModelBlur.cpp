#include "xModelBlur.h"

namespace xModelBlur
{
void update_all(f32)
{
}
} // namespace xModelBlur

void xModelBlur::scene_enter()
{
}

void xModelBlur::scene_exit()
{
}

void xModelBlur::render_all()
{
}

namespace xModelBlur
{
void reset_all()
{
}
} // namespace xModelBlur
