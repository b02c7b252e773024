// The front end's load screen on a damaged card A, in whole-program runs
// of the demo disc played with pad 0 from input scripts. A save run of the
// save and load test puts a game in card A's slot 1; then the card is
// damaged by `cardtool damage` in each of its five ways, or given a
// card.ini that is a FIFO. The load run (-ini=SV01MENU.INI) opens the load
// screen from the title's menu and picks card A. Each run ends at its frame
// limit with status 0 (no signal, no hang). A card the card layer can
// mend (its file system marked broken, or a directory entry that fails its
// check) is mended as it is mounted, without a word, and the earlier game
// loads from it as it is. Any other damage shows the player the table's
// message and leaves the card as it found it; with the damaged file put
// back as it was, the earlier game loads.

#include "CARDFolder.h"
#include "ChildRun.h"
#include "DemoDiscSaveLoad.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace demo_saveload;

namespace
{
const char* const kChildEnv = "DEMODISC_DAMAGEDCARD_CHILD";
const char* const kSlotEnv = "DEMODISC_DAMAGEDCARD_SLOT";

// The load screen's messages are watched from the title on. Nothing here
// looks at the pictures: no frame is drawn.
void Hook(const char* step)
{
    DemoDraw(false);
    static bool watching = false;
    if (!watching && std::strcmp(step, "zSceneUpdate") == 0 && globals.sceneCur != nullptr &&
        globals.sceneCur->sceneID == SCENE_ID_MNU_START)
    {
        watching = true;
        WatchMessages();
    }
}

struct Damage
{
    const char* how;     // cardtool's damage, or "fifo"
    const char* file;    // the card file it changes
    const char* message; // what the player is told on picking the card; null: the card is mended
};

std::ostream& operator<<(std::ostream& os, const Damage& d)
{
    return os << d.how;
}

class DemoDiscDamagedCard : public ::testing::TestWithParam<Damage>
{
};

// A load run in `root`: picks card A and, with `slot` 0..2, loads that
// slot.
std::string LoadRun(const fs::path& root, int slot)
{
    setenv(kSlotEnv, std::to_string(slot).c_str(), 1);
    const std::string out = RunTestChild(kChildEnv, root.string(), "DemoDiscDamagedCardChild.*");
    unsetenv(kSlotEnv);
    for (const std::string& line : Lines(out, {"message "}))
    {
        std::printf("  %s\n", line.c_str());
    }
    return out;
}
} // namespace

TEST(DemoDiscDamagedCardChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    const char* slot = std::getenv(kSlotEnv);
    if (!folder || !slot)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscDamagedCard";
    }
    Play(folder, "SV01MENU.INI", 1100, Hook, LoadScript(std::atoi(slot)));
    FAIL() << "the outer loop returned";
}

TEST_P(DemoDiscDamagedCard, TheLoadScreenSaysSoAndTheEarlierGameSurvives)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the messages are watched from the step hook");
    const Damage& d = GetParam();
    std::string buf = std::string("/tmp/demodiscdamagedcard-") + d.how + ".XXXXXX";
    const fs::path root = mkdtemp(buf.data());
    const fs::path card = root / "cards" / "a";
    fs::create_directories(root / "cards");
    std::string error;
    ASSERT_TRUE(card_folder::MakeCard(card.string(), card_folder::Config{}, &error)) << error;

    // The earlier game: the save and load test's save run.
    setenv("DEMODISC_SAVELOAD_MODE", "save", 1);
    const std::string saved = RunTestChild("DEMODISC_SAVELOAD_CHILD", root.string(), "DemoDiscSaveLoadChild.*");
    unsetenv("DEMODISC_SAVELOAD_MODE");
    ASSERT_TRUE(Has(Messages(saved), "UI TXT SAVE COMPLETED")) << Tail(saved);
    const std::string sound = FileBytes(card / d.file);

    if (std::strcmp(d.how, "fifo") == 0)
    {
        fs::remove(card / "card.ini");
        ASSERT_EQ(0, mkfifo((card / "card.ini").c_str(), 0644));
    }
    else
    {
        const std::string damaged = Cardtool("damage '" + card.string() + "' " + d.how + "; echo status $?");
        ASSERT_NE(damaged.find("status 0"), std::string::npos) << damaged;
    }
    const std::string before = d.how == std::string("fifo") ? "" : CardBytes(card);

    if (d.message == nullptr)
    {
        // Mended as it is mounted: the game loads from the card as it is.
        const std::string again = LoadRun(root, 1);
        const std::vector<std::string> loaded = Messages(again);
        EXPECT_TRUE(Has(loaded, "UI TXT LOAD COMPLETED")) << Joined(loaded) << Tail(again);
        EXPECT_FALSE(Has(loaded, "UI TXT LOAD MCDAMAGED")) << Joined(loaded);
        const std::string listing = Cardtool("dump '" + card.string() + "'");
        EXPECT_NE(listing.find("'Save test room'"), std::string::npos) << listing;
        EXPECT_EQ(std::string::npos, listing.find(", broken")) << listing;
        EXPECT_EQ(std::string::npos, listing.find("directory: broken")) << listing;
        std::error_code ec;
        fs::remove_all(root, ec);
        return;
    }
    const std::string out = LoadRun(root, -1);
    const std::string tail = Tail(out);
    EXPECT_NE(out.find("\nexit 0\n"), std::string::npos) << tail;
    const std::vector<std::string> said = Messages(out);
    EXPECT_TRUE(Has(said, d.message)) << Joined(said) << tail;
    EXPECT_FALSE(Has(said, "UI TXT LOAD COMPLETED")) << Joined(said);
    if (!before.empty())
    {
        EXPECT_TRUE(CardBytes(card) == before) << "the load screen wrote to the damaged card";
    }

    // Nothing already saved was lost: with the damaged file as it was, the
    // earlier game loads.
    fs::remove(card / d.file);
    std::ofstream(card / d.file, std::ios::binary) << sound;
    const std::string again = LoadRun(root, 1);
    const std::vector<std::string> loaded = Messages(again);
    EXPECT_TRUE(Has(loaded, "UI TXT LOAD COMPLETED")) << Joined(loaded) << Tail(again);
    std::error_code ec;
    fs::remove_all(root, ec);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DemoDiscDamagedCard,
                         ::testing::Values(Damage{"broken", "card.ini", nullptr},
                                           Damage{"worn", "card.ini", "UI TXT LOAD MCDAMAGED"},
                                           Damage{"directory", "dir.bin", nullptr},
                                           Damage{"blocks", "blocks.bin", "UI TXT LOAD MCDAMAGED"},
                                           Damage{"ini", "card.ini", "UI TXT LOAD MCDAMAGED"},
                                           Damage{"fifo", "card.ini", "UI TXT LOAD MCDAMAGED"}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.how); });
