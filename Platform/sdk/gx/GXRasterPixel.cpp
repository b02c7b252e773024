// The rows of a recorded triangle, each through the draw's row loop or
// pixel by pixel through the general pipeline (early depth, indirect
// offsets, texturing with mipmaps, TEV, fog, alpha compare, late depth,
// blending, write masks): the reference the row loops are checked
// against. Lines and points are drawn at once, pixel by pixel.

// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXFrameFile.h"
#include "GXRasterInternal.h"
#include "GXSpanLanes.h"

#include <cmath>
#include <cstring>

namespace gxraster
{
namespace
{
// Texture coordinates of every TEV stage with the indirect offsets
// applied, and the stages' bump alphas (ras[2 + stage]).
void IndirectCoords(const Pipe& p, const TriSamplers& ts, const f32* attr, f32 coord[][2], GXTexel* ras)
{
    GXTexel ind[GX_MAX_INDTEXSTAGE];
    for (u32 k = 0; k < p.numInd; k++)
    {
        const s8 si = p.indSampler[k];
        if (si < 0)
        {
            ind[k] = GXTexel{0, 0, 0, 0};
            continue;
        }
        f32 u = 0.0f, v = 0.0f;
        if (p.indCoord[k] != 0xFF)
        {
            u = attr[p.texOffset + p.indCoord[k] * 2] * p.indScale[k][0];
            v = attr[p.texOffset + p.indCoord[k] * 2 + 1] * p.indScale[k][1];
        }
        ts.fn[si](*ts.lv[si], u, v, ind[k]);
    }
    f32 prev[2] = {0.0f, 0.0f};
    for (u32 i = 0; i < p.tev.numStages; i++)
    {
        const GXTevCompiledStage& st = p.tev.stage[i];
        f32 u = 0.0f, v = 0.0f;
        if (st.texCoord != 0xFF)
        {
            u = attr[p.texOffset + st.texCoord * 2];
            v = attr[p.texOffset + st.texCoord * 2 + 1];
        }
        const Pipe::StageInd& d = p.ind[i];
        if (d.on)
        {
            const GXTexel& it = ind[d.ind];
            const s32 mask = (1 << d.bits) - 1;
            s32 o[3] = {it.r & mask, it.g & mask, it.b & mask};
            if (d.alphaSel != GX_ITBA_OFF)
            {
                const s32 a = d.bits == 8 ? (o[d.alphaSel - 1] & 0xF8) : (o[d.alphaSel - 1] << (8 - d.bits)) & 0xF8;
                ras[2 + i] = GXTexel{0, 0, 0, d.bumpN ? (a | (a >> 5)) : a};
            }
            for (int c = 0; c < 3; c++)
            {
                if (d.bias & (1 << c))
                {
                    o[c] += d.bits == 8 ? -128 : 1;
                }
            }
            // Offset in texels of the stage's map.
            f32 os = 0.0f, ot = 0.0f;
            const f32 ts0 = u * d.size[0], tt0 = v * d.size[1];
            if (d.mtx >= GX_ITM_0 && d.mtx <= GX_ITM_2)
            {
                os = d.m[0][0] * f32(o[0]) + d.m[0][1] * f32(o[1]) + d.m[0][2] * f32(o[2]);
                ot = d.m[1][0] * f32(o[0]) + d.m[1][1] * f32(o[1]) + d.m[1][2] * f32(o[2]);
            }
            else if (d.mtx >= GX_ITM_S0 && d.mtx <= GX_ITM_S2)
            {
                os = f32(o[0]) * ts0 * d.dynScale;
                ot = f32(o[0]) * tt0 * d.dynScale;
            }
            else if (d.mtx >= GX_ITM_T0)
            {
                os = f32(o[1]) * ts0 * d.dynScale;
                ot = f32(o[1]) * tt0 * d.dynScale;
            }
            f32 tc[2] = {ts0, tt0};
            for (int k = 0; k < 2; k++)
            {
                if (d.wrap[k] < 0.0f)
                {
                    tc[k] = 0.0f;
                }
                else if (d.wrap[k] > 0.0f)
                {
                    tc[k] = std::fmod(tc[k], d.wrap[k]);
                    tc[k] = tc[k] < 0.0f ? tc[k] + d.wrap[k] : tc[k];
                }
            }
            u = (tc[0] + os) / d.size[0];
            v = (tc[1] + ot) / d.size[1];
            if (d.addPrev)
            {
                u += prev[0];
                v += prev[1];
            }
        }
        coord[i][0] = u;
        coord[i][1] = v;
        prev[0] = u;
        prev[1] = v;
    }
}

// attr holds the pixel's colours and texture coordinates (already divided
// by w for perspective draws); invW is the pixel's 1/w.
inline void ShadePixel(const Pipe& p, const TriSamplers& ts, u32 idx, f64 depth, const f32* attr, f64 invW, Counters& k)
{
    const u32 z = p.zEnable ? DepthToZ(depth) : 0;
    u32* const metric = k.metric;
    if (p.zEarly)
    {
        metric[1]++;
        if (p.zEnable)
        {
            if (!Compare(p.zFunc, z, gGXEfbDepth[idx]))
            {
                return;
            }
            if (p.zUpdate)
            {
                gGXEfbDepth[idx] = z;
            }
        }
        metric[0]++;
    }
    GXTexel ras[2 + GX_MAX_TEVSTAGE];
    ras[0] = ras[1] = GXTexel{0, 0, 0, 0};
    if (p.anyBump)
    {
        for (u32 i = 0; i < p.tev.numStages; i++)
        {
            ras[2 + i] = GXTexel{0, 0, 0, 0};
        }
    }
    for (u32 c = 0; c < p.numColors; c++)
    {
        if (!p.tev.usesRas[c])
        {
            continue;
        }
        ras[c].r = ColorComp(attr[c * 4 + 0]);
        ras[c].g = ColorComp(attr[c * 4 + 1]);
        ras[c].b = ColorComp(attr[c * 4 + 2]);
        ras[c].a = ColorComp(attr[c * 4 + 3]);
    }
    GXTexel out;
    if (p.anyTexture)
    {
        GXTexel tex[GX_MAX_TEVSTAGE];
        f32 coord[GX_MAX_TEVSTAGE][2];
        if (p.anyIndirect)
        {
            IndirectCoords(p, ts, attr, coord, ras);
        }
        for (u32 i = 0; i < p.tev.numStages; i++)
        {
            const GXTevCompiledStage& st = p.tev.stage[i];
            if (st.sampler < 0)
            {
                continue;
            }
            f32 u = 0.0f, v = 0.0f;
            if (p.anyIndirect)
            {
                u = coord[i][0];
                v = coord[i][1];
            }
            else if (st.texCoord != 0xFF)
            {
                u = attr[p.texOffset + st.texCoord * 2];
                v = attr[p.texOffset + st.texCoord * 2 + 1];
            }
            const u32 si = u32(st.sampler);
            ts.fn[si](*ts.lv[si], u, v, tex[i]);
            if (ts.lv2[si] != nullptr)
            {
                GXTexel t2;
                ts.fn[si](*ts.lv2[si], u, v, t2);
                const s32 w = ts.mip[si];
                tex[i].r += ((t2.r - tex[i].r) * w + 128) >> 8;
                tex[i].g += ((t2.g - tex[i].g) * w + 128) >> 8;
                tex[i].b += ((t2.b - tex[i].b) * w + 128) >> 8;
                tex[i].a += ((t2.a - tex[i].a) * w + 128) >> 8;
            }
        }
        GXTevRun(p.tev, tex, ras, out);
    }
    else
    {
        GXTevRun(p.tev, nullptr, ras, out);
    }
    if (p.fogMode != 0)
    {
        const s32 f = FogAmount(p, depth, invW);
        out.r += ((p.fogColor[0] - out.r) * f) >> 8;
        out.g += ((p.fogColor[1] - out.g) * f) >> 8;
        out.b += ((p.fogColor[2] - out.b) * f) >> 8;
    }
    if (p.alphaTest && !p.alphaPass[out.a])
    {
        return;
    }
    if (!p.zEarly)
    {
        metric[2]++;
        if (p.zEnable)
        {
            if (!Compare(p.zFunc, z, gGXEfbDepth[idx]))
            {
                return;
            }
            if (p.zUpdate)
            {
                gGXEfbDepth[idx] = z;
            }
        }
        metric[3]++;
    }
    if (p.dstAlphaEnable)
    {
        // The constant destination alpha replaces the computed one after
        // blending.
        const u32 dst = gGXEfbColor[idx];
        u32 c = Blend(p, out, dst);
        c = (c & 0x00FFFFFFu) | (p.dstAlpha << 24);
        gGXEfbColor[idx] = (c & p.writeMask) | (dst & ~p.writeMask);
    }
    else
    {
        const u32 dst = gGXEfbColor[idx];
        const u32 c = Blend(p, out, dst);
        gGXEfbColor[idx] = (c & p.writeMask) | (dst & ~p.writeMask);
    }
    k.pixels++;
}

void LoadAttrs(const Pipe& p, const GXRasterVertex& v, f32* out)
{
    for (u32 c = 0; c < p.numColors; c++)
    {
        for (int k = 0; k < 4; k++)
        {
            out[c * 4 + k] = v.color[c][k];
        }
    }
    for (u32 t = 0; t < p.numTex; t++)
    {
        out[p.texOffset + t * 2] = v.tex[t][0];
        out[p.texOffset + t * 2 + 1] = v.tex[t][1];
    }
}

inline bool InScissor(const Pipe& p, s64 x, s64 y)
{
    return x >= p.sx0 && x < p.sx1 && y >= p.sy0 && y < p.sy1;
}
} // namespace

namespace
{
// Eight floats, and eight doubles, as vector values: the same operations
// whichever lanes the processor has (a function's target decides them).
typedef f32 RowF32x8 __attribute__((vector_size(32)));
typedef f64 RowF64x8 __attribute__((vector_size(64)));

// The attribute planes as doubles, eight attributes to a value, for the
// rows of a triangle: converted once, not once a row.
constexpr u32 kRowSteps = kMaxAttr / 8;
static_assert(kMaxAttr % 8 == 0);
struct RowPlanes
{
    RowF64x8 a0[kRowSteps], adx[kRowSteps], ady[kRowSteps];
    u32 steps;
};

// The planes hold kMaxAttr values each, zeros past n, so the last eight
// are read whole.
[[gnu::always_inline]] inline void LoadRowPlanes(const TriPlanes& q, u32 n, RowPlanes& r)
{
    r.steps = (n + 7) / 8;
    for (u32 s = 0; s < r.steps; s++)
    {
        RowF32x8 a, b, c;
        std::memcpy(&a, q.a0 + 8 * s, sizeof(a));
        std::memcpy(&b, q.adx + 8 * s, sizeof(b));
        std::memcpy(&c, q.ady + 8 * s, sizeof(c));
        r.a0[s] = __builtin_convertvector(a, RowF64x8);
        r.adx[s] = __builtin_convertvector(b, RowF64x8);
        r.ady[s] = __builtin_convertvector(c, RowF64x8);
    }
}

// cur[k] = f32(a0[k] + adx[k] * cx + ady[k] * cy): the same products and
// sums in the same order as a loop of one attribute at a time, rounded
// once to float, eight attributes a step (cur has room for the last
// eight whole).
[[gnu::always_inline]] inline void RowAttrs(const RowPlanes& r, f64 cx, f64 cy, f32* cur)
{
    for (u32 s = 0; s < r.steps; s++)
    {
        const RowF64x8 v = r.a0[s] + r.adx[s] * cx + r.ady[s] * cy;
        const RowF32x8 o = __builtin_convertvector(v, RowF32x8);
        std::memcpy(cur + 8 * s, &o, sizeof(o));
    }
}

// The bounds of up to kWalkRows rows from row py, each edge by the side
// it bounds (template arguments, 0 horizontal, 1 left, 2 right): lo[i] ..
// hi[i] are row i's pixels inside the edges, and a row that a horizontal
// edge leaves out gets hi[i] < lo[i].
//
// Each edge's function at the centre of a row's pixel px is
// E(px) = K - 16 dy px, K stepping by 16 dx a row. The first pixel inside
// a left edge (dy < 0, inclusive) is m = -floor(K / d), the last inside a
// right one (dy > 0, not inclusive) m = -floor(-K / d) - 1: the quotient
// is taken through the divisor's reciprocal where the rows start (no
// division), then m and the remainder r = N mod d (N = K or -K) are
// carried from row to row, exact. A horizontal edge leaves the row out
// where K is negative (zero too when it is not inclusive). The carries go
// either way from row to row, so they take no branch.
constexpr u32 kWalkRows = 16;

template <u8 S0, u8 S1, u8 S2>
void WalkEdges(const EdgeRows* er, s64 py, u32 rows, s64 bx0, s64 bx1, s64* lo, s64* hi)
{
    constexpr u8 side[3] = {S0, S1, S2};
    // The steps are read into locals once (the rows' stores could alias
    // the records).
    s64 m[3], r[3], h[3], step[3], rd[3], d[3];
#pragma GCC unroll 3
    for (u32 a = 0; a < 3; a++)
    {
        const EdgeRows& x = er[a];
        const s64 K = x.K0 + py * x.dK;
        if (side[a] == 0)
        {
            h[a] = x.inclusive ? K : K - 1;
            step[a] = x.dK;
            continue;
        }
        d[a] = x.d;
        step[a] = x.qd;
        rd[a] = x.rd;
        // |K| < 2^41 inside the guard band.
        m[a] = -FloorDivBy(side[a] == 1 ? K : -K, d[a], x.invD, r[a]) - (side[a] == 1 ? 0 : 1);
    }
    for (u32 i = 0; i < rows; i++)
    {
        s64 l = bx0, u = bx1, out = 0;
#pragma GCC unroll 3
        for (u32 a = 0; a < 3; a++)
        {
            if (side[a] == 0)
            {
                out |= h[a];
                h[a] += step[a];
                continue;
            }
            if (side[a] == 1)
            {
                l = m[a] > l ? m[a] : l;
            }
            else
            {
                u = m[a] < u ? m[a] : u;
            }
            m[a] -= step[a];
            r[a] += rd[a];
            const s64 carry = -s64(r[a] >= d[a]);
            r[a] -= d[a] & carry;
            m[a] += carry;
        }
        lo[i] = l;
        hi[i] = out < 0 ? l - 1 : u;
    }
}

using WalkEdgesFunc = void (*)(const EdgeRows*, s64, u32, s64, s64, s64*, s64*);

template <u8 S0, u8 S1>
constexpr WalkEdgesFunc kWalkLast[3] = {WalkEdges<S0, S1, 0>, WalkEdges<S0, S1, 1>, WalkEdges<S0, S1, 2>};
template <u8 S0>
constexpr const WalkEdgesFunc* kWalkMid[3] = {kWalkLast<S0, 0>, kWalkLast<S0, 1>, kWalkLast<S0, 2>};
constexpr const WalkEdgesFunc* const* kWalkEdges[3] = {kWalkMid<0>, kWalkMid<1>, kWalkMid<2>};

// Calls row(py, lo, hi, cx, cy) for each row of [rowBegin, rowEnd) with
// pixels in it: the row, its first and last column, and its first pixel's
// centre relative to vertex 0 (cx0 and cy0 the half pixel less the
// vertex's position, see DrawTriRows).
template <typename Row>
[[gnu::always_inline]] inline void ForEachRow(WalkEdgesFunc walkRows, const EdgeRows* er, s64 rowBegin, s64 rowEnd,
                                              s64 bx0, s64 bx1, f64 cx0, f64 cy0, Row&& row)
{
    for (s64 py0 = rowBegin; py0 < rowEnd; py0 += kWalkRows)
    {
        const u32 rows = rowEnd - py0 < s64(kWalkRows) ? u32(rowEnd - py0) : kWalkRows;
        s64 los[kWalkRows], his[kWalkRows];
        walkRows(er, py0, rows, bx0, bx1, los, his);
        for (u32 i = 0; i < rows; i++)
        {
            const s64 lo = los[i], hi = his[i];
            if (lo > hi)
            {
                continue;
            }
            const s64 py = py0 + s64(i);
            row(py, lo, hi, f64(lo) + cx0, f64(py) + cy0);
        }
    }
}

// The rows of DrawTri, inlined into a form for each width of lanes.
[[gnu::always_inline]] inline void DrawTriRows(const Tri& t, const TriPlanes& q, s64 rowBegin, s64 rowEnd, Counters& k)
{
    const Pipe& p = *t.p;
    const TriSamplers& ts = q.ts;
    const u32 n = p.numAttr;
    RowPlanes planes;
    LoadRowPlanes(q, n, planes);
    const f32* const adx = q.adx;
    const s64 bx0 = t.bx0, bx1 = t.bx1;
    // A pixel centre relative to vertex 0: every term is a multiple of
    // 1/16 well inside 2^30, so f64(x) + 0.5 - fx0 is exact either way
    // round, and the half is taken off the origin once.
    const f64 cx0 = 0.5 - q.fx0, cy0 = 0.5 - q.fy0;
    const f64 z0 = q.z0, zdx = q.zdx, zdy = q.zdy;
    const f64 wdx = q.wdx, wdy = q.wdy;
    const bool persp = q.persp;
    const SpanRowFunc spanRow = q.spanRow;
    const EdgeRows* const er = q.edge;
    const WalkEdgesFunc walkRows = kWalkEdges[er[0].side][er[1].side][er[2].side];
    if (spanRow != nullptr)
    {
        // The span rows take up to sixteen rows of the band a call. (A
        // loop of its own, the pixel by pixel one's values out of the way.)
        constexpr u32 kBatch = 16;
        SpanRowAt batch[kBatch];
        u32 batched = 0;
        const f64 w0 = q.w0;
        ForEachRow(
            walkRows, er, rowBegin, rowEnd, bx0, bx1, cx0,
            cy0, [&](s64 py, s64 lo, s64 hi, f64 cx, f64 cy) __attribute__((always_inline)) {
                SpanRowAt& at = batch[batched++];
                RowAttrs(planes, cx, cy, at.cur);
                at.row = u32(py) * GX_EFB_WIDTH;
                at.lo = lo;
                at.hi = hi;
                at.z = z0 + zdx * cx + zdy * cy;
                at.iw = persp ? w0 + wdx * cx + wdy * cy : 0.0;
                if (batched == kBatch)
                {
                    spanRow(p, ts, batch, batched, adx, zdx, wdx, q.iwConst, k);
                    batched = 0;
                }
            });
        if (batched != 0)
        {
            spanRow(p, ts, batch, batched, adx, zdx, wdx, q.iwConst, k);
        }
        return;
    }
    ForEachRow(
        walkRows, er, rowBegin, rowEnd, bx0, bx1, cx0,
        cy0, [&](s64 py, s64 lo, s64 hi, f64 cx, f64 cy) __attribute__((always_inline)) {
            f32 cur[kMaxAttr];
            RowAttrs(planes, cx, cy, cur);
            f64 z = z0 + zdx * cx + zdy * cy;
            const u32 row = u32(py) * GX_EFB_WIDTH;
            if (!persp)
            {
                const f64 iwConst = q.iwConst;
                for (s64 px = lo; px <= hi; px++)
                {
                    ShadePixel(p, ts, row + u32(px), z, cur, iwConst, k);
                    for (u32 k = 0; k < n; k++)
                    {
                        cur[k] += adx[k];
                    }
                    z += zdx;
                }
            }
            else
            {
                f64 iw = q.w0 + wdx * cx + wdy * cy;
                for (s64 px = lo; px <= hi; px++)
                {
                    f32 pix[kMaxAttr];
                    const f32 ww = iw != 0.0 ? f32(1.0 / iw) : 0.0f;
                    for (u32 k = 0; k < n; k++)
                    {
                        pix[k] = cur[k] * ww;
                        cur[k] += adx[k];
                    }
                    ShadePixel(p, ts, row + u32(px), z, pix, iw, k);
                    z += zdx;
                    iw += wdx;
                }
            }
        });
}

#if defined(__x86_64__)
__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq"))) void DrawTriAvx512(const Tri& t, const TriPlanes& q,
                                                                                      s64 rowBegin, s64 rowEnd,
                                                                                      Counters& k)
{
    DrawTriRows(t, q, rowBegin, rowEnd, k);
}

__attribute__((target("avx2"))) void DrawTriAvx2(const Tri& t, const TriPlanes& q, s64 rowBegin, s64 rowEnd,
                                                 Counters& k)
{
    DrawTriRows(t, q, rowBegin, rowEnd, k);
}
#endif

void DrawTriPlain(const Tri& t, const TriPlanes& q, s64 rowBegin, s64 rowEnd, Counters& k)
{
    DrawTriRows(t, q, rowBegin, rowEnd, k);
}
} // namespace

// Draws the rows [rowBegin, rowEnd) of a recorded triangle; every row
// starts from the attribute planes, so no row depends on another and a row
// gives the same bytes whichever band or thread draws it.
void DrawTri(const Tri& t, const TriPlanes& q, s64 rowBegin, s64 rowEnd, Counters& k)
{
#if defined(__x86_64__)
    if (gGXLanesLevel >= 2)
    {
        DrawTriAvx512(t, q, rowBegin, rowEnd, k);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        DrawTriAvx2(t, q, rowBegin, rowEnd, k);
        return;
    }
#endif
    DrawTriPlain(t, q, rowBegin, rowEnd, k);
}
} // namespace gxraster

using namespace gxraster;

// A line covers one pixel per step along its longer axis, at the pixel
// centres from its start up to (not including) its end.
void GXRasterLine(const GXRasterVertex& a, const GXRasterVertex& b)
{
    // Lines and points are drawn at once, after the recorded triangles.
    if (sDiscard)
    {
        return;
    }
    Prepare();
    if (gGXFrameFileOn)
    {
        GXFrameFileLine(a, b);
    }
    GXEfbTouched();
    const Pipe& p = *sCur;
    if (!Finite(a) || !Finite(b) || !InsideGuard(a) || !InsideGuard(b))
    {
        return;
    }
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const f32 len = xMajor ? dx : dy;
    if (len == 0.0f)
    {
        return;
    }
    f32 aa[kMaxAttr], ab[kMaxAttr], pix[kMaxAttr];
    LoadAttrs(p, a, aa);
    LoadAttrs(p, b, ab);
    TriSamplers ts;
    MagFilters(p, ts);
    const f32 start = xMajor ? a.x : a.y;
    const f32 end = xMajor ? b.x : b.y;
    Counters k;
    const f32 lo = start < end ? start : end;
    const f32 hi = start < end ? end : start;
    const s64 i0 = s64(std::ceil(f64(lo) - 0.5));
    const s64 i1 = s64(std::ceil(f64(hi) - 0.5)) - 1;
    for (s64 i = i0; i <= i1; i++)
    {
        const f32 t = (f32(i) + 0.5f - start) / len;
        const f32 ox = xMajor ? f32(i) + 0.5f : a.x + dx * t;
        const f32 oy = xMajor ? a.y + dy * t : f32(i) + 0.5f;
        const s64 px = s64(std::floor(ox));
        const s64 py = s64(std::floor(oy));
        if (!InScissor(p, px, py))
        {
            continue;
        }
        const f32 iwa = a.invW, iwb = b.invW;
        const f32 iw = iwa + (iwb - iwa) * t;
        const f32 ka = iw != 0.0f ? (1.0f - t) * iwa / iw : 1.0f - t;
        for (u32 k = 0; k < p.numAttr; k++)
        {
            pix[k] = aa[k] * ka + ab[k] * (1.0f - ka);
        }
        const f64 z = f64(a.z) + (f64(b.z) - a.z) * t;
        ShadePixel(p, ts, u32(py) * GX_EFB_WIDTH + u32(px), z, pix, iw, k);
    }
    AddCounts(k);
}

void GXRasterPoint(const GXRasterVertex& a)
{
    if (sDiscard)
    {
        return;
    }
    Prepare();
    if (gGXFrameFileOn)
    {
        GXFrameFilePoint(a);
    }
    GXEfbTouched();
    const Pipe& p = *sCur;
    if (!Finite(a) || !InsideGuard(a))
    {
        return;
    }
    const s64 px = s64(std::floor(a.x));
    const s64 py = s64(std::floor(a.y));
    if (!InScissor(p, px, py))
    {
        return;
    }
    f32 pix[kMaxAttr];
    LoadAttrs(p, a, pix);
    TriSamplers ts;
    MagFilters(p, ts);
    Counters k;
    ShadePixel(p, ts, u32(py) * GX_EFB_WIDTH + u32(px), a.z, pix, a.invW, k);
    AddCounts(k);
}
