// ROM fonts of the substitute console. The glyph shapes are a 5 x 7 grid
// (marks above and below in two extra rows each) drawn at twice the size
// into a 16 x 24 cell; accented letters are their base letter with a mark.

#include "OSFont.h"
#include "OSFontShapes.h"
#include "OSReport.h"
#include "OSSched.h"
#include "OSSystem.h"

#include <cstdint>
#include <cstring>

namespace
{

// Marks for accented letters: two rows each.
enum Mark
{
    // The values index kMarks, so both must keep the same order.
    kNone,
    kGrave,
    kAcute,
    kCirc,
    kTilde,
    kDiaer,
    kRing,
    kCedilla
};
// Rows use five columns like the letter shapes, and AnsiGlyph shifts them by one bit to line up
// with the letter on the grid.
const u8 kMarks[8][2] = {
    {0x00, 0x00}, {0x08, 0x04}, {0x02, 0x04}, {0x04, 0x0A}, {0x0D, 0x16}, {0x0A, 0x00}, {0x04, 0x0A}, {0x04, 0x08},
};

// 0xC0..0xFF of Windows-1252: base letter and mark (0 base: own shape).
struct Composed
{
    char base;
    u8 mark;
};
// Indexed by code - 0xC0: 0xE9 gives entry 41, an 'e' with kAcute. All 64 entries must stay in
// code order.
const Composed kLatin1[64] = {
    {'A', kGrave},   {'A', kAcute}, {'A', kCirc},  {'A', kTilde}, {'A', kDiaer},   {'A', kRing},  {'A', kNone},
    {'C', kCedilla}, {'E', kGrave}, {'E', kAcute}, {'E', kCirc},  {'E', kDiaer},   {'I', kGrave}, {'I', kAcute},
    {'I', kCirc},    {'I', kDiaer}, {'D', kNone},  {'N', kTilde}, {'O', kGrave},   {'O', kAcute}, {'O', kCirc},
    {'O', kTilde},   {'O', kDiaer}, {'x', kNone},  {'O', kNone},  {'U', kGrave},   {'U', kAcute}, {'U', kCirc},
    {'U', kDiaer},   {'Y', kAcute}, {'P', kNone},  {0, kNone},    {'a', kGrave},   {'a', kAcute}, {'a', kCirc},
    {'a', kTilde},   {'a', kDiaer}, {'a', kRing},  {'a', kNone},  {'c', kCedilla}, {'e', kGrave}, {'e', kAcute},
    {'e', kCirc},    {'e', kDiaer}, {'i', kGrave}, {'i', kAcute}, {'i', kCirc},    {'i', kDiaer}, {'o', kNone},
    {'n', kTilde},   {'o', kGrave}, {'o', kAcute}, {'o', kCirc},  {'o', kTilde},   {'o', kDiaer}, {':', kNone},
    {'o', kNone},    {'u', kGrave}, {'u', kAcute}, {'u', kCirc},  {'u', kDiaer},   {'y', kAcute}, {'p', kNone},
    {'y', kDiaer},
};
// Drawn for the one entry of kLatin1 whose base is 0; five columns wide, so it needs the same
// shift as the ASCII shapes.
const u8 kSharpS[7] = {0x0C, 0x12, 0x12, 0x14, 0x12, 0x11, 0x16};
// The trade-mark sign, seven columns wide (bit 6 leftmost), raised.
const u8 kTradeMark[7] = {0x75, 0x27, 0x25, 0x00, 0x00, 0x00, 0x00};

// Katakana of the system messages (full-width Shift-JIS codes), 7 x 7
// shapes, bit 6 leftmost. Voiced marks are added from the base shape.
struct Kana
{
    u16 code;
    u16 base;
    u8 mark;
    u8 rows[7];
};
#include "OSFontKana.inc"

// A glyph on the 7-column x 11-row grid: rows 0-1 marks above, 2-8 the
// letter, 9-10 marks below. Column bit 6 is the leftmost.
struct Grid
{
    u8 rows[11];
};

// Codes outside 0x20..0x7E give an empty grid, not the box.
Grid FromAscii(u8 c)
{
    Grid g{};
    if (c >= 0x20 && c <= 0x7E)
    {
        for (int r = 0; r < 7; r++)
        {
            // The source has its leftmost column in bit 4 and the grid has it in bit 6. A shift by
            // one puts the letter in bits 5 to 1, with a free column on either side.
            g.rows[2 + r] = u8(kOSFontAsciiShapes[c - 0x20][r] << 1);
        }
    }
    return g;
}

// Build calls this twice for a code: first only for `known`, to decide whether the code enters the
// table, then to draw it. Codes 0x7F to 0xBF are unknown except 0x99.
Grid AnsiGlyph(u8 c, bool* known)
{
    *known = true;
    if (c >= 0x20 && c <= 0x7E)
    {
        return FromAscii(c);
    }
    Grid g{};
    if (c == 0x99)
    {
        for (int r = 0; r < 7; r++)
        {
            // Already seven columns wide, so it is not shifted; it starts one row above the
            // letters.
            g.rows[1 + r] = kTradeMark[r];
        }
        return g;
    }
    if (c >= 0xC0)
    {
        const Composed& k = kLatin1[c - 0xC0];
        if (k.base == 0)
        {
            for (int r = 0; r < 7; r++)
            {
                g.rows[2 + r] = u8(kSharpS[r] << 1);
            }
            return g;
        }
        g = FromAscii(u8(k.base));
        bool lower = k.base >= 'a' && k.base <= 'z';
        if (k.base == 'i')
        {
            g.rows[2] = 0; // dotless under a mark
        }
        if (k.mark == kCedilla)
        {
            // The cedilla goes in the two rows below the letter, so the letter itself is left
            // whole.
            g.rows[9] = u8(kMarks[kCedilla][0] << 1);
            g.rows[10] = u8(kMarks[kCedilla][1] << 1);
        }
        else if (k.mark != kNone)
        {
            // Capitals fill the letter rows from the top, so their mark goes in rows 0 and 1. For
            // small letters the mark replaces rows 2 and 3, the top of the letter area.
            int top = lower ? 2 : 0;
            g.rows[top] = u8(kMarks[k.mark][0] << 1);
            g.rows[top + 1] = u8(kMarks[k.mark][1] << 1);
        }
        return g;
    }
    *known = false;
    return g;
}

// Unknown codes: a hollow box.
Grid BoxGlyph()
{
    Grid g{};
    g.rows[2] = 0x7C;
    for (int r = 3; r < 8; r++)
    {
        g.rows[r] = 0x44;
    }
    g.rows[8] = 0x7C;
    return g;
}

// Eleven grid rows doubled make 22, plus a blank row above and below gives 24. Seven columns
// doubled plus the blank left texel take 15 of the 16 texels.
constexpr u16 kCellWidth = 16;
constexpr u16 kCellHeight = 24;
constexpr u16 kSjisCellWidth = 18;

// Draws a grid glyph at twice the size into cell rows (u32, bit 31
// leftmost), trimmed to its leftmost column; answers the advance.
u8 Expand(const Grid& g, u32* rows, u16 cellWidth, bool fixedWidth)
{
    // The union of all rows shows which columns hold ink anywhere in the glyph; `left` and `right`
    // become its first and last. With no ink `right` stays -1, which marks a blank glyph.
    u8 used = 0;
    for (u8 r : g.rows)
    {
        used |= r;
    }
    int left = 0;
    int right = -1;
    for (int col = 0; col < 7; col++)
    {
        if (used & (0x40 >> col))
        {
            if (right < 0)
            {
                left = col;
            }
            right = col;
        }
    }
    // Full-width glyphs keep their place in the cell; trimming would pull small marks to the left
    // edge.
    if (fixedWidth)
    {
        left = 0;
    }
    for (int r = 0; r < 11; r++)
    {
        u32 bits = 0;
        for (int col = left; col < 7; col++)
        {
            if (g.rows[r] & (0x40 >> col))
            {
                // Texel 0 of the cell stays blank. With left = 1, column 3 lights texels 5 and 6.
                int x = 1 + (col - left) * 2;
                bits |= (0x80000000u >> x) | (0x80000000u >> (x + 1));
            }
        }
        // Each grid row fills two cell rows, so rows 1 to 22 are written. Rows 0 and 23 are not
        // touched and rely on the caller having cleared the cell.
        rows[1 + r * 2] = bits;
        rows[2 + r * 2] = bits;
    }
    if (fixedWidth)
    {
        return u8(cellWidth);
    }
    if (right < 0)
    {
        return 8; // blank
    }
    // Ink width plus one blank texel before it and two after: columns 1 to 5 give 5 * 2 + 3 = 13.
    return u8((right - left + 1) * 2 + 3);
}

// Points into the block given to OSLoadFont; nothing is copied. That block must stay in place and
// unchanged for as long as text is measured or drawn.
const OSFontHeader* s_font = nullptr;

u32 Align4(u32 v)
{
    return (v + 3) & ~3u;
}

// Glyph index of the character at `s` and the next character.
const char* Lookup(const char* s, u32* index)
{
    // Read as unsigned bytes, since codes from 0x80 up would be negative in a signed char and miss
    // the range tests.
    const u8* p = reinterpret_cast<const u8*>(s);
    u32 code = p[0];
    const u8* next = p + 1;
    // A Shift-JIS lead byte takes the following byte with it. One that stands right before the
    // terminator is looked up alone, so `next` never steps over the end of the string.
    if (s_font->fontType == OS_FONT_ENCODE_SJIS && ((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC)) &&
        p[1] != 0)
    {
        code = (code << 8) | p[1];
        next = p + 2;
    }
    const u8* base = reinterpret_cast<const u8*>(s_font);
    const u16* codes = reinterpret_cast<const u16*>(base + s_font->codeTable);
    u32 lo = 0;
    // The code table has one entry fewer than there are glyphs, because glyph 0 has no code.
    u32 hi = s_font->glyphCount > 0 ? s_font->glyphCount - 1u : 0u;
    *index = 0;
    // Binary search for the first code not below the wanted one; it needs the ascending order that
    // Build ensures.
    while (lo < hi)
    {
        u32 mid = (lo + hi) / 2;
        if (codes[mid] < code)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid;
        }
    }
    // Entry n of the table belongs to glyph n + 1. In the ANSI font 'A' is entry 33 and so glyph
    // 34. Without an exact match the index stays 0, the box.
    if (lo < s_font->glyphCount - 1u && codes[lo] == code)
    {
        *index = lo + 1;
    }
    return reinterpret_cast<const char*>(next);
}

// Fills the font block: the header, the code and width tables and the
// glyph rows. `scratch` holds the codes while the table is built.
u32 Build(OSFontHeader* font, u16* scratch, bool sjis)
{
    u32 count = 0;
    // Collect codes in ascending order.
    if (!sjis)
    {
        // Counting upwards already gives ascending codes, so the ANSI branch needs no sort.
        for (u32 c = 0x20; c <= 0xFF; c++)
        {
            bool known;
            AnsiGlyph(u8(c), &known);
            if (known)
            {
                scratch[count++] = u16(c);
            }
        }
    }
    else
    {
        for (u32 c = 0x20; c <= 0x7E; c++)
        {
            scratch[count++] = u16(c);
        }
        // Full-width blank, punctuation, digits and Latin letters.
        static const u16 punct[] = {0x8140, 0x8141, 0x8142, 0x8143, 0x8144, 0x8146,
                                    0x8148, 0x8149, 0x815B, 0x8175, 0x8176};
        for (u16 c : punct)
        {
            scratch[count++] = c;
        }
        for (u32 c = 0x824F; c <= 0x8258; c++)
        {
            scratch[count++] = u16(c);
        }
        for (u32 c = 0x8260; c <= 0x8279; c++)
        {
            scratch[count++] = u16(c);
        }
        for (u32 c = 0x8281; c <= 0x829A; c++)
        {
            scratch[count++] = u16(c);
        }
        for (const Kana& k : kKana)
        {
            scratch[count++] = k.code;
        }
        // Insertion sort: the table is small.
        for (u32 i = 1; i < count; i++)
        {
            u16 v = scratch[i];
            u32 j = i;
            // Larger codes move up one place until `v` fits. The groups above were appended one
            // after another and the kana come in their own table's order, so Lookup's search could
            // fail without this.
            while (j > 0 && scratch[j - 1] > v)
            {
                scratch[j] = scratch[j - 1];
                j--;
            }
            scratch[j] = v;
        }
    }

    const u16 cellWidth = sjis ? kSjisCellWidth : kCellWidth;
    // One more than the codes, for the box at index 0.
    const u32 glyphs = count + 1;
    u8* base = reinterpret_cast<u8*>(font);
    font->fontType = sjis ? OS_FONT_ENCODE_SJIS : OS_FONT_ENCODE_ANSI;
    font->glyphCount = u16(glyphs);
    font->cellWidth = cellWidth;
    font->cellHeight = kCellHeight;
    font->leading = 0;
    // The parts follow each other, each on a 4-byte boundary. For ANSI with 160 codes: header 24
    // bytes, codes at 24, widths at 344, and 161 widths end at 505, so the glyph rows start at
    // 508.
    font->codeTable = Align4(sizeof(OSFontHeader));
    font->widthTable = Align4(font->codeTable + count * 2);
    font->sheetImage = Align4(font->widthTable + glyphs);
    std::memcpy(base + font->codeTable, scratch, count * 2);
    u8* widths = base + font->widthTable;
    u32* sheet = reinterpret_cast<u32*>(base + font->sheetImage);
    u16 widest = 0;
    for (u32 i = 0; i < glyphs; i++)
    {
        // Glyph 0 keeps this box; the others replace it below.
        Grid g = BoxGlyph();
        bool fixed = false;
        if (i > 0)
        {
            // The shift by one between glyphs and codes that Lookup counts on.
            u16 code = scratch[i - 1];
            bool known = true;
            // ASCII is proportional in both fonts. Only the two-byte codes of the Shift-JIS font
            // take the fixed-width path.
            if (code < 0x100 && !sjis)
            {
                g = AnsiGlyph(u8(code), &known);
            }
            else if (code < 0x80)
            {
                g = FromAscii(u8(code));
            }
            else
            {
                fixed = true;
                g = Grid{};
                if (code >= 0x824F && code <= 0x8258)
                {
                    // Full-width digits and letters reuse the ASCII shapes by their distance from
                    // the start of the range: 0x8251 is 2 past 0x824F and draws '2'.
                    g = FromAscii(u8('0' + code - 0x824F));
                }
                else if (code >= 0x8260 && code <= 0x8279)
                {
                    g = FromAscii(u8('A' + code - 0x8260));
                }
                else if (code >= 0x8281 && code <= 0x829A)
                {
                    g = FromAscii(u8('a' + code - 0x8281));
                }
                else if (code >= 0x8141 && code <= 0x8176)
                {
                    switch (code)
                    {
                    case 0x8141:
                        g.rows[7] = 0x20;
                        g.rows[8] = 0x10;
                        break; // ideographic comma
                    case 0x8142:
                        g.rows[6] = 0x30;
                        g.rows[7] = 0x48;
                        g.rows[8] = 0x30;
                        break; // full stop
                    case 0x8143:
                        g = FromAscii(',');
                        break;
                    case 0x8144:
                        g = FromAscii('.');
                        break;
                    case 0x8146:
                        g = FromAscii(':');
                        break;
                    case 0x8148:
                        g = FromAscii('?');
                        break;
                    case 0x8149:
                        g = FromAscii('!');
                        break;
                    case 0x815B:
                        g.rows[5] = 0x7F;
                        break; // long vowel mark
                    case 0x8175:
                        g.rows[2] = 0x1E;
                        g.rows[3] = 0x10;
                        g.rows[4] = 0x10;
                        break;
                    case 0x8176:
                        g.rows[6] = 0x04;
                        g.rows[7] = 0x04;
                        g.rows[8] = 0x3C;
                        break;
                    default:
                        break;
                    }
                }
                else
                {
                    KanaRows(code, g.rows);
                }
            }
        }
        u32* rows = sheet + i * kCellHeight;
        // The caller's block may hold anything, and Expand leaves the first and last row of the
        // cell unwritten.
        std::memset(rows, 0, kCellHeight * sizeof(u32));
        widths[i] = Expand(g, rows, cellWidth, fixed);
        if (widths[i] > widest)
        {
            widest = widths[i];
        }
    }
    font->width = widest;
    // End of the last glyph's rows, counted from the header, so it is the full size of the font
    // data.
    return font->sheetImage + glyphs * kCellHeight * sizeof(u32);
}
} // namespace

u32 OSLoadFont(OSFontHeader* fontData, void* temp)
{
    os_sched::Point();
    if (!fontData || !temp || (reinterpret_cast<std::uintptr_t>(fontData) & 31) ||
        (reinterpret_cast<std::uintptr_t>(temp) & 31))
    {
        OSReportError("OSLoadFont: font and work blocks must be 32-byte aligned\n");
        return 0;
    }
    bool sjis = OSGetFontEncode() == OS_FONT_ENCODE_SJIS;
    u32 size = Build(fontData, static_cast<u16*>(temp), sjis);
    // Set only after a complete build; a refused call leaves the font loaded before in use.
    s_font = fontData;
    return size;
}

const char* OSGetFontTexel(const char* string, void* image, s32 pos, s32 stride, s32* width)
{
    // The string comes back unchanged at its terminator, so a caller's loop must stop on the
    // terminator itself and not wait for the pointer to move.
    if (!s_font || !string || *string == 0)
    {
        if (width)
        {
            *width = 0;
        }
        return string;
    }
    u32 index;
    const char* next = Lookup(string, &index);
    const u8* base = reinterpret_cast<const u8*>(s_font);
    const u32* rows = reinterpret_cast<const u32*>(base + s_font->sheetImage) + index * s_font->cellHeight;
    u8* texels = static_cast<u8*>(image);
    if (texels && stride > 0)
    {
        // The image height is not passed in, so the caller must provide at least cellHeight rows
        // below `image`.
        for (s32 y = 0; y < s_font->cellHeight; y++)
        {
            // A glyph row is a single u32, so there are no bits past column 31.
            for (s32 x = 0; x < s_font->cellWidth && x < 32; x++)
            {
                s32 tx = pos + x;
                // Clear bits write nothing, so the glyph is laid over what the image already
                // holds. The caller clears the image if it wants a plain background.
                if (tx < 0 || tx >= stride || !(rows[y] & (0x80000000u >> x)))
                {
                    continue;
                }
                // With stride 64, texel (5, 2) is byte 2 * 32 + 2 = 66, and the odd column takes
                // its low nibble.
                u8& b = texels[y * (stride / 2) + tx / 2];
                b |= (tx & 1) ? 0x0F : 0xF0;
            }
        }
    }
    if (width)
    {
        *width = base[s_font->widthTable + index];
    }
    return next;
}

const char* OSGetFontWidth(const char* string, s32* width)
{
    if (!s_font || !string || *string == 0)
    {
        if (width)
        {
            *width = 0;
        }
        return string;
    }
    u32 index;
    const char* next = Lookup(string, &index);
    // The same table entry that OSGetFontTexel reports, so measured and drawn text agree in
    // length.
    if (width)
    {
        *width = reinterpret_cast<const u8*>(s_font)[s_font->widthTable + index];
    }
    return next;
}
