// Fonts: metrics measured from synthetic atlases, string measurement, the
// glyph batch (shadow, shear, clip, flushing), code pages and bad atlases.

#include "TextFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr f32 W = 0.1f, H = 0.2f;

xfont Font(u32 id, f32 space = 0.0f)
{
    return xfont::create(id, W, H, space, xColor_tag{255, 0, 0, 255}, screen_bounds, xColor_tag{0, 0, 255, 200}, 2.0f,
                         3.0f);
}

// Advance of glyph i of a font whose cells are 18 texels wide.
f32 Ink(u32 i, f32 spaceTexels = 0.0f)
{
    return (texttest::InkWidth(i) + spaceTexels) / (18.0f + spaceTexels) * W;
}
} // namespace

TEST_F(TextTest, GlyphMetricsComeFromTheAtlasPixels)
{
    Load();
    ASSERT_EQ(xfont_active_count(), 4u);
    const struct
    {
        u32 font;
        u32 code;
        f32 space;
        basic_rect<f32> want;
    } cases[] = {
        // Baseline vote: most cells end their ink on row 17 of 22.
        {0, 'A', 0.0f, {0.0f, -19.0f / 22.0f * H, Ink(0), H}},
        {0, 'a', 0.0f, {0.0f, -19.0f / 22.0f * H, Ink(0), H}},        // upper-case font: the capital's glyph
        {1, 'a', 0.0f, {0.0f, -19.0f / 22.0f * H, Ink(26, 1.0f), H}}, // its own glyph, one texel of spacing
        {1, 'A', 0.0f, {0.0f, -19.0f / 22.0f * H, Ink(0, 1.0f), H}},
        {2, '0', 0.0f, {0.0f, -H, W, H}},                        // fixed width: the whole cell, baseline 8 of 8
        {0, ' ', 0.0f, {0.0f, -19.0f / 22.0f * H, 0.5f * W, H}}, // added blank
        {2, ' ', 0.0f, {0.0f, -H, W, H}},
        {0, 'A', 0.01f, {0.0f, -19.0f / 22.0f * H, Ink(0) + 0.01f, H}},
        {0, '~', 0.01f, {0.0f, 0.0f, 0.0f, 0.0f}}, // not in the font
        {0, 0x3FFF, 0.01f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {0, 256, 0.01f, {0.0f, -19.0f / 22.0f * H, W + 0.01f, H}}, // code page not loaded: fixed width
        {3, 'A', 0.0f, {0.0f, -19.0f / 22.0f * H, Ink(0), H}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "font " << c.font << " code " << c.code);
        const basic_rect<f32> r = Font(c.font, c.space).bounds(c.code);
        EXPECT_NEAR(r.x, c.want.x, 1e-6f);
        EXPECT_NEAR(r.y, c.want.y, 1e-6f);
        EXPECT_NEAR(r.w, c.want.w, 1e-6f);
        EXPECT_NEAR(r.h, c.want.h, 1e-6f);
    }
}

TEST_F(TextTest, StringBoundsStopAtTheWidthAndDropOneTrailingSpace)
{
    Load();
    const f32 s = 0.01f;
    const f32 a = Ink(0), b = Ink(1);
    const struct
    {
        std::string text;
        f32 max;
        f32 width;
        u32 used;
    } cases[] = {
        {"AB", 1e38f, a + s + b, 2},
        {"A ", 1e38f, a + s + 0.5f * W, 2},
        {"A\xFF\xFF"
         "B",
         1e38f, a + s + b, 4},        // the joining mark neither draws nor moves
        {"A~B", 1e38f, a + s + b, 3}, // missing glyphs take no room
        {"ABC", a + b, a, 1},         // B would pass the width: measured up to A
        {"A\x82\x80"
         "B",
         1e38f, a + s + W + s + b, 4}, // code page 0 not loaded: fixed width
        {"", 1e38f, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        u32 used = 99;
        const basic_rect<f32> r = Font(0, s).bounds(c.text.c_str(), 0x40000000, c.max, used);
        EXPECT_NEAR(r.w, c.width, 1e-6f);
        EXPECT_EQ(used, c.used);
        EXPECT_NEAR(r.y, -19.0f / 22.0f * H, 1e-6f);
        EXPECT_NEAR(r.h, H, 1e-6f);
    }
    u32 used = 5;
    EXPECT_EQ(Font(0).bounds(nullptr, 10, 1.0f, used).w, 0.0f);
    EXPECT_EQ(used, 0u);
    // A byte limit ends the string.
    EXPECT_NEAR(Font(0, s).bounds("ABC", 2).w, a + s + b, 1e-6f);
}

TEST_F(TextTest, ShadowQuadPrecedesTheGlyphWithItsTexels)
{
    Load();
    Clear();
    Draw([] {
        const xfont f = Font(0);
        f.start_render();
        f.irender("A", 0.1f, 0.5f);
        ASSERT_EQ(xfont_batch_used(), 12);
        const RwIm2DVertex* v = xfont_batch();
        const f32 x = 0.1f * 640.0f, y = (0.5f - 19.0f / 22.0f * H) * 480.0f;
        // Shadow first, moved by its offsets.
        EXPECT_NEAR(v[0].x, x + 2.0f, 1e-3f);
        EXPECT_NEAR(v[0].y, y + 3.0f, 1e-3f);
        EXPECT_EQ(v[0].b, 255);
        EXPECT_EQ(v[0].a, 200);
        // Then the glyph, with the ink's texels shortened by half a texel.
        EXPECT_NEAR(v[6].x, x, 1e-3f);
        EXPECT_NEAR(v[6].y, y, 1e-3f);
        EXPECT_EQ(v[6].r, 255);
        EXPECT_EQ(v[6].b, 0);
        EXPECT_NEAR(v[6].u, 1.0f / 256.0f, 1e-6f);
        EXPECT_NEAR(v[11].u, (1.0f + 3.5f) / 256.0f, 1e-6f);
        EXPECT_NEAR(v[11].v, 21.5f / 256.0f, 1e-6f);
        EXPECT_NEAR(v[11].x - v[6].x, Ink(0) * 640.0f, 1e-3f);
        EXPECT_NEAR(v[11].y - v[6].y, H * 480.0f, 1e-3f);
        f.stop_render();
        EXPECT_EQ(xfont_batch_used(), 0);
    });
}

TEST_F(TextTest, ItalicFontShearsTopRightAndBottomLeft)
{
    Load();
    Draw([] {
        const xfont f = Font(3);
        f.start_render();
        f.irender("A", 0.1f, 0.5f);
        const RwIm2DVertex* v = xfont_batch() + 6;
        const f32 shear = 3.0f * (H * 480.0f / 22.0f);
        const f32 x = 0.1f * 640.0f;
        EXPECT_NEAR(v[0].x, x + shear, 1e-3f); // top left
        EXPECT_NEAR(v[1].x, x - shear, 1e-3f); // bottom left
        EXPECT_NEAR(v[5].x, x + Ink(0) * 640.0f - shear, 1e-3f);
        f.stop_render();
    });
}

TEST_F(TextTest, ClippingCutsTexelsInProportionAndDropsHiddenGlyphs)
{
    Load();
    Draw([] {
        xfont f = Font(0);
        // Clip through the middle of the glyph.
        f.clip = {0.0f, 0.0f, 0.1f + Ink(0) * 0.5f, 1.0f};
        f.start_render();
        f.irender("A", 0.1f, 0.5f);
        ASSERT_EQ(xfont_batch_used(), 12);
        const RwIm2DVertex* v = xfont_batch() + 6;
        EXPECT_NEAR(v[5].x - v[0].x, Ink(0) * 0.5f * 640.0f, 1e-3f);
        EXPECT_NEAR(v[5].u - v[0].u, 3.5f / 256.0f * 0.5f, 1e-6f);
        // Wholly outside: no quad and no room taken.
        f.irender("A", 0.5f, 0.5f);
        EXPECT_EQ(xfont_batch_used(), 12);
        f.stop_render();
    });
}

TEST_F(TextTest, BatchFlushesBeforeTheQuadThatDoesNotFit)
{
    Load();
    Draw([] {
        const xfont f = Font(0);
        f.start_render();
        for (int i = 0; i < 20; i++)
        {
            f.irender("A", 0.01f * i, 0.5f);
        }
        EXPECT_EQ(xfont_batch_used(), 240);
        f.irender("A", 0.3f, 0.5f); // the 21st shadowed glyph
        EXPECT_EQ(xfont_batch_used(), 12);
        f.stop_render();

        f.start_render();
        const basic_rect<f32> src = {0, 0, 1, 1}, dst = {0.1f, 0.1f, 0.1f, 0.1f};
        for (int i = 0; i < 40; i++)
        {
            tex_render(src, dst, screen_bounds, xColor_tag{255, 255, 255, 255});
        }
        EXPECT_EQ(xfont_batch_used(), 240);
        tex_render(src, dst, screen_bounds, xColor_tag{255, 255, 255, 255}); // the 41st quad
        EXPECT_EQ(xfont_batch_used(), 6);
        f.stop_render();
    });
}

TEST_F(TextTest, DrawnTextReachesTheFrameBuffer)
{
    Load();
    Clear();
    Draw([] {
        xfont f = xfont::create(0, 0.5f, 0.5f, 0.0f, xColor_tag{255, 255, 255, 255}, screen_bounds,
                                xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f);
        f.render("A", 0.1f, 0.6f);
        render_fill_rect({0.8f, 0.8f, 0.1f, 0.1f}, xColor_tag{0, 255, 0, 255});
        render_fill_rect({0.5f, 0.5f, 0.0f, 0.1f}, xColor_tag{0, 0, 255, 255}); // empty: nothing
    });
    // The glyph's ink: one texel column in from the cell's left edge.
    const u32 ink = Pixel(u32(0.1f * 640 + 20), u32((0.6f - 0.5f * 10.0f / 22.0f) * 480));
    EXPECT_GT(ink & 0xFF, 200u) << std::hex << ink;
    EXPECT_GT((ink >> 8) & 0xFF, 200u) << std::hex << ink;
    const u32 fill = Pixel(u32(0.85f * 640), u32(0.85f * 480));
    EXPECT_GT((fill >> 8) & 0xFF, 200u) << std::hex << fill;
    EXPECT_LT((fill >> 16) & 0xFF, 40u) << std::hex << fill;
    EXPECT_EQ(PlatformTest_GXCountCovered(300, 230, 40, 40, Pixel(5, 5)), 0u);
}

TEST_F(TextTest, CodePageCharactersOfMissingPagesAdvanceAndDrawNothing)
{
    Load(true, true);
    ASSERT_EQ(xfont_codepage_count(), 1u);
    Draw([] {
        const xfont f = Font(0);
        f.start_render();
        f.irender("\x83\x90", 0.1f, 0.5f); // code 400: page 1, not loaded
        EXPECT_EQ(xfont_batch_used(), 0);
        f.stop_render();
        // Code 257: page 0, cell 1, drawn in a pass of its own (flushed when
        // the font's texture comes back).
        PlatformTest_GXClearDrawLog();
        PlatformTest_GXSetDrawLog(true);
        f.start_render();
        f.irender("\x82\x81", 0.1f, 0.5f);
        f.stop_render();
        PlatformTest_GXSetDrawLog(false);
        u32 vertices = 0;
        for (const GXDrawLogEntry& e : PlatformTest_GXDrawLog())
        {
            vertices += e.vertexCount;
        }
        EXPECT_EQ(vertices, 12u);
        // The glyph after a missing page's character starts one fixed cell on.
        f.start_render();
        f.irender("\x83\x90"
                  "A",
                  0.1f, 0.5f);
        ASSERT_EQ(xfont_batch_used(), 12);
        EXPECT_NEAR(xfont_batch()[6].x, (0.1f + W) * 640.0f, 1e-3f);
        f.stop_render();
    });
    u32 used;
    EXPECT_NEAR(Font(0).bounds("\x83\x90\x82\x81", 4, 1e38f, used).w, 2.0f * W, 1e-6f);
}

TEST_F(TextTest, AtlasTooSmallForItsGridLeavesTheFontOut)
{
    AddTexture("Font_QV_Futura", texttest::Atlas(64, 64, 255, 255, 255, 0));
    AddTexture("font_qv", texttest::Qv());
    BeginCapture();
    Load(false);
    const std::string out = EndCapture();
#ifdef X_DEBUG
    EXPECT_NE(out.find("cell inside texture"), std::string::npos) << out;
#endif
    // Fonts 0, 2 and 3 are left out; font_qv's font moves down to index 0.
    ASSERT_EQ(xfont_active_count(), 1u);
    EXPECT_NEAR(Font(0).bounds('a').w, Ink(26, 1.0f), 1e-6f);
}

TEST_F(TextTest, MissingFontTextureIsReported)
{
    AddTexture("Font_QV_Futura", texttest::Futura());
    BeginCapture();
    Load(false);
    const std::string out = EndCapture();
#ifdef X_DEBUG
    EXPECT_NE(out.find("Missing font texture"), std::string::npos) << out;
    EXPECT_NE(out.find("tex != NULL"), std::string::npos) << out;
#endif
    EXPECT_EQ(xfont_active_count(), 3u);
    EXPECT_EQ(load_model(xStrHash("no such model")), nullptr);
}

TEST(TextEncoding, TwoByteCharactersAndCopies)
{
    const char* s = "a\x81\x49\xFF\xFF";
    EXPECT_EQ(nextCharacter(s), u32('a'));
    EXPECT_EQ(nextCharacter(s), 0xC9u);
    EXPECT_EQ(getCharacter(s), 0x3FFFu);
    EXPECT_EQ(textstrlen("a\x81\x49\xFF\xFF"), 3u);
    char out[8];
    char* dend = nullptr;
    const char* send = nullptr;
    textstrncpy(out, "\x81\x49xyz", 2, &dend, &send);
    EXPECT_STREQ(out, "\x81\x49x");
    EXPECT_EQ(dend - out, 3);
    EXPECT_STREQ(send, "yz");
    // A lead byte with nothing after it reads as one character.
    const char* t = "\x85";
    EXPECT_EQ(nextCharacter(t), 5u);
    EXPECT_EQ(*t, 0);
}

namespace
{
[[maybe_unused]] size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
    {
        n++;
    }
    return n;
}
} // namespace

// A package without font textures (a damaged font package): text in a font
// that is not loaded measures and draws nothing, and each such font is
// reported once a start-up, however often its text is asked for.
TEST_F(TextTest, TextInAFontNotLoadedDrawsNothingAndIsReportedOnce)
{
    AddText("SOME TEXT", "x");
    BeginCapture();
    Load(false);
    EndCapture();
    ASSERT_EQ(xfont_active_count(), 0u);
    BeginCapture();
    u32 used = 99;
    for (int pass = 0; pass < 3; pass++)
    {
        EXPECT_EQ(Font(0).bounds('a').w, 0.0f);
        EXPECT_EQ(Font(0).bounds(u32(0x8390)).w, 0.0f);
        EXPECT_EQ(Font(0).bounds("abc", 3, 1e38f, used).w, 0.0f);
        EXPECT_EQ(used, 0u);
        Draw([] { Font(0).render("abc", 0.1f, 0.1f); });
        EXPECT_EQ(xfont_batch_used(), 0);
        xtextbox tb = xtextbox::create(Font(2), basic_rect<f32>{0.1f, 0.1f, 0.5f, 0.5f}, 0, 0, 0, 0, 0);
        tb.set_text("two words\nand a line");
        EXPECT_EQ(tb.yextent(true), 0.0f);
        Draw([&] { tb.render(true); });
    }
    const std::string out = EndCapture();
#ifdef X_DEBUG
    EXPECT_EQ(Count(out, "Font 0 is not loaded (0 loaded): its text is not drawn"), 1u) << out;
    EXPECT_EQ(Count(out, "Font 2 is not loaded"), 1u) << out;
    EXPECT_EQ(Count(out, "ASSERTION FAILED (id < active_fonts_size)"), 2u) << out;
#endif
    // A new start-up reports again.
    BeginCapture();
    xfont::init();
    EXPECT_EQ(Font(0).bounds('a').w, 0.0f);
    const std::string again = EndCapture();
#ifdef X_DEBUG
    EXPECT_EQ(Count(again, "Font 0 is not loaded"), 1u) << again;
#endif
}
