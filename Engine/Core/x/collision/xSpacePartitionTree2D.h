#ifndef XSPACEPARTITIONTREE2D_H
#define XSPACEPARTITIONTREE2D_H

// Two-dimensional space partition over the ground plane (world x and z,
// called x and y here): users file rectangles of their objects and ask which
// objects lie in an area. A coarse grid of square top cells covers the area
// (grown at creation so that the cells are square); each top cell is the
// root of a quadtree split on demand. An object lives in the cells of the
// one depth whose cells are at least as large as it, at most four cells.
// Cells, list nodes and entries are addressed by 16-bit pool indices and all
// come from pools allocated at creation: inserting, erasing and querying
// never allocate.
//
// Queries report every entry whose cells meet the query area, each at most
// once (search stamps); that is a superset of the objects really inside, so
// callers test the true shape themselves. A callback returning false ends
// the whole query.

#include "xTypes.h"
#include "xVec2.h"

class xSpacePartitionTree2D
{
public:
    static constexpr s32 MAX_DEPTH = 8;
    static constexpr s32 MAX_OWNERS = 4;
    static constexpr u16 INVALID_INDEX = 0xFFFF;
    // Largest capacity whose pools stay addressable by 16-bit indices.
    static constexpr s32 MAX_CAPACITY = (0xFFFF - 16 * 16) / 4;

    struct cell
    {
        u16 parent;   // parent cell, INVALID_INDEX for a top cell; next free group while free
        u16 children; // first of the four children, or INVALID_INDEX
        u16 entries;  // first node of the entry list, or INVALID_INDEX
        u8 cid;       // bit 0: upper half in x, bit 1: upper half in y
        u8 level;     // max_depth for a top cell, one less per depth
        u16 xcode;    // position inside the top cell in units of 2^-max_depth
        u16 ycode;
    };

    struct entry_data
    {
        union
        {
            void* value; // the user's object
            entry_data* next_free_entry;
        };
        s32 type;       // the user's kind, -1 while free
        u16 searchid;   // stamp of the last query that reported it
        u16 owner_size; // cells holding it
        u16 owner[MAX_OWNERS];
    };

    struct entry_node
    {
        u16 next; // next node of the list (or of the free list)
        u16 entry;
    };

    typedef bool (*callback_type)(entry_data* e, void* context);

    // Builds the tree over the rectangle (x0, y0)..(x1, y1) with top cells
    // near `grid_cell_size` wide and cells down to `min_width`, with room for
    // `capacity` entries, then clears it.
    void create(f32 x0, f32 y0, f32 x1, f32 y1, f32 min_width, f32 grid_cell_size, s32 capacity);
    // Empties the tree: every entry, node and child cell back to its pool.
    void clear();

    // Files the rectangle; null when no entry is free (reported).
    entry_data* insert(void* value, s32 type, f32 x0, f32 y0, f32 x1, f32 y1);
    // Files the square centre ± radius.
    entry_data* insert(void* value, s32 type, f32 x, f32 y, f32 radius);
    // Files the entry again as the square centre ± radius (same entry).
    void move(entry_data* e, f32 x, f32 y, f32 radius);
    void erase(entry_data* e);
    // True when one more insert might not fit.
    bool full() const;

    bool intersect_rect(f32 x0, f32 y0, f32 x1, f32 y1, callback_type cb, void* context);
    bool intersect_point(f32 x, f32 y, callback_type cb, void* context);
    bool intersect_line(f32 x0, f32 y0, f32 x1, f32 y1, callback_type cb, void* context);

    // Writes up to `size` entries meeting the rectangle (or the circle's
    // square) into `out` and returns how many it wrote.
    s32 intersect_rect(entry_data** out, s32 size, f32 x0, f32 y0, f32 x1, f32 y1);
    s32 intersect_circle(entry_data** out, s32 size, f32 x, f32 y, f32 radius);

    // Callable forms: `f(entry_data*)` returns false to stop.
    template <class F>
    void intersect_rect(f32 x0, f32 y0, f32 x1, f32 y1, F f)
    {
        intersect_rect(x0, y0, x1, y1, &call<F>, &f);
    }
    template <class F>
    void intersect_circle(f32 x, f32 y, f32 radius, F f)
    {
        intersect_rect(x - radius, y - radius, x + radius, y + radius, &call<F>, &f);
    }
    template <class F>
    void intersect_point(f32 x, f32 y, F f)
    {
        intersect_point(x, y, &call<F>, &f);
    }
    template <class F>
    void intersect_line(f32 x0, f32 y0, f32 x1, f32 y1, F f)
    {
        intersect_line(x0, y0, x1, y1, &call<F>, &f);
    }

    // Every entry's stamp back to 0, the running stamp to 1.
    void reset_searchid();

    // Development test casts from the first player, drawn as boxes.
    void debug_update(f32 dt);
    // Checks every invariant of the pools and cells (development build).
    void debug_validate();

    s32 total_cells_used = 0;
    xVec2 origin = {0.0f, 0.0f};
    xVec2 size = {0.0f, 0.0f};
    f32 cell_size[MAX_DEPTH + 1] = {};
    f32 cell_isize[MAX_DEPTH + 1] = {};
    f32 cell_frac[MAX_DEPTH + 1] = {};
    s32 max_depth = 0;
    f32 ilogdepth = 0.0f;
    s32 grid_size_x = 0;
    s32 grid_shift_x = 0;
    s32 grid_mask_x = 0;
    s32 grid_size_y = 0;
    s32 grid_shift_y = 0;
    s32 grid_mask_y = 0;
    u16 current_searchid = 0;

    entry_data* free_entries = nullptr;
    u16 free_nodes = INVALID_INDEX;
    u16 free_cells = INVALID_INDEX;
    s32 free_cells_size = 0;
    s32 safety_free_cells_size = 0;

    cell* grid = nullptr;
    entry_data* entry_buffer = nullptr;
    s32 entry_buffer_size = 0;
    entry_node* node_buffer = nullptr;
    s32 node_buffer_size = 0;
    cell* cell_buffer = nullptr;
    s32 cell_buffer_size = 0;

private:
    template <class F>
    static bool call(entry_data* e, void* context)
    {
        return (*static_cast<F*>(context))(e);
    }

    void insert_internal(entry_data* e, f32 x0, f32 y0, f32 x1, f32 y1, f32 width);
    void insert_cell(entry_data* e, u16 c, f32 bx0, f32 by0, f32 bx1, f32 by1, s32 level, f32 x0, f32 y0, f32 x1,
                     f32 y1);
    void split(u16 c);
    void erase_internal(entry_data* e);
    void prune(u16 c);
    u16 index_of(const entry_data* e) const;

    bool report(const cell& c, callback_type cb, void* context);
    bool search_rect(u16 c, s32 cx0, s32 cy0, s32 cx1, s32 cy1, callback_type cb, void* context);
    bool search_line(u16 c, f32 tx0, f32 ty0, f32 tx1, f32 ty1, s32 mirror, callback_type cb, void* context);
    u16 next_searchid();
    void visit(const cell& c);
};

#endif
