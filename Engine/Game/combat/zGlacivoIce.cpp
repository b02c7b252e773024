/*
 * Lays a trail of ice spikes along a moving point, grows them in, melts or drops them, and draws
 * the rest sorted by depth. All state of the running trail sits in one heap record made on scene
 * entry; until then, and after scene exit, the calls that need it return early. A start call opens
 * a trail, each move lays spikes over the stretch since the move before, and the update ages them
 * and compacts the list. Moves use the frame time stored by the last update to date new spikes.
 * Rendering reads the list without changing it.
 */
#include "zGlacivoIce.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xstransvc.h"
#include "zFrostEffect.h"
#include "zGlacivoIceMelt.h"
#include "zGlacivoIcePathDraw.h"
#include "zGlacivoIceRecord.h"
#include "zRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Null between scenes and when the allocation failed. The scene heap owns the memory, so nothing
// here frees it.
glacivo_data* uzodata = nullptr;
f32 sUpdateDt = 1.0f / 60.0f; // the frame time of the last update

// The record refers to this by address, so an edit here reaches a running trail from its next
// spike on.
zGlacivoIceConfig sDefaultConfig = {2.5f, 0.8f, 1.0f, 12.0f, 15.0f, 2.0f, 6.0f, 0.25f, 0.2f, MeltType_INSTANT};

// Some values are read on each update, such as max_dist and decay_dist. Others, such as rand_tilt
// and spawn_time, are baked into a spike when it is laid, so changing them leaves existing spikes
// as they are.
zGlacivoIceTweaks sTweaks = {
    0.3f,                           // lead_time
    true,                           // anim_linear
    true,                           // anim_scurve
    0xE5324AB9,                     // texture
    0xBEDA8642,                     // cap_texture
    0xF8D7ADBB,                     // decay texture
    30,                             // alpha_discard
    0.5f,                           // test_lower_scale
    0.02f,                          // rand_tilt
    0.5f,                           // rand_width
    10.0f,                          // rand_offset_x
    0.0f,                           // rand_offset_y
    0.0f,                           // rand_offset_z
    40,                             // rand_blue
    xColor_tag{120, 120, 255, 255}, // lower_color
    0.0f,                           // pillar_width
    0.1f,                           // spawn_time
    0.5f,                           // decay_time
    7.0f,                           // decay_dist
    35.0f,                          // max_dist
    0.1f,                           // cap_offset_y
    2.0f,                           // decal_emit_distance
};

// t, then alpha, glow, scale_xz, scale_y, emit_rate.
const f32 kAppear[] = {0.0f, 0.0f, 0.0f, 0.1f,  0.77f, 1.0f, 0.4f, 0.0f, 0.4f, 0.53f, 0.73f, 0.0f,
                       0.6f, 0.6f, 0.6f, 0.72f, 0.82f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,  1.0f,  0.0f};
// Scales stay at 1 throughout, so a melting spike fades without shrinking. Emission holds at full
// until the middle knot and only then runs down to 0.
const f32 kDisappear[] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f,
                          1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};

// When a equals b the result is a, yet a random number is still drawn.
f32 U(f32 a, f32 b)
{
    return a + (b - a) * xurand();
}

// o = a * b for row vectors (a first, then b).
void Mul(xMat3x3& o, const xMat3x3& a, const xMat3x3& b)
{
    // The result is built in r, and the rows of a are copied first, so o may be the same matrix as
    // a or b. The chained products in LaySpikes rely on this.
    xMat3x3 r = a;
    const xVec3 rows[3] = {a.right, a.up, a.at};
    xVec3* out[3] = {&r.right, &r.up, &r.at};
    for (s32 i = 0; i < 3; i++)
    {
        const xVec3& v = rows[i];
        *out[i] = xVec3{v.x * b.right.x + v.y * b.up.x + v.z * b.at.x, v.x * b.right.y + v.y * b.up.y + v.z * b.at.y,
                        v.x * b.right.z + v.y * b.up.z + v.z * b.at.z};
    }
    o = r;
}

// Rotates and scales by the three rows only; no translation is added.
xVec3 Apply(const xVec3& v, const xMat3x3& m)
{
    return xVec3{v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y,
                 v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

void Diag(xMat3x3& m, f32 x, f32 y, f32 z)
{
    m = xMat3x3{};
    m.right = xVec3{x, 0.0f, 0.0f};
    m.up = xVec3{0.0f, y, 0.0f};
    m.at = xVec3{0.0f, 0.0f, z};
}

// Leaves the profile at the end of an arc of no length. With pillar_width 0 the first height query
// starts a real arc at once; with a width of 2, the first two units hold y1 before that happens.
// Needs d.config to be set.
void ResetProfile(glacivo_data& d)
{
    const zGlacivoIceConfig& c = *d.config;
    d.parabola.y1 = U(c.parabola_height_min, c.parabola_height_max);
    d.parabola.y0 = d.parabola.y1;
    d.parabola.v = d.parabola.a = 0.0f;
    d.parabola.t = 0.0f;
    d.parabola.tend = 0.0f;
    d.parabola.trestart = sTweaks.pillar_width;
}

// Height of the arch outline at distance t along the path. Each arc starts at the height where the
// last one ended, dips to zero, climbs to a new random height, then stays level for pillar_width.
// It changes the profile when t passes trestart, so it is not a plain getter.
f32 ProfileHeight(glacivo_data& d)
{
    const zGlacivoIceConfig& c = *d.config;
    auto& p = d.parabola;
    // A fixed height needs no arcs, so t and the random sequence are left alone.
    if (c.parabola_height_min == c.parabola_height_max)
    {
        return c.parabola_height_min;
    }
    if (p.t >= p.trestart)
    {
        const f32 span = U(c.parabola_dist_min, c.parabola_dist_max);
        p.y0 = p.y1;
        p.y1 = U(c.parabola_height_min, c.parabola_height_max);
        xASSERTMSG((p.y0 > 0.0f) && (p.y1 >= 0.0f) && (span > 0.0f), "(y0 > 0.0f) && (y1 >= 0.0f) && (t > 0.0f)");
        if (p.y0 > 0.0f && p.y1 >= 0.0f && span > 0.0f)
        {
            // These make the parabola touch zero once and reach y1 at exactly t = span. With y0 =
            // y1 = 4 and span = 8, v is -2 and a is 0.5: the height is 4 at t = 0, 0 at t = 4 and
            // 4 again at t = 8. The test above keeps zero out of both divisors.
            p.v = -2.0f * (p.y0 + std::sqrt(p.y0 * p.y1)) / span;
            p.a = p.v * p.v / (2.0f * p.y0);
        }
        else
        {
            p.v = p.a = 0.0f;
        }
        // Keeps the distance run past the old arc, so the new one starts where the old one ended
        // and not at the current sample.
        p.t -= p.trestart;
        p.tend = span;
        p.trestart = span + sTweaks.pillar_width;
    }
    // The level stretch between tend and trestart.
    if (p.t >= p.tend)
    {
        return p.y1;
    }
    return p.y0 + p.v * p.t + p.a * p.t * p.t * 0.5f;
}

// Turns the age of a spike into its alpha, scales and emission rate. State 0 plays the appearing
// curve, 1 the melting curve, and -1 means at rest and must not be passed in. Reaching the end
// sets -1 for either curve, so a caller that must tell them apart has to read the state
// beforehand.
void RefreshAnim(glacivo_data& d, uzobridge_spike& s)
{
    xASSERTMSG(s.animating != -1, "spike.animating != -1");
    const s32 which = s.animating == 1 ? 1 : 0;
    f32 u = s.age * s.age_rate;
    if (u >= 1.0f)
    {
        s.animating = -1;
        u = 1.0f;
    }
    if (sTweaks.anim_scurve)
    {
        u = xSCurve(u);
    }
    // The slots follow the curve tables above: 0 alpha, 2 sideways scale, 3 vertical scale, 4
    // emission. Slot 1 is not used here. The zeros stand if the curve is not valid.
    f32 v[5] = {};
    const xResponseCurve& curve = d.spike_curve[which];
    if (curve.valid())
    {
        if (sTweaks.anim_linear)
        {
            curve.eval_linear(u, v);
        }
        else
        {
            curve.eval_smooth(u, v);
        }
    }
    // 255.9 lets a full 1.0 truncate to 255 while 0.5 gives 127; the clamp catches a curve that
    // overshoots its knots.
    const u8 a = u8(std::clamp(s32(255.9f * v[0]), 0, 255));
    s.upper_color.a = a;
    s.lower_color.a = a;
    // Maps the vertical scale to the position of the bottom end along the up axis, with the top
    // fixed at +1. A scale of 1 gives -1, the full length; 0.77 gives -0.54, a spike not yet grown
    // down.
    s.scale_down = 1.0f - 2.0f * v[3];
    s.scale_out = v[2];
    s.emit_rate = v[4];
}

// Fills the hole with the last spike, so order is not kept and index i now holds a different
// spike. References to either slot must not be used afterwards. The index must be below
// spikes_size, which also rules out an empty list.
void RemoveSpike(glacivo_data& d, s32 i)
{
    d.spikes[i] = d.spikes[d.spikes_size - 1];
    d.spikes_size--;
}

// Room for n more; returns how many may be laid.
s32 MakeRoom(glacivo_data& d, s32 n)
{
    if (MAX_SPIKES - d.spikes_size >= n)
    {
        return n;
    }
    // A batch as large as the whole list replaces everything; the caller has to lay no more than
    // the count returned.
    if (n >= MAX_SPIKES)
    {
        d.spikes_size = 0;
        return MAX_SPIKES;
    }
    // Evicts by greatest age, which restarts at 0 when melting begins. A spike that has just
    // started to melt therefore outlives one that has been resting for longer.
    while (MAX_SPIKES - d.spikes_size < n)
    {
        s32 oldest = 0;
        for (s32 i = 1; i < d.spikes_size; i++)
        {
            if (d.spikes[i].age > d.spikes[oldest].age)
            {
                oldest = i;
            }
        }
        RemoveSpike(d, oldest);
    }
    return n;
}

// Lays evenly spaced spikes from a to b and dates them as if they had appeared during the last dt.
// The fraction of a spike left over is carried to the next call, so spacing does not depend on how
// the path is cut into moves.
void LaySpikes(glacivo_data& d, const xVec3& a, const xVec3& b, f32 dt)
{
    const zGlacivoIceConfig& c = *d.config;
    const xVec3 dv{b.x - a.x, b.y - a.y, b.z - a.z};
    const f32 len = std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z);
    const f32 carry = d.spikes_emitted;
    d.spikes_emitted += len * c.spike_emit;
    s32 n = s32(d.spikes_emitted);
    // The fraction stays stored on this return, so short moves add up. At 2 spikes per unit, moves
    // of 0.2 add 0.4 each, and the third one brings 1.2: one spike, with 0.2 kept.
    if (n <= 0 || !(c.spike_emit > 0.0f))
    {
        return;
    }
    // Taken off before room is made, so spikes that do not fit are dropped and not owed to the
    // next move.
    d.spikes_emitted -= f32(n);
    n = MakeRoom(d, n);
    const f32 hl = std::sqrt(dv.x * dv.x + dv.z * dv.z);
    xMat3x3 L;
    {
        // A purely vertical move has no heading, so a fixed one stands in and the division by zero
        // is avoided.
        const xVec3 at = hl > 0.0f ? xVec3{dv.x / hl, 0.0f, dv.z / hl} : xVec3{0.0f, 0.0f, 1.0f};
        L = xMat3x3{};
        L.right = xVec3{at.z, 0.0f, -at.x};
        L.up = xVec3{0.0f, 1.0f, 0.0f};
        L.at = at;
    }
    // L is a pure rotation, so its transpose is its inverse and takes world directions into path
    // axes.
    xMat3x3 Lt;
    xMat3x3Transpose(&Lt, &L);
    const f32 spacing = 1.0f / c.spike_emit;
    // len cannot be zero here: the carried fraction is below 1, so a whole spike needs some
    // distance.
    const xVec3 u{dv.x / len, dv.y / len, dv.z / len};
    // The first spike completes the spacing begun in the last call. With 2 per unit, a carry of
    // 0.25 and a length of 1, spikes land at 0.375 and 0.875, leaving 0.125 of path, which is the
    // new carry of 0.25.
    f32 along = (1.0f - carry) * spacing;
    d.parabola.t += along;
    // Time since the moving point passed the first spike. In the same example the ages are 0.625
    // dt and 0.125 dt, matching the share of the move still ahead of each spot, so a fast move
    // does not pop its spikes in together.
    f32 age = dt * (f32(n) - (1.0f - carry)) / f32(n);
    const s32 blue = std::max(sTweaks.rand_blue, 1); // a remainder by 0 is no colour variation
    for (s32 k = 0; k < n; k++)
    {
        if (k > 0)
        {
            along += spacing;
            d.parabola.t += spacing;
            age -= dt / f32(n);
        }
        xASSERTMSG(d.spikes_size < MAX_SPIKES, "uzodata->spikes_size < MAX_SPIKES");
        if (d.spikes_size >= MAX_SPIKES)
        {
            break;
        }
        uzobridge_spike& s = d.spikes[d.spikes_size++];
        s = uzobridge_spike{};
        const xVec3 p{a.x + u.x * along, a.y + u.y * along, a.z + u.z * along};
        const f32 h = ProfileHeight(d);
        const f32 height = c.min_height + h + U(0.0f, c.rand_height);
        const f32 w1 = 1.0f + U(0.0f, sTweaks.rand_width);
        const f32 w2 = 1.0f + U(0.0f, sTweaks.rand_width);
        s.emit_volume_scale = height * (w1 * c.spike_width) * (w2 * c.spike_width);
        xMat3x3 S, E, W, m;
        Diag(S, c.spike_width, height, c.spike_width);
        // The limit in radians: a rand_tilt of 0.02 allows about 0.031, while the first angle
        // below covers a full turn.
        const f32 tilt = 1.5707964f * sTweaks.rand_tilt;
        xMat3x3Euler(&E, U(-3.1415927f, 3.1415927f), U(-tilt, tilt), U(-tilt, tilt));
        Diag(W, w1, 1.0f, w2);
        // Size, then random turn and tilt, then into path axes, where W widens across and along
        // the path, then back to world. Widening before the turn would stretch along the spike's
        // own axes instead.
        Mul(m, S, E);
        Mul(m, m, Lt);
        Mul(m, m, W);
        Mul(m, m, L);
        // x runs across the path, so spikes spread over path_width centred on the line.
        const xVec3 oLocal{U(-c.path_width * 0.5f, c.path_width * 0.5f),
                           U(-sTweaks.rand_offset_y * 0.5f, sTweaks.rand_offset_y * 0.5f),
                           U(-sTweaks.rand_offset_z * 0.5f, sTweaks.rand_offset_z * 0.5f)};
        const xVec3 o = Apply(oLocal, L);
        static_cast<xMat3x3&>(s.mat) = m;
        // Stepping back by the up axis puts the top end on the path point plus its offset, and the
        // body hangs below. The matrix sits at the middle, so height is half the full length.
        s.mat.pos = xVec3{p.x - m.up.x + o.x, p.y - m.up.y + o.y, p.z - m.up.z + o.z};
        s.animating = 0;
        s.age = age;
        s.lower_scale = sTweaks.test_lower_scale;
        s.age_rate = 1.0f / std::max(sTweaks.spawn_time, 0.01f);
        s.emitted = U(0.0f, 0.99f);
        // One amount is taken off both red and green, which shifts the tint towards blue without
        // touching blue. With rand_blue at 40 it runs from 0 to 39, so the top colour ranges from
        // 255, 255, 255 to 216, 216, 255.
        const s32 mm = s32(xrand_RandomInt32() % u32(blue));
        s.upper_color = xColor_tag{u8(std::max(255 - mm, 0)), u8(std::max(255 - mm, 0)), 255, 0};
        const xColor_tag lc = sTweaks.lower_color;
        s.lower_color = xColor_tag{u8(std::max(s32(lc.r) - mm, 0)), u8(std::max(s32(lc.g) - mm, 0)), lc.b, 0};
        // Has to follow the colours, because it writes their alpha, which starts at 0 above. It
        // also sets the scales, so the spike can be drawn before the next update.
        RefreshAnim(d, s);
        xRay3 ray{};
        ray.origin = p;
        ray.dir = xVec3{0.0f, -1.0f, 0.0f};
        ray.min_t = 0.0f;
        ray.max_t = 0.5f * sTweaks.decal_emit_distance;
        ray.flags = 0xC00;
        zFrostEffect::ApplyFrost(ray, 0.0f, sTweaks.decal_emit_distance);
    }
}

// Returns null for id 0 and when no texture asset is found.
RwRaster* RasterOf(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    RwTexture* t = static_cast<RwTexture*>(xSTFindAssetOfType(id, xFourCC("RWTX")));
    return t != nullptr ? RwTextureGetRaster(t) : nullptr;
}

void LoadAssets(glacivo_data& d)
{
    // May be null if the asset is absent; Render hands the pointer on as it is.
    d.spike_raster = RasterOf(sTweaks.texture);
    d.spike_raster_cap = RasterOf(sTweaks.cap_texture);
    // The melt particle system is made once a scene and replaced in place
    // when the assets reload.
    if (d.decay_system_id < 0)
    {
        d.decay_system_id = zGlacivoIceMeltCreateSystem(sTweaks.decay_texture);
    }
    else
    {
        zGlacivoIceMeltReplaceSystem(d.decay_system_id, sTweaks.decay_texture);
    }
}

#ifdef X_DEBUG
// Registers the addresses of static values, which outlive the scene. The 0.01 lower limits agree
// with the clamps used where the times become rates.
void AddTweaks()
{
    xDebugAddTweak("FX|Glacivo Ice|lead_time", &sTweaks.lead_time, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|default_config.spike_emit", &sDefaultConfig.spike_emit, 0.0f, 100000.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|default_config.spike_width", &sDefaultConfig.spike_width, 0.0f, 100000.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|spike::rand_blue", &sTweaks.rand_blue, 0, 255, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|spike::spawn_time", &sTweaks.spawn_time, 0.01f, 100000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|spike::decay_time", &sTweaks.decay_time, 0.01f, 100000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|spike::max_dist", &sTweaks.max_dist, 0.01f, 100000.0f, nullptr, nullptr, 0);
    zGlacivoIceMeltAddTweaks();
    zGlacivoIceRecordAddTweaks();
}
#endif
} // namespace

zGlacivoIceTweaks& zGlacivoIceGetTweaks()
{
    return sTweaks;
}

zGlacivoIceConfig& zGlacivoIceDefaultConfig()
{
    return sDefaultConfig;
}

glacivo_data* zGlacivoIceData()
{
    return uzodata;
}

void zGlacivoIceSceneEnter()
{
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(glacivo_data)), 16, eMemMgrTag_Player, 0, __FILE_NAME__, __FUNCTION__,
                          __LINE__);
    uzodata = (mem != nullptr && mem != XMEM_ZERO_SIZE_PTR) ? static_cast<glacivo_data*>(mem) : nullptr;
    if (uzodata == nullptr)
    {
        return;
    }
    std::memset(static_cast<void*>(uzodata), 0, sizeof(glacivo_data));
    // Negative marks a system as not made. The cleared memory would leave 0, which LoadAssets
    // takes for an existing system, so this has to come before it.
    uzodata->spawn_system_id = -1;
    uzodata->decay_system_id = -1;
    LoadAssets(*uzodata);
    // The index matches the animation state RefreshAnim plays: 0 appearing, 1 melting. Each knot
    // has five values after its time, with four knots here and three below.
    uzodata->spike_curve[0].reset(5, kAppear, 4);
    uzodata->spike_curve[1].reset(5, kDisappear, 3);
#ifdef X_DEBUG
    AddTweaks();
#endif
    uzodata->config = &sDefaultConfig;
}

void zGlacivoIceSceneExit()
{
    // The record goes with the scene's heap level.
    uzodata = nullptr;
}

// Calling this while a trail is active changes only the gap flags; spikes and profile carry on. A
// new trail drops whatever the last one left in the list. With force_gap the next move lays
// nothing.
void zGlacivoIceBridgeStart(bool force_gap)
{
    if (uzodata == nullptr)
    {
        return;
    }
    glacivo_data& d = *uzodata;
    d.gap = false;
    d.force_gap = force_gap;
    if (!d.active)
    {
        d.active = true;
        d.was_active = false;
        d.spikes_size = 0;
        d.spikes_emitted = 0.0f;
        ResetProfile(d);
    }
}

// Moves the trail to a new point and lays spikes unless this step is a gap. The trail should have
// been started first. The foot position is what the update measures distances from.
void zGlacivoIceBridgeMove(const xVec3& lead, const xVec3& foot, bool gap)
{
    if (uzodata == nullptr)
    {
        return;
    }
    glacivo_data& d = *uzodata;
    xASSERTMSG(d.active, "uzodata->active");
    if (!d.was_active)
    {
        // The first move has no earlier point, so it starts and ends at the same place and lays
        // nothing.
        d.was_active = true;
        d.last_lead_loc = lead;
        d.last_foot_loc = foot;
    }
    else
    {
        d.last_lead_loc = d.lead_loc;
        d.last_foot_loc = d.foot_loc;
    }
    d.lead_loc = lead;
    d.foot_loc = foot;
    d.gap = gap || d.force_gap;
    // A forced gap lasts for one move.
    d.force_gap = false;
    if (!d.gap)
    {
        LaySpikes(d, d.last_lead_loc, d.lead_loc, sUpdateDt);
    }
    // Runs for gaps too, so the next stretch starts at the far side of the gap and does not fill
    // it.
    d.last_lead_loc = d.lead_loc;
    d.last_foot_loc = d.foot_loc;
}

void zGlacivoIceBridgeStop()
{
    if (uzodata != nullptr)
    {
        // The spikes stay in the list, but updating and drawing both stop at once; the next start
        // clears them.
        uzodata->active = false;
    }
}

// Moves along the same profile that laid spikes use, so the advance also shifts the heights of
// later spikes. Returns 0 when there is no record.
f32 zGlacivoIceProfileAdvance(f32 advance)
{
    if (uzodata == nullptr)
    {
        return 0.0f;
    }
    uzodata->parabola.t += advance;
    return ProfileHeight(*uzodata);
}

void zGlacivoIceUpdate(f32 dt)
{
    zGlacivoIceRecorderStep();
    // Stored even when no trail is active, so the first move after a start has a current frame
    // time.
    sUpdateDt = dt;
    if (uzodata == nullptr || !uzodata->active)
    {
        return;
    }
    glacivo_data& d = *uzodata;
    const f32 max2 = sTweaks.max_dist * sTweaks.max_dist;
    const f32 decay2 = sTweaks.decay_dist * sTweaks.decay_dist;
    for (s32 i = 0; i < d.spikes_size;)
    {
        uzobridge_spike& s = d.spikes[i];
        s.age += dt;
        const f32 dx = s.mat.pos.x - d.foot_loc.x, dy = s.mat.pos.y - d.foot_loc.y, dz = s.mat.pos.z - d.foot_loc.z;
        const f32 d2 = dx * dx + dy * dy + dz * dz;
        // Squared distances avoid a root: a max_dist of 35 is compared as 1225. This applies in
        // any state, even to a spike still appearing.
        if (d2 > max2)
        {
            RemoveSpike(d, i);
            // The index stays put because the former last spike now sits here and has not been
            // updated yet.
            continue;
        }
        if (s.animating == -1)
        {
            const MeltType mt = d.config->melt_type;
            // Decides when a fully grown spike starts to melt: at once, or when the foot is at
            // least decay_dist away. With any other melt type it rests until max_dist removes it.
            if (mt == MeltType_INSTANT || (mt == MeltType_DISTANCE && d2 >= decay2))
            {
                s.animating = 1;
                s.age = 0.0f;
                // A decay_time of 0.5 gives a rate of 2, so the melt is half through after 0.25
                // seconds.
                s.age_rate = 1.0f / std::max(sTweaks.decay_time, 0.01f);
                s.emitted = U(0.0f, 0.99f);
            }
            else
            {
                i++;
                continue;
            }
        }
        // Read before RefreshAnim, which sets -1 at the end of either curve. Only a finished melt
        // may remove the spike; a finished appearance goes on to rest.
        const bool melting = s.animating == 1;
        RefreshAnim(d, s);
        if (melting)
        {
            zGlacivoIceMeltEmit(d.decay_system_id, s, dt);
        }
        if (melting && s.animating == -1)
        {
            RemoveSpike(d, i);
            continue;
        }
        i++;
    }
}

// Writes 12 body and 6 cap vertices for each spike kept and returns how many were kept. The arrays
// must have room for the whole list, since it may be that none are culled. The refs point into the
// list, which must not change while they are in use.
s32 zGlacivoIceFill(const xVec3& cam, const xVec3& f, RxObjSpace3DVertex* bodies, RxObjSpace3DVertex* caps,
                    uzobridge_spike_ref* refs)
{
    if (uzodata == nullptr)
    {
        return 0;
    }
    const glacivo_data& d = *uzodata;
    const f32 base = f.x * cam.x + f.y * cam.y + f.z * cam.z;
    s32 n = 0;
    for (s32 i = 0; i < d.spikes_size; i++)
    {
        const xVec3& p = d.spikes[i].mat.pos;
        const f32 depth = f.x * p.x + f.y * p.y + f.z * p.z - base;
        // The test uses the middle of the spike, so up to 10 units behind the camera plane is kept
        // for bodies that reach into view.
        if (depth >= -10.0f)
        {
            // Makes an ascending sort run from far to near, as alpha blending needs. Depth 2 gives
            // -1024 and depth 1 gives 0, so the farther spike is drawn first.
            refs[n++] = uzobridge_spike_ref{1024 - s32(1024.0f * depth), &d.spikes[i]};
        }
    }
    std::sort(refs, refs + n,
              [](const uzobridge_spike_ref& a, const uzobridge_spike_ref& b) { return a.sort_value < b.sort_value; });
    // Takes the pointer by reference and steps it on, so each call appends one vertex to its
    // array.
    auto put = [](RxObjSpace3DVertex*& v, const xVec3& p, const xColor_tag& c, f32 u, f32 tv) {
        v->objVertex = RwV3d{p.x, p.y, p.z};
        v->objNormal = RwV3d{0.0f, 1.0f, 0.0f};
        v->color = RwRGBA{c.r, c.g, c.b, c.a};
        v->u = u;
        v->v = tv;
        v++;
    };
    auto add = [](const xVec3& a, const xVec3& b, f32 k) { return xVec3{a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; };
    const f32 capDrop = sTweaks.cap_offset_y;
    for (s32 r = 0; r < n; r++)
    {
        const uzobridge_spike& s = *refs[r].spike;
        const xVec3 top = add(s.mat.pos, s.mat.up, 1.0f);
        // scale_down goes towards -1 as the spike grows, moving the bottom away from the fixed
        // top.
        const xVec3 bottom = add(s.mat.pos, s.mat.up, s.scale_down);
        const f32 k = s.scale_out;
        const f32 l = s.lower_scale;
        // Two upright quads crossing at the spike's axis, two triangles each, so the body shows
        // from any side. The lower edge is narrowed by lower_scale.
        for (const xVec3* side : {&s.mat.right, &s.mat.at})
        {
            put(bodies, add(top, *side, -k), s.upper_color, 0, 0);
            put(bodies, add(top, *side, k), s.upper_color, 1, 0);
            put(bodies, add(bottom, *side, -l * k), s.lower_color, 0, 1);
            put(bodies, add(top, *side, k), s.upper_color, 1, 0);
            put(bodies, add(bottom, *side, -l * k), s.lower_color, 0, 1);
            put(bodies, add(bottom, *side, l * k), s.lower_color, 1, 1);
        }
        // The cap is a diamond between the ends of both side axes, lowered in world y to sit just
        // under the top edge.
        const xVec3 ct{top.x, top.y - capDrop, top.z};
        const xVec3 c0 = add(ct, s.mat.right, -k), c1 = add(ct, s.mat.at, -k), c2 = add(ct, s.mat.at, k),
                    c3 = add(ct, s.mat.right, k);
        put(caps, c0, s.upper_color, 0, 0);
        put(caps, c1, s.upper_color, 0, 1);
        put(caps, c2, s.upper_color, 1, 0);
        put(caps, c1, s.upper_color, 0, 1);
        put(caps, c2, s.upper_color, 1, 0);
        put(caps, c3, s.upper_color, 1, 1);
    }
    return n;
}

void zGlacivoIceRender()
{
    if (uzodata == nullptr || !uzodata->active || uzodata->spikes_size == 0)
    {
        return;
    }
    RwCamera* cam = RwCameraGetCurrentCamera();
    RwFrame* frame = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = frame != nullptr ? RwFrameGetLTM(frame) : nullptr;
    if (m == nullptr)
    {
        return;
    }
    zRenderState(eRenderStateGlacivo);
    const s32 n = uzodata->spikes_size;
    // A single block holds the refs, then 12 vertices per spike for bodies and 6 for caps, so one
    // pop of refs releases it all. Ten spikes take 180 vertices.
    auto* refs = static_cast<uzobridge_spike_ref*>(
        xMemPushTemp(u32(sizeof(uzobridge_spike_ref)) * u32(n) + 18u * u32(n) * u32(sizeof(RxObjSpace3DVertex)), 0,
                     __FILE_NAME__, __FUNCTION__, __LINE__));
    if (refs == nullptr)
    {
        return;
    }
    auto* bodies = reinterpret_cast<RxObjSpace3DVertex*>(refs + n);
    // Offset by the full count, not the drawn one, because culling is not known until the fill has
    // run.
    RxObjSpace3DVertex* caps = bodies + 12 * n;
    const s32 drawn =
        zGlacivoIceFill(xVec3{m->pos.x, m->pos.y, m->pos.z}, xVec3{m->at.x, m->at.y, m->at.z}, bodies, caps, refs);
    if (drawn > 0)
    {
        RwRenderStateSet(rwRENDERSTATEALPHATESTFUNCTIONREF, reinterpret_cast<void*>(uintptr_t(sTweaks.alpha_discard)));
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, uzodata->spike_raster);
        xIMRenderLegacy(bodies, u32(12 * drawn), nullptr, rwPRIMTYPETRILIST);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, uzodata->spike_raster_cap);
        xIMRenderLegacy(caps, u32(6 * drawn), nullptr, rwPRIMTYPETRILIST);
    }
    // Outside the test above, so the block is also released when every spike was culled.
    iMemPopTemp(refs);
}
