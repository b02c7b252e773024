#include "iModel.h"

#include "RpClump.h"
#include "RwStream.h"
#include "iAsync.h"

s32 iModelNumBones(RpAtomic* model)
{
    // Skinned models arrive with the animation system; until then no model
    // has bones.
    (void)model;
    return 0;
}

RpAtomic* iModelFile_RWMultiAtomic(RpAtomic* model)
{
    return model ? model->clumpNext : nullptr;
}

namespace
{
RpAtomic* KeepFirst(RpAtomic* atomic, void* data)
{
    *static_cast<RpAtomic**>(data) = atomic;
    return nullptr;
}
} // namespace

RpAtomic* iModelFileNew(void* buffer, u32 size)
{
    if (buffer == nullptr || size == 0)
    {
        return nullptr;
    }
    iAsyncLockRW();
    RwMemory mem{static_cast<RwUInt8*>(buffer), size};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RpClump* clump = nullptr;
    if (stream)
    {
        if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr))
        {
            clump = RpClumpStreamRead(stream);
        }
        RwStreamClose(stream, nullptr);
    }
    RpAtomic* first = nullptr;
    if (clump)
    {
        RpClumpForAllAtomics(clump, KeepFirst, &first);
        if (first == nullptr)
        {
            RpClumpDestroy(clump);
        }
    }
    iAsyncUnlockRW();
    return first;
}

void iModelUnload(RpAtomic* model)
{
    if (model == nullptr)
    {
        return;
    }
    iAsyncLockRW();
    if (RpClump* clump = RpAtomicGetClump(model))
    {
        RpClumpDestroy(clump);
    }
    else
    {
        RpAtomicDestroy(model);
    }
    iAsyncUnlockRW();
}
