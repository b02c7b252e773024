#include "zDestructible.h"

zDestructible* zDestructibleGetFromEntity(const xEnt*)
{
    return nullptr;
}

void zDestructibleSetNotify(zDestructible* d, zDestructibleNotifyCallback notify, void* context)
{
    d->destroy_notify = notify;
    d->notify_context = context;
}

void* zDestructibleGetNotifyContext(const zDestructible* d)
{
    return d->notify_context;
}

void zDestructibleAsset_CopyLODDistances(xEnt*, zDestructible*)
{
}
