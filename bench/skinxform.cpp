// Software skinning of model vertices.
//
// BM_PlacePoints places 2,000 vertices with one matrix
// (RwV3dTransformPoints); BM_SkinXform skins the same vertices by two
// weighted bones each out of 20 and places them with the root matrix.
// The skinning run's counter ratio_to_place is its time per iteration
// divided by the placing run's, measured in the same run.

#include "BenchBound.h"
#include "RwMatrix.h"
#include "iModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr u32 kVerts = 2000;
constexpr u32 kBones = 20;
double g_placeSeconds = 0.0;

struct Mesh
{
    std::vector<xVec3> src, dst;
    std::vector<f32> weights;
    std::vector<u32> indices;
    std::vector<xMat4x3> mats, skinToBone;

    Mesh() : src(kVerts), dst(kVerts), weights(4 * kVerts), indices(kVerts), mats(kBones + 1), skinToBone(kBones)
    {
        for (u32 i = 0; i < kVerts; i++)
        {
            src[i] = xVec3{f32(i % 17) * 0.1f, f32(i % 31) * 0.05f, f32(i % 7) * 0.2f};
            const u32 b = i % kBones;
            indices[i] = b | ((b + 1) % kBones) << 8;
            weights[4 * i] = 0.75f;
            weights[4 * i + 1] = 0.25f;
        }
        for (u32 b = 0; b <= kBones; b++)
        {
            xMat4x3& m = mats[b];
            m = xMat4x3{};
            m.right.x = m.up.y = m.at.z = 1.0f;
            m.pos = xVec3{f32(b) * 0.1f, 0.5f, -f32(b) * 0.05f};
            if (b < kBones)
            {
                skinToBone[b] = m;
            }
        }
    }
};

Mesh& TheMesh()
{
    static Mesh mesh;
    return mesh;
}

template <typename F>
void Run(benchmark::State& state, F work, bool skinning)
{
    const double per = SecondsPerIteration(state, [&] {
        work();
        benchmark::DoNotOptimize(TheMesh().dst.data());
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kVerts);
    if (skinning)
    {
        ReportRatio(state, "ratio_to_place", per, g_placeSeconds);
    }
    else
    {
        g_placeSeconds = per;
    }
}

void BM_PlacePoints(benchmark::State& state)
{
    Mesh& m = TheMesh();
    Run(
        state,
        [&] {
            RwV3dTransformPoints(reinterpret_cast<RwV3d*>(m.dst.data()), reinterpret_cast<const RwV3d*>(m.src.data()),
                                 RwInt32(kVerts), reinterpret_cast<const RwMatrix*>(&m.mats[0]));
        },
        false);
}

void BM_SkinXform(benchmark::State& state)
{
    Mesh& m = TheMesh();
    Run(
        state,
        [&] {
            SkinXform(m.dst.data(), m.src.data(), m.mats.data(), m.skinToBone.data(), m.weights.data(),
                      m.indices.data(), kVerts);
        },
        true);
}
} // namespace

BENCHMARK(BM_PlacePoints)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SkinXform)->Unit(benchmark::kMicrosecond)->UseRealTime();
