/*
 * Runs the shared spark, glint, pebble, dust and fire smoke effects, each as a batch system in one
 * group. Scene entry creates the group and registers the systems, which has to happen before
 * anything is created or emitted. The emit functions write birth values into records that the
 * batch hands out; the update functions then age the records, remove dead ones by moving the last
 * into the gap, and write visible ones to the pool's cursor. The tweak values are shared by all
 * systems using the same update, and zParticleCustomUpdate prepares the dust slowdown for the
 * frame.
 */
#include "zParticleCustom.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"

#include <cmath>
#include <cstdio>

using namespace zParticleCustom;
using zFXKit::Add;
using zFXKit::Byte;
using zFXKit::Rand01;
using zFXKit::Scale;

namespace
{
// The texture whose id the custom glints take when no texture is named.
constexpr u32 k_GLINT_TEXTURE_ID = 0x5FB8092B;

xParticleBatchGroup particle_batch_group{};
// Set by scene entry once the group has its elements; registration refuses to touch the group
// before that.
bool group_created = false;
// Indexed by system_index. -1 marks a system that is not registered, and the request and emit
// functions turn a negative id away.
int sys_ids[SYS_COUNT] = {-1, -1, -1, -1, -1, -1};
// The share of its velocity that dust keeps per update; 1 means no slowing until
// zParticleCustomUpdate first runs.
f32 dust_vel_decay = 1.0f;

namespace tweak
{
namespace spark
{
u32 texture;
// Sparks and glints are added to the picture with both blend factors at one, so color_alpha scales
// red, green and blue; the alpha byte carries glow instead.
f32 glow = 1.0f, color_red = 1.0f, color_green = 1.0f, color_blue = 1.0f, color_alpha = 1.0f;
} // namespace spark
namespace glint
{
u32 texture;
f32 glow = 1.0f, color_red = 1.0f, color_green = 1.0f, color_blue = 1.0f, color_alpha = 1.0f;
} // namespace glint
namespace pebble
{
u32 texture;
f32 gravity = 15.0f, bounce_xzdamp = 0.4f, bounce_ydamp = 0.5f, bounce_kill_vel = 1.0f;
xColor_tag color{255, 255, 255, 255};
} // namespace pebble
namespace dust
{
u32 texture;
// growth is the multiple of its birth size that a puff reaches at the end of its life; vel_decay
// is an exponential rate per second.
f32 growth = 3.0f, vel_decay = 5.0f;
} // namespace dust
namespace fire_smoke
{
u32 texture;
f32 growth = 2.0f, color_red = 0.4f, color_green = 0.4f, color_blue = 0.4f, color_alpha = 1.0f;
} // namespace fire_smoke
} // namespace tweak

#ifdef X_DEBUG
// The per-system tweak prefixes live as long as their tweaks.
char sys_prefix[k_XPARBATCH_MAX_SYSTEMS_PER_GROUP][96];
// Rows of sys_prefix in use. Scene entry sets it back to 0, so the rows are written again for the
// new scene's systems.
int sys_prefix_count = 0;
#endif

// Describes one batch system and adds it to the group, leaving its id in system_id. The update
// must cast to the cursor class of pool_type and to a record of stride bytes, since nothing here
// checks that they agree.
void register_particle_system(int& system_id, ptank_group_type pool_type, unsigned texture_id, unsigned src_blend,
                              unsigned dst_blend, int order_index, int flags, int stride, xParticleBatchUpdate update,
                              const char* debug_name, const char* file, int line)
{
    // Cleared first, so that an early return cannot leave an id from an earlier scene behind.
    system_id = -1;
    if (!group_created)
    {
        return; // no scene entry yet: there is no group to join
    }
    xParticleBatchSystem d{};
    d.pool_type = pool_type;
    d.rs.texture = zFXKit::TextureById(texture_id);
    d.rs.src_blend = src_blend;
    d.rs.dst_blend = dst_blend;
    // Ordering is added for every system registered here; callers pass just their extra flags.
    d.rs.flags = flags | ptank_pool::FLAG_ORDERED;
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = order_index;
    d.stride = stride;
    d.update = update;
    d.context = nullptr;
    system_id = particle_batch_group.create_system(d, file, line);
#ifdef X_DEBUG
    // When the prefix rows run out the system still works, but gets no tweaks of its own.
    if (system_id >= 0 && sys_prefix_count < k_XPARBATCH_MAX_SYSTEMS_PER_GROUP)
    {
        char* prefix = sys_prefix[sys_prefix_count++];
        // The literal is split after \x01 because a hex escape takes in all hex digits that
        // follow, and the C of Custom is one.
        std::snprintf(prefix, sizeof(sys_prefix[0]),
                      "FX|Particles|\x01"
                      "Custom|%s|",
                      debug_name != nullptr ? debug_name : "");
        particle_batch_group.add_tweaks(&system_id, prefix);
    }
#else
    (void)debug_name;
#endif
}

// Publishes the shared tweak values by address; they are static, so the pointers stay valid. The
// limits bound what can be entered in the tweak menu, not what code may assign.
void AddTweaks()
{
#ifdef X_DEBUG
    static const char* const kPrefix = "FX|Particles|\x01"
                                       "Custom|";
    struct row
    {
        const char* name;
        f32* v;
        f32 lo, hi;
    };
    const row rows[] = {
        {"spark::glow", &tweak::spark::glow, 0.0f, 1.0f},
        {"spark::color_red", &tweak::spark::color_red, 0.0f, 1.0f},
        {"spark::color_green", &tweak::spark::color_green, 0.0f, 1.0f},
        {"spark::color_blue", &tweak::spark::color_blue, 0.0f, 1.0f},
        {"spark::color_alpha", &tweak::spark::color_alpha, 0.0f, 1.0f},
        {"glint::glow", &tweak::glint::glow, 0.0f, 1.0f},
        {"glint::color_red", &tweak::glint::color_red, 0.0f, 1.0f},
        {"glint::color_green", &tweak::glint::color_green, 0.0f, 1.0f},
        {"glint::color_blue", &tweak::glint::color_blue, 0.0f, 1.0f},
        {"glint::color_alpha", &tweak::glint::color_alpha, 0.0f, 1.0f},
        {"pebble::gravity", &tweak::pebble::gravity, 1.0f, 100000.0f},
        {"pebble::bounce_xzdamp", &tweak::pebble::bounce_xzdamp, 0.0f, 1.0f},
        {"pebble::bounce_ydamp", &tweak::pebble::bounce_ydamp, 0.0f, 0.9f},
        {"pebble::bounce_kill_vel", &tweak::pebble::bounce_kill_vel, 0.0f, 100.0f},
        {"dust::growth", &tweak::dust::growth, 0.0f, 100000.0f},
        {"dust::vel_decay", &tweak::dust::vel_decay, 0.0f, 1000000000.0f},
        {"fire_smoke::growth", &tweak::fire_smoke::growth, 0.0f, 100000.0f},
        {"fire_smoke::color_red", &tweak::fire_smoke::color_red, 0.0f, 1.0f},
        {"fire_smoke::color_green", &tweak::fire_smoke::color_green, 0.0f, 1.0f},
        {"fire_smoke::color_blue", &tweak::fire_smoke::color_blue, 0.0f, 1.0f},
        {"fire_smoke::color_alpha", &tweak::fire_smoke::color_alpha, 0.0f, 1.0f},
    };
    for (const row& r : rows)
    {
        _auto_tweak(kPrefix, r.name, r.v, r.lo, r.hi, nullptr, nullptr, 0, false);
    }
    // Registered apart from the table, whose rows hold f32 pointers.
    _auto_tweak(kPrefix, "(xColor&) pebble::color", &tweak::pebble::color, nullptr, nullptr, 0, false);
#endif
}

// Lets a caller pass -1 for the built-in system. A system whose creation was refused also holds
// -1, so its particles go to the built-in one; other negative ids pass through and are turned away
// by the callers.
int Resolve(int systemID, system_index builtin)
{
    return systemID == -1 ? sys_ids[builtin] : systemID;
}

// Takes record i out: the last record moves into its place.
template <typename R>
void Kill(R* p, int i, int& count)
{
    // Also right for the last record, which is copied onto itself. Callers must not advance i
    // afterwards: the record now at i has not been updated this frame, and skipping it would lose
    // a step.
    count--;
    p[i] = p[count];
}
} // namespace

// Gives -1 both for an index out of range and for a system that is not registered.
int zParticleCustom::system_id(system_index which)
{
    return which >= 0 && which < SYS_COUNT ? sys_ids[which] : -1;
}

// The order matters: the group first, then the flag that lets systems register, then the texture
// ids that registration looks up.
void zParticleCustomSceneEnter()
{
    particle_batch_group.create();
    group_created = particle_batch_group.elements != nullptr;
#ifdef X_DEBUG
    sys_prefix_count = 0;
#endif
    tweak::spark::texture = xStrHash("spark_single2");
    tweak::glint::texture = k_GLINT_TEXTURE_ID;
    tweak::pebble::texture = xStrHash("Rubble_Sprite");
    tweak::dust::texture = xStrHash("fx_bot_dust");
    tweak::fire_smoke::texture = xStrHash("ExplosionFlash_Smoke_tan_64");
    const int add = ptank_pool::FLAG_BRIGHT;
    register_particle_system(sys_ids[SYS_SPARK], PGT_POS_COLOR_SIZE, tweak::spark::texture, rwBLENDONE, rwBLENDONE, 8,
                             add, int(sizeof(spark_particle)), update_spark_particles, "spark", "spark", 0);
    // Glints use the matrix layout, because each is a streak turned along its motion rather than a
    // plain square.
    register_particle_system(sys_ids[SYS_GLINT], PGT_COLOR_MAT, tweak::glint::texture, rwBLENDONE, rwBLENDONE, 8, add,
                             int(sizeof(glint_particle)), update_glint_particles, "glint", "glint", 0);
    register_particle_system(sys_ids[SYS_PEBBLE], PGT_POS_COLOR_SIZE, tweak::pebble::texture, rwBLENDSRCALPHA,
                             rwBLENDINVSRCALPHA, 0, ptank_pool::FLAG_ZWRITE, int(sizeof(pebble_particle)),
                             update_pebble_particles, "pebble", "pebble", 0);
    // Same look as the pebbles above, but these records carry a lifetime instead of a ground
    // height, hence their own stride and update.
    register_particle_system(sys_ids[SYS_PEBBLE_NO_COLL], PGT_POS_COLOR_SIZE, tweak::pebble::texture, rwBLENDSRCALPHA,
                             rwBLENDINVSRCALPHA, 0, ptank_pool::FLAG_ZWRITE, int(sizeof(pebble_particle_no_coll)),
                             update_pebble_particles_no_coll, "pebble_no_coll", "pebble_no_coll", 0);
    // The layout with two UV corners lets each puff show its own quarter of the texture.
    register_particle_system(sys_ids[SYS_DUST], PGT_POS_COLOR_SIZE_UV2, tweak::dust::texture, rwBLENDSRCALPHA,
                             rwBLENDINVSRCALPHA, 6, 0, int(sizeof(dust_particle)), update_dust_particles, "dust",
                             "dust", 0);
    register_particle_system(sys_ids[SYS_FIRE_SMOKE], PGT_POS_COLOR_SIZE, tweak::fire_smoke::texture, rwBLENDSRCALPHA,
                             rwBLENDINVSRCALPHA, 6, 0, int(sizeof(fire_smoke_particle)), update_fire_smoke_particles,
                             "fire_smoke", "fire_smoke", 0);
    AddTweaks();
}

void zParticleCustomUpdate(f32 dt)
{
    // Exponential, so the slowdown does not depend on frame rate: at a rate of 5, one step of 0.1
    // s keeps exp(-0.5), about 0.61, and two steps of 0.05 s keep 0.78 * 0.78, the same. Call it
    // before the dust update with the same dt, or dust slows by the previous frame's factor.
    dust_vel_decay = std::exp(-tweak::dust::vel_decay * dt);
}

// Makes another spark system that differs from the built-in one in its texture; it shares the
// record, the update and so the spark tweaks. Pass the id it leaves in systemID to the request and
// emit functions.
void zParticleCustomCreateSparkSystem(int& systemID, unsigned textureID, const char* debugName)
{
    register_particle_system(systemID, PGT_POS_COLOR_SIZE, textureID, rwBLENDONE, rwBLENDONE, 8,
                             ptank_pool::FLAG_BRIGHT, int(sizeof(spark_particle)), update_spark_particles, debugName,
                             debugName, 0);
}

// The glint counterpart: own texture, shared update and glint tweaks.
void zParticleCustomCreateGlintSystem(int& systemID, unsigned textureID, const char* debugName)
{
    register_particle_system(systemID, PGT_COLOR_MAT, textureID, rwBLENDONE, rwBLENDONE, 8, ptank_pool::FLAG_BRIGHT,
                             int(sizeof(glint_particle)), update_glint_particles, debugName, debugName, 0);
}

// Asks the batch how much of amount may be emitted. The answer is a float, and 0 when there is no
// system to ask.
f32 zParticleCustomRequestSpark(f32 amount, int systemID)
{
    const int id = Resolve(systemID, SYS_SPARK);
    return id >= 0 ? xParticleBatchRequest(id, amount, 0) : 0.0f;
}

f32 zParticleCustomRequestFireSmoke(f32 amount)
{
    const int id = sys_ids[SYS_FIRE_SMOKE];
    return id >= 0 ? xParticleBatchRequest(id, amount, 0) : 0.0f;
}

// loc and vel must hold at least amount entries, and the shortest possible life must be above 0
// because its inverse is stored.
void zParticleCustomEmitSpark(const xVec3* loc, const xVec3* vel, int amount, f32 life_min, f32 life_range,
                              f32 size_min, f32 size_range, f32 dt, f32 gravity, int systemID)
{
    const int id = Resolve(systemID, SYS_SPARK);
    if (id < 0 || amount <= 0 || loc == nullptr || vel == nullptr)
    {
        return;
    }
    // Spreads the births over the frame so that a steady stream does not come out in clumps: 4
    // sparks in 0.02 s start at ages 0, 0.005, 0.01 and 0.015.
    const f32 step = dt / f32(amount);
    f32 start = 0.0f;
    int at = 0;
    while (at < amount)
    {
        unsigned char* mem = nullptr;
        // The batch may hand out a shorter run than asked for. at carries on through the caller's
        // arrays from one run to the next, while i starts again in each run.
        const int k = xParticleBatchEmit(id, amount - at, &mem);
        if (k == 0)
        {
            // No more records: the sparks not yet written are dropped.
            return;
        }
        spark_particle* p = reinterpret_cast<spark_particle*>(mem);
        for (int i = 0; i < k; i++, at++)
        {
            spark_particle& r = p[i];
            const f32 life = life_min + life_range * Rand01();
            r.age_rate = 1.0f / life;
            r.size = size_min + size_range * Rand01();
            r.age = start;
            // Half the gravity, negated, so the update can add yaccel * age * age directly.
            r.yaccel = -0.5f * gravity;
            // Stays the birth point; the update works out the present position from it and the
            // age.
            r.loc = loc[at];
            r.vel = vel[at];
            start += step;
        }
    }
}

// Follows the spark emitter's pattern with a streak's width and length added. vel is not const
// because NaN components are set to 0 in the caller's own array. The arrays need amount entries
// and lives must be above 0.
void zParticleCustomEmitGlint(const xVec3* loc, xVec3* vel, const f32* length_vel, int amount, f32 life_min,
                              f32 life_range, f32 width_min, f32 width_range, f32 length_min, f32 length_range,
                              f32 length_clamp_min, f32 length_clamp_range, f32 dt, f32 gravity, int systemID)
{
    const int id = Resolve(systemID, SYS_GLINT);
    if (id < 0 || amount <= 0 || loc == nullptr || vel == nullptr || length_vel == nullptr)
    {
        return;
    }
    // Every velocity is checked, not only the first of each batch: one NaN
    // would poison the record and its draw.
    for (int i = 0; i < amount; i++)
    {
        f32* c[3] = {&vel[i].x, &vel[i].y, &vel[i].z};
        for (f32* v : c)
        {
            if (std::isnan(*v))
            {
                xASSERTMSG(!std::isnan(*v), "NAN found in Glint velocity.  Who did this?!?");
                *v = 0.0f;
            }
        }
    }
    const f32 step = dt / f32(amount);
    f32 start = 0.0f;
    int at = 0;
    while (at < amount)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(id, amount - at, &mem);
        if (k == 0)
        {
            return;
        }
        glint_particle* p = reinterpret_cast<glint_particle*>(mem);
        for (int i = 0; i < k; i++, at++)
        {
            glint_particle& r = p[i];
            const f32 life = life_min + life_range * Rand01();
            r.age_rate = 1.0f / life;
            r.width = width_min + width_range * Rand01();
            r.age = start;
            r.yaccel = -0.5f * gravity;
            r.loc = loc[at];
            r.vel = vel[at];
            r.length_vel = length_vel[at];
            // One random number sets both lengths, so a streak that starts long may also grow
            // longer. With lengths 1 + 2f and clamps 4 + 2f, f = 0.5 gives 2 and 5.
            const f32 f = Rand01();
            r.length = length_min + length_range * f;
            r.length_clamp = length_clamp_min + length_clamp_range * f;
            start += step;
        }
    }
}

// Always uses the built-in system. As with sparks, the arrays need amount entries, lives must be
// above 0, and births are spread over dt.
void zParticleCustomEmitFireSmoke(const xVec3* loc, const xVec3* vel, int amount, f32 life_min, f32 life_range,
                                  f32 size_min, f32 size_range, f32 dt)
{
    const int id = sys_ids[SYS_FIRE_SMOKE];
    if (id < 0 || amount <= 0 || loc == nullptr || vel == nullptr)
    {
        return;
    }
    const f32 step = dt / f32(amount);
    f32 start = 0.0f;
    int at = 0;
    while (at < amount)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(id, amount - at, &mem);
        if (k == 0)
        {
            return;
        }
        fire_smoke_particle* p = reinterpret_cast<fire_smoke_particle*>(mem);
        for (int i = 0; i < k; i++, at++)
        {
            fire_smoke_particle& r = p[i];
            const f32 life = life_min + life_range * Rand01();
            r.age_rate = 1.0f / life;
            r.size = size_min + size_range * Rand01();
            r.age = start;
            r.vel = vel[at];
            r.loc = Add(loc[at], Scale(vel[at], start));
            // One draw serves both flips, each from its own bit, giving four mirrored forms of the
            // same texture.
            const u32 bits = zFXKit::RandBits();
            r.xflip = (bits & 4) != 0 ? s8(-1) : s8(1);
            r.yflip = (bits & 8) != 0 ? s8(-1) : s8(1);
            r.pad1 = r.pad2 = 0;
            start += step;
        }
    }
}

// ---- updates ----------------------------------------------------------------------------

int zParticleCustom::update_spark_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    // Valid because spark systems are registered with PGT_POS_COLOR_SIZE; the records are
    // spark_particle for the same reason.
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    spark_particle* p = reinterpret_cast<spark_particle*>(records);
    int i = 0;
    while (i < count)
    {
        spark_particle& r = p[i];
        r.age += dt;
        const f32 t = r.age * r.age_rate;
        // Written as a negation so that a NaN age also ends the spark, where t >= 1 would keep it
        // for good.
        if (!(t < 1.0f))
        {
            Kill(p, i, count);
            continue;
        }
        // Worked out afresh from the birth values, so no error builds up over frames. With an
        // upward speed of 10 and gravity 10, yaccel is -5 and the spark is 10 - 5 = 5 up after one
        // second.
        const xVec3 at{r.loc.x + r.vel.x * r.age, r.loc.y + r.vel.y * r.age + r.yaccel * r.age * r.age,
                       r.loc.z + r.vel.z * r.age};
        if (zFXKit::InView(cam, at, r.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                // The pool is full: this spark and the ones after it are dropped.
                return i;
            }
            // Falls in a straight line from 1 at birth to 0 at death, dimming the colour itself
            // because additive blending ignores alpha here.
            const f32 fade = 1.0f - t;
            const f32 c = 255.9f * tweak::spark::color_alpha * fade;
            *cursor.pos = at;
            *cursor.color = xColor_tag{Byte(c * tweak::spark::color_red), Byte(c * tweak::spark::color_green),
                                       Byte(c * tweak::spark::color_blue), Byte(255.9f * tweak::spark::glow * fade)};
            *cursor.size = xVec2{r.size, r.size};
        }
        i++;
    }
    return count;
}

// Draws each glint as a flat streak that lies along its motion and turns its broad side to the
// camera. Ageing, removal and a full pool are handled as for sparks.
int zParticleCustom::update_glint_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__color_mat&>(pool);
    RwCamera* cam = zFXKit::ScreenCamera();
    const xVec3 view = zFXKit::CameraAt(cam);
    glint_particle* p = reinterpret_cast<glint_particle*>(records);
    int i = 0;
    while (i < count)
    {
        glint_particle& r = p[i];
        r.age += dt;
        const f32 t = r.age * r.age_rate;
        if (!(t < 1.0f))
        {
            Kill(p, i, count);
            continue;
        }
        // Grows by length_vel a second from the birth length; the clamp is an upper limit alone.
        f32 length = r.length + r.length_vel * r.age;
        if (length > r.length_clamp)
        {
            length = r.length_clamp;
        }
        // The velocity at this age, the derivative of the position below: yaccel is half the
        // acceleration, hence the 2.
        const xVec3 v{r.vel.x, r.vel.y + 2.0f * r.yaccel * r.age, r.vel.z};
        const xVec3 head{r.loc.x + r.vel.x * r.age, r.loc.y + r.vel.y * r.age + r.yaccel * r.age * r.age,
                         r.loc.z + r.vel.z * r.age};
        const f32 vv = zFXKit::Dot(v, v);
        // The streak's whole length as a vector along the motion. Almost at rest there is no
        // direction to normalise, so it becomes zero and avoids dividing by almost nothing.
        const xVec3 u = vv < 0.001f ? xVec3{} : Scale(v, length / std::sqrt(vv));
        // The moving point is the head, so the middle lies half a length behind it and the streak
        // trails.
        const xVec3 centre = zFXKit::Sub(head, Scale(u, 0.5f));
        if (zFXKit::InView(cam, centre, 0.5f * length))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            // At right angles to both motion and view. It vanishes when the glint moves straight
            // along the view, and the width is then set to zero.
            const xVec3 side = zFXKit::Cross(v, view);
            const f32 ss = zFXKit::Dot(side, side);
            const xVec3 s = ss < 0.001f ? xVec3{} : Scale(side, r.width / std::sqrt(ss));
            const f32 fade = 1.0f - t;
            const f32 c = 255.9f * tweak::glint::color_alpha * fade;
            *cursor.color = xColor_tag{Byte(c * tweak::glint::color_red), Byte(c * tweak::glint::color_green),
                                       Byte(c * tweak::glint::color_blue), Byte(255.9f * tweak::glint::glow * fade)};
            xMat4x3& m = *cursor.mat;
            // Cleared first, so that parts of the matrix not assigned below do not keep an earlier
            // frame's contents.
            m = xMat4x3{};
            m.right = s;
            m.up = u;
            m.at = zFXKit::Cross(s, u);
            m.pos = centre;
        }
        i++;
    }
    return count;
}

namespace
{
// One exact step under constant gravity. The position must be moved before the velocity changes,
// since it uses the speed at the start of the step: from rest with g 15 and dt 0.1, the pebble
// drops 0.075 and leaves with a speed of -1.5.
void PebbleMove(xVec3& loc, xVec3& vel, f32 dt, f32 g)
{
    loc.x += vel.x * dt;
    loc.y += vel.y * dt - 0.5f * g * dt * dt;
    loc.z += vel.z * dt;
    vel.y -= g * dt;
}

template <typename R>
bool PebbleDraw(ptank_pool__pos_color_size& cursor, const RwCamera* cam, const R& r)
{
    // The sign of size is a mirror flag: it is kept for the width below, while the height and the
    // view test use the magnitude.
    const f32 size = std::fabs(r.size);
    // loc is the foot of the pebble, so the sprite's centre is raised by half its size to rest on
    // the ground.
    const xVec3 at{r.loc.x, r.loc.y + 0.5f * size, r.loc.z};
    if (!zFXKit::InView(cam, at, size))
    {
        // True means carry on, also for a pebble out of view; false is kept for a full pool.
        return true;
    }
    cursor.next();
    if (!cursor.valid())
    {
        return false;
    }
    *cursor.pos = at;
    *cursor.color = tweak::pebble::color;
    *cursor.size = xVec2{r.size, size};
    return true;
}
} // namespace

// Bounces pebbles on a level plane stored in each record. A pebble falls, bounces while fast
// enough, then sinks through the plane and is removed; there is no lifetime.
int zParticleCustom::update_pebble_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    const f32 g = tweak::pebble::gravity;
    pebble_particle* p = reinterpret_cast<pebble_particle*>(records);
    int i = 0;
    while (i < count)
    {
        pebble_particle& r = p[i];
        // The height before the move tells a pebble that meets the plane in this step from one
        // that is already sinking below it.
        const f32 before = r.loc.y;
        PebbleMove(r.loc, r.vel, dt, g);
        const f32 under = r.plane_y - r.loc.y;
        if (under >= 0.0f)
        {
            if (before >= r.plane_y)
            {
                if (r.vel.y >= 0.0f)
                {
                    r.loc.y = r.plane_y;
                }
                else
                {
                    r.vel.x *= tweak::pebble::bounce_xzdamp;
                    r.vel.z *= tweak::pebble::bounce_xzdamp;
                    r.vel.y *= -tweak::pebble::bounce_ydamp;
                    // One frame's gravity is added to the limit, so a rebound that the next step
                    // would nearly cancel does not count. With g 15, dt 0.02 and a kill speed of 1
                    // the limit is 1.3: landing at 4 rebounds at 2 and bounces, landing at 2
                    // rebounds at 1 and stops.
                    if (r.vel.y < tweak::pebble::bounce_kill_vel + g * dt)
                    {
                        r.vel.y = 0.0f; // too slow to bounce: it sinks from here
                    }
                    else
                    {
                        // Put back on the plane, so the next step starts from there and a later
                        // fall is again seen as a crossing.
                        r.loc.y = r.plane_y;
                    }
                }
            }
            else if (under >= std::fabs(r.size))
            {
                // Its foot is a full size under the plane, so the centre it is drawn at is half a
                // size below and the sprite is hidden.
                Kill(p, i, count);
                continue;
            }
        }
        if (!PebbleDraw(cursor, cam, r))
        {
            // The pool is full, so the pebbles from here on are lost.
            return i;
        }
        i++;
    }
    return count;
}

int zParticleCustom::update_pebble_particles_no_coll(unsigned char* records, int count, ptank_pool& pool, float dt,
                                                     void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    pebble_particle_no_coll* p = reinterpret_cast<pebble_particle_no_coll*>(records);
    int i = 0;
    while (i < count)
    {
        pebble_particle_no_coll& r = p[i];
        // Counts down the seconds left, unlike the rising age of the other records; nothing stops
        // these pebbles at the ground.
        r.life -= dt;
        if (r.life <= 0.0f)
        {
            Kill(p, i, count);
            continue;
        }
        PebbleMove(r.loc, r.vel, dt, tweak::pebble::gravity);
        if (!PebbleDraw(cursor, cam, r))
        {
            return i;
        }
        i++;
    }
    return count;
}

// Moves dust step by step, since its velocity shrinks every frame and no simple function of age is
// used. The puff grows while it fades in and out.
int zParticleCustom::update_dust_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_uv2&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    dust_particle* p = reinterpret_cast<dust_particle*>(records);
    int i = 0;
    while (i < count)
    {
        dust_particle& r = p[i];
        r.age += dt;
        const f32 t = r.age * r.age_rate;
        if (!(t < 1.0f))
        {
            Kill(p, i, count);
            continue;
        }
        r.vel = Scale(r.vel, dust_vel_decay);
        r.loc = Add(r.loc, Scale(r.vel, dt));
        // Linear growth: with growth 3 a puff is 1, 2 and 3 times its birth size at t = 0, 0.5 and
        // 1.
        const f32 s = r.size * (1.0f + (tweak::dust::growth - 1.0f) * t);
        // The lift follows the present size, so a growing puff rises with it; an offset of 0.5
        // keeps its lower edge at loc.
        const xVec3 at{r.loc.x, r.loc.y + r.scale_yoffset * s, r.loc.z};
        if (zFXKit::InView(cam, at, s))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            xColor_tag c = r.color;
            const f32 a = f32(r.color.a);
            // A cubic that is 0 at t = 0 and t = 1 and rises to about 3 times a in between. Capped
            // at a, it gives a quick fade-in, full alpha from about t = 0.06 to 0.83, then a
            // fade-out: with a = 200, t = 0.5 keeps 200 and t = 0.9 gives about 111.
            const f32 value = a * (17.77778f * t - 30.66667f * t * t + 12.88889f * t * t * t);
            xASSERT(value >= -0.5f);
            if (value < a)
            {
                c.a = Byte(value + 0.5f);
            }
            *cursor.pos = at;
            *cursor.color = c;
            *cursor.size = xVec2{s * f32(r.xflip), s * f32(r.yflip)};
            // The low two bits of frame choose a quarter of the texture, bit 0 the column and bit
            // 1 the row: frame 3 covers 0.5 to 1 both ways.
            const f32 u = (r.frame & 1) != 0 ? 0.5f : 0.0f;
            const f32 v = (r.frame & 2) != 0 ? 0.5f : 0.0f;
            cursor.uv[0] = xVec2{u, v};
            cursor.uv[1] = xVec2{u + 0.5f, v + 0.5f};
        }
        i++;
    }
    return count;
}

// Smoke drifts at constant velocity with no gravity, so its position follows from its age. Its
// colour is the same through life; fading is left to alpha.
int zParticleCustom::update_fire_smoke_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    fire_smoke_particle* p = reinterpret_cast<fire_smoke_particle*>(records);
    int i = 0;
    while (i < count)
    {
        fire_smoke_particle& r = p[i];
        r.age += dt;
        const f32 t = r.age * r.age_rate;
        if (!(t < 1.0f))
        {
            Kill(p, i, count);
            continue;
        }
        const xVec3 at = Add(r.loc, Scale(r.vel, r.age));
        const f32 s = r.size * (1.0f + (tweak::fire_smoke::growth - 1.0f) * t);
        if (zFXKit::InView(cam, at, s))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            const f32 base = 255.9f * tweak::fire_smoke::color_alpha;
            // The same kind of curve as for dust, 0 at both ends, with a longer fade-out: the cap
            // below holds it at full strength from about t = 0.18 to 0.59, and at t = 0.8 about
            // 0.43 of it is left.
            f32 alpha = base * (8.067227f * t - 14.789916f * t * t + 6.722689f * t * t * t);
            if (alpha > base)
            {
                alpha = base;
            }
            *cursor.pos = at;
            *cursor.color =
                xColor_tag{Byte(255.9f * tweak::fire_smoke::color_red), Byte(255.9f * tweak::fire_smoke::color_green),
                           Byte(255.9f * tweak::fire_smoke::color_blue), Byte(alpha)};
            *cursor.size = xVec2{s * f32(r.xflip), s * f32(r.yflip)};
        }
        i++;
    }
    return count;
}
