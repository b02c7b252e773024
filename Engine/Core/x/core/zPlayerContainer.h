#ifndef ZPLAYERCONTAINER_H
#define ZPLAYERCONTAINER_H

// The fixed list of players of the engine globals, in creation order.

#include "xDebug.h"
#include "xTypes.h"

class zPlayer;
struct xEnt;

constexpr s32 MAX_PLAYERS_PER_SCENE = 4;

struct zPlayerContainer
{
    zPlayer* playerArray[MAX_PLAYERS_PER_SCENE];
    s32 numPlayers;

    // Appends the player; a fifth is reported and not stored.
    void PushBack(zPlayer* player)
    {
        xASSERTMSG(numPlayers < MAX_PLAYERS_PER_SCENE,
                   "You can only have %i players in the scene and you are trying to add more", MAX_PLAYERS_PER_SCENE);
        if (numPlayers < 0 || numPlayers >= MAX_PLAYERS_PER_SCENE)
        {
            return;
        }
        playerArray[numPlayers++] = player;
    }
    s32 size() const { return numPlayers; }
    // Forgets the players (the entries are left as they are).
    void empty() { numPlayers = 0; }
    // True when `ent` is one of the players held.
    bool IsPlayer(const xEnt* ent) const;
    // The player at `index` (0 to size() - 1). Outside that range the
    // report is followed by null rather than a read past the array.
    zPlayer* operator[](s32 index) const
    {
        xASSERTMSG(index >= 0 && index < numPlayers, "index >= 0 && index < numPlayers");
        if (index < 0 || index >= MAX_PLAYERS_PER_SCENE)
        {
            return nullptr;
        }
        return playerArray[index];
    }
};

#endif
