#include "iMalloc.h"
#include "iMemMgr.h"

#include "OSHeap.h"

namespace
{
// Called when the OS heap cannot serve a request; nothing to do but return
// null to the caller.
void MallocFailed(std::size_t)
{
}
} // namespace

namespace crt
{
void* malloc(std::size_t size)
{
    if (size == 0 || size > 0x7FFFFFFFu)
    {
        return nullptr;
    }
    void* p = OSAllocFromHeap(the_heap, std::uint32_t(size));
    if (!p)
    {
        MallocFailed(size);
    }
    return p;
}

void free(void* p)
{
    if (p)
    {
        OSFreeToHeap(the_heap, p);
    }
}
} // namespace crt
