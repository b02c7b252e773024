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
#include "GXSpanLanes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace gxraster
{
namespace
{
// One row of pixels of a fast-kind draw, the same bytes and counts as
// ShadePixel gives pixel by pixel: the attributes step exactly as in the
// general loop, the texture is sampled a run at a time and the combine,
// depth and blend are written out for the one configuration.
template <bool Modulate, bool Blend, u8 Depth, bool Persp>
void FastRow(const Pipe& p, const TriSamplers& ts, u32 row, s64 lo, s64 hi, f32* cur, const f32* adx, f64 z,
             f64 zdx, f64 iw, f64 wdx, Counters& k)
{
    using gxtev::Div255;
    const GXTevCompiledStage& st = p.tev.stage[0];
    const u32 si = u32(st.sampler);
    const GXSampler& smp = *ts.lv[si];
    const GXSampleSpanFunc sample = ts.span[si];
    const u32 tu = p.texOffset + st.texCoord * 2u;
    const s32 ro = Modulate ? p.fastRas : -1;
    const u32 mask = p.writeMask;
    constexpr u32 kChunk = 64;
    f32 us[kChunk], vs[kChunk];
    s32 rc[4][kChunk];
    u32 zs[kChunk];
    GXTexel tex[kChunk];
    u32 passed = 0;
    u32* const color = gGXEfbColor;
    u32* const depth = gGXEfbDepth;
    // The stepped attributes live in locals so the steps stay in registers.
    f32 u = cur[tu], v = cur[tu + 1];
    const f32 du = adx[tu], dv = adx[tu + 1];
    f32 col[4] = {0.0f, 0.0f, 0.0f, 0.0f}, dcol[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (Modulate && ro >= 0)
    {
        for (u32 c = 0; c < 4; c++)
        {
            col[c] = cur[ro + c];
            dcol[c] = adx[ro + c];
        }
    }
    for (s64 x0 = lo; x0 <= hi; x0 += kChunk)
    {
        const u32 cnt = u32(hi - x0 + 1 < s64(kChunk) ? hi - x0 + 1 : s64(kChunk));
        for (u32 j = 0; j < cnt; j++)
        {
            f32 ww = 1.0f;
            if constexpr (Persp)
            {
                ww = iw != 0.0 ? f32(1.0 / iw) : 0.0f;
                iw += wdx;
                us[j] = u * ww;
                vs[j] = v * ww;
            }
            else
            {
                us[j] = u;
                vs[j] = v;
            }
            u += du;
            v += dv;
            if (Modulate && ro >= 0)
            {
                for (u32 c = 0; c < 4; c++)
                {
                    rc[c][j] = ColorComp(Persp ? col[c] * ww : col[c]);
                    col[c] += dcol[c];
                }
            }
            if constexpr (Depth != 0)
            {
                // DepthToZ as a clamp (a NaN gives 0), without branches.
                f64 c = z > 0.0 ? z : 0.0;
                c = c < 1.0 ? c : 1.0;
                zs[j] = u32(c * f64(GX_MAX_Z24) + 0.5);
            }
            z += zdx;
        }
        if (Modulate && ro < 0)
        {
            for (u32 c = 0; c < 4; c++)
            {
                for (u32 j = 0; j < cnt; j++)
                {
                    rc[c][j] = 0;
                }
            }
        }
        sample(smp, us, vs, cnt, tex);
        const u32 base = row + u32(x0);
        for (u32 j = 0; j < cnt; j++)
        {
            const u32 idx = base + j;
            // Less-equal selects instead of branching: a failing pixel
            // writes back what was there.
            bool pass = true;
            if constexpr (Depth == 1)
            {
                pass = zs[j] <= depth[idx];
                depth[idx] = pass ? zs[j] : depth[idx];
            }
            else if constexpr (Depth != 0)
            {
                depth[idx] = zs[j];
            }
            u32 sr = u32(tex[j].r), sg = u32(tex[j].g), sb = u32(tex[j].b), sa = u32(tex[j].a);
            if constexpr (Modulate)
            {
                sr = u32(Div255(s32(sr) * rc[0][j]));
                sg = u32(Div255(s32(sg) * rc[1][j]));
                sb = u32(Div255(s32(sb) * rc[2][j]));
                sa = u32(Div255(s32(sa) * rc[3][j]));
            }
            const u32 dst = color[idx];
            u32 out;
            if constexpr (Blend)
            {
                const u32 ia = 255 - sa;
                const u32 ob = (sb * sa + (dst & 0xFF) * ia + 127) / 255;
                const u32 og = (sg * sa + ((dst >> 8) & 0xFF) * ia + 127) / 255;
                const u32 orr = (sr * sa + ((dst >> 16) & 0xFF) * ia + 127) / 255;
                const u32 oa = (sa * sa + (dst >> 24) * ia + 127) / 255;
                out = (oa << 24) | (orr << 16) | (og << 8) | ob;
            }
            else
            {
                out = (sa << 24) | (sr << 16) | (sg << 8) | sb;
            }
            const u32 written = (out & mask) | (dst & ~mask);
            color[idx] = pass ? written : dst;
            passed += pass ? 1u : 0u;
        }
    }
    const u32 total = u32(hi - lo + 1);
    if (p.zEarly)
    {
        k.metric[1] += total;
        k.metric[0] += passed;
    }
    else
    {
        k.metric[2] += total;
        k.metric[3] += passed;
    }
    k.pixels += passed;
}

// FogAmount for a run of pixels: the linear modes in vector lanes (the same
// operations in the same order; MAXPD gives its second operand for a NaN as
// the clamp's select does), the exponential ones pixel by pixel. iws is
// null for a run at one 1/w.
// invs, when given, holds 1 / iws, worked out already by the caller.
GX_SPAN_LOOP void FogRun(const Pipe& p, const f64* zd, const f64* iws, const f64* invs, f64 iwConst, u32 cnt, s32* out)
{
    u32 j = 0;
#if defined(__SSE2__)
    if (p.fogMode == 1)
    {
        f64 ze[GX_TEV_SPAN * 2];
        for (u32 at = 0; at < cnt; at += GX_TEV_SPAN * 2)
        {
            const u32 m = cnt - at < GX_TEV_SPAN * 2 ? cnt - at : GX_TEV_SPAN * 2;
            if (p.fogOrtho)
            {
                for (u32 i = 0; i < m; i++)
                {
                    ze[i] = p.fogNear + zd[at + i] * p.fogRange;
                }
            }
            else if (invs != nullptr && iws != nullptr)
            {
                // The quotients are there: the depth of a pixel behind the
                // eye is taken as far in the lanes.
                GXLanesFogLinear(invs + at, iws + at, m, p.fogStart, p.fogScale, out + at);
                continue;
            }
            else
            {
                if (invs != nullptr)
                {
                    for (u32 i = 0; i < m; i++)
                    {
                        ze[i] = invs[at + i];
                    }
                }
                else
                {
                    for (u32 i = 0; i < m; i++)
                    {
                        ze[i] = 1.0 / (iws != nullptr ? iws[at + i] : iwConst);
                    }
                }
                for (u32 i = 0; i < m; i++)
                {
                    if (!((iws != nullptr ? iws[at + i] : iwConst) > 0.0))
                    {
                        ze[i] = 1.0e30;
                    }
                }
            }
            GXLanesFogLinear(ze, nullptr, m, p.fogStart, p.fogScale, out + at);
        }
        return;
    }
#endif
    for (; j < cnt; j++)
    {
        out[j] = FogAmount(p, zd[j], iws != nullptr ? iws[j] : iwConst);
    }
}

// The end of one pixel of the span rows once its combined colour is known:
// fog, alpha compare, the late depth test, blend, destination alpha and the
// masked write, with the late depth and written-pixel counts.
template <bool Fog>
// With a run blend (pend not null) the pixel waits in pend for it instead.
[[gnu::always_inline]] inline void SpanPixelOut(const Pipe& p, GXTexel out, s32 fog, u32 idx, u32 zq,
                                                bool zEnable, bool zEarly, bool zUpdate, u8 zFunc, u32 mask,
                                                BlendFunc blend, u32* color, u32* depth, u32* m, u32& pixels,
                                                BlendItem* pend, u32& npend)
{
    if constexpr (Fog)
    {
        const s32 f = fog;
        out.r += ((p.fogColor[0] - out.r) * f) >> 8;
        out.g += ((p.fogColor[1] - out.g) * f) >> 8;
        out.b += ((p.fogColor[2] - out.b) * f) >> 8;
    }
    if (p.alphaTest && !p.alphaPass[out.a])
    {
        return;
    }
    if (!zEarly)
    {
        m[2]++;
        if (zEnable)
        {
            if (!Compare(zFunc, zq, depth[idx]))
            {
                return;
            }
            if (zUpdate)
            {
                depth[idx] = zq;
            }
        }
        m[3]++;
    }
    if (pend != nullptr)
    {
        pend[npend++] = BlendItem{idx, out};
        pixels++;
        return;
    }
    const u32 dst = color[idx];
    u32 c;
    if (p.blendType == GX_BM_NONE)
    {
        c = (u32(out.a) << 24) | (u32(out.r) << 16) | (u32(out.g) << 8) | u32(out.b);
    }
    else
    {
        c = blend(p, out, dst);
    }
    if (p.dstAlphaEnable)
    {
        c = (c & 0x00FFFFFFu) | (p.dstAlpha << 24);
    }
    color[idx] = (c & mask) | (dst & ~mask);
    pixels++;
}

// One row of a span-kind draw, the same bytes and counts as ShadePixel
// gives pixel by pixel: the attributes step as in the general loop, the
// texture is sampled a run at a time, and each pixel then goes through the
// general pixel engine (depth at its location, fog, alpha compare, blend,
// destination alpha, write mask) with the one stage's combine written out.
// Sampling before the early depth test changes nothing: a sample has no
// effect but its value.
template <u8 Tev, bool Fog, bool Persp>
GX_SPAN_LOOP void SpanRow(const Pipe& p, const TriSamplers& ts, u32 row, s64 lo, s64 hi, const f32* cur, const f32* adx, f64 z,
             f64 zdx, f64 iw, f64 wdx, f64 iwConst, Counters& k)
{
    using gxtev::Div255;
    const GXTevCompiledStage& st = p.tev.stage[0];
    const s32 ro = p.fastRas;
    constexpr u32 kChunk = 64;
    // The stepped attributes of a run: u, v and the colour's four channels.
    f32 stepped[6][kChunk];
    f32* const us = stepped[0];
    f32* const vs = stepped[1];
    f32(*const cl)[kChunk] = stepped + 2;
    s32 rc[4][kChunk];
    f64 zd[kChunk];
    f64 iws[kChunk];
    GXTexel tex[kChunk];
    u32* const color = gGXEfbColor;
    u32* const depth = gGXEfbDepth;
    const u32 tu = Tev != 0 ? p.texOffset + st.texCoord * 2u : 0;
    f32 u = Tev != 0 ? cur[tu] : 0.0f, v = Tev != 0 ? cur[tu + 1] : 0.0f;
    const f32 du = Tev != 0 ? adx[tu] : 0.0f, dv = Tev != 0 ? adx[tu + 1] : 0.0f;
    f32 col[4] = {0.0f, 0.0f, 0.0f, 0.0f}, dcol[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (ro >= 0)
    {
        for (u32 c = 0; c < 4; c++)
        {
            col[c] = cur[ro + c];
            dcol[c] = adx[ro + c];
        }
    }
    const bool zEnable = p.zEnable, zEarly = p.zEarly, zUpdate = p.zUpdate;
    const u8 zFunc = p.zFunc;
    const u32 mask = p.writeMask;
    if constexpr (Tev == 0 && !Fog && !Persp)
    {
        // One colour over the row, no depth, blend or alpha compare: a
        // masked fill (the colour full-screen passes).
        const bool flat = ro < 0 || (dcol[0] == 0.0f && dcol[1] == 0.0f && dcol[2] == 0.0f && dcol[3] == 0.0f);
        if (flat && !zEnable && p.blendType == GX_BM_NONE && !p.alphaTest)
        {
            u32 c = ro < 0 ? 0u
                           : (u32(ColorComp(col[3])) << 24) | (u32(ColorComp(col[0])) << 16) |
                                 (u32(ColorComp(col[1])) << 8) | u32(ColorComp(col[2]));
            if (p.dstAlphaEnable)
            {
                c = (c & 0x00FFFFFFu) | (p.dstAlpha << 24);
            }
            const u32 keep = ~mask, put = c & mask;
            u32* const out = color + row + u32(lo);
            const u32 total = u32(hi - lo + 1);
            for (u32 j = 0; j < total; j++)
            {
                out[j] = put | (out[j] & keep);
            }
            k.metric[zEarly ? 1 : 2] += total;
            k.metric[zEarly ? 0 : 3] += total;
            k.pixels += total;
            return;
        }
    }
    const BlendFunc blend = PickBlend(p);
    const BlendRunFunc blendRun = PickBlendRun(p);
    BlendItem pend[kChunk];
    u32 npend = 0;
    u32 m[4] = {0, 0, 0, 0};
    u32 pixels = 0;
    // The common opaque draws: early depth (or none), no alpha compare,
    // blend or constant destination alpha, fogged or not.
    const bool plain = (zEarly || !zEnable) && !p.alphaTest && p.blendType == GX_BM_NONE && !p.dstAlphaEnable;
    // And the blended ones: factor blending after the early depth test.
    const bool blended = (zEarly || !zEnable) && !p.alphaTest && p.blendType == GX_BM_BLEND && p.blendSrc < 8 &&
                         p.blendDst < 8;
    u32 zqs[kChunk];
    // The stepped attributes' values and steps, in the order of stepped.
    f32 at[6] = {u, v, col[0], col[1], col[2], col[3]};
    const f32 adv[6] = {du, dv, dcol[0], dcol[1], dcol[2], dcol[3]};
    const u32 firstStepped = Tev != 0 ? 0 : 2;
    const u32 numStepped = (ro >= 0 ? 6 : 2) - firstStepped;
    for (s64 x0 = lo; x0 <= hi; x0 += kChunk)
    {
        const u32 cnt = u32(hi - x0 + 1 < s64(kChunk) ? hi - x0 + 1 : s64(kChunk));
        // The stepped attributes, each added up pixel by pixel as the
        // general loop does, all in one loop so that their chains of
        // additions overlap; then the divisions, products and conversions
        // of the run in loops without a carried value.
        for (u32 j = 0; j < cnt; j++)
        {
            if constexpr (Persp)
            {
                iws[j] = iw;
                iw += wdx;
            }
            zd[j] = z;
            z += zdx;
        }
        GXLanesStep(at + firstStepped, adv + firstStepped, numStepped, cnt, stepped[firstStepped], kChunk);
        f32 wws[kChunk];
        f64 invs[kChunk]; // 1 / iws, for the attributes and perspective fog
        if constexpr (Persp)
        {
            // 1/w of 0 is taken as 0 (the quotient, infinite, unused; the
            // fog takes such a pixel as infinitely far whatever invs holds).
            GXLanesReciprocal(iws, cnt, invs, wws);
            if constexpr (Tev != 0)
            {
                GXLanesScale(us, wws, cnt);
                GXLanesScale(vs, wws, cnt);
            }
        }
        for (u32 c = 0; c < 4; c++)
        {
            if (ro >= 0)
            {
                GXLanesChannel(cl[c], Persp ? wws : nullptr, cnt, rc[c]);
            }
            else
            {
                for (u32 j = 0; j < cnt; j++)
                {
                    rc[c][j] = 0;
                }
            }
        }
        if (zEnable)
        {
            GXLanesDepth(zd, cnt, zqs);
        }
        s32 fogs[kChunk];
        if constexpr (Fog)
        {
            FogRun(p, zd, Persp ? iws : nullptr, Persp ? invs : nullptr, iwConst, cnt, fogs);
        }
        if constexpr (Tev != 0)
        {
            ts.span[st.sampler](*ts.lv[st.sampler], us, vs, cnt, tex);
        }
        const u32 base = row + u32(x0);
        if (plain || blended)
        {
            // The combined (and fogged) colours of the run in loops without
            // a branch, then early depth and the masked write (or the
            // blend), a failing pixel writing back what was there.
            u32 packed[kChunk];
            const s32* const ras[4] = {rc[0], rc[1], rc[2], rc[3]};
            GXLanesPack(Tev, tex, ras, Fog ? fogs : nullptr, p.fogColor, cnt, packed);
            const u32 func = zFunc > GX_ALWAYS ? u32(GX_ALWAYS) : u32(zFunc);
            u32 passed;
            if (plain)
            {
                passed = GXLanesDepthWrite(color + base, zEnable ? depth + base : nullptr, packed, zqs, cnt, func,
                                           zUpdate, mask);
            }
            else
            {
                u32 pass[kChunk];
                passed = zEnable ? GXLanesDepthTest(depth + base, zqs, cnt, func, zUpdate, pass) : cnt;
                GXLanesBlendWrite(color + base, packed, zEnable ? pass : nullptr, cnt, p.blendSrc, p.blendDst,
                                  p.dstAlphaEnable, p.dstAlpha, mask);
            }
            // Without depth every pixel passes, counted at the draw's location.
            m[zEarly ? 1 : 2] += cnt;
            m[zEarly ? 0 : 3] += passed;
            pixels += passed;
            continue;
        }
        for (u32 j = 0; j < cnt; j++)
        {
            const u32 idx = base + j;
            const u32 zq = zEnable ? zqs[j] : 0;
            if (zEarly)
            {
                m[1]++;
                if (zEnable)
                {
                    if (!Compare(zFunc, zq, depth[idx]))
                    {
                        continue;
                    }
                    if (zUpdate)
                    {
                        depth[idx] = zq;
                    }
                }
                m[0]++;
            }
            GXTexel out;
            if constexpr (Tev == 0)
            {
                out = GXTexel{rc[0][j], rc[1][j], rc[2][j], rc[3][j]};
            }
            else if constexpr (Tev == 1)
            {
                out = tex[j];
            }
            else
            {
                out.r = Div255(tex[j].r * rc[0][j]);
                out.g = Div255(tex[j].g * rc[1][j]);
                out.b = Div255(tex[j].b * rc[2][j]);
                out.a = Div255(tex[j].a * rc[3][j]);
            }
            SpanPixelOut<Fog>(p, out, Fog ? fogs[j] : 0, idx, zq, zEnable, zEarly, zUpdate, zFunc, mask,
                              blend, color, depth, m, pixels, blendRun != nullptr ? pend : nullptr, npend);
        }
        if (npend != 0)
        {
            blendRun(p, pend, npend, color);
            npend = 0;
        }
    }
    for (u32 i = 0; i < 4; i++)
    {
        k.metric[i] += m[i];
    }
    k.pixels += pixels;
}

// One row of a draw with any texture stages and combine, no indirect
// stages and no level blending: the general path's bytes and counts with
// the attributes stepped and the textures sampled a run at a time, every
// pixel through the TEV interpreter and the general pixel engine.
template <bool Fog, bool Persp>
GX_SPAN_LOOP void ProgramRow(const Pipe& p, const TriSamplers& ts, u32 row, s64 lo, s64 hi, const f32* cur0, const f32* adx,
                f64 z, f64 zdx, f64 iw, f64 wdx, f64 iwConst, Counters& k)
{
    constexpr u32 kChunk = GX_TEV_SPAN;
    static thread_local GXTexel texS[GX_MAX_TEVSTAGE][kChunk];
    static const f32 zero[kChunk] = {};
    const u32 n = p.numAttr;
    const u32 stages = p.tev.numStages;
    GXTexel rasS[2][kChunk];
    GXTexel outS[kChunk];
    const GXTexel* texOf[GX_MAX_TEVSTAGE];
    const GXTexel* rasOf[2] = {nullptr, nullptr};
    for (u32 i = 0; i < stages; i++)
    {
        texOf[i] = texS[i];
    }
    for (u32 c = 0; c < p.numColors && c < 2; c++)
    {
        rasOf[c] = p.tev.usesRas[c] ? rasS[c] : nullptr;
    }
    f32 attr[kMaxAttr][kChunk];
    f32 cur[kMaxAttr];
    f64 zd[kChunk];
    f64 iws[kChunk];
    for (u32 a = 0; a < n; a++)
    {
        cur[a] = cur0[a];
    }
    u32* const color = gGXEfbColor;
    u32* const depth = gGXEfbDepth;
    const bool zEnable = p.zEnable, zEarly = p.zEarly, zUpdate = p.zUpdate;
    const u8 zFunc = p.zFunc;
    const u32 mask = p.writeMask;
    const BlendFunc blend = PickBlend(p);
    const BlendRunFunc blendRun = PickBlendRun(p);
    BlendItem pend[kChunk];
    u32 npend = 0;
    u32 m[4] = {0, 0, 0, 0};
    u32 pixels = 0;
    for (s64 x0 = lo; x0 <= hi; x0 += kChunk)
    {
        const u32 cnt = u32(hi - x0 + 1 < s64(kChunk) ? hi - x0 + 1 : s64(kChunk));
        for (u32 j = 0; j < cnt; j++)
        {
            if constexpr (Persp)
            {
                iws[j] = iw;
                iw += wdx;
            }
            zd[j] = z;
            z += zdx;
        }
        GXLanesStep(cur, adx, n, cnt, attr[0], kChunk);
        if constexpr (Persp)
        {
            f64 invs[kChunk];
            f32 wws[kChunk];
            GXLanesReciprocal(iws, cnt, invs, wws);
            for (u32 a = 0; a < n; a++)
            {
                GXLanesScale(attr[a], wws, cnt);
            }
        }
        for (u32 i = 0; i < stages; i++)
        {
            const GXTevCompiledStage& st = p.tev.stage[i];
            if (st.sampler < 0)
            {
                continue;
            }
            const f32* us = zero;
            const f32* vs = zero;
            if (st.texCoord != 0xFF)
            {
                us = attr[p.texOffset + st.texCoord * 2u];
                vs = attr[p.texOffset + st.texCoord * 2u + 1];
            }
            const u32 si = u32(st.sampler);
            ts.span[si](*ts.lv[si], us, vs, cnt, texS[i]);
        }
        for (u32 c = 0; c < 2; c++)
        {
            if (rasOf[c] != nullptr)
            {
                for (u32 j = 0; j < cnt; j++)
                {
                    rasS[c][j] = GXTexel{ColorComp(attr[c * 4 + 0][j]), ColorComp(attr[c * 4 + 1][j]),
                                         ColorComp(attr[c * 4 + 2][j]), ColorComp(attr[c * 4 + 3][j])};
                }
            }
        }
        // The combine of the whole run; pixels the early depth test drops
        // leave their results unread.
        GXTevRunSpan(p.tev, cnt, texOf, rasOf, outS);
        s32 fogs[kChunk];
        if constexpr (Fog)
        {
            FogRun(p, zd, Persp ? iws : nullptr, nullptr, iwConst, cnt, fogs);
        }
        const u32 base = row + u32(x0);
        for (u32 j = 0; j < cnt; j++)
        {
            const u32 idx = base + j;
            const u32 zq = zEnable ? DepthToZ(zd[j]) : 0;
            if (zEarly)
            {
                m[1]++;
                if (zEnable)
                {
                    if (!Compare(zFunc, zq, depth[idx]))
                    {
                        continue;
                    }
                    if (zUpdate)
                    {
                        depth[idx] = zq;
                    }
                }
                m[0]++;
            }
            SpanPixelOut<Fog>(p, outS[j], Fog ? fogs[j] : 0, idx, zq, zEnable, zEarly, zUpdate, zFunc, mask,
                              blend, color, depth, m, pixels, blendRun != nullptr ? pend : nullptr, npend);
        }
        if (npend != 0)
        {
            blendRun(p, pend, npend, color);
            npend = 0;
        }
    }
    for (u32 i = 0; i < 4; i++)
    {
        k.metric[i] += m[i];
    }
    k.pixels += pixels;
}
} // namespace

template <bool Persp>
FastRowFunc PickFastRow(u8 kind)
{
    static const FastRowFunc table[12] = {
        FastRow<false, false, 0, Persp>, FastRow<true, false, 0, Persp>, FastRow<false, true, 0, Persp>,
        FastRow<true, true, 0, Persp>,   FastRow<false, false, 1, Persp>, FastRow<true, false, 1, Persp>,
        FastRow<false, true, 1, Persp>,  FastRow<true, true, 1, Persp>,   FastRow<false, false, 2, Persp>,
        FastRow<true, false, 2, Persp>,  FastRow<false, true, 2, Persp>,  FastRow<true, true, 2, Persp>,
    };
    return table[kind - 1];
}

template <bool Persp>
SpanRowFunc PickSpanRow(u8 kind)
{
    static const SpanRowFunc table[8] = {
        SpanRow<0, false, Persp>, SpanRow<1, false, Persp>, SpanRow<2, false, Persp>, ProgramRow<false, Persp>,
        SpanRow<0, true, Persp>,  SpanRow<1, true, Persp>,  SpanRow<2, true, Persp>,  ProgramRow<true, Persp>,
    };
    return table[kind - 1];
}

template FastRowFunc PickFastRow<false>(u8 kind);
template FastRowFunc PickFastRow<true>(u8 kind);
template SpanRowFunc PickSpanRow<false>(u8 kind);
template SpanRowFunc PickSpanRow<true>(u8 kind);
} // namespace gxraster

namespace gxraster
{
std::vector<Tri> sTris;
u64 sWork; // about the pixels of the recorded triangles times their stages

namespace
{
constexpr s64 kBandRows = 4;
constexpr u32 kBands = u32((GX_EFB_HEIGHT + kBandRows - 1) / kBandRows);
constexpr u64 kThreadedWork = 4096; // less work (pixels times stages) is drawn on the calling thread

struct alignas(64) BandCounts
{
    Counters k;
};

struct Bins
{
    u32 start[kBands + 1];
    std::vector<u32> list; // triangle indices, band by band
    BandCounts counts[kBands];
    u32 order[kBands]; // the bands as the threads take them: the most work first
    std::atomic<u32> next{0};
    bool stats = false;
};

void DrawBand(Bins& b, u32 band)
{
    const s64 r0 = s64(band) * kBandRows;
    const s64 r1 = r0 + kBandRows - 1;
    Counters k;
    const bool stats = b.stats;
    for (u32 i = b.start[band]; i < b.start[band + 1]; i++)
    {
        Tri& t = sTris[b.list[i]];
        const s64 lo = t.py0 > r0 ? t.py0 : r0;
        const s64 hi = t.py1 < r1 ? t.py1 : r1;
        if (!stats)
        {
            DrawTri(t, lo, hi + 1, k);
            continue;
        }
        const Counters before = k;
        const auto t0 = std::chrono::steady_clock::now();
        DrawTri(t, lo, hi + 1, k);
        const auto t1 = std::chrono::steady_clock::now();
        StatsClass& c = *TheStats().classes[t.p->statsClass];
        c.covered += (k.metric[1] - before.metric[1]) + (k.metric[2] - before.metric[2]);
        c.written += k.pixels - before.pixels;
        c.ns += u64(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
        if (lo == t.py0)
        {
            c.tris++;
        }
    }
    b.counts[band].k = k;
}
} // namespace

Tri& NewTri()
{
    sTris.emplace_back();
    return sTris.back();
}

void FlushRecorded()
{
    if (sTris.empty())
    {
        return;
    }
    static Bins* bins = new Bins; // never destroyed, like the pool
    Bins& b = *bins;
    b.stats = StatsOn();
    if (b.stats)
    {
        // Every state recorded since the last flush has its class.
        for (const Tri& t : sTris)
        {
            if (t.p->statsClass >= TheStats().classes.size())
            {
                b.stats = false;
            }
        }
    }
    u32 count[kBands] = {};
    u64 work[kBands] = {}; // about the pixels times the stages of each band
    for (const Tri& t : sTris)
    {
        const u64 width = u64(t.bx1 - t.bx0 + 1);
        const u64 stages = t.p->tev.numStages > 1 ? t.p->tev.numStages : 1;
        for (s64 band = t.py0 / kBandRows; band <= t.py1 / kBandRows; band++)
        {
            count[band]++;
            const s64 r0 = band * kBandRows > t.py0 ? band * kBandRows : t.py0;
            const s64 r1 = band * kBandRows + kBandRows - 1 < t.py1 ? band * kBandRows + kBandRows - 1 : t.py1;
            work[band] += u64(r1 - r0 + 1) * width * stages + 64;
        }
    }
    b.start[0] = 0;
    u32 busy = 0;
    for (u32 i = 0; i < kBands; i++)
    {
        b.start[i + 1] = b.start[i] + count[i];
        busy += count[i] != 0 ? 1u : 0u;
        count[i] = b.start[i];
    }
    b.list.resize(b.start[kBands]);
    for (u32 i = 0; i < u32(sTris.size()); i++)
    {
        const Tri& t = sTris[i];
        for (s64 band = t.py0 / kBandRows; band <= t.py1 / kBandRows; band++)
        {
            b.list[count[band]++] = i;
        }
    }
    const u32 threads = GXHostThreads();
    if (threads <= 1 || busy <= 1 || sWork < kThreadedWork)
    {
        for (u32 i = 0; i < kBands; i++)
        {
            DrawBand(b, i);
        }
    }
    else
    {
        // The threads take the bands with the most work first, so that no
        // heavy band is left to the end while the other threads wait. (The
        // order changes who draws a band, not what it draws.)
        for (u32 i = 0; i < kBands; i++)
        {
            b.order[i] = i;
        }
        std::stable_sort(b.order, b.order + kBands, [&work](u32 x, u32 y) { return work[x] > work[y]; });
        b.next.store(0, std::memory_order_relaxed);
        const u32 workers = threads < busy ? threads : busy;
        GXRunBands(workers, [](void* c, u32, u32) {
            Bins& x = *static_cast<Bins*>(c);
            for (;;)
            {
                const u32 at = x.next.fetch_add(1, std::memory_order_relaxed);
                if (at >= kBands)
                {
                    return;
                }
                DrawBand(x, x.order[at]);
            }
        }, &b);
    }
    for (u32 i = 0; i < kBands; i++)
    {
        AddCounts(b.counts[i].k);
    }
    sTris.clear();
    sWork = 0;
    sPipes.Flushed();
}
} // namespace gxraster

using namespace gxraster;

void GXFlushDraws()
{
    FlushRecorded();
    if (gGXFrameFileOn)
    {
        // Texels may be rewritten from here: the next draw's state is
        // written again with the texels it then samples.
        gGXState.dirty = true;
    }
}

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
