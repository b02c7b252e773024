// The resource arena of the 3-D kit: first-fit entries in one block,
// evicted least recently used first when a new entry does not fit.

#include "RwResources.h"

#include "RwKit.h"

#include <cstdint>

namespace
{
constexpr RwUInt32 kAlign = 16;
// Header size rounded up to 16, so an entry placed right behind another one is aligned too.
constexpr RwUInt32 kHeader = (sizeof(RwResEntry) + kAlign - 1) & ~(kAlign - 1);

// Each entry sits in two lists at once: address order, used to find gaps, and use order, used to
// choose what to evict. Inserting and removing must update both, along with used and entries.
struct Arena
{
    u8* base = nullptr;
    RwUInt32 size = 0;
    RwResEntry* first = nullptr;   // address order
    RwResEntry* lruHead = nullptr; // most recently used
    RwResEntry* lruTail = nullptr; // least recently used
    RwUInt32 used = 0;
    RwUInt32 entries = 0;
};
Arena sArena;

// Bytes an entry really occupies: 100 bytes of data take the header plus 112. It must match the
// amount reserved at allocation, because Remove subtracts it from used.
RwUInt32 Footprint(const RwResEntry* e)
{
    return kHeader + ((RwUInt32(e->size) + kAlign - 1) & ~(kAlign - 1));
}

// Each conditional picks the link to rewrite: the neighbour's, or the list's end when there is no
// neighbour. The entry has to be in the list.
void LruUnlink(RwResEntry* e)
{
    (e->lruPrev ? e->lruPrev->lruNext : sArena.lruHead) = e->lruNext;
    (e->lruNext ? e->lruNext->lruPrev : sArena.lruTail) = e->lruPrev;
    e->lruNext = e->lruPrev = nullptr;
}

void LruPushFront(RwResEntry* e)
{
    e->lruPrev = nullptr;
    e->lruNext = sArena.lruHead;
    if (sArena.lruHead)
    {
        sArena.lruHead->lruPrev = e;
    }
    sArena.lruHead = e;
    if (!sArena.lruTail)
    {
        sArena.lruTail = e;
    }
}

// The notification comes first, while the entry is still linked and its data intact; then the
// owner's reference is cleared. A callback must not free the same entry, as it would be found in
// the list and removed again.
void Remove(RwResEntry* e, bool notify)
{
    if (notify && e->destroyNotify)
    {
        e->destroyNotify(e);
    }
    if (e->ownerRef)
    {
        *e->ownerRef = nullptr;
    }
    (e->prev ? e->prev->next : sArena.first) = e->next;
    if (e->next)
    {
        e->next->prev = e->prev;
    }
    LruUnlink(e);
    sArena.used -= Footprint(e);
    sArena.entries--;
}

// First gap of `need` bytes in address order; null when none.
u8* FindGap(RwUInt32 need, RwResEntry*& before)
{
    u8* cursor = sArena.base;
    before = nullptr;
    for (RwResEntry* e = sArena.first; e; e = e->next)
    {
        // The cursor is the end of the previous entry. With entries at offsets 0 and 256 occupying
        // 96 and 64 bytes, a need of 128 finds no room at 0, then 256 - 96 = 160 bytes, and
        // returns offset 96.
        if (RwUInt32(reinterpret_cast<u8*>(e) - cursor) >= need)
        {
            return cursor;
        }
        cursor = reinterpret_cast<u8*>(e) + Footprint(e);
        // Ends up as the entry just below the gap, where the new one is linked in; null means the
        // gap is at the start.
        before = e;
    }
    if (RwUInt32(sArena.base + sArena.size - cursor) >= need)
    {
        return cursor;
    }
    return nullptr;
}

void EvictAll()
{
    while (sArena.first)
    {
        Remove(sArena.first, true);
    }
}
} // namespace

RwBool RwResourcesSetArenaSize(RwUInt32 size)
{
    if (!rwKitEngineInited())
    {
        RWMSG("RwResourcesSetArenaSize", "engine not initialised");
        return 0;
    }
    // Asking for the present size keeps the arena and its entries.
    if (sArena.base != nullptr && size == sArena.size)
    {
        return 1;
    }
    // Entries cannot move to another block, so any real change of size drops them all. The old
    // block goes back before the new one is requested; if that request fails, there is no arena
    // left.
    EvictAll();
    rwKitFree(sArena.base);
    sArena = Arena{};
    if (size == 0)
    {
        return 1;
    }
    sArena.base = static_cast<u8*>(rwKitMalloc(size, false));
    if (sArena.base == nullptr)
    {
        RWMSG("RwResourcesSetArenaSize", "cannot allocate %u bytes", size);
        return 0;
    }
    // Entries need 16-byte alignment; a block from the allocator already
    // has it (the platform allocator gives 32).
    sArena.size = size;
    return 1;
}

RwUInt32 RwResourcesGetArenaSize()
{
    return sArena.size;
}

RwUInt32 RwResourcesGetArenaUsage()
{
    return sArena.used;
}

RwBool RwResourcesEmptyArena()
{
    EvictAll();
    return 1;
}

RwResEntry* RwResourcesAllocateResEntry(void* owner, RwResEntry** ownerRef, RwInt32 size,
                                        RwResEntryDestroyNotify destroyNotify)
{
    // The sum is made in 64 bits so that a size near 2 GB cannot wrap. Rounding adds at most 15
    // bytes and kAlign reserves 16, so whatever passes here fits an empty arena.
    if (sArena.base == nullptr || size < 0 || u64(kHeader) + u64(size) + kAlign > sArena.size ||
        (reinterpret_cast<std::uintptr_t>(sArena.base) & (kAlign - 1)) != 0)
    {
        return nullptr;
    }
    const RwUInt32 need = kHeader + ((RwUInt32(size) + kAlign - 1) & ~(kAlign - 1));
    RwResEntry* before = nullptr;
    u8* at = FindGap(need, before);
    // Evicts one entry at a time and searches again, since the freed bytes may not adjoin another
    // gap. At worst this empties the arena.
    while (at == nullptr && sArena.lruTail != nullptr)
    {
        Remove(sArena.lruTail, true);
        at = FindGap(need, before);
    }
    if (at == nullptr)
    {
        return nullptr;
    }
    RwResEntry* e = reinterpret_cast<RwResEntry*>(at);
    *e = RwResEntry{};
    e->size = size;
    e->owner = owner;
    e->ownerRef = ownerRef;
    e->destroyNotify = destroyNotify;
    e->prev = before;
    // Links the entry between its neighbours in address order; FindGap depends on that order when
    // it subtracts addresses.
    e->next = before ? before->next : sArena.first;
    (before ? before->next : sArena.first) = e;
    if (e->next)
    {
        e->next->prev = e;
    }
    LruPushFront(e);
    sArena.used += need;
    sArena.entries++;
    // The reference is kept and written again when the entry is removed, so the owner's pointer
    // variable must outlive the entry.
    if (ownerRef)
    {
        *ownerRef = e;
    }
    return e;
}

RwBool RwResourcesFreeResEntry(RwResEntry* entry)
{
    if (entry == nullptr)
    {
        return 0;
    }
    // Compares addresses only, so an entry that was already evicted is refused without its memory
    // being read.
    for (RwResEntry* e = sArena.first; e; e = e->next)
    {
        if (e == entry)
        {
            Remove(e, true);
            return 1;
        }
    }
    RWMSG("RwResourcesFreeResEntry", "not an entry of the arena");
    return 0;
}

void RwResourcesUseResEntry(RwResEntry* entry)
{
    if (entry != nullptr)
    {
        // There is no membership check here, so the caller must pass an entry still in the arena;
        // a reference cleared by eviction arrives as null and is ignored.
        LruUnlink(entry);
        LruPushFront(entry);
    }
}

RwBool _rwResHeapGetStats(RwResHeapStats* stats)
{
    if (stats == nullptr)
    {
        return 0;
    }
    *stats = RwResHeapStats{};
    if (sArena.base == nullptr)
    {
        return 0;
    }
    stats->size = sArena.size;
    stats->used = sArena.used;
    stats->free = sArena.size - sArena.used;
    stats->entries = sArena.entries;
    u8* cursor = sArena.base;
    for (RwResEntry* e = sArena.first; e; e = e->next)
    {
        // Measures gaps as FindGap does. largestFree can be far below free: gaps of 160 and 320
        // bytes give 480 free but 320 as the largest.
        const RwUInt32 gap = RwUInt32(reinterpret_cast<u8*>(e) - cursor);
        stats->largestFree = gap > stats->largestFree ? gap : stats->largestFree;
        cursor = reinterpret_cast<u8*>(e) + Footprint(e);
    }
    const RwUInt32 tail = RwUInt32(sArena.base + sArena.size - cursor);
    stats->largestFree = tail > stats->largestFree ? tail : stats->largestFree;
    return 1;
}

const void* rwResourcesArenaBase()
{
    return sArena.base;
}

void rwResourcesReset()
{
    // The entry headers live inside the block, so they must be walked and their owners told before
    // it is freed.
    EvictAll();
    rwKitFree(sArena.base);
    sArena = Arena{};
}
