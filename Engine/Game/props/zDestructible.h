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

#endif
