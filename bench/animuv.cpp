// The per-draw UV animation set-up: the values of one model set, then an
// atomic of eight UV-transform materials pointed at the shared matrices
// (what the entity pipeline does before each animated model is drawn).
// Against copying the same eight 64-byte matrices into place, measured in
// the same run; the counter ratio_to_copy is the set-up's best time over
// the copy's.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RpMatFX.h"
#include "RwMatrix.h"
#include "xFXanimUV.h"
#include "xMath3.h"
#include "xMemMgr.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int kMaterials = 8;

RpAtomic* Atomic()
{
    static RpAtomic* atomic = nullptr;
    if (atomic != nullptr)
    {
        return atomic;
    }
    xMemInit();
    bench::StartKit();
    xFXanimUVCreate();
    RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
    for (int i = 0; i < kMaterials; i++)
    {
        RpMaterial* m = RpMaterialCreate();
        RpMatFXMaterialSetEffects(m, rpMATFXEFFECTUVTRANSFORM);
        RpGeometryAddMaterial(g, m);
        RpMaterialDestroy(m);
    }
    atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, g, 0);
    RpMatFXAtomicEnableEffects(atomic);
    return atomic;
}

void SetUp(RpAtomic* atomic, f32 t)
{
    const xVec3 trans{0.25f * t, 0.0f, 0.0f}, scale{2.0f, 1.0f, 1.0f};
    xFXanimUVSetTranslation(&trans);
    xFXanimUVSetScale(&scale);
    xFXanimUVSetAngle(0.1f * t);
    benchmark::DoNotOptimize(xFXanimUVAtomicSetup(atomic, false));
}

double CopySeconds()
{
    static double best = 0.0;
    if (best > 0.0)
    {
        return best;
    }
    RwMatrix src[kMaterials], dst[kMaterials];
    for (RwMatrix& m : src)
    {
        RwMatrixSetIdentity(&m);
    }
    best = BestSeconds([&] {
        for (int i = 0; i < kMaterials; i++)
        {
            std::memcpy(&dst[i], &src[(i + 1) % kMaterials], sizeof(RwMatrix));
        }
        benchmark::DoNotOptimize(dst);
    });
    return best;
}

void BM_AnimUVSetup(benchmark::State& state)
{
    RpAtomic* atomic = Atomic();
    f32 t = 0.0f;
    for (auto _ : state)
    {
        SetUp(atomic, t);
        t += 0.01f;
    }
    const double setup = BestSeconds([&] {
        SetUp(atomic, t);
        t += 0.01f;
    });
    ReportRatio(state, "ratio_to_copy", setup, CopySeconds());
}
BENCHMARK(BM_AnimUVSetup);
} // namespace
