/*
 * Sprays short-lived additive sprites from a point and moves, fades and draws them until their
 * life runs out. setup() only resets the defaults and asks for a new registration; emit() performs
 * it through scene_setup(), then spawns a frame's particles as if each had left at its own moment
 * within that frame. update() handles the particles of all users in one batch, finding each one's
 * configuration through the handle in its record. The fraction of a particle left over between
 * frames lives with the caller, not here.
 */
#include "zFXFireTrail.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"

using zFXKit::Add;
using zFXKit::Dot;
using zFXKit::Rand01;
using zFXKit::Scale;

namespace
{
constexpr f32 kPi = 3.14159265f;
zFXKit::HandleTable<fire_trail::config, 32> sConfigs;

// Slows v by `by` without reversing it.
xVec3 Slowed(const xVec3& v, f32 by)
{
    const f32 s = zFXKit::Length(v);
    // A zero vector has no direction to scale and would mean dividing by 0. Otherwise a speed of 3
    // slowed by 1 is scaled by 2/3, and slowed by 5 it ends at 0.
    if (s == 0.0f)
    {
        return v;
    }
    const f32 left = s - by;
    return Scale(v, (left > 0.0f ? left : 0.0f) / s);
}
} // namespace

fire_trail::config fire_trail::default_config{};
bool fire_trail::need_setup = true;
int fire_trail::system_id = -1;

void fire_trail::setup()
{
    default_config = config{};
    need_setup = true;
}

void fire_trail::scene_setup()
{
    RwTexture* tex = zFXKit::TextureByName("ExplosionFlash_Tan_64");
    if (tex == nullptr)
    {
        return; // tried again at the next emission
    }
    xParticleBatchSystem d{};
    d.pool_type = PGT_POS_COLOR_SIZE_ROT;
    d.rs.texture = tex;
    d.rs.src_blend = rwBLENDONE;
    d.rs.dst_blend = rwBLENDONE;
    d.rs.flags = ptank_pool::FLAG_BRIGHT;
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = 0;
    d.stride = int(sizeof(particle));
    d.update = update;
    d.context = nullptr;
    // Cleared only once the texture is there, just before the new system is registered; handles
    // given out earlier belong to the old table.
    sConfigs.clear();
    system_id = xParticleBatchAddSystem(d, "zFXFireTrail", 53);
    need_setup = false;
}

void fire_trail::add_tweaks(const char* prefix, config* fire)
{
#ifdef X_DEBUG
    if (prefix == nullptr || fire == nullptr)
    {
        return;
    }
    config& c = *fire;
    const struct
    {
        const char* name;
        f32* v;
        f32 lo, hi;
    } rows[] = {{"fire->min_life", &c.min_life, 0.0f, 1000.0f},
                {"fire->max_life", &c.max_life, 0.0f, 1000.0f},
                {"fire->min_size", &c.min_size, 0.0f, 1000.0f},
                {"fire->max_size", &c.max_size, 0.0f, 1000.0f},
                {"fire->velocity", &c.velocity, 0.0f, 1000.0f},
                {"fire->emit_rate", &c.emit_rate, 0.0f, 1000.0f},
                {"fire->slow", &c.slow, 0.0f, 1000.0f},
                {"fire->fade_start", &c.fade_start, 0.0f, 1000.0f},
                {"fire->system_emit_time", &c.system_emit_time, 0.0f, 1000.0f},
                {"fire->glow", &c.glow, 0.0f, 1.0f},
                {"fire->min_rot", &c.min_rot, -10000.0f, 1000.0f},
                {"fire->max_rot", &c.max_rot, -10000.0f, 1000.0f},
                {"fire->size_delta", &c.size_delta, -10000.0f, 1000.0f},
                {"fire->size_delta2", &c.size_delta2, -10000.0f, 1000.0f},
                {"fire->start_speed", &c.start_speed, 0.0f, 10000.0f}};
    for (const auto& r : rows)
    {
        _auto_tweak(prefix, r.name, r.v, r.lo, r.hi, nullptr, nullptr, 0, false);
    }
    _auto_tweak(prefix, "fire->color.r", &c.color.r, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "fire->color.g", &c.color.g, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "fire->color.b", &c.color.b, u8(0), u8(255), nullptr, nullptr, 0, false);
#else
    (void)prefix;
    (void)fire;
#endif
}

void fire_trail::emit(const xVec3& position, const xVec3& normal, f32& emit_remaining, const xVec3& velocity, f32 dt,
                      xVec3*, config* cfg)
{
    if (need_setup)
    {
        scene_setup();
    }
    // Must come after scene_setup(), which empties the table and would void a handle taken before
    // it.
    const u32 handle = sConfigs.handle(cfg);
    if (system_id < 0 || handle == 0)
    {
        return;
    }
    const config& c = *cfg;
    xASSERTMSG(c.emit_rate != 0.0f, "cfg->emit_rate");
    if (!(c.emit_rate > 0.0f))
    {
        return; // a rate of 0 would spread the particles over no time
    }
    const f32 step = 1.0f / c.emit_rate;
    // Both times use the carry before it is topped up. With a carry of 0.5, 300 particles a second
    // and a dt of 0.02, the first particle is 0.0183 s old and each later one 0.0033 s younger; if
    // the request returns the full 6, six are spawned and 0.5 is carried on.
    f32 time_passed = emit_remaining / c.emit_rate;
    const f32 amount = xParticleBatchRequest(system_id, c.emit_rate * dt, 0);
    f32 age = dt - time_passed;
    emit_remaining += amount;
    int n = int(emit_remaining);
    emit_remaining -= f32(n);
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(system_id, n, &mem);
        // With no records to be had, the backlog is dropped so that it does not burst out later.
        if (k == 0)
        {
            emit_remaining = 0.0f;
            return;
        }
        particle* p = reinterpret_cast<particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            particle& r = p[i];
            r.life = c.min_life + (c.max_life - c.min_life) * Rand01() - age;
            r.size = c.min_size + (c.max_size - c.min_size) * Rand01();
            // Half the growth is added here and half below with the updated rate. When size_delta2
            // is 0 the two make size_delta * age: at 6 a second, an age of 0.01 s adds 0.06.
            r.size += 0.5f * c.size_delta * age;
            r.vel = Scale(normal, c.start_speed);
            r.rot = (Rand01() - 0.5f) * kPi;
            r.rot_delta = c.min_rot + (c.max_rot - c.min_rot) * Rand01();
            r.size_delta = c.size_delta + 0.5f * c.size_delta2 * age;
            r.size += 0.5f * r.size_delta * age;
            const f32 r5 = Rand01(), r6 = Rand01(), r7 = Rand01();
            xVec3 rv{c.velocity * (r5 - 0.5f), c.velocity * (r6 - 0.5f), c.velocity * (r7 - 0.5f)};
            // Mirrors random velocities that point backwards, so the spray stays on the normal's
            // side. With the normal along y, (0.3, -0.4, 0) becomes (0.3, 0.4, 0); this relies on
            // a normal of unit length.
            const f32 into = Dot(rv, normal);
            if (into < 0.0f)
            {
                rv = zFXKit::Sub(rv, Scale(normal, 2.0f * into));
            }
            r.vel = Add(r.vel, rv);
            r.vel = Slowed(r.vel, c.slow * age);
            // The emitter's own travel up to the moment of birth, plus the particle's flight since
            // then, which spreads a frame's particles along the path instead of in one clump.
            r.pos = Add(Add(position, Scale(velocity, time_passed)), Scale(r.vel, age));
            r.cfg = handle;
            age -= step;
            time_passed += step;
        }
        n -= k;
    }
}

int fire_trail::update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        r.life -= dt;
        const config* c = sConfigs.resolve(r.cfg);
        // A particle also goes when its configuration no longer resolves. The last record fills
        // the gap and is handled at the same index, so it still gets its step this frame.
        if (r.life < 0.0f || c == nullptr)
        {
            count--;
            r = p[count];
            continue;
        }
        r.vel = Slowed(r.vel, c->slow * dt);
        r.pos = Add(r.pos, Scale(r.vel, dt));
        r.rot = zFXKit::WrapAngle(r.rot + r.rot_delta * dt);
        r.size_delta += c->size_delta2 * dt;
        r.size += r.size_delta * dt;
        if (zFXKit::InView(cam, r.pos, r.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            // The fade scales the colour because alpha has no part in additive ONE/ONE blending:
            // with 0.025 s left of a 0.1 s fade, a quarter of the colour remains. A fade_start of
            // 0 never reaches the division, since life is not negative here.
            const f32 f = r.life < c->fade_start ? r.life / c->fade_start : 1.0f;
            *cursor.pos = r.pos;
            *cursor.rot = r.rot;
            *cursor.color = xColor_tag{zFXKit::Byte(f32(c->color.r) * f), zFXKit::Byte(f32(c->color.g) * f),
                                       zFXKit::Byte(f32(c->color.b) * f), zFXKit::Byte(255.0f * c->glow)};
            *cursor.size = xVec2{r.size, r.size};
        }
        // Particles out of view are still moved and kept; they only take no draw slot.
        i++;
    }
    return count;
}
