#include "zCommonPlayer.h"

void zCommonPlayer::DisableGravity(bool disable)
{
    if (disable)
    {
        playerFlags |= k_ZPLAYER_GRAVITY_DISABLED;
    }
    else
    {
        playerFlags &= ~k_ZPLAYER_GRAVITY_DISABLED;
    }
}
