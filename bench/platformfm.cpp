// One frame of an FM platform's scripted motion with six channels running
// (two translations, two turns, a uniform and an axis scale): the profile
// integrals, the channels applied to the taken-apart matrix and the matrix
// rebuilt. Bound: taking the same matrix apart into its row lengths and
// rotation and putting it back (what any frame of the channels must at
// least do), measured in this run. The counter ratio_to_matrix_rebuild is
// the frame's time over the bound's.

#include "BenchBound.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zPlatform.h"
#include "zPlatformFM.h"
#include "zScene.h"

#include <benchmark/benchmark.h>

namespace
{
struct Fixture
{
    alignas(16) u8 asset[k_PLATFORM_ASSET_LINKS] = {};
    zPlatform plat;
    xModelInstance model{};
    xMat4x3 mat{};
    zScene scene{};

    Fixture()
    {
        xMemInit();
        xMath3Init();
        xEntAsset* a = reinterpret_cast<xEntAsset*>(asset);
        a->base.id = 0x100;
        a->base.baseType = eBaseTypePlatform;
        a->scale = {1, 1, 1};
        asset[k_PLATFORM_ASSET_PLAT] = ePlatformTypeFM;
        asset[k_PLATFORM_ASSET_MOTION] = k_XENTMOTIONTYPE_NONE;
        zPlatform_Init(&plat, a, sizeof(asset));
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        model.Mat = &mat;
        plat.model = &model;
        // Runs long enough never to finish within the measurement.
        const f32 move[4] = {1.0e3f, 1.0e6f, 1.0f, 1.0f};
        const f32 turn[4] = {1.0e-3f, 1.0e6f, 1.0f, 1.0f};
        const f32 grow[4] = {1.0e-9f, 1.0e6f, 1.0f, 1.0f};
        zPlatFM_EventSetup(&plat, move, 0, 1u << 0);
        zPlatFM_EventSetup(&plat, move, 4, 1u << 4);
        zPlatFM_EventSetup(&plat, turn, 7, 1u << 7);
        zPlatFM_EventSetup(&plat, turn, 9, 1u << 9);
        zPlatFM_EventSetup(&plat, grow, 13, 1u << 13);
        zPlatFM_EventSetup(&plat, grow, 15, 1u << 15);
    }

    void Frame() { zPlatFM_Update(&plat, &scene, 1.0f / 60.0f); }

    void Rebuild()
    {
        xVec3 scale;
        xMat3x3GetScale(&mat, &scale);
        xMat3x3 r;
        xMat3x3Normalize(&r, &mat);
        mat.right = r.right;
        mat.right *= scale.x;
        mat.up = r.up;
        mat.up *= scale.y;
        mat.at = r.at;
        mat.at *= scale.z;
        benchmark::DoNotOptimize(mat);
    }
};

Fixture& Fix()
{
    static Fixture f;
    return f;
}

void BM_PlatformFMUpdate(benchmark::State& state)
{
    Fixture& f = Fix();
    for (auto _ : state)
    {
        f.Frame();
        benchmark::DoNotOptimize(f.mat.pos.x);
    }
    const double mine = BestSeconds([&] { f.Frame(); });
    const double bound = BestSeconds([&] { f.Rebuild(); });
    state.counters["ratio_to_matrix_rebuild"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_PlatformFMUpdate);
} // namespace
