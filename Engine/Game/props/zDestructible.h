#ifndef ZDESTRUCTIBLE_H
#define ZDESTRUCTIBLE_H

// Destructible props: what other subsystems use of them so far, the
// notification hook run when one is destroyed and its lookup from an
// entity. The destructibles themselves come with the props subsystem.

#include "zGameCalls.h"

struct xEnt;
struct zDestructible;

struct zDestructible
{
    zDestructibleNotifyCallback destroy_notify; // run when destroyed, or null
    void* notify_context;
};

// A destructible takes its model's level-of-detail distances over for its
// other models. The destructibles' models come with the props subsystem;
// until then there is nothing to take over.
void zDestructibleAsset_CopyLODDistances(xEnt* ent, zDestructible* d);

#endif
