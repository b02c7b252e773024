// The save-game instance over a folder card: the data block's layout, the
// save and load passes, damaged files, client registration, slot queries,
// status reasons, the autosave cache and the serializer's blocks.

#include "CARDFolder.h"
#include "CardImages.h"
#include "DevReports.h"
#include "HostSettings.h"
#include "PlatformTest_card.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "SaveData.h"
#include "SerialFixture.h"
#include "TestFiles.h"
#include "iFile.h"
#include "iTRC.h"
#include "isavegame.h"
#include "xMemMgr.h"
#include "xSaveGame.h"
#include "xSerial.h"
#include "xstransvc.h"
#include "xutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Does nothing; it fills the seven suspend and resume callbacks that SetUp installs, so a call
// through any of them has no effect.
void NoHook()
{
}

// The caller must make sure at + 3 lies inside the vector, since operator[] does not check. Each
// byte is widened to u32 before its shift, so a top byte of 0x80 or more does not shift into a
// sign bit.
u32 Be32(const std::vector<u8>& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}
// Overwrites four bytes in place, high byte first, and never grows the vector. An edit at offset
// 16 or later, or to the size at 8, leaves the stored checksum stale until Reseal runs.
void PutBe32(std::vector<u8>& b, size_t at, u32 v)
{
    b[at] = u8(v >> 24);
    b[at + 1] = u8(v >> 16);
    b[at + 2] = u8(v >> 8);
    b[at + 3] = u8(v);
}

// A test client: declares `need` and `reserve`, writes `write` bytes of a
// pattern, and on load records what it got.
struct TestClient
{
    u32 tag = 0;
    // The size announced as needed. It is not a hard limit: a client that needs 10 and writes 12
    // into a reserve of 16 still saves, with a report.
    s32 need = 0;
    // The room the block takes in the file. The next block starts after this many bytes, however
    // few were written.
    s32 reserve = 0;
    s32 write = 0;
    s32 readAsk = -1; // bytes to read on load (-1: the used size)
    s32 loads = 0;
    s32 lastUsed = 0;
    // Stays -1 until the load callback has run, so a refused read, which gives 0, can be told from
    // a client that was never called.
    s32 lastRead = -1;
    std::vector<u8> got;

    // Only answers with the two declared sizes. What is really written is decided later in Proc,
    // which lets a test make the two disagree.
    static s32 Info(void* d, st_XSAVEGAME_DATA*, s32* need, s32* reserve)
    {
        TestClient* c = static_cast<TestClient*>(d);
        *need = c->need;
        *reserve = c->reserve;
        return 1;
    }
    // Writes a counting pattern that starts at the tag's low byte: tag 0x52000001 gives 01, 02, 03
    // and so on. It reports success only if the whole amount was taken, and a client with nothing
    // to write succeeds without a write call.
    static s32 Proc(void* d, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* w)
    {
        TestClient* c = static_cast<TestClient*>(d);
        std::vector<char> bytes((size_t)c->write);
        for (s32 i = 0; i < c->write; i++)
        {
            bytes[(size_t)i] = (char)(i + (s32)(c->tag & 0xFF));
        }
        return c->write == 0 || xSGWriteData(xsg, w, bytes.data(), c->write) == c->write;
    }
    // Returns 1 even when the read was refused, so one client's short or failed read does not end
    // the pass; the test looks at lastRead instead. The tag argument is ignored, which lets the
    // same callback serve as the default loader.
    static s32 Load(void* d, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* r, u32, s32 used)
    {
        TestClient* c = static_cast<TestClient*>(d);
        c->loads++;
        c->lastUsed = used;
        // A negative readAsk means the block's used size; zero or more is taken literally, so a
        // test can read too little or too much.
        const s32 ask = c->readAsk < 0 ? used : c->readAsk;
        c->got.assign((size_t)ask, 0);
        c->lastRead = ask > 0 ? xSGReadData(xsg, r, (char*)c->got.data(), ask) : 0;
        return 1;
    }
};

// Gives each test its own folder, an empty card in slot A and a started save system. Save and Load
// run whole passes through the public calls, while PutRaw and Reseal put edited bytes on the card.
// A test that opens an instance itself must end it with xSGDone, because a second xSGInit fails
// while one is open.
struct SaveGameDataTest : ::testing::Test
{
    fs::path root;
    s32 level = 0;
    std::string card;

    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // string literal.
        char t[] = "/tmp/xsgtest.XXXXXX";
        root = mkdtemp(t);
        RemoveAtExit(root);
        fs::create_directories(root / "disc");
        auto put = [&](const char* name, const std::vector<u8>& bytes) {
            std::ofstream(root / "disc" / name, std::ios::binary).write((const char*)bytes.data(), bytes.size());
        };
        put("ICON.TPL", cardimg::WriteTpl(cardimg::DemoIcons()));
        put("BANNER.TPL", cardimg::WriteTpl({cardimg::DemoBanner()}));
        HostSettings s;
        s.discRoot = (root / "disc").string();
        s.hostRoot = root.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(s.discRoot);
        SerialMemoryUp();
        // Marks the memory level after the heap is up. TearDown pops back to it, which drops what
        // the test allocated above the mark.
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
        // The capture only keeps the text printed by the next call out of the test log; the result
        // is thrown away.
        testing::internal::CaptureStdout();
        xSTSetLocalizationCode("US");
        testing::internal::GetCapturedStdout();
        xSTClearDiscLanguageConfig();
        card = (root / "a").string();
        ASSERT_TRUE(PlatformTest_CARDMake(card, {}));
        PlatformTest_CARDSetFolder(0, card);
        // Slot B is left without a card, which the autosave test needs for its failing SetCache.
        PlatformTest_CARDSetFolder(1, "");
        xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo);
        ASSERT_EQ(1, xSGStartup());
    }
    // Undoes SetUp in reverse: the save system, then the serializer, then the memory level under
    // both. Popping the memory first would pull it from under the two shutdowns.
    void TearDown() override
    {
        EXPECT_EQ(0, xSGShutdown());
        xSerialShutdown();
        xMemPopBase(level);
        PlatformTest_CARDSetFolder(0, "");
        // The error_code form keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Saves to slot `slot` of target 0 with the clients; returns the data
    // block that went to the card (empty when the save failed).
    std::vector<u8> Save(std::vector<TestClient*> clients, const char* label = "Test save", s32 slot = 0,
                         bool withSerial = false)
    {
        st_XSAVEGAME_DATA* xsg = xSGInit(XSG_MODE_SAVE);
        EXPECT_NE(xsg, nullptr);
        if (xsg == nullptr)
        {
            return {};
        }
        EXPECT_EQ(1, xSGTgtSelect(xsg, 0));
        for (TestClient* c : clients)
        {
            // Registration order is file order, so the first client's block directly follows the
            // leader at offset 284.
            xSGAddSaveClient(xsg, c->tag, c, TestClient::Info, TestClient::Proc);
        }
        if (withSerial)
        {
            // Registered after the test's own clients, so "SVID", the sandboxes and "SFIL" come
            // last in the file. With no other clients "SVID" is the second block, right after the
            // leader.
            xSerial_svgame_register(xsg, XSG_MODE_SAVE);
        }
        std::vector<u8> out;
        // The phases must run in this order, and each runs only if the one before it succeeded.
        // The fixed arguments are chosen to show truncation: the time does not fit in 32 bits, and
        // 0x1FE does not fit in the 8-bit icon index.
        if (xSGSetup(xsg, slot, const_cast<char*>(label), 7, 123456789012LL, 0x1FE) && xSGProcess(xsg) &&
            xSGAsyncStatus(xsg, 1, nullptr, nullptr) == XSG_ASTAT_SUCCESS && xSGWrapup(xsg) == 1)
        {
            // Copied out before xSGDone, since the buffer belongs to the instance.
            out.assign(xsg->membuf, xsg->membuf + xsg->memsize);
        }
        // Reached on failure as well; without it the next xSGInit would return null.
        xSGDone(xsg);
        return out;
    }
    // Loads slot `slot`; returns the wrap-up's result (or 0 when a phase before it failed).
    s32 Load(std::vector<TestClient*> clients, TestClient* dflt = nullptr, s32 slot = 0, bool withSerial = false)
    {
        st_XSAVEGAME_DATA* xsg = xSGInit(XSG_MODE_LOAD);
        EXPECT_NE(xsg, nullptr);
        if (xsg == nullptr)
        {
            return 0;
        }
        xSGTgtSelect(xsg, 0);
        xSGGameSet(xsg, slot);
        for (TestClient* c : clients)
        {
            xSGAddLoadClient(xsg, c->tag, c, TestClient::Load);
        }
        if (dflt != nullptr)
        {
            // Tag 0 registers the default loader, which receives the blocks that no other client
            // claims.
            xSGAddLoadClient(xsg, 0, dflt, TestClient::Load);
        }
        if (withSerial)
        {
            xSerial_svgame_register(xsg, XSG_MODE_LOAD);
        }
        // Keeps two failures apart: 0 means that setup or processing failed, while damaged data
        // gets through both and comes back as -1 from xSGWrapup.
        s32 rc = 0;
        if (xSGSetup(xsg) && xSGProcess(xsg))
        {
            rc = xSGWrapup(xsg);
        }
        xSGDone(xsg);
        return rc;
    }
    // Puts raw data as the game file of `slot`, as a damaged or foreign file would be.
    void PutRaw(std::vector<u8> data, s32 slot = 0)
    {
        // Uses a plain card session with no save instance, so the bytes reach the card without a
        // header or checksum being added.
        st_ISGSESSION* isg = iSGSessionBegin(nullptr, nullptr, 0);
        ASSERT_EQ(1, iSGTgtSetActive(isg, 0));
        char comment[] = "01/02/2000 03:04:05";
        ASSERT_EQ(1, iSGSaveFile(isg, iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, slot), (char*)data.data(),
                                 (s32)data.size(), 0, comment));
        iSGSessionEnd(isg);
    }
    // Fixes the header's checksum after an edit.
    static void Reseal(std::vector<u8>& d)
    {
        // The checksum covers byte 16 up to the size stored at offset 8, so that size must be set
        // first, be at least 16 and not exceed the vector. For a 302-byte block that is 286 bytes.
        const u32 crc = xUtil_crc_update(xUtil_crc_init(), d.data() + 16, (s32)Be32(d, 8) - 16);
        PutBe32(d, 12, crc);
    }
};

// The size is a 16-byte header, a 12-byte block header and the leader's 256 reserved bytes: 16 +
// 12 + 256 = 284. The record therefore starts at 28.
TEST_F(SaveGameDataTest, ALeaderOnlySaveIs284BytesWithTheRecordAt28)
{
    const std::vector<u8> d = Save({}, "Hello");
    ASSERT_EQ(d.size(), 284u);
    EXPECT_EQ(Be32(d, 0), xFourCC("GDAT"));
    EXPECT_EQ(Be32(d, 4), 1u);
    EXPECT_EQ(Be32(d, 8), 284u);
    EXPECT_EQ(Be32(d, 12), xUtil_crc_update(xUtil_crc_init(), d.data() + 16, 284 - 16));
    EXPECT_EQ(Be32(d, 16), xFourCC("LEDR"));
    EXPECT_EQ(Be32(d, 20), 256u);
    // 110 used bytes from 28 end at 138, which is also where the 22-byte marker at 116 ends and
    // the filler begins.
    EXPECT_EQ(Be32(d, 24), 110u);
    st_XSAVEGAME_LEADER ldr{};
    xSG_DecodeLeader(d.data() + 28, &ldr);
    EXPECT_STREQ(ldr.gameLabel, "Hello");
    EXPECT_EQ(ldr.progress, 7);
    EXPECT_EQ(ldr.gametime, 123456789012LL);
    EXPECT_EQ(ldr.thumbIconIdx, (s8)0xFE); // the low 8 bits of 0x1FE
    // Fields stored big-endian, byte by byte.
    EXPECT_EQ(Be32(d, 28 + 64), 7u);
    EXPECT_EQ(d[28 + 80], 0xFE);
    EXPECT_EQ(std::string((const char*)d.data() + 116, 22), "--TakeMeToYourLeader--");
    for (size_t i = 138; i < 284; i++)
    {
        ASSERT_EQ(d[i], 0xBF) << i;
    }
    // The CRC service's check value.
    const char* nine = "123456789";
    // This is the published check value of the CRC-32 variant with unreflected bits and no final
    // inversion (MPEG-2). The zlib CRC-32 gives a different value for the same nine digits.
    EXPECT_EQ(xUtil_crc_update(xUtil_crc_init(), (const u8*)nine, 9), 0x0376E6E7u);
}

// Both writes fit the reserve of 16, so the file size is the same in both cases: 284 + 12 + 16 =
// 312. Only the used size, the start of the filler and the report change.
TEST_F(SaveGameDataTest, AClientsUsedSizeAndFillerFollowWhatItWrote)
{
    struct Case
    {
        s32 write;
        // True when the client writes more than it declared as needed; that is reported but the
        // save still succeeds.
        bool overReport;
    } cases[] = {{8, false}, {12, true}};
    for (const Case& k : cases)
    {
        TestClient c;
        c.tag = xFourCC("ROOM");
        c.need = 10;
        c.reserve = 16;
        c.write = k.write;
        testing::internal::CaptureStdout();
        const std::vector<u8> d = Save({&c});
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(d.size(), 284u + 12 + 16);
        EXPECT_EQ(Be32(d, 284), xFourCC("ROOM"));
        EXPECT_EQ(Be32(d, 288), 16u);
        EXPECT_EQ(Be32(d, 292), (u32)k.write);
        // The unwritten tail of the reserve holds filler: 8 bytes after a write of 8, 4 bytes
        // after a write of 12.
        for (s32 i = k.write; i < 16; i++)
        {
            EXPECT_EQ(d[296 + (size_t)i], 0xBF);
        }
        EXPECT_REPORT(out.find("requested 10 bytes but used 12") != std::string::npos, k.overReport) << out;
    }
}

TEST_F(SaveGameDataTest, ASaveLoadsBackToItsClientsAndTheSlotSummary)
{
    TestClient room;
    room.tag = xFourCC("ROOM");
    room.need = room.reserve = room.write = 6;
    TestClient pref;
    pref.tag = xFourCC("PREF");
    pref.need = 8;
    pref.reserve = 10;
    pref.write = 8;
    ASSERT_FALSE(Save({&room, &pref}, "Slot two", 1).empty());

    TestClient lroom, lpref;
    lroom.tag = room.tag;
    lpref.tag = pref.tag;
    EXPECT_EQ(1, Load({&lroom, &lpref}, nullptr, 1));
    EXPECT_EQ(lroom.loads, 1);
    EXPECT_EQ(lroom.lastUsed, 6);
    EXPECT_EQ(lpref.lastUsed, 8);
    // The pattern begins at the tag's low byte, so this also shows that the block of "PREF" and
    // not that of "ROOM" reached this client.
    EXPECT_EQ(lpref.got[0], (u8)(pref.tag & 0xFF));

    st_XSAVEGAME_DATA* xsg = xSGInit(XSG_MODE_LOAD);
    ASSERT_EQ(1, xSGTgtSelect(xsg, 0));
    // Slot 0 must still read as empty although slot 1 of the same card holds a game.
    EXPECT_EQ(1, xSGGameIsEmpty(xsg, 0));
    EXPECT_EQ(0, xSGGameIsEmpty(xsg, 1));
    EXPECT_GT(xSGGameSize(xsg, 1), 0);
    EXPECT_STREQ(xSGGameLabel(xsg, 1), "Slot two");
    EXPECT_EQ(xSGGameProgress(xsg, 1), 7);
    // The saved 0x1FE keeps its low byte 0xFE, which is -2 as a signed 8-bit value. It differs
    // from the -1 that a missing game gives.
    EXPECT_EQ(xSGGameThumbIndex(xsg, 1), -2);
    EXPECT_STRNE(xSGGameModDate(xsg, 1), "");
    xSGDone(xsg);
}

// Each case edits a copy of one good 302-byte block (284 + 12 + 6), puts it on the card and loads
// it. The first two break only the checksum; the next four fail without the integrity line; the
// resealed ones have a valid checksum and bad block sizes.
TEST_F(SaveGameDataTest, DamagedFilesGiveMinusOne)
{
    TestClient room;
    room.tag = xFourCC("ROOM");
    room.need = room.reserve = room.write = 6;
    const std::vector<u8> good = Save({&room});
    ASSERT_EQ(good.size(), 284u + 18);

    struct Case
    {
        const char* what;
        void (*edit)(std::vector<u8>&);
        bool crcLine; // the integrity line is printed
    } cases[] = {
        {"a flipped byte at 16", [](std::vector<u8>& d) { d[16] ^= 1; }, true},
        {"a flipped last byte", [](std::vector<u8>& d) { d.back() ^= 0x80; }, true},
        {"a wrong tag", [](std::vector<u8>& d) { d[0] = 'X'; }, false},
        {"a wrong version", [](std::vector<u8>& d) { PutBe32(d, 4, 2); }, false},
        {"a size past the file", [](std::vector<u8>& d) { PutBe32(d, 8, 0x00100000u); }, false},
        {"a file shorter than the header", [](std::vector<u8>& d) { d.resize(10); }, false},
        // Block headers that do not fit ("ROOM"'s is at 284), resealed so that
        // only the walk sees them.
        {"R below U",
         [](std::vector<u8>& d) {
             // The reserve becomes 4 while the used size stays 6, so the block claims more data
             // than it has room for.
             PutBe32(d, 288, 4);
             Reseal(d);
         },
         false},
        {"R of 0",
         [](std::vector<u8>& d) {
             // The used size is cleared too, so the case is not caught merely as a reserve below
             // the used size.
             PutBe32(d, 288, 0);
             PutBe32(d, 292, 0);
             Reseal(d);
         },
         false},
        {"R negative",
         [](std::vector<u8>& d) {
             // As a signed value this is -16. A walk that took it would go from 296 back to 280,
             // before the block it had just read.
             PutBe32(d, 288, 0xFFFFFFF0u);
             Reseal(d);
         },
         false},
        {"R past the end",
         [](std::vector<u8>& d) {
             // Added to the data offset 296 this passes the largest signed 32-bit value, so a
             // plain signed "position + size" check could overflow instead of refusing it.
             PutBe32(d, 288, 0x7FFFFFF0u);
             Reseal(d);
         },
         false},
        {"an odd position",
         [](std::vector<u8>& d) {
             // Moves the block after the leader to 28 + 255 = 283. The used size is lowered to
             // 100, still inside the reserve, so the odd position is what is wrong.
             PutBe32(d, 20, 255);
             PutBe32(d, 24, 100);
             Reseal(d);
         },
         false},
        {"a cut block header",
         [](std::vector<u8>& d) {
             // Six bytes after the last block cannot hold a 12-byte block header. The stored size
             // has to grow to 308 with them, because bytes past it are ignored.
             d.resize(d.size() + 6, 0);
             PutBe32(d, 8, (u32)d.size());
             Reseal(d);
         },
         false},
    };
    for (const Case& k : cases)
    {
        std::vector<u8> d = good;
        k.edit(d);
        PutRaw(d);
        TestClient lroom;
        lroom.tag = room.tag;
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, Load({&lroom})) << k.what;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_REPORT(out.find("Integrity error") != std::string::npos, k.crcLine) << k.what << "\n" << out;
        // No client may run at all. In the cut header case "ROOM" is intact and comes before the
        // damage, so the whole chain has to be checked before the first load callback.
        EXPECT_EQ(lroom.loads, 0) << k.what;
    }
}

TEST_F(SaveGameDataTest, BytesPastTheStoredSizeAreIgnored)
{
    std::vector<u8> d = Save({});
    ASSERT_EQ(d.size(), 284u);
    // The header still says 284, so the 116 added bytes lie outside both the checksum and the
    // block walk, and no reseal is needed.
    d.resize(400, 0x55);
    PutRaw(d);
    EXPECT_EQ(1, Load({}));
}

// "AAAA" uses 4 of 20 reserved bytes and the default client reads only 2. The walk must still go
// from its data at 296 to 316, where "ROOM" starts; following the bytes read or used would land
// inside the filler.
TEST_F(SaveGameDataTest, UnknownBlocksGoToTheDefaultClientAndTheWalkResumesAfterTheReserve)
{
    TestClient a, b, room;
    a.tag = xFourCC("AAAA");
    a.need = 4;
    a.reserve = 20;
    a.write = 4;
    room.tag = xFourCC("ROOM");
    room.need = room.reserve = room.write = 6;
    b.tag = xFourCC("BBBB");
    b.need = b.reserve = b.write = 8;
    ASSERT_FALSE(Save({&a, &room, &b}).empty());

    TestClient dflt, lroom;
    dflt.readAsk = 2; // reads part of each block only
    lroom.tag = room.tag;
    EXPECT_EQ(1, Load({&lroom}, &dflt));
    EXPECT_EQ(dflt.loads, 2);
    // The default client saw "AAAA" and then "BBBB", so the size left here is that of the later
    // block.
    EXPECT_EQ(dflt.lastUsed, 8);
    EXPECT_EQ(lroom.loads, 1);
    EXPECT_EQ(lroom.lastRead, 6);

    // Without a default client they are reported and skipped.
    TestClient lroom2;
    lroom2.tag = room.tag;
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, Load({&lroom2}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_REPORT(out.find("'AAAA' has no owner") != std::string::npos, true) << out;
    EXPECT_EQ(lroom2.lastRead, 6);
}

TEST_F(SaveGameDataTest, AnOverReadIsRefusedAndNamed)
{
    TestClient room;
    room.tag = xFourCC("ROOM");
    room.need = room.reserve = room.write = 6;
    ASSERT_FALSE(Save({&room}).empty());
    TestClient lroom;
    lroom.tag = room.tag;
    // Two more than the 6 bytes in the block. The read is refused whole: it returns 0 and not the
    // 6 that were there, while the load itself still returns 1.
    lroom.readAsk = 8;
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, Load({&lroom}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lroom.lastRead, 0);
    EXPECT_REPORT(out.find("xSGRR: Buffer overread by client 'ROOM'") != std::string::npos, true) << out;
}

TEST_F(SaveGameDataTest, RegistrationLimitsDuplicatesAndTheDefaultLoader)
{
    static TestClient many[128];
    st_XSAVEGAME_DATA* xsg = xSGInit(XSG_MODE_SAVE);
    ASSERT_NE(xsg, nullptr);
    testing::internal::CaptureStdout();
    // The failed second call must leave the first instance usable, and the registrations below go
    // on with it.
    EXPECT_EQ(nullptr, xSGInit(XSG_MODE_SAVE));
    const std::string said1 = testing::internal::GetCapturedStdout();
    EXPECT_REPORT(said1.find("xSGI: Unable to reset SaveGame data.") != std::string::npos, true);
    for (s32 i = 0; i < 126; i++)
    {
        // Each tag has to differ, because a repeated tag is refused and aborts the instance. 126
        // clients fit and the next one does not.
        many[i].tag = 0x41410000u + (u32)i;
        many[i].need = many[i].reserve = 2;
        ASSERT_EQ(1, xSGAddSaveClient(xsg, many[i].tag, &many[i], TestClient::Info, TestClient::Proc)) << i;
    }
    EXPECT_EQ(0u, xsg->stage & XSG_STG_ABORT);
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, xSGAddSaveClient(xsg, xFourCC("LAST"), &many[127], TestClient::Info, TestClient::Proc));
    const std::string said2 = testing::internal::GetCapturedStdout();
    EXPECT_REPORT(said2.find("max limit exceeded") != std::string::npos, true);
    // A refused save client marks the whole instance as aborted, and xSGSetup then returns 0. The
    // caller must end it and start again.
    EXPECT_NE(0u, xsg->stage & XSG_STG_ABORT);
    char label[] = "x";
    EXPECT_EQ(0, xSGSetup(xsg, 0, label, 0, 0, 0));
    xSGDone(xsg);

    xsg = xSGInit(XSG_MODE_SAVE);
    TestClient room;
    room.tag = xFourCC("ROOM");
    EXPECT_EQ(1, xSGAddSaveClient(xsg, room.tag, &room, TestClient::Info, TestClient::Proc));
    EXPECT_EQ(0, xSGAddSaveClient(xsg, room.tag, &room, TestClient::Info, TestClient::Proc));
    EXPECT_NE(0u, xsg->stage & XSG_STG_ABORT);
    xSGDone(xsg);

    xsg = xSGInit(XSG_MODE_LOAD);
    TestClient d1, d2;
    EXPECT_EQ(1, xSGAddLoadClient(xsg, 0, &d1, TestClient::Load));
    testing::internal::CaptureStdout();
    // Unlike a duplicate tag, a second default loader is reported but returns 1 and does not
    // abort; the first one stays in place.
    EXPECT_EQ(1, xSGAddLoadClient(xsg, 0, &d2, TestClient::Load));
    const std::string said3 = testing::internal::GetCapturedStdout();
    EXPECT_REPORT(said3.find("Default loader client already assigned") != std::string::npos, true);
    EXPECT_EQ(0u, xsg->stage & XSG_STG_ABORT);
    EXPECT_EQ(xsg->dfltloadclt.cltdata, &d1);
    xSGDone(xsg);
}

// The label field is 64 bytes, so 63 characters and a terminator fit. A 63-character label passes
// whole, and one of 70 loses its last 7.
TEST_F(SaveGameDataTest, LabelsAreCutTo63Characters)
{
    const std::string l63(63, 'a');
    std::vector<u8> d = Save({}, l63.c_str());
    st_XSAVEGAME_LEADER ldr{};
    xSG_DecodeLeader(d.data() + 28, &ldr);
    EXPECT_EQ(std::string(ldr.gameLabel), l63);
    const std::string l70(70, 'b');
    d = Save({}, l70.c_str());
    xSG_DecodeLeader(d.data() + 28, &ldr);
    EXPECT_EQ(std::string(ldr.gameLabel), std::string(63, 'b'));
    // The last byte of the field, at offset 91, is the terminator; the progress value starts right
    // after it at 92.
    EXPECT_EQ(d[28 + 63], 0);
}

// All 64 bytes of the field are filled, so the reader has to end the string itself. 64 letters go
// in and 63 come back; without the cut the label would run on into the progress field.
TEST_F(SaveGameDataTest, ALeaderFromACardGetsItsLabelTerminated)
{
    std::vector<u8> d = Save({});
    for (size_t i = 28; i < 28 + 64; i++)
    {
        d[i] = 'Z'; // no terminator in the label field
    }
    Reseal(d);
    PutRaw(d, 2);
    st_XSAVEGAME_DATA* xsg = xSGInit(XSG_MODE_LOAD);
    ASSERT_EQ(1, xSGTgtSelect(xsg, 0));
    ASSERT_NE(xSGGameLabel(xsg, 2), nullptr);
    EXPECT_EQ(std::string(xSGGameLabel(xsg, 2)), std::string(63, 'Z'));
    xSGDone(xsg);
}

TEST_F(SaveGameDataTest, SlotQueriesWithoutAnInstanceOrGameDirectoryAnswerEmpty)
{
    // Both list elements are built before the loop starts, so a real instance is already open
    // during the null pass. The instance has no target selected.
    for (st_XSAVEGAME_DATA* xsg : {(st_XSAVEGAME_DATA*)nullptr, xSGInit(XSG_MODE_LOAD)})
    {
        EXPECT_EQ(1, xSGGameIsEmpty(xsg, 0));
        EXPECT_EQ(-1, xSGGameSize(xsg, 0));
        EXPECT_STREQ(xSGGameModDate(xsg, 0), "");
        // A missing label is a null pointer while a missing date is an empty string, so a caller
        // must test the label before using it.
        EXPECT_EQ(nullptr, xSGGameLabel(xsg, 0));
        EXPECT_EQ(-1, xSGGameThumbIndex(xsg, 0));
        EXPECT_EQ(-1, xSGGameProgress(xsg, 0));
        if (xsg != nullptr)
        {
            xSGDone(xsg);
        }
    }
}

// Sets the session's status and error by hand and checks how they are turned into a reason. Both
// "no space" errors become one reason, a failed write counts as a pulled card, and a read error
// falls under "other".
TEST_F(SaveGameDataTest, StatusReasons)
{
    st_XSAVEGAME_DATA* xsg = xSGInit(XSG_MODE_SAVE);
    struct Case
    {
        en_ASYNC_OPERR err;
        en_XSG_WHYFAIL why;
    } cases[] = {{ISG_OPERR_NOCARD, XSG_WHYERR_NOCARD},      {ISG_OPERR_NOROOM, XSG_WHYERR_NOROOM},
                 {ISG_OPERR_SVNOSPACE, XSG_WHYERR_NOROOM},   {ISG_OPERR_DAMAGE, XSG_WHYERR_DAMAGE},
                 {ISG_OPERR_SVWRITE, XSG_WHYERR_CARDYANKED}, {ISG_OPERR_LDREAD, XSG_WHYERR_OTHER}};
    for (const Case& k : cases)
    {
        xsg->isgsess->as_fakestat = ISG_OPSTAT_FAILURE;
        xsg->isgsess->as_operr = k.err;
        en_XSG_WHYFAIL why = XSG_WHYERR_NONE;
        char text[128] = "x";
        EXPECT_EQ(XSG_ASTAT_FAILED, xSGAsyncStatus(xsg, 1, &why, text));
        EXPECT_EQ(why, k.why) << k.err;
    }
    xsg->isgsess->as_fakestat = ISG_OPSTAT_SUCCESS;
    // Preset to a value that none of the cases above yields, so the check below shows that success
    // leaves the reason untouched.
    en_XSG_WHYFAIL why = XSG_WHYERR_NOMORE;
    EXPECT_EQ(XSG_ASTAT_SUCCESS, xSGAsyncStatus(xsg, 1, &why, nullptr));
    EXPECT_EQ(why, XSG_WHYERR_NOMORE);
    xsg->isgsess->as_fakestat = ISG_OPSTAT_FAILURE;
    // A failure with no error code still reports failed, but also leaves the caller's reason as it
    // was. A caller should therefore preset it.
    xsg->isgsess->as_operr = ISG_OPERR_NONE;
    EXPECT_EQ(XSG_ASTAT_FAILED, xSGAsyncStatus(xsg, 1, &why, nullptr));
    EXPECT_EQ(why, XSG_WHYERR_NOMORE);
    xSGDone(xsg);
}

// The cache outlives the save instances and is shared by them, so a change notice that arrives
// through one instance's session reaches it. The test ends with Discard, which resets it.
TEST_F(SaveGameDataTest, TheAutosaveCacheFollowsTheCard)
{
    XSGAutoData* a = xSGAutoSave_GetCache();
    EXPECT_EQ(0, a->SetCache(1, 0, 1)); // no card in slot B
    // A failed SetCache leaves all three fields at -1 and not at the values it was given.
    EXPECT_EQ(a->lastTarg, -1);
    EXPECT_EQ(a->lastGame, -1);
    EXPECT_EQ(a->lastPhysicalSlot, -1);
    ASSERT_EQ(1, a->SetCache(0, 2, 0));
    EXPECT_EQ(1, a->IsValid());
    // A change notice through the save instance's session invalidates it.
    st_XSAVEGAME_DATA* xsg = xSGInit(XSG_MODE_LOAD);
    // Calls the session's change callback with its own client data, in place of a real card event.
    xsg->isgsess->chgfunc(xsg->isgsess->cltdata, ISG_CHG_TARGET);
    xSGDone(xsg);
    EXPECT_EQ(0, a->IsValid());
    // Invalid is not the same as discarded: the slot number survives the notice and is lost only
    // through Discard.
    EXPECT_EQ(a->lastGame, 2);
    a->Refresh(); // invalid: nothing to reconnect
    ASSERT_EQ(1, a->SetCache(0, 1, 0));
    // No notice is sent by hand this time; IsValid has to turn false once the card is gone.
    PlatformTest_CARDSetFolder(0, ""); // the card goes
    EXPECT_EQ(0, a->IsValid());
    a->Discard();
    EXPECT_EQ(a->isg_monitor, nullptr);
    EXPECT_EQ(a->lastTarg, -1);
}

// The serializer's blocks: "SVID", the claimed sandboxes and "SFIL".
struct Block
{
    u32 tag;
    // The reserved and used sizes from the block header, read as signed values.
    s32 R, U;
    // The offset of the block's data in the whole vector, not a pointer.
    size_t data;
};
// Walks from the end of the 16-byte header, 12 bytes of block header plus the reserve at a time,
// and stops when no full header is left. Entry 0 is the leader. The sizes are not checked, so pass
// it only data from a successful save.
std::vector<Block> Blocks(const std::vector<u8>& d)
{
    std::vector<Block> out;
    size_t at = 16;
    while (at + 12 <= d.size())
    {
        Block b{Be32(d, at), (s32)Be32(d, at + 4), (s32)Be32(d, at + 8), at + 12};
        out.push_back(b);
        at += 12 + (size_t)b.R;
    }
    return out;
}

TEST_F(SaveGameDataTest, SerializerSandboxesSaveInTagOrderAndComeBack)
{
    xSerialWipeMainBuffer();
    {
        xSerial s;
        s.setClient(xFourCC("PLYR"));
        s.Write((s16)0x1234);
        s.setClient(xFourCC("ZZT1"));
        s.Write((s32)0x01020304);
    }
    std::vector<u8> d = Save({}, "serial", 0, true);
    ASSERT_FALSE(d.empty());
    std::vector<Block> bl = Blocks(d);
    ASSERT_GE(bl.size(), 4u);
    EXPECT_EQ(bl[1].tag, xFourCC("SVID"));
    EXPECT_EQ(bl[1].R, 4);
    EXPECT_EQ(Be32(d, bl[1].data), 1u);
    s32 sandboxes = 0;
    u32 last = 0;
    // Starts after the leader and "SVID" and stops before the last block, which leaves just the
    // sandboxes.
    for (size_t i = 2; i + 1 < bl.size(); i++)
    {
        // Strictly greater, so this rules out a repeated tag as well as a wrong order.
        EXPECT_GT(bl[i].tag, last);
        last = bl[i].tag;
        EXPECT_EQ(bl[i].R, bl[i].U);
        sandboxes += bl[i].R;
        if (bl[i].tag == xFourCC("PLYR"))
        {
            EXPECT_EQ(bl[i].R, 328);
            EXPECT_EQ(Be32(d, bl[i].data), 0x3412u); // bytes 00 00 34 12
        }
        if (bl[i].tag == xFourCC("ZZT1"))
        {
            // The value 0x01020304 is stored low byte first: 04 at the start of the sandbox and 01
            // at its fourth byte.
            EXPECT_EQ(d[bl[i].data], 4);
            EXPECT_EQ(d[bl[i].data + 3], 1);
        }
    }
    const Block& fill = bl.back();
    EXPECT_EQ(fill.tag, xFourCC("SFIL"));
    EXPECT_EQ(fill.U, 8);
    EXPECT_EQ(std::string((const char*)d.data() + fill.data, 8), "Kestovar");
    // Sandboxes and fill together always take 79936 bytes here, so a larger share for one means
    // less for the other. Block headers are not part of that sum.
    EXPECT_EQ(sandboxes + fill.R, 79928 + 8);
    for (s32 i = 8; i < fill.R; i++)
    {
        ASSERT_EQ(d[fill.data + (size_t)i], 0xBF);
    }

    // One more sandbox: the fill shrinks by 400, the file grows by 12.
    {
        xSerial s;
        s.setClient(xFourCC("ZZT2"));
        s.Write((u8)9);
    }
    std::vector<u8> d2 = Save({}, "serial", 0, true);
    // The 400 bytes of the new sandbox come out of the fill, so only its 12-byte block header adds
    // to the file.
    EXPECT_EQ(d2.size(), d.size() + 12);
    EXPECT_EQ(Blocks(d2).back().R, fill.R - 400);

    // Wiped and loaded: every sandbox is back.
    xSerialWipeMainBuffer();
    ASSERT_EQ(1, Load({}, nullptr, 0, true));
    xSerial r;
    r.setClient(xFourCC("ZZT2"));
    u8 b = 0;
    r.Read(&b);
    EXPECT_EQ(b, 9);
    r.setClient(xFourCC("PLYR"));
    s16 h = 0;
    r.Read(&h);
    EXPECT_EQ(h, 0x1234);
    EXPECT_EQ(xSerial_flg_info() & 1u, 0u);

    // A stored version 2 still restores the sandboxes and skips the fill check.
    std::vector<Block> bl2 = Blocks(d2);
    // Overwrites the version in the data of "SVID", which the save wrote as 1.
    PutBe32(d2, bl2[1].data, 2);
    // Spoils the 8-byte text at the start of the fill, so the load below succeeds only if that
    // text is not checked for this version.
    std::memset(d2.data() + bl2.back().data, 'x', 8);
    Reseal(d2);
    PutRaw(d2);
    // Clears the sandboxes again, so the 9 read below can only come from the card.
    xSerialWipeMainBuffer();
    ASSERT_EQ(1, Load({}, nullptr, 0, true));
    // Bit 0 was clear after the version 1 load and is set after this one, while the load result is
    // 1 both times.
    EXPECT_EQ(xSerial_flg_info() & 1u, 1u);
    r.setClient(xFourCC("ZZT2"));
    b = 0;
    r.Read(&b);
    EXPECT_EQ(b, 9);
}

// The sandbox takes 400 bytes but the stored block has 328, so the read is refused whole. The
// buffer is deliberately not wiped before the load: the old value has to survive, and the load
// still returns 1.
TEST_F(SaveGameDataTest, AShortSandboxBlockIsRefusedAndTheSandboxKept)
{
    {
        xSerial s;
        s.setClient(xFourCC("ZZS1"));
        s.Write((u32)0xCAFEF00Du);
    }
    // A save whose "ZZS1" block is 328 bytes, for a 400-byte sandbox.
    TestClient shortBlock;
    shortBlock.tag = xFourCC("ZZS1");
    shortBlock.need = shortBlock.reserve = shortBlock.write = 328;
    ASSERT_FALSE(Save({&shortBlock}).empty());
    testing::internal::CaptureStdout();
    ASSERT_EQ(1, Load({}, nullptr, 0, true));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_REPORT(out.find("overread") != std::string::npos, true) << out;
    xSerial r;
    r.setClient(xFourCC("ZZS1"));
    u32 v = 0;
    r.Read(&v);
    EXPECT_EQ(v, 0xCAFEF00Du);
}

TEST_F(SaveGameDataTest, MoreNewTagsThanFreeSandboxesRestoresTheRestAndSkipsTheExtra)
{
    // A save with three sandbox blocks of tags this run has not seen.
    std::vector<TestClient> extra(3);
    // Holds pointers into the vector above, which is sized once and must not grow afterwards or
    // they would dangle.
    std::vector<TestClient*> list;
    for (s32 i = 0; i < 3; i++)
    {
        extra[(size_t)i].tag = 0x52000000u + (u32)i;
        extra[(size_t)i].need = extra[(size_t)i].reserve = extra[(size_t)i].write = 400;
        list.push_back(&extra[(size_t)i]);
    }
    ASSERT_FALSE(Save(list).empty());
    // Claims are never undone, so the rest runs in a child of its own.
    EXPECT_EXIT(
        {
            // Leave exactly one free sandbox.
            const s32 free = k_XSER_MAX_CLIENTS - xSerial_claimed_count();
            for (s32 t = 0; t + 1 < free; t++)
            {
                // Claims all free sandboxes but one: with 5 free, t runs from 0 to 3 and takes 4.
                // Asking for an unknown tag is what claims a sandbox.
                XSER_get_client(0x51000000u + (u32)t);
            }
            testing::internal::CaptureStdout();
            const s32 rc = Load({}, nullptr, 0, true);
            const std::string out = testing::internal::GetCapturedStdout();
            // The first new tag took the last sandbox and holds its block.
            st_SERIAL_CLIENTINFO* first = XSER_get_client(0x52000000u);
            const u8* bytes = first != nullptr ? reinterpret_cast<const u8*>(first->membuf) : nullptr;
            const bool restored = bytes != nullptr && bytes[3] == 0x00 && bytes[2] == 0x01;
            const bool reported = !kReports || out.find("No free sandbox") != std::string::npos;
            const bool ok = rc == 1 && free > 1 && restored && reported && XSER_get_client(0x52000001u) == nullptr &&
                            XSER_get_client(0x52000002u) == nullptr;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace
{
// The card's own copy of the game file, as cardtool reads it.
std::vector<u8> CardFile(const std::string& folder, const char* name, u32* sectorSize)
{
    // The order matters: the config has to be parsed first, because the directory parser needs it
    // and its sector size turns a block number into an offset in blocks.bin.
    std::vector<u8> ini, dirBytes, blocks;
    card_folder::Config cfg;
    std::string why;
    card_folder::ReadFile(folder + "/card.ini", &ini);
    card_folder::ParseConfig((const char*)ini.data(), ini.size(), &cfg, &why);
    card_folder::Directory dir{};
    card_folder::ReadFile(folder + "/dir.bin", &dirBytes);
    card_folder::ParseDirectory(dirBytes.data(), dirBytes.size(), cfg, &dir, &why);
    card_folder::ReadFile(folder + "/blocks.bin", &blocks);
    *sectorSize = cfg.sectorSize;
    for (const card_folder::Entry& e : dir.entries)
    {
        // Checks that the entry is in use before comparing names, so an unused entry with a
        // matching name is passed over.
        if (e.used() && std::strcmp(e.name, name) == 0)
        {
            // Takes the file as one unbroken run from its first block. Widening to size_t first
            // keeps the product from being computed in 32 bits.
            const u8* p = blocks.data() + (size_t)e.firstBlock * cfg.sectorSize;
            return std::vector<u8>(p, p + e.length);
        }
    }
    return {};
}

TEST_F(SaveGameDataTest, CardtoolListsTheBlocksInFileOrder)
{
    {
        xSerial s;
        s.setClient(xFourCC("PLYR"));
        s.Write((u8)1);
    }
    TestClient room;
    room.tag = xFourCC("ROOM");
    room.need = room.reserve = room.write = 4;
    const std::vector<u8> saved = Save({&room}, "Listed", 0, true);
    ASSERT_FALSE(saved.empty());
    u32 sector = 0;
    const std::vector<u8> file = CardFile(card, iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, 0), &sector);
    const u32 at = savedata::DataOffset(sector);
    ASSERT_EQ(at, 24576u);
    // The file on the card may be longer than the offset plus the data, so only the saved part is
    // compared.
    ASSERT_GE(file.size(), at + saved.size());
    EXPECT_EQ(0, std::memcmp(file.data() + at, saved.data(), saved.size()));
    bool ok = false;
    const std::vector<std::string> lines = savedata::Describe(file.data() + at, file.size() - at, &ok);
    EXPECT_TRUE(ok);
    // One header line and at least five blocks: the leader, "ROOM", "SVID", the "PLYR" sandbox and
    // "SFIL".
    ASSERT_GE(lines.size(), 6u);
    EXPECT_NE(lines[0].find("checksum"), std::string::npos);
    EXPECT_NE(lines[0].find("(good)"), std::string::npos);
    EXPECT_NE(lines[1].find("'LEDR' at 28: reserved 256, used 110: 'Listed', progress 7"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("'ROOM'"), std::string::npos);
    EXPECT_NE(lines[3].find("'SVID'"), std::string::npos);
    EXPECT_NE(lines.back().find("'SFIL'"), std::string::npos);
    size_t plyr = 0;
    for (size_t i = 4; i + 1 < lines.size(); i++)
    {
        plyr = lines[i].find("'PLYR'") != std::string::npos ? i : plyr;
    }
    EXPECT_NE(plyr, 0u);

    // Damaged data is named, not trusted.
    std::vector<u8> bad(file.begin() + at, file.end());
    // Offset 20 is the leader's reserve, now far past the end of the data. The reseal that follows
    // makes the checksum match again, so only the block walk can find the damage.
    PutBe32(bad, 20, 0x7FFFFFF0u);
    Reseal(bad);
    const std::vector<std::string> badLines = savedata::Describe(bad.data(), bad.size(), &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(badLines.back().find("damaged"), std::string::npos);
}
} // namespace
