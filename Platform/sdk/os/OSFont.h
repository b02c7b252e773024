#ifndef OSFONT_H
#define OSFONT_H

// The console's ROM fonts: an ANSI font (Windows-1252 letters, the
// trade-mark sign 0x99 included) and a Shift-JIS font (ASCII, full-width
// Latin letters, digits and punctuation, and the kana of the system
// messages; other codes draw as a hollow box). OSLoadFont unpacks the font
// of the console's encoding (OSGetFontEncode) into the caller's block;
// OSGetFontTexel draws one glyph of the loaded font into an I4 texture.
//
// Block sizes the caller provides (without alignment slack):
// ANSI 65,856 bytes of font data and 12,320 bytes of work space; Shift-JIS
// 593,668 and 315,424. Both must be 32-byte aligned.
//
// Glyphs are drawn with intensity 15 on 0 in a cell of cellWidth x
// cellHeight texels. I4 layout: texel (x, y) of an image `stride` texels
// wide is the byte y * stride / 2 + x / 2, the even texel in the high
// nibble.

#include "SDKTypes.h"

constexpr u32 OS_FONT_SIZE_ANSI = 65856;
constexpr u32 OS_FONT_SIZE_SJIS = 593668;
constexpr u32 OS_FONT_ROM_SIZE_ANSI = 12320; // work space of OSLoadFont
constexpr u32 OS_FONT_ROM_SIZE_SJIS = 315424;

// Header at the start of a loaded font. Offsets are from the header.
struct OSFontHeader
{
    u16 fontType;   // OS_FONT_ENCODE_ANSI or OS_FONT_ENCODE_SJIS
    u16 glyphCount; // glyph 0 is the one drawn for unknown codes
    u16 cellWidth;
    u16 cellHeight; // also the line height
    u16 width;      // widest advance
    u16 leading;
    u32 codeTable;  // u16 character codes of glyphs 1.., ascending
    u32 widthTable; // u8 advance of each glyph
    u32 sheetImage; // per glyph, cellHeight rows of u32 (bit 31 leftmost)
};

// Unpacks the ROM font of the console's encoding into `fontData`, using
// `temp` as scratch. Returns the bytes of font data written, 0 for a null
// or misaligned block.
u32 OSLoadFont(OSFontHeader* fontData, void* temp);

// Draws the glyph of the character at `string` into `image` with its left
// edge at texel column `pos` (texels outside the image are skipped) and
// answers the next character; `width` (may be null) gets the glyph's
// advance. Nothing is drawn without a loaded font or at the terminator.
const char* OSGetFontTexel(const char* string, void* image, s32 pos, s32 stride, s32* width);

// The advance of the character at `string`, and the next character.
const char* OSGetFontWidth(const char* string, s32* width);

#endif
