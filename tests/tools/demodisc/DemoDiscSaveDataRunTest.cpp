// Save data in a whole-program run: DE01 runs a second of game loop in fixed step,
// then a step hook writes the scene's objects into the serializer and saves
// every claimed sandbox with a test "ROOM" client to card A, slot 0. The
// serializer is wiped and the save loaded back: every sandbox holds its
// bytes again and the test client gets its block. cardtool then lists the
// file's blocks in order.

#include "CARDFolder.h"
#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xGlobals.h"
#include "zGlobals.h"
#include "zScene.h"
#include "xSaveGame.h"
#include "xSerial.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
const char* const kChildEnv = "DEMODISC_SAVEDATA_CHILD";
int sUpdates = 0;
const char kRoom[] = "DE01";
char sRoomBack[4] = {};

s32 RoomInfo(void*, st_XSAVEGAME_DATA*, s32* need, s32* reserve)
{
    *need = 4;
    *reserve = 4;
    return 1;
}
s32 RoomProc(void*, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* w)
{
    return xSGWriteData(xsg, w, const_cast<char*>(kRoom), 4) == 4;
}
s32 RoomLoad(void*, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* r, u32, s32)
{
    return xSGReadData(xsg, r, sRoomBack, 4) == 4;
}

std::vector<std::vector<u8>> Sandboxes()
{
    std::vector<std::vector<u8>> out;
    for (s32 i = 0; i < xSerial_claimed_count(); i++)
    {
        const st_SERIAL_CLIENTINFO* c = xSerial_claimed(i);
        const u8* p = reinterpret_cast<const u8*>(c->membuf);
        out.emplace_back(p, p + c->actsize);
    }
    return out;
}

void SaveAndLoad()
{
    zSceneSave(globals.sceneCur);
    const std::vector<std::vector<u8>> before = Sandboxes();
    size_t nonzero = 0;
    for (const std::vector<u8>& b : before)
    {
        bool any = false;
        for (u8 v : b)
        {
            any = any || v != 0;
        }
        nonzero += any ? 1 : 0;
    }
    std::printf("sandboxes %zu, %zu with state\n", before.size(), nonzero);

    st_XSAVEGAME_DATA* xsg = xSGInit(XSG_MODE_SAVE);
    s32 rc = xsg != nullptr && xSGTgtSelect(xsg, 0);
    rc = rc && xSGAddSaveClient(xsg, xFourCC("ROOM"), nullptr, RoomInfo, RoomProc);
    rc = rc && xSerial_svgame_register(xsg, XSG_MODE_SAVE);
    char label[] = "Demo save";
    rc = rc && xSGSetup(xsg, 0, label, 1, 120, 0) && xSGProcess(xsg);
    rc = rc && xSGAsyncStatus(xsg, 1, nullptr, nullptr) == XSG_ASTAT_SUCCESS;
    rc = rc && xSGWrapup(xsg) == 1;
    std::printf("save %d, %d bytes\n", rc, xsg ? xsg->memsize : -1);
    xSGDone(xsg);

    xSerialWipeMainBuffer();
    xsg = xSGInit(XSG_MODE_LOAD);
    rc = xsg != nullptr && xSGTgtSelect(xsg, 0);
    std::printf("slot 0 label '%s'\n", xsg ? (xSGGameLabel(xsg, 0) ? xSGGameLabel(xsg, 0) : "(none)") : "");
    xSGGameSet(xsg, 0);
    rc = rc && xSGAddLoadClient(xsg, xFourCC("ROOM"), nullptr, RoomLoad);
    rc = rc && xSerial_svgame_register(xsg, XSG_MODE_LOAD);
    rc = rc && xSGSetup(xsg) && xSGProcess(xsg);
    const s32 wrap = rc ? xSGWrapup(xsg) : 0;
    std::printf("load %d, room '%.4s'\n", wrap, sRoomBack);
    xSGDone(xsg);

    const std::vector<std::vector<u8>> after = Sandboxes();
    size_t same = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); i++)
    {
        same += before[i] == after[i] ? 1 : 0;
    }
    std::printf("sandboxes back %zu of %zu\n", same, before.size());
    std::fflush(stdout);
}

// Nothing here looks at the frames: none is drawn.
void StepHook(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneUpdate") == 0 && ++sUpdates == 60)
    {
        SaveAndLoad();
    }
}
} // namespace

TEST(DemoDiscSaveDataChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const fs::path root = folder;
    std::string error;
    fs::create_directories(root / "disc");
    ASSERT_TRUE(demodisc::WriteDemoDisc((root / "disc").string(), error)) << error;
    std::ofstream(root / "disc" / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                                 "VideoSystem=NTSC\n";
    fs::create_directories(root / "cards");
    ASSERT_TRUE(card_folder::MakeCard((root / "cards" / "a").string(), card_folder::Config{}, &error)) << error;
    HostSettings s;
    s.discRoot = (root / "disc").string();
    s.hostRoot = root.string();
    s.cardA = (root / "cards" / "a").string();
    s.cardB = (root / "cards" / "b").string();
    s.arenaMB = 48;
    s.runFrames = 300;
    StartProgramHost(s);
    RunProgramEntry(StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSaveData, TheScenesSandboxesComeBackFromCardAAndCardtoolListsTheBlocks)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": it acts inside the run through the step hook");
    const fs::path root = FreshRunFolder("demodiscsave");
    struct Cleanup
    {
        fs::path dir;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{root};
    const std::string out = RunTestChild(kChildEnv, root.string(), "DemoDiscSaveDataChild.*");
    const std::string head = out.substr(0, 4000);
    EXPECT_NE(out.find("\nexit 0\n"), std::string::npos) << head;
    size_t count = 0, withState = 0;
    const size_t at = out.find("sandboxes ");
    ASSERT_NE(at, std::string::npos) << head;
    ASSERT_EQ(2, std::sscanf(out.c_str() + at, "sandboxes %zu, %zu with state", &count, &withState)) << head;
    EXPECT_GE(count, 2u); // the players and the scene at least
    EXPECT_GE(withState, 1u);
    EXPECT_NE(out.find("save 1, "), std::string::npos) << head;
    EXPECT_NE(out.find("slot 0 label 'Demo save'"), std::string::npos) << head;
    EXPECT_NE(out.find("load 1, room 'DE01'"), std::string::npos) << head;
    char back[64];
    std::snprintf(back, sizeof(back), "sandboxes back %zu of %zu", count, count);
    EXPECT_NE(out.find(back), std::string::npos) << head;

    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    const fs::path tool = fs::path(exe).parent_path() / "cardtool";
    ASSERT_EQ(0, access(tool.c_str(), X_OK)) << tool << " is not built";
    const std::string cmd = "'" + tool.string() + "' dump '" + (root / "cards" / "a").string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string listing;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof(buf), p)) > 0)
    {
        listing.append(buf, got);
    }
    EXPECT_EQ(0, pclose(p)) << listing;
    EXPECT_NE(listing.find("checksum"), std::string::npos) << listing;
    EXPECT_NE(listing.find("(good)"), std::string::npos) << listing;
    // "LEDR", "ROOM", "SVID", the sandboxes in ascending tag order, "SFIL".
    const size_t ledr = listing.find("block 'LEDR' at 28: reserved 256, used 110: 'Demo save'");
    const size_t room = listing.find("block 'ROOM'");
    const size_t svid = listing.find("block 'SVID'");
    const size_t sfil = listing.find("block 'SFIL'");
    ASSERT_NE(ledr, std::string::npos) << listing;
    ASSERT_NE(room, std::string::npos) << listing;
    ASSERT_NE(svid, std::string::npos) << listing;
    ASSERT_NE(sfil, std::string::npos) << listing;
    EXPECT_LT(ledr, room);
    EXPECT_LT(room, svid);
    EXPECT_LT(svid, sfil);
    std::string last;
    size_t blocks = 0;
    for (size_t q = listing.find("block '", svid + 1); q < sfil; q = listing.find("block '", q + 1))
    {
        const std::string tag = listing.substr(q + 7, 4);
        EXPECT_LT(last, tag) << listing;
        last = tag;
        blocks++;
    }
    EXPECT_EQ(blocks, count) << listing;
}
