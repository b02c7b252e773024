// Drawing fire: every flame is up to three additive cards cut from the two
// 8 x 4 flame sheets (a tall card turning about the vertical towards the
// camera, a short card facing it and a card on the ground), batched through
// the particle tank pool; flames the camera stands in are drawn in the
// render pass as immediate-mode triangles. The cards' alpha channel is the
// glow level of the high-dynamic-range glow. Flames also shed smoke.

#include "zFire.h"
#include "zFireLocal.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zParticleCustom.h"
#include "zRenderState.h"

#include <cmath>

namespace
{
using namespace zFire_internal;
using zFire::tweaks;

// Both card pools and the wisp system use this group and index, so all fire geometry takes the
// same place in the draw order.
constexpr u32 kOrderGroup = 0x484F424F;
constexpr s32 kOrderIndex = 5;

// Null when there is no screen or no camera on it; CameraPos then gives the origin and InView
// accepts everything.
const RwCamera* Camera()
{
    const xGlobals& g = zGlobalsGet();
    return (g.screen && g.screen->icam) ? g.screen->icam : nullptr;
}

xVec3 CameraPos(const RwCamera* cam)
{
    if (cam != nullptr)
    {
        if (RwFrame* f = RwCameraGetFrame(cam))
        {
            const RwMatrix* m = RwFrameGetMatrix(f);
            return xVec3{m->pos.x, m->pos.y, m->pos.z};
        }
    }
    return xVec3{0.0f, 0.0f, 0.0f};
}

// A sphere that only touches the edge of the frustum counts as in view.
bool InView(const RwCamera* cam, const xVec3& c, f32 r)
{
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

u32 BackgroundGlow()
{
    const s32 g = xFXHighDynamicRangeGetBackgroundGlow();
    return g < 0 ? 0u : u32(g);
}

// Palettes are retuned only when the brightness tweak or the background glow has changed since the
// last call, so calling this in every pre-render is cheap.
void TunePalettes()
{
    const f32 bg = f32(BackgroundGlow());
    if (tweaks.brightness == st.last_brightness && bg == st.last_background_glow)
    {
        return;
    }
    RwTexture* textures[] = {st.face_texture, st.floor_texture, st.wisp_texture};
    for (RwTexture* t : textures)
    {
        if (t != nullptr && t->raster != nullptr)
        {
            xFXHighDynamicRangeTunePalette(t->raster, tweaks.brightness / 255.0f, true);
        }
    }
    st.last_brightness = tweaks.brightness;
    st.last_background_glow = bg;
}

// The axes of one flame's cards as seen from `cam_pos`.
struct card_axes
{
    xVec3 r;     // unit right axis towards the camera (zero when edge-on)
    xVec3 d;     // camera - base
    f32 h;       // half height
    f32 short_w; // short and ground card width (signed by the flip)
    // Full height of the short card as a vector, at right angles to both the right axis and the
    // line to the camera.
    xVec3 short_up;
    // Full depth of the ground card as a vector, lying in the plane across the flame's up axis.
    xVec3 ground_at;
};

// Shared by pre_render and render so that pooled and immediate-mode flames have the same shape.
// With up (0,1,0) and the camera at (0,0,1) from the base, r is (-1,0,0), short_up points along
// (0,1,0) and ground_at along (0,0,1), so the ground card reaches from the base towards the
// camera.
card_axes Axes(const zFlame& f, const xVec3& cam_pos)
{
    card_axes a{};
    a.d = xVec3{cam_pos.x - f.mat.pos.x, cam_pos.y - f.mat.pos.y, cam_pos.z - f.mat.pos.z};
    a.h = 0.5f * f.scale.y;
    xVec3 r;
    r.cross(a.d, f.mat.up);
    const f32 rl = r.length();
    // When the camera is almost on the flame's up axis the cross product is too short to
    // normalise. The zero axis gives the cards no width, and short_up falls back to straight up
    // below.
    a.r = rl > 0.003f ? xVec3{r.x / rl, r.y / rl, r.z / rl} : xVec3{0.0f, 0.0f, 0.0f};
    // Stands in for a zero or negative tweak, since the short and ground sizes are divided by it.
    const f32 tall_w = tweaks.flame_tall_width > 0.0f ? tweaks.flame_tall_width : 1.0f;
    // scale.x is the tall card's width; dividing by the tall width tweak turns it into a factor
    // for the other cards. With the defaults and scale.x 2, the short card is 2 wide and, before
    // heat_magnify, 1.5 high.
    a.short_w = f32(f.floor_flip) * f.scale.x * tweaks.flame_short_width / tall_w;
    xVec3 su;
    su.cross(a.r, a.d);
    const f32 sl = su.length();
    su = sl > 0.0f ? xVec3{su.x / sl, su.y / sl, su.z / sl} : xVec3{0.0f, 1.0f, 0.0f};
    const f32 heat_magnify = f.props != nullptr ? f.props->heat_magnify : 1.0f;
    a.short_up = su;
    // Only the short card grows with heat_magnify; the ground card below does not.
    a.short_up *= heat_magnify * f.scale.x * tweaks.flame_short_height / tall_w;
    xVec3 ga;
    ga.cross(f.mat.up, a.r);
    a.ground_at = ga;
    a.ground_at *= f.scale.x * tweaks.flame_short_height / tall_w;
    return a;
}

// All flames share one animation counter, and their own start frames keep them out of step. The
// mask wraps at 32 frames: start 30 with counter 5 gives frame 3.
s32 Frame(u8 start)
{
    return (s32(start) + st.anim_frame) & 31;
}

// right and up are the card's full width and height, not half extents, and centre is its middle.
// The colour is packed with red in the top byte and alpha in the lowest.
void SetCard(ptank_pool__color_mat_uv2& pool, u32 color, const xVec3& right, const xVec3& up, const xVec3& centre,
             s32 frame, bool tall)
{
    *pool.color = xColor_tag{u8(color >> 24), u8(color >> 16), u8(color >> 8), u8(color)};
    xMat4x3& m = *pool.mat;
    // Everything is cleared first because the pool slot is filled field by field below.
    m = xMat4x3{};
    m.right = right;
    m.up = up;
    m.at = xVec3{0.0f, 0.0f, 0.0f};
    m.pos = centre;
    FrameUV(frame, tall, pool.uv[0], pool.uv[1]);
}

// Must run before the first next() on the pool. Source and destination factors of one make the
// cards add to the picture.
void StartPool(ptank_pool__color_mat_uv2& pool, RwTexture* texture, s32 flags)
{
    pool.rs = ptank_pool::render_state{texture, rwBLENDONE, rwBLENDONE, flags | ptank_pool::FLAG_ORDERED};
    pool.order_group = kOrderGroup;
    pool.order_index = kOrderIndex;
    pool.reset();
}

// ---- immediate mode -----------------------------------------------------------

void Vertex(RwIm3DVertex& v, const xVec3& p, f32 u, f32 tv, u32 color)
{
    v = RwIm3DVertex{};
    v.objVertex = RwV3d{p.x, p.y, p.z};
    v.color = RwRGBA{u8(color >> 24), u8(color >> 16), u8(color >> 8), u8(color)};
    v.u = u;
    v.v = tv;
}

void DrawList(RwIm3DVertex* verts, u32 n, RwTexture* texture, RwPrimitiveType prim)
{
    if (n == 0 || texture == nullptr)
    {
        return;
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture->raster);
    // RwIm3DEnd may only follow a transform that succeeded, so both calls sit inside this test.
    if (RwIm3DTransform(verts, n, nullptr, rwIM3D_VERTEXUV | rwIM3D_VERTEXRGBA) != nullptr)
    {
        RwIm3DRenderPrimitive(prim);
        RwIm3DEnd();
    }
}
} // namespace

namespace zFire_internal
{
// Red, green and blue carry the opacity, because additive blending fades a card by darkening it;
// the low byte carries the glow. With alpha 0.85, brightness 20 and background glow 8 the result
// is 217 for each colour and 17 for the glow. At alpha 0.2 the glow would be 4 and is raised to 8.
u32 CardColor(const zFlame& f, u32 background_glow)
{
    const f32 kf = 255.99f * f.alpha;
    const u32 k = kf <= 0.0f ? 0u : (kf >= 255.0f ? 255u : u32(kf));
    const f32 gf = f.alpha * tweaks.brightness;
    u32 g = gf <= 0.0f ? 0u : (gf >= 255.0f ? 255u : u32(gf));
    g = g > background_glow ? g : (background_glow > 255 ? 255u : background_glow);
    return (k << 24) | (k << 16) | (k << 8) | g;
}

// Four frames to a row, eight rows. Frame 13 is column 1, row 3: u runs from 0.25 to 0.5 and v
// from 0.375 to 0.5, each v then shifted by the sheet's bias. The masks wrap a frame number
// outside the sheet.
void FrameUV(s32 frame, bool tall, xVec2& uv0, xVec2& uv1)
{
    const s32 col = frame & 3;
    const s32 row = (frame >> 2) & 7;
    uv0.x = 0.25f * f32(col);
    uv1.x = uv0.x + 0.25f;
    const zFire::card_info& info = tall ? zFire::tall_card_info : zFire::short_card_info;
    uv0.y = 0.125f * f32(row) + info.bias_v0;
    uv1.y = 0.125f * f32(row) + 0.125f + info.bias_v1;
}

xParticleBatchSystem WispSystem()
{
    xParticleBatchSystem d{};
    // Must match the cursor type that WispUpdate casts the pool to; likewise the stride below must
    // be the size of the record it casts to.
    d.pool_type = PGT_POS_COLOR_SIZE_ROT;
    d.rs.texture = st.wisp_texture;
    d.rs.src_blend = rwBLENDONE;
    d.rs.dst_blend = rwBLENDONE;
    d.rs.flags = ptank_pool::FLAG_ORDERED | ptank_pool::FLAG_BRIGHT;
    d.order_group = kOrderGroup;
    d.order_index = kOrderIndex;
    d.stride = int(sizeof(wisp));
    d.update = WispUpdate;
    d.context = nullptr;
    return d;
}

void DrawSceneEnter()
{
    // Wisps need a texture named by the "wisp::texture" tweak (none by
    // default); a scene without one registers no wisp system at all.
    st.wisp_system_id = -1;
    // Runs after the id is set to -1, which makes it register a new system instead of replacing
    // one from an earlier scene.
    LoadWispTexture();
}

// Can be called again when the texture tweak changes: the first success adds the system, later
// ones replace its description under the same id, so the stored id stays usable.
void LoadWispTexture()
{
    st.wisp_texture =
        tweaks.wisp_texture != 0 ? static_cast<RwTexture*>(GetHooks().findAsset(tweaks.wisp_texture)) : nullptr;
    if (st.wisp_texture == nullptr)
    {
        return; // a system already there keeps its description but gets no wisps
    }
    if (st.wisp_texture->raster != nullptr)
    {
        // Tuned here because TunePalettes returns early while brightness and background glow stay
        // the same, and would miss a newly loaded texture.
        xFXHighDynamicRangeTunePalette(st.wisp_texture->raster, tweaks.brightness / 255.0f, true);
    }
    // Built only after st.wisp_texture is set, since the description copies that pointer.
    const xParticleBatchSystem d = WispSystem();
    if (st.wisp_system_id < 0)
    {
        st.wisp_system_id = xParticleBatchAddSystem(d, "zFire:wisps", __LINE__);
    }
    else
    {
        xParticleBatchReplaceSystem(st.wisp_system_id, d);
    }
}

// Ages, moves and draws the records in one pass and returns how many survive, packed at the front.
// Record order is not kept.
int WispUpdate(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot&>(pool);
    const RwCamera* cam = Camera();
    wisp* w = reinterpret_cast<wisp*>(records);
    const f32 bright = tweaks.brightness / 255.0f;
    bool full = false;
    int i = 0;
    while (i < count)
    {
        wisp& p = w[i];
        p.life -= dt;
        if (!(p.life > 0.0f))
        {
            // With five records and the second one dead, record 4 moves to slot 1, the count drops
            // to 4 and i stays at 1, so the moved record still gets its step this frame.
            p = w[--count]; // the last one takes this place and is seen next
            continue;
        }
        p.loc.x += p.vel.x * dt;
        p.loc.y += p.vel.y * dt;
        p.loc.z += p.vel.z * dt;
        p.size += p.dsize * dt;
        p.alpha += p.dalpha * dt;
        p.rot += p.drot * dt;
        // One subtraction is enough while a step turns less than a full circle; only positive spin
        // is wrapped.
        if (p.rot > xPI)
        {
            p.rot -= 2.0f * xPI;
        }
        i++;
        // A wisp out of view has already been aged and moved, so it goes on living; testing before
        // next() keeps it from using a pool slot.
        if (full || !InView(cam, p.loc, p.size))
        {
            continue;
        }
        cursor.next();
        if (!cursor.valid())
        {
            full = true; // the rest live on undrawn this frame
            continue;
        }
        // The last step can carry alpha slightly below zero, which would wrap round in the byte
        // conversion.
        const f32 a = p.alpha < 0.0f ? 0.0f : (p.alpha > 255.0f ? 255.0f : p.alpha);
        const u8 c = u8(a + 0.5f);
        *cursor.pos = p.loc;
        *cursor.color = xColor_tag{c, c, c, u8(a * bright + 0.5f)};
        *cursor.size = xVec2{p.size, p.size};
        cursor.SetRot(p.rot);
    }
    return count;
}

// Looks the emitter up once and keeps it; a null result makes emit_smoke do nothing.
void ResolveSmoke()
{
    st.smoke_emitter = tweaks.smoke_emitter != 0 ? GetHooks().findObject(tweaks.smoke_emitter) : nullptr;
}
} // namespace zFire_internal

void zFire::pre_render()
{
    // Cleared before the early return, so the list never keeps flame pointers from an earlier
    // frame. The pointers go straight into the pool, so render() has to run before flames are
    // moved or removed.
    st.im_flames_size = 0;
    if (!st.enabled || !tweaks.render_fire)
    {
        return;
    }
    TunePalettes();
    const u32 bg = BackgroundGlow();
    // Cards are marked bright only when their glow can rise above the background; otherwise
    // CardColor gives them just the background level.
    const s32 flags = tweaks.brightness > f32(bg) ? ptank_pool::FLAG_BRIGHT : 0;
    ptank_pool__color_mat_uv2 face{};
    ptank_pool__color_mat_uv2 floor{};
    StartPool(face, st.face_texture, flags);
    StartPool(floor, st.floor_texture, flags);
    const RwCamera* cam = Camera();
    const xVec3 cam_pos = CameraPos(cam);
    for (u32 i = 0; i < st.flames_used; i++)
    {
        zFlame& f = st.flames[i];
        const card_axes a = Axes(f, cam_pos);
        const f32 clip = a.h * tweaks.clip_scale_radius;
        // The reach grows with the flame: a card 6 high has a half height of 3 and, at the default
        // scale of 2, is deferred when the camera is within 6 of its base. Once the list is full,
        // further near flames are drawn as ordinary pooled cards.
        if (a.d.length2() < clip * clip && st.im_flames_size < MAX_IM_FLAMES)
        {
            st.im_flames[st.im_flames_size++] = &f;
            continue;
        }
        const xVec3 centre{f.mat.pos.x, f.mat.pos.y + a.h, f.mat.pos.z};
        if (!InView(cam, centre, a.h))
        {
            continue;
        }
        face.next();
        if (!face.valid())
        {
            // A full pool ends the loop, but the flushes below still send the cards gathered so
            // far.
            break;
        }
        const u32 color = CardColor(f, bg);
        xVec3 right = a.r;
        right *= f32(f.face_flip) * f.scale.x;
        // The tall card stands along the world's vertical, even if the flame's own up axis is
        // tilted. A negative flip mirrors it by reversing right.
        SetCard(face, color, right, xVec3{0.0f, f.scale.y, 0.0f}, centre, Frame(f.face_frame), true);
        xVec3 wide = a.r;
        wide *= a.short_w;
        if (!(f.flags & FIRE_NO_SHORT_CARD))
        {
            floor.next();
            // With no room here only this card is skipped; the tall cards of later flames go on.
            if (floor.valid())
            {
                xVec3 c = f.mat.pos;
                // SetCard wants the middle, so half the height is added to put the card's lower
                // edge on the base.
                c.AddScale(a.short_up, 0.5f);
                SetCard(floor, color, wide, a.short_up, c, Frame(f.floor_frame), false);
            }
        }
        if (!(f.flags & FIRE_NO_GROUND_CARD))
        {
            floor.next();
            if (floor.valid())
            {
                xVec3 c = f.mat.pos;
                c.AddScale(a.ground_at, 0.5f);
                SetCard(floor, color, wide, a.ground_at, c, Frame(f.floor_frame), false);
            }
        }
    }
    face.flush();
    floor.flush();
}

// Draws the flames that pre_render set aside. A first pass counts vertices, one scratch block is
// taken for both lists, a second pass fills it, and then the tall cards go out as a triangle list
// and the rest as one triangle strip.
void zFire::render()
{
    if (!st.enabled || !tweaks.render_fire || st.im_flames_size == 0)
    {
        return;
    }
    const u32 n = st.im_flames_size;
    u32 floor_verts = 0;
    u32 strips = 0;
    for (u32 i = 0; i < n; i++)
    {
        const zFlame& f = *st.im_flames[i];
        const u32 cards = ((f.flags & FIRE_NO_SHORT_CARD) ? 0u : 1u) + ((f.flags & FIRE_NO_GROUND_CARD) ? 0u : 1u);
        if (cards == 0)
        {
            continue;
        }
        // A single card takes 4 strip vertices; two cards share the base edge and take 6. Joining
        // to an earlier flame adds 2. Flames with two, one and two cards need 6 + 6 + 8 = 20. The
        // filling loop below must follow the same count or it runs past the block.
        floor_verts += (strips > 0 ? 2u : 0u) + (cards == 2 ? 6u : 4u);
        strips++;
    }
    const u32 face_verts = 6 * n;
    RwIm3DVertex* verts =
        static_cast<RwIm3DVertex*>(xMemScratchPush(u32(sizeof(RwIm3DVertex)) * (face_verts + floor_verts), 16));
    if (verts == nullptr)
    {
        // Leaving here is possible without clean-up because no render state has been changed yet.
        return;
    }
    zRenderState(eRenderStateFireCards);
    const u32 bg = BackgroundGlow();
    const bool bright = tweaks.brightness > f32(bg);
    // Kept so that the brighten state can be put back after drawing.
    const bool was_bright = xFXHighDynamicRangeIsBright();
    if (bright)
    {
        xFXHighDynamicRangeBrighten(true, false);
        xFXHighDynamicRangeSetGlowClamp(s32(bg) + 1, true);
    }
    const xVec3 cam_pos = CameraPos(Camera());
    RwIm3DVertex* face = verts;
    RwIm3DVertex* floor = verts + face_verts;
    RwIm3DVertex* floor_start = floor;
    bool first_strip = true;
    for (u32 i = 0; i < n; i++)
    {
        const zFlame& f = *st.im_flames[i];
        const card_axes a = Axes(f, cam_pos);
        const u32 color = CardColor(f, bg);
        xVec2 uv0, uv1;
        FrameUV(Frame(f.face_frame), true, uv0, uv1);
        xVec3 half = a.r;
        half *= 0.5f * f32(f.face_flip) * f.scale.x;
        const xVec3& b = f.mat.pos;
        // Here the axis is halved and the corners are built outwards from the base, which is the
        // middle of the card's lower edge.
        const xVec3 bl{b.x - half.x, b.y - half.y, b.z - half.z};
        const xVec3 br{b.x + half.x, b.y + half.y, b.z + half.z};
        const xVec3 tl{bl.x, bl.y + f.scale.y, bl.z};
        const xVec3 tr{br.x, br.y + f.scale.y, br.z};
        Vertex(face[0], tl, uv0.x, uv0.y, color);
        Vertex(face[1], bl, uv0.x, uv1.y, color);
        Vertex(face[2], tr, uv1.x, uv0.y, color);
        Vertex(face[3], tr, uv1.x, uv0.y, color);
        Vertex(face[4], bl, uv0.x, uv1.y, color);
        Vertex(face[5], br, uv1.x, uv1.y, color);
        face += 6;

        const bool has_short = !(f.flags & FIRE_NO_SHORT_CARD);
        const bool has_ground = !(f.flags & FIRE_NO_GROUND_CARD);
        if (!has_short && !has_ground)
        {
            continue;
        }
        // short_w already carries the flip's sign, so multiplying by the flip again cancels it and
        // leaves the plain width.
        const f32 s = f32(f.floor_flip) * a.short_w;
        xASSERTMSG(s >= 0.0f, "s >= 0.0f");
        xVec3 w = a.r;
        w *= 0.5f * a.short_w;
        FrameUV(Frame(f.floor_frame), false, uv0, uv1);
        const xVec3 l{b.x - w.x, b.y - w.y, b.z - w.z};
        const xVec3 r{b.x + w.x, b.y + w.y, b.z + w.z};
        RwIm3DVertex tmp[6];
        u32 c = 0;
        if (has_short)
        {
            Vertex(tmp[c++], xVec3{l.x + a.short_up.x, l.y + a.short_up.y, l.z + a.short_up.z}, uv0.x, uv0.y, color);
            Vertex(tmp[c++], xVec3{r.x + a.short_up.x, r.y + a.short_up.y, r.z + a.short_up.z}, uv1.x, uv0.y, color);
        }
        // The base edge belongs to both cards: the short card rises from it and the ground card
        // runs out from it. Both use the bottom of the frame here, so the flame picture is
        // mirrored about this edge.
        Vertex(tmp[c++], l, uv0.x, uv1.y, color);
        Vertex(tmp[c++], r, uv1.x, uv1.y, color);
        if (has_ground)
        {
            Vertex(tmp[c++], xVec3{l.x + a.ground_at.x, l.y + a.ground_at.y, l.z + a.ground_at.z}, uv0.x, uv0.y, color);
            Vertex(tmp[c++], xVec3{r.x + a.ground_at.x, r.y + a.ground_at.y, r.z + a.ground_at.z}, uv1.x, uv0.y, color);
        }
        // The repeats form triangles without area, which draw nothing. Each flame adds an even
        // number of vertices, joins included, so every flame starts at an even index and keeps the
        // same winding.
        if (!first_strip)
        {
            // Two repeated vertices join this flame to the previous one.
            floor[0] = floor[-1];
            floor[1] = tmp[0];
            floor += 2;
        }
        for (u32 k = 0; k < c; k++)
        {
            *floor++ = tmp[k];
        }
        first_strip = false;
    }
    xASSERTMSG(u32(face - verts) == face_verts, "(face_pos - face_lock.pos) == face_verts");
    xASSERTMSG(u32(floor - floor_start) == floor_verts, "(floor_pos - floor_lock.pos) == floor_verts");
    // The floor list may be empty when no flame has a short or ground card; DrawList then returns
    // without drawing.
    DrawList(verts, face_verts, st.face_texture, rwPRIMTYPETRILIST);
    DrawList(floor_start, floor_verts, st.floor_texture, rwPRIMTYPETRISTRIP);
    if (bright)
    {
        xFXHighDynamicRangeBrighten(was_bright, false);
        xFXHighDynamicRangeResetGlowClamp();
    }
    // The block is released only after both lists are drawn, since drawing reads the vertices from
    // it.
    xMemScratchPop(verts);
}

// ---- wisps and smoke -------------------------------------------------------------

void zFlame::emit_wisps(f32, f32 dt)
{
    if (tweaks.wisp_texture == 0 || st.wisp_system_id < 0)
    {
        return;
    }
    // Fractions are carried from frame to frame. At the default rate of 5 and 60 frames a second,
    // a request granted in full adds about 0.083, so a wisp appears roughly every twelfth frame.
    wisps_emitted += xParticleBatchRequest(st.wisp_system_id, tweaks.wisp_emit_rate * dt, 0);
    s32 n = s32(wisps_emitted);
    if (n <= 0)
    {
        return;
    }
    wisps_emitted -= f32(n);
    const f32 hm = props != nullptr ? props->heat_magnify : 1.0f;
    const f32 ymin = tweaks.wisp_vel_ymin;
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        // May hand out fewer records than asked for, so the loop asks again for the rest. If none
        // are given, the remaining wisps are dropped, as they have already been taken off the
        // counter.
        const int k = xParticleBatchEmit(st.wisp_system_id, n, &mem);
        if (k <= 0)
        {
            return;
        }
        wisp* w = reinterpret_cast<wisp*>(mem);
        for (int i = 0; i < k; i++)
        {
            wisp& p = w[i];
            // A point on the sphere: height uniform, angle uniform.
            const f32 r = tweaks.wisp_emit_radius * scale.x;
            const f32 y = RandUnit() * 2.0f - 1.0f;
            const f32 ang = RandUnit() * 2.0f * xPI;
            // Radius of the circle at that height on a unit sphere: a height of 0.6 gives 0.8.
            const f32 ring = std::sqrt(1.0f - y * y);
            p.loc =
                xVec3{mat.pos.x + r * ring * std::cos(ang), mat.pos.y + r * y, mat.pos.z + r * ring * std::sin(ang)};
            const f32 yaw = RandUnit() * 2.0f * xPI;
            // The vertical part of a unit direction, that is the cosine of its angle from straight
            // up; a larger minimum gives a narrower cone.
            const f32 vy = ymin + (1.0f - ymin) * RandUnit();
            const f32 speed = tweaks.wisp_vel_min + (tweaks.wisp_vel_max - tweaks.wisp_vel_min) * RandUnit();
            // Takes what the vertical part leaves, so the velocity's length is exactly speed. The
            // clamp keeps the square root from getting a negative number.
            const f32 hz = speed * std::sqrt(std::fmax(0.0f, 1.0f - vy * vy));
            p.vel = xVec3{hz * std::cos(yaw), vy * speed, hz * std::sin(yaw)};
            p.size = (tweaks.wisp_size_min + (tweaks.wisp_size_max - tweaks.wisp_size_min) * RandUnit()) * scale.x;
            p.life = hm * (tweaks.wisp_life_min + (tweaks.wisp_life_max - tweaks.wisp_life_min) * RandUnit());
            // Guards the two divisions below against a life of zero.
            const f32 life = p.life > 0.0f ? p.life : 1.0f;
            // Over its whole life a wisp gains wisp_growth times its first size; at 1.5 it ends
            // 2.5 times as large. In the same way dalpha brings alpha to zero just as life runs
            // out.
            p.dsize = p.size * tweaks.wisp_growth / life;
            p.alpha = 255.0f;
            p.dalpha = -255.0f / life;
            // Starts within the half turn either way that WispUpdate keeps.
            p.rot = RandUnit() * 2.0f * xPI - xPI;
            p.drot = tweaks.wisp_rot_vel_min + (tweaks.wisp_rot_vel_max - tweaks.wisp_rot_vel_min) * RandUnit();
        }
        n -= k;
    }
}

void zFlame::emit_smoke(f32 dheat, f32 dt)
{
    if (st.smoke_emitter == nullptr)
    {
        return;
    }
    // Cool and cooling flames smoke more, and rising heat holds smoke back. With the defaults and
    // effects_heat 0.5, a dheat of -0.1 gives 2 + 3 = 5, while +0.1 gives 2 - 3 = -1 and no smoke.
    f32 rate = tweaks.smoke_rate_scale_heat * (1.0f - effects_heat) - tweaks.smoke_rate_scale_dheat * dheat;
    if (rate <= 0.0f)
    {
        return;
    }
    rate = rate > tweaks.smoke_rate_max ? tweaks.smoke_rate_max : rate;
    smoke_emitted += zParticleCustomRequestFireSmoke(rate * dt);
    const s32 n = s32(smoke_emitted);
    if (n <= 0)
    {
        return;
    }
    smoke_emitted -= f32(n);
    // One block holds n positions followed by n velocities.
    xVec3* buffer = static_cast<xVec3*>(xMemScratchPush(u32(sizeof(xVec3)) * 2u * u32(n), 16));
    xASSERTMSG(buffer, "buffer");
    if (buffer == nullptr)
    {
        return;
    }
    xVec3* pos = buffer;
    xVec3* vel = buffer + n;
    // Half the width, because the random factors below run from -1 to 1.
    const f32 w = 0.5f * tweaks.smoke_emit_width * scale.x;
    for (s32 i = 0; i < n; i++)
    {
        pos[i] =
            xVec3{mat.pos.x + (RandUnit() * 2.0f - 1.0f) * w,
                  mat.pos.y + (tweaks.smoke_y_min + (tweaks.smoke_y_max - tweaks.smoke_y_min) * RandUnit()) * scale.x,
                  mat.pos.z + (RandUnit() * 2.0f - 1.0f) * w};
        vel[i] = xVec3{
            0.0f, (tweaks.smoke_vel_min + (tweaks.smoke_vel_max - tweaks.smoke_vel_min) * RandUnit()) * scale.x, 0.0f};
    }
    const f32 hm = props != nullptr ? props->heat_magnify : 1.0f;
    // Life and size are passed as a minimum and a range above it, not as a minimum and a maximum.
    zParticleCustomEmitFireSmoke(pos, vel, n, hm * tweaks.smoke_life_min,
                                 hm * (tweaks.smoke_life_max - tweaks.smoke_life_min), tweaks.smoke_size_min * scale.x,
                                 (tweaks.smoke_size_max - tweaks.smoke_size_min) * scale.x, dt);
    xMemScratchPop(buffer);
}
