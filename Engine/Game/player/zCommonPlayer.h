#ifndef ZCOMMONPLAYER_H
#define ZCOMMONPLAYER_H

// The walking player that every player character derives from. So far only
// the gravity switch the front end uses; movement, collision and the rest
// arrive with the player subsystem.

#include "zPlayer.h"


class zCommonPlayer : public zPlayer
{
public:
    zCommonPlayer* AsCommonPlayer() override { return this; }
    // Sets (true) or clears (false) the gravity-disabled flag.
    void DisableGravity(bool disable);
    // Experience and upgrades; the player keeps none yet, so all are 0.
    s32 GetExperiencePoints() const;
    s32 GetExperiencePointsToUpgrade() const;
    s32 GetAvailableUpgradePoints() const;
};

#endif
