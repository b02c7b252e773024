// The front end's load screen on a damaged card A, in whole-program runs
// of the demo disc played with pad 0 from input scripts. A save run of the
// save and load test puts a game in card A's slot 1; then the card is
// damaged by `cardtool damage` (one damage or several in turn), or given a
// card.ini that is a FIFO. The load run (-ini=SV01MENU.INI) opens the load
// screen from the title's menu and picks card A. Each run ends at its frame
// limit with status 0 (no signal, no hang). A card the card layer can
// mend (its file system marked broken, or a directory that cannot be read
// while its second copy can) is mended as it is mounted, without a word,
// and the earlier game loads from it, its data and the directory's copy
// as they were. Any other damage shows the player the table's message and
// leaves the card as it found it; with the damaged file put back as it
// was, the earlier game loads. No run leaves a temporary file on the card.

#include "CARDFolder.h"
#include "ChildRun.h"
#include "DemoDiscSaveLoad.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <sstream>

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
    const char* how;     // cardtool's damages, in turn; "ini-fifo": card.ini made a FIFO
    const char* file;    // the card file to put back
    const char* message; // what the player is told on picking the card; null: the card is mended
};

std::ostream& operator<<(std::ostream& os, const Damage& d)
{
    return os << d.how;
}

// The temporary files in the card folder.
std::string Leftovers(const fs::path& card)
{
    std::string names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(card, ec))
    {
        if (e.path().extension() == ".tmp")
        {
            names += e.path().filename().string() + " ";
        }
    }
    return names;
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

    if (std::strcmp(d.how, "ini-fifo") == 0)
    {
        fs::remove(card / "card.ini");
        ASSERT_EQ(0, mkfifo((card / "card.ini").c_str(), 0644));
    }
    else
    {
        std::istringstream hows(d.how);
        for (std::string how; hows >> how;)
        {
            const std::string damaged = Cardtool("damage '" + card.string() + "' " + how + "; echo status $?");
            ASSERT_NE(damaged.find("status 0"), std::string::npos) << damaged;
        }
    }
    const std::string before = CardBytes(card);
    const std::string blocks = FileBytes(card / "blocks.bin");
    const std::string copy = FileBytes(card / card_folder::kDirCopyFile);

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
        EXPECT_TRUE(FileBytes(card / "blocks.bin") == blocks) << "the game's blocks changed";
        EXPECT_TRUE(FileBytes(card / card_folder::kDirCopyFile) == copy) << "the directory's copy changed";
        EXPECT_EQ("", Leftovers(card));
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
    EXPECT_TRUE(CardBytes(card) == before) << "the load screen wrote to the damaged card";
    EXPECT_EQ("", Leftovers(card));

    // Nothing already saved was lost: with the damaged file as it was, the
    // earlier game loads.
    fs::remove_all(card / d.file);
    std::ofstream(card / d.file, std::ios::binary) << sound;
    const std::string again = LoadRun(root, 1);
    const std::vector<std::string> loaded = Messages(again);
    EXPECT_TRUE(Has(loaded, "UI TXT LOAD COMPLETED")) << Joined(loaded) << Tail(again);
    std::error_code ec;
    fs::remove_all(root, ec);
}

INSTANTIATE_TEST_SUITE_P(
    , DemoDiscDamagedCard,
    ::testing::Values(Damage{"broken", "card.ini", nullptr}, Damage{"worn", "card.ini", "UI TXT LOAD MCDAMAGED"},
                      Damage{"directory", "dir.bin", nullptr}, Damage{"blocks", "blocks.bin", "UI TXT LOAD MCDAMAGED"},
                      Damage{"ini", "card.ini", "UI TXT LOAD MCDAMAGED"},
                      Damage{"ini-fifo", "card.ini", "UI TXT LOAD MCDAMAGED"},
                      // A directory that cannot be read, its second copy sound.
                      Damage{"empty", "dir.bin", nullptr}, Damage{"missing", "dir.bin", nullptr},
                      Damage{"size", "dir.bin", nullptr}, Damage{"fifo", "dir.bin", nullptr},
                      Damage{"unreadable", "dir.bin", nullptr},
                      // One that cannot be put back in its place.
                      Damage{"folder", "dir.bin", "UI TXT LOAD MCDAMAGED"},
                      // A card written before the copy existed, sound and not.
                      Damage{"copy", "dir.bin", nullptr}, Damage{"copy empty", "dir.bin", "UI TXT LOAD MCDAMAGED"},
                      Damage{"copy directory", "dir.bin", "UI TXT LOAD MCDAMAGED"}),
    [](const ::testing::TestParamInfo<Damage>& info) {
        std::string name = info.param.how;
        for (char& c : name)
        {
            c = std::isalnum((unsigned char)c) ? c : '_';
        }
        return name;
    });
