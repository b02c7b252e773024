#ifndef XTRANSIENT_H
#define XTRANSIENT_H

// The registry of short-lived scene objects (explosions, fires, flame
// emitters, transient models): one 2-D partition tree over the scene's
// ground plane in which they file themselves, find each other and are
// found by area queries. This module only ties the tree's life to the
// scene; the objects add, move, remove and query their own entries through
// the tree.

#include "xSpacePartitionTree2D.h"
#include "xTypes.h"

struct xBox;

struct xTransient
{
    // Valid from one scene enter to the next; not to be used after a scene
    // exit until the next scene enter.
    static xSpacePartitionTree2D space_tree;

    // Room kept around the world box, and the tree's make-up.
    static constexpr f32 WORLD_MARGIN = 5.0f;
    static constexpr f32 MIN_CELL_SIZE = 0.5f;
    static constexpr f32 TOP_CELL_SIZE = 5.0f;
    static constexpr s32 MAX_ENTRIES = 500;

    // Builds the tree over the world box's x and z, with the margin on
    // every side (replacing the previous scene's tree).
    static void scene_enter(const xBox& world);
    // The tree's storage goes with the scene's memory level.
    static void scene_exit();
    // Removes every entry.
    static void reset();
    static void debug_update(f32 dt);
    static void debug_render();
};

#endif
