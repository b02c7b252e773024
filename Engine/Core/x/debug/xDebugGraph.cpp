#include "xDebugGraph.h"

#ifdef X_DEBUG

#include "iConsole.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDraw.h"
#include "xSettings.h"
#include "zPad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

xStats gStats;
xStats gPendingStats;
XDG dg[XDG_GRAPHS];
xDebugGraphPage gDG;
f32 XDG_XMIN = 0.0f;
f32 XDG_XMAX = 0.0f;
f32 XDG_YHEIGHT = 0.0f;
f32 XDG_XSCALE = 0.0f;

const char xStatsNames[XSTATS_FIELDS][32] = {
    "cpu",
    "render",
    "world_render",
    "model_render",
    "ent_update",
    "shadow",
    "shadow_track",
    "shadow_texrender",
    "shadow_collideworld",
    "shadow_renderworld",
    "shadow_receivesetup",
    "shadow_frustumtest",
    "shadow_receive",
    "collision",
    "anim",
    "particle",
    "sound",
    "font",
    "Villain_Update",
    "Villain_Collide",
    "Villain_DBG",
    "Villain_Input",
    "Villain_Anim",
    "Projectile_Update",
    "Projectile_Collide",
    "Projectile_Effects",
    "Projectile_Solver",
    "player_update",
    "Particle_Render",
    "Render_UI",
    "scene_update",
    "scene_render",
    "x1",
    "x2",
    "x3",
};

namespace
{
const char* const kGraphColorNames[XDG_GRAPHS] = {"red", "green", "blue", "yellow", "orange", "cyan"};
const xColor_tag kGraphColors[XDG_GRAPHS] = {{128, 0, 0, 255},   {0, 128, 0, 255},  {0, 0, 128, 255},
                                             {128, 128, 0, 255}, {128, 64, 0, 255}, {0, 128, 128, 255}};

s64 Counter(int field)
{
    const s64* counters = &gStats.cpu;
    return (field >= 0 && field < XSTATS_FIELDS) ? counters[field] : 0;
}

// The low 32 bits of a counter, as the graphs sample it.
f32 Low32(s64 v)
{
    return (f32)(s32)(u32)(u64)v;
}

zPad* Pad()
{
    zPad* pad = zPad::GetDebugPad();
    return (pad && pad->Active()) ? pad : nullptr;
}

bool Pressed(u32 mask)
{
    zPad* pad = Pad();
    return pad && pad->Pressed(mask);
}

bool On(u32 mask)
{
    zPad* pad = Pad();
    return pad && pad->On(mask);
}

void PageInput()
{
    if (Pressed(DMB_R_Z))
    {
        gDG.help = !gDG.help;
    }
    if (Pressed(DMB_L_Z))
    {
        gDG.flags ^= XDG_SELECT;
    }
    if (gDG.flags & XDG_SELECT)
    {
        if (Pressed(DMB_UP) && gDG.selected > 0)
        {
            gDG.selected--;
        }
        if (Pressed(DMB_DOWN) && gDG.selected < 3)
        {
            gDG.selected++;
        }
        // The left stick picks a graph by its direction when pushed far.
        zPad* pad = Pad();
        if (pad)
        {
            f32 x, y, angle, mag;
            pad->GetAnalog1()->Get(x, y, angle, mag);
            if (mag > 0.7f)
            {
                const f32 turn = angle * (1.0f / (2.0f * 3.14159265f));
                const int g = (int)std::floor((turn - std::floor(turn)) * 4.0f);
                gDG.selected = std::clamp(g, 0, 3);
            }
        }
        s32& field = gDG.field[gDG.selected];
        if (Pressed(DMB_A))
        {
            gDG.enable ^= 1u << gDG.selected;
        }
        if (Pressed(DMB_X))
        {
            field = (field + 1) % XSTATS_FIELDS;
        }
        if (Pressed(DMB_B))
        {
            field = (field <= 0) ? XSTATS_FIELDS - 1 : field - 1;
        }
        if (Pressed(DMB_Y))
        {
            xDebugGraphSort();
        }
    }
    else
    {
        if (On(DMB_UP) || On(DMB_DOWN))
        {
            const f32 k = On(DMB_UP) ? 1.05f : 0.952381f;
            for (XDG& g : dg)
            {
                g.scale *= k;
            }
        }
        if (Pressed(DMB_Y))
        {
            gDG.flags ^= XDG_ADDITIVE;
        }
        if (Pressed(DMB_X))
        {
            gDG.flags ^= XDG_LEGEND;
        }
        if (Pressed(DMB_B))
        {
            gDG.flags ^= XDG_ALWAYS_DRAW;
        }
    }
    if (gDG.flags & XDG_ADDITIVE)
    {
        xprintf("additive\n");
    }
    if (gDG.flags & XDG_ALWAYS_DRAW)
    {
        xprintf("always draw\n");
    }
    xDebugGraphUsageMsg();
}
} // namespace

void xDebugGraphInit()
{
    const f32 frameTicks = (f32)OS_TIMER_CLOCK / VBLANKS_PER_SEC;
    const f32 scale = (f32)FB_YRES * 0.0625f / frameTicks;
    for (int i = 0; i < XDG_GRAPHS; i++)
    {
        xDebugGraphSetup(&dg[i], scale, kGraphColors[i], 0.0f, 3.1f * frameTicks, frameTicks,
                         xColor_tag{64, 64, 64, 255});
    }
    gDG.flags = XDG_LEGEND;
    gDG.enable = 31;
    gDG.selected = 0;
    gDG.field[0] = 5;
    gDG.field[1] = 12;
    gDG.field[2] = 13;
    gDG.field[3] = 14;
    gDG.help = false;
    std::memset(&gStats, 0, sizeof(gStats));
}

void xDebugGraphSetup(XDG* g, float scale, xColor_tag color, float tickmin, float tickmax, float tickstep,
                      xColor_tag tickcolor)
{
    xASSERT(g);
    if (!g)
    {
        return;
    }
    std::memset(g->value, 0, sizeof(g->value));
    g->idx = 0;
    g->scale = scale;
    g->graphcolor = color;
    if (tickmin == tickmax)
    {
        tickstep = 0.0f;
    }
    if (tickstep == 0.0f)
    {
        tickmax = tickmin;
    }
    else
    {
        xASSERTMSG((tickmax == tickmin) || (tickmax > tickmin && tickstep > 0) || (tickmax < tickmin && tickstep < 0),
                   "(tickmax == tickmin) || (tickmax > tickmin && tickstep > 0) || (tickmax < tickmin && tickstep < "
                   "0)");
    }
    g->tickmin = tickmin;
    g->tickmax = tickmax;
    g->tickstep = tickstep;
    g->tickcolor = tickcolor;

    XDG_XMIN = 0.05f * (f32)FB_XRES;
    XDG_XMAX = (f32)FB_XRES - XDG_XMIN;
    XDG_YHEIGHT = 0.95f * (f32)FB_YRES;
    XDG_XSCALE = (XDG_XMAX - XDG_XMIN) / 100.0f;
}

void xDebugGraphUpdate(XDG* g, float v)
{
    xASSERT(g);
    if (!g)
    {
        return;
    }
    g->value[g->idx % XDG_SAMPLES] = v * g->scale;
    g->idx = (u16)((g->idx + 1) % XDG_SAMPLES);
}

void xDebugGraphRender(XDG* g)
{
    xASSERT(g);
    if (!g)
    {
        return;
    }
    if (g->tickstep != 0.0f)
    {
        xDrawSetColor(g->tickcolor);
        // Stored settings may be inconsistent (reported at set-up): stop
        // after a screenful of lines rather than loop on.
        int lines = 0;
        for (f32 t = g->tickmin; (g->tickstep > 0.0f ? t <= g->tickmax : t >= g->tickmax) && lines < 1024;
             t += g->tickstep, lines++)
        {
            const f32 y = XDG_YHEIGHT - (f32)(s32)(t * g->scale);
            xDrawLine2D(XDG_XMIN, y, XDG_XMAX, y);
        }
    }
    xDrawSetColor(g->graphcolor);
    f32 x = XDG_XMIN;
    for (int i = 0; i + 1 < XDG_SAMPLES; i++, x += XDG_XSCALE)
    {
        const f32 a = g->value[(g->idx + i) % XDG_SAMPLES];
        const f32 b = g->value[(g->idx + i + 1) % XDG_SAMPLES];
        xDrawLine2D(x, XDG_YHEIGHT - a, x + XDG_XSCALE, XDG_YHEIGHT - b);
    }
}

void xDebugGraphSort()
{
    int order[XSTATS_FIELDS];
    for (int i = 0; i < XSTATS_FIELDS; i++)
    {
        order[i] = i;
    }
    // dgcmp: largest first; equal values keep their field order.
    std::stable_sort(order, order + XSTATS_FIELDS, [](int a, int b) { return Counter(a) > Counter(b); });
    for (int i = 0; i < 4; i++)
    {
        gDG.field[i] = order[i + 1];
    }
}

void xDebugGraphUsageMsg()
{
    DBprintf(DBML_DISP, "#        R2 - Toggle Usage\n");
    if (!gDG.help)
    {
        return;
    }
    DBprintf(DBML_DISP, "#        L2 - Toggle Select Mode\n");
    if (gDG.flags & XDG_SELECT)
    {
        DBprintf(DBML_DISP, "#-----Select:\n");
        DBprintf(DBML_DISP, "#        Up - select above\n");
        DBprintf(DBML_DISP, "#      Down - select below\n");
        DBprintf(DBML_DISP, "#      Left - [unused]\n");
        DBprintf(DBML_DISP, "#     Right - [unused]\n");
        DBprintf(DBML_DISP, "#       Tri - 4 worst offenders\n");
        DBprintf(DBML_DISP, "#         O - next field\n");
        DBprintf(DBML_DISP, "#         X - toggle graph on/off\n");
        DBprintf(DBML_DISP, "#        SQ - prev field\n");
        DBprintf(DBML_DISP, "Left Analog - supposedly faster selection\n");
    }
    else
    {
        DBprintf(DBML_DISP, "#-----Normal:\n");
        DBprintf(DBML_DISP, "#        Up - increase scale\n");
        DBprintf(DBML_DISP, "#      Down - decrease scale\n");
        DBprintf(DBML_DISP, "#       Tri - toggle additive\n");
        DBprintf(DBML_DISP, "#         O - toggle legend\n");
        DBprintf(DBML_DISP, "#         X - [unused]\n");
        DBprintf(DBML_DISP, "#        SQ - toggle always draw\n");
    }
}

void xDebugGraphService()
{
    const bool page = xDebugModeGet() == DM_GRAPH;
    if (page)
    {
        PageInput();
    }

    s64 sum = 0;
    for (int g = 0; g < 4; g++)
    {
        const int field = gDG.field[g];
        if (field < 0)
        {
            continue;
        }
        f32 v = Low32(Counter(field));
        if ((gDG.flags & XDG_ADDITIVE) && (gDG.enable & (1u << g)) && field != 0)
        {
            sum += Counter(field);
            v = Low32(sum);
        }
        xDebugGraphUpdate(&dg[g], v);
    }
    xDebugGraphUpdate(&dg[4], Low32(gStats.cpu));

    if (page && (gDG.flags & XDG_LEGEND))
    {
        for (int g = 0; g < 4; g++)
        {
            const int field = gDG.field[g];
            if (field < 0 || !(gDG.enable & (1u << g)))
            {
                xprintf("%-6s -\n", kGraphColorNames[g]);
                continue;
            }
            const s64 v = Counter(field);
            const int pct = gStats.cpu != 0 ? (int)(v * 100 / gStats.cpu) : 0;
            xprintf("%-6s - %2d %-16s %7d  %2d\n", kGraphColorNames[g], field, xStatsNames[field], (int)(s32)v, pct);
        }
    }
    if (page || (gDG.flags & XDG_ALWAYS_DRAW))
    {
        for (int g = 0; g < XDG_GRAPHS; g++)
        {
            if (gDG.enable & (1u << g))
            {
                xDebugGraphRender(&dg[g]);
            }
        }
    }
}

#endif // X_DEBUG
