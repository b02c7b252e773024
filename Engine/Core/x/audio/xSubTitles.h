#ifndef XSUBTITLES_H
#define XSUBTITLES_H

// Subtitle assets ('SUBT'): read transform and unload callback of the
// asset type registry. The asset is used in place; its string offsets are
// checked where they are used.

#include "xTypes.h"

void* xSubTitlesRead(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void xSubTitlesUnloaded(void* data, u32 aid);

// Start-up of the subtitle display, and its text size in screen percent.
void xSubTitlesInit();
void xSubTitlesSetSize(f32 size);

f32 xSubTitlesGetSize();
// Draws the subtitle line of an asset due at a play time; true when a line
// was drawn. The subtitle player is not built yet: nothing is drawn.
bool xSubTitlesRender(u32 subtitlesAssetID, f32 time);

#endif
