#ifndef ZMINIGAMETYPE1_H
#define ZMINIGAMETYPE1_H

// The test game: shows the seconds left on the scene's "PLYR_01_TIMER" in
// front of the camera and counts its worth down once per update.

#include "zMiniGameBase.h"

struct zMiniGameAssetType1
{
    zMiniGameAsset base;
    s32 num; // the starting worth

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "MiniGame:TestConfig1"; }
};
static_assert(std::is_standard_layout_v<zMiniGameAssetType1> && sizeof(zMiniGameAssetType1) == 24);
static_assert(offsetof(zMiniGameAssetType1, num) == 20);

class zMiniGameType1 final : public zMiniGameBase
{
public:
    // Dynamic-type loader.
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);

    explicit zMiniGameType1(zMiniGameAssetType1* a);
    zMiniGameType1(const xDynAsset* a, Inert inert) : zMiniGameBase(a, inert) {}

    void SceneSetup() override;
    void Update(f32 dt) override;
    void Render() override {}

    zMiniGameAssetType1* GetAsset() const { return reinterpret_cast<zMiniGameAssetType1*>(asset); }

    s32 yourWorth = 0;
};

// The byte-order layout of the test game's asset.
void zMiniGameType1RegisterSchemas();

#endif
