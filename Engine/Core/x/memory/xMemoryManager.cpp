/*
 * Wraps an abstract heap with call counters, size rounding, zero filling and an optional debug
 * layer. Allocate, Free and Reallocate sort out the zero-size address first, then pass raw blocks
 * to DoAllocate, DoFree and DoReallocate of the derived class. In debug mode WrapDebug and
 * UnwrapDebug convert between the raw block and the caller's address just behind its header, and
 * keep activeList in step. DoInit has to run before the rest, because it sets the arena bounds and
 * the debug switch that the other calls read.
 */
#include "xMemoryManager.h"
#include "xDebug.h"

#include "iConsole.h"

#include <cstring>

namespace
{
u32 s_zeroSizeWord;

constexpr u32 kFillAllocated = 0xD00D00D5u;
constexpr u32 kFillFreed = 0x1A13D00Du;

// Fills `bytes` (a multiple of 4) at p with the word w.
void Fill(void* p, u32 bytes, u32 w)
{
    auto* c = static_cast<char*>(p);
    for (u32 i = 0; i + 4 <= bytes; i += 4)
    {
        std::memcpy(c + i, &w, 4);
    }
}

DebugAllocationHeader* Header(void* pointer)
{
    return reinterpret_cast<DebugAllocationHeader*>(static_cast<char*>(pointer) - sizeof(DebugAllocationHeader));
}
} // namespace

void* xMemoryManager::ZeroSizeAddress()
{
    return &s_zeroSizeWord;
}

void xMemoryManager::DoInit(void* arena, u32 arenaSize, bool debug)
{
    arenaStart = arena;
    arenaEnd = static_cast<char*>(arena) + arenaSize;
    size = arenaSize;
    callsToAllocate = 0;
    callsToReallocate = 0;
    callsToFree = 0;
    lastFile = nullptr;
    lastFunction = nullptr;
    lastLine = 0;
    // This value is both the debug switch and the extra bytes per block: 64 + 32 = 96 when on, 0
    // when off, so the size sums below need no separate case.
    debugDataSize = debug ? kDebugDataSize : 0;
    activeList = nullptr;
    debugOverhead = 0;
}

void* xMemoryManager::Allocate(u32 bytes, u32 options, const char* file, const char* function, s32 line)
{
    callsToAllocate++;
    if (bytes == 0)
    {
        return ZeroSizeAddress();
    }
    // Rounding up to 4 must not wrap: 0xFFFFFFFD would become 0 in 32 bits.
    if (bytes > 0xFFFFFFF0u)
    {
        HandleOutOfMemory(bytes, options, file, function, line);
        return nullptr;
    }
    bytes = u32(xMemRoundUp(bytes, 4));
    // In debug mode a request for 10 bytes is rounded to 12, and 12 + 96 = 108 bytes are asked of
    // the derived heap.
    void* p = DoAllocate(bytes + debugDataSize, options, file, function, line);
    if (!p)
    {
        HandleOutOfMemory(bytes, options, file, function, line);
        return nullptr;
    }
    if (IsDebugging())
    {
        p = WrapDebug(p, bytes, file, function, line);
        if (!(options & xMEMORYOPT_ZERO))
        {
            Fill(p, bytes, kFillAllocated);
        }
    }
    // Zeroing waits until WrapDebug has moved p to the caller's bytes; clearing the raw block
    // instead would hit the header.
    if (options & xMEMORYOPT_ZERO)
    {
        std::memset(p, 0, bytes);
    }
    return p;
}

void xMemoryManager::Free(void* pointer)
{
    callsToFree++;
    if (!pointer || pointer == ZeroSizeAddress())
    {
        return;
    }
    xASSERT(Owns(pointer));
    if (!Owns(pointer))
    {
        return;
    }
    if (IsDebugging())
    {
        auto* raw = static_cast<DebugAllocationHeader*>(UnwrapDebug(pointer));
        if (raw == nullptr)
        {
            // Not a live block of this manager: freeing it would corrupt
            // the heap.
            return;
        }
        // The fill covers header, data and trailer and has to come before DoFree, which may write
        // its own links into the block. The size is read from the header before the fill
        // overwrites it.
        Fill(raw, raw->size + debugDataSize, kFillFreed);
        pointer = raw;
    }
    DoFree(pointer);
}

void* xMemoryManager::Reallocate(void* pointer, u32 bytes, u32 options, const char* file, const char* function,
                                 s32 line)
{
    callsToReallocate++;
    if (!pointer || pointer == ZeroSizeAddress())
    {
        // A zero-size block holds nothing: reallocating it is a fresh
        // allocation.
        return Allocate(bytes, options, file, function, line);
    }
    if (bytes == 0)
    {
        Free(pointer);
        return ZeroSizeAddress();
    }
    xASSERT(Owns(pointer));
    if (!Owns(pointer) || bytes > 0xFFFFFFF0u)
    {
        return nullptr;
    }
    bytes = u32(xMemRoundUp(bytes, 4));
    void* raw = pointer;
    if (IsDebugging())
    {
        // The block leaves the active list before DoReallocate, which may move or release it and
        // so leave its neighbours with stale links. On success WrapDebug links the result again
        // with the new size and call site.
        raw = UnwrapDebug(pointer);
        if (raw == nullptr)
        {
            return nullptr;
        }
    }
    void* p = DoReallocate(raw, bytes + debugDataSize, options, file, function, line);
    if (!p)
    {
        if (IsDebugging())
        {
            // The old block stays the caller's: back on the active list.
            LinkDebug(static_cast<DebugAllocationHeader*>(raw));
        }
        HandleOutOfMemory(bytes, options, file, function, line);
        return nullptr;
    }
    return IsDebugging() ? WrapDebug(p, bytes, file, function, line) : p;
}

// Default for heaps with no resize of their own: allocate, copy the smaller of the two sizes, then
// free. When no new block can be had the old one stays untouched, which Reallocate relies on when
// it relinks the old header.
void* xMemoryManager::DoReallocate(void* pointer, u32 bytes, u32 options, const char* file, const char* function,
                                   s32 line)
{
    u32 old = DoGetBlockSize(pointer);
    void* p = DoAllocate(bytes, options, file, function, line);
    if (!p)
    {
        return nullptr;
    }
    std::memcpy(p, pointer, bytes < old ? bytes : old);
    DoFree(pointer);
    return p;
}

u32 xMemoryManager::GetBlockSize(void* pointer)
{
    if (pointer == ZeroSizeAddress())
    {
        return 0;
    }
    // This is the capacity, which can exceed the request: in a heap that rounds to 16, 12 bytes
    // take 108 rounded to 112 raw bytes, and 112 - 96 = 16 is returned.
    return DoGetBlockSize(IsDebugging() ? static_cast<void*>(Header(pointer)) : pointer) - debugDataSize;
}

// The range is half open: arenaEnd itself is outside.
bool xMemoryManager::Owns(const void* pointer) const
{
    return pointer >= arenaStart && pointer < arenaEnd;
}

bool xMemoryManager::IsValidPointer(const void* pointer) const
{
    // Only blocks of the debug mode are on the active list.
    if (pointer == nullptr)
    {
        return false;
    }
    // The header address is only computed and compared, never read, so a stray pointer can be
    // tested too. The cost grows with the number of live blocks.
    const auto* h = reinterpret_cast<const DebugAllocationHeader*>(static_cast<const char*>(pointer) -
                                                                   sizeof(DebugAllocationHeader));
    for (const DebugAllocationHeader* a = activeList; a != nullptr; a = a->next)
    {
        if (a == h)
        {
            return true;
        }
    }
    return false;
}

void xMemoryManager::DumpActiveList()
{
#ifdef X_DEBUG
    s32 n = 0;
    u32 total = 0;
    for (const DebugAllocationHeader* a = activeList; a != nullptr; a = a->next)
    {
        OSReport("%4d: %6d bytes at %08X %s#%d (%s)\n", n++, a->size, u32(reinterpret_cast<std::uintptr_t>(a + 1)),
                 a->file != nullptr ? a->file : "?", a->line, a->function != nullptr ? a->function : "?");
        total += a->size;
    }
    OSReport("total: %d\n", total);
#endif
}

// Pushes at the front, so DumpActiveList prints the newest block first.
void xMemoryManager::LinkDebug(DebugAllocationHeader* h)
{
    h->prev = nullptr;
    h->next = activeList;
    if (activeList != nullptr)
    {
        activeList->prev = h;
    }
    activeList = h;
    debugOverhead += debugDataSize;
}

void* xMemoryManager::WrapDebug(void* raw, u32 bytes, const char* file, const char* function, s32 line)
{
    auto* h = static_cast<DebugAllocationHeader*>(raw);
    xASSERT(!IsValidPointer(h + 1));
    h->file = file;
    h->line = line;
    h->function = function;
    h->size = bytes;
    h->manager = this;
    for (u32& m : h->magic)
    {
        m = DebugAllocationHeader::MAGIC;
    }
    DebugAllocationTrailer t;
    for (u32& m : t.magic)
    {
        m = DebugAllocationTrailer::MAGIC;
    }
    // The trailer lies directly behind the rounded caller size, where UnwrapDebug finds it again
    // through h->size.
    std::memcpy(reinterpret_cast<char*>(h + 1) + bytes, &t, sizeof(t));
    LinkDebug(h);
    return h + 1;
}

// The list lookup comes first, so the header is read only for a listed block. A wrong manager or
// check word goes through the asserts alone: it does not change the result, and the block is still
// unlinked.
void* xMemoryManager::UnwrapDebug(void* pointer)
{
    xASSERTMSG(IsValidPointer(pointer), "IsValidPointer( memory )");
    if (!IsValidPointer(pointer))
    {
        return nullptr;
    }
    DebugAllocationHeader* h = Header(pointer);
    xASSERTMSG(h->manager == this, "header->manager == this");
    for (u32 m : h->magic)
    {
        xASSERTMSG(m == DebugAllocationHeader::MAGIC, "header->magic[i] == header->MAGIC");
    }
    DebugAllocationTrailer t;
    std::memcpy(&t, static_cast<char*>(pointer) + h->size, sizeof(t));
    for (u32 m : t.magic)
    {
        xASSERTMSG(m == DebugAllocationTrailer::MAGIC, "trailer->magic[i] == trailer->MAGIC");
    }
    if (h->prev != nullptr)
    {
        h->prev->next = h->next;
    }
    else
    {
        activeList = h->next;
    }
    if (h->next != nullptr)
    {
        h->next->prev = h->prev;
    }
    h->prev = h->next = nullptr;
    debugOverhead -= debugDataSize;
    return h;
}

void xMemoryManager::HandleOutOfMemory(u32, u32, const char*, const char*, s32)
{
}
