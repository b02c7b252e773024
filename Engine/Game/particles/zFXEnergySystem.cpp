/*
 * Runs an effect in which points and streaks close in on a place while a master particle there
 * grows as they arrive. setup() picks a configuration and, on a scene's first call, registers two
 * batch systems; start() resets the instance and spawns its master; emit() stores where the effect
 * is and spawns new points and streaks. After that the two static update functions move and draw
 * the records of all instances together. Each record holds a handle back to its instance, whose
 * place, master size and configuration are read afresh at every update.
 */
#include "zFXEnergySystem.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"

#include <cmath>

using zFXKit::Add;
using zFXKit::Dot;
using zFXKit::Rand01;
using zFXKit::Scale;
using zFXKit::Sub;

namespace
{
constexpr f32 kPi = 3.14159265f;
// Records name their instance by a handle from this table, not by pointer. A handle of 0 means
// none was given, and one that resolves to null makes the update functions drop the record.
zFXKit::HandleTable<energy_system, 32> sInstances;

energy_system::config Defaults()
{
    energy_system::config c{};
    c.master_color_r = 255;
    c.master_color_g = 219;
    c.master_color_b = 255;
    c.color_r = 255;
    c.color_g = 219;
    c.color_b = 255;
    c.glow = 1.0f;
    c.min_normal_offset = -2.0f;
    c.max_normal_offset = 2.0f;
    c.master_size_grow = 0.008f;
    // With both ends equal the ring has a fixed radius of 1.5; the random part of the radius comes
    // out as 0.
    c.start_distance_min = c.start_distance_max = 1.5f;
    c.min_distance = 0.1f;
    c.alpha_delta = 0.0f;
    c.master_lifetime = 1.0f;
    c.master_flash_size = 1.0f;
    c.master_flash_speed = 20.0f;
    // These two lists fill the nested structs by position, so their order must follow the
    // declarations: for points the sizes 0.15 and 0.1 come first, then approach speed 6, slowing
    // 5, minimum speed 1.5 and 80 points a second. A field inserted in the header shifts every
    // value after it.
    c.points = {0.15f, 0.1f, 6.0f, 5.0f, 1.5f, 80.0f, 1.5f, 1.5f, 0.0f, 0.0f, 0.0f};
    c.streaks = {0.3f, 0.15f, 70.0f, 5.0f, 1.0f};
    return c;
}

xParticleBatchSystem Description(ptank_group_type layout, RwTexture* tex, bool additive, xParticleBatchUpdate update,
                                 energy_system* context)
{
    xParticleBatchSystem d{};
    d.pool_type = layout;
    d.rs.texture = tex;
    // Additive sums the sprite onto the picture with both factors at one, so alpha does not weigh
    // the colour; otherwise the sprite is mixed in by its alpha.
    d.rs.src_blend = additive ? rwBLENDONE : rwBLENDSRCALPHA;
    d.rs.dst_blend = additive ? rwBLENDONE : rwBLENDINVSRCALPHA;
    d.rs.flags = ptank_pool::FLAG_BRIGHT;
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = 0;
    d.stride = int(sizeof(energy_system::particle));
    d.update = update;
    // Both update functions leave this argument unused, because one batch holds records of several
    // instances; they find the owner through the handle in each record.
    d.context = context;
    return d;
}

// A ring point round `centre` at a random angle, radius and offset along
// the normal; `swap` exchanges the roles of cos and sin (the streaks').
xVec3 RingPoint(const xVec3& centre, const xMat3x3& mat, const energy_system::config& c, bool swap)
{
    const f32 angle = 2.0f * kPi * Rand01();
    const f32 ca = std::cos(angle), sa = std::sin(angle);
    const xVec3 dir =
        swap ? Add(Scale(mat.right, sa), Scale(mat.up, ca)) : Add(Scale(mat.right, ca), Scale(mat.up, sa));
    const f32 radius = c.start_distance_min + (c.start_distance_max - c.start_distance_min) * Rand01();
    // The offset along the normal turns the ring into a tube. With the defaults it runs from -2 to
    // 2, so a random number of 0.75 puts the point 1 unit along mat.at.
    const f32 offset = c.min_normal_offset + (c.max_normal_offset - c.min_normal_offset) * Rand01();
    return Add(Add(centre, Scale(dir, radius)), Scale(mat.at, offset));
}

u8 Channel(f32 v)
{
    // The limits are tested before the cast because converting a float outside a u8's range is
    // undefined in C++. Values in between are cut, not rounded: 254.9 gives 254.
    return v <= 0.0f ? u8(0) : (v >= 255.0f ? u8(255) : u8(v));
}
} // namespace

energy_system::config energy_system::default_config = Defaults();
// Starts true, so the first setup() registers the systems even if scene_setup() has not run.
bool energy_system::need_setup = true;
int energy_system::point_system_id = -1;
int energy_system::streak_system_id = -1;

void energy_system::scene_setup()
{
    need_setup = true;
}

void energy_system::setup(config* new_config, bool additive)
{
    // The pointer is kept, not a copy, so later edits to the configuration reach particles already
    // in flight.
    use_config = new_config != nullptr ? new_config : &default_config;
    if (need_setup)
    {
        need_setup = false;
        // Edits made to the shared defaults are lost here, at the first setup() after each
        // scene_setup(). The instance table is emptied too, before start() or emit() asks it for a
        // handle in the new scene.
        default_config = Defaults();
        sInstances.clear();
        RwTexture* tex = zFXKit::TextureByName("energy");
#ifdef X_DEBUG
        static bool reported = false;
        if (tex == nullptr && !reported)
        {
            reported = true; // once, as the glints' missing texture
            DBprintf(DBML_VALID, "energy: texture != 0\n");
        }
#endif
        point_system_id = xParticleBatchAddSystem(Description(PGT_POS_COLOR_SIZE, tex, additive, point_update, this),
                                                  "zFXEnergySystem:points", 0);
        streak_system_id = xParticleBatchAddSystem(
            Description(PGT_POS_COLOR_SIZE_ROT, zFXKit::TextureByName("energy_streak"), additive, streak_update, this),
            "zFXEnergySystem:streaks", 0);
    }
    // Nothing is emitted until start() sets enabled again.
    enabled = false;
    kill = false;
}

void energy_system::start()
{
    emit_remaining_points = 0.0f;
    emit_remaining_streaks = 0.0f;
    master_size = 0.0f;
    master_alpha = 1.0f;
    kill = false;
    // The master is a single record in the points batch. Without a system, a handle or a free
    // record it is left out, yet the effect is still enabled and points and streaks can flow.
    const u32 handle = sInstances.handle(this);
    unsigned char* mem = nullptr;
    if (point_system_id >= 0 && handle != 0 && xParticleBatchEmit(point_system_id, 1, &mem) == 1)
    {
        particle& m = *reinterpret_cast<particle*>(mem);
        m.position = position;
        m.size = 0.0f;
        // The speed doubles as the tag that marks the master. Ordinary points have their speed
        // held at min_speed or more, so a min_speed of 0 or above keeps them from ever matching
        // -1.
        m.speed = MASTER;
        m.a = 1.0f;
        // For the master this field counts down the seconds left; for a point it holds the swirl
        // strength.
        m.rot_multiplier_or_lifetime = cfg().master_lifetime;
        m.system = handle;
    }
    enabled = true;
}

void energy_system::emit(const xVec3& pos, const xMat3x3& mat, f32 dt, xVec3* new_target)
{
    if (!enabled)
    {
        return;
    }
    // The update functions read these three at every step, so particles in flight follow the
    // latest call. Once end() has run, the early return above leaves them at their last values.
    position = pos;
    normal = mat.at;
    target = new_target != nullptr ? *new_target : pos;
    const u32 handle = sInstances.handle(this);
    if (handle == 0)
    {
        return;
    }
    const config& c = cfg();

    // Points.
    const auto& pts = c.points;
    if (point_system_id >= 0 && pts.point_emit_rate > 0.0f)
    {
        // Time until the next whole particle falls due, so it must be worked out before the carry
        // changes. With a carry of 0.25 and 80 points a second it is 0.75 / 80, about 0.0094 s.
        f32 time_passed = (1.0f - emit_remaining_points) / pts.point_emit_rate;
        emit_remaining_points += xParticleBatchRequest(point_system_id, pts.point_emit_rate * dt, 0);
        // Whole particles are spawned now and the fraction waits for the next frame. If the
        // request returns 1.33 on top of a carry of 0.25, the sum 1.58 spawns one point and
        // carries 0.58.
        int n = int(emit_remaining_points);
        emit_remaining_points -= f32(n);
        while (n > 0)
        {
            unsigned char* mem = nullptr;
            // One call may hand out fewer records than asked for, so the loop asks again for the
            // rest. When none come it must stop, as n would no longer shrink, and the carry is
            // dropped.
            const int k = xParticleBatchEmit(point_system_id, n, &mem);
            if (k == 0)
            {
                emit_remaining_points = 0.0f;
                break;
            }
            particle* p = reinterpret_cast<particle*>(mem);
            for (int i = 0; i < k; i++)
            {
                particle& r = p[i];
                r.position = RingPoint(position, mat, c, false);
                const f32 speed = pts.approach_speed - pts.speed_slow * time_passed;
                r.speed = speed > pts.min_speed ? speed : pts.min_speed;
                r.size = pts.min_size + (pts.max_size - pts.min_size) * Rand01();
                f32 rot = pts.rotation_multiplier_min +
                          (pts.rotation_multiplier_max - pts.rotation_multiplier_min) * Rand01();
                // Keeps the swirl from being too weak while preserving its direction: with a
                // minimum of 0.5, -0.2 becomes -0.5. Exactly 0 takes the positive side.
                if (std::fabs(rot) < pts.min_rotation_mag)
                {
                    rot = rot < 0.0f ? -pts.min_rotation_mag : pts.min_rotation_mag;
                }
                r.rot_multiplier_or_lifetime = rot;
                r.a = c.glow;
                r.system = handle;
                time_passed += 1.0f / pts.point_emit_rate;
            }
            n -= k;
        }
    }

    // Streaks.
    const auto& stk = c.streaks;
    if (streak_system_id >= 0 && stk.streak_emit_rate != 0.0f)
    {
        // Same carry scheme as for the points, with a carry of its own, so the two rates do not
        // disturb each other.
        f32 time_passed = (1.0f - emit_remaining_streaks) / stk.streak_emit_rate;
        emit_remaining_streaks += xParticleBatchRequest(streak_system_id, stk.streak_emit_rate * dt, 0);
        int n = int(emit_remaining_streaks);
        emit_remaining_streaks -= f32(n);
        while (n > 0)
        {
            unsigned char* mem = nullptr;
            const int k = xParticleBatchEmit(streak_system_id, n, &mem);
            if (k == 0)
            {
                emit_remaining_streaks = 0.0f;
                break;
            }
            particle* p = reinterpret_cast<particle*>(mem);
            for (int i = 0; i < k; i++)
            {
                particle& r = p[i];
                r.position = RingPoint(position, mat, c, true);
                r.speed = stk.streak_speed + stk.speed_delta * time_passed;
                // Serves only as the size for the view test in streak_update; the drawn width and
                // length come from the configuration.
                r.size = stk.streak_length;
                r.rot_multiplier_or_lifetime = 0.0f;
                r.a = c.glow;
                r.system = handle;
                time_passed += 1.0f / stk.streak_emit_rate;
            }
            n -= k;
        }
    }
}

// Moves and draws the points and masters, and returns how many records stay alive. A dead record
// is overwritten by the last one and the index stays put, so the record moved in is handled next;
// the order of records is therefore not kept.
int energy_system::point_update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        energy_system* sys = sInstances.resolve(r.system);
        if (sys == nullptr)
        {
            count--;
            r = p[count];
            continue;
        }
        const config& c = sys->cfg();
        const auto& pts = c.points;
        bool draw = true;
        // An exact float comparison works here because -1 is stored as is and this branch leaves
        // before the speed is changed.
        if (r.speed == MASTER)
        {
            f32& left = r.rot_multiplier_or_lifetime;
            left -= dt;
            if (left < 0.0f)
            {
                // After its lifetime the master swells until it reaches the flash size, and only
                // then goes. With the defaults and a step of 1/60 s, a size of 0.2 grows by 0.33 a
                // step to 0.53, 0.87 and 1.2, and the next update removes it. hide() also takes
                // effect only at this moment, since kill is read nowhere else.
                if (sys->master_size >= c.master_flash_size)
                {
                    if (sys->kill)
                    {
                        sys->kill = false;
                        return 0; // the hidden effect takes every point with it
                    }
                    count--;
                    r = p[count];
                    continue;
                }
                sys->master_size += c.master_flash_speed * dt;
            }
            // Taken from the instance at each update, so the master follows a moving target and
            // shows what set_master_size(), set_master_alpha() and arrivals have changed.
            r.position = sys->target;
            r.size = sys->master_size;
            r.a = sys->master_alpha;
            cursor.next();
            if (!cursor.valid())
            {
                // No room to draw: record i and those behind it are left out of the returned
                // count.
                return i;
            }
            // Falls from 1 to 0 over the lifetime, blending from the points' colour to the
            // master's: at 0.25, a red of 100 heading for 200 gives 175. During the flash it drops
            // below 0 and the blend overshoots, which Channel clamps.
            const f32 u = c.master_lifetime != 0.0f ? left / c.master_lifetime : 0.0f;
            *cursor.pos = r.position;
            *cursor.size = xVec2{r.size, r.size};
            *cursor.color =
                xColor_tag{Channel(f32(c.master_color_r) * (1.0f - u) + f32(c.color_r) * u),
                           Channel(f32(c.master_color_g) * (1.0f - u) + f32(c.color_g) * u),
                           Channel(f32(c.master_color_b) * (1.0f - u) + f32(c.color_b) * u), Channel(255.0f * r.a)};
            i++;
            continue;
        }
        r.a += c.alpha_delta * dt;
        f32& rot = r.rot_multiplier_or_lifetime;
        const f32 slow = pts.rot_slow * dt;
        // Moves the swirl towards 0 and stops there instead of changing sign: with a step of 0.2,
        // 1 becomes 0.8 and 0.1 becomes 0.
        rot = rot > 0.0f ? (rot > slow ? rot - slow : 0.0f) : (rot < -slow ? rot + slow : 0.0f);
        const f32 speed = r.speed - pts.speed_slow * dt;
        r.speed = speed > pts.min_speed ? speed : pts.min_speed;
        const xVec3 v = Sub(r.position, sys->target);
        const f32 L = zFXKit::Length(v);
        const f32 along = std::fabs(Dot(sys->normal, v));
        const f32 m = L - r.speed * dt;
        // The first test measures distance along the normal alone, so a point counts as arrived
        // once it is near the target's plane, however far out it is. Points that have faded out
        // feed the master as well. Passing the last test means L is above 0, given a speed and dt
        // that are not negative, so the division by L below is defined.
        if (along <= c.min_distance || r.a < 0.0f || !(m > 0.0f))
        {
            sys->master_size += c.master_size_grow; // arrived
            count--;
            r = p[count];
            continue;
        }
        const f32 divide = L > pts.min_length_divide ? L : pts.min_length_divide;
        // A sideways step at right angles to both the normal and the line to the target. For a
        // point 2 units out in the plane, a swirl of 1.5 and a dt of 0.02 move it 2 * 0.03 / 2 =
        // 0.03; min_length_divide limits the step close in.
        const xVec3 swirl = Scale(zFXKit::Cross(sys->normal, v), rot * dt / divide);
        r.position = Add(Add(sys->target, Scale(v, m / L)), swirl);
        draw = zFXKit::InView(cam, r.position, r.size);
        if (draw)
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            *cursor.pos = r.position;
            *cursor.size = xVec2{r.size, r.size};
            *cursor.color = xColor_tag{c.color_r, c.color_g, c.color_b, Channel(255.0f * r.a)};
        }
        i++;
    }
    return count;
}

namespace
{
// A point in the screen camera's view space, divided by its depth.
bool ViewProject(RwCamera* cam, const xVec3& w, f32& x, f32& y)
{
    // Without a camera or view matrix the world x and y stand in for the projection, so the caller
    // still gets an angle.
    const RwMatrix* m = cam != nullptr ? RwCameraGetViewMatrix(cam) : nullptr;
    if (m == nullptr)
    {
        x = w.x;
        y = w.y;
        return true;
    }
    const f32 vx = w.x * m->right.x + w.y * m->up.x + w.z * m->at.x + m->pos.x;
    const f32 vy = w.x * m->right.y + w.y * m->up.y + w.z * m->at.y + m->pos.y;
    const f32 vz = w.x * m->right.z + w.y * m->up.z + w.z * m->at.z + m->pos.z;
    // A point level with the camera has no usable projection; x and y are then left unset, so the
    // caller must test the result first.
    if (std::fabs(vz) < 1e-6f)
    {
        return false;
    }
    x = vx / vz;
    y = vy / vz;
    return true;
}
} // namespace

// Works like point_update, but streaks head for the instance's position, not its target, and
// arrive by full distance.
int energy_system::streak_update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot&>(pool);
    RwCamera* cam = zFXKit::ScreenCamera();
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        energy_system* sys = sInstances.resolve(r.system);
        if (sys == nullptr)
        {
            count--;
            r = p[count];
            continue;
        }
        const config& c = sys->cfg();
        const auto& stk = c.streaks;
        r.speed += stk.speed_delta * dt;
        const xVec3 v = Sub(r.position, sys->position);
        const f32 L = zFXKit::Length(v);
        if (L <= c.min_distance)
        {
            sys->master_size += c.master_size_grow; // arrived
            count--;
            r = p[count];
            continue;
        }
        f32 rotation = 0.0f;
        f32 sx, sy, cx, cy;
        if (ViewProject(cam, r.position, sx, sy) && ViewProject(cam, sys->position, cx, cy))
        {
            // Angle on screen from the centre to the streak, plus a quarter turn because the
            // sprite's length lies along its second axis. atan2 gives at most pi, so the sum can
            // only leave the range at the top: pi becomes 1.5 pi and wraps to -0.5 pi.
            rotation = std::atan2(sy - cy, sx - cx) + 0.5f * kPi;
            if (rotation > kPi)
            {
                rotation -= 2.0f * kPi;
            }
        }
        const f32 m = L - r.speed * dt;
        // A step that would overshoot ends exactly on the centre, where the next update finds the
        // streak within min_distance and removes it.
        r.position = Add(sys->position, Scale(v, (m > 0.0f ? m : 0.0f) / L));
        if (zFXKit::InView(cam, r.position, r.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            *cursor.pos = r.position;
            *cursor.rot = rotation;
            *cursor.size = xVec2{stk.streak_width, stk.streak_length};
            *cursor.color = xColor_tag{c.color_r, c.color_g, c.color_b, Channel(255.0f * c.glow)};
        }
        i++;
    }
    return count;
}

void energy_system::add_tweaks(const char* prefix, config* energy)
{
#ifdef X_DEBUG
    if (prefix == nullptr || energy == nullptr)
    {
        return;
    }
    config& c = *energy;
    const struct
    {
        const char* name;
        f32* v;
        f32 lo, hi;
    } rows[] = {{"energy->glow", &c.glow, 0.0f, 255.0f},
                {"energy->master_lifetime", &c.master_lifetime, 0.0f, 1000.0f},
                {"energy->master_flash_size", &c.master_flash_size, 0.0f, 1000.0f},
                {"energy->master_flash_speed", &c.master_flash_speed, 0.0f, 1000.0f},
                {"energy->master_size_grow", &c.master_size_grow, 0.0f, 1000.0f},
                {"energy->min_normal_offset", &c.min_normal_offset, -1000.0f, 1000.0f},
                {"energy->max_normal_offset", &c.max_normal_offset, -1000.0f, 1000.0f},
                {"energy->start_distance_min", &c.start_distance_min, 0.0f, 10000.0f},
                {"energy->start_distance_max", &c.start_distance_max, 0.0f, 10000.0f},
                {"energy->min_distance", &c.min_distance, 0.0f, 10000.0f},
                {"energy->alpha_delta", &c.alpha_delta, 0.0f, 10000.0f},
                {"energy->points.min_speed", &c.points.min_speed, 0.0f, 1000.0f},
                {"energy->points.speed_slow", &c.points.speed_slow, 0.0f, 1000.0f},
                {"energy->points.rot_slow", &c.points.rot_slow, 0.0f, 1000.0f},
                {"energy->points.max_size", &c.points.max_size, 0.0f, 10000.0f},
                {"energy->points.min_size", &c.points.min_size, 0.0f, 10000.0f},
                {"energy->points.approach_speed", &c.points.approach_speed, 0.0f, 10000.0f},
                {"energy->points.point_emit_rate", &c.points.point_emit_rate, 0.0f, 10000.0f},
                {"energy->points.min_rotation_mag", &c.points.min_rotation_mag, 0.0f, 10000.0f},
                {"energy->points.rotation_multiplier_min", &c.points.rotation_multiplier_min, -10000.0f, 10000.0f},
                {"energy->points.rotation_multiplier_max", &c.points.rotation_multiplier_max, -10000.0f, 10000.0f},
                {"energy->points.min_length_divide", &c.points.min_length_divide, 0.0f, 100000.0f},
                {"energy->streaks.streak_length", &c.streaks.streak_length, 0.0f, 1000.0f},
                {"energy->streaks.streak_width", &c.streaks.streak_width, 0.0f, 1000.0f},
                {"energy->streaks.streak_emit_rate", &c.streaks.streak_emit_rate, 0.0f, 1000.0f},
                {"energy->streaks.streak_speed", &c.streaks.streak_speed, 0.0f, 10000.0f},
                {"energy->streaks.speed_delta", &c.streaks.speed_delta, -1000.0f, 10000.0f}};
    // Floats and bytes go through separate tables because each row holds a typed pointer to its
    // field.
    for (const auto& r : rows)
    {
        _auto_tweak(prefix, r.name, r.v, r.lo, r.hi, nullptr, nullptr, 0, false);
    }
    const struct
    {
        const char* name;
        u8* v;
    } bytes[] = {{"energy->color_r", &c.color_r},
                 {"energy->color_g", &c.color_g},
                 {"energy->color_b", &c.color_b},
                 {"energy->master_color_r", &c.master_color_r},
                 {"energy->master_color_g", &c.master_color_g},
                 {"energy->master_color_b", &c.master_color_b}};
    for (const auto& b : bytes)
    {
        _auto_tweak(prefix, b.name, b.v, u8(0), u8(255), nullptr, nullptr, 0, false);
    }
#else
    (void)prefix;
    (void)energy;
#endif
}
