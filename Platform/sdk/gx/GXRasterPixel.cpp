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
// Four floats, and four doubles, as vector values: the same operations
// whichever lanes the processor has (a function's target decides them).
// (Four doubles to a value rather than eight: the rows' set-up is short
// and the wider lanes slowed the drawing around it.)
typedef f32 RowF32x4 __attribute__((vector_size(16)));
typedef f64 RowF64x4 __attribute__((vector_size(32)));

// The attribute planes as doubles, four attributes to a value, for the
// rows of a triangle: converted once, not once a row.
constexpr u32 kRowSteps = kMaxAttr / 4;
static_assert(kMaxAttr % 4 == 0);
struct RowPlanes
{
    RowF64x4 a0[kRowSteps], adx[kRowSteps], ady[kRowSteps];
    u32 steps;
};

// The planes hold kMaxAttr values each, zeros past n, so the last four
// are read whole.
[[gnu::always_inline]] inline void LoadRowPlanes(const TriPlanes& q, u32 n, RowPlanes& r)
{
    r.steps = (n + 3) / 4;
    for (u32 s = 0; s < r.steps; s++)
    {
        RowF32x4 a, b, c;
        std::memcpy(&a, q.a0 + 4 * s, sizeof(a));
        std::memcpy(&b, q.adx + 4 * s, sizeof(b));
        std::memcpy(&c, q.ady + 4 * s, sizeof(c));
        r.a0[s] = __builtin_convertvector(a, RowF64x4);
        r.adx[s] = __builtin_convertvector(b, RowF64x4);
        r.ady[s] = __builtin_convertvector(c, RowF64x4);
    }
}

// cur[k] = f32(a0[k] + adx[k] * cx + ady[k] * cy): the same products and
// sums in the same order as a loop of one attribute at a time, rounded
// once to float, four attributes a step (cur has room for the last four
// whole).
[[gnu::always_inline]] inline void RowAttrs(const RowPlanes& r, f64 cx, f64 cy, f32* cur)
{
    for (u32 s = 0; s < r.steps; s++)
    {
        const RowF64x4 v = r.a0[s] + r.adx[s] * cx + r.ady[s] * cy;
        const RowF32x4 o = __builtin_convertvector(v, RowF32x4);
        std::memcpy(cur + 4 * s, &o, sizeof(o));
    }
}

// Four rows of a triangle from row py: each row's first and last column
// (lo > hi for a row without pixels), its first pixel's centre relative to
// vertex 0, and the depth and 1/w there.
constexpr u32 kWalkRows = 4;
typedef EdgeF64x4 WalkF64x4;
typedef EdgeS64x4 WalkS64x4;
struct WalkedRows
{
    s64 lo[kWalkRows], hi[kWalkRows];
    f64 cx[kWalkRows], cy[kWalkRows];
    f64 z[kWalkRows], iw[kWalkRows];
};

// m = -floor(N / d) on four rows (pyf) for an edge (see EdgeRows), N
// left in n.
[[gnu::always_inline]] inline void EdgeBound(const EdgeRows& e, const WalkF64x4& pyf, WalkF64x4& n, WalkS64x4& m)
{
    n = e.n0 + pyf * e.dn;
    FloorDivLanes(n, e.d, e.invD, m);
    m = -m;
}

// The triangle's edges, scissor columns and planes that the rows take.
struct RowWalk
{
    const EdgeRows* edge;
    WalkS64x4 bx0, bx1;
    WalkS64x4 thirdLeft, thirdRight, thirdFlat; // all ones for the third edge's kind
    f64 cx0, cy0;
    f64 z0, zdx, zdy;
    f64 w0, wdx, wdy; // 0 without perspective (1/w then unused)
};

[[gnu::always_inline]] inline void WalkRows(const RowWalk& w, s64 py, WalkedRows& out)
{
    const WalkF64x4 lane = {0, 1, 2, 3};
    const WalkF64x4 pyf = f64(py) + lane;
    WalkF64x4 n, n2;
    WalkS64x4 lo, hi, m2;
    EdgeBound(w.edge[0], pyf, n, lo);
    EdgeBound(w.edge[1], pyf, n, hi);
    EdgeBound(w.edge[2], pyf, n2, m2);
    const WalkS64x4 lo2 = (m2 & w.thirdLeft) | (w.bx0 & ~w.thirdLeft);
    const WalkS64x4 hi2 = (m2 & w.thirdRight) | (w.bx1 & ~w.thirdRight);
    lo = lo > w.bx0 ? lo : w.bx0;
    lo = lo > lo2 ? lo : lo2;
    hi = hi < w.bx1 ? hi : w.bx1;
    hi = hi < hi2 ? hi : hi2;
    const WalkS64x4 flatOut = (WalkS64x4)(n2 < 0.0) & w.thirdFlat;
    hi = flatOut != 0 ? lo - 1 : hi;
    // A pixel centre relative to vertex 0: every term is a multiple of
    // 1/16 well inside 2^30, so f64(x) + 0.5 - fx0 is exact either way
    // round, and the half is taken off the origin once.
    const WalkF64x4 cx = __builtin_convertvector(lo, WalkF64x4) + w.cx0;
    const WalkF64x4 cy = pyf + w.cy0;
    const WalkF64x4 z = w.z0 + w.zdx * cx + w.zdy * cy;
    const WalkF64x4 iw = w.w0 + w.wdx * cx + w.wdy * cy;
    std::memcpy(out.lo, &lo, sizeof(lo));
    std::memcpy(out.hi, &hi, sizeof(hi));
    std::memcpy(out.cx, &cx, sizeof(cx));
    std::memcpy(out.cy, &cy, sizeof(cy));
    std::memcpy(out.z, &z, sizeof(z));
    std::memcpy(out.iw, &iw, sizeof(iw));
}

// Calls row(py, lo, hi, cx, cy, z, iw) for each row of [rowBegin, rowEnd)
// with pixels in it: the row, its first and last column, and at its first
// pixel the centre relative to vertex 0, the depth and 1/w.
template <typename Row>
[[gnu::always_inline]] inline void ForEachRow(const RowWalk& w, s64 rowBegin, s64 rowEnd, Row&& row)
{
    for (s64 py0 = rowBegin; py0 < rowEnd; py0 += kWalkRows)
    {
        const u32 rows = rowEnd - py0 < s64(kWalkRows) ? u32(rowEnd - py0) : kWalkRows;
        WalkedRows r;
        WalkRows(w, py0, r);
        for (u32 i = 0; i < rows; i++)
        {
            if (r.lo[i] > r.hi[i])
            {
                continue;
            }
            row(py0 + s64(i), r.lo[i], r.hi[i], r.cx[i], r.cy[i], r.z[i], r.iw[i]);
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
    const f64 zdx = q.zdx, wdx = q.wdx;
    const bool persp = q.persp;
    RowWalk w;
    w.edge = q.edge;
    w.bx0 = WalkS64x4{} + t.bx0;
    w.bx1 = WalkS64x4{} + t.bx1;
    w.thirdLeft = WalkS64x4{} - s64(q.third == 1);
    w.thirdRight = WalkS64x4{} - s64(q.third == 2);
    w.thirdFlat = WalkS64x4{} - s64(q.third == 0);
    w.cx0 = 0.5 - q.fx0;
    w.cy0 = 0.5 - q.fy0;
    w.z0 = q.z0;
    w.zdx = zdx;
    w.zdy = q.zdy;
    w.w0 = persp ? q.w0 : 0.0;
    w.wdx = persp ? wdx : 0.0;
    w.wdy = persp ? q.wdy : 0.0;
    const SpanRowFunc spanRow = q.spanRow;
    if (spanRow != nullptr)
    {
        // The span rows take up to sixteen rows of the band a call. (A
        // loop of its own, the pixel by pixel one's values out of the way.)
        constexpr u32 kBatch = 16;
        SpanRowAt batch[kBatch];
        u32 batched = 0;
        ForEachRow(
            w, rowBegin,
            rowEnd, [&](s64 py, s64 lo, s64 hi, f64 cx, f64 cy, f64 z, f64 iw) __attribute__((always_inline)) {
                SpanRowAt& at = batch[batched++];
                RowAttrs(planes, cx, cy, at.cur);
                at.row = u32(py) * GX_EFB_WIDTH;
                at.lo = lo;
                at.hi = hi;
                at.z = z;
                at.iw = iw;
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
        w, rowBegin, rowEnd, [&](s64 py, s64 lo, s64 hi, f64 cx, f64 cy, f64 z, f64 iw) __attribute__((always_inline)) {
            f32 cur[kMaxAttr];
            RowAttrs(planes, cx, cy, cur);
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
