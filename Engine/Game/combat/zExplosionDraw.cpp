// Drawing explosion motes: a fire sprite while hot and a smoke sprite
// while cooling, sorted by material and then far to near, in three passes
// through the particle tank pool (smoke behind, fire, smoke in front).

#include "zExplosion.h"
#include "zExplosionLocal.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRenderState.h"
#include "xCamScreen.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xutil.h"
#include "zGameCalls.h"

#include <bit>
#include <cstddef>

#include "xDebugTweak.h"

namespace zExplosion
{
namespace
{
constexpr u32 kOrderGroup = 0x484F424F; // 'HOBO'

// These switches are read on each draw, and debug builds register their addresses as tweaks, so
// they have to stay writable variables with static lifetime.
bool render_fire = true;
bool render_smoke_backface = true;
bool render_smoke_frontface = true;
bool invert_front_back = false;
bool render_streaks = true;
bool render_sparks = true;

// True when the sphere lies wholly outside the view.
bool fast_cull(const RwCamera* cam, const xVec3& c, f32 r)
{
    // Without a camera nothing is culled, so each mote counts as in view.
    if (!cam)
    {
        return false;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) == rwSPHEREOUTSIDE;
}

// Maps 0..1 to a byte by truncation: 0.5 gives 127 and 1.0 gives 255. The clamp comes before the
// cast because converting an out-of-range float to u8 is undefined.
u8 byte_of(f32 v)
{
    const f32 x = 255.99f * v;
    return x <= 0.0f ? 0 : (x >= 255.0f ? 255 : u8(x));
}

} // namespace

// Writes kept motes back to back and returns the end. There is no capacity check, so the caller
// must provide room for motes_used() records.
ordered_mote* transform_motes(ordered_mote* out, const RwCamera* cam)
{
    xVec3 at{0, 0, 1}, cpos{0, 0, 0};
    if (cam)
    {
        if (RwFrame* f = RwCameraGetFrame(cam))
        {
            const RwMatrix* m = RwFrameGetMatrix(f);
            at = xVec3{m->at.x, m->at.y, m->at.z};
            cpos = xVec3{m->pos.x, m->pos.y, m->pos.z};
        }
    }
    // The camera's own position along the view axis; subtracting it below turns a world position
    // into depth in front of the camera.
    const f32 ref = at.x * cpos.x + at.y * cpos.y + at.z * cpos.z;
    const mote* motes = get_motes();
    for (u32 i = 0; motes && i < motes_used(); i++)
    {
        const mote& m = motes[i];
        const runtime_config* c = get_runtime_config(m.type);
        if (!c)
        {
            continue;
        }
        const f32 s = m.scale * m.anim.scale, h = m.anim.heat, a = m.anim.alpha, g = m.anim.glow;
        ordered_mote& o = *out;
        // out advances only for kept motes, so this slot may hold leftovers from a rejected one.
        // Clearing it also sets both alphas to 0, meaning no sprite.
        o = ordered_mote{};
        o.loc = m.loc;
        // Cold motes are smoke only. Both scales get the smoke size here, though only the smoke
        // alpha is set.
        if (h <= 0.0f)
        {
            o.scale_fire = o.scale_smoke = s * c->scale_smoke;
            if (fast_cull(cam, m.loc, o.scale_smoke))
            {
                continue;
            }
            o.alpha_smoke = byte_of((1.0f - h) * a);
        }
        else if (h >= 1.0f)
        {
            o.scale_fire = s * c->scale_fire;
            if (fast_cull(cam, m.loc, o.scale_fire))
            {
                continue;
            }
            o.alpha_fire = byte_of(h * a);
            o.glow = byte_of(h * g);
        }
        else
        {
            // Between cold and hot both sprites share the alpha by heat. With heat 0.25 and alpha
            // 1, smoke gets 191 and fire 63. Smoke outside the view just keeps alpha 0, so fire
            // can still be drawn alone.
            const f32 smoke = s * c->scale_smoke;
            if (!fast_cull(cam, m.loc, smoke))
            {
                o.scale_smoke = smoke;
                o.alpha_smoke = byte_of((1.0f - h) * a);
            }
            o.scale_fire = s * c->scale_fire;
            if (fast_cull(cam, m.loc, o.scale_fire))
            {
                continue; // not drawn at all, even with its smoke in view
            }
            o.alpha_fire = byte_of(h * a);
            o.glow = byte_of(h * g);
        }
        // Tests the bytes, not the floats, so an alpha too small to reach 1 is dropped too. Glow
        // alone does not keep a mote.
        if (o.alpha_fire == 0 && o.alpha_smoke == 0)
        {
            continue;
        }
        // A mote moving exactly sideways has a dot product of zero and counts as moving away.
        o.dirsign = (m.dir.x * at.x + m.dir.y * at.y + m.dir.z * at.z) < 0.0f ? 1 : 0;
        o.type = m.type;
        o.material_index = m.material_index;
        const f32 depth = at.x * m.loc.x + at.y * m.loc.y + at.z * m.loc.z - ref;
        // For depths of zero or more, the shifted float bits fill bits 0 to 26 and keep their
        // numeric order, leaving bits 27 to 31 for material indices 0 to 31. The complement
        // reverses both orders: for material 0, depth 1.0 gives 0xFC07FFFF and depth 2.0 gives
        // 0xFBFFFFFF, so the farther mote has the smaller key.
        o.sort_key = ~((std::bit_cast<u32>(depth) >> 4) | (u32(m.material_index) << 27));
        out++;
    }
    return out;
}

void sort_motes(ordered_mote* records, u32 n)
{
    if (n > 1)
    {
        quicksort_int(records, n, u32(sizeof(ordered_mote)), u32(offsetof(ordered_mote, sort_key)));
    }
}

namespace
{
// A null result does not skip the record: run_pass sets it as the pool's texture and carries on.
RwTexture* pass_texture(const ordered_mote& o, bool fire)
{
    const material_group* mats = get_materials();
    if (!mats || o.material_index >= materials_used())
    {
        return nullptr;
    }
    return fire ? mats[o.material_index].texture_fire : mats[o.material_index].texture_smoke;
}

// One pass; `want` picks the records it draws.
template <typename Want>
void run_pass(ptank_pool__pos_color_size& pool, const ordered_mote* it, const ordered_mote* end, bool fire, Want want)
{
    bool started = false;
    // No u8 index equals -1, so the first wanted record always goes through the texture setup.
    s32 material = -1;
    const u8 bg = u8(xFXHighDynamicRangeGetBackgroundGlow() & 0xFF);
    for (; it != end; it++)
    {
        if (!want(*it))
        {
            continue;
        }
        if (s32(it->material_index) != material)
        {
            material = it->material_index;
            RwTexture* t = pass_texture(*it, fire);
            if (!started)
            {
                pool.rs.texture = t;
                pool.reset();
                started = true;
            }
            else if (t != pool.rs.texture)
            {
                // Sprites already written belong to the old texture, so they are flushed before it
                // changes. Materials that share a texture continue in the same batch, which is why
                // textures are compared as well as indices.
                pool.flush();
                pool.rs.texture = t;
                pool.reset();
            }
        }
        pool.next();
        // The pos, color and size pointers are written only after this check; if it fails, the
        // rest of the pass is not drawn.
        if (!pool.valid())
        {
            return;
        }
        *pool.pos = it->loc;
        // Fire is blended additively, so it fades by darkening its colour, which frees the alpha
        // channel for glow, never below the background's: glow 40 over background 64 writes 64.
        // Smoke stays white and fades through alpha.
        if (fire)
        {
            const u8 f = it->alpha_fire;
            *pool.color = xColor_tag{f, f, f, it->glow > bg ? it->glow : bg};
            *pool.size = xVec2{it->scale_fire, it->scale_fire};
        }
        else
        {
            *pool.color = xColor_tag{255, 255, 255, it->alpha_smoke};
            *pool.size = xVec2{it->scale_smoke, it->scale_smoke};
        }
    }
    // A pass that wanted no records never reset the pool, so there is nothing to flush.
    if (started)
    {
        pool.flush();
    }
}

// Draws smoke with dirsign 0, moving away from the camera, unless invert_front_back swaps the
// halves. The passes share one pool, so each sets its own blend modes, bright flag and order
// index.
void ptank_render_smoke_backface(ptank_pool__pos_color_size& pool, const ordered_mote* first, const ordered_mote* end)
{
    pool.rs.flags &= ~ptank_pool::FLAG_BRIGHT;
    pool.rs.src_blend = rwBLENDSRCALPHA;
    pool.rs.dst_blend = rwBLENDINVSRCALPHA;
    pool.order_index = 4;
    const u8 back = invert_front_back ? 1 : 0;
    run_pass(pool, first, end, false, [&](const ordered_mote& o) { return o.alpha_smoke != 0 && o.dirsign == back; });
}

void ptank_render_fire(ptank_pool__pos_color_size& pool, const ordered_mote* first, const ordered_mote* end)
{
    pool.rs.flags |= ptank_pool::FLAG_BRIGHT;
    pool.rs.src_blend = rwBLENDONE;
    pool.rs.dst_blend = rwBLENDONE;
    pool.order_index = 5;
    run_pass(pool, first, end, true, [](const ordered_mote& o) { return o.alpha_fire != 0; });
}

// Takes exactly the smoke the backface pass left out, since both compare dirsign with the same
// value; change the two tests together.
void ptank_render_smoke_frontface(ptank_pool__pos_color_size& pool, const ordered_mote* first, const ordered_mote* end)
{
    pool.rs.flags &= ~ptank_pool::FLAG_BRIGHT;
    pool.rs.src_blend = rwBLENDSRCALPHA;
    pool.rs.dst_blend = rwBLENDINVSRCALPHA;
    pool.order_index = 6;
    const u8 back = invert_front_back ? 1 : 0;
    run_pass(pool, first, end, false, [&](const ordered_mote& o) { return o.alpha_smoke != 0 && o.dirsign != back; });
}

// Builds and sorts the records once, then lets each pass filter the same array. Streaks go between
// fire and front smoke, and sparks come last.
void ptank_render()
{
    ordered_mote* records = static_cast<ordered_mote*>(xMemScratchPush(16384, 16));
    // If scratch memory runs out, streaks and sparks are skipped along with the motes.
    if (!records)
    {
        return;
    }
    // A record is 32 bytes, so 512 fill the block exactly; any growth of the struct stops the
    // build here.
    static_assert(sizeof(ordered_mote) * 512 <= 16384);
    const xGlobals& g = zGlobalsGet();
    const RwCamera* cam = (g.screen && g.screen->icam) ? g.screen->icam : nullptr;
    ordered_mote* end = transform_motes(records, cam);
    sort_motes(records, u32(end - records));

    ptank_pool__pos_color_size pool{};
    // FLAG_ORDERED survives all passes because they only set or clear the bright bit.
    pool.rs = ptank_pool::render_state{nullptr, rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, ptank_pool::FLAG_ORDERED};
    pool.order_group = kOrderGroup;
    if (render_smoke_backface)
    {
        ptank_render_smoke_backface(pool, records, end);
    }
    if (render_fire)
    {
        ptank_render_fire(pool, records, end);
    }
    if (render_streaks)
    {
        ptank_render_streaks(cam);
    }
    if (render_smoke_frontface)
    {
        ptank_render_smoke_frontface(pool, records, end);
    }
    if (render_sparks)
    {
        ptank_render_sparks(cam);
    }
    // Released only after the last pass, as the passes read the records in place.
    xMemScratchPop(records);
}
} // namespace

void pre_render()
{
    // Any one kind of particle is enough to draw; with no motes the record range is empty and the
    // mote passes do nothing.
    if (motes_used() == 0 && streaks_used() == 0 && sparks_used() == 0)
    {
        return;
    }
    ptank_render();
}

// Without X_DEBUG this does nothing and the switches keep their initial values.
void draw_debug_init()
{
#ifdef X_DEBUG
    xDebugAddTweak("FX|Explosion|\x01Globals|debug::render_fire", &render_fire, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|debug::render_smoke_backface", &render_smoke_backface, nullptr, nullptr,
                   0);
    xDebugAddTweak("FX|Explosion|\x01Globals|debug::render_smoke_frontface", &render_smoke_frontface, nullptr, nullptr,
                   0);
    xDebugAddTweak("FX|Explosion|\x01Globals|debug::render_streaks", &render_streaks, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|debug::render_sparks", &render_sparks, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|debug::invert_front_back", &invert_front_back, nullptr, nullptr, 0);
#endif
}
} // namespace zExplosion
