#ifndef ZUIQUORVALIANS_H
#define ZUIQUORVALIANS_H

// The game progression over its scene table: scenes completed and
// unlocked, bonuses and movies opened, goals met and the progress figure,
// the pause type, the warps that leave a scene, and the text tags that show
// scene names and status. The configuration reader fills the table from the
// ScenePlayerMapping lines, and the soak test walks its list of scene ids.

#include "xTypes.h"

struct xIniFile;

struct Scene
{
    static constexpr s32 MAX_SCENES = 200;

    // Name and description texts: cleared when the scene is added, then
    // looked up at every scene set-up (zUIQuorvaliansSceneSetup). The
    // scene's picture and goal values: cleared when the scene is added;
    // nothing in the program fills them, and the menus show what they hold.
    const char* levelName;
    const char* levelDescription;
    u16 levelNameLength;
    u16 levelDescriptionLength;
    u32 imageID; // asset id of the scene's picture
    u32 expBonus;
    s32 goalOffenseWix;
    s32 goalOffenseGlacivo;
    s32 goalDefenseWix;
    s32 goalDefenseGlacivo;
    u32 flags;         // SCENEFLAGS_*
    u8 bonusCount;     // bonuses opened while this scene was current
    char levelCode[7]; // the scene id as text: four characters and a zero
};

// The scenes that completing `sceneID` unlocks (0: an empty slot). The
// table stays empty in this game.
struct SceneUnlock
{
    u32 sceneID;
    u32 sceneID_Unlock[4];
};

constexpr u32 SCENEFLAGS_COMPLETED = 0x01;
constexpr u32 SCENEFLAGS_UNLOCKED = 0x02;
constexpr u32 SCENEFLAGS_GALLERY = 0x40;
constexpr u32 SCENEFLAGS_WAS_COMPLETED = 0x80;
// The finished game's table: record 0 and its 20 scenes.
constexpr s32 FINAL_SCENES_COUNT = 21;

// Scene-id texts of the added scenes in order, ending with a null pointer.
extern char* allsoaklevels[Scene::MAX_SCENES];

// Reads the progression's keys and empties the scene table (record 0 is
// never a scene; record 1 holds a placeholder until the first scene).
void zUIQuorvaliansInitINI(xIniFile* ini);
s32 zUIQuorvaliansGetNumScenes();
// Appends a scene; a scene added twice or past the table's end is
// reported and left out.
void zUIAddScene(u32 sceneID);
// Ends the list of scene ids.
void zUIAllScenesAdded();
// Number (1 on) of the scene with that id, or 0.
u32 zUIGetSceneNumberByID(u32 sceneID);
// The record of the scene with that id, or null (after an assertion).
Scene* zUIGetSceneByID(u32 sceneID);
// The unlock record of scene `number`, or null for 200 or more.
SceneUnlock* zUIGetSceneUnlock(u32 number);
// Story and arena scenes: none in this game.
s32 zUIQuorvaliansGetNumStoryScenes();
s32 zUIQuorvaliansGetNumArenaScenes();

// The groups of the scene ids (their first two characters), in the order
// the scenes were added; a level-select counter names a scene by group and
// two digits.
class zUISceneGroups
{
public:
    // The demo disc's hub maps every scene of the disc, whose ids begin with
    // 35 different pairs of letters (see docs/departures.md).
    static constexpr u32 MAX_SCENE_GROUPS = 64;
    struct Group
    {
        char code[2];
    };
    void AddSceneGroup(u32 id);
    void AddSceneGroup(const char* code);
    Group& operator[](u32 index);
    u32 NumGroups() const { return numSceneGroups; }
    void Clear() { numSceneGroups = 0; }

private:
    Group groups[MAX_SCENE_GROUPS] = {};
    u32 numSceneGroups = 0;
};

struct _xCounter;
// The scene number that a level-select counter's count names (count 102:
// group 1's two characters and the digits "02"), or 0.
u32 zUISceneNumberFromCounter(_xCounter* counter);
bool zUISceneExists(_xCounter* counter);

// Number of the loaded scene in the table: 1 for the menu scene, 0 (after
// an assertion) when the scene is not listed.
u32 zUIQuorvaliansGetCurrentSceneNumber();
// The record of the loaded scene, or null when the scene is not listed
// (record 1 is another scene's).
Scene* zUIQuorvaliansFindCurrentScene();
// Progress of a scene of the table: flag 0x01 completed, 0x02 unlocked.
// Numbers past the table are asserted and answer false.
bool zUIQuorvaliansSceneIsCompleted(u32 number);
bool zUIQuorvaliansSceneIsUnlocked(u32 number);

// Start-up of the game progression.
void zUIQuorvaliansStartup();
// Resets the progression for a new game.
void zUIQuorvaliansResetGame();
// The progression's current scene (number in the scene table).
void zUIQuorvaliansSetSceneCurrent(u32 sceneNumber);
u32 zUIQuorvaliansGetSceneCurrent();
// The configuration's "SceneBaseImage" text: with a scene id it names the
// base picture of that scene ("%s %s").
const char* zUIQuorvaliansSceneBaseImage();

// Pause types: what a pause shows.
enum ePauseType
{
    PAUSE_NORMAL = 0,
    PAUSE_STATS = 1,
    PAUSE_JOIN = 2,
    PAUSE_UPGRADE = 3,
    PAUSE_MAINMENU = 4
};
ePauseType zUIQuorvaliansGetPauseType();
void zUIQuorvaliansSetPauseType(ePauseType type);

// A scene's set-up: the bonus status format, the checkpoint count, and
// every scene's name and description texts from the loaded text assets,
// named by the configuration's "SceneBaseName" and "SceneBaseDescription"
// and the scene's id ("%s %s"); a scene whose text is not loaded, or an
// empty base, leaves that text null. The texts belong to the loaded
// packages: they hold until the next set-up looks them up again.
void zUIQuorvaliansSceneSetup();

s32 zUIQuorvaliansGetGameProgress();
// The scene id at which the autosave records progress: the scene a pending
// portal of the current scene leads to, else the current scene.
u32 zUIQuorvaliansGetAutoSaveStage();

// Checkpoints hit and in total in the current scene. Hits are counted
// from the scene's set-up on; the total is set only through its
// development tweak (0 otherwise, and the checkpoint row draws nothing).
s32 zUIQuorvaliansGetHitCheckpoints();
s32 zUIQuorvaliansGetTotalCheckpoints();
void zUIQuorvaliansSetSceneCheckPointHit(u32 hit);
u32 zUIQuorvaliansGetSceneCheckPointHit();
u32 zUIQuorvaliansGetSceneCheckPointTotal();
// The two counters themselves, for the checkpoint row's tweaks (and
// tests).
u32* zUIQuorvaliansSceneCheckPointHitRef();
u32* zUIQuorvaliansSceneCheckPointTotalRef();
// Counts a checkpoint hit of the current scene.
void zUIQuorvaliansHitCheckPoint();

// Movies played (0 to 52; others are ignored) and bonus-gallery places
// opened (0 to 79; others are asserted and ignored). A new game closes
// them all, or opens them all with the ini key "UnlockAll".
constexpr s32 k_ZUI_MOVIES = 53;
constexpr u32 k_ZUI_TOTAL_BONUS = 80;
void zUIQuorvaliansPlayedMovie(s32 movie);
// Opens a bonus; the first opening counts for the current scene.
void zUIQuorvaliansOpenBonus(s32 bonus);
bool zUIQuorvaliansIsMoviePlayed(s32 movie);
bool zUIQuorvaliansIsBonusOpen(s32 bonus);
u32 zUIQuorvaliansGet_TOTAL_BONUS();
void zUIQuorvaliansSetUnlockedBonus(u32 pos, bool open);
bool zUIQuorvaliansGetUnlockedBonus(u32 pos);
// Bonuses opened while the scene with that number was current.
u32 zUIQuorvaliansGetSceneBonusCount(u32 number);

// Marks the loaded scene completed: false the first time, true (and flag
// 0x80) when it was completed before, false after an assertion when the
// scene is not in the table.
bool zUIQuorvaliansAdvanceStage();
// All four goal flags of the scene; the others over scenes 1 to 20.
bool zUIQuorvaliansAllGoalsCompleted(u32 number);
bool zUIQuorvaliansAllGoalsCompleted();
bool zUIQuorvaliansAllScenesCompleted();
bool zUIQuorvaliansAllCompleted();
// Goal flags set (0 to 80) and scenes completed (0 to 20) over scenes 1 to
// 20; the game's progress is their sum.
s32 zUIQuorvaliansGoalsCompletedInPercent();
s32 zUIQuorvaliansScenesCompletedInPercent();
// The record of scene `number` (0 gives record 1), or null for 200 or
// more.
Scene* zUIQuorvaliansGetScene(u32 number);

// Switches to the scene with that id through a temporary portal. The menu
// scene's id ends the game and resets the progress; a demo warping from
// its menu keeps the destination as its start scene.
void zUIQuorvaliansWarp(u32 sceneID);
// Switches to scene `sceneIndex` of the scene table (1 or more and below the
// scene count, else an assertion and no switch).
void zUIQuorvaliansWarpDirect(u32 sceneIndex);
// Switches to the scene that a level-select counter names.
void zUIQuorvaliansWarp(_xCounter* counter);

class xSerial;
// The scene's save and load hooks: progress lives in memory only and is
// not part of the saved scene state, so they write and read nothing.
void zUIQuorvaliansSave(xSerial* s);
void zUIQuorvaliansLoad(xSerial* s);
#endif
