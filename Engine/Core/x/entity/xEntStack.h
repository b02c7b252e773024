#ifndef XENTSTACK_H
#define XENTSTACK_H

// Stacked entities: a stackable entity falls until it lands on the world or
// on another entity and then rides on it.
// The update does nothing until stacked entities exist.

#include "xTypes.h"

struct xEnt;
struct xScene;

// The falling step of a stackable entity, run by the entity pipeline after
// the collision step while the entity falls.
void update_stacked_entity(xScene& sc, xEnt& ent, f32 dt);

#endif
