// The sound kit over the mixer: its memory block and ARAM, start-up and
// shutdown, the updates, and what the test hooks inspect. Channels, banks
// and streams have files of their own.

#include "AR.h"
#include "AX.h"
#include "FSOUNDInternal.h"
#include "FSOUNDKitLocal.h"
#include "OSReport.h"

#include <cstdint>
#include <cstring>
#include <new>

using namespace fsound_kit;

namespace fsound_kit
{
namespace
{
// Runs the kit's memory and lifetime. One caller-given block, or the built-in array here, is
// carved up by a first-fit allocator, and the kit's state record is itself allocated from it, so
// stopping the kit drops everything at once. ARAM is managed apart, through a table of blocks
// sorted by address. KitStart must succeed before the updates do anything. After that KitUpdate
// mixes and moves file streams through their opening, while KitStreamWork refills ready streams on
// the stream thread.
alignas(32) u8 s_ownPool[fsound_internal::kDefaultPoolBytes];

Block* BlockAt(u32 off)
{
    return reinterpret_cast<Block*>(K().pool.base + off);
}

template <typename T>
T* PoolNew()
{
    void* m = PoolAlloc(sizeof(T));
    return m ? new (m) T() : nullptr;
}
} // namespace

// Walks the blocks from the start of the pool; each head's size leads to the next one. Free
// neighbours are joined only here, during the walk, because PoolFree just clears the flag.
void* PoolAlloc(u32 size)
{
    Pool& p = K().pool;
    // Without the upper bound, a size of 0xFFFFFFFF would wrap in the rounding below and ask for
    // just 32 bytes.
    if (!p.base || size == 0 || size > p.bytes)
    {
        return nullptr;
    }
    const u32 need = kHead + ((size + 31) & ~31u);
    for (u32 off = 0; off < p.bytes;)
    {
        Block* b = BlockAt(off);
        if (!b->inUse)
        {
            // Merge the free blocks that follow.
            while (off + b->size < p.bytes && !BlockAt(off + b->size)->inUse)
            {
                b->size += BlockAt(off + b->size)->size;
            }
            if (b->size >= need)
            {
                // Splits only if the remainder holds a head and 32 usable bytes. A request of 100
                // needs 32 + 128 = 160: a block of 224 leaves a free block of 64, while a block of
                // 192 is handed out whole, which is why used counts b->size and not need.
                if (b->size - need >= kHead + 32)
                {
                    Block* rest = BlockAt(off + need);
                    rest->size = b->size - need;
                    rest->inUse = 0;
                    b->size = need;
                }
                b->inUse = 1;
                p.used += b->size;
                p.high = p.used > p.high ? p.used : p.high;
                return p.base + off + kHead;
            }
        }
        off += b->size;
    }
    return nullptr;
}

void PoolFree(void* ptr)
{
    Pool& p = K().pool;
    if (!ptr || !p.base)
    {
        return;
    }
    u8* at = static_cast<u8*>(ptr) - kHead;
    if (at < p.base || at >= p.base + p.bytes)
    {
        return;
    }
    Block* b = reinterpret_cast<Block*>(at);
    // The flag test keeps used from being reduced twice for the same block.
    if (b->inUse)
    {
        b->inUse = 0;
        p.used -= b->size;
    }
}

// ARAM for sample data: first fit inside the block given to the kit.
u32 AramAlloc(u32 size)
{
    Kit& k = K();
    State* st = k.st;
    // Zero is the failure answer, here and when no gap fits. The count limit also guarantees a
    // spare entry for the memmove below.
    if (!st || size == 0 || st->aramCount >= kMaxAramBlocks)
    {
        return 0;
    }
    size = (size + 31) & ~31u;
    u32 at = (k.aramBase + 31) & ~31u;
    u32 i = 0;
    // Tests the gap before each block and, at i == aramCount, the tail up to the end of the kit's
    // ARAM.
    for (; i <= st->aramCount; i++)
    {
        const u32 next = i < st->aramCount ? st->aram[i].addr : k.aramBase + k.aramSize;
        // Rounding up can push at past next; the first comparison keeps the unsigned subtraction
        // from wrapping to a huge gap.
        if (next >= at && next - at >= size)
        {
            break;
        }
        if (i < st->aramCount)
        {
            at = (st->aram[i].addr + st->aram[i].size + 31) & ~31u;
        }
    }
    if (i > st->aramCount)
    {
        return 0;
    }
    // Inserting at i keeps the table sorted by address, which the gap search relies on.
    std::memmove(&st->aram[i + 1], &st->aram[i], (st->aramCount - i) * sizeof(AramBlock));
    st->aram[i] = {at, size};
    st->aramCount++;
    return at;
}

void AramFree(u32 addr)
{
    State* st = K().st;
    if (!st || addr == 0)
    {
        return;
    }
    for (u32 i = 0; i < st->aramCount; i++)
    {
        // Only the exact start address that AramAlloc answered matches; an address inside a block
        // frees nothing.
        if (st->aram[i].addr == addr)
        {
            std::memmove(&st->aram[i], &st->aram[i + 1], (st->aramCount - i - 1) * sizeof(AramBlock));
            st->aramCount--;
            return;
        }
    }
}

void ToAram(const u8* src, u32 aram, u32 bytes)
{
    static ARQRequest s_request;
    ARQPostRequest(&s_request, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH, reinterpret_cast<std::uintptr_t>(src), aram,
                   bytes, nullptr);
}
} // namespace fsound_kit

// ---- start-up ----

namespace fsound_internal
{
bool KitStart(void* pool, u32 poolBytes, u32 aramBase, u32 aramSize, s32 channels)
{
    Kit& k = K();
    if (!pool)
    {
        pool = s_ownPool;
        poolBytes = sizeof(s_ownPool);
    }
    // The block starts 32-byte aligned and is used in whole 32-byte units.
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(pool) + 31) & ~std::uintptr_t(31);
    // A block starting 4 bytes past a 32-byte boundary loses 28 bytes here.
    const u32 skip = u32(at - reinterpret_cast<std::uintptr_t>(pool));
    if (poolBytes < skip + 4096)
    {
        OSReportError("FSOUND_Init: the memory block is too small\n");
        return false;
    }
    k.pool.base = reinterpret_cast<u8*>(at);
    k.pool.bytes = (poolBytes - skip) & ~31u;
    k.pool.used = 0;
    k.pool.high = 0;
    // The pool begins as a single free block. This must be written before PoolNew, which walks the
    // heads.
    Block* b = BlockAt(0);
    b->size = k.pool.bytes;
    b->inUse = 0;
    k.aramBase = aramBase;
    k.aramSize = aramSize;
    k.st = PoolNew<State>();
    if (!k.st)
    {
        OSReportError("FSOUND_Init: the memory block is too small\n");
        return false;
    }
    // Zero, negative or too large counts all mean the maximum.
    k.st->channelCount = channels > 0 && channels < FSOUND_MAX_CHANNELS ? channels : FSOUND_MAX_CHANNELS;
    AXInit();
    for (s32 r = 0; r < k.st->channelCount; r++)
    {
        k.st->channels[r].voice = AXAcquireVoice();
        if (k.st->channels[r].voice < 0)
        {
            OSReportError("FSOUND_Init: no mixer voice for channel %d\n", r);
            // The count shrinks to the channels that did get a voice, so loops over channelCount
            // never meet one without. The kit still starts.
            k.st->channelCount = r;
            break;
        }
    }
    k.running = true;
    KitSpeakerMode(4);
    return true;
}

// Mixer voices, reverbs and files lie outside the pool and are released one by one, while the
// state that lists them is still there. Pool memory needs no such care.
void KitStop()
{
    Kit& k = K();
    if (!k.st)
    {
        k.running = false;
        return;
    }
    for (s32 r = 0; r < k.st->channelCount; r++)
    {
        AXFreeVoice(k.st->channels[r].voice);
    }
    for (u32 u = 0; u < AX_AUX_BUSES; u++)
    {
        if (k.st->reverbOn[u])
        {
            AXSetReverb(u, nullptr);
        }
    }
    for (FSOUND_STREAM* s : k.st->streams)
    {
        if (!s)
        {
            continue;
        }
        if (s->fileOpen)
        {
            if (s->readPending)
            {
                // A read in flight is cancelled before its file is closed.
                DVDCancel(&s->file.cb);
            }
            DVDClose(&s->file);
        }
        // The record goes with the pool: a handle kept past the close
        // (a stream still opening, say) is no stream to a later kit.
        s->magic = 0;
    }
    k.running = false;
    k.st = nullptr;
    k.pool.used = 0;
    // With no base, PoolAlloc answers null and PoolFree does nothing until the next start. The
    // high mark is left standing and can still be queried.
    k.pool.base = nullptr;
    AXSetMono(false);
}

void KitUpdate()
{
    if (!Running())
    {
        return;
    }
    AXMixNow();
    for (FSOUND_STREAM* s : K().st->streams)
    {
        // Callback streams are ready as soon as they are created, so only file streams have
        // opening steps to take.
        if (s && !s->callbackFed)
        {
            StepOpen(s);
        }
    }
}

void KitStreamWork()
{
    if (!Running())
    {
        return;
    }
    for (u32 i = 0; i < kMaxStreams; i++)
    {
        // The state and the slot are looked up afresh on each turn, because a stream callback may
        // close its stream or the whole kit.
        FSOUND_STREAM* s = K().st ? K().st->streams[i] : nullptr;
        if (!s || s->state != FSOUND_OPEN_READY)
        {
            continue;
        }
        if (s->callbackFed)
        {
            // Callback streams are filled even before they play; a file stream waits until it has
            // been given a channel.
            FillCallbackStream(s);
        }
        else if (s->channel >= 0)
        {
            FillFileStream(s);
        }
    }
}

void KitSpeakerMode(u32 mode)
{
    if (K().st)
    {
        K().st->speakerMode = mode;
    }
    // Mono sums both sides; stereo and surround play as stereo.
    AXSetMono(mode == 2);
}

// The figures include block heads, rounding and the state record, not just the bytes asked for.
void KitMemoryStats(u32* current, u32* high)
{
    if (current)
    {
        *current = K().pool.used;
    }
    if (high)
    {
        *high = K().pool.high;
    }
}

void KitForgetHigh()
{
    K().pool.high = K().pool.used;
}

bool InspectChannel(s32 raw, ChannelView* out)
{
    State* st = K().st;
    if (!st || raw < 0 || raw >= st->channelCount || !out)
    {
        return false;
    }
    const Channel& c = st->channels[raw];
    // Settings are kept on the head channel of a sound, so they are read from there; gains, sample
    // and stream come from the raw channel itself.
    const Channel& h = c.head >= 0 ? st->channels[c.head] : c;
    ChannelView v;
    v.used = c.used;
    v.playing = ChannelSounding(c);
    v.paused = h.paused;
    // The handle joins the head's index with the generation shifted up by 8: head 3 with
    // generation 2 gives 3 + 512 = 515.
    v.handle = c.used && c.head >= 0 ? (c.head | s32(c.gen << 8)) : -1;
    v.head = c.head;
    v.subchannels = c.subs;
    v.volume = h.volume;
    v.pan = h.pan;
    v.frequency = h.frequency;
    v.priority = h.priority;
    v.loopMode = h.mode & (FSOUND_LOOP_OFF | FSOUND_LOOP_NORMAL);
    v.is3d = h.is3d;
    std::memcpy(v.pos, h.pos, sizeof(v.pos));
    v.minDistance = h.minD;
    v.maxDistance = h.maxD;
    v.level0 = h.level0;
    v.level1 = h.level1;
    v.gainLeft = c.gainL;
    v.gainRight = c.gainR;
    v.sample = c.sample;
    v.stream = c.stream;
    *out = v;
    return true;
}

bool StealChannel(s32 raw)
{
    State* st = K().st;
    if (!st || raw < 0 || raw >= st->channelCount || !st->channels[raw].used)
    {
        return false;
    }
    ClaimAll(&raw, 1);
    return true;
}

bool EndChannel(s32 raw)
{
    State* st = K().st;
    if (!st || raw < 0 || raw >= st->channelCount || !st->channels[raw].used)
    {
        return false;
    }
    const Channel& c = st->channels[raw];
    // Copied before the loop, which changes channels, c among them.
    const s32 head = c.head;
    const u32 gen = c.gen;
    for (s32 r = 0; r < st->channelCount; r++)
    {
        // Head and generation together pick out the subchannels of this one sound, so a stereo
        // sound ends on both sides whichever raw channel was named.
        if (st->channels[r].used && st->channels[r].head == head && st->channels[r].gen == gen)
        {
            StopChannelVoice(st->channels[r]);
            st->channels[r].paused = false;
        }
    }
    return true;
}

s32 ReverbUnits()
{
    if (!K().st)
    {
        return 0;
    }
    s32 n = 0;
    for (bool on : K().st->reverbOn)
    {
        n += on ? 1 : 0;
    }
    return n;
}
} // namespace fsound_internal
