#ifndef XMEMORYMANAGERFIXED_H
#define XMEMORYMANAGERFIXED_H

// Pool of fixed-size elements with O(1) allocate and free. The arena holds
// `elements` × `elementSize` bytes of elements followed by one class byte
// per element (the size class of the request that took it).
//
// A free element's first word links it to the next free one; the link is a
// 32-bit offset from the arena start, so that 4-byte elements keep their
// size on a 64-bit host.

#include "xMemoryManager.h"

struct FixedHeader
{
    u32 next; // offset of the next free element from arenaStart, or kNone
};

class xMemoryManagerFixed : public xMemoryManager
{
public:
    void Init(void* arena, u32 elements, u32 elementSize);
    u32 GetElementSize() const { return elementSize - debugOverhead; }
    void SetOrigSize(void* pointer, u32 size);
    u32 GetOrigSize(void* pointer) const;

    u32 GetElements() const { return elements; }
    u32 GetAllocatedElements() const { return allocatedElements; }
    bool IsEmpty() const { return freeList == nullptr; }
    // Bytes the pool takes from its arena: elements and class bytes.
    static u32 ArenaBytes(u32 elements, u32 elementSize) { return elements * (elementSize + 1); }

    void* DoAllocate(u32 size, u32 options, const char* file, const char* function, s32 line) override;
    void DoFree(void* pointer) override;
    void* DoReallocate(void* pointer, u32 size, u32 options, const char* file, const char* function, s32 line) override;
    u32 DoGetBlockSize(void* pointer) override;

private:
    static constexpr u32 kNone = 0xFFFFFFFFu;

    u32 IndexOf(const void* pointer) const;

    FixedHeader* freeList = nullptr;
    u32 elements = 0;
    u32 elementSize = 0;
    u32 allocatedElements = 0;
    u8* origSizeList = nullptr;
};

#endif
