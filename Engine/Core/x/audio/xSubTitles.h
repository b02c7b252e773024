#ifndef XSUBTITLES_H
#define XSUBTITLES_H

// Subtitle assets ('SUBT'): read transform and unload callback of the
// asset type registry. The asset is used in place; its string offsets are
// checked where they are used.

#include "xTypes.h"

void* xSubTitlesRead(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
void xSubTitlesUnloaded(void* data, u32 aid);

#endif
