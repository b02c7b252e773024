// The folder disc and the drive model.

#include "DVD.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
struct DiscTest : ::testing::Test
{
    fs::path root;
    fs::path outside;

    void SetUp() override
    {
        char t1[] = "/tmp/dvdtest.XXXXXX";
        char t2[] = "/tmp/dvdout.XXXXXX";
        root = mkdtemp(t1);
        outside = mkdtemp(t2);
        Write(root / "FILE.BIN", "0123456789ABCDEFGHIJ");
        Write(root / "AB" / "AB01.mgd", "abcd");
        Write(outside / "secret.txt", "secret");
        fs::create_symlink(outside / "secret.txt", root / "LINK.TXT");
        PlatformTest_OSReset(true);
        PlatformTest_OSReportCaptureBegin();
        PlatformTest_DVDMount(root.string());
        mountLog = PlatformTest_OSReportCaptureEnd();
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::remove_all(outside, ec);
    }
    static void Write(const fs::path& p, const std::string& text)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string mountLog;
};

s32 g_result;
int g_calls;
void Done(s32 result, DVDFileInfo*)
{
    g_result = result;
    g_calls++;
}

TEST_F(DiscTest, NamesMatchWithoutCaseAndCannotLeaveTheRoot)
{
    EXPECT_GE(DVDConvertPathToEntrynum("file.bin"), 0);
    EXPECT_EQ(DVDConvertPathToEntrynum("/AB/ab01.MGD"), DVDConvertPathToEntrynum("AB/AB01.mgd"));
    PlatformTest_OSReportCaptureBegin();
    EXPECT_EQ(DVDConvertPathToEntrynum("NOPE.BIN"), -1);
    EXPECT_EQ(PlatformTest_OSReportCaptureEnd(), ""); // absence is quiet
    EXPECT_EQ(DVDConvertPathToEntrynum("../dvdout/secret.txt"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("AB/../FILE.BIN"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum((outside / "secret.txt").c_str()), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("LINK.TXT"), -1); // a link out of the root is left out
    EXPECT_NE(mountLog.find("LINK.TXT"), std::string::npos);
}

TEST_F(DiscTest, AsyncReadCompletesLaterAndNeverPastTheFileOrLength)
{
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("FILE.BIN", &fi));
    EXPECT_EQ(fi.length, 20u);
    EXPECT_EQ(fi.startAddr % 0x8000, 0u);
    alignas(32) static char buf[64];
    std::memset(buf, '#', sizeof(buf));
    g_calls = 0;
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 32, 8, Done, 2));
    EXPECT_EQ(g_calls, 0); // never inside the call
    EXPECT_EQ(fi.cb.state, DVD_STATE_BUSY);
    // Polling the busy block with nothing else to run moves the clock on to
    // the transfer's end.
    for (int i = 0; i < 1000 && g_calls == 0; i++)
    {
        DVDGetCommandBlockStatus(&fi.cb);
    }
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_result, 12); // the bytes left in the file
    EXPECT_EQ(std::string(buf, 12), "89ABCDEFGHIJ");
    EXPECT_EQ(buf[12], '#');
    EXPECT_EQ(DVDGetCommandBlockStatus(&fi.cb), DVD_STATE_END);
    EXPECT_GT(PlatformTest_OSNow(), 0); // the transfer took modelled time
    EXPECT_TRUE(DVDClose(&fi));
}

// In fixed step a frame's few looks at the drive are no wait: the clock
// stays where it is and a timed event ahead (the next retrace) is not
// reached early. A loop that waits by looking (for a card, say) is a wait:
// it reaches the event. A busy drive's poll moves the clock on to its
// transfer.
TEST_F(DiscTest, InFixedStepAFramesLooksAtTheDriveLeaveTheClockAlone)
{
    static int fired = 0;
    fired = 0;
    const OSTime at = PlatformTest_OSNow() + OSMillisecondsToTicks(16);
    PlatformTest_OSInjectInterrupt(
        at, [](void*) { fired++; }, nullptr);
    const OSTime before = PlatformTest_OSNow();
    for (int i = 0; i < 8; i++)
    {
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    }
    EXPECT_EQ(PlatformTest_OSNow(), before);
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 1000 && fired == 0; i++)
    {
        DVDGetDriveStatus();
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(PlatformTest_OSNow(), at);

    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("FILE.BIN", &fi));
    alignas(32) static char buf[32];
    g_calls = 0;
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 32, 0, Done, 2));
    for (int i = 0; i < 1000 && g_calls == 0; i++)
    {
        DVDGetCommandBlockStatus(&fi.cb);
    }
    EXPECT_EQ(g_calls, 1);
    EXPECT_GT(PlatformTest_OSNow(), at);
    EXPECT_TRUE(DVDClose(&fi));
}

// On the real clock a loop that polls the drive and looks at something
// else between its polls (as the sound banks' load does) is a wait: its
// polls sleep towards the transfer's end, so the read lands within the
// loop's bound of polls instead of the loop running out in microseconds.
TEST_F(DiscTest, OnTheRealClockALoopPollingTheDriveWaitsForTheRead)
{
    PlatformTest_OSReset(false);
    PlatformTest_DVDMount(root.string());
    PlatformTest_DVDSetTiming(OSMillisecondsToTicks(5), 3u << 20);
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("FILE.BIN", &fi));
    alignas(32) static char buf[32];
    g_calls = 0;
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 32, 0, Done, 2));
    int polls = 0;
    while (g_calls == 0 && polls < 600)
    {
        DVDGetDriveStatus();
        DVDCheckDisk(); // a scheduling point between the polls
        polls++;
    }
    EXPECT_EQ(g_calls, 1) << "the read had not landed after " << polls << " polls";
    EXPECT_EQ(g_result, 20);
    EXPECT_TRUE(DVDClose(&fi));
    PlatformTest_DVDSetTiming(OSMicrosecondsToTicks(100), 3u << 20);
    PlatformTest_OSReset(true);
}

TEST_F(DiscTest, RuleBreachesAreLoggedNotFixed)
{
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("FILE.BIN", &fi));
    alignas(32) static char buf[64];
    g_calls = 0;
    DVDReadAsyncPrio(&fi, buf + 1, 6, 0, Done, 2);
    while (g_calls == 0)
    {
        DVDGetDriveStatus();
    }
    EXPECT_EQ(g_result, 6);
    EXPECT_EQ(PlatformTest_DVDViolations().size(), 2u);
}

TEST_F(DiscTest, DriveStatesStallAndResumeTransfersFatalFailsCancelGivesMinusThree)
{
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("FILE.BIN", &fi));
    alignas(32) static char buf[32];
    g_calls = 0;
    PlatformTest_DVDSetDriveState(DVD_STATE_COVER_OPEN);
    DVDReadAsyncPrio(&fi, buf, 20, 0, Done, 2);
    for (int i = 0; i < 200; i++)
    {
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    }
    EXPECT_EQ(g_calls, 0); // stalled
    EXPECT_FALSE(DVDCheckDisk());
    PlatformTest_DVDCloseCover();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    for (int i = 0; i < 100000 && g_calls == 0; i++)
    {
        DVDGetDriveStatus();
    }
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_result, 20);
    EXPECT_TRUE(DVDCheckDisk());
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);

    g_calls = 0;
    DVDReadAsyncPrio(&fi, buf, 20, 0, Done, 2);
    DVDCancelAllAsync(nullptr);
    for (int i = 0; i < 10 && g_calls == 0; i++)
    {
        DVDGetDriveStatus();
    }
    EXPECT_EQ(g_result, DVD_RESULT_CANCELED);

    g_calls = 0;
    DVDReadAsyncPrio(&fi, buf, 20, 0, Done, 2);
    PlatformTest_DVDSetDriveState(DVD_STATE_FATAL_ERROR);
    for (int i = 0; i < 10 && g_calls == 0; i++)
    {
        DVDGetDriveStatus();
    }
    EXPECT_EQ(g_result, DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_FATAL_ERROR);
}

TEST_F(DiscTest, CoverOpensAtTheNthTransferAndShortTransfersAreInjected)
{
    DVDFileInfo fi;
    ASSERT_TRUE(DVDOpen("FILE.BIN", &fi));
    alignas(32) static char buf[32];
    PlatformTest_DVDFault f;
    f.path = "file.bin";
    f.shortBy = 8;
    PlatformTest_DVDAddFault(f);
    PlatformTest_DVDCoverOpenAtTransfer(2);
    g_calls = 0;
    DVDReadAsyncPrio(&fi, buf, 20, 0, Done, 2);
    while (g_calls == 0)
    {
        DVDGetDriveStatus();
    }
    EXPECT_EQ(g_result, 12);
    DVDReadAsyncPrio(&fi, buf, 20, 0, Done, 2);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
}

TEST(DiscCaseTest, NamesDifferingOnlyByCaseAreRefused)
{
    char t[] = "/tmp/dvdcase.XXXXXX";
    fs::path root = mkdtemp(t);
    std::ofstream(root / "A.BIN") << "x";
    std::ofstream(root / "a.bin") << "y";
    std::ofstream(root / "B.BIN") << "z";
    PlatformTest_OSReset(true);
    PlatformTest_OSReportCaptureBegin();
    PlatformTest_DVDMount(root.string());
    std::string log = PlatformTest_OSReportCaptureEnd();
    EXPECT_NE(log.find("letter case"), std::string::npos);
    EXPECT_EQ(DVDConvertPathToEntrynum("A.BIN"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("B.BIN"), 0);
    fs::remove_all(root);
}
} // namespace
