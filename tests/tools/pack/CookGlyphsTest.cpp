// The generated glyph and solid textures read back through the 3-D kit:
// paper and ink as the font start-up tells them apart, the small grid of
// font 2, and the cooker's fault for an unknown glyph kind.

#include "CookGlyphs.h"
#include "GfxFixture.h"
#include "LevelCooker.h"
#include "RwImage.h"
#include "RwStream.h"
#include "RwTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Pixels
{
    int w = 0, h = 0;
    std::vector<RwUInt8> rgba;
    const RwUInt8* At(int x, int y) const { return &rgba[size_t(y * w + x) * 4]; }
};

Pixels Read(std::vector<u8> bytes, const char* name)
{
    Pixels p;
    RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RwTexDictionary* d =
        s && RwStreamFindChunk(s, rwID_TEXDICTIONARY, nullptr, nullptr) ? RwTexDictionaryStreamRead(s) : nullptr;
    if (s)
    {
        RwStreamClose(s, nullptr);
    }
    RwTexture* t = d ? RwTexDictionaryFindNamedTexture(d, name) : nullptr;
    RwRaster* r = t ? RwTextureGetRaster(t) : nullptr;
    if (r)
    {
        p.w = RwRasterGetWidth(r);
        p.h = RwRasterGetHeight(r);
        RwImage* img = RwImageCreate(p.w, p.h, 32);
        RwImageAllocatePixels(img);
        RwImageSetFromRaster(img, r);
        p.rgba.assign(RwImageGetPixels(img), RwImageGetPixels(img) + size_t(p.w) * p.h * 4);
        RwImageDestroy(img);
    }
    if (d)
    {
        RwTexDictionaryDestroy(d);
    }
    return p;
}

// Ink texels in a rectangle, by alpha or by red.
int Ink(const Pixels& p, int x0, int y0, int w, int h, bool byAlpha)
{
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            n += p.At(x, y)[byAlpha ? 3 : 0] != 0;
        }
    }
    return n;
}
} // namespace

TEST_F(GfxTest, GlyphTexturesHoldInkOnTheirPaper)
{
    Start();
    std::vector<u8> bytes;
    ASSERT_TRUE(pkgtool::GlyphTexture("Font_QV_Futura", "futura", bytes));
    const Pixels futura = Read(bytes, "Font_QV_Futura");
    ASSERT_EQ(futura.w, 256);
    ASSERT_EQ(futura.h, 256);
    // White paper, ink in alpha: 'A' in the first 18 x 22 cell, '0' in the
    // first 6 x 8 cell of the small grid; the space between them is bare.
    EXPECT_EQ(futura.At(0, 0)[0], 255);
    EXPECT_EQ(futura.At(0, 0)[3], 0);
    EXPECT_GT(Ink(futura, 0, 0, 18, 22, true), 40);
    EXPECT_GT(Ink(futura, 148, 232, 6, 8, true), 8);
    EXPECT_EQ(Ink(futura, 0, 200, 140, 30, true), 0);

    ASSERT_TRUE(pkgtool::GlyphTexture("font_qv", "qv", bytes));
    const Pixels qv = Read(bytes, "font_qv");
    EXPECT_EQ(qv.At(0, 0)[0], 0);                       // black paper: ink by red
    EXPECT_GT(Ink(qv, 18 * 12, 22, 18, 22, false), 20); // 'a', glyph 26
    ASSERT_TRUE(pkgtool::GlyphTexture("lfont_0", "codepage", bytes));
    EXPECT_GT(Ink(Read(bytes, "lfont_0"), 21 * 11, 21 * 11, 21, 21, false), 10);
    EXPECT_FALSE(pkgtool::GlyphTexture("x", "nothing", bytes));

    const Pixels flag = Read(pkgtool::SolidTexture("US", 8, 200, 40, 30), "US");
    ASSERT_EQ(flag.w, 8);
    EXPECT_EQ(flag.At(3, 3)[0], 200);
    EXPECT_EQ(flag.At(3, 3)[1], 40);
    EXPECT_EQ(flag.At(3, 3)[2], 30);
}

TEST(CookGlyphs, UnknownGlyphKindIsAFaultOfItsField)
{
    pkgtool::CookedLevel out;
    std::vector<std::string> errors;
    EXPECT_FALSE(pkgtool::CookLevel(
        R"({"assets": [{"type": "RWTX", "name": "F", "texture": "F", "size": 256, "pattern": "glyphs_serif"}]})",
        "font.json", {}, out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field \"pattern\": \"glyphs_serif\" is no glyph texture"), std::string::npos)
        << errors[0];
    errors.clear();
    EXPECT_TRUE(pkgtool::CookLevel(
        R"({"assets": [{"type": "RWTX", "name": "B", "texture": "B", "size": 32, "pattern": "solid", "color": [1, 2, 3]}]})",
        "flags.json", {}, out, errors));
    EXPECT_TRUE(errors.empty());
}
