/*
 * Spawns dust puffs that slide along a surface and moves them until they fade. The first emit()
 * after setup() registers the batch system and empties the handle table; later calls only add
 * records. emit() gives each puff a direction in the surface's plane and moves it through its
 * share of the frame, and update() carries on from there with the same slowing and gravity.
 * Records hold a handle rather than a pointer, and update() drops those whose handle no longer
 * resolves.
 */
#include "zFXLightDust.h"

#include "RwRenderState.h"
#include "xDebugTweak.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"

#include <cmath>

using namespace zFX::light_dust;
using zFXKit::Add;
using zFXKit::Dot;
using zFXKit::Rand01;
using zFXKit::Scale;
using zFXKit::Sub;

namespace
{
constexpr f32 kPi = 3.14159265f;
zFXKit::HandleTable<config, 32> sConfigs;
} // namespace

zFX::light_dust::config zFX::light_dust::default_config{};
bool zFX::light_dust::need_setup = true;
int zFX::light_dust::system_id = -1;

void zFX::light_dust::setup()
{
    default_config = config{};
    need_setup = true;
}

void zFX::light_dust::scene_setup()
{
    xParticleBatchSystem d{};
    d.pool_type = PGT_POS_COLOR_SIZE_ROT_UV2;
    d.rs.texture = zFXKit::SpriteTextureByName("fx_bot_dust", "light dust");
    d.rs.src_blend = rwBLENDSRCALPHA;
    d.rs.dst_blend = rwBLENDINVSRCALPHA;
    d.rs.flags = 0;
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = 0;
    d.stride = int(sizeof(particle));
    d.update = update;
    d.context = nullptr;
    // Records of an earlier registration let go of their configurations.
    sConfigs.clear();
    system_id = xParticleBatchAddSystem(d, "zNPCBotLeap:light_dust", 0);
}

u32 zFX::light_dust::config_handle(config* cfg)
{
    // Takes a slot if the configuration has none yet, so the result matches what emit() stores. A
    // handle fetched between setup() and the next emission goes stale, because that emission
    // clears the table.
    return sConfigs.handle(cfg);
}

void zFX::light_dust::add_tweaks(const char* prefix, config* dust)
{
#ifdef X_DEBUG
    if (prefix == nullptr || dust == nullptr)
    {
        return;
    }
    // The rows bind to the caller's own fields, so each configuration is tuned separately;
    // cinematic_only has no row.
    config& c = *dust;
    _auto_tweak(prefix, "dust->min_life", &c.min_life, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->max_life", &c.max_life, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->slow", &c.slow, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->max_size", &c.max_size, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->min_size", &c.min_size, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->velocity_min", &c.velocity_min, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->velocity_max", &c.velocity_max, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->r", &c.r, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->g", &c.g, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->b", &c.b, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->emit_rate", &c.emit_rate, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->system_emit_time", &c.system_emit_time, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->glow", &c.glow, 0.0f, 1.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->fade_start", &c.fade_start, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->min_rot", &c.min_rot, -10000.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->gravity", &c.gravity, -10000.0f, 10000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->max_rot", &c.max_rot, -10000.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->size_delta", &c.size_delta, -10000.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->start_velocity", &c.start_velocity, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "dust->velocity_dir_scale", &c.velocity_dir_scale, nullptr, nullptr, 0, false);
#else
    (void)prefix;
    (void)dust;
#endif
}

void zFX::light_dust::emit(const xVec3& position, const xVec3& normal, f32& emit_remaining, const xVec3& velocity,
                           f32 dt, config* cfg, f32 velocity_scale, f32 emit_scale)
{
    if (need_setup)
    {
        need_setup = false;
        scene_setup();
    }
    const u32 handle = sConfigs.handle(cfg);
    if (system_id < 0 || handle == 0)
    {
        return; // not registered, or no room to name the configuration
    }
    const config& c = *cfg;
    const f32 rate = c.emit_rate * emit_scale;
    // A zero rate would divide by zero, here and in the step below. At a rate of 100 and a carry
    // of 0.5, the first puff's life is cut by 0.005 s and each later one's by 0.01 s more.
    f32 time_passed = rate != 0.0f ? (1.0f - emit_remaining) / rate : 1.0f - emit_remaining;
    f32 remaining = dt;
    emit_remaining += xParticleBatchRequest(system_id, dt * rate, 0);
    int n = int(emit_remaining);
    // Only the fraction is carried on: a sum of 3.4 emits three puffs and leaves 0.4 for the next
    // call.
    emit_remaining -= f32(n);
    const f32 step = rate != 0.0f ? 1.0f / rate : 0.0f;
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(system_id, n, &mem);
        if (k == 0)
        {
            emit_remaining = 0.0f;
            return;
        }
        particle* p = reinterpret_cast<particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            particle& r = p[i];
            r.life = c.min_life + (c.max_life - c.min_life) * Rand01() - time_passed;
            r.size = c.min_size + (c.max_size - c.min_size) * Rand01();
            const f32 r3 = Rand01(), r4 = Rand01(), r5 = Rand01();
            xVec3 d{(r5 - 0.5f) * c.velocity_dir_scale.x, (r4 - 0.5f) * c.velocity_dir_scale.y,
                    (r3 - 0.5f) * c.velocity_dir_scale.z};
            // Removes the part along the normal, which must have unit length for this to land in
            // the plane. With a normal of (0, 1, 0), (0.3, 0.2, -0.1) becomes (0.3, 0, -0.1).
            d = Sub(d, Scale(normal, Dot(d, normal)));
            const f32 len = zFXKit::Length(d);
            // A direction almost parallel to the normal leaves nothing to normalize; such a puff
            // keeps only start_velocity.
            d = len < 0.00001f ? xVec3{} : Scale(d, 1.0f / len);
            const f32 speed = c.velocity_min + (c.velocity_max - c.velocity_min) * Rand01();
            r.vel = Add(Scale(d, speed * velocity_scale), c.start_velocity);
            r.rot = (Rand01() - 0.5f) * kPi;
            r.rot_delta = c.min_rot + (c.max_rot - c.min_rot) * Rand01();
            const f32 into = Dot(r.vel, normal);
            // start_velocity may point into the surface, so that part is mirrored: -2 along the
            // normal gains 4 and becomes +2.
            if (into < 0.0f)
            {
                r.vel = Sub(r.vel, Scale(normal, 2.0f * into));
            }
            // Rand01() stays below 1, so the index is 0 to 3, one of the four tiles update() picks
            // from.
            r.texture_index = int(4.0f * Rand01());
            const f32 s = zFXKit::Length(r.vel);
            if (s > 0.0f)
            {
                // Slowing takes a fixed amount of speed per second and stops at zero, so it can't
                // reverse the puff. A speed of 50 with slow at 500 falls to 40 over 0.02 s.
                const f32 left = s - c.slow * remaining;
                r.vel = Scale(r.vel, (left > 0.0f ? left : 0.0f) / s);
            }
            // Half the growth rate goes into rising, as half the size goes into height below, so a
            // growing puff lifts its centre. It is added after the slowing here, but update()
            // slows it along with the rest.
            r.vel.y += 0.5f * c.size_delta;
            r.vel.y -= c.gravity * remaining;
            r.pos = Add(position, Scale(velocity, time_passed));
            r.pos.y += 0.5f * r.size;
            r.cfg = handle;
            r.pos = Add(r.pos, Scale(r.vel, remaining));
            // Later puffs of the call count as born later, so they are moved through less of the
            // frame.
            remaining -= step;
            time_passed += step;
        }
        n -= k;
    }
}

int zFX::light_dust::update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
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
            // Removal copies the last record over this one without advancing i, so the copy gets
            // its own turn. The order of records is therefore not kept.
            count--;
            r = p[count];
            continue;
        }
        const f32 s = zFXKit::Length(r.vel);
        // Guards the division by the speed; anything slower is set to rest before gravity acts.
        if (s > 0.00001f)
        {
            const f32 left = s - c->slow * dt;
            r.vel = Scale(r.vel, (left > 0.0f ? left : 0.0f) / s);
        }
        else
        {
            r.vel = xVec3{};
        }
        r.vel.y -= c->gravity * dt;
        r.pos = Add(r.pos, Scale(r.vel, dt));
        r.rot = zFXKit::WrapAngle(r.rot + r.rot_delta * dt);
        r.size += c->size_delta * dt;
        if (zFXKit::InView(cam, r.pos, r.size))
        {
            cursor.next();
            // With no vertex slot left the walk ends here, and the returned count covers only the
            // records before this one.
            if (!cursor.valid())
            {
                return i;
            }
            // fade_start is in seconds of life left, not a fraction. With 0.1 s left of a 0.2 s
            // fade and a glow of 0.2, alpha is 255 x 0.5 x 0.2, stored as 25. Life is not negative
            // here, so the division only happens with a positive fade_start.
            const f32 f = r.life < c->fade_start ? r.life / c->fade_start : 1.0f;
            // The texture is a two by two sheet: bit 0 picks the column and indices 2 and 3 the
            // lower v half, so index 2 starts at (0, 0.5).
            const f32 u = (r.texture_index & 1) != 0 ? 0.5f : 0.0f;
            const f32 v = r.texture_index > 1 ? 0.5f : 0.0f;
            *cursor.pos = r.pos;
            *cursor.color = xColor_tag{c->r, c->g, c->b, zFXKit::Byte(255.0f * f * c->glow)};
            cursor.uv[0] = xVec2{u, v};
            cursor.uv[1] = xVec2{u + 0.5f, v + 0.5f};
            *cursor.rot = r.rot;
            *cursor.size = xVec2{r.size, r.size};
        }
        i++;
    }
    return count;
}
