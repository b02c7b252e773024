#include "xSubTitles.h"

// Nothing is set up yet for the subtitle player: the asset stays as it was
// loaded, at its place in the layer.
void* xSubTitlesRead(void*, u32, void* data, u32 size, u32* outsize)
{
    if (outsize)
    {
        *outsize = data ? size : 0u;
    }
    return data;
}

void xSubTitlesUnloaded(void*, u32) {}

namespace
{
f32 sSubTitleSize = 0.0f;
} // namespace

void xSubTitlesInit()
{
}

void xSubTitlesSetSize(f32 size)
{
    sSubTitleSize = size;
}

f32 xSubTitlesGetSize()
{
    return sSubTitleSize;
}

bool xSubTitlesRender(u32, f32)
{
    return false;
}
