// World icons and the swirl marker: loading an icon from its asset (and
// refusing damaged ones), the opacity an icon moves to by its distance and
// its shown bit, the events and the reset, the swirl's turn, and what the
// world and interaction icons submit for drawing.

#include "DebugRenderFixture.h"
#include "PlatformTest_gx.h"
#include "RwRaster.h"
#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zIcon.h"
#include "zInteraction.h"
#include "zReticle.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr f32 kPi = 3.14159265f;

struct IconBytes
{
    zIconAsset asset;
    xLinkAsset links[2];
};

zIconAsset MakeAsset(u8 links = 0)
{
    zIconAsset a{};
    a.head.base.id = xStrHash("TEST ICON");
    a.head.base.baseType = eBaseTypeIcon;
    a.head.base.linkCount = links;
    a.head.base.baseFlags = k_XBASE_ENABLED;
    a.head.type = xStrHash("Quorvalians:Icon");
    a.head.version = 1;
    a.position = {0.0f, 0.0f, 10.0f};
    a.radius = 20.0f;
    a.flags = k_ZICON_SHOWN;
    return a;
}

class IconTest : public DebugRenderTest
{
protected:
    zScene scene{};
    xBase* objects[4] = {};
    IconBytes bytes{};
    zIcon icon{};

    void SetUp() override
    {
        DebugRenderTest::SetUp();
        scene.num_base = 4;
        scene.base = objects;
        globals.sceneCur = &scene;
        zCamGetGroupMatrix()->pos = {0.0f, 0.0f, 0.0f};
        zIcon_SetAngle(0.0f);
        zReticle_SetRaster(nullptr);
    }

    void TearDown() override
    {
        zReticle_SetRaster(nullptr);
        globals.sceneCur = nullptr;
        DebugRenderTest::TearDown();
    }

    void Load(u32 size)
    {
        zIcon_Init(&icon, &bytes.asset.head, size);
        objects[0] = &icon;
    }
};

TEST_F(IconTest, AnAssetOfExactlyItsSizeLoadsAndOthersAreRefused)
{
    const struct
    {
        const char* name;
        u8 links;
        u32 size;
        u16 version;
        const char* type;
        bool loads;
    } cases[] = {
        {"no links", 0, 48, 1, "Quorvalians:Icon", true},        {"two links", 2, 48 + 64, 1, "Quorvalians:Icon", true},
        {"one byte short", 0, 47, 1, "Quorvalians:Icon", false}, {"a link short", 1, 48, 1, "Quorvalians:Icon", false},
        {"one byte long", 0, 49, 1, "Quorvalians:Icon", false},  {"wrong version", 0, 48, 2, "Quorvalians:Icon", true},
        {"head only", 0, 16, 1, "Quorvalians:Icon", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bytes = IconBytes{};
        bytes.asset = MakeAsset(c.links);
        bytes.asset.head.version = c.version;
        bytes.asset.head.type = xStrHash(c.type);
        bytes.asset.yaw = 90.0f;
        const std::string out = CapturePrinted([&] { Load(c.size); });
        EXPECT_EQ(icon.iconAsset != nullptr, c.loads);
        EXPECT_EQ(icon.baseType, eBaseTypeIcon);
        EXPECT_EQ(icon.currAlpha, 0.0f);
        if (c.loads)
        {
            EXPECT_EQ(icon.runFlags, k_ZICON_SHOWN);
            EXPECT_EQ(icon.link != nullptr, c.links != 0);
            EXPECT_FLOAT_EQ(icon.mat.pos.z, 10.0f);
            // A yaw of 90 degrees turns the at axis onto x.
            EXPECT_NEAR(std::fabs(icon.mat.at.x), 1.0f, 1e-5f);
        }
        else
        {
            EXPECT_EQ(icon.runFlags, 0u);
            EXPECT_EQ(icon.link, nullptr);
            // Hidden for good: neither an event nor an update shows it.
            zIcon_EventCB(nullptr, &icon, eEventOn, nullptr, nullptr, 0);
            zIcon_Update(&scene, 1.0f);
            EXPECT_EQ(icon.currAlpha, 0.0f);
        }
#ifdef X_DEBUG
        // The report is an assertion's: development builds print it.
        const bool wrong = !c.loads || c.version != 1;
        EXPECT_EQ(out.find("Wrong") != std::string::npos, wrong) << out;
#endif
    }
}

TEST_F(IconTest, OpacityFollowsTheShownBitAndTheDistanceAtItsRates)
{
    bytes.asset = MakeAsset();
    Load(48);
    // Camera at distance 10 of an icon of radius 20: target
    // 0.75 x (100 - 400) / (1 - 400).
    const f32 target = 0.75f * 300.0f / 399.0f;
    zIcon_Update(&scene, 0.25f);
    EXPECT_FLOAT_EQ(icon.currAlpha, 0.25f);
    zIcon_Update(&scene, 1.0f);
    EXPECT_FLOAT_EQ(icon.currAlpha, target);
    // Switched off: down at 2 a second, then held at 0.
    zIcon_EventCB(nullptr, &icon, eEventOff, nullptr, nullptr, 0);
    zIcon_Update(&scene, 0.1f);
    EXPECT_NEAR(icon.currAlpha, target - 0.2f, 1e-6f);
    zIcon_Update(&scene, 1.0f);
    EXPECT_EQ(icon.currAlpha, 0.0f);
    // Other events change nothing; the reset brings the asset's bit back
    // and keeps the opacity.
    zIcon_EventCB(nullptr, &icon, eEventToggle, nullptr, nullptr, 0);
    EXPECT_EQ(icon.runFlags & k_ZICON_SHOWN, 0u);
    zIcon_Reset(&scene);
    EXPECT_EQ(icon.runFlags & k_ZICON_SHOWN, k_ZICON_SHOWN);
    EXPECT_EQ(icon.currAlpha, 0.0f);
    // Near: 0.75 within distance 1; at the radius 0; beyond it falls.
    const struct
    {
        f32 z;
        f32 from;
        f32 expect;
    } cases[] = {{0.5f, 0.0f, 0.75f}, {20.0f, 0.5f, 0.0f}, {30.0f, 0.5f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z);
        bytes.asset.position.z = c.z;
        icon.currAlpha = c.from;
        zIcon_Update(&scene, 10.0f);
        EXPECT_FLOAT_EQ(icon.currAlpha, c.expect);
    }
    // An event sent to another kind of object is refused.
    xBase other{};
    other.baseType = eBaseTypeTrigger;
    const std::string out = CapturePrinted([&] { zIcon_EventCB(nullptr, &other, eEventOn, nullptr, nullptr, 0); });
#ifdef X_DEBUG
    EXPECT_NE(out.find("icon->baseType == eBaseTypeIcon"), std::string::npos) << out;
#endif
}

TEST(ReticleSwirl, TurnsAtItsSpeedAndWrapsOnce)
{
    const struct
    {
        f32 angle;
        f32 dt;
        f32 expect;
    } cases[] = {
        {0.0f, 0.1f, -0.6f},
        {-3.0f, 0.1f, -3.6f + 2.0f * kPi},
        {3.0f, -0.1f, 3.6f - 2.0f * kPi},
        // Only one wrap: a long frame can leave the range for a frame.
        {0.0f, 2.0f, -12.0f + 2.0f * kPi},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(zReticle_RotateSwirl(c.angle, c.dt), c.expect, 1e-5f);
    }
    xColor_tag c{1, 2, 3, 77};
    zReticle_GetSwirlColor(&c);
    EXPECT_EQ((int)c.r, 67);
    EXPECT_EQ((int)c.g, 216);
    EXPECT_EQ((int)c.b, 255);
    EXPECT_EQ((int)c.a, 77);
    zReticle_GetLetterColor(&c);
    EXPECT_EQ((int)c.r, 180);
    EXPECT_EQ((int)c.g, 180);
    EXPECT_EQ((int)c.b, 1);
    EXPECT_EQ((int)c.a, 77);
}

TEST_F(IconTest, TransparentIconsDrawNothingAndFaintOnesDraw)
{
    RwRaster* raster = RwRasterCreate(8, 8, 32, (RwInt32)rwRASTERTYPETEXTURE | (RwInt32)rwRASTERFORMAT8888);
    ASSERT_NE(raster, nullptr);
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    m.pos = {0, 0, 5};
    const auto submissions = [&](auto draw) {
        PlatformTest_GXClearDrawLog();
        PlatformTest_GXSetDrawLog(true);
        Draw(draw);
        PlatformTest_GXSetDrawLog(false);
        return PlatformTest_GXDrawLog().size();
    };
    const struct
    {
        const char* name;
        bool raster;
        bool interaction;
        f32 alpha;
        size_t draws;
    } cases[] = {
        // Two swirl passes and the letter.
        {"world icon shown", true, false, 0.5f, 3},
        {"world icon at alpha 0", true, false, 0.0f, 0},
        {"world icon just above the floor", true, false, 0.00002f, 3},
        // Fully transparent, it would only write depth and the glow mask.
        {"interaction icon at alpha 0", true, true, 0.0f, 0},
        // A world icon this faint is skipped, an interaction icon whose
        // colour alpha is 1 is not.
        {"world icon of colour alpha 1", true, false, 0.000005f, 0},
        {"interaction icon of colour alpha 1", true, true, 1.5f / 255.0f, 3},
        {"no texture", false, true, 1.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zReticle_SetRaster(c.raster ? raster : nullptr);
        const size_t n = submissions([&] {
            if (c.interaction)
            {
                zIcon_Render(m, c.alpha, eInteractionTypeLaunch);
            }
            else
            {
                zIcon_Render(m, c.alpha);
            }
        });
        EXPECT_EQ(n, c.draws);
        for (const GXDrawLogEntry& e : PlatformTest_GXDrawLog())
        {
            EXPECT_EQ(e.vertexCount, 4u);
        }
    }
    // The scene's icons draw through the marker's render, the shown one
    // only once it has faded in.
    zReticle_SetRaster(raster);
    bytes.asset = MakeAsset();
    Load(48);
    EXPECT_EQ(submissions([] { zReticle_Render(); }), 0u);
    zIcon_Update(&scene, 0.5f);
    EXPECT_EQ(submissions([] { zReticle_Render(); }), 3u);
    zReticle_SetRaster(nullptr);
    RwRasterDestroy(raster);
}
} // namespace
