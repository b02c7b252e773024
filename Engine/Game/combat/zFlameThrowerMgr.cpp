/*
 * Runs the fire jets of level flame throwers and the area damage they deal. A widget is set up
 * from its level asset and turns events into starting, stopping or resizing a pooled jet, which it
 * reaches only through a handle because the jet can be gone while the widget lives on. Each jet
 * update writes its own particle lives into the one shared configuration, emits the fire, then
 * emits, moves and applies its damage spheres. flamethrower::Setup fills that configuration and
 * belongs before the first jet update.
 */
#include "zFlameThrowerMgr.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xMat.h"
#include "xpkrschema.h"
#include "xString.h"
#include "zBase.h"
#include "zBomb.h"
#include "zGameCalls.h"

#include <cmath>
#include <initializer_list>
#include <new>

namespace zFlameThrowerMgr_internal
{
// Both modifiers multiply the values of every jet, so 1 leaves the asset's length and damage
// radius as they are.
f32 length_modifier = 1.0f;
f32 radius_modifier = 1.0f;
bool draw_damage = false;
} // namespace zFlameThrowerMgr_internal

namespace
{
using zFlameThrowerMgr_internal::draw_damage;
using zFlameThrowerMgr_internal::length_modifier;
using zFlameThrowerMgr_internal::radius_modifier;

// Shared by all jets. The lives in it are those of the jet that updated last, so code that needs a
// jet's own lives must run inside that jet's Update, after they are set.
fire_trail::config sConfig;
// While this is null the bomb's sphere damage is used; a function set here replaces it entirely.
void (*sDamage)(const xVec3& centre, f32 radius, s32 player_damage, f32 knockback) = nullptr;

void FillConfig(fire_trail::config& c)
{
    // Starts from the type's defaults, so that fields not listed below keep nothing from an
    // earlier scene or the tweak menu.
    c = fire_trail::config{};
    c.min_life = 0.3f;
    c.max_life = 0.65f;
    c.min_size = 0.36f;
    c.max_size = 0.35f;
    c.velocity = 1.4f;
    c.emit_rate = 130.0f;
    c.slow = 25.0f;
    c.fade_start = 0.2f;
    c.system_emit_time = 0.0f;
    c.glow = 0.2f;
    c.min_rot = 0.0f;
    c.max_rot = 0.0f;
    c.size_delta = 0.8f;
    c.size_delta2 = 1.0f;
    c.start_speed = 19.0f;
    c.color.r = c.color.g = c.color.b = 105;
}

// A component that is no number is reported and made 0.
void Sane(xVec3& v)
{
    for (f32* c : {&v.x, &v.y, &v.z})
    {
        // Only NaN is caught; an infinite component passes through.
        if (std::isnan(*c))
        {
            xFAIL("*always*");
            *c = 0.0f;
        }
    }
}

// The speed less `slow`, never below 0, along the same direction.
void Slow(xVec3& vel, f32 slow)
{
    Sane(vel);
    const f32 speed = std::sqrt(vel.x * vel.x + vel.y * vel.y + vel.z * vel.z);
    // The negated test also leaves on a NaN speed, and on 0, which would be a division by zero
    // below.
    if (!(speed > 0.0f))
    {
        return;
    }
    // Speed 19 with a loss of 2.5 gives a factor of 16.5 / 19, about 0.87. A loss of 19 or more
    // gives 0, so a sphere stops and does not turn back.
    const f32 next = speed - slow > 0.0f ? speed - slow : 0.0f;
    const f32 k = next / speed;
    vel.x *= k;
    vel.y *= k;
    vel.z *= k;
}

void Damage(const xVec3& centre, f32 radius, s32 player_damage, f32 knockback)
{
    if (sDamage != nullptr)
    {
        sDamage(centre, radius, player_damage, knockback);
        return;
    }
    zBomb::sphere_damage(nullptr, centre, radius, player_damage, 0, 0, knockback, 1.0f, zHS_EXPLOSION, zHT_GENERAL);
}
} // namespace

namespace zFlameThrowerMgr_internal
{
fire_trail::config& Config()
{
    return sConfig;
}

void SetDamage(void (*damage)(const xVec3& centre, f32 radius, s32 player_damage, f32 knockback))
{
    sDamage = damage;
}
} // namespace zFlameThrowerMgr_internal

// ---- jets -----------------------------------------------------------------------

flamethrower::flamethrower(const xVec3& pos, const xVec3& dir, f32 len, f32 burst, const u8 col[4], s32 dmg, f32 kb,
                           f32 radius)
    : zLightweight(true), position(pos), direction(dir), length(len), burst_time(burst), damage(dmg), knockback(kb),
      damage_radius(radius)
{
    for (s32 i = 0; i < 4; i++)
    {
        color[i] = col[i];
    }
}

void flamethrower::Setup()
{
    fire_trail::setup();
    // The two lives filled in here last only until a jet updates, since Update derives them from
    // the jet's length.
    FillConfig(sConfig);
#ifdef X_DEBUG
    fire_trail::add_tweaks("FX|flamethrower|", &sConfig);
    xDebugAddTweak("FX|flamethrower|length_modifier", &length_modifier, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|flamethrower|radius_modifier", &radius_modifier, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|flamethrower|draw_damage", &draw_damage, nullptr, nullptr, 0);
#endif
}

flamethrower* flamethrower::Get(u32 handle)
{
    if (handle == 0 || pool == nullptr)
    {
        return nullptr;
    }
    // The remainder picks the slot and the id proves the tenant: handle 23 looks in slot 3, and if
    // a jet with id 33 lives there now the caller gets null instead of a stranger's jet.
    flamethrower& f = pool->object[handle % u32(k_FLAMETHROWER_POOL)];
    return f.IsUsed() && f.id == handle ? &f : nullptr;
}

void flamethrower::Update(f32 dt)
{
    burst_time -= dt;
    // Length acts through life alone: 6 gives lives of 0.3 to 0.65 seconds, 12 gives 0.6 to 1.3.
    // At 0 the spheres are born with no life left and hurt nothing.
    const f32 L = length * length_modifier / 6.0f;
    sConfig.min_life = 0.3f * L;
    sConfig.max_life = 0.65f * L;
    const xVec3 still{0.0f, 0.0f, 0.0f};
    fire_trail::emit(position, direction, emit_remaining, still, dt, nullptr, &sConfig);
    collision_emit(position, direction, still, dt);
    // Moving comes between birth and damage, so a new sphere has flown one step before it first
    // hurts, and one whose life ends in this step deals no damage.
    collision_update(dt);
    collide();
}

void flamethrower::collision_emit(const xVec3& pos, const xVec3& dirIn, const xVec3& vel, f32 dt)
{
    xVec3 dir = dirIn;
    Sane(dir);
    const f32 rate = sConfig.emit_rate;
    if (!(rate > 0.0f))
    {
        return;
    }
    const f32 step = 1.0f / rate;
    f32 offset = coll_emit_remaining / rate;
    coll_emit_remaining += coll_emit_rate * dt;
    f32 age = dt - offset;
    s32 slot = 0;
    // At 8 spheres a second and 60 updates a second the credit grows by 0.133 per call. From 0,
    // the eighth call reaches 1.07, one sphere is born and 0.07 is carried over.
    while (coll_emit_remaining > 1.0f)
    {
        // The search goes on from the last slot used, so one pass over the array serves all births
        // of this call.
        while (slot < MAX_COLL_PARTICLES && coll_particle[slot].life > 0.0f)
        {
            slot++;
        }
        if (slot >= MAX_COLL_PARTICLES)
        {
            // Every sphere still lives: one owed sphere waits for a free
            // slot. Owing more would grow without end while a long jet
            // keeps all ten alive, and the late-born spheres would start
            // far behind the nozzle.
            if (coll_emit_remaining > 2.0f)
            {
                // Leaves a credit of about 1.99: the next free slot is filled at once and 0.99
                // remains. With the default rate and modifier all ten slots fill when max_life
                // passes 1.25 seconds, a length of about 11.5.
                coll_emit_remaining = 2.0f - step;
            }
            break;
        }
        collision_particle& p = coll_particle[slot++];
        p.size = sConfig.max_size + sConfig.size_delta * age;
        p.vel = xVec3{dir.x * sConfig.start_speed, dir.y * sConfig.start_speed, dir.z * sConfig.start_speed};
        // Slowed before the position is worked out, so the distance flown uses the reduced speed:
        // at an age of 0.01 the speed is 18.75 and the sphere starts 0.19 from the nozzle.
        Slow(p.vel, sConfig.slow * age);
        p.life = sConfig.max_life;
        p.pos = xVec3{pos.x + vel.x * offset + p.vel.x * age, pos.y + vel.y * offset + p.vel.y * age,
                      pos.z + vel.z * offset + p.vel.z * age};
        age -= step;
        offset += step;
        coll_emit_remaining -= 1.0f;
    }
}

void flamethrower::collision_update(f32 dt)
{
    for (collision_particle& p : coll_particle)
    {
        if (!(p.life > 0.0f))
        {
            continue;
        }
        // A sphere whose life runs out here still moves once, but its slot is already free for the
        // next collision_emit.
        p.life -= dt;
        Slow(p.vel, sConfig.slow * dt);
        p.pos.x += p.vel.x * dt;
        p.pos.y += p.vel.y * dt;
        p.pos.z += p.vel.z * dt;
        p.size += sConfig.size_delta * dt;
    }
}

void flamethrower::collide()
{
    // The damage radius is the same all along the jet; the growing size of a sphere plays no part
    // in it.
    const f32 radius = damage_radius * radius_modifier;
    for (const collision_particle& p : coll_particle)
    {
        if (!(p.life > 0.0f))
        {
            continue;
        }
        // One call per live sphere per update, with an amount that is not scaled by dt. A target
        // inside three spheres is covered by three separate calls.
        Damage(p.pos, radius, damage, knockback);
    }
}

// ---- widgets --------------------------------------------------------------------

void zFlameThrowerWidget::RegisterSchemas()
{
    // Six floats, the visible byte and its padding, two floats, the colour
    // bytes, the damage and two floats.
    static const xPKRSchemaStep layout[] = {xPKRS_F32(6), xPKRS_U8(4),  xPKRS_F32(2),  xPKRS_U8(4),
                                            xPKRS_U32(1), xPKRS_F32(2), xPKRS_Links(), xPKRS_End()};
    // The steps add up to the 52 bytes that follow the 16-byte head: 24 + 4 + 8 + 4 + 4 + 8. A
    // change to the asset's fields needs the same change here.
    xPKRSchemaRegisterDyn(xStrHash(zFlameThrowerAsset::type_name()), layout);
}

void zFlameThrowerWidget::Init(void* record, xDynAsset* asset, u32 size)
{
    // Built in place in the caller's memory, which must be large enough for a widget and stays the
    // caller's.
    zFlameThrowerWidget* w = new (record) zFlameThrowerWidget();
    Init(*w, *asset, size);
}

void zFlameThrowerWidget::Init(xBase& object, xDynAsset& dyn, unsigned long size)
{
    zFlameThrowerWidget& w = static_cast<zFlameThrowerWidget&>(object);
    const bool whole = xDynAssetCheck<zFlameThrowerAsset>(&dyn, u32(size));
    *static_cast<xBase*>(&w) = xBase{};
    // The base fields are read from the asset only when the head is there in full; otherwise they
    // keep the cleared values.
    if (size >= sizeof(xDynAsset))
    {
        xBaseInit(&w, &dyn.base);
    }
    w.baseType = eBaseTypeFlamethrower;
    w.eventFunc = EventCB;
    w.length = 0.0f;
    w.flamethrower_handle = 0;
    // A null asset is what marks a widget that failed to load; EventCB turns all events away while
    // it is null.
    w.asset = nullptr;
    w.direction = xVec3{0.0f, 0.0f, 1.0f};
    if (!whole)
    {
        // Too short for its record or its links: a nozzle that never burns.
        w.linkCount = 0;
        w.link = nullptr;
        return;
    }
    // The widget keeps this pointer and reads colours, lengths and damage through it later, so the
    // asset must outlive the widget.
    w.Init(reinterpret_cast<const zFlameThrowerAsset*>(&dyn));
}

void zFlameThrowerWidget::Init(const zFlameThrowerAsset* a)
{
    asset = a;
    // The links lie directly behind the 68-byte record.
    link = linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    // The direction is the at axis of the asset's angles; the asset keeps
    // its angles.
    constexpr f32 k_DEG = 0.017453292f;
    const xVec3 radians{a->rotation.x * k_DEG, a->rotation.y * k_DEG, a->rotation.z * k_DEG};
    xMat3x3 m;
    xMat3x3Euler(&m, &radians);
    direction = m.at;
    Sane(direction);
    eventFunc = EventCB;
    flamethrower_handle = 0;
    length = 0.0f;
    if (a->visible)
    {
        start(a->on_length, 0.0f);
        length = a->on_length;
    }
}

void zFlameThrowerWidget::start(f32 new_length, f32 burst_time)
{
    // Puts out the old jet first. Without this it would burn on in the pool with no handle left to
    // stop it.
    kill();
    const flamethrower jet(asset->position, direction, new_length, burst_time, asset->color, asset->damage,
                           asset->knockback, asset->damage_radius);
    flamethrower_handle = flamethrower::Add(jet);
}

void zFlameThrowerWidget::kill()
{
    // A stale handle yields null here, so a jet that has since taken the same slot is left
    // burning.
    if (flamethrower* f = flamethrower::Get(flamethrower_handle))
    {
        f->kill();
    }
    flamethrower_handle = 0;
}

s32 zFlameThrowerWidget::EventCB(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to");
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeFlamethrower, "flameThrowerWidget.baseType == eBaseTypeFlamethrower");
    // Must come before the cast below, which is only valid for a flame thrower.
    if (to->baseType != eBaseTypeFlamethrower)
    {
        return 1;
    }
    zFlameThrowerWidget& w = *static_cast<zFlameThrowerWidget*>(to);
    if (w.asset == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventVisible:
        // Uses the remembered length, not the asset's: a jet stopped to an off length of 2 and
        // then hidden comes back at 2.
        w.start(w.length, 0.0f);
        break;
    case eEventInvisible:
        w.kill();
        break;
    case eEventDebugReset:
    case eEventReset:
    case eEventSceneReset:
        w.kill();
        if (w.asset->visible)
        {
            w.start(w.asset->on_length, 0.15f);
            w.length = w.asset->on_length;
        }
        break;
    case eEventFlamethrowerStart:
        w.start(w.asset->on_length, 0.15f);
        w.length = w.asset->on_length;
        break;
    case eEventFlamethrowerStop:
        if (flamethrower* f = flamethrower::Get(w.flamethrower_handle))
        {
            // Stopping shortens the jet but leaves it in the pool; spheres already in flight keep
            // the life they were born with.
            f->set_length(w.asset->off_length);
        }
        w.length = w.asset->off_length;
        break;
    case eEventFlamethrowerSetLength:
        if (params != nullptr)
        {
            if (flamethrower* f = flamethrower::Get(w.flamethrower_handle))
            {
                f->set_length(params[0]);
            }
            // Stored even when no jet burns, so a length set while hidden takes effect at the next
            // visible event.
            w.length = params[0];
        }
        break;
    default:
        break;
    }
    return 1;
}

// ---- the scene's hooks ----------------------------------------------------------

void zFlameThrowerMgr::Remove()
{
#ifdef X_DEBUG
    xDebugRemoveTweak("FX|flamethrower");
#endif
}

void zFlameThrowerMgr::Update(f32)
{
#ifdef X_DEBUG
    if (!draw_damage || flamethrower::pool == nullptr)
    {
        return;
    }
    xDrawSetColor(255, 0, 0, 255);
    for (const flamethrower& f : flamethrower::pool->object)
    {
        if (!f.IsUsed())
        {
            continue;
        }
        for (const flamethrower::collision_particle& p : f.coll_particle)
        {
            if (p.life > 0.0f)
            {
                // The same radius as in collide, so the drawn spheres show the area that hurts.
                const xSphere s{p.pos, f.damage_radius * radius_modifier};
                xDrawSphere(&s, 0);
            }
        }
    }
#endif
}

void zFlameThrowerMgr::Reset()
{
    if (flamethrower::pool != nullptr)
    {
        flamethrower::pool->Reset();
    }
}
