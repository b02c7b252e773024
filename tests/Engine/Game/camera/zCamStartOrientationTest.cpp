// The default camera's start orientation taken from a level's pointer
// asset: a whole pointer is used, and a zero id, an unknown id and a pointer
// of the wrong version, size or type are reported without reading its
// fields.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xMath.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kGood = 0x4101;
constexpr u32 kOldVersion = 0x4102;
constexpr u32 kShort = 0x4103;
constexpr u32 kOtherType = 0x4104;
constexpr u32 kMissingLink = 0x4105;

std::vector<u8> Pointer(u32 id, const char* type, u16 version, u8 links, int floats, f32 yaw)
{
    std::vector<u8> out;
    DynHead(out, id, type, version, links);
    const f32 v[6] = {1.0f, 0.0f, -2.5f, yaw, 0.0f, 0.0f};
    for (int i = 0; i < floats; i++)
    {
        F32(out, v[i]);
    }
    return out;
}

struct CamStartOrientationTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("CS01",
                  {{kGood, "DYNA", Pointer(kGood, "pointer", 1, 0, 6, 90.0f), ""},
                   {kOldVersion, "DYNA", Pointer(kOldVersion, "pointer", 2, 0, 6, 90.0f), ""},
                   {kShort, "DYNA", Pointer(kShort, "pointer", 1, 0, 3, 90.0f), ""},
                   {kOtherType, "DYNA", Pointer(kOtherType, "location", 1, 0, 6, 90.0f), ""},
                   {kMissingLink, "DYNA", Pointer(kMissingLink, "pointer", 1, 1, 6, 90.0f), ""}},
                  {xFourCC("DYNA")});
        globals.players = {};
        CapturePrinted([] { zSceneInit(xFourCC("CS01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
    }
    void TearDown() override
    {
        if (globals.sceneCur != nullptr)
        {
            CapturePrinted([] { zSceneExit(0); });
        }
        LogicScenePackageTest::TearDown();
    }
};
} // namespace

TEST_F(CamStartOrientationTest, TheFollowCameraStartsOppositeThePointersYaw)
{
    zCamSceneEnter(*globals.sceneCur);
    zCamPlayer* cam = zCamGetDefault();
    ASSERT_NE(cam, nullptr);
    zCamSetStartOrientation(kGood); // yaw 90 degrees
    EXPECT_NE(cam->start_zone.which & ZCAMPLAYER_START_THETA, 0u);
    EXPECT_NEAR(cam->start_zone.theta, 1.5f * xPI, 1e-5f);
    // A bad pointer leaves it alone.
    cam->start_zone.theta = 0.25f;
    CapturePrinted([] { zCamSetStartOrientation(kOldVersion); });
    EXPECT_EQ(cam->start_zone.theta, 0.25f);
    zCamSceneExit();
}

TEST_F(CamStartOrientationTest, BadPointersAreReportedByKind)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        u32 id;
        const char* message; // null: nothing reported
    };
    const Case cases[] = {
        {kGood, nullptr},
        {0, "SetCameraStartOrientation: You must specify a pointer widget."},
        {0x4999, "SetCameraStartOrientation: Cannot find pointer widget 0x4999."},
        {kOldVersion, "Wrong version: 2 (expected 1)"},
        {kOtherType, "(asset).type == xStrHash(\"pointer\")"},
        // Too short for its fields or its links: the package reader refuses
        // the asset, so there is none to find.
        {kShort, "SetCameraStartOrientation: Cannot find pointer widget 0x4103."},
        {kMissingLink, "SetCameraStartOrientation: Cannot find pointer widget 0x4105."},
    };
    for (const Case& c : cases)
    {
        const std::string out = CapturePrinted([&] { zCamSetStartOrientation(c.id); });
        if (c.message == nullptr)
        {
            EXPECT_EQ(out.find("SetCameraStartOrientation"), std::string::npos) << out;
            EXPECT_EQ(out.find("Wrong"), std::string::npos) << out;
        }
        else
        {
            EXPECT_NE(out.find(c.message), std::string::npos) << std::hex << c.id << ": " << out;
        }
    }
}
