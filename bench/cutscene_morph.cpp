// Cutscene vertex morphs: one morph record applied to a 5,000-vertex
// geometry (the largest morph there is room for, 2,334 vertices in two
// runs, blended between two 16-bit frames and written into the locked
// geometry).
//
// BM_CopyMorphVertices copies the same vertex bytes (the least a morph
// costs: writing its output); BM_CutsceneVertexMorph's counter
// ratio_to_copy is its time per iteration over the copy's, measured in the
// same run.

#include "BenchBound.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "xCutsceneLocal.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr u32 kGeomVerts = 5000;
constexpr u32 kMorphVerts = 2334;
double g_copySeconds = 0.0;

void PutU32(std::vector<u8>& v, u32 x)
{
    const u8* p = reinterpret_cast<const u8*>(&x);
    v.insert(v.end(), p, p + 4);
}

void PutF32(std::vector<u8>& v, f32 f)
{
    u32 x;
    std::memcpy(&x, &f, 4);
    PutU32(v, x);
}

struct Data
{
    RpAtomic* atomic = nullptr;
    std::vector<u8> morph; // the record's payload, host order
    std::vector<f32> src, dst;

    Data() : src(kMorphVerts * 3), dst(kMorphVerts * 3)
    {
        RwDebugSetHandler([](RwDebugType, const RwChar*) {});
        RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 1 << 20);
        RpGeometry* g = RpGeometryCreate(kGeomVerts, 0, rpGEOMETRYPOSITIONS);
        for (u32 i = 0; g != nullptr && i < kGeomVerts; i++)
        {
            g->morphTarget->verts[i] = RwV3d{f32(i % 100), f32(i / 100), 0.0f};
        }
        atomic = g ? RpAtomicCreate() : nullptr;
        if (atomic != nullptr)
        {
            RpAtomicSetGeometry(atomic, g, 0);
            RpGeometryDestroy(g); // the atomic holds it
            RpAtomicSetFrame(atomic, RwFrameCreate());
        }

        // Two frames, two runs of half the morph's vertices each.
        PutU32(morph, 2);
        PutU32(morph, 2);
        PutF32(morph, 0.0f);
        PutU32(morph, 0);
        PutF32(morph, 1.0f);
        PutU32(morph, 0);
        PutU32(morph, 100);
        PutU32(morph, kMorphVerts / 2);
        PutU32(morph, 2600);
        PutU32(morph, kMorphVerts / 2);
        morph.resize((8 * 2 + 8 * 2 + 20) & ~15u, 0);
        std::vector<u8> block(32, 0);
        const u16 nv = kMorphVerts;
        std::memcpy(block.data() + 6, &nv, 2);
        const f32 scale = 1.0f / 64.0f;
        std::memcpy(block.data() + 12, &scale, 4);
        const u32 stride = (kMorphVerts * 3 + 7) & ~7u;
        for (u32 f = 0; f < 2; f++)
        {
            for (u32 i = 0; i < stride; i++)
            {
                const s16 v = s16((i * 37 + f * 1001) % 6000 - 3000);
                const u8* p = reinterpret_cast<const u8*>(&v);
                block.insert(block.end(), p, p + 2);
            }
        }
        morph.insert(morph.end(), block.begin(), block.end());
        for (u32 i = 0; i < src.size(); i++)
        {
            src[i] = f32(i);
        }
    }
};

Data& TheData()
{
    static Data d;
    return d;
}

void BM_CopyMorphVertices(benchmark::State& state)
{
    Data& d = TheData();
    g_copySeconds = SecondsPerIteration(state, [&] {
        std::memcpy(d.dst.data(), d.src.data(), d.src.size() * sizeof(f32));
        benchmark::DoNotOptimize(d.dst.data());
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kMorphVerts);
}

void BM_CutsceneVertexMorph(benchmark::State& state)
{
    Data& d = TheData();
    if (d.atomic == nullptr)
    {
        state.SkipWithError("no model");
        return;
    }
    f32 t = 0.0f;
    const double per = SecondsPerIteration(state, [&] {
        benchmark::DoNotOptimize(xCutsceneVertexMorph(d.atomic, d.morph.data(), u32(d.morph.size()), t));
        t = t < 1.0f ? t + 0.01f : 0.0f;
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kMorphVerts);
    ReportRatio(state, "ratio_to_copy", per, g_copySeconds);
}
} // namespace

BENCHMARK(BM_CopyMorphVertices)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CutsceneVertexMorph)->Unit(benchmark::kMicrosecond)->UseRealTime();
