// File layer: disc reads through the queue, host files, paths.

#include "DVD.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "iFile.h"
#include "xFile.h"
#include "xTRC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Owns a uniquely named folder for the life of one test and deletes it with all its contents on
// destruction.
struct TempDir
{
    fs::path path;
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/ifiletest.XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir()
    {
        // With an error code argument, remove_all reports a file system failure there instead of
        // throwing, which matters because a destructor must not let an exception out.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Byte i holds i * 7 + 3 modulo 256. As 7 is odd, no value repeats within 256 bytes, so data
// displaced by less than that shows up in a comparison.
void WriteFile(const fs::path& p, u32 size)
{
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    for (u32 i = 0; i < size; i++)
    {
        f.put((char)(i * 7 + 3));
    }
}

// Must stay the same formula as in WriteFile. For example Expected(48) is 339 modulo 256, which is
// 83.
u8 Expected(u32 i)
{
    return (u8)(i * 7 + 3);
}

// Gives each test its own disc and host folders. The folders are members, so they exist before
// SetUp runs and outlast the test body.
struct FileLayerTest : ::testing::Test
{
    TempDir disc;
    TempDir host;

    void SetUp() override
    {
        // The files have to exist before the mount below. Their sizes pick the transfer paths:
        // 100000 needs several transfers, while 33 and 37 leave a tail after the first 32 bytes.
        WriteFile(disc.path / "BIG.BIN", 100000);
        WriteFile(disc.path / "HUNDRED.BIN", 100);
        WriteFile(disc.path / "ODD.BIN", 33);
        WriteFile(disc.path / "SHORT.BIN", 37);
        WriteFile(disc.path / "AB" / "AB01.mgd", 64);
        HostSettings s;
        s.discRoot = disc.path.string();
        s.hostRoot = host.path.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(disc.path.string());
        iFileInit();
    }

    // Services the queue until the read's callback has run (bounded).
    static void ServiceUntil(const bool& flag)
    {
        // The limit keeps a read that never completes from hanging the run; the function then
        // returns with the flag still false, so callers check the flag afterwards.
        for (int i = 0; i < 100000 && !flag; i++)
        {
            // Polling the drive status lets the simulated drive make progress; iFileAsyncService
            // then deals with reads that have finished.
            DVDGetDriveStatus();
            iFileAsyncService();
        }
    }
};

// Shared by the reads that pass MarkDone, so a test clears it before starting one. With several
// reads in flight it tells only that at least one has finished.
bool g_done;
void MarkDone(tag_xFile*)
{
    g_done = true;
}

TEST_F(FileLayerTest, HundredThousandByteReadIsSplitIntoTheLayersTransfers)
{
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("BIG.BIN", IFILE_READ, &f), 0u);
    EXPECT_EQ(f.ps.flags, (u32)IFILE_OPENED);
    EXPECT_EQ(iFileGetSize(&f), 100000u);
    alignas(32) static u8 buf[100000 + 64];
    std::memset(buf, 0xEE, sizeof(buf));
    // Empties the log so that the lengths compared below belong to this read alone.
    PlatformTest_DVDClearTransfers();
    EXPECT_EQ(iFileRead(&f, buf, 100000), 100000u);
    std::vector<s32> lengths;
    for (const auto& t : PlatformTest_DVDTransfers())
    {
        lengths.push_back(t.length);
    }
    // The first transfer takes 32 bytes, which leaves 99968. Three transfers of 32768 take 98304
    // of those, and the last one takes the remaining 1664.
    EXPECT_EQ(lengths, (std::vector<s32>{32, 32768, 32768, 32768, 1664}));
    for (u32 i = 0; i < 100000; i++)
    {
        ASSERT_EQ(buf[i], Expected(i)) << i;
    }
    EXPECT_EQ(buf[100000], 0xEE);
    // A relative seek by zero moves nothing and returns the current position.
    EXPECT_EQ(iFileSeek(&f, 0, 1), 100000); // the position moved by the size
    EXPECT_TRUE(PlatformTest_DVDViolations().empty());
    EXPECT_EQ(iFileClose(&f), 0u);
    EXPECT_EQ(f.ps.flags, 0u);
}

TEST_F(FileLayerTest, ShortReadIsOneTransferOfItsSize)
{
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("HUNDRED.BIN", IFILE_READ, &f), 0u);
    alignas(32) u8 buf[32];
    PlatformTest_DVDClearTransfers();
    EXPECT_EQ(iFileRead(&f, buf, 20), 20u);
    ASSERT_EQ(PlatformTest_DVDTransfers().size(), 1u);
    // A request that ends before the first 32 bytes goes out at its own length, not rounded up to
    // 32.
    EXPECT_EQ(PlatformTest_DVDTransfers()[0].length, 20);
    iFileClose(&f);
}

TEST_F(FileLayerTest, FifthQueuedReadIsRefusedAndAFreedSlotIsReusedWithAHigherId)
{
    tag_xFile files[5]{};
    alignas(32) static u8 bufs[5][64];
    s32 ids[5];
    for (int i = 0; i < 5; i++)
    {
        ASSERT_EQ(iFileOpen("HUNDRED.BIN", IFILE_READ, &files[i]), 0u);
    }
    g_done = false;
    for (int i = 0; i < 4; i++)
    {
        ids[i] = iFileReadAsync(&files[i], bufs[i], 64, MarkDone, 0);
        ASSERT_NE(ids[i], -1);
        // The low two bits of an id are the slot number, so the four reads occupy slots 0 to 3 in
        // order.
        EXPECT_EQ(ids[i] & 3, i);
        EXPECT_EQ(iFileReadAsyncStatus(ids[i], nullptr), IFILE_RDSTAT_QUEUED) << "completes only later";
    }
    EXPECT_EQ(iFileReadAsync(&files[4], bufs[4], 64, MarkDone, 0), -1);

    // Let slot 0 finish and be serviced; the next read takes slot 0.
    for (int i = 0; i < 10000 && iFileReadAsyncStatus(ids[0], nullptr) != IFILE_RDSTAT_DONE; i++)
    {
        // Only the drive is polled here, without iFileAsyncService: a read can already report done
        // while its slot still waits to be serviced.
        DVDGetDriveStatus();
    }
    ASSERT_EQ(iFileReadAsyncStatus(ids[0], nullptr), IFILE_RDSTAT_DONE);
    iFileAsyncService();
    // Servicing the finished read detaches it from the file, which shows as a key of -1.
    EXPECT_EQ(files[0].ps.akey, -1);
    s32 amount = 0;
    EXPECT_EQ(iFileReadAsyncStatus(ids[0], &amount), IFILE_RDSTAT_DONE); // still answers until reuse
    EXPECT_EQ(amount, 64);
    s32 next = iFileReadAsync(&files[4], bufs[4], 64, MarkDone, 0);
    EXPECT_EQ(next & 3, 0);
    // The id of slot 3 has the form 4k + 3 and the new one 4m, so being greater means that the
    // part above the slot bits has grown. That part is what lets the old id of slot 0 be told from
    // the new one and answer as expired.
    EXPECT_GT(next, ids[3]);
    EXPECT_EQ(iFileReadAsyncStatus(ids[0], nullptr), IFILE_RDSTAT_EXPIRED);
    // A fixed number of rounds, because g_done is set by the first read to finish and says nothing
    // of the others. The files are closed only after the remaining reads have had time to
    // complete.
    for (int i = 0; i < 100000; i++)
    {
        DVDGetDriveStatus();
        iFileAsyncService();
    }
    for (auto& f : files)
    {
        iFileClose(&f);
    }
}

TEST_F(FileLayerTest, SeekModes)
{
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("HUNDRED.BIN", IFILE_READ, &f), 0u);
    // Mode 2 counts back from the end: 100 - 10 gives 90, and 200 would pass the start, so the
    // result is held at 0. Mode 0 sets the position to 40 and mode 1 adds 8 to it, giving 48.
    EXPECT_EQ(iFileSeek(&f, 10, 2), 90);
    EXPECT_EQ(iFileSeek(&f, 200, 2), 0);
    EXPECT_EQ(iFileSeek(&f, 40, 0), 40);
    EXPECT_EQ(iFileSeek(&f, 8, 1), 48);
    alignas(32) u8 buf[32];
    EXPECT_EQ(iFileRead(&f, buf, 4), 4u);
    // Reading the byte at 48 proves that the seeks moved the place the data comes from and not
    // just the reported number.
    EXPECT_EQ(buf[0], Expected(48));
    iFileClose(&f);
}

TEST_F(FileLayerTest, NamesWithBackslashesAndAnyCaseFindTheFile)
{
    EXPECT_TRUE(iFileExists("AB\\AB01.MGD", XFILE_DRIVE_CDVD));
    EXPECT_TRUE(iFileExists("/ab/ab01.mgd", XFILE_DRIVE_CDVD));
    EXPECT_FALSE(iFileExists("AB\\AB02.MGD", XFILE_DRIVE_CDVD));
    char out[IFILE_NAMELEN_MAX];
    iFileFullPath("A\\B\\C.TXT", out);
    EXPECT_STREQ(out, "A/B/C.TXT");
    tag_xFile f{};
    EXPECT_EQ(iFileOpen("MISSING.BIN", IFILE_READ, &f), 1u);
    EXPECT_EQ(f.ps.flags, 0u);
}

TEST_F(FileLayerTest, LoadRoundsToThirtyTwoWithoutWritingPastTheBuffer)
{
    alignas(32) static u8 buf[64 + 32];
    std::memset(buf, 0xEE, sizeof(buf));
    u32 size = 0;
    EXPECT_EQ(iFileLoad("ODD.BIN", buf, &size, IFILE_READ), buf);
    // The reported size is the rounded one: 33 bytes become 64. The bytes from 33 to 63 are left
    // unchecked, and those from 64 on must keep their fill.
    EXPECT_EQ(size, 64u);
    for (u32 i = 0; i < 33; i++)
    {
        EXPECT_EQ(buf[i], Expected(i));
    }
    for (u32 i = 64; i < sizeof(buf); i++)
    {
        EXPECT_EQ(buf[i], 0xEE) << i;
    }
    EXPECT_EQ(iFileLoad("NOPE.BIN", buf, &size, IFILE_READ), nullptr);
}

TEST_F(FileLayerTest, AsyncReadNeverWritesPastTheCallersBuffer)
{
    // A 40-byte read of a 37-byte file: the tail transfer is rounded up to
    // 32 bytes, which must not land beyond the 40 bytes asked for.
    struct Case
    {
        const char* file;
        u32 size;
    };
    // The second and third sizes end inside the file, at 21 and at 32 + 13. Rounding them up would
    // write to byte 32 and byte 64, past the 21 and 45 bytes asked for.
    for (Case c : {Case{"SHORT.BIN", 40}, Case{"HUNDRED.BIN", 21}, Case{"HUNDRED.BIN", 45}})
    {
        tag_xFile f{};
        ASSERT_EQ(iFileOpen(c.file, IFILE_READ, &f), 0u);
        alignas(32) static u8 buf[256];
        std::memset(buf, 0xEE, sizeof(buf));
        g_done = false;
        s32 id = iFileReadAsync(&f, buf, c.size, MarkDone, 0);
        ASSERT_NE(id, -1);
        ServiceUntil(g_done);
        ASSERT_TRUE(g_done);
        EXPECT_EQ(iFileReadAsyncStatus(id, nullptr), IFILE_RDSTAT_DONE);
        u32 fileSize = iFileGetSize(&f);
        // Stops at the smaller of request and file: for 40 bytes of a 37-byte file, bytes 37 to 39
        // hold no file data and are not compared.
        for (u32 i = 0; i < c.size && i < fileSize; i++)
        {
            EXPECT_EQ(buf[i], Expected(i)) << c.file << " " << i;
        }
        for (u32 i = c.size; i < sizeof(buf); i++)
        {
            EXPECT_EQ(buf[i], 0xEE) << c.file << " size " << c.size << " byte " << i;
        }
        iFileClose(&f);
    }
}

TEST_F(FileLayerTest, FatalDriveErrorRecordsTheDiscStateAndLeavesTheSlotPending)
{
    // Both fields start as unknown so that the values checked below can only have been set by the
    // error.
    gTrcDisk = {TRC_Unknown, TRC_Unknown};
    PlatformTest_DVDFault fault;
    fault.path = "hundred.bin";
    fault.result = DVD_RESULT_FATAL_ERROR;
    PlatformTest_DVDAddFault(fault);
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("HUNDRED.BIN", IFILE_READ, &f), 0u);
    alignas(32) u8 buf[64];
    PlatformTest_OSReportCaptureBegin();
    s32 id = iFileReadAsync(&f, buf, 64, MarkDone, 0);
    // The read stays queued after a fatal error, so there is no completion to wait for and the
    // loop runs a fixed number of rounds.
    for (int i = 0; i < 1000; i++)
    {
        DVDGetDriveStatus();
        iFileAsyncService();
    }
    std::string log = PlatformTest_OSReportCaptureEnd();
    EXPECT_EQ(gTrcDisk.state, TRC_DiskFatal);
    EXPECT_EQ(gTrcDisk.id, TRC_DiskIdentified);
    EXPECT_EQ(iFileReadAsyncStatus(id, nullptr), IFILE_RDSTAT_QUEUED); // unchanged
}

TEST_F(FileLayerTest, FailedSynchronousReadReportsFailure)
{
    PlatformTest_DVDFault fault;
    fault.path = "HUNDRED.BIN";
    // Only the second 32 bytes are faulty. The read still returns 0 and not 32, so a partial
    // success is not passed on to the caller.
    fault.from = 32;
    fault.to = 64;
    fault.result = -5;
    PlatformTest_DVDAddFault(fault);
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("HUNDRED.BIN", IFILE_READ, &f), 0u);
    alignas(32) u8 buf[64];
    EXPECT_EQ(iFileRead(&f, buf, 64), 0u);
    EXPECT_EQ(iFileSeek(&f, 0, 1), 0); // a failed read does not move the position
    iFileClose(&f);
}

TEST_F(FileLayerTest, FileShorterThanItsEntryFailsTheReadOnce)
{
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("BIG.BIN", IFILE_READ, &f), 0u);
    // The file shrinks after mount: the drive returns 40 bytes, then none.
    fs::resize_file(disc.path / "BIG.BIN", 40);
    alignas(32) static u8 buf[100000];
    g_done = false;
    s32 id = -1;
    std::string log = CapturePrinted([&] {
        id = iFileReadAsync(&f, buf, 100000, MarkDone, 0);
        ServiceUntil(g_done);
    });
    EXPECT_TRUE(g_done);
    EXPECT_EQ(iFileReadAsyncStatus(id, nullptr), IFILE_RDSTAT_FAIL);
    // Guards against retrying without end: a layer that asked again after each result of 0 would
    // soon exceed three transfers.
    EXPECT_LE(PlatformTest_DVDTransfers().size(), 3u);
#ifdef X_DEBUG
    // The report, once (debug output is a development build's).
    size_t at = log.find("iFile: AsyncRead - Unexpected result 0");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("iFile: AsyncRead - Unexpected result", at + 1), std::string::npos);
#endif
    // The synchronous read fails too, and returns.
    ASSERT_EQ(iFileSeek(&f, 0, 0), 0);
    EXPECT_EQ(iFileRead(&f, buf, 1024), 0u);
    iFileClose(&f);
}

TEST_F(FileLayerTest, CancelledReadsFail)
{
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("BIG.BIN", IFILE_READ, &f), 0u);
    alignas(32) static u8 buf[100000];
    g_done = false;
    s32 id = iFileReadAsync(&f, buf, 100000, MarkDone, 0);
    // Stops the read before it has been serviced. The callback must still run, or a caller waiting
    // for it would never go on.
    iFileReadStop();
    ServiceUntil(g_done);
    EXPECT_TRUE(g_done);
    EXPECT_EQ(iFileReadAsyncStatus(id, nullptr), IFILE_RDSTAT_FAIL);
    iFileClose(&f);
}

#ifdef X_DEBUG
TEST_F(FileLayerTest, HostFilesReadWriteAndAppendInsideTheHostFolder)
{
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("out.txt", IFILE_HOST_IO | IFILE_WRITE | IFILE_TEXT, &f), 0u);
    EXPECT_EQ(f.ps.flags, (u32)(IFILE_HOST_IO | IFILE_WRITE | IFILE_TEXT | IFILE_OPENED));
    EXPECT_EQ(iFileWrite(&f, "hello", 5), 5u);
    EXPECT_EQ(iFileClose(&f), 0u);

    ASSERT_EQ(iFileOpen("out.txt", IFILE_HOST_IO | IFILE_APPEND, &f), 0u);
    EXPECT_EQ(iFileWrite(&f, " world", 6), 6u);
    iFileClose(&f);

    ASSERT_EQ(iFileOpen("out.txt", IFILE_HOST_IO | IFILE_READ, &f), 0u);
    EXPECT_EQ(iFileGetSize(&f), 11u);
    // Zeroed because the read adds no terminator; the bytes after the eleven read end the string
    // for the comparison.
    char buf[32] = {};
    EXPECT_EQ(iFileRead(&f, buf, 32), 11u);
    EXPECT_STREQ(buf, "hello world");
    iFileClose(&f);

    // Checks the file through the standard library, independently of the layer that wrote it.
    std::ifstream check(host.path / "out.txt");
    std::string text((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "hello world");

    // ".." stops at the host folder; a link out of it is refused.
    ASSERT_EQ(iFileOpen("../../escape.txt", IFILE_HOST_IO | IFILE_WRITE, &f), 0u);
    iFileClose(&f);
    EXPECT_TRUE(fs::exists(host.path / "escape.txt"));
    fs::create_directory_symlink("/tmp", host.path / "out");
    PlatformTest_OSReportCaptureBegin();
    EXPECT_EQ(iFileOpen("out/x.txt", IFILE_HOST_IO | IFILE_WRITE, &f), 1u);
    EXPECT_NE(PlatformTest_OSReportCaptureEnd().find("leaves the host folder"), std::string::npos);

    // Unknown host modes fail.
    EXPECT_EQ(iFileOpen("out.txt", IFILE_HOST_IO, &f), 1u);
}
#endif

#ifdef X_DEBUG
TEST_F(FileLayerTest, AbsolutePathFixAndSectorSize)
{
    // The drive and first folder are replaced by two dots and the rest stays, so
    // "c:\qv2\dumps\shot.bmp" becomes "..\dumps\shot.bmp". Case is ignored and the separators keep
    // their style. The arrays are writable because the path is edited in place.
    char a[256] = "c:\\qv2\\dumps\\shot.bmp";
    iFileFixAbsolutePath(a);
    EXPECT_STREQ(a, "..\\dumps\\shot.bmp");
    char b[256] = "C:/QV2/x.bmp";
    iFileFixAbsolutePath(b);
    EXPECT_STREQ(b, "../x.bmp");
    char c[256] = "D:\\QV2\\dumps\\shot.bmp";
    iFileFixAbsolutePath(c);
    EXPECT_STREQ(c, "D:\\QV2\\dumps\\shot.bmp");
    EXPECT_EQ(iFileGetSectorSize(XFILE_DRIVE_CDVD), 32u);
}
#endif
} // namespace
