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

// Busy for about the given time, so that the threads that wait awake give
// up and sleep (the results must not depend on whether they do).
void Idle(std::chrono::microseconds t)
{
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < t)
    {
    }
}

// A wake ahead of a run (GXExpectBands) claims nothing itself: every band
// of the run that follows is still done once, whether the run comes at
// once, after the threads went back to sleep, after several wakes, or
// never comes before the next wake.
TEST(GXHostThreadsTest, WakesAheadOfARunLeaveEveryBandDoneOnce)
{
    struct Case
    {
        const char* name;
        u32 wakes;                     // GXExpectBands calls before the run
        std::chrono::microseconds gap; // idle after each wake
        bool run;                      // whether a run follows
    };
    const Case cases[] = {
        {"a run at once", 1, std::chrono::microseconds(0), true},
        {"a run after the threads slept again", 1, std::chrono::microseconds(4000), true},
        {"several wakes, then a run", 3, std::chrono::microseconds(50), true},
        {"a wake with no run", 1, std::chrono::microseconds(100), false},
        {"no wake", 0, std::chrono::microseconds(0), true},
    };
    for (const u32 setting : {0u, 1u, 3u})
    {
        HostEditSettings().gxThreads = setting;
        const u32 bands = 2 * GXHostThreads() + 1;
        for (const Case& c : cases)
        {
            for (u32 round = 0; round < 50; round++)
            {
                RunRecord r;
                r.bands = bands;
                for (auto& d : r.done)
                {
                    d.store(0);
                }
                for (u32 w = 0; w < c.wakes; w++)
                {
                    GXExpectBands();
                    Idle(c.gap);
                }
                if (!c.run)
                {
                    continue;
                }
                GXRunBands(
                    r.bands,
                    [](void* ctx, u32 band, u32 n) {
                        RunRecord& x = *static_cast<RunRecord*>(ctx);
                        if (n != x.bands || band >= n)
                        {
                            x.wrong.fetch_add(1);
                            return;
                        }
                        x.done[band].fetch_add(1);
                    },
                    &r);
                u32 failures = r.wrong.load();
                for (u32 b = 0; b < r.bands; b++)
                {
                    failures += r.done[b].load() != 1 ? 1u : 0u;
                }
                ASSERT_EQ(failures, 0u) << c.name << ", gx.threads " << setting << ", round " << round;
            }
        }
    }
    HostEditSettings().gxThreads = 0;
}
// Every thread of the pool comes to a run that starts while they all sleep,
// whether they were woken ahead of it or not: each band of the run holds
// its thread until every band has started, so the run ends only when as
// many threads as bands draw it at once. A thread that slept through the
// start would never come (no later wake follows), and the bands give up
// after a long deadline and count a failure.
TEST(GXHostThreadsTest, EverySleepingThreadWakesForARun)
{
    struct Gate
    {
        u32 bands;
        std::atomic<u32> started{0};
        std::atomic<u32> late{0};
    };
    for (const u32 setting : {0u, 4u})
    {
        HostEditSettings().gxThreads = setting;
        const u32 threads = GXHostThreads();
        for (const bool ahead : {false, true})
        {
            for (u32 round = 0; round < 20; round++)
            {
                if (ahead)
                {
                    GXExpectBands();
                }
                // Long enough for every thread to give up waiting awake.
                Idle(std::chrono::microseconds(4000));
                Gate g;
                g.bands = threads;
                GXRunBands(
                    g.bands,
                    [](void* ctx, u32, u32) {
                        Gate& x = *static_cast<Gate*>(ctx);
                        x.started.fetch_add(1);
                        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                        while (x.started.load() < x.bands)
                        {
                            if (std::chrono::steady_clock::now() > limit)
                            {
                                x.late.fetch_add(1);
                                return;
                            }
                        }
                    },
                    &g);
                ASSERT_EQ(g.late.load(), 0u)
                    << "gx.threads " << setting << (ahead ? ", woken ahead" : "") << ", round " << round;
            }
        }
    }
    HostEditSettings().gxThreads = 0;
}
} // namespace
