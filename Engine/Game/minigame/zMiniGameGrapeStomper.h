#ifndef ZMINIGAMEGRAPESTOMPER_H
#define ZMINIGAMEGRAPESTOMPER_H

// Not built yet: the grape stomper. Its players come from the scene's player
// table, so its player creation does nothing.

struct xDynAsset;

class zMiniGameGrapeStomper
{
public:
    static void CreatePlayers(xDynAsset* asset);
};

#endif
