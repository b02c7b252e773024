// Explosion blasts, their motes and damage volumes, trails, the scene
// hooks and the development test blast.

#include "zExplosion.h"
#include "zExplosionLocal.h"

#include "xCameraFX.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDecal.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xRand.h"
#include "xScrFx.h"
#include "xScreenWarp.h"
#include "xSndMgr.h"
#include "xTransient.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zReactive.h"

#include <cmath>

namespace zExplosion
{
namespace
{
constexpr f32 kPi = 3.14159265358979323846f;
constexpr u32 kDecalOwner = 0x58504C44; // 'XPLD'
constexpr u32 kDecalTargets = 0x5E;

// One damage volume in the pool. Callers get a pointer to the volume inside the node, while
// timing, tree entry and owning trail stay private to this code.
struct presence_node
{
    // Must stay the first member: node_of casts a volume's address straight back to its node.
    presence_volume volume;
    s32 flags; // bit 0: persistent (does not age)
    f32 delay, time, end_time, radius_vel;
    xSpacePartitionTree2D::entry_data* space_entry;
    trail_emitter* trail;
};

// Null outside a scene, which emit tests before launching. The live motes are packed in
// 0..motes_count-1, so removal moves the last one into the gap and order is not kept.
mote* motes = nullptr;
u32 motes_count = 0;
// Packed like the motes in 0..presi_size-1, but other records point into it: the tree entry's
// value and the trail's presence must both follow a node that changes slot.
presence_node presi[MAX_EXPLOSIONS];
u32 presi_size = 0;

// Decal looks: colour (r, g, b, a) and scale (u, v) over the life.
const f32 decal_impact[] = {0, 1, 1, 1, 1, 1, 1, 0.9f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1};
// The rows of seven (time, four colour values, two scales) do not line up with the source lines.
// There are seven nodes, at times 0, 0.05, 0.15, 0.3, 0.45, 0.65 and 1.
const f32 decal_burn[] = {0,    1,     1, 1, 1,    0,    0,    0.05f, 1, 1, 0.6f, 1,     1,    1, 0.15f, 0.8f, 0.6f,
                          0.2f, 1,     1, 1, 0.3f, 0.6f, 0.2f, 0,     1, 1, 1,    0.45f, 0.2f, 0, 0,     1,    1,
                          1,    0.65f, 0, 0, 0,    1,    1,    1,     1, 0, 0,    0,     0,    1, 1};
// Alpha jumps from 0 to 1 in the first twentieth of the life, then fades out, while the scale
// grows 0, 0.5, 1.
const f32 decal_plasma[] = {0, 0, 0, 0, 0, 0, 0, 0.05f, 1, 1, 1, 1, 0.5f, 0.5f, 1, 0, 0, 0, 0, 1, 1};
xResponseCurve decal_curve[MAX_DECAL_TYPE];
// Indexed by decal_type, as is decal_flags below. A new decal type needs an entry in both and a
// curve set in init_decals, in the enum's order.
const u32 decal_blend_mode[MAX_DECAL_TYPE] = {0, 0, 0, 2};
const u32 decal_flags[MAX_DECAL_TYPE] = {0, 0x8, 0x18, 0x18};

// Type 1 is the first type, index 0, as 0 means random. A repeat time of 0 keeps the repeating
// blast off.
test_settings test = {0.0f, 2.0f, 2.0f, 1};
f32 test_timer = 0.0f;
bool render_presence = false;

// Choice 3 is type index 2, the built-in fire trail.
spiral_settings spiral = {false, true, 1.0f, 2.0f, 2.0f, 2.0f, 5.0f, 3};
bool spiral_running = false;
f32 spiral_time = 0.0f;
xVec3 spiral_centre{0.0f, 0.0f, 0.0f};
trail_emitter spiral_trail = {-1, {0, 0, 0}, 0.0f, -1, 0, 0, 0, 0, nullptr, XSNDMGR_INVALID_SND_HANDLE};

// Tests that the index is in range and that a scene is loaded. A bad index trips the assert, while
// a good one outside a scene just gives false, because there is no run-time record then.
bool valid_type(s32 type)
{
    const bool ok = type >= 0 && u32(type) < configs_size();
    xASSERTMSG(ok, "(type >= 0) && ((U32)type < configs_size)");
    return ok && get_runtime_config(u32(type)) != nullptr;
}

u32 room()
{
    // Cannot wrap below zero: both launch loops stop at MAX_MOTES.
    return MAX_MOTES - motes_count;
}

// A unit vector spread evenly over the sphere: equal slices of z hold equal areas, so z is picked
// evenly and the circle's radius follows from it. With z = 0.6 the radius is 0.8.
xVec3 random_direction()
{
    const f32 a = 2.0f * kPi * xurand();
    const f32 z = 2.0f * xurand() - 1.0f;
    // The clamp keeps rounding near the poles from putting a negative number under the root.
    const f32 r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return xVec3{r * std::cos(a), r * std::sin(a), z};
}

// For a blast this is the number of motes; trail_emitter::update uses it as motes a second.
u32 mote_count(const runtime_config& c)
{
    // Equal or reversed limits give the minimum, which also keeps the modulo below from dividing
    // by zero.
    if (c.motes_min >= c.motes_max)
    {
        return c.motes_min;
    }
    // The upper limit itself is not reached: 10 and 20 give 10 to 19.
    return c.motes_min + xrand_GenRandInt32() % (c.motes_max - c.motes_min);
}

// Scale, speed and life of a new mote: the fastest live the shortest.
void start_mote(mote& m, s32 type, const runtime_config& c)
{
    m.type = u8(type);
    m.material_index = u8(c.material_index);
    m.pad1 = m.pad2 = 0;
    m.scale = c.scale_min + (c.scale_max - c.scale_min) * xurand();
    // One random number serves both speed and life. With speeds 2..10 and lives 1..3, u = 0.75
    // gives speed 8 and life 1.5.
    const f32 u = xurand();
    m.vel = c.vel_min + (c.vel_max - c.vel_min) * u;
    const f32 life = c.life_min + (c.life_max - c.life_min) * (1.0f - u);
    // Age runs from 0 to 1, so a life of 2 seconds gives a rate of 0.5. A life of zero gets a huge
    // rate, and the mote goes at its first update with time in it.
    m.age_rate = life > 0.0f ? 1.0f / life : 1e30f;
    // Neutral values, which stay in force when the type has no valid curve, since eval_anim then
    // writes nothing. The age is left for the launching function to set.
    m.anim = anim_data{1, 1, 1, 0, 1};
}

void eval_anim(const runtime_config& c, f32 age, anim_data& out)
{
    if (c.anim.valid())
    {
        const f32 t0 = c.anim.start_t(), t1 = c.anim.end_t();
        // The age is held within the curve's own time span. The result is written as consecutive
        // floats from alpha on, so the order of anim_data's fields must match the curve's
        // components.
        c.anim.eval_linear(age < t0 ? t0 : (age > t1 ? t1 : age), &out.alpha);
    }
}

// Launches motes around a point, each flying straight out from it. Stops silently when the pool is
// full.
void launch_sphere(s32 type, u32 count, const xVec3& pos)
{
    const runtime_config& c = *get_runtime_config(u32(type));
    for (u32 i = 0; i < count && motes_count < MAX_MOTES; i++)
    {
        mote& m = motes[motes_count++];
        start_mote(m, type, c);
        m.age = 0.0f;
        m.dir = random_direction();
        // The distance is even along the radius, not through the volume, so motes crowd towards
        // the centre.
        const f32 d = c.emit_radius * xurand();
        m.loc = xVec3{pos.x + d * m.dir.x, pos.y + d * m.dir.y, pos.z + d * m.dir.z};
    }
}

// Launches a trail's motes along the stretch covered in this frame, heading out at right angles to
// it. They are spread over the frame's time as well as its path, so a fast trail does not show one
// clump a frame.
void launch_line(s32 type, u32 count, const xVec3& start, const xVec3& line, f32 span)
{
    const runtime_config& c = *get_runtime_config(u32(type));
    xMat3x3 frame;
    xMat3x3LookVec(&frame, &line);
    for (u32 i = 0; i < count && motes_count < MAX_MOTES; i++)
    {
        mote& m = motes[motes_count++];
        start_mote(m, type, c);
        const f32 u1 = xurand();
        const f32 a = 2.0f * kPi * xurand();
        const f32 ca = std::cos(a), sa = std::sin(a);
        // The right axis turned about the at axis.
        m.dir = xVec3{frame.right.x * ca + frame.up.x * sa, frame.right.y * ca + frame.up.y * sa,
                      frame.right.z * ca + frame.up.z * sa};
        const f32 d = c.emit_radius * xurand();
        m.loc = xVec3{start.x + u1 * line.x + d * m.dir.x, start.y + u1 * line.y + d * m.dir.y,
                      start.z + u1 * line.z + d * m.dir.z};
        // The start of the line is the older position, so motes there have lived longest. With a
        // rate of 0.5, a span of 0.1 s and u1 = 0.25, the mote begins at age 0.5 * 0.75 * 0.1 =
        // 0.0375.
        m.age = m.age_rate * (1.0f - u1) * span;
        // A mote already past its life skips the catch-up and is removed by update_motes.
        if (m.age > 0.0f && m.age < 1.0f)
        {
            eval_anim(c, m.age, m.anim);
            m.vel *= std::exp(-c.vel_decay * m.age);
            const f32 step = m.vel * m.age;
            m.loc = xVec3{m.loc.x + step * m.dir.x, m.loc.y + step * m.dir.y + m.anim.rise * m.age,
                          m.loc.z + step * m.dir.z};
        }
    }
}

presence_node* node_of(presence_volume* v)
{
    return reinterpret_cast<presence_node*>(v);
}

// Returns null, with nothing claimed, when the pool is full, the damage adds up to nothing or the
// tree gives no entry. The pointer returned may go stale once another volume is destroyed; only
// the trail's own copy is kept up to date.
presence_volume* create_presence(const xVec3& center, f32 delay, f32 life, f32 knockback, f32 radius_begin,
                                 f32 radius_end, f32 damage_player, f32 damage_npc, f32 damage_other, bool persistent,
                                 trail_emitter* trail)
{
    if (presi_size >= MAX_EXPLOSIONS || !(damage_player + damage_npc + damage_other > 0.0f))
    {
        return nullptr;
    }
    presence_node& n = presi[presi_size];
    // Clears what an earlier volume left in the slot, the elapsed time included.
    n = presence_node{};
    n.volume = presence_volume{knockback, center, radius_begin, damage_player, damage_npc, damage_other};
    n.flags = persistent ? 1 : 0;
    n.delay = delay;
    n.end_time = life;
    // Growing from 1 to 5 in half a second gives 8 units a second. A life of zero gives no growth.
    n.radius_vel = life > 0.0f ? (radius_end - radius_begin) / life : 0.0f;
    n.trail = trail;
    // The tree entry is made with the larger of the two radii, so it covers the volume through its
    // whole growth and update_presence need not move it.
    const f32 half = std::fmax(radius_begin, radius_end);
    n.space_entry = xTransient::space_tree.insert(&n.volume, TRANSIENT_KIND_EXPLOSION, center.x, center.z, half);
    if (!n.space_entry)
    {
        return nullptr;
    }
    // The slot counts as used only from here, so the failed insert above needs no undoing.
    presi_size++;
    return &n.volume;
}

void destroy_presence(presence_node& n)
{
    if (n.trail)
    {
        // Done before the slot is reused, or the trail would go on moving whichever volume lands
        // there next.
        n.trail->presence = nullptr;
    }
    if (n.space_entry)
    {
        xTransient::space_tree.erase(n.space_entry);
    }
    presence_node& last = presi[presi_size - 1];
    // The last node fills the gap. Its tree entry and its trail still hold the old address, so
    // both are pointed at the new slot.
    if (&last != &n)
    {
        n = last;
        if (n.space_entry)
        {
            n.space_entry->value = &n.volume;
        }
        if (n.trail)
        {
            n.trail->presence = &n.volume;
        }
    }
    presi_size--;
}

void move_presence(presence_node& n, const xVec3& center, f32 radius)
{
    n.volume.center = center;
    n.volume.radius = radius;
    if (n.space_entry)
    {
        xTransient::space_tree.move(n.space_entry, center.x, center.z, radius);
    }
}

// Hits reactive objects within each volume, then ages and grows the volumes that are not
// persistent. Up to 16 objects are hit per volume in a frame.
void update_presence(f32 dt)
{
    for (u32 i = 0; i < presi_size;)
    {
        presence_node& n = presi[i];
        xEnt* hit[16];
        const xSphere sphere{n.volume.center, n.volume.radius};
        const s32 found = zReactiveHitTestSphere(hit, 16, sphere);
        for (s32 k = 0; k < found; k++)
        {
            zReactiveDamage(hit[k], zHS_EXPLOSION, n.volume.damage_other);
        }
        if (render_presence)
        {
            xDrawSphere(&n.volume.center, n.volume.radius, 0);
        }
        // A trail's volume has no end of its own; it lasts until trail_emitter::stop or reset.
        if (n.flags & 1)
        {
            i++;
            continue;
        }
        // Until the delay has run out, neither the elapsed time nor the radius moves on.
        n.delay -= dt;
        if (n.delay > 0.0f)
        {
            i++;
            continue;
        }
        n.time += dt;
        if (n.time >= n.end_time)
        {
            destroy_presence(n); // the last node moved here is next
            continue;
        }
        n.volume.radius += n.radius_vel * dt;
        i++;
    }
}

void update_motes(f32 dt)
{
    for (u32 i = 0; i < motes_count;)
    {
        mote& m = motes[i];
        m.age += m.age_rate * dt;
        if (m.age >= 1.0f)
        {
            // The mote moved in has not been updated yet, so the index stays put. When the dead
            // mote is itself the last, the copy changes nothing and the loop ends.
            m = motes[--motes_count];
            continue;
        }
        const runtime_config& c = *get_runtime_config(m.type);
        eval_anim(c, m.age, m.anim);
        // The factor already holds this frame's dt, so update_configs must have run first.
        m.vel *= c.vel_decay_mult;
        const f32 step = m.vel * dt;
        m.loc = xVec3{m.loc.x + step * m.dir.x, m.loc.y + step * m.dir.y + m.anim.rise * dt, m.loc.z + step * m.dir.z};
        i++;
    }
}

void paint_decals(const xVec3& pos, const runtime_config& c)
{
    const s32 t = c.decal.type;
    // The type indexes the three decal tables below, so a value out of range has to stop here.
    // Without a texture no decal is made.
    const bool ok = t > DECAL_TYPE_NONE && t < MAX_DECAL_TYPE;
    xASSERTMSG(ok, "(cfg.decal.type > DECAL_TYPE_NONE) && (cfg.decal.type < MAX_DECAL_TYPE)");
    if (!ok || !c.texture.decal)
    {
        return;
    }
    xDecal::emit_context ec{};
    ec.owner = kDecalOwner;
    ec.flags = decal_flags[t];
    ec.life = c.decal.life;
    ec.max_dist = c.decal.max_dist;
    ec.size = xVec2{c.decal.width, c.decal.width};
    ec.blend_mode = decal_blend_mode[t];
    ec.texture = c.texture.decal;
    ec.uv[0] = xVec2{0, 0};
    ec.uv[1] = xVec2{1, 1};
    ec.curve = &decal_curve[t];
    xDecal::sphere_emit(ec, pos, c.decal.radius, kDecalTargets);
}

void init_decals()
{
    decal_curve[DECAL_TYPE_NONE] = xResponseCurve{};
    // Six components a node beside its time: the table's 21 floats make three nodes of seven.
    decal_curve[DECAL_TYPE_IMPACT].reset(6, decal_impact, 3);
    decal_curve[DECAL_TYPE_BURN].reset(6, decal_burn, 7);
    decal_curve[DECAL_TYPE_PLASMA].reset(6, decal_plasma, 3);
}

xVec3 random_sphere_offset(f32 radius)
{
    const f32 u = xurand();
    // The cube pushes points outward: with radius 2 and u = 0.5 the distance is 2 * (1 - 0.125) =
    // 1.75.
    const f32 d = radius * (1.0f - u * u * u);
    const xVec3 dir = random_direction();
    return xVec3{d * dir.x, d * dir.y, d * dir.z};
}

// The type a test choice names: choice - 1, or a random type for 0
// ("Randomize") or a choice past the types.
s32 chosen_type(s32 choice)
{
    s32 type = choice - 1;
    if (type < 0 || u32(type) >= configs_size())
    {
        // There must be at least one type, or the modulo divides by zero; test_emit and
        // update_spiral both check before calling.
        type = s32(xrand_GenRandInt32() % configs_size());
    }
    return type;
}

void test_emit()
{
    const zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (!player || configs_size() == 0)
    {
        return;
    }
    const xVec3* p = xEntGetPos(player);
    if (!p)
    {
        return;
    }
    const xVec3 off = random_sphere_offset(test.emit_random_offset);
    const xVec3 pos{p->x + off.x, p->y + test.emit_height + off.y, p->z + off.z};
    emit(chosen_type(test.type), pos);
}

// Leaves the output untouched when there is no player or position, so the spiral stays around its
// last centre.
bool spiral_player_centre(xVec3& out)
{
    const zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    const xVec3* p = player ? xEntGetPos(player) : nullptr;
    if (!p)
    {
        return false;
    }
    out = xVec3{p->x, p->y + spiral.height, p->z};
    return true;
}

// The test trail: started when the switch goes on, run along the spiral
// every frame, stopped when it goes off.
void update_spiral(f32 dt)
{
    if (!spiral.active)
    {
        if (spiral_running)
        {
            spiral_trail.stop();
            spiral_running = false;
        }
        return;
    }
    if (configs_size() == 0)
    {
        return;
    }
    if (!spiral_running)
    {
        spiral_time = 0.0f;
        spiral_player_centre(spiral_centre);
    }
    else if (spiral.bind_to_player)
    {
        spiral_player_centre(spiral_centre);
    }
    if (spiral_running)
    {
        spiral_time += dt;
    }
    // A duration of zero or less counts as one second, which keeps the fmod and the division
    // valid.
    const f32 duration = spiral.duration > 0.0f ? spiral.duration : 1.0f;
    spiral_time = std::fmod(spiral_time, duration);
    const f32 s = spiral_time / duration;
    const f32 theta = 2.0f * kPi * spiral.freq * s;
    // The radius swings from inner to outer at mid-cycle and back. With the default settings, 1.25
    // s into the 5 s cycle s is 0.25 and the angle is half a turn, so the trail is 2 units from
    // the centre on the negative z side.
    const f32 r = spiral.radius_inner + (spiral.radius_outer - spiral.radius_inner) * std::sin(kPi * s);
    const xVec3 at{spiral_centre.x + r * std::sin(theta), spiral_centre.y, spiral_centre.z + r * std::cos(theta)};
    const s32 type = chosen_type(spiral.type);
    // The first frame only records a position; motes need a second one to make a line.
    if (!spiral_running)
    {
        spiral_trail.start(type, at);
        spiral_running = true;
        return;
    }
    if (spiral.type <= 0)
    {
        spiral_trail.type = type; // "Randomize": a new type every frame
    }
    spiral_trail.update(at, dt, 1.0f);
}

void update_test_emitters(f32 dt)
{
    if (test.repeat_every > 0.0f)
    {
        test_timer += dt;
        if (test_timer >= test.repeat_every)
        {
            test_timer = 0.0f;
            test_emit();
        }
    }
    update_spiral(dt);
    update_test_particles(dt);
}

#ifdef X_DEBUG
void on_emit(const tweak_info&)
{
    test_emit();
}
const tweak_callback kEmitCB = tweak_callback::create(nullptr, on_emit);
const char* kDecalLabels[6] = {"red", "green", "blue", "alpha", "scale u", "scale v"};

// "Randomize", then the type names (kept until the scene's tweaks go).
const char** type_labels(u32& size)
{
    // One more than the types, for the random choice at the front. Entry i therefore names type i
    // - 1, the same offset chosen_type takes off.
    size = configs_size() + 1;
    const char** labels = static_cast<const char**>(xDebugTweak_StaticAlloc(u32(sizeof(const char*)) * size));
    if (labels == nullptr)
    {
        size = 0;
        return nullptr;
    }
    labels[0] = "Randomize";
    for (u32 i = 1; i < size; i++)
    {
        labels[i] = get_ini_config(i - 1).name;
    }
    return labels;
}
#endif

void debug_init()
{
#ifdef X_DEBUG
    xDebugAddTweak("FX|Explosion|\x01Globals|test|\x01Emit", "Go!", &kEmitCB, nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test::repeat_every", &test.repeat_every, 0.0f, 100000.0f, nullptr, nullptr,
                   0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test::emit_height", &test.emit_height, -100000.0f, 100000.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test::emit_random_offset", &test.emit_random_offset, 0.0f, 100000.0f,
                   nullptr, nullptr, 0);
    u32 labels_size = 0;
    const char** labels = type_labels(labels_size);
    // When the labels could not be allocated, the two type selectors are left out and the other
    // tweaks are still added.
    if (labels != nullptr)
    {
        xDebugAddSelectTweak("FX|Explosion|\x01Globals|test|type", &test.type, labels, nullptr, labels_size, nullptr,
                             nullptr, 0);
        xDebugAddSelectTweak("FX|Explosion|\x01Globals|test_spiral|type", &spiral.type, labels, nullptr, labels_size,
                             nullptr, nullptr, 0);
    }
    xDebugAddTweak("FX|Explosion|\x01Globals|test_spiral::active", &spiral.active, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test_spiral::bind_to_player", &spiral.bind_to_player, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test_spiral::height", &spiral.height, -100000.0f, 100000.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test_spiral::radius_inner", &spiral.radius_inner, 0.0f, 100.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test_spiral::radius_outer", &spiral.radius_outer, 0.0f, 100.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test_spiral::freq", &spiral.freq, 0.0f, 100000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|test_spiral::duration", &spiral.duration, 0.0f, 100.0f, nullptr, nullptr,
                   0);
    particles_debug_init(labels, labels_size);
    draw_debug_init();
    xDebugAddTweak("FX|Explosion|\x01Globals|debug::render_presence", &render_presence, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Explosion|\x01Globals|\x01Stats|motes_used", &motes_count, 0u, MAX_MOTES, nullptr, nullptr,
                   DTF_READ_ONLY);
    // The curves must already hold their nodes, which is why scene_enter calls init_decals before
    // debug_init.
    decal_curve[DECAL_TYPE_IMPACT].add_tweaks("FX|Explosion|\x01Globals|Decal Curves|Impact|", kDecalLabels, nullptr,
                                              nullptr);
    decal_curve[DECAL_TYPE_BURN].add_tweaks("FX|Explosion|\x01Globals|Decal Curves|Burn|", kDecalLabels, nullptr,
                                            nullptr);
    decal_curve[DECAL_TYPE_PLASMA].add_tweaks("FX|Explosion|\x01Globals|Decal Curves|Plasma|", kDecalLabels, nullptr,
                                              nullptr);
#endif
}
} // namespace

// A type whose fire or smoke texture the scene lacks draws those motes as
// plain squares: said once a type a scene, as it first goes off.
namespace
{
void report_missing_textures(runtime_config& c, u32 type)
{
    if (c.missing_reported)
    {
        return;
    }
    // Set even when both textures are there, so later blasts of the type return at once.
    c.missing_reported = true;
    const ini_config& i = get_ini_config(type);
    if (c.texture.fire == nullptr)
    {
        DBprintf(DBML_VALID, "Explosion type '%s': fire texture 0x%08X not found\n", i.name, i.texture.fire);
    }
    if (c.texture.smoke == nullptr)
    {
        DBprintf(DBML_VALID, "Explosion type '%s': smoke texture 0x%08X not found\n", i.name, i.texture.smoke);
    }
}
} // namespace

void emit(s32 type, const xVec3& pos)
{
    if (!valid_type(type) || !motes)
    {
        return;
    }
    report_missing_textures(*get_runtime_config(u32(type)), u32(type));
    const runtime_config& c = *get_runtime_config(u32(type));
    // Tested before anything is made, so a dropped blast leaves no damage, sound or shake either.
    // With 500 motes in use 11 are left, and a type needing at least 20 does nothing.
    if (c.motes_min > room())
    {
        return; // the whole blast is dropped
    }
    // A null result is ignored: the blast still shows and sounds when it has no damage volume.
    create_presence(pos, c.presence.delay, c.presence.life, c.presence.knockback, c.presence.radius_begin,
                    c.presence.radius_end, c.presence.damage_player, c.presence.damage_npc, c.presence.damage_other,
                    false, nullptr);
    u32 count = mote_count(c);
    if (count > room())
    {
        // The count is cut to what fits, but not below the type's minimum, given the test above.
        count = room();
    }
    launch_sphere(type, count, pos);
    spawn_streak_emitter(type, pos);
    spawn_spark_emitter(type, pos);
    if (c.warp.type >= 0)
    {
        xScreenWarp::emit(pos, c.warp.radius, c.warp.duration, xScreenWarp::type_enum(c.warp.type), c.warp.intensity,
                          c.warp.freq, 0);
    }
    if (c.shake.time > 0.0f && c.shake.mag > 0.0f)
    {
        xCameraFXShake(c.shake.time, c.shake.mag, c.shake.cycle, c.shake.rot_mag, c.shake.radius, &pos, nullptr, false);
    }
    if (c.sound != iSndGroupHandle(-1))
    {
        xSndMgrPlay(c.sound, 0, &pos);
    }
    // A type without a decal is normal, but paint_decals asserts on it, so it is sorted out here.
    if (c.decal.type != DECAL_TYPE_NONE)
    {
        paint_decals(pos, c);
    }
}

void trail_emitter::start(s32 t, const xVec3& at)
{
    // The handles are overwritten, not released, so a running trail must be stopped before it is
    // started again. After a bad type the trail is left in the stopped state.
    type = -1;
    presence = nullptr;
    glare_id = -1;
    tracking_sound = XSNDMGR_INVALID_SND_HANDLE;
    if (!valid_type(t))
    {
        return;
    }
    const runtime_config& c = *get_runtime_config(u32(t));
    type = t;
    loc = at;
    emitted = 0.0f;
    streak_delay = c.streak.emit_delay;
    streaks_emitted = 0.0f;
    spark_delay = c.spark.emit_delay;
    sparks_emitted = 0.0f;
    // The same radius is given twice, so the volume does not grow. It keeps a pointer to this
    // emitter, which therefore must not be moved or copied elsewhere while it runs.
    presence = create_presence(at, c.presence.delay, c.presence.life, c.presence.knockback, c.presence.radius_begin,
                               c.presence.radius_begin, c.presence.damage_player, c.presence.damage_npc,
                               c.presence.damage_other, true, this);
    if (c.sound != iSndGroupHandle(-1))
    {
        // The position passed is the member, which update keeps current, not the caller's
        // argument.
        tracking_sound = xSndMgrPlay(c.sound, 0x800, &loc);
    }
}

void trail_emitter::update(const xVec3& at, f32 dt, f32 intensity)
{
    if (!valid_type(type))
    {
        return;
    }
    const runtime_config& c = *get_runtime_config(u32(type));
    if (presence)
    {
        // May be a different address from last frame: destroy_presence rewrites the pointer when
        // the node changes slot.
        move_presence(*node_of(presence), at, c.presence.radius_begin);
    }
    // The fraction left over carries to the next frame: 30 motes a second at 60 frames a second
    // adds 0.5 a frame, so one mote comes out every second frame.
    emitted += dt * f32(mote_count(c));
    u32 n = emitted > 0.0f ? u32(emitted) : 0;
    if (n > room())
    {
        // Motes that do not fit are forgotten, not saved up, or they would burst out together once
        // the pool had room.
        emitted -= f32(n - room());
        n = room();
    }
    if (n > 0 && motes)
    {
        emitted -= f32(n);
        const xVec3 line{at.x - loc.x, at.y - loc.y, at.z - loc.z};
        launch_line(type, n, loc, line, dt);
    }
    streak_delay -= dt;
    // The delay keeps counting below zero, so once it has passed, streaks come at their rate with
    // the fraction carried over. Sparks below work the same way.
    if (streak_delay < 0.0f)
    {
        streaks_emitted += c.streak.rate * dt;
        const s32 k = streaks_emitted > 0.0f ? s32(streaks_emitted) : 0;
        if (k > 0)
        {
            emit_streaks(c, at, k);
            streaks_emitted -= f32(k);
        }
    }
    spark_delay -= dt;
    if (spark_delay < 0.0f)
    {
        sparks_emitted += c.spark.rate * dt;
        const s32 k = sparks_emitted > 0.0f ? s32(sparks_emitted) : 0;
        if (k > 0)
        {
            emit_sparks(c, at, k);
            sparks_emitted -= f32(k);
        }
    }
    if (c.warp.type >= 0)
    {
        xScreenWarp::emit(at, c.warp.radius, c.warp.duration, xScreenWarp::type_enum(c.warp.type), c.warp.intensity,
                          c.warp.freq, 0);
    }
    if (glare_id >= 0)
    {
        xScrFXGlareChange(glare_id, &at, 1e38f, intensity);
    }
    // Comes last because the line above starts at the old position. It also moves on in frames
    // without motes, so the next line covers just its own frame.
    loc = at;
}

// Gives back the damage volume, glare and sound. Motes already launched live out their lives.
void trail_emitter::stop()
{
    if (presence)
    {
        destroy_presence(*node_of(presence));
        presence = nullptr;
    }
    if (glare_id >= 0)
    {
        xScrFXGlareDisable(glare_id);
    }
    if (tracking_sound != XSNDMGR_INVALID_SND_HANDLE)
    {
        xSndMgrStop(tracking_sound);
    }
    type = -1;
}

// The order matters: the curves and run-time types come first, since reset regroups textures from
// those types and debug_init puts the curves in the menu.
void scene_enter()
{
    motes = static_cast<mote*>(xMemAlloc(gActiveHeap, MAX_MOTES * u32(sizeof(mote)), 0, eMemMgrTag_Explosion, 0,
                                         "zExplosionBlast.cpp", "scene_enter", __LINE__));
    motes_count = 0;
    presi_size = 0;
    init_decals();
    load_runtime_configs();
    particles_scene_enter();
    reset();
    debug_init();
}

void scene_exit()
{
    // Stopped first, while its damage volume and tree entry can still be released.
    if (spiral_running)
    {
        spiral_trail.stop();
        spiral_running = false;
    }
#ifdef X_DEBUG
    // The type choices' labels and the decal curves' node buffers live in
    // the tweak arena, which goes with the scene: the next scene enter
    // registers the menu again.
    xDebugRemoveTweak("FX|Explosion");
#endif
    // Only the pointer is dropped; the block came from the active heap and is not freed here. With
    // it null, emit does nothing until the next scene.
    motes = nullptr;
    motes_count = 0;
    presi_size = 0;
    particles_scene_exit();
    types_scene_exit();
}

void reset()
{
    for (u32 i = 0; i < presi_size; i++)
    {
        if (presi[i].trail)
        {
            // A trail that is still running goes on after a reset, without a damage volume; a
            // pointer left here would lead it to someone else's.
            presi[i].trail->presence = nullptr;
        }
        presi[i].space_entry = nullptr; // the tree was cleared by its owner
    }
    motes_count = 0;
    presi_size = 0;
    particles_reset();
    refresh_streak_groups();
    refresh_spark_groups();
}

void update(f32 dt)
{
    update_test_emitters(dt);
    // Before the motes, which multiply their speed by the decay factor worked out here for this
    // dt.
    update_configs(dt);
    update_presence(dt);
    update_motes(dt);
    update_streak_emitters(dt);
    update_streaks(dt);
    update_spark_emitters(dt);
    update_sparks(dt);
}

void render()
{
}

u32 motes_used()
{
    return motes_count;
}

mote* get_motes()
{
    return motes;
}

u32 presence_used()
{
    return presi_size;
}

// Null past the end. The address is good only until volumes are destroyed or reset, as the last
// one may be moved into a freed slot.
const presence_volume* get_presence(u32 index)
{
    return index < presi_size ? &presi[index].volume : nullptr;
}

test_settings& get_test_settings()
{
    return test;
}

spiral_settings& get_spiral_settings()
{
    return spiral;
}

const trail_emitter& get_spiral_trail()
{
    return spiral_trail;
}
} // namespace zExplosion
