#ifndef ZMINIGAMEMANAGER_H
#define ZMINIGAMEMANAGER_H

#include "xTypes.h"

// The mini-game manager.

class zMiniGameManager
{
public:
    // False when no mini-game is current. No mini-game exists yet.
    static bool IsMiniGamePaused();
    // Scene hook; with no mini-game there is nothing to prepare.
    static void SceneInit();
    // Start-up of the manager; with no mini-game there is nothing to start.
    static void Startup();

    // Back to the start of the current mini-game; with no mini-game there
    // is nothing to restart.
    void Reset();

    // Player count chosen by level data (the dispatcher) for the next
    // mini-game.
    s32 userSetPlayerCount = 0;
};

// The game's mini-game manager.
extern zMiniGameManager mgManager;

struct _xCounter;
// Scene id of the mini-game that a counter selects; 0 while no mini-game
// exists.
u32 zMiniGameManagerGetSceneID(_xCounter* counter);

#endif
