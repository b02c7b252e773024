// One frame of a snow generator's particle pass over 5 full batch blocks
// (530 flakes) drawn into their layout's tank blocks, against a plain copy
// of the same records, as a ratio. The tank pool's render (which takes the
// blocks back for the next pass; no camera is current, so nothing is
// rasterised) is part of each pass.

#include "BenchBound.h"
#include "BenchKit.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zParticleLocator.h"
#include "zParticleSystemSnow.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kRecords = 530;
using Flake = zParticleGeneratorSnow::particle_instance;

zParticleGeneratorSnow* Start()
{
    static zParticleGeneratorSnow* gen = nullptr;
    if (gen != nullptr)
    {
        return gen;
    }
    xMemInit();
    bench::StartKit();
    xPTankPoolSceneEnter();
    xParticleBatchSceneEnter();
    zParticleLocator::scene_enter();
    static zParticleSystemSnow system;
    system.scene_enter();
    static unsigned char mem[zParticleAsset::HEAD_SIZE + 76] = {};
    zParticleAsset* a = reinterpret_cast<zParticleAsset*>(mem);
    a->flags = zParticleAsset::FLAG_START_ON;
    a->rate = 10.0f;
    a->emitDistance = 100.0f;
    a->volume_type = 5;
    a->system_type = 4;
    a->location = xVec3{0.0f, 0.0f, 0.0f};
    a->volume.box.dimensions = xVec3{9.0f, 900.0f, 9.0f}; // one sub-box, tall enough that none dies
    *reinterpret_cast<zParticleSnowAsset*>(a->system_block()) =
        zParticleSnowAsset{1.0f, 1.0f, 0.5f, 0.3f, 0.05f, 0.1f, 2.0f};
    gen = static_cast<zParticleGeneratorSnow*>(system.create_generator(*a));
    int active = 0, fresh = 0;
    gen->updateSubBoxStatus(active, fresh); // no camera: the sub-box is in view
    int left = kRecords;
    while (left > 0)
    {
        unsigned char* at = nullptr;
        const int k = xParticleBatchEmit(gen->batch_id, left, &at);
        if (k == 0)
        {
            break;
        }
        Flake* p = reinterpret_cast<Flake*>(at);
        for (int i = 0; i < k; i++)
        {
            p[i] = Flake{};
            p[i].loc = xVec3{f32(i % 10) * 0.3f - 1.5f, 400.0f - f32(i % 7), f32(i % 13) * 0.3f - 2.0f};
            p[i].orig = p[i].loc;
            p[i].scale = 0.08f;
            p[i].rotSpeed = s16(200 + i % 50);
            p[i].flags = u16(i & 0xF);
        }
        left -= k;
    }
    sTimeElapsed = 1e-6f;
    return gen;
}

void BM_SnowParticles(benchmark::State& state)
{
    zParticleGeneratorSnow* g = Start();
    std::vector<unsigned char> from(std::size_t(kRecords) * sizeof(Flake), 7), to(from.size());
    const double bound = BestBatchSeconds([&] {
        std::memcpy(to.data(), from.data(), from.size());
        return to[from.size() / 2];
    });
    const double secs = SecondsPerIteration(state, [&] {
        xParticleBatchPreRender();
        xPTankPoolRender();
    });
    if (xParticleBatchUnitsUsed(g->batch_id) != kRecords)
    {
        state.SkipWithError("flakes were lost");
    }
    ReportRatio(state, "over_copy", secs, bound);
}
BENCHMARK(BM_SnowParticles);
} // namespace
