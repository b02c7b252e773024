/*
 * Draws font textures from a table of 5 x 7 letter shapes. GlyphTexture picks paper, glyph sets
 * and grid by kind, Image stamps the enlarged shapes into a 256 x 256 texel buffer, and Dictionary
 * wraps the buffer as a texture dictionary. SolidTexture skips the drawing and makes a
 * single-colour texture. The two registered writers adapt these functions to texture sources and
 * their patterns.
 */
#include "CookGlyphs.h"

#include "CookRegistry.h"
#include "OSFontShapes.h"
#include "RwStreamWrite.h"

#include <cstring>

namespace pkgtool
{
namespace
{
// Side of every glyph texture in texels; the grid positions in GlyphTexture are worked out for
// this size.
constexpr u32 kSize = 256;

// The glyph sets of the fonts, in grid order (their records are in the
// game; only the textures come from the packages).
const u8 kSetA[] = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
                    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x31, 0x32, 0x33, 0x34,
                    0x35, 0x36, 0x37, 0x38, 0x39, 0x30, 0x3F, 0x21, 0x2E, 0x2C, 0x3A, 0x3B, 0x27, 0x22, 0x2B,
                    0xFF, 0x3D, 0x2F, 0x5C, 0x5F, 0x28, 0x29, 0x2A, 0x26, 0x5E, 0x25, 0x23, 0x40, 0x5B, 0x5D,
                    0x3C, 0x3E, 0x2D, 0xDC, 0xDB, 0xD9, 0xC2, 0xC4, 0xC0, 0xCA, 0xC8, 0xC9, 0xCE, 0xD6, 0xD4,
                    0xC7, 0xDF, 0xA9, 0xAE, 0xD1, 0xC5, 0xC6, 0xD8, 0x9C, 0xBF, 0xCD, 0xCC, 0xA1, 0xB7, 0xC3,
                    0xD5, 0xB0, 0xC1, 0xD3, 0xDA, 0x01, 0xCF, 0xCB, 0xD2};
const u8 kSetB[] = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50,
                    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                    0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76,
                    0x77, 0x78, 0x79, 0x7A, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3F, 0x21,
                    0x2E, 0x2C, 0x3B, 0x3A, 0x2B, 0x2D, 0x3D, 0x2F, 0x26, 0x28, 0x29, 0x25, 0x22, 0x27, 0x5F, 0x3C,
                    0x3E, 0x2A, 0x5B, 0x5D, 0x40, 0x23, 0x7B, 0x7D, 0xDC, 0xDB, 0xD9, 0xC2, 0xC4, 0xC0, 0xCA, 0xC8,
                    0xC9, 0xCE, 0xD6, 0xD4, 0xC7, 0xDF, 0xFC, 0xFB, 0xF9, 0xE2, 0xE4, 0xE0, 0xEA, 0xE8, 0xE9, 0xEE,
                    0xF6, 0xF4, 0xE7, 0xF1, 0xA9, 0xAE, 0xD1, 0xC5, 0xC6, 0xE5, 0xE6, 0xD8, 0xF8, 0xED};
// 54 entries, which fill three rows of 18 in the small grid. In all three sets an entry's position
// decides its cell, so inserting or reordering codes moves the glyphs after it.
const u8 kSetC[] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x41, 0x42, 0x43, 0x44,
                    0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52,
                    0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x2C, 0x2E, 0x2F, 0x2A, 0x2B, 0x2D,
                    0x3D, 0x3A, 0x3B, 0x25, 0x3C, 0x3E, 0x5B, 0x5D, 0x7C, 0x28, 0x29, 0x5F};

// Accented letters and symbols take the shape of a plain letter.
u8 Plain(u8 c)
{
    // The result lies in 0x20 to 0x7E for every input, which Glyph relies on when it subtracts
    // 0x20 to index the shape table. For example 0xE9 is entry 41 of kLatin, 'e', while 0xA9 has
    // no entry and becomes '#'.
    if (c >= 0x20 && c <= 0x7E)
    {
        return c;
    }
    static const char kLatin[] = "AAAAAAACEEEEIIII"  // 0xC0..0xCF
                                 "DNOOOOOxOUUUUYPs"  // 0xD0..0xDF
                                 "aaaaaaaceeeeiiii"  // 0xE0..0xEF
                                 "dnooooo/ouuuuypy"; // 0xF0..0xFF
    if (c >= 0xC0)
    {
        return (u8)kLatin[c - 0xC0];
    }
    return '#';
}

// An RGBA canvas, four bytes a texel, row by row from the top. Fill overwrites everything, so it
// has to come before any drawing.
struct Image
{
    std::vector<RwUInt8> texels = std::vector<RwUInt8>(size_t(kSize) * kSize * 4);
    void Fill(u8 r, u8 g, u8 b, u8 a)
    {
        for (size_t p = 0; p < size_t(kSize) * kSize; p++)
        {
            texels[p * 4 + 0] = r;
            texels[p * 4 + 1] = g;
            texels[p * 4 + 2] = b;
            texels[p * 4 + 3] = a;
        }
    }
    // Writes all four channels, so ink is opaque white on any paper; on white paper with alpha 0
    // only the alpha changes. Texels outside the image are dropped.
    void Ink(u32 x, u32 y)
    {
        if (x < kSize && y < kSize)
        {
            RwUInt8* p = &texels[(size_t(y) * kSize + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    // The shape of `c` with its top left at (x, y), each shape cell
    // `scale` texels square.
    void Glyph(u8 c, u32 x, u32 y, u32 scale)
    {
        const u8* rows = kOSFontAsciiShapes[Plain(c) - 0x20];
        for (u32 r = 0; r < 7; r++)
        {
            for (u32 col = 0; col < 5; col++)
            {
                // Bit 4 of a row is its leftmost column and bit 0 its rightmost.
                if (!(rows[r] & (0x10 >> col)))
                {
                    continue;
                }
                for (u32 dy = 0; dy < scale; dy++)
                {
                    for (u32 dx = 0; dx < scale; dx++)
                    {
                        Ink(x + col * scale + dx, y + r * scale + dy);
                    }
                }
            }
        }
    }
    // A glyph grid: cells of du x dv, perRow to a row, shapes drawn at
    // (ox, oy) inside each cell.
    void Grid(const u8* set, u32 count, u32 u, u32 v, u32 du, u32 dv, u32 perRow, u32 ox, u32 oy, u32 scale)
    {
        for (u32 i = 0; i < count; i++)
        {
            // Cells fill left to right, then down: with 14 to a row and 18 x 22 cells, entry 15
            // lands in column 1 of row 1, at (u + 18, v + 22) before the inner offset.
            Glyph(set[i], u + du * (i % perRow) + ox, v + dv * (i / perRow) + oy, scale);
        }
    }
};

std::vector<u8> Dictionary(const std::string& name, const Image& image)
{
    RwTexDictTexture t;
    t.name = name;
    t.width = RwUInt16(kSize);
    t.height = RwUInt16(kSize);
    t.hasAlpha = true;
    t.addressU = 3;
    t.addressV = 3;
    t.levels.push_back(image.texels);
    RwTexDictBuilder b;
    b.Add(t);
    return b.Build();
}
} // namespace

bool GlyphTexture(const std::string& name, const std::string& kind, std::vector<u8>& out)
{
    Image image;
    if (kind == "futura")
    {
        image.Fill(255, 255, 255, 0);
        // At scale 2 a shape is 10 x 14 texels, so the offset (3, 4) keeps it clear of its
        // neighbours in an 18 x 22 cell. The 99 entries take eight rows and end at y = 176, above
        // the small grid.
        image.Grid(kSetA, sizeof(kSetA), 0, 0, 18, 22, 14, 3, 4, 2);
        // The small grid fills the bottom right corner exactly: 148 + 18 * 6 = 256 and 232 + 3 * 8
        // = 256. Its 5 x 7 shapes leave one empty texel between neighbours.
        image.Grid(kSetC, sizeof(kSetC), 148, 232, 6, 8, 18, 0, 0, 1);
    }
    else if (kind == "qv")
    {
        image.Fill(0, 0, 0, 0);
        image.Grid(kSetB, sizeof(kSetB), 0, 0, 18, 22, 14, 3, 4, 2);
    }
    else if (kind == "codepage")
    {
        image.Fill(0, 0, 0, 0);
        for (u32 n = 0; n < 144; n++)
        {
            // The 94 codes from 0x21 to 0x7E repeat to fill the 144 cells, so cell 94 shows 0x21
            // again. Twelve cells of 21 texels use 252 of the 256.
            image.Glyph(u8(0x21 + n % 94), (n % 12) * 21 + 5, (n / 12) * 21 + 3, 2);
        }
    }
    else
    {
        // An unknown kind leaves `out` untouched.
        return false;
    }
    out = Dictionary(name, image);
    return true;
}

std::vector<u8> SolidTexture(const std::string& name, u32 size, u8 r, u8 g, u8 b)
{
    RwTexDictBuilder t;
    t.Add(RwTexDictBuilder::Solid(name, (RwUInt16)size, (RwUInt16)size, RwRGBA{r, g, b, 255}));
    return t.Build();
}
} // namespace pkgtool

namespace
{
// "glyphs_KIND": the glyph texture of that kind.
bool WriteGlyphs(const pkgtool::TextureSource& source, std::vector<u8>& out, std::string& field, std::string& error)
{
    // Drops the seven characters of "glyphs_", so "glyphs_qv" asks for kind "qv".
    if (!pkgtool::GlyphTexture(source.name, source.pattern.substr(7), out))
    {
        field = "pattern";
        error = "\"" + source.pattern + "\" is no glyph texture (glyphs_futura, glyphs_qv, glyphs_codepage)";
        return false;
    }
    return true;
}

bool WriteSolid(const pkgtool::TextureSource& source, std::vector<u8>& out, std::string&, std::string&)
{
    // White stays in force unless SourceTextureColour writes another colour.
    u8 rgb[3] = {255, 255, 255};
    pkgtool::SourceTextureColour(source.fields, rgb);
    out = pkgtool::SolidTexture(source.name, source.size, rgb[0], rgb[1], rgb[2]);
    return true;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"glyphs_", WriteGlyphs, true},
    {"solid", WriteSolid},
};
} // namespace
