/*
 * Draws a row of checkpoint icons in place of the element's own picture. Reset looks up the icon
 * texture, and on each draw PreRender sets the render states, has BuildQuads write the icons
 * straight into the shared quad buffer, and flushes it. The totals are read afresh from the
 * scene's checkpoint counts each time, so nothing has to be notified when one is hit.
 */
#include "zUICustomCheckpoints.h"

#include "RwRenderState.h"
#include "xDebugTweak.h"
#include "xRenderBuffer.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xstransvc.h"
#include "RwTexture.h"
#include "zRenderState.h"
#include "zUI.h"
#include "zUIQuorvalians.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr u32 k_TypeTexture = 0x52575458; // 'RWTX'
} // namespace

void zUICustomCheckpoints::Reset()
{
    const u32 id = ui != nullptr && ui->asset != nullptr ? ui->asset->customWidget : 0;
    // Only a texture asset is an icon: any other asset is left alone.
    texture = id != 0 && xSTAssetTypeTag(id) == k_TypeTexture ? static_cast<RwTexture*>(xSTFindAsset(id)) : nullptr;
}

// Element positions are in a 640 by 480 space and are scaled to the frame buffer here. The caller
// must supply room for four vertices per quad, up to maxQuads.
u32 zUICustomCheckpoints::BuildQuads(rwGameCube2DVertex* out, u32 maxQuads) const
{
    const u32 total = zUIQuorvaliansGetSceneCheckPointTotal();
    if (ui == nullptr || total == 0)
    {
        return 0;
    }
    const u32 hit = zUIQuorvaliansGetSceneCheckPointHit();
    const zUI::State& s = ui->current;
    const f32 sx = (f32)FB_XRES / 640.0f;
    const f32 sy = (f32)FB_YRES / 480.0f;
    // The slot width is fixed at an eighth, whatever the total, so three checkpoints fill only the
    // first three slots. With a width of 160, a slot is 20 units, the icon takes 15 and 5 remain
    // as the gap.
    const f32 w = s.width / 8.0f;
    const f32 z = RwIm2DGetNearScreenZ();
    const u32 n = std::min({total, MAX_ICONS, maxQuads});
    for (u32 i = 0; i < n; i++)
    {
        const bool isHit = i < hit;
        const f32 left = (s.x + (f32)i * w) * sx;
        const f32 right = left + 0.75f * w * sx;
        // For a height of 50, an icon not yet hit starts 30 units down and is 20 tall.
        const f32 top = (s.y + (isHit ? 0.0f : 0.6f * s.height)) * sy;
        const f32 bottom = (s.y + s.height) * sy;
        const f32 v0 = isHit ? 1.0f : 0.75f;
        const f32 px[4] = {left, right, right, left};
        const f32 py[4] = {top, top, bottom, bottom};
        const f32 pu[4] = {0.0f, 1.0f, 1.0f, 0.0f};
        const f32 pv[4] = {v0, v0, 1.0f, 1.0f};
        for (u32 k = 0; k < 4; k++)
        {
            rwGameCube2DVertex& v = out[i * 4 + k];
            v.x = px[k];
            v.y = py[k];
            v.z = z;
            v.r = s.color.r;
            v.g = s.color.g;
            v.b = s.color.b;
            v.a = s.color.a;
            v.u = pu[k];
            v.v = pv[k];
        }
    }
    return n;
}

bool zUICustomCheckpoints::PreRender() const
{
    if (zUIQuorvaliansGetSceneCheckPointTotal() == 0 || gQuadBuffer == nullptr)
    {
        return false;
    }
    zRenderState(eRenderStateDefault);
    // Without a texture the raster is null and the quads are drawn in plain colour.
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture != nullptr ? RwTextureGetRaster(texture) : nullptr);
    RwRenderStateSetWrapper(rwRENDERSTATEFOGENABLE, 0);
    xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 1, 0);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
    RwRenderStateSetWrapper(rwRENDERSTATETEXTUREADDRESSU, rwTEXTUREADDRESSWRAP);
    RwRenderStateSetWrapper(rwRENDERSTATETEXTUREADDRESSV, rwTEXTUREADDRESSWRAP);
    // The states above were set directly, so they are marked dirty for the zRenderState layer.
    zRenderStateSetDirty(RS_TEXTUREADDRESS | RS_FOG | RS_VERTEXALPHA | RS_SRCBLEND | RS_DESTBLEND | RS_SHADEMODE |
                         RS_ZWRITE | RS_ZTEST);

    // Counts whole quads only: with 10 vertices free, 2 icons fit and the rest are left out of
    // this draw. This bound also keeps vertsUsed from passing vertsMax below.
    const u32 room = (u32)(gQuadBuffer->vertsMax - gQuadBuffer->vertsUsed) / 4;
    const u32 n = BuildQuads(gQuadBuffer->vertArray + gQuadBuffer->vertsUsed, room);
    gQuadBuffer->vertsUsed = (u16)(gQuadBuffer->vertsUsed + n * 4);
    gQuadBuffer->Flush();
    return false;
}

void zUICustomCheckpoints::AddTweaks(const char* path)
{
#ifdef X_DEBUG
    char name[160];
    std::snprintf(name, sizeof(name), "%s|Hit Checkpoints", path ? path : "");
    // The tweak points at the live counter, so changing it alters the row on the next draw.
    xDebugAddTweak(name, zUIQuorvaliansSceneCheckPointHitRef(), 0u, 100u, nullptr, nullptr, 0);
    std::snprintf(name, sizeof(name), "%s|Total Checkpoints", path ? path : "");
    xDebugAddTweak(name, zUIQuorvaliansSceneCheckPointTotalRef(), 0u, 100u, nullptr, nullptr, 0);
#else
    (void)path;
#endif
}
