#ifndef ZSCENERESET_H
#define ZSCENERESET_H

// Scene reset, save-state restore and checkpoints of the current scene.
// Not built yet beyond what the game loop relies on: the reset, the
// restore of saved object state and the checkpoint store come with the
// save-game system and the players, and do nothing until then. The blast
// door reset of the development controls is complete.

#include "xTypes.h"

struct zScene;

void zSceneReset();
void zSceneLoad(zScene* ent);
void zSceneStoreCheckPoint(u32 initialCameraID);
// Runs the level's "BLASTDOORS CLOSE SCRIPT" (sends it the run event);
// nothing happens without such an object.
void zSceneBlastDoorReset();

struct _zPortal;
// Portal move: records `p` as the scene's pending portal; a move within
// the scene (`sameScene`, or the current scene as destination without
// `forceSameScene`) ends at once, any other is left to the game loop's
// scene switch at the end of the frame. Placing the player at the
// portal's marker arrives with the players' checkpoints.
void zSceneSwitch(_zPortal* p, s32 forceSameScene, bool sameScene, s32 playerNum);
// True when the pending portal leads to a scene of another level (another
// first character of the scene id, compared upper-cased).
bool zSceneLeavingLevel();

#endif
