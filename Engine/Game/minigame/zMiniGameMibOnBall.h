#ifndef ZMINIGAMEMIBONBALL_H
#define ZMINIGAMEMIBONBALL_H

// Not built yet: the ball-balancing game. Its players come from the scene's
// player table, so its player creation does nothing.

struct xDynAsset;

class zMiniGameMibOnBall
{
public:
    static void CreatePlayers(xDynAsset* asset);
};

#endif
