/*
 * Makes stackable entities fall, land and ride on one another. update_stacked_entity integrates a
 * fall, asks collide_downward whether something lies within the distance just fallen, and on a hit
 * stops the entity and mounts it on what it struck. Mounting and dismounting keep the driver,
 * driven and driving_count links in step and register a destruction callback with a destructible
 * driver. Dropping an entity, or destroying what carries it, sends it back to falling through
 * pflags.
 */
#include "xEntStack.h"

#include "xBound.h"
#include "xBox.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xScene.h"
#include "xSceneRay.h"
#include "zGameCalls.h"

namespace
{
// Assigned to pflags whole rather than or-ed in. That clears the other bits, so the pipeline
// leaves physics and movement to update_stacked_entity.
constexpr u8 XENT_STACK_FALLING = k_XENT_HAS_GRAVITY;

bool IsFalling(const xEnt& ent)
{
    return (ent.pflags & k_XENT_HAS_GRAVITY) != 0;
}

void DecRiders(xEnt& ent)
{
    // Stops at zero, so a release without a matching mount cannot take the count below it.
    if (ent.driving_count > 0)
    {
        ent.driving_count = ent.driving_count - 1;
    }
}

// Lets the rider resting on `ent` fall. Only a rider that still rests on
// this entity is let go: one that has since come to rest elsewhere is left
// alone, and the stale link is forgotten.
void drop_driven_stacked_entity(xEnt& ent)
{
    xEnt* rider = ent.driven;
    if (!rider)
    {
        return;
    }
    ent.driven = nullptr;
    if (rider->driver != &ent)
    {
        return;
    }
    xASSERTMSG(ent.driving_count > 0, "ent.driven->driver->driving_count");
    DecRiders(ent);
    // With no driver, the rider's next falling step takes the free-fall branch instead of the
    // carried one.
    rider->driver = nullptr;
    // This entity no longer carries the rider, so its destruction must not
    // drop the rider from wherever it lands next.
    if (zDestructible* d = zDestructibleGetFromEntity(&ent))
    {
        if (zDestructibleGetNotifyContext(d) == rider)
        {
            zDestructibleSetNotify(d, nullptr, nullptr);
        }
    }
    rider->pflags = XENT_STACK_FALLING;
}

const char* EntName(xScene& s, const xEnt& ent)
{
    const char* name = xSceneID2Name(&s, ent.id);
    return name ? name : "";
}
} // namespace

void setup_stacked_entity(xEnt& ent)
{
    ent.pflags = XENT_STACK_FALLING;
}

void stop_stacked_entity(xEnt& ent)
{
    ent.pflags = 0;
}

void drop_stacked_entity(xEnt& ent)
{
    ent.pflags = XENT_STACK_FALLING;
    dismount_stacked_entity(ent);
}

void xEntDrop(xEnt* ent)
{
    xASSERTMSG(ent, "ent");
    if (ent)
    {
        drop_stacked_entity(*ent);
    }
}

// Works in both directions: first it unhooks the entity from what is below, then it lets its own
// rider fall. It leaves the entity's own pflags alone, which is why drop_stacked_entity sets them
// itself.
void dismount_stacked_entity(xEnt& ent)
{
    if (xEnt* base = ent.driver)
    {
        if (zDestructible* d = zDestructibleGetFromEntity(base))
        {
            zDestructibleSetNotify(d, nullptr, nullptr);
        }
        DecRiders(*base);
        // Another entity may have mounted the same base later and taken over this link; in that
        // case it must stay.
        if (base->driven == &ent)
        {
            base->driven = nullptr;
        }
        ent.driver = nullptr;
    }
    drop_driven_stacked_entity(ent);
}

void mount_stacked_entity(xEnt& ent, xEnt& driver)
{
    // Has to happen before driver is overwritten. Mounting the same driver again takes one off and
    // adds one, so the count stays right. A former driver may keep a driven link to this entity,
    // which drop_driven_stacked_entity recognises as stale.
    if (ent.driver)
    {
        DecRiders(*ent.driver);
    }
    ent.driver = &driver;
    driver.driving_count = driver.driving_count + 1;
    driver.driven = &ent;
    // Landing on something that is itself falling keeps this entity in the falling state, so it
    // goes on being updated and takes the carried branch.
    if (IsFalling(driver))
    {
        ent.pflags = XENT_STACK_FALLING;
    }
    if (zDestructible* d = zDestructibleGetFromEntity(&driver))
    {
        zDestructibleSetNotify(d, stacked_owner_destroyed, &ent);
    }
}

void stacked_owner_destroyed(zDestructible*, void* context)
{
    xASSERTMSG(context, "context != 0");
    if (context)
    {
        drop_stacked_entity(*static_cast<xEnt*>(context));
    }
}

f32 get_lower_extent(const xBound& bound)
{
    switch (bound.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        return bound.sph.r;
    case k_XBOUNDTYPE_BOX:
        return bound.box.center.y - bound.box.box.lower.y;
    case k_XBOUNDTYPE_OBB:
    {
        const xMat4x3* m = bound.mat;
        if (!m)
        {
            return bound.box.center.y - bound.box.box.lower.y;
        }
        // An upright box needs just its lower face transformed. With centre y 5, up.y 2, lower.y
        // -1 and pos.y 5, the face lies at 3 and the extent is 2. A tilted box goes through its
        // world-space box instead.
        if (m->up.x == 0.0f && m->up.z == 0.0f)
        {
            return bound.box.center.y - (m->up.y * bound.box.box.lower.y + m->pos.y);
        }
        xBox world;
        xBoxInitBoundOBB(&world, &bound.box.box, m);
        return bound.box.center.y - world.lower.y;
    }
    default:
        xFAIL("Unsupported bound type.");
        return 0.0f;
    }
}

bool collide_downward(xVec3& loc, xEnt*& hit, xScene& s, xEnt& ent, f32 max_dist)
{
    hit = nullptr;
    xMat4x3* modelMat = ent.model ? ent.model->Mat : nullptr;
    if (!modelMat)
    {
        return false;
    }
    const f32 lower = get_lower_extent(ent.bound);

    xRay3 ray = {};
    ray.origin = *xBoundCenter(&ent.bound);
    ray.dir.assign(0.0f, -1.0f, 0.0f);
    ray.min_t = 0.0f;
    // The ray starts at the centre, so the part inside the bound is added to its length. With
    // lower 0.7 and max_dist 0.2 it reaches 0.9 down.
    ray.max_t = max_dist + lower;
    ray.flags = XRAY3_USE_MIN | XRAY3_USE_MAX;

    xCollis coll = {};
    coll.flags = k_HIT_CALC_DIST;

    // The ray must not find the entity itself: its bound becomes a point
    // far above for the cast.
    const u8 oldType = ent.bound.type;
    const f32 oldR = ent.bound.sph.r;
    const f32 oldY = ent.bound.sph.center.y;
    ent.bound.type = k_XBOUNDTYPE_SPHERE;
    ent.bound.sph.r = 0.0f;
    ent.bound.sph.center.y = 1000.0f;
    xRayHitsScene(&s, &ray, &coll);
    // Restored before any other use, because the player test below needs the real bound. The
    // sphere fields share storage with the box form, so exactly the overwritten fields are saved
    // and put back.
    ent.bound.type = oldType;
    ent.bound.sph.r = oldR;
    ent.bound.sph.center.y = oldY;

    if (coll.flags & k_HIT_IT)
    {
        loc = modelMat->pos;
        // The gap under the bound is the hit distance less the extent: a hit at 0.8 with lower 0.7
        // moves down 0.1. A hit at 0.5 moves it up 0.2, out of the surface.
        loc.y -= coll.dist - lower;
        hit = static_cast<xEnt*>(coll.optr);
        return true;
    }

    // Nothing below: the player may be standing in the way.
    if (!xglobals || xglobals->players.size() <= 0)
    {
        return false;
    }
    zPlayer* player = xglobals->players[0];
    if (!player)
    {
        return false;
    }
    const xSphere* spheres = nullptr;
    const s32 count = zPlayerGetCollisionSpheres(player, &spheres);
    for (s32 i = 0; i < count && spheres; ++i)
    {
        xCollis c = {};
        c.flags = k_HIT_CALC_DIST;
        xSphereHitsBound(&spheres[i], &ent.bound, &c);
        if (!(c.flags & k_HIT_IT))
        {
            continue;
        }
        if (!zDestructibleGetFromEntity(&ent))
        {
            xFAIL("The stacked item \"%s\" fell and hit the player, but it is not destructible, so it will fall "
                  "through the player. Please make it destructible",
                  EntName(s, ent));
        }
        // The hit event goes to the falling entity, not to the player.
        zEntEvent(&ent, eEventHit, 1000000.0f, 0.0f, 0.0f, 0.0f);
        loc = modelMat->pos;
        loc.y -= c.dist - lower;
        hit = zPlayerGetEnt(player);
        return true;
    }
    return false;
}

void update_stacked_entity(xScene& sc, xEnt& ent, f32 dt)
{
    if (ent.driver && IsFalling(*ent.driver))
    {
        // Carried by the falling entity below: the move step follows its
        // motion (the pipeline leaves the move step to this update while
        // the entity falls).
        if (ent.frame)
        {
            xEntMove(&ent, &sc, dt);
        }
        return;
    }
    if (!ent.frame || !ent.model || !ent.model->Mat)
    {
        return;
    }

    xEntApplyPhysics(&ent, &sc, dt);
    xEntMove(&ent, &sc, dt);

    xMat4x3& modelMat = *ent.model->Mat;
    // The model matrix still holds the placement from before this step, because xEntEndUpdate
    // copies the frame into it later. Falling from 10.0 to 9.8 gives 0.2; zero or less means no
    // descent, so there is nothing to land on.
    const f32 fall = modelMat.pos.y - ent.frame->mat.pos.y;
    if (fall <= 0.0f)
    {
        return;
    }

    xVec3 loc;
    xEnt* hit = nullptr;
    if (!collide_downward(loc, hit, sc, ent, fall))
    {
        return;
    }

    // Land level, keeping the heading, at last frame's x and z.
    xVec3 ang;
    xMat3x3GetEuler(&modelMat, &ang);
    // A full turn and zero are the same rotation, so both choices level the axis; the nearer one
    // is taken. An angle of 0.4 becomes 0 and 3.5 becomes a full turn.
    ang.y = (ang.y > xPI) ? x2PI : ((ang.y < -xPI) ? -x2PI : 0.0f);
    ang.z = (ang.z > xPI) ? x2PI : ((ang.z < -xPI) ? -x2PI : 0.0f);
    xMat3x3Euler(&modelMat, &ang);
    ent.frame->mat = modelMat;
    ent.frame->mat.pos.y = loc.y;

    // Must come before the mount, which sets the falling state again when the entity below is
    // falling.
    stop_stacked_entity(ent);
    if (hit)
    {
        mount_stacked_entity(ent, *hit);
    }
}
