#ifndef XFONT_H
#define XFONT_H

// The four built-in fonts. Their records are compiled in; only the glyph
// textures come from the font package, and every glyph's ink width and each
// font's baseline are measured from the texture pixels at start-up. Up to
// 16 code-page textures ("lfont_0", "lfont_1", ...) add two-byte
// characters. Text is drawn as textured quads through the 3-D kit's
// immediate 2-D drawing, one triangle list per texture of up to 240
// vertices.
//
// Text encoding: a byte below 0x80 is one character; a byte with the top bit
// set starts a two-byte character ((b0 & 0x7F) << 7) | (b1 & 0x7F). Codes
// 128..255 are accented Latin letters, codes from 256 are code-page
// characters (page (code - 256) / 144, cell (code - 256) % 144), and 0x3FFF
// (FF FF) is the joining mark, never drawn nor measured.
//
// Positions and sizes are normalised screen units (0..1 across and down);
// quads are scaled to the frame buffer when written.

#include "xColor.h"
#include "xRect.h"
#include "xTypes.h"

struct RwRaster;
struct RwTexture;
struct xModelInstance;

constexpr u32 XFONT_JOIN_MARK = 0x3FFF;

// The code at `text`, advancing it by one or two bytes. A two-byte lead
// with no second byte (the NUL follows) reads as the lead alone.
u32 nextCharacter(const char*& text);
// The same within a text that ends at `end` (no terminator needed): a
// two-byte character's lead as the last byte is read alone.
u32 nextCharacter(const char*& text, const char* end);
u32 getCharacter(const char* text);
// Characters (not bytes) up to the NUL.
u32 textstrlen(const char* text);
// Copies `n` characters (both bytes of a two-byte one), NUL-terminates
// `dst`; either end pointer may be null.
void textstrncpy(char* dst, const char* src, u32 n, char** dst_end, const char** src_end);

struct xfont
{
    u32 id;
    f32 width;
    f32 height;
    f32 space;
    xColor_tag color;
    xColor_tag shadowColor;
    f32 shadowOffsetX; // pixels
    f32 shadowOffsetY;
    basic_rect<f32> clip;

    static xfont create();
    static xfont create(u32 id, f32 width, f32 height, f32 space, xColor_tag color, const basic_rect<f32>& clip,
                        xColor_tag shadowColor, f32 shadowOffsetX, f32 shadowOffsetY);

    // Finds the font textures and measures them; after the font package.
    static void init();

    void start_render() const;
    void stop_render() const;
    // Draws up to `size` bytes (0x40000000: to the NUL) with the pen at
    // (x, y), y the baseline; between start_render and stop_render.
    void irender(const char* text, f32 x, f32 y) const;
    void irender(const char* text, u32 size, f32 x, f32 y) const;
    void render(const char* text, f32 x, f32 y) const;

    basic_rect<f32> bounds(u32 code) const;
    basic_rect<f32> bounds(char c) const;
    basic_rect<f32> bounds(const char* text) const;
    basic_rect<f32> bounds(const char* text, u32 size) const;
    basic_rect<f32> bounds(const char* text, u32 size, f32 max_width, u32& used) const;

    static void set_render_state(RwRaster* raster);
    static void restore_render_state();
};

extern const basic_rect<f32> screen_bounds;

// Fills a normalised rectangle at once (not batched).
void render_fill_rect(const basic_rect<f32>& r, xColor_tag color);

// The glyph batch, for the markup's inline images and models.
void set_tex_raster(RwRaster* raster);
void tex_render(const basic_rect<f32>& src, const basic_rect<f32>& dst, const basic_rect<f32>& clip, xColor_tag color);
void tex_flush();

// A model instance for an inline model from the 8-entry cache; null when
// the model asset is missing.
xModelInstance* load_model(u32 id);

// Fonts measured and kept (later fonts move down when one is left out).
u32 xfont_active_count();
// Number of fonts start-up looks for.
u32 xfont_default_count();
// Seconds spent between start_render and stop_render since the counter was
// last cleared (each start_render clears it).
f32 xfont_render_time();
// Code-page textures found.
u32 xfont_codepage_count();

// Once a frame after the scene: the work-in-progress notice and watermark.
void xFontPrintTopText();
// The font cost debug mode's per-frame routine.
void debug_mode_fontperf();

// Tests only: the notice's blink timer (seconds into its period).
f32 xFontWIPTimerForTests();
// Tests only: the overlays start afresh.
void xFontResetOverlaysForTests();
// Benchmarks only: the glyph textures come from `lookup` (by asset id)
// instead of the loaded packages; null restores the packages.
void xfont_set_texture_lookup(RwTexture* (*lookup)(u32 id));
// Tests only: forget the fonts, code pages and model cache.
void xfont_reset_for_tests();

#endif
