#include "xMemoryManager.h"
#include "xDebug.h"

#include "iConsole.h"

#include <cstring>

namespace
{
u32 s_zeroSizeWord;
}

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
    // The debug mode is not built (see the header); a request for it is
    // reported and the manager runs without it.
    xASSERTMSG(!debug, "the allocator's debug mode is not available");
    debugDataSize = 0;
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
    if (bytes > 0xFFFFFFF0u)
    {
        HandleOutOfMemory(bytes, options, file, function, line);
        return nullptr;
    }
    bytes = u32(xMemRoundUp(bytes, 4));
    void* p = DoAllocate(bytes + debugDataSize, options, file, function, line);
    if (!p)
    {
        HandleOutOfMemory(bytes, options, file, function, line);
        return nullptr;
    }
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
    void* p = DoReallocate(pointer, bytes + debugDataSize, options, file, function, line);
    if (!p)
    {
        HandleOutOfMemory(bytes, options, file, function, line);
        return nullptr;
    }
    return p;
}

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
    return DoGetBlockSize(pointer) - debugDataSize;
}

bool xMemoryManager::Owns(const void* pointer) const
{
    return pointer >= arenaStart && pointer < arenaEnd;
}

bool xMemoryManager::IsValidPointer(const void*) const
{
    // Only blocks of the debug mode are on the active list.
    return false;
}

void xMemoryManager::DumpActiveList()
{
#ifdef X_DEBUG
    OSReport("total: %d\n", 0);
#endif
}

void xMemoryManager::HandleOutOfMemory(u32, u32, const char*, const char*, s32)
{
}
