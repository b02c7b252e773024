/*
 * Runs the scene's short-lived hazards, flames and explosions, through their phases and answers
 * which of them hurt a given box. On entering a scene it measures the world and opens the
 * xTransient registry over it before starting the two systems. check_damage then searches the
 * registry's space tree, and Visit turns each matching entry into a result. Until the registry has
 * its grid, queries find nothing.
 */
#include "zTransient.h"

#include "iEnv.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xTransient.h"
#include "zGameCalls.h"
#include "zExplosion.h"
#include "zFire.h"
#include "zFlameEmitter.h"
#include "zGlobals.h"
#include "zScene.h"

namespace
{
// Set by scene_enter and left as it is on exit; all zero when the scene gave no box.
xBox sWorld{};

// The first box is copied, not merged: merging a box from 10 to 20 into the zeroed start would
// stretch it from 0 to 20.
void Grow(xBox& into, const xBox& b, bool& any)
{
    if (!any)
    {
        into = b;
        any = true;
        return;
    }
    into.lower.x = b.lower.x < into.lower.x ? b.lower.x : into.lower.x;
    into.lower.y = b.lower.y < into.lower.y ? b.lower.y : into.lower.y;
    into.lower.z = b.lower.z < into.lower.z ? b.lower.z : into.lower.z;
    into.upper.x = b.upper.x > into.upper.x ? b.upper.x : into.upper.x;
    into.upper.y = b.upper.y > into.upper.y ? b.upper.y : into.upper.y;
    into.upper.z = b.upper.z > into.upper.z ? b.upper.z : into.upper.z;
}

struct check_damage_data
{
    zTransient::damage_result* results;
    s32 coll_type;
    s32 type_filter;
    s32 max_results;
    // Both the number of results so far and the index of the next free slot.
    s32 total;
    xBound bound;
};

// Returns whether the search should go on. A rejected entry returns true and leaves its slot
// unwritten for the next one.
bool Visit(xSpacePartitionTree2D::entry_data* e, check_damage_data& data)
{
    if (data.total >= data.max_results)
    {
        return false;
    }
    // Type n is chosen by bit n - 1, so type 2 needs 0x2 in the filter.
    if (e->type < 0 || e->type > 30 || !(data.type_filter & (1 << (e->type - 1))))
    {
        return true;
    }
    xASSERTMSG(data.total < data.max_results, "data->total < data->max_results");
    zTransient::damage_result& r = data.results[data.total];
    if (e->type == zFire::TRANSIENT_KIND_FLAME)
    {
        const zFlame& f = *static_cast<const zFlame*>(e->value);
        const f32 damage = f.get_damage();
        // Flames are never reported to a query that has the NPC bit set.
        if ((data.coll_type & zTransient::COLL_TYPE_NPC) || damage <= 0.0f || !f.hits_bound(data.bound))
        {
            return true;
        }
        r.damage = damage;
        f.get_knockback(r.knockbackDir, r.knockbackAmt, data.bound.box.center);
        r.source = zHS_FIRE;
        f.get_bound(r.bound);
    }
    else if (e->type == zExplosion::TRANSIENT_KIND_EXPLOSION)
    {
        const zExplosion::presence_volume& v = *static_cast<const zExplosion::presence_volume*>(e->value);
        // The match is exact, so any value other than these two takes damage_other.
        const f32 damage = data.coll_type == zTransient::COLL_TYPE_PLAYER ? v.damage_player
                           : data.coll_type == zTransient::COLL_TYPE_NPC  ? v.damage_npc
                                                                          : v.damage_other;
        if (damage <= 0.0f || !xSphereHitsBound(v.center, v.radius, data.bound))
        {
            return true;
        }
        r.damage = damage;
        r.knockbackAmt = v.knockback;
        // An explosion supplies only a strength; the zero vector holds no direction.
        r.knockbackDir = xVec3{0.0f, 0.0f, 0.0f};
        r.source = zHS_EXPLOSION;
        xBoundFromSphere(r.bound, v.center, v.radius);
    }
    else
    {
        xASSERTMSG(0, "0");
        return false;
    }
    r.type = e->type;
    r.object = e->value;
    // Counted only once the slot is complete. With room for 4, the fourth hit makes this 4 and
    // ends the search.
    data.total++;
    return data.total < data.max_results;
}
} // namespace

// The registry covers every entity, every flame emitter and the world
// geometry of the scene.
void zTransient::scene_enter()
{
    bool any = false;
    xBox box{};
    if (const xBox* ents = xEntGetAllEntsBox())
    {
        Grow(box, *ents, any);
    }
    zFlameEmitter::grow_world_box(box, any);
    const zScene* sc = globals.sceneCur;
    const iEnv* geom = (sc && sc->env) ? sc->env->geom : nullptr;
    if (geom != nullptr && geom->jsp_bound != nullptr)
    {
        for (s32 i = 0; i < geom->jsp_count; i++)
        {
            Grow(box, geom->jsp_bound[i], any);
        }
    }
    sWorld = box;
    // With nothing to measure the registry stays closed, but fire and explosions are still
    // entered, after it.
    if (any)
    {
        xTransient::scene_enter(box);
    }
    zFire::scene_enter();
    zExplosion::scene_enter();
}

// Fire and explosions close before the registry that lists them, the reverse of scene_enter.
void zTransient::scene_exit()
{
    zFire::scene_exit();
    zExplosion::scene_exit();
    xTransient::scene_exit();
}

void zTransient::setup()
{
    zFire::setup();
}

void zTransient::update(f32 dt)
{
    xTransient::debug_update(dt);
    zFire::update(dt);
    zExplosion::update(dt);
}

void zTransient::render()
{
    zFire::render();
    zExplosion::render();
    xTransient::debug_render();
}

void zTransient::reset()
{
    // The registry is reset before the systems whose flames and explosions it lists.
    xTransient::reset();
    zFire::reset();
    zExplosion::reset();
    zFlameEmitter::fire_reset();
}

// Fills `results` with up to `max_results` hazards touching the box and returns how many; slots
// past that count are not written.
s32 zTransient::check_damage(damage_result* results, const xBox& box, s32 max_results, s32 coll_type, s32 type_filter)
{
    xASSERTMSG(max_results > 0, "max_results > 0");
    if (max_results <= 0 || results == nullptr || xTransient::space_tree.grid == nullptr)
    {
        return 0;
    }
    check_damage_data data{};
    data.results = results;
    data.coll_type = coll_type;
    // Keeps only the bits for types 1 and 2, so a filter of -1 asks for both and other types are
    // passed over.
    data.type_filter = type_filter & 3;
    data.max_results = max_results;
    data.total = 0;
    data.bound.type = k_XBOUNDTYPE_BOX;
    data.bound.box.box = box;
    data.bound.box.center = xVec3{(box.upper.x + box.lower.x) * 0.5f, (box.upper.y + box.lower.y) * 0.5f,
                                  (box.upper.z + box.lower.z) * 0.5f};
    data.bound.mat = nullptr;
    xBoundUpdate(&data.bound);
    // The tree is searched in x and z only; height is left to the bound tests in Visit.
    xTransient::space_tree.intersect_rect(box.lower.x, box.lower.z, box.upper.x, box.upper.z,
                                          [&](xSpacePartitionTree2D::entry_data* e) { return Visit(e, data); });
    return data.total;
}

const xBox& zTransient::world_box()
{
    return sWorld;
}
