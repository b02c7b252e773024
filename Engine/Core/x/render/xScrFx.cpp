#include "xScrFx.h"

#include "RwIm2D.h"
#include "xSettings.h"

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

namespace
{
f32 sFadeSeconds = 0.0f;
} // namespace

void xScrFxInit()
{
}

void xScrFxReset()
{
    sFadeSeconds = 0.0f;
}

void xScrFxUpdate(RwCamera*, f32)
{
}

void xScrFxFade(const xColor_tag&, const xColor_tag&, f32 seconds, s32)
{
    sFadeSeconds = seconds;
}

f32 xScrFxFadeSeconds()
{
    return sFadeSeconds;
}

void xScrFX_PulseGlaresReset()
{
}

void xScrFXGlareRender(const xMat4x3&)
{
}

void xScrFX_PulseGlaresRender(const xMat4x3&)
{
}

void xScrFXFullScreenGlareRender()
{
}

void xScrFxRender(RwCamera*)
{
}

void xScrFxLensFlare_SceneEnter()
{
}

void xScrFxLensFlare_SceneExit()
{
}

void xScrFxLensFlare_Render(RwCamera*)
{
}

void xScrFxLetterboxReset()
{
}

void xScrFxRenderLetterBox(RwCamera*)
{
}

void xScrFxDrawScreenSizeRectangle()
{
    // One opaque black quad over the frame buffer; the caller's render
    // states (blending, depth) decide what it does to the frame.
    const f32 w = (f32)FB_XRES;
    const f32 h = (f32)FB_YRES;
    const f32 corners[4][2] = {{0.0f, 0.0f}, {w, 0.0f}, {0.0f, h}, {w, h}};
    RwIm2DVertex v[4] = {};
    for (s32 i = 0; i < 4; i++)
    {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        v[i].z = RwIm2DGetNearScreenZ();
        v[i].a = 255;
    }
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
}
