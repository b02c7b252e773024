#ifndef ZMINIGAMEMANAGER_H
#define ZMINIGAMEMANAGER_H

// The mini-game manager.

class zMiniGameManager
{
public:
    // False when no mini-game is current. No mini-game exists yet.
    static bool IsMiniGamePaused();
};

#endif
