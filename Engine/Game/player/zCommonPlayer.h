#ifndef ZCOMMONPLAYER_H
#define ZCOMMONPLAYER_H

// The walking player that every player character derives from. So far the
// gravity switch the front end uses and the frame steps that run the
// collision pass and the trigger test; movement, control and the rest
// arrive with the player subsystem.

#include "zPlayer.h"


class zCommonPlayer : public zPlayer
{
public:
    zCommonPlayer* AsCommonPlayer() override { return this; }
    // Begin: the base's start of frame, the bound, then the entity move
    // step (movement and the collision pass run in its move callback).
    void DefaultBeginUpdate(f32 dt) override;
    // Middle: the base's work, the trigger test, then control.
    void DefaultUpdate(f32 dt) override;
    // Move: the collision step (control and movement come with their parts).
    void DefaultMove(xScene* sc, f32 dt, xEntFrame* frame) override;
    void BoundUpdate(xVec3* pos) override;
    bool DefaultCollisionResponse(const xVec3& dir, const SphereCollisionResults& results,
                                  xVec3& response) override;
    // Sets (true) or clears (false) the gravity-disabled flag.
    void DisableGravity(bool disable);
    // Experience and upgrades; the player keeps none yet, so all are 0.
    s32 GetExperiencePoints() const;
    s32 GetExperiencePointsToUpgrade() const;
    s32 GetAvailableUpgradePoints() const;
};

#endif
