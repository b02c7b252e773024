// Auxiliary memory: a host buffer of 16 MB addressed by offsets.

#include "AR.h"
#include "ARInternal.h"
#include "OSSched.h"

#include <vector>

namespace
{
// Keeps ARAM in one heap buffer, zero-filled by whichever comes first, ARInit or
// ar_internal::Bytes. The flag stops a later call from wiping the contents, until Reset drops
// both.
std::vector<u8>& Memory()
{
    static std::vector<u8> s_aram;
    return s_aram;
}

bool s_inited = false;
} // namespace

u32 ARInit(u32*, u32)
{
    os_sched::Point();
    if (!s_inited)
    {
        Memory().assign(AR_SIZE, 0);
        s_inited = true;
    }
    return AR_BASE_ADDRESS;
}

bool ARCheckInit()
{
    return s_inited;
}

u32 ARGetBaseAddress()
{
    return AR_BASE_ADDRESS;
}

u32 ARGetSize()
{
    return AR_SIZE;
}

namespace ar_internal
{
u8* Bytes()
{
    if (!s_inited)
    {
        Memory().assign(AR_SIZE, 0);
        s_inited = true;
    }
    return Memory().data();
}

void Reset()
{
    Memory().clear();
    // clear() alone would keep the 16 MB allocated. Pointers from Bytes() end here.
    Memory().shrink_to_fit();
    s_inited = false;
    ResetQueue();
}
} // namespace ar_internal
