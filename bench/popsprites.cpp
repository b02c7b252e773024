// One frame of the pop and earth dust particle passes, each over 300
// sprites drawn into their layout's tank blocks, against
// a plain copy of the same records, as a ratio. The tank pool's render
// (which takes the blocks back for the next pass; no camera is current, so
// nothing is rasterised) is part of each pass.

#include "BenchBound.h"
#include "BenchKit.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zParticleLocator.h"
#include "zParticleSystemDebris.h"
#include "zParticleSystemPop.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kRecords = 300; // each: both fit the layout's 8 tank blocks of 80
using Sprite = zParticleGeneratorPop::particle_instance;
static_assert(sizeof(Sprite) == sizeof(zParticleGeneratorDebris::particle_instance));

// Long-lived sprites in front of no camera, spinning and drifting.
void Fill(int batch_id)
{
    int left = kRecords;
    while (left > 0)
    {
        unsigned char* at = nullptr;
        const int k = xParticleBatchEmit(batch_id, left, &at);
        if (k == 0)
        {
            break;
        }
        Sprite* p = reinterpret_cast<Sprite*>(at);
        for (int i = 0; i < k; i++)
        {
            p[i] = Sprite{};
            p[i].loc = xVec3{f32(i % 10) * 0.3f - 1.5f, f32(i % 7), f32(i % 13) * 0.3f + 5.0f};
            p[i].age = 1.0e6f;
            p[i].vel = xVec3{0.01f, -0.02f, 0.0f};
            p[i].rotSpeed = 2.0f + f32(i % 50) * 0.01f;
            p[i].flags = u32(i & 0xF);
        }
        left -= k;
    }
}

unsigned char* Asset(u8 system)
{
    static unsigned char mem[2][zParticleAsset::HEAD_SIZE + 76] = {};
    unsigned char* m = mem[system == 7 ? 0 : 1];
    zParticleAsset* a = reinterpret_cast<zParticleAsset*>(m);
    a->flags = 0; // off: the passes run, nothing new is born
    a->rate = 10.0f;
    a->emitDistance = 100.0f;
    a->system_type = system;
    return m;
}

struct Generators
{
    zParticleGeneratorPop* pop;
    zParticleGeneratorEarthDust* dust;
};

Generators Start()
{
    static Generators gens{};
    if (gens.pop != nullptr)
    {
        return gens;
    }
    xMemInit();
    bench::StartKit();
    xPTankPoolSceneEnter();
    xParticleBatchSceneEnter();
    zParticleLocator::scene_enter();
    static zParticleSystemPop pop;
    pop.scene_enter();
    static zParticleSystemEarthDust dust;
    dust.scene_enter();
    zParticleAsset* p = reinterpret_cast<zParticleAsset*>(Asset(7));
    *reinterpret_cast<zParticlePopAsset*>(p->system_block()) =
        zParticlePopAsset{1.0f, 0.2f, 1.0f, 0.1f, 3.0f, 1.0e6f, 255.0f};
    zParticleAsset* d = reinterpret_cast<zParticleAsset*>(Asset(6));
    zParticleEarthDustAsset b{};
    b.gravity = 1.0f;
    b.size = 0.1f;
    b.lifetime = 1.0e6f;
    b.birthAlpha = 255.0f;
    *reinterpret_cast<zParticleEarthDustAsset*>(d->system_block()) = b;
    gens.pop = static_cast<zParticleGeneratorPop*>(pop.create_generator(*p));
    gens.dust = static_cast<zParticleGeneratorEarthDust*>(dust.create_generator(*d));
    Fill(gens.pop->batch_id);
    Fill(gens.dust->batch_id);
    sTimeElapsed = 1e-6f;
    return gens;
}

void BM_PopAndDustSprites(benchmark::State& state)
{
    const Generators g = Start();
    std::vector<unsigned char> from(std::size_t(2 * kRecords) * sizeof(Sprite), 7), to(from.size());
    const double bound = BestBatchSeconds([&] {
        std::memcpy(to.data(), from.data(), from.size());
        return to[from.size() / 2];
    });
    const double secs = SecondsPerIteration(state, [&] {
        xParticleBatchPreRender();
        xPTankPoolRender();
    });
    if (xParticleBatchUnitsUsed(g.pop->batch_id) != kRecords || xParticleBatchUnitsUsed(g.dust->batch_id) != kRecords)
    {
        state.SkipWithError("sprites were lost");
    }
    ReportRatio(state, "over_copy", secs, bound);
}
BENCHMARK(BM_PopAndDustSprites);
} // namespace
