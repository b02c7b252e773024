#ifndef ZPLAYERDRIVEN_H
#define ZPLAYERDRIVEN_H

// What the driven players (the vehicle-style player and the ball-riding
// player) share: one action that does all the motion, the atomic drawing
// order of a multi-atomic model, the begin update that takes the bones
// back, drives, moves and rides, the developer fly cheat, the drawing of
// the bounds, and the rule that the player starts an interaction only
// while it has none.

#include "xDebug.h"
#include "xHierarchyBound.h"
#include "xMemMgr.h"
#include "zGlobals.h"
#include "zPlayer.h"

class zInteraction;
struct xModelAssetParam;

constexpr u32 k_HV_BONES = 50;

extern const char* const hvBoneNames[k_HV_BONES + 1];
extern const xHierarchyBoundInitData hvHierarchyBounds[6];

class zPlayerDriven : public zPlayer
{
public:
    void DefaultBeginUpdate(f32 dt) override;
    void Exit() override;
    bool IsInteractioning() const override { return currAction != nullptr; }
    bool IsJumping() override { return false; }
    f32 InitialDepenetrationVelocity() override;

    virtual bool AllowInteraction(zInteraction*) { return currAction == nullptr; }
    virtual const char* const* GetHeadBones() const { return nullptr; }
    virtual const char* const* GetBoneNames() const { return hvBoneNames; }
    virtual void BeforeAnimMatrices() {}
    virtual const xHierarchyBoundInitData* GetHierarchyBoundInitData() const { return hvHierarchyBounds; }
    virtual f32 GetHierarchyMasterRadius() const { return 3.0f; }

    // Reads the "Atomic%d" model parameters, in ascending order only.
    void InitAtomicRenderOrder();
    // The same over a parameter block of `size` bytes.
    void ReadAtomicOrder(xModelAssetParam* params, u16 size);
    // The developer fly mode's pad check.
    void Update_FlyCheatMode();
    // Switching the cheat on stops the player's interaction.
    void SetFlyCheat(bool on);
    void DrawBounds();

    bool debugDrawDebugLines = false;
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

protected:
    explicit zPlayerDriven(bool debugLines) : debugDrawDebugLines(debugLines) {}

    // The end of Init both share: refraction on, reflection off, the atomic
    // order read, and the turn history started from the frame.
    void InitDriven();
};

// Creates the driven player P for the animation-table reader: appends it to
// the globals' players and builds its animation table. Null (reported) when
// the players are full.
template <class P>
xAnimTable* zPlayerDrivenCreate(s32 brainID)
{
    if (globals.players.size() >= MAX_PLAYERS_PER_SCENE)
    {
        xFAIL("numPlayers < MAX_PLAYERS_PER_SCENE");
        return nullptr;
    }
    P* p = new (xMemStaticType{}, eMemMgrTag_Player, 0) P();
    globals.players.PushBack(p);
    p->brain_id = brainID;
    p->index = globals.players.size() - 1;
    return p->CreateAnimTable();
}

#endif
