#include "xModel.h"

#include "RpClump.h"
#include "RpGeometry.h"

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
