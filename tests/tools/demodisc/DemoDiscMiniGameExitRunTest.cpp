// The mini-games of the hall of doors can be left by their players. Over
// the table of the five arcade scenes (MG57, MG60, MG61, MG62, MG63), the
// whole program plays from the front end's configuration with pad input
// alone: a new game from the title, DE01's door to the hall, the hall's
// door of the mini-game, then the game itself (the rider left alone rolls
// off the arena, the shooter fills the puffs with cream, the turret waits
// out the waves, the stomper lets the time run out, the dodger presses A
// twice), and the run must arrive back in the hall.
//
// On the way it looks at the game's texts (the ready picture, the result,
// the exit hint): a capture of the picture's box holds the picture's
// colour and the dark letters on it, not one flat colour. In the arena it
// counts the events the rider's life icons hear (the event log's lines
// to UI_P1_LIVES...): they hear of each change of the lives, not of every
// frame. From the game's load to the next, nothing prints an INVALID or
// WARNING line.
//
// DEMODISC_MGEXIT_TRACE=N (with the child's variable set) prints the scene
// and the figure's place every N updates; DEMODISC_MGEXIT_INPUT names an
// input script that replaces the row's (a draft of a walk), and the parent
// then prints the child's output and keeps the disc (its dump00000.bmp).

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "VIInternal.h"
#include "xEvent.h"
#include "xScreenDump.h"
#include "xTypes.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* const kChildEnv = "DEMODISC_MGEXIT_CHILD";

// A picture of a game's text: a box inside it on the 512 x 480 capture, taken
// `at` updates after the game's scene came up, and its paper's colour.
struct Text
{
    int at;
    int x0, y0, x1, y1;
    bool (*paper)(int r, int g, int b);
    bool (*ink)(int r, int g, int b);
};

bool Red(int r, int g, int b)
{
    return r > 170 && g < 70 && b < 70;
}
bool Green(int r, int g, int b)
{
    return g > 150 && r < 80 && b < 80;
}
// A picture's letters, and the text box's black panel.
bool Dark(int r, int g, int b)
{
    return r < 60 && g < 60 && b < 60;
}
// The text box's letters.
bool White(int r, int g, int b)
{
    return r > 200 && g > 200 && b > 200;
}

struct Game
{
    const char* scene;
    // From the hall's start (0, 0, -17) to the game's door on the far
    // wall, then what the player does there; retraces from the run's
    // start, which reaches the hall at retrace 666.
    std::string play;
    // The scenes the run comes to after the game's.
    std::vector<std::string> back;
    Text text;
};

// A press of A every `every` retraces from `from` up to `to`, each held
// for two retraces.
std::string Presses(int from, int to, int every)
{
    std::string lines;
    for (int at = from; at < to; at += every)
    {
        lines += std::to_string(at);
        lines += " pad0 btn=A\n";
        lines += std::to_string(at + 2);
        lines += " pad0 btn=\n";
    }
    return lines;
}

void PrintTo(const Game& g, std::ostream* os)
{
    *os << g.scene;
}

// The title and DE01 up to the hall (as the hub's walk, DemoDiscHubRunTest).
const char* const kToTheHall = R"(0    pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0
300  pad0 btn=START
302  pad0 btn=
320  pad0 btn=A
322  pad0 btn=
560  pad0 stick=25,100
613  pad0 stick=0,100
652  pad0 stick=0,0
)";

const Game kGames[] = {
    // Turned screen-right at the start for 8 retraces, the figure walks
    // straight into the door at x -6.5; the rider, left alone, rolls off
    // the arena twice and the game is lost.
    {"MG57",
     R"(800  pad0 stick=100,0
808  pad0 stick=0,100
1134 pad0 stick=0,0
2700 quit
)",
     {"DE05"},
     {330, 190, 30, 320, 60, Red, Dark}},
    // 7 retraces: the door at x -4.1; the shooter stands at its start and
    // fires at each of the stage's three puffs as it crosses in front,
    // until every one is filled and launched: the game is won.
    {"MG60",
     std::string(R"(800  pad0 stick=100,0
807  pad0 stick=0,100
1123 pad0 stick=0,0
)") + Presses(1200, 4000, 4) +
         "4400 quit\n",
     {"DE05"},
     {0, 0, 0, 0, 0, nullptr, nullptr}},
    // Straight on, then screen-right for 4 retraces on the way: x -1.7;
    // the turret waits out the three waves.
    {"MG61",
     R"(800  pad0 stick=0,100
955  pad0 stick=100,0
959  pad0 stick=0,100
1117 pad0 stick=0,0
2600 quit
)",
     {"DE05"},
     {1300, 190, 196, 320, 244, Green, Dark}},
    // Screen-left for 3 retraces near the wall: x 0.7; the stomper lets
    // the time run out.
    {"MG62",
     R"(800  pad0 stick=0,100
1030 pad0 stick=-100,0
1033 pad0 stick=0,100
1116 pad0 stick=0,0
2400 quit
)",
     {"DE05"},
     {350, 190, 52, 320, 88, Red, Dark}},
    // Screen-left for 5 retraces on the way: x 3.1; the dodger presses A
    // twice.
    {"MG63",
     R"(800  pad0 stick=0,100
880  pad0 stick=-100,0
885  pad0 stick=0,100
1116 pad0 stick=0,0
1300 pad0 btn=A
1304 pad0 btn=
1320 pad0 btn=A
1324 pad0 btn=
1450 quit
)",
     {"DE05"},
     {100, 128, 416, 384, 440, Dark, White}},
};

// ---- the child ---------------------------------------------------------------------

int sTraceEvery = 0;
int sUpdates = 0;
int sInGame = -1; // updates in the game's scene, -1 before it
u32 sLastScene = 0;
u32 sGameScene = 0;
int sShotAt = -1;

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr)
    {
        return;
    }
    ++sUpdates;
    DemoPrintSceneChange("mgexit", sLastScene);
    const bool inGame = globals.sceneCur->sceneID == sGameScene;
    sInGame = inGame ? sInGame + 1 : (sInGame >= 0 ? -2 : -1);
    // The event log runs in the game's scene only.
    g_dbdisp_stdlog = inGame ? 1 : 0;
    DemoDraw(inGame && sShotAt >= 0 && sInGame >= sShotAt - 3 && sInGame <= sShotAt);
    if (inGame && sInGame == sShotAt)
    {
        std::printf("mgexit capture at update %d\n", sInGame);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    const zPlayer* p = DemoPlayer();
    if (sTraceEvery > 0 && sUpdates % sTraceEvery == 0 && p != nullptr && p->frame != nullptr)
    {
        const xVec3& at = p->frame->mat.pos;
        std::printf("trace %s retrace %u at %.2f %.2f %.2f\n", DemoSceneText(sLastScene).c_str(),
                    unsigned(vi_internal::RetraceCount()), double(at.x), double(at.y), double(at.z));
    }
}

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(DemoDiscMiniGameExitChild, Run)
{
    CHILD_RUN_FOLDER(disc, kChildEnv);
    if (const char* every = std::getenv("DEMODISC_MGEXIT_TRACE"))
    {
        sTraceEvery = std::atoi(every);
    }
    if (const char* trial = std::getenv("DEMODISC_MGEXIT_INPUT"))
    {
        fs::copy_file(trial, fs::path(disc) / "input.txt", fs::copy_options::overwrite_existing);
    }
    std::istringstream row(ReadFile(fs::path(disc) / "row.txt"));
    std::string scene;
    row >> scene >> sShotAt;
    sGameScene = scene.size() == 4 ? xFourCC(scene[0], scene[1], scene[2], scene[3]) : 0;
    DemoDraw(false);
    zmain_internal::SetStepHook(StepHook);
    ProgramDiscPlay(disc, 6000, "-ini=FRONTEND.INI");
}

// One run a row: the rows run side by side.
class DemoDiscMiniGameExit : public testing::TestWithParam<Game>
{
};

TEST_P(DemoDiscMiniGameExit, LeavesTheGameBackToTheHall)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const Game& g = GetParam();
    std::string error;
    const fs::path disc = ProgramDiscWrite("demodiscmgexit", std::string(kToTheHall) + g.play, error);
    ASSERT_FALSE(disc.empty()) << error;
    std::ofstream(disc / "row.txt") << g.scene << " " << (g.text.paper != nullptr ? g.text.at : -1) << "\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscMiniGameExitChild.Run");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    if (std::getenv("DEMODISC_MGEXIT_TRACE") != nullptr)
    {
        std::fputs(out.c_str(), stdout);
        std::printf("disc %s\n", disc.c_str());
    }
    EXPECT_NE(std::string::npos, out.find("exit 0")) << shown;
    std::vector<std::string> visits;
    std::istringstream in(out);
    std::string line;
    size_t livesEvents = 0;
    while (std::getline(in, line))
    {
        if (line.rfind("mgexit scene ", 0) == 0)
        {
            visits.push_back(line.substr(13, 4));
        }
        if (line.find("} UI_P1_LIVES") != std::string::npos)
        {
            livesEvents++;
        }
    }
    // From the game's scene's load to the next scene's, no line says
    // that something is wrong.
    const size_t load = out.find(std::string("-- ENTER --   ") + g.scene);
    EXPECT_NE(load, std::string::npos) << shown;
    if (load != std::string::npos)
    {
        const std::string stay = out.substr(load, out.find("-- ENTER --", load + 20) - load);
        EXPECT_EQ(stay.find("INVALID:"), std::string::npos) << stay.substr(stay.find("INVALID:"), 200);
        EXPECT_EQ(stay.find("WARNING:"), std::string::npos) << stay.substr(stay.find("WARNING:"), 200);
    }
    std::vector<std::string> expected = {"MNUS", "DE01", "DE05", g.scene};
    expected.insert(expected.end(), g.back.begin(), g.back.end());
    EXPECT_EQ(expected, visits) << shown;
    std::printf("%s: %zu events to the life icons\n", g.scene, livesEvents);
    // The arena's life icons hear of each change of the lives (and of
    // each reset), not of every frame: the game runs over a thousand.
    if (std::strcmp(g.scene, "MG57") == 0)
    {
        EXPECT_GT(livesEvents, 0u);
        EXPECT_LT(livesEvents, 60u);
    }
    else
    {
        EXPECT_EQ(livesEvents, 0u);
    }
    if (g.text.paper != nullptr)
    {
        DemoCapture c;
        ASSERT_TRUE(c.Load(disc / DemoDumpName(0))) << shown;
        size_t paper = 0;
        size_t ink = 0;
        for (int y = g.text.y0; y < g.text.y1; y++)
        {
            for (int x = g.text.x0; x < g.text.x1; x++)
            {
                const unsigned p = c.Pixel(u32(x), u32(y));
                const int r = int(p >> 16), gr = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                paper += g.text.paper(r, gr, b) ? 1 : 0;
                ink += g.text.ink(r, gr, b) ? 1 : 0;
            }
        }
        const size_t box = size_t(g.text.x1 - g.text.x0) * size_t(g.text.y1 - g.text.y0);
        std::printf("%s: text box %zu pixels, paper %zu, letters %zu\n", g.scene, box, paper, ink);
        EXPECT_GT(paper * 3, box) << "the picture's colour";
        EXPECT_GT(ink * 100, box) << "letters on it";
        EXPECT_LT(ink * 3, box) << "letters, not a dark box";
    }
    EXPECT_EQ(ProgramDiscAsserts(disc), "");
    if (std::getenv("DEMODISC_MGEXIT_TRACE") == nullptr)
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscMiniGameExit, testing::ValuesIn(kGames),
                         [](const testing::TestParamInfo<Game>& info) { return std::string(info.param.scene); });
