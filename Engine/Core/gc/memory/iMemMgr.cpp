/*
 * Splits the OS arena at start-up and routes memory requests to its parts. A kit request goes
 * through iMemMgrMalloc and the base class to DoAllocate, which tries the resource arena, then the
 * fixed pools from small to large, then the general heap; DoFree finds the owner again from the
 * address. The general heap grows down towards the engine heap and the temporary stack, so
 * GetHeapTop is given to it as a write floor before it allocates or reallocates. iMemInit must
 * come first: while memoryManager is null, the kit functions return null or do nothing.
 */
#include "iMemMgr.h"
#include "iException.h"
#include "xDebug.h"
#include "xMemMgr.h"

#include "OSArena.h"
#include "OSHeap.h"
#include "OSReport.h"
#include "RwResources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

MemoryManagerMulti* memoryManager = nullptr;
OSHeapHandle the_heap = -1;
std::uintptr_t hiheap_start = 0;
std::uintptr_t hiheap_end = 0;
u32 hiheap_size = 0;
bool memInited = false;
std::uintptr_t StackBase = 0;
u32 StackSize = 0;
bool sMemMgrEnableRenderWareMemoryHack = false;

// Entries 0 to tempCurrent - 1 are in use, in rising address order; a block popped out of order
// leaves a hole with a null ptr among them.
iMemTempEntry tempStack[MAX_TEMP];
u32 tempCurrent = 0;
u32 tempAllocationCount = 0;

namespace
{
// Static storage for the manager, which iMemInit builds in place because no heap exists yet at
// that point. A plain byte array promises no alignment for the object, hence the alignas.
alignas(MemoryManagerMulti) unsigned char s_managerStorage[sizeof(MemoryManagerMulti)];

const char* lastFile = "(renderware-malloc)";
const char* lastFunction = "(unknown)";
s32 lastLine = 0;

// Four fill bytes of 0x77 read back as one word. iMemClearStack writes bytes and
// iMemSniffStackUsage compares words, so the two must stay in step.
constexpr u32 kStackFill = 0x77777777u;
constexpr u32 kStackMagic = 0xDEADBABEu;

std::uintptr_t RoundUp(std::uintptr_t v, std::uintptr_t a)
{
    // Works only when a is a power of two, because a - 1 then masks exactly the low bits: 100
    // rounded to 32 gives 131 & ~31 = 128.
    return (v + a - 1) & ~(a - 1);
}

// Size the 3-D kit's requests above 48 bytes are enlarged to, so that a
// general-heap node and its block fill whole 32-byte units.
u32 UnitSize(u32 size)
{
    // The result is 16 short of a multiple of 32: 49 becomes 96 - 16 = 80, and 200 becomes 224 -
    // 16 = 208. Feeding a result in again returns it unchanged.
    return ((size + 47) & ~31u) - 16;
}

#ifdef X_DEBUG
u32 KB(u32 bytes)
{
    return (bytes + 512) / 1024;
}

typedef void (*PrintFunc)(const char* fmt, ...);

void PrintMetricsWith(PrintFunc print, bool withRemaining)
{
    MemoryManagerMulti& m = *memoryManager;
    const xMemHeap& h = gxHeap[gActiveHeap];
    const xHeapState& sp = h.state[h.state_idx];
    print("HEAP TOP      = %p\n", reinterpret_cast<void*>(sp.curr));
    print(". USED        = %5uk/%5uk\n", KB(sp.used), KB(h.size));
    print(". FREE        = %5uk\n", KB(h.size - sp.used));
    print("MALLOC BOTTOM = %p\n", m.GetHeapCurrentEnd());
    print(". ELMNTS A/F  = %5u/%5u\n", m.heap.GetAllocatedElements(), m.heap.GetFreeElements());
    print(". ALLOCATED   = %5uk/%5uk\n", KB(m.heap.GetAllocatedSpace()), KB(m.heap.GetSize()));
    print(". OVERHEAD    = %5uk\n", KB(m.heap.GetExtraOverheadSpace()));
    print(". FRAGMENTATN = %5uk\n", KB(m.heap.GetFragmentedSpace()));
    print(". FREE        = %5uk\n", KB(m.heap.GetFreeSpace()));
    print(". RLC S/G/M/N = %5u/%5u/%5u/%5u\n", m.heap.GetReallocShrinks(), m.heap.GetReallocGrows(),
          m.heap.GetReallocMisses(), m.heap.GetReallocNOPs());
    if (withRemaining)
    {
        print("MIN REM SPACE = %5uk\n", KB(iMemMgrGetMinFreeSpace()));
        print("MAX REM SPACE = %5uk\n", KB(m.heap.GetFragmentedSpace()));
    }
    print("4  BYTE ALLOC = %d / %d\n", (int)m.fixed4.GetAllocatedElements(), (int)m.fixed4.GetElements());
    print("8  BYTE ALLOC = %d / %d\n", (int)m.fixed8.GetAllocatedElements(), (int)m.fixed8.GetElements());
    print("32 BYTE ALLOC = %d / %d\n", (int)m.fixed32.GetAllocatedElements(), (int)m.fixed32.GetElements());
    print("48 BYTE ALLOC = %d / %d\n", (int)m.fixed48.GetAllocatedElements(), (int)m.fixed48.GetElements());
    print("RW ARENA      = %5uk\n", KB(RwResourcesGetArenaSize()));
    print(". USED        = %5uk, frame=%5uk\n", KB(RwResourcesGetArenaUsage()), KB(iMemMgrTotalArenaUsage()));
    print("CALLS M/R/F   = %6u/%6u/%6u\n", m.GetCallsToAllocate(), m.GetCallsToReallocate(), m.GetCallsToFree());
    print("TEMP ALLOCS   = %5u (%1u active)\n", tempAllocationCount, tempCurrent);
    print("STACK USAGE   = %5uk\n", KB(iMemSniffStackUsage()));
}

void ReportPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void ReportPrint(const char* fmt, ...)
{
    char line[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof(line), fmt, ap);
    va_end(ap);
    OSReport("%s", line);
}
#endif

// Class of a request size: the warning counter it belongs to, or null.
u32* WarnCounter(MemoryManagerMulti& m, u32 size)
{
    if (size == 0)
    {
        return nullptr;
    }
    if (size <= 4)
    {
        return &m.fixed4Warn;
    }
    if (size <= 8)
    {
        return &m.fixed8Warn;
    }
    if (size <= 32)
    {
        return &m.fixed32Warn;
    }
    if (size <= 48)
    {
        return &m.fixed48Warn;
    }
    return nullptr;
}

#ifdef X_DEBUG
bool RateLimitedWarning(u32 count)
{
    // Thins out the message as the count grows: it passes at 1, at 10, 20 up to 90, at 100, 200 up
    // to 900, then at each multiple of 1000.
    return count == 1 || (count < 100 && count % 10 == 0) || (count < 1000 && count % 100 == 0) || count % 1000 == 0;
}
#endif
} // namespace

// ---------------------------------------------------------------------------
// Platform allocator

void MemoryManagerMulti::Init(void* arena, u32 arenaSize, u32, u32 resourceSize, u32 count4, u32 count8, u32 count32,
                              u32 count48, bool debug)
{
    DoInit(arena, arenaSize, debug);
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(arena);
    std::uintptr_t end = start + arenaSize;
    // The resource arena takes the lowest addresses, so DoFree and DoGetBlockSize can recognise it
    // by one comparison with the start of the first pool.
    resourceArena = reinterpret_cast<void*>(RoundUp(start, 32));
    resourceArenaUsed = false;
    resourceArenaSize = resourceSize + debugDataSize;

    // Pools follow the resource arena, each on its own element alignment.
    std::uintptr_t p4 = RoundUp(reinterpret_cast<std::uintptr_t>(resourceArena) + resourceArenaSize, 4);
    fixed4.Init(reinterpret_cast<void*>(p4), count4, 4 + debugDataSize);
    std::uintptr_t p8 = RoundUp(reinterpret_cast<std::uintptr_t>(fixed4.GetArenaEnd()), 8);
    fixed8.Init(reinterpret_cast<void*>(p8), count8, 8 + debugDataSize);
    std::uintptr_t p32 = RoundUp(reinterpret_cast<std::uintptr_t>(fixed8.GetArenaEnd()), 32);
    fixed32.Init(reinterpret_cast<void*>(p32), count32, 32 + debugDataSize);
    std::uintptr_t p48 = (reinterpret_cast<std::uintptr_t>(fixed32.GetArenaEnd()) + 47) & ~std::uintptr_t(47);
    fixed48.Init(reinterpret_cast<void*>(p48), count48, 48 + debugDataSize);

    std::uintptr_t g = RoundUp(reinterpret_cast<std::uintptr_t>(fixed48.GetArenaEnd()), 32);
    // At least 64 bytes must remain for the general heap; without this test the unsigned
    // subtraction below could wrap to a huge size.
    if (g + 64 > end)
    {
        OSPanic("iMemMgr.cpp", __LINE__, "platform allocator arena too small (%u bytes)", arenaSize);
    }
    u32 generalSize = u32((end - g - 16) & ~std::uintptr_t(15));
    // Growing down from the top keeps the lower addresses open for the engine heap and the
    // temporary stack for as long as possible.
    heap.Init(reinterpret_cast<void*>(g), generalSize, xMemoryManagerGeneral::Down, xMemoryManagerGeneral::FirstFit,
              false);
    fixed4Warn = 0;
    fixed8Warn = 0;
    fixed32Warn = 0;
    fixed48Warn = 0;
}

void MemoryManagerMulti::PrintMetrics()
{
#ifdef X_DEBUG
    PrintMetricsWith(ReportPrint, false);
#endif
}

bool MemoryManagerMulti::ReportOverlap(u32 bytes, u32 options)
{
    if (!heap.LastAllocationHitFloor())
    {
        return false;
    }
#ifdef X_DEBUG
    std::uintptr_t top = GetHeapTop();
    void* ptr = heap.FloorHitPointer();
    PrintMetrics();
    heap.DumpAllocatedHeap();
    char text[160];
    std::snprintf(text, sizeof(text), "Heap overlaps malloc pool\nTop: %p; Ptr: %p\nOptions: %08X",
                  reinterpret_cast<void*>(top), ptr, options);
    iExceptionMemCrash("MemoryManagerMulti", s32(bytes), text);
    u32 over = u32(top - heap.FloorHitLow());
    std::printf("### Over by %d bytes (%6.2f KB)\n", (int)over, over / 1024.0);
#else
    (void)options;
    iExceptionMemCrash("MemoryManagerMulti", s32(bytes));
#endif
    return true;
}

void* MemoryManagerMulti::DoAllocate(u32 bytes, u32 options, const char* file, const char* function, s32 line)
{
    // The kit's resource arena goes to its first request of that size (the
    // kit's malloc enlarges sizes above 48 bytes, so that form matches too).
    if (!resourceArenaUsed && (bytes == resourceArenaSize || bytes == UnitSize(resourceArenaSize)))
    {
        // A 0x100000-byte request to iMemMgrMalloc is enlarged to 0x100010, which is the second
        // form accepted when debugDataSize is 0. The flag sends later requests of that size to the
        // general heap until DoFree clears it.
        resourceArenaUsed = true;
        return resourceArena;
    }

    // The three arrays run in parallel from the smallest pool to the largest, so the first pool
    // that fits is the tightest one, and index i names the same class in each.
    xMemoryManagerFixed* pools[4] = {&fixed4, &fixed8, &fixed32, &fixed48};
    u32* warns[4] = {&fixed4Warn, &fixed8Warn, &fixed32Warn, &fixed48Warn};
    static const u32 kPoolSize[4] = {4, 8, 32, 48};
    for (int i = 0; i < 4; i++)
    {
        // A full pool is not the end of the search. With debugDataSize 0, a 6-byte request skips
        // the 4-byte pool, tries the 8-, 32- and 48-byte pools in turn, and then goes to the
        // general heap.
        if (pools[i]->GetElementSize() < bytes)
        {
            continue;
        }
        void* p = pools[i]->DoAllocate(bytes, options, "iMemMgr.cpp", "DoAllocate", __LINE__);
        if (p)
        {
            pools[i]->SetOrigSize(p, bytes);
            return p;
        }
        u32 count = ++*warns[i];
#ifdef X_DEBUG
        if (RateLimitedWarning(count))
        {
            std::printf("WARNING - out of %d byte allocations, consider increasing the amount (%d)\n",
                        (int)kPoolSize[i], (int)count);
        }
#else
        (void)count;
        (void)kPoolSize;
#endif
    }

    u32 request = bytes;
    // A small request that found no room in the pools is enlarged to keep the heap's 32-byte
    // units: 1 to 16 bytes become 16, and 17 to 48 become 48. Larger sizes pass unchanged.
    if (bytes <= 48)
    {
        request = UnitSize(bytes);
    }
    // The floor moves with the engine heap and the temporary stack, so it is refreshed right
    // before the heap may write a node.
    heap.SetWriteFloor(GetHeapTop());
    void* p = heap.DoAllocate(request, options, file, function, line);
    if (!p)
    {
        ReportOverlap(bytes, options);
        return nullptr;
    }
    // Zero marks a block that was too large for the pools, and DoFree then leaves the warning
    // counters alone.
    heap.SetOrigSize(p, bytes <= 48 ? bytes : 0);
    return p;
}

void MemoryManagerMulti::DoFree(void* pointer)
{
    // Below the first pool lies the resource arena, which is given back by clearing its flag; its
    // contents stay as they are.
    if (pointer < fixed4.GetArenaStart())
    {
        xASSERT(resourceArenaUsed && pointer == resourceArena);
        if (resourceArenaUsed && pointer == resourceArena)
        {
            resourceArenaUsed = false;
        }
        return;
    }
    xMemoryManagerFixed* pools[4] = {&fixed4, &fixed8, &fixed32, &fixed48};
    for (xMemoryManagerFixed* pool : pools)
    {
        if (pool->Owns(pointer))
        {
            u32 cls = pool->GetOrigSize(pointer);
            if (cls != 0 && cls < pool->GetElementSize())
            {
                u32* warn = WarnCounter(*this, cls);
                xASSERT(*warn > 0);
                if (*warn > 0)
                {
                    --*warn;
                }
            }
            pool->DoFree(pointer);
            return;
        }
    }
    u32 orig = heap.GetOrigSize(pointer);
    if (orig != 0)
    {
        u32* warn = WarnCounter(*this, orig);
        if (warn == &fixed4Warn)
        {
            xASSERT(fixed4Warn > 0);
        }
        else if (warn == &fixed8Warn)
        {
            xASSERT(fixed8Warn > 0);
        }
        else if (warn == &fixed32Warn)
        {
            xASSERT(fixed32Warn > 0);
        }
        else
        {
            xASSERT(fixed48Warn > 0);
        }
        if (warn && *warn > 0)
        {
            --*warn;
        }
        heap.SetOrigSize(pointer, 0);
    }
    heap.DoFree(pointer);
}

void* MemoryManagerMulti::DoReallocate(void* pointer, u32 bytes, u32 options, const char* file, const char* function,
                                       s32 line)
{
    struct Range
    {
        xMemoryManagerFixed* pool;
        u32 lo;
        u32 hi;
    };
    // Each range starts just above the next smaller pool's size, so a block stays put only when
    // the new size belongs to the same class. A 32-byte block asked to shrink to 8 goes to the
    // base class instead, as does a request for size 0.
    const Range ranges[4] = {{&fixed4, 1, 4}, {&fixed8, 5, 8}, {&fixed32, 9, 32}, {&fixed48, 33, 48}};
    for (const Range& r : ranges)
    {
        if (r.pool->Owns(pointer))
        {
            if (bytes >= r.lo && bytes <= r.hi)
            {
                return pointer;
            }
            return xMemoryManager::DoReallocate(pointer, bytes, options, file, function, line);
        }
    }
    if (heap.Owns(pointer))
    {
        heap.SetWriteFloor(GetHeapTop());
        void* p = heap.DoReallocate(pointer, bytes, options, file, "DoReallocate", line);
        if (!p)
        {
            ReportOverlap(bytes, options);
        }
        return p;
    }
    return xMemoryManager::DoReallocate(pointer, bytes, options, file, function, line);
}

u32 MemoryManagerMulti::DoGetBlockSize(void* pointer)
{
    if (pointer < fixed4.GetArenaStart())
    {
        xASSERT(resourceArenaUsed);
        return resourceArenaSize;
    }
    xMemoryManagerFixed* pools[4] = {&fixed4, &fixed8, &fixed32, &fixed48};
    for (xMemoryManagerFixed* pool : pools)
    {
        if (pool->Owns(pointer))
        {
            return pool->DoGetBlockSize(pointer);
        }
    }
    return heap.DoGetBlockSize(pointer);
}

void MemoryManagerMulti::HandleOutOfMemory(u32 bytes, u32 options, const char* file, const char* function, s32 line)
{
    char text[256];
    std::snprintf(text, sizeof(text), "%s#%d, func=%s\noptions=%08X", file ? file : "", (int)line,
                  function ? function : "", options);
    iExceptionMemCrash("xMemoryManager::Allocate", s32(bytes), text);
    xFAIL("%s", text);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

static void RecordMainStack();

void iMemInit()
{
    if (memInited)
    {
        return;
    }
    memoryManager = new (s_managerStorage) MemoryManagerMulti();
    tempCurrent = 0;
    for (iMemTempEntry& e : tempStack)
    {
        e = iMemTempEntry{};
    }

    // The low end is rounded up and the high end down, so the range is 32-byte aligned and stays
    // inside what the OS reported.
    hiheap_start = RoundUp(reinterpret_cast<std::uintptr_t>(OSGetArenaLo()), 32);
    hiheap_end = reinterpret_cast<std::uintptr_t>(OSGetArenaHi()) & ~std::uintptr_t(31);

    void* osLo = reinterpret_cast<void*>(hiheap_start);
    void* osHi = reinterpret_cast<void*>(hiheap_start + IMEM_OS_HEAP_SIZE);
    OSInitAlloc(osLo, osHi, 1);
    the_heap = OSCreateHeap(osLo, osHi);
    if (the_heap < 0)
    {
        std::exit(-5);
    }
    OSSetCurrentHeap(the_heap);

    // From here on hiheap_start is the bottom of the platform arena, past the OS heap. The size
    // must be taken after this step, or it would include the OS heap's bytes.
    hiheap_start += IMEM_OS_HEAP_SIZE;
    hiheap_size = u32(hiheap_end - hiheap_start);

    memoryManager->Init(reinterpret_cast<void*>(hiheap_start), hiheap_size, 0, IMEM_RESOURCE_ARENA_SIZE, 768, 768, 512,
                        850, false);

    // Must run before iMemClearStack, which returns without filling while StackBase is 0.
    RecordMainStack();
    iMemClearStack();

    std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(memoryManager->GetHeapArenaStart());
    std::uintptr_t hi = reinterpret_cast<std::uintptr_t>(memoryManager->GetHeapArenaEnd());
    gMemInfo.DRAM = {lo, u32(hi - lo), 0x820};
    gMemInfo.system = {0, 0x100000, 0x20};
    gMemInfo.stack = {StackBase + StackSize, StackSize, 0x820};
    memInited = true;
}

void iMemExit()
{
    xASSERT(gMemInfo.DRAM.addr != 0L);
    gMemInfo.DRAM.addr = 0;
    // A later start-up (a restart of the memory system) sets everything up
    // again from the arena; until then nothing is taken from, or given
    // back to, the arena that was.
    memInited = false;
    // No destructor is run here; the next iMemInit builds a new object in the same storage.
    memoryManager = nullptr;
    tempCurrent = 0;
}

// ---------------------------------------------------------------------------
// The 3-D kit's memory functions

void* iMemMgrMalloc(u32 size, u32)
{
    // Tested before the size is enlarged, because 200 would become 208 and no longer match.
    if (size == 200 && sMemMgrEnableRenderWareMemoryHack)
    {
        return nullptr;
    }
    if (!memoryManager)
    {
        return nullptr;
    }
    if (size > 48)
    {
        size = UnitSize(size);
    }
    void* ret = memoryManager->Allocate(size, 0, lastFile, lastFunction, lastLine);
    lastFile = "(renderware-malloc)";
    lastFunction = "(unknown)";
    lastLine = 0;
    if (size > 48)
    {
        // Holds because the resource arena starts on a 32-byte boundary and enlarged heap blocks
        // keep to 32-byte units; a null result passes as well.
        xASSERT((reinterpret_cast<std::uintptr_t>(ret) & 0x0000001F) == 0);
    }
    return ret;
}

void iMemMgrFree(void* p)
{
    if (memoryManager)
    {
        memoryManager->Free(p);
    }
}

void* iMemMgrRealloc(void* p, u32 size, u32)
{
    if (!memoryManager)
    {
        return nullptr;
    }
    if (size > 48)
    {
        size = UnitSize(size);
    }
    void* ret = memoryManager->Reallocate(p, size, 0, "(renderware-realloc)", "unknown", 0);
    if (size > 48)
    {
        xASSERT((reinterpret_cast<std::uintptr_t>(ret) & 0x0000001F) == 0);
    }
    return ret;
}

void* iMemMgrCalloc(u32 count, u32 size, u32)
{
    if (!memoryManager)
    {
        return nullptr;
    }
    // The product is formed in 64 bits: 0x10000 times 0x10000 would wrap to 0 in 32 bits and yield
    // a tiny block that the caller would overrun.
    std::uint64_t total = std::uint64_t(count) * size;
    if (total > 0xFFFFFFF0u)
    {
        return nullptr;
    }
    return memoryManager->Allocate(u32(total), xMEMORYOPT_ZERO, lastFile, lastFunction, lastLine);
}

void iMemMgrEnableRenderWareMemoryHack(bool on)
{
    sMemMgrEnableRenderWareMemoryHack = on;
}

bool iMemMgrCheckCollisionWithMallocHeap(void* p, u32 size)
{
    if (!memoryManager || !memInited)
    {
        return false;
    }
    std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t arenaEnd = reinterpret_cast<std::uintptr_t>(memoryManager->GetArenaEnd());
    // The general heap's lowest node is part of it: a block must end at or
    // below it.
    bool hit = lo + size > memoryManager->GetHeapLowestUsed() && lo < arenaEnd;
    // Touching is allowed: a block at 0x1000 of size 0x200 does not hit a lowest node at 0x1200,
    // while size 0x201 does.
    if (hit)
    {
        memoryManager->PrintMetrics();
    }
    return hit;
}

std::uintptr_t GetHeapTop()
{
    // The newest temporary block ends highest, and iMemPopTemp never leaves a hole in the last
    // entry, so looking at this one entry is enough.
    if (tempCurrent != 0)
    {
        const iMemTempEntry& e = tempStack[tempCurrent - 1];
        return reinterpret_cast<std::uintptr_t>(e.ptr) + e.size;
    }
    return xMemGetHeapTop();
}

s32 iMemMgrSystemHeapFree()
{
    return s32(OSCheckHeap(0));
}

u32 iMemMgrGetMinFreeSpace()
{
    if (!memoryManager)
    {
        return 0;
    }
    std::uintptr_t end = reinterpret_cast<std::uintptr_t>(memoryManager->GetHeapCurrentEnd());
    std::uintptr_t top = xMemGetHeapTop();
    return end > top ? u32(end - top) : 0;
}

void iMemMgrXPrintDebugInfo()
{
#ifdef X_DEBUG
    if (memoryManager)
    {
        PrintMetricsWith(xprintf, true);
    }
#endif
}

void iMemMgrDumpActiveList()
{
    if (memoryManager)
    {
        memoryManager->DumpActiveList();
    }
}

u32 iMemMgrTotalArenaUsage()
{
    // The "used" figure of the 3-D kit's resource heap; 0 without one.
    RwResHeapStats stats;
    if (!_rwResHeapGetStats(&stats))
    {
        return 0;
    }
    return stats.used;
}

// ---------------------------------------------------------------------------
// Main stack fill and measure. The main stack is the host thread's own; the
// measured window is the IMEM_MAIN_STACK_SIZE bytes below the point where
// the memory system started.

__attribute__((noinline)) static void RecordMainStack()
{
    // The window's top lies a little above this frame, so that the frames of
    // the start-up calls (and any sibling of this one) are inside it.
    std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    std::uintptr_t top = (here + 4096) & ~std::uintptr_t(31);
    StackSize = IMEM_MAIN_STACK_SIZE;
    // 32772 is 32768 plus 4: one word for the marker at the bottom and the rest for the fill. With
    // top a multiple of 32, StackBase falls on a word boundary, which the word reads in
    // iMemSniffStackUsage need.
    StackBase = top - StackSize;
}

__attribute__((noinline, no_sanitize("address"))) void iMemClearStack()
{
    std::uintptr_t sp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    xASSERT(sp > StackBase);
    xASSERT(sp < StackBase + StackSize);
    // The 1024-byte margin keeps the end of the fill, sp - 512, above its start at StackBase + 4.
    // A frame outside the window stops the fill before it can write over other memory.
    if (StackBase == 0 || sp <= StackBase + 1024 || sp >= StackBase + StackSize)
    {
        return;
    }
    // Stop short of this function's own frame.
    volatile u8* p = reinterpret_cast<volatile u8*>(StackBase + 4);
    volatile u8* end = reinterpret_cast<volatile u8*>(sp - 512);
    // Volatile writes keep the loop from being turned into a memset call, whose own frame could
    // lie in the area being filled.
    while (p < end)
    {
        *p++ = 0x77;
    }
    *reinterpret_cast<volatile u32*>(StackBase) = kStackMagic;
}

__attribute__((noinline, no_sanitize("address"))) u32 iMemSniffStackUsage()
{
    if (StackBase == 0)
    {
        return 0;
    }
    // Binary search for the border between untouched fill below and used stack above. It assumes a
    // single border: a word inside the used part that still holds the fill value can shift the
    // result.
    std::uintptr_t lower = StackBase;
    std::uintptr_t upper = StackBase + StackSize - 4;
    std::uintptr_t last = 0;
    for (;;)
    {
        // Masking keeps mid on a word boundary. When lower and upper are one word apart, mid comes
        // out as lower again, and the repeated value ends the loop.
        std::uintptr_t mid = ((lower + upper) / 2) & ~std::uintptr_t(3);
        if (mid == last)
        {
            break;
        }
        last = mid;
        u32 word = *reinterpret_cast<volatile u32*>(mid);
        if (word == kStackFill || word == kStackMagic)
        {
            lower = mid;
        }
        else
        {
            upper = mid;
        }
    }
    // If the lowest used word is at StackBase + 30000, upper ends there and the result is 32772 -
    // 30000 = 2772 bytes.
    return u32(StackBase + StackSize - upper);
}

// ---------------------------------------------------------------------------
// Fill and verify

void iMemSet(void* p, s32 value, u32 n)
{
    std::memset(p, value, n);
}

void iMemVerify(void* mem, s32 value, u32 n)
{
    xASSERT(mem);
    if (!mem)
    {
        return;
    }
    const u8 val = u8(value);
    const u8* p = static_cast<const u8*>(mem);
    for (u32 i = 0; i < n; i++, p++)
    {
        if (*p != val)
        {
            OSReport("xMemCheck:  guard band overwrite detected at %p\n", static_cast<const void*>(p));
            xASSERT(*p == val);
        }
    }
}

// ---------------------------------------------------------------------------
// Temporary stack

void* iMemPushTemp(u32 size)
{
    // Sizes are whole 16-byte units, 20 becoming 32. The first block is aligned to 16, so each
    // later block, placed right behind the previous one, is aligned too.
    size = u32(RoundUp(size, 16));
    tempAllocationCount++;
    void* ptr;
    if (tempCurrent == 0)
    {
        ptr = reinterpret_cast<void*>(RoundUp(xMemGetHeapTop(), 16));
    }
    else if (tempCurrent >= MAX_TEMP)
    {
        iExceptionMemCrash("iMemPushTemp", s32(size), "Out of temporary allocations!\n");
        OSReport("iMemPushTemp RETURNING NULL: tempCurrent(%d) >= MAX_TEMP(%d)\n", (int)tempCurrent, MAX_TEMP);
        return nullptr;
    }
    else
    {
        const iMemTempEntry& top = tempStack[tempCurrent - 1];
        ptr = static_cast<u8*>(top.ptr) + top.size;
    }
    iMemTempEntry& e = tempStack[tempCurrent];
    // The entry is filled before the limit test but does not count until tempCurrent goes up, so a
    // failed push leaves the stack as it was.
    e.ptr = ptr;
    e.size = size;
    // The block must end below the general heap's lowest node.
    std::uintptr_t end = reinterpret_cast<std::uintptr_t>(ptr) + size;
    std::uintptr_t limit = memoryManager ? memoryManager->GetHeapLowestUsed() : 0;
    if (end > limit)
    {
        OSReport("iMemPushTemp RETURNING NULL: end(%p) > memoryManager.GetHeapCurrentEnd()(%p)\n",
                 reinterpret_cast<void*>(end), memoryManager ? memoryManager->GetHeapCurrentEnd() : nullptr);
        e.size = 0;
        return nullptr;
    }
    tempCurrent++;
    return ptr;
}

void iMemPopTemp(void* ptr)
{
    bool found = false;
    for (u32 i = 0; i < tempCurrent; i++)
    {
        // The null test keeps a null argument from matching the hole of a block popped earlier.
        if (tempStack[i].ptr == ptr && ptr)
        {
            found = true;
            tempStack[i].ptr = nullptr;
            tempStack[i].size = 0;
            if (i == tempCurrent - 1)
            {
                tempCurrent--;
                // Blocks may be popped in any order. With three live blocks, popping the second
                // leaves a hole and tempCurrent at 3; popping the third then lowers it to 2, and
                // this loop skips the hole to reach 1.
                while (tempCurrent > 0 && tempStack[tempCurrent - 1].ptr == nullptr)
                {
                    tempCurrent--;
                }
            }
        }
    }
    xASSERT(found);
}

bool iMemHasTempAllocated()
{
    return tempCurrent != 0;
}
