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

#endif
