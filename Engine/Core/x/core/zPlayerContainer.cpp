/*
 * Tells whether an entity belongs to a held player by comparing entity addresses.
 */
#include "zPlayerContainer.h"

#include "zGameCalls.h"

bool zPlayerContainer::IsPlayer(const xEnt* ent) const
{
    if (ent == nullptr)
    {
        return false;
    }
    // The second bound keeps the walk inside the array whatever numPlayers holds.
    for (s32 i = 0; i < numPlayers && i < MAX_PLAYERS_PER_SCENE; i++)
    {
        if (playerArray[i] != nullptr && zPlayerGetEnt(playerArray[i]) == ent)
        {
            return true;
        }
    }
    return false;
}
