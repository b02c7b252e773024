// Saving and loading in whole-program runs on one disc and one card A,
// played with pad 0 from input scripts only. The save run boots the save
// test room SV01 (-ini=SV01.INI): the figure walks into the trigger that
// hides the magenta marker, Start pauses, Down Down A takes the pause
// menu's SAVE into the save screen, which takes the pause box over (the
// pause items hide and give up the focus); A picks card A, Down A slot 1,
// and the game is saved; A on slot 1 again asks before overwriting, Left A
// answers yes and it is saved again; B B go back to the pause menu, with
// the focus on SAVE. cardtool lists the game with the room's level name.
// The load run boots into the front end (-ini=SV01MENU.INI): Start, Down,
// A open the load screen, A card A, Down A slot 1, and the game resumes in
// SV01 as it was saved: the marker stays hidden (the figure starts at the
// room's start, as a player's own save writes nothing).
// Then the figure walks into the end trigger: the mission-complete screen
// marks the scene completed, autosaves over card A's slot 1 and asks its
// question, answered with A.
//
// A second test kills the program at several points of a save that
// overwrites the game (at the card's Nth write) and loads the game after
// each: the earlier game or the new one, never none.

#include "CARDFolder.h"
#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscSaveLoad.h"
#include "PlatformTest_card.h"
#include "xEnt.h"
#include "xSaveGame.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zUICustom.h"
#include "zUIMessageBox.h"
#include "zUIQuorvalians.h"
#include "zUIText.h"
#include "zVar.h"
#include "xText.h"

#include <gtest/gtest.h>

using namespace demo_saveload;

namespace
{
const char* const kChildEnv = "DEMODISC_SAVELOAD_CHILD";
const char* const kModeEnv = "DEMODISC_SAVELOAD_MODE";
const char* const kKillEnv = "DEMODISC_SAVELOAD_KILL";
// Set for the runs whose captures the parent looks at: only those draw.
const char* const kPicturesEnv = "DEMODISC_SAVELOAD_PICTURES";

// The figure walks ahead from its start into the hide trigger (and, after
// the load, three times as long, on through it into the end trigger).
constexpr int kWalkFrom = 20;
constexpr int kWalkTo = 95;

u32 sStart = 0; // the retrace of the first update of the scene the script is timed from
u32 sLast = 0;  // the last retrace the hook looked at
int sShots = 0;
bool sInSV01 = false;
u32 sQuestion = 0; // the retrace the mission-complete question showed
bool sEnded = false;

// The current scene's completed flag in the progression.
bool SceneCompleted()
{
    const Scene* s = zUIGetSceneByID(xFourCC("SV01"));
    return s != nullptr && (s->flags & SCENEFLAGS_COMPLETED) != 0;
}

int Now()
{
    return int(vi_internal::RetraceCount() - sStart);
}

// The updates before a looked-at capture that are drawn as well: nothing
// in these rooms and screens builds up over frames, a few are plenty.
constexpr int kDrawLead = 6;

// Nothing is drawn from the start of the run: only the frames near a
// capture the parent looks at are, and none at all in a run whose pictures
// nobody looks at (the runs killed during a save, the loads after them,
// the damaged card test's earlier game).

bool Pictures()
{
    static const bool looked = std::getenv(kPicturesEnv) != nullptr;
    return looked;
}

// The mission-complete screen shows its notices (the autosave's, then
// that it is saved), each for a few seconds, and asks its question as the
// last one closes: true from kDrawLead updates before a notice of the
// screen closes until the question has been dumped.
bool QuestionNear()
{
    const zUICustomSysMessageManager* box = pSysMessageManager_Custom;
    return sQuestion == 0 && SceneCompleted() && box != nullptr && box->infoTimer <= kDrawLead / 60.0f;
}

// Whether the frame at `now` is the capture at `shot` (both times from the
// start of the script) or at most kDrawLead updates before it.
bool Near(int now, int shot)
{
    return now >= shot - kDrawLead && now <= shot;
}

void Shot(const char* what)
{
    std::printf("capture %d %s at %d\n", sShots++, what, Now());
    gScreenDump = XSCREENDUMP_NATIVE;
}

// The slot list's line of blocks as it reads: its text with each text
// variable in it replaced by the variable's text.
std::string DiskFree()
{
    const zUIText* ui = static_cast<const zUIText*>(zUIElementOf(zSceneFindObject(xStrHash("UI SAVE DISKFREE TEXT"))));
    const char* text = ui != nullptr ? xTextFindString(ui->TextAsset()->textID, nullptr) : nullptr;
    std::string line = text != nullptr ? text : "";
    for (size_t at; (at = line.find("{var:")) != std::string::npos;)
    {
        const size_t end = line.find('}', at);
        if (end == std::string::npos)
        {
            break;
        }
        const std::string name = line.substr(at + 5, end - at - 5);
        const char* value = var_text(substr{name.c_str(), (u32)name.size()});
        line.replace(at, end + 1 - at, value != nullptr ? value : "?");
    }
    return line;
}

bool MarkerShows()
{
    xBase* b = zSceneFindObject(xStrHash("SV01 MARKER"));
    return b != nullptr && xEntIsVisible(static_cast<xEnt*>(b));
}

void PrintPosition(const char* when)
{
    if (zPlayer* p = DemoPlayer())
    {
        const xVec3* pos = xEntGetPos(p);
        std::printf("position %s %.2f %.2f marker %d\n", when, pos->x, pos->z, MarkerShows() ? 1 : 0);
    }
}

// True once a retrace, for hooks called from both the game loop and the
// save and load screens' own frames.
bool NewRetrace()
{
    if (vi_internal::RetraceCount() == sLast)
    {
        return false;
    }
    sLast = vi_internal::RetraceCount();
    return true;
}

// The save run's pad, from the first update of SV01; `overwrite`: slot 1
// holds a game already, and one save overwrites it.
DemoInputScript SaveScript(bool overwrite)
{
    DemoInputScript s;
    s.At(kWalkFrom, "pad0 stick=0,100");
    s.At(kWalkTo, "pad0 stick=0,0");
    Press(s, 200, "START");
    Press(s, 240, "DOWN");
    Press(s, 270, "DOWN");
    Press(s, 300, "A"); // SAVE
    Press(s, 370, "A"); // card A
    Press(s, 430, "DOWN");
    if (overwrite)
    {
        // Slot 1 holds a game: overwrite it.
        Press(s, 460, "A");
        Press(s, 500, "LEFT");
        Press(s, 530, "A");
        return s;
    }
    Press(s, 460, "A"); // slot 1: saved
    Press(s, 800, "A"); // slot 1 again: overwrite?
    Press(s, 840, "LEFT");
    Press(s, 870, "A");  // yes
    Press(s, 1200, "B"); // back to the card list
    Press(s, 1240, "B"); // back to the pause menu
    return s;
}

void SaveHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (std::strcmp(step, "zSceneUpdate") != 0 && std::strcmp(step, "zSaveLoad_Tick") != 0)
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("SV01") || !NewRetrace())
    {
        return;
    }
    if (!sInSV01)
    {
        sInSV01 = true;
        sStart = vi_internal::RetraceCount();
        WatchMessages();
        if (const char* kill = std::getenv(kKillEnv))
        {
            // The card's writes from here on are the save's.
            PlatformTest_CARDExitAtWrite(0, (u32)std::atoi(kill));
        }
        SaveScript(std::getenv(kKillEnv) != nullptr).Set("save run");
        return;
    }
    // The fresh room, the marker hidden, the card list and the pause menu
    // it goes back to are looked at; the slot list is not.
    const int now = Now();
    DemoDraw(Pictures() && (Near(now, 40) || Near(now, 190) || Near(now, 360) || Near(now, 1300)));
    switch (Now())
    {
    case 40:
        Shot("fresh");
        break;
    case 190:
        PrintPosition("before the save");
        Shot("hidden");
        break;
    case 290:
        std::printf("pause: resume %d focus %d, save %d focus %d\n", Shows("MNUI PAUSE RESUME"),
                    Focused("MNUI PAUSE RESUME"), Shows("MNUI PAUSE SAVE"), Focused("MNUI PAUSE SAVE"));
        break;
    case 360:
        std::printf("cards: card A %d focus %d, card B %d, paused %d, resume %d, quit focus %d, save focus %d\n",
                    Shows("UI SAVE MC 1 TEXT"), Focused("UI SAVE MC 1 TEXT"), Shows("UI SAVE MC 2 TEXT"),
                    Shows("MNUI PAUSE TITLE"), Shows("MNUI PAUSE RESUME"), Focused("MNUI PAUSE QUIT"),
                    Focused("MNUI PAUSE SAVE"));
        Shot("cards");
        break;
    case 450:
        std::printf("slots: slot 1 %d focus %d, card A %d\n", Shows("UI SAVE SLOT1 TEXT"),
                    Focused("UI SAVE SLOT1 TEXT"), Shows("UI SAVE MC 1 TEXT"));
        std::printf("blocks before the save: '%s' shown %d\n", DiskFree().c_str(), Shows("UI SAVE DISKFREE TEXT"));
        Shot("slots");
        break;
    case 790:
        std::printf("blocks after the save: '%s' shown %d\n", DiskFree().c_str(), Shows("UI SAVE DISKFREE TEXT"));
        break;
    case 1300:
        std::printf("back: mode %d, paused %d, resume %d focus %d, save %d focus %d, card A %d\n", (int)zGameModeGet(),
                    Shows("MNUI PAUSE TITLE"), Shows("MNUI PAUSE RESUME"), Focused("MNUI PAUSE RESUME"),
                    Shows("MNUI PAUSE SAVE"), Focused("MNUI PAUSE SAVE"), Shows("UI SAVE MC 1 TEXT"));
        Shot("back");
        break;
    default:
        break;
    }
    std::fflush(stdout);
}

void LoadHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (std::strcmp(step, "zSceneUpdate") != 0 && std::strcmp(step, "zSaveLoad_Tick") != 0)
    {
        return;
    }
    if (globals.sceneCur == nullptr || !NewRetrace())
    {
        return;
    }
    if (globals.sceneCur->sceneID == SCENE_ID_MNU_START)
    {
        if (sStart == 0)
        {
            sStart = 1;
            WatchMessages();
        }
        if (vi_internal::RetraceCount() == 380)
        {
            Shot("load cards");
        }
        std::fflush(stdout);
        return;
    }
    if (globals.sceneCur->sceneID != xFourCC("SV01"))
    {
        return;
    }
    if (!sInSV01)
    {
        sInSV01 = true;
        sStart = vi_internal::RetraceCount();
        if (std::strcmp(std::getenv(kModeEnv), "load") != 0)
        {
            return;
        }
        // Then the figure walks ahead into the end trigger.
        DemoInputScript s;
        s.At(80, "pad0 stick=0,100");
        s.At(80 + 3 * (kWalkTo - kWalkFrom), "pad0 stick=0,0");
        s.Set("load run, SV01");
        return;
    }
    // The room as loaded is looked at, and the mission-complete screen's
    // question; the front end's card list is not.
    DemoDraw(Pictures() && (Near(Now(), 60) || QuestionNear()));
    if (Now() == 60)
    {
        PrintPosition("after the load");
        std::printf("scene completed before the end: %d\n", SceneCompleted() ? 1 : 0);
        Shot("loaded");
    }
    if (sQuestion == 0 && Shows("UI SYS MSG OK TEXT") && Shows("UI STATS CONTINUE TEXT"))
    {
        sQuestion = vi_internal::RetraceCount();
        std::printf("mission complete question at %d\n", Now());
        Shot("question");
        DemoInputScript s;
        Press(s, 30, "A");
        s.Set("load run, the question");
    }
    if (sQuestion != 0 && !sEnded && !Shows("UI STATS CONTINUE TEXT"))
    {
        sEnded = true;
        std::printf("mission complete screen ended at %d, scene completed %d\n", Now(), SceneCompleted() ? 1 : 0);
    }
    std::fflush(stdout);
}

// The steps a child printed, for the log.
void PrintSteps(const std::string& out)
{
    for (const std::string& line : Lines(out, {"message ", "capture ", "position ",
                                               "pause:", "cards:", "slots:", "blocks ", "back:", "mission ", "scene "}))
    {
        std::printf("  %s\n", line.c_str());
    }
}

// One child run in `root` of `mode` ("save" or "load"); `kill` names the
// card write the save run ends at (0: none); with `pictures` the parent
// looks at its captures, and the run draws the frames around them.
std::string RunChild(const fs::path& root, const char* mode, int kill = 0, bool pictures = false)
{
    setenv(kModeEnv, mode, 1);
    if (pictures)
    {
        setenv(kPicturesEnv, "1", 1);
    }
    if (kill > 0)
    {
        setenv(kKillEnv, std::to_string(kill).c_str(), 1);
    }
    const std::string out = RunTestChild(kChildEnv, root.string(), "DemoDiscSaveLoadChild.*");
    unsetenv(kModeEnv);
    unsetenv(kKillEnv);
    unsetenv(kPicturesEnv);
    PrintSteps(out);
    return out;
}

fs::path NewRoot(const char* what)
{
    std::string buf = std::string("/tmp/demodiscsaveload-") + what + ".XXXXXX";
    const fs::path root = mkdtemp(buf.data());
    fs::create_directories(root / "cards");
    std::string error;
    EXPECT_TRUE(card_folder::MakeCard((root / "cards" / "a").string(), card_folder::Config{}, &error)) << error;
    return root;
}

// Magenta pixels in a capture.
u32 Magenta(const DemoCapture& c)
{
    u32 n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += int(p >> 16) > 150 && int(p & 0xFF) > 150 && int(p >> 8 & 0xFF) < 90;
        }
    }
    return n;
}

// Yellow pixels (the titles' and the mission-complete text's).
u32 Yellow(const DemoCapture& c, double y0 = 0.0, double y1 = 1.0)
{
    u32 n = 0;
    for (u32 y = u32(y0 * c.height); y < u32(y1 * c.height); y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += int(p >> 16) > 200 && int(p >> 8 & 0xFF) > 170 && int(p & 0xFF) < 90;
        }
    }
    return n;
}

// Near-white pixels (the items' letters) in the box's columns, between
// the fractions `y0` and `y1` of the frame's height.
u32 White(const DemoCapture& c, double y0, double y1)
{
    u32 n = 0;
    for (u32 y = u32(y0 * c.height); y < u32(y1 * c.height); y++)
    {
        for (u32 x = c.width / 4; x < c.width * 3 / 4; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += int(p >> 16) > 200 && int(p >> 8 & 0xFF) > 200 && int(p & 0xFF) > 200;
        }
    }
    return n;
}

// The x and z a "position WHEN x z marker m" line gives.
bool Position(const std::string& out, const char* when, double& x, double& z, int& marker)
{
    const std::string mark = std::string("position ") + when + " ";
    const size_t at = out.find(mark);
    return at != std::string::npos &&
           std::sscanf(out.c_str() + at + mark.size(), "%lf %lf marker %d", &x, &z, &marker) == 3;
}
} // namespace

TEST(DemoDiscSaveLoadChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    const char* mode = std::getenv(kModeEnv);
    if (!folder || !mode)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscSaveLoad";
    }
    if (std::strcmp(mode, "save") == 0)
    {
        Play(folder, "SV01.INI", std::getenv(kKillEnv) ? 1000 : 1500, SaveHook);
    }
    else
    {
        // "loadonly": the load, without the walk to the end.
        Play(folder, "SV01MENU.INI", std::strcmp(mode, "load") == 0 ? 2300 : 1000, LoadHook, LoadScript(1));
    }
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSaveLoad, AGameSavedFromThePauseMenuLoadsFromTheFrontEndWithTheMarkerStillHidden)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is watched from the step hook");
    const fs::path root = NewRoot("play");
    const std::string saved = RunChild(root, "save", 0, true);
    const std::string savedTail = Tail(saved);
    ASSERT_NE(saved.find("capture 1 hidden"), std::string::npos) << savedTail;

    // The figure stands in the hide trigger; the marker is gone.
    double sx = 0, sz = 0;
    int smarker = 1;
    ASSERT_TRUE(Position(saved, "before the save", sx, sz, smarker)) << savedTail;
    EXPECT_EQ(0, smarker);
    DemoCapture fresh;
    DemoCapture hidden;
    ASSERT_TRUE(fresh.Load(root / DemoDumpName(0))) << savedTail;
    ASSERT_TRUE(hidden.Load(root / DemoDumpName(1))) << savedTail;
    EXPECT_GT(Magenta(fresh), 2000u);
    EXPECT_LT(Magenta(hidden), 50u);

    // The save screen has the focus and the screen: the card list shows
    // without the pause items, which hold no focus.
    EXPECT_NE(saved.find("pause: resume 1 focus 0, save 1 focus 1"), std::string::npos) << savedTail;
    EXPECT_NE(saved.find("cards: card A 1 focus 1, card B 1, paused 0, resume 0, quit focus 0, save focus 0"),
              std::string::npos)
        << savedTail;
    EXPECT_NE(saved.find("slots: slot 1 1 focus 1, card A 0"), std::string::npos) << savedTail;
    // Saved, asked before the overwrite, saved again, back in the pause
    // menu with the focus on SAVE; nothing asked to quit.
    const std::vector<std::string> said = Messages(saved);
    const std::vector<std::string> expected = {"UI TXT SAVE DONTREMOVE", "UI TXT SAVE COMPLETED",
                                               "UI TXT SAVE OVERWRITE", "UI TXT SAVE DONTREMOVE",
                                               "UI TXT SAVE COMPLETED"};
    EXPECT_EQ(expected, said) << Joined(said);
    EXPECT_NE(saved.find("back: mode " + std::to_string((int)eGameMode_Pause) +
                         ", paused 1, resume 1 focus 0, save 1 focus 1, card A 0"),
              std::string::npos)
        << savedTail;
    DemoCapture cards;
    ASSERT_TRUE(cards.Load(root / DemoDumpName(2))) << savedTail;
    DemoCapture back;
    ASSERT_TRUE(back.Load(root / DemoDumpName(4))) << savedTail;
    // The pause items' row of QUIT is empty on the card list's frame and
    // shows its letters again back in the pause menu.
    const u32 quitOnCards = White(cards, 0.65, 0.72);
    const u32 quitBack = White(back, 0.65, 0.72);
    std::printf("white in QUIT's row: %u on the card list, %u back in the pause\n", quitOnCards, quitBack);
    EXPECT_LT(quitOnCards, 20u);
    EXPECT_GT(quitBack, 100u);

    const std::string listing = Cardtool("dump '" + (root / "cards" / "a").string() + "'");
    EXPECT_NE(listing.find("'Save test room'"), std::string::npos) << listing;
    const std::string cardAfterSave = CardBytes(root / "cards" / "a");

    // The slot list's line says what a game takes and what is free, as the
    // card has it: before the save the whole card, after it the game's
    // blocks fewer.
    u32 freeBlocks = 0;
    u32 gameBytes = 0;
    const size_t freeAt = listing.find("\nfree: ");
    const size_t gameAt = listing.find("'QuorvaliansDoT02': ");
    ASSERT_TRUE(freeAt != std::string::npos && std::sscanf(listing.c_str() + freeAt, "\nfree: %u", &freeBlocks) == 1)
        << listing;
    ASSERT_TRUE(gameAt != std::string::npos &&
                std::sscanf(listing.c_str() + gameAt, "'QuorvaliansDoT02': %u bytes", &gameBytes) == 1)
        << listing;
    const u32 gameBlocks = gameBytes / 8192;
    EXPECT_EQ(59u, freeBlocks + gameBlocks) << listing;
    const std::string takes = std::to_string(gameBlocks) + " blocks needed, ";
    EXPECT_NE(
        saved.find("blocks before the save: '" + takes + std::to_string(freeBlocks + gameBlocks) + " free' shown 1"),
        std::string::npos)
        << savedTail;
    EXPECT_NE(saved.find("blocks after the save: '" + takes + std::to_string(freeBlocks) + " free' shown 1"),
              std::string::npos)
        << savedTail;

    for (int i = 0; i < sShots + 5; i++)
    {
        fs::remove(root / DemoDumpName(i));
    }
    const std::string loaded = RunChild(root, "load", 0, true);
    const std::string loadedTail = Tail(loaded);
    ASSERT_NE(loaded.find("capture 1 loaded"), std::string::npos) << loadedTail;
    const std::vector<std::string> loadSaid = Messages(loaded);
    EXPECT_TRUE(Has(loadSaid, "UI TXT LOAD DONTREMOVE") && Has(loadSaid, "UI TXT LOAD COMPLETED")) << Joined(loadSaid);
    // Back in the room as it was saved: the marker hidden, the figure at
    // the room's start.
    double lx = 0, lz = 0;
    int lmarker = 1;
    ASSERT_TRUE(Position(loaded, "after the load", lx, lz, lmarker)) << loadedTail;
    EXPECT_EQ(0, lmarker);
    EXPECT_NEAR(0.0, lx, 0.1);
    EXPECT_NEAR(-5.0, lz, 0.1);
    DemoCapture there;
    ASSERT_TRUE(there.Load(root / DemoDumpName(1))) << loadedTail;
    EXPECT_LT(Magenta(there), 50u);

    // The end trigger completed the mission: the screen asked its question
    // after the autosave, which rewrote the slot the game came from.
    EXPECT_NE(loaded.find("scene completed before the end: 0"), std::string::npos) << loadedTail;
    EXPECT_NE(loaded.find("mission complete question at"), std::string::npos) << loadedTail;
    EXPECT_NE(loaded.find("scene completed 1"), std::string::npos) << loadedTail;
    DemoCapture question;
    ASSERT_TRUE(question.Load(root / DemoDumpName(2))) << loadedTail;
    const u32 yellowBefore = Yellow(there);
    const u32 yellowAsked = Yellow(question);
    std::printf("yellow pixels: %u before the end, %u with the question\n", yellowBefore, yellowAsked);
    EXPECT_GT(yellowAsked, yellowBefore + 100);
    const std::string cardAfterEnd = CardBytes(root / "cards" / "a");
    EXPECT_TRUE(cardAfterEnd != cardAfterSave) << "the autosave left the card as the save wrote it";
    const std::string listingAfter = Cardtool("dump '" + (root / "cards" / "a").string() + "'");
    EXPECT_NE(listingAfter.find("'Save test room'"), std::string::npos) << listingAfter;

    std::error_code ec;
    fs::remove_all(root, ec);
}

// A save that overwrites slot 1 ends the program at the card's Nth write
// (each 512-byte unit of the new file, the directory and the card's
// settings written under temporary names, and their renames into place):
// the first unit, one in the middle, the last, and the steps after it. The
// game loads afterwards, the earlier one or the new one, never none.
class DemoDiscSaveLoadKill : public ::testing::TestWithParam<int>
{
};

TEST_P(DemoDiscSaveLoadKill, AProgramKilledDuringASaveLoadsAGameAfterwards)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is watched from the step hook");
    const int kill = GetParam();
    const fs::path root = NewRoot("kill");
    const std::string first = RunChild(root, "save");
    const std::vector<std::string> firstSaid = Messages(first);
    ASSERT_EQ(2, std::count(firstSaid.begin(), firstSaid.end(), "UI TXT SAVE COMPLETED")) << Tail(first);
    const fs::path card = root / "cards" / "a";

    const std::string killed = RunChild(root, "save", kill);
    const bool died = killed.find("\nexit " + std::to_string(PlatformTest_kCARDExitStatus) + "\n") != std::string::npos;
    std::printf("kill at write %d: %s\n", kill, died ? "ended the program" : "the save finished first");
    EXPECT_TRUE(died) << Tail(killed);
    EXPECT_FALSE(Has(Messages(killed), "UI TXT SAVE COMPLETED")) << Tail(killed);
    EXPECT_TRUE(Has(Messages(killed), "UI TXT SAVE OVERWRITE")) << Tail(killed);

    const std::string loaded = RunChild(root, "loadonly");
    const std::vector<std::string> said = Messages(loaded);
    EXPECT_TRUE(Has(said, "UI TXT LOAD COMPLETED")) << Joined(said) << Tail(loaded);
    EXPECT_FALSE(Has(said, "UI TXT LOAD DAMAGEDSAVE")) << Joined(said);
    double x = 0, z = 0;
    int marker = 1;
    EXPECT_TRUE(Position(loaded, "after the load", x, z, marker)) << Tail(loaded);
    EXPECT_EQ(0, marker);
    const std::string listing = Cardtool("dump '" + card.string() + "'");
    EXPECT_NE(listing.find("'Save test room'"), std::string::npos) << listing;
    EXPECT_EQ(std::string::npos, listing.find("directory: broken")) << listing;
    std::error_code ec;
    fs::remove_all(root, ec);
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscSaveLoadKill, ::testing::Values(1, 104, 208, 209, 210, 211, 212));
