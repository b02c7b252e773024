#ifndef RWRESOURCES_H
#define RWRESOURCES_H

// The resource arena: one block taken from the installed memory functions
// at RwEngineInit (the first allocation the kit makes), in which the kit
// keeps resource entries: caches it can rebuild (instanced vertex arrays
// and the like) and entries the game borrows. An entry that does not fit
// evicts the least recently used entries, oldest first; their owners'
// references are cleared and their destroy notifications called. An entry
// larger than the arena can ever hold is refused.

#include "RwTypes.h"

struct RwResEntry;
typedef void (*RwResEntryDestroyNotify)(RwResEntry* resEntry);

// Header in front of an entry's data; the data starts at (entry + 1).
struct RwResEntry
{
    RwResEntry* next; // entries in arena address order (project)
    RwResEntry* prev;
    RwResEntry* lruNext; // use order, most recent first (project)
    RwResEntry* lruPrev;
    RwInt32 size; // bytes of data
    void* owner;
    RwResEntry** ownerRef;
    RwResEntryDestroyNotify destroyNotify;
};

RwBool RwResourcesSetArenaSize(RwUInt32 size);
RwUInt32 RwResourcesGetArenaSize();
// Bytes of the arena in use by entries, headers included.
RwUInt32 RwResourcesGetArenaUsage();
RwBool RwResourcesEmptyArena();

RwResEntry* RwResourcesAllocateResEntry(void* owner, RwResEntry** ownerRef, RwInt32 size,
                                        RwResEntryDestroyNotify destroyNotify);
RwBool RwResourcesFreeResEntry(RwResEntry* entry);
// Marks an entry as just used (moves it to the back of the eviction order).
void RwResourcesUseResEntry(RwResEntry* entry);

// Statistics of the arena's heap (project record).
struct RwResHeapStats
{
    RwUInt32 size;        // arena bytes
    RwUInt32 used;        // bytes in entries, headers included
    RwUInt32 free;        // bytes not in entries
    RwUInt32 largestFree; // largest free run
    RwUInt32 entries;
};
// False (and zeros) when there is no arena.
RwBool _rwResHeapGetStats(RwResHeapStats* stats);

#endif
