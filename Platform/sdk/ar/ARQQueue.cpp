// ARAM transfer queue: each request is copied when it is posted and its
// callback runs before ARQPostRequest returns.

#include "AR.h"
#include "ARInternal.h"
#include "OSReport.h"
#include "OSSched.h"

#include <cstring>

namespace
{
// Carries out each ARAM transfer inside the call that posts it. ARQPostRequest fills the caller's
// record, sorts the two addresses by direction, checks the range, copies, counts and then calls
// back. The count covers accepted requests only and lasts until ResetQueue.
u32 s_requests = 0;
} // namespace

void ARQInit()
{
    os_sched::Point();
}

void ARQPostRequest(ARQRequest* request, std::uintptr_t owner, u32 type, u32 priority, std::uintptr_t source,
                    std::uintptr_t dest, u32 length, ARQCallback callback)
{
    os_sched::Point();
    if (!request)
    {
        OSReportError("ARQPostRequest: no request record\n");
        return;
    }
    request->next = nullptr;
    request->owner = owner;
    request->type = type;
    request->priority = priority;
    request->source = source;
    request->dest = dest;
    request->length = length;
    request->callback = callback;

    std::uintptr_t aram;
    void* mram;
    if (type == ARQ_TYPE_MRAM_TO_ARAM)
    {
        aram = dest;
        mram = reinterpret_cast<void*>(source);
    }
    else if (type == ARQ_TYPE_ARAM_TO_MRAM)
    {
        aram = source;
        mram = reinterpret_cast<void*>(dest);
    }
    else
    {
        OSReportError("ARQPostRequest: unknown transfer type %u\n", type);
        return;
    }
    // The address is tested first so that the subtraction cannot wrap: at 0xFFFFF0 only 0x10 bytes
    // are left. A zero length passes even with a null memory pointer, and still counts and calls
    // back.
    if (aram > AR_SIZE || length > AR_SIZE - aram || (length && !mram))
    {
        OSReportError("ARQPostRequest: transfer of %u bytes at ARAM 0x%lX is outside ARAM; refused\n", length,
                      (unsigned long)aram);
        return;
    }
    u8* bytes = ar_internal::Bytes();
    if (length)
    {
        if (type == ARQ_TYPE_MRAM_TO_ARAM)
        {
            std::memmove(bytes + aram, mram, length);
        }
        else
        {
            std::memmove(mram, bytes + aram, length);
        }
    }
    s_requests++;
    if (callback)
    {
        // The record is not touched after this call, so the callback may post it again.
        callback(reinterpret_cast<std::uintptr_t>(request));
    }
}

namespace ar_internal
{
void ResetQueue()
{
    s_requests = 0;
}

u32 RequestCount()
{
    return s_requests;
}
} // namespace ar_internal
