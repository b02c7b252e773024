#ifndef XMEMMGR_H
#define XMEMMGR_H

// Engine heaps with base levels, the scratch stack and pools.
//
// Every engine and game allocation that is not the 3-D kit's goes through
// two stack-like heaps that share one arena. Memory is never returned block
// by block: a caller pushes a base level, allocates, and later pops back to
// that level, which releases everything allocated since (callbacks
// registered on a level run first). Every block is zero-filled.
//
// The development build surrounds every block with a header and two 8-byte
// guard bands and checks the whole heap at each push and pop; the release
// build keeps a smaller header and drops the guard bands, the checks, the
// usage tracker and every message.

#include "xMemMgrUsageTracker.h"
#include "xTypes.h"

#include <cstddef>
#include <cstdint>

// A zero-size request returns this marker. It is odd, so no heap ever hands
// it out; callers compare against it and never use it as memory.
#define XMEM_ZERO_SIZE_ADDR ((std::uintptr_t)0xDEADBEEFu)
#define XMEM_ZERO_SIZE_PTR ((void*)XMEM_ZERO_SIZE_ADDR)

// What the auxiliary-memory allocators return when they cannot serve. Outside
// the 16 MB auxiliary memory and odd, so never a real address of either
// memory; compared only.
#define XMEM_AUX_FAIL_ADDR 0xBEEEEEEFu

// Highest heap id: heap 0 grows up, heap 1 grows down.
#define XMEM_MAX_HEAPS 1

// Number of base levels of a heap (level 0 and 11 above it).
#define XMEM_MAX_LEVELS 12

struct xMemArea
{
    std::uintptr_t addr;
    u32 size;
    u32 flags;
};

struct xMemInfo
{
    xMemArea system;
    xMemArea stack;
    xMemArea DRAM;
};

extern xMemInfo gMemInfo;

// Block header in front of every block. Headers start on 4-byte boundaries,
// so the record is packed to 4-byte alignment.
struct __attribute__((packed, aligned(4))) xMemBlock
{
    std::uintptr_t addr;
    u32 size;
    s32 align;
#ifdef X_DEBUG
    u32 assetID;
    const char* file;
    s32 line;
    const char* func;
#endif
};

// Header and guard-band sizes used by the placement arithmetic.
constexpr u32 XMEM_BLOCK_HEADER_SIZE = sizeof(xMemBlock);
constexpr u32 XMEM_GUARD_SIZE = 8;
constexpr u8 XMEM_GUARD_FRONT = 0x50;
constexpr u8 XMEM_GUARD_BACK = 0x51;

struct xMemBlkInfo
{
    xMemBlock* header;
    std::uintptr_t pre;
    std::uintptr_t block;
    std::uintptr_t post;
    std::uintptr_t curr;
    u32 waste;
    u32 total;
};

// Release callback record: lives inside memory of the level it belongs to.
struct __attribute__((packed, aligned(4))) xMemFreeLink
{
    xMemFreeLink* next;
    void (*func)(void*);
    void* param;
};

// Room a caller of xMemAllocFreeable leaves after its object.
constexpr u32 XMEM_FREELINK_SIZE = sizeof(xMemFreeLink);

struct xHeapState
{
    std::uintptr_t curr;
    u16 blk_ct;
    u16 pad;
    u32 used;
    u32 wasted;
    xMemFreeLink* free_funcs;
#ifdef X_DEBUG
    xMemMgrUsageTracker memoryUsed;
#endif
};

struct xMemHeap
{
    u32 flags;
    std::uintptr_t hard_base;
    u32 size;
    s16 opp_heap[2];
    xHeapState state[XMEM_MAX_LEVELS];
    u16 state_idx;
    u16 max_blks;
    xMemBlock* blk;
    xMemBlock* lastblk;
};

// Heap flags.
enum
{
    eMemActive = 0x2,
    eMemGuardBands = 0x20,
    eMemHeapGrowsDown = 0x100,
    eMemAlignShift = 9,
    eMemAlignMask = 0x1F,
    eMemBlockHeaders = 0x8000
};

extern xMemHeap gxHeap[XMEM_MAX_HEAPS + 1];
extern u32 gActiveHeap;

void xMemInit();
void xMemExit();
void xMemInitHeap(xMemHeap* heap, std::uintptr_t base, u32 size, u32 flags);

// Allocates a zero-filled block on the heap. The common case (a release
// build, a valid heap, a power-of-two alignment, room left) is worked out
// inline; everything else goes through xMemAllocBlock.
inline void* xMemAlloc(u32 heapID, u32 size, s32 align, u32 tag, u32 assetID, const char* file, const char* func,
                       s32 line);
// The full allocation path: checks, reports and refusals.
void* xMemAllocBlock(u32 heapID, u32 size, s32 align, u32 tag, u32 assetID, const char* file, const char* func,
                     s32 line);
void* xMemGrowAlloc(u32 heapID, u32 size, u32 tag);

s32 xMemPushBase(u32 heapID);
s32 xMemPushBase();
s32 xMemPopBase(u32 heapID, s32 depth);
s32 xMemPopBase(s32 depth);
s32 xMemGetBase(u32 heapID);
s32 xMemGetBase();

void xMemAllocFreeable(void* mem, s32 offset, void (*func)(void*), void* param);
void xMemRegisterBaseNotifyFunc(void (*func)());

s32 xMemCheck();
s32 xMemCheckHeap(xMemHeap* heap, u32 verbose);

u32 xMemGetBlockInfo(xMemHeap* heap, u32 size, s32 align, xMemBlkInfo* info);

// Places a block of `size` bytes, aligned to `align` (a power of two), at
// the cursor `curr` of a heap with `header`-byte headers and `guard`-byte
// guard bands: fills info (block, header, guard bands, next cursor, total
// and waste) and returns the total. Alignment padding is worked out by
// mask, so the allocator's hot path has no division.
inline u32 xMemPlaceBlock(std::uintptr_t curr, std::uintptr_t header, std::uintptr_t guard, u32 size,
                          std::uintptr_t align, bool growsDown, xMemBlkInfo* info)
{
    const std::uintptr_t mask = align - 1;
    std::uint64_t total;
    std::uintptr_t block;
    if (!growsDown)
    {
        block = ((curr + header + guard + mask) & ~mask);
        info->pre = block - guard;
        info->post = block + size;
        total = (std::uint64_t(info->post + guard - curr) + 3) & ~std::uint64_t(3);
        info->header = reinterpret_cast<xMemBlock*>(curr);
        info->curr = curr + std::uintptr_t(total);
    }
    else
    {
        block = (curr - header - guard - size) & ~mask;
        info->post = block + size;
        info->pre = block - guard;
        total = (std::uint64_t(curr - info->pre) + 3) & ~std::uint64_t(3);
        info->header = reinterpret_cast<xMemBlock*>(curr - header);
        info->curr = curr - std::uintptr_t(total);
    }
    info->block = block;
    if (total > 0xFFFFFFF0u)
    {
        total = 0xFFFFFFF0u;
    }
    info->total = u32(total);
    info->waste = info->total - u32(header) - size;
    return info->total;
}

// Zero-fills a block; blocks up to 64 bytes with two overlapping stores of
// a fixed width, without a library call.
inline void xMemZeroBlock(void* p, u32 size)
{
    u8* b = static_cast<u8*>(p);
    if (size > 64)
    {
        __builtin_memset(b, 0, size);
    }
    else if (size > 32)
    {
        __builtin_memset(b, 0, 32);
        __builtin_memset(b + size - 32, 0, 32);
    }
    else if (size > 16)
    {
        __builtin_memset(b, 0, 16);
        __builtin_memset(b + size - 16, 0, 16);
    }
    else if (size >= 8)
    {
        __builtin_memset(b, 0, 8);
        __builtin_memset(b + size - 8, 0, 8);
    }
    else if (size >= 4)
    {
        __builtin_memset(b, 0, 4);
        __builtin_memset(b + size - 4, 0, 4);
    }
    else
    {
        for (u32 i = 0; i < size; i++)
        {
            b[i] = 0;
        }
    }
}

// Finishes an allocation placed by xMemPlaceBlock: moves the cursor,
// writes the header, counts the bytes and zero-fills the block.
inline void* xMemCommitBlock(xMemHeap* heap, xHeapState* sp, const xMemBlkInfo& info, u32 size, s32 align)
{
    sp->curr = info.curr;
    sp->blk_ct++;
    xMemBlock* hdr = info.header;
    hdr->addr = info.block;
    hdr->size = size;
    hdr->align = align;
    sp->used += info.total;
    sp->wasted += info.waste;
    xMemZeroBlock(reinterpret_cast<void*>(info.block), size);
    heap->lastblk = hdr;
    return reinterpret_cast<void*>(info.block);
}

// Whether [lo, lo + size) reaches into the platform allocator's heap.
bool iMemMgrCheckCollisionWithMallocHeap(void* p, u32 size);
// Refuses a block that would reach into the platform allocator's heap.
void* xMemAllocCollided(u32 heapID, u32 size, u32 total, const char* file, const char* func, s32 line);

inline void* xMemAlloc(u32 heapID, u32 size, s32 align, u32 tag, u32 assetID, const char* file, const char* func,
                       s32 line)
{
#ifndef X_DEBUG
    if (heapID <= XMEM_MAX_HEAPS && size != 0)
    {
        xMemHeap* heap = &gxHeap[heapID];
        const u32 flags = heap->flags;
        const s32 heapAlign = s32(1) << ((flags >> eMemAlignShift) & eMemAlignMask);
        const s32 a = align < heapAlign ? heapAlign : align;
        if ((a & (a - 1)) == 0 && (flags & eMemActive) != 0)
        {
            xHeapState* sp = &heap->state[heap->state_idx];
            const bool down = (flags & eMemHeapGrowsDown) != 0;
            xMemBlkInfo info;
            const u32 total = xMemPlaceBlock(sp->curr, (flags & eMemBlockHeaders) ? XMEM_BLOCK_HEADER_SIZE : 0, 0, size,
                                             std::uintptr_t(a), down, &info);
            if (std::uint64_t(sp->used) + total <= heap->size)
            {
                if (iMemMgrCheckCollisionWithMallocHeap(reinterpret_cast<void*>(down ? info.curr : sp->curr), total))
                {
                    return xMemAllocCollided(heapID, size, total, file, func, line);
                }
                return xMemCommitBlock(heap, sp, info, size, a);
            }
        }
    }
#endif
    return xMemAllocBlock(heapID, size, align, tag, assetID, file, func, line);
}

// The same placement worked out by division; the masked form above must
// agree with it for every power-of-two alignment.
u32 xMemPlaceBlockPlain(std::uintptr_t curr, std::uintptr_t header, std::uintptr_t guard, u32 size,
                        std::uintptr_t align, bool growsDown, xMemBlkInfo* info);

// The active heap's current top (the next free address of heap 0).
std::uintptr_t xMemGetHeapTop();

// Debug mode 12 page.
void xMemDebugModeCB();

// Temporary block of at least `size` bytes (see iMemPushTemp); asserts when
// none is left.
void* xMemPushTemp(u32 size, u32 tag, const char* file, const char* func, s32 line);

// Scratch stack: one static 16 KB buffer used strictly last-in first-out.
#define XMEM_SCRATCH_SIZE 16384
#define MAX_SCRATCH_ALLOC 128
void* xMemScratchPush(u32 size, u32 align);
void xMemScratchPop(void* mem);
bool xMemScratchInUse();

// Pools of fixed-size elements inside caller memory, refilled from the
// active heap when they run dry. Free and used lists are linked through a
// pointer-sized word at `NextOffset` of each element.
struct xMemPool;
typedef void (*xMemPoolInitCB)(xMemPool*, void*);
struct xMemPool
{
    void* FreeList;
    u16 NextOffset;
    u16 Flags;
    void* UsedList;
    xMemPoolInitCB InitCB;
    void* Buffer;
    u16 Size;
    u16 NumRealloc;
    u32 Total;
    u16 Allocated;
    u16 Pad0;
};

void xMemPoolSetup(xMemPool* pool, void* buffer, u32 nextOffset, u32 flags, xMemPoolInitCB initCB, u32 size, u32 count,
                   u32 numRealloc);
void xMemPoolAddElements(xMemPool* pool, void* buffer, u32 count);
void* xMemPoolAlloc(xMemPool* pool, u32 tag);
void xMemPoolFree(xMemPool* pool, void* element);

// Placement form for objects that live until their level is popped.
struct xMemStaticType
{
};

inline void* operator new(std::size_t size, xMemStaticType, u32 tag, u32 assetID)
{
    return xMemAlloc(gActiveHeap, u32(size), 0, tag, assetID, "xMemMgr.h", "__nw", __LINE__);
}

inline void* operator new[](std::size_t size, xMemStaticType, u32 tag, u32 assetID)
{
    return xMemAlloc(gActiveHeap, u32(size), 0, tag, assetID, "xMemMgr.h", "__nwa", __LINE__);
}

// Matching forms, used only if a constructor throws (engine code does not).
inline void operator delete(void*, xMemStaticType, u32, u32)
{
}
inline void operator delete[](void*, xMemStaticType, u32, u32)
{
}

#endif
