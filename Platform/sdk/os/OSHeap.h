#ifndef OSHEAP_H
#define OSHEAP_H

// OS heaps: first-fit heaps inside ranges of the arena. The program makes one
// (behind the runtime library's malloc); the calls fail as the console's do
// (null, -1) and report what went wrong with OSReport.
//
// Blocks are 32-byte aligned and carry a 32-byte cell header; free cells are
// kept in address order and merged with their neighbours on free.

#include <cstdint>

typedef int OSHeapHandle;

// Prepares the heap table for at most `maxHeaps` heaps. The table lives in
// the kit, not in the range, so the range is returned unchanged (its start).
void* OSInitAlloc(void* arenaStart, void* arenaEnd, int maxHeaps);

// Makes a heap over [start, end) (trimmed to 32-byte boundaries); returns its
// handle, or -1 when the table is full, not prepared or the range too small.
OSHeapHandle OSCreateHeap(void* start, void* end);

// Makes `heap` the heap of OSAlloc and OSFree; returns the previous one.
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap);

// A block of at least `size` bytes, or null (bad handle, no room, size 0).
void* OSAllocFromHeap(OSHeapHandle heap, std::uint32_t size);

// Returns a block; a pointer that is not a live block of `heap` is reported
// and left alone.
void OSFreeToHeap(OSHeapHandle heap, void* ptr);

// The same on the current heap.
void* OSAlloc(std::uint32_t size);
void OSFree(void* ptr);

// Checks the heap's cells; returns the free bytes (sum of the free cells'
// usable sizes), or -1 when the heap is damaged or the handle is bad.
long OSCheckHeap(OSHeapHandle heap);

// Heap walk: calls `visit` for every live block with its address and usable
// size, in address order. Nothing is called for a bad handle.
typedef void (*OSHeapVisitor)(void* addr, std::uint32_t size, void* user);
void OSWalkHeap(OSHeapHandle heap, OSHeapVisitor visit, void* user);

namespace os_internal
{
// Forgets every heap (the arena they lived in is going away).
void HeapReset();
} // namespace os_internal

#endif
