/*
 * Measures and draws text in up to four bitmap fonts and in code-page textures, and keeps a small
 * cache of models for load_model. xfont::init comes first: it finds the ink of each glyph in the
 * font textures and turns it into texture and screen rectangles, which the bounds methods and
 * irender share. Drawing runs between start_render and stop_render; glyph quads gather in one
 * vertex buffer that is flushed when the texture changes, when it is full and at the end. Text
 * positions and sizes are fractions of the screen until ClipGlyph scales them to pixels.
 */
#include "xFont.h"

#include "RwCamera.h"
#include "RwIm2D.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iTime.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"
#include "xTextBox.h"
#include "xstransvc.h"

#include <cstdio>
#include <cstring>

const basic_rect<f32> screen_bounds = {0.0f, 0.0f, 1.0f, 1.0f};

namespace
{
constexpr u32 MAX_FONTS = 4;
constexpr u32 MAX_CODEPAGES = 16;
// A code page is a grid of 12 by 12 cells; twelve cells of 21 pixels take 252 of the 256 pixels in
// a row.
constexpr u32 CODEPAGE_CELLS = 144;
constexpr u32 CODEPAGE_CELL = 21;
constexpr f32 CODEPAGE_TEX = 256.0f;
constexpr s32 CHAR_VERT_SIZE = 6;
constexpr s32 CHAR_VERT_SIZE_SHADOWED = 12;
// Room for 40 plain glyphs of 6 vertices or 20 shadowed ones of 12; ClipGlyph flushes before a
// glyph would run past the end.
constexpr s32 vert_buffer_size = 240;

// Where a glyph's ink lies across its cell, in texture pixels: the gap on the left and the ink's
// width. reset_font_spacing fills it.
struct char_pos_t
{
    u8 offset;
    u8 size;
};

// One font's glyph grid inside its texture, in pixels: u and v are the grid's corner, du and dv
// the cell size, line_size the number of cells in a line. baseline and char_pos are measured at
// start-up. A tex_id below 2 is an index into default_font_texture until init replaces it with the
// name's hash.
struct font_asset
{
    static constexpr u32 MAX_SET_SIZE = 160;
    u32 tex_id;
    u16 u, v;
    u8 du, dv;
    u8 line_size;
    u8 baseline;
    s16 space[2];
    u32 flags;
    f32 pixel_shear;
    // A code's position here is also its cell number in the grid, so the order must match the
    // texture. Entries left out of the initialiser are zero, and the first zero ends the set.
    u8 char_set[MAX_SET_SIZE];
    char_pos_t char_pos[MAX_SET_SIZE];
};

// UPPER and LOWER let the letters present stand in for the missing other case, COLUMNS numbers the
// cells down instead of across, and FIXED keeps the whole cell as the glyph's width instead of its
// ink.
constexpr u32 FONT_UPPER = 1;
constexpr u32 FONT_LOWER = 2;
constexpr u32 FONT_COLUMNS = 4;
constexpr u32 FONT_FIXED = 8;

#define SET_A                                                                                                          \
    {                                                                                                                  \
        0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52,    \
            0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,      \
            0x30, 0x3F, 0x21, 0x2E, 0x2C, 0x3A, 0x3B, 0x27, 0x22, 0x2B, 0xFF, 0x3D, 0x2F, 0x5C, 0x5F, 0x28, 0x29,      \
            0x2A, 0x26, 0x5E, 0x25, 0x23, 0x40, 0x5B, 0x5D, 0x3C, 0x3E, 0x2D, 0xDC, 0xDB, 0xD9, 0xC2, 0xC4, 0xC0,      \
            0xCA, 0xC8, 0xC9, 0xCE, 0xD6, 0xD4, 0xC7, 0xDF, 0xA9, 0xAE, 0xD1, 0xC5, 0xC6, 0xD8, 0x9C, 0xBF, 0xCD,      \
            0xCC, 0xA1, 0xB7, 0xC3, 0xD5, 0xB0, 0xC1, 0xD3, 0xDA, 0x01, 0xCF, 0xCB, 0xD2                               \
    }

#define SET_B                                                                                                          \
    {                                                                                                                  \
        0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52,    \
            0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,      \
            0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,      \
            0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3F, 0x21, 0x2E, 0x2C, 0x3B, 0x3A, 0x2B,      \
            0x2D, 0x3D, 0x2F, 0x26, 0x28, 0x29, 0x25, 0x22, 0x27, 0x5F, 0x3C, 0x3E, 0x2A, 0x5B, 0x5D, 0x40, 0x23,      \
            0x7B, 0x7D, 0xDC, 0xDB, 0xD9, 0xC2, 0xC4, 0xC0, 0xCA, 0xC8, 0xC9, 0xCE, 0xD6, 0xD4, 0xC7, 0xDF, 0xFC,      \
            0xFB, 0xF9, 0xE2, 0xE4, 0xE0, 0xEA, 0xE8, 0xE9, 0xEE, 0xF6, 0xF4, 0xE7, 0xF1, 0xA9, 0xAE, 0xD1, 0xC5,      \
            0xC6, 0xE5, 0xE6, 0xD8, 0xF8, 0xED                                                                         \
    }

#define SET_C                                                                                                          \
    {                                                                                                                  \
        0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,    \
            0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,      \
            0x5A, 0x2C, 0x2E, 0x2F, 0x2A, 0x2B, 0x2D, 0x3D, 0x3A, 0x3B, 0x25, 0x3C, 0x3E, 0x5B, 0x5D, 0x7C, 0x28,      \
            0x29, 0x5F                                                                                                 \
    }

const char* const default_font_texture[2] = {"font_qv", "Font_QV_Futura"};

// The first and last entries differ in their shear alone: the last draws the same glyphs slanted.
// The third starts its grid at pixel (148, 232) of the texture it shares with them.
const font_asset kDefaultFontAssets[MAX_FONTS] = {
    {1, 0, 0, 18, 22, 14, 0, {0, 0}, FONT_UPPER, 0.0f, SET_A, {}},
    {0, 0, 0, 18, 22, 14, 0, {1, 0}, 0, 0.0f, SET_B, {}},
    {1, 148, 232, 6, 8, 18, 0, {0, 0}, FONT_UPPER | FONT_FIXED, 0.0f, SET_C, {}},
    {1, 0, 0, 18, 22, 14, 0, {0, 0}, FONT_UPPER, 3.0f, SET_A, {}},
};
// The compiled table; start-up measures into it.
font_asset default_font_assets[MAX_FONTS];

// Glyph count of a set: up to its NUL.
u32 SetSize(const font_asset& a)
{
    u32 n = 0;
    while (n < font_asset::MAX_SET_SIZE && a.char_set[n] != 0)
    {
        n++;
    }
    return n;
}

// A loaded font, ready for drawing. char_index leads from a code to an entry, with 255 for none;
// that value stays free because a font has at most 160 entries. Entries below index_max are
// glyphs, and those from index_max on are blanks that take room but draw nothing. bounds is in
// units of the font's width and height, spacing included, and dstfrac is the share of it that the
// glyph itself covers.
struct font_data
{
    font_asset* asset;
    u32 index_max;
    u8 char_index[256];
    u8 fixed_width_character;
    f32 iwidth, iheight;
    basic_rect<f32> tex_bounds[font_asset::MAX_SET_SIZE];
    basic_rect<f32> bounds[font_asset::MAX_SET_SIZE];
    f32 dstfrac[font_asset::MAX_SET_SIZE][2];
    RwTexture* texture;
    RwRaster* raster;
};

font_data active_fonts[MAX_FONTS];
u32 active_fonts_size = 0;

RwTexture* codepage_textures[MAX_CODEPAGES];
u32 codepage_textures_size = 0;
// Both tables are indexed by page * 144 + cell, which is the number CodePageCell returns.
basic_rect<f32> codepage_tex_bounds[MAX_CODEPAGES * CODEPAGE_CELLS];
basic_rect<f32> codepage_bounds[MAX_CODEPAGES * CODEPAGE_CELLS];
bool codepage_bounds_ready = false;

RwIm2DVertex vert_buffer[vert_buffer_size];
s32 vert_buffer_used = 0;
f32 nsz = 0.0f;
f32 rcz = 1.0f;
bool started_rendering = false;
// The raster last handed to the render state through set_render_state. set_tex_raster compares
// against it, so setting the texture elsewhere during a batch would leave it out of step.
RwRaster* current_raster = nullptr;

iTime render_start = 0;
f32 render_time = 0.0f;

// A cache slot. id 0 means empty, order is the counter's value at the last use, and model points
// at the same pool element from init_model_cache on.
struct model_cache_entry
{
    u32 id;
    u32 order;
    xModelInstance* model;
};
constexpr u32 MODEL_CACHE_SIZE = 8;
model_cache_entry model_cache[MODEL_CACHE_SIZE];
alignas(16) xMat4x3 model_pool_mats[MODEL_CACHE_SIZE];
alignas(16) xModelInstance model_pool_models[MODEL_CACHE_SIZE];
bool model_cache_inited = false;
u32 model_cache_counter = 0;

// Fonts whose text was asked for while they were not loaded, one bit a
// font id (ids from 31 on share the last): each is reported once a start-up.
u32 sUnloadedReported = 0;

// True (and reported the first time) when font `id` is not loaded: its text
// is neither measured nor drawn.
bool FontNotLoaded(u32 id)
{
    if (id < active_fonts_size)
    {
        return false;
    }
    const u32 bit = 1u << (id < 31 ? id : 31);
    if ((sUnloadedReported & bit) == 0)
    {
        sUnloadedReported |= bit;
        DBprintf(DBML_ERR, "Font %u is not loaded (%u loaded): its text is not drawn\n", id, active_fonts_size);
        xASSERTMSG(id < active_fonts_size, "id < active_fonts_size");
    }
    return true;
}

bool ProportionalLFont()
{
    // Code-page characters have widths of their own only in this localisation and once their ink
    // is measured; otherwise each takes one full cell.
    return xSTGetLocalizationEnum() == (xRegion)16 && codepage_bounds_ready;
}

// A code-page character's cell index, or -1 when its page is not loaded.
s32 CodePageCell(u32 code)
{
    // The subtraction is unsigned, so a code below 256 wraps to a huge number and fails the same
    // range test. Code 406 gives 150, which is cell 6 of page 1 and needs two pages loaded.
    const u32 n = code - 256;
    return n < CODEPAGE_CELLS * codepage_textures_size ? (s32)n : -1;
}

RwTexture* (*sTextureLookup)(u32 id) = nullptr;

RwTexture* FindTexture(u32 id)
{
    // A lookup installed by xfont_set_texture_lookup takes the place of the asset table entirely;
    // there is no fallback from one to the other.
    return sTextureLookup ? sTextureLookup(id) : static_cast<RwTexture*>(xSTFindAsset(id, nullptr));
}

// Smallest rectangle of the ink pixels of `rect` in a 32-bit RGBA image:
// ink is non-zero alpha when the rectangle's first pixel is white-ish,
// else non-zero red. No ink gives an empty rectangle at the cell's corner.
basic_rect<s32> find_bounds(const u8* pixels, const basic_rect<s32>& rect, s32 stride)
{
    const u8* first = pixels + rect.y * stride + rect.x * 4;
    const bool onWhite = first[0] == first[1] && first[1] == first[2] && first[0] >= 240;
    const s32 channel = onWhite ? 3 : 0;
    // The edges start inside out, so the first ink pixel sets all four and r < l after the loops
    // means that no ink was found. Ink in columns 5 to 9 gives a width of 9 - 5 + 1 = 5.
    s32 l = rect.x + rect.w, t = rect.y + rect.h, r = rect.x - 1, b = rect.y - 1;
    for (s32 y = rect.y; y < rect.y + rect.h; y++)
    {
        const u8* row = pixels + y * stride;
        for (s32 x = rect.x; x < rect.x + rect.w; x++)
        {
            if (row[x * 4 + channel] != 0)
            {
                l = x < l ? x : l;
                r = x > r ? x : r;
                t = y < t ? y : t;
                b = y > b ? y : b;
            }
        }
    }
    if (r < l)
    {
        return basic_rect<s32>{rect.x, rect.y, 0, 0};
    }
    return basic_rect<s32>{l, t, r - l + 1, b - t + 1};
}

void CellOf(const font_asset& a, u32 i, u32& column, u32& row)
{
    // With 14 cells in a line, glyph 16 is at column 2, row 1; FONT_COLUMNS swaps the two, giving
    // column 1, row 2. Callers must rule out a line_size of 0 before this division.
    column = i % a.line_size;
    row = i / a.line_size;
    if (a.flags & FONT_COLUMNS)
    {
        const u32 c = column;
        column = row;
        row = c;
    }
}

// Reads the font's texture back into an image and measures each cell, filling char_pos and
// baseline. It returns false when the texture is missing, the image cannot be made or a cell lies
// outside the texture. init_font_data relies on the results, so this has to succeed first.
bool reset_font_spacing(font_asset& a)
{
    RwTexture* tex = FindTexture(a.tex_id);
    RwRaster* raster = tex ? RwTextureGetRaster(tex) : nullptr;
    if (raster == nullptr)
    {
        return false;
    }
    const s32 tw = RwRasterGetWidth(raster), th = RwRasterGetHeight(raster);
    // A depth of 32 bits gives the four bytes a pixel that find_bounds steps by.
    RwImage* image = RwImageCreate(tw, th, 32);
    if (image == nullptr)
    {
        return false;
    }
    if (RwImageAllocatePixels(image) == nullptr || RwImageSetFromRaster(image, raster) == nullptr)
    {
        RwImageDestroy(image);
        return false;
    }
    const u8* pixels = RwImageGetPixels(image);
    const s32 stride = RwImageGetStride(image);
    const u32 count = SetSize(a);
    u8 votes[256] = {};
    a.baseline = 0;
    bool fits = a.line_size != 0;
    for (u32 i = 0; fits && i < count; i++)
    {
        u32 column, row;
        CellOf(a, i, column, row);
        const basic_rect<s32> cell = {(s32)(a.u + a.du * column), (s32)(a.v + a.dv * row), a.du, a.dv};
        if (cell.x < 0 || cell.y < 0 || cell.x + cell.w > tw || cell.y + cell.h > th || cell.w <= 0 || cell.h <= 0)
        {
            xFAIL("cell inside texture (%d, %d, %d, %d) in %d x %d", cell.x, cell.y, cell.w, cell.h, tw, th);
            fits = false;
            break;
        }
        const basic_rect<s32> ink = find_bounds(pixels, cell, stride);
        if (a.flags & FONT_FIXED)
        {
            // The full cell width is kept whatever the ink, so that the characters of this font
            // line up in columns.
            a.char_pos[i] = {0, a.du};
        }
        else
        {
            a.char_pos[i] = {(u8)(ink.x - cell.x), (u8)ink.w};
        }
        // The baseline is elected: each glyph votes for the row one past its ink's bottom edge,
        // and the commonest row wins, so a few glyphs with tails do not move it. In a cell at y
        // 22, ink from y 24 with height 15 votes for 24 + 15 - 22 + 1 = 18. On a tie the row that
        // got there first stays. A set has at most 160 glyphs, so a u8 count cannot overflow.
        const u32 b = (u32)((ink.y + ink.h - cell.y) + 1) & 0xFF;
        votes[b]++;
        if (votes[b] > votes[a.baseline])
        {
            a.baseline = (u8)b;
        }
    }
    RwImageDestroy(image);
    return fits;
}

// Appends an entry that has a width, in units of the font's width, but no picture, and moves tail
// on. A code of 256 or more gets no place in char_index, so its entry can be reached only by an
// index the caller keeps.
void AddBlank(font_data& fd, u32 code, f32 w, u32& tail)
{
    xASSERTMSG(tail < 255, "tail_index < 255");
    if (tail >= font_asset::MAX_SET_SIZE)
    {
        return;
    }
    const font_asset& a = *fd.asset;
    fd.tex_bounds[tail] = {0.0f, 0.0f, 0.0f, 0.0f};
    fd.bounds[tail] = {0.0f, -(f32)a.baseline / (f32)a.dv, w, 1.0f};
    fd.dstfrac[tail][0] = 0.0f;
    fd.dstfrac[tail][1] = 0.0f;
    if (code < 256)
    {
        fd.char_index[code] = (u8)tail;
    }
    tail++;
}

// Turns the measured asset into the tables used for drawing and measuring: glyph entries first,
// then case folding, then the blanks. The blanks must come last, because index_max is what
// separates them from the glyphs.
bool init_font_data(font_data& fd)
{
    font_asset& a = *fd.asset;
    RwTexture* tex = FindTexture(a.tex_id);
    RwRaster* raster = tex ? RwTextureGetRaster(tex) : nullptr;
    if (raster == nullptr)
    {
        return false;
    }
    RwTextureSetFilterMode(tex, rwFILTERLINEAR);
    fd.texture = tex;
    fd.raster = raster;
    fd.iwidth = 1.0f / (f32)RwRasterGetWidth(raster);
    fd.iheight = 1.0f / (f32)RwRasterGetHeight(raster);
    std::memset(fd.char_index, 255, sizeof(fd.char_index));
    const u32 count = SetSize(a);
    for (u32 i = 0; i < count; i++)
    {
        xASSERTMSG(i < font_asset::MAX_SET_SIZE, "i < MAX_SET_SIZE");
        const u8 code = a.char_set[i];
        fd.char_index[code] = (u8)i;
        u32 column, row;
        CellOf(a, i, column, row);
        const f32 size = a.char_pos[i].size;
        // Across, the texture rectangle covers the ink alone; down, it covers the whole cell, so
        // the glyphs of a line stay aligned. It ends half a pixel short at the right and bottom,
        // which limits how far linear filtering reaches into the next cell.
        fd.tex_bounds[i] = {(f32)(a.u + a.du * column + a.char_pos[i].offset) * fd.iwidth,
                            (f32)(a.v + a.dv * row) * fd.iheight, (size - 0.5f) * fd.iwidth,
                            ((f32)a.dv - 0.5f) * fd.iheight};
        // Widths are relative to a cell plus spacing. With du 18, space 1 and ink 9 wide, the
        // bound is 10 / 19 of the font's width and dstfrac is 9 / 10, so the quad covers 9 / 19
        // and the rest is gap.
        const f32 cellw = (f32)a.du + a.space[0];
        const f32 inkw = size + a.space[0];
        // The negative y puts the top of the cell above the pen, so the y given for text is its
        // baseline: with baseline 18 and dv 22 the top is 18 / 22 of the font's height higher.
        fd.bounds[i] = {0.0f, -(f32)a.baseline / (f32)a.dv, cellw != 0.0f ? inkw / cellw : 0.0f, 1.0f};
        fd.dstfrac[i][0] = inkw != 0.0f ? size / inkw : 0.0f;
        fd.dstfrac[i][1] = ((f32)a.dv + a.space[1]) != 0.0f ? (f32)a.dv / ((f32)a.dv + a.space[1]) : 0.0f;
    }
    // Case folding: a capital serves its small letter (and the reverse),
    // where the font has no glyph of its own for it.
    for (u32 i = 0; i < count; i++)
    {
        // The ranges keep the shifted code inside the table: 0xDF + 32 is 255, the last index. The
        // test for 255 lets a glyph of the font's own win over a borrowed one.
        const u32 code = a.char_set[i];
        if ((a.flags & FONT_UPPER) && ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDF)) &&
            fd.char_index[code + 32] == 255)
        {
            fd.char_index[code + 32] = (u8)i;
        }
        if ((a.flags & FONT_LOWER) && ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE)) &&
            fd.char_index[code - 32] == 255)
        {
            fd.char_index[code - 32] = (u8)i;
        }
    }
    fd.index_max = count;
    u32 tail = count;
    // A space is half a cell wide in a proportional font and a whole cell in a fixed one, where it
    // must match the other characters.
    const f32 blank = (a.flags & FONT_FIXED) ? 1.0f : 0.5f;
    if (fd.char_index[32] == 255)
    {
        AddBlank(fd, 32, blank, tail);
    }
    if (fd.char_index[160] == 255)
    {
        AddBlank(fd, 160, blank, tail);
    }
    // A newline gets an entry of width 0, so it is a known character that does not widen the text
    // by itself.
    if (fd.char_index[10] == 255)
    {
        AddBlank(fd, 10, 0.0f, tail);
    }
    // The index is taken before AddBlank moves tail on. This entry, one full cell wide, gives the
    // size of code-page characters that have no measured width.
    fd.fixed_width_character = (u8)tail;
    AddBlank(fd, 256, 1.0f, tail);
    return true;
}

// Measures each cell of the loaded code pages. Only the horizontal extent is trimmed to the ink;
// the height stays that of the cell, so characters keep their place on the line.
void InitCodePageBounds()
{
    for (u32 p = 0; p < codepage_textures_size; p++)
    {
        RwRaster* raster = RwTextureGetRaster(codepage_textures[p]);
        const s32 tw = raster ? RwRasterGetWidth(raster) : 0, th = raster ? RwRasterGetHeight(raster) : 0;
        RwImage* image = raster ? RwImageCreate(tw, th, 32) : nullptr;
        const bool ok = image && RwImageAllocatePixels(image) && RwImageSetFromRaster(image, raster);
        for (u32 n = 0; n < CODEPAGE_CELLS; n++)
        {
            const basic_rect<s32> cell = {(s32)((n % 12) * CODEPAGE_CELL), (s32)((n / 12) * CODEPAGE_CELL),
                                          (s32)CODEPAGE_CELL, (s32)CODEPAGE_CELL};
            // This empty rectangle remains when the page cannot be read or the cell lies outside
            // its raster, and the character then gets width 0.
            basic_rect<s32> ink = {cell.x, cell.y, 0, 0};
            if (ok && cell.x + cell.w <= tw && cell.y + cell.h <= th)
            {
                ink = find_bounds(RwImageGetPixels(image), cell, RwImageGetStride(image));
            }
            codepage_tex_bounds[CODEPAGE_CELLS * p + n] = {(f32)ink.x / CODEPAGE_TEX, (f32)cell.y / CODEPAGE_TEX,
                                                           (f32)ink.w / CODEPAGE_TEX,
                                                           (f32)CODEPAGE_CELL / CODEPAGE_TEX};
            codepage_bounds[CODEPAGE_CELLS * p + n] = {0.0f, 0.0f, (f32)ink.w / (f32)CODEPAGE_CELL, 1.0f};
        }
        if (image)
        {
            RwImageDestroy(image);
        }
    }
    codepage_bounds_ready = true;
}

// Gives each cache slot its own model instance and matrix from the static pools. The slots keep
// them for good; load_model changes only what the instance shows. It is meant to run once, since
// it wipes instances already handed out.
void init_model_cache()
{
    xASSERTMSG(!model_cache_inited, "!model_cache_inited");
    std::memset(static_cast<void*>(model_pool_mats), 0, sizeof(model_pool_mats));
    std::memset(static_cast<void*>(model_pool_models), 0, sizeof(model_pool_models));
    for (u32 i = 0; i < MODEL_CACHE_SIZE; i++)
    {
        model_cache[i] = {0, 0, &model_pool_models[i]};
        model_pool_models[i].Mat = &model_pool_mats[i];
        model_pool_models[i].Flags = 1;
        model_pool_models[i].BoneCount = 1;
        model_pool_models[i].shadowID = 0xDEADBEEF;
    }
    model_cache_counter = 0;
    model_cache_inited = true;
}

// Advance of one character in `f` at its size (0 for those not drawn).
f32 Advance(const xfont& f, const font_data& fd, u32 code, bool& counts)
{
    // counts tells the caller whether to add the font's spacing as well. The join mark and codes
    // without an entry take no room at all, while a newline has width 0 but still counts.
    counts = true;
    if (code == XFONT_JOIN_MARK)
    {
        counts = false;
        return 0.0f;
    }
    if (code < 256)
    {
        const u8 index = fd.char_index[code];
        if (index == 255)
        {
            counts = false;
            return 0.0f;
        }
        return f.width * fd.bounds[index].w;
    }
    const s32 cell = CodePageCell(code);
    if (cell >= 0 && ProportionalLFont())
    {
        return f.width * codepage_bounds[cell].w;
    }
    // A character whose code page is not loaded also ends here: it is not drawn, but it takes a
    // full cell, so the text after it keeps its distance.
    return f.width * fd.bounds[fd.fixed_width_character].w;
}

void StartBatch(u32 font)
{
    FontNotLoaded(font);
    RwCamera* cam = RwCameraGetCurrentCamera();
    // Outside a camera update there may be no current camera, so the screen's camera is used when
    // there is one.
    if (cam == nullptr && xglobals && xglobals->screen)
    {
        cam = xglobals->screen->icam;
    }
    const f32 nearClip = cam ? RwCameraGetNearClipPlane(cam) : 0.0f;
    rcz = nearClip > 0.0f ? 1.0f / nearClip : 1.0f;
    nsz = RwIm2DGetNearScreenZ();
    vert_buffer_used = 0;
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)(uintptr_t)1);
    RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)(uintptr_t)rwCULLMODECULLNONE);
    xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 0, 0);
    // Forgetting the raster first makes the next call set the font's raster even if it was the
    // last one used here, because the render state may have changed between batches.
    current_raster = nullptr;
    set_tex_raster(font < active_fonts_size ? active_fonts[font].raster : nullptr);
}

void StopBatch()
{
    // The flush has to come first: restoring the state takes away the texture that the waiting
    // quads need.
    tex_flush();
    xfont::restore_render_state();
}

void Vertex(RwIm2DVertex& v, f32 x, f32 y, f32 u, f32 t, xColor_tag c)
{
    v.x = x;
    v.y = y;
    v.z = nsz;
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
    v.u = u;
    v.v = t;
}

// Writes two triangles that share the edge from the top right to the bottom left corner. The shear
// moves the top edge right and the bottom edge left by the same amount, so the glyph leans about
// its middle: a shear of 3 shifts them by +3 and -3 pixels.
void Quad(RwIm2DVertex* v, const basic_rect<f32>& d, const basic_rect<f32>& s, f32 shear, xColor_tag c)
{
    const f32 u0 = s.x, v0 = s.y, u1 = s.x + s.w, v1 = s.y + s.h;
    Vertex(v[0], d.x + shear, d.y, u0, v0, c);
    Vertex(v[1], d.x - shear, d.y + d.h, u0, v1, c);
    Vertex(v[2], d.x + d.w + shear, d.y, u1, v0, c);
    Vertex(v[3], d.x + d.w + shear, d.y, u1, v0, c);
    Vertex(v[4], d.x - shear, d.y + d.h, u0, v1, c);
    Vertex(v[5], d.x + d.w - shear, d.y + d.h, u1, v1, c);
}

// A glyph's rectangles clipped (`d` on the screen in pixels, `s` in the
// texture), with room for `verts` more vertices in the buffer (flushed
// when full); false when nothing of it shows.
bool ClipGlyph(const basic_rect<f32>& source, const basic_rect<f32>& destination, const basic_rect<f32>& clip,
               s32 verts, basic_rect<f32>& d, basic_rect<f32>& s)
{
    if (destination.empty())
    {
        return false;
    }
    d = destination;
    s = source;
    // The clip rectangle is in screen fractions, so clipping comes before the scaling to pixels
    // below. The texture rectangle is passed along to be cut with the destination.
    clip.clip(d, s);
    if (d.empty())
    {
        return false;
    }
    // Callers write their vertices directly after this returns true and then raise
    // vert_buffer_used by the same number they passed as verts; the room is guaranteed only on
    // those terms.
    if (vert_buffer_used + verts > vert_buffer_size)
    {
        tex_flush();
    }
    xASSERTMSG(vert_buffer_used + verts <= vert_buffer_size, "vert_buffer_used + verts <= vert_buffer_size");
    d.scale((f32)FB_XRES, (f32)FB_YRES);
    return true;
}

void tex_render_shadowed(const basic_rect<f32>& source, const basic_rect<f32>& destination, const basic_rect<f32>& clip,
                         xColor_tag colour, xColor_tag shadow, f32 sx, f32 sy, f32 shear)
{
    basic_rect<f32> d, s;
    if (!ClipGlyph(source, destination, clip, CHAR_VERT_SIZE_SHADOWED, d, s))
    {
        return;
    }
    // The move happens after ClipGlyph has scaled to pixels, so the shadow offsets are in pixels
    // too, whatever the font's size.
    basic_rect<f32> sd = d;
    sd.move(sx, sy);
    // The shadow's quad goes in before the glyph's. Both are drawn in buffer order without a depth
    // test, so the glyph covers its shadow.
    Quad(vert_buffer + vert_buffer_used, sd, s, shear, shadow);
    Quad(vert_buffer + vert_buffer_used + CHAR_VERT_SIZE, d, s, shear, colour);
    vert_buffer_used += CHAR_VERT_SIZE_SHADOWED;
}

// The place and size of the character being drawn, in screen fractions: y is the baseline for
// plain glyphs, and width and height are those of the font.
struct Pen
{
    f32 x, y, width, height;
};

void char_render(u32 code, const font_data& fd, const Pen& pen, const xfont& f)
{
    const u8 index = fd.char_index[code];
    // One test covers both cases with nothing to draw: the blanks after the glyphs, and 255 for a
    // code without an entry.
    if (index >= fd.index_max)
    {
        return;
    }
    basic_rect<f32> dst = fd.bounds[index];
    dst.scale(pen.width, pen.height);
    dst.move(pen.x, pen.y);
    // The bound includes the spacing; dstfrac cuts it down to the part the picture fills, or the
    // glyph would be stretched across its gap.
    dst.w *= fd.dstfrac[index][0];
    dst.h *= fd.dstfrac[index][1];
    // pixel_shear applies to a glyph drawn at its texture size and grows with the height on
    // screen: a cell of 22 pixels drawn 44 pixels high turns a shear of 3 into 6.
    const f32 shear = fd.asset->pixel_shear * (dst.h * (f32)FB_YRES / (f32)fd.asset->dv);
    tex_render_shadowed(fd.tex_bounds[index], dst, f.clip, f.color, f.shadowColor, f.shadowOffsetX, f.shadowOffsetY,
                        shear);
}

// Draws the code-page character n, counted over all pages. The raster of its page must already be
// set, as irender does before calling this.
void mchar_render(u32 n, const font_data& fd, const Pen& pen, const xfont& f)
{
    basic_rect<f32> src, dst;
    if (ProportionalLFont())
    {
        src = codepage_tex_bounds[n];
        dst = codepage_bounds[n];
    }
    else
    {
        // The position inside the page picks the source: n = 174 is cell 30 of page 1, at column
        // 6, row 2, so its texture x is 6 * 21 / 256.
        const u32 cell = n % CODEPAGE_CELLS;
        const f32 k = (f32)CODEPAGE_CELL / CODEPAGE_TEX;
        src = {(f32)(cell % 12) * k, (f32)(cell / 12) * k, k, k};
        dst = fd.bounds[fd.fixed_width_character];
    }
    dst.scale(pen.width, pen.height);
    dst.move(pen.x, pen.y);
    tex_render_shadowed(src, dst, f.clip, f.color, f.shadowColor, f.shadowOffsetX, f.shadowOffsetY, 0.0f);
}
} // namespace

// Reads one character and moves text past it. A byte below 0x80 stands for itself; otherwise two
// bytes give 7 bits each, so 0x82 0x85 is 2 * 128 + 5 = 261. At the end of a string it would step
// over the NUL, so callers test for that first.
u32 nextCharacter(const char*& text)
{
    const u8 b0 = (u8)*text;
    if (b0 < 0x80)
    {
        text++;
        return b0;
    }
    const u8 b1 = (u8)text[1];
    // A lead byte with only the NUL behind it is taken alone, which keeps text from moving beyond
    // the terminator.
    if (b1 == 0)
    {
        text++;
        return b0 & 0x7F;
    }
    text += 2;
    return ((u32)(b0 & 0x7F) << 7) | (b1 & 0x7F);
}

u32 nextCharacter(const char*& text, const char* end)
{
    // When the length limit cuts a pair in half, the lead byte is taken alone. Otherwise the
    // second byte would be read from beyond the limit and text would end up past end.
    if (end - text == 1 && (u8)*text >= 0x80)
    {
        return (u8)*text++ & 0x7F;
    }
    return nextCharacter(text);
}

u32 getCharacter(const char* text)
{
    // The pointer was passed by value, so the caller's own position does not move.
    return nextCharacter(text);
}

// Counts characters, not bytes: a two-byte pair is one. Null gives 0.
u32 textstrlen(const char* text)
{
    u32 n = 0;
    while (text && *text)
    {
        nextCharacter(text);
        n++;
    }
    return n;
}

// Copies at most n characters and never splits a pair. As n is not a byte count, dst needs room
// for 2 * n + 1 bytes: 7 for n = 3. The result is terminated even when n is 0. dst_end receives
// the place of the NUL, and src_end the first character not copied, from which a caller can go on.
void textstrncpy(char* dst, const char* src, u32 n, char** dst_end, const char** src_end)
{
    for (u32 i = 0; i < n && *src; i++)
    {
        // This must be decided before the first copy moves src on. A lead byte just before the NUL
        // counts as a single byte.
        const bool two = ((u8)*src & 0x80) && src[1] != 0;
        *dst++ = *src++;
        if (two)
        {
            *dst++ = *src++;
        }
    }
    *dst = 0;
    if (dst_end)
    {
        *dst_end = dst;
    }
    if (src_end)
    {
        *src_end = src;
    }
}

xfont xfont::create()
{
    // Width and height are 0 here, so text has no size until the caller sets them. The shadow is
    // black, 2 pixels right and 2 down.
    return create(0, 0.0f, 0.0f, 0.0f, xColor_tag{255, 255, 255, 255}, screen_bounds, xColor_tag{0, 0, 0, 255}, 2.0f,
                  2.0f);
}

xfont xfont::create(u32 id, f32 width, f32 height, f32 space, xColor_tag color, const basic_rect<f32>& clip,
                    xColor_tag shadowColor, f32 shadowOffsetX, f32 shadowOffsetY)
{
    xfont f;
    f.id = id;
    f.width = width;
    f.height = height;
    f.space = space;
    f.color = color;
    f.shadowColor = shadowColor;
    f.shadowOffsetX = shadowOffsetX;
    f.shadowOffsetY = shadowOffsetY;
    f.clip = clip;
    return f;
}

// Loads the fonts and code pages and may run again, since the counts restart at 0 and the assets
// are copied afresh. A font that cannot be loaded is skipped and the others still load.
void xfont::init()
{
    active_fonts_size = 0;
    sUnloadedReported = 0;
    for (u32 i = 0; i < MAX_FONTS; i++)
    {
        font_asset& a = default_font_assets[i];
        // Starting from the constant table brings back the small texture indices and clears old
        // measurements, so a second run does not build on the results of the first.
        a = kDefaultFontAssets[i];
        if (a.tex_id < 2)
        {
            a.tex_id = xStrHash(default_font_texture[a.tex_id]);
        }
        if (FindTexture(a.tex_id) == nullptr)
        {
            DBprintf(DBML_ERR, "Missing font texture %08X (%s)\n", a.tex_id, xSTAssetName(a.tex_id));
            xFAIL("tex != NULL");
            continue;
        }
        if (!reset_font_spacing(a))
        {
            continue;
        }
        // The next free slot is filled in place but becomes valid only when the count goes up, so
        // a font that fails here leaves its slot to the next one and the loaded fonts stay packed
        // from 0.
        font_data& fd = active_fonts[active_fonts_size];
        fd = font_data{};
        fd.asset = &a;
        if (init_font_data(fd))
        {
            active_fonts_size++;
        }
    }
    xASSERTMSG(active_fonts_size <= MAX_FONTS, "active_fonts_size <= MAX_FONTS");

    codepage_textures_size = 0;
    codepage_bounds_ready = false;
    for (u32 i = 0; i < MAX_CODEPAGES; i++)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "lfont_%u", i);
        RwTexture* tex = FindTexture(xStrHash(name));
        // Pages must be numbered without gaps: a character's page number is the index in
        // codepage_textures, so the first missing page ends the search.
        if (tex == nullptr || RwTextureGetRaster(tex) == nullptr)
        {
            break;
        }
        RwTextureSetFilterMode(tex, rwFILTERLINEAR);
        codepage_textures[codepage_textures_size++] = tex;
    }
    if (codepage_textures_size > 0 && xSTGetLocalizationEnum() == (xRegion)16)
    {
        InitCodePageBounds();
    }
    if (!model_cache_inited)
    {
        init_model_cache();
    }
    // Text layouts depend on glyph widths, so those made before this load must not be used again.
    xtextbox::clear_layout_cache();
    xDebugModeRegisterCallback(DM_FONTPERF, debug_mode_fontperf);
}

// Opens a batch that stop_render must close before another may start. The time is reset here, so
// xfont_render_time reports the last batch and not a total.
void xfont::start_render() const
{
    xASSERTMSG(!started_rendering, "!started_rendering");
    started_rendering = true;
    render_start = iTimeGet();
    render_time = 0.0f;
    StartBatch(id);
}

void xfont::stop_render() const
{
    xASSERTMSG(started_rendering, "started_rendering");
    StopBatch();
    started_rendering = false;
    render_time += iTimeDiffSec(render_start);
}

void xfont::irender(const char* text, f32 x, f32 y) const
{
    // The size is only a very large byte limit; in practice the NUL ends the text.
    irender(text, 0x40000000, x, y);
}

// Draws size bytes of text or up to the NUL, one texture at a time: a pass for each code page the
// text uses, then one for the font's own glyphs. Thus the batch is not flushed at each change
// between the two kinds. For text with pages 0 and 2, two passes draw them and a third finds
// nothing left and leaves the loop.
void xfont::irender(const char* text, u32 size, f32 x, f32 y) const
{
    xASSERTMSG(started_rendering, "started_rendering");
    if (text == nullptr || FontNotLoaded(id) || !started_rendering)
    {
        return;
    }
    const font_data& fd = active_fonts[id];
    const Pen base = {x, y, width, height};
    bool drawn[MAX_CODEPAGES] = {};
    for (;;)
    {
        s32 page = -1;
        f32 px = x;
        const char* s = text;
        while ((u32)(s - text) < size && *s)
        {
            const u32 code = nextCharacter(s, text + size);
            bool counts;
            const f32 adv = Advance(*this, fd, code, counts);
            if (code >= 256 && code != XFONT_JOIN_MARK)
            {
                const s32 cell = CodePageCell(code);
                if (cell >= 0)
                {
                    const s32 p = cell / (s32)CODEPAGE_CELLS;
                    xASSERTMSG((u32)p < codepage_textures_size, "page < codepage_textures_size");
                    // The pass takes the first page it meets that is not drawn yet. No character
                    // of that page can have gone by before, so the pass draws all of them.
                    if (page < 0 && !drawn[p])
                    {
                        page = p;
                        set_tex_raster(RwTextureGetRaster(codepage_textures[p]));
                    }
                    if (p == page)
                    {
                        Pen pen = base;
                        pen.x = px;
                        mchar_render((u32)cell, fd, pen, *this);
                    }
                }
            }
            // The pen moves over the characters of other textures as well, so that each pass
            // computes the same positions.
            if (counts)
            {
                px += adv + space;
            }
        }
        if (page < 0)
        {
            break;
        }
        drawn[page] = true;
    }
    // The last pass draws the plain glyphs and needs the font's own texture back, since a code
    // page may be set.
    set_tex_raster(fd.raster);
    f32 px = x;
    const char* s = text;
    while ((u32)(s - text) < size && *s)
    {
        const u32 code = nextCharacter(s, text + size);
        bool counts;
        const f32 adv = Advance(*this, fd, code, counts);
        if (code < 256)
        {
            Pen pen = base;
            pen.x = px;
            char_render(code, fd, pen, *this);
        }
        if (counts)
        {
            px += adv + space;
        }
    }
}

void xfont::render(const char* text, f32 x, f32 y) const
{
    start_render();
    irender(text, x, y);
    stop_render();
}

basic_rect<f32> xfont::bounds(char c) const
{
    if (FontNotLoaded(id))
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const font_data& fd = active_fonts[id];
    // The cast matters where char is signed: codes from 128 on would otherwise become negative
    // indices.
    const u8 index = fd.char_index[(u8)c];
    if (index == 255)
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    basic_rect<f32> r = fd.bounds[index];
    r.scale(width, height);
    // Spacing is added only to entries with a width, so a newline measures 0.
    if (r.w > 0.0f)
    {
        r.w += space;
    }
    return r;
}

basic_rect<f32> xfont::bounds(u32 code) const
{
    if (code < 256)
    {
        return bounds((char)(u8)code);
    }
    if (code == XFONT_JOIN_MARK || FontNotLoaded(id))
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const font_data& fd = active_fonts[id];
    const s32 cell = CodePageCell(code);
    // This makes the same choice of width as Advance, so that a character measured alone takes the
    // room it gets in a drawn line.
    basic_rect<f32> r =
        (cell >= 0 && ProportionalLFont()) ? codepage_bounds[cell] : fd.bounds[fd.fixed_width_character];
    r.scale(width, height);
    r.w += space;
    return r;
}

basic_rect<f32> xfont::bounds(const char* text) const
{
    u32 used;
    return bounds(text, 0x40000000, 1e38f, used);
}

basic_rect<f32> xfont::bounds(const char* text, u32 size) const
{
    u32 used;
    return bounds(text, size, 1e38f, used);
}

// Measures as many characters as fit in max_width and puts the number of bytes they take in used.
// The walk and the widths are those of irender, so the result matches what is drawn; a change to
// one needs the same change in the other.
basic_rect<f32> xfont::bounds(const char* text, u32 size, f32 max_width, u32& used) const
{
    used = 0;
    if (FontNotLoaded(id))
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const font_data& fd = active_fonts[id];
    // All entries of a font share the same y and height, so entry 0 gives the line's vertical
    // extent, even for empty or null text.
    basic_rect<f32> r = {0.0f, height * fd.bounds[0].y, 0.0f, height * fd.bounds[0].h};
    if (text == nullptr || size == 0)
    {
        return r;
    }
    f32 total = 0.0f;
    const char* s = text;
    while ((u32)(s - text) < size && *s)
    {
        const char* at = s;
        const u32 code = nextCharacter(s, text + size);
        bool counts;
        const f32 adv = Advance(*this, fd, code, counts);
        if (!counts)
        {
            continue;
        }
        // The spacing after a character does not count against the limit. With characters 0.1
        // wide, spacing 0.02 and a limit of 0.25, two fit: the third would reach 0.24 + 0.1. The
        // width returned is then 0.22.
        if (total + adv > max_width)
        {
            // Going back to the start of the character leaves it out of used, so a caller can
            // begin the next line with it.
            s = at;
            break;
        }
        total += adv + space;
    }
    if (total > 0.0f)
    {
        // Spacing stands between characters only, so the one added after the last is taken off
        // again.
        total -= space;
    }
    r.w = total;
    used = (u32)(s - text);
    return r;
}

// Sets the texture and remembers it, but does not flush. Quads still waiting would be drawn with
// the new texture, so flush first, as set_tex_raster does.
void xfont::set_render_state(RwRaster* raster)
{
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    current_raster = raster;
}

void xfont::restore_render_state()
{
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    current_raster = nullptr;
}

void set_tex_raster(RwRaster* raster)
{
    if (raster != current_raster)
    {
        // The waiting quads belong to the old texture and have to be drawn before it is replaced.
        tex_flush();
        xfont::set_render_state(raster);
    }
}

// Draws the waiting triangles with the texture now set and empties the buffer; with nothing
// waiting it does nothing.
void tex_flush()
{
    if (vert_buffer_used > 0)
    {
        RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, vert_buffer, vert_buffer_used);
        vert_buffer_used = 0;
    }
}

// Adds one rectangle without shadow or slant to the batch. It uses the current texture, so the
// caller selects that with set_tex_raster beforehand.
void tex_render(const basic_rect<f32>& src, const basic_rect<f32>& dst, const basic_rect<f32>& clip, xColor_tag color)
{
    basic_rect<f32> d, s;
    if (!ClipGlyph(src, dst, clip, CHAR_VERT_SIZE, d, s))
    {
        return;
    }
    Quad(vert_buffer + vert_buffer_used, d, s, 0.0f, color);
    vert_buffer_used += CHAR_VERT_SIZE;
}

void render_fill_rect(const basic_rect<f32>& r, xColor_tag color)
{
    if (r.empty())
    {
        return;
    }
    // Glyphs already batched go first, so that the fill lands on top.
    RwRaster* batch = current_raster;
    tex_flush();
    // Without a texture the vertex colour alone fills the rectangle, which is why all texture
    // coordinates below are 0.
    xfont::set_render_state(nullptr);
    const f32 l = r.x * (f32)FB_XRES, t = r.y * (f32)FB_YRES;
    const f32 rr = (r.x + r.w) * (f32)FB_XRES, b = (r.y + r.h) * (f32)FB_YRES;
    const f32 z = RwIm2DGetNearScreenZ();
    RwIm2DVertex v[4];
    const xColor_tag c = color;
    Vertex(v[0], l, t, 0.0f, 0.0f, c);
    Vertex(v[1], l, b, 0.0f, 0.0f, c);
    Vertex(v[2], rr, t, 0.0f, 0.0f, c);
    Vertex(v[3], rr, b, 0.0f, 0.0f, c);
    // nsz is set when a batch starts, and this function may be called outside one, so the depth is
    // written again from a fresh value.
    for (RwIm2DVertex& x : v)
    {
        x.z = z;
    }
    // These states are set here as well because no batch may have set them.
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)(uintptr_t)1);
    RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)(uintptr_t)rwCULLMODECULLNONE);
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    xfont::restore_render_state();
    // Inside a batch the former texture comes back, so that text drawn after the rectangle is not
    // left untextured.
    if (started_rendering && batch)
    {
        set_tex_raster(batch);
    }
}

// Returns the model for an asset id from a cache of eight, replacing the one unused for longest.
// The instance belongs to the cache: a pointer kept by a caller may show another model after later
// loads. Null is returned for id 0 and for a model that is not found.
xModelInstance* load_model(u32 id)
{
    xASSERTMSG(model_cache_inited, "model_cache_inited");
    if (!model_cache_inited)
    {
        return nullptr;
    }
    model_cache_counter++;
    for (model_cache_entry& e : model_cache)
    {
        if (e.id == id && id != 0)
        {
            // A hit renews the slot's age but does not reset the instance, so the matrix is as the
            // last user left it.
            e.order = model_cache_counter;
            return e.model;
        }
    }
    model_cache_entry* pick = &model_cache[0];
    for (model_cache_entry& e : model_cache)
    {
        // The lowest order is the oldest use: of 5, 3 and 9, the slot with 3 goes. Empty slots
        // have order 0 and so are used up first.
        if (e.order < pick->order)
        {
            pick = &e;
        }
    }
    // The asset is looked up before the chosen slot is touched, so a failed load throws nothing
    // out of the cache.
    RpAtomic* atomic = id ? static_cast<RpAtomic*>(xSTFindAssetOfType(id, xFourCC("MODL"))) : nullptr;
    if (atomic == nullptr)
    {
        return nullptr;
    }
    pick->id = id;
    pick->order = model_cache_counter;
    xModelInstance* m = pick->model;
    xMat3x3Identity(m->Mat);
    m->Mat->pos = xVec3{0.0f, 0.0f, 0.0f};
    m->Data = atomic;
    m->Bucket = xModelBucket_GetBuckets(atomic);
    // The pipe comes from the model's first bucket when it has one, and otherwise from the atomic
    // itself.
    m->Pipe = (m->Bucket && m->Bucket[0]) ? m->Bucket[0]->Pipe : xModelGetPipe(atomic);
    return m;
}

u32 xfont_active_count()
{
    return active_fonts_size;
}

u32 xfont_default_count()
{
    return MAX_FONTS;
}

f32 xfont_render_time()
{
    return render_time;
}

u32 xfont_codepage_count()
{
    return codepage_textures_size;
}

// Passing null goes back to the asset table. Install a lookup before xfont::init, which finds the
// font and code-page textures through it.
void xfont_set_texture_lookup(RwTexture* (*lookup)(u32 id))
{
    sTextureLookup = lookup;
}

// Puts the module back to its state before init. Clearing model_cache_inited lets the next init
// build the pools again; an installed texture lookup stays in place.
void xfont_reset_for_tests()
{
    active_fonts_size = 0;
    sUnloadedReported = 0;
    codepage_textures_size = 0;
    codepage_bounds_ready = false;
    model_cache_inited = false;
    started_rendering = false;
    vert_buffer_used = 0;
    current_raster = nullptr;
}

// Test access to the batch.
s32 xfont_batch_used()
{
    return vert_buffer_used;
}

const RwIm2DVertex* xfont_batch()
{
    return vert_buffer;
}
