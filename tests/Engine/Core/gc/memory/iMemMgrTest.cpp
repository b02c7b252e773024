/*
 * Exercises the memory manager from the outside through the iMemMgr calls, then the general heap
 * on its own over small static arenas. The fixture builds a new arena and manager for each of its
 * tests, so pool counts and statistics start from zero. Small requests are served by fixed-size
 * pools and spill over when a pool is empty, while larger ones go to the general heap, which can
 * grow up or down. Tests tell where a block came from with Owns or by its address, and many free
 * what they took and check that a single free region or the old figure is back. Others cover the
 * runtime's malloc, the stack measurement, the 3-D kit's arena figure and the heap's debug mode.
 */
#include "iMalloc.h"
#include "iMemMgr.h"
#include "iSystem.h"
#include "RwResources.h"
#include "xMemMgr.h"
#include "xMemoryManagerGeneral.h"

#include "OSArena.h"
#include "OSHeap.h"

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using ::testing::HasSubstr;

namespace
{
class AllocatorTest : public ::testing::Test
{
protected:
    // The arena has to exist before xMemInit, which divides it among the heaps and pools.
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
    }
    void TearDown() override { xMemExit(); }

    // The reference is valid only between xMemInit and xMemExit, that is, inside a test body.
    MemoryManagerMulti& M() { return *memoryManager; }
};

// Addresses are turned into integers so that alignment, offsets and order can be checked with
// plain arithmetic.
std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
} // namespace

TEST_F(AllocatorTest, ArenaIsSplitAsLaidOut)
{
    // Adding 31 and clearing the low five bits rounds up to a multiple of 32: an address ending in
    // 0x05 becomes 0x20. The OS heap takes the first IMEM_OS_HEAP_SIZE bytes from there and the
    // manager's own arena follows.
    std::uintptr_t lo = (Addr(OSGetArenaLo()) + 31) & ~std::uintptr_t(31);
    EXPECT_EQ(Addr(M().GetArenaStart()), lo + IMEM_OS_HEAP_SIZE);
    EXPECT_EQ(Addr(M().resourceArena), lo + IMEM_OS_HEAP_SIZE);
    // Later tests drain these two pools with loops of exactly 768 and 850 requests, so those loops
    // must change together with the pool sizes.
    EXPECT_EQ(M().fixed4.GetElements(), 768u);
    EXPECT_EQ(M().fixed48.GetElements(), 850u);
    EXPECT_EQ(Addr(M().fixed8.GetArenaStart()) % 8, 0u);
    EXPECT_EQ(Addr(M().fixed32.GetArenaStart()) % 32, 0u);
    EXPECT_EQ(gMemInfo.DRAM.addr, Addr(M().GetHeapArenaStart()));
    EXPECT_EQ(gxHeap[0].hard_base, gMemInfo.DRAM.addr);
    // With nothing allocated yet, the general heap is one unbroken free region.
    EXPECT_EQ(M().heap.GetFreeElements(), 1u);
}

TEST_F(AllocatorTest, ResourceArenaGoesToTheFirstMegabyteRequestOnly)
{
    void* first = iMemMgrMalloc(0x100000, 0);
    EXPECT_EQ(first, M().resourceArena);
    void* second = iMemMgrMalloc(0x100000, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(M().heap.Owns(second));
    // Freeing the block clears the in-use mark, so the next request of this size gets the arena
    // again and not memory from the general heap.
    iMemMgrFree(first);
    EXPECT_FALSE(M().resourceArenaUsed);
    EXPECT_EQ(iMemMgrMalloc(0x100000, 0), first);
}

TEST_F(AllocatorTest, SmallRequestsOverflowToTheNextPoolWithCountedWarnings)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<void*> fours;
    // Requests of 3 bytes belong in the 4-byte pool; this loop takes each of its 768 elements.
    for (u32 i = 0; i < 768; i++)
    {
        fours.push_back(iMemMgrMalloc(3, 0));
        ASSERT_TRUE(M().fixed4.Owns(fours.back()));
    }
    testing::internal::CaptureStdout();
    // The next request moves on to the 8-byte pool. The counter follows blocks currently living
    // outside their pool, so freeing this one brings it back to 0.
    void* over = iMemMgrMalloc(3, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(M().fixed8.Owns(over));
    EXPECT_THAT(out, HasSubstr("WARNING - out of 4 byte allocations, consider increasing the amount (1)"));
    EXPECT_EQ(M().fixed4Warn, 1u);
    iMemMgrFree(over);
    EXPECT_EQ(M().fixed4Warn, 0u);

    // Rate limit: counts 2..9 are silent, 10 prints.
    std::vector<void*> more;
    testing::internal::CaptureStdout();
    // The counter starts again from 0, so the ten requests count 1 to 10 and the first warning is
    // printed a second time.
    for (int i = 0; i < 10; i++)
    {
        more.push_back(iMemMgrMalloc(4, 0));
    }
    out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("(1)\n"));
    EXPECT_THAT(out, HasSubstr("(10)\n"));
    EXPECT_EQ(out.find("(5)"), std::string::npos);
    for (void* p : more)
    {
        iMemMgrFree(p);
    }
    EXPECT_EQ(M().fixed4Warn, 0u);
    // These blocks came from the pool itself, so freeing them does not touch the warning counter,
    // which is already 0.
    for (void* p : fours)
    {
        iMemMgrFree(p);
    }
}

TEST_F(AllocatorTest, FortyBytesWithEmptyPoolGoToTheGeneralHeapAsTwoUnits)
{
    std::vector<void*> pool;
    // A 40-byte request is served from the 48-byte pool, which holds 850 elements.
    for (u32 i = 0; i < 850; i++)
    {
        pool.push_back(iMemMgrMalloc(40, 0));
    }
    // The capture only keeps the expected warning out of the test output; its text is dropped.
    testing::internal::CaptureStdout();
    void* p = iMemMgrMalloc(40, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(M().heap.Owns(p));
    // The heap remembers the 40 bytes asked for separately from the 48 bytes the block can hold.
    EXPECT_EQ(M().heap.GetOrigSize(p), 40u);
    EXPECT_EQ(M().heap.DoGetBlockSize(p), 48u);
    EXPECT_EQ(M().fixed48Warn, 1u);
    iMemMgrFree(p);
    EXPECT_EQ(M().fixed48Warn, 0u);
    EXPECT_EQ(M().heap.GetAllocatedElements(), 0u);
    for (void* q : pool)
    {
        iMemMgrFree(q);
    }
}

TEST_F(AllocatorTest, MemoryHackRefusesExactlyTwoHundredBytes)
{
    iMemMgrEnableRenderWareMemoryHack(true);
    EXPECT_EQ(iMemMgrMalloc(200, 0), nullptr);
    // One byte more is enough to get memory while the setting is on, so the refusal depends on the
    // exact size.
    void* other = iMemMgrMalloc(201, 0);
    EXPECT_NE(other, nullptr);
    iMemMgrEnableRenderWareMemoryHack(false);
    void* p = iMemMgrMalloc(200, 0);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(Addr(p) % 32, 0u);
    iMemMgrFree(p);
    iMemMgrFree(other);
}

TEST_F(AllocatorTest, ReallocShrinksGrowsAndMisses)
{
    u8* p = static_cast<u8*>(iMemMgrMalloc(256, 0));
    std::memset(p, 0x3C, 256);
    // The capacity can exceed the 256 bytes requested, and the checks below compare capacities
    // rather than requested sizes.
    u32 cap = M().heap.DoGetBlockSize(p);

    // Smaller by less than 32: same pointer (the kit's sizes round to units).
    EXPECT_EQ(iMemMgrRealloc(p, 260, 0), p);
    // The 260 bytes still fit the existing block, so nothing is moved and the call is counted as
    // having had nothing to do.
    EXPECT_EQ(M().heap.GetReallocNOPs(), 1u);

    // Smaller by 32 or more: the block moves up by the amount freed.
    u8* q = static_cast<u8*>(iMemMgrRealloc(p, 100, 0));
    u32 newCap = M().heap.DoGetBlockSize(q);
    // The block's end stays where it was: the new address plus the new capacity equals the old
    // address plus the old capacity. The contents therefore have to be copied to the new start,
    // which the two byte checks confirm.
    EXPECT_EQ(Addr(q), Addr(p) + (cap - newCap));
    EXPECT_EQ(M().heap.GetReallocShrinks(), 1u);
    EXPECT_EQ(q[0], 0x3C);
    EXPECT_EQ(q[99], 0x3C);

    // Growing into the free space below it (the heap's growth side).
    u8* g = static_cast<u8*>(iMemMgrRealloc(q, 400, 0));
    EXPECT_EQ(M().heap.GetReallocGrows(), 1u);
    // The start has moved down, so the old contents must move with it. Only the first 100 bytes
    // are certain, as the block had been cut to that size.
    EXPECT_EQ(g[0], 0x3C);
    EXPECT_EQ(g[99], 0x3C);

    // Walled in on both sides: a miss moves the block.
    void* above = g + M().heap.DoGetBlockSize(g);
    (void)above;
    // This block takes the free space next to g on the heap's growth side, so g can no longer be
    // extended there.
    void* wall = iMemMgrMalloc(64, 0);
    ASSERT_NE(wall, nullptr);
    u8* m = static_cast<u8*>(iMemMgrRealloc(g, 20000, 0));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[0], 0x3C);
    EXPECT_EQ(m[99], 0x3C);
    // One grow was counted earlier, so the sum rises to 2 however the heap counts this last move.
    EXPECT_EQ(M().heap.GetReallocMisses() + M().heap.GetReallocGrows(), 2u);
    iMemMgrFree(m);
    iMemMgrFree(wall);
    EXPECT_EQ(M().heap.GetFreeElements(), 1u);
    EXPECT_EQ(M().heap.GetAllocatedElements(), 0u);
}

TEST_F(AllocatorTest, CallocZeroFills)
{
    // The block is filled with 0xFF and freed first, so that memory handed out again would show
    // its old bytes if calloc did not clear it.
    u8* p = static_cast<u8*>(iMemMgrMalloc(64, 0));
    std::memset(p, 0xFF, 64);
    iMemMgrFree(p);
    u8* z = static_cast<u8*>(iMemMgrCalloc(8, 8, 0));
    for (int i = 0; i < 64; i++)
    {
        ASSERT_EQ(z[i], 0);
    }
    iMemMgrFree(z);
}

TEST_F(AllocatorTest, RuntimeMallocUsesTheOsHeap)
{
    // The heap's free byte count is taken as the baseline that must be reached again at the end.
    long before = OSCheckHeap(the_heap);
    EXPECT_EQ(crt::malloc(0), nullptr);
    void* p = crt::malloc(100);
    ASSERT_NE(p, nullptr);
    // The OS heap lies in front of the manager's arena, so a lower address shows which of the two
    // served the request.
    EXPECT_LT(Addr(p), Addr(M().GetArenaStart()));
    EXPECT_LT(OSCheckHeap(the_heap), before);
    // A request as large as the whole heap cannot fit, least of all while 100 bytes are in use,
    // and it must fail with null.
    EXPECT_EQ(crt::malloc(IMEM_OS_HEAP_SIZE), nullptr);
    crt::free(p);
    crt::free(nullptr);
    EXPECT_EQ(OSCheckHeap(the_heap), before);
}

namespace
{
// Marks the unused stack below this frame down to `low` as used (as a deep
// call would have left it).
__attribute__((noinline, no_sanitize("address"))) void TouchStackDownTo(std::uintptr_t low)
{
    // The frame address stands in for the stack pointer: memory well below it is not in use by
    // this function.
    std::uintptr_t sp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // Writing stops 1024 bytes short of the frame address so that the function does not overwrite
    // its own live data. The volatile pointer keeps the compiler from dropping writes that nothing
    // reads.
    for (volatile u8* p = reinterpret_cast<volatile u8*>(low); Addr(const_cast<u8*>(p)) < sp - 1024; p++)
    {
        *p = 0;
    }
}
} // namespace

TEST_F(AllocatorTest, StackFillMeasuresDepth)
{
    // The fill must come first, since the measurement looks for how far down the fill has been
    // overwritten.
    iMemClearStack();
    u32 shallow = iMemSniffStackUsage();
    EXPECT_GT(shallow, 0u);
    // If the stack had already been used this deeply, the second measurement would prove nothing
    // about the bytes touched below.
    EXPECT_LT(shallow, IMEM_MAIN_STACK_SIZE - 8192);
    // Everything above StackBase + 8 KB has now been used.
    TouchStackDownTo(StackBase + 8192);
    u32 deep = iMemSniffStackUsage();
    // All but the lowest 8192 bytes are now used; the result may be off by one 4-byte word either
    // way.
    EXPECT_GE(deep, IMEM_MAIN_STACK_SIZE - 8192 - 4);
    EXPECT_LE(deep, IMEM_MAIN_STACK_SIZE - 8192 + 4);
}

// ---------------------------------------------------------------------------
// The general heap alone, both directions.

namespace
{
// One combination of growth direction and freeing order; the flag is true when the block allocated
// first is also freed first.
struct GeneralHeapCase
{
    xMemoryManagerGeneral::Dir dir;
    bool freeFirstFirst;
};

class GeneralHeapMerge : public ::testing::TestWithParam<GeneralHeapCase>
{
};
} // namespace

TEST_P(GeneralHeapMerge, FreeingTwoBlocksLeavesOneRegion)
{
    alignas(16) static u8 arena[4096];
    xMemoryManagerGeneral h;
    h.Init(arena, sizeof(arena), GetParam().dir, xMemoryManagerGeneral::FirstFit, false);
    u32 full = h.GetLargestBlock();
    // An empty heap gives up 16 bytes to its own bookkeeping: 4096 - 16 = 4080 bytes remain for
    // one block.
    EXPECT_EQ(full, sizeof(arena) - 16);
    void* a = h.Allocate(100, 0, "t", "f", 0);
    void* b = h.Allocate(300, 0, "t", "f", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(h.GetAllocatedElements(), 2u);
    // A heap that grows down places the later block at the lower address, one that grows up at the
    // higher.
    if (GetParam().dir == xMemoryManagerGeneral::Down)
    {
        EXPECT_LT(b, a);
    }
    else
    {
        EXPECT_GT(b, a);
    }
    // The order matters for merging. Freed first, a is cut off from the free space by b, and
    // freeing b must then join regions on both sides. Freed first, b joins the free space at once
    // and a follows.
    h.Free(GetParam().freeFirstFirst ? a : b);
    h.Free(GetParam().freeFirstFirst ? b : a);
    EXPECT_EQ(h.GetFreeElements(), 1u);
    EXPECT_EQ(h.GetLargestBlock(), full);
    EXPECT_EQ(h.GetAllocatedSpace(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Directions, GeneralHeapMerge,
                         ::testing::Values(GeneralHeapCase{xMemoryManagerGeneral::Up, true},
                                           GeneralHeapCase{xMemoryManagerGeneral::Up, false},
                                           GeneralHeapCase{xMemoryManagerGeneral::Down, true},
                                           GeneralHeapCase{xMemoryManagerGeneral::Down, false}));

TEST(GeneralHeap, UpwardReallocGrowsInPlaceAndShrinksInPlace)
{
    alignas(16) static u8 arena[4096];
    xMemoryManagerGeneral h;
    h.Init(arena, sizeof(arena), xMemoryManagerGeneral::Up, xMemoryManagerGeneral::FirstFit, false);
    u8* p = static_cast<u8*>(h.Allocate(64, 0, "t", "f", 0));
    std::memset(p, 9, 64);
    // The block is the only one and the free space lies directly above it, so it grows without
    // moving.
    EXPECT_EQ(h.Reallocate(p, 512, 0, "t", "f", 0), p);
    EXPECT_EQ(h.GetReallocGrows(), 1u);
    EXPECT_EQ(h.Reallocate(p, 64, 0, "t", "f", 0), p);
    EXPECT_EQ(h.GetReallocShrinks(), 1u);
    EXPECT_EQ(p[63], 9);
    // The part cut off has merged with the free space above it, leaving one region instead of two.
    EXPECT_EQ(h.GetFreeElements(), 1u);
    // A request the heap cannot hold fails and keeps the old block.
    EXPECT_EQ(h.Reallocate(p, 8192, 0, "t", "f", 0), nullptr);
    EXPECT_EQ(p[0], 9);
}

TEST(GeneralHeap, BestFitTakesTheSmallestRegion)
{
    alignas(16) static u8 arena[4096];
    xMemoryManagerGeneral h;
    h.Init(arena, sizeof(arena), xMemoryManagerGeneral::Up, xMemoryManagerGeneral::BestFit, false);
    void* a = h.Allocate(512, 0, "t", "f", 0);
    // The two 16-byte blocks stay allocated so that the freed ones cannot merge with each other or
    // with the free space behind them. That leaves holes of about 512 and 64 bytes plus the rest
    // of the arena, and 48 bytes fit the second hole most closely.
    void* sep1 = h.Allocate(16, 0, "t", "f", 0);
    void* b = h.Allocate(64, 0, "t", "f", 0);
    void* sep2 = h.Allocate(16, 0, "t", "f", 0);
    h.Free(a);
    h.Free(b);
    EXPECT_EQ(h.Allocate(48, 0, "t", "f", 0), b);
    (void)sep1;
    (void)sep2;
}

// The frame's arena figure is what the 3-D kit's resource heap has in use:
// nothing without the kit, the entries' bytes once it runs.
TEST_F(AllocatorTest, TotalArenaUsageFollowsTheResourceHeap)
{
    EXPECT_EQ(iMemMgrTotalArenaUsage(), 0u);
    ASSERT_EQ(iRenderWareInit1(), 0);
    // The kit may hold entries of its own after starting, so the checks compare with this figure
    // and not with zero.
    const u32 before = iMemMgrTotalArenaUsage();
    RwResEntry* entry = RwResourcesAllocateResEntry(nullptr, nullptr, 4000, nullptr);
    ASSERT_NE(entry, nullptr);
    // An entry may take more than the 4000 bytes asked for, so only a lower bound is checked.
    EXPECT_GE(iMemMgrTotalArenaUsage(), before + 4000);
    EXPECT_EQ(iMemMgrTotalArenaUsage(), RwResourcesGetArenaUsage());
    RwResourcesFreeResEntry(entry);
    EXPECT_EQ(iMemMgrTotalArenaUsage(), before);
    iSystemRWExit();
    EXPECT_EQ(iMemMgrTotalArenaUsage(), 0u);
}

// The debug mode: blocks carry their allocation site on the active list,
// new and freed memory is filled with its pattern, and an overrun past a
// block's end is caught when it is freed.
TEST(GeneralHeap, DebugModeTracksBlocksFillsThemAndCatchesAnOverrun)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "the report and the checks print in development configurations only";
#endif
    alignas(32) static u8 arena[8192];
    xMemoryManagerGeneral h;
    h.Init(arena, sizeof(arena), xMemoryManagerGeneral::Up, xMemoryManagerGeneral::FirstFit, true);
    ASSERT_TRUE(h.IsDebugging());
    // Kept to show at the end that both blocks were given back completely, including their debug
    // data.
    const u32 largest = h.GetLargestBlock();

    auto* a = static_cast<u8*>(h.Allocate(10, 0, "a.cpp", "Fa", 7));
    auto* b = static_cast<u8*>(h.Allocate(64, xMEMORYOPT_ZERO, "b.cpp", "Fb", 9));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(h.IsValidPointer(a));
    EXPECT_TRUE(h.IsValidPointer(b));
    EXPECT_FALSE(h.IsValidPointer(a + 4));
    // The 10 bytes are rounded up to 12, and the word read at offset 8 covers the last two
    // requested bytes and the two of padding; both carry the fill pattern.
    EXPECT_GE(h.GetBlockSize(a), 12u);
    EXPECT_EQ(h.GetDebugOverhead(), 2 * xMemoryManager::kDebugDataSize);
    u32 w = 0;
    std::memcpy(&w, a + 8, 4);
    EXPECT_EQ(w, 0xD00D00D5u);
    // The zero option wins over the fill pattern for new memory.
    EXPECT_EQ(b[63], 0);

    testing::internal::CaptureStdout();
    h.DumpActiveList();
    std::string out = testing::internal::GetCapturedStdout();
    // The newest block is listed first, so b is entry 0 and a is entry 1. The total is 64 + 12 =
    // 76, which leaves out the debug data.
    EXPECT_THAT(out, HasSubstr("   0:     64 bytes at"));
    EXPECT_THAT(out, HasSubstr("b.cpp#9 (Fb)"));
    EXPECT_THAT(out, HasSubstr("   1:     12 bytes at"));
    EXPECT_THAT(out, HasSubstr("a.cpp#7 (Fa)"));
    EXPECT_THAT(out, HasSubstr("total: 76\n"));

    // Reallocating keeps the contents and the block on the list once.
    b[0] = 5;
    b = static_cast<u8*>(h.Reallocate(b, 200, 0, "b.cpp", "Fb", 11));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], 5);
    EXPECT_TRUE(h.IsValidPointer(b));
    // Still the cost of two blocks: reallocation must not leave the old entry behind or add a
    // second one.
    EXPECT_EQ(h.GetDebugOverhead(), 2 * xMemoryManager::kDebugDataSize);

    h.Free(b);
    EXPECT_FALSE(h.IsValidPointer(b));
    // Reading after the free works here because the arena is a static array; the block's first
    // word now holds the pattern for freed memory.
    std::memcpy(&w, b, 4);
    EXPECT_EQ(w, 0x1A13D00Du);

    a[12] = 0; // past the end: into the trailer
    testing::internal::CaptureStderr();
    h.Free(a);
    out = testing::internal::GetCapturedStderr();
    EXPECT_THAT(out, HasSubstr("(m == DebugAllocationTrailer::MAGIC) in UnwrapDebug"));
    // The damage is reported but the block is still released, so the overhead drops to zero and
    // the largest block is back to its starting size.
    EXPECT_EQ(h.GetDebugOverhead(), 0u);
    EXPECT_EQ(h.GetLargestBlock(), largest);

    // A second free of the same block is refused, not done.
    testing::internal::CaptureStderr();
    h.Free(a);
    out = testing::internal::GetCapturedStderr();
    EXPECT_THAT(out, HasSubstr("(IsValidPointer(pointer)) in UnwrapDebug"));
    EXPECT_EQ(h.GetLargestBlock(), largest);
}
