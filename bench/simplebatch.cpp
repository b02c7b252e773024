// Updating and drawing 1,000 static props: through the simple-object batch
// (one sorted array, one distance and view test each, render-state changes
// only between differently flagged neighbours) against each prop's own
// update and render callbacks, in scene order. The props use 20 atomics
// whose draw does nothing, so both sides measure the work around the draw.
// The counter ratio_to_own_callbacks is the batch's best time over the
// callbacks' best time, both measured in this run.

#include "RpClump.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zBase.h"
#include "zEntSimpleObj.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kProps = 1000;
constexpr int kAtomics = 20;

RpAtomic* NoDraw(RpAtomic* a)
{
    return a;
}

struct Props
{
    std::vector<std::unique_ptr<RpAtomic>> atomics;
    std::unique_ptr<zEntSimpleObj[]> objs{new zEntSimpleObj[kProps]()};
    std::unique_ptr<xModelInstance[]> models{new xModelInstance[kProps]()};
    std::unique_ptr<xMat4x3[]> mats{new xMat4x3[kProps]()};
    std::unique_ptr<xEntAsset[]> assets{new xEntAsset[kProps]()};
    xSimpleObjAsset sasset{1.0f, 0, XENT_COLLTYPE_STAT, 0, {0, 0}};
    std::vector<zEntSimpleObj*> list;

    Props()
    {
        xMemInit();
        for (int i = 0; i < kAtomics; i++)
        {
            atomics.push_back(std::make_unique<RpAtomic>());
            RpAtomic* a = atomics.back().get();
            a->object.flags = rpATOMICRENDER;
            a->renderCallBack = NoDraw;
            a->boundingSphere = {{0.0f, 0.0f, 0.0f}, 0.5f};
        }
        for (int i = 0; i < kProps; i++)
        {
            xMat4x3& m = mats[size_t(i)];
            xMat3x3Identity(&m);
            m.pos = xVec3{f32(i % 40), 0.0f, 5.0f + f32(i / 40)};
            xModelInstance& mi = models[size_t(i)];
            mi.Mat = &m;
            mi.Flags = ModelInstance_Render;
            mi.RedMultiplier = mi.GreenMultiplier = mi.BlueMultiplier = 1.0f;
            mi.Alpha = 1.0f;
            mi.FadeStart = 1e20f;
            mi.Data = atomics[size_t((i * 7) % kAtomics)].get();
            zEntSimpleObj& o = objs[size_t(i)];
            o.baseType = eBaseTypeStatic;
            o.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
            o.flags = XENT_FLAG_VISIBLE;
            o.asset = &assets[size_t(i)];
            o.sasset = &sasset;
            o.model = &mi;
            o.render = zEntSimpleObj_Render;
            list.push_back(&o);
        }
        zEntSimpleObj_MgrInit(list.data(), kProps);
    }

    // Each prop's own work, as a custom object gets it: the model's update
    // and its render callback.
    void OwnCallbacks()
    {
        for (zEntSimpleObj* o : list)
        {
            xModelUpdate(o->model, 1.0f / 60.0f);
            o->render(o);
        }
    }
};

Props& TheProps()
{
    static Props p;
    return p;
}

template <class F>
double Best(F pass)
{
    double best = 1e9;
    for (int t = 0; t < 60; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        pass();
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_SimpleObjectBatch(benchmark::State& state)
{
    Props& p = TheProps();
    for (auto _ : state)
    {
        zEntSimpleObj_MgrUpdateRender(nullptr, 1.0f / 60.0f);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kProps);
    const double mine = Best([] { zEntSimpleObj_MgrUpdateRender(nullptr, 1.0f / 60.0f); });
    const double bound = Best([&] { p.OwnCallbacks(); });
    state.counters["batched"] = double(zEntSimpleObj_internal::BatchCount());
    state.counters["ratio_to_own_callbacks"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_SimpleObjectBatch);
} // namespace
