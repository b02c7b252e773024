// The rasteriser: triangles by scanline with edges in 1/16-pixel fixed
// point and the top-left fill rule, 1-pixel lines and points, and the
// per-pixel pipeline (early depth, indirect offsets, texturing with
// mipmaps, TEV, fog, alpha compare, late depth, blending, write masks),
// counting pixels at both depth locations for the pixel metrics.
//
// The state of a draw is compiled into one record when the GX state has
// changed since the last draw, so the pixel loop only reads plain fields.
// Triangles are set up when submitted and recorded; GXFlushDraws draws
// them in bands of rows on a pool of persistent host threads, woken once
// per flush.

// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXFrameFile.h"
#include "GXRaster.h"
#include "GXRasterInternal.h"

#include <cmath>
#include <cstring>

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

void ChooseFilters(const Pipe& p, const GXRasterVertex* v[3], f64 area, TriSamplers& ts)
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
        const f64 x1 = v[1]->x - v[0]->x, y1 = v[1]->y - v[0]->y;
        const f64 x2 = v[2]->x - v[0]->x, y2 = v[2]->y - v[0]->y;
        f64 g[2][2]; // d(s, t)/dx, d(s, t)/dy in texels
        for (int k = 0; k < 2; k++)
        {
            const f64 a1 = v[1]->tex[tc][k] - v[0]->tex[tc][k];
            const f64 a2 = v[2]->tex[tc][k] - v[0]->tex[tc][k];
            const f64 size = k == 0 ? smp.width : smp.height;
            g[k][0] = (a1 * y2 - a2 * y1) / area * size;
            g[k][1] = (a2 * x1 - a1 * x2) / area * size;
        }
        const f64 rx = g[0][0] * g[0][0] + g[1][0] * g[1][0];
        const f64 ry = g[0][1] * g[0][1] + g[1][1] * g[1][1];
        const f64 rho2 = rx > ry ? rx : ry;
        const f64 lod = (rho2 > 0.0 ? 0.5 * std::log2(rho2) : -100.0) + p.lodBias[st.sampler];
        ts.fn[st.sampler] = lod > 0.0 ? smp.sampleMin : smp.sampleMag;
        ts.span[st.sampler] = lod > 0.0 ? smp.spanMin : smp.spanMag;
        ts.lv[st.sampler] = &ch.level[0];
        ts.lv2[st.sampler] = nullptr;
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
            case 0: return v.x + kGuard;
            case 1: return kGuard - v.x;
            case 2: return v.y + kGuard;
            default: return kGuard - v.y;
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

// The attribute, depth and 1/w planes of a recorded triangle, its
// samplers' filters and its row loop: pure functions of its vertices and
// state, worked out once by whichever thread draws the triangle first.
void SetUpPlanes(const Tri& t, TriPlanes& q)
{
    const Pipe& p = *t.p;
    const GXRasterVertex* v[3] = {&t.v[0], &t.v[1], &t.v[2]};
    // Attribute planes, relative to vertex 0 at pixel-centre coordinates.
    const f64 fx0 = f64(t.X[0]) / kSub, fy0 = f64(t.Y[0]) / kSub;
    const f64 fx1 = f64(t.X[1]) / kSub - fx0, fy1 = f64(t.Y[1]) / kSub - fy0;
    const f64 fx2 = f64(t.X[2]) / kSub - fx0, fy2 = f64(t.Y[2]) / kSub - fy0;
    const f64 area = fx1 * fy2 - fx2 * fy1;
    const bool persp = v[0]->invW != v[1]->invW || v[0]->invW != v[2]->invW;
    const u32 n = p.numAttr;
    f32* const a0 = q.a0;
    f32* const adx = q.adx;
    f32* const ady = q.ady;
    f64 w[3];
    for (int i = 0; i < 3; i++)
    {
        w[i] = persp ? f64(v[i]->invW) : 1.0;
    }
    const u32 texOff = p.texOffset;
    auto attrOf = [texOff](const GXRasterVertex* vx, u32 k) -> f32 {
        return k < texOff ? vx->color[k / 4][k % 4] : vx->tex[(k - texOff) / 2][(k - texOff) % 2];
    };
    for (u32 k = 0; k < n; k++)
    {
        const f64 q0 = attrOf(v[0], k) * w[0];
        const f64 q1 = attrOf(v[1], k) * w[1] - q0;
        const f64 q2 = attrOf(v[2], k) * w[2] - q0;
        a0[k] = f32(q0);
        adx[k] = f32((q1 * fy2 - q2 * fy1) / area);
        ady[k] = f32((q2 * fx1 - q1 * fx2) / area);
    }
    q.fx0 = fx0;
    q.fy0 = fy0;
    q.persp = persp;
    q.iwConst = v[0]->invW;
    q.w0 = w[0];
    q.z0 = v[0]->z;
    const f64 z0 = q.z0;
    q.zdx = ((v[1]->z - z0) * fy2 - (v[2]->z - z0) * fy1) / area;
    q.zdy = ((v[2]->z - z0) * fx1 - (v[1]->z - z0) * fx2) / area;
    q.wdx = persp ? ((w[1] - w[0]) * fy2 - (w[2] - w[0]) * fy1) / area : 0.0;
    q.wdy = persp ? ((w[2] - w[0]) * fx1 - (w[1] - w[0]) * fx2) / area : 0.0;

    TriSamplers& ts = q.ts;
    if (p.anyTexture)
    {
        ChooseFilters(p, v, area, ts);
    }
    q.fastRow = nullptr;
    if (p.fastKind != 0 && !sReferenceOnly && ts.lv2[p.tev.stage[0].sampler] == nullptr)
    {
        q.fastRow = persp ? PickFastRow<true>(p.fastKind) : PickFastRow<false>(p.fastKind);
    }
    q.spanRow = nullptr;
    bool levelBlend = false;
    for (u32 i = 0; i < p.numSamplers; i++)
    {
        levelBlend = levelBlend || (p.anyTexture && ts.lv2[i] != nullptr);
    }
    if (p.spanKind != 0 && !sReferenceOnly && !levelBlend)
    {
        q.spanRow = persp ? PickSpanRow<true>(p.spanKind) : PickSpanRow<false>(p.spanKind);
    }
}
} // namespace

// Chooses, per sampler, the minification or magnification filter from the
// texel-to-pixel ratio over the triangle.
void MagFilters(const Pipe& p, TriSamplers& ts)
{
    for (u32 i = 0; i < p.numSamplers; i++)
    {
        ts.fn[i] = p.chain[i].level[0].sampleMag;
        ts.span[i] = p.chain[i].level[0].spanMag;
        ts.lv[i] = &p.chain[i].level[0];
        ts.lv2[i] = nullptr;
        ts.mip[i] = 0;
    }
}

bool Finite(const GXRasterVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.invW);
}

bool InsideGuard(const GXRasterVertex& v)
{
    return v.x >= -kGuard && v.x <= kGuard && v.y >= -kGuard && v.y <= kGuard;
}

// The planes of the triangle: the first thread to come works them out into
// the triangle for every band after; one that comes while that is being
// done works them out into scratch itself rather than wait for a thread
// that may not be running (the same values either way).
const TriPlanes& EnsureSetUp(Tri& t, TriPlanes& scratch)
{
    std::atomic_ref<u8> state(t.ready);
    u8 seen = state.load(std::memory_order_acquire);
    if (seen == 2)
    {
        return t.pl;
    }
    if (seen == 0 && state.compare_exchange_strong(seen, 1, std::memory_order_acq_rel))
    {
        SetUpPlanes(t, t.pl);
        state.store(2, std::memory_order_release);
        return t.pl;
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
        X[i] = s64(std::floor(f64(v[i]->x) * kSub + 0.5));
        Y[i] = s64(std::floor(f64(v[i]->y) * kSub + 0.5));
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
    s64 py0 = CeilDiv(ymin - kSub / 2, kSub);
    s64 py1 = FloorDiv(ymax - kSub / 2, kSub);
    s64 bx0 = CeilDiv(xmin - kSub / 2, kSub);
    s64 bx1 = FloorDiv(xmax - kSub / 2, kSub);
    py0 = py0 < p.sy0 ? p.sy0 : py0;
    py1 = py1 > p.sy1 - 1 ? p.sy1 - 1 : py1;
    bx0 = bx0 < p.sx0 ? p.sx0 : bx0;
    bx1 = bx1 > p.sx1 - 1 ? p.sx1 - 1 : bx1;
    if (py0 > py1 || bx0 > bx1)
    {
        return;
    }

    Tri& t = NewTri();
    t.p = &p;
    t.py0 = py0;
    t.py1 = py1;
    t.bx0 = bx0;
    t.bx1 = bx1;
    // Edge i runs from vertex i to vertex i + 1. A pixel is inside when
    // every edge function is positive, or zero on a top or left edge.
    Edge* const e = t.e;
    for (int i = 0; i < 3; i++)
    {
        const int j = (i + 1) % 3;
        e[i].dx = X[j] - X[i];
        e[i].dy = Y[j] - Y[i];
        e[i].x0 = X[i];
        e[i].y0 = Y[i];
        e[i].inclusive = e[i].dy < 0 || (e[i].dy == 0 && e[i].dx > 0);
    }

    // The attribute planes and filters are worked out where the triangle
    // is drawn (SetUpPlanes), on the host threads.
    for (int i = 0; i < 3; i++)
    {
        t.v[i] = *v[i];
        t.X[i] = X[i];
        t.Y[i] = Y[i];
    }
    t.ready = 0;
    sPipes.recorded = true;
    sWork += u64(py1 - py0 + 1) * u64(bx1 - bx0 + 1) / 2 * (p.tev.numStages > 1 ? p.tev.numStages : 1);
    if (sReferenceOnly || sTris.size() >= kMaxTris)
    {
        FlushRecorded();
    }
}
} // namespace gxraster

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
inline void ShadePixel(const Pipe& p, const TriSamplers& ts, u32 idx, f64 depth, const f32* attr, f64 invW,
                       Counters& k)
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

// Draws the rows [rowBegin, rowEnd) of a recorded triangle; every row
// starts from the attribute planes, so no row depends on another and a row
// gives the same bytes whichever band or thread draws it.
void DrawTri(Tri& t, s64 rowBegin, s64 rowEnd, Counters& k)
{
    TriPlanes scratch;
    const TriPlanes& q = EnsureSetUp(t, scratch);
    const Pipe& p = *t.p;
    const TriSamplers& ts = q.ts;
    const Edge* const e = t.e;
    const u32 n = p.numAttr;
    const f32* const a0 = q.a0;
    const f32* const adx = q.adx;
    const f32* const ady = q.ady;
    const s64 bx0 = t.bx0, bx1 = t.bx1;
    const f64 fx0 = q.fx0, fy0 = q.fy0;
    const f64 z0 = q.z0, zdx = q.zdx, zdy = q.zdy;
    const f64 wdx = q.wdx, wdy = q.wdy;
    const bool persp = q.persp;
    const FastRowFunc fastRow = q.fastRow;
    const SpanRowFunc spanRow = q.spanRow;
    {
        // Each edge's function at the centre of a row's pixel px is
        // E(px) = K - 16 dy px, K stepping by 16 dx a row. The first or last
        // pixel inside it is sign * floor(N / d) + off, with N = K on an
        // inclusive edge and -K on the others: the quotient and remainder
        // are carried from row to row (exact, one division an edge where
        // the rows start, none a row).
        struct Step
        {
            s64 K, dK;    // the edge function's constant, its step a row
            s64 q, r, d;  // floor(N / d) and N mod d
            s64 qd, rd;   // the quotient and remainder of N's step
            s64 sign, off;
        } st[3];
        for (int i = 0; i < 3; i++)
        {
            const Edge& ed = e[i];
            Step& x = st[i];
            const s64 Yc = rowBegin * kSub + kSub / 2;
            x.K = ed.dx * (Yc - ed.y0) - ed.dy * (kSub / 2 - ed.x0);
            x.dK = ed.dx * kSub;
            if (ed.dy == 0)
            {
                continue;
            }
            x.d = kSub * (ed.dy < 0 ? -ed.dy : ed.dy);
            const s64 N = ed.inclusive ? x.K : -x.K;
            const s64 dN = ed.inclusive ? x.dK : -x.dK;
            x.q = FloorDiv(N, x.d);
            x.r = N - x.q * x.d;
            x.qd = FloorDiv(dN, x.d);
            x.rd = dN - x.qd * x.d;
            x.sign = (ed.dy < 0) == ed.inclusive ? -1 : 1;
            x.off = ed.inclusive ? 0 : (ed.dy < 0 ? 1 : -1);
        }
        for (s64 py = rowBegin; py < rowEnd; py++)
        {
            s64 lo = bx0, hi = bx1;
            bool empty = false;
            for (int i = 0; i < 3; i++)
            {
                const Edge& ed = e[i];
                Step& x = st[i];
                if (ed.dy == 0)
                {
                    empty = empty || (ed.inclusive ? x.K < 0 : x.K <= 0);
                    x.K += x.dK;
                    continue;
                }
                const s64 m = x.sign * x.q + x.off;
                if (ed.dy < 0)
                {
                    lo = m > lo ? m : lo;
                }
                else
                {
                    hi = m < hi ? m : hi;
                }
                x.q += x.qd;
                x.r += x.rd;
                if (x.r >= x.d)
                {
                    x.r -= x.d;
                    x.q++;
                }
            }
            if (empty || lo > hi)
            {
                continue;
            }
            const f64 cx = f64(lo) + 0.5 - fx0;
            const f64 cy = f64(py) + 0.5 - fy0;
            f32 cur[kMaxAttr];
            for (u32 k = 0; k < n; k++)
            {
                cur[k] = f32(a0[k] + adx[k] * cx + ady[k] * cy);
            }
            f64 z = z0 + zdx * cx + zdy * cy;
            const u32 row = u32(py) * GX_EFB_WIDTH;
            if (fastRow != nullptr)
            {
                const f64 iw = persp ? q.w0 + wdx * cx + wdy * cy : 0.0;
                fastRow(p, ts, row, lo, hi, cur, adx, z, zdx, iw, wdx, k);
            }
            else if (spanRow != nullptr)
            {
                const f64 iw = persp ? q.w0 + wdx * cx + wdy * cy : 0.0;
                spanRow(p, ts, row, lo, hi, cur, adx, z, zdx, iw, wdx, q.iwConst, k);
            }
            else if (!persp)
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
        }
    }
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

namespace gxraster
{
bool sReferenceOnly;
bool sDiscard;

namespace
{
struct Batch
{
    bool open;
    GXDrawLogEntry entry;
};
Batch sBatch;
u32 sPixels; // pixels written by the open batch

// The rasteriser's own mark on the frame buffer: the triangle is recorded,
// not drawn, so there is nothing to flush.
inline void MarkTouched()
{
    gGXEfbClean.color = false;
    gGXEfbClean.depth = false;
}
} // namespace

void AddCounts(const Counters& k)
{
    for (u32 i = 0; i < 4; i++)
    {
        gGXState.pixMetric[i] += k.metric[i];
    }
    sPixels += k.pixels;
}
} // namespace gxraster

using namespace gxraster;

void GXRasterSetDiscard(bool on)
{
    FlushRecorded();
    sDiscard = on;
}

bool GXRasterDiscarding()
{
    return sDiscard;
}

void GXRasterSetReferenceOnly(bool on)
{
    FlushRecorded();
    sReferenceOnly = on;
}

// ---- batches and the draw log ------------------------------------------------------------

void GXRasterBeginBatch(GXPrimitive primitive, u32 vertexCount)
{
    if (gGXState.drawLogOn)
    {
        // The log counts each batch's pixels: the batch is drawn alone.
        FlushRecorded();
    }
    Prepare();
    if (gGXFrameFileOn)
    {
        GXFrameFileBatch(u8(primitive), vertexCount);
    }
    const GXState& s = gGXState;
    GXDrawLogEntry& e = sBatch.entry;
    std::memset(&e, 0, sizeof(e));
    e.frame = s.frame;
    e.primitive = u8(primitive);
    e.vertexCount = vertexCount;
    const u8 map0 = s.tev[0].texMap;
    if (map0 < GX_MAX_TEXMAP && s.texMapLoaded[map0])
    {
        e.texImage = s.texMap[map0].image;
        e.texWidth = s.texMap[map0].width;
        e.texHeight = s.texMap[map0].height;
        e.texFormat = s.texMap[map0].format;
    }
    e.numTevStages = s.numTevStages;
    e.tevMode = s.tevPreset[0];
    e.blendType = s.blendType;
    e.blendSrc = s.blendSrc;
    e.blendDst = s.blendDst;
    e.logicOp = s.logicOp;
    e.zEnable = s.zEnable;
    e.zFunc = s.zFunc;
    e.zUpdate = s.zUpdate;
    e.zBeforeTex = s.zBeforeTex;
    e.alphaComp0 = s.alphaComp0;
    e.alphaRef0 = s.alphaRef0;
    e.alphaOp = s.alphaOp;
    e.alphaComp1 = s.alphaComp1;
    e.alphaRef1 = s.alphaRef1;
    e.cullMode = s.cullMode;
    e.colorUpdate = s.colorUpdate;
    e.alphaUpdate = s.alphaUpdate;
    e.fogType = s.fog.type;
    e.numIndStages = s.numIndStages;
    sBatch.open = true;
    sPixels = 0;
}

void GXRasterEndBatch()
{
    if (!sBatch.open)
    {
        return;
    }
    if (gGXFrameFileOn)
    {
        GXFrameFileBatchEnd();
    }
    sBatch.open = false;
    if (gGXState.drawLogOn)
    {
        FlushRecorded();
        sBatch.entry.pixelsWritten = sPixels;
        gGXState.drawLog.push_back(sBatch.entry);
    }
}

// ---- primitives ------------------------------------------------------------------------------

void GXRasterTriangle(const GXRasterVertex& a, const GXRasterVertex& b, const GXRasterVertex& c, bool cull)
{
    if (sDiscard)
    {
        return;
    }
    Prepare();
    if (gGXFrameFileOn)
    {
        GXFrameFileTriangle(a, b, c, cull);
    }
    MarkTouched();
    RasterTriangle(a, b, c, cull);
}
