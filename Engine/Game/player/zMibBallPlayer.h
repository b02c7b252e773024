#ifndef ZMIBBALLPLAYER_H
#define ZMIBBALLPLAYER_H

// The ball-riding player of the rafting scenes: the character rides a ball
// that slides along raft tracks laid into the level. Built like the
// vehicle-style player (atomic order, begin update, bounds drawing, fly
// mode, interaction rule, hierarchy bound); its one action, the ball
// drive, does all the motion. Off stops the ball and leaves it visible.

#include "zHumanVehiclePlayer.h"
#include "zPlayer.h"

class zInteraction;

namespace zMibBall
{
extern f32 MB_PLSBOUND_RADIUS; // the base sphere's radius (tweak)
extern f32 MB_PLSBOUND_MIDRADIUS;
extern f32 MB_boundYShift;
extern bool drawPlayerBounds;
} // namespace zMibBall

class zMibBallPlayer : public zPlayer
{
public:
    void Init(xEntAsset* asset) override;
    void SceneSetup() override { zPlayer::SceneSetup(); }
    void BoundUpdate(xVec3* pos) override;
    void DefaultBeginUpdate(f32 dt) override;
    void DefaultUpdate(f32 dt) override;
    void HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32 paramWidgetID) override;
    void Reset() override;
    void Exit() override;
    void RenderEffects() override { zPlayer::RenderEffects(); }
    void SetupTweaks() override;
    bool IsInteractioning() const override { return currAction != nullptr; }
    bool IsJumping() override { return false; }
    void InitActions() override;
    f32 InitialDepenetrationVelocity() override;

    virtual bool AllowInteraction(zInteraction*) { return currAction == nullptr; }
    virtual const char* const* GetHeadBones() const { return nullptr; }
    virtual const char* const* GetBoneNames() const { return hvBoneNames; }
    virtual void BeforeAnimMatrices() {}
    virtual const xHierarchyBoundInitData* GetHierarchyBoundInitData() const { return hvHierarchyBounds; }
    virtual f32 GetHierarchyMasterRadius() const { return 3.0f; }

    // The frame position minus the world position of bone 0.
    xVec3 GetBoundOffset() const;
    // Places the lifted mid sphere for a base sphere `base` and a mid
    // centre `mid`: a mid sphere dipping below the base one is raised so
    // that their lowest points are level.
    static xSphere MidSphere(const xSphere& base, const xVec3& mid);
    void Update_FlyCheatMode();
    void SetFlyCheat(bool on);
    void InitAtomicRenderOrder();
    void DrawBounds();

    bool debugDrawDebugLines = true;
    f32 modelYaw = 0.0f;
    u8 isOn = 1;
    zInteraction* currAction = nullptr;
    u32* atomics_order = nullptr;
    u32 atomics_count = 0;
    xVec3 bone_adjust{};
    xVec3 prev_at{};
    xVec3 prev_bi_normal{0.0f, 1.0f, 0.0f};
    f32 x_lean = 0.0f;
    f32 y_lean = 0.0f;
    f32 last_sign = 0.0f;
    u32 modelRender = 0;
    xVec3 update_motion{};
};

// Creates the ball player for the animation-table reader.
xAnimTable* zMibBallPlayerCreate(s32 brainID);

#endif
