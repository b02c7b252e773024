// One frame of the player follow camera with its line-of-sight bar on, in a
// room of four walls over a floor (a world section of ten triangles), while
// the player walks a circle in the middle of it.
//
// BM_FollowCameraUpdate runs zCamPlayer::update; its counter
// ratio_to_queries is its time per frame divided by the time of running
// alone the capsule, ball and sweep queries the bar issues in such a frame
// (the camera stands clear, so the pivot test makes one capsule query and
// the compression test one ball and one sweep), measured in the same run:
// the camera's own work (springs, drift, path, pitch, orientation, the
// bar's bookkeeping and entity gathering) over its queries.

#include "BenchWorld.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "iEnv.h"
#include "xCam.h"
#include "xCamSupport.h"
#include "xClumpColl.h"
#include "xCollideCapsule.h"
#include "xCollideEnv.h"
#include "xEnv.h"
#include "xJSP.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include "BenchBound.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
struct Room
{
    std::vector<RwV3d> verts;
    std::vector<u8> block;
    xClumpCollBSPTree* tree = nullptr;
    xJSPHeader jsp{};
    xJSPHeader* list[1] = {&jsp};
    xBox bound{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    s32 visible[1] = {1};
    iEnv ienv{};
    xEnv env{};
    zScene scene{};
    xScene xscene{};
    zPlayer* player = nullptr;
    xMat4x3 playerMat{};
    xModelInstance inst{};
    xCamGroup group{};
    zCamPlayer* cam = nullptr;
    f32 angle = 0.0f;
};

Room& R()
{
    static Room r;
    static bool ready = false;
    if (ready)
    {
        return r;
    }
    ready = true;
    xMemInit();
    bench::StartKit();

    bench::Quad(r.verts, {10, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 10); // walls 10 from the middle
    bench::Quad(r.verts, {-10, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10);
    bench::Quad(r.verts, {0, 0, 10}, {0, 0, -1}, {0, 1, 0}, 10);
    bench::Quad(r.verts, {0, 0, -10}, {0, 0, 1}, {0, 1, 0}, 10);
    bench::Quad(r.verts, {0, -0.5f, 0}, {0, 1, 0}, {1, 0, 0}, 10); // floor
    const u32 tris = u32(r.verts.size() / 3);
    bench::Put32(r.block, xCLUMPCOLL_MAGIC);
    bench::Put32(r.block, 0);
    bench::Put32(r.block, tris);
    for (u32 i = 0; i < tris; i++)
    {
        bench::Put32(r.block, i * 3);
        r.block.push_back(u8(XCLUMPCOLL_TRI_SOLID | (i + 1 < tris ? XCLUMPCOLL_TRI_MORE : 0)));
        r.block.push_back(0);
        r.block.push_back(0);
        r.block.push_back(0);
    }
    r.tree = xClumpColl_StaticBufferInit(r.block.data(), u32(r.block.size()));
    for (s32 i = 0; r.tree && i < r.tree->numTriangles; i++)
    {
        xClumpColl_SetTriangleVertices(r.tree, i, &r.verts[size_t(i) * 3]);
    }
    r.jsp.colltree = r.tree;
    r.ienv.jsp_count = 1;
    r.ienv.jsp_list = r.list;
    r.ienv.jsp_bound = &r.bound;
    r.ienv.jsp_visibilityCount = r.visible;
    r.env.geom = &r.ienv;
    r.scene.env = &r.env;
    globals.sceneCur = &r.scene;

    r.player = new zPlayer();
    r.playerMat.right = {1, 0, 0};
    r.playerMat.up = {0, 1, 0};
    r.playerMat.at = {0, 0, 1};
    r.inst.Mat = &r.playerMat;
    r.player->model = &r.inst;
    globals.players.empty();
    globals.players.PushBack(r.player);

    r.cam = new zCamPlayer();
    r.cam->create();
    r.cam->group = &r.group;
    r.cam->mat.at = {0, 0, 1};
    cameraLookAt = {};
    r.cam->start();
    return r;
}

// The player one step further round a circle of radius 1 at 4 units/s.
void Walk(Room& r)
{
    constexpr f32 dt = 1.0f / 60.0f;
    r.angle += 4.0f * dt;
    r.playerMat.pos = {std::sin(r.angle), 0.0f, std::cos(r.angle)};
    r.cam->update(r.xscene, dt);
}

struct Queries
{
    xCapsule capsule;
    xSphere ball;
    xVec3 sweepFrom, sweepTo;
    f32 sweepRadius;
};

// The queries of the bar's clear frame, from where the bar stands after it.
bool RecordQueries(Room& r, Queries& q)
{
    xCamSupportLOSBar& bar = r.cam->losbar;
    const xCamSupportLOSBar::config& cfg = bar.cfg;
    const xVec3 stern = bar.stern_loc;
    const xVec3 pivot = bar.pivot();
    // Both tests must find the bar clear, or the frame made more queries.
    if (bar.collide_pivot() || bar.collide_compress())
    {
        return false;
    }
    q.capsule.start = pivot;
    q.capsule.end = stern;
    q.capsule.r = cfg.pivot_bar_radius;
    q.ball.center = stern;
    q.ball.r = cfg.compress_ball_radius;
    xVec3 w;
    w.Sub(stern, pivot);
    w.normalize();
    q.sweepFrom = pivot;
    xVec3AddScaled(q.sweepFrom, w, cfg.compress_dist_min);
    q.sweepTo = stern;
    q.sweepRadius = cfg.compress_bar_radius;
    return true;
}

void RunQueries(Room& r, const Queries& q)
{
    xCollis cap{};
    cap.dist = XCOLLIS_DIST_FAR;
    xCapsuleIsectsEnvClosestToLine(&q.capsule, &r.env, &cap);
    benchmark::DoNotOptimize(cap.dist);
    xCollis ball{};
    ball.flags = 0x800 | k_HIT_CALC_DIST;
    ball.dist = XCOLLIS_DIST_FAR;
    xSphereHitsEnv(&q.ball, &r.env, &ball);
    benchmark::DoNotOptimize(ball.dist);
    xSweptSphere sws{};
    xSweptSpherePrepare(&sws, &q.sweepFrom, &q.sweepTo, q.sweepRadius, 0);
    xSweptSphereToEnv(&sws, &r.env);
    benchmark::DoNotOptimize(sws.curdist);
}

double g_querySeconds = 0.0;

void BM_BarQueriesAlone(benchmark::State& state)
{
    Room& r = R();
    if (r.tree == nullptr)
    {
        state.SkipWithError("the room's tree was refused");
        return;
    }
    for (int i = 0; i < 30; i++)
    {
        Walk(r);
    }
    Queries q{};
    if (!RecordQueries(r, q))
    {
        state.SkipWithError("the bar met the room: the frame made more queries");
        return;
    }
    g_querySeconds = SecondsPerIteration(state, [&] { RunQueries(r, q); });
}
BENCHMARK(BM_BarQueriesAlone);

void BM_FollowCameraUpdate(benchmark::State& state)
{
    Room& r = R();
    if (r.tree == nullptr)
    {
        state.SkipWithError("the room's tree was refused");
        return;
    }
    const double seconds = SecondsPerIteration(state, [&] {
        Walk(r);
        benchmark::DoNotOptimize(r.cam->mat);
    });
    ReportRatio(state, "ratio_to_queries", seconds, g_querySeconds);
}
BENCHMARK(BM_FollowCameraUpdate);
} // namespace
