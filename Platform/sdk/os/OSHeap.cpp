/*
 * Manages up to eight heaps inside memory ranges the caller supplies, handing out blocks aligned
 * to 32 bytes. Each range is tiled without gaps by cells whose headers live in the range itself
 * and link the cell into either a free list in address order or a used list. Allocation takes the
 * first free cell that fits and splits off the rest; freeing puts the cell back and merges it with
 * free neighbours. OSInitAlloc must run before OSCreateHeap, since it sets how many heap slots
 * exist and drops all earlier heaps. OSAlloc and OSFree work on the heap last chosen with
 * OSSetCurrentHeap.
 */
#include "OSHeap.h"
#include "OSReport.h"

#include <cstddef>
#include <cstring>

namespace
{
typedef std::uint32_t u32;

constexpr u32 kAlign = 32;
constexpr u32 kCellHeader = 32;
// A smaller remainder could not hold a header and one aligned unit of data, so it is never split
// off.
constexpr u32 kMinCell = kCellHeader + kAlign;
// Offset 0 is the first cell of a heap, so it can't serve as the end of a list.
constexpr u32 kNone = 0xFFFFFFFFu;
constexpr u32 kMagicUsed = 0x4F534855; // "OSHU"
constexpr u32 kMagicFree = 0x4F534846; // "OSHF"
constexpr int kMaxHeaps = 8;

// Cell header at the start of every cell; links are offsets from the heap's
// start so that the header keeps its console size.
struct Cell
{
    u32 prev;
    u32 next;
    u32 size; // whole cell, header included
    u32 magic;
    // Size the caller asked for, before rounding; 0 in a free cell.
    u32 requested;
    u32 pad[3];
};
static_assert(sizeof(Cell) == kCellHeader, "cell header size");

struct Heap
{
    bool live;
    std::uintptr_t start;
    std::uintptr_t end;
    u32 freeHead; // address order
    u32 usedHead; // newest first
};

Heap s_heaps[kMaxHeaps];
int s_maxHeaps = 0;
OSHeapHandle s_current = -1;

Cell* At(const Heap& h, u32 off)
{
    return reinterpret_cast<Cell*>(h.start + off);
}

u32 Off(const Heap& h, const Cell* c)
{
    return u32(reinterpret_cast<std::uintptr_t>(c) - h.start);
}

u32 Bytes(const Heap& h)
{
    return u32(h.end - h.start);
}

Heap* Get(OSHeapHandle handle, const char* who)
{
    if (handle < 0 || handle >= s_maxHeaps || !s_heaps[handle].live)
    {
        OSReportError("%s: invalid heap handle %d\n", who, handle);
        return nullptr;
    }
    return &s_heaps[handle];
}

// Works on either list, given its head by reference. The cell's own links are left stale, so it
// must be inserted again or absorbed.
void Unlink(Heap& h, u32& head, Cell* c)
{
    if (c->prev != kNone)
    {
        At(h, c->prev)->next = c->next;
    }
    else
    {
        head = c->next;
    }
    if (c->next != kNone)
    {
        At(h, c->next)->prev = c->prev;
    }
}

void PushFront(Heap& h, u32& head, Cell* c)
{
    c->prev = kNone;
    c->next = head;
    if (head != kNone)
    {
        At(h, head)->prev = Off(h, c);
    }
    head = Off(h, c);
}

// Puts a free cell in address order and merges it with touching neighbours.
void InsertFree(Heap& h, Cell* c)
{
    u32 off = Off(h, c);
    u32 prev = kNone;
    u32 next = h.freeHead;
    while (next != kNone && next < off)
    {
        prev = next;
        next = At(h, next)->next;
    }
    c->magic = kMagicFree;
    c->requested = 0;
    c->prev = prev;
    c->next = next;
    if (prev != kNone)
    {
        At(h, prev)->next = off;
    }
    else
    {
        h.freeHead = off;
    }
    if (next != kNone)
    {
        At(h, next)->prev = off;
    }
    // The following cell is absorbed first, so that the merge below passes on the combined size.
    // Freeing 64 bytes at offset 64 between free cells of 64 at 0 and 128 first gives 128 at 64,
    // then 192 at 0.
    if (next != kNone && off + c->size == next)
    {
        Cell* n = At(h, next);
        c->size += n->size;
        Unlink(h, h.freeHead, n);
        // An absorbed header must no longer pass for a cell when an old pointer is freed.
        n->magic = 0;
    }
    if (prev != kNone)
    {
        Cell* p = At(h, prev);
        if (prev + p->size == off)
        {
            p->size += c->size;
            Unlink(h, h.freeHead, c);
            c->magic = 0;
        }
    }
}

// Validates one list; adds the cell sizes to `bytes`. False on damage.
bool CheckList(const Heap& h, u32 head, u32 magic, bool ordered, std::uint64_t& bytes, u32& count)
{
    u32 prev = kNone;
    u32 cur = head;
    u32 limit = Bytes(h) / kMinCell + 1;
    while (cur != kNone)
    {
        // A list longer than the heap could hold must contain a loop, so the count ends the walk.
        // The offset is tested before the header is read.
        if (++count > limit || cur % kAlign != 0 || cur > Bytes(h) - kMinCell)
        {
            return false;
        }
        const Cell* c = At(h, cur);
        if (c->magic != magic || c->prev != prev || c->size < kMinCell || c->size % kAlign != 0 ||
            c->size > Bytes(h) - cur)
        {
            return false;
        }
        if (ordered && prev != kNone && prev + At(h, prev)->size > cur)
        {
            return false;
        }
        bytes += c->size;
        prev = cur;
        cur = c->next;
    }
    return true;
}
} // namespace

void* OSInitAlloc(void* arenaStart, void* arenaEnd, int maxHeaps)
{
    if (maxHeaps <= 0 || maxHeaps > kMaxHeaps || arenaEnd < arenaStart)
    {
        OSReportError("OSInitAlloc: bad arguments (%p - %p, %d heaps; at most %d)\n", arenaStart, arenaEnd, maxHeaps,
                      kMaxHeaps);
        return arenaStart;
    }
    os_internal::HeapReset();
    s_maxHeaps = maxHeaps;
    // The start is returned unmoved because the heap table is static and takes nothing from the
    // arena.
    return arenaStart;
}

OSHeapHandle OSCreateHeap(void* start, void* end)
{
    // The start rounds up and the end down, so the heap stays inside the range: 0x1005 to 0x10FF
    // becomes 0x1020 to 0x10E0.
    std::uintptr_t lo = (reinterpret_cast<std::uintptr_t>(start) + kAlign - 1) & ~std::uintptr_t(kAlign - 1);
    std::uintptr_t hi = reinterpret_cast<std::uintptr_t>(end) & ~std::uintptr_t(kAlign - 1);
    if (s_maxHeaps == 0)
    {
        OSReportError("OSCreateHeap: OSInitAlloc has not been called\n");
        return -1;
    }
    // Offsets and sizes are 32-bit, so a larger range can't be described.
    if (hi <= lo || hi - lo < kMinCell || hi - lo > 0xFFFFFFE0u)
    {
        OSReportError("OSCreateHeap: bad range %p - %p\n", start, end);
        return -1;
    }
    for (int i = 0; i < s_maxHeaps; i++)
    {
        if (!s_heaps[i].live)
        {
            Heap& h = s_heaps[i];
            h.live = true;
            h.start = lo;
            h.end = hi;
            h.freeHead = kNone;
            h.usedHead = kNone;
            Cell* c = At(h, 0);
            std::memset(c, 0, sizeof(Cell));
            c->size = u32(hi - lo);
            InsertFree(h, c);
            return i;
        }
    }
    OSReportError("OSCreateHeap: no free heap slot\n");
    return -1;
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap)
{
    // The handle is not checked here; a bad one is reported by the next OSAlloc or OSFree.
    OSHeapHandle old = s_current;
    s_current = heap;
    return old;
}

void* OSAllocFromHeap(OSHeapHandle heap, std::uint32_t size)
{
    Heap* h = Get(heap, "OSAllocFromHeap");
    // The upper limit keeps the rounding below from overflowing 32 bits.
    if (!h || size == 0 || size > 0x7FFFFF00u)
    {
        return nullptr;
    }
    // Header added, then rounded up to 32: a request for 100 bytes needs 160, one for 1 byte needs
    // 64.
    u32 need = (size + kCellHeader + kAlign - 1) & ~(kAlign - 1);
    for (u32 off = h->freeHead; off != kNone; off = At(*h, off)->next)
    {
        Cell* c = At(*h, off);
        if (c->size < need)
        {
            continue;
        }
        Unlink(*h, h->freeHead, c);
        // With less than 64 bytes left over, the block keeps the surplus and its cell stays larger
        // than `need`.
        if (c->size - need >= kMinCell)
        {
            Cell* rest = At(*h, off + need);
            std::memset(rest, 0, sizeof(Cell));
            rest->size = c->size - need;
            c->size = need;
            InsertFree(*h, rest);
        }
        c->magic = kMagicUsed;
        c->requested = size;
        PushFront(*h, h->usedHead, c);
        return reinterpret_cast<char*>(c) + kCellHeader;
    }
    return nullptr;
}

void OSFreeToHeap(OSHeapHandle heap, void* ptr)
{
    Heap* h = Get(heap, "OSFreeToHeap");
    if (!h || !ptr)
    {
        return;
    }
    std::uintptr_t p = reinterpret_cast<std::uintptr_t>(ptr);
    if (p < h->start + kCellHeader || p >= h->end || (p - h->start) % kAlign != 0)
    {
        OSReportError("OSFreeToHeap: %p is not a block of heap %d\n", ptr, heap);
        return;
    }
    Cell* c = reinterpret_cast<Cell*>(p - kCellHeader);
    // Freeing changes this mark, to free or to zero after a merge, so a second free is refused
    // while the header is still untouched.
    if (c->magic != kMagicUsed)
    {
        OSReportError("OSFreeToHeap: %p is not a live block of heap %d\n", ptr, heap);
        return;
    }
    Unlink(*h, h->usedHead, c);
    InsertFree(*h, c);
}

void* OSAlloc(std::uint32_t size)
{
    return OSAllocFromHeap(s_current, size);
}

void OSFree(void* ptr)
{
    OSFreeToHeap(s_current, ptr);
}

long OSCheckHeap(OSHeapHandle heap)
{
    Heap* h = Get(heap, "OSCheckHeap");
    if (!h)
    {
        return -1;
    }
    std::uint64_t freeBytes = 0;
    std::uint64_t usedBytes = 0;
    u32 freeCount = 0;
    u32 usedCount = 0;
    // The two lists must also account for every byte of the heap, so a cell missing from both
    // shows up as damage.
    if (!CheckList(*h, h->freeHead, kMagicFree, true, freeBytes, freeCount) ||
        !CheckList(*h, h->usedHead, kMagicUsed, false, usedBytes, usedCount) || freeBytes + usedBytes != Bytes(*h))
    {
        OSReportError("OSCheckHeap: heap %d is damaged\n", heap);
        return -1;
    }
    // Total free space less one header per free cell: a fresh heap of 1024 bytes gives 992. It may
    // be spread over several cells, so a single request of that size can still fail.
    return long(freeBytes - std::uint64_t(freeCount) * kCellHeader);
}

void OSWalkHeap(OSHeapHandle heap, OSHeapVisitor visit, void* user)
{
    Heap* h = Get(heap, "OSWalkHeap");
    if (!h || !visit)
    {
        return;
    }
    // Cells tile the heap: step from cell to cell and report the live ones.
    u32 off = 0;
    while (off + kMinCell <= Bytes(*h))
    {
        Cell* c = At(*h, off);
        // The minimum size also guarantees that each step moves forward.
        if (c->size < kMinCell || c->size % kAlign != 0 || c->size > Bytes(*h) - off ||
            (c->magic != kMagicUsed && c->magic != kMagicFree))
        {
            OSReportError("OSWalkHeap: heap %d is damaged at %p\n", heap, static_cast<void*>(c));
            return;
        }
        if (c->magic == kMagicUsed)
        {
            // The visitor gets the rounded size, 128 for a request of 100.
            visit(reinterpret_cast<char*>(c) + kCellHeader, c->size - kCellHeader, user);
        }
        off += c->size;
    }
}

namespace os_internal
{
void HeapReset()
{
    for (Heap& h : s_heaps)
    {
        // Only the table is cleared, not the heaps' memory; every handle given out before becomes
        // invalid.
        h = Heap{};
    }
    s_maxHeaps = 0;
    s_current = -1;
}
} // namespace os_internal
