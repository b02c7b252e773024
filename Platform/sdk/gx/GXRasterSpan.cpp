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

// The stepping picked for a draw's rows: one run at a time, or the runs of
// two rows side by side (each row's additions one chain, each waiting for
// the last, and the other row's chain filling the gaps).
struct RunStepper
{
    StepWithDepthFunc one;
    StepTwoFunc two;
    u32 count; // the attributes stepped

    // The runs of one or two rows, cnt[h] pixels of row h (0: none): the
    // values at cur[h] stepped into out[h] (stride floats an attribute),
    // depth and 1/w by zs[h] where it is given.
    [[gnu::always_inline]] inline void Step(f32* const* cur, const f32* d, const u32* cnt, f32* const* out, u32 stride,
                                            GXLanesDepthStep* const* zs) const
    {
        if (two != nullptr && cnt[0] != 0 && cnt[1] != 0)
        {
            two(cur, d, cnt, out, stride, zs);
            return;
        }
        for (u32 h = 0; h < 2; h++)
        {
            if (cnt[h] == 0)
            {
                continue;
            }
            if (one != nullptr)
            {
                one(cur[h], d, cnt[h], out[h], stride, zs[h]);
            }
            else
            {
                StepRun(cur[h], d, count, cnt[h], out[h], stride, zs[h]);
            }
        }
    }
};

// The end of a draw's runs once their combined colours are known, for the
// span rows and the programme rows alike: in the lanes for the common
// opaque draws (early depth or none, no alpha compare, blend or constant
// destination alpha, fogged or not) and the blended ones (factor blending
// after the early depth test), pixel by pixel through SpanPixelOut for
// the rest. It keeps the rows' metric counts in scalars, added to the
// draw's once: a scalar count read back as a vector would wait for its
// store.
template <bool Fog>
struct RunEnd
{
    static constexpr u32 kMaxRun = 64; // the pixels of a run at the most

    const Pipe& p;
    u32* const color;
    u32* const depth;
    const bool zEnable, zEarly, zUpdate;
    const u8 zFunc;
    const u32 mask;
    const bool plain, blended;
    const BlendFunc blend;
    const BlendRunFunc blendRun;
    // The lanes' record: every field set one by one (the runs' pointers
    // again before each use), without zeroing the whole record first.
    GXLanesShadeRun shade;
    BlendItem pend[kMaxRun];
    u32 npend = 0;
    u32 m0 = 0, m1 = 0, m2 = 0, m3 = 0;
    u32 pixels = 0;

    // tev as GXLanesShadeRun's.
    [[gnu::always_inline]] inline RunEnd(const Pipe& pipe, u32 tev)
        : p(pipe), color(gGXEfbColor), depth(gGXEfbDepth), zEnable(pipe.zEnable), zEarly(pipe.zEarly),
          zUpdate(pipe.zUpdate), zFunc(pipe.zFunc), mask(pipe.writeMask),
          plain((zEarly || !zEnable) && !pipe.alphaTest && pipe.blendType == GX_BM_NONE && !pipe.dstAlphaEnable),
          blended((zEarly || !zEnable) && !pipe.alphaTest && pipe.blendType == GX_BM_BLEND && pipe.blendSrc < 8 &&
                  pipe.blendDst < 8),
          blend(PickBlend(pipe)), blendRun(PickBlendRun(pipe))
    {
        shade.tex = nullptr;
        shade.texWords = nullptr;
        shade.w = nullptr;
        shade.fog = nullptr;
        shade.col[0] = shade.col[1] = shade.col[2] = shade.col[3] = nullptr;
        shade.z = nullptr;
        shade.zq = shade.pass = nullptr;
        shade.tev = tev;
        shade.fogColor = p.fogColor;
        shade.func = zFunc > GX_ALWAYS ? u32(GX_ALWAYS) : u32(zFunc);
        shade.zUpdate = zUpdate;
        shade.blend = blended;
        shade.srcFactor = p.blendSrc;
        shade.dstFactor = p.blendDst;
        shade.dstAlphaOn = p.dstAlphaEnable;
        shade.dstAlpha = p.dstAlpha;
        shade.mask = mask;
    }

    // Whether the runs end in the lanes.
    bool Lanes() const { return plain || blended; }

    // A run of cnt pixels from base that ends in the lanes, its pixels from
    // first on as shade holds them; len of them reach the lanes. Without
    // depth every pixel passes, counted at the draw's location.
    [[gnu::always_inline]] inline void LanesRun(u32 base, u32 cnt, u32 first, u32 len, bool packed)
    {
        u32* const c = color + base + first;
        u32* const d = depth + base + first;
        const u32 passed = packed ? GXLanesShadePacked(shade, len, c, d) : GXLanesShade(shade, len, c, d);
        (zEarly ? m1 : m2) += cnt;
        (zEarly ? m0 : m3) += passed;
        pixels += passed;
    }

    // One pixel of a run that does not end in the lanes: its early depth
    // test, then colour() (its combined colour) through SpanPixelOut.
    template <typename Colour>
    [[gnu::always_inline]] inline void Pixel(u32 idx, u32 zq, s32 fog, Colour colour)
    {
        if (zEarly && !PixelDepthTest(zEnable, zUpdate, zFunc, zq, depth[idx], m1, m0))
        {
            return;
        }
        SpanPixelOut<Fog>(p, colour(), fog, idx, zq, zEnable, zEarly, zUpdate, zFunc, mask, blend, color, depth, m2, m3,
                          pixels, blendRun != nullptr ? pend : nullptr, npend);
    }

    // The end of such a run: its pixels waiting for the run blend blended.
    [[gnu::always_inline]] inline void EndRun()
    {
        if (npend != 0)
        {
            blendRun(p, pend, npend, color);
            npend = 0;
        }
    }

    // total pixels of a row written without a test, every one passing.
    void Filled(u32 total)
    {
        (zEarly ? m1 : m2) += total;
        (zEarly ? m0 : m3) += total;
        pixels += total;
    }

    void AddTo(Counters& k) const
    {
        k.metric[0] += m0;
        k.metric[1] += m1;
        k.metric[2] += m2;
        k.metric[3] += m3;
        k.pixels += pixels;
    }
};

// The rows of a span-kind draw (see SpanRow): the draw's set-up, then its
// steps, each of a row or of a batch of runs.
template <u8 Tev, bool Fog, bool Persp>
struct SpanRows
{
    static constexpr u32 kChunk = 64;
    // The stepped attributes of the runs of a batch, one after the other:
    // u, v and the colour's four channels, with their depths, 1/w, samples
    // and the rest.
    static constexpr u32 kCap = 4 * kChunk;
    static constexpr u32 kMaxRuns = 16;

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

    const Pipe& p;
    const TriSamplers& ts;
    const GXTevCompiledStage& st;
    const s32 ro;
    const f64 zdx, wdx, iwConst;
    RunEnd<Fog> end;
    alignas(64) f32 stepped[6][kCap];
    s32 rc[4][kChunk];
    f64 zd[kCap];
    f64 iws[kCap];
    GXTexel tex[kCap];
    u32 texWords[kCap]; // the samples packed, for the runs that end in the lanes
    u32 zqs[kCap];
    u32 passes[kCap];
    f32 wws[kCap];
    f64 invs[kCap]; // 1 / iws, for the attributes and perspective fog
    s32 fogs[kCap];
    u32 tu;
    f32 dcol[4];
    // The stepped attributes' steps, in the order of stepped.
    f32 adv[6];
    u32 firstStepped, numStepped;
    // Depth and 1/w are stepped only where something reads them: the depth
    // test, the fog or the perspective divide.
    bool stepZ;
    RunStepper stepper;
    // One colour and one depth over a row, a test every pixel passes, no
    // blend or alpha compare: a masked fill (the colour full-screen passes,
    // and the clears drawn as flat quads). In perspective the colour is one
    // only where 1/w does not change along the row.
    bool fill;
    // Plain rows of one colour in perspective that every pixel passes: a
    // fill of one where RowsColourIsOne finds the colour one.
    bool oneColour;
    s32 one[4];
    // Under the early depth test a pixel that fails it is neither sampled
    // nor written: the run of a textured draw is cut to the pixels from the
    // first that passes to the last, and a run where none passes ends there.
    bool tested;
    // The linear fog of the eye's distance takes the quotients as the
    // divide works them out.
    bool fogWithDivide;
    Run runs[kMaxRuns];
    u32 numRuns = 0, used = 0;

    [[gnu::always_inline]] inline SpanRows(const Pipe& pipe, const TriSamplers& samplers, const SpanRowAt* rows,
                                           u32 numRows, const f32* adx, f64 zStep, f64 wStep, f64 iwOne)
        : p(pipe), ts(samplers), st(pipe.tev.stage[0]), ro(pipe.fastRas), zdx(zStep), wdx(wStep), iwConst(iwOne),
          end(pipe, Tev)
    {
        tu = Tev != 0 ? p.texOffset + st.texCoord * 2u : 0;
        const f32 du = Tev != 0 ? adx[tu] : 0.0f, dv = Tev != 0 ? adx[tu + 1] : 0.0f;
        for (u32 c = 0; c < 4; c++)
        {
            dcol[c] = ro >= 0 ? adx[ro + c] : 0.0f;
        }
        fill = false;
        if constexpr (Tev == 0 && !Fog)
        {
            const bool flat = ro < 0 || ((dcol[0] == 0.0f && dcol[1] == 0.0f && dcol[2] == 0.0f && dcol[3] == 0.0f) &&
                                         (!Persp || wdx == 0.0));
            const bool anyDepth = !end.zEnable || (end.zFunc >= GX_ALWAYS && (!end.zUpdate || zdx == 0.0));
            fill = flat && anyDepth && p.blendType == GX_BM_NONE && !p.alphaTest;
        }
        oneColour = Tev == 0 && !Fog && Persp && ro >= 0 && end.plain && (!end.zEnable || end.zFunc >= GX_ALWAYS) &&
                    !fill && RowsColourIsOne(rows, numRows, u32(ro), dcol, wdx, one);
        adv[0] = du;
        adv[1] = dv;
        for (u32 c = 0; c < 4; c++)
        {
            adv[2 + c] = dcol[c];
        }
        firstStepped = Tev != 0 ? 0 : 2;
        numStepped = (ro >= 0 ? 6 : 2) - firstStepped;
        stepZ = end.zEnable || Fog || Persp;
        stepper = RunStepper{PickStepWithDepth(numStepped, stepZ), PickStepTwo(numStepped, stepZ), numStepped};
        tested = Tev != 0 && end.Lanes() && end.zEnable && end.zEarly;
        fogWithDivide = Persp && Fog && p.fogMode == 1 && !p.fogOrtho;
    }

    // The pixels at .. at + len of the stepped arrays taken to the texels,
    // the fog and the scaled attributes.
    [[gnu::always_inline]] inline void Sample(u32 at, u32 len)
    {
        bool fogged = false;
        if constexpr (Persp)
        {
            // 1/w of 0 is taken as 0 (the quotient, infinite, unused; the
            // fog takes such a pixel as infinitely far whatever invs holds).
            // u and v are the first two rows of stepped.
            fogged =
                fogWithDivide && GXLanesReciprocalScaleFog(iws + at, len, wws + at, stepped[0] + at, Tev != 0 ? 2 : 0,
                                                           kCap, p.fogStart, p.fogScale, fogs + at);
            if (!fogged)
            {
                GXLanesReciprocalScale(iws + at, len, invs + at, wws + at, stepped[0] + at, Tev != 0 ? 2 : 0, kCap);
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
            if (end.Lanes())
            {
                // The samples packed, as the lanes pack the colours: the
                // same steps on words.
                ts.packed[st.sampler](*ts.lv[st.sampler], stepped[0] + at, stepped[1] + at, len, texWords + at);
                if (ts.lv2[st.sampler] != nullptr)
                {
                    u32 next[kCap];
                    ts.packed[st.sampler](*ts.lv2[st.sampler], stepped[0] + at, stepped[1] + at, len, next + at);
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
            ts.span[st.sampler](*ts.lv[st.sampler], stepped[0] + at, stepped[1] + at, len, tex + at);
            if (ts.lv2[st.sampler] != nullptr)
            {
                // Between two levels: the next one's samples, and each
                // texel that far towards them.
                GXTexel next[kCap];
                ts.span[st.sampler](*ts.lv2[st.sampler], stepped[0] + at, stepped[1] + at, len, next + at);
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
    }

    // A run's pixels written, its texels and fog worked out.
    [[gnu::always_inline]] inline void WriteRun(const Run& q)
    {
        const u32 base = q.base, cnt = q.cnt;
        if (end.Lanes())
        {
            // The combine, fog, early depth and the masked write (or the
            // blend) of the run in one loop without a branch, a failing
            // pixel writing back what was there.
            const u32 from = q.at + q.first, len = q.end - q.first;
            GXLanesShadeRun& shade = end.shade;
            shade.texWords = texWords + from;
            for (u32 c = 0; c < 4; c++)
            {
                shade.col[c] = ro >= 0 ? stepped[2 + c] + from : nullptr;
            }
            shade.w = Persp ? wws + from : nullptr;
            shade.fog = Fog ? fogs + from : nullptr;
            shade.z = end.zEnable ? zd + from : nullptr;
            shade.zq = tested ? zqs + from : nullptr;
            shade.pass = tested ? passes + from : nullptr;
            end.LanesRun(base, cnt, q.first, len, true);
            return;
        }
        const u32 at = q.at;
        for (u32 c = 0; c < 4; c++)
        {
            if (ro >= 0)
            {
                GXLanesChannel(stepped[2 + c] + at, Persp ? wws + at : nullptr, cnt, rc[c]);
            }
            else
            {
                for (u32 j = 0; j < cnt; j++)
                {
                    rc[c][j] = 0;
                }
            }
        }
        if (end.zEnable)
        {
            GXLanesDepth(zd + at, cnt, zqs + at);
        }
        for (u32 j = 0; j < cnt; j++)
        {
            end.Pixel(base + j, end.zEnable ? zqs[at + j] : 0, Fog ? fogs[at + j] : 0, [&]() {
                using gxtev::Div255;
                if constexpr (Tev == 0)
                {
                    return GXTexel{rc[0][j], rc[1][j], rc[2][j], rc[3][j]};
                }
                else if constexpr (Tev == 1)
                {
                    return tex[at + j];
                }
                else
                {
                    const GXTexel& t = tex[at + j];
                    GXTexel out;
                    out.r = Div255(t.r * rc[0][j]);
                    out.g = Div255(t.g * rc[1][j]);
                    out.b = Div255(t.b * rc[2][j]);
                    out.a = Div255(t.a * rc[3][j]);
                    return out;
                }
            });
        }
        end.EndRun();
    }

    // The runs stepped so far drawn: their early depth tests, the pixels
    // that reach the texture together (the live runs' pixels from the
    // first to the last, gaps of up to 16 pixels worked out and unused),
    // then each run written.
    [[gnu::always_inline]] inline void DrawRuns()
    {
        for (u32 i = 0; i < numRuns; i++)
        {
            Run& q = runs[i];
            q.first = 0;
            q.end = q.cnt;
            if (tested && GXLanesDepthSpan(zd + q.at, end.depth + q.base, q.cnt, end.shade.func, q.first, q.end,
                                           zqs + q.at, passes + q.at) == 0)
            {
                end.m1 += q.cnt;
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
            Sample(from, to - from);
            i = j;
        }
        for (u32 i = 0; i < numRuns; i++)
        {
            if (runs[i].first != runs[i].end)
            {
                WriteRun(runs[i]);
            }
        }
        numRuns = 0;
        used = 0;
    }

    // A row of a fill.
    [[gnu::always_inline]] inline void FillRow(const SpanRowAt& ra)
    {
        u32 c = 0;
        if (ro >= 0)
        {
            // The reciprocal and the products as the lanes take them.
            const f32 w = Persp ? f32(ra.iw == 0.0 ? 0.0 : 1.0 / ra.iw) : 1.0f;
            s32 ch[4];
            for (u32 i = 0; i < 4; i++)
            {
                const f32 col = ra.cur[ro + i];
                ch[i] = ColorComp(Persp ? col * w : col);
            }
            c = (u32(ch[3]) << 24) | (u32(ch[0]) << 16) | (u32(ch[1]) << 8) | u32(ch[2]);
        }
        if (p.dstAlphaEnable)
        {
            c = (c & 0x00FFFFFFu) | (p.dstAlpha << 24);
        }
        const u32 at = ra.row + u32(ra.lo), total = u32(ra.hi - ra.lo + 1);
        FillMasked(end.color + at, total, c, end.mask);
        if (end.zEnable && end.zUpdate)
        {
            std::fill_n(end.depth + at, total, DepthToZ(ra.z));
        }
        end.Filled(total);
    }

    // A row of one colour, its depths stepped.
    [[gnu::always_inline]] inline void OneColourRow(const SpanRowAt& ra)
    {
        const u32 c = (u32(one[3]) << 24) | (u32(one[0]) << 16) | (u32(one[1]) << 8) | u32(one[2]);
        const u32 at = ra.row + u32(ra.lo), total = u32(ra.hi - ra.lo + 1);
        FillMasked(end.color + at, total, c, end.mask);
        if (end.zEnable && end.zUpdate && !GXLanesDepthStepped(ra.z, zdx, total, end.depth + at))
        {
            // The depths as the plain rows step and round them.
            f32 none[1] = {0.0f};
            GXLanesDepthStep zw{ra.z, zdx, ra.iw, wdx, zd, nullptr};
            for (s64 x0 = ra.lo; x0 <= ra.hi; x0 += kChunk)
            {
                const u32 cnt = u32(ra.hi - x0 + 1 < s64(kChunk) ? ra.hi - x0 + 1 : s64(kChunk));
                StepRun(none, none, 0, cnt, stepped[0], kCap, &zw);
                GXLanesDepth(zd, cnt, end.depth + ra.row + u32(x0));
            }
        }
        end.Filled(total);
    }

    // One or two rows stepped side by side into the batch, a run of each
    // at a time, the batch drawn whenever it is full.
    [[gnu::always_inline]] inline void StepRows(const SpanRowAt* ra, u32 two)
    {
        f32 val[2][6];
        GXLanesDepthStep zw[2];
        s64 x0[2] = {0, 0}, last[2] = {-1, -1};
        u32 rowOf[2] = {0, 0};
        for (u32 h = 0; h < two; h++)
        {
            // The stepped attributes' values, in the order of stepped.
            val[h][0] = Tev != 0 ? ra[h].cur[tu] : 0.0f;
            val[h][1] = Tev != 0 ? ra[h].cur[tu + 1] : 0.0f;
            for (u32 c = 0; c < 4; c++)
            {
                val[h][2 + c] = ro >= 0 ? ra[h].cur[ro + c] : 0.0f;
            }
            zw[h] = GXLanesDepthStep{ra[h].z, zdx, ra[h].iw, wdx, nullptr, nullptr};
            x0[h] = ra[h].lo;
            last[h] = ra[h].hi;
            rowOf[h] = ra[h].row;
        }
        f32* const curs[2] = {val[0] + firstStepped, val[1] + firstStepped};
        GXLanesDepthStep* const zs[2] = {stepZ ? &zw[0] : nullptr, stepZ ? &zw[1] : nullptr};
        for (;;)
        {
            u32 cnt[2];
            if (!NextRuns(x0, last, two, kChunk, cnt))
            {
                break;
            }
            if (used + cnt[0] + cnt[1] > kCap || numRuns + 2 > kMaxRuns)
            {
                DrawRuns();
            }
            // Each row's run at the end of the stepped arrays.
            const u32 at[2] = {used, used + cnt[0]};
            for (u32 h = 0; h < two; h++)
            {
                zw[h].zOut = zd + at[h];
                zw[h].iwOut = Persp ? iws + at[h] : nullptr;
            }
            // The stepped attributes, depth and 1/w, each added up pixel by
            // pixel as the general loop does, all in one loop so that their
            // chains of additions overlap; then the divisions, products and
            // conversions of the runs in loops without a carried value.
            f32* const outs[2] = {stepped[firstStepped] + at[0], stepped[firstStepped] + at[1]};
            stepper.Step(curs, adv + firstStepped, cnt, outs, kCap, zs);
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
};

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
    SpanRows<Tev, Fog, Persp> s(p, ts, rows, numRows, adx, zdx, wdx, iwConst);
    if (s.fill || s.oneColour)
    {
        for (u32 r = 0; r < numRows; r++)
        {
            if (s.fill)
            {
                s.FillRow(rows[r]);
            }
            else
            {
                s.OneColourRow(rows[r]);
            }
        }
    }
    else
    {
        // The rows two at a time where there are two: the additions that
        // step a row's attributes, depth and 1/w are one chain, each
        // waiting for the last, and the two rows' chains step side by side.
        for (u32 r = 0; r < numRows; r += 2)
        {
            s.StepRows(rows + r, r + 1 < numRows ? 2 : 1);
        }
        s.DrawRuns();
    }
    s.end.AddTo(k);
}

// The rows of a draw with any texture stages and combine (see
// ProgramRow): the draw's set-up, then its steps, each of a run or of the
// runs of two rows.
template <bool Fog, bool Persp>
struct ProgramRows
{
    static constexpr u32 kChunk = GX_TEV_SPAN;
    using Samples = GXTexel[GX_MAX_TEVSTAGE][kChunk];
    // A run's samples in the combiner's own form and the 32 it reads from
    // its first, at most twice kChunk.
    using QuadSamples = s16[GX_MAX_TEVSTAGE][2 * kChunk * 4];

    const Pipe& p;
    const TriSamplers& ts;
    const f32* const adx;
    const f64 zdx, wdx, iwConst;
    const u32 n;
    const u32 stages;
    RunEnd<Fog> end;
    Samples& texS;
    QuadSamples& texQ;
    GXTexel rasS[2][kChunk];
    GXTexel outS[kChunk];
    u32 zqs[kChunk];
    u32 passes[kChunk];
    const GXTexel* texOf[GX_MAX_TEVSTAGE];
    const GXTexel* rasOf[2] = {nullptr, nullptr};
    // Where every stage's sampler has a function that hands its texels over
    // in the combiner's own form, the run takes those.
    GXSampleQuadFunc quadOf[GX_MAX_TEVSTAGE];
    const s16* texQOf[GX_MAX_TEVSTAGE];
    bool quad = true;
    // Two rows' runs are stepped side by side, then drawn one after the
    // other.
    f32 attrOf[2][kMaxAttr][kChunk];
    f32 curOf[2][kMaxAttr];
    f64 zdOf[2][kChunk];
    f64 iwsOf[2][kChunk];
    RunStepper stepper;
    bool stepZ;

    [[gnu::always_inline]] inline ProgramRows(const Pipe& pipe, const TriSamplers& samplers, const f32* steps,
                                              f64 zStep, f64 wStep, f64 iwOne, Samples& texels, QuadSamples& quads)
        : p(pipe), ts(samplers), adx(steps), zdx(zStep), wdx(wStep), iwConst(iwOne), n(pipe.numAttr),
          stages(pipe.tev.numStages), end(pipe, 1), texS(texels), texQ(quads)
    {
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
        stepZ = end.zEnable || Fog || Persp;
        stepper = RunStepper{PickProgramStep(n, stepZ), PickProgramStepTwo(n, stepZ), n};
    }

    // The samples of every stage for the pixels first .. first + len of a
    // run whose attributes are attr.
    [[gnu::always_inline]] inline void Sample(u32 first, u32 len, f32 (*attr)[kChunk])
    {
        static const f32 zero[kChunk] = {};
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
    }

    // The combined colours of the pixels first .. end, the rasterised
    // colours the programme reads worked out first.
    [[gnu::always_inline]] inline void Combine(u32 first, u32 last, f32 (*attr)[kChunk])
    {
        const GXTexel* rasAt[2] = {nullptr, nullptr};
        for (u32 c = 0; c < 2; c++)
        {
            if (rasOf[c] != nullptr)
            {
                for (u32 j = first; j < last; j++)
                {
                    rasS[c][j] = GXTexel{ColorComp(attr[c * 4 + 0][j]), ColorComp(attr[c * 4 + 1][j]),
                                         ColorComp(attr[c * 4 + 2][j]), ColorComp(attr[c * 4 + 3][j])};
                }
                rasAt[c] = rasS[c] + first;
            }
        }
        if (quad)
        {
            GXTevRunSpanQuad(p.tev, last - first, texQOf, rasAt, outS + first);
        }
        else
        {
            GXTevRunSpan(p.tev, last - first, texOf, rasAt, outS + first);
        }
    }

    // One run of a row from base, stepped already: its attributes, depth
    // and 1/w in attr, zd and iws.
    [[gnu::always_inline]] inline void DrawRun(u32 base, u32 cnt, f32 (*attr)[kChunk], const f64* zd, const f64* iws)
    {
        // A pixel that fails the early depth test is neither sampled nor
        // combined: the run is cut to the pixels from the first that
        // passes to the last.
        u32 first = 0, last = cnt;
        const bool tested = end.zEnable && end.zEarly;
        if (tested && GXLanesDepthSpan(zd, end.depth + base, cnt, end.shade.func, first, last, zqs, passes) == 0)
        {
            end.m1 += cnt;
            return;
        }
        const u32 len = last - first;
        f64 invs[kChunk];
        if constexpr (Persp)
        {
            f32 wws[kChunk];
            GXLanesReciprocalScale(iws + first, len, invs + first, wws + first, attr[0] + first, n, kChunk);
        }
        Sample(first, len, attr);
        Combine(first, last, attr);
        s32 fogs[kChunk];
        if constexpr (Fog)
        {
            FogRun(p, zd + first, Persp ? iws + first : nullptr, Persp ? invs + first : nullptr, iwConst, len,
                   fogs + first);
        }
        if (end.Lanes())
        {
            GXLanesShadeRun& shade = end.shade;
            shade.tex = outS + first;
            shade.fog = Fog ? fogs + first : nullptr;
            shade.z = end.zEnable ? zd + first : nullptr;
            shade.zq = tested ? zqs + first : nullptr;
            shade.pass = tested ? passes + first : nullptr;
            end.LanesRun(base, cnt, first, len, false);
            return;
        }
        end.m1 += cnt - len;
        for (u32 j = first; j < last; j++)
        {
            end.Pixel(base + j, end.zEnable ? DepthToZ(zd[j]) : 0, Fog ? fogs[j] : 0, [&]() { return outS[j]; });
        }
        end.EndRun();
    }

    // One or two rows, their runs stepped side by side and drawn.
    [[gnu::always_inline]] inline void StepRows(const SpanRowAt* ra, u32 two)
    {
        GXLanesDepthStep zw[2];
        s64 x0[2] = {0, 0}, last[2] = {-1, -1};
        for (u32 h = 0; h < two; h++)
        {
            for (u32 a = 0; a < n; a++)
            {
                curOf[h][a] = ra[h].cur[a];
            }
            zw[h] = GXLanesDepthStep{ra[h].z, zdx, ra[h].iw, wdx, zdOf[h], Persp ? iwsOf[h] : nullptr};
            x0[h] = ra[h].lo;
            last[h] = ra[h].hi;
        }
        f32* const curs[2] = {curOf[0], curOf[1]};
        f32* const outs[2] = {attrOf[0][0], attrOf[1][0]};
        GXLanesDepthStep* const zs[2] = {stepZ ? &zw[0] : nullptr, stepZ ? &zw[1] : nullptr};
        for (;;)
        {
            u32 cnt[2];
            if (!NextRuns(x0, last, two, kChunk, cnt))
            {
                break;
            }
            stepper.Step(curs, adx, cnt, outs, kChunk, zs);
            for (u32 h = 0; h < 2; h++)
            {
                if (cnt[h] != 0)
                {
                    DrawRun(ra[h].row + u32(x0[h]), cnt[h], attrOf[h], zdOf[h], iwsOf[h]);
                    x0[h] += s64(kChunk);
                }
            }
        }
    }
};

// Rows of a draw with any texture stages and combine, no indirect
// stages and no level blending: the general path's bytes and counts with
// the attributes stepped and the textures sampled a run at a time, every
// pixel through the TEV interpreter and the general pixel engine.
template <bool Fog, bool Persp>
GX_SPAN_LOOP void ProgramRow(const Pipe& p, const TriSamplers& ts, const SpanRowAt* rows, u32 numRows, const f32* adx,
                             f64 zdx, f64 wdx, f64 iwConst, Counters& k)
{
    static thread_local typename ProgramRows<Fog, Persp>::Samples texS;
    alignas(64) static thread_local typename ProgramRows<Fog, Persp>::QuadSamples texQ;
    ProgramRows<Fog, Persp> s(p, ts, adx, zdx, wdx, iwConst, texS, texQ);
    for (u32 r = 0; r < numRows; r += 2)
    {
        s.StepRows(rows + r, numRows - r >= 2 ? 2 : 1);
    }
    s.end.AddTo(k);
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
