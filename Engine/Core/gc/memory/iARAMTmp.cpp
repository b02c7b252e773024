// Auxiliary-memory temporary buffers: parking loaded assets in ARAM while
// their main memory is lent to a movie.

#include "iARAMTmp.h"

#include "OSReport.h"
#include "OSSystem.h"
#include "iSystem.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xstransvc.h"
#include "xutil.h"
#include "zGameCalls.h"

#include <cstring>

// The queue's callback writes to these blocks through the owner pointer in each request, so a
// block must stay at its address while its transfer is pending.
tempTransfer activeTransfers[ARAMTMP_MAX_TRANSFERS];

namespace
{
// Transfers complete from the queue's interrupt; a request the queue
// refused never calls back, so the wait gives up after this many polls.
constexpr s32 kTransferPolls = 100000;

// Rounds up to the next multiple of 32, the size of a data cache line: 33 becomes 64, and 64
// stays.
std::uintptr_t Round32(std::uintptr_t v)
{
    return (v + 31) & ~std::uintptr_t(31);
}

tempTransfer* FindSlot(u32 type)
{
    for (tempTransfer& t : activeTransfers)
    {
        // Type 0 marks a free slot, so a lookup of 0 must not match one.
        if (type != 0 && t.type == type)
        {
            return &t;
        }
    }
    return nullptr;
}

#ifdef X_DEBUG
u32 RangeCrc(const memBlock& b)
{
    return xUtil_crc_update(0, reinterpret_cast<const u8*>(b.base), (s32)b.size);
}
#endif

void transferDoneCB(std::uintptr_t request)
{
    ARQRequest* r = reinterpret_cast<ARQRequest*>(request);
    memBlock* bp = reinterpret_cast<memBlock*>(r->owner);
    // addr also tells the direction: it is 0 while a block is copied out and not 0 on the way
    // back. Both callers rely on this when they post a request and then wait for addr to change.
    if (bp->addr == 0)
    {
        // Copied out: the range may be lent.
        bp->addr = Round32(bp->base);
        return;
    }
#ifdef X_DEBUG
    // The range was lent and may have been overwritten in between, so equal sums show that the
    // assets came back from the ARAM copy intact.
    u32 crc = RangeCrc(*bp);
    OSReport("ARAM crc check:  before %08X after %08X\n", bp->crc, crc);
    xASSERTMSG(crc == bp->crc, "crc == bp->crc");
#endif
    bp->addr = 0;
}

// Waits for a block's transfer: until its address is `until` (0) or, when
// `untilSet`, until it is no longer 0.
bool WaitTransfer(const memBlock& b, bool untilSet, bool checkDisc, const char* caller)
{
    for (s32 i = 0; i < kTransferPolls; i++)
    {
        if (untilSet ? b.addr != 0 : b.addr == 0)
        {
            return true;
        }
        if (checkDisc)
        {
            iTRCDisk::TRCCheck(caller, __LINE__);
        }
    }
    // Looks once more, since the transfer may finish during the last disc check.
    return untilSet ? b.addr != 0 : b.addr == 0;
}

} // namespace

namespace iaramtmp_internal
{
bool AddRange(tempTransfer& t, std::uintptr_t start, std::uintptr_t end)
{
    for (s32 i = (s32)t.numBlocks - 1; i >= 0; i--)
    {
        memBlock& b = t.blockList[i];
        std::uintptr_t bEnd = b.base + b.size;
        // All ends are multiples of 32, so a gap below 16 can only be 0: the range stops exactly
        // where the asset starts. A range 0x1000-0x1040 and an asset 0x1040-0x1080 become one of
        // 0x80 bytes.
        bool before = b.base < start && bEnd <= start && start - bEnd < 16;
        bool holdsStart = b.base <= start && start < bEnd;
        if (before || holdsStart)
        {
            // Never shorten a range: an asset inside it keeps it as it is.
            b.size = u32((end > bEnd ? end : bEnd) - b.base);
            return true;
        }
        bool after = b.base > start && b.base >= end && b.base - end < 16;
        bool overlaps = b.base > start && b.base < end;
        if (after || overlaps)
        {
            // The range grows downward to the asset's start and keeps the farther end:
            // 0x1040-0x1080 with an asset 0x1000-0x1060 becomes 0x1000-0x1080.
            b.size = u32((end > bEnd ? end : bEnd) - start);
            b.base = start;
            return true;
        }
    }
    if (t.numBlocks >= (u32)ARAMTMP_MAX_BLOCKS)
    {
        return false;
    }
    memBlock& b = t.blockList[t.numBlocks++];
    std::memset(&b, 0, sizeof(b));
    b.base = start;
    b.size = u32(end - start);
    return true;
}
} // namespace iaramtmp_internal

u32 iARAMTmpBegin(u32 type, u32 max, bool checkDisc)
{
    if (!xSTIsLoaded() || zSceneIsLoadingPackFile())
    {
        return 0;
    }
    tempTransfer* slot = nullptr;
    for (tempTransfer& t : activeTransfers)
    {
        // The loop runs on after a free slot is found, because a later slot may already hold this
        // type.
        if (t.type == type)
        {
            xFAIL("You can't begin temp transfers on the same type at the same time");
            return 0;
        }
        if (t.type == 0 && !slot)
        {
            slot = &t;
        }
    }
    if (!slot)
    {
        xFAIL(
            "You are trying to exceed the limit of max temp ARAM storages... Up the limit or don't request that many");
        return 0;
    }
    slot->type = type;
    ARQInit();
    slot->numBlocks = 0;

    u32 total = 0;
    s32 count = xSTAssetCountByType(type);
    // The limit is checked before an asset is added, so the last one may pass it: with max = 1000
    // and two assets of 640 bytes, both are taken and total is 1280.
    for (s32 n = 0; n < count && total < max; n++)
    {
        PKRAssetTOCInfo info;
        std::memset(&info, 0, sizeof(info));
        if (!xSTGetAssetInfoByType(type, n, &info) || !info.mempos || info.size == 0)
        {
            continue;
        }
        std::uintptr_t pos = reinterpret_cast<std::uintptr_t>(info.mempos);
        // Widens the asset to whole cache lines: 0x30 bytes at 0x1010 become 0x1000-0x1040.
        std::uintptr_t start = pos & ~std::uintptr_t(31);
        std::uintptr_t end = start + Round32(pos - start + info.size);
        if (iaramtmp_internal::AddRange(*slot, start, end))
        {
            total += u32(end - start);
        }
    }

#ifdef X_DEBUG
    const u32 built = slot->numBlocks;
#endif
    u32 parked = 0;
    for (u32 i = 0; i < slot->numBlocks;)
    {
        memBlock& b = slot->blockList[i];
        // Must be 0 before the request is posted; the callback reads it as copying out, and the
        // wait below ends when it changes.
        b.addr = 0;
        b.aram = iSystemARAMAlloc(b.size);
        bool ok = b.aram != 0;
        if (ok)
        {
            // The transfer reads main memory, not the cache, so changes still held in the cache
            // have to be written out first or old bytes would be parked.
            DCFlushRange(reinterpret_cast<void*>(b.base), b.size);
#ifdef X_DEBUG
            b.crc = RangeCrc(b);
#endif
            ARQPostRequest(&b.xfer, reinterpret_cast<std::uintptr_t>(&b), ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH,
                           b.base, b.aram, b.size, transferDoneCB);
            ok = WaitTransfer(b, true, checkDisc, "iARAMTmpBegin");
            if (!ok)
            {
                iSystemARAMFree(b.aram);
            }
        }
        if (!ok)
        {
            // A range that cannot be parked stays in place and is not lent.
            OSReport("iARAMTmpBegin: could not park %u bytes; they stay in place\n", b.size);
            // Closes the gap and leaves i alone, since the next block now sits at this index.
            std::memmove(&slot->blockList[i], &slot->blockList[i + 1], sizeof(memBlock) * (slot->numBlocks - i - 1));
            slot->numBlocks--;
            // Requests hold their owner's address; the moved blocks are idle
            // and re-post before their next transfer.
            continue;
        }
        parked += b.size;
        i++;
    }

    // With nothing parked the slot is free again at once, and iARAMTmpEnd must not be called for
    // the type.
    if (slot->numBlocks == 0)
    {
        slot->type = 0;
    }
#ifdef X_DEBUG
    if (built == (u32)ARAMTMP_MAX_BLOCKS && total < max)
    {
        xFAIL("We hit the limit on max memblocks, so we could only get %i / %i. Consider increasing the max", total,
              max);
    }
#endif
    return parked;
}

void* iARAMTmpMalloc(u32 type, u32 size)
{
    tempTransfer* t = FindSlot(type);
    if (!t)
    {
        xFAIL("You are trying to malloc from a type of asset that hasn't been moved over to ARAM");
        return reinterpret_cast<void*>(ARAMTMP_NO_MEMORY);
    }
    u32 rounded = u32(Round32(size));
    memBlock* best = nullptr;
    for (u32 i = 0; i < t->numBlocks; i++)
    {
        memBlock& b = t->blockList[i];
        // Of the ranges with enough room left, the one with the smallest full size wins, which
        // spares large ranges for large requests. With untouched ranges of 256 and 128 bytes, two
        // requests for 40 bytes take 64 each from the smaller, and a third goes to the larger.
        if (b.addr && b.base + b.size >= b.addr + rounded && (!best || b.size < best->size))
        {
            best = &b;
        }
    }
    if (!best)
    {
        return reinterpret_cast<void*>(ARAMTMP_NO_MEMORY);
    }
    std::uintptr_t p = best->addr;
    best->addr += rounded;
    return reinterpret_cast<void*>(p);
}

// Does nothing, because iARAMTmpMalloc just moves addr forward and keeps no record of single
// pieces; iARAMTmpEnd takes back the whole range.
void iARAMTmpFree(u32, void*)
{
}

bool iARAMTmpInARAMTemp(u32 type, void* p)
{
    tempTransfer* t = FindSlot(type);
    if (!t)
    {
        return false;
    }
    std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    for (u32 i = 0; i < t->numBlocks; i++)
    {
        const memBlock& b = t->blockList[i];
        // Tests the full range, so bytes not yet handed out count as well; the end address itself
        // does not.
        if (b.base <= a && a < b.base + b.size)
        {
            return true;
        }
    }
    return false;
}

void iARAMTmpEnd(u32 type, bool checkDisc)
{
    tempTransfer* t = FindSlot(type);
    if (!t)
    {
        xFAIL("You are trying end an ARAMtmp for a type that isn't in ARAM...");
        return;
    }
    // From here iARAMTmpMalloc no longer finds the type and cannot lend from ranges being
    // refilled. Pointers it gave out earlier must not be used any more, as the assets return over
    // them.
    t->type = 0;
    for (u32 i = 0; i < t->numBlocks; i++)
    {
        memBlock& b = t->blockList[i];
        if (b.addr == 0)
        {
            // Never parked (cannot happen after a successful begin).
            continue;
        }
        // Drops cached lines of the lent memory; written back later, they would overwrite the
        // returned assets, and reads could still see the old contents. Base and size are whole
        // lines, so no bytes outside the range are dropped.
        DCInvalidateRange(reinterpret_cast<void*>(b.base), b.size);
        ARQPostRequest(&b.xfer, reinterpret_cast<std::uintptr_t>(&b), ARQ_TYPE_ARAM_TO_MRAM, ARQ_PRIORITY_HIGH, b.aram,
                       b.base, b.size, transferDoneCB);
        if (!WaitTransfer(b, false, checkDisc, "iARAMTmpEnd"))
        {
            OSReport("iARAMTmpEnd: %u bytes did not come back from ARAM\n", b.size);
            b.addr = 0;
        }
        iSystemARAMFree(b.aram);
    }
    t->numBlocks = 0;
}
