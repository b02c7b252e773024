#ifndef XMODEL_H
#define XMODEL_H

// Model instances. So far only the entries the scene calls when it starts:
// the system start-up and the instance pools. Neither has anything to set
// up until model instances arrive.

#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct RpAtomic;
struct RpWorld;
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

void xModelInit();
// Adds a pool of `count` model instances with `numMatrices` bone matrices
// each.
void xModelPoolInit(u32 count, u32 numMatrices);

// Gives a model instance a light kit, blended in over `blendTime` seconds.
// No model instances exist yet.
void xModelSetLightKit(xModelInstance* model, xLightKit* kit, f32 blendTime);
// Releases the scene's model state. Nothing to release yet.
void xModel_SceneExit(RpWorld* world);
// Development log of the models drawn in one frame; off until the model
// renderer exists.
void xModelRenderLogBegin();
void xModelRenderLogEnd();
bool xModelRenderLogEnabled();

struct RpWorld;
// Once at start-up, and at every scene entry with the scene's world.
void xModelInitOnce();
void xModel_SceneEnter(RpWorld* world);

struct xSurface;
struct xMat4x3;
struct xBox;
// A model instance. So far the surface that collision reads to decide
// whether a contact can be stood on, the matrix array (root first, then
// the bones) through which entities are placed, the atomic, the flags and
// the bone count that the entity pipeline's animated collision reads; the
// rest arrives with the instances.
struct xAnimPlay;
struct xModelInstance
{
    xSurface* Surf;
    xMat4x3* Mat;
    RpAtomic* Data; // the 3-D kit's atomic, or null
    u16 Flags;      // XMODEL_FLAG_...
    u8 BoneCount;   // bones after the root in Mat
    u8 BoneIndex;   // bone of the parent instance this instance follows
    // The chain of a multi-part model (root first) and its animation player.
    xModelInstance* Next;
    xModelInstance* Parent;
    xAnimPlay* Anim;
    xModelPipe Pipe; // Flags 0x00800000 and 0x01000000 take the entity's surface; 0x0000FF00 stop shadow receiving
    f32 RedMultiplier;
    f32 GreenMultiplier;
    f32 BlueMultiplier;
    f32 Alpha;
    f32 Scale[3];
    xBox* combinedAnimBound; // grown by xModelEvalSingle, or null
    u32 modelID;
};

// Instance flags (`Flags`).
constexpr u16 XMODEL_FLAG_EVAL = 0x0001;
constexpr u16 XMODEL_FLAG_MULTI_ATOMIC = 0x0008; // further atomic of a multi-atomic model file
constexpr u16 XMODEL_FLAG_EXTRA_ATOMIC = 0x2000; // collision or model-info extra atomic
constexpr u16 XMODEL_FLAG_ANIM_COLL = 0x0800;
constexpr u16 XMODEL_FLAG_ANIM_COLL_VERTS = 0x1000;
constexpr u16 XMODEL_FLAG_HIGHLIGHT = 0x0200; // development highlight
constexpr u16 XMODEL_FLAG_NO_RENDER = 0x0400;

// A new instance of `atomic` for `object` with the given instance flags and
// parent bone, or null when no instance can be had. No model pool exists
// yet: the instance (one root matrix, set to the identity) comes from the
// active heap and lives until its heap level is popped. `boneRemap` is
// kept for the callers.
xModelInstance* xModelInstanceAlloc(RpAtomic* atomic, void* object, u16 flags, u8 boneIndex, xMat4x3* boneRemap);
// Links `child` (and its own chain) at the end of `parent`'s chain and makes
// `parent` its parent.
void xModelInstanceAttach(xModelInstance* child, xModelInstance* parent);
// True while the model-pool stress test runs (a null instance is then
// expected). The stress test does not exist yet.
bool xModelPoolStressTesting();

// Advances the instance's animation by dt. No animation players exist yet,
// so the matrices stay as they are.
void xModelUpdate(xModelInstance* model, f32 dt);
// Evaluates the chain's matrices from the animation and the frames. Without
// animation players the matrices already hold their final values.
void xModelEval(xModelInstance* model);
// Evaluates one instance and grows `box` (when given) by its animated
// bounds. Without animation data the matrices already hold their final
// values and there are no animated bounds to add.
void xModelEvalSingle(xModelInstance* model, xBox* box);
// Alpha (0..255) of the first material of the instance's geometry. Model
// geometry arrives with the renderer; until then every material is opaque.
u8 xModelFirstMaterialAlpha(const xModelInstance* model);
// Switches animated collision on in the model.
void xModelAnimCollStart(xModelInstance& model);
inline void xModelAnimCollStop(xModelInstance& model)
{
    model.Flags &= u16(~(XMODEL_FLAG_ANIM_COLL | XMODEL_FLAG_ANIM_COLL_VERTS));
}
// Whether the model's animated collision vertices are stale, and their
// refresh. No animation players exist yet, so the vertices never go stale.
bool xModelAnimCollDirty(const xModelInstance& model);
void xModelAnimCollRefresh(const xModelInstance& model);

// True when the model's geometry keeps no vertices in memory (no triangle
// list or no vertex positions).
bool xModelIsPreinstanced(const xModelInstance* inst);

// Puts the model's animated collision vertices in place of morph target 0's
// for a collision test, and puts the previous ones back. No animation
// player computes animated collision vertices yet, so the geometry's own
// vertices stay in place.
void xModelAnimCollApply(const xModelInstance& model);
void xModelAnimCollRestore(const xModelInstance& model);

#endif
