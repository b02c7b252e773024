#ifndef ZFXSCREENDECAL_H
#define ZFXSCREENDECAL_H

// Screen decals: textured rectangles over the whole picture in normalised
// screen space for a limited time, fading in and out; up to 8 at once.

#include "xDraw.h"
#include "xTypes.h"

struct RwRaster;

struct zFXScreenDecalConfig
{
    f32 fadeInTime;
    f32 fadeOutTime;
    f32 lifetime;
    xFRect screenSpace; // 0..1 across and down the frame buffer
    u32 textureID;
    RwRaster* raster; // null: the texture of textureID, found at show
    u8 alpha;
};

constexpr s32 k_ZFXSCREENDECALS = 8;

void zFXScreenDecalSceneEnter();
void zFXScreenDecalSceneReset();
void zFXScreenDecalUpdate(f32 dt);
void zFXScreenDecalRender();
// Shows a decal for its lifetime; false (nothing shown) when 8 are shown
// or `config` is null. The configuration must outlive the decal.
bool zFXScreenDecalShow(const zFXScreenDecalConfig* config);

namespace zFXScreenDecal_internal
{
s32 count();
// The alpha decal `i` draws with now.
u8 alpha(s32 i);
f32 timer(s32 i);
} // namespace zFXScreenDecal_internal

#endif
