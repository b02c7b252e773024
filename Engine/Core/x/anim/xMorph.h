#ifndef XMORPH_H
#define XMORPH_H

// Morph sequences: animation files whose model is drawn as a weighted sum
// of up to four compressed morph targets per time span. A sequence asset
// ('MPSQ', an animation asset) is bound once to its models and target
// files (`xMorphSeqSetup`) into a native record kept beside the asset; the
// asset's bytes are never written. `xMorphRender` blends the targets' 16-bit
// vertex data into the model's geometry right before drawing it, through a
// per-geometry cache that makes an unchanged pose free.

#include "xMath3.h"
#include "xTypes.h"

struct RpAtomic;

// The letters M, P, S, Q, the first in the least significant byte.
constexpr u32 xMorphSeqMagic = 0x5153504D;
constexpr u32 xMorphSeqFlagNames = 0x1;
constexpr u32 xMorphSeqFlagSetup = 0x80000000;

// Head of a sequence asset (host order after the package reader's swap);
// then TimeCount float times, TimeCount xMorphFrameAsset records,
// ModelCount {model id, target file id} pairs and, with the names flag,
// 2 * ModelCount zero-terminated names.
struct xMorphSeqFile
{
    u32 Magic;
    u32 Flags;
    u32 TimeCount;
    u32 ModelCount;
};
static_assert(sizeof(xMorphSeqFile) == 16);

struct xMorphFrameAsset
{
    u32 Model;     // index into the model table
    f32 RecipTime; // 1 / length of the span
    f32 Scale;     // position scale
    u16 Flags;
    u16 NumVerts;
    u32 Targets[4]; // target numbers in the model's target file, 0xFFFFFFFF for none
    s16 WeightStart[4];
    s16 WeightEnd[4];
};
static_assert(sizeof(xMorphFrameAsset) == 48);

// Head of a morph target file ('MPHT'); then NumTargets targets of
// xMorphTargetStride(NumVerts, Flags) s16 values each.
struct xMorphTargetFile
{
    u32 Magic;
    u16 NumTargets;
    u16 NumVerts;
    u32 Flags; // bit 0: normals present
    f32 Scale;
    xVec3 Center;
    f32 Radius;
};
static_assert(sizeof(xMorphTargetFile) == 32);
constexpr u32 xMorphTargetNormals = 0x1;

// s16 values of one target: the positions padded to a multiple of 8,
// doubled when normals follow them.
inline u32 xMorphTargetStride(u32 numVerts, u32 flags)
{
    const u32 s = (3 * numVerts + 7) & ~7u;
    return (flags & xMorphTargetNormals) ? 2 * s : s;
}

// A frame once bound: the model drawn, its targets' data and the span's
// weights.
struct xMorphFrame
{
    RpAtomic* Model;
    f32 RecipTime;
    f32 Scale; // position scale times the target file's scale
    u16 Flags; // the target file's flags
    u16 NumVerts;
    const s16* Targets[4];
    s16 WeightStart[4];
    s16 WeightEnd[4];
};

// The native record of a bound sequence.
struct xMorphSeq
{
    const void* Asset;
    u32 TimeCount;
    const f32* Times; // copied from the asset
    xMorphFrame* Frames;
};

// Looks up an asset by id (`name` is the entry's name when the sequence
// carries names, else null): the asset when it is of package type `type`
// ('MODL' for models, 'MPHT' for morph target files), with its size in
// bytes; null otherwise.
typedef void* (*xMorphSeqLookup)(u32 id, const char* name, u32 type, u32* size);
// The lookup over the loaded packages.
void* xMorphSeqFindAsset(u32 id, const char* name, u32 type, u32* size);

// Checks the asset of `size` bytes (host order) and binds it to its models
// and target files (each checked against its size and the model's vertex
// count); a second call for the same asset changes nothing. Returns data;
// a refused asset is reported and stays unbound (it then draws nothing).
void* xMorphSeqSetup(void* data, u32 size, xMorphSeqLookup lookup);
// The bound record of a sequence asset, or null.
xMorphSeq* xMorphSeqGet(const void* data);
// Forgets the record of an asset, or every record (scene exit, tests).
void xMorphSeqForget(const void* data);
void xMorphSeqForgetAll();
// The last time of the sequence.
f32 xMorphSeqDuration(void* data);
// Draws the sequence's model at `time` (already mapped to the raw time).
void xMorphRender(void* data, xMat4x3* matrix, f32 time);

#endif
