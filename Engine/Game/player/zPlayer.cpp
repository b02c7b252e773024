#include "zPlayer.h"

bool zPlayer::IsDead()
{
    return false;
}

bool zPlayer::IsFloorColliding()
{
    return (playerFlags & (k_ZPLAYER_FLOOR_COLLISION | k_ZPLAYER_COLLISION_ON)) ==
           (k_ZPLAYER_FLOOR_COLLISION | k_ZPLAYER_COLLISION_ON);
}

bool zPlayer::Get_humanPlayer()
{
    return (playerFlags & k_ZPLAYER_HUMAN) != 0;
}
