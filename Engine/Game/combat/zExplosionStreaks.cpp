// Explosion streaks and sparks: emitters, pools kept in one contiguous run
// per texture group, flight and drawing.

#include "zExplosion.h"
#include "zExplosionLocal.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xFXHighDynamicRange.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xPTankPool.h"
#include "xRand.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <cmath>
#include <cstdio>

namespace zExplosion
{
namespace
{
constexpr u32 kOrderGroup = 0x484F424F; // 'HOBO'
constexpr f32 kPi = 3.14159265358979323846f;

// Holds only the type, not its settings: update_emitters looks the config up again on each update,
// so a changed config also affects emitters already running.
struct particle_emitter
{
    s32 type;
    xVec3 loc;
    // A whole number kept as a float. Particles that a full pool turned away still count here, so
    // they are not made up for later.
    f32 emitted; // particles emitted so far
    f32 life;    // seconds of emission left
    f32 delay;   // seconds before emission starts
};

streak_particle* streaks = nullptr;
u32 streaks_count = 0;
spark_particle* sparks = nullptr;
u32 sparks_count = 0;
particle_emitter streak_emitters[MAX_STREAK_EMITTERS];
u32 streak_emitters_count = 0;
particle_emitter spark_emitters[MAX_SPARK_EMITTERS];
u32 spark_emitters_count = 0;
// Set when emit_streaks first meets a config with zero life, so that the message is printed once
// and not on each emission.
bool zero_life_reported = false;

test_particle_settings test_streaks = {0.0f, 1.0f, 0.2f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, -9.8f, 1.0f, 2.0f, 1};
test_particle_settings test_sparks = {0.0f, 1.0f, 0.2f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, -9.8f, 1.0f, 2.0f, 1};
f32 test_streaks_emitted = 0.0f;
f32 test_sparks_emitted = 0.0f;

xVec3 random_direction()
{
    const f32 a = 2.0f * kPi * xurand();
    // An even spread of z together with an even angle covers the sphere evenly; two even angles
    // would crowd the poles. The fmax below keeps rounding from handing sqrt a negative number
    // when z is close to 1 or -1.
    const f32 z = 2.0f * xurand() - 1.0f;
    const f32 r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return xVec3{r * std::cos(a), r * std::sin(a), z};
}

// Shared by streaks and sparks. A full array, a missing texture group, or a rate or particle life
// that is not above zero is refused silently; the form !(x > 0) refuses NaN too. `life` belongs to
// the particles and is only checked, while `time` becomes the emitter's own life.
void spawn(particle_emitter* emitters, u32& count, u32 max, s32 type, const xVec3& loc, s32 group, f32 rate, f32 life,
           f32 delay, f32 time)
{
    if (count >= max || group < 0 || !(rate > 0.0f) || !(life > 0.0f))
    {
        return;
    }
    emitters[count++] = particle_emitter{type, loc, 0.0f, time, delay};
}

// Each frame the emitter catches up with rate x the emission time used so
// far (the frame's part in which it was alive), counted from its whole
// run rather than summed frame by frame, so that rounding never loses a
// particle: rate 200 for 0.2 s gives 40 whatever the frame length.
template <typename Emit>
void update_emitters(particle_emitter* emitters, u32& count, f32 dt, f32 (*rate_of)(const runtime_config&),
                     f32 (*time_of)(const runtime_config&), Emit emit)
{
    for (u32 i = 0; i < count;)
    {
        particle_emitter& e = emitters[i];
        e.delay -= dt;
        // A delay of 0 falls below zero on the first update, so emission starts at once. A delay
        // that lands on exactly 0 waits one more frame.
        if (e.delay >= 0.0f)
        {
            i++;
            continue;
        }
        e.life -= dt;
        const runtime_config* c = get_runtime_config(u32(e.type));
        if (c)
        {
            const f32 total = time_of(*c);
            // The last frame usually overshoots. With an emission time of 0.2 s and frames of 0.03
            // s, life stands at -0.01 after seven frames and `used` would be 0.21; the clamp holds
            // it at 0.2, so the emitter does not exceed its total.
            f32 used = total - e.life;
            used = used < 0.0f ? 0.0f : (used > total ? total : used);
            // The added 0.001 lets a product such as 39.9999 count as 40 instead of being floored
            // to 39.
            const f32 due = std::floor(rate_of(*c) * used + 1e-3f);
            const s32 n = due > e.emitted ? s32(due - e.emitted) : 0;
            if (n > 0)
            {
                emit(*c, e.loc, n);
                e.emitted += f32(n);
            }
        }
        // Tested after emitting, so the final frame still produces its particles. It is also
        // reached when the type has no config, which lets such an emitter expire.
        if (e.life <= 0.0f)
        {
            // The last emitter fills the gap, and i stays where it is so that this one is updated
            // in the same frame. Emitters therefore do not keep their order.
            e = emitters[--count];
            continue;
        }
        i++;
    }
}

bool in_view(const RwCamera* cam, const xVec3& c, f32 r)
{
    if (!cam)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

f32 inv_length(const xVec3& v)
{
    // Vectors shorter than about 0.003 give 0, so callers that scale by the result get a zero
    // vector instead of a division by zero.
    const f32 l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    return l2 < 0.00001f ? 0.0f : 1.0f / std::sqrt(l2);
}

// Where a test particle starts: above the first player, within `radius`
// (nearer the rim more often); false without a player.
bool test_start(const test_particle_settings& t, xVec3& out)
{
    const zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    const xVec3* p = player ? xEntGetPos(player) : nullptr;
    if (!p)
    {
        return false;
    }
    const f32 u = xurand();
    // The cube pushes starts outwards: u = 0.5 gives 1 - 0.125, or 0.875 of the radius, so half
    // the draws land in the outer eighth.
    const f32 d = t.radius * (1.0f - u * u * u);
    const xVec3 dir = random_direction();
    out = xVec3{p->x + d * dir.x, p->y + t.height_above_player + d * dir.y, p->z + d * dir.z};
    return true;
}

// The type's texture group of a test emitter, -1 for none.
s32 test_group(const test_particle_settings& t, bool streak)
{
    const u32 n = configs_size();
    if (n == 0)
    {
        return -1;
    }
    // The setting counts from 1, so 1 means config 0. Zero or a number past the last config picks
    // a random one, which the whole batch of that frame then shares.
    s32 type = t.type - 1;
    if (type < 0 || u32(type) >= n)
    {
        type = s32(xrand_GenRandInt32() % n);
    }
    const runtime_config* c = get_runtime_config(u32(type));
    return c ? (streak ? c->streak_group_index : c->spark_group_index) : -1;
}

// The whole part of the carried count, cut to the room left; what is
// emitted leaves the count.
s32 test_due(f32& emitted, const test_particle_settings& t, f32 dt, u32 room)
{
    if (!(t.rate > 0.0f))
    {
        emitted = 0.0f;
        return 0;
    }
    // With 0.4 carried over, a rate of 50 and dt 0.03 the count becomes 1.9: one particle is due
    // and 0.9 stays for the next frame. The limit of 1000000 keeps the conversion to s32 in range.
    // Particles cut for lack of room are dropped, because the subtraction uses the uncut n.
    emitted += t.rate * dt;
    s32 n = emitted < 1e6f ? s32(emitted) : 1000000;
    emitted -= f32(n);
    return n > s32(room) ? s32(room) : n;
}
} // namespace

// Only creates the test particles; update_streaks and update_sparks then move and free them like
// the others. Each half looks up its group once and ends its batch at the first failed start or
// allocation.
void update_test_particles(f32 dt)
{
    s32 n = test_due(test_streaks_emitted, test_streaks, dt, MAX_STREAKS - streaks_count);
    const s32 streak_group = n > 0 ? test_group(test_streaks, true) : -1;
    for (s32 i = 0; i < n && streak_group >= 0; i++)
    {
        xVec3 at;
        if (!test_start(test_streaks, at))
        {
            break;
        }
        streak_particle* p = alloc_streak(streak_group);
        if (!p)
        {
            break;
        }
        // This substitute serves only the fade rate, so that a life of 0 does not divide by zero.
        // The particle keeps the life as set, and one with life 0 is freed at its next update.
        const f32 life = test_streaks.life > 0.0f ? test_streaks.life : 1.0f;
        p->width = test_streaks.width;
        p->life = test_streaks.life;
        p->length = 0.0f;
        p->length_max = test_streaks.length;
        p->length_vel = test_streaks.vel;
        p->alpha = test_streaks.alpha;
        p->alpha_vel = -test_streaks.alpha / life;
        p->gravity = test_streaks.gravity;
        p->loc = at;
        const xVec3 d = random_direction();
        p->vel = xVec3{d.x * test_streaks.vel, d.y * test_streaks.vel, d.z * test_streaks.vel};
    }
    n = test_due(test_sparks_emitted, test_sparks, dt, MAX_SPARKS - sparks_count);
    const s32 spark_group = n > 0 ? test_group(test_sparks, false) : -1;
    for (s32 i = 0; i < n && spark_group >= 0; i++)
    {
        xVec3 at;
        if (!test_start(test_sparks, at))
        {
            break;
        }
        spark_particle* p = alloc_spark(spark_group);
        if (!p)
        {
            break;
        }
        const f32 life = test_sparks.life > 0.0f ? test_sparks.life : 1.0f;
        p->scale = test_sparks.scale;
        p->life = test_sparks.life;
        p->alpha = test_sparks.alpha;
        p->alpha_vel = -test_sparks.alpha / life;
        p->gravity = test_sparks.gravity;
        p->loc = at;
        const xVec3 d = random_direction();
        const f32 speed = test_sparks.vel_min + (test_sparks.vel_max - test_sparks.vel_min) * xurand();
        p->vel = xVec3{d.x * speed, d.y * speed, d.z * speed};
    }
}

// Does something only in X_DEBUG builds. The menu is given pointers to the same settings that
// update_test_particles reads.
void particles_debug_init(const char** type_labels, u32 labels_size)
{
#ifdef X_DEBUG
    struct entry
    {
        const char* name;
        f32* v;
        f32 lo, hi;
    };
    const entry entries[] = {
        {"test_streaks::rate", &test_streaks.rate, 0.0f, 100000.0f},
        {"test_streaks::life", &test_streaks.life, 0.0f, 100000.0f},
        {"test_streaks::width", &test_streaks.width, 0.0f, 100000.0f},
        {"test_streaks::length", &test_streaks.length, 0.0f, 100000.0f},
        {"test_streaks::vel", &test_streaks.vel, 0.0f, 100000.0f},
        {"test_streaks::radius", &test_streaks.radius, 0.0f, 100000.0f},
        {"test_streaks::gravity", &test_streaks.gravity, -100000.0f, 100000.0f},
        {"test_streaks::alpha", &test_streaks.alpha, 0.0f, 100000.0f},
        {"test_streaks::height_above_player", &test_streaks.height_above_player, -100000.0f, 100000.0f},
        {"test_sparks::rate", &test_sparks.rate, 0.0f, 100000.0f},
        {"test_sparks::life", &test_sparks.life, 0.0f, 100000.0f},
        {"test_sparks::scale", &test_sparks.scale, 0.0f, 100000.0f},
        {"test_sparks::vel_min", &test_sparks.vel_min, 0.0f, 100000.0f},
        {"test_sparks::vel_max", &test_sparks.vel_max, 0.0f, 100000.0f},
        {"test_sparks::radius", &test_sparks.radius, 0.0f, 100000.0f},
        {"test_sparks::gravity", &test_sparks.gravity, -100000.0f, 100000.0f},
        {"test_sparks::alpha", &test_sparks.alpha, 0.0f, 100000.0f},
        {"test_sparks::height_above_player", &test_sparks.height_above_player, -100000.0f, 100000.0f},
    };
    char name[128];
    for (const entry& e : entries)
    {
        std::snprintf(name, sizeof(name), "FX|Explosion|\x01Globals|%s", e.name);
        xDebugAddTweak(name, e.v, e.lo, e.hi, nullptr, nullptr, DTF_BUFFER);
    }
    // Read-only, because the update and draw loops run up to these counts and an edit would make
    // them visit slots that hold no particle.
    xDebugAddTweak("FX|Explosion|\x01Globals|\x01Stats|streaks_used", &streaks_count, 0u, MAX_STREAKS, nullptr, nullptr,
                   DTF_READ_ONLY);
    xDebugAddTweak("FX|Explosion|\x01Globals|\x01Stats|sparks_used", &sparks_count, 0u, MAX_SPARKS, nullptr, nullptr,
                   DTF_READ_ONLY);
    if (type_labels != nullptr)
    {
        xDebugAddSelectTweak("FX|Explosion|\x01Globals|test_streaks|type", &test_streaks.type, type_labels, nullptr,
                             labels_size, nullptr, nullptr, 0);
        xDebugAddSelectTweak("FX|Explosion|\x01Globals|test_sparks|type", &test_sparks.type, type_labels, nullptr,
                             labels_size, nullptr, nullptr, 0);
    }
#else
    (void)type_labels;
    (void)labels_size;
#endif
}

test_particle_settings& get_test_streaks()
{
    return test_streaks;
}

test_particle_settings& get_test_sparks()
{
    return test_sparks;
}

void particles_scene_enter()
{
    streaks = static_cast<streak_particle*>(xMemAlloc(gActiveHeap, MAX_STREAKS * u32(sizeof(streak_particle)), 0,
                                                      eMemMgrTag_Explosion, 0, "zExplosionStreaks.cpp",
                                                      "particles_scene_enter", __LINE__));
    sparks = static_cast<spark_particle*>(xMemAlloc(gActiveHeap, MAX_SPARKS * u32(sizeof(spark_particle)), 0,
                                                    eMemMgrTag_Explosion, 0, "zExplosionStreaks.cpp",
                                                    "particles_scene_enter", __LINE__));
    particles_reset();
}

// The counts must go to 0 together with the pointers: the update loops index the arrays by count
// alone and do not test for null.
void particles_scene_exit()
{
    streaks = nullptr;
    sparks = nullptr;
    streaks_count = sparks_count = streak_emitters_count = spark_emitters_count = 0;
}

void particles_reset()
{
    streak_emitters_count = spark_emitters_count = 0;
    streaks_count = sparks_count = 0; // the groups' runs are emptied with them
}

// An unknown type is ignored. Nothing is emitted yet; that begins in update_streak_emitters once
// the delay has passed.
void spawn_streak_emitter(s32 type, const xVec3& loc)
{
    const runtime_config* c = get_runtime_config(u32(type));
    if (c)
    {
        spawn(streak_emitters, streak_emitters_count, MAX_STREAK_EMITTERS, type, loc, c->streak_group_index,
              c->streak.rate, c->streak.life, c->streak.emit_delay, c->streak.emit_time);
    }
}

void spawn_spark_emitter(s32 type, const xVec3& loc)
{
    const runtime_config* c = get_runtime_config(u32(type));
    if (c)
    {
        spawn(spark_emitters, spark_emitters_count, MAX_SPARK_EMITTERS, type, loc, c->spark_group_index, c->spark.rate,
              c->spark.life, c->spark.emit_delay, c->spark.emit_time);
    }
}

void emit_streaks(const runtime_config& cfg, const xVec3& loc, s32 n)
{
    if (n > s32(MAX_STREAKS - streaks_count))
    {
        n = s32(MAX_STREAKS - streaks_count);
    }
    if (cfg.streak_group_index < 0 || n <= 0)
    {
        return;
    }
    // spawn refuses a config without a positive life, so this catches direct calls and configs
    // changed while an emitter runs. Zero life is reported, negative life is not; neither gives a
    // usable fade rate below.
    if (!(cfg.streak.life > 0.0f))
    {
        if (cfg.streak.life == 0.0f && !zero_life_reported)
        {
            zero_life_reported = true;
            xprintf("Streak in asset 0x%x has zero life.\n", cfg.id);
        }
        return;
    }
    // Brings alpha to zero just as life ends: alpha 0.8 over 0.4 s gives -2 per second.
    const f32 alpha_vel = -cfg.streak.alpha / cfg.streak.life;
    for (s32 i = 0; i < n; i++)
    {
        streak_particle* p = alloc_streak(cfg.streak_group_index);
        if (!p)
        {
            return;
        }
        p->width = cfg.streak.width;
        p->life = cfg.streak.life;
        p->length = 0.0f;
        p->length_max = cfg.streak.length;
        // The streak grows at its launch speed, so its tail at first stays near the starting
        // point. With vel 10 and length 2 it is fully drawn out after 0.2 s, and from then on the
        // tail follows.
        p->length_vel = cfg.streak.vel;
        p->alpha = cfg.streak.alpha;
        p->alpha_vel = alpha_vel;
        p->gravity = cfg.streak.gravity;
        const xVec3 d = random_direction();
        // The start is shifted along the direction of flight, so streaks move away from the centre
        // and do not cross it. The distance is even along the radius, which makes starts denser
        // near the centre.
        const f32 off = cfg.streak.radius > 0.0f ? cfg.streak.radius * xurand() : 0.0f;
        p->loc = xVec3{loc.x + off * d.x, loc.y + off * d.y, loc.z + off * d.z};
        p->vel = xVec3{d.x * cfg.streak.vel, d.y * cfg.streak.vel, d.z * cfg.streak.vel};
    }
}

void emit_sparks(const runtime_config& cfg, const xVec3& loc, s32 n)
{
    if (n > s32(MAX_SPARKS - sparks_count))
    {
        n = s32(MAX_SPARKS - sparks_count);
    }
    if (cfg.spark_group_index < 0 || n <= 0 || !(cfg.spark.life > 0.0f))
    {
        return;
    }
    const f32 alpha_vel = -cfg.spark.alpha / cfg.spark.life;
    for (s32 i = 0; i < n; i++)
    {
        spark_particle* p = alloc_spark(cfg.spark_group_index);
        if (!p)
        {
            return;
        }
        p->scale = cfg.spark.scale;
        p->life = cfg.spark.life;
        p->alpha = cfg.spark.alpha;
        p->alpha_vel = alpha_vel;
        p->gravity = cfg.spark.gravity;
        const xVec3 d = random_direction();
        const f32 off = cfg.spark.radius > 0.0f ? cfg.spark.radius * xurand() : 0.0f;
        p->loc = xVec3{loc.x + off * d.x, loc.y + off * d.y, loc.z + off * d.z};
        // Each spark draws its own speed: vel_min 4 and vel_max 8 with a draw of 0.25 give 5.
        const f32 speed = cfg.spark.vel_min + (cfg.spark.vel_max - cfg.spark.vel_min) * xurand();
        p->vel = xVec3{d.x * speed, d.y * speed, d.z * speed};
    }
}

void update_streak_emitters(f32 dt)
{
    // Lambdas without captures convert to the plain function pointers that update_emitters takes,
    // so streaks and sparks share one loop and differ only in the config fields they read.
    update_emitters(
        streak_emitters, streak_emitters_count, dt, [](const runtime_config& c) { return c.streak.rate; },
        [](const runtime_config& c) { return c.streak.emit_time; },
        [](const runtime_config& c, const xVec3& loc, s32 n) { emit_streaks(c, loc, n); });
}

void update_spark_emitters(f32 dt)
{
    update_emitters(
        spark_emitters, spark_emitters_count, dt, [](const runtime_config& c) { return c.spark.rate; },
        [](const runtime_config& c) { return c.spark.emit_time; },
        [](const runtime_config& c, const xVec3& loc, s32 n) { emit_sparks(c, loc, n); });
}

void update_streaks(f32 dt)
{
    for (u32 i = 0; i < streaks_count;)
    {
        streak_particle& p = streaks[i];
        p.life -= dt;
        if (p.life <= 0.0f)
        {
            // i is not advanced, so whatever particle the call leaves in this slot is updated in
            // the same frame. The loop relies on free_streak to lower streaks_count, and p must
            // not be used afterwards.
            free_streak(&p);
            continue;
        }
        // Velocity changes before position, so gravity counts from this frame on: from rest,
        // gravity -10 and dt 0.1 give a speed of -1 and a move of -0.1.
        p.vel.y += p.gravity * dt;
        p.loc = xVec3{p.loc.x + p.vel.x * dt, p.loc.y + p.vel.y * dt, p.loc.z + p.vel.z * dt};
        p.alpha += p.alpha_vel * dt;
        p.length = std::fmin(p.length + p.length_vel * dt, p.length_max);
        i++;
    }
}

void update_sparks(f32 dt)
{
    for (u32 i = 0; i < sparks_count;)
    {
        spark_particle& p = sparks[i];
        p.life -= dt;
        if (p.life <= 0.0f)
        {
            free_spark(&p);
            continue;
        }
        p.vel.y += p.gravity * dt;
        p.loc = xVec3{p.loc.x + p.vel.x * dt, p.loc.y + p.vel.y * dt, p.loc.z + p.vel.z * dt};
        p.alpha += p.alpha_vel * dt;
        i++;
    }
}

void ptank_render_streaks(const RwCamera* cam)
{
    const particle_group* groups = local_streak_groups();
    if (streaks_count == 0 || !groups)
    {
        return;
    }
    xVec3 at{0, 0, 1};
    if (cam)
    {
        if (RwFrame* f = RwCameraGetFrame(cam))
        {
            const RwMatrix* m = RwFrameGetMatrix(f);
            at = xVec3{m->at.x, m->at.y, m->at.z};
        }
    }
    ptank_pool__color_mat pool{};
    pool.rs = ptank_pool::render_state{nullptr, rwBLENDONE, rwBLENDONE, 0xC};
    pool.order_group = kOrderGroup;
    pool.order_index = 5;
    // One pass per texture group: the texture is set before the reset, and the flush comes before
    // the next group changes it.
    for (u32 g = 0; g < streak_groups_used(); g++)
    {
        if (groups[g].size == 0)
        {
            continue;
        }
        pool.rs.texture = groups[g].texture;
        pool.reset();
        // The second limit keeps the loop among the living particles even if a group's start and
        // size reach further.
        for (u32 i = groups[g].start; i < u32(groups[g].start + groups[g].size) && i < streaks_count; i++)
        {
            const streak_particle& p = streaks[i];
            if (!in_view(cam, p.loc, p.width))
            {
                continue;
            }
            pool.next();
            if (!pool.valid())
            {
                break;
            }
            const xVec3& v = p.vel;
            const f32 iv = inv_length(v);
            // The cross product of velocity and view direction lies across both, so the card turns
            // about its line of flight to face the camera. For a streak flying straight along the
            // view it is zero, and the card collapses to no width.
            const xVec3 side{v.y * at.z - v.z * at.y, v.z * at.x - v.x * at.z, v.x * at.y - v.y * at.x};
            const f32 is = inv_length(side);
            xMat4x3& m = *pool.mat;
            m = xMat4x3{};
            // These factors make `right` exactly width long and `up` exactly length long, whatever
            // the speed.
            const f32 sw = p.width * is, sl = p.length * iv;
            m.right = xVec3{side.x * sw, side.y * sw, side.z * sw};
            m.up = xVec3{v.x * sl, v.y * sl, v.z * sl};
            m.at = at;
            // Places the card's origin half a length behind the particle, against its flight.
            m.pos = xVec3{p.loc.x - m.up.x * 0.5f, p.loc.y - m.up.y * 0.5f, p.loc.z - m.up.z * 0.5f};
            // Alpha 0.5 gives 127, and values just below 1 give 255. Both blend factors are one,
            // so alpha does not dim the card; the fade has to go into the colour channels.
            const u8 a = p.alpha >= 1.0f ? 255 : (p.alpha <= 0.0f ? 0 : u8(255.9f * p.alpha));
            *pool.color = xColor_tag{a, a, a, a};
        }
        pool.flush();
    }
}

void ptank_render_sparks(const RwCamera* cam)
{
    const particle_group* groups = local_spark_groups();
    if (sparks_count == 0 || !groups)
    {
        return;
    }
    const s32 bg = xFXHighDynamicRangeGetBackgroundGlow();
    ptank_pool__pos_color_size pool{};
    pool.rs = ptank_pool::render_state{nullptr, rwBLENDONE, rwBLENDONE, 0xC};
    pool.order_group = kOrderGroup;
    pool.order_index = 8;
    for (u32 g = 0; g < spark_groups_used(); g++)
    {
        if (groups[g].size == 0)
        {
            continue;
        }
        pool.rs.texture = groups[g].texture;
        pool.reset();
        for (u32 i = groups[g].start; i < u32(groups[g].start + groups[g].size) && i < sparks_count; i++)
        {
            const spark_particle& p = sparks[i];
            if (!in_view(cam, p.loc, p.scale))
            {
                continue;
            }
            pool.next();
            if (!pool.valid())
            {
                break;
            }
            *pool.pos = p.loc;
            *pool.size = xVec2{p.scale, p.scale};
            // Rounds to the nearest step, so 0.5 gives 128. The colour's own alpha takes the
            // larger of this and the background glow, capped at 255: a = 40 with a glow of 64
            // stores 64.
            const u8 a = p.alpha >= 1.0f ? 255 : (p.alpha <= 0.0f ? 0 : u8(255.0f * p.alpha + 0.5f));
            *pool.color = xColor_tag{a, a, a, u8(a > bg ? a : (bg > 255 ? 255 : bg))};
        }
        pool.flush();
    }
}

streak_particle* alloc_streak(s32 group)
{
    return grouped_alloc(streaks, streaks_count, MAX_STREAKS, local_streak_groups(), streak_groups_used(), group);
}

// p must point to a living streak of this pool; update_streaks calls this when life runs out.
void free_streak(streak_particle* p)
{
    grouped_free(streaks, streaks_count, local_streak_groups(), streak_groups_used(), p);
}

spark_particle* alloc_spark(s32 group)
{
    return grouped_alloc(sparks, sparks_count, MAX_SPARKS, local_spark_groups(), spark_groups_used(), group);
}

void free_spark(spark_particle* p)
{
    grouped_free(sparks, sparks_count, local_spark_groups(), spark_groups_used(), p);
}

u32 streaks_used()
{
    return streaks_count;
}

u32 sparks_used()
{
    return sparks_count;
}

streak_particle* get_streaks()
{
    return streaks;
}

u32 streak_emitters_used()
{
    return streak_emitters_count;
}
} // namespace zExplosion
