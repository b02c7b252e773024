#ifndef FUZZMINIME_H
#define FUZZMINIME_H

// What the mini-game engine's fuzz targets do with the games a script
// built: start each and run them all for a few frames, their events
// dropped.

#include "zMiniME.h"

namespace fuzzminime
{
inline void Drop(u32, u32, const f32*)
{
}

inline void PlayTheGames(zMiniME& me)
{
    for (s32 i = 0; i < me.minigame_count; i++)
    {
        zMiniME::StartMinigame(0, me.minigames[i].minigameID, nullptr);
    }
    for (s32 frame = 0; frame < 8; frame++)
    {
        for (s32 i = 0; i < me.minigame_count; i++)
        {
            me.minigames[i].Update(0.5f);
        }
    }
}
} // namespace fuzzminime

#endif
