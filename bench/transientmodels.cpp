// One frame of the transient models' update with the record pool full: 128
// models of eight emitters, each aged by its emitter (with a life limit
// far off) and the fading run stepped. Bound: the same number of ages
// advanced and life limits tested in a plain array, measured in this run.
// The counter ratio_to_plain_ages is the frame's time over the bound's.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RwFrame.h"
#include "xMat.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zTransientModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
RpAtomic* sAtomic = nullptr;
RpAtomic* Lookup(u32)
{
    return sAtomic;
}

struct Fixture
{
    zTransientModelEmitter emitters[zTransientModel_internal::k_EMITTERS_MAX];
    zTransientModelEmitter::config_type cfg{};
    u32 models[1] = {1};
    std::vector<float> ages;
    float life = 1e9f;

    Fixture()
    {
        bench::StartKit();
        xMemInit();
        xMath3Init();
        RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
        g->morphTarget->verts[0] = RwV3d{0, 0, 0};
        g->morphTarget->verts[1] = RwV3d{1, 0, 0};
        g->morphTarget->verts[2] = RwV3d{0, 1, 0};
        sAtomic = RpAtomicCreate();
        RpAtomicSetGeometry(sAtomic, g, 0);
        RpGeometryDestroy(g);
        RpAtomicSetFrame(sAtomic, RwFrameCreate());
        xModelPoolInit(zTransientModel_internal::k_RECORDS_MAX, 1);
        zTransientModel_internal::use_model_lookup(Lookup);
        zTransientModelSceneEnter();
        zTransientModelEmitter::set_default_config(cfg);
        cfg.models = models;
        cfg.models_size = 1;
        cfg.max_active = 0;
        cfg.overlap_max = 0;
        cfg.max_life = 1e9f;
        for (zTransientModelEmitter& e : emitters)
        {
            e.create();
            e.activate(cfg);
        }
        xMat4x3 at{};
        xMat3x3Identity(&at);
        for (s32 i = 0; i < zTransientModel_internal::k_RECORDS_MAX; i++)
        {
            at.pos = {f32(i % 16), 0.0f, f32(i / 16)};
            emitters[i % zTransientModel_internal::k_EMITTERS_MAX].spawn(at, 0.0f, 0);
        }
        ages.resize(
            size_t(zTransientModel_internal::records_used() > 0 ? zTransientModel_internal::records_used() : 1));
    }

    void Frame() { zTransientModelUpdate(1.0f / 60.0f); }

    void Plain()
    {
        int over = 0;
        for (float& a : ages)
        {
            a += 1.0f / 60.0f;
            over += a >= life ? 1 : 0;
        }
        benchmark::DoNotOptimize(over);
        benchmark::DoNotOptimize(ages.data());
    }
};

Fixture& Fix()
{
    static Fixture f;
    return f;
}

void BM_TransientModelUpdate(benchmark::State& state)
{
    Fixture& f = Fix();
    for (auto _ : state)
    {
        f.Frame();
        benchmark::ClobberMemory();
    }
    const double mine = BestSeconds([&] { f.Frame(); });
    const double bound = BestSeconds([&] { f.Plain(); });
    state.counters["models"] = zTransientModel_internal::records_used();
    state.counters["ratio_to_plain_ages"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_TransientModelUpdate);
} // namespace
