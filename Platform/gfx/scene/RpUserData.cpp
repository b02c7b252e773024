// User-data arrays on geometry.

#include "RpUserData.h"

#include "RpGeometry.h"
#include "RwKit.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr RwInt32 kMaxElements = 0x100000; // 4 MB of words
} // namespace

// Array data is allocated 15 bytes larger and aligned up to 16. The raw
// blocks behind the aligned data pointers, one per array, live in a list
// after the arrays themselves (same allocation).
static void** BlockList(const RpGeometry* g, RwInt32 capacity)
{
    // The capacity must be the array count the list was allocated for, since it alone fixes where
    // the block pointers begin.
    return reinterpret_cast<void**>(g->userData + capacity);
}

// Adding replaces the whole list with one that is an entry longer. Array pointers got earlier then
// point into freed memory, while the element data stays where it was. The old list is freed only
// once both allocations have succeeded, so a failure leaves the geometry unchanged.
RwInt32 RpGeometryAddUserDataArray(RpGeometry* geometry, const RwChar* name, RwInt32 format, RwInt32 numElements)
{
    if (!geometry || !name || std::strlen(name) >= rpUSERDATANAMELENGTH ||
        (format != rpINTUSERDATA && format != rpREALUSERDATA) || numElements < 0 || numElements > kMaxElements)
    {
        RWMSG("RpGeometryAddUserDataArray", "bad array \"%s\" (format %d, %d elements)", name ? name : "", int(format),
              numElements);
        return -1;
    }
    const RwInt32 n = geometry->numUserDataArrays;
    // Arrays and their raw blocks in one allocation.
    const RwUInt32 listBytes = RwUInt32(n + 1) * RwUInt32(sizeof(RpUserDataArray) + sizeof(void*));
    RpUserDataArray* list = static_cast<RpUserDataArray*>(rwKitMalloc(listBytes));
    void* block = list ? rwKitMalloc(RwUInt32(numElements) * 4u + 15u) : nullptr;
    // A failed list leaves the block null as well, so this one test covers both allocations.
    if (!block)
    {
        rwKitFree(list);
        RWMSG("RpGeometryAddUserDataArray", "out of memory");
        return -1;
    }
    void** oldBlocks = n ? BlockList(geometry, n) : nullptr;
    void** newBlocks = reinterpret_cast<void**>(list + n + 1);
    for (RwInt32 i = 0; i < n; i++)
    {
        list[i] = geometry->userData[i];
        newBlocks[i] = oldBlocks[i];
    }
    RpUserDataArray& a = list[n];
    // A name of 31 characters uses up all that is copied here, so its terminator comes from the
    // allocation being zeroed.
    std::strncpy(a.name, name, rpUSERDATANAMELENGTH - 1);
    a.format = RpUserDataFormat(format);
    a.numElements = numElements;
    // A block at 0x1004 becomes 0x1013 and then 0x1010; at most 15 bytes are skipped, which is the
    // extra room asked for.
    a.data = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block) + 15u) & ~uintptr_t(15));
    // The raw pointer is what has to be freed later, not the aligned one.
    newBlocks[n] = block;
    rwKitFree(geometry->userData);
    geometry->userData = list;
    geometry->numUserDataArrays = n + 1;
    return n;
}

RwInt32 RpGeometryGetUserDataArrayCount(const RpGeometry* geometry)
{
    return geometry->numUserDataArrays;
}

RpUserDataArray* RpGeometryGetUserDataArray(const RpGeometry* geometry, RwInt32 index)
{
    return (index >= 0 && index < geometry->numUserDataArrays) ? &geometry->userData[index] : nullptr;
}

RwInt32 RpGeometryFindUserDataArray(const RpGeometry* geometry, const RwChar* name)
{
    // A null name ends the loop at once and gives -1. Adding does not refuse a repeated name, so
    // later arrays of the same name are reached by index only.
    for (RwInt32 i = 0; name && i < geometry->numUserDataArrays; i++)
    {
        if (std::strcmp(geometry->userData[i].name, name) == 0)
        {
            return i;
        }
    }
    return -1;
}

const RwChar* RpUserDataArrayGetName(const RpUserDataArray* array)
{
    return array->name;
}
RpUserDataFormat RpUserDataArrayGetFormat(const RpUserDataArray* array)
{
    return array->format;
}
RwInt32 RpUserDataArrayGetNumElements(const RpUserDataArray* array)
{
    return array->numElements;
}
void* RpUserDataArrayGetData(const RpUserDataArray* array)
{
    return array->data;
}

void rpUserDataArraysFree(RpGeometry* geometry)
{
    const RwInt32 n = geometry->numUserDataArrays;
    if (n)
    {
        // The block pointers sit inside the userData allocation, so the blocks are freed before
        // it.
        void** blocks = BlockList(geometry, n);
        for (RwInt32 i = 0; i < n; i++)
        {
            rwKitFree(blocks[i]);
        }
    }
    rwKitFree(geometry->userData);
    geometry->userData = nullptr;
    geometry->numUserDataArrays = 0;
}
