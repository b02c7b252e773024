// Triangle set-up: culling, clipping against the guard band, the
// fixed-point edges and bounds of a recorded triangle, and where it is
// first drawn its attribute planes, texture filters and row loop.

// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXRasterInternal.h"
#include "GXSpanLanes.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace gxraster
{
namespace
{
// Level(s) of a mipmapped texture for a level of detail above 0.
void ChooseLevels(const GXMipChain& ch, f64 lod, u32 si, TriSamplers& ts)
{
    const f64 top = f64(ch.numLevels - 1);
    f64 hi = ch.maxLod < top ? f64(ch.maxLod) : top;
    hi = hi > 0.0 ? hi : 0.0;
    const f64 lo = ch.minLod > 0.0f ? f64(ch.minLod) : 0.0;
    const f64 l = lod < lo ? lo : (lod > hi ? hi : lod);
    if (ch.mipFilter == 1)
    {
        ts.lv[si] = &ch.level[u32(l + 0.5)];
        return;
    }
    const u32 i = u32(l);
    ts.lv[si] = &ch.level[i];
    const s32 w = s32((l - f64(i)) * 256.0 + 0.5);
    if (w > 0 && i + 1 < ch.numLevels)
    {
        ts.lv2[si] = &ch.level[i + 1];
        ts.mip[si] = w;
    }
}

void ChooseFilters(const Pipe& p, const f32* const v[3], f64 area, TriSamplers& ts)
{
    MagFilters(p, ts);
    for (u32 i = 0; i < p.tev.numStages; i++)
    {
        const GXTevCompiledStage& st = p.tev.stage[i];
        if (st.sampler < 0 || st.texCoord == 0xFF)
        {
            continue;
        }
        const GXMipChain& ch = p.chain[st.sampler];
        const GXSampler& smp = ch.level[0];
        const u32 tc = st.texCoord;
        const f64 x1 = v[1][0] - v[0][0], y1 = v[1][1] - v[0][1];
        const f64 x2 = v[2][0] - v[0][0], y2 = v[2][1] - v[0][1];
        const u32 at = 4 + p.texOffset + tc * 2; // the coordinates in a recorded corner
        f64 g[2][2];                             // d(s, t)/dx, d(s, t)/dy in texels
        for (int k = 0; k < 2; k++)
        {
            const f64 a1 = v[1][at + k] - v[0][at + k];
            const f64 a2 = v[2][at + k] - v[0][at + k];
            const f64 size = k == 0 ? smp.width : smp.height;
            g[k][0] = (a1 * y2 - a2 * y1) / area * size;
            g[k][1] = (a2 * x1 - a1 * x2) / area * size;
        }
        const f64 rx = g[0][0] * g[0][0] + g[1][0] * g[1][0];
        const f64 ry = g[0][1] * g[0][1] + g[1][1] * g[1][1];
        const f64 rho2 = rx > ry ? rx : ry;
        ts.lv[st.sampler] = &ch.level[0];
        ts.lv2[st.sampler] = nullptr;
        // Without mipmaps or a bias only the sign of the level of detail
        // counts: 0.5 log2(rho2) is above 0 just where rho2 is above 1 (log2
        // is 0 at 1 and rises through it; a NaN is neither), so the
        // logarithm is left out.
        const f64 lod = ch.mipFilter == 0 && p.lodBias[st.sampler] == 0.0f
                            ? (rho2 > 1.0 ? 1.0 : 0.0)
                            : (rho2 > 0.0 ? 0.5 * std::log2(rho2) : -100.0) + p.lodBias[st.sampler];
        ts.fn[st.sampler] = lod > 0.0 ? smp.sampleMin : smp.sampleMag;
        ts.span[st.sampler] = lod > 0.0 ? smp.spanMin : smp.spanMag;
        ts.packed[st.sampler] = lod > 0.0 ? smp.packedMin : smp.packedMag;
        if (lod > 0.0 && ch.mipFilter != 0)
        {
            ChooseLevels(ch, lod, u32(st.sampler), ts);
        }
    }
}

// Screen-space clipping against the guard band, for vertices too far off
// screen for the fixed-point edges. Attributes are interpolated through
// 1/w so perspective stays correct.
void ClipToGuard(const GXRasterVertex& a, const GXRasterVertex& b, const GXRasterVertex& c)
{
    constexpr u32 kMax = 3 + 4;
    GXRasterVertex buf[2][kMax];
    buf[0][0] = a;
    buf[0][1] = b;
    buf[0][2] = c;
    u32 n = 3;
    int cur = 0;
    for (int plane = 0; plane < 4; plane++)
    {
        auto dist = [plane](const GXRasterVertex& v) {
            switch (plane)
            {
            case 0:
                return v.x + kGuard;
            case 1:
                return kGuard - v.x;
            case 2:
                return v.y + kGuard;
            default:
                return kGuard - v.y;
            }
        };
        u32 m = 0;
        for (u32 i = 0; i < n; i++)
        {
            const GXRasterVertex& v0 = buf[cur][i];
            const GXRasterVertex& v1 = buf[cur][(i + 1) % n];
            const f32 d0 = dist(v0);
            const f32 d1 = dist(v1);
            if (d0 >= 0.0f)
            {
                buf[cur ^ 1][m++] = v0;
            }
            if ((d0 >= 0.0f) != (d1 >= 0.0f))
            {
                const f32 t = d0 / (d0 - d1);
                GXRasterVertex& o = buf[cur ^ 1][m++];
                o.x = v0.x + (v1.x - v0.x) * t;
                o.y = v0.y + (v1.y - v0.y) * t;
                o.z = v0.z + (v1.z - v0.z) * t;
                o.invW = v0.invW + (v1.invW - v0.invW) * t;
                const f32 iw = o.invW != 0.0f ? 1.0f / o.invW : 0.0f;
                for (int k = 0; k < 2; k++)
                {
                    for (int j = 0; j < 4; j++)
                    {
                        const f32 p0 = v0.color[k][j] * v0.invW;
                        const f32 p1 = v1.color[k][j] * v1.invW;
                        o.color[k][j] = (p0 + (p1 - p0) * t) * iw;
                    }
                }
                for (int k = 0; k < GX_MAX_TEXCOORD; k++)
                {
                    for (int j = 0; j < 2; j++)
                    {
                        const f32 p0 = v0.tex[k][j] * v0.invW;
                        const f32 p1 = v1.tex[k][j] * v1.invW;
                        o.tex[k][j] = (p0 + (p1 - p0) * t) * iw;
                    }
                }
            }
        }
        cur ^= 1;
        n = m;
        if (n < 3)
        {
            return;
        }
    }
    for (u32 i = 1; i + 1 < n; i++)
    {
        RasterTriangle(buf[cur][0], buf[cur][i], buf[cur][i + 1], false);
    }
}

// Eight floats, eight doubles and eight lane numbers as vector values:
// the same operations whichever lanes the processor has (the function's
// target decides them).
typedef f32 PlaneF32x8 __attribute__((vector_size(32)));
typedef f64 PlaneF64x8 __attribute__((vector_size(64)));
typedef s32 PlaneS32x8 __attribute__((vector_size(32)));

// The attribute, depth and 1/w planes of a recorded triangle, its
// samplers' filters and its row loop: pure functions of its vertices and
// state, worked out once by whichever thread draws the triangle first.
// Inlined into a form for each width of lanes.
[[gnu::always_inline]] inline void SetUpPlanesOf(const Tri& t, TriPlanes& q)
{
    const Pipe& p = *t.p;
    const u32 stride = 4 + p.numAttr;
    const f32* const v[3] = {t.corner, t.corner + stride, t.corner + 2 * stride}; // x, y, z, 1/w, attributes
    // Attribute planes, relative to vertex 0 at pixel-centre coordinates.
    const f64 fx0 = f64(t.X[0]) / kSub, fy0 = f64(t.Y[0]) / kSub;
    const f64 fx1 = f64(t.X[1]) / kSub - fx0, fy1 = f64(t.Y[1]) / kSub - fy0;
    const f64 fx2 = f64(t.X[2]) / kSub - fx0, fy2 = f64(t.Y[2]) / kSub - fy0;
    const f64 area = fx1 * fy2 - fx2 * fy1;
    const bool persp = v[0][3] != v[1][3] || v[0][3] != v[2][3];
    const u32 n = p.numAttr;
    f64 w[3];
    for (int i = 0; i < 3; i++)
    {
        w[i] = persp ? f64(v[i][3]) : 1.0;
    }
    // Eight attributes a step, as one at a time would: q0 = a0 w0, qi =
    // ai wi - q0, the steps (q1 fy2 - q2 fy1) / area and (q2 fx1 - q1 fx2)
    // / area. The lanes past n read as zeros (the rows read the planes
    // four values at a time, see DrawTri); the corners are followed by
    // zeros as far as the last step reads (RasterTriangle).
    static_assert(kMaxAttr % 8 == 0, "the planes' arrays hold whole steps of eight");
    const PlaneS32x8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    for (u32 k = 0; k < n; k += 8)
    {
        const PlaneS32x8 in = (lane + s32(k)) < s32(n);
        PlaneF64x8 a[3];
        for (int i = 0; i < 3; i++)
        {
            PlaneS32x8 bits;
            std::memcpy(&bits, v[i] + 4 + k, sizeof(bits));
            bits &= in;
            PlaneF32x8 x;
            std::memcpy(&x, &bits, sizeof(x));
            a[i] = __builtin_convertvector(x, PlaneF64x8);
        }
        const PlaneF64x8 q0 = a[0] * w[0];
        const PlaneF64x8 q1 = a[1] * w[1] - q0;
        const PlaneF64x8 q2 = a[2] * w[2] - q0;
        const PlaneF32x8 o0 = __builtin_convertvector(q0, PlaneF32x8);
        const PlaneF32x8 ox = __builtin_convertvector((q1 * fy2 - q2 * fy1) / area, PlaneF32x8);
        const PlaneF32x8 oy = __builtin_convertvector((q2 * fx1 - q1 * fx2) / area, PlaneF32x8);
        std::memcpy(q.a0 + k, &o0, sizeof(o0));
        std::memcpy(q.adx + k, &ox, sizeof(ox));
        std::memcpy(q.ady + k, &oy, sizeof(oy));
    }
    q.fx0 = fx0;
    q.fy0 = fy0;
    q.persp = persp;
    q.iwConst = v[0][3];
    q.w0 = w[0];
    q.z0 = v[0][2];
    const f64 z0 = q.z0;
    q.zdx = ((v[1][2] - z0) * fy2 - (v[2][2] - z0) * fy1) / area;
    q.zdy = ((v[2][2] - z0) * fx1 - (v[1][2] - z0) * fx2) / area;
    q.wdx = persp ? ((w[1] - w[0]) * fy2 - (w[2] - w[0]) * fy1) / area : 0.0;
    q.wdy = persp ? ((w[2] - w[0]) * fx1 - (w[1] - w[0]) * fx2) / area : 0.0;

    // The edges' bounds on the rows (DrawTri). Edge i runs from vertex i
    // to vertex i + 1; a pixel is inside when every edge function is
    // positive, or zero on a top or left edge. At the centre of pixel px of
    // row py the function is K - 16 dy px, K = K0 + 16 dx py: a left edge
    // (dy < 0, inclusive) takes px >= -floor(K / d), a right one (dy > 0)
    // px <= -floor((d - K) / d), and a horizontal one leaves out the rows
    // where K < 0 (K <= 0 when it is not inclusive). The edges go in the
    // order left, right, the third: a triangle walked clockwise has an
    // edge going up and one going down.
    bool anyLeft = false, anyRight = false;
    q.third = 0;
    for (int i = 0; i < 3; i++)
    {
        const int j = i == 2 ? 0 : i + 1;
        const s64 dx = t.X[j] - t.X[i], dy = t.Y[j] - t.Y[i];
        const s64 K0 = dx * (kSub / 2 - t.Y[i]) - dy * (kSub / 2 - t.X[i]);
        const s64 dK = dx * kSub;
        if (dy == 0)
        {
            EdgeRows& x = q.edge[2];
            x.n0 = f64(dx > 0 ? K0 : K0 - 1);
            x.dn = f64(dK);
            x.d = 1.0;
            x.invD = 1.0;
            continue;
        }
        const s64 d = kSub * (dy < 0 ? -dy : dy);
        EdgeRows* x;
        if (dy < 0)
        {
            x = &q.edge[anyLeft ? 2 : 0];
            q.third = anyLeft ? 1 : q.third;
            anyLeft = true;
            x->n0 = f64(K0);
            x->dn = f64(dK);
        }
        else
        {
            x = &q.edge[anyRight ? 2 : 1];
            q.third = anyRight ? 2 : q.third;
            anyRight = true;
            x->n0 = f64(d - K0);
            x->dn = f64(-dK);
        }
        x->d = f64(d);
        x->invD = 1.0 / f64(d);
    }

    TriSamplers& ts = q.ts;
    if (p.anyTexture)
    {
        ChooseFilters(p, v, area, ts);
    }
    q.spanRow = nullptr;
    bool levelBlend = false;
    for (u32 i = 0; i < p.numSamplers; i++)
    {
        levelBlend = levelBlend || (p.anyTexture && ts.lv2[i] != nullptr);
    }
    // The span rows blend a stage's two levels (the program rows do not).
    if (p.spanKind != 0 && !sReferenceOnly && (!levelBlend || p.spanKind % 4 != 0))
    {
        q.spanRow = persp ? PickSpanRow<true>(p.spanKind) : PickSpanRow<false>(p.spanKind);
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq"))) void SetUpPlanesAvx512(const Tri& t, TriPlanes& q)
{
    SetUpPlanesOf(t, q);
}

__attribute__((target("avx2"))) void SetUpPlanesAvx2(const Tri& t, TriPlanes& q)
{
    SetUpPlanesOf(t, q);
}
#endif

void SetUpPlanesPlain(const Tri& t, TriPlanes& q)
{
    SetUpPlanesOf(t, q);
}
} // namespace

void SetUpPlanes(const Tri& t, TriPlanes& q)
{
#if defined(__x86_64__)
    if (gGXLanesLevel >= 2)
    {
        SetUpPlanesAvx512(t, q);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        SetUpPlanesAvx2(t, q);
        return;
    }
#endif
    SetUpPlanesPlain(t, q);
}

// Chooses, per sampler, the minification or magnification filter from the
// texel-to-pixel ratio over the triangle.
void MagFilters(const Pipe& p, TriSamplers& ts)
{
    for (u32 i = 0; i < p.numSamplers; i++)
    {
        ts.fn[i] = p.chain[i].level[0].sampleMag;
        ts.span[i] = p.chain[i].level[0].spanMag;
        ts.packed[i] = p.chain[i].level[0].packedMag;
        ts.lv[i] = &p.chain[i].level[0];
        ts.lv2[i] = nullptr;
        ts.mip[i] = 0;
    }
}

namespace
{
inline void Move4(const f32* from, f32* to)
{
#if defined(__SSE2__)
    _mm_storeu_ps(to, _mm_loadu_ps(from));
#else
    std::memcpy(to, from, 4 * sizeof(f32));
#endif
}

// floor(d) for a d well inside the range of s64 (a coordinate inside the
// guard band in sub-pixel steps), without a call into the maths library.
inline s64 FloorToInt(f64 d)
{
    const s64 i = s64(d); // rounds towards zero
    return f64(i) > d ? i - 1 : i;
}

// A vertex into its triangle's record (Tri::corner): x, y, z, 1/w, the
// state's colours, then its texture coordinates. Written in whole pieces of
// four floats from the front (the colours' piece in full, then the
// coordinates over its end), so that a piece may run past the corner's end;
// the corners are written in order, each over the last one's overrun, and
// the record has room for the last one's.
inline void RecordCorner(const GXRasterVertex& v, const Pipe& p, f32* to)
{
    static_assert(offsetof(GXRasterVertex, color) == 4 * sizeof(f32) &&
                      offsetof(GXRasterVertex, tex) == 12 * sizeof(f32) && sizeof(GXRasterVertex) == 28 * sizeof(f32),
                  "x, y, z, 1/w, the colours and the coordinates one after another");
    const f32* from = &v.x;
    f32* const tex = to + 4 + p.texOffset;
    for (u32 k = 0; k < 12; k += 4)
    {
        Move4(from + k, to + k);
    }
    for (u32 k = 0; k < 2 * p.numTex; k += 4)
    {
        Move4(from + 12 + k, tex + k);
    }
}
} // namespace

bool Finite(const GXRasterVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.invW);
}

bool InsideGuard(const GXRasterVertex& v)
{
    return v.x >= -kGuard && v.x <= kGuard && v.y >= -kGuard && v.y <= kGuard;
}

// The planes of the triangle: the first thread to come works them out into
// slot for every band after; one that comes while that is being done works
// them out into scratch itself rather than wait for a thread that may not
// be running (the same values either way).
const TriPlanes& EnsureSetUp(const Tri& t, u8& ready, TriPlanes& slot, TriPlanes& scratch)
{
    std::atomic_ref<u8> state(ready);
    u8 seen = state.load(std::memory_order_acquire);
    if (seen == 2)
    {
        return slot;
    }
    if (seen == 0 && state.compare_exchange_strong(seen, 1, std::memory_order_acq_rel))
    {
        SetUpPlanes(t, slot);
        state.store(2, std::memory_order_release);
        return slot;
    }
    SetUpPlanes(t, scratch);
    return scratch;
}

void RasterTriangle(const GXRasterVertex& va, const GXRasterVertex& vb, const GXRasterVertex& vc, bool cull)
{
    const Pipe& p = *sCur;
    if (!Finite(va) || !Finite(vb) || !Finite(vc))
    {
        return;
    }
    if (cull && p.cull != GX_CULL_NONE)
    {
        if (p.cull == GX_CULL_ALL)
        {
            return;
        }
        const f64 area = (f64(vb.x) - va.x) * (f64(vc.y) - va.y) - (f64(vc.x) - va.x) * (f64(vb.y) - va.y);
        const bool front = area > 0.0; // clockwise on the screen
        if ((p.cull == GX_CULL_BACK && !front) || (p.cull == GX_CULL_FRONT && front))
        {
            return;
        }
    }
    if (!InsideGuard(va) || !InsideGuard(vb) || !InsideGuard(vc))
    {
        ClipToGuard(va, vb, vc);
        return;
    }

    const GXRasterVertex* v[3] = {&va, &vb, &vc};
    s64 X[3], Y[3];
    for (int i = 0; i < 3; i++)
    {
        X[i] = FloorToInt(f64(v[i]->x) * kSub + 0.5);
        Y[i] = FloorToInt(f64(v[i]->y) * kSub + 0.5);
    }
    s64 area2 = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area2 == 0)
    {
        return;
    }
    if (area2 < 0)
    {
        // Walk every triangle the same way round.
        const GXRasterVertex* t = v[1];
        v[1] = v[2];
        v[2] = t;
        s64 tx = X[1], ty = Y[1];
        X[1] = X[2];
        Y[1] = Y[2];
        X[2] = tx;
        Y[2] = ty;
        area2 = -area2;
    }

    // Rows whose pixel centres lie inside the vertical extent.
    const s64 ymin = Y[0] < Y[1] ? (Y[0] < Y[2] ? Y[0] : Y[2]) : (Y[1] < Y[2] ? Y[1] : Y[2]);
    const s64 ymax = Y[0] > Y[1] ? (Y[0] > Y[2] ? Y[0] : Y[2]) : (Y[1] > Y[2] ? Y[1] : Y[2]);
    const s64 xmin = X[0] < X[1] ? (X[0] < X[2] ? X[0] : X[2]) : (X[1] < X[2] ? X[1] : X[2]);
    const s64 xmax = X[0] > X[1] ? (X[0] > X[2] ? X[0] : X[2]) : (X[1] > X[2] ? X[1] : X[2]);
    // (Floor and ceiling of the division by 16 as arithmetic shifts.)
    static_assert(kSub == 16);
    s64 py0 = (ymin - kSub / 2 + kSub - 1) >> 4;
    s64 py1 = (ymax - kSub / 2) >> 4;
    s64 bx0 = (xmin - kSub / 2 + kSub - 1) >> 4;
    s64 bx1 = (xmax - kSub / 2) >> 4;
    py0 = py0 < p.sy0 ? p.sy0 : py0;
    py1 = py1 > p.sy1 - 1 ? p.sy1 - 1 : py1;
    bx0 = bx0 < p.sx0 ? p.sx0 : bx0;
    bx1 = bx1 > p.sx1 - 1 ? p.sx1 - 1 : bx1;
    if (py0 > py1 || bx0 > bx1)
    {
        return;
    }

    Tri& t = NewTri();
    // The record after next is written soon and is seldom in the cache:
    // its lines are fetched for writing now, while the vertices of the
    // triangles in between are worked out.
    if (sTris.size() + 2 <= sTris.capacity())
    {
        const char* const ahead = reinterpret_cast<const char*>(sTris.data() + sTris.size() + 1);
        for (size_t o = 0; o < sizeof(Tri); o += 64)
        {
            __builtin_prefetch(ahead + o, 1, 3);
        }
    }
    t.p = &p;
    t.py0 = py0;
    t.py1 = py1;
    t.bx0 = bx0;
    t.bx1 = bx1;
    // The edges, the attribute planes and the filters are worked out where
    // the triangle is drawn (SetUpPlanes), on the host threads.
    for (int i = 0; i < 3; i++)
    {
        t.X[i] = X[i];
        t.Y[i] = Y[i];
    }
    const u32 stride = 4 + p.numAttr;
    for (int i = 0; i < 3; i++)
    {
        RecordCorner(*v[i], p, t.corner + i * stride);
    }
    // Zeros after the last corner up to a multiple of eight attributes,
    // which the planes read (SetUpPlanes).
    f32* end = t.corner + 3 * stride;
    if (3 * stride + 8 <= 3 * kCornerFloats)
    {
        static const f32 kZeros[8] = {};
        std::memcpy(end, kZeros, sizeof(kZeros));
    }
    else
    {
        for (u32 k = p.numAttr; k % 8 != 0; k++)
        {
            *end++ = 0.0f;
        }
    }
    sPipes.recorded = true;
    sWork += u64(py1 - py0 + 1) * u64(bx1 - bx0 + 1) / 2 * (p.tev.numStages > 1 ? p.tev.numStages : 1);
    if (sReferenceOnly || sTris.size() >= kMaxTris || (sWork >= kSubmitWork && DrawingBehind()))
    {
        SubmitRecorded();
    }
}
} // namespace gxraster
