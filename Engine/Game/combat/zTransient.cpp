#include "zTransient.h"

#include "xEnt.h"
#include "zExplosion.h"
#include "xTransient.h"

// The scene's registry of transient objects lives with the scene: built over
// the box around all entities at scene enter, emptied at reset.
void zTransient::scene_enter()
{
    const xBox* world = xEntGetAllEntsBox();
    if (world != nullptr)
    {
        xTransient::scene_enter(*world);
    }
    zExplosion::scene_enter();
}

void zTransient::scene_exit()
{
    zExplosion::scene_exit();
    xTransient::scene_exit();
}

void zTransient::setup()
{
}

void zTransient::update(f32 dt)
{
    zExplosion::update(dt);
    xTransient::debug_update(dt);
}

void zTransient::render()
{
    zExplosion::render();
    xTransient::debug_render();
}

namespace zTransient
{
void reset()
{
    xTransient::reset();
    zExplosion::reset();
}
} // namespace zTransient

s32 zTransient::check_damage(damage_result*, const xBox&, s32, u32, u32)
{
    return 0;
}
