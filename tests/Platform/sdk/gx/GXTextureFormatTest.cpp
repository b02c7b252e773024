// Palette textures, the compressed format, mipmaps and the texture-cache
// region callbacks.

#include "GXTestUtil.h"
#include "GXTexture.h"

#include <cstring>
#include <vector>

namespace
{
u16 Rgb565(u8 r, u8 g, u8 b)
{
    return u16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

void Nearest(GXTexObj& obj)
{
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
}

// A 2 x 2 index texture (indices 1, 3 / 0, 2) through a palette; the
// palette is rewritten between draws without being loaded again.
TEST_F(GXTest, PaletteTexturesReadThePaletteAtDrawTime)
{
    struct Case
    {
        const char* name;
        GXTexFmt fmt;
        std::vector<u8> indices;
    } cases[] = {
        {"C4", GX_TF_C4, {0x13, 0x02}},
        {"C8", GX_TF_C8, {1, 3, 0, 2}},
        {"C14X2", GX_TF_C14X2, {1, 0, 3, 0, 0, 0, 2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        u16 lut565[4] = {Rgb565(0, 0, 0), Rgb565(255, 0, 0), Rgb565(0, 255, 0), Rgb565(0, 0, 255)};
        GXTlutObj tlut;
        GXInitTlutObj(&tlut, lut565, GX_TL_RGB565, 4);
        GXLoadTlut(&tlut, GX_TLUT3);
        GXTexObj obj;
        GXInitTexObjCI(&obj, c.indices.data(), 2, 2, GXCITexFmt(c.fmt), GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT3);
        Nearest(obj);
        UseTexture(obj);
        Quad(0, 0, 8, 8, 0xFFFFFFFF);
        EXPECT_EQ(0xFFFF0000u, PlatformTest_GXReadEfb(1, 1));
        EXPECT_EQ(0xFF0000FFu, PlatformTest_GXReadEfb(6, 1));
        EXPECT_EQ(0xFF000000u, PlatformTest_GXReadEfb(1, 6));
        EXPECT_EQ(0xFF00FF00u, PlatformTest_GXReadEfb(6, 6));

        lut565[1] = Rgb565(255, 255, 255);
        Quad(0, 0, 8, 8, 0xFFFFFFFF);
        EXPECT_EQ(0xFFFFFFFFu, PlatformTest_GXReadEfb(1, 1));
    }

    // The kit's own palettes: RGBA entries; an index past the palette
    // reads transparent black.
    const u8 lut[2 * 4] = {10, 20, 30, 40, 50, 60, 70, 80};
    const u8 idx[2] = {1, 5};
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, lut, GX_TL_RGBA8, 2);
    GXLoadTlut(&tlut, GX_BIGTLUT0);
    GXTexObj obj;
    GXInitTexObjCI(&obj, idx, 2, 1, GX_TF_C8_CI, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_BIGTLUT0);
    Nearest(obj);
    UseTexture(obj);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(0x50323C46u, PlatformTest_GXReadEfb(1, 1));
    EXPECT_EQ(0x00000000u, PlatformTest_GXReadEfb(6, 1));
}

// One 4 x 4 block: end points red and blue, indices 0 1 2 3 on every row.
std::vector<u8> CmprBlock(u16 c0, u16 c1)
{
    std::vector<u8> b(8);
    std::memcpy(&b[0], &c0, 2);
    std::memcpy(&b[2], &c1, 2);
    for (int r = 0; r < 4; r++)
    {
        b[4 + r] = 0x1B; // 00 01 10 11
    }
    return b;
}

TEST_F(GXTest, CompressedBlocksDecode)
{
    struct Case
    {
        const char* name;
        u16 c0, c1;
        u8 expect[4][4]; // RGBA of indices 0..3
    } cases[] = {
        {"four colours", 0xF800, 0x001F, {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}},
        {"three colours and transparent",
         0x001F,
         0xF800,
         {{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<u8> blk = CmprBlock(c.c0, c.c1);
        u8 out[4 * 4 * 4];
        GXTextureDecodeCmpr(blk.data(), 4, 4, out);
        for (int x = 0; x < 4; x++)
        {
            for (int k = 0; k < 4; k++)
            {
                EXPECT_EQ(c.expect[x][k], out[(3 * 4 + x) * 4 + k]) << "texel " << x << " channel " << k;
            }
        }
    }

    // A 2 x 6 texture takes a column of two blocks and keeps its own size.
    std::vector<u8> two = CmprBlock(0xF800, 0x001F);
    const std::vector<u8> second = CmprBlock(0x07E0, 0x07E0);
    two.insert(two.end(), second.begin(), second.end());
    u8 small[2 * 6 * 4 + 4];
    std::memset(small, 0xEE, sizeof(small));
    GXTextureDecodeCmpr(two.data(), 2, 6, small);
    EXPECT_EQ(0xEE, small[2 * 6 * 4]); // nothing written past the texture
    EXPECT_EQ(0, small[(5 * 2 + 0) * 4 + 0]);
    EXPECT_EQ(255, small[(5 * 2 + 0) * 4 + 1]); // row 5 is in the green block

    // Drawn: the texture is decoded when it is loaded.
    GXTexObj obj;
    GXInitTexObj(&obj, two.data(), 2, 6, GX_TF_CMPR, GX_CLAMP, GX_CLAMP, GX_FALSE);
    Nearest(obj);
    UseTexture(obj);
    Quad(0, 0, 2, 6, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFF0000u, PlatformTest_GXReadEfb(0, 0));
    EXPECT_EQ(0xFF0000FFu, PlatformTest_GXReadEfb(1, 0));
    EXPECT_EQ(0xFF00FF00u, PlatformTest_GXReadEfb(0, 5));

    // A size no texture can have is not decoded (nor read): transparent black.
    GXInitTexObj(&obj, two.data(), 4096, 4096, GX_TF_CMPR, GX_CLAMP, GX_CLAMP, GX_FALSE);
    UseTexture(obj);
    Quad(0, 0, 2, 6, 0xFFFFFFFF);
    EXPECT_EQ(0u, PlatformTest_GXReadEfb(0, 0));
}

// Levels of a 4 x 4 texture: red 4 x 4, green 2 x 2, blue 1 x 1, drawn on
// a 4 x 4 quad (level of detail 0) with a bias that picks the level.
TEST_F(GXTest, MipmapLevelsAndLinearBetweenThem)
{
    std::vector<u8> tex;
    const u8 colours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (u32 level = 0, side = 4; level < 3; level++, side /= 2)
    {
        for (u32 i = 0; i < side * side; i++)
        {
            tex.insert(tex.end(), colours[level], colours[level] + 4);
        }
    }
    ASSERT_EQ(tex.size(), GXGetTexBufferSize(4, 4, GX_TF_RGBA8, GX_TRUE, 2));
    struct Case
    {
        GXTexFilter min;
        f32 bias;
        u32 expect;
    } cases[] = {
        {GX_LIN_MIP_LIN, 1.0f, 0xFF00FF00}, {GX_LIN_MIP_LIN, 2.0f, 0xFF0000FF},
        {GX_LIN_MIP_LIN, 5.0f, 0xFF0000FF}, // clamped at the last level
        {GX_LIN_MIP_LIN, 1.5f, 0xFF008080}, {GX_NEAR_MIP_NEAR, 1.25f, 0xFF00FF00},
        {GX_LINEAR, 2.0f, 0xFFFF0000}, // no mip filter: the base level
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bias);
        GXTexObj obj;
        GXInitTexObj(&obj, tex.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_TRUE);
        GXInitTexObjLOD(&obj, c.min, GX_LINEAR, 0.0f, 2.0f, c.bias, GX_FALSE, GX_FALSE, GX_ANISO_1);
        UseTexture(obj);
        Quad(0, 0, 4, 4, 0xFFFFFFFF);
        const u32 got = PlatformTest_GXReadEfb(1, 1);
        for (int sh = 0; sh < 32; sh += 8)
        {
            EXPECT_NEAR(int((c.expect >> sh) & 0xFF), int((got >> sh) & 0xFF), 1) << std::hex << got;
        }
    }
}

// Compressed levels are decoded at load and found after each other:
// 8 x 8 red (four blocks), 4 x 4 green, 2 x 2 blue, 1 x 1 white.
TEST_F(GXTest, CompressedMipmapLevels)
{
    std::vector<u8> tex;
    const u16 ends[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const u32 blocks[4] = {4, 1, 1, 1};
    for (u32 level = 0; level < 4; level++)
    {
        for (u32 b = 0; b < blocks[level]; b++)
        {
            u8 blk[8] = {};
            std::memcpy(blk, &ends[level], 2);
            tex.insert(tex.end(), blk, blk + 8); // c1 = 0 < c0: every index 0 reads c0
        }
    }
    ASSERT_EQ(tex.size(), GXGetTexBufferSize(8, 8, GX_TF_CMPR, GX_TRUE, 3));
    const struct
    {
        f32 bias;
        u32 expect;
    } cases[] = {{0.0f, 0xFFFF0000}, {1.0f, 0xFF00FF00}, {2.0f, 0xFF0000FF}, {3.0f, 0xFFFFFFFF}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bias);
        GXTexObj obj;
        GXInitTexObj(&obj, tex.data(), 8, 8, GX_TF_CMPR, GX_CLAMP, GX_CLAMP, GX_TRUE);
        GXInitTexObjLOD(&obj, GX_NEAR_MIP_NEAR, GX_NEAR, 0.0f, 3.0f, c.bias, GX_FALSE, GX_FALSE, GX_ANISO_1);
        UseTexture(obj);
        Quad(0, 0, 8, 8, 0xFFFFFFFF);
        EXPECT_EQ(c.expect, PlatformTest_GXReadEfb(3, 3));
    }
}

// The region callbacks are called once per texture or palette load, with
// what was loaded; the regions keep what the init calls gave them.
GXTexRegion sRegions[2];
GXTlutRegion sTlutRegions[8];
u32 sTexCalls;
std::vector<u32> sTlutCalls;

GXTexRegion* TexRegionCallback(const GXTexObj* obj, GXTexMapID id)
{
    (void)obj;
    return &sRegions[(sTexCalls++ + id) & 1];
}

GXTlutRegion* TlutRegionCallback(u32 index)
{
    sTlutCalls.push_back(index);
    return &sTlutRegions[index & 7];
}

TEST_F(GXTest, RegionCallbacksOncePerLoad)
{
    GXInitTexCacheRegion(&sRegions[0], GX_FALSE, 0x00000, GX_TEXCACHE_32K, 0x80000, GX_TEXCACHE_32K);
    GXInitTexCacheRegion(&sRegions[1], GX_TRUE, 0x40000, GX_TEXCACHE_32K, 0xC0000, GX_TEXCACHE_32K);
    EXPECT_EQ(0xC0000u, sRegions[1].tmemOdd);
    EXPECT_EQ(GX_TRUE, sRegions[1].is32bMipmap);
    for (u32 i = 0; i < 8; i++)
    {
        GXInitTlutRegion(&sTlutRegions[i], 0xE0000 + i * 0x2000, GX_TLUT_256);
    }
    sTexCalls = 0;
    sTlutCalls.clear();
    EXPECT_EQ(nullptr, GXSetTexRegionCallback(TexRegionCallback));
    EXPECT_EQ(nullptr, GXSetTlutRegionCallback(TlutRegionCallback));

    const u8 texel[4] = {1, 2, 3, 4};
    GXTexObj obj;
    GXInitTexObj(&obj, texel, 1, 1, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    Quad(0, 0, 4, 4, 0xFFFFFFFF); // drawing loads nothing
    EXPECT_EQ(2u, sTexCalls);
    EXPECT_EQ(&sRegions[1], gGXState.texRegion[GX_TEXMAP0]);

    const u16 lut[1] = {0};
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, lut, GX_TL_RGB565, 1);
    GXLoadTlut(&tlut, 5);
    EXPECT_EQ(std::vector<u32>{5}, sTlutCalls);
    EXPECT_EQ(static_cast<const void*>(lut), sTlutRegions[5].tlut.lut);
    EXPECT_EQ(0xEA000u, sTlutRegions[5].tmemAddr);

    EXPECT_EQ(TexRegionCallback, GXSetTexRegionCallback(nullptr));
    EXPECT_EQ(TlutRegionCallback, GXSetTlutRegionCallback(nullptr));
}
} // namespace
