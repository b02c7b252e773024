#ifndef XMEMORYMANAGERGENERAL_H
#define XMEMORYMANAGERGENERAL_H

// Free-list heap with 16-byte nodes, address-ordered free regions merged on
// free, first-fit or best-fit search, and in-place growth into free
// neighbours. An up-growing heap fills from its low end, a down-growing one
// from its high end.
//
// Node links are 32-bit offsets from the arena start, so that both node
// kinds keep their 16-byte size (and blocks their 32-byte units) on a 64-bit
// host.

#include "xMemoryManager.h"

struct FreeNode
{
    u32 next; // offsets from arenaStart, or xMemoryManagerGeneral::kNone
    u32 prev;
    u32 size; // usable bytes after (Up) or below (Down) the node
    u32 pad;
};
static_assert(sizeof(FreeNode) == 16, "free node size");

struct AllocatedNode
{
    u32 size; // the block's capacity, a multiple of 16
    u32 next;
    u32 prev;
    u16 extraOverhead; // capacity minus the requested size
    u16 origSize;      // request size when a pool overflowed into this heap, else 0
};
static_assert(sizeof(AllocatedNode) == 16, "allocated node size");

class xMemoryManagerGeneral : public xMemoryManager
{
public:
    enum Dir
    {
        Up = 0,
        Down = 1
    };
    enum Strategy
    {
        FirstFit = 0,
        BestFit = 1
    };

    static constexpr u32 kNone = 0xFFFFFFFFu;
    static constexpr u32 kNodeSize = 16;

    void Init(void* arena, u32 size, Dir dir, Strategy strategy, bool debug);

    void* GetCurrentEnd() const;
    u32 GetFreeSpace() const;
    u32 GetFragmentedSpace() const;
    void DumpAllocatedHeap() const;
    void SetOrigSize(void* pointer, u32 size);
    u32 GetOrigSize(void* pointer) const;

    // Lowest address of the arena the heap may write (a down-growing heap
    // shares its low end with memory that another allocator owns). An
    // allocation that would reach below it is refused: DoAllocate returns
    // null and records the would-be block; a growth in place that would reach
    // below it is not made. 0 (the default) means no limit.
    void SetWriteFloor(std::uintptr_t floor) { writeFloor = floor; }
    bool LastAllocationHitFloor() const { return floorHit; }
    void* FloorHitPointer() const { return floorHitPtr; }
    std::uintptr_t FloorHitLow() const { return floorHitLow; }

    // The lowest address in use by a down-growing heap (its lowest free node
    // when the lowest free region starts at the arena start, else the arena
    // start); the arena end for an up-growing heap.
    std::uintptr_t GetLowestUsed() const;

    u32 GetAllocatedElements() const { return allocatedElements; }
    u32 GetFreeElements() const { return freeElements; }
    u32 GetAllocatedSpace() const { return allocatedSpace; }
    u32 GetLargestBlock() const { return largestBlock; }
    u32 GetExtraOverheadSpace() const { return extraOverheadSpace; }
    u32 GetReallocShrinks() const { return reallocShrinks; }
    u32 GetReallocGrows() const { return reallocGrows; }
    u32 GetReallocMisses() const { return reallocMisses; }
    u32 GetReallocNOPs() const { return reallocNOPs; }

    void* DoAllocate(u32 size, u32 options, const char* file, const char* function, s32 line) override;
    void DoFree(void* pointer) override;
    void* DoReallocate(void* pointer, u32 size, u32 options, const char* file, const char* function, s32 line) override;
    u32 DoGetBlockSize(void* pointer) override;

private:
    u8* Base() const { return static_cast<u8*>(arenaStart); }
    FreeNode* F(u32 off) const { return off == kNone ? nullptr : reinterpret_cast<FreeNode*>(Base() + off); }
    AllocatedNode* A(u32 off) const { return off == kNone ? nullptr : reinterpret_cast<AllocatedNode*>(Base() + off); }
    u32 Off(const void* p) const { return p ? u32(static_cast<const u8*>(p) - Base()) : kNone; }

    u8* RegionLow(const FreeNode* n) const;
    u8* RegionHigh(const FreeNode* n) const;
    FreeNode* NextBlock(const FreeNode* n) const;
    bool Before(const void* a, const void* b) const; // a comes first in list order

    FreeNode* Find(u32 size, bool backward) const;
    void LinkAfter(FreeNode* n, FreeNode* m);
    void UnlinkFree(FreeNode* n);
    void MoveFree(FreeNode* from, FreeNode* to);
    FreeNode* InsertFree(FreeNode* f);
    void UnlinkAllocated(AllocatedNode* a);
    void PushAllocated(AllocatedNode* a);
    void MoveAllocated(AllocatedNode* from, AllocatedNode* to, u32 bytes);
    AllocatedNode* ShortenNode(AllocatedNode* node, u32 size);
    void RecomputeLargest();
    bool IsAllocatedBlock(const void* pointer) const;

    FreeNode* freeStart = nullptr;
    FreeNode* freeEnd = nullptr;
    Dir dir = Up;
    Strategy strategy = FirstFit;
    u32 allocatedElements = 0;
    u32 freeElements = 0;
    u32 allocatedSpace = 0;
    u32 largestBlock = 0;
    u32 extraOverheadSpace = 0;
    u32 reallocShrinks = 0;
    u32 reallocGrows = 0;
    u32 reallocMisses = 0;
    u32 reallocNOPs = 0;
    AllocatedNode* allocatedHeap = nullptr;

    std::uintptr_t writeFloor = 0;
    bool floorHit = false;
    void* floorHitPtr = nullptr;
    std::uintptr_t floorHitLow = 0;
};

#endif
