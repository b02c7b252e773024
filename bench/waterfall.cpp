// The particle batches' frame pass over 960 waterfall records (12 batch
// blocks of 80) drawn into their layout's 12 tank blocks, against a plain
// copy of the same bytes, as a ratio. The tank pool's render (which takes
// the blocks back for the next pass; no camera is current, so nothing is
// rasterised) is part of each pass.

#include "BenchBound.h"
#include "BenchKit.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zParticleSystemWaterfall.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kRecords = 960;
using Particle = zParticleGeneratorWaterfall::particle_instance;

int Start()
{
    static int id = -1;
    if (id >= 0)
    {
        return id;
    }
    xMemInit();
    bench::StartKit();
    xPTankPoolSceneEnter();
    xParticleBatchSceneEnter();
    xParticleBatchSystem d{};
    d.pool_type = PGT_POS_COLOR_SIZE;
    d.rs = ptank_pool::render_state{nullptr, 5, 6, ptank_pool::FLAG_ORDERED};
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = 1;
    d.stride = int(sizeof(Particle));
    d.update = zParticleSystemWaterfall::update_particles;
    id = xParticleBatchAddSystem(d, "bench", 0);
    // Records that never reach their kill height in the run.
    int left = kRecords;
    while (left > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(id, left, &mem);
        if (k == 0)
        {
            break;
        }
        Particle* p = reinterpret_cast<Particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            p[i] = Particle{};
            p[i].loc = xVec3{f32(i % 10) * 0.1f, 2.0f, 5.0f};
            p[i].width = 0.2f;
            p[i].color = xColor_tag{100, 150, 255, 200};
            p[i].vel = xVec3{0.0f, -1.0f, 0.0f};
            p[i].gravity = -1.0f;
            p[i].ymin = -1e30f;
            p[i].height = 0.3f;
            p[i].height_vel = 0.1f;
            p[i].height_max = 1.0f;
        }
        left -= k;
    }
    sTimeElapsed = 1e-6f;
    return id;
}

void BM_WaterfallPreRender(benchmark::State& state)
{
    const int id = Start();
    std::vector<unsigned char> from(std::size_t(kRecords) * sizeof(Particle), 7), to(from.size());
    const double bound = BestBatchSeconds([&] {
        std::memcpy(to.data(), from.data(), from.size());
        return to[from.size() / 2];
    });
    const double secs = SecondsPerIteration(state, [&] {
        xParticleBatchPreRender();
        xPTankPoolRender();
    });
    if (xParticleBatchUnitsUsed(id) != kRecords)
    {
        state.SkipWithError("records were lost");
    }
    ReportRatio(state, "over_copy", secs, bound);
}
BENCHMARK(BM_WaterfallPreRender);
} // namespace
