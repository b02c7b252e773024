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

void xDecal::emit(const emit_context&, const xMat4x3&, u32)
{
}

void xDecal::sphere_emit(const emit_context&, const xVec3&, f32, u32)
{
}
