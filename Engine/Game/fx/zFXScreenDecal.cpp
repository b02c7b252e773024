/*
 * Shows timed screen decals as textured quads that fade in and out. zFXScreenDecalShow fills the
 * next entry of a packed array, the update counts its timer down and removes it at zero, and the
 * render pass works out its alpha from the time left. The configuration is kept by pointer, so it
 * must outlive its decal.
 */
#include "zFXScreenDecal.h"

#include "RwIm2D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xString.h"
#include "xstransvc.h"

#include <cmath>

namespace
{
struct Decal
{
    const zFXScreenDecalConfig* config;
    RwRaster* raster;
    f32 timer;
};
Decal decals[k_ZFXSCREENDECALS];
s32 decalCount = 0;

constexpr f32 kScreenW = 640.0f;
constexpr f32 kScreenH = 480.0f;

// The timer runs down from lifetime, so fading in happens at its high end. With lifetime 5, both
// fades 1 and alpha 200, a timer of 4.5 gives 100 and one of 0.25 gives 50. Near-zero fade times
// are skipped to avoid the division.
u8 AlphaOf(const Decal& d)
{
    const zFXScreenDecalConfig& c = *d.config;
    u32 a = c.alpha;
    if (d.timer >= c.lifetime - c.fadeInTime && std::fabs(c.fadeInTime) > 1e-5f)
    {
        a = u32(f32(a) * (1.0f + (c.lifetime - c.fadeInTime - d.timer) / c.fadeInTime));
    }
    else if (d.timer <= c.fadeOutTime && std::fabs(c.fadeOutTime) > 1e-5f)
    {
        a = u32(f32(a) * d.timer / c.fadeOutTime);
    }
    return u8(a > 255 ? 255 : a);
}
} // namespace

void zFXScreenDecalSceneEnter()
{
    decalCount = 0;
}

void zFXScreenDecalSceneReset()
{
    decalCount = 0;
}

void zFXScreenDecalUpdate(f32 dt)
{
    s32 i = 0;
    while (i < decalCount)
    {
        decals[i].timer -= dt;
        if (decals[i].timer <= 0.0f)
        {
            decalCount--;
            decals[i] = decals[decalCount];
            continue; // the moved one is aged in this pass too
        }
        i++;
    }
}

void zFXScreenDecalRender()
{
    for (s32 i = 0; i < decalCount; i++)
    {
        const Decal& d = decals[i];
        const xFRect& r = d.config->screenSpace;
        const u8 a = AlphaOf(d);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, d.raster);
        // screenSpace holds fractions of the screen: x = 0.25 lands at 160.
        const f32 x0 = r.x * kScreenW, y0 = r.y * kScreenH;
        const f32 x1 = (r.x + r.w) * kScreenW, y1 = (r.y + r.h) * kScreenH;
        const f32 z = RwIm2DGetNearScreenZ();
        RwIm2DVertex v[4] = {{x0, y0, z, 255, 255, 255, a, 0.0f, 0.0f},
                             {x0, y1, z, 255, 255, 255, a, 0.0f, 1.0f},
                             {x1, y0, z, 255, 255, 255, a, 1.0f, 0.0f},
                             {x1, y1, z, 255, 255, 255, a, 1.0f, 1.0f}};
        RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    }
}

bool zFXScreenDecalShow(const zFXScreenDecalConfig* config)
{
    if (config == nullptr || decalCount >= k_ZFXSCREENDECALS)
    {
        return false;
    }
    Decal& d = decals[decalCount++];
    d.config = config;
    d.timer = config->lifetime;
    d.raster = config->raster;
    // The configuration's own raster goes first. If the texture isn't found, the decal still takes
    // its entry, with a null raster.
    if (d.raster == nullptr && config->textureID != 0)
    {
        const RwTexture* t = static_cast<const RwTexture*>(xSTFindAssetOfType(config->textureID, xFourCC("RWTX")));
        d.raster = t != nullptr ? t->raster : nullptr;
    }
    return true;
}

s32 zFXScreenDecal_internal::count()
{
    return decalCount;
}

u8 zFXScreenDecal_internal::alpha(s32 i)
{
    return i >= 0 && i < decalCount ? AlphaOf(decals[i]) : 0;
}

f32 zFXScreenDecal_internal::timer(s32 i)
{
    return i >= 0 && i < decalCount ? decals[i].timer : 0.0f;
}
