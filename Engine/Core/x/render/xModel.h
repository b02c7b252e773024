#ifndef XMODEL_H
#define XMODEL_H

// Model instances: one atomic placed by an array of matrices (the root,
// then the bones), taken from pools the scene makes at start, chained into
// hierarchies, evaluated, culled and drawn.

#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct RpAtomic;
struct RpWorld;
struct RwCamera;
struct xLightKit;
struct xModelInstance;

// Render pipe of a model's sub-objects: the low three bits of `Flags` name
// the pipeline (4 the clone pipeline, 2 the clip pipeline).
struct xModelPipe
{
    u32 Flags;
    u8 Layer; // zLayerType
    u8 AlphaDiscard;
    u16 PipePad;
};
static_assert(std::is_standard_layout_v<xModelPipe> && sizeof(xModelPipe) == 8);

// One entry of a pipe table asset ('PIPT'): a 32-bit entry count, then the
// entries.
struct xModelPipeTable
{
    u32 ModelHashID;   // the model's asset id, or a name hash that gives it when continued with ".dff"
    u32 SubObjectBits; // bit k: the model's k-th atomic
    xModelPipe Pipe;
};
static_assert(std::is_standard_layout_v<xModelPipeTable> && sizeof(xModelPipeTable) == 16);
static_assert(offsetof(xModelPipeTable, SubObjectBits) == 4 && offsetof(xModelPipeTable, Pipe) == 8);

// The pipe chosen for one atomic of a scene model.
struct xModelPipeLookup
{
    RpAtomic* model;
    xModelPipe Pipe;
};

constexpr s32 MAX_PIPE_TABLES = 16;
// The scene's pipe tables (set by the scene init).
extern s32 xModelPipeNumTables;
extern s32 xModelPipeCount[MAX_PIPE_TABLES];
extern xModelPipeTable* xModelPipeData[MAX_PIPE_TABLES];
// Per-atomic pipes of the scene's models.
extern s32 xModelLookupCount;
extern xModelPipeLookup* xModelLookupList;
// The pipe of sub-objects no table names.
extern xModelPipe modelDefaultPipe;
// Non-zero while model instances come from the scene's static memory.
extern u32 xModelInstStaticAlloc;

struct RpWorld;
struct xSurface;
struct xMat4x3;
struct xBox;
struct xVec3;
struct xSphere;
struct xAnimPlay;
struct xModelBucket;
struct xLight;
struct xEnt;
struct xModelPool;

// A model instance.
struct xModelInstance
{
    xModelInstance* Next;   // next instance of the chain (root first)
    xModelInstance* Parent; // whose matrices this one follows; null for a root
    xModelPool* Pool;       // null when allocated outside the pools
    xAnimPlay* Anim;
    RpAtomic* Data;
    xModelPipe Pipe;
    u8 InFrustum;
    u8 TrueClip;
    s8 sortBias;
    f32 RedMultiplier;
    f32 GreenMultiplier;
    f32 BlueMultiplier;
    f32 Alpha;
    f32 FadeStart;
    f32 FadeEnd;
    xSurface* Surf;
    xModelBucket** Bucket;
    xModelInstance* BucketNext;
    xLightKit* LightKit;
    xLightKit* LightKitBlend;
    f32 BlendDuration;
    f32 BlendTimeRemaining;
    void* Object;
    u16 Flags;                     // ModelInstance_...
    u8 BoneCount;                  // bones after the root in Mat
    u8 BoneIndex;                  // ModelInstance_AttachBone: parent bone, 1-based (0: its root)
    u8* BoneRemap;                 // ModelInstance_RemapBones: parent bone (0-based) of each own bone
    xMat4x3* Mat;                  // root, then the bones, then the child transform
    f32 Scale[3];                  // x = 0: no scale
    xBox* combinedAnimBound;       // on a root, the chain's animated bound (upper x -1e38: empty); points at ownBound
    u32 modelID;                   // cFreeID while free in its pool
    u32 shadowID;                  // blob texture id; 0xDEADBEEF until the blob cache resolves it
    struct RwRaster* shadowRaster; // the resolved blob texture (null until then)
    struct
    {
        xVec3* verts;
    } anim_coll;
    xLight* lights[4];
    f32 lightsDistance[4];
    xBox animBound; // world box of the animated bones
    xBox ownBound;  // storage of combinedAnimBound
};

// Instance flags (`Flags`).
constexpr u16 ModelInstance_Render = 0x0001;
constexpr u16 ModelInstance_Eval = 0x0002;
constexpr u16 ModelInstance_AnimUpdate = 0x0004;
constexpr u16 ModelInstance_CopyParentBones = 0x0008;
constexpr u16 ModelInstance_RemapBones = 0x0010;
constexpr u16 ModelInstance_AttachBone = 0x0020;
constexpr u16 ModelInstance_ChildTransform = 0x0040;
constexpr u16 ModelInstance_Morph = 0x0080;
constexpr u16 ModelInstance_ChooseTransition = 0x0100;
constexpr u16 ModelInstance_Wireframe = 0x0200;
constexpr u16 ModelInstance_Hide = 0x0400;
constexpr u16 ModelInstance_AnimColl = 0x0800;
constexpr u16 ModelInstance_AnimCollValid = 0x1000;
constexpr u16 ModelInstance_ShareParentMatrices = 0x2000;
// The names the entity code uses for some of them.
constexpr u16 XMODEL_FLAG_EVAL = ModelInstance_Eval;
constexpr u16 XMODEL_FLAG_MULTI_ATOMIC = ModelInstance_CopyParentBones; // further atomic of a multi-atomic model file
constexpr u16 XMODEL_FLAG_EXTRA_ATOMIC = ModelInstance_ShareParentMatrices; // collision or model-info extra atomic
constexpr u16 XMODEL_FLAG_ANIM_COLL = ModelInstance_AnimColl;
constexpr u16 XMODEL_FLAG_ANIM_COLL_VERTS = ModelInstance_AnimCollValid;
constexpr u16 XMODEL_FLAG_HIGHLIGHT = ModelInstance_Wireframe; // development highlight
constexpr u16 XMODEL_FLAG_NO_RENDER = ModelInstance_Hide;

constexpr u32 cFreeID = 0xFFFFFFFF;
constexpr u32 XMODEL_MAX_POOL_MATRICES = 100;

// One pool of equal instances.
struct xModelPool
{
    xModelPool* Next;
    u32 NumMatrices;
    xModelInstance* List; // first free instance, linked through Next
};

// Largest first.
extern xModelPool* sxModelPoolList;
// Non-zero while model instances hand their instances to the buckets.
extern s32 xModelBucketEnabled;
// Non-zero: instances with bones are culled by their animated box.
extern s32 BoxEnable;
extern RwCamera* subcamera;

void xModelInitOnce();
void xModelInit();
// Adds a pool of `count` model instances with `numMatrices` matrices each.
void xModelPoolInit(u32 count, u32 numMatrices);
void xModel_SceneEnter(RpWorld* world);
void xModel_SceneExit(RpWorld* world);
RwCamera* CameraCreate(s32 width, s32 height, s32 zbuffer);
void CameraDestroy(RwCamera* camera);

// A new instance of `data` for `object`, or null (pools exhausted).
xModelInstance* xModelInstanceAlloc(RpAtomic* data, void* object, u16 flags, u8 boneIndex, u8* boneRemap);
// The same, re-initialising `reuse` in place when given.
xModelInstance* xModelInstanceAllocReuse(RpAtomic* data, void* object, u16 flags, u8 boneIndex, u8* boneRemap,
                                         xModelInstance* reuse);
// Returns the instance and every instance attached below it.
void xModelInstanceFreeDebug(xModelInstance* inst, bool freeAnim, const char* file, s32 line, const char* function);
#define xModelInstanceFree(inst) xModelInstanceFreeDebug((inst), true, __FILE__, __LINE__, __func__)
// Appends `child` at the end of `parent`'s chain and makes `parent` its
// parent.
void xModelInstanceAttach(xModelInstance* child, xModelInstance* parent);

void xModelUpdate(xModelInstance* model, f32 dt);
void xModelEval(xModelInstance* model);
void xModelEvalSingle(xModelInstance* model, xBox* combinedBound);

// Alpha (0..255) of the first material of the instance's geometry.
u8 xModelFirstMaterialAlpha(const xModelInstance* model);
void xModelMaterialMul(xModelInstance* model, f32 r, f32 g, f32 b);
void xModelSetMaterialAlpha(xModelInstance* model, u8 alpha);
void xModelResetMaterial(xModelInstance* model);
// Gives the chain a light kit, blended in over `blendTime` seconds.
void xModelSetLightKit(xModelInstance* model, xLightKit* kit, f32 blendTime);

xMat4x3* xModelGetFrame(xModelInstance* model);
void xModelSetFrame(xModelInstance* model, const xMat4x3* mat);
void xModelGetBoneLocationScaled(xVec3& out, const xModelInstance& model, u32 index);
xSphere* xModelGetLocalSBound(xModelInstance* model);

// Pipes.
xModelPipe xModelGetPipe(RpAtomic* atomic);
u32 xModelGetPipe(u32 modelID, s32 subObject, xModelPipe** pipe);
// The model of that id (or of id + ".dff", or the first model of id +
// ".minf"); `resolvedId` gets the id found, or `id`.
RpAtomic* xModelFindAtomic(u32 id, u32* resolvedId);
u32 xModelGetNumAtomics(RpAtomic* atomic);
// True when the model's geometry keeps no vertices in memory.
bool xModelIsPreinstanced(const xModelInstance* inst);

// Animated-vertex collision.
void xModelAnimCollStart(xModelInstance& model);
inline void xModelAnimCollStop(xModelInstance& model)
{
    model.Flags &= u16(~(ModelInstance_AnimColl | ModelInstance_AnimCollValid));
}
bool xModelAnimCollDirty(const xModelInstance& model);
void xModelAnimCollRefresh(const xModelInstance& model);
// Points morph target 0 at the posed vertices for one collision query, and
// back.
void xModelAnimCollApply(const xModelInstance& model);
void xModelAnimCollRestore(const xModelInstance& model);

// Pool stress test switch.
enum eModelPoolStressor
{
    eModelPoolStressor_Master,
    eModelPoolStressor_Destructible,
    eModelPoolStressor_MainLoop,
    eModelPoolStressor_SwitchScenes,
    eModelPoolStressor_SceneReset,
    eModelPoolStressor_Menu,
    eModelPoolStressor_NPCProjectileInit,
    eModelPoolStressor_NumStressors
};
extern u32 xModelPoolStressDisable;
void xModelPoolStressTestEnable(eModelPoolStressor stressor);
void xModelPoolStressTestDisable(eModelPoolStressor stressor);
// True while the model-pool stress test runs (a null instance is then
// expected).
bool xModelPoolStressTesting();

// Development.
void xModelDebugPrintPoolUsage();
void xModelRenderLogSetup();
void xModelRenderLogBegin();
void xModelRenderLogEnd();
void xModelRenderLogAdd(RpAtomic* atomic, bool cloned);
void xModelRenderLogSetEntity(void* ent);
bool xModelRenderLogEnabled();
// The log's order (its "Sort By" tweak) and whether it goes to RENDERLOG.TXT on the host (its "Write Log To" tweak).
enum
{
    RL_SORT_NONE,
    RL_SORT_MODEL,
    RL_SORT_ENTITY
};
void xModelRenderLogSetSort(s32 sort);
void xModelRenderLogSetWriteToFile(bool toFile);
// The log's text as last written by xModelRenderLogEnd.
const char* xModelRenderLogText();

#endif
