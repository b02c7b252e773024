// The folder memory cards: injected states against result codes, data
// that outlives the kit, units and alignment, busy answers, the pull in the
// middle of a write, repair and rename; files that are not plain files,
// damaged directories and their second copy, and a program killed at each
// write.

#include "CARD.h"
#include "CARDFolder.h"
#include "PlatformTest_card.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Tests pass this one buffer for either slot, even while both are mounted. CARD work areas have to
// be aligned to 32 bytes.
alignas(32) u8 g_work[CARD_WORKAREA_SIZE];

// Every entry of a card folder: its name, its kind and a plain file's bytes.
std::string Snapshot(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
    {
        names.push_back(e.path().filename().string());
    }
    // A directory iterator gives names in no fixed order. Sorting makes two snapshots of an
    // unchanged folder equal as strings.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names)
    {
        const fs::path p = fs::path(folder) / name;
        // The link itself is examined and not its target, so a link that points to itself gets a
        // kind instead of an error. Only regular files are opened below, since reading a fifo
        // without a writer would block.
        const fs::file_status st = fs::symlink_status(p);
        all += name + ":" + std::to_string((int)st.type()) + ":";
        if (st.type() == fs::file_type::regular)
        {
            std::ifstream in(p, std::ios::binary);
            all += std::string(std::istreambuf_iterator<char>(in), {});
        }
        all += "\n";
    }
    return all;
}

// Puts one kind of damage in the place of the card file `path`.
void Damage(const std::string& path, const char* how)
{
    std::vector<u8> bytes;
    card_folder::ReadFile(path, &bytes);
    // As a std::string the kind is compared by its text; comparing the char pointers would compare
    // addresses.
    const std::string h = how;
    if (h == "crc" || h == "short" || h == "long" || h == "garbage" || h == "empty")
    {
        if (h == "crc")
        {
            // One bit flips and the length stays the same, so only a look at the content can tell
            // this file from a sound one.
            bytes.back() ^= 1;
        }
        // Half the bytes stay for "short" and one zero byte is added for "long". The other kinds
        // keep their size here; "garbage" and "empty" replace the content afterwards.
        bytes.resize(h == "short" ? bytes.size() / 2 : h == "long" ? bytes.size() + 1 : bytes.size());
        if (h == "garbage")
        {
            bytes.assign({'g', 'a', 'r', 'b', 'a', 'g', 'e'});
        }
        if (h == "empty")
        {
            bytes.clear();
        }
        // A failed ASSERT returns from this function only, and that needs a void return type. The
        // calling test goes on, marked as failed.
        ASSERT_TRUE(card_folder::WriteFileAtomic(path, bytes.data(), bytes.size()));
        return;
    }
    // The old entry has to go first, because mkfifo and create_symlink fail on a name that exists.
    // remove_all also accepts a path that is already gone.
    fs::remove_all(path);
    if (h == "fifo")
    {
        ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
    }
    else if (h == "unreadable")
    {
        // A link to itself: no one can open it, root included.
        fs::create_symlink(fs::path(path).filename(), path);
    }
    else if (h == "folder")
    {
        fs::create_directory(path);
    }
    else
    {
        // Nothing is left to do for "missing" after the removal above. A misspelled kind ends up
        // here and fails the test instead of passing as a missing file.
        ASSERT_EQ("missing", h);
    }
}

// Gives each test its own temporary root and two empty slots. A test makes a folder with Card,
// puts it into a slot with Insert and then mounts it; Create and Write start an asynchronous call
// and wait for its end, while Done and Detached record the callbacks in static members.
struct CardTest : ::testing::Test
{
    fs::path root;

    void SetUp() override
    {
        char t[] = "/tmp/cardtest.XXXXXX";
        // mkdtemp fills in the X characters in place, so the template must be a writable array and
        // not a literal.
        root = mkdtemp(t);
        PlatformTest_OSReset(true);
        PlatformTest_CARDReset();
        PlatformTest_CARDSetFolder(0, "");
        PlatformTest_CARDSetFolder(1, "");
        // The counters are static and outlive the fixture object of a single test. The recorded
        // channel and results are not cleared, so they mean something only once a counter shows
        // that a callback ran.
        s_detached = 0;
        s_done = 0;
    }
    void TearDown() override
    {
        // Both slots are emptied before the folders behind them are deleted.
        PlatformTest_CARDSetFolder(0, "");
        PlatformTest_CARDSetFolder(1, "");
        std::error_code ec;
        // With an error code passed in, a failed cleanup does not throw out of TearDown.
        fs::remove_all(root, ec);
    }
    std::string Card(const char* name, const PlatformTest_CARDLayout& layout = {})
    {
        std::string f = (root / name).string();
        // ASSERT_TRUE would not compile here, as it returns without a value and this function
        // returns a string.
        EXPECT_TRUE(PlatformTest_CARDMake(f, layout));
        return f;
    }
    void Insert(s32 chan, const std::string& folder) { PlatformTest_CARDSetFolder(chan, folder); }
    static s32 Wait(s32 chan)
    {
        s32 r;
        // There is no time limit: the loop ends only when the slot reports something other than
        // BUSY, so the operation must be able to finish while it is polled.
        while ((r = CARDGetResultCode(chan)) == CARD_RESULT_BUSY)
        {
        }
        return r;
    }
    static s32 Create(s32 chan, const char* name, u32 size, CARDFileInfo* fi)
    {
        s32 r = CARDCreateAsync(chan, name, size, fi, Done);
        // READY from the asynchronous call means only that the work has started; the outcome comes
        // from Wait. A refusal is returned at once, since the slot's result code would then not be
        // the answer to this call. Each completed create also counts in s_done.
        return r == CARD_RESULT_READY ? Wait(chan) : r;
    }
    static s32 Write(CARDFileInfo* fi, const void* data, s32 len, s32 off)
    {
        s32 r = CARDWriteAsync(fi, data, len, off, Done);
        return r == CARD_RESULT_READY ? Wait(fi->chan) : r;
    }
    // A plain static function, because the kit takes a C callback without an object pointer. That
    // is why its results go to static members.
    static void Done(s32, s32 result)
    {
        s_done++;
        s_lastResult = result;
    }
    static void Detached(s32 chan, s32 result)
    {
        s_detached++;
        s_detachChan = chan;
        s_detachResult = result;
    }
    static int s_detached;
    static s32 s_detachChan;
    static s32 s_detachResult;
    static int s_done;
    static s32 s_lastResult;
};
int CardTest::s_detached;
s32 CardTest::s_detachChan;
s32 CardTest::s_detachResult;
int CardTest::s_done;
s32 CardTest::s_lastResult;

TEST_F(CardTest, InjectedStatesGiveTheConsolesResultCodes)
{
    struct Row
    {
        const char* name;
        PlatformTest_CARDLayout layout;
        // Expected answers, in the order in which the loop makes the calls. Each call meets the
        // state the one before it left: "broken" fails its mount with -6, is repaired by the check
        // and then reports its free blocks with 0.
        s32 probe, mount, check, freeBlocks;
    };
    PlatformTest_CARDLayout other;
    other.otherDevice = true;
    PlatformTest_CARDLayout unformatted;
    unformatted.formatted = false;
    PlatformTest_CARDLayout sjis;
    sjis.encoding = 1;
    PlatformTest_CARDLayout worn;
    worn.worn = true;
    PlatformTest_CARDLayout broken;
    broken.broken = true;
    PlatformTest_CARDLayout small;
    small.sectorSize = 4096;
    const Row rows[] = {
        {"good", {}, 0, 0, 0, 0},
        {"other", other, -2, -2, -3, -3},
        {"unformatted", unformatted, 0, -6, -6, -6},
        {"sjis", sjis, 0, -13, -13, 0},
        {"worn", worn, 0, 0, -5, -5},
        {"broken", broken, 0, -6, 0, 0}, // the check repairs it
        {"sector4096", small, 0, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Insert(0, Card(row.name, row.layout));
        s32 mem = 0, sect = 0;
        EXPECT_EQ(row.probe, CARDProbeEx(0, &mem, &sect));
        // The sector size is compared only after a successful probe; the "other" row expects -2
        // and no size.
        if (row.probe == 0)
        {
            EXPECT_EQ((s32)row.layout.sectorSize, sect);
        }
        EXPECT_EQ(row.mount, CARDMount(0, g_work, Detached));
        s32 xfer = -1;
        EXPECT_EQ(row.check, CARDCheckEx(0, &xfer));
        s32 bytes = 0, files = 0;
        EXPECT_EQ(row.freeBlocks, CARDFreeBlocks(0, &bytes, &files));
        // Wherever the count succeeds the card holds no file, so the whole capacity, sectors times
        // sector size, must be free along with all 127 directory entries.
        if (row.freeBlocks == 0)
        {
            EXPECT_EQ((s32)(row.layout.sectors * row.layout.sectorSize), bytes);
            EXPECT_EQ(127, files);
        }
        // The slot is released before the next row puts another folder into it.
        CARDUnmount(0);
    }
    // No folder: no card.
    Insert(1, (root / "absent").string());
    EXPECT_EQ(CARD_RESULT_NOCARD, CARDProbeEx(1, nullptr, nullptr));
    EXPECT_EQ(CARD_RESULT_NOCARD, CARDMount(1, g_work, nullptr));
}

TEST_F(CardTest, CreateRefusesWhatTheCardCannotHold)
{
    PlatformTest_CARDLayout fullDir;
    // 130 sectors leave blocks over beside 127 directory entries. The one-block create on this
    // card therefore fails for want of an entry, with NOENT, and not for want of space, with
    // INSSPACE.
    fullDir.sectors = 130;
    fullDir.fullDirectory = true;
    PlatformTest_CARDLayout fullCard;
    fullCard.fullCard = true;
    Insert(0, Card("a"));
    Insert(1, Card("dir", fullDir));
    ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
    ASSERT_EQ(0, CARDMount(1, g_work, nullptr));
    CARDFileInfo fi{};
    // The name has 34 characters, while a directory entry has 32 bytes for it.
    EXPECT_EQ(CARD_RESULT_NAMETOOLONG, Create(0, "0123456789012345678901234567890123", 8192, &fi));
    // 8000 is not a multiple of the 8192-byte sector. The next size, 60 * 8192 = 491520 bytes, is
    // a whole number of sectors but more than this card has free.
    EXPECT_EQ(CARD_RESULT_FATAL_ERROR, Create(0, "odd", 8000, &fi));
    EXPECT_EQ(CARD_RESULT_INSSPACE, Create(0, "huge", 60 * 8192, &fi));
    EXPECT_EQ(CARD_RESULT_READY, Create(0, "game", 2 * 8192, &fi));
    // This depends on the create just above: the name is taken now, and the different size makes
    // no difference.
    EXPECT_EQ(CARD_RESULT_EXIST, Create(0, "game", 8192, &fi));
    EXPECT_EQ(CARD_RESULT_NOENT, Create(1, "one", 8192, &fi));
    CARDUnmount(1);
    Insert(1, Card("full", fullCard));
    ASSERT_EQ(0, CARDMount(1, g_work, nullptr));
    EXPECT_EQ(CARD_RESULT_INSSPACE, Create(1, "one", 8192, &fi));
    s32 bytes = -1, files = -1;
    EXPECT_EQ(0, CARDFreeBlocks(1, &bytes, &files));
    EXPECT_EQ(0, bytes);
    // One of the 127 entries is in use and no byte is free, so a single file fills this card. The
    // refusal above came from space, with entries still to spare.
    EXPECT_EQ(126, files);
}

TEST_F(CardTest, WrittenBytesReadBackAfterTheKitStartsAgain)
{
    std::string a = Card("a");
    Insert(0, a);
    ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
    CARDFileInfo fi{};
    ASSERT_EQ(0, Create(0, "save", 2 * 8192, &fi));
    alignas(32) static u8 data[2 * 8192];
    for (size_t i = 0; i < sizeof(data); i++)
    {
        data[i] = (u8)(i * 7 + 3);
    }
    ASSERT_EQ(0, Write(&fi, data, sizeof(data), 0));
    // The count covers the whole write of 16384 bytes, not just its last unit.
    EXPECT_EQ((s32)sizeof(data), CARDGetXferredBytes(0));
    EXPECT_EQ(0, CARDClose(&fi));

    // A fresh console: nothing of the kit's memory is left, the folder is.
    PlatformTest_OSReset(true);
    // Both resets come before the folder is inserted again, so the bytes compared below can only
    // have come from the folder.
    PlatformTest_CARDReset();
    Insert(0, a);
    ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
    ASSERT_EQ(0, CARDOpen(0, "save", &fi));
    EXPECT_EQ((s32)sizeof(data), fi.length);
    alignas(32) static u8 back[2 * 8192];
    // Cleared first, so that a read which reports success without copying anything fails the
    // comparison.
    std::memset(back, 0, sizeof(back));
    EXPECT_EQ(0, CARDRead(&fi, back, sizeof(back), 0));
    EXPECT_EQ(0, std::memcmp(data, back, sizeof(data)));

    // Whole units into aligned buffers only, and not past the file.
    EXPECT_EQ(CARD_RESULT_FATAL_ERROR, CARDRead(&fi, back + 1, 512, 0));
    EXPECT_EQ(CARD_RESULT_FATAL_ERROR, CARDRead(&fi, back, 500, 0));
    EXPECT_EQ(CARD_RESULT_FATAL_ERROR, CARDRead(&fi, back, 512, 100));
    // Offset and length are whole units, but the read runs from 15872 to 16896 in a file of 16384
    // bytes. That gives LIMIT, not the FATAL_ERROR of a malformed request.
    EXPECT_EQ(CARD_RESULT_LIMIT, CARDRead(&fi, back, 1024, 2 * 8192 - 512));
    EXPECT_EQ(CARD_RESULT_FATAL_ERROR, CARDWriteAsync(&fi, back + 32, 513, 0, nullptr));
}

TEST_F(CardTest, BusyAnswersComeFirstAndAnOperationInFlightKeepsTheSlotBusy)
{
    Insert(0, Card("a"));
    // Each of the next three mounts uses up one busy answer, and the fourth gets through to the
    // card.
    PlatformTest_CARDBusyAnswers(0, 3);
    EXPECT_EQ(CARD_RESULT_BUSY, CARDMount(0, g_work, nullptr));
    EXPECT_EQ(CARD_RESULT_BUSY, CARDMount(0, g_work, nullptr));
    EXPECT_EQ(CARD_RESULT_BUSY, CARDMount(0, g_work, nullptr));
    EXPECT_EQ(CARD_RESULT_READY, CARDMount(0, g_work, nullptr));

    CARDFileInfo fi{};
    ASSERT_EQ(0, CARDCreateAsync(0, "f", 8192, &fi, Done));
    EXPECT_EQ(CARD_RESULT_BUSY, CARDOpen(0, "f", &fi));
    // Has to be checked before the first CARDGetResultCode, since polling is a point where a
    // pending callback can be delivered.
    EXPECT_EQ(0, s_done); // completions come as interrupts, later
    EXPECT_EQ(CARD_RESULT_BUSY, CARDGetResultCode(0));
    EXPECT_EQ(0, Wait(0));
    EXPECT_EQ(1, s_done);
    EXPECT_EQ(0, s_lastResult);
    // An injected I/O error waits for the next change to the card.
    PlatformTest_CARDIoErrorNext(0);
    // Opening changes nothing on the card, so the injected error is still waiting afterwards. The
    // create then takes it and returns it directly.
    EXPECT_EQ(CARD_RESULT_READY, CARDOpen(0, "f", &fi));
    EXPECT_EQ(CARD_RESULT_IOERROR, CARDCreateAsync(0, "g", 8192, &fi, Done));
    // READY and not EXIST shows two things: the failed create left no "g" behind, and the error
    // was used up by one call.
    EXPECT_EQ(CARD_RESULT_READY, Create(0, "g", 8192, &fi));
}

TEST_F(CardTest, PullAtTheNthPollEndsTheWriteAndCallsTheDetachCallback)
{
    std::string a = Card("a");
    Insert(0, a);
    ASSERT_EQ(0, CARDMount(0, g_work, Detached));
    CARDFileInfo fi{};
    ASSERT_EQ(0, Create(0, "save", 2 * 8192, &fi));
    alignas(32) static u8 data[2 * 8192];
    std::memset(data, 0xAB, sizeof(data));
    // The write is 32 units of 512 bytes, and the polls made by Wait bring the pull about. The
    // fifth poll must fall inside the write: the checks below fail if no unit or all units got
    // through.
    PlatformTest_CARDPullAtPoll(0, 5);
    // Create has already run Done once, so the count starts again here to cover the write alone.
    s_done = 0;
    ASSERT_EQ(0, CARDWriteAsync(&fi, data, sizeof(data), 0, Done));
    EXPECT_EQ(CARD_RESULT_NOCARD, Wait(0));
    // The callbacks arrive at the next scheduling point.
    CARDGetResultCode(0);
    EXPECT_EQ(1, s_detached);
    EXPECT_EQ(0, s_detachChan);
    EXPECT_EQ(CARD_RESULT_NOCARD, s_detachResult);
    EXPECT_EQ(1, s_done);
    EXPECT_EQ(CARD_RESULT_NOCARD, s_lastResult);
    EXPECT_EQ(CARD_RESULT_NOCARD, CARDProbeEx(0, nullptr, nullptr));

    // The units written before the pull reached the card, the rest did not.
    std::vector<u8> blocks;
    ASSERT_TRUE(card_folder::ReadFile(a + "/blocks.bin", &blocks));
    size_t written = 0;
    // Counts the leading 0xAB bytes from the start of the data area, where the first file of an
    // empty card lies. The bytes after the last written unit must differ from 0xAB for this to
    // stop in time.
    while (written < sizeof(data) && blocks[written] == 0xAB)
    {
        written++;
    }
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, sizeof(data));
    // A unit is written whole or not at all, so the count has to be a multiple of 512.
    EXPECT_EQ(0u, written % 512);

    // Puts the card back after the pull, and the probe finds it without a new folder being set.
    PlatformTest_CARDInsert(0, true);
    EXPECT_EQ(0, CARDProbeEx(0, nullptr, nullptr));
}

TEST_F(CardTest, TheCheckMendsADamagedDirectoryFromItsSecondCopy)
{
    std::string a = Card("a");
    Insert(0, a);
    ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
    CARDFileInfo fi{};
    ASSERT_EQ(0, Create(0, "keep", 8192, &fi));
    ASSERT_EQ(0, Create(0, "also", 8192, &fi));
    // Unmounted before the file is altered, so that the next mount has to read the directory from
    // the folder again.
    CARDUnmount(0);
    // Scribble over the second entry's block range.
    std::vector<u8> dir;
    ASSERT_TRUE(card_folder::ReadFile(a + "/dir.bin", &dir));
    // Entries are 64 bytes long and start at byte 12, so the second begins at 76 and this changes
    // byte 136.
    dir[12 + 64 + 60] = 0xFF;
    ASSERT_TRUE(card_folder::WriteFileAtomic(a + "/dir.bin", dir.data(), dir.size()));

    EXPECT_EQ(CARD_RESULT_BROKEN, CARDMount(0, g_work, nullptr));
    s32 mended = 0;
    // The check works on a slot whose mount answered BROKEN. Once it succeeds the files can be
    // opened without another mount.
    ASSERT_EQ(0, CARDCheckExAsync(0, &mended, Done));
    EXPECT_EQ(0, Wait(0));
    EXPECT_GT(mended, 0);
    EXPECT_EQ(0, CARDOpen(0, "keep", &fi));
    EXPECT_EQ(0, CARDOpen(0, "also", &fi));
    CARDUnmount(0);
    // A second mount reads the folder afresh, which shows that the repair was written out and not
    // made in memory alone.
    EXPECT_EQ(CARD_RESULT_READY, CARDMount(0, g_work, nullptr));

    // A cut data area: worn, never more.
    fs::resize_file(a + "/blocks.bin", 1000);
    CARDUnmount(0);
    EXPECT_EQ(CARD_RESULT_READY, CARDMount(0, g_work, nullptr));
    // The mount accepts the shortened data area; the check is the call that reports it.
    EXPECT_EQ(CARD_RESULT_IOERROR, CARDCheckEx(0, nullptr));
}

TEST_F(CardTest, RenameStatusAndAttributes)
{
    Insert(0, Card("a"));
    ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
    CARDFileInfo fi{};
    ASSERT_EQ(0, Create(0, "new", 3 * 8192, &fi));
    ASSERT_EQ(0, Create(0, "old", 8192, &fi));
    // Both refusals come before the delete: "old" is still taken here, and the same rename
    // succeeds once it has been deleted.
    EXPECT_EQ(CARD_RESULT_EXIST, CARDRename(0, "new", "old"));
    EXPECT_EQ(CARD_RESULT_NOFILE, CARDRename(0, "none", "x"));
    ASSERT_EQ(0, CARDDeleteAsync(0, "old", Done));
    ASSERT_EQ(0, Wait(0));
    EXPECT_EQ(0, CARDRename(0, "new", "old"));
    ASSERT_EQ(0, CARDOpen(0, "old", &fi));
    // The length tells the two files apart: 24576 bytes belong to the one created as "new", while
    // the deleted "old" had 8192.
    EXPECT_EQ(3 * 8192, fi.length);

    CARDStat st{};
    ASSERT_EQ(0, CARDGetStatus(0, fi.fileNo, &st));
    EXPECT_STREQ("old", st.fileName);
    st.commentAddr = 0;
    st.iconAddr = 64;
    st.bannerFormat = CARD_STAT_BANNER_RGB5A3;
    // Two bits per icon, and 0xAAAA sets all eight fields to 2, the RGB5A3 format with 2048 bytes
    // an icon.
    st.iconFormat = 0xAAAA;
    st.iconSpeed = 0xAAAA;
    EXPECT_EQ(0, CARDSetStatus(0, fi.fileNo, &st));
    EXPECT_EQ(0, CARDSetAttributes(0, fi.fileNo, 4));
    CARDStat back{};
    ASSERT_EQ(0, CARDGetStatus(0, fi.fileNo, &back));
    EXPECT_EQ(64u, back.offsetBanner);
    EXPECT_EQ(64u + 6144, back.offsetIcon[0]);
    // The images follow one another from iconAddr: the banner at 64 takes 6144 bytes, the icons
    // start at 6208 and take 16384, and the data begins at 22592, still inside the file of 24576
    // bytes.
    EXPECT_EQ(64u + 6144 + 8 * 2048, back.offsetData);
    // An image address equal to the file's length leaves no room for even one byte of banner or
    // icon.
    st.iconAddr = 3 * 8192;
    EXPECT_EQ(CARD_RESULT_FATAL_ERROR, CARDSetStatus(0, fi.fileNo, &st));
}
} // namespace

namespace
{
// A card whose card.ini (or dir.bin, or blocks.bin) is something other than
// a plain file: read as worn (or broken), at once and with a report.
TEST_F(CardTest, FilesThatAreNoPlainFilesAreRefusedWithoutWaiting)
{
    struct Row
    {
        const char* file;
        const char* what; // fifo, urandom (a link to /dev/urandom), folder
        s32 mount;        // what the mount answers
        s32 check;        // and then the check
    };
    const Row rows[] = {
        {"card.ini", "fifo", CARD_RESULT_READY, CARD_RESULT_IOERROR},
        {"card.ini", "urandom", CARD_RESULT_READY, CARD_RESULT_IOERROR},
        {"card.ini", "folder", CARD_RESULT_READY, CARD_RESULT_IOERROR},
        {"dir.bin", "fifo", CARD_RESULT_BROKEN, CARD_RESULT_READY},
        {"dir.bin", "urandom", CARD_RESULT_BROKEN, CARD_RESULT_READY},
        {"dir.bin", "folder", CARD_RESULT_BROKEN, CARD_RESULT_IOERROR},
        {"blocks.bin", "fifo", CARD_RESULT_READY, CARD_RESULT_IOERROR},
        {"blocks.bin", "urandom", CARD_RESULT_READY, CARD_RESULT_IOERROR},
    };
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.file) + " " + row.what);
        // Every row gets a folder of its own, so damage or a repair from one row cannot reach the
        // next.
        std::string a = Card(("c" + std::to_string(n++)).c_str());
        const std::string path = a + "/" + row.file;
        fs::remove(path);
        if (std::string(row.what) == "fifo")
        {
            ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
        }
        else if (std::string(row.what) == "urandom")
        {
            fs::create_symlink("/dev/urandom", path);
        }
        else
        {
            fs::create_directory(path);
        }
        std::vector<u8> bytes;
        // The refusal must come without waiting: opening a fifo for reading normally blocks until
        // a writer appears, and a read of /dev/urandom never reaches an end.
        EXPECT_FALSE(card_folder::ReadFile(path, &bytes));
        Insert(0, a);
        s32 mem = 0, sect = 0;
        EXPECT_EQ(CARD_RESULT_READY, CARDProbeEx(0, &mem, &sect));
        EXPECT_EQ(row.mount, CARDMount(0, g_work, nullptr));
        // A repaired dir.bin can take the place of a fifo or a link, but a file cannot be renamed
        // over a folder. Hence READY for the first two dir.bin rows and IOERROR for the third.
        EXPECT_EQ(row.check, CARDCheckEx(0, nullptr));
        // A file that could not be put in its place leaves nothing behind.
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        CARDUnmount(0);
        Insert(0, "");
    }
}

// Entries of dir.bin, each damaged one way: the card mounts broken and
// the check mends the entry from the second copy; with the copy damaged
// the same way the card answers as damaged and keeps both entries.
TEST_F(CardTest, EachDamagedDirectoryEntryIsMendedOrTheCardLeftDamaged)
{
    struct Row
    {
        const char* what;
        // The lambdas capture nothing, which lets them convert to this plain function pointer. `e`
        // is the entry to damage, and `keep` is the sound one whose name or blocks it can be made
        // to share.
        void (*damage)(card_folder::Entry& e, const card_folder::Entry& keep);
    };
    // The damaged file has 16384 bytes in two blocks. A comment address of length - 63 is 16321,
    // and its 64 bytes end at 16385, one too far. The address 0xFFFFFFF0 plus 64 wraps to 0x30 in
    // 32 bits, so a check by plain addition would let it pass.
    const Row rows[] = {
        {"icons past the file", [](card_folder::Entry& e, const card_folder::Entry&) { e.iconAddr = e.length; }},
        {"banner and icons running past the file",
         [](card_folder::Entry& e, const card_folder::Entry&) {
             e.iconAddr = e.length - 100;
             e.bannerFormat = CARD_STAT_BANNER_RGB5A3;
         }},
        {"comments past the file",
         [](card_folder::Entry& e, const card_folder::Entry&) { e.commentAddr = e.length - 63; }},
        {"comment address near 4 GB",
         [](card_folder::Entry& e, const card_folder::Entry&) { e.commentAddr = 0xFFFFFFF0u; }},
        {"no blocks", [](card_folder::Entry& e, const card_folder::Entry&) { e.blocks = 0; }},
        {"blocks past the card", [](card_folder::Entry& e, const card_folder::Entry&) { e.firstBlock = 58; }},
        {"length not its blocks", [](card_folder::Entry& e, const card_folder::Entry&) { e.length += 512; }},
        {"name without an end", [](card_folder::Entry& e, const card_folder::Entry&) { std::memset(e.name, 'x', 32); }},
        {"the other's name",
         [](card_folder::Entry& e, const card_folder::Entry& keep) { std::memcpy(e.name, keep.name, 32); }},
        {"the other's blocks",
         [](card_folder::Entry& e, const card_folder::Entry& keep) { e.firstBlock = keep.firstBlock; }},
    };
    int n = 0;
    for (const Row& row : rows)
    {
        for (bool both : {false, true})
        {
            SCOPED_TRACE(std::string(row.what) + (both ? ", both copies" : ", dir.bin"));
            std::string a = Card(("d" + std::to_string(n++)).c_str());
            Insert(0, a);
            ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
            CARDFileInfo fi{};
            ASSERT_EQ(0, Create(0, "keep", 8192, &fi));
            // Creation order fixes the places: "keep" is entry 0 and "other" entry 1, which the
            // damage call and the expected message below rely on.
            ASSERT_EQ(0, Create(0, "other", 16384, &fi));
            CARDUnmount(0);
            card_folder::Config cfg;
            card_folder::Directory dir{};
            std::vector<u8> bytes;
            std::string why;
            ASSERT_TRUE(card_folder::ReadFile(a + "/dir.bin", &bytes));
            ASSERT_TRUE(card_folder::ParseDirectory(bytes.data(), bytes.size(), cfg, &dir, &why)) << why;
            row.damage(dir.entries[1], dir.entries[0]);
            // The directory is turned into bytes again after the change, so the parser gets as far
            // as the entries and refuses this one for its content.
            bytes = card_folder::DirectoryBytes(dir);
            ASSERT_TRUE(card_folder::WriteFileAtomic(a + "/dir.bin", bytes.data(), bytes.size()));
            if (both)
            {
                ASSERT_TRUE(card_folder::WriteFileAtomic(a + "/dir2.bin", bytes.data(), bytes.size()));
            }
            EXPECT_FALSE(card_folder::ParseDirectory(bytes.data(), bytes.size(), cfg, &dir, &why));
            // The text pins down the reason: a refusal for another cause, or of the other entry,
            // fails here.
            EXPECT_EQ("dir.bin entry 1 is not sound", why);
            // Taken before the mount, so that a change made by the mount or by the check would
            // show in the comparison.
            const std::string before = Snapshot(a);

            EXPECT_EQ(CARD_RESULT_BROKEN, CARDMount(0, g_work, nullptr));
            if (both)
            {
                EXPECT_EQ(CARD_RESULT_IOERROR, CARDCheckEx(0, nullptr));
                EXPECT_EQ(before, Snapshot(a));
            }
            else
            {
                EXPECT_EQ(0, CARDCheckEx(0, nullptr));
                EXPECT_EQ(0, CARDOpen(0, "keep", &fi));
                EXPECT_EQ(0, CARDOpen(0, "other", &fi));
                CARDStat st{};
                // The last open was of "other", so this reads the status of the entry that had
                // been damaged.
                EXPECT_EQ(0, CARDGetStatus(0, fi.fileNo, &st));
            }
            CARDUnmount(0);
            Insert(0, "");
        }
    }
}

// A dir.bin damaged each way a host folder can damage it, with its second
// copy sound, missing or damaged too: the check mends dir.bin from a sound
// copy and the card's files are all there; with no sound copy left (or
// none that can be put in dir.bin's place) the check answers as a damaged
// card and the folder stays exactly as it was. No temporary file is left.
TEST_F(CardTest, ADirectoryThatCannotBeReadIsMendedFromItsCopyOrTheCardIsLeftAsItWas)
{
    const char* const dirs[] = {"empty", "missing", "short", "long", "fifo", "unreadable", "folder", "garbage", "crc"};
    const char* const copies[] = {"sound", "missing", "empty", "crc"};
    int n = 0;
    for (const char* d : dirs)
    {
        // Every kind of damage meets every state of the copy, 9 * 4 = 36 cards, each in a new
        // folder.
        for (const char* c : copies)
        {
            SCOPED_TRACE(std::string("dir.bin ") + d + ", copy " + c);
            const std::string a = Card(("m" + std::to_string(n++)).c_str());
            Insert(0, a);
            ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
            CARDFileInfo fi{};
            ASSERT_EQ(0, Create(0, "one", 8192, &fi));
            ASSERT_EQ(0, Create(0, "two", 3 * 8192, &fi));
            CARDUnmount(0);
            std::vector<u8> sound;
            // The second copy is read while it is still sound. These are the bytes dir.bin must
            // hold after the repair, whatever was done to it.
            ASSERT_TRUE(card_folder::ReadFile(a + "/dir2.bin", &sound));
            Damage(a + "/dir.bin", d);
            if (std::strcmp(c, "sound") != 0)
            {
                Damage(a + "/dir2.bin", c);
            }
            const std::string before = Snapshot(a);
            // A sound copy is needed, and dir.bin must be something a file can replace, which a
            // folder is not. That leaves 8 of the 36 cards to be mended.
            const bool mends = std::strcmp(c, "sound") == 0 && std::strcmp(d, "folder") != 0;

            EXPECT_EQ(CARD_RESULT_BROKEN, CARDMount(0, g_work, nullptr));
            s32 mended = 0;
            if (mends)
            {
                EXPECT_EQ(CARD_RESULT_READY, CARDCheckEx(0, &mended));
                EXPECT_GT(mended, 0);
                EXPECT_EQ(0, CARDOpen(0, "one", &fi));
                EXPECT_EQ(0, CARDOpen(0, "two", &fi));
                EXPECT_EQ(3 * 8192, fi.length);
                std::vector<u8> now;
                ASSERT_TRUE(card_folder::ReadFile(a + "/dir.bin", &now));
                EXPECT_TRUE(now == sound);
                CARDUnmount(0);
                EXPECT_EQ(CARD_RESULT_READY, CARDMount(0, g_work, nullptr));
            }
            else
            {
                EXPECT_EQ(CARD_RESULT_IOERROR, CARDCheckEx(0, &mended));
                // A failed check must not claim to have repaired anything. From here on the slot
                // stays mounted as BROKEN, and opening, counting and creating all answer with that
                // code.
                EXPECT_EQ(0, mended);
                EXPECT_EQ(CARD_RESULT_BROKEN, CARDOpen(0, "one", &fi));
                s32 bytes = 0, files = 0;
                EXPECT_EQ(CARD_RESULT_BROKEN, CARDFreeBlocks(0, &bytes, &files));
                EXPECT_EQ(CARD_RESULT_BROKEN, CARDCreateAsync(0, "three", 8192, &fi, Done));
                EXPECT_EQ(before, Snapshot(a));
            }
            // Runs for both outcomes, because a mended card has no snapshot comparison that would
            // show a leftover.
            for (const fs::directory_entry& e : fs::directory_iterator(a))
            {
                EXPECT_NE(".tmp", e.path().extension().string()) << e.path();
            }
            CARDUnmount(0);
            Insert(0, "");
        }
    }
}

// A card written before the second copy existed still mounts and reads;
// its next change writes the copy. A damaged copy beside a sound dir.bin
// changes nothing until then.
TEST_F(CardTest, ACardWithoutASecondCopyLoadsAndGetsOneAtItsNextWrite)
{
    for (const char* c : {"missing", "garbage"})
    {
        SCOPED_TRACE(c);
        const std::string a = Card(c);
        Insert(0, a);
        ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
        CARDFileInfo fi{};
        ASSERT_EQ(0, Create(0, "one", 8192, &fi));
        CARDUnmount(0);
        Damage(a + "/dir2.bin", c);
        const std::string before = Snapshot(a);
        ASSERT_EQ(CARD_RESULT_READY, CARDMount(0, g_work, nullptr));
        EXPECT_EQ(CARD_RESULT_READY, CARDCheckEx(0, nullptr));
        EXPECT_EQ(0, CARDOpen(0, "one", &fi));
        // Neither the mount nor the check has restored the copy, although both answered READY: a
        // sound dir.bin is enough for them.
        EXPECT_EQ(before, Snapshot(a));
        ASSERT_EQ(0, Create(0, "two", 8192, &fi));
        std::vector<u8> dir, copy;
        ASSERT_TRUE(card_folder::ReadFile(a + "/dir.bin", &dir));
        ASSERT_TRUE(card_folder::ReadFile(a + "/dir2.bin", &copy));
        // The create changed the directory, and that change wrote both files with the same bytes.
        EXPECT_TRUE(dir == copy);
        CARDUnmount(0);
        Insert(0, "");
    }
}

TEST_F(CardTest, AStatusWhoseImagesRunPastTheFileIsRefused)
{
    Insert(0, Card("a"));
    ASSERT_EQ(0, CARDMount(0, g_work, nullptr));
    CARDFileInfo fi{};
    ASSERT_EQ(0, Create(0, "f", 8192, &fi));
    CARDStat st{};
    ASSERT_EQ(0, CARDGetStatus(0, fi.fileNo, &st));
    // One RGB5A3 icon takes 2048 bytes, so from 6144 it ends exactly at 8192, the length of the
    // file, and is accepted.
    st.iconAddr = 8192 - 2048;
    st.iconFormat = CARD_STAT_ICON_RGB5A3;
    EXPECT_EQ(0, CARDSetStatus(0, fi.fileNo, &st));
    // A format in the next two bits adds a second icon. The images now end at 10240, past the
    // file's 8192 bytes.
    st.iconFormat = CARD_STAT_ICON_RGB5A3 | (CARD_STAT_ICON_RGB5A3 << 2);
    EXPECT_EQ(CARD_RESULT_FATAL_ERROR, CARDSetStatus(0, fi.fileNo, &st));
}

// A program killed at each write of a create and a write: the folder keeps
// the directory as it was before the step or after it, never a leftover.
TEST_F(CardTest, AKillAtEveryWriteLeavesAWholeDirectoryAndTheNextMountRemovesTheTemporaryFile)
{
    alignas(32) static u8 data[1024];
    std::memset(data, 0x5C, sizeof(data));
    int killed = 0;
    // Run n stops the child at its nth write. The loop has no end condition of its own: it ends
    // when a child finishes before reaching write n, and the limit of 100 below stops it if that
    // never happens.
    for (u32 n = 1;; n++)
    {
        SCOPED_TRACE(n);
        std::string a = Card(("k" + std::to_string(n)).c_str());
        // Otherwise the child would inherit unwritten output in its copy of the buffer, and it
        // could be printed twice.
        fflush(stdout);
        // A separate process loses all its memory when it stops, so only the folder survives. What
        // the child inserts and mounts does not touch the slots of the parent.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            Insert(0, a);
            PlatformTest_CARDSetTiming(0, 0, 0);
            if (CARDMount(0, g_work, nullptr) != 0)
            {
                _exit(1);
            }
            // Armed after the mount, so the count starts with the writes of the create.
            PlatformTest_CARDExitAtWrite(0, n);
            CARDFileInfo fi{};
            // _exit leaves without running TearDown, which would delete the root folder the parent
            // still uses. Code 2 means that the create or the write failed, and the parent accepts
            // neither it nor the 1 of a failed mount.
            _exit(Create(0, "game", 8192, &fi) == 0 && Write(&fi, data, sizeof(data), 0) == 0 ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == PlatformTest_kCARDExitStatus) << code;

        Insert(0, a);
        ASSERT_EQ(CARD_RESULT_READY, CARDMount(0, g_work, nullptr));
        EXPECT_FALSE(fs::exists(a + "/dir.bin.tmp"));
        EXPECT_FALSE(fs::exists(a + "/dir2.bin.tmp"));
        CARDFileInfo fi{};
        const s32 open = CARDOpen(0, "game", &fi);
        // Both answers are right for a killed run: NOFILE if it stopped before the new directory
        // was in place, 0 if after. BROKEN or any other code would mean a half-written directory.
        EXPECT_TRUE(open == 0 || open == CARD_RESULT_NOFILE);
        CARDUnmount(0);
        Insert(0, "");
        if (code == 0)
        {
            // A child that ran to its end must have left its file; here NOFILE is no longer
            // accepted.
            EXPECT_EQ(0, open);
            break;
        }
        killed++;
        ASSERT_LT(n, 100u);
    }
    // The create's directory and its copy (each written, renamed), two
    // units, the write's directory and its copy.
    EXPECT_EQ(10, killed);
}
} // namespace
