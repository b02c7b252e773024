/*
 * Keeps entries, each a value with a type and a rectangle, in a grid of square top cells that are
 * roots of quadtrees, and answers rectangle, circle, point and line queries with the entries of
 * the cells touched. create must run first: it sizes the grid and allocates fixed pools of
 * entries, nodes and cells, which clear threads into free lists. An insert picks one depth from
 * the object's width and links the entry into each cell it meets there, splitting on the way down;
 * an erase unlinks it and gives empty groups of four back. Rectangle and line searches stamp
 * entries with a search number, so one linked in several cells is reported once. Results are
 * candidates by cell, so a caller that needs exact contact must test the geometry itself.
 */
#include "xSpacePartitionTree2D.h"

#include "xDebug.h"
#include "xMemMgr.h"

#ifdef X_DEBUG
#include "iDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xModel.h"
#include "zGameCalls.h"
#endif

#include <cmath>
#include <cstring>

namespace
{
typedef xSpacePartitionTree2D Tree;

// Number of halvings of the top-cell count along one axis: 0 to 4.
s32 GridShift(f32 extent, f32 cell)
{
    // A cell size of zero or less counts as one cell, which gives shift 0.
    const f32 q = cell > 0.0f ? extent / cell : 1.0f;
    const s32 n = q >= 16.0f ? 16 : (q > 0.0f ? s32(q) : 0);
    if (n >= 16)
    {
        return 4;
    }
    // The shift is the whole part of log2(n): an extent of 100 with cells of 30 gives n = 3 and
    // shift 1, so two columns rather than three.
    s32 shift = 0;
    for (s32 v = n; v > 1; v >>= 1)
    {
        shift++;
    }
    return shift;
}

s32 Clamp(s32 v, s32 lo, s32 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Truncates a coordinate in top-cell units to a column or row without
// overflowing on values far outside the grid.
s32 CellOf(f32 v, s32 n)
{
    // The negated test also catches NaN, which ends up in cell 0. A value such as -0.5 gives -1,
    // where a plain cast would truncate it to 0 and place it inside the grid.
    if (!(v >= 0.0f))
    {
        return v < 0.0f ? -1 : 0;
    }
    return v >= f32(n) ? n : s32(v);
}

// A coordinate local to a top cell as an integer code, clamped to the cell.
s32 CodeOf(f32 local, s32 scale)
{
    // With scale = 1 << max_depth the bits of the code, highest first, are the halves to take on
    // the way down. At scale 8, a local 0.7 gives 5.6 and so 5, binary 101: upper half, lower
    // quarter, upper eighth.
    const f32 v = local * f32(scale);
    if (!(v > 0.0f))
    {
        return 0;
    }
    return v >= f32(scale - 1) ? scale - 1 : s32(v);
}

// Shared by all trees: the warning appears once per run, not once per full array.
bool s_arrayFullReported = false;

// The context that the array form of intersect_rect hands to Collect: the caller's array, its
// room, and the number of entries written so far.
struct Collector
{
    Tree::entry_data** out;
    s32 size;
    s32 count;
};

// Returning false ends the whole search. The warning needs one entry more than fits; a search that
// finds exactly `size` entries fills the array silently.
bool Collect(Tree::entry_data* e, void* context)
{
    Collector& c = *static_cast<Collector*>(context);
    if (c.count >= c.size)
    {
        if (!s_arrayFullReported)
        {
            s_arrayFullReported = true;
            DBprintf(DBML_WARN,
                     "There are more than %d triggers around the player/enemy. Not all triggers will work!\n", c.size);
        }
        return false;
    }
    c.out[c.count++] = e;
    return true;
}

#ifdef X_DEBUG
// Development tweaks, shared by every tree.
struct DebugTweaks
{
    bool render_intersect = false;
    bool render_empty = false;
    // The three cast counts say how many times debug_update repeats each query; 0 turns that query
    // off.
    s32 cast_player_point = 0;
    s32 cast_player_sphere = 0;
    s32 cast_player_line = 0;
    f32 cast_line_length = 10.0f;
    bool validate = false;
    // Keeps a second create from adding the same tweaks again.
    bool registered = false;
};
DebugTweaks s_debug;
// Set while debug_update runs its casts: the cells they visit are drawn.
bool s_debugDrawing = false;
// World height at which the flat cells are drawn; debug_update sets it to the player's height.
f32 s_debugHeight = 0.0f;

void RegisterTweaks()
{
    if (s_debug.registered)
    {
        return;
    }
    s_debug.registered = true;
#define SPT_TWEAK(n) "Debugging Options|\x01Space Partition Tree|" n
    xDebugAddTweak(SPT_TWEAK("render_intersect"), &s_debug.render_intersect, nullptr, nullptr, 0);
    xDebugAddTweak(SPT_TWEAK("render_empty"), &s_debug.render_empty, nullptr, nullptr, 0);
    xDebugAddTweak(SPT_TWEAK("cast_player_point"), &s_debug.cast_player_point, 0, 1000, nullptr, nullptr, 0);
    xDebugAddTweak(SPT_TWEAK("cast_player_sphere"), &s_debug.cast_player_sphere, 0, 1000, nullptr, nullptr, 0);
    xDebugAddTweak(SPT_TWEAK("cast_player_line"), &s_debug.cast_player_line, 0, 1000, nullptr, nullptr, 0);
    xDebugAddTweak(SPT_TWEAK("cast_line_length"), &s_debug.cast_line_length, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak(SPT_TWEAK("validate"), &s_debug.validate, nullptr, nullptr, 0);
#undef SPT_TWEAK
}
#endif
} // namespace

// Each axis gets a power of two of top cells, so a top cell's index is gx + (gy << grid_shift_x)
// and the masks give the last column and row.
void xSpacePartitionTree2D::create(f32 x0, f32 y0, f32 x1, f32 y1, f32 min_width, f32 grid_cell_size, s32 capacity)
{
    origin = {x0, y0};
    size = {x1 - x0, y1 - y0};

    grid_shift_x = GridShift(size.x, grid_cell_size);
    grid_shift_y = GridShift(size.y, grid_cell_size);
    grid_size_x = 1 << grid_shift_x;
    grid_size_y = 1 << grid_shift_y;
    grid_mask_x = grid_size_x - 1;
    grid_mask_y = grid_size_y - 1;

    const f32 sx = size.x / f32(grid_size_x);
    const f32 sy = size.y / f32(grid_size_y);
    // Top cells are square, with the longer of the two sides, so the grid may reach past x1 or y1.
    // An area of 100 by 60 with grid_cell_size 25 gets 4 by 2 cells; the sides 25 and 30 give s0 =
    // 30 and a final size of 120 by 60.
    f32 s0 = sx > sy ? sx : sy;
    if (!(s0 > 0.0f))
    {
        s0 = 1.0f; // an empty area still gets cells of some size
    }
    cell_size[0] = s0;
    cell_isize[0] = 1.0f / s0;
    cell_frac[0] = 1.0f;
    size = {s0 * f32(grid_size_x), s0 * f32(grid_size_y)};

    xASSERT(min_width > 0.0f);
    // Without a usable min_width, or with one wider than a top cell, no cell is ever split and the
    // tree is a plain grid.
    if (!(min_width > 0.0f) || min_width > s0)
    {
        max_depth = 0;
    }
    else
    {
        // Truncating keeps the smallest cells at least about min_width wide: s0 = 30 and min_width
        // = 2 give log2(15) = 3.9, so depth 3 and cells of 3.75.
        const f32 depth = std::log2(s0 / min_width);
        max_depth = depth >= f32(MAX_DEPTH) ? MAX_DEPTH : s32(depth);
    }
    // Multiplying a natural logarithm by this gives minus log2, which insert_internal uses to turn
    // a width into a depth.
    ilogdepth = -1.0f / std::log(2.0f);
    // The tables are indexed by depth, 0 being a top cell: world side, its inverse, and the side
    // as a fraction of a top cell (1, 0.5, 0.25 and so on).
    for (s32 d = 1; d <= max_depth; d++)
    {
        cell_size[d] = cell_size[d - 1] * 0.5f;
        cell_isize[d] = cell_isize[d - 1] * 2.0f;
        cell_frac[d] = cell_frac[d - 1] * 0.5f;
    }
    for (s32 d = max_depth + 1; d <= MAX_DEPTH; d++)
    {
        cell_size[d] = cell_isize[d] = cell_frac[d] = 0.0f;
    }

    // Pools addressed by 16-bit indices: the capacity is bounded so that
    // no index reaches INVALID_INDEX.
    if (capacity > MAX_CAPACITY)
    {
        xASSERTMSG(capacity <= MAX_CAPACITY, "Too many entries for 16-bit indices");
        capacity = MAX_CAPACITY;
    }
    if (capacity < 0)
    {
        capacity = 0;
    }
    const s32 tops = grid_size_x * grid_size_y;
    entry_buffer_size = capacity;
    // An entry takes one node per cell it is linked in, and an object no wider than its cells
    // meets at most two along each axis, hence four.
    node_buffer_size = 4 * capacity;
    // The top cells come first in the pool and are never freed; behind them lies one group of four
    // per entry. A capacity of 100 with 8 top cells makes 408 cells.
    cell_buffer_size = 4 * capacity + tops;
    const u32 entryBytes = u32(entry_buffer_size) * sizeof(entry_data);
    const u32 nodeBytes = u32(node_buffer_size) * sizeof(entry_node);
    const u32 cellBytes = u32(cell_buffer_size) * sizeof(cell);
    // An empty pool still asks for one byte, so that a null pointer below stands for a failed
    // allocation.
    node_buffer = static_cast<entry_node*>(xMemAlloc(gActiveHeap, nodeBytes > 0 ? nodeBytes : 1, 0,
                                                     eMemMgrTag_EnvSpatial, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    entry_buffer = static_cast<entry_data*>(xMemAlloc(gActiveHeap, entryBytes > 0 ? entryBytes : 1, 0,
                                                      eMemMgrTag_EnvSpatial, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    cell_buffer = static_cast<cell*>(
        xMemAlloc(gActiveHeap, cellBytes, 0, eMemMgrTag_EnvSpatial, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (node_buffer == nullptr || entry_buffer == nullptr || cell_buffer == nullptr)
    {
        // Out of memory (reported by the allocator): a tree without room
        // for entries, whose queries find nothing.
        entry_buffer_size = node_buffer_size = 0;
        // These sizes must be settled before clear, which builds the free lists from them. With
        // the cells present only the top ones are kept, so nothing can be split; without them grid
        // is null, which insert_internal and the queries test.
        if (cell_buffer == nullptr)
        {
            cell_buffer_size = 0;
        }
        else
        {
            cell_buffer_size = tops;
        }
    }
    grid = cell_buffer;
    clear();

#ifdef X_DEBUG
    RegisterTweaks();
#endif
}

// Empties the tree but keeps the grid and the pools. Every entry pointer handed out before becomes
// invalid, because all entries return to the free list.
void xSpacePartitionTree2D::clear()
{
    const s32 tops = cell_buffer != nullptr ? grid_size_x * grid_size_y : 0;
    if (cell_buffer != nullptr)
    {
        std::memset(static_cast<void*>(cell_buffer), 0, sizeof(cell) * u32(cell_buffer_size));
    }
    if (entry_buffer != nullptr)
    {
        std::memset(static_cast<void*>(entry_buffer), 0, sizeof(entry_data) * u32(entry_buffer_size));
    }
    for (s32 i = 0; i < tops; i++)
    {
        cell& c = cell_buffer[i];
        c.parent = INVALID_INDEX;
        c.children = INVALID_INDEX;
        c.entries = INVALID_INDEX;
        c.cid = 0;
        // Levels count down: a top cell has max_depth, the smallest cells 0. xcode and ycode give
        // a cell's lower corner inside its top cell, counted in smallest cells.
        c.level = u8(max_depth);
        c.xcode = 0;
        c.ycode = 0;
    }

    free_entries = nullptr;
    // Running backwards puts entry 0 at the head of the list, so entries are handed out in
    // ascending order; the node and cell lists below are built likewise.
    for (s32 i = entry_buffer_size - 1; i >= 0; i--)
    {
        entry_data& e = entry_buffer[i];
        // Type -1 marks a free entry. insert, move, erase and the validation rely on it, so a
        // caller must not use -1 as a type of its own.
        e.type = -1;
        e.owner_size = 0;
        for (s32 k = 0; k < MAX_OWNERS; k++)
        {
            e.owner[k] = INVALID_INDEX;
        }
        e.next_free_entry = free_entries;
        free_entries = &e;
    }

    free_nodes = INVALID_INDEX;
    for (s32 i = node_buffer_size - 1; i >= 0; i--)
    {
        node_buffer[i].next = free_nodes;
        node_buffer[i].entry = INVALID_INDEX;
        free_nodes = u16(i);
    }

    free_cells = INVALID_INDEX;
    // Cells are freed and taken in groups of four siblings, named by the first one, whose parent
    // field holds the link to the next free group. With 408 cells and 8 top cells the groups start
    // at 404, 400 and so on down to 8.
    for (s32 i = cell_buffer_size - 4; i >= tops; i -= 4)
    {
        cell_buffer[i].parent = free_cells;
        free_cells = u16(i);
    }
    free_cells_size = cell_buffer_size - tops;
    // The reserve that full() keeps: four cells for each of max_depth + 1 levels, which covers a
    // path split from a top cell down to the smallest. A max_depth of 3 reserves 16 cells.
    safety_free_cells_size = (max_depth + 1) * 4;
    total_cells_used = 0;
    current_searchid = 0;
    reset_searchid();
}

// Stamps go to 0 and the number to 1, so no entry counts as already reported.
void xSpacePartitionTree2D::reset_searchid()
{
    current_searchid = 1;
    for (s32 i = 0; i < entry_buffer_size; i++)
    {
        entry_buffer[i].searchid = 0;
    }
}

u16 xSpacePartitionTree2D::next_searchid()
{
    // When the number wraps to 0, stamps left from the previous round could equal a coming number
    // and hide their entries; clearing them all prevents that, and the search then runs as number
    // 1.
    current_searchid++;
    if (current_searchid == 0)
    {
        reset_searchid();
    }
    return current_searchid;
}

u16 xSpacePartitionTree2D::index_of(const entry_data* e) const
{
    // Valid only for entries out of this tree's own pool.
    return u16(e - entry_buffer);
}

bool xSpacePartitionTree2D::full() const
{
    // insert does not ask this itself; a caller that wants to avoid running out of cells in the
    // middle of an insert has to check beforehand.
    return free_entries == nullptr || free_cells_size < safety_free_cells_size;
}

// Returns the handle that move and erase need, or null when no entry is free. The rectangle itself
// is not stored, only the cells it led to.
xSpacePartitionTree2D::entry_data* xSpacePartitionTree2D::insert(void* value, s32 type, f32 x0, f32 y0, f32 x1, f32 y1)
{
    xASSERTMSG(free_entries != 0, "Ran out of free entries");
    if (free_entries == nullptr)
    {
        return nullptr;
    }
    entry_data* e = free_entries;
    xASSERT(e->type == -1);
    xASSERT(e->owner_size == 0);
    free_entries = e->next_free_entry;
    e->value = value;
    e->type = type;

    const f32 dx = x1 - x0;
    const f32 dy = y1 - y0;
    xASSERT((dx >= 0.0f) && (dy >= 0.0f));
    // The longer side decides the depth: an object of 3 by 1 is placed as one 3 wide.
    const f32 width = dx > dy ? dx : dy;
    insert_internal(e, x0, y0, x1, y1, width);
#ifdef X_DEBUG
    debug_validate();
#endif
    // The entry comes back even when nodes or cells ran out on the way. It is then linked in fewer
    // cells, perhaps none, and erase still takes it back.
    return e;
}

xSpacePartitionTree2D::entry_data* xSpacePartitionTree2D::insert(void* value, s32 type, f32 x, f32 y, f32 radius)
{
    // A circle is stored as its bounding square.
    return insert(value, type, x - radius, y - radius, x + radius, y + radius);
}

void xSpacePartitionTree2D::move(entry_data* e, f32 x, f32 y, f32 radius)
{
    xASSERT(e != nullptr && e->type != -1);
    if (e == nullptr || e->type == -1)
    {
        return;
    }
    // The old links must go first: insert_internal resets owner_size, and the nodes in the old
    // cells could then no longer be found. The entry pointer, value and type stay the same across
    // a move.
    erase_internal(e);
    insert_internal(e, x - radius, y - radius, x + radius, y + radius, 2.0f * radius);
#ifdef X_DEBUG
    debug_validate();
#endif
}

void xSpacePartitionTree2D::erase(entry_data* e)
{
    xASSERT(e != nullptr && e->type != -1);
    if (e == nullptr || e->type == -1 || e < entry_buffer || e >= entry_buffer + entry_buffer_size)
    {
        return;
    }
    erase_internal(e);
    // The type changes only after the unlinking, because erase_internal asserts that the entry is
    // in use. A second erase of an entry that is still free stops at the test above.
    e->type = -1;
    e->next_free_entry = free_entries;
    free_entries = e;
#ifdef X_DEBUG
    debug_validate();
#endif
}

// Works in units of top cells: with origin 0 and top cells of 30, x = 45 becomes 1.5, which is
// column 1 and local position 0.5.
void xSpacePartitionTree2D::insert_internal(entry_data* e, f32 x0, f32 y0, f32 x1, f32 y1, f32 width)
{
    const f32 is = cell_isize[0];
    x0 = (x0 - origin.x) * is;
    x1 = (x1 - origin.x) * is;
    y0 = (y0 - origin.y) * is;
    y1 = (y1 - origin.y) * is;
    const f32 w = width * is;
    xASSERTMSG((x1 >= 0.0f) && (x0 < f32(grid_size_x)), "Out of this world!");
    xASSERTMSG((y1 >= 0.0f) && (y0 < f32(grid_size_y)), "Out of this world!");
    xASSERTMSG(w <= 1.0f, "Object too damned big");

    // Clamping keeps an object that hangs over the border in the border cells.
    const s32 gx0 = Clamp(CellOf(x0, grid_size_x), 0, grid_mask_x);
    const s32 gx1 = Clamp(CellOf(x1, grid_size_x), 0, grid_mask_x);
    const s32 gy0 = Clamp(CellOf(y0, grid_size_y), 0, grid_mask_y);
    const s32 gy1 = Clamp(CellOf(y1, grid_size_y), 0, grid_mask_y);
    xASSERT((gx1 - gx0 + 1) <= 2);
    xASSERT((gy1 - gy0 + 1) <= 2);

    // Widths below the threshold, zero included, go straight to the smallest cells, which also
    // avoids the logarithm of 0.
    s32 depth = max_depth;
    if (w >= 1e-4f)
    {
        // The deepest cells that are still as wide as the object: w = 0.3 gives 1.74 and so depth
        // 1, with cells of 0.5. An object wider than a top cell gives a negative d and stays at
        // depth 0.
        const f32 d = ilogdepth * std::log(w);
        depth = d <= 0.0f ? 0 : (d >= f32(max_depth) ? max_depth : s32(d));
        // Rounding in the logarithm must not pick cells smaller than the
        // object: it would then meet three cells along an axis.
        while (depth > 0 && w > cell_frac[depth])
        {
            depth--;
        }
    }
    const s32 level = max_depth - depth;

    e->owner_size = 0;
    if (grid != nullptr)
    {
        for (s32 gy = gy0; gy <= gy1; gy++)
        {
            for (s32 gx = gx0; gx <= gx1; gx++)
            {
                const u16 top = u16(gx + (gy << grid_shift_x));
                insert_cell(e, top, 0.0f, 0.0f, 1.0f, 1.0f, level, x0 - f32(gx), y0 - f32(gy), x1 - f32(gx),
                            y1 - f32(gy));
            }
        }
    }
    // The next stamped search takes a new number first, so a fresh entry is found by it.
    e->searchid = current_searchid;
}

// Goes down from cell ci, whose bounds are bx0 to by1, to the cells at the target level that the
// rectangle meets, and links the entry there. Cells passed on the way get no link, so an entry's
// links all lie at one level; intersect_point depends on that.
void xSpacePartitionTree2D::insert_cell(entry_data* e, u16 ci, f32 bx0, f32 by0, f32 bx1, f32 by1, s32 level, f32 x0,
                                        f32 y0, f32 x1, f32 y1)
{
    cell& c = cell_buffer[ci];
    if (c.level <= level)
    {
        // An oversized object may touch more cells than an entry can own;
        // it is kept in the first ones only.
        xASSERT(e->owner_size < MAX_OWNERS);
        if (e->owner_size >= MAX_OWNERS)
        {
            return;
        }
        xASSERTMSG(free_nodes != INVALID_INDEX, "Ran out of free nodes");
        if (free_nodes == INVALID_INDEX)
        {
            return;
        }
        // The node goes to the head of the cell's list, and the cell is noted in owner. Both
        // directions are needed: queries go from cell to entry, erase_internal from entry to cell.
        const u16 ni = free_nodes;
        entry_node& n = node_buffer[ni];
        free_nodes = n.next;
        n.entry = index_of(e);
        n.next = c.entries;
        c.entries = ni;
        e->owner[e->owner_size++] = ci;
        return;
    }

    const f32 mx = 0.5f * (bx0 + bx1);
    const f32 my = 0.5f * (by0 + by1);
    // Bit 0 of q picks the upper half in x, bit 1 the upper half in y. split, the searches and the
    // mirroring of lines all use this numbering.
    for (s32 q = 0; q < 4; q++)
    {
        const f32 cx0 = (q & 1) ? mx : bx0;
        const f32 cx1 = (q & 1) ? bx1 : mx;
        const f32 cy0 = (q & 2) ? my : by0;
        const f32 cy1 = (q & 2) ? by1 : my;
        // Cells are half-open at their upper edges, as queries see them:
        // an object exactly one cell wide on cell edges meets two cells
        // along an axis, not three.
        if (cx0 > x1 || cx1 <= x0 || cy0 > y1 || cy1 <= y0)
        {
            continue;
        }
        // A cell is split only once the rectangle is known to meet one of its children, so no
        // group is made that would stay empty.
        if (cell_buffer[ci].children == INVALID_INDEX)
        {
            split(ci);
            if (cell_buffer[ci].children == INVALID_INDEX)
            {
                // No cells left (reported): give back the groups this
                // insert split on the way down and now leaves empty.
                if (cell_buffer[ci].entries == INVALID_INDEX)
                {
                    prune(ci);
                }
                return;
            }
        }
        insert_cell(e, u16(cell_buffer[ci].children + q), cx0, cy0, cx1, cy1, level, x0, y0, x1, y1);
    }
}

// Gives a cell four empty children one level down. When no group is free, children stays
// INVALID_INDEX, and insert_cell tests for that.
void xSpacePartitionTree2D::split(u16 ci)
{
    xASSERTMSG(free_cells != INVALID_INDEX, "Ran out of free cells");
    if (free_cells == INVALID_INDEX)
    {
        return;
    }
    cell& pc = cell_buffer[ci];
    xASSERT(pc.level > 0);
    const u16 first = free_cells;
    // The link to the next free group sits in the parent field, so it must be read before the loop
    // below overwrites that field with ci.
    free_cells = cell_buffer[first].parent;
    free_cells_size -= 4;
    // Counts groups of four, while free_cells_size counts single cells.
    total_cells_used++;
    const u8 level = u8(pc.level - 1);
    for (s32 q = 0; q < 4; q++)
    {
        cell& c = cell_buffer[first + q];
        c.parent = ci;
        c.children = INVALID_INDEX;
        c.entries = INVALID_INDEX;
        c.cid = u8(q);
        c.level = level;
        // With max_depth 3, child 1 of a top cell has level 2 and xcode 4 and so covers codes 4 to
        // 7; its own child 1 has level 1 and xcode 6.
        c.xcode = u16(pc.xcode + ((q & 1) << level));
        c.ycode = u16(pc.ycode + (((q >> 1) & 1) << level));
    }
    pc.children = first;
}

// Unlinks the entry from each cell it owns and leaves its type, value and place outside the free
// list alone, so that move can insert it again at once.
void xSpacePartitionTree2D::erase_internal(entry_data* e)
{
    xASSERT(e->type != -1);
    const u16 ei = index_of(e);
    for (s32 i = 0; i < e->owner_size && i < MAX_OWNERS; i++)
    {
        const u16 ci = e->owner[i];
        xASSERT(ci != INVALID_INDEX);
        if (ci == INVALID_INDEX || ci >= cell_buffer_size)
        {
            continue;
        }
        cell& c = cell_buffer[ci];
        xASSERT(c.entries != INVALID_INDEX);
        // link points at the index that leads to the current node, in the cell or in the node
        // before, so the first node is removed like any other.
        u16* link = &c.entries;
        while (*link != INVALID_INDEX && node_buffer[*link].entry != ei)
        {
            link = &node_buffer[*link].next;
        }
        xASSERT(*link != INVALID_INDEX);
        if (*link != INVALID_INDEX)
        {
            // The node must be taken out of the cell's list before its next field is reused for
            // the free list, or the rest of the cell's list would be lost.
            const u16 ni = *link;
            *link = node_buffer[ni].next;
            node_buffer[ni].next = free_nodes;
            node_buffer[ni].entry = INVALID_INDEX;
            free_nodes = ni;
        }
        // Pruning after each cell does not free a cell still to come in owner, since that one
        // still holds the entry's node. A group holding two of the owners goes only with the
        // second.
        prune(ci);
    }
    e->owner_size = 0;
    for (s32 k = 0; k < MAX_OWNERS; k++)
    {
        e->owner[k] = INVALID_INDEX;
    }
}

// Starts with the group that contains ci and climbs. A group is freed when none of its four cells
// has entries or children; its parent is then a leaf and may make its own group empty in turn. The
// climb ends at a top cell, which has no parent.
void xSpacePartitionTree2D::prune(u16 ci)
{
    const s32 tops = grid_size_x * grid_size_y;
    u16 p = cell_buffer[ci].parent;
    while (p != INVALID_INDEX)
    {
        cell& pc = cell_buffer[p];
        const u16 first = pc.children;
        if (first == INVALID_INDEX)
        {
            break;
        }
        for (s32 q = 0; q < 4; q++)
        {
            const cell& c = cell_buffer[first + q];
            if (c.entries != INVALID_INDEX || c.children != INVALID_INDEX)
            {
                return;
            }
        }
        xASSERT(first >= tops);
        cell_buffer[first].parent = free_cells;
        free_cells = first;
        free_cells_size += 4;
        total_cells_used--;
        pc.children = INVALID_INDEX;
        p = pc.parent;
    }
}

void xSpacePartitionTree2D::visit(const cell& c)
{
#ifdef X_DEBUG
    if (!s_debugDrawing || !s_debug.render_intersect || (c.entries == INVALID_INDEX && !s_debug.render_empty))
    {
        return;
    }
    // xcode and ycode only count within one top cell, so its column and row are needed for the
    // world position.
    const cell* top = &c;
    while (top->parent != INVALID_INDEX)
    {
        top = &cell_buffer[top->parent];
    }
    const s32 ti = s32(top - cell_buffer);
    const f32 gx = f32(ti & grid_mask_x);
    const f32 gy = f32(ti >> grid_shift_x);
    // World side of a smallest cell, the unit of the codes.
    const f32 unit = cell_size[0] / f32(1 << max_depth);
    const f32 x0 = origin.x + gx * cell_size[0] + f32(c.xcode) * unit;
    const f32 y0 = origin.y + gy * cell_size[0] + f32(c.ycode) * unit;
    const f32 w = f32(1 << c.level) * unit;
    static const u8 colours[9][3] = {{255, 0, 0},   {0, 255, 0},     {0, 0, 255},   {0, 255, 255},  {255, 0, 255},
                                     {255, 255, 0}, {255, 255, 255}, {255, 128, 0}, {128, 128, 128}};
    const s32 depth = max_depth - c.level;
    // Depths from 8 on share the last colour.
    const u8* rgb = colours[depth < 0 ? 0 : (depth > 8 ? 8 : depth)];
    xDrawSetColor(rgb[0], rgb[1], rgb[2], 255);
    xDrawBox(x0, s_debugHeight, y0, x0 + w, s_debugHeight, y0 + w);
    iDebugNoteScreenDrawing();
#else
    (void)c;
#endif
}

// Passes on the entries of one cell that this search has not yet met. False means the callback
// asked to stop, and every caller hands that up at once.
bool xSpacePartitionTree2D::report(const cell& c, callback_type cb, void* context)
{
    visit(c);
    for (u16 ni = c.entries; ni != INVALID_INDEX; ni = node_buffer[ni].next)
    {
        entry_data& e = entry_buffer[node_buffer[ni].entry];
        if (e.searchid == current_searchid)
        {
            continue;
        }
        e.searchid = current_searchid;
        // The callback must leave the tree unchanged: the node's next is read after it returns,
        // and an erase or move would by then have put the node on the free list. It must not start
        // another stamped search either, since that changes current_searchid under this one.
        if (!cb(&e, context))
        {
            return false;
        }
    }
    return true;
}

// Reports the cell and then goes into the children whose codes meet the rectangle's. Large objects
// sit in upper cells, so each cell on the way has to be reported, not just the leaves.
bool xSpacePartitionTree2D::search_rect(u16 ci, s32 cx0, s32 cy0, s32 cx1, s32 cy1, callback_type cb, void* context)
{
    const cell& c = cell_buffer[ci];
    if (!report(c, cb, context))
    {
        return false;
    }
    if (c.children == INVALID_INDEX)
    {
        return true;
    }
    for (s32 q = 0; q < 4; q++)
    {
        const u16 chi = u16(c.children + q);
        const cell& ch = cell_buffer[chi];
        // A child covers the codes from xcode to xcode + span - 1. At level 1 with xcode 4 that is
        // 4 and 5: a rectangle from 5 to 7 meets it, one from 6 to 7 does not.
        const s32 span = 1 << ch.level;
        if (ch.xcode <= cx1 && ch.xcode + span > cx0 && ch.ycode <= cy1 && ch.ycode + span > cy0)
        {
            if (!search_rect(chi, cx0, cy0, cx1, cy1, cb, context))
            {
                return false;
            }
        }
    }
    return true;
}

bool xSpacePartitionTree2D::intersect_rect(f32 x0, f32 y0, f32 x1, f32 y1, callback_type cb, void* context)
{
    next_searchid();
    if (grid == nullptr)
    {
        return true;
    }
    const f32 is = cell_isize[0];
    x0 = (x0 - origin.x) * is;
    x1 = (x1 - origin.x) * is;
    y0 = (y0 - origin.y) * is;
    y1 = (y1 - origin.y) * is;
    xASSERT((x0 <= x1) && (y0 <= y1));
    if (!(x0 <= x1) || !(y0 <= y1) || x1 < 0.0f || y1 < 0.0f || x0 > f32(grid_size_x) || y0 > f32(grid_size_y))
    {
        return true; // outside the area (or not a rectangle): nothing there
    }
    const s32 gx0 = Clamp(CellOf(x0, grid_size_x), 0, grid_mask_x);
    const s32 gx1 = Clamp(CellOf(x1, grid_size_x), 0, grid_mask_x);
    const s32 gy0 = Clamp(CellOf(y0, grid_size_y), 0, grid_mask_y);
    const s32 gy1 = Clamp(CellOf(y1, grid_size_y), 0, grid_mask_y);
    const s32 scale = 1 << max_depth;

    for (s32 gy = gy0; gy <= gy1; gy++)
    {
        for (s32 gx = gx0; gx <= gx1; gx++)
        {
            // Each top cell sees its own part of the rectangle: a side that runs beyond the cell
            // is clamped to code 0 or scale - 1.
            const s32 cx0 = CodeOf(x0 - f32(gx), scale);
            const s32 cx1 = CodeOf(x1 - f32(gx), scale);
            const s32 cy0 = CodeOf(y0 - f32(gy), scale);
            const s32 cy1 = CodeOf(y1 - f32(gy), scale);

            // Down the single path while both corners lie in one child.
            u16 ci = u16(gx + (gy << grid_shift_x));
            // Set when the descent ended in a leaf that has already been reported, leaving nothing
            // for search_rect.
            bool done = false;
            while (cell_buffer[ci].level > 0)
            {
                const cell& c = cell_buffer[ci];
                const s32 bit = 1 << (c.level - 1);
                // The first differing bit is where the corners part. Codes 4 and 5 (100 and 101)
                // agree on bits 4 and 2, so the path goes down two levels and breaks at bit 1. The
                // break comes before the report, so search_rect starts with this very cell.
                if (((cx0 ^ cx1) & bit) != 0 || ((cy0 ^ cy1) & bit) != 0)
                {
                    break;
                }
                if (!report(c, cb, context))
                {
                    return false;
                }
                if (c.children == INVALID_INDEX)
                {
                    done = true;
                    break;
                }
                const s32 q = ((cx0 & bit) ? 1 : 0) | ((cy0 & bit) ? 2 : 0);
                ci = u16(c.children + q);
            }
            if (!done && !search_rect(ci, cx0, cy0, cx1, cy1, cb, context))
            {
                return false;
            }
        }
    }
    return true;
}

s32 xSpacePartitionTree2D::intersect_rect(entry_data** out, s32 out_size, f32 x0, f32 y0, f32 x1, f32 y1)
{
    // The count never exceeds out_size; entries that do not fit are dropped, in whatever order the
    // cells were visited.
    Collector c = {out, out_size, 0};
    intersect_rect(x0, y0, x1, y1, &Collect, &c);
    return c.count;
}

s32 xSpacePartitionTree2D::intersect_circle(entry_data** out, s32 out_size, f32 x, f32 y, f32 radius)
{
    // Searches the bounding square, so entries near its corners may lie outside the circle.
    return intersect_rect(out, out_size, x - radius, y - radius, x + radius, y + radius);
}

bool xSpacePartitionTree2D::intersect_point(f32 x, f32 y, callback_type cb, void* context)
{
    if (grid == nullptr)
    {
        return true;
    }
    const f32 fx = (x - origin.x) * cell_isize[0];
    const f32 fy = (y - origin.y) * cell_isize[0];
    // Written so that NaN coordinates are turned away as well as points outside.
    if (!(fx >= 0.0f) || !(fy >= 0.0f) || fx > f32(grid_size_x) || fy > f32(grid_size_y))
    {
        return true;
    }
    // A point on the far edge belongs to the last column or row, as an
    // object inserted there does.
    const s32 gx = Clamp(CellOf(fx, grid_size_x), 0, grid_mask_x);
    const s32 gy = Clamp(CellOf(fy, grid_size_y), 0, grid_mask_y);
    const s32 scale = 1 << max_depth;
    const s32 cx = CodeOf(fx - f32(gx), scale);
    const s32 cy = CodeOf(fy - f32(gy), scale);

    // One cell per depth and every entry at one depth: no stamps needed.
    u16 ci = u16(gx + (gy << grid_shift_x));
    for (;;)
    {
        const cell& c = cell_buffer[ci];
        visit(c);
        for (u16 ni = c.entries; ni != INVALID_INDEX; ni = node_buffer[ni].next)
        {
            if (!cb(&entry_buffer[node_buffer[ni].entry], context))
            {
                return false;
            }
        }
        // The level test also keeps the shift below from being taken by -1.
        if (c.children == INVALID_INDEX || c.level == 0)
        {
            return true;
        }
        const s32 bit = 1 << (c.level - 1);
        ci = u16(c.children + (((cx & bit) ? 1 : 0) | ((cy & bit) ? 2 : 0)));
    }
}

// The four t values say where along the line, 0 at its start and 1 at its end, it enters and
// leaves this cell in x and in y. The walk treats every line as running towards larger x and y;
// mirror flips the child numbers back for the others. Children are visited in the order the line
// crosses them.
bool xSpacePartitionTree2D::search_line(u16 ci, f32 tx0, f32 ty0, f32 tx1, f32 ty1, s32 mirror, callback_type cb,
                                        void* context)
{
    const cell& c = cell_buffer[ci];
    if (c.children == INVALID_INDEX)
    {
        return report(c, cb, context);
    }
    const f32 txm = 0.5f * (tx0 + tx1);
    const f32 tym = 0.5f * (ty0 + ty1);
    s32 q;
    // The line is inside once it has entered in both axes, so the later entry is the side it came
    // through. The first child then depends on whether the middle of the other axis was already
    // passed by that time.
    if (tx0 > ty0)
    {
        q = tym < tx0 ? 2 : 0;
    }
    else
    {
        q = txm < ty0 ? 1 : 0;
    }
    // With x from 0 to 1 and y from 0.2 to 1.2 the middles are 0.5 and 0.7. Child 0 is left
    // through x at 0.5, child 1 through y at 0.7, and child 3 through x at 1, which ends the walk.
    // A value of 4 means that the line has left the parent.
    while (q < 4)
    {
        const f32 cx0 = (q & 1) ? txm : tx0;
        const f32 cx1 = (q & 1) ? tx1 : txm;
        const f32 cy0 = (q & 2) ? tym : ty0;
        const f32 cy1 = (q & 2) ? ty1 : tym;
        s32 next;
        if (cx1 <= cy1)
        {
            next = (q & 1) ? 4 : q + 1;
        }
        else
        {
            next = (q & 2) ? 4 : q + 2;
        }
        // Leaves out children that the line would cross only before its start or after its end.
        if (cx1 > 0.0f && cx0 < 1.0f && cy1 > 0.0f && cy0 < 1.0f)
        {
            if (!search_line(u16(c.children + (q ^ mirror)), cx0, cy0, cx1, cy1, mirror, cb, context))
            {
                return false;
            }
        }
        q = next;
    }
    // Children first, then the cell's own entries.
    return report(c, cb, context);
}

namespace
{
// Moves the end (a, b) of a segment onto a = edge, b interpolated.
void ClipEnd(f32& a, f32& b, f32 oa, f32 ob, f32 edge)
{
    // The divisor is not zero: ClipAxis first drops segments with both ends beyond the same edge.
    // From a = -1 to oa = 3 with edge 0, t is 0.25 and b moves a quarter of the way to ob.
    const f32 t = (edge - a) / (oa - a);
    b = b + t * (ob - b);
    a = edge;
}

// Clips the segment to [0, n] along the axis a; false when it lies outside.
bool ClipAxis(f32& a0, f32& b0, f32& a1, f32& b1, f32 n)
{
    // A segment lying exactly on the far edge counts as outside, one on the edge at 0 as inside.
    if ((a0 < 0.0f && a1 < 0.0f) || (a0 >= n && a1 >= n))
    {
        return false;
    }
    if (a0 < 0.0f)
    {
        ClipEnd(a0, b0, a1, b1, 0.0f);
    }
    else if (a0 > n)
    {
        ClipEnd(a0, b0, a1, b1, n);
    }
    if (a1 < 0.0f)
    {
        ClipEnd(a1, b1, a0, b0, 0.0f);
    }
    else if (a1 > n)
    {
        ClipEnd(a1, b1, a0, b0, n);
    }
    return true;
}

// The walk along one axis of the grid: the current column or row, the direction, the cell at which
// to stop, the t values where the line enters and leaves the current cell, and the t that one cell
// takes.
struct AxisWalk
{
    s32 cell;
    s32 step;
    s32 end;
    f32 t0;
    f32 t1;
    f32 dt;
};

AxisWalk SetUpAxis(f32 a0, f32 a1, s32 n)
{
    AxisWalk w;
    const f32 d = a1 - a0;
    f32 k;
    // An axis along which the line hardly moves gets a huge k instead of a division by almost
    // zero. With a0 = a1 = 1.5 the cell lasts from t = -5e8 to 5e8, so the walk never leaves it.
    if (d >= -1e-5f && d <= 1e-5f)
    {
        k = d < 0.0f ? -1e9f : 1e9f;
    }
    else
    {
        k = 1.0f / d;
    }
    // A start clipped onto the far edge lies in the last column or row.
    w.cell = Clamp(s32(a0), 0, n - 1);
    w.step = d < 0.0f ? -1 : 1;
    // The cell just past the last one: going up to 2.5 gives 3, going down to 1.5 gives 0. A line
    // going up that ends exactly on 2 gives 2, so the cell it merely touches is not entered.
    w.end = s32(std::floor(a1 + 0.999f * f32(w.step)));
    w.dt = std::fabs(k);
    // From 0.5 to 2.5, k is 0.5 and cell 0 lasts from t = -0.25 to 0.25, where x reaches 1. Going
    // down, a cell is left at its lower edge, so t1 is the one computed from the cell number.
    if (d >= 0.0f)
    {
        w.t0 = k * (f32(w.cell) - a0);
        w.t1 = w.t0 + k;
    }
    else
    {
        w.t1 = k * (f32(w.cell) - a0);
        w.t0 = w.t1 + k;
    }
    return w;
}
} // namespace

bool xSpacePartitionTree2D::intersect_line(f32 x0, f32 y0, f32 x1, f32 y1, callback_type cb, void* context)
{
    if (grid == nullptr)
    {
        return true;
    }
    const f32 is = cell_isize[0];
    x0 = (x0 - origin.x) * is;
    x1 = (x1 - origin.x) * is;
    y0 = (y0 - origin.y) * is;
    y1 = (y1 - origin.y) * is;
    // NaN is the one value that differs from itself; it would pass the clipping, whose comparisons
    // would all be false, and reach the cast to a cell number.
    if (!(x0 == x0) || !(x1 == x1) || !(y0 == y0) || !(y1 == y1))
    {
        return true;
    }
    // The second call swaps the roles of x and y. It moves an end only along the segment already
    // clipped in x, so x stays within the grid.
    if (!ClipAxis(x0, y0, x1, y1, f32(grid_size_x)) || !ClipAxis(y0, x0, y1, x1, f32(grid_size_y)))
    {
        return true;
    }
    next_searchid();

    AxisWalk wx = SetUpAxis(x0, x1, grid_size_x);
    AxisWalk wy = SetUpAxis(y0, y1, grid_size_y);
    // The bits match those of a child number, so an exclusive or turns a mirrored child into the
    // real one.
    const s32 mirror = (x1 - x0 < 0.0f ? 1 : 0) | (y1 - y0 < 0.0f ? 2 : 0);

    for (;;)
    {
        const s32 ix = wx.cell;
        const s32 iy = wy.cell;
        xASSERT((ix >= 0) && (ix < grid_size_x) && (iy >= 0) && (iy < grid_size_y));
        if (ix < 0 || ix >= grid_size_x || iy < 0 || iy >= grid_size_y)
        {
            return true;
        }
        if (!search_line(u16(ix + (iy << grid_shift_x)), wx.t0, wy.t0, wx.t1, wy.t1, mirror, cb, context))
        {
            return false;
        }
        // Leave through the nearer side; a corner crossed exactly steps in
        // y. Past the segment's end there is nothing more to search.
        AxisWalk& w = wx.t1 < wy.t1 ? wx : wy;
        // The segment ends within this cell.
        if (w.t1 >= 1.0f)
        {
            return true;
        }
        w.cell += w.step;
        // Stops the walk by cell number too, for when rounding leaves t1 just below 1 at the last
        // cell.
        if (w.cell == w.end)
        {
            return true;
        }
        // Only the axis that was crossed moves on; the other keeps its interval, since the line is
        // still in the same row or column there.
        w.t0 += w.dt;
        w.t1 += w.dt;
    }
}

// Asserts the rules that insert, erase and prune keep between them; without X_DEBUG it is empty.
// It runs after every insert, move and erase in debug builds, at a cost that grows with the whole
// tree.
void xSpacePartitionTree2D::debug_validate()
{
#ifdef X_DEBUG
    if (cell_buffer == nullptr)
    {
        return;
    }
    const s32 tops = grid_size_x * grid_size_y;
    for (s32 i = 0; i < tops; i++)
    {
        xASSERT(grid[i].parent == INVALID_INDEX);
    }
    for (const entry_data* e = free_entries; e != nullptr; e = e->next_free_entry)
    {
        xASSERT(e->type == -1);
        xASSERT(e->owner_size == 0);
        for (s32 k = 0; k < MAX_OWNERS; k++)
        {
            xASSERT(e->owner[k] == INVALID_INDEX);
        }
    }
    // Every cell reachable from a top cell, without recursion.
    u16 stack[MAX_DEPTH * 4 + 8];
    for (s32 i = 0; i < tops; i++)
    {
        s32 sp = 0;
        stack[sp++] = u16(i);
        while (sp > 0)
        {
            // Taking one cell and adding its four children leaves at most three more per level, so
            // depth 3 needs 10 places, and the array has room for MAX_DEPTH levels.
            const u16 ci = stack[--sp];
            const cell* cell_list = cell_buffer;
            const cell* c = &cell_buffer[ci];
            xASSERT(c >= cell_list);
            xASSERT(c < (cell_list + cell_buffer_size));
            // Index 0 is a top cell and so can never be a child; a 0 here would come from a cell
            // that was zeroed and not set up.
            xASSERT(c->children != 0);
            for (u16 ni = c->entries; ni != INVALID_INDEX; ni = node_buffer[ni].next)
            {
                const entry_node* n = &node_buffer[ni];
                xASSERT(n->entry < entry_buffer_size);
                if (n->entry >= entry_buffer_size)
                {
                    break;
                }
                const entry_data* e = &entry_buffer[n->entry];
                xASSERT(e->type != -1);
                xASSERT(e->owner_size > 0 && e->owner_size <= MAX_OWNERS);
                const u16* owner = e->owner;
                const u16* end_owner = e->owner + e->owner_size;
                // Each node in a cell must be matched by that cell in the entry's owner list, or
                // erase_internal would leave the node behind.
                while (owner != end_owner && *owner != ci)
                {
                    owner++;
                }
                xASSERT(owner != end_owner);
            }
            if (c->children != INVALID_INDEX && sp + 4 <= s32(sizeof(stack) / sizeof(stack[0])))
            {
                bool any_layer_empty = true;
                for (s32 q = 0; q < 4; q++)
                {
                    const cell& ch = cell_buffer[c->children + q];
                    if (ch.entries != INVALID_INDEX || ch.children != INVALID_INDEX)
                    {
                        any_layer_empty = false;
                    }
                    stack[sp++] = u16(c->children + q);
                }
                // Despite its name the flag stays true only when all four children are empty, a
                // group that prune should have freed.
                xASSERT(!any_layer_empty);
            }
        }
    }
#endif
}

void xSpacePartitionTree2D::debug_update(f32)
{
#ifdef X_DEBUG
    if (s_debug.validate)
    {
        debug_validate();
    }
    if (xglobals == nullptr || xglobals->players.size() <= 0 || xglobals->players[0] == nullptr)
    {
        return;
    }
    xEnt* ent = zPlayerGetEnt(xglobals->players[0]);
    if (ent == nullptr || ent->model == nullptr || ent->model->Mat == nullptr)
    {
        return;
    }
    // The tree lies in the ground plane: its x and y are the world's x and z.
    const xMat4x3& m = *ent->model->Mat;
    const f32 px = m.pos.x;
    const f32 pz = m.pos.z;
    s_debugHeight = m.pos.y;
    // On only around the casts below, so that the game's own queries draw nothing.
    s_debugDrawing = true;
    s32 found = 0;
    // Returns true each time, so a cast runs through every cell it can reach.
    auto count = [&found](entry_data*) {
        found++;
        return true;
    };
    for (s32 i = 0; i < s_debug.cast_player_point; i++)
    {
        intersect_point(px, pz, count);
    }
    // Takes the player's own radius when the bound is a sphere, otherwise 1.
    const f32 r = ent->bound.type == 1 ? ent->bound.sph.r : 1.0f;
    for (s32 i = 0; i < s_debug.cast_player_sphere; i++)
    {
        intersect_circle(px, pz, r, count);
    }
    const f32 ex = px + m.at.x * s_debug.cast_line_length;
    const f32 ez = pz + m.at.z * s_debug.cast_line_length;
    for (s32 i = 0; i < s_debug.cast_player_line; i++)
    {
        intersect_line(px, pz, ex, ez, count);
    }
    if (s_debug.cast_player_line > 0)
    {
        xDrawSetColor(0, 255, 0, 255);
        xDrawLine(px, s_debugHeight, pz, ex, s_debugHeight, ez);
        iDebugNoteScreenDrawing();
    }
    s_debugDrawing = false;
#endif
}
