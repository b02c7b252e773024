#ifndef ISCRFX_H
#define ISCRFX_H

// Console part of the screen effects: the bracket around the 2-D screen
// effects, the lens flares' occlusion measurement through the pixel
// counters and their platform render, the camera hooks and the motion-blur
// overlay.

#include "RwIm2D.h"
#include "RwTypes.h"
#include "xTypes.h"

struct RwCamera;
struct RwFrame;
struct RwRaster;
struct RwTexture;
struct iScrFxLensFlare;

void iScrFxInit();
// No texture raster for the screen effects that follow.
void iScrFxBegin();
void iScrFxEnd();

typedef void (*iScrFxLensFlareRenderFn)(RwRaster* raster, RwFrame* frame, u8 visibility, void* flare);

void iScrFxLensFlare_Reset();
// Measures the flare's visibility and, when it shows, draws it additively
// through `render`. The camera's update is in progress again on return.
void iScrFxLensFlare_Render(RwCamera* camera, iScrFxLensFlare* flare, iScrFxLensFlareRenderFn render);
// How much of a FLARE_SIZE-wide rectangle at the frame's position passes
// the depth test, 0 to 255.
s32 DetermineFlareOcclusion(RwCamera* camera, RwTexture* texture, RwFrame* frame);
void RenderRect(RwRect* rect);
void RenderRect(RwRect* rect, f32 z);

// Camera hooks of the platform camera layer.
void iScrFxCameraCreated(RwCamera* camera);
s32 iScrFxCameraDestroyed(RwCamera* camera);
void iScrFxCameraEndScene(RwCamera* camera);

// Motion blur: switched by the player's slow motion. Opening it makes no
// front buffer and nothing makes one later, so it never draws.
void iCameraMotionBlurActivate(u32 on);
s32 iScrFxMotionBlurOpen(RwCamera* camera);
void iScrFxMotionBlurRender(RwCamera* camera, u32 alpha);
void iCameraOverlayRender(RwCamera* camera, RwRaster* raster, RwRGBA colour);

#endif
