/*
 * Runs a heap of variable-size blocks in one arena, with a node in front of each block's data and
 * a node in each free region. Free regions form a list in address order, ascending for Up and
 * descending for Down, so that InsertFree can merge neighbours; live blocks form a second list,
 * newest first. DoAllocate carves a block out of a free region, DoFree turns it back into one, and
 * DoReallocate resizes in place where a neighbour allows it. Init must run first, and the counters
 * are kept in step with both lists.
 */
#include "xMemoryManagerGeneral.h"
#include "xMemMgrUsageTracker.h"
#include "xDebug.h"

#include "iConsole.h"

#include <cstdio>
#include <cstring>

namespace
{
// Counts bytes under the tag in force at the call; a tag of eMemMgrTag_NumTags or above counts
// nothing. Blocks do not remember their tag, so allocation and free must run under the same one to
// balance.
void TallyAdd(u32 bytes)
{
#ifdef X_DEBUG
    u32 tag = xMemMgrGenericMallocGetTag();
    if (tag < eMemMgrTag_NumTags)
    {
        xMemMgrGenericMallocTally(bytes, tag);
    }
#else
    (void)bytes;
#endif
}

void TallyRemove(u32 bytes)
{
#ifdef X_DEBUG
    u32 tag = xMemMgrGenericMallocGetTag();
    if (tag < eMemMgrTag_NumTags)
    {
        xMemMgrGenericMallocRemove(bytes, tag);
    }
#else
    (void)bytes;
#endif
}
} // namespace

void xMemoryManagerGeneral::Init(void* arena, u32 arenaSize, Dir direction, Strategy fit, bool debug)
{
    if (arenaSize % 16 != 0 || arenaSize < 2 * kNodeSize)
    {
        std::printf("assert: %d (%s#%d)\n", 0, "xMemoryManagerGeneral.cpp", __LINE__);
        OSPanic("xMemoryManagerGeneral.cpp", __LINE__, "%s", "size % 16 == 0");
    }
    DoInit(arena, arenaSize, debug);
    dir = direction;
    strategy = fit;
    allocatedElements = 0;
    allocatedSpace = 0;
    extraOverheadSpace = 0;
    reallocShrinks = 0;
    reallocGrows = 0;
    reallocMisses = 0;
    reallocNOPs = 0;
    allocatedHeap = nullptr;
    // Zero means that no write floor is set.
    writeFloor = 0;
    floorHit = false;
    // The arena starts as one free region. Its node lies at the low end for Up and at the high end
    // for Down, and its size excludes the node itself.
    FreeNode* n = reinterpret_cast<FreeNode*>(dir == Up ? Base() : Base() + arenaSize - kNodeSize);
    n->next = kNone;
    n->prev = kNone;
    n->size = arenaSize - kNodeSize;
    n->pad = 0;
    freeStart = n;
    freeEnd = n;
    freeElements = 1;
    largestBlock = n->size;
}

// A free region is its node plus n->size bytes. For Up the bytes follow the node; for Down they
// lie below it, so the low edge is p - size.
u8* xMemoryManagerGeneral::RegionLow(const FreeNode* n) const
{
    const u8* p = reinterpret_cast<const u8*>(n);
    return const_cast<u8*>(dir == Up ? p : p - n->size);
}

u8* xMemoryManagerGeneral::RegionHigh(const FreeNode* n) const
{
    const u8* p = reinterpret_cast<const u8*>(n);
    return const_cast<u8*>(dir == Up ? p + kNodeSize + n->size : p + kNodeSize);
}

// Address where the node of the region adjoining n would lie, in list direction. It is computed
// from n->size alone, so DoAllocate can set the size first and then place a new node here.
FreeNode* xMemoryManagerGeneral::NextBlock(const FreeNode* n) const
{
    const u8* p = reinterpret_cast<const u8*>(n);
    return reinterpret_cast<FreeNode*>(const_cast<u8*>(dir == Up ? p + n->size + kNodeSize : p - n->size - kNodeSize));
}

bool xMemoryManagerGeneral::Before(const void* a, const void* b) const
{
    return dir == Up ? a < b : a > b;
}

// Returns null when no region is large enough. FirstFit stops at the first match; otherwise the
// whole list is searched for the smallest fit, and of equal sizes the one met first wins, so
// `backward` decides ties.
FreeNode* xMemoryManagerGeneral::Find(u32 bytes, bool backward) const
{
    FreeNode* best = nullptr;
    for (FreeNode* n = backward ? freeEnd : freeStart; n; n = F(backward ? n->prev : n->next))
    {
        if (n->size < bytes)
        {
            continue;
        }
        if (strategy == FirstFit)
        {
            return n;
        }
        if (!best || n->size < best->size)
        {
            best = n;
        }
    }
    return best;
}

void xMemoryManagerGeneral::LinkAfter(FreeNode* n, FreeNode* m)
{
    m->prev = Off(n);
    m->next = n->next;
    if (n->next != kNone)
    {
        F(n->next)->prev = Off(m);
    }
    else
    {
        freeEnd = m;
    }
    n->next = Off(m);
    freeElements++;
}

// Only the links of the neighbours change. The node keeps its own size, which DoAllocate and
// InsertFree still rely on.
void xMemoryManagerGeneral::UnlinkFree(FreeNode* n)
{
    if (n->prev != kNone)
    {
        F(n->prev)->next = n->next;
    }
    else
    {
        freeStart = F(n->next);
    }
    if (n->next != kNone)
    {
        F(n->next)->prev = n->prev;
    }
    else
    {
        freeEnd = F(n->prev);
    }
    freeElements--;
}

// Moves a free node to another address of its region; its place in the
// (address-ordered) list does not change.
void xMemoryManagerGeneral::MoveFree(FreeNode* from, FreeNode* to)
{
    // The copy is needed because the two nodes may overlap when the distance is short. The size is
    // carried over as it was; the caller adjusts it.
    FreeNode copy = *from;
    *to = copy;
    if (copy.prev != kNone)
    {
        F(copy.prev)->next = Off(to);
    }
    else
    {
        freeStart = to;
    }
    if (copy.next != kNone)
    {
        F(copy.next)->prev = Off(to);
    }
    else
    {
        freeEnd = to;
    }
}

FreeNode* xMemoryManagerGeneral::InsertFree(FreeNode* f)
{
    // A linear walk finds the first region that f lies before, which keeps the address order that
    // merging depends on.
    FreeNode* after = freeStart;
    while (after && !Before(f, after))
    {
        after = F(after->next);
    }
    if (after)
    {
        f->next = Off(after);
        f->prev = after->prev;
        if (after->prev != kNone)
        {
            F(after->prev)->next = Off(f);
        }
        else
        {
            freeStart = f;
        }
        after->prev = Off(f);
    }
    else
    {
        f->next = kNone;
        f->prev = Off(freeEnd);
        if (freeEnd)
        {
            freeEnd->next = Off(f);
        }
        else
        {
            freeStart = f;
        }
        freeEnd = f;
    }
    freeElements++;

    FreeNode* prev = F(f->prev);
    if (prev && NextBlock(prev) == f)
    {
        // The absorbed node becomes usable space as well: regions of 64 and 32 bytes merge into 64
        // + 32 + kNodeSize. UnlinkFree takes back the count added above.
        prev->size += f->size + kNodeSize;
        UnlinkFree(f);
        f = prev;
    }
    // This runs on the merged region, so a block freed between two free regions joins all three
    // into one.
    FreeNode* next = F(f->next);
    if (next && NextBlock(f) == next)
    {
        f->size += next->size + kNodeSize;
        UnlinkFree(next);
    }
    // Freeing can only raise the maximum, so no rescan of the list is needed.
    if (f->size > largestBlock)
    {
        largestBlock = f->size;
    }
    return f;
}

void xMemoryManagerGeneral::PushAllocated(AllocatedNode* a)
{
    a->prev = kNone;
    a->next = Off(allocatedHeap);
    if (allocatedHeap)
    {
        allocatedHeap->prev = Off(a);
    }
    allocatedHeap = a;
}

void xMemoryManagerGeneral::UnlinkAllocated(AllocatedNode* a)
{
    if (a->prev != kNone)
    {
        A(a->prev)->next = a->next;
    }
    else
    {
        allocatedHeap = A(a->next);
    }
    if (a->next != kNone)
    {
        A(a->next)->prev = a->prev;
    }
}

// Moves a block (node and `bytes` of data) to a new address and relinks it.
void xMemoryManagerGeneral::MoveAllocated(AllocatedNode* from, AllocatedNode* to, u32 bytes)
{
    if (from == to)
    {
        return;
    }
    // Source and target can overlap, hence memmove. The node travels with the data, and its links
    // are read from the new place because the old one may be overwritten by now.
    std::memmove(to, from, kNodeSize + bytes);
    if (to->prev != kNone)
    {
        A(to->prev)->next = Off(to);
    }
    else
    {
        allocatedHeap = to;
    }
    if (to->next != kNone)
    {
        A(to->next)->prev = Off(to);
    }
}

void xMemoryManagerGeneral::RecomputeLargest()
{
    largestBlock = 0;
    for (FreeNode* n = freeStart; n; n = F(n->next))
    {
        if (n->size > largestBlock)
        {
            largestBlock = n->size;
        }
    }
}

// Finds a region, splits it if enough is left over, and turns the part at the chosen end into an
// allocated block. Returns null with the heap unchanged when nothing fits or the write floor is in
// the way; floorHit tells the two apart.
void* xMemoryManagerGeneral::DoAllocate(u32 request, u32 options, const char*, const char*, s32)
{
    xASSERT((options & xMEMORYOPT_ALIGN_MASK) >> xMEMORYOPT_ALIGN_SHIFT <= 4);
    floorHit = false;
    // Such a request could wrap to a tiny size when rounded up to 16.
    if (request > 0xFFFFFF00u)
    {
        return nullptr;
    }
    u32 bytes = u32(xMemRoundUp(request, 16));
    // The list of an Up heap ends at the highest region and that of a Down heap at the lowest, so
    // each direction searches backward for a different option. With neither end bit set the search
    // runs forward.
    bool backward = (options & xMEMORYOPT_END_MASK) == (dir == Up ? xMEMORYOPT_FROM_HIGH : xMEMORYOPT_FROM_LOW);
    FreeNode* n = Find(bytes, backward);
    if (!n)
    {
        return nullptr;
    }
    u32 S = n->size;
    // The rest must hold a node and at least some bytes. A request of 40 rounds to 48; a region of
    // exactly 48 + kNodeSize is handed out whole, and the surplus counts as extra overhead.
    bool split = S > bytes + kNodeSize;

    // Where the block and any new node would lie, before anything is written.
    u8* lo;
    u8* block;
    if (!split)
    {
        lo = RegionLow(n);
        block = lo;
    }
    else if (!backward)
    {
        lo = dir == Up ? reinterpret_cast<u8*>(n) : reinterpret_cast<u8*>(n) - bytes - kNodeSize;
        block = dir == Up ? reinterpret_cast<u8*>(n) : reinterpret_cast<u8*>(n) - bytes;
    }
    else
    {
        lo = dir == Up ? reinterpret_cast<u8*>(n) : RegionLow(n);
        block = dir == Up ? RegionHigh(n) - kNodeSize - bytes : RegionLow(n);
    }
    // `lo` is the lowest address this allocation would write, which for a forward split in a Down
    // heap is the node of the remainder below the block. The would-be address is recorded for the
    // caller.
    if (writeFloor && reinterpret_cast<std::uintptr_t>(lo) < writeFloor)
    {
        floorHit = true;
        floorHitPtr = block + kNodeSize;
        floorHitLow = reinterpret_cast<std::uintptr_t>(lo);
        return nullptr;
    }

    FreeNode* blockNode = n;
    if (split)
    {
        if (!backward)
        {
            // Searching forward, n becomes the block and the new node m keeps the rest. Linking m
            // behind n before n is unlinked leaves the rest at its right place in the order.
            n->size = bytes;
            FreeNode* m = NextBlock(n);
            m->size = S - bytes - kNodeSize;
            m->pad = 0;
            LinkAfter(n, m);
            xASSERT(F(n->next) == m);
        }
        else
        {
            // Searching backward, n stays as the free rest and the block is cut from the far end
            // of the region.
            n->size = S - bytes - kNodeSize;
            FreeNode* m = NextBlock(n);
            m->size = bytes;
            m->pad = 0;
            LinkAfter(n, m);
            blockNode = m;
        }
    }
    FreeNode* node = blockNode;
    xASSERT(node->size >= bytes);
    UnlinkFree(node);
    // The size has to be read before the allocated node is written: in an Up heap both nodes share
    // one address.
    u32 cap = node->size;
    // An allocated node always lies at the low end of its block, in both directions. In a Down
    // heap the free node was at the high end, so it is found cap bytes lower.
    AllocatedNode* a =
        reinterpret_cast<AllocatedNode*>(dir == Up ? reinterpret_cast<u8*>(node) : reinterpret_cast<u8*>(node) - cap);
    allocatedElements++;
    allocatedSpace += cap;
    TallyAdd(cap);
    // Only taking from the largest region can lower the maximum. The node is already unlinked, so
    // the rescan sees just what is left.
    if (S >= largestBlock)
    {
        RecomputeLargest();
    }
    a->size = cap;
    PushAllocated(a);
    u32 nodeSize = cap;
    xASSERT(nodeSize - request < 65536);
    // Bytes beyond the request: 40 bytes in a block of 48 give 8.
    a->extraOverhead = u16(cap - request);
    a->origSize = 0;
    extraOverheadSpace += a->extraOverhead;
    return reinterpret_cast<u8*>(a) + kNodeSize;
}

// Tests position only: inside the arena, past the first node and a multiple of 16 from the base.
// The list of live blocks is not searched, so callers must pass the start of a live block.
bool xMemoryManagerGeneral::IsAllocatedBlock(const void* pointer) const
{
    const u8* p = static_cast<const u8*>(pointer);
    return p >= Base() + kNodeSize && p < static_cast<const u8*>(arenaEnd) && (p - Base()) % 16 == 0;
}

void xMemoryManagerGeneral::DoFree(void* pointer)
{
    if (!IsAllocatedBlock(pointer))
    {
        xFAIL("xMemoryManagerGeneral: %p is not a block of this heap", pointer);
        return;
    }
    AllocatedNode* a = reinterpret_cast<AllocatedNode*>(static_cast<u8*>(pointer) - kNodeSize);
    // Size and overhead are read and the block is unlinked before the free node is written,
    // because in an Up heap that node overwrites the allocated one.
    u32 cap = a->size;
    UnlinkAllocated(a);
    extraOverheadSpace -= a->extraOverhead;
    FreeNode* f = reinterpret_cast<FreeNode*>(dir == Up ? reinterpret_cast<u8*>(a) : reinterpret_cast<u8*>(a) + cap);
    f->size = cap;
    f->pad = 0;
    InsertFree(f);
    allocatedElements--;
    allocatedSpace -= cap;
    TallyRemove(cap);
}

// Cuts a block to `bytes`, a multiple of 16, and frees the rest, which must have room for a node.
// In a Down heap the block slides up and the rest lies below it, so the caller's address changes
// even though the block shrinks.
AllocatedNode* xMemoryManagerGeneral::ShortenNode(AllocatedNode* node, u32 bytes)
{
    u32 cap = node->size;
    u32 freed = cap - bytes;
    FreeNode* f;
    if (dir == Up)
    {
        node->size = bytes;
        f = reinterpret_cast<FreeNode*>(reinterpret_cast<u8*>(node) + kNodeSize + bytes);
    }
    else
    {
        AllocatedNode* moved = reinterpret_cast<AllocatedNode*>(reinterpret_cast<u8*>(node) + freed);
        // The data must move first, because the new free node lies inside the area the old block
        // covered.
        MoveAllocated(node, moved, bytes);
        moved->size = bytes;
        f = reinterpret_cast<FreeNode*>(reinterpret_cast<u8*>(moved) - kNodeSize);
        node = moved;
    }
    f->size = freed - kNodeSize;
    f->pad = 0;
    InsertFree(f);
    return node;
}

// Tries in turn to shrink, to keep the block, to grow into free neighbours, and to allocate, copy
// and free. The data may move in several of these cases, so the caller must use the returned
// address. On null the old block is still valid.
void* xMemoryManagerGeneral::DoReallocate(void* pointer, u32 request, u32 options, const char* file,
                                          const char* function, s32 line)
{
    if (!IsAllocatedBlock(pointer))
    {
        xFAIL("xMemoryManagerGeneral: %p is not a block of this heap", pointer);
        return nullptr;
    }
    if (request > 0xFFFFFF00u)
    {
        return nullptr;
    }
    AllocatedNode* a = reinterpret_cast<AllocatedNode*>(static_cast<u8*>(pointer) - kNodeSize);
    u32 bytes = u32(xMemRoundUp(request, 16));
    u32 cap = a->size;

    // Take the block out of the statistics; it is put back as it ends up.
    allocatedSpace -= cap;
    extraOverheadSpace -= a->extraOverhead;
    TallyRemove(cap);

    // A rest under 32 bytes stays in the block. With a capacity of 96, a request of 60 rounds to
    // 64 and shrinks it, while 70 rounds to 80 and leaves it alone with 26 spare bytes.
    if (cap >= bytes + 32)
    {
        a = ShortenNode(a, bytes);
        reallocShrinks++;
    }
    else if (cap >= bytes)
    {
        reallocNOPs++;
    }
    else
    {
        u8* lo = reinterpret_cast<u8*>(a);
        u8* hi = lo + kNodeSize + cap;
        FreeNode* lower = nullptr;
        FreeNode* upper = nullptr;
        // The neighbours are found by comparing region edges with the block's edges, since a block
        // holds no link to the free regions beside it.
        for (FreeNode* n = freeStart; n; n = F(n->next))
        {
            if (RegionHigh(n) == lo)
            {
                lower = n;
            }
            else if (RegionLow(n) == hi)
            {
                upper = n;
            }
        }
        // Taking from the lower neighbour writes below the block: never below
        // the write floor.
        auto lowerUsable = [&](u32 take) {
            if (!lower || !writeFloor)
            {
                return lower != nullptr;
            }
            u32 whole = lower->size + kNodeSize;
            // Mirrors the choice in takeFrom: part of the region if at least 16 bytes remain, else
            // all of it. After a partial take in a Down heap the free node moves to just below the
            // new block start, so that lower address is the one tested.
            u8* newLo = lo - (take + 16 <= lower->size ? take : whole);
            u8* nodeLo = dir == Down && take + 16 <= lower->size ? newLo - kNodeSize : newLo;
            return reinterpret_cast<std::uintptr_t>(nodeLo) >= writeFloor;
        };
        // Neighbours in list direction. The `after` side is tried first; for Up that is the upper
        // one, which lets the block grow without moving.
        FreeNode* after = dir == Up ? upper : lower;
        FreeNode* before = dir == Up ? lower : upper;
        u32 need = bytes - cap;
        bool useAfter = false;
        bool useBefore = false;
        if (after && cap + after->size + kNodeSize >= bytes && (after != lower || lowerUsable(need)))
        {
            useAfter = true;
        }
        else if (before && cap + before->size + kNodeSize >= bytes && (before != lower || lowerUsable(need)))
        {
            useBefore = true;
        }
        else if (after && before && cap + after->size + before->size + kNodeSize >= bytes)
        {
            // What is still missing once `after` has been swallowed with its node; only this much
            // has to come from `before`.
            u32 restAfterWhole = need > after->size + kNodeSize ? need - after->size - kNodeSize : 0;
            bool ok = (after != lower || lowerUsable(after->size + kNodeSize + 16)) &&
                      (before != lower || lowerUsable(restAfterWhole));
            useAfter = useBefore = ok;
        }
        if (!useAfter && !useBefore)
        {
            // The statistics are restored before DoAllocate and DoFree run, because those do their
            // own accounting for the new and the old block. This also leaves them right when the
            // allocation fails.
            reallocMisses++;
            allocatedSpace += cap;
            extraOverheadSpace += a->extraOverhead;
            TallyAdd(cap);
            void* fresh = DoAllocate(request, options, file, function, line);
            if (!fresh)
            {
                return nullptr;
            }
            std::memcpy(fresh, pointer, cap < bytes ? cap : bytes);
            DoFree(pointer);
            return fresh;
        }

        // Takes `take` bytes from a neighbour (the whole region with its node
        // when the rest would not be a region); returns the bytes gained.
        auto takeFrom = [&](FreeNode* n, u32 take) -> u32 {
            // With a neighbour of 64 bytes, taking 48 leaves 16 and the region survives; taking 64
            // removes it and gains 64 + kNodeSize, more than was asked.
            bool whole = take + 16 > n->size;
            u32 gained = whole ? n->size + kNodeSize : take;
            if (whole)
            {
                UnlinkFree(n);
            }
            else
            {
                // A node that touches the block would be overrun by the growth and has to move
                // away by `take`. A node at the far end stays put and only its size drops.
                bool nodeAtNear = (n == upper) == (dir == Up); // node on the block's side
                if (nodeAtNear)
                {
                    u8* p = reinterpret_cast<u8*>(n);
                    FreeNode* moved = reinterpret_cast<FreeNode*>(n == upper ? p + take : p - take);
                    MoveFree(n, moved);
                    moved->size -= take;
                }
                else
                {
                    n->size -= take;
                }
            }
            return gained;
        };

        // Only the original bytes hold data, so a later move copies this many even after cap has
        // grown.
        u32 oldCap = cap;
        auto grow = [&](FreeNode* n, u32 take) {
            // The free node is moved or unlinked before the block is, since the block's data may
            // land on top of it.
            u32 gained = takeFrom(n, take);
            if (n == upper)
            {
                cap += gained;
                a->size = cap;
            }
            else
            {
                // Space gained below can only be used by sliding the node and data down, which
                // changes the caller's address.
                AllocatedNode* moved = reinterpret_cast<AllocatedNode*>(reinterpret_cast<u8*>(a) - gained);
                xASSERT(gained % 16 == 0 && reinterpret_cast<std::uintptr_t>(moved) % 16 == 0);
                MoveAllocated(a, moved, oldCap);
                a = moved;
                cap += gained;
                a->size = cap;
            }
        };
        if (useAfter && useBefore)
        {
            u32 afterWhole = after->size + kNodeSize;
            grow(after, afterWhole);
            // The need is worked out again because cap now includes the first neighbour, whose
            // node may have covered part of it.
            grow(before, bytes > cap ? bytes - cap : 0);
        }
        else
        {
            grow(useAfter ? after : before, need);
        }
        reallocGrows++;
        // The neighbour used up may have been the largest region.
        RecomputeLargest();
    }

    allocatedSpace += a->size;
    xASSERT(a->size - request < 65536);
    a->extraOverhead = u16(a->size - request);
    extraOverheadSpace += a->extraOverhead;
    TallyAdd(a->size);
    return reinterpret_cast<u8*>(a) + kNodeSize;
}

u32 xMemoryManagerGeneral::DoGetBlockSize(void* pointer)
{
    return reinterpret_cast<AllocatedNode*>(static_cast<u8*>(pointer) - kNodeSize)->size;
}

// Upper edge of the last free region in list order: the highest region for Up, the lowest for
// Down. Without a free region it is arenaEnd for Up and arenaStart for Down.
void* xMemoryManagerGeneral::GetCurrentEnd() const
{
    if (dir == Down)
    {
        return freeEnd ? reinterpret_cast<u8*>(freeEnd) + kNodeSize : arenaStart;
    }
    return freeEnd ? static_cast<void*>(NextBlock(freeEnd)) : arenaEnd;
}

std::uintptr_t xMemoryManagerGeneral::GetLowestUsed() const
{
    if (dir == Up)
    {
        return reinterpret_cast<std::uintptr_t>(arenaEnd);
    }
    // If the lowest region of a Down heap reaches the arena start, the bytes under its node are
    // unused and the node itself is the lowest address in use. Otherwise the whole arena counts as
    // used.
    if (freeEnd && RegionLow(freeEnd) == Base())
    {
        return reinterpret_cast<std::uintptr_t>(freeEnd);
    }
    return reinterpret_cast<std::uintptr_t>(arenaStart);
}

// Sum over all regions without their nodes. One request of this size can still fail, because a
// block must fit into a single region.
u32 xMemoryManagerGeneral::GetFreeSpace() const
{
    u32 total = 0;
    for (FreeNode* n = freeStart; n; n = F(n->next))
    {
        total += n->size;
    }
    return total;
}

// Counts every free region but the last in list order, nodes included, so an arena with a single
// free region reports 0.
u32 xMemoryManagerGeneral::GetFragmentedSpace() const
{
    u32 total = 0;
    for (FreeNode* n = freeStart; n && n != freeEnd; n = F(n->next))
    {
        total += n->size + kNodeSize;
    }
    return total;
}

void xMemoryManagerGeneral::DumpAllocatedHeap() const
{
#ifdef X_DEBUG
    if (!allocatedHeap)
    {
        OSReport("heap empty\n");
        return;
    }
    // New blocks are pushed at the front and moves keep their place, so walking to the tail and
    // back prints the oldest first.
    AllocatedNode* a = allocatedHeap;
    while (a->next != kNone)
    {
        a = A(a->next);
    }
    for (int i = 0; a; a = A(a->prev), i++)
    {
        OSReport("%5d: %p, size=%6d\n", i, static_cast<void*>(reinterpret_cast<u8*>(a) + kNodeSize), (int)a->size);
    }
#endif
}

// The value is kept in 16 bits, so 65535 is the largest size. DoAllocate resets it to 0, while a
// resize in place keeps the old value until it is set again.
void xMemoryManagerGeneral::SetOrigSize(void* pointer, u32 bytes)
{
    xASSERT(pointer);
    xASSERT((reinterpret_cast<std::uintptr_t>(pointer) & 3) == 0);
    xASSERT(bytes <= 0xFFFF);
    if (!pointer)
    {
        return;
    }
    reinterpret_cast<AllocatedNode*>(static_cast<u8*>(pointer) - kNodeSize)->origSize = u16(bytes);
}

u32 xMemoryManagerGeneral::GetOrigSize(void* pointer) const
{
    return reinterpret_cast<AllocatedNode*>(static_cast<u8*>(pointer) - kNodeSize)->origSize;
}
