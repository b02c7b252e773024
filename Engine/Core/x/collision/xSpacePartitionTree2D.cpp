#include "xSpacePartitionTree2D.h"

#include "xDebug.h"
#include "xMemMgr.h"

#include <cmath>

namespace
{
// Number of top cells along one axis: a power of two from 1 to 16.
s32 GridShift(f32 extent, f32 cell)
{
    const s32 n = cell > 0.0f ? s32(extent / cell) : 1;
    if (n >= 16)
    {
        return 4;
    }
    s32 shift = 0;
    for (s32 v = n; v > 1; v >>= 1)
    {
        shift++;
    }
    return shift;
}

bool Overlaps(const xSpacePartitionTree2D::entry_data& e, f32 x0, f32 y0, f32 x1, f32 y1)
{
    return e.x0 <= x1 && e.x1 >= x0 && e.y0 <= y1 && e.y1 >= y0;
}
} // namespace

void xSpacePartitionTree2D::create(f32 x0, f32 y0, f32 x1, f32 y1, f32 min_width, f32 grid_cell_size,
                                   s32 capacity)
{
    origin = {x0, y0};
    size = {x1 - x0, y1 - y0};
    grid_size_x = 1 << GridShift(size.x, grid_cell_size);
    grid_size_y = 1 << GridShift(size.y, grid_cell_size);
    const f32 sx = size.x / f32(grid_size_x);
    const f32 sy = size.y / f32(grid_size_y);
    const f32 s0 = sx > sy ? sx : sy;
    cell_size[0] = s0;
    size = {s0 * f32(grid_size_x), s0 * f32(grid_size_y)};

    xASSERT(min_width > 0.0f);
    if (!(min_width > 0.0f) || min_width > s0)
    {
        max_depth = 0;
    }
    else
    {
        max_depth = s32(std::log2(s0 / min_width));
        if (max_depth > MAX_DEPTH)
        {
            max_depth = MAX_DEPTH;
        }
    }
    for (s32 d = 1; d <= max_depth; d++)
    {
        cell_size[d] = cell_size[d - 1] * 0.5f;
    }

    entry_buffer_size = capacity > 0 ? capacity : 0;
    entry_buffer = nullptr;
    if (entry_buffer_size > 0)
    {
        entry_buffer = static_cast<entry_data*>(xMemAlloc(gActiveHeap, u32(entry_buffer_size * sizeof(entry_data)),
                                                          0, eMemMgrTag_EnvSpatial, 0, __FILE_NAME__, __FUNCTION__,
                                                          __LINE__));
        if (entry_buffer == nullptr)
        {
            entry_buffer_size = 0;
        }
    }
    clear();
}

void xSpacePartitionTree2D::clear()
{
    free_entries = nullptr;
    for (s32 i = entry_buffer_size - 1; i >= 0; i--)
    {
        entry_data& e = entry_buffer[i];
        e = entry_data{};
        e.type = -1;
        e.next_free_entry = free_entries;
        free_entries = &e;
    }
}

xSpacePartitionTree2D::entry_data* xSpacePartitionTree2D::insert(void* value, s32 type, f32 x0, f32 y0, f32 x1,
                                                                 f32 y1)
{
    xASSERTMSG(free_entries != 0, "Ran out of free entries");
    if (free_entries == nullptr)
    {
        return nullptr;
    }
    const f32 dx = x1 - x0;
    const f32 dy = y1 - y0;
    xASSERT((dx >= 0.0f) && (dy >= 0.0f));
    entry_data* e = free_entries;
    free_entries = e->next_free_entry;
    e->next_free_entry = nullptr;
    e->value = value;
    e->type = type;
    e->x0 = x0 < x1 ? x0 : x1;
    e->x1 = x0 < x1 ? x1 : x0;
    e->y0 = y0 < y1 ? y0 : y1;
    e->y1 = y0 < y1 ? y1 : y0;
    return e;
}

xSpacePartitionTree2D::entry_data* xSpacePartitionTree2D::insert(void* value, s32 type, f32 x, f32 y, f32 radius)
{
    return insert(value, type, x - radius, y - radius, x + radius, y + radius);
}

void xSpacePartitionTree2D::move(entry_data* e, f32 x, f32 y, f32 radius)
{
    if (e == nullptr || e->type == -1)
    {
        return;
    }
    e->x0 = x - radius;
    e->x1 = x + radius;
    e->y0 = y - radius;
    e->y1 = y + radius;
}

void xSpacePartitionTree2D::erase(entry_data* e)
{
    xASSERT(e != nullptr && e->type != -1);
    if (e == nullptr || e->type == -1 || e < entry_buffer || e >= entry_buffer + entry_buffer_size)
    {
        return;
    }
    *e = entry_data{};
    e->type = -1;
    e->next_free_entry = free_entries;
    free_entries = e;
}

bool xSpacePartitionTree2D::full() const
{
    return free_entries == nullptr;
}

s32 xSpacePartitionTree2D::intersect_rect(entry_data** out, s32 out_size, f32 x0, f32 y0, f32 x1, f32 y1)
{
    s32 n = 0;
    for (s32 i = 0; i < entry_buffer_size && n < out_size; i++)
    {
        entry_data& e = entry_buffer[i];
        if (e.type != -1 && Overlaps(e, x0, y0, x1, y1))
        {
            out[n++] = &e;
        }
    }
    return n;
}

s32 xSpacePartitionTree2D::intersect_circle(entry_data** out, s32 out_size, f32 x, f32 y, f32 radius)
{
    return intersect_rect(out, out_size, x - radius, y - radius, x + radius, y + radius);
}

void xSpacePartitionTree2D::debug_update(f32)
{
}
