#ifndef XENTSTACK_H
#define XENTSTACK_H

// Stacked entities: an entity whose flags have XENT_FLAG_STACKABLE falls
// under gravity until it lands on the world or on another entity, then
// rests there. Stacks form chains: each entity records the one below it as
// its `driver` and the one on top as its `driven`; the one below counts its
// riders in `driving_count`. When the entity below is destroyed, or a
// carried one is dropped, the one on top falls again.
//
// While a stackable entity falls its `pflags` is exactly k_XENT_HAS_GRAVITY;
// at rest it is 0.

#include "xTypes.h"

struct xEnt;
struct xScene;
struct xVec3;
struct xBound;
struct zDestructible;

// The falling step, run by the entity pipeline after the collision step
// while a stackable entity falls.
void update_stacked_entity(xScene& sc, xEnt& ent, f32 dt);

// Set-up and reset of a stackable entity: it starts falling.
void setup_stacked_entity(xEnt& ent);
// It comes to rest.
void stop_stacked_entity(xEnt& ent);
// It falls again and leaves what it rested on; its own rider falls too.
void drop_stacked_entity(xEnt& ent);
void dismount_stacked_entity(xEnt& ent);
// It rests on `driver` from now on.
void mount_stacked_entity(xEnt& ent, xEnt& driver);
// Destroyed-notification of a destructible carrying a stacked entity, the
// entity being the context.
void stacked_owner_destroyed(zDestructible* d, void* context);

// A carried object is let go: it falls like a dropped stacked entity.
void xEntDrop(xEnt* ent);

// How far the bound reaches below its centre.
f32 get_lower_extent(const xBound& bound);
// Looks straight down from the entity's bound centre for at most max_dist
// below the bound; true with the landing position `loc` and the entity hit
// (null for the world).
bool collide_downward(xVec3& loc, xEnt*& hit, xScene& s, xEnt& ent, f32 max_dist);

#endif
