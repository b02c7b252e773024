// The image widget's layers: the layer list behind the asset's links (and
// damaged ones refused), what the bar, wipe, rotated and strobe modes
// cover on screen, alpha-writing layers, the strobe's counts and its
// frequency of 0, and the batching (a blend change draws what came before).

#include "DebugRenderFixture.h"
#include "PlatformTest_gx.h"
#include "PrintCapture.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "xHudModel.h"
#include "xRenderBuffer.h"
#include "xString.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace xhud;
using Layer = image_widget::LayerInfo;

constexpr u32 kBackground = 0xFF000000u;

struct ImageBytes
{
    image_asset a;
    u8 rest[9 * sizeof(Layer) + 8];
};

Layer MakeLayer(u32 type, u32 blend = 1)
{
    Layer l{};
    l.eType = type;
    l.uFlags = blend;
    l.upperLeft = {0.0f, 0.0f};
    l.lowerRight = {1.0f, 1.0f};
    l.fMaxPercent = 1.0f;
    l.fScaleX = l.fScaleY = 1.0f;
    l.fAlpha = 1.0f;
    l.fStrobeFreq = 1.0f;
    l.fStrobeHeight = 16.0f;
    l.nStrobeCount = -1;
    return l;
}

class ImageTest : public DebugRenderTest
{
protected:
    alignas(widget_chunk<image_widget>) unsigned char store[sizeof(widget_chunk<image_widget>)];
    ImageBytes bytes{};
    RwRaster* raster = nullptr;

    void SetUp() override
    {
        DebugRenderTest::SetUp();
        xRenderBufferInit();
        // 16 x 16: the lowest four rows green, the rest red.
        raster = RwRasterCreate(16, 16, 32, (RwInt32)rwRASTERTYPETEXTURE | (RwInt32)rwRASTERFORMAT8888);
        RwImage* img = RwImageCreate(16, 16, 32);
        RwImageAllocatePixels(img);
        for (RwInt32 y = 0; y < 16; y++)
        {
            RwUInt8* row = RwImageGetPixels(img) + y * RwImageGetStride(img);
            for (RwInt32 x = 0; x < 16; x++)
            {
                const bool green = y >= 12;
                row[4 * x] = green ? 0 : 255;
                row[4 * x + 1] = green ? 255 : 0;
                row[4 * x + 2] = 0;
                row[4 * x + 3] = 255;
            }
        }
        RwRasterSetFromImage(raster, img);
        RwImageDestroy(img);
        bytes.a.hud.head.base.id = 0x4242;
        bytes.a.hud.head.type = xStrHash("hud:image");
        bytes.a.hud.head.version = 1;
    }

    void TearDown() override
    {
        RwRasterDestroy(raster);
        DebugRenderTest::TearDown();
    }

    image_widget& W() { return reinterpret_cast<widget_chunk<image_widget>*>(store)->w; }

    // The widget from the asset and `layers` behind it, `cut` bytes short;
    // at (160, 120), 160 x 120 pixels, opaque, on the test texture.
    image_widget& Load(const std::vector<Layer>& layers, u32 cut = 0)
    {
        if (!layers.empty())
        {
            std::memcpy(bytes.rest, layers.data(), layers.size() * sizeof(Layer));
        }
        image_widget::load(store, &bytes.a.hud.head, u32(sizeof(image_asset) + layers.size() * sizeof(Layer) - cut));
        image_widget& w = W();
        w.m_pRaster = raster;
        w.rc.loc = {0.25f, 0.25f, 0.0f};
        w.rc.size = {0.25f, 0.25f, 0.0f};
        w.rc.a = 1.0f;
        return w;
    }

    // Pixels of the widget's rectangle drawn over black.
    u32 Covered(image_widget& w)
    {
        Clear(0, 0, 0);
        Draw([&] { w.render(); });
        return PlatformTest_GXCountCovered(160, 120, 160, 120, kBackground);
    }

    size_t Draws(image_widget& w)
    {
        PlatformTest_GXClearDrawLog();
        PlatformTest_GXSetDrawLog(true);
        Draw([&] { w.render(); });
        PlatformTest_GXSetDrawLog(false);
        return PlatformTest_GXDrawLog().size();
    }
};

TEST_F(ImageTest, TheLayerListBehindTheLinksIsReadAndADamagedOneRefused)
{
    globals.skipAsserts = 1;
    EXPECT_EQ(Load({}).m_uLayerCount, 0u);
    // A whole list is no wrong size, behind no links or behind one.
    image_widget* loaded = nullptr;
    std::string out = CapturePrinted([&] {
        loaded = &Load({MakeLayer(image_widget::TOPLEFT), MakeLayer(image_widget::HALF_CCW)});
    });
    EXPECT_EQ(out.find("Wrong"), std::string::npos) << out;
    image_widget& two = *loaded;
    EXPECT_EQ(two.m_uLayerCount, 2u);
    EXPECT_EQ(two.m_uRenderLayerCount, 2u);
    EXPECT_EQ(two.m_pLayers[1].eType, (u32)image_widget::HALF_CCW);
    {
        ImageBytes linked{};
        linked.a = bytes.a;
        linked.a.hud.head.base.linkCount = 1;
        const Layer strobe = MakeLayer(image_widget::STROBE_EFFECT);
        std::memcpy(linked.rest + k_XBASE_LINK_SIZE, &strobe, sizeof(Layer));
        out = CapturePrinted([&] {
            image_widget::load(store, &linked.a.hud.head, u32(sizeof(image_asset) + k_XBASE_LINK_SIZE + sizeof(Layer)));
        });
        EXPECT_EQ(out.find("Wrong"), std::string::npos) << out;
        EXPECT_EQ(W().m_uLayerCount, 1u);
        EXPECT_EQ(W().m_pLayers[0].eType, (u32)image_widget::STROBE_EFFECT);
    }
    out = CapturePrinted([&] { Load({MakeLayer(0), MakeLayer(0)}, 1); });
#ifdef X_DEBUG
    // The development build names the damage; every build refuses the list.
    EXPECT_NE(out.find("Wrong layer list size: 151 (records of 76)"), std::string::npos) << out;
#endif
    EXPECT_EQ(W().m_uLayerCount, 0u);
    EXPECT_EQ(Load(std::vector<Layer>(9, MakeLayer(0))).m_uLayerCount, image_widget::k_MAX_LAYERS);
    EXPECT_FALSE(W().add_layer(MakeLayer(0)));
    // No texture: nothing drawn whatever the layers.
    image_widget& bare = Load({MakeLayer(image_widget::TOPLEFT)});
    bare.m_pRaster = nullptr;
    EXPECT_EQ(Draws(bare), 0u);
    globals.skipAsserts = 0;
}

TEST_F(ImageTest, VariableTopShowsTheLowestQuarterInTheLowestQuarter)
{
    Layer l = MakeLayer(image_widget::VARIABLE_TOP);
    l.fCurPercent = 0.25f;
    image_widget& w = Load({l});
    EXPECT_NEAR(Covered(w), 160u * 30u, 160u * 2u);
    // The band is the texture's green bottom, undistorted; above it
    // nothing.
    EXPECT_EQ(PlatformTest_GXCountCovered(160, 120, 160, 88, kBackground), 0u);
    const u32 g = PlatformTest_GXReadEfb(240, 235);
    EXPECT_GT((g >> 8) & 0xFF, 200u);
    EXPECT_LT((g >> 16) & 0xFF, 40u);
}

TEST_F(ImageTest, WipesCoverTheirFraction)
{
    globals.skipAsserts = 1;
    const u32 area = 160 * 120;
    const struct
    {
        u32 type;
        f32 fraction;
        f32 covered; // of the widget
        f32 clampTop = 1.0f;
    } cases[] = {
        {image_widget::COUNTER_CLOCKWISE, 0.125f, 0.125f},
        {image_widget::COUNTER_CLOCKWISE, 0.1875f, 0.1875f},
        {image_widget::COUNTER_CLOCKWISE, 0.6f, 0.6f},
        {image_widget::COUNTER_CLOCKWISE, 1.0f, 1.0f},
        {image_widget::COUNTER_CLOCKWISE, 0.0f, 0.0f}, // outside 0 to 1: held at the ends
        {image_widget::COUNTER_CLOCKWISE, 1.5f, 1.0f},
        {image_widget::COUNTER_CLOCKWISE, -0.5f, 0.0f},
        // Both halves sweep together; nothing above the clamp line.
        {image_widget::HALF_CCW, 0.5f, 0.5f},
        {image_widget::HALF_CCW, 1.0f, 1.0f},
        {image_widget::HALF_CCW, 1.0f, 0.5f, 0.5f},
        {image_widget::HALF_CCW, 0.5f, 0.25f, 0.5f},
        {image_widget::HALF_CCW, 1.0f, 0.0f, 0.0f},
        {image_widget::ROTATE_CCW, 0.0f, 1.0f},
        {image_widget::OFFSET_ROTATE_CCW, 0.0f, 1.0f},
        {image_widget::OFFSET_ROTATE_CCW, 0.125f, 0.5f * 1.4142f}, // a square turned 45 degrees, clipped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.fraction);
        Layer l = MakeLayer(c.type);
        l.fCurPercent = c.fraction;
        l.fClampTopPercent = c.clampTop;
        if (c.type == image_widget::OFFSET_ROTATE_CCW && c.fraction > 0.0f)
        {
            // 120 x 120 square, so that the turned one is easy to measure.
            l.fScaleX = 0.75f;
        }
        image_widget& w = Load({l});
        const f32 got = (f32)Covered(w) / (f32)area;
        if (c.type == image_widget::OFFSET_ROTATE_CCW && c.fraction > 0.0f)
        {
            // The diamond's area within the widget: 120^2 less the four
            // corners cut by the top and bottom edges.
            const f32 side = 120.0f * 1.41421f;
            const f32 over = (side - 120.0f) / 2.0f;
            const f32 expect = (side * side / 2.0f - 2.0f * over * over) / (f32)area;
            EXPECT_NEAR(got, expect, 0.03f);
        }
        else
        {
            EXPECT_NEAR(got, c.covered, 0.02f);
        }
    }
    globals.skipAsserts = 0;
}

TEST_F(ImageTest, AlphaZeroDrawsOnlyWhenItWritesTheAlpha)
{
    Layer l = MakeLayer(image_widget::TOPLEFT, 1);
    l.fAlpha = 0.0f;
    EXPECT_EQ(Draws(Load({l})), 0u);
    l.uFlags = 4;
    ASSERT_EQ(Draws(Load({l})), 1u);
    const GXDrawLogEntry& e = PlatformTest_GXDrawLog()[0];
    EXPECT_EQ(e.colorUpdate, 0u);
    EXPECT_EQ(e.alphaUpdate, 1u);
}

TEST_F(ImageTest, StrobesSweepTheirCountAndAFrequencyOfZeroStandsStill)
{
    globals.skipAsserts = 1;
    Layer once = MakeLayer(image_widget::STROBE_EFFECT);
    once.fCurPercent = 1.0f;
    once.nStrobeCount = 1;
    Layer ever = once;
    ever.nStrobeCount = -1;
    Layer still = once;
    still.fStrobeFreq = 0.0f;
    image_widget& w = Load({once, ever, still});
    w.flag.visible = w.flag.enabled = 1;
    for (int i = 0; i < 12; i++)
    {
        w.update(0.1f);
    }
    EXPECT_EQ(w.m_pLayers[0].nStrobeCount, 0);
    EXPECT_EQ(w.m_pLayers[1].nStrobeCount, -1);
    EXPECT_EQ(w.m_pLayers[2].fStrobe, 0.0f);
    // The spent strobe draws nothing, the endless one its band; the band
    // moves up as the phase runs.
    w.m_uRenderLayerCount = 1;
    EXPECT_EQ(Covered(w), 0u);
    w.m_pLayers[0] = w.m_pLayers[1];
    w.m_pLayers[0].fStrobe = 0.25f;
    ASSERT_GT(Covered(w), 0u);
    const u32 low = PlatformTest_GXCountCovered(160, 180, 160, 60, kBackground);
    w.m_pLayers[0].fStrobe = 0.75f;
    ASSERT_GT(Covered(w), 0u);
    const u32 high = PlatformTest_GXCountCovered(160, 120, 160, 60, kBackground);
    EXPECT_GT(low, 0u);
    EXPECT_GT(high, 0u);
    EXPECT_EQ(PlatformTest_GXCountCovered(160, 200, 160, 40, kBackground), 0u);
    globals.skipAsserts = 0;
}

TEST_F(ImageTest, LayersBatchUntilTheBlendOrTheKindChanges)
{
    const struct
    {
        const char* name;
        std::vector<Layer> layers;
        size_t draws;
    } cases[] = {
        {"two quads of one blend", {MakeLayer(image_widget::TOPLEFT, 1), MakeLayer(image_widget::BOTTOMRIGHT, 1)}, 1},
        {"a blend change", {MakeLayer(image_widget::TOPLEFT, 1), MakeLayer(image_widget::BOTTOMRIGHT, 2)}, 2},
        {"two wipes", {MakeLayer(image_widget::COUNTER_CLOCKWISE), MakeLayer(image_widget::HALF_CCW)}, 1},
        {"a quad, a wipe, a quad",
         {MakeLayer(image_widget::TOPLEFT), MakeLayer(image_widget::OFFSET_PIE), MakeLayer(image_widget::TOPRIGHT)},
         3},
        {"eight wipes", std::vector<Layer>(8, MakeLayer(image_widget::COUNTER_CLOCKWISE)), 2},
        {"a type past the last", {MakeLayer(15)}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Draws(Load(c.layers)), c.draws);
    }
    // The blend change drew the first layer in its own blending.
    Draws(Load(cases[1].layers));
    ASSERT_EQ(PlatformTest_GXDrawLog().size(), 2u);
    EXPECT_NE(PlatformTest_GXDrawLog()[0].blendDst, PlatformTest_GXDrawLog()[1].blendDst);
}
} // namespace
