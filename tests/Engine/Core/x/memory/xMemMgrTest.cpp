/*
 * Exercises the engine heap on a fresh arena for each fixture test. Blocks are laid out from the
 * current top of a level with a header and guard bands; pushing a base opens a new level, and
 * popping runs its release callbacks and brings back the old top and tallies. The general heap
 * comes down toward the engine heap from the other end of the arena, so two tests check that
 * either side refuses a block that would cross into the other. Placement arithmetic, zero filling
 * and the usage screen follow at the end.
 */
#include "MemTestFixture.h"
#include "DebugTextFixture.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xMemMgrUsageTracker.h"

#include <gmock/gmock.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Filled in call order by Record. It outlives a single test, so a test clears it before
// registering callbacks.
std::vector<int> g_calls;
// The parameter carries a small id in the pointer value itself; nothing is dereferenced.
void Record(void* param)
{
    g_calls.push_back(int(reinterpret_cast<std::intptr_t>(param)));
}
} // namespace

TEST_F(MemTest, OneBytePlacementFollowsHeaderAndGuardArithmetic)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so the rest still compiles but does not run when
    // X_DEBUG is undefined.
    GTEST_SKIP() << "development configurations only";
#endif
    std::uintptr_t T = Level0().curr;
    ASSERT_EQ(T % 16, 0u);
    const u32 H = XMEM_BLOCK_HEADER_SIZE;
    const u32 G = XMEM_GUARD_SIZE;
    // Padding goes before the front guard so that the block itself lands on 16: a 28-byte header
    // and an 8-byte guard make 36, which needs 12 more. The outer % 16 turns a full 16 into 0.
    const u32 pad = (16 - (H + G) % 16) % 16;
    const u32 total = (H + pad + G + 1 + G + 3) & ~3u;

    u8* p = static_cast<u8*>(Alloc(1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Addr(p), T + H + pad + G);
    EXPECT_EQ(Addr(p) % 16, 0u);
    EXPECT_EQ(Level0().curr, T + total);
    EXPECT_EQ(Level0().used, total);
    // Waste is everything beyond the header and the requested byte: padding, both guards and the
    // rounding to 4.
    EXPECT_EQ(Level0().wasted, total - H - 1);
    // Guard bands directly around the block; the header at the old top.
    EXPECT_EQ(p[-1], XMEM_GUARD_FRONT);
    EXPECT_EQ(p[-8], XMEM_GUARD_FRONT);
    EXPECT_EQ(p[1], XMEM_GUARD_BACK);
    EXPECT_EQ(p[8], XMEM_GUARD_BACK);
    EXPECT_EQ(Addr(Heap0().lastblk), T);
    EXPECT_EQ(Heap0().lastblk->addr, Addr(p));
    EXPECT_EQ(Heap0().lastblk->size, 1u);

    // The same arithmetic with the console's 28-byte header gives the
    // documented example: block at T + 48, top at T + 60, 31 bytes wasted.
    const u32 h28 = 28;
    const u32 pad28 = (16 - (h28 + G) % 16) % 16;
    EXPECT_EQ(h28 + pad28 + G, 48u);
    EXPECT_EQ((h28 + pad28 + G + 1 + G + 3) & ~3u, 60u);
}

TEST_F(MemTest, PopReturnsTopExactlyAndNextBlockIsZeroedAgain)
{
    Alloc(100);
    std::uintptr_t top = Level0().curr;
    u16 blocks = Level0().blk_ct;
    // The return value is the level that was current before the push, which is what xMemPopBase
    // takes to come back to it.
    s32 level = xMemPushBase();
    u8* first = static_cast<u8*>(Alloc(64));
    // Dirty the block so that zeros found after the pop prove the memory was cleared again.
    std::memset(first, 0xAB, 64);
    Alloc(1000);
    EXPECT_EQ(xMemPopBase(level), level);
    EXPECT_EQ(Level0().curr, top);
    EXPECT_EQ(Level0().blk_ct, blocks);

    xMemPushBase();
    u8* again = static_cast<u8*>(Alloc(64));
    EXPECT_EQ(again, first);
    for (int i = 0; i < 64; i++)
    {
        ASSERT_EQ(again[i], 0) << i;
    }
    EXPECT_EQ(xMemPopBase(-1), level);
}

TEST_F(MemTest, PopRunsCallbacksNewestLevelFirstButNotTheTargetLevel)
{
    g_calls.clear();
    auto freeable = [](int id) {
        // The extra XMEM_FREELINK_SIZE bytes leave room behind the 16 usable ones for the record
        // that ties the callback to its level.
        void* mem = Alloc(16 + XMEM_FREELINK_SIZE);
        xMemAllocFreeable(mem, 16, Record, reinterpret_cast<void*>(std::intptr_t(id)));
    };
    freeable(0); // level 0: the target, must not run
    s32 base = xMemPushBase();
    freeable(1);
    freeable(2);
    xMemPushBase();
    freeable(3);
    EXPECT_EQ(xMemPopBase(base), base);
    EXPECT_EQ(g_calls, (std::vector<int>{3, 2, 1}));
}

TEST_F(MemTest, PopMinusOneRightAfterPushReturnsThePushValue)
{
    s32 a = xMemPushBase();
    s32 b = xMemPushBase();
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(xMemPopBase(-1), b);
    EXPECT_EQ(xMemPopBase(-1), a);
    EXPECT_EQ(xMemGetBase(), a);
}

TEST_F(MemTest, FullHeapLeavesLevelUnchangedAndReturnsNull)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Alloc(64);
    xHeapState before = Level0();
    BeginCapture();
    // A request for the whole heap cannot fit beside the block above, and its failure must leave
    // no level field half updated.
    void* p = Alloc(Heap0().size);
    std::string out = EndCapture();
    EXPECT_EQ(p, nullptr);
    EXPECT_THAT(out, HasSubstr("ERROR allocating"));
    EXPECT_EQ(Level0().curr, before.curr);
    EXPECT_EQ(Level0().used, before.used);
    EXPECT_EQ(Level0().blk_ct, before.blk_ct);
}

TEST_F(MemTest, ZeroSizeReturnsMarkerWithoutAllocating)
{
    std::uintptr_t top = Level0().curr;
    EXPECT_EQ(Alloc(0), XMEM_ZERO_SIZE_PTR);
    EXPECT_EQ(Level0().curr, top);
}

TEST_F(MemTest, GrowAllocUpExtendsTheLastBlockAtItsEnd)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    u8* p = static_cast<u8*>(Alloc(10));
    std::uintptr_t top = Level0().curr;
    // The 6 bytes are appended as 8, so the 10-byte block becomes 18 and the back guard is
    // rewritten at p[18]. The returned pointer is where the old block ended.
    u8* more = static_cast<u8*>(xMemGrowAlloc(gActiveHeap, 6, eMemMgrTag_Debug));
    EXPECT_EQ(more, p + 10);
    EXPECT_EQ(Heap0().lastblk->size, 18u); // 6 rounded up to 8
    EXPECT_EQ(Level0().curr, top + 8);
    EXPECT_EQ(p[18], XMEM_GUARD_BACK);
    BeginCapture();
    xMemCheck();
    EXPECT_THAT(EndCapture(), Not(HasSubstr("ASSERTION")));
}

TEST_F(MemTest, GrowAllocDownMovesTheBlockStartDown)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // A down-growing heap over memory taken from heap 0.
    u8* region = static_cast<u8*>(Alloc(64 * 1024));
    std::uintptr_t top = Addr(region) + 64 * 1024;
    // Heap 1 starts at the address just past the region and may use 32 of its 64 KB, so what it
    // hands out stays inside memory that heap 0 owns.
    xMemInitHeap(&gxHeap[1], top, 32 * 1024, 0x892A);
    u8* p = static_cast<u8*>(xMemAlloc(1, 40, 0, eMemMgrTag_Debug, 0, "test", "down", __LINE__));
    ASSERT_NE(p, nullptr);
    EXPECT_LT(Addr(p), top);
    EXPECT_EQ(p[40], XMEM_GUARD_BACK);
    u8* more = static_cast<u8*>(xMemGrowAlloc(1, 16, eMemMgrTag_Debug));
    // The new bytes lie below the old start, so the block address moves to the returned pointer
    // and the front guard has to be written afresh beneath it.
    EXPECT_EQ(more, p - 16);
    EXPECT_EQ(gxHeap[1].lastblk->addr, Addr(more));
    EXPECT_EQ(more[-1], XMEM_GUARD_FRONT);
    BeginCapture();
    xMemCheckHeap(&gxHeap[1], 0);
    EXPECT_THAT(EndCapture(), Not(HasSubstr("ASSERTION")));
}

TEST_F(MemTest, PushAtLevelElevenAndPopOutsideRangeAreRefused)
{
    // Eleven pushes return 0 to 10 and leave level 11 current, the last of twelve.
    for (int i = 0; i < 11; i++)
    {
        EXPECT_EQ(xMemPushBase(), i);
    }
    ASSERT_EQ(Heap0().state_idx, 11);
    xMemBlock* last = Heap0().lastblk;
    u16 maxBlks = Heap0().max_blks;
    BeginCapture();
    EXPECT_EQ(xMemPushBase(), 11);
    std::string out = EndCapture();
    EXPECT_THAT(out, HasSubstr("xMemPushBase: ERROR: stack overflow (idx == 11)"));
    EXPECT_EQ(Heap0().state_idx, 11);
    EXPECT_EQ(Heap0().lastblk, last);
    EXPECT_EQ(Heap0().max_blks, maxBlks);

    struct Case
    {
        s32 depth;
        const char* text;
    };
    // A depth of zero or more names a level directly and must lie below the current one. A
    // negative depth is added to the current level, so -12 gives 11 - 12 = -1 and -100 gives -89.
    for (Case c : {Case{11, "idx == 11"}, Case{-12, "idx == -1"}, Case{12, "idx == 12"}, Case{-100, "idx == -89"}})
    {
        BeginCapture();
        EXPECT_EQ(xMemPopBase(c.depth), 11) << c.depth;
        EXPECT_THAT(EndCapture(), HasSubstr(c.text));
        EXPECT_EQ(Heap0().state_idx, 11);
    }
    EXPECT_EQ(xMemPopBase(0), 0);
}

TEST_F(MemTest, InvalidHeapIdIsRefused)
{
    BeginCapture();
    EXPECT_EQ(xMemAlloc(2, 16, 0, 0, 0, "t", "f", 1), nullptr);
    EXPECT_EQ(xMemPushBase(7), -1);
    EndCapture();
}

TEST_F(MemTest, GuardBandOverwriteIsFoundByTheHeapWalk)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    u8* p = static_cast<u8*>(Alloc(24));
    Alloc(8);
    p[24] = 0; // first byte of the back guard
    p[-3] = 0; // a byte of the front guard
    BeginCapture();
    xMemCheckHeap(&Heap0(), 0);
    std::string out = EndCapture();
    EXPECT_THAT(out, HasSubstr("guard band overwrite detected"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n') > 0, true);
    // Exactly the two damaged bytes are reported.
    size_t first = out.find("guard band overwrite");
    size_t second = out.find("guard band overwrite", first + 1);
    EXPECT_NE(second, std::string::npos);
    EXPECT_EQ(out.find("guard band overwrite", second + 1), std::string::npos);
}

TEST_F(MemTest, EngineBlockReachingTheGeneralHeapIsRefused)
{
    Alloc(32);
    std::uintptr_t top = Level0().curr;
    void* rw = iMemMgrMalloc(4096, 0);
    ASSERT_NE(rw, nullptr);
    std::memset(rw, 0x5A, 4096);
    // The general heap hands out memory from the top down, so its lowest used address is the limit
    // that engine blocks may not pass.
    std::uintptr_t floor = memoryManager->GetHeapLowestUsed();
    ASSERT_GT(floor, top);
    BeginCapture();
    void* p = Alloc(u32(floor - top)); // header and guards push it past the floor
    EndCapture();
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Level0().curr, top);
    // The general heap is intact: its node below the block still works.
    void* rw2 = iMemMgrMalloc(4096, 0);
    EXPECT_NE(rw2, nullptr);
    EXPECT_EQ(static_cast<u8*>(rw)[0], 0x5A);
    iMemMgrFree(rw2);
    iMemMgrFree(rw);
    EXPECT_EQ(memoryManager->heap.GetFreeElements(), 1u);
    // A block that fits below the floor is still served.
    EXPECT_NE(Alloc(1024), nullptr);
}

TEST_F(MemTest, GeneralHeapBlockReachingTheEngineHeapIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::uintptr_t floor = memoryManager->GetHeapLowestUsed();
    std::uintptr_t top = Level0().curr;
    // Leave about 8 KB between the engine top and the general heap.
    u8* big = static_cast<u8*>(Alloc(u32(floor - top - 8192 - 64)));
    ASSERT_NE(big, nullptr);
    u32 bigSize = Heap0().lastblk->size;
    BeginCapture();
    void* rw = iMemMgrMalloc(16 * 1024, 0);
    std::string out = EndCapture();
    EXPECT_EQ(rw, nullptr);
    EXPECT_THAT(out, HasSubstr("### Over by"));
    // Nothing was written into the engine block or its guards.
    EXPECT_EQ(big[bigSize], XMEM_GUARD_BACK);
    EXPECT_EQ(big[bigSize + 7], XMEM_GUARD_BACK);
    BeginCapture();
    xMemCheck();
    EXPECT_THAT(EndCapture(), Not(HasSubstr("guard band")));
    EXPECT_EQ(memoryManager->heap.GetAllocatedElements(), 0u);
    EXPECT_NE(iMemMgrMalloc(4096, 0), nullptr);
}

TEST_F(MemTest, TagTalliesFollowTheLevels)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    u32 before = xMemMgrGetTotalMemUsageByTag(eMemMgrTag_Particle);
    s32 level = xMemPushBase();
    Alloc(100, eMemMgrTag_Particle);
    // The tally includes overhead beyond the 100 requested bytes, hence the strict comparison.
    EXPECT_GT(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_Particle), before + 100);
    xMemPopBase(level);
    EXPECT_EQ(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_Particle), before);
}

// Placement by mask agrees with placement by division for random cursors,
// sizes and power-of-two alignments, with and without headers and guard
// bands, growing up and down.
TEST(MemPlacement, MaskedPlacementMatchesDivision)
{
    std::mt19937 rng(27);
    for (int i = 0; i < 20000; i++)
    {
        const std::uintptr_t curr = 0x80000000u + (std::uintptr_t(rng() % 0x1000000u) & ~std::uintptr_t(3));
        const u32 size = (i % 4 == 0) ? rng() % 0x100000u + 1 : rng() % 300 + 1;
        // Alignments run from 1 to 4096. The low three bits of i switch header, guard and
        // direction independently, so all eight combinations occur.
        const std::uintptr_t align = std::uintptr_t(1) << (rng() % 13);
        const std::uintptr_t header = (i & 1) ? XMEM_BLOCK_HEADER_SIZE : 0;
        const std::uintptr_t guard = (i & 2) ? XMEM_GUARD_SIZE : 0;
        const bool down = (i & 4) != 0;
        xMemBlkInfo fast{}, plain{};
        const u32 tf = xMemPlaceBlock(curr, header, guard, size, align, down, &fast);
        const u32 tp = xMemPlaceBlockPlain(curr, header, guard, size, align, down, &plain);
        ASSERT_EQ(tp, tf) << i;
        ASSERT_EQ(plain.block, fast.block) << i;
        ASSERT_EQ(plain.block % align, 0u) << i;
        ASSERT_EQ(plain.header, fast.header) << i;
        ASSERT_EQ(plain.pre, fast.pre) << i;
        ASSERT_EQ(plain.post, fast.post) << i;
        ASSERT_EQ(plain.curr, fast.curr) << i;
        ASSERT_EQ(plain.waste, fast.waste) << i;
    }
}

// Blocks of every small size are zero-filled exactly: nothing before or
// after the block is touched.
TEST(MemPlacement, SmallBlockZeroFillStaysInsideTheBlock)
{
    // Sizes up to 80 start at offset 8 of a 96-byte buffer, so at least 8 marked bytes remain on
    // each side to catch a stray write.
    for (u32 size = 0; size <= 80; size++)
    {
        u8 buf[96];
        std::memset(buf, 0xAB, sizeof(buf));
        xMemZeroBlock(buf + 8, size);
        for (u32 k = 0; k < sizeof(buf); k++)
        {
            ASSERT_EQ((k >= 8 && k < 8 + size) ? 0 : 0xAB, buf[k]) << "size " << size << " byte " << k;
        }
    }
}

#ifdef X_DEBUG
namespace
{
u32 g_debugHeld = 0;
void NoPadUpdate()
{
}
u32 NothingPressed(int)
{
    return 0;
}
// Answers for the debug pad alone, so a screen that read another pad would see no buttons and not
// scroll.
u32 DebugPadHeldOnly(int pad)
{
    return pad == XDEBUG_PAD_DEBUG ? g_debugHeld : 0;
}
} // namespace

// The memory usage screen scrolls with the debug pad's D-pad: held down,
// each frame's page starts a line further on; let go, it stays.
TEST_F(MemTest, TheUsageScreenScrollsWithTheDebugPad)
{
    DebugTextStartup();
    xDebugInit();
    const int display = xprintf_display;
    xprintf_display = 1;
    // Draws one frame and copies its text before the buffer is reset. The draw also reads the pad,
    // so each call can move the scroll position for the next one.
    const auto page = [] {
        xSBReset(&screenSB);
        xMemMgrUsageTrackerCB();
        const std::string text = screenSB.buf;
        xSBReset(&screenSB);
        return text;
    };
    xDebugSetPadSource(NoPadUpdate, NothingPressed, DebugPadHeldOnly);
    g_debugHeld = 0;
    const std::string still1 = page();
    const std::string still2 = page();
    ASSERT_NE(still1.find("*MEMORY USAGE*"), std::string::npos);
    EXPECT_EQ(still1, still2);
    // A frame shows its page, then reads the pad.
    g_debugHeld = 0x40; // down two lines
    page();
    EXPECT_NE(page(), still2);
    g_debugHeld = 0x10; // up two lines, back to the top
    page();
    page();
    EXPECT_EQ(page(), still2);
    EXPECT_EQ(xDebugPadHeld(XDEBUG_PAD_DEBUG), 0x10u);
    // The pad source and display flag are global, so both are put back; otherwise they would carry
    // over into later tests.
    xDebugSetPadSource(nullptr, nullptr, nullptr);
    EXPECT_EQ(xDebugPadHeld(XDEBUG_PAD_DEBUG), 0u);
    xprintf_display = display;
    DebugTextShutdown();
}
#endif
