/*
 * Both functions are empty, so calling them has no effect.
 */
#include "zFire.h"

namespace zFire
{
void pre_render()
{
}

void emit_sphere(const spawn_data&, const xVec3&, f32)
{
}
} // namespace zFire
