#ifndef ZMINIGAMEGRAPESTOMPERPLAYER_H
#define ZMINIGAMEGRAPESTOMPERPLAYER_H

// A grape stomper player: does not move; each time its input checker
// reports a completed cycle it scores a point and stomps, left and right
// feet in turn, with a stomp animation and a juice splash. The checker is
// chosen by the game's control type: the action button pressed and
// released, the stick thrown fully to one side then the other, or the
// stick turned through its four extremes in order.

#include "zMiniGamePlayer.h"

struct xAnimTable;
struct xModelInstance;
class zPlayerInput;
struct zShrapnelAsset;

class InputChecker
{
public:
    virtual ~InputChecker() = default;
    virtual void Init(zPlayerInput* input)
    {
        playerInput = input;
        Reset();
    }
    virtual bool CycleDone() { return cycleDone != 0; }
    virtual void Update(f32 dt) = 0;
    virtual void Reset() { cycleDone = 0; }

    zPlayerInput* playerInput = nullptr;
    u8 cycleDone = 0;
};

class ActionMashChecker final : public InputChecker
{
public:
    void Update(f32 dt) override;
    void Reset() override
    {
        InputChecker::Reset();
        pressed = 0;
    }
    u8 pressed = 0;
};

class StickWaggleChecker final : public InputChecker
{
public:
    void Update(f32 dt) override;
    void Reset() override
    {
        InputChecker::Reset();
        hitLeft = hitRight = 0;
    }
    u8 hitLeft = 0;
    u8 hitRight = 0;
    u8 prevStartLeft = 0;
    u8 prevStartRight = 0;
    f32 timer = 0.0f;
};

class StickRotateChecker final : public InputChecker
{
public:
    void Update(f32 dt) override;
    void Reset() override
    {
        InputChecker::Reset();
        prevDir = -1;
        hitCount = 0;
        timer = 0.0f;
    }
    s32 prevDir = -1;
    s32 hitCount = 0;
    f32 timer = 0.0f;
};

// The checker of a control type, in `memory` (big enough for any of
// them); null for a type outside 0..2.
InputChecker* zGrapeStomperMakeChecker(u32 controlType, void* memory);
constexpr u32 k_GRAPE_CHECKER_SIZE = 48;

class zMiniGameGrapeStomperPlayer : public zMiniGamePlayer
{
public:
    void Init(xEntAsset* asset) override;
    void SceneSetup() override;
    void BoundUpdate(xVec3*) override {}
    void BeginUpdate(f32 dt) override;
    void Update(f32 dt) override;
    void EndUpdate(f32 dt) override { DefaultEndUpdate(dt); }
    void Render() override;
    void Reset() override;
    bool IsJumping() override { return false; }
    void AddStates(xAnimTable* table) override;
    void InitActions() override {}

    // The checker for `controlType` (none outside 0..2: the player then
    // scores nothing).
    void MakeChecker(u32 controlType);
    // The checker's verdict of this frame: a point and a stomp.
    void Stomp();
    void PlayState(const char* name);
    s32 GetScore() const { return score; }

    u32 curStomp = 0;
    u32 prevStomp = 0;
    s32 score = 0;
    xModelInstance* models[3] = {};
    s32 frameCount = 0;
    s32 whichModel = 0;
    InputChecker* inputChecker = nullptr;
    zShrapnelAsset* leftSplash[3] = {};
    zShrapnelAsset* rightSplash[3] = {};
    alignas(16) unsigned char checkerMemory[k_GRAPE_CHECKER_SIZE] = {};
};

// The animation-table reader's creation of a player.
xAnimTable* zMiniGameGrapeStomperPlayerCreate(s32 brainID);

#endif
