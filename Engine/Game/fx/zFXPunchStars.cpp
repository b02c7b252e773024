/*
 * Streams star sprites into a particle batch, then ages, moves and draws them. The first emit()
 * after setup() registers the batch system, with update() as its callback, and empties the handle
 * table. Each star carries a handle to its caller's configuration rather than a copy, so changes
 * to fade, colour, gravity or growth also reach stars already flying. update() keeps the records
 * packed and returns how many are left.
 */
#include "zFX.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"

#include <cmath>

using namespace zFX::punch_stars;

namespace
{
constexpr f32 kPi = 3.14159265f;
zFXKit::HandleTable<config, 32> sConfigs;
} // namespace

zFX::punch_stars::config zFX::punch_stars::default_config{};
bool zFX::punch_stars::need_setup = true;
int zFX::punch_stars::system_id = -1;

// Only marks the system for registration; system_id keeps its old value until the next emit()
// renews it.
void zFX::punch_stars::setup()
{
    default_config = config{};
    need_setup = true;
}

void zFX::punch_stars::scene_setup()
{
    static bool reported = false;
    const xParticleBatchSystem d =
        zFXKit::SpriteSystem(k_TEXTURE_ID, "punch star", reported, rwBLENDINVSRCALPHA, int(sizeof(particle)), update);
    // Restarts the table for the new system, so handles taken before this must not be used
    // afterwards.
    sConfigs.clear();
    system_id = xParticleBatchAddSystem(d, "punch_stars", 0);
}

void zFX::punch_stars::emit(const xVec3& pos, const xVec3&, f32& accum, const xVec3& vel, f32 dt, config* cfg)
{
    // Has to come before the handle is taken, since scene_setup() clears the table it comes from.
    if (need_setup)
    {
        need_setup = false;
        scene_setup();
    }
    const u32 handle = sConfigs.handle(cfg);
    // No rate (or a NaN one) emits nothing: the spacing 1 / rate is endless.
    if (system_id < 0 || handle == 0 || !(cfg->emit_rate > 0.0f) || !(dt > 0.0f))
    {
        return;
    }
    const config& c = *cfg;
    const f32 spacing = 1.0f / c.emit_rate;
    // Time until the carry reaches a whole star. At rate 100 with accum 0.4 the spacing is 0.01
    // and t starts at 0.006; a dt of 0.025 brings accum to 2.9, so two stars go out at 0.006 and
    // 0.016, and 0.9 is carried on.
    f32 t = (1.0f - accum) * spacing;
    accum += c.emit_rate * dt;
    // The limit keeps the conversion to int within range after a huge dt or rate.
    int n = accum < 1.0e6f ? int(accum) : 1000000;
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(system_id, n, &mem);
        if (k <= 0)
        {
            // The batch may grant fewer records than asked, hence the loop; when it grants none
            // the debt is dropped, so it can't burst out later.
            accum = 0.0f;
            return;
        }
        particle* p = reinterpret_cast<particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            particle& r = p[i];
            // Each star starts t seconds into its flight: life, size and position are all advanced
            // by it, which spreads one call's stars along the path instead of stacking them.
            r.life = c.min_life + (c.max_life - c.min_life) * zFXKit::Rand01() - t;
            r.size = c.min_size + (c.max_size - c.min_size) * zFXKit::Rand01();
            r.size += c.size_delta * t;
            r.vel = vel;
            r.rot = kPi * (zFXKit::Rand01() - 0.5f);
            r.rot_delta = c.min_rot + (c.max_rot - c.min_rot) * zFXKit::Rand01();
            r.texture_index = int(4.0f * zFXKit::Rand01());
            r.pos = zFXKit::Add(pos, zFXKit::Scale(vel, t));
            r.cfg = handle;
            t += spacing;
        }
        n -= k;
        accum -= f32(k);
    }
}

int zFX::punch_stars::update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot_uv2&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    const bool cinematic = zFXKit::CutsceneRunning();
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        r.life -= dt;
        const config* c = sConfigs.resolve(r.cfg);
        if (r.life < 0.0f || c == nullptr || (c->cinematic_only && !cinematic))
        {
            count--;
            // The last record fills the gap and i stays put, so the moved star is aged in this
            // pass too. Stars whose handle no longer resolves go the same way as dead ones.
            r = p[count];
            continue;
        }
        r.vel.y += c->gravity * dt;
        r.pos = zFXKit::Add(r.pos, zFXKit::Scale(r.vel, dt));
        r.rot = zFXKit::WrapAngle(r.rot + r.rot_delta * dt);
        r.size += c->size_delta * dt;
        // Written as a negation so that a NaN size becomes 0 as well.
        if (!(r.size > 0.0f))
        {
            r.size = 0.0f;
        }
        // A star out of view keeps ageing and moving but takes no entry in the pool.
        if (zFXKit::InView(cam, r.pos, r.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            // With fade_start 0.2 a star with 0.05 s left has f = 0.25. A fade_start of 0 never
            // divides, because life is not negative here.
            const f32 f = r.life < c->fade_start ? r.life / c->fade_start : 1.0f;
            // Bit 0 picks the column and values above 1 the lower row: index 2 gives (0, 0.5),
            // index 3 gives (0.5, 0.5).
            const f32 u0 = (r.texture_index & 1) != 0 ? 0.5f : 0.0f;
            const f32 v0 = r.texture_index > 1 ? 0.5f : 0.0f;
            *cursor.pos = r.pos;
            *cursor.color = xColor_tag{c->r, c->g, c->b, u8(zFXKit::Byte(255.0f * f * c->glow))};
            cursor.uv[0] = xVec2{u0, v0};
            cursor.uv[1] = xVec2{u0 + 0.5f, v0 + 0.5f};
            *cursor.rot = r.rot;
            *cursor.size = xVec2{r.size, r.size};
        }
        i++;
    }
    return count;
}

u32 zFX::punch_stars::config_handle(config* cfg)
{
    return sConfigs.handle(cfg);
}

void zFX::punch_stars::add_tweaks(const char* prefix, config* cfg)
{
#ifdef X_DEBUG
    struct F
    {
        const char* name;
        f32* v;
        f32 lo, hi;
    };
    // cfg must not be null in debug builds. The tweaks are handed the addresses of its fields, not
    // copies.
    config& c = *cfg;
    const F before[] = {
        {"cfg->min_life", &c.min_life, 0.0f, 1000.0f}, {"cfg->max_life", &c.max_life, 0.0f, 1000.0f},
        {"cfg->slow", &c.slow, 0.0f, 1000.0f},         {"cfg->max_size", &c.max_size, 0.0f, 1000.0f},
        {"cfg->min_size", &c.min_size, 0.0f, 1000.0f},
    };
    for (const F& f : before)
    {
        _auto_tweak(prefix, f.name, f.v, f.lo, f.hi, nullptr, nullptr, 0, false);
    }
    _auto_tweak(prefix, "cfg->r", &c.r, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "cfg->g", &c.g, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "cfg->b", &c.b, u8(0), u8(255), nullptr, nullptr, 0, false);
    const F after[] = {
        {"cfg->emit_rate", &c.emit_rate, 0.0f, 1000.0f},
        {"cfg->emit_radius", &c.emit_radius, 0.0f, 10.0f},
        {"cfg->glow", &c.glow, 0.0f, 1.0f},
        {"cfg->fade_start", &c.fade_start, 0.0f, 1000.0f},
        {"cfg->min_rot", &c.min_rot, -10000.0f, 1000.0f},
        {"cfg->gravity", &c.gravity, -10000.0f, 10000.0f},
        {"cfg->max_rot", &c.max_rot, -10000.0f, 1000.0f},
        {"cfg->size_delta", &c.size_delta, -10000.0f, 1000.0f},
        {"cfg->vel_right", &c.vel_right, -10.0f, 10.0f},
        {"cfg->vel_up", &c.vel_up, -10.0f, 10.0f},
        {"cfg->vel_at", &c.vel_at, -10.0f, 10.0f},
        {"cfg->nrm_right", &c.nrm_right, -10.0f, 10.0f},
        {"cfg->nrm_up", &c.nrm_up, -10.0f, 10.0f},
        {"cfg->nrm_at", &c.nrm_at, -10.0f, 10.0f},
        {"cfg->cone_rnd", &c.cone_rnd, -10.0f, 10.0f},
        {"cfg->cone_vel", &c.cone_vel, -10.0f, 10.0f},
    };
    for (const F& f : after)
    {
        _auto_tweak(prefix, f.name, f.v, f.lo, f.hi, nullptr, nullptr, 0, false);
    }
#else
    (void)prefix;
    (void)cfg;
#endif
}
