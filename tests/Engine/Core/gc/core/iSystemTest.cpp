// Console start-up services: the ARAM block allocator, the clock's texts,
// malloc, the texture-read callback's check, the fail-safe 3-D kit start.

#include "HostSettings.h"
#include "OSHeap.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "RwEngine.h"
#include "RwRaster.h"
#include "RwResources.h"
#include "RwTexture.h"
#include "iMalloc.h"
#include "iMemMgr.h"
#include "iSystem.h"
#include "xMemMgr.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Exercises the start-up services one at a time, each test beginning from a reset console because
// the allocator's records, the clock, the heap and the frame size are global. The ARAM tests note
// the first record's address and size straight after iSystemARAMInit, then follow how allocating
// and freeing move the borders between records. The clock test sleeps to known moments, each
// counted from the one before, so its steps cannot be reordered. The engine tests build an arena
// and a heap first, and their teardown takes the 3-D kit down from whatever state the test left it
// in.
struct AramTest : ::testing::Test
{
    u32 base = 0;
    u32 node = 0;
    void SetUp() override
    {
        PlatformTest_OSReset();
        iSystemARAMInit();
        base = pARAMBaseAddressBink;
        node = gAramMgr.nodes[0].uAllocByteCount;
    }
};
} // namespace

TEST_F(AramTest, SplitGivesTheSoundAreaAndThirtyTwoEqualRecords)
{
    EXPECT_EQ(iSystemARAMBasePtrForFMOD(), 0x4000u);
    EXPECT_EQ(iSystemARAMSizeForFMOD(), 13631488u);
    EXPECT_EQ(base, 0x4000u + 13631488u);
    // 32 records of 97792 bytes are 3129344 bytes; added to the base, 13647872, they end at
    // exactly 16 MB, so no space is left over.
    EXPECT_EQ(node, 97792u);
    for (int i = 0; i < ARAM_NODE_COUNT; i++)
    {
        EXPECT_EQ(gAramMgr.nodes[i].pAramAddress, base + u32(i) * node);
        EXPECT_EQ(gAramMgr.nodes[i].uFlags, 0u);
    }
}

TEST_F(AramTest, OneByteTakesThirtyTwoAndALargerRequestMergesFollowingRecords)
{
    u32 a = iSystemARAMAlloc(1);
    EXPECT_EQ(a, base);
    EXPECT_EQ(gAramMgr.nodes[0].uAllocByteCount, 32u);
    // The rest of record 0 went to record 1, which keeps its end.
    EXPECT_EQ(gAramMgr.nodes[1].pAramAddress, base + 32);
    // Record 1 grows downwards: 97792 - 32 bytes from record 0 plus its own 97792 make 195552.
    EXPECT_EQ(gAramMgr.nodes[1].uAllocByteCount, 2 * node - 32);

    iSystemARAMFree(a);
    // 97793 bytes round up to 97824, more than one record's original size, so the block has to
    // reach into the space that record 1 covers.
    u32 big = iSystemARAMAlloc(node + 1);
    EXPECT_EQ(big, base);
    EXPECT_EQ(gAramMgr.nodes[0].uAllocByteCount, node + 32);
    EXPECT_EQ(gAramMgr.nodes[1].pAramAddress, base + node + 32);
    EXPECT_EQ(gAramMgr.nodes[1].pAramAddress + gAramMgr.nodes[1].uAllocByteCount, base + 2 * node);
    EXPECT_EQ(iSystemARAMAlloc(32), base + node + 32);
}

TEST_F(AramTest, RestOfARecordBeforeABusyOneIsLost)
{
    u32 blocks[6];
    for (u32& b : blocks)
    {
        // Each block fills its record exactly, so nothing is trimmed and no border moves yet.
        b = iSystemARAMAlloc(node);
    }
    EXPECT_EQ(blocks[5], base + 5 * node);
    iSystemARAMFree(blocks[4]);
    // 100 rounds up to 128. Record 5 is busy and cannot take the other 97664 bytes, so record 4
    // simply shrinks.
    EXPECT_EQ(iSystemARAMAlloc(100), base + 4 * node);
    EXPECT_EQ(gAramMgr.nodes[4].uAllocByteCount, 128u);
    iSystemARAMFree(blocks[4]);
    iSystemARAMFree(blocks[5]);
    // Merging 4 and 5 covers 128 + node from record 4's start; the space
    // between that and record 6 belongs to no record any more.
    EXPECT_EQ(iSystemARAMAlloc(node + 128), base + 4 * node);
    EXPECT_EQ(gAramMgr.nodes[4].uAllocByteCount, node + 128);
    EXPECT_EQ(gAramMgr.nodes[5].pAramAddress, base + 5 * node + 128);
    // The request used up both records exactly, so record 5 stays in the table with no bytes. The
    // lost 97664 bytes now lie between its address and record 6.
    EXPECT_EQ(gAramMgr.nodes[5].uAllocByteCount, 0u);
    EXPECT_EQ(gAramMgr.nodes[6].pAramAddress, base + 6 * node);
}

TEST_F(AramTest, ExhaustionAndBadFreeReport)
{
    PlatformTest_OSReportCaptureBegin();
    // This address is inside record 0 but is not its start, and a block can be freed only by its
    // start address.
    iSystemARAMFree(base + 4);
    iSystemARAMFree(gAramMgr.nodes[31].pAramAddress); // record 31 never holds a block
    std::string out = PlatformTest_OSReportCaptureEnd();
    size_t first = out.find("Bad Ptr to aramfree\n");
    ASSERT_NE(first, std::string::npos);
    // The search resumes one character past the first match, so only a second message can satisfy
    // it.
    EXPECT_NE(out.find("Bad Ptr to aramfree\n", first + 1), std::string::npos);
    PlatformTest_OSReportCaptureBegin();
    // Failure is reported as address 0, which cannot be mistaken for a block because the records
    // start far above it.
    EXPECT_EQ(iSystemARAMAlloc(ARAM_TOTAL_BYTES), 0u);
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), "arammalloc failed malloc!!!\n");
}

TEST(SystemClockTest, DateAndTimeTexts)
{
    PlatformTest_OSReset();
    // The clock starts at 2000-01-01 00:00:00, a Saturday; sleeping lets
    // the fixed-step clock jump to the alarm.
    iSystemSleep(5000, 0x54455354);
    char text[64];
    // The returned length counts the terminating zero: 13 characters give 14. Hour 0 is written as
    // 12.
    EXPECT_EQ(iGetCurrFormattedTime(text), (s32)std::strlen("12:00:05 A.M.") + 1);
    EXPECT_STREQ(text, "12:00:05 A.M.");
    EXPECT_EQ(iGetCurrFormattedDate(text), (s32)std::strlen("Saturday January 1, 2000") + 1);
    EXPECT_STREQ(text, "Saturday January 1, 2000");

    // The 5 s already slept are taken off, so the clock lands on 12:30:00 exactly; noon is hour 12
    // and P.M.
    iSystemSleep((12 * 3600 + 30 * 60 - 5) * 1000, 0x54455354);
    iGetCurrFormattedTime(text);
    EXPECT_STREQ(text, "12:30:00 P.M.");
    EXPECT_EQ(iGetHour(), 12);
    EXPECT_EQ(iGetMinute(), 30);
    EXPECT_EQ(iGetDay(), 1);
    EXPECT_EQ(iGetMonth(), 1);

    // On to 2000-02-01 09:29:59, a Tuesday: a morning hour without a
    // leading zero.
    iSystemSleep(16 * 86400 * 1000, 0x54455354);
    // The two sleeps add up to 31 days less 3 hours and 1 second. In one call the 31 days alone
    // would be 2678400000 ms, more than a signed 32-bit integer holds.
    iSystemSleep((15 * 86400 - 3 * 3600 - 1) * 1000, 0x54455354);
    iGetCurrFormattedDate(text);
    EXPECT_STREQ(text, "Tuesday February 1, 2000");
    iGetCurrFormattedTime(text);
    EXPECT_STREQ(text, "9:29:59 A.M.");
    EXPECT_EQ(iGetMonth(), 2);
    EXPECT_EQ(iGetDay(), 1);
}

TEST(SystemMallocTest, ZeroBytesIsNullWithoutTouchingTheHeap)
{
    PlatformTest_OSReset();
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    // OSCheckHeap returns the free bytes, so comparing readings shows whether a call took anything
    // from the heap.
    long before = OSCheckHeap(the_heap);
    EXPECT_EQ(crt::malloc(0), nullptr);
    EXPECT_EQ(OSCheckHeap(the_heap), before);
    void* p = crt::malloc(100);
    EXPECT_NE(p, nullptr);
    // Only a drop is checked, not its size, since the heap adds its own header and rounding to the
    // 100 bytes.
    EXPECT_LT(OSCheckHeap(the_heap), before);
    crt::free(p);
    crt::free(nullptr);
    // The same count as at the start shows that the block came back whole and that freeing null
    // changed nothing.
    EXPECT_EQ(OSCheckHeap(the_heap), before);
    xMemExit();
}

namespace
{
struct EngineTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_OSReset();
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        FB_XRES = 640;
        FB_YRES = 480;
    }
    void TearDown() override
    {
        // Each step takes the engine down one state, from started to opened to inited. They are
        // separate ifs so that a started engine passes through all three, while one stopped
        // earlier joins at its own state. The heap goes last, after the engine that was set up on
        // it.
        if (RwEngineGetState() == rwENGINESTATESTARTED)
        {
            RwEngineStop();
        }
        if (RwEngineGetState() == rwENGINESTATEOPENED)
        {
            RwEngineClose();
        }
        if (RwEngineGetState() == rwENGINESTATEINITED)
        {
            RwEngineTerm();
        }
        xMemExit();
    }
};
} // namespace

TEST_F(EngineTest, TextureReadTakesOnlyCompressedLowDepthTextures)
{
    ASSERT_EQ(iRenderWareInit1(), 0);
    // Nothing is found while no package is open.
    EXPECT_EQ(TextureRead("rock", "rockmask"), nullptr);

    RwTexture* palette = RwTextureCreate(rwRasterCreateNative(8, 8, 8 /* C4 */, 1, false));
    RwTexture* compressed = RwTextureCreate(rwRasterCreateNative(8, 8, 14, 1, false));
    RwTexture* rgba = RwTextureCreate(rwRasterCreateNative(8, 8, 6, 1, true));
    ASSERT_TRUE(palette && compressed && rgba);
    // The compressed texture is as shallow as a palette one may be, so its acceptance below must
    // come from its format and not from its depth.
    ASSERT_LT(RwRasterGetDepth(RwTextureGetRaster(compressed)), 8);

    // A refused texture is not destroyed; it still belongs to the caller, which frees it at the
    // end.
    EXPECT_EQ(isystem_internal::AcceptTexture(palette, "a", "b"), nullptr);
    EXPECT_EQ(isystem_internal::AcceptTexture(compressed, "rock", "rockmask"), compressed);
    EXPECT_STREQ(RwTextureGetName(compressed), "rock");
    EXPECT_STREQ(RwTextureGetMaskName(compressed), "rockmask");
    // A null mask name is allowed, and the texture still gets its own name.
    EXPECT_EQ(isystem_internal::AcceptTexture(rgba, "wall", nullptr), rgba);
    EXPECT_STREQ(RwTextureGetName(rgba), "wall");
    RwTextureDestroy(palette);
    RwTextureDestroy(compressed);
    RwTextureDestroy(rgba);
}

TEST_F(EngineTest, FailSafeStartUsesTheTvFormatAndGivesTheFrameSizeBack)
{
    struct Case
    {
        HostVideo video;
        const char* found;
        u32 height;
    } cases[] = {
        {HostVideo::Ntsc, "Found NTSC Video Mode!\n", 480},
        {HostVideo::Pal, "Found PAL Video Mode!\n", 528},
        {HostVideo::Eurgb60, "Found EURGB60 Video Mode! Treating as PAL\n", 528},
        {HostVideo::Mpal, "Found M-PAL Video Mode! Treating as NTSC\n", 480},
    };
    for (const Case& c : cases)
    {
        HostSettings settings;
        settings.video = c.video;
        // The TV format has to be in place before the fail-safe start, which picks the frame
        // height and the message from it.
        PlatformTest_HostStart(settings);
        PlatformTest_OSReportCaptureBegin();
        iSystemInitRWFailSafe();
        std::string out = PlatformTest_OSReportCaptureEnd();
        EXPECT_NE(out.find(c.found), std::string::npos) << "[" << out << "]";
        EXPECT_NE(out.find("========= Done. =========\n"), std::string::npos);
        EXPECT_EQ(FB_XRES, 512u);
        EXPECT_EQ(FB_YRES, c.height);
        ASSERT_NE(RwGameCubeCurrentRenderMode, nullptr);
        EXPECT_EQ(RwEngineGetState(), rwENGINESTATESTARTED);

        // Each pass must shut down fully, since the next one starts the engine again on the same
        // heap.
        iSystemExitRWFailSafe();
        EXPECT_EQ(RwGameCubeCurrentRenderMode, nullptr);
        // The game's own frame size is back for its screen-space drawing.
        EXPECT_EQ(FB_XRES, 640u);
        EXPECT_EQ(FB_YRES, 480u);
    }
}

TEST_F(EngineTest, EmptyingTheResourceArenaTakesItWhole)
{
    ASSERT_EQ(iRenderWareInit1(), 0);
    // Success is 1 here, whereas iRenderWareInit1 reports it as 0.
    EXPECT_EQ(iRwResourcesEmptyArena(), 1);
    EXPECT_EQ(RwResourcesGetArenaUsage(), 0u);
}
