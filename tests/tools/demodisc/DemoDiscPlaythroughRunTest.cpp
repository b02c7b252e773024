// The playthrough: data/playthrough.input, the file itself, played from the
// front end's configuration (-ini=FRONTEND.INI) in fixed step on a fresh
// demo disc with a formatted, empty card A, as a player plays it with
// input.script set to it. The run goes from the title through the main
// menu's new game into the hub (DE01, the hall DE05), through DK01 and
// back, through the hall into IM01, saves there from the pause menu on
// card A, quits to the title, loads the game from the main menu and is
// back in IM01. The step hook and the save and load screens' message hook
// only watch: they print the scene each update runs and the messages the
// screens show. The parent checks the scenes in order, the messages, the
// game on card A, and an empty assertion log.
//
// DEMODISC_PLAYTHROUGH_INPUT names another input script for the child (a
// draft of the playthrough) and DEMODISC_PLAYTHROUGH_FRAMES another run
// length.

#include "CARDFolder.h"
#include "ChildRun.h"
#include "DemoDiscSaveLoad.h"
#include "PlatformTest_gx.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace demo_saveload;

namespace
{
namespace fs = std::filesystem;

const char* const kChildEnv = "DEMODISC_PLAYTHROUGH_CHILD";

// The run's length in retraces: past the script's last line (3242), the
// load and a little play in the loaded scene (up at 3488).
constexpr unsigned kFrames = 3600;

u32 sScene = 0;
bool sWatching = false;

// Prints each scene as its first update runs; from the first update on
// the save and load screens' messages are printed as they are shown. No
// frame is drawn: nothing here looks at the pictures.
void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr)
    {
        return;
    }
    if (!sWatching)
    {
        sWatching = true;
        WatchMessages();
        PlatformTest_GXSetDiscard(true);
    }
    DemoPrintSceneChange("playthrough", sScene);
}

fs::path PlaythroughInput()
{
    if (const char* draft = std::getenv("DEMODISC_PLAYTHROUGH_INPUT"))
    {
        return draft;
    }
    return fs::path(demodisc::DataFolder()) / "playthrough.input";
}
} // namespace

TEST(DemoDiscPlaythroughChild, Run)
{
    CHILD_RUN_FOLDER(root, kChildEnv);
    HostSettings s;
    s.discRoot = (fs::path(root) / "disc").string();
    s.hostRoot = root;
    s.cardA = (fs::path(root) / "cards" / "a").string();
    s.cardB = (fs::path(root) / "cards" / "b").string();
    s.arenaMB = 48;
    s.runFrames = kFrames;
    if (const char* frames = std::getenv("DEMODISC_PLAYTHROUGH_FRAMES"))
    {
        s.runFrames = unsigned(std::atoi(frames));
    }
    s.inputScript = PlaythroughInput().string();
    StartProgramHost(s);
    zmain_internal::SetStepHook(StepHook);
    char arg0[] = "game";
    char arg1[] = "-ini=FRONTEND.INI";
    char* argv[] = {arg0, arg1, nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(2, argv));
    zMainLoop();
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscPlaythroughRun, TitleNewGameHubSceneSaveQuitLoadAndBackInTheSavedScene)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: the run is watched from the step hook";
#endif
    std::string buf = "/tmp/demoplaythrough.XXXXXX";
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const fs::path root = buf;
    const fs::path card = root / "cards" / "a";
    std::string error;
    fs::copy(fs::path(demodisc::DataFolder()) / "disc", root / "disc", fs::copy_options::recursive);
    ASSERT_TRUE(demodisc::WriteDemoDisc((root / "disc").string(), error)) << error;
    fs::create_directories(root / "cards");
    ASSERT_TRUE(card_folder::MakeCard(card.string(), card_folder::Config{}, &error)) << error;
    const std::string emptyCard = Cardtool("dump '" + card.string() + "'");

    const std::string out = RunTestChild(kChildEnv, root.string(), "DemoDiscPlaythroughChild.Run");
    const std::string shown = Tail(out);
    for (const std::string& line : Lines(out, {"playthrough scene ", "message "}))
    {
        std::printf("  %s\n", line.c_str());
    }
    ASSERT_NE(std::string::npos, out.find("\nexit 0\n")) << shown;

    // The scenes, in order: the title, the hub and its hall, DK01 and back,
    // the hall again into IM01; the title after the quit and IM01 after
    // the load.
    std::vector<std::string> scenes;
    for (const std::string& line : Lines(out, {"playthrough scene "}))
    {
        scenes.push_back(line.substr(18, 4));
    }
    const std::vector<std::string> expected = {"MNUS", "DE01", "DE05", "DK01", "DE01", "DE05", "IM01", "MNUS", "IM01"};
    EXPECT_EQ(expected, scenes) << shown;
    // Four scenes of the game's entered, besides the title's.
    EXPECT_GE(std::set<std::string>(scenes.begin(), scenes.end()).size(), 5u);

    // Saved once, then loaded: the screens' messages in order.
    const std::vector<std::string> said = Messages(out);
    const std::vector<std::string> messages = {"UI TXT SAVE DONTREMOVE", "UI TXT SAVE COMPLETED",
                                               "UI TXT LOAD DONTREMOVE", "UI TXT LOAD COMPLETED"};
    EXPECT_EQ(messages, said) << Joined(said);

    // The game is on card A, with the scene's level name.
    const std::string listing = Cardtool("dump '" + card.string() + "'");
    EXPECT_NE(listing, emptyCard) << listing;
    EXPECT_NE(std::string::npos, listing.find("'Impact effects test scene'")) << listing;
    EXPECT_EQ(std::string::npos, listing.find("broken")) << listing;

    // No check of the game's reports a failed validation on the way (the
    // quit's question answered yes runs its warp through the dispatcher's
    // handler, with the quit item as receiver).
    const std::vector<std::string> invalid = Lines(out, {"INVALID:"});
    EXPECT_TRUE(invalid.empty()) << Joined(invalid);

    std::ifstream asserts(root / "Assert.log");
    std::stringstream rows;
    rows << asserts.rdbuf();
    EXPECT_EQ(rows.str(), "");

    // A failed run keeps its folder to look at.
    if (!HasFailure())
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
}
