#ifndef XDEBUGGRAPH_H
#define XDEBUGGRAPH_H

// Statistics graphs: the debug mode "dm_graph" draws scrolling histories of
// the frame's timing counters (four chosen fields and the cpu total), with
// tick lines, a legend and a help page driven by the debug pad. The
// histories run from start-up, whatever the current mode.

#include "xColor.h"
#include "xTypes.h"

// The frame's timing counters, in timer ticks, filled by profiled code.
struct xStats
{
    s64 cpu;
    s64 render;
    s64 world_render;
    s64 model_render;
    s64 ent_update;
    s64 shadow;
    s64 shadow_track;
    s64 shadow_texrender;
    s64 shadow_collideworld;
    s64 shadow_renderworld;
    s64 shadow_receivesetup;
    s64 shadow_frustumtest;
    s64 shadow_receive;
    s64 collision;
    s64 anim;
    s64 particle;
    s64 sound;
    s64 font;
    s64 villain_update;
    s64 villain_collide;
    s64 villain_dbg;
    s64 villain_input;
    s64 villain_anim;
    s64 projectile_update;
    s64 projectile_collide;
    s64 projectile_effects;
    s64 projectile_solver;
    s64 player_update;
    s64 particle_render;
    s64 render_ui;
    s64 scene_update;
    s64 scene_render;
    s64 x1;
    s64 x2;
    s64 x3;
};

constexpr int XSTATS_FIELDS = 35;
static_assert(sizeof(xStats) == XSTATS_FIELDS * sizeof(s64));

extern xStats gStats;
// The frame being measured; its counters become gStats when the next
// frame begins. Its first field holds the frame's start tick.
extern xStats gPendingStats;
extern const char xStatsNames[XSTATS_FIELDS][32];

constexpr int XDG_SAMPLES = 101;

struct XDG
{
    u16 flags;
    u16 idx; // next sample slot
    f32 value[XDG_SAMPLES];
    f32 scale; // value units to pixels
    xColor_tag graphcolor;
    f32 tickmin;
    f32 tickmax;
    f32 tickstep;
    xColor_tag tickcolor;
};

constexpr int XDG_GRAPHS = 6;
extern XDG dg[XDG_GRAPHS];

// Page state.
enum
{
    XDG_ALWAYS_DRAW = 0x1,
    XDG_ADDITIVE = 0x2,
    XDG_LEGEND = 0x4,
    XDG_SELECT = 0x8
};

struct xDebugGraphPage
{
    u32 flags;
    u32 enable;   // bit per graph
    s32 selected; // 0 to 3
    s32 field[4]; // counter index per field graph, -1 for none
    bool help;
};
extern xDebugGraphPage gDG;

// Plot area, recomputed by every set-up.
extern f32 XDG_XMIN;
extern f32 XDG_XMAX;
extern f32 XDG_YHEIGHT;
extern f32 XDG_XSCALE;

void xDebugGraphInit();
void xDebugGraphSetup(XDG* g, float scale, xColor_tag color, float tickmin, float tickmax, float tickstep,
                      xColor_tag tickcolor);
void xDebugGraphUpdate(XDG* g, float v);
void xDebugGraphRender(XDG* g);
void xDebugGraphSort();
void xDebugGraphUsageMsg();
void xDebugGraphService();

#endif
