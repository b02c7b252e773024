#include "zTransient.h"

void zTransient::scene_enter()
{
}

void zTransient::scene_exit()
{
}

void zTransient::setup()
{
}

void zTransient::update(f32)
{
}

void zTransient::render()
{
}

namespace zTransient
{
void reset()
{
}
} // namespace zTransient
