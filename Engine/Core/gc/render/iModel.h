#ifndef IMODEL_H
#define IMODEL_H

// Console part of models: reading model files into the 3-D kit's atomics
// and everything done to an atomic itself (bones, skinning, bounds, tags,
// temporary material changes).

#include "xTypes.h"
#include "xColor.h"
#include "xMath3.h"
#include "iModelMaterial.h"

struct RpAtomic;
struct RpHAnimHierarchy;
struct RwTexture;
struct RwRGBA;

constexpr s32 IANIM_MAX_BONES = 100;
constexpr s32 IMODEL_MAX_MATERIALS = 32;
constexpr s32 HANIMMATRIXSTACKHEIGHT = 32;
// Atomics of one model file taken into account.
constexpr s32 IMODEL_MAX_ATOMICS = 256;

// A point fixed to a vertex that follows the vertex's bones. `matidx` holds
// four 8-bit bone indices, lowest byte first; a weight of 0 ends the list.
struct xModelTag
{
    xVec3 v;
    u32 matidx;
    f32 wt[4];
};
static_assert(sizeof(xModelTag) == 32);

struct xModelTagWithNormal
{
    xModelTag tag;
    xVec3 normal;
};

// Asset id of the model being read, for reports.
extern u32 gModelReadAssetIDDebug;
// The atomics of the last model file read.
extern RpAtomic* gLastAtomicList[IMODEL_MAX_ATOMICS];
extern s32 gLastAtomicCount;

void iModelInit();
void iModelDeInit();
void iModelCacheAtomic(RpAtomic* model);

// Builds a model from asset bytes (a 3-D kit stream holding a clump);
// returns its first atomic, null when the stream holds no readable clump or
// the model's bones or bound and tag tables are unusable (reported).
RpAtomic* iModelFileNew(void* buffer, u32 size);
// Destroys a model built by iModelFileNew (its clump and atomics).
void iModelUnload(RpAtomic* model);
// The next atomic of a model made of several atomics, or null after the
// last one.
RpAtomic* iModelFile_RWMultiAtomic(RpAtomic* model);

// The animation hierarchy on the atomic's frame or, depth first, on a frame
// below it; null when none.
RpHAnimHierarchy* iModelGetHierarchy(RpAtomic* model);
// Bones of the model (its hierarchy's nodes), 0 without hierarchy.
s32 iModelNumBones(RpAtomic* model);

// Bone matrices in model space from one rotation and translation per node.
void iModelAnimMatrices(RpAtomic* model, xQuat* quats, const xVec3* trans, xMat4x3* out);
void iModelQuatToMat(xQuat* quat, const xVec3* trans, xMat4x3* out);

// Draws the atomic placed by mats[0], skinned by mats[1...].
void iModelRender(RpAtomic* model, xMat4x3* mats);
// Queues the posed atomic's triangle edges as coloured debug lines (at most
// 6000 vertices and 6666 triangles; a larger model is reported and not
// drawn).
void iModelDrawWire(RpAtomic* model, xMat4x3* mats, xColor_tag colour);

// World bound sphere of the atomic placed by `mat`, written to `sphere` or,
// when that is null, to the atomic's own world bound sphere.
xSphere* iModelWorldBoundSphere(RpAtomic* model, const xMat4x3* mat, xSphere* sphere);
void iModelSetWorldBoundFromBox(RpAtomic* model, const xBox* box);

u32 iModelVertCount(RpAtomic* model);
// Posed positions of `count` vertices from `first` (from the geometry when
// `source` is null, then clamped to the vertices there are); returns the
// number written.
u32 iModelVertEval(RpAtomic* model, u32 first, u32 count, const xMat4x3* mats, const xVec3* source, xVec3* dest);
// Software skinning: dest = mats[0] applied to the weighted sum of
// (skinToBone[b] x mats[b + 1]) applied to source, per vertex.
void SkinXform(xVec3* dest, const xVec3* source, const xMat4x3* mats, const xMat4x3* skinToBone, const f32* weights,
               const u32* indices, u32 count);

// Tags. An index outside the vertices (or stored tags) picks the one
// nearest to (x, y, z). Each returns the index used.
s32 iModelTagSetup(xModelTag* tag, RpAtomic* model, f32 x, f32 y, f32 z);
s32 iModelTagInternal(xModelTag* tag, RpAtomic* model, f32 x, f32 y, f32 z, s32 index);
s32 iModelTagUserData(xModelTag* tag, RpAtomic* model, f32 x, f32 y, f32 z, s32 index);
void iModelTagEval(RpAtomic* model, const xModelTag* tag, const xMat4x3* mats, xVec3* out);

// Temporary material changes: iModelMaterial.h.

// Per-bone bound spheres ("QMAB"), prepared at load; the animated world
// box of a pose, also grown into `combined` (when given).
void iModelAnimBoundPrepare(RpAtomic* model);
void iModelAnimBoundWorld(xBox* box, xBox* combined, RpAtomic* model, const xMat4x3* root, const xMat4x3* bones);

#endif
