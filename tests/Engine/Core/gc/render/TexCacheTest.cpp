// The texture-cache plan: the regions graphics start-up lays out and the
// rotation of each texture kind through its own regions.

#include "GfxFixture.h"
#include "TexCache.h"

#include <gtest/gtest.h>

namespace
{
GXTexObj Tex(GXTexFmt format, bool mipmap)
{
    GXTexObj o{};
    o.format = u8(format);
    o.mipmap = mipmap ? 1 : 0;
    return o;
}
} // namespace

TEST(TexCache, PlanAndRotation)
{
    PlatformTest_GXReset();
    TexCacheInit();
    EXPECT_EQ(0x38000u, StandardRegions[7].tmemEven);
    EXPECT_EQ(0x88000u, StandardRegions[1].tmemOdd);
    EXPECT_EQ(0x50000u, Mipmap32Regions[1].tmemEven);
    EXPECT_EQ(0xC0000u, Mipmap32Regions[0].tmemOdd);
    EXPECT_TRUE(Mipmap32Regions[0].is32bMipmap);
    EXPECT_FALSE(StandardRegions[0].is32bMipmap);
    EXPECT_EQ(0x70000u, CIRegions[1].tmemEven);
    EXPECT_EQ(0x68000u, CIRegions[0].tmemOdd);
    EXPECT_EQ(0xEE000u, TlutRegions[7].tmemAddr);
    EXPECT_EQ(u16(GX_TLUT_256), TlutRegions[0].tlutSize);

    // Mipmapped 32-bit textures alternate between their two regions: the
    // third goes back to the first one's.
    const GXTexObj mip32 = Tex(GX_TF_RGBA8, true);
    GXTexRegion* a = TexRegionCallback(&mip32, GX_TEXMAP0);
    GXTexRegion* b = TexRegionCallback(&mip32, GX_TEXMAP1);
    GXTexRegion* c = TexRegionCallback(&mip32, GX_TEXMAP2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);
    EXPECT_TRUE(a >= Mipmap32Regions && a < Mipmap32Regions + TEXCACHE_MIPMAP32_REGIONS);

    // A 32-bit texture without mipmaps, and other formats, go to the
    // ordinary regions, rotating through all eight.
    const GXTexObj plain32 = Tex(GX_TF_RGBA8, false);
    GXTexRegion* first = TexRegionCallback(&plain32, GX_TEXMAP0);
    EXPECT_TRUE(first >= StandardRegions && first < StandardRegions + TEXCACHE_STANDARD_REGIONS);
    const GXTexObj i8 = Tex(GX_TF_I8, true);
    for (int i = 1; i < 8; i++)
    {
        EXPECT_NE(first, TexRegionCallback(&i8, GX_TEXMAP0)) << i;
    }
    EXPECT_EQ(first, TexRegionCallback(&i8, GX_TEXMAP0));

    // Colour-index textures have their own two.
    for (GXTexFmt f : {GX_TF_C4, GX_TF_C8, GX_TF_C14X2})
    {
        const GXTexObj ci = Tex(f, false);
        GXTexRegion* r = TexRegionCallback(&ci, GX_TEXMAP0);
        EXPECT_TRUE(r >= CIRegions && r < CIRegions + TEXCACHE_CI_REGIONS);
    }
    EXPECT_EQ(&TlutRegions[3], TlutRegionCallback(3));
}
