// Fly-throughs from a scene package: the widget's run event hands the view
// to the fly-through camera, which plays the little-endian keys at 30 a
// second from key 1, shows a recorded jump as a cut, can be skipped only
// after 2 s, and gives the view back to the camera that had it while the
// widget's stop links fire. Damaged keys and second starts are refused.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xPad.h"
#include "xScrFx.h"
#include "xTRC.h"
#include "zCamPlayer.h"
#include "zCameraFly.h"
#include "zCamera.h"
#include "zCounter.h"
#include "zEvent.h"
#include "zPad.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kFly = 0x5101;
constexpr u32 kKeys = 0x5102;
constexpr u32 kCounter = 0x5103;
constexpr u32 kFlyShort = 0x5104;
constexpr u32 kKeysShort = 0x5105;
constexpr u32 kFlyNaN = 0x5106;
constexpr u32 kKeysNaN = 0x5107;
constexpr u32 kFlyCut = 0x5108;
constexpr u32 kKeysCut = 0x5109;
constexpr u32 kFlyMissing = 0x510A;
constexpr u32 kFlyOld = 0x510B;
constexpr u32 kKeysEmpty = 0x510C;
constexpr u32 kFlyEmpty = 0x510D;
constexpr f32 kDt = 1.0f / 60.0f;

// Key i stands at `pos(i)` looking down +z in the game's axes (the
// recording tool's right and forward point the other way).
template <class Pos>
std::vector<u8> Keys(s32 n, Pos pos)
{
    std::vector<u8> out;
    for (s32 i = 0; i < n; i++)
    {
        const xVec3 p = pos(i);
        const f32 m[16] = {0, -1, 0, 0, 0, 1, 0, 0, 0, -1, p.x, p.y, p.z, 0, 0, 0};
        for (s32 w = 0; w < 16; w++)
        {
            u32 v;
            std::memcpy(&v, &m[w], 4);
            if (w == 0)
            {
                v = u32(i);
            }
            // Little-endian, whatever the host.
            for (s32 b = 0; b < 4; b++)
            {
                out.push_back(u8(v >> (8 * b)));
            }
        }
    }
    return out;
}

xVec3 Walk(s32 i)
{
    return xVec3{0.1f * f32(i), 1.0f, 0.0f};
}

std::vector<u8> Widget(u32 id, u32 keys, u16 version = 1)
{
    std::vector<u8> out;
    DynHead(out, id, "game_object:Flythrough", version, 1);
    U32(out, keys);
    LinkBE(out, eEventStop, eEventDecrement, kCounter);
    return out;
}

std::vector<u8> Counter()
{
    std::vector<u8> out;
    BaseHead(out, kCounter, eBaseTypeCounter, 0);
    U16(out, 10);
    U16(out, 0);
    return out;
}

struct CameraFlyTest : LogicScenePackageTest
{
    zPlayer player;
    zPad pad;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        std::vector<u8> nanKeys = Keys(6, Walk);
        const f32 nan = std::numeric_limits<f32>::quiet_NaN();
        std::memcpy(&nanKeys[64 * 3 + 4 + 40], &nan, 4); // key 3's position y
        MakeScene("FL01",
                  {{kFly, "DYNA", Widget(kFly, kKeys), "FLY WIDGET"},
                   {kKeys, "FLY ", Keys(200, Walk), "FLY KEYS"},
                   {kCounter, "CNTR", Counter(), ""},
                   {kFlyShort, "DYNA", Widget(kFlyShort, kKeysShort), ""},
                   {kKeysShort, "FLY ", Keys(2, Walk), ""},
                   {kFlyNaN, "DYNA", Widget(kFlyNaN, kKeysNaN), ""},
                   {kKeysNaN, "FLY ", nanKeys, ""},
                   {kFlyCut, "DYNA", Widget(kFlyCut, kKeysCut), ""},
                   {kKeysCut, "FLY ",
                    Keys(12,
                         [](s32 i) {
                             return xVec3{0.1f * f32(i) + (i >= 6 ? 10.0f : 0.0f), 1, 0};
                         }),
                    ""},
                   {kFlyMissing, "DYNA", Widget(kFlyMissing, 0x5999), ""},
                   {kFlyOld, "DYNA", Widget(kFlyOld, kKeys, 2), "FLY OLD"},
                   {kFlyEmpty, "DYNA", Widget(kFlyEmpty, kKeysEmpty), ""},
                   {kKeysEmpty, "FLY ", std::vector<u8>(40, 0), ""}},
                  {xFourCC("DYNA"), xFourCC("FLY "), xFourCC("CNTR")});
        globals.players = {};
        globals.players.PushBack(&player);
        player.pad = &pad;
        pad.used = 1;
        pad.enable = 1;
        pad.padPort = 0;
        // The controller on port 0 is inserted and active, whatever an
        // earlier test left of the controller states.
        xTRCInit();
        xTRCPadInsert(0);
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        std::memset(&mPad[0], 0, sizeof(mPad[0]));
        loadLog = CapturePrinted([] { zSceneInit(xFourCC("FL01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        zSceneSetup();
        zCamSceneEnter(*globals.sceneCur);
        zCamReset(true);
        zCamUpdate(kDt);
    }
    void TearDown() override
    {
        if (globals.sceneCur != nullptr)
        {
            zCamSceneExit();
            CapturePrinted([] { zSceneExit(0); });
        }
        globals.players = {};
        player.pad = nullptr;
        xTRCInit();
        LogicScenePackageTest::TearDown();
    }

    std::string loadLog;

    static zCameraFly* Fly(u32 id) { return static_cast<zCameraFly*>(zSceneFindObject(id)); }
    static s32 Count() { return static_cast<_xCounter*>(zSceneFindObject(kCounter))->count; }
    static void Run(u32 id) { zEntEvent(Fly(id), eEventRun); }
    static xVec3 View() { return zCamGetMatrix()->pos; }
};
} // namespace

TEST_F(CameraFlyTest, TheWidgetIsBuiltFromItsAssetAndAnOldVersionIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zCameraFly* fly = Fly(kFly);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->baseType, eBaseTypeCameraFly);
    ASSERT_NE(fly->casset, nullptr);
    EXPECT_EQ(fly->casset->flyID, kKeys);
    ASSERT_EQ(fly->linkCount, 1);
    EXPECT_EQ(fly->link[0].dstAssetID, kCounter);
    // Set-up puts the widget's state into save games.
    EXPECT_NE(fly->baseFlags & k_XBASE_SAVED, 0);
    EXPECT_NE(loadLog.find("Wrong version: 2 (expected 1)"), std::string::npos) << loadLog;
}

TEST_F(CameraFlyTest, KeysPlayAt30ASecondFromKeyOneAndTheViewComesBack)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xCam* before = zCamGetPrimary();
    Run(kFly);
    zCamFlyThrough& cam = zCamFlyGet();
    EXPECT_EQ(zCamGetPrimary(), &cam);
    EXPECT_TRUE(cam.started());
    EXPECT_NE(player.controlOff & CONTROL_OWNER_FLY_CAM, 0u);
    // The first update already stands on key 1, looking down +z.
    zCamUpdate(kDt);
    EXPECT_NEAR(View().x, 0.1f, 1e-4f);
    EXPECT_NEAR(View().y, 1.0f, 1e-5f);
    EXPECT_NEAR(zCamGetMatrix()->at.z, 1.0f, 1e-4f);
    EXPECT_NEAR(zCamGetMatrix()->right.x, 1.0f, 1e-4f);
    // Half a key later it is half way to key 2.
    zCamUpdate(kDt);
    EXPECT_NEAR(View().x, 0.15f, 1e-4f);
    // A second run while it flies is refused.
    const std::string out = CapturePrinted([] { Run(kFlyShort); });
    EXPECT_NE(out.find("is already running"), std::string::npos) << out;
    EXPECT_EQ(cam.mCamFly, Fly(kFly));

    // 200 keys: the flight ends when key 199 is reached.
    const s32 counted = Count();
    for (s32 i = 0; i < 2 * 200 && zCamGetPrimary() == &cam; i++)
    {
        zCamUpdate(kDt);
    }
    EXPECT_EQ(zCamGetPrimary(), before);
    EXPECT_FALSE(cam.started());
    EXPECT_EQ(cam.mCamFly, nullptr);
    EXPECT_EQ(Count(), counted - 1);
    EXPECT_EQ(player.controlOff & CONTROL_OWNER_FLY_CAM, 0u);

    // Once it has stopped, another flight may start.
    Run(kFlyShort);
    EXPECT_EQ(zCamGetPrimary(), &cam);
}

TEST_F(CameraFlyTest, FlightsOfTwoKeysOrFewerEndOnTheFirstUpdate)
{
    for (u32 id : {kFlyShort, kFlyEmpty})
    {
        xCam* before = zCamGetPrimary();
        const s32 counted = Count();
        Run(id);
        ASSERT_EQ(zCamGetPrimary(), &zCamFlyGet()) << std::hex << id;
        zCamUpdate(kDt);
        EXPECT_TRUE(zCamFlyGet().mStopFly);
        zCamUpdate(kDt);
        EXPECT_EQ(zCamGetPrimary(), before) << std::hex << id;
        EXPECT_EQ(Count(), counted - 1);
    }
}

TEST_F(CameraFlyTest, ASkipWorksOnlyAfterTwoSeconds)
{
    Run(kFly);
    zCamFlyThrough& cam = zCamFlyGet();
    // A press in the first 2 s does nothing.
    mPad[0].pressed = 0x10000;
    zCamUpdate(kDt);
    mPad[0].pressed = 0;
    EXPECT_EQ(zCamGetPrimary(), &cam);
    EXPECT_FALSE(cam.mStopFly);
    while (cam.mFlyTime <= zCamFlyThrough::skipTimeFlythrough)
    {
        zCamUpdate(kDt);
    }
    const xVec3 at = View();
    mPad[0].pressed = 0x40000; // Y
    zCamUpdate(kDt);
    mPad[0].pressed = 0;
    EXPECT_TRUE(cam.mStopFly);
    EXPECT_EQ(View().x, at.x);
    zCamUpdate(kDt);
    EXPECT_EQ(zCamGetPrimary(), zCamGetDefault());
}

TEST_F(CameraFlyTest, ARecordedJumpIsShownAsACut)
{
    Run(kFlyCut);
    std::vector<f32> xs;
    for (s32 i = 0; i < 24 && zCamGetPrimary() == &zCamFlyGet(); i++)
    {
        zCamUpdate(kDt);
        xs.push_back(View().x);
    }
    ASSERT_GE(xs.size(), 14u);
    // Frames 9 and 10 lie between keys 5 and 6 (the jump): the camera holds
    // key 5 and then stands on key 6; the other steps move smoothly.
    EXPECT_NEAR(xs[8], 0.5f, 1e-4f);
    EXPECT_NEAR(xs[9], 0.5f, 1e-4f);
    EXPECT_NEAR(xs[10], 10.6f, 1e-4f);
    EXPECT_NEAR(xs[11], 10.65f, 1e-4f);
    EXPECT_NEAR(xs[7], 0.45f, 1e-4f);
}

TEST_F(CameraFlyTest, DamagedOrMissingKeysStartNothing)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xCam* before = zCamGetPrimary();
    const std::string out = CapturePrinted([] { Run(kFlyNaN); });
    EXPECT_NE(out.find("not a number"), std::string::npos) << out;
    EXPECT_EQ(zCamGetPrimary(), before);
    EXPECT_EQ(player.controlOff & CONTROL_OWNER_FLY_CAM, 0u);
    Run(kFlyMissing);
    EXPECT_EQ(zCamGetPrimary(), before);
    EXPECT_FALSE(zCamFlyGet().started());
}

TEST(FlyKeys, KeysAreReadLittleEndian)
{
    const std::vector<u8> keys = Keys(2, Walk);
    const zFlyKey k = zFlyKeyRead(keys.data(), 1);
    EXPECT_EQ(k.frame, 1);
    EXPECT_EQ(k.matrix[9], 0.1f);
    EXPECT_EQ(k.matrix[10], 1.0f);
    EXPECT_EQ(k.matrix[0], -1.0f);
    EXPECT_TRUE(zFlyKeysFinite(keys.data(), u32(keys.size())));
    // A part key past the last whole one is not read.
    std::vector<u8> tail = keys;
    tail.resize(tail.size() + 60, 0xFF);
    EXPECT_TRUE(zFlyKeysFinite(tail.data(), u32(tail.size())));
}
