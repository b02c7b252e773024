/*
 * Simulates and draws the expanding rings of a ground impact from one fixed, scene-wide pool. A
 * started emitter borrows a record in sModule, and its update turns the distance its front has
 * travelled into rings. A ring carries copies of what it needs, so it plays on after its emitter
 * has finished. zSmashRingUpdate runs the emitters before it ages the rings, an order the birth
 * ages depend on. zSmashRingRender sorts the rings by key, so that those sharing a raster slot lie
 * together, and writes them as triangle strips into one shared vertex buffer.
 */
#include "zSmashRing.h"

#include "RwIm3D.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xModel.h"
#include "xString.h"
#include "zFXKitCommon.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace zSmashRing_internal;

// The running state of one active emitter, held in the module's packed array and reached through
// the emitter's act pointer. deactivate() moves the last record into a freed place, so a record's
// address can change whenever another emitter ends; go through act and keep no pointer of your
// own.
struct zSmashRingEmitter::activity_data
{
    // Points back at the emitter so that its act can be repaired when this record moves or the
    // pool is reset. An emitter must therefore stay at the same address while it is active.
    zSmashRingEmitter* owner;
    const config_type* cfg;
    s32 raster_id; // -1: no slot (drawn untextured)
    // Travels with the record when it is moved, unlike the array index, so the sort keys of one
    // run keep the same emitter part.
    s32 emitter_id;
    s32 ring_index;
    f32 age;
    xVec3 center;
    f32 sscale, ds;
    f32 force_scale, force_damp;
    f32 yaccel_rise, yaccel_fall;
    f32 du, dcos, dsin;
    f32 age_end_scale, age_fall_scale;
    f32 alpha0_start, dalpha0, alpha1_start, dalpha1;
    // The configuration's values as used (kept safe from zero divisors).
    f32 radius_inner, radius_outer, radial_vel, emit_dist;
    s32 segments;
};

namespace
{
constexpr f32 kPi = 3.14159265f;

// One live ring. Height follows two parabolas: up from the centre's height until age_fall, then
// down from ypeak until age_end. Nothing here refers to the emitter, which may stop or be reused
// while the ring still plays.
struct ring_type
{
    u32 sort_key;
    s32 segments;
    f32 age, age_end, age_fall;
    xVec3 center;
    f32 y, ypeak, yvel, yaccel_rise, yaccel_fall;
    f32 radius0, radius1;
    f32 u, du, dcos, dsin;
    xColor_tag color0, color1;
};

// The pools of the scene. rings and ring_emitters are packed: entries from 0 up to the used count
// are live, and a removal fills its gap with the last entry. rasters keeps its positions instead,
// because live sort keys hold slot numbers.
struct module_type
{
    bool sort_rings = false;
    ring_type rings[k_RINGS_MAX];
    s32 rings_used = 0;
    RwRaster* rasters[k_RASTERS_MAX];
    s32 rasters_used = 0;
    zSmashRingEmitter::activity_data ring_emitters[k_EMITTERS_MAX];
    s32 ring_emitters_used = 0;
    s32 id_next[k_EMITTERS_MAX]; // free list of emitter ids; -1 ends it
    s32 id_free[k_EMITTERS_MAX]; // 1 while the id is on the free list
    s32 id_head = -1;
};
module_type sModule;

// Vertices for one draw; a run of rings that does not fit is drawn in
// more than one batch.
constexpr s32 kVertsMax = 4096;
// The largest ring, with 100 segments, needs 2 * 101 + 2 = 204 vertices, so a single ring fits an
// empty buffer and about 20 such rings share a batch. Raising k_SEGMENTS_MAX must keep that true.
RwIm3DVertex sVerts[kVertsMax];
s32 sLastVertices = 0;
s32 sLastBatches = 0;

struct test_ring_type
{
    zSmashRingEmitter emitter;
    zSmashRingEmitter::config_type cfg;
    xVec3 center;
    f32 repeat_time;
    bool loop = false, stoppit = false, track_player = true;
    f32 yoffset = 0.0f, repeat_delay = 0.0f;
};
test_ring_type sTest;

u8 AlphaByte(f32 a)
{
    return zFXKit::Byte(a);
}

u32 SlotOfKey(u32 key)
{
    return key >> 24;
}

// Empties the pools. The owners' act pointers are cleared first, while the used count still tells
// which records are live; otherwise those emitters would go on believing they are active and point
// at records handed out anew. The ids are then chained 0, 1, ... 15, -1.
void ModuleReset()
{
    module_type& m = sModule;
    for (s32 i = 0; i < m.ring_emitters_used; i++)
    {
        if (m.ring_emitters[i].owner != nullptr)
        {
            m.ring_emitters[i].owner->act = nullptr;
        }
    }
    m.rings_used = 0;
    m.ring_emitters_used = 0;
    m.rasters_used = 0;
    m.sort_rings = false;
    for (s32 i = 0; i < k_EMITTERS_MAX; i++)
    {
        m.id_next[i] = i + 1 < k_EMITTERS_MAX ? i + 1 : -1;
        m.id_free[i] = 1;
    }
    m.id_head = 0;
}

// The raster slot of a texture id; -1 when all 32 slots are taken by live
// rings or running emitters.
RwRaster* TextureRaster(u32 texture)
{
    RwTexture* t = zFXKit::TextureById(texture);
    return t != nullptr ? t->raster : nullptr;
}
RwRaster* (*sRasterOf)(u32) = TextureRaster;

// Finds the raster among the known slots, else appends it, else takes over a slot that neither a
// live ring's key nor an emitter's raster_id names. Overwriting a slot still in use would change
// the texture of rings already in flight. A null raster gets a slot like the others.
s32 RasterSlot(u32 texture)
{
    module_type& m = sModule;
    RwRaster* r = sRasterOf(texture);
    for (s32 i = 0; i < m.rasters_used; i++)
    {
        if (m.rasters[i] == r)
        {
            return i;
        }
    }
    if (m.rasters_used < k_RASTERS_MAX)
    {
        m.rasters[m.rasters_used] = r;
        return m.rasters_used++;
    }
    for (s32 slot = 0; slot < k_RASTERS_MAX; slot++)
    {
        bool used = false;
        for (s32 i = 0; i < m.rings_used && !used; i++)
        {
            used = SlotOfKey(m.rings[i].sort_key) == u32(slot);
        }
        for (s32 i = 0; i < m.ring_emitters_used && !used; i++)
        {
            used = m.ring_emitters[i].raster_id == slot;
        }
        if (!used)
        {
            m.rasters[slot] = r;
            return slot;
        }
    }
    const s32 unused = -1;
    xASSERTMSG(unused >= 0, "unused >= 0");
    return unused;
}

// The comparison is written so that a NaN fails it and yields lo.
f32 AtLeast(f32 v, f32 lo)
{
    return v >= lo ? v : lo; // NaN too
}
} // namespace

void zSmashRingEmitter::load_default_config(config_type& c)
{
    c.texture = xStrHash("fx_streak1");
    c.texture_repeats = 1;
    c.radius_inner = 0.0f;
    c.radius_outer = 5.0f;
    c.radial_vel = 5.0f;
    c.emit_dist = 0.5f;
    c.gravity_rise = 10.0f;
    c.gravity_fall = 10.0f;
    c.max_height = 2.0f;
    c.height_damp = 10.0f;
    c.ring_segments = 11;
    c.color_lower = xColor_tag{255, 255, 255, 255};
    c.color_upper = xColor_tag{255, 255, 255, 255};
}

// Takes the next record and the first free id. An emitter that is already active keeps both, which
// is how start() restarts a running front without using a second place. Returns false when the 16
// places are taken, and the emitter then stays inactive.
bool zSmashRingEmitter::activate()
{
    module_type& m = sModule;
    if (act != nullptr)
    {
        return true;
    }
    if (m.ring_emitters_used >= k_EMITTERS_MAX || m.id_head < 0)
    {
        return false;
    }
    activity_data& a = m.ring_emitters[m.ring_emitters_used++];
    a = activity_data{};
    a.owner = this;
    a.emitter_id = m.id_head;
    m.id_free[m.id_head] = 0;
    m.id_head = m.id_next[m.id_head];
    act = &a;
    return true;
}

// Returns the id to the head of the free list and closes the gap in the packed array. The emitter
// whose record was moved gets its act redirected at once; without that it would go on using a
// place beyond the used count. References into the old record are stale afterwards.
void zSmashRingEmitter::deactivate()
{
    module_type& m = sModule;
    xASSERTMSG(act != nullptr, "act != 0");
    if (act == nullptr)
    {
        return;
    }
    const s32 id = act->emitter_id;
    xASSERTMSG(id >= 0 && id < k_EMITTERS_MAX, "(id >= 0) && (id < emitter_ids_max)");
    if (id >= 0 && id < k_EMITTERS_MAX)
    {
        xASSERTMSG(!m.id_free[id], "id != check_id");
        if (!m.id_free[id])
        {
            m.id_free[id] = 1;
            m.id_next[id] = m.id_head;
            m.id_head = id;
        }
    }
    activity_data& last = m.ring_emitters[m.ring_emitters_used - 1];
    if (&last != act)
    {
        *act = last;
        act->owner->act = act;
    }
    m.ring_emitters_used--;
    act = nullptr;
}

// Copies the configuration into a form the per-ring loop can use directly. The configuration must
// outlive the run, since update() still reads the two colours through cfg; the other values,
// starting alphas included, are fixed here, so a change to them shows at the next start. With no
// free place the call does nothing. Rings born before a restart stay alive.
void zSmashRingEmitter::start(const config_type& c, const xVec3& center)
{
    if (!activate())
    {
        return;
    }
    activity_data& a = *act;
    a.cfg = &c;
    a.age = 0.0f;
    a.ring_index = 0;
    a.center = center;
    a.raster_id = -1; // not counted as taken while looking for a slot
    a.raster_id = RasterSlot(c.texture);
    // Tweaks and callers may give zero speeds, spacings, gravities or
    // segment counts: each is held at its smallest sensible value.
    a.radius_inner = c.radius_inner;
    a.radius_outer = c.radius_outer;
    a.radial_vel = AtLeast(c.radial_vel, 0.01f);
    a.emit_dist = AtLeast(c.emit_dist, 0.01f);
    const f32 rise = AtLeast(c.gravity_rise, 0.01f);
    const f32 fall = AtLeast(c.gravity_fall, 0.01f);
    a.segments = std::clamp(c.ring_segments, 3, k_SEGMENTS_MAX);
    a.sscale = 1.0f / a.radial_vel;
    a.ds = a.emit_dist * a.sscale;
    // The launch speed that reaches max_height under the rising gravity, from v * v = 2 * g * h.
    // With gravity 10 and height 2 this is sqrt(40), about 6.32.
    a.force_scale = std::sqrt(2.0f * rise * AtLeast(c.max_height, 0.0f));
    a.force_damp = -c.height_damp;
    a.yaccel_rise = -0.5f * rise;
    a.yaccel_fall = -0.5f * fall;
    // One step of v per segment, so a whole turn adds exactly texture_repeats and the texture
    // meets itself at the seam.
    a.du = f32(c.texture_repeats) / f32(a.segments);
    a.dcos = std::cos(2.0f * kPi / f32(a.segments));
    a.dsin = std::sin(2.0f * kPi / f32(a.segments));
    a.age_end_scale = std::sqrt(2.0f / fall);
    a.age_fall_scale = 1.0f / rise;
    // The time the front needs from the inner to the outer radius; the alphas fall linearly to
    // zero over it. With radii 0 and 5 at speed 5 it is 1 second, so a ring born at 0.1 keeps nine
    // tenths of its alpha. An empty band gets no fade, which also avoids the division by zero.
    const f32 band = (a.radius_outer - a.radius_inner) * a.sscale;
    a.alpha0_start = f32(c.color_lower.a);
    a.alpha1_start = f32(c.color_upper.a);
    a.dalpha0 = band > 0.0f ? -a.alpha0_start / band : 0.0f;
    a.dalpha1 = band > 0.0f ? -a.alpha1_start / band : 0.0f;
}

void zSmashRingEmitter::stop()
{
    if (act != nullptr)
    {
        deactivate();
    }
}

// Moves the front by dt and creates a ring for each multiple of emit_dist it crosses, so the
// spacing does not depend on the frame rate. Reaching the outer radius clips the last step and
// then releases the record, which has to come last because a and c are used until then. The
// negated comparison also ends a run whose radius became NaN.
void zSmashRingEmitter::update(f32 dt)
{
    if (act == nullptr)
    {
        return;
    }
    module_type& m = sModule;
    activity_data& a = *act;
    const config_type& c = *a.cfg;
    const f32 old = a.age;
    a.age += dt;
    const f32 r_old = a.radius_inner + a.radial_vel * old;
    f32 r_new = a.radius_inner + a.radial_vel * a.age;
    const bool done = !(r_new < a.radius_outer);
    if (done)
    {
        r_new = a.radius_outer;
    }
    // The first multiple of emit_dist beyond the old radius. With spacing 0.5, a front moving from
    // 0.7 to 1.6 creates rings at 1.0 and 1.5. A radius lying exactly on a multiple moves on to
    // the next one, so that ring is not created twice.
    f32 R = r_old + a.emit_dist - std::fmod(r_old, a.emit_dist);
    // The moment the front reached R, counted from the start of the run. It drives both the height
    // damping and the fade.
    f32 b = a.sscale * (R - a.radius_inner);
    const u32 slot = a.raster_id >= 0 ? u32(a.raster_id) : k_NO_RASTER_SLOT;
    while (R <= r_new)
    {
        // Rings that find no room are lost, not postponed: the age has already advanced, so the
        // next update begins beyond them.
        if (m.rings_used >= k_RINGS_MAX)
        {
            break;
        }
        const f32 v = a.force_scale * std::exp(a.force_damp * b);
        ring_type& r = m.rings[m.rings_used++];
        m.sort_rings = true;
        // Slot in the top byte, then emitter id, then birth number: slot 2, emitter 3 and ring 5
        // give 0x02030005. Sorting therefore groups by texture first, and within one run draws the
        // older rings before the younger.
        r.sort_key = (slot << 24) | (u32(a.emitter_id & 0xFF) << 16) | (u32(a.ring_index) & 0xFFFFu);
        r.segments = a.segments;
        // Zero or negative on purpose: zSmashRingUpdate adds the full dt to the new rings as well,
        // which leaves just the time since the birth. With old 0.08, b 0.1 and dt 0.05 the ring
        // ends the frame at age 0.03.
        r.age = old - b;
        r.yvel = v;
        r.age_fall = v * a.age_fall_scale;
        const f32 h = v * r.age_fall + a.yaccel_rise * r.age_fall * r.age_fall;
        r.ypeak = a.center.y + h;
        // Time to the peak plus the time to drop h under the falling gravity, sqrt(2 * h / g). A
        // speed of 6.32 with both gravities at 10 peaks after 0.63 seconds at height 2 and lands
        // after 1.26.
        r.age_end = r.age_fall + a.age_end_scale * std::sqrt(h > 0.0f ? h : 0.0f);
        r.center = a.center;
        r.y = a.center.y;
        r.yaccel_rise = a.yaccel_rise;
        r.yaccel_fall = a.yaccel_fall;
        r.radius0 = R;
        // The band is five spacings wide, so neighbouring rings overlap.
        r.radius1 = R + 5.0f * a.emit_dist;
        r.u = zFXKit::Rand01();
        r.du = a.du;
        r.dcos = a.dcos;
        r.dsin = a.dsin;
        r.color0 = c.color_lower;
        r.color0.a = AlphaByte(a.alpha0_start + a.dalpha0 * b);
        r.color1 = c.color_upper;
        r.color1.a = AlphaByte(a.alpha1_start + a.dalpha1 * b);
        b += a.ds;
        R += a.emit_dist;
        a.ring_index++;
    }
    if (done)
    {
        deactivate();
    }
}

namespace
{
// Replays the test emitter from the debug menu. stoppit acts once and also clears loop. The delay
// is counted only while no front is running, and the time carried into the next wait is capped at
// one delay, so a long frame cannot queue up several starts.
void TestRingUpdate(f32 dt)
{
    test_ring_type& t = sTest;
    if (t.stoppit)
    {
        t.emitter.stop();
        t.stoppit = false;
        t.loop = false;
        return;
    }
    if (!t.loop)
    {
        t.repeat_time = 0.0f;
        return;
    }
    if (t.track_player && globals.players.size() > 0)
    {
        const zPlayer* p = globals.players[0];
        if (p != nullptr && p->model != nullptr && p->model->Mat != nullptr)
        {
            t.center = p->model->Mat->pos;
            t.center.y += t.yoffset;
        }
    }
    if (!t.emitter.active())
    {
        t.repeat_time += dt;
        if (t.repeat_time >= t.repeat_delay)
        {
            t.repeat_time -= t.repeat_delay;
            t.repeat_time = std::min(t.repeat_time, t.repeat_delay);
            t.emitter.start(t.cfg, t.center);
        }
    }
}
} // namespace

void zSmashRingSceneEnter()
{
    sTest.emitter.create();
    ModuleReset();
    zSmashRingEmitter::load_default_config(sTest.cfg);
    sTest.center = xVec3{};
    sTest.repeat_time = 0.0f;
#ifdef X_DEBUG
    const char* p = "FX|Smash Ring|";
    _auto_tweak(p, "debug::test_ring::loop", &sTest.loop, nullptr, nullptr, 0, false);
    _auto_tweak(p, "debug::test_ring::stoppit", &sTest.stoppit, nullptr, nullptr, 0, false);
    _auto_tweak(p, "debug::test_ring::track_player", &sTest.track_player, nullptr, nullptr, 0, false);
    _auto_tweak(p, "debug::test_ring::yoffset", &sTest.yoffset, -1000.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(p, "debug::test_ring::repeat_delay", &sTest.repeat_delay, 0.0f, 100.0f, nullptr, nullptr, 0, false);
    zSmashRingEmitter::add_config_tweaks("FX|Smash Ring|debug|test_ring|", sTest.cfg, nullptr, nullptr);
#endif
}

void zSmashRingSceneExit()
{
}

void zSmashRingReset()
{
    ModuleReset();
}

// Emitters go first, since the rings they create in this step receive their dt in the loop below.
// Both loops keep their index after a removal, because the entry moved into the gap has not been
// visited yet.
void zSmashRingUpdate(f32 dt)
{
    module_type& m = sModule;
    for (s32 i = 0; i < m.ring_emitters_used;)
    {
        zSmashRingEmitter* e = m.ring_emitters[i].owner;
        const s32 before = m.ring_emitters_used;
        e->update(dt);
        // A finished emitter's place is taken by the last one: see it next.
        i += m.ring_emitters_used == before ? 1 : 0;
    }
    for (s32 i = 0; i < m.rings_used;)
    {
        ring_type& r = m.rings[i];
        r.age += dt;
        if (!(r.age < r.age_end))
        {
            // The last ring moves into the gap: the order may be broken.
            r = m.rings[--m.rings_used];
            m.sort_rings = true;
            continue;
        }
        // The two parabolas meet at ypeak when age equals age_fall, and the second is back at the
        // centre's height at age_end.
        if (r.age < r.age_fall)
        {
            r.y = r.center.y + r.yvel * r.age + r.yaccel_rise * r.age * r.age;
        }
        else
        {
            const f32 t = r.age - r.age_fall;
            r.y = r.ypeak + r.yaccel_fall * t * t;
        }
        i++;
    }
    TestRingUpdate(dt);
}

namespace
{
// Draws the strip twice, first without its back faces and then without its front faces, so the
// band is visible from both sides with a fixed order between them. RwIm3DEnd belongs only to a
// transform that succeeded. The counters go up once per batch, not per pass.
void DrawBatch(s32 n, RwRaster* raster)
{
    if (n <= 0)
    {
        return;
    }
    sLastVertices += n;
    sLastBatches++;
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    const RwUInt32 flags = rwIM3D_VERTEXUV | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | 0x04u;
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(uintptr_t(rwCULLMODECULLBACK)));
    if (RwIm3DTransform(sVerts, RwUInt32(n), nullptr, flags) != nullptr)
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(uintptr_t(rwCULLMODECULLFRONT)));
    if (RwIm3DTransform(sVerts, RwUInt32(n), nullptr, flags) != nullptr)
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
}

RwIm3DVertex Vertex(f32 x, f32 y, f32 z, f32 u, f32 v, const xColor_tag& c)
{
    RwIm3DVertex w{};
    w.objVertex = RwV3d{x, y, z};
    w.u = u;
    w.v = v;
    w.color = RwRGBA{c.r, c.g, c.b, c.a};
    return w;
}
} // namespace

// Walks the sorted rings and gathers their strips until the texture slot changes or the next ring
// might not fit, then draws what it has. The last batch is drawn after the loop, and culling is
// left switched off.
void zSmashRingRender()
{
    module_type& m = sModule;
    sLastVertices = 0;
    sLastBatches = 0;
    if (m.rings_used <= 0)
    {
        return;
    }
    zRenderState(eRenderStateSmashRing);
    if (m.sort_rings)
    {
        std::sort(m.rings, m.rings + m.rings_used,
                  [](const ring_type& a, const ring_type& b) { return a.sort_key < b.sort_key; });
        m.sort_rings = false;
    }
    s32 n = 0;
    // No key has this slot, so the first ring always opens a batch; the DrawBatch call made there
    // has no vertices and returns at once.
    u32 slot = 0xFFFFFFFFu;
    auto raster_of = [&](u32 s) { return s < u32(m.rasters_used) ? m.rasters[s] : nullptr; };
    for (s32 i = 0; i < m.rings_used; i++)
    {
        const ring_type& r = m.rings[i];
        const u32 s = SlotOfKey(r.sort_key);
        // Two vertices for each column, the closing column included, plus two for the join. The
        // counts are even, so each ring starts at an even strip index and keeps the same winding,
        // which the culling passes depend on.
        const s32 need = 2 * (r.segments + 1) + 2;
        if (s != slot || n + need > kVertsMax)
        {
            DrawBatch(n, raster_of(slot));
            n = 0;
            slot = s;
        }
        const f32 cx = r.center.x, cy = r.center.y, cz = r.center.z;
        if (n > 0)
        {
            // Degenerate joins: the last vertex again, then this ring's first.
            sVerts[n] = sVerts[n - 1];
            n++;
            sVerts[n++] = Vertex(cx, cy, cz + r.radius0, 0.0f, r.u, r.color0);
        }
        f32 sn = 0.0f, cs = 1.0f, v = r.u;
        for (s32 k = 0; k <= r.segments; k++)
        {
            // The last column returns to the exact starting angle, so rounding gathered over the
            // rotation steps leaves no crack at the seam.
            if (k == r.segments)
            {
                sn = 0.0f;
                cs = 1.0f;
            }
            sVerts[n++] = Vertex(cx + r.radius0 * sn, cy, cz + r.radius0 * cs, 0.0f, v, r.color0);
            sVerts[n++] = Vertex(cx + r.radius1 * sn, r.y, cz + r.radius1 * cs, 1.0f, v, r.color1);
            // Turns the direction by one segment with the angle sum formulas instead of calling
            // sin and cos per column. ns is kept aside because the new cosine still needs the old
            // sine.
            const f32 ns = sn * r.dcos + cs * r.dsin;
            cs = cs * r.dcos - sn * r.dsin;
            sn = ns;
            v += r.du;
        }
    }
    DrawBatch(n, raster_of(slot));
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(uintptr_t(rwCULLMODECULLNONE)));
}

// Registers the configuration's fields under the given prefix and passes cb and context along with
// each. The tweaks hold pointers into c, so c must outlive them.
void zSmashRingEmitter::add_config_tweaks(const char* prefix, config_type& c, const tweak_callback* cb, void* context)
{
#ifdef X_DEBUG
    _auto_tweak(prefix, "cfg. texture", &c.texture, 0u, 0xFFFFFFFFu, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. texture_repeats", &c.texture_repeats, 1, 1000, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. radius_inner", &c.radius_inner, 0.0f, 100000.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. radius_outer", &c.radius_outer, 0.0f, 100000.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. radial_vel", &c.radial_vel, 0.01f, 100000.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. emit_dist", &c.emit_dist, 0.01f, 10.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. gravity_rise", &c.gravity_rise, 0.01f, 100000.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. gravity_fall", &c.gravity_fall, 0.01f, 100000.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. max_height", &c.max_height, 0.01f, 10000.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. height_damp", &c.height_damp, -1e9f, 1e9f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. ring_segments", &c.ring_segments, 3, 100, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. color_lower", &c.color_lower, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. color_upper", &c.color_upper, cb, context, 0, false);
#else
    (void)prefix;
    (void)c;
    (void)cb;
    (void)context;
#endif
}

s32 zSmashRing_internal::rings_used()
{
    return sModule.rings_used;
}

// i must lie below rings_used(); there is no check. Updates and sorting move rings about, so an
// index does not identify a ring from one frame to the next.
zSmashRing_internal::ring_view zSmashRing_internal::ring(s32 i)
{
    const ring_type& r = sModule.rings[i];
    return ring_view{r.sort_key, r.age,     r.age_end, r.age_fall, r.y,     r.ypeak,
                     r.yvel,     r.radius0, r.radius1, r.color0,   r.color1};
}

s32 zSmashRing_internal::emitters_used()
{
    return sModule.ring_emitters_used;
}

s32 zSmashRing_internal::rasters_used()
{
    return sModule.rasters_used;
}

s32 zSmashRing_internal::last_render_vertices()
{
    return sLastVertices;
}

void zSmashRing_internal::use_raster_lookup(RwRaster* (*lookup)(u32))
{
    sRasterOf = lookup != nullptr ? lookup : TextureRaster;
}

s32 zSmashRing_internal::last_render_batches()
{
    return sLastBatches;
}
