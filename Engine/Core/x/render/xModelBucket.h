#ifndef XMODELBUCKET_H
#define XMODELBUCKET_H

// Model buckets: during a frame visible model instances are not drawn at
// once; each goes to the bucket of its atomic and pipe (opaque) or to one
// flat list of transparent draws. The scene render then draws the opaque
// buckets grouped by atomic and pipe and the transparent draws back to
// front, layer by layer. The bucket table is built when a scene starts:
// count, allocate, insert (in the same order), then sort.

#include "xMath3.h"
#include "xModel.h"
#include "xTypes.h"

struct RpAtomic;

// One atomic of one model file with its pipe; during a frame the opaque
// instances that use it are queued on it (most recent first).
struct xModelBucket
{
    RpAtomic* Data;
    RpAtomic* OriginalData;
    s32 List;    // first queued instance (index into the frame's queue), -1 for none
    s32 BackRef; // the atomic's near/far pair while the table is built
    u32 ClipFlags;
    xModelPipe Pipe;
};

// One transparent draw.
struct xModelAlphaBucket
{
    RpAtomic* Data;
    xModelInstance* MInst;
    f32 AlphaFade;
    f32 SortValue; // view depth plus the instance's sort bias / 32
    u32 Layer;
};

// Non-zero while instances go to the buckets instead of being drawn.
extern s32 xModelBucketEnabled;
extern s32 xModelAlphaBucketEnabled;

void xModelBucket_InitBadSetModelsCheck();

void xModelBucket_PreCountReset();
void xModelBucket_PreCountBucket(RpAtomic* atomic, xModelPipe& pipe, u32 subObjects);
void xModelBucket_PreCountAlloc(s32 alphaCount);
void xModelBucket_InsertBucket(RpAtomic* atomic, xModelPipe& pipe, u32 subObjects);
void xModelBucket_Init();
void xModelBucket_Deinit();

u32 xModelBucket_HackPipeFlags(RpAtomic* atomic, u32 flags, u32 assetID);

// The atomic's pair of buckets (far, near), or null.
xModelBucket** xModelBucket_GetBuckets(RpAtomic* atomic);

void xModelBucket_Begin();
void xModelBucket_Add(xModelInstance* minst, s32 flag = 0);
void xModelBucket_AddAlphaFade(xModelInstance* minst, f32 fade, s32 flag = 0);

bool xModelBucket_RenderAny(s32 layer);
void xModelBucket_RenderAlphaLayer(s32 layer);
void xModelBucket_RenderOpaqueBegin();
void xModelBucket_RenderOpaque(s32 maxLayer);
void xModelBucket_RenderAlphaBegin();
void xModelBucket_RenderAlphaEnd();

void xModelBucket_SetBlendAndZModes(u32 pipeFlags);
void xModelBucket_ResetBlendAndZModes(u32 pipeFlags);

void xModelBucket_DoGCAsserts();

namespace xmodelbucket_internal
{
// How one instance is queued: its fade distances and sort bias, a fade
// that replaces the distance fade when 0 or more (the fade-end test still
// applies), and the view it is seen from.
struct AddParams
{
    f32 fadeStart;
    f32 fadeEnd;
    f32 sortBias;
    f32 explicitFade;
    xVec3 viewPos;
    xVec3 viewAt;
};
void Add(xModelInstance* minst, const AddParams& params);
// Transparent draws queued this frame, and the capacity of the frame's
// opaque queue.
u32 AlphaCount();
constexpr u32 kOpaqueQueueMax = 2048;
} // namespace xmodelbucket_internal

#endif
