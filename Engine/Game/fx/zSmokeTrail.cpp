/*
 * Leaves puffs along a source's path and ages them in one shared batch system. emit registers that
 * system on demand, spreads a frame's puffs over the frame and tags each with a handle from
 * sConfigs. update turns the handle back into the configuration, fades, moves and grows the puff,
 * and writes those in view to the particle pool. Since update reads the configuration every frame,
 * changing it also affects puffs already in the air. Calling setup makes the next emit register
 * the system again.
 */
#include "zSmokeTrail.h"

#include "RwRenderState.h"
#include "xDebugTweak.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"

#include <cmath>

using namespace z::smoke_trail;

namespace
{
constexpr f32 kPi = 3.14159265f;
constexpr f32 k2Pi = 6.2831853f;
// emit takes handle 0 to mean no configuration, and update drops a puff whose handle does not
// resolve.
zFXKit::HandleTable<smoke_config, 64> sConfigs;
} // namespace

smoke_config z::smoke_trail::default_config{};
bool z::smoke_trail::need_setup = true;
int z::smoke_trail::system_id = -1;

void z::smoke_trail::setup()
{
    // system_id keeps its old value here; need_setup makes emit replace it before reading it.
    default_config = smoke_config{};
    need_setup = true;
}

void z::smoke_trail::scene_setup()
{
    xParticleBatchSystem d{};
    d.pool_type = PGT_POS_COLOR_SIZE_ROT;
    d.rs.texture = zFXKit::SpriteTextureByName("rocket_smoke", "smoke trail");
    d.rs.src_blend = rwBLENDSRCALPHA;
    d.rs.dst_blend = rwBLENDINVSRCALPHA;
    d.rs.flags = 0;
    d.order_group = 0;
    d.order_index = 0;
    d.stride = int(sizeof(particle));
    d.update = update;
    d.context = nullptr;
    sConfigs.clear();
    system_id = xParticleBatchAddSystem(d, "zRocket:smoke_trail", 0);
    // Lowered even if system_id came back negative: emit then returns early instead of registering
    // again on every call.
    need_setup = false;
    add_tweaks("NPC OLD|systems|", &default_config);
}

u32 z::smoke_trail::config_handle(smoke_config* cfg)
{
    return sConfigs.handle(cfg);
}

void z::smoke_trail::emit(f32& emit_remaining, xVec3 position, const xVec3& velocity, f32 dt, smoke_config* cfg)
{
    if (need_setup)
    {
        scene_setup();
    }
    const u32 handle = sConfigs.handle(cfg);
    if (system_id < 0 || handle == 0)
    {
        return;
    }
    const smoke_config& c = *cfg;
    f32 rate = c.SMOKE_EMIT_RATE;
    // No rate (or a NaN one) emits nothing: the spacing 1 / rate is endless.
    if (!(rate > 0.0f) || !(dt > 0.0f))
    {
        return;
    }
    if (c.distance_emit)
    {
        // Speed can only raise the rate. At 3.5 puffs a second, a speed of 4 gives 14, while a
        // speed of 0.5 would give 1.75 and so stays at 3.5.
        const f32 fast = rate * zFXKit::Length(velocity);
        rate = fast > rate ? fast : rate;
    }
    const f32 spacing = 1.0f / rate;
    f32 t0 = emit_remaining * spacing;
    emit_remaining += xParticleBatchRequest(system_id, rate * dt, 0);
    // Only whole puffs are emitted; the fraction stays in emit_remaining for the next frame. The
    // cap keeps the conversion to int in range, for a NaN too.
    int n = emit_remaining < 1.0e6f ? int(emit_remaining) : 1000000;
    emit_remaining -= f32(n);
    // A puff's age at the end of this frame. Alpha, size and position are advanced by it, so puffs
    // of one frame form a trail rather than a clump.
    f32 left = dt - t0;
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(system_id, n, &mem);
        if (k <= 0)
        {
            // The batch gave no room: forget the debt, or it would come out as a burst later.
            emit_remaining = 0.0f;
            return;
        }
        particle* p = reinterpret_cast<particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            particle& r = p[i];
            r.a = c.START_ALPHA + c.SMOKE_ALPHA_DELTA * left;
            r.c = c.SMOKE_COLOR;
            r.size = c.SMOKE_START_SIZE + c.SMOKE_SIZE_DELTA * left;
            r.vel = xVec3{c.SMOKE_VELOCITY.x + c.VELOCITY_RANDOM * (zFXKit::Rand01() - 0.5f),
                          c.SMOKE_VELOCITY.y + c.VELOCITY_RANDOM * (zFXKit::Rand01() - 0.5f),
                          c.SMOKE_VELOCITY.z + c.VELOCITY_RANDOM * (zFXKit::Rand01() - 0.5f)};
            r.rot = k2Pi * zFXKit::Rand01() - kPi;
            r.rot_delta = c.SMOKE_ROTATION_DELTA_MIN +
                          (c.SMOKE_ROTATION_DELTA_MAX - c.SMOKE_ROTATION_DELTA_MIN) * zFXKit::Rand01();
            r.cfg = handle;
            r.pos = zFXKit::Add(zFXKit::Add(position, zFXKit::Scale(velocity, t0)), zFXKit::Scale(r.vel, left));
            t0 += spacing;
            left -= spacing;
        }
        n -= k;
    }
}

int z::smoke_trail::update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        const smoke_config* c = sConfigs.resolve(r.cfg);
        if (c != nullptr)
        {
            r.a += c->SMOKE_ALPHA_DELTA * dt;
        }
        // Written as a negation so that a NaN alpha also ends the puff.
        if (c == nullptr || !(r.a > 0.0f))
        {
            // The last record fills the gap and i stays put, so the moved record gets its own
            // update in this pass.
            r = p[--count];
            continue;
        }
        r.pos = zFXKit::Add(r.pos, zFXKit::Scale(r.vel, dt));
        // The centre stays half a size above the floor, which keeps the puff's bottom edge from
        // sinking through it.
        const f32 low = c->floor + 0.5f * r.size;
        r.pos.y = r.pos.y > low ? r.pos.y : low;
        r.size += c->SMOKE_SIZE_DELTA * dt;
        // Wraps the angle into -pi to pi. From 3.0, a turn of 0.2 gives 6.34 after the shift by
        // pi, 0.06 after fmod and -3.08 at the end. fmod keeps the sign of its input, hence the
        // added turn for negative results.
        f32 w = std::fmod(r.rot + kPi + r.rot_delta * dt, k2Pi);
        w = std::isfinite(w) ? (w < 0.0f ? w + k2Pi : w) : 0.0f;
        r.rot = w - kPi;
        // Puffs out of view take no pool entry but have still moved and aged.
        if (zFXKit::InView(cam, r.pos, r.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            *cursor.pos = r.pos;
            // Rounding can land exactly on pi, which is the same angle as -pi.
            cursor.SetRot(r.rot < kPi ? r.rot : -kPi);
            const u8 g = zFXKit::Byte(255.0f * r.c);
            *cursor.color = xColor_tag{g, g, g, zFXKit::Byte(255.0f * r.a)};
            *cursor.size = xVec2{r.size, r.size};
        }
        i++;
    }
    return count;
}

void z::smoke_trail::add_tweaks(const char* prefix, smoke_config* cfg)
{
#ifdef X_DEBUG
    // The tweaks take the addresses of the fields, so cfg has to stay alive while they are
    // registered.
    smoke_config& c = *cfg;
    _auto_tweak(prefix, "smoke->SMOKE_ALPHA_DELTA", &c.SMOKE_ALPHA_DELTA, -1000.0f, 1000.0f, nullptr, nullptr, 0,
                false);
    _auto_tweak(prefix, "smoke->SMOKE_SIZE_DELTA", &c.SMOKE_SIZE_DELTA, -1000.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "smoke->SMOKE_START_SIZE", &c.SMOKE_START_SIZE, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "smoke->SMOKE_VELOCITY", &c.SMOKE_VELOCITY, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "smoke->VELOCITY_RANDOM", &c.VELOCITY_RANDOM, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "smoke->SMOKE_EMIT_RATE", &c.SMOKE_EMIT_RATE, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "smoke->SMOKE_ROTATION_DELTA_MIN", &c.SMOKE_ROTATION_DELTA_MIN, -1000.0f, 1000.0f, nullptr,
                nullptr, 0, false);
    _auto_tweak(prefix, "smoke->SMOKE_ROTATION_DELTA_MAX", &c.SMOKE_ROTATION_DELTA_MAX, -1000.0f, 1000.0f, nullptr,
                nullptr, 0, false);
    _auto_tweak(prefix, "smoke->SMOKE_COLOR", &c.SMOKE_COLOR, 0.0f, 1.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "smoke->START_ALPHA", &c.START_ALPHA, 0.0f, 1.0f, nullptr, nullptr, 0, false);
#else
    (void)prefix;
    (void)cfg;
#endif
}
