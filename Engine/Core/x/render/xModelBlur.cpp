/*
 * Draws a fading trail of copies behind a moving model. An activated handle borrows a record from
 * a fixed pool, move() feeds positions into its path, update() ages that path and lays evenly
 * spaced cards along it, and render() captures the model as an image and draws it at the cards.
 * update_all() and render_all() walk the running records, so a frame shows the cards of the latest
 * update. scene_enter() has to come first, as it sets up the pool and the capture texture. The
 * capture borrows the top-left corner of the frame buffer, whose pixels are saved before and put
 * back afterwards.
 */
#include "xModelBlur.h"

#include "RwCamera.h"
#include "RwMatrix.h"
#include "iDraw.h"
#include "iGX.h"
#include "iModel.h"
#include "xDebug.h"
#include "xFXCameraTexture.h"
#include "xGlobals.h"
#include "xLight.h"
#include "xLightKit.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdint>

namespace
{
xModelBlur::activity_data activity_buffer[xModelBlur::MAX_ACTIVE];
// The first activities_used entries are the running records, the rest are free. Each record's
// index is its own position here, which lets free_activity() find it without a search.
xModelBlur::activity_data* activities[xModelBlur::MAX_ACTIVE];
s32 activities_used = 0;
xFXCameraTexture camtex{};
bool camtex_made = false;
bool last_drew = false;

// Development switches, in force in every configuration.
bool tweak_render = true;
// When on, the captured image is also drawn flat over the model's screen rectangle, even for a
// trail without cards.
bool tweak_render_texture = false;
// In 1/255 steps: at 1, cards with alpha below about 0.0039 are not drawn.
s32 tweak_min_alpha = 1;

void init_slots()
{
    for (s32 i = 0; i < xModelBlur::MAX_ACTIVE; i++)
    {
        activities[i] = &activity_buffer[i];
        activity_buffer[i].index = i;
        activity_buffer[i].owner = nullptr;
    }
    activities_used = 0;
}

// Hands out the first free record. Its fields still hold whatever the previous user left, so the
// caller has to fill them; index is already right.
xModelBlur::activity_data* alloc_activity()
{
    xASSERTMSG(activities_used < xModelBlur::MAX_ACTIVE, "activities_used < MAX_ACTIVE");
    if (activities_used >= xModelBlur::MAX_ACTIVE)
    {
        return nullptr;
    }
    return activities[activities_used++];
}

// Swaps the record with the last running one to keep the running part gapless. With 3 running,
// freeing position 0 moves record 2 there and parks the freed one at 2. Order among the trails is
// not kept. Freeing the last record swaps it with itself, which is harmless.
void free_activity(xModelBlur::activity_data* a)
{
    xASSERTMSG(a != nullptr, "activity != 0");
    xASSERTMSG(activities_used > 0, "activities_used > 0");
    if (a == nullptr || activities_used <= 0)
    {
        return;
    }
    activities_used--;
    xModelBlur::activity_data* last = activities[activities_used];
    const s32 at = a->index;
    activities[at] = last;
    activities[activities_used] = a;
    last->index = at;
    a->index = activities_used;
}

// One instance as the model renderer draws it, always as its atomic, with
// the culling's result ignored and the lights of the current light world.
void render_model_now(xModelInstance* model)
{
    if (!model || !model->Data || !model->Mat)
    {
        return;
    }
    if (xModelRenderLogEnabled())
    {
        xModelRenderLogSetEntity(model->Object);
    }
    // The scale goes straight into the root matrix, so the matrix is saved here and restored at
    // the end; otherwise the model would be scaled again at the next draw.
    const xMat4x3 saved = model->Mat[0];
    if (model->Scale[0] != 0.0f)
    {
        xVec3SMulBy(&model->Mat[0].right, model->Scale[0]);
        xVec3SMulBy(&model->Mat[0].up, model->Scale[1]);
        xVec3SMulBy(&model->Mat[0].at, model->Scale[2]);
    }
    (void)xModelCullSingle(model);
    xLightKit_Enable(*model, xglobals ? xglobals->currWorld : nullptr);
    bool changed = false;
    if (model->RedMultiplier != 1.0f || model->GreenMultiplier != 1.0f || model->BlueMultiplier != 1.0f)
    {
        xModelMaterialMul(model, model->RedMultiplier, model->GreenMultiplier, model->BlueMultiplier);
        changed = true;
    }
    // Truncates: 0.5 gives 127, and 1.0 gives 255, which leaves the material's alpha alone.
    const u8 alpha = u8(s32(255.0f * model->Alpha) & 0xFF);
    if (alpha != 255)
    {
        xModelSetMaterialAlpha(model, alpha);
        changed = true;
    }
    xLightAddLocal(model);
    iModelRender(model->Data, model->Mat);
    xLightRemoveLocal(model);
    // The geometry's materials were altered for this draw, so they are reset before anything else
    // uses them.
    if (changed)
    {
        xModelResetMaterial(model);
    }
    model->Mat[0] = saved;
}

// Rounds up to the next 32-byte boundary, which GX needs for texture and copy memory: 0x1001
// becomes 0x1020, and 0x1020 stays.
void* align32(void* p)
{
    return reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(p) + 31) & ~std::uintptr_t(31));
}

// One unit is one pixel, with the origin at the top left and y downwards. This replaces the
// current projection, so render() saves that beforehand.
void pixel_projection()
{
    Mtx44 proj;
    C_MTXOrtho(proj, 0.0f, (f32)FB_YRES, 0.0f, (f32)FB_XRES, 0.0f, 1.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    GXSetViewport(0.0f, 0.0f, (f32)FB_XRES, (f32)FB_YRES, 0.0f, 1.0f);
    GXSetScissor(0, 0, FB_XRES, FB_YRES);
}

// Copies the top-left w by h pixels of the embedded frame buffer to memory as RGBA8, without
// clearing the source. The sync keeps later drawing from overtaking the copy.
void copy_efb(void* dest, u16 w, u16 h)
{
    GXSetTexCopySrc(0, 0, w, h);
    GXSetTexCopyDst(w, h, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(dest, GX_FALSE);
    GXPixModeSync();
}

// Puts the saved top-left corner of the frame back.
void restore_corner(void* saved)
{
    const s32 n = xModelBlur::TEXTURE_SIZE;
    pixel_projection();
    Mtx id;
    C_MTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    // Blending off, depth test and depth writes off, nearest filtering and a one-to-one quad: the
    // saved colours return unchanged and the depth buffer is not touched.
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(0);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXTexObj tex;
    GXInitTexObj(&tex, saved, (u16)n, (u16)n, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&tex, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition2f32(0.0f, 0.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition2f32((f32)n, 0.0f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition2f32((f32)n, (f32)n);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition2f32(0.0f, (f32)n);
    GXTexCoord2f32(0.0f, 1.0f);
    GXEnd();
}

// Image of the trail being drawn, set by render() for render_cards(). It points into scratch
// memory that the next render() hands out again, so it means nothing between calls.
void* textureMem = nullptr;
} // namespace

// Size of each scratch block, including the up to 31 bytes lost to align32(): 65600 leaves at
// least 65569. RGBA8 takes 4 bytes a pixel, so a 128 by 128 image would need 65536.
u32 xModelBlur::image_block_bytes = 65600;

// ---- interpolator

void xModelBlur::interpolator::reset(f32 v)
{
    current = start = end = v;
    t = trate = 0.0f;
}

// Starts a linear change from the current value, wherever an earlier one had got to. A time of
// zero or less jumps at once, and a target equal to the current value cancels a running change.
// Going from 1 to 0 in 0.5 seconds sets trate to 2, so after 0.1 seconds t is 0.2 and the value
// 0.8.
void xModelBlur::interpolator::go(f32 v, f32 time)
{
    if (time <= 0.0f || v == current)
    {
        reset(v);
        return;
    }
    start = current;
    end = v;
    t = 0.0f;
    trate = 1.0f / time;
}

// A trate of zero marks an interpolator at rest. On arrival the end value is assigned outright, so
// no rounding error stays behind and tests against zero hold.
void xModelBlur::interpolator::update(f32 dt)
{
    if (trate == 0.0f)
    {
        return;
    }
    t += trate * dt;
    if (t >= 1.0f)
    {
        current = start = end;
        t = trate = 0.0f;
    }
    else
    {
        current = (1.0f - t) * start + t * end;
    }
}

// ---- module

void xModelBlur::scene_enter()
{
    if (camtex_made)
    {
        camtex.destroy();
        camtex_made = false;
    }
    camtex = xFXCameraTexture{};
    // If this fails, trails still run and age, but render() returns early.
    camtex_made = camtex.create(TEXTURE_SIZE, TEXTURE_SIZE, true, 32, 32);
    if (camtex_made)
    {
        camtex.bgcolor = g_CLEAR;
    }
    init_slots();
    last_drew = false;
}

void xModelBlur::scene_exit()
{
    if (camtex_made)
    {
        camtex.destroy();
        camtex_made = false;
    }
}

// The owners' pointers are cleared first, because init_slots() forgets who the owners were and a
// handle would go on using a record that is free again.
void xModelBlur::reset_all()
{
    for (s32 i = 0; i < activities_used; i++)
    {
        if (activities[i]->owner != nullptr)
        {
            activities[i]->owner->activity = nullptr;
        }
    }
    init_slots();
}

void xModelBlur::update_all(f32 dt)
{
    s32 i = 0;
    while (i < activities_used)
    {
        activity_data* a = activities[i];
        xASSERTMSG(a->owner != nullptr, "(*activity)->owner != 0");
        if (a->owner == nullptr || (a->cfg->flags & FLAG_NO_UPDATE))
        {
            i++;
            continue;
        }
        // A false result means the trail ended and freed its record, so i stays put to visit the
        // record swapped into its place.
        if (a->owner->update(dt))
        {
            i++;
        }
        // Otherwise the last running record moved into this slot.
    }
}

void xModelBlur::render_all()
{
    last_drew = false;
    for (s32 i = 0; i < activities_used; i++)
    {
        activity_data* a = activities[i];
        xASSERTMSG(a->owner != nullptr, "(*activity)->owner != 0");
        if (a->owner != nullptr && !(a->cfg->flags & FLAG_NO_RENDER))
        {
            a->owner->render();
        }
    }
}

s32 xModelBlur::active_count()
{
    return activities_used;
}

bool xModelBlur::last_render_drew()
{
    return last_drew;
}

// ---- handle

bool xModelBlur::activate(f32 lifetime, f32 alpha, const config_data& cfg, xModelInstance* model)
{
    // Already running: lifetime and alpha restart, but the path, cfg and model stay as they are,
    // and the arguments for the last two are ignored.
    if (activity != nullptr)
    {
        activity->lifetime.reset(lifetime);
        activity->alpha.reset(alpha);
        return true;
    }
    if (activities_used >= MAX_ACTIVE)
    {
        return false;
    }
    activity_data* a = alloc_activity();
    a->owner = this;
    // The config and the model are kept as pointers, so both have to outlive the activity or be
    // replaced before they go.
    a->cfg = &cfg;
    a->model = model;
    a->path_head = 0;
    a->path_size = 0;
    a->card_count = 0;
    a->lifetime.reset(lifetime);
    a->alpha.reset(alpha);
    activity = a;
    return true;
}

void xModelBlur::deactivate()
{
    if (activity == nullptr)
    {
        return;
    }
    // The owner is cleared before the record goes back, so a free record never points at a handle.
    activity->owner = nullptr;
    free_activity(activity);
    activity = nullptr;
}

// The end values count too, so a trail that is fading in from zero is already visible.
bool xModelBlur::visible() const
{
    return activity != nullptr && (activity->lifetime.current > 0.0f || activity->lifetime.end > 0.0f) &&
           (activity->alpha.current > 0.0f || activity->alpha.end > 0.0f);
}

void xModelBlur::set_config(const config_data& cfg)
{
    xASSERTMSG(active(), "active()");
    if (activity != nullptr)
    {
        activity->cfg = &cfg;
    }
}

void xModelBlur::set_lifetime(f32 value, f32 time)
{
    xASSERTMSG(active(), "active()");
    if (activity != nullptr)
    {
        activity->lifetime.go(value, time);
    }
}

void xModelBlur::set_alpha(f32 value, f32 time)
{
    xASSERTMSG(active(), "active()");
    if (activity != nullptr)
    {
        activity->alpha.go(value, time);
    }
}

// Adds a position at the head of a ring of path nodes, where node 0 is the newest. The masks wrap
// correctly only if MAX_NODES is a power of two.
void xModelBlur::move(const xVec3& center)
{
    xASSERTMSG(active(), "active()");
    activity_data* a = activity;
    if (a == nullptr)
    {
        return;
    }
    if (a->path_size > 1)
    {
        const xVec3& n0 = a->node(0).center;
        const xVec3& n1 = a->node(1).center;
        const f32 dx = n0.x - n1.x, dy = n0.y - n1.y, dz = n0.z - n1.z;
        // While the two newest nodes are closer than card_dist, the newest is provisional and gets
        // replaced. With card_dist 1 and nodes at 0.4 and 0, moving to 0.9 leaves 0.9 and 0. Slow
        // movement therefore does not fill the ring.
        if (dx * dx + dy * dy + dz * dz < a->cfg->card_dist * a->cfg->card_dist)
        {
            a->path_size--;
            a->path_head = (a->path_head + 1) & (MAX_NODES - 1);
        }
    }
    // A full ring gives up its oldest node, whose slot the new head then takes.
    if (a->path_size > MAX_NODES - 1)
    {
        a->path_size = MAX_NODES - 1;
    }
    a->path_head = (a->path_head + MAX_NODES - 1) & (MAX_NODES - 1);
    a->path_size++;
    path_node& n = a->node(0);
    n.just_added = 1;
    n.age = 0.0f;
    n.center = center;
    a->position = center;
}

bool xModelBlur::update(f32 dt)
{
    xASSERTMSG(active(), "active()");
    activity_data* a = activity;
    if (a == nullptr)
    {
        return false;
    }
    const config_data& cfg = *a->cfg;
    a->lifetime.update(dt);
    a->alpha.update(dt);
    const f32 life = a->lifetime.current;
    // Both the current and the target lifetime must be used up, so a trail growing from zero
    // survives. After deactivate() the record belongs to the pool, hence the immediate return.
    if (life <= 0.0f && a->lifetime.end <= 0.0f && !(cfg.flags & FLAG_KEEP_ALIVE))
    {
        deactivate();
        return false;
    }

    for (s32 k = 0; k < a->path_size; k++)
    {
        path_node& n = a->node(k);
        // A node added since the last update starts ageing at the next one, so the newest position
        // is drawn from age 0.
        if (n.just_added)
        {
            n.just_added = 0;
            continue;
        }
        n.age += dt;
        if (n.age >= life)
        {
            if (k == 0)
            {
                a->path_size = 1;
                break;
            }
            // One expired node is kept, since the segment leading to it may still hold cards young
            // enough to show. With life 1 and ages 0.2, 0.8, 1.1 and 1.4, the path is cut to three
            // nodes.
            if (a->node(k - 1).age >= life)
            {
                a->path_size = k;
                break;
            }
        }
    }

    const s32 max_cards = cfg.max_card_renders < MAX_CARDS ? cfg.max_card_renders : MAX_CARDS;
    // Makes card alpha fall linearly from full at age 0 to zero at age life. The test avoids
    // dividing by a zero lifetime.
    const f32 scale = life > 0.0f ? cfg.color_alpha * a->alpha.current / life : 0.0f;
    // Distance walked since the last card, carried across nodes so that spacing ignores where they
    // lie. With card_dist 1 and segments of 0.6 and 1.0, the first gets no card and the second
    // gets one at 0.4 from its start.
    f32 walked = 0.0f;
    s32 n = 0;
    s32 k = 1;
    for (; k < a->path_size && n < max_cards; k++)
    {
        const path_node& A = a->node(k - 1);
        const path_node& B = a->node(k);
        const xVec3 D{B.center.x - A.center.x, B.center.y - A.center.y, B.center.z - A.center.z};
        const f32 L = std::sqrt(D.x * D.x + D.y * D.y + D.z * D.z);
        // Too short to divide by; its length still counts towards the next card.
        if (L < 0.001f)
        {
            walked += L;
            continue;
        }
        f32 s = -walked;
        walked += L;
        while (n < max_cards && walked >= cfg.card_dist && cfg.card_dist > 0.0f)
        {
            s += cfg.card_dist;
            walked -= cfg.card_dist;
            const f32 u = s / L;
            const f32 age = A.age + u * (B.age - A.age);
            if (age >= life)
            {
                break;
            }
            blur_card& c = a->cards[n++];
            c.alpha = scale * (life - age);
            c.center = xVec3{A.center.x + u * D.x, A.center.y + u * D.y, A.center.z + u * D.z};
        }
    }
    a->card_count = n;
    // The card limit was reached before the path ended, so older nodes are dropped, apart from one
    // beyond the last segment used. If the limit falls between nodes 2 and 3, k is 4 here and five
    // nodes remain.
    if (n >= max_cards && k < a->path_size)
    {
        a->path_size = a->path_size < k + 1 ? a->path_size : k + 1;
    }
    return true;
}

void xModelBlur::render()
{
    xASSERTMSG(active(), "active()");
    activity_data* a = activity;
    if (a == nullptr || !camtex_made)
    {
        return;
    }
    if (!tweak_render_texture && !(tweak_render && a->card_count > 0))
    {
        return;
    }
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (cam == nullptr)
    {
        return;
    }
    const u32 fbmsk = iDrawGetFBMSK();
    xLightKit_Enable(nullptr, xglobals ? xglobals->currWorld : nullptr);

    const config_data& cfg = *a->cfg;
    const RwV3d pos{a->position.x, a->position.y, a->position.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &pos, 1, RwCameraGetViewMatrix(cam));
    // Written as a negation so that a NaN depth is turned away as well.
    if (!(v.z > 0.0f))
    {
        // At or behind the camera plane: nothing of the model to capture.
        return;
    }
    const RwV2d* vw = RwCameraGetViewWindow(cam);
    const f32 fx = (f32)FB_XRES, fy = (f32)FB_YRES;
    // The view window holds half extents at depth 1, so this is the width of the sphere's full
    // diameter in pixels. With a 640 pixel wide frame, radius 1, depth 10 and a half extent of
    // 0.5, it is 128.
    const f32 w = fx * (cfg.radius / v.z) / vw->x;
    const f32 h = fy * (cfg.radius / v.z) / vw->y;
    const f32 px = fx * v.x / v.z, py = fy * v.y / v.z;
    xFRect rect{px - w / 2.0f, py - h / 2.0f, w, h};
    if (!xFXFastRaster::clip_rect(rect, RwCameraGetRaster(cam)))
    {
        return;
    }
    const f32 n = (f32)TEXTURE_SIZE;
    // A model larger on screen than the texture is captured shrunk to fit.
    const xFRect sub{0.0f, 0.0f, rect.w < n ? rect.w : n, rect.h < n ? rect.h : n};
    camtex.setup_subview(cam, rect, sub);

    // The spare frame buffer is the scratch for the two images; when it
    // has no room, this frame goes without the trail.
    iXFBreset();
    void* saveBlock = iXFBalloc(image_block_bytes);
    void* texBlock = saveBlock != IXFB_FULL && saveBlock != nullptr ? iXFBalloc(image_block_bytes) : IXFB_FULL;
    if (saveBlock == IXFB_FULL || saveBlock == nullptr || texBlock == IXFB_FULL || texBlock == nullptr)
    {
        return;
    }
    f32 savedProj[7];
    GXGetProjectionv(savedProj);
    void* FBSaveMem = align32(saveBlock);
    textureMem = align32(texBlock);

    // Has to come before begin_render(), as the capture draws over this corner.
    copy_efb(FBSaveMem, (u16)TEXTURE_SIZE, (u16)TEXTURE_SIZE);

    camtex.begin_render(1, 0, 0, 0.0f, 0.0f);
    zRenderStateForModelBlur(true);
    xRenderStateZModesSet(0, 0);
    for (xModelInstance* m = a->model; m != nullptr; m = m->Next)
    {
        render_model_now(m);
    }
    camtex.end_render();

    const bool have_texture = sub.w >= 1.0f && sub.h >= 1.0f;
    if (have_texture)
    {
        copy_efb(textureMem, (u16)(s32)sub.w, (u16)(s32)sub.h);
    }
    // The corner goes back before the cards are drawn, or it would wipe out those that overlap it.
    restore_corner(FBSaveMem);
    iDrawSetFBMSK(fbmsk, 0xFFFFFFFF, true);

    if (tweak_render_texture)
    {
        xDrawCard(camtex.raster, rect, sub, true);
    }
    if (have_texture && tweak_render)
    {
        // Edge offsets from the model's centre in pixels, multiplied by its depth; render_cards()
        // divides them by each card's depth. An edge 64 pixels to the left at depth 10 gives -640,
        // which is 32 pixels at depth 20.
        const f32 left = v.z * (rect.x - px);
        const f32 right = v.z * (rect.x + rect.w - px);
        const f32 top = v.z * (rect.y - py);
        const f32 bottom = v.z * (rect.y + rect.h - py);
        xRenderStateZModesSet(0, 1);
        render_cards(sub, left, top, right, bottom);
        xRenderStateZModesSet(1, 1);
        last_drew = true;
    }
    GXSetProjectionv(savedProj);
    // Waits for the GPU to finish with the scratch images, because the next trail's iXFBreset()
    // hands the same memory out again.
    GXDrawDone();
    zRenderStateForModelBlur(false);
}

void xModelBlur::render_cards(const xFRect& src, f32 left, f32 top, f32 right, f32 bottom)
{
    activity_data* a = activity;
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (a == nullptr || cam == nullptr || textureMem == nullptr)
    {
        return;
    }
    const config_data& cfg = *a->cfg;
    // The clamp just below 1 keeps the product under 256: 1.0 gives 255, and 0.5 gives 127.
    auto byte = [](f32 c) {
        c = c > 0.99999f ? 0.99999f : (c < 0.0f ? 0.0f : c);
        return (u8)(s32)(255.99f * c);
    };
    const u8 r = byte(cfg.color_red), g = byte(cfg.color_green), b = byte(cfg.color_blue);
    const RwMatrix* view = RwCameraGetViewMatrix(cam);
    const f32 zScale = cam->zScale, zShift = cam->zShift;
    RwRaster* raster = RwCameraGetRaster(cam);
    const f32 fx = (f32)FB_XRES, fy = (f32)FB_YRES;
    // Truncated exactly as in render()'s copy. The size has to match, because GX stores textures
    // in tiles and another width would scramble the image.
    const s32 tw = (s32)src.w, th = (s32)src.h;
    if (tw < 1 || th < 1)
    {
        return;
    }
    for (s32 i = 0; i < a->card_count; i++)
    {
        const blur_card& c = a->cards[i];
        // Cards run from newest to oldest with falling alpha, so the first one too faint ends the
        // loop.
        if (c.alpha < (f32)tweak_min_alpha / 255.0f)
        {
            break;
        }
        const RwV3d p{c.center.x, c.center.y, c.center.z};
        RwV3d q;
        RwV3dTransformPoints(&q, &p, 1, view);
        if (q.z < 0.01f)
        {
            continue;
        }
        const f32 x0 = (fx * q.x + left) / q.z, x1 = (fx * q.x + right) / q.z;
        const f32 y0 = (fy * q.y + top) / q.z, y1 = (fy * q.y + bottom) / q.z;
        xFRect dst{x0, y0, x1 - x0, y1 - y0};
        // Starts as the whole image and is clipped along with dst, so a card cut by the screen
        // edge takes its texture coordinates from s.
        xFRect s = src;
        if (!xFXFastRaster::clip_rect(dst, raster, s))
        {
            continue;
        }
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, (cfg.flags & FLAG_ADDITIVE) ? GX_BL_ONE : GX_BL_INVSRCALPHA,
                       GX_LO_NOOP);
        // Tests depth without writing it: nearer scenery hides the cards, but overlapping cards do
        // not hide each other.
        GXSetZMode(GX_TRUE, GX_LESS, GX_FALSE);
        GXSetNumChans(1);
        // No lights are selected and the ambient colour is white, so the vertex colour passes
        // through unchanged. The modulate stage then multiplies the image by it, alpha included.
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
        GXSetCullMode(GX_CULL_NONE);
        GXTexObj tex;
        GXInitTexObj(&tex, textureMem, (u16)tw, (u16)th, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&tex, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&tex, GX_TEXMAP0);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        pixel_projection();
        Mtx m = {{1.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -1.0f, 0.0f}};
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);

        // The camera's own depth mapping, so the cards compare correctly with the scene. The bias
        // pulls them nearer: a zbias of 5 subtracts 0.001.
        const f32 z = zScale / q.z + zShift - cfg.zbias / 5000.0f;
        const u8 al = (u8)(s32)(255.99f * (c.alpha > 0.99999f ? 0.99999f : c.alpha));
        const u32 rgba = (u32)r << 24 | (u32)g << 16 | (u32)b << 8 | al;
        const f32 u0 = s.x / src.w, v0 = s.y / src.h;
        const f32 u1 = (s.x + s.w) / src.w, v1 = (s.y + s.h) / src.h;
        // The position matrix turns z round, so the depth goes in as it is.
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(dst.x, dst.y, z);
        GXColor1u32(rgba);
        GXTexCoord2f32(u0, v0);
        GXPosition3f32(dst.x + dst.w, dst.y, z);
        GXColor1u32(rgba);
        GXTexCoord2f32(u1, v0);
        GXPosition3f32(dst.x + dst.w, dst.y + dst.h, z);
        GXColor1u32(rgba);
        GXTexCoord2f32(u1, v1);
        GXPosition3f32(dst.x, dst.y + dst.h, z);
        GXColor1u32(rgba);
        GXTexCoord2f32(u0, v1);
        GXEnd();
    }
}
