#ifndef XMEMORYMANAGER_H
#define XMEMORYMANAGER_H

// Allocator family behind the platform allocator: an abstract manager over
// one arena with call counters, and the fixed-element pools and the
// free-list heap derived from it.
//
// The optional debug mode of the family (header and trailer words around
// every block) is not built: this program never switches it on, so
// `debugDataSize` is always 0 and the active list stays empty.

#include "xTypes.h"

#include <cstdint>

// Options word of every allocation.
enum
{
    xMEMORYOPT_ZERO = 0x1,     // zero-fill the block
    xMEMORYOPT_END_MASK = 0x6, // which end of a free list to search
    xMEMORYOPT_FROM_HIGH = 0x2,
    xMEMORYOPT_FROM_LOW = 0x4,
    xMEMORYOPT_ALIGN_MASK = 0x3C, // alignment code, only tested
    xMEMORYOPT_ALIGN_SHIFT = 2
};

struct DebugAllocationHeader;

class xMemoryManager
{
public:
    void* Allocate(u32 size, u32 options, const char* file, const char* function, s32 line);
    void Free(void* pointer);
    void* Reallocate(void* pointer, u32 size, u32 options, const char* file, const char* function, s32 line);
    u32 GetBlockSize(void* pointer);
    bool Owns(const void* pointer) const;
    bool IsValidPointer(const void* pointer) const;
    bool IsDebugging() const { return debugDataSize != 0; }
    void DoInit(void* arena, u32 size, bool debug);
    void DumpActiveList();

    void* GetArenaStart() const { return arenaStart; }
    void* GetArenaEnd() const { return arenaEnd; }
    u32 GetSize() const { return size; }
    u32 GetCallsToAllocate() const { return callsToAllocate; }
    u32 GetCallsToReallocate() const { return callsToReallocate; }
    u32 GetCallsToFree() const { return callsToFree; }
    u32 GetDebugOverhead() const { return debugOverhead; }

    // The address every zero-size allocation returns; recognised and ignored
    // by every other operation.
    static void* ZeroSizeAddress();

protected:
    xMemoryManager() = default;
    ~xMemoryManager() = default;

    virtual void* DoAllocate(u32 size, u32 options, const char* file, const char* function, s32 line) = 0;
    virtual void DoFree(void* pointer) = 0;
    virtual void* DoReallocate(void* pointer, u32 size, u32 options, const char* file, const char* function, s32 line);
    virtual u32 DoGetBlockSize(void* pointer) = 0;
    virtual void HandleOutOfMemory(u32 size, u32 options, const char* file, const char* function, s32 line);

    void* arenaStart = nullptr;
    void* arenaEnd = nullptr;
    u32 size = 0;
    u32 callsToAllocate = 0;
    u32 callsToReallocate = 0;
    u32 callsToFree = 0;
    const char* lastFile = nullptr;
    const char* lastFunction = nullptr;
    s32 lastLine = 0;
    u32 debugDataSize = 0;
    DebugAllocationHeader* activeList = nullptr;
    u32 debugOverhead = 0;
};

// Rounds v up to a power-of-two a.
inline std::uintptr_t xMemRoundUp(std::uintptr_t v, std::uintptr_t a)
{
    return (v + a - 1) & ~(a - 1);
}

#endif
