#ifndef ZDISPATCHER_H
#define ZDISPATCHER_H

// Dispatcher objects: the level objects through which level data reaches
// game-wide settings and services. A link that sends an event to a
// dispatcher changes an option, switches game mode or state and so on;
// game states broadcast their notify events to every dispatcher. Options
// and game states go through a small command layer that doubles as a
// get/set interface. The dispatcher also owns the world/task table read
// from the configuration file, by which other code finds a scene's world
// and task.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct xIniFile;
class xSerial;

constexpr s32 ZDSP_NUM_WORLDS = 20;
constexpr s32 ZDSP_NUM_TASKS = 10;

struct zDispatcherWorld
{
    char code[3];                 // two-character world code
    char task[ZDSP_NUM_TASKS][5]; // four-character scene id of each task
};

extern zDispatcherWorld zDispatcherWorlds[ZDSP_NUM_WORLDS];
// Current warp selection.
extern s16 currentWorld;
extern s16 currentTask;
extern s16 currentPointer;

// Reads the keys Menu01 to Menu20.
void zDispatcherParseINI(xIniFile* ini);
// 1-based world and task of the first task whose id is `sceneID`; both 0
// when none is.
void zDispatcher_FindWorldTask(u32 sceneID, s32& world, s32& task);

// A place in a level (dynamic asset "pointer"): checkpoints, portal
// markers and the dispatcher's checkpoint event find it by id.
struct pointer_asset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    xVec3 loc;
    f32 yaw;   // degrees
    f32 pitch; // degrees
    f32 roll;  // degrees

    static const char* type_name() { return "pointer"; }
    // True for a record of base type 0, version 1 and the type hash of
    // "pointer".
    bool valid() const;
};
static_assert(std::is_standard_layout_v<pointer_asset> && sizeof(pointer_asset) == 40);
static_assert(offsetof(pointer_asset, loc) == 16 && offsetof(pointer_asset, yaw) == 28);
// A pointer asset by id (null for 0 or an asset too small to hold the
// record; `valid` tells whether it is one).
const pointer_asset* FindPointerAsset(u32 id);

struct zScene;
struct zSceneObjectInstanceDesc;

// One dispatcher object.
struct st_ZDISPATCH_DATA : xBase
{
    xBaseAsset* rawass;        // the object's asset ("DPAT": the head, then links)
    void* last_checkpoint_hit; // widget of the last checkpoint stored through it
};

// The scene's dispatchers.
struct st_ZDISPATCH_DEPOT
{
    st_ZDISPATCH_DATA* raw_pool;
    s32 raw_cnt;
};
extern st_ZDISPATCH_DEPOT g_zdsp_depot;
// Prepared scenes not yet finished.
extern s32 g_zdsp_init;

enum en_DISPATCH_COMMAND
{
    ZDSP_CMD_INITDFLT = -1,
    ZDSP_CMD_CTRL_CFGGET = 0,
    ZDSP_CMD_CTRL_CFGSET = 1,
    ZDSP_CMD_CTRL_VIBE_P1_GET = 2,
    ZDSP_CMD_CTRL_VIBE_P1_SET = 3,
    ZDSP_CMD_CTRL_SUBTGET = 4,
    ZDSP_CMD_CTRL_SUBTSET = 5,
    ZDSP_CMD_SNDMOD_GET = 6,
    ZDSP_CMD_SNDMOD_SET = 7,
    ZDSP_CMD_SNDVOL_GET = 8,
    ZDSP_CMD_SNDVOL_SET = 9,
    ZDSP_CMD_SNDVOL_INCR = 10,
    ZDSP_CMD_SNDVOL_DECR = 11,
    ZDSP_CMD_MUSVOL_GET = 12,
    ZDSP_CMD_MUSVOL_SET = 13,
    ZDSP_CMD_MUSVOL_INCR = 14,
    ZDSP_CMD_MUSVOL_DECR = 15,
    ZDSP_CMD_SFXVOL_GET = 16,
    ZDSP_CMD_SFXVOL_SET = 17,
    ZDSP_CMD_SFXVOL_INCR = 18,
    ZDSP_CMD_SFXVOL_DECR = 19,
    ZDSP_CMD_GSTATE_GET = 20,
    ZDSP_CMD_GSTATE_SET = 21,
    ZDSP_CMD_GMODE_GET = 22,
    ZDSP_CMD_GMODE_SET = 23,
    ZDSP_CHECKPNT_SET = 24,
    ZDSP_CMD_CTRL_VIBE_P2_GET = 25,
    ZDSP_CMD_CTRL_VIBE_P2_SET = 26,
    ZDSP_CMD_NOMORE = 27
};

// One command: GET commands write *result (which must be given); SET
// commands read *indata and write the new value to *result when given.
struct st_ZDISPATCH_CONTEXT
{
    en_DISPATCH_COMMAND cmd = ZDSP_CMD_INITDFLT;
    s32* indata = nullptr;
    void* inxtra = nullptr; // never read
    s32* result = nullptr;
};

// Debug names of the commands 0..26, then null.
extern const char* g_zdsp_cmdstrz[ZDSP_CMD_NOMORE + 1];
// Loop guard of the name count at start-up.
constexpr s32 ZDSP_LOOP_SAFETY = 31000;
const char* ZDSP_db_cmdStr(en_DISPATCH_COMMAND cmd);

// Scene init and exit.
void zDispatcher_scenePrepare();
void zDispatcher_sceneFinish();

// The scene's records: `cnt` zeroed records (null for fewer than 1).
st_ZDISPATCH_DATA* zDispatcher_memPool(s32 cnt);
st_ZDISPATCH_DATA* zDispatcher_getInst(st_ZDISPATCH_DATA* pool, s32 idx);
// Creation function of the scene's type table for the dispatchers.
u32 zSceneInitFunc_Dispatcher(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);

void zDispatcher_Init(st_ZDISPATCH_DATA* dspdata, xBaseAsset* bass);
void zDispatcher_InitDep(st_ZDISPATCH_DATA* dspdata, zScene* s);
void zDispatcher_InitDep(xBase* dispatcher, zScene* s);
void zDispatcher_Save(st_ZDISPATCH_DATA* dspdata, xSerial* s);
void zDispatcher_Load(st_ZDISPATCH_DATA* dspdata, xSerial* s);
void ZDSP_instInit(st_ZDISPATCH_DATA* dspdata, xBaseAsset* bass);
void ZDSP_instInitDep(st_ZDISPATCH_DATA* dspdata, zScene* s);
void ZDSP_instReset(st_ZDISPATCH_DATA* dspdata, zScene* s);
void ZDSP_readAsset(st_ZDISPATCH_DATA* dspdata);

// Runs one command; 1 for every command, handled or not.
s32 ZDSP_doCommand(st_ZDISPATCH_DATA* dspdata, st_ZDISPATCH_CONTEXT* cmdCtxt);
s32 ZDSP_injectCmd(st_ZDISPATCH_DATA* dspdata, en_DISPATCH_COMMAND cmd);
s32 ZDSP_injectCmd(st_ZDISPATCH_DATA* dspdata, en_DISPATCH_COMMAND cmd, s32 value);
s32 ZDSP_injectCmd(st_ZDISPATCH_DATA* dspdata, en_DISPATCH_COMMAND cmd, s32* indata, void* inxtra, s32* result);

// The dispatcher's event callback.
s32 ZDSP_elcb_event(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);

// The volume faders on the options' 0..10 scale.
void WRAP_xsnd_setMusicVolume(s32 volLevel);
void WRAP_xsnd_setSFXVolume(s32 volLevel);
s32 WRAP_xsnd_getMusicVolume();
s32 WRAP_xsnd_getSFXVolume();

// Start-up checks of the command names, and shutdown (the world and task
// tables stay as the configuration file left them).
void zDispatcher_Startup();
void zDispatcher_Shutdown();

// Registers the byte-order layout of the dispatcher asset with the package
// reader.
void zDispatcherRegisterSchemas();

#endif
