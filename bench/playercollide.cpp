// One collision pass of a player pushed into a pocket of three walls over a
// floor (a world section of eight triangles): the slide, the push out, the
// settle.
//
// BM_CollideInPocket runs zPlayer::Collide; its counter ratio_to_queries is
// its time per pass divided by the time of running alone the same
// swept-sphere queries and overlap gatherings the pass made (recorded once
// from the pass itself), measured in the same run: the pass's own work
// (responses, creases, bookkeeping) over its queries.

#include "RwDebug.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "iEnv.h"
#include "xClumpColl.h"
#include "xEnv.h"
#include "xJSP.h"
#include "xMemMgr.h"
#include "xScene.h"
#include "xSweptSphere.h"
#include "zPlayer.h"

#include "BenchBound.h"
#include "BenchWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
using bench::Put32;

struct Sweep
{
    xVec3 start, dir;
    f32 dist, radius;
    s32 mask;
};
struct Gather
{
    std::vector<xSphere> spheres;
    xVec3 dpos, offset;
};

// A player that can record the queries of its pass.
struct BenchPlayer : zPlayer
{
    bool recording = false;
    std::vector<Sweep> sweeps;
    std::vector<Gather> gathers;

    void CollisionResponse(const xVec3& dir, const SphereCollisionResults& r, xVec3& response) override
    {
        DefaultCollisionResponse(dir, r, response);
    }
    bool FindShortestCollision(xSweptSphere& sws, u32& kinds, s32 mask, bool unused) override
    {
        if (recording)
        {
            sweeps.push_back({sws.start, sws.dir, sws.dist, sws.radius, mask});
        }
        return zPlayer::FindShortestCollision(sws, kinds, mask, unused);
    }
    void FindStaticCollisions(const xSphere* spheres, s32 count, const xVec3& dpos, const xVec3& offset) override
    {
        if (recording)
        {
            gathers.push_back({std::vector<xSphere>(spheres, spheres + count), dpos, offset});
        }
        zPlayer::FindStaticCollisions(spheres, count, dpos, offset);
    }
    using zPlayer::FindShortestCollision;
};

struct World
{
    std::vector<RwV3d> verts;
    std::vector<u8> block;
    bench::OneSection section;
    xScene scene{};
    xEntFrame frame{};
    xEntCollis collis{};
    BenchPlayer* player = nullptr;
};

World& W()
{
    static World w;
    static bool ready = false;
    if (ready)
    {
        return w;
    }
    ready = true;
    xMemInit();
    bench::StartKit();

    bench::Quad(w.verts, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 5);    // wall at x = 1
    bench::Quad(w.verts, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 5);    // wall at x = -1
    bench::Quad(w.verts, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, 5);    // wall at z = 1
    bench::Quad(w.verts, {0, -0.5f, 0}, {0, 1, 0}, {1, 0, 0}, 5); // floor
    const u32 tris = u32(w.verts.size() / 3);
    Put32(w.block, xCLUMPCOLL_MAGIC);
    Put32(w.block, 0);
    Put32(w.block, tris);
    for (u32 i = 0; i < tris; i++)
    {
        Put32(w.block, i * 3);
        w.block.push_back(u8(XCLUMPCOLL_TRI_SOLID | (i + 1 < tris ? XCLUMPCOLL_TRI_MORE : 0)));
        w.block.push_back(0);
        w.block.push_back(0);
        w.block.push_back(0);
    }
    w.section.Build(w.block, w.verts);
    w.scene.env = &w.section.env;

    w.player = new BenchPlayer();
    w.player->frame = &w.frame;
    w.player->collis = &w.collis;
    w.player->sc = &w.scene;
    w.player->SetFlag(k_ZPLAYER_COLLISION_ON | k_ZPLAYER_USE_BASE_SPHERE | k_ZPLAYER_SETTLE_PASS, true);
    w.frame.mat.right = {1, 0, 0};
    w.frame.mat.up = {0, 1, 0};
    w.frame.mat.at = {0, 0, 1};
    return w;
}

// The player resting on the floor in the pocket, pushed diagonally into
// its corner.
void Pose(World& w)
{
    w.frame.mat.pos = {0, 0.0005f, 0};
    xBoundFromSphere(w.player->bound, w.frame.mat.pos, 0.5f);
    w.frame.dpos = {0.6f, -0.1f, 0.9f};
    w.player->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    w.player->depenetration_velocity = -1.0f;
}

void Replay(World& w)
{
    BenchPlayer& p = *w.player;
    for (const Sweep& s : p.sweeps)
    {
        xSweptSphere sws{};
        xSweptSpherePrepare(sws, s.start, s.dir, s.dist, s.radius, 0);
        u32 kinds = 0;
        p.zPlayer::FindShortestCollision(sws, kinds, s.mask, false);
        benchmark::DoNotOptimize(sws.curdist);
    }
    for (const Gather& g : p.gathers)
    {
        p.zPlayer::FindStaticCollisions(g.spheres.data(), s32(g.spheres.size()), g.dpos, g.offset);
        benchmark::DoNotOptimize(w.collis.idx);
    }
}

double g_querySeconds = 0.0;

void BM_QueriesAlone(benchmark::State& state)
{
    World& w = W();
    if (w.section.tree == nullptr)
    {
        state.SkipWithError("the pocket's tree was refused");
        return;
    }
    w.player->sweeps.clear();
    w.player->gathers.clear();
    Pose(w);
    w.player->recording = true;
    w.player->Collide(&w.scene, 1.0f / 60.0f, 10.0f, 1e38f, 0.9f);
    w.player->recording = false;
    if (w.player->sweeps.size() < 3)
    {
        state.SkipWithError("the pass met too few walls");
        return;
    }
    g_querySeconds = SecondsPerIteration(state, [&] { Replay(w); });
    state.counters["sweeps"] = double(w.player->sweeps.size());
}
BENCHMARK(BM_QueriesAlone);

void BM_CollideInPocket(benchmark::State& state)
{
    World& w = W();
    if (w.section.tree == nullptr)
    {
        state.SkipWithError("the pocket's tree was refused");
        return;
    }
    const double seconds = SecondsPerIteration(state, [&] {
        Pose(w);
        w.player->Collide(&w.scene, 1.0f / 60.0f, 10.0f, 1e38f, 0.9f);
        benchmark::DoNotOptimize(w.frame.dpos);
    });
    ReportRatio(state, "ratio_to_queries", seconds, g_querySeconds);
}
BENCHMARK(BM_CollideInPocket);
} // namespace
