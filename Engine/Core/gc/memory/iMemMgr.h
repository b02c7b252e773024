#ifndef IMEMMGR_H
#define IMEMMGR_H

// Console memory layer: divides the console arena at start-up and owns the
// allocators that are not the engine heaps:
// - the OS heap (0x25800 bytes) behind the runtime library's malloc;
// - the platform allocator, which serves the 3-D kit's memory functions: a
//   1 MB arena reserved for the kit's resource arena, pools of 4-, 8-, 32-
//   and 48-byte blocks, and a free-list heap over the rest of the arena that
//   grows down from the top. The engine heaps are placed in that same
//   arena, growing up from its bottom, and each side reports a collision;
// - the temporary stack in the gap between the two;
// - the main stack's fill pattern, and the metrics of the memory page.

#include "OSHeap.h"
#include "xMemoryManagerFixed.h"
#include "xMemoryManagerGeneral.h"
#include "xTypes.h"

#include <cstdint>

class MemoryManagerMulti : public xMemoryManager
{
public:
    void Init(void* arena, u32 size, u32 unused, u32 resourceSize, u32 count4, u32 count8, u32 count32, u32 count48,
              bool debug);

    void* GetHeapArenaStart() const { return heap.GetArenaStart(); }
    void* GetHeapArenaEnd() const { return heap.GetArenaEnd(); }
    void* GetHeapCurrentEnd() const { return heap.GetCurrentEnd(); }
    // Lowest address the general heap uses: the engine side and the
    // temporary stack must stay below it.
    std::uintptr_t GetHeapLowestUsed() const { return heap.GetLowestUsed(); }

    void PrintMetrics();

    void* resourceArena = nullptr;
    bool resourceArenaUsed = false;
    u32 resourceArenaSize = 0;
    xMemoryManagerFixed fixed4;
    xMemoryManagerFixed fixed8;
    xMemoryManagerFixed fixed32;
    xMemoryManagerFixed fixed48;
    xMemoryManagerGeneral heap;
    u32 fixed4Warn = 0;
    u32 fixed8Warn = 0;
    u32 fixed32Warn = 0;
    u32 fixed48Warn = 0;

protected:
    void* DoAllocate(u32 size, u32 options, const char* file, const char* function, s32 line) override;
    void DoFree(void* pointer) override;
    void* DoReallocate(void* pointer, u32 size, u32 options, const char* file, const char* function, s32 line) override;
    u32 DoGetBlockSize(void* pointer) override;
    void HandleOutOfMemory(u32 size, u32 options, const char* file, const char* function, s32 line) override;

private:
    bool ReportOverlap(u32 size, u32 options);
};

extern MemoryManagerMulti* memoryManager; // null until iMemInit
extern OSHeapHandle the_heap;
extern std::uintptr_t hiheap_start;
extern std::uintptr_t hiheap_end;
extern u32 hiheap_size;
extern bool memInited;
extern std::uintptr_t StackBase;
extern u32 StackSize;
extern bool sMemMgrEnableRenderWareMemoryHack;

// Size of the OS heap behind malloc, and of the kit's resource arena.
constexpr u32 IMEM_OS_HEAP_SIZE = 0x25800;
constexpr u32 IMEM_RESOURCE_ARENA_SIZE = 0x100000;
// The main stack measured by the stack fill.
constexpr u32 IMEM_MAIN_STACK_SIZE = 32772;

void iMemInit();
void iMemExit();

// The 3-D kit's four memory functions (malloc, free, realloc, calloc).
void* iMemMgrMalloc(u32 size, u32 hint);
void iMemMgrFree(void* p);
void* iMemMgrRealloc(void* p, u32 size, u32 hint);
void* iMemMgrCalloc(u32 count, u32 size, u32 hint);

void iMemMgrEnableRenderWareMemoryHack(bool on);
bool iMemMgrCheckCollisionWithMallocHeap(void* p, u32 size);

// End of the top temporary block when one is live, else the active heap's top.
std::uintptr_t GetHeapTop();
u32 iMemMgrGetMinFreeSpace();
// Free bytes of the system heap, from its check; -1 when it is damaged or
// there is none.
s32 iMemMgrSystemHeapFree();

void iMemMgrXPrintDebugInfo();
void iMemMgrDumpActiveList();
u32 iMemMgrTotalArenaUsage();

void iMemClearStack();
u32 iMemSniffStackUsage();

void iMemSet(void* p, s32 value, u32 n);
void iMemVerify(void* p, s32 value, u32 n);

// Temporary stack: up to 32 blocks in the gap above the active heap's top.
#define MAX_TEMP 32
struct iMemTempEntry
{
    void* ptr;
    u32 size;
};
extern iMemTempEntry tempStack[MAX_TEMP];
extern u32 tempCurrent;
extern u32 tempAllocationCount;

void* iMemPushTemp(u32 size);
void iMemPopTemp(void* ptr);
bool iMemHasTempAllocated();

#endif
