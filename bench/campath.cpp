// One frame of the follow camera's support path as the camera runs it:
// subdivide the polar arc from last frame's wanted position to this
// frame's, prune from the second node, smooth the newer part, then travel
// along it. The counter ratio_to_arc_and_polyline is the frame's best time
// over the best time, measured in the same run, of the least such a frame
// must do: the arc's sixteen polar-to-world conversions and one length pass
// over as many nodes as the live path holds.

#include "BenchBound.h"
#include "xCam.h"
#include "xCamSupport.h"
#include "xMath.h"
#include "xMemMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
struct Rig
{
    xCamSupportPath path;
    xCamCoordPolar last{{0, 0, 0}, 0.0f, 0.3f, 5.0f};
    xVec3 cam{};
    f32 speed = 0.0f;

    Rig()
    {
        xMemInit();
        xMathInit();
        xCamSupportPath::use_debug_ring = false;
        path.create(128, 128);
        path.cfg = {0.05f, 0.9f, 9, 0.01f};
        path.refresh_config();
        xCam::coord_to_world(cam, last);
        path.reset(cam);
    }
    // The wanted position circles the target at a quarter turn a second.
    void Frame()
    {
        xCamCoordPolar next = last;
        next.theta = xAngleClamp(last.theta + 0.25f * x2PI / 60.0f);
        path.polar_subdivide(last, next);
        path.prune(1, path.size() - 1);
        if (path.size() > 3)
        {
            path.smooth(2, path.size() - 3);
        }
        const f32 left = path.total_distance();
        speed = path.traverse(cam, std::max(left * 15.0f, 0.5f), 1.0f / 60.0f);
        last = next;
    }
};

Rig& TheRig()
{
    static Rig r;
    return r;
}

void BM_CamSupportPathFrame(benchmark::State& state)
{
    Rig& r = TheRig();
    for (auto _ : state)
    {
        r.Frame();
    }
    benchmark::DoNotOptimize(r.cam);
    const double mine = BestSeconds([&] { r.Frame(); });
    const s32 live = std::max(r.path.size(), 2);
    xVec3 nodes[xCamSupportPath::MAX_SUBDIVISION];
    f32 theta = 0.0f;
    const double bound = BestSeconds([&] {
        theta = theta < 6.0f ? theta + 0.01f : 0.0f;
        for (s32 i = 0; i < xCamSupportPath::MAX_SUBDIVISION; i++)
        {
            xCam::coord_to_world(nodes[i], xCamCoordPolar{{0, 0, 0}, theta + 0.001f * f32(i), 0.3f, 5.0f});
        }
        f32 len = 0.0f;
        for (s32 k = 0; k + 1 < live; k++)
        {
            len += nodes[k % 16].Distance(nodes[(k + 1) % 16]);
        }
        benchmark::DoNotOptimize(len);
        benchmark::DoNotOptimize(nodes);
    });
    ReportRatio(state, "ratio_to_arc_and_polyline", mine, bound);
    state.counters["live_nodes"] = double(r.path.size());
}
BENCHMARK(BM_CamSupportPathFrame);
} // namespace
