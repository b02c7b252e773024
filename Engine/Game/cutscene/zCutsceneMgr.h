#ifndef ZCUTSCENEMGR_H
#define ZCUTSCENEMGR_H

// Cutscene managers: the level objects that play one cutscene each. Level
// logic preloads a manager; it creates and loads the cutscene, hides the
// scene's entities and takes control from the players while it plays,
// switches particle emitters on and off by cutscene time, runs the
// cutscene's cinematic effects, and when the cutscene ends or is stopped
// gives everything back and sends its done event. One manager plays at a
// time: the current one (globals.cmgr), updated by the scene every frame.

#include "xBase.h"
#include "xTypes.h"
#include "xModel.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct xScene;
struct xCutscene;
struct RpAtomic;
class xSerial;

constexpr s32 k_CSNM_FX_SLOTS = 15;

// The 'CSNM' asset; its links follow it.
struct xCutsceneMgrAsset
{
    xBaseAsset base;
    u32 cutsceneAssetID; // the cutscene stream's id
    u32 flags;           // not read
    f32 interpSpeed;     // not read
    u32 uSubtitlesID;
    f32 startTime[k_CSNM_FX_SLOTS]; // per emitter slot: cutscene time it starts
    f32 endTime[k_CSNM_FX_SLOTS];   // ... and after which it stops
    u32 emitID[k_CSNM_FX_SLOTS];    // particle emitter id, 0 for an empty slot
};
static_assert(std::is_standard_layout_v<xCutsceneMgrAsset> && sizeof(xCutsceneMgrAsset) == 204);
static_assert(offsetof(xCutsceneMgrAsset, cutsceneAssetID) == 8 && offsetof(xCutsceneMgrAsset, uSubtitlesID) == 20);
static_assert(offsetof(xCutsceneMgrAsset, startTime) == 24 && offsetof(xCutsceneMgrAsset, endTime) == 84);
static_assert(offsetof(xCutsceneMgrAsset, emitID) == 144);

struct xCutsceneMgr : xBase
{
    xCutsceneMgrAsset* tasset;
    xCutscene* csn; // the cutscene it plays, or null
    u32 stop;       // a stop was requested
    f32 oldfov;     // the screen's field of view before the cutscene
};

struct zCutsceneMgr : xCutsceneMgr
{
    u8 pausedMusic;                 // the preload paused the music
    u8 sendDoneForDisabledCutscene; // the next update only sends the done event
};

// A manager whose cutscene was skipped while cutscenes are disabled: the
// scene update sends it its done event once more.
extern zCutsceneMgr* DisabledCutsceneDoneMgr;

// A per-cutscene content fix for one model: split it into separately
// listed atomics (flag 1), give it no cutscene shadow (flag 2), scale its
// root (flag 4).
struct zCutsceneHack
{
    const char* cinname;
    const char* modelname;
    u32 flags;
    u32 numPipes;
    RpAtomic* (*renderCB)(RpAtomic* atomic);
    xModelPipe pipe[8];
    xVec3 scale;
    RpAtomic* dataPtr; // the model's first atomic, found at play start
    u32 numAtomics;
    void* morph_dataPtr[8];
    RpAtomic* atomic_dataPtr[8];
    u32 atomic_Idx[8]; // drawing order of a split model's atomics
    u32 cinnameID;     // name hashes, computed at play start
    u32 modelnameID;
};

constexpr u32 k_CSNM_HACK_SPLIT = 0x1;
constexpr u32 k_CSNM_HACK_NOSHADOW = 0x2;
constexpr u32 k_CSNM_HACK_SCALE = 0x4;

// The fix-up table: content of the game, empty unless a build or a test
// installs rows (zCutsceneMgrSetHackTable; null or 0 rows: empty).
u32 zCutsceneMgrGetHackTableSize();
zCutsceneHack* zCutsceneMgrGetHackTableDataByIdx(u32 i);
void zCutsceneMgrSetHackTable(zCutsceneHack* rows, u32 count);

// The 'CSNM' layout: a manager asset too small for its fields and links is
// refused when its package is read.
void zCutsceneMgrRegisterSchemas();

void zCutsceneMgrInit(void* b, void* asset);
void zCutsceneMgrInit(xBase* b, xCutsceneMgrAsset* asset);
void zCutsceneMgrReset(zCutsceneMgr* mgr);
// The cutscene managers keep nothing in save games (null: the shared
// state); both only check the serializer.
void zCutsceneMgrSave(zCutsceneMgr* mgr, xSerial* s);
void zCutsceneMgrLoad(zCutsceneMgr* mgr, xSerial* s);
s32 zCutsceneMgrEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Every frame while the manager is current, in place of the HUD's update.
void zCutsceneMgrUpdate(xBase* mgr, xScene* sc, f32 dt);
// Blocks until the current manager's cutscene is loaded, then starts it.
void zCutsceneMgrFinishLoad(xBase* mgr);
// At scene exit: waits for outstanding reads and ends the cutscene.
void zCutsceneMgrFinishExit(xBase* mgr);
// Playback of the current manager's cutscene has started.
void zCutsceneMgr_Started();

void zCutsceneMgrPlayStart(zCutsceneMgr* mgr);
void zCutsceneMgrUpdateFX(zCutsceneMgr* mgr, f32 dt);
void zCutsceneMgrKillFX(zCutsceneMgr* mgr);

#endif
