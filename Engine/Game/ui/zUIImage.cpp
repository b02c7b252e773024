/*
 * Turns an image asset into one textured quad on the screen, with motions changing its rotation
 * and texture offsets. The asset supplies the picture, corner coordinates, colours and flags,
 * while the element keeps the live state in currentImage, the texture handle and currentID. The
 * texture functions compare a request with currentID to skip repeats, so the handle and the id
 * have to change together. A reset binds the asset's picture, events replace it, and DoRender
 * combines the result into four vertices. The drawing goes through a hook when one is set.
 */
#include "zUIImage.h"

#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iMath.h"
#include "xDebug.h"
#include "xDynAsset.h"
#include "xEvent.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zUIMgr.h"
#include "zUIMotion.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr u32 k_TypeMovie = 0x42494E4B;   // 'BINK'
constexpr u32 k_TypeTexture = 0x52575458; // 'RWTX'

zUIQuadHook sHook = nullptr;

// The element an asset too short or of another version makes: nothing
// shows and nothing is linked.
zUIImageAsset sBlank = {};

// Returns the asset itself when the check passes, otherwise the one static blank. Callers
// therefore get a readable zUIImageAsset even when the record is shorter than 144 bytes.
zUIImageAsset* Checked(xDynAsset* asset, u32 assetSize)
{
    if (xDynAssetCheck<zUIImageAsset>(asset, assetSize))
    {
        return reinterpret_cast<zUIImageAsset*>(asset);
    }
    std::memset(&sBlank, 0, sizeof(sBlank));
    // The blank takes over the rejected asset's head except for the link count: no link records
    // follow sBlank in memory, so a count above 0 would lead to reads beyond it.
    sBlank.ui.head = *asset;
    sBlank.ui.head.base.linkCount = 0;
    return &sBlank;
}

s32 Addressing(u8 mode)
{
    switch (mode)
    {
    case 1:
        return rwTEXTUREADDRESSCLAMP;
    case 2:
        return rwTEXTUREADDRESSMIRROR;
    default:
        return rwTEXTUREADDRESSWRAP;
    }
}

// A scroll offset brought into 0 to 1 by its integer part.
f32 Wrap(f32 o)
{
    // The range test comes before the cast to s32, which is undefined for values that do not fit.
    // A NaN, an infinity or a huge offset becomes 0.
    if (!std::isfinite(o) || std::fabs(o) > 1.0e9f)
    {
        return 0.0f;
    }
    const f32 t = (f32)(s32)o;
    if (o >= 1.0f)
    {
        return o - t;
    }
    if (o < 0.0f)
    {
        // The cast cuts toward zero, so t is 0 or negative here: -0.25 gives 0.75, and -1.25 gives
        // -1.25 + 1 + 1 = 0.75. A negative whole number comes out as 1, not 0.
        return o + 1.0f - t;
    }
    return o;
}

// Scales one colour byte by another, with 255 standing for 1 and the fraction dropped: 255 leaves
// the other value as it is, and 128 by 128 gives 16384 / 255 = 64.
u8 Mul(u8 a, u8 b)
{
    return (u8)(((u32)a * (u32)b) / 255u);
}
} // namespace

// ---- quads shared by images and boxes ---------------------------------------------

f32 zUIQuadTurn(f32 a)
{
    if (!std::isfinite(a) || std::fabs(a) > 1.0e9f)
    {
        a = 0.0f;
    }
    // Whole turns are removed first. 450 loses one turn and becomes 90, which returns 270 degrees,
    // about 4.712 radians. -90 is lifted to 270 and returns 90 degrees, about 1.571. Zero takes
    // the second branch, becomes 360 and returns 0.
    const s32 turns = (s32)a / 360;
    if (a > 0.0f)
    {
        a -= 360.0f * (f32)turns;
    }
    else
    {
        a += 360.0f - 360.0f * (f32)turns;
    }
    return (360.0f - a) * 0.0174533f;
}

void zUIQuadRotate(f32& x, f32& y, f32 cx, f32 cy, f32 r)
{
    // Both distances are taken before x is overwritten, since the new y needs the old x. Screen y
    // grows downward, so with zUIQuadTurn's result for 90 degrees (cosine 0, sine -1) a corner
    // right of the centre lands below it, a clockwise turn.
    const f32 dx = x - cx;
    const f32 dy = y - cy;
    const f32 c = icos(r);
    const f32 s = isin(r);
    x = cx + dx * c + dy * s;
    y = cy - dx * s + dy * c;
}

f32 zUIQuadDepth()
{
    f32 z = RwIm2DGetNearScreenZ();
    if (std::fabs(z) <= 0.00001f)
    {
        // A depth too close to 0 is pushed out to 0.00001 with its sign kept; an exact 0 goes to
        // the positive side.
        z = z >= 0.0f ? 0.00001f : -0.00001f;
    }
    return z;
}

void zUIQuadSetHookForTests(zUIQuadHook draw)
{
    sHook = draw;
}

void zUIQuadDraw(RwIm2DVertex* v, s32 count, RwImVertexIndex* idx, s32 icount, RwRaster* raster)
{
    // With a hook set, nothing reaches the renderer. The raster is passed to the hook only: for
    // real drawing the caller must already have set it as the texture render state, as DoRender
    // does.
    if (sHook)
    {
        sHook(v, count, idx, icount, raster);
        return;
    }
    if (idx)
    {
        RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRISTRIP, v, count, idx, icount);
    }
    else
    {
        RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, count);
    }
}

bool zUITextureIdUsable(u32 id)
{
    const u32 tag = xSTAssetTypeTag(id);
    return tag == 0 || tag == k_TypeTexture;
}

// ---- the element ---------------------------------------------------------------

void zUIImageRegisterSchema()
{
    // Has to stay in step with zUIImageAsset. In the second row the ten words are image, eight
    // coordinates and rotation (80 to 120), followed by the flags, the two address modes, four
    // colours as single bytes and the last four bytes.
    static const xPKRSchemaStep image[] = {
        xPKRS_U32(6),  xPKRS_U8(4),  xPKRS_U32(2), xPKRS_U8(4),  xPKRS_U32(6), // head to 80
        xPKRS_U32(10), xPKRS_U16(1), xPKRS_U8(2),  xPKRS_U8(16), xPKRS_U8(4),  // to 144
        xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zUIImageAsset::type_name()), image);
}

void zUIImage_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    // The element is constructed in place, so the caller's record must be large enough and aligned
    // for a zUIImage.
    zUIImage* ui = new (record) zUIImage();
    zUIImage_Init(ui, Checked(asset, assetSize));
}

void zUIImage_Init(zUIImage* ui, zUIImageAsset* asset)
{
    zUI_Init(ui, &asset->ui);
}

// Taken from the asset and not from currentID, so a picture changed by an event leaves the sort
// key alone.
u32 zUIImage::GetSortKey() const
{
    return ImageAsset()->image;
}

bool zUIImage::Blends() const
{
    return (ImageAsset()->iflags & k_ZUIIMAGE_FLAG_BLEND) != 0;
}

// Without a mapping the pointer is to u1 inside the asset and readers run on through v4, so those
// eight fields must stay adjacent and in this order.
const f32* zUIImage::UVs() const
{
    return mapping ? mapping->uv : &ImageAsset()->u1;
}

bool zUIImage::MovieOpen()
{
    if (texture.IsMoviePlaying() && texture.m_pMovie->pMovie != nullptr)
    {
        return true;
    }
    // A node whose movie did not open is let go of.
    if (texture.IsMoviePlaying())
    {
        texture.StopMovie();
    }
    return false;
}

void zUIImage::SetTexture(u32 id, bool dropPrevious)
{
    // This test has to come before the comparison with currentID: DoReset sets currentID to 0
    // while the handle may still hold a texture, and an id of 0 must then release it.
    if (id == 0)
    {
        texture.dereference(true);
        texture.m_pTexture = nullptr;
        currentID = 0;
        return;
    }
    if (id == currentID)
    {
        return;
    }
    if (xSTAssetTypeTag(id) == k_TypeMovie)
    {
        texture.PlayMovie(id, true, 0, 0, 0);
        // A movie that could not start (the scene's movies are not open
        // yet) is not remembered, so a later request starts it.
        currentID = MovieOpen() ? id : 0;
        return;
    }
    if (!zUITextureIdUsable(id))
    {
        texture.dereference(true);
        texture.m_pTexture = nullptr;
        // The refused id is remembered, so asking for it again ends at the comparison above and
        // the element stays empty.
        currentID = id;
        return;
    }
    texture.Reference(id, dropPrevious);
    currentID = id;
}

void zUIImage::PlayMovie(u32 id, bool loop, bool freeze, u32 startFrame, u32 endFrame)
{
    // Only the id is compared: a request for the movie already held changes neither its looping
    // nor its frame range and does not restart it. StopMovie or a reset clears currentID, after
    // which the same id starts again.
    if (id == currentID)
    {
        return;
    }
    texture.PlayMovie(id, loop, freeze ? 1u : 0u, startFrame, endFrame);
    currentID = MovieOpen() ? id : 0;
}

void zUIImage::StopMovie()
{
    texture.StopMovie();
    currentID = 0;
}

void zUIImageStopMovie(u32 id)
{
    xBase* b = zSceneFindObject(id);
    if (b != nullptr && b->baseType == eBaseTypeUIImage)
    {
        static_cast<zUIImage*>(b)->StopMovie();
    }
}

void zUIImage::Invisible()
{
    // Only a movie is released on hiding; a plain texture stays bound. With currentID back at 0, a
    // later request for the same movie is not skipped as a repeat.
    if (texture.IsMoviePlaying())
    {
        texture.dereference(true);
        texture.m_pTexture = nullptr;
        currentID = 0;
    }
    zUI::Invisible();
}

void zUIImage::DoInit()
{
    zUI::DoInit();
    SetLinks(sizeof(zUIImageAsset));
}

void zUIImage::DoReset()
{
    zUI::DoReset();
    // Clearing the id first makes SetTexture bind the asset's picture again even if it is the one
    // already held.
    currentID = 0;
    SetTexture(ImageAsset()->image, false);
}

// The scene goes: its texture (or movie) is let go of, so the texture
// manager's count of holders stays true for the next scene.
void zUIImage::DoExit()
{
    zUI::DoExit();
    texture.dereference(true);
    texture.m_pTexture = nullptr;
    currentID = 0;
}

void zUIImage::DoResetMotion()
{
    zUI::DoResetMotion();
    currentImage.rotation = ImageAsset()->rotation;
    currentImage.offsetU = 0.0f;
    currentImage.offsetV = 0.0f;
}

void zUIImage::DoInitMotion()
{
    zUI::DoInitMotion();
    // Motion frames are added to this snapshot and not to the previous frame's result, so errors
    // do not build up.
    startMovementImage = currentImage;
}

void zUIImage::DoApplyMotionFrame(const zUIMotionFrame* f)
{
    zUI::DoApplyMotionFrame(f);
    const zUIImageAsset* a = ImageAsset();
    currentImage.rotation = startMovementImage.rotation + f->rotation;
    currentImage.offsetU = startMovementImage.offsetU + f->offsetU;
    // A start of 0.75 plus a frame offset of 0.5 gives 1.25, stored as 0.25, which looks the same
    // on a repeating texture. With clamping 1.25 has to stay: it shows the edge, while 0.25 would
    // show the inside.
    if (a->addressModeU != 1)
    {
        currentImage.offsetU = Wrap(currentImage.offsetU);
    }
    currentImage.offsetV = startMovementImage.offsetV + f->offsetV;
    if (a->addressModeV != 1)
    {
        currentImage.offsetV = Wrap(currentImage.offsetV);
    }
}

void zUIImage::SetMapping(const f32* p)
{
    const zUIImageAsset* a = ImageAsset();
    // One record per asset: an element of the same asset that has one
    // already shares it.
    zUIImageMapping* m = mapping;
    const u32 n = zUIMgrElementCount();
    for (u32 i = 0; m == nullptr && i < n; i++)
    {
        zUI* e = zUIMgrElement(i);
        if (e && e->baseType == eBaseTypeUIImage && e->asset == asset)
        {
            m = static_cast<zUIImage*>(e)->mapping;
        }
    }
    if (m == nullptr)
    {
        // Later mappings overwrite the shared record in place, so repeated events do not use up
        // more static memory. If the allocation fails, the coordinates in use stay as they are.
        m = static_cast<zUIImageMapping*>(zUIAllocStaticMemory(sizeof(zUIImageMapping)));
        if (m == nullptr)
        {
            return;
        }
        m->asset = a;
    }
    // The four values are left, top, right and bottom. For example 0, 0, 0.5, 1 gives the corners
    // (0, 0), (0.5, 0), (0, 1) and (0.5, 1), the left half of the picture.
    const f32 uv[8] = {p[0], p[1], p[2], p[1], p[0], p[3], p[2], p[3]};
    std::memcpy(m->uv, uv, sizeof(uv));
    mapping = m;
    for (u32 i = 0; i < n; i++)
    {
        zUI* e = zUIMgrElement(i);
        if (e && e->baseType == eBaseTypeUIImage && e->asset == asset)
        {
            static_cast<zUIImage*>(e)->mapping = m;
        }
    }
}

void zUIImage::DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    static const f32 none[4] = {};
    const f32* p = params ? params : none;
    switch (event)
    {
    case eEventUIChangeTexture:
        // Here widget carries the texture itself behind an xBase pointer, and the type tag of
        // widgetID is what tells this case apart. Otherwise widgetID is looked up, which also lets
        // this event start a movie.
        if (widget != nullptr && xSTAssetTypeTag(widgetID) == k_TypeTexture)
        {
            texture.Reference(reinterpret_cast<RwTexture*>(widget));
            currentID = widgetID;
        }
        else
        {
            SetTexture(widgetID, p[0] != 0.0f);
        }
        return;
    case eEventPlayMovie:
        // The frames pass through s32 because converting a negative float straight to unsigned is
        // undefined; -1 arrives as 0xFFFFFFFF.
        PlayMovie(widgetID, p[0] != 0.0f, p[1] != 0.0f, (u32)(s32)p[2], (u32)(s32)p[3]);
        return;
    case eEventUISetBoxMapping:
        xASSERTMSG(params != nullptr, "toParam");
        if (params != nullptr)
        {
            SetMapping(params);
        }
        return;
    default:
        zUI::DoHandleEvent(from, event, params, widget, widgetID);
        return;
    }
}

void zUIImage::DoRender() const
{
    RwTexture* tex = texture.GetTexture();
    if (tex == nullptr)
    {
        return;
    }
    RwRaster* raster = RwTextureGetRaster(tex);
    xASSERTMSG(raster != nullptr, "raster");
    if (raster == nullptr)
    {
        return;
    }
    const zUIImageAsset* a = ImageAsset();
    // A playing movie is drawn opaque even when the asset asks for blending.
    const bool blend = !texture.IsMoviePlaying() && (a->iflags & k_ZUIIMAGE_FLAG_BLEND) != 0;

    s32 oldSrc = rwBLENDSRCALPHA;
    s32 oldDst = rwBLENDINVSRCALPHA;
    s32 oldTest = rwALPHATESTFUNCTIONALWAYS;
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    if (blend)
    {
        xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 0, 0);
    }
    else
    {
        xRenderStateBlendModesGet(&oldSrc, &oldDst);
        xRenderStateBlendAndZModesSet(rwBLENDONE, rwBLENDZERO, 0, 0);
        RwRenderStateGetWrapper(rwRENDERSTATEALPHATESTFUNCTION, &oldTest);
        RwRenderStateSetWrapper(rwRENDERSTATEALPHATESTFUNCTION, rwALPHATESTFUNCTIONALWAYS);
    }
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
    RwRenderStateSetWrapper(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
    RwRenderStateSetWrapper(rwRENDERSTATETEXTUREADDRESSU, Addressing(a->addressModeU));
    RwRenderStateSetWrapper(rwRENDERSTATETEXTUREADDRESSV, Addressing(a->addressModeV));

    const f32 x = current.x;
    const f32 y = current.y;
    const f32 w = current.width;
    const f32 h = current.height;
    f32 px[4] = {x, x + w, x, x + w};
    f32 py[4] = {y, y, y + h, y + h};
    if (currentImage.rotation != 0.0f)
    {
        const f32 r = zUIQuadTurn(currentImage.rotation);
        for (s32 i = 0; i < 4; i++)
        {
            zUIQuadRotate(px[i], py[i], x + 0.5f * w, y + 0.5f * h, r);
        }
    }
    f32 uv[8];
    if (a->iflags & k_ZUIIMAGE_FLAG_TEXEL)
    {
        const f32 rw = (f32)RwRasterGetWidth(raster);
        const f32 rh = (f32)RwRasterGetHeight(raster);
        // The asset's width counts here, not current.width, so a motion that resizes the element
        // stretches the picture. An element 64 units wide with a raster 128 texels wide gets 0.5.
        // Any mapping is ignored in this mode.
        const f32 tu = rw > 0.0f ? a->ui.width / rw : 0.0f;
        const f32 tv = rh > 0.0f ? a->ui.height / rh : 0.0f;
        const f32 t[8] = {0.0f, 0.0f, tu, 0.0f, 0.0f, tv, tu, tv};
        std::memcpy(uv, t, sizeof(uv));
    }
    else
    {
        std::memcpy(uv, UVs(), sizeof(uv));
    }
    const xColor_tag corner[4] = {a->color1, a->color2, a->color3, a->color4};
    const f32 z = zUIQuadDepth();
    RwIm2DVertex v[4];
    // Strip order: upper left, lower left, upper right, lower right.
    static const s32 order[4] = {0, 2, 1, 3};
    for (s32 k = 0; k < 4; k++)
    {
        const s32 i = order[k];
        RwIm2DVertex& o = v[k];
        // Layout positions are in a 640 by 480 space: x 320 lands at half of FB_XRES. The arrays
        // px, py, uv and corner share one index order, and only the vertices are rearranged for
        // the strip.
        o.x = px[i] * (f32)FB_XRES / 640.0f;
        o.y = py[i] * (f32)FB_YRES / 480.0f;
        o.z = z;
        o.u = uv[2 * i] + currentImage.offsetU;
        o.v = uv[2 * i + 1] + currentImage.offsetV;
        o.r = Mul(current.color.r, corner[i].r);
        o.g = Mul(current.color.g, corner[i].g);
        o.b = Mul(current.color.b, corner[i].b);
        o.a = (u8)((f32)current.color.a * ((f32)corner[i].a / 255.0f));
    }
    zUIQuadDraw(v, 4, nullptr, 0, raster);

    if (!blend)
    {
        RwRenderStateSetWrapper(rwRENDERSTATEALPHATESTFUNCTION,
                                oldTest < 1 ? (s32)rwALPHATESTFUNCTIONGREATEREQUAL : oldTest);
        xRenderStateBlendModesSet(oldSrc, oldDst);
    }
}
