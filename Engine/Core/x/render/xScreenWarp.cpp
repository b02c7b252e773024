/*
 * Distorts the picture by drawing a copy of the frame buffer back through a grid of shifted
 * texture coordinates. Warpers come from a fixed pool: emit moves one from the free stack to the
 * list of its type, update ages it and frees it when its time is up, and modify and remove work on
 * infinite ones through the handle that emit returned. On render, animate_uvmap lets the visible
 * warpers add their offsets to the grid, and render_uvmap draws it only if there was one.
 * scene_enter must run first, since it builds the pool and the name hashes.
 */
#include "xScreenWarp.h"

#include "RwCamera.h"
#include "RwMatrix.h"
#include "iGX.h"
#include "iMath.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xMath.h"
#include "xMathInlines.h"
#include "xRand.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"

#include <cmath>
#include <cstdint>

namespace xScreenWarp
{
tweak_values tweaks;

// Indexed by type, as common_warp_animate is, so both orders must match. The extra last name is
// not hashed by scene_enter, so find_type gives -1 for it.
const char* const common_warp_names[MAX_TYPE + 1] = {"Warble",       "Lens",        "Ripple", "Shockwave",
                                                     "Heat Shimmer", "Static Lens", "Random"};

namespace
{
warper warp_buffer[MAX_WARPERS];
// Free warpers, linked through `next` alone. It is null until scene_enter has run, and emit
// returns null until then.
warper* warp_stack = nullptr;
// List heads that are never warpers themselves: the first live warper is the head's `next`, and
// the last one's `next` is null.
warper warp_lists[MAX_TYPE];
u32 common_warp_ids[MAX_TYPE];
bool render_this_frame = false;

f32 uvmap_uoffset = 0.0f, uvmap_voffset = 0.0f;
f32 uvmap_uscale = 1.0f, uvmap_vscale = 1.0f;
f32 uvmap_udelta = 1.0f / 16.0f, uvmap_vdelta = 1.0f / 16.0f;
// Grid positions are measured in screen widths so that a warper's circle looks round: at 640 by
// 480, x runs to 1 and y to 0.75.
f32 uvmap_xscale = 1.0f, uvmap_yscale = 0.75f;
f32 uvmap_xdelta = 1.0f / 16.0f, uvmap_ydelta = 0.75f / 16.0f;

// Cosine and sine of the heat shimmer's phase step from one grid point to the next, along x here
// and along y below. The x step starts as a quarter turn.
f32 dxcos0 = 0.0f, dxsin0 = 1.0f;
f32 dycos0 = 0.644087f, dysin0 = 0.764953f;

bool valid_type(s32 t)
{
    return t > TYPE_INVALID && t < MAX_TYPE;
}

void clear()
{
    for (warper& h : warp_lists)
    {
        h = warper{};
    }
    for (s32 i = 0; i < MAX_WARPERS; i++)
    {
        warp_buffer[i] = warper{};
        warp_buffer[i].type = TYPE_INVALID;
        warp_buffer[i].next = i + 1 < MAX_WARPERS ? &warp_buffer[i + 1] : nullptr;
    }
    warp_stack = &warp_buffer[0];
}

void unlink(warper* w)
{
    // A listed warper always has a `prev`, because the first one points back at the list head, so
    // the front of the list needs no case of its own.
    w->prev->next = w->next;
    if (w->next)
    {
        w->next->prev = w->prev;
    }
}

void push_list(warper* w, type_enum type)
{
    warper& head = warp_lists[type];
    w->next = head.next;
    w->prev = &head;
    if (head.next)
    {
        head.next->prev = w;
    }
    head.next = w;
    w->type = type;
}

warper* alloc_warp(type_enum type)
{
    xASSERTMSG(valid_type(type), "(type > TYPE_INVALID) && (type < MAX_TYPE)");
    xASSERTMSG(warp_stack != nullptr, "warp_stack != 0");
    if (!valid_type(type) || warp_stack == nullptr)
    {
        return nullptr;
    }
    warper* w = warp_stack;
    warp_stack = w->next;
    push_list(w, type);
    return w;
}

void free_warp(warper* w)
{
    unlink(w);
    // The invalid type and the cleared flags make modify and remove refuse an old handle to this
    // slot. Once the slot is emitted again they no longer can, so holders must drop a handle after
    // removing it.
    w->type = TYPE_INVALID;
    w->flags = 0;
    w->next = warp_stack;
    w->prev = nullptr;
    warp_stack = w;
}

void change_warp_type(warper* w, type_enum type)
{
    if (w->type == type)
    {
        return;
    }
    unlink(w);
    push_list(w, type);
}

void set_warp(warper* w, f32 radius, f32 duration, type_enum type, f32 intensity, f32 freq, s32 flags)
{
    xASSERTMSG(duration > 0.0f, "duration > 0.0f");
    // With the inverse stored, life * iduration runs from 1 at the start to 0 at the end. `life`
    // is not set here; emit and modify see to it.
    w->iduration = duration > 0.0f ? 1.0f / duration : 0.0f;
    w->radius = radius;
    w->type = type;
    w->intensity = intensity;
    w->freq = freq;
    w->flags = flags;
}

void set_location(warper* w, const xVec3& loc, s32 flags)
{
    if (flags & FLAG_LOC_POINTER)
    {
        // Only the address is kept, so the caller's vector must stay alive until the warper is
        // gone or detach has been called for it.
        w->ploc3 = &loc;
    }
    else if (flags & FLAG_LOC_SCREEN)
    {
        // animate_uvmap reads this back through loc2, so x and y must lie at the same place in
        // both.
        w->loc3 = xVec3{loc.x, loc.y, 0.0f};
    }
    else
    {
        w->loc3 = loc;
    }
}

// Truncates toward zero; values far off the grid are held a step outside
// it first, so that no conversion overflows.
s32 trunc_int(f32 x)
{
    x = x < -2.0f ? -2.0f : (x > 18.0f ? 18.0f : x);
    return (s32)x;
}

void get_uvmap_range(s32& x0, s32& x1, s32& y0, s32& y1, f32 cx, f32 cy, f32 r)
{
    // The end of a range is exclusive. With cx 0.5 and r 0.1, 6.4 is cut to 6 and 9.6 to 9, plus 2
    // makes 11, so columns 6 to 10 are visited. An end is held to 16, so points with index 16 keep
    // their plain coordinates.
    x0 = trunc_int(16.0f * (cx - r));
    x0 = x0 < 0 ? 0 : x0;
    x1 = trunc_int(16.0f * (cx + r)) + 2;
    x1 = x1 > 16 ? 16 : x1;
    y0 = trunc_int(16.0f * (cy - r));
    y0 = y0 < 0 ? 0 : y0;
    y1 = trunc_int(16.0f * (cy + r)) + 2;
    y1 = y1 > 16 ? 16 : y1;
}

xVec2& point(xVec2* grid, s32 i, s32 j)
{
    return grid[i * UVMAP_SIZE + j];
}

// Calls `f(uv, dx, dy, d2)` for each point of the warper's square inside
// its circle.
template <class F>
void for_each_point(xVec2* grid, f32 cx, f32 cy, f32 r, F&& f)
{
    s32 x0, x1, y0, y1;
    get_uvmap_range(x0, x1, y0, y1, cx, cy, r);
    const f32 r2 = r * r;
    for (s32 i = x0; i < x1; i++)
    {
        // Distances are taken from the point's resting place, not from its shifted coordinates, so
        // overlapping warpers simply add up, whatever their order.
        const f32 dx = (f32)i * uvmap_xdelta - cx;
        for (s32 j = y0; j < y1; j++)
        {
            const f32 dy = (f32)j * uvmap_ydelta - cy;
            const f32 d2 = dx * dx + dy * dy;
            if (d2 >= r2)
            {
                continue;
            }
            f(point(grid, i, j), dx, dy, d2);
        }
    }
}

typedef void (*animate_fn)(xVec2*, const warper&, f32, f32, f32, f32, f32);

void warp_animate_warble(xVec2* grid, const warper& w, f32 cx, f32 cy, f32 r, f32 intensity, f32 t)
{
    // One grid cell is 1/16 of the texture, so a magnitude and intensity of 1 shift the centre by
    // up to about one cell each way. A warper that runs out calms down as t falls to 0.
    f32 amp = tweaks.warble_mag / 16.0f * intensity;
    if (!(w.flags & FLAG_INFINITE))
    {
        amp *= t;
    }
    const f32 ir2 = 1.0f / (r * r);
    for_each_point(grid, cx, cy, r, [&](xVec2& uv, f32, f32, f32 d2) {
        const f32 f = 1.0f - d2 * ir2;
        const f32 a = xurand();
        const f32 b = xurand();
        uv.x += f * amp * uvmap_uscale * (2.0f * a - 1.0f);
        uv.y += f * amp * uvmap_vscale * (2.0f * b - 1.0f);
    });
}

void warp_animate_lens(xVec2* grid, const warper&, f32 cx, f32 cy, f32 r, f32 intensity, f32 t)
{
    // A damped swing: the sine is 0 at the start, where t is 1, and the factor t brings the swing
    // to rest at the end. It uses the shockwave's tweaks, so tuning those changes the lens too.
    const f32 amp = tweaks.shockwave_mag * intensity * t * isin(2.0f * xPI * tweaks.shockwave_freq * (1.0f - t));
    const f32 ir2 = 1.0f / (r * r);
    for_each_point(grid, cx, cy, r, [&](xVec2& uv, f32 dx, f32 dy, f32 d2) {
        const f32 f = 1.0f - d2 * ir2;
        // Moving the coordinate toward the centre samples nearer to it and so magnifies; a
        // negative amp shrinks instead. The factor f falls to 0 at the rim, which leaves no
        // visible edge.
        uv.x -= amp * uvmap_uscale * dx * f;
        uv.y -= amp * uvmap_vscale * dy * f;
    });
}

void warp_animate_ripple(xVec2* grid, const warper& w, f32 cx, f32 cy, f32 r, f32 intensity, f32 t)
{
    f32 amp = tweaks.ripple_mag * intensity;
    if (!(w.flags & FLAG_INFINITE))
    {
        // Swells and dies away over the life: 0 at t 1, 0.75 at t 0.25, full at t 0.5 and 0 again
        // at t 0. Infinite ripples skip this and keep full strength.
        amp *= 1.0f - 4.0f * (t - 0.5f) * (t - 0.5f);
    }
    const f32 k = 2.0f * xPI * tweaks.ripple_freq * w.freq;
    const f32 ir2 = 1.0f / (r * r);
    for_each_point(grid, cx, cy, r, [&](xVec2& uv, f32 dx, f32 dy, f32 d2) {
        const f32 f = 1.0f - d2 * ir2;
        // As t falls, a given phase moves to a smaller f, which lies farther out, so the rings
        // travel outward. An infinite ripple jumps where t wraps from 0 to 1 unless ripple_freq
        // times freq is a whole number.
        const f32 a = f * isin(k * (f + 1.0f - t));
        uv.x -= amp * uvmap_uscale * dx * a;
        uv.y -= amp * uvmap_vscale * dy * a;
    });
}

void warp_animate_shockwave(xVec2* grid, const warper&, f32 cx, f32 cy, f32 r, f32 intensity, f32 t)
{
    const f32 amp = tweaks.shockwave_mag * t * intensity;
    const f32 k = 2.0f * xPI * tweaks.shockwave_freq / r;
    const f32 shift = 2.0f * xPI * tweaks.shockwave_freq2 * (1.0f - t);
    for_each_point(grid, cx, cy, r, [&](xVec2& uv, f32 dx, f32 dy, f32 d2) {
        // The direction is divided by the distance below, so the centre point is left alone.
        if (d2 <= 0.00001f)
        {
            return;
        }
        const f32 d = std::sqrt(d2);
        f32 phase = k * d - shift;
        // Beyond half a turn either way the phase is held where the sine is about 0, which leaves
        // a single wave instead of many rings. It moves outward as t falls: with both frequencies
        // 1, at t 0.75 its middle is at a quarter of the radius.
        phase = phase < -xPI ? -xPI : (phase > xPI ? xPI : phase);
        f32 s;
        xsinfast(s, phase);
        uv.x -= amp * uvmap_uscale * dx * s / d;
        uv.y -= amp * uvmap_vscale * dy * s / d;
    });
}

void warp_animate_heat_shimmer(xVec2* grid, const warper& w, f32 cx, f32 cy, f32 r, f32 intensity, f32 t)
{
    f32 amp = tweaks.heat_mag * intensity * uvmap_uscale;
    if (!(w.flags & FLAG_INFINITE))
    {
        amp *= t;
    }
    s32 x0, x1, y0, y1;
    get_uvmap_range(x0, x1, y0, y1, cx, cy, r);
    f32 phi = 2.0f * xPI * tweaks.heat_freq * w.freq * t + tweaks.heat_dthetax / 16.0f * (f32)x0 +
              tweaks.heat_dthetay / 16.0f * (f32)y0;
    phi = xrmod(phi + xPI) - xPI;
    // amp times the cosine and sine of the phase at the first point of the range. The loops turn
    // this pair by a fixed angle at each step rather than computing a sine for each point.
    f32 colQ = amp * icos(phi);
    f32 colS = amp * isin(phi);
    const f32 ir = 1.0f / r;
    for (s32 i = x0; i < x1; i++)
    {
        f32 Q = colQ;
        f32 S = colS;
        const f32 nx = ((f32)i * uvmap_xdelta - cx) * ir;
        for (s32 j = y0; j < y1; j++)
        {
            const f32 ny = ((f32)j * uvmap_ydelta - cy) * ir;
            const f32 q = nx * nx + ny * ny;
            if (q < 1.0f)
            {
                // Only the horizontal coordinate moves; the sine part shifts it and the cosine
                // part is kept for the next turn.
                point(grid, i, j).x += (1.0f - q) * S;
            }
            // This turn must also run for points outside the circle, or the later points of the
            // column would be out of phase.
            const f32 nQ = dycos0 * Q - dysin0 * S;
            S = dycos0 * S + dysin0 * Q;
            Q = nQ;
        }
        const f32 nQ = dxcos0 * colQ - dxsin0 * colS;
        colS = dxcos0 * colS + dxsin0 * colQ;
        colQ = nQ;
    }
}

void warp_animate_static_lens(xVec2* grid, const warper&, f32 cx, f32 cy, f32 r, f32 intensity, f32)
{
    // The lens without its swing: t is ignored, so the strength stays constant until the warper
    // ends or is modified.
    const f32 amp = tweaks.shockwave_mag * intensity;
    const f32 ir2 = 1.0f / (r * r);
    for_each_point(grid, cx, cy, r, [&](xVec2& uv, f32 dx, f32 dy, f32 d2) {
        const f32 f = 1.0f - d2 * ir2;
        uv.x -= amp * uvmap_uscale * dx * f;
        uv.y -= amp * uvmap_vscale * dy * f;
    });
}

const animate_fn common_warp_animate[MAX_TYPE] = {warp_animate_warble,       warp_animate_lens,
                                                  warp_animate_ripple,       warp_animate_shockwave,
                                                  warp_animate_heat_shimmer, warp_animate_static_lens};

void render_uvmap(const xVec2* grid)
{
    const u32 w = FB_XRES;
    const u32 h = FB_YRES;
    // RGB565 takes two bytes a pixel; the 31 spare bytes leave room to move the start up to a
    // 32-byte boundary, as GX requires. An address ending in 0x05 moves to one ending in 0x20.
    void* block = iMemPushTemp(w * h * 2 + 31);
    if (block == nullptr)
    {
        return;
    }
    void* copy = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(block) + 31) & ~std::uintptr_t(31));

    GXDrawDone();
    GXSetTexCopySrc(0, 0, (u16)w, (u16)h);
    GXSetTexCopyDst((u16)w, (u16)h, GX_TF_RGB565, GX_FALSE);
    // GX_FALSE leaves the frame buffer uncleared after the copy.
    GXCopyTex(copy, GX_FALSE);
    GXPixModeSync();

    iGXSetScreenSpaceQuads((f32)w, (f32)h);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXTexObj tex;
    GXInitTexObj(&tex, copy, (u16)w, (u16)h, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&tex, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&tex, GX_TEXMAP0);

    s32 oldSrc = 0, oldDest = 0;
    xRenderStateBlendModesGet(&oldSrc, &oldDest);
    // Source one and destination zero replace the old pixels outright. The blend modes read above
    // are set again at the end.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);

    const u32 cw = w / 16;
    const u32 ch = h / 16;
    for (s32 k = 0; k < 16; k++)
    {
        // GX expects exactly the announced number of vertices: two for each of the UVMAP_SIZE
        // rows, so 34 goes with a UVMAP_SIZE of 17 and must change with it.
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 34);
        for (s32 r = 0; r < UVMAP_SIZE; r++)
        {
            const xVec2& a = point(const_cast<xVec2*>(grid), k, r);
            const xVec2& b = point(const_cast<xVec2*>(grid), k + 1, r);
            GXPosition2f32((f32)(k * cw), (f32)(r * ch));
            GXTexCoord2f32(a.x, a.y);
            GXPosition2f32((f32)((k + 1) * cw), (f32)(r * ch));
            GXTexCoord2f32(b.x, b.y);
        }
        GXEnd();
    }

    // The GPU reads the copy while drawing, so drawing must finish before the temporary memory is
    // given back. It is `block` that is popped, not the aligned address.
    GXDrawDone();
    iMemPopTemp(block);
    xRenderStateBlendModesSet(oldSrc, oldDest);
}
} // namespace

void scene_enter()
{
    uvmap_uoffset = 0.0f;
    uvmap_voffset = 0.0f;
    uvmap_uscale = 1.0f;
    uvmap_vscale = 1.0f;
    uvmap_udelta = 1.0f / 16.0f;
    uvmap_vdelta = 1.0f / 16.0f;
    uvmap_xscale = 1.0f;
    uvmap_yscale = FB_XRES != 0 ? (f32)FB_YRES / (f32)FB_XRES : 0.75f;
    uvmap_xdelta = uvmap_xscale / 16.0f;
    uvmap_ydelta = uvmap_yscale / 16.0f;
    for (s32 i = 0; i < MAX_TYPE; i++)
    {
        common_warp_ids[i] = xStrHash(common_warp_names[i]);
    }
    render_this_frame = false;
    clear();
}

// Every warper goes with the scene: no caller's location pointer is read
// after its owner has gone.
void scene_exit()
{
    clear();
    render_this_frame = false;
}

void reset()
{
    // Drops infinite warpers as well, so handles from before a reset must not be used again.
    clear();
}

void pre_render()
{
}

warper* emit(const xVec3& loc, f32 radius, f32 duration, type_enum type, f32 intensity, f32 freq, s32 flags)
{
    xASSERTMSG((type >= 0) && (type < MAX_TYPE), "(type >= 0) && (type < MAX_TYPE)");
    // The negated comparison also refuses a NaN duration. A full pool gives null here, before
    // alloc_warp can assert.
    if (warp_stack == nullptr || !valid_type(type) || !(duration > 0.0f))
    {
        return nullptr;
    }
    warper* w = alloc_warp(type);
    if (w == nullptr)
    {
        return nullptr;
    }
    set_warp(w, radius, duration, type, intensity, freq, flags);
    w->life = duration;
    set_location(w, loc, flags);
    // Only infinite warpers get a handle, since update frees the others by itself. Null therefore
    // means either a failure or a warper that will run out.
    return (flags & FLAG_INFINITE) ? w : nullptr;
}

void modify(warper* warp, const xVec3& loc, f32 radius, f32 duration, type_enum type, f32 intensity, f32 freq,
            s32 flags)
{
    xASSERTMSG(warp != nullptr, "warp != 0");
    xASSERTMSG((type >= 0) && (type < MAX_TYPE), "(type >= 0) && (type < MAX_TYPE)");
    if (warp == nullptr || !valid_type(type) || !(duration > 0.0f))
    {
        return;
    }
    xASSERTMSG(warp->flags & FLAG_INFINITE, "warp->flags & FLAG_INFINITE");
    xASSERTMSG(warp_exists(warp), "warp_exists(warp)");
    if (!(warp->flags & FLAG_INFINITE) || !warp_exists(warp))
    {
        return;
    }
    // Must come before set_warp, which writes the type: with the type already changed, this would
    // see no difference and leave the warper in its old list, where warp_exists would not find it.
    change_warp_type(warp, type);
    set_warp(warp, radius, duration, type, intensity, freq, flags);
    // Keeps the phase within the new duration: 5 seconds left with a new duration of 2 becomes 1.
    if (warp->life > duration)
    {
        warp->life = std::fmod(warp->life, duration);
    }
    set_location(warp, loc, flags);
}

void detach(const xVec3* loc)
{
    for (s32 t = 0; t < MAX_TYPE; t++)
    {
        for (warper* w = warp_lists[t].next; w != nullptr && w != &warp_lists[t]; w = w->next)
        {
            if (!(w->flags & FLAG_LOC_POINTER) || w->ploc3 != loc)
            {
                continue;
            }
            // The warper lives on at the last position read from `loc`, which the owner may
            // destroy after this call.
            w->flags &= ~FLAG_LOC_POINTER;
            if (w->flags & FLAG_LOC_SCREEN)
            {
                const xVec2 v{loc->x, loc->y};
                w->loc2 = v;
            }
            else
            {
                const xVec3 v = *loc;
                w->loc3 = v;
            }
        }
    }
}

// Counts the live warpers that still read their position through `loc`; at 0 nothing here depends
// on it.
s32 readers_of(const xVec3* loc)
{
    s32 n = 0;
    for (s32 t = 0; t < MAX_TYPE; t++)
    {
        for (const warper* w = warp_lists[t].next; w != nullptr && w != &warp_lists[t]; w = w->next)
        {
            n += ((w->flags & FLAG_LOC_POINTER) && w->ploc3 == loc) ? 1 : 0;
        }
    }
    return n;
}

void remove(warper* warp)
{
    xASSERTMSG(warp != nullptr, "warp != 0");
    if (warp == nullptr)
    {
        return;
    }
    xASSERTMSG(warp->flags & FLAG_INFINITE, "warp->flags & FLAG_INFINITE");
    xASSERTMSG(warp_exists(warp), "warp_exists(warp)");
    if (!(warp->flags & FLAG_INFINITE) || !warp_exists(warp))
    {
        return;
    }
    free_warp(warp);
}

s32 find_type(u32 name_hash)
{
    for (s32 i = 0; i < MAX_TYPE; i++)
    {
        if (common_warp_ids[i] == name_hash)
        {
            return i;
        }
    }
    return -1;
}

bool warp_exists(const warper* w)
{
    if (w == nullptr || !valid_type(w->type))
    {
        return false;
    }
    // Searching the list of its own type is enough, because push_list files a warper and sets its
    // type together.
    for (const warper* it = warp_lists[w->type].next; it != nullptr; it = it->next)
    {
        if (it == w)
        {
            return true;
        }
    }
    return false;
}

s32 live_count()
{
    s32 n = 0;
    for (const warper& head : warp_lists)
    {
        for (const warper* it = head.next; it != nullptr; it = it->next)
        {
            n++;
        }
    }
    return n;
}

void update(f32 dt)
{
    for (s32 t = 0; t < MAX_TYPE; t++)
    {
        warper* w = warp_lists[t].next;
        while (w != nullptr)
        {
            // Taken before a possible free_warp, which points `next` into the free stack.
            warper* next = w->next;
            w->life -= dt;
            if (w->flags & FLAG_INFINITE)
            {
                if (w->life < 0.0f && w->iduration > 0.0f)
                {
                    // Wraps the phase into the range above 0 up to 1, however many periods the
                    // step skipped: both -0.25 and -1.25 become 0.75.
                    f32 x = w->life * w->iduration;
                    x = x - (std::trunc(x) - 1.0f);
                    w->life = x / w->iduration;
                }
            }
            else if (w->life <= 0.0f)
            {
                free_warp(w);
            }
            w = next;
        }
    }
}

bool animate_uvmap(xVec2* grid, RwCamera* camera)
{
    const RwMatrix* view = camera != nullptr ? RwCameraGetViewMatrix(camera) : nullptr;
    bool touched = false;
    for (s32 t = 0; t < MAX_TYPE; t++)
    {
        for (const warper* w = warp_lists[t].next; w != nullptr; w = w->next)
        {
            f32 x, y, r;
            if (w->flags & FLAG_LOC_SCREEN)
            {
                const xVec2& l = (w->flags & FLAG_LOC_POINTER) ? *w->ploc2 : w->loc2;
                x = l.x;
                y = l.y;
                r = w->radius;
            }
            else
            {
                // World positions need a camera; without one, only warpers placed on the screen
                // are drawn.
                if (view == nullptr)
                {
                    continue;
                }
                const xVec3& l = (w->flags & FLAG_LOC_POINTER) ? *w->ploc3 : w->loc3;
                const RwV3d in{l.x, l.y, l.z};
                RwV3d p;
                RwV3dTransformPoints(&p, &in, 1, view);
                // Points behind the camera or almost at it are skipped, which also keeps the
                // division below from blowing up.
                if (p.z <= 0.01f)
                {
                    continue;
                }
                // The perspective division gives screen coordinates from 0 to 1 and shrinks the
                // radius with depth: radius 2 at depth 10 becomes 0.2.
                const f32 s = 1.0f / p.z;
                x = p.x * s;
                y = p.y * s;
                r = w->radius * s;
            }
            // A NaN would fail each comparison of the cull below and so pass it, ending up in the
            // conversion to grid indices.
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r))
            {
                continue;
            }
            if (r <= tweaks.radius_cull || x - r > 1.0f || x + r < 0.0f || y - r > 1.0f || y + r < 0.0f)
            {
                continue;
            }
            // The grid arrives as raw temporary memory and is filled only for the first visible
            // warper. When the result is false its contents are undefined and must not be drawn.
            if (!touched)
            {
                touched = true;
                for (s32 i = 0; i < UVMAP_SIZE; i++)
                {
                    for (s32 j = 0; j < UVMAP_SIZE; j++)
                    {
                        point(grid, i, j) =
                            xVec2{uvmap_uoffset + (f32)i * uvmap_udelta, uvmap_voffset + (f32)j * uvmap_vdelta};
                    }
                }
            }
            f32 intensity = w->intensity;
            // Fades small warpers in so they do not pop at the cull size: halfway between the two
            // radii gives half intensity. The divisor is positive here, since r is above the cull
            // radius and not above the fade radius.
            if (r <= tweaks.radius_fade)
            {
                intensity *= (r - tweaks.radius_cull) / (tweaks.radius_fade - tweaks.radius_cull);
            }
            // A fixed phase holds the animation at the middle of its life, whatever time is left.
            const f32 tl = (w->flags & FLAG_FIXED_PHASE) ? 0.5f : w->life * w->iduration;
            common_warp_animate[t](grid, *w, x * uvmap_xscale, y * uvmap_yscale, r, intensity, tl);
        }
    }
    return touched;
}

bool rendered_this_frame()
{
    return render_this_frame;
}

void on_change_heat_dtheta()
{
    // Must be called after a change to heat_dthetax or heat_dthetay. The heat shimmer takes its
    // starting phase from the tweaks but its steps from these four values, and the two have to
    // agree.
    dxcos0 = icos(tweaks.heat_dthetax / 16.0f);
    dxsin0 = isin(tweaks.heat_dthetax / 16.0f);
    dycos0 = icos(tweaks.heat_dthetay / 16.0f);
    dysin0 = isin(tweaks.heat_dthetay / 16.0f);
}

void render(RwCamera* camera)
{
    // Cleared first, so that rendered_this_frame reports false when there is no temporary memory
    // for the grid.
    render_this_frame = false;
    void* block = iMemPushTemp(UVMAP_BYTES);
    if (block == nullptr)
    {
        return;
    }
    xVec2* grid = static_cast<xVec2*>(block);
    render_this_frame = animate_uvmap(grid, camera);
    if (render_this_frame)
    {
        render_uvmap(grid);
    }
    iMemPopTemp(block);
}
} // namespace xScreenWarp
