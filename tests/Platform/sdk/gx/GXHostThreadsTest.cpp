// The pipeline's host threads: every band of every run is done exactly
// once, by a job that sees its own run's context and band count, however
// quickly runs follow each other (a thread that wakes late for a finished
// run must not take a band of the next one).

#include "GXState.h"
#include "HostSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace
{
struct RunRecord
{
    u32 bands;
    std::atomic<u32> done[64];
    std::atomic<u32> wrong{0};
};

TEST(GXHostThreadsTest, EveryBandOfEveryRunIsDoneOnce)
{
    HostEditSettings().gxThreads = 0;
    const u32 threads = GXHostThreads();
    std::vector<RunRecord> runs(4);
    u32 failures = 0;
    for (u32 i = 0; i < 20000 && failures == 0; i++)
    {
        RunRecord& r = runs[i % runs.size()];
        r.bands = 2 + i % (threads < 2 ? 2 : threads * 2);
        r.bands = r.bands > 64 ? 64 : r.bands;
        for (auto& d : r.done)
        {
            d.store(0);
        }
        r.wrong.store(0);
        GXRunBands(
            r.bands,
            [](void* ctx, u32 band, u32 bands) {
                RunRecord& x = *static_cast<RunRecord*>(ctx);
                if (bands != x.bands || band >= bands)
                {
                    x.wrong.fetch_add(1);
                    return;
                }
                x.done[band].fetch_add(1);
            },
            &r);
        for (u32 b = 0; b < r.bands; b++)
        {
            failures += r.done[b].load() != 1 ? 1u : 0u;
        }
        failures += r.wrong.load();
        // Some runs leave a gap long enough for the threads to go to sleep.
        if (i % 5000 == 4999)
        {
            const auto start = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2))
            {
            }
        }
    }
    EXPECT_EQ(failures, 0u);
}
} // namespace
