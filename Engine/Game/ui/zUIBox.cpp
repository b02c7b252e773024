/*
 * Draws a menu panel as a grid of nine textured quads: four corners that keep the border size,
 * four sides and a centre that fill the rest. Setup checks the asset, builds the element in the
 * given memory and hands it to zUI_Init. Reset binds the textures named by the asset, and texture
 * events can rebind them later. Motions change the size, alpha and rotation, from which DoRender
 * works out the grid afresh on each call, passing one cell at a time to RenderPart. The vertex
 * array and render state are shared, so each quad is filled and drawn before the next.
 */
#include "zUIBox.h"

#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iDraw.h"
#include "xDynAsset.h"
#include "xEvent.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zUIImage.h"
#include "zUIMotion.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr u32 k_TypeTexture = 0x52575458; // 'RWTX'

zUIBoxAsset sBlank = {};

// An asset that fails the check is replaced by a zeroed record that keeps the original head. Its
// parts are then all disabled, so the box draws nothing but still exists under its own id.
zUIBoxAsset* Checked(xDynAsset* asset, u32 assetSize)
{
    if (xDynAssetCheck<zUIBoxAsset>(asset, assetSize))
    {
        return reinterpret_cast<zUIBoxAsset*>(asset);
    }
    std::memset(&sBlank, 0, sizeof(sBlank));
    sBlank.ui.head = *asset;
    // Links are stored directly after a record, and nothing follows the blank one, so the count
    // must be zero.
    sBlank.ui.head.base.linkCount = 0;
    return &sBlank;
}

// One vertex array shared by every box, filled and drawn part by part.
RwIm2DVertex sVertices[4];
// Corners are stored upper left, upper right, lower left, lower right; this order zigzags through
// them so that two adjoining triangles cover the quad.
RwImVertexIndex sIndices[4] = {0, 2, 1, 3};

// A repeat count that cannot be drawn (a zero or broken divisor) is 1.
f32 Repeat(f32 length, f32 perUV)
{
    const f32 r = length / perUV;
    return std::isfinite(r) ? r : 1.0f;
}
} // namespace

void zUIBoxRegisterSchema()
{
    // One part is 4 + 4 + 36 + 4 = 48 bytes, so nine take 432 and bring the 80-byte head to 512.
    // Colours are listed as bytes because their memory order matters. These steps must change
    // together with the asset struct.
    static const xPKRSchemaStep part[] = {xPKRS_U32(1), xPKRS_U8(4), xPKRS_U32(9), xPKRS_U8(4), xPKRS_End()};
    static const xPKRSchemaStep box[] = {xPKRS_U32(6),         xPKRS_U8(4),  xPKRS_U32(2),
                                         xPKRS_U8(4),          xPKRS_U32(6), // head to 80
                                         xPKRS_Array(9, part),               // to 512
                                         xPKRS_U32(6),         xPKRS_U8(8),  // to 544
                                         xPKRS_Links(),        xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zUIBoxAsset::type_name()), box);
}

void zUIBox_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zUIBox* ui = new (record) zUIBox();
    zUIBox_Init(ui, Checked(asset, assetSize));
}

void zUIBox_Init(zUIBox* ui, zUIBoxAsset* asset)
{
    zUI_Init(ui, &asset->ui);
}

u32 zUIBox::GetSortKey() const
{
    return asset->head.base.id;
}

void zUIBox::SetTexture(s32 part, u32 id, bool dropPrevious)
{
    if (part < 0 || part >= zUIBoxAsset::PartCount)
    {
        return;
    }
    // An unusable id empties the handle rather than leaving the old picture in place. Id 0 skips
    // this check and goes to Reference.
    if (id != 0 && !zUITextureIdUsable(id))
    {
        textures[part].dereference(true);
        textures[part].m_pTexture = nullptr;
        return;
    }
    textures[part].Reference(id, dropPrevious);
}

void zUIBox::RefreshTextures()
{
    for (s32 i = 0; i < zUIBoxAsset::PartCount; i++)
    {
        SetTexture(i, BoxAsset()->parts[i].image, false);
    }
}

void zUIBox::DoInit()
{
    zUI::DoInit();
    SetLinks(sizeof(zUIBoxAsset));
    curRotation = 0.0f;
}

// Binding again from the asset undoes texture changes made by events since the last reset.
void zUIBox::DoReset()
{
    zUI::DoReset();
    RefreshTextures();
}

// The scene goes: every part's texture is let go of.
void zUIBox::DoExit()
{
    zUI::DoExit();
    for (xTextureHandle& t : textures)
    {
        t.dereference(true);
        t.m_pTexture = nullptr;
    }
}

void zUIBox::DoResetMotion()
{
    zUI::DoResetMotion();
    curRotation = 0.0f;
}

// Rotation is not in the base's State, so the box keeps its own copy and has to clear it in DoInit
// and DoResetMotion.
void zUIBox::DoApplyMotionFrame(const zUIMotionFrame* f)
{
    zUI::DoApplyMotionFrame(f);
    curRotation = f->rotation;
}

void zUIBox::Rebind(s32 part, xBase* widget, u32 widgetID, bool dropPrevious)
{
    // The widget is taken as a texture pointer only when the id's type tag says so; otherwise the
    // id is looked up.
    if (widget != nullptr && xSTAssetTypeTag(widgetID) == k_TypeTexture)
    {
        textures[part].Reference(reinterpret_cast<RwTexture*>(widget));
    }
    else
    {
        SetTexture(part, widgetID, dropPrevious);
    }
}

void zUIBox::DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    if (event != eEventUIChangeTexture)
    {
        zUI::DoHandleEvent(from, event, params, widget, widgetID);
        return;
    }
    // Missing parameters count as 0 and so address all parts. The fraction is cut off: 9.9 names
    // part 9, index 8. The range test is written so that NaN fails it too.
    const f32 p = params ? params[0] : 0.0f;
    // Part numbers 1 to 9 name one part, 0 all of them; anything else
    // (a broken parameter) changes nothing.
    if (!(p >= 0.0f && p < 10.0f))
    {
        return;
    }
    const s32 n = (s32)p;
    if (n == 0)
    {
        for (s32 i = 0; i < zUIBoxAsset::PartCount; i++)
        {
            Rebind(i, widget, widgetID, false);
        }
        return;
    }
    Rebind(n - 1, widget, widgetID, true);
}

void zUIBox::DoRender() const
{
    const zUIBoxAsset* a = BoxAsset();
    // The border scales with the motion: a border of 16 on an asset 200 wide becomes 8 when the
    // current width is 100. A zero asset width or height gives no border instead of a division by
    // zero.
    const f32 bw = a->ui.width != 0.0f ? a->borderWidth * current.width / a->ui.width : 0.0f;
    const f32 bh = a->ui.height != 0.0f ? a->borderHeight * current.height / a->ui.height : 0.0f;
    const f32 x0 = current.x;
    const f32 x3 = x0 + current.width;
    const f32 x1 = x0 + bw;
    const f32 x2 = x3 - bw;
    const f32 y0 = current.y;
    const f32 y3 = y0 + current.height;
    const f32 y1 = y0 + bh;
    const f32 y2 = y3 - bh;
    f32 cx = 0.0f;
    f32 cy = 0.0f;
    if (curRotation != 0.0f)
    {
        // The pivot is the middle of the whole box, not of a part, so the nine quads turn as one
        // piece.
        cx = 0.5f * (x0 + x3);
        cy = 0.5f * (y0 + y3);
    }
    xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
    RwRenderStateSetWrapper(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);

    const f32 r = curRotation;
    RenderPart(zUIBoxAsset::UpperLeft, x0, y0, x1, y1, 1.0f, 1.0f, r, cx, cy);
    RenderPart(zUIBoxAsset::UpperRight, x2, y0, x3, y1, 1.0f, 1.0f, r, cx, cy);
    RenderPart(zUIBoxAsset::LowerLeft, x0, y2, x1, y3, 1.0f, 1.0f, r, cx, cy);
    RenderPart(zUIBoxAsset::LowerRight, x2, y2, x3, y3, 1.0f, 1.0f, r, cx, cy);

    const bool stretch = a->stretchUVsOnMotionScale != 0;
    // Measuring by the asset's size keeps the repeat count fixed, so the texture stretches with
    // the motion; measuring by the current size changes the count instead. With width 200, border
    // 16 and 42 units per repeat, W is 168, or 4 repeats. Shrunk to 100, the current size gives
    // 84, or 2, while stretching still gives 4.
    const f32 L = stretch ? a->ui.height - 2.0f * a->borderHeight : y2 - y1;
    const f32 W = stretch ? a->ui.width - 2.0f * a->borderWidth : x2 - x1;
    const f32 vSide = a->scaleVSide ? Repeat(L, a->heightPerUV) : 1.0f;
    RenderPart(zUIBoxAsset::LeftSide, x0, y1, x1, y2, 1.0f, vSide, r, cx, cy);
    RenderPart(zUIBoxAsset::RightSide, x2, y1, x3, y2, 1.0f, vSide, r, cx, cy);
    const f32 hSide = a->scaleHSide ? Repeat(W, a->widthPerUV) : 1.0f;
    RenderPart(zUIBoxAsset::TopSide, x1, y0, x2, y1, hSide, 1.0f, r, cx, cy);
    RenderPart(zUIBoxAsset::BottomSide, x1, y2, x2, y3, hSide, 1.0f, r, cx, cy);
    f32 cu = 1.0f;
    f32 cv = 1.0f;
    if (a->scaleCenter)
    {
        cu = Repeat(W, a->centerWidthPerUV);
        cv = Repeat(L, a->centerHeightPerUV);
    }
    RenderPart(zUIBoxAsset::Center, x1, y1, x2, y2, cu, cv, r, cx, cy);
}

void zUIBox::RenderPart(s32 index, f32 x0, f32 y0, f32 x1, f32 y1, f32 uScale, f32 vScale, f32 rotation, f32 cx,
                        f32 cy) const
{
    const zUIBoxAsset::Part& part = BoxAsset()->parts[index];
    if (!part.enabled)
    {
        return;
    }
    f32 px[4] = {x0, x1, x0, x1};
    f32 py[4] = {y0, y0, y1, y1};
    if (rotation != 0.0f)
    {
        // Turning happens in UI units, before the scaling to the frame buffer, so unequal
        // horizontal and vertical scales cannot skew the angle calculation.
        const f32 r = zUIQuadTurn(rotation);
        for (s32 i = 0; i < 4; i++)
        {
            zUIQuadRotate(px[i], py[i], cx, cy, r);
        }
    }
    // A quarter turn lays the texture on its side, so the repeats meant for the horizontal run
    // along v, and the reverse.
    if (part.rotation == 90 || part.rotation == 270)
    {
        const f32 t = uScale;
        uScale = vScale;
        vScale = t;
    }
    RwTexture* tex = textures[index].GetTexture();
    RwRaster* raster = tex ? RwTextureGetRaster(tex) : nullptr;
    if (raster == nullptr)
    {
        return;
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    // Repeating needs wrapping; a single copy is clamped so that filtering does not bring in
    // texels from the opposite edge. This must follow the swap above.
    RwRenderStateSetWrapper(rwRENDERSTATETEXTUREADDRESSU,
                            uScale == 1.0f ? rwTEXTUREADDRESSCLAMP : rwTEXTUREADDRESSWRAP);
    RwRenderStateSetWrapper(rwRENDERSTATETEXTUREADDRESSV,
                            vScale == 1.0f ? rwTEXTUREADDRESSCLAMP : rwTEXTUREADDRESSWRAP);
    const f32 z = zUIQuadDepth();
    // Reads eight floats in a row from u1, so the u and v pairs must stay adjacent and in the
    // corner order of px and py.
    const f32* uv = &part.u1;
    for (s32 i = 0; i < 4; i++)
    {
        RwIm2DVertex& o = sVertices[i];
        o.x = px[i] * (f32)FB_XRES / 640.0f;
        o.y = py[i] * (f32)FB_YRES / 480.0f;
        o.z = z;
        o.u = uv[2 * i] * uScale;
        o.v = uv[2 * i + 1] * vScale;
        o.r = part.color.r;
        o.g = part.color.g;
        o.b = part.color.b;
        // Alpha comes from the element, so a motion's fade reaches every part drawn, while red,
        // green and blue are the part's own.
        o.a = current.color.a;
    }
    if (!BoxAsset()->forceAlphaWrite)
    {
        zUIQuadDraw(sVertices, 4, sIndices, 4, raster);
        return;
    }
    s32 src = rwBLENDSRCALPHA;
    s32 dst = rwBLENDINVSRCALPHA;
    // The blend modes and mask are saved here and put back after the three draws, because DoRender
    // sets blending once for all nine parts.
    xRenderStateBlendModesGet(&src, &dst);
    const u32 mask = iDrawGetFBMSK();
    iDrawSetFBMSK(0xFF000000u, 0xFFFFFFFFu, false);
    zUIQuadDraw(sVertices, 4, sIndices, 4, raster);
    iDrawSetFBMSK(0x00FFFFFFu, 0xFFFFFFFFu, false);
    zUIQuadDraw(sVertices, 4, sIndices, 4, raster);
    xRenderStateBlendModesSet(rwBLENDINVSRCALPHA, rwBLENDZERO);
    zUIQuadDraw(sVertices, 4, sIndices, 4, raster);
    iDrawSetFBMSK(mask, 0xFFFFFFFFu, false);
    xRenderStateBlendModesSet(src, dst);
}
