// Toolkits: the raster character set and the tile renderer.

#include "GfxFixture.h"
#include "RtCharset.h"
#include "RtTileRender.h"
#include "RwCamera.h"
#include "RwImage.h"
#include "RwKit.h"

#include <cstring>
#include <vector>

namespace
{
struct Cam
{
    RwCamera* camera = RwCameraCreate();
    RwRaster* raster;
    explicit Cam(RwInt32 w, RwInt32 h) : raster(RwRasterCreate(w, h, 0, rwRASTERTYPECAMERA))
    {
        RwCameraSetRaster(camera, raster);
    }
    ~Cam()
    {
        RwCameraDestroy(camera);
        RwRasterDestroy(raster);
    }
};
} // namespace

TEST_F(GfxTest, CharsetPrintsGlyphInkInTheForegroundColour)
{
    Start();
    ASSERT_TRUE(RtCharsetOpen());
    const RwRGBA fg{200, 200, 200, 255};
    const RwRGBA bg{32, 32, 32, 0};
    RtCharset* cs = RtCharsetCreate(&fg, &bg);
    ASSERT_NE(cs, nullptr);
    RtCharsetDesc desc{};
    RtCharsetGetDesc(cs, &desc);
    EXPECT_EQ(desc.width, 8);
    EXPECT_EQ(desc.height, 16);

    Cam cam(640, 480);
    RwRGBA black{0, 0, 0, 255};
    RwCameraClear(cam.camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    EXPECT_EQ(RtCharsetPrint(cs, "I|", 16, 32), nullptr); // no camera update
    ASSERT_NE(RwCameraBeginUpdate(cam.camera), nullptr);
    EXPECT_NE(RtCharsetPrint(cs, "I|", 16, 32), nullptr);
    RwCameraEndUpdate(cam.camera);

    // 'I': a bar down the middle column (cell column 3), serifs at the top
    // row; '|' in the next cell, the same column. The transparent
    // background leaves the black behind it.
    EXPECT_EQ(PlatformTest_GXReadEfb(16 + 3, 32 + 6) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(PlatformTest_GXReadEfb(16 + 1, 32 + 1) & 0xFFFFFF, 0u); // 'I' top row is 01110: column 1 clear
    EXPECT_EQ(PlatformTest_GXReadEfb(16 + 2, 32 + 1) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(PlatformTest_GXReadEfb(16 + 8 + 3, 32 + 10) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(PlatformTest_GXReadEfb(16 + 8 + 1, 32 + 10) & 0xFFFFFF, 0u);
    // Ink bits of 'I' (3 + 5 x 1 + 3) and '|' (7 x 1), each row drawn twice.
    EXPECT_EQ(PlatformTest_GXCountCovered(0, 0, 640, 480, 0xFF000000), 2u * (11 + 7));
    EXPECT_TRUE(RtCharsetDestroy(cs));
}

// The set painted from its ink map matches the set painted texel by texel,
// for opaque, translucent and clear colours, and after a change of colours.
TEST_F(GfxTest, CharsetPaintMatchesTheTexelByTexelPaint)
{
    Start();
    ASSERT_TRUE(RtCharsetOpen());
    const RwRGBA colours[][2] = {
        {{200, 200, 200, 255}, {32, 32, 32, 0}}, {{0, 0, 0, 128}, {0, 0, 0, 0}}, {{1, 2, 3, 4}, {250, 251, 252, 253}}};
    RtCharset* cs = RtCharsetCreate(&colours[0][0], &colours[0][1]);
    RtCharset* plain = RtCharsetCreate(&colours[0][0], &colours[0][1]);
    ASSERT_NE(cs, nullptr);
    ASSERT_NE(plain, nullptr);
    const size_t bytes = size_t(cs->width) * size_t(cs->height) * 4;
    for (const auto& c : colours)
    {
        std::memset(rwRasterLevelPixels(cs, 0), 0x5A, bytes);
        std::memset(rwRasterLevelPixels(plain, 0), 0x5A, bytes);
        RtCharsetSetColors(cs, &c[0], &c[1]);
        rwCharsetPaintPlain(plain, c[0], c[1]);
        EXPECT_EQ(0, std::memcmp(rwRasterLevelPixels(cs, 0), rwRasterLevelPixels(plain, 0), bytes));
    }
    EXPECT_TRUE(RtCharsetDestroy(cs));
    EXPECT_TRUE(RtCharsetDestroy(plain));
}

namespace
{
struct TileLog
{
    std::vector<std::pair<int, int>> rendered;
    std::vector<std::pair<int, int>> archived;
    std::vector<RwV2d> windows;
    RwRGBA firstPixel{};
};

RwCamera* RenderTile(RwCamera* camera, RwInt32 x, RwInt32 y, void* data)
{
    TileLog* log = static_cast<TileLog*>(data);
    log->rendered.push_back({x, y});
    log->windows.push_back(*RwCameraGetViewOffset(camera));
    RwRGBA c{RwUInt8(10 * x), RwUInt8(10 * y), 7, 255};
    RwCameraClear(camera, &c, rwCAMERACLEARIMAGE);
    return camera;
}

RwImage* SaveTile(RwImage* image, RwInt32 x, RwInt32 y, void* data)
{
    TileLog* log = static_cast<TileLog*>(data);
    log->archived.push_back({x, y});
    EXPECT_EQ(RwImageGetWidth(image), 40);
    EXPECT_EQ(RwImageGetHeight(image), 30);
    RwRGBA last;
    std::memcpy(&last, RwImageGetPixels(image) + (29 * 40 + 39) * 4, 4);
    EXPECT_EQ(last.red, 10 * x);
    EXPECT_EQ(last.green, 10 * y);
    return image;
}
} // namespace

TEST_F(GfxTest, TileRenderVisitsRowsFromTheTopAndRestoresTheView)
{
    Start();
    Cam cam(64, 48);
    const RwV2d window{0.8f, 0.6f};
    RwCameraSetViewWindow(cam.camera, &window);
    TileLog log;
    ASSERT_EQ(RtTileRender(cam.camera, 120, 60, 40, 30, RenderTile, SaveTile, &log), cam.camera);
    const std::vector<std::pair<int, int>> order = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(log.rendered, order);
    EXPECT_EQ(log.archived, order);
    // The first tile looks at the top-left part of the view.
    EXPECT_LT(log.windows[0].x, 0.0f);
    EXPECT_GT(log.windows[0].y, 0.0f);
    EXPECT_NEAR(log.windows[1].x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(RwCameraGetViewWindow(cam.camera)->x, 0.8f);
    EXPECT_EQ(RwRasterGetWidth(cam.raster), 64);
    // Tiles that do not divide the image, or do not fit the camera, are refused.
    EXPECT_EQ(RtTileRender(cam.camera, 100, 60, 40, 30, RenderTile, SaveTile, &log), nullptr);
    EXPECT_EQ(RtTileRender(cam.camera, 130, 60, 65, 30, RenderTile, SaveTile, &log), nullptr);
}
