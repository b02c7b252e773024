#ifndef ZSAVELOAD_H
#define ZSAVELOAD_H

// The save and load screens, the save and load operations behind them, the
// game's own save data ("ROOM": the scene to resume, "PREF": sound and
// controller preferences) and the autosave.
//
// The screens are nested frame loops: the front-end menu runs the load and
// the save loop, the pause path the save loop. While they wait they keep the
// scene alive one frame per tick, show their messages through the save/load
// message behaviour of the menu scene and learn the player's answers from
// dispatcher events that arrive in zSaveLoad_DispatchCB.

#include "xTypes.h"

// The scene id a load screen answers when nothing was loaded ("0000").
constexpr u32 k_ZSAVELOAD_NO_SCENE = 0x30303030;

// Results of the checks, prompts and screens.
enum
{
    SL_ERROR = -1,
    SL_FALSE = 0,
    SL_TRUE = 1,
    SL_CANCEL = 2,
    SL_OKAY = 3,
    SL_BACK = 4,
    SL_NOCARD = 5,
    SL_UNFORMATTED = 6,
    SL_DAMAGED = 7,
    SL_YANKED = 8,
    SL_WRONGDEVICE = 9,
    SL_NOSPACE = 10,
    SL_FORMATTED = 11,
    SL_NOOVERWRITE = 12,
    SL_RETRY = 13,
    SL_CONTINUE = 14
};

// ---- The slot table: the three game slots of the picked card as the slot
// list shows them.
constexpr s32 MAX_GAMESLOTS = 3;
struct zSaveLoadGame
{
    char label[64];    // the saved game's name, or the empty/damaged slot text
    char date[32];     // modification date of the file
    s32 progress;      // progress percentage
    u32 size;          // card blocks of the whole file (data + icon area)
    s8 thumbIconIndex; // thumbnail icon, -1 for none
};
extern zSaveLoadGame zSaveLoadGameTable[MAX_GAMESLOTS];
void zSaveLoadGameTableInit();
// Card blocks of a game file with `dataBytes` of game data: the data's
// 8192-byte blocks and the 3 blocks of the icon area.
u32 zSaveLoadCardBlocks(s32 dataBytes);
// Fills row `idx` from game slot `idx` of the instance's selected target.
struct st_XSAVEGAME_DATA;
void zSaveLoadGameTableFill(st_XSAVEGAME_DATA* instance, s32 idx);

// ---- Operations on card `currentCard`, game slot `currentGame`.
s32 zSaveLoad_SaveGame();
s32 zSaveLoad_LoadGame();
bool IsValidName(const char* name);
// The description of slot `idx` (128 characters at most, terminator
// included).
void BuildIt(char* out, s32 idx);
// The description with a repeat number " (n)" when earlier slots hold a game
// of the same label; fits `max_len` characters with its terminator.
s32 zSaveLoad_BuildName(char* out, u32 max_len, s32 idx);
// The card of the last save or load attempt, -1 before the first.
s32 zSaveLoadGetAutoSaveCard();
// The scene id text the last successful load read ("0000" before).
const char* zSaveLoad_SceneRead();
// Bytes of the game data file that a save writes now: 16 bytes of header
// and 12 bytes of block header plus the reserve of every client, the
// serializer's sandboxes claimed so far among them.
s32 zSaveLoad_GameDataBytes();

// The "ROOM" and "PREF" clients.
s32 xSGT_SaveInfoCB(void*, st_XSAVEGAME_DATA*, s32* need, s32* reserve);
struct st_XSAVEGAME_WRITECONTEXT;
struct st_XSAVEGAME_READCONTEXT;
s32 xSGT_SaveProcCB(void*, st_XSAVEGAME_DATA*, st_XSAVEGAME_WRITECONTEXT*);
s32 xSGT_SaveInfoPrefsCB(void*, st_XSAVEGAME_DATA*, s32* need, s32* reserve);
s32 xSGT_SaveProcPrefsCB(void*, st_XSAVEGAME_DATA*, st_XSAVEGAME_WRITECONTEXT*);
s32 xSGT_LoadLoadCB(void*, st_XSAVEGAME_DATA*, st_XSAVEGAME_READCONTEXT*, u32 idtag, s32 used);
s32 xSGT_LoadPrefsCB(void*, st_XSAVEGAME_DATA*, st_XSAVEGAME_READCONTEXT*, u32 idtag, s32 used);

// ---- The screens.
void zSaveLoadInit();
// Runs the load screen; the scene id the loaded game names, or
// k_ZSAVELOAD_NO_SCENE.
u32 zSaveLoad_LoadLoop();
// Runs the save screen; 1 when a save succeeded during it.
s32 zSaveLoad_SaveLoop();
// The answers, card and slot picks of the screens.
void zSaveLoad_DispatchCB(u32 event, const f32* params);

// The answer to the last yes/no/back prompt: 0 yes, 1 no, 2 back, -1 none.
extern s32 g_promptUserSelection;
s32 zSaveLoad_getMCAccessType();
s32 zSaveLoad_getcard();
s32 zSaveLoad_getgame();
s32 zSaveLoad_getMCavailable();
s32 zSaveLoad_getMCneeded();

// ---- The autosave.
void zSaveLoadPreAutoSave(bool on);
bool zSaveLoadGetPreAutoSave();
void zSaveLoadAutoSaveUpdate();
void zSaveLoad_TriggerAutoSave();
s32 zSaveLoad_DoAutoSave();

#endif
