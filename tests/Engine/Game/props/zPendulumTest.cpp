// Pendulums: the two swoosh times from the phase, two swooshes a period
// (one across the wrap of the motion time), one per update at most, and
// assets that are refused.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xMath.h"
#include "zCounter.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPendulum.h"
#include "zScene.h"
#include "zSceneReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kModel = 0x54000001;
constexpr u32 kSwooshes = 0x54000010;
constexpr u32 kBlade = 0x54000100;   // phase 0, a period of 1 s
constexpr u32 kQuarter = 0x54000101; // phase pi/2
constexpr u32 kLate = 0x54000102;    // phase 3pi/2

std::vector<u8> PendulumAsset(u32 id, f32 period, f32 phase, u8 motionType = k_XENTMOTIONTYPE_PEN, bool link = false)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypePendulum, link ? 1 : 0);
    U8(out, 0x01);
    U8(out, 0);
    U8(out, 0x01); // moving
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, kModel);
    U32(out, 0);
    U8(out, motionType);
    U8(out, 0);
    U16(out, 0);
    U8(out, 0);
    U8(out, 0);
    U16(out, 0);
    for (f32 v : {2.0f, 0.8f, period, phase})
    {
        F32(out, v);
    }
    for (u32 i = 0; i < 9; i++)
    {
        U32(out, 0);
    }
    if (link)
    {
        LinkBE(out, eEventSwoosh, eEventIncrement, kSwooshes);
    }
    return out;
}

std::vector<u8> CounterAsset(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, 0);
    U16(out, 0);
    U16(out, 0);
    return out;
}

struct PendulumTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("PN01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kSwooshes, "CNTR", CounterAsset(kSwooshes), ""},
                   {kBlade, "PEND", PendulumAsset(kBlade, 1.0f, 0.0f, k_XENTMOTIONTYPE_PEN, true), ""},
                   {kQuarter, "PEND", PendulumAsset(kQuarter, 2.0f, 0.5f * xPI), ""},
                   {kLate, "PEND", PendulumAsset(kLate, 2.0f, 1.5f * xPI), ""}},
                  {xFourCC("MODL"), xFourCC("CNTR"), xFourCC("PEND")});
        typeTable[0].readXForm = FixtureModelRead;
        const std::string printed = CapturePrinted([] {
            zSceneInit(xFourCC("PN01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
    }
    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
    static _zPendulum* Pend(u32 id)
    {
        xBase* b = zSceneFindObject(id);
        return b != nullptr && b->baseType == eBaseTypePendulum
                   ? static_cast<_zPendulum*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
                   : nullptr;
    }
    static s32 Count(u32 id) { return static_cast<_xCounter*>(zSceneFindObject(id))->count; }
};
} // namespace

TEST_F(PendulumTest, ThePhasePlacesTheTwoSwooshTimesWithinThePeriod)
{
    struct Case
    {
        u32 id;
        f32 q1t, q3t;
    };
    for (const Case& c : {Case{kBlade, 1.0f, 0.5f}, Case{kQuarter, 1.5f, 0.5f}, Case{kLate, 0.5f, 1.5f}})
    {
        _zPendulum* p = Pend(c.id);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->q1t, c.q1t, 1e-5f) << std::hex << c.id;
        EXPECT_NEAR(p->q3t, c.q3t, 1e-5f) << std::hex << c.id;
        EXPECT_EQ(p->update != nullptr && p->eventFunc == zPendulumEventCB, true);
    }
}

TEST_F(PendulumTest, TwoSwooshesAPeriodOneOfThemAcrossTheWrap)
{
    _zPendulum* p = Pend(kBlade);
    PrintCapture capture;
    capture.Begin();
    for (s32 i = 0; i < 190; i++) // 3 s and a little: away from the last swoosh time
    {
        zPendulum_Update(p, globals.sceneCur, 1.0f / 60.0f);
    }
    const s32 threePeriods = Count(kSwooshes);

    // A frame in which the motion time wraps still finds the swoosh at the
    // end of the period.
    zPendulum_Reset(p, globals.sceneCur);
    p->lt = 0.99f;
    p->motion.t = 1.001f; // past the period: the next move wraps it
    zPendulum_Update(p, globals.sceneCur, 1.0f / 60.0f);
    const bool wrappedTime = p->motion.t < p->lt + 0.5f && p->motion.t < 0.5f;
    const s32 acrossWrap = Count(kSwooshes) - threePeriods;

    // Both times inside one long update: only one swoosh.
    zPendulum_Reset(p, globals.sceneCur);
    p->motion.t = p->lt = 0.4f;
    const s32 had = Count(kSwooshes);
    zPendulum_Update(p, globals.sceneCur, 0.7f);
    const s32 longUpdate = Count(kSwooshes) - had;

    // Stopped, it swings no more and stays silent.
    zEntEvent(p, eEventStop);
    const s32 stopped = Count(kSwooshes);
    for (s32 i = 0; i < 120; i++)
    {
        zPendulum_Update(p, globals.sceneCur, 1.0f / 60.0f);
    }
    const s32 whileStopped = Count(kSwooshes) - stopped;
    capture.End();
    EXPECT_EQ(threePeriods, 6);
    EXPECT_TRUE(wrappedTime);
    EXPECT_EQ(acrossWrap, 1);
    EXPECT_EQ(longUpdate, 1);
    EXPECT_EQ(whileStopped, 0);
}

TEST(PendulumAsset, AShortAssetOrAnotherMotionIsRefusedAndNamed)
{
    std::vector<u8> bytes = PendulumAsset(0x77, 1.0f, 0.0f, k_XENTMOTIONTYPE_ER);
    // Host order is what the creation reads; the fixture builder writes big-endian,
    // so only the type byte and the link count matter here and both are bytes.
    xEntAsset* a = reinterpret_cast<xEntAsset*>(bytes.data());
    _zPendulum pend;
    std::string out = CapturePrinted([&] { zPendulum_Init(&pend, a, u32(bytes.size())); });
    EXPECT_NE(out.find("is no pendulum motion"), std::string::npos) << out;
    EXPECT_EQ(pend.asset, nullptr);
    out = CapturePrinted([&] { zPendulum_Init(&pend, a, 100); });
    EXPECT_NE(out.find("too short"), std::string::npos) << out;
    EXPECT_EQ(zPendulumEventCB(nullptr, &pend, eEventRun, nullptr, nullptr, 0), 1);
    zPendulum_Update(&pend, nullptr, 0.1f);
}

namespace
{
// A saved pendulum keeps whether it is enabled and shown across the scene's
// save and load; its swing is not saved.
TEST_F(PendulumTest, TheScenesSaveAndLoadCarryEnabledAndShown)
{
    const s32 started = xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo);
    ASSERT_GE(started, 1);
    xSerialWipeMainBuffer();
    _zPendulum* blade = Pend(kBlade);
    _zPendulum* other = Pend(kQuarter); // not a saved object
    ASSERT_NE(blade, nullptr);
    ASSERT_NE(other, nullptr);
    blade->baseFlags |= k_XBASE_SAVED;
    xBaseDisable(blade);
    xEntHide(blade);
    xBaseDisable(other);
    CapturePrinted([] { zSceneSave(globals.sceneCur); });

    xBaseEnable(blade);
    xEntShow(blade);
    xBaseEnable(other);
    const f32 swing = blade->motion.t = 0.375f;
    CapturePrinted([] { zSceneLoad(globals.sceneCur); });
    EXPECT_FALSE(xBaseIsEnabled(blade));
    EXPECT_FALSE(xEntIsVisible(blade));
    EXPECT_TRUE(xBaseIsEnabled(other));
    EXPECT_EQ(blade->motion.t, swing);

    // And back: shown and enabled again after the next save and load.
    xBaseEnable(blade);
    xEntShow(blade);
    CapturePrinted([] { zSceneSave(globals.sceneCur); });
    xBaseDisable(blade);
    CapturePrinted([] { zSceneLoad(globals.sceneCur); });
    EXPECT_TRUE(xBaseIsEnabled(blade));
    EXPECT_TRUE(xEntIsVisible(blade));
    EXPECT_EQ(xSerialShutdown(), started - 1);
}
} // namespace
