#ifndef XENTDEBUG_H
#define XENTDEBUG_H

// Development tools of the entity layer: the entity display (debug mode
// 6) that prints and draws one selected entity, the model-collision
// statistics (debug mode 4) that rank models by the time spent testing
// collision against them, the collision-work counters of each update, the
// event-log page, and the bone and vertex display driven from the tweak
// menus. Nothing here changes game state except the selected entity's
// display flag.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct RpAtomic;

#ifdef X_DEBUG
constexpr s32 XENT_DEBUG_MAX = 2500;
constexpr s32 XMODCOLL_MAX = 150;

// Display modes of the entity display.
enum
{
    DM_XENT_BASIC = 1,
    DM_XENT_COLLA = 2,
    DM_XENT_COLLB = 3
};

// The entity list and the display state.
extern xEnt** dbg_xents;
extern s32 dbg_num;
extern s16 dbg_idx;
extern s32 dbg_mode;
extern s32 dbg_holding_inc;
extern s32 dbg_holding_dec;
extern f32 dbg_tmr;
extern f32 dbg_ltm;
extern s32 sBoneIndex;

// Chosen from the tweak menus: the debug entity, its active model in the
// chain, and the bone and vertex to show (-1 none) with their positions.
extern xEnt* gEnt_Debug;
extern s32 gEnt_ActiveModel;
extern s32 gEnt_ShowBone;
extern xVec3 gEnt_ShowBoneLoc;
extern s32 gEnt_ShowVertex;
extern xVec3 gEnt_ShowVertexLoc;

// Collision-test time spent against one model.
struct xModCollRec
{
    xEnt* owner; // the first entity seen with the model
    u32 nusing;  // entities sharing the model
    s64 ctime;   // cumulative test time
    s64 ltime;   // test time since the last display
    f32 frac;    // share of the total
};
extern xModCollRec* mcrecs;
extern s32 num_mcrecs;
extern xModCollRec smcrecs[XMODCOLL_MAX];
extern s64 mctime;
extern s32 mcmode; // 0 off, 1 cumulative, 2 live

// Collision-work counters (each starts at 1 so that ratios never divide by
// zero) and their ratios.
extern u32 xent_nupdates;
extern u32 xent_nqcrejects;
extern s32 xent_entent; // non-zero while an entity pair test runs
extern u32 xent_entent_nchks;
extern u32 xent_nentcoll;
extern f32 xent_ee_per_upd;
extern f32 xent_ec_per_upd;
extern f32 xent_ee_per_ec;
extern f32 xent_qcr_per_upd;
extern f32 xent_qcr_per_ec;
extern f32 xent_qcr_per_ee;

// Event-log page switches.
extern s32 g_dbdisp_showusage;

// Scene entry and exit of the entity display.
void xEntDebugInit();
void xEntDebugExit();
// Lists an entity with a bound for the display.
void xEntDebugAdd(xEnt* ent);
// Forgets an entity whose storage is about to go (a pool made again within
// a scene): it leaves the display's list and the model statistics.
void xEntDebugRemove(xEnt* ent);
// The entity display's page (debug mode 6).
void xEntDebugCB();
// Debug-pad handling of the display: reads the debug pad and the clock.
void xEntDebugIPad(xEnt* ent);
// The same with the pad's pressed and held masks and the time since the
// last call given.
void xEntDebugPadInput(xEnt* ent, u32 pressed, u32 held, f32 dt);
void xEntDebugWrite(const xEnt* ent);
void xEntDebugDraw(const xEnt* ent);

void xModCollInit();
void xModCollExit();
void xModCollAdd(xEnt* ent);
// Adds the time of one model-collision test against the entity's model.
void xModCollAddSample(xEnt* ent, s64 time);
// The statistics page (debug mode 4).
void xModCollCB();
// The statistics page with the pad's pressed mask given.
void xModCollPage(u32 pressed);
// The atomic of the model at the top of the last sorted statistics, or
// null.
RpAtomic* xModCollTopAtomic();

// Tweak-menu callbacks of the entity lists.
void on_select_debug_me(xEnt* this_ent);
void on_change_active_model(xEnt* this_ent);
void on_change_show_vertex(xEnt* this_ent);

// The event-log page (mode "DM_EVENT") and its keystroke hook.
void zEventDebugModeCB();
void zEventDebugModeKeystroke();
#endif

// Counts one scene update and recomputes the counters' ratios.
void xEntDebugUpdate();

#endif
