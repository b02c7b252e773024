#include "xScrFx.h"

#include "zMain.h"

namespace
{
f32 sLetterBoxSize = 0.0f;
u8 sLetterBoxAlpha = 255;
} // namespace

void xScrFxLetterBoxSetSize(f32 size)
{
    sLetterBoxSize = size / 480.0f * (f32)FB_YRES;
}

void xScrFxLetterBoxSetAlpha(u8 alpha)
{
    sLetterBoxAlpha = alpha;
    (void)sLetterBoxAlpha; // read by the letterbox drawing once it exists
}

f32 xScrFxLetterBoxGetSizeInScreenPercent()
{
    return FB_YRES ? sLetterBoxSize / (f32)FB_YRES : 0.0f;
}
