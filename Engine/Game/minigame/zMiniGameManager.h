#ifndef ZMINIGAMEMANAGER_H
#define ZMINIGAMEMANAGER_H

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
};

#endif
