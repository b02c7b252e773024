// The platform update of a conveyor belt and a teeter with the scene's four
// players, two riding each: the part of it that is the platform's own (the
// riders' walk, the belt's push, the teeter's tilt and rebuild, the moving
// test), each frame for every such platform. Bound: copying the same
// platforms' model matrices and the players' frames once (what any update
// of them must at least touch), measured in this run. The counter
// ratio_to_matrix_copies is the update's time per frame over the bound's.

#include "BenchBound.h"
#include "xEnt.h"
#include "xEntDrive.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zScene.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
struct Rider : zCommonPlayer
{
};

struct Fixture
{
    alignas(16) u8 assets[2][k_PLATFORM_ASSET_LINKS] = {};
    zPlatform plats[2];
    xModelInstance models[2]{};
    xMat4x3 mats[2]{};
    Rider riders[4];
    xEntFrame frames[4]{};
    xModelInstance riderModels[4]{};
    xMat4x3 riderMats[4]{};
    zScene scene{};

    Fixture()
    {
        xMemInit();
        xMath3Init();
        const u8 types[2] = {ePlatformTypeConvBelt, ePlatformTypeTeeter};
        for (int i = 0; i < 2; i++)
        {
            xEntAsset* a = reinterpret_cast<xEntAsset*>(assets[i]);
            a->base.id = u32(0x100 + i);
            a->base.baseType = eBaseTypePlatform;
            a->scale = {1, 1, 1};
            xPlatformAsset* p = reinterpret_cast<xPlatformAsset*>(assets[i] + k_PLATFORM_ASSET_PLAT);
            p->type = types[i];
            p->cb.speed = 2.0f;
            p->teet.maxtilt = 0.3f;
            p->teet.invmass = 10.0f;
            assets[i][k_PLATFORM_ASSET_MOTION] = k_XENTMOTIONTYPE_NONE;
            zPlatform_Init(&plats[i], a, sizeof(assets[i]));
            mats[i].right = {1, 0, 0};
            mats[i].up = {0, 1, 0};
            mats[i].at = {0, 0, 1};
            models[i].Mat = &mats[i];
            plats[i].model = &models[i];
            plats[i].bound.type = k_XBOUNDTYPE_SPHERE;
            plats[i].bound.sph.r = 1.5f;
        }
        globals.players.empty();
        for (int i = 0; i < 4; i++)
        {
            Rider& r = riders[i];
            riderMats[i].right = {1, 0, 0};
            riderMats[i].up = {0, 1, 0};
            riderMats[i].at = {0, 0, 1};
            riderMats[i].pos = {f32(i) - 1.5f, 0, 0};
            riderModels[i].Mat = &riderMats[i];
            r.model = &riderModels[i];
            r.frame = &frames[i];
            xEntDriveInit(r.GetDrive(), &r);
            r.GetDrive()->driver = &plats[i / 2];
            r.GetDrive()->influenceOfDriver = 1.0f;
            globals.players.PushBack(&r);
        }
    }

    void Frame()
    {
        for (zPlatform& p : plats)
        {
            zPlatform_Update(&p, &scene, 1.0f / 60.0f);
        }
    }

    void Copies()
    {
        for (int i = 0; i < 2; i++)
        {
            plats[i].lastMat = mats[i];
            plats[i].frame->mat = mats[i];
        }
        for (int i = 0; i < 4; i++)
        {
            frames[i].mat = riderMats[i];
        }
        benchmark::DoNotOptimize(this);
    }
};

Fixture& Fix()
{
    static Fixture f;
    return f;
}

void BM_PlatformRiderUpdate(benchmark::State& state)
{
    Fixture& f = Fix();
    for (auto _ : state)
    {
        f.Frame();
        benchmark::DoNotOptimize(f.riderMats[0].pos.x);
    }
    const double mine = BestSeconds([&] { f.Frame(); });
    const double bound = BestSeconds([&] { f.Copies(); });
    state.counters["ratio_to_matrix_copies"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_PlatformRiderUpdate);
} // namespace
