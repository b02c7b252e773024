// The pipeline's row thread pool.

#include "GXState.h"
#include "HostSettings.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace
{
// Host threads that draw beside the calling thread: the bands of rows of
// the recorded triangles, and the display copy's rows. Rows are
// independent (a pixel reads and writes only itself), and each row is
// computed the same way whoever draws it, so the pixels do not depend on
// the number of threads.
//
// A run publishes its job and a claim word (the run's number and the next
// band); every thread, the calling one too, claims bands until none are
// left, and the caller returns when all bands are done. A thread that
// comes late finds the run's bands taken, or a newer run, and claims
// nothing. Between runs the threads wait a short while without sleeping
// (runs come in quick succession while a frame is drawn), then sleep until
// the next run wakes them.
//
// A thread that wakes from its sleep takes far longer to start than the
// caller takes to claim the first bands, so the caller would draw most of
// a run alone: the pipeline wakes the threads ahead of a run (Expect,
// when it starts recording the run's triangles), and they then wait awake
// for that run a while longer.
class RowPool
{
public:
    using Job = void (*)(void* ctx, u32 band, u32 bands);

    // Runs job(ctx, b, bands) for every band b.
    void Run(u32 bands, Job job, void* ctx)
    {
        Grow(bands - 1);
        const u32 run = mRunNumber + 1;
        mRunNumber = run;
        mExpecting.store(false, std::memory_order_relaxed);
        // The claim word is closed to every run before the job changes: a
        // thread that woke for an earlier run and reads the new job cannot
        // then claim a band with the earlier run's word. (All in one total
        // order: a thread that sees the new job sees the word closed.)
        mClaim.store((u64(run) << 32) | kClosed, std::memory_order_seq_cst);
        mJob.store(job, std::memory_order_seq_cst);
        mCtx.store(ctx, std::memory_order_seq_cst);
        mBands.store(bands, std::memory_order_seq_cst);
        mDone.store(0, std::memory_order_seq_cst);
        mClaim.store(u64(run) << 32, std::memory_order_seq_cst);
        mWake.store(run, std::memory_order_seq_cst);
        if (mSleepers.load(std::memory_order_seq_cst) != 0)
        {
            mWake.notify_all();
        }
        Claim(run);
        // Wait for the bands other threads took.
        u32 done = mDone.load(std::memory_order_acquire);
        Await([&] { return (done = mDone.load(std::memory_order_acquire)) == bands; },
              [&] { mDone.wait(done, std::memory_order_acquire); },
              [] { return std::chrono::steady_clock::duration(kSpinTime); });
    }

    // Wakes the threads for a run that is coming: they wait for it awake
    // for up to kExpectTime, those awake already too (their wait starts
    // again). The wake has a number of its own that no run's claim word
    // carries, so a thread it wakes claims nothing until the run is
    // published.
    void Expect()
    {
        if (mWorkers == 0 || mPid != getpid())
        {
            return;
        }
        mExpecting.store(true, std::memory_order_relaxed);
        const u32 wake = mRunNumber + 1;
        mRunNumber = wake;
        mWake.store(wake, std::memory_order_seq_cst);
        if (mSleepers.load(std::memory_order_seq_cst) != 0)
        {
            mWake.notify_all();
        }
    }

private:
    static constexpr u64 kClosed = 0xFFFFFFFFu; // no band left to claim

    // How long a thread waits awake for the next run or for the other
    // threads' bands before it sleeps: about the gap between the runs of a
    // frame; a sleeping thread takes far longer to wake.
    static constexpr auto kSpinTime = std::chrono::microseconds(300);
    // How long a thread waits awake for a run it was woken ahead of: about
    // the time the game takes to record the triangles of a heavy run.
    static constexpr auto kExpectTime = std::chrono::microseconds(1500);

    // Waits while ready() is false, awake for spinTime() (read once at the
    // start), then sleeping on the word until it changes from the value
    // ready() saw.
    template <typename Ready, typename Sleep, typename SpinTime>
    static void Await(Ready ready, Sleep sleep, SpinTime spinTime)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto limit = spinTime();
        for (u32 spin = 1; !ready(); spin++)
        {
            if (spin < 2048)
            {
                Pause();
            }
            else
            {
                // On a busy host the threads give way to others (the calling
                // thread among them) while they wait.
                std::this_thread::yield();
            }
            if ((spin & 63) == 0 && std::chrono::steady_clock::now() - start > limit)
            {
                while (!ready())
                {
                    sleep();
                }
                return;
            }
        }
    }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    // Claims and draws bands of the given run while it has any left.
    void Claim(u32 run)
    {
        const Job job = mJob.load(std::memory_order_seq_cst);
        void* const ctx = mCtx.load(std::memory_order_seq_cst);
        const u32 bands = mBands.load(std::memory_order_seq_cst);
        u64 c = mClaim.load(std::memory_order_seq_cst);
        for (;;)
        {
            if (u32(c >> 32) != run || u32(c) >= bands)
            {
                return;
            }
            if (!mClaim.compare_exchange_weak(c, c + 1, std::memory_order_seq_cst))
            {
                continue;
            }
            job(ctx, u32(c), bands);
            if (mDone.fetch_add(1, std::memory_order_acq_rel) + 1 == bands)
            {
                mDone.notify_all();
            }
            c = mClaim.load(std::memory_order_seq_cst);
        }
    }

    void Grow(u32 workers)
    {
        if (mPid != getpid())
        {
            // A forked child has none of its parent's threads.
            mPid = getpid();
            mWorkers = 0;
        }
        while (mWorkers < workers)
        {
            ++mWorkers;
            const u32 seen = mWake.load(std::memory_order_acquire);
            std::thread([this, seen] { Work(seen); }).detach();
        }
    }

    void Work(u32 seen)
    {
        for (;;)
        {
            u32 run = seen;
            Await([&] { return (run = mWake.load(std::memory_order_acquire)) != seen; },
                  [&] {
                      mSleepers.fetch_add(1, std::memory_order_seq_cst);
                      mWake.wait(seen, std::memory_order_seq_cst);
                      mSleepers.fetch_sub(1, std::memory_order_seq_cst);
                  },
                  [&] {
                      return mExpecting.load(std::memory_order_relaxed)
                                 ? std::chrono::steady_clock::duration(kExpectTime)
                                 : std::chrono::steady_clock::duration(kSpinTime);
                  });
            seen = run;
            Claim(run);
        }
    }

    std::atomic<Job> mJob{nullptr};
    std::atomic<void*> mCtx{nullptr};
    std::atomic<u32> mBands{0};
    std::atomic<u64> mClaim{0}; // the run's number << 32 | the next band
    std::atomic<u32> mDone{0};  // bands of the run done
    std::atomic<u32> mWake{0};  // the number of the last run or wake
    std::atomic<u32> mSleepers{0};
    std::atomic<bool> mExpecting{false}; // woken ahead of a run not yet published
    u32 mRunNumber = 0;                  // of the last run or wake
    u32 mWorkers = 0;
    pid_t mPid = 0;
};

RowPool& Pool()
{
    // Never destroyed: its threads wait on it until the process ends.
    static RowPool* pool = new RowPool;
    return *pool;
}
} // namespace

void GXRunBands(u32 bands, void (*job)(void* ctx, u32 band, u32 bands), void* ctx)
{
    if (bands <= 1)
    {
        job(ctx, 0, 1);
        return;
    }
    Pool().Run(bands, job, ctx);
}

void GXExpectBands()
{
    if (GXHostThreads() > 1)
    {
        Pool().Expect();
    }
}

u32 GXHostThreads()
{
    static const u32 cores = std::thread::hardware_concurrency();
    u32 n = HostGetSettings().gxThreads;
    if (n == 0)
    {
        n = cores;
    }
    return n == 0 ? 1 : (n > 64 ? 64 : n);
}
