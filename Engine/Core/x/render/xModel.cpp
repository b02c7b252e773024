#include "xModel.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "xMat.h"
#include <new>
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"

void xModelInit()
{
    // No model instances exist yet.
}

void xModelPoolInit(u32 count, u32 numMatrices)
{
    // No model instances exist yet, so no pool is made.
    (void)count;
    (void)numMatrices;
}

void xModelInitOnce()
{
}

void xModel_SceneEnter(RpWorld*)
{
}

s32 xModelPipeNumTables = 0;
s32 xModelPipeCount[MAX_PIPE_TABLES] = {};
xModelPipeTable* xModelPipeData[MAX_PIPE_TABLES] = {};
s32 xModelLookupCount = 0;
xModelPipeLookup* xModelLookupList = nullptr;
xModelPipe modelDefaultPipe = {};
u32 xModelInstStaticAlloc = 0;

void xModelSetLightKit(xModelInstance*, xLightKit*, f32)
{
}

void xModel_SceneExit(RpWorld*)
{
}

void xModelRenderLogBegin()
{
}

void xModelRenderLogEnd()
{
}

bool xModelRenderLogEnabled()
{
    return false;
}

bool xModelIsPreinstanced(const xModelInstance* inst)
{
    if (inst == nullptr || inst->Data == nullptr)
    {
        return false;
    }
    const RpGeometry* geom = RpAtomicGetGeometry(inst->Data);
    if (geom == nullptr)
    {
        return false;
    }
    const RpMorphTarget* mt = geom->numMorphTargets > 0 ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
    return RpGeometryGetTriangles(geom) == nullptr || mt == nullptr || RpMorphTargetGetVertices(mt) == nullptr;
}

void xModelAnimCollApply(const xModelInstance&)
{
}

void xModelAnimCollRestore(const xModelInstance&)
{
}

void xModelUpdate(xModelInstance*, f32)
{
}

void xModelEval(xModelInstance*)
{
}

void xModelAnimCollStart(xModelInstance& model)
{
    model.Flags |= XMODEL_FLAG_ANIM_COLL;
}

bool xModelAnimCollDirty(const xModelInstance&)
{
    return false;
}

void xModelAnimCollRefresh(const xModelInstance&)
{
}

void xModelEvalSingle(xModelInstance*, xBox*)
{
}

u8 xModelFirstMaterialAlpha(const xModelInstance*)
{
    return 255;
}

xModelInstance* xModelInstanceAlloc(RpAtomic* atomic, void* object, u16 flags, u8 boneIndex, xMat4x3*)
{
    (void)object;
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(xModelInstance) + sizeof(xMat4x3)), 16, eMemMgrTag_Model, 0,
                          __FILE__, __func__, __LINE__);
    if (!mem)
    {
        return nullptr;
    }
    xModelInstance* inst = new (mem) xModelInstance{};
    inst->Mat = new (static_cast<u8*>(mem) + sizeof(xModelInstance)) xMat4x3{};
    xMat3x3Identity(inst->Mat);
    inst->Data = atomic;
    inst->Flags = flags;
    inst->BoneIndex = boneIndex;
    inst->RedMultiplier = inst->GreenMultiplier = inst->BlueMultiplier = inst->Alpha = 1.0f;
    inst->Scale[0] = inst->Scale[1] = inst->Scale[2] = 1.0f;
    return inst;
}

void xModelInstanceAttach(xModelInstance* child, xModelInstance* parent)
{
    xModelInstance* last = parent;
    while (last->Next)
    {
        last = last->Next;
    }
    last->Next = child;
    child->Parent = parent;
}

bool xModelPoolStressTesting()
{
    return false;
}
