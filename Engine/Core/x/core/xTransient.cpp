#include "xTransient.h"

#include "xMath3.h"

xSpacePartitionTree2D xTransient::space_tree;

void xTransient::scene_enter(const xBox& world)
{
    space_tree.create(world.lower.x - WORLD_MARGIN, world.lower.z - WORLD_MARGIN, world.upper.x + WORLD_MARGIN,
                      world.upper.z + WORLD_MARGIN, MIN_CELL_SIZE, TOP_CELL_SIZE, MAX_ENTRIES);
}

// The tree's storage goes with the scene's heap level: forget it, so that
// nothing reads it between scenes.
void xTransient::scene_exit()
{
    space_tree = xSpacePartitionTree2D{};
}

void xTransient::reset()
{
    space_tree.clear();
}

void xTransient::debug_update(f32 dt)
{
#ifdef X_DEBUG
    space_tree.debug_update(dt);
#else
    (void)dt;
#endif
}

void xTransient::debug_render()
{
}
