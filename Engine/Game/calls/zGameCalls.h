#ifndef ZGAMECALLS_H
#define ZGAMECALLS_H

// Every call the engine core makes up into the game, in one place. The core
// includes no other game header: what it needs of the game is declared
// here, each with the reason the core needs it, and the game's own headers
// include this one so that each is declared once. Game records appear only
// as forward declarations.

#include "xTypes.h"

struct xGrid;
struct xBase;
struct xDynAsset;
struct xEnt;
struct xGroup;
struct xSurface;
struct zDestructible;
struct xGlobals;
struct xScene;
struct zCutsceneMgr;
struct zScene;
struct xSphere;
struct xModelInstance;
struct xVec3;
class zPad;
class zPlayer;

// Events. Level objects of the core (groups, boulders, entity stacks) and
// the host link deliver events through the game's single road, which
// applies the enable rules and fires the receiver's links.
enum ForceEvent
{
    FE_YES = 0, // deliver to the callback even when the receiver is disabled
    FE_NO = 1
};
void zEntEvent(xBase* from, u32 fromEvent, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
               u32 toParamWidgetID, ForceEvent forceEvent);
void zEntEvent(xBase* to, u32 toEvent);
void zEntEvent(xBase* from, xBase* to, u32 toEvent);
void zEntEvent(xBase* from, xBase* to, u32 toEvent, const f32* toParam);
void zEntEvent(xBase* to, u32 toEvent, const f32* toParam);
void zEntEvent(xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);
void zEntEvent(xBase* to, u32 toEvent, f32 param0, f32 param1, f32 param2, f32 param3);
// The receiver found by the name hash of `to`, or by id; a receiver that
// is not found gets nothing (a warning on the channel "EVENT").
void zEntEvent(const char* to, u32 toEvent);
void zEntEvent(u32 toID, u32 toEvent);
void zEntEvent(u32 toID, u32 toEvent, f32 param0, f32 param1, f32 param2, f32 param3);

// The event log of the development build (the last deliveries, oldest
// first), which the entity debug display shows.
constexpr s32 k_ZEVENT_LOG_LINES = 20;
constexpr s32 k_ZEVENT_LOG_LINE_SIZE = 256;
// Development switch: print every event log line as it is written.
extern s32 g_dbdisp_stdlog;
#ifdef X_DEBUG
extern char zEventLogBuf[k_ZEVENT_LOG_LINES][k_ZEVENT_LOG_LINE_SIZE];
// Camera and screen state the screen effects respect: the debug camera
// (true while it flies; the effects then leave the camera alone; `mat`
// gets its matrix), the UI's letterbox flag, and whether the current scene
// draws at all (false without a scene).
struct xMat4x3;
bool zCamGetDebugMode(xMat4x3* mat);
void zUIMgrSetScreenLetterBox(bool on);
bool zUIMgrGetScreenLetterBox();
bool zSceneDrawingEnabled();
// The particle menus: an emitter by its asset id, and the scene's pick
// lists of textures and entities (entry 0 is "nothing", id 0).
struct xParEmitter;
xParEmitter* zParEmitterFind(u32 id);
int zSceneGetTextureTweakMap(const char**& labels, u32*& ids);
int zSceneGetEntityTweakMap(const char**& labels, u32*& ids);
#endif

// The game's globals record as the engine's globals. It is the record
// `xglobals` points to once the game has started; the debug tools and
// screen dumps read it before that too.
xGlobals& zGlobalsGet();

// The engine's part of a game scene (null for null): the globals hold the
// current scene as a game record. The host link resets the scene's special
// triggers that follow a changed curve (null and 0 when it has none).
xScene* zSceneGetBase(zScene* scene);
xEnt** zSceneGetSpecialTriggers(const zScene* scene, u16* count);

// True once a cutscene manager holds its cutscene: a cutscene dump starts
// writing frames then.
bool zCutsceneMgrHasCutscene(const zCutsceneMgr* mgr);

// Cutscene playback: the cutscene camera goes on the game's camera group
// while a cutscene plays (remembering the primary camera it replaces), and
// the cutscene managers hear when playback started. `cut` switches without
// a blend.
class xCam;
xCam* zCamGetPrimary();
void zCamAdd(xCam& cam, bool cut);
void zCamRemove(xCam& cam, bool cut);
void zCutsceneMgr_Started();

// The camera matrix of the frame (the debug camera's while it flies): the
// particle layer faces its sprites and measures its distances with it.
struct xMat4x3;
const xMat4x3* zCamGetMatrix();

// Scene objects. The game owns the scene's id table and names; the core
// resolves the ids in its assets (links, group members, boulder targets)
// and names objects in its reports through these.
xBase* zSceneFindObject(u32 gameID);
const char* zSceneGetName(xBase* b);
const char* zSceneGetName(u32 gameID);
// Live values of text markup ({timer:NAME}, {counter:NAME}): the seconds
// left of a level timer and the count of a level counter, for objects the
// caller has checked to be of those base types.
f32 zTimerSecondsLeft(const xBase* timer);
s32 zCounterGetCount(const xBase* counter);
// The scene's block of objects of one base type and their count (null and
// 0 without a scene): the boulder debug page walks the scene's boulders.
xBase* zSceneGetObjects(u32 baseType, u32* count);
// HUD widgets: a model-info asset's model chain (the widgets' icons and
// models); whether the mini-game keeps the screen camera parallel (the
// widgets then leave it orthographic after drawing); and a text widget's
// binding to a text box of the scene: the box's layout brought up to
// date, copied into `tb`, and its current text into `text` (false when
// `box` is not a text box).
xModelInstance* zEntRecurseModelInfo(void* info, xEnt* ent);
bool zMiniGameIsParallelCam();
struct xtextbox;
bool ztextbox_bind_widget(xBase* box, xtextbox& tb, char* text, u32 text_size);
// Water surfaces. The water module's scene entry reads the body id (the
// asset id of the entity whose model is the water) of each of the scene's
// water bodies, index 0 to the count zSceneGetObjects gives for their base
// type; and flags a water entity that is a simple object as water.
u32 zSceneGetWaterBodyID(u32 index);
void zEntSimpleObjSetWaterFlag(xEnt* ent);
// True while a scene package is loading: the auxiliary-memory scratch is
// then in use by the loader.
bool zSceneIsLoadingPackFile();
// Set while a scene is being reset or set up: an entity's move then neither
// follows its driver nor marks the entities it drives.
extern u8 gInSceneResetOrInit;
// Re-initialises an object from a changed asset (the host link's asset
// updates); true when a table row handled it.
bool zSceneUpdateAsset(xBase& sceneObject, void* asset, u32 assetSize);
// Stops the movie of the UI picture object `id`; nothing when the scene
// has no picture of that id.
void zUIImageStopMovie(u32 id);
// 1 while the screen-position adjustment mode is on: the pads then leave
// their buttons to it.
u32 zScene_ScreenAdjustMode();

// The collision grids the game fills; the core's collision and ray walks
// read them, and files an entity again after its bound changed (nothing
// while the grids do not exist).
extern xGrid colls_grid;     // id 1: static and dynamic colliders
extern xGrid colls_oso_grid; // id 2: colliders too large for colls_grid
extern xGrid npcs_grid;      // id 3: NPCs
extern xGrid grabbable_grid; // id 4: entities the player can grab
void zGridUpdateEnt(xEnt* ent);

// Entity set-up the game's tables decide: the collision model (1 when a
// separate one was made) and the model of asset `id` (a model-info asset
// is assembled, any other asset is loaded as a model).
u32 zCollGeom_EntSetup(xEnt* ent);
// Camera collision of an entity switched on (its collision model when it
// has no camera-collision model) and off, by the camera-collide events.
void zCollGeom_CamEnable(xEnt* ent);
void zCollGeom_CamDisable(xEnt* ent);
void zEntParseModelInfo(xEnt* ent, u32 id);

// Surfaces: whether characters can stand on one (the core's collision
// decides standing with it).
bool zSurfaceGetStandOn(const xSurface* surf);
// The surface of a contact (the default surface when it names none):
// boulders wear or die on what they touch.
struct xCollis;
xSurface* zSurfaceGetSurface(const xCollis* coll);
// The surface the scene's material map names for a world material id (the
// default surface when none); the effect core gives world materials their
// surfaces' material effects.
xSurface* zSurfaceGetSurface(u32 materialIndex);

// Destructibles: the record of an entity that has one, else null (rays and
// entity stacks treat those entities apart).
zDestructible* zDestructibleGetFromEntity(const xEnt* ent);
// An entity stack asks a destructible carrying a rider to drop it when it is
// destroyed: the hook and its context (both null for none), and the context
// set now (so a stack clears only its own hook).
typedef void (*zDestructibleNotifyCallback)(zDestructible* d, void* context);
void zDestructibleSetNotify(zDestructible* d, zDestructibleNotifyCallback notify, void* context);
void* zDestructibleGetNotifyContext(const zDestructible* d);

// What caused a hit: every damage record carries one. The core's swept-sphere
// queries and boulders hand them to the game; sources 0..28 also have a
// hit-sound code (zHitSourceCCs).
enum zHitSource : s32
{
    zHS_FORCE_INT = -1,
    zHS_EVENT = 0,
    zHS_GENERAL = 1,
    zHS_EXPLOSION = 2,
    zHS_MELEE_HIGH = 3,
    zHS_MELEE_MID = 4,
    zHS_MELEE_LOW = 5,
    zHS_MELEE_BACK = 6,
    zHS_MELEE_DIZZY = 7,
    zHS_MELEE_WIX = 8,
    zHS_MELEE_UZO = 9,
    zHS_MELEE_NPC = 10,
    zHS_THROW = 11,
    zHS_PROJECTILE = 12,
    zHS_NUKE_WIX = 13,
    zHS_NUKE_UZO = 14,
    zHS_QUORVALSLAM_LEVEL1 = 15,
    zHS_QUORVALSLAM_LEVEL2 = 16,
    zHS_QUORVALSLAM_LEVEL3 = 17,
    zHS_ICE_GLIDE_LEVEL1 = 18,
    zHS_ICE_GLIDE_LEVEL2 = 19,
    zHS_ICE_GLIDE_LEVEL3 = 20,
    zHS_DODGE_ROLL_LEVEL1 = 21,
    zHS_DODGE_ROLL_LEVEL2 = 22,
    zHS_DODGE_ROLL_LEVEL3 = 23,
    zHS_GOO = 24,
    zHS_FIRE = 25,
    zHS_LASERBEAM = 26,
    zHS_LEDGE_UP = 27,
    zHS_MELEE_UP = 28,
    zHS_LASER = 29,
    zHS_ENERGY = 30,
    zHS_SURFACE = 31,
    zHS_WATER = 32,
    zHS_DEATHPLANE = 33,
    zHS_KNOCKBACK = 34,
    zHS_INFINITE_FALL = 35,
    zHS_QUORVALSLAM_FALL_LEVEL1 = 36,
    zHS_QUORVALSLAM_FALL_LEVEL2 = 37,
    zHS_QUORVALSLAM_FALL_LEVEL3 = 38,
    zHS_PUNCH_WIX_1_LEVEL1 = 39,
    zHS_PUNCH_WIX_1_LEVEL2 = 40,
    zHS_PUNCH_WIX_1_LEVEL3 = 41,
    zHS_PUNCH_WIX_2_LEVEL1 = 42,
    zHS_PUNCH_WIX_2_LEVEL2 = 43,
    zHS_PUNCH_WIX_2_LEVEL3 = 44,
    zHS_PUNCH_WIX_3_LEVEL1 = 45,
    zHS_PUNCH_WIX_3_LEVEL2 = 46,
    zHS_PUNCH_WIX_3_LEVEL3 = 47,
    zHS_PUNCH_WIX_4_LEVEL1 = 48,
    zHS_PUNCH_WIX_4_LEVEL2 = 49,
    zHS_PUNCH_WIX_4_LEVEL3 = 50,
    zHS_PUNCH_UZO_1_LEVEL1 = 51,
    zHS_PUNCH_UZO_1_LEVEL2 = 52,
    zHS_PUNCH_UZO_1_LEVEL3 = 53,
    zHS_PUNCH_UZO_2_LEVEL1 = 54,
    zHS_PUNCH_UZO_2_LEVEL2 = 55,
    zHS_PUNCH_UZO_2_LEVEL3 = 56,
    zHS_PUNCH_UZO_3_LEVEL1 = 57,
    zHS_PUNCH_UZO_3_LEVEL2 = 58,
    zHS_PUNCH_UZO_3_LEVEL3 = 59,
    zHS_PUNCH_UZO_4_LEVEL1 = 60,
    zHS_PUNCH_UZO_4_LEVEL2 = 61,
    zHS_PUNCH_UZO_4_LEVEL3 = 62,
    zHS_ENEMY_DAMAGE = 63,
    zHS_ENEMY_FLYBACK = 64,
    zHS_COUNT = 65
};

// Players (the globals' container holds them as game records). The debug
// displays read a player's entity; the controller checks find its pad; the
// rumble emitters ask whether it is human, dead or on the floor; a falling
// entity stack tests the player's collision spheres (count returned, array
// in `spheres`). All take a non-null player.
xEnt* zPlayerGetEnt(zPlayer* player);
zPad* zPlayerGetPad(zPlayer* player);
bool zPlayerIsHuman(zPlayer* player);
bool zPlayerIsDead(zPlayer* player);
bool zPlayerIsFloorColliding(zPlayer* player);
s32 zPlayerGetCollisionSpheres(zPlayer* player, const xSphere** spheres);
// A boulder that harms players hands the player a hit from `from` (target
// general, the knockback given or none, no hit location or direction).
void zPlayerDamage(zPlayer* player, xBase* from, f32 damage, zHitSource source, const xVec3* knockback = nullptr);

// A boulder told to launch shrapnel runs the shrapnel asset's spawn routine
// (its `initCB`, when set) from its model with its velocity.
void zShrapnel_CallInitCB(void* shrapnelAsset, xModelInstance* parent, xVec3* vel);

// A boulder pressing a button holds it down this frame.
struct _zEntButton;
void zEntButton_Press(_zEntButton* button, u32 mask);
void zEntButton_Hold(_zEntButton* button, u32 mask);

// A boulder that harms NPCs hands the NPC a hit from `from` through the
// NPC's damage operation.
void zNPCCommon_Damage(xEnt* npc, xBase* from, s32 damage, zHitSource source);

// Swept-sphere queries of the core: an NPC sweeping into a reactive prop
// damages it instead of being stopped, and an NPC's sweep may pass
// through goo.
bool zReactiveIsReactive(const xEnt* ent);
void zReactiveDamage(xEnt* ent, zHitSource source, f32 amount);
bool zGooIs(const xEnt* ent);

// A group of NPCs told to retreat to the cover points of `widget`: the
// group's event handling passes that event on to the game's NPC cover.
void zNPCCoverManageRetreatToCover(xBase* sender, xGroup* group, u32 event, const f32* params, xGroup* widget,
                                   u32 widgetID);

// True for an asset of the NPC base type or one of the NPC dynamic kinds:
// the host link refuses to update those in place.
bool zNPCAsset_IsNPC(const xDynAsset& asset);

// A navigation mesh asked for nearby circles by an NPC (an entity of the NPC
// base type) keeps the circles active for that NPC's type and may leave out
// the one its perception targets first (null for none).
u32 zNPCGetType(xEnt* npc);
const xEnt* zNPCGetPriorityTarget(xEnt* npc);

// The environment's visibility changes show (or hide) the level's groups
// paired with a world section (zJSPExtraData::ShowAssociatedGroup).
void zJSPExtraDataShowAssociatedGroup(u32 jspID, bool show);

// Asset readers the core's texture manager and host link run themselves.
void* RWTX_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void TextureRW3_Unload(void* data, u32 aid);
void* Spline_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

// Game state the core's input, movie and controller checks respect: true in
// the pause, save, title, load and boot modes, and 1 while the front-end
// menu runs.
bool zGameIsPaused();
int zMenuRunning();
// True while the current mini-game is paused: the pads then read their
// sticks as digital directions, as in the menus.
bool zMiniGameIsPaused();

// The game's mode, load phase and frame state, which the console layer's
// movies, the controller checks, the debug reports and screen dumps and
// the boulder generators read (and the movies set).
enum eGameMode
{
    eGameMode_Boot = 0,
    eGameMode_Intro = 1,
    eGameMode_Title = 2,
    eGameMode_Start = 3,
    eGameMode_Load = 4,
    eGameMode_Options = 5,
    eGameMode_Save = 6,
    eGameMode_Pause = 7,
    eGameMode_WorldMap = 8,
    eGameMode_MonsterGallery = 9,
    eGameMode_ConceptArtGallery = 10,
    eGameMode_Game = 11,
    eGameMode_Count = 12
};
// The current game mode.
extern eGameMode gGameMode;
eGameMode zGameModeGet();
// The load phase: loading, playing a movie, or showing a scene.
enum _GameOstrich
{
    eGameOstrich_Loading = 0,
    eGameOstrich_PlayingMovie = 1,
    eGameOstrich_InScene = 2
};
// The state index within the current mode.
extern s32 gGameState;
extern _GameOstrich gGameOstrich;
_GameOstrich zGameGetOstrich();
void zGameSetOstrich(_GameOstrich o);
// Frame counters: frames since power-on and since the scene's loop began.
extern s32 gSceneFrameCount;
// The frame time of every update (after clamps and scales) and the
// measured time (clamped to 1/6 s only).
extern f32 sTimeElapsed;
extern f32 gRealTimeElapsed;
// Soak test switch: set by start-up when the configured boot scene is
// "soak".
extern u32 gSoak;
// The frame's preparation before drawing, and the drawing of the current
// scene (screen dumps draw frames and tiles of their own).
void zGamePreRender();
void zSceneRender();
// The demo caption over a movie or a recorded playback, pulsing with the
// game time in seconds (with the stress testers in zSoak.cpp).
void zGameDemoText(f32 gameTime);

// The build and game-state columns that lead every row of the assertion
// log: the names, and the values for the moment of the call (a static text
// the next call overwrites).
const char* zStealthDebugGetAssertionHeader();
const char* zStealthDebugGetAssertionInfo();
// Set while the assertion box is shown: the loading screen does not draw.
extern int gzAsyncRenderDisable;

// Camera and screen state the screen effects respect: the debug camera
// (true while it flies; the effects then leave the camera alone; `mat`
// gets its matrix), the UI's letterbox flag, and whether the current scene
// draws at all (false without a scene).
struct xMat4x3;
bool zCamGetDebugMode(xMat4x3* mat);
void zUIMgrSetScreenLetterBox(bool on);
bool zUIMgrGetScreenLetterBox();
bool zSceneDrawingEnabled();
// The controller port that opened the pause (-1 for none): the credits
// roll is steered by its stick.
s32 zUIGetPadPortInitiatedPause();
// The camera group's matrix: the update culling measures distances from
// its position.
xMat4x3* zCamGetGroupMatrix();
// Model blur captures its model under the game's blur-alpha render-state
// preset (capture true) and puts the alpha-model preset back afterwards.
void zRenderStateForModelBlur(bool capture);
// The sky dome draws its layers under the game's three sky-dome presets:
// the outermost layer, the flat layers after it, and the layers with depth.
constexpr s32 k_SKYDOME_STATE_BACK = 0;
constexpr s32 k_SKYDOME_STATE_FLAT = 1;
constexpr s32 k_SKYDOME_STATE_3D = 2;
void zRenderStateForSkyDome(s32 which);
// Stops the music (a sound-effect object that needs its stream voice).
void zMusicKill();
// The particle tank pool draws its blocks under the game's tank-pool
// preset (no fog, no depth writes, depth test on).
void zRenderStateForPTankPool();
// One-liners are said through the conversation manager, never over a
// conversation, and grow rarer with the game's progress (0 to 100).
bool zConversationIsConversing();
bool zConversationPlay(u32 soundGroup, const xBase* otherSpeaker);
s32 zUIQuorvaliansGetGameProgress();
// Decals ride conveyor belts: a belt's speed along its model's x axis and
// the extent of its model along that axis (false for any other entity).
bool zPlatformConveyorBelt(const xEnt* ent, f32* speed, f32* lower_x, f32* upper_x);

#ifdef X_BRANCH
// The allocator's reserve check of the branch build: the current scene's
// memory reserve in kilobytes (its parameters' piggybank plus its entry of
// the reserve map); false between scenes and for a scene without
// parameters.
bool zSceneCurrentMemReserve(s64* kilobytes);
// Shadow queries of the branch build: the shadow strength a component
// NPC's entity (base type eBaseTypeNPCEntity) takes from its parameters.
f32 zNPCEntityShadowStrength(xEnt* ent);
#endif

#endif
