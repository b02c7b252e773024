#ifndef ZCUTSCENEMGR_H
#define ZCUTSCENEMGR_H

// Not built yet: cutscene managers: finishing the load of the one that
// waits to play. No cutscene can wait yet.

#include "xBase.h"
#include "xTypes.h"

struct xBase;

void zCutsceneMgrFinishLoad(xBase* mgr);

struct xScene;
struct xCutscene;

struct xCutscene;

struct zCutsceneMgr : xBase
{
    xCutscene* csn; // the cutscene it plays, or null
};

// A manager whose cutscene was skipped while disabled: the scene update
// sends it its done event.
extern zCutsceneMgr* DisabledCutsceneDoneMgr;

void zCutsceneMgrUpdate(xBase* mgr, xScene* sc, f32 dt);

void zCutsceneMgrFinishExit(xBase* mgr);

// Scene reset: back to the start state; nothing is kept here yet.
void zCutsceneMgrReset(zCutsceneMgr* mgr);

class xSerial;
// The shared cutscene-manager state in the players' save client (null:
// the shared state); nothing is kept yet.
void zCutsceneMgrSave(zCutsceneMgr* mgr, xSerial* s);
void zCutsceneMgrLoad(zCutsceneMgr* mgr, xSerial* s);
#endif
