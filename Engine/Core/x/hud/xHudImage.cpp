// The image widget: one texture drawn in layers. Quad layers collect in the
// renderer's shared quad buffer; fan and rotated layers collect in the
// widget's own indexed buffer over the same shared vertices, so one kind is
// always drawn before a layer of the other kind is written. Positions and
// sizes are frame-buffer pixels (the widget's rectangle times the frame
// buffer's size); texel sizes are pixels as they stand.

#include "xHudModel.h"

#include "RwCamera.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iDraw.h"
#include "iGX.h"
#include "iMath.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xRenderBuffer.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"
#include "xstransvc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xhud
{
namespace
{
constexpr f32 kPi = 3.14159265f;
// A layer's mode is uFlags & 0xF, so 0 to 15; this value can equal none of them, and the first
// layer drawn by render() therefore sets its blending whatever its mode is.
constexpr u32 kNoBlend = 0xFFFFFFFFu;

// Negative values and NaN give 0, since the test is written as "not greater than zero"; values
// from 1.0 up give 255. The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127.
u8 AlphaByte(f32 a)
{
    const f32 v = 255.0f * a;
    return (u8)(!(v > 0.0f) ? 0.0f : (v >= 255.0f ? 255.0f : v));
}

// A NaN fails the first comparison and comes out as 0, so the wipes never turn one into a step
// number.
f32 Clamp01(f32 v)
{
    return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void VertSetXYUV(rwGameCube2DVertex& v, f32 x, f32 y, f32 u, f32 t, f32)
{
    v.x = x;
    v.y = y;
    v.z = RwIm2DGetNearScreenZ();
    v.u = u;
    v.v = t;
}

void SetVertsAlpha(rwGameCube2DVertex* v, u32 n, u8 alpha)
{
    for (u32 i = 0; i < n; i++)
    {
        v[i].r = v[i].g = v[i].b = 255;
        v[i].a = alpha;
    }
}

// One quad into the shared quad buffer: top-left, left-bottom,
// bottom-right, right-top, all in white at `alpha`. A full buffer is drawn
// before it would overflow.
void QuadSet(f32 x0, f32 y0, f32 x1, f32 y1, f32 u0, f32 v0, f32 u1, f32 v1, u8 alpha)
{
    // The buffer is shared, so vertsUsed may already count quads of earlier layers. A buffer that
    // can't hold four vertices even when empty drops the quad instead of writing past its end.
    i2dQuadBuffer* qb = gQuadBuffer;
    if (qb == nullptr || qb->vertArray == nullptr || qb->vertsMax < 4)
    {
        return;
    }
    if (qb->vertsUsed + 4 > qb->vertsMax)
    {
        qb->Flush();
    }
    // The place is worked out only after the possible flush above, because it relies on vertsUsed
    // as Flush leaves it. Taking the pointer earlier would write behind vertices that have already
    // been drawn.
    rwGameCube2DVertex* v = qb->vertArray + qb->vertsUsed;
    VertSetXYUV(v[0], x0, y0, u0, v0, 0.0f);
    VertSetXYUV(v[1], x0, y1, u0, v1, 0.0f);
    VertSetXYUV(v[2], x1, y1, u1, v1, 0.0f);
    VertSetXYUV(v[3], x1, y0, u1, v0, 0.0f);
    SetVertsAlpha(v, 4, alpha);
    qb->vertsUsed = u16(qb->vertsUsed + 4);
    if (qb->vertsUsed >= qb->vertsMax)
    {
        qb->Flush();
    }
}

// Sets blending and frame-buffer mask for one layer mode. Modes 1, 2 and 8 write colour and leave
// the stored alpha alone; mode 4 replaces the stored alpha and leaves colour alone, and mode 8
// then uses that alpha to weight what it adds. A mode without a case keeps the blending that was
// set before it. Whatever is still waiting in either buffer must be drawn first, as the state
// applies at draw time.
void SetBlend(u32 mode)
{
    switch (mode)
    {
    case 1:
        xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
        iDrawSetFBMSK(0xFF000000u, 0xFFFFFFFFu, false);
        break;
    case 2:
        xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDONE);
        iDrawSetFBMSK(0xFF000000u, 0xFFFFFFFFu, false);
        break;
    case 4:
        xRenderStateBlendModesSet(rwBLENDONE, rwBLENDZERO);
        iDrawSetFBMSK(0x00FFFFFFu, 0xFFFFFFFFu, false);
        // Lets pixels of any alpha through, so that an alpha of 0 is written too. The other modes
        // don't set the compare, so it stays like this until the end of render().
        RwGameCubeSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        break;
    case 8:
        xRenderStateBlendModesSet(rwBLENDDESTALPHA, rwBLENDONE);
        iDrawSetFBMSK(0xFF000000u, 0xFFFFFFFFu, false);
        break;
    default:
        break;
    }
}

// Must agree with the functions render() calls: the types listed here write through QuadSet, the
// others write into m_pVertices and need a case in set_buffer_to_layer. A new type put on the
// wrong side would let the two batches overwrite each other or be drawn out of order.
bool IsQuadType(u32 type)
{
    switch (type)
    {
    case image_widget::TOPLEFT:
    case image_widget::BOTTOMLEFT:
    case image_widget::BOTTOMRIGHT:
    case image_widget::TOPRIGHT:
    case image_widget::OFFSET_CENTERPT:
    case image_widget::STROBE_EFFECT:
    case image_widget::VARIABLE_TOP:
    case image_widget::VARIABLE_RIGHT:
    case image_widget::RANDOM_V:
    case image_widget::SPECIAL_STROBE:
        return true;
    default:
        return false;
    }
}

// Position and texture coordinates travel together, so a point moved along an edge still shows the
// texel that belongs there and the picture doesn't slide during a wipe.
struct FanPoint
{
    f32 x, y, u, v;
};

FanPoint Lerp(const FanPoint& a, const FanPoint& b, f32 t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.u + t * (b.u - a.u), a.v + t * (b.v - a.v)};
}

// The moving point of a sweep at step f with remainder r over the points
// p[f], p[f + 1], p[f + 2]: along the edge from a middle towards a corner
// for even f, from the point halfway to the corner towards the next edge
// middle for odd f.
FanPoint Moving(const FanPoint* p, u32 f, f32 r)
{
    // For f = 0 and r = 0.5 in a wipe this is the point midway between the top middle p[1] and the
    // top-left corner p[2]. Callers must keep f + 2 inside their points, which is why they skip
    // the call once the sweep is complete.
    if ((f & 1) == 0)
    {
        return Lerp(p[f + 1], p[f + 2], r);
    }
    // In units of half the size, f = 1 starts at (-0.5, -0.5) and ends at the left middle (-1, 0).
    // The start lies on the line from the centre to the corner p[2], so the new triangle has no
    // area at r = 0 and opens from there without a jump.
    const FanPoint mid = Lerp(p[f], p[f + 2], 0.5f);
    return {mid.x + 0.5f * r * (p[f + 2].x - p[f].x), mid.y + 0.5f * r * (p[f + 2].y - p[f].y),
            mid.u + 0.5f * r * (p[f + 2].u - p[f].u), mid.v + 0.5f * r * (p[f + 2].v - p[f].v)};
}
} // namespace

image_widget::image_widget(const image_asset& as)
    : widget(as.hud), m_pRaster(nullptr), m_pLayers(nullptr), m_uLayerCount(0), m_uRenderLayerCount(0),
      m_pVertices(nullptr), m_paVertices(nullptr), m_paIndices(nullptr), m_uVertexCount(0), m_uIndexCount(0),
      m_fRecipZ(5.0f), m_VertexMax(k_VERTEX_MAX), m_IndexMax(k_INDEX_MAX), m_layerStore{}
{
    // An image id of 0 means a widget without a texture and is not reported. In that case, and
    // when the texture isn't found, m_pRaster stays null and render() draws no layers.
    RwTexture* tex = as.image != 0 ? static_cast<RwTexture*>(xSTFindAsset(as.image)) : nullptr;
    xASSERTMSG(tex != nullptr || as.image == 0, "Could not load hud image: %s", xSTAssetNameOrID(as.image));
    m_pRaster = tex ? RwTextureGetRaster(tex) : nullptr;
}

void image_widget::load(void* record, xDynAsset* a, u32 asset_size)
{
    // The layer list follows the links.
    load_widget<image_widget>(record, a, asset_size, true);
    // load_widget reports a bad asset but returns nothing, so the checks are made again before the
    // layer list is read. The size is tested before version and type, which lie inside the record.
    // After a failure the widget built above simply stays without layers.
    if (a == nullptr || asset_size < sizeof(image_asset) || a->version != image_asset::VERSION ||
        a->type != xStrHash(image_asset::type_name()))
    {
        return;
    }
    // Offset of the first layer: the fixed record, then linkCount links. An asset that ends here
    // is valid and has no layers.
    const u32 fixed = (u32)sizeof(image_asset) + k_XBASE_LINK_SIZE * a->base.linkCount;
    if (asset_size <= fixed)
    {
        return;
    }
    const u32 rest = asset_size - fixed;
    xASSERTMSG(rest % sizeof(LayerInfo) == 0, "%s %s - Wrong layer list size: %d (records of %d).",
               image_asset::type_name(), xSTAssetNameOrID(a->base.id), (s32)rest, (s32)sizeof(LayerInfo));
    // A list that isn't a whole number of records is refused entirely, because a wrong size gives
    // no way to tell which records are good.
    if (rest % sizeof(LayerInfo) != 0)
    {
        return;
    }
    image_widget& w = static_cast<widget_chunk<image_widget>*>(record)->w;
    const u8* at = reinterpret_cast<const u8*>(a) + fixed;
    for (u32 i = 0; i < rest / sizeof(LayerInfo); i++)
    {
        LayerInfo layer;
        // Copied bytewise, so the list needs no particular alignment behind the links. The widget
        // works on its own copy, and the strobe's progress and count change there without touching
        // the asset.
        std::memcpy(&layer, at + i * sizeof(LayerInfo), sizeof(LayerInfo));
        const bool added = w.add_layer(layer);
        xASSERTMSG(added, "%s %s - More than %d layers.", image_asset::type_name(), xSTAssetNameOrID(a->base.id),
                   (s32)k_MAX_LAYERS);
        if (!added)
        {
            break;
        }
    }
}

// Returns false and changes nothing when the store is full. m_pLayers stays null until the first
// layer is added, which update() and render() take as "no layers". Each added layer also sets the
// number of layers to draw back to all of them.
bool image_widget::add_layer(const LayerInfo& layer)
{
    if (m_uLayerCount >= k_MAX_LAYERS)
    {
        return false;
    }
    m_pLayers = m_layerStore;
    m_layerStore[m_uLayerCount++] = layer;
    m_uRenderLayerCount = m_uLayerCount;
    return true;
}

// Drops the pointer to the raster without freeing it. With null layers and limits of 0, a later
// update() or render() leaves before it touches layer or vertex memory.
void image_widget::destroy()
{
    m_pRaster = nullptr;
    m_pLayers = nullptr;
    m_uLayerCount = m_uRenderLayerCount = 0;
    m_pVertices = m_paVertices = nullptr;
    m_paIndices = nullptr;
    m_uVertexCount = m_uIndexCount = 0;
    m_VertexMax = m_IndexMax = 0;
    destruct();
}

u32 image_widget::type() const
{
    static const u32 t = xStrHash(type_name());
    return t;
}

// Answers for its own type and, through the base class, for the types widget accepts, so a search
// for a general type finds images as well.
bool image_widget::is(u32 t) const
{
    return t == image_widget::type() || widget::is(t);
}

const char* image_widget::category() const
{
    return "Image";
}

f32 image_widget::get_texture_width() const
{
    return m_pRaster ? (f32)RwRasterGetWidth(m_pRaster) : 0.0f;
}

f32 image_widget::get_texture_height() const
{
    return m_pRaster ? (f32)RwRasterGetHeight(m_pRaster) : 0.0f;
}

void image_widget::update(f32 dt)
{
    updater(dt);
    // At this alpha AlphaByte already gives 0 (255 times it is 0.5), so strobes pause while the
    // widget is faded out or hidden and go on from the same place later.
    if (!visible() || !(rc.a > 0.00196078f) || m_pLayers == nullptr)
    {
        return;
    }
    // Runs over all stored layers, not just the m_uRenderLayerCount that are drawn, so a strobe
    // left out of drawing keeps its timing.
    for (u32 i = 0; i < m_uLayerCount; i++)
    {
        if (m_pLayers[i].eType == STROBE_EFFECT)
        {
            update_strobe_effect(i, dt);
        }
    }
}

// Moves fStrobe from 0 towards 1, one pass of the band. render_strobe_band turns that fraction
// into a position.
void image_widget::update_strobe_effect(u32 uLayer, f32 dt)
{
    if (m_pLayers == nullptr || uLayer >= m_uLayerCount)
    {
        return;
    }
    LayerInfo& l = m_pLayers[uLayer];
    xASSERTMSG(l.fStrobeFreq != 0.0f, "m_pLayers[uLayer].fStrobeFreq");
    if (l.fStrobeFreq == 0.0f)
    {
        // No time scale: the strobe stands still.
        return;
    }
    const f32 h = (f32)FB_YRES * rc.size.y;
    // The band has to travel its own height as well as the rectangle's, and this factor accounts
    // for it. With h = 100, fStrobeHeight = 20 and fStrobeFreq = 2, grow is 1.2 and half a second
    // adds 0.3. fStrobeFreq divides, so a larger value makes a slower strobe. A rectangle without
    // height uses 1 to avoid dividing by zero.
    const f32 grow = h > 0.0f ? 1.0f + l.fStrobeHeight / h : 1.0f;
    l.fStrobe += dt * grow / l.fStrobeFreq;
    if (l.fStrobe > 1.0f)
    {
        // Counts finished passes down and stops at 0, where render_strobe_effect no longer draws
        // the layer.
        if (l.nStrobeCount > 0)
        {
            l.nStrobeCount--;
        }
        // The overshoot is dropped, so a long frame finishes at most one pass.
        l.fStrobe = 0.0f;
    }
}

// Every layer renderer asks this first; it is also their check of the layer index. Zero alpha is
// skipped except in mode 4, where the value replaces the stored alpha and so has an effect even at
// 0.
bool image_widget::drawable(u32 uLayer) const
{
    xASSERTMSG(m_pLayers, "m_pLayers");
    xASSERTMSG(uLayer < m_uLayerCount, "uLayer < m_uLayerCount");
    if (m_pLayers == nullptr || uLayer >= m_uLayerCount)
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    // An alpha-writing layer draws even when invisible.
    return !(l.fAlpha == 0.0f && (l.uFlags & 0xF) != 4);
}

void image_widget::quad(u32 uLayer, f32 x0, f32 y0, f32 x1, f32 y1, f32 u0, f32 v0, f32 u1, f32 v1)
{
    QuadSet(x0, y0, x1, y1, u0, v0, u1, v1, AlphaByte(rc.a * m_pLayers[uLayer].fAlpha));
}

// Draws the texture part at one texel per frame-buffer pixel; the rectangle only gives the corner
// or centre it is pinned to and doesn't stretch it.
bool image_widget::render_one_to_one(u32 uLayer, RENDERTYPE type)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    // Size in pixels of the part picked by the texture coordinates: a texture 64 wide with u from
    // 0 to 0.5 gives 32.
    const f32 tw = get_texture_width() * (l.lowerRight.u - l.upperLeft.u);
    const f32 th = get_texture_height() * (l.lowerRight.v - l.upperLeft.v);
    f32 x = x0, y = y0, qw = tw, qh = th;
    switch (type)
    {
    case TOPLEFT:
        break;
    case BOTTOMLEFT:
        y = y0 + h - th;
        break;
    case BOTTOMRIGHT:
        x = x0 + w - tw;
        y = y0 + h - th;
        break;
    case TOPRIGHT:
        x = x0 + w - tw;
        break;
    case OFFSET_CENTERPT:
        qw = tw * l.fScaleX;
        qh = th * l.fScaleY;
        // Scaling keeps the centre in place, and the offset is in unscaled pixels. With x0 = 10, w
        // = 100, tw = 40, fScaleX = 2 and fOffsetX = 5, qw is 80 and x is 25, so the quad runs to
        // 105 around its centre at 65.
        x = x0 + 0.5f * w + l.fOffsetX - 0.5f * qw;
        y = y0 + 0.5f * h + l.fOffsetY - 0.5f * qh;
        break;
    default:
        return false;
    }
    quad(uLayer, x, y, x + qw, y + qh, l.upperLeft.u, l.upperLeft.v, l.lowerRight.u, l.lowerRight.v);
    return true;
}

bool image_widget::render_variable_top(u32 uLayer)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    // The texture is cut along with the quad, so the image is uncovered and not squeezed. For p =
    // 0.25, h = 80 and v from 0 to 1, the quad is the lowest 20 pixels and shows v from 0.75 to 1.
    const f32 p = Clamp01(l.fCurPercent);
    // The bottom p of the image fills upwards.
    quad(uLayer, x0, y0 + h - p * h, x0 + w, y0 + h, l.upperLeft.u,
         l.lowerRight.v + p * (l.upperLeft.v - l.lowerRight.v), l.lowerRight.u, l.lowerRight.v);
    return true;
}

bool image_widget::render_variable_right(u32 uLayer)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    // Same idea sideways: the left edge is fixed and the right edge moves with the fill. For p =
    // 0.25 the quad has a quarter of the width and shows the left quarter of the u range.
    const f32 p = Clamp01(l.fCurPercent);
    quad(uLayer, x0, y0, x0 + p * w, y0 + h, l.upperLeft.u, l.upperLeft.v,
         l.upperLeft.u + p * (l.lowerRight.u - l.upperLeft.u), l.lowerRight.v);
    return true;
}

bool image_widget::render_random_v(u32 uLayer)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    const f32 texh = get_texture_height();
    // Picked anew on every draw, so the picture jumps from frame to frame. The v range starts at
    // this value and may run past lowerRight.v, where the texture's addressing mode decides what
    // is shown.
    const f32 r = xrand_RandomFloatRange(l.upperLeft.v, l.lowerRight.v);
    const f32 span = texh > 0.0f ? (w - 1.0f) / texh : 0.0f;
    quad(uLayer, x0, y0, x0 + w - 1.0f, y0 + h, l.upperLeft.u, r, l.lowerRight.u, r + span);
    return true;
}

// Draws a band that climbs from just below the rectangle to the top of its range. With
// clip_to_fill it shows the part of the full-height image it passes over, cut at the fill level;
// without, it squeezes the layer's whole v range into the visible band.
bool image_widget::render_strobe_band(u32 uLayer, bool clip_to_fill)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    if (!(h > 0.0f))
    {
        return false;
    }
    const f32 sh = l.fStrobeHeight;
    // b and t are the band's bottom and top, measured down from the rectangle's top. With h = 100,
    // a band of 20 and a range of 0 to 1, fStrobe = 0 gives 120 and 100, 0.5 gives 60 and 40, and
    // 1 gives 0 and -20.
    f32 b = h + sh - l.fStrobe * (h * (l.fMaxPercent - l.fMinPercent) + sh);
    f32 t = b - sh;
    // Cut only after t is taken from b; the other way round the band would stand at full height on
    // the bottom edge instead of sliding in.
    b = std::min(b, h);
    f32 v0 = l.upperLeft.v;
    f32 v1 = l.lowerRight.v;
    if (clip_to_fill)
    {
        // Cut at the fill level.
        const f32 e = h * (1.0f - l.fCurPercent);
        // At a fill of 0.25 and h = 100 the level e is 75. A band from 40 to 60 lies wholly above
        // it and is not drawn; one from 60 to 80 keeps its lowest 5 pixels.
        if (b <= e)
        {
            return false;
        }
        t = std::max(t, e);
        v0 = l.upperLeft.v + (t / h) * (l.lowerRight.v - l.upperLeft.v);
        v1 = l.upperLeft.v + (b / h) * (l.lowerRight.v - l.upperLeft.v);
    }
    else
    {
        t = std::max(t, 0.0f);
    }
    // Also catches the start of a pass, where the cut bottom and the top are both h and nothing is
    // visible yet.
    if (!(b > t))
    {
        return false;
    }
    quad(uLayer, x0, y0 + t, x0 + w, y0 + b, l.upperLeft.u, v0, l.lowerRight.u, v1);
    return true;
}

bool image_widget::render_strobe_effect(u32 uLayer)
{
    // The index is tested here because nStrobeCount is read before drawable() gets to check it.
    if (m_pLayers != nullptr && uLayer < m_uLayerCount && m_pLayers[uLayer].nStrobeCount == 0)
    {
        return false;
    }
    return render_strobe_band(uLayer, true);
}

// Ignores nStrobeCount and the fill level, so it goes on drawing where a STROBE_EFFECT layer would
// stop.
bool image_widget::render_special_strobe(u32 uLayer)
{
    return render_strobe_band(uLayer, false);
}

// Builds a fan of a centre and nine points around it, in eight steps of an eighth of a turn. The
// top middle is both first and last point, so a full sweep closes. There are ten vertices at any
// fraction, which lets set_buffer_to_layer use the same triangles each time.
bool image_widget::render_wipe(u32 uLayer, f32 cx, f32 cy, f32 hw, f32 hh)
{
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 mu = 0.5f * (l.upperLeft.u + l.lowerRight.u);
    const f32 mv = 0.5f * (l.upperLeft.v + l.lowerRight.v);
    const f32 du = 0.5f * (l.lowerRight.u - l.upperLeft.u);
    const f32 dv = 0.5f * (l.lowerRight.v - l.upperLeft.v);
    // Centre, then counter-clockwise on screen from the top edge's middle.
    static const s8 kAround[10][2] = {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                      {0, 1}, {1, 1},  {1, 0},   {1, -1}, {0, -1}};
    FanPoint p[10];
    for (u32 i = 0; i < 10; i++)
    {
        p[i] = {cx + kAround[i][0] * hw, cy + kAround[i][1] * hh, mu + kAround[i][0] * du, mv + kAround[i][1] * dv};
    }
    // A fraction outside 0 to 1 would set vertices past the tenth.
    xASSERTMSG(l.fCurPercent >= 0.0f && l.fCurPercent <= 1.0f, "Invalid case reached");
    const f32 s = 8.0f * Clamp01(l.fCurPercent);
    // For a fraction of 0.3, s is 2.4, f is 2 and r is 0.4: the top-left quarter is complete and
    // the moving point is 40% of the way from the left middle to the bottom-left corner.
    const u32 f = std::min<u32>((u32)s, 8);
    const f32 r = s - (f32)f;
    // At a full sweep f is 8 and all points stay where they are; Moving would read past the tenth
    // point.
    if (f < 8)
    {
        const FanPoint m = Moving(p, f, r);
        // Points not reached yet collapse onto the moving point, so their triangles have no area
        // and draw nothing.
        for (u32 i = f + 2; i < 10; i++)
        {
            p[i] = m;
        }
    }
    // Written behind the vertices already waiting. The counts move on only in set_buffer_to_layer,
    // after true is returned.
    m_pVertices = m_paVertices + m_uVertexCount;
    for (u32 i = 0; i < 10; i++)
    {
        VertSetXYUV(m_pVertices[i], p[i].x, p[i].y, p[i].u, p[i].v, m_fRecipZ);
    }
    SetVertsAlpha(m_pVertices, 10, AlphaByte(rc.a));
    return true;
}

// Stretches the image over the whole rectangle, unlike render_offset_pie, which keeps the
// texture's own size.
bool image_widget::render_counter_clockwise(u32 uLayer)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    return render_wipe(uLayer, x0 + 0.5f * w, y0 + 0.5f * h, 0.5f * w, 0.5f * h);
}

bool image_widget::render_offset_pie(u32 uLayer)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    const f32 tw = get_texture_width() * (l.lowerRight.u - l.upperLeft.u);
    const f32 th = get_texture_height() * (l.lowerRight.v - l.upperLeft.v);
    // The offset shifts the centre in pixels, and the texture's pixel size times the scale gives
    // the half extents.
    return render_wipe(uLayer, x0 + 0.5f * w + l.fOffsetX, y0 + 0.5f * h + l.fOffsetY, 0.5f * tw * l.fScaleX,
                       0.5f * th * l.fScaleY);
}

// Two fans of six points each sweep half a turn at the same time from opposite ends. At 0.5 the
// top-left and bottom-right quarters are filled, at 1 the whole rectangle.
bool image_widget::render_half_ccw(u32 uLayer)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    const f32 cx = x0 + 0.5f * w, cy = y0 + 0.5f * h;
    const f32 mu = 0.5f * (l.upperLeft.u + l.lowerRight.u);
    const f32 mv = 0.5f * (l.upperLeft.v + l.lowerRight.v);
    const f32 du = 0.5f * (l.lowerRight.u - l.upperLeft.u);
    const f32 dv = 0.5f * (l.lowerRight.v - l.upperLeft.v);
    // Fan A down the left from the top middle, fan B up the right from the
    // bottom middle.
    static const s8 kFans[12][2] = {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                    {0, 0}, {0, 1},  {1, 1},   {1, 0},  {1, -1}, {0, -1}};
    FanPoint p[12];
    for (u32 i = 0; i < 12; i++)
    {
        p[i] = {cx + kFans[i][0] * 0.5f * w, cy + kFans[i][1] * 0.5f * h, mu + kFans[i][0] * du, mv + kFans[i][1] * dv};
    }
    xASSERTMSG(l.fCurPercent >= 0.0f && l.fCurPercent <= 1.0f, "Invalid case reached");
    // Each fan has four steps, so at f = 4 both are complete and no point has to move.
    const f32 s = 4.0f * Clamp01(l.fCurPercent);
    const u32 f = std::min<u32>((u32)s, 4);
    const f32 r = s - (f32)f;
    if (f < 4)
    {
        for (u32 fan = 0; fan < 2; fan++)
        {
            FanPoint* q = p + 6 * fan;
            const FanPoint m = Moving(q, f, r);
            for (u32 i = f + 2; i < 6; i++)
            {
                q[i] = m;
            }
        }
    }
    // Nothing above the clamp line.
    const f32 yc = y0 + h - h * l.fClampTopPercent;
    // Texture row at the clamp line. With fClampTopPercent = 0.75, h = 80 and v from 0 to 1, the
    // line is 20 pixels below the top and vc is 0.25. Vertices above are pulled down to both
    // values together; taking the larger v relies on v growing downwards.
    const f32 vc = l.lowerRight.v + l.fClampTopPercent * (l.upperLeft.v - l.lowerRight.v);
    m_pVertices = m_paVertices + m_uVertexCount;
    for (u32 i = 0; i < 12; i++)
    {
        VertSetXYUV(m_pVertices[i], p[i].x, std::max(p[i].y, yc), p[i].u, std::max(p[i].v, vc), m_fRecipZ);
    }
    SetVertsAlpha(m_pVertices, 12, AlphaByte(rc.a));
    return true;
}

// Turns the corners x0..y1, given relative to the pivot px, py, then adds mx, my, which is
// therefore not turned itself.
bool image_widget::render_rotated(u32 uLayer, f32 px, f32 py, f32 x0, f32 y0, f32 x1, f32 y1, f32 mx, f32 my)
{
    const LayerInfo& l = m_pLayers[uLayer];
    // Negative because y grows downwards: at 0.25 the angle is a quarter turn back and a point
    // right of the pivot lands above it, which is counter-clockwise on screen.
    const f32 theta = -2.0f * kPi * l.fCurPercent;
    const f32 c = icos(theta);
    const f32 s = isin(theta);
    // Top-left, top-right, bottom-left, bottom-right.
    const f32 xs[4] = {x0, x1, x0, x1};
    // This corner order is what the rotated case in set_buffer_to_layer expects; change both
    // together.
    const f32 ys[4] = {y0, y0, y1, y1};
    const f32 us[4] = {l.upperLeft.u, l.lowerRight.u, l.upperLeft.u, l.lowerRight.u};
    const f32 vs[4] = {l.upperLeft.v, l.upperLeft.v, l.lowerRight.v, l.lowerRight.v};
    m_pVertices = m_paVertices + m_uVertexCount;
    for (u32 i = 0; i < 4; i++)
    {
        VertSetXYUV(m_pVertices[i], px + xs[i] * c - ys[i] * s + mx, py + xs[i] * s + ys[i] * c + my, us[i], vs[i],
                    m_fRecipZ);
    }
    SetVertsAlpha(m_pVertices, 4, AlphaByte(rc.a * l.fAlpha));
    return true;
}

bool image_widget::render_rotate_ccw(u32 uLayer)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    // The pivot is fOffsetX, fOffsetY inside the rectangle, and scaling leaves it in place. With w
    // = 100, an offset of 20 and a scale of 1, the corners lie at -20 and 80 from it.
    return render_rotated(uLayer, x0 + l.fOffsetX, y0 + l.fOffsetY, -l.fOffsetX * l.fScaleX, -l.fOffsetY * l.fScaleY,
                          (w - l.fOffsetX) * l.fScaleX, (h - l.fOffsetY) * l.fScaleY, 0.0f, 0.0f);
}

bool image_widget::render_offset_rotate_ccw(u32 uLayer)
{
    if (!drawable(uLayer))
    {
        return false;
    }
    const LayerInfo& l = m_pLayers[uLayer];
    const f32 x0 = (f32)FB_XRES * rc.loc.x;
    const f32 y0 = (f32)FB_YRES * rc.loc.y;
    const f32 w = (f32)FB_XRES * rc.size.x;
    const f32 h = (f32)FB_YRES * rc.size.y;
    const f32 hw = 0.5f * w * l.fScaleX;
    const f32 hh = 0.5f * h * l.fScaleY;
    // Turns about the rectangle's centre, with the offset applied afterwards, so the image spins
    // in place at the shifted position and doesn't circle the centre.
    return render_rotated(uLayer, x0 + 0.5f * w, y0 + 0.5f * h, -hw, -hh, hw, hh, l.fOffsetX, l.fOffsetY);
}

// Adds the triangles for the vertices the layer has just written and counts both. It must run once
// after each renderer that returned true and before the next one, which would otherwise write over
// those vertices. Quad types need nothing here, as QuadSet has counted theirs.
void image_widget::set_buffer_to_layer(RENDERTYPE type)
{
    u16* idx = m_paIndices + m_uIndexCount;
    // Indices count from the start of m_paVertices, since flush() draws the whole batch from
    // there. A fan written behind ten waiting vertices starts with triangle 10, 11, 12.
    const u16 base = m_uVertexCount;
    switch (type)
    {
    case OFFSET_PIE:
    case COUNTER_CLOCKWISE:
        for (u16 i = 0; i < 8; i++)
        {
            idx[3 * i] = base;
            idx[3 * i + 1] = u16(base + i + 1);
            idx[3 * i + 2] = u16(base + i + 2);
        }
        m_uVertexCount = u16(m_uVertexCount + 10);
        m_uIndexCount = u16(m_uIndexCount + 24);
        break;
    case HALF_CCW:
    {
        static const u16 kTris[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 6, 7, 8, 6, 8, 9, 6, 9, 10, 6, 10, 11};
        for (u32 i = 0; i < 24; i++)
        {
            idx[i] = u16(base + kTris[i]);
        }
        m_uVertexCount = u16(m_uVertexCount + 12);
        m_uIndexCount = u16(m_uIndexCount + 24);
        break;
    }
    case ROTATE_CCW:
    case OFFSET_ROTATE_CCW:
    {
        // Top-left, bottom-left, bottom-right; top-left, bottom-right,
        // top-right: the winding of the quads.
        static const u16 kTris[6] = {0, 2, 3, 0, 3, 1};
        for (u32 i = 0; i < 6; i++)
        {
            idx[i] = u16(base + kTris[i]);
        }
        m_uVertexCount = u16(m_uVertexCount + 4);
        m_uIndexCount = u16(m_uIndexCount + 6);
        break;
    }
    default:
        break;
    }
}

// The counts go back to 0 even if nothing could be drawn, so the next layer starts at the front of
// the memory again.
void image_widget::flush()
{
    if (m_uVertexCount != 0 && m_paVertices != nullptr && m_paIndices != nullptr)
    {
        RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, m_paVertices, m_uVertexCount, m_paIndices, m_uIndexCount);
    }
    m_uVertexCount = 0;
    m_uIndexCount = 0;
}

void image_widget::render()
{
    if (debug_area)
    {
        render_debug_area(rc);
        return;
    }
    if (rc.a >= -0.00001f && rc.a <= 0.00001f)
    {
        return;
    }
    // No texture or no layers: nothing to draw.
    if (m_pRaster == nullptr || m_pLayers == nullptr || m_uRenderLayerCount == 0 || gQuadBuffer == nullptr ||
        gRenderBuffer.m_vertex_2d == nullptr || m_VertexMax < 12 || m_IndexMax < 24)
    {
        return;
    }
    m_paVertices = gRenderBuffer.m_vertex_2d;
    // Two bytes for each u16 index. The memory is temporary and given back near the end, so no
    // return may be added between here and there without popping it.
    m_paIndices = static_cast<u16*>(xMemPushTemp(2u * m_IndexMax, 0, __FILE_NAME__, __func__, __LINE__));
    xASSERTMSG(m_paIndices, "m_paIndices");
    if (m_paIndices == nullptr)
    {
        m_paVertices = nullptr;
        return;
    }
    m_pVertices = m_paVertices;
    m_uVertexCount = m_uIndexCount = 0;

    m_fRecipZ = 5.0f;
    if (RwCamera* cam = RwCameraGetCurrentCamera())
    {
        const f32 nearClip = RwCameraGetNearClipPlane(cam);
        if (nearClip > 0.0f)
        {
            m_fRecipZ = 1.0f / nearClip;
        }
    }
    // SetBlend changes the mask, so the caller's value is kept and put back after the last layer.
    const u32 savedMask = iDrawGetFBMSK();
    xRenderStateZModesSet(0, 0);
    // Without culling, a layer that a negative scale has mirrored is still drawn although its
    // winding is reversed.
    RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)(uintptr_t)rwCULLMODECULLNONE);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)1);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_pRaster);

    xASSERTMSG(m_uRenderLayerCount <= m_uLayerCount, "m_uRenderLayerCount <=m_uLayerCount");
    const u32 count = std::min(m_uRenderLayerCount, m_uLayerCount);
    u32 blend = kNoBlend;
    bool alphaOnly = false;
    for (u32 i = 0; i < count; i++)
    {
        const LayerInfo& l = m_pLayers[i];
        // Makes room for the largest layer, the 12 vertices and 24 indices of HALF_CCW, before
        // anything is written. At the smallest accepted limits the flush of an empty batch draws
        // nothing and the layer still fits exactly.
        if (m_uVertexCount + 12 >= m_VertexMax || m_uIndexCount + 24 >= m_IndexMax)
        {
            flush();
        }
        const u32 mode = l.uFlags & 0xF;
        if (mode != blend)
        {
            // Everything of the earlier layers is drawn in their blending.
            gQuadBuffer->Flush();
            flush();
            SetBlend(mode);
            // Stays set once any layer has used mode 4, because only that mode changes the alpha
            // compare that has to be put back at the end.
            alphaOnly = alphaOnly || mode == 4;
            blend = mode;
        }
        if (l.eType >= RENDERTYPE_COUNT)
        {
            continue;
        }
        // The two kinds share the vertices: the other kind's batch goes
        // first.
        if (IsQuadType(l.eType))
        {
            flush();
        }
        else
        {
            gQuadBuffer->Flush();
        }
        bool made = false;
        switch (l.eType)
        {
        case TOPLEFT:
        case BOTTOMLEFT:
        case BOTTOMRIGHT:
        case TOPRIGHT:
        case OFFSET_CENTERPT:
            made = render_one_to_one(i, (RENDERTYPE)l.eType);
            break;
        case OFFSET_PIE:
            made = render_offset_pie(i);
            break;
        case STROBE_EFFECT:
            made = render_strobe_effect(i);
            break;
        case ROTATE_CCW:
            made = render_rotate_ccw(i);
            break;
        case OFFSET_ROTATE_CCW:
            made = render_offset_rotate_ccw(i);
            break;
        case VARIABLE_TOP:
            made = render_variable_top(i);
            break;
        case VARIABLE_RIGHT:
            made = render_variable_right(i);
            break;
        case COUNTER_CLOCKWISE:
            made = render_counter_clockwise(i);
            break;
        case HALF_CCW:
            made = render_half_ccw(i);
            break;
        case RANDOM_V:
            made = render_random_v(i);
            break;
        case SPECIAL_STROBE:
            made = render_special_strobe(i);
            break;
        default:
            break;
        }
        // A renderer that returned false has added nothing to the counts, so the next layer uses
        // the same place.
        if (made)
        {
            set_buffer_to_layer((RENDERTYPE)l.eType);
        }
    }
    // Both batches must be drawn while the texture, the last layer's blending and the index memory
    // are still in place; popping the memory or resetting the state first would spoil the last
    // layers.
    flush();
    gQuadBuffer->Flush();
    iMemPopTemp(m_paIndices);
    m_paIndices = nullptr;
    // The vertex memory is shared and the index memory is gone, so neither pointer is kept;
    // flush() draws nothing while they are null.
    m_paVertices = m_pVertices = nullptr;
    // What follows draws as before.
    xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
    iDrawSetFBMSK(savedMask, 0xFFFFFFFFu, false);
    if (alphaOnly)
    {
        RwGameCubeSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_ALWAYS, 0);
    }
}
} // namespace xhud
