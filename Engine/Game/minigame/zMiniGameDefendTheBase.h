#ifndef ZMINIGAMEDEFENDTHEBASE_H
#define ZMINIGAMEDEFENDTHEBASE_H

// Not built yet: the defend-the-base game. Its player creation makes one
// player per player object of the scene once the game exists; nothing yet.

struct xDynAsset;

class zMiniGameDefendTheBase
{
public:
    static void CreatePlayers(xDynAsset* asset);
};

#endif
