#ifndef ZPLAYERCONTAINER_H
#define ZPLAYERCONTAINER_H

// The fixed list of players of the engine globals.

#include "xDebug.h"
#include "xTypes.h"

class zPlayer;

struct zPlayerContainer
{
    zPlayer* playerArray[4];
    s32 numPlayers;

    // Stores the player in the next slot (callers keep to four).
    void PushBack(zPlayer* player)
    {
        playerArray[numPlayers++] = player;
    }
    s32 size() const
    {
        return numPlayers;
    }
    // The player at `index` (0 to size() - 1). Outside that range the
    // report is followed by null rather than a read past the array.
    zPlayer* operator[](s32 index) const
    {
        xASSERT(index >= 0 && index < numPlayers);
        if (index < 0 || index >= 4)
        {
            return nullptr;
        }
        return playerArray[index];
    }
};

#endif
