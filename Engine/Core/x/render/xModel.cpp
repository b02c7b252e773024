/*
 * Allocates model instances, links them into attachment lists, evaluates their matrices and
 * bounds, and provides pipe lookup, asset lookup, animated collision vertices and a render log. An
 * attached model is one list through Next in which a parent stands before its children; the update
 * and evaluation walks run front to back and rely on that order. xModelInit empties the pool list
 * and xModelPoolInit then fills it, so both must precede a pooled allocation. xModelUpdate
 * advances the animation players, and xModelEval evaluates them and places children on their
 * parents. A freed instance is marked with cFreeID.
 */
#include "xModel.h"

#include "RpClump.h"
#include "xModelBucket.h"
#include "RpGeometry.h"
#include "RpWorld.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "iModel.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xEnt.h"
#include "iFile.h"
#include "xDebugTweak.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xstransvc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

s32 xModelPipeNumTables = 0;
s32 xModelPipeCount[MAX_PIPE_TABLES] = {};
xModelPipeTable* xModelPipeData[MAX_PIPE_TABLES] = {};
s32 xModelLookupCount = 0;
xModelPipeLookup* xModelLookupList = nullptr;
xModelPipe modelDefaultPipe = {};
// While nonzero, a new instance takes its own heap block instead of a pool entry.
u32 xModelInstStaticAlloc = 0;

// Sorted from most to fewest matrices per instance; the tightest-fit search in
// xModelInstanceAllocReuse depends on this order.
xModelPool* sxModelPoolList = nullptr;
s32 xModelBucketEnabled = 0;
s32 BoxEnable = 1;
RwCamera* subcamera = nullptr;
// One bit per stressor that forbids stress testing. The main loop's bit starts set, so testing
// stays off until that bit is cleared too.
u32 xModelPoolStressDisable = 1u << eModelPoolStressor_MainLoop;

namespace
{
// Indexed by matrices per instance, so pools of the same size share one count. The extra element
// makes the largest size a valid index.
u32 poolSize[XMODEL_MAX_POOL_MATRICES + 1];
u32 poolUsed[XMODEL_MAX_POOL_MATRICES + 1];

// Nested model infos searched by xModelFindAtomic.
constexpr s32 MAX_MODELINFO_DEPTH = 8;
constexpr u32 MODELINFO_MAGIC = 0x464E494D;
constexpr u32 MODELINFO_HEADER = 20;
constexpr u32 MODELINFO_ENTRY = 56;
// Layer given to blended pipes that name none.
constexpr u8 eLAYER_NORMAL = 21;

void Identity(xMat4x3* m)
{
    std::memset(m, 0, sizeof(*m));
    m->right.x = m->up.y = m->at.z = 1.0f;
}

// The box starts inside out, upper below lower, so that the first point merged into it by minimum
// and maximum replaces both corners.
void EmptyBox(xBox* b)
{
    b->upper.x = b->upper.y = b->upper.z = -1e38f;
    b->lower.x = b->lower.y = b->lower.z = 1e38f;
}

void ScaleRoot(xMat4x3* m, const f32 s[3])
{
    xVec3SMulBy(&m->right, s[0]);
    xVec3SMulBy(&m->up, s[1]);
    xVec3SMulBy(&m->at, s[2]);
}

// One root matrix comes before the bones and, with ChildTransform, one offset matrix after them:
// 10 bones need 11 matrices, or 12 with the offset, which then sits at index 11.
u32 MatCount(u32 bones, u16 flags)
{
    return bones + 1 + ((flags & ModelInstance_ChildTransform) ? 1 : 0);
}

struct SavedVerts
{
    RpMorphTarget* target;
    RwV3d* verts;
};
// There is a single slot, so one xModelAnimCollApply must be undone by xModelAnimCollRestore
// before the next one starts.
SavedVerts sAnimCollSave = {nullptr, nullptr};

// Render log.
struct LogEntry
{
    std::string model;
    std::string entity;
    bool cloned;
    s32 verts;
    s32 tris;
};
constexpr s32 RENDER_LOG_SIZE = 1000;
bool sLogOn = false;
s32 sLogCount = 0;
std::vector<LogEntry> sLog;
void* sLogEntity = nullptr;
std::string sLogText;
s32 sLogSort = RL_SORT_MODEL;
u32 sLogToFile = 0;
const char* const sLogFile = "RENDERLOG.TXT";
} // namespace

// Returns a complete camera or null. Frame and rasters are attached only after all of them exist,
// so a failure can destroy the loose parts and the bare camera separately.
RwCamera* CameraCreate(s32 width, s32 height, s32 zbuffer)
{
    RwCamera* camera = RwCameraCreate();
    if (!camera)
    {
        return nullptr;
    }
    RwFrame* frame = RwFrameCreate();
    RwRaster* raster = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
    RwRaster* zraster = zbuffer ? RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER) : nullptr;
    if (!frame || !raster || (zbuffer && !zraster))
    {
        if (frame)
        {
            RwFrameDestroy(frame);
        }
        if (raster)
        {
            RwRasterDestroy(raster);
        }
        if (zraster)
        {
            RwRasterDestroy(zraster);
        }
        RwCameraDestroy(camera);
        return nullptr;
    }
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, raster);
    if (zraster)
    {
        RwCameraSetZRaster(camera, zraster);
    }
    return camera;
}

void CameraDestroy(RwCamera* camera)
{
    if (!camera)
    {
        return;
    }
    // Frames waiting for a sync are brought up to date first, so that the frame destroyed below is
    // not still on the dirty list.
    _rwFrameSyncDirty();
    if (RwFrame* frame = RwCameraGetFrame(camera))
    {
        // Each part is detached before it is destroyed, so the camera never refers to a dead frame
        // or raster.
        RwCameraSetFrame(camera, nullptr);
        RwFrameDestroy(frame);
    }
    if (RwRaster* r = RwCameraGetRaster(camera))
    {
        RwCameraSetRaster(camera, nullptr);
        RwRasterDestroy(r);
    }
    if (RwRaster* z = RwCameraGetZRaster(camera))
    {
        RwCameraSetZRaster(camera, nullptr);
        RwRasterDestroy(z);
    }
    RwCameraDestroy(camera);
}

void xModelInitOnce()
{
    if (!subcamera)
    {
        // The kit refuses empty camera rasters: the sub-camera starts with
        // the smallest there is, and its users give it their own.
        subcamera = CameraCreate(1, 1, 1);
    }
    xASSERTMSG(subcamera != nullptr, "subcamera != NULL");
}

// Forgets the pools without freeing them: their blocks stay with the heap. Pools must therefore be
// made after this call, and instances from earlier pools must no longer be used.
void xModelInit()
{
    xModelRenderLogSetup();
    iModelInit();
    sxModelPoolList = nullptr;
    std::memset(poolSize, 0, sizeof(poolSize));
    std::memset(poolUsed, 0, sizeof(poolUsed));
    xModelPipeNumTables = 0;
}

// Makes `count` free instances with `numMatrices` matrices each, in one block: all matrices, then
// the pool head, then the instances. Nothing is added when the count is zero, the matrix number is
// too large or memory runs out.
void xModelPoolInit(u32 count, u32 numMatrices)
{
    if (numMatrices < 1)
    {
        numMatrices = 1;
    }
    xASSERT(numMatrices <= XMODEL_MAX_POOL_MATRICES);
    if (numMatrices > XMODEL_MAX_POOL_MATRICES || count == 0)
    {
        return;
    }
    const u32 matBytes = count * numMatrices * u32(sizeof(xMat4x3));
    const u32 bytes = matBytes + u32(sizeof(xModelPool)) + count * u32(sizeof(xModelInstance));
    u8* mem = static_cast<u8*>(xMemAlloc(gActiveHeap, bytes, 16, eMemMgrTag_Model, 0, __FILE__, __func__, __LINE__));
    if (!mem)
    {
        return;
    }
    xMat4x3* mats = reinterpret_cast<xMat4x3*>(mem);
    xModelPool* pool = new (mem + matBytes) xModelPool{};
    xModelInstance* insts = reinterpret_cast<xModelInstance*>(mem + matBytes + sizeof(xModelPool));
    for (u32 i = 0; i < count; i++)
    {
        xModelInstance* inst = new (&insts[i]) xModelInstance{};
        inst->Next = (i + 1 < count) ? &insts[i + 1] : nullptr;
        inst->Pool = pool;
        // The matrix slices are fixed for the life of the pool. With 4 matrices each, instance 3
        // owns matrices 12 to 15.
        inst->Mat = mats + i * numMatrices;
        inst->modelID = cFreeID;
    }
    pool->NumMatrices = numMatrices;
    pool->List = insts;
    // Walks past the larger pools to keep the falling order. A pool of equal size goes in front of
    // the existing one.
    xModelPool** link = &sxModelPoolList;
    while (*link && (*link)->NumMatrices > numMatrices)
    {
        link = &(*link)->Next;
    }
    pool->Next = *link;
    *link = pool;
    poolSize[numMatrices] += count;
}

void xModel_SceneEnter(RpWorld* world)
{
    xASSERT(world);
    if (world && subcamera)
    {
        RpWorldAddCamera(world, subcamera);
    }
}

void xModel_SceneExit(RpWorld* world)
{
    xASSERT(world);
    if (world && subcamera)
    {
        RpWorldRemoveCamera(world, subcamera);
    }
    iModelDeInit();
}

xModelInstance* xModelInstanceAlloc(RpAtomic* data, void* object, u16 flags, u8 boneIndex, u8* boneRemap)
{
    return xModelInstanceAllocReuse(data, object, flags, boneIndex, boneRemap, nullptr);
}

// Fills an instance from one of three sources: the one given for reuse, a heap block of its own,
// or a pool. Every source ends in the same initialisation, so a reused instance loses its links,
// animation, light kits and scale but keeps its pool and matrix storage.
xModelInstance* xModelInstanceAllocReuse(RpAtomic* data, void* object, u16 flags, u8 boneIndex, u8* boneRemap,
                                         xModelInstance* reuse)
{
    xASSERT(data);
    if (!data)
    {
        return nullptr;
    }
    const u32 bones = u32(iModelNumBones(data));
    u32 matCount = MatCount(bones, flags);
    xModelInstance* inst = nullptr;
    if (reuse)
    {
        // Only a pooled instance has a known capacity to check. For one without a pool the caller
        // must know that its matrices suffice.
        inst = reuse;
        xASSERTMSG(!inst->Pool || matCount <= inst->Pool->NumMatrices,
                   "dude->BoneCount + 1 + ((flags & ModelInstance_ChildTransform) != 0) <= (S32)matCount");
        if (inst->Pool && matCount > inst->Pool->NumMatrices)
        {
            // Its matrices cannot hold the new model's bones.
            return nullptr;
        }
    }
    else if (xModelInstStaticAlloc)
    {
        // A sharing instance gets no matrices here; Mat stays null until xModelInstanceAttach
        // lends it the parent's.
        const bool share = (flags & ModelInstance_ShareParentMatrices) != 0;
        const u32 matBytes = share ? 0 : matCount * u32(sizeof(xMat4x3));
        u8* mem = static_cast<u8*>(xMemAlloc(gActiveHeap, matBytes + u32(sizeof(xModelInstance)), 16, eMemMgrTag_Model,
                                             0, __FILE__, __func__, __LINE__));
        if (!mem)
        {
            return nullptr;
        }
        inst = new (mem + matBytes) xModelInstance{};
        inst->Pool = nullptr;
        inst->Mat = share ? nullptr : reinterpret_cast<xMat4x3*>(mem);
    }
    else
    {
        if (flags & ModelInstance_ShareParentMatrices)
        {
            // Pooled instances always own their matrices.
            flags = u16((flags & ~ModelInstance_ShareParentMatrices) | ModelInstance_CopyParentBones);
            matCount = MatCount(bones, flags);
        }
        xModelPool* best = nullptr;
        // The last match wins. As the list falls in size, that is the smallest pool that fits and
        // still has a free entry: with pools of 40, 20 and 5, a need of 12 takes the 20, or the 40
        // once the 20s are used up.
        for (xModelPool* p = sxModelPoolList; p; p = p->Next)
        {
            if (p->List && p->NumMatrices >= matCount)
            {
                best = p;
            }
        }
        if (!best)
        {
            DBprintf(DBML_ERR, "xModelInstanceAlloc failed...\n");
            return nullptr;
        }
        inst = best->List;
        best->List = inst->Next;
        xASSERTMSG(inst->modelID == cFreeID, "Model from free list is not marked free - model %s",
                   xSTAssetNameOrID(inst->modelID));
        poolUsed[best->NumMatrices]++;
    }

    inst->Next = nullptr;
    inst->Parent = nullptr;
    inst->Anim = nullptr;
    inst->Data = data;
    inst->Object = object;
    inst->Flags = u16(flags | ModelInstance_Render | ModelInstance_Eval);
    inst->BoneCount = u8(bones);
    inst->BoneIndex = boneIndex;
    inst->BoneRemap = boneRemap;
    inst->modelID = 0;
    inst->shadowID = 0xDEADBEEF;
    inst->shadowRaster = nullptr;
    // Zero in Scale[0] means unscaled, not shrunk to nothing; the evaluation code tests for it
    // before scaling.
    inst->Scale[0] = inst->Scale[1] = inst->Scale[2] = 0.0f;
    inst->RedMultiplier = inst->GreenMultiplier = inst->BlueMultiplier = 1.0f;
    xASSERTMSG(RpAtomicGetGeometry(data), "data->geometry");
    // The material's byte becomes a fraction, so 255 gives 1.0 and 51 gives 0.2. This needs Data
    // to be set already.
    inst->Alpha = f32(xModelFirstMaterialAlpha(inst)) / 255.0f;
    inst->Surf = nullptr;
    inst->FadeStart = 9e37f;
    inst->FadeEnd = 1e38f;
    // All matrices, the bones and the ChildTransform offset included, start as identity, so a
    // model that is never animated still has a usable pose.
    if (inst->Mat)
    {
        for (u32 i = 0; i < matCount; i++)
        {
            Identity(&inst->Mat[i]);
        }
    }
    // The atomic's opaque bucket pair, when the scene's buckets have one;
    // its pipe is then the bucket's.
    inst->Bucket = xModelBucket_GetBuckets(data);
    inst->BucketNext = nullptr;
    inst->LightKit = nullptr;
    inst->LightKitBlend = nullptr;
    inst->Pipe = inst->Bucket ? inst->Bucket[0]->Pipe : xModelGetPipe(data);
    inst->anim_coll.verts = nullptr;
    inst->sortBias = 0;
    inst->lights[0] = nullptr;
    EmptyBox(&inst->animBound);
    EmptyBox(&inst->ownBound);
    // This points into the instance itself, so a plain copy of an instance would still write to
    // the original's box.
    inst->combinedAnimBound = &inst->ownBound;
    // A pipe that already names a layer keeps it. The default applies only when the bits 0x300000
    // are clear and some bit of 0xFF00 is set.
    if (inst->Pipe.Layer == 0 && (inst->Pipe.Flags & 0x300000) == 0 && (inst->Pipe.Flags & 0xFF00) != 0)
    {
        inst->Pipe.Layer = eLAYER_NORMAL;
    }
    return inst;
}

// Frees an instance with everything attached to it, unlinks it from its parent's list and returns
// it to its pool. A second free is reported and ignored, which works as long as the entry has not
// been handed out again.
void xModelInstanceFreeDebug(xModelInstance* inst, bool freeAnim, const char* file, s32 line, const char* function)
{
    if (!inst)
    {
        return;
    }
    if (inst->modelID == cFreeID)
    {
        DBprintf(DBML_ERR, "Programming Bug: Duplicate Free of Model Instance. From file %s (%d), %s", file, line,
                 function);
        return;
    }
    // Children first, grandchildren with them.
    for (;;)
    {
        // The search starts over from inst->Next after each child, because the recursive call
        // unlinks nodes and reuses their Next for the free list. Grandchildren are passed over
        // here, as their Parent is the child, and go with it.
        xModelInstance* child = inst->Next;
        while (child && child->Parent != inst)
        {
            child = child->Next;
        }
        if (!child)
        {
            break;
        }
        // Children give up their animation players even when the caller keeps the one of the top
        // instance.
        xModelInstanceFreeDebug(child, true, file, line, function);
    }
    if (inst->Parent)
    {
        xModelInstance* curr = inst->Parent;
        // The list has no back links. The predecessor is found by walking from the parent, which
        // always stands earlier in the list.
        while (curr && curr->Next != inst)
        {
            curr = curr->Next;
        }
        xASSERT(curr);
        if (curr)
        {
            curr->Next = inst->Next;
        }
        inst->Parent = nullptr;
    }
    if (freeAnim && inst->Anim)
    {
        // Players from a pool go back to it; others stay with their heap.
        xAnimPlay* play = inst->Anim;
        inst->Anim = nullptr;
        if (play->Pool)
        {
            xAnimPoolFree(play);
        }
    }
    // The entry goes to the head of the free list and is the next one handed out. An instance
    // without a pool is only marked free; its block stays with the heap.
    if (inst->Pool)
    {
        inst->Next = inst->Pool->List;
        inst->Pool->List = inst;
        if (poolUsed[inst->Pool->NumMatrices] > 0)
        {
            poolUsed[inst->Pool->NumMatrices]--;
        }
    }
    else
    {
        inst->Next = nullptr;
    }
    // The mark comes last, and both the duplicate test above and the allocator's assertion depend
    // on it.
    inst->modelID = cFreeID;
}

// Appends the child at the end of the whole list, not right behind its parent. That keeps parents
// ahead of children, so that xModelEval finds the parent's matrices finished when it reaches the
// child.
void xModelInstanceAttach(xModelInstance* child, xModelInstance* parent)
{
    if (!child || !parent)
    {
        return;
    }
    xModelInstance* last = parent;
    while (last->Next)
    {
        last = last->Next;
    }
    last->Next = child;
    child->Parent = parent;
    if (child->Flags & ModelInstance_ShareParentMatrices)
    {
        // A child with more bones than its parent would read past the
        // parent's matrices: it is left without matrices (not drawn).
        xASSERTMSG(child->BoneCount <= parent->BoneCount, "child->BoneCount <= parent->BoneCount");
        child->Mat = (child->BoneCount <= parent->BoneCount) ? parent->Mat : nullptr;
    }
}

// Advances the whole list by `dt`. The transition is chosen before the player moves, so a newly
// chosen one already receives this step.
void xModelUpdate(xModelInstance* model, f32 dt)
{
    for (xModelInstance* m = model; m; m = m->Next)
    {
        if (m->Anim && (m->Flags & ModelInstance_ChooseTransition))
        {
            xAnimPlayChooseTransition(m->Anim);
        }
        if (m->Anim && (m->Flags & ModelInstance_AnimUpdate))
        {
            xAnimPlayUpdate(m->Anim, dt);
        }
        if (m->LightKitBlend)
        {
            // The timer runs only while an older kit is being blended out. With a blend time of
            // 0.5 and steps of 0.25, the second step reaches zero and drops that kit, leaving
            // LightKit alone.
            m->BlendTimeRemaining -= dt;
            if (m->BlendTimeRemaining <= 0.0f)
            {
                m->LightKitBlend = nullptr;
            }
        }
    }
}

void xModelEval(xModelInstance* model)
{
    if (!model)
    {
        return;
    }
    // The top instance's box collects the bounds of the whole list. Only upper.x is reset here;
    // the other five values are still those of the previous evaluation when the box is passed on.
    xBox* combined = model->combinedAnimBound;
    if (combined)
    {
        combined->upper.x = -1e38f;
    }
    for (xModelInstance* m = model; m; m = m->Next)
    {
        xModelEvalSingle(m, combined);
    }
}

// Evaluates one instance, whose parent must have been evaluated before it. The Eval flag governs
// animation and placement, the Render flag the bounds, so either part can run without the other.
void xModelEvalSingle(xModelInstance* model, xBox* combinedBound)
{
    if (!model || !model->Mat)
    {
        return;
    }
    if (model->Flags & ModelInstance_Eval)
    {
        // The pose is about to change, so collision vertices computed from the old one become
        // stale.
        model->Flags &= u16(~ModelInstance_AnimCollValid);
        if (model->Anim)
        {
            xAnimPlayEval(model->Anim);
        }
        const xModelInstance* dad = model->Parent;
        // A child that shares its parent's matrices is skipped, since the parent's evaluation has
        // filled them already. Of the modes below the first whose flag is set applies; with none
        // of them the child keeps its own root.
        if (dad && dad->Mat && dad->Mat != model->Mat)
        {
            xMat4x3* mat = model->Mat;
            // Bad bone data is refused in every build: the child then stays
            // on its parent's root.
            bool onRoot = false;
            if (model->Flags & ModelInstance_CopyParentBones)
            {
                xASSERT(model->BoneCount == dad->BoneCount);
                if (model->BoneCount == dad->BoneCount)
                {
                    // The count is the bones plus the root, so a parent with 10 bones has 11
                    // matrices copied.
                    std::memcpy(mat, dad->Mat, (model->BoneCount + 1u) * sizeof(xMat4x3));
                }
                else
                {
                    onRoot = true;
                }
            }
            else if (model->Flags & ModelInstance_RemapBones)
            {
                const u8* remap = model->BoneRemap;
                xASSERT(remap);
                mat[0] = dad->Mat[0];
                for (u32 i = 0; remap && i < model->BoneCount; i++)
                {
                    xASSERT(remap[i] < dad->BoneCount);
                    // Bone numbers leave out the root, hence the +1 on both sides: remap[2] == 5
                    // fills matrix 3 from the parent's matrix 6. A number out of range takes the
                    // parent's root instead.
                    mat[i + 1] = (remap[i] < dad->BoneCount) ? dad->Mat[remap[i] + 1] : dad->Mat[0];
                }
            }
            else if (model->Flags & ModelInstance_AttachBone)
            {
                // Bone index 0 stands for the parent's root here. An index of 4 combines the
                // parent's matrix 5 with its root to place the child.
                if (dad->BoneCount && model->BoneIndex)
                {
                    xASSERT(model->BoneIndex < dad->BoneCount);
                    if (model->BoneIndex < dad->BoneCount)
                    {
                        xMat4x3Mul(&mat[0], &dad->Mat[model->BoneIndex + 1], &dad->Mat[0]);
                    }
                    else
                    {
                        mat[0] = dad->Mat[0];
                    }
                }
                else
                {
                    mat[0] = dad->Mat[0];
                }
                if (model->Flags & ModelInstance_ChildTransform)
                {
                    xMat4x3 t;
                    // The offset stored behind the bones is applied on top of the attachment. The
                    // product goes through a temporary because mat[0] is both an operand and the
                    // destination.
                    xMat4x3Mul(&t, &mat[model->BoneCount + 1], &mat[0]);
                    mat[0] = t;
                }
            }
            if (onRoot)
            {
                mat[0] = dad->Mat[0];
            }
        }
    }
    // Models without bones get no animated bound and add nothing to the combined box.
    if ((model->Flags & ModelInstance_Render) && model->BoneCount > 0 && model->Data)
    {
        // The scale is put into the root only for the bound and then taken out again by restoring
        // the copy. Leaving it in would compound it on each evaluation and pass it on to children,
        // which read this root.
        xMat4x3 saved = model->Mat[0];
        if (model->Scale[0] != 0.0f)
        {
            ScaleRoot(&model->Mat[0], model->Scale);
        }
        iModelAnimBoundWorld(&model->animBound, combinedBound, model->Data, &model->Mat[0], &model->Mat[1]);
        model->Mat[0] = saved;
    }
}

// Falls back to 255, fully opaque, when there is no model, geometry or material.
u8 xModelFirstMaterialAlpha(const xModelInstance* model)
{
    const RpGeometry* geom = (model && model->Data) ? RpAtomicGetGeometry(model->Data) : nullptr;
    if (!geom || RpGeometryGetNumMaterials(geom) < 1)
    {
        return 255;
    }
    return RpGeometryGetMaterial(geom, 0)->color.alpha;
}

// The atomic is handed on, not the instance, so nothing here limits the change to this one
// instance. The same holds for the two functions that follow.
void xModelMaterialMul(xModelInstance* model, f32 r, f32 g, f32 b)
{
    xASSERTMSG(model, "modelInst");
    xASSERTMSG(model && model->Data, "modelInst->Data");
    if (model && model->Data)
    {
        iModelMaterialMul(model->Data, r, g, b);
    }
}

void xModelSetMaterialAlpha(xModelInstance* model, u8 alpha)
{
    xASSERTMSG(model, "modelInst");
    xASSERTMSG(model && model->Data, "modelInst->Data");
    if (model && model->Data)
    {
        iModelSetMaterialAlpha(model->Data, alpha);
    }
}

void xModelResetMaterial(xModelInstance* model)
{
    xASSERTMSG(model, "modelInst");
    xASSERTMSG(model && model->Data, "modelInst->Data");
    if (model && model->Data)
    {
        iModelResetMaterial(model->Data);
    }
}

// Sets the kit on the whole list. With a blend time the current kit becomes the one to blend from
// and xModelUpdate counts the time down; with zero the change is immediate.
void xModelSetLightKit(xModelInstance* model, xLightKit* kit, f32 blendTime)
{
    for (xModelInstance* m = model; m; m = m->Next)
    {
        // Instances whose pipe has 0x40 in the 0xC0 bits carry no kit, and lose one they had.
        if ((m->Pipe.Flags & 0xC0) == 0x40)
        {
            m->LightKit = nullptr;
            m->LightKitBlend = nullptr;
            continue;
        }
        if (blendTime != 0.0f)
        {
            // The old kit must be saved before LightKit is overwritten below. If there was none,
            // LightKitBlend stays null and no countdown takes place.
            m->LightKitBlend = m->LightKit;
            m->BlendDuration = m->BlendTimeRemaining = blendTime;
        }
        else
        {
            m->LightKitBlend = nullptr;
        }
        m->LightKit = kit;
    }
}

xMat4x3* xModelGetFrame(xModelInstance* model)
{
    xASSERTMSG(model, "model");
    return model ? model->Mat : nullptr;
}

// Writes the root only; the bones follow it when they are combined with the root. `mat` must not
// be null.
void xModelSetFrame(xModelInstance* model, const xMat4x3* mat)
{
    if (model && model->Mat)
    {
        model->Mat[0] = *mat;
    }
}

// Index 0 is the root and bones count from 1. The root's position is returned as it is, since the
// scale affects its axes only; a bone's position goes through the scaled root. The model must have
// matrices.
void xModelGetBoneLocationScaled(xVec3& out, const xModelInstance& model, u32 index)
{
    xASSERT(index <= model.BoneCount);
    if (index == 0 || index > model.BoneCount)
    {
        out = model.Mat[0].pos;
        return;
    }
    // Works on a copy, so the model's own root stays unscaled.
    xMat4x3 root = model.Mat[0];
    if (model.Scale[0] != 0.0f)
    {
        ScaleRoot(&root, model.Scale);
    }
    xMat4x3ToWorld(&out, &root, &model.Mat[index].pos);
}

// The pointer leads into the atomic itself, so a write through it is seen by every instance that
// uses the atomic.
xSphere* xModelGetLocalSBound(xModelInstance* model)
{
    xASSERTMSG(model, "model");
    xASSERTMSG(model && model->Data, "model->Data");
    return (model && model->Data) ? reinterpret_cast<xSphere*>(RpAtomicGetBoundingSphere(model->Data)) : nullptr;
}

// Searches by the atomic's address and returns a copy, with the default pipe for one that is not
// listed.
xModelPipe xModelGetPipe(RpAtomic* atomic)
{
    for (s32 i = 0; i < xModelLookupCount; i++)
    {
        if (xModelLookupList[i].model == atomic)
        {
            return xModelLookupList[i].Pipe;
        }
    }
    return modelDefaultPipe;
}

// Returns 1 and a pointer into the table for the first match, in table order, so earlier tables
// override later ones. On failure the pointer is set to null.
u32 xModelGetPipe(u32 modelID, s32 subObject, xModelPipe** pipe)
{
    for (s32 t = 0; t < xModelPipeNumTables && t < MAX_PIPE_TABLES; t++)
    {
        for (s32 i = 0; xModelPipeData[t] && i < xModelPipeCount[t]; i++)
        {
            xModelPipeTable& e = xModelPipeData[t][i];
            // The identifier may be the hash of the bare name or of the name with the model
            // extension, and the table entry matches either.
            const bool idMatch = e.ModelHashID == modelID || xStrHashCat(e.ModelHashID, ".dff") == modelID;
            // All bits set matches any sub-object, even a negative one. Otherwise the bit must be
            // set: 0x5 covers sub-objects 0 and 2. The range test keeps the shift defined.
            const bool subMatch = e.SubObjectBits == 0xFFFFFFFF ||
                                  (subObject >= 0 && subObject < 32 && (e.SubObjectBits >> subObject) & 1);
            if (idMatch && subMatch)
            {
                if (pipe)
                {
                    *pipe = &e.Pipe;
                }
                return 1;
            }
        }
    }
    if (pipe)
    {
        *pipe = nullptr;
    }
    return 0;
}

namespace
{
bool IsModelInfo(const void* data, u32 size)
{
    u32 magic = 0;
    if (!data || size < 4)
    {
        return false;
    }
    std::memcpy(&magic, data, 4);
    return magic == MODELINFO_MAGIC;
}

// The first model of a model-info asset, searched depth first.
RpAtomic* FindInModelInfo(const u8* info, u32 size, u32* resolvedId, s32 depth)
{
    // The limit also ends the search when model infos refer to each other in a circle.
    if (depth >= MAX_MODELINFO_DEPTH)
    {
        DBprintf(DBML_ERR, "Model info nested deeper than %d\n", MAX_MODELINFO_DEPTH);
        return nullptr;
    }
    if (size < MODELINFO_HEADER)
    {
        return nullptr;
    }
    u32 count = 0;
    std::memcpy(&count, info + 4, 4);
    // Dividing the room, instead of multiplying the count, cannot overflow. An asset of 132 bytes
    // has (132 - 20) / 56 = 2 entries at most. The header test above keeps the subtraction from
    // wrapping.
    if (count > (size - MODELINFO_HEADER) / MODELINFO_ENTRY)
    {
        DBprintf(DBML_ERR, "Model info with %u entries does not fit its %u bytes\n", count, size);
        return nullptr;
    }
    for (u32 i = 0; i < count; i++)
    {
        u32 id = 0;
        std::memcpy(&id, info + MODELINFO_HEADER + i * MODELINFO_ENTRY, 4);
        u32 asize = 0;
        // An entry with a zero identifier or an asset that is not found is skipped, so the result
        // is the first model that can actually be had.
        void* asset = id ? xSTFindAsset(id, &asize) : nullptr;
        if (!asset)
        {
            continue;
        }
        if (IsModelInfo(asset, asize))
        {
            if (RpAtomic* a = FindInModelInfo(static_cast<const u8*>(asset), asize, resolvedId, depth + 1))
            {
                return a;
            }
            continue;
        }
        *resolvedId = id;
        return static_cast<RpAtomic*>(asset);
    }
    return nullptr;
}
} // namespace

// Tries the identifier itself, then the name with the .dff extension, then a model info.
// `resolvedId` receives the identifier under which the model was found, and keeps the one asked
// for when nothing is.
RpAtomic* xModelFindAtomic(u32 id, u32* resolvedId)
{
    u32 dummy = 0;
    u32* out = resolvedId ? resolvedId : &dummy;
    *out = id;
    if (id == 0)
    {
        return nullptr;
    }
    u32 size = 0;
    void* asset = xSTFindAsset(id, &size);
    if (asset && !IsModelInfo(asset, size))
    {
        return static_cast<RpAtomic*>(asset);
    }
    const u32 dff = xStrHashCat(id, ".dff");
    if (void* a = xSTFindAsset(dff, &size))
    {
        *out = dff;
        return static_cast<RpAtomic*>(a);
    }
    const u32 minf = xStrHashCat(id, ".minf");
    const void* info = asset ? asset : xSTFindAsset(minf, &size);
    if (!info || !IsModelInfo(info, size))
    {
        return nullptr;
    }
    return FindInModelInfo(static_cast<const u8*>(info), size, out, 0);
}

// Counts along the chain of atomics and stops at IMODEL_MAX_ATOMICS, so even a chain that loops
// comes to an end.
u32 xModelGetNumAtomics(RpAtomic* atomic)
{
    u32 n = 0;
    for (RpAtomic* a = atomic; a && n < IMODEL_MAX_ATOMICS; a = iModelFile_RWMultiAtomic(a))
    {
        n++;
    }
    return n;
}

// True when there are no plain vertices to read on the CPU: no geometry, no morph target or no
// vertex array. A missing model or atomic gives false.
bool xModelIsPreinstanced(const xModelInstance* inst)
{
    if (inst == nullptr || inst->Data == nullptr)
    {
        return false;
    }
    const RpGeometry* geom = RpAtomicGetGeometry(inst->Data);
    if (geom == nullptr)
    {
        return true;
    }
    const RpMorphTarget* mt = geom->numMorphTargets > 0 ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
    return mt == nullptr || RpMorphTargetGetVertices(mt) == nullptr;
}

// Turns on animated collision and marks its vertices stale, so the first use computes them. The
// buffer is allocated once and kept for later starts; a model without readable vertices gets none.
void xModelAnimCollStart(xModelInstance& model)
{
    model.Flags = u16((model.Flags | ModelInstance_AnimColl) & ~ModelInstance_AnimCollValid);
    const u32 n = model.Data ? iModelVertCount(model.Data) : 0;
    if (!model.anim_coll.verts && n && !xModelIsPreinstanced(&model))
    {
        model.anim_coll.verts = static_cast<xVec3*>(
            xMemAlloc(gActiveHeap, n * u32(sizeof(xVec3)), 16, eMemMgrTag_Model, 0, __FILE__, __func__, __LINE__));
        xASSERTMSG(model.anim_coll.verts != 0, "m.anim_coll.verts != 0");
    }
}

bool xModelAnimCollDirty(const xModelInstance& model)
{
    return (model.Flags & ModelInstance_AnimColl) && !(model.Flags & ModelInstance_AnimCollValid);
}

void xModelAnimCollRefresh(const xModelInstance& cmodel)
{
    xASSERTMSG(xModelAnimCollDirty(cmodel), "xModelAnimCollDirty(m)");
    xModelInstance& model = const_cast<xModelInstance&>(cmodel);
    if (!model.anim_coll.verts || !model.Mat || !model.Data)
    {
        return;
    }
    // The root is replaced by identity during the evaluation, which leaves the vertices in model
    // space: posed by the bones but not placed in the world. It is put back afterwards.
    const xMat4x3 saved = model.Mat[0];
    Identity(&model.Mat[0]);
    iModelVertEval(model.Data, 0, iModelVertCount(model.Data), model.Mat, nullptr, model.anim_coll.verts);
    model.Mat[0] = saved;
    model.Flags |= ModelInstance_AnimCollValid;
}

// Swaps the posed vertices into the geometry, so code that reads the mesh sees the current pose.
// The geometry may be shared, so other users see them too until xModelAnimCollRestore puts the old
// pointer back.
void xModelAnimCollApply(const xModelInstance& model)
{
    if (xModelAnimCollDirty(model))
    {
        xModelAnimCollRefresh(model);
    }
    RpGeometry* geom = model.Data ? RpAtomicGetGeometry(model.Data) : nullptr;
    RpMorphTarget* mt = geom && geom->numMorphTargets > 0 ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
    if (!mt || !model.anim_coll.verts)
    {
        // An empty slot makes the matching restore do nothing when there was nothing to swap.
        sAnimCollSave = {nullptr, nullptr};
        return;
    }
    sAnimCollSave = {mt, mt->verts};
    mt->verts = reinterpret_cast<RwV3d*>(model.anim_coll.verts);
}

void xModelAnimCollRestore(const xModelInstance&)
{
    if (sAnimCollSave.target)
    {
        sAnimCollSave.target->verts = sAnimCollSave.verts;
    }
    sAnimCollSave = {nullptr, nullptr};
}

void xModelPoolStressTestEnable(eModelPoolStressor stressor)
{
    xModelPoolStressDisable &= ~(1u << stressor);
}

void xModelPoolStressTestDisable(eModelPoolStressor stressor)
{
    xModelPoolStressDisable |= 1u << stressor;
}

bool xModelPoolStressTesting()
{
    // Testing needs every disable bit to be clear; a single stressor still disabled turns it off.
    return xModelPoolStressDisable == 0;
}

void xModelDebugPrintPoolUsage()
{
    xprintf("ModelInst Pool Usage\n\n");
    for (u32 i = 0; i <= XMODEL_MAX_POOL_MATRICES; i++)
    {
        if (poolSize[i])
        {
            xprintf("    Bones:%d   %d/%d\n", s32(i), s32(poolUsed[i]), s32(poolSize[i]));
        }
    }
}

namespace
{
#ifdef X_DEBUG
void PrintLogCB(const tweak_info&)
{
    xModelRenderLogBegin();
}
#endif
} // namespace

void xModelRenderLogSetup()
{
    sLogOn = false;
    sLogCount = 0;
    sLog.clear();
    sLogEntity = nullptr;
#ifdef X_DEBUG
    // The tables are static, so the addresses given to the debug menu stay valid after this
    // function returns.
    static const char* sortLabels[] = {"Render Order", "Model", "Entity"};
    static const int sortValues[] = {RL_SORT_NONE, RL_SORT_MODEL, RL_SORT_ENTITY};
    static const char* fileLabels[] = {"Console", sLogFile};
    static const unsigned int fileValues[] = {0, 1};
    static const tweak_callback printCB = tweak_callback::create(PrintLogCB);
    xDebugAddSelectTweak("Debugging Options|Render Logging|Sort By", &sLogSort, sortLabels, sortValues, 3, nullptr,
                         nullptr, 0);
    xDebugAddTweak("Debugging Options|Render Logging|Print Log", "", &printCB, nullptr, 0);
    xDebugAddSelectTweak("Debugging Options|Render Logging|Write Log To", &sLogToFile, fileLabels, fileValues, 2,
                         nullptr, nullptr, 0);
#endif
}

void xModelRenderLogSetSort(s32 sort)
{
    if (sort >= RL_SORT_NONE && sort <= RL_SORT_ENTITY)
    {
        sLogSort = sort;
    }
}

void xModelRenderLogSetWriteToFile(bool toFile)
{
    sLogToFile = toFile ? 1 : 0;
}

// Starts a new recording and discards the rows of the last one. The text of the last finished log
// stays readable until xModelRenderLogEnd builds another.
void xModelRenderLogBegin()
{
    sLogOn = true;
    sLogCount = 0;
    sLog.clear();
}

void xModelRenderLogSetEntity(void* ent)
{
    sLogEntity = ent;
}

bool xModelRenderLogEnabled()
{
    return sLogOn;
}

namespace
{
std::string Named(const char* n)
{
    return n && *n ? n : "<Unknown>";
}

// The casts matter: tolower is undefined for negative values, which plain char can hold for bytes
// above 127.
bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace

// Records one draw. The entity comes from the last xModelRenderLogSetEntity call and must be an
// xEnt, as its id is read for the name.
void xModelRenderLogAdd(RpAtomic* atomic, bool cloned)
{
    if (!sLogOn)
    {
        return;
    }
    if (sLogCount < RENDER_LOG_SIZE)
    {
        LogEntry e;
        e.model = Named(atomic ? xSTAssetName(static_cast<void*>(atomic)) : nullptr);
        const xEnt* ent = static_cast<const xEnt*>(sLogEntity);
        e.entity = Named(ent ? xSTAssetName(ent->id) : nullptr);
        e.cloned = cloned;
        const RpGeometry* g = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
        e.verts = g ? g->numVertices : 0;
        e.tris = g ? g->numTriangles : 0;
        sLog.push_back(e);
    }
    // The count goes on past the 1000 stored rows. After 1200 draws the report says that 1200 were
    // rendered and 1000 are listed.
    sLogCount++;
    // The entity is used for one row only, so a later draw that sets none is not credited to it.
    sLogEntity = nullptr;
}

// Ends the recording, builds the sorted table as text and writes it out. The text is kept for
// xModelRenderLogText.
void xModelRenderLogEnd()
{
    if (!sLogOn)
    {
        return;
    }
    sLogOn = false;
    std::vector<LogEntry> rows = sLog;
    // The sort key comes first in each row, the other name second.
    const bool entityFirst = sLogSort == RL_SORT_ENTITY;
    if (sLogSort != RL_SORT_NONE)
    {
        // Rows that agree in both names keep their render order, because the sort is stable.
        std::stable_sort(rows.begin(), rows.end(), [entityFirst](const LogEntry& a, const LogEntry& b) {
            const std::string& a1 = entityFirst ? a.entity : a.model;
            const std::string& b1 = entityFirst ? b.entity : b.model;
            if (LessNoCase(a1, b1))
            {
                return true;
            }
            if (LessNoCase(b1, a1))
            {
                return false;
            }
            return LessNoCase(entityFirst ? a.model : a.entity, entityFirst ? b.model : b.entity);
        });
    }
    const char* head1 = entityFirst ? "Entity" : "Model";
    const char* head2 = entityFirst ? "Model" : "Entity";
    size_t w1 = std::strlen(head1), w2 = std::strlen(head2);
    for (const LogEntry& e : rows)
    {
        w1 = std::max(w1, (entityFirst ? e.entity : e.model).size());
        w2 = std::max(w2, (entityFirst ? e.model : e.entity).size());
    }
    // The cap keeps a padded row inside the 512-byte buffer: two columns of 200 with the numbers
    // and the line end come to 429 characters.
    w1 = std::min<size_t>(w1, 200);
    w2 = std::min<size_t>(w2, 200);
    char line[512];
    std::snprintf(line, sizeof(line), "Rendered %d models, listing %d: \r\n", sLogCount, s32(rows.size()));
    sLogText = line;
    std::snprintf(line, sizeof(line), "%-*s %-*s  Vertices  Triangles  Cloned\r\n", s32(w1), head1, s32(w2), head2);
    sLogText += line;
    for (const LogEntry& e : rows)
    {
        // Each number is set one blank plus 9 or 10 characters wide, which lines it up under the
        // headings with their two leading blanks.
        std::snprintf(line, sizeof(line), "%-*s %-*s % *d % *d  %s\r\n", s32(w1),
                      (entityFirst ? e.entity : e.model).c_str(), s32(w2), (entityFirst ? e.model : e.entity).c_str(),
                      9, e.verts, 10, e.tris, e.cloned ? "YES" : "NO");
        sLogText += line;
    }
#ifdef X_DEBUG
    // Host files are a development facility.
    if (sLogToFile)
    {
        tag_xFile f;
        std::memset(&f, 0, sizeof(f));
        if (iFileOpen(sLogFile, IFILE_HOST_IO | IFILE_WRITE, &f) == 0)
        {
            const u32 n = iFileWrite(&f, sLogText.data(), u32(sLogText.size()));
            iFileClose(&f);
            // Only a complete write counts as done. A short write or a failed open goes on to the
            // console output below.
            if (n == sLogText.size())
            {
                return;
            }
        }
        DBprintf(DBML_ERR, "Render log: could not write %s, printing it instead\n", sLogFile);
    }
#endif
    // To the console, line by line: one print holds a limited line.
    size_t at = 0;
    while (at < sLogText.size())
    {
        size_t end = sLogText.find('\n', at);
        // The end lies just past the newline, or at the end of the text if there is none, so each
        // pass moves forward and the loop finishes.
        end = end == std::string::npos ? sLogText.size() : end + 1;
        DBprintf(DBML_USER, "%s", sLogText.substr(at, end - at).c_str());
        at = end;
    }
}

const char* xModelRenderLogText()
{
    // The pointer belongs to the log text and holds only until the next xModelRenderLogEnd
    // rebuilds it.
    return sLogText.c_str();
}
