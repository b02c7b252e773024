#ifndef XSPACEPARTITIONTREE2D_H
#define XSPACEPARTITIONTREE2D_H

// Two-dimensional space partition over the ground plane (world x and z,
// called x and y here): users file rectangles of their objects and ask which
// objects lie in an area. The tree lays a grid of square top cells over its
// area at creation, as its users expect (the area grows so that the cells
// are square); the cells are not yet subdivided into quadtrees, so queries
// test every live entry's rectangle. All storage comes from one allocation
// at creation; inserting, erasing and querying never allocate.

#include "xTypes.h"
#include "xVec2.h"

class xSpacePartitionTree2D
{
public:
    static constexpr s32 MAX_DEPTH = 8;

    struct entry_data
    {
        void* value; // the user's object
        s32 type;    // the user's kind, -1 while free
        f32 x0, y0, x1, y1;
        entry_data* next_free_entry;
    };

    // Builds the tree over the rectangle (x0, y0)..(x1, y1) with top cells
    // near `grid_cell_size` wide and cells down to `min_width`, with room for
    // `capacity` entries, then clears it.
    void create(f32 x0, f32 y0, f32 x1, f32 y1, f32 min_width, f32 grid_cell_size, s32 capacity);
    // Empties the tree: every entry back to the free list.
    void clear();

    // Files the rectangle; null when no entry is free (reported).
    entry_data* insert(void* value, s32 type, f32 x0, f32 y0, f32 x1, f32 y1);
    // Files the square centre ± radius.
    entry_data* insert(void* value, s32 type, f32 x, f32 y, f32 radius);
    void move(entry_data* e, f32 x, f32 y, f32 radius);
    void erase(entry_data* e);
    bool full() const;

    // Writes up to `size` entries overlapping the rectangle (or the circle's
    // square) into `out` and returns how many it wrote.
    s32 intersect_rect(entry_data** out, s32 size, f32 x0, f32 y0, f32 x1, f32 y1);
    s32 intersect_circle(entry_data** out, s32 size, f32 x, f32 y, f32 radius);

    // Development display of the tree; nothing to show yet.
    void debug_update(f32 dt);

    // The area as grown at creation, and the grid over it.
    xVec2 origin = {0.0f, 0.0f};
    xVec2 size = {0.0f, 0.0f};
    f32 cell_size[MAX_DEPTH + 1] = {};
    s32 max_depth = 0;
    s32 grid_size_x = 0;
    s32 grid_size_y = 0;

    entry_data* entry_buffer = nullptr;
    s32 entry_buffer_size = 0;
    entry_data* free_entries = nullptr;
};

#endif
