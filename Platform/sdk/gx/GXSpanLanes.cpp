// The span loops' per-pixel stages in vector lanes (see GXSpanLanes.h):
// the plain forms, for a processor without AVX2 and as the reference whose
// bits every wide form gives, and the choice among them by gGXLanesLevel.
// The wide forms are files of their own (GXSpanLanesWide.h).

#include "GXSpanLanesWide.h"

#include "GXTev.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "GXIntrinsics.h"

#if GX_LANES_AVX2
using namespace gxlanes;
#endif

namespace
{
#if GX_LANES_AVX2
// The widest lanes the processor has: 2 AVX-512 (F, BW, VL and DQ), 1
// AVX2, 0 none. Read at static initialisation, so the processor's features
// are read first.
u32 TopLevel()
{
    __builtin_cpu_init();
    // All four features are needed for level 2. A processor with avx512f but without avx512dq,
    // say, falls through to the AVX2 test below.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq"))
    {
        return 2;
    }
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}
// Has to stay defined ahead of gGXLanesLevel: dynamic initialisation within one file runs in order
// of definition, so below it this would still be 0 when copied.
const u32 kTopLevel = TopLevel();
#endif
} // namespace

#if GX_LANES_AVX2
// Reads as 0 until this file's initialisers have run, so a stage called from another file's static
// initialiser takes its plain form.
u32 gGXLanesLevel = kTopLevel;
#else
u32 gGXLanesLevel = 0;
#endif

u32 GXLanesSetLevel(u32 level)
{
    const u32 was = gGXLanesLevel;
#if GX_LANES_AVX2
    // A request above kTopLevel is cut down to it, so that this call cannot select instructions
    // the processor lacks: asking for 2 where the top is 1 sets 1. What is returned is the earlier
    // level, not the one set, so a caller can restore it with a second call.
    gGXLanesLevel = level < kTopLevel ? level : kTopLevel;
#else
    (void)level;
#endif
    return was;
}

void GXLanesStep(f32* cur, const f32* d, u32 count, u32 n, f32* out, u32 stride, GXLanesDepthStep* zs)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        StepAvx2(cur, d, count, n, out, stride, zs);
        return;
    }
#endif
    // A chain of additions rounds at each step, where cur + j * d would round differently, so a
    // closed form here would no longer match the bits of the wide form.
    for (u32 j = 0; j < n; j++)
    {
        if (zs != nullptr)
        {
            // Stored before the addition, so pixel 0 gets the starting value and the sum after the
            // last pixel stays in zs for a following run.
            zs->zOut[j] = zs->z;
            zs->z += zs->dz;
            if (zs->iwOut != nullptr)
            {
                zs->iwOut[j] = zs->iw;
            }
            zs->iw += zs->diw;
        }
        for (u32 a = 0; a < count; a++)
        {
            // Widened before the multiplication so that the row offset is not worked out in 32
            // bits.
            out[size_t(a) * stride + j] = cur[a];
            cur[a] += d[a];
        }
    }
}

void GXLanesReciprocal(const f64* iw, u32 n, f64* inv, f32* w)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        ReciprocalAvx512(iw, n, inv, w);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        // The AVX2 form returns the number of pixels it has done, which is n, so the plain loop
        // below then finds nothing left. The other stages that assign j from an AVX2 call work the
        // same way.
        j = ReciprocalAvx2(iw, n, inv, w);
    }
#endif
    for (; j < n; j++)
    {
        const f64 q = 1.0 / iw[j];
        // The quotient is taken first and dropped for a zero of either sign, as the lanes divide
        // and then mask. A NaN is not equal to 0, so it stays a NaN.
        inv[j] = iw[j] == 0.0 ? 0.0 : q;
        w[j] = f32(inv[j]);
    }
}

void GXLanesScale(f32* a, const f32* w, u32 n)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        ScaleAvx512(a, w, n);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        j = ScaleAvx2(a, w, n);
    }
#endif
    for (; j < n; j++)
    {
        a[j] *= w[j];
    }
}

void GXLanesReciprocalScale(const f64* iw, u32 n, f64* inv, f32* w, f32* a, u32 count, u32 stride)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        ReciprocalScaleAvx512(iw, n, inv, w, a, count, stride);
        return;
    }
#endif
    // The reciprocals have to be complete first, since each scaling below reads the w that this
    // call writes.
    GXLanesReciprocal(iw, n, inv, w);
    for (u32 k = 0; k < count; k++)
    {
        GXLanesScale(a + size_t(k) * stride, w, n);
    }
}

bool GXLanesReciprocalScaleFog(const f64* iw, u32 n, f32* w, f32* a, u32 count, u32 stride, f64 start, f64 scale,
                               s32* fog)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        ReciprocalScaleFogAvx512(iw, n, w, a, count, stride, start, scale, fog);
        return true;
    }
#endif
    (void)iw;
    (void)n;
    (void)w;
    (void)a;
    (void)count;
    (void)stride;
    (void)start;
    (void)scale;
    (void)fog;
    // At levels 0 and 1 w, a and fog are untouched here, so a caller that ignores the result would
    // go on with stale values.
    return false;
}

void GXLanesChannel(const f32* c, const f32* w, u32 n, s32* out)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = ChannelAvx2(c, w, n, out);
    }
#endif
    for (; j < n; j++)
    {
        const f32 v = w != nullptr ? c[j] * w[j] : c[j];
        // The conversion truncates towards zero and the clamp comes after it: 99.6 gives 100.1 and
        // so 100, -3.2 gives -2.7, then -2, then 0, and 300 ends at 255.
        const s32 i = s32(v + 0.5f);
        out[j] = i < 0 ? 0 : (i > 255 ? 255 : i);
    }
}

void GXLanesDepth(const f64* z, u32 n, u32* zq)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = DepthAvx2(z, n, zq);
    }
#endif
    for (; j < n; j++)
    {
        const f64 zz = z[j];
        // Written so that a NaN fails the first comparison and gives 0. Clamping before the
        // scaling also keeps the product within 0 .. GX_MAX_Z24, which the conversion to s32 can
        // hold.
        const f64 zc = zz > 0.0 ? (zz < 1.0 ? zz : 1.0) : 0.0;
        zq[j] = u32(s32(zc * f64(GX_MAX_Z24) + 0.5));
    }
}

bool GXLanesDepthStepped(f64 z, f64 dz, u32 n, u32* zq)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        // Level 2 alone does not promise true: the result is passed on, and on false the caller
        // still has to step and convert the depths itself.
        return DepthSteppedAvx512(z, dz, n, zq);
    }
#endif
    (void)z;
    (void)dz;
    (void)n;
    (void)zq;
    return false;
}

void GXLanesFogLinear(const f64* ze, const f64* gate, u32 n, f64 start, f64 scale, s32* out)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        FogLinearAvx512(ze, gate, n, start, scale, out);
        return;
    }
    if (gGXLanesLevel >= 1)
    {
        j = FogLinearAvx2(ze, gate, n, start, scale, out);
    }
#endif
    for (; j < n; j++)
    {
        // The negated comparison also catches a NaN gate. With a positive scale, 1e30 saturates x
        // at 1, so such a pixel is fully fogged.
        const f64 e = gate != nullptr && !(gate[j] > 0.0) ? 1.0e30 : ze[j];
        f64 x = (e - start) * scale;
        x = x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0;
        // The range is 0 .. 256, not 255, because GXLanesPack divides by a shift of 8. With start
        // 10 and scale 0.1, a ze of 15 gives x = 0.5 and 128.
        out[j] = s32(x * 256.0 + 0.5);
    }
}

void GXLanesPack(u32 tev, const GXTexel* tex, const s32* const ras[4], const s32* fog, const s32 fogColor[3], u32 n,
                 u32* packed)
{
    using gxtev::Div255;
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = PackAvx2(tev, tex, ras, fog, fogColor, n, packed);
    }
#endif
    for (; j < n; j++)
    {
        s32 c[4];
        if (tev == 0)
        {
            for (int k = 0; k < 4; k++)
            {
                c[k] = ras[k][j];
            }
        }
        else
        {
            c[0] = tex[j].r;
            c[1] = tex[j].g;
            c[2] = tex[j].b;
            c[3] = tex[j].a;
            if (tev == 2)
            {
                for (int k = 0; k < 4; k++)
                {
                    c[k] = Div255(c[k] * ras[k][j]);
                }
            }
        }
        if (fog != nullptr)
        {
            const s32 f = fog[j];
            for (int k = 0; k < 3; k++)
            {
                // The shift is arithmetic and rounds down: from 100 towards 0, an f of 128 gives
                // -12800 >> 8 = -50 and so 50, while an f of 1 gives -1 and so 99. An f of 256
                // lands exactly on fogColor. Alpha, c[3], is left out of the fog.
                c[k] += ((fogColor[k] - c[k]) * f) >> 8;
            }
        }
        // No channel is masked, so each must already be within 0 .. 255 or it would spill into its
        // neighbour.
        packed[j] = (u32(c[3]) << 24) | (u32(c[0]) << 16) | (u32(c[1]) << 8) | u32(c[2]);
    }
}

u32 GXLanesDepthWrite(u32* color, u32* depth, const u32* packed, const u32* zq, u32 n, u32 func, bool zUpdate, u32 mask)
{
    u32 j = 0, passed = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = DepthWriteAvx2(color, depth, packed, zq, n, func, zUpdate, mask, passed);
    }
#endif
    for (; j < n; j++)
    {
        const u32 dst = color[j];
        // Without a depth buffer zq is not read, so the caller may leave it unset, and the whole
        // run counts as passed.
        if (depth == nullptr)
        {
            color[j] = (packed[j] & mask) | (dst & ~mask);
            passed++;
            continue;
        }
        const u32 d = depth[j], z = zq[j];
        // Exactly one bit is set, so func is a set of accepted outcomes: 3 is less or equal, 0
        // passes nothing and 7 passes all. With z and d both 5, rel is 2 and func 3 accepts it.
        const u32 rel = z < d ? 1u : (z == d ? 2u : 4u);
        const bool pass = (func & rel) != 0;
        // mask applies to the colour only; the depth write depends on the test and zUpdate alone.
        depth[j] = pass && zUpdate ? z : d;
        color[j] = pass ? (packed[j] & mask) | (dst & ~mask) : dst;
        passed += pass ? 1u : 0u;
    }
    return passed;
}

u32 GXLanesDepthTest(u32* depth, const u32* zq, u32 n, u32 func, bool zUpdate, u32* pass)
{
    u32 j = 0, passed = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = DepthTestAvx2(depth, zq, n, func, zUpdate, pass, passed);
    }
#endif
    for (; j < n; j++)
    {
        const u32 d = depth[j], z = zq[j];
        const u32 rel = z < d ? 1u : (z == d ? 2u : 4u);
        const bool ok = (func & rel) != 0;
        depth[j] = ok && zUpdate ? z : d;
        pass[j] = ok ? 0xFFFFFFFFu : 0u;
        passed += ok ? 1u : 0u;
    }
    return passed;
}

u32 GXLanesDepthSpan(const f64* z, const u32* depth, u32 n, u32 func, u32& first, u32& end, u32* zq, u32* pass)
{
#if GX_LANES_AVX2
    // A run of eight or fewer takes one step of eight lanes.
    if (gGXLanesLevel >= 2)
    {
        // func & 7 picks the entry for one of the eight combinations of the compare bits, so
        // higher bits of func are ignored.
        return (n > 8 ? kDepthSpan512 : kDepthSpan512x8)[func & 7](z, depth, n, first, end, zq, pass);
    }
    if (gGXLanesLevel >= 1)
    {
        return DepthSpanAvx2(z, depth, n, func, first, end, zq, pass);
    }
#endif
    u32 count = 0;
    first = end = 0;
    for (u32 j = 0; j < n; j++)
    {
        const f64 zz = z[j];
        const f64 zc = zz > 0.0 ? (zz < 1.0 ? zz : 1.0) : 0.0;
        const u32 q = u32(s32(zc * f64(GX_MAX_Z24) + 0.5));
        const u32 d = depth[j];
        const u32 rel = q < d ? 1u : (q == d ? 2u : 4u);
        if (zq != nullptr)
        {
            // zq alone is checked for null, so pass has to be given whenever zq is. depth is only
            // read here, which lets GXLanesShade use these results later.
            zq[j] = q;
            pass[j] = (func & rel) != 0 ? 0xFFFFFFFFu : 0u;
        }
        if ((func & rel) != 0)
        {
            // first .. end spans the passing pixels but may hold failing ones between them: passes
            // at 2 and 5 alone give first 2, end 6 and a count of 2.
            first = count == 0 ? j : first;
            end = j + 1;
            count++;
        }
    }
    return count;
}

namespace
{
u32 Factor(u8 f, bool isSrc, u32 sc, u32 dc, u32 sa, u32 da)
{
    // The colour factors take the other side's channel: with sc 200 and dc 50, GX_BL_SRCCLR is 50
    // as source factor and 200 as destination factor. A value not listed is treated as the inverse
    // destination alpha.
    switch (f)
    {
    case GX_BL_ZERO:
        return 0;
    case GX_BL_ONE:
        return 255;
    case GX_BL_SRCCLR:
        return isSrc ? dc : sc;
    case GX_BL_INVSRCCLR:
        return 255 - (isSrc ? dc : sc);
    case GX_BL_SRCALPHA:
        return sa;
    case GX_BL_INVSRCALPHA:
        return 255 - sa;
    case GX_BL_DSTALPHA:
        return da;
    default:
        return 255 - da;
    }
}
} // namespace

void GXLanesBlendWrite(u32* color, const u32* src, const u32* pass, u32 n, u8 srcFactor, u8 dstFactor, bool dstAlphaOn,
                       u32 dstAlpha, u32 mask)
{
    u32 j = 0;
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        j = BlendWriteAvx2(color, src, pass, n, srcFactor, dstFactor, dstAlphaOn, dstAlpha, mask);
    }
#endif
    for (; j < n; j++)
    {
        if (pass != nullptr && pass[j] == 0)
        {
            continue;
        }
        const u32 dst = color[j], s = src[j];
        const u32 sa = s >> 24, da = dst >> 24;
        u32 out = 0;
        for (int k = 0; k < 4; k++)
        {
            const u32 sc = (s >> (8 * k)) & 0xFF, dc = (dst >> (8 * k)) & 0xFF;
            // Alpha (k = 3) is blended with the same factors as the colours. For sc 200, dc 100
            // and sa 128 with source alpha and its inverse: (25600 + 12700 + 127) / 255 = 150.
            // With both factors one the same colours give 300, which the clamp takes to 255.
            u32 v =
                (sc * Factor(srcFactor, true, sc, dc, sa, da) + dc * Factor(dstFactor, false, sc, dc, sa, da) + 127) /
                255;
            v = v > 255 ? 255 : v;
            out |= v << (8 * k);
        }
        if (dstAlphaOn)
        {
            // Replaced after the blend, so destination alpha factors still saw the alpha read from
            // the buffer, and before the masking, so mask can still hold it back.
            out = (out & 0x00FFFFFFu) | (dstAlpha << 24);
        }
        color[j] = (out & mask) | (dst & ~mask);
    }
}

namespace
{
// GXLanesShade without the lanes: the stages one after the other. Kept out
// of GXLanesShade, so that its runs of intermediate values take no stack
// in the calls that go to the lanes.
__attribute__((noinline)) u32 ShadePlain(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
    // Room for GX_SPAN_LANES_MAX pixels, which n must not exceed.
    s32 ras[4][GX_SPAN_LANES_MAX];
    const s32* const rasOf[4] = {ras[0], ras[1], ras[2], ras[3]};
    for (u32 k = 0; k < 4; k++)
    {
        if (r.col[k] != nullptr)
        {
            GXLanesChannel(r.col[k], r.w, n, ras[k]);
        }
        else
        {
            std::memset(ras[k], 0, sizeof(ras[k]));
        }
    }
    u32 zq[GX_SPAN_LANES_MAX];
    if (r.z != nullptr)
    {
        // r.zq and r.pass are not used on this path: the depths are worked out again from r.z.
        // Without r.z, zq stays unset and is never read below.
        GXLanesDepth(r.z, n, zq);
    }
    u32 packed[GX_SPAN_LANES_MAX];
    GXLanesPack(r.tev, r.tex, rasOf, r.fog, r.fogColor, n, packed);
    if (!r.blend)
    {
        return GXLanesDepthWrite(color, r.z != nullptr ? depth : nullptr, packed, zq, n, r.func, r.zUpdate, r.mask);
    }
    u32 pass[GX_SPAN_LANES_MAX];
    // The test must come before the blend, which takes its results as the pixels to write. Without
    // depth no results exist, so a null pass is handed on and the count is n.
    const u32 passed = r.z != nullptr ? GXLanesDepthTest(depth, zq, n, r.func, r.zUpdate, pass) : n;
    GXLanesBlendWrite(color, packed, r.z != nullptr ? pass : nullptr, n, r.srcFactor, r.dstFactor, r.dstAlphaOn,
                      r.dstAlpha, r.mask);
    return passed;
}
} // namespace

u32 GXLanesShade(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 1)
    {
        // The state is packed into an index below 48: tev * 16, then 8 for fog, 4 for w, 2 for
        // blend and 1 for depth. Modulation with fog and depth only is 32 + 8 + 1 = 41. The tables
        // are filled by the same layout, so both must change together.
        const u32 at = (r.tev < 2 ? r.tev : 2) * 16 + (r.fog != nullptr ? 8 : 0) + (r.w != nullptr ? 4 : 0) +
                       (r.blend ? 2 : 0) + (r.z != nullptr ? 1 : 0);
        // A run of eight or fewer takes one step of eight lanes.
        const ShadeTable& table = gGXLanesLevel >= 2 ? (n > 8 ? kShade512 : kShade512x8) : kShade;
        return table.at[at](r, n, color, depth);
    }
#endif
    return ShadePlain(r, n, color, depth);
}

u32 GXLanesShadePacked(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth)
{
#if GX_LANES_AVX2
    if (gGXLanesLevel >= 2)
    {
        const u32 at = (r.tev < 2 ? r.tev : 2) * 16 + (r.fog != nullptr ? 8 : 0) + (r.w != nullptr ? 4 : 0) +
                       (r.blend ? 2 : 0) + (r.z != nullptr ? 1 : 0);
        return (n > 8 ? kShadePacked512 : kShadePacked512x8).at[at](r, n, color, depth);
    }
#endif
    // The narrower forms take the texels as records.
    GXTexel tex[GX_SPAN_LANES_MAX];
    // A copy, as r is const. Its tex points into this call's own array, which lives until
    // GXLanesShade has returned. With tev 0 no texel is used, so none is unpacked.
    GXLanesShadeRun q = r;
    if (r.tev != 0)
    {
        GXTexelsUnpack(r.texWords, n, tex);
        q.tex = tex;
    }
    return GXLanesShade(q, n, color, depth);
}
