// A function generator and a progress script created by a scene from a
// package: their big-endian assets are turned by their layouts, the type
// tables build and register them, the scene's update drives the wave, and
// the generator's tweaks go with the scene.

#include "LogicFixture.h"
#include "LogicScenePackage.h"
#include "PkgWriter.h"
#include "PlatformTest_mem.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xFunctionGenerator.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zAssetTypes.h"
#include "zEvent.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zProgressScript.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace
{
constexpr u32 kGen = 0x4001;
constexpr u32 kScript = 0x4002;
// No asset in the package has this id. It is only a link target until the test registers its
// recorder under it.
constexpr u32 kRec = 0x4003;

// Builds an asset byte by byte, high byte first. Each method appends and returns the builder, so
// the order of a chain is the order of the fields. No padding is added, so filler bytes have to be
// written out.
struct Be
{
    std::vector<u8> out;
    Be& u8v(u8 v)
    {
        out.push_back(v);
        return *this;
    }
    Be& u16v(u16 v)
    {
        out.push_back((u8)(v >> 8));
        out.push_back((u8)v);
        return *this;
    }
    Be& u32v(u32 v)
    {
        pkgtool::PkgPutU32(out, v);
        return *this;
    }
    // Writes the bit pattern, not a converted number: 1.0f goes out as 3F 80 00 00.
    Be& f32v(f32 v) { return u32v(std::bit_cast<u32>(v)); }
    // Eight bytes. The links count must equal the number of link() calls that end the asset, as
    // nothing here checks it.
    Be& head(u32 id, u8 type, u8 links) { return u32v(id).u8v(type).u8v(links).u16v(k_XBASE_ENABLED); }
    // 32 bytes: two events, the target id, four float parameters, of which only the first can be
    // set, and two zero words.
    Be& link(u16 src, u16 dst, u32 dstID, f32 p0 = 0.0f)
    {
        u16v(src).u16v(dst).u32v(dstID).f32v(p0).f32v(0).f32v(0).f32v(0);
        return u32v(0).u32v(0);
    }
};

// Cycle 1 s, pulse 0.25 s, no stages; rising edges go to the recorder,
// falling edges to the progress script.
std::vector<u8> GeneratorAsset()
{
    Be b;
    b.head(kGen, 0, 2).u32v(xStrHash("logic:Function Generator")).u16v(xFunctionGeneratorAsset::VERSION).u16v(0);
    // The values differ from one another, so a field read from the wrong offset shows up in the
    // test's checks.
    b.f32v(1.0f).f32v(2.0f).f32v(3.0f).f32v(0.25f).f32v(0.5f).f32v(0.75f).f32v(4.0f).f32v(8.0f);
    b.u8v(0).u8v(0).u8v(0).u8v(0);
    b.link(eEventTrue, eEventTrue, kRec).link(eEventFalse, eEventRun, kScript);
    return b.out;
}

// Two records; every run is passed on to the recorder.
std::vector<u8> ProgressScriptAsset()
{
    Be b;
    // The count must match the number of records the loop writes.
    b.head(kScript, eBaseTypeProgressScript, 1).u32v(2);
    for (u32 i = 0; i < 2; i++)
    {
        // Record 0 gets 25 percent and flags 0, record 1 gets 50 percent and flags 1.
        b.f32v(25.0f * (f32)(i + 1)).u32v(i).u32v(kGen).u32v(eEventStart);
        b.f32v(1.5f).f32v(0).f32v(0).f32v(-2.0f).u32v(kRec);
    }
    // Run becomes False on the way out, so a False at the recorder shows that the falling edge
    // went through the script.
    b.link(eEventRun, eEventFalse, kRec);
    return b.out;
}

struct LogicExtrasSceneTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("LX01",
                  {{kGen, "DYNA", GeneratorAsset(), "WAVE_GEN"}, {kScript, "PGRS", ProgressScriptAsset(), "PROGRESS"}},
                  {xFourCC("PGRS"), xFourCC("DYNA")});
    }
};
} // namespace

#ifdef X_DEBUG
TEST_F(LogicExtrasSceneTest, GeneratorAndProgressScriptFromThePackage)
{
    ::testing::internal::CaptureStdout();
    zSceneInit(xFourCC("LX01"), 0);
    ::testing::internal::GetCapturedStdout();
    zScene* s = globals.sceneCur;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->num_base, 2);

    auto* gen = static_cast<xFunctionGenerator*>(zSceneFindObject(kGen));
    auto* script = static_cast<zProgressScript*>(zSceneFindObject(kScript));
    ASSERT_NE(gen, nullptr);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(gen->baseType, eBaseTypeFunctionGenerator);
    const xFunctionGeneratorAsset* a = gen->GetAsset();
    EXPECT_EQ(a->startCycleWidth, 1.0f);
    EXPECT_EQ(a->endPulseWidth, 0.75f);
    EXPECT_EQ(a->endTime, 8.0f);
    ASSERT_EQ(gen->linkCount, 2);
    EXPECT_EQ(gen->link[1].dstAssetID, kScript);
    EXPECT_STREQ(gen->graphName, "WAVE_GEN");

    EXPECT_EQ(script->baseType, eBaseTypeProgressScript);
    ASSERT_EQ(script->sasset->eventCount, 2u);
    EXPECT_EQ(script->events[1].percent, 50.0f);
    EXPECT_EQ(script->events[1].flags, 1);
    EXPECT_EQ(script->events[1].paramEvent, (u32)eEventStart);
    EXPECT_EQ(script->events[1].param[3], -2.0f);
    EXPECT_EQ(script->events[1].paramWidget, kRec);
    EXPECT_EQ(script->numFlagWords, 1);
    ASSERT_EQ(script->linkCount, 1);
    EXPECT_EQ(script->link[0].dstAssetID, kRec);

    zSceneSetup();
    // The scene's table holds the address of this local, which stays alive past zSceneExit below.
    // It is registered before the generator starts, so the first edge can find it.
    Recorder rec(kRec);
    zSceneObjHashtableAdd(kRec, &rec);
    zEntEvent(gen, eEventStart);
    // A 0.25 s pulse closing a 1 s cycle rises at 0.75 s and falls at 1.0 s, so 0.8 s lies between
    // the two edges.
    zSceneUpdate(0.8f);
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventTrue}));
    // The total is now 1.1 s, past the fall at 1.0 s but short of the next rise at 1.75 s.
    zSceneUpdate(0.3f);
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventTrue, eEventFalse}));
    // Paused, the wave waits.
    gGameMode = eGameMode_Pause;
    // A running wave would reach 2.1 s here and pass another rise and fall, so an unchanged log
    // means that it stood still.
    zSceneUpdate(1.0f);
    EXPECT_EQ(rec.log.size(), 2u);
    gGameMode = eGameMode_Game;

    // The generator's folder adds its entries when opened; it goes with
    // the scene.
    const char* branch = "Widgets|Function Generator|WAVE_GEN";
    const tweak_info* ti = xDebugGetTweak(branch);
    ASSERT_NE(ti, nullptr);
    ASSERT_NE(ti->cb, nullptr);
    ASSERT_NE(ti->cb->on_expand, nullptr);
    ti->cb->on_expand(*ti);
    EXPECT_NE(xDebugGetTweak("Widgets|Function Generator|WAVE_GEN|Current Time"), nullptr);
    EXPECT_NE(xDebugGetTweak("Widgets|Function Generator|WAVE_GEN|Start"), nullptr);
    ::testing::internal::CaptureStdout();
    zSceneExit(0);
    ::testing::internal::GetCapturedStdout();
    // Looked up again by path, since the entry found earlier may no longer be used once the scene
    // has gone.
    EXPECT_EQ(xDebugGetTweak(branch), nullptr);
}
#endif
