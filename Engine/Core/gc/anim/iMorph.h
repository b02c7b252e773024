#ifndef IMORPH_H
#define IMORPH_H

// The console layer of morph sequences: blending up to four compressed
// morph targets (16-bit positions, and normals stored * 16384) into a
// geometry's vertices, with a per-geometry render cache ("MORPHSTATE"
// user data) that makes an unchanged pose free.

#include "xMath3.h"
#include "xTypes.h"

struct RpAtomic;

// Render cache key: the kept targets, their weights and the scale of the
// last morph written to the cache.
struct iMorphCacheKey
{
    u32 Count;
    f32 Scale;
    s16 Weights[4];
    const s16* Targets[4];
};
// Bytes before the cached positions: the key, rounded up to 16.
constexpr u32 iMorphCacheHeader = (sizeof(iMorphCacheKey) + 15u) & ~15u;
constexpr const char* iMorphCacheName = "MORPHSTATE";

// out[i] = scale * data[i].
void FastS16unpack(f32* out, const s16* data, u32 count, f32 scale);
// out[i] = scale * (w0 * d0[i] + w1 * d1[i]).
void FastS16weight2(f32* out, const s16* const* data, const s16* weights, u32 count, f32 scale);
// The same over four sources.
void FastS16weight4(f32* out, const s16* const* data, const s16* weights, u32 count, f32 scale);

// Gives the atomic's geometry a render cache when it has no user data yet.
void iMorphOptimize(RpAtomic* atomic, bool normals);

// Blends the targets (null for none) by their weights into positions (and
// normals when asked and the geometry has them), `vertexCount` vertices.
// Returns false when no target with a non-zero weight remains. The
// targets must each hold the target layout for `vertexCount` vertices.
bool iMorphCompute(const s16* const* targets, const s16* weights, u32 vertexCount, bool normals, f32 scale,
                   xVec3* positions, xVec3* normalsOut);

// Morphs the atomic's geometry (through its render cache when it has one,
// else temporary memory) and draws it with `matrix`; the geometry's own
// vertices are put back afterwards.
void iMorphRender(RpAtomic* atomic, xMat4x3* matrix, const s16* const* targets, const s16* weights, bool normals,
                  f32 scale);

#endif
