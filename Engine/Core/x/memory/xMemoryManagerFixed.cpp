/*
 * Hands out equal elements from one arena, taking and returning them at the head of a free list
 * threaded through the unused elements. Init has to run first; it writes the links and clears the
 * class bytes behind the elements. Allocating and freeing leave the class bytes alone, so
 * SetOrigSize must follow an allocation whose size GetOrigSize is to report.
 */
#include "xMemoryManagerFixed.h"
#include "xMemMgrUsageTracker.h"
#include "xDebug.h"

#include "iConsole.h"

#include <cstdio>

namespace
{
// Size class byte of a request: 1 up to 4 bytes, 2 up to 8, 3 up to 32,
// 4 up to 48, 0 larger or unknown.
u8 SizeClass(u32 size)
{
    if (size == 0)
    {
        return 0;
    }
    if (size <= 4)
    {
        return 1;
    }
    if (size <= 8)
    {
        return 2;
    }
    if (size <= 32)
    {
        return 3;
    }
    if (size <= 48)
    {
        return 4;
    }
    return 0;
}

// Upper bound of each class, indexed by the result of SizeClass: a request of 5 bytes is class 2
// and reads back as 8.
const u32 kClassSize[5] = {0, 4, 8, 32, 48};
} // namespace

void xMemoryManagerFixed::Init(void* arena, u32 count, u32 bytesPerElement)
{
    if (bytesPerElement == 0 || bytesPerElement < sizeof(FixedHeader) || count == 0)
    {
        std::printf("assert: %d (%s#%d)\n", 0, "xMemoryManagerFixed.cpp", __LINE__);
        OSPanic("xMemoryManagerFixed.cpp", __LINE__, "%s",
                "elementSize > 0 && elementSize >= sizeof(FixedHeader) && elements > 0");
    }
    DoInit(arena, ArenaBytes(count, bytesPerElement), false);
    elements = count;
    elementSize = bytesPerElement;
    allocatedElements = 0;
    u8* base = static_cast<u8*>(arena);
    for (u32 i = 0; i < count; i++)
    {
        FixedHeader* h = reinterpret_cast<FixedHeader*>(base + i * elementSize);
        // With 3 elements of 8 bytes the links are 8, 16 and kNone, and the class bytes lie at
        // offsets 24 to 26. The end needs its own mark because offset 0 is a real element.
        h->next = (i + 1 < count) ? (i + 1) * elementSize : kNone;
    }
    freeList = reinterpret_cast<FixedHeader*>(base);
    origSizeList = base + count * elementSize;
    for (u32 i = 0; i < count; i++)
    {
        origSizeList[i] = 0;
    }
}

u32 xMemoryManagerFixed::IndexOf(const void* pointer) const
{
    return u32((static_cast<const u8*>(pointer) - static_cast<const u8*>(arenaStart)) / elementSize);
}

void* xMemoryManagerFixed::DoAllocate(u32 bytes, u32 options, const char*, const char*, s32)
{
    xASSERT((options & xMEMORYOPT_ALIGN_MASK) >> xMEMORYOPT_ALIGN_SHIFT <= 2);
    xASSERT(bytes <= elementSize);
    if (!freeList || bytes > elementSize)
    {
        return nullptr;
    }
    FixedHeader* h = freeList;
    freeList = (h->next == kNone) ? nullptr : reinterpret_cast<FixedHeader*>(static_cast<u8*>(arenaStart) + h->next);
    allocatedElements++;
#ifdef X_DEBUG
    // The whole element is counted, under the tag in force now. The tag is not stored with the
    // element, so the free must run under the same tag for the counts to balance.
    u32 tag = xMemMgrGenericMallocGetTag();
    if (tag < eMemMgrTag_NumTags)
    {
        xMemMgrGenericMallocTally(elementSize, tag);
    }
#endif
    return h;
}

void xMemoryManagerFixed::DoFree(void* pointer)
{
    u32 TESTVALUE = u32(static_cast<u8*>(pointer) - static_cast<u8*>(arenaStart));
    xASSERT(TESTVALUE % elementSize == 0);
    if (TESTVALUE % elementSize != 0 || TESTVALUE >= elements * elementSize)
    {
        return;
    }
    FixedHeader* h = static_cast<FixedHeader*>(pointer);
    // The freed element becomes the head, so it is the next one handed out.
    h->next = freeList ? u32(reinterpret_cast<u8*>(freeList) - static_cast<u8*>(arenaStart)) : kNone;
    freeList = h;
#ifdef X_DEBUG
    u32 tag = xMemMgrGenericMallocGetTag();
    if (tag < eMemMgrTag_NumTags)
    {
        xMemMgrGenericMallocRemove(elementSize, tag);
    }
#endif
    allocatedElements--;
}

// An element never moves: a size that fits returns the same pointer, a larger one returns null and
// leaves the contents as they were.
void* xMemoryManagerFixed::DoReallocate(void* pointer, u32 bytes, u32, const char*, const char*, s32)
{
    xASSERT(bytes <= elementSize);
    return bytes <= elementSize ? pointer : nullptr;
}

u32 xMemoryManagerFixed::DoGetBlockSize(void*)
{
    return elementSize;
}

void xMemoryManagerFixed::SetOrigSize(void* pointer, u32 bytes)
{
    origSizeList[IndexOf(pointer)] = SizeClass(bytes);
}

u32 xMemoryManagerFixed::GetOrigSize(void* pointer) const
{
    u8 c = origSizeList[IndexOf(pointer)];
    return c < 5 ? kClassSize[c] : 0;
}
