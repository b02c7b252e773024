// Whole frames of the demo replayed through the software graphics pipeline
// from frame files (gx.frame_file in platform.ini writes one; .ci/run
// writes the scene's and the front end's): milliseconds per frame, and the
// counter ratio_to_fill, the frame's time over a memory fill of the pixels
// its draws cover (4 bytes each), measured in the same run. Lower is
// better. The files are named in GX_FRAME_FILES, separated by ':'; without
// it nothing is measured. A replay whose display copy differs from the one
// written ends the run with a failure. Each frame is measured on every
// core, on one host thread, and on 4 and 8; the counter times_one_thread
// is the one-thread time over the measured one (the threads' speed-up).

#include "BenchBound.h"
#include "GX.h"
#include "GXFrameFile.h"
#include "HostSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Loaded
{
    std::string name;
    GXFrame frame;
    std::vector<u8> xfb;
    double oneThread = 0.0; // seconds a replay on one host thread, the best of a few
};

// The best of ten replays of the frame on one host thread.
double OneThreadSeconds(Loaded& l)
{
    if (l.oneThread == 0.0)
    {
        const u32 before = HostGetSettings().gxThreads;
        HostEditSettings().gxThreads = 1;
        l.oneThread = 1e9;
        for (int i = 0; i < 10; i++)
        {
            const auto t0 = std::chrono::steady_clock::now();
            GXFrameReplay(l.frame, l.xfb.data());
            l.oneThread =
                std::min(l.oneThread, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        HostEditSettings().gxThreads = before;
    }
    return l.oneThread;
}

// threads: the pipeline's host threads for the replay (0: gx.threads as
// set, every core by default).
void Replay(benchmark::State& state, Loaded* l, u32 threads)
{
    const u32 before = HostGetSettings().gxThreads;
    HostEditSettings().gxThreads = threads != 0 ? threads : before;
    const double fill = BestMemsetSeconds(std::size_t(l->frame.coveredPixels) * 4, 50);
    const double per = SecondsPerIteration(state, [&] { GXFrameReplay(l->frame, l->xfb.data()); });
    state.counters["ms_per_frame"] = per * 1e3;
    state.counters["ratio_to_fill"] = fill > 0.0 ? per / fill : 0.0;
    if (threads != 1)
    {
        state.counters["times_one_thread"] = per > 0.0 ? OneThreadSeconds(*l) / per : 0.0;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(l->frame.coveredPixels));
    HostEditSettings().gxThreads = before;
}

// Loads the files and registers one benchmark each, before the benchmark
// library's main runs them.
const bool sRegistered = [] {
    const char* list = std::getenv("GX_FRAME_FILES");
    if (list == nullptr || *list == '\0')
    {
        std::fprintf(stderr, "bench_gx_frame: no frame files (GX_FRAME_FILES): nothing measured\n");
        return false;
    }
    GXInit(nullptr, 0);
    static std::vector<std::unique_ptr<Loaded>> frames;
    std::string all = list;
    for (size_t at = 0; at <= all.size();)
    {
        size_t end = all.find(':', at);
        end = end == std::string::npos ? all.size() : end;
        const std::string path = all.substr(at, end - at);
        at = end + 1;
        if (path.empty())
        {
            continue;
        }
        auto l = std::make_unique<Loaded>();
        std::string error;
        if (!GXFrameLoad(path.c_str(), l->frame, error))
        {
            std::fprintf(stderr, "bench_gx_frame: %s: %s\n", path.c_str(), error.c_str());
            std::exit(1);
        }
        l->xfb.assign(std::size_t(l->frame.xfbStride) * l->frame.xfbLines * 2, 0);
        if (!GXFrameReplay(l->frame, l->xfb.data()))
        {
            std::fprintf(stderr, "bench_gx_frame: %s: the replayed display copy differs from the one written\n",
                         path.c_str());
            std::exit(1);
        }
        const size_t slash = path.find_last_of('/');
        l->name = "BM_GXFrame/" + (slash == std::string::npos ? path : path.substr(slash + 1));
        benchmark::RegisterBenchmark(l->name.c_str(), Replay, l.get(), 0u)->Unit(benchmark::kMillisecond);
        // The same frame on one host thread (the drawing's whole cost), and
        // on a few.
        benchmark::RegisterBenchmark((l->name + "/one-thread").c_str(), Replay, l.get(), 1u)
            ->Unit(benchmark::kMillisecond);
        for (const u32 n : {4u, 8u})
        {
            benchmark::RegisterBenchmark((l->name + "/threads-" + std::to_string(n)).c_str(), Replay, l.get(), n)
                ->Unit(benchmark::kMillisecond);
        }
        frames.push_back(std::move(l));
    }
    return true;
}();
} // namespace
