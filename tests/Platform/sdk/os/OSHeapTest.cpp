/*
 * Checks the arena heap through its public calls, from allocation and merging to refused frees and
 * damage detection. The fixture builds a new arena and a 64 KiB heap for each test and keeps the
 * free byte count of the untouched heap. Tests then take and release blocks and compare
 * OSCheckHeap with that baseline, so a leaked or badly merged block shows up as a difference.
 */
#include "OSArena.h"
#include "OSHeap.h"

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

using ::testing::HasSubstr;

namespace
{
class OSHeapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(1) << 20);
        lo = static_cast<char*>(OSGetArenaLo());
        // The table has room for one heap only; the failing second OSCreateHeap in
        // CurrentHeapServesOSAlloc depends on this limit.
        OSInitAlloc(lo, lo + 65536, 1);
        heap = OSCreateHeap(lo, lo + 65536);
        ASSERT_GE(heap, 0);
        empty = OSCheckHeap(heap);
    }

    char* lo = nullptr;
    OSHeapHandle heap = -1;
    long empty = 0;
};

void Collect(void* addr, std::uint32_t size, void* user)
{
    static_cast<std::vector<std::pair<void*, std::uint32_t>>*>(user)->push_back({addr, size});
}
} // namespace

TEST_F(OSHeapTest, ArenaIsOneBlockOfTheSetSize)
{
    EXPECT_EQ(static_cast<char*>(OSGetArenaHi()) - lo, 1 << 20);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lo) % 32, 0u);
}

TEST_F(OSHeapTest, AllocFreeAndMergeBackToOneRegion)
{
    // The untouched heap loses just one 32-byte header: 65536 - 32 = 65504 bytes are free.
    EXPECT_EQ(empty, 65536 - 32);
    void* a = OSAllocFromHeap(heap, 100);
    void* b = OSAllocFromHeap(heap, 1);
    void* c = OSAllocFromHeap(heap, 4000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 32, 0u);
    std::memset(a, 1, 100);
    std::memset(c, 3, 4000);
    EXPECT_LT(OSCheckHeap(heap), empty);

    std::vector<std::pair<void*, std::uint32_t>> live;
    OSWalkHeap(heap, Collect, &live);
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0].first, a);
    EXPECT_GE(live[0].second, 100u);
    EXPECT_EQ(live[2].first, c);

    // The middle block goes first, while both neighbours are live, so the later frees have to join
    // regions on either side.
    OSFreeToHeap(heap, b);
    OSFreeToHeap(heap, a);
    OSFreeToHeap(heap, c);
    EXPECT_EQ(OSCheckHeap(heap), empty);
    live.clear();
    OSWalkHeap(heap, Collect, &live);
    EXPECT_TRUE(live.empty());
}

TEST_F(OSHeapTest, FailuresReturnNullAndBadFreesAreRefused)
{
    EXPECT_EQ(OSAllocFromHeap(heap, 0), nullptr);
    // The full range can't fit, since only 65504 bytes are free.
    EXPECT_EQ(OSAllocFromHeap(heap, 65536), nullptr);
    PlatformTest_OSReportCaptureBegin();
    EXPECT_EQ(OSAllocFromHeap(5, 16), nullptr);
    void* a = OSAllocFromHeap(heap, 64);
    OSFreeToHeap(heap, a);
    OSFreeToHeap(heap, a);                         // second free
    OSFreeToHeap(heap, static_cast<char*>(a) + 8); // not a block start
    std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_THAT(out, HasSubstr("invalid heap handle 5"));
    EXPECT_THAT(out, HasSubstr("is not a live block"));
    EXPECT_THAT(out, HasSubstr("is not a block"));
    EXPECT_EQ(OSCheckHeap(heap), empty);
}

TEST_F(OSHeapTest, DamagedCellIsFoundByTheCheck)
{
    char* a = static_cast<char*>(OSAllocFromHeap(heap, 64));
    OSAllocFromHeap(heap, 64);
    // 64 is already a multiple of 32, so the next header starts at a + 64; 40 bytes cover it and 8
    // bytes beyond.
    std::memset(a + 64, 0xEE, 40); // runs over the next cell's header
    PlatformTest_OSReportCaptureBegin();
    EXPECT_EQ(OSCheckHeap(heap), -1);
    std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_THAT(out, HasSubstr("damaged"));
}

TEST_F(OSHeapTest, CurrentHeapServesOSAlloc)
{
    OSSetCurrentHeap(heap);
    void* p = OSAlloc(32);
    EXPECT_NE(p, nullptr);
    OSFree(p);
    EXPECT_EQ(OSCheckHeap(heap), empty);
    EXPECT_EQ(OSCreateHeap(lo, lo + 100), -1); // table of one heap is full
}
