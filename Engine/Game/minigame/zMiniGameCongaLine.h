#ifndef ZMINIGAMECONGALINE_H
#define ZMINIGAMECONGALINE_H

// The conga line: a game without rules. It is made and registered like
// every arcade game, so the scene knows a mini-game runs, but each frame
// does nothing and its state never changes.

#include "zMiniGameBase.h"

struct zMiniGameAssetCongaLine
{
    zMiniGameAsset base;
    u32 firstStageID; // the first stage (not read by the game)

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:CongaLineConfig"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetCongaLine> && sizeof(zMiniGameAssetCongaLine) == 24);
static_assert(offsetof(zMiniGameAssetCongaLine, firstStageID) == 20);

class zMiniGameCongaLine final : public zMiniGameBase
{
public:
    // Dynamic-type loader.
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);

    explicit zMiniGameCongaLine(zMiniGameAssetCongaLine* a);
    zMiniGameCongaLine(const xDynAsset* a, Inert inert) : zMiniGameBase(a, inert) {}

    // Only its own reset: the players, the state and the done flag stay
    // as made.
    void SceneSetup() override { Reset(); }
    void Reset() override {}
    void Update(f32) override {}
    void Render() override {}
    void AddTweaks(const char*) override {}
};

// The byte-order layout of the conga line's asset.
void zMiniGameCongaLineRegisterSchemas();

#endif
