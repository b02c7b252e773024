// Cutscene managers playing cutscenes streamed from a scene package.

#include "CookCutscene.h"
#include "FmvFixture.h"
#include "PlatformTest_dvd.h"
#include "xCutscene.h"
#include "xEvent.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zCutsceneMgr.h"
#include "zEvent.h"
#include "zGlobals.h"

#include <string>
#include <vector>

using namespace pkgtool;
using namespace pkrtest;

namespace
{
constexpr u32 kCsnID = 0xC5C50001;
constexpr u32 kMissingID = 0xC5C50002; // in the table of contents, not in the package
constexpr u32 kSound = 0x50000001;
constexpr f32 kDt = 1.0f / 30.0f;

std::vector<std::string> gLog;

s32 RecordingCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    gLog.push_back(zEventName(event));
    return zCutsceneMgrEventCB(from, to, event, params, widget, widgetID);
}

CsnDesc Cutscene(u32 id)
{
    CsnDesc d;
    d.assetID = id;
    for (f32 start : {0.0f, 0.2f})
    {
        CsnChunkDesc c;
        c.start = start;
        c.end = start + 0.2f;
        c.records.push_back(CsnSoundRecord(kSound, std::vector<u8>(96, 0x11)));
        d.chunks.push_back(c);
    }
    return d;
}

struct CutsceneMgrStreamTest : FmvTest
{
    std::vector<u8> toc;
    xCutsceneMgrAsset asset{};
    zCutsceneMgr mgr{};
    u32 streamAt = 0;

    void SetUp() override
    {
        FmvTest::SetUp();
        gLog.clear();
        globals.cmgr = nullptr;
        globals.NoCutscenes = 0;
        globals.PlaybackMode = 0;
        PkgDesc s;
        s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {}));
        s.assets.push_back(Asset(kCsnID, T_DATA, BuildCutsceneStream(Cutscene(kCsnID))));
        s.layers[0].assets.push_back(0);
        PutScene(s);
        Start();
        LoadScene();
        PKRAssetTOCInfo info{};
        ASSERT_EQ(1, xSTGetAssetInfo(kCsnID, &info));
        streamAt = info.sector * 32 + info.plus_offset;
        toc = BuildCutsceneToc({Cutscene(kCsnID), Cutscene(kMissingID)});
        xCutscene_InitBegin();
        xCutscene_InitTOC(toc.data(), u32(toc.size()));
        xCutscene_InitEnd();
        asset.base.id = xStrHash("STREAM CSNM");
        asset.base.baseType = eBaseTypeCutsceneMgr;
        asset.base.baseFlags = k_XBASE_ENABLED;
        asset.cutsceneAssetID = kCsnID;
        zCutsceneMgrInit(&mgr, &asset);
        mgr.eventFunc = RecordingCB;
    }
    void TearDown() override
    {
        if (globals.cmgr)
        {
            zCutsceneMgrFinishExit(globals.cmgr);
        }
        xCutscene_InitBegin();
        globals.cmgr = nullptr;
        FmvTest::TearDown();
    }

    // Frames until the manager is no longer current (bounded); the number
    // of frames it took.
    u32 PlayOut()
    {
        u32 frames = 0;
        while (globals.cmgr && frames < 2000)
        {
            Tick();
            zCutsceneMgrUpdate(globals.cmgr, nullptr, kDt);
            frames++;
        }
        return frames;
    }
};

TEST_F(CutsceneMgrStreamTest, AStreamedCutscenePlaysThroughBothChunksAndSendsDone)
{
    zEntEvent(&mgr, eEventPreload);
    ASSERT_EQ(globals.cmgr, &mgr);
    ASSERT_NE(mgr.csn, nullptr);
    const u32 frames = PlayOut();
    EXPECT_LT(frames, 2000u);
    EXPECT_EQ(gLog, (std::vector<std::string>{"Preload", "Play", "Done"}));
    EXPECT_EQ(mgr.csn, nullptr);
    EXPECT_EQ(xCutscene_CurrentCutscene()->Info, nullptr); // destroyed
}

TEST_F(CutsceneMgrStreamTest, AStreamThatDoesNotOpenLeavesTheManagerIdle)
{
    asset.cutsceneAssetID = kMissingID;
    CapturePrinted([&] { zEntEvent(&mgr, eEventPreload); });
    EXPECT_EQ(globals.cmgr, nullptr);
    EXPECT_EQ(mgr.csn, nullptr);
    EXPECT_EQ(xCutscene_CurrentCutscene()->Info, nullptr);
    EXPECT_FALSE(xSndMgrIsPaused(4));
    // Another cutscene can play afterwards.
    asset.cutsceneAssetID = kCsnID;
    zEntEvent(&mgr, eEventPreload);
    EXPECT_EQ(globals.cmgr, &mgr);
}

TEST_F(CutsceneMgrStreamTest, AFailedReadEndsTheCutsceneWithItsDoneEvent)
{
    PlatformTest_DVDFault bad;
    bad.from = streamAt + CutsceneChunkOffset(Cutscene(kCsnID), 1);
    bad.to = bad.from + 1;
    bad.result = -5;
    PlatformTest_DVDAddFault(bad);
    zEntEvent(&mgr, eEventPreload);
    u32 frames = 0;
    CapturePrinted([&] { frames = PlayOut(); });
    EXPECT_LT(frames, 2000u);
    ASSERT_FALSE(gLog.empty());
    EXPECT_EQ(gLog.back(), "Done");
    EXPECT_EQ(globals.cmgr, nullptr);
}
} // namespace
