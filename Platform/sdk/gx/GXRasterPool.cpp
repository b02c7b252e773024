// The pipeline's row thread pool.

#include "GXFrameFile.h"
#include "GXRasterInternal.h"
#include "HostSettings.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace
{
// Host threads that draw the pipeline's work in bands of rows: the bands of
// the recorded triangles, the fills, the display and texture copies. Rows
// are independent (a pixel reads and writes only itself), and each row is
// computed the same way whoever draws it, so the pixels do not depend on
// the number of threads.
//
// Work is queued as runs, each a job and a number of bands, and drawn in
// the order it was queued: a run's bands start once every band of the run
// before is done, so a copy sees every draw queued before it and a draw
// every copy. The caller queues a run and goes on (recording the next
// draws); it waits only when it needs the pixels (Wait), and then claims
// bands itself until the run it waits for is done. Each run has a retire
// callback, called on the calling side once the run is done and seen to be
// done (in Wait), in queue order: it hands the run's records back.
//
// The active run's bands are taken through a claim word (the run's number
// and the next band): a thread that read an earlier run's word cannot then
// claim a band of a newer run, since the word changes when a run starts.
// Between runs the threads wait a short while without sleeping (runs come
// in quick succession while a frame is drawn), then sleep until a run
// starts.
//
// A thread that wakes from its sleep takes far longer to start than the
// caller takes to queue a run, so the pipeline wakes the threads ahead of
// a run (Expect, when it starts recording the run's triangles), and they
// then wait awake for that run a while longer.
class RowPool
{
public:
    using Job = void (*)(void* ctx, u32 band, u32 bands);
    using Retire = void (*)(void* ctx);

    // Queues job(ctx, b, bands) for every band b behind the runs queued
    // before, with `workers` host threads besides the callers; returns the
    // run's ticket.
    u64 Submit(u32 bands, u32 workers, Job job, void* ctx, Retire retire)
    {
        Grow(workers);
        const u64 ticket = mQueued + 1;
        if (ticket - mRetired > kRing)
        {
            // The ring is full: the oldest run is waited for.
            Wait(mRetired + 1);
        }
        Entry& e = mRing[(ticket - 1) % kRing];
        e.job = job;
        e.ctx = ctx;
        e.bands = bands;
        e.retire = retire;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mQueued = ticket;
            mQueuedShared.store(ticket, std::memory_order_seq_cst);
            if (mFinished.load(std::memory_order_seq_cst) == ticket - 1)
            {
                Start(ticket);
            }
        }
        mExpecting.store(false, std::memory_order_relaxed);
        return ticket;
    }

    // Waits until the run of the ticket (and every run before it) is done,
    // drawing bands meanwhile, and retires the runs done.
    void Wait(u64 ticket)
    {
        if (ticket > mQueued)
        {
            ticket = mQueued;
        }
        if (mFinished.load(std::memory_order_acquire) < ticket)
        {
            u64 finished = 0;
            Await(
                [&] {
                    Claim();
                    return (finished = mFinished.load(std::memory_order_acquire)) >= ticket;
                },
                [&] { mFinished.wait(finished, std::memory_order_acquire); },
                [] { return std::chrono::steady_clock::duration(kSpinTime); });
        }
        while (mRetired < ticket)
        {
            Entry& e = mRing[mRetired % kRing];
            mRetired++;
            if (e.retire != nullptr)
            {
                e.retire(e.ctx);
            }
        }
    }

    // Waits until every run queued is done, without retiring any: for the
    // end of the process and a fork, where the threads must be idle.
    void Drain()
    {
        if (mPid != getpid())
        {
            return;
        }
        const u64 queued = mQueuedShared.load(std::memory_order_seq_cst);
        u64 finished = 0;
        Await(
            [&] {
                Claim();
                return (finished = mFinished.load(std::memory_order_acquire)) >= queued;
            },
            [&] { mFinished.wait(finished, std::memory_order_acquire); },
            [] { return std::chrono::steady_clock::duration(kSpinTime); });
    }

    u64 Queued() const { return mQueued; }

    // Whether every run queued is done (retired or not).
    bool Done() const { return mFinished.load(std::memory_order_acquire) == mQueued; }

    // Wakes the threads for a run that is coming: they wait for it awake
    // for up to kExpectTime, those awake already too (their wait starts
    // again). A wake starts no run, so a thread it wakes claims nothing
    // until a run starts.
    void Expect()
    {
        if (mWorkers == 0 || mPid != getpid())
        {
            return;
        }
        mExpecting.store(true, std::memory_order_relaxed);
        Wake();
    }

private:
    static constexpr u64 kClosed = 0xFFFFFFFFu; // no band left to claim
    static constexpr u64 kRing = 256;           // runs queued at most

    // How long a thread waits awake for the next run or for the other
    // threads' bands before it sleeps: about the gap between the runs of a
    // frame; a sleeping thread takes far longer to wake.
    static constexpr auto kSpinTime = std::chrono::microseconds(300);
    // How long a thread waits awake for a run it was woken ahead of: about
    // the time the game takes to record the triangles of a heavy run.
    static constexpr auto kExpectTime = std::chrono::microseconds(1500);

    struct Entry
    {
        Job job = nullptr;
        void* ctx = nullptr;
        u32 bands = 0;
        Retire retire = nullptr;
    };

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

    // Wakes the threads waiting for a start or a wake ahead. The caller
    // wakes one sleeping thread, and that one the rest (PassWake): a wake
    // is a system call for each sleeper, and the caller is the game's own
    // thread, which the drawing waits on.
    void Wake()
    {
        mWake.fetch_add(1, std::memory_order_seq_cst);
        if (mSleepers.load(std::memory_order_seq_cst) != 0)
        {
            mWake.notify_one();
        }
    }

    // Called by a thread that woke from its sleep: wakes those still
    // asleep, once for each wake word. A sleeper that a later Wake finds
    // is woken by it in turn (mSleepers is raised before a thread sleeps
    // and the word read again by the wait, as in Wake), so none sleeps
    // through a change of the word.
    void PassWake()
    {
        const u32 word = mWake.load(std::memory_order_seq_cst);
        if (mPassed.exchange(word, std::memory_order_seq_cst) != word && mSleepers.load(std::memory_order_seq_cst) != 0)
        {
            mWake.notify_all();
        }
    }

    // Opens the bands of run `ticket` (under the mutex, when the run
    // before is done and the run is queued).
    void Start(u64 ticket)
    {
        const Entry& e = mRing[(ticket - 1) % kRing];
        mActiveBands.store(e.bands, std::memory_order_seq_cst);
        mDone.store(0, std::memory_order_seq_cst);
        mClaim.store(u64(u32(ticket)) << 32, std::memory_order_seq_cst);
        Wake();
    }

    // Claims and draws bands of the active run while it has any left.
    void Claim()
    {
        u64 c = mClaim.load(std::memory_order_seq_cst);
        for (;;)
        {
            const u32 band = u32(c);
            if (band == u32(kClosed))
            {
                return;
            }
            const u32 bands = mActiveBands.load(std::memory_order_seq_cst);
            if (band >= bands)
            {
                return;
            }
            if (!mClaim.compare_exchange_weak(c, c + 1, std::memory_order_seq_cst))
            {
                continue;
            }
            // The word was the run's when the band was taken, so the run is
            // active (the one after the last done) and its entry stands
            // until its last band is done.
            const u64 ticket = mFinished.load(std::memory_order_seq_cst) + 1;
            const Entry& e = mRing[(ticket - 1) % kRing];
            e.job(e.ctx, band, e.bands);
            if (mDone.fetch_add(1, std::memory_order_acq_rel) + 1 == e.bands)
            {
                Finish(ticket);
            }
            c = mClaim.load(std::memory_order_seq_cst);
        }
    }

    void Finish(u64 ticket)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mClaim.store((u64(u32(ticket)) << 32) | kClosed, std::memory_order_seq_cst);
            mFinished.store(ticket, std::memory_order_seq_cst);
            if (mQueuedShared.load(std::memory_order_seq_cst) > ticket)
            {
                Start(ticket + 1);
            }
        }
        mFinished.notify_all();
    }

    void Grow(u32 workers)
    {
        if (mPid != getpid())
        {
            // A forked child has none of its parent's threads (and nothing
            // in flight: a fork waits for the runs, see Drain).
            if (mPid == 0)
            {
                pthread_atfork([] { Pool().Drain(); }, nullptr, nullptr);
                std::atexit([] { Pool().Drain(); });
            }
            mPid = getpid();
            mWorkers = 0;
        }
        while (mWorkers < workers)
        {
            ++mWorkers;
            std::thread([this] { Work(); }).detach();
        }
    }

    void Work()
    {
        u32 seen = mWake.load(std::memory_order_seq_cst);
        for (;;)
        {
            Claim();
            u32 now = seen;
            Await([&] { return (now = mWake.load(std::memory_order_acquire)) != seen; },
                  [&] {
                      mSleepers.fetch_add(1, std::memory_order_seq_cst);
                      mWake.wait(seen, std::memory_order_seq_cst);
                      mSleepers.fetch_sub(1, std::memory_order_seq_cst);
                      PassWake();
                  },
                  [&] {
                      return mExpecting.load(std::memory_order_relaxed)
                                 ? std::chrono::steady_clock::duration(kExpectTime)
                                 : std::chrono::steady_clock::duration(kSpinTime);
                  });
            seen = now;
        }
    }

public:
    static RowPool& Pool();

private:
    Entry mRing[kRing];
    std::mutex mMutex;
    std::atomic<u64> mClaim{kClosed}; // the active run's ticket << 32 | the next band
    std::atomic<u32> mActiveBands{0};
    std::atomic<u32> mDone{0};         // bands of the active run done
    std::atomic<u64> mFinished{0};     // the last run done
    std::atomic<u64> mQueuedShared{0}; // the last run queued
    std::atomic<u32> mWake{0};         // counts the starts and the wakes ahead
    std::atomic<u32> mSleepers{0};
    std::atomic<u32> mPassed{0};         // the last wake word passed on to the sleepers
    std::atomic<bool> mExpecting{false}; // woken ahead of a run not yet queued
    u64 mQueued = 0;                     // the last run queued (the calling side's copy)
    u64 mRetired = 0;                    // the last run retired
    u32 mWorkers = 0;
    pid_t mPid = 0;
};

RowPool& RowPool::Pool()
{
    // Never destroyed: its threads wait on it until the process ends.
    static RowPool* pool = new RowPool;
    return *pool;
}
} // namespace

namespace gxraster
{
bool DrawingBehind()
{
    // What must see each run's pixels and counts as it ends (the draw log,
    // the frame file, the statistics, the reference path) waits for it.
    return GXHostThreads() > 1 && !gGXState.drawLogOn && !gGXFrameFileOn && !StatsOn() && !sReferenceOnly;
}

void FlushRecorded()
{
    SubmitRecorded();
    GXWaitBands(GXQueuedBands());
}
} // namespace gxraster

u64 GXQueueBands(u32 bands, void (*job)(void* ctx, u32 band, u32 bands), void* ctx, void (*retire)(void* ctx))
{
    RowPool& pool = RowPool::Pool();
    const u32 threads = GXHostThreads();
    if (threads <= 1 || (bands <= 1 && pool.Done()))
    {
        // Drawn here and now, after what is in flight.
        pool.Wait(pool.Queued());
        for (u32 b = 0; b < bands; b++)
        {
            job(ctx, b, bands);
        }
        if (retire != nullptr)
        {
            retire(ctx);
        }
        return pool.Queued();
    }
    const u64 ticket = pool.Submit(bands, threads - 1, job, ctx, retire);
    if (!gxraster::DrawingBehind())
    {
        pool.Wait(ticket);
    }
    return ticket;
}

u64 GXQueuedBands()
{
    return RowPool::Pool().Queued();
}

void GXWaitBands(u64 ticket)
{
    RowPool::Pool().Wait(ticket);
}

void GXRunBands(u32 bands, void (*job)(void* ctx, u32 band, u32 bands), void* ctx)
{
    GXWaitBands(GXQueueBands(bands, job, ctx, nullptr));
}

void GXExpectBands()
{
    if (GXHostThreads() > 1)
    {
        RowPool::Pool().Expect();
    }
}

void GXSubmitDraws()
{
    gxraster::SubmitRecorded();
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
