// UI elements in a scene made from a package the cooker wrote: the scene's
// dynamic rows make the text and user-string elements, the manager
// collects them, a link hands an element its motion (the native record the
// read step built), and a user string takes a found text cut to its limit.

#include "LevelCooker.h"
#include "LogicScenePackage.h"
#include "xEvent.h"
#include "xString.h"
#include "xstransvc.h"
#include "zAssetTypes.h"
#include "zEnt.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zUIMgr.h"
#include "zUIMotion.h"
#include "zUIText.h"

#include <gtest/gtest.h>

namespace
{
struct UISceneTest : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        pkgtool::CookedLevel level;
        std::vector<std::string> errors;
        ASSERT_TRUE(pkgtool::CookLevel(
            R"({"assets": [{"type": "TEXT", "name": "TXT", "text": "ABCDEFGH"},)"
            R"({"type": "UIM ", "name": "SLIDE", "totalTime": 1.0, "commands": [{"type": "move", "endTime": 1.0, "distX": 100}]},)"
            R"({"type": "ui:text", "name": "TITLE", "x": 10, "flags": 1, "textID": "TXT", "links": [)"
            R"({"srcEvent": "Scene Prepare", "dstEvent": "UISetMotion", "dstAssetID": "TITLE", "paramWidgetAssetID": "SLIDE"}]},)"
            R"({"type": "ui:text:user string", "name": "CODE", "textID": "TXT", "hardMaxChars": 8, "softMaxChars": 5}]})",
            "ui.json", {}, level, errors))
            << (errors.empty() ? "" : errors[0]);
        std::vector<logicpkg::Asset> assets;
        for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
        {
            const char* tag = a.type == xFourCC("TEXT") ? "TEXT" : a.type == xFourCC("UIM ") ? "UIM " : "DYNA";
            assets.push_back({a.id, tag, a.data, a.name});
        }
        std::vector<PKRAssetType> types;
        for (const char* t : {"TEXT", "DYNA", "UIM "})
        {
            types.push_back(
                {xFourCC(t[0], t[1], t[2], t[3]), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        }
        types[2].readXForm = zUIMotion_Read;
        MakeScene("UI01", assets, types, zAssetRegisterSchemas);
        printed = CapturePrinted([] { zSceneInit(xFourCC("UI01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
        zUIMgrInit(globals.sceneCur);
    }

    void TearDown() override
    {
        zUIMgrExit(globals.sceneCur);
        zUIMgrClearForTests();
        ExitScene();
        LogicScenePackageTest::TearDown();
    }
};
} // namespace

TEST_F(UISceneTest, ElementsOfThePackageRunTheirMotionsAndTexts)
{
    ASSERT_EQ(zUIMgrElementCount(), 2u) << printed;
    zUIText* title = static_cast<zUIText*>(zUIElementOf(zSceneFindObject(xStrHash("TITLE"))));
    zUIUserString* code = static_cast<zUIUserString*>(zUIElementOf(zSceneFindObject(xStrHash("CODE"))));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(title->baseType, eBaseTypeUIText);
    EXPECT_EQ(code->baseType, eBaseTypeUIUserString);

    // The motion is the read step's native record.
    const zUIMotionAsset* m = static_cast<const zUIMotionAsset*>(xSTFindAsset(xStrHash("SLIDE")));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cmdCount, 1);
    EXPECT_EQ(m->cmdSize, sizeof(zUIMotionCmdMove));
    EXPECT_FLOAT_EQ(m->totalTime, 1.0f);

    // The scene beginning reaches the title's link, which starts it.
    zEntEvent(title, eEventSceneBegin);
    EXPECT_EQ(title->GetMotion(), m);
    zUIMgrUpdate(0.5f);
    EXPECT_FLOAT_EQ(title->current.x, 60.0f);

    // A found text in the user string: cut to its limit, and full.
    zEntEvent(code, eEventSetText, nullptr, nullptr, xStrHash("TXT"));
    EXPECT_STREQ(code->textBuffer, "ABCDE");
    EXPECT_EQ(code->length, 5);
}
