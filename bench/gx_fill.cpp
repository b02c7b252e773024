// Fill rate of the software graphics pipeline: a full-frame textured quad
// (640 x 528 pixels) per iteration, next to a plain memset and memcpy of the
// same frame-buffer bytes. Items are pixels, so the items/s columns compare
// directly: the ratio is what one textured pixel costs against a plain
// store of one frame-buffer word. The quads' counter ratio_to_memset is a
// frame's time over a memset of the same frame-buffer bytes measured in the
// same run (goals: at most 30 for nearest/replace, 100 for the others).

#include "BenchBound.h"
#include "GX.h"
#include "HostSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr u32 kPixels = GX_EFB_WIDTH * GX_EFB_HEIGHT;

double MemsetSeconds()
{
    return BestMemsetSeconds(kPixels * sizeof(u32), 50);
}

std::vector<u8> MakeTexture()
{
    std::vector<u8> t(256 * 256 * 4);
    for (u32 i = 0; i < 256 * 256; i++)
    {
        t[i * 4 + 0] = u8(i);
        t[i * 4 + 1] = u8(i >> 8);
        t[i * 4 + 2] = u8(i * 7);
        t[i * 4 + 3] = 200;
    }
    return t;
}

void Setup(const std::vector<u8>& tex, GXTexFilter filter, bool blendAndDepth)
{
    GXInit(nullptr, 0);
    Mtx44 p;
    C_MTXOrtho(p, 0.0f, f32(GX_EFB_HEIGHT), 0.0f, f32(GX_EFB_WIDTH), 0.0f, 1.0f);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetNumChans(1);
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    static GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 256, 256, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    if (blendAndDepth)
    {
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    }
    else
    {
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    }
}

void FullFrameQuad()
{
    const f32 w = f32(GX_EFB_WIDTH), h = f32(GX_EFB_HEIGHT);
    const f32 v[4][4] = {{0, 0, 0, 0}, {w, 0, 2.5f, 0}, {w, h, 2.5f, 2.0f}, {0, h, 0, 2.0f}};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (const auto& q : v)
    {
        GXPosition3f32(q[0], q[1], 0.0f);
        GXColor1u32(0xFFC080FF);
        GXTexCoord2f32(q[2], q[3]);
    }
    GXEnd();
}

void RunQuad(benchmark::State& state, GXTexFilter filter, bool blendAndDepth, void (*more)() = nullptr)
{
    const std::vector<u8> tex = MakeTexture();
    Setup(tex, filter, blendAndDepth);
    if (more != nullptr)
    {
        more();
    }
    const double plain = MemsetSeconds();
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        FullFrameQuad();
        u32 c;
        GXPeekARGB(320, 264, &c);
        benchmark::DoNotOptimize(c);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["ratio_to_memset"] = plain > 0.0 ? best / plain : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPixels * 4);
}

void BM_GXQuadNearestReplace(benchmark::State& state)
{
    RunQuad(state, GX_NEAR, false);
}
void BM_GXQuadBilinearReplace(benchmark::State& state)
{
    RunQuad(state, GX_LINEAR, false);
}
void BM_GXQuadBilinearModulateBlendDepth(benchmark::State& state)
{
    RunQuad(state, GX_LINEAR, true);
}

// The demo's largest classes: an untextured colour pass writing alpha only,
// and textured, fogged geometry blended additively over read-only depth.
void BM_GXQuadColourAlphaOnly(benchmark::State& state)
{
    RunQuad(state, GX_NEAR, false, [] {
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        GXSetColorUpdate(GX_FALSE);
        GXSetAlphaUpdate(GX_TRUE);
    });
}
void BM_GXQuadModulateFogAddReadOnlyDepth(benchmark::State& state)
{
    RunQuad(state, GX_LINEAR, true, [] {
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
        GXSetFog(GX_FOG_ORTHO_LIN, 0.0f, 1.0f, 0.0f, 1.0f, GXColor{40, 60, 80, 255});
    });
}

// The bilinear, modulate, blend and depth quad on every core against one
// core: multiple_over_one_core is one core's frame time over all cores'.
void BM_GXQuadAllCoresOverOne(benchmark::State& state)
{
    const std::vector<u8> tex = MakeTexture();
    Setup(tex, GX_LINEAR, true);
    auto frame = [] {
        const auto t0 = std::chrono::steady_clock::now();
        FullFrameQuad();
        u32 c;
        GXPeekARGB(320, 264, &c);
        benchmark::DoNotOptimize(c);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    HostEditSettings().gxThreads = 1;
    double one = 1e9;
    for (int i = 0; i < 5; i++)
    {
        one = std::min(one, frame());
    }
    HostEditSettings().gxThreads = 0;
    double all = 1e9;
    for (auto _ : state)
    {
        all = std::min(all, frame());
    }
    state.counters["multiple_over_one_core"] = all > 0.0 ? one / all : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}

void BM_HostMemset(benchmark::State& state)
{
    std::vector<u32> fb(kPixels);
    u8 v = 0;
    for (auto _ : state)
    {
        std::memset(fb.data(), v++, fb.size() * sizeof(u32));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPixels * 4);
}

void BM_HostMemcpy(benchmark::State& state)
{
    std::vector<u32> src(kPixels, 0x12345678u);
    std::vector<u32> dst(kPixels);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), dst.size() * sizeof(u32));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPixels * 4);
}
} // namespace

BENCHMARK(BM_GXQuadNearestReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GXQuadBilinearReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GXQuadBilinearModulateBlendDepth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GXQuadColourAlphaOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GXQuadModulateFogAddReadOnlyDepth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GXQuadAllCoresOverOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostMemset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostMemcpy)->Unit(benchmark::kMillisecond);
