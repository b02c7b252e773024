/*
 * Samples reach a graph either by a direct add or from a bound variable read in xDebugGraphUpdate;
 * both paths end in add_value, which fills the ring that xDebugGraphRender turns into a polyline.
 * Graphs are looked up by name through grab, which makes a missing one from a fixed pool.
 * xDebugGraphSceneEnter has to run first: it allocates the pool, the handle table and the point
 * buffer, and while handles is null, adding, updating and drawing do nothing. Lookups sort the
 * small handles and leave the graph records in place, because the tweaks are given pointers into
 * those records.
 */
#include "xGraph.h"

// Entry i pairs with common_color_names[i] in the colour tweak, so both lists must keep the same
// order.
const xColor_tag common_colors[COMMON_COLOR_COUNT] = {
    {0xff, 0x00, 0x00, 0xff}, {0x00, 0xff, 0x00, 0xff}, {0x00, 0x00, 0xff, 0xff}, {0x00, 0xff, 0xff, 0xff},
    {0xff, 0x00, 0xff, 0xff}, {0xff, 0xff, 0x00, 0xff}, {0xff, 0xff, 0xff, 0xff}, {0xff, 0x20, 0x00, 0xff},
    {0x20, 0xff, 0x00, 0xff}, {0x20, 0x20, 0xff, 0xff}, {0xf0, 0x80, 0x80, 0xff}, {0xbc, 0x40, 0x99, 0xff},
    {0x80, 0x00, 0x00, 0xff}, {0x19, 0x19, 0x70, 0xff}, {0x80, 0xcc, 0x99, 0xff}, {0x33, 0xb3, 0x4d, 0xff},
    {0xd7, 0xdc, 0x13, 0xff}, {0xff, 0xa5, 0x00, 0xff}, {0xf0, 0xe6, 0x8c, 0xff}, {0xc8, 0x69, 0xe5, 0xff},
    {0xff, 0x80, 0xff, 0xff},
};

const char* common_color_names[COMMON_COLOR_COUNT] = {
    "red",      "green",       "blue",      "cyan",   "magenta", "yellow",   "white",
    "neon_red", "neon_green",  "neon_blue", "peach",  "fuschia", "maroon",   "midnightblue",
    "seagreen", "forestgreen", "pimp_gold", "orange", "khaki",   "lavender", "pink",
};

// Both switches override a graph's own FLAG_RENDER, and render_none wins when both are set.
bool render_all = false;
bool render_none = false;

#ifdef X_DEBUG

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xString.h"
#include "xVec2.h"
#include "xSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
graph_context* graphs = nullptr; // pool of MAX_GRAPHS records
graph_handle* handles = nullptr; // the table, sorted by name when need_sort is clear
xVec2* points = nullptr;         // polyline buffer
// Unused records, linked through next. Only xDebugGraphSceneEnter refills the list, so a graph
// keeps its record for the whole scene.
graph_context* free_list = nullptr;
int graphs_size = 0;
bool need_sort = false;
// Limits the NaN report to the first bad sample of the run, as scene changes do not clear it.
bool nan_reported = false;

// "Graph|", code 1, "Globals|": sorts before every graph branch.
const char global_prefix[16] = {'G', 'r', 'a', 'p', 'h', '|', '\x01', 'G', 'l', 'o', 'b', 'a', 'l', 's', '|', '\0'};
// The longest name takes 6 + 127 + 1 characters and a zero, 135 bytes, so it fits. The next
// tweak_prefix call may overwrite the text.
char prefix_buffer[128 + 8]; // "Graph|" + a full name + "|"
u32 color_values[COMMON_COLOR_COUNT];

// The branch a graph's tweaks go under: the name itself when it names a
// branch, else "Graph|<name>|" in the shared buffer.
const char* tweak_prefix(const graph_context& g)
{
    if (std::strchr(g.name, '|'))
    {
        return g.name;
    }
    std::snprintf(prefix_buffer, sizeof(prefix_buffer), "Graph|%s|", g.name);
    return prefix_buffer;
}

void tweak_name(char* out, size_t size, const char* prefix, const char* leaf)
{
    std::snprintf(out, size, "%s%s", prefix, leaf);
}

// A scale of zero or less, which the tweak's lower limit of -1 permits, switches to automatic
// scaling. The scale then restarts from 0, so the next sample away from the origin value sets it.
void scale_changed(const tweak_info& ti)
{
    graph_context* g = static_cast<graph_context*>(ti.context);
    if (!g)
    {
        return;
    }
    if (g->scale <= 0.0f)
    {
        g->flags |= graph_context::FLAG_AUTO_SCALE;
        g->scale = 0.0f;
    }
    else
    {
        g->flags &= ~graph_context::FLAG_AUTO_SCALE;
    }
}

const tweak_callback scale_callback = tweak_callback::create_change(scale_changed);

// A graph named "speed" gets "Graph|speed|scale", while one named "AI|" gets "AI|scale". The
// tweaks receive addresses inside the record, so it must not move while they are registered.
void add_tweaks(graph_context& g)
{
    const char* prefix = tweak_prefix(g);
    char name[256];
    tweak_name(name, sizeof(name), prefix, "render");
    xDebugAddFlagTweak(name, reinterpret_cast<unsigned int*>(&g.flags), graph_context::FLAG_RENDER, nullptr, &g,
                       DTF_BUFFER);
    tweak_name(name, sizeof(name), prefix, "pause");
    xDebugAddFlagTweak(name, reinterpret_cast<unsigned int*>(&g.flags), graph_context::FLAG_PAUSE, nullptr, &g,
                       DTF_BUFFER);
    tweak_name(name, sizeof(name), prefix, "scale");
    xDebugAddTweak(name, &g.scale, -1.0f, 1000000000.0f, &scale_callback, &g, DTF_BUFFER);
    tweak_name(name, sizeof(name), prefix, "originValue");
    xDebugAddTweak(name, &g.originValue, -1000000000.0f, 1000000000.0f, nullptr, &g, DTF_BUFFER);
    tweak_name(name, sizeof(name), prefix, "offset");
    xDebugAddTweak(name, &g.offset, -1000.0f, 1000.0f, nullptr, &g, DTF_BUFFER);
    tweak_name(name, sizeof(name), prefix, "color");
    xDebugAddSelectTweak(name, reinterpret_cast<unsigned int*>(&g.color), common_color_names, color_values,
                         COMMON_COLOR_COUNT, nullptr, &g, DTF_BUFFER);
}

void remove_tweaks(const graph_context& g)
{
    // Has to name each leaf that add_tweaks and bind register, or that tweak would not be removed
    // here. update_delay is listed for bound graphs; the others have no such tweak.
    static const char* const leaves[] = {"render", "pause", "scale", "originValue", "offset", "update_delay", "color"};
    const char* prefix = tweak_prefix(g);
    char name[256];
    for (const char* leaf : leaves)
    {
        tweak_name(name, sizeof(name), prefix, leaf);
        xDebugRemoveTweak(name);
    }
}

int compare_names(const graph_handle& a, const graph_handle& b)
{
    return xStricmp(a.context->name, b.context->name);
}

graph_context* find(const char* name)
{
    if (!handles || !name)
    {
        return nullptr;
    }
    // Sorting waits until a lookup needs it and must use the same case-blind order as the search.
    // It moves handles, so an index into the table may mean another graph after a call to find.
    if (need_sort)
    {
        std::sort(handles, handles + graphs_size,
                  [](const graph_handle& a, const graph_handle& b) { return compare_names(a, b) < 0; });
        need_sort = false;
    }
    // A match can only lie in [lo, hi). With 3 handles mid is 1; a name that sorts after that one
    // leaves [2, 3), and a miss there empties the range.
    int lo = 0, hi = graphs_size;
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        const int c = xStricmp(handles[mid].context->name, name);
        if (c == 0)
        {
            return handles[mid].context;
        }
        if (c < 0)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid;
        }
    }
    return nullptr;
}

// Does not check for an existing graph of that name, so call it only after find has missed, as
// grab does.
graph_context* create(const char* name)
{
    xASSERTMSG(graphs_size < MAX_GRAPHS, "graphs_size < MAX_GRAPHS");
    if (graphs_size >= MAX_GRAPHS || !free_list)
    {
        return nullptr;
    }
    graph_context* g = free_list;
    free_list = g->next;
    g->next = nullptr;
    handles[graphs_size++].context = g;
    need_sort = true;

    // Longer names are cut to the field.
    std::snprintf(g->name, sizeof(g->name), "%s", name);
    g->flags = graph_context::FLAG_AUTO_SCALE;
    g->scale = 0.0f;
    g->originValue = 0.0f;
    g->offset = 0.0f;
    g->update_delay = 0.0f;
    g->update_time = 0.0f;
    g->binding = nullptr;
    g->start = 0;
    g->size = 0;
    // The first colour depends on the name's hash. A hash of 0 gives 7349 * 2003 = 14720047,
    // divided by 4789 that is 3073, and 3073 % 21 = 7, neon_red. Large hashes wrap in unsigned
    // arithmetic.
    const u32 h = xStrHash(g->name);
    const u32 x = (h + 7349u) * 2003u;
    g->color = common_colors[(x / 4789u) % COMMON_COLOR_COUNT];
    // Needs g->name in place, since the tweak names are built from it.
    add_tweaks(*g);
    return g;
}

// Testing the size here lets a full table return null quietly, ahead of the assertion in create;
// the caller then drops its sample or setting.
graph_context* grab(const char* name)
{
    graph_context* g = find(name);
    if (!g && handles && name && graphs_size < MAX_GRAPHS)
    {
        g = create(name);
    }
    return g;
}

void add_value(graph_context& g, float v)
{
    // NaN is the one kind of float that fails all three comparisons. It is stored as 0.
    if (!(v == 0.0f || v > 0.0f || v < 0.0f))
    {
        if (!nan_reported)
        {
            nan_reported = true;
            xFAIL("NAN");
        }
        v = 0.0f;
    }
    // The automatic scale only grows: with origin 10 and scale 5, a sample of 18 raises it to 8,
    // and it stays there even after that sample has left the ring.
    if ((g.flags & graph_context::FLAG_AUTO_SCALE) && std::fabs(v - g.originValue) > g.scale)
    {
        g.scale = std::fabs(v - g.originValue);
    }
    // The newest sample sits at start + size - 1. A ring that is not full grows even when paused.
    // A full one first moves start, say from 0 to 1, so the sample lands on (1 + 127) % 128 = 0,
    // over the oldest. When paused, start stays and the newest sample is overwritten instead.
    if (g.size < graph_context::DATA_SIZE)
    {
        g.size++;
    }
    else if (!(g.flags & graph_context::FLAG_PAUSE))
    {
        g.start = (g.start + 1) % graph_context::DATA_SIZE;
    }
    g.data[(g.start + g.size - 1) % graph_context::DATA_SIZE] = v;
}

// Keeps the pointer and reads through it on later updates, so the variable must outlive the
// binding. A null variable unbinds: updates then skip the graph, but its samples stay.
void bind(const char* name, const void* variable, float delay, int flags)
{
    graph_context* g = grab(name);
    if (!g)
    {
        return;
    }
    g->binding = variable;
    g->update_delay = delay;
    g->update_time = 0.0f;
    g->flags |= flags;
    const char* prefix = tweak_prefix(*g);
    char full[256];
    tweak_name(full, sizeof(full), prefix, "update_delay");
    if (!variable)
    {
        xDebugRemoveTweak(full);
    }
    else
    {
        xDebugAddTweak(full, &g->update_delay, 0.0f, 1000000000.0f, nullptr, g, DTF_BUFFER);
    }
}
} // namespace

void xDebugGraphSceneEnter()
{
    graphs = static_cast<graph_context*>(xDebugTweak_StaticAlloc(sizeof(graph_context) * MAX_GRAPHS));
    handles = static_cast<graph_handle*>(xDebugTweak_StaticAlloc(sizeof(graph_handle) * MAX_GRAPHS));
    points = static_cast<xVec2*>(xDebugTweak_StaticAlloc(sizeof(xVec2) * graph_context::DATA_SIZE));
    graphs_size = 0;
    need_sort = false;
    free_list = nullptr;
    // All three or none: handles is what the other functions test, so it must be null when any
    // allocation failed.
    if (!graphs || !handles || !points)
    {
        graphs = nullptr;
        handles = nullptr;
        points = nullptr;
        return;
    }
    // Built backwards so that graphs[0] is handed out first.
    for (int i = MAX_GRAPHS - 1; i >= 0; i--)
    {
        graphs[i].next = free_list;
        free_list = &graphs[i];
    }
    // Copying the bytes makes each word equal to the same colour read through the unsigned pointer
    // that the colour tweak gets, on either byte order.
    for (int i = 0; i < COMMON_COLOR_COUNT; i++)
    {
        std::memcpy(&color_values[i], &common_colors[i], sizeof(u32));
    }
    char name[64];
    std::snprintf(name, sizeof(name), "%srender_all", global_prefix);
    xDebugAddTweak(name, &render_all, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%srender_none", global_prefix);
    xDebugAddTweak(name, &render_none, nullptr, nullptr, DTF_BUFFER);
}

void xDebugGraphSceneExit()
{
    xDebugRemoveTweaks(substr::create(global_prefix, (u32)std::strlen(global_prefix)), nullptr, nullptr);
    // Removed one by one, because a graph whose name contains '|' has its tweaks outside the
    // "Graph|" branch.
    for (int i = 0; handles && i < graphs_size; i++)
    {
        remove_tweaks(*handles[i].context);
    }
}

void xDebugGraphUpdate(float dt)
{
    for (int i = 0; handles && i < graphs_size; i++)
    {
        graph_context& g = *handles[i].context;
        if (!g.binding)
        {
            continue;
        }
        g.update_time += dt;
        if (g.update_time >= g.update_delay)
        {
            // Takes at most one sample per call and limits the backlog to one delay. With a delay
            // of 0.5 and 2.4 accumulated, 1.9 remains and is cut to 0.5, so the next update
            // samples again without a long burst.
            g.update_time -= g.update_delay;
            if (g.update_time > g.update_delay)
            {
                g.update_time = g.update_delay;
            }
            const float v = (g.flags & graph_context::FLAG_BIND_INT) ? (float)*static_cast<const s32*>(g.binding)
                                                                     : *static_cast<const float*>(g.binding);
            add_value(g, v);
        }
    }
}

void xDebugGraphRender()
{
    if (render_none || !handles)
    {
        return;
    }
    const float width = (float)FB_XRES, height = (float)FB_YRES;
    // 128 samples have 127 gaps between them, so a full ring spans exactly W.
    const float L = 0.05f * width, W = width - 2.0f * L, dx = W / 127.0f;
    const float T = 0.05f * height, H = height - 2.0f * T, y0 = T + H / 2.0f;
    int selected = 0;
    for (int i = 0; i < graphs_size; i++)
    {
        const graph_context& g = *handles[i].context;
        if (!render_all && !(g.flags & graph_context::FLAG_RENDER))
        {
            continue;
        }
        // Counted before the test below, so the origin line shows even when a selected graph has
        // nothing to plot yet.
        selected++;
        // A line needs two points and the division below a positive scale; an automatic scale is
        // still 0 while the samples equal the origin value.
        if (g.size <= 1 || g.scale <= 0.0f)
        {
            continue;
        }
        // Negative, so larger values get a smaller y: originValue + scale lands on y0 - H / 2 = T,
        // and originValue - scale on T + H. Values beyond a fixed scale are not clamped.
        const float k = -0.5f * H / g.scale;
        for (int p = 0; p < g.size; p++)
        {
            points[p].x = L + dx * (float)p;
            points[p].y = y0 + k * (g.data[(g.start + p) % graph_context::DATA_SIZE] - g.originValue) - g.offset;
        }
        xDrawSetColor(g.color);
        xDrawPolyLine2D(points, (u32)g.size);
    }
    if (selected > 0)
    {
        xDrawSetColor(xColor_tag{128, 128, 128, 64});
        xDrawLine2D(L, y0, L + W, y0);
    }
}

void xDebugGraphSetScale(const char* name, float scale)
{
    // Uses find and not grab: a new graph starts with automatic scaling, so there is no need to
    // create one for this.
    if (scale <= 0.0f)
    {
        graph_context* g = find(name);
        if (g)
        {
            g->flags |= graph_context::FLAG_AUTO_SCALE;
            g->scale = 0.0f;
        }
        return;
    }
    graph_context* g = grab(name);
    if (g)
    {
        g->flags &= ~graph_context::FLAG_AUTO_SCALE;
        g->scale = scale;
    }
}

void xDebugGraphSetOriginValue(const char* name, float value)
{
    graph_context* g = grab(name);
    if (g)
    {
        g->originValue = value;
    }
}

void xDebugGraphAdd(const char* name, float value)
{
    graph_context* g = grab(name);
    if (g)
    {
        add_value(*g, value);
    }
}

void xDebugGraphAdd(const char* name, int value)
{
    // A float holds integers exactly only up to 2^24; 16777217 is plotted as 16777216.
    xDebugGraphAdd(name, (float)value);
}

void xDebugGraphBind(const char* name, const float* variable, float update_delay)
{
    bind(name, variable, update_delay, 0);
}

namespace xgraph_internal
{
const graph_context* Find(const char* name)
{
    return find(name);
}
int Count()
{
    return handles ? graphs_size : 0;
}
void BindInt(const char* name, const int* variable, float update_delay)
{
    bind(name, variable, update_delay, graph_context::FLAG_BIND_INT);
}
} // namespace xgraph_internal

#else // release: no graphs

void xDebugGraphSceneEnter()
{
}
void xDebugGraphSceneExit()
{
}
void xDebugGraphUpdate(float)
{
}
void xDebugGraphRender()
{
}
void xDebugGraphSetScale(const char*, float)
{
}
void xDebugGraphSetOriginValue(const char*, float)
{
}
void xDebugGraphAdd(const char*, float)
{
}
void xDebugGraphAdd(const char*, int)
{
}
void xDebugGraphBind(const char*, const float*, float)
{
}
namespace xgraph_internal
{
const graph_context* Find(const char*)
{
    return nullptr;
}
int Count()
{
    return 0;
}
void BindInt(const char*, const int*, float)
{
}
} // namespace xgraph_internal

#endif // X_DEBUG
