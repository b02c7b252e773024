// The progression's text tags: scene names, descriptions and bonus
// status by value ("current", digits, a counter's name), the name of the
// scene being loaded, the ignored and space tags, and tags without a value.

#include "LevelCooker.h"
#include "LogicScenePackage.h"
#include "xIni.h"
#include "xString.h"
#include "xTextBox.h"
#include "zAssetTypes.h"
#include "zCounter.h"
#include "zGlobals.h"
#include "zLoadingScreen.h"
#include "zScene.h"
#include "zUIQuorvalians.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct ProgressTagsTest : LogicScenePackageTest
{
    std::string printed;
    _xCounter counter = {};

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        globals.skipAsserts = 1;
        pkgtool::CookedLevel level;
        std::vector<std::string> errors;
        ASSERT_TRUE(pkgtool::CookLevel(
            R"({"assets": [{"type": "TEXT", "name": "UI TXT SCENE STATUS BONUS", "text": "BONUS %d"},)"
            R"({"type": "TEXT", "name": "UI TXT SCENE AB02", "text": "SECOND"},)"
            R"({"type": "TEXT", "name": "ABOUT AB03", "text": "THE LAST ONE"},)"
            R"({"type": "TEXT", "name": "TITLE UI01", "text": "THE MENU"}]})",
            "tags.json", {}, level, errors))
            << (errors.empty() ? "" : errors[0]);
        std::vector<logicpkg::Asset> assets;
        for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
        {
            assets.push_back({a.id, "TEXT", a.data, a.name});
        }
        std::vector<PKRAssetType> types = {
            {xFourCC("TEXT"), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
        MakeScene("UI01", assets, types, zAssetRegisterSchemas);
        printed = CapturePrinted([] { zSceneInit(xFourCC("UI01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;

        char ini[] = "SceneBaseName=TITLE\n";
        xIniFile* f = xIniParse(ini, (s32)sizeof(ini) - 1);
        zUIQuorvaliansInitINI(f);
        xIniDestroy(f);
        for (const char* id : {"AB01", "AB02", "AB03"})
        {
            zUIAddScene(xFourCC(id[0], id[1], id[2], id[3]));
        }
        zUIAllScenesAdded();
        zUIQuorvaliansStartup();
        zUIQuorvaliansSceneSetup();
        counter.id = xStrHash("PICK");
        counter.baseType = eBaseTypeCounter;
        zSceneObjHashtableAdd(counter.id, &counter);
    }

    void TearDown() override
    {
        zUIQuorvaliansInitINI(nullptr);
        zUIAllScenesAdded();
        zUIQuorvaliansSetSceneCurrent(1);
        gLoadingSceneID = 0;
        ExitScene();
        LogicScenePackageTest::TearDown();
    }

    // What the tag {text} inserts ("<none>" when it inserts nothing), after
    // checking that the tag's own jot takes no room.
    static std::string Tag(const char* text)
    {
        const std::string t(text);
        const size_t colon = t.find(':');
        const std::string name = t.substr(0, colon);
        const xtextbox::tag_type* type = xtextbox::find_format_tag(substr{name.c_str(), (u32)name.size()});
        if (type == nullptr)
        {
            return "<no tag>";
        }
        xtextbox::split_tag ti = {};
        ti.name = substr{text, (u32)name.size()};
        if (colon != std::string::npos)
        {
            ti.action = substr{text + colon, 1};
            ti.value = substr{text + colon + 1, (u32)(t.size() - colon - 1)};
        }
        xtextbox::jot j = {};
        j.flag.word_end = 1;
        xtextbox tb = xtextbox::create();
        type->parse_tag(j, tb, tb, ti);
        EXPECT_TRUE(j.flag.invisible && j.flag.ethereal && !j.flag.word_end) << text;
        if (!j.flag.insert)
        {
            return "<none>";
        }
        return std::string((const char*)j.context, j.context_size);
    }
};

TEST_F(ProgressTagsTest, SceneTagsShowWhatTheirValueNames)
{
    Scene* two = zUIQuorvaliansGetScene(2);
    two->levelName = "BRIDGE";
    two->levelNameLength = 6;
    two->levelDescription = "A LONG WAY DOWN";
    two->levelDescriptionLength = 6;
    zUIQuorvaliansSetSceneCurrent(2);
    counter.count = 2;

    const struct
    {
        const char* tag;
        const char* shows;
    } rows[] = {
        {"scenename:current", "BRIDGE"},
        {"scenename:2", "BRIDGE"},
        {"scenename:PICK", "BRIDGE"},
        {"scenedesc:2", "A LONG"},
        // Number 0 (an unknown object, a number past the table): the base
        // name with the loaded scene's id.
        {"scenename:NOBODY", "THE MENU"},
        {"scenename:4", "THE MENU"},
        {"scenedesc:4", "<none>"},
        // No action or no value: nothing.
        {"scenename", "<none>"},
        {"scenename:", "<none>"},
        {"scenestatus:2", "<none>"},
        {"tls", " "},
        {"tlh", "<none>"},
        {"tli", "<none>"},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(Tag(r.tag), r.shows) << r.tag;
    }

    zUIQuorvaliansOpenBonus(3);
    zUIQuorvaliansOpenBonus(9);
    EXPECT_EQ(Tag("scenestatus:2"), "BONUS 2");
    EXPECT_EQ(Tag("scenestatus:3"), "<none>");
    // A current scene of 0 reads as scene 1.
    zUIQuorvaliansSetSceneCurrent(0);
    zUIQuorvaliansGetScene(1)->levelName = "FIRST";
    zUIQuorvaliansGetScene(1)->levelNameLength = 5;
    EXPECT_EQ(Tag("scenename:current"), "FIRST");
}

// A scene's set-up gives every scene the name and description texts that
// the configured bases and the scene's id name, when they are loaded; the
// tags and the menus then show them. Each set-up looks them up again.
TEST_F(ProgressTagsTest, SceneSetupLooksTheScenesTextsUpByTheConfiguredBases)
{
    const struct
    {
        const char* ini;
        const char* names[3];
        const char* descriptions[3];
    } rows[] = {
        {"SceneBaseName=UI TXT SCENE\nSceneBaseDescription=ABOUT\n",
         {nullptr, "SECOND", nullptr},
         {nullptr, nullptr, "THE LAST ONE"}},
        // The bases swapped: no text has those names.
        {"SceneBaseName=ABOUT\nSceneBaseDescription=UI TXT SCENE\n",
         {nullptr, nullptr, "THE LAST ONE"},
         {nullptr, "SECOND", nullptr}},
        // Empty bases look nothing up (and leave no text of the last set-up).
        {"SceneBaseName=\n", {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.ini);
        std::string text = r.ini;
        xIniFile* f = xIniParse(text.data(), (s32)text.size());
        zUIQuorvaliansInitINI(f);
        xIniDestroy(f);
        for (const char* id : {"AB01", "AB02", "AB03"})
        {
            zUIAddScene(xFourCC(id[0], id[1], id[2], id[3]));
        }
        zUIAllScenesAdded();
        EXPECT_EQ(zUIQuorvaliansGetScene(2)->levelName, nullptr); // not before the set-up
        zUIQuorvaliansSceneSetup();
        for (u32 n = 1; n <= 3; n++)
        {
            const Scene* s = zUIQuorvaliansGetScene(n);
            const std::string name = s->levelName ? std::string(s->levelName, s->levelNameLength) : "<null>";
            const std::string description =
                s->levelDescription ? std::string(s->levelDescription, s->levelDescriptionLength) : "<null>";
            EXPECT_EQ(name, r.names[n - 1] ? r.names[n - 1] : "<null>") << n;
            EXPECT_EQ(description, r.descriptions[n - 1] ? r.descriptions[n - 1] : "<null>") << n;
        }
        const char* name2 = r.names[1] ? r.names[1] : "<none>";
        const char* description3 = r.descriptions[2] ? r.descriptions[2] : "<none>";
        EXPECT_EQ(Tag("scenename:2"), name2);
        EXPECT_EQ(Tag("scenedesc:3"), description3);
    }
}

TEST_F(ProgressTagsTest, LoadingSceneNameIsTheLevelNameOfTheSceneBeingLoaded)
{
    gLoadingSceneID = xFourCC("AB02");
    EXPECT_EQ(Tag("loadingscenename"), "SECOND");
    gLoadingSceneID = xFourCC("ZZ09");
    EXPECT_EQ(Tag("loadingscenename"), "????");
}

TEST_F(ProgressTagsTest, StartupIsANewGame)
{
    zUIQuorvaliansGetScene(2)->flags = SCENEFLAGS_COMPLETED;
    zUIQuorvaliansOpenBonus(4);
    zUIQuorvaliansStartup();
    EXPECT_EQ(zUIQuorvaliansGetScene(2)->flags, 0u);
    EXPECT_FALSE(zUIQuorvaliansGetUnlockedBonus(4));
}
} // namespace
