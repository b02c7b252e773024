// One frame of the water's bump field: BM_WaterBumpFrame draws the four
// scrolling layers of a 64 x 64 height texture into the 64 x 64 bump
// target, copies it out of the frame buffer into the bump raster and runs
// the forward-difference conversion over the field (which the game does on
// a scene's first frame; this bounds the frame that does both). The
// counter ratio_to_copy is the best time per frame over the best time of a
// plain copy of the same 64 x 64 32-bit texels, measured in the same run.

#include "RwCamera.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "VIRenderModes.h"
#include "iWater.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
void Quiet(RwDebugType, const RwChar*)
{
}

RwTexture* HeightTexture()
{
    RwRaster* r = RwRasterCreate(64, 64, 32, s32(rwRASTERTYPETEXTURE) | s32(rwRASTERFORMAT8888));
    RwImage* im = RwImageCreate(64, 64, 32);
    RwImageAllocatePixels(im);
    for (s32 y = 0; y < 64; y++)
    {
        for (s32 x = 0; x < 64; x++)
        {
            u8* p = im->cpPixels + y * im->stride + x * 4;
            p[0] = p[1] = p[2] = u8((x * 7 + y * 13) & 0xFF);
            p[3] = 255;
        }
    }
    RwRasterSetFromImage(r, im);
    RwImageDestroy(im);
    return RwTextureCreate(r);
}

double BestCopySeconds()
{
    std::vector<u8> a(64 * 64 * 4, 1), b(64 * 64 * 4);
    double best = 1e9;
    for (int i = 0; i < 200; i++)
    {
        a[0] = u8(i);
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    benchmark::DoNotOptimize(b.data());
    return best;
}

void BM_WaterBumpFrame(benchmark::State& state)
{
    static _GXRenderModeObj mode = GXNtsc480IntDf;
    static RwGameCubeDeviceConfig config{&mode, 1, 131072};
    RwDebugSetHandler(Quiet);
    RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 1 << 20);
    RwEngineOpenParams p{&config};
    RwEngineOpen(&p);
    RwEngineStart();
    RwTexture* src = HeightTexture();
    RwRaster* target = RwRasterCreate(64, 64, 32,
                                      s32(rwRASTERTYPECAMERATEXTURE) | s32(rwRASTERFORMAT8888) |
                                          s32(rwRASTERFORMATMIPMAP) | s32(rwRASTERFORMATAUTOMIPMAP));
    RwTexture* dst = RwTextureCreate(target);
    RwCamera* camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, target);
    bumpCamera = camera;
    const double plain = BestCopySeconds();
    double best = 1e9;
    f32 phase = 0.0f;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        RwRGBA clear{0, 0, 0, 255};
        iWaterBumpGenBegin(camera, &clear);
        for (const bump_layer& l : bump_layers)
        {
            iWaterBumpGenRenderLayer(camera, src, l.u + l.us * phase, l.v + l.vs * phase, l.alpha, l.scale);
        }
        RwCameraEndUpdate(camera);
        RwGameCubeCameraTextureFlush(target, 0);
        benchmark::DoNotOptimize(TextureDiffBumpRGBA8(dst, 1.0f));
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        phase = phase + 0.01f >= 1.0f ? 0.0f : phase + 0.01f;
    }
    state.counters["ratio_to_copy"] = plain > 0.0 ? best / plain : 0.0;
    bumpCamera = nullptr;
    RwCameraSetRaster(camera, nullptr);
    RwFrame* f = RwCameraGetFrame(camera);
    RwCameraSetFrame(camera, nullptr);
    RwFrameDestroy(f);
    RwCameraDestroy(camera);
    RwTextureDestroy(dst);
    RwTextureDestroy(src);
}
BENCHMARK(BM_WaterBumpFrame);
} // namespace
