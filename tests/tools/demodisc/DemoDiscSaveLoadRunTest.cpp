// Saving and loading in whole-program runs on one disc and one card A. The
// first run boots the save test room SV01 (-ini=SV01.INI): a fresh start
// shows the magenta marker; the figure is put into the trigger that hides
// it, then the pause menu's save item opens the save screen, whose card and
// slot lists take card A and slot 1, and the run ends. cardtool lists the
// game with the room's level name as its label. The second run boots into
// the front end (-ini=SV01MENU.INI), whose load item opens the load screen;
// card A, slot 1 loads and the game resumes in SV01, where the marker's
// place on screen shows the room behind it. Then the figure walks into the
// end trigger: the mission-complete screen marks the scene completed,
// autosaves over card A's slot 1 and asks its question, answered with OK.
//
// The screens' buttons are pressed by sending their elements the pad events
// that their links turn into the screens' answers.

#include "CARDFolder.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "xSaveGame.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"
#include "zSaveLoad.h"
#include "zScene.h"
#include "zUI.h"
#include "zUIQuorvalians.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* const kChildEnv = "DEMODISC_SAVELOAD_CHILD";
const char* const kModeEnv = "DEMODISC_SAVELOAD_MODE";

int sUpdates = 0;   // updates of SV01
int sMenuUpdates = 0;
int sTicks = 0;     // frames of the save and load screens
int sLastPress = -100;
int sShots = 0;
bool sSaved = false;
bool sLeft = false;
int sAsked = 0; // the update the mission-complete question showed
bool sAnswered = false;
bool sEnded = false;

zUI* UI(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeUIText ? static_cast<zUI*>(b) : nullptr;
}

bool Shows(const char* name)
{
    const zUI* ui = UI(name);
    return ui != nullptr && ui->visible;
}

// The current scene's completed flag in the progression.
bool SceneCompleted()
{
    const Scene* s = zUIGetSceneByID(xFourCC("SV01"));
    return s != nullptr && (s->flags & SCENEFLAGS_COMPLETED) != 0;
}

void Press(const char* name, u32 event)
{
    if (xBase* b = zSceneFindObject(xStrHash(name)))
    {
        std::printf("press %s on '%s' at tick %d\n", event == eEventPadPressX ? "X" : "back", name, sTicks);
        zEntEvent(b, event);
        sLastPress = sTicks;
    }
}

void Shot(const char* what)
{
    std::printf("capture %d %s at update %d\n", sShots++, what, sUpdates);
    gScreenDump = XSCREENDUMP_NATIVE;
}

// One frame of a save or load screen: the card list takes card A, the slot
// list slot 1; once the game is saved the lists are left with back.
void ScreenTick()
{
    sTicks++;
    if (sTicks - sLastPress < 40)
    {
        return;
    }
    const XSGAutoData* cache = xSGAutoSave_GetCache();
    sSaved = sSaved || (cache->LastGame() == 1 && zSaveLoad_getMCAccessType() != 0);
    if (Shows("UI SAVE MC 1 TEXT") && zSaveLoad_getcard() == -1)
    {
        Press("UI SAVE MC 1 TEXT", sSaved ? eEventPadPressTriangle : eEventPadPressX);
    }
    else if (Shows("UI SAVE SLOT1 TEXT") && zSaveLoad_getgame() == -1)
    {
        Press("UI SAVE SLOT1 TEXT", sSaved ? eEventPadPressTriangle : eEventPadPressX);
    }
    std::fflush(stdout);
}

void SaveRunHook(const char* step)
{
    if (std::strcmp(step, "zSaveLoad_Tick") == 0)
    {
        ScreenTick();
        return;
    }
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr ||
        globals.sceneCur->sceneID != xFourCC("SV01"))
    {
        return;
    }
    sUpdates++;
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == 20)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == 40)
    {
        Shot("fresh");
    }
    if (sUpdates == 50)
    {
        player->LoadCheckPointB(xVec3{-5.0f, 0.0f, -5.0f}, 0.0f);
    }
    if (sUpdates == 70)
    {
        player->LoadCheckPointB(xVec3{0.0f, 0.0f, -5.0f}, 0.0f);
    }
    if (sUpdates == 100)
    {
        Shot("hidden");
    }
    if (sUpdates == 120)
    {
        Press("MNUI PAUSE SAVE", eEventPadPressX);
    }
    if (sUpdates > 120 && !sLeft && zGameModeGet() != eGameMode_Save && sSaved)
    {
        sLeft = true;
        std::printf("left the save screen at update %d, saved %d\n", sUpdates, sSaved ? 1 : 0);
    }
    std::fflush(stdout);
}

void LoadRunHook(const char* step)
{
    if (std::strcmp(step, "zSaveLoad_Tick") == 0)
    {
        ScreenTick();
        return;
    }
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr)
    {
        return;
    }
    if (globals.sceneCur->sceneID == SCENE_ID_MNU_START)
    {
        if (++sMenuUpdates == 60)
        {
            Press("MNUS LOAD", eEventPadPressX);
        }
        std::fflush(stdout);
        return;
    }
    if (globals.sceneCur->sceneID != xFourCC("SV01"))
    {
        return;
    }
    if (++sUpdates == 60)
    {
        Shot("loaded");
    }
    // Then the figure walks into the end trigger: the mission-complete
    // screen advances the progression and autosaves to the slot the game
    // was loaded from, and its question is answered with OK.
    if (sUpdates == 80)
    {
        std::printf("scene completed before the end: %d\n", SceneCompleted() ? 1 : 0);
        if (zPlayer* player = DemoPlayer())
        {
            player->LoadCheckPointB(xVec3{5.0f, 0.0f, -5.0f}, 0.0f);
        }
    }
    if (sUpdates > 80 && sAsked == 0 && Shows("UI SYS MSG OK TEXT") && Shows("UI STATS CONTINUE TEXT"))
    {
        sAsked = sUpdates;
        std::printf("mission complete question at update %d\n", sUpdates);
        Shot("question");
    }
    if (sAsked != 0 && !sAnswered && sUpdates == sAsked + 20)
    {
        sAnswered = true;
        zEntEvent(zSceneFindObject(xStrHash("UI SYS MSG OK TEXT")), eEventPadPressX);
    }
    if (sAnswered && !sEnded && !Shows("UI STATS CONTINUE TEXT"))
    {
        sEnded = true;
        std::printf("mission complete screen ended at update %d, scene completed %d\n", sUpdates,
                    SceneCompleted() ? 1 : 0);
    }
    std::fflush(stdout);
}

void Play(const fs::path& root, const char* ini, unsigned frames, void (*hook)(const char*))
{
    std::string error;
    const fs::path disc = root / "disc";
    fs::create_directories(disc);
    if (!demodisc::WriteDemoDisc(disc.string(), error))
    {
        std::printf("cannot write the disc: %s\n", error.c_str());
        return;
    }
    std::ifstream in(demodisc::DataFolder() + "/disc/" + ini);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    const std::string async = "AsyncLoadingScreen=1";
    if (const size_t at = body.find(async); at != std::string::npos)
    {
        body.replace(at, async.size(), "AsyncLoadingScreen=0");
    }
    std::ofstream(disc / ini) << body;
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = root.string();
    s.cardA = (root / "cards" / "a").string();
    s.cardB = (root / "cards" / "b").string();
    s.arenaMB = 48;
    s.runFrames = frames;
    StartProgramHost(s);
    zmain_internal::SetStepHook(hook);
    std::string arg1 = std::string("-ini=") + ini;
    char arg0[] = "game";
    char* argv[] = {arg0, arg1.data(), nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(2, argv));
    zMainLoop();
}

// Magenta pixels in the capture, and the box round them (fractions of the
// frame).
struct Box
{
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;
};
u32 Magenta(const DemoCapture& c, Box* box = nullptr)
{
    u32 n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16);
            const int g = int(p >> 8 & 0xFF);
            const int b = int(p & 0xFF);
            if (r > 150 && b > 150 && g < 90)
            {
                n++;
                if (box != nullptr)
                {
                    box->x0 = std::min(box->x0, double(x) / c.width);
                    box->y0 = std::min(box->y0, double(y) / c.height);
                    box->x1 = std::max(box->x1, double(x + 1) / c.width);
                    box->y1 = std::max(box->y1, double(y + 1) / c.height);
                }
            }
        }
    }
    return n;
}

// Yellow pixels (the mission-complete title's 255, 230, 0).
u32 Yellow(const DemoCapture& c)
{
    u32 n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += int(p >> 16) > 200 && int(p >> 8 & 0xFF) > 170 && int(p & 0xFF) < 90;
        }
    }
    return n;
}

// The child's own report lines.
void PrintSteps(const std::string& out)
{
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("press ", 0) == 0 || line.rfind("capture ", 0) == 0 || line.rfind("left ", 0) == 0 ||
            line.rfind("mission ", 0) == 0 || line.rfind("scene completed", 0) == 0 ||
            line.find("xSGTest:") != std::string::npos)
        {
            std::printf("  %s\n", line.c_str());
        }
    }
}

// Every file of a card folder, in name order, as one string.
std::string CardBytes(const fs::path& card)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(card, ec))
    {
        if (e.is_regular_file())
        {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& f : files)
    {
        std::ifstream in(f, std::ios::binary);
        all += f.filename().string() + ":" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

std::string Cardtool(const fs::path& card)
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
    {
        return "";
    }
    exe[n] = 0;
    const fs::path tool = fs::path(exe).parent_path() / "cardtool";
    const std::string cmd = "'" + tool.string() + "' dump '" + card.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr)
    {
        return "";
    }
    std::string listing;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof(buf), p)) > 0)
    {
        listing.append(buf, got);
    }
    pclose(p);
    return listing;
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
        Play(folder, "SV01.INI", 900, SaveRunHook);
    }
    else
    {
        Play(folder, "SV01MENU.INI", 1900, LoadRunHook);
    }
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscSaveLoad, AGameSavedFromThePauseMenuLoadsFromTheFrontEndWithTheMarkerStillHidden)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: the run is driven from the step hook";
#endif
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::string buf = "/tmp/demodiscsaveload.XXXXXX";
    const fs::path root = mkdtemp(buf.data());
    std::string error;
    fs::create_directories(root / "cards");
    ASSERT_TRUE(card_folder::MakeCard((root / "cards" / "a").string(), card_folder::Config{}, &error)) << error;

    setenv(kModeEnv, "save", 1);
    const std::string saved = RunTestChild(kChildEnv, root.string(), "DemoDiscSaveLoadChild.*");
    PrintSteps(saved);
    const std::string savedTail = saved.size() > 8000 ? saved.substr(saved.size() - 8000) : saved;
    ASSERT_NE(saved.find("capture 1 hidden"), std::string::npos) << savedTail;
    EXPECT_NE(saved.find("press X on 'UI SAVE SLOT1 TEXT'"), std::string::npos) << savedTail;
    EXPECT_NE(saved.find("left the save screen"), std::string::npos) << savedTail;

    DemoCapture fresh;
    DemoCapture hidden;
    ASSERT_TRUE(fresh.Load(root / DemoDumpName(0))) << savedTail;
    ASSERT_TRUE(hidden.Load(root / DemoDumpName(1))) << savedTail;
    Box marker;
    const u32 freshMarker = Magenta(fresh, &marker);
    const u32 hiddenMarker = Magenta(hidden);
    std::printf("marker pixels: fresh %u, hidden %u\n", freshMarker, hiddenMarker);
    EXPECT_GT(freshMarker, 2000u);
    EXPECT_LT(hiddenMarker, 50u);
    ASSERT_LT(marker.x0, marker.x1);
    std::printf("marker box %.2f %.2f - %.2f %.2f\n", marker.x0, marker.y0, marker.x1, marker.y1);

    const std::string listing = Cardtool(root / "cards" / "a");
    EXPECT_NE(listing.find("'Save test room'"), std::string::npos) << listing;
    const std::string cardAfterSave = CardBytes(root / "cards" / "a");

    for (size_t i = 0; i < 2; i++)
    {
        fs::remove(root / DemoDumpName(i));
    }
    setenv(kModeEnv, "load", 1);
    const std::string loaded = RunTestChild(kChildEnv, root.string(), "DemoDiscSaveLoadChild.*");
    unsetenv(kModeEnv);
    PrintSteps(loaded);
    const std::string loadedTail = loaded.size() > 8000 ? loaded.substr(loaded.size() - 8000) : loaded;
    ASSERT_NE(loaded.find("capture 0 loaded"), std::string::npos) << loadedTail;
    EXPECT_NE(loaded.find("press X on 'UI SAVE SLOT1 TEXT'"), std::string::npos) << loadedTail;
    DemoCapture back;
    ASSERT_TRUE(back.Load(root / DemoDumpName(0))) << loadedTail;
    const u32 backMarker = Magenta(back);
    std::printf("marker pixels after the load: %u\n", backMarker);
    EXPECT_LT(backMarker, 50u);

    // Where the marker stood the room behind it shows: the light back wall
    // and floor, as bright as on the fresh start's frame around the marker.
    const DemoMean place = DemoRegionMean(back, marker.x0, marker.y0, marker.x1, marker.y1);
    std::printf("marker place after the load: %.0f %.0f %.0f\n", place.r, place.g, place.b);
    EXPECT_GT(place.r + place.g + place.b, 450.0);
    EXPECT_GT(place.g, 150.0);

    // The end trigger completed the mission: the screen asked its question
    // after the autosave, which rewrote the slot the game came from.
    EXPECT_NE(loaded.find("scene completed before the end: 0"), std::string::npos) << loadedTail;
    EXPECT_NE(loaded.find("mission complete question at update"), std::string::npos) << loadedTail;
    EXPECT_NE(loaded.find("scene completed 1"), std::string::npos) << loadedTail;
    DemoCapture question;
    ASSERT_TRUE(question.Load(root / DemoDumpName(1))) << loadedTail;
    // The scene's yellow "Mission complete" shows with the question.
    const u32 yellowBefore = Yellow(back);
    const u32 yellowAsked = Yellow(question);
    std::printf("yellow pixels: %u before the end, %u with the question\n", yellowBefore, yellowAsked);
    EXPECT_GT(yellowAsked, yellowBefore + 100);
    const std::string cardAfterEnd = CardBytes(root / "cards" / "a");
    EXPECT_FALSE(cardAfterEnd.empty());
    EXPECT_TRUE(cardAfterEnd != cardAfterSave) << "the autosave left the card as the save wrote it";
    const std::string listingAfter = Cardtool(root / "cards" / "a");
    EXPECT_NE(listingAfter.find("'Save test room'"), std::string::npos) << listingAfter;

    std::error_code ec;
    fs::remove_all(root, ec);
}
