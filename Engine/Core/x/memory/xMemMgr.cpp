/*
 * Hands out memory by moving a heap's top away from its base, and takes it back by dropping to an
 * earlier saved level rather than block by block. xMemInit comes first and bases two heaps at
 * opposite ends of one DRAM range. An allocation computes a placement, tests it against the heap's
 * size and the platform allocator's area, and only then commits it; the heap check replays the
 * same placements to find damage. Apart from the levels there are a scratch stack in a static
 * buffer and fixed-size pools, which recycle elements through linked lists and draw more from the
 * active heap.
 */
#include "xMemMgr.h"
#include "iException.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugMode.h"
#ifdef X_BRANCH
#include "xMemReserveCheck.h"
#endif

#include "iConsole.h"

#include <cstdlib>
#include <cstring>

xMemInfo gMemInfo;
// One entry more than XMEM_MAX_HEAPS, because that value is itself an accepted id.
xMemHeap gxHeap[XMEM_MAX_HEAPS + 1];
// Index used by the calls that take no heap id, by xMemAllocFreeable and by pools when they grow.
u32 gActiveHeap = 0;

// Unsigned name the heap checks' conditions are written with.
typedef u32 U32;

namespace
{
// A single slot, run after a level is pushed or popped. Registering another function replaces the
// first, and null turns the notification off.
void (*sMemBaseNotifyFunc)() = nullptr;

u32 HeaderSize(const xMemHeap* heap)
{
    return (heap->flags & eMemBlockHeaders) ? XMEM_BLOCK_HEADER_SIZE : 0;
}

// Guard bands exist only in the development build.
u32 GuardSize(const xMemHeap* heap)
{
#ifdef X_DEBUG
    return (heap->flags & eMemGuardBands) ? XMEM_GUARD_SIZE : 0;
#else
    (void)heap;
    return 0;
#endif
}

s32 HeapAlign(const xMemHeap* heap)
{
    // The flags hold the exponent, not the alignment itself: a field value of 4 means 16 bytes.
    // The result is therefore a power of two, as the masks elsewhere require.
    return s32(1) << ((heap->flags >> eMemAlignShift) & eMemAlignMask);
}

bool GrowsDown(const xMemHeap* heap)
{
    return (heap->flags & eMemHeapGrowsDown) != 0;
}

std::uintptr_t Distance(std::uintptr_t a, std::uintptr_t b)
{
    // Subtracts the smaller from the larger, so one expression measures how far the top is from
    // the base for both directions of growth without wrapping.
    return a > b ? a - b : b - a;
}

// Valid heap ids are 0 .. XMEM_MAX_HEAPS. Out-of-range ids are reported
// and refused by every entry point.
bool CheckHeapID(u32 id)
{
    // The signed cast turns huge ids negative, so 0xFFFFFFFF becomes -1 and fails the lower bound.
    s32 heapID = s32(id);
    xASSERT(heapID >= 0 && heapID <= XMEM_MAX_HEAPS);
    return heapID >= 0 && heapID <= XMEM_MAX_HEAPS;
}

#ifdef X_DEBUG
// Limits the zero-size report to one until xMemInit runs again.
bool sZeroSizeWarned = false;
#endif

#ifdef X_DEBUG
// Walk cursor step for one block: replays its placement.
std::uintptr_t WalkStep(xMemHeap* heap, std::uintptr_t cursor, u32 size, s32 align)
{
    // Placement starts from the heap's current top, so the walk cursor is put there for the call
    // and the saved state is restored afterwards. Size and align must be those the block has in
    // its header, or the padding comes out different and the next header is looked for in the
    // wrong place.
    xHeapState saved = heap->state[heap->state_idx];
    heap->state[heap->state_idx].curr = cursor;
    xMemBlkInfo info;
    u32 total = xMemGetBlockInfo(heap, size, align, &info);
    heap->state[heap->state_idx] = saved;
    return GrowsDown(heap) ? cursor - total : cursor + total;
}
#endif
} // namespace

// ---------------------------------------------------------------------------
// Start-up

void xMemInit()
{
    iMemInit();
    xMemInitHeap(&gxHeap[0], gMemInfo.DRAM.addr, gMemInfo.DRAM.size, 0x8826);
    // This base is the address just past the range. Both heaps are given the whole size, so the
    // two tops share one space, and the opp_heap links below tell xMemAllocBlock which neighbour
    // to compare with.
    xMemInitHeap(&gxHeap[1], gMemInfo.DRAM.addr + gMemInfo.DRAM.size, gMemInfo.DRAM.size, 0x892A);
    gxHeap[0].opp_heap[0] = 1;
    // -1 marks a slot without a neighbour.
    gxHeap[0].opp_heap[1] = -1;
    gxHeap[1].opp_heap[0] = 0;
    gxHeap[1].opp_heap[1] = -1;
    gActiveHeap = 0;
    sMemBaseNotifyFunc = nullptr;
#ifdef X_DEBUG
    sZeroSizeWarned = false;
    xMemMgrUsageTrackerInit();
    xDebugModeRegisterCallback(12, xMemDebugModeCB);
#endif
}

void xMemExit()
{
#ifdef X_DEBUG
    xMemMgrUsageTrackerShutdown();
#endif
    iMemExit();
}

void xMemInitHeap(xMemHeap* heap, std::uintptr_t base, u32 size, u32 flags)
{
    xASSERT(heap);
    xASSERT(base);
    if (!heap)
    {
        return;
    }
    // Clears all saved levels as well; the entries above level 0 are filled in by xMemPushBase.
    std::memset(heap, 0, sizeof(*heap));
    heap->flags = flags;
    s32 align = HeapAlign(heap);
    std::uintptr_t aligned;
    if (flags & eMemHeapGrowsDown)
    {
        // Only the base is moved to an aligned address, and the size shrinks by the same amount so
        // that the far end stays put. With 64-byte alignment, base 0x1010 and size 0x800, a heap
        // growing down gets base 0x1000 and size 0x7F0, while one growing up gets 0x1040 and
        // 0x7D0.
        aligned = base & ~std::uintptr_t(align - 1);
        size -= u32(base - aligned);
    }
    else
    {
        aligned = (base + align - 1) & ~std::uintptr_t(align - 1);
        size -= u32(aligned - base);
    }
    base = aligned;
    xASSERT((base & (align - 1)) == 0);
    xASSERT(size >= (u32)align);
    heap->hard_base = base;
    heap->size = size;
    xHeapState* sp = &heap->state[0];
    sp->curr = heap->hard_base;
    sp->blk_ct = 0;
    sp->used = 0;
    sp->wasted = 0;
    sp->free_funcs = nullptr;
#ifdef X_DEBUG
    sp->memoryUsed.Init();
#endif
    heap->state_idx = 0;
    heap->lastblk = nullptr;
    heap->max_blks = 0xFFFF;
    heap->blk = nullptr;
    heap->opp_heap[0] = -1;
    heap->opp_heap[1] = -1;
}

std::uintptr_t xMemGetHeapTop()
{
    const xMemHeap& h = gxHeap[gActiveHeap];
    return h.state[h.state_idx].curr;
}

// ---------------------------------------------------------------------------
// Placement

u32 xMemGetBlockInfo(xMemHeap* heap, u32 size, s32 align, xMemBlkInfo* info)
{
    // Only info is written and the heap stays as it is, so the caller can still refuse the block.
    // WalkStep depends on this to replay old placements.
    const u32 total = xMemPlaceBlock(heap->state[heap->state_idx].curr, HeaderSize(heap), GuardSize(heap), size,
                                     std::uintptr_t(align), GrowsDown(heap), info);
    xASSERT((info->block & (std::uintptr_t(align) - 1)) == 0);
    return total;
}

// Computes where header, guards and payload of one block go, starting at curr. Growing up with
// curr 100, H 32, G 8, size 10 and a 16: the header is at 100, four bytes of padding bring the
// block to 144, the guards are at 136 and 154, and total is 64, so the new top is 164.
u32 xMemPlaceBlockPlain(std::uintptr_t curr, std::uintptr_t H, std::uintptr_t G, u32 size, std::uintptr_t a,
                        bool growsDown, xMemBlkInfo* info)
{
    std::uint64_t total;
    std::uintptr_t block;
    if (!growsDown)
    {
        std::uintptr_t k = (curr + H + G) % a;
        std::uintptr_t pad = k ? a - k : 0;
        block = curr + H + pad + G;
        info->pre = block - G;
        info->post = block + size;
        total = (std::uint64_t(info->post + G - curr) + 3) & ~std::uint64_t(3);
        info->header = reinterpret_cast<xMemBlock*>(curr);
        info->curr = curr + std::uintptr_t(total);
    }
    else
    {
        // Growing down, the remainder is subtracted, so the block moves lower until it is aligned.
        // With curr 200 and otherwise the same numbers, m is 6, the block is at 144, the header at
        // 168 and the new top at 136. The padding lies between the rear guard and the header.
        std::uintptr_t m = (curr - H - G - size) % a;
        block = curr - H - G - size - m;
        info->post = block + size;
        info->pre = block - G;
        total = (std::uint64_t(curr - info->pre) + 3) & ~std::uint64_t(3);
        info->header = reinterpret_cast<xMemBlock*>(curr - H);
        info->curr = curr - std::uintptr_t(total);
    }
    info->block = block;
    // Clamped before the narrowing to u32, which could otherwise turn a huge total into a small
    // one that passes the size test in xMemAllocBlock.
    if (total > 0xFFFFFFF0u)
    {
        total = 0xFFFFFFF0u;
    }
    info->total = u32(total);
    // Waste is everything that is neither header nor payload: the guards, the alignment padding
    // and the rounding to 4.
    info->waste = info->total - u32(H) - size;
    return info->total;
}

// ---------------------------------------------------------------------------
// Allocation

void* xMemAllocBlock(u32 heapID, u32 size, s32 align, u32 tag, u32 assetID, const char* file, const char* func,
                     s32 line)
{
#ifdef X_BRANCH
    xMemReserveCheck(size);
#endif
    xASSERT(!iMemHasTempAllocated());
    if (!CheckHeapID(heapID))
    {
        return nullptr;
    }
    xMemHeap* heap = &gxHeap[heapID];
    xHeapState* sp = &heap->state[heap->state_idx];
    xASSERT(heap->flags & eMemActive);

    s32 heapAlign = HeapAlign(heap);
    // A request can raise the heap's alignment but not lower it: in a 16-byte heap, 0 and 4 both
    // become 16. Passing 0 thus means the heap's own alignment, as xMemPoolAlloc does.
    if (align < heapAlign)
    {
        align = heapAlign;
    }
    xASSERT((align & (align - 1)) == 0);
    if ((align & (align - 1)) != 0)
    {
        return nullptr;
    }

    if (size == 0)
    {
#ifdef X_DEBUG
        if (!sZeroSizeWarned)
        {
            sZeroSizeWarned = true;
            DBprintf(DBML_VALID, "%s(%d) : (size != 0) in '%s'\n", "xMemMgr.cpp", __LINE__, "xMemAlloc");
            xDebugValidateFailed();
        }
#endif
        // A marker, not heap memory, and the heap is left unchanged. Callers that need real
        // storage must test for it as well as for null.
        return XMEM_ZERO_SIZE_PTR;
    }

    xMemBlkInfo info;
    u32 total = xMemGetBlockInfo(heap, size, align, &info);
#ifdef X_DEBUG
    if (tag < eMemMgrTag_NumTags)
    {
        sp->memoryUsed.TrackAllocation(total, tag);
    }
    else
    {
        xASSERT(tag < eMemMgrTag_NumTags);
    }
#else
    (void)tag;
#endif
    // The header's asset id is always 0: the argument is not recorded.
    (void)assetID;

    // Summed in 64 bits because the 32-bit sum could wrap: 0x1000 used plus a total of 0xFFFFFFF0
    // would come out as 0xFF0 and seem to fit. Filling the heap exactly is allowed.
    if (std::uint64_t(sp->used) + total > heap->size)
    {
#ifdef X_DEBUG
        OSReportError("ERROR allocating %d bytes:  over by %d bytes\n", (int)total,
                      (int)(std::uint64_t(sp->used) + total - heap->size));
        OSReportError("heap %d asset %08X file %s func %s line %d\n", (int)heapID, 0u, file ? file : "",
                      func ? func : "", (int)line);
        xMemCheckHeap(heap, 1);
        xASSERT(sp->used + total <= heap->size);
#endif
        iExceptionMemCrash("xMemAlloc", s32(size));
        return nullptr;
    }

#ifdef X_DEBUG
    for (int i = 0; i < 2; i++)
    {
        s16 other = heap->opp_heap[i];
        if (other < 0 || other > XMEM_MAX_HEAPS)
        {
            continue;
        }
        const xMemHeap* oh = &gxHeap[other];
        std::uintptr_t mine = sp->curr;
        std::uintptr_t theirs = oh->state[oh->state_idx].curr;
        // The test turns round with the direction of growth. Tops that are equal have met but not
        // crossed and are accepted.
        bool collision = GrowsDown(heap) ? theirs > mine : mine > theirs;
        if (collision)
        {
            OSReport("Heap collision detected between heap %d and heap %d (%p <?> %p)\n", (int)heapID, (int)other,
                     reinterpret_cast<void*>(mine), reinterpret_cast<void*>(theirs));
            xASSERT(!collision);
        }
    }
#endif

    // A block that would reach into the platform allocator's general heap is
    // refused: that memory is the allocator's.
    std::uintptr_t spanLo = GrowsDown(heap) ? info.curr : sp->curr;
    // The span is given by its lower edge in both cases: the old top when growing up, the new top
    // when growing down.
    if (iMemMgrCheckCollisionWithMallocHeap(reinterpret_cast<void*>(spanLo), total))
    {
        return xMemAllocCollided(heapID, size, total, file, func, line);
    }

#ifdef X_DEBUG
    if (heap->flags & eMemGuardBands)
    {
        // The patterns written here are the ones xMemCheckHeap later verifies, so a write just
        // before or after the payload shows up at the next check.
        iMemSet(reinterpret_cast<void*>(info.pre), XMEM_GUARD_FRONT, XMEM_GUARD_SIZE);
        iMemSet(reinterpret_cast<void*>(info.post), XMEM_GUARD_BACK, XMEM_GUARD_SIZE);
    }
    info.header->assetID = 0;
    info.header->file = file;
    info.header->line = line;
    info.header->func = func;
#endif
    void* block = xMemCommitBlock(heap, sp, info, size, align);
    // Between calls, used equals the distance from base to top. Any code that moves curr must
    // change used by the same amount, as xMemGrowAlloc does.
    xASSERT(sp->used == (U32)Distance(sp->curr, heap->hard_base));
    DBprintf(DBML_VDBG, "xMemAlloc %7d bytes at %p (%s:%s line %d)\n", (int)size, block, file ? file : "",
             func ? func : "", (int)line);
    return block;
}

// Reports the refused block and returns null. It runs before xMemCommitBlock, so the top has not
// moved and needs no restoring.
void* xMemAllocCollided(u32 heapID, u32 size, u32 total, const char* file, const char* func, s32 line)
{
    iExceptionMemCrash("xMemAlloc", s32(size), "heap overlaps malloc pool");
#ifdef X_DEBUG
    OSReportError("ERROR allocating %d bytes:  heap overlaps malloc pool\n", (int)total);
    OSReportError("heap %d asset %08X file %s func %s line %d\n", (int)heapID, 0u, file ? file : "", func ? func : "",
                  (int)line);
#else
    (void)heapID;
    (void)total;
    (void)file;
    (void)func;
    (void)line;
#endif
    return nullptr;
}

// Lengthens the heap's last block instead of starting another, so no header is added, and returns
// the start of the new zeroed bytes. Growing up, they follow the old end of the block; growing
// down, they lie in front of it and the block's address changes.
void* xMemGrowAlloc(u32 heapID, u32 size, u32 tag)
{
    xASSERT(!iMemHasTempAllocated());
    if (!CheckHeapID(heapID))
    {
        return nullptr;
    }
    xMemHeap* heap = &gxHeap[heapID];
    xHeapState* sp = &heap->state[heap->state_idx];
    size = (size + 3) & ~3u;
    xMemBlock* hdr = heap->lastblk;
    xASSERT(hdr);
    if (!hdr)
    {
        return nullptr;
    }
    // A down-growing block keeps its alignment: its start moves down by a
    // whole number of alignment units, so the heap walk can replay it.
    if (GrowsDown(heap))
    {
        // With 32-byte alignment a request for 40 bytes becomes 64, so the lowered start is still
        // a multiple of 32. The mask needs align to be a power of two, which xMemAllocBlock
        // enforces.
        u32 a = u32(hdr->align);
        size = (size + a - 1) & ~(a - 1);
    }
    if (std::uint64_t(sp->used) + size > heap->size)
    {
#ifdef X_DEBUG
        OSReportError("ERROR grow-allocating %d bytes:  over by %d bytes\n", (int)size,
                      (int)(std::uint64_t(sp->used) + size - heap->size));
        xASSERT(sp->used + size <= heap->size);
#endif
        // Running out of room returns null without calling iExceptionMemCrash, unlike the
        // collision case below, so the caller has to test the result.
        return nullptr;
    }
    std::uintptr_t added;
    std::uintptr_t spanLo;
    if (!GrowsDown(heap))
    {
        // added is where the new payload begins, while spanLo is where the newly claimed heap
        // space begins. They differ because a rear guard and rounding can lie between the old
        // payload end and the top.
        added = hdr->addr + hdr->size;
        spanLo = sp->curr;
    }
    else
    {
        added = hdr->addr - size;
        spanLo = sp->curr - size;
    }
    if (iMemMgrCheckCollisionWithMallocHeap(reinterpret_cast<void*>(spanLo), size))
    {
        iExceptionMemCrash("xMemGrowAlloc", s32(size), "heap overlaps malloc pool");
        return nullptr;
    }
    if (!GrowsDown(heap))
    {
        sp->curr += size;
#ifdef X_DEBUG
        if (heap->flags & eMemGuardBands)
        {
            // The old rear guard is now inside the payload and is overwritten by the memset below,
            // so a new one goes behind the new end.
            iMemSet(reinterpret_cast<void*>(added + size), XMEM_GUARD_BACK, XMEM_GUARD_SIZE);
        }
#endif
    }
    else
    {
        // The header stays at the upper end of the block; only the payload address recorded in it
        // moves down.
        hdr->addr = added;
        sp->curr -= size;
#ifdef X_DEBUG
        if (heap->flags & eMemGuardBands)
        {
            iMemSet(reinterpret_cast<void*>(added - XMEM_GUARD_SIZE), XMEM_GUARD_FRONT, XMEM_GUARD_SIZE);
        }
#endif
    }
    sp->used += size;
#ifdef X_DEBUG
    if (tag < eMemMgrTag_NumTags)
    {
        sp->memoryUsed.TrackAllocation(size, tag);
    }
#else
    (void)tag;
#endif
    // The header must record the new size, because the heap walk recomputes the block's extent
    // from it.
    hdr->size += size;
    // Clears exactly the added bytes, so the guard just written next to them survives.
    std::memset(reinterpret_cast<void*>(added), 0, size);
    return reinterpret_cast<void*>(added);
}

// ---------------------------------------------------------------------------
// Base levels

s32 xMemPushBase(u32 heapID)
{
    DBprintf(DBML_VDBG, "xMemPushBase:  heapID %d\n", (int)heapID);
#ifdef X_DEBUG
    xMemCheck();
    DBprintf(DBML_VDBG, "xMemCheck:\n");
#endif
    if (!CheckHeapID(heapID))
    {
        return -1;
    }
    xMemHeap* heap = &gxHeap[heapID];
    if (heap->state_idx >= XMEM_MAX_LEVELS - 1)
    {
        OSReportError("xMemPushBase: ERROR: stack overflow (idx == %d)\n", (int)heap->state_idx);
        xASSERT(heap->state_idx < 12 - 1);
        // No room for another level: the caller gets the current one, and
        // popping to it changes nothing.
        return heap->state_idx;
    }
    // Copying the current entry lets the new level go on from the same top, while the entry below
    // keeps the values to return to. A push at level 2 moves to level 3 and returns 2, so
    // xMemPopBase(2) and xMemPopBase(-1) both undo it.
    heap->state_idx++;
    heap->state[heap->state_idx] = heap->state[heap->state_idx - 1];
    // The copied list belongs to the level below. Left in place, its callbacks would run when this
    // level is popped and again when the lower one is.
    heap->state[heap->state_idx].free_funcs = nullptr;
    if (sMemBaseNotifyFunc)
    {
        sMemBaseNotifyFunc();
    }
    return heap->state_idx - 1;
}

s32 xMemPushBase()
{
    return xMemPushBase(gActiveHeap);
}

// A negative depth counts back from the current level and any other value names the target level
// itself: from level 5, -2 and 3 both lead to level 3. Blocks allocated above the target are given
// up together, since the target's entry still holds its old top and counts.
s32 xMemPopBase(u32 heapID, s32 depth)
{
    DBprintf(DBML_VDBG, "xMemPopBase:  heapID %d, depth %d\n", (int)heapID, (int)depth);
#ifdef X_DEBUG
    xMemCheck();
    DBprintf(DBML_VDBG, "xMemCheck:\n");
#endif
    if (!CheckHeapID(heapID))
    {
        return -1;
    }
    xMemHeap* heap = &gxHeap[heapID];
    s32 new_idx = depth < 0 ? s32(heap->state_idx) + depth : depth;
    if (new_idx < 0 || new_idx >= 12 - 1)
    {
        OSReportError("xMemPopBase:  invalid depth (idx == %d)\n", (int)new_idx);
        xASSERT(new_idx >= 0 && new_idx < 12 - 1);
        // Levels below 0 and above 10 do not exist as targets: nothing changes.
        return heap->state_idx;
    }
    // Levels are unwound from the highest down, and within a level the callback registered last
    // runs first. state_idx is lowered only afterwards, so the callbacks still see the old level
    // as current.
    for (s32 idx = heap->state_idx; idx > new_idx; idx--)
    {
        xMemFreeLink* link = heap->state[idx].free_funcs;
        while (link)
        {
            // The link lies inside the caller's memory and its next field is read after the call,
            // so the callback must leave the link intact.
            link->func(link->param);
            link = link->next;
        }
    }
    // A target at or above the current level leaves the index alone, though the notification below
    // still runs.
    if (new_idx < s32(heap->state_idx))
    {
        heap->state_idx = u16(new_idx);
    }
    if (sMemBaseNotifyFunc)
    {
        sMemBaseNotifyFunc();
    }
    return heap->state_idx;
}

s32 xMemPopBase(s32 depth)
{
    return xMemPopBase(gActiveHeap, depth);
}

// The current level number, which can later be given to xMemPopBase as an absolute depth.
s32 xMemGetBase(u32 heapID)
{
    if (!CheckHeapID(heapID))
    {
        return -1;
    }
    return gxHeap[heapID].state_idx;
}

s32 xMemGetBase()
{
    return xMemGetBase(gActiveHeap);
}

// Registers func(param) to run when the active heap's current level is popped. The list node is
// built inside the caller's memory at mem + offset, so an xMemFreeLink must fit there and stay
// untouched until then. Callbacks registered at level 0 are not reached by xMemPopBase, which
// stops above its target.
void xMemAllocFreeable(void* mem, s32 offset, void (*func)(void*), void* param)
{
    xMemHeap* heap = &gxHeap[gActiveHeap];
    xHeapState* sp = &heap->state[heap->state_idx];
    xMemFreeLink* link = reinterpret_cast<xMemFreeLink*>(static_cast<u8*>(mem) + offset);
    link->func = func;
    link->param = param;
    link->next = sp->free_funcs;
    sp->free_funcs = link;
}

void xMemRegisterBaseNotifyFunc(void (*func)())
{
    sMemBaseNotifyFunc = func;
}

// ---------------------------------------------------------------------------
// Heap checks

s32 xMemCheck()
{
#ifdef X_DEBUG
    for (int i = 0; i <= XMEM_MAX_HEAPS; i++)
    {
        // A zero base marks an entry that has not been set up.
        if (gxHeap[i].hard_base)
        {
            xMemCheckHeap(&gxHeap[i], 0);
        }
    }
    DBprintf(DBML_VDBG, "xMemCheck() complete.\n");
#endif
    // The result is 0 whatever the walk finds; problems show up through the asserts and reports.
    return 0;
}

// Walks the blocks from the base, replaying each placement from the size and alignment in its
// header, and expects to arrive exactly at the current top. With verbose set it also prints each
// block, as xMemAllocBlock asks for when a heap is full.
s32 xMemCheckHeap(xMemHeap* heap, u32 verbose)
{
#ifdef X_DEBUG
    xHeapState* sp = &heap->state[heap->state_idx];
    int index = int(heap - gxHeap);
    std::uintptr_t lo = heap->hard_base;
    std::uintptr_t hi = heap->hard_base + heap->size;
    if (GrowsDown(heap))
    {
        // lo and hi are used only in the printed lines; the checks work from hard_base and curr.
        lo = heap->hard_base - 1;
        hi = heap->hard_base - heap->size;
    }
    if (verbose)
    {
        OSReport("\n");
        OSReport("xMemCheckHeap %d:  %p - %p, %d blocks, curr %p\n", index, reinterpret_cast<void*>(lo),
                 reinterpret_cast<void*>(hi), (int)sp->blk_ct, reinterpret_cast<void*>(sp->curr));
    }
    DBprintf(DBML_VDBG, "xMemCheckHeap %d:  %p - %p, %d blocks, curr %p\n", index, reinterpret_cast<void*>(lo),
             reinterpret_cast<void*>(hi), (int)sp->blk_ct, reinterpret_cast<void*>(sp->curr));
    xASSERT(heap->hard_base != 0L);
    xASSERT((U32)Distance(heap->hard_base, sp->curr) <= heap->size);
    xASSERT(sp->blk_ct <= heap->max_blks);
    // Repeats the asserted conditions as a plain test, so the walk does not start from a bad base
    // or top.
    if (heap->hard_base == 0 || Distance(heap->hard_base, sp->curr) > heap->size)
    {
        return 0;
    }

    std::uintptr_t save_curr = sp->curr;
    std::uintptr_t cursor = heap->hard_base;
    u32 H = HeaderSize(heap);
    u32 G = GuardSize(heap);
    for (u32 i = 0; i < sp->blk_ct; i++)
    {
        // Stop before reading outside the live part of the heap.
        if (GrowsDown(heap) ? cursor < save_curr + H : cursor + H > save_curr)
        {
            xFAIL("xMemCheckHeap: block %d lies beyond the heap top", (int)i);
            break;
        }
        // The header is found as it was placed: at the cursor when growing up, H bytes below it
        // when growing down.
        xMemBlock* hdr = reinterpret_cast<xMemBlock*>(GrowsDown(heap) ? cursor - H : cursor);
        if (verbose)
        {
            OSReport("block %d:  %d bytes at %p   %s:%d\n", (int)i, (int)hdr->size, reinterpret_cast<void*>(hdr->addr),
                     hdr->file ? hdr->file : "", (int)hdr->line);
        }
        s32 align = hdr->align;
        // Replaying a placement divides by the alignment, so a zero or otherwise impossible value
        // must end the walk here. Without a good size and alignment the next header cannot be
        // located either.
        if (align <= 0 || (align & (align - 1)) != 0 || u64(hdr->size) > heap->size)
        {
            OSReportError("xMemCheck:  damaged block header at %p\n", static_cast<void*>(hdr));
            xASSERT((hdr->addr & (hdr->align - 1)) == 0);
            return 0;
        }
        cursor = WalkStep(heap, cursor, hdr->size, align);
        xASSERT((hdr->addr & (hdr->align - 1)) == 0);
        if (!GrowsDown(heap))
        {
            xASSERT(heap->hard_base <= hdr->addr);
            xASSERT(hdr->addr <= sp->curr);
        }
        else
        {
            xASSERT(heap->hard_base >= hdr->addr);
            xASSERT(hdr->addr >= sp->curr);
        }
        // Guards are compared only when the block and both guards lie in the live part of the
        // heap, so a damaged address does not send iMemVerify to unrelated memory.
        bool inside = GrowsDown(heap) ? (hdr->addr <= heap->hard_base && hdr->addr >= save_curr + G &&
                                         hdr->addr + hdr->size + G <= heap->hard_base)
                                      : (hdr->addr >= heap->hard_base + G && hdr->addr + hdr->size + G <= save_curr);
        if (G && inside)
        {
            iMemVerify(reinterpret_cast<void*>(hdr->addr - G), XMEM_GUARD_FRONT, G);
            iMemVerify(reinterpret_cast<void*>(hdr->addr + hdr->size), XMEM_GUARD_BACK, G);
        }
    }
    if (sp->used || sp->wasted)
    {
        DBprintf(DBML_VDBG, "Heap %p:  %d blocks allocated  (%s)\n", static_cast<void*>(heap), (int)sp->blk_ct,
                 (heap->flags & eMemActive) ? "active" : "locked");
        DBprintf(DBML_VDBG, "Total bytes allocated:  %9d/%9d (%5.2f %%)\n", (int)sp->used, (int)heap->size,
                 100.0 * sp->used / heap->size);
        DBprintf(DBML_VDBG, "Total bytes wasted:     %9d/%9d (%5.2f %%)\n", (int)sp->wasted, (int)sp->used,
                 sp->used ? 100.0 * sp->wasted / sp->used : 0.0);
    }
    if (verbose)
    {
        OSReport("\n");
    }
    // A difference means that some header no longer describes the space its block took, or that
    // the walk stopped early.
    xASSERT(cursor == save_curr);
#else
    (void)heap;
    (void)verbose;
#endif
    return 0;
}

// ---------------------------------------------------------------------------
// Debug mode 12

#ifdef X_DEBUG
namespace
{
// The debug pad's newly pressed buttons.
u32 DebugPadPressed()
{
    return xDebugPadPressed(XDEBUG_PAD_DEBUG);
}
} // namespace
#endif

void xMemDebugModeCB()
{
#ifdef X_DEBUG
    iMemMgrXPrintDebugInfo();
    u32 pressed = DebugPadPressed();
    // Acts on newly pressed buttons, so holding one down does not repeat the heap walk at each
    // callback.
    if (pressed & 0x10000)
    {
        xMemCheck();
    }
    if (pressed & 0x20000)
    {
        iMemMgrDumpActiveList();
    }
#endif
}

// ---------------------------------------------------------------------------
// Temporary blocks

void* xMemPushTemp(u32 size, u32, const char* file, const char* func, s32 line)
{
    // The block comes from the platform layer and not from gxHeap. The unnamed second argument is
    // ignored, and a failure is reported but still returned as null.
    void* ptr = iMemPushTemp(size);
    xASSERTMSG(ptr, "for %d bytes from %s, in %s line %d", (int)size, func ? func : "", file ? file : "", (int)line);
    return ptr;
}

// ---------------------------------------------------------------------------
// Scratch stack

namespace
{
alignas(16) u8 scratch_buffer[XMEM_SCRATCH_SIZE];
// Bytes taken by each push, alignment gap included, so that a pop can restore the previous fill
// level. The entries are 16-bit, so one push must take no more than 65535 bytes.
u16 scratch_stack[MAX_SCRATCH_ALLOC];
u32 scratch_mem_used = 0;
u32 scratch_allocations = 0;
} // namespace

// Takes the next aligned piece of the static buffer; pieces must be popped in reverse order. With
// 10 bytes in use, a push of 20 with alignment 16 starts at offset 16, raises the use to 36 and
// records 26, so its pop returns to 10.
void* xMemScratchPush(u32 size, u32 align)
{
    xASSERT(size > 0);
    xASSERT(scratch_allocations < MAX_SCRATCH_ALLOC);
    if (size == 0 || scratch_allocations >= MAX_SCRATCH_ALLOC)
    {
        return nullptr;
    }
    if (align < 4)
    {
        align = 4;
    }
    u32 align_mask = align - 1;
    xASSERT((align & align_mask) == 0);
    if ((align & align_mask) != 0)
    {
        return nullptr;
    }
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(scratch_buffer);
    // Rounds the real address rather than the offset, so alignments larger than that of the buffer
    // itself also hold.
    std::uintptr_t start = (base + scratch_mem_used + align_mask) & ~std::uintptr_t(align_mask);
    std::uint64_t newUsed = std::uint64_t(start - base) + size;
    if (newUsed > XMEM_SCRATCH_SIZE)
    {
        // A full buffer is not asserted, so the caller must check for null.
        return nullptr;
    }
    scratch_stack[scratch_allocations] = u16(newUsed - scratch_mem_used);
    scratch_mem_used = u32(newUsed);
    scratch_allocations++;
    return reinterpret_cast<void*>(start);
}

void xMemScratchPop(void* mem)
{
    xASSERT(scratch_allocations > 0);
    if (scratch_allocations == 0)
    {
        return;
    }
    u8* scratch = scratch_buffer;
    u8* p = static_cast<u8*>(mem);
    xASSERT((p >= scratch) && (p < (scratch + scratch_mem_used)));
    u8* top = scratch + scratch_mem_used;
    // This is the start of the recorded piece, alignment gap included, and so may lie below the
    // pointer that was handed out. Any address from here up to the top counts as the last
    // allocation.
    u8* last_start = top - scratch_stack[scratch_allocations - 1];
    bool inLast = p >= last_start && p < top;
    void* last_mem = inLast ? mem : static_cast<void*>(last_start);
    xASSERT(mem == last_mem);
    if (!inLast)
    {
        // Only the most recent allocation can be popped.
        return;
    }
    scratch_allocations--;
    scratch_mem_used -= scratch_stack[scratch_allocations];
}

bool xMemScratchInUse()
{
    // A push takes at least one byte, so zero means that no allocation is outstanding.
    return scratch_mem_used != 0;
}

// ---------------------------------------------------------------------------
// Pools

namespace
{
// The link is stored inside the element, at NextOffset. It is copied bytewise because that offset
// need not be aligned for a pointer. Elements on a list must keep these bytes intact, which
// includes elements in use when the pool tracks them in UsedList.
void* GetLink(const xMemPool* pool, void* element)
{
    void* next;
    std::memcpy(&next, static_cast<u8*>(element) + pool->NextOffset, sizeof(next));
    return next;
}

void SetLink(const xMemPool* pool, void* element, void* next)
{
    std::memcpy(static_cast<u8*>(element) + pool->NextOffset, &next, sizeof(next));
}
} // namespace

void xMemPoolSetup(xMemPool* pool, void* buffer, u32 nextOffset, u32 flags, xMemPoolInitCB initCB, u32 size, u32 count,
                   u32 numRealloc)
{
    pool->FreeList = nullptr;
    // Offset, element size and growth count are stored in 16 bits, so each must be below 65536.
    pool->NextOffset = u16(nextOffset);
    pool->Flags = u16(flags);
    pool->UsedList = nullptr;
    pool->InitCB = initCB;
    pool->Buffer = buffer;
    pool->Size = u16(size);
    pool->NumRealloc = u16(numRealloc);
    pool->Total = 0;
    // Comes last because it reads NextOffset, Size, InitCB and FreeList from the pool.
    xMemPoolAddElements(pool, buffer, count);
}

void xMemPoolAddElements(xMemPool* pool, void* buffer, u32 count)
{
    xASSERT(count >= 1);
    // The whole link must fit in one element: with 8-byte pointers and 16-byte elements, 8 is the
    // largest offset allowed.
    xASSERT(pool->NextOffset + sizeof(void*) <= pool->Size);
    if (count == 0 || !buffer || pool->NextOffset + sizeof(void*) > pool->Size)
    {
        return;
    }
    u8* base = static_cast<u8*>(buffer);
    // Link in address order, the last new element in front of the old list.
    for (u32 i = 0; i < count; i++)
    {
        void* element = base + std::size_t(i) * pool->Size;
        void* next = (i + 1 < count) ? static_cast<void*>(base + std::size_t(i + 1) * pool->Size) : pool->FreeList;
        SetLink(pool, element, next);
        if (pool->InitCB)
        {
            // The link is already in place when the callback runs, so the callback must not clear
            // the bytes at NextOffset.
            pool->InitCB(pool, element);
        }
    }
    pool->FreeList = base;
    pool->Total += count;
}

// Takes the head of the free list. When the list is empty, NumRealloc elements are added as one
// block from the active heap; that memory belongs to the heap's current level, so the pool must
// not be used after the level is popped. A NumRealloc of 0 makes the pool fixed in size.
void* xMemPoolAlloc(xMemPool* pool, u32 tag)
{
    if (!pool->FreeList)
    {
        xASSERT(pool->NumRealloc);
        if (pool->NumRealloc == 0)
        {
            return nullptr;
        }
        void* more = xMemAlloc(gActiveHeap, u32(pool->NumRealloc) * pool->Size, 0, tag, 0, "xMemMgr.cpp",
                               "xMemPoolAlloc", __LINE__);
        // The zero-size marker is not null, so it needs its own test before elements are built in
        // the block.
        if (!more || more == XMEM_ZERO_SIZE_PTR)
        {
            return nullptr;
        }
        xMemPoolAddElements(pool, more, pool->NumRealloc);
    }
    void* element = pool->FreeList;
    if (!element)
    {
        return nullptr;
    }
    pool->FreeList = GetLink(pool, element);
    if (pool->Flags & 1)
    {
        // Free and used lists share the same link bytes, so the next free element must have been
        // read before this line overwrites them.
        SetLink(pool, element, pool->UsedList);
        pool->UsedList = element;
    }
    pool->Allocated++;
    return element;
}

// Returns an element to the pool; null is ignored. The time taken grows with the length of the
// free list, and with that of the used list when the pool keeps one.
void xMemPoolFree(xMemPool* pool, void* data)
{
    if (!data)
    {
        return;
    }
    if (pool->Flags & 1)
    {
        void* prev = nullptr;
        // The list has links in one direction only, so the predecessor is carried along to close
        // the gap; without one, the list head itself moves on.
        for (void* e = pool->UsedList; e; prev = e, e = GetLink(pool, e))
        {
            if (e == data)
            {
                void* next = GetLink(pool, e);
                if (prev)
                {
                    SetLink(pool, prev, next);
                }
                else
                {
                    pool->UsedList = next;
                }
                break;
            }
        }
    }
    for (void* freeListCheck = pool->FreeList; freeListCheck; freeListCheck = GetLink(pool, freeListCheck))
    {
        xASSERT(freeListCheck != data);
        if (freeListCheck == data)
        {
            // Already free: linking it again would loop the free list.
            return;
        }
    }
    // Must follow the removal from UsedList, which still needs the old link in these bytes. The
    // element becomes the head, so the next allocation returns it first.
    SetLink(pool, data, pool->FreeList);
    pool->FreeList = data;
    xASSERT(pool->Allocated != 0);
    // Keeps the count at 0 instead of letting it wrap to a huge number.
    if (pool->Allocated != 0)
    {
        pool->Allocated--;
    }
}
