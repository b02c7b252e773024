// The hangables' update of one frame: 256 hanging objects swinging in both
// axes of their rest orientation, half of them kept swinging by the push.
// The counter ratio_to_plain_pendulum is the time of zHangable_Update
// divided by the time of a plain loop over the same number of pendulums
// (integrate, put back on the sphere, turn three rows about the swing
// axis), both measured in this run.

#include "BenchBound.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zHangable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace
{
constexpr int kObjects = 256;
constexpr f32 kDt = 1.0f / 60.0f;

// The records point to the hangables and entities, the hangables to the assets, and the entities
// to the models and matrices, all by address inside this one object. It must therefore stay where
// it was built: a copy would still point into the old arrays.
struct Fixture
{
    zHangableAsset asset[2]{};
    zHangable hang[2]{};
    std::array<xMat4x3, kObjects> mats{};
    std::array<xModelInstance, kObjects> models{};
    std::array<xEnt, kObjects> ents{};
    std::array<zHangableObject, kObjects> records{};
};

// Builds the fixture on the first call and returns the same one afterwards. The memory system
// starts first, and the object is not freed, so its inner pointers hold for the whole run.
Fixture& Get()
{
    static Fixture* f = [] {
        xMemInit();
        auto* x = new Fixture;
        for (int k = 0; k < 2; k++)
        {
            zHangableAsset& a = x->asset[k];
            a.pivot = {0.0f, 1.0f, 0.0f};
            a.handle = {0.0f, 0.0f, 0.0f};
            a.offGravity = 20.0f;
            a.maxAngVel = 20.0f; // radians a second, as a made hangable keeps it
            // Records alternate between the two assets by i % 2, so 128 objects get a minimum arc
            // of 0 and 128 get 8 degrees.
            a.minArcDegrees = k == 0 ? 0.0f : 8.0f;
            a.hangFlags = 0x07;
            x->hang[k].hangableAsset = &a;
        }
        for (int i = 0; i < kObjects; i++)
        {
            xMat4x3& m = x->mats[i];
            m.right = {1.0f, 0.0f, 0.0f};
            m.up = {0.0f, 1.0f, 0.0f};
            m.at = {0.0f, 0.0f, 1.0f};
            m.pos = {f32(i % 16) * 3.0f, 2.0f, f32(i / 16) * 3.0f};
            x->models[i].Mat = &m;
            x->ents[i].model = &x->models[i];
            x->records[i].hangable = &x->hang[i % 2];
            x->records[i].object = &x->ents[i];
        }
        zHangable_Adopt(x->records.data(), kObjects);
        for (int i = 0; i < kObjects; i++)
        {
            // Written after the adopt call, so the swing starts from these values whatever that
            // call leaves in vel. The x part runs from 0.5 to 0.56, which keeps neighbours out of
            // step.
            x->records[i].vel = {0.5f + 0.01f * f32(i % 7), 0.0f, 0.3f};
        }
        return x;
    }();
    return *f;
}

struct Pendulum
{
    xVec3 d, v, right, up, at;
};

// Rotates v about k by the angle whose cosine and sine are c and s. The axis must have unit
// length. With k = (0, 0, 1), c = 0 and s = 1, the vector (1, 0, 0) becomes (0, 1, 0).
void Turn(xVec3& v, const xVec3& k, f32 c, f32 s)
{
    const xVec3 x{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    const f32 dot = k.x * v.x + k.y * v.y + k.z * v.z;
    v = {v.x * c + x.x * s + k.x * dot * (1 - c), v.y * c + x.y * s + k.y * dot * (1 - c),
         v.z * c + x.z * s + k.z * dot * (1 - c)};
}

f32 PlainPass(std::array<Pendulum, kObjects>& ps)
{
    f32 sum = 0.0f;
    for (Pendulum& p : ps)
    {
        p.v.y -= 20.0f * kDt;
        xVec3 d{p.d.x + p.v.x * kDt, p.d.y + p.v.y * kDt, p.d.z + p.v.z * kDt};
        const f32 l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = {d.x / l, d.y / l, d.z / l};
        // The cross product of straight down and d: a level axis whose length is the sine of the
        // angle between them. The tiny term added to that length keeps the division finite when d
        // hangs straight down, and the min keeps rounding from pushing asin out of its range.
        xVec3 k{-d.z, 0.0f, d.x};
        const f32 kl = std::sqrt(k.x * k.x + k.z * k.z) + 1e-9f;
        k = {k.x / kl, 0.0f, k.z / kl};
        const f32 a = std::asin(std::min(1.0f, kl));
        const f32 c = std::cos(a), s = std::sin(a);
        Turn(p.right, k, c, s);
        Turn(p.up, k, c, s);
        Turn(p.at, k, c, s);
        // Taking the velocity from the distance really moved drops the part that pulled off the
        // sphere. It needs the old direction, so p.d may change only afterwards.
        p.v = {(d.x - p.d.x) / kDt, (d.y - p.d.y) / kDt, (d.z - p.d.z) / kDt};
        p.d = d;
        sum += p.up.y;
    }
    return sum;
}

void BM_HangableUpdate(benchmark::State& state)
{
    Fixture& f = Get();
    std::array<Pendulum, kObjects> plain{};
    for (int i = 0; i < kObjects; i++)
    {
        plain[i] = {{0.0f, -1.0f, 0.0f}, {0.5f, 0.0f, 0.3f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    }
    double bound = 1e9;
    for (int t = 0; t < 7; t++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int rep = 0; rep < 64; rep++)
        {
            benchmark::DoNotOptimize(PlainPass(plain));
        }
        bound = std::min(bound, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 64.0);
    }
    const double seconds = SecondsPerIteration(state, [&] {
        zHangable_Update(kDt);
        benchmark::DoNotOptimize(f.mats[0].pos.x);
    });
    ReportRatio(state, "ratio_to_plain_pendulum", seconds, bound);
}
BENCHMARK(BM_HangableUpdate);
} // namespace
