// One frame of the frag system with a full pool of flying model pieces
// (150, no collision, spinning and falling): each piece's parabola, its
// spin and its model matrix. Bound: the same number of parabola positions
// and spin matrices worked out into a plain array (what any frame of the
// pieces must at least do), measured in this run. The counter
// ratio_to_plain_pieces is the frame's time over the bound's.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RwFrame.h"
#include "RwEngine.h"
#include "xMat.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zShrapnel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct Burst
{
    zShrapnelAsset head;
    zFragProjectileAsset proj;
};

struct Fixture
{
    Burst burst{};
    RpAtomic* atomic = nullptr;
    xModelInstance* parent = nullptr;
    std::vector<xMat4x3> plain;
    f32 t = 0.0f;

    Fixture()
    {
        bench::StartKit();
        xMemInit();
        xMath3Init();
        RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
        g->morphTarget->verts[0] = RwV3d{0, 0, 0};
        g->morphTarget->verts[1] = RwV3d{1, 0, 0};
        g->morphTarget->verts[2] = RwV3d{0, 1, 0};
        atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, g, 0);
        RpGeometryDestroy(g);
        RpAtomicSetFrame(atomic, RwFrameCreate());
        xModelInstStaticAlloc = 1;
        parent = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
        xModelInstStaticAlloc = 0;
        xModelPoolInit(k_FRAG_POOL_SIZE, 1); // the pieces' instances, as a scene makes them
        xMat3x3Identity(parent->Mat);
        parent->Mat->pos = {0, 10, 0};

        zShrapnel_GameInit();
        zFrag_ThrottleCeiling() = 1000.0f; // every piece allowed
        burst.head = {1, 0x5A000001, 1};
        zFragProjectileAsset& p = burst.proj;
        p.head.type = eFragProjectile;
        p.head.id = 1;
        p.head.lifetime = 1.0e6f; // never ends within the measurement
        p.bounce = 0.5f;
        p.maxBounces = -1;
        p.flags = k_FRAGPROJ_USEVEL | k_FRAGPROJ_USEROT;
        p.vel.type = 0;
        p.minScale = p.maxScale = 1.0f;
        p.gravity = 10.0f;
        zShrapnelHost* host = zShrapnel_PrepareAsset(&burst.head, sizeof(burst));
        if (host && host->validCount > 0)
        {
            host->records[0].modelFile = atomic;
            xVec3 vel{1, 5, 2};
            for (s32 i = 0; i < k_FRAG_POOL_SIZE; i++)
            {
                zShrapnel_SpawnHost(host, parent, nullptr, &vel, nullptr);
            }
        }
        zShrapnel_Update(0.0f); // launch
        plain.resize(size_t(zFrag_NumProjectiles() > 0 ? zFrag_NumProjectiles() : 1));
    }

    void Frame() { zShrapnel_Update(1.0f / 60.0f); }

    void Plain()
    {
        t += 1.0f / 60.0f;
        const f32 tt = std::fmod(t, 100.0f);
        for (size_t i = 0; i < plain.size(); i++)
        {
            xMat4x3& m = plain[i];
            xMat3x3RotX(&m, 5.0f * tt + f32(i));
            m.pos = {1.0f * tt, 10.0f + 5.0f * tt - 5.0f * tt * tt, 2.0f * tt};
        }
        benchmark::DoNotOptimize(plain.data());
    }
};

Fixture& Fix()
{
    static Fixture f;
    return f;
}

void BM_FragUpdate(benchmark::State& state)
{
    Fixture& f = Fix();
    for (auto _ : state)
    {
        f.Frame();
        benchmark::ClobberMemory();
    }
    const double mine = BestSeconds([&] { f.Frame(); });
    const double bound = BestSeconds([&] { f.Plain(); });
    state.counters["pieces"] = zFrag_NumProjectiles();
    state.counters["ratio_to_plain_pieces"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_FragUpdate);
} // namespace
