// The menu set-up's Korean font step: a 16-point "UI CREATESAVE TEXT" in a
// loaded package grows to 21 points (size and spacing) in the Korean region
// only; another size, another region or another kind of asset under that
// name is left as it is.

#include "LevelCooker.h"
#include "LogicFixture.h"
#include "LogicScenePackage.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zMenu.h"
#include "zSaveLoad.h"
#include "zUIText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct MenuKoreanFontTest : LogicScenePackageTest
{
    void TearDown() override
    {
        CapturePrinted([] { xSTUnLoadSceneMany(xFourCC("BOOT"), 1); });
        xSTSetLocalizationCode("US");
        LogicScenePackageTest::TearDown();
    }

    // Loads BOOT holding the named asset, cooked from `json`.
    void Load(const std::string& json)
    {
        pkgtool::CookedLevel level;
        std::vector<std::string> errors;
        ASSERT_TRUE(pkgtool::CookLevel(R"({"assets": [)" + json + "]}", "menu.json", {}, level, errors))
            << (errors.empty() ? "" : errors[0]);
        std::vector<logicpkg::Asset> assets;
        for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
        {
            assets.push_back({a.id, a.type == xFourCC("TEXT") ? "TEXT" : "DYNA", a.data, a.name});
        }
        MakeScene("BOOT", assets, {xFourCC("TEXT"), xFourCC("DYNA")});
        s32 version = 0;
        const std::string printed = CapturePrinted([&] {
            version = xSTPreLoadScene(xFourCC("BOOT"), nullptr, XST_OPTS_VEP);
            for (int i = 0; i < 100000 && xSTLoadStep(0) <= 1.0f; i++)
            {
            }
        });
        ASSERT_GT(version, 0) << printed;
    }

    zUITextAsset* Text()
    {
        u32 size = 0;
        return static_cast<zUITextAsset*>(xSTFindAsset(xStrHash("UI CREATESAVE TEXT"), &size));
    }
};
} // namespace

struct FontCase
{
    const char* region;
    int sizeW;
    int expectW, expectH, expectSpacing; // spacing 0: as cooked
};

struct MenuKoreanFontCases : MenuKoreanFontTest, ::testing::WithParamInterface<FontCase>
{
};

TEST_P(MenuKoreanFontCases, TheCreateSaveTextGrowsToTwentyOnePointsInKoreaOnly)
{
    const FontCase& c = GetParam();
    Load(R"({"type": "TEXT", "name": "CREATE TXT", "text": "save"},)"
         R"({"type": "ui:text", "name": "UI CREATESAVE TEXT", "flags": 1, "textID": "CREATE TXT", "fontSizeW": )" +
         std::to_string(c.sizeW) + "}");
    zUITextAsset* t = Text();
    ASSERT_NE(t, nullptr);
    const u8 spacingX = t->fontSpacingX, spacingY = t->fontSpacingY;
    xSTSetLocalizationCode(c.region);
    zmenu_internal::EnlargeCreateSaveFontForKorean();
    EXPECT_EQ(t->fontSizeW, c.expectW);
    EXPECT_EQ(t->fontSizeH, c.expectH);
    EXPECT_EQ(t->fontSpacingX, c.expectSpacing ? u8(c.expectSpacing) : spacingX);
    EXPECT_EQ(t->fontSpacingY, c.expectSpacing ? u8(c.expectSpacing) : spacingY);
}

INSTANTIATE_TEST_SUITE_P(Regions, MenuKoreanFontCases,
                         ::testing::Values(FontCase{"KR", 16, 21, 21, 21}, FontCase{"US", 16, 16, 16, 0},
                                           FontCase{"JP", 16, 16, 16, 0},
                                           // someone already set another size
                                           FontCase{"KR", 18, 18, 16, 0}));

TEST_F(MenuKoreanFontTest, AnotherKindUnderTheNameIsLeftAlone)
{
    Load(R"({"type": "TEXT", "name": "UI CREATESAVE TEXT", "text": "not a text element"})");
    u32 size = 0;
    const char* before = static_cast<const char*>(xSTFindAsset(xStrHash("UI CREATESAVE TEXT"), &size));
    ASSERT_NE(before, nullptr);
    const std::string copy(before, size);
    xSTSetLocalizationCode("KR");
    zmenu_internal::EnlargeCreateSaveFontForKorean();
    EXPECT_EQ(std::string(before, size), copy);
}

// The autosave's two notices grow the same way, on the autosave's frame
// step while an autosave waits.
TEST_F(MenuKoreanFontTest, TheAutoSaveNoticesGrowInKoreaWhileAnAutoSaveWaits)
{
    Load(R"({"type": "TEXT", "name": "SAVE TXT", "text": "saving"},)"
         R"({"type": "ui:text", "name": "AUTO_SAVE", "flags": 1, "textID": "SAVE TXT", "fontSizeW": 16},)"
         R"({"type": "ui:text", "name": "AUTO_SAVE_CHANGED", "flags": 1, "textID": "SAVE TXT", "fontSizeW": 16})");
    auto size = [](const char* name) {
        u32 n = 0;
        const zUITextAsset* t = static_cast<const zUITextAsset*>(xSTFindAsset(xStrHash(name), &n));
        return t != nullptr ? int(t->fontSizeW) * 100 + int(t->fontSizeH) : -1;
    };
    const u8 feature = globals.autoSaveFeature;
    xSTSetLocalizationCode("KR");
    globals.autoSaveFeature = 1;
    zSaveLoadAutoSaveUpdate(); // no autosave waiting: nothing changes
    EXPECT_EQ(size("AUTO_SAVE"), 1616);
    xSTSetLocalizationCode("US");
    zSaveLoadPreAutoSave(true);
    zSaveLoadAutoSaveUpdate();
    EXPECT_EQ(size("AUTO_SAVE"), 1616);
    // (With no card the step may call the autosave off: it is asked again.)
    xSTSetLocalizationCode("KR");
    zSaveLoadPreAutoSave(true);
    globals.autoSaveFeature = 1;
    zSaveLoadAutoSaveUpdate();
    EXPECT_EQ(size("AUTO_SAVE"), 2121);
    EXPECT_EQ(size("AUTO_SAVE_CHANGED"), 2121);
    zSaveLoadPreAutoSave(false);
    globals.autoSaveFeature = feature;
}
