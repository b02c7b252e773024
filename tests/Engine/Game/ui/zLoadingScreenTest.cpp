// The loading screen built from the resident group the cooker wrote: the
// element kinds it makes (a model member skipped), every block from the
// graphics allocator and all of them freed at Exit, drawing from the back
// of the sorted list, a link to another of its elements delivered outside
// any scene, and the signal handler gone after Exit.

#include "LevelCooker.h"
#include "LogicFixture.h"
#include "LogicScenePackage.h"
#include "RwEngine.h"
#include "xEvent.h"
#include "xSettings.h"
#include "xString.h"
#include "xstransvc.h"
#include "zAssetTypes.h"
#include "zLoadingScreen.h"
#include "zUI.h"
#include "zUIImage.h"
#include "xTextBox.h"
#include "zUIText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace
{
std::set<void*> sLive;
u32 sAllocs = 0;

void* CountedMalloc(RwUInt32 size, RwUInt32)
{
    void* p = std::malloc(size);
    sLive.insert(p);
    sAllocs++;
    return p;
}

void CountedFree(void* p)
{
    EXPECT_EQ(sLive.erase(p), 1u) << "freed a block the screen never took";
    std::free(p);
}

std::vector<f32> sDrawnX; // the left edge of each text drawn

void CaptureText(const xtextbox& tb)
{
    sDrawnX.push_back(tb.bounds.x);
}

void MeasureText(const xtextbox&, f32& w, f32& h)
{
    w = h = 0.0f;
}

struct LoadingScreenTest : LogicScenePackageTest
{
    RwGlobals rw = {};
    RwGlobals* savedRw = nullptr;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        pkgtool::CookedLevel level;
        std::vector<std::string> errors;
        // BACK hides MIDDLE when it is shown: BACK comes after MIDDLE in
        // the sorted list, so the link runs after MIDDLE showed itself.
        ASSERT_TRUE(pkgtool::CookLevel(
            R"({"assets": [)"
            R"({"type": "TEXT", "name": "LOADING TXT", "text": "{loadingscenename}"},)"
            R"({"type": "ui:text", "name": "MIDDLE", "x": 300, "z": 3, "flags": 1, "textID": "LOADING TXT"},)"
            R"({"type": "ui:box", "name": "BACK", "z": 5, "flags": 1, "links": [)"
            R"({"srcEvent": 3, "dstEvent": "Invisible", "dstAssetID": "MIDDLE"}]},)"
            R"({"type": "ui:model", "name": "MODEL", "z": 2, "flags": 1},)"
            R"({"type": "ui:text", "name": "LABEL", "x": 150, "z": 4, "flags": 1, "textID": "LOADING TXT"},)"
            R"({"type": "ui:controller", "name": "PAD", "z": 6, "flags": 1, "custom": 344887580},)"
            R"({"type": "ui:image", "name": "PICTURE", "z": 7, "flags": 1},)"
            R"({"type": "ui:text", "name": "FRONT", "x": 20, "z": 1, "flags": 1, "textID": "LOADING TXT"},)"
            R"({"type": "GRUP", "name": "LOADING SCREEN", "rawId": "0x7F67BBC4",)"
            R"( "items": ["BACK", "MODEL", "LABEL", "MIDDLE", "PAD", "FRONT", "LOADING TXT", "PICTURE"]}]})",
            "loading.json", {}, level, errors))
            << (errors.empty() ? "" : errors[0]);
        std::vector<logicpkg::Asset> assets;
        for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
        {
            const char* tag = a.type == xFourCC("TEXT") ? "TEXT" : a.type == xFourCC("GRUP") ? "GRUP" : "DYNA";
            assets.push_back({a.id, tag, a.data, a.name});
        }
        MakeScene("BOOT", assets, {xFourCC("TEXT"), xFourCC("DYNA"), xFourCC("GRUP")});
        s32 version = 0;
        const std::string printed = CapturePrinted([&] {
            version = xSTPreLoadScene(xFourCC("BOOT"), nullptr, XST_OPTS_VEP);
            for (int i = 0; i < 100000 && xSTLoadStep(0) <= 1.0f; i++)
            {
            }
        });
        ASSERT_GT(version, 0) << printed;
        ASSERT_NE(xSTFindAsset(k_LOADING_SCREEN_GROUP), nullptr);

        savedRw = RwEngineInstance;
        rw.memoryFuncs.rwmalloc = CountedMalloc;
        rw.memoryFuncs.rwfree = CountedFree;
        RwEngineInstance = &rw;
        sLive.clear();
        sAllocs = 0;
        sDrawnX.clear();
        zUITextSetHooksForTests(CaptureText, MeasureText);
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        globals.skipAsserts = 1;
    }

    void TearDown() override
    {
        zSceneObjHashtableExit();
        zUITextSetHooksForTests(nullptr, nullptr);
        RwEngineInstance = savedRw;
        CapturePrinted([] { xSTUnLoadSceneMany(xFourCC("BOOT"), 1); });
        LogicScenePackageTest::TearDown();
    }
};
} // namespace

TEST_F(LoadingScreenTest, BuildsItsElementsDrawsBackToFrontAndFreesEverything)
{
    zLoadingScreen screen;
    globals.InitializingLoadingScreen = 1;
    screen.Init();
    globals.InitializingLoadingScreen = 0;

    // The model and the text asset are skipped; six elements and the
    // controller's wireframe behaviour, seven blocks.
    ASSERT_EQ(screen.controlCount, 6);
    EXPECT_EQ(screen.allocationCount, 7);
    EXPECT_EQ(sLive.size(), 7u);
    const u32 order[] = {xStrHash("FRONT"), xStrHash("MIDDLE"), xStrHash("LABEL"),
                         xStrHash("BACK"),  xStrHash("PAD"),    xStrHash("PICTURE")};
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(screen.controls[i]->id, order[i]) << i;
        EXPECT_EQ(screen.controls[i]->custom != nullptr, i == 4) << i;
    }

    // The link of BACK reached MIDDLE, which no scene holds.
    EXPECT_TRUE(screen.controls[0]->visible);
    EXPECT_FALSE(screen.controls[1]->visible);

    // Back to front: LABEL, then FRONT (MIDDLE is hidden).
    screen.Update(1.0f / 60.0f);
    screen.Render();
    ASSERT_EQ(sDrawnX.size(), 2u);
    EXPECT_GT(sDrawnX[0], sDrawnX[1]);

    // Links go to the screen's own elements only: one to an id of none is
    // dropped.
    screen.CustomSignal(nullptr, 0x1234, eEventVisible, nullptr, nullptr, 0);
    screen.CustomSignal(nullptr, xStrHash("MIDDLE"), eEventVisible, nullptr, nullptr, 0);
    EXPECT_TRUE(screen.controls[1]->visible);
    sDrawnX.clear();
    screen.Render();
    ASSERT_EQ(sDrawnX.size(), 3u);
    EXPECT_GT(sDrawnX[1], sDrawnX[0]) << "MIDDLE after LABEL";
    EXPECT_GT(sDrawnX[0], sDrawnX[2]) << "FRONT last";

    screen.Exit();
    EXPECT_TRUE(sLive.empty());
    EXPECT_EQ(screen.allocationCount, 0);
    EXPECT_EQ(sAllocs, 7u);
}

TEST_F(LoadingScreenTest, AfterExitLinksGoThroughTheSceneAgain)
{
    // Outside the loading screen's set-up the wireframe id makes nothing.
    zLoadingScreen screen;
    screen.Init();
    EXPECT_EQ(screen.allocationCount, 6);

    // An element of the scene whose link names a scene object: while the
    // screen's handler is in, the link is the screen's to deliver (and it
    // has no such element); after Exit the scene delivers it.
    Recorder rec(0xEE0009);
    zSceneObjHashtableAdd(rec.id, &rec);
    std::vector<u8> bytes(sizeof(zUIImageAsset) + sizeof(xLinkAsset));
    zUIImageAsset a = {};
    a.ui.head.base.id = 0x4444;
    a.ui.head.base.baseType = eBaseTypeUIImage;
    a.ui.head.base.linkCount = 1;
    a.ui.head.type = xStrHash("ui:image");
    a.ui.head.version = zUIImageAsset::VERSION;
    xLinkAsset l = {};
    l.srcEvent = eEventUIFocusOn;
    l.dstEvent = eEventUIFocusOn;
    l.dstAssetID = rec.id;
    std::memcpy(bytes.data(), &a, sizeof(a));
    std::memcpy(bytes.data() + sizeof(a), &l, sizeof(l));
    zUIImage image;
    zUIImage_Init(&image, reinterpret_cast<zUIImageAsset*>(bytes.data()));

    image.Signal(eEventUIFocusOn);
    EXPECT_TRUE(rec.log.empty());
    screen.Exit();
    image.Signal(eEventUIFocusOn);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventUIFocusOn});
}
