// Cost of a long texture-environment programme in the software graphics
// pipeline: a full-frame quad (640 x 528 pixels) through the glow pass's
// eight stages with five texture taps, with and without fog. The counter
// ratio_to_memset is the time of one frame against a memset of the same
// frame-buffer bytes measured in the same run.

#include "BenchBound.h"
#include "GX.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
// Run fills a texture, takes the memset time as its yardstick and has Setup load the whole
// pipeline state, then draws the same quad once per iteration and averages the time. The GX state
// is global and Setup changes it only before the loop, so the loop times drawing and not
// configuration. The two benchmarks differ only in the fog flag.
constexpr u32 kPixels = GX_EFB_WIDTH * GX_EFB_HEIGHT;

double MemsetSeconds()
{
    return BestMemsetSeconds(kPixels * sizeof(u32), 20);
}

// Each stage computes d plus or minus the blend of a and b by c, times scale, clamped to 0..255.
// The result goes to GX_TEVPREV, where the next stage picks it up as CPREV and APREV. Alpha is
// added even when op subtracts.
void Stage(u32 i, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevAlphaArg aa,
           GXTevAlphaArg ab, GXTevAlphaArg ac, GXTevAlphaArg ad, GXTevScale scale, GXTevOp op)
{
    const GXTevStageID st = GXTevStageID(i);
    GXSetTevColorIn(st, a, b, c, d);
    GXSetTevAlphaIn(st, aa, ab, ac, ad);
    GXSetTevColorOp(st, op, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}

void Setup(const std::vector<u8>& tex, bool fog)
{
    GXInit(nullptr, 0);
    Mtx44 p;
    // Top 0 and bottom 528 make vertex positions pixels with y downwards; the quad's z of -0.5
    // lies midway between the planes.
    C_MTXOrtho(p, 0.0f, f32(GX_EFB_HEIGHT), 0.0f, f32(GX_EFB_WIDTH), 0.0f, 1.0f);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetNumChans(0);
    static GXTexObj obj;
    // The object refers to the texels in place, so tex must outlive the draws.
    GXInitTexObj(&obj, tex.data(), 256, 256, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTexGens(5);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    const u32 mtx[4] = {GX_TEXMTX0, GX_TEXMTX1, GX_TEXMTX2, GX_TEXMTX3};
    for (u32 k = 0; k < 4; k++)
    {
        Mtx m;
        C_MTXIdentity(m);
        // Even k shifts s by +1/256 and odd k by -1/256, one texel of the 256-wide texture.
        m[0][3] = (k & 1 ? -1.0f : 1.0f) / 256.0f;
        GXLoadTexMtxImm(m, mtx[k], GX_MTX2x4);
        GXSetTexCoordGen(GXTexCoordID(k + 1), GX_TG_MTX2x4, GX_TG_TEX0, mtx[k]);
    }
    GXSetTevColor(GX_TEVREG0, GXColor{92, 92, 92, 92});
    GXSetTevColor(GX_TEVREG1, GXColor{10, 10, 10, 255});
    GXSetTevColor(GX_TEVREG2, GXColor{139, 139, 139, 139});
    GXSetNumTevStages(8);
    for (u32 k = 0; k < 8; k++)
    {
        GXSetTevOrder(GXTevStageID(k), k < 5 ? GXTexCoordID(k) : GX_TEXCOORD_NULL, k < 5 ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                      GX_COLOR_NULL);
    }
    for (u32 k = 0; k < 5; k++)
    {
        // Every tap adds the texel times 92/255. Five taps of 200 give 72, 144, 216, then stay at
        // 255. The first has no earlier sum to add to.
        Stage(k, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, k == 0 ? GX_CC_ZERO : GX_CC_CPREV, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0,
              k == 0 ? GX_CA_ZERO : GX_CA_APREV, GX_CS_SCALE_1, GX_TEV_ADD);
    }
    // Takes 10 off the sum and doubles it: 100 becomes 180, and anything below 10 clamps to 0.
    Stage(5, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV,
          GX_CS_SCALE_2, GX_TEV_SUB);
    Stage(6, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C2, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV,
          GX_CS_SCALE_1, GX_TEV_ADD);
    // Colour times alpha, doubled: 98 with alpha 255 gives about 196.
    Stage(7, GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV,
          GX_CS_SCALE_2, GX_TEV_ADD);
    // The source replaces the destination, so repeated frames do not build up.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetFog(fog ? GX_FOG_ORTHO_EXP2 : GX_FOG_NONE, 0.0f, 1.0f, 0.0f, 1.0f, GXColor{128, 128, 160, 255});
}

void Run(benchmark::State& state, bool fog)
{
    std::vector<u8> tex(256 * 256 * 4);
    for (u32 i = 0; i < 256 * 256; i++)
    {
        tex[i * 4 + 0] = u8(i);
        tex[i * 4 + 1] = u8(i >> 8);
        tex[i * 4 + 2] = u8(i * 7);
        tex[i * 4 + 3] = 200;
    }
    const double bound = MemsetSeconds();
    Setup(tex, fog);
    const f32 w = f32(GX_EFB_WIDTH), h = f32(GX_EFB_HEIGHT);
    const f32 v[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (const auto& q : v)
        {
            GXPosition3f32(q[0], q[1], -0.5f);
            GXTexCoord2f32(q[2], q[3]);
        }
        GXEnd();
        u32 c;
        // The centre pixel is read inside the timed span, so any wait for the drawing counts.
        GXPeekARGB(320, 264, &c);
        benchmark::DoNotOptimize(c);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.counters["ratio_to_memset"] = state.iterations() > 0 ? (total / double(state.iterations())) / bound : 0.0;
}

void BM_GXGlowProgramme(benchmark::State& state)
{
    Run(state, false);
}
void BM_GXGlowProgrammeFog(benchmark::State& state)
{
    Run(state, true);
}
} // namespace

// Wall time is used because the pipeline may draw on threads other than the caller's.
BENCHMARK(BM_GXGlowProgramme)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GXGlowProgrammeFog)->Unit(benchmark::kMillisecond)->UseRealTime();
