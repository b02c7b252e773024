// Rasters, textures, images and the raster context.

#include "GfxFixture.h"
#include "GXState.h"
#include "RwCamera.h"
#include "RwImage.h"
#include "RwTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

TEST_F(GfxTest, CallerPixelRasterDrawsTheCallersPixelsIntoTheCamera)
{
    Start();
    RwRaster* cam = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
    RwRaster* half = RwRasterCreate(4, 2, 32, 0x680);
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(RwRasterGetDepth(half), 32);
    // Nothing to lock until the caller lends pixels.
    EXPECT_EQ(RwRasterLock(half, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH), nullptr);

    u8 pixels[4 * 2 * 4];
    for (int i = 0; i < 8; i++)
    {
        pixels[i * 4 + 0] = u8(10 * i);
        pixels[i * 4 + 1] = 100;
        pixels[i * 4 + 2] = 200;
        pixels[i * 4 + 3] = 0; // the 888 format has no alpha
    }
    RwGameCubeRasterGetExt(half)->pixels = pixels;
    EXPECT_EQ(RwRasterLock(half, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH), pixels);
    RwRasterUnlock(half);

    ASSERT_NE(RwRasterPushContext(cam), nullptr);
    EXPECT_TRUE(RwRasterClear(RwInt32(0xFF000000)));
    EXPECT_TRUE(RwRasterRenderFast(half, 100, 50));
    EXPECT_EQ(RwRasterPopContext(), cam);

    EXPECT_EQ(PlatformTest_GXReadEfb(99, 50), 0xFF000000u);
    EXPECT_EQ(PlatformTest_GXReadEfb(100, 50), 0xFF0064C8u);
    EXPECT_EQ(PlatformTest_GXReadEfb(103, 51), 0xFF4664C8u); // pixel 7: red 70
    EXPECT_EQ(PlatformTest_GXReadEfb(104, 51), 0xFF000000u);

    // The caller's memory stays the caller's.
    RwGameCubeRasterGetExt(half)->pixels = nullptr;
    EXPECT_TRUE(RwRasterDestroy(half));
    EXPECT_TRUE(RwRasterDestroy(cam));
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITRASTER), 0u);
}

TEST_F(GfxTest, TextureRasterClearsAndReadsBackThroughAnImage)
{
    ASSERT_TRUE(Init());
    RwRaster* r = RwRasterCreate(8, 4, 32, 0x504);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(RwRasterGetType(r), rwRASTERTYPETEXTURE);
    EXPECT_EQ(RwRasterGetFormat(r) & rwRASTERFORMATPIXELFORMATMASK, rwRASTERFORMAT8888);
    const RwRGBA blue{0, 0, 255, 128};
    RwRasterPushContext(r);
    EXPECT_TRUE(RwRasterClear(RwRGBAToPixel(&blue, rwRASTERFORMAT8888)));
    RwRasterPopContext();

    RwImage* im = RwImageCreate(8, 4, 32);
    ASSERT_NE(im, nullptr);
    ASSERT_NE(RwImageAllocatePixels(im), nullptr);
    ASSERT_NE(RwImageSetFromRaster(im, r), nullptr);
    EXPECT_EQ(std::memcmp(RwImageGetPixels(im) + (3 * 8 + 7) * 4, &blue, 4), 0);

    // And back: a changed pixel reaches the raster.
    const RwRGBA red{255, 0, 0, 255};
    std::memcpy(RwImageGetPixels(im), &red, 4);
    ASSERT_NE(RwRasterSetFromImage(r, im), nullptr);
    RwRGBA got{};
    ASSERT_TRUE(PlatformTest_RwReadRaster(r, 0, 0, got));
    EXPECT_EQ(std::memcmp(&got, &red, 4), 0);
    RwImageDestroy(im);

    RwTexture* t = RwTextureCreate(r);
    RwTextureAddRef(t);
    EXPECT_TRUE(RwTextureDestroy(t));
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITRASTER), 1u); // one reference left
    EXPECT_TRUE(RwTextureDestroy(t));
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITRASTER), 0u);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXTURE), 0u);
}

TEST_F(GfxTest, RasterCreationRefusesWhatItCannotHold)
{
    ASSERT_TRUE(Init());
    struct Case
    {
        RwInt32 w, h, depth, flags;
    };
    const Case cases[] = {
        {0, 4, 32, 0x504},                 // empty
        {4, 4, 16, 0x504},                 // 8888 is 32 bits
        {641, 480, 0, rwRASTERTYPECAMERA}, // larger than the frame buffer
        {4, 4, 32, 0x503},                 // type 3 does not exist
        {4, 4, 0, 0x0F04},                 // unknown pixel format
        {100000, 4, 32, 0x504},            // too large
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RwRasterCreate(c.w, c.h, c.depth, c.flags), nullptr) << std::hex << c.flags << " " << c.w;
    }
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITRASTER), 0u);
    // Out of memory for the pixels: nothing is left behind.
    PlatformTest_RwFailAllocation(2);
    EXPECT_EQ(RwRasterCreate(64, 64, 32, 0x504), nullptr);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITRASTER), 0u);
}

// The flush's texels and every level below, against the pixels taken one
// by one and each level's 2 x 2 boxes worked out channel by channel (an
// odd size repeating its last row or column): sizes that halve exactly and
// sizes that do not.
TEST_F(GfxTest, CameraTextureFlushLevelsMatchTheBoxesChannelByChannel)
{
    Start();
    const RwInt32 flags = s32(rwRASTERTYPECAMERATEXTURE) | s32(rwRASTERFORMAT8888) | s32(rwRASTERFORMATMIPMAP) |
                          s32(rwRASTERFORMATAUTOMIPMAP);
    GXDrawDone();
    u32 seed = 12345;
    for (u32 y = 0; y < 64; y++)
    {
        for (u32 x = 0; x < 64; x++)
        {
            seed = seed * 1664525u + 1013904223u;
            gGXEfbColor[y * GX_EFB_WIDTH + x] = seed;
        }
    }
    const RwInt32 sizes[][2] = {{8, 8}, {12, 6}, {64, 32}, {10, 14}};
    for (const auto& size : sizes)
    {
        const RwInt32 w = size[0], h = size[1];
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        RwRaster* r = RwRasterCreate(w, h, 32, flags);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(RwGameCubeCameraTextureFlush(r, 0), r);
        GXDrawDone();
        std::vector<RwUInt8> want(size_t(w) * h * 4);
        for (RwInt32 y = 0; y < h; y++)
        {
            for (RwInt32 x = 0; x < w; x++)
            {
                const u32 c = gGXEfbColor[u32(y) * GX_EFB_WIDTH + u32(x)];
                const RwUInt8 rgba[4] = {RwUInt8(c >> 16), RwUInt8(c >> 8), RwUInt8(c), RwUInt8(c >> 24)};
                std::memcpy(&want[(size_t(y) * w + x) * 4], rgba, 4);
            }
        }
        RwInt32 pw = w, ph = h;
        for (RwInt32 level = 0; level < r->gcExt.mipLevels; level++)
        {
            SCOPED_TRACE(testing::Message() << "level " << level);
            ASSERT_EQ(0, std::memcmp(want.data(), rwRasterLevelPixels(r, level), want.size()));
            const RwInt32 lw = pw > 1 ? pw / 2 : 1, lh = ph > 1 ? ph / 2 : 1;
            std::vector<RwUInt8> next(size_t(lw) * lh * 4);
            for (RwInt32 y = 0; y < lh; y++)
            {
                for (RwInt32 x = 0; x < lw; x++)
                {
                    const RwInt32 x0 = std::min(2 * x, pw - 1), x1 = std::min(2 * x + 1, pw - 1);
                    const RwInt32 y0 = std::min(2 * y, ph - 1), y1 = std::min(2 * y + 1, ph - 1);
                    for (RwInt32 c = 0; c < 4; c++)
                    {
                        const u32 sum = want[(size_t(y0) * pw + x0) * 4 + c] + want[(size_t(y0) * pw + x1) * 4 + c] +
                                        want[(size_t(y1) * pw + x0) * 4 + c] + want[(size_t(y1) * pw + x1) * 4 + c];
                        next[(size_t(y) * lw + x) * 4 + c] = RwUInt8((sum + 2) / 4);
                    }
                }
            }
            want = next;
            pw = lw;
            ph = lh;
        }
        RwRasterDestroy(r);
    }
}

TEST_F(GfxTest, CameraTextureFlushRebuildsAutomaticMipmaps)
{
    Start();
    const RwInt32 flags = s32(rwRASTERTYPECAMERATEXTURE) | s32(rwRASTERFORMAT8888) | s32(rwRASTERFORMATMIPMAP);
    RwRaster* automatic = RwRasterCreate(4, 4, 32, flags | s32(rwRASTERFORMATAUTOMIPMAP));
    RwRaster* manual = RwRasterCreate(4, 4, 32, flags);
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(manual, nullptr);
    // The frame buffer's corner: columns alternating 0 and 200 in red.
    GXDrawDone();
    for (u32 y = 0; y < 4; y++)
    {
        for (u32 x = 0; x < 4; x++)
        {
            gGXEfbColor[y * GX_EFB_WIDTH + x] = (x & 1) ? 0xFFC80000u : 0xFF000000u;
        }
    }
    std::memset(rwRasterLevelPixels(manual, 1), 7, rwRasterLevelBytes(manual, 1));
    ASSERT_EQ(RwGameCubeCameraTextureFlush(automatic, 0), automatic);
    ASSERT_EQ(RwGameCubeCameraTextureFlush(manual, 0), manual);
    GXDrawDone(); // the texels are read here, not by a draw
    // Level 1 (2 x 2) of the automatic one: each the average of a 2 x 2 block.
    const RwUInt8* l1 = rwRasterLevelPixels(automatic, 1);
    EXPECT_EQ(100, l1[0]);
    EXPECT_EQ(100, l1[4 * 3]);
    EXPECT_EQ(255, l1[3]);
    // Level 2 (1 x 1) from level 1.
    EXPECT_EQ(100, rwRasterLevelPixels(automatic, 2)[0]);
    // Without automatic mipmaps the lower levels are left as they were.
    EXPECT_EQ(7, rwRasterLevelPixels(manual, 1)[0]);
    RwRasterDestroy(automatic);
    RwRasterDestroy(manual);
}
