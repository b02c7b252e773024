// The recorded triangles binned into bands of rows and drawn band by band
// on the host threads, each band's triangles in submission order.

// The pixel loops are written to vectorise; the integer and exactly rounded
// float lanes give the scalar results to the bit.
#if !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "GXFrameFile.h"
#include "GXRasterInternal.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace gxraster
{
std::vector<Tri> sTris;
u64 sWork; // about the pixels of the recorded triangles times their stages

namespace
{
constexpr s64 kBandRows = 4;
constexpr u32 kBands = u32((GX_EFB_HEIGHT + kBandRows - 1) / kBandRows);
constexpr u64 kThreadedWork = 4096; // less work (pixels times stages) is drawn on the calling thread

struct alignas(64) BandCounts
{
    Counters k;
};

struct Bins
{
    s64 bandRows = kBandRows; // the rows of a band, and the bands (kBands at most)
    u32 bands = kBands;
    u32 start[kBands + 1];
    std::vector<u32> list; // triangle indices, band by band
    BandCounts counts[kBands];
    u32 order[kBands]; // the bands as the threads take them: the most work first
    std::atomic<u32> next{0};
    // 0 before the triangles are binned, 1 while a thread bins them, 2
    // after. The first thread to start the flush bins it (Bin) and the
    // others wait for it: the lists are written before the store of 2
    // (release) and read after its load (acquire), and not written again
    // until the flush is retired and taken again.
    std::atomic<u32> binned{0};
    bool stats = false;
    std::vector<Tri> tris;                    // drawn behind: the flush's own
    std::vector<std::unique_ptr<Pipe>> pipes; // and the states they point at
    // In bands of rows, each triangle's planes, worked out by the first
    // band to draw it for the others (EnsureSetUp), and their states (0
    // before); room for planesCap triangles, left unset but for ready.
    std::unique_ptr<TriPlanes[]> planes;
    std::unique_ptr<u8[]> ready;
    size_t planesCap = 0;
};

// Bins the flush's triangles (on the thread that starts drawing it, not on
// the game's own thread, which records the next draws meanwhile): each
// band's list of the triangles that cross it, in submission order, and the
// order the threads take the bands in, the most work first, so that no
// heavy band is left to the end while the other threads wait. (The order
// changes who draws a band, not what it draws.) Only flushes in bands of
// kBandRows are binned.
void Bin(Bins& b)
{
    constexpr s64 R = kBandRows;
    const u32 N = b.bands;
    u32 count[kBands] = {};
    u64 work[kBands] = {}; // about the pixels times the stages of each band
    for (const Tri& t : b.tris)
    {
        const u64 width = u64(t.bx1 - t.bx0 + 1);
        const u64 stages = t.p->tev.numStages > 1 ? t.p->tev.numStages : 1;
        for (s64 band = t.py0 / R; band <= t.py1 / R; band++)
        {
            count[band]++;
            const s64 r0 = band * R > t.py0 ? band * R : t.py0;
            const s64 r1 = band * R + R - 1 < t.py1 ? band * R + R - 1 : t.py1;
            work[band] += u64(r1 - r0 + 1) * width * stages + 64;
        }
    }
    b.start[0] = 0;
    for (u32 i = 0; i < N; i++)
    {
        b.start[i + 1] = b.start[i] + count[i];
        count[i] = b.start[i];
    }
    b.list.resize(b.start[N]);
    for (u32 i = 0; i < u32(b.tris.size()); i++)
    {
        const Tri& t = b.tris[i];
        for (s64 band = t.py0 / R; band <= t.py1 / R; band++)
        {
            b.list[count[band]++] = i;
        }
    }
    // The most work first, and bands of the same work in their own order:
    // one key a band, the work's complement above the band's number (the
    // work of a band stays far below 2^56: kMaxTris triangles of at most
    // kBandRows rows, 1,024 pixels and 16 stages).
    static_assert(kBands <= 256);
    constexpr u64 kMaxWork = (u64(1) << 56) - 1;
    u64 key[kBands];
    for (u32 i = 0; i < N; i++)
    {
        key[i] = ((kMaxWork - work[i]) << 8) | i;
    }
    std::sort(key, key + N);
    for (u32 i = 0; i < N; i++)
    {
        b.order[i] = u32(key[i] & 0xFF);
    }
}

// Bins the flush on the first thread to get here; the others wait until
// it is binned.
void EnsureBinned(Bins& b)
{
    if (b.binned.load(std::memory_order_acquire) == 2)
    {
        return;
    }
    u32 expected = 0;
    if (b.binned.compare_exchange_strong(expected, 1, std::memory_order_acquire))
    {
        Bin(b);
        b.binned.store(2, std::memory_order_release);
        return;
    }
    for (u32 spin = 1; b.binned.load(std::memory_order_acquire) != 2; spin++)
    {
        if (spin < 2048)
        {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        else
        {
            // On a busy host the binning thread may be waiting for a core.
            std::this_thread::yield();
        }
    }
}

void DrawBand(Bins& b, u32 band)
{
    const s64 r0 = s64(band) * b.bandRows;
    const s64 r1 = r0 + b.bandRows - 1;
    Counters k;
    const bool stats = b.stats;
    // One band draws every triangle once, in submission order, without a
    // list: its planes are worked out on the stack, where they stay in the
    // cache.
    const bool whole = b.bands == 1;
    TriPlanes own;
    const u32 first = whole ? 0 : b.start[band];
    const u32 end = whole ? u32(b.tris.size()) : b.start[band + 1];
    for (u32 i = first; i < end; i++)
    {
        const u32 at = whole ? i : b.list[i];
        const Tri& t = b.tris[at];
        const s64 lo = t.py0 > r0 ? t.py0 : r0;
        const s64 hi = t.py1 < r1 ? t.py1 : r1;
        const TriPlanes* q = &own;
        if (whole)
        {
            SetUpPlanes(t, own);
        }
        else
        {
            q = &EnsureSetUp(t, b.ready[at], b.planes[at], own);
        }
        if (!stats)
        {
            DrawTri(t, *q, lo, hi + 1, k);
            continue;
        }
        const Counters before = k;
        const auto t0 = std::chrono::steady_clock::now();
        DrawTri(t, *q, lo, hi + 1, k);
        const auto t1 = std::chrono::steady_clock::now();
        StatsClass& c = *TheStats().classes[t.p->statsClass];
        c.covered += (k.metric[1] - before.metric[1]) + (k.metric[2] - before.metric[2]);
        c.written += k.pixels - before.pixels;
        c.ns += u64(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
        if (lo == t.py0)
        {
            c.tris++;
        }
    }
    b.counts[band].k = k;
}

// The flushes free for reuse. Never destroyed, like the pool, so that
// what it holds stays reachable to the end of the process.
std::vector<Bins*>& FreeBins()
{
    static auto* bins = new std::vector<Bins*>;
    return *bins;
}
u32 sBinsOut;
constexpr u32 kMaxBinsOut = 16;

Bins& TakeBins()
{
    if (sBinsOut >= kMaxBinsOut)
    {
        GXWaitBands(GXQueuedBands());
    }
    sBinsOut++;
    std::vector<Bins*>& free = FreeBins();
    if (free.empty())
    {
        return *new Bins; // kept for reuse, like the pool
    }
    Bins* b = free.back();
    free.pop_back();
    return *b;
}

void RetireBins(void* ctx)
{
    Bins& b = *static_cast<Bins*>(ctx);
    for (u32 i = 0; i < b.bands; i++)
    {
        AddCounts(b.counts[i].k);
    }
    b.tris.clear();
    sPipes.TakeBack(b.pipes);
    FreeBins().push_back(&b);
    sBinsOut--;
}

// One band, which needs no bins.
void DrawAllBands(void* c, u32, u32)
{
    DrawBand(*static_cast<Bins*>(c), 0);
}

// The rows the recorded triangles span, kept as they are recorded (a
// triangle's rows are known once NewTri returns, so each is counted at the
// next NewTri or at the submit).
s64 sRow0 = 0;
s64 sRow1 = -1;

void CountRows(const Tri& t)
{
    sRow0 = t.py0 < sRow0 ? t.py0 : sRow0;
    sRow1 = t.py1 > sRow1 ? t.py1 : sRow1;
}
} // namespace

Tri& NewTri()
{
    if (sTris.empty())
    {
        // The first triangle of the next flush: the threads that will draw
        // it wake while the rest is recorded.
        GXExpectBands();
        sRow0 = GX_EFB_HEIGHT;
        sRow1 = -1;
    }
    else
    {
        CountRows(sTris.back());
    }
    sTris.emplace_back();
    return sTris.back();
}

void SubmitRecorded()
{
    if (sTris.empty())
    {
        return;
    }
    Bins& b = TakeBins();
    b.tris.swap(sTris);
    b.stats = StatsOn();
    if (b.stats)
    {
        // Every state recorded since the last flush has its class.
        for (const Tri& t : b.tris)
        {
            if (t.p->statsClass >= TheStats().classes.size())
            {
                b.stats = false;
            }
        }
    }
    // The bands are binned where they are drawn; here only the span of
    // rows decides whether the flush is worth the threads.
    CountRows(b.tris.back());
    const u32 busy = sRow1 < sRow0 ? 0u : u32(sRow1 / kBandRows - sRow0 / kBandRows + 1);
    b.binned.store(0, std::memory_order_relaxed);
    // Drawn behind, the flush takes the states with it; otherwise it is
    // drawn before the call returns and they are reused at once.
    const bool behind = DrawingBehind();
    if (behind)
    {
        sPipes.HandOff(b.pipes, sCur);
    }
    const u64 work0 = sWork;
    sWork = 0;
    const u32 threads = GXHostThreads();
    if (threads <= 1 || busy <= 1 || work0 < kThreadedWork)
    {
        // One thread draws the flush as one band: each triangle whole, in
        // submission order, without the set-up of a triangle and its rows
        // again in every band of four it crosses (a row's bytes are the
        // same whichever band draws it).
        b.bandRows = GX_EFB_HEIGHT;
        b.bands = 1;
        GXQueueBands(1, DrawAllBands, &b, RetireBins);
    }
    else
    {
        b.bandRows = kBandRows;
        b.bands = kBands;
        const size_t n = b.tris.size();
        if (b.planesCap < n)
        {
            b.planesCap = n > 2 * b.planesCap ? n : 2 * b.planesCap;
            b.planes.reset(new TriPlanes[b.planesCap]);
            b.ready.reset(new u8[b.planesCap]);
        }
        std::fill_n(b.ready.get(), n, u8(0));
        b.next.store(0, std::memory_order_relaxed);
        const u32 workers = threads < busy ? threads : busy;
        GXQueueBands(
            workers,
            [](void* c, u32, u32) {
                Bins& x = *static_cast<Bins*>(c);
                EnsureBinned(x);
                for (;;)
                {
                    const u32 at = x.next.fetch_add(1, std::memory_order_relaxed);
                    if (at >= x.bands)
                    {
                        return;
                    }
                    DrawBand(x, x.order[at]);
                }
            },
            &b, RetireBins);
    }
    if (!behind)
    {
        sPipes.Flushed();
    }
}
} // namespace gxraster

using namespace gxraster;

void GXFlushDraws()
{
    FlushRecorded();
    if (gGXFrameFileOn)
    {
        // Texels may be rewritten from here: the next draw's state is
        // written again with the texels it then samples.
        gGXState.dirty = true;
    }
}
