#ifndef XGRAPH_H
#define XGRAPH_H

// Named debug graphs: any code plots a value over time by naming a graph
// and adding samples; a graph is made on first use, keeps its last 128
// samples and is drawn as a coloured line across the screen. Each graph
// gets tweak entries (draw, pause, scale, origin, offset, colour). Graphs
// live for one scene: the scene start resets them and the scene end
// removes their tweaks. Names ignore letter case. The release build keeps
// the entry points as empty functions.

#include "xColor.h"
#include "xTypes.h"

struct graph_context
{
    enum
    {
        FLAG_RENDER = 1,
        FLAG_PAUSE = 2,
        FLAG_AUTO_SCALE = 4,
        FLAG_BIND_INT = 8
    };
    static constexpr int DATA_SIZE = 128;

    char name[128];
    int flags;
    float scale;
    float originValue;
    float offset;
    xColor_tag color;
    float update_delay;
    float update_time;
    const void* binding;
    float data[DATA_SIZE];
    int start;
    int size;
    graph_context* next;
};

struct graph_handle
{
    graph_context* context;
};

constexpr int MAX_GRAPHS = 128;
constexpr int COMMON_COLOR_COUNT = 21;
extern const xColor_tag common_colors[COMMON_COLOR_COUNT];
extern const char* common_color_names[COMMON_COLOR_COUNT];

extern bool render_all;
extern bool render_none;

void xDebugGraphSceneEnter();
void xDebugGraphSceneExit();
void xDebugGraphUpdate(float dt);
void xDebugGraphRender();
void xDebugGraphSetScale(const char* name, float scale);
void xDebugGraphSetOriginValue(const char* name, float value);
void xDebugGraphAdd(const char* name, float value);
void xDebugGraphAdd(const char* name, int value);
void xDebugGraphBind(const char* name, const float* variable, float update_delay);

namespace xgraph_internal
{
// The graph of that name, or null (no lookup side effects beyond sorting).
const graph_context* Find(const char* name);
int Count();
// Binds a 32-bit int variable (the int form of a binding).
void BindInt(const char* name, const int* variable, float update_delay);
} // namespace xgraph_internal

#endif
