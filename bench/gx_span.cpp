// The software graphics pipeline's span classes, each against the bound of
// a pixel loop: a full-frame quad (640 x 528) drawn in each class of
// drawing state the demo draws most, its time per pixel over the time per
// pixel of the bound loop measured in the same run (ratio_to_bound; 1 is
// the bound). The bound loop is the least a textured, fogged, depth-tested
// pixel costs: a texel fetched, modulated, fogged, depth compared and
// written, in vector lanes with nothing to decide per pixel. Each class is
// drawn on one host thread, so the ratios are the loops' own.
//
// BM_GameCpuSecondsPerFrame runs the whole program (GX_PROGRAM names
// game-release, beside its platform.ini; GX_PROGRAM_FRAMES the retraces,
// 600 by default; GX_PROGRAM_SCRIPT an input script) and reports the CPU
// seconds (user and system, of the program and its threads) per retrace
// played, at gx.threads 1 and as set, and the share of the retraces that
// showed a new picture. Without GX_PROGRAM nothing is run.

#include "BenchBound.h"
#include "GX.h"
#include "GXState.h"
#include "HostSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr u32 kW = GX_EFB_WIDTH, kH = GX_EFB_HEIGHT, kPixels = kW * kH;

// ---- the bound --------------------------------------------------------------------

struct BoundFrame
{
    std::vector<u32> tex = std::vector<u32>(256 * 256);
    std::vector<u32> color = std::vector<u32>(kPixels);
    std::vector<u32> depth = std::vector<u32>(kPixels);
};

// One row: nearest RGBA8 texel, modulated by a colour, linear fog on the
// depth, depth less-equal with write, eight pixels a step in AVX2 lanes
// (the plain loop where the processor has no AVX2).
#if defined(__x86_64__)
__attribute__((target("avx2"))) void BoundRowAvx2(const u32* tex, u32* color, u32* depth, u32 n, f32 u0, f32 du, f32 v,
                                                  f32 z0, f32 dz)
{
    const __m256i ty = _mm256_set1_epi32(s32((u32(s32(v * 256.0f)) & 255u) * 256u));
    const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i low = _mm256_set1_epi32(255), round = _mm256_set1_epi32(128);
    const __m256i mod[3] = {_mm256_set1_epi32(200), _mm256_set1_epi32(180), _mm256_set1_epi32(160)};
    const __m256i fogc[3] = {_mm256_set1_epi32(40), _mm256_set1_epi32(60), _mm256_set1_epi32(80)};
    const __m256i bias = _mm256_set1_epi32(s32(0x80000000u));
    for (u32 j = 0; j + 8 <= n; j += 8)
    {
        const __m256 x = _mm256_add_ps(lane, _mm256_set1_ps(f32(j)));
        const __m256 uu = _mm256_add_ps(_mm256_set1_ps(u0), _mm256_mul_ps(x, _mm256_set1_ps(du)));
        const __m256i tx = _mm256_and_si256(_mm256_cvttps_epi32(_mm256_mul_ps(uu, _mm256_set1_ps(256.0f))), low);
        const __m256i t = _mm256_i32gather_epi32(reinterpret_cast<const int*>(tex), _mm256_add_epi32(ty, tx), 4);
        const __m256 zf = _mm256_add_ps(_mm256_set1_ps(z0), _mm256_mul_ps(x, _mm256_set1_ps(dz)));
        const __m256i zq = _mm256_cvttps_epi32(_mm256_mul_ps(zf, _mm256_set1_ps(16777215.0f)));
        const __m256i fog = _mm256_cvttps_epi32(_mm256_mul_ps(zf, _mm256_set1_ps(256.0f)));
        __m256i c = _mm256_and_si256(t, _mm256_set1_epi32(s32(0xFF000000u)));
        for (int k = 0; k < 3; k++)
        {
            const __m256i ch = _mm256_and_si256(_mm256_srli_epi32(t, 8 * k), low);
            const __m256i m = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(ch, mod[k]), round), 8);
            const __m256i f =
                _mm256_add_epi32(m, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(fogc[k], m), fog), 8));
            c = _mm256_or_si256(c, _mm256_slli_epi32(f, 16 - 8 * k));
        }
        __m256i* const dp = reinterpret_cast<__m256i*>(depth + j);
        __m256i* const cp = reinterpret_cast<__m256i*>(color + j);
        const __m256i d = _mm256_loadu_si256(dp), old = _mm256_loadu_si256(cp);
        const __m256i fail = _mm256_cmpgt_epi32(_mm256_xor_si256(zq, bias), _mm256_xor_si256(d, bias));
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(zq, d, fail));
        _mm256_storeu_si256(cp, _mm256_blendv_epi8(c, old, fail));
    }
}
const bool kBoundAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

void BoundRow(const u32* tex, u32* color, u32* depth, u32 n, f32 u0, f32 du, f32 v, f32 z0, f32 dz)
{
#if defined(__x86_64__)
    if (kBoundAvx2 && n % 8 == 0)
    {
        BoundRowAvx2(tex, color, depth, n, u0, du, v, z0, dz);
        return;
    }
#endif
    const u32 ty = (u32(s32(v * 256.0f)) & 255u) * 256u;
    for (u32 j = 0; j < n; j++)
    {
        const f32 x = f32(j);
        const u32 t = tex[ty + (u32(s32((u0 + x * du) * 256.0f)) & 255u)];
        const f32 zf = z0 + x * dz;
        const u32 zq = u32(s32(zf * 16777215.0f));
        const s32 fog = s32(zf * 256.0f);
        static const s32 kMod[3] = {200, 180, 160}, kFog[3] = {40, 60, 80};
        u32 c = t & 0xFF000000u;
        for (int k = 0; k < 3; k++)
        {
            const s32 m = (s32((t >> (8 * k)) & 255u) * kMod[k] + 128) >> 8;
            c |= u32(m + (((kFog[k] - m) * fog) >> 8)) << (16 - 8 * k);
        }
        const bool pass = zq <= depth[j];
        depth[j] = pass ? zq : depth[j];
        color[j] = pass ? c : color[j];
    }
}

// The best time of a frame of the bound loop, in seconds.
double BoundFrameSeconds()
{
    static double sBest = 0.0;
    if (sBest > 0.0)
    {
        return sBest;
    }
    BoundFrame f;
    for (u32 i = 0; i < f.tex.size(); i++)
    {
        f.tex[i] = i * 2654435761u;
    }
    // The best of half a second of frames (30 at least), as the classes
    // take the best of theirs: a figure of the loop, not of the moment.
    double best = 1e9;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < 30 || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500); t++)
    {
        std::fill(f.depth.begin(), f.depth.end(), 0x00FFFFFFu);
        const auto t0 = std::chrono::steady_clock::now();
        for (u32 y = 0; y < kH; y++)
        {
            BoundRow(f.tex.data(), f.color.data() + y * kW, f.depth.data() + y * kW, kW, 0.0f, 1.0f / 640.0f,
                     f32(y) / 528.0f, 0.25f, 0.5f / 640.0f);
        }
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    sBest = best;
    return best;
}

void BM_BoundLoop(benchmark::State& state)
{
    const double s = BoundFrameSeconds();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s);
    }
    state.counters["ns_per_pixel"] = s * 1e9 / kPixels;
}

// ---- the span classes ---------------------------------------------------------------

std::vector<u8> MakeTexture(GXTexFmt fmt)
{
    // Room for every level, for the classes that read them.
    std::vector<u8> t(GXGetTexBufferSize(256, 256, fmt, GX_TRUE, 9));
    for (u32 i = 0; i < t.size(); i++)
    {
        t[i] = u8(i * 7 + (i >> 9));
    }
    return t;
}

struct Class
{
    const char* name;
    bool persp; // perspective quad (1/w varies across it)
    bool textured;
    GXTexFmt fmt;
    GXTevMode tev; // one stage; GX_BLEND here stands for the five-stage programme
    bool fog;
    GXBlendMode blend;
    GXBlendFactor src, dst;
    bool zEnable;
    GXCompare zFunc;
    bool zUpdate;
    bool colorUpdate, alphaUpdate;
    bool mips = false;      // the texture's levels, sampled between two of them
    bool wall = false;      // in perspective, a wall turned away (1/w changes along the rows)
    u32 tiles = 1;          // the quad cut into tiles x tiles quads (the world's triangle sizes)
    bool handStage = false; // the one stage written out by hand: the texture's colour, a constant alpha, nearest texels
};

void SetState(const Class& c, GXTexObj& obj, const std::vector<u8>& tex)
{
    GXInit(nullptr, 0);
    HostEditSettings().gxThreads = 1;
    Mtx44 p;
    if (c.persp)
    {
        const f32 n = 1.0f, f = 100.0f;
        std::memset(p, 0, sizeof(p));
        p[0][0] = 1.0f;
        p[1][1] = 1.0f;
        p[2][2] = -n / (f - n);
        p[2][3] = -(f * n) / (f - n);
        p[3][2] = -1.0f;
        GXSetProjection(p, GX_PERSPECTIVE);
    }
    else
    {
        C_MTXOrtho(p, 0.0f, f32(kH), 0.0f, f32(kW), 0.0f, 1.0f);
        GXSetProjection(p, GX_ORTHOGRAPHIC);
    }
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetNumChans(1);
    GXSetNumTexGens(c.textured ? 1 : 0);
    GXInitTexObj(&obj, tex.data(), 256, 256, c.fmt, GX_REPEAT, GX_REPEAT, c.mips ? GX_TRUE : GX_FALSE);
    const GXTexFilter filter = c.handStage ? GX_NEAR : GX_LINEAR;
    GXInitTexObjLOD(&obj, c.mips ? GX_LIN_MIP_LIN : filter, filter, 0, c.mips ? 8.0f : 0.0f, 0, GX_FALSE, GX_FALSE,
                    GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    if (c.tev == GX_BLEND)
    {
        // Five stages: texture, colour and constants worked together.
        GXSetNumTevStages(5);
        for (u32 i = 0; i < 5; i++)
        {
            const GXTevStageID st = GXTevStageID(i);
            GXSetTevOrder(st, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevColorIn(st, i == 0 ? GX_CC_ZERO : GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASC, GX_CC_KONST);
            GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, i == 0 ? GX_CA_ZERO : GX_CA_APREV);
            GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV);
            GXSetTevKColorSel(st, GX_TEV_KCSEL_1_8);
        }
    }
    else
    {
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, c.textured ? GX_TEXMAP0 : GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, c.tev);
        if (c.handStage)
        {
            GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
            GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
            GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
        }
    }
    GXSetBlendMode(c.blend, c.src, c.dst, GX_LO_NOOP);
    GXSetZMode(c.zEnable, c.zFunc, c.zUpdate);
    GXSetZCompLoc(GX_TRUE);
    GXSetColorUpdate(c.colorUpdate);
    GXSetAlphaUpdate(c.alphaUpdate);
    if (c.fog)
    {
        if (c.persp)
        {
            GXSetFog(GX_FOG_PERSP_LIN, 2.0f, 40.0f, 1.0f, 100.0f, GXColor{40, 60, 80, 255});
        }
        else
        {
            GXSetFog(GX_FOG_ORTHO_LIN, 0.0f, 1.0f, 0.0f, 1.0f, GXColor{40, 60, 80, 255});
        }
    }
}

// A quad over the whole frame: in perspective a floor-like plane leaning
// away, whose depth and 1/w change across it, cut into tiles x tiles quads
// when the class asks.
void Quad(const Class& c)
{
    if (c.persp)
    {
        const f32 floor[4][5] = {{-3.0f, -2.0f, -1.2f, 0, 0},
                                 {3.0f, -2.0f, -1.2f, 4, 0},
                                 {30.0f, 20.0f, -12.0f, 4, 6},
                                 {-30.0f, 20.0f, -12.0f, 0, 6}};
        const f32 wall[4][5] = {{-3.0f, -2.0f, -1.2f, 0, 0},
                                {30.0f, -20.0f, -12.0f, 4, 0},
                                {30.0f, 20.0f, -12.0f, 4, 6},
                                {-3.0f, 2.0f, -1.2f, 0, 6}};
        const auto& q = c.wall ? wall : floor;
        const u32 n = c.tiles;
        GXBegin(GX_QUADS, GX_VTXFMT0, u16(4 * n * n));
        for (u32 ty = 0; ty < n; ty++)
        {
            for (u32 tx = 0; tx < n; tx++)
            {
                const u32 cs[4][2] = {{tx, ty}, {tx + 1, ty}, {tx + 1, ty + 1}, {tx, ty + 1}};
                for (const auto& cc : cs)
                {
                    // The corners' weights at (a, b) across the quad: 0 and 1
                    // at its own corners, which come out as they stand.
                    const f32 a = f32(cc[0]) / f32(n), b = f32(cc[1]) / f32(n);
                    const f32 w[4] = {(1 - a) * (1 - b), a * (1 - b), a * b, (1 - a) * b};
                    f32 v[5];
                    for (u32 k = 0; k < 5; k++)
                    {
                        v[k] = q[0][k] * w[0] + q[1][k] * w[1] + q[2][k] * w[2] + q[3][k] * w[3];
                    }
                    GXPosition3f32(v[0], v[1], v[2]);
                    GXColor1u32(0xFFC080E0);
                    GXTexCoord2f32(v[3], v[4]);
                }
            }
        }
        GXEnd();
        return;
    }
    const f32 w = f32(kW), h = f32(kH);
    const f32 v[4][4] = {{0, 0, 0, 0}, {w, 0, 2.5f, 0}, {w, h, 2.5f, 2.0f}, {0, h, 0, 2.0f}};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (const auto& q : v)
    {
        GXPosition3f32(q[0], q[1], -0.5f);
        GXColor1u32(0xFFC080E0);
        GXTexCoord2f32(q[2], q[3]);
    }
    GXEnd();
}

void RunClass(benchmark::State& state, const Class* c)
{
    const std::vector<u8> tex = MakeTexture(c->fmt);
    static GXTexObj obj;
    const u32 before = HostGetSettings().gxThreads;
    SetState(*c, obj, tex);
    // The frame cleared to black and the far plane, so that every class
    // starts from the same buffers whatever ran before it (a depth left
    // nearer by the class before would hide a depth-tested quad).
    GXEfbFill(0, 0, kW, kH, true, 0, true, GX_MAX_Z24);
    const double bound = BoundFrameSeconds();
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        Quad(*c);
        u32 px;
        GXPeekARGB(320, 264, &px);
        benchmark::DoNotOptimize(px);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    HostEditSettings().gxThreads = before;
    state.counters["ns_per_pixel"] = best * 1e9 / kPixels;
    state.counters["ratio_to_bound"] = bound > 0.0 ? best / bound : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}

// The classes: the demo's full-screen colour passes, its world (bilinear
// RGB565, modulated, fogged, in perspective with depth), its additive and
// multiplying full-screen blends, and its five-stage programmes.
const Class kClasses[] = {
    {"passclr/opaque/z-always", false, false, GX_TF_RGBA8, GX_PASSCLR, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, true,
     GX_ALWAYS, true, true, true},
    {"passclr/alpha-only", false, false, GX_TF_RGBA8, GX_PASSCLR, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, false,
     GX_ALWAYS, false, false, true},
    {"rgb565/modulate/fog/persp/z-lequal", true, true, GX_TF_RGB565, GX_MODULATE, true, GX_BM_NONE, GX_BL_ONE,
     GX_BL_ZERO, true, GX_LEQUAL, true, true, true},
    {"rgba8/modulate/fog/persp/z-lequal", true, true, GX_TF_RGBA8, GX_MODULATE, true, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO,
     true, GX_LEQUAL, true, true, true},
    {"rgba8/replace/opaque", false, true, GX_TF_RGBA8, GX_REPLACE, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, false,
     GX_ALWAYS, false, true, true},
    {"rgba8/modulate/blend-1-1", false, true, GX_TF_RGBA8, GX_MODULATE, false, GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, false,
     GX_ALWAYS, false, true, true},
    {"rgba8/modulate/blend-dstclr-0", false, true, GX_TF_RGBA8, GX_MODULATE, false, GX_BM_BLEND, GX_BL_DSTCLR,
     GX_BL_ZERO, false, GX_ALWAYS, false, true, true},
    {"rgba8/modulate/blend-srcalpha/fog/persp/z-lequal-read", true, true, GX_TF_RGBA8, GX_MODULATE, true, GX_BM_BLEND,
     GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, GX_LEQUAL, false, true, true},
    {"five-stage/fog", false, true, GX_TF_RGBA8, GX_BLEND, true, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, false, GX_ALWAYS,
     false, true, true},
    // The demo's colour passes in perspective (the sky and the shadows'
    // darkening), with fog or not, and blended over depth.
    {"passclr/persp/z-lequal", true, false, GX_TF_RGBA8, GX_PASSCLR, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, true,
     GX_LEQUAL, true, true, true},
    {"passclr/fog/persp/z-lequal", true, false, GX_TF_RGBA8, GX_PASSCLR, true, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, true,
     GX_LEQUAL, true, true, true},
    {"passclr/blend-srcalpha/z-lequal-read", false, false, GX_TF_RGBA8, GX_PASSCLR, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, true, GX_LEQUAL, false, true, true},
    // The direct loops: modulated in perspective over depth, and blended by
    // source alpha on the screen.
    {"rgba8/modulate/persp/z-lequal", true, true, GX_TF_RGBA8, GX_MODULATE, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO,
     true, GX_LEQUAL, true, true, true},
    {"rgba8/modulate/blend-srcalpha", false, true, GX_TF_RGBA8, GX_MODULATE, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, false, GX_ALWAYS, false, true, true},
    // A full-screen clear drawn as a flat quad without a depth test: a fill.
    {"passclr/opaque/fill", false, false, GX_TF_RGBA8, GX_PASSCLR, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, false,
     GX_ALWAYS, false, true, true},
    // The world's pass hidden behind what is drawn: after the first
    // frame every pixel fails the early depth test (less, at the depth it
    // wrote), so nothing is sampled or written.
    {"rgba8/modulate/fog/persp/z-less-hidden", true, true, GX_TF_RGBA8, GX_MODULATE, true, GX_BM_NONE, GX_BL_ONE,
     GX_BL_ZERO, true, GX_LESS, true, true, true},
    // The sky: one colour on a surface turned away in perspective, its
    // depth written without a test (a fill where every pixel keeps the
    // colour, the depths worked out without a chain of additions).
    {"passclr/persp/z-always/wall", true, false, GX_TF_RGBA8, GX_PASSCLR, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO,
     true, GX_ALWAYS, true, true, true, false, true},
    // A texture minified between two of its levels, blended by the span rows.
    {"rgba8/modulate/fog/persp/z-lequal/mips", true, true, GX_TF_RGBA8, GX_MODULATE, true, GX_BM_NONE, GX_BL_ONE,
     GX_BL_ZERO, true, GX_LEQUAL, true, true, true, true},
    {"rgba8/modulate/fog/persp/z-lequal/tiles", true, true, GX_TF_RGBA8, GX_MODULATE, true, GX_BM_NONE, GX_BL_ONE,
     GX_BL_ZERO, true, GX_LEQUAL, true, true, true, false, false, 16},
    {"rgba8/texture-colour-constant-alpha/near", false, true, GX_TF_RGBA8, GX_REPLACE, false, GX_BM_NONE, GX_BL_ONE,
     GX_BL_ZERO, false, GX_ALWAYS, false, true, true, false, false, 1, true},
};

// ---- the whole program --------------------------------------------------------------

// Runs the program once; returns its CPU seconds, or a negative value, and
// the frames it showed (from its last line), 0 when it printed none.
double ProgramCpuSeconds(const std::string& program, const std::string& ini, u32 threads, u32 frames,
                         const char* script, u32& shown)
{
    const std::string dir = program.substr(0, program.find_last_of('/') + 1);
    const std::string runIni = "/tmp/bench_gx_span." + std::to_string(getpid()) + ".ini";
    const std::string runLog = "/tmp/bench_gx_span." + std::to_string(getpid()) + ".log";
    shown = 0;
    {
        std::ifstream in(ini);
        std::ofstream out(runIni);
        out << in.rdbuf() << "\nrun.frames=" << frames << "\ngx.threads=" << threads << "\n";
        if (script != nullptr && *script != '\0')
        {
            out << "input.script=" << script << "\n";
        }
    }
    rusage r0{}, r1{};
    getrusage(RUSAGE_CHILDREN, &r0);
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (chdir(dir.empty() ? "." : dir.c_str()) != 0)
        {
            _exit(127);
        }
        setenv("PLATFORM_INI", runIni.c_str(), 1);
        if (freopen(runLog.c_str(), "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr)
        {
            _exit(127);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::remove(runIni.c_str());
        std::remove(runLog.c_str());
        return -1.0;
    }
    getrusage(RUSAGE_CHILDREN, &r1);
    std::remove(runIni.c_str());
    {
        std::ifstream log(runLog);
        std::string line;
        while (std::getline(log, line))
        {
            u32 retraces = 0, n = 0;
            if (std::sscanf(line.c_str(), "headless: %u retraces, %u frames shown", &retraces, &n) == 2)
            {
                shown = n;
            }
        }
    }
    std::remove(runLog.c_str());
    auto secs = [](const timeval& t) { return f64(t.tv_sec) + f64(t.tv_usec) * 1e-6; };
    return (secs(r1.ru_utime) - secs(r0.ru_utime)) + (secs(r1.ru_stime) - secs(r0.ru_stime));
}

void BM_GameCpuSecondsPerFrame(benchmark::State& state, u32 threads)
{
    const char* program = std::getenv("GX_PROGRAM");
    if (program == nullptr || *program == '\0')
    {
        state.SkipWithError("GX_PROGRAM names no program: nothing run");
        return;
    }
    const std::string prog = program;
    const std::string ini = prog.substr(0, prog.find_last_of('/') + 1) + "platform.ini";
    const char* framesText = std::getenv("GX_PROGRAM_FRAMES");
    const u32 frames = framesText != nullptr && std::atoi(framesText) > 0 ? u32(std::atoi(framesText)) : 600u;
    double cpu = 0.0;
    u32 shown = 0;
    for (auto _ : state)
    {
        cpu = ProgramCpuSeconds(prog, ini, threads, frames, std::getenv("GX_PROGRAM_SCRIPT"), shown);
        if (cpu < 0.0)
        {
            state.SkipWithError("the program did not run to its end");
            return;
        }
    }
    state.counters["cpu_seconds_per_frame"] = cpu / f64(frames);
    // Retraces are 1/60 s: the CPU time's multiple of real time.
    state.counters["multiple_of_real_time"] = cpu > 0.0 ? (f64(frames) / 60.0) / cpu : 0.0;
    // The share of the retraces that showed a new picture.
    state.counters["new_picture_share"] = f64(shown) / f64(frames);
}

const bool sRegistered = [] {
    benchmark::RegisterBenchmark("BM_BoundLoop", BM_BoundLoop)->Iterations(1);
    for (const Class& c : kClasses)
    {
        benchmark::RegisterBenchmark((std::string("BM_GXSpan/") + c.name).c_str(), RunClass, &c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_GameCpuSecondsPerFrame/one-thread", BM_GameCpuSecondsPerFrame, 1u)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_GameCpuSecondsPerFrame/all-threads", BM_GameCpuSecondsPerFrame, 0u)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    return true;
}();
} // namespace
