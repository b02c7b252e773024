/*
 * Fires bursts of flakes into one batch system and runs them until their life is spent. Scene
 * set-up registers the system and clears the configuration table; a burst then turns its
 * configuration into a handle, which Setup stores in the flakes, and ParticleUpdate resolves that
 * handle again each frame. Set-up has to come before the first burst, because bursts are ignored
 * while systemID is negative. As live flakes look their configuration up again, a change to its
 * deceleration, drift or fade shows at once, while life, size and speed are fixed at birth.
 */
#include "zParSysSnowsplosion.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"

#include <cmath>

using namespace zParSysSnowsplosion;

namespace
{
constexpr f32 kPi = 3.14159265f;
zFXKit::HandleTable<const zParSysSnowsplosionConfig, 32> sConfigs;

// Uniform in [a, b].
f32 Between(f32 a, f32 b)
{
    const f32 r = zFXKit::Rand01();
    return a * (1.0f - r) + b * r;
}

void Setup(Particle& p, const xVec3& pos, const zParSysSnowsplosionConfig& c, u32 handle)
{
    p.pos = pos;
    p.config = handle;
    p.pad[0] = p.pad[1] = 0;
    const f32 theta = Between(0.0f, 2.0f * kPi);
    // phi is measured from straight up and theta turns about the vertical axis: phi 0 gives (0, 1,
    // 0), a quarter turn gives a level direction. Limiting phi to a quarter turn either way keeps
    // y from pointing down; a full turn allows it.
    const f32 phi = c.spawnDown ? Between(0.0f, 2.0f * kPi) : Between(-0.5f * kPi, 0.5f * kPi);
    p.dir = xVec3{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
    if (!c.spawnDown && p.dir.y < 0.0f)
    {
        // cos of an angle within a quarter turn is never negative; rounding
        // at the very ends is kept out of the ground.
        xASSERTMSG(c.spawnDown || p.dir.y >= 0.0f, "The code that prevents downward spawning doesn't work...");
        p.dir.y = 0.0f;
    }
    p.speed = Between(c.minSpeed, c.maxSpeed);
    p.size = Between(c.minSize, c.maxSize);
    p.lifeTime = Between(c.minLife, c.maxLife);
}
} // namespace

int zParSysSnowsplosion::systemID = -1;

namespace
{
// The flake texture was not found as the scene set the system up: said at
// the scene's first burst, whose flakes then draw as plain squares.
bool sFlakeMissing = false;
} // namespace

void zParSysSnowsplosionSceneSetup()
{
    xParticleBatchSystem d{};
    // The pool type has to match the cursor class that ParticleUpdate casts the pool to.
    d.pool_type = PGT_POS_COLOR_SIZE;
    d.rs.texture = zFXKit::TextureByName("fx_nuke_uzo_flake");
    d.rs.src_blend = rwBLENDSRCALPHA;
    d.rs.dst_blend = rwBLENDINVSRCALPHA;
    d.rs.flags = ptank_pool::FLAG_ORDERED;
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = 7;
    // Must be the size of the record that Setup writes and ParticleUpdate reads, since both index
    // the raw memory as Particle.
    d.stride = int(sizeof(Particle));
    d.update = ParticleUpdate;
    d.context = nullptr;
    sConfigs.clear();
    sFlakeMissing = d.rs.texture == nullptr;
    systemID = xParticleBatchAddSystem(d, "zParSysSnowsplosion", 0);
}

void zParSysSnowsplosionEmit(const xVec3& pos, const zParSysSnowsplosionConfig& config)
{
    const u32 handle = sConfigs.handle(&config);
    if (systemID < 0 || handle == 0)
    {
        return;
    }
    if (sFlakeMissing)
    {
        // Cleared so that the message comes once per scene set-up, not once per burst.
        sFlakeMissing = false;
        DBprintf(DBML_VALID, "Missing snow burst texture fx_nuke_uzo_flake\n");
    }
    const s32 lo = config.minParticles;
    // A maximum below the minimum counts as equal to it, so the burst then has exactly
    // minParticles flakes.
    const s32 hi = config.maxParticles < config.minParticles ? config.minParticles : config.maxParticles;
    // With 3 to 5 particles, a random 0.5 gives 3 + int(1.5) = 4. A random value of exactly 1
    // would give 6, which the clamp below brings back to 5.
    int n = lo + int(zFXKit::Rand01() * f32(hi - lo + 1)); // both ends included
    if (n > hi)
    {
        n = hi;
    }
    if (n <= 0)
    {
        return;
    }
    // The amount granted replaces the amount wanted, with any fraction cut off.
    n = int(xParticleBatchRequest(systemID, f32(n), 0));
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        // One call may hand out fewer records than asked for, so the rest is asked for again; 0
        // ends the burst early.
        const int k = xParticleBatchEmit(systemID, n, &mem);
        if (k == 0)
        {
            return;
        }
        Particle* p = reinterpret_cast<Particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            Setup(p[i], pos, config, handle);
        }
        n -= k;
    }
}

// Fades in proportion to the life left: with startAlpha 200 and fadeStartTime 2, half a second
// left gives 200 * 0.5 / 2 = 50. A fadeStartTime of 0 never divides, because flakes with negative
// life are removed before their alpha is asked for.
u8 zParSysSnowsplosion::Alpha(const zParSysSnowsplosionConfig& c, f32 lifeTime)
{
    if (lifeTime < c.fadeStartTime)
    {
        return zFXKit::Byte(f32(c.startAlpha) * lifeTime / c.fadeStartTime);
    }
    return c.startAlpha;
}

int zParSysSnowsplosion::ParticleUpdate(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    Particle* p = reinterpret_cast<Particle*>(records);
    int i = 0;
    while (i < count)
    {
        Particle& r = p[i];
        const zParSysSnowsplosionConfig* c = sConfigs.resolve(r.config);
        if (c == nullptr)
        {
            // The configuration no longer resolves, so the flake cannot be run. The last record
            // takes its place and i stays put, so that the moved record gets its own update this
            // frame.
            count--;
            r = p[count];
            continue;
        }
        r.lifeTime -= dt;
        r.speed -= c->deceleration * dt;
        // Once the speed is used up the flake stops along its direction and just drifts down;
        // without this test a negative speed would carry it backwards. A speed of 10 with
        // deceleration 5 lasts 2 seconds.
        if (r.speed > 0.0f)
        {
            r.pos = zFXKit::Add(r.pos, zFXKit::Scale(r.dir, r.speed * dt));
        }
        r.pos.y -= c->speedDown * dt;
        if (r.lifeTime < 0.0f)
        {
            count--;
            r = p[count];
            continue;
        }
        if (zFXKit::InView(cam, r.pos, r.size))
        {
            // Flakes out of view keep their record but take no slot in the pool.
            cursor.next();
            if (!cursor.valid())
            {
                // No slot is left: returning i drops this flake and those after it.
                return i;
            }
            *cursor.pos = r.pos;
            *cursor.size = xVec2{r.size, r.size};
            *cursor.color = xColor_tag{255, 255, 255, Alpha(*c, r.lifeTime)};
        }
        i++;
    }
    return count;
}

// Registers the addresses of this object's own fields, so the object must stay where it is for as
// long as the tweaks exist. Without X_DEBUG it does nothing.
void zParSysSnowsplosionConfig::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    if (prefix == nullptr)
    {
        return;
    }
    _auto_tweak(prefix, "Life|Min", &minLife, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Life|Max", &maxLife, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Size|Min", &minSize, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Size|Max", &maxSize, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Speed|Min", &minSpeed, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Speed|Max", &maxSpeed, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Particles|Min", &minParticles, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Particles|Max", &maxParticles, u8(0), u8(255), nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "deceleration", &deceleration, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "fadeStartTime", &fadeStartTime, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "speedDown", &speedDown, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "startAlpha", &startAlpha, u8(0), u8(255), nullptr, nullptr, 0, false);
#else
    (void)prefix;
#endif
}
