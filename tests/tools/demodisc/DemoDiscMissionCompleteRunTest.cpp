// SV01's mission-complete screen in whole-program runs, played with pad 0
// alone, over the roads into the scene: booted by -ini=SV01.INI, walked to
// from the front end's new game through the hall of doors, and loaded from
// the front end after a save from the pause menu (so that the screen
// autosaves). The figure walks into the end trigger; while the screen is
// up the game is paused under it, so A and the stick do not reach the
// figure; B, X, Y and Start leave the question up, A on its OK closes the
// box and the yellow title, play goes on, and Start pauses again. A jump out of the trigger and back in
// shows no second screen, and nothing writes to the card after the
// question (the autosave ran once, before it).
//
// DEMODISC_MISSION_TRACE=N (with the child's variable set) prints the
// scene and the figure's place every N updates, for drafting a walk.

#include "CARDFolder.h"
#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscSaveLoad.h"
#include "PlatformTest_card.h"
#include "xEnt.h"
#include "xScreenDump.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zUIMessageBox.h"
#include "zUIQuorvalians.h"

#include <gtest/gtest.h>

using namespace demo_saveload;

namespace
{
const char* const kChildEnv = "DEMODISC_MISSION_CHILD";
const char* const kRoadEnv = "DEMODISC_MISSION_ROAD";
const char* const kTraceEnv = "DEMODISC_MISSION_TRACE";

constexpr u32 kSV01 = xFourCC("SV01");
constexpr u32 kDE01 = xFourCC("DE01");
constexpr u32 kDE05 = xFourCC("DE05");

// The updates before the looked-at capture that are drawn as well.
constexpr int kDrawLead = 6;
// The capture after the screen has closed, in updates after the question.
constexpr int kAfterShot = 90;

u32 sLast = 0;
u32 sScene = 0;
u32 sArrived = 0;    // the retrace the current scene's first update ran at
int sShown = 0;      // how often the mission-complete title came up
bool sTitle = false; // the title shows
u32 sShownAt = 0;    // the retrace the title first came up at
u32 sQuestion = 0;   // the retrace the question showed at
bool sEnded = false;
int sTrace = 0;

int Since(u32 at)
{
    return int(vi_internal::RetraceCount() - at);
}

bool NewRetrace()
{
    if (vi_internal::RetraceCount() == sLast)
    {
        return false;
    }
    sLast = vi_internal::RetraceCount();
    return true;
}

const char* Road()
{
    const char* road = std::getenv(kRoadEnv);
    return road != nullptr ? road : "";
}

void PrintPlace(const char* when)
{
    if (zPlayer* p = DemoPlayer())
    {
        const xVec3* pos = xEntGetPos(p);
        std::printf("place %s %.2f %.2f %.2f\n", when, pos->x, pos->y, pos->z);
    }
}

// The pad lines for the scene just entered.
void Arrive(u32 scene)
{
    DemoInputScript s;
    if (scene == kDE01 && std::strcmp(Road(), "hall") == 0)
    {
        // Through the main room's door into the hall.
        s.At(60, "pad0 stick=25,100");
        s.At(113, "pad0 stick=0,100");
        s.At(152, "pad0 stick=0,0");
    }
    else if (scene == kDE05 && std::strcmp(Road(), "hall") == 0)
    {
        // To SV01's door on the hall's +x wall.
        s.At(60, "pad0 stick=-100,0");
        s.At(82, "pad0 stick=0,100");
        s.At(240, "pad0 stick=0,0");
    }
    else if (scene == kSV01 && std::strcmp(Road(), "save") == 0)
    {
        // The pause menu's SAVE to card A, slot 0.
        Press(s, 100, "START");
        Press(s, 140, "DOWN");
        Press(s, 170, "DOWN");
        Press(s, 200, "A");
        Press(s, 270, "A");
        Press(s, 330, "A");
    }
    else if (scene == kSV01)
    {
        // Ahead from the start into the end trigger.
        s.At(60, "pad0 stick=0,100");
        s.At(200, "pad0 stick=0,0");
    }
    else
    {
        return;
    }
    s.Set("mission run");
}

// While the screen is up, then after the question.
void InSV01()
{
    const bool title = Shows("SV01 MISSION COMPLETE");
    if (title && !sTitle)
    {
        sShown++;
        std::printf("screen %d shown: mode %d, writes %u\n", sShown, (int)zGameModeGet(),
                    PlatformTest_CARDWritesStarted(0));
        PrintPlace("shown");
        if (sShown == 1)
        {
            sShownAt = vi_internal::RetraceCount();
            // A jumps and the stick walks, were the figure to hear them.
            DemoInputScript s;
            s.At(20, "pad0 btn=A stick=0,100");
            s.At(24, "pad0 btn= stick=0,100");
            s.At(50, "pad0 stick=0,0");
            s.Set("mission run, under the screen");
        }
    }
    sTitle = title;
    if (sShownAt != 0 && Since(sShownAt) == 55)
    {
        PrintPlace("under");
    }
    if (sQuestion == 0 && Shows("UI SYS MSG OK TEXT") && Shows("UI STATS CONTINUE TEXT"))
    {
        sQuestion = vi_internal::RetraceCount();
        std::printf("question: mode %d, pause type %d, writes %u\n", (int)zGameModeGet(),
                    (int)zUIQuorvaliansGetPauseType(), PlatformTest_CARDWritesStarted(0));
        PrintPlace("question");
        // B, X, Y and Start, which leave the question up; OK; then a jump
        // out of the trigger and back in; then Start.
        DemoInputScript s;
        Press(s, 4, "B");
        Press(s, 10, "X");
        Press(s, 16, "Y");
        Press(s, 22, "START");
        Press(s, 30, "A");
        Press(s, 100, "A");
        Press(s, 260, "START");
        s.Set("mission run, the question");
    }
    if (sQuestion == 0)
    {
        return;
    }
    const int after = Since(sQuestion);
    if (after == 29)
    {
        std::printf("held: box %d, mode %d\n", Shows("UI SYS MSG OK TEXT") && gSysMessageManager_active ? 1 : 0,
                    (int)zGameModeGet());
    }
    if (!sEnded && !Shows("UI SYS MSG OK TEXT"))
    {
        sEnded = true;
        std::printf("ended %d after the question: mode %d, title %d\n", after, (int)zGameModeGet(), title ? 1 : 0);
    }
    if (after == kAfterShot)
    {
        std::printf("closed: title %d, box %d, mode %d\n", title ? 1 : 0, gSysMessageManager_active ? 1 : 0,
                    (int)zGameModeGet());
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (after == 320)
    {
        std::printf("after: shown %d, writes %u, paused %d\n", sShown, PlatformTest_CARDWritesStarted(0),
                    Shows("MNUI PAUSE TITLE") ? 1 : 0);
    }
}

void Hook(const char* step)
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
    const u32 scene = globals.sceneCur->sceneID;
    if (scene != sScene)
    {
        sScene = scene;
        sArrived = vi_internal::RetraceCount();
        std::printf("scene %c%c%c%c at %u\n", char(scene >> 24), char(scene >> 16), char(scene >> 8), char(scene),
                    sArrived);
        Arrive(scene);
    }
    if (sTrace > 0 && Since(sArrived) % sTrace == 0)
    {
        std::printf("trace %d ", Since(sArrived));
        PrintPlace("now");
    }
    DemoDraw(sQuestion != 0 && Since(sQuestion) >= kAfterShot - kDrawLead && Since(sQuestion) <= kAfterShot);
    if (scene == kSV01 && std::strcmp(Road(), "save") != 0)
    {
        InSV01();
    }
    else if (scene == kSV01 && Since(sArrived) == 700)
    {
        // What one save writes, for the autosave's to be compared with.
        std::printf("saved: writes %u\n", PlatformTest_CARDWritesStarted(0));
    }
    std::fflush(stdout);
}

std::string RunChild(const fs::path& root, const char* road)
{
    setenv(kRoadEnv, road, 1);
    const std::string out = RunTestChild(kChildEnv, root.string(), "DemoDiscMissionCompleteChild.*");
    unsetenv(kRoadEnv);
    return out;
}

// Yellow pixels (the mission-complete title's) in the top third.
u32 Yellow(const DemoCapture& c)
{
    u32 n = 0;
    for (u32 y = 0; y < c.height / 3; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += int(p >> 16) > 200 && int(p >> 8 & 0xFF) > 170 && int(p & 0xFF) < 90;
        }
    }
    return n;
}

// The number after `mark` in the first line holding it, or -1.
int After(const std::string& out, const std::string& mark)
{
    const size_t at = out.find(mark);
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + mark.size());
}

std::string Place(const std::string& out, const char* when)
{
    const std::string mark = std::string("place ") + when + " ";
    const size_t at = out.find(mark);
    return at == std::string::npos ? "" : out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
}

// The front end: Start shows the menu; A on NEW GAME.
constexpr const char* kNewGame = "200 pad0 btn=START\n204 pad0 btn=\n240 pad0 btn=A\n244 pad0 btn=\n";
} // namespace

TEST(DemoDiscMissionCompleteChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    if (folder == nullptr)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscMissionComplete";
    }
    if (const char* every = std::getenv(kTraceEnv))
    {
        sTrace = std::atoi(every);
    }
    const std::string road = Road();
    if (road == "save")
    {
        Play(folder, "SV01.INI", 800, Hook);
    }
    else if (road == "load")
    {
        Play(folder, "SV01MENU.INI", 1800, Hook, LoadScript(0));
    }
    else if (road == "hall")
    {
        Play(folder, "FRONTEND.INI", 2000, Hook, kNewGame);
    }
    else
    {
        Play(folder, "SV01.INI", 800, Hook);
    }
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscMissionComplete, TheScreenPausesTheGameClosesOnAAndShowsOncePerMissionEnd)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is watched from the step hook");
    for (const char* road : {"ini", "hall", "load"})
    {
        SCOPED_TRACE(road);
        std::string buf = std::string("/tmp/demodiscmission-") + road + ".XXXXXX";
        const fs::path root = mkdtemp(buf.data());
        fs::create_directories(root / "cards");
        std::string error;
        ASSERT_TRUE(card_folder::MakeCard((root / "cards" / "a").string(), card_folder::Config{}, &error)) << error;
        int savedWrites = -1;
        if (std::strcmp(road, "load") == 0)
        {
            const std::string saved = RunChild(root, "save");
            savedWrites = After(saved, "saved: writes ");
            ASSERT_GT(savedWrites, 0) << Tail(saved);
            ASSERT_NE(Cardtool("dump '" + (root / "cards" / "a").string() + "'").find("'Save test room'"),
                      std::string::npos)
                << Tail(saved);
        }
        const std::string out = RunChild(root, road);
        const std::string tail = Tail(out);
        ASSERT_NE(out.find("screen 1 shown"), std::string::npos) << tail;

        // The game is paused under the screen, in the pause type of the
        // end-of-mission screens, and the figure stays where the trigger
        // caught it through A and the stick.
        const std::string paused = std::to_string((int)eGameMode_Pause);
        const std::string shown = "screen 1 shown: mode " + paused + ", writes ";
        const std::string asked = "question: mode " + paused + ", pause type 1, writes ";
        EXPECT_NE(out.find(shown), std::string::npos) << tail;
        EXPECT_EQ(Place(out, "shown"), Place(out, "under")) << tail;
        EXPECT_NE(out.find(asked), std::string::npos) << tail;
        // No other button answers the question; A on OK closes the box
        // and the title, and play goes on.
        EXPECT_NE(out.find("held: box 1, mode " + paused), std::string::npos) << tail;
        EXPECT_NE(out.find("closed: title 0, box 0, mode " + std::to_string((int)eGameMode_Game)), std::string::npos)
            << tail;
        // Shown once, and nothing saved after the question (the autosave,
        // when the game came from a card, before it); Start pauses again.
        EXPECT_NE(out.find("after: shown 1, writes " + std::to_string(After(out, asked)) + ", paused 1"),
                  std::string::npos)
            << tail;
        if (std::strcmp(road, "load") == 0)
        {
            // The autosave wrote what one save writes.
            EXPECT_EQ(After(out, asked) - After(out, shown), savedWrites) << tail;
        }
        DemoCapture closed;
        EXPECT_TRUE(closed.Load(root / DemoDumpName(0))) << tail;
        EXPECT_LT(Yellow(closed), 20u);
        EXPECT_EQ(FileBytes(root / "Assert.log"), "");

        if (!::testing::Test::HasFailure())
        {
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    }
}
