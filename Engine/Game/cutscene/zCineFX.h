#ifndef ZCINEFX_H
#define ZCINEFX_H

// Cinematic effects: tables of timed effect entries registered per
// cutscene name. While that cutscene plays, each entry is started, updated
// and stopped by cutscene time, and an observer on the cutscene hands the
// running entries the pose of their model and a call at render time.

#include "xCutscene.h"
#include "xTypes.h"
#include "xVec3.h"

struct zCutsceneMgr;
struct xScene;
struct RpAtomic;
struct RwMatrixTag;
struct NCINEntry;
struct xParEmitter;
struct zLightning;
struct NCINRibbonInput;
struct xEnt;

// Entry callbacks. The update is called with stage 0 every frame inside the
// entry's window and with stage 1 once to stop; it marks the entry done.
typedef void (*NCINUpdateCB)(const zCutsceneMgr* mgr, NCINEntry* fxrec, s32 stage);
// For the posed model the entry asked for: its first atomic, the pose (101
// matrices, the root first), the model's number among the chunk's models,
// the record's index in the chunk and the visible-atomics mask.
typedef void (*NCINAnimCB)(const zCutsceneMgr* mgr, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats,
                           u32 modelIndex, u32 recordIndex, u32& visibleMask);
typedef void (*NCINRenderCB)(const zCutsceneMgr* mgr, NCINEntry* fxrec);
typedef void (*NCINTweakCB)(const char* path, NCINEntry* fxrec);

// Entry status bits.
constexpr s32 NCIN_FXF_ACTIVE = 0x1; // running
constexpr s32 NCIN_FXF_DONE = 0x2;   // finished
constexpr s32 NCIN_FXF_FIRST = 0x4;  // first update
constexpr s32 NCIN_FXF_EARLY = 0x8;  // first or second update

// Entry type ids of the shared kinds.
constexpr s32 NCIN_TYPE_BONEPROBE = 0x8001;
constexpr s32 NCIN_TYPE_ENTBONEPAR = 0x8002;

union NCINInput
{
    void* fxparm;
    const char* str_fx;
    s32 int_val;
    f32 flt_val;
    NCINRibbonInput* ribbon;
};

// Per-entry run-time data, cleared when the cutscene's effects are
// prepared.
union NCINData
{
    struct
    {
        zLightning* lyt_zap;
    } lytdata;
    struct
    {
        u32 streakID;
    } streakdata;
    struct
    {
        zLightning* lightning;
        xVec3 endPos;
    } arcdata;
    struct
    {
        xParEmitter* emitter;
    } pardata;
    struct
    {
        xEnt* ent[4];
    } entdata;
    struct
    {
        f32 f[1];
        xVec3 v[2];
        s32 n[3];
    } customdata;
    struct
    {
        RwMatrixTag* mat;
    } matdata;
    struct
    {
        void* ribbon; // the ribbon effect (ribbons come with the effects)
    } ribbondata;
    struct
    {
        u8 render;
    } probedata;
};
static_assert(sizeof(NCINData) >= 40);

// One timed effect; a table ends with an entry whose type id is 0.
struct NCINEntry
{
    struct TypeInfo
    {
        union
        {
            s32 fxTypeID;
            s32 usrTypeID;
        };
        f32 tym_beg; // cutscene-time window
        f32 tym_end;
        const char* twk_name; // tweak menu name; null or empty for none
    } info;
    struct Callbacks
    {
        NCINUpdateCB fxupd; // required
        NCINAnimCB fxanim;
        NCINRenderCB fxrend;
        NCINTweakCB tweaks;
    } cb;
    struct IndexInput
    {
        s32 idx_anim; // index in the time chunk of the model record whose pose is wanted
        s32 idx_bone;
        s32 idx_boneA;
        s32 idx_boneB;
    } index;
    struct PosInput
    {
        xVec3 pos_A[2];
        xVec3 pos_B[2];
    } basic;
    NCINInput input;
    void* userFXData;
    NCINData fxdata;
    s32 flg_stat;
};

// A cutscene's table; tables of maps end with a map whose name is null.
struct NCINMap
{
    const char* cinname;
    NCINEntry* cinfxtab;
    u32 cinhash; // name hash, set at registration; compared with the cutscene's stream id
};

constexpr s32 k_NCIN_MAX_MAPS = 64;
// The registry: the registered maps in registration order.
extern NCINMap* g_cutmap[k_NCIN_MAX_MAPS];

// The observer of the playing cutscene's rendering: hands the running
// entries of the manager's table each posed model and the end of the
// cutscene's rendering.
class NCINBeNosey : public XCSNNosey
{
public:
    const zCutsceneMgr* use_csnmgr = nullptr;
    NCINEntry* use_fxtab = nullptr;

    void CanRenderNow() override;
    void UpdatedAnimated(RpAtomic* model, RwMatrixTag* mats, u32 modelIndex, u32 recordIndex,
                         u32& visibleMask) override;

    void Init(const zCutsceneMgr* mgr, NCINEntry* fxtab, s32 flags);
    void Done();
};

extern NCINBeNosey g_noz_ncin;

void zCineFXStartup();
void zCineFXShutdown();
// Development builds: the tweak menus of the registered tables whose
// cutscene is in the scene.
void zCineFXSceneSetup();

void zCineFXRegisterTable(NCINMap* maps);
NCINEntry* zCineFXCutscenePickTable(const zCutsceneMgr* mgr);
s32 zCineFXCutscenePrep(xScene* sc, f32 dt, const zCutsceneMgr* mgr);
void zCineFXCutscene(xScene* sc, f32 dt, const zCutsceneMgr* mgr);
void zCineFXCutsceneDone(xScene* sc, f32 dt, const zCutsceneMgr* mgr);
// The frame time of the last per-frame run (a vertical blank before the
// first), for entries that emit over time.
f32 zCineFXFrameTime();

// The tables start-up registers, in order: registration functions (the
// scenes' tables zCineFX_Register_SceneUT11 and zCineFX_Register_ScenePJ01;
// tests list their own, such as zCineFX_Register_TestTable).
typedef void (*zCineFXTableFunc)();
constexpr s32 k_CINFX_MAX_TABLE_FUNCS = 8;
extern zCineFXTableFunc g_cinfx_tables[k_CINFX_MAX_TABLE_FUNCS];

void zCineFX_Register_TestTable();
void zCineFX_Register_SceneUT11();
void zCineFX_Register_ScenePJ01();

// The ice bridge's path of the effects test level's cutscene.
struct cinfx_uzobridge_context;
const cinfx_uzobridge_context& zCineFXBridgePathPJ01();

#endif
