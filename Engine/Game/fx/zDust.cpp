/*
 * Emits dust particles in a ring around a point and animates them through one particle batch
 * system. An activated emitter borrows a record from a small packed pool; kickup turns force and
 * frame time into a particle count per chain and fills the new records, which the batch callbacks
 * age, move and write to the draw pool. Emitters share the ring settings, the chain directions and
 * the per-frame decay. Scene entry has to register the system before a kick-up can emit. Within a
 * frame zDustUpdate should precede the kick-ups, which use its frame time, and zDustRender then
 * lets the chains turn again.
 */
#include "zDust.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xMath.h"
#include "xModel.h"
#include "xParticleBatch.h"
#include "xString.h"
#include "zFXKitCommon.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace zDust_internal;

// Settings for driving an active emitter from the tweaks: while force is above zero, update_all
// kicks up dust at center, which follows the first player when track_player is set.
struct zDustRingEmitter::debug_data
{
    config_type cfg;
    bool track_player;
    xVec3 center;
    f32 force;
    f32 yoffset;
};

namespace
{
constexpr f32 kPi = 3.14159265f;
constexpr f32 k2Pi = 6.2831853f;
constexpr f32 kByte = 255.9f;

ring_tweaks sRing;
dirt_tweaks sDirt{xStrHash("fx_bot_dust"), 2, 2};
xVec2 dirt_uvs[k_MAX_FRAMES][2];
s32 sFrames = 1;
// Negative until scene entry registers the system; kickup and refresh_dirt_system do nothing while
// it is.
int sSystemId = -1;
f32 ring_vel_decay = 1.0f;
f32 sFrameDt = 0.0f;

// Directions of each chain as x and z parts. Only as many entries as the chain has segments are
// filled, so readers must stay within that count.
xVec2 ring_chain[2][8];
f32 ring_chain_ang[2] = {0.0f, 0.0f};
bool refreshed_ring_chains = false;

// The first sUsed records are in use, with no gaps. Stopping one may move another, so an activity
// pointer must be read from its owner's data field and not kept elsewhere.
zDustRingEmitter::activity_data sActivities[k_MAX_ACTIVE];
s32 sUsed = 0;

#ifdef X_DEBUG
zDustRingEmitter sDummy;
zDustRingEmitter::debug_data sDummyDebug;
#endif

f32 High(u32 r)
{
    return f32(r >> 16);
}
f32 Low(u32 r)
{
    return f32(r & 0xFFFFu);
}

// With both counts held to 10, rows times columns cannot pass the 100 entries of dirt_uvs, and the
// frame count is at least 1.
s32 Cells(s32 n)
{
    return std::clamp(n, 1, 10);
}

// Frames are numbered along each row, then down: in a 2 by 2 atlas, frame 2 runs from (0, 0.5) to
// (0.5, 1).
void set_uv_frames(s32 rows, s32 columns)
{
    const f32 du = 1.0f / f32(columns), dv = 1.0f / f32(rows);
    s32 i = 0;
    f32 v = 0.0f;
    for (s32 m = 0; m < rows; m++, v += dv)
    {
        f32 u = 0.0f;
        for (s32 n = 0; n < columns; n++, u += du)
        {
            dirt_uvs[i][0] = xVec2{u, v};
            dirt_uvs[i][1] = xVec2{u + du, v + dv};
            i++;
        }
    }
}

xParticleBatchSystem create_dirt_system()
{
    const s32 rows = Cells(sDirt.texture_rows), columns = Cells(sDirt.texture_columns);
    sFrames = rows * columns;
    set_uv_frames(rows, columns);
    xParticleBatchSystem d{};
    // A single frame needs no UVs per particle. The pool type and the update callback must follow
    // the same test, because UpdateDust casts the pool to the cursor type its callback names.
    const bool one = sFrames == 1;
    d.pool_type = one ? PGT_POS_COLOR_SIZE_ROT : PGT_POS_COLOR_SIZE_ROT_UV2;
    d.rs.texture = zFXKit::TextureById(sDirt.texture);
    d.rs.src_blend = rwBLENDSRCALPHA;
    d.rs.dst_blend = rwBLENDINVSRCALPHA;
    d.rs.flags = 0;
    d.order_group = 0;
    d.order_index = 0;
    d.stride = int(sizeof(dust_particle));
    d.update = one ? update_dust_particles : update_dust_particles_uv2;
    d.context = nullptr;
    return d;
}

void reset_ring_chains()
{
    for (f32& a : ring_chain_ang)
    {
        a = k2Pi * f32(zFXKit::RandBits()) * (1.0f / 4294967296.0f);
    }
    refreshed_ring_chains = false;
}

// Turns the first direction by the segment angle again and again, using the stored cosine and
// sine. With 6 segments (0.5 and 0.866) and a at 0, the directions start with (0, 1) and (-0.866,
// 0.5).
void move_ring_chain(s32 i, f32 a)
{
    const ring_chain_data& c = sRing.chain[i];
    const s32 n = std::clamp(c.segments, 1, 8);
    ring_chain[i][0] = xVec2{std::sin(a), std::cos(a)};
    for (s32 k = 1; k < n; k++)
    {
        const xVec2 p = ring_chain[i][k - 1];
        ring_chain[i][k] = xVec2{c.dcos * p.x - c.dsin * p.y, c.dcos * p.y + c.dsin * p.x};
    }
}

// Works only at the first kick-up after the flag is cleared, so the chains turn at the same speed
// however many emitters are kicking up dust.
void refresh_ring_chains()
{
    if (refreshed_ring_chains)
    {
        return;
    }
    refreshed_ring_chains = true;
    for (s32 i = 0; i < 2; i++)
    {
        const ring_chain_data& c = sRing.chain[i];
        if (c.type == RING_CHAIN_RANDOM)
        {
            continue;
        }
        ring_chain_ang[i] = xrmod(ring_chain_ang[i] + c.rot_vel * sFrameDt);
        // A rotating chain uses the phase as its angle; otherwise the angle swings with the sine
        // of the phase, at most rot_mag either way, which is 0.3 radians for the second default
        // chain.
        const f32 a = c.type == RING_CHAIN_ROTATE ? ring_chain_ang[i] : c.rot_mag * std::sin(ring_chain_ang[i]);
        move_ring_chain(i, a);
    }
}

void get_ring_dir(f32& dx, f32& dz, s32 chain)
{
    const ring_chain_data& c = sRing.chain[chain];
    const u32 r = zFXKit::RandBits();
    // Types outside the enumeration also get a random direction over the full circle.
    if (c.type == RING_CHAIN_RANDOM || c.type < 0 || c.type >= RING_CHAIN_TYPES)
    {
        const f32 t = k2Pi * f32(r) * (1.0f / 4294967296.0f) - kPi;
        dx = std::cos(t);
        dz = std::sin(t);
        return;
    }
    // The remainder uses the same clamp as move_ring_chain, so only entries filled there are
    // picked.
    const xVec2 d = ring_chain[chain][r % u32(std::clamp(c.segments, 1, 8))];
    dx = d.x;
    dz = d.y;
}

// Scales the full alpha by the fade cubic at age t, which runs from 0 to 1. With the default
// coefficients the curve is 0 at birth, reaches 1 at age 0.1, stays above 1 until 0.5 and falls to
// 0 at death; cutting the part above 1 gives the plateau.
u8 FadedAlpha(f32 t, u8 full)
{
    const ring_tweaks& w = sRing;
    const f32 f = ((w.alpha_coeff1 * t + w.alpha_coeff2) * t + w.alpha_coeff3) * t;
    // Negated so that NaN also gives 0 and never reaches the rounding.
    if (!(f >= 0.0f))
    {
        return 0;
    }
    if (f < 1.0f)
    {
        return u8(std::lround(f * f32(full)));
    }
    return full;
}

// Ages and moves one record; false when it died.
bool Step(dust_particle& p, f32 dt)
{
    p.age += p.age_rate * dt;
    if (!(p.age < 1.0f))
    {
        return false;
    }
    p.size += p.dsize * dt;
    p.vel = zFXKit::Scale(p.vel, ring_vel_decay);
    p.loc = zFXKit::Add(p.loc, zFXKit::Scale(p.vel, dt));
    p.rot += dt * p.rot_vel * (1.0f - p.age);
    // One turn is enough for ordinary steps; the check after it catches larger jumps and values
    // that are not finite, which restart from 0.
    if (p.rot > kPi)
    {
        p.rot -= k2Pi;
    }
    else if (p.rot < -kPi)
    {
        p.rot += k2Pi;
    }
    if (!(p.rot >= -kPi && p.rot <= kPi))
    {
        p.rot = zFXKit::WrapAngle(std::isfinite(p.rot) ? p.rot : 0.0f);
    }
    return true;
}

// Compacts and draws in one pass: a dead record is overwritten by the last one and the index stays
// put, so the moved record is still stepped in this call. The result is the number of records
// kept. Cursor must be the real type behind pool, since the cast is unchecked.
template <typename Cursor, bool UV>
int UpdateDust(unsigned char* records, int count, ptank_pool& pool, float dt)
{
    auto& c = static_cast<Cursor&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    dust_particle* p = reinterpret_cast<dust_particle*>(records);
    int i = 0;
    while (i < count)
    {
        dust_particle& r = p[i];
        if (!Step(r, dt))
        {
            r = p[--count];
            continue;
        }
        // The centre sits half a size above loc and so rises as the particle grows.
        const xVec3 at{r.loc.x, r.loc.y + 0.5f * r.size, r.loc.z};
        if (zFXKit::InView(cam, at, r.size))
        {
            c.next();
            // Without a valid cursor the pass stops and counts only the records before this one as
            // kept.
            if (!c.valid())
            {
                return i;
            }
            xColor_tag col = r.color;
            col.a = FadedAlpha(r.age, r.color.a);
            *c.color = col;
            *c.pos = at;
            *c.size = xVec2{r.size, r.size};
            c.SetRot(r.rot);
            if constexpr (UV)
            {
                // A particle born under a larger atlas can hold an index past the current frame
                // count; it then shows frame 0.
                const u32 f = r.uv < u32(sFrames) ? r.uv : 0u;
                c.uv[0] = dirt_uvs[f][0];
                c.uv[1] = dirt_uvs[f][1];
            }
        }
        i++;
    }
    return count;
}

void ComputeCubic(f32& a3, f32& a2, f32& a1, f32 S, f32 T)
{
    const f32 D = S * (S - 1.0f) * T * (T - 1.0f);
    if (D == 0.0f)
    {
        return; // both ends of the fade at 0 or 1: the curve stays as it was
    }
    a3 = -(S + T - 1.0f) / D;
    a2 = -(1.0f - S * T - S * S - T * T) / D;
    a1 = -(a3 + a2);
}

void DebugUpdate(zDustRingEmitter& e, f32 dt)
{
    zDustRingEmitter::debug_data* d = e.debug;
    if (d == nullptr || !(d->force > 0.0f))
    {
        return;
    }
    if (d->track_player && globals.players.size() > 0)
    {
        const zPlayer* p = globals.players[0];
        if (p != nullptr && p->model != nullptr && p->model->Mat != nullptr)
        {
            d->center = p->model->Mat->pos;
        }
    }
    e.kickup(xVec3{d->center.x, d->center.y + d->yoffset, d->center.z}, d->force, dt);
}

#ifdef X_DEBUG
void check_active(const tweak_info&)
{
    if (sDummyDebug.force > 0.0f)
    {
        sDummy.activate();
    }
    else
    {
        sDummy.deactivate();
    }
}
void on_refresh_config(const tweak_info&)
{
    // refresh_activity asserts on an inactive emitter, hence the test.
    if (sDummy.active())
    {
        sDummy.refresh_activity();
    }
}
void OnFadeIn(const tweak_info&)
{
    on_change_ring_fade(true);
}
void OnFadeOut(const tweak_info&)
{
    on_change_ring_fade(false);
}
void OnChains(const tweak_info&)
{
    on_reset_ring_chains();
}
void on_refresh_dirt_system(const tweak_info&)
{
    refresh_dirt_system();
}

void AddModuleTweaks()
{
    static const tweak_callback fadeIn = tweak_callback::create_change(OnFadeIn);
    static const tweak_callback fadeOut = tweak_callback::create_change(OnFadeOut);
    static const tweak_callback chains = tweak_callback::create_change(OnChains);
    static const tweak_callback dirt = tweak_callback::create_change(on_refresh_dirt_system);
    const char* p = "FX|Dust|";
    ring_tweaks& w = sRing;
    // A null cb marks a value that is read afresh where it is used; the fade times need one
    // because the curve is computed from them.
    struct F
    {
        const char* name;
        f32* v;
        f32 lo, hi;
        const tweak_callback* cb;
    };
    const F fields[] = {
        {"ring::emit_rate", &w.emit_rate, 0.01f, 100000.0f, nullptr},
        {"ring::size_min", &w.size_min, 0.01f, 1e9f, nullptr},
        {"ring::size_max", &w.size_max, 0.01f, 1e9f, nullptr},
        {"ring::vel_min", &w.vel_min, 0.0f, 1e9f, nullptr},
        {"ring::vel_max", &w.vel_max, 0.0f, 1e9f, nullptr},
        {"ring::life_min", &w.life_min, 0.01f, 10.0f, nullptr},
        {"ring::life_max", &w.life_max, 0.01f, 10.0f, nullptr},
        {"ring::growth", &w.growth, 0.0f, 100.0f, nullptr},
        {"ring::intensity_min", &w.intensity_min, 0.0f, 1.0f, nullptr},
        {"ring::intensity_max", &w.intensity_max, 0.0f, 1.0f, nullptr},
        {"ring::rot_vel_min", &w.rot_vel_min, 0.0f, 100000.0f, nullptr},
        {"ring::rot_vel_max", &w.rot_vel_max, 0.0f, 100000.0f, nullptr},
        {"ring::vel_decay", &w.vel_decay, 0.0f, 1e9f, nullptr},
        {"ring::base_alpha", &w.base_alpha, 0.0f, 1.0f, nullptr},
        {"ring::alpha_coeff1", &w.alpha_coeff1, -1e9f, 1e9f, nullptr},
        {"ring::alpha_coeff2", &w.alpha_coeff2, -1e9f, 1e9f, nullptr},
        {"ring::alpha_coeff3", &w.alpha_coeff3, -1e9f, 1e9f, nullptr},
        {"ring::fade_in_time", &w.fade_in_time, 0.001f, 0.999f, &fadeIn},
        {"ring::fade_out_time", &w.fade_out_time, 0.001f, 0.999f, &fadeOut},
    };
    for (const F& f : fields)
    {
        _auto_tweak(p, f.name, f.v, f.lo, f.hi, f.cb, nullptr, 0, false);
    }
    _auto_tweak(p, "dirt::texture_rows", &sDirt.texture_rows, 1, 10, &dirt, nullptr, 0, false);
    _auto_tweak(p, "dirt::texture_columns", &sDirt.texture_columns, 1, 10, &dirt, nullptr, 0, false);
    _auto_tweak(p, "dirt::texture", &sDirt.texture, 0u, 0xFFFFFFFFu, &dirt, nullptr, 0, false);
    for (s32 i = 0; i < 2; i++)
    {
        char prefix[64];
        std::snprintf(prefix, sizeof(prefix), "FX|Dust|ring|chain%d|", int(i));
        ring_chain_data& c = w.chain[i];
        _auto_tweak(prefix, "ring::chain[i]. emit_rate", &c.emit_rate, 0.0f, 100000.0f, nullptr, nullptr, 0, false);
        // Type and segments need the callback, which recomputes the segment angle and redraws the
        // phases.
        _auto_tweak(prefix, "ring::chain[i]. type", &c.type, 0, RING_CHAIN_TYPES - 1, &chains, nullptr, 0, false);
        _auto_tweak(prefix, "ring::chain[i]. segments", &c.segments, 1, 8, &chains, nullptr, 0, false);
        _auto_tweak(prefix, "ring::chain[i]. rot_vel", &c.rot_vel, -100000.0f, 100000.0f, nullptr, nullptr, 0, false);
        _auto_tweak(prefix, "ring::chain[i]. rot_mag", &c.rot_mag, -100000.0f, 100000.0f, nullptr, nullptr, 0, false);
    }
}
#endif
} // namespace

ring_tweaks& zDust_internal::ring()
{
    return sRing;
}
dirt_tweaks& zDust_internal::dirt()
{
    return sDirt;
}
int zDust_internal::dirt_system_id()
{
    return sSystemId;
}
int zDust_internal::activities_used()
{
    return sUsed;
}
const xVec2* zDust_internal::dirt_uv(u32 frame)
{
    return frame < u32(k_MAX_FRAMES) ? dirt_uvs[frame] : nullptr;
}

int zDust_internal::update_dust_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    return UpdateDust<ptank_pool__pos_color_size_rot, false>(records, count, pool, dt);
}

int zDust_internal::update_dust_particles_uv2(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    return UpdateDust<ptank_pool__pos_color_size_rot_uv2, true>(records, count, pool, dt);
}

void zDust_internal::on_change_ring_fade(bool changed_in)
{
    ring_tweaks& w = sRing;
    // The time just changed gives way: with fade-out at 0.5, a fade-in of 0.7 is cut to 0.5.
    if (w.fade_in_time + w.fade_out_time > 1.0f)
    {
        (changed_in ? w.fade_in_time : w.fade_out_time) = 1.0f - (changed_in ? w.fade_out_time : w.fade_in_time);
    }
    // The cubic needs the age at which fading out starts, not its length: a fade-out time of 0.3
    // starts at age 0.7.
    ComputeCubic(w.alpha_coeff1, w.alpha_coeff2, w.alpha_coeff3, w.fade_in_time, 1.0f - w.fade_out_time);
}

void zDust_internal::on_reset_ring_chains()
{
    for (ring_chain_data& c : sRing.chain)
    {
        const s32 n = std::clamp(c.segments, 1, 8);
        // move_ring_chain relies on this pair matching the segment count, so it has to be
        // recomputed whenever segments changes.
        c.dcos = std::cos(k2Pi / f32(n));
        c.dsin = std::sin(k2Pi / f32(n));
    }
    reset_ring_chains();
}

void zDust_internal::refresh_dirt_system()
{
    // Before scene entry there is no system to replace, and scene entry reads sDirt itself when it
    // builds one.
    if (sSystemId >= 0)
    {
        xParticleBatchReplaceSystem(sSystemId, create_dirt_system());
    }
}

void zDustRingEmitter::load_default_config(config_type& c)
{
    // Zero radii start particles at the centre itself; the three scales at 1 leave the ring
    // settings as they are.
    c = config_type{0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
}

void zDustRingEmitter::scene_enter()
{
    // Unlike reset_all, this does not follow the owner pointers left from an earlier scene.
    sUsed = 0;
}

void zDustRingEmitter::reset_all()
{
    // The emitters that held activities learn that they are gone: a later
    // kick-up through a stale handle would write into another's record.
    for (s32 i = 0; i < sUsed; i++)
    {
        if (sActivities[i].owner != nullptr)
        {
            sActivities[i].owner->data = nullptr;
        }
    }
    sUsed = 0;
}

zDustRingEmitter::activity_data* zDustRingEmitter::start_activity()
{
    xASSERTMSG(sUsed < k_MAX_ACTIVE, "activities_used < MAX_ACTIVE");
    return sUsed < k_MAX_ACTIVE ? &sActivities[sUsed++] : nullptr;
}

void zDustRingEmitter::stop_activity(activity_data* a)
{
    const s32 i = s32(a - sActivities);
    xASSERTMSG(i >= 0 && i < sUsed, "(activity - activities) < activities_used");
    if (i < 0 || i >= sUsed)
    {
        return;
    }
    sUsed--;
    if (i != sUsed)
    {
        // The last record fills the gap to keep the used ones packed. Its owner must be pointed at
        // the new place, or it would go on writing to a record no longer in use.
        sActivities[i] = sActivities[sUsed];
        sActivities[i].owner->data = &sActivities[i];
    }
}

bool zDustRingEmitter::activate()
{
    xASSERTMSG(cfg != nullptr, "cfg != 0");
    if (data != nullptr)
    {
        return true;
    }
    if (cfg == nullptr || sUsed >= k_MAX_ACTIVE)
    {
        return false;
    }
    data = start_activity();
    data->owner = this;
    // Clearing the counters keeps fractions owed to the record's former user from carrying over.
    data->emitted[0] = data->emitted[1] = 0.0f;
    refresh_activity();
    return true;
}

void zDustRingEmitter::deactivate()
{
    if (data != nullptr)
    {
        stop_activity(data);
        data = nullptr;
    }
}

// Turns the intensity range into a base and a step for a 16-bit random number. At intensity 1 and
// the default settings the grey runs from about 192 to the 255.9 cap, which kickup trims to 255.
void zDustRingEmitter::refresh_activity()
{
    xASSERTMSG(data != nullptr, "data != 0");
    if (data == nullptr || cfg == nullptr)
    {
        return;
    }
    const ring_tweaks& w = sRing;
    const f32 lo = std::min(kByte * w.intensity_min * cfg->intensity, kByte);
    const f32 hi = std::min(kByte * w.intensity_max * cfg->intensity, kByte);
    data->intensity_min = lo;
    data->intensity_delta = (hi - lo) / 65535.0f;
    data->alpha = zFXKit::Byte(std::round(255.0f * w.base_alpha * cfg->alpha));
}

// For each chain, adds to the particles owed, takes the whole part and fills that many records. At
// the default rate of 500 and chain share of 0.4, with force and rate_scale at 1, a frame of 1/60
// s asks for 3.33 particles; if the request returns that much, 3 are emitted and 0.33 stays owed.
void zDustRingEmitter::kickup(const xVec3& center, f32 force, f32 dt)
{
    xASSERTMSG(data != nullptr, "data != 0");
    if (data == nullptr || cfg == nullptr || sSystemId < 0)
    {
        return;
    }
    refresh_activity();
    refresh_ring_chains();
    const ring_tweaks& w = sRing;
    const config_type& c = *cfg;
    const f32 life_span = w.life_max - w.life_min;
    for (s32 chain = 0; chain < 2; chain++)
    {
        const f32 rate = w.emit_rate * w.chain[chain].emit_rate * c.rate_scale * force;
        const f32 want = dt * rate;
        if (want > 0.0f)
        {
            data->emitted[chain] += xParticleBatchRequest(sSystemId, want, 0);
        }
        xASSERTMSG(data->emitted[chain] >= 0.0f, "data->emitted[i] >= 0.0f");
        f32 owed = data->emitted[chain];
        // Converting a float beyond the range of int is undefined, so large amounts are capped
        // first.
        int n = owed < 1.0e6f ? int(owed) : 1000000;
        if (n <= 0)
        {
            continue;
        }
        // Charged before emitting, so particles the batch does not supply are dropped and not owed
        // to a later frame.
        data->emitted[chain] -= f32(n);
        while (n > 0)
        {
            unsigned char* mem = nullptr;
            // One call may give fewer records than asked, hence the loop; a result of zero or less
            // ends it.
            const int k = xParticleBatchEmit(sSystemId, n, &mem);
            if (k <= 0)
            {
                break;
            }
            dust_particle* p = reinterpret_cast<dust_particle*>(mem);
            for (int j = 0; j < k; j++)
            {
                dust_particle& r = p[j];
                const u32 r1 = zFXKit::RandBits();
                f32 dx = 0.0f, dz = 0.0f;
                get_ring_dir(dx, dz, chain);
                const f32 q = 1.0f - High(r1) / 65535.0f;
                // Squaring q crowds particles toward the inner radius: with radii 0 and 4, q at
                // 0.5 gives 1, not 2.
                const f32 radius = c.radius_inner + (c.radius_outer - c.radius_inner) * q * q;
                r.loc = xVec3{center.x + radius * dx, center.y, center.z + radius * dz};
                const u32 r3 = zFXKit::RandBits();
                const f32 speed = force * (w.vel_min + (w.vel_max - w.vel_min) * f32(r3) * (1.0f / 4294967296.0f));
                r.vel = xVec3{dx * speed, 0.0f, dz * speed};
                const u32 r4 = zFXKit::RandBits();
                // The two 16-bit halves of one random number drive separate values: life from the
                // low half, size from the high half.
                f32 life = w.life_min + life_span * Low(r4) / 65535.0f;
                life = life > 0.001f ? life : 0.001f; // tweaks may give 0
                r.size = force * (w.size_min + (w.size_max - w.size_min) * High(r4) / 65535.0f);
                r.age = 0.0f;
                r.age_rate = 1.0f / life;
                // Over a whole life this adds size times growth: at growth 1.5, a particle of 0.4
                // ends at 1.0.
                r.dsize = r.age_rate * r.size * w.growth;
                const u32 r5 = zFXKit::RandBits();
                r.uv = (r5 & 0xFFFFu) % u32(sFrames);
                const f32 grey = std::round(data->intensity_min + data->intensity_delta * High(r5));
                const u8 g = grey >= 255.0f ? u8(255) : (grey > 0.0f ? u8(grey) : u8(0));
                r.color = xColor_tag{g, g, g, data->alpha};
                const u32 r6 = zFXKit::RandBits();
                r.rot = k2Pi * Low(r6) / 65535.0f - kPi;
                r.rot_vel = w.rot_vel_min + (w.rot_vel_max - w.rot_vel_min) * High(r6) / 65535.0f;
                // The lowest bit of the half that set the spin speed also picks its direction.
                if ((r6 & 0x10000u) != 0)
                {
                    r.rot_vel = -r.rot_vel;
                }
                r.pad1 = r.pad2 = 0.0f;
            }
            n -= k;
        }
    }
}

void zDustRingEmitter::update_all(f32 dt)
{
    // The exponential makes slowing independent of frame rate: with decay 3, a 1/60 s frame keeps
    // about 0.951 of the velocity, as do two frames of half that length together.
    ring_vel_decay = xexp(-sRing.vel_decay * dt);
    sFrameDt = dt;
    for (s32 i = 0; i < sUsed; i++)
    {
        zDustRingEmitter* e = sActivities[i].owner;
        if (e != nullptr && e->debug != nullptr)
        {
            DebugUpdate(*e, dt);
        }
    }
}

void zDustRingEmitter::add_tweaks(const char* name)
{
#ifdef X_DEBUG
    if (debug == nullptr)
    {
        debug = &sDummyDebug;
        load_default_config(debug->cfg);
        cfg = &debug->cfg;
        debug->track_player = true;
        debug->center = xVec3{};
        debug->force = 0.0f;
        debug->yoffset = 0.0f;
    }
    char prefix[128];
    // A name that holds a bar is used as the whole prefix; a plain one is placed under the dust
    // group.
    if (std::strchr(name, '|') != nullptr)
    {
        std::snprintf(prefix, sizeof(prefix), "%s", name);
    }
    else
    {
        std::snprintf(prefix, sizeof(prefix), "FX|Dust|%s|", name);
    }
    static const tweak_callback refresh = tweak_callback::create_change(on_refresh_config);
    static const tweak_callback check = tweak_callback::create_change(check_active);
    _auto_tweak(prefix, "cfg. radius_inner", &cfg->radius_inner, 0.0f, 100.0f, &refresh, nullptr, 0, false);
    _auto_tweak(prefix, "cfg. radius_outer", &cfg->radius_outer, 0.0f, 100.0f, &refresh, nullptr, 0, false);
    _auto_tweak(prefix, "cfg. intensity", &cfg->intensity, 0.0f, 1.0f, &refresh, nullptr, 0, false);
    _auto_tweak(prefix, "cfg. alpha", &cfg->alpha, 0.0f, 1.0f, &refresh, nullptr, 0, false);
    _auto_tweak(prefix, "cfg. rate_scale", &cfg->rate_scale, 0.0f, 1.0f, &refresh, nullptr, 0, false);
    _auto_tweak(prefix, "debug->track_player", &debug->track_player, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "debug->center", &debug->center, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "debug->force", &debug->force, 0.0f, 100000.0f, &check, nullptr, 0, false);
    _auto_tweak(prefix, "debug->yoffset", &debug->yoffset, -10.0f, 10.0f, nullptr, nullptr, 0, false);
#else
    (void)name;
#endif
}

void zDustSceneEnter()
{
    sSystemId = xParticleBatchAddSystem(create_dirt_system(), "zDust", 0);
    // Emptying the pool first means the reset below finds no old owners to write to and only
    // redraws the chain phases.
    zDustRingEmitter::scene_enter();
    zDustReset();
#ifdef X_DEBUG
    // Clearing debug makes add_tweaks load the default configuration again at each scene entry.
    sDummy.create();
    sDummy.add_tweaks("Dummy");
    AddModuleTweaks();
#endif
}

void zDustReset()
{
    reset_ring_chains();
    zDustRingEmitter::reset_all();
}

void zDustUpdate(f32 dt)
{
    zDustRingEmitter::update_all(dt);
}

void zDustRender()
{
    // Nothing is drawn here: clearing the flag lets the next kick-up turn the chains once more.
    refreshed_ring_chains = false;
}
