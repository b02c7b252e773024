#ifndef ZMIBBALLPLAYER_H
#define ZMIBBALLPLAYER_H

// The ball-riding player of the rafting scenes: the character rides a ball
// that slides along raft tracks laid into the level. Built like the
// vehicle-style player (atomic order, begin update, bounds drawing, fly
// mode, interaction rule, hierarchy bound); its one action, the ball
// drive, does all the motion. Off stops the ball and leaves it visible.

#include "zHumanVehiclePlayer.h"
#include "zPlayerDriven.h"

namespace zMibBall
{
extern f32 MB_PLSBOUND_RADIUS; // the base sphere's radius (tweak)
extern f32 MB_PLSBOUND_MIDRADIUS;
extern f32 MB_boundYShift;
extern bool drawPlayerBounds;
} // namespace zMibBall

class zMibBallPlayer : public zPlayerDriven
{
public:
    zMibBallPlayer() : zPlayerDriven(true) {}

    void Init(xEntAsset* asset) override;
    void SceneSetup() override { zPlayer::SceneSetup(); }
    void BoundUpdate(xVec3* pos) override;
    void DefaultUpdate(f32 dt) override;
    void HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32 paramWidgetID) override;
    void Reset() override;
    void RenderEffects() override { zPlayer::RenderEffects(); }
    void SetupTweaks() override;
    void InitActions() override;

    // The frame position minus the world position of bone 0.
    xVec3 GetBoundOffset() const;
    // Places the lifted mid sphere for a base sphere `base` and a mid
    // centre `mid`: a mid sphere dipping below the base one is raised so
    // that their lowest points are level.
    static xSphere MidSphere(const xSphere& base, const xVec3& mid);
};

// Creates the ball player for the animation-table reader.
xAnimTable* zMibBallPlayerCreate(s32 brainID);

#endif
