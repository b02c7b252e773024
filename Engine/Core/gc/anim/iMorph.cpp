/*
 * Blends up to four compressed 16-bit morph targets into one vertex array and draws the atomic
 * with it. iMorphRender points morph target 0 at a buffer, fills it through iMorphCompute when the
 * pose has changed, draws, then puts the geometry's own pointers back. The buffer is the
 * geometry's user data, made beforehand by iMorphOptimize, or else temporary memory with the same
 * layout: key header, positions, normals. iMorphCompute drops targets without weight and hands the
 * rest to the FastS16 kernel that fits their number.
 */
#include "iMorph.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "RpUserData.h"
#include "iMemMgr.h"
#include "iModel.h"
#include "xDebug.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// s16 values of a target's positions, padded to a multiple of 8; the
// normals follow them.
u32 PositionStride(u32 vertexCount)
{
    // Five vertices have 15 values, so their normals start at value 16. iMorphCompute adds this
    // offset to each target pointer, so the stored data must be padded the same way.
    return (3u * vertexCount + 7u) / 8u * 8u;
}

u32 Align16(u32 n)
{
    return (n + 15u) & ~15u;
}

// Bytes a render cache needs for `vertexCount` vertices.
u32 CacheBytes(u32 vertexCount, bool normals)
{
    // For five vertices the positions take 60 bytes, rounded up to 64 before the normals begin.
    // iMorphRender places the normals with the same sum, so the two must change together.
    const u32 pos = Align16(12u * vertexCount);
    return iMorphCacheHeader + pos + (normals ? 12u * vertexCount : 0u);
}

// The geometry's render cache when it has one big enough, else null.
u8* Cache(RpGeometry* g, bool normals)
{
    const RwInt32 idx = RpGeometryFindUserDataArray(g, iMorphCacheName);
    RpUserDataArray* a = idx >= 0 ? RpGeometryGetUserDataArray(g, idx) : nullptr;
    // A negative count would become a huge size in the cast below and pass the size test.
    if (a == nullptr || a->data == nullptr || a->numElements < 0)
    {
        return nullptr;
    }
    // A cache read with a model file may be of any size: use it only when
    // the morph fits.
    const u64 have = u64(a->numElements) * 4u;
    if (have < CacheBytes(u32(g->numVertices), normals))
    {
        return nullptr;
    }
    return static_cast<u8*>(a->data);
}
} // namespace

// Eight values at a time: with SSE2 the 16-bit values are widened and
// converted four at a time and the products taken in the same order as the
// plain loop, so both give the same bits; the rest goes one by one.
#if defined(__SSE2__)
struct Eight
{
    __m128 lo;
    __m128 hi;
};

inline Eight Load8(const s16* p)
{
    // Pairing each value with itself puts it in the upper half of a 32-bit lane, and the
    // arithmetic shift brings it down with its sign: -2 (FFFE) becomes FFFEFFFE, then -2 again.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16)),
            _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16))};
}

inline void Store8(f32* out, __m128 lo, __m128 hi)
{
    _mm_storeu_ps(out, lo);
    _mm_storeu_ps(out + 4, hi);
}
#endif

void FastS16unpack(f32* out, const s16* data, u32 count, f32 scale)
{
    u32 i = 0;
#if defined(__SSE2__)
    const __m128 s = _mm_set1_ps(scale);
    // With a count of 15, one pass takes values 0 to 7 and the plain loop the other seven, so
    // nothing past the count is read or written.
    for (; i + 8 <= count; i += 8)
    {
        const Eight d = Load8(data + i);
        Store8(out + i, _mm_mul_ps(s, d.lo), _mm_mul_ps(s, d.hi));
    }
#endif
    for (; i < count; i++)
    {
        out[i] = scale * f32(data[i]);
    }
}

void FastS16weight2(f32* out, const s16* const* data, const s16* weights, u32 count, f32 scale)
{
    const s16* d0 = data[0];
    const s16* d1 = data[1];
    const f32 w0 = weights[0];
    const f32 w1 = weights[1];
    u32 i = 0;
#if defined(__SSE2__)
    const __m128 s = _mm_set1_ps(scale);
    const __m128 v0 = _mm_set1_ps(w0);
    const __m128 v1 = _mm_set1_ps(w1);
    for (; i + 8 <= count; i += 8)
    {
        const Eight a = Load8(d0 + i);
        const Eight b = Load8(d1 + i);
        Store8(out + i, _mm_mul_ps(s, _mm_add_ps(_mm_mul_ps(v0, a.lo), _mm_mul_ps(v1, b.lo))),
               _mm_mul_ps(s, _mm_add_ps(_mm_mul_ps(v0, a.hi), _mm_mul_ps(v1, b.hi))));
    }
#endif
    for (; i < count; i++)
    {
        out[i] = scale * (w0 * f32(d0[i]) + w1 * f32(d1[i]));
    }
}

void FastS16weight4(f32* out, const s16* const* data, const s16* weights, u32 count, f32 scale)
{
    const s16* d0 = data[0];
    const s16* d1 = data[1];
    const s16* d2 = data[2];
    const s16* d3 = data[3];
    const f32 w0 = weights[0];
    const f32 w1 = weights[1];
    const f32 w2 = weights[2];
    const f32 w3 = weights[3];
    u32 i = 0;
#if defined(__SSE2__)
    const __m128 s = _mm_set1_ps(scale);
    const __m128 v0 = _mm_set1_ps(w0);
    const __m128 v1 = _mm_set1_ps(w1);
    const __m128 v2 = _mm_set1_ps(w2);
    const __m128 v3 = _mm_set1_ps(w3);
    for (; i + 8 <= count; i += 8)
    {
        const Eight a = Load8(d0 + i);
        const Eight b = Load8(d1 + i);
        const Eight c = Load8(d2 + i);
        const Eight d = Load8(d3 + i);
        // The sums run left to right as in the plain loop. Float addition depends on its order, so
        // regrouping them could round the last few values differently from the rest.
        const __m128 lo =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(v0, a.lo), _mm_mul_ps(v1, b.lo)), _mm_mul_ps(v2, c.lo)),
                       _mm_mul_ps(v3, d.lo));
        const __m128 hi =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(v0, a.hi), _mm_mul_ps(v1, b.hi)), _mm_mul_ps(v2, c.hi)),
                       _mm_mul_ps(v3, d.hi));
        Store8(out + i, _mm_mul_ps(s, lo), _mm_mul_ps(s, hi));
    }
#endif
    for (; i < count; i++)
    {
        out[i] = scale * (w0 * f32(d0[i]) + w1 * f32(d1[i]) + w2 * f32(d2[i]) + w3 * f32(d3[i]));
    }
}

void iMorphOptimize(RpAtomic* atomic, bool normals)
{
    RpGeometry* g = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    // A geometry with any user data is left alone, so a second call does nothing and the new array
    // gets index 0, which the assertion checks.
    if (g == nullptr || RpGeometryGetUserDataArrayCount(g) != 0)
    {
        return;
    }
    const RwInt32 n = RwInt32((normals ? 2 : 1) * 12 * g->numVertices + 56);
    const RwInt32 usridx = RpGeometryAddUserDataArray(g, iMorphCacheName, rpINTUSERDATA, n);
    xASSERTMSG(usridx == 0, "usridx == 0");
    RpUserDataArray* a = usridx >= 0 ? RpGeometryGetUserDataArray(g, usridx) : nullptr;
    if (a && a->data)
    {
        // A zeroed key has Count 0. iMorphRender returns before it compares such a key, so the
        // first draw finds a mismatch and computes.
        std::memset(a->data, 0, iMorphCacheHeader);
    }
}

bool iMorphCompute(const s16* const* targets, const s16* weights, u32 vertexCount, bool normals, f32 scale,
                   xVec3* positions, xVec3* normalsOut)
{
    const s16* src[4] = {};
    s16 w[4] = {};
    u32 n = 0;
    f32 total = 0.0f;
    for (u32 k = 0; k < 4; k++)
    {
        // Kept targets are packed to the front: weights {0, 300, 0, 700} give n = 2, w = {300,
        // 700, 0, 0} and a total of 1000.
        if (targets[k] != nullptr && weights[k] != 0)
        {
            src[n] = targets[k];
            w[n] = weights[k];
            total += weights[k];
            n++;
        }
    }
    if (n == 0)
    {
        return false;
    }
    const u32 count = 3u * vertexCount;
    f32* out = &positions->x;
    auto blend = [&](const s16* const* data, f32* dst, f32 s) {
        if (n == 1)
        {
            FastS16unpack(dst, data[0], count, s * total);
        }
        else if (n == 2)
        {
            FastS16weight2(dst, data, w, count, s);
        }
        else
        {
            // Three sources go through the four-way kernel. The spare slot repeats source 0 with
            // weight 0, because the kernel reads through all four pointers.
            const s16* four[4] = {data[0], data[1], data[2], n == 4 ? data[3] : data[0]};
            const s16 fourW[4] = {w[0], w[1], w[2], n == 4 ? w[3] : s16(0)};
            FastS16weight4(dst, four, fourW, count, s);
        }
    };
    // Positions are not divided by the weight total, so the scale must allow for the size of the
    // weights: values 100 and 200 weighted 1024 and 3072 with a scale of 1/4096 give 175.
    blend(src, out, scale);
    if (normals && normalsOut != nullptr)
    {
        // Weights such as 5 and -5 are both kept yet total 0; the normals are then scaled by 0
        // instead of dividing by it. A lone target of weight 256 with a stored 16384 gives 1.0.
        const u32 offset = PositionStride(vertexCount);
        const s16* nsrc[4] = {};
        for (u32 k = 0; k < n; k++)
        {
            nsrc[k] = src[k] + offset;
        }
        // Weighted mean of the stored normals (each * 16384).
        blend(nsrc, &normalsOut->x, total != 0.0f ? 1.0f / (16384.0f * total) : 0.0f);
    }
    return true;
}

void iMorphRender(RpAtomic* atomic, xMat4x3* matrix, const s16* const* targets, const s16* weights, bool normals,
                  f32 scale)
{
    RpGeometry* g = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    RpMorphTarget* mt = g ? RpGeometryGetMorphTarget(g, 0) : nullptr;
    if (mt == nullptr || mt->verts == nullptr)
    {
        return;
    }
    const bool doNormals = normals && (g->flags & rpGEOMETRYNORMALS) && mt->normals != nullptr;
    const u32 v = u32(g->numVertices);

    // Unused slots stay zero so that the byte comparison below sees equal poses as equal. The key
    // holds the targets' addresses, not their contents, so data rewritten in place counts as the
    // same pose.
    iMorphCacheKey key{};
    for (u32 k = 0; k < 4; k++)
    {
        if (targets[k] != nullptr && weights[k] != 0)
        {
            key.Weights[key.Count] = weights[k];
            key.Targets[key.Count] = targets[k];
            key.Count++;
        }
    }
    if (key.Count == 0)
    {
        xFAIL("morph frame has no target with a weight");
        iModelRender(atomic, matrix);
        return;
    }
    key.Scale = scale;

    RwV3d* savedVerts = mt->verts;
    RwV3d* savedNormals = mt->normals;
    const RwSphere savedSphere = mt->boundingSphere;

    u8* cache = Cache(g, doNormals);
    void* temp = nullptr;
    u8* buffers = nullptr;
    bool compute = true;
    if (cache != nullptr)
    {
        buffers = cache + iMorphCacheHeader;
        iMorphCacheKey old;
        std::memcpy(&old, cache, sizeof(old));
        compute = std::memcmp(&old, &key, sizeof(key)) != 0;
        if (compute)
        {
            std::memcpy(cache, &key, sizeof(key));
        }
    }
    else
    {
        temp = iMemPushTemp(CacheBytes(v, doNormals));
        if (temp == nullptr)
        {
            xFAIL("no temporary memory to morph %u vertices", v);
            iModelRender(atomic, matrix);
            return;
        }
        buffers = static_cast<u8*>(temp) + iMorphCacheHeader;
    }
    RwV3d* pos = reinterpret_cast<RwV3d*>(buffers);
    RwV3d* nrm = doNormals ? reinterpret_cast<RwV3d*>(buffers + Align16(12u * v)) : nullptr;
    mt->verts = pos;
    if (doNormals)
    {
        mt->normals = nrm;
    }
    if (compute)
    {
        // The lock flags tell RenderWare which arrays change. A cache hit skips this block, since
        // the buffer still holds the pose.
        RpGeometryLock(g, rpGEOMETRYLOCKVERTICES | (doNormals ? rpGEOMETRYLOCKNORMALS : 0));
        iMorphCompute(targets, weights, v, doNormals, scale, reinterpret_cast<xVec3*>(pos),
                      reinterpret_cast<xVec3*>(nrm));
        RpGeometryUnlock(g);
    }
    iModelRender(atomic, matrix);
    // The pointers go back before the temporary memory is popped, so the morph target is not left
    // pointing at released memory.
    mt->verts = savedVerts;
    mt->normals = savedNormals;
    mt->boundingSphere = savedSphere;
    if (temp != nullptr)
    {
        iMemPopTemp(temp);
    }
}
