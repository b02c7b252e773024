#ifndef XSUBTITLES_H
#define XSUBTITLES_H

// Subtitles ('SUBT' assets): timed lines of text drawn in the bottom band
// of the screen under cutscenes and movies. There is no list of active
// subtitles: the cutscene renderer and the movie player call
// xSubTitlesRender every frame with the asset's id and their play time.
//
// Asset layout (big-endian on disc, host order after the package swap):
//   0   xBaseAsset (8 bytes)
//   8   u16 number of lines
//   10  u16 byte count (carried, not read)
//   12  lines of 12 bytes, in time order: f32 start, f32 stop (seconds),
//       u32 offset of the line's text from the start of the string area
//   12 + 12 * lines: the string area, NUL-terminated texts (markup allowed)
// A line is shown while start <= time < stop.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>

struct xSubtitleLine
{
    f32 fStartTime;
    f32 fStopTime;
    u32 uStringOffset;
};
static_assert(sizeof(xSubtitleLine) == 12);

// The head of a 'SUBT' asset; the lines (m_paSubtitleLines, 12 bytes
// each) follow it, then the string area.
struct xSubtitlesAsset
{
    xBaseAsset base;
    u16 m_uAssetNumLines;
    u16 m_uAssetByteCount; // carried, not read
};
static_assert(offsetof(xSubtitlesAsset, m_uAssetNumLines) == 8 && sizeof(xSubtitlesAsset) == 12);

constexpr u32 XSUBTITLES_HEAD_SIZE = sizeof(xSubtitlesAsset);

// Registers the asset's layout with the package reader.
void xSubTitlesRegisterSchemas();

// The read transform of the asset type registry: checks the asset (its
// lines inside it, every text starting inside the string area and ending
// with a NUL inside the asset) and copies it into the active heap. A bad
// asset is reported and refused (null, size 0).
void* xSubTitlesRead(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void xSubTitlesUnloaded(void* data, u32 aid);
// The check of the read, on host-order bytes.
bool xSubTitlesAssetValid(const void* data, u32 size);

// Start-up of the subtitle display: the band height (0.25 of the screen)
// and the glyph size by region.
void xSubTitlesInit();
// The height of the subtitle band, in screen fractions.
void xSubTitlesSetSize(f32 size);
f32 xSubTitlesGetSize();

// Draws the line of an asset due at a play time; true when a line was
// drawn. Nothing is drawn for id 0 or while the subtitle option is off.
bool xSubTitlesRender(u32 subtitlesAssetID, f32 time);

// The index of the line due at `time` in an asset (the search the render
// does, resuming at `key`, which it updates), -1 when none is.
s32 xSubTitlesFindLine(const void* asset, f32 time, u32& key);

// Tests only: assets are found through `lookup` instead of the loaded
// packages (null restores the packages); and the module starts afresh.
void xSubTitlesSetLookupForTests(void* (*lookup)(u32 id));
void xSubTitlesResetForTests();
// Tests only: the glyph size in 640 x 480 units.
f32 xSubTitlesFontWidthForTests();
f32 xSubTitlesFontHeightForTests();

#endif
