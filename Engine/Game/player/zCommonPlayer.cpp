#include "zCommonPlayer.h"

void zCommonPlayer::DisableGravity(bool disable)
{
    if (disable)
    {
        zPlayerFlags |= k_ZPLAYER_GRAVITY_DISABLED;
    }
    else
    {
        zPlayerFlags &= ~k_ZPLAYER_GRAVITY_DISABLED;
    }
}

s32 zCommonPlayer::GetExperiencePoints() const
{
    return 0;
}

s32 zCommonPlayer::GetExperiencePointsToUpgrade() const
{
    return 0;
}

s32 zCommonPlayer::GetAvailableUpgradePoints() const
{
    return 0;
}
