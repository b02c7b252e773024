// The memory-card layer over folder cards: targets, target states, format,
// room, saves and reads, a pulled card, the shadow save that keeps the old
// game, error texts and dates; the icon block and the integrity check; the
// palette files' checks.

#include "CARD.h"
#include "CARDFolder.h"
#include "CardImages.h"
#include "HostSettings.h"
#include "PlatformTest_card.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "ResetButton.h"
#include "RwEngine.h"
#include "HeapRwMemory.h"
#include "iFile.h"
#include "iTRC.h"
#include "isavegame.h"
#include "isavegameicon.h"
#include "xMemMgr.h"
#include "xstransvc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Stands in for the sound, rumble, movie and loading hooks handed to iTRCDisk in SetUp; the tests
// have none of these to pause.
void NoHook()
{
}

// Counts target changes reported to the session's callback. It is global because OnChange is a
// plain function, and SetUp sets it back to zero.
int g_changes = 0;
void OnChange(void*, en_CHGCODE code)
{
    if (code == ISG_CHG_TARGET)
    {
        g_changes++;
    }
}

// Gives each test a temporary directory with a disc folder, two empty card slots and an open
// session. TearDown ends whatever session isg holds, so a test that closes the session itself must
// leave a new one there.
struct SaveGameTest : ::testing::Test
{
    fs::path root;
    st_ISGSESSION* isg = nullptr;
    s32 level = 0;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a string literal.
        char t[] = "/tmp/isgtest.XXXXXX";
        root = mkdtemp(t);
        fs::create_directories(root / "disc");
        // The icon and banner files have to be on the disc before it is mounted and before
        // iSGStartup runs.
        WriteDisc(cardimg::DemoIcons());
        HostSettings s;
        s.discRoot = (root / "disc").string();
        s.hostRoot = root.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(s.discRoot);
        // The memory manager is set up once per process. Each test works above a base pushed here
        // and popped in TearDown, which releases what the test allocated.
        static bool started = false;
        if (!started)
        {
            xMemInit();
            started = true;
        }
        level = xMemPushBase();
        iFileInit();
        iTRCDisk::SetSndSuspendFunction(NoHook);
        iTRCDisk::SetSndResumeFunction(NoHook);
        iTRCDisk::SetPadStopRumblingFunction(NoHook);
        iTRCDisk::SetMovieSuspendFunction(NoHook);
        iTRCDisk::SetMovieResumeFunction(NoHook);
        iTRCDisk::SetAsyncLoadSuspendFunction(NoHook);
        iTRCDisk::SetAsyncLoadResumeFunction(NoHook);
        PlatformTest_CARDReset();
        PlatformTest_CARDSetFolder(0, "");
        PlatformTest_CARDSetFolder(1, "");
        // Setting the language prints to stdout; the capture keeps that out of the test output.
        testing::internal::CaptureStdout();
        xSTSetLocalizationCode("US");
        testing::internal::GetCapturedStdout();
        xSTClearDiscLanguageConfig();
        g_changes = 0;
        ASSERT_EQ(1, iSGStartup());
        isg = iSGSessionBegin(nullptr, OnChange, 0);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the session goes before the layer it belongs to, and the heap is
        // popped after both.
        iSGSessionEnd(isg);
        iSGShutdown();
        xMemPopBase(level);
        PlatformTest_CARDSetFolder(0, "");
        PlatformTest_CARDSetFolder(1, "");
        // With an error code, remove_all reports a failed cleanup without throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void WriteDisc(const std::vector<cardimg::Image>& icons)
    {
        auto put = [&](const char* name, const std::vector<u8>& bytes) {
            std::ofstream(root / "disc" / name, std::ios::binary).write((const char*)bytes.data(), bytes.size());
        };
        put("ICON.TPL", cardimg::WriteTpl(icons));
        put("BANNER.TPL", cardimg::WriteTpl({cardimg::DemoBanner()}));
    }
    // Makes a card folder under root and returns its path. The card is in no slot until the path
    // is given to PlatformTest_CARDSetFolder.
    std::string Card(const char* name, const PlatformTest_CARDLayout& layout = {})
    {
        std::string f = (root / name).string();
        EXPECT_TRUE(PlatformTest_CARDMake(f, layout));
        return f;
    }
    // A card in `slot` made active as target 0.
    std::string Active(s32 slot = 0, const PlatformTest_CARDLayout& layout = {})
    {
        // Target 0 is the first card present and not a slot number, so a card in slot 1 becomes
        // target 0 as long as slot 0 is empty.
        std::string f = Card(slot == 0 ? "a" : "b", layout);
        PlatformTest_CARDSetFolder(slot, f);
        EXPECT_EQ(1, iSGTgtSetActive(isg, 0));
        return f;
    }
    // Repeatable bytes: seed 7 gives 7, 20, 33 and so on, modulo 256. Patterns with seeds 1 and 2
    // differ at every position, so an old game cannot be mistaken for a new one.
    static std::vector<u8> Pattern(size_t n, u8 seed)
    {
        std::vector<u8> v(n);
        for (size_t i = 0; i < n; i++)
        {
            v[i] = (u8)(i * 13 + seed);
        }
        return v;
    }
    // Goes through the session's active card, so Active or iSGTgtSetActive has to come first. The
    // comment parameter is a plain char pointer, hence the cast.
    s32 Save(const char* name, std::vector<u8>& data, const char* comment = "01/02/2000 03:04:05")
    {
        return iSGSaveFile(isg, name, (char*)data.data(), (s32)data.size(), 0, const_cast<char*>(comment));
    }
    // The bytes of a file on the card folder, from the folder itself.
    static std::vector<u8> FileBytes(const std::string& folder, const char* name, card_folder::Entry* entry = nullptr)
    {
        // Reads card.ini, then the directory, then the blocks, in that order because the directory
        // is parsed with the configuration and the block size comes from it too. Going around the
        // save layer means a fault there cannot hide itself from the checks.
        std::vector<u8> ini, dirBytes, blocks;
        card_folder::Config cfg;
        std::string why;
        card_folder::ReadFile(folder + "/card.ini", &ini);
        card_folder::ParseConfig((const char*)ini.data(), ini.size(), &cfg, &why);
        card_folder::Directory dir{};
        card_folder::ReadFile(folder + "/dir.bin", &dirBytes);
        card_folder::ParseDirectory(dirBytes.data(), dirBytes.size(), cfg, &dir, &why);
        card_folder::ReadFile(folder + "/blocks.bin", &blocks);
        for (const card_folder::Entry& e : dir.entries)
        {
            if (e.used() && std::strcmp(e.name, name) == 0)
            {
                if (entry)
                {
                    *entry = e;
                }
                // Files are contiguous in blocks.bin. With 8192-byte sectors, first block 3 starts
                // at byte 24576.
                const u8* p = blocks.data() + (size_t)e.firstBlock * cfg.sectorSize;
                return std::vector<u8>(p, p + e.length);
            }
        }
        // A missing file gives an empty vector, and the caller's entry is left untouched.
        return {};
    }
    // Counts used directory entries. A shadow file left over from a save would make it 2 where one
    // game is expected.
    static u32 FileCount(const std::string& folder)
    {
        std::vector<u8> ini, dirBytes;
        card_folder::Config cfg;
        std::string why;
        card_folder::ReadFile(folder + "/card.ini", &ini);
        card_folder::ParseConfig((const char*)ini.data(), ini.size(), &cfg, &why);
        card_folder::Directory dir{};
        card_folder::ReadFile(folder + "/dir.bin", &dirBytes);
        card_folder::ParseDirectory(dirBytes.data(), dirBytes.size(), cfg, &dir, &why);
        u32 n = 0;
        for (const card_folder::Entry& e : dir.entries)
        {
            n += e.used() ? 1 : 0;
        }
        return n;
    }
};

// The name iSGMakeName gives for game 0. While a save is under way the new data lies under the
// same name with a tilde in front.
const char* const kGame1 = "QuorvaliansDoT01";

// Target numbers are positions among the cards present. With a card in slot 1 alone it is target
// 0; once slot 0 is filled as well, the same card becomes target 1.
TEST_F(SaveGameTest, TargetsCountTheCardsPresentFromSlotA)
{
    PlatformTest_CARDSetFolder(1, Card("b"));
    s32 max = 0;
    EXPECT_EQ(1, iSGTgtCount(isg, &max));
    EXPECT_EQ(2, max);
    EXPECT_EQ(1, iSGTgtPhysSlotIdx(isg, 0));
    EXPECT_EQ(-1, iSGTgtPhysSlotIdx(isg, 1));
    PlatformTest_CARDSetFolder(0, Card("a"));
    EXPECT_EQ(2, iSGTgtCount(isg, nullptr));
    EXPECT_EQ(0, iSGTgtPhysSlotIdx(isg, 0));
    EXPECT_EQ(1, iSGTgtPhysSlotIdx(isg, 1));
    // Busy answers are asked again.
    PlatformTest_CARDBusyAnswers(1, 4);
    EXPECT_EQ(1, iSGTgtSetActive(isg, 1));
    EXPECT_EQ(1, isg->idx_actvcard);
    EXPECT_EQ(1, iSGCheckMemoryCard(isg, 0));
}

TEST_F(SaveGameTest, TargetStatesOfInjectedCards)
{
    struct Row
    {
        const char* name;
        PlatformTest_CARDLayout layout;
        u32 state;
    };
    PlatformTest_CARDLayout unformatted;
    unformatted.formatted = false;
    PlatformTest_CARDLayout sjis;
    sjis.encoding = 1;
    PlatformTest_CARDLayout sector;
    sector.sectorSize = 4096;
    PlatformTest_CARDLayout worn;
    worn.worn = true;
    PlatformTest_CARDLayout broken;
    broken.broken = true;
    PlatformTest_CARDLayout other;
    other.otherDevice = true;
    // A good card shows these four bits. The rows below lack some of them or replace them with a
    // fault bit, and the comparison is exact, so an extra bit fails too.
    const u32 ready = ISG_TGTSTATE_PRESENT | ISG_TGTSTATE_CARD | ISG_TGTSTATE_FORMATTED | ISG_TGTSTATE_READY;
    const Row rows[] = {
        {"good", {}, ready},
        {"unformatted", unformatted, ISG_TGTSTATE_PRESENT | ISG_TGTSTATE_CARD},
        {"sjis", sjis, ISG_TGTSTATE_PRESENT | ISG_TGTSTATE_CARD | ISG_TGTSTATE_BADENCODING},
        {"sector4096", sector, ISG_TGTSTATE_PRESENT | ISG_TGTSTATE_BADSECTOR},
        {"worn", worn, ISG_TGTSTATE_PRESENT | ISG_TGTSTATE_UNUSABLE},
        {"broken", broken, ready}, // repaired at mount
        {"other", other, ISG_TGTSTATE_UNUSABLE},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new session for each row, so nothing learned about the previous card carries over.
        iSGSessionEnd(isg);
        isg = iSGSessionBegin(nullptr, OnChange, 0);
        PlatformTest_CARDSetFolder(0, Card(row.name, row.layout));
        EXPECT_EQ(row.state, iSGTgtState(isg, 0, nullptr));
    }
}

TEST_F(SaveGameTest, FormatOutcomes)
{
    PlatformTest_CARDLayout unformatted;
    unformatted.formatted = false;
    PlatformTest_CARDSetFolder(0, Card("a", unformatted));
    ASSERT_EQ(ISG_TGTSTATE_PRESENT | ISG_TGTSTATE_CARD, iSGTgtState(isg, 0, nullptr));
    // A value that is neither of the two expected answers, which shows that the call really writes
    // it: 1 with the success below, 0 after the I/O error.
    s32 retry = -9;
    EXPECT_EQ(1, iSGTgtFormat(isg, 0, 0, &retry));
    EXPECT_EQ(1, retry);
    EXPECT_TRUE(iSGTgtState(isg, 0, nullptr) & ISG_TGTSTATE_FORMATTED);

    // The other encoding: formatting makes it this console's.
    PlatformTest_CARDLayout sjis;
    sjis.encoding = 1;
    iSGSessionEnd(isg);
    isg = iSGSessionBegin(nullptr, OnChange, 0);
    PlatformTest_CARDSetFolder(0, Card("sjis", sjis));
    ASSERT_TRUE(iSGTgtState(isg, 0, nullptr) & ISG_TGTSTATE_BADENCODING);
    EXPECT_EQ(1, iSGTgtFormat(isg, 0, 0, &retry));
    EXPECT_FALSE(iSGTgtState(isg, 0, nullptr) & ISG_TGTSTATE_BADENCODING);

    // An I/O error while formatting marks the card damaged.
    PlatformTest_CARDIoErrorNext(0);
    EXPECT_EQ(0, iSGTgtFormat(isg, 0, 0, &retry));
    EXPECT_EQ(0, retry);
    EXPECT_EQ(ISG_TGTSTATE_PRESENT | ISG_TGTSTATE_UNUSABLE, iSGTgtState(isg, 0, nullptr));
    std::vector<u8> data = Pattern(100, 1);
    // The damage stays with the card: a later save is refused, and the error names the damage and
    // not a failed write.
    EXPECT_EQ(0, Save(kGame1, data));
    EXPECT_EQ(ISG_OPERR_DAMAGE, iSGOpError(isg, nullptr));
}

TEST_F(SaveGameTest, ASaveIsOneWriteWithAttribute4AndReadsBackInAnyBuffer)
{
    std::string a = Active();
    std::vector<u8> data = Pattern(10000, 7);
    // Counted before and after, since the claim is about the number of writes started: icon area
    // and game data go out together in one.
    const u32 writes = PlatformTest_CARDWritesStarted(0);
    ASSERT_EQ(1, Save(kGame1, data));
    EXPECT_EQ(writes + 1, PlatformTest_CARDWritesStarted(0));
    EXPECT_EQ(ISG_OPSTAT_SUCCESS, iSGPollStatus(isg, nullptr, 0));
    EXPECT_TRUE(ResetButton::mResetEnabled);

    card_folder::Entry e{};
    std::vector<u8> file = FileBytes(a, kGame1, &e);
    // The file is an icon area of three 8192-byte blocks followed by the data rounded up to whole
    // blocks: 10000 bytes take two, or 16384.
    ASSERT_EQ(24576u + 16384u, file.size());
    EXPECT_EQ(4, e.attr);
    // The title and the comment take 32 bytes each from offset 0, so the banner begins at 64.
    EXPECT_EQ(0u, e.commentAddr);
    EXPECT_EQ(64u, e.iconAddr);
    EXPECT_EQ(CARD_STAT_BANNER_RGB5A3, e.bannerFormat);
    // Two bits per icon frame: 0xAAAA is the value 2 in each of the eight frames, here for the
    // format and below for the speed.
    EXPECT_EQ(0xAAAA, e.iconFormat);
    EXPECT_EQ(0xAAAA, e.iconSpeed);
    EXPECT_EQ(0, std::memcmp(file.data() + 24576, data.data(), data.size()));
    // The size reported leaves out the icon area but is still the rounded one. The 10000 bytes
    // asked for are not remembered.
    EXPECT_EQ(16384, iSGFileSize(isg, kGame1));
    EXPECT_EQ(1u, FileCount(a)); // no shadow left

    // An unaligned buffer and an odd size, then a whole aligned block.
    std::vector<u8> back(1001 + 1, 0);
    // CARDRead wants a 32-byte aligned buffer and whole 512-byte units. The odd address and length
    // show that the save layer takes care of both for its callers.
    ASSERT_EQ(1, iSGReadLeader(isg, kGame1, (char*)back.data() + 1, 1001, 0));
    EXPECT_EQ(0, std::memcmp(back.data() + 1, data.data(), 1001));
    // iSGLoadFile is given no length, so the buffer must hold the whole rounded size, 16384 bytes
    // for this game.
    alignas(32) static u8 whole[16384];
    ASSERT_EQ(1, iSGLoadFile(isg, kGame1, (char*)whole, 0));
    EXPECT_EQ(0, std::memcmp(whole, data.data(), data.size()));
    EXPECT_EQ(ISG_OPERR_NONE, iSGOpError(isg, nullptr));
    EXPECT_EQ(0, iSGIsGameCorrupt(isg, 0));
    EXPECT_EQ(0, iSGIsGameCorrupt(isg, 1)); // missing is not corrupt
    EXPECT_EQ(1, iSGSelectGameDir(isg, nullptr));

    // Saving again over it replaces it at the new size.
    std::vector<u8> small = Pattern(100, 9);
    ASSERT_EQ(1, Save(kGame1, small));
    EXPECT_EQ(8192, iSGFileSize(isg, kGame1));
    EXPECT_EQ(1u, FileCount(a));
    EXPECT_EQ(0, std::memcmp(FileBytes(a, kGame1).data() + 24576, small.data(), small.size()));
}

TEST_F(SaveGameTest, APulledCardEndsTheSaveAndKeepsTheOldGame)
{
    std::string a = Active();
    std::vector<u8> oldGame = Pattern(5000, 1);
    ASSERT_EQ(1, Save(kGame1, oldGame));
    std::vector<u8> newGame = Pattern(20000, 2);
    // The new file is 24576 + 24576 bytes, or 96 units of 512, so unit 40 lies in the middle of
    // the write.
    PlatformTest_CARDPullAtUnit(0, 40);
    EXPECT_EQ(0, Save(kGame1, newGame));
    EXPECT_EQ(ISG_OPSTAT_FAILURE, iSGPollStatus(isg, nullptr, 0));
    EXPECT_EQ(ISG_OPERR_SVWRITE, iSGOpError(isg, nullptr));
    EXPECT_EQ(1, g_changes);
    // Losing the card also drops the active target. The callback has been told once, and the reset
    // button is free again although the save failed.
    EXPECT_EQ(-1, isg->idx_actvcard);
    EXPECT_TRUE(ResetButton::mResetEnabled);
    EXPECT_EQ(ISG_TGTSTATE_UNUSABLE, iSGTgtState(isg, 0, nullptr));

    PlatformTest_CARDInsert(0, true);
    // Putting the card back does not bring the target back; it has to be made active again before
    // a load.
    ASSERT_EQ(1, iSGTgtSetActive(isg, 0));
    alignas(32) static u8 back[8192];
    ASSERT_EQ(1, iSGLoadFile(isg, kGame1, (char*)back, 0));
    // The old game is whole because the new one was being written to a file of its own, and the
    // old one is deleted after that write is complete.
    EXPECT_EQ(0, std::memcmp(back, oldGame.data(), oldGame.size()));
    // The next save goes through and leaves no shadow behind.
    ASSERT_EQ(1, Save(kGame1, newGame));
    EXPECT_EQ(1u, FileCount(a));
    EXPECT_EQ(24576, iSGFileSize(isg, kGame1));

    // The card lost between deleting the old game and renaming the new one:
    // the next mount gives the shadow the game's name again.
    ASSERT_EQ(0, CARDRename(0, kGame1, "~QuorvaliansDoT01"));
    iSGSessionEnd(isg);
    isg = iSGSessionBegin(nullptr, OnChange, 0);
    // No card is active in the new session yet, so the size is -1. Making the target active mounts
    // the card, and that is when the shadow gets its name back.
    EXPECT_EQ(-1, iSGFileSize(isg, kGame1));
    ASSERT_EQ(1, iSGTgtSetActive(isg, 0));
    EXPECT_EQ(24576, iSGFileSize(isg, kGame1));
    EXPECT_EQ(1u, FileCount(a));
}

// The program killed at every write of a save over an old game (each unit,
// each directory write and its rename): the next start cleans up and loads
// the old game, or the new one once the old one's delete is through, never
// a damaged one, and leaves one file.
TEST_F(SaveGameTest, AProgramKilledAtEveryWriteOfASaveLoadsTheEarlierGameNextTime)
{
    const std::string a = Active();
    std::vector<u8> oldGame = Pattern(3000, 1);
    ASSERT_EQ(1, Save(kGame1, oldGame));
    std::vector<u8> newGame = Pattern(3000, 2);
    // Taken out of the slot so that the folder is a still master copy; each round below works on
    // its own copy of it.
    PlatformTest_CARDSetFolder(0, "");
    // Stands for starting the program again: another card folder, a new session, and a mount that
    // does the cleaning up.
    const auto restart = [&](const std::string& folder) {
        PlatformTest_CARDSetFolder(0, folder);
        iSGSessionEnd(isg);
        isg = iSGSessionBegin(nullptr, OnChange, 0);
        return iSGTgtSetActive(isg, 0);
    };
    int olds = 0;
    int news = 0;
    // Round n ends the child at its nth write. The loop is over when a child gets through the
    // whole save, so the number of writes need not be known here.
    for (u32 n = 1;; n++)
    {
        SCOPED_TRACE(n);
        const std::string copy = (root / ("k" + std::to_string(n))).string();
        fs::copy(a, copy, fs::copy_options::recursive);
        // Text still buffered at the fork would be printed by both processes.
        std::fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves with _exit, so it runs no gtest reporting and no TearDown, which would
        // delete the directory the parent is still using.
        if (child == 0)
        {
            if (restart(copy) != 1)
            {
                _exit(1);
            }
            // Set after the restart, so the count covers the writes of the save and not those of
            // the mount.
            PlatformTest_CARDExitAtWrite(0, n);
            _exit(Save(kGame1, newGame) == 1 ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        // Exit codes 1 and 2, for a failed mount and a failed save, stop the test here; what
        // passes is a finished save or the planned exit.
        ASSERT_TRUE(code == 0 || code == PlatformTest_kCARDExitStatus) << code;

        ASSERT_EQ(1, restart(copy));
        alignas(32) static u8 back[8192];
        // The buffer is static and keeps the last round's game, which could make a load that wrote
        // nothing look right.
        std::memset(back, 0, sizeof(back));
        ASSERT_EQ(1, iSGLoadFile(isg, kGame1, (char*)back, 0));
        const bool isOld = std::memcmp(back, oldGame.data(), oldGame.size()) == 0;
        const bool isNew = std::memcmp(back, newGame.data(), newGame.size()) == 0;
        EXPECT_TRUE(isOld || isNew);
        // Once the new game is in, no later kill brings the old one back.
        EXPECT_FALSE(isOld && news > 0);
        olds += isOld ? 1 : 0;
        news += isNew ? 1 : 0;
        // Whichever game survived, the mount must have removed or renamed the shadow.
        EXPECT_EQ(1u, FileCount(copy));
        EXPECT_FALSE(fs::exists(copy + "/dir.bin.tmp"));
        PlatformTest_CARDSetFolder(0, "");
        fs::remove_all(copy);
        if (code == 0)
        {
            EXPECT_TRUE(isNew);
            break;
        }
        // Ends the test if the planned exit keeps coming and no save ever finishes.
        ASSERT_LT(n, 200u);
    }
    // The shadow's create, 64 units and its status, then the old game's
    // delete and the rename.
    EXPECT_GE(olds, 70);
    // At least the round cut off after the old game's delete and the last round, which runs to the
    // end.
    EXPECT_GE(news, 2);
}

TEST_F(SaveGameTest, WithRoomForOneFileTheOldGameGoesFirst)
{
    PlatformTest_CARDLayout small;
    small.sectors = 5; // the icon area and one block, once
    std::string a = Active(0, small);
    std::vector<u8> g1 = Pattern(100, 1);
    ASSERT_EQ(1, Save(kGame1, g1));
    std::vector<u8> g2 = Pattern(200, 2);
    // Each file needs 3 + 1 = 4 blocks, and old and new together need 8 where the card has 5. The
    // shadow does not fit, so the old game is deleted before the new one is written.
    ASSERT_EQ(1, Save(kGame1, g2));
    EXPECT_EQ(1u, FileCount(a));
    EXPECT_EQ(0, std::memcmp(FileBytes(a, kGame1).data() + 24576, g2.data(), g2.size()));
}

TEST_F(SaveGameTest, RoomOnAFullDirectoryAndAFullCard)
{
    PlatformTest_CARDLayout full;
    full.sectors = 200;
    full.fullDirectory = true;
    std::string a = Active(0, full);
    s32 need = 0, freeblk = 0;
    // There is space enough, since 127 one-block fillers leave 200 - 127 = 73 blocks and 4 are
    // needed. The refusal comes from the directory, which has no entry left.
    EXPECT_EQ(0, iSGTgtHaveRoom(isg, 0, 1000, nullptr, nullptr, &need, &freeblk, nullptr));
    EXPECT_EQ(4, need);
    EXPECT_EQ(73, freeblk);
    // One of the 127 files is a game: it can be written over.
    ASSERT_EQ(0, CARDRename(0, "filler000", kGame1));
    EXPECT_EQ(1, iSGTgtHaveRoom(isg, 0, 1000, nullptr, nullptr, &need, &freeblk, nullptr));

    iSGSessionEnd(isg);
    isg = iSGSessionBegin(nullptr, OnChange, 0);
    PlatformTest_CARDLayout card;
    card.sectors = 10;
    Active(0, card);
    s32 isnew = -1;
    // Seven data blocks and three for the icon area fill the ten exactly. One byte more rounds up
    // to eight and makes eleven.
    EXPECT_EQ(1, iSGTgtHaveRoom(isg, 0, 8192 * 7, nullptr, kGame1, &need, &freeblk, &isnew));
    EXPECT_EQ(1, isnew);
    EXPECT_EQ(0, iSGTgtHaveRoom(isg, 0, 8192 * 7 + 1, nullptr, kGame1, &need, &freeblk, &isnew));
    s32 blockbytes = 0, files = 0;
    EXPECT_EQ(10 * 8192, iSGTgtFreeSpace(isg, 0, &blockbytes, &files));
    EXPECT_EQ(8192, blockbytes);
    // The number of directory entries still free, which on an empty card is the full 127.
    EXPECT_EQ(127, files);
}

TEST_F(SaveGameTest, TheIconBlockCarriesTitleCommentImagesAndIntegrityText)
{
    std::string a = Active();
    std::vector<u8> data = Pattern(10, 1);
    // The longest comment that fits: 31 characters and a terminator fill the 32 bytes before the
    // banner.
    const char* c31 = "0123456789012345678901234567890";
    ASSERT_EQ(1, Save(kGame1, data, c31));
    std::vector<u8> f = FileBytes(a, kGame1);
    EXPECT_STREQ("The Quorvalians: DoTg", (const char*)f.data());
    EXPECT_STREQ(c31, (const char*)f.data() + 32);
    EXPECT_STREQ("QuorvaliansDoT", (const char*)f.data() + 23104);
    std::vector<u8> banner = cardimg::Tile(cardimg::DemoBanner());
    // The banner takes 6144 bytes from 64 to 6208, and the icons follow at 2048 bytes each.
    // Checking the last one, icon 7, also checks that the seven before it have the right size.
    EXPECT_EQ(0, std::memcmp(f.data() + 64, banner.data(), 6144));
    std::vector<u8> icon7 = cardimg::Tile(cardimg::DemoIcons()[7]);
    EXPECT_EQ(0, std::memcmp(f.data() + 6208 + 7 * 2048, icon7.data(), 2048));

    // Forty characters are cut to 31 and still terminated, so the banner behind them is not
    // overwritten.
    ASSERT_EQ(1, Save(kGame1, data, "0123456789012345678901234567890123456789"));
    f = FileBytes(a, kGame1);
    EXPECT_EQ(std::string(c31), std::string((const char*)f.data() + 32));

    // An icon file of three frames leaves the other five zero.
    iSGShutdown();
    // The layer is shut down before the icon file changes and started again after the remount, so
    // that it picks up the new frames.
    WriteDisc({cardimg::DemoIcons()[0], cardimg::DemoIcons()[1], cardimg::DemoIcons()[2]});
    PlatformTest_DVDMount((root / "disc").string());
    iSGStartup();
    ASSERT_EQ(1, Save(kGame1, data));
    f = FileBytes(a, kGame1);
    EXPECT_NE(0, f[6208 + 2 * 2048]);
    // Frames 3 to 7 cover 5 * 2048 = 10240 bytes, from 12352 to 22592.
    EXPECT_TRUE(std::all_of(f.begin() + 6208 + 3 * 2048, f.begin() + 22592, [](u8 b) { return b == 0; }));
}

TEST_F(SaveGameTest, TheIntegrityCheckTakesTheDiscsOtherLanguages)
{
    Active();
    std::vector<u8> data = Pattern(10, 1);
    auto Localise = [](const char* code) {
        testing::internal::CaptureStdout();
        xSTSetLocalizationCode(code);
        testing::internal::GetCapturedStdout();
    };
    struct Row
    {
        const char* written;
        const char* read;
        std::vector<xRegion> disc;
        s32 corrupt;
    };
    // A save passes in the language it was written in, and in another one when the disc carries
    // both and the title is not foreign to the reader. German read as US fails although both are
    // on the disc; German read as French fails when the disc lists French alone.
    const Row rows[] = {
        {"DE", "FR", {eRegionDE, eRegionFR}, 0},
        {"FR", "DE", {eRegionDE, eRegionFR}, 0},
        {"FR", "UK", {eRegionFR, eRegionUK}, 0},
        {"UK", "FR", {eRegionFR, eRegionUK}, 0},
        {"DE", "US", {eRegionDE, eRegionUS}, 1}, // a foreign title
        {"DE", "FR", {eRegionFR}, 1},
        {"JP", "JP", {eRegionJP}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.written) + " read as " + row.read);
        // Languages are added to a list kept outside the test, so each row has to empty it first.
        xSTClearDiscLanguageConfig();
        for (xRegion r : row.disc)
        {
            xSTAddToDiscLanguageConfig(r);
        }
        Localise(row.written);
        ASSERT_EQ(1, Save(kGame1, data));
        Localise(row.read);
        EXPECT_EQ(row.corrupt, iSGIsGameCorrupt(isg, 0));
        // A file that fails the check still reads, with the error kept.
        std::vector<u8> back(10);
        EXPECT_EQ(1, iSGReadLeader(isg, kGame1, (char*)back.data(), 10, 0));
        EXPECT_EQ(data, back);
    }
    Localise("US");
}

TEST_F(SaveGameTest, ErrorTextsNamesAndDates)
{
    char text[128];
    // Set by hand, since the point is the text for each code and not how the error comes about.
    isg->as_operr = ISG_OPERR_NOMORE;
    EXPECT_EQ(ISG_OPERR_NOMORE, iSGOpError(isg, text));
    EXPECT_STREQ("Operation encountered unknown error", text);
    isg->as_operr = ISG_OPERR_NOCARD;
    iSGOpError(isg, text);
    EXPECT_STREQ("Access Error - no card ?!? (eg yanked out)", text);

    EXPECT_STREQ("QuorvaliansDoT01", iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, 0));
    // The index counts from zero and the name from one, in two digits: index 2 gives 03.
    EXPECT_STREQ("Base03", iSGMakeName(ISG_NGTYP_GAMEFILE, "Base", 2));
    EXPECT_STREQ("", iSGMakeName(ISG_NGTYP_CONFIG, nullptr, 0));
    // The names come from a small set of buffers used in turn. This call and the seven below make
    // eight, and the first must still be readable. Callers should copy a name they keep longer.
    char* first = iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, 0);
    for (int i = 0; i < 7; i++)
    {
        iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, 1);
    }
    EXPECT_STREQ("QuorvaliansDoT01", first); // eight stay valid
    EXPECT_EQ(3, iSGMaxSaveGame(isg));

    Active();
    EXPECT_STREQ("<Unknown Modification>", iSGFileModDate(isg, kGame1));
    std::vector<u8> data = Pattern(10, 1);
    ASSERT_EQ(1, Save(kGame1, data));
    s32 sec = -1, min = -1, hr = -1, mon = -1, day = -1, yr = -1;
    // The parts come out from seconds up to the year, while the text runs month, day, year and
    // then the time. Rebuilding the text from the parts shows that the two agree.
    std::string date = iSGFileModDate(isg, kGame1, &sec, &min, &hr, &mon, &day, &yr);
    char expect[64];
    std::snprintf(expect, sizeof(expect), "%02d/%02d/%04d %02d:%02d:%02d", mon, day, yr, hr, min, sec);
    EXPECT_EQ(expect, date);
    EXPECT_GE(yr, 2000);
    // Months are reported from 1 and not from 0 as in struct tm.
    EXPECT_GE(mon, 1);
}

TEST_F(SaveGameTest, AWrongDeviceIsFoundBySlot)
{
    const RwMemoryFunctions f = HeapRwMemory::Functions();
    // The engine is started for this test alone and ended on its last line, so that it is not left
    // running for the tests after it.
    ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
    PlatformTest_CARDLayout other;
    other.otherDevice = true;
    PlatformTest_CARDSetFolder(0, Card("a"));
    // The answer is a slot number or -1 for none. Slot 0 is a valid answer, so the result must not
    // be tested as true or false.
    EXPECT_EQ(-1, iSGCheckForWrongDevice());
    PlatformTest_CARDSetFolder(1, Card("b", other));
    EXPECT_EQ(1, iSGCheckForWrongDevice());
    RwEngineTerm();
}

TEST_F(SaveGameTest, TheAutosaveMonitorSeesThePulledCard)
{
    // The autosave connection brings a session of its own, so the one from SetUp is ended first.
    iSGSessionEnd(isg);
    PlatformTest_CARDSetFolder(0, Card("a"));
    isg = iSGAutoSave_Connect(0, nullptr, OnChange);
    ASSERT_NE(nullptr, isg);
    EXPECT_EQ(1, iSGAutoSave_Monitor(isg, 0));
    PlatformTest_CARDInsert(0, false);
    EXPECT_EQ(0, iSGAutoSave_Monitor(isg, 0));
    EXPECT_EQ(0, iSGAutoSave_Monitor(nullptr, 0));
    iSGAutoSave_Disconnect(isg);
    isg = iSGSessionBegin(nullptr, OnChange, 0);
    // With the card still out there is nothing to connect to, and the result is null. The line
    // after it gives isg a session for TearDown to end.
    EXPECT_EQ(nullptr, iSGAutoSave_Connect(0, nullptr, OnChange));
    isg = iSGSessionBegin(nullptr, OnChange, 0);
}

#ifdef X_DEBUG
TEST_F(SaveGameTest, TheDevelopmentToolsStartOffAndFillOrFormatWhenSwitchedOn)
{
    // The two switches run opposite ways: 1 turns formatting off, while a filler target is off at
    // 0.
    EXPECT_EQ(1, g_isgNukaOff);
    EXPECT_EQ(0, g_isgFilaTargets[0] | g_isgFilaTargets[1] | g_isgFilaTargets[2]);
    // Both tools are run without an open session; a new one is begun at the end for TearDown.
    iSGSessionEnd(isg);
    std::string a = Card("a");
    PlatformTest_CARDSetFolder(0, a);
    // Switched on for the one call and off again at once, because the switches are globals and
    // would stay on for later tests.
    g_isgFilaTargets[0] = 1;
    FilaDaCarda();
    g_isgFilaTargets[0] = 0;
    card_folder::Entry e{};
    std::vector<u8> filler = FileBytes(a, "bogi", &e);
    ASSERT_EQ(58u * 8192u, filler.size()); // one block left free
    EXPECT_EQ(0, e.attr);
    EXPECT_EQ(0, std::memcmp(filler.data() + 8192, "ABCDEFGHIJ", 10));
    EXPECT_EQ('a', filler[26]);

    // Clearing the switch lets the format run, and the filler written above must be gone
    // afterwards.
    g_isgNukaOff = 0;
    NukaDaCarda();
    g_isgNukaOff = 1;
    EXPECT_EQ(0u, FileCount(a));
    isg = iSGSessionBegin(nullptr, OnChange, 0);
}
#endif

// Palette files that break a rule are refused before any copy.
TEST(SaveGameTpl, BadPaletteFilesAreRefusedAndTheirFramesStayEmpty)
{
    const std::vector<u8> good = cardimg::WriteTpl(cardimg::DemoIcons());
    st_ISG_TPL_NATIVE n{};
    // The good file goes first: all eight headers are found, so a header missing later is due to
    // the changed bytes.
    ASSERT_EQ(1, iSG_tpl_unpack(good.data(), (u32)good.size(), &n, 32, 32, "good"));
    ASSERT_EQ(8u, n.pal.numDescriptors);
    for (u32 i = 0; i < 8; i++)
    {
        ASSERT_NE(nullptr, iSG_tpl_TEXGet(&n.pal, i)->textureHeader);
    }
    // Where the first texture's header is.
    const u32 tex0 = (u32)((good[12] << 24) | (good[13] << 16) | (good[14] << 8) | good[15]);
    // One 32-bit word is overwritten at byte offset `at`. `result` is what the unpack returns, and
    // tex0Kept says whether the first texture survives.
    struct Row
    {
        const char* name;
        u32 at;
        u32 value;
        s32 result;
        bool tex0Kept;
    };
    // Faults in the file's own header refuse the whole file with 0. A fault in one texture still
    // returns 1 and drops that texture, and a bad palette offset costs nothing. Offsets close to
    // 2^32 also try the range check itself: 0xFFFFFFF0 plus 64 bytes of descriptors wraps to 0x30
    // in 32 bits and would look as if it fitted.
    const Row rows[] = {
        {"version", 0, 2142001, 0, false},
        {"descriptors past the end", 4, 0x10000000, 0, false},
        {"descriptor array outside", 8, 0xFFFFFFF0u, 0, false},
        {"texture header outside", 12, 0xFFFFFF00u, 1, false},
        {"not RGB5A3", tex0 + 4, 6, 1, false},
        {"wrong size", tex0, (64u << 16) | 32u, 1, false},
        {"pixels outside", tex0 + 8, 0xFFFFF000u, 1, false},
        {"palette outside", 16, 0x7FFFFFFF, 1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<u8> bad = good;
        // Palette files are big-endian, so the bytes are stored one by one from the top. The wrong
        // size, (64 << 16) | 32, becomes 00 40 00 20.
        bad[row.at] = (u8)(row.value >> 24);
        bad[row.at + 1] = (u8)(row.value >> 16);
        bad[row.at + 2] = (u8)(row.value >> 8);
        bad[row.at + 3] = (u8)row.value;
        testing::internal::CaptureStderr();
        EXPECT_EQ(row.result, iSG_tpl_unpack(bad.data(), (u32)bad.size(), &n, 32, 32, "bad"));
        testing::internal::GetCapturedStderr();
        // The descriptors are looked at when the file was accepted; after a refusal there is
        // nothing in them to rely on.
        if (row.result)
        {
            EXPECT_EQ(row.tex0Kept, iSG_tpl_TEXGet(&n.pal, 0)->textureHeader != nullptr);
            // The next texture must be unharmed: one bad frame does not take the others with it.
            EXPECT_NE(nullptr, iSG_tpl_TEXGet(&n.pal, 1)->textureHeader);
        }
    }
    // A cut file.
    EXPECT_EQ(0, iSG_tpl_unpack(good.data(), 8, &n, 32, 32, "cut"));
}
} // namespace
