// ROM fonts: loading by the console's encoding, glyph texels in the I4
// layout of the 24 x 24 work texture, advances and multi-byte codes.

#include "HostSettings.h"
#include "OSFont.h"
#include "OSSystem.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
struct AlignedBlock
{
    std::vector<u8> bytes;
    u8* p;
    explicit AlignedBlock(u32 size) : bytes(size + 32)
    {
        p = reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(bytes.data()) + 31) & ~std::uintptr_t(31));
    }
};

u32 Texel(const u8* tex, u32 x, u32 y)
{
    u8 b = tex[y * 12 + x / 2];
    return (x & 1) ? (b & 0xF) : (b >> 4);
}

u32 CountInk(const u8* tex)
{
    u32 n = 0;
    for (u32 y = 0; y < 24; y++)
    {
        for (u32 x = 0; x < 24; x++)
        {
            n += Texel(tex, x, y) != 0;
        }
    }
    return n;
}

void StartWithEncoding(u32 encoding)
{
    HostSettings s;
    s.fontEncoding = encoding;
    PlatformTest_HostStart(s);
}
} // namespace

TEST(OSFontTest, AnsiFontFitsItsBlockAndDrawsGlyphsInTheI4Layout)
{
    StartWithEncoding(OS_FONT_ENCODE_ANSI);
    AlignedBlock font(OS_FONT_SIZE_ANSI), work(OS_FONT_ROM_SIZE_ANSI);
    u32 size = OSLoadFont(reinterpret_cast<OSFontHeader*>(font.p), work.p);
    ASSERT_GT(size, 0u);
    EXPECT_LE(size, OS_FONT_SIZE_ANSI);
    const OSFontHeader* h = reinterpret_cast<const OSFontHeader*>(font.p);
    EXPECT_EQ(h->fontType, OS_FONT_ENCODE_ANSI);
    EXPECT_EQ(h->cellHeight, 24);
    EXPECT_LE(h->cellWidth, 24);

    u8 tex[288] = {};
    s32 width = 0;
    const char* text = "I ";
    const char* next = OSGetFontTexel(text, tex, 0, 24, &width);
    EXPECT_EQ(next, text + 1);
    EXPECT_GT(width, 0);
    // The I's stem is a vertical run of ink in the middle of the cell; the
    // even texel of a byte is its high nibble.
    u32 ink = CountInk(tex);
    EXPECT_GT(ink, 20u);
    bool stem = false;
    for (u32 x = 0; x < 24; x++)
    {
        u32 run = 0;
        for (u32 y = 0; y < 24; y++)
        {
            run = Texel(tex, x, y) == 15 ? run + 1 : 0;
            stem = stem || run >= 10;
        }
    }
    EXPECT_TRUE(stem);

    // Drawing at a position shifts the ink right by exactly that much.
    u8 shifted[288] = {};
    OSGetFontTexel(text, shifted, 3, 24, nullptr);
    for (u32 y = 0; y < 24; y++)
    {
        for (u32 x = 0; x + 3 < 24; x++)
        {
            ASSERT_EQ(Texel(tex, x, y), Texel(shifted, x + 3, y)) << x << "," << y;
        }
    }

    // A blank has an advance and no ink; widths agree with OSGetFontWidth.
    u8 blank[288] = {};
    s32 blankWidth = 0;
    OSGetFontTexel(" ", blank, 0, 24, &blankWidth);
    EXPECT_EQ(CountInk(blank), 0u);
    EXPECT_GT(blankWidth, 0);
    const char* sp = " ";
    s32 w2 = 0;
    EXPECT_EQ(OSGetFontWidth(sp, &w2), sp + 1);
    EXPECT_EQ(w2, blankWidth);
}

TEST(OSFontTest, AccentsAndTheTradeMarkSignHaveTheirOwnInk)
{
    StartWithEncoding(OS_FONT_ENCODE_ANSI);
    AlignedBlock font(OS_FONT_SIZE_ANSI), work(OS_FONT_ROM_SIZE_ANSI);
    ASSERT_GT(OSLoadFont(reinterpret_cast<OSFontHeader*>(font.p), work.p), 0u);
    struct Case
    {
        const char* a;
        const char* b;
    } cases[] = {{"u", "\xFC"}, {"e", "\xE9"}, {"O", "\xD6"}, {"c", "\xE7"}};
    for (const Case& c : cases)
    {
        u8 plain[288] = {}, marked[288] = {};
        OSGetFontTexel(c.a, plain, 0, 24, nullptr);
        OSGetFontTexel(c.b, marked, 0, 24, nullptr);
        EXPECT_GT(CountInk(marked), CountInk(plain)) << c.b;
    }
    u8 tm[288] = {};
    OSGetFontTexel("\x99", tm, 0, 24, nullptr);
    EXPECT_GT(CountInk(tm), 0u);
}

TEST(OSFontTest, ShiftJisFontReadsDoubleByteCodesAndBoxesUnknownOnes)
{
    StartWithEncoding(OS_FONT_ENCODE_SJIS);
    AlignedBlock font(OS_FONT_SIZE_SJIS), work(OS_FONT_ROM_SIZE_SJIS);
    u32 size = OSLoadFont(reinterpret_cast<OSFontHeader*>(font.p), work.p);
    ASSERT_GT(size, 0u);
    EXPECT_LE(size, OS_FONT_SIZE_SJIS);
    EXPECT_EQ(reinterpret_cast<const OSFontHeader*>(font.p)->fontType, OS_FONT_ENCODE_SJIS);

    const char* ka = "\x83\x4A"
                     "A"; // katakana ka, then A
    u8 tex[288] = {};
    s32 width = 0;
    const char* next = OSGetFontTexel(ka, tex, 0, 24, &width);
    EXPECT_EQ(next, ka + 2);
    EXPECT_GT(CountInk(tex), 10u);
    // Voiced ga differs from ka by its mark.
    u8 ga[288] = {};
    OSGetFontTexel("\x83\x4B", ga, 0, 24, nullptr);
    EXPECT_GT(CountInk(ga), CountInk(tex));
    // A code outside the table draws the box; single-byte ASCII still works.
    u8 box[288] = {};
    OSGetFontTexel("\x88\x9F", box, 0, 24, nullptr);
    EXPECT_GT(CountInk(box), 0u);
    u8 a[288] = {};
    EXPECT_EQ(OSGetFontTexel(next, a, 0, 24, nullptr), next + 1);
    EXPECT_GT(CountInk(a), 0u);
}

TEST(OSFontTest, MisalignedBlocksAreRefused)
{
    StartWithEncoding(OS_FONT_ENCODE_ANSI);
    AlignedBlock font(OS_FONT_SIZE_ANSI + 32), work(OS_FONT_ROM_SIZE_ANSI);
    PlatformTest_OSReportCaptureBegin();
    EXPECT_EQ(OSLoadFont(reinterpret_cast<OSFontHeader*>(font.p + 4), work.p), 0u);
    PlatformTest_OSReportCaptureEnd();
}
