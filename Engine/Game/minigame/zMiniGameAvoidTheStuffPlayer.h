#ifndef ZMINIGAMEAVOIDTHESTUFFPLAYER_H
#define ZMINIGAMEAVOIDTHESTUFFPLAYER_H

// The avoid-the-stuff player: stays on the spot and turns toward the first
// stick's direction. Its one action owns the game's five animation states
// (idle, jump, duck, block left, block right) and the transitions between
// them; the moves' start checks answer no in this version, so the player
// stays in its idle animation. There is no game object for this type.

#include "zMiniGamePlayer.h"
#include "zPlayerAction.h"

struct xAnimSingle;
struct xAnimTable;
struct xAnimTransition;

class zAvoidTheStuffPlayerMove final : public zPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable*, const char*, u16, f32, u32, u32) override {}
    u32 GetID() const override { return 0; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable*) override {}
    void Reset() override;
    void AddTweaks() override {}

    static u32 anStartJumpCheck(xAnimTransition* tran, xAnimSingle* anim, void* data);
    static u32 anStartDuckCheck(xAnimTransition* tran, xAnimSingle* anim, void* data);
    static u32 anStartBlockLeftCheck(xAnimTransition* tran, xAnimSingle* anim, void* data);
    static u32 anStartBlockRightCheck(xAnimTransition* tran, xAnimSingle* anim, void* data);
    u32 StartJumpCheck(xAnimTransition*, xAnimSingle*) { return 0; }
    u32 StartDuckCheck(xAnimTransition*, xAnimSingle*) { return 0; }
    u32 StartBlockLeftCheck(xAnimTransition*, xAnimSingle*) { return 0; }
    u32 StartBlockRightCheck(xAnimTransition*, xAnimSingle*) { return 0; }
};

class zMiniGameAvoidTheStuffPlayer : public zMiniGamePlayer
{
public:
    static constexpr f32 PLAYER_TURN_SPEED = 6.2831855f;

    void Init(xEntAsset* asset) override { zMiniGamePlayer::Init(asset); }
    void SceneSetup() override;
    void BoundUpdate(xVec3*) override {}
    void BeginUpdate(f32 dt) override;
    void Update(f32 dt) override;
    void EndUpdate(f32 dt) override { DefaultEndUpdate(dt); }
    void Render() override;
    void Reset() override { zMiniGamePlayer::Reset(); }
    void Exit() override { zPlayer::Exit(); }
    bool IsJumping() override { return false; }
    void InitActions() override;

    void UpdateOrientation(f32 dt);
    // Turning by a stick deflection (x, y), at most the turn speed.
    void Steer(f32 x, f32 y, f32 dt);

    zAvoidTheStuffPlayerMove move;
};

// The animation-table reader's creation of a player.
xAnimTable* zMiniGameAvoidTheStuffPlayerCreate(s32 brainID);

#endif
