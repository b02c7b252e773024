#ifndef XMEMORYMANAGER_H
#define XMEMORYMANAGER_H

// Allocator family behind the platform allocator: an abstract manager over
// one arena with call counters, and the fixed-element pools and the
// free-list heap derived from it.
//
// The optional debug mode of the family (`DoInit` with `debug`) puts a
// header in front of every block and a trailer of check words behind it:
// the header knows the block's allocation site and size and links it into
// the manager's active list, and a free checks both ends for overwrites.
// New blocks are filled with 0xD00D00D5 (unless zero-filled), freed ones
// with 0x1A13D00D. The program's own heaps run without it.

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

// In front of every block of a manager in debug mode. Padded to 64 bytes
// so that the block behind it keeps the alignment of the raw block.
struct DebugAllocationHeader
{
    static constexpr u32 MAGIC = 0xDEADBEEFu;
    const char* file;
    s32 line;
    const char* function;
    u32 size; // the caller's size, rounded up to 4
    DebugAllocationHeader* prev;
    DebugAllocationHeader* next;
    class xMemoryManager* manager;
    u32 magic[1];
    u32 pad;
};
// The raw block need only be 8-aligned; its size keeps the block behind it
// on the raw block's alignment.
static_assert(sizeof(DebugAllocationHeader) == 64);

// Behind every block of a manager in debug mode.
struct DebugAllocationTrailer
{
    static constexpr u32 MAGIC = 0x31173D0Du;
    u32 magic[8];
};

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

    // Header and trailer bytes a block of a manager in debug mode carries.
    static constexpr u32 kDebugDataSize = u32(sizeof(DebugAllocationHeader) + sizeof(DebugAllocationTrailer));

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

private:
    // Debug mode: the header and trailer round a raw block of `bytes`
    // caller bytes, linked in front of the active list; the caller's address.
    void* WrapDebug(void* raw, u32 bytes, const char* file, const char* function, s32 line);
    // Debug mode: checks a caller's block and takes it off the active list;
    // the raw block, or null when the block is not a valid one of this
    // manager (reported).
    void* UnwrapDebug(void* pointer);
    void LinkDebug(DebugAllocationHeader* h);
};

// Rounds v up to a power-of-two a.
inline std::uintptr_t xMemRoundUp(std::uintptr_t v, std::uintptr_t a)
{
    return (v + a - 1) & ~(a - 1);
}

#endif
