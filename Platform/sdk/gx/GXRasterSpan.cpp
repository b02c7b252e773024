// The row loops of the common configurations: span loops for any stage or
// programme without indirect stages (SpanRow, ProgramRow), the same bytes
// and counts as the general pixel path.

// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXRasterInternal.h"
#include "GXSpanLanes.h"

#include <algorithm>
#include <cmath>

namespace gxraster
{
namespace
{
// FogAmount for a run of pixels: the linear modes in vector lanes (the same
// operations in the same order; MAXPD gives its second operand for a NaN as
// the clamp's select does), the exponential ones pixel by pixel. iws is
// null for a run at one 1/w.
// invs, when given, holds 1 / iws, worked out already by the caller.
GX_SPAN_LOOP void FogRun(const Pipe& p, const f64* zd, const f64* iws, const f64* invs, f64 iwConst, u32 cnt, s32* out)
{
    if (!p.fogOrtho && iws == nullptr && invs == nullptr)
    {
        // One 1/w over the run and the fog taken from the eye distance
        // alone: one amount, worked out as for each pixel.
        s32 f;
#if defined(__SSE2__)
        if (p.fogMode == 1)
        {
            const f64 ze = iwConst > 0.0 ? 1.0 / iwConst : 1.0e30;
            GXLanesFogLinear(&ze, nullptr, 1, p.fogStart, p.fogScale, &f);
        }
        else
#endif
        {
            f = FogAmount(p, 0.0, iwConst);
        }
        std::fill_n(out, cnt, f);
        return;
    }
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

// One pixel's depth test where the state places it: counts the pixel
// tested, and where it passes writes its depth (when the state updates
// depth) and counts it passed. False where it fails.
inline bool PixelDepthTest(bool zEnable, bool zUpdate, u8 zFunc, u32 zq, u32& stored, u32& tested, u32& passed)
{
    tested++;
    if (zEnable)
    {
        if (!Compare(zFunc, zq, stored))
        {
            return false;
        }
        if (zUpdate)
        {
            stored = zq;
        }
    }
    passed++;
    return true;
}

// The end of one pixel of the span rows once its combined colour is known:
// fog, alpha compare, the late depth test, blend, destination alpha and the
// masked write, with the late depth and written-pixel counts.
template <bool Fog>
// With a run blend (pend not null) the pixel waits in pend for it instead.
[[gnu::always_inline]] inline void SpanPixelOut(const Pipe& p, GXTexel out, s32 fog, u32 idx, u32 zq, bool zEnable,
                                                bool zEarly, bool zUpdate, u8 zFunc, u32 mask, BlendFunc blend,
                                                u32* color, u32* depth, u32& m2, u32& m3, u32& pixels, BlendItem* pend,
                                                u32& npend)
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
    if (!zEarly && !PixelDepthTest(zEnable, zUpdate, zFunc, zq, depth[idx], m2, m3))
    {
        return;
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

// Whether every pixel of the rows of a perspective triangle gets the same
// colour: each channel's stepped value over the stepped 1/w, which is
// exactly one number where the colour is one over the triangle, rounds
// the same way all along. Along a row the quotient goes from its value at
// the first pixel to its value at the last without turning back (1/w
// keeping above zero); the pixels' values differ from it by the rounding
// of the additions (a half of the last place of the largest value each
// step), of the reciprocal and of the product. Where the rows' ends are
// all within a quarter of one whole number with the errors of the longest
// row and the widest spread of values added, ch[c] is that number clamped
// as ColorComp clamps it; a channel that is 0 and steps by 0 is 0
// throughout.
GX_SPAN_LOOP bool RowsColourIsOne(const SpanRowAt* rows, u32 numRows, u32 ro, const f32* dcol, f64 wdx, s32* ch)
{
    // The four channels side by side.
    typedef f64 D4 __attribute__((vector_size(32)));
    typedef s64 M4 __attribute__((vector_size(32)));
    const M4 magBits = {0x7FFFFFFFFFFFFFFFll, 0x7FFFFFFFFFFFFFFFll, 0x7FFFFFFFFFFFFFFFll, 0x7FFFFFFFFFFFFFFFll};
    constexpr f64 kInf = 1.0e300;
    const D4 d = {dcol[0], dcol[1], dcol[2], dcol[3]};
    const D4 none = {0.0, 0.0, 0.0, 0.0};
    D4 aLo = {kInf, kInf, kInf, kInf}, aHi = none, qLo = aLo, qHi = -aLo;
    M4 zero = ~M4{}, pos = zero, neg = zero;
    f64 iwLo = kInf, iwHi = 0.0;
    u32 n = 0;
    for (u32 r = 0; r < numRows; r++)
    {
        const u32 len = u32(rows[r].hi - rows[r].lo + 1);
        const f64 iw0 = rows[r].iw, iw1 = iw0 + f64(len - 1) * wdx;
        if (!(iw0 > 0.0 && iw1 > 0.0))
        {
            return false;
        }
        iwLo = std::min(iwLo, std::min(iw0, iw1));
        iwHi = std::max(iwHi, std::max(iw0, iw1));
        n = std::max(n, len);
        const f32* const cur = rows[r].cur + ro;
        const D4 a0 = {cur[0], cur[1], cur[2], cur[3]};
        const D4 a1 = a0 + f64(len - 1) * d;
        zero &= (a0 == none) & (d == none);
        pos &= (a0 > none) & (a1 > none);
        neg &= (a0 < none) & (a1 < none);
        // A vector cast takes the bits as they are.
        const D4 m0 = D4(M4(a0) & magBits), m1 = D4(M4(a1) & magBits);
        const D4 mLo = m0 < m1 ? m0 : m1, mHi = m0 > m1 ? m0 : m1;
        aLo = mLo < aLo ? mLo : aLo;
        aHi = mHi > aHi ? mHi : aHi;
        const D4 q0 = a0 * (1.0 / iw0), q1 = a1 * (1.0 / iw1);
        const D4 lo = q0 < q1 ? q0 : q1, hi = q0 > q1 ? q0 : q1;
        qLo = lo < qLo ? lo : qLo;
        qHi = hi > qHi ? hi : qHi;
    }
    // The errors relative to the quotient: the additions' for each time
    // the largest value is the smallest, and the rest.
    const f64 bySpread = f64(n) * 0x1p-24 * 1.01;
    const f64 rest = 0x1p-21 + f64(n) * 0x1p-50 * (iwHi / iwLo);
    for (u32 c = 0; c < 4; c++)
    {
        if (zero[c] != 0)
        {
            ch[c] = 0;
            continue;
        }
        if (pos[c] == 0 && neg[c] == 0)
        {
            return false;
        }
        const f64 whole = std::floor(qLo[c] + 0.5);
        const f64 slack = 0.25 - std::max(std::fabs(qLo[c] - whole), std::fabs(qHi[c] - whole));
        // The errors within the slack, multiplied through by the least value.
        if (!((std::fabs(whole) + 1.0) * (bySpread * aHi[c] + rest * aLo[c]) < slack * aLo[c]))
        {
            return false;
        }
        ch[c] = whole < 0.0 ? 0 : (whole > 255.0 ? 255 : s32(whole));
    }
    return true;
}

// total pixels given colour c under the write mask.
GX_SPAN_LOOP void FillMasked(u32* out, u32 total, u32 c, u32 mask)
{
    const u32 keep = ~mask, put = c & mask;
    if (keep == 0)
    {
        std::fill_n(out, total, put);
        return;
    }
    for (u32 j = 0; j < total; j++)
    {
        out[j] = put | (out[j] & keep);
    }
}

// t moved w / 256 of the way towards the next level's texels, rounded, as
// the general path blends two levels.
GX_SPAN_LOOP void BlendLevels(GXTexel* t, const GXTexel* next, u32 n, s32 w)
{
    for (u32 j = 0; j < n; j++)
    {
        t[j].r += ((next[j].r - t[j].r) * w + 128) >> 8;
        t[j].g += ((next[j].g - t[j].g) * w + 128) >> 8;
        t[j].b += ((next[j].b - t[j].b) * w + 128) >> 8;
        t[j].a += ((next[j].a - t[j].a) * w + 128) >> 8;
    }
}

// The lengths of the next runs of the one or two rows stepped side by
// side: from x0 to the row's last pixel, chunk at most, 0 for a row done;
// false when both are done.
[[gnu::always_inline]] inline bool NextRuns(const s64* x0, const s64* last, u32 two, u32 chunk, u32 (&cnt)[2])
{
    cnt[0] = cnt[1] = 0;
    for (u32 h = 0; h < two; h++)
    {
        if (x0[h] <= last[h])
        {
            cnt[h] = u32(last[h] - x0[h] + 1 < s64(chunk) ? last[h] - x0[h] + 1 : s64(chunk));
        }
    }
    return cnt[0] != 0 || cnt[1] != 0;
}

// Rows of a span-kind draw, one after the other, the same bytes and counts
// as ShadePixel gives pixel by pixel: the attributes step as in the
// general loop, the texture is sampled a run at a time, and each pixel
// then goes through the general pixel engine (depth at its location, fog,
// alpha compare, blend, destination alpha, write mask) with the one
// stage's combine written out. Sampling before the early depth test
// changes nothing: a sample has no effect but its value.
template <u8 Tev, bool Fog, bool Persp>
GX_SPAN_LOOP void SpanRow(const Pipe& p, const TriSamplers& ts, const SpanRowAt* rows, u32 numRows, const f32* adx,
                          f64 zdx, f64 wdx, f64 iwConst, Counters& k)
{
    using gxtev::Div255;
    const GXTevCompiledStage& st = p.tev.stage[0];
    const s32 ro = p.fastRas;
    constexpr u32 kChunk = 64;
    // The stepped attributes of the runs of a batch, one after the other:
    // u, v and the colour's four channels.
    constexpr u32 kCap = 4 * kChunk;
    f32 stepped[6][kCap];
    f32* const us = stepped[0];
    f32* const vs = stepped[1];
    f32(*const cl)[kCap] = stepped + 2;
    s32 rc[4][kChunk];
    f64 zd[kCap];
    f64 iws[kCap];
    GXTexel tex[kCap];
    u32 texWords[kCap]; // the samples packed, for the runs that end in the lanes
    u32* const color = gGXEfbColor;
    u32* const depth = gGXEfbDepth;
    const u32 tu = Tev != 0 ? p.texOffset + st.texCoord * 2u : 0;
    const f32 du = Tev != 0 ? adx[tu] : 0.0f, dv = Tev != 0 ? adx[tu + 1] : 0.0f;
    f32 dcol[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (ro >= 0)
    {
        for (u32 c = 0; c < 4; c++)
        {
            dcol[c] = adx[ro + c];
        }
    }
    const bool zEnable = p.zEnable, zEarly = p.zEarly, zUpdate = p.zUpdate;
    const u8 zFunc = p.zFunc;
    const u32 mask = p.writeMask;
    // One colour and one depth over a row, a test every pixel passes, no
    // blend or alpha compare: a masked fill (the colour full-screen passes,
    // and the clears drawn as flat quads). In perspective the colour is one
    // only where 1/w does not change along the row.
    bool fill = false;
    if constexpr (Tev == 0 && !Fog)
    {
        const bool flat = ro < 0 || ((dcol[0] == 0.0f && dcol[1] == 0.0f && dcol[2] == 0.0f && dcol[3] == 0.0f) &&
                                     (!Persp || wdx == 0.0));
        const bool anyDepth = !zEnable || (zFunc >= GX_ALWAYS && (!zUpdate || zdx == 0.0));
        fill = flat && anyDepth && p.blendType == GX_BM_NONE && !p.alphaTest;
    }
    const BlendFunc blend = PickBlend(p);
    const BlendRunFunc blendRun = PickBlendRun(p);
    BlendItem pend[kChunk];
    u32 npend = 0;
    // The metric counts of the rows in four scalars, added to k once: a
    // scalar count read back as a vector would wait for its store.
    u32 m0 = 0, m1 = 0, m2 = 0, m3 = 0;
    u32 pixels = 0;
    // The common opaque draws: early depth (or none), no alpha compare,
    // blend or constant destination alpha, fogged or not.
    const bool plain = (zEarly || !zEnable) && !p.alphaTest && p.blendType == GX_BM_NONE && !p.dstAlphaEnable;
    // Plain rows of one colour in perspective that every pixel passes: a
    // fill where RowsColourIsOne finds the colour one.
    s32 one[4];
    const bool oneColour = Tev == 0 && !Fog && Persp && ro >= 0 && plain && (!zEnable || zFunc >= GX_ALWAYS) && !fill &&
                           RowsColourIsOne(rows, numRows, u32(ro), dcol, wdx, one);
    // And the blended ones: factor blending after the early depth test.
    const bool blended =
        (zEarly || !zEnable) && !p.alphaTest && p.blendType == GX_BM_BLEND && p.blendSrc < 8 && p.blendDst < 8;
    u32 zqs[kCap];
    u32 passes[kCap];
    // The stepped attributes' steps, in the order of stepped.
    const f32 adv[6] = {du, dv, dcol[0], dcol[1], dcol[2], dcol[3]};
    const u32 firstStepped = Tev != 0 ? 0 : 2;
    const u32 numStepped = (ro >= 0 ? 6 : 2) - firstStepped;
    // Depth and 1/w are stepped only where something reads them: the depth
    // test, the fog or the perspective divide.
    const bool stepZ = zEnable || Fog || Persp;
    const StepWithDepthFunc step = PickStepWithDepth(numStepped, stepZ);
    const StepTwoFunc stepTwo = PickStepTwo(numStepped, stepZ);
    // Every field set one by one (the runs' pointers again before each
    // use), without zeroing the whole record first.
    GXLanesShadeRun shade;
    shade.tex = nullptr;
    shade.texWords = nullptr;
    shade.w = nullptr;
    shade.fog = nullptr;
    shade.col[0] = shade.col[1] = shade.col[2] = shade.col[3] = nullptr;
    shade.z = nullptr;
    shade.zq = shade.pass = nullptr;
    shade.tev = Tev;
    shade.fogColor = p.fogColor;
    shade.func = zFunc > GX_ALWAYS ? u32(GX_ALWAYS) : u32(zFunc);
    shade.zUpdate = zUpdate;
    shade.blend = blended;
    shade.srcFactor = p.blendSrc;
    shade.dstFactor = p.blendDst;
    shade.dstAlphaOn = p.dstAlphaEnable;
    shade.dstAlpha = p.dstAlpha;
    shade.mask = mask;
    // The runs of the batch stepped so far (a row's pixels, kChunk at most
    // a run): where each is in the frame buffer and in the stepped arrays,
    // its length, and the pixels from the first that passes the early
    // depth test to the last. The steps of the pixel that take no frame
    // buffer (the divide, the fog, the samples) run over the runs together,
    // a call for the whole batch rather than one a run.
    struct Run
    {
        u32 base, at, cnt, first, end;
    };
    constexpr u32 kMaxRuns = 16;
    Run runs[kMaxRuns];
    u32 numRuns = 0, used = 0;
    f32 wws[kCap];
    f64 invs[kCap]; // 1 / iws, for the attributes and perspective fog
    s32 fogs[kCap];
    // Under the early depth test a pixel that fails it is neither sampled
    // nor written: the run of a textured draw is cut to the pixels from the
    // first that passes to the last, and a run where none passes ends there.
    const bool tested = Tev != 0 && (plain || blended) && zEnable && zEarly;
    // The linear fog of the eye's distance takes the quotients as the
    // divide works them out.
    const bool fogWithDivide = Persp && Fog && p.fogMode == 1 && !p.fogOrtho;
    // The pixels at .. at + len of the stepped arrays taken to the texels,
    // the fog and the scaled attributes.
    auto pixelsOf = [&](u32 at, u32 len) {
        bool fogged = false;
        if constexpr (Persp)
        {
            // 1/w of 0 is taken as 0 (the quotient, infinite, unused; the
            // fog takes such a pixel as infinitely far whatever invs holds).
            // u and v are the first two rows of stepped.
            fogged = fogWithDivide && GXLanesReciprocalScaleFog(iws + at, len, wws + at, us + at, Tev != 0 ? 2 : 0,
                                                                kCap, p.fogStart, p.fogScale, fogs + at);
            if (!fogged)
            {
                GXLanesReciprocalScale(iws + at, len, invs + at, wws + at, us + at, Tev != 0 ? 2 : 0, kCap);
            }
        }
        if constexpr (Fog)
        {
            if (!fogged)
            {
                FogRun(p, zd + at, Persp ? iws + at : nullptr, Persp ? invs + at : nullptr, iwConst, len, fogs + at);
            }
        }
        if constexpr (Tev != 0)
        {
            if (plain || blended)
            {
                // The samples packed, as the lanes pack the colours: the
                // same steps on words.
                ts.packed[st.sampler](*ts.lv[st.sampler], us + at, vs + at, len, texWords + at);
                if (ts.lv2[st.sampler] != nullptr)
                {
                    u32 next[kCap];
                    ts.packed[st.sampler](*ts.lv2[st.sampler], us + at, vs + at, len, next + at);
                    GXTexelsBlendLevels(texWords + at, next + at, len, ts.mip[st.sampler]);
                }
                if (Tev == 1 && p.replaceAlpha >= 0)
                {
                    const u32 alpha = u32(p.replaceAlpha) << 24;
                    for (u32 j = at; j < at + len; j++)
                    {
                        texWords[j] = (texWords[j] & 0x00FFFFFFu) | alpha;
                    }
                }
                return;
            }
            ts.span[st.sampler](*ts.lv[st.sampler], us + at, vs + at, len, tex + at);
            if (ts.lv2[st.sampler] != nullptr)
            {
                // Between two levels: the next one's samples, and each
                // texel that far towards them.
                GXTexel next[kCap];
                ts.span[st.sampler](*ts.lv2[st.sampler], us + at, vs + at, len, next + at);
                BlendLevels(tex + at, next + at, len, ts.mip[st.sampler]);
            }
            if (Tev == 1 && p.replaceAlpha >= 0)
            {
                // The stage's constant alpha in place of the texels'.
                for (u32 j = at; j < at + len; j++)
                {
                    tex[j].a = p.replaceAlpha;
                }
            }
        }
    };
    // A run's pixels written, its texels and fog worked out.
    auto writeRun = [&](const Run& q) {
        const u32 base = q.base, cnt = q.cnt;
        if (plain || blended)
        {
            // The combine, fog, early depth and the masked write (or the
            // blend) of the run in one loop without a branch, a failing
            // pixel writing back what was there.
            const u32 from = q.at + q.first, len = q.end - q.first;
            shade.texWords = texWords + from;
            for (u32 c = 0; c < 4; c++)
            {
                shade.col[c] = ro >= 0 ? cl[c] + from : nullptr;
            }
            shade.w = Persp ? wws + from : nullptr;
            shade.fog = Fog ? fogs + from : nullptr;
            shade.z = zEnable ? zd + from : nullptr;
            shade.zq = tested ? zqs + from : nullptr;
            shade.pass = tested ? passes + from : nullptr;
            const u32 passed = GXLanesShadePacked(shade, len, color + base + q.first, depth + base + q.first);
            // Without depth every pixel passes, counted at the draw's location.
            (zEarly ? m1 : m2) += cnt;
            (zEarly ? m0 : m3) += passed;
            pixels += passed;
            return;
        }
        const u32 at = q.at;
        for (u32 c = 0; c < 4; c++)
        {
            if (ro >= 0)
            {
                GXLanesChannel(cl[c] + at, Persp ? wws + at : nullptr, cnt, rc[c]);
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
            GXLanesDepth(zd + at, cnt, zqs + at);
        }
        for (u32 j = 0; j < cnt; j++)
        {
            const u32 idx = base + j;
            const u32 zq = zEnable ? zqs[at + j] : 0;
            if (zEarly && !PixelDepthTest(zEnable, zUpdate, zFunc, zq, depth[idx], m1, m0))
            {
                continue;
            }
            GXTexel out;
            if constexpr (Tev == 0)
            {
                out = GXTexel{rc[0][j], rc[1][j], rc[2][j], rc[3][j]};
            }
            else if constexpr (Tev == 1)
            {
                out = tex[at + j];
            }
            else
            {
                const GXTexel& t = tex[at + j];
                out.r = Div255(t.r * rc[0][j]);
                out.g = Div255(t.g * rc[1][j]);
                out.b = Div255(t.b * rc[2][j]);
                out.a = Div255(t.a * rc[3][j]);
            }
            SpanPixelOut<Fog>(p, out, Fog ? fogs[at + j] : 0, idx, zq, zEnable, zEarly, zUpdate, zFunc, mask, blend,
                              color, depth, m2, m3, pixels, blendRun != nullptr ? pend : nullptr, npend);
        }
        if (npend != 0)
        {
            blendRun(p, pend, npend, color);
            npend = 0;
        }
    };
    // The runs stepped so far drawn: their early depth tests, the pixels
    // that reach the texture together (the live runs' pixels from the
    // first to the last, gaps of up to 16 pixels worked out and unused),
    // then each run written.
    auto drawRuns = [&]() {
        for (u32 i = 0; i < numRuns; i++)
        {
            Run& q = runs[i];
            q.first = 0;
            q.end = q.cnt;
            if (tested && GXLanesDepthSpan(zd + q.at, depth + q.base, q.cnt, shade.func, q.first, q.end, zqs + q.at,
                                           passes + q.at) == 0)
            {
                m1 += q.cnt;
                q.first = q.end = 0;
            }
        }
        for (u32 i = 0; i < numRuns;)
        {
            if (runs[i].first == runs[i].end)
            {
                i++;
                continue;
            }
            const u32 from = runs[i].at + runs[i].first;
            u32 to = runs[i].at + runs[i].end;
            u32 j = i + 1;
            for (; j < numRuns; j++)
            {
                if (runs[j].first == runs[j].end)
                {
                    continue;
                }
                if (runs[j].at + runs[j].first > to + 16)
                {
                    break;
                }
                to = runs[j].at + runs[j].end;
            }
            pixelsOf(from, to - from);
            i = j;
        }
        for (u32 i = 0; i < numRuns; i++)
        {
            if (runs[i].first != runs[i].end)
            {
                writeRun(runs[i]);
            }
        }
        numRuns = 0;
        used = 0;
    };
    for (u32 r = 0; r < numRows; r++)
    {
        const u32 row = rows[r].row;
        const s64 lo = rows[r].lo, hi = rows[r].hi;
        const f32* const cur = rows[r].cur;
        const f64 z = rows[r].z, iw = rows[r].iw;
        f32 col[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (ro >= 0)
        {
            for (u32 c = 0; c < 4; c++)
            {
                col[c] = cur[ro + c];
            }
        }
        if (fill)
        {
            u32 c = 0;
            if (ro >= 0)
            {
                // The reciprocal and the products as the lanes take them.
                const f32 w = Persp ? f32(iw == 0.0 ? 0.0 : 1.0 / iw) : 1.0f;
                s32 ch[4];
                for (u32 i = 0; i < 4; i++)
                {
                    ch[i] = ColorComp(Persp ? col[i] * w : col[i]);
                }
                c = (u32(ch[3]) << 24) | (u32(ch[0]) << 16) | (u32(ch[1]) << 8) | u32(ch[2]);
            }
            if (p.dstAlphaEnable)
            {
                c = (c & 0x00FFFFFFu) | (p.dstAlpha << 24);
            }
            const u32 total = u32(hi - lo + 1);
            FillMasked(color + row + u32(lo), total, c, mask);
            if (zEnable && zUpdate)
            {
                std::fill_n(depth + row + u32(lo), total, DepthToZ(z));
            }
            k.metric[zEarly ? 1 : 2] += total;
            k.metric[zEarly ? 0 : 3] += total;
            k.pixels += total;
            continue;
        }
        if (oneColour)
        {
            const u32 c = (u32(one[3]) << 24) | (u32(one[0]) << 16) | (u32(one[1]) << 8) | u32(one[2]);
            const u32 total = u32(hi - lo + 1);
            FillMasked(color + row + u32(lo), total, c, mask);
            if (zEnable && zUpdate && !GXLanesDepthStepped(z, zdx, total, depth + row + u32(lo)))
            {
                // The depths as the plain rows step and round them.
                f32 none[1] = {0.0f};
                GXLanesDepthStep zw{z, zdx, iw, wdx, zd, nullptr};
                for (s64 x0 = lo; x0 <= hi; x0 += kChunk)
                {
                    const u32 cnt = u32(hi - x0 + 1 < s64(kChunk) ? hi - x0 + 1 : s64(kChunk));
                    StepRun(none, none, 0, cnt, stepped[0], kCap, &zw);
                    GXLanesDepth(zd, cnt, depth + row + u32(x0));
                }
            }
            k.metric[zEarly ? 1 : 2] += total;
            k.metric[zEarly ? 0 : 3] += total;
            k.pixels += total;
            continue;
        }
        // The rows two at a time where there are two: the additions that
        // step a row's attributes, depth and 1/w are one chain, each waiting
        // for the last, and the two rows' chains step side by side.
        const u32 two = r + 1 < numRows ? 2 : 1;
        f32 val[2][6];
        GXLanesDepthStep zw[2];
        s64 x0[2] = {0, 0}, last[2] = {-1, -1};
        u32 rowOf[2] = {0, 0};
        for (u32 h = 0; h < two; h++)
        {
            const SpanRowAt& ra = rows[r + h];
            // The stepped attributes' values, in the order of stepped.
            val[h][0] = Tev != 0 ? ra.cur[tu] : 0.0f;
            val[h][1] = Tev != 0 ? ra.cur[tu + 1] : 0.0f;
            for (u32 c = 0; c < 4; c++)
            {
                val[h][2 + c] = ro >= 0 ? ra.cur[ro + c] : 0.0f;
            }
            zw[h] = GXLanesDepthStep{ra.z, zdx, ra.iw, wdx, nullptr, nullptr};
            x0[h] = ra.lo;
            last[h] = ra.hi;
            rowOf[h] = ra.row;
        }
        r += two - 1;
        for (;;)
        {
            u32 cnt[2];
            if (!NextRuns(x0, last, two, kChunk, cnt))
            {
                break;
            }
            if (used + cnt[0] + cnt[1] > kCap || numRuns + 2 > kMaxRuns)
            {
                drawRuns();
            }
            // Each row's run at the end of the stepped arrays.
            u32 at[2] = {used, used + cnt[0]};
            for (u32 h = 0; h < two; h++)
            {
                zw[h].zOut = zd + at[h];
                zw[h].iwOut = Persp ? iws + at[h] : nullptr;
            }
            // The stepped attributes, depth and 1/w, each added up pixel by
            // pixel as the general loop does, all in one loop so that their
            // chains of additions overlap; then the divisions, products and
            // conversions of the runs in loops without a carried value.
            if (stepTwo != nullptr && cnt[0] != 0 && cnt[1] != 0)
            {
                f32* const curs[2] = {val[0] + firstStepped, val[1] + firstStepped};
                f32* const outs[2] = {stepped[firstStepped] + at[0], stepped[firstStepped] + at[1]};
                GXLanesDepthStep* const zs[2] = {stepZ ? &zw[0] : nullptr, stepZ ? &zw[1] : nullptr};
                stepTwo(curs, adv + firstStepped, cnt, outs, kCap, zs);
            }
            else
            {
                for (u32 h = 0; h < two; h++)
                {
                    if (cnt[h] == 0)
                    {
                        continue;
                    }
                    if (step != nullptr)
                    {
                        step(val[h] + firstStepped, adv + firstStepped, cnt[h], stepped[firstStepped] + at[h], kCap,
                             stepZ ? &zw[h] : nullptr);
                    }
                    else
                    {
                        StepRun(val[h] + firstStepped, adv + firstStepped, numStepped, cnt[h],
                                stepped[firstStepped] + at[h], kCap, stepZ ? &zw[h] : nullptr);
                    }
                }
            }
            for (u32 h = 0; h < two; h++)
            {
                if (cnt[h] != 0)
                {
                    runs[numRuns++] = Run{rowOf[h] + u32(x0[h]), at[h], cnt[h], 0, 0};
                    used += cnt[h];
                    x0[h] += s64(kChunk);
                }
            }
        }
    }
    drawRuns();
    k.metric[0] += m0;
    k.metric[1] += m1;
    k.metric[2] += m2;
    k.metric[3] += m3;
    k.pixels += pixels;
}

// Rows of a draw with any texture stages and combine, no indirect
// stages and no level blending: the general path's bytes and counts with
// the attributes stepped and the textures sampled a run at a time, every
// pixel through the TEV interpreter and the general pixel engine.
template <bool Fog, bool Persp>
GX_SPAN_LOOP void ProgramRow(const Pipe& p, const TriSamplers& ts, const SpanRowAt* rows, u32 numRows, const f32* adx,
                             f64 zdx, f64 wdx, f64 iwConst, Counters& k)
{
    constexpr u32 kChunk = GX_TEV_SPAN;
    static thread_local GXTexel texS[GX_MAX_TEVSTAGE][kChunk];
    static const f32 zero[kChunk] = {};
    const u32 n = p.numAttr;
    const u32 stages = p.tev.numStages;
    GXTexel rasS[2][kChunk];
    GXTexel outS[kChunk];
    u32 zqs[kChunk];
    u32 passes[kChunk];
    const GXTexel* texOf[GX_MAX_TEVSTAGE];
    const GXTexel* rasOf[2] = {nullptr, nullptr};
    // Where every stage's sampler has a function that hands its texels over
    // in the combiner's own form, the run takes those (a run's samples and
    // the 32 the combiner reads from its first, at most twice kChunk).
    alignas(64) static thread_local s16 texQ[GX_MAX_TEVSTAGE][2 * kChunk * 4];
    GXSampleQuadFunc quadOf[GX_MAX_TEVSTAGE];
    const s16* texQOf[GX_MAX_TEVSTAGE];
    bool quad = true;
    for (u32 i = 0; i < stages; i++)
    {
        texOf[i] = texS[i];
        texQOf[i] = texQ[i];
        const s8 si = p.tev.stage[i].sampler;
        quadOf[i] = si >= 0 ? GXTextureQuadSampler(*ts.lv[si], ts.span[si]) : nullptr;
        quad = quad && (si < 0 || quadOf[i] != nullptr);
    }
    for (u32 c = 0; c < p.numColors && c < 2; c++)
    {
        rasOf[c] = p.tev.usesRas[c] ? rasS[c] : nullptr;
    }
    // Two rows' runs are stepped side by side (each row's additions one
    // chain, each waiting for the last), then drawn one after the other.
    f32 attrOf[2][kMaxAttr][kChunk];
    f32 curOf[2][kMaxAttr];
    f64 zdOf[2][kChunk];
    f64 iwsOf[2][kChunk];
    u32* const color = gGXEfbColor;
    u32* const depth = gGXEfbDepth;
    const bool zEnable = p.zEnable, zEarly = p.zEarly, zUpdate = p.zUpdate;
    const u8 zFunc = p.zFunc;
    const u32 mask = p.writeMask;
    const bool stepZ = zEnable || Fog || Persp;
    const StepWithDepthFunc step = PickProgramStep(n, stepZ);
    const StepTwoFunc stepTwo = PickProgramStepTwo(n, stepZ);
    const BlendFunc blend = PickBlend(p);
    const BlendRunFunc blendRun = PickBlendRun(p);
    BlendItem pend[kChunk];
    u32 npend = 0;
    // The metric counts in four scalars, added to k once (see SpanRow).
    u32 m0 = 0, m1 = 0, m2 = 0, m3 = 0;
    u32 pixels = 0;
    // The common opaque and blended draws end in the lanes as the span
    // rows' do (see SpanRow), the combined colour taking the texel's place.
    const bool plain = (zEarly || !zEnable) && !p.alphaTest && p.blendType == GX_BM_NONE && !p.dstAlphaEnable;
    const bool blended =
        (zEarly || !zEnable) && !p.alphaTest && p.blendType == GX_BM_BLEND && p.blendSrc < 8 && p.blendDst < 8;
    // As in SpanRow, without zeroing the whole record first.
    GXLanesShadeRun shade;
    shade.tex = nullptr;
    shade.w = nullptr;
    shade.fog = nullptr;
    shade.col[0] = shade.col[1] = shade.col[2] = shade.col[3] = nullptr;
    shade.z = nullptr;
    shade.zq = shade.pass = nullptr;
    shade.tev = 1;
    shade.fogColor = p.fogColor;
    shade.func = zFunc > GX_ALWAYS ? u32(GX_ALWAYS) : u32(zFunc);
    shade.zUpdate = zUpdate;
    shade.blend = blended;
    shade.srcFactor = p.blendSrc;
    shade.dstFactor = p.blendDst;
    shade.dstAlphaOn = p.dstAlphaEnable;
    shade.dstAlpha = p.dstAlpha;
    shade.mask = mask;
    // One run of a row, stepped already: its attributes, depth and 1/w in
    // attr, zd and iws.
    auto drawRun = [&](u32 base, u32 cnt, f32(*attr)[kChunk], const f64* zd, const f64* iws) {
        // A pixel that fails the early depth test is neither sampled nor
        // combined: the run is cut to the pixels from the first that
        // passes to the last.
        u32 first = 0, end = cnt;
        if (zEnable && zEarly)
        {
            if (GXLanesDepthSpan(zd, depth + base, cnt, shade.func, first, end, zqs, passes) == 0)
            {
                m1 += cnt;
                return;
            }
        }
        const u32 len = end - first;
        f64 invs[kChunk];
        if constexpr (Persp)
        {
            f32 wws[kChunk];
            GXLanesReciprocalScale(iws + first, len, invs + first, wws + first, attr[0] + first, n, kChunk);
        }
        for (u32 i = 0; i < stages; i++)
        {
            const GXTevCompiledStage& st = p.tev.stage[i];
            texOf[i] = texS[i] + first;
            if (st.sampler < 0)
            {
                continue;
            }
            const f32* us = zero;
            const f32* vs = zero;
            if (st.texCoord != 0xFF)
            {
                us = attr[p.texOffset + st.texCoord * 2u] + first;
                vs = attr[p.texOffset + st.texCoord * 2u + 1] + first;
            }
            const u32 si = u32(st.sampler);
            if (quad)
            {
                texQOf[i] = texQ[i] + 4 * first;
                quadOf[i](*ts.lv[si], us, vs, len, texQ[i] + 4 * first);
            }
            else
            {
                ts.span[si](*ts.lv[si], us, vs, len, texS[i] + first);
            }
        }
        const GXTexel* rasAt[2] = {nullptr, nullptr};
        for (u32 c = 0; c < 2; c++)
        {
            if (rasOf[c] != nullptr)
            {
                for (u32 j = first; j < end; j++)
                {
                    rasS[c][j] = GXTexel{ColorComp(attr[c * 4 + 0][j]), ColorComp(attr[c * 4 + 1][j]),
                                         ColorComp(attr[c * 4 + 2][j]), ColorComp(attr[c * 4 + 3][j])};
                }
                rasAt[c] = rasS[c] + first;
            }
        }
        // The combine of the pixels that reach it.
        if (quad)
        {
            GXTevRunSpanQuad(p.tev, len, texQOf, rasAt, outS + first);
        }
        else
        {
            GXTevRunSpan(p.tev, len, texOf, rasAt, outS + first);
        }
        s32 fogs[kChunk];
        if constexpr (Fog)
        {
            FogRun(p, zd + first, Persp ? iws + first : nullptr, Persp ? invs + first : nullptr, iwConst, len,
                   fogs + first);
        }
        if (plain || blended)
        {
            shade.tex = outS + first;
            shade.fog = Fog ? fogs + first : nullptr;
            shade.z = zEnable ? zd + first : nullptr;
            shade.zq = zEnable && zEarly ? zqs + first : nullptr;
            shade.pass = zEnable && zEarly ? passes + first : nullptr;
            const u32 passed = GXLanesShade(shade, len, color + base + first, depth + base + first);
            // Without depth every pixel passes, counted at the draw's location.
            (zEarly ? m1 : m2) += cnt;
            (zEarly ? m0 : m3) += passed;
            pixels += passed;
            return;
        }
        m1 += cnt - len;
        for (u32 j = first; j < end; j++)
        {
            const u32 idx = base + j;
            const u32 zq = zEnable ? DepthToZ(zd[j]) : 0;
            if (zEarly && !PixelDepthTest(zEnable, zUpdate, zFunc, zq, depth[idx], m1, m0))
            {
                continue;
            }
            SpanPixelOut<Fog>(p, outS[j], Fog ? fogs[j] : 0, idx, zq, zEnable, zEarly, zUpdate, zFunc, mask, blend,
                              color, depth, m2, m3, pixels, blendRun != nullptr ? pend : nullptr, npend);
        }
        if (npend != 0)
        {
            blendRun(p, pend, npend, color);
            npend = 0;
        }
    };
    for (u32 r = 0; r < numRows; r += 2)
    {
        const u32 two = numRows - r >= 2 ? 2 : 1;
        GXLanesDepthStep zw[2];
        s64 x0[2] = {0, 0}, hiOf[2] = {-1, -1};
        for (u32 h = 0; h < two; h++)
        {
            const SpanRowAt& at = rows[r + h];
            for (u32 a = 0; a < n; a++)
            {
                curOf[h][a] = at.cur[a];
            }
            zw[h] = GXLanesDepthStep{at.z, zdx, at.iw, wdx, zdOf[h], Persp ? iwsOf[h] : nullptr};
            x0[h] = at.lo;
            hiOf[h] = at.hi;
        }
        f32* const curs[2] = {curOf[0], curOf[1]};
        f32* const outs[2] = {attrOf[0][0], attrOf[1][0]};
        GXLanesDepthStep* const zws[2] = {stepZ ? &zw[0] : nullptr, stepZ ? &zw[1] : nullptr};
        for (;;)
        {
            u32 cnt[2];
            if (!NextRuns(x0, hiOf, two, kChunk, cnt))
            {
                break;
            }
            if (cnt[0] != 0 && cnt[1] != 0 && stepTwo != nullptr)
            {
                stepTwo(curs, adx, cnt, outs, kChunk, zws);
            }
            else
            {
                for (u32 h = 0; h < 2; h++)
                {
                    if (cnt[h] == 0)
                    {
                        continue;
                    }
                    if (step != nullptr)
                    {
                        step(curs[h], adx, cnt[h], outs[h], kChunk, zws[h]);
                    }
                    else
                    {
                        StepRun(curs[h], adx, n, cnt[h], outs[h], kChunk, zws[h]);
                    }
                }
            }
            for (u32 h = 0; h < 2; h++)
            {
                if (cnt[h] != 0)
                {
                    drawRun(rows[r + h].row + u32(x0[h]), cnt[h], attrOf[h], zdOf[h], iwsOf[h]);
                    x0[h] += s64(kChunk);
                }
            }
        }
    }
    k.metric[0] += m0;
    k.metric[1] += m1;
    k.metric[2] += m2;
    k.metric[3] += m3;
    k.pixels += pixels;
}
} // namespace

template <bool Persp>
SpanRowFunc PickSpanRow(u8 kind)
{
    static const SpanRowFunc table[8] = {
        SpanRow<0, false, Persp>, SpanRow<1, false, Persp>, SpanRow<2, false, Persp>, ProgramRow<false, Persp>,
        SpanRow<0, true, Persp>,  SpanRow<1, true, Persp>,  SpanRow<2, true, Persp>,  ProgramRow<true, Persp>,
    };
    return table[kind - 1];
}

template SpanRowFunc PickSpanRow<false>(u8 kind);
template SpanRowFunc PickSpanRow<true>(u8 kind);
} // namespace gxraster
