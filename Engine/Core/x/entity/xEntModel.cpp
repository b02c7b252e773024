/*
 * Builds an entity's chain of model instances: a root for the given atomic, then a child for each
 * further atomic found in the same file. Instances of an old chain are taken over in order and new
 * ones are allocated once they run out. The entity gets the root only after the children are
 * attached.
 */
#include "xEntModel.h"

#include "iModel.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xModel.h"

namespace
{
// Puts a reused instance back to a fresh state for `atomic`.
xModelInstance* Reuse(xModelInstance* inst, RpAtomic* atomic, u16 flags)
{
    // Passes the instance's own Object on, so it stays with the entity it had.
    return xModelInstanceAllocReuse(atomic, inst->Object, flags, 0, nullptr, inst);
}
} // namespace

xModelInstance* xEntLoadModel(xEnt* ent, RpAtomic* imodel, xModelInstance* reuseInstance)
{
    xASSERTMSG(imodel != nullptr, "imodel");
    if (!imodel)
    {
        return nullptr;
    }
    // Read before Reuse, which sets the instance up anew.
    xModelInstance* oldNext = reuseInstance ? reuseInstance->Next : nullptr;
    xModelInstance* model =
        reuseInstance ? Reuse(reuseInstance, imodel, 0) : xModelInstanceAlloc(imodel, ent, 0, 0, nullptr);
    xASSERTMSG(model || xModelPoolStressTesting(), "model || xModelPoolStressTesting()");
    if (!model)
    {
        return nullptr;
    }
    for (RpAtomic* extra = iModelFile_RWMultiAtomic(imodel); extra; extra = iModelFile_RWMultiAtomic(extra))
    {
        xModelInstance* child;
        if (oldNext)
        {
            child = oldNext;
            oldNext = oldNext->Next;
            Reuse(child, extra, XMODEL_FLAG_MULTI_ATOMIC);
        }
        else
        {
            child = xModelInstanceAlloc(extra, ent, XMODEL_FLAG_MULTI_ATOMIC, 0, nullptr);
        }
        // A child that could not be made is left out; the loop goes on with the next atomic.
        if (child)
        {
            xModelInstanceAttach(child, model);
        }
    }
    if (ent)
    {
        ent->model = model;
    }
    return model;
}

xModelInstance* xEntLoadModel(xEnt* ent, RpAtomic* imodel)
{
    return xEntLoadModel(ent, imodel, nullptr);
}
