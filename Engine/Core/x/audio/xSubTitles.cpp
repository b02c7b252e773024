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
