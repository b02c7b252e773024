#ifndef XSCRFX_H
#define XSCRFX_H

// Screen effects. So far only the letterbox bars' size and alpha, which the
// configuration file sets.

#include "xTypes.h"

// Size in lines of a 480-line screen; kept scaled to the frame buffer.
void xScrFxLetterBoxSetSize(f32 size);
void xScrFxLetterBoxSetAlpha(u8 alpha);
// The bar size as a fraction of the screen height.
f32 xScrFxLetterBoxGetSizeInScreenPercent();

struct RwCamera;
struct xColor_tag;
// Start-up, reset at scene set-up, and the frame's update with the camera.
void xScrFxInit();
void xScrFxReset();
void xScrFxUpdate(RwCamera* camera, f32 dt);
// Fades the screen from one colour to another over `seconds`; `hold` keeps
// the end colour. Drawing the fade comes with the screen effects; until
// then only the request is kept.
void xScrFxFade(const xColor_tag& from, const xColor_tag& to, f32 seconds, s32 hold);
// Seconds of the last requested fade (0 after a reset).
f32 xScrFxFadeSeconds();

struct xMat4x3;

void xScrFX_PulseGlaresReset();

void xScrFXGlareRender(const xMat4x3& camera);

void xScrFX_PulseGlaresRender(const xMat4x3& camera);

void xScrFXFullScreenGlareRender();

void xScrFxRender(RwCamera* camera);

void xScrFxLensFlare_SceneEnter();

void xScrFxLensFlare_SceneExit();

void xScrFxLensFlare_Render(RwCamera* camera);

void xScrFxLetterboxReset();

void xScrFxRenderLetterBox(RwCamera* camera);

void xScrFxDrawScreenSizeRectangle();

#endif
