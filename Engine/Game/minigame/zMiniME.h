#ifndef ZMINIME_H
#define ZMINIME_H

// The cooking mini-game engine: one object per program, driven directly by
// the scene hooks. Each cooking scene may have a script (CK/CK01.mgd for
// scene CK01) that defines curves and any number of mini-games, each a list
// of timed actions; a dispatcher starts a mini-game by id, and while it runs
// the engine judges the first controller's presses and the stirring
// detector against the script, sends the results to the object that
// started it and draws the button cards and the good-hit flashes.

#include "xResponseCurve.h"
#include "xTypes.h"
#include "zPadHistory.h"

struct xIniFile;
struct zScene;

struct zMinigameActionBase
{
    s32 type;  // 0 event, 1 input, 2 text
    f32 time;  // seconds from the mini-game's start
    s32 flags; // inputs: bits 0-1 group start (1 "and", 2 "or"), bit 2 group stop
};

struct zMinigameEvent : zMinigameActionBase
{
    u32 toWidgetID;
    u32 event;
    f32 params[4];
};

struct zMinigameInput : zMinigameActionBase
{
    u32 input; // 1..9, see zMiniMEInputCode
    f32 frequency;
    f32 duration;
    u32 curveID;
};

struct zMinigameText : zMinigameActionBase
{
    u32 hintTextID;
    u32 textBoxID;
};

union _zMinigameActions
{
    zMinigameActionBase base;
    zMinigameEvent event;
    zMinigameInput input;
    zMinigameText text;
};

enum zMinigameActionType
{
    eMinigameActionEvent = 0,
    eMinigameActionInput = 1,
    eMinigameActionText = 2
};

struct zMinigame
{
    f32 time;
    _zMinigameActions* current_action;
    u32 replyToID;
    u8 groupAnd;
    u8 groupOr;
    s32 groupType;
    u32 minigameID;
    u32 active : 1;
    u32 type : 7; // 0 timed mode, any other value sequential mode
    u32 stalled : 1;
    u32 spare : 23;
    _zMinigameActions* actions;
    u32 action_count;

    void Start(u32 replyTo);
    void Stop();
    void Update(f32 dt);
    void Render();
};

class zMiniME
{
public:
    xResponseCurve* curves;
    u32* curveIDs;
    s32 curve_count;
    f32* curvepoints; // (time, value) pairs
    zMinigame* minigames;
    s32 minigame_count;
    _zMinigameActions* actions;
    PadHistory history;

    static zMiniME* GetMgr();

    // Program start, from the configuration reader (which calls it last):
    // starts the pour-stream manager; the configuration is not read.
    static void Init(xIniFile* ini);
    static void SceneEnter(zScene* s);
    static void SceneExit();
    static void Update(f32 dt);
    static void Render();
    // Starts every inactive mini-game of the scene whose id is `gameID`;
    // its results go to the object with id `widgetID`.
    static void StartMinigame(u32 widgetID, u32 gameID, const f32* params);

    void HandleInput(f32 dt);
    // Reads a script held in `data` (which it changes) into the arrays
    // above, allocated in one block from the current heap level.
    void ParseMGD(u32* data, u32 size);
    // Reads the script of the scene with id `sceneID`, if there is one.
    void LoadScript(u32 sceneID);

    // The last press of each input is kept for the whole program; this
    // forgets them, as at program start.
    static void ForgetPresses();

    static void NewGoodFX();
    static void RenderGoodFX();
};

// The script path of a scene: "CK/CK01.mgd" for CK01. `out` holds at least
// 12 characters.
void zMiniMEScriptPath(u32 sceneID, char* out);

// Where the engine's result events go: by default the scene object with
// the id. Tests of the engine watch the results through this.
typedef void (*zMiniMESendFunc)(u32 toID, u32 event, const f32* params);
extern zMiniMESendFunc zMiniMESend;
void zMiniMESendToScene(u32 toID, u32 event, const f32* params);

// Field readers of the script: each reads the field at `text` and, when
// `next` is given, sets it to the start of the following field.
f32 get_F32(char* text, char** next = nullptr);
u32 get_U32(char* text, char** next = nullptr);
u32 get_input(char* text, char** next = nullptr);
u32 get_event(char* text, char** next = nullptr);
s32 get_group_type(const char* text);

#endif
