// One frame of the model buckets: 400 instances of 50 atomics queued (half
// opaque, half translucent), the translucent ones sorted by layer and
// depth, and all drawn through a render callback that does nothing; next
// to the least such a frame can cost, the same 400 records copied into an
// array and the translucent half sorted with std::sort. The counter
// ratio_to_copy_and_sort is the bucket frame's time over that bound, both
// measured in this run.

#include "RpClump.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBucket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kAtomics = 50;
constexpr int kInstances = 400;

// Hands the atomic back untouched, so the frame time covers queueing, sorting and walking the
// buckets but no drawing.
RpAtomic* NoDraw(RpAtomic* a)
{
    return a;
}

struct Scene
{
    // Held by pointer so that each atomic keeps its address while the vector grows; the buckets
    // and the instances refer to them by raw pointer.
    std::vector<std::unique_ptr<RpAtomic>> atomics;
    std::vector<xModelInstance> instances;
    std::vector<xMat4x3> matrices;

    // The buckets are set up in two passes over the same atomics with the same pipe: count them
    // all, allocate, then insert them all. The instances are filled in afterwards.
    Scene()
    {
        xModelBucket_PreCountReset();
        for (int i = 0; i < kAtomics; i++)
        {
            atomics.push_back(std::make_unique<RpAtomic>());
            RpAtomic* a = atomics.back().get();
            a->object.flags = 4;
            a->renderCallBack = NoDraw;
            a->boundingSphere = {{float(i % 7), 0.0f, 5.0f + float(i)}, 1.0f};
        }
        xModelPipe pipe{};
        for (auto& a : atomics)
        {
            xModelBucket_PreCountBucket(a.get(), pipe, 1);
        }
        xModelBucket_PreCountAlloc(512);
        for (auto& a : atomics)
        {
            xModelBucket_InsertBucket(a.get(), pipe, 1);
        }
        xModelBucket_Init();
        // Both vectors get their full size before any address is taken. Growing either later could
        // leave the Mat pointers, or the instance pointers in the records, dangling.
        instances.resize(kInstances);
        matrices.resize(kInstances);
        for (int i = 0; i < kInstances; i++)
        {
            xModelInstance& m = instances[size_t(i)];
            m = xModelInstance{};
            matrices[size_t(i)] = xMat4x3{};
            xMat3x3Identity(&matrices[size_t(i)]); // at the origin
            m.Mat = &matrices[size_t(i)];
            m.Flags = ModelInstance_Render;
            m.RedMultiplier = m.GreenMultiplier = m.BlueMultiplier = 1.0f;
            // Eight instances share each atomic. As 50 is even, i and i % 50 have the same parity,
            // so an atomic is used by opaque instances only or by translucent ones only.
            m.Data = atomics[size_t(i % kAtomics)].get();
            m.Alpha = (i & 1) ? 0.5f : 1.0f;
            // Odd instances are spread over layers 5 to 7: i = 1 gives 6, i = 3 gives 5 and i = 5
            // gives 7. Even ones are opaque and stay in layer 0.
            m.Pipe.Layer = u8((i & 1) ? 5 + (i % 3) : 0);
        }
    }

    // Queues every instance afresh between Begin and the render calls, so each call is a complete
    // frame and can be repeated for timing.
    void Frame()
    {
        xModelBucket_Begin();
        const xmodelbucket_internal::AddParams p = {1e30f, 1e30f, 0.0f, -1.0f, {0, 0, 0}, {0, 0, 1}};
        for (xModelInstance& m : instances)
        {
            xmodelbucket_internal::Add(&m, p);
        }
        xModelBucket_RenderOpaqueBegin();
        xModelBucket_RenderOpaque(0);
        xModelBucket_RenderAlphaBegin();
        xModelBucket_RenderAlphaLayer(31);
        xModelBucket_RenderAlphaEnd();
    }
};

struct Record
{
    xModelInstance* inst;
    float depth;
    unsigned layer;
};

void CopyAndSort(std::vector<xModelInstance>& instances, std::vector<Record>& out)
{
    out.clear();
    for (xModelInstance& m : instances)
    {
        // The sphere's centre z serves directly as the depth because every instance sits at the
        // origin with an identity rotation.
        out.push_back({&m, m.Data->boundingSphere.center.z, m.Pipe.Layer});
    }
    // Exact comparison works because the scene assigns Alpha as exactly 1.0 or 0.5. The opaque
    // half ends up in front, unsorted.
    auto mid = std::partition(out.begin(), out.end(), [](const Record& r) { return r.inst->Alpha == 1.0f; });
    std::sort(mid, out.end(), [](const Record& a, const Record& b) {
        // Lower layers come first and, within a layer, the farthest first: layer 5 at depth 54
        // precedes layer 5 at depth 8, and both precede layer 6. Equal keys may land in any order.
        return a.layer != b.layer ? a.layer < b.layer : a.depth > b.depth;
    });
}

// Each round averages 200 calls, and the smallest of the five averages is returned.
template <typename F>
double SecondsPerCall(F f)
{
    double best = 1e9;
    for (int round = 0; round < 5; round++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; i++)
        {
            f();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 200;
        best = s < best ? s : best;
    }
    return best;
}

void BM_ModelBucketFrame(benchmark::State& state)
{
    Scene scene;
    std::vector<Record> records;
    // Reserved once; clear() keeps the capacity, so the timed copies never include an allocation.
    records.reserve(kInstances);
    const double bound = SecondsPerCall([&] {
        CopyAndSort(scene.instances, records);
        benchmark::DoNotOptimize(records.data());
    });
    const double frame = SecondsPerCall([&] { scene.Frame(); });
    for (auto _ : state)
    {
        scene.Frame();
    }
    state.counters["ratio_to_copy_and_sort"] = bound > 0 ? frame / bound : 0.0;
    // Runs after the last frame, while the scene's atomics still exist. The benchmark library may
    // call this function several times, and each call sets the buckets up again through a new
    // Scene.
    xModelBucket_Deinit();
}
} // namespace

BENCHMARK(BM_ModelBucketFrame)->Unit(benchmark::kMicrosecond);
