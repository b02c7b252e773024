// The memory cards in a whole-program run: the program starts the card
// layer with the demo disc's banner and icon files, card A is a formatted,
// empty folder card and slot B is empty, as the build's platform.ini has
// them. The run saves a game on card A from a step hook, the input script
// pulls card A and puts it back (the layer sees the target go and come
// back, and its change callback runs), and the run ends with status 0.
// cardtool then dumps the card, and the saved file's banner shows the
// banner's colours where they were drawn.

#include "CARDFolder.h"
#include "CardImages.h"
#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "VIInternal.h"
#include "isavegame.h"
#include "isavegameicon.h"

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
const char* const kChildEnv = "DEMODISC_CARD_CHILD";
const char* const kGame = "QuorvaliansDoT01";

st_ISGSESSION* sSession = nullptr;
int sUpdates = 0;
s32 sTargets = -1;

void OnChange(void*, en_CHGCODE code)
{
    std::printf("card change %d\n", (int)code);
    std::fflush(stdout);
}

// Nothing here looks at the frames (the banner comes from the disc's
// image files): none is drawn.
void StepHook(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    if (++sUpdates == 1)
    {
        std::printf("images: %u icons, %u banner\n", iSG_icondata()->pal.numDescriptors,
                    iSG_bannerdata()->pal.numDescriptors);
        sSession = iSGSessionBegin(nullptr, OnChange, 0);
        std::printf("state 0x%X at retrace %u\n", iSGTgtState(sSession, 0, nullptr),
                    unsigned(vi_internal::RetraceCount()));
        std::fflush(stdout);
        char stamp[32];
        iSGMakeTimeStamp(stamp);
        static char data[3000];
        for (size_t i = 0; i < sizeof(data); i++)
        {
            data[i] = char(i * 3);
        }
        std::printf("saved %d at retrace %u\n", iSGSaveFile(sSession, kGame, data, sizeof(data), 0, stamp),
                    unsigned(vi_internal::RetraceCount()));
        std::fflush(stdout);
    }
    const s32 targets = iSGTgtCount(sSession, nullptr);
    if (targets != sTargets)
    {
        std::printf("targets %d at retrace %u\n", targets, unsigned(vi_internal::RetraceCount()));
        std::fflush(stdout);
        sTargets = targets;
    }
}
} // namespace

TEST(DemoDiscCardChild, Run)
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
    std::ofstream(root / "run.input") << "150 cardA remove\n170 cardA insert\n";
    HostSettings s;
    s.discRoot = (root / "disc").string();
    s.hostRoot = root.string();
    s.cardA = (root / "cards" / "a").string();
    s.cardB = (root / "cards" / "b").string();
    s.arenaMB = 48;
    s.runFrames = 200;
    s.inputScript = (root / "run.input").string();
    StartProgramHost(s);
    RunProgramEntry(StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscCard, TheRunSavesSeesThePullAndTheDumpShowsTheBanner)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": it acts inside the run through the step hook");
    const fs::path root = FreshRunFolder("demodisccard");
    struct Cleanup
    {
        fs::path dir;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{root};
    const std::string out = RunTestChild(kChildEnv, root.string(), "DemoDiscCardChild.*");
    const std::string head = out.substr(0, 4000);
    EXPECT_NE(out.find("\nexit 0\n"), std::string::npos) << head;
    EXPECT_NE(out.find("images: 8 icons, 1 banner"), std::string::npos) << head;
    char ready[32];
    std::snprintf(ready, sizeof(ready), "state 0x%X",
                  ISG_TGTSTATE_PRESENT | ISG_TGTSTATE_CARD | ISG_TGTSTATE_FORMATTED | ISG_TGTSTATE_READY);
    EXPECT_NE(out.find(ready), std::string::npos) << head;
    EXPECT_NE(out.find("saved 1"), std::string::npos) << head;
    // Card A goes at retrace 150 and comes back at 170.
    const size_t one = out.find("targets 1 at retrace");
    const size_t none = out.find("targets 0 at retrace");
    const size_t again = out.find("targets 1 at retrace", none == std::string::npos ? 0 : none);
    ASSERT_NE(one, std::string::npos) << head;
    ASSERT_NE(none, std::string::npos) << head;
    ASSERT_NE(again, std::string::npos) << head;
    EXPECT_LT(one, none);
    unsigned at = 0;
    ASSERT_EQ(1, std::sscanf(out.c_str() + none, "targets 0 at retrace %u", &at));
    EXPECT_GE(at, 150u);
    EXPECT_LT(at, 170u);
    EXPECT_NE(out.find("card change 1"), std::string::npos) << head;

    // The card as cardtool dumps it.
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    const fs::path tool = fs::path(exe).parent_path() / "cardtool";
    ASSERT_EQ(0, access(tool.c_str(), X_OK)) << tool << " is not built";
    const fs::path dump = root / "dump";
    const std::string cmd =
        "'" + tool.string() + "' dump '" + (root / "cards" / "a").string() + "' '" + dump.string() + "' 2>&1";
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
    EXPECT_NE(listing.find("file 0 'QuorvaliansDoT01': 32768 bytes"), std::string::npos) << listing;
    EXPECT_NE(listing.find("comment: 'The Quorvalians: DoTg'"), std::string::npos) << listing;

    std::vector<u8> bmp;
    ASSERT_TRUE(card_folder::ReadFile((dump / "QuorvaliansDoT01_banner.bmp").string(), &bmp)) << listing;
    ASSERT_EQ(54u + 96u * 3u * 32u, bmp.size());
    for (u32 y : {2u, 20u, 31u})
    {
        for (u32 x : {5u, 40u, 90u})
        {
            const u8* px = bmp.data() + 54 + (31 - y) * 96 * 3 + x * 3;
            const u32 colour = 0xFF000000u | (u32(px[2]) << 16) | (u32(px[1]) << 8) | px[0];
            EXPECT_EQ(cardimg::DemoBannerColour(x, y), colour) << x << "," << y;
        }
    }
    EXPECT_TRUE(fs::exists(dump / "QuorvaliansDoT01_icon7.bmp"));
}
